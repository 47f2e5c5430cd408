// The module's state, its host tests and its lookup of the host's services.
#include "base/module_state.h"

#include <kxcommon/kc_base.h>
#include <kxcommon/kc_service_context.h>

#include <cstdarg>
#include <cwchar>

namespace kxsrv {
namespace {

HMODULE g_module = nullptr;
HMODULE g_loaded[32] = {};
int g_loadedCount = 0;

// The host-service cache: a handle or address not found stays null and is looked up again.
HMODULE g_qndev = nullptr;
FARPROC g_qndevGetInterface = nullptr;
HMODULE g_kxsystem = nullptr;
FARPROC g_kxGetContext = nullptr;

bool Loaded(const wchar_t* image) { return GetModuleHandleW(image) != nullptr; }

using QndevGetInterface = HRESULT(WINAPI*)(REFIID, void**);
// kxsystem hands out its service provider, a service context: lookup is slot 3.
using KxGetContext = IKcServiceContext*(WINAPI*)();

}  // namespace

void SetModule(HMODULE module) { g_module = module; }

HMODULE ThisModule() {
  if (g_module) return g_module;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool AppendLoadedLibrary(HMODULE library) {
  if (!library || g_loadedCount >= 32) return false;
  g_loaded[g_loadedCount++] = library;
  return true;
}

void FreeLoadedLibraries() {
  while (g_loadedCount > 0) {
    --g_loadedCount;
    FreeLibrary(g_loaded[g_loadedCount]);
    g_loaded[g_loadedCount] = nullptr;
  }
}

int LoadedLibraryCount() { return g_loadedCount; }

int IsQendraHost() { return Loaded(L"qendra.exe") ? 1 : 0; }
int IsBrenmoorHost() { return Loaded(L"brenmoor.exe") ? 1 : 0; }
int IsKxHost() { return !IsQendraHost() && !IsBrenmoorHost() ? 1 : 0; }
int IsDesignerHost() { return Loaded(L"gvstudio120.exe") || Loaded(L"devenv.exe") ? 1 : 0; }
int IsEclipseHost() { return Loaded(L"eclipse.exe") || Loaded(L"javaw.exe") ? 1 : 0; }
int IsDevenvHost() { return Loaded(L"devenv.exe") ? 1 : 0; }

HRESULT GetHostInterface(REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (IsQendraHost()) {
    if (!g_qndev) {
      g_qndev = GetModuleHandleW(L"qndev");
      if (g_qndev) g_qndevGetInterface = GetProcAddress(g_qndev, "QNDEV_GetInterface");
    }
    if (g_qndevGetInterface)
      return reinterpret_cast<QndevGetInterface>(reinterpret_cast<void*>(g_qndevGetInterface))(iid, object);
    return E_FAIL;
  }
  if (!g_kxsystem) {
    g_kxsystem = GetModuleHandleW(L"kxsystem.dll");
    if (g_kxsystem) g_kxGetContext = GetProcAddress(g_kxsystem, "KX_GetContext");
  } else if (!g_kxGetContext) {
    g_kxGetContext = GetProcAddress(g_kxsystem, "KX_GetContext");
  }
  if (!g_kxGetContext) return E_FAIL;
  IKcServiceContext* context = reinterpret_cast<KxGetContext>(reinterpret_cast<void*>(g_kxGetContext))();
  if (!context) return E_FAIL;
  return context->QueryService(iid, object);
}

int HostMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  using SyMessageBoxText = int (*)(void*, HWND, const wchar_t*, const wchar_t*, UINT);
  if (HMODULE kxsystem = GetModuleHandleW(L"kxsystem.dll")) {
    if (FARPROC box = GetProcAddress(kxsystem, "SyMessageBoxText"))
      return reinterpret_cast<SyMessageBoxText>(reinterpret_cast<void*>(box))(nullptr, owner, caption, text, style);
  }
  int answer = IDOK;
  if ((style & MB_TYPEMASK) == MB_YESNO || (style & MB_TYPEMASK) == MB_YESNOCANCEL) answer = IDYES;
  return KcMessageBox(owner, text, caption, style, answer);
}

std::wstring Text(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(ThisModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring Format(UINT id, ...) {
  const std::wstring format = Text(id);
  wchar_t buffer[4097];
  va_list arguments;
  va_start(arguments, id);
  const int written = _vsnwprintf(buffer, 4096, format.c_str(), arguments);
  va_end(arguments);
  buffer[4096] = L'\0';
  return written < 0 ? std::wstring(buffer) : std::wstring(buffer, static_cast<size_t>(written));
}

}  // namespace kxsrv
