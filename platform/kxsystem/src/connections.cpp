// The IDE's current database connection (record and profile name) and the base of the
// main window's title, as the database painters set them.
#include <string>

#include "kxs_internal.h"

namespace {

struct CurrentConnection {
  std::wstring profileName;
  std::wstring titleBase;
};

CurrentConnection& Current() {
  static CurrentConnection current;
  return current;
}

}  // namespace

KXSAPI void SySetCurrentTransaction(SyIdeContext* context, void* transaction) {
  if (!context) return;
  context->transaction = transaction;
  context->connected = transaction ? 1 : 0;
}

KXSAPI void SySetCurrentProfileName(const wchar_t* name, SyIdeContext*) { Current().profileName = name ? name : L""; }

KXSAPI const wchar_t* SyGetCurrentProfileName(SyIdeContext*) { return Current().profileName.c_str(); }

KXSAPI void SySetTitleBase(SyIdeContext*, const wchar_t* base) { Current().titleBase = base ? base : L""; }

KXSAPI const wchar_t* SyGetTitleBase(SyIdeContext*) { return Current().titleBase.c_str(); }
