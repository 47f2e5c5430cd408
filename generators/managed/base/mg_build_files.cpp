// File and text helpers both managed generators' builds use alike.
#include "mg_build_files.h"

#include <stdio.h>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"

namespace kxmg {

bool IsPlainFile(const std::wstring& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ResourceFolder(const std::wstring& item) {
  std::wstring folder;
  if (!item.empty() && item.back() == L'\\') {
    folder = item;
  } else if (wchar_t* directory = KcPathDirectoryDup(item.c_str())) {
    folder = directory;
    KcDelete(directory);
  }
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

std::wstring VersionText(const KXGVersionNumbers& version) {
  wchar_t text[51];
  swprintf(text, 51, L"%d.%d.%d.%d", version.major, version.minor, version.build, version.revision);
  return text;
}

std::wstring ResourceListText(const std::vector<CKX_String>& entries) {
  std::wstring resources;
  for (const CKX_String& entry : entries) {
    const std::wstring path = TextOf(entry);
    if (!IsPlainFile(path)) continue;
    const size_t slash = path.rfind(L'\\');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!resources.empty()) resources += L";";
    resources += L"\"" + path + L"\",\"" + name + L"\"";
  }
  return resources;
}

}  // namespace kxmg
