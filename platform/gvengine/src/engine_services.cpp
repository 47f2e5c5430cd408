// The report engine's small services: the temporary-file service.
#include <windows.h>
#include <objbase.h>

#include <cwchar>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_shared_object.h"

namespace {

class TempFileService final : public KcSharedObject<IGveTempFileService, IID_IGveTempFileService> {
 public:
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
};

}  // namespace

HRESULT GveCreateService(int serviceClass, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (serviceClass != GVE_SERVICE_TEMP_FILE) return E_INVALIDARG;
  auto* service = KcMakeShared<TempFileService>();
  if (!service) return E_OUTOFMEMORY;
  *out = service;
  return S_OK;
}
