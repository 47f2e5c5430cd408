// kx_add_test: FOCUS
// The component generator's Libraries, Advanced, Web Service and Run pages as a user drives
// them in the sheet opened through ProjPropertySheet: the libraries' ticks and the flags an
// apply leaves, the Advanced page's rows per node with in-place editing and the refused
// duplicate name, the live-editing lines, the Web Service page's radios and check boxes per
// edition, the pages taking over a rebuilt component block, and the Run page's fields and
// choosers.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxruntime/rt_generator.h"
#include "kxsystem.h"
#include "pages/tests/sheet_driver.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_pages_more.h"
#include "pages/ocg_sheet.h"

namespace {

using namespace ocgsheettest;

// Looks just below the first top item, which is the package node on the Advanced page, and returns
// null if no child has exactly this text.
HTREEITEM FindChild(HWND tree, const std::wstring& text) {
  for (HTREEITEM item = TreeView_GetChild(tree, TreeView_GetRoot(tree)); item;
       item = TreeView_GetNextSibling(tree, item))
    if (KXGOCGDialog::TreeItemText(tree, item) == text) return item;
  return nullptr;
}

// Ends the list view's in-place edit with the text typed, as the Enter key does.
void TypeIntoEdit(HWND list, const wchar_t* text) {
  // The list view has an edit control just while a label is being edited. The assertion below
  // therefore also proves that the step before it started an edit.
  HWND edit = ListView_GetEditControl(list);
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, text);
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  Pump();
}

// A component block of the named classes with default settings.
KXGOCGComponentInfo* Components(std::initializer_list<const wchar_t*> names) {
  KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(static_cast<int32_t>(names.size()));
  int i = 0;
  for (const wchar_t* name : names) {
    KXGOCGSetString(&block[i].objectName, name);
    KXGOCGSetString(&block[i].componentName, name);
    ++i;
  }
  return block;
}

// Fixture for pages that need no libraries: the sheet gets a null session and each test fills the
// pages' fields directly. Make comes first, then the fields, then Open, and Show brings up a page
// and returns its window. Host and listener are shared by the suite, while the recorded message
// boxes and dialog requests start empty for each test.
class MorePagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
  }
  static void TearDownTestSuite() {
    KxsHostDestroy();
    CoUninitialize();
  }
  void SetUp() override {
    g_boxes.clear();
    g_asked.clear();
    window_ = PainterWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Close();
    // The answerer is set for the whole process, so one left in place would go on answering
    // dialogs in later tests.
    KcSetDialogAnswerer(nullptr, nullptr);
    DestroyWindow(window_);
  }
  KXGOCGProperties* Make(bool generic) {
    // Closes the sheet of an earlier row, so a loop can call Make again without cleaning up. The
    // owner window stays the same for the whole test.
    Close();
    sheet_ = new KXGOCGProperties(&host_, nullptr, window_, generic);
    return sheet_;
  }
  void Close() { CloseSheet(&sheet_, &sheetWindow_); }
  void Open() { OpenSheet(sheet_, &sheetWindow_); }
  HWND Show(int index) { return ShowPage(sheetWindow_, index); }

  HWND window_ = nullptr;
  HWND sheetWindow_ = nullptr;
  KXGOCGProperties* sheet_ = nullptr;
  Host host_;
};

TEST_F(MorePagesTest, LibraryTicksDecideWhichLibrariesAreConsolidated) {
  // The flags mean the opposite of the ticks: 1 is a library that is not consolidated and so is
  // shown unticked. In the second row, toggling item 0 of 1, 1 ticks it and leaves 0, 1. In the
  // last row, two toggles of the same item bring back the 1.
  const struct {
    std::vector<int32_t> flags;
    std::vector<int> toggled;  // items whose tick the user toggles with the space bar
    std::vector<int32_t> stored;
  } kRows[] = {{{0, 1, 0}, {}, {0, 1, 0}}, {{1, 1}, {0}, {0, 1}}, {{0, 0}, {1}, {0, 1}}, {{1}, {0, 0}, {1}}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.flags.size() * 10 + row.toggled.size());
    Make(false);
    KXGOCGLibraryPage* page = sheet_->libraryPage;
    // A copy, because the apply writes the new flags through the page's pointer while the row must
    // keep the starting values for comparison.
    std::vector<int32_t> flags = row.flags;
    for (size_t i = 0; i < flags.size(); ++i) page->libraries.push_back(L"c:\\app\\lib" + std::to_wstring(i) + L".kxl");
    // The page holds a bare pointer into the vector, so the vector must not grow or go away before
    // the apply has written to it.
    page->notConsolidated = flags.data();
    page->consolidateNew = 1;
    page->includeUnreferenced = 0;
    KXGOCGSetString(&page->consolidatedName, L"c:\\app\\app.kxd");
    Open();
    HWND window = Show(kOcgLibrariesPage);
    HWND list = GetDlgItem(window, KXOCG_IDC_LIB_LIST);
    ASSERT_EQ(ListView_GetItemCount(list), static_cast<int>(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) {
      EXPECT_EQ(ListView_GetCheckState(list, static_cast<int>(i)) != 0, row.flags[i] == 0);
      EXPECT_EQ(Cell(list, static_cast<int>(i), 0), page->libraries[i]);
    }
    EXPECT_TRUE(Checked(window, KXOCG_IDC_LIB_CONSOLIDATE_NEW));
    EXPECT_FALSE(Checked(window, KXOCG_IDC_LIB_INCLUDE_UNREFERENCED));
    EXPECT_EQ(Text(window, KXOCG_IDC_LIB_CONSOLIDATED_NAME), L"c:\\app\\app.kxd");
    const int before = host_.changes;
    for (int item : row.toggled) {
      SetFocus(list);
      // The space bar toggles the item that has the focus, so the row's item is given focus and
      // selection first.
      ListView_SetItemState(list, item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
      SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
      SendMessageW(list, WM_KEYUP, VK_SPACE, 0);
      Pump();
    }
    // Each toggle counts as a change, even the second one in the last row that restores the
    // original state.
    EXPECT_EQ(host_.changes - before, static_cast<int>(row.toggled.size()));
    Click(window, KXOCG_IDC_LIB_INCLUDE_UNREFERENCED);
    SetDlgItemTextW(window, KXOCG_IDC_LIB_RESOURCE_FILE, L"c:\\app\\app.kxr");
    ASSERT_EQ(sheet_->ApplyPages(), 1);
    EXPECT_EQ(flags, row.stored);
    EXPECT_EQ(page->includeUnreferenced, 1);
    // The box for new libraries was not touched, so an apply must hand back the value it was
    // opened with.
    EXPECT_EQ(page->consolidateNew, 1);
    EXPECT_EQ(Of(page->resourceFile), L"c:\\app\\app.kxr");
  }
}

TEST_F(MorePagesTest, TheResourceFileChooserListsOnlyResourceFiles) {
  Make(false);
  int32_t flags[1] = {0};
  sheet_->libraryPage->libraries = {L"c:\\app\\a.kxl"};
  sheet_->libraryPage->notConsolidated = flags;
  Open();
  HWND window = Show(kOcgLibrariesPage);
  // Stands in for the user's choice in the dialog. The cast is needed because the context
  // parameter is not const.
  KcSetDialogAnswerer(Answer, const_cast<wchar_t*>(L"c:\\res\\app.kxr"));
  Click(window, KXOCG_IDC_LIB_RESOURCE_BROWSE);
  ASSERT_EQ(g_asked.size(), 1u);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test:
  // kind of dialog, title and default extension must come first, and the rest is left open.
  EXPECT_EQ(g_asked[0].rfind(L"file-dialog|Select KXR File for Consolidated Library|kxr|", 0), 0u) << g_asked[0];
  EXPECT_NE(g_asked[0].find(L"*.kxr"), std::wstring::npos) << g_asked[0];
  EXPECT_EQ(Text(window, KXOCG_IDC_LIB_RESOURCE_FILE), L"c:\\res\\app.kxr");
}

TEST_F(MorePagesTest, AdvancedRowsBelongToTheirNodeAndBlankNamesAreDropped) {
  Make(false);
  sheet_->objectPage->info.components = Components({L"n_orders", L"n_stock"});
  KXGOCGComponentInfo* block = sheet_->objectPage->info.components;
  // Properties are stored as name and value, each followed by the character 0x0B. The literals are
  // cut after an escape that a digit or a letter from a to f follows, since a hex escape takes in
  // all hex digits after it: joined to 30 it would be read as one other character.
  KXGOCGSetString(&block[0].additionalProperties,
                  L"timeout\x0B"
                  L"30\x0Bmode\x0B \x0B");
  KXGOCGSetString(&sheet_->advancedPage->packageProperties,
                  L"pool\x0B"
                  L"4\x0B");
  // The stored form is one line with semicolons. The page shows one library a line, and storing
  // takes the line breaks out again.
  KXGOCGSetString(&sheet_->advancedPage->liveEditLibraries, L"c:\\a.kxl;c:\\b.kxl");
  sheet_->advancedPage->info.bindThread = 1;
  Open();
  // The root is titled with the package name the General page shows as the page becomes active.
  SetDlgItemTextW(Show(kOcgGeneralPage), KXOCG_IDC_PACKAGE, L"orders");
  HWND window = Show(kOcgAdvancedPage);
  HWND tree = GetDlgItem(window, KXOCG_IDC_ADV_TREE);
  HWND list = GetDlgItem(window, KXOCG_IDC_ADV_LIST);
  EXPECT_EQ(KXGOCGDialog::TreeItemText(tree, TreeView_GetRoot(tree)), L"Package:orders");
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"pool=4"}));
  EXPECT_EQ(Text(window, KXOCG_IDC_ADV_LIVE_LIBRARIES), L"c:\\a.kxl;\r\nc:\\b.kxl");
  EXPECT_TRUE(Checked(window, KXOCG_IDC_ADV_BIND_THREAD));

  TreeView_SelectItem(tree, FindChild(tree, L"n_orders"));
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"timeout=30", L"mode= "}));
  // A row whose name is only blanks does not survive the node's storing.
  Click(window, KXOCG_IDC_ADV_ADD);
  // The blank name is accepted for now and the row stays in the list. It is dropped when the
  // node's rows are stored, which happens on selecting another node.
  TypeIntoEdit(list, L"   ");
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  // A node without properties shows no rows of another node.
  TreeView_SelectItem(tree, FindChild(tree, L"n_stock"));
  EXPECT_EQ(Rows(list), std::vector<std::wstring>{});
  EXPECT_EQ(Of(block[0].additionalProperties),
            L"timeout\x0B"
            L"30\x0Bmode\x0B \x0B");
  // Deleting a row is a change of the project; editing one is not.
  const int before = host_.changes;
  // Going back to the package node loads its own row again. The count was taken before this
  // selection, so the single change expected below also shows that selecting a node is not
  // counted.
  TreeView_SelectItem(tree, TreeView_GetRoot(tree));
  ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
  Click(window, KXOCG_IDC_ADV_DELETE);
  EXPECT_EQ(host_.changes - before, 1);
  Click(window, KXOCG_IDC_ADV_BIND_THREAD);
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  // The package had one property, and deleting it must leave an empty text and not a stray
  // separator.
  EXPECT_EQ(Of(sheet_->advancedPage->packageProperties), L"");
  EXPECT_EQ(Of(sheet_->advancedPage->liveEditLibraries), L"c:\\a.kxl;c:\\b.kxl");
  EXPECT_EQ(sheet_->advancedPage->info.bindThread, 0);
}

TEST_F(MorePagesTest, ARowRenamedAfterAnotherIsRefusedAndEditedAgain) {
  Make(true);
  KXGOCGSetString(&sheet_->advancedPage->packageProperties,
                  L"timeout\x0B"
                  L"30\x0B");
  Open();
  HWND window = Show(kOcgAdvancedPage);
  HWND list = GetDlgItem(window, KXOCG_IDC_ADV_LIST);
  Click(window, KXOCG_IDC_ADV_ADD);
  // The existing property is written in small letters, so the refusal shows that names are
  // compared without regard to case.
  TypeIntoEdit(list, L"TIMEOUT");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Error|A property with the name you specified already exists. Please use a different name.");
  // The refused name is not kept: the new row is blank again while the user is asked for another.
  EXPECT_EQ(Cell(list, 1, 0), L"");
  // The same row is being edited again; a new name is taken.
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);
  // Works just because the page has reopened the edit after the message. Without that, the
  // helper's assertion on the edit control would fail.
  TypeIntoEdit(list, L"retries");
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"timeout=30", L"retries="}));
  // An empty value is stored as a single blank, so the row shown as retries= ends up with a blank
  // between its two separators.
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(sheet_->advancedPage->packageProperties),
            L"timeout\x0B"
            L"30\x0Bretries\x0B \x0B");
}

TEST_F(MorePagesTest, AColumnClickSortsTheRowsByThatColumn) {
  Make(true);
  // The rows start in an order that fits neither column, so each of the two sorts has to move
  // something.
  KXGOCGSetString(&sheet_->advancedPage->packageProperties,
                  L"beta\x0B"
                  L"1\x0B"
                  L"alpha\x0B"
                  L"3\x0B"
                  L"gamma\x0B"
                  L"2\x0B");
  Open();
  HWND window = Show(kOcgAdvancedPage);
  HWND list = GetDlgItem(window, KXOCG_IDC_ADV_LIST);
  // Sends the page the notification that the list view sends for a click on a header, with the
  // column number in iSubItem. No mouse position is needed that way.
  auto clickColumn = [&](int column) {
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = KXOCG_IDC_ADV_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageW(window, WM_NOTIFY, KXOCG_IDC_ADV_LIST, reinterpret_cast<LPARAM>(&click));
    Pump();
  };
  clickColumn(0);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"alpha=3", L"beta=1", L"gamma=2"}));
  // Sorting by value gives 1, 2, 3 and so beta, gamma, alpha, which differs from the order by name
  // left by the first click.
  clickColumn(1);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"beta=1", L"gamma=2", L"alpha=3"}));
}

TEST_F(MorePagesTest, PropertyTextsAndLibraryListsConvert) {
  using Rows = std::vector<KXGOCGProperty>;
  // Each row gives a text, the number of properties it splits into and the text after joining them
  // again. The name a without a value still counts as a property and gets a blank value. In the
  // last row the split finds two, but the join drops the one with a blank name and trims the
  // other, so the count is 2 while just c is stored.
  const struct {
    const wchar_t* text;
    size_t rows;
    const wchar_t* stored;
  } kTexts[] = {{L"", 0, L""},
                {L"a\x0B"
                 L"1\x0B",
                 1,
                 L"a\x0B"
                 L"1\x0B"},
                {L"a\x0B"
                 L"1\x0B"
                 L"b\x0B \x0B",
                 2,
                 L"a\x0B"
                 L"1\x0B"
                 L"b\x0B \x0B"},
                {L"a\x0B", 1, L"a\x0B \x0B"},
                {L" \x0B"
                 L"1\x0B"
                 L" c \x0B"
                 L"2\x0B",
                 2,
                 L"c\x0B"
                 L"2\x0B"}};
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    const Rows rows = KXGOCGSplitProperties(row.text);
    EXPECT_EQ(rows.size(), row.rows);
    EXPECT_EQ(KXGOCGJoinProperties(rows), row.stored);
  }
  const struct {
    // Empty entries disappear, and the last line has no semicolon: a;;b; becomes the two lines a;
    // and b.
    const wchar_t *list, *lines;
  } kLists[] = {{L"a", L"a"}, {L"a;b", L"a;\r\nb"}, {L"a;;b;", L"a;\r\nb"}, {L"", L""}};
  for (const auto& row : kLists) {
    EXPECT_EQ(KXGOCGListToLines(row.list), row.lines);
    // Taking the breaks out of both sides compares the one-line forms, which are what gets stored.
    EXPECT_EQ(KXGOCGRemoveLineBreaks(KXGOCGListToLines(row.list)), KXGOCGRemoveLineBreaks(row.lines));
  }
}

TEST_F(MorePagesTest, WebServiceRadiosFollowTheComponentAndTheEdition) {
  // One edition has a box to expose the component, and while it is unticked the EJB radio is
  // preset but disabled. The generic edition has no such box: its radios are enabled from the
  // start, and neither is set when both flags are 0. The port and name fields follow the server
  // flag in both editions.
  const struct {
    bool generic;
    int32_t ejb, server;
    bool exposeShown, ejbShown, serverShown, typesEnabled, serverFieldsEnabled;
    int32_t storedEjb, storedServer;
  } kRows[] = {
      {false, 0, 0, false, true, false, false, false, 0, 0}, {false, 1, 0, true, true, false, true, false, 1, 0},
      {false, 0, 1, true, false, true, true, true, 0, 1},    {false, 1, 1, true, true, true, true, true, 1, 1},
      {true, 0, 0, false, false, false, true, false, 0, 0},  {true, 1, 0, false, true, false, true, false, 1, 0},
      {true, 0, 1, false, false, true, true, true, 0, 1},
  };
  for (const auto& row : kRows) {
    // Makes the trace readable as digits: the generic edition with ejb 1 and server 0 gives 110.
    SCOPED_TRACE((row.generic ? 100 : 0) + row.ejb * 10 + row.server);
    Make(row.generic);
    sheet_->objectPage->info.components = Components({L"n_orders"});
    // A reference into the block itself, so the checks after the apply see what the page has
    // written there.
    KXGOCGComponentInfo& entry = sheet_->objectPage->info.components[0];
    entry.ejbWebService = row.ejb;
    entry.serverWebService = row.server;
    entry.adminPort = 8181;
    KXGOCGSetString(&entry.webApplication, L"shop");
    Open();
    HWND window = Show(kOcgWebServicePage);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetDlgItem(window, KXOCG_IDC_WS_EXPOSE) != nullptr, !row.generic);
    if (!row.generic) {
      EXPECT_EQ(Checked(window, KXOCG_IDC_WS_EXPOSE), row.exposeShown);
    }
    EXPECT_EQ(Checked(window, KXOCG_IDC_WS_EJB), row.ejbShown);
    EXPECT_EQ(Checked(window, KXOCG_IDC_WS_SERVER), row.serverShown);
    EXPECT_EQ(Enabled(window, KXOCG_IDC_WS_EJB), row.typesEnabled);
    for (int id : {KXOCG_IDC_WS_PORT, KXOCG_IDC_WS_APPLICATION, KXOCG_IDC_WS_SERVICE, KXOCG_IDC_WS_PORT_LABEL})
      EXPECT_EQ(Enabled(window, id), row.serverFieldsEnabled) << id;
    // The stored texts are shown even in the rows where the server fields are disabled.
    EXPECT_EQ(Text(window, KXOCG_IDC_WS_PORT), L"8181");
    EXPECT_EQ(Text(window, KXOCG_IDC_WS_APPLICATION), L"shop");
    // Applying without any input must give back the flags as they were. In the first row the EJB
    // radio is shown set, yet 0 must be stored because the component is not exposed.
    ASSERT_EQ(sheet_->ApplyPages(), 1);
    EXPECT_EQ(entry.ejbWebService, row.storedEjb);
    EXPECT_EQ(entry.serverWebService, row.storedServer);
  }
}

TEST_F(MorePagesTest, UnexposingAComponentClearsBothTypes) {
  Make(false);
  sheet_->objectPage->info.components = Components({L"n_orders", L"n_stock"});
  sheet_->objectPage->info.components[0].serverWebService = 1;
  Open();
  HWND window = Show(kOcgWebServicePage);
  ASSERT_TRUE(Enabled(window, KXOCG_IDC_WS_PORT));
  const int before = host_.changes;
  Click(window, KXOCG_IDC_WS_EXPOSE);
  EXPECT_FALSE(Enabled(window, KXOCG_IDC_WS_SERVER));
  EXPECT_FALSE(Enabled(window, KXOCG_IDC_WS_PORT));
  EXPECT_EQ(host_.changes - before, 1);
  // The field is disabled by now, but its text is still stored with the component, as the port
  // check at the end shows.
  SetDlgItemTextW(window, KXOCG_IDC_WS_PORT, L"9090");
  // Choosing another component stores the first and is no change of the project.
  const int typed = host_.changes;
  HWND list = GetDlgItem(window, KXOCG_IDC_WS_LIST);
  // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE of a real click is sent
  // separately.
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(KXOCG_IDC_WS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(host_.changes, typed);
  const KXGOCGComponentInfo& first = sheet_->objectPage->info.components[0];
  // Clearing the one box has to reset both types, although just the server type was set at the
  // start.
  EXPECT_EQ(first.ejbWebService, 0);
  EXPECT_EQ(first.serverWebService, 0);
  EXPECT_EQ(first.adminPort, 9090);
}

TEST_F(MorePagesTest, RebuiltComponentsKeepTheirSettingsAndNewOnesGetDefaults) {
  Make(false);
  sheet_->objectPage->info.components = Components({L"n_orders", L"n_stock"});
  KXGOCGComponentInfo* old = sheet_->objectPage->info.components;
  old[0].serverWebService = 1;
  // Differs from 8080, the port a new record gets, so a setting that was carried over cannot be
  // mistaken for a default.
  old[0].adminPort = 81;
  KXGOCGSetString(&old[0].serviceName, L"orders_ws");
  KXGOCGSetString(&old[0].additionalProperties,
                  L"x\x0B"
                  L"1\x0B");
  Open();
  HWND window = Show(kOcgWebServicePage);
  // Typed but not yet stored. The page has to write it to the old record before taking settings
  // over, or it would be lost with the old block.
  SetDlgItemTextW(window, KXOCG_IDC_WS_APPLICATION, L"typed");
  // The Components page rebuilt its block: n_stock left, N_ORDERS and n_new are ticked.
  KXGOCGComponentInfo* rebuilt = Components({L"N_ORDERS", L"n_new"});
  // Both pages take over while the old block still exists, because they find the settings there by
  // object name, ignoring case. The old block may be deleted after both calls and not before.
  sheet_->advancedPage->TakeOverEntries(rebuilt, 2);
  sheet_->webServicePage->TakeOverEntries(rebuilt, 2);
  KXGOCGDeleteComponentBlock(old);
  sheet_->objectPage->info.components = rebuilt;
  EXPECT_EQ(rebuilt[0].serverWebService, 1);
  EXPECT_EQ(rebuilt[0].adminPort, 81);
  EXPECT_EQ(Of(rebuilt[0].serviceName), L"orders_ws");
  EXPECT_EQ(Of(rebuilt[0].webApplication), L"typed");
  EXPECT_EQ(Of(rebuilt[0].additionalProperties),
            L"x\x0B"
            L"1\x0B");
  EXPECT_EQ(rebuilt[1].serverWebService, 0);
  // n_new has no counterpart in the old block and so keeps the defaults of a new record.
  EXPECT_EQ(rebuilt[1].adminPort, 8080);
  HWND list = GetDlgItem(window, KXOCG_IDC_WS_LIST);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
  wchar_t text[64] = {};
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  // The list is not in the order of the block: n_new is shown first although it is the second
  // entry. A list position must therefore not be used as an index into the block.
  EXPECT_STREQ(text, L"n_new");
  HWND advanced = Show(kOcgAdvancedPage);
  HWND tree = GetDlgItem(advanced, KXOCG_IDC_ADV_TREE);
  EXPECT_NE(FindChild(tree, L"N_ORDERS"), nullptr);
  EXPECT_EQ(FindChild(tree, L"n_stock"), nullptr);
}

TEST_F(MorePagesTest, TheRunPageEditsTheRunSettings) {
  Make(false);
  KXGRunSettings run = {};
  CreateKXIString(L"c:\\app\\client.exe", &run.application);
  CreateKXIString(L"-v", &run.arguments);
  CreateKXIString(L"c:\\app", &run.startIn);
  // The page reads its fields from this structure and writes them back to it on an apply.
  sheet_->runPage->run = &run;
  Open();
  HWND window = Show(kOcgRunPage);
  // Field 10032 holds the application, 10033 its arguments and 10034 the start folder. Button
  // 10036 chooses the program and 10035 the folder.
  EXPECT_EQ(Text(window, 10032), L"c:\\app\\client.exe");
  EXPECT_EQ(Text(window, 10033), L"-v");
  EXPECT_EQ(Text(window, 10034), L"c:\\app");
  EXPECT_EQ(SendDlgItemMessageW(window, 10033, EM_GETLIMITTEXT, 0, 0), 255);
  KcSetDialogAnswerer(Answer, const_cast<wchar_t*>(L"d:\\bin\\other.exe"));
  Click(window, 10036);
  EXPECT_EQ(Text(window, 10032), L"d:\\bin\\other.exe");
  // The answer is replaced between the clicks, so each chooser gets a path of its own and a mix-up
  // of the two fields would show.
  KcSetDialogAnswerer(Answer, const_cast<wchar_t*>(L"d:\\work"));
  Click(window, 10035);
  EXPECT_EQ(Text(window, 10034), L"d:\\work");
  ASSERT_EQ(g_asked.size(), 2u);
  EXPECT_EQ(g_asked[0].rfind(L"file-dialog|Select Executable File|exe|", 0), 0u) << g_asked[0];
  // The folder chooser is given the folder now in the field as its starting point, which is still
  // c:\app at the time of the click.
  EXPECT_EQ(g_asked[1], L"browse-folder|Choose a start in directory for the application:|c:\\app");
  SetDlgItemTextW(window, 10033, L"-q");
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(run.application), L"d:\\bin\\other.exe");
  EXPECT_EQ(Of(run.arguments), L"-q");
  EXPECT_EQ(Of(run.startIn), L"d:\\work");
  // Releases the strings the structure holds at the end and not the ones created above, since the
  // apply has put new texts in their place.
  for (KXIString* s : {run.application, run.arguments, run.startIn}) s->Release();
}

}  // namespace
