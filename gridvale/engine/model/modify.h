// Modify: the write half of the report's request language. A modify text is a
// sequence of requests (gridvale.color=255 emp_name.x=120 #2.key=yes
// create text(...) destroy t_total table(...) *.visible=0); the result is null on
// success or the error text of the first request that failed ("Line %d  Column %d:
// incorrect syntax." with the scanner's position there).
//
// Requests read their values with the readers of the syntax compiler, through the
// source-syntax parser context the modify context embeds, and with the modify
// readers of expr/modify_context.h. A request that fails changes nothing; the
// requests before it stay applied. After the requests the engine decides once, from
// the flags the requests raised, what is laid out, rebuilt, recalculated and
// repainted.
#pragma once

#include <windows.h>

#include "expr/modify_context.h"

class GVGridvale;

// --- entry points ----------------------------------------------------------------

// Runs the modify text on the report: null on success, else a new text in the pool
// of the report's instance (the caller frees it with KcPoolFree or gvFreeWindowText).
// Null for a null report. Never raises.
wchar_t* gvModify(GVGridvale* report, const wchar_t* text);
// The same through a control window; null when the window holds no report.
wchar_t* gvModifyWindow(HWND window, const wchar_t* text);

// The request loop over the context's scanner: 0 when every request succeeded, 1
// after the first failure (the error text is then set).
int gvModifyRequestList(GVGridvale* report, GVModifyContext* context);
// The report object's Modify slot: the path after "gridvale."; 0 done.
int gvModifyGridvale(GVGridvale* report, GVModifyContext* context, const wchar_t* attribute);
