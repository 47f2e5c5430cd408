// kx_add_test: FOCUS
// The component generator's Components page over libraries of the test's own: the tree of
// libraries and their non-visual objects with tick boxes (stored components and build-list
// libraries ticked), ticks that spread from a library and back, the component properties a
// selected object shows and stores (transactions of each edition, timeout, roles, types,
// service instances, spin bars), the selection an apply rebuilds and a project that
// implements an existing interface.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "pages/tests/sheet_driver.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_pages_more.h"
#include "pages/ocg_sheet.h"

namespace {

using namespace ocgsheettest;

// Fixture with one host and two library files shared by the suite, and a new sheet for each test.
// A test calls Make, changes the sheet's fields, then calls Open. The order matters because the
// page takes its ticks and records from those fields when it appears. The driver methods after
// Open work on page_ and tree_, which Open fills in.
class ComponentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    KxsHostCreate(0);
    // The session compiles the libraries' classes as the IDE's does.
    SyIdeContext* context = SyGetIdeContext();
    RtSetSessionMode(context->session, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    context->compiler = cm_init_script_compiler(context->session, RtSessionPool(context->session), nullptr, &signOn,
                                                &signOff, CM_OPTION_DASHES_IN_IDENTIFIERS);
    // The window w_main is there to be left out: it appears in none of the expected trees, which
    // list just the n_ objects.
    first_ = MakeLibrary(L"ocgcomp", L"first.kxl",
                         {{L"n_alpha", L"nonvisualobject", L"u", L"udo"},
                          {L"n_beta", L"nonvisualobject", L"u", L"udo"},
                          {L"w_main", L"window", L"w", L"win"}});
    last_ = MakeLibrary(L"ocgcomp", L"last.kxl", {{L"n_gamma", L"nonvisualobject", L"u", L"udo"}});
  }
  // Undoes the set-up in reverse: the files go first, then the host, and COM last because
  // CoInitialize came first.
  static void TearDownTestSuite() {
    DeleteFileW(first_.c_str());
    DeleteFileW(last_.c_str());
    KxsHostDestroy();
    CoUninitialize();
  }
  void SetUp() override {
    session_ = SyGetIdeContext()->session;
    // The generators' class lists read the libraries through the current session.
    RtSetCurrentSession(session_);
    // The order of this array is the order of the tree's top items, so the expected trees and the
    // selections collected in tree order depend on it.
    const wchar_t* paths[] = {first_.c_str(), last_.c_str()};
    ASSERT_NE(RtSetLibraryList(session_, paths, 2), 0);
    window_ = PainterWindow();
  }
  void TearDown() override { Close(); }

  // Closes the sheet's window before deleting the object that serves its pages, and the owner
  // window last. Each pointer is cleared, so a row loop may call this at the end of a row and
  // TearDown may call it again. IsWindow covers a sheet window that is already gone. Because
  // window_ becomes null too, a loop must create a new one before its next Make.
  void Close() {
    if (sheetWindow_ && IsWindow(sheetWindow_)) DestroyWindow(sheetWindow_);
    sheetWindow_ = nullptr;
    delete sheet_;
    sheet_ = nullptr;
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }

  // The sheet of the edition with components stored under these class names (and their
  // settings), opened on the Components page.
  KXGOCGProperties* Make(bool generic, std::initializer_list<const wchar_t*> stored = {}) {
    sheet_ = new KXGOCGProperties(&host_, session_, window_, generic);
    KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(static_cast<int32_t>(stored.size()));
    int i = 0;
    for (const wchar_t* name : stored) {
      KXGOCGSetString(&block[i].objectName, name);
      // The suffix makes a stored component name differ from its object name, so a test can tell a
      // stored record from a default one. For example, N_BETA is stored as N_BETA_component, while
      // an object ticked for the first time gets its plain name.
      KXGOCGSetString(&block[i].componentName, std::wstring(name) + L"_component");
      ++i;
    }
    // The block is attached before Open, so a test can still adjust its entries, such as the
    // component type, before the page reads them.
    sheet_->objectPage->info.components = block;
    return sheet_;
  }
  HWND Open() {
    sheetWindow_ = sheet_->Open();
    // PropertySheet reports failure as -1 rather than null, so a null check would let a failed
    // opening through.
    EXPECT_NE(sheetWindow_, reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)));
    Pump();
    // A property sheet creates a page's dialog when the page is first selected. The page handle is
    // therefore fetched after the selection, and the tree handle after that.
    SendMessageW(sheetWindow_, PSM_SETCURSEL, kOcgComponentsPage, 0);
    Pump();
    page_ = reinterpret_cast<HWND>(SendMessageW(sheetWindow_, PSM_GETCURRENTPAGEHWND, 0, 0));
    tree_ = GetDlgItem(page_, KXOCG_IDC_TREE);
    return page_;
  }
  // Searches the top items by library path and, if an object is given, the children of the match
  // by exact, case-sensitive text. Returns null when nothing fits, which Select reports as a
  // failure.
  HTREEITEM Find(const std::wstring& library, const wchar_t* object = nullptr) {
    for (HTREEITEM item = TreeView_GetRoot(tree_); item; item = TreeView_GetNextSibling(tree_, item)) {
      if (KXGOCGDialog::TreeItemText(tree_, item) != library) continue;
      if (!object) return item;
      for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child))
        if (KXGOCGDialog::TreeItemText(tree_, child) == object) return child;
    }
    return nullptr;
  }
  void Select(HTREEITEM item) {
    // A fatal assertion inside a helper leaves just the helper. The test itself goes on, with the
    // failure recorded and nothing selected.
    ASSERT_NE(item, nullptr);
    // Changing the selection also makes the page store the fields of the item it leaves. Many
    // tests select another object for that reason before they read a record.
    TreeView_SelectItem(tree_, item);
    Pump();
  }
  // As the user ticks: the item selected, then the space bar.
  void Tick(HTREEITEM item) {
    Select(item);
    // The full sequence of a key press is sent to the tree itself, so the tick changes through the
    // control's own keyboard handling and not by setting an item state.
    SendMessageW(tree_, WM_KEYDOWN, VK_SPACE, 0x00390001);
    SendMessageW(tree_, WM_CHAR, L' ', 0x00390001);
    SendMessageW(tree_, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    Pump();
  }
  // Setting the text of a single-line edit field sends EN_CHANGE to the page, so rules that act
  // while typing run here as well.
  void Type(int id, const wchar_t* text) { SetDlgItemTextW(page_, id, text); }
  void Spin(int bar, WORD code) {
    // Sends what a scroll bar control would send to its parent, with the bar's handle in lParam.
    // The position half is 0, so a thumb code brings no useful position with it.
    SendMessageW(page_, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(GetDlgItem(page_, bar)));
  }
  void Choose(int id, const wchar_t* text) {
    HWND combo = GetDlgItem(page_, id);
    // CB_SETCURSEL does not notify the parent, hence the CBN_SELCHANGE sent by hand below. A text
    // that is not in the list gives -1 from the search, which clears the combo's selection.
    SendMessageW(combo, CB_SETCURSEL,
                 static_cast<WPARAM>(
                     SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text))),
                 0);
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // The record the page keeps for an object item.
  KXGOCGComponentInfo* Entry(HTREEITEM item) {
    // This is the page's own record and not a copy, so tests can read what was stored and also
    // plant values in it, as the roles test does.
    return reinterpret_cast<KXGOCGComponentInfo*>(KXGOCGDialog::TreeItemData(tree_, item));
  }

  static std::wstring first_, last_;
  RtSession* session_ = nullptr;
  HWND window_ = nullptr, sheetWindow_ = nullptr, page_ = nullptr, tree_ = nullptr;
  KXGOCGProperties* sheet_ = nullptr;
  Host host_;
};
std::wstring ComponentsTest::first_, ComponentsTest::last_;

TEST_F(ComponentsTest, TheTreeShowsEachLibrarysNonVisualObjectsWithTheStoredOnesTicked) {
  // The name is stored in capitals while the library has n_beta, so the expected tick shows that
  // objects are matched without regard to case.
  Make(false, {L"N_BETA"});
  // A build-list library as written relative to the target's folder still ticks its item.
  const size_t slash = last_.find_last_of(L'\\');
  // The folder keeps its trailing backslash, so folder and file name joined together give back the
  // full path.
  sheet_->baseFolder = last_.substr(0, slash + 1);
  sheet_->selectedLibraries = {last_.substr(slash + 1)};
  Open();
  // In these rows a star marks a tick, an arrow the selected item, and the indent an object. The
  // last library is ticked while n_gamma is not: a tick that comes from the stored build list does
  // not spread to the objects as a user's tick does.
  EXPECT_EQ(Tree(tree_),
            (std::vector<std::wstring>{first_, L"  n_alpha <", L"  n_beta *", last_ + L" *", L"  n_gamma"}));
  // The first object is shown; it is not ticked, so its properties are disabled.
  EXPECT_EQ(Text(page_, KXOCG_IDC_COMPONENT_NAME), L"n_alpha");
  EXPECT_FALSE(Enabled(page_, KXOCG_IDC_COMPONENT_NAME));
  EXPECT_TRUE(Enabled(page_, KXOCG_IDC_TREE));
  Select(Find(first_, L"n_beta"));
  EXPECT_EQ(Text(page_, KXOCG_IDC_COMPONENT_NAME), L"N_BETA_component");
  EXPECT_TRUE(Enabled(page_, KXOCG_IDC_COMPONENT_NAME));
  // A library shows no component.
  Select(Find(first_));
  EXPECT_EQ(Text(page_, KXOCG_IDC_COMPONENT_NAME), L"");
  EXPECT_FALSE(Enabled(page_, KXOCG_IDC_ROLES));
  // Opening the page and moving through the tree must not mark the project as changed.
  EXPECT_EQ(host_.changes, 0);
}

// The pixels other than white the tree draws in the box left of an item's text.
int BoxInk(HWND tree, HTREEITEM item) {
  RECT client = {};
  GetClientRect(tree, &client);
  HDC screen = GetDC(tree);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The tree paints into a memory bitmap, so the count does not depend on the window being visible
  // or uncovered on the screen.
  SendMessageW(tree, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
  RECT text = {};
  *reinterpret_cast<HTREEITEM*>(&text) = item;
  // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle that it then
  // overwrites with the result. TRUE asks for the text part alone, whose left edge locates the
  // box.
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
  int ink = 0;
  for (int y = text.top; y < text.bottom; ++y) {
    for (int x = text.left - 18; x < text.left; ++x) {
      if (x < 0) continue;
      const COLORREF color = GetPixel(memory, x, y);
      // Just clearly darker pixels count. White adds up to 765 and a light grey of 240 to 720,
      // which are both ignored, while a grey of 160 gives 480 and is counted.
      if (GetRValue(color) + GetGValue(color) + GetBValue(color) < 600) ++ink;
    }
  }
  // The bitmap has to be out of the device context before it is deleted, since GDI does not delete
  // an object that is still selected.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(tree, screen);
  return ink;
}

// Compares amounts of ink with each other and not with fixed numbers, because the look of a box
// depends on the system's theme.
TEST_F(ComponentsTest, TickedBoxesAreDrawnTicked) {
  Make(false, {L"n_beta"});
  Open();
  const int unticked = BoxInk(tree_, Find(first_, L"n_alpha")), ticked = BoxInk(tree_, Find(first_, L"n_beta"));
  EXPECT_GT(unticked, 0);  // the box's frame
  EXPECT_GT(ticked, unticked);
  // Ticking the other draws it as the first.
  Tick(Find(first_, L"n_alpha"));
  // Equal ink means a box ticked by the user gets the same picture as one ticked from stored data.
  EXPECT_EQ(BoxInk(tree_, Find(first_, L"n_alpha")), ticked);
}

TEST_F(ComponentsTest, TicksSpreadFromALibraryAndAnUntickedObjectUnticksIt) {
  Make(false);
  Open();
  Tick(Find(first_));
  EXPECT_EQ(Tree(tree_),
            (std::vector<std::wstring>{first_ + L" * <", L"  n_alpha *", L"  n_beta *", last_, L"  n_gamma"}));
  // The first tick marked the library and both objects, so this one removes n_beta's tick. The
  // library loses its tick too, as it is no longer complete, while n_alpha keeps its own.
  Tick(Find(first_, L"n_beta"));
  EXPECT_EQ(Tree(tree_), (std::vector<std::wstring>{first_, L"  n_alpha *", L"  n_beta <", last_, L"  n_gamma"}));
  EXPECT_FALSE(Enabled(page_, KXOCG_IDC_COMPONENT_NAME));
  Tick(Find(last_, L"n_gamma"));
  EXPECT_TRUE(Enabled(page_, KXOCG_IDC_COMPONENT_NAME));
  // Three key presses count as three changes, although the first one altered three boxes. Ticks
  // that spread are not counted separately.
  EXPECT_EQ(host_.changes, 3);
  // The flag stays set until the selection is collected, which here happens on leaving the page.
  EXPECT_EQ(sheet_->objectPage->selectionChanged, 1);
  // Leaving the page collects the selection in tree order.
  SendMessageW(sheetWindow_, PSM_SETCURSEL, kOcgGeneralPage, 0);
  Pump();
  EXPECT_EQ(sheet_->objectPage->selectionChanged, 0);
  // Neither library is ticked in the tree at this point. Ticking n_gamma, the sole object of its
  // library, does not tick the library.
  EXPECT_EQ(sheet_->selectedLibraries, std::vector<std::wstring>{});
  EXPECT_EQ(sheet_->selectedObjects, (std::vector<std::wstring>{L"n_alpha", L"n_gamma"}));
  const KXGOCGComponentInfo* block = sheet_->objectPage->info.components;
  ASSERT_EQ(KXGOCGComponentBlockCount(block), 2);
  EXPECT_EQ(KXGOCGText(block[1].componentName), L"n_gamma");
  // The Advanced and Web Service pages edit the new records.
  EXPECT_EQ(sheet_->advancedPage->entries, block);
  EXPECT_EQ(sheet_->webServicePage->entries, block);
}

TEST_F(ComponentsTest, TransactionsOfEachEditionStandForTheirCodes) {
  const struct {
    bool generic;
    std::vector<std::wstring> listed;
    std::vector<std::wstring> types;
  } kRows[] = {
      {false,
       {L"Not Supported", L"Supports Transaction", L"Requires Transaction", L"Requires New Transaction", L"Mandatory",
        L"OTS Style", L"Never"},
       {L"Standard Component", L"Shared Component", L"Service Component"}},
      {true,
       {L"Not Supported", L"Supports Transaction", L"Requires Transaction", L"Requires New Transaction", L"Mandatory",
        L"Never"},
       {L"Standard Component"}},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.generic);
    // Close at the end of the previous row destroyed the owner window, so later rows need a new
    // one.
    if (!window_)
      window_ = CreateWindowExW(0, L"STATIC", L"Painter", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    Make(row.generic, {L"n_alpha"});
    Open();
    EXPECT_EQ(ComboItems(page_, KXOCG_IDC_TRANSACTION), row.listed);
    EXPECT_EQ(ComboItems(page_, KXOCG_IDC_COMPONENT_TYPE), row.types);
    // The application-server edition has neither component types nor service instances to show.
    for (int id : {KXOCG_IDC_COMPONENT_TYPE, KXOCG_IDC_INSTANCES, KXOCG_IDC_INSTANCES_SPIN})
      EXPECT_EQ(IsWindowVisible(GetDlgItem(page_, id)) != FALSE, !row.generic) << id;
    HTREEITEM alpha = Find(first_, L"n_alpha");
    Choose(KXOCG_IDC_TRANSACTION, L"Never");
    Select(Find(first_, L"n_beta"));
    // The code belongs to the text and not to its place in the list. Never is at index 6 in the
    // first row's list but at index 5 in the second, where OTS Style is missing, and both must
    // store 6.
    EXPECT_EQ(Entry(alpha)->transactionType, 6);
    Close();
  }
}

TEST_F(ComponentsTest, TimeoutsRolesAndSpinBarsAreStoredAsTyped) {
  Make(false, {L"n_alpha"});
  Open();
  HTREEITEM alpha = Find(first_, L"n_alpha");
  // The rows run one after another on the same record. An empty field is stored as -1, meaning no
  // timeout was entered, and is kept apart from a typed 0. Spinning down stops at 0, spinning up
  // from an empty field starts from 0 and gives 1, and a thumb code leaves the typed 7 alone.
  const struct {
    const wchar_t* typed;
    int spin;  // a scroll code, -1 for none
    const wchar_t* shown;
    int32_t stored;
  } kRows[] = {{L"", -1, L"", -1},
               {L"0", SB_LINEDOWN, L"0", 0},
               {L"", SB_LINEUP, L"1", 1},
               {L"41", SB_LINEUP, L"42", 42},
               {L"7", SB_THUMBPOSITION, L"7", 7}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.typed);
    Select(alpha);
    Type(KXOCG_IDC_TIMEOUT, row.typed);
    // SB_LINEUP has the value 0, so the marker for no spin has to be negative and the comparison
    // has to include 0.
    if (row.spin >= 0) Spin(KXOCG_IDC_TIMEOUT_SPIN, static_cast<WORD>(row.spin));
    EXPECT_EQ(Text(page_, KXOCG_IDC_TIMEOUT), row.shown);
    // Leaving n_alpha stores its fields. The next row selects it again and so also loads what this
    // one stored.
    Select(Find(last_, L"n_gamma"));
    EXPECT_EQ(Entry(alpha)->timeout, row.stored);
  }
  // Roles: one a line shown; typed lines trimmed, without "," or tabs, empty ones dropped.
  KXGOCGSetString(&Entry(alpha)->roles, L"clerk,manager");
  Select(alpha);
  EXPECT_EQ(Text(page_, KXOCG_IDC_ROLES), L"clerk\r\nmanager\r\n");
  // The first line loses its blanks and comma and becomes ab, the second is empty, the third loses
  // its tabs and becomes teller, and the last has nothing left once its comma is gone. The comma
  // must go because it separates the stored roles.
  Type(KXOCG_IDC_ROLES, L"  a,b \r\n\r\n\tteller\t\r\n , \r\n");
  Select(Find(last_, L"n_gamma"));
  EXPECT_EQ(KXGOCGText(Entry(alpha)->roles), L"ab,teller");
  // Service instances never go below 1 on the spin bar.
  Select(alpha);
  Type(KXOCG_IDC_INSTANCES, L"1");
  Spin(KXOCG_IDC_INSTANCES_SPIN, SB_LINEDOWN);
  EXPECT_EQ(Text(page_, KXOCG_IDC_INSTANCES), L"1");
}

TEST_F(ComponentsTest, ServiceInstancesDecideThreadSafetyAndDemarcation) {
  const struct {
    int32_t stored;
    const wchar_t* typed;
    bool checked;  // both boxes after typing; unchanged when the value is the stored one
    // The row from 3 to 3 covers typing the value that is already stored: the boxes must then keep
    // their state and not be derived again from the count.
    bool changes;
  } kRows[] = {{1, L"3", true, true}, {3, L"1", false, true}, {3, L"3", false, false}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::to_wstring(row.stored) + L"->" + row.typed);
    if (!window_)
      window_ = CreateWindowExW(0, L"STATIC", L"Painter", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    Make(false, {L"n_alpha"});
    KXGOCGComponentInfo& stored = sheet_->objectPage->info.components[0];
    // Type 2 is the service component, the type for which the instance field is enabled.
    stored.componentType = 2;
    stored.serviceInstances = row.stored;
    stored.threadSafe = 0;
    // The stored value is the inverse of the box: 1 is shown unchecked, and unchecking the box
    // stores 1.
    stored.voteDemarcation = 1;  // the demarcation box unchecked
    Open();
    EXPECT_TRUE(Enabled(page_, KXOCG_IDC_INSTANCES));
    Type(KXOCG_IDC_INSTANCES, row.typed);
    const bool expected = row.changes ? row.checked : false;
    EXPECT_EQ(Checked(page_, KXOCG_IDC_THREAD_SAFE), expected);
    EXPECT_EQ(Checked(page_, KXOCG_IDC_DEMARCATION), expected);
    Close();
  }
}

TEST_F(ComponentsTest, AnEmptyOrNonPositiveServiceInstanceCountBecomesOne) {
  Make(false, {L"n_alpha"});
  sheet_->objectPage->info.components[0].componentType = 2;
  Open();
  // The correction comes while typing, without leaving the field or the object.
  for (const wchar_t* typed : {L"", L"0"}) {
    SCOPED_TRACE(typed);
    Type(KXOCG_IDC_INSTANCES, typed);
    EXPECT_EQ(Text(page_, KXOCG_IDC_INSTANCES), L"1");
  }
  // Unchecking the demarcation of a service with more instances brings them back to one.
  Type(KXOCG_IDC_INSTANCES, L"4");
  EXPECT_TRUE(Checked(page_, KXOCG_IDC_DEMARCATION));
  // One click sets off a chain: unchecking demarcation puts the count back to 1, and a count of 1
  // in turn clears the thread safety box.
  SendMessageW(GetDlgItem(page_, KXOCG_IDC_DEMARCATION), BM_CLICK, 0, 0);
  EXPECT_EQ(Text(page_, KXOCG_IDC_INSTANCES), L"1");
  EXPECT_FALSE(Checked(page_, KXOCG_IDC_THREAD_SAFE));
  Select(Find(last_, L"n_gamma"));
  const KXGOCGComponentInfo* alpha = Entry(Find(first_, L"n_alpha"));
  EXPECT_EQ(alpha->serviceInstances, 1);
  EXPECT_EQ(alpha->voteDemarcation, 1);
}

TEST_F(ComponentsTest, TheComponentTypeEnablesItsControls) {
  Make(false, {L"n_alpha"});
  Open();
  // The order of the rows matters, since they act on one open page. Shared disables everything
  // first, so the service row proves that the controls come back, and the standard row that the
  // instance fields are disabled again.
  const struct {
    const wchar_t* type;
    bool transaction, instances;
  } kRows[] = {
      {L"Shared Component", false, false}, {L"Service Component", true, true}, {L"Standard Component", true, false}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.type);
    Choose(KXOCG_IDC_COMPONENT_TYPE, row.type);
    for (int id : {KXOCG_IDC_TRANSACTION, KXOCG_IDC_POOLING, KXOCG_IDC_TIMEOUT, KXOCG_IDC_THREAD_SAFE})
      EXPECT_EQ(Enabled(page_, id), row.transaction) << id;
    for (int id : {KXOCG_IDC_INSTANCES, KXOCG_IDC_INSTANCES_SPIN}) EXPECT_EQ(Enabled(page_, id), row.instances) << id;
  }
  // The type chosen is stored, and a shared component shows its controls disabled again.
  Choose(KXOCG_IDC_COMPONENT_TYPE, L"Shared Component");
  HTREEITEM alpha = Find(first_, L"n_alpha");
  Select(Find(last_, L"n_gamma"));
  EXPECT_EQ(Entry(alpha)->componentType, 1);
  Select(alpha);
  // The enabled state must follow the stored type when the object is shown again. Being ticked is
  // enough for the name field but not for this one.
  EXPECT_FALSE(Enabled(page_, KXOCG_IDC_TIMEOUT));
  EXPECT_TRUE(Enabled(page_, KXOCG_IDC_COMPONENT_NAME));
}

TEST_F(ComponentsTest, AnApplyRebuildsTheSelectionInTreeOrder) {
  // The names are stored in the opposite order to the tree, so the expected result can come just
  // from walking the tree.
  Make(false, {L"n_gamma", L"n_beta"});
  // Neither stale name matches an item in the tree. Both must vanish, as an apply replaces the
  // lists and does not add to them.
  sheet_->selectedLibraries = {L"stale.kxl"};
  sheet_->selectedObjects = {L"stale"};
  Open();
  Select(Find(first_, L"n_beta"));
  Type(KXOCG_IDC_COMPONENT_NAME, L"Beta");
  // Ticking the library keeps n_gamma ticked, so both the library and its object are collected.
  // Selecting it also stores the name typed for n_beta.
  Tick(Find(last_));
  EXPECT_EQ(sheet_->ApplyPages(), 1);
  EXPECT_EQ(sheet_->selectedLibraries, std::vector<std::wstring>{last_});
  EXPECT_EQ(sheet_->selectedObjects, (std::vector<std::wstring>{L"n_beta", L"n_gamma"}));
  const KXGOCGComponentInfo* block = sheet_->objectPage->info.components;
  ASSERT_EQ(KXGOCGComponentBlockCount(block), 2);
  EXPECT_EQ(KXGOCGText(block[0].componentName), L"Beta");
  EXPECT_EQ(KXGOCGText(block[1].objectName), L"n_gamma");
  // Names the General page checks against: the ticked objects.
  KXGStringList names;
  // The names collected are object names: the first is n_beta, although its component is now
  // called Beta.
  EXPECT_EQ(sheet_->objectPage->CollectCheckedNames(names), 2);
  EXPECT_EQ(std::wstring(names.GetAt(0)), L"n_beta");
}

TEST_F(ComponentsTest, AProjectImplementingAnInterfaceShowsItAndLocksTheTree) {
  Make(false, {L"n_alpha"});
  sheet_->objectPage->info.components[0].implementsInterface = 1;
  KXIString *module = nullptr, *interfaceName = nullptr;
  CreateKXIString(L"Sales", &module);
  CreateKXIString(L"Orders", &interfaceName);
  // The page borrows these two strings, which the test created and still owns.
  sheet_->generalPage->info.moduleName = module;
  sheet_->generalPage->info.interfaceName = interfaceName;
  Open();
  EXPECT_EQ(Text(page_, KXOCG_IDC_IMPLEMENTS), L"Sales/Orders");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page_, KXOCG_IDC_IMPLEMENTS)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page_, KXOCG_IDC_IMPLEMENTS_LABEL)));
  EXPECT_FALSE(Enabled(page_, KXOCG_IDC_TREE));
  // The pointers are cleared before the strings are released, because the sheet lives on until
  // TearDown and must not be left with released strings.
  sheet_->generalPage->info.moduleName = sheet_->generalPage->info.interfaceName = nullptr;
  module->Release();
  interfaceName->Release();
}

}  // namespace
