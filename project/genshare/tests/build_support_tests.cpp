// kx_add_test: DESKTOP
// What the managed generators' builds take from kxgenshare: its texts and progress dialog
// through the exported module handle, and the end of a tool run with its first child.
#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <string>

#include "kxgenshare/kxgenshare_build.h"

namespace {

std::wstring Text(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(h_KXBaseGenInstance, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 ? std::wstring(text, length) : std::wstring(L"(none)");
}

TEST(BuildSupport, ModuleHandleGivesTheBuildTextsAndTheProgressDialog) {
  ASSERT_EQ(h_KXBaseGenInstance, GetModuleHandleW(L"kxgenshare.dll"));
  const struct {
    UINT id;
    const wchar_t* text;
  } cases[] = {
      {KXGS_IDS_DEPLOY_SUCCEEDED, L"Deploy succeeded."},
      {KXGS_IDS_DEPLOY_CANCELED, L"Deploy canceled."},
      {KXGS_IDS_PROPERTIES, L"Properties"},
      {KXGS_IDS_ERROR_LAUNCHING,
       L"Error launching \"%s\".\r\nCheck whether the application executable file exists and is a valid executable "
       L"file."},
      {KXGS_IDS_SYSTEM_FUNCTION_UNSUPPORTED, L"System function \"%s\" is not supported. "},
      {KXGS_IDS_POST_BUILD_EVENT, L"Executing post-build event %d of %d : "},
      {KXGS_IDS_TMP_MISSING, L"The directory \"%s\" specified by environment variable TMP does not exist."},
      {KXGS_IDS_CANNOT_SIGN,
       L"Cannot sign the assembly with the designated strong name key file. Make sure the key file is valid."},
  };
  for (const auto& entry : cases) EXPECT_EQ(Text(entry.id), entry.text) << entry.id;
  for (UINT id = 103; id <= 142; ++id) {
    const bool defined = id <= 107 || id == 112 || id == 113 || id == 114 || id == 121 || (id >= 125 && id <= 128) ||
                         id == 130 || (id >= 135 && id <= 137) || id >= 139;
    EXPECT_EQ(Text(id) != L"(none)", defined) << id;
  }
  HWND dialog = CreateDialogParamW(h_KXBaseGenInstance, MAKEINTRESOURCEW(KXGS_DLG_DEPLOYING), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  wchar_t text[128] = {};
  GetWindowTextW(dialog, text, 128);
  EXPECT_STREQ(text, L"Deploying...");
  GetDlgItemTextW(dialog, IDCANCEL, text, 128);
  EXPECT_STREQ(text, L"Stop");
  DestroyWindow(dialog);
}

// The process named `name` whose parent is `parent`, 0 for none.
DWORD ChildOf(DWORD parent, const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD child = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !child; more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == parent && lstrcmpiW(entry.szExeFile, name) == 0) child = entry.th32ProcessID;
  CloseHandle(snapshot);
  return child;
}

TEST(BuildSupport, TerminateProcessEndsTheRunAndItsFirstChild) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c ping -n 120 127.0.0.1 > nul";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // Whatever the run leaves behind ends with the job when the test does.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  ASSERT_NE(job, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &info));
  AssignProcessToJobObject(job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  // The console host the system starts for cmd comes first among its children; the tool is ping.
  DWORD child = 0;
  for (int i = 0; i < 600 && !child; ++i) {
    child = ChildOf(info.dwProcessId, L"ping.exe");
    if (!child) Sleep(50);
  }
  ASSERT_NE(child, 0u);
  HANDLE childHandle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child);
  ASSERT_NE(childHandle, nullptr);
  HANDLE kept = nullptr;
  DuplicateHandle(GetCurrentProcess(), info.hProcess, GetCurrentProcess(), &kept, 0, FALSE, DUPLICATE_SAME_ACCESS);

  EXPECT_EQ(KXTerminateProcess(7, info.hProcess, info.dwProcessId, 1), 1);
  EXPECT_EQ(WaitForSingleObject(kept, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(childHandle, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(kept, &code);
  EXPECT_EQ(code, 7u);
  GetExitCodeProcess(childHandle, &code);
  EXPECT_EQ(code, 1u);
  CloseHandle(kept);
  CloseHandle(childHandle);
  CloseHandle(job);
  EXPECT_EQ(KXTerminateProcess(0, nullptr, 0, 1), 1);  // nothing to end
}

}  // namespace
