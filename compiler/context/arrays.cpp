// Linking stand-ins of cm_arrays.h, filled in by the next commits.
#include "context/cm_arrays.h"

#include "context/cm_context.h"

int cm_arraydef(cm_context*, void**) { return 1; }
int cm_emit_arraylist(cm_context*, uint32_t, uint32_t) { return 1; }
int cm_subscript_count(const cm_context*) { return 0; }
const cm_subscript* cm_subscript_at(const cm_context*, int) { return nullptr; }
