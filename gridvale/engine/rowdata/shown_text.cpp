/*
 * Turns the value of a column in a row into the text shown for it, as a new pool block or appended
 * to a caller's buffer. Both functions sort the cases the same way: query mode, edit masks and
 * unknown columns go to gvGetItemText, a code table gives its display text, and the rest is
 * formatted by column type and display format. The appending function writes the formatted case
 * straight to the buffer and hands the others to gvColumnShownText, so a case added to one has to
 * be added to the other.
 */
#include "rowdata/shown_text.h"

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/item_text.h"
#include "rowdata/code_tables.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// An empty or copied text of the instance's pool.
wchar_t* poolText(GVInstance* instance, const wchar_t* text) {
  return instance ? KcPoolStrDup(instance->pool, text ? text : L"", instance->subPool) : nullptr;
}

}  // namespace

wchar_t* gvColumnShownText(GVInstance* instance, const GVColumnGobRecord* column, int32_t row) {
  if (!instance) return nullptr;
  GVTableData* data = instance->rowData;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  const int number = column ? column->columnNumber : 0;
  if (!primary || number < 1 || number > data->ColumnCount() || (instance->stateFlags & GV_STATE_QUERY_MODE))
    return gvGetItemText(instance, row, column);
  if (column->editStyle & GV_EDIT_STYLE_EDITMASK) return gvGetItemText(instance, row, column);
  // Tested after query mode and edit masks, so for those gvGetItemText also receives rows that are
  // out of range.
  if (row < 0 || row >= primary->rowCount) return poolText(instance, L"");
  GVFetchedItem value(primary, row, number);
  // A code table shows the display text of the value's data text.
  if (GVCodeTable* table = gvBuildValueList(instance, number)) {
    GVPoolText raw(instance, value ? gvCellRawText(instance, row, number) : nullptr);
    // A null value is looked up under GV_CODE_NULL_TEXT, a value without raw text under an empty
    // one. Without a matching entry the value is formatted below as if there were no code table.
    const GVCodeEntry* entry = gvValueListFind(table, value ? (raw.get() ? raw.get() : L"") : GV_CODE_NULL_TEXT, 0);
    if (entry && entry->display) return gvInstanceStrDup(instance, entry->display);
  }
  const int type = data->columns[number].type;
  const wchar_t* format = column->format ? gvEvalAttrFormat(instance, column->format) : nullptr;
  return gvFormatValueWith(instance, value.get(), type, format, 0, 0);
}

bool gvAppendColumnShownText(GVInstance* instance, const GVColumnGobRecord* column, int32_t row, GVTextBuffer* out,
                             uint32_t* colour, int nullSection) {
  // Cleared first, so the ways that never reach the formatter report no colour.
  if (colour) *colour = 0;
  if (!instance || !out) return false;
  GVTableData* data = instance->rowData;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  const int number = column ? column->columnNumber : 0;
  // As gvColumnShownText, whose own way the texts through a code table, an edit mask or
  // the criteria take.
  if (primary && number >= 1 && number <= data->ColumnCount() && !(instance->stateFlags & GV_STATE_QUERY_MODE) &&
      !(column->editStyle & GV_EDIT_STYLE_EDITMASK) && row >= 0 && row < primary->rowCount &&
      !gvBuildValueList(instance, number)) {
    GVFetchedItem value(primary, row, number);
    const wchar_t* format = column->format ? gvEvalAttrFormat(instance, column->format) : nullptr;
    return gvAppendFormattedValue(instance, value.get(), data->columns[number].type, format, 0, out, colour,
                                  nullSection);
  }
  GVPoolText text(instance, gvColumnShownText(instance, column, row));
  return text.get() && KcTextBufAppend(out, text.get(), -1) == KC_TEXTBUF_OK;
}
