/*
 * Reads and writes the values, null flags and statuses of an instance's items by handing each
 * request to the row-data layer. Each entry first fetches the instance's rows and answers
 * GV_ITEM_NO_BUFFER when the instance or its rows are absent. The layer's answer is then narrowed
 * to 16 bits on the way out. In the two status functions column 0 stands for the row itself, so
 * they choose between a row call and an item call.
 */
#include "interfaces/window/window_items_internal.h"

#include "model/instance.h"
#include "rowdata/item_access.h"
#include "rowdata/table_data.h"

namespace {

GVTableData* rowsOf(GVInstance* instance) { return instance ? instance->rowData : nullptr; }

// The row-data layer answers with ints; the interface keeps their low 16 bits.
int32_t low16(int code) { return static_cast<int16_t>(code); }

}  // namespace

int32_t gvWndItemStatus(GVInstance* instance, int32_t row, int32_t column, int32_t buffer) {
  GVTableData* data = rowsOf(instance);
  if (!data) return GV_ITEM_NO_BUFFER;
  if (column == 0) return low16(gvItemRowStatus(data, instance, buffer, row));
  return low16(gvItemIsModified(data, instance, buffer, row, column));
}

int32_t gvWndSetItemStatusOf(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                             int32_t status) {
  GVTableData* data = rowsOf(instance);
  if (!data) return GV_ITEM_NO_BUFFER;
  if (column == 0) return low16(gvItemSetRowStatus(data, instance, buffer, row, status));
  return low16(gvItemSetStatus(data, instance, buffer, row, column, status));
}

int32_t gvWndSetItemOf(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                       int32_t valueType, const void* value) {
  GVTableData* data = rowsOf(instance);
  if (!data) return GV_ITEM_NO_BUFFER;
  return low16(gvItemSetTyped(data, instance, buffer, valueType, row, column, value));
}

int32_t gvWndItemText(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                      int32_t original, wchar_t** text, int32_t* length) {
  GVTableData* data = rowsOf(instance);
  // Cleared before the rows are checked, so a caller that gets GV_ITEM_NO_BUFFER holds null and
  // not a stale pointer.
  if (text) *text = nullptr;
  if (!data || !text) return GV_ITEM_NO_BUFFER;
  return low16(gvItemGetText(data, instance, buffer, row, column, text, original, 0, length,
                             instance->pool, nullptr, nullptr));
}

int32_t gvWndItemIsNull(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                        int32_t original, int32_t* isNull) {
  GVTableData* data = rowsOf(instance);
  if (!data) return GV_ITEM_NO_BUFFER;
  int flag = 0;
  const int result = gvItemIsNull(data, instance, buffer, row, column, original, &flag);
  // Written only on success; after any other code the caller's variable keeps its old value. The
  // test uses the full result, before it is narrowed.
  if (result == GV_ITEM_OK && isNull) *isNull = flag;
  return low16(result);
}
