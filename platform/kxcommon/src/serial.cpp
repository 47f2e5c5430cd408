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

KCAPI long KcTakeSerials(long count) {
  if (count < 1) return gSerial;
  for (;;) {
    const LONG seen = gSerial;
    // Values run 1..MAXLONG and start at 1 again; 0 is only the state before the first.
    const LONG next = static_cast<LONG>((static_cast<long long>(seen) - 1 + count) % MAXLONG + 1);
    if (InterlockedCompareExchange(&gSerial, next, seen) == seen) return next;
  }
}
