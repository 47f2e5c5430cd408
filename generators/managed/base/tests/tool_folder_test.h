// What the managed generators' build tests share: UTF-8 and UTF-16 texts, files written and
// folders removed, UTF-16 files with their mark read back, texts escaped for the stand-ins'
// script, the processes of a program and their end, and a folder of the test's own in which
// kxtoolfake's stand-ins (bin/toolfake) run: their log and script there, the environment
// naming them, a cancel event and a thread that sets it once a stand-in runs, and a .NET home
// and framework folder holding the stand-ins.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "kxsupport/temp.h"

namespace kxtoolfolder {

inline std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

inline std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// `text` for a .write line of the fakes' script, in the fake's escapes.
inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  return out;
}

// A UTF-16 file's text after its byte-order mark; "<no mark>" when it has none.
inline std::wstring ReadMarkedUtf16(const std::wstring& path) {
  const std::string bytes = kxsupport::ReadFileBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return L"<no mark>";
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

// Removes a file or a folder with everything below it; nothing when there is none.
inline void RemoveTree(const std::wstring& path) {
  const std::wstring from = path + std::wstring(1, L'\0');
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

// The processes running the given program file, by full image name.
inline std::vector<DWORD> ProcessesOf(const std::wstring& image) {
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {sizeof(entry)};
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    wchar_t name[MAX_PATH];
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, name, &size) && _wcsicmp(name, image.c_str()) == 0 &&
        WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
      found.push_back(entry.th32ProcessID);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return found;
}

// Whether no process runs the program file `image`, waiting up to ten seconds for the last to end.
inline bool NoneRunning(const std::wstring& image) {
  for (int i = 0; i < 1000 && !ProcessesOf(image).empty(); ++i) Sleep(10);
  return ProcessesOf(image).empty();
}

// A fresh folder {temp}\{prefix}{the test's name} (an earlier run's folder of that name
// removed first), kxtoolfake's stand-ins in the test program's toolfake folder, their log
// {root}\tools.log and script {root}\tools.script named by KX_TOOLFAKE_LOG and
// KX_TOOLFAKE_SCRIPT, and a manual-reset cancel event.
class ToolFolderTest : public testing::Test {
 protected:
  explicit ToolFolderTest(const wchar_t* prefix) : prefix_(prefix) {}

  void SetUp() override {
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = kxsupport::FreshTempPath(prefix_, Wide(name).c_str());
    RemoveTree(root_);
    CreateDirectoryW(root_.c_str(), nullptr);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    fakes_ = self;
    fakes_ = fakes_.substr(0, fakes_.find_last_of(L'\\')) + L"\\toolfake\\";
    toolLog_ = root_ + L"\\tools.log";
    script_ = root_ + L"\\tools.script";
    _wputenv_s(L"KX_TOOLFAKE_LOG", toolLog_.c_str());
    _wputenv_s(L"KX_TOOLFAKE_SCRIPT", script_.c_str());
    cancel_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    CloseHandle(cancel_);
    _wputenv_s(L"KX_TOOLFAKE_SCRIPT", L"");
  }

  // Copies the stand-in `tool`.exe to `to`: false when it cannot.
  bool CopyFake(const std::wstring& tool, const std::wstring& to) const {
    return CopyFileW((fakes_ + tool + L".exe").c_str(), to.c_str(), FALSE) != 0;
  }
  // The .NET home `home` with the stand-ins `tools` in its bin and the framework folder
  // `framework` with the stand-in csc (the folders made), named by KXNET_HOME and
  // NET_FRAMEWORK_KX170.
  void FakeDotNetHome(const std::wstring& home, const std::wstring& framework,
                      std::initializer_list<const wchar_t*> tools) const {
    for (const std::wstring& folder : {home, home + L"\\bin", framework}) CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* tool : tools) ASSERT_TRUE(CopyFake(tool, home + L"\\bin\\" + tool + L".exe"));
    ASSERT_TRUE(CopyFake(L"csc", framework + L"\\csc.exe"));
    _wputenv_s(L"KXNET_HOME", home.c_str());
    _wputenv_s(L"NET_FRAMEWORK_KX170", framework.c_str());
  }
  // A thread that sets the cancel event, as the user's Stop does, once the stand-in `tool` runs:
  // its log line written and its program file `image` running.
  std::thread CancelOnceRunning(const std::string& tool, const std::wstring& image) {
    return std::thread([this, tool, image] {
      for (int i = 0; i < 6000 && !Contains(ToolLog(), tool + "|"); ++i) Sleep(10);
      for (int i = 0; i < 6000 && ProcessesOf(image).empty(); ++i) Sleep(10);
      SetEvent(cancel_);
    });
  }
  // The fakes' script, one "NAME.op=VALUE" a line.
  void Script(const std::string& lines) { WriteBytes(script_, lines); }
  std::string ToolLog() const { return kxsupport::ReadFileBytes(toolLog_); }

  const wchar_t* prefix_;
  std::wstring root_, fakes_, toolLog_, script_;
  HANDLE cancel_ = nullptr;
};

}  // namespace kxtoolfolder
