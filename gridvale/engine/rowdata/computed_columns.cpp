/*
 * Evaluates the compute expressions of a row and stores the results in the row's slots as ordinary
 * values. gvRegisterComputedColumns enters the columns in the expression context so that
 * expressions can refer to them. gvComputeRowColumns then walks the columns of one row, has
 * valueOf make a pool block for each result and hands that block to the buffer.
 * gvInstallRowCompute gives the same function to the item setters as their hook.
 */
#include "rowdata/computed_columns.h"

#include <string.h>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/expr_context.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Column types an expression can read (the others, blobs, are never in a row).
bool readableType(uint8_t type) {
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_NUMBER:
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return true;
    default:
      return false;
  }
}

// The result as a value block of the column's type, in the instance's pool; null for
// a null result, and `failed` set when memory ran out.
void* valueOf(GVInstance* instance, const GVColumnEntry& column, const GVEvalContext& context, bool& failed) {
  const auto* root = static_cast<const GVExprNode*>(column.compute);
  if (column.type == GV_COL_CHAR) {
    GVTextValue* text = gvEvalAsText(&context, root);
    if (!text) return nullptr;
    wchar_t* copy = gvInstanceStrDup(instance, text->text);
    gvTextRelease(instance, text);
    failed = copy == nullptr;
    return copy;
  }
  GVEvalResult result{};
  const uint16_t kind = gvEvalValue(root, &context, &result);
  const bool decimal = kind == GV_CLASS_DECIMAL;
  double number = result.number;
  if (decimal) KcDecToDouble(&number, &result.decimal);
  const bool numeric = (kind == GV_CLASS_NUMBER && !gvIsNoValue(number)) || decimal;
  const bool temporal = kind == GV_CLASS_DATE || kind == GV_CLASS_TIME;
  // Stays 0 unless the result suits the column, and 0 means a null value: a date result in a
  // GV_COL_NUMBER column stores null, while a decimal one is converted to double.
  size_t bytes = 0;
  if (!result.isNull) {
    if (numeric && column.type == GV_COL_NUMBER) bytes = sizeof(double);
    if (numeric && column.type == GV_COL_DECIMAL) bytes = sizeof(KcDecimal);
    if (temporal && (column.type == GV_COL_DATETIME || column.type == GV_COL_DATE || column.type == GV_COL_TIME))
      bytes = sizeof(KcDateTime);
  }
  void* value = bytes ? gvInstanceAlloc(instance, bytes) : nullptr;
  failed = bytes && !value;
  if (value && column.type == GV_COL_NUMBER) memcpy(value, &number, sizeof number);
  if (value && column.type == GV_COL_DECIMAL) {
    if (decimal) memcpy(value, &result.decimal, sizeof(KcDecimal));
    else KcDecFromDouble(static_cast<KcDecimal*>(value), number);
  }
  if (value && bytes == sizeof(KcDateTime)) memcpy(value, &result.datetime, sizeof(KcDateTime));
  // Released only after the copies above, which read from the result.
  gvEvalResultRelease(instance, &result);
  return value;
}

}  // namespace

void gvRegisterComputedColumns(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVExprContext* expr = instance ? instance->exprContext : nullptr;
  if (!data || !expr || data->computedCount <= 0) return;
  // The context was made for at least the table's columns; its block says how many.
  const size_t bytes = KcPoolBlockSize(expr->pool, expr);
  // The entry count is worked out from the size of the context's block, and the loop stops there
  // so that a table with more columns can't write past its end. Index 0 is skipped because columns
  // count from 1.
  const size_t entries = bytes > offsetof(GVExprContext, columns)
                             ? (bytes - offsetof(GVExprContext, columns)) / sizeof(GVExprColumnEntry)
                             : 0;
  for (int c = 1; c <= data->ColumnCount() && static_cast<size_t>(c) < entries; ++c) {
    const GVColumnEntry& column = data->columns[c];
    if (!column.IsComputed() || !readableType(column.type)) continue;
    GVExprColumnEntry& entry = expr->columns[c];
    entry.type = column.type;
    entry.number = c;
    entry.width = column.size;
    // A name already in the table keeps its entry, so a later column of that name is reached by
    // number only. The name pointer is shared with the column, not copied.
    if (column.name && *column.name && expr->columnNames && !KcHashFind(expr->columnNames, column.name)) {
      entry.name = column.name;
      KcHashInsert(expr->columnNames, &entry);
    }
    // The bound is one past the highest column registered: column 7 raises it to 8.
    if (expr->columnBound <= c) expr->columnBound = static_cast<uint16_t>(c + 1);
  }
}

int gvComputeRowColumns(GVInstance* instance, GVDataBuffer* buffer, int32_t row) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->computedCount <= 0 || !buffer || !buffer->RowAt(row)) return 0;
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, buffer->Kind());
  // Restored at the end, so a computation started during another evaluation gives that one its row
  // back. Failures leave the loop rather than return, to get there.
  const int32_t savedRow = instance->evalRow;
  instance->evalRow = row;
  int result = 0;
  for (int c = 1; c <= data->ColumnCount() && result == 0; ++c) {
    const GVColumnEntry& column = data->columns[c];
    if (!column.IsComputed() || !readableType(column.type)) continue;
    bool failed = false;
    void* value = valueOf(instance, column, context, failed);
    if (failed) {
      result = 1;
      break;
    }
    // The new value is ready before the old one is freed, so a failed evaluation leaves the slot
    // as it was. Each column is stored before the next is evaluated.
    buffer->FreeItem(row, c);
    if (buffer->SetItemAt(row, c, value) != 0) {
      // The slot didn't take the block, so it is still owned here.
      if (value) KcPoolFree(instance->pool, value);
      result = 1;
    }
  }
  instance->evalRow = savedRow;
  return result;
}

// The hook is set without an instance; for tables with no computed columns the function returns 0
// at once.
void gvInstallRowCompute() { gvSetRowComputeHook(gvComputeRowColumns); }
