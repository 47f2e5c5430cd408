// KXDXSETUP_DirectXDoInstall: offers the DirectX run time, runs the setup program installed
// beside this library and waits for it, then asks the user to restart the product.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <softpub.h>
#include <wintrust.h>

#include <string>

#include "kxcommon/kc_base.h"
#include "kxdxsetup/kxdxsetup.h"
#include "resource.h"

namespace {

HINSTANCE g_module = nullptr;

constexpr int kCaptionLimit = 499;
constexpr int kMessageLimit = 2999;

std::wstring loadText(UINT id, int limit) {
  std::wstring text(static_cast<size_t>(limit), L'\0');
  const int n = LoadStringW(g_module, id, text.data(), limit);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// The full path of a module, the buffer growing from `size` while the path comes within
// 100 characters of its end; `size` keeps the last size used.
std::wstring modulePath(HMODULE module, DWORD& size) {
  for (;;) {
    std::wstring path(size, L'\0');
    const DWORD n = GetModuleFileNameW(module, path.data(), size - 1);
    if (n + 100 <= size) {
      path.resize(n);
      return path;
    }
    size *= 2;
  }
}

bool isTrusted(const std::wstring& program) {
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = program.c_str();
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result == ERROR_SUCCESS;
}

bool elevationNeeded() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  return version.dwMajorVersion >= 6 && !IsUserAnAdmin();
}

// Waits for the setup process, keeping the windows painted: paint messages and those of the
// window on top when the setup started are dispatched, every other message stays queued.
void waitFor(HANDLE process, HWND top) {
  for (;;) {
    const DWORD woke =
        MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    while (top && IsWindow(top) && PeekMessageW(&msg, top, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The boxes' owner: the foreground window when it is one of this process's. Another
// program's window may close while the box waits on it, and the box then fails to appear.
HWND boxOwner() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId() ? foreground : nullptr;
}

int doInstall() {
  const std::wstring question = loadText(IDS_QUESTION, kMessageLimit);
  const std::wstring questionCaption = loadText(IDS_QUESTION_CAPTION, kCaptionLimit);
  // A quiet process answers no: nothing is installed without someone there to agree.
  const int answer = KcMessageBox(boxOwner(), question.c_str(), questionCaption.c_str(), MB_YESNO | MB_TASKMODAL, IDNO);
  if (answer != IDYES) return answer;

  DWORD size = 1000;
  std::wstring folder = modulePath(g_module, size);
  folder.resize(folder.find_last_of(L'\\') == std::wstring::npos ? 0 : folder.find_last_of(L'\\'));
  const std::wstring program = folder + L"\\dxre\\dxsetup.exe";

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = GetForegroundWindow();
  info.lpFile = program.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  const bool elevate = elevationNeeded();
  info.lpVerb = elevate ? L"RunAs" : L"open";
  // An elevated start runs only a program whose signature the system trusts. A plain one is
  // an ordinary process start in the program's folder: the shell's "open" of a program is
  // the same start, by a longer way that can stall where no shell window runs.
  if (!elevate) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started = {};
    std::wstring command = L"\"" + program + L"\"";
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                       &started)) {
      CloseHandle(started.hThread);
      info.hProcess = started.hProcess;
    }
  } else if (isTrusted(program)) {
    ShellExecuteExW(&info);
  }

  const HWND top = GetTopWindow(nullptr);
  if (info.hProcess) {
    waitFor(info.hProcess, top);
    CloseHandle(info.hProcess);
  }

  const std::wstring doneCaption = loadText(IDS_DONE_CAPTION, kCaptionLimit);
  const std::wstring host = modulePath(nullptr, size);
  const bool ide = host.size() >= 9 && (host[host.size() - 9] == L'K' || host[host.size() - 9] == L'k');
  const std::wstring done = loadText(ide ? IDS_RESTART_IDE : IDS_RESTART_RUNTIME, kMessageLimit);
  return KcMessageBox(boxOwner(), done.c_str(), doneCaption.c_str(), MB_OK | MB_TASKMODAL, IDOK);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" int __stdcall KXDXSETUP_DirectXDoInstall() {
  try {
    return doInstall();
  } catch (...) {
    return IDABORT;
  }
}
