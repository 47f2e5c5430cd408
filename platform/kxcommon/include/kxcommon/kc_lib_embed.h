// A library built into a module: what the build tools that append a library to a DLL
// after every link share (the tool's command line "TOOL DLL", the library "DLL.kxl"
// written beside the module in the Unicode form, appended and deleted again). Header only:
// each tool builds its own copy and links kxcommon for the library engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"

// Writes the entry (created or replaced) with its comment: true when every byte is written
// and the entry closed.
inline bool KcLibPutEntry(KCLIB lib, const wchar_t* name, const void* data, uint32_t bytes, const wchar_t* comment) {
  KcLibEntryRecord description{};
  wcsncpy(description.comment, comment ? comment : L"", KC_LIB_MAX_COMMENT);
  if (KcLibEntryOpen(lib, name, KC_LIB_READWRITE, &description) != 0) return false;
  const bool written = KcLibEntryWrite(lib, data, bytes) == static_cast<int>(bytes);
  return KcLibEntryClose(lib) == 0 && written;
}

// The tool's main: makes the library (a file of that name left earlier is replaced; the
// library's own comment is `comment`), lets `fill` write its entries, appends the library
// to DLL (replacing one appended earlier) and deletes the file. 0; 1 when a step fails,
// told on the error stream as "TOOL: cannot append WHAT to DLL"; 2 with the usage for a
// wrong command line.
inline int KcLibEmbedMain(int argc, wchar_t** argv, const wchar_t* tool, const wchar_t* comment, const wchar_t* what,
                          bool (*fill)(KCLIB lib)) {
  KcSetQuiet(1);
  if (argc != 2) {
    fwprintf(stderr, L"usage: %ls DLL\n", tool);
    return 2;
  }
  const std::wstring module = argv[1];
  const std::wstring library = module + L".kxl";
  DeleteFileW(library.c_str());
  int rc = 1;
  if (KcLibCreateEx(nullptr, library.c_str(), comment, KC_LIB_FORM_UNICODE) == 0) {
    if (KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0)) {
      const bool ok = fill(lib);
      rc = KcLibClose(lib) == 0 && ok ? 0 : 1;
    }
  }
  if (rc == 0) rc = KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"%ls: cannot append %ls to %ls\n", tool, what, module.c_str());
  return rc;
}
