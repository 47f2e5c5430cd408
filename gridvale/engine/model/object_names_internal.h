// Names of report objects: a unique name for an object that has none, and the
// names of the columns and computed fields of a report generated from a SELECT,
// made valid identifiers and unique. Also the text helpers that merge what the
// user entered in query mode (criteria and sort order) into a retrieve statement,
// plain SQL or the engine's own "KXSELECT(" form.
//
// Every text given back is a new block of the pool (and sub-pool) named; the
// caller frees it. Names are lower case.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "model/object_names.h"
#include "model/select_merge.h"

// The first "%s_%d" (or "%s_%d_t" with `textFlag`), counting from 1, that `names`
// (a name table; null: empty) does not hold. The base is cut to 390 characters and
// shortened by one character, the count starting again at 1, whenever a candidate
// would be longer. Null for a null or empty base or an exhausted pool.
wchar_t* gvMakeUniqueName(KCPOOL pool, KCHASH names, KCSUBPOOL sub, const wchar_t* base, int textFlag);

// A valid lower-case identifier made from a name: cut to 390 characters, a first
// character that is no letter becomes "c", the name "column" (any case) becomes
// "column_c", every character other than a letter, a digit, "_" and "$" becomes
// "_". Null for a null or empty name or an exhausted pool.
wchar_t* gvSanitizeName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* name);

// The name of a generated column: `name`, or "column_%4.4d" with `number` when it
// is null; "_t" added with `textFlag`; "_%d" with index + 1 added when `count` is
// not 1 and `index` is not negative (n-up rows); then gvSanitizeName. `reserved` is
// not used.
wchar_t* gvMakeColumnName(KCPOOL pool, KCSUBPOOL sub, int textFlag, int index, int count, const wchar_t* name,
                          int reserved, int number);
// The same under the name report generation knows it by.
inline wchar_t* gvMakeIdentifierName(KCPOOL pool, KCSUBPOOL sub, int textFlag, int index, int count,
                                     const wchar_t* name, int reserved, int number) {
  return gvMakeColumnName(pool, sub, textFlag, index, count, name, reserved, number);
}

// What the object name of a generated column is made from: the result column as
// the SELECT analysis describes it.
struct GVObjectNameColumn {
  const wchar_t* dbName;          // may be qualified ("table.column"); null or empty: none
  const wchar_t* tableQualifier;  // the column's table text, or null
  int computed;                   // the column is an expression of the SELECT ...
  int computedCancelled;          // ... unless this second flag cancels it
};

// The object name of a result column: "compute_%4.4d" with `number` for a computed
// column, "column_%4.4d" for one without a database name; otherwise the part of
// the database name after its last "." (with more than one table the qualifier and
// "_" before it). Then the suffixes of gvMakeColumnName and gvSanitizeName.
wchar_t* gvMakeObjectName(KCPOOL pool, KCSUBPOOL sub, int textFlag, int index, int count,
                          const GVObjectNameColumn* column, int tableCount, int reserved, int number);

// --- query-mode SQL merging --------------------------------------------------------------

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

// gvSqlMergeCriteriaText and gvSqlMergeSortText: model/select_merge.h.
