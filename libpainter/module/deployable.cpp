// The deployable library file of a library: a new library beside it, with the extension
// of string 30107, that holds every entry of the library but the object sources (entries
// named ".sr" and one more letter, report definitions ".srd" kept, for those are what a
// report reads at run time).
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "sourcecontrol/library_module.h"
#include "kxcommon/kc_lib.h"
#include "kxsystem.h"

namespace {

std::wstring String(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(PL_LibraryModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

bool IsObjectSource(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || name.size() - dot != 4) return false;
  const std::wstring extension = name.substr(dot + 1);
  return _wcsnicmp(extension.c_str(), L"sr", 2) == 0 && _wcsicmp(extension.c_str(), L"srd") != 0;
}

int Collect(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

}  // namespace

// 0 when the deployable file was built; a negative code when the library does not open
// (-1), the deployable file cannot be made (-2) or an entry does not copy (-3), the earlier
// deployable file then kept as it was.
extern "C" int PL_LibraryBuildKXD(SyIdeContext* context, HWND, const wchar_t* library, const wchar_t*) {
  if (!library || !*library) return -1;
  try {
    std::wstring target = library;
    const size_t dot = target.find_last_of(L'.');
    const size_t slash = target.find_last_of(L"\\/:");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) target.resize(dot);
    target += L"." + String(30107);
    std::vector<std::wstring> names;
    KCLIB source = KcLibOpen(nullptr, library, KC_LIB_READ, 0);
    if (!source) return -1;
    const int walked = KcLibEnumEntriesMatching(source, L".*", &Collect, &names);
    KcLibClose(source);
    if (walked < 0) return -1;
    SyStatusText(context, PL_LibraryModule(), 30108, 0, target.c_str());
    // The new file is built beside the old one and replaces it whole only when every entry
    // copied: a build that fails midway leaves the earlier runtime library as it was.
    const std::wstring building = target + L".new";
    DeleteFileW(building.c_str());
    int result = KcLibCreate(nullptr, building.c_str(), nullptr) == 0 ? 0 : -2;
    for (const std::wstring& name : names)
      if (result == 0 && !IsObjectSource(name) &&
          KcLibEntryCopy(nullptr, name.c_str(), 0, library, building.c_str()) != 0)
        result = -3;
    if (result == 0 && !MoveFileExW(building.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) result = -2;
    if (result != 0) DeleteFileW(building.c_str());
    SyStatusText(context, nullptr, 150, 0);
    return result;
  } catch (...) {
    return -2;
  }
}
