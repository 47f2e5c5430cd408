#include "expr/item_text.h"

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// An empty or copied text of the instance's pool.
wchar_t* poolText(GVInstance* instance, const wchar_t* text) {
  return instance ? KcPoolStrDup(instance->pool, text ? text : L"", instance->subPool) : nullptr;
}

// Restores the instance's evaluation row on every exit.
class EvalRowScope {
 public:
  explicit EvalRowScope(GVInstance* instance) : instance_(instance), saved_(instance->evalRow) {}
  ~EvalRowScope() { instance_->evalRow = saved_; }
  EvalRowScope(const EvalRowScope&) = delete;
  EvalRowScope& operator=(const EvalRowScope&) = delete;

 private:
  GVInstance* instance_;
  int32_t saved_;
};

// The edit format of a column gob's plain edit style, or null.
const wchar_t* editFormat(GVInstance* instance, const GVColumnGobRecord* gob) {
  if (!gob || !(gob->editStyle & GV_EDIT_STYLE_EDIT) || !gob->editSettings) return nullptr;
  GVExprNode* attr = static_cast<const GVEditSettings*>(gob->editSettings)->format;
  auto* value = reinterpret_cast<GVExprValue*>(attr);
  if (!value) return nullptr;
  if (value->evaluate == 0) return value->value.text.cached;
  if (instance->rowData) instance->evalRow = instance->rowData->currentRow;
  return gvEvalAttrFormat(instance, attr);
}

}  // namespace

wchar_t* gvFormatValueEx(GVInstance* instance, const void* value, int type, const GVColumnGobRecord* gob,
                         uint32_t locale) {
  if (!instance) return nullptr;
  EvalRowScope keep(instance);
  // The editor's kind: in query mode the column's own edit style; otherwise the
  // in-place editor's, whose table entries are kept by the editor service (none yet).
  uint32_t editKind = 0;
  if ((instance->stateFlags & GV_STATE_QUERY_MODE) && gob) editKind = gob->editStyle & GV_EDIT_STYLE_MASK;
  const wchar_t* format = editFormat(instance, gob);
  return gvFormatValueWith(instance, value, type, format, editKind, locale);
}

wchar_t* gvFormatValue(GVInstance* instance, const void* value, int type, const GVColumnGobRecord* gob) {
  return gvFormatValueEx(instance, value, type, gob, 0);
}

wchar_t* gvGetItemText(GVInstance* instance, int32_t row, const GVColumnGobRecord* gob) {
  if (!instance) return nullptr;
  GVTableData* data = instance->rowData;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!gob || !primary || row < 0 || row >= primary->rowCount) return poolText(instance, L"");
  const int column = gob->columnNumber;
  if (column < 1 || column > data->ColumnCount()) return poolText(instance, L"");
  GVFetchedItem value(primary, row, column);
  wchar_t* text = nullptr;
  if (instance->stateFlags & GV_STATE_QUERY_MODE) text = value ? poolText(instance, value.as<wchar_t>()) : nullptr;
  else text = gvFormatValueEx(instance, value.get(), data->columns[column].type, gob, 0);
  return text ? text : poolText(instance, L"");
}
