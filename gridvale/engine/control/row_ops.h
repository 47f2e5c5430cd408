// The report object's row operations that a retrieve needs: retrieve, reset, sort,
// filter and the row counts; each gives -5 for a null report. Each works on the instance that holds the rows, under a
// recovery frame where the work calls out to the host or the database, and leaves the
// view up to date afterwards.
#pragma once

#include <stdint.h>

#include "expr/eval.h"

class GVGridvale;

// Retrieves the report's rows (`mode` 1 asks for the view to follow while rows
// arrive): the rows retrieved, -1 after an error (or when nothing was retrieved), -2
// when a retrieve of the report already runs, -9 when the host cancelled.
int32_t gvReportRetrieve(GVGridvale* report, int mode, const GVRetrieveValues* arguments);
// 1 while a retrieve of the report runs on this thread.
int gvReportIsRetrieving(const GVGridvale* report);
// Rows of the primary and of the filter buffer.
int32_t gvReportRowCount(GVGridvale* report);
int32_t gvReportFilteredCount(GVGridvale* report);
// All rows out: 1, 0 without rows to work on.
int gvReportReset(GVGridvale* report);
// Sorts by the current sort criteria: 1 sorted, 0 nothing to sort.
int gvReportSort(GVGridvale* report);
// Parses a sort text into the report's criteria: 1, -1 when it does not parse.
int gvReportSetSortText(GVGridvale* report, const wchar_t* text);
// Sets the filter expression: 0, -1 when it does not compile (or a null text without
// a control to ask in).
int gvReportSetFilterText(GVGridvale* report, const wchar_t* text);
// Applies the filter: the rows in the filter buffer afterwards, -1 on refusal.
int32_t gvReportFilter(GVGridvale* report);
