// The process-wide serial counter.
#include "kxcommon/kc_serial.h"

#include <windows.h>

namespace {
LONG gSerial = 0;
}

KCAPI long KcNextSerial(void) {
  for (;;) {
    const LONG seen = gSerial;
    const LONG next = seen == MAXLONG ? 1 : seen + 1;
    if (InterlockedCompareExchange(&gSerial, next, seen) == seen) return next;
  }
}
