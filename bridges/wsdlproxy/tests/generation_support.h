// The generation tests' world: the registry's machine and user keys moved below a key of the
// test's own (InstallRoot with a framework folder whose csc.exe is kxtoolfake; the proxy
// server settings), kxtoolfake's log and script, and one generation run.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "wsnet_test_support.h"

namespace wsnettest {

const wchar_t kProxyKey[] = L"Software\\Talvern\\Korvexstudio\\17.0\\ProxyServer";

// One run's outcome: the result, the last error, kxtoolfake's lines ("NAME|CWD|ARG|...").
struct Outcome {
  int result = 0;
  std::wstring error;
  std::vector<std::string> tools;
};

class GenerationTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    own_ = L"Software\\KxTests\\wsnet" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (own_ + L"\\machine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &machine_, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (own_ + L"\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &user_, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_), ERROR_SUCCESS);
    // The framework folder: InstallRoot\v4.0.30319\csc.exe.
    framework_ = FreshFolder(L"fw");
    CreateDirectoryW((framework_ + L"\\v4.0.30319").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(L"" KX_TOOLFAKE_EXE, (framework_ + L"\\v4.0.30319\\csc.exe").c_str(), FALSE));
    SetMachineValue(L"InstallRoot", framework_ + L"\\");
    toolLog_ = kxsupport::FreshTempPath(L"wsnet", L"tools.log");
    toolScript_ = kxsupport::FreshTempPath(L"wsnet", L"tools.txt");
    SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", toolLog_.c_str());
    SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", toolScript_.c_str());
    base_ = FreshFolder(L"base");
    work_ = base_ + L"\\TmpWebService";
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    current_ = current;
    ASSERT_EQ(Export<TextFn>("wsnet_init")(base_.c_str()), 0);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(machine_);
    RegCloseKey(user_);
    RegDeleteTreeW(HKEY_CURRENT_USER, own_.c_str());
    SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", nullptr);
    SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", nullptr);
    DeleteFileW(toolLog_.c_str());
    DeleteFileW(toolScript_.c_str());
  }

  void SetMachineValue(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\.NETFramework", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  void DeleteMachineValue(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\.NETFramework", 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
      RegDeleteValueW(key, name);
      RegCloseKey(key);
    }
  }
  // The proxy server settings: NAME=VALUE pairs, the key emptied first.
  void SetProxy(const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kProxyKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProxyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : values)
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  // One generation of the location with kxtoolfake's script (its lines, UTF-8).
  Outcome Generate(const wchar_t* location, const wchar_t* name, int overwrite, const std::string& script) {
    WriteFile(toolScript_, script);
    DeleteFileW(toolLog_.c_str());
    if (location) Export<TextFn>("wsnet_setWSDLLocation")(location);
    Outcome run;
    run.result = Export<GenerateFn>("wsnet_GenerateCSCode")(name, overwrite);
    run.error = LastError();
    run.tools = Lines(toolLog_);
    // The process's current directory never changes.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::wstring(current), current_);
    return run;
  }
  // The tool line's arguments after the name and folder.
  static std::vector<std::string> Arguments(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      const size_t bar = line.find('|', start);
      parts.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return parts;
  }
  std::string W(const std::wstring& tail = L"") { return Narrow(work_ + tail); }

  std::wstring own_, framework_, toolLog_, toolScript_, base_, work_, current_;
  HKEY machine_ = nullptr, user_ = nullptr;
};

// A script that makes the WSDL tool write NAME.cs and the compiler NAME.dll.
inline std::string Builds(const std::string& name, const std::string& dll = "MZ") {
  return "wsdl.write=" + name + ".cs>// proxy\ncsc.write=" + name + ".dll>" + dll + "\n";
}

}  // namespace wsnettest
