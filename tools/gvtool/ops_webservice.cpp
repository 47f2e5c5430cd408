// Web-service reports: the settings that must hold before the report is compiled (a
// compile generates the report's proxy assemblies, a retrieve loads the web-service
// runtime), taken from the front of the command line:
//   --dll-dir DIR   DLLs of DIR come before the tool's own: each is loaded from DIR
//                   first, and DIR is the DLL folder for the rest of the run
//   --load DLL      loads DLL by name before the compile, as a host that has it (the
//                   report painter gvdesign.dll)
//   --ini PATH      the settings file the engine reads (KX_INI)
// When the compile leaves a text (a failed generation), "compile " and the text come
// first.
#include <string>

#include "session.h"

namespace gvtool {

namespace {

bool TakeSetting(const std::wstring& name, const std::wstring& value) {
  if (name == L"--dll-dir") {
    SetDllDirectoryW(value.c_str());
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((value + L"\\*.dll").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        LoadLibraryW((value + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    return true;
  }
  if (name == L"--load") {
    if (!LoadLibraryW(value.c_str()))
      std::fprintf(stderr, "gvtool: %s does not load\n", kxsupport::ToUtf8(value).c_str());
    return true;
  }
  if (name == L"--ini") {
    SetEnvironmentVariableW(L"KX_INI", value.c_str());
    return true;
  }
  return false;
}

}  // namespace

int TakeHostSettings(int argc, wchar_t** argv) {
  int from = 1;
  while (from + 1 < argc && TakeSetting(argv[from], argv[from + 1])) from += 2;
  if (from == 1) return argc;
  const int taken = from - 1;
  for (int i = from; i < argc; ++i) argv[i - taken] = argv[i];
  argv[argc - taken] = nullptr;
  return argc - taken;
}

void PrintCompileText(const wchar_t* text) {
  if (text && *text) Print(std::wstring(L"compile ") + text);
}

}  // namespace gvtool
