// The module handle the managed generators load kxgenshare's build texts and dialog through,
// and the end of a cancelled tool run.
#include <windows.h>

#include <tlhelp32.h>

#include "kxgenshare/kxgenshare_build.h"

HINSTANCE h_KXBaseGenInstance = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) h_KXBaseGenInstance = instance;
  return TRUE;
}

namespace {

// The first running process whose parent is `parent`, 0 when there is none. A console host
// the system started for `parent` is not one of its tools and is passed over: ending it
// instead would leave the tool running without its console.
DWORD FirstChildOf(DWORD parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD child = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !child; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent &&
        lstrcmpiW(entry.szExeFile, L"conhost.exe") != 0)
      child = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return child;
}

}  // namespace

KXGSAPI int KXTerminateProcess(UINT exitCode, HANDLE process, DWORD processId, int child) {
  // The child is found and held first but ended after the process: ended first, it could let
  // the process end by itself with an exit code of its own before it is ended with `exitCode`.
  HANDLE childHandle = nullptr;
  if (child && processId) {
    if (const DWORD id = FirstChildOf(processId)) childHandle = OpenProcess(PROCESS_TERMINATE, FALSE, id);
  }
  if (process) {
    TerminateProcess(process, exitCode);
    CloseHandle(process);
  }
  if (childHandle) {
    TerminateProcess(childHandle, 1);
    CloseHandle(childHandle);
  }
  return 1;
}
