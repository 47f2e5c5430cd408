// kx_add_test: DESKTOP
// The managed generators' page base through kxgenshare's exports: the texts a page reads
// from its controls, the number checks, and the list-view helpers over a real list view
// (duplicates, the folders-first order, deleting the selection).
#ifndef UNICODE
#define UNICODE
#define _UNICODE
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxgenshare/kxgenshare_pages.h"

namespace {

// A page over a plain window of edits, for the text readers.
class TextPage : public PropBasePage {
 public:
  explicit TextPage(HWND window) : PropBasePage(nullptr, 1, 32, 7) { m_hWnd = window; }
  BOOL OnInitDialog() override { return TRUE; }
  int OnApply() override { return 1; }
};

std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t text[300] = {};
    ListView_GetItemText(list, i, 0, text, 300);
    rows.push_back(std::wstring(text) + (ListView_GetItemState(list, i, LVIS_SELECTED) ? L" <" : L""));
  }
  return rows;
}

class PageBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    window_ = CreateWindowExW(0, L"STATIC", L"pages", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, window_,
                            reinterpret_cast<HMENU>(10), nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 280;
    ListView_InsertColumn(list_, 0, &column);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(PageBaseTest, NumberTextsAreDigitsOnly) {
  const struct {
    const wchar_t* text;
    bool zeroAllowed, valid;
  } kRows[] = {{L"", true, false},   {L"0", true, true},   {L"0", false, false},  {L"0000", true, true},
               {L"12", false, true}, {L"-1", true, false}, {L"1.5", true, false}, {L"+1", true, false},
               {L" 1", true, false}, {L"1 ", true, false}, {L"007", false, true}};
  for (const auto& row : kRows)
    EXPECT_EQ(PropBasePage::IsValidPositiveIntegerString(row.text, row.zeroAllowed), row.valid)
        << row.text << " " << row.zeroAllowed;
  EXPECT_FALSE(PropBasePage::IsValidPositiveIntegerString(nullptr, true));
}

TEST_F(PageBaseTest, ControlTextsAreReadWholeAndAsLeadingNumbers) {
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 50, 20, window_,
                              reinterpret_cast<HMENU>(20), nullptr, nullptr);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  TextPage page(window_);
  const struct {
    const wchar_t* text;
    int number;
  } kRows[] = {{L"12ab", 12}, {L"ab", 0}, {L"", 0}, {L"0042", 42}, {L" 5", 0}, {L"99999999999", 0x7FFFFFFF}};
  for (const auto& row : kRows) {
    SetWindowTextW(edit, row.text);
    EXPECT_EQ(page.GetItemTextToInt(20), row.number) << row.text;
  }
  const std::wstring longText(5000, L'x');
  SetWindowTextW(edit, longText.c_str());
  CKX_String text;
  ASSERT_TRUE(page.GetItemTextToCKX_String(20, &text));
  EXPECT_EQ(std::wstring(text.GetText()), longText);
  EXPECT_FALSE(page.GetItemTextToCKX_String(21, &text));
  EXPECT_EQ(page.GetPageFlags(), 32u);
  EXPECT_EQ(page.GetTemplateId(), 1u);
  page.SetTrackChanges(0);
  TextPage copy(nullptr);
  copy = page;
  EXPECT_EQ(copy.GetTrackChanges(), 0);
  EXPECT_EQ(copy.GetWindow(), window_);
}

TEST_F(PageBaseTest, ResourceEntriesSortFoldersFirstAndDuplicatesAreRefused) {
  TextPage page(window_);
  for (const wchar_t* path : {L"c:\\b.txt", L"c:\\Z\\", L"c:\\a.TXT", L"c:\\m\\", L"C:\\B.TXT", L"c:\\z\\"})
    page.AddOneFileToListView(path, list_, 1);
  EXPECT_EQ(Rows(list_), (std::vector<std::wstring>{L"c:\\m\\", L"c:\\Z\\", L"c:\\a.TXT", L"c:\\b.txt"}));
  EXPECT_TRUE(PropBasePage::ResourceItemIsFolder(L"c:\\m\\"));
  EXPECT_FALSE(PropBasePage::ResourceItemIsFolder(L"c:\\m"));
  EXPECT_FALSE(PropBasePage::ResourceItemIsFolder(L""));
  // Appending keeps the order given, refusing a text listed in another case.
  ListView_DeleteAllItems(list_);
  EXPECT_EQ(PropBasePage::AppendToListView(L"second", list_), 1);
  EXPECT_EQ(PropBasePage::AppendToListView(L"first", list_), 1);
  EXPECT_EQ(PropBasePage::AppendToListView(L"SECOND", list_), 0);
  EXPECT_TRUE(page.AddOneFileToListView(L"third", list_, -1));
  EXPECT_FALSE(page.AddOneFileToListView(L"First", list_, -1));
  EXPECT_EQ(Rows(list_), (std::vector<std::wstring>{L"second", L"first", L"third"}));
  PropBasePage::SetItemSelected(L"FIRST", list_);
  EXPECT_EQ(Rows(list_), (std::vector<std::wstring>{L"second", L"first <", L"third"}));
  PropBasePage::UnSelectAllItems(list_);
  EXPECT_EQ(Rows(list_), (std::vector<std::wstring>{L"second", L"first", L"third"}));
}

TEST_F(PageBaseTest, DeletingTheSelectionSelectsTheItemAtTheLastDeletedPlace) {
  TextPage page(window_);
  const struct {
    std::vector<int> selected;
    std::vector<std::wstring> left;
  } kRows[] = {
      {{1}, {L"a", L"c <", L"d"}},
      {{0, 2}, {L"b", L"d <"}},
      {{3}, {L"a <", L"b", L"c"}},  // past the end: the first
      {{0, 1, 2, 3}, {}},
  };
  for (const auto& row : kRows) {
    ListView_DeleteAllItems(list_);
    for (const wchar_t* text : {L"a", L"b", L"c", L"d"}) PropBasePage::AppendToListView(text, list_);
    for (int item : row.selected) ListView_SetItemState(list_, item, LVIS_SELECTED, LVIS_SELECTED);
    page.DeleteListViewSelectedItem(list_);
    EXPECT_EQ(Rows(list_), row.left) << row.selected.size();
  }
}

TEST_F(PageBaseTest, TheLastChosenFolderIsKeptCutTo260Characters) {
  EXPECT_STREQ(PropBasePage::GetLastFileOpenPath(), L"");
  PropBasePage::SetLastFileOpenPath(L"c:\\work");
  EXPECT_STREQ(PropBasePage::GetLastFileOpenPath(), L"c:\\work");
  const std::wstring longFolder = L"c:\\" + std::wstring(400, L'f');
  PropBasePage::SetLastFileOpenPath(longFolder.c_str());
  EXPECT_EQ(std::wstring(PropBasePage::GetLastFileOpenPath()), longFolder.substr(0, 260));
  PropBasePage::SetLastFileOpenPath(nullptr);
  EXPECT_STREQ(PropBasePage::GetLastFileOpenPath(), L"");
}

}  // namespace
