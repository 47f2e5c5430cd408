// The generator registry (generator classes by class id, kept in the per-user registry)
// and the session's class model (classes of the library list looked up by name).
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "reflection_internal.h"

namespace {

const wchar_t kProductRoot[] = L"Software\\Talvern\\Korvexstudio\\17.0";
std::wstring g_root = kProductRoot;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::wstring KeyOf(const GUID& clsid) {
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return g_root + L"\\Generators\\" + text;
}

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK ? value : nullptr;
}

class GeneratorRegistry final : public KxGenObject<KXIGeneratorRegistry> {
 public:
  GeneratorRegistry() : KxGenObject(IID_KXIGeneratorRegistry) {}
  HRESULT __stdcall Register(const GUID& clsid, uint32_t flags, KXIString* module) override {
    const wchar_t* path = TextOf(module);
    if (!path || !*path) return KX_GEN_FAIL;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyOf(clsid).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return KX_GEN_FAIL;
    const DWORD bytes = static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t));
    const DWORD number = flags;
    const bool ok =
        RegSetValueExW(key, L"Module", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), bytes) == ERROR_SUCCESS &&
        RegSetValueExW(key, L"Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
            ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall Unregister(const GUID& clsid) override {
    const LONG error = RegDeleteTreeW(HKEY_CURRENT_USER, KeyOf(clsid).c_str());
    return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetModule(const GUID& clsid, KXIString** module) override {
    if (!module) return KX_GEN_FAIL;
    *module = nullptr;
    std::wstring path;
    if (!ModulePath(clsid, path)) return KX_GEN_FAIL;
    return CreateKXIString(path.c_str(), module);
  }
  HRESULT __stdcall CreateGenerator(const GUID& clsid, KXIUnknown** generator) override {
    if (!generator) return KX_GEN_FAIL;
    *generator = nullptr;
    std::wstring path;
    if (!ModulePath(clsid, path)) return KX_GEN_FAIL;
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return KX_GEN_FAIL;
    using Factory = HRESULT(__stdcall*)(KXIGeneratorFactory**);
    auto create =
        reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(module, "CreateKXIGeneratorFactory")));
    if (!create)
      create =
          reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(module, "CreateKXIGeneratorFactory@4")));
    KXIGeneratorFactory* factory = nullptr;
    if (!create || create(&factory) < 0 || !factory) return KX_GEN_FAIL;
    const HRESULT hr = factory->CreateGenerator(generator);
    factory->Release();
    if (hr < 0 || !*generator) {
      if (*generator) (*generator)->Release();
      *generator = nullptr;
      return KX_GEN_FAIL;
    }
    return S_OK;
  }

 private:
  static bool ModulePath(const GUID& clsid, std::wstring& path) {
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD bytes = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, KeyOf(clsid).c_str(), L"Module", RRF_RT_REG_SZ, &type, buffer, &bytes) !=
        ERROR_SUCCESS)
      return false;
    path = buffer;
    return !path.empty();
  }
};

const wchar_t* const kObjectKinds[] = {L"apl", L"gvo", L"fun", L"men", L"pip", L"jjj",
                                       L"xxy", L"qry", L"str", L"udo", L"win"};

struct Search {
  const wchar_t* name;
  bool found;
};

int MatchEntry(KcLibEntryRecord* record, void* data) {
  auto* search = static_cast<Search*>(data);
  const wchar_t* entry = record->name;
  const wchar_t* dot = entry ? wcsrchr(entry, L'.') : nullptr;
  if (!dot || search->found) return 0;
  if (static_cast<size_t>(dot - entry) != wcslen(search->name) || _wcsnicmp(entry, search->name, dot - entry) != 0)
    return 0;
  const wchar_t* kind = dot + 1;
  bool object = wcslen(kind) == 3 && _wcsnicmp(kind, L"sr", 2) == 0 && _wcsicmp(kind, L"srj") != 0;
  for (const wchar_t* k : kObjectKinds) object = object || _wcsicmp(kind, k) == 0;
  search->found = object;
  return 0;
}

// The application object: the class lookup, and the session site of the same object.
class ClassModel final : public KXIClassLookup, public KXISessionSite {
 public:
  explicit ClassModel(RtSession* session) : session_(session) {}
  ClassModel(const ClassModel&) = delete;
  ClassModel& operator=(const ClassModel&) = delete;

  // ---- KXIUnknown (one count for both faces).
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIClassLookup)) {
      *object = static_cast<KXIClassLookup*>(this);
    } else if (IsEqualGUID(iid, IID_KXISessionSite)) {
      *object = static_cast<KXISessionSite*>(this);
    } else {
      *object = nullptr;
      return KX_GEN_FAIL;
    }
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG __stdcall Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // ---- KXIClassLookup.
  HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) override {
    if (!definition) return KX_GEN_FAIL;
    *definition = nullptr;
    const wchar_t* wanted = TextOf(name);
    if (!wanted || !*wanted) return KX_GEN_FAIL;
    int count = 0;
    wchar_t** paths = RtGetLibraryList(session_, &count);
    HRESULT result = KX_GEN_FAIL;
    for (int i = 0; paths && i < count && result != S_OK; ++i) {
      KCLIB lib = KcLibOpen(RtSessionPool(session_), paths[i], KC_LIB_READ, 0);
      if (!lib) continue;
      Search search{wanted, false};
      KcLibEnumEntries(lib, L".*", MatchEntry, &search);
      KcLibClose(lib);
      if (!search.found) continue;
      try {
        *definition = kxrt::NewClassDefinition(session_, wanted, paths[i]);
        if (!*definition) break;
        result = S_OK;
      } catch (...) {
        break;
      }
    }
    if (paths) RtSessionFree(session_, paths);
    return result;
  }
  HRESULT __stdcall GetClassDefinition(KXIString* name, KXIClassDef** definition) override {
    return FindClass(name, definition);
  }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetLibraryList(KXIString** list) override {
    if (!list) return KX_GEN_FAIL;
    *list = nullptr;
    try {
      std::wstring joined;
      int count = 0;
      wchar_t** paths = RtGetLibraryList(session_, &count);
      for (int i = 0; paths && i < count; ++i) joined += (i ? L";" : L"") + std::wstring(paths[i]);
      if (paths) RtSessionFree(session_, paths);
      return CreateKXIString(joined.c_str(), list);
    } catch (...) {
      return KX_GEN_FAIL;
    }
  }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    if (!record) return KX_GEN_FAIL;
    *record = session_;
    return S_OK;
  }

  // ---- KXISessionSite.
  HRESULT __stdcall GetContext(void** context) override {
    if (!context) return KX_GEN_FAIL;
    *context = session_;
    return S_OK;
  }
  HRESULT __stdcall GetSession(RtSession** session) override {
    if (!session) return KX_GEN_FAIL;
    *session = session_;
    return S_OK;
  }

 private:
  RtSession* session_;
  LONG references_ = 1;
};

}  // namespace

RTAPI HRESULT CreateKXIGeneratorRegistry(KXIGeneratorRegistry** out) {
  if (!out) return KX_GEN_FAIL;
  *out = new (std::nothrow) GeneratorRegistry();
  return *out ? S_OK : KX_GEN_FAIL;
}

RTAPI void RtSetRegistryRoot(const wchar_t* key) {
  try {
    g_root = key && *key ? key : kProductRoot;
  } catch (...) {
  }
}

RTAPI const wchar_t* RtGetRegistryRoot(void) { return g_root.c_str(); }

RTAPI HRESULT RtGetClassModel(RtSession* session, KXIUnknown** model) {
  if (!model) return KX_GEN_FAIL;
  *model = session ? static_cast<KXIClassLookup*>(new (std::nothrow) ClassModel(session)) : nullptr;
  return *model ? S_OK : KX_GEN_FAIL;
}
