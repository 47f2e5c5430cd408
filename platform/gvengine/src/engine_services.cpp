// The report engine's small services: the temporary-file service.
#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <new>

#include "gvengine/gve_object.h"

namespace {

class TempFileService final : public IGveTempFileService {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IGveTempFileService)) {
      *object = static_cast<IGveTempFileService*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (!left) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetFileName(wchar_t** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    wchar_t folder[MAX_PATH] = L"";
    wchar_t file[MAX_PATH] = L"";
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (!length || length >= MAX_PATH || !GetTempFileNameW(folder, L"gve", 0, file)) return E_FAIL;
    const size_t bytes = (wcslen(file) + 1) * sizeof(wchar_t);
    *name = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (!*name) {
      DeleteFileW(file);
      return E_OUTOFMEMORY;
    }
    memcpy(*name, file, bytes);
    return S_OK;
  }
  STDMETHODIMP Finish(int32_t) override { return S_OK; }

 private:
  ~TempFileService() = default;
  LONG references_ = 1;
};

}  // namespace

HRESULT GveCreateService(int serviceClass, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (serviceClass != GVE_SERVICE_TEMP_FILE) return E_INVALIDARG;
  auto* service = new (std::nothrow) TempFileService();
  if (!service) return E_OUTOFMEMORY;
  *out = service;
  return S_OK;
}
