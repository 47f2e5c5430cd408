// The "Match Pattern" dialog's resource and control ids (read by the resource compiler
// too, hence macros).
#pragma once

#define KXDB_PATTERN_DIALOG 5315
#define KXDB_PATTERN_EDIT 5316    // the pattern
#define KXDB_PATTERN_VALUE 5317   // the test value
#define KXDB_PATTERN_RESULT 5318  // the test's result
#define KXDB_PATTERN_LIST 5319    // the common patterns
#define KXDB_PATTERN_TEST 5320    // "Test"
// Texts of the test's result.
#define KXDB_PATTERN_MATCHES 9077
#define KXDB_PATTERN_NO_MATCH 9078
#define KXDB_PATTERN_INVALID 9079
