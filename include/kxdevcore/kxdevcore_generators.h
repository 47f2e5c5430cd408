// The development core's objects of the generator family (kxruntime/rt_generator.h):
// the class-name iterator over the objects of one library that count as of a class, the
// build error that carries one message of a failed build step, and the C++ build
// services. Every failure answers KX_GEN_FAIL.
#pragma once

#include <windows.h>

#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_generator.h"

#ifdef __cplusplus

// {08851B3F-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIClassNameIterator = {
    0x08851B3F, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B6B-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIBuildError = {
    0x08851B6B, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// The names (without extension) of the library's objects of one class, grouped by entry
// kind ("apl", "gvo", "fun", "men", "pip", "jjj", "xxy", "qry", "str", "udo", "win") and
// within a kind in the library's order.
struct KXIClassNameIterator : KXIUnknown {
  virtual HRESULT __stdcall First(KXIString** name) = 0;             // 3
  virtual HRESULT __stdcall Next(KXIString** name) = 0;              // 4
  virtual HRESULT __stdcall Count(uint32_t* count) = 0;              // 5
  virtual HRESULT __stdcall Clone(KXIClassNameIterator** copy) = 0;  // 6
};

struct KXIBuildError : KXIUnknown {
  // The message with one more reference (null when the error has none).
  virtual HRESULT __stdcall GetMessage(KXIString** message) = 0;  // 3
  virtual void __stdcall DeleteThis(int freeMemory) = 0;          // 4
};

// {08851B63-9A48-11D0-98B6-00805F8A0DA5}: what CreateKXIBuildServices makes.
inline constexpr GUID CLSID_KXICPPBuildServices = {
    0x08851B63, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B3B-...}, {08851B3C-...}, {08851B3D-...}, {08851B3E-...}
inline constexpr GUID IID_KXIBuildServices = {
    0x08851B3B, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
inline constexpr GUID IID_KXICPPSourceCompiler = {
    0x08851B3C, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
inline constexpr GUID IID_KXICPPResourceCompiler = {
    0x08851B3D, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
inline constexpr GUID IID_KXICPPLinker = {0x08851B3E, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// What the build services ask their host for: KXISessionSite (kxruntime/rt_generator.h).

struct KXIBuildServices : KXIUnknown {
  virtual void __stdcall DeleteThis(int freeMemory) = 0;  // 3
};

// Optimisation: 0 none, 1 size, 2 speed. Flags are 0 or 1.
struct KXICPPSourceCompiler : KXIUnknown {
  virtual HRESULT __stdcall GetSourceFolder(KXIString** folder) = 0;                    // 3
  virtual HRESULT __stdcall SetSourceFolder(KXIString* folder) = 0;                     // 4
  virtual HRESULT __stdcall GetSourceExtra(KXIString** option) = 0;                     // 5
  virtual HRESULT __stdcall SetSourceExtra(KXIString* option) = 0;                      // 6
  virtual HRESULT __stdcall GetOptimization(int* mode) = 0;                             // 7
  virtual HRESULT __stdcall SetOptimization(int mode) = 0;                              // 8
  virtual HRESULT __stdcall GetDebugInfo(int* on) = 0;                                  // 9
  virtual HRESULT __stdcall SetDebugInfo(int on) = 0;                                   // 10
  virtual HRESULT __stdcall AddIncludeFolder(KXIString* folder) = 0;                    // 11
  virtual HRESULT __stdcall RemoveIncludeFolder(KXIString* folder) = 0;                 // 12
  virtual HRESULT __stdcall GetIncludeFolders(KXIStringList** list) = 0;                // 13
  virtual HRESULT __stdcall AddDefinition(KXIString* definition) = 0;                   // 14
  virtual HRESULT __stdcall RemoveDefinition(KXIString* definition) = 0;                // 15
  virtual HRESULT __stdcall GetDefinitions(KXIStringList** list) = 0;                   // 16
  virtual HRESULT __stdcall Compile(KXIString* sourceFile, KXIBuildError** error) = 0;  // 17
};

struct KXICPPResourceCompiler : KXIUnknown {
  virtual HRESULT __stdcall GetResourceFolder(KXIString** folder) = 0;                    // 3
  virtual HRESULT __stdcall SetResourceFolder(KXIString* folder) = 0;                     // 4
  virtual HRESULT __stdcall CompileResource(KXIString* file, KXIBuildError** error) = 0;  // 5
};

// Link kinds: 0 executable, 1 dynamic library, 2 static library. Platforms 1, 3, 4, 5.
struct KXICPPLinker : KXIUnknown {
  virtual HRESULT __stdcall GetOutputName(KXIString** name) = 0;       // 3
  virtual HRESULT __stdcall SetOutputName(KXIString* name) = 0;        // 4
  virtual HRESULT __stdcall GetWorkingFolder(KXIString** folder) = 0;  // 5
  virtual HRESULT __stdcall SetWorkingFolder(KXIString* folder) = 0;   // 6
  virtual HRESULT __stdcall GetLinkKind(int* kind) = 0;                // 7
  virtual HRESULT __stdcall SetLinkKind(int kind) = 0;                 // 8
  virtual HRESULT __stdcall GetPlatform(int* code) = 0;                // 9
  virtual HRESULT __stdcall SetPlatform(int code) = 0;                 // 10
  virtual HRESULT __stdcall GetResourceFile(KXIString** file) = 0;     // 11
  virtual HRESULT __stdcall SetResourceFile(KXIString* file) = 0;      // 12
  virtual HRESULT __stdcall GetLinkerExtra(KXIString** option) = 0;    // 13
  virtual HRESULT __stdcall SetLinkerExtra(KXIString* option) = 0;     // 14
  virtual HRESULT __stdcall AddLibrary(KXIString* library) = 0;        // 15
  virtual HRESULT __stdcall RemoveLibrary(KXIString* library) = 0;     // 16
  virtual HRESULT __stdcall GetLibraries(KXIStringList** list) = 0;    // 17
  virtual HRESULT __stdcall AddExport(KXIString* name) = 0;            // 18
  virtual HRESULT __stdcall RemoveExport(KXIString* name) = 0;         // 19
  virtual HRESULT __stdcall GetExports(KXIStringList** list) = 0;      // 20
  virtual HRESULT __stdcall GetLinkerOption(int* on) = 0;              // 21
  virtual HRESULT __stdcall SetLinkerOption(int on) = 0;               // 22
  virtual HRESULT __stdcall GetLogFile(KXIString** file) = 0;          // 23
  virtual HRESULT __stdcall SetLogFile(KXIString* file) = 0;           // 24
  virtual HRESULT __stdcall Link(KXIBuildError** error) = 0;           // 25
};

#else
typedef struct KXIClassNameIterator KXIClassNameIterator;
typedef struct KXIBuildError KXIBuildError;
typedef struct KXIBuildServices KXIBuildServices;
#endif

// Always 0; the iterator is handed out with one reference, or *out is null when the
// library cannot be opened.
KXDVAPI HRESULT CreateKXIClassNameIterator(KXIString* className, KXIString* library, KXIClassNameIterator** out);
// 0 with an error holding one reference, one on the message (which may be null) and one
// on the host; KX_GEN_FAIL with a null out value without a host or memory.
KXDVAPI HRESULT CreateKXIBuildError(KXIString* message, KXIUnknown* host, KXIBuildError** out);
// The C++ build services for CLSID_KXICPPBuildServices, building in the session the host's
// KXISessionSite gives; handed out (as KXIBuildServices) with one reference, else a null
// out value and KX_GEN_FAIL.
KXDVAPI HRESULT CreateKXIBuildServices(KXIUnknown* host, const GUID* iid, KXIBuildServices** out);
