// Registration of the library's type library (resource TYPELIB 1), which describes the
// dual profile managers for automation hosts that call them by name.
#include <windows.h>

#include <oleauto.h>

#include "base/module_state.h"
#include "kxsrvsupport/kxsrv_automation.h"

namespace {

// The type library of this module, or null with the status.
HRESULT LoadOwnLibrary(ITypeLib** library, wchar_t* path, DWORD size) {
  *library = nullptr;
  const DWORD n = GetModuleFileNameW(kxsrv::ThisModule(), path, size);
  if (n == 0 || n >= size) return E_FAIL;
  return LoadTypeLibEx(path, REGKIND_NONE, library);
}

}  // namespace

KXSRV_API HRESULT WINAPI DllRegisterServer() {
  wchar_t path[MAX_PATH * 2] = L"";
  ITypeLib* library = nullptr;
  HRESULT hr = LoadOwnLibrary(&library, path, MAX_PATH * 2);
  if (FAILED(hr)) return hr;
  hr = RegisterTypeLib(library, path, nullptr);
  library->Release();
  return hr;
}

KXSRV_API HRESULT WINAPI DllUnregisterServer() {
  return UnRegisterTypeLib(LIBID_KxSrvSupport, KXSRV_TYPELIB_MAJOR, KXSRV_TYPELIB_MINOR, 0, SYS_WIN32);
}
