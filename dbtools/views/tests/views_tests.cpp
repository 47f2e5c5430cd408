// The view and synonym editors and the SQL painter's view host over a real property list,
// the development core's connection, table manager and publisher, and a SQLite database
// through ODBC: the definition a view's page shows, the statement completed for a
// database that gives the query only, the synonym page of a database without synonyms,
// and a view created in the SQL painter reaching the table list and the activity log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/db_support.h"
#include "editors/editor_rows.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "views/view_editors.h"

namespace {

using kxsupport::Narrow;

// Hears the table manager's and the painter's notices.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code == KX_DBN_STATEMENT) statements.push_back(static_cast<KX_DBStatementNotice*>(data)->text);
    if (code == 0x20003) added.push_back(static_cast<KcDbTable*>(data)->name);
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<std::wstring> statements, added;
};

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    settings_ = kxsupport::FreshTempPath(L"kxdbt", L"views.ini");
    ASSERT_TRUE(KxsHostSetSettingsFile(settings_.c_str()));
    SyProfileWriteString(ide_, L"Database", L"NoCatalog", L"0");
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    path_ = kxsupport::FreshTempPath(L"kxdbt", L"views.db");
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(ide_->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(KcDbConnect(t_, L"", L"", L"", 0)) << Narrow(t_->message);
    Exec(L"create table emp (id integer, name varchar(30))");
    Exec(L"create view v_emp as select id, name from emp");
    IKcString* profile = kxdb::NewString(L"main");
    ASSERT_EQ(KX_CreateDBConnection(profile, t_, &connection_), S_OK);
    profile->Release();
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    publisher_->Subscribe(&listener_);
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list_), S_OK);
    ASSERT_EQ(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&manager_)), S_OK);
    manager_->EnsureListed(nullptr, 0);
  }

  void TearDown() override {
    if (editor_) editor_->Release();
    if (manager_) manager_->Release();
    if (list_) list_->Release();
    if (parent_) DestroyWindow(parent_);
    if (publisher_) {
      publisher_->Unsubscribe(&listener_);
      publisher_->Release();
    }
    if (connection_) connection_->Release();
    KxsHostDestroy();
  }

  void Exec(const std::wstring& sql) {
    ASSERT_TRUE(KcDbExecImmediate(t_, sql.c_str())) << Narrow(t_->message) << " in " << Narrow(sql);
    KcDbCommit(t_);
  }
  KcDbTable* Table(const wchar_t* name) {
    IKcString* text = kxdb::NewString(name);
    KcDbTable* table = nullptr;
    manager_->FindTable(nullptr, text, &table);
    text->Release();
    return table;
  }
  std::wstring Value(const wchar_t* name) {
    IKcString* text = kxdb::NewString(name);
    IKX_Property* row = nullptr;
    const HRESULT hr = list_->FindProperty(text, &row);
    text->Release();
    if (FAILED(hr) || !row) return L"(no row)";
    std::wstring value = kxdb::RowText(row);
    row->Release();
    return value;
  }
  std::wstring Title() {
    IKcString* title = nullptr;
    if (FAILED(editor_->GetTitle(&title))) return L"(failed)";
    std::wstring text = kxdb::TextOf(title);
    title->Release();
    return text;
  }

  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_ = {};
  std::wstring settings_, path_;
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IKX_TableManager* manager_ = nullptr;
  HWND parent_ = nullptr;
  IKX_PropertyList* list_ = nullptr;
  IKX_DBObjectEditor* editor_ = nullptr;
  Listener listener_;
};

TEST_F(ViewsTest, ViewPageShowsSQLitesOwnStatementAndTheFonts) {
  editor_ = CreateViewEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor_, nullptr);
  EXPECT_EQ(Title(), L"(failed)");
  KcDbTable* view = Table(L"v_emp");
  ASSERT_NE(view, nullptr);
  KX_DBNotice notice{connection_, KX_DBKIND_VIEW, 0, view, nullptr, 0};
  ASSERT_EQ(editor_->Load(&notice), S_OK);
  EXPECT_EQ(Title(), L"View (main) - v_emp");
  EXPECT_EQ(Value(L"ViewName"), L"v_emp");
  EXPECT_EQ(Value(L"ViewDefinition"), L"CREATE VIEW v_emp as select id, name from emp");  // as SQLite keeps it
  EXPECT_EQ(Value(L"0Data Font"), L"Tahoma");
  EXPECT_EQ(editor_->LoadNew(&notice), S_OK);
  EXPECT_EQ(Value(L"ViewName"), L"v_emp");  // a new view is not made here: the page stays
}

// A database that gives the query only gets the statement around it: the view's columns
// in list order without blanks; "ORACLE" in any case takes CREATE OR REPLACE.
TEST_F(ViewsTest, QueryOnlyTextsBecomeCreateViewStatements) {
  KcDbTable* view = Table(L"v_emp");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(KcDbDescribeTable(t_, view, 0), 1);
  const std::wstring saved = t_->dbms;
  EXPECT_EQ(kxdb::CKXDS_ViewEditor::CompletedStatement(t_, *view, L"SELECT id, name FROM emp"),
            L"CREATE VIEW v_emp (id,name) AS SELECT id, name FROM emp");
  wcscpy(t_->dbms, L"Oracle ODBC");
  EXPECT_EQ(kxdb::CKXDS_ViewEditor::CompletedStatement(t_, *view, L"SELECT 1"),
            L"CREATE OR REPLACE VIEW v_emp (id,name) AS SELECT 1");
  EXPECT_EQ(std::wstring(t_->dbms), L"Oracle ODBC");  // the record's text is not changed
  wcscpy(t_->dbms, saved.c_str());
}

TEST_F(ViewsTest, SynonymPageOfADatabaseWithoutSynonymsHasNoDefinition) {
  editor_ = CreateSynonymEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor_, nullptr);
  KcDbTable* table = Table(L"emp");
  ASSERT_NE(table, nullptr);
  KX_DBNotice notice{connection_, KX_DBKIND_SYNONYM, 0, table, nullptr, 0};
  ASSERT_EQ(editor_->Load(&notice), S_OK);
  EXPECT_EQ(Title(), L"Synonym (main) - emp");
  EXPECT_EQ(Value(L"SynonymName"), L"emp");
  EXPECT_EQ(Value(L"Definition"), L"");
  EXPECT_NE(Value(L"Comments"), L"(no row)");
}

// The SQL painter's result: the created view joins the table list (0x20003) and its
// statement reaches the activity log (257); a result from another window is ignored.
TEST_F(ViewsTest, ViewMadeInTheSqlPainterReachesTheTableListAndTheLog) {
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  IKX_ViewPainterHost* host = nullptr;
  ASSERT_EQ(CreateViewPainterHost(&context_, connection_, publisher_, frame, &host), S_OK);
  ASSERT_NE(host, nullptr);
  HWND painter = host->PainterWindow();
  ASSERT_NE(painter, nullptr);

  IKX_Publisher* tables = nullptr;
  ASSERT_EQ(manager_->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&tables)), S_OK);
  tables->Subscribe(&listener_);
  const wchar_t* statement = L"create view v_new as select name from emp";
  Exec(statement);
  auto result = [&]() {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 598);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(handle));
    const uint16_t flags = 0x2000, code = 13;
    wchar_t* text = KcPoolStrDup(context_.pool, statement, nullptr);
    wchar_t* name = KcPoolStrDup(context_.pool, L"v_new", nullptr);
    memcpy(bytes, &flags, 2);
    memcpy(bytes + 2, &code, 2);
    memcpy(bytes + 6, &text, sizeof text);
    memcpy(bytes + 18, &name, sizeof name);
    GlobalUnlock(handle);
    return handle;
  };
  HGLOBAL stray = result();
  host->OnPainterResult(frame, stray);  // not the painter's window
  EXPECT_TRUE(listener_.statements.empty());
  host->OnPainterResult(painter, result());
  EXPECT_EQ(listener_.statements, std::vector<std::wstring>{statement});
  EXPECT_EQ(listener_.added, std::vector<std::wstring>{L"v_new"});
  KcDbTable* made = Table(L"v_new");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->view, 0);
  EXPECT_NE(made->columns, nullptr);
  host->Detach();
  EXPECT_EQ(host->PainterWindow(), nullptr);
  host->Destroy();
  tables->Unsubscribe(&listener_);
  tables->Release();
  DestroyWindow(frame);
}

}  // namespace
