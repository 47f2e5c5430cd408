#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "kxcommon/kc_file.h"

namespace {

std::wstring tempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + name;
}

TEST(File, ExistenceTestGivesTheFullPath) {
  const std::wstring path = tempFile(L"kc_file_test.ini");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  KcOpenFileRecord record;
  EXPECT_EQ(KcOpenFile(path.c_str(), &record, KC_OF_EXIST), 1);
  EXPECT_EQ(record.errorCode, 0u);
  EXPECT_EQ(lstrcmpiW(record.path, path.c_str()), 0);

  // A relative name is made full from the current folder.
  wchar_t saved[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, saved);
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  EXPECT_EQ(KcOpenFile(L".\\kc_file_test.ini", &record, KC_OF_EXIST), 1);
  EXPECT_EQ(lstrcmpiW(record.path, path.c_str()), 0);
  // A bare name is searched for, the current folder included.
  EXPECT_EQ(KcOpenFile(L"kc_file_test.ini", &record, KC_OF_EXIST), 1);
  EXPECT_EQ(lstrcmpiW(record.path, path.c_str()), 0);
  SetCurrentDirectoryW(saved);
  DeleteFileW(path.c_str());

  // Gone: no file, but the path it would have.
  EXPECT_EQ(KcOpenFile(path.c_str(), &record, KC_OF_EXIST), 0);
  EXPECT_EQ(record.errorCode, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(lstrcmpiW(record.path, path.c_str()), 0);
}

TEST(File, BadArgumentsAreRefused) {
  KcOpenFileRecord record;
  EXPECT_EQ(KcOpenFile(nullptr, &record, KC_OF_EXIST), 0);
  EXPECT_EQ(record.errorCode, static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(KcOpenFile(L"", &record, KC_OF_EXIST), 0);
  EXPECT_EQ(KcOpenFile(L"x.ini", &record, 0), 0);
  EXPECT_EQ(KcOpenFile(L"x.ini", nullptr, KC_OF_EXIST), 0);
  // A folder is no file.
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  EXPECT_EQ(KcOpenFile(folder, &record, KC_OF_EXIST), 0);
  // A name longer than a path can be is cut safely.
  const std::wstring longName = L"C:\\" + std::wstring(400, L'a');
  EXPECT_EQ(KcOpenFile(longName.c_str(), &record, KC_OF_EXIST), 0);
  EXPECT_LT(wcslen(record.path), static_cast<size_t>(KC_OPENFILE_PATH));
}

}  // namespace

// A module is available when it can be loaded; a missing one is not.
TEST(File, DllAvailableLoadsWithoutRunning) {
  EXPECT_EQ(KcDllAvailable(L"kxcommon.dll"), 1);
  EXPECT_EQ(KcDllAvailable(L"user32.dll"), 1);
  EXPECT_EQ(KcDllAvailable(L"kx_no_such_module.dll"), 0);
  EXPECT_EQ(KcDllAvailable(L""), 0);
  EXPECT_EQ(KcDllAvailable(nullptr), 0);
}
