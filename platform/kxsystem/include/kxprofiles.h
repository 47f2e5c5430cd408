// The application-server profile store: named profiles of (property, text) pairs, kept
// below the product's registry key in "ApplicationServer\Profiles\NAME". The
// "Password" property is stored protected for the current user (CryptProtectData) and
// never in clear. The manager is the IDE service {1544751F-4078-11D3-8BFD-00C04F7947D3}.
#pragma once

#include <kxcommon/kc_string.h>
#include <objbase.h>

#ifdef __cplusplus
// {1544751F-4078-11D3-8BFD-00C04F7947D3} the profile manager.
inline constexpr IID IID_IOclProfileManager = {
    0x1544751F, 0x4078, 0x11D3, {0x8B, 0xFD, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
// {340322E3-8AF0-11D3-8C35-00C04F7947D3} one profile.
inline constexpr IID IID_IOclProfile = {0x340322E3, 0x8AF0, 0x11D3, {0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
#endif

#undef INTERFACE
#define INTERFACE IOclProfile
DECLARE_INTERFACE_(IOclProfile, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the profile's name.
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  // 4: a property's text (names compared ignoring case); S_FALSE with null when absent.
  STDMETHOD(GetProperty)(THIS_ const wchar_t* name, IKcString** value) PURE;
  // 5: replaces a property of the same name (ignoring case) by the pair, appended last;
  // E_INVALIDARG for a missing or empty name.
  STDMETHOD(SetProperty)(THIS_ const wchar_t* name, const wchar_t* value) PURE;
  // 6: removes a property; S_FALSE when it was not there.
  STDMETHOD(RemoveProperty)(THIS_ const wchar_t* name) PURE;
  // 7: the number of properties.
  STDMETHOD(GetPropertyCount)(THIS_ int* count) PURE;
  // 8: stores the profile with all its properties (flags: 1).
  STDMETHOD(Save)(THIS_ DWORD flags) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IOclProfileManager
DECLARE_INTERFACE_(IOclProfileManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: a new profile of that name, not yet stored; E_INVALIDARG for a missing or empty
  // name or out pointer.
  STDMETHOD(CreateProfile)(THIS_ const wchar_t* name, IOclProfile** profile) PURE;
  // 4: removes a stored profile; S_FALSE when there was none.
  STDMETHOD(DeleteProfile)(THIS_ const wchar_t* name) PURE;
  // 5: the stored profile of that name; on failure *profile is null and the loader's
  // result (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for an unknown name) is returned.
  STDMETHOD(GetProfile)(THIS_ const wchar_t* name, IOclProfile** profile) PURE;
};
#undef INTERFACE
