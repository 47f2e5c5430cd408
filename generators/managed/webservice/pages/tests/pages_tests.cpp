// kx_add_test: FOCUS
// The web-service sheet's Resource Files, Library Files, Run, Post-build, Version and Sign
// pages as a user drives them in a sheet opened through KXGBaseProperties::Open: what they
// show of the settings, what an apply stores or refuses, the lists' order and marks, the .kxr
// reading, the choosers answered through the host, and what tells the painter of a change.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <wincrypt.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "pages/ws_file_pages.h"
#include "pages/ws_sheet.h"
#include "settings/ws_settings.h"
#include "ws_page_driver.h"

namespace {

using namespace wspagetest;

// Reads the icon of the row's first column, since the zeroed item leaves iSubItem at 0. The result
// is an index into the list's image list, so the tests compare two rows' indexes with each other
// instead of expecting a fixed number.
int Image(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  ListView_GetItem(list, &item);
  return item.iImage;
}
// The rows as "TEXT" (" *" after a checked one, " <" after a selected one).
std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  // Bits 12 to 15 of the item state hold the state image index: with list check boxes 1 is
  // unchecked and 2 is checked, so a state of 0x2000 shifted by 12 gives 2 and the star. A list
  // without check boxes has 0 there and gets no star. A row both checked and selected reads "TEXT
  // * <".
  for (int i = 0; i < ListView_GetItemCount(list); ++i)
    rows.push_back(Cell(list, i) + ((ListView_GetItemState(list, i, LVIS_STATEIMAGEMASK) >> 12) == 2 ? L" *" : L"") +
                   (ListView_GetItemState(list, i, LVIS_SELECTED) ? L" <" : L""));
  return rows;
}

std::vector<std::wstring> Texts(const WSStringList& list) {
  std::vector<std::wstring> texts;
  // GetText may give null, and a std::wstring must not be built from a null pointer, so such an
  // item counts as an empty text.
  for (const CKX_String& item : list) texts.push_back(item.GetText() ? item.GetText() : L"");
  return texts;
}
void SetList(WSStringList* list, std::initializer_list<const wchar_t*> texts) {
  // Replaces what the list held. For the resource files the caller must also fill resourceFolders
  // and resourceSubfolders to the same length, because the three run in parallel by index.
  list->clear();
  for (const wchar_t* text : texts) list->push_back(CKX_String(text));
}

// The fixture for one sheet per test, opened over the test's own settings. It adds a fresh work
// folder to SheetTest and resets what outlives a test: the recorded helps, the last folder of the
// file dialogs, the current directory and the dialog answerer.
class WsPagesTest : public SheetTest {
 protected:
  static void SetUpTestSuite() { StartHost(ListenForBoxesAndHelps); }
  static void TearDownTestSuite() { StopHost(); }
  void SetUp() override {
    StartAnswering();
    g_helps.clear();
    // The last opened folder is static in PropBasePage and so survives from one test to the next.
    // The tests that expect a dialog's starting folder rely on it being empty at the start.
    PropBasePage::SetLastFileOpenPath(L"");
    // A fatal failure inside MakePainter would by itself end just that function. The macro ends
    // SetUp too, so the rest does not run without a painter window.
    ASSERT_NO_FATAL_FAILURE(MakePainter());
    folder_ = kxsupport::FreshTempPath(L"kx_wspages_", L"work");
    CreateDirectoryW(folder_.c_str(), nullptr);
    // An answered file dialog enters the chosen file's folder, and the key tool's batch runs
    // in the current folder: each test starts in its own.
    SetCurrentDirectoryW(folder_.c_str());
  }
  void TearDown() override {
    // The sheet goes first, while the answerer and the painter window it was opened with still
    // exist.
    Close();
    KcSetDialogAnswerer(nullptr, nullptr);
    DestroyWindow(painter_);
  }
  // Opens a sheet of the one page and gives the page's window.
  HWND Open(PropBasePage* page) { return SheetTest::Open({page}); }
  std::wstring WriteFile(const wchar_t* name, const std::string& bytes) {
    const std::wstring path = folder_ + L"\\" + name;
    // Binary mode keeps the line ends as the test wrote them, which matters for the .kxr files
    // that mix "\r\n" and "\n". The stream closes on return, so the page can open the file at
    // once.
    std::ofstream out(path.c_str(), std::ios::binary);
    out << bytes;
    return path;
  }

  std::wstring folder_;
};

// ---- The sheet.

TEST_F(WsPagesTest, TheSheetHoldsTenPagesOrTwoForAScriptTarget) {
  BareGenerator generator;
  const struct {
    int32_t kind;
    std::vector<UINT> templates, helps;
  } kRows[] = {
      {5, {116, 118, 117, 119, 121, 135, 1119, 1172, 134, 1155}, {407, 413, 411, 409, 410, 450, 449, 451, 412, 454}},
      {9, {116, 117}, {407, 411}},
  };
  for (const auto& row : kRows) {
    // The kind has to be set before the sheet object is built, because the constructor already
    // chooses the pages: m_pages is read right after it, without a window being opened.
    settings_.targetKind = row.kind;
    NVOWebProperties sheet(&generator, &settings_);
    std::vector<UINT> templates, helps;
    // Collects the pages in sheet order, so the comparison below covers their order as well as
    // their number. For kind 9 the templates are 116 and 117, while for kind 5 the same 117 stands
    // third.
    for (PropBasePage* page : sheet.m_pages) {
      templates.push_back(page->GetTemplateId());
      helps.push_back(page->GetHelpId());
      EXPECT_EQ(page->GetPageFlags(), 32u);
      EXPECT_EQ(page->GetGenerator(), static_cast<KXGPageGenerator*>(&generator));
    }
    EXPECT_EQ(templates, row.templates) << row.kind;
    EXPECT_EQ(helps, row.helps) << row.kind;
  }
}

TEST_F(WsPagesTest, HelpOpensAtEachPagesContextFromButtonCommandAndMenu) {
  KXGRunSettings run{};
  const struct {
    PropBasePage* page;
    const wchar_t* help;  // "HELP_CONTEXT ID"
  } kRows[] = {
      {new NVOWebResourceFilesPage(&generator_, &settings_), L"1 409"},
      {new NVOWebKXLibraryFilesPage(&generator_, &settings_, nullptr, nullptr), L"1 410"},
      {new NVOWebVersionPage(&generator_, &settings_), L"1 450"},
      {new NVOWebPostBuildPage(&generator_, &settings_), L"1 449"},
      {new NVOWebRunProjectPage(&generator_, &settings_, &run), L"1 412"},
      {new NVOWebSignPage(&generator_, &settings_), L"1 454"},
  };
  // Each page goes through three routes to its help: the sheet's button, the page's own command
  // and the context menu. All three must give the same line, so "1 409" is expected three times
  // for the first page.
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.help);
    g_helps.clear();
    HWND page = Open(row.page);
    SendMessageW(GetDlgItem(sheetWindow_, IDHELP), BM_CLICK, 0, 0);  // the sheet's Help: PSN_HELP
    Pump();
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(KXGS_PAGE_HELP, 0), 0);
    // The context menu's Help entry, with the painter's host.
    g_answers = {std::to_wstring(KXGS_PAGE_MENU_HELP)};
    // The menu's answer is queued before this message, because the menu is asked for while the
    // message is being handled. The answer is the command id as text, standing for the entry the
    // user would pick.
    SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(g_helps, (std::vector<std::wstring>{row.help, row.help, row.help}));
    // The last question is looked at, since g_asked is not cleared between the rows and keeps
    // those of the earlier pages.
    EXPECT_EQ(g_asked.back(), L"menu|&Help");
  }
  // Without a host no menu is offered.
  generator_.host = nullptr;
  HWND page = Open(new NVOWebVersionPage(&generator_, &settings_));
  g_helps.clear();
  // Cleared after opening the page, so that an entry found below can come from the context menu
  // message alone. No answer is queued, since no question is expected.
  g_asked.clear();
  SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), MAKELPARAM(10, 10));
  Pump();
  EXPECT_TRUE(g_helps.empty());
  EXPECT_TRUE(g_asked.empty());
}

// ---- Version.

TEST_F(WsPagesTest, VersionFieldsAreCheckedInOrderAndStoredOnlyWhenAllAreNumbers) {
  settings_.productName = CKX_String(L"Prod");
  settings_.assemblyVersion = {2, 3, 4, 5};
  HWND page = Open(new NVOWebVersionPage(&generator_, &settings_));
  EXPECT_EQ(Text(page, 1127), L"Prod");
  // The four assembly fields are joined without a separator: 2, 3, 4 and 5 in controls 1133 to
  // 1136 read "2345", which also proves their order.
  EXPECT_EQ(Text(page, 1133) + Text(page, 1134) + Text(page, 1135) + Text(page, 1136), L"2345");
  EXPECT_EQ(Text(page, 1137) + L"." + Text(page, 1140), L"1.1");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1131)));
  const struct {
    int id;
    const wchar_t* text;
    const wchar_t* message;  // null: accepted
  } kRows[] = {
      {1138, L"", L"Error|Product version number must be a non-negative integer."},
      {1142, L"-1", L"Error|File version number must be a non-negative integer."},
      {1134, L"1.5", L"Error|Assembly version number must be a non-negative integer."},
      {1139, L"+1", L"Error|Product version number must be a non-negative integer."},
      {1143, L" 1", L"Error|File version number must be a non-negative integer."},
      {1135, L"0000", nullptr},
      {1136, L"0", nullptr},
  };
  // One page serves all rows, so their order matters. The rejected rows come first because they
  // expect the product name to be still "Prod"; after the first accepted apply the settings hold
  // "Typed" and that check could no longer succeed.
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.text);
    g_boxes.clear();
    // A valid change made along with the number under test. It shows whether an apply stored
    // anything: a refused one must leave the old name, even though the name itself was fine.
    Type(page, 1127, L"Typed");
    const std::wstring before = Text(page, row.id);
    Type(page, row.id, row.text);
    EXPECT_EQ(Apply(), row.message == nullptr);
    if (row.message) {
      // Exactly one message for each refused apply. The assertion also guards the index below
      // against an empty list.
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0], row.message);
      EXPECT_EQ(Of(settings_.productName), L"Prod");  // nothing stored
      // Puts the valid number back. Otherwise the next row would be refused for this field and not
      // for its own.
      Type(page, row.id, before.c_str());
    } else {
      EXPECT_TRUE(g_boxes.empty());
      EXPECT_EQ(Of(settings_.productName), L"Typed");
    }
  }
  // The accepted rows end up here: "0000" in control 1135 is read as build 0 and "0" in 1136 as
  // revision 0, while the major number keeps the 2 it was shown with.
  EXPECT_EQ(settings_.assemblyVersion.build, 0);
  EXPECT_EQ(settings_.assemblyVersion.revision, 0);
  EXPECT_EQ(settings_.assemblyVersion.major, 2);
}

// ---- Post-build.

TEST_F(WsPagesTest, PostBuildShowsEachTypeOnceAndStoresTheTypeLeft) {
  // The second line differs from the first in case alone. The page shows one line for both and
  // keeps the first spelling, so three stored lines become two rows.
  SetList(&settings_.PostBuildCmdLines, {L"copy a b", L"COPY A B", L"echo done"});
  SetList(&settings_.PostBuildRCmdLines, {L"release step"});
  HWND page = Open(new NVOWebPostBuildPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1120);
  HWND types = GetDlgItem(page, 1126);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"copy a b", L"echo done"}));
  // Switching the shown type stores the lines left at once, and is no change of the project.
  const int before = host_.changes;
  SendMessageW(types, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL sends no notification by itself, so the test sends the CBN_SELCHANGE that a
  // user's choice would cause.
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(1126, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  Pump();
  EXPECT_EQ(host_.changes, before);
  // No apply has happened yet. The switch itself wrote the shown rows back, which is also how the
  // duplicate line left the settings.
  EXPECT_EQ(Texts(settings_.PostBuildCmdLines), (std::vector<std::wstring>{L"copy a b", L"echo done"}));
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"release step"}));
  SendMessageW(types, CB_SETCURSEL, 0, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(1126, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  Pump();
  // Back at the first type the rows come from the lines stored by the switch, so the round trip
  // loses nothing.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"copy a b", L"echo done"}));
  // The move buttons follow the selection's place.
  const struct {
    int row;
    bool up, down;
  } kPlaces[] = {{0, false, true}, {1, true, false}};
  // With two rows the first can move down but not up and the last up but not down. Control 1122
  // needs just a selection and stays enabled for both.
  for (const auto& place : kPlaces) {
    Select(list, place.row);
    EXPECT_TRUE(Enabled(page, 1122));
    EXPECT_EQ(Enabled(page, 1123), place.up);
    EXPECT_EQ(Enabled(page, 1124), place.down);
  }
  // Relies on the loop above having left row 1 selected. The selection moves along with the line,
  // as the " <" on the new first row shows.
  Click(page, 1123);  // "echo done" up
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"echo done <", L"copy a b"}));
  EXPECT_GT(host_.changes, before);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.PostBuildCmdLines), (std::vector<std::wstring>{L"echo done", L"copy a b"}));
}

TEST_F(WsPagesTest, PostBuildLineEditedToBlanksOrAddedAndCancelledIsDeleted) {
  SetList(&settings_.PostBuildCmdLines, {L"first", L"second"});
  HWND page = Open(new NVOWebPostBuildPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1120);
  // "&Add", then the edit cancelled with Escape.
  Click(page, 1121);
  HWND edit = ListView_GetEditControl(list);
  ASSERT_NE(edit, nullptr);
  // The new row is in the list while its text is still being edited, so the count is 3 before
  // anything is typed. Escape has to take it out again.
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  // The deleted line was the last: the first is selected.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"first <", L"second"}));
  // "&Add" with a typed line ended by Enter.
  Click(page, 1121);
  // Fetched again because the list makes a new edit control for each edit; the handle from the
  // cancelled one is no longer valid.
  edit = ListView_GetEditControl(list);
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"third");
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(ListView_GetEditControl(list), nullptr);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"first", L"second", L"third <"}));
  // "&Edit" of the first line to blanks.
  Select(list, 0);
  Click(page, 1125);
  edit = ListView_GetEditControl(list);
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"   ");
  // Ends the edit through the typed character, where the edit before it ended through the key
  // press. Both ways have to commit the text.
  SendMessageW(edit, WM_CHAR, L'\r', 0);
  Pump();
  // Three blanks count as no text, so the line is deleted. The deleted row was the first, and the
  // selection goes to "second", which has taken its place.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"second <", L"third"}));
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.PostBuildCmdLines), (std::vector<std::wstring>{L"second", L"third"}));
}

// ---- Run.

TEST_F(WsPagesTest, RunPageShowsAndStoresTheRunSettingsAndItsChoosersAnswer) {
  // The zeroed settings leave startIn null. The page shows that as an empty field, and the apply
  // has to create the string.
  KXGRunSettings run{};
  CreateKXIString(L"c:\\app\\app.exe", &run.application);
  CreateKXIString(L"-x", &run.arguments);
  HWND page = Open(new NVOWebRunProjectPage(&generator_, &settings_, &run));
  EXPECT_EQ(Text(page, 1113), L"c:\\app\\app.exe");
  EXPECT_EQ(Text(page, 1114), L"-x");
  EXPECT_EQ(Text(page, 1115), L"");
  // The answers are used up in order: the program, the folder, then "-" for a cancelled dialog.
  // The clicks below must keep that order.
  g_answers = {L"d:\\bin\\other.exe", L"d:\\work", L"-"};
  Click(page, 1117);
  Click(page, 1116);
  EXPECT_EQ(Text(page, 1113), L"d:\\bin\\other.exe");
  EXPECT_EQ(Text(page, 1115), L"d:\\work");
  Click(page, 1116);  // cancelled: the folder stays
  EXPECT_EQ(Text(page, 1115), L"d:\\work");
  ASSERT_EQ(g_asked.size(), 3u);
  // Compares just the first 35 characters, the dialog kind and its title, and leaves the rest of
  // the question open.
  EXPECT_EQ(g_asked[0].substr(0, 35), L"file-dialog|Select Executable File|");
  EXPECT_EQ(g_asked[1], L"browse-folder|Choose a start in directory for the application:|");
  // The second folder question carries the folder the field shows by then, while the first one had
  // none to offer.
  EXPECT_EQ(g_asked[2], L"browse-folder|Choose a start in directory for the application:|d:\\work");
  Type(page, 1114, L"");
  EXPECT_TRUE(Apply());
  const wchar_t* text = nullptr;
  // The strings are read through the settings' pointers again after the apply, not through
  // pointers kept from before, because an apply may put other string objects there.
  run.application->GetText(&text);
  EXPECT_STREQ(text, L"d:\\bin\\other.exe");
  run.arguments->GetText(&text);
  EXPECT_STREQ(text, L"");
  run.startIn->GetText(&text);
  EXPECT_STREQ(text, L"d:\\work");
  // The test releases the strings the settings hold at the end, including the startIn string that
  // the apply made.
  for (KXIString* field : {run.application, run.arguments, run.startIn})
    if (field) field->Release();
}

// ---- Resource Files.

TEST_F(WsPagesTest, ResourceEntriesSortFoldersFirstWithTheirSubfolderMarks) {
  SetList(&settings_.ResourceFiles, {L"c:\\res\\b.bmp", L"c:\\res\\sub\\", L"c:\\res\\A.ico", L"c:\\other\\"});
  // One folder text and one subfolder mark belong to each resource entry by index, so both lists
  // get four items. The mark 1 belongs to "c:\res\sub\".
  settings_.resourceFolders.assign(4, CKX_String());
  settings_.resourceSubfolders = {0, 1, 0, 0};
  HWND page = Open(new NVOWebResourceFilesPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1068);
  // Folders come before files and each group is in name order, so the fourth entry given becomes
  // the first row. The marks must move with their entries, which the item data checks below
  // confirm.
  EXPECT_EQ(Rows(list),
            (std::vector<std::wstring>{L"c:\\other\\", L"c:\\res\\sub\\", L"c:\\res\\A.ico", L"c:\\res\\b.bmp"}));
  EXPECT_EQ(Data(list, 0), 0);
  EXPECT_EQ(Data(list, 1), 1);
  EXPECT_NE(Image(list, 0), Image(list, 2));
  // Column 2 shows the mark of a folder (the "on" image's green tick), nothing for a file.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const auto ticked = [&](int row) {
    RECT box{};
    ListView_GetSubItemRect(list, row, 1, LVIR_BOUNDS, &box);
    HDC dc = GetDC(list);
    bool green = false;
    for (int y = box.top; y < box.bottom && !green; ++y)
      for (int x = box.left; x < box.right && !green; ++x) {
        // GetPixel gives CLR_INVALID for a point it cannot read. Its red part is 255, so such a
        // pixel does not count as green.
        const COLORREF pixel = GetPixel(dc, x, y);
        green = GetRValue(pixel) < 60 && GetGValue(pixel) > 90 && GetBValue(pixel) < 60;
      }
    ReleaseDC(list, dc);
    return green;
  };
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(ticked(1));
  EXPECT_FALSE(ticked(2));
  // The mark column keeps its width when its divider is dragged; the first column's follows.
  HWND header = ListView_GetHeader(list);
  // Presses on the header at x, moves 30 pixels to the left and releases there. A divider is
  // gripped by aiming one pixel inside the right edge of its column.
  const auto drag = [&](int x) {
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 30, 5));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(x - 30, 5));
    Pump();
  };
  const int first = ListView_GetColumnWidth(list, 0), second = ListView_GetColumnWidth(list, 1);
  // The second column's divider lies at the sum of both widths. This drag comes first: it must
  // change nothing, so the widths measured above still hold for the next one, which ends at first
  // - 30.
  drag(first + second - 1);
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), second);
  drag(first - 1);
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), first - 30);
  EXPECT_FALSE(Enabled(page, 1083));
  // A press on column 2 toggles a folder's mark and tells the painter; a file's does nothing.
  const auto press = [&](int row) {
    RECT box{};
    // The bounds of the second column's cell in this row. The press goes 4 pixels in from its left
    // edge at half height, so it hits the mark column and not the entry's text.
    ListView_GetSubItemRect(list, row, 1, LVIR_BOUNDS, &box);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 4, (box.top + box.bottom) / 2));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(box.left + 4, (box.top + box.bottom) / 2));
    Pump();
  };
  const int before = host_.changes;
  press(2);
  EXPECT_EQ(Data(list, 2), 0);
  EXPECT_EQ(host_.changes, before);
  press(0);
  EXPECT_EQ(Data(list, 0), 1);
  // Exactly one notice for the toggled folder, and none from the press on the file before it.
  EXPECT_EQ(host_.changes, before + 1);
  // Delete follows the selection.
  Select(list, 3);
  EXPECT_TRUE(Enabled(page, 1083));
  Click(page, 1083);
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.ResourceFiles),
            (std::vector<std::wstring>{L"c:\\other\\", L"c:\\res\\sub\\", L"c:\\res\\A.ico"}));
  // The marks are stored in row order, not in the order they were loaded: "c:\other\" has 1 from
  // the press, "c:\res\sub\" still has its 1, and the file has 0. All three lists shrink to three
  // items together.
  EXPECT_EQ(settings_.resourceSubfolders, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(Texts(settings_.resourceFolders), (std::vector<std::wstring>{L"", L"", L""}));
}

TEST_F(WsPagesTest, AddedDirectoryEndsWithBackslashAndIncludesItsSubfolders) {
  SetList(&settings_.ResourceFiles, {L"c:\\a.txt", L"c:\\z\\"});
  settings_.resourceFolders.assign(2, CKX_String());
  settings_.resourceSubfolders = {0, 0};
  HWND page = Open(new NVOWebResourceFilesPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1068);
  const int before = host_.changes;
  g_answers = {L"c:\\m", L"c:\\z", L"-"};
  Click(page, 1084);
  // The chosen "c:\m" is entered as "c:\m\", selected and sorted in among the folders. The file
  // comes last although its name would sort before both.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"c:\\m\\ <", L"c:\\z\\", L"c:\\a.txt"}));
  EXPECT_EQ(Data(list, 0), 1);
  EXPECT_EQ(host_.changes, before + 1);
  // The remembered folder is the answer as given, without the added backslash, and it becomes the
  // starting folder of the next question.
  EXPECT_STREQ(PropBasePage::GetLastFileOpenPath(), L"c:\\m");
  // A folder listed already: its mark turned on, no change told.
  Click(page, 1084);
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  // The answer "c:\z" has no backslash, yet it is recognised as the listed "c:\z\". Its mark goes
  // from 0 to 1 and no second row appears.
  EXPECT_EQ(Data(list, 1), 1);
  EXPECT_EQ(host_.changes, before + 1);
  Click(page, 1084);  // cancelled
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  ASSERT_GE(g_asked.size(), 2u);
  EXPECT_EQ(g_asked[1],
            L"browse-folder|All files in the directory you select will be used as resource files for this .NET Web "
            L"service.|c:\\m");
}

TEST_F(WsPagesTest, KxrLinesBecomeEntriesAndAWrongExtensionReadsNone) {
  // Covers the line forms in one file: a relative path, an empty line, a drive path ended by a
  // lone "\n", a library object, a folder-like line and one of 300 characters.
  const std::wstring one =
      WriteFile(L"one.kxr", "images\\logo.bmp\r\n\r\nc:\\fixed\\x.ini\nlib.kxl(w_main)\r\nfolder\\\r\n" +
                                std::string(300, 'p') + "\r\n");
  const std::wstring two = WriteFile(L"two.kxr", "c:\\fixed\\x.ini\r\n");
  const std::wstring text = WriteFile(L"three.txt", "c:\\never\r\n");
  HWND page = Open(new NVOWebResourceFilesPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1068);
  // A .txt among the chosen files: the message, nothing read.
  g_answers = {one + L";" + text};
  Click(page, 1103);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Error|KXR filename extension must be \"kxr\"."}));
  // The valid file stands first in the choice and is still not read, so the extensions of all
  // chosen files are checked before any entry is added.
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  // Without a target the relative lines stand alone; a drive line is taken unchanged, a
  // library object's line and an over-long one are left out; a line ending in "\" is a
  // file entry (file icon, mark off) that sorts among the folders.
  const int before = host_.changes;
  g_answers = {one + L";" + two};
  Click(page, 1103);
  // "c:\fixed\x.ini" is in both files and gives one row. All newly added rows are selected.
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"folder\\ <", L"c:\\fixed\\x.ini <", L"images\\logo.bmp <"}));
  EXPECT_EQ(Data(list, 0), 0);
  EXPECT_EQ(Image(list, 0), Image(list, 1));
  // One notice for each added entry: three rows from two files give three notices, and the
  // repeated line gives none.
  EXPECT_EQ(host_.changes, before + 3);
  EXPECT_EQ(std::wstring(PropBasePage::GetLastFileOpenPath()), folder_);
  EXPECT_EQ(g_asked.back(), L"file-dialog|Select KXR Files||1|KXR Files(*.kxr)|*.kxr");
}

// ---- Library Files.

TEST_F(WsPagesTest, LibraryListShowsTheSearchPathCheckedAsChosenAndApplyDropsTheRest) {
  SetList(&settings_.KXLibraryFiles, {L"c:\\app\\B.kxl", L"c:\\gone\\old.kxl"});
  SetList(&settings_.Win32DllFiles, {L"c:\\bin\\native.dll"});
  int checks = 0;
  // The page gets two functions: one gives the search path and the other checks the chosen
  // libraries against it. The test counts the calls of the second and lets it report a change.
  HWND page = Open(new NVOWebKXLibraryFilesPage(
      &generator_, &settings_, [] { return std::wstring(L"c:\\app\\a.kxl;;c:\\app\\b.kxl;c:\\app\\A.KXL"); },
      [&checks] {
        ++checks;
        return 1;  // a chosen library is no longer listed
      }));
  HWND libraries = GetDlgItem(page, 1068);
  HWND natives = GetDlgItem(page, 1102);
  EXPECT_EQ(checks, 1);
  // The check's result of 1 is passed on as one change, although the user has not touched the page
  // yet.
  EXPECT_EQ(host_.changes, 1);
  // The search path has four parts: the empty one is skipped and "A.KXL" repeats "a.kxl" in other
  // case. The stored "B.kxl" matches "b.kxl" without regard to case and checks that row, while
  // "old.kxl" is not on the path and has no row.
  EXPECT_EQ(Rows(libraries), (std::vector<std::wstring>{L"c:\\app\\a.kxl", L"c:\\app\\b.kxl *"}));
  EXPECT_EQ(Rows(natives), (std::vector<std::wstring>{L"c:\\bin\\native.dll"}));
  EXPECT_TRUE(Apply());
  // What is stored comes from the rows, so the name takes the search path's spelling, and the
  // library that had no row is gone.
  EXPECT_EQ(Texts(settings_.KXLibraryFiles), (std::vector<std::wstring>{L"c:\\app\\b.kxl"}));
  // Select All / Unselect All, each a change.
  const int before = host_.changes;
  Click(page, 1109);
  EXPECT_EQ(Rows(libraries), (std::vector<std::wstring>{L"c:\\app\\a.kxl *", L"c:\\app\\b.kxl *"}));
  EXPECT_GT(host_.changes, before);
  Click(page, 1110);
  EXPECT_TRUE(Apply());
  EXPECT_TRUE(settings_.KXLibraryFiles.empty());
  // Native libraries: added through the file dialog (a listed one once), deleted by selection.
  g_answers = {L"c:\\bin\\NATIVE.dll;c:\\bin\\more.dll"};
  EXPECT_FALSE(Enabled(page, 1086));
  Click(page, 1087);
  // "NATIVE.dll" is already listed, so it adds no row and the listed spelling stays, but it is
  // selected together with the new one.
  EXPECT_EQ(Rows(natives), (std::vector<std::wstring>{L"c:\\bin\\native.dll <", L"c:\\bin\\more.dll <"}));
  EXPECT_TRUE(Enabled(page, 1086));
  // Only listed files chosen: nothing added, no change told.
  const int listed = host_.changes;
  g_answers = {L"c:\\bin\\MORE.DLL"};
  Click(page, 1087);
  EXPECT_EQ(ListView_GetItemCount(natives), 2);
  EXPECT_EQ(host_.changes, listed);
  Select(natives, 1);
  Click(page, 1086);
  // Deleting the last row leaves the first one selected.
  EXPECT_EQ(Rows(natives), (std::vector<std::wstring>{L"c:\\bin\\native.dll <"}));
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.Win32DllFiles), (std::vector<std::wstring>{L"c:\\bin\\native.dll"}));
}

// ---- Sign.

TEST_F(WsPagesTest, SignControlsFollowTheSignBoxAndApplyStoresWhatIsShown) {
  settings_.SignAssembly = 1;
  settings_.StrongnameKeyfile = CKX_String(L"c:\\keys\\old.pfx");
  settings_.KeyContainerName = CKX_String(L"KX_KEY_ABC");
  settings_.DelaySignOnly = 1;
  HWND page = Open(new NVOWebSignPage(&generator_, &settings_));
  EXPECT_EQ(Text(page, 1151), L"c:\\keys\\old.pfx");
  for (int id : {1151, 1152, 1153, 1154, 1177}) EXPECT_TRUE(Enabled(page, id)) << id;
  // Unchecking disables the other controls but leaves their contents, so the delay-sign choice is
  // still stored as 1 below although signing is off.
  Click(page, 1150);  // unchecked: the rest disabled, their values kept
  for (int id : {1151, 1152, 1153, 1154, 1177}) EXPECT_FALSE(Enabled(page, id)) << id;
  // A key file typed by hand is stored as typed; the container stays the last .pfx choice's.
  Type(page, 1151, L"typed.snk");
  EXPECT_TRUE(Apply());
  EXPECT_EQ(settings_.SignAssembly, 0);
  EXPECT_EQ(settings_.DelaySignOnly, 1);
  EXPECT_EQ(Of(settings_.StrongnameKeyfile), L"typed.snk");
  EXPECT_EQ(Of(settings_.KeyContainerName), L"KX_KEY_ABC");
  // A .snk choice clears the container; another extension changes nothing.
  Click(page, 1150);
  // The first answer has an extension the page does not take, so the field keeps the typed name.
  // The second shows that ".SNK" is accepted in any case.
  g_answers = {L"c:\\keys\\other.txt", L"c:\\keys\\new.SNK"};
  Click(page, 1152);
  EXPECT_EQ(Text(page, 1151), L"typed.snk");
  Click(page, 1152);
  EXPECT_EQ(Text(page, 1151), L"c:\\keys\\new.SNK");
  EXPECT_TRUE(Apply());
  // Cleared by the choice of a .snk file. Typing such a name by hand, as above, left the container
  // alone.
  EXPECT_EQ(Of(settings_.KeyContainerName), L"");
  EXPECT_EQ(Of(settings_.StrongnameKeyfile), L"c:\\keys\\new.SNK");
  EXPECT_EQ(g_asked.back().substr(0, 36), L"file-dialog|Select Certificate File|");
}

TEST_F(WsPagesTest, PfxFilesAskForThePasswordOnceAndInstallTheirKeyIntoAContainer) {
  std::wstring data = std::wstring(L"" KX_SOURCE_DIR) + L"/generators/managed/webservice/pages/tests/data/";
  // Brings the path into the form a file dialog returns, because the choice is later compared with
  // the stored name character by character.
  for (wchar_t& c : data)
    if (c == L'/') c = L'\\';
  const std::wstring signing = data + L"signing.pfx", server = data + L"server.pfx";
  // The name is the same on every run for this key file, so it can be written down here and used
  // again to remove the container at the end.
  const std::wstring container = L"KX_KEY_222C29EEE51C5F720EF0414B1BA66AAE13F6951E";
  const struct {
    const std::wstring* file;
    const wchar_t* script;  // the password dialog's parts
    std::vector<std::wstring> lines;
    std::vector<std::wstring> boxes;
    bool chosen;
  } kRows[] = {
      // The first try has no password; a wrong one asked once, then the message.
      {&signing,
       L"?1165;1166=wrong;1|1166=again;1",
       {L"DIALOG: Select a strong name key file", L"1165: Enter password to open file signing.pfx"},
       {L"Select a certificate|The password is invalid"},
       false},
      {&signing, L"2", {L"DIALOG: Select a strong name key file"}, {}, false},
      {&server,
       L"1166=right;1",
       {L"DIALOG: Select a strong name key file"},
       {L"Select a certificate|The certificate file is not valid for code signing. Please choose another file."},
       false},
      {&signing, L"1166=right;1", {L"DIALOG: Select a strong name key file"}, {}, true},
  };
  // Each row starts from the same settings, so a refused file must leave the old key file and an
  // empty container. The first row's script has a second part ready, but the expected lines hold
  // one dialog: a wrong password is not asked for again.
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.script);
    settings_.SignAssembly = 1;
    settings_.StrongnameKeyfile = CKX_String(L"c:\\keys\\old.snk");
    settings_.KeyContainerName = CKX_String();
    HWND page = Open(new NVOWebSignPage(&generator_, &settings_));
    g_boxes.clear();
    g_answers = {*row.file};
    std::vector<std::wstring> lines;
    {
      // The password dialog is modal and runs inside the click, so the script has to exist before
      // it and can end right after it.
      kxsupport::DialogScript dialogs(row.script, [&](const std::wstring& line) { lines.push_back(line); });
      Click(page, 1152);
    }
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(g_boxes, row.boxes);
    EXPECT_TRUE(Apply());
    // The apply succeeds whether or not a file was chosen; it stores what the page shows, which
    // after a refusal or a cancel is the old file.
    EXPECT_EQ(Of(settings_.StrongnameKeyfile), row.chosen ? *row.file : std::wstring(L"c:\\keys\\old.snk"));
    EXPECT_EQ(Of(settings_.KeyContainerName), row.chosen ? container : std::wstring());
  }
  // The key pair is in the machine's container of that name.
  HCRYPTPROV provider = 0;
  // Opened without CRYPT_NEWKEYSET, so the call fails if the page did not create the container,
  // instead of making an empty one.
  ASSERT_TRUE(CryptAcquireContextW(&provider, container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_MACHINE_KEYSET));
  HCRYPTKEY key = 0;
  EXPECT_TRUE(CryptGetUserKey(provider, AT_SIGNATURE, &key));
  if (key) CryptDestroyKey(key);
  CryptReleaseContext(provider, 0);
  // Removes the key pair from the machine. With CRYPT_DELETEKEYSET no usable provider handle comes
  // back, so there is nothing to release afterwards.
  CryptAcquireContextW(&provider, container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_MACHINE_KEYSET | CRYPT_DELETEKEYSET);
}

TEST_F(WsPagesTest, KeyFileNamesGetTheSnkExtensionAndTheProjectFolder) {
  const struct {
    const wchar_t* name;
    const wchar_t* path;
  } kRows[] = {
      {L"key", L"c:\\proj\\key.snk"},         {L"key.SNK", L"c:\\proj\\key.SNK"},
      {L"key.pfx", L"c:\\proj\\key.pfx.snk"}, {L"sub\\k.snk", L"c:\\proj\\sub\\k.snk"},
      {L"d:\\keys\\k", L"d:\\keys\\k.snk"},
  };
  // Needs no page, as the function is static. A name not ending in .snk in any case gets it
  // appended, even after another extension: "key.pfx" becomes "key.pfx.snk". A relative name goes
  // below the project folder and a path with a drive stays where it is.
  for (const auto& row : kRows) EXPECT_EQ(NVOWebSignPage::KeyFilePath(row.name, L"c:\\proj"), row.path) << row.name;
}

TEST_F(WsPagesTest, NewKeyIsMadeByTheSdkToolThroughABatchFile) {
  // The SDK's key tool: the tool stand-in as sn.exe below an SDK folder the machine's
  // registry names (the test's own key standing for HKEY_LOCAL_MACHINE).
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring fake = program;
  fake = fake.substr(0, fake.rfind(L'\\')) + L"\\toolfake\\sn.exe";
  const std::wstring sdk = folder_ + L"\\sdk\\";
  // CreateDirectoryW makes one level at a time, so the parents come before the folder that holds
  // the tool.
  for (const std::wstring& made : {sdk, sdk + L"Bin", sdk + L"Bin\\NETFX 4.0 Tools"})
    CreateDirectoryW(made.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(fake.c_str(), (sdk + L"Bin\\NETFX 4.0 Tools\\sn.exe").c_str(), FALSE)) << fake;
  // The process id in the key name keeps test runs at the same time apart.
  const std::wstring root = L"Software\\KxTests\\wspages_" + std::to_wstring(GetCurrentProcessId());
  HKEY machine = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  HKEY version = nullptr;
  ASSERT_EQ(RegCreateKeyExW(machine, L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\v8.0A", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &version, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value is given in bytes and includes the terminating null.
  RegSetValueExW(version, L"InstallationFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(sdk.c_str()),
                 static_cast<DWORD>((sdk.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(version);
  // From here on this process sees the test's key in place of HKEY_LOCAL_MACHINE. Other processes
  // are not affected, but every machine setting read in this one comes from the test's key until
  // the override is taken back.
  ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine), ERROR_SUCCESS);
  const std::wstring log = folder_ + L"\\tool.log", script = folder_ + L"\\tool.txt";
  const std::wstring key = folder_ + L"\\made.snk";
  std::string keyAnsi(key.begin(), key.end());
  WriteFile(L"tool.txt", "sn.write=" + keyAnsi + ">key\r\n");
  // The tool runs in a child process, which inherits these variables; they tell it where to log
  // its call and which script to follow.
  SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", log.c_str());
  SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", script.c_str());

  settings_.SignAssembly = 1;
  settings_.InitialCurrentDirectory = CKX_String(folder_.c_str());
  settings_.KeyContainerName = CKX_String(L"KX_KEY_KEPT");
  HWND page = Open(new NVOWebSignPage(&generator_, &settings_));
  std::vector<std::wstring> lines;
  {
    kxsupport::DialogScript dialogs(L"1164=made;1", [&](const std::wstring& line) { lines.push_back(line); });
    Click(page, 1153);
  }
  // Undone before any expectation is checked, so a failing one cannot leave the override, the
  // registry key or the variables to the tests that follow. Keep assertions that return early out
  // of the part between.
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegCloseKey(machine);
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", nullptr);
  SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", nullptr);

  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Create Strong Name Key"}));
  EXPECT_TRUE(g_boxes.empty());
  // The typed "made" has become a full path: the initial directory in front and .snk behind it.
  EXPECT_EQ(Text(page, 1151), key);
  std::ifstream in(log.c_str());
  std::string call;
  std::getline(in, call);
  // The log's fields are parted by "|". The first line must be a call of the tool itself with -k
  // as an argument of its own.
  EXPECT_NE(call.find("|-k|"), std::string::npos) << call;
  EXPECT_EQ(call.substr(0, 3), "sn|");
  EXPECT_EQ(GetFileAttributesW(key.c_str()) != INVALID_FILE_ATTRIBUTES, true);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder_ + L"\\BAT*").c_str(), &found);
  // No file matches, so the batch file that ran the tool has been deleted again.
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  // The page's key file and container stay until a choice: apply stores the shown path.
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.StrongnameKeyfile), key);
  // Making a key leaves the container name alone, unlike choosing a .snk file in the dialog, which
  // clears it.
  EXPECT_EQ(Of(settings_.KeyContainerName), L"KX_KEY_KEPT");
}

TEST_F(WsPagesTest, KeyCreationWithoutTheSdkToolShowsTheFailureAndLeavesTheKeyFile) {
  settings_.SignAssembly = 1;
  settings_.InitialCurrentDirectory = CKX_String(folder_.c_str());
  settings_.StrongnameKeyfile = CKX_String(L"c:\\keys\\old.snk");
  // The pointer is kept because the test calls the page's method directly, without going through
  // the name dialog. It is usable while the sheet is open.
  auto* sign = new NVOWebSignPage(&generator_, &settings_);
  HWND page = Open(sign);
  // The call gives 1 although no key was made; the failure shows in the message box and in the key
  // file field, which keeps its old path.
  EXPECT_EQ(sign->CreateKeyFile(page, L"made"), 1);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Creation of strong name key failed|Cannot create a strong name key "
                                                L"file. Check if the .NET SDK is installed correctly."}));
  EXPECT_EQ(Text(page, 1151), L"c:\\keys\\old.snk");
  // The batch file is gone again.
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder_ + L"\\BAT*").c_str(), &found);
  // The failing way also has to delete its batch file, just like the successful one.
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

}  // namespace
