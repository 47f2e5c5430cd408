// What the profile dialogs share with the sign-on functions: a stored profile read
// through the IDE's profile manager, and a connection made from its texts.
#pragma once

#include <windows.h>

#include <string>

#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"

namespace kxdb {

struct StoredProfile {
  std::wstring name, dbms, connect, display;
};

// The stored profile of that name; E_NOINTERFACE without the IDE's profile manager.
HRESULT ReadProfile(SyIdeContext* ide, const wchar_t* name, StoredProfile* out);
// The stored profile's name for a name as stored or as the lists show it (its display
// name); empty when there is none.
std::wstring StoredProfileName(SyIdeContext* ide, const wchar_t* name);
// A connection from a profile's texts under a wait cursor; null with *code set
// (KX_SIGNON_*), a refusal shown in a message box over `owner` when asked.
KcDbTransaction* Connect(SyIdeContext* ide, const std::wstring& dbms, const std::wstring& connect,
                         const wchar_t* caption, HWND owner, int32_t* code, bool showRefusal);
// The hook table of the report painter's sign-on, filled with PDX_Signon and PDX_Signoff.
const SyDbSignonHooks* SignonHooks();

}  // namespace kxdb
