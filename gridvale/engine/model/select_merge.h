// Merging query-mode criteria and sort texts into a retrieve statement, for retrieval
// and the criteria dialog.
#pragma once

#include <wchar.h>

#include "kxcommon/kc_pool.h"

// The statement with query-mode criteria merged in: a copy when `criteria` is null
// or empty; the "KXSELECT(" form through gvSqlMergeSelectCriteria; plain SQL with a
// where clause gets "(condition) and criteria", without one " where criteria"
// where the clauses after the FROM list begin. Null for a null statement or an
// exhausted pool.
wchar_t* gvSqlMergeCriteriaText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* statement, const wchar_t* criteria);

// The statement with a query-mode sort text: plain SQL keeps its "order by" keyword
// and replaces the list after it, or gets " order by " and the sort at the end; the
// "KXSELECT(" form replaces its ORDER( groups, or gets the sort before its ARG(
// groups and final ")". A copy when `sort` is null or empty; null for a null
// statement or an exhausted pool.
wchar_t* gvSqlMergeSortText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* statement, const wchar_t* sort);
