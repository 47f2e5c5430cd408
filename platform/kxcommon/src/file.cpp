// Resolving a file name to a full path with an existence test.
#include <windows.h>

#include <wchar.h>

#include "kxcommon/kc_file.h"

namespace {

bool hasFolderPart(const wchar_t* name) { return wcspbrk(name, L"\\/:") != nullptr; }

bool isFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void copyPath(KcOpenFileRecord* record, const wchar_t* path) {
  wcsncpy(record->path, path, KC_OPENFILE_PATH - 1);
  record->path[KC_OPENFILE_PATH - 1] = 0;
}

}  // namespace

KCAPI int KcOpenFile(const wchar_t* name, KcOpenFileRecord* record, uint32_t style) {
  if (!record) return 0;
  record->errorCode = 0;
  record->path[0] = 0;
  if (!name || !name[0] || style != KC_OF_EXIST) {
    record->errorCode = ERROR_INVALID_PARAMETER;
    return 0;
  }
  wchar_t full[MAX_PATH + 1] = {};
  if (!hasFolderPart(name)) {
    const DWORD n = SearchPathW(nullptr, name, nullptr, MAX_PATH + 1, full, nullptr);
    if (n > 0 && n <= MAX_PATH && isFile(full)) {
      copyPath(record, full);
      return 1;
    }
  }
  const DWORD n = GetFullPathNameW(name, MAX_PATH + 1, full, nullptr);
  if (n == 0 || n > MAX_PATH) {
    record->errorCode = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    copyPath(record, name);
    return 0;
  }
  copyPath(record, full);
  if (isFile(full)) return 1;
  record->errorCode = ERROR_FILE_NOT_FOUND;
  return 0;
}

KCAPI int KcDllAvailable(const wchar_t* name) {
  if (!name || !*name) return 0;
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 0;
  FreeLibrary(module);
  return 1;
}
