// The node and editor bases of the database painter: their interface parts and counts,
// the category item, sorted tree insertion, the hosted-mode change notice handed to a
// recording shell, and the editor's modified flag, 323 notice and read-only byte, over a
// real tree-view control, the development core's publisher and connection, and a SQLite
// database through ODBC.
#include <windows.h>

#include <commctrl.h>
#include <oleauto.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/db_support.h"
#include "base/object_editor.h"
#include "base/object_view.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

// Exercises the node and editor bases through minimal derived classes, with a recording shell and
// a listener standing on the other side of the interfaces. The fixture builds a development host,
// a connection and a real tree control for each test, and takes them down afterwards. Most checks
// compare reference counts before and after, or compare what the recorders noted with the exact
// expected text. The node destruction counter is global, so a test that reads it sets it to zero
// first.
int g_nodesDestroyed = 0;

// The least node: what every node must supply, nothing more.
class TestNode final : public kxdb::CKXDS_DBObjectView {
 public:
  TestNode(IKX_DBConnection* connection, KX_DBPainterContext* context) : CKXDS_DBObjectView(connection, context) {}
  // The caller receives the new string's reference and has to release it.
  STDMETHODIMP GetCategoryName(IKcString** name) override {
    *name = kxdb::NewString(L"Test");
    return S_OK;
  }
  STDMETHODIMP AddImages(HIMAGELIST) override { return S_OK; }
  STDMETHODIMP PopulateChildren(int, int, HWND, HTREEITEM) override { return S_OK; }
  STDMETHODIMP InsertObjectItem(HWND, HTREEITEM, int32_t, void*) override { return S_OK; }
  STDMETHODIMP DeleteObject(HWND, IKcString*, int, void*, int*) override { return S_OK; }
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override {
    *menu = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetItemMenu(const TVITEMW*, HMENU* menu) override {
    *menu = nullptr;
    return S_OK;
  }
  HTREEITEM CategoryItem() const { return categoryItem_; }
  HWND Tree() const { return tree_; }

 private:
  // DeleteThis in the base deletes through the virtual destructor, so this counter moves once for
  // each node really destroyed. Being private, it also keeps tests from deleting a node directly
  // instead of releasing it.
  ~TestNode() override { ++g_nodesDestroyed; }
};

class TestEditor final : public kxdb::CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;
  STDMETHODIMP GetTitle(IKcString** title) override {
    *title = kxdb::NewString(L"Test");
    return S_OK;
  }
  STDMETHODIMP Load(const KX_DBNotice*) override { return S_OK; }
};

// An outside shell that records the change notices it is given and answers 7.
class RecordingHost final : public IKX_HostDBCommands {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_HostDBCommands)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The host lives on the test's stack, so the count is kept for checking and reaching zero
  // deletes nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
  STDMETHODIMP NotifyChange(int32_t code, BSTR p1, BSTR p2, BSTR p3, BSTR p4, BSTR p5, BSTR p6, BSTR t1, BSTR t2,
                            BSTR t3, int32_t* result) override {
    // The incoming result is recorded before it is overwritten. This shows that the caller set it
    // to 1 first, the answer that stands if a shell leaves the result alone.
    std::wstring line = std::to_wstring(code) + L":" + std::to_wstring(*result);
    // A missing text is written as "null", so that it can be told from an empty one in the
    // recorded line.
    for (BSTR text : {p1, p2, p3, p4, p5, p6, t1, t2, t3}) line += L"|" + (text ? std::wstring(text) : L"null");
    calls.push_back(line);
    *result = 7;
    return S_OK;
  }
  STDMETHODIMP QueryCommand(int32_t, BSTR, BSTR, int32_t, int32_t, int32_t, int32_t, BSTR, BSTR, BSTR,
                            IKX_HostDBCommand**) override {
    return E_NOTIMPL;
  }
  long refs = 1;
  std::vector<std::wstring> calls;
};

// Counts the codes it hears.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts are enough here: the listener is a local object whose lifetime does not depend on
  // references.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    // The data pointer is stored as it came and not followed, so it may be compared later but not
    // read.
    heard.push_back({code, data});
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<std::pair<uint32_t, void*>> heard;
};

// The opaque pointer must be a vector of strings that outlives the registration. A line reads
// "8504 error text" when the error flag is set and "8504 text" when it is not.
void CALLBACK HearStatus(void* data, int event, uint32_t code, uintptr_t flags, intptr_t, const wchar_t*,
                         const wchar_t* text) {
  if (event != KXS_EVENT_STATUS) return;
  static_cast<std::vector<std::wstring>*>(data)->push_back(std::to_wstring(code) +
                                                           (flags & SY_STATUS_ERROR ? L" error " : L" ") + text);
}

// There is no call that reads a count, so it is raised and lowered again, and the value from
// Release is the current one. The object must hold at least one reference already, or this would
// destroy it.
ULONG Count(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class DbToolsBaseTest : public ::testing::Test {
 protected:
  // The context borrows the pool, the services and the IDE pointer from the host, so the host must
  // exist first and go last. Its status module stays null, which makes status texts come from the
  // kxdbtools module.
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    IKcString* profile = kxdb::NewString(L"test");
    ASSERT_EQ(KX_CreateDBConnection(profile, nullptr, &connection_), S_OK);
    profile->Release();
    // The tree-view window class has to be registered before a window of that class can be
    // created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP | TVS_HASLINES, 0, 0, 200, 300, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(tree_, nullptr);
  }
  // The order is the reverse of the setup: the window and the connection go while the host they
  // were made under is still there.
  void TearDown() override {
    if (tree_) DestroyWindow(tree_);
    if (connection_) connection_->Release();
    ide_->services->RevokeService(IID_IKX_HostDBCommands);
    KxsHostDestroy();
  }

  // Images 1 and 2 and the zero parameter are fillers; tests that look at those values call
  // InsertTreeItem themselves. A null parent puts the item at the root.
  HTREEITEM Add(const wchar_t* text, HTREEITEM parent, int sorted = 0) {
    return kxdb::CKXDS_DBObjectView::InsertTreeItem(text, 1, 2, 0, parent, tree_, sorted);
  }
  // Reads one level in display order, so a comparison checks the sorting too. Texts longer than 63
  // characters would be cut.
  std::vector<std::wstring> Children(HTREEITEM parent) {
    std::vector<std::wstring> texts;
    for (HTREEITEM item = TreeView_GetChild(tree_, parent); item; item = TreeView_GetNextSibling(tree_, item)) {
      wchar_t text[64] = {};
      TVITEMW tv = {};
      tv.mask = TVIF_TEXT;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = 64;
      TreeView_GetItem(tree_, &tv);
      texts.push_back(text);
    }
    return texts;
  }

  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_ = {};
  IKX_DBConnection* connection_ = nullptr;
  HWND tree_ = nullptr;
};

TEST_F(DbToolsBaseTest, NodeGivesItsTwoPartsAndIsDestroyedOnceAtTheLastRelease) {
  // Counts are compared with this starting value, because the connection may have other holders.
  const ULONG connectionRefs = Count(connection_);
  auto* node = new TestNode(connection_, &context_);
  EXPECT_EQ(Count(connection_), connectionRefs + 1);  // the node holds the connection

  void* object = nullptr;
  EXPECT_EQ(node->QueryInterface(IID_IUnknown, &object), S_OK);
  // Identity matters here: IUnknown and the node interface must give the same pointer, while the
  // subscriber part is a different base at another address.
  EXPECT_EQ(object, static_cast<IKX_DBObjectTreeView*>(node));
  EXPECT_EQ(node->QueryInterface(IID_IKX_DBObjectTreeView, &object), S_OK);
  EXPECT_EQ(object, static_cast<IKX_DBObjectTreeView*>(node));
  EXPECT_EQ(node->QueryInterface(IID_IKX_Subscriber, &object), S_OK);
  auto* subscriber = static_cast<IKX_Subscriber*>(object);
  EXPECT_EQ(subscriber, node->SubscriberPart());
  EXPECT_NE(static_cast<void*>(subscriber), static_cast<void*>(static_cast<IKX_DBObjectTreeView*>(node)));
  EXPECT_EQ(node->QueryInterface(IID_IKX_DBObjectEditor, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The subscriber part's own IUnknown slots are the node's.
  EXPECT_EQ(subscriber->QueryInterface(IID_IKX_DBObjectTreeView, &object), S_OK);
  EXPECT_EQ(object, static_cast<IKX_DBObjectTreeView*>(node));
  // The node starts at 1 and four successful queries bring it to 5, the refused one adding
  // nothing. This release, made through the subscriber part, leaves 4 and so proves that both
  // parts share one count.
  EXPECT_EQ(subscriber->Release(), 4u);

  // The defaults every node inherits.
  int32_t kind = -1, kind2 = -1;
  int flag = -1, handled = -1;
  int32_t answer = 0;
  EXPECT_EQ(node->GetObjectKind(3, &kind, &kind2), S_OK);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(node->CanEditData(3, &flag), S_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(node->CanPreviewData(3, &flag), S_OK);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(node->OnCommand(1704, tree_, 0, &handled), S_OK);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(subscriber->OnNotify(295, nullptr, &answer), S_OK);

  g_nodesDestroyed = 0;
  // The remaining four references are given back in turn: 3, 2 and 1 are answered with the node
  // alive, and the fourth release answers 0 and destroys it.
  for (ULONG expected = 3; expected > 0; --expected) EXPECT_EQ(node->Release(), expected);
  EXPECT_EQ(g_nodesDestroyed, 0);
  EXPECT_EQ(node->Release(), 0u);
  EXPECT_EQ(g_nodesDestroyed, 1);
  // The destroyed node has returned its reference to the connection.
  EXPECT_EQ(Count(connection_), connectionRefs);
}

TEST_F(DbToolsBaseTest, SetParentItemRemembersTheItemAndDeletesItsChildren) {
  auto* node = new TestNode(connection_, &context_);
  EXPECT_EQ(node->SetParentItem(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(node->SetParentItem(tree_, nullptr), E_INVALIDARG);

  const HTREEITEM category = Add(L"Tables", nullptr);
  const HTREEITEM other = Add(L"Views", nullptr);
  const HTREEITEM first = Add(L"a", category);
  Add(L"a1", first);
  Add(L"b", category);
  Add(L"v", other);
  EXPECT_EQ(node->SetParentItem(tree_, category), S_OK);
  EXPECT_EQ(node->CategoryItem(), category);
  EXPECT_EQ(node->Tree(), tree_);
  EXPECT_TRUE(Children(category).empty());
  EXPECT_EQ(Children(other), std::vector<std::wstring>{L"v"});
  // Six items were added, and a, a1 and b are gone, which leaves Tables, Views and v. The
  // grandchild a1 goes with its parent.
  EXPECT_EQ(TreeView_GetCount(tree_), 3u);

  // An item without children is only remembered.
  EXPECT_EQ(node->SetParentItem(tree_, other), S_OK);
  EXPECT_EQ(node->SetParentItem(tree_, category), S_OK);
  EXPECT_EQ(node->CategoryItem(), category);
  EXPECT_EQ(TreeView_GetCount(tree_), 2u);
  node->Release();
}

TEST_F(DbToolsBaseTest, SetParentItemLeavesTheItemAsDeletingItsChildrenOneByOne) {
  // The item's expand state and child count as set, and where the caret is before.
  enum Caret { kNoCaret, kOutside, kItem, kChild, kGrandchild };
  struct Case {
    UINT state;
    int children;
    Caret caret;
  };
  // The first three cases have the caret outside the item's subtree and take the
  // collapse-and-reset path. In the last three it is on the item or below it, so the children are
  // deleted one by one. Both paths must leave the same result.
  const Case cases[] = {
      {0, 1, kNoCaret},
      {TVIS_EXPANDED | TVIS_EXPANDEDONCE, 1, kNoCaret},
      {TVIS_EXPANDEDONCE, 3, kOutside},
      {TVIS_EXPANDED | TVIS_EXPANDEDONCE, 1, kItem},
      {TVIS_EXPANDED | TVIS_EXPANDEDONCE, 1, kChild},
      {0, 1, kGrandchild},
  };
  // What is left: the item's state bits and child count, where the caret ends (0 none,
  // 1 the item, 2 the outside item, 3 elsewhere), the items of the tree.
  struct Left {
    UINT state;
    int children;
    int caret;
    UINT count;
    bool operator==(const Left&) const = default;
  };
  auto* node = new TestNode(connection_, &context_);
  for (const Case& c : cases) {
    // Labels a failure with the index of the case, worked out from its position in the array.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    // Builds the same tree from scratch for both ways of deleting, so nothing left by the first
    // run can influence the second.
    auto run = [&](bool oneByOne) {
      TreeView_DeleteAllItems(tree_);
      const HTREEITEM outside = Add(L"Views", nullptr);
      const HTREEITEM item = Add(L"Tables", nullptr);
      HTREEITEM child = nullptr, grandchild = nullptr;
      for (const wchar_t* name : {L"a", L"b", L"c"}) {
        const HTREEITEM table = Add(name, item);
        const HTREEITEM placeholder = Add(L"<empty>", table);
        // Remembers the first table, a, and its placeholder as the places for the caret in the
        // child and grandchild cases.
        if (!child) child = table, grandchild = placeholder;
      }
      const HTREEITEM caret[] = {nullptr, outside, item, child, grandchild};
      // Selecting comes before the state is set, because selecting an item under a collapsed
      // parent expands that parent and would change the state under test.
      if (caret[c.caret]) TreeView_SelectItem(tree_, caret[c.caret]);
      TVITEMW set = {};
      set.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
      set.hItem = item;
      set.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      set.state = c.state;
      set.cChildren = c.children;
      TreeView_SetItem(tree_, &set);
      if (oneByOne) {
        while (HTREEITEM first = TreeView_GetChild(tree_, item)) TreeView_DeleteItem(tree_, first);
      } else {
        EXPECT_EQ(node->SetParentItem(tree_, item), S_OK);
      }
      EXPECT_TRUE(Children(item).empty());
      TVITEMW got = {};
      got.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
      got.hItem = item;
      // The selected bit is compared as well, though it was not set explicitly: it shows whether
      // the selection moved onto the item when its children went.
      got.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_SELECTED;
      TreeView_GetItem(tree_, &got);
      const HTREEITEM selected = TreeView_GetSelection(tree_);
      // The state is masked because the control may report bits that were not asked for.
      return Left{got.state & got.stateMask, got.cChildren,
                  !selected             ? 0
                  : selected == item    ? 1
                  : selected == outside ? 2
                                        : 3,
                  TreeView_GetCount(tree_)};
    };
    // Plain deletion through the control supplies the expected values, so the test needs no
    // assumptions about how the control changes state, child count or caret.
    const Left reference = run(true);
    const Left left = run(false);
    EXPECT_EQ(left, reference) << "state " << left.state << "/" << reference.state << ", children " << left.children
                               << "/" << reference.children << ", caret " << left.caret << "/" << reference.caret;
    // Of eight items, the three tables and their three placeholders are gone.
    EXPECT_EQ(left.count, 2u);
  }
  node->Release();
}

TEST_F(DbToolsBaseTest, SortedInsertionKeepsTheUtilitiesItemLast) {
  const HTREEITEM parent = Add(L"Procedures", nullptr);
  // The utilities item may come before, between or after the others.
  Add(L"m_proc", parent, 1);
  Add(L"Utilities", parent, 1);
  // The search passes m_proc, which sorts before zeta, and skips Utilities, so zeta goes right
  // after m_proc. Alpha finds nothing that sorts before it and goes first; beta then follows
  // Alpha.
  Add(L"zeta", parent, 1);
  Add(L"Alpha", parent, 1);
  Add(L"beta", parent, 1);
  EXPECT_EQ(Children(parent), (std::vector<std::wstring>{L"Alpha", L"beta", L"m_proc", L"zeta", L"Utilities"}));

  // Unsorted insertion appends; the new item carries its images and data.
  const HTREEITEM unsorted = kxdb::CKXDS_DBObjectView::InsertTreeItem(L"a_last", 4, 5, 99, parent, tree_, 0);
  // Without sorting, the item goes behind even the utilities item, so the order is the caller's
  // concern.
  EXPECT_EQ(Children(parent).back(), L"a_last");
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  tv.hItem = unsorted;
  ASSERT_TRUE(TreeView_GetItem(tree_, &tv));
  EXPECT_EQ(tv.iImage, 4);
  EXPECT_EQ(tv.iSelectedImage, 5);
  EXPECT_EQ(tv.lParam, 99);
}

TEST_F(DbToolsBaseTest, HostIsToldTheCaretPathTopmostFirstAndItsAnswerComesBack) {
  auto* node = new TestNode(connection_, &context_);
  // Without a shell nothing is asked and the answer is 1.
  EXPECT_EQ(node->NotifyHostOfChange(8807, L"p", L"dbo", nullptr, nullptr, tree_), 1);

  RecordingHost host;
  ASSERT_EQ(ide_->services->RegisterService(IID_IKX_HostDBCommands, &host), S_OK);
  const HTREEITEM connection = Add(L"sales", nullptr);
  const HTREEITEM category = Add(L"Procedures & Functions", connection);
  const HTREEITEM item = Add(L"p_orders;1", category);
  TreeView_SelectItem(tree_, item);

  // For this code the third text stays null and the parent arguments are dropped, which the
  // "ignored" values would reveal in the recorded line.
  EXPECT_EQ(node->NotifyHostOfChange(8807, L"p_orders", L"dbo", L"ignored", L"ignored", tree_), 7);
  // Code 8817 uses the parent's owner as the second text and the parent's name as the third, and
  // leaves out the object's own owner.
  EXPECT_EQ(node->NotifyHostOfChange(8817, L"ix", L"ignored", L"orders", L"sales_owner", tree_), 7);
  TreeView_SelectItem(tree_, connection);
  // With the caret on a root item the path has one entry, and the other five are null. A null
  // owner leaves the second text null too.
  EXPECT_EQ(node->NotifyHostOfChange(8822, L"ws", nullptr, nullptr, nullptr, tree_), 7);
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[0], L"8807:1|sales|Procedures & Functions|p_orders;1|null|null|null|p_orders|dbo|null");
  EXPECT_EQ(host.calls[1], L"8817:1|sales|Procedures & Functions|p_orders;1|null|null|null|ix|sales_owner|orders");
  EXPECT_EQ(host.calls[2], L"8822:1|sales|null|null|null|null|null|ws|null|null");
  // A path deeper than the six entries is not sent.
  HTREEITEM deep = item;
  // The item is at level 3 and four levels are added beneath it, which makes 7, one more than the
  // path can hold.
  for (const wchar_t* level : {L"4", L"5", L"6", L"7"}) deep = Add(level, deep);
  TreeView_SelectItem(tree_, deep);
  // The answer is 1, the value used when no shell was told, and the recorded calls stay at three.
  // The shell had already been fetched by then, so this exit has to release it too.
  EXPECT_EQ(node->NotifyHostOfChange(8807, L"p", L"dbo", nullptr, nullptr, tree_), 1);
  EXPECT_EQ(host.calls.size(), 3u);
  node->Release();
  // Revoking comes first so that the registration's hold on the host does not count in the check
  // that follows.
  EXPECT_EQ(ide_->services->RevokeService(IID_IKX_HostDBCommands), S_OK);
  EXPECT_EQ(host.refs, 1);  // every reference the node took is given back
}

TEST_F(DbToolsBaseTest, EditorPublishesTheChangeKeepsItsFlagAndWritesTheReadOnlyByte) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxdbt", L"base.db");
  std::wstring params = L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path) + L"'";
  // The read-only test needs a transaction record, which is why this test makes its own connection
  // instead of using the fixture's.
  KcDbTransaction* t = nullptr;
  KcDbTransInit(ide_->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(KcDbConnect(t, L"", L"", L"", 0)) << kxsupport::Narrow(t->message);
  IKcString* profile = kxdb::NewString(L"base");
  IKX_DBConnection* connection = nullptr;
  ASSERT_EQ(KX_CreateDBConnection(profile, t, &connection), S_OK);
  profile->Release();
  IKX_Publisher* publisher = nullptr;
  ASSERT_EQ(KX_CreatePublisher(&publisher), S_OK);
  Listener listener;
  publisher->Subscribe(&listener);

  // A null list is allowed; the change callback is then called directly, in place of a list.
  auto* editor = new TestEditor(&context_, connection, nullptr, publisher, nullptr);
  void* object = nullptr;
  EXPECT_EQ(editor->QueryInterface(IID_IKX_PropertyCallBack, &object), S_OK);
  EXPECT_EQ(object, editor->CallBackPart());
  // Each successful query added a reference, and it is returned at once so that the final release
  // reaches 0.
  editor->Release();
  EXPECT_EQ(editor->QueryInterface(IID_IKX_DBObjectEditor, &object), S_OK);
  EXPECT_EQ(object, static_cast<IKX_DBObjectEditor*>(editor));
  editor->Release();

  int modified = -1;
  EXPECT_EQ(editor->IsModified(nullptr), E_INVALIDARG);
  EXPECT_EQ(editor->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(editor->CallBackPart()->OnPropertyChanged(nullptr), S_OK);
  EXPECT_EQ(editor->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 1);
  // One change must give exactly one notice, with no data.
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].first, static_cast<uint32_t>(KX_DBN_MODIFIED));
  EXPECT_EQ(listener.heard[0].second, nullptr);
  EXPECT_EQ(editor->Save(nullptr), S_OK);
  EXPECT_EQ(editor->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(editor->LoadNew(nullptr), E_NOTIMPL);
  EXPECT_EQ(editor->CallBackPart()->OnPropertyCommand(nullptr, 1, nullptr), E_NOTIMPL);

  // The starting value 9 is neither of the two expected results, so a read that writes nothing
  // cannot pass.
  uint8_t readOnly = 9;
  EXPECT_EQ(editor->SetReadOnly(1), S_OK);
  // Reading back through the connection shows that the editor wrote to the shared record and not
  // to a copy of its own.
  EXPECT_EQ(connection->GetFlag1(&readOnly), S_OK);
  EXPECT_EQ(readOnly, 1);
  EXPECT_EQ(editor->SetReadOnly(0), S_OK);
  EXPECT_EQ(connection->GetFlag1(&readOnly), S_OK);
  EXPECT_EQ(readOnly, 0);

  const ULONG publisherRefs = Count(publisher);
  EXPECT_EQ(editor->Release(), 0u);
  EXPECT_EQ(Count(publisher), publisherRefs - 1);
  // The listener is a local object and must leave the publisher before it goes out of scope.
  publisher->Unsubscribe(&listener);
  publisher->Release();
  connection->Release();
  // The connection was created over this transaction, so it is released first; the database file
  // is deleted last, when its user is gone.
  KcDbTransFree(t);
  DeleteFileW(path.c_str());
}

TEST_F(DbToolsBaseTest, TextsComeFromTheModulesStringTable) {
  EXPECT_EQ(kxdb::LoadText(150), L"Ready");
  // An identifier without a string gives an empty text, not an error.
  EXPECT_EQ(kxdb::LoadText(1), L"");
  EXPECT_EQ(kxdb::FormatText(8599, L"x.dll", L"Entry"),
            L"The data pipeline cannot be started: x.dll has no entry point Entry.");
  KxsHostReportStatus(1);
  std::vector<std::wstring> heard;
  KxsHostSetListener(HearStatus, &heard);
  kxdb::StatusText(&context_, 8598, 0, L"a.dll");
  kxdb::ReportInvalid(&context_, 8504);
  // The listener is removed before the comparison because it points to a local vector; a later
  // status event would otherwise write to a vector that no longer exists.
  KxsHostSetListener(nullptr, nullptr);
  // The first text was reported with no flags and the second through ReportInvalid, which adds the
  // error flag by itself.
  EXPECT_EQ(heard, (std::vector<std::wstring>{
                       L"8598 The data pipeline cannot be started: a.dll was not found beside kxdbtools.dll.",
                       L"8504 error A database-related error occurred."}));
}

TEST_F(DbToolsBaseTest, EditorForwardsDisplayFlagsAndClearToItsPropertyList) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  IKX_PropertyList* list = nullptr;
  ASSERT_EQ(KX_CreatePropertyList(nullptr, parent, 0, 0, 300, 400, &list), S_OK);
  IKcString* name = kxdb::NewString(L"Name");
  IKX_Property* row = nullptr;
  ASSERT_EQ(list->AddProperty(name, nullptr, &row), S_OK);
  if (row) row->Release();

  // The publisher is null here, the reverse of the previous editor test, so the list calls are
  // checked without any notices.
  auto* editor = new TestEditor(&context_, connection_, list, nullptr, parent);
  uint16_t flags = 0;
  EXPECT_EQ(editor->GetListFlags(nullptr), E_INVALIDARG);
  EXPECT_EQ(editor->SetListFlags(0x0012), S_OK);
  EXPECT_EQ(editor->GetListFlags(&flags), S_OK);
  EXPECT_EQ(flags, 0x0012);
  // The list itself must report the same value, since the editor keeps no flags of its own.
  EXPECT_EQ(list->GetStyle(&flags), S_OK);
  EXPECT_EQ(flags, 0x0012);
  EXPECT_EQ(editor->Clear(), S_OK);
  // The pointer was released above, so it is cleared to keep the release below from acting on that
  // old row.
  row = nullptr;
  // The row added before is no longer found, which shows that Clear emptied the real list.
  EXPECT_NE(list->FindProperty(name, &row), S_OK);
  if (row) row->Release();
  // A change without a publisher still marks the editor.
  int modified = 0;
  editor->CallBackPart()->OnPropertyChanged(nullptr);
  EXPECT_EQ(editor->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 1);
  const ULONG listRefs = Count(list);
  // Reaching 0 with the callback still registered shows that the list holds no counted reference
  // to the editor; otherwise the two would keep each other alive.
  EXPECT_EQ(editor->Release(), 0u);
  EXPECT_EQ(Count(list), listRefs - 1);
  name->Release();
  // The test's own reference to the list goes before the parent window is destroyed.
  list->Release();
  DestroyWindow(parent);
}

}  // namespace
