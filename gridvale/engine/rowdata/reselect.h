// Reading one primary row again from the database, so that values the database set
// (defaults, triggers, timestamps) show in the report: a SELECT of the row's updatable
// and timestamp columns from the update table, found by its key columns (their kept
// originals when the key changed), stored into the row, which is then unmodified.
#pragma once

#include <stdint.h>

struct GVInstance;

// Reads the 1-based primary row again: 1 when read, -1 when the table is not eligible
// (no SELECT source, no update table, no such row, a blob key) or a database error was
// reported (message 48, or 99 inside it for a row that is no longer there), 0 when the
// result columns did not fit the report's (message 49).
int gvReselectRow(GVInstance* instance, int32_t row);
