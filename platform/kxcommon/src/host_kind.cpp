// The host program's product kind, set by the host and read by every module.
#include <atomic>

#include "kxcommon/kc_base.h"

namespace {

std::atomic<uint32_t> g_productKind{0};

}  // namespace

KCAPI uint32_t KcHostProductKind(void) { return g_productKind.load(std::memory_order_relaxed); }

KCAPI void KcSetHostProductKind(uint32_t kind) { g_productKind.store(kind, std::memory_order_relaxed); }
