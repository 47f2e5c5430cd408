// The IDE's database connection profiles: the store {4A697DBF-8AEC-11D3-8C35-00C04F7947D3}
// that the application server's support library (kxsrvsupport) registers in the IDE
// context. Each profile is one key below the key "DatabaseProfiles\Korvexstudio" of the
// product's key in HKEY_CURRENT_USER, its properties the key's text values ("DBMS",
// "Database", "UserId", "DatabasePassword", "LogId", "LogPassword", "ServerName", "DBParm",
// "Lock", "Prompt", "AutoCommit"); secrets are stored encrypted ("NewLogic" = "HBX"). Names
// ending in " (Shared)" come from the shared profile file named by the setting "SharedIni".
#pragma once

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_string.h>
#include <objbase.h>
#include <stdint.h>

#include "kxprofiles.h"
#include "kxsystem.h"

#ifdef __cplusplus
// {4A697DBF-8AEC-11D3-8C35-00C04F7947D3} the database profile store.
inline constexpr IID IID_IDBProfileManager = {
    0x4A697DBF, 0x8AEC, 0x11D3, {0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
#endif

// The statuses of the database profile store.
#define KX_PROFILE_E_NOVENDORS ((HRESULT)0x80000004L)  // no "Vendors" key or no vendor

// The property kind of GetProperty that resolves the generic names "UserId", "Password"
// and "DSN" from where the profile's DBMS keeps them.
#define KX_PROFILE_KIND_ALIAS 2

#undef INTERFACE
#define INTERFACE IDBProfileManager
DECLARE_INTERFACE_(IDBProfileManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: a new, empty profile of that name (not stored until Save); E_INVALIDARG for an
  // empty name or a null out pointer.
  STDMETHOD(CreateProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 4: the DBMS interfaces of HKEY_LOCAL_MACHINE\<product key>\Vendors: string objects
  // "CODE DESCRIPTION" (or "CODE" for an empty description); KX_PROFILE_E_NOVENDORS.
  STDMETHOD(GetVendors)(THIS_ IKcEnumUnknown * *vendors) PURE;
  // 5: string objects of every stored profile's name (registry order), then the names of
  // the shared profile file with " (Shared)"; KX_PROFILE_E_NOPROFILES with null for none.
  STDMETHOD(GetProfileNames)(THIS_ IKcEnumUnknown * *names) PURE;
  // 6: the names listed in a profile file; KX_PROFILE_E_NOPROFILES for none.
  STDMETHOD(GetProfileNamesFromFile)(THIS_ const wchar_t* file, IKcEnumUnknown** names) PURE;
  // 7: the profile of that name, loaded; on failure null and the load's status
  // (0x80000002 for a name that is not stored).
  STDMETHOD(OpenProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 8: the setting "MRUProfile", the default profile's name.
  STDMETHOD(GetMRUProfile)(THIS_ IKcString * *name) PURE;
  // 9: writes the setting "MRUProfile".
  STDMETHOD(SetMRUProfile)(THIS_ IKcString * name) PURE;
  // 10: the profile's Save(replace); E_INVALIDARG without a profile.
  STDMETHOD(SaveProfile)(THIS_ IKX_Profile * profile, int32_t replace) PURE;
  // 11: opens the profile and deletes its key.
  STDMETHOD(DeleteProfile)(THIS_ const wchar_t* name) PURE;
  // 12, 13: a value of the store's own key ("MRUProfile", "SharedIni", ...).
  STDMETHOD(GetSetting)(THIS_ const wchar_t* name, IKcString** value) PURE;
  STDMETHOD(SetSetting)(THIS_ const wchar_t* name, const wchar_t* value) PURE;
  // 14: writes the stored profile into a profile file (its section "Profile NAME" with
  // prefix 1, else "NAME"), its secrets encrypted unless SetPlainTransfer(1) was called;
  // 0x80000000 when the file lists the name already and replace is 0.
  STDMETHOD(ExportProfile)(THIS_ const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) PURE;
  // 15: stores the profile section of a profile file; 0x80000000 when the profile is
  // stored already and replace is 0.
  STDMETHOD(ImportProfile)(THIS_ const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) PURE;
  // 16: with 1, exports write secrets in plain text; 0.
  STDMETHOD(SetPlainTransfer)(THIS_ int32_t flag) PURE;
};
#undef INTERFACE

// The sign-on of the painters' shared connection, which the database tools (kxdbtools)
// provide when they are loaded; the report painter's own sign-on calls it then. Each
// takes the IDE context; `signon` also the caption, the owner window and a flag, and
// answers the connection record or null; `signoffEnds` is nonzero when the next
// `signoff` disconnects.
typedef struct SyDbSignonHooks {
  void*(__stdcall* signon)(SyIdeContext* ide, const wchar_t* caption, HWND owner, int32_t flag);
  void(__stdcall* signoff)(SyIdeContext* ide);
  int(__stdcall* signoffEnds)(SyIdeContext* ide);
} SyDbSignonHooks;
// Installs the table (kept, not copied), or removes it with null.
KXSAPI void SySetDbSignonHooks(const SyDbSignonHooks* hooks);
// The table installed, or null.
KXSAPI const SyDbSignonHooks* SyGetDbSignonHooks(void);
