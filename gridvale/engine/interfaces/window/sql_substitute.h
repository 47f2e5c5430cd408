// SQL argument substitution: a SELECT's host-variable references (":name") replaced
// by dummy literals of the referenced retrieval argument's type, so that a database
// can describe the statement without bound variables.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"

// A new text in `pool` (free it with gvPoolFreeIfSet), or null. `transaction` writes
// the date, time and date-time literals in its database's form; null gives the
// database interface's default form. `arguments` may be null (then any reference is
// refused); a list whose count runs past readable memory is refused. `status`: -2 when no text was built (null result:
// a null text, a reference without an argument list, an unknown name or one over 255 characters, exhausted memory); -1
// when every argument was referenced or there is no list; else the 0-based index of the first argument the statement
// does not reference. Outside quotes, double-quoted identifiers and comments ("/* */" and "--" to the line end), a row
// limit "TOP 0" right after SELECT [DISTINCT|ALL] becomes "TOP 1".
wchar_t* gvSubstituteSqlArguments(KCPOOL pool, const wchar_t* sql, KcDbTransaction* transaction,
                                  const GV_SqlArgumentList* arguments, int32_t* status);

// Frees `block` into the pool when both are set.
void gvPoolFreeIfSet(KCPOOL pool, KCSUBPOOL sub, void* block);
