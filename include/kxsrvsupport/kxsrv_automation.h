// kxsrvsupport's automation faces: connection points that make any object connectable,
// the dual profile managers that automation hosts drive (by their table of operations or
// by name through the library's type library, TYPELIB 1 of kxsrvsupport.dll), and the
// notifier that the connection points hand each connected sink.
//
// Every object is reference counted and lives on the user-interface thread; nothing here
// raises across the library's boundary.
#pragma once

#include <objbase.h>
#include <ocidl.h>
#include <oleauto.h>
#include <stdint.h>

#include "kxsrvsupport/kxsrvsupport.h"

#ifdef __cplusplus
// {9CDA5536-9322-11D4-8226-00C04F7947B4} the notifier a connection point's Fire calls.
inline constexpr IID IID_IKX_ConnNotification = {
    0x9CDA5536, 0x9322, 0x11D4, {0x82, 0x26, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
// {1B5FA81B-8FE4-11D4-8217-00C04F7947B4} the events of the profile managers' sinks;
// operation 7 (no arguments) tells that the application-server profiles changed.
inline constexpr IID IID_IKX_ProfileEvents = {
    0x1B5FA81B, 0x8FE4, 0x11D4, {0x82, 0x17, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4}};
// {CA267D82-BC94-11D3-832C-00104BA076F3} the application-server profile manager's dual face.
inline constexpr IID IID_IGenericOclProfileManager = {
    0xCA267D82, 0xBC94, 0x11D3, {0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3}};
// {CA267D80-BC94-11D3-832C-00104BA076F3} the database profile manager's dual face.
inline constexpr IID IID_IGenericDBProfileManager = {
    0xCA267D80, 0xBC94, 0x11D3, {0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3}};
// {7D7B0DCD-097C-11D3-BF67-00C04F7947D7} the type library that describes both, 17.2, locale 0.
inline constexpr GUID LIBID_KxSrvSupport = {
    0x7D7B0DCD, 0x097C, 0x11D3, {0xBF, 0x67, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD7}};
inline constexpr unsigned short KXSRV_TYPELIB_MAJOR = 17;
inline constexpr unsigned short KXSRV_TYPELIB_MINOR = 2;
#endif

#undef INTERFACE
#define INTERFACE IKX_ConnNotification
DECLARE_INTERFACE_(IKX_ConnNotification, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: tells one connected sink.
  STDMETHOD(Notify)(THIS_ IUnknown * sink) PURE;
};
#undef INTERFACE

// A connection point of one outgoing interface. QueryInterface answers IUnknown and
// IConnectionPoint only. Cookies start at 23 and are never reused; freed slots are.
#undef INTERFACE
#define INTERFACE IKX_ConnPt
DECLARE_INTERFACE_(IKX_ConnPt, IConnectionPoint) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetConnectionInterface)(THIS_ IID * iid) PURE;                                    // 3
  STDMETHOD(GetConnectionPointContainer)(THIS_ IConnectionPointContainer * *container) PURE;  // 4
  STDMETHOD(Advise)(THIS_ IUnknown * sink, DWORD * cookie) PURE;                              // 5
  STDMETHOD(Unadvise)(THIS_ DWORD cookie) PURE;                                               // 6
  STDMETHOD(EnumConnections)(THIS_ IEnumConnections * *connections) PURE;                     // 7
  // 8: the notifier's Notify for every connected sink, in slot order; the last status,
  // 0 without connections.
  STDMETHOD(Fire)(THIS_ IKX_ConnNotification * notifier) PURE;
};
#undef INTERFACE

// The container of an owner's connection points. With an owner, QueryInterface, AddRef and
// Release are the owner's; without one QueryInterface answers E_FAIL, AddRef 0, and Release
// frees the container with its points.
#undef INTERFACE
#define INTERFACE IKX_ConnPtContainer
DECLARE_INTERFACE_(IKX_ConnPtContainer, IConnectionPointContainer) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(EnumConnectionPoints)(THIS_ IEnumConnectionPoints * *points) PURE;       // 3
  STDMETHOD(FindConnectionPoint)(THIS_ REFIID iid, IConnectionPoint * *point) PURE;  // 4
  // 5: the collection takes a reference to the point; the id is not used.
  STDMETHOD(AddConnectionPoint)(THIS_ REFIID iid, IConnectionPoint * point) PURE;
  // 6: the controlling object (a plain pointer), or null.
  STDMETHOD(SetOwner)(THIS_ IUnknown * owner) PURE;
};
#undef INTERFACE

// The application-server profile manager for automation hosts. Slots 3-6 are IDispatch's
// over the type library (without it: E_FAIL, the table of operations still works).
#undef INTERFACE
#define INTERFACE IGenericOclProfileManager
DECLARE_INTERFACE_(IGenericOclProfileManager, IDispatch) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetTypeInfoCount)(THIS_ UINT * count) PURE;
  STDMETHOD(GetTypeInfo)(THIS_ UINT index, LCID locale, ITypeInfo * *info) PURE;
  STDMETHOD(GetIDsOfNames)(THIS_ REFIID iid, LPOLESTR * names, UINT count, LCID locale, DISPID * ids) PURE;
  STDMETHOD(Invoke)
  (THIS_ DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS * parameters, VARIANT * result,
   EXCEPINFO * exception, UINT * argumentError) PURE;
  STDMETHOD(CreateProfile)(THIS_ BSTR name, IGenericProfile * *profile) PURE;  // 7
  // 8: the names (CoTaskMemAlloc'd array of BSTR; the caller frees both); E_FAIL for an empty store.
  STDMETHOD(GetProfileNames)(THIS_ long* count, BSTR** names) PURE;
  STDMETHOD(OpenProfile)(THIS_ BSTR name, IGenericProfile * *profile) PURE;  // 9
  STDMETHOD(Reserved10)(THIS_ BSTR name) PURE;                               // 10-13: E_NOTIMPL
  STDMETHOD(Reserved11)(THIS_ BSTR name) PURE;
  STDMETHOD(Reserved12)(THIS_ BSTR name, BSTR value) PURE;
  STDMETHOD(Reserved13)(THIS_ BSTR name) PURE;
  STDMETHOD(ShowProfilesDialog)(THIS) PURE;  // 14
};
#undef INTERFACE

// The database profile manager for automation hosts.
#undef INTERFACE
#define INTERFACE IGenericDBProfileManager
DECLARE_INTERFACE_(IGenericDBProfileManager, IDispatch) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetTypeInfoCount)(THIS_ UINT * count) PURE;
  STDMETHOD(GetTypeInfo)(THIS_ UINT index, LCID locale, ITypeInfo * *info) PURE;
  STDMETHOD(GetIDsOfNames)(THIS_ REFIID iid, LPOLESTR * names, UINT count, LCID locale, DISPID * ids) PURE;
  STDMETHOD(Invoke)
  (THIS_ DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS * parameters, VARIANT * result,
   EXCEPINFO * exception, UINT * argumentError) PURE;
  STDMETHOD(CreateProfile)(THIS_ BSTR name, IGenericProfile * *profile) PURE;  // 7
  STDMETHOD(Reserved8)(THIS) PURE;                                             // 8: E_NOTIMPL
  STDMETHOD(GetProfileNames)(THIS_ long* count, BSTR** names) PURE;            // 9
  STDMETHOD(Reserved10)(THIS) PURE;                                            // 10: E_NOTIMPL
  STDMETHOD(OpenProfile)(THIS_ BSTR name, IGenericProfile * *profile) PURE;    // 11
  // 12-20: E_NOTIMPL.
  STDMETHOD(Reserved12)(THIS) PURE;
  STDMETHOD(Reserved13)(THIS) PURE;
  STDMETHOD(Reserved14)(THIS) PURE;
  STDMETHOD(Reserved15)(THIS) PURE;
  STDMETHOD(Reserved16)(THIS) PURE;
  STDMETHOD(Reserved17)(THIS) PURE;
  STDMETHOD(Reserved18)(THIS) PURE;
  STDMETHOD(Reserved19)(THIS) PURE;
  STDMETHOD(Reserved20)(THIS) PURE;
};
#undef INTERFACE

// The events interface of the profile managers' sinks, as the connection point calls it.
#undef INTERFACE
#define INTERFACE IKX_ProfileEvents
DECLARE_INTERFACE_(IKX_ProfileEvents, IDispatch) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetTypeInfoCount)(THIS_ UINT * count) PURE;
  STDMETHOD(GetTypeInfo)(THIS_ UINT index, LCID locale, ITypeInfo * *info) PURE;
  STDMETHOD(GetIDsOfNames)(THIS_ REFIID iid, LPOLESTR * names, UINT count, LCID locale, DISPID * ids) PURE;
  STDMETHOD(Invoke)
  (THIS_ DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS * parameters, VARIANT * result,
   EXCEPINFO * exception, UINT * argumentError) PURE;
  // 7: the application-server profiles may have changed.
  STDMETHOD(ProfilesChanged)(THIS) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_ProfileEvents, 0x1B5FA81B, 0x8FE4, 0x11D4, 0x82, 0x17, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4)
__CRT_UUID_DECL(IKX_ConnNotification, 0x9CDA5536, 0x9322, 0x11D4, 0x82, 0x26, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB4)
__CRT_UUID_DECL(IGenericOclProfileManager, 0xCA267D82, 0xBC94, 0x11D3, 0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3)
__CRT_UUID_DECL(IGenericDBProfileManager, 0xCA267D80, 0xBC94, 0x11D3, 0x83, 0x2C, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3)
#endif

// @80: a container with count 1, no owner and no points. E_INVALIDARG for a null out,
// E_OUTOFMEMORY (out null).
KXSRV_API HRESULT WINAPI KX_CreateConnPtContainer(IKX_ConnPtContainer** out);
// @81: a point of the outgoing interface, count 1, no connections. E_INVALIDARG for a null
// container or out, E_OUTOFMEMORY (out null). The point keeps the container as a plain pointer.
KXSRV_API HRESULT WINAPI KX_CreateConnPt(REFIID iid, IKX_ConnPtContainer* container, IKX_ConnPt** out);
// @71: a new application-server profile manager for automation, one reference.
KXSRV_API HRESULT WINAPI KX_CreateGenericOclProfileManager(IGenericOclProfileManager** out);
// @930: a new database profile manager for automation, one reference.
KXSRV_API HRESULT WINAPI KX_CreateGenericDBProfileManager(IGenericDBProfileManager** out);
// Register and unregister the type library (TYPELIB 1 of the module, found from its
// registration by LoadRegTypeLib): the status of the type-library functions. Private
// exports: hosts reach them by name.
KXSRV_API HRESULT WINAPI DllRegisterServer(void);
KXSRV_API HRESULT WINAPI DllUnregisterServer(void);
