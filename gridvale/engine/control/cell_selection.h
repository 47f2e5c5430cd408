// Cell selection of a report control: rectangular blocks of rows by columns that the
// user drags out (several with Ctrl, the last one extended with Shift), kept in the
// instance as a list of blocks, read and written as a description text
// ("first/last/name/name;first/last/name") and copied out as tab-separated cells.
//
// The control object's slots 5-9 (ClearSelectedCells, ColorSelectedCells,
// SelectCells, SelectedCellPositions, SelectedCellValues) are the interface for the
// engine and hosts; the mouse handling drives the three drag operations below.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_list.h"

class GVGridvaleCtrl;
struct GVPaintContext;
class GVGridvale;
class GVGob;
struct GVInstance;

// One selected block, a zeroed block of the instance's pool. Rows are 0-based rows
// of the primary buffer; the span runs from the smaller to the larger of the two.
struct GVCellRange {
  int32_t anchorX, anchorY;    // where the drag began, report pixels
  int32_t currentX, currentY;  // where it is now
  int32_t firstRow;            // the anchor's row
  int32_t lastRow;             // the row under the current point
  KCLIST columns;              // GVGobRecord* of columns and computed fields; null none
  int16_t split;               // 1: begun in the right pane of a split view
};

// The longest description text a row number may take, in digits; longer runs are
// refused before any arithmetic.
constexpr int GV_CELL_ROW_DIGITS = 10;
// The longest column name the description may carry.
constexpr int GV_CELL_NAME_CHARS = 390;

// Mouse-driven selection (client pixels of the control window; `keys` holds the
// mouse message's MK_SHIFT and MK_CONTROL). Button down: Shift alone extends the
// last block, Ctrl adds a block, neither starts afresh; 1.
int gvBeginCellSelection(GVGridvaleCtrl* control, WPARAM keys, int x, int y);
// Mouse move with the button down, and Shift+click: the last block follows the point.
void gvExtendCellSelection(GVGridvaleCtrl* control, int x, int y);
// Button up: the blocks are merged and sorted, or the selection dropped when no block
// holds a column.
void gvEndCellSelection(GVGridvaleCtrl* control);

// 1 when the instance holds a selection (the paint hook asks before colouring).
int gvHasCellSelection(const GVInstance* instance);

// The report's cell selection, without a control object nothing.
// The current cell moved: the selection goes.
void gvRecomputeSelectedCells(GVGridvale* report);
// The selected colours for the gob's cell at the evaluation row, when it is selected.
void gvPaintSelectedCells(GVGridvale* report, GVGob* gob, GVPaintContext* paint);
// The report object's cell-selection slots (GVGridvale::SetSelectedCellsText,
// SelectedCellsText and SelectedCellsValues): 1 read, 0 refused; new pool texts; without
// a control object 0 and null.
int gvControlSelectCellsText(GVGridvale* report, const wchar_t* text);
wchar_t* gvControlSelectedCellsText(GVGridvale* report);
wchar_t* gvControlSelectedCellsValues(GVGridvale* report);
