// Library conversion from the older single-byte form to the Unicode form, for the build
// driver.
#pragma once

#include "kxruntime/rt_rebuild.h"

struct RtSession;

// Converts every library of the session's library list that is of the single-byte form;
// the (library, source entry) pairs of the converted objects in one block of the
// session's pool (freed with RtFreeGroupMemory), null and *count 0 when there are none.
cm_compile_list_item* cm_convert_library_list(RtSession* session, int* count);
