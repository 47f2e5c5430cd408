// Names of report objects: a unique name for an object that has none, and the
// names of the columns and computed fields of a report generated from a SELECT,
// made valid identifiers and unique. The text helpers that merge what the user
// entered in query mode into a retrieve statement are rowdata/select_merge.h.
//
// Every text given back is a new block of the pool (and sub-pool) named; the
// caller frees it. Names are lower case.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "model/object_names.h"
#include "rowdata/select_merge.h"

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
