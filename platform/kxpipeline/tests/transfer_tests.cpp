// kx_add_test: DATABASE
// Pipelines from a SQLite source into SQLite and PostgreSQL destinations through the
// engine's exports: described, created, replaced, refreshed, appended and updated; every
// value read back from the destination (nulls, quotes, non-BMP text, decimals, dates,
// blobs) and the key; failed rows kept, corrected and applied; a stop through `running`;
// the meter's events; a replace whose retrieval fails keeping the old table.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "kxcommon/kc_db.h"
#include "kxpipeline/kxpipeline.h"

namespace {

using namespace kxdbtest;

using Rows = std::vector<std::vector<std::wstring>>;
// Copies rows from a temporary SQLite database into a destination on each backend and reads the
// result back with plain queries. Describe sets up both table descriptions, Execute creates the
// table where the option asks for it, opens the source, transfers and closes, and Query turns the
// outcome into text. LogMeter reaches the running Pipe through a global, so one transfer with that
// callback runs at a time. A Pipe uses its connections when it is destroyed, so it must go before
// they do. The last tests call the engine directly to control transactions and connections
// themselves.
const wchar_t kNull[] = L"<null>";

// Every row of the query, each value as text (kNull for a null).
Rows Query(KcDbTransaction* t, const std::wstring& sql) {
  Rows rows;
  if (!KcDbExecute(t, 1, sql.c_str())) {
    // This records a failure without ending the test; the caller gets an empty result and goes on.
    ADD_FAILURE() << Msg(t) << " in " << Narrow(sql);
    return rows;
  }
  KCLIST columns = nullptr;
  if (!KcDbFetch(t, 1, &columns) || !columns) {
    ADD_FAILURE() << Msg(t);
    return rows;
  }
  // The outer vector may grow while buffers are being handed out. That moves the inner vectors but
  // not their storage, so the pointers already given to the columns stay good.
  std::vector<std::vector<int32_t>> buffers;
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
    auto* c = static_cast<KcDbColumn*>(item);
    c->width = 2048;
    // The 1100 integers are 4400 bytes: 4 for the leading indicator and room for 2048 characters
    // of two bytes with their terminator.
    buffers.emplace_back(1100, 0);
    c->buffer = buffers.back().data();
    c->value = nullptr;
  }
  while (KcDbFetchRow(t, nullptr)) {
    std::vector<std::wstring> row;
    for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
      auto* c = static_cast<KcDbColumn*>(item);
      const void* value = c->value ? c->value : c->buffer + 1;
      // A negative first integer marks a null and must be tested before the value is read.
      // Otherwise the data is at the column's value pointer or, when that is null, right behind
      // the indicator.
      if (c->buffer[0] < 0) row.push_back(kNull);
      else if (c->hostType == KC_DB_HOST_LONG || c->hostType == KC_DB_HOST_SMALLINT)
        row.push_back(std::to_wstring(*static_cast<const int32_t*>(value)));
      else row.push_back(static_cast<const wchar_t*>(value));
    }
    rows.push_back(row);
  }
  // The columns outlive this function's buffers, so the pointers are taken back before the vectors
  // are freed.
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns))
    static_cast<KcDbColumn*>(item)->buffer = nullptr;
  KcDbErrorDone(t);
  // Ending the read here keeps a later statement or another connection from waiting on its lock.
  KcDbCommit(t);
  return rows;
}

// A pipeline definition of its own pool, with a meter record that logs the events.
struct Pipe {
  KCPOOL pool = KcPoolCreate(0);
  PipelineDefinition p{};
  MeterRecord meter{};
  std::vector<int32_t> events;
  // A negative number means the transfer is never stopped.
  int stopAfterReads = -1;
  Pipe(KcDbTransaction* source, KcDbTransaction* destination) {
    p.pool = pool;
    p.subPool = KcSubPoolOpen(pool);
    p.sourceConnection = source;
    p.destinationConnection = destination;
    p.meter = &meter;
    // Both limits lie above the row counts copied here, so commits between rows and a stop on
    // errors happen only in tests that lower them.
    p.commitFactor = 100;
    p.maxErrors = 100;
  }
  // Everything taken from the pool is released before the pool itself. Execute has often closed
  // the source by then, so closing it again must do no harm, while a test that left early relies
  // on this call.
  ~Pipe() {
    PlCloseSource(&p, p.sourceConnection);
    PlReleaseRunData(&p, p.errorRows);
    // A test that stopped in Describe may leave either description null, so these are skipped.
    for (TableDescription* d : {p.source, p.destination})
      if (d) PlReleaseRecord(&p, d);
    if (p.blobs) PlReleaseBlobList(&p, p.blobs);
    if (p.message) KcPoolFree(pool, p.message);
    KcPoolDestroy(pool);
  }
  std::string message() const { return p.message ? Narrow(p.message) : std::string(); }
};

// The callback receives only the meter record, so the Pipe whose events it logs is found here.
// Execute sets it before each run, and a direct call that passes LogMeter relies on the value left
// there.
Pipe* g_pipe = nullptr;
void PLCALL LogMeter(MeterRecord* meter, int32_t) {
  g_pipe->events.push_back(meter->event);
  // With stopAfterReads at 4 the fourth read event clears the running flag. The row just read is
  // still written, so the stop takes effect before a fifth read.
  if (meter->event == PL_METER_READ && g_pipe->stopAfterReads >= 0 &&
      meter->rowsRead >= static_cast<uint32_t>(g_pipe->stopAfterReads))
    static_cast<PipelineDefinition*>(meter->pipeline)->running = 0;
}

class TransferTest : public DbConnectionTest {
 protected:
  TransferTest() : DbConnectionTest(TempDatabasePath(L"kx_pipe_dest_")) {}

  void SetUp() override {
    DbConnectionTest::SetUp();
    // A skip or a fatal failure in the base class returns only from its own SetUp, so it must be
    // checked here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The source is a SQLite file of its own whichever backend the destination uses.
    source_ = std::make_unique<DbConnection>(false, TempDatabasePath(L"kx_pipe_src_"));
    ASSERT_TRUE(source_->ok()) << Msg(source_->t());
    s_ = source_->t();
    ASSERT_TRUE(Run(s_,
                    L"CREATE TABLE src (id integer NOT NULL, name varchar(40), note text, amount decimal(10,2), "
                    L"born date, seen timestamp, data blob, PRIMARY KEY (id))"));
    ASSERT_TRUE(Run(s_,
                    L"INSERT INTO src VALUES (1, 'O''Brien \"q\"', 'note 1', 12.50, '2024-02-29', "
                    L"'2024-02-29 13:45:07', X'00FF10')"));
    // A row of nulls beside the third row, with its empty text and empty blob, shows whether null
    // and empty stay apart on the way.
    ASSERT_TRUE(Run(s_, L"INSERT INTO src VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL)"));
    ASSERT_TRUE(Run(s_,
                    L"INSERT INTO src VALUES (3, 'Gr\u00fc\u00df \U0001F600', '', -0.05, '1999-12-31', "
                    L"'2000-01-01 00:00:00', X'')"));
    // A server keeps its tables between runs, so one left by an interrupted run is removed first.
    Drop(L"dst");
  }

  void TearDown() override {
    // TearDown also runs after a skipped set-up, when there may be no connection.
    if (t_) Drop(L"dst");
    source_.reset();
    DbConnectionTest::TearDown();
  }

  static ::testing::AssertionResult Run(KcDbTransaction* t, const std::wstring& sql) {
    if (!KcDbExecImmediate(t, sql.c_str())) {
      const std::string m = Msg(t);
      // PostgreSQL refuses further statements in a transaction where one has failed, so it is
      // rolled back before the failure is returned.
      KcDbRollback(t);
      return ::testing::AssertionFailure() << m << " in " << Narrow(sql);
    }
    KcDbCommit(t);
    return ::testing::AssertionSuccess();
  }
  void Drop(const std::wstring& table) {
    // The result is ignored because the table need not exist; the error is cleared below so that
    // it doesn't show up in a later check.
    KcDbExecImmediate(t_, (L"DROP TABLE " + table).c_str());
    KcDbCommit(t_);
    KcDbResetError(t_);
  }

  // Source described, destination named `table`, bound to the destination's types.
  void Describe(Pipe& pipe, const std::wstring& select, const wchar_t* table, int16_t option) {
    pipe.p.source = PlDescribeSelect(&pipe.p, select.c_str(), nullptr);
    ASSERT_NE(pipe.p.source, nullptr) << pipe.message();
    // The destination starts as a second description of the same select, so its columns match the
    // source in number and order. It only becomes a table of its own through the name set next.
    pipe.p.destination = PlDescribeSelect(&pipe.p, select.c_str(), nullptr);
    ASSERT_NE(pipe.p.destination, nullptr);
    ASSERT_NE(PlSetTableName(&pipe.p, pipe.p.destination, t_, table, L'"'), 0);
    t_->requestCode = KC_DB_REQ_TYPE_LIST;
    ASSERT_TRUE(KcDbRequest(t_));
    // The request just before leaves the type list in the transaction's answer, so the two must
    // stay together. The assertions here return only from this helper, which is why callers check
    // HasFatalFailure.
    ASSERT_NE(PlBindTable(&pipe.p, static_cast<const KcDbTypeList*>(t_->answer.pointer), pipe.p.destination, 0), 0);
    pipe.p.option = option;
  }

  // Create or replace, the retrieval and the transfer, as an execute does them.
  int32_t Execute(Pipe& pipe, const std::wstring& select) {
    g_pipe = &pipe;
    const int32_t exists = PlTableExists(&pipe.p, t_, pipe.p.destination);
    // CREATE and REPLACE are the options up to this value; the others fill a table that already
    // exists.
    if (pipe.p.option <= PL_OPTION_REPLACE) {
      const int32_t made = PlCreateTable(&pipe.p, t_, s_, select.c_str(), nullptr, 0, 0, exists);
      // Returning here leaves the source unopened, and the caller gets the creation's own error
      // code.
      if (made != 0) return made;
    }
    const int32_t opened = PlOpenSource(&pipe.p, nullptr, select.c_str(), nullptr, 0, pipe.p.source, s_);
    // PL_ERR_RETRIEVE_OK is let through like 0, so the transfer still runs.
    if (opened != 0 && opened != PL_ERR_RETRIEVE_OK) return opened;
    const int32_t moved = PlTransferRows(&pipe.p, &LogMeter, 0);
    // The source is closed whether or not the transfer succeeded, and the transfer's result is
    // what gets returned.
    PlCloseSource(&pipe.p, s_);
    return moved;
  }

  std::wstring Text(const wchar_t* column) const {
    // The database does the conversion, so Query receives text whatever type the column has.
    return pg() ? std::wstring(column) + L"::text" : L"CAST(" + std::wstring(column) + L" AS TEXT)";
  }
  std::wstring HexOf(const wchar_t* column) const {
    const std::wstring c = column;
    // SQLite's hex() returns an empty string for a null, which would look like an empty blob,
    // hence the CASE. PostgreSQL passes the null through but gives small letters, hence upper().
    return pg() ? L"upper(encode(" + c + L", 'hex'))"
                : L"CASE WHEN " + c + L" IS NULL THEN NULL ELSE hex(" + c + L") END";
  }

  std::unique_ptr<DbConnection> source_;
  KcDbTransaction* s_ = nullptr;
};

const wchar_t kSelect[] = L"SELECT id, name, note, amount, born, seen, data FROM src";

TEST_P(TransferTest, CreateCopiesEveryValueAndTheKey) {
  Pipe pipe(s_, t_);
  Describe(pipe, kSelect, L"dst", PL_OPTION_CREATE);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(pipe.p.source->keyCount, 1);
  // The source table declares its key without a name, so this one is made from the table name.
  EXPECT_STREQ(pipe.p.source->keyName, L"src_pkey");
  EXPECT_EQ(pipe.p.source->columns[0].keyMark, 1);
  EXPECT_EQ(pipe.p.source->columns[3].typeId, PL_TYPE_DECIMAL);
  EXPECT_EQ(pipe.p.source->columns[3].width, 10);
  EXPECT_EQ(pipe.p.source->columns[3].decimals, 2);
  EXPECT_EQ(pipe.p.destination->columns[6].typeId, PL_TYPE_LONGBINARY);
  ASSERT_EQ(Execute(pipe, kSelect), 0) << pipe.message();
  EXPECT_EQ(pipe.p.rowsRead, 3u);
  EXPECT_EQ(pipe.p.rowsWritten, 3u);
  EXPECT_EQ(pipe.p.hasErrorRows, 0);
  const Rows rows = Query(t_, L"SELECT " + Text(L"id") + L", name, note, " + Text(L"amount") + L", " + Text(L"born") +
                                  L", " + Text(L"seen") + L", " + HexOf(L"data") + L" FROM dst ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  const Rows expected = {
      {L"1", L"O'Brien \"q\"", L"note 1", L"12.5", L"2024-02-29", L"2024-02-29 13:45:07", L"00FF10"},
      {L"2", kNull, kNull, kNull, kNull, kNull, kNull},
      {L"3", L"Gr\u00fc\u00df \U0001F600", L"", L"-0.05", L"1999-12-31", L"2000-01-01 00:00:00", L""},
  };
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < expected[r].size(); ++c) {
      std::wstring got = rows[r][c];
      // The backends may write a decimal differently, such as 12.5 and 12.50. Both sides go
      // through a double and come out as 12.500000, so only the amount counts.
      if (c == 3 && got != kNull) got = std::to_wstring(std::wcstod(got.c_str(), nullptr));
      std::wstring want = expected[r][c];
      if (c == 3 && want != kNull) want = std::to_wstring(std::wcstod(want.c_str(), nullptr));
      EXPECT_EQ(Narrow(got), Narrow(want)) << "row " << r << " column " << c;
    }
  // The key became a named constraint.
  if (pg()) {
    EXPECT_EQ(Query(t_, L"SELECT conname FROM pg_constraint WHERE contype = 'p' AND conrelid = 'dst'::regclass"),
              (Rows{{L"src_pkey"}}));
    EXPECT_EQ(Query(t_,
                    L"SELECT numeric_precision::text, numeric_scale::text FROM information_schema.columns "
                    L"WHERE table_name = 'dst' AND column_name = 'amount'"),
              (Rows{{L"10", L"2"}}));
  } else {
    const Rows sql = Query(t_, L"SELECT sql FROM sqlite_master WHERE name = 'dst'");
    ASSERT_EQ(sql.size(), 1u);
    // SQLite keeps the text of the CREATE TABLE statement, so the constraint and the decimal size
    // are looked up in that.
    EXPECT_NE(sql[0][0].find(L"CONSTRAINT \"src_pkey\" PRIMARY KEY (\"id\")"), std::wstring::npos) << Narrow(sql[0][0]);
    EXPECT_NE(sql[0][0].find(L"(10,2)"), std::wstring::npos) << Narrow(sql[0][0]);
  }
  // The meter heard the start, a read and a write per row, and the end.
  const std::vector<int32_t> events = {1, 50, 51, 50, 51, 50, 51, 2};
  // The read and write events alternate, so a row is written before the next one is read.
  EXPECT_EQ(pipe.events, events);
  EXPECT_EQ(pipe.meter.rowsHanded, 3u);
}

TEST_P(TransferTest, ReplaceWhoseRetrievalFailsKeepsTheOldTable) {
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40))"));
  ASSERT_TRUE(Run(t_, L"INSERT INTO dst VALUES (7, 'old')"));
  Pipe pipe(s_, t_);
  Describe(pipe, kSelect, L"dst", PL_OPTION_REPLACE);
  ASSERT_FALSE(HasFatalFailure());
  // The descriptions were made from a select that works, so the failure comes only once this other
  // one is run. By then the engine knows that it is to replace an existing table.
  const int32_t result = Execute(pipe, L"SELECT id, name FROM no_such_table");
  EXPECT_NE(result, 0);
  EXPECT_EQ(pipe.p.messageSource, 'D');
  KcDbCommit(t_);  // the caller commits whatever happened
  // The old row is still there after the caller's commit, so the failed replace left no pending
  // drop in the transaction.
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"id") + L", name FROM dst"), (Rows{{L"7", L"old"}}));
  // A replace whose retrieval runs drops the old rows.
  Pipe again(s_, t_);
  Describe(again, kSelect, L"dst", PL_OPTION_REPLACE);
  ASSERT_EQ(Execute(again, kSelect), 0) << again.message();
  // Three rows means that the old row 7 is gone and only the source's rows are left.
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"count(*)") + L" FROM dst"), (Rows{{L"3"}}));
}

TEST_P(TransferTest, RefreshAppendAndUpdateCountRows) {
  const std::wstring select = L"SELECT id, name FROM src";
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40), PRIMARY KEY (id))"));
  ASSERT_TRUE(Run(t_, L"INSERT INTO dst VALUES (1, 'before')"));
  // Id 9 is not in the source, so it tells the two options apart: an update leaves it alone, a
  // refresh removes it.
  ASSERT_TRUE(Run(t_, L"INSERT INTO dst VALUES (9, 'other')"));
  struct Case {
    int16_t option;
    std::vector<std::wstring> after;  // "id:name" in id order
  };
  const Case cases[] = {
      {PL_OPTION_UPDATE, {L"1:O'Brien \"q\"", L"2:<null>", L"3:Gr\u00fc\u00df \U0001F600", L"9:other"}},
      {PL_OPTION_REFRESH, {L"1:O'Brien \"q\"", L"2:<null>", L"3:Gr\u00fc\u00df \U0001F600"}},
  };
  // The order of the cases matters. The update has to meet the rows inserted above, and the
  // refresh leaves ids 1 to 3 behind, which the append further down collides with.
  for (const Case& c : cases) {
    Pipe pipe(s_, t_);
    Describe(pipe, select, L"dst", c.option);
    ASSERT_FALSE(HasFatalFailure());
    // The key is marked by hand, because an update needs a key column to find the rows to change.
    pipe.p.destination->columns[0].key = 1;
    pipe.p.destination->keyCount = 1;
    ASSERT_EQ(Execute(pipe, select), 0) << pipe.message();
    // Rows changed and rows inserted count alike: for the update, id 1 is changed and ids 2 and 3
    // are new, which makes 3.
    EXPECT_EQ(pipe.p.rowsWritten, 3u) << "option " << c.option;
    std::vector<std::wstring> got;
    for (const auto& row : Query(t_, L"SELECT " + Text(L"id") + L", name FROM dst ORDER BY id"))
      got.push_back(row[0] + L":" + row[1]);
    EXPECT_EQ(got, c.after) << "option " << c.option;
  }
  // Append adds the rows again: the key refuses all three, and they wait as error rows.
  Pipe append(s_, t_);
  Describe(append, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  // The result is 0 although no row went in: three failures are below the limit of 100, so the
  // counts and hasErrorRows must be checked as well.
  ASSERT_EQ(Execute(append, select), 0) << append.message();
  EXPECT_EQ(append.p.rowsWritten, 0u);
  EXPECT_EQ(append.p.rowsFailed, 3u);
  EXPECT_EQ(append.p.hasErrorRows, 1);
}

TEST_P(TransferTest, FailedRowsAreKeptCorrectedAndApplied) {
  ASSERT_TRUE(Run(s_, L"INSERT INTO src (id, name) VALUES (4, 'four')"));
  ASSERT_TRUE(Run(s_, L"INSERT INTO src (id, name) VALUES (5, 'five')"));
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40) NOT NULL, PRIMARY KEY (id))"));
  const std::wstring select = L"SELECT id, name FROM src ORDER BY id";
  Pipe pipe(s_, t_);
  Describe(pipe, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  // With a commit factor of 2, row 2 fails while row 1 may still be uncommitted, so this also
  // checks that row 1 is not lost.
  pipe.p.commitFactor = 2;
  ASSERT_EQ(Execute(pipe, select), 0) << pipe.message();
  // Row 2 has no name: it fails, the rows around it are written.
  EXPECT_EQ(pipe.p.rowsWritten, 4u);
  EXPECT_EQ(pipe.p.rowsFailed, 1u);
  ASSERT_NE(pipe.p.errorRows, nullptr);
  ASSERT_EQ(KcListCount(pipe.p.errorRows->rows), 1u);
  auto* row = static_cast<PipelineErrorRow*>(KcListFirst(pipe.p.errorRows->rows));
  // An error row keeps its values as texts in column order, with a null pointer for a null.
  EXPECT_STREQ(row->values[0], L"2");
  EXPECT_EQ(row->values[1], nullptr);
  ASSERT_NE(row->errorText, nullptr);
  EXPECT_GT(wcslen(row->errorText), 0u);
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"id") + L" FROM dst ORDER BY id"), (Rows{{L"1"}, {L"3"}, {L"4"}, {L"5"}}));
  // An apply with the value still missing keeps the row with a new message.
  ASSERT_EQ(PlApplyErrorRows(&pipe.p, &LogMeter, 0), 0) << pipe.message();
  EXPECT_EQ(pipe.p.hasErrorRows, 1);
  // Corrected, it is written and leaves the error rows.
  row->values[1] = KcPoolStrDup(pipe.pool, L"two 'fixed'", pipe.p.subPool);
  pipe.events.clear();
  ASSERT_EQ(PlApplyErrorRows(&pipe.p, &LogMeter, 0), 0) << pipe.message();
  EXPECT_EQ(pipe.p.hasErrorRows, 0);
  EXPECT_EQ(KcListCount(pipe.p.errorRows->rows), 0u);
  // An apply reads nothing from the source, so there is no read event (50) between the start and
  // the write.
  EXPECT_EQ(pipe.events, (std::vector<int32_t>{1, 51, 2}));
  EXPECT_EQ(Query(t_, L"SELECT name FROM dst WHERE id = 2"), (Rows{{L"two 'fixed'"}}));
}

TEST_P(TransferTest, MaximumErrorsAndStopEndTheTransfer) {
  // These rows have no name, which the destination's NOT NULL refuses; together with row 2 they
  // make eleven rows that fail.
  for (int id = 10; id < 20; ++id)
    ASSERT_TRUE(Run(s_, L"INSERT INTO src (id, name) VALUES (" + std::to_wstring(id) + L", NULL)"));
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40) NOT NULL)"));
  const std::wstring select = L"SELECT id, name FROM src ORDER BY id";
  {
    Pipe pipe(s_, t_);
    Describe(pipe, select, L"dst", PL_OPTION_APPEND);
    ASSERT_FALSE(HasFatalFailure());
    pipe.p.maxErrors = 3;
    EXPECT_EQ(Execute(pipe, select), PL_ERR_MAX_ERRORS);
    EXPECT_EQ(pipe.p.rowsFailed, 3u);
    EXPECT_EQ(pipe.p.rowsRead, 5u);  // rows 2, 10 and 11 fail
    // Reaching the error limit still ends with the DONE event, so the meter alone doesn't show it
    // and the return value must be checked.
    EXPECT_EQ(pipe.events.back(), PL_METER_DONE);
  }
  Drop(L"dst");
  // Names may be null here, so no row fails and only the stop can end the transfer.
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40))"));
  Pipe pipe(s_, t_);
  Describe(pipe, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  pipe.stopAfterReads = 4;
  EXPECT_EQ(Execute(pipe, select), 0) << pipe.message();
  EXPECT_EQ(pipe.p.rowsRead, 4u);
  EXPECT_EQ(pipe.p.running, 0);
  // A stop is no error: the call returns 0, and the meter's last event tells it from a full run.
  EXPECT_EQ(pipe.events.back(), PL_METER_CANCELLED);
  // The four rows read before the stop are there, although the commit factor of 100 was never
  // reached.
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"count(*)") + L" FROM dst"), (Rows{{L"4"}}));
}

TEST_P(TransferTest, LargeColumnsMoveByKey) {
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40), data " +
                          std::wstring(pg() ? L"bytea" : L"blob") + L", PRIMARY KEY (id))"));
  // The select leaves out the data column, which travels through the blob list: its value is
  // fetched from the source table by the id and stored in the row with the same id.
  const std::wstring select = L"SELECT id, name FROM src";
  Pipe pipe(s_, t_);
  Describe(pipe, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  pipe.p.blobs = KcListCreate(pipe.pool, pipe.p.subPool);
  auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pipe.pool, sizeof(PipelineBlobColumn), pipe.p.subPool));
  // Fields not set below, such as the owner, stay null or zero.
  std::memset(blob, 0, sizeof *blob);
  blob->sourceTable = KcPoolStrDup(pipe.pool, L"src", pipe.p.subPool);
  blob->sourceColumn = KcPoolStrDup(pipe.pool, L"data", pipe.p.subPool);
  blob->keyText = KcPoolStrDup(pipe.pool, L"id", pipe.p.subPool);
  blob->typeId = PL_TYPE_LONGBINARY;
  blob->destination.name = KcPoolStrDup(pipe.pool, L"data", pipe.p.subPool);
  blob->destination.typeId = PL_TYPE_LONGBINARY;
  blob->inList = 1;
  KcListAppend(pipe.p.blobs, blob);
  EXPECT_EQ(PlVerifyBlobKeys(&pipe.p), 0);
  ASSERT_EQ(Execute(pipe, select), 0) << pipe.message();
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"id") + L", " + HexOf(L"data") + L" FROM dst ORDER BY id"),
            (Rows{{L"1", L"00FF10"}, {L"2", kNull}, {L"3", L""}}));
  // A long text moves by key the same way.
  Drop(L"dst");
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40), note text, PRIMARY KEY (id))"));
  // The list entry owns its texts, so the old one goes back to the pool before the pointer is
  // replaced.
  KcPoolFree(pipe.pool, blob->sourceColumn);
  blob->sourceColumn = KcPoolStrDup(pipe.pool, L"note", pipe.p.subPool);
  KcPoolFree(pipe.pool, blob->destination.name);
  blob->destination.name = KcPoolStrDup(pipe.pool, L"note", pipe.p.subPool);
  // The type is held both in the entry and in its destination column, and the two must change
  // together.
  blob->typeId = blob->destination.typeId = PL_TYPE_LONGTEXT;
  // The same definition runs a second time: its descriptions and blob list survive a run, and
  // Execute opens the source anew.
  ASSERT_EQ(Execute(pipe, select), 0) << pipe.message();
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"id") + L", note FROM dst ORDER BY id"),
            (Rows{{L"1", L"note 1"}, {L"2", kNull}, {L"3", L""}}));
  // A key that is no key column of the source is refused.
  KcPoolFree(pipe.pool, blob->keyText);
  blob->keyText = KcPoolStrDup(pipe.pool, L"name", pipe.p.subPool);
  // The name column exists in the source but is not part of its key, so it can't single out a row.
  EXPECT_EQ(PlVerifyBlobKeys(&pipe.p), PL_ERR_KEY_MISMATCH);
}

TEST_P(TransferTest, NameLimitAndTypes) {
  t_->requestCode = KC_DB_REQ_NAME_LIMIT;
  ASSERT_TRUE(KcDbRequest(t_));
  // 63 is PostgreSQL's usual limit for an identifier.
  EXPECT_EQ(t_->answer.value, pg() ? 63 : 128);
  t_->requestCode = KC_DB_REQ_TYPE_LIST;
  ASSERT_TRUE(KcDbRequest(t_));
  // Later requests overwrite the answer, so the pointer is kept in a variable; the list itself
  // must stay valid until the loop at the end.
  const auto* types = static_cast<const KcDbTypeList*>(t_->answer.pointer);
  struct Case {
    int32_t typeId;
    int32_t width, decimals;
    const wchar_t* sqlite;
    const wchar_t* postgres;
  };
  const Case cases[] = {
      {PL_TYPE_DECIMAL, 10, 2, L"numeric(10,2)", L"numeric(10,2)"},
      {PL_TYPE_VARCHAR, 20, 0, L"varchar(20)", L"varchar(20)"},
      {PL_TYPE_DATE, 0, 0, L"date", L"date"},
      {PL_TYPE_LONGBINARY, 0, 0, L"longvarbinary", L"bytea"},
      {PL_TYPE_DATETIME, 0, 0, L"timestamp", L"timestamp"},
  };
  // Column names are cut at the limit.
  {
    Pipe pipe(s_, t_);
    Describe(pipe, L"SELECT id FROM src", L"dst", PL_OPTION_CREATE);
    ASSERT_FALSE(HasFatalFailure());
    const std::wstring longName(70, L'n');
    // Making the name does not shorten it; PlSyncColumns does, as it has the connection and so the
    // limit. The 70 letters become 63 on PostgreSQL and stay 70 on SQLite, whose limit is 128.
    ASSERT_NE(PlMakeColumnName(&pipe.p, &pipe.p.destination->columns[0], longName.c_str(), L'"'), 0);
    ASSERT_NE(PlSyncColumns(&pipe.p, t_, pipe.p.destination), 0);
    EXPECT_EQ(wcslen(pipe.p.destination->columns[0].name), pg() ? 63u : 70u);
  }
  KCPOOL pool = KcPoolCreate(0);
  for (const Case& c : cases) {
    ColumnDescription column{};
    column.width = c.width;
    column.decimals = c.decimals;
    ASSERT_NE(PlSetColumnType(pool, nullptr, types, &column, c.typeId, 0), 0) << c.typeId;
    ASSERT_NE(column.typeText, nullptr);
    EXPECT_EQ(Narrow(column.typeText), Narrow(pg() ? c.postgres : c.sqlite)) << c.typeId;
    // The type text read back gives the same type, width and decimals.
    ColumnDescription parsed{};
    parsed.typeText = column.typeText;
    // Only the text is handed over, so the type, width and decimals checked below must come from
    // parsing it.
    ASSERT_NE(PlUpdateColumn(types, &parsed, 1, 0), 0);
    EXPECT_EQ(parsed.typeId, c.typeId);
    EXPECT_EQ(parsed.width, c.width);
    EXPECT_EQ(parsed.decimals, c.decimals);
  }
  KcPoolDestroy(pool);
}

TEST_P(TransferTest, ValuesThatFitNoColumnFailTheirRowOnly) {
  ASSERT_TRUE(Run(s_, L"CREATE TABLE codes (id integer NOT NULL, code varchar(10))"));
  // Spaces around a number are accepted, so ' 5 ' arrives as 5. 'x17' is no number, and
  // 99999999999 is above 2147483647, the largest 32-bit integer. SQLite would store both in an
  // integer column, so the engine has to refuse them itself.
  ASSERT_TRUE(Run(s_, L"INSERT INTO codes VALUES (1, '17'), (2, 'x17'), (3, ' 5 '), (4, '99999999999')"));
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, code integer)"));
  const std::wstring select = L"SELECT id, code FROM codes ORDER BY id";
  Pipe pipe(s_, t_);
  Describe(pipe, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  // Describe took the column types from the select, where code is a varchar. The table's own
  // description makes it an integer, which is what calls for the conversion.
  TableDescription* existing = PlDescribeTable(&pipe.p, L"dst");
  ASSERT_NE(existing, nullptr);
  // The old description is released before its pointer is overwritten, since the Pipe's destructor
  // frees only the one it finds there.
  PlReleaseRecord(&pipe.p, pipe.p.destination);
  pipe.p.destination = existing;
  ASSERT_EQ(Execute(pipe, select), 0) << pipe.message();
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"id") + L", " + Text(L"code") + L" FROM dst ORDER BY id"),
            (Rows{{L"1", L"17"}, {L"3", L"5"}}));
  ASSERT_EQ(pipe.p.rowsFailed, 2u);
  auto* row = static_cast<PipelineErrorRow*>(KcListFirst(pipe.p.errorRows->rows));
  // Error rows keep the order in which they failed and the value as it was read, so it can be
  // corrected.
  EXPECT_STREQ(row->values[1], L"x17");
  EXPECT_NE(std::wstring(row->errorText).find(L"code"), std::wstring::npos) << Narrow(row->errorText);
}

TEST_P(TransferTest, InTheCallersTransactionTheEngineCommitsNothing) {
  ASSERT_TRUE(Run(t_, L"CREATE TABLE dst (id integer NOT NULL, name varchar(40))"));
  const std::wstring select = L"SELECT id, name FROM src";
  Pipe pipe(s_, t_);
  Describe(pipe, select, L"dst", PL_OPTION_APPEND);
  ASSERT_FALSE(HasFatalFailure());
  // A factor of 1 would normally commit after each row, so one commit too many would show after
  // the rollback.
  pipe.p.commitFactor = 1;
  ASSERT_TRUE(KcDbBeginTransaction(t_));
  ASSERT_EQ(PlOpenSource(&pipe.p, nullptr, select.c_str(), nullptr, 0, pipe.p.source, s_), 0);
  // The last argument, 1, tells the engine that the transaction is the caller's. Execute passes 0
  // there, so the steps are called one by one.
  ASSERT_EQ(PlTransferRows(&pipe.p, nullptr, 1), 0) << pipe.message();
  PlCloseSource(&pipe.p, s_);
  EXPECT_EQ(pipe.p.rowsWritten, 3u);
  ASSERT_TRUE(KcDbRollback(t_));
  // The three rows counted as written are gone, so the count says nothing about a commit when the
  // caller owns the transaction.
  EXPECT_EQ(Query(t_, L"SELECT " + Text(L"count(*)") + L" FROM dst"), (Rows{{L"0"}}));
}

TEST(SameConnection, ACopyIntoTheSourceDatabaseReadsAndWritesOnOneRecord) {
  DbConnection db(false, TempDatabasePath(L"kx_pipe_same_"));
  ASSERT_TRUE(db.ok());
  KcDbTransaction* t = db.t();
  ASSERT_TRUE(KcDbExecImmediate(t, L"CREATE TABLE src (id integer NOT NULL, name varchar(20), PRIMARY KEY (id))"));
  ASSERT_TRUE(KcDbExecImmediate(t, L"INSERT INTO src VALUES (1, 'one'), (2, 'two'), (3, NULL)"));
  ASSERT_TRUE(KcDbCommit(t));
  Pipe pipe(t, t);
  const wchar_t select[] = L"SELECT id, name FROM src";
  pipe.p.source = PlDescribeSelect(&pipe.p, select, nullptr);
  pipe.p.destination = PlDescribeSelect(&pipe.p, select, nullptr);
  ASSERT_TRUE(pipe.p.source && pipe.p.destination);
  ASSERT_NE(PlSetTableName(&pipe.p, pipe.p.destination, t, L"src_copy", L'"'), 0);
  // With three rows and a factor of 2 a commit falls while the third row is still unread, and it
  // must not end the retrieval on the shared connection.
  pipe.p.commitFactor = 2;
  // The last argument says whether the table exists, as in Execute; here it is 0 because src_copy
  // is new.
  ASSERT_EQ(PlCreateTable(&pipe.p, t, t, select, nullptr, 0, 0, 0), 0) << pipe.message();
  ASSERT_EQ(PlOpenSource(&pipe.p, nullptr, select, nullptr, 0, pipe.p.source, t), 0) << pipe.message();
  ASSERT_EQ(PlTransferRows(&pipe.p, nullptr, 0), 0) << pipe.message();
  PlCloseSource(&pipe.p, t);
  EXPECT_EQ(pipe.p.rowsWritten, 3u);
  EXPECT_EQ(Query(t, L"SELECT CAST(id AS TEXT), name FROM src_copy ORDER BY id"),
            (Rows{{L"1", L"one"}, {L"2", L"two"}, {L"3", kNull}}));
}

// Drivers that spoil a failed statement's transaction (psqlODBC without its statement
// rollback, "Protocol=7.4-0") or take it back whole ("7.4-1"): the engine takes the
// transaction back and writes the rows since the last commit again, so the rows around
// a failed one all arrive and none is counted written that is not there.
TEST(SpoiltTransaction, RowsAroundAFailedOneSurvive) {
  kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) GTEST_SKIP() << pg.reason;
  DbConnection source(false, TempDatabasePath(L"kx_pipe_spoilt_"));
  ASSERT_TRUE(source.ok());
  ASSERT_TRUE(KcDbExecImmediate(source.t(), L"CREATE TABLE src (id integer NOT NULL, name varchar(20))"));
  ASSERT_TRUE(KcDbExecImmediate(
      source.t(), L"INSERT INTO src VALUES (1, 'a'), (2, NULL), (3, 'c'), (4, 'd'), (5, NULL), (6, 'f')"));
  ASSERT_TRUE(KcDbCommit(source.t()));
  for (const wchar_t* protocol : {L"0", L"1"}) {
    SCOPED_TRACE(Narrow(protocol));
    KCPOOL pool = KcPoolCreate(0);
    // The connect text is placed inside single quotes, so it passes through Doubled first.
    const std::wstring params = L"ConnectString='" + Doubled(pg.connect + L";Protocol=7.4-" + protocol) + L"'";
    KcDbTransaction* t = nullptr;
    ASSERT_EQ(KcDbTransInit(pool, L"ODBC", L"", pg.user.c_str(), pg.password.c_str(), params.c_str(), 0, &t), 1);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1) << Msg(t);
    KcDbExecImmediate(t, L"DROP TABLE IF EXISTS spoilt");
    ASSERT_TRUE(KcDbExecImmediate(t, L"CREATE TABLE spoilt (id integer NOT NULL, name varchar(20) NOT NULL)"));
    ASSERT_TRUE(KcDbCommit(t));
    // The driver does lose the row before a failed one.
    ASSERT_TRUE(KcDbExecImmediate(t, L"INSERT INTO spoilt VALUES (0, 'z')"));
    ASSERT_FALSE(KcDbExecImmediate(t, L"INSERT INTO spoilt VALUES (0, NULL)"));
    // Neither result is checked, as the statement may fail in the spoilt transaction. The empty
    // table afterwards shows that the driver behaves as this test needs; otherwise the transfer
    // below would prove nothing.
    KcDbExecImmediate(t, L"SELECT 1");
    KcDbCommit(t);
    ASSERT_TRUE(Query(t, L"SELECT id::text FROM spoilt").empty());
    {
      // The block ends before the connection is released and the pool destroyed, because the
      // Pipe's destructor still works with its definition.
      Pipe pipe(source.t(), t);
      const wchar_t select[] = L"SELECT id, name FROM src ORDER BY id";
      pipe.p.source = PlDescribeSelect(&pipe.p, select, nullptr);
      pipe.p.destination = PlDescribeTable(&pipe.p, L"spoilt");
      ASSERT_TRUE(pipe.p.source && pipe.p.destination) << pipe.message();
      pipe.p.option = PL_OPTION_APPEND;
      // Row 1 is written but not committed when row 2 fails, so the engine has to write it again.
      // Rows 3 and 4 are in the same position when row 5 fails.
      pipe.p.commitFactor = 4;
      ASSERT_EQ(PlOpenSource(&pipe.p, nullptr, select, nullptr, 0, pipe.p.source, source.t()), 0) << pipe.message();
      ASSERT_EQ(PlTransferRows(&pipe.p, nullptr, 0), 0) << pipe.message();
      PlCloseSource(&pipe.p, source.t());
      // Of the six rows, 2 and 5 fail. Rows written a second time are counted once, or this would
      // be above 4.
      EXPECT_EQ(pipe.p.rowsWritten, 4u);
      EXPECT_EQ(pipe.p.rowsFailed, 2u);
    }
    EXPECT_EQ(Query(t, L"SELECT id::text FROM spoilt ORDER BY id"), (Rows{{L"1"}, {L"3"}, {L"4"}, {L"6"}}));
    KcDbExecImmediate(t, L"DROP TABLE spoilt");
    KcDbCommit(t);
    // The connection record was made in this pool, so it is released first.
    KcDbRelease(t);
    KcPoolDestroy(pool);
  }
}

// Two connections of their own to one SQLite file (one profile on both sides, each side
// signed on apart): the source's description leaves it a read transaction, whose shared
// lock would keep every commit of the destination waiting. The retrieval ends it and reads
// on the destination's connection, and every row arrives with each commit.
TEST(SameConnection, TwoConnectionsToOneSqliteFileCommitWhileTheSourceIsRead) {
  const std::wstring path = TempDatabasePath(L"kx_pipe_onefile_");
  DbConnection db(false, path);
  ASSERT_TRUE(db.ok());
  KcDbTransaction* dest = db.t();
  ASSERT_TRUE(KcDbExecImmediate(dest, L"CREATE TABLE src (id integer NOT NULL, name varchar(20), PRIMARY KEY (id))"));
  ASSERT_TRUE(KcDbExecImmediate(dest, L"INSERT INTO src VALUES (1, 'one'), (2, 'two'), (3, NULL)"));
  ASSERT_TRUE(KcDbCommit(dest));
  KcDbTransaction* source = nullptr;
  // The short timeout makes a commit that waits for a lock fail soon instead of holding up the
  // run.
  const std::wstring params =
      L"ConnectString='DRIVER=SQLite3;Timeout=2000;Database=" + kxsupport::DriverPath(path) + L"'";
  KcDbTransInit(db.pool(), L"ODBC", L"", L"", L"", params.c_str(), 0, &source);
  // The connection's creation is judged by this pointer; using it while null would crash the test
  // instead of failing it.
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(KcDbConnect(source, L"", L"", L"", 0), 1);
  {
    Pipe pipe(source, dest);
    const wchar_t select[] = L"SELECT id, name FROM src";
    pipe.p.source = PlDescribeSelect(&pipe.p, select, nullptr);
    ASSERT_NE(pipe.p.source, nullptr) << pipe.message();
    pipe.p.destination = PlDescribeSelect(&pipe.p, select, nullptr);
    ASSERT_NE(pipe.p.destination, nullptr);
    ASSERT_NE(PlSetTableName(&pipe.p, pipe.p.destination, dest, L"src_copy", L'"'), 0);
    // The commit after the second row comes while the source is still being read, which is the
    // moment a lock held by the other connection would block it.
    pipe.p.commitFactor = 2;
    ASSERT_EQ(PlCreateTable(&pipe.p, dest, source, select, nullptr, 0, 0, 0), 0) << pipe.message();
    ASSERT_EQ(PlOpenSource(&pipe.p, nullptr, select, nullptr, 0, pipe.p.source, source), 0) << pipe.message();
    ASSERT_EQ(PlTransferRows(&pipe.p, nullptr, 0), 0) << pipe.message();
    PlCloseSource(&pipe.p, source);
    EXPECT_EQ(pipe.p.rowsWritten, 3u);
  }
  // Read on the source's own connection: the rows were committed.
  EXPECT_EQ(Query(source, L"SELECT CAST(id AS TEXT), name FROM src_copy ORDER BY id"),
            (Rows{{L"1", L"one"}, {L"2", L"two"}, {L"3", kNull}}));
  // This record lives in the pool of db, so it is released before db goes out of scope, and after
  // the Pipe that used it.
  KcDbRelease(source);
}

// Each TEST_P runs once for either backend, and its pg() branches pick the matching SQL and
// expected values.
INSTANTIATE_TEST_SUITE_P(Backends, TransferTest, ::testing::Values(Backend{"sqlite", false}, Backend{"postgres", true}),
                         BackendName);

}  // namespace
