// The managed generators' name checks through kxgenshare's exports: web application, library
// and framework file names, drive letters, file existence, blank trimming, the setup file
// check over real files and the default browser from a registry of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxgenshare/kxgenshare_names.h"
#include "kxsupport/temp.h"

namespace {

std::wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L"(none)"; }

TEST(GenNames, WebApplicationNamesTakeLettersDigitsUnderscoreAndDash) {
  const struct {
    const wchar_t* name;
    int valid;
  } cases[] = {
      {L"app1", 1},    {L"My_Service-2", 1}, {L"-_", 1},        {L"", 0},    {L"my app", 0},
      {L"app.svc", 0}, {L"app/1", 0},        {L"caf\u00e9", 0}, {L"a%b", 0}, {L"ZZ9", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidWebApplicationName(c.name), c.valid) << c.name;
  EXPECT_EQ(IsValidWebApplicationName(nullptr), 0);
}

TEST(GenNames, CurrentApplicationNameComesFromTheSettingsFileCutToTheBuffer) {
  wchar_t buffer[8] = L"old";
  // Before a host made the IDE context there is no application.
  if (!SyGetIdeContext()) {
    EXPECT_EQ(GetCurrentKXAppName(buffer, 8), 1);
    EXPECT_STREQ(buffer, L"");
  }
  ASSERT_NE(KxsHostCreate(0), nullptr);
  const std::wstring ini = kxsupport::FreshTempPath(L"kxgnames", L"kx.ini");
  FILE* file = _wfopen(ini.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fputs("[Application]\r\nAppName=orders_app\r\n", file);
  fclose(file);
  ASSERT_TRUE(KxsHostSetSettingsFile(ini.c_str()));
  const struct {
    int size;
    const wchar_t* name;
  } cases[] = {{8, L"orders_"}, {2, L"o"}, {1, L""}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetCurrentKXAppName(buffer, c.size), 1);
    EXPECT_STREQ(buffer, c.name) << c.size;
  }
  wchar_t whole[261] = {};
  EXPECT_EQ(GetCurrentKXAppName(whole, 261), 1);
  EXPECT_STREQ(whole, L"orders_app");
  EXPECT_EQ(GetCurrentKXAppName(nullptr, 10), 1);
  DeleteFileW(ini.c_str());
}

TEST(GenNames, FileNameTables) {
  const struct {
    const wchar_t* name;
    int library;
    int framework;
  } cases[] = {
      {L"c:\\app\\lib.kxl", 1, 0},
      {L"LIB.KXL", 1, 0},
      {L"lib.kxl.bak", 0, 0},
      {L".kxl", 1, 0},
      {L"kxl", 0, 0},
      {L"C:\\Windows\\Microsoft.NET\\mscorlib.dll", 0, 1},
      {L"system.web.DLL", 0, 1},
      {L"d:/refs/System.Xml.dll", 0, 1},
      {L"System.Web.Services.dll", 0, 1},
      {L"MySystem.dll", 0, 0},
      {L"System.Web.dll\\extra.dll", 0, 0},
      {L"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsKXLFileName(c.name), c.library) << c.name;
    EXPECT_EQ(FileNameIsDotNetFrameworkDllName(c.name), c.framework) << c.name;
  }
  EXPECT_EQ(FileNameIsDotNetFrameworkDllName(nullptr), 0);
  EXPECT_EQ(IsKXLFileName(nullptr), 0);
}

TEST(GenNames, DriveLetterIsCapitalised) {
  const struct {
    const wchar_t* path;
    const wchar_t* result;
  } cases[] = {
      {L"c:\\work\\a.kxl", L"C:\\work\\a.kxl"},     {L"D:\\x", L"D:\\x"}, {L"relative\\c:", L"relative\\c:"},
      {L"\\\\server\\share", L"\\\\server\\share"}, {L"", L""},
  };
  for (const auto& c : cases) {
    std::wstring path = c.path;
    EXPECT_EQ(std::wstring(CapitalizeDriveLetter(path.data())), c.result) << c.path;
  }
  EXPECT_EQ(CapitalizeDriveLetter(nullptr), nullptr);
}

TEST(GenNames, KXAppFileNameComparesTheFilePartOnly) {
  const struct {
    const wchar_t* path;
    const wchar_t* name;
    int same;
  } cases[] = {
      {L"c:\\dlls\\svc.dll", L"svc.dll", 1},   {L"c:\\dlls\\SVC.DLL", L"svc.dll", 1},
      {L"svc_ws.dll", L"svc_ws.dll", 1},       {L"c:\\svc.dll\\other.dll", L"svc.dll", 0},
      {L"c:\\dlls\\mysvc.dll", L"svc.dll", 0},
  };
  for (const auto& c : cases) {
    CKX_String message(L"untouched");
    EXPECT_EQ(FileNameIsKXAppFileName(c.path, c.name, &message), c.same) << c.path;
    const std::wstring expected = c.same ? std::wstring(L"Error: Win32 DLL file \"") + c.path +
                                               L"\" has the same name as the file generated during deployment."
                                         : L"untouched";
    EXPECT_EQ(Text(message), expected) << c.path;
  }
  CKX_String message;
  EXPECT_EQ(FileNameIsKXAppFileName(nullptr, L"svc.dll", &message), 0);
  EXPECT_TRUE(message.IsEmpty());
}

TEST(GenNames, TrimRemovesOuterBlanksOnly) {
  const struct {
    const wchar_t* text;
    const wchar_t* trimmed;
  } cases[] = {
      {L"  localhost ", L"localhost"}, {L"   ", L""}, {L"a b", L"a b"}, {L"", L""}, {L"\tx\t", L"\tx\t"},
  };
  for (const auto& c : cases) {
    CKX_String text(c.text);
    TrimCKX_StringBlank(&text);
    EXPECT_EQ(Text(text), c.trimmed) << c.text;
  }
  CKX_String empty;
  TrimCKX_StringBlank(&empty);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(GenNames, DefaultNumberedVersionIsOneZeroZeroOne) {
  KXGVersionNumbers version{7, 8, 9, 10};
  SetDefaultNumberedVersion(&version);
  EXPECT_EQ(version.major, 1);
  EXPECT_EQ(version.minor, 0);
  EXPECT_EQ(version.build, 0);
  EXPECT_EQ(version.revision, 1);
}

class GenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"kxgnames", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    DeleteFileW((folder_ + L"\\kept.msi").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring folder_;
};

TEST_F(GenFiles, ExistenceCountsFoldersAndRefusesMissingPaths) {
  const std::wstring file = folder_ + L"\\kept.msi";
  FILE* made = _wfopen(file.c_str(), L"wb");
  ASSERT_NE(made, nullptr);
  fclose(made);
  EXPECT_EQ(DoesFileExist(file.c_str()), 1);
  EXPECT_EQ(DoesFileExist(folder_.c_str()), 1);
  EXPECT_EQ(DoesFileExist((folder_ + L"\\").c_str()), 1);
  EXPECT_EQ(DoesFileExist((folder_ + L"\\missing.txt").c_str()), 0);
  EXPECT_EQ(DoesFileExist((folder_ + L"\\no\\such\\file.txt").c_str()), 0);
  EXPECT_EQ(DoesFileExist(nullptr), 0);
}

TEST_F(GenFiles, SetupFileCheckLeavesNoFileAndKeepsAnExistingOne) {
  CKX_String message;
  const std::wstring fresh = folder_ + L"\\setup.msi";
  EXPECT_EQ(IsValidSetupFileName(fresh.c_str(), &message), 1);
  EXPECT_FALSE(kxsupport::FileExists(fresh));
  EXPECT_TRUE(message.IsEmpty());

  // A setup file that is already there keeps its bytes.
  const std::wstring kept = folder_ + L"\\kept.msi";
  FILE* made = _wfopen(kept.c_str(), L"wb");
  ASSERT_NE(made, nullptr);
  fputs("package", made);
  fclose(made);
  EXPECT_EQ(IsValidSetupFileName(kept.c_str(), &message), 1);
  EXPECT_EQ(kxsupport::ReadFileBytes(kept), "package");

  EXPECT_EQ(IsValidSetupFileName(L"", &message), 0);
  EXPECT_EQ(Text(message), L"Error: Setup file name should not be empty.");
  EXPECT_EQ(IsValidSetupFileName((folder_ + L"\\no\\such\\setup.msi").c_str(), &message), 0);
  EXPECT_EQ(Text(message),
            L"Cannot create setup file. Please check that the setup file name is valid, the file is not read-only, "
            L"and the directory exists.");
  // A folder of that name cannot be a setup file, and stays.
  EXPECT_EQ(IsValidSetupFileName(folder_.c_str(), &message), 0);
  EXPECT_TRUE(kxsupport::FileExists(folder_));
}

// HKEY_CLASSES_ROOT becomes a key of the test's own below the current user.
class DefaultBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\KxGenNamesTests\\" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes_, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (classes_) RegCloseKey(classes_);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KxGenNamesTests");
  }
  void SetCommand(const wchar_t* command) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(classes_, L"HTTP\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                   static_cast<DWORD>((wcslen(command) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  std::wstring root_;
  HKEY classes_ = nullptr;
};

TEST_F(DefaultBrowser, ExecutableIsTheQuotedPartOrTheFirstWord) {
  const struct {
    const wchar_t* command;
    const wchar_t* application;
  } cases[] = {
      {L"\"C:\\Program Files\\Browser\\browse.exe\" -url \"%1\"", L"C:\\Program Files\\Browser\\browse.exe"},
      {L"C:\\browsers\\plain.exe %1", L"C:\\browsers\\plain.exe"},
      {L"C:\\browsers\\alone.exe", L"C:\\browsers\\alone.exe"},
  };
  for (const auto& c : cases) {
    SetCommand(c.command);
    KXGRunSettings settings{};
    ASSERT_EQ(GetDefaultBrowserExePath(&settings), 1) << c.command;
    ASSERT_NE(settings.application, nullptr);
    const wchar_t* text = nullptr;
    settings.application->GetText(&text);
    EXPECT_STREQ(text, c.application);
    settings.application->Release();
  }
}

TEST_F(DefaultBrowser, MissingKeyLeavesTheRecord) {
  KXGRunSettings settings{};
  EXPECT_EQ(GetDefaultBrowserExePath(&settings), 0);
  EXPECT_EQ(settings.application, nullptr);
  EXPECT_EQ(GetDefaultBrowserExePath(nullptr), 0);
}

}  // namespace
