// kxfilescc's registration where the process may not write HKEY_LOCAL_MACHINE: the key
// stands for a key of this test that takes no lasting subkeys (Wine grants every process
// write access to the machine key and does not hold a handle's access against the
// creation of subkeys; a volatile key refuses them), so DllRegisterServer fails and
// leaves no "KX Native" value; with a writable key in its place it stores its values.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxsupport/process.h"

namespace {

using RegisterFn = HRESULT(__stdcall*)();

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\KxfilesccRegistration\\" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    module_ = LoadLibraryW((kxsupport::ProgramDir() + L"kxfilescc.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (machine_) RegCloseKey(machine_);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    if (module_) FreeLibrary(module_);
  }

  // HKEY_LOCAL_MACHINE becomes this test's key, opened with `access`.
  void OverrideMachine(REGSAM access, DWORD options = REG_OPTION_NON_VOLATILE) {
    // The parent is made lasting first: a volatile key made with its parents would make them
    // volatile too, and the next test's lasting key could not be made below them.
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KxfilesccRegistration", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(made);
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &made, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(made);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, access, &machine_), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_), ERROR_SUCCESS);
  }

  HRESULT Call(const char* name) {
    auto fn = reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    return fn ? fn() : E_NOTIMPL;
  }

  std::wstring Value(const std::wstring& key, const wchar_t* name) {
    wchar_t text[512] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, (root_ + L"\\" + key).c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
      return L"(none)";
    return text;
  }

  std::wstring root_;
  HMODULE module_ = nullptr;
  HKEY machine_ = nullptr;
};

const wchar_t kInstalled[] = L"SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders";
const wchar_t kProvider[] = L"Software\\Talvern\\Korvexstudio\\17.0\\Native SCC";

}  // namespace

TEST_F(RegistrationTest, ReadOnlyMachineKeyRefusesRegistration) {
  OverrideMachine(KEY_READ, REG_OPTION_VOLATILE);
  EXPECT_EQ(static_cast<uint32_t>(Call("DllRegisterServer")), 0x80040201u);
  EXPECT_EQ(Value(kInstalled, L"KX Native"), L"(none)");
  EXPECT_EQ(Value(kProvider, L"SCCServerName"), L"(none)");
  EXPECT_EQ(Call("DllUnregisterServer"), S_OK);
}

TEST_F(RegistrationTest, WritableMachineKeyTakesTheValuesAndLosesThem) {
  OverrideMachine(KEY_ALL_ACCESS);
  EXPECT_EQ(Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(Value(kInstalled, L"KX Native"), kProvider);
  EXPECT_EQ(Value(kProvider, L"SCCServerName"), L"KX Native SCC");
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module_, path, MAX_PATH);
  EXPECT_EQ(Value(kProvider, L"SCCServerPath"), path);
  DWORD hide = 0, size = sizeof hide;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (root_ + L"\\" + kProvider).c_str(), L"HideInVisualStudio",
                         RRF_RT_REG_DWORD, nullptr, &hide, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(hide, 1u);
  EXPECT_EQ(Call("DllUnregisterServer"), S_OK);
  EXPECT_EQ(Value(kInstalled, L"KX Native"), L"(none)");
  EXPECT_EQ(Value(kProvider, L"SCCServerName"), L"(none)");
}
