// The lists of the sort and crosstab dialogs: report controls showing a small built-in
// list report (a text column, optionally an order column), whose items the user drags
// from list to list with the mouse. Rows are 166 thousandths of an inch high; the
// foreground rectangles r1, r2 and r3 draw the insertion marker (a line with two end
// marks) where a dragged item would land.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

class GVGridvaleCtrl;
struct GVInstance;

// Height of a list row in thousandths of an inch.
constexpr int kGVDragListRowUnits = 166;

// A list made in the place of the dialog's frame static `frameId` (which is hidden),
// with control id `id`, its text column named `name` and, with `orderColumn`, a
// one-letter column `name`_order after it. Its clicked and double-clicked notifications (and, with
// `enter`, its Enter notification) reach the dialog as WM_COMMAND. The window takes its
// instance with it when destroyed. Null when it could not be made.
GVInstance* gvDragListMake(HWND dialog, int frameId, int id, const wchar_t* name, bool orderColumn, HWND* window,
                           int resolution, bool enter = false);

void gvDragListModify(GVInstance* list, const std::wstring& text);
std::wstring gvDragListItem(GVInstance* list, int32_t row, int32_t column);
// A new row before `before` (past the last: at the end) holding `text` in column 1 (cut
// at 389 characters) and, when given, `order` in column 2.
void gvDragListInsert(GVInstance* list, HWND window, int32_t before, const std::wstring& text,
                      const wchar_t* order = nullptr);
// Moves row `row` to stand before row `before` (counted with it still in place; past
// the last: to the end); nothing when that leaves it where it is.
void gvDragListMove(GVInstance* list, HWND window, int32_t row, int32_t before);
// Edits item `row` of the list (column 1) in the Modify Expression dialog of
// `control` (the report `instance`'s) over `dialog`; after OK the item holds the
// edited expression.
void gvDragListEdit(HWND dialog, GVGridvaleCtrl* control, GVInstance* instance, GVInstance* list, HWND window,
                    int32_t row);
// Lays the list out again and repaints it after its rows changed: a report control laid
// out without rows shows none of the rows inserted later until it is.
void gvDragListRefresh(GVInstance* list, HWND window);

void gvDragListHideMarker(GVInstance* list);
// The dialog point of a mouse message's lParam.
inline POINT gvDragListPoint(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
// When the dialog point lies in the list's client area: true, the row a drop there is
// inserted before (first on the page plus the slot under the point, at most one past
// the last on the page; row 1 for an empty list), and the marker shown at that slot.
bool gvDragListTrack(HWND dialog, HWND window, GVInstance* list, int resolution, POINT point, int32_t* row);
