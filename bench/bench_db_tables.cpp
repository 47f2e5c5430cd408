// The database painter's "Tables" category over a SQLite database of 2,000 tables: the
// table node reading the list again and filling its category (one item and placeholder per
// table, sorted), timed against the same tree filled the plain way in a tree control of its
// own: the connection's table manager reading the same list and walking it, the category's
// children deleted one by one, the names sorted with lstrcmpiW and each inserted at the end
// with its placeholder. Both do the same work; the node must cost no more (goal: under 1).
// A second row sets the node against the manager's list read and walk alone, which fills no
// tree: it shows what the tree control costs beside the read (4,000 items made and deleted
// a run), and has no goal of its own.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxdbtools/kxdbtools.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

constexpr int kTables = 2000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_db_tables: %s\n", what);
  std::exit(1);
}

// The painter object the node asks for its frame window.
class Painter final : public IKX_DBPainter {
 public:
  explicit Painter(HWND frame) : frame_(frame) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_DBPainter)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetFrameWindow(HWND* window) override {
    if (!window) return E_INVALIDARG;
    *window = frame_;
    return S_OK;
  }

 private:
  HWND frame_;
};

struct Setup {
  std::wstring database;
  KCPOOL pool = nullptr;
  KcDbTransaction* t = nullptr;
  IKX_DBConnection* connection = nullptr;
  IKX_TableManager* tables = nullptr;
  IKX_DBObjectTreeView* node = nullptr;
  KX_DBPainterContext context = {};
  HWND frame = nullptr;
  HWND tree = nullptr;
  HTREEITEM category = nullptr;
  HWND plainTree = nullptr;
  HTREEITEM plainCategory = nullptr;
  Painter* painter = nullptr;
};

Setup& The() {
  static Setup s = [] {
    Setup s;
    SyIdeContext* ide = KxsHostCreate(1);
    if (!ide) Fail("no host context");
    s.database = kxsupport::FreshTempPath(L"bench_db_tables", L"tables.db");
    const std::wstring connect =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(s.database) + L"'";
    s.pool = KcPoolCreate(0);
    KcDbTransInit(s.pool, L"ODBC", L"", L"", L"", connect.c_str(), 0, &s.t);
    if (!s.t || KcDbConnect(s.t, L"", L"", L"", 0) != 1) Fail("the database was not made");
    KcDbBeginTransaction(s.t);
    for (int i = 0; i < kTables; ++i) {
      wchar_t statement[96];
      // Made in reverse order: the listing does not come sorted by chance.
      swprintf(statement, 96, L"create table t_%04d (id integer primary key, label varchar(20))", kTables - 1 - i);
      if (KcDbExecImmediate(s.t, statement) != 1) Fail("a table was not made");
    }
    KcDbCommit(s.t);
    IKcString* profile = nullptr;
    KcStringCreate(L"bench", &profile);
    if (FAILED(KX_CreateDBConnection(profile, s.t, &s.connection)) || !s.connection) Fail("no connection object");
    profile->Release();
    if (FAILED(s.connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&s.tables))))
      Fail("no table manager");

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    s.frame = CreateWindowExW(0, L"STATIC", L"Database Painter", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr,
                              nullptr);
    s.tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                             400, 600, s.frame, nullptr, nullptr, nullptr);
    s.plainTree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0,
                                  0, 400, 600, s.frame, nullptr, nullptr, nullptr);
    if (!s.frame || !s.tree || !s.plainTree) Fail("no window");
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 8);
    TreeView_SetImageList(s.tree, images, TVSIL_NORMAL);
    TreeView_SetImageList(s.plainTree, images, TVSIL_NORMAL);

    s.painter = new Painter(s.frame);
    IKX_Publisher* publisher = nullptr;
    if (FAILED(KX_CreatePublisher(&publisher))) Fail("no publisher");
    ISyServiceProvider* registry = ide->services;
    registry->RegisterService(IID_IKX_DBPainter, s.painter);
    registry->RegisterService(IID_IKX_Publisher, publisher);
    publisher->Release();
    s.context.mainWindow = s.frame;
    s.context.title = L"Database Painter";
    s.context.pool = s.pool;
    s.context.registry = registry;
    s.context.ide = ide;

    HMODULE tools = LoadLibraryW(L"kxdbtools.dll");
    using Factory =
        IKX_DBObjectTreeView*(__stdcall*)(ISyServiceProvider*, IKX_DBConnection*, KX_DBPainterContext*, int);
    auto create = tools
                      ? reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(tools, "CreateTableTreeView")))
                      : nullptr;
    if (!create) Fail("kxdbtools.dll lacks CreateTableTreeView");
    s.node = create(registry, s.connection, &s.context, 0);
    if (!s.node) Fail("no table node");
    s.node->AddImages(images);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    wchar_t text[] = L"Tables";
    insert.item.pszText = text;
    s.category = TreeView_InsertItem(s.tree, &insert);
    s.plainCategory = TreeView_InsertItem(s.plainTree, &insert);
    return s;
  }();
  return s;
}

int Children(HWND tree, HTREEITEM item) {
  int count = 0;
  for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child)) ++count;
  return count;
}

void TableNode(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    s.node->SetParentItem(s.tree, s.category);
    if (FAILED(s.node->PopulateChildren(1, 1, s.tree, s.category))) state.SkipWithError("the category failed");
  }
  if (Children(s.tree, s.category) != kTables) state.SkipWithError("the category does not list every table");
}

void ManagerWalk(benchmark::State& state) {
  Setup& s = The();
  int count = 0;
  for (auto _ : state) {
    if (FAILED(s.tables->Refresh(nullptr, 0))) state.SkipWithError("the list was not read");
    s.tables->ResetEnumeration();
    count = 0;
    KcDbTable* table = nullptr;
    while (SUCCEEDED(s.tables->NextTable(&table)) && table) count += table->view ? 0 : 1;
    benchmark::DoNotOptimize(count);
  }
  if (count != kTables) state.SkipWithError("the walk does not meet every table");
}

HTREEITEM Insert(HWND tree, HTREEITEM parent, const wchar_t* text, int image, LPARAM data) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text);
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = data;
  return TreeView_InsertItem(tree, &insert);
}

void PlainTree(benchmark::State& state) {
  Setup& s = The();
  struct Listed {
    std::wstring name;
    KcDbTable* table;
  };
  std::vector<Listed> listed;
  for (auto _ : state) {
    while (HTREEITEM child = TreeView_GetChild(s.plainTree, s.plainCategory))
      if (!TreeView_DeleteItem(s.plainTree, child)) break;
    if (FAILED(s.tables->Refresh(nullptr, 0))) state.SkipWithError("the list was not read");
    s.tables->ResetEnumeration();
    listed.clear();
    KcDbTable* table = nullptr;
    while (SUCCEEDED(s.tables->NextTable(&table)) && table)
      if (!table->view) listed.push_back({table->name, table});
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0; });
    SendMessageW(s.plainTree, WM_SETREDRAW, FALSE, 0);
    for (const Listed& entry : listed)
      if (HTREEITEM item =
              Insert(s.plainTree, s.plainCategory, entry.name.c_str(), 0, reinterpret_cast<LPARAM>(entry.table)))
        Insert(s.plainTree, item, L"<empty>", 0, 0);
    SendMessageW(s.plainTree, WM_SETREDRAW, TRUE, 0);
  }
  if (Children(s.plainTree, s.plainCategory) != kTables)
    state.SkipWithError("the plain tree does not list every table");
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("db_tables/node", TableNode, 1)->Unit(benchmark::kMillisecond);
    table.Add("db_tables/manager", ManagerWalk, 1)->Unit(benchmark::kMillisecond);
    table.Add("db_tables/plain_tree", PlainTree, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv,
      {{"\"Tables\" of 2,000 SQLite tables over the same tree filled the plain way (aim < 1)", "db_tables/node",
        "db_tables/plain_tree"},
       {"\"Tables\" of 2,000 SQLite tables over the list read alone", "db_tables/node", "db_tables/manager"}});
  Setup& s = The();
  s.node->Release();
  s.tables->Release();
  s.connection->Release();
  DestroyWindow(s.frame);
  KcDbRelease(s.t);
  DeleteFileW(s.database.c_str());
  return result;
}
