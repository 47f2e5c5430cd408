// The tick count, fixable by a test host.
#include <windows.h>

#include "kxcommon/kc_tick.h"

namespace {

LONG g_fixed = 0;
LONG g_value = 0;

}  // namespace

uint32_t KcTickCount(void) {
  return InterlockedCompareExchange(&g_fixed, 0, 0) ? static_cast<uint32_t>(InterlockedCompareExchange(&g_value, 0, 0))
                                                    : GetTickCount();
}

void KcFixTickCount(uint32_t value, int fixed) {
  InterlockedExchange(&g_value, static_cast<LONG>(value));
  InterlockedExchange(&g_fixed, fixed ? 1 : 0);
}
