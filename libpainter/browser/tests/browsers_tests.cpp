// kxlibrary's tree and list browsers through their exports, in a window of the test's, over
// kxsystem's host context: the interfaces and properties they answer, the object-type
// configuration texts, the list's column texts, the history and the window class of the
// browsers' own windows.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxdevcore/kxdevcore.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"

#include <gtest/gtest.h>

namespace {

// The static is one per function type, and the library is not freed, so the pointers stay valid
// for the whole run. A missing library and a missing export both give null, which the tests check
// before calling.
template <class Fn>
Fn Export(const char* name) {
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// The caller owns the returned reference and releases it after the call it was made for.
IKcString* Text(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text, &string);
  return string;
}

// Takes over the caller's reference and releases it once the characters are copied, so the
// argument must not be used afterwards. A null string reads as empty text.
std::wstring Read(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring value = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"";
  if (text) text->Release();
  return value;
}

class Browsers : public ::testing::Test {
 protected:
  void SetUp() override {
    // An existing host context is reused; one is created only when there is none, so tests in one
    // process can share it.
    context_ = SyGetIdeContext();
    if (!context_) context_ = KxsHostCreate(1);
    ASSERT_NE(context_, nullptr);
    // The popup lacks WS_VISIBLE, so nothing appears on screen while the browsers still get a real
    // parent window.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    createTree_ = Export<PL_CreateTreeBrowserFn>("PL_CreateTreeBrowser");
    createList_ = Export<PL_CreateListBrowserFn>("PL_CreateListBrowser");
    ASSERT_NE(createTree_, nullptr);
    ASSERT_NE(createList_, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }

  IUB_Browser* Tree() {
    IUB_Browser* browser = nullptr;
    EXPECT_EQ(createTree_(context_->services, IID_IUB_Browser, parent_, reinterpret_cast<void**>(&browser)), S_OK);
    return browser;
  }
  // The tests pass 1 for a list that starts with five default columns and 0 for one without
  // columns.
  IUB_Browser* List(int defaults) {
    IUB_Browser* browser = nullptr;
    EXPECT_EQ(createList_(context_->services, IID_IUB_Browser, parent_, defaults, reinterpret_cast<void**>(&browser)),
              S_OK);
    return browser;
  }
  static IKX_PropertySet* Properties(IUB_Browser* browser) {
    IKX_PropertySet* set = nullptr;
    EXPECT_EQ(browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)), S_OK);
    return set;
  }
  static void Close(IUB_Browser* browser) {
    // The window handle is read before Close because the browser is not touched after it; the
    // window itself is then destroyed separately.
    HWND window = nullptr;
    browser->GetWindow(&window);
    browser->Close();
    DestroyWindow(window);
  }

  SyIdeContext* context_ = nullptr;
  HWND parent_ = nullptr;
  PL_CreateTreeBrowserFn createTree_ = nullptr;
  PL_CreateListBrowserFn createList_ = nullptr;
};

TEST_F(Browsers, AnswerTheirInterfacesOnly) {
  IUB_Browser* tree = Tree();
  ASSERT_NE(tree, nullptr);
  // The pointer starts out non-null so that the check below proves the refusal cleared it, rather
  // than finding a null that was there before.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(tree->QueryInterface(IID_IKX_Publisher, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // {00E541B2-AF00-11D1-BB3E-000086095DDA}, the idle request the tree's nodes answer.
  constexpr IID idle = {0x00E541B2, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(tree->QueryInterface(idle, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IKX_Subscriber* subscriber = nullptr;
  // The subscriber interface is answered although the publisher one above is not, so the two are
  // independent of each other.
  EXPECT_EQ(tree->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber)), S_OK);
  if (subscriber) subscriber->Release();
  EXPECT_EQ(tree->GetDragging(nullptr), E_INVALIDARG);
  EXPECT_EQ(tree->SetRoot(nullptr), E_INVALIDARG);
  EXPECT_EQ(tree->SelectItem(nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(tree->ReservedOperation(0), E_NOTIMPL);
  EXPECT_EQ(tree->GoUp(), E_NOTIMPL);
  IUB_ProviderItem* root = nullptr;
  // No root has been set in this test, so asking for the root or for a step back in the history
  // has to fail rather than succeed with a null item.
  EXPECT_EQ(tree->GetRoot(&root), E_FAIL);
  int32_t flag = 7;
  IUB_ProviderItem* entry = nullptr;
  EXPECT_EQ(tree->CanGoBack(&flag, &entry), E_FAIL);
  EXPECT_EQ(tree->GoBack(), E_FAIL);
  auto onNotify = Export<KX_TreeBrowser_OnNotifyFn>("KX_TreeBrowser_OnNotify");
  ASSERT_NE(onNotify, nullptr);
  // The exported function must cope with a null browser itself, since it has to answer E_FAIL
  // before any method call is possible.
  EXPECT_EQ(onNotify(nullptr), E_FAIL);
  EXPECT_EQ(onNotify(tree), S_OK);
  Close(tree);
}

TEST_F(Browsers, TellTheirFormAndTakeTheirLongProperties) {
  IUB_Browser* tree = Tree();
  IUB_Browser* list = List(0);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(list, nullptr);
  IKX_PropertySet* treeSet = Properties(tree);
  IKX_PropertySet* listSet = Properties(list);
  IKcString* value = nullptr;
  IKcString* name = Text(L"BrowserType");
  EXPECT_EQ(treeSet->GetPropertyAsString(name, &value), S_OK);
  EXPECT_EQ(Read(value), L"Tree");
  EXPECT_EQ(listSet->GetPropertyAsString(name, &value), S_OK);
  EXPECT_EQ(Read(value), L"List");
  name->Release();
  name = Text(L"Nonsense");
  value = nullptr;
  // An unknown name gives E_FAIL for reading text as well as for writing a number, in both forms
  // of browser.
  EXPECT_EQ(treeSet->GetPropertyAsString(name, &value), E_FAIL);
  EXPECT_EQ(treeSet->SetPropertyAsLong(name, 1), E_FAIL);
  EXPECT_EQ(listSet->SetPropertyAsLong(name, 1), E_FAIL);
  name->Release();
  // The tree is given 1 and the list 0, so both values are accepted across the two kinds.
  for (const wchar_t* key : {L"DisplayContextMenu", L"EnableNotifications"}) {
    name = Text(key);
    EXPECT_EQ(treeSet->SetPropertyAsLong(name, 1), S_OK) << key;
    EXPECT_EQ(listSet->SetPropertyAsLong(name, 0), S_OK) << key;
    name->Release();
  }
  int32_t number = 0;
  name = Text(L"DisplayContextMenu");
  // The two browsers refuse to read a number differently: E_FAIL from the tree and E_NOTIMPL from
  // the list, even for a property they have just accepted.
  EXPECT_EQ(treeSet->GetPropertyAsLong(name, &number), E_FAIL);
  EXPECT_EQ(listSet->GetPropertyAsLong(name, &number), E_NOTIMPL);
  name->Release();
  // A list without columns objects has no column to fit.
  name = Text(L"AutoFitColumnWidth");
  EXPECT_EQ(listSet->SetPropertyAsLong(name, 0), E_FAIL);
  name->Release();
  treeSet->Release();
  listSet->Release();
  Close(tree);
  Close(list);
}

TEST_F(Browsers, TakeConfigurationTextsUpToTheFirstRejectedRecord) {
  IUB_Browser* tree = Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->SetObjectTypeConfiguration(nullptr), E_INVALIDARG);
  // A record is a type, a mode, a pattern and then any number of further types, closed by a
  // semicolon. A line break separates fields as a comma does. The text succeeds if its first
  // record does: "Libraries,None,*;Targets,Maybe,*;..." gives S_OK despite the bad second record,
  // while "Libraries,Maybe,*;" alone gives E_FAIL. A last record without its semicolon does not
  // count.
  const struct {
    const wchar_t* text;
    HRESULT result;
  } cases[] = {
      {L"Libraries,None,*,Library;", S_OK},
      {L"Libraries,None,w_*;", S_OK},
      {L"Libraries,Select,*,Library,Library;\nTargets,Root,t?,Libraries;", S_OK},
      {L"Libraries,Maybe,*;", E_FAIL},
      {L"Libraries,None;", E_FAIL},
      {L"Libraries,None,*,Library", E_FAIL},
      {L"", E_FAIL},
      {L";;;", E_FAIL},
      {L"Libraries,None,*;Targets,Maybe,*;Folders,None,*;", S_OK},
      {L"Folders\nNone\n*\nFiles;", S_OK},
      {L",,,;", E_FAIL},
  };
  // One tree takes all the texts in turn, so a rejected text must not stop it from accepting the
  // next one.
  for (const auto& c : cases) {
    IKcString* text = Text(c.text);
    EXPECT_EQ(tree->SetObjectTypeConfiguration(text), c.result) << static_cast<const void*>(c.text);
    text->Release();
  }
  Close(tree);
}

TEST_F(Browsers, ListColumnTextsRoundTrip) {
  IUB_Browser* list = List(1);
  ASSERT_NE(list, nullptr);
  IKX_PropertySet* set = Properties(list);
  // Returns the browser's result rather than checking it, because the tables below expect failures
  // as well as successes.
  auto setText = [&](const wchar_t* key, const wchar_t* text) {
    IKcString* name = Text(key);
    IKcString* value = Text(text);
    const HRESULT result = set->SetPropertyAsString(name, value);
    name->Release();
    value->Release();
    return result;
  };
  auto getText = [&](const wchar_t* key) {
    IKcString* name = Text(key);
    IKcString* value = nullptr;
    const HRESULT result = set->GetPropertyAsString(name, &value);
    name->Release();
    // Read releases the value; on failure the word "failed" stands in, which no property text
    // tested here equals.
    return SUCCEEDED(result) ? Read(value) : std::wstring(L"failed");
  };
  // The five default columns and their widths.
  EXPECT_EQ(getText(L"ColumnWidths"), L"250,100,150,150,100,");
  // The sorting text is a column index counted from zero and an order, each followed by a comma.
  EXPECT_EQ(getText(L"ColumnSortingInfo"), L"0,a,");
  // Two numbers on five columns set the first two only.
  EXPECT_EQ(setText(L"ColumnWidths", L"60,\n70"), S_OK);
  // The text was set with a line break and no final comma, yet it reads back with commas only and
  // one at the end: the browser writes its own form, not the text it was given.
  EXPECT_EQ(getText(L"ColumnWidths"), L"60,70,150,150,100,");
  // Each column takes four fields, name, type, order and label, and each field needs its closing
  // comma, the last one included. "Name,string,a,Label" therefore holds no complete column and
  // fails. In the last row the type "kind" is unknown, but two good columns stand before it, so
  // the result is S_OK.
  const struct {
    const wchar_t* layout;
    HRESULT result;
    const wchar_t* widths;
  } layouts[] = {
      {L"Name,string,tna,Label,", S_OK, nullptr},
      {L"Name,string,tna,Label,Size,numeric,a,Size,", S_OK, nullptr},
      {L"Name,text,a,Label,", E_FAIL, nullptr},
      {L"Name,string,x,Label,", E_FAIL, nullptr},
      {L"", E_FAIL, nullptr},
      {L",string,a,Label,", E_FAIL, nullptr},
      {L"Name,string,a,Label", E_FAIL, nullptr},
      {L"Name,string,a,Label,Date,date,d,Modification Date,Bad,kind,a,X,", S_OK, nullptr},
  };
  for (const auto& c : layouts)
    EXPECT_EQ(setText(L"ColumnLayout", c.layout), c.result) << static_cast<const void*>(c.layout);
  // The last layout kept its first two columns.
  EXPECT_EQ(setText(L"ColumnWidths", L"90,80"), S_OK);
  // Exactly two widths come back, which shows that the layout replaced the five default columns
  // and dropped the bad third one.
  EXPECT_EQ(getText(L"ColumnWidths"), L"90,80,");
  // Two columns exist at this point, so index 1 is accepted and index 7 is out of range. The rows
  // depend on their order: the third leaves "0,tna,", and each refused text after it must leave
  // that same value in place.
  const struct {
    const wchar_t* info;
    HRESULT result;
    const wchar_t* after;
  } sorting[] = {
      {L"1,d,", S_OK, L"1,d,"},     {L"0,tnd", S_OK, L"0,tnd,"},  {L"0\ntna\n", S_OK, L"0,tna,"},
      {L"7,a,", E_FAIL, L"0,tna,"}, {L"1,z,", E_FAIL, L"0,tna,"}, {L"", E_FAIL, L"0,tna,"},
      {L"1", E_FAIL, L"0,tna,"},
  };
  for (const auto& c : sorting) {
    EXPECT_EQ(setText(L"ColumnSortingInfo", c.info), c.result) << static_cast<const void*>(c.info);
    EXPECT_EQ(getText(L"ColumnSortingInfo"), c.after);
  }
  // The layout is cut to one column, so that index 0 can be fitted below and index 3 cannot.
  EXPECT_EQ(setText(L"ColumnLayout", L"Name,string,a,Label,"), S_OK);
  IKcString* name = Text(L"AutoFitColumnWidth");
  EXPECT_EQ(set->SetPropertyAsLong(name, 0), S_OK);
  EXPECT_EQ(set->SetPropertyAsLong(name, 3), E_FAIL);
  name->Release();
  // The layout can be set but not read back, so the tests above judge it by the widths instead.
  EXPECT_EQ(getText(L"ColumnLayout"), L"failed");
  set->Release();
  Close(list);
}

// Texts made of the pieces the parsers split and match on: every text gives a result or
// E_FAIL, and the browsers keep answering.
TEST_F(Browsers, TakeAnyConfigurationAndColumnTextWithoutFailingOtherwise) {
  // Both browsers live through all the rounds, so damage done by one text can show up in a later
  // one.
  IUB_Browser* tree = Tree();
  IUB_Browser* list = List(1);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(list, nullptr);
  IKX_PropertySet* set = Properties(list);
  // The pieces mix separators, pattern characters, known words and awkward numbers. 2147483648 is
  // one more than a signed 32-bit integer can hold, and "^$", "(" and ")" would matter if a
  // pattern were handed on as a regular expression unescaped.
  const wchar_t* const pieces[] = {L",",      L";",       L"\n",      L"*", L"?",      L"[",         L"\\",  L"None",
                                   L"Select", L"Root",    L"Folders", L"a", L"d",      L"tna",       L"tnd", L"string",
                                   L"date",   L"numeric", L"Label",   L"0", L"-1",     L"99999",     L"%",   L"^$",
                                   L"(",      L")",       L"Size",    L" ", L"\x00e9", L"2147483648"};
  const wchar_t* const keys[] = {L"ColumnLayout", L"ColumnWidths", L"ColumnSortingInfo"};
  // The fixed seed gives the same texts on every run, so the round number in a failure message is
  // enough to find the text again.
  uint32_t seed = 12345;
  // The multiplication wraps, which is well defined for unsigned numbers. The shift and mask keep
  // 15 of the upper bits, giving values from 0 to 32767.
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 600; ++round) {
    std::wstring text;
    // Between 0 and 23 pieces are joined, so the empty text can occur too.
    const int count = static_cast<int>(next() % 24);
    for (int i = 0; i < count; ++i) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
    IKcString* value = Text(text.c_str());
    const HRESULT configured = tree->SetObjectTypeConfiguration(value);
    EXPECT_TRUE(configured == S_OK || configured == E_FAIL) << round;
    // The round number picks the key in turn, so each of the three column properties gets 200 of
    // the 600 texts.
    IKcString* name = Text(keys[round % 3]);
    const HRESULT result = set->SetPropertyAsString(name, value);
    EXPECT_TRUE(result == S_OK || result == E_FAIL) << round;
    name->Release();
    value->Release();
  }
  IKcString* name = Text(L"ColumnWidths");
  IKcString* value = nullptr;
  // Which layout the last rounds left is not known, so either result is accepted; what counts is
  // that the list still answers.
  const HRESULT widths = set->GetPropertyAsString(name, &value);
  EXPECT_TRUE(widths == S_OK || widths == E_FAIL);
  if (value) value->Release();
  name->Release();
  set->Release();
  Close(tree);
  Close(list);
}

TEST_F(Browsers, HaveTheirWindowClassWhileOneLives) {
  WNDCLASSEXW info = {};
  info.cbSize = sizeof(info);
  // The library was loaded by Export during SetUp, so its handle can be looked up without loading
  // it again. The class is asked for under this handle because a window class belongs to the
  // module that registered it.
  HMODULE library = GetModuleHandleW(L"kxlibrary.dll");
  IUB_Browser* first = Tree();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(GetClassInfoExW(library, L"_UBBrowserViewParentClass_", &info));
  HWND control = nullptr;
  first->GetControl(&control);
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  // GetControl gives the tree or list control, whose class differs from that of the parent window
  // around it.
  EXPECT_STREQ(name, L"KXTreeView32_100");
  IUB_Browser* second = List(0);
  ASSERT_NE(second, nullptr);
  second->GetControl(&control);
  GetClassNameW(control, name, 64);
  EXPECT_STREQ(name, L"KXListView32_100");
  Close(first);
  // The tree is gone but the list still lives, so closing the first of two browsers must not take
  // away the class they share.
  EXPECT_TRUE(GetClassInfoExW(library, L"_UBBrowserViewParentClass_", &info));
  Close(second);
  // The last browser's window goes while its class is being given up; the next browser
  // has the class again.
  IUB_Browser* again = Tree();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(GetClassInfoExW(library, L"_UBBrowserViewParentClass_", &info));
  Close(again);
}

// The host's idle manager (kxdevcore's), with the requests the tree registers noted on
// their way in and out.
class NotedIdleManager final : public IKX_IdleManager {
 public:
  // Takes over the caller's reference to the real manager; the destructor gives it back.
  explicit NotedIdleManager(IKX_IdleManager* manager) : manager_(manager) {}
  ~NotedIdleManager() { manager_->Release(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_IdleManager)) return E_NOINTERFACE;
    *object = static_cast<IKX_IdleManager*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  // Reaching zero destroys nothing here: the test owns the object and deletes it after the host
  // has been told to let go of it.
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP AddRequest(IKX_IdleRequest* request) override {
    // The pointer is noted without a reference, so it may be dereferenced only while the tree
    // keeps the request alive. Afterwards it serves just as an address to compare.
    added.push_back(request);
    return manager_->AddRequest(request);
  }
  STDMETHODIMP AddRecurringRequest(IKX_IdleRequest* request) override { return manager_->AddRecurringRequest(request); }
  STDMETHODIMP RemoveRequest(IKX_IdleRequest* request) override {
    removed.push_back(request);
    return manager_->RemoveRequest(request);
  }
  STDMETHODIMP DoIdle(uint32_t turn) override { return manager_->DoIdle(turn); }

  // Requests are kept in the order they arrive; the test relies on this to pick out those of the
  // second root by index.
  std::vector<IKX_IdleRequest*> added, removed;
  ULONG references_ = 1;

 private:
  IKX_IdleManager* manager_;
};

// A node that cannot be read counts as having no button, just like one whose child count is zero.
bool ShowsButton(HWND tree, HTREEITEM node) {
  TVITEMW item = {};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = node;
  return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) && item.cChildren != 0;
}

std::wstring NodeLabel(HWND tree, HTREEITEM node) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = node;
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

// A node with children asks the host's idle manager for idle time; its idle request answers
// only IUnknown and the idle-request id, and its OnIdle settles the expand button from the
// children shown under the node's type; a node that goes before its turn gives its request up.
TEST_F(Browsers, NodesSettleTheirExpandButtonsInIdleTime) {
  using CreateIdleFn = HRESULT (*)(IKX_IdleManager**);
  HMODULE devcore = LoadLibraryW(L"kxdevcore.dll");
  ASSERT_NE(devcore, nullptr);
  auto createIdle =
      reinterpret_cast<CreateIdleFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreateIdleManager")));
  ASSERT_NE(createIdle, nullptr);
  IKX_IdleManager* real = nullptr;
  ASSERT_EQ(createIdle(&real), S_OK);
  // Kept alive while the host holds it, should a check stop the test early.
  auto* noted = new NotedIdleManager(real);
  NotedIdleManager& idle = *noted;
  // Registered before the tree is made, so that the nodes find this manager and not another when
  // they ask the host for idle time.
  ASSERT_EQ(context_->services->RegisterService(IID_IKX_IdleManager, noted), S_OK);

  // A folder with a folder of folders, an empty folder, a folder of one file and a file.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  const std::wstring top = std::wstring(temp) + L"idle_nodes_" + std::to_wstring(GetCurrentProcessId());
  // Each parent comes before its children, because CreateDirectoryW makes only the last part of a
  // path. The empty string is the top folder itself.
  for (const wchar_t* folder : {L"", L"\\deep", L"\\deep\\inner", L"\\empty", L"\\files"})
    CreateDirectoryW((top + folder).c_str(), nullptr);
  for (const wchar_t* file : {L"\\files\\one.txt", L"\\note.txt"}) {
    HANDLE made = CreateFileW((top + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
  }
  auto createManager = Export<PL_CreateProviderManagerFn>("PL_CreateProviderManager");
  ASSERT_NE(createManager, nullptr);
  IUB_ProviderManager* manager = nullptr;
  IKX_PropertySet* url = nullptr;
  IUB_ProviderItem* root = nullptr;
  ASSERT_EQ(createManager(context_->services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager)), S_OK);
  ASSERT_EQ(KcUrlParse((L"file://" + top).c_str(), &url), S_OK);
  ASSERT_EQ(manager->CreateItem(url, &root), S_OK);
  url->Release();
  manager->Release();

  IUB_Browser* tree = Tree();
  ASSERT_NE(tree, nullptr);
  // Under a folder only folders are shown. This decides which nodes appear and also which of them
  // may keep an expand button later.
  IKcString* configuration = Text(L"Folders,None,*,Folders;");
  EXPECT_EQ(tree->SetObjectTypeConfiguration(configuration), S_OK);
  configuration->Release();
  ASSERT_EQ(tree->SetRootEx(root, 0, 1, 0), S_OK);
  HWND control = nullptr;
  tree->GetControl(&control);
  HTREEITEM rootNode = TreeView_GetRoot(control);
  ASSERT_NE(rootNode, nullptr);
  // The root and its three folders wait for idle time, each with its expand button (files
  // are not shown under folders here).
  EXPECT_EQ(idle.added.size(), 4u);
  int shown = 0;
  // The button is there for all three folders, even the empty one, because nothing has looked
  // inside them yet.
  for (HTREEITEM node = TreeView_GetChild(control, rootNode); node; node = TreeView_GetNextSibling(control, node)) {
    EXPECT_TRUE(ShowsButton(control, node)) << shown;
    ++shown;
  }
  EXPECT_EQ(shown, 3);
  // The tree still holds its nodes here, so the noted pointers can be called.
  for (IKX_IdleRequest* request : idle.added) {
    void* out = nullptr;
    EXPECT_EQ(request->QueryInterface(IID_IUnknown, &out), S_OK);
    // The request must answer with its own address, not with that of some other part of the node.
    EXPECT_EQ(out, static_cast<void*>(request));
    if (out) static_cast<IUnknown*>(out)->Release();
    constexpr IID kRequest = {0x00E541B2, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
    out = nullptr;
    EXPECT_EQ(request->QueryInterface(kRequest, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(request));
    if (out) static_cast<IUnknown*>(out)->Release();
    out = reinterpret_cast<void*>(1);
    // The node shows an item, but its idle request must not pass for that item.
    EXPECT_EQ(request->QueryInterface(IID_IUB_ProviderItem, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  // One idle period runs the four requests, one a turn; with only folders shown under
  // folders, a folder keeps its button when it holds a sub-folder.
  uint32_t turns = 0;
  while (idle.DoIdle(turns) == S_OK) ++turns;
  // DoIdle answers S_OK once for each request it runs, so the loop counts the root and its three
  // folders and stops at the first other answer.
  EXPECT_EQ(turns, 4u);
  // Label and button are collected as pairs, so the comparison covers the order of the nodes as
  // well. "files" loses its button although it holds one.txt, since a file does not count as a
  // child shown here.
  std::vector<std::pair<std::wstring, bool>> buttons;
  for (HTREEITEM node = TreeView_GetChild(control, rootNode); node; node = TreeView_GetNextSibling(control, node))
    buttons.emplace_back(NodeLabel(control, node), ShowsButton(control, node));
  EXPECT_EQ(buttons,
            (std::vector<std::pair<std::wstring, bool>>{{L"deep", true}, {L"empty", false}, {L"files", false}}));
  EXPECT_TRUE(ShowsButton(control, rootNode));
  // Requests that have had their turn are not removed again; RemoveRequest is for those still
  // waiting.
  EXPECT_TRUE(idle.removed.empty());
  // A new root clears the tree; "deep" and its folder "inner" wait for idle time, and
  // closing the tree gives both requests up: the next idle period finds nothing to run.
  IUB_ProviderItem* deepItem = nullptr;
  IKX_PropertySet* deepUrl = nullptr;
  ASSERT_EQ(KcUrlParse((L"file://" + top + L"\\deep").c_str(), &deepUrl), S_OK);
  ASSERT_EQ(createManager(context_->services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager)), S_OK);
  ASSERT_EQ(manager->CreateItem(deepUrl, &deepItem), S_OK);
  manager->Release();
  deepUrl->Release();
  ASSERT_EQ(tree->SetRootEx(deepItem, 0, 1, 0), S_OK);
  // The first root added four requests and the second adds two, for "deep" and "inner", which
  // makes six. The count must hold before the indexes 4 and 5 are used below.
  ASSERT_EQ(idle.added.size(), 6u);
  // The tree is closed before any idle turn, so both new requests are still waiting at this
  // moment.
  Close(tree);
  std::vector<IKX_IdleRequest*> waiting{idle.added[4], idle.added[5]};
  // Both lists are sorted because the order in which the closing tree gives up its nodes does not
  // matter to the test.
  std::sort(waiting.begin(), waiting.end());
  std::sort(idle.removed.begin(), idle.removed.end());
  EXPECT_EQ(idle.removed, waiting);
  // No request is left, so the first turn already fails. A request left behind would be run here
  // after its node had gone.
  EXPECT_EQ(idle.DoIdle(0), E_FAIL);
  deepItem->Release();
  root->Release();
  // The host must drop the service before the object is deleted, or it would keep a pointer to
  // freed memory.
  context_->services->RevokeService(IID_IKX_IdleManager);
  delete noted;
  DeleteFileW((top + L"\\files\\one.txt").c_str());
  DeleteFileW((top + L"\\note.txt").c_str());
  // The reverse of the order of creation: RemoveDirectoryW takes empty folders only, so "inner"
  // goes before "deep" and the top folder comes last.
  for (const wchar_t* folder : {L"\\deep\\inner", L"\\deep", L"\\empty", L"\\files", L""})
    RemoveDirectoryW((top + folder).c_str());
}

}  // namespace
