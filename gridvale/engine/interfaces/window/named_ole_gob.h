// The report's `ole(` gob of a given name, for the window entry points that act on one.
#pragma once

#include "core/instance.h"
#include "gobs/gob_embedded.h"

// The instance's `ole(` gob named `name` (case ignored), or null when the report has no
// gob of that name, the gob is of another kind, or the name is null or empty.
GVOleGobRecord* gvNamedOleGob(GVInstance* instance, const wchar_t* name);
