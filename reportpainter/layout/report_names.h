// The names of a report that the painter's dialogs offer in their lists: its columns, its
// computed controls and its retrieval arguments, put into a list box or into the rows of
// a report control.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "layout/painter_context.h"

// What pgvFillColumnList puts in and where.
#define GV_NAMES_COLUMNS 0x1000    // the data definition's columns, in column order
#define GV_NAMES_COMPUTES 0x2000   // the names of the layout's computed controls
#define GV_NAMES_ARGUMENTS 0x0800  // the retrieval arguments' names, each once
#define GV_NAMES_REPORT 0x4000     // the target is a report control: one inserted row a name, column 1
#define GV_NAMES_LISTBOX 0x8000    // the target is a list box (LB_ADDSTRING, extent widened)

// The names `flags` asks for, in that order (columns, computed controls, arguments). A
// column whose name begins with a digit ("3=price * 2") is shown as "#3 /* price * 2 */".
// The control record `leaveOut` (or null) is not named.
std::vector<std::wstring> pgvReportNames(GvPainterContext* context, const void* leaveOut, unsigned flags);
// Fills `target` with pgvReportNames: the number of names put in.
int pgvFillColumnList(GvPainterContext* context, HWND target, const void* leaveOut, unsigned flags);

// The items of a group level's columns text: the text split at the commas that stand
// outside parentheses and quotes, each item without its surrounding blanks (empty items
// left out).
std::vector<std::wstring> pgvGroupItems(const wchar_t* columns);
// The columns text of items: joined by ", ".
std::wstring pgvJoinGroupItems(const std::vector<std::wstring>& items);
