// What kxtoolapi.dll expects of the modules it loads late, by name, when a call first needs
// them, and works on without (the call then fails with KXTILVAR_E_OPEN and the module's name):
// the development core's converters and component builder, and the library painter's
// source-control factory. The tables are laid out slot by slot; the modules export the
// functions under the names given here.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxtoolapi/kxtoolapi.h"

struct RtSession;

// kxdevcore.dll: the converters of old single-byte libraries.
inline constexpr wchar_t kKxToolapiDevCoreModule[] = L"kxdevcore.dll";
inline constexpr char kKxToolapiImportAsciiKxl[] = "ImportAsciiKxl";
inline constexpr char kKxToolapiConvertAsciiKxls[] = "ConvertAsciiKxls";
inline constexpr char kKxToolapiListAnsiEntries[] = "fListAnsiEntries";
using KxToolapiImportAsciiKxlFn = int (*)(RtSession*, const wchar_t* const*, const wchar_t* const*, int, const wchar_t*,
                                          const wchar_t*, int*, int32_t*);
using KxToolapiConvertAsciiKxlsFn = wchar_t** (*)(RtSession*, const wchar_t* const*, const wchar_t* const*, int,
                                                  const wchar_t*, const wchar_t*, int*, int32_t*, int*);
using KxToolapiListAnsiEntriesFn = int (*)(RtSession*, const wchar_t*, const wchar_t*);

// kxdevcore.dll: the component builder, which loads a project entry, makes its generator and
// runs it, and the application information record of a project.
// {331E3E91-E5BC-11D1-92C0-00A0247712F1}
inline constexpr IID kKxToolapiIidComponentBuilder = {
    0x331e3e91, 0xe5bc, 0x11d1, {0x92, 0xc0, 0x00, 0xa0, 0x24, 0x77, 0x12, 0xf1}};
inline constexpr char kKxToolapiCreateComponentBuilder[] = "KX_CreateComponentBuilder";
inline constexpr char kKxToolapiReadAppInfo[] = "ProfileReadAppInfo";
inline constexpr char kKxToolapiWriteAppInfo[] = "ProfileWriteAppInfo";
struct KxToolapiComponentBuilder;
struct KxToolapiComponentBuilderTable {
  HRESULT(__stdcall* QueryInterface)(KxToolapiComponentBuilder*, REFIID, void**);  // 0
  ULONG(__stdcall* AddRef)(KxToolapiComponentBuilder*);                            // 1
  ULONG(__stdcall* Release)(KxToolapiComponentBuilder*);                           // 2
  HRESULT(__stdcall* InitializeBuild)
  (KxToolapiComponentBuilder*, IKcString* library, IKcString* project, void*, void*, IKX_PropertySet* overrides,
   int32_t* detail);                                                                                             // 3
  HRESULT(__stdcall* RunBuild)(KxToolapiComponentBuilder*, int32_t room, IKcString** messages, int32_t* count);  // 4
};
struct KxToolapiComponentBuilder {
  const KxToolapiComponentBuilderTable* table;
};
using KxToolapiCreateBuilderFn = HRESULT (*)(IUnknown*, const IID*, KxToolapiComponentBuilder**);
using KxToolapiReadAppInfoFn = HRESULT (*)(void*, const wchar_t*, const wchar_t*, void*);
using KxToolapiWriteAppInfoFn = HRESULT (*)(void*, const void*);
// The application information record and the offsets of the fields kxtoolapi sets.
inline constexpr size_t kKxToolapiAppInfoSize = 2892;
inline constexpr size_t kKxToolapiAppInfoName = 0, kKxToolapiAppInfoDeployment = 512, kKxToolapiAppInfoLibrary = 1032;

// kxlibrary.dll: the source-control engine's object, made by one of two factories, and its
// result list.
inline constexpr wchar_t kKxToolapiLibraryModule[] = L"kxlibrary.dll";
inline constexpr const char* kKxToolapiSourceControlFactories[] = {"KX_CreateTilvarSourceControlUsingExtendedInfo",
                                                                   "KX_CreateTilvarSourceControlExUsingExtendedInfo"};
struct KxToolapiSourceControl;
struct KxToolapiResultList;
struct KxToolapiSourceControlTable {
  HRESULT(__stdcall* QueryInterface)(KxToolapiSourceControl*, REFIID, void**);                                  // 0
  ULONG(__stdcall* AddRef)(KxToolapiSourceControl*);                                                            // 1
  ULONG(__stdcall* Release)(KxToolapiSourceControl*);                                                           // 2
  HRESULT(__stdcall* Connect)(KxToolapiSourceControl*);                                                         // 3
  HRESULT(__stdcall* SetTarget)(KxToolapiSourceControl*, IKcString* target, int32_t flags, void** list);        // 4
  HRESULT(__stdcall* ExcludeLibraryList)(KxToolapiSourceControl*, const wchar_t* const* names, int32_t count);  // 5
  HRESULT(__stdcall* RefreshTarget)(KxToolapiSourceControl*, int32_t rebuildType);                              // 6
  void* slot7;                                                                                                  // 7
  void* slot8;                                                                                                  // 8
  HRESULT(__stdcall* Close)(KxToolapiSourceControl*);                                                           // 9
  HRESULT(__stdcall* GetLatestVersion)(KxToolapiSourceControl*, int32_t count, const wchar_t* const* names);    // 10
  void* slot11;                                                                                                 // 11
  HRESULT(__stdcall* ConnectOffline)(KxToolapiSourceControl*, const wchar_t* workspace);                        // 12
};
struct KxToolapiSourceControl {
  const KxToolapiSourceControlTable* table;
};
struct KxToolapiResultListTable {
  HRESULT(__stdcall* QueryInterface)(KxToolapiResultList*, REFIID, void**);               // 0
  ULONG(__stdcall* AddRef)(KxToolapiResultList*);                                         // 1
  ULONG(__stdcall* Release)(KxToolapiResultList*);                                        // 2
  HRESULT(__stdcall* Next)(KxToolapiResultList*, ULONG count, IKcString** item, ULONG*);  // 3
};
struct KxToolapiResultList {
  const KxToolapiResultListTable* table;
};
using KxToolapiSourceControlFactoryFn = HRESULT (*)(IUnknown* host, KXTILVAR_SccConnectProperties* properties,
                                                    KxToolapiSourceControl** out, const wchar_t* password,
                                                    int32_t offline);
