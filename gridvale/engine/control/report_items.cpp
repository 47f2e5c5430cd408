// Item access of the report object: the typed getters and setters of the programming
// interface over the row-data layer's item functions, on the rows the report shows.
#include "control/report_ops.h"

#include <vector>

#include "control/recovery.h"
#include "control/report_ops_internal.h"
#include "rowdata/accept_text.h"
#include "rowdata/item_access.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/table_data.h"

int32_t gvGetItemString(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t options,
                        wchar_t* text, int32_t* length) {
  if (!report || !text || !length) return -5;
  wchar_t* made = nullptr;
  int32_t made_length = 0;
  const int32_t result = (options & GV_ITEMTEXT_FORMATTED)
                             ? gvReportItemFormattedText(report, row, column, buffer, options & GV_ITEMTEXT_ORIGINAL ? 1 : 0,
                                                         &made, &made_length, nullptr, nullptr)
                             : gvGetItemStringEx(report, row, column, buffer, options & GV_ITEMTEXT_ORIGINAL ? 1 : 0,
                                                 &made, &made_length, nullptr, nullptr);
  gvOpCopyText(made, text, *length);
  *length = made ? gvOpTextLength(made) : 0;
  if (made) KcPoolFree(gvOpInstance(report)->pool, made);
  return result;
}

int32_t gvGetItemStringEx(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                          wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner || !text) return -5;
  GVInstance* instance = gvOpInstance(report);
  if (!pool) {
    pool = instance->pool;
    subPool = instance->subPool;
  }
  int32_t size = 0;
  const int result = gvItemGetText(owner->rowData, instance, buffer, row, column, text, original, 0, &size, pool,
                                   subPool, nullptr);
  if (length) *length = *text ? gvOpTextLength(*text) : 0;
  return result;
}

int32_t gvGetItemValue(GVGridvale* report, int32_t row, int32_t column, void* value, int32_t valueType,
                       int32_t buffer, int32_t original) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner || !value) return -5;
  if (valueType != 2 && valueType != 3 && valueType != 10) return GV_ITEM_BAD_TYPE;
  return gvItemGetTyped(owner->rowData, gvOpInstance(report), buffer, valueType, row, column, value, original);
}

int32_t gvGetItemLength(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return -5;
  const GVTableData* data = owner->rowData;
  if (column < 1 || column > data->ColumnCount()) return GV_ITEM_BAD_COLUMN;
  if (!data->BufferByKind(buffer)) return GV_ITEM_NO_BUFFER;
  if (row < 1 || row > data->RowCount(buffer)) return GV_ITEM_BAD_ROW;
  return gvItemGetLength(data, gvOpInstance(report), buffer, row, column, original);
}

int32_t gvGetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return -5;
  GVInstance* instance = gvOpInstance(report);
  if (column == 0) return gvItemRowStatus(owner->rowData, instance, buffer, row);
  return gvItemIsModified(owner->rowData, instance, buffer, row, column);
}

int32_t gvGetColumnType(GVGridvale* report, int32_t column) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return -5;
  return gvItemColumnType(owner->rowData, column);
}

int32_t gvSetItem(GVGridvale* report, int32_t row, int32_t column, int32_t valueType, int32_t buffer,
                  const void* value) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return -5;
  GVInstance* instance = gvOpInstance(report);
  return gvRecover(instance, int32_t{-1}, [&] {
    if (!value) return static_cast<int32_t>(gvItemSetNull(owner->rowData, instance, buffer, valueType, row, column));
    return static_cast<int32_t>(gvItemSetTyped(owner->rowData, instance, buffer, valueType, row, column, value));
  });
}

int32_t gvSetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t status) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return -5;
  GVInstance* instance = gvOpInstance(report);
  if (column == 0) return gvItemSetRowStatus(owner->rowData, instance, buffer, row, status);
  return gvItemSetStatus(owner->rowData, instance, buffer, row, column, status);
}

int32_t gvIsItemNull(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                     int32_t* isNull) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner || !isNull) return -5;
  int flag = 0;
  const int result = gvItemIsNull(owner->rowData, gvOpInstance(report), buffer, row, column, original, &flag);
  if (result == 0) *isNull = flag;
  return result;
}

GVRetrieveValues* gvReportBuildRetrieveArgs(GVGridvale* report, const wchar_t* const* texts, int32_t count) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData || count < 0 || (count > 0 && !texts)) return nullptr;
  const GVRetrieveArgList* declared = instance->rowData->retrieveArgs;
  if (count != (declared ? declared->count : 0)) return nullptr;
  return gvRecover(instance, static_cast<GVRetrieveValues*>(nullptr), [&] {
    std::vector<std::wstring> values;
    for (int32_t n = 0; n < count; ++n) values.emplace_back(texts[n] ? texts[n] : L"");
    int bad = 0;
    return gvRetrieveArgsFromTexts(instance, values, &bad);
  });
}

int32_t gvReportFreeRetrieveArgs(GVGridvale* report, GVRetrieveValues* arguments) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  if (arguments) gvFreeRetrieveArgs(instance, arguments);
  return 0;
}

int32_t gvReportAcceptText(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  return gvRecover(instance, int32_t{-1}, [&] { return gvAcceptText(instance, nullptr, 0) ? int32_t{1} : int32_t{-1}; });
}
