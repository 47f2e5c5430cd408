// Describe: the read half of the report's request language. A request text names
// attributes by path (gridvale.units, emp_name.x, #3.coltype, evaluate("1+1", 1));
// the answer is one text with one line per request, joined by line feeds, and "!"
// right behind the last good answer when a request fails.
//
// Every object answers into a GVDescribeContext with the answer builders of
// expr/describe_context.h.
#pragma once

#include <windows.h>

#include "expr/describe_context.h"

struct GVInstance;
class GVGridvale;

// --- entry points ------------------------------------------------------------------

// The answer to a request text as a new text in the instance's pool (the caller frees
// it with KcPoolFree or gvFreeWindowText); an empty text when nothing was answered;
// null for a null instance. Describe texts may be evaluated by DESCRIBE() inside an
// expression that a describe evaluates: past GV_DESCRIBE_MAX_DEPTH nested calls the
// answer is "!" at once instead of recursing further.
wchar_t* Get_Describe(GVInstance* instance, const wchar_t* request);
#define GV_DESCRIBE_MAX_DEPTH 16

// The report object's entry (a host's describe of a report): Get_Describe on the
// report's instance; null for a null report and for a released nested child report
// that cannot be attached again.
wchar_t* gvGridvaleDescribe(GVGridvale* report, const wchar_t* request);
// The same through a control window; null when the window holds no report.
wchar_t* gvDescribeWindow(HWND window, const wchar_t* request);

// Runs the requests of the context's scanner until the end of input (0) or the first
// failure (its nonzero result; "!" is appended to the answer).
int gvDescribeRequestList(GVGridvale* report, GVDescribeContext* context);
// The report object's Describe slot: the path after "gridvale."; 0 answered.
int gvDescribeGridvale(GVGridvale* report, GVDescribeContext* context, const wchar_t* attribute);
