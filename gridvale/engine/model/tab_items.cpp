#include "gobs/gob_base.h"
#include "model/tab_items.h"

#include "core/gob_record.h"
#include "core/instance.h"
#include "model/gridvale.h"

namespace {

int32_t across(const GVInstance* instance) { return instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1; }

const GVColumnGobRecord* asColumn(const GVGobRecord* record) {
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(record) : nullptr;
}

}  // namespace

bool gvIsTabStop(const GVGobRecord* record) {
  const int16_t sequence = record ? gvGobTabSequence(record) : 0;
  return sequence > 0 && sequence != GV_TAB_SEQUENCE_NONE;
}

int32_t gvTabItemCount(GVInstance* instance) {
  if (!instance) return 0;
  if (instance->report) instance->report->BuildTabOrder();
  int32_t count = 0;
  // The array is sorted with the stops first.
  while (instance->tabObjects && count < instance->tabObjectCount &&
         gvIsTabStop(static_cast<const GVGobRecord*>(instance->tabObjects[count])))
    ++count;
  return count;
}

GVGobRecord* gvTabItem(const GVInstance* instance, int32_t item) {
  if (!instance || !instance->tabObjects || item < 0 || item >= instance->tabObjectCount) return nullptr;
  auto* record = static_cast<GVGobRecord*>(instance->tabObjects[item]);
  return gvIsTabStop(record) ? record : nullptr;
}

int32_t gvItemOfColumn(const GVInstance* instance, int32_t column, int32_t row) {
  if (!instance || !instance->tabObjects || column < 1) return -1;
  const int32_t slot = row >= 0 ? row % across(instance) : 0;
  int32_t found = -1;
  for (int32_t i = 0; i < instance->tabObjectCount; ++i) {
    const GVColumnGobRecord* gob = asColumn(gvTabItem(instance, i));
    if (!gob || gob->columnNumber != column) continue;
    if (found < 0 || gob->rowInDetail == slot) found = i;
    if (gob->rowInDetail == slot) break;
  }
  return found;
}
