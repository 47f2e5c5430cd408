// Object names as the rest of the engine needs them: the longest name, and a
// generated unique name for an object that has none.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;

// The longest object or column name.
#define GV_MAX_OBJECT_NAME 390

// "obj_%lu" from the counter (the tick count when `counter` is null), raised until
// neither a column nor an object of the instance has the name; the next counter
// value is stored back. With an object the name becomes its name (an old name is
// taken out of the name tables first) and the object is registered under it.
// Builds the name tables when the instance has none. Null for a null instance or
// when the pool is exhausted.
wchar_t* gvMakeUniqueObjectName(GVInstance* instance, GVGobRecord* object, uint32_t* counter);

// True when a table column or an object of the instance holds the name (any case); the
// name tables are built when the instance has none.
bool gvReportHoldsName(GVInstance* instance, const wchar_t* name);
