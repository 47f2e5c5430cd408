// The run-time's shared string table: messages that the run-time's services and
// their callers show, known by number (kxcommon's own string resources).
#pragma once

#include "kxcommon/kc_base.h"

// Copies message `id` into `buffer` (`capacity` characters, terminated, cut when
// longer) and gives its length; 0 with an empty buffer when there is no such message.
KCAPI int KcLoadSharedString(uint32_t id, wchar_t* buffer, int capacity);
