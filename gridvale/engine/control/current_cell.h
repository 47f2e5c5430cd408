// The current row and the current cell, moved with the host's consent. Every move of
// the current cell (keys, clicks, the host's calls, navigation) goes through
// gvSetCurrentItem: it finds the first item from the one asked for that can take the
// focus, asks the host before the row changes (notification 2050, a nonzero answer
// refuses), moves the row and the item, repaints the row indicator and the cells, and
// tells the host (2048 the row changed, 1792 a new item is current).
//
// Rows are 0-based here unless said otherwise; an item is an index into the tab order
// (the instance's tabObjects; -1 none). Everything runs on the user-interface thread
// under the caller's recovery frame; gvSetCurrentCell installs its own.
#pragma once

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"
#include "model/tab_items.h"

class GVGridvale;
struct GVInstance;
struct GVGobRecord;

// The report object's share (model/gridvale.h, "scrolling, navigation and the current
// cell"): FireRowFocusChanging, FireItemFocusChanged, ChangeCurrentRow,
// RepaintRowIndicator, SetCurrentCell and MoveEditControl; they run the operations below.

// The heart of every move: from (row, item) the first item that can take the focus
// (wrapping to the next row group after the last item); the row changes only with
// `changeRow` and the host's consent. `notify` sends 2048 and 1792, `notifyAlways`
// 2048 even without `notify`; `oldRow` is the row to report as the old one (-1: the
// current row). The current row afterwards (unchanged when the host refused), or -1.
int32_t gvSetCurrentItem(GVInstance* instance, int32_t row, int32_t item, int changeRow, int notify, int32_t oldRow,
                         int notifyAlways);
// Accepts the pending edit, then moves the current cell with gvSetCurrentItem and
// repaints the old and the new cell: the current row afterwards, or -1. A refused edit
// moves nothing (-2).
int32_t gvMoveToCell(GVInstance* instance, int32_t row, int32_t item, int notify);

// Places the editor after a retrieve filled the rows: on the first row and the first
// item that can take the focus (a detail line with no height passed over), or on row 0
// without an item when nothing can; no row without rows. The host is not asked (the
// rows it left are gone). Then the report scrolls to its top and is repainted. Nothing
// for a rich-text report.
void gvPlaceEditorAfterRetrieve(GVInstance* instance);
// The current item's tab-order index, -1 none. The current column's object is the
// item's when it is a column.
int32_t gvCurrentItem(const GVInstance* instance);

// The report's current row and cell.
// Tells the host a new item is current (1792, when it asked): the answer, or 0.
int32_t gvFireItemFocusChanged(GVGridvale* report);
void gvRepaintRowIndicator(GVGridvale* report, int32_t row);
// The report object's moves (GVGridvale::FireRowFocusChanging, ChangeCurrentRow and
// MoveEditControl, model/report_control.h): the host asked whether the row may change
// (1 it may, 0 refused); the row made current, with the single selection, the row
// indicator and the objects that depend on the current row; the edit accepted and the
// current cell moved, then the control repainted (the current row, -1, or -2 refused).
int gvControlFireRowFocusChanging(GVGridvale* report, int32_t oldRow, int32_t newRow);
void gvControlChangeCurrentRow(GVGridvale* report, int32_t newRow, int32_t oldRow, int notify);
int32_t gvControlMoveEditControl(GVGridvale* report, int32_t row, int32_t item, int notify);
// The host's move of the current cell: row 1-based, column a column number or 0
// (only the row changes). 0 done (also when the host refused the row), -1 bad row or
// an error, -2 bad column, -3 nested child or crosstab, -4 no tab stop for the column.
int32_t gvSetCurrentCell(GVGridvale* report, int32_t row, int32_t column);
