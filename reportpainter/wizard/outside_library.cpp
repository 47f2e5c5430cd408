// Outside libraries loaded by their full path from gvdesign's folder.
#include "wizard/outside_library.h"

#include <string>

#include "canvas/canvas_module.h"

// Builds a full path from a bare file name and either the folder named by an environment variable
// or gvdesign's own folder, then loads it; a name with a slash, backslash or colon is refused.
HMODULE pgvLoadOutsideLibrary(const wchar_t* name, const wchar_t* folderVariable) {
  if (!name || !name[0] || wcschr(name, L'\\') || wcschr(name, L'/') || wcschr(name, L':')) return nullptr;
  std::wstring folder;
  if (folderVariable) {
    wchar_t given[MAX_PATH] = L"";
    const DWORD n = GetEnvironmentVariableW(folderVariable, given, MAX_PATH);
    // For a value too long the call returns the size needed, so it counts as unset.
    if (n > 0 && n < MAX_PATH) folder.assign(given, n);
  }
  if (folder.empty()) {
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = GetModuleFileNameW(kxgvd::Module(), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    folder.assign(path, n);
    const size_t slash = folder.find_last_of(L"\\/");
    folder.resize(slash == std::wstring::npos ? 0 : slash);
  }
  if (folder.empty()) return nullptr;
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const std::wstring path = folder + name;
  // With this flag the library's own dependencies are looked for in its folder first.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
