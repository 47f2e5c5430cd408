// A scripted stand-in for the source-control engine, built as "kxlibrary.dll" in a folder
// of its own for the tests (never installed). Each call appends a line to the file
// KXDOUBLE_LOG names and answers with the status the environment gives it (default 0):
//   KXDOUBLE_SCC_FACTORY, KXDOUBLE_SCC_CONNECT, KXDOUBLE_SCC_SETTARGET,
//   KXDOUBLE_SCC_EXCLUDE, KXDOUBLE_SCC_REFRESH, KXDOUBLE_SCC_LATEST
//   KXDOUBLE_SCC_TARGETS  the libraries SetTarget lists, separated by "|"
// Connect writes 11 into the properties' provider word and 22 into the engine word.
#include <windows.h>

#include <cstdlib>

#include "double_log.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

// Plays a source-control engine whose answers are read from the environment at the moment of each
// call, so a test can change them between calls. Either exported factory makes an Engine that
// keeps the caller's properties record, and Connect later writes its two words into that record.
// SetTarget hands out a List the caller walks and releases. Callers reach Engine and List by
// vtable slot, so the order of their virtual methods must stay as it is.
HRESULT Status(const wchar_t* name) { return _wtoi(Env(name, L"0").c_str()); }

// A forward-only list of library names. The first Release destroys it, since references are not
// counted.
struct List {
  virtual HRESULT __stdcall QueryInterface(REFIID, void**) { return E_NOINTERFACE; }
  virtual ULONG __stdcall AddRef() { return 1; }
  virtual ULONG __stdcall Release() {
    Log(L"List.Release");
    delete this;
    return 0;
  }
  virtual HRESULT __stdcall Next(ULONG count, IKcString** item, ULONG*) {
    *item = nullptr;
    // Serves one item to a call. At the end, or for another count, it answers S_FALSE with the
    // item already null; otherwise the position moves on and the new string passes to the caller.
    if (count != 1 || at >= items.size()) return S_FALSE;
    return KcStringCreate(items[at++].c_str(), item);
  }
  virtual ~List() = default;
  std::vector<std::wstring> items;
  size_t at = 0;
};

struct Engine {
  virtual HRESULT __stdcall QueryInterface(REFIID, void**) { return E_NOINTERFACE; }  // 0
  virtual ULONG __stdcall AddRef() { return 1; }                                      // 1
  // Frees the engine at once without closing it, so the log shows whether Close came before
  // Release.
  virtual ULONG __stdcall Release() {                                                 // 2
    Log(L"Release");
    delete this;
    return 0;
  }
  virtual HRESULT __stdcall Connect() {  // 3
    // Written before the status is looked up, so the caller's record changes even when the
    // connection is scripted to fail.
    properties->providerWord = 11;
    properties->engineWord = 22;
    Log(L"Connect provider=" + std::wstring(properties->provider) + L" project=" + properties->project);
    return Status(L"KXDOUBLE_SCC_CONNECT");
  }
  virtual HRESULT __stdcall SetTarget(IKcString* target, int32_t flags, void** list) {  // 4
    Log(L"SetTarget target=" + TextOf(target) + L" flags=" + std::to_wstring(flags));
    // The list is made and handed over under a failing status too, so the caller has to release it
    // in both cases.
    auto* made = new List;
    made->items = Split(Env(L"KXDOUBLE_SCC_TARGETS"));
    *list = made;
    return Status(L"KXDOUBLE_SCC_SETTARGET");
  }
  virtual HRESULT __stdcall ExcludeLibraryList(const wchar_t* const* names, int32_t count) {  // 5
    std::wstring line = L"ExcludeLibraryList count=" + std::to_wstring(count);
    for (int32_t i = 0; i < count; ++i) line += L" " + Text(names[i]);
    Log(line);
    return Status(L"KXDOUBLE_SCC_EXCLUDE");
  }
  virtual HRESULT __stdcall RefreshTarget(int32_t type) {  // 6
    Log(L"RefreshTarget type=" + std::to_wstring(type));
    return Status(L"KXDOUBLE_SCC_REFRESH");
  }
  // The two empty methods hold slots 7 and 8, which keeps Close at slot 9; Unused11 does the same
  // for ConnectOffline at slot 12.
  virtual void __stdcall Unused7() {}
  virtual void __stdcall Unused8() {}
  virtual HRESULT __stdcall Close() {  // 9
    Log(L"Close");
    return S_OK;
  }
  virtual HRESULT __stdcall GetLatestVersion(int32_t count, const wchar_t* const* names) {  // 10
    std::wstring line = L"GetLatestVersion count=" + std::to_wstring(count);
    for (int32_t i = 0; i < count; ++i) line += L" " + Text(names[i]);
    Log(line);
    return Status(L"KXDOUBLE_SCC_LATEST");
  }
  virtual void __stdcall Unused11() {}
  // Has no scripted status and leaves the properties' two words alone, unlike Connect.
  virtual HRESULT __stdcall ConnectOffline(const wchar_t* workspace) {  // 12
    Log(L"ConnectOffline workspace=" + Text(workspace));
    return S_OK;
  }
  // Declared after the numbered methods, because a virtual destructor takes a slot of its own and
  // would shift those that follow it.
  virtual ~Engine() = default;
  // Borrowed from the caller, so the record must live at least until Connect has run.
  KXTILVAR_SccConnectProperties* properties = nullptr;
};

// The variant text is only the first word of the log line, by which a test tells which of the two
// factories was used. The properties are read without a null check, so a record is required.
HRESULT Create(const wchar_t* variant, IUnknown* host, KXTILVAR_SccConnectProperties* properties, void** out,
               const wchar_t* password, int32_t offline) {
  Log(std::wstring(variant) + L" host=" + (host ? L"yes" : L"no") + L" provider=" + properties->provider +
      L" session=" + (properties->session ? L"set" : L"0") + L" password=" + Text(password) + L" offline=" +
      std::to_wstring(offline));
  const HRESULT status = Status(L"KXDOUBLE_SCC_FACTORY");
  // A negative status gives no engine; zero or a positive number creates one and is answered as
  // S_OK.
  if (status < 0) {
    *out = nullptr;
    return status;
  }
  auto* engine = new Engine;
  engine->properties = properties;
  *out = engine;
  return S_OK;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT
    KX_CreateTilvarSourceControlUsingExtendedInfo(IUnknown* host, KXTILVAR_SccConnectProperties* properties, void** out,
                                                  const wchar_t* password, int32_t offline) {
  return Create(L"Create", host, properties, out, password, offline);
}

extern "C" __declspec(dllexport) HRESULT
    KX_CreateTilvarSourceControlExUsingExtendedInfo(IUnknown* host, KXTILVAR_SccConnectProperties* properties,
                                                    void** out, const wchar_t* password, int32_t offline) {
  return Create(L"CreateEx", host, properties, out, password, offline);
}
