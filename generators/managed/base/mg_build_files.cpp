// File and text helpers both managed generators' builds use alike.
#include "mg_build_files.h"

#include <objbase.h>
#include <stdio.h>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "mg_batch_run.h"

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

std::string NewGuidText() {
  GUID guid = {};
  wchar_t text[40] = {};
  if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) != 39) return std::string(36, '0');
  return AnsiText(std::wstring(text + 1, 36));
}

std::string ReadFileBytes(const std::wstring& path, bool* read) {
  std::string bytes;
  if (read) *read = false;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(file);
  if (read) *read = true;
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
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
