// Executing a pipeline over two SQLite databases through the painter's commands, the engine
// and a painter record as the window makes it: create and replace (the question answered No
// moves nothing), the refusals before a run (1107, 1108, 1110, 1112), a replace whose
// retrieval fails keeping the old table and its rows, and failed rows that put the painter
// into error mode, are corrected in the error-row grid and applied by Update database, after
// which Design returns. What each run wrote is read back over ODBC.
#include <windows.h>

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "gvengine/gve_control.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"
#include "painter/derived_destination.h"
#include "painter/execute.h"
#include "painter/meter.h"
#include "painter/tests/painter_test_support.h"

namespace {

using pdp_test::g_painter;
using pdp_test::Hear;
using pdp_test::Heard;
// Receives the WM_COMMAND messages the tests send to the window. SetUp points g_painter at the
// fixture's record before the first command, and TearDown clears it before anything else.
constexpr WNDPROC PainterProc = pdp_test::RunCommandProc;

// The rows of a query over a SQLite file, each "v1|v2|..." with "null" for a null value.
std::vector<std::string> Rows(const std::wstring& path, const std::wstring& sql) {
  // A failed connection or statement comes back as a single marker row. An empty result would look
  // like an empty table, while the marker makes the caller's comparison fail and show the cause.
  std::vector<std::string> rows;
  SQLHANDLE env = SQL_NULL_HANDLE, dbc = SQL_NULL_HANDLE, stmt = SQL_NULL_HANDLE;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // Declared before the connection's wrapper, so it is destroyed after it; an ODBC environment
  // cannot be freed while it still has a connection.
  kxsupport::OdbcHandle envHandle(SQL_HANDLE_ENV, env);
  // ODBC wants the version set before a connection handle is allocated on the environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  kxsupport::OdbcHandle dbcHandle(SQL_HANDLE_DBC, dbc);
  std::wstring connect = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path);
  if (!kxsupport::OdbcSucceeded(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(connect.data()), SQL_NTS,
                                                  nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    rows.push_back("<no connection>");
    return rows;
  }
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  kxsupport::OdbcHandle stmtHandle(SQL_HANDLE_STMT, stmt);
  if (!kxsupport::OdbcSucceeded(kxsupport::OdbcExecDirect(stmt, sql, true))) {
    rows.push_back("<error>");
    // A connection has to be disconnected before its handle can be freed, so this early return
    // does it just as the normal end does.
    SQLDisconnect(dbc);
    return rows;
  }
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt, &columns);
  while (kxsupport::OdbcSucceeded(SQLFetch(stmt))) {
    std::string row;
    // ODBC numbers result columns from 1.
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
      // Cleared for every column, so a value the driver does not write cannot show the text of the
      // column before.
      char buffer[512] = {};
      SQLLEN length = 0;
      SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof(buffer), &length);
      row += (c > 1 ? "|" : "") + (length == SQL_NULL_DATA ? std::string("null") : std::string(buffer));
    }
    rows.push_back(row);
  }
  SQLFreeStmt(stmt, SQL_CLOSE);
  SQLDisconnect(dbc);
  return rows;
}

// Builds by hand the records a painter window would work with and links them: painter to pipeline,
// pipeline to meter, meter back to painter. The records are value-initialised members, so whatever
// SetUp leaves out is null or zero. The engine uses the two connections made here, while Rows
// opens one of its own and therefore sees only what a run has committed.
class ExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    settings_ = kxsupport::FreshTempPath(L"kxppexec", L"kx.ini");
    ASSERT_TRUE(KxsHostSetSettingsFile(settings_.c_str()));
    KxsHostReportStatus(1);
    KxsHostSetListener(Hear, &heard_);
    source_ = kxsupport::FreshTempPath(L"kxppexec", L"source.db");
    destination_ = kxsupport::FreshTempPath(L"kxppexec", L"destination.db");
    src_ = Connect(source_);
    dst_ = Connect(destination_);
    ASSERT_TRUE(src_ && dst_);
    Exec(src_, L"create table items (id integer primary key, name varchar(40), price decimal(10,2), note varchar(20))");
    Exec(src_,
         L"insert into items values (1, 'plain', 1.50, null), (2, 'it''s', 2.25, 'x'), (3, 'caf\u00e9', 1000.01, "
         L"'y')");
    KcDbCommit(src_);

    WNDCLASSW wc{};
    wc.lpfnWndProc = PainterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kxpp_execute_test_painter";
    // From the second test in a process on, the class is already registered and this call fails.
    // Its result is not looked at, because the window creation below finds the class by name
    // either way.
    RegisterClassW(&wc);
    window_ =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    painter_.ide = ide_;
    painter_.pool = ide_->pool;
    // Shared by painter and pipeline, so it may be closed only after the pipeline has been
    // released.
    painter_.subPool = KcSubPoolOpen(ide_->pool);
    painter_.instance = kxpp::ThisModule();
    painter_.painterWindow = window_;
    painter_.governorValues = &governor_;
    painter_.caption = caption_;
    painter_.pipeline = &pipeline_;
    painter_.dataSource = &statement_;
    painter_.columnGrid = &columnPane_;
    painter_.optionsGrid = &optionsPane_;
    pipeline_.pool = ide_->pool;
    pipeline_.subPool = painter_.subPool;
    pipeline_.instance = painter_.instance;
    pipeline_.errorGridStyle = 0x46300000;
    pipeline_.sourceConnection = src_;
    pipeline_.destinationConnection = dst_;
    pipeline_.sourceConnected = 1;
    pipeline_.meter = &meter_;
    meter_.ide = ide_;
    meter_.painter = &painter_;
    meter_.painterWindow = window_;
    g_painter = &painter_;
  }
  // The order matters. Commands lose their painter first, the pipeline is released while its
  // connections and pool still exist, and the listener goes before the member it writes to. The
  // files are deleted last, when the connections no longer hold them.
  void TearDown() override {
    g_painter = nullptr;
    PlReleasePipeline(&pipeline_);
    KxsHostSetListener(nullptr, nullptr);
    kxpp::ForgetMeterItems(window_);
    DestroyWindow(window_);
    if (src_) KcDbTransFree(src_);
    if (dst_) KcDbTransFree(dst_);
    KcSubPoolClose(ide_->pool, painter_.subPool);
    KxsHostSetSettingsFile(nullptr);
    for (const std::wstring& path : {settings_, source_, destination_}) DeleteFileW(path.c_str());
  }

  KcDbTransaction* Connect(const std::wstring& path) { return pdp_test::ConnectSqlite(ide_->pool, path); }
  // A failing statement marks the test as failed but does not end it. Nothing is committed here;
  // callers commit whenever another connection has to see the change.
  static void Exec(KcDbTransaction* t, const wchar_t* sql) {
    EXPECT_TRUE(KcDbExecImmediate(t, sql)) << kxsupport::Narrow(t->message);
  }

  // The pipeline of `select` into the table `table` by `option`, described as the painter
  // describes a new source and derives its destination.
  void Define(const wchar_t* select, const wchar_t* table, int option) {
    // Releasing first lets a test define a second pipeline on the same record. The connections and
    // the meter are then set again, before the describe step needs them.
    PlReleasePipeline(&pipeline_);
    pipeline_.sourceConnection = src_;
    pipeline_.destinationConnection = dst_;
    pipeline_.meter = &meter_;
    // The statement record points into this member's buffer, so the text must not change while the
    // pipeline is in use.
    select_ = select;
    statement_.select = select_.data();
    pipeline_.source = PlDescribeSelect(&pipeline_, select, nullptr);
    ASSERT_NE(pipeline_.source, nullptr) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
    pipeline_.destination = kxpp::DeriveDestination(&painter_, pipeline_.source);
    ASSERT_NE(pipeline_.destination, nullptr);
    ASSERT_TRUE(PlSetTableName(&pipeline_, pipeline_.destination, dst_, table, L'"'));
    // Set only after DeriveDestination, which itself switches the option to create; in the other
    // order an append or replace would run as a create.
    pipeline_.option = pipeline_.pendingOption = static_cast<int16_t>(option);
    pipeline_.commitFactor = 100;
    pipeline_.maxErrors = 100;
    // Only here are the records of boxes and status texts cleared, so several runs after one
    // Define add up in them.
    heard_.boxes.clear();
    heard_.statuses.clear();
  }
  // SendMessageW returns once the command has been handled, so the results can be checked on the
  // next line.
  void Execute() { SendMessageW(window_, WM_COMMAND, PDP_CMD_EXECUTE, 0); }

  SyIdeContext* ide_ = nullptr;
  std::wstring settings_, source_, destination_, select_;
  KcDbTransaction* src_ = nullptr;
  KcDbTransaction* dst_ = nullptr;
  HWND window_ = nullptr;
  Heard heard_;
  wchar_t caption_[40] = L"Data Pipeline";
  GovernorValues governor_{};
  PipelineDefinition pipeline_{};
  MeterRecord meter_{};
  SourceStatement statement_{};
  GridPane columnPane_{}, optionsPane_{};
  // Holds pointers to the members above, which must therefore stay in place as long as the painter
  // is used.
  PipelinePainter painter_{};
};

// The values as SQLite returns them in text form: 1.50 in a decimal column is stored as a number
// and reads 1.5, and the accented letter arrives as its two UTF-8 bytes.
const std::vector<std::string> kAllRows = {"1|plain|1.5|null", "2|it's|2.25|x", "3|caf\xc3\xa9|1000.01|y"};

TEST_F(ExecuteTest, CreatesThenRefusesToCreateAgainAndReplacesOnlyWhenConfirmed) {
  Define(L"select id, name, price, note from items", L"copied", PL_OPTION_CREATE);
  Execute();
  EXPECT_TRUE(heard_.boxes.empty()) << kxsupport::Narrow(heard_.boxes.empty() ? L"" : heard_.boxes[0]);
  EXPECT_EQ(Rows(destination_, L"select id, name, price, note from copied order by id"), kAllRows);
  EXPECT_EQ(painter_.busy, 0);
  EXPECT_EQ(painter_.errorMode, 0);
  EXPECT_EQ(heard_.statuses, (std::vector<uint32_t>{8303, 8349, 8307, 8339}));

  Execute();  // create again
  EXPECT_EQ(heard_.boxes, (std::vector<std::wstring>{L"Table copied already exists."}));

  // The extra row tells the two answers apart: the copied table still counts 3 after No and 4
  // after Yes.
  Exec(src_, L"insert into items values (4, 'late', 4, 'z')");
  KcDbCommit(src_);
  Define(L"select id, name, price, note from items", L"copied", PL_OPTION_REPLACE);
  // Has to be queued before the command is sent, since the question comes up inside Execute, which
  // does not return until it is answered.
  KxsHostQueueAnswer(IDNO);
  Execute();
  EXPECT_EQ(heard_.boxes, (std::vector<std::wstring>{L"You are about to delete table copied. Are you sure?"}));
  EXPECT_EQ(Rows(destination_, L"select count(*) from copied"), (std::vector<std::string>{"3"}));
  // Answering No is a choice and not an error, so the pipeline carries no message afterwards.
  EXPECT_EQ(pipeline_.message, nullptr);

  KxsHostQueueAnswer(IDYES);
  Execute();
  // The question of the refused run is still in the list, so two boxes mean one question per run
  // and no error box from the second.
  EXPECT_EQ(heard_.boxes.size(), 2u);
  EXPECT_EQ(Rows(destination_, L"select count(*) from copied"), (std::vector<std::string>{"4"}));
}

// The transaction the engine writes through is wrapped as a connection named "Dst" and reaches the
// painter through its connection manager. The table manager queried below belongs to that same
// connection, so the test can see there what the run reported.
TEST_F(ExecuteTest, TheIdeLearnsOfTheTableACreateMade) {
  IKX_DBConnectionManager* manager = nullptr;
  ASSERT_EQ(KX_CreateDBConnectionManager(ide_, 0, 0, &manager), S_OK);
  IKcString* name = nullptr;
  KcStringCreate(L"Dst", &name);
  IKX_DBConnection* connection = nullptr;
  ASSERT_EQ(KX_CreateDBConnection(name, dst_, &connection), S_OK);
  ASSERT_EQ(manager->AddConnection(name, connection, 0), S_OK);
  painter_.connectionManager = manager;
  IKX_TableManager* tables = nullptr;
  ASSERT_EQ(connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables)), S_OK);
  // Asks the manager afresh at each call, so the result reflects the latest run; null means it
  // holds no table of that name.
  auto held = [&]() {
    IKcString* table = nullptr;
    KcStringCreate(L"made", &table);
    KcDbTable* found = nullptr;
    tables->FindTable(nullptr, table, &found);
    table->Release();
    return found;
  };
  Define(L"select id, name from items", L"made", PL_OPTION_CREATE);
  Execute();
  ASSERT_EQ(Rows(destination_, L"select count(*) from made"), (std::vector<std::string>{"3"}));
  KcDbTable* first = held();
  ASSERT_NE(first, nullptr);
  // A replace refreshes the record the manager holds instead of adding a second one.
  Define(L"select id, name from items", L"made", PL_OPTION_REPLACE);
  KxsHostQueueAnswer(IDYES);
  Execute();
  int count = 0;
  // Counts by enumeration, because a lookup by name gives a single record even if the manager held
  // two.
  tables->ResetEnumeration();
  for (KcDbTable* t = nullptr; SUCCEEDED(tables->NextTable(&t)) && t;)
    if (std::wstring(t->name) == L"made") ++count;
  EXPECT_EQ(count, 1);
  EXPECT_NE(held(), nullptr);
  // Taken out of the painter before the manager is released, so the record keeps no pointer to a
  // released object during TearDown.
  painter_.connectionManager = nullptr;
  tables->Release();
  connection->Release();
  name->Release();
  manager->Release();
}

TEST_F(ExecuteTest, RefusalsBeforeTheRunNameTheTable) {
  // Each refusal has to show three things: exactly one box with this text, a painter that is not
  // left busy, and no table created on the way.
  struct Case {
    int option;
    bool readOnly;
    const wchar_t* message;
  } cases[] = {
      {PL_OPTION_REFRESH, false, L"Table absent not found."},
      {PL_OPTION_APPEND, false, L"Table absent not found."},
      {PL_OPTION_CREATE, true, L"Destination database is read-only.\n\rUpdates are not allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Define(L"select id, name from items", L"absent", c.option);
    // Only the flag in the connection record changes, not the database file. It is set back right
    // after the run so that the next case starts writable.
    dst_->readOnly = c.readOnly ? 1 : 0;
    Execute();
    dst_->readOnly = 0;
    EXPECT_EQ(heard_.boxes, (std::vector<std::wstring>{c.message}));
    EXPECT_EQ(painter_.busy, 0);
    // Looks in SQLite's own catalogue, because a select from the missing table would only give the
    // error marker.
    EXPECT_EQ(Rows(destination_, L"select count(*) from sqlite_master where name = 'absent'"),
              (std::vector<std::string>{"0"}));
  }
  // Update needs key columns in the destination.
  Exec(dst_, L"create table keyless (id integer, name varchar(40))");
  KcDbCommit(dst_);
  Define(L"select id, name from items", L"keyless", PL_OPTION_UPDATE);
  // The source table has a primary key, so any key flag taken over from it is cleared. The
  // destination table exists this time, which leaves the missing key as the reason to refuse.
  for (int i = 0; i < pipeline_.destination->columnCount; ++i) pipeline_.destination->columns[i].key = 0;
  Execute();
  EXPECT_EQ(heard_.boxes, (std::vector<std::wstring>{L"Key must be specified for update option."}));
}

// The source is described while its table still exists and dropped only afterwards, so the failure
// comes during the run, after Yes has been answered. Row 7 exists only in the old destination
// table; reading it back shows that the old table was kept rather than rebuilt.
TEST_F(ExecuteTest, AReplaceWhoseRetrievalFailsKeepsTheOldTableAndItsRows) {
  Exec(dst_, L"create table kept (id integer, name varchar(40))");
  Exec(dst_, L"insert into kept values (7, 'old')");
  KcDbCommit(dst_);
  Define(L"select id, name from items", L"kept", PL_OPTION_REPLACE);
  Exec(src_, L"drop table items");  // the retrieval cannot run any more
  KcDbCommit(src_);
  KxsHostQueueAnswer(IDYES);
  Execute();
  ASSERT_EQ(heard_.boxes.size(), 2u);  // the question, then the database's message
  EXPECT_NE(heard_.boxes[1].find(L"Database error"), std::wstring::npos) << kxsupport::Narrow(heard_.boxes[1]);
  EXPECT_EQ(Rows(destination_, L"select id, name from kept"), (std::vector<std::string>{"7|old"}));
  EXPECT_EQ(painter_.busy, 0);
}

TEST_F(ExecuteTest, FailedRowsAreCorrectedAndAppliedThenDesignReturns) {
  Exec(dst_,
       L"create table target (id integer primary key, name varchar(40) not null, price decimal(10,2), "
       L"note varchar(20))");
  KcDbCommit(dst_);
  // Described while the names are still filled in. The update that follows changes only rows, so
  // the definition still fits and the failures appear during the run.
  Define(L"select id, name, price, note from items", L"target", PL_OPTION_APPEND);
  // Row 1 goes in; a not-null name fails rows 2 and 3.
  Exec(src_, L"update items set name = null where id > 1");
  KcDbCommit(src_);
  Execute();
  // The good row is visible over a separate connection, so it was committed although other rows of
  // the same run failed.
  EXPECT_EQ(Rows(destination_, L"select id, name from target"), (std::vector<std::string>{"1|plain"}));
  ASSERT_NE(meter_.errorGrid, nullptr);
  HWND grid = meter_.errorGrid->control;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(painter_.errorMode, 1);
  // Unlike a run without errors, which ends at 0, this one leaves the painter busy until the
  // failed rows have been dealt with.
  EXPECT_EQ(painter_.busy, 1);
  EXPECT_EQ(pipeline_.hasErrorRows, 1);
  EXPECT_EQ(SyGetPainterMode(window_), static_cast<UINT>(PDP_COMMAND_SET_ERRORS));
  // These commands report state 2 while error rows are pending; after the update the test expects
  // 1 again for Execute and Edit Source.
  for (UINT command : {PDP_CMD_EDIT_SOURCE, PDP_CMD_BLOB, PDP_CMD_EXECUTE})
    EXPECT_EQ(SyGetCommandState(window_, command), 2) << command;
  EXPECT_EQ(kxpp::MeterItemText(window_, 3), std::wstring(L"Errors: 2"));
  EXPECT_EQ(heard_.statuses.back(), 8319u);

  // Execute in error mode runs nothing; the rows are corrected in the grid and applied.
  Execute();
  EXPECT_EQ(Rows(destination_, L"select count(*) from target"), (std::vector<std::string>{"1"}));
  // The grid holds only the failed rows, so its row 1 is the source row with id 2 and its row 2
  // the one with id 3. Column 2 is the name, following the order of the select.
  ASSERT_EQ(GveSetItemString(grid, 1, 2, L"fixed two"), 0);
  ASSERT_EQ(GveSetItemString(grid, 2, 2, L"fixed three"), 0);
  SendMessageW(window_, WM_COMMAND, PDP_CMD_UPDATE_DB, 0);
  // Price and note were not touched in the grid, so finding them here shows that the whole failed
  // row was kept and not just the corrected column.
  EXPECT_EQ(Rows(destination_, L"select id, name, price, note from target order by id"),
            (std::vector<std::string>{"1|plain|1.5|null", "2|fixed two|2.25|x", "3|fixed three|1000.01|y"}));
  EXPECT_EQ(pipeline_.hasErrorRows, 0);
  EXPECT_EQ(painter_.errorMode, 0);
  EXPECT_EQ(painter_.busy, 0);
  // The error grid is gone after the update, so the window handle taken from it above must not be
  // used from here on.
  EXPECT_EQ(meter_.errorGrid, nullptr);
  EXPECT_EQ(SyGetPainterMode(window_), static_cast<UINT>(PDP_COMMAND_SET_DESIGN));
  EXPECT_EQ(SyGetCommandState(window_, PDP_CMD_EXECUTE), 1);
  EXPECT_EQ(SyGetCommandState(window_, PDP_CMD_EDIT_SOURCE), 1);
}

}  // namespace
