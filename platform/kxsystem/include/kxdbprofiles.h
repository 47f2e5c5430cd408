// The IDE's database connection profiles, kept in the settings file (kx.ini):
//
//   [Database]
//   Profile=NAME                 the current (most recently used) profile
//   [Profile NAME]
//   DBMS=ODBC                    the database interface
//   ConnectString=...            what the interface connects with
//   DisplayName=...              the name the lists show (the profile's name when absent)
//
// The manager is the IDE service {4A697DBF-8AEC-11D3-8C35-00C04F7947D3}. It keeps nothing
// of its own: every call reads or writes the settings file, so that a profile edited by
// hand is seen at once.
#pragma once

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_string.h>
#include <objbase.h>
#include <stdint.h>

#include "kxsystem.h"

#ifdef __cplusplus
// {4A697DBF-8AEC-11D3-8C35-00C04F7947D3} the profile manager.
inline constexpr IID IID_IDBProfileManager = {
    0x4A697DBF, 0x8AEC, 0x11D3, {0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
// {5CEEEEB0-6118-11D1-9E97-0000F8778DC6} what the items of GetProfileNames answer: a string
// object whose text (slot 5) is the profile's display name.
inline constexpr IID IID_IKX_ProfileName = {
    0x5CEEEEB0, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};
// {340322E3-8AF0-11D3-8C35-00C04F7947D3} one database profile.
inline constexpr IID IID_IKX_Profile = {0x340322E3, 0x8AF0, 0x11D3, {0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
#endif

// The statuses of the profile objects.
#define KX_PROFILE_E_NO_NAMES ((HRESULT)0x80000003L)     // no profile is stored
#define KX_PROFILE_E_NOT_STORED ((HRESULT)0x80000002L)   // Load: the profile is not stored
#define KX_PROFILE_E_NO_PROPERTY ((HRESULT)0x80000001L)  // GetProperty: no such property
#define KX_PROFILE_E_EXISTS ((HRESULT)0x80000000L)       // Save(0): the profile is stored already

#undef INTERFACE
#define INTERFACE IKX_Profile
DECLARE_INTERFACE_(IKX_Profile, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the profile's name (E_INVALIDARG for a null out pointer).
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  // 4: a property's text, names compared ignoring case; the kind is not used.
  // KX_PROFILE_E_NO_PROPERTY with null when absent; E_INVALIDARG for a missing name or out.
  STDMETHOD(GetProperty)(THIS_ int32_t kind, const wchar_t* name, IKcString** value) PURE;
  // 5: replaces the property of that name (a null value stores ""); in memory until Save.
  STDMETHOD(SetProperty)(THIS_ const wchar_t* name, const wchar_t* value) PURE;
  // 6: E_FAIL when there is no property of that name.
  STDMETHOD(RemoveProperty)(THIS_ const wchar_t* name) PURE;
  // 7: reads the profile's section again (KX_PROFILE_E_NOT_STORED when there is none).
  STDMETHOD(Load)(THIS) PURE;
  // 8: writes the section; with replace 0 a stored profile is left as it is
  // (KX_PROFILE_E_EXISTS), with 1 its section is written anew.
  STDMETHOD(Save)(THIS_ int32_t replace) PURE;
  // 9: removes the profile's section.
  STDMETHOD(Delete)(THIS) PURE;
  // 10: answers E_NOTIMPL (the slot of the deleting destructor).
  STDMETHOD(Reserved10)(THIS) PURE;
  // 11: answers E_NOTIMPL.
  STDMETHOD(Reserved11)
  (THIS_ int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IDBProfileManager
DECLARE_INTERFACE_(IDBProfileManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: answers E_NOTIMPL.
  STDMETHOD(CreateProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 4: answers E_NOTIMPL.
  STDMETHOD(GetVendors)(THIS_ IKcEnumUnknown * *vendors) PURE;
  // 5: an enumerator of every stored profile, in the file's order; each item answers
  // IID_IKX_ProfileName, its text the display name. KX_PROFILE_E_NO_NAMES with null when
  // no profile is stored; E_INVALIDARG for a null out pointer.
  STDMETHOD(GetProfileNames)(THIS_ IKcEnumUnknown * *names) PURE;
  // 6: answers E_NOTIMPL.
  STDMETHOD(GetProfileNamesFromFile)(THIS_ const wchar_t* file, IKcEnumUnknown** names) PURE;
  // 7: the stored profile of that name, loaded; on failure null and the load's status.
  // E_INVALIDARG for an empty name or a null out pointer.
  STDMETHOD(OpenProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 8: the current profile's name ([Database] Profile); S_FALSE with null when none.
  STDMETHOD(GetMRUProfile)(THIS_ IKcString * *name) PURE;
  // 9: makes the name the current profile (an empty name: none is current); S_FALSE and
  // nothing written when the settings file in use does not exist.
  STDMETHOD(SetMRUProfile)(THIS_ IKcString * name) PURE;
  // 10 to 16: answer E_NOTIMPL.
  STDMETHOD(SaveProfile)(THIS_ IKX_Profile * profile, int32_t replace) PURE;
  STDMETHOD(DeleteProfile)(THIS_ const wchar_t* name) PURE;
  STDMETHOD(GetSetting)(THIS_ const wchar_t* name, IKcString** value) PURE;
  STDMETHOD(SetSetting)(THIS_ const wchar_t* name, const wchar_t* value) PURE;
  STDMETHOD(ExportProfile)(THIS_ const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) PURE;
  STDMETHOD(ImportProfile)(THIS_ const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) PURE;
  STDMETHOD(SetPlainTransfer)(THIS_ int32_t flag) PURE;
};
#undef INTERFACE

// A new profile of that name, not yet stored, for the caller to fill and Save; one
// reference. E_INVALIDARG for a name that a section header cannot hold ("[", "]", line
// breaks, blanks at either end) or a null out pointer.
KXSAPI HRESULT SyCreateDBProfile(const wchar_t* name, IKX_Profile** profile);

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
