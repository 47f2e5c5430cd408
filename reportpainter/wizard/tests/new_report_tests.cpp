// kx_add_test: FOCUS
// New reports on a real SQLite file: procedure-call texts told from SELECTs with their
// result-set numbers; a graphic select refused over ODBC; the source columns of a SELECT
// described (with its tables) and of a column list; a report of each way loaded onto the
// canvas, a refused statement giving message 3784 and nothing loaded; the English Wizard
// dialog's choice; the add-on unavailable without a connection.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/procedure_source.h"
#include "layout/tests/painter_context_fixture.h"
#include "sourcewriter/source_sections.h"
#include "wizard/english_query.h"
#include "wizard/new_report.h"
#include "wizard/wizard_apply.h"

namespace {

std::vector<std::wstring> g_boxes;

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text2 ? text2 : L"");
}

TEST(ProcedureCalls, TextsAndResultSets) {
  const struct {
    const wchar_t* text;
    int procedure;
    int resultSet;
    const wchar_t* rest;
  } cases[] = {
      {L"execute p 1", 1, 1, L"execute p 1"},
      {L"  EXECUTE p", 1, 1, L"  EXECUTE p"},
      {L"2 execute p 1", 1, 2, L"execute p 1"},
      {L"12\t  exec p", 1, 12, L"exec p"},
      {L"1234567 execute p", 1, 12345, L"67 execute p"},
      {L"0 execute p", 1, 1, L"execute p"},
      {L"select a from t", 0, 1, L"select a from t"},
      {L"executed", 1, 1, L"executed"},
      {L"", 0, 1, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pgvIsProcedureCall(c.text), c.procedure) << c.text;
    const wchar_t* rest = nullptr;
    EXPECT_EQ(pgvProcedureResultSet(c.text, &rest), c.resultSet) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
  EXPECT_EQ(pgvIsProcedureCall(nullptr), 0);
  EXPECT_EQ(pgvDeclareProcedure(nullptr, L"execute p"), 0);
}

class NewReportTest : public painter_tests::PainterContextTest {
 protected:
  static void SetUpTestSuite() {
    SyIdeContext* ide = painter_tests::PainterIde();
    KxsHostSetListener(Listen, nullptr);
    database_ = kxsupport::FreshTempPath(L"gvnewreport", L"new.db");
    ini_ = kxsupport::FreshTempPath(L"gvnewreport", L"kx.ini");
    const std::wstring connect =
        L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(database_) + L"'";
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", connect.c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    ASSERT_EQ(KcDbExecImmediate(t, L"create table emp (id integer primary key, name varchar(20), pay real)"), 1);
    ASSERT_EQ(KcDbExecImmediate(t, L"create table dept (id integer, title varchar(10))"), 1);
    KcDbCommit(t);
    KcDbRelease(t);
    KcPoolDestroy(pool);
    WritePrivateProfileStringW(L"Database", L"ConnectString", connect.c_str(), ini_.c_str());
    WritePrivateProfileStringW(L"Database", L"StayConnected", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    ASSERT_NE(PDX_Signon(ide, L"", nullptr, 0), nullptr);
  }
  static void TearDownTestSuite() {
    PDX_Signoff(painter_tests::PainterIde());
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(database_.c_str());
  }
  void SetUp() override {
    PainterContextTest::SetUp();
    g_boxes.clear();
  }
  KcDbTransaction* Transaction() { return static_cast<KcDbTransaction*>(context_.ide->transaction); }
  static std::wstring database_, ini_;
};

std::wstring NewReportTest::database_, NewReportTest::ini_;

TEST_F(NewReportTest, SourceStatements) {
  std::wstring sql, error;
  EXPECT_EQ(pgvSourceStatement(Transaction(), L"select id from emp", sql, error), 1);
  EXPECT_EQ(sql, L"select id from emp");
  // Over ODBC no select builder turns a graphic select into SQL.
  EXPECT_EQ(pgvSourceStatement(Transaction(), L"kxselect TABLE emp", sql, error), 0);
  EXPECT_TRUE(sql.empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(NewReportTest, SourceColumns) {
  GvSourceColumns columns;
  ASSERT_EQ(pgvCollectSourceColumns(&context_, L"select e.id, e.name, d.title from emp e, dept d where e.id = d.id",
                                    nullptr, nullptr, &columns),
            1);
  EXPECT_EQ(columns.names, (std::vector<std::wstring>{L"id", L"name", L"title"}));
  EXPECT_EQ(columns.tables, (std::vector<std::wstring>{L"emp", L"dept"}));
  GvColumnListRequest* list = pgvParseColumnListText(context_.pool, context_.subPool, L"a,string,10,\\tb,number,\\t");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(pgvCollectSourceColumns(&context_, nullptr, list, nullptr, &columns), 1);
  EXPECT_EQ(columns.names, (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_TRUE(columns.tables.empty());
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(pgvCollectSourceColumns(&context_, L"select nothing from nowhere", nullptr, nullptr, &columns), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind(L"Cannot create Gridvale.", 0), 0u);
}

TEST_F(NewReportTest, ReportsLoaded) {
  ASSERT_EQ(pgvNewReportFromSelect(&context_, L"select id, name, pay from emp", 11, nullptr), 1);
  EXPECT_EQ(context_.loadedControls, 6);  // a heading and a column each
  ASSERT_NE(context_.layout, nullptr);
  EXPECT_EQ(context_.layout->data->columnCount, 3);
  EXPECT_TRUE(g_boxes.empty());
  // A refused statement: message 3784 with the database's text, the report left as it was.
  EXPECT_EQ(pgvNewReportFromSelect(&context_, L"select nope from emp", 11, nullptr), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find(L"nope"), std::wstring::npos);
  EXPECT_EQ(context_.layout->data->columnCount, 3);
  // The group style's sheet is refused by the quiet host: nothing more is done.
  g_boxes.clear();
  EXPECT_EQ(pgvNewReportFromSelect(&context_, L"select id from emp", 6, nullptr), 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(context_.layout->data->columnCount, 3);
  GvColumnListRequest* list =
      pgvParseColumnListText(context_.pool, context_.subPool, L"a,string,10,\\tb,number,\\tc,date,\\t");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(pgvNewReportFromColumns(&context_, list, 5, nullptr), 1);
  EXPECT_EQ(context_.layout->data->columnCount, 3);
  EXPECT_EQ(context_.style, 1);  // the grid style's processing code
}

// A new graph report makes its graph the current control, a new OLE report its OLE control;
// a tabular one leaves none current.
TEST_F(NewReportTest, GraphOrOleMadeCurrent) {
  const struct {
    int style;
    int kind;  // -1: no current control
  } cases[] = {{4, GV_KIND_GRAPH}, {9, GV_KIND_OLE}, {11, -1}};
  for (const auto& c : cases) {
    context_.currentControl = nullptr;
    ASSERT_EQ(pgvNewReportFromSelect(&context_, L"select id, name, pay from emp", c.style, nullptr), 1) << c.style;
    auto* current = static_cast<KXDrawGob*>(context_.currentControl);
    if (c.kind < 0) {
      EXPECT_EQ(current, nullptr);
      continue;
    }
    ASSERT_NE(current, nullptr) << c.style;
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, current));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, c.kind);
  }
  EXPECT_TRUE(g_boxes.empty());
}

// A crosstab request of the wizard: the report of its SELECT with the request's definition,
// built dynamic unless the request's static flag is set (static: a value column for each of
// the three ids the rows hold, dynamic: one computed at each retrieve); the written source
// compiles with it.
TEST_F(NewReportTest, WizardCrosstab) {
  ASSERT_EQ(KcDbExecImmediate(Transaction(), L"insert into emp values (1, 'a', 10), (2, 'b', 20), (3, 'a', 30)"), 1);
  KcDbCommit(Transaction());
  for (int isStatic : {0, 1}) {
    GvNewReportRequest request{};
    request.reportKind = 2;
    request.texts[0] = L"select id, name, pay from emp";
    request.texts[2] = L"name";
    request.texts[3] = L"sum(pay for crosstab)";
    request.texts[4] = L"id";
    request.values[0] = isStatic;
    ASSERT_EQ(pgvBuildWizardRequest(&context_, &request), 1) << isStatic;
    ASSERT_NE(context_.layout->crosstab, nullptr);
    EXPECT_STREQ(pgvKindField(context_.layout->crosstab, L"rows"), L"name");
    EXPECT_STREQ(pgvKindField(context_.layout->crosstab, L"columns"), L"id");
    EXPECT_EQ(context_.layout->crosstab->flagByte & 0x40, isStatic ? 0 : 0x40);
    EXPECT_EQ(context_.modified, 1);
    // The row column and the value columns.
    EXPECT_EQ(context_.layout->data->columnCount, isStatic ? 4 : 2) << isStatic;
    wchar_t* source = nullptr;
    ASSERT_GT(pgvPrepareSource(&context_, &source), 0);
    GveObject* report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
    KcPoolFree(context_.pool, source);
    ASSERT_NE(report, nullptr);
    GveCrosstabNames names{};
    ASSERT_GT(GveGetCrosstabNames(report, &names), 0);
    ASSERT_EQ(names.counts[GVE_CROSSTAB_ROWS], 1);
    EXPECT_STREQ(names.lists[GVE_CROSSTAB_ROWS][0], L"name");
    ASSERT_EQ(names.counts[GVE_CROSSTAB_COLUMNS], 1);
    EXPECT_STREQ(names.lists[GVE_CROSSTAB_COLUMNS][0], L"id");
    GveReleaseCrosstabNames(report, &names);
    GveDestroyObject(report);
  }
  EXPECT_TRUE(g_boxes.empty());
  ASSERT_EQ(KcDbExecImmediate(Transaction(), L"delete from emp"), 1);
  KcDbCommit(Transaction());
  // A static crosstab of no rows is not built: messages 3894 and 3847.
  GvNewReportRequest empty{};
  empty.reportKind = 2;
  empty.texts[0] = L"select id, name, pay from emp";
  empty.texts[2] = L"name";
  empty.texts[3] = L"sum(pay for crosstab)";
  empty.texts[4] = L"id";
  empty.values[0] = 1;
  EXPECT_EQ(pgvBuildWizardRequest(&context_, &empty), 0);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1], L"Failed to build crosstab Gridvale.");
  g_boxes.clear();
  // A report without a crosstab takes no crosstab definition: message 3847.
  ASSERT_EQ(pgvNewReportFromSelect(&context_, L"select id from emp", 11, nullptr), 1);
  GvNewReportRequest request{};
  EXPECT_EQ(pgvApplyWizardCrosstab(&context_, &request), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Failed to build crosstab Gridvale.");
}

// A compiled entry older than its source is ignored: the source is compiled and stored as
// the entry's new compiled form, which the next load takes.
TEST_F(NewReportTest, EntryCompiledAgain) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvnewreport", L"entries.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  const std::wstring old = L"release 17;\r\ngridvale(units=1)\r\ntable(column=(type=long name=a dbname=\"a\"))\r\n";
  GveObject* compiled = GveCreateFromSyntax(old.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(compiled, nullptr);
  ASSERT_NE(GveWriteObjectFile(compiled, library.c_str(), L"emps"), 0);
  GveDestroyObject(compiled);
  Sleep(1100);
  const std::string source =
      "release 17;\r\ngridvale(units=1)\r\ntable(column=(type=long name=a dbname=\"a\") "
      "column=(type=char(10) name=b dbname=\"b\"))\r\n";
  KCLIB handle = KcLibOpen(context_.pool, library.c_str(), KC_LIB_WRITE, 0);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(KcLibEntryOpen(handle, L"emps.srd", KC_LIB_WRITE, nullptr), 0);
  ASSERT_GT(KcLibEntryWrite(handle, source.data(), static_cast<uint32_t>(source.size())), 0);
  KcLibEntryClose(handle);
  KcLibClose(handle);
  auto times = [&](uint32_t* sourceTime, uint32_t* compiledTime) {
    KCLIB reading = KcLibOpen(context_.pool, library.c_str(), KC_LIB_READ, 0);
    ASSERT_NE(reading, nullptr);
    KcLibEntryInfoRecord a{}, b{};
    EXPECT_EQ(KcLibEntryInfo(reading, L"emps.srd", &a), 0);
    EXPECT_EQ(KcLibEntryInfo(reading, L"emps.gvo", &b), 0);
    *sourceTime = a.time;
    *compiledTime = b.time;
    KcLibClose(reading);
  };
  uint32_t sourceTime = 0, compiledTime = 0;
  times(&sourceTime, &compiledTime);
  ASSERT_LT(compiledTime, sourceTime);
  const std::wstring name = library + L"(emps.srd)";
  GveObject* report = pgvLoadLibraryEntry(&context_, name.c_str(), 0);
  ASSERT_NE(report, nullptr);
  wchar_t* columns = GveDescribe(report, L"gridvale.table.columns");
  EXPECT_STREQ(columns, L"a\tb");
  GveFreeString(columns);
  GveDestroyObject(report);
  times(&sourceTime, &compiledTime);
  EXPECT_GE(compiledTime, sourceTime);
  // The stored form has both columns.
  report = GveLoadObject(library.c_str(), L"emps");
  ASSERT_NE(report, nullptr);
  columns = GveDescribe(report, L"gridvale.table.columns");
  EXPECT_STREQ(columns, L"a\tb");
  GveFreeString(columns);
  GveDestroyObject(report);
  DeleteFileW(library.c_str());
}

TEST(EnglishQuery, DialogChoice) {
  painter_tests::PainterIde();
  const struct {
    int click;  // 0 none
    int button;
  } cases[] = {{0, 111}, {112, 112}, {111, 111}};
  for (const auto& c : cases) {
    GvEwizChoice choice{0, 0};
    HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3456), nullptr, PGV_EwizDlgProc,
                                     reinterpret_cast<LPARAM>(&choice));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetPropW(dialog, L"PEWIZDLG"), nullptr);
    if (c.click) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.click, 1), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(choice.button, c.button) << c.click;
    DestroyWindow(dialog);
  }
}

TEST(EnglishQuery, NothingWithoutConnection) {
  SyIdeContext* ide = painter_tests::PainterIde();
  void* kept = ide->transaction;
  ide->transaction = nullptr;
  const std::wstring settings = kxsupport::FreshTempPath(L"gvnewreport", L"none.ini");
  KxsHostSetSettingsFile(settings.c_str());
  EXPECT_EQ(EwizIsAvail(ide), 0);
  EXPECT_EQ(EwizDisconnect(ide), 0);
  EXPECT_EQ(EwizClear(), 0);
  EXPECT_EQ(EwizLexiconMaint(ide, 0), 0);
  KxsHostSetSettingsFile(nullptr);
  ide->transaction = kept;
}

}  // namespace
