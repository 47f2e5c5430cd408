// The host tests, which look for modules of given image names in the process (copies of a
// small library loaded under those names), the loaded-library table and the host lookup
// outside an IDE host.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/module_state.h"

namespace {

// A copy of kxcrypto.dll (a small library without side effects at load) in a folder of the
// test's own, loaded under `image`.
class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"kxsrvsupport-hosts-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring bin = self;
    bin = bin.substr(0, bin.find_last_of(L'\\') + 1);
    source_ = bin + L"kxcrypto.dll";
  }
  void TearDown() override {
    for (HMODULE module : loaded_) FreeLibrary(module);
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  HMODULE Load(const std::wstring& image) {
    const std::wstring path = folder_ + L"\\" + image;
    if (!CopyFileW(source_.c_str(), path.c_str(), FALSE)) return nullptr;
    files_.push_back(path);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module) loaded_.push_back(module);
    return module;
  }
  void UnloadAll() {
    for (HMODULE module : loaded_) FreeLibrary(module);
    loaded_.clear();
  }

  std::wstring folder_, source_;
  std::vector<HMODULE> loaded_;
  std::vector<std::wstring> files_;
};

TEST_F(Modules, EachHostIsKnownByTheImagesLoaded) {
  struct Case {
    std::vector<std::wstring> images;
    int qendra, brenmoor, kx, designer, eclipse, devenv;
  } cases[] = {
      {{}, 0, 0, 1, 0, 0, 0},
      {{L"eclipse.exe"}, 0, 0, 1, 0, 1, 0},
      {{L"javaw.exe"}, 0, 0, 1, 0, 1, 0},
      {{L"qendra.exe"}, 1, 0, 0, 0, 0, 0},
      {{L"brenmoor.exe"}, 0, 1, 0, 0, 0, 0},
      {{L"gvstudio120.exe"}, 0, 0, 1, 1, 0, 0},
      {{L"devenv.exe"}, 0, 0, 1, 1, 0, 1},
      {{L"eclipse.exe", L"qendra.exe"}, 1, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    std::wstring names;
    for (const std::wstring& image : c.images) {
      ASSERT_NE(Load(image), nullptr) << image.c_str();
      names += image + L" ";
    }
    EXPECT_EQ(kxsrv::IsQendraHost(), c.qendra) << names.c_str();
    EXPECT_EQ(kxsrv::IsBrenmoorHost(), c.brenmoor) << names.c_str();
    EXPECT_EQ(kxsrv::IsKxHost(), c.kx) << names.c_str();
    EXPECT_EQ(kxsrv::IsDesignerHost(), c.designer) << names.c_str();
    EXPECT_EQ(kxsrv::IsEclipseHost(), c.eclipse) << names.c_str();
    EXPECT_EQ(kxsrv::IsDevenvHost(), c.devenv) << names.c_str();
    UnloadAll();
  }
}

TEST_F(Modules, UnderQendraTheHostLookupGoesToItsModuleOnly) {
  ASSERT_NE(Load(L"qendra.exe"), nullptr);
  void* service = reinterpret_cast<void*>(1);
  EXPECT_EQ(kxsrv::GetHostInterface(IID_IUnknown, &service), E_FAIL);
  EXPECT_EQ(service, nullptr);
  // With qndev loaded (the build's stand-in, which logs each lookup and answers one
  // interface), the lookup is its QNDEV_GetInterface, although kxsystem.dll is loaded too.
  const std::wstring log = folder_ + L"\\qndev.log";
  SetEnvironmentVariableW(L"KX_QNDEV_LOG", log.c_str());
  files_.push_back(log);
  const std::wstring bin = source_.substr(0, source_.find_last_of(L'\\') + 1);
  HMODULE qndev = LoadLibraryW((bin + L"qndev.dll").c_str());
  HMODULE kxsystem = LoadLibraryW((bin + L"kxsystem.dll").c_str());
  ASSERT_NE(qndev, nullptr);
  ASSERT_NE(kxsystem, nullptr);
  service = reinterpret_cast<void*>(1);
  EXPECT_EQ(kxsrv::GetHostInterface(IID_IUnknown, &service), E_NOINTERFACE);
  EXPECT_EQ(service, nullptr);
  char line[200] = {};
  FILE* file = _wfopen(log.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  fgets(line, sizeof line, file);
  fclose(file);
  EXPECT_STREQ(line, "qndev {00000000-0000-0000-C000-000000000046}\n");
  SetEnvironmentVariableW(L"KX_QNDEV_LOG", nullptr);
  FreeLibrary(kxsystem);
  FreeLibrary(qndev);
}

TEST_F(Modules, TheLoadedLibrariesAreFreedAtUnloadAndTheTableHolds32) {
  HMODULE first = Load(L"first.dll");
  HMODULE second = Load(L"second.dll");
  ASSERT_TRUE(first && second);
  // The table takes over this test's references.
  loaded_.clear();
  EXPECT_EQ(kxsrv::LoadedLibraryCount(), 0);
  EXPECT_TRUE(kxsrv::AppendLoadedLibrary(first));
  EXPECT_TRUE(kxsrv::AppendLoadedLibrary(second));
  EXPECT_FALSE(kxsrv::AppendLoadedLibrary(nullptr));
  EXPECT_EQ(kxsrv::LoadedLibraryCount(), 2);
  kxsrv::FreeLoadedLibraries();
  EXPECT_EQ(kxsrv::LoadedLibraryCount(), 0);
  EXPECT_EQ(GetModuleHandleW(L"first.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"second.dll"), nullptr);
  // An empty table frees nothing.
  kxsrv::FreeLoadedLibraries();

  // Each entry holds a reference of its own.
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(kxsrv::AppendLoadedLibrary(LoadLibraryW(L"kernel32.dll")));
  HMODULE extra = LoadLibraryW(L"kernel32.dll");
  EXPECT_FALSE(kxsrv::AppendLoadedLibrary(extra));
  FreeLibrary(extra);
  EXPECT_EQ(kxsrv::LoadedLibraryCount(), 32);
  kxsrv::FreeLoadedLibraries();
  EXPECT_EQ(kxsrv::LoadedLibraryCount(), 0);
}

}  // namespace
