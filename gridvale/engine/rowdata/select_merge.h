// Merging query-mode criteria and sort texts into a retrieve statement, for retrieval
// and the criteria dialog: plain SQL, or the engine's own select form, which begins
// with "KXSELECT(" and holds TABLE(, COLUMN(, COMPUTE(, WHERE(, GROUP(, HAVING(,
// ORDER( and ARG( groups. Every text given back is a new block of the pool (and
// sub-pool) named; the caller frees it.
#pragma once

#include <stddef.h>
#include <stdint.h>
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

// --- the pieces of the merging --------------------------------------------------------------

// A copy of `text` with every `character` replaced by `replacement` (an empty or
// null replacement removes it). Null for a null text or an exhausted pool.
wchar_t* gvStrReplaceChar(KCPOOL pool, const wchar_t* text, wchar_t character, const wchar_t* replacement);

// The position just after the ")" that closes the first group opened in `text`,
// single-quoted parts skipped ('' inside them is one quote); null when the text
// ends first.
const wchar_t* gvSkipParenGroup(const wchar_t* text);

// The position of `keyword` in plain SQL as a whole word at bracket depth 0 and
// outside quoted texts and comments, searched from `from`; a blank in the keyword
// stands for any run of white space. -1 when absent. `length` (may be null)
// receives the length of the matched text.
int32_t gvSqlFindClause(const wchar_t* text, const wchar_t* keyword, int32_t from, int32_t* length);

// Appends to `output` (holding a text already, `capacity` characters in all) the
// "KXSELECT(" statement with `criteria` merged into its WHERE( groups, or added
// where they belong when it has none. The output is cut to fit and always ends.
void gvSqlMergeSelectCriteria(const wchar_t* statement, wchar_t* output, size_t capacity, const wchar_t* criteria);
