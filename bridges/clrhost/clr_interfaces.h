// The runtime hosting interfaces kxclrhost calls, laid out slot by slot (positions count from
// 0; QueryInterface, AddRef and Release are 0-2). Only the slots called are named; the others
// keep their places as padding.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kxclr {

// mscoree's CLRCreateInstance(clsid, iid, out).
typedef HRESULT(__stdcall* CreateInstanceExport)(REFCLSID clsid, REFIID iid, void** out);

// {9280188D-0E8E-4867-B30C-7FA83884E8DE}
inline constexpr GUID kClsidMetaHost = {0x9280188d, 0x0e8e, 0x4867, {0xb3, 0x0c, 0x7f, 0xa8, 0x38, 0x84, 0xe8, 0xde}};
// {D332DB9E-B9B3-4125-8207-A14884F53216}
inline constexpr GUID kIidMetaHost = {0xd332db9e, 0xb9b3, 0x4125, {0x82, 0x07, 0xa1, 0x48, 0x84, 0xf5, 0x32, 0x16}};
// {BD39D1D2-BA2F-486A-89B0-B4B0CB466891}
inline constexpr GUID kIidRuntimeInfo = {0xbd39d1d2, 0xba2f, 0x486a, {0x89, 0xb0, 0xb4, 0xb0, 0xcb, 0x46, 0x68, 0x91}};
// {CB2F6723-AB3A-11D2-9C40-00C04FA30A3E}
inline constexpr GUID kClsidCorRuntimeHost = {
    0xcb2f6723, 0xab3a, 0x11d2, {0x9c, 0x40, 0x00, 0xc0, 0x4f, 0xa3, 0x0a, 0x3e}};
// {CB2F6722-AB3A-11D2-9C40-00C04FA30A3E}
inline constexpr GUID kIidCorRuntimeHost = {
    0xcb2f6722, 0xab3a, 0x11d2, {0x9c, 0x40, 0x00, 0xc0, 0x4f, 0xa3, 0x0a, 0x3e}};
// {05F696DC-2B29-3663-AD8B-C4389CF2A713}
inline constexpr GUID kIidAppDomain = {0x05f696dc, 0x2b29, 0x3663, {0xad, 0x8b, 0xc4, 0x38, 0x9c, 0xf2, 0xa7, 0x13}};

// ICLRMetaHost.
struct MetaHost : IUnknown {
  virtual HRESULT __stdcall GetRuntime(const wchar_t* version, REFIID iid, void** runtime) = 0;  // 3
};

// ICLRRuntimeInfo.
struct RuntimeInfo : IUnknown {
  virtual HRESULT __stdcall GetVersionString(wchar_t* buffer, DWORD* size) = 0;                     // 3
  virtual HRESULT __stdcall GetRuntimeDirectory(wchar_t* buffer, DWORD* size) = 0;                  // 4
  virtual HRESULT __stdcall IsLoaded(HANDLE process, BOOL* loaded) = 0;                             // 5
  virtual HRESULT __stdcall LoadErrorString(UINT id, wchar_t* buffer, DWORD* size, LONG lcid) = 0;  // 6
  virtual HRESULT __stdcall LoadLibrary(const wchar_t* name, HMODULE* module) = 0;                  // 7
  virtual HRESULT __stdcall GetProcAddress(const char* name, void** address) = 0;                   // 8
  virtual HRESULT __stdcall GetInterface(REFCLSID clsid, REFIID iid, void** out) = 0;               // 9
  virtual HRESULT __stdcall IsLoadable(BOOL* loadable) = 0;                                         // 10
};

// ICorRuntimeHost.
struct CorRuntimeHost : IUnknown {
  virtual HRESULT __stdcall CreateLogicalThreadState() = 0;                                                // 3
  virtual HRESULT __stdcall DeleteLogicalThreadState() = 0;                                                // 4
  virtual HRESULT __stdcall SwitchInLogicalThreadState(DWORD* cookie) = 0;                                 // 5
  virtual HRESULT __stdcall SwitchOutLogicalThreadState(DWORD** cookie) = 0;                               // 6
  virtual HRESULT __stdcall LocksHeldByLogicalThread(DWORD* count) = 0;                                    // 7
  virtual HRESULT __stdcall MapFile(HANDLE file, HMODULE* address) = 0;                                    // 8
  virtual HRESULT __stdcall GetConfiguration(IUnknown** configuration) = 0;                                // 9
  virtual HRESULT __stdcall Start() = 0;                                                                   // 10
  virtual HRESULT __stdcall Stop() = 0;                                                                    // 11
  virtual HRESULT __stdcall CreateDomain(const wchar_t* name, IUnknown* identity, IUnknown** domain) = 0;  // 12
  virtual HRESULT __stdcall GetDefaultDomain(IUnknown** domain) = 0;                                       // 13
  virtual HRESULT __stdcall EnumDomains(HANDLE* enumerator) = 0;                                           // 14
  virtual HRESULT __stdcall NextDomain(HANDLE enumerator, IUnknown** domain) = 0;                          // 15
  virtual HRESULT __stdcall CloseEnum(HANDLE enumerator) = 0;                                              // 16
  virtual HRESULT __stdcall CreateDomainEx(const wchar_t* name, IUnknown* setup, IUnknown* evidence,
                                           IUnknown** domain) = 0;    // 17
  virtual HRESULT __stdcall CreateDomainSetup(IUnknown** setup) = 0;  // 18
  virtual HRESULT __stdcall CreateEvidence(IUnknown** evidence) = 0;  // 19
  virtual HRESULT __stdcall UnloadDomain(IUnknown* domain) = 0;       // 20
  virtual HRESULT __stdcall CurrentDomain(IUnknown** domain) = 0;     // 21
};

// _AppDomain::CreateInstance(assembly name, type name, out object handle) is slot 37;
// _ObjectHandle::Unwrap(out VARIANT) is slot 14. Both are reached through their tables.
inline constexpr int kAppDomainCreateInstanceSlot = 37;
inline constexpr int kObjectHandleUnwrapSlot = 14;
typedef HRESULT(__stdcall* AppDomainCreateInstance)(IUnknown* self, BSTR assembly, BSTR type, IUnknown** handle);
typedef HRESULT(__stdcall* ObjectHandleUnwrap)(IUnknown* self, VARIANT* object);

template <typename Fn>
Fn Slot(IUnknown* object, int slot) {
  return reinterpret_cast<Fn>((*reinterpret_cast<void***>(object))[slot]);
}

}  // namespace kxclr
