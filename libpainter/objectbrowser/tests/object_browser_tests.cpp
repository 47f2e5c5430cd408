// The object browser's list items, support routines, two-pane tree control and RTF listing,
// built into the test program over kxlibrary's resources (its menus and texts): legend texts,
// the property filter, images, the text buffer, the stored settings, the
// control's layout, splitter, menus and notifications, filling panes and the listing.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_base.h"
#include "kxrichtext/kxrichtext.h"
#include "objectbrowser/browser_items.h"
#include "objectbrowser/categories.h"
#include "objectbrowser/document_window.h"
#include "objectbrowser/rtf_export.h"
#include "objectbrowser/two_pane_tree.h"

#include <gtest/gtest.h>

namespace {

// The function-local static loads the library on the first call and gives every later caller the
// same handle. A failed load is kept as null too, which SetUp turns into a fatal failure before a
// test body runs.
HMODULE Library() {
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  return library;
}

// GetTempPathW ends the folder with a backslash, so the name is joined on directly. MAX_PATH + 1
// characters is the longest result that call can give.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + name;
}

// The notifications the browser window (the control's parent) receives.
struct Note {
  // Here code and id are taken from the NMHDR: for a menu command the id is the command itself,
  // not a child window's identifier, and from is the pane that raised it.
  UINT code;
  UINT_PTR id;
  HWND from;
};
// Global because a window procedure has no access to the fixture. TearDown empties it, and a test
// that counts notes also clears it first, since building and filling the control may already have
// sent some.
std::vector<Note> g_notes;

// Records every WM_NOTIFY and answers 0, so the sender goes on with its default handling. The
// NMHDR is only valid during the call, which is why its fields are copied out.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    g_notes.push_back(Note{header->code, header->idFrom, header->hwndFrom});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Drains this thread's queue and returns as soon as it is empty; it does not wait for messages
// that have yet to be posted.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The file dialogs told to the answerer and the path it answers.
std::vector<std::wstring> g_files;
// An empty answer stands for a cancelled dialog: the answerer then returns 0 instead of 1. The
// menu answer below follows the same rule.
std::wstring g_fileAnswer;

// The menus told to the answerer and the command it answers.
std::vector<std::wstring> g_menus;
std::wstring g_menuAnswer;
// Takes the place of the user for two kinds of request, "file-dialog" and "menu": it logs the
// request text, copies the prepared answer and returns 1 when there is one, 0 when it is empty.
// Any other kind gets -1 and leaves both logs alone.
int CALLBACK MenuAnswerer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  if (wcscmp(kind, L"file-dialog") == 0) {
    g_files.push_back(request);
    wcsncpy(answer, g_fileAnswer.c_str(), static_cast<size_t>(size) - 1);
    return g_fileAnswer.empty() ? 0 : 1;
  }
  if (wcscmp(kind, L"menu") != 0) return -1;
  g_menus.push_back(request);
  wcsncpy(answer, g_menuAnswer.c_str(), static_cast<size_t>(size) - 1);
  return g_menuAnswer.empty() ? 0 : 1;
}

// The fixture gives each test a fresh pool and browse data. Items and lists are made from that
// pool and the tests free few of them singly, so the pool's end in TearDown is what releases the
// rest.
class ObjectBrowser : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body but still run TearDown. The resource
  // module has to be set before the tests that read its menus and strings, and the tab and
  // tree-view classes must be registered before a control is created from them.
  void SetUp() override {
    ASSERT_NE(Library(), nullptr);
    BR_SetResourceModule(Library());
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    data_.pool = pool_;
    data_.dialog = nullptr;
  }
  // The window goes first: destroying the parent destroys the control and its panes, whose tree
  // items hold pointers to list items living in the pool.
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    KcPoolDestroy(pool_);
    g_notes.clear();
  }

  // A browser window stand-in holding a two-pane control of client width 512.
  HWND MakeControl() {
    // Runs again in each test that builds a control. Registering the parent class a second time
    // simply fails because the class exists already, so the result is not looked at.
    BR_RegisterTreeClasses(Library());
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = &ParentProc;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.lpszClassName = L"ObjectBrowserTestParent";
    RegisterClassW(&parentClass);
    parent_ = CreateWindowExW(0, L"ObjectBrowserTestParent", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // The control has no border, so its client area is the full 512 by 300 on which the layout
    // numbers in the tests rest. It receives &data_ as its creation parameter; that member
    // outlives the window, because TearDown destroys the window before the fixture ends.
    HWND control = CreateWindowExW(0, BR_MULTITREE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 512, 300,
                                   parent_, nullptr, Library(), &data_);
    return control;
  }
  // Asks the control itself for a pane: 1 is the left one, 2 the right one, and other numbers give
  // null.
  static HWND PaneOf(HWND control, int which) {
    return reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, static_cast<WPARAM>(which), 0));
  }
  // GetWindowRect answers in screen coordinates. MapWindowPoints with a null source window and a
  // count of 2 treats the RECT as two points and moves both corners into the control's client
  // coordinates.
  static RECT PaneRect(HWND control, HWND pane) {
    RECT rect{};
    GetWindowRect(pane, &rect);
    MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Lists come from the fixture's pool and no test destroys one by itself.
  KCLIST NewList() { return KcListCreate(pool_, nullptr); }

  KCPOOL pool_ = nullptr;
  BrowseData data_{};
  HWND parent_ = nullptr;
};

TEST_F(ObjectBrowser, LegendTextsDecodeTheImageNumbers) {
  // An image number is a base plus 16 * access + 4 * read + write. Base 10 is the class's own
  // member, 58 an inherited one; access is 0 public, 1 protected, 2 private; read and write are 0
  // none, 1 public, 2 protected, 3 private. So 104 = 58 + 32 + 12 + 2 is inherited, private,
  // privately readable and writable by protected code. A level equal to the access is not
  // mentioned, and numbers outside 10 to 105 give the general text.
  const struct {
    int image, parent;
    const wchar_t* text;
  } cases[] = {
      {-1, -1, L"Icon Legend - describes selected Property, Function, Event, or Variable."},
      {9, 0, L"Icon Legend - describes selected Property, Function, Event, or Variable."},
      {106, 0, L"Icon Legend - describes selected Property, Function, Event, or Variable."},
      {10 + 16 + 4 + 3, 0, L"Protected, restricted to Public-Read, Private-Write"},
      {10 + 47, 2, L"Private"},
      {58 + 5, 3, L"Inherited, Public"},
      {10 + 4 + 1, 0, L"Public"},
      {10 + 4, 0, L"Public, restricted to Non-Writable"},
      {10 + 1, 0, L"Public, restricted to Non-Readable"},
      {10, 0, L"Public, restricted to Non-Readable, Non-Writable"},
      {58 + 32 + 12 + 2, 0, L"Inherited, Private, restricted to Protected-Write"},
      {10 + 32 + 8 + 3, 0, L"Private, restricted to Protected-Read"},
  };
  for (const auto& c : cases) {
    wchar_t text[201];
    BR_LegendTextOfImage(c.image, c.parent, text, 201);
    EXPECT_STREQ(text, c.text) << c.image;
  }
  // A short buffer is cut, never overrun.
  wchar_t shortText[8];
  // A size of 8 leaves room for seven characters and the terminator, so "Protected, ..." comes
  // back as "Protect".
  BR_LegendTextOfImage(10 + 16 + 4 + 3, 0, shortText, 8);
  EXPECT_STREQ(shortText, L"Protect");
}

TEST_F(ObjectBrowser, PropertyFilterAndImageTables) {
  // The answer depends on type and name together: "control" is hidden for 16522 and 16517 but
  // shown for 16564, while "item" is shown for 16522 and hidden for the other two.
  const struct {
    uint32_t type;
    const wchar_t* name;
    int shown;
  } filters[] = {
      {16522, L"title", 1},   {16522, L"control", 0},      {16522, L"menuid", 0}, {16522, L"item", 1},
      {16564, L"control", 1}, {16564, L"parentwindow", 0}, {16564, L"item", 0},   {16517, L"item", 0},
      {16517, L"control", 0}, {16517, L"width", 1},        {16519, L"title", 0},
  };
  // Both sides are turned into truth values, so the function may return any nonzero number for a
  // shown property.
  for (const auto& f : filters) EXPECT_EQ(BR_IsShownProperty(f.type, f.name) != 0, f.shown != 0) << f.name;
  // The match covers the whole signature and its case: a parameter list that is not empty, or a
  // capital letter, makes it an ordinary function.
  EXPECT_TRUE(BR_IsCreateOrDestroy(L"create ( )"));
  EXPECT_TRUE(BR_IsCreateOrDestroy(L"destroy ( )"));
  EXPECT_FALSE(BR_IsCreateOrDestroy(L"create ( integer a )"));
  EXPECT_FALSE(BR_IsCreateOrDestroy(L"Create ( )"));

  // Codes without a picture of their own fall back to image 1. 16600 lies between known codes, so
  // a plain range check would not be enough.
  const struct {
    uint32_t code;
    int image;
  } types[] = {{16518, 2}, {16522, 3},  {16564, 4},  {16509, 5}, {16510, 7},
               {16527, 8}, {16517, 31}, {16703, 50}, {100, 1},   {16600, 1}};
  for (const auto& t : types) EXPECT_EQ(BR_ImageOfSystemType(t.code), t.image) << t.code;
  // The image is found in two steps, type name to kind and kind to image. An unknown, empty or
  // differently cased name gives kind 0, and kind 0 gives image 1. A known kind can end there as
  // well: "inkpic" has kind 16 but still image 1.
  const struct {
    const wchar_t* type;
    int kind, image;
  } kinds[] = {{L"column", 1, 37}, {L"groupbox", 15, 16}, {L"ole", 8, 34},    {L"button", 13, 12},
               {L"inkpic", 16, 1}, {L"Column", 0, 1},     {L"unknown", 0, 1}, {L"", 0, 1}};
  for (const auto& k : kinds) {
    EXPECT_EQ(BR_ObjectKindOfType(k.type), k.kind) << k.type;
    EXPECT_EQ(BR_ImageOfObjectKind(BR_ObjectKindOfType(k.type)), k.image) << k.type;
  }
  EXPECT_EQ(BR_ImageOfObjectKind(14), 1);
  EXPECT_EQ(BR_ImageOfObjectKind(99), 1);
}

TEST_F(ObjectBrowser, ListItemsKeepOnlyShownEntriesAndSortOrdinally) {
  // Items are added in the order w_main, b, B, a, so the sort further down has real work to do.
  KCLIST list = NewList();
  const uint32_t none = kBrNoClass;
  BrowserListItem* window = BR_NewListItem(&data_, list, L"w_main", &none, 0, -1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->scriptIndex, -1);
  EXPECT_FALSE(BR_HasClass(window->classHandle));
  window->systemType = kBrTypeWindow;

  // An item made without a handle starts with no class; one hidden entry leaves no entries.
  const wchar_t* hidden[] = {L"menuid"};
  const uint16_t hiddenTypes[] = {5};
  // With its only entry filtered out the item keeps a null name array, not an empty one; code that
  // walks the entries has to go by entryCount.
  BrowserListItem* plain = BR_NewListItemWithEntries(&data_, list, L"b", nullptr, hidden, hiddenTypes, 1, -1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->entryCount, 0u);
  EXPECT_EQ(plain->entryNames, nullptr);
  const wchar_t* some[] = {L"cb_ok", L"item", L"sle_name"};
  const uint16_t someTypes[] = {7, 8, 9};
  BrowserListItem* entries = BR_NewListItemWithEntries(&data_, list, L"B", nullptr, some, someTypes, 3, -1);
  ASSERT_EQ(entries->entryCount, 2u);
  EXPECT_STREQ(entries->entryNames[0], L"cb_ok");
  EXPECT_STREQ(entries->entryNames[1], L"sle_name");
  // Names and types are closed up together: "item" with type 8 drops out, so "sle_name" moves to
  // index 1 and must bring its own type 9 along.
  EXPECT_EQ(entries->entryTypes[1], 9);
  BR_NewListItem(&data_, list, L"a", nullptr, 0, -1);

  // Ordinal order compares character codes, so "B" (0x42) comes before "a" (0x61), which a
  // dictionary order would turn round.
  BR_SortList(list);
  std::vector<std::wstring> order;
  // KcListNext takes only the list, so the list itself remembers the position. A second walk over
  // the same list inside this loop would disturb the first.
  for (auto* item = static_cast<BrowserListItem*>(KcListFirst(list)); item;
       item = static_cast<BrowserListItem*>(KcListNext(list)))
    order.push_back(item->name);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"B", L"a", L"b", L"w_main"}));
  EXPECT_EQ(BR_FindListItemByName(list, L"a")->name, std::wstring(L"a"));
  EXPECT_EQ(BR_FindListItemByName(list, L"A"), nullptr);

  // Made with a null list, the item belongs to no list, so freeing the items of the list below
  // does not reach it; it lasts until the pool is destroyed.
  BrowserListItem* gridvale = BR_NewListItem(&data_, nullptr, L"d_orders", nullptr, 0, -1);
  gridvale->systemType = kBrTypeGridvale;
  EXPECT_FALSE(BR_IsGridvaleItem(gridvale));
  // The system type alone does not make an item count as a gridvale item. The mark does, and the
  // test is made on what the marking call returns.
  EXPECT_TRUE(BR_IsGridvaleItem(BR_MarkGridvaleItem(gridvale)));
  // Frees the items but leaves the list itself standing, empty and still able to be counted.
  BR_FreeListItems(&data_, list);
  EXPECT_EQ(KcListCount(list), 0u);
}

TEST_F(ObjectBrowser, SortAlphaIsExportedAndOrdinal) {
  using SortFn = int (*)(const void*, const void*);
  // GetProcAddress returns a generic function pointer, so the cast to the real signature goes by
  // way of void*. The type must match the exported function exactly, because the compiler cannot
  // check it.
  auto sort = reinterpret_cast<SortFn>(reinterpret_cast<void*>(GetProcAddress(Library(), "PL_SortAlpha")));
  ASSERT_NE(sort, nullptr);
  // The results are exactly -1, 0 and 1. A prefix comes before the longer text, the empty text
  // before everything else, and U+00E9 after "z", because character codes are compared and not a
  // language's alphabet.
  const struct {
    const wchar_t *a, *b;
    int result;
  } cases[] = {{L"B", L"a", -1},    {L"a", L"b", -1},     {L"b", L"B", 1}, {L"ab", L"ab", 0},
               {L"ab", L"abc", -1}, {L"\x00e9", L"z", 1}, {L"", L"a", -1}};
  for (const auto& c : cases) {
    const wchar_t* a = c.a;
    const wchar_t* b = c.b;
    // The function follows the qsort convention: it gets the addresses of two array elements, and
    // each element is itself a string pointer, hence &a and &b.
    EXPECT_EQ(sort(&a, &b), c.result) << c.a << " " << c.b;
  }
  // Only the presence of these exports is checked. Lookup by name is exact and case-sensitive, so
  // a renamed or decorated export would fail here.
  for (const char* name : {"KXMultiTree_MainProc", "KXTree_SubProc", "PL_SetBrowserLeftFocus"})
    EXPECT_NE(GetProcAddress(Library(), name), nullptr) << name;
}

TEST_F(ObjectBrowser, TextBufferGrowsBy256AndRefusesLongFormats) {
  BrowserTextBuffer buffer{};
  // After 256 single characters the text needs 257 places with its terminator. That no longer fits
  // one step of 256, so the capacity stands at 512 while the length is 256.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(BR_TextAppendFormat(pool_, &buffer, L"x"), 0);
  EXPECT_EQ(buffer.length, 256u);
  EXPECT_EQ(buffer.capacity, 512u);
  // A null and an empty format are both refused with -1, and the later length checks show that a
  // refused call leaves the buffer as it was.
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, nullptr), -1);
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, L""), -1);
  std::wstring percent(2000, L'a');
  // The percent sign decides this case: 2000 characters that would need formatting are refused,
  // while the same number without one is appended as it stands. Plain text has a limit too, since
  // 4096 characters are refused.
  percent[1000] = L'%';
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, percent.c_str()), -1);
  EXPECT_EQ(buffer.length, 256u);
  const std::wstring plain(2000, L'b');
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, plain.c_str()), 0);
  // 256 characters from the loop and 2000 from the plain text; the three refused calls in between
  // added nothing.
  EXPECT_EQ(buffer.length, 2256u);
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, std::wstring(4096, L'c').c_str()), -1);
  // Freeing also resets the buffer, so the same variable is used again below without being cleared
  // and starts from length 0.
  BR_TextFree(pool_, &buffer);

  // A formatted text is kept within 1024 characters.
  EXPECT_EQ(BR_TextAppendFormat(pool_, &buffer, L"%s|%d", std::wstring(1500, L'n').c_str(), 7), 0);
  // 1500 characters plus "|7" would make 1502. The call still reports success but keeps the first
  // 1024, so the number at the end is lost.
  EXPECT_EQ(buffer.length, 1024u);
  BR_TextFree(pool_, &buffer);

  const uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0x10};
  // Hex output has two lower-case digits per byte with leading zeros kept. It does not grow in
  // steps of 256: each call here adds 2 * n + 2 to the capacity, 0 + 10 = 10 for four bytes and
  // then 10 + 4 = 14 for one more.
  ASSERT_EQ(BR_TextAppendHex(pool_, &buffer, bytes, 4), 0);
  EXPECT_STREQ(buffer.text, L"00ab7f10");
  EXPECT_EQ(buffer.capacity, 10u);
  ASSERT_EQ(BR_TextAppendHex(pool_, &buffer, bytes + 1, 1), 0);
  EXPECT_STREQ(buffer.text, L"00ab7f10ab");
  EXPECT_EQ(buffer.capacity, 14u);
  BR_TextFree(pool_, &buffer);
}

TEST_F(ObjectBrowser, SettingsReadAndWriteTheBrowserSection) {
  const std::wstring ini = TempPath(L"object_browser_settings.ini");
  // A file left by an earlier run would supply keys, and the check of the defaults for missing
  // keys would then fail.
  DeleteFileW(ini.c_str());
  ASSERT_EQ(KcProfileSetPath(ini.c_str()), 1);
  BrowserSettings settings{};
  // Missing keys: no rectangle, both flags on.
  BR_ReadBrowserSettings(&data_, &settings);
  EXPECT_EQ(settings.valid, 0);
  EXPECT_EQ(settings.showInherited, 1);
  EXPECT_EQ(settings.showLegend, 1);

  // A rectangle is left, top, width, height; a missing size becomes 500, and extra spaces do no
  // harm. A left edge of 0 or a width of 90000 makes it invalid, yet the parsed numbers are still
  // stored. The flags compare case, so "FALSE" switches off and "false" does not. An empty Show
  // Inherited also reads as off, unlike a missing key, and "x" reads as on.
  const struct {
    const wchar_t *window, *inherited, *legend;
    int valid, left, top, width, height, showInherited, showLegend;
  } cases[] = {
      {L"10 20", L"FALSE", L"false", 1, 10, 20, 500, 500, 0, 1},
      {L"1   2 300 400", L"", L"TRUE", 1, 1, 2, 300, 400, 0, 1},
      {L"0 20 300 300", L"TRUE", L"FALSE", 0, 0, 20, 300, 300, 1, 0},
      {L"100 100 90000 100", L"x", L"x", 0, 100, 100, 90000, 100, 1, 1},
  };
  for (const auto& c : cases) {
    KcProfileWriteString(L"Browser", L"Window", c.window);
    KcProfileWriteString(L"Browser", L"Show Inherited", c.inherited);
    KcProfileWriteString(L"Browser", L"Show Legend", c.legend);
    // The same settings object is read into for each row, so every field has to be set each time;
    // a field left untouched would show the value of the row before.
    BR_ReadBrowserSettings(&data_, &settings);
    EXPECT_EQ(settings.valid, c.valid) << c.window;
    EXPECT_EQ(settings.left, c.left) << c.window;
    EXPECT_EQ(settings.top, c.top) << c.window;
    EXPECT_EQ(settings.width, c.width) << c.window;
    EXPECT_EQ(settings.height, c.height) << c.window;
    EXPECT_EQ(settings.showInherited, c.showInherited) << c.window;
    EXPECT_EQ(settings.showLegend, c.showLegend) << c.window;
  }

  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 30, 40, 250, 180, nullptr, nullptr, nullptr, nullptr);
  // The rectangle fields are zero on purpose of the check: the stored text must come from the
  // window's actual position and size, 30 40 250 180, and only the two flags from this structure.
  BrowserSettings stored{1, 0, 0, 0, 0, 1, 0};
  BR_WriteBrowserSettings(&data_, window, &stored);
  DestroyWindow(window);
  wchar_t value[64];
  KcProfileGetString(L"Browser", L"Window", L"", value, 64);
  EXPECT_STREQ(value, L"30 40 250 180");
  KcProfileGetString(L"Browser", L"Show Inherited", L"", value, 64);
  EXPECT_STREQ(value, L"TRUE");
  KcProfileGetString(L"Browser", L"Show Legend", L"", value, 64);
  EXPECT_STREQ(value, L"FALSE");
  BR_ReadBrowserSettings(&data_, &settings);
  EXPECT_EQ(settings.valid, 1);
  EXPECT_EQ(settings.left, 30);
  // The path is held by the library and not by the fixture, so it is put back here before the file
  // is deleted.
  KcProfileSetPath(nullptr);
  DeleteFileW(ini.c_str());
}

TEST_F(ObjectBrowser, ControlLaysOutTwoPanesAndTheLeftAlone) {
  HWND control = MakeControl();
  ASSERT_NE(control, nullptr);
  HWND left = PaneOf(control, 1), right = PaneOf(control, 2);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(PaneOf(control, 3), nullptr);
  EXPECT_EQ(PaneOf(control, 0), nullptr);
  wchar_t name[64];
  GetClassNameW(left, name, 64);
  EXPECT_STREQ(name, BR_PANE_CLASS);
  // The mask picks four tree-view styles: buttons (0x01), lines (0x02), no drag and drop (0x10)
  // and always show the selection (0x20). The left pane has all four. The right one lacks 0x20, so
  // its selection is not drawn once it loses the focus.
  EXPECT_EQ(GetWindowLongW(left, GWL_STYLE) & 0x33, 0x33);
  // Both panes are made visible: the control's style as asked, WS_VISIBLE included.
  EXPECT_TRUE(GetWindowLongW(left, GWL_STYLE) & WS_VISIBLE);
  // The style bit is read instead of calling IsWindowVisible, which would also ask about the
  // parent, and the parent popup is never shown.
  EXPECT_TRUE(GetWindowLongW(right, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(GetWindowLongW(right, GWL_STYLE) & 0x33, 0x13);
  // Both parameters are zero, so the expected positions can only come from the control measuring
  // its own client area.
  SendMessageW(control, WM_SIZE, 0, 0);
  RECT l = PaneRect(control, left), r = PaneRect(control, right);
  // Across the width of 512 the parts are 3 + 200 + 6 + 300 + 3: margin, left pane, splitter gap,
  // right pane, margin. The panes share 500, of which the left takes 0.4. In height 300 - 5 - 3
  // leaves 292.
  EXPECT_EQ(l.left, 3);
  EXPECT_EQ(l.top, 5);
  EXPECT_EQ(l.right - l.left, 200);
  EXPECT_EQ(l.bottom - l.top, 292);
  EXPECT_EQ(r.left, 209);
  EXPECT_EQ(r.right - r.left, 300);

  // The left pane alone, then both again with the ratio measured at hiding.
  SendMessageW(control, MTM_SETLAYOUT, 1, 0);
  EXPECT_FALSE(IsWindowEnabled(right));
  EXPECT_FALSE(IsWindowVisible(right));
  l = PaneRect(control, left);
  // Alone, the left pane also takes the splitter gap and the right pane's share: 512 less the two
  // margins of 3.
  EXPECT_EQ(l.right - l.left, 506);
  SendMessageW(control, MTM_SETLAYOUT, 2, 0);
  EXPECT_TRUE(IsWindowEnabled(right));
  BrTreeLayout layout{};
  ASSERT_EQ(BR_GetTreeLayout(control, &layout), 1);
  // The ratio is the left width over the shared width, 200 / 500. It survives hiding, so the left
  // pane comes back at 200.
  EXPECT_NEAR(layout.ratio, 0.4f, 0.001f);
  EXPECT_EQ(layout.left.right - layout.left.left, 200);
  // A pane is not the control: asked for the layout of one, the function answers 0.
  EXPECT_EQ(BR_GetTreeLayout(left, &layout), 0);
}

TEST_F(ObjectBrowser, SplitterDragStopsAtTheMarginsAndKeepsTheRatioWithoutMoving) {
  HWND control = MakeControl();
  ASSERT_NE(control, nullptr);
  SendMessageW(control, WM_SIZE, 0, 0);
  // Plays one whole drag, press, moves and release, with sent messages, so each step is finished
  // before the next begins. Without moves the release comes at the point of the press.
  auto drag = [&](int from, std::vector<int> moves) {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 100));
    for (int x : moves) SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 100));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(moves.empty() ? from : moves.back(), 100));
    BrTreeLayout layout{};
    BR_GetTreeLayout(control, &layout);
    return layout;
  };
  // The last move decides where the bar stops, held between 33 and 512 - 33 = 479. MAKELPARAM
  // keeps 16 bits, and 65000 in a signed 16-bit number is -536, a pointer left of the control, so
  // the bar stops at 33 and not at the right end.
  const struct {
    std::vector<int> moves;
    int bar;  // where the bar stops
  } cases[] = {
      {{150, 5}, 33},      // far left
      {{300, 4000}, 479},  // far right: W - 33
      {{65000}, 33},       // a pointer left of the control reads as a large number
      {{250}, 250},
  };
  for (const auto& c : cases) {
    // The press goes straight to the control, so 205 starts a drag even when the row before has
    // moved the bar elsewhere and a pane now covers that point.
    const BrTreeLayout layout = drag(205, c.moves);
    // The left pane begins at 3 and the bar's position lies 2 beyond its right edge. A bar at 250
    // thus means a width of 245 and a ratio of 245 / 500 = 0.49.
    const float ratio = static_cast<float>(c.bar - 2 - 3) / 500.0f;
    EXPECT_NEAR(layout.ratio, ratio, 0.0001f) << c.bar;
    // The width is worked out in float and cut to an int, not written as bar - 5, because the cast
    // drops a whole pixel when the product lands just below a whole number.
    EXPECT_EQ(layout.left.right - layout.left.left, static_cast<int>(500.0f * ratio)) << c.bar;
  }
  // A press and release without a move, or a press outside the splitter area, keep it.
  const float before = drag(250, {}).ratio;
  // Compared exactly, without a tolerance: a ratio measured afresh from whole pixels could drift a
  // little with each click.
  EXPECT_EQ(drag(250, {}).ratio, before);
  // At x = 1 the press falls in the margin left of the left pane, so no drag begins and the
  // following move and release must change nothing.
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 100));
  SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  BrTreeLayout layout{};
  BR_GetTreeLayout(control, &layout);
  EXPECT_EQ(layout.ratio, before);
}

TEST_F(ObjectBrowser, PanesReportCommandsAndKeepTheirMenuStates) {
  HWND control = MakeControl();
  HWND left = PaneOf(control, 1), right = PaneOf(control, 2);
  g_notes.clear();
  // A zero high word and a zero lParam mark a menu command. The fourth message carries a window in
  // lParam, which makes it a control's notification, and the third has an unlisted command;
  // neither is passed on.
  SendMessageW(left, WM_COMMAND, MAKEWPARAM(kBrCmdCopy, 0), 0);
  SendMessageW(right, WM_COMMAND, MAKEWPARAM(kBrCmdProperties, 0), 0);
  SendMessageW(right, WM_COMMAND, MAKEWPARAM(12345, 0), 0);                                    // not reported
  SendMessageW(right, WM_COMMAND, MAKEWPARAM(kBrCmdCopy, 0), reinterpret_cast<LPARAM>(left));  // a control's
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].code, BTN_MENUCOMMAND);
  EXPECT_EQ(g_notes[0].id, static_cast<UINT_PTR>(kBrCmdCopy));
  EXPECT_EQ(g_notes[0].from, left);
  EXPECT_EQ(g_notes[1].id, static_cast<UINT_PTR>(kBrCmdProperties));
  EXPECT_EQ(g_notes[1].from, right);

  // The state is asked for by command and bit mask and comes back masked: 8 is MF_CHECKED, and the
  // 1 used for Paste below is MF_GRAYED. Each pane keeps its own states, so graying Paste on the
  // left leaves it enabled on the right.
  EXPECT_EQ(SendMessageW(right, BTM_GETMENUSTATE, kBrCmdShowInherited, 8), 0);
  SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowInherited, 8);
  EXPECT_EQ(SendMessageW(right, BTM_GETMENUSTATE, kBrCmdShowInherited, 8), 8);
  SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowInherited, 0);
  EXPECT_EQ(SendMessageW(right, BTM_GETMENUSTATE, kBrCmdShowInherited, 8), 0);
  SendMessageW(left, BTM_ENABLEMENUITEM, kBrCmdPaste, 1);
  EXPECT_EQ(SendMessageW(left, BTM_GETMENUSTATE, kBrCmdPaste, MF_GRAYED), MF_GRAYED);
  EXPECT_EQ(SendMessageW(right, BTM_GETMENUSTATE, kBrCmdPaste, MF_GRAYED), 0);
  SendMessageW(left, BTM_SETMENUTEXT, kBrCmdDocument, reinterpret_cast<LPARAM>(L"Listing..."));

  // The menus as a right click shows them: a class item keeps menu 20046, a member item of
  // the right pane gets Edit and Properties around menu 20047, which is back to nine after.
  KcSetDialogAnswerer(&MenuAnswerer, nullptr);
  // From here on menus are answered by MenuAnswerer, so a right click returns without anyone
  // choosing an entry.
  g_menus.clear();
  BrowserListItem* cls = BR_NewListItem(&data_, nullptr, L"w_main", nullptr, 0, -1);
  // The class handle is what makes this a class item; the member beside it has script index 3 and
  // no class.
  cls->classHandle = 0x00010002;
  BrowserListItem* member = BR_NewListItem(&data_, nullptr, L"of_find ( )", nullptr, 0, 3);
  HTREEITEM classItem = BR_InsertItem(left, nullptr, 3, cls->name, cls, 0);
  HTREEITEM memberItem = BR_InsertItem(right, nullptr, 15, member->name, member, 0);
  // Clicks on the label of an item: TRUE asks for the rectangle of the text alone, and the point
  // lies 2 pixels inside it. The button-up is posted before the button-down is sent, because a
  // tree view waits inside the down message for the button to come up; with the up already queued
  // the sent message can return.
  auto rightClick = [&](HWND pane, HTREEITEM item) {
    RECT rect{};
    TreeView_GetItemRect(pane, item, &rect, TRUE);
    const LPARAM at = MAKELPARAM(rect.left + 2, (rect.top + rect.bottom) / 2);
    PostMessageW(pane, WM_RBUTTONUP, 0, at);
    SendMessageW(pane, WM_RBUTTONDOWN, MK_RBUTTON, at);
    Pump();
  };
  // Lays the panes out first, as the clicks are aimed by item rectangles. The notes are cleared
  // after it, so the counts below cover the three clicks alone.
  SendMessageW(control, WM_SIZE, 0, 0);
  g_notes.clear();
  // The answer is a command number written as text, matched against the entries of the menu on
  // offer.
  g_menuAnswer = L"20054";
  rightClick(left, classItem);
  rightClick(right, memberItem);
  // The second click on the same member shows whether the entries added for the first were taken
  // out again; if they stayed, the third menu text would be longer than the second.
  rightClick(right, memberItem);
  g_menuAnswer = L"";
  KcSetDialogAnswerer(nullptr, nullptr);
  ASSERT_EQ(g_menus.size(), 3u);
  // In the logged text a bar parts the entries and an empty entry is a separator line. The gray
  // mark and "Listing..." come from the states set on the left pane above; the right pane's menu
  // keeps an enabled Paste and "Document...".
  EXPECT_EQ(g_menus[0], L"&Edit||&Copy|&Paste (grayed)|Expand All|Regenerate||Show Hierarchy||Listing...|Help");
  EXPECT_EQ(g_menus[1],
            L"&Edit||&Copy|&Paste|Expand All||Show Inherited|Show Legend||Document...|Help||P&roperties...");
  EXPECT_EQ(g_menus[2], g_menus[1]);
  // The right click selected the item, and the left-focus flag follows the pane clicked.
  EXPECT_EQ(TreeView_GetSelection(right), memberItem);
  EXPECT_EQ(BR_LeftFocus(), 0);
  int commands = 0, clicks = 0;
  for (const Note& note : g_notes) {
    if (note.code == BTN_MENUCOMMAND && note.id == kBrCmdShowLegend) ++commands;
    if (note.code == BTN_LABELCLICK) ++clicks;
  }
  // The left pane's menu has no "Show Legend": the answer chose nothing there.
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(clicks, 3);
  PL_SetBrowserLeftFocus(left);
  EXPECT_EQ(BR_LeftFocus(), 1);
  PL_SetBrowserLeftFocus(parent_);
  EXPECT_EQ(BR_LeftFocus(), 0);
  // Set to the left pane again first, so that the 0 expected afterwards can only come from the
  // call with the control.
  PL_SetBrowserLeftFocus(left);
  PL_SetBrowserLeftFocus(control);  // a window whose parent is no control
  EXPECT_EQ(BR_LeftFocus(), 0);
}

TEST_F(ObjectBrowser, FillingPanesFlatAndAsHierarchy) {
  HWND control = MakeControl();
  HWND left = PaneOf(control, 1);
  // An empty list: one placeholder item without data.
  BR_FillPane(left, nullptr, 0, nullptr, 1);
  HTREEITEM root = TreeView_GetRoot(left);
  ASSERT_NE(root, nullptr);
  wchar_t text[256];
  BR_GetItemText(left, root, text, 256);
  EXPECT_STREQ(text, L"< Empty List >");
  EXPECT_EQ(BR_GetItemImage(left, root), kBrPlaceholderImage);
  EXPECT_EQ(BR_GetItemData(left, root), nullptr);
  EXPECT_EQ(TreeView_GetNextSibling(left, root), nullptr);
  // The comparison is with the whole resource text: 0 when equal, -1 when only the closing bracket
  // is missing.
  EXPECT_EQ(BR_CompareWithResource(text, kBrStrEmptyList), 0);
  EXPECT_EQ(BR_CompareWithResource(L"< Empty List", kBrStrEmptyList), -1);
  TreeView_DeleteAllItems(left);

  // An inheritance tree: window, its descendant, the descendant's descendant, and a root.
  KCLIST list = NewList();
  // All four items stand in the one list, and the descendants lists point at the same items again.
  // underAncestor keeps a descendant from being shown a second time as a root, so the walk finds
  // four nodes and not seven.
  BrowserListItem* base = BR_NewListItem(&data_, list, L"w_base", nullptr, 0, -1);
  BrowserListItem* child = BR_NewListItem(&data_, list, L"w_child", nullptr, 0, -1);
  BrowserListItem* grandchild = BR_NewListItem(&data_, list, L"w_grand", nullptr, 0, -1);
  BrowserListItem* other = BR_NewListItem(&data_, list, L"m_menu", nullptr, 2, -1);
  other->systemType = kBrTypeMenu;
  for (BrowserListItem* item : {base, child, grandchild}) item->systemType = kBrTypeWindow;
  base->descendants = NewList();
  KcListAppend(base->descendants, child);
  child->underAncestor = 1;
  child->descendants = NewList();
  KcListAppend(child->descendants, grandchild);
  grandchild->underAncestor = 1;
  BR_FillPaneAsHierarchy(left, list);
  std::vector<std::wstring> walk;
  // BR_NextItem goes down before it goes across, parent, children, next sibling, and also enters
  // branches that are not expanded.
  for (HTREEITEM item = TreeView_GetRoot(left); item; item = BR_NextItem(left, item)) {
    BR_GetItemText(left, item, text, 256);
    walk.push_back(text);
  }
  EXPECT_EQ(walk, (std::vector<std::wstring>{L"w_base", L"w_child", L"w_grand", L"m_menu"}));
  HTREEITEM grand = BR_FindItemByText(left, L"w_grand");
  ASSERT_NE(grand, nullptr);
  // The tree node holds the list item's own pointer, so the item must live as long as the node
  // does.
  EXPECT_EQ(BR_GetItemData(left, grand), grandchild);
  EXPECT_EQ(BR_GetItemImage(left, grand), 3);
  // Climbs all the way: from w_grand over w_child to w_base, not just to the direct parent.
  EXPECT_EQ(BR_RootItem(left, grand), BR_FindItemByText(left, L"w_base"));
  EXPECT_EQ(BR_FindItemByText(left, L"W_GRAND"), nullptr);
  EXPECT_EQ(BR_GetItemImage(left, BR_FindItemByText(left, L"m_menu")), 4);
  TreeView_DeleteAllItems(left);

  // Flat, with a system type for every image and without data.
  BR_FillPane(left, list, kBrTypeStructure, nullptr, 0);
  // Filled flat, the same four items ignore their ancestor links. The system type passed in also
  // overrides their own, which is why m_menu gets image 7 here and image 4 in the hierarchy.
  EXPECT_EQ(TreeView_GetCount(left), 4u);
  HTREEITEM menu = BR_FindItemByText(left, L"m_menu");
  EXPECT_EQ(BR_GetItemImage(left, menu), 7);
  EXPECT_EQ(BR_GetItemData(left, menu), nullptr);
  // m_menu was made with an entry count of 2. That alone sets cChildren, although no child nodes
  // have been inserted.
  TVITEMW item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = menu;
  TreeView_GetItem(left, &item);
  EXPECT_EQ(item.cChildren, 1);  // an entry count shows an expand button
}

TEST_F(ObjectBrowser, CategoryStateRestoresTheExpandedHeadings) {
  HWND control = MakeControl();
  HWND right = PaneOf(control, 2);
  const wchar_t* headings[] = {L"Properties", L"Events", L"Functions", L"Structures"};
  std::vector<HTREEITEM> items;
  // Each heading gets a member because a tree view does not expand an item without children.
  for (int i = 0; i < 4; ++i) {
    items.push_back(BR_InsertItem(right, nullptr, i + 1, headings[i], nullptr, 1));
    BR_InsertItem(right, items.back(), 15, L"member", nullptr, 0);
  }
  int flags[9];
  // With nothing expanded there is no state to keep, and the function says so by returning false.
  EXPECT_FALSE(BR_SaveCategoryState(right, flags));
  TreeView_Expand(right, items[1], TVE_EXPAND);
  TreeView_Expand(right, items[3], TVE_EXPAND);
  ASSERT_TRUE(BR_SaveCategoryState(right, flags));
  EXPECT_EQ(flags[1], 1);
  // The slot belongs to the heading's text: "Structures" is fourth in this pane and has image 4,
  // but its flag is at index 8.
  EXPECT_EQ(flags[8], 1);
  EXPECT_EQ(flags[0] + flags[2], 0);
  // Deleting the items ends their handles, so they are collected anew. The saved flags still fit
  // the rebuilt pane because they name headings and not handles.
  TreeView_DeleteAllItems(right);
  items.clear();
  for (int i = 0; i < 4; ++i) {
    items.push_back(BR_InsertItem(right, nullptr, i + 1, headings[i], nullptr, 1));
    BR_InsertItem(right, items.back(), 15, L"member", nullptr, 0);
  }
  BR_RestoreCategoryState(right, flags);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((TreeView_GetItemState(right, items[static_cast<size_t>(i)], TVIS_EXPANDED) & TVIS_EXPANDED) != 0,
              i == 1 || i == 3)
        << i;
  EXPECT_TRUE(BR_IsCategoryItem(right, items[0]));
  EXPECT_FALSE(BR_IsCategoryItem(right, TreeView_GetChild(right, items[0])));
}

// Image lists of solid colours: 16 by 16 for the left pane, 26 by 15 for the right.
HIMAGELIST SolidImages(int w, int h, int count) {
  HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, count, 1);
  HDC screen = GetDC(nullptr);
  for (int i = 0; i < count; ++i) {
    // Made from the screen's device context, since a fresh memory context holds a one-pixel
    // monochrome bitmap and would give a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(RGB(40 * i, 0, 255 - 40 * i));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap has to leave the device context before the image list can use it.
    // ImageList_AddMasked copies the pixels, so the bitmap is deleted right after. No picture
    // contains the mask colour, hence no pixel becomes transparent.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
  return list;
}

// Turns each pair of hex digits into a byte; an odd digit at the end is ignored, and a pair that
// does not start with a number makes stoi throw.
std::vector<uint8_t> Unhex(const std::wstring& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}
// Reads little-endian, low byte first. Neither reader checks its range, so the size of the data
// has to be asserted before they are used.
uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) { return Read16(b, at) | (Read16(b, at + 2) << 16); }

TEST_F(ObjectBrowser, PicturesAreMetafilesOfFourBitBitmaps) {
  HWND control = MakeControl();
  // The value s is the size of the pixels at 4 bits each, with rows padded to 4 bytes: 16 pixels
  // take 8 bytes, times 16 rows is 128; 26 pixels take 13, padded to 16, times 15 rows is 240. The
  // goal height is fixed at 250 and the width keeps the proportion: 26 * 250 / 15 = 433.
  const struct {
    int w, h;
    uint32_t s;
    int goal;
  } cases[] = {{16, 16, 128, 250}, {26, 15, 240, 433}};
  for (const auto& c : cases) {
    HIMAGELIST images = SolidImages(c.w, c.h, 2);
    wchar_t* picture = BR_RtfPicture(control, images, pool_, 1);
    ASSERT_NE(picture, nullptr);
    std::wstring text = picture;
    wchar_t head[128];
    swprintf(head, 128, L"{{\\pict\\wmetafile8\\picwgoal%d\\pichgoal250 \\picbmp\\picbpp4 ", c.goal);
    ASSERT_EQ(text.rfind(head, 0), 0u) << c.w;
    ASSERT_EQ(text.substr(text.size() - 3), L"}} ");
    // What lies between the heading and the three closing characters is the metafile as hex
    // digits.
    const std::vector<uint8_t> b = Unhex(text.substr(wcslen(head), text.size() - wcslen(head) - 3));
    // The 204 fixed bytes are an 18-byte header, 48 bytes of small records, 132 bytes of the
    // bitmap record before its pixels, and a 6-byte end record.
    ASSERT_EQ(b.size(), 204 + c.s) << c.w;
    EXPECT_EQ(Read16(b, 0), 1u);
    EXPECT_EQ(Read16(b, 2), 9u);
    EXPECT_EQ(Read16(b, 4), 0x300u);
    // Metafile sizes count 16-bit words, hence the division by 2: for s = 128 the file has 332
    // bytes, or 166 words. The value at 12 is the largest record, which is the bitmap record
    // measured again at 66.
    EXPECT_EQ(Read32(b, 6), (c.s + 204) / 2);
    EXPECT_EQ(Read32(b, 12), (c.s + 132) / 2);
    // A record is a 4-byte size, a 2-byte function number and its parameters. The first, at 18,
    // sets the window origin and the one at 28 the window extent. Parameters are stored last one
    // first, so the height comes before the width.
    EXPECT_EQ(Read16(b, 18 + 4), 0x020Bu);
    EXPECT_EQ(Read16(b, 28 + 4), 0x020Cu);
    EXPECT_EQ(Read16(b, 28 + 6), static_cast<uint32_t>(c.h));
    EXPECT_EQ(Read16(b, 28 + 8), static_cast<uint32_t>(c.w));
    EXPECT_EQ(Read16(b, 58 + 4), 0x0107u);
    EXPECT_EQ(Read32(b, 66), (c.s + 132) / 2);
    // The bitmap record starts at 66 and has 28 bytes before its bitmap header, which therefore
    // begins at 94. Bit count and image size sit 14 and 20 bytes into that header, at 108 and 114.
    EXPECT_EQ(Read16(b, 70), 0x0F43u);
    EXPECT_EQ(Read32(b, 72), 0x00CC0014u);
    EXPECT_EQ(Read32(b, 94), 40u);
    EXPECT_EQ(Read32(b, 98), static_cast<uint32_t>(c.w));
    EXPECT_EQ(Read16(b, 108), 4u);
    EXPECT_EQ(Read32(b, 114), c.s);
    // A metafile ends with a record of 3 words and function number 0.
    EXPECT_EQ(Read32(b, b.size() - 6), 3u);
    EXPECT_EQ(Read16(b, b.size() - 2), 0u);
    // The picture reads back as the metafile the system draws.
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(b.size()), b.data());
    EXPECT_NE(metafile, nullptr) << c.w;
    if (metafile) DeleteMetaFile(metafile);
    KcPoolFree(pool_, picture);
    ImageList_Destroy(images);
  }
  EXPECT_EQ(BR_RtfPicture(control, nullptr, pool_, 0), nullptr);
}

TEST_F(ObjectBrowser, DocumentEscapesNamesAndIndentsByDepth) {
  HWND control = MakeControl();
  HWND left = PaneOf(control, 1), right = PaneOf(control, 2);
  // The right list holds only three pictures, so the row with image 9 has none to show and is
  // expected as bare text.
  HIMAGELIST leftImages = SolidImages(16, 16, 4), rightImages = SolidImages(26, 15, 3);
  TreeView_SetImageList(left, leftImages, TVSIL_NORMAL);
  TreeView_SetImageList(right, rightImages, TVSIL_NORMAL);
  // The first title of the listing takes its word from the selected tab, here "Window List"; the
  // second names the item selected in the left pane.
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD, 0, 0, 100, 30, parent_, nullptr, nullptr, nullptr);
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<wchar_t*>(L"Window");
  TabCtrl_InsertItem(tabs, 0, &tab);
  TabCtrl_SetCurSel(tabs, 0);

  HTREEITEM a = BR_InsertItem(left, nullptr, 3, L"w_odd{}\\name", nullptr, 0);
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // would otherwise become part of the character number.
  HTREEITEM b = BR_InsertItem(left, a, 3,
                              L"w_gr\x00f6\x00dF"
                              L"e",
                              nullptr, 0);
  HTREEITEM c = BR_InsertItem(left, b, 3, L"w_deep", nullptr, 0);
  BR_InsertItem(left, c, 1, L"w_deepest", nullptr, 0);
  TreeView_Expand(left, a, TVE_EXPAND);
  TreeView_Expand(left, b, TVE_EXPAND);
  TreeView_Expand(left, c, TVE_EXPAND);
  TreeView_SelectItem(left, a);
  BR_InsertItem(right, nullptr, 1, L"Properties", nullptr, 0);
  // A placeholder row is recognised by its image: its text is empty here, and the listing still
  // shows "< Empty List >".
  BR_InsertItem(right, nullptr, kBrPlaceholderImage, L"", nullptr, 0);
  BR_InsertItem(right, nullptr, 9, L"beyond the pictures", nullptr, 0);

  BrowserTextBuffer buffer{};
  ASSERT_EQ(BR_RtfWriteDocument(pool_, tabs, control, &buffer), 1);
  const std::wstring rtf = buffer.text;
  EXPECT_EQ(rtf.rfind(L"{\\rtf1\\ansi\r\n{\\info\r\n{\\author Quenford}", 0), 0u);
  EXPECT_EQ(rtf.substr(rtf.size() - 6), L"\\par }");
  SYSTEMTIME now{};
  // The expected text stops before the day number, so midnight passing between the writing and
  // this call matters only at the end of a month.
  GetLocalTime(&now);
  wchar_t created[64];
  swprintf(created, 64, L"{\\creatim\\yr%d\\mo%d\\dy", now.wYear, now.wMonth);
  EXPECT_NE(rtf.find(created), std::wstring::npos);
  EXPECT_NE(rtf.find(L"{\\tab\\cf1\\f0\\b\\fs28\\ul Window List}\\par\r\n"), std::wstring::npos);
  // Braces and backslashes each get a backslash in RTF, in the title as in the rows: w_odd{}\name
  // is written w_odd\{\}\\name.
  EXPECT_NE(rtf.find(L"{\\tab\\cf1\\f0\\b\\fs28\\ul 'w_odd\\{\\}\\\\name' Object Data}\\par\r\n"), std::wstring::npos);
  EXPECT_NE(rtf.find(L"}}  w_odd\\{\\}\\\\name \r\n\\par \r\n"), std::wstring::npos);
  // The characters U+00F6 and U+00DF appear as their decimal numbers 246 and 223, and the question
  // mark is what a reader without Unicode shows instead.
  EXPECT_NE(rtf.find(L"}}  w_gr\\u246?\\u223?e \r\n"), std::wstring::npos);
  // One tab for each level above the item: w_deepest lies under three parents.
  EXPECT_NE(rtf.find(L"\\tab \\tab \\tab {{\\pict\\wmetafile8\\picwgoal250"), std::wstring::npos);
  EXPECT_NE(rtf.find(L"}}  Properties \r\n\\par \r\n < Empty List > \r\n\\par \r\n beyond the pictures \r\n"),
            std::wstring::npos);
  EXPECT_NE(rtf.find(L"\\picwgoal433\\pichgoal250"), std::wstring::npos);
  // Only ASCII: every other character is written as \uN?.
  for (wchar_t ch : rtf) ASSERT_LT(static_cast<unsigned>(ch), 0x80u);
  // Groups balance.
  int depth = 0;
  // The character after a backslash is skipped, so an escaped brace is not counted as opening or
  // closing a group. The depth is checked at each step, because a group closed too early could
  // still end at 0.
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == L'\\') {
      ++i;
      continue;
    }
    if (rtf[i] == L'{') ++depth;
    if (rtf[i] == L'}') --depth;
    ASSERT_GE(depth, 0) << i;
  }
  EXPECT_EQ(depth, 0);

  // A listing file for the Linux-side reader, when one is asked for.
  wchar_t out[MAX_PATH] = {};
  // The variable is normally unset; the call then returns 0 and nothing is written.
  if (GetEnvironmentVariableW(L"KX_BROWSER_RTF", out, MAX_PATH)) {
    FILE* file = _wfopen(out, L"wb");
    ASSERT_NE(file, nullptr);
    // Cutting each character to one byte loses nothing, as all were found to be below 0x80 above.
    for (wchar_t ch : rtf) fputc(static_cast<char>(ch), file);
    fclose(file);
  }
  BR_TextFree(pool_, &buffer);
  // A tree view does not own an image list set as its normal list, so the test destroys both
  // itself.
  ImageList_Destroy(leftImages);
  ImageList_Destroy(rightImages);
}

TEST_F(ObjectBrowser, DocumentWindowShowsAndExportsTheListing) {
  HWND control = MakeControl();
  HWND left = PaneOf(control, 1), right = PaneOf(control, 2);
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD, 0, 0, 100, 30, parent_, nullptr, nullptr, nullptr);
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<wchar_t*>(L"Structure");
  TabCtrl_InsertItem(tabs, 0, &tab);
  TabCtrl_SetCurSel(tabs, 0);
  HTREEITEM item = BR_InsertItem(left, nullptr, 7, L"s_point{x}", nullptr, 0);
  TreeView_SelectItem(left, item);
  BR_InsertItem(right, nullptr, 1, L"Properties", nullptr, 0);
  BR_InsertItem(right, nullptr, 47, L"s_point.x (long)", nullptr, 0);

  // The dialog receives the address of this local variable as its parameter and stores its control
  // and text in it, so the dialog has to be destroyed before the test returns.
  BrowseWindow window{};
  window.data = &data_;
  window.tabs = tabs;
  window.twoPane = control;
  // Quiet mode and the answerer are not part of the fixture. They would stay on for later tests,
  // so both are switched back at the end.
  KcSetQuiet(1);
  KcSetDialogAnswerer(&MenuAnswerer, nullptr);
  // The dialog is modeless: the call returns once the dialog procedure has set it up, and the test
  // then drives it with sent messages.
  HWND dialog = CreateDialogParamW(Library(), MAKEINTRESOURCEW(kBrDocumentDialog), parent_, &PL_BrowsePrintProc,
                                   reinterpret_cast<LPARAM>(&window));
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(window.richText, nullptr);
  EXPECT_EQ(GetDlgItem(dialog, static_cast<int>(kBrDocRichText)), window.richText);
  // The control holds the listing; the browser's copy of the text is freed.
  EXPECT_EQ(window.document.text, nullptr);
  const LRESULT plainLength = SendMessageW(window.richText, KXRTC_MSG_PLAIN_LENGTH, 0, 0);
  ASSERT_GT(plainLength, 0);
  // One place more than the reported length, for the terminator that the control writes with the
  // text.
  std::wstring plain(static_cast<size_t>(plainLength) + 1, L'\0');
  SendMessageW(window.richText, KXRTC_MSG_GET_PLAIN, plain.size(), reinterpret_cast<LPARAM>(plain.data()));
  // The name shows its braces unescaped, which proves that the control read the RTF as intended
  // and did not take them for a group.
  for (const wchar_t* text : {L"Structure List", L"'s_point{x}' Object Data", L"s_point.x (long)", L"s_point{x}"})
    EXPECT_NE(plain.find(text), std::wstring::npos) << text;
  // The buttons sit on one row below the control; the window keeps its minimum size.
  RECT print{}, close{}, rich{};
  GetWindowRect(GetDlgItem(dialog, static_cast<int>(kBrDocPrint)), &print);
  GetWindowRect(GetDlgItem(dialog, static_cast<int>(kBrDocClose)), &close);
  GetWindowRect(window.richText, &rich);
  EXPECT_EQ(print.top, close.top);
  EXPECT_LT(print.right, close.left);
  EXPECT_LT(rich.bottom, print.top);
  EXPECT_EQ(window.minimumWidth, (print.right - print.left) * 5 + 66);
  // A request for 50 by 50 must be raised to the minimum: five button widths plus 66 across.
  SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  RECT shrunk{};
  GetWindowRect(dialog, &shrunk);
  EXPECT_GE(shrunk.right - shrunk.left, window.minimumWidth);

  // Export: the control's RTF as single-byte text; a file that cannot be made is a box.
  const std::wstring file = TempPath(L"object_browser_export.rtf");
  DeleteFileW(file.c_str());
  g_files.clear();
  g_fileAnswer = file;
  // Sent and not posted, so the file is complete and closed when the call returns.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBrDocExport, BN_CLICKED), 0);
  ASSERT_EQ(g_files.size(), 1u);
  // The request joins the parts of the file dialog with bars, among them the title, the default
  // extension and the filter with its pattern.
  EXPECT_EQ(g_files[0], L"Rich Text Browser Export|rtf|1|Rich Text Format|*.rtf");
  FILE* exported = _wfopen(file.c_str(), L"rb");
  ASSERT_NE(exported, nullptr);
  std::string bytes;
  // The variable is an int so that EOF stays different from a byte of 0xFF.
  for (int c = fgetc(exported); c != EOF; c = fgetc(exported)) bytes += static_cast<char>(c);
  fclose(exported);
  EXPECT_EQ(bytes.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(bytes.find("s_point.x (long)"), std::string::npos);
  // The folder does not exist, so the file cannot be created. The last message is cleared first,
  // so that the text checked below can only come from this export.
  g_fileAnswer = TempPath(L"no such folder\\browse.rtf");
  KcClearLastMessage();
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBrDocExport, BN_CLICKED), 0);
  EXPECT_STREQ(KcLastMessage(), L"Unable to open file for RTF Export.");
  // A cancelled dialog writes nothing and shows nothing.
  g_fileAnswer = L"";
  KcClearLastMessage();
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBrDocExport, BN_CLICKED), 0);
  EXPECT_STREQ(KcLastMessage(), L"");
  KcSetDialogAnswerer(nullptr, nullptr);

  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBrDocClose, BN_CLICKED), 0);
  DestroyWindow(dialog);
  EXPECT_EQ(window.richTextModule, nullptr);
  KcSetQuiet(0);
  DeleteFileW(file.c_str());
}

TEST_F(ObjectBrowser, CategoriesShowTheirMemberHeadingsInOrder) {
  HWND control = MakeControl();
  HWND left = PaneOf(control, 1), right = PaneOf(control, 2);
  // One row for each tab, with its category, the member category chosen by default and the
  // headings in display order. Only the application has global variables. The last three
  // categories have no headings at all, so their rows expect an empty right pane.
  const struct {
    int tab;
    uint32_t category, defaultMember;
    std::vector<std::wstring> headings;
  } cases[] = {
      {0,
       kBrCatApplication,
       kBrMemGlobalVariables,
       {L"Properties", L"Events", L"Functions", L"External Functions", L"Global Variables", L"Instance Variables",
        L"Shared Variables", L"Structures"}},
      {1, kBrCatGridvale, kBrMemProperties, {L"Properties", L"Functions"}},
      {2,
       kBrCatWindow,
       kBrMemInstanceVariables,
       {L"Properties", L"Events", L"Functions", L"External Functions", L"Instance Variables", L"Shared Variables",
        L"Structures"}},
      {3,
       kBrCatMenu,
       kBrMemInstanceVariables,
       {L"Properties", L"Events", L"Functions", L"External Functions", L"Instance Variables", L"Shared Variables",
        L"Structures"}},
      {4,
       kBrCatUserObject,
       kBrMemFunctions,
       {L"Properties", L"Events", L"Functions", L"External Functions", L"Instance Variables", L"Shared Variables",
        L"Structures"}},
      {5, kBrCatFunction, kBrMemFunctions, {L"Functions", L"Structures"}},
      {6, kBrCatProxy, kBrMemProperties, {L"Properties", L"Events", L"Functions", L"Instance Variables"}},
      {7, kBrCatSystem, kBrMemFunctions, {L"Properties", L"Events", L"Functions"}},
      {8, kBrCatEnumerated, kBrMemProperties, {L"Properties"}},
      {9, kBrCatStructure, kBrMemProperties, {L"Properties"}},
      {10, kBrCatDatatype, kBrMemDatatype, {}},
      {11, kBrCatOle, 0, {}},
      {12, kBrCatUses, 0, {}},
  };
  // An ordinary item has to be selected on the left: the expand buttons of the headings depend on
  // it, as the placeholder case at the end shows.
  HTREEITEM selected = BR_InsertItem(left, nullptr, 3, L"w_main", nullptr, 0);
  TreeView_SelectItem(left, selected);
  wchar_t text[256];
  for (const auto& c : cases) {
    EXPECT_EQ(BR_CategoryOfTab(c.tab), c.category) << c.tab;
    EXPECT_EQ(BR_DefaultMemberCategory(c.category), c.defaultMember) << c.tab;
    // The loop does not clear the pane, so this call must remove the headings of the row before;
    // the empty rows would fail otherwise.
    BR_FillCategoryHeadings(&data_, control, c.category);
    std::vector<std::wstring> shown;
    for (HTREEITEM item = TreeView_GetRoot(right); item; item = TreeView_GetNextSibling(right, item)) {
      BR_GetItemText(right, item, text, 256);
      shown.push_back(text);
      // Each heading carries its value as its image, and the member category it names.
      EXPECT_EQ(BR_GetItemImage(right, item), BR_HeadingValue(BR_MemberCategoryOfHeading(text))) << text;
      EXPECT_TRUE(BR_IsCategoryItem(right, item)) << text;
      TVITEMW data{};
      data.mask = TVIF_CHILDREN | TVIF_HANDLE;
      data.hItem = item;
      TreeView_GetItem(right, &data);
      // The button is set although no members have been inserted: the pane of window headings at
      // the end counts 7 items, the headings alone.
      EXPECT_EQ(data.cChildren, 1) << text;
    }
    EXPECT_EQ(shown, c.headings) << c.tab;
  }
  // One past the last tab gives category 0, and a heading in the wrong case gives member category
  // 0.
  EXPECT_EQ(BR_CategoryOfTab(13), 0u);
  EXPECT_EQ(BR_MemberCategoryOfHeading(L"properties"), 0u);
  EXPECT_EQ(BR_HeadingValue(kBrMemSystemFunctions), 5);

  // With the empty list's placeholder selected on the left, the headings cannot expand.
  TreeView_DeleteAllItems(left);
  BR_FillPane(left, nullptr, 0, nullptr, 1);
  TreeView_SelectItem(left, TreeView_GetRoot(left));
  // The headings are filled again after the selection has changed, since they take their expand
  // state when they are made.
  BR_FillCategoryHeadings(&data_, control, kBrCatWindow);
  TVITEMW data{};
  data.mask = TVIF_CHILDREN | TVIF_HANDLE;
  data.hItem = TreeView_GetRoot(right);
  TreeView_GetItem(right, &data);
  EXPECT_EQ(data.cChildren, 0);
  // All seven headings of a window are still listed; only their buttons are gone.
  EXPECT_EQ(TreeView_GetCount(right), 7u);
}

TEST_F(ObjectBrowser, StandardTypesAreListedSorted) {
  // The list is filled from the fixture's data and needs neither a control nor a window.
  KCLIST list = BR_LoadStandardTypes(&data_);
  ASSERT_NE(list, nullptr);
  std::vector<std::wstring> names;
  for (auto* item = static_cast<BrowserListItem*>(KcListFirst(list)); item;
       item = static_cast<BrowserListItem*>(KcListNext(list)))
    names.push_back(item->name);
  // The count is asserted before the first four names are taken, because the range begin() + 4
  // would be invalid on a shorter list.
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + 4),
            (std::vector<std::wstring>{L"any", L"blob", L"boolean", L"byte"}));
  EXPECT_EQ(names.back(), L"unsignedlong");
}

}  // namespace
