// What the check-box, radio-button and drop-down cells share: the cell's column
// record, its value, the current cell and the region test.
#pragma once

#include <windows.h>

#include <string>

#include "control/paint_cells.h"

class GVCtrlDrawService;
class GVPaintService;
struct GVColumnGobRecord;
struct GVInstance;
struct GVTableData;

namespace gvcells {

// The column record of a column object; null for another object.
GVColumnGobRecord* ColumnRecord(GVGob* column);
// The record of the current column, or null; `row` gets the current row.
GVColumnGobRecord* CurrentColumn(GVInstance* instance, int32_t* row);
// The record that shows a table column, or null.
GVColumnGobRecord* ColumnOf(GVInstance* instance, int column);
// The item's display text; "null!" for a null item.
std::wstring ItemText(GVInstance* instance, int32_t row, GVColumnGobRecord* record);
// 1 when the point or cell operations may change values: rows, a current column, not
// in print preview.
bool CanEdit(GVInstance* instance);
// The cell is the current cell of the current row and takes part in editing: not in
// print preview, in the tab order and not protected.
bool IsHot(GVInstance* instance, int32_t row, GVColumnGobRecord* record);
// The rectangle misses the pass's update region.
bool Misses(const GVPaintContext* context, const RECT* rect);
// Remembers where the current cell was painted (only when it is the current cell).
void Remember(GVPaintedCell& cell, GVInstance* instance, int32_t row, GVColumnGobRecord* record,
              const GVPaintContext* context, const RECT* rect);
// The current cell's painted rectangle in the pane of the point (or of the left pane for
// the keyboard); false when the current cell was not painted there.
bool CurrentRect(const GVPaintedCell& cell, GVInstance* instance, int x, RECT* rect);
// The column's colour attribute at the evaluation row, resolved to RGB.
COLORREF TextColour(GVInstance* instance, GVColumnGobRecord* record);
// Accepts a new value for the current cell and repaints the window.
void Accept(GVInstance* instance, const wchar_t* value);
// The themed-drawing service of the instance's screen renderer, or null (classic parts).
GVCtrlDrawService* ThemeOf(GVInstance* instance);
// Invalidates a rectangle of the control window through the renderer (erase on).
void InvalidateArea(GVInstance* instance, const RECT* rect);

}  // namespace gvcells
