// The WSDL proxy library's process-wide context and the proxy generator's COM interface.
// Every wsnet_ export works on the one WsnetContext that wsnet_init or wsnet_init1 made and
// wsnet_uninit destroys; the managed proxy generator answers the questions about an assembly
// through IWsdlProxyGenerator. Nothing is thrown across the library's boundary.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "clr_host.h"

// The exports' form: C names, 32-bit results, the caller's stack clean-up.
#define WSNET_EXPORT extern "C" __declspec(dllexport) int __cdecl

// {1BE2ABB8-8C0B-47FE-BD82-148778C273B3}
inline constexpr IID kIidWsdlProxyGenerator = {
    0x1be2abb8, 0x8c0b, 0x47fe, {0xbd, 0x82, 0x14, 0x87, 0x78, 0xc2, 0x73, 0xb3}};

// The managed proxy generator (a dual interface): IUnknown's three slots, IDispatch's four,
// then these sixteen at positions 7-22. Strings are BSTRs (an out string is freed by the
// caller), flags VARIANT_BOOL (true is -1), lists one-dimensional SAFEARRAYs of BSTR.
struct IWsdlProxyGenerator : IDispatch {
  virtual HRESULT __stdcall LoadAssembly(BSTR path, VARIANT_BOOL* loaded) = 0;                            // 7
  virtual HRESULT __stdcall SetPrefix(BSTR prefix, VARIANT_BOOL* accepted) = 0;                           // 8
  virtual HRESULT __stdcall GetProxyList(SAFEARRAY** names) = 0;                                          // 9
  virtual HRESULT __stdcall GetMethodList(BSTR className, SAFEARRAY** names) = 0;                         // 10
  virtual HRESULT __stdcall GetFieldList(BSTR className, SAFEARRAY** names) = 0;                          // 11
  virtual HRESULT __stdcall GetTypeKind(BSTR typeName, LONG* kind) = 0;                                   // 12
  virtual HRESULT __stdcall GetProxyDefinition(BSTR className, BSTR* definition) = 0;                     // 13
  virtual HRESULT __stdcall GetLastErrorText(BSTR* text) = 0;                                             // 14
  virtual HRESULT __stdcall CreateAppDomain(BSTR folder, VARIANT_BOOL* created) = 0;                      // 15
  virtual HRESULT __stdcall UnloadAppDomain(VARIANT_BOOL* unloaded) = 0;                                  // 16
  virtual HRESULT __stdcall GetAssemblyName(BSTR* name) = 0;                                              // 17
  virtual HRESULT __stdcall GetPrefix(BSTR* prefix) = 0;                                                  // 18
  virtual HRESULT __stdcall SetKXLName(BSTR folder, VARIANT_BOOL* accepted) = 0;                          // 19
  virtual HRESULT __stdcall GetParameterList(BSTR className, BSTR method, SAFEARRAY** names) = 0;         // 20
  virtual HRESULT __stdcall GetMethodDefinitionList(BSTR className, BSTR method, SAFEARRAY** texts) = 0;  // 21
  virtual HRESULT __stdcall GetMethodStructureDefinitionList(BSTR className, BSTR method,
                                                             SAFEARRAY** texts) = 0;  // 22
};

namespace kxwsdl {

// The support assembly that holds the proxy generator, and its type.
inline constexpr wchar_t kGeneratorAssembly[] = L"Talvern.Korvexstudio.WebService.WSDL";
inline constexpr wchar_t kGeneratorVersion[] = L"17.0.0.0";
inline constexpr wchar_t kGeneratorPublicKeyToken[] = L"24e119e0d4bf6221";
inline constexpr wchar_t kGeneratorType[] = L"Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator";

// The four support assemblies, in the order they are copied (two pairs).
inline constexpr const wchar_t* kSupportAssemblies[4] = {
    L"Talvern.Korvexstudio.WebService.WSDL.dll", L"Talvern.Korvexstudio.WebService.WSDLRemoteLoader.dll",
    L"Talvern.Korvexstudio.WebService.Runtime.dll", L"Talvern.Korvexstudio.WebService.RuntimeRemoteLoader.dll"};

// Texts the library sets as its last error.
inline constexpr wchar_t kTextNotLoaded[] = L"The .NET runtime was not loaded";
inline constexpr wchar_t kTextCannotCreateDomain[] = L"Failed to create application domain.";
inline constexpr wchar_t kTextCannotUnloadDomain[] = L"Failed to unload application domain.";

// The string table's texts (loaded by number, at most 200 units).
enum TextId : UINT {
  kTextNoLocation = 101,
  kTextNoTempFolder = 102,
  kTextCannotBuild = 104,
  kTextNoFramework = 105,
  kTextNoSdk = 106,
  kTextCannotAccessWsdl = 107,
  kTextNameAssigned = 108,
  kTextAnotherSession = 109,
};

// The one context of the process.
struct WsnetContext {
  std::wstring wsdlLocation;
  std::wstring lastError;
  std::wstring outputFolder;   // ends in "\" after a successful generation
  std::wstring builtAssembly;  // file name without folder
  std::wstring assemblyPath;
  kxclr::Host runtime;  // the runtime host (runtime.Started())
  IWsdlProxyGenerator* generator = nullptr;
  bool assemblyLoaded = false;
  std::vector<std::wstring> proxyList;
  std::vector<std::wstring> methodList;
  std::vector<std::wstring> fieldList;
  std::vector<std::wstring> parameterList;
  std::vector<std::wstring> methodDefinitionList;
  std::vector<std::wstring> structureDefinitionList;
  std::wstring prefix;
  std::wstring baseFolder;
};

// An export's body run so that nothing is thrown across the library's boundary: an
// exception (out of memory) answers the failure result.
template <typename Body>
int Guarded(int failure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// The context, or null before wsnet_init / after wsnet_uninit.
WsnetContext* Context();

// A text getter's answer: the length in UTF-16 units; with a buffer exactly that many units
// are copied, without a terminating zero.
int CopyText(const std::wstring& text, wchar_t* buffer);
// A text of the string table ("" when missing), from gvwsdlproxy110 when the host is the
// .NET report component, else from this library.
std::wstring LoadText(UINT id);
// A BSTR's text (null as empty).
std::wstring FromBstr(BSTR value);

// Starts the runtime when no host is held and makes the proxy generator; false with the
// step's text as the last error (the generator pointer is then null).
bool StartRuntime(WsnetContext& context);
// Makes the proxy generator load the assembly path (at most eleven LoadAssembly calls).
bool LoadProxyAssembly(WsnetContext& context);
// A fresh application domain for the folder / the domain unloaded; false with the text.
bool NewProxyDomain(WsnetContext& context, const std::wstring& folder);
bool UnloadProxyDomain(WsnetContext& context);

}  // namespace kxwsdl
