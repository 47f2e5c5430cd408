// A process-wide counter for fresh numbers (nameless controls, style keys, layers).
#pragma once

#include "kxcommon/kc_base.h"

// The next value of the counter: 1 first, then one more on every call from any
// thread. After 2^31 - 1 values it starts at 1 again, so a value is never 0 or negative.
KCAPI long KcNextSerial(void);
// Takes `count` values at once, as that many calls would, and answers the last (for a
// count below 1 the counter is left as it is and its current value answered).
KCAPI long KcTakeSerials(long count);
