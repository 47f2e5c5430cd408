// The "Group Report" sheet of a new group-style report: the group columns page
// ("Definition", template 3469) picks the group columns and the page-break options, the
// title page ("Title", template 3448) the page header; their updates append report source
// text (" group( 2 5 newpage) ", "title(\"TEXT\") ") to a text the caller owns. The group
// columns page also edits a group of an open report (its update pgvInvokeGroupUpdate).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/group_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// The group clause of `items` over `description`: " group(", " N" for each item's column
// number (from 1, the first column of exactly that name), stopping at the first item that
// names no column, " newpage" and " resetpagecount" when set, and ") ".
std::wstring pgvGroupClause(const GvReportDescription* description, const std::vector<std::wstring>& items, int newPage,
                            int resetPageCount);
// The title clause: title("TEXT") and a blank; `escaped` has a tilde before each double
// quote and tilde.
std::wstring pgvTitleClause(const std::wstring& escaped);
// A title escaped for the clause.
std::wstring pgvEscapeTitle(const std::wstring& title);

extern "C" INT_PTR CALLBACK PGV_QFXgrpDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_QFXgrptDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" int32_t __stdcall pgvInvokeGroupReportUpdate(GvGroupPage* page);
extern "C" int32_t __stdcall pgvInvokeGroupTitleUpdate(GvGroupPage* page);
extern "C" int32_t __stdcall pgvGroupReportSheet(GvPainterContext* painter, const GvReportDescription* description,
                                                 const wchar_t* title, wchar_t** text, int32_t* capacity,
                                                 int32_t* used);
// A sheet of the group sort page over group `group`'s sort (from 1; 0 the report's row
// sort): 1 when applied (the painter marked modified), else 0.
extern "C" int32_t __stdcall pgvGroupSortSheet(GvPainterContext* painter, int32_t group);
