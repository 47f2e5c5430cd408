// The application-server profiles: IKX_Profile (a named set of text properties kept as one
// registry key, its secrets encrypted in storage), its automation face IGenericProfile, and
// the store of the current user's server profiles, IOclProfileManager with its dialog face
// IOclProfileDialog. kxsrvsupport.dll makes them; kxsystem registers one manager in the
// context it makes (the service {1544751F-4078-11D3-8BFD-00C04F7947D3}) when that library
// is there, and works on without it.
//
// Statuses are COM-style: E_INVALIDARG for a null or empty name or out pointer, E_FAIL for
// a store that could not be opened, the registry's own statuses otherwise. Texts cross as
// kxcommon string objects, each handed out with one reference for the receiver.
#pragma once

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_service_context.h>
#include <kxcommon/kc_string.h>
#include <oaidl.h>
#include <objbase.h>

// The statuses of the profiles and their stores.
#define KX_PROFILE_E_EXISTS ((HRESULT)0x80000000L)      // Save(0) of a name stored already
#define KX_PROFILE_E_NOPROPERTY ((HRESULT)0x80000001L)  // GetProperty of a name not held
#define KX_PROFILE_E_NOTSTORED ((HRESULT)0x80000002L)   // Load of a name not stored
#define KX_PROFILE_E_NOPROFILES ((HRESULT)0x80000003L)  // GetProfileNames of an empty store

// The notification published on the IDE's publisher when server profiles may have changed.
#define KX_NOTIFY_SERVER_PROFILES_CHANGED 0x70000063u

#ifdef __cplusplus
// {340322E3-8AF0-11D3-8C35-00C04F7947D3} a profile.
inline constexpr IID IID_IKX_Profile = {0x340322E3, 0x8AF0, 0x11D3, {0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
// {CA267D81-BC94-11D3-832C-00104BA076F3} a profile's automation face.
inline constexpr IID IID_IGenericProfile = {
    0xCA267D81, 0xBC94, 0x11D3, {0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3}};
// {1544751D-4078-11D3-8BFD-00C04F7947D3} the server store's dialog face.
inline constexpr IID IID_IOclProfileDialog = {
    0x1544751D, 0x4078, 0x11D3, {0x8B, 0xFD, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
// {1544751F-4078-11D3-8BFD-00C04F7947D3} the server store.
inline constexpr IID IID_IOclProfileManager = {
    0x1544751F, 0x4078, 0x11D3, {0x8B, 0xFD, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3}};
#endif

#undef INTERFACE
#define INTERFACE IKX_Profile
DECLARE_INTERFACE_(IKX_Profile, IUnknown) {
  // 0: IUnknown and IKX_Profile give this face, IGenericProfile the automation face.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the name; E_FAIL for a profile made without one.
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  // 4: a new string of the first property of that name (compared ignoring case);
  // KX_PROFILE_E_NOPROPERTY when there is none. `kind` picks among a database profile's
  // forms of a value; a server profile ignores it.
  STDMETHOD(GetProperty)(THIS_ int kind, const wchar_t* name, IKcString** value) PURE;
  // 5: replaces the property of that name (in any case) by (name, value); a null value is
  // the empty text.
  STDMETHOD(SetProperty)(THIS_ const wchar_t* name, const wchar_t* value) PURE;
  // 6: removes the property; E_FAIL when there was none.
  STDMETHOD(RemoveProperty)(THIS_ const wchar_t* name) PURE;
  // 7: replaces every property by the stored ones (the secrets decrypted);
  // KX_PROFILE_E_NOTSTORED when the name is not stored.
  STDMETHOD(Load)(THIS) PURE;
  // 8: stores the profile as the subkey of its name, its secrets encrypted; a name stored
  // already gives KX_PROFILE_E_EXISTS unless `replace` is 1, which replaces the whole
  // subkey. E_FAIL, the store untouched, when a secret cannot be encrypted.
  STDMETHOD(Save)(THIS_ int replace) PURE;
  // 9: removes the stored subkey (the object stays).
  STDMETHOD(Delete)(THIS) PURE;
  // 10: destroys the object; bit 0 of flags frees its memory.
  STDMETHOD_(void, DeleteThis)(THIS_ unsigned flags) PURE;
  // 11: reserved; E_NOTIMPL.
  STDMETHOD(Reserved11)(THIS_ DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) PURE;
  // 12-14: the profile's own rules for its secrets, called by the profile classes alone:
  // 1 when the property holds a secret; a new string with the stored (encrypted) or the
  // plain form of the value in encoding `mode`.
  STDMETHOD_(int, IsSecretProperty)(THIS_ IKcString * name, IKcString * value) PURE;
  STDMETHOD_(IKcString*, EncryptProperty)(THIS_ IKcString * name, IKcString * value, int mode) PURE;
  STDMETHOD_(IKcString*, DecryptProperty)(THIS_ IKcString * name, IKcString * value, int mode) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IGenericProfile
DECLARE_INTERFACE_(IGenericProfile, IDispatch) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3-6: IDispatch, each E_NOTIMPL: automation reaches a profile through this table.
  STDMETHOD(GetTypeInfoCount)(THIS_ UINT * count) PURE;
  STDMETHOD(GetTypeInfo)(THIS_ UINT index, LCID locale, ITypeInfo * *info) PURE;
  STDMETHOD(GetIDsOfNames)(THIS_ REFIID iid, LPOLESTR * names, UINT count, LCID locale, DISPID * ids) PURE;
  STDMETHOD(Invoke)
  (THIS_ DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS * params, VARIANT * result, EXCEPINFO * exception,
   UINT * argument) PURE;
  // 7, 8: IKX_Profile's GetName and GetProperty, the text as a new BSTR.
  STDMETHOD(GetName)(THIS_ BSTR * name) PURE;
  STDMETHOD(GetProperty)(THIS_ long kind, BSTR name, BSTR* value) PURE;
  // 9-13: IKX_Profile's SetProperty, RemoveProperty, Load, Save and Delete.
  STDMETHOD(SetProperty)(THIS_ BSTR name, BSTR value) PURE;
  STDMETHOD(RemoveProperty)(THIS_ BSTR name) PURE;
  STDMETHOD(Load)(THIS) PURE;
  STDMETHOD(Save)(THIS_ long replace) PURE;
  STDMETHOD(Delete)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IOclProfileManager
DECLARE_INTERFACE_(IOclProfileManager, IUnknown) {
  // 0: IUnknown and IOclProfileDialog give the dialog face, IOclProfileManager this one.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: a new profile of that name over the store, not loaded.
  STDMETHOD(CreateProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 4: an enumerator of the stored names (each member an IKcString), in the registry's
  // order, "<RemoteDebugProfile>" left out; KX_PROFILE_E_NOPROFILES when none is left.
  STDMETHOD(GetProfileNames)(THIS_ IKcEnumUnknown * *names) PURE;
  // 5: CreateProfile and Load; on a failed Load null and Load's status.
  STDMETHOD(OpenProfile)(THIS_ const wchar_t* name, IKX_Profile** profile) PURE;
  // 6, 7: the store's "MRUProfile", the most recently used name.
  STDMETHOD(GetMRUProfile)(THIS_ IKcString * *name) PURE;
  STDMETHOD(SetMRUProfile)(THIS_ const wchar_t* name) PURE;
  // 8: the profile's Save(replace).
  STDMETHOD(SaveProfile)(THIS_ IKX_Profile * profile, int replace) PURE;
  // 9: opens the stored profile and deletes it.
  STDMETHOD(DeleteProfile)(THIS_ const wchar_t* name) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IOclProfileDialog
DECLARE_INTERFACE_(IOclProfileDialog, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the modal "Application Server Profiles" dialog; when it has closed the IDE is told
  // (KX_NOTIFY_SERVER_PROFILES_CHANGED). 0.
  STDMETHOD(ShowDialog)(THIS_ HWND owner) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_Profile, 0x340322E3, 0x8AF0, 0x11D3, 0x8C, 0x35, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3)
__CRT_UUID_DECL(IGenericProfile, 0xCA267D81, 0xBC94, 0x11D3, 0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3)
__CRT_UUID_DECL(IOclProfileDialog, 0x1544751D, 0x4078, 0x11D3, 0x8B, 0xFD, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3)
__CRT_UUID_DECL(IOclProfileManager, 0x1544751F, 0x4078, 0x11D3, 0x8B, 0xFD, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD3)
#endif

// kxsrvsupport's kxhbx_InitContext, which kxsystem finds by name: it registers the library's
// server and database profile stores in a service context (one whose operation 3 looks a
// service up by id and operation 4 registers one).
typedef HRESULT(WINAPI* KxInitContextFunction)(IKcServiceContext* context);
