// The drag-and-drop column lists of the report-level dialogs: a target list (id 111) of
// column names or expressions that the user builds by dragging rows from a source list
// (id 112) and reorders by dragging within it; both are report controls of the dialog
// template. The dialog keeps a GvDragLists in its record and hands it its messages.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/expression_check.h"
#include "layout/painter_context.h"

#define GV_LIST_TARGET 111
#define GV_LIST_SOURCE 112
#define GV_DRAG_CURSOR 2984
// The lists' rows, in thousandths of an inch.
#define GV_DRAG_ROW_HEIGHT 166

typedef struct GvDragLists {
  HWND dialog;
  GvPainterContext* painter;
  int16_t from;  // the list the drag started in (GV_LIST_TARGET or GV_LIST_SOURCE), 0 none
  int32_t row;   // the row being dragged, 0 none
  int32_t dragging;
  HCURSOR cursor;
  int16_t pixelsPerInch;  // the screen's vertical pixels per inch
} GvDragLists;

// What a drop did.
enum GvDropResult { GV_DROP_NONE = 0, GV_DROP_MOVED = 1, GV_DROP_COPIED = 2, GV_DROP_REMOVED = 3 };

// The text a source row becomes in the target list (the member's transform on copy).
typedef std::function<std::wstring(const std::wstring&)> GvDropTransform;

// Starts the state for a dialog: the drag cursor (resource 2984 of the painter module) and
// the screen's pixels per inch. pgvDragListsClose destroys the cursor.
void pgvDragListsOpen(GvDragLists* lists, HWND dialog, GvPainterContext* painter);
void pgvDragListsClose(GvDragLists* lists);
// The target list's background: the button face ("gridvale.color=67108864"); its
// notifications reach the dialog as WM_COMMAND (both lists).
void pgvDragListsBegin(GvDragLists* lists);
// The instruction texts' font (statics 113 and 114 where present), the drop markers
// hidden and the target's marker sized to its width.
void pgvDragListsFinish(GvDragLists* lists);

// The row count, a cell's text (at most `limit` characters) and setting one.
int32_t pgvListRowCount(HWND list);
std::wstring pgvListCell(HWND list, int32_t row, int32_t column, int limit = 4096);
int pgvSetListCell(HWND list, int32_t row, int32_t column, const std::wstring& text);
// Appends a row holding `text` in column 1: the new row, 0 on failure.
int32_t pgvAppendListRow(HWND list, const std::wstring& text);

// Notification 1281 from list `id`: starts a drag of its current row (none from a target
// click in another column than the first). Nonzero when a drag started.
int pgvDragBegin(GvDragLists* lists, int id);
// Starts a drag of the clicked row of list `id`, whichever list of the dialog it is (the
// dialogs with several target lists): nonzero when a drag started.
int pgvDragBeginList(GvDragLists* lists, int id);
// As pgvDragTrack over the list `target`.
int pgvDragTrackList(GvDragLists* lists, HWND target, int32_t* dropRow, int marker, const POINT* at = nullptr);
// Hides a list's drop marker.
void pgvHideDropMarker(HWND list);
// The drop target at the screen point `at` (null: the cursor's): 1 over the target list
// with its drop row, else 0; `marker` shows the drop marker there (or hides it elsewhere).
int pgvDragTrack(GvDragLists* lists, int32_t* dropRow, int marker, const POINT* at = nullptr);
// The drop (WM_LBUTTONUP while dragging) at the screen point `at` (null: the cursor's) with
// the member's transform of a copied text (null: the text as it stands); `limit` the
// copied text's characters.
GvDropResult pgvDragDrop(GvDragLists* lists, const GvDropTransform& transform, const POINT* at = nullptr,
                         int limit = 255);
// WM_SETCURSOR, WM_MOUSEMOVE and WM_LBUTTONUP of the dialog (`lparam` the message's): nonzero
// when handled (the answer is then TRUE with DWLP_MSGRESULT set as the drag wants);
// `dropped` gets what a button release did.
int pgvDragMouse(GvDragLists* lists, UINT message, LPARAM lparam, const GvDropTransform& transform,
                 GvDropResult* dropped, int limit = 255);

// Double-click in the target list of `dialog`: the clicked row's expression in the
// expression dialog (pgvModifyComputeDialog with `kind`) and the accepted text written back;
// with `select`, the row is selected while the expression dialog shows.
void pgvEditClickedRow(HWND dialog, GvPainterContext* painter, GvExpressionCheck* check, int kind, bool select);

// Reads the target list: accepts its pending edit; with `required`, a refused edit or no
// rows shows message 3969 and fails; with `check`, each non-blank row is checked as an
// expression (a blank one is cleared and skipped; an invalid one has been shown, becomes
// the current cell and the list takes the focus: failure). On success `items` holds the
// non-empty texts in row order. 1 on success, else 0.
int pgvDragListsRead(GvDragLists* lists, GvExpressionCheck* check, int required, std::vector<std::wstring>* items);
