// kx_add_test: FOCUS
// The web report container generator's property sheet as a user drives it: its pages in
// tab order with their templates and help ids, the General page's package check and spin
// bar, the Server Host list without proxy servers, the Database page's profile list and what
// an apply keeps, the Advanced page's lines, and the shared Libraries and Run pages over this
// module's ids and texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxprofiles.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "pages/tests/sheet_driver.h"
#include "sheet/wg_sheet.h"

namespace {

using namespace ocgsheettest;

std::vector<std::wstring> g_profiles;  // the IDE's database profiles the Database page lists

HRESULT TestProfiles(KXIStringList** names) {
  if (CreateKXIStringList(names) != 0) return KXG_FAIL;
  for (const std::wstring& name : g_profiles) {
    KXIString* text = nullptr;
    CreateKXIString(name.c_str(), &text);
    (*names)->Add(text);
    text->Release();
  }
  return 0;
}

class WebSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
    // The session compiles the libraries' classes as the IDE's does (the Service Classes
    // tree lists those that descend from NonVisualObject).
    SyIdeContext* context = SyGetIdeContext();
    RtSetSessionMode(context->session, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    context->compiler = cm_init_script_compiler(context->session, RtSessionPool(context->session), nullptr, &signOn,
                                                &signOff, CM_OPTION_DASHES_IN_IDENTIFIERS);
  }
  static void TearDownTestSuite() {
    KxsHostDestroy();
    CoUninitialize();
  }
  void SetUp() override {
    root_ = UseFreshRegistryRoot(L"wgsheet");
    g_boxes.clear();
    g_asked.clear();
    window_ = PainterWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Close();
    KcSetDialogAnswerer(nullptr, nullptr);
    DestroyWindow(window_);
    DropRegistryRoot(root_);
  }
  KXGGVGProperties* Make() {
    Close();
    sheet_ = new KXGGVGProperties(&host_, nullptr, window_);
    sheet_->databasePage->profileNames = TestProfiles;
    return sheet_;
  }
  void Close() { CloseSheet(&sheet_, &sheetWindow_); }
  void Open() { OpenSheet(sheet_, &sheetWindow_); }
  HWND Show(int index) { return ShowPage(sheetWindow_, index); }
  void SaveProfile(const wchar_t* name, const wchar_t* serverType) {
    if (serverType) ocgsheettest::SaveProfile(name, {{L"HostName", L"apps.example"}, {L"ServerType", serverType}});
    else ocgsheettest::SaveProfile(name, {{L"HostName", L"apps.example"}});
  }

  std::wstring root_;
  HWND window_ = nullptr;
  HWND sheetWindow_ = nullptr;
  KXGGVGProperties* sheet_ = nullptr;
  Host host_;
};

TEST_F(WebSheetTest, ThePagesComeInTabOrderWithTheirTemplatesAndHelpIds) {
  const struct {
    int page;
    UINT templateId, helpId;
  } kPages[] = {{kGvgGeneralPage, 10013, 434},   {kGvgServerPage, 10014, 435},
                {kGvgLibrariesPage, 10015, 436}, {kGvgServiceClassesPage, 10021, 437},
                {kGvgDatabasePage, 10016, 438},  {kGvgAdvancedPage, 10017, 439},
                {kGvgRunPage, 10022, 440}};
  Make();
  for (const auto& row : kPages) {
    SCOPED_TRACE(row.page);
    ASSERT_NE(sheet_->PageAt(row.page), nullptr);
    EXPECT_EQ(sheet_->PageAt(row.page)->TemplateId(), row.templateId);
    EXPECT_EQ(sheet_->PageAt(row.page)->HelpId(), row.helpId);
  }
  EXPECT_EQ(sheet_->PageAt(kGvgPageCount), nullptr);
  // The pages do not answer the refresh message: the generator calls the Server Host page.
  Open();
  HWND server = Show(kGvgServerPage);
  EXPECT_EQ(SendMessageW(server, KXOCG_REFRESH_PROFILES, 0, 0), 0);
}

TEST_F(WebSheetTest, GeneralPackageLosesBlanksAndTheTimeoutStaysAtLeastZero) {
  Make();
  KXGGVGGeneralInfo& info = sheet_->generalPage->info;
  KXGOCGSetString(&info.packageName, L"reports");
  KXGOCGSetString(&info.componentName, L"html");
  info.timeout = 1;
  info.instancePooling = 1;
  info.threadSafe = 0;
  Open();
  HWND page = Show(kGvgGeneralPage);
  EXPECT_EQ(Text(page, KXGVG_IDC_PACKAGE), L"reports");
  EXPECT_TRUE(Checked(page, KXGVG_IDC_POOLING));
  EXPECT_FALSE(Checked(page, KXGVG_IDC_THREAD_SAFE));
  HWND edit = GetDlgItem(page, KXGVG_IDC_PACKAGE);
  SetFocus(edit);
  SetWindowTextW(edit, L"web reports");
  SetFocus(GetDlgItem(page, KXGVG_IDC_COMPONENT));
  Pump();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0],
            L"Web GV Container Generator|Embedded spaces are not allowed in\npackage names and will be removed.");
  EXPECT_EQ(Text(page, KXGVG_IDC_PACKAGE), L"webreports");
  HWND spin = GetDlgItem(page, KXGVG_IDC_TIMEOUT_SPIN);
  for (int i = 0; i < 3; ++i)
    SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(spin));
  EXPECT_EQ(Text(page, KXGVG_IDC_TIMEOUT), L"0");
  SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(spin));
  Click(page, KXGVG_IDC_THREAD_SAFE);
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(info.packageName), L"webreports");
  EXPECT_EQ(Of(info.componentName), L"html");
  EXPECT_EQ(info.timeout, 1);
  EXPECT_EQ(info.threadSafe, 1);
}

TEST_F(WebSheetTest, TheServerListLeavesOutProxyServersOnly) {
  SaveProfile(L"harbex", L"Harbex");
  SaveProfile(L"proxy", L"proxyserver");
  SaveProfile(L"plain", nullptr);
  SaveProfile(L"other", L"Kelvarsh");
  Make();
  KXGOCGSetString(&sheet_->serverPage->info.profileName, L"PLAIN");
  Open();
  HWND page = Show(kGvgServerPage);
  EXPECT_EQ(ComboItems(page, KXGVG_IDC_PROFILE), (std::vector<std::wstring>{L"harbex", L"other", L"plain"}));
  EXPECT_EQ(SendDlgItemMessageW(page, KXGVG_IDC_PROFILE, CB_GETCURSEL, 0, 0), 2);
  // A chosen entry fills the host from its profile.
  HWND combo = GetDlgItem(page, KXGVG_IDC_PROFILE);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(KXGVG_IDC_PROFILE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(Text(page, KXGVG_IDC_HOST), L"apps.example");
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(sheet_->serverPage->info.profileName), L"harbex");
  EXPECT_EQ(Of(sheet_->serverPage->info.hostName), L"apps.example");
  // The generator refreshes the page when the profiles changed: the new list keeps the
  // chosen profile selected.
  SaveProfile(L"fresh", L"Harbex");
  EXPECT_EQ(sheet_->serverPage->RefreshProfiles(), 0);
  EXPECT_EQ(ComboItems(page, KXGVG_IDC_PROFILE), (std::vector<std::wstring>{L"fresh", L"harbex", L"other", L"plain"}));
  EXPECT_EQ(Text(page, KXGVG_IDC_PROFILE), L"harbex");
}

TEST_F(WebSheetTest, TheDatabaseListKeepsTheProjectsProfile) {
  const struct {
    const wchar_t* project;  // null: none
    const wchar_t* choose;   // entry the user selects, null: none
    std::vector<std::wstring> listed;
    const wchar_t* shown;
    const wchar_t* stored;  // null: none
  } kRows[] = {
      {nullptr, nullptr, {L"(none)", L"Archive", L"sales"}, L"(none)", nullptr},
      {L"SALES", nullptr, {L"(none)", L"Archive", L"sales"}, L"sales", L"SALES"},
      {L"gone", nullptr, {L"(none)", L"Archive", L"sales", L"gone"}, L"gone", L"gone"},
      {L"sales", L"(none)", {L"(none)", L"Archive", L"sales"}, L"sales", nullptr},
      {nullptr, L"Archive", {L"(none)", L"Archive", L"sales"}, L"(none)", L"Archive"},
  };
  g_profiles = {L"sales", L"Archive"};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.shown);
    Make();
    if (row.project) KXGOCGSetString(&sheet_->databasePage->info.profileName, row.project);
    Open();
    HWND page = Show(kGvgDatabasePage);
    EXPECT_EQ(ComboItems(page, KXGVG_IDC_DATABASE), row.listed);
    HWND combo = GetDlgItem(page, KXGVG_IDC_DATABASE);
    const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    ASSERT_GE(selected, 0);
    EXPECT_EQ(ComboItems(page, KXGVG_IDC_DATABASE)[static_cast<size_t>(selected)], row.shown);
    if (row.choose) {
      SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row.choose));
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(KXGVG_IDC_DATABASE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    ASSERT_EQ(sheet_->ApplyPages(), 1);
    KXIString* stored = sheet_->databasePage->info.profileName;
    if (row.stored) {
      EXPECT_EQ(Of(stored), row.stored);
    } else {
      EXPECT_EQ(stored, nullptr);
    }
  }
}

TEST_F(WebSheetTest, LiveEditingLibrariesShowOneALine) {
  const struct {
    const wchar_t *list, *shown;
  } kRows[] = {{L"c:\\a.kxl", L"c:\\a.kxl"},
               {L"c:\\a.kxl;c:\\b.kxl", L"c:\\a.kxl;\r\nc:\\b.kxl"},
               {L"c:\\a.kxl;", L"c:\\a.kxl;\r\n"}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.list);
    Make();
    KXGGVGAdvancedInfo& info = sheet_->advancedPage->info;
    KXGOCGSetString(&info.liveEditLibraries, row.list);
    info.trace = 1;
    Open();
    HWND page = Show(kGvgAdvancedPage);
    EXPECT_EQ(Text(page, KXGVG_IDC_LIVE_LIBRARIES), row.shown);
    EXPECT_TRUE(Checked(page, KXGVG_IDC_TRACE));
    EXPECT_FALSE(Checked(page, KXGVG_IDC_LIVE_EDITING));
    Click(page, KXGVG_IDC_LIVE_EDITING);
    ASSERT_EQ(sheet_->ApplyPages(), 1);
    EXPECT_EQ(Of(info.liveEditLibraries), row.list);
    EXPECT_EQ(info.liveEditing, 1);
    EXPECT_EQ(info.trace, 1);
  }
}

TEST_F(WebSheetTest, TheSharedPagesUseThisModulesIdsAndTexts) {
  Make();
  int32_t flags[2] = {1, 0};
  sheet_->libraryPage->libraries = {L"c:\\app\\a.kxl", L"c:\\app\\b.kxl"};
  sheet_->libraryPage->notConsolidated = flags;
  KXGRunSettings run = {};
  CreateKXIString(L"c:\\app\\client.exe", &run.application);
  CreateKXIString(L"", &run.arguments);
  CreateKXIString(L"c:\\app", &run.startIn);
  sheet_->runPage->run = &run;
  Open();
  HWND libraries = Show(kGvgLibrariesPage);
  HWND list = GetDlgItem(libraries, KXOCG_IDC_LIB_LIST);
  ASSERT_EQ(ListView_GetItemCount(list), 2);
  EXPECT_FALSE(ListView_GetCheckState(list, 0));
  EXPECT_TRUE(ListView_GetCheckState(list, 1));
  ListView_SetCheckState(list, 0, TRUE);
  HWND page = Show(kGvgRunPage);
  EXPECT_EQ(Text(page, 1052), L"c:\\app\\client.exe");
  EXPECT_EQ(Text(page, 1054), L"c:\\app");
  KcSetDialogAnswerer(Answer, const_cast<wchar_t*>(L"d:\\work"));
  Click(page, 1055);
  KcSetDialogAnswerer(Answer, const_cast<wchar_t*>(L"d:\\bin\\x.exe"));
  Click(page, 1056);
  ASSERT_EQ(g_asked.size(), 2u);
  EXPECT_EQ(g_asked[0], L"browse-folder|Choose a start in directory for the application:|c:\\app");
  EXPECT_EQ(g_asked[1].rfind(L"file-dialog|Select Executable File|exe|", 0), 0u) << g_asked[1];
  SetDlgItemTextW(page, 1053, L"/report sales");
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(Of(run.application), L"d:\\bin\\x.exe");
  EXPECT_EQ(Of(run.arguments), L"/report sales");
  EXPECT_EQ(Of(run.startIn), L"d:\\work");
  for (KXIString* s : {run.application, run.arguments, run.startIn}) s->Release();
}

HTREEITEM FindItem(HWND tree, const std::wstring& text) {
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    if (KXGOCGDialog::TreeItemText(tree, library) == text) return library;
    for (HTREEITEM item = TreeView_GetChild(tree, library); item; item = TreeView_GetNextSibling(tree, item))
      if (KXGOCGDialog::TreeItemText(tree, item) == text) return item;
  }
  return nullptr;
}

// As the user ticks: the item selected, then the space bar.
void Tick(HWND tree, HTREEITEM item) {
  ASSERT_NE(item, nullptr);
  TreeView_SelectItem(tree, item);
  SendMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
  SendMessageW(tree, WM_CHAR, L' ', 0x00390001);
  SendMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
  Pump();
}

TEST_F(WebSheetTest, ServiceClassTicksSpreadFromALibraryAndAnApplyCollectsThem) {
  const std::wstring first = MakeLibrary(L"wgsheet", L"first.kxl",
                                         {{L"n_beta", L"nonvisualobject", L"u", L"udo"},
                                          {L"n_alpha", L"nonvisualobject", L"u", L"udo"},
                                          {L"w_main", L"window", L"w", L"win"}});
  const std::wstring last = MakeLibrary(L"wgsheet", L"last.kxl", {{L"n_gamma", L"nonvisualobject", L"u", L"udo"}});
  RtSession* session = SyGetIdeContext()->session;
  RtSetCurrentSession(session);
  const wchar_t* paths[] = {first.c_str(), last.c_str()};
  ASSERT_NE(RtSetLibraryList(session, paths, 2), 0);
  Make();
  sheet_->session = session;
  sheet_->selectedServiceClasses = {L"N_BETA"};
  sheet_->selectedLibraries = {last};
  Open();
  HWND page = Show(kGvgServiceClassesPage);
  HWND tree = GetDlgItem(page, KXGVG_IDC_CLASSES);
  EXPECT_EQ(Tree(tree), (std::vector<std::wstring>{first, L"  n_alpha <", L"  n_beta *", last + L" *", L"  n_gamma"}));
  Tick(tree, FindItem(tree, first));
  EXPECT_EQ(Tree(tree),
            (std::vector<std::wstring>{first + L" * <", L"  n_alpha *", L"  n_beta *", last + L" *", L"  n_gamma"}));
  Tick(tree, FindItem(tree, L"n_beta"));
  EXPECT_EQ(Tree(tree), (std::vector<std::wstring>{first, L"  n_alpha *", L"  n_beta <", last + L" *", L"  n_gamma"}));
  EXPECT_EQ(host_.changes, 2);
  ASSERT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(sheet_->selectedLibraries, std::vector<std::wstring>{last});
  EXPECT_EQ(sheet_->selectedServiceClasses, std::vector<std::wstring>{L"n_alpha"});
  uint32_t count = 0;
  ASSERT_NE(sheet_->objectPage->checkedNames, nullptr);
  sheet_->objectPage->checkedNames->GetCount(&count);
  EXPECT_EQ(count, 1u);
  Close();
  RtSetLibraryList(session, nullptr, 0);
  DeleteFileW(first.c_str());
  DeleteFileW(last.c_str());
}

}  // namespace
