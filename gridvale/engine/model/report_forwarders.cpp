// The report object's one-line operations over its services, and the row heights the
// row layout, the scroll manager and painting share.
#include "core/instance.h"
#include "model/layout_state.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

int32_t GVGridvale::RowHeight(int32_t row) {
  if (!instance_) return 0;
  int32_t units = instance_->detailBand ? instance_->detailBand->height : 0;
  const GVTableData* data = instance_->rowData;
  if ((instance_->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) && row >= 0 && data && data->primary &&
      row < data->primary->rowCount) {
    const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row));
    const GVRowLayoutExtra* extra = layout ? gvRowLayoutExtra(instance_, row) : nullptr;
    if (extra && (layout->flags & GV_ROWLAYOUT_OWN_HEIGHT)) units = extra->explicitHeight;
  }
  return gvUnitsToPixelsY(instance_, units);
}

int GVGridvale::ToggleQueryMode(int flag) { return GVQueryMode(instance_).Toggle(flag); }

void GVGridvale::ToggleQuerySort() { GVQueryMode(instance_).ToggleSort(); }

int32_t GVGridvale::QueryCriteriaRowCount() { return GVQueryMode(instance_).CriteriaRowCount(); }

wchar_t* GVGridvale::QueryWhereText() { return GVQueryMode(instance_).CriteriaText(nullptr); }

wchar_t* GVGridvale::QuerySortText() { return GVQueryMode(instance_).SortText(nullptr); }

int GVGridvale::CheckRequiredCriteria(int* column, int32_t* row, wchar_t* text, size_t capacity, int32_t firstRow,
                                      int startColumn) {
  const int found = GVQueryMode(instance_).FindMissingRequired(row, column, text, capacity, firstRow, startColumn);
  return found && column ? *column : 0;
}
