// Paths and path lists: folders, relative and absolute forms of every item of a list.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"

namespace {

std::wstring Take(wchar_t* text) {
  std::wstring out = text ? text : L"<null>";
  if (text) KcDelete(text);
  return out;
}

}  // namespace

TEST(PathTest, DirectoryRelativeAndAbsolute) {
  struct Case {
    const wchar_t* list;
    const wchar_t* base;
    const wchar_t* relative;
    const wchar_t* absolute;
  } cases[] = {
      {L"C:\\t\\lib\\x.kxl", L"C:\\t", L"lib\\x.kxl", L"C:\\t\\lib\\x.kxl"},
      {L"lib\\x.kxl", L"C:\\t\\", L"lib\\x.kxl", L"C:\\t\\lib\\x.kxl"},
      {L"C:\\a\\x.kxl", L"C:\\t\\u", L"..\\..\\a\\x.kxl", L"C:\\a\\x.kxl"},
      {L"c:\\T\\X.kxl", L"C:\\t", L"X.kxl", L"c:\\T\\X.kxl"},
      {L"D:\\x.kxl", L"C:\\t", L"D:\\x.kxl", L"D:\\x.kxl"},
      {L"C:/t/a/./b/../x.kxl", L"C:\\t", L"a\\x.kxl", L"C:\\t\\a\\x.kxl"},
      {L"..\\y.kxl", L"C:\\t\\u", L"..\\y.kxl", L"C:\\t\\y.kxl"},
      {L"\\\\srv\\share\\a\\x.kxl", L"\\\\srv\\share\\b", L"..\\a\\x.kxl", L"\\\\srv\\share\\a\\x.kxl"},
      {L"\\\\srv\\one\\x.kxl", L"\\\\srv\\two", L"\\\\srv\\one\\x.kxl", L"\\\\srv\\one\\x.kxl"},
      {L"C:\\t\\a.kxl; lib\\b.kxl ;;", L"C:\\t", L"a.kxl; lib\\b.kxl ;;", L"C:\\t\\a.kxl; C:\\t\\lib\\b.kxl ;;"},
      {L"", L"C:\\t", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.list).size());
    EXPECT_EQ(Take(KcPathMakeRelative(c.list, c.base)), c.relative);
    EXPECT_EQ(Take(KcPathMakeAbsolute(c.list, c.base)), c.absolute);
  }
  EXPECT_EQ(Take(KcPathMakeRelative(L"C:\\t\\x.kxl", nullptr)), L"C:\\t\\x.kxl");
  EXPECT_EQ(Take(KcPathMakeRelative(nullptr, L"C:\\")), L"<null>");
  EXPECT_EQ(Take(KcPathDirectoryDup(L"C:\\a\\b\\c.kxl")), L"C:\\a\\b\\");
  EXPECT_EQ(Take(KcPathDirectoryDup(L"C:c.kxl")), L"C:");
  EXPECT_EQ(Take(KcPathDirectoryDup(L"c.kxl")), L"");
  EXPECT_EQ(Take(KcPathDirectoryDup(nullptr)), L"<null>");
  wchar_t buffer[260];
  EXPECT_GT(KcPathNormalize(L"C:\\a\\.\\b\\..\\c", buffer, 260), 0);
  EXPECT_STREQ(buffer, L"C:\\a\\c");
  EXPECT_EQ(KcPathNormalize(L"C:\\a\\b", buffer, 4), 0);
  EXPECT_EQ(KcGetSpecialFolder(5, buffer, 1), 1);
  EXPECT_NE(buffer[0], L'\0');
}

// The folder of a path into a buffer: no closing separator but the root's; a path without a
// folder, a buffer one character too small and null arguments give 0 and an empty buffer.
TEST(PathTest, GetDirectoryIntoABuffer) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\a\\b\\c.kxl", L"C:\\a\\b"},
      {L"C:/a/b.kxl", L"C:/a"},
      {L"C:\\a\\", L"C:\\a"},
      {L"C:\\c.kxl", L"C:\\"},
      {L"C:c.kxl", L"C:"},
      {L"\\c.kxl", L"\\"},
      {L"lib\\c.kxl", L"lib"},
      {L"\\\\srv\\share\\a\\c.kxl", L"\\\\srv\\share\\a"},
      {L"\\\\srv\\share\\c.kxl", L"\\\\srv\\share"},
      {L"c.kxl", L""},
      {L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + wcslen(c.path)));
    wchar_t buffer[64];
    wmemset(buffer, L'#', 64);
    const int length = KcPathGetDirectory(c.path, buffer, 64);
    EXPECT_EQ(length, static_cast<int>(wcslen(c.folder)));
    EXPECT_STREQ(buffer, c.folder);
    if (length > 0) {
      // Exactly the folder and its terminator fit; one character less does not.
      EXPECT_EQ(KcPathGetDirectory(c.path, buffer, length + 1), length);
      wmemset(buffer, L'#', 64);
      EXPECT_EQ(KcPathGetDirectory(c.path, buffer, length), 0);
      EXPECT_EQ(buffer[0], L'\0');
    }
  }
  wchar_t buffer[8] = L"x";
  EXPECT_EQ(KcPathGetDirectory(nullptr, buffer, 8), 0);
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(KcPathGetDirectory(L"C:\\a\\b", nullptr, 8), 0);
  EXPECT_EQ(KcPathGetDirectory(L"C:\\a\\b", buffer, 0), 0);
}
