// kx_add_test: FOCUS
// The package, Advanced Properties and components pages as a user drives them: pages in a
// window that stands for the sheet (it keeps the pages' changed and unchanged marks),
// Advanced Properties run modally under a dialog script, the boxes the user gets and the
// deployment settings and object records the pages leave.
#include <gtest/gtest.h>

#include <windows.h>

#include <prsht.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxsupport/dialog_script.h"
#include "kxsystem.h"
#include "model/com_module.h"
#include "pages/com_objects_page.h"
#include "pages/com_package_pages.h"

namespace {

// Drives property pages through window messages and then checks three places: the boxes in
// g_boxes, the marks in g_changed and g_unchanged, and the settings behind deploy_ and objects_.
// The fixture starts the host and registers the sheet's window class once per suite, and gives
// each test a new sheet window and cleared marks. A test opens a page with Open, changes controls
// as a user would and calls IsAllowChanges, which carries the edits into deploy_ or the records.
// Advanced Properties takes another path: RunAdvanced shows it modally over a separate working
// copy while a script presses its controls.
struct Box {
  std::wstring caption, text;
};
std::vector<Box> g_boxes;
std::vector<HWND> g_changed;  // pages marked changed (message 1128)
int g_unchanged = 0;          // marks of 1133

// Registered once for the whole suite with no data pointer, so it can only report through the
// globals, which SetUp clears. The caption arrives as the first text and the message as the
// second. A null text becomes an empty string, because a std::wstring must not be built from null.
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back({text1 ? text1 : L"", text2 ? text2 : L""});
}

// Records the two marks and still passes each message on to the default procedure. The tests read
// the marks straight after a click without pumping messages themselves, so they count on the marks
// being sent rather than posted.
LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == KXCOM_PSM_PAGE_CHANGED) g_changed.push_back(reinterpret_cast<HWND>(wParam));
  if (message == KXCOM_PSM_PAGE_UNCHANGED) ++g_unchanged;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Counts the change notices the sheet passes on. It is a member of the fixture, so AddRef and
// Release return a fixed 1 and nothing here ever deletes it.
struct Sink : KXGCOMChangeSink {
  int changes = 0;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall Changed(int changed) override {
    // A notice with 0 is not counted, and a nonzero value of whatever size adds exactly one.
    changes += changed ? 1 : 0;
    return S_OK;
  }
};

std::wstring Text(HWND page, UINT id) {
  // The zeroed buffer makes a missing control read as an empty text; a text longer than 511
  // characters comes back cut.
  wchar_t text[512] = {};
  GetDlgItemTextW(page, id, text, 512);
  return text;
}

// A control that does not exist also reads as disabled, since GetDlgItem then gives null. An
// EXPECT_FALSE on this alone does not prove that the control is there.
bool Enabled(HWND page, UINT id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Checked(HWND page, UINT id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
// BM_CLICK is sent, not posted, so the page's click handler has finished when this returns and the
// result can be checked at once.
void Click(HWND page, UINT id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }

// Box texts are compared with the module's string table instead of literals, so rewording a
// message does not break a test; using another message id does.
std::wstring String(UINT id) {
  wchar_t text[512] = {};
  LoadStringW(kxcom::Module(), id, text, 512);
  return text;
}

class PackagePagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
    WNDCLASSW type = {};
    type.lpfnWndProc = SheetProc;
    type.hInstance = GetModuleHandleW(nullptr);
    // SetUp creates its window by this same class name. A failed registration therefore shows up
    // there, at the assertion on the window.
    type.lpszClassName = L"KxComPackagePagesSheet";
    RegisterClassW(&type);
  }
  static void TearDownTestSuite() {
    KxsHostDestroy();
    CoUninitialize();
  }
  void SetUp() override {
    // The marks are cleared before the window exists, so nothing from the test before is counted
    // in this one.
    g_boxes.clear();
    g_changed.clear();
    g_unchanged = 0;
    window_ = CreateWindowExW(0, L"KxComPackagePagesSheet", L"Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    // The records belong to the test, not to the list, so they are destroyed one by one before
    // RemoveAll drops the pointers. Next is called after the current record is gone, so the list
    // must be able to move on without touching it.
    for (void* data = objects_.First(); data; data = objects_.Next()) static_cast<KXCOM_GenObjInfo*>(data)->Destroy(1);
    objects_.RemoveAll();
  }
  // Creates the page's window in the sheet window, as the sheet does when it shows the page.
  HWND Open(KXGCOMDialog* page) {
    // The sheet has to be set before the window is created, because CreateDialogParamW sends
    // WM_INITDIALOG before it returns and the page may need the sheet by then.
    page->sheet = &sheet_;
    // A property sheet hands a page's dialog procedure a PROPSHEETPAGEW whose lParam is the
    // caller's own value, so the page is wrapped the same way here. The record lives on the stack
    // and is gone once Open returns.
    PROPSHEETPAGEW record = {};
    record.dwSize = sizeof(record);
    record.lParam = reinterpret_cast<LPARAM>(page);
    HWND window = CreateDialogParamW(kxcom::Module(), MAKEINTRESOURCEW(page->TemplateId()), window_,
                                     &KXGJCGDialog::PageProc, reinterpret_cast<LPARAM>(&record));
    // This is EXPECT and not ASSERT because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_NE(window, nullptr);
    // Whatever styles the template carries, the page ends up enabled and visible, as a shown page
    // would be.
    EnableWindow(window, TRUE);
    ShowWindow(window, SW_SHOW);
    return window;
  }
  void AddObject(const wchar_t* name, const wchar_t* transaction, const wchar_t* security) {
    // The list now holds the only pointer to the record. TearDown destroys what is still listed,
    // so a test that removes a record must destroy it itself.
    auto* record = new KXCOM_GenObjInfo();
    record->objectName.Set(name);
    record->progId.Set((std::wstring(L"Sales.") + name).c_str());
    record->transactionSupport.Set(transaction);
    record->componentSecurity.Set(security);
    objects_.Add(record);
  }
  KXCOM_GenObjInfo* Record(int index) {
    // Walks from the start, so index 0 is the first record and an index past the end gives null.
    // It moves the list's own position and must not be called in the middle of another First/Next
    // walk.
    void* data = objects_.First();
    while (index-- > 0 && data) data = objects_.Next();
    return static_cast<KXCOM_GenObjInfo*>(data);
  }

  HWND window_ = nullptr;
  Sink sink_;
  // sink_ is declared before sheet_, which keeps its address; members are destroyed in reverse
  // order, so the sink outlives the sheet.
  KXGCOMProperties sheet_{nullptr, &sink_, nullptr, nullptr};
  KXGLinkedList objects_;
  // Takes the address of objects_, so the records a page reaches through deploy_ are the ones
  // AddObject made.
  CKX_MTSDeploy deploy_{&objects_};
};

TEST_F(PackagePagesTest, MtsPageWithDeploymentOffAcceptsAnyName) {
  // This name is set only to see it replaced: after opening and applying, the stored computer is
  // "local".
  deploy_.computerName.Set(L"SALES01");
  deploy_.changeable = 0;
  CKX_MTSPackagePage page(&deploy_);
  HWND window = Open(&page);
  // Without a name Advanced Properties and the export wait for one.
  EXPECT_FALSE(Enabled(window, 1089));
  EXPECT_FALSE(Enabled(window, 1095));
  EXPECT_FALSE(Checked(window, 1073));
  EXPECT_TRUE(Checked(window, 1074));
  EXPECT_EQ(page.IsAllowChanges(), 1);
  EXPECT_STREQ(deploy_.packageName.Text(), L"");
  EXPECT_STREQ(deploy_.computerName.Text(), L"local");
  EXPECT_EQ(g_unchanged, 1);
  EXPECT_TRUE(g_boxes.empty());
  // Setting the text makes the edit notify its parent, which is how the page hears of the name and
  // enables both controls. The space in it is accepted here but refused in the next test, where
  // deployment is on.
  SetDlgItemTextW(window, 1067, L"My Orders");
  EXPECT_TRUE(Enabled(window, 1089));
  EXPECT_TRUE(Enabled(window, 1095));
  // What Advanced Properties left in the working copy goes to the project on apply.
  page.working.identity.Set(L"clerk");
  page.working.password.Set(L"pw");
  page.working.shutdownAfter = 15;
  EXPECT_EQ(page.IsAllowChanges(), 1);
  EXPECT_STREQ(deploy_.packageName.Text(), L"My Orders");
  EXPECT_STREQ(deploy_.identity.Text(), L"clerk");
  EXPECT_STREQ(deploy_.password.Text(), L"pw");
  EXPECT_EQ(deploy_.shutdownAfter, 15);
}

TEST_F(PackagePagesTest, MtsPageValidatesWhenDeploying) {
  // This flag turns the checks on. It sits on the sheet's general page, whose window is never
  // opened here.
  sheet_.generalPage->deployAfterBuild = 1;
  deploy_.packageName.Set(L"Orders");
  deploy_.exportMtsPackage = 1;
  deploy_.mtsPackageFile.Set(L"C:\\exp\\orders.pak");
  CKX_MTSPackagePage page(&deploy_);
  HWND window = Open(&page);
  EXPECT_EQ(Text(window, 1067), L"Orders");
  EXPECT_TRUE(Enabled(window, 1089));
  EXPECT_TRUE(Checked(window, 1095));
  EXPECT_TRUE(Enabled(window, 1097));
  EXPECT_EQ(Text(window, 1097), L"C:\\exp\\orders.pak");
  // The rows run in order on one page. An empty name or one with a space gives 93. A file name
  // with a space, or with nothing before its extension, gives 100. The last row passes because the
  // space in "C:\my exp\billing.pak" is in the folder and not in the file name. A message of 0
  // means that no box may appear.
  struct {
    const wchar_t* name;
    const wchar_t* file;
    int accepted;
    UINT message;
  } cases[] = {
      {L"", L"C:\\exp\\orders.pak", 0, 93},
      {L"My Orders", L"C:\\exp\\orders.pak", 0, 93},
      {L"Billing", L"C:\\exp\\my orders.pak", 0, 100},
      {L"Billing", L"C:\\exp\\.pak", 0, 100},
      {L"Billing", L"C:\\my exp\\billing.pak", 1, 0},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    SetDlgItemTextW(window, 1067, c.name);
    SetDlgItemTextW(window, 1097, c.file);
    EXPECT_EQ(page.IsAllowChanges(), c.accepted) << c.file;
    if (c.message) {
      // This has to stop the test on failure, since the next lines read the first box.
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].caption, L"COM/COM+ Component Property - Validation Failed");
      EXPECT_EQ(g_boxes[0].text, String(c.message));
    } else {
      EXPECT_TRUE(g_boxes.empty());
    }
  }
  // A failure keeps what was stored before the failing check.
  SetDlgItemTextW(window, 1067, L"Sales");
  SetDlgItemTextW(window, 1097, L"bad name.pak");
  EXPECT_EQ(page.IsAllowChanges(), 0);
  EXPECT_STREQ(deploy_.packageName.Text(), L"Sales");
  // The path is still the one from the table's last accepted row, while the name has already moved
  // on to "Sales".
  EXPECT_STREQ(deploy_.mtsPackageFile.Text(), L"C:\\my exp\\billing.pak");
  // Clearing the export disables its controls.
  Click(window, 1095);
  EXPECT_FALSE(Enabled(window, 1097));
  EXPECT_FALSE(Enabled(window, 1099));
}

TEST_F(PackagePagesTest, ComPlusPageHasOnlyItsExports) {
  sheet_.generalPage->deployAfterBuild = 1;
  deploy_.packageName.Set(L"Orders");
  // This flag and separateTypeLib are set only to see the apply clear them.
  deploy_.exportMtsPackage = 1;
  deploy_.separateTypeLib = 1;
  deploy_.exportAppProxy = 1;
  deploy_.appProxyFile.Set(L"C:\\exp\\orders_pxy.msi");
  CKX_COMPlusPackagePage page(&deploy_);
  HWND window = Open(&page);
  EXPECT_FALSE(Checked(window, 1102));
  EXPECT_FALSE(Enabled(window, 1103));
  EXPECT_TRUE(Checked(window, 1106));
  EXPECT_TRUE(Enabled(window, 1107));
  EXPECT_EQ(Text(window, 1107), L"C:\\exp\\orders_pxy.msi");
  Click(window, 1102);
  EXPECT_TRUE(Enabled(window, 1103));
  EXPECT_TRUE(Enabled(window, 1104));
  // Each refused row has one bad file: an empty server file gives 144, a proxy file name with a
  // space gives 145.
  struct {
    const wchar_t *server, *proxy;
    int accepted;
    UINT message;
  } cases[] = {
      {L"", L"C:\\exp\\orders_pxy.msi", 0, 144},
      {L"C:\\exp\\orders_svr.msi", L"C:\\exp\\a b.msi", 0, 145},
      {L"C:\\exp\\orders_svr.msi", L"C:\\exp\\orders_pxy.msi", 1, 0},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    SetDlgItemTextW(window, 1103, c.server);
    SetDlgItemTextW(window, 1107, c.proxy);
    EXPECT_EQ(page.IsAllowChanges(), c.accepted) << c.server;
    ASSERT_EQ(g_boxes.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(g_boxes[0].text, String(c.message));
    }
  }
  EXPECT_EQ(deploy_.exportServerApp, 1);
  EXPECT_STREQ(deploy_.serverAppFile.Text(), L"C:\\exp\\orders_svr.msi");
  EXPECT_STREQ(deploy_.appProxyFile.Text(), L"C:\\exp\\orders_pxy.msi");
  // The COM+ template has neither the MTS export nor the separate type library.
  EXPECT_EQ(deploy_.exportMtsPackage, 0);
  EXPECT_EQ(deploy_.separateTypeLib, 0);
}

// Supplies the path passed as data to file dialogs and returns 0 for other kinds, which leaves
// them unanswered. wcsncpy adds no terminator when the path fills the buffer, so the last place is
// set by hand; size must be at least 1.
int CALLBACK AnswerFile(void* data, const wchar_t* kind, const wchar_t*, wchar_t* answer, int size) {
  if (wcscmp(kind, L"file-dialog") != 0) return 0;
  wcsncpy(answer, static_cast<const wchar_t*>(data), size - 1);
  answer[size - 1] = 0;
  return 1;
}

TEST_F(PackagePagesTest, ExportFileProposals) {
  // With no current file the proposal comes from the package name and the edit: 1103 adds _svr,
  // 1107 adds _pxy and 1097 adds nothing but the extension. A usable current file is split
  // instead, so "D:\exp\sales.msi" gives folder "D:\exp\" and file "sales.msi". The fifth row ends
  // in the bare package name without an extension, and with both texts empty nothing is proposed.
  struct {
    const wchar_t *current, *package;
    UINT edit;
    const wchar_t *extension, *folder, *file;
  } cases[] = {
      {L"", L"Orders", 1103, L"msi", L"", L"Orders_svr.msi"},
      {L"", L"Orders", 1107, L"msi", L"", L"Orders_pxy.msi"},
      {L"", L"Orders", 1097, L"pak", L"", L"Orders.pak"},
      {L"D:\\exp\\sales.msi", L"Orders", 1103, L"msi", L"D:\\exp\\", L"sales.msi"},
      {L"my file.pak", L"My Orders", 1097, L"pak", L"", L"My Orders"},
      {L"", L"", 1103, L"msi", L"", L""},
  };
  for (const auto& c : cases) {
    // The folder starts as "x" to prove that an empty folder is really written and not just left
    // alone.
    std::wstring folder = L"x", file;
    CKX_MTSPackagePage::ProposeExportFile(c.current, c.package, c.edit, c.extension, &folder, &file);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(file, c.file);
  }
  // The chosen file goes into the edit.
  CKX_COMPlusPackagePage page(&deploy_);
  HWND window = Open(&page);
  Click(window, 1102);
  // The answer must be in place before the click that opens the file dialog, and it is taken away
  // afterwards so that no later dialog receives it.
  KcSetDialogAnswerer(AnswerFile, const_cast<wchar_t*>(L"C:\\exp\\Orders_svr.msi"));
  Click(window, 1104);
  KcSetDialogAnswerer(nullptr, nullptr);
  EXPECT_EQ(Text(window, 1103), L"C:\\exp\\Orders_svr.msi");
}

// Runs Advanced Properties over `working` under the dialog script; the script's records.
std::vector<std::wstring> RunAdvanced(CKX_MTSDeploy* working, HWND owner, const std::wstring& script, INT_PTR* end) {
  std::vector<std::wstring> lines;
  {
    // The script has to be running before DoModal, which does not return until the dialog closes.
    // The inner scope ends the watcher before `lines` is returned, so its callback no longer
    // refers to the local vector.
    kxsupport::DialogScript watcher(
        script, [&lines](const std::wstring& line) { lines.push_back(line); }, 0, 1000);
    CKX_MTSPackageAdvancedProps dialog(working, owner);
    *end = dialog.DoModal();
  }
  return lines;
}

TEST_F(PackagePagesTest, AdvancedPropertiesShowsAndStoresTheWorkingCopy) {
  CKX_MTSDeploy working;
  working.runForever = 1;
  working.authenticationLevel = 9;  // outside 1-6: "Call"
  working.identity.Set(L"DOMAIN\\clerk");
  working.password.Set(L"old");
  working.activation.Set(L"inproc");
  INT_PTR end = 0;
  // Steps starting with "?" record a control's text, or its whole list with "*"; "id=text" sets a
  // control and a bare id presses it. The closing 1 is IDOK.
  std::vector<std::wstring> lines =
      RunAdvanced(&working, window_, L"?1069*;?1069;?1077;?1088;?1078;1069=Packet Privacy;1071;1072=15;1066;1", &end);
  EXPECT_EQ(end, IDOK);
  // The place in this list is the stored level, counted from 1: "Call" is 3, "Packet" is 4 and
  // "Packet Privacy" is 6, which is the 6 expected after OK.
  std::vector<std::wstring> expected = {L"1069: None\tConnect\tCall\tPacket\tPacket Integrity\tPacket Privacy",
                                        L"1069: Call", L"1077: DOMAIN\\clerk", L"1088: old", L"1078: old"};
  std::vector<std::wstring> records;
  for (const std::wstring& line : lines)
    if (line.compare(0, 7, L"DIALOG:") != 0) records.push_back(line);
  EXPECT_EQ(records, expected);
  EXPECT_EQ(working.authenticationLevel, 6);
  EXPECT_EQ(working.runForever, 0);
  EXPECT_EQ(working.shutdownAfter, 15);
  EXPECT_EQ(working.securityEnabled, 1);
  EXPECT_STREQ(working.identity.Text(), L"DOMAIN\\clerk");
  EXPECT_STREQ(working.password.Text(), L"old");
  // The stored "inproc" was recognised in spite of its case and written back in the dialog's own
  // spelling.
  EXPECT_STREQ(working.activation.Text(), L"InProc");
  // Choosing the interactive user keeps the old password.
  working.authenticationLevel = 4;
  // Runs over the same working copy, so it starts from what the first run stored.
  lines = RunAdvanced(&working, window_, L"?1069;1075;1080;1070;1", &end);
  EXPECT_EQ(end, IDOK);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], L"1069: Packet");
  EXPECT_EQ(working.authenticationLevel, 4);
  EXPECT_STREQ(working.identity.Text(), L"Interactive User");
  EXPECT_STREQ(working.password.Text(), L"old");
  EXPECT_STREQ(working.activation.Text(), L"Local");
  EXPECT_EQ(working.runForever, 1);
  // Without COM+ (no catalog is registered here) the title stays the template's.
  lines = RunAdvanced(&working, window_, L"?1077;2", &end);
  EXPECT_EQ(end, IDCANCEL);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], L"DIALOG: MTS Package - Advanced Properties");
  // The stored identity is "Interactive User" here, yet the user edit shows nothing.
  EXPECT_EQ(lines[1], L"1077: ");
}

TEST_F(PackagePagesTest, AdvancedPropertiesRefusesBadUsers) {
  // Each script fills in a user and two passwords, then presses OK. A user that is empty or has a
  // space gives 96, a password that is empty or has a space gives 108, and two different passwords
  // give 107.
  struct {
    const wchar_t* script;
    UINT message;
  } cases[] = {
      {L"1076;1077=;1088=pw;1078=pw;1", 96},         {L"1076;1077=My User;1088=pw;1078=pw;1", 96},
      {L"1076;1077=clerk;1088=;1078=;1", 108},       {L"1076;1077=clerk;1088=p w;1078=p w;1", 108},
      {L"1076;1077=clerk;1088=pw1;1078=pw2;1", 107},
  };
  for (const auto& c : cases) {
    CKX_MTSDeploy working;
    g_boxes.clear();
    INT_PTR end = 0;
    RunAdvanced(&working, window_, c.script, &end);
    // The dialog stayed open until the script gave up on it.
    EXPECT_EQ(end, IDCANCEL) << c.script;
    // Exactly one box: the dialog reports a single refusal for one press of OK.
    ASSERT_EQ(g_boxes.size(), 1u) << c.script;
    EXPECT_EQ(g_boxes[0].caption, L"COM/COM+ Component Property - Validation Failed");
    EXPECT_EQ(g_boxes[0].text, String(c.message));
  }
}

TEST_F(PackagePagesTest, ComponentsPageSetsEachObject) {
  AddObject(L"n_order", L"Requires new", L"Y");
  AddObject(L"n_bill", L"supported", L"n");
  // "Sometimes" matches none of the four transaction choices, so selecting this object must leave
  // 1084 to 1087 all clear.
  AddObject(L"n_odd", L"Sometimes", L"N");
  CKX_MTSComponentPage page(&deploy_, 0);
  EXPECT_EQ(page.TemplateId(), 132u);
  // The second constructor argument picks the template: 0 gives 132 and 1 gives 137.
  EXPECT_EQ(CKX_MTSComponentPage(&deploy_, 1).TemplateId(), 137u);
  HWND window = Open(&page);
  HWND list = GetDlgItem(window, 1081);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  // The choices are 1084 "Required", 1085 "Requires new", 1086 "Supported" and 1087 "Not
  // supported"; 1083 is the security box.
  EXPECT_TRUE(Checked(window, 1085));
  EXPECT_TRUE(Checked(window, 1083));
  auto select = [&](int index) {
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would
    // cause is sent by hand.
    SendMessageW(list, LB_SETCURSEL, index, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(1081, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  };
  // Choosing a component changes nothing; its settings show (compared ignoring case).
  select(1);
  EXPECT_TRUE(Checked(window, 1086));
  EXPECT_FALSE(Checked(window, 1083));
  select(2);
  for (UINT id = 1084; id <= 1087; ++id) EXPECT_FALSE(Checked(window, id));
  EXPECT_TRUE(g_changed.empty());
  EXPECT_EQ(sink_.changes, 0);
  // Clicking a setting does.
  select(1);
  Click(window, 1084);
  Click(window, 1083);
  EXPECT_EQ(g_changed.size(), 2u);
  EXPECT_EQ(sink_.changes, 2);
  // The Objects page was never shown: the apply writes the settings into the records.
  EXPECT_EQ(page.IsAllowChanges(), 1);
  // Only the apply moves the clicked settings into the record; the first object, which was not
  // clicked, keeps its own.
  EXPECT_STREQ(Record(1)->transactionSupport.Text(), L"Required");
  EXPECT_STREQ(Record(1)->componentSecurity.Text(), L"Y");
  EXPECT_STREQ(Record(0)->transactionSupport.Text(), L"Requires new");
  // After the Objects page rebuilt the records the page shows them.
  KXCOM_GenObjInfo* first = Record(0);
  // The record leaves the list before it is destroyed, so the list never holds a dead pointer.
  objects_.Remove(first);
  first->Destroy(1);
  AddObject(L"n_ship", L"Not supported", L"N");
  page.RefreshFromObjects(1);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(Checked(window, 1084));  // n_bill, now first
  EXPECT_TRUE(Checked(window, 1083));
  select(2);
  EXPECT_TRUE(Checked(window, 1087));
  // Once the Objects page was filled, its own apply hands the settings over, not this page's.
  static_cast<KXGCOMObjectsPage*>(sheet_.objectsPage)->filled = 1;
  select(0);
  Click(window, 1087);
  EXPECT_EQ(page.IsAllowChanges(), 1);
  // The click chose "Not supported", yet the record keeps "Required": the apply succeeds without
  // writing to it.
  EXPECT_STREQ(Record(0)->transactionSupport.Text(), L"Required");
}

}  // namespace
