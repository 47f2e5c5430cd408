// The binding of kxchart3d.dll.
#include "core/direct3d_binding.h"

#include <string>

#include "core/module_init.h"

namespace {

struct Binding {
  HMODULE library = nullptr;
  GVD3DAPI api = {};
  KXCHART3D_SESSION session = nullptr;
  int32_t loadsTried = 0;
};

// Built on first use, so the getters below can run before any bind and then find null or zero.
Binding& binding() {
  static Binding b;
  return b;
}

std::wstring rendererFolder() {
  wchar_t folder[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"KX_CHART3D_DIR", folder, MAX_PATH);
  // The call answers the length without the terminator when the text fits, else the size needed
  // with it: 259 characters give 259 and are used, 260 give 261 and fall back to the engine's
  // folder.
  if (n > 0 && n < MAX_PATH) {
    std::wstring text(folder, n);
    if (text.back() != L'\\' && text.back() != L'/') text += L'\\';
    return text;
  }
  return gvEngineFolder();
}

bool resolveAll(HMODULE library, GVD3DAPI* api) {
  bool all = true;
// Each name in the included list expands to one lookup; a miss clears `all` but the rest are still
// looked up.
#define GV_D3D_ENTRY(prefix, name)                                                                                    \
  api->name = reinterpret_cast<decltype(api->name)>(reinterpret_cast<void*>(GetProcAddress(library, #prefix #name))); \
  all = all && api->name != nullptr;
#define GV_D3D_CHART(name) GV_D3D_ENTRY(KXCHART3D_, name)
#define GV_D3D_VIEWPORT(name) GV_D3D_ENTRY(KXD3DVIEWPORT_, name)
#include "core/direct3d_entries.inc"
#undef GV_D3D_CHART
#undef GV_D3D_VIEWPORT
#undef GV_D3D_ENTRY
  return all;
}

}  // namespace

HMODULE gvLoadBesideRenderer(const wchar_t* file) {
  const std::wstring folder = rendererFolder();
  if (folder.empty()) return nullptr;
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // With the full path, this flag makes Windows look for the library's own dependencies in its
  // folder first.
  HMODULE module = LoadLibraryExW((folder + file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // The error mode belongs to the whole process, so the earlier one is put back.
  SetErrorMode(previous);
  return module;
}

void gvBindDirect3D() {
  Binding& b = binding();
  if (b.library) return;
  ++b.loadsTried;
  HMODULE library = gvLoadBesideRenderer(L"kxchart3d.dll");
  if (!library) return;
  // Filled locally, so a failed bind leaves the shared table null.
  GVD3DAPI api = {};
  // A library lacking one of the names counts as missing.
  if (!resolveAll(library, &api)) {
    FreeLibrary(library);
    return;
  }
  b.library = library;
  b.api = api;
  b.session = b.api.CreateSession();
}

bool gvDirect3DBound() { return binding().library != nullptr; }
const GVD3DAPI& gvDirect3DApi() { return binding().api; }
KXCHART3D_SESSION gvDirect3DSession() { return binding().session; }
int32_t gvDirect3DLoadsTried() { return binding().loadsTried; }
