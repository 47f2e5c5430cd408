// The group definition: the "Specify Group Columns" dialog (template 3426) that creates a
// group level or edits the columns of one, how a new or changed level is applied to the
// painter's group table and canvas, and the texts on the group bands' bars.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "dialogs/drag_lists.h"
#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The dialog's record (the window property "PGROUPDLG" holds its address).
typedef struct GvGroupDialog {
  GvPainterContext* painter;
  std::vector<std::wstring> items;  // the level's items at the start, the dialog's after OK
  int index;                        // the group edited (from 0), -1 a new group
  int edited;                       // the group applied (from 0), -1 before OK
  GvExpressionCheck* check;
  GvDragLists lists;
} GvGroupDialog;

// Runs the dialog on group `index` (from 0; -1 creates a group): 1 after OK (the group table,
// the bands and their bars changed; for a new group the menus got its items and it became
// the current group), 0 after Cancel (nothing changed).
int pgvGroupDialog(GvPainterContext* painter, int index);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_GroupProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Applies `items` to group `index` (from 0), or to a new innermost group for -1 (its
// header band after the innermost group's header, or the report's last header band, its
// trailer after the detail band; the frame menus get its items; tree-style reports get its
// level record). `newPage` and `resetPageCount` (null: kept, 0 for a new group) set the two
// flags. The group's index, -1 when nothing was applied.
int pgvApplyGroup(GvPainterContext* painter, int index, const std::vector<std::wstring>& items, const int32_t* newPage,
                  const int32_t* resetPageCount);
// The bar texts of group `number`'s (from 1) header and trailer bands: " N: Header group "
// (tree-style: " N: TreeView level ") and " N: Trailer group " (" N: Trailer TreeView
// level ") followed by the group's items joined by ", ".
void pgvSetGroupBandTitles(GvPainterContext* painter, int number);
// Brings the header and trailer bands of the group level at `index` (from 0) up to date
// after its group-by columns (the level's "columns" text) changed: the level counts its
// items, the band records take a copy of the text, and the band bars show it. 1 when there
// is such a level, else 0.
int pgvUpdateGroup(GvPainterContext* context, int index);
