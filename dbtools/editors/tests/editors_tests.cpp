// The table and column editors over a real property list, the development core's
// connection, table manager and publisher, and a SQLite database through ODBC: the rows
// they show, what a save writes (read back with a query of its own), the fonts the
// catalogue setting hides, a failed save that stays modified, and the measures the column
// editor shows sizes in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/db_support.h"
#include "editors/column_editor.h"
#include "editors/editor_rows.h"
#include "editors/table_editor.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

using kxsupport::Narrow;

// Drives the table and column editors the way the property list would and compares what they show
// with what reaches the database. The fixture opens one connection and one list; a test creates an
// editor into editor_, loads a record found by Table, edits rows through Type and saves. Query
// then reads the result over an ODBC connection of its own, so it proves that the save was
// committed. Message boxes raised meanwhile are collected in boxes_. The measure conversions at
// the end need no fixture.
void CALLBACK HearBoxes(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) static_cast<std::vector<std::wstring>*>(data)->push_back(text ? text : L"");
}

// Each test gets a fresh settings file, database file and connection, so nothing saved by one test
// is seen by another. The editor is left null here because the tests choose which kind to create.
class EditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    settings_ = kxsupport::FreshTempPath(L"kxdbt", L"editors.ini");
    ASSERT_TRUE(KxsHostSetSettingsFile(settings_.c_str()));
    // The font rows depend on this setting, so it is fixed before any editor loads; the test about
    // hidden fonts overwrites it.
    SyProfileWriteString(ide_, L"Database", L"NoCatalog", L"0");
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    path_ = kxsupport::FreshTempPath(L"kxdbt", L"editors.db");
    const std::wstring params =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'";
    KcDbTransInit(ide_->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(KcDbConnect(t_, L"", L"", L"", 0)) << Narrow(t_->message);
    // The number of columns matters: the data font test expects four sized rows in the column
    // catalogue, one for each column here.
    Exec(L"create table emp (id integer primary key, name varchar(30), salary decimal(10,2), hired date)");
    // This profile name is the text in parentheses in the expected titles, such as "Table (main) -
    // emp".
    IKcString* profile = kxdb::NewString(L"main");
    ASSERT_EQ(KX_CreateDBConnection(profile, t_, &connection_), S_OK);
    profile->Release();
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    // The window is created without WS_VISIBLE, so it only serves as a parent for the list and
    // nothing appears on the screen.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list_), S_OK);
    // Listening starts last, so boxes_ holds only what is raised after the set-up.
    KxsHostSetListener(HearBoxes, &boxes_);
  }

  // Teardown runs against the order of creation: the editor goes before the list, publisher and
  // connection it was given, and the host goes last because the pool and services come from it.
  // The null checks matter when an assertion ended SetUp early.
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    if (editor_) editor_->Release();
    if (list_) list_->Release();
    if (parent_) DestroyWindow(parent_);
    if (publisher_) publisher_->Release();
    if (connection_) connection_->Release();
    KxsHostDestroy();
  }

  // The commit makes the statement's effect visible to Query's separate connection. A failed
  // assertion returns from this helper only; the calling test carries on.
  void Exec(const std::wstring& sql) {
    ASSERT_TRUE(KcDbExecImmediate(t_, sql.c_str())) << Narrow(t_->message) << " in " << Narrow(sql);
    KcDbCommit(t_);
  }

  // The rows of one SQL query as texts joined by "|".
  std::vector<std::wstring> Query(const std::wstring& sql) {
    std::vector<std::wstring> rows;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC wants the version declared on the environment before a connection handle is allocated
    // from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::wstring connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    if (SQL_SUCCEEDED(
            SQLDriverConnectW(dbc, nullptr, connect.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) &&
        SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)) &&
        SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR*>(sql.c_str()), SQL_NTS))) {
      SQLSMALLINT columns = 0;
      SQLNumResultCols(stmt, &columns);
      while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        std::wstring row;
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
          // A value longer than 511 characters would be cut here, which is ample for the texts the
          // tests compare.
          wchar_t text[512] = {};
          SQLLEN got = 0;
          SQLGetData(stmt, c, SQL_C_WCHAR, text, sizeof(text), &got);
          // A database null becomes the word "null", so it cannot be mistaken for an empty text.
          row += (c > 1 ? L"|" : L"") + (got == SQL_NULL_DATA ? std::wstring(L"null") : std::wstring(text));
        }
        rows.push_back(row);
      }
    } else {
      // A failed connection or statement yields one row "error", so a comparison fails visibly
      // instead of looking like an empty result.
      rows.push_back(L"error");
    }
    // ODBC requires this order: statement, disconnect, connection handle, environment.
    if (stmt) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
  }

  // Lists the tables before searching, and returns a record the caller does not own. The tests go
  // on using it after the manager's reference is released here, and load the same record
  // repeatedly.
  KcDbTable* Table(const wchar_t* name) {
    IKX_TableManager* manager = nullptr;
    if (FAILED(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&manager)))) return nullptr;
    manager->EnsureListed(nullptr, 0);
    IKcString* text = kxdb::NewString(name);
    KcDbTable* table = nullptr;
    manager->FindTable(nullptr, text, &table);
    text->Release();
    manager->Release();
    return table;
  }

  // Returns a reference the caller must release, or null when the list has no such row.
  IKX_Property* Row(const wchar_t* name) {
    IKcString* text = kxdb::NewString(name);
    IKX_Property* row = nullptr;
    if (FAILED(list_->FindProperty(text, &row))) row = nullptr;
    text->Release();
    return row;
  }
  std::wstring Value(const wchar_t* name) {
    IKX_Property* row = Row(name);
    // A missing row gets a text of its own, which lets the column test tell a hidden row from one
    // that is merely empty.
    if (!row) return L"(no row)";
    std::wstring text = kxdb::RowText(row);
    row->Release();
    return text;
  }
  // Types a value into a row as the list does: the value, then the callback.
  void Type(const wchar_t* name, const wchar_t* value) {
    IKX_Property* row = Row(name);
    ASSERT_NE(row, nullptr) << Narrow(name);
    // The callback receives only the row, so the new text has to be in it before the call.
    kxdb::SetRowText(row, value);
    IKX_PropertyCallBack* callback = nullptr;
    editor_->QueryInterface(IID_IKX_PropertyCallBack, reinterpret_cast<void**>(&callback));
    callback->OnPropertyChanged(row);
    callback->Release();
    row->Release();
  }
  // The object travels as an untyped pointer, so kind must agree with the record actually passed.
  HRESULT Load(int32_t kind, void* object) {
    KX_DBNotice notice{connection_, kind, 0, object, nullptr, 0};
    return editor_->Load(&notice);
  }
  std::wstring Title() {
    IKcString* title = nullptr;
    if (FAILED(editor_->GetTitle(&title))) return L"(failed)";
    std::wstring text = kxdb::TextOf(title);
    title->Release();
    return text;
  }
  int Modified() {
    // Starting from -1 keeps a flag that was never written apart from both 0 and 1.
    int flag = -1;
    editor_->IsModified(&flag);
    return flag;
  }

  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_ = {};
  std::wstring settings_, path_;
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  HWND parent_ = nullptr;
  IKX_PropertyList* list_ = nullptr;
  IKX_DBObjectEditor* editor_ = nullptr;
  std::vector<std::wstring> boxes_;
};

// Fonts never stored show as Tahoma -10 in all three groups; a new data size makes every
// column's stored size follow, a new heading size does not; the saved comment and fonts
// are what the page shows next time.
TEST_F(EditorsTest, TableEditorSavesCommentAndFontsAndSizesTheColumnsForTheDataFont) {
  editor_ = CreateTableEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor_, nullptr);
  EXPECT_EQ(editor_->GetTitle(nullptr), E_INVALIDARG);
  EXPECT_EQ(Title(), L"(failed)");  // not filled yet
  KcDbTable* emp = Table(L"emp");
  ASSERT_NE(emp, nullptr);
  ASSERT_EQ(Load(KX_DBKIND_TABLE, emp), S_OK);
  EXPECT_EQ(Title(), L"Table (main) - emp");
  for (const wchar_t* group : {L"Data Font", L"Heading Font", L"Label Font"}) {
    const std::wstring g = group;
    EXPECT_EQ(Value((L"0" + g).c_str()), L"Tahoma") << Narrow(g);
    EXPECT_EQ(Value((L"1" + g).c_str()), L"-10") << Narrow(g);
  }
  EXPECT_EQ(Value(L"TableComment"), L"");
  // Only the result code of Save is checked in these tests; what was written is read back with
  // Query.
  void* record = nullptr;
  EXPECT_EQ(editor_->Save(&record), E_FAIL);  // nothing changed: nothing queued

  // The quotes check that the text survives being put into SQL. The line break is stored as a
  // single newline, and the later load expects carriage return and newline again.
  Type(L"TableComment", L"Staff 'list'\r\nsecond");
  Type(L"1Data Font", L"-12");
  EXPECT_EQ(Modified(), 1);
  ASSERT_EQ(editor_->Save(&record), S_OK) << Narrow(t_->message);
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(Query(L"select comment, data_face, data_height, heading_height from kx_catalog_tables"),
            std::vector<std::wstring>{L"Staff 'list'\nsecond|Tahoma|-12|-10"});
  const std::vector<std::wstring> sized =
      Query(L"select count(*) from kx_catalog_columns where display_height > 0 and display_width > 0");
  EXPECT_EQ(sized, std::vector<std::wstring>{L"4"});

  // -12 points on the 96-dot screen are 16 pixels, 64 report units down.
  EXPECT_EQ(Query(L"select distinct display_height from kx_catalog_columns"), std::vector<std::wstring>{L"64"});
  // The fixed order makes the two snapshots comparable row by row.
  const std::wstring sizes = L"select column_name, display_height, display_width from kx_catalog_columns order by 1";
  const std::vector<std::wstring> before = Query(sizes);
  ASSERT_EQ(Load(KX_DBKIND_TABLE, emp), S_OK);
  EXPECT_EQ(Value(L"TableComment"), L"Staff 'list'\r\nsecond");
  EXPECT_EQ(Value(L"1Data Font"), L"-12");
  // Only the heading size changes in this second edit, so the column sizes must equal the snapshot
  // taken before it.
  Type(L"1Heading Font", L"-14");
  ASSERT_EQ(editor_->Save(&record), S_OK) << Narrow(t_->message);
  EXPECT_EQ(Query(sizes), before);
  EXPECT_EQ(Query(L"select heading_height from kx_catalog_tables"), std::vector<std::wstring>{L"-14"});

  // An empty name is titled "Untitled".
  Type(L"TableName", L"");
  // The title follows the text in the row, not the loaded record, which is still called emp.
  EXPECT_EQ(Title(), L"Table (main) - Untitled");
}

TEST_F(EditorsTest, TableEditorHidesTheFontsWithoutTheCatalogue) {
  editor_ = CreateTableEditor(&context_, connection_, list_, publisher_, parent_);
  KcDbTable* emp = Table(L"emp");
  ASSERT_NE(emp, nullptr);
  // One editor is loaded four times, so the setting has to take effect at each load. "0" comes
  // last to show that the fonts return after being hidden, and the two spellings of yes show that
  // case does not matter.
  for (const wchar_t* setting : {L"1", L"YES", L"yes", L"0"}) {
    SyProfileWriteString(ide_, L"Database", L"NoCatalog", setting);
    ASSERT_EQ(Load(KX_DBKIND_TABLE, emp), S_OK);
    IKX_Property* font = Row(L"0Data Font");
    EXPECT_EQ(font != nullptr, std::wstring(setting) == L"0") << Narrow(setting);
    if (font) font->Release();
    EXPECT_EQ(Value(L"TableName"), L"emp");
  }
}

// A save the database refuses is reported, changes nothing and leaves the editor modified.
TEST_F(EditorsTest, FailedTableSaveIsReportedAndStaysModified) {
  Exec(L"create table kx_saved (table_owner text, table_name text, comment text)");
  // A view takes the catalogue table's name. SQLite refuses writes to a view that has no trigger
  // for them, so the save is bound to fail.
  Exec(L"create view kx_catalog_tables as select * from kx_saved");
  editor_ = CreateTableEditor(&context_, connection_, list_, publisher_, parent_);
  KcDbTable* emp = Table(L"emp");
  ASSERT_NE(emp, nullptr);
  ASSERT_EQ(Load(KX_DBKIND_TABLE, emp), S_OK);
  Type(L"TableComment", L"lost?");
  void* record = nullptr;
  EXPECT_EQ(editor_->Save(&record), E_FAIL);
  EXPECT_EQ(Modified(), 1);
  // One box exactly: the refusal must be neither silent nor reported twice.
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Query(L"select count(*) from kx_saved"), std::vector<std::wstring>{L"0"});
  EXPECT_EQ(Value(L"TableComment"), L"lost?");  // what was typed stays
}

// The column editor's rows follow the column's type; its save writes the column's row and
// leaves the table's alone.
TEST_F(EditorsTest, ColumnEditorShowsRowsByTypeAndSavesOnlyTheColumn) {
  KcDbTable* emp = Table(L"emp");
  ASSERT_NE(emp, nullptr);
  editor_ = CreateTableEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_EQ(Load(KX_DBKIND_TABLE, emp), S_OK);
  // The table's comment is stored first so that the end of the test can show that a column save
  // did not touch it.
  Type(L"TableComment", L"kept");
  void* record = nullptr;
  ASSERT_EQ(editor_->Save(&record), S_OK) << Narrow(t_->message);
  // The first editor is released before the second one fills the same list; TearDown releases only
  // the editor that editor_ holds last.
  editor_->Release();

  editor_ = CreateColumnEditor(&context_, connection_, list_, publisher_, parent_);
  ASSERT_NE(editor_, nullptr);
  auto column = [&](const wchar_t* name) -> KcDbTableColumn* {
    // The position of the walk belongs to the list, so leaving early is harmless: the next search
    // starts over with KcListFirst.
    for (void* item = KcListFirst(emp->columns); item; item = KcListNext(emp->columns)) {
      auto* c = static_cast<KcDbTableColumn*>(item);
      if (c->name && std::wstring(c->name) == name) return c;
    }
    return nullptr;
  };
  struct Case {
    const wchar_t* column;
    std::vector<const wchar_t*> shown, hidden;
  } cases[] = {
      {L"name", {L"DataTypeWidth", L"Case", L"Picture"}, {L"Decimal", L"FractionalPrecision"}},
      {L"salary", {L"Decimal"}, {L"Case", L"Picture"}},
      {L"hired", {}, {L"Case", L"Decimal", L"DataTypeWidth"}},
  };
  for (const Case& c : cases) {
    KcDbTableColumn* col = column(c.column);
    ASSERT_NE(col, nullptr) << Narrow(c.column);
    ASSERT_EQ(Load(KX_DBKIND_COLUMN, col), S_OK);
    EXPECT_EQ(Title(), L"Column (main) - emp:" + std::wstring(c.column));
    for (const wchar_t* name : c.shown) EXPECT_NE(Value(name), L"(no row)") << Narrow(c.column) << " " << Narrow(name);
    for (const wchar_t* name : c.hidden) EXPECT_EQ(Value(name), L"(no row)") << Narrow(c.column) << " " << Narrow(name);
    // No label has been stored for the column yet, so its own name is shown.
    EXPECT_EQ(Value(L"Label"), c.column);
    EXPECT_EQ(Value(L"LabelPos"), L"Left");      // code 0 shows code 23
    EXPECT_EQ(Value(L"HeadingPos"), L"Center");  // code 0 shows code 25
  }
  KcDbTableColumn* name = column(L"name");
  ASSERT_EQ(Load(KX_DBKIND_COLUMN, name), S_OK);
  EXPECT_EQ(Value(L"DataTypeWidth"), L"30");
  Type(L"Label", L"Employee's name");
  Type(L"Case", L"Upper");
  // Half an inch is 192 report units at 384 to the inch, the value expected in the catalogue
  // below.
  Type(L"Height", L"0.500");
  ASSERT_EQ(editor_->Save(&record), S_OK) << Narrow(t_->message);
  EXPECT_EQ(Modified(), 0);
  // The chosen "Upper" is stored as its code, 27, not as the text shown in the row.
  EXPECT_EQ(Query(L"select label, case_code, display_height from kx_catalog_columns where column_name = 'name'"),
            std::vector<std::wstring>{L"Employee's name|27|192"});
  EXPECT_EQ(Query(L"select comment from kx_catalog_tables"), std::vector<std::wstring>{L"kept"});
}

// System 1 gives thousandths of an inch and system 0 thousandths of a centimetre: 384 units down
// are 1000 or 2540. With the character width of 7 used here the widths come out at seven eighths
// of that, so 2540 becomes 2222.5, expected as 2223.
TEST(EditorMeasures, ReportUnitsBecomeInchesAndCentimetresAndBack) {
  struct Case {
    int32_t units;
    int32_t system;
    int32_t across, down;  // thousandths
  } cases[] = {{384, 1, 875, 1000}, {3072, 1, 7000, 8000}, {384, 0, 2223, 2540}, {0, 1, 0, 0}, {-384, 1, -875, -1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(PDX_ConvKXWidth2Measure(c.units, c.system, 96, 7), c.across) << c.units;
    EXPECT_EQ(PDX_ConvKXHeight2Measure(c.units, c.system, 96, 16), c.down) << c.units;
    // Heights must survive the trip back to units exactly, including zero and negative values; the
    // way back for widths is checked once, below the loop.
    EXPECT_EQ(PDX_ConvMeasureHeight2KX(c.down, c.system, 96, 16), c.units) << c.units;
  }
  EXPECT_EQ(PDX_ConvMeasureWidth2KX(7000, 1, 96, 7), 3072);
  EXPECT_EQ(kxdb::CKXDS_ColumnEditor::ParseThousandths(L"1.25"), 1250);
  // Text that is not a number counts as zero.
  EXPECT_EQ(kxdb::CKXDS_ColumnEditor::ParseThousandths(L"abc"), 0);
  EXPECT_EQ(kxdb::CKXDS_ColumnEditor::ParseThousandths(L"-0.5"), -500);
  // Only the order is checked, a larger last argument giving a wider column, so no exact width is
  // fixed here.
  EXPECT_GT(PDX_DefaultColumnWidth(nullptr, nullptr, 1, 30), PDX_DefaultColumnWidth(nullptr, nullptr, 1, 4));
}

}  // namespace
