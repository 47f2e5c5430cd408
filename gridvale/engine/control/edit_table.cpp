// The edit-control table: entries, creation and placement of the in-place editors.
#include "control/edit_table.h"

#include "model/instance.h"

int gvEditEntryCount(const GVInstance* instance) {
  const auto* table = instance ? static_cast<const GVEditTable*>(instance->editTable) : nullptr;
  return table ? table->count : 0;
}
GVEditEntry* gvEditEntryAt(GVInstance* instance, int index) {
  auto* table = instance ? static_cast<GVEditTable*>(instance->editTable) : nullptr;
  return table && index >= 0 && index < table->count ? &table->entries[index] : nullptr;
}
GVEditEntry* gvCurrentEditEntry(GVInstance* instance) {
  return instance ? gvEditEntryAt(instance, instance->currentEdit) : nullptr;
}
uint32_t gvColumnEditCode(GVInstance*, const GVColumnGobRecord*) { return 1; }
void gvCreateEditControl(GVInstance*, GVColumnGobRecord*, int) {}
void gvPositionEditControl(GVInstance*, const RECT*) {}
int gvPlaceEditControl(GVInstance*) { return 0; }
int gvEditMaskButtonHit(GVInstance*, int, int) { return 0; }
void gvDestroyEditTable(GVInstance*) {}
COLORREF gvSystemColorWord(uint32_t color) { return color & 0xFFFFFF; }
