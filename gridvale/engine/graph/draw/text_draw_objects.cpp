// The text draw objects: a value (owned) drawn flat or at a projected anchor, with an
// optional clip polygon shared with the primitive they build.
#include "graph/draw/draw_objects.h"

namespace {

// The primitive, if the object still has it (a rebuild replaces it).
template <class P>
P* ownPrimitive(const QFCPPDRAWOBJECT* object, P* primitive) {
  // The stored pointer is only compared, never followed, until it turns up in the object's list. A
  // pointer to a primitive that has since been destroyed therefore simply gives null.
  for (QFCPPDRAWPRIMITIVE* p = object->firstPrimitive; p; p = p->nextInObject)
    if (p == primitive) return primitive;
  return nullptr;
}

// Replaces the object's clip copy; the primitive follows, so it never keeps a freed copy.
template <class O>
int32_t setClip(O* o, int32_t count, const POINT* points) {
  // The old copy is freed before the new one is made, so points must not refer to the object's own
  // clip.
  o->Free(o->clip);
  o->clip = nullptr;
  o->clipCount = 0;
  int32_t result = 0;
  // A count of 0 or less clears the clip and succeeds. If copying fails the result is -1 and the
  // object has no clip, since the former one is already gone.
  if (count > 0) {
    o->clip = qfcppCopyPoints(o, points, count);
    if (o->clip) o->clipCount = count;
    else result = -1;
  }
  // Has to run on every path, also after clearing or failure, because the primitive borrows the
  // array freed above.
  if (auto* primitive = ownPrimitive(o, o->primitive)) primitive->SetClip(o->clip, o->clipCount);
  return result;
}

// Primitives go first, as they borrow both the clip and the value. Then the object frees its clip
// and deletes the value, which it owns.
template <class O>
void* GV_THISCALL textDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* o = static_cast<O*>(self)) {
    o->DropPrimitives();
    o->primitive = nullptr;
    o->Free(o->clip);
    o->clip = nullptr;
    o->clipCount = 0;
    if (o->value) o->value->Delete();
    o->value = nullptr;
  }
  return BGRDRAWOBJECT::Destroy(self, flags);
}

// Drops the former primitives so that a rebuild does not add a second text. The new one borrows
// value and clip; a clip set before the build reaches it here, a later one through setClip.
int32_t GV_THISCALL buildFlat(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DTEXTDRAWOBJECT*>(self);
  o->DropPrimitives();
  o->primitive = new (o) QFCPP2DTEXTPRIMITIVE(o, o->x, o->y, o->boxLeft, o->boxTop, o->boxWidth, o->boxHeight, o->value,
                                              o->horizontal, o->vertical, o->hidden, o->orderKey);
  if (!o->primitive) return -1;
  if (o->clipCount > 0) o->primitive->SetClip(o->clip, o->clipCount);
  return o->Finish(registerNow, 0);
}

// Draws at once, outside the build, and does nothing if the primitive has gone.
int32_t GV_THISCALL drawFlatNow(QFCPPDRAWOBJECT* self) {
  auto* o = static_cast<BGR2DTEXTDRAWOBJECT*>(self);
  if (QFCPP2DTEXTPRIMITIVE* primitive = ownPrimitive(o, o->primitive)) primitive->DrawDirect();
  return 0;
}

// Follows the same steps as buildFlat, with a 3D position and an offset that the primitive applies
// after projection.
int32_t GV_THISCALL buildSpace(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DTEXTDRAWOBJECT*>(self);
  o->DropPrimitives();
  o->primitive = new (o)
      QFCPP3DTEXTPRIMITIVE(o, QFCPPPOINT(o->x, o->y, o->z), o->boxX, o->boxY, o->boxWidth, o->boxHeight, o->offsetX,
                           o->offsetY, o->value, o->horizontal, o->vertical, o->hidden, o->orderKey);
  if (!o->primitive) return -1;
  if (o->clipCount > 0) o->primitive->SetClip(o->clip, o->clipCount);
  return o->Finish(registerNow, 0);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DTEXTDRAWOBJECT::kVtbl =
    bgrObjectTable<BGR_OBJECT_2DTEXT>(buildFlat, textDestroy<BGR2DTEXTDRAWOBJECT>, drawFlatNow);

// Takes ownership of text, which textDestroy deletes. No primitive exists until buildFlat runs.
BGR2DTEXTDRAWOBJECT::BGR2DTEXTDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                         int32_t index, int32_t hide, int32_t key, QFCPPDATA* text, int32_t px,
                                         int32_t py, int32_t h, int32_t v, int32_t left, int32_t top, int32_t width,
                                         int32_t height) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, nullptr),
      x(px),
      y(py),
      boxLeft(left),
      boxTop(top),
      boxWidth(width),
      boxHeight(height),
      horizontal(h),
      vertical(v),
      value(text),
      clip(nullptr),
      clipCount(0),
      primitive(nullptr) {
  vtbl = &kVtbl.base;
}

int32_t BGR2DTEXTDRAWOBJECT::SetClipPolygon(int32_t count, const POINT* points) { return setClip(this, count, points); }

// Gives no function for immediate drawing, unlike the flat text's table.
const QFCPPDRAWOBJECTVtbl BGR3DTEXTDRAWOBJECT::kVtbl =
    bgrObjectTable<BGR_OBJECT_3DTEXT>(buildSpace, textDestroy<BGR3DTEXTDRAWOBJECT>);

BGR3DTEXTDRAWOBJECT::BGR3DTEXTDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                         int32_t index, int32_t hide, int32_t key, QFCPPDATA* text, int32_t px,
                                         int32_t py, int32_t pz, int32_t h, int32_t v, int32_t bx, int32_t by,
                                         int32_t width, int32_t height, int32_t dx, int32_t dy) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, nullptr),
      x(px),
      y(py),
      z(pz),
      offsetX(dx),
      offsetY(dy),
      boxX(bx),
      boxY(by),
      boxWidth(width),
      boxHeight(height),
      horizontal(h),
      vertical(v),
      value(text),
      clip(nullptr),
      clipCount(0),
      primitive(nullptr) {
  vtbl = &kVtbl.base;
}

// The points are copied, so the caller keeps its own array.
int32_t BGR3DTEXTDRAWOBJECT::SetClipPolygon(int32_t count, const POINT* points) { return setClip(this, count, points); }
