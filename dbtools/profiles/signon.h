// What the profile dialogs share with the sign-on functions: a stored profile read
// through the IDE's database profile store, and a connection made from its texts.
#pragma once

#include <windows.h>

#include <string>

#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"

namespace kxdb {

struct StoredProfile {
  std::wstring name, dbms, connect, database, logId, logPassword;
};

// The IDE's database profile store with one reference, or null.
IDBProfileManager* ProfileStore(SyIdeContext* ide);
// The stored profile of that name ("DBParm" is its connect text); E_NOINTERFACE without
// the IDE's profile store.
HRESULT ReadProfile(SyIdeContext* ide, const wchar_t* name, StoredProfile* out);
// The name when a profile of that name is stored; empty when there is none.
std::wstring StoredProfileName(SyIdeContext* ide, const wchar_t* name);
// A name the profile store and the profile files hold unchanged: not empty, no brackets,
// backslashes or line breaks, no blanks at either end.
bool UsableProfileName(const std::wstring& name);
// A new profile of the store (not loaded, not stored).
HRESULT CreateStoredProfile(SyIdeContext* ide, const std::wstring& name, IKX_Profile** profile);
// True when the database interface the DBMS's first three letters select can be loaded.
bool InterfaceLoads(const std::wstring& dbms);
// A connection from a profile's texts under a wait cursor; null with *code set
// (KX_SIGNON_*), a refusal shown in a message box over `owner` when asked.
KcDbTransaction* Connect(SyIdeContext* ide, const StoredProfile& profile, const wchar_t* caption, HWND owner,
                         int32_t* code, bool showRefusal);
// The hook table of the report painter's sign-on, filled with PDX_Signon and PDX_Signoff.
const SyDbSignonHooks* SignonHooks();

}  // namespace kxdb
