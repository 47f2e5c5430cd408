// Text primitives: a value drawn through its display definition, flat or at a
// projected anchor, boxed or clipped to a polygon.
#include "graph/draw/draw_primitives.h"

#include "graph/draw/primitive_geometry.h"
#include "graph/graph_text.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Both text primitives pass this shade code to their base, together with a null draw context.
constexpr int32_t kNoShade = 88;

// Clips `output` to the polygon (logical points of the reference context) while the
// text is drawn; the clip it had before comes back afterwards.
class PolygonClip {
 public:
  PolygonClip(const QFCPPMEM* owner, HDC attribute, HDC output, const POINT* points, int32_t count, int32_t dx,
              int32_t dy)
      : owner_(owner), output_(output) {
    // count must be above 0; the draw functions check clipCount before creating the guard. If this
    // allocation or the region fails, the output keeps its former clip and the text is drawn
    // without the polygon.
    device_ = static_cast<POINT*>(owner->Alloc(sizeof(POINT) * count));
    if (!device_) return;
    // The shift is added in logical units, so it has to come before the conversion below. With dx
    // 5 and dy -3, the point (10, 20) becomes (15, 17) and is then converted.
    for (int32_t i = 0; i < count; ++i) device_[i] = {points[i].x + dx, points[i].y + dy};
    // GDI takes clip regions in device coordinates, while the polygon is given in logical ones.
    // The reference context supplies the mapping when there is one.
    LPtoDP(attribute ? attribute : output, device_, count);
    region_ = CreatePolygonRgn(device_, count, WINDING);
    if (!region_) return;
    // GetClipRgn copies into an existing region, hence the empty one made first. It returns 1 only
    // if the context had a clip, and hadClip_ records that for the destructor.
    saved_ = CreateRectRgn(0, 0, 0, 0);
    hadClip_ = saved_ && GetClipRgn(output, saved_) == 1;
    SelectClipRgn(output, region_);
  }
  // Selecting null removes clipping, which is the right state when there was no clip before. GDI
  // works on a copy of a selected clip region, so both handles can be deleted here.
  ~PolygonClip() {
    if (region_) {
      SelectClipRgn(output_, hadClip_ ? saved_ : nullptr);
      DeleteObject(region_);
    }
    if (saved_) DeleteObject(saved_);
    owner_->Free(device_);
  }
  // A copy would restore the clip and delete the same handles a second time.
  PolygonClip(const PolygonClip&) = delete;
  PolygonClip& operator=(const PolygonClip&) = delete;
  bool Active() const { return region_ != nullptr; }

 private:
  // Allocated device_ and frees it, so it must outlive the guard.
  const QFCPPMEM* owner_;
  HDC output_;
  POINT* device_ = nullptr;
  HRGN region_ = nullptr;
  HRGN saved_ = nullptr;
  bool hadClip_ = false;
};

// The rectangle of the points.
RECT extentOf(const POINT* points, int32_t count, int32_t dx, int32_t dy) {
  // Starts from the first point, so at least one is required. Points (0, 0), (10, 4) and (3, 9)
  // with a shift of (2, 1) give left 2, top 1, right 12 and bottom 10.
  RECT r{points[0].x + dx, points[0].y + dy, points[0].x + dx, points[0].y + dy};
  for (int32_t i = 1; i < count; ++i) {
    const int32_t x = points[i].x + dx, y = points[i].y + dy;
    if (x < r.left) r.left = x;
    if (x > r.right) r.right = x;
    if (y < r.top) r.top = y;
    if (y > r.bottom) r.bottom = y;
  }
  return r;
}

bool shiftedRegionHit(const QFCPPMEM* owner, const POINT* points, int32_t count, int32_t dx, int32_t dy,
                      const POINT& at) {
  // The clip belongs to the draw object and must not be changed, so the shift is applied to a
  // temporary copy. If that cannot be allocated, the position counts as missed.
  auto* shifted = static_cast<POINT*>(owner->Alloc(sizeof(POINT) * count));
  if (!shifted) return false;
  for (int32_t i = 0; i < count; ++i) shifted[i] = {points[i].x + dx, points[i].y + dy};
  const bool inside = qfcppRegionHit(shifted, count, at.x, at.y);
  owner->Free(shifted);
  return inside;
}

}  // namespace

// --- flat text ----------------------------------------------------------------------------------

namespace {

// Nothing to release here: value and clip are borrowed from the draw object, which frees them
// itself.
void* GV_THISCALL flatTextDestroy(QFCPPMEM* self, uint32_t flags) { return QFCPPDRAWPRIMITIVE::Destroy(self, flags); }

int32_t GV_THISCALL flatTextDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE*) {
  auto* p = static_cast<QFCPP2DTEXTPRIMITIVE*>(self);
  if (p->hidden || !p->value) return 0;
  if (p->clip && p->clipCount > 0) {
    // The guard lives until the return expression has been evaluated, so the text is drawn under
    // the clip and the former clip comes back after it. Flat text is not projected, hence the zero
    // shift.
    PolygonClip clip(p, attribute, output, p->clip, p->clipCount, 0, 0);
    return qfcppValueDrawText(p->value, attribute, output, p->x, p->y, p->horizontal, p->vertical, -1, -1, -1, -1);
  }
  return qfcppValueDrawText(p->value, attribute, output, p->x, p->y, p->horizontal, p->vertical, p->boxLeft, p->boxTop,
                            p->boxWidth, p->boxHeight);
}

// Takes its contexts from the root, not from a caller, so it can run outside a normal drawing pass
// but needs a root.
int32_t GV_THISCALL flatTextDrawDirect(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP2DTEXTPRIMITIVE*>(self);
  if (p->hidden || !p->value || !p->root) return 0;
  return qfcppValueDrawText(p->value, p->root->target, p->root->output, p->x, p->y, p->horizontal, p->vertical,
                            p->boxLeft, p->boxTop, p->boxWidth, p->boxHeight);
}

int32_t GV_THISCALL textKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_TEXT; }

// Two opposite corners are enough for the extremes. The plane faces straight along z with the area
// as its size: 10 by 4 gives 40.
void addRectangle(QFCPPBOUNDARYBOX* box, int32_t left, int32_t top, int32_t width, int32_t height) {
  box->AddPoint(left, top, QFCPP_NO_DEPTH);
  box->AddPoint(left + width, top + height, QFCPP_NO_DEPTH);
  box->SetPlane(0, 0, width * height, width * height);
}

int32_t GV_THISCALL flatTextBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP2DTEXTPRIMITIVE*>(self);
  p->box.Reset();
  if (p->clip && p->clipCount > 1) {
    int64_t nz = 0;
    for (int32_t k = 0; k < p->clipCount; ++k) {
      const POINT& a = p->clip[k];
      // The modulo joins the last point back to the first, so the polygon need not repeat its
      // starting point.
      const POINT& b = p->clip[(k + 1) % p->clipCount];
      p->box.AddPoint2D(a.x, a.y);
      // Adds up twice the signed area, in 64 bits because products of coordinates can exceed 32.
      // For (0, 0), (4, 0), (4, 3), (0, 3) the only non-zero term is -4 * 6 = -24, which halves to
      // -12; the reverse order gives +12.
      nz += (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(b.y) + a.y);
    }
    p->box.SetPlane(0, 0, static_cast<int32_t>(nz / 2), 0);
    return 0;
  }
  // A width or height of -1 means that no box was given, and the text is then measured instead.
  if (p->boxWidth != -1 && p->boxHeight != -1) {
    addRectangle(&p->box, p->boxLeft, p->boxTop, p->boxWidth, p->boxHeight);
    return 0;
  }
  int32_t left = 0, top = 0, width = 0, height = 0;
  // Measuring needs the root's contexts. If the value or root is absent, or measuring reports a
  // negative result, the box stays as Reset left it.
  if (p->value && p->root &&
      qfcppValueTextOrigin(p->value, p->root->target, p->root->output, p->x, p->y, &left, &top, &width, &height) >= 0)
    addRectangle(&p->box, left, top, width, height);
  return 0;
}

// Relies on the box from the last bounds pass. Without a clip the box alone decides; with one, the
// position must also lie in the polygon.
int32_t GV_THISCALL flatTextHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP2DTEXTPRIMITIVE*>(self);
  if (!p->box.Inside(at->x, at->y)) return 0;
  if (!p->clip || p->clipCount <= 0) return 1;
  return qfcppRegionHit(p->clip, p->clipCount, at->x, at->y);
}

}  // namespace

// Projection and depth sorting come from the 2D base, while drawing, bounds and hit testing are
// the text's own.
const QFCPPDRAWPRIMITIVEVtbl QFCPP2DTEXTPRIMITIVE::kVtbl = {{emptyHook, flatTextDestroy},
                                                            QFCPP2DDRAWPRIMITIVE::SlotProject,
                                                            flatTextDraw,
                                                            flatTextDrawDirect,
                                                            textKind,
                                                            QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted,
                                                            flatTextBounds,
                                                            flatTextHit};

QFCPP2DTEXTPRIMITIVE::QFCPP2DTEXTPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t px, int32_t py, int32_t left, int32_t top,
                                           int32_t width, int32_t height, QFCPPDATA* text, int32_t h, int32_t v,
                                           int32_t hide, int32_t z) noexcept
    : QFCPP2DDRAWPRIMITIVE(owner, kNoShade, nullptr, hide, z),
      x(px),
      y(py),
      boxLeft(left),
      boxTop(top),
      boxHeight(height),
      boxWidth(width),
      value(text),
      horizontal(h),
      vertical(v),
      clip(nullptr),
      clipCount(0) {
  vtbl = &kVtbl.base;
}

void QFCPP2DTEXTPRIMITIVE::SetClip(const POINT* points, int32_t count) {
  // Stores the caller's pointer without copying, so the array must stay alive until it is replaced
  // here. Pointer and count are set or cleared together: a null array with count 5 ends up as null
  // and 0.
  clip = count > 0 ? points : nullptr;
  clipCount = clip ? count : 0;
}

// --- text at a projected anchor ---------------------------------------------------------------------

namespace {

void* GV_THISCALL spaceTextDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<QFCPP3DTEXTPRIMITIVE*>(self)) {
    // The anchor is a shared plot point, so only this primitive's reference is given up. Value and
    // clip stay with the draw object.
    if (p->anchor) p->anchor->Release();
    p->anchor = nullptr;
  }
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}

// Only the anchor is projected in this pass; the corner of the text box is projected later, while
// drawing.
int32_t GV_THISCALL spaceTextProject(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view) {
  qfcppProjectPlotPoint(static_cast<QFCPP3DTEXTPRIMITIVE*>(self)->anchor, view);
  return 0;
}

// Where the projection moved the anchor to.
void anchorShift(const QFCPP3DTEXTPRIMITIVE* p, int32_t* dx, int32_t* dy) {
  *dx = p->anchor->screen.x - p->anchor->model.x;
  *dy = p->anchor->screen.y - p->anchor->model.y;
}

int32_t GV_THISCALL spaceTextDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE*) {
  auto* p = static_cast<QFCPP3DTEXTPRIMITIVE*>(self);
  if (p->hidden || !p->value || !p->anchor) return 0;
  const QFCPPPOINT& at = p->anchor->screen;
  if (p->clip && p->clipCount > 0) {
    int32_t dx, dy;
    // The polygon is given around the unprojected anchor and has to move with it. If the anchor
    // goes from (100, 50) to (130, 40), the shift is (30, -10) and a clip point (110, 60) lands on
    // (140, 50).
    anchorShift(p, &dx, &dy);
    PolygonClip clip(p, attribute, output, p->clip, p->clipCount, dx, dy);
    return qfcppValueDrawText(p->value, attribute, output, at.x, at.y, p->horizontal, p->vertical, -1, -1, -1, -1);
  }
  // The box corner has no depth of its own and borrows the anchor's, so both are projected from
  // the same z. Without a view it is used as given.
  QFCPPPOINT corner(p->boxX, p->boxY, p->anchor->model.z);
  if (p->root && p->root->view) p->root->view->Project(&corner);
  // The offset is added after projection, so it keeps its length on screen whatever the view does.
  // Width and height are not projected either.
  return qfcppValueDrawText(p->value, attribute, output, at.x + p->offsetX, at.y + p->offsetY, p->horizontal,
                            p->vertical, corner.x + p->offsetX, corner.y + p->offsetY, p->boxWidth, p->boxHeight);
}

int32_t GV_THISCALL spaceTextBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP3DTEXTPRIMITIVE*>(self);
  p->box.Reset();
  if (!p->value || !p->anchor || !p->root) return 0;
  // Measures from the projected anchor, so the projection pass has to come first.
  const int32_t x = p->anchor->screen.x + p->offsetX, y = p->anchor->screen.y + p->offsetY;
  int32_t left = 0, top = 0, width = 0, height = 0;
  if (qfcppValueTextOrigin(p->value, p->root->target, p->root->output, x, y, &left, &top, &width, &height) < 0)
    return 0;
  RECT text{left, top, left + width, top + height};
  // Narrows the measured text to the part shared with the clip's extent. Text from 0 to 50 and a
  // clip from 20 to 80 leave 20 to 50.
  if (p->clip && p->clipCount > 1) {
    int32_t dx, dy;
    anchorShift(p, &dx, &dy);
    const RECT clip = extentOf(p->clip, p->clipCount, dx + p->offsetX, dy + p->offsetY);
    if (clip.left > text.left) text.left = clip.left;
    if (clip.top > text.top) text.top = clip.top;
    if (clip.right < text.right) text.right = clip.right;
    if (clip.bottom < text.bottom) text.bottom = clip.bottom;
  }
  // The corners are added without depth, and no plane is set, unlike for flat text.
  p->box.AddPoint(text.left, text.top, QFCPP_NO_DEPTH);
  p->box.AddPoint(text.right, text.bottom, QFCPP_NO_DEPTH);
  return 0;
}

int32_t GV_THISCALL spaceTextHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP3DTEXTPRIMITIVE*>(self);
  if (!p->box.Inside(at->x, at->y)) return 0;
  if (!p->clip || p->clipCount <= 0 || !p->anchor) return 1;
  int32_t dx, dy;
  anchorShift(p, &dx, &dy);
  // Uses the same shift as the bounds, so the polygon and the box tested above refer to the same
  // place.
  return shiftedRegionHit(p, p->clip, p->clipCount, dx + p->offsetX, dy + p->offsetY, *at);
}

int32_t GV_THISCALL noDirectDraw(QFCPPDRAWPRIMITIVE*) { return 0; }
// Unlike flat text, anchored text is placed in space and is sorted by depth.
int32_t GV_THISCALL depthSorted(const QFCPPDRAWPRIMITIVE*) { return 1; }

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP3DTEXTPRIMITIVE::kVtbl = {{emptyHook, spaceTextDestroy},
                                                            spaceTextProject,
                                                            spaceTextDraw,
                                                            noDirectDraw,
                                                            textKind,
                                                            depthSorted,
                                                            spaceTextBounds,
                                                            spaceTextHit};

QFCPP3DTEXTPRIMITIVE::QFCPP3DTEXTPRIMITIVE(QFCPPDRAWOBJECT* owner, const QFCPPPOINT& at, int32_t bx, int32_t by,
                                           int32_t width, int32_t height, int32_t dx, int32_t dy, QFCPPDATA* text,
                                           int32_t h, int32_t v, int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, kNoShade, nullptr, hide, z),
      anchor(nullptr),
      boxX(bx),
      boxY(by),
      boxHeight(height),
      boxWidth(width),
      offsetX(dx),
      offsetY(dy),
      value(text),
      horizontal(h),
      vertical(v),
      clip(nullptr),
      clipCount(0) {
  vtbl = &kVtbl.base;
  // Needs a root for the shared plot points. Without one the anchor stays null, nothing is drawn
  // and the box stays reset.
  if (root) anchor = qfcppMakePlotPointFrom(&root->plotPoints, this, at);
}

// Borrows the array in the same way as the flat text, so the owner must call this again before or
// right after freeing it.
void QFCPP3DTEXTPRIMITIVE::SetClip(const POINT* points, int32_t count) {
  clip = count > 0 ? points : nullptr;
  clipCount = clip ? count : 0;
}
