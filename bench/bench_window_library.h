// A library of window entries for the library painter's benchmarks (header only).
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_lib.h"

namespace kxbench {

// A new library `prefix` + this process's id + ".kxl" in the temporary folder with
// `windows` windows, each the entries "w_NNNN.win" and "w_NNNN.srw" with the comment
// "window N" and a four-byte body, written from the last down. Its path, or the empty text
// with `error` naming the step that failed.
inline std::wstring MakeWindowLibrary(KCPOOL pool, const wchar_t* prefix, int windows, const char** error) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) + L".kxl";
  DeleteFileW(path.c_str());
  if (KcLibCreate(pool, path.c_str(), L"bench") != 0) {
    *error = "the library cannot be made";
    return {};
  }
  KCLIB library = KcLibOpen(pool, path.c_str(), KC_LIB_WRITE, 0);
  if (!library) {
    *error = "the library cannot be opened";
    return {};
  }
  for (int i = windows - 1; i >= 0; --i) {
    for (const wchar_t* extension : {L"win", L"srw"}) {
      wchar_t name[32];
      swprintf(name, 32, L"w_%04d.%ls", i, extension);
      KcLibEntryRecord record{};
      swprintf(record.comment, 256, L"window %d", i);
      if (KcLibEntryOpen(library, name, KC_LIB_READWRITE, &record) != 0) {
        KcLibClose(library);
        *error = "an entry cannot be written";
        return {};
      }
      KcLibEntryWrite(library, "body", 4);
      KcLibEntryClose(library);
    }
  }
  KcLibClose(library);
  return path;
}

}  // namespace kxbench
