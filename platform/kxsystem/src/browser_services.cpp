// The host's table of browser services and the creation of service objects by class id.
#include <windows.h>

#include <objbase.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "kxs_internal.h"

namespace {

struct Entry {
  std::wstring category, name;
  IID id;
  SyCreateServiceFn function;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

int Add(const wchar_t* category, const wchar_t* name, REFIID id, SyCreateServiceFn function) {
  if (!category || !name || !function) return 0;
  try {
    for (Entry& entry : Entries()) {
      if (!_wcsicmp(entry.category.c_str(), category) && !_wcsicmp(entry.name.c_str(), name)) {
        entry = Entry{category, name, id, function};
        return 1;
      }
    }
    Entries().push_back(Entry{category, name, id, function});
  } catch (...) {
    return 0;
  }
  return 1;
}

class BrowserServices final : public kxs::Counted<ISyBrowserServices> {
 public:
  BrowserServices() : Counted(IID_ISyBrowserServices) {}
  STDMETHODIMP GetServiceId(const wchar_t* category, const wchar_t* name, IID* id) override {
    if (!category || !name || !id) return E_INVALIDARG;
    for (const Entry& entry : Entries()) {
      if (!_wcsicmp(entry.category.c_str(), category) && !_wcsicmp(entry.name.c_str(), name)) {
        *id = entry.id;
        return S_OK;
      }
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  STDMETHODIMP GetFunction(REFIID id, const wchar_t* value, SyCreateServiceFn* function) override {
    if (!value || !function) return E_INVALIDARG;
    *function = nullptr;
    if (_wcsicmp(value, L"CreateFunc")) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    for (const Entry& entry : Entries()) {
      if (IsEqualIID(entry.id, id)) {
        *function = entry.function;
        return S_OK;
      }
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  STDMETHODIMP AddService(const wchar_t* category, const wchar_t* name, REFIID id,
                          SyCreateServiceFn function) override {
    return Add(category, name, id, function) ? S_OK : E_INVALIDARG;
  }
};

}  // namespace

namespace kxs {

IUnknown* MakeBrowserServices() { return new (std::nothrow) BrowserServices; }

}  // namespace kxs

KXSAPI int SyAddBrowserService(const wchar_t* category, const wchar_t* name, const IID* id,
                               SyCreateServiceFn createFunction) {
  return id ? Add(category, name, *id, createFunction) : 0;
}

KXSAPI HRESULT SyCreateServiceObject(IUnknown* host, const CLSID* classId, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!classId) return E_INVALIDARG;
  try {
    if (host) {
      ISyServiceProvider* services = nullptr;
      if (SUCCEEDED(host->QueryInterface(IID_ISyServiceProvider, reinterpret_cast<void**>(&services))) && services) {
        IUnknown* service = nullptr;
        HRESULT result = services->QueryService(*classId, reinterpret_cast<void**>(&service));
        services->Release();
        if (SUCCEEDED(result) && service) {
          result = service->QueryInterface(iid, out);
          service->Release();
          return result;
        }
      }
    }
    return CoCreateInstance(*classId, nullptr, CLSCTX_INPROC_SERVER, iid, out);
  } catch (...) {
    return E_FAIL;
  }
}

KXSAPI int SyOpenInEditor(const wchar_t* path, int) {
  if (!path || !*path) return 0;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
