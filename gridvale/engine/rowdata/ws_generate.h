// The web-service proxy assemblies a report's compile makes: the WSDL proxy library
// (kxwsdlproxy.dll, loaded by name for the time of the generation and driven through
// its wsnet_ exports) generates one assembly for the retrieval web service or, when it
// has no WSDL, one for each web-service update method with a WSDL.
#pragma once

#include <windows.h>

#include "kxcommon/kc_pool.h"

struct GVInstance;

// The library and its entry points, bound by name.
class GVWsdlProxy {
 public:
  // The entry points in the order they are bound.
  static constexpr int kEntryCount = 19;
  static const char* const kEntryNames[kEntryCount];

  // Loads kxwsdlproxy (gvwsdlproxy126 with `earlierRelease`) and binds its entry points.
  GVWsdlProxy(KCPOOL pool, KCSUBPOOL sub, bool earlierRelease);
  ~GVWsdlProxy();
  GVWsdlProxy(const GVWsdlProxy&) = delete;
  GVWsdlProxy& operator=(const GVWsdlProxy&) = delete;

  bool Loaded() const { return library_ != nullptr; }
  // The first entry point the generation calls that the library lacks, or null.
  const char* MissingEntry() const;

  int Init(const wchar_t* directory);
  int SetWsdlLocation(const wchar_t* wsdl);
  int GenerateCode(const wchar_t* assembly, int flag);
  void Uninit();
  // Keeps the library's last error text in the pool.
  void FetchLastError();
  // The kept text, or an empty text.
  const wchar_t* ErrorText() const { return error_ ? error_ : L""; }
  // Frees the kept text and unloads the library.
  void Unload();

 private:
  void FreeError();
  void* Entry(int index) const { return entries_[index]; }

  HMODULE library_ = nullptr;
  KCPOOL pool_;
  KCSUBPOOL sub_;
  wchar_t* error_ = nullptr;
  void* entries_[kEntryCount] = {};
};

// After a report's compile whose table retrieves through a web service: generates
// its assemblies (the setting GenerateWSAssembliesOnCompile of section Gridvale decides
// when the report painter gvdesign.dll is loaded). A failure, or a library that is
// missing or lacks an entry point, leaves its text (at most 254 characters) in
// `errorText` when one is given; the compile stays successful.
void gvGenerateWebServiceAssemblies(KCPOOL pool, KCSUBPOOL sub, wchar_t* errorText, GVInstance* instance);
