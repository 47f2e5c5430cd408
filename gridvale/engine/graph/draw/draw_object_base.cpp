// The base of the graph's draw objects: hit codes, the owned draw context, the end of
// every build, and what the classes share.
#include "graph/draw/draw_objects.h"

// Supplies what the graph's draw objects have in common: construction with an optional owned
// context, the closing step of a build, and teardown, which subclass destructors finish through
// Destroy.
int32_t bgrKeyPlus(int32_t key, int32_t n) { return key == QFCPP_NO_ZORDER ? key : key + n; }

BGRDRAWOBJECT::BGRDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t partCode, int32_t subPart, QFCPPDRAWABLE* model,
                             int32_t index, int32_t hide, int32_t key, QFCPPDRAWCONTEXT* context) noexcept
    : QFCPPDRAWOBJECT(drawable ? drawable->root : nullptr, drawable, partCode, subPart, hide, key),
      element(model),
      dataIndex(index),
      drawContext(context) {}

// Without an owner the stored code is returned as it is, even when it is QFCPP_PART_OWNER.
int32_t BGRDRAWOBJECT::SubPartCode() const { return subCode == QFCPP_PART_OWNER && owner ? owner->Kind() : subCode; }

int32_t BGRDRAWOBJECT::Finish(int32_t registerNow, int32_t result) {
  // Draws only after a successful build; the result passes through unchanged either way.
  if (registerNow && result == 0) DrawNow();
  return result;
}

void* BGRDRAWOBJECT::Destroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* object = static_cast<BGRDRAWOBJECT*>(self)) {
    object->DropPrimitives();
    if (object->drawContext) object->drawContext->Delete();
    // Cleared so that the base Destroy, which runs next, finds no pointer to the deleted context.
    object->drawContext = nullptr;
  }
  return QFCPPDRAWOBJECT::Destroy(self, flags);
}

void GV_THISCALL BGRDRAWOBJECT::EmptyHook(QFCPPMEM*) {}

void* GV_THISCALL BGRDRAWOBJECT::DeletingDestructor(QFCPPMEM* self, uint32_t flags) { return Destroy(self, flags); }

int32_t GV_THISCALL BGRDRAWOBJECT::NoDrawNow(QFCPPDRAWOBJECT*) { return 0; }
