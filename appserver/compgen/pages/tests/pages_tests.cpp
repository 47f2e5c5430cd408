// kx_add_test: FOCUS
// The component generator's property sheet as a user drives it: the sheet opened through
// ProjPropertySheet in a window of the test, its pages shown by their tabs, the change host
// told of the user's edits only, the context menu's help, the apply protocol (a page never
// shown keeps its data, a refusing page fails the apply), the refresh message, and the
// General and Server Host pages' checks and values over profiles of the test's own store.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxprofiles.h"
#include "kxruntime/rt_generator.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsystem.h"
#include "pages/tests/sheet_driver.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_sheet.h"

namespace {

using ocgsheettest::Checked;
using ocgsheettest::Click;
using ocgsheettest::ComboItems;
using ocgsheettest::DropRegistryRoot;
using ocgsheettest::Enabled;
using ocgsheettest::Host;
using ocgsheettest::Of;
using ocgsheettest::OpenSheet;
using ocgsheettest::PainterWindow;
using ocgsheettest::Pump;
using ocgsheettest::SaveProfile;
using ocgsheettest::ShowPage;
using ocgsheettest::Text;
using ocgsheettest::UseFreshRegistryRoot;

// One event the host reported, with its texts copied so that they outlive the callback. Listen
// appends these to g_events, Boxes turns the message boxes among them into strings, and for a help
// event data carries the help id, such as 420.
struct Event {
  int kind;
  std::wstring caption, text;
  uintptr_t data;
};
// Shared by the whole suite, because the listener is a plain function that is set once. SetUp
// empties it for each test; a test that checks boxes row by row has to empty it again for each
// row.
std::vector<Event> g_events;

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t w, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  // Other kinds of event are dropped, so a test can compare the number of events kept. Either text
  // may be null, and a std::wstring must not be built from a null pointer.
  if (event == KXS_EVENT_BOX || event == KXS_EVENT_HELP)
    g_events.push_back({event, text1 ? text1 : L"", text2 ? text2 : L"", w});
}

// Keeps the order in which the boxes were shown and leaves help events out. A box with caption A
// and text B becomes "A|B", so one comparison covers both.
std::vector<std::wstring> Boxes() {
  std::vector<std::wstring> boxes;
  for (const Event& e : g_events)
    if (e.kind == KXS_EVENT_BOX) boxes.push_back(e.caption + L"|" + e.text);
  return boxes;
}

// The context menu's answer: the help command.
int CALLBACK AnswerMenus(void*, const wchar_t* kind, const wchar_t*, wchar_t* answer, int size) {
  // Requests of another kind get -1 and no answer text.
  if (wcscmp(kind, L"menu") != 0) return -1;
  // wcsncpy fills the rest of the buffer with zeros, but it ends the text only if size is more
  // than these five characters.
  wcsncpy(answer, L"40002", static_cast<size_t>(size));
  return 1;
}

// The Server Host page's record as the generator fills it.
void FillServer(KXGOCGOclServerPage& page, const wchar_t* profile, const wchar_t* host, int port, const wchar_t* login,
                const wchar_t* password, int saveLogin) {
  // Tests fill the record before they open the sheet, since the page takes its controls' values
  // from the record when it comes up.
  KXGOCGSetString(&page.info.profileName, profile);
  KXGOCGSetString(&page.info.hostName, host);
  KXGOCGSetString(&page.info.loginId, login);
  KXGOCGSetString(&page.info.password, password);
  page.info.port = port;
  page.info.saveLogin = saveLogin;
}

// The fixture keeps one host for the suite, and a registry root, an owner window and at most one
// sheet for each test. A test calls Make, changes the page records, then calls Open and Show in
// that order, because a page's window exists only once its tab has been shown.
class SheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // COM comes up before the host and goes down after it, so TearDownTestSuite runs the same
    // steps in reverse.
    CoInitialize(nullptr);
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
  }
  static void TearDownTestSuite() {
    KxsHostDestroy();
    CoUninitialize();
  }
  void SetUp() override {
    // The root comes first, so that profiles the test saves and settings the sheet reads stay out
    // of the user's own registry keys.
    root_ = UseFreshRegistryRoot(L"ocgpages");
    g_events.clear();
    window_ = PainterWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The answerer is set for the process and not for the fixture, so one left in place would
    // answer the next test's dialogs.
    KcSetDialogAnswerer(nullptr, nullptr);
    // The sheet's window goes before its object, and the owner window after both. A test may have
    // closed the window already while the handle is still kept here, hence IsWindow.
    if (sheetWindow_ && IsWindow(sheetWindow_)) DestroyWindow(sheetWindow_);
    delete sheet_;
    DestroyWindow(window_);
    DropRegistryRoot(root_);
  }

  // The sheet object of an edition; its window opened over the test's window.
  KXGOCGProperties* Make(bool generic) {
    // The earlier pointer is overwritten without a delete, so a test that makes several sheets
    // must delete each one before the next Make.
    sheet_ = new KXGOCGProperties(&host_, nullptr, window_, generic);
    return sheet_;
  }
  HWND Open() {
    // An ASSERT inside OpenSheet leaves that function alone, so a failed open is recorded as a
    // failure while the test goes on with the handle given here.
    OpenSheet(sheet_, &sheetWindow_);
    return sheetWindow_;
  }
  // Shows the page of that tab and gives its window.
  HWND Show(int index) { return ShowPage(sheetWindow_, index); }

  std::wstring root_;
  HWND window_ = nullptr;
  HWND sheetWindow_ = nullptr;
  KXGOCGProperties* sheet_ = nullptr;
  // The sheet gets a plain pointer to this host, whose Release frees nothing. It has to outlive
  // the sheet, which holds because TearDown deletes the sheet before the fixture's members go.
  Host host_;
};

TEST_F(SheetTest, EachEditionGetsItsTemplatesAndHelpIds) {
  // Each row gives a page index, then template and help id of the Harbex edition, then those of
  // the generic one. Some pages share a template between editions, such as 10014, but the help ids
  // differ in each row.
  const struct {
    int page;
    UINT harbexTemplate, harbexHelp, serverTemplate, serverHelp;
  } kLayouts[] = {{kOcgGeneralPage, 10013, 352, 10020, 420},    {kOcgServerPage, 10014, 353, 10014, 421},
                  {kOcgComponentsPage, 10015, 354, 10027, 422}, {kOcgLibrariesPage, 10016, 355, 10016, 423},
                  {kOcgAdvancedPage, 10017, 352, 10030, 425},   {kOcgWebServicePage, 10019, 682, 10028, 424},
                  {kOcgRunPage, 10031, 432, 10031, 433}};
  // Both sheets are asked for their pages without being opened, so templates and help ids must be
  // known before a window exists.
  KXGOCGProperties harbex(&host_, nullptr, window_, false), server(&host_, nullptr, window_, true);
  for (const auto& row : kLayouts) {
    SCOPED_TRACE(row.page);
    ASSERT_NE(harbex.PageAt(row.page), nullptr);
    EXPECT_EQ(harbex.PageAt(row.page)->TemplateId(), row.harbexTemplate);
    EXPECT_EQ(harbex.PageAt(row.page)->HelpId(), row.harbexHelp);
    EXPECT_EQ(server.PageAt(row.page)->TemplateId(), row.serverTemplate);
    EXPECT_EQ(server.PageAt(row.page)->HelpId(), row.serverHelp);
  }
  // One past the last page index gives null, not a page.
  EXPECT_EQ(harbex.PageAt(kOcgPageCount), nullptr);
  EXPECT_EQ(kxocg::LoadText(KXOCG_IDS_CAPTION), L"Harbex Component Generator");
  EXPECT_EQ(kxocg::LoadText(KXOCG_IDS_CAPTION_GENERIC), L"Application Server Component Generator");
}

TEST_F(SheetTest, OnlyTheUsersEditsMarkTheProjectModified) {
  Make(true);
  // Set before Open: this is the value the page is expected to show without counting it as an
  // edit.
  KXGOCGSetString(&sheet_->generalPage->info.packageName, L"sales");
  Open();
  HWND general = Show(kOcgGeneralPage);
  ASSERT_NE(general, nullptr);
  // Filling the page from the record is not an edit.
  EXPECT_EQ(Text(general, KXOCG_IDC_PACKAGE), L"sales");
  EXPECT_EQ(host_.changes, 0);
  // Each change the user makes is one.
  SetDlgItemTextW(general, KXOCG_IDC_PACKAGE, L"orders");
  EXPECT_EQ(host_.changes, 1);
  // The click is sent, not posted, so the button's notification has reached the page by the time
  // the count is read.
  Click(general, KXOCG_IDC_EXPOSE_EVENTS);
  EXPECT_EQ(host_.changes, 2);
  // The same text set while the page does not track changes is not.
  sheet_->generalPage->SetTrackChanges(0);
  // The control does change and does notify its page; the count stays at 2 because tracking is
  // off.
  SetDlgItemTextW(general, KXOCG_IDC_PACKAGE, L"orders2");
  EXPECT_EQ(host_.changes, 2);
}

TEST_F(SheetTest, TheContextMenuOpensThePagesHelp) {
  Make(true);
  Open();
  HWND general = Show(kOcgGeneralPage);
  // With an answerer set, the menu takes its choice from AnswerMenus and the test does not wait
  // for a user.
  KcSetDialogAnswerer(AnswerMenus, nullptr);
  SendMessageW(general, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(general), MAKELPARAM(10, 10));
  // An ASSERT, because the next lines index the first event.
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].kind, KXS_EVENT_HELP);
  // 420 is the help id of the General page in the generic edition, which Make(true) asked for; the
  // Harbex edition would give 352.
  EXPECT_EQ(g_events[0].data, 420u);
}

TEST_F(SheetTest, AnApplyStoresTheShownPagesAndLeavesTheOthers) {
  Make(false);
  KXGOCGSetString(&sheet_->serverPage->info.hostName, L"kept-host");
  sheet_->serverPage->info.port = 9000;
  Open();
  HWND general = Show(kOcgGeneralPage);
  SetDlgItemTextW(general, KXOCG_IDC_PACKAGE, L"billing");
  // The blanks around the name are there to be trimmed: the record is expected to hold the name
  // without them.
  SetDlgItemTextW(general, KXOCG_IDC_JAVA_PACKAGE, L"  com.example.billing  ");
  Click(general, KXOCG_IDC_COLLAPSE);
  EXPECT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(sheet_->generalPage->info.packageName), L"billing");
  EXPECT_EQ(KXGOCGText(sheet_->generalPage->info.javaPackageName), L"com.example.billing");
  EXPECT_EQ(sheet_->generalPage->info.collapseClassHierarchy, 1);
  // The Server Host page was never shown: it has no window and keeps the generator's values.
  EXPECT_EQ(sheet_->serverPage->Window(), nullptr);
  // The apply must not read controls that do not exist; doing so would replace the host by an
  // empty text and port 9000 by 0.
  EXPECT_EQ(Of(sheet_->serverPage->info.hostName), L"kept-host");
  EXPECT_EQ(sheet_->serverPage->info.port, 9000);
}

// A page that counts the operations its window procedure reaches.
class CountingPage : public KXGOCGDialog {
 public:
  CountingPage(KXGOCGPageOwner* owner, KXGOCGDialogTraits traits) : KXGOCGDialog(owner, 10013, 1, traits) {}
  // The counters tell whether the base passed the message on. The result alone cannot for
  // WM_DESTROY, which gives 0 either way.
  INT_PTR OnDestroy() override {
    ++destroyed;
    return 0;
  }
  INT_PTR OnRefreshProfiles() override {
    ++refreshed;
    return 1;
  }
  int destroyed = 0, refreshed = 0;
};

TEST_F(SheetTest, EachGeneratorsPageBaseDispatchesItsOwnMessages) {
  // The traits decide which messages reach the virtual methods: the web report container's base
  // ignores the refresh, and the proxy's base ignores WM_DESTROY.
  const struct {
    const char* base;
    KXGOCGDialogTraits traits;
    int destroyed, refreshed;
  } kRows[] = {{"component", kComponentPageTraits, 1, 1},
               {"web report container", kWebContainerPageTraits, 1, 0},
               {"proxy", kProxyPageTraits, 0, 1}};
  Make(false);
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.base);
    CountingPage page(sheet_, row.traits);
    // The procedure is called directly, so no window has to be created for the page.
    EXPECT_EQ(page.DialogProc(WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(page.DialogProc(KXOCG_REFRESH_PROFILES, 0, 0), row.refreshed);
    EXPECT_EQ(page.destroyed, row.destroyed);
    EXPECT_EQ(page.refreshed, row.refreshed);
  }
}

TEST_F(SheetTest, DeletingTheSheetObjectClosesItsWindow) {
  Make(false);
  Open();
  HWND general = Show(kOcgGeneralPage);
  delete sheet_;
  // Cleared so that TearDown does not delete the object again; sheetWindow_ is kept because the
  // next line asks whether that handle still names a window.
  sheet_ = nullptr;
  EXPECT_FALSE(IsWindow(sheetWindow_));
  EXPECT_FALSE(IsWindow(general));
  // Runs what the closing left in the message queue, which would otherwise reach the next test.
  Pump();
}

TEST_F(SheetTest, AnApplyWithoutASheetWindowFails) {
  Make(false);
  EXPECT_EQ(sheet_->ApplyPages(), 0);
}

TEST_F(SheetTest, DebugSymbolDecidesWhetherAFullRebuildIsAChoice) {
  // Without the debug symbol a full rebuild is forced: the row {0, 0} shows the box ticked and
  // disabled although the record says 0.
  const struct {
    int debugSymbol, fullRebuild;
    bool enabled, checked;
  } kRows[] = {{1, 0, true, false}, {1, 1, true, true}, {0, 0, false, true}};
  for (const auto& row : kRows) {
    // The trace joins both inputs into one number: debug symbol 1 and full rebuild 0 read as 10.
    SCOPED_TRACE(row.debugSymbol * 10 + row.fullRebuild);
    Make(false);
    sheet_->generalPage->info.debugSymbol = row.debugSymbol;
    sheet_->generalPage->info.fullRebuild = row.fullRebuild;
    Open();
    HWND general = Show(kOcgGeneralPage);
    EXPECT_EQ(Enabled(general, KXOCG_IDC_FULL_REBUILD), row.enabled);
    EXPECT_EQ(Checked(general, KXOCG_IDC_FULL_REBUILD), row.checked);
    // Turning the symbol over turns the choice over: off disables and checks, on enables and clears.
    Click(general, KXOCG_IDC_DEBUG_SYMBOL);
    // The click has inverted the symbol, so both expectations use the opposite of the row's start.
    // From {1, 1} the box ends disabled and ticked, from {0, 0} enabled and clear.
    EXPECT_EQ(Enabled(general, KXOCG_IDC_FULL_REBUILD), !row.debugSymbol);
    EXPECT_EQ(Checked(general, KXOCG_IDC_FULL_REBUILD), row.debugSymbol != 0);
    // Done here because the next Make overwrites sheet_; the cleared members also keep TearDown
    // from closing the last row's sheet twice.
    DestroyWindow(sheetWindow_);
    delete sheet_;
    sheet_ = nullptr;
    sheetWindow_ = nullptr;
  }
}

TEST_F(SheetTest, PackageNamesLoseBlanksAndNeverNameAComponent) {
  Make(false);
  KXGOCGSetString(&sheet_->generalPage->info.packageName, L"orders");
  // The Components page never shown: the objects checked are the build list's.
  sheet_->selectedObjects = {L"n_invoice"};
  Open();
  HWND general = Show(kOcgGeneralPage);
  HWND package = GetDlgItem(general, KXOCG_IDC_PACKAGE);
  const std::wstring caption = L"Harbex Component Generator|";
  const struct {
    const wchar_t* typed;
    const wchar_t* shown;
    const wchar_t* box;
  } kRows[] = {
      {L"sales orders", L"salesorders", L"Embedded spaces are not allowed in\npackage names and will be removed."},
      {L"n_invoice", L"orders", L"Package name cannot be the same as any component name."},
      {L"N_INVOICE", L"N_INVOICE", nullptr},  // only the same name with its case is refused
      {L"billing", L"billing", nullptr},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.typed);
    g_events.clear();
    // The name is checked when the edit loses the focus. It must have the focus before the text is
    // set, so that moving to the comments field triggers the check.
    SetFocus(package);
    SetWindowTextW(package, row.typed);
    SetFocus(GetDlgItem(general, KXOCG_IDC_COMMENTS));
    EXPECT_EQ(Text(general, KXOCG_IDC_PACKAGE), row.shown);
    std::vector<std::wstring> boxes;
    // A row without a box expects an empty list, so an unexpected message fails it too.
    if (row.box) boxes.push_back(caption + row.box);
    EXPECT_EQ(Boxes(), boxes);
    // Puts the accepted name back to "orders", which is what the refused row falls back to. Boxes
    // from this step do not matter, as the next row starts by clearing the events.
    SetFocus(package);
    SetWindowTextW(package, L"orders");
    SetFocus(GetDlgItem(general, KXOCG_IDC_COMMENTS));
  }
}

TEST_F(SheetTest, APackageOverlayingAnImplementedInterfaceIsRefused) {
  Make(false);
  KXGOCGGeneralInfo& info = sheet_->generalPage->info;
  KXIString *module = nullptr, *interfaceName = nullptr;
  CreateKXIString(L"Sales", &module);
  CreateKXIString(L"n_order", &interfaceName);
  info.moduleName = module;  // lent, as the generator lends them
  info.interfaceName = interfaceName;
  info.implementsInterface = 1;
  KXGOCGSetString(&info.packageName, L"billing");
  // The object differs from the interface n_order in case, as the package typed below differs from
  // the module Sales. The refusal has to come although neither pair matches exactly.
  sheet_->selectedObjects = {L"N_ORDER"};
  Open();
  HWND general = Show(kOcgGeneralPage);
  SetDlgItemTextW(general, KXOCG_IDC_PACKAGE, L"sales");
  EXPECT_EQ(sheet_->ApplyPages(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{
                         L"Error: |Error:\r\nThe change of the package name to sales will cause\r\ndeployment of this "
                         L"project to overlay existing IDL for interface\r\nn_order on Harbex.\r\n\r\nThis is NOT "
                         L"appropriate for an implemented Harbex interface."});
  // A refused apply leaves the record as it was.
  EXPECT_EQ(Of(info.packageName), L"billing");
  // Another package name goes through.
  SetDlgItemTextW(general, KXOCG_IDC_PACKAGE, L"salesx");
  EXPECT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(Of(info.packageName), L"salesx");
  // The two strings were only lent, so the record lets go of them before they are released here;
  // the sheet and its record live on until TearDown.
  info.moduleName = info.interfaceName = nullptr;
  module->Release();
  interfaceName->Release();
}

TEST_F(SheetTest, TheProfileListFollowsTheEdition) {
  // One profile for each case: a Harbex type, a proxy type, no type and an unknown type. A profile
  // without a type is listed by both editions, the unknown one by the generic edition alone, and
  // the proxy one by neither.
  SaveProfile(L"alpha", {{L"ServerType", L"HARBEX"}, {L"HostName", L"alpha.example"}});
  SaveProfile(L"beta", {{L"ServerType", L"ProxyServer"}});
  SaveProfile(L"gamma", {{L"HostName", L"gamma.example"}});
  SaveProfile(L"delta", {{L"ServerType", L"Other"}});
  const struct {
    bool generic;
    std::vector<std::wstring> listed;
  } kRows[] = {{false, {L"alpha", L"gamma"}}, {true, {L"alpha", L"delta", L"gamma"}}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.generic);
    Make(row.generic);
    Open();
    EXPECT_EQ(ComboItems(Show(kOcgServerPage), KXOCG_IDC_PROFILE), row.listed);
    DestroyWindow(sheetWindow_);
    delete sheet_;
    sheet_ = nullptr;
    sheetWindow_ = nullptr;
  }
  // The proxy generator's filter lists every profile.
  HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN | CBS_SORT, 0, 0, 100, 100, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(KXOCG_IDC_PROFILE)), nullptr, nullptr);
  // The combo is a child of the test's window with the page's control id, so ComboItems finds it
  // there as it would on a page.
  KXGOCGFillProfileList(combo, kOcgAllProfiles);
  EXPECT_EQ(ComboItems(window_, KXOCG_IDC_PROFILE), (std::vector<std::wstring>{L"alpha", L"beta", L"delta", L"gamma"}));
}

TEST_F(SheetTest, AChosenProfileFillsTheServerFieldsAndTheApplyKeepsThem) {
  SaveProfile(L"Main", {{L"ServerType", L"Harbex"},
                        {L"HostName", L"main.example"},
                        {L"Port", L"9100"},
                        {L"UserName", L"jag"},
                        {L"Password", L"secret"}});
  SaveProfile(L"Bare", {});
  Make(false);
  // The name is stored as "main" and the profile saved as "Main", so that the selection has to
  // ignore case.
  FillServer(*sheet_->serverPage, L"main", L"old.example", 2000, L"old", L"pw", 1);
  Open();
  HWND server = Show(kOcgServerPage);
  // The stored name selects its entry whatever its case; the stored values stay until a choice.
  EXPECT_EQ(Text(server, KXOCG_IDC_PROFILE), L"Main");
  EXPECT_EQ(Text(server, KXOCG_IDC_HOST), L"old.example");
  EXPECT_EQ(Text(server, KXOCG_IDC_PORT), L"2000");
  EXPECT_TRUE(Checked(server, KXOCG_IDC_SAVE_LOGIN));
  // A profile without values leaves the fields as they are.
  HWND combo = GetDlgItem(server, KXOCG_IDC_PROFILE);
  // Bare comes first, while the fields still hold the record's values; after Main nothing would
  // show that they had been left alone.
  const struct {
    const wchar_t* choice;
    const wchar_t *host, *port, *login, *password;
  } kRows[] = {{L"Bare", L"old.example", L"2000", L"old", L"pw"},
               {L"Main", L"main.example", L"9100", L"jag", L"secret"}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.choice);
    // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself, as a user's
    // choice would.
    SendMessageW(combo, CB_SETCURSEL, SendMessageW(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(row.choice)),
                 0);
    SendMessageW(server, WM_COMMAND, MAKEWPARAM(KXOCG_IDC_PROFILE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(Text(server, KXOCG_IDC_PROFILE), row.choice);
    EXPECT_EQ(Text(server, KXOCG_IDC_HOST), row.host);
    EXPECT_EQ(Text(server, KXOCG_IDC_PORT), row.port);
    EXPECT_EQ(Text(server, KXOCG_IDC_LOGIN), row.login);
    EXPECT_EQ(Text(server, KXOCG_IDC_PASSWORD), row.password);
  }
  // The record started with saveLogin at 1, so one click turns it off and the apply has to store
  // 0.
  Click(server, KXOCG_IDC_SAVE_LOGIN);
  EXPECT_EQ(sheet_->ApplyPages(), 1);
  const KXGOCGOclServerInfo& info = sheet_->serverPage->info;
  EXPECT_EQ(Of(info.profileName), L"Main");
  EXPECT_EQ(Of(info.hostName), L"main.example");
  EXPECT_EQ(info.port, 9100);
  EXPECT_EQ(Of(info.loginId), L"jag");
  EXPECT_EQ(Of(info.password), L"secret");
  EXPECT_EQ(info.saveLogin, 0);
}

TEST_F(SheetTest, TheRefreshMessageRelistsTheProfilesOnTheServerHostPageOnly) {
  SaveProfile(L"one", {{L"HostName", L"one.example"}});
  Make(false);
  FillServer(*sheet_->serverPage, L"two", L"", 0, L"", L"", 0);
  Open();
  // Shown first so that the General page has a window too when the sheet sends the refresh to its
  // pages.
  Show(kOcgGeneralPage);
  HWND server = Show(kOcgServerPage);
  EXPECT_EQ(ComboItems(server, KXOCG_IDC_PROFILE), std::vector<std::wstring>{L"one"});
  SaveProfile(L"two", {{L"HostName", L"two.example"}, {L"Port", L"7"}});
  // Showing the pages is not what is measured here; the count from now on belongs to the refresh.
  host_.changes = 0;
  // Every page's window procedure takes it; only the Server Host page answers it.
  EXPECT_EQ(sheet_->generalPage->DialogProc(KXOCG_REFRESH_PROFILES, 0, 0), 0);
  EXPECT_EQ(sheet_->serverPage->DialogProc(KXOCG_REFRESH_PROFILES, 0, 0), 1);
  EXPECT_EQ(ComboItems(server, KXOCG_IDC_PROFILE), (std::vector<std::wstring>{L"one", L"two"}));
  // The kept name now has its entry: it is selected and its values shown, not taken for edits.
  EXPECT_EQ(Text(server, KXOCG_IDC_PROFILE), L"two");
  EXPECT_EQ(Text(server, KXOCG_IDC_HOST), L"two.example");
  EXPECT_EQ(Text(server, KXOCG_IDC_PORT), L"7");
  EXPECT_EQ(host_.changes, 0);
  // The sheet sends it to every page that has a window.
  sheet_->RefreshProfiles();
  // The list is rebuilt, not added to: a second refresh still gives two entries.
  EXPECT_EQ(ComboItems(server, KXOCG_IDC_PROFILE), (std::vector<std::wstring>{L"one", L"two"}));
}

}  // namespace
