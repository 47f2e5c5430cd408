// The group definition: the "Specify Group Columns" dialog (template 3426) that creates a
// group level or edits the columns of one, how a new or changed level is applied to the
// painter's group table and canvas, and the texts on the group bands' bars.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "dialogs/drag_lists.h"
#include "dialogs/property_page.h"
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

// What a group columns page edits (its private data, from the sheet's sub-pool): the items
// of the level (pool texts), the group (from 0; -1 a new group) and the page's new-page and
// reset-page-count check boxes.
typedef struct GvGroupPageData {
  GvPainterContext* painter;
  wchar_t** items;
  int16_t count;
  int16_t index;
  int32_t newPage;
  int32_t resetPageCount;
} GvGroupPageData;

// The record of a group columns page: the common head (its data a GvGroupPageData), the
// drag cursor, where the group sort page finds the group's sort list, and the group (from
// 1; 0 a new group) the page edits on an open report. The group report sheet's pages add
// the title page's initial title, the report under construction (GV_PAGE_WIZARD) and the
// growable text their updates append to (as pgvAppendText takes it).
typedef struct GvGroupPage {
  GvPropertyPage head;
  HCURSOR dragCursor;
  struct GvSortList** sort;
  int16_t group;
  const wchar_t* title;
  const struct GvReportDescription* description;
  wchar_t** text;
  int* capacity;
  int* used;
} GvGroupPage;

// The update of a group columns page on an open report: the page's items applied to its
// group (a new innermost group for index -1) with its new-page and reset-page-count flags,
// as the group dialog's OK applies them (bands, bars, menus, tree levels). 1 when applied,
// 0 for a page without a painter, data or items, or an index the report has no group for.
extern "C" int __stdcall pgvInvokeGroupUpdate(GvGroupPage* page);
