// Item access of the report object: the typed getters and setters of the programming
// interface over the row-data layer's item functions, on the rows the report shows.
#include "control/current_cell.h"
#include "control/report_ops.h"

#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/item_value_read.h"
#include "control/report_ops_internal.h"
#include "core/recovery.h"
#include "expr/attr_eval.h"
#include "expr/eval.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "model/gridvale.h"
#include "rowdata/accept_text.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"
#include "styles/data_owner.h"

namespace {

// Column numbers above this address computed fields (1001 is the first).
constexpr int32_t kLastColumn = 1000;

// The evaluation row set for the time of one read.
class AtEvaluationRow {
 public:
  AtEvaluationRow(GVInstance* instance, int32_t row) : instance_(instance), saved_(instance->evalRow) {
    instance_->evalRow = row;
  }
  ~AtEvaluationRow() { instance_->evalRow = saved_; }
  AtEvaluationRow(const AtEvaluationRow&) = delete;
  AtEvaluationRow& operator=(const AtEvaluationRow&) = delete;

 private:
  GVInstance* instance_;
  int32_t saved_;
};

// Runs `read` (owner, field) for a computed field at a 1-based row of the owner's
// shown rows, in the owner's frame at that evaluation row: -5 without an owner or for
// another buffer, -2 for an unknown field, -1 for a bad row.
template <class Read>
int32_t atComputedField(GVGridvale* report, int32_t row, int32_t id, int32_t buffer, Read&& read) {
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  const GVComputeGobRecord* field = gvOpComputedField(report, id);
  if (!field) return -2;
  if (buffer != 0) return GV_ERR_NOT_REPORT;  // computed fields are evaluated over the shown rows only
  if (row < 1 || row > owner->rowData->RowCount(0)) return -1;
  return gvRecover(owner, int32_t{-5}, [&] {
    AtEvaluationRow at(owner, row - 1);
    return static_cast<int32_t>(read(owner, field));
  });
}

// A computed field's value by the type asked for: 2 a double, 3-5 a date-time, 10 a
// decimal; any other type leaves `out` alone and answers 0.
int32_t computeValue(GVGridvale* report, int32_t row, int32_t id, int32_t buffer, int32_t type, void* out) {
  return atComputedField(report, row, id, buffer, [&](GVInstance* owner, const GVComputeGobRecord* field) {
    GVEvalContext context;
    gvEvalContextInit(&context, owner, row - 1, 0);
    switch (type) {
      case 2: {
        const double value = gvEvalNumber(field->expression, &context);
        if (gvIsNoValue(value)) return int{GV_ITEM_NULL};
        memcpy(out, &value, sizeof value);
        return 0;
      }
      case 3:
      case 4:
      case 5: {
        KcDateTime value{};
        gvEvalDateTime(&value, field->expression, &context);
        if (value.year == KC_DT_NO_DATE && value.hour == KC_DT_NO_TIME) return int{GV_ITEM_NULL};
        memcpy(out, &value, sizeof value);
        return 0;
      }
      case 10: {
        KcDecimal value{};
        gvEvalDecimal(field->expression, &context, &value);
        if (KcDecIsNull(&value)) return int{GV_ITEM_NULL};
        memcpy(out, &value, sizeof value);
        return 0;
      }
      default:
        return 0;
    }
  });
}

}  // namespace

// Every accessor runs in the data owner's frame (styles/data_owner.h): the owner's rows
// with query mode off, a nested child attached to its parent's row 0 meanwhile.
int32_t gvGetItemString(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                        int32_t* length) {
  if (!report || !text || !length) return GV_ERR_NOT_REPORT;
  wchar_t* made = nullptr;
  int32_t made_length = 0;
  const int32_t result =
      (options & GV_ITEMTEXT_FORMATTED)
          ? gvReportItemFormattedText(report, row, column, buffer, options & GV_ITEMTEXT_ORIGINAL ? 1 : 0, &made,
                                      &made_length, nullptr, nullptr)
          : gvGetItemStringEx(report, row, column, buffer, options & GV_ITEMTEXT_ORIGINAL ? 1 : 0, &made, &made_length,
                              nullptr, nullptr);
  gvOpCopyText(made, text, *length);
  *length = made ? gvOpTextLength(made) : 0;
  if (made) KcPoolFree(gvOpInstance(report)->pool, made);
  return result;
}

int32_t gvGetItemStringEx(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                          wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  if (!text) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) return gvReportComputeTextEx(report, row, column, buffer, text, length, pool, subPool);
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  GVInstance* instance = gvOpInstance(report);
  if (!pool) {
    pool = instance->pool;
    subPool = instance->subPool;
  }
  int32_t size = 0;
  const int result =
      gvItemGetText(owner->rowData, instance, buffer, row, column, text, original, 0, &size, pool, subPool, nullptr);
  if (length) *length = *text ? gvOpTextLength(*text) : 0;
  return result;
}

int32_t gvGetItemValue(GVGridvale* report, int32_t row, int32_t column, void* value, int32_t valueType, int32_t buffer,
                       int32_t original) {
  if (value && column > kLastColumn) return computeValue(report, row, column, buffer, valueType, value);
  return gvReadItemValue(report, row, column, value, valueType, buffer, original);
}

int32_t gvGetItemLength(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  if (column > kLastColumn) {
    wchar_t* made = nullptr;
    int32_t length = 0;
    const int32_t result = gvReportComputeTextEx(report, row, column, buffer, &made, &length, nullptr, nullptr);
    if (made) KcPoolFree(gvOpInstance(report)->pool, made);
    return result < 0 ? result : length;
  }
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  const GVTableData* data = owner->rowData;
  if (column < 1 || column > data->ColumnCount()) return GV_ITEM_BAD_COLUMN;
  if (!data->BufferByKind(buffer)) return GV_ITEM_NO_BUFFER;
  if (row < 1 || row > data->RowCount(buffer)) return GV_ITEM_BAD_ROW;
  return gvItemGetLength(data, gvOpInstance(report), buffer, row, column, original);
}

int32_t gvGetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer) {
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  GVInstance* instance = gvOpInstance(report);
  if (column == 0) return gvItemRowStatus(owner->rowData, instance, buffer, row);
  return gvItemIsModified(owner->rowData, instance, buffer, row, column);
}

int32_t gvGetColumnType(GVGridvale* report, int32_t column) {
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) return gvReportColumnTypeCode(report, column);
  return gvItemColumnType(owner->rowData, column);
}

int32_t gvSetItem(GVGridvale* report, int32_t row, int32_t column, int32_t valueType, int32_t buffer,
                  const void* value) {
  GVDataOwnerAccess access(report, 1);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) return GV_ITEM_BAD_COLUMN;  // computed fields take no values
  GVInstance* instance = gvOpInstance(report);
  const int32_t result = gvRecover(instance, int32_t{-1}, [&] {
    if (!value) return static_cast<int32_t>(gvItemSetNull(owner->rowData, instance, buffer, valueType, row, column));
    return static_cast<int32_t>(gvItemSetTyped(owner->rowData, instance, buffer, valueType, row, column, value));
  });
  if (result >= 0) {
    if (value) gvDataOwnerAfterSet(access, row, column);
    else if (!access.LeftQueryMode()) gvDataOwnerRepaintItem(owner, row, column);
  }
  return result;
}

int32_t gvSetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t status) {
  GVDataOwnerAccess access(report, 1);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  GVInstance* instance = gvOpInstance(report);
  if (column == 0) return gvItemSetRowStatus(owner->rowData, instance, buffer, row, status);
  return gvItemSetStatus(owner->rowData, instance, buffer, row, column, status);
}

int32_t gvIsItemNull(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                     int32_t* isNull) {
  if (!isNull) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) {
    wchar_t* made = nullptr;
    const int32_t result = gvReportComputeTextEx(report, row, column, buffer, &made, nullptr, nullptr, nullptr);
    if (made) KcPoolFree(gvOpInstance(report)->pool, made);
    if (result == 0 || result == GV_ITEM_NULL) *isNull = result == GV_ITEM_NULL ? 1 : 0;
    return result == GV_ITEM_NULL ? 0 : result;
  }
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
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
  if (!instance) return GV_ERR_NOT_REPORT;
  if (arguments) gvFreeRetrieveArgs(instance, arguments);
  return 0;
}

// --- names and computed fields ------------------------------------------------------------

namespace {

// Hands a pool text out as the caller asked: a copy in `pool` (the instance's when
// null) and its length.
int32_t giveText(GVInstance* instance, wchar_t* made, wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL sub) {
  if (!made) return GV_ERR_NOT_REPORT;
  if (length) *length = gvOpTextLength(made);
  if (!pool || pool == instance->pool) {
    *text = made;
    return 0;
  }
  const size_t bytes = (wcslen(made) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, bytes, sub));
  if (copy) memcpy(copy, made, bytes);
  KcPoolFree(instance->pool, made);
  *text = copy;
  return copy ? 0 : -5;
}

}  // namespace

int32_t gvLookupName(GVGridvale* report, const wchar_t* name) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (!name) return 0;
  std::wstring key(name, wcsnlen(name, 391));
  key = key.substr(0, key.find(L'\t'));
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  if (const GVTableData* data = instance->rowData)
    for (int c = 1; c <= data->ColumnCount(); ++c)
      if (data->columns[c].name && _wcsicmp(data->columns[c].name, key.c_str()) == 0) return c;
  const GVGobRecord* record = report->FindObjectByName(key.c_str());
  if (record && record->kind == GV_GOB_COMPUTE) return reinterpret_cast<const GVComputeGobRecord*>(record)->id;
  if (record && record->kind == GV_GOB_COLUMN) return reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber;
  return 0;
}

int32_t gvReportComputeTextEx(GVGridvale* report, int32_t row, int32_t id, int32_t buffer, wchar_t** text,
                              int32_t* length, KCPOOL pool, KCSUBPOOL subPool) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  if (!gvOpInstance(report) || !text) return GV_ERR_NOT_REPORT;
  return atComputedField(report, row, id, buffer, [&](GVInstance* owner, const GVComputeGobRecord* field) {
    return giveText(owner, gvFormatComputeText(owner, field, nullptr), text, length, pool, subPool);
  });
}

int32_t gvReportItemTextEx(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                           wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool) {
  return gvGetItemStringEx(report, row, column, buffer, original, text, length, pool, subPool);
}

int32_t gvReportItemFormattedText(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                                  wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !text) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) return gvReportComputeTextEx(report, row, column, buffer, text, length, pool, subPool);
  GVDataOwnerAccess access(report, 0);
  if (!access.Owner()) return GV_ERR_NOT_REPORT;
  // Read through the share-data primary, out of its query mode too.
  GVInstance* primary = gvRowsOwner(access.Owner());
  GVQueryModeSuspend primaryQuery(primary != access.Owner() ? primary : nullptr);
  const GVTableData* data = primary->rowData;
  if (column < 1 || column > data->ColumnCount()) return -2;
  const GVDataBuffer* rows = data->BufferByKind(buffer);
  if (!rows) return GV_ERR_NOT_REPORT;
  if (row < 1 || row > rows->rowCount) return -1;
  return gvRecover(instance, int32_t{-5}, [&] {
    AtEvaluationRow at(instance, row - 1);
    const GVColumnEntry& entry = data->columns[column];
    const GVGobRecord* bound = entry.boundControl;
    auto* gob = bound && bound->kind == GV_GOB_COLUMN
                    ? reinterpret_cast<GVColumnGobRecord*>(const_cast<GVGobRecord*>(bound))
                    : nullptr;
    GVFetchedItem value(rows, row - 1, column, original);
    if (!value) return int32_t{GV_ITEM_NULL};
    const wchar_t* format = gob && gob->format ? gvEvalAttrFormat(instance, gob->format) : nullptr;
    return giveText(instance, gvFormatValueWith(instance, value.get(), entry.type, format, 0, 0), text, length, pool,
                    subPool);
  });
}

int32_t gvReportGetItemRaw(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                           void** value) {
  if (value) *value = nullptr;
  if (!value) return GV_ERR_NOT_REPORT;
  if (column > kLastColumn) {
    // A computed field's value as text.
    wchar_t* made = nullptr;
    const int32_t result = gvReportComputeTextEx(report, row, column, buffer, &made, nullptr, nullptr, nullptr);
    *value = made;
    return result;
  }
  GVDataOwnerAccess access(report, 0);
  GVInstance* owner = access.Owner();
  if (!owner) return GV_ERR_NOT_REPORT;
  const GVTableData* data = owner->rowData;
  const GVDataBuffer* rows = data->BufferByKind(buffer);
  if (column < 1 || column > data->ColumnCount()) return -2;
  if (!rows) return GV_ERR_NOT_REPORT;
  if (row < 1 || row > rows->rowCount) return -1;
  GVInstance* instance = gvOpInstance(report);
  GVFetchedItem item(rows, row - 1, column, original);
  if (item) *value = gvItemCopyValue(instance, item.get(), data->columns[column].type);
  return 0;
}

int32_t gvSetItemFromText(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, const wchar_t* text) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  const int type = gvGetColumnType(report, column);
  if (type < 0) return type;
  if (!text) return gvSetItem(report, row, column, type, buffer, nullptr);
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      return gvSetItem(report, row, column, GV_COL_CHAR, buffer, text);
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      // The system's own forms first, then the forms people type; neither: nothing set.
      const int kind = type - GV_COL_DATETIME + KC_DT_KIND_DATETIME;
      KcDateTime value{};
      if (KcDateTimeParse(&value, text, kind) != KC_DT_OK && KcDateTimeCheck(&value, text, kind, 1) != KC_DT_OK)
        return GV_ERR_NOT_REPORT;
      return gvSetItem(report, row, column, GV_COL_DATETIME, buffer, &value);
    }
    case GV_COL_NUMBER:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      break;
    default:
      return 0;  // no text form: nothing set
  }
  // Numbers are read in plain form, '.' the decimal point whatever the locale; a text
  // that is no number is refused rather than stored as its leading digits.
  void* value = nullptr;
  if (!gvRetrieveValueFromText(instance, type == GV_COL_DECIMAL ? 10 : 2, text, &value)) return GV_ITEM_BAD_TYPE;
  const int32_t result = gvSetItem(report, row, column, type == GV_COL_DECIMAL ? 10 : 2, buffer, value);
  KcPoolFree(instance->pool, value);
  return result;
}

int32_t gvReportSetItemNullOfType(GVGridvale* report, int32_t row, int32_t column, int32_t valueType, int32_t buffer) {
  return gvSetItem(report, row, column, valueType, buffer, nullptr);
}

// --- the current cell and its editor ------------------------------------------------------

namespace {

const GVColumnGobRecord* currentGob(const GVTableData* data) {
  const GVGobRecord* record = data ? data->CurrentColumnGob() : nullptr;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(record) : nullptr;
}

bool windowless(const GVInstance* instance) { return !instance->window || !IsWindow(instance->window); }

// The current column: its object's, else (window-less instances only) the column made
// current without an object; 0 when none.
int currentColumn(const GVInstance* instance) {
  if (const GVColumnGobRecord* gob = currentGob(instance->rowData)) return gob->columnNumber;
  return windowless(instance) ? instance->pendingEditColumn : 0;
}

// The 0-based row of the current item, or -1 without one.
int32_t currentItemRow(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  if (!data || data->currentRow < 0 || !data->primary || !currentColumn(instance)) return -1;
  const GVColumnGobRecord* gob = currentGob(data);
  const int32_t row = data->currentRow + (gob ? gob->rowInDetail : 0);
  return row < data->primary->rowCount ? row : -1;
}

bool nestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

// After an accept, taken or refused: without an editor window nothing shows the text
// any more, so it is not pending either.
void dropPendingText(GVInstance* instance) {
  if (windowless(instance) || !instance->editWindow || !IsWindow(instance->editWindow))
    instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;
  if (!instance->pendingEditText) return;
  KcPoolFree(instance->pool, instance->pendingEditText);
  instance->pendingEditText = nullptr;
}

// Applies the editor's text to the current item: 1 taken (or nothing to take), 0
// refused. A column current without an object takes its pending text as typed text.
int acceptPending(GVInstance* instance) {
  int accepted = 1;
  if (!currentGob(instance->rowData) && instance->pendingEditColumn && windowless(instance)) {
    const int32_t row = currentItemRow(instance);
    if (row >= 0 && instance->pendingEditText)
      accepted = gvAcceptItemText(instance, row, instance->pendingEditColumn, instance->pendingEditText) == 1;
    // The item's acceptance made no object current; the column stays the current one.
    if (row >= 0) instance->rowData->currentRow = row;
  } else {
    accepted = gvAcceptText(instance, instance->pendingEditText, 0);
  }
  dropPendingText(instance);
  return accepted;
}

// The editor's text as a pool text: the editor window's, a window-less instance's
// pending text, else the current item's display text; null when none can be made.
wchar_t* editText(GVInstance* instance) {
  // A rich-text editor's window text is not its document.
  if (const GVEditEntry* entry = gvCurrentEditEntry(instance);
      entry && (entry->editCode & GV_EDIT_STYLE_RICHEDIT) && instance->report && instance->report->EditService())
    return instance->report->EditService()->EditText();
  if (HWND editor = instance->editWindow; editor && IsWindow(editor)) {
    const int length = GetWindowTextLengthW(editor);
    auto* text = static_cast<wchar_t*>(gvInstanceAlloc(instance, (static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
    if (text) GetWindowTextW(editor, text, length + 1);
    return text;
  }
  if (instance->pendingEditText) return gvInstanceStrDup(instance, instance->pendingEditText);
  if (!currentGob(instance->rowData)) return gvCellRawText(instance, currentItemRow(instance), currentColumn(instance));
  return gvGetCurrentItemText(instance);
}

}  // namespace

int32_t gvReportCurrentRow(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  const GVTableData* data = instance->rowData;
  if (!data || nestedChild(instance) || data->RowCount(0) <= 0 || data->currentRow < 0) return 0;
  const GVColumnGobRecord* gob = currentGob(data);
  return data->currentRow + (gob ? gob->rowInDetail : 0) + 1;
}

int32_t gvReportCurrentColumn(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  return nestedChild(instance) ? 0 : currentColumn(instance);
}

const wchar_t* gvReportCurrentColumnName(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || nestedChild(instance) || !instance->rowData) return nullptr;
  const GVColumnGobRecord* gob = currentGob(instance->rowData);
  if (gob && gob->head.name) return gob->head.name;
  const int column = currentColumn(instance);
  const GVTableData* data = instance->rowData;
  return column >= 1 && column <= data->ColumnCount() ? data->columns[column].dbName : nullptr;
}

int32_t gvReportCurrentPosition(GVGridvale* report, int32_t* row, int32_t* column) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !row || !column) return GV_ERR_NOT_REPORT;
  const int32_t index = currentItemRow(instance);
  if (index < 0 || nestedChild(instance)) return -3;
  *row = index + 1;
  *column = currentColumn(instance);
  return 0;
}

int32_t gvReportSetCurrentCell(GVGridvale* report, int32_t row, int32_t column) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (nestedChild(instance) || instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return -3;
  GVTableData* data = instance->rowData;
  if (!data || row < 1 || row > data->RowCount(0)) return -1;
  if (column < 0 || column > data->ColumnCount()) return -2;
  // A control moves its current cell with the host's consent.
  if (!windowless(instance)) return gvSetCurrentCell(report, row, column);
  const int wanted = column ? column : currentColumn(instance);
  // The column's object for the row's place in an N-up detail, else its first one.
  const int32_t across = instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
  int16_t index = -1;
  for (int16_t i = 0; wanted && data->columnGobIndex && i < data->columnGobCount; ++i) {
    const GVGobRecord* record = data->columnGobIndex[i];
    if (!record || record->kind != GV_GOB_COLUMN) continue;
    const auto* gob = reinterpret_cast<const GVColumnGobRecord*>(record);
    if (gob->columnNumber != wanted) continue;
    if (index < 0 || gob->rowInDetail == (row - 1) % across) index = i;
  }
  // A window-less instance shows nothing, so any column can be its current one; a
  // control's current column is one it shows.
  if (column && index < 0 && !windowless(instance)) return -4;
  return gvRecover(instance, int32_t{-1}, [&] {
    if (!acceptPending(instance)) return int32_t{-1};
    const auto* gob = index >= 0 ? reinterpret_cast<const GVColumnGobRecord*>(data->columnGobIndex[index]) : nullptr;
    data->currentRow = row - 1 - (gob ? gob->rowInDetail : 0);
    if (index >= 0) {
      data->currentColumnGob = index;
      instance->pendingEditColumn = 0;
    } else if (wanted) {
      data->currentColumnGob = -1;
      instance->pendingEditColumn = static_cast<int16_t>(wanted);
    }
    if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, FALSE);
    return int32_t{0};
  });
}

int32_t gvReportGetEditText(GVGridvale* report, wchar_t* buffer, int32_t length) {
  GVInstance* instance = gvOpInstance(report);
  gvOpCopyText(nullptr, buffer, length);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (currentItemRow(instance) < 0 || nestedChild(instance)) return -3;
  wchar_t* text = editText(instance);
  if (!text) return -6;
  gvOpCopyText(text, buffer, length);
  KcPoolFree(instance->pool, text);
  return 0;
}

int32_t gvReportEditTextLength(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (currentItemRow(instance) < 0 || nestedChild(instance)) return -3;
  wchar_t* text = editText(instance);
  if (!text) return -6;
  const int32_t length = gvOpTextLength(text);
  KcPoolFree(instance->pool, text);
  return length;
}

int32_t gvReportSetEditText(GVGridvale* report, const wchar_t* text) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (currentItemRow(instance) < 0 || nestedChild(instance) || instance->presentationStyle == GV_PRESENTATION_CROSSTAB)
    return -3;
  if (HWND editor = instance->editWindow; editor && IsWindow(editor)) {
    SetWindowTextW(editor, text ? text : L"");
  } else {
    wchar_t* copy = gvInstanceStrDup(instance, text ? text : L"");
    if (!copy) return -6;
    if (instance->pendingEditText) KcPoolFree(instance->pool, instance->pendingEditText);
    instance->pendingEditText = copy;
  }
  instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  return 0;
}

HWND gvReportEditControlWindow(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || currentItemRow(instance) < 0) return nullptr;
  const GVColumnGobRecord* gob = currentGob(instance->rowData);
  const bool editable = gob && (gob->editStyle & 0xFF) != 0;
  return editable && instance->editWindow && IsWindow(instance->editWindow) ? instance->editWindow : nullptr;
}

int32_t gvReportAcceptText(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  // A window-less instance's pending text goes to the item; taken or refused, it is
  // gone then, as no editor is left to show it.
  return gvRecover(instance, int32_t{-1}, [&] { return acceptPending(instance) ? int32_t{1} : int32_t{-1}; });
}
