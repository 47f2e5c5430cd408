// The stored library paths the generators' project lines share: which library a stored
// path names, and the ";" lists turned item by item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ocg_stored_forms.h"

namespace {

const std::vector<std::wstring> kLibraries = {L"C:\\work\\app\\app.kxl", L"C:\\work\\lib\\Reports.kxl",
                                              L"D:/other/mylib.kxl", L"lib.kxl"};

TEST(StoredForms, AStoredPathNamesTheLibraryItsWholeTrailingPartsMatch) {
  const struct {
    const wchar_t* stored;
    int expected;
  } cases[] = {
      {L"app.kxl", 0},           // a whole last part
      {L"lib\\REPORTS.kxl", 1},  // whole parts, ignoring case
      {L"ports.kxl", -1},        // only the end of a part
      {L"lib.kxl", 3},           // the path itself, not the end of "mylib.kxl"
      {L"/mylib.kxl", 2},        // a text that starts at a separator
      {L"other/mylib.kxl", 2},   // a slash counts as a separator
      {L"C:\\work\\app\\app.kxl", 0},
      {L"X:\\a\\very\\long\\path\\beyond\\every\\library.kxl", -1},
      {L"", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kxocg::MatchStoredLibrary(kLibraries, c.stored, nullptr), c.expected) << c.stored;
}

TEST(StoredForms, WithATargetFolderOnlyTheAbsoluteFormMatches) {
  const std::wstring absolute = L"c:\\WORK\\lib\\reports.KXL";
  EXPECT_EQ(kxocg::MatchStoredLibrary(kLibraries, L"..\\lib\\reports.kxl", &absolute), 1);
  const std::wstring elsewhere = L"C:\\elsewhere\\app.kxl";
  EXPECT_EQ(kxocg::MatchStoredLibrary(kLibraries, L"app.kxl", &elsewhere), -1);
  EXPECT_EQ(kxocg::MatchStoredLibrary(kLibraries, L"", &absolute), -1);
}

TEST(StoredForms, AListIsTurnedItemByItemKeepingBlanksAndSeparators) {
  auto mark = [](const std::wstring& item) { return L"<" + item + L">"; };
  EXPECT_EQ(kxocg::ConvertPathList(L"a.kxl;b\\c.kxl", mark), L"<a.kxl>;<b\\c.kxl>");
  EXPECT_EQ(kxocg::ConvertPathList(L";  ;x;", mark), L";  ;<x>;");
  EXPECT_EQ(kxocg::ConvertPathList(L"", mark), L"");
}

}  // namespace
