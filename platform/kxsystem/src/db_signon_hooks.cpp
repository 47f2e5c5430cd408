// The hook table through which the report painter reaches the database tools' sign-on of
// the painters' shared connection.
#include <windows.h>

#include <kxdbprofiles.h>

namespace {
const SyDbSignonHooks* g_signonHooks = nullptr;
}  // namespace

KXSAPI void SySetDbSignonHooks(const SyDbSignonHooks* hooks) { g_signonHooks = hooks; }

KXSAPI const SyDbSignonHooks* SyGetDbSignonHooks(void) { return g_signonHooks; }
