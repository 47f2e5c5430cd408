// kx_add_test: FOCUS
// The web-service sheet's General, Deploy and Security pages as a user drives them in a sheet
// opened through KXGBaseProperties::Open, and the Security page's Custom Permission dialog
// over kxcertwrap with the stand-in runtime (kxclrfake) answering for the permission helper.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "pages/ws_general_pages.h"
#include "settings/ws_permissions.h"
#include "settings/ws_settings.h"
#include "ws_page_driver.h"

namespace {

using namespace wspagetest;

// Keeps only the box events, each as its two texts joined by a bar, the title first, with a null
// text taken as empty. Tests compare g_boxes as a whole, so the order of the boxes counts too.
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

// The rows that are on, by name.
std::vector<std::wstring> OnRows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t text[100] = {};
    ListView_GetItemText(list, i, 0, text, 100);
    // Whether a row is on is held in its item data (1 on, 0 off), not in a list-view check box.
    if (Data(list, i) == 1) rows.push_back(text);
  }
  return rows;
}
int RowOf(HWND list, const wchar_t* name) {
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name;
  // Without LVFI_PARTIAL the whole text has to match, though case is ignored. Starting after index
  // -1 includes the first row, and -1 comes back when no row has the name.
  return ListView_FindItem(list, -1, &find);
}
// A press of the left button in a cell of the list (column 1: "Setting").
void PressCell(HWND list, int row, int column, UINT message = WM_LBUTTONDOWN) {
  RECT cell{};
  ListView_GetSubItemRect(list, row, column, LVIR_BOUNDS, &cell);
  const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  // Sent rather than posted: each message has been handled when the call returns, so the release
  // cannot overtake the press.
  SendMessageW(list, message, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  Pump();
}
std::vector<std::wstring> DefaultNames() {
  std::vector<std::wstring> names;
  // Walks the table in its own order, the order of the list's rows, so a comparison with OnRows
  // checks positions as well as names.
  for (const WSDefaultPermission& entry : WSDefaultPermissions())
    if (entry.isDefault == 1) names.push_back(entry.name);
  return names;
}
std::wstring DefaultXml(const wchar_t* name) {
  for (const WSDefaultPermission& entry : WSDefaultPermissions())
    if (entry.name == name) return entry.xml;
  // A name that the table lacks gives empty text, which is also what a row that is off holds.
  return L"";
}

// Steps run on the dialog the test opened while its modal loop runs: each gets the
// dialog window of that caption, polled on a timer of this thread until it shows.
struct DialogSteps {
  // The dialog's full title, as FindWindowW compares it.
  std::wstring caption;
  // Run from front to back, at most one on each timer tick; each is removed before it runs.
  std::deque<std::function<void(HWND)>> steps;
  // Counts the ticks of the whole run while steps remain, not the ticks of one step.
  int ticks = 0;
};
// The run in progress, null outside WithDialog. A timer procedure gets no pointer from its caller,
// so the run has to be reachable from here. It points into WithDialog's stack frame.
DialogSteps* g_steps = nullptr;

// Called from the dialog's own modal message loop, which dispatches the thread's timer messages
// while the test is blocked in the call that opened the dialog.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD) {
  // Ticks keep coming after the last step until WithDialog kills the timer; they must not count or
  // touch a window.
  if (!g_steps || g_steps->steps.empty()) return;
  // At 25 ms a tick, 400 ticks give the whole run about 10 seconds.
  if (++g_steps->ticks > 400) {
    // Never found: leave the modal loop rather than hang.
    if (HWND active = GetActiveWindow()) PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
    g_steps->steps.clear();
    return;
  }
  // #32770 is the class of every standard dialog, the property sheet and message boxes included,
  // so only the caption singles out the one wanted.
  HWND dialog = FindWindowW(L"#32770", g_steps->caption.c_str());
  // Returning here leaves the step in the queue for the next tick.
  if (!dialog || !IsWindowVisible(dialog)) return;
  // Copied and removed before it runs: a step that presses OK may open a box with a message loop
  // of its own, and a tick arriving in there must find the next step, not this one again.
  auto step = g_steps->steps.front();
  g_steps->steps.pop_front();
  step(dialog);
}

// The host runs for the whole suite, while the answers, the painter window and the log path are
// made anew for each test. A test sets settings_ first, then opens its pages, because the pages
// read the settings when they are shown.
class GeneralPagesTest : public SheetTest {
 protected:
  static void SetUpTestSuite() {
    SetDllDirectoryW(L"" KX_CLRFAKE_DIR);
    StartHost(Listen);
  }
  static void TearDownTestSuite() { StopHost(); }
  void SetUp() override {
    StartAnswering();
    // A fatal assertion in a helper only leaves that helper; the wrapper makes it end SetUp as
    // well, and the test body is then skipped.
    ASSERT_NO_FATAL_FAILURE(MakePainter());
    log_ = kxsupport::FreshTempPath(L"kx_wsgeneral_", L"clrfake.log");
    SetEnvironmentVariableW(L"KX_CLRFAKE_LOG", log_.c_str());
  }
  void TearDown() override {
    // The sheet goes first, while the answerer and the painter window still exist.
    Close();
    KcSetDialogAnswerer(nullptr, nullptr);
    DestroyWindow(painter_);
    // The environment belongs to the process, so a script left set would answer in the next test.
    SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT", nullptr);
    DeleteFileW(log_.c_str());
  }
  HWND Show(int index) {
    // With a null page handle the index decides. The page being left is told so first, and that is
    // when the Deploy page stores its fields.
    PropSheet_SetCurSel(sheetWindow_, nullptr, index);
    Pump();
    return Current();
  }
  // Runs `action` (which opens a modal dialog of that caption) with the steps on the dialog.
  void WithDialog(const std::wstring& caption, std::deque<std::function<void(HWND)>> steps,
                  const std::function<void()>& action) {
    DialogSteps run{caption, std::move(steps)};
    g_steps = &run;
    // Started before the action, which returns only once the dialog has closed. Without a window
    // the system picks the timer's id, so the returned value is the one to kill.
    const UINT_PTR timer = SetTimer(nullptr, 0, 25, StepTimer);
    action();
    KillTimer(nullptr, timer);
    g_steps = nullptr;
    EXPECT_TRUE(run.steps.empty()) << "the dialog " << std::string(caption.begin(), caption.end()) << " left steps";
  }

  // Chosen in SetUp, read by the dialog test to see what reached the helper, and deleted in
  // TearDown.
  std::wstring log_;
};

TEST(WsUrlPreviewTest, ServerAndDirectoryWithoutBlanks) {
  const struct {
    int setup;
    const wchar_t* server;
    std::wstring directory;
    std::wstring preview;
  } cases[] = {
      {0, L"  iis.example  ", L"  service  ", L"http://iis.example/service/<WebServiceName>.asmx"},
      {1, L"iis.example", L"service", L"http://<WebServerName>/service/<WebServiceName>.asmx"},
      {0, L"", L"", L"http:////<WebServiceName>.asmx"},
      // Only the first 200 characters of the directory count.
      {0, L"h", std::wstring(200, L'd') + L"tail", L"http://h/" + std::wstring(200, L'd') + L"/<WebServiceName>.asmx"},
  };
  for (const auto& c : cases) {
    // Only two settings matter here; the directory is passed separately, as typed and not yet
    // stored.
    NVOWebSettings settings;
    settings.BuildSetupFile = c.setup;
    settings.ServerName = CKX_String(c.server);
    EXPECT_EQ(WsUrlPreview(settings, c.directory), c.preview);
  }
}

TEST_F(GeneralPagesTest, GeneralShowsTheProjectAndStoresItTrimmedKeepingTheNamespace) {
  settings_.VirtualDirectoryName = CKX_String(L"svc");
  settings_.ServerName = CKX_String(L" iis.example ");
  settings_.CodeNamespace = CKX_String(L"urn:kept");
  settings_.DebugBuild = 0;
  settings_.EnableDebugSymbol = 1;
  settings_.SupportNillable = 1;
  HWND page = Open({new NVOWebGeneralPage(&generator_, &settings_)});
  EXPECT_EQ(Text(page, WS_GENERAL_NAME), L"svc");
  EXPECT_EQ(Text(page, WS_GENERAL_PREVIEW), L"http://iis.example/svc/<WebServiceName>.asmx");
  EXPECT_EQ(Text(page, WS_GENERAL_NAMESPACE), L"urn:kept");
  EXPECT_TRUE(Checked(page, WS_GENERAL_RELEASE));
  EXPECT_FALSE(Checked(page, WS_GENERAL_DEBUG));
  EXPECT_TRUE(Checked(page, WS_GENERAL_DEBUG_SYMBOL));
  EXPECT_TRUE(Checked(page, WS_GENERAL_NULLABLE));
  EXPECT_FALSE(Visible(page, WS_GENERAL_IGNORE_UNSUPPORTED));
  // Filling the fields while the page opens must not count as an edit by the user.
  EXPECT_EQ(host_.changes, 0);

  Type(page, WS_GENERAL_NAME, L"  other  ");
  EXPECT_EQ(Text(page, WS_GENERAL_PREVIEW), L"http://iis.example/other/<WebServiceName>.asmx");
  EXPECT_GT(host_.changes, 0);
  // The field accepts typing, yet Apply leaves the stored namespace at "urn:kept".
  Type(page, WS_GENERAL_NAMESPACE, L"urn:typed");
  Click(page, WS_GENERAL_DEBUG);
  Click(page, WS_GENERAL_NULLABLE);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.VirtualDirectoryName), L"other");
  EXPECT_EQ(Of(settings_.CodeNamespace), L"urn:kept");
  EXPECT_EQ(settings_.DebugBuild, 1);
  EXPECT_EQ(settings_.SupportNillable, 0);
  EXPECT_EQ(settings_.EnableDebugSymbol, 1);
}

TEST_F(GeneralPagesTest, AScriptTargetsGeneralPageIsReducedButStoresEverything) {
  settings_.targetKind = kWSTargetKindScript;
  // Both values are set to 1 so that a hidden control storing a cleared state would show up after
  // Apply.
  settings_.DebugBuild = 1;
  settings_.SupportNillable = 1;
  HWND page = Open({new NVOWebGeneralPage(&generator_, &settings_)});
  EXPECT_EQ(Text(page, WS_GENERAL_NAME_LABEL), L"Application Name");
  for (int id : {WS_GENERAL_DEBUG, WS_GENERAL_RELEASE, WS_GENERAL_BUILD_GROUP, WS_GENERAL_DEBUG_SYMBOL,
                 WS_GENERAL_PREVIEW, WS_GENERAL_PREVIEW_LABEL, WS_GENERAL_NULLABLE})
    EXPECT_FALSE(Visible(page, id)) << id;
  EXPECT_TRUE(Visible(page, WS_GENERAL_NAME));
  Type(page, WS_GENERAL_NAME, L" app ");
  ASSERT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.VirtualDirectoryName), L"app");
  EXPECT_EQ(settings_.DebugBuild, 1);
  EXPECT_EQ(settings_.SupportNillable, 1);
}

TEST_F(GeneralPagesTest, DeployStoresOnLeavingAndTheGeneralPreviewFollows) {
  settings_.VirtualDirectoryName = CKX_String(L"svc");
  settings_.ServerName = CKX_String(L"old");
  settings_.SetupFileName = CKX_String(L"C:\\kept.msi");
  settings_.BuildSetupFile = 0;
  // Both pages work on the same settings object; that is how a server stored by one reaches the
  // preview of the other.
  Open({new NVOWebGeneralPage(&generator_, &settings_), new NVOWebDeployPage(&generator_, &settings_)});
  HWND deploy = Show(1);
  EXPECT_TRUE(Checked(deploy, WS_DEPLOY_DIRECT));
  EXPECT_FALSE(Visible(deploy, WS_DEPLOY_SERVER_BROWSE));
  const struct {
    int id;
    // Read both ways: direct deployment enables exactly the controls marked false, the setup file
    // exactly those marked true.
    bool setup;  // enabled with the setup file on
  } controls[] = {{WS_DEPLOY_SETUP_LABEL, true},
                  {WS_DEPLOY_SETUP_FILE, true},
                  {WS_DEPLOY_BROWSE, true},
                  {WS_DEPLOY_SERVER_LABEL, false},
                  {WS_DEPLOY_SERVER, false}};
  for (const auto& c : controls) EXPECT_EQ(Enabled(deploy, c.id), !c.setup) << c.id;
  Type(deploy, WS_DEPLOY_SERVER, L"  new.example  ");
  HWND general = Show(0);
  // Nothing has been applied yet: switching pages alone stored the trimmed name.
  EXPECT_EQ(Of(settings_.ServerName), L"new.example");
  EXPECT_EQ(Text(general, WS_GENERAL_PREVIEW), L"http://new.example/svc/<WebServiceName>.asmx");

  deploy = Show(1);
  Click(deploy, WS_DEPLOY_SETUP);
  for (const auto& c : controls) EXPECT_EQ(Enabled(deploy, c.id), c.setup) << c.id;
  // The setup file's chooser: its title, its answer into the field.
  g_answers.push_back(L"C:\\out\\service.msi");
  // The answer has to be queued before the click, since the chooser is asked while the click is
  // being handled.
  Click(deploy, WS_DEPLOY_BROWSE);
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_NE(g_asked[0].find(L"Please choose setup file name"), std::wstring::npos);
  EXPECT_EQ(Text(deploy, WS_DEPLOY_SETUP_FILE), L"C:\\out\\service.msi");
  general = Show(0);
  EXPECT_EQ(settings_.BuildSetupFile, 1);
  EXPECT_EQ(Of(settings_.SetupFileName), L"C:\\out\\service.msi");
  EXPECT_EQ(Text(general, WS_GENERAL_PREVIEW), L"http://<WebServerName>/svc/<WebServiceName>.asmx");

  // Direct deployment keeps the setup file's name.
  deploy = Show(1);
  Type(deploy, WS_DEPLOY_SETUP_FILE, L"C:\\typed.msi");
  Click(deploy, WS_DEPLOY_DIRECT);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(settings_.BuildSetupFile, 0);
  // The name typed just before is dropped, because direct deployment was chosen when Apply stored
  // the page.
  EXPECT_EQ(Of(settings_.SetupFileName), L"C:\\out\\service.msi");
}

TEST_F(GeneralPagesTest, SecurityCustomAndResetSwitchOnTheDefaultsAndApplyStoresThem) {
  // A stored entry whose name differs in case only is not matched.
  WSCustomPermission stored;
  stored.CustomSecurityName = CKX_String(L"dnspermission");
  stored.CustomSecurityDetail = CKX_String(L"<IPermission Unrestricted=\"true\"/>");
  settings_.CustomSecurity.push_back(stored);
  auto* security = new NVOWebSecurityPage(&generator_, &settings_);
  HWND page = Open({security});
  HWND list = GetDlgItem(page, WS_SECURITY_LIST);
  ASSERT_EQ(ListView_GetItemCount(list), 15);
  EXPECT_TRUE(Checked(page, WS_SECURITY_FULL_TRUST));
  // The stored "dnspermission" switches on no row, "DnsPermission" included.
  EXPECT_TRUE(OnRows(list).empty());
  EXPECT_FALSE(Enabled(page, WS_SECURITY_LIST));
  EXPECT_FALSE(Enabled(page, WS_SECURITY_RESET));
  EXPECT_FALSE(Enabled(page, WS_SECURITY_DETAIL));

  Click(page, WS_SECURITY_CUSTOM);
  const std::vector<std::wstring> defaults = DefaultNames();
  ASSERT_EQ(defaults.size(), 12u);
  EXPECT_EQ(OnRows(list), defaults);
  EXPECT_EQ(security->OnCount(), 12);
  EXPECT_TRUE(Enabled(page, WS_SECURITY_LIST));

  // Off, then on again: the default XML replaces what was there.
  const int dns = RowOf(list, L"DnsPermission");
  const int registry = RowOf(list, L"RegistryPermission");
  // Earlier clicks have already raised the count, so only growth from this point proves that the
  // press was reported.
  const int changes = host_.changes;
  PressCell(list, dns, 1);
  EXPECT_EQ(Data(list, dns), 0);
  EXPECT_GT(host_.changes, changes);
  EXPECT_EQ(security->Entries()[dns].xml, L"");
  PressCell(list, registry, 1);
  EXPECT_EQ(Data(list, registry), 1);
  EXPECT_EQ(security->Entries()[registry].xml, DefaultXml(L"RegistryPermission"));
  // 12 defaults, less DnsPermission, plus RegistryPermission, which is not a default: 12 again.
  EXPECT_EQ(security->OnCount(), 12);
  Select(list, registry);
  EXPECT_TRUE(Enabled(page, WS_SECURITY_DETAIL));
  Select(list, dns);
  EXPECT_FALSE(Enabled(page, WS_SECURITY_DETAIL));

  // The "Setting" column keeps its width; "Permission" can be resized.
  for (int column : {0, 1}) {
    NMHEADERW track{};
    track.hdr.hwndFrom = ListView_GetHeader(list);
    track.hdr.idFrom = 0;
    track.hdr.code = HDN_BEGINTRACKW;
    track.iItem = column;
    // A header notifies its parent, the list, so the message is sent there. Answering TRUE to
    // HDN_BEGINTRACKW refuses the resize, as column 1 must.
    EXPECT_EQ(SendMessageW(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track)), column == 1 ? TRUE : FALSE) << column;
  }

  Click(page, WS_SECURITY_RESET);
  // Reset undoes both presses: DnsPermission is on again and RegistryPermission off.
  EXPECT_EQ(OnRows(list), defaults);
  EXPECT_EQ(security->OnCount(), 12);
  PressCell(list, registry, 1);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(settings_.SecurityType, kWSSecurityCustom);
  std::vector<std::wstring> names;
  for (const WSCustomPermission& entry : settings_.CustomSecurity) names.push_back(Of(entry.CustomSecurityName));
  // Table order: the defaults with RegistryPermission in its place.
  std::vector<std::wstring> table;
  for (const WSDefaultPermission& entry : WSDefaultPermissions())
    if (entry.isDefault == 1 || entry.name == L"RegistryPermission") table.push_back(entry.name);
  // Equality also shows that the unmatched "dnspermission" entry was replaced by Apply, not kept
  // beside the new ones.
  EXPECT_EQ(names, table);
  EXPECT_EQ(Of(settings_.CustomSecurity[0].CustomSecurityDetail), DefaultXml(names[0].c_str()));

  // Full trust again: stored as 0, the entries kept.
  Click(page, WS_SECURITY_FULL_TRUST);
  EXPECT_FALSE(Enabled(page, WS_SECURITY_LIST));
  ASSERT_TRUE(Apply());
  EXPECT_EQ(settings_.SecurityType, kWSSecurityFullTrust);
  // The 12 defaults and RegistryPermission make 13; they stay stored although full trust does not
  // use them.
  EXPECT_EQ(settings_.CustomSecurity.size(), 13u);
}

TEST_F(GeneralPagesTest, TheCustomPermissionDialogStoresTheCheckedTextOrSaysWhyNot) {
  WSCustomPermission stored;
  stored.CustomSecurityName = CKX_String(L"SecurityPermission");
  stored.CustomSecurityDetail = CKX_String(L"<IPermission Window=\"AllWindows\"/>");
  settings_.CustomSecurity.push_back(stored);
  settings_.SecurityType = kWSSecurityCustom;
  auto* security = new NVOWebSecurityPage(&generator_, &settings_);
  HWND page = Open({security});
  HWND list = GetDlgItem(page, WS_SECURITY_LIST);
  const int row = RowOf(list, L"SecurityPermission");
  ASSERT_GE(row, 0);
  // With custom security already stored, opening the page switches on the stored entry alone and
  // does not add the defaults.
  EXPECT_EQ(OnRows(list), std::vector<std::wstring>{L"SecurityPermission"});
  Select(list, row);
  ASSERT_TRUE(Enabled(page, WS_SECURITY_DETAIL));

  // Refused twice (the dialog stays, a box says why), then accepted with the helper's text.
  SetEnvironmentVariableW(L"KX_CLRFAKE_SCRIPT",
                          L"slot9=0:12||yes;slot9=0:16||version two;slot9=0:0|<IPermission class=\"N\"/>|");
  // Captured by the first step, because the dialog no longer exists when the text is checked.
  std::wstring shown;
  const int changes = host_.changes;
  // Each OK uses up one scripted answer in turn. The first two are refusals, each raising a box
  // while the dialog stays open, so the later steps find the same window; the third succeeds and
  // ends the modal loop.
  WithDialog(L"Custom SecurityPermission",
             {[&](HWND dialog) {
                shown = Text(dialog, WS_CUSTOM_PERMISSION_TEXT);
                SetDlgItemTextW(dialog, WS_CUSTOM_PERMISSION_TEXT, L"<IPermission Unrestricted=\"yes\"/>");
                Click(dialog, IDOK);
              },
              [&](HWND dialog) { Click(dialog, IDOK); }, [&](HWND dialog) { Click(dialog, IDOK); }},
             [&] { Click(page, WS_SECURITY_DETAIL); });
  EXPECT_EQ(shown, L"<IPermission Window=\"AllWindows\"/>");
  EXPECT_EQ(g_boxes,
            (std::vector<std::wstring>{
                L"Invalid SecurityPermission Setting|Invalid \"Unrestricted\" value : \"yes\". It can only be set "
                L"to \"true\".",
                L"Invalid SecurityPermission Setting|Invalid \"version\" value. It can only be set to \"1\"."}));
  // What is stored is the text the helper returned, not the text typed into the dialog.
  EXPECT_EQ(security->Entries()[row].xml, L"<IPermission class=\"N\"/>");
  EXPECT_GT(host_.changes, changes);
  // The log shows that the helper was given the permission's name and the typed text unchanged.
  EXPECT_NE(kxsupport::ReadFileBytes(log_).find("slot 9 SecurityPermission|<IPermission Unrestricted=\"yes\"/>\n"),
            std::string::npos);

  // Cancel changes nothing; a double-click on the name opens the dialog too.
  WithDialog(L"Custom SecurityPermission", {[&](HWND dialog) {
               // This text differs from the stored one, so storing it despite Cancel would be
               // noticed.
               SetDlgItemTextW(dialog, WS_CUSTOM_PERMISSION_TEXT, L"<IPermission/>");
               Click(dialog, IDCANCEL);
             }},
             [&] { PressCell(list, row, 0, WM_LBUTTONDBLCLK); });
  EXPECT_EQ(security->Entries()[row].xml, L"<IPermission class=\"N\"/>");
  ASSERT_TRUE(Apply());
  // Apply rewrites the list from the rows that are on, so the changed entry takes the old one's
  // place and no second one appears.
  ASSERT_EQ(settings_.CustomSecurity.size(), 1u);
  EXPECT_EQ(Of(settings_.CustomSecurity[0].CustomSecurityDetail), L"<IPermission class=\"N\"/>");
}

}  // namespace
