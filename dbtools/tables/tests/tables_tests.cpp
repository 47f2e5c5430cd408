// The table node over a real tree-view control, the development core's connection, table
// manager and publisher, and a SQLite database through ODBC: the notices that reach it
// from the table manager (a table added, removed or replaced by another sender) and from
// the painter (an index renamed, dropped, a trigger created) keep its items in step.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/db_support.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "tables/table_node.h"

namespace {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    path_ = kxsupport::FreshTempPath(L"kxdbt", L"tables.db");
    std::wstring params = L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(ide_->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(KcDbConnect(t_, L"", L"", L"", 0)) << kxsupport::Narrow(t_->message);
    for (const wchar_t* sql : {L"CREATE TABLE orders (id integer, item text)",
                               L"CREATE INDEX orders_item ON orders (item)", L"CREATE TABLE parts (code text)"}) {
      ASSERT_TRUE(KcDbExecImmediate(t_, sql)) << kxsupport::Narrow(t_->message);
      KcDbCommit(t_);
    }
    IKcString* profile = kxdb::NewString(L"main");
    ASSERT_EQ(KX_CreateDBConnection(profile, t_, &connection_), S_OK);
    profile->Release();
    ASSERT_EQ(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables_)), S_OK);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    ide_->services->RegisterService(IID_IKX_Publisher, publisher_);
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
    images_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 8);
    ImageList_AddMasked(images_, LoadBitmapW(nullptr, MAKEINTRESOURCEW(32754)), RGB(255, 0, 255));  // the folder
    node_ = CreateTableTreeView(ide_->services, connection_, &context_, 0);
    ASSERT_NE(node_, nullptr);
    node_->AddImages(images_);
    node_->Subscribe();
    category_ = kxdb::CKXDS_DBObjectView::InsertTreeItem(L"Tables", 0, 0, 0, nullptr, tree_, 0);
    node_->SetParentItem(tree_, category_);
    ASSERT_EQ(node_->PopulateChildren(0, 1, tree_, category_), S_OK);
  }
  void TearDown() override {
    if (node_) {
      node_->Unsubscribe();
      node_->Release();
    }
    if (tree_) DestroyWindow(tree_);
    if (images_) ImageList_Destroy(images_);
    ide_->services->RevokeService(IID_IKX_Publisher);
    if (publisher_) publisher_->Release();
    if (tables_) tables_->Release();
    if (connection_) connection_->Release();
    if (t_) KcDbTransFree(t_);
    KxsHostDestroy();
    DeleteFileW(path_.c_str());
  }

  std::wstring Text(HTREEITEM item) {
    wchar_t text[256] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 255;
    TreeView_GetItem(tree_, &tv);
    return text;
  }
  std::vector<std::wstring> Children(HTREEITEM parent) {
    std::vector<std::wstring> texts;
    for (HTREEITEM item = TreeView_GetChild(tree_, parent); item; item = TreeView_GetNextSibling(tree_, item))
      texts.push_back(Text(item));
    return texts;
  }
  HTREEITEM Child(HTREEITEM parent, const std::wstring& text) {
    for (HTREEITEM item = TreeView_GetChild(tree_, parent); item; item = TreeView_GetNextSibling(tree_, item))
      if (Text(item) == text) return item;
    return nullptr;
  }
  LPARAM Param(HTREEITEM item) {
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    TreeView_GetItem(tree_, &tv);
    return tv.lParam;
  }
  // A fresh record of the database's table `name`, as another painter view would make it.
  KcDbTable* Record(const wchar_t* name) {
    KCLIST list = nullptr;
    if (!KcDbFindTables(t_, name, &list) || !list || !KcListFirst(list)) return nullptr;
    auto* table = static_cast<KcDbTable*>(KcListRemoveCurrent(list));
    KcDbFreeResult(t_, list);
    KcDbCommit(t_);
    return table;
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring path_;
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_TableManager* tables_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  KX_DBPainterContext context_ = {};
  HWND tree_ = nullptr;
  HIMAGELIST images_ = nullptr;
  IKX_DBObjectTreeView* node_ = nullptr;
  HTREEITEM category_ = nullptr;
};

TEST_F(TablesTest, TheTableManagersNoticesFromOtherSendersKeepTheCategoryInStep) {
  EXPECT_EQ(Children(category_), (std::vector<std::wstring>{L"orders", L"parts"}));

  // Added by someone else: listed, sorted, with its placeholder; a view is not a table.
  ASSERT_TRUE(KcDbExecImmediate(t_, L"CREATE TABLE lines (n int)") && KcDbCommit(t_));
  ASSERT_TRUE(KcDbExecImmediate(t_, L"CREATE VIEW big AS SELECT 1 AS x") && KcDbCommit(t_));
  KcDbTable* lines = Record(L"lines");
  KcDbTable* view = Record(L"big");
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(tables_->AddTable(nullptr, &lines), S_OK);
  ASSERT_EQ(tables_->AddTable(nullptr, &view), S_OK);
  EXPECT_EQ(Children(category_), (std::vector<std::wstring>{L"lines", L"orders", L"parts"}));
  EXPECT_EQ(Children(Child(category_, L"lines")), std::vector<std::wstring>{L"<empty>"});

  // Replaced: the item now carries the new record; removed: the item goes.
  KcDbTable* again = Record(L"lines");
  ASSERT_NE(again, nullptr);
  KX_TablePair pair = {lines, again};
  ASSERT_EQ(tables_->ReplaceTable(nullptr, &pair), S_OK);
  EXPECT_EQ(reinterpret_cast<KcDbTable*>(Param(Child(category_, L"lines"))), again);
  ASSERT_EQ(tables_->RemoveTable(nullptr, again), S_OK);
  EXPECT_EQ(Children(category_), (std::vector<std::wstring>{L"orders", L"parts"}));
  KcDbFreeTable(t_->pool, lines);
  KcDbFreeTable(t_->pool, again);
}

TEST_F(TablesTest, TheCategoryListsItsTablesInTheOrderOfTheirNamesIgnoringCase) {
  // Letter case, underscores, hyphens, apostrophes, digits, accents and spaces; and two long
  // names of ligatures, whose sort keys are several times their length.
  const std::wstring ligatures(120, L'\ufb03');
  for (const std::wstring& name : std::vector<std::wstring>{
           L"Zeta", L"alpha_2", L"Alpha2", L"alpha-2", L"o'neil", L"Oneil", L"\u00c4pfel", L"apfel", L"_under", L"10",
           L"9", L"b c", L"B_C", L"\u00e9t\u00e9", L"ete", L"Orders2", ligatures + L"b", ligatures + L"A"}) {
    std::wstring sql = L"CREATE TABLE \"";
    sql += name;
    sql += L"\" (x int)";
    ASSERT_TRUE(KcDbExecImmediate(t_, sql.c_str()) && KcDbCommit(t_)) << kxsupport::Narrow(t_->message);
  }
  ASSERT_EQ(node_->SetParentItem(tree_, category_), S_OK);
  ASSERT_EQ(node_->PopulateChildren(1, 1, tree_, category_), S_OK);
  // The manager's list, in its own order, sorted as lstrcmpiW compares (equal names keep
  // their places).
  std::vector<std::wstring> expected;
  tables_->ResetEnumeration();
  for (KcDbTable* table = nullptr; SUCCEEDED(tables_->NextTable(&table)) && table;)
    if (!table->view && !table->system) expected.emplace_back(table->name);
  ASSERT_EQ(expected.size(), 20u);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(Children(category_), expected);
  for (HTREEITEM item = TreeView_GetChild(tree_, category_); item; item = TreeView_GetNextSibling(tree_, item))
    EXPECT_EQ(Children(item), std::vector<std::wstring>{L"<empty>"}) << kxsupport::Narrow(Text(item).c_str());
}

TEST_F(TablesTest, ThePaintersNoticesReachTheTablesColumnLevel) {
  HTREEITEM orders = Child(category_, L"orders");
  ASSERT_NE(orders, nullptr);
  ASSERT_EQ(node_->PopulateChildren(0, 0, tree_, orders), S_OK);
  auto* table = reinterpret_cast<KcDbTable*>(Param(orders));
  HTREEITEM indexes = Child(orders, L"Indexes");
  if (!indexes) indexes = Child(orders, L"Indices");
  ASSERT_NE(indexes, nullptr);
  HTREEITEM item = Child(indexes, L"orders_item");
  ASSERT_NE(item, nullptr);
  auto* index = reinterpret_cast<KcDbIndex*>(Param(item));
  ASSERT_EQ(index->table, table);

  auto* subscriber = static_cast<IKX_Subscriber*>(nullptr);
  ASSERT_EQ(node_->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber)), S_OK);
  int32_t answer = 0;

  // Renamed (297 with the renamed record): the item takes the new name and keeps its record.
  KcDbIndex renamed = *index;
  wcscpy(renamed.name, L"orders_by_item");
  KX_DBNotice changed = {connection_, KX_DBKIND_INDEX, 0, index, &renamed, 0};
  subscriber->OnNotify(KX_DBN_CHANGED, &changed, &answer);
  EXPECT_EQ(Children(indexes), std::vector<std::wstring>{L"orders_by_item"});
  EXPECT_EQ(reinterpret_cast<KcDbIndex*>(Param(Child(indexes, L"orders_by_item"))), index);

  // A trigger created for the table, already in its list as its editor leaves it: listed
  // under Triggers, not twice in the list; the values 1 and -1 stand for no trigger.
  HTREEITEM triggers = Child(orders, L"Triggers");
  ASSERT_NE(triggers, nullptr);
  auto* trigger = static_cast<KcDbTrigger*>(KcPoolAlloc(t_->pool, sizeof(KcDbTrigger), nullptr));
  ASSERT_NE(trigger, nullptr);
  memset(trigger, 0, sizeof(*trigger));
  wcscpy(trigger->name, L"orders_trg");
  trigger->table = table;
  if (!table->triggers) table->triggers = KcListCreate(t_->pool, nullptr);
  KcListAppend(table->triggers, trigger);
  for (void* none : {reinterpret_cast<void*>(1), reinterpret_cast<void*>(-1)}) {
    KX_DBNotice nothing = {connection_, KX_DBKIND_PROCEDURE, 1, nullptr, none, 0};
    subscriber->OnNotify(KX_DBN_CREATED, &nothing, &answer);
  }
  EXPECT_TRUE(Children(triggers).empty());
  KX_DBNotice created = {connection_, KX_DBKIND_PROCEDURE, 1, nullptr, trigger, 0};
  subscriber->OnNotify(KX_DBN_CREATED, &created, &answer);
  EXPECT_EQ(Children(triggers), std::vector<std::wstring>{L"orders_trg"});
  EXPECT_EQ(KcListCount(table->triggers), 1u);

  // Dropped (295, the record renamed in place as its editor saved it): the index item goes.
  wcscpy(index->name, L"orders_by_item");
  KX_DBNotice dropped = {connection_, KX_DBKIND_INDEX, 0, index, nullptr, 0};
  subscriber->OnNotify(KX_DBN_DROPPED, &dropped, &answer);
  EXPECT_TRUE(Children(indexes).empty());
  // A trigger still in its table's list is only taken out of it; its item stays.
  KX_DBNotice triggerDropped = {connection_, KX_DBKIND_PROCEDURE, 1, trigger, nullptr, 0};
  subscriber->OnNotify(KX_DBN_DROPPED, &triggerDropped, &answer);
  EXPECT_EQ(KcListCount(table->triggers), 0u);
  EXPECT_EQ(Children(triggers), std::vector<std::wstring>{L"orders_trg"});
  subscriber->Release();
}

}  // namespace
