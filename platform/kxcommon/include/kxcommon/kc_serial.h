// A process-wide counter for fresh numbers (nameless controls, style keys, layers).
#pragma once

#include "kxcommon/kc_base.h"

// The next value of the counter: 1 first, then one more on every call from any
// thread. After 2^31 - 1 values it starts at 1 again, so a value is never 0 or negative.
KCAPI long KcNextSerial(void);
