// Starting programs for the generators' run commands.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "kxcommon/kc_process.h"

KCAPI int KcProcessStart(const wchar_t* commandLine, const wchar_t* startFolder, int show, HANDLE* process) {
  if (process) *process = nullptr;
  if (!commandLine || !*commandLine) return 0;
  try {
    // CreateProcessW may write into the command line: it gets a copy.
    std::vector<wchar_t> line(commandLine, commandLine + wcslen(commandLine) + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION started{};
    const wchar_t* folder = startFolder && *startFolder ? startFolder : nullptr;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &started))
      return 0;
    CloseHandle(started.hThread);
    if (process) *process = started.hProcess;
    else CloseHandle(started.hProcess);
    return 1;
  } catch (...) {
    return 0;
  }
}
