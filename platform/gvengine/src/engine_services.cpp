// The report engine's small services: the temporary-file service and the client-script
// file writer.
#include <windows.h>
#include <objbase.h>

#include <cwchar>

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_shared_object.h"
#include "object_internal.h"

namespace {

// The group and option bits of the engine's script-library writer.
constexpr int32_t GV_SCRIPT_FILE_COMMON = 1, GV_SCRIPT_FILE_DATETIME = 2, GV_SCRIPT_FILE_NUMBER = 4,
                  GV_SCRIPT_FILE_STRING = 8;
constexpr int32_t GV_SCRIPT_FILE_EVENTS = 1, GV_SCRIPT_FILE_SCRIPTABLE = 2;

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

HRESULT GveGenerateScriptFile(const wchar_t* path, int common, int datetime, int number, int string, int events,
                              int scripts, int) {
  if (!path || !path[0]) return E_FAIL;
  HMODULE engine = GveEngine();
  auto write = engine ? reinterpret_cast<GV_PFN_gvGenerateScriptLibrary>(
                            reinterpret_cast<void*>(GetProcAddress(engine, "gvGenerateScriptLibrary")))
                      : nullptr;
  if (!write) return E_FAIL;
  const int32_t groups = (common ? GV_SCRIPT_FILE_COMMON : 0) | (datetime ? GV_SCRIPT_FILE_DATETIME : 0) |
                         (number ? GV_SCRIPT_FILE_NUMBER : 0) | (string ? GV_SCRIPT_FILE_STRING : 0);
  const int32_t options = (events ? GV_SCRIPT_FILE_EVENTS : 0) | (scripts ? GV_SCRIPT_FILE_SCRIPTABLE : 0);
  int32_t status = -3;
  if (!write(path, groups, options, &status)) return E_FAIL;
  if (status == 0) return S_OK;
  return status == -2 ? static_cast<HRESULT>(0x80000000) : E_FAIL;
}
