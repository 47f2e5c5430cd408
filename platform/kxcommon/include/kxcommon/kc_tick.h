// kxcommon: the tick count the run-time's timing rules read (milliseconds since the
// system started, wrapping at 2^32), which a test host may fix.
#pragma once

#include "kxcommon/kc_base.h"

KCAPI uint32_t KcTickCount(void);
// From now on KcTickCount answers `value` (fixed 1) or the system's count (fixed 0).
KCAPI void KcFixTickCount(uint32_t value, int fixed);
