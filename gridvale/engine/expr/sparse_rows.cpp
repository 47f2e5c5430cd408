// Sparse columns: which objects of the sparse list repeat the row before.
#include "expr/sparse.h"

#include <windows.h>

#include "core/instance.h"
#include "expr/comparators.h"
#include "expr/group_nodes.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// 0 when two value slots of a column type hold the same value (two nulls are
// equal; a null and a value differ; types without a comparison count as equal).
int compareSlots(int type, const void* a, const void* b) {
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      return gvCompareString(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b), nullptr);
    case GV_COL_NUMBER:
      return gvCompareDouble(static_cast<const double*>(a), static_cast<const double*>(b), nullptr);
    case GV_COL_DATETIME:
      return gvCompareDateTime(static_cast<const KcDateTime*>(a), static_cast<const KcDateTime*>(b), nullptr);
    case GV_COL_DATE:
      return gvCompareDate(static_cast<const KcDateTime*>(a), static_cast<const KcDateTime*>(b), nullptr);
    case GV_COL_TIME:
      return gvCompareTime(static_cast<const KcDateTime*>(a), static_cast<const KcDateTime*>(b), nullptr);
    case GV_COL_DECIMAL:
      return gvCompareDecimal(static_cast<const KcDecimal*>(a), static_cast<const KcDecimal*>(b), nullptr);
    case GV_COL_REAL:
      return gvCompareReal(static_cast<const float*>(a), static_cast<const float*>(b), nullptr);
    case GV_COL_LONG:
      return gvCompareLong(static_cast<const int32_t*>(a), static_cast<const int32_t*>(b), nullptr);
    case GV_COL_ULONG:
      return gvCompareULong(static_cast<const uint32_t*>(a), static_cast<const uint32_t*>(b), nullptr);
    default:
      return 0;
  }
}

bool columnRepeats(GVInstance* instance, const GVColumnGobRecord* gob, int32_t row) {
  GVTableData* table = instance->rowData;
  GVDataBuffer* primary = table->primary;
  const int column = gob->columnNumber;
  if (column < 1 || column > table->ColumnCount()) return true;
  void* here = primary->GetItem(row, column);
  void* before = primary->GetItem(row - 1, column);
  const bool same = compareSlots(table->columns[column].type, here, before) == 0;
  primary->ReleaseItem(row, column, here);
  primary->ReleaseItem(row - 1, column, before);
  return same;
}

// The computed field's display text at a row (null when it has none).
wchar_t* computeText(GVInstance* instance, const GVComputeGobRecord* gob, int32_t row) {
  instance->evalRow = row;
  return gvFormatComputeText(instance, gob, nullptr);
}

bool computeRepeats(GVInstance* instance, const GVComputeGobRecord* gob, int32_t row) {
  wchar_t* here = computeText(instance, gob, row);
  wchar_t* before = computeText(instance, gob, row - 1);
  const bool same = (!here || !before) ? here == before : lstrcmpW(here, before) == 0;
  KcPoolFree(instance->pool, here);
  KcPoolFree(instance->pool, before);
  return same;
}

// 1 when the row shows every sparse object afresh.
bool startsAfresh(GVInstance* instance, int32_t row) {
  GVTableData* table = instance->rowData;
  if (row <= 0 || row == table->firstShownRow) return true;
  GVDataBuffer* primary = table->primary;
  if (row >= primary->rowCount) return true;
  const GVGroupRowRecord* record = gvRowGroupRecord(instance, row);
  if (record && record->starting && instance->presentationStyle != GV_PRESENTATION_CROSSTAB) return true;
  const GVRowLayout* here = gvRowOwnLayout(table, primary->RowAt(row));
  const GVRowLayout* before = gvRowOwnLayout(table, primary->RowAt(row - 1));
  if (!here || !before) return false;
  // The layout keeps a row's newspaper column in its first layout word and its
  // page in the second; only a layout of more than one print column moves rows
  // between columns.
  if (instance->print.columns > 1 && here->layoutWord != before->layoutWord) return true;
  if (instance->groups && here->layoutWord2 != before->layoutWord2) return true;
  return false;
}

}  // namespace

void gvComputeSparseRow(GVInstance* instance, int32_t row) {
  if (!instance || instance->sparseCount == 0 || !instance->sparseList) return;
  GVTableData* table = instance->rowData;
  if (!table || !table->primary || !table->primary->rows) return;
  const bool fresh = startsAfresh(instance, row);
  bool repeating = !fresh;
  const int32_t savedRow = instance->evalRow;
  for (uint16_t i = 0; i < instance->sparseCount; ++i) {
    GVGobRecord* gob = instance->sparseList[i];
    if (!gob) continue;
    if (!repeating) {
      gob->flags &= ~GV_GOB_FLAG_SPARSE_HIDDEN;
      continue;
    }
    bool same = true;
    if (gob->kind == GV_GOB_COLUMN) same = columnRepeats(instance, reinterpret_cast<GVColumnGobRecord*>(gob), row);
    else if (gob->kind == GV_GOB_COMPUTE)
      same = computeRepeats(instance, reinterpret_cast<GVComputeGobRecord*>(gob), row);
    if (same) {
      gob->flags |= GV_GOB_FLAG_SPARSE_HIDDEN;
    } else {
      repeating = false;
      gob->flags &= ~GV_GOB_FLAG_SPARSE_HIDDEN;
    }
  }
  instance->evalRow = savedRow;
}
