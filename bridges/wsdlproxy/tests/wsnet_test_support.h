// What the WSDL proxy library's tests share: the library bound export by export as its
// callers bind it, the stand-in runtime's log and script, and folders of a test's own.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kxsupport/temp.h"

namespace wsnettest {

using VoidFn = int(__cdecl*)();
using TextFn = int(__cdecl*)(const wchar_t*);
using TwoTextFn = int(__cdecl*)(const wchar_t*, const wchar_t*);
using GenerateFn = int(__cdecl*)(const wchar_t*, int);
using BufferFn = int(__cdecl*)(wchar_t*);

inline HMODULE Library() {
  static HMODULE library = [] {
    SetDllDirectoryW(L"" KX_CLRFAKE_DIR);
    return LoadLibraryW(L"kxwsdlproxy.dll");
  }();
  return library;
}

template <typename Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Library(), name)));
}

// A text getter called as the callers call it: for the length, then into length + 1 zeroed
// units. overrun: the unit after the text was written.
struct Got {
  int result = 0;
  std::wstring text;
  bool overrun = false;
};
inline Got Get(const char* name) {
  BufferFn getter = Export<BufferFn>(name);
  Got got;
  const int length = getter(nullptr);
  got.result = length;
  if (length < 0) return got;
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  got.result = getter(buffer.data());
  got.text.assign(buffer.data(), static_cast<size_t>(length));
  got.overrun = buffer[length] != L'\0';
  return got;
}
inline std::wstring LastError() { return Get("wsnet_getLastError").text; }

using kxsupport::RemoveTree;

// The folders FreshFolder made.
inline std::vector<std::wstring>& MadeFolders() {
  static std::vector<std::wstring> folders;
  return folders;
}

// A new, empty folder of the test's own in the temporary folder (no trailing backslash),
// named once in the process: a tool's output file may stay open for a moment after the tool
// ended, so folders are removed at the end of the test rather than reused.
inline std::wstring FreshFolder(const wchar_t* name) {
  static int made = 0;
  const std::wstring folder =
      kxsupport::FreshTempPath(L"wsnet", (std::wstring(name) + std::to_wstring(++made)).c_str());
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  MadeFolders().push_back(folder);
  return folder;
}

// Removes the folders made so far, waiting (at most 20 s) while a file in them is still held.
inline void RemoveMadeFolders() {
  for (const std::wstring& folder : MadeFolders()) {
    for (int poll = 0; poll < 400 && !RemoveTree(folder); ++poll) Sleep(50);
  }
  MadeFolders().clear();
}

inline void WriteFile(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr) << "cannot write";
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

inline std::string Narrow(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The lines of a UTF-8 log file (none when it is missing).
inline std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  const std::string bytes = kxsupport::ReadFileBytes(path);
  if (bytes == "<missing>") return lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The stand-in runtime's log of one test, and its script.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library(), nullptr);
    log_ = kxsupport::FreshTempPath(L"wsnet", L"clr.log");
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", log_.c_str());
    Script(L"");
  }
  void TearDown() override {
    Export<VoidFn>("wsnet_uninit")();
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", nullptr);
    DeleteFileW(log_.c_str());
    RemoveMadeFolders();
  }
  void Script(const wchar_t* text) { SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", text); }
  std::vector<std::string> Log() { return Lines(log_); }
  void ClearLog() { DeleteFileW(log_.c_str()); }
  // The log's lines that begin with the text.
  std::vector<std::string> LogOf(const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : Log())
      if (line.compare(0, start.size(), start) == 0) found.push_back(line);
    return found;
  }

  std::wstring log_;
};

}  // namespace wsnettest
