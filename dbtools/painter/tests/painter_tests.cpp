// kx_add_test: DATABASE
// The painter's statement runner, catalogue writer and the painters it opens, and the
// profile functions, over a SQLite database through ODBC (and the PostgreSQL test
// cluster for the catalogue owner; those cases skip without it).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxdbtools/kxdbtools.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/db_profiles.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/temp.h"
#include "painter/wait_cursor.h"
#include "profiles/dbtools_module.h"

namespace {

// The caller owns the one reference returned, so each result needs a Release or a pass through
// Take. The pointer starts null, so it stays null if the create call sets nothing.
IKcString* Text(const wchar_t* text) {
  IKcString* object = nullptr;
  KcStringCreate(text, &object);
  return object;
}

// Consumes the caller's reference: the characters belong to the object, so they are copied into
// the wstring before Release. The pointer passed in must not be used again until a call refills
// it. A null object reads as an empty string.
std::wstring Take(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring value = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"";
  if (text) text->Release();
  return value;
}

// The 90-byte attribute record, byte for byte.
#pragma pack(push, 1)
struct Attribute {
  const wchar_t* name;
  const wchar_t* text;
  uint32_t type;
  uint32_t counter;
  int32_t unused;
  int16_t sequence;
  const wchar_t* message;
  uint8_t rest[64];
};
#pragma pack(pop)
// Packed, the fields add up to 4+4+4+4+4+2+4+64 = 90 with 4-byte pointers, so the assertion holds
// only in a 32-bit build. Without the packing, message would be moved up to a 4-byte boundary
// after the 2-byte sequence.
static_assert(sizeof(Attribute) == 90, "the attribute record is 90 bytes");

// What the host shows: output lines and status lines.
std::vector<std::wstring> g_heard;
// Turns each event into one line that tests compare whole: "output <tab> <line>", "status <code>
// <text>" or "box <title>|<text>". Other events are dropped. The list is global, so a test clears
// it before the part it wants to check.
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_OUTPUT) g_heard.push_back(L"output " + std::wstring(text1 ? text1 : L"") + L" " + text2);
  if (event == KXS_EVENT_STATUS) g_heard.push_back(L"status " + std::to_wstring(code) + L" " + text2);
  if (event == KXS_EVENT_BOX) g_heard.push_back(L"box " + std::wstring(text1 ? text1 : L"") + L"|" + text2);
}

// Records the statements published to the activity log.
class ActivityLog final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the log is a member of the fixture and is never deleted
  // through Release. What ends its use is the Unsubscribe in TearDown.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The runner publishes just before it executes a statement and frees the squished text just
  // after, so the text is copied here and not kept as a pointer. The four vectors grow together:
  // index i in each describes the same statement.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code == KX_DBN_STATEMENT) {
      auto* notice = static_cast<KX_DBStatementNotice*>(data);
      statements.push_back(notice->text);
      reserved.push_back(notice->reserved);
      connections.push_back(notice->connection);
      cursors.push_back(GetCursor());
    }
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<std::wstring> statements;
  std::vector<int32_t> reserved;
  std::vector<IKX_DBConnection*> connections;
  std::vector<HCURSOR> cursors;  // the cursor shown while each statement runs
};

// Gives each test a host, a fresh SQLite file, a connected transaction record, a connection object
// over that record and a publisher with the log subscribed. Tests drive the runner through Queue
// and Run, then read the outcome from Left, HasRow, log_ and the record's error fields.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database profile store (opened as the context is made) under a root of the test's own.
    root_ = kxsupport::TestRegistryRoot(L"kxdbt");
    kxsupport::ClearDbProfiles(root_);
    // Must come before KxsHostCreate, or the host would open the profile store under the usual
    // root instead of the test's.
    RtSetRegistryRoot(root_.c_str());
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    g_heard.clear();
    KxsHostSetListener(Listen, nullptr);
    KxsHostReportStatus(1);
    context_.title = L"Database Painter";
    // The context shares the IDE's pool, so whatever the painter functions allocate for the caller
    // is freed with KcPoolFree on context_.pool.
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    path_ = kxsupport::FreshTempPath(L"kxdbt", L"painter.db");
    t_ = Record(L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_), L"", L"");
    ASSERT_NE(t_, nullptr);
    connection_ = Connection(L"sales", t_);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    publisher_->Subscribe(&log_);
  }
  // Also runs when an ASSERT in SetUp stopped it halfway, hence the null checks. The order
  // matters: the connection goes before the record it wraps, the record before the host whose pool
  // it was made from, and the database file is deleted once the record that had it open is gone.
  void TearDown() override {
    if (publisher_) {
      publisher_->Unsubscribe(&log_);
      publisher_->Release();
    }
    if (connection_) connection_->Release();
    if (t_) KcDbTransFree(t_);
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
    RtSetRegistryRoot(nullptr);
    kxsupport::DeleteTestRegistryRoot(root_);
    DeleteFileW(path_.c_str());
  }
  std::wstring root_;

  // Returns a connected record that the caller frees with KcDbTransFree, or null. A failed connect
  // also reports the driver's message as a test failure, so callers only need to check for null.
  KcDbTransaction* Record(const std::wstring& connect, const std::wstring& user, const std::wstring& password) {
    std::wstring params = L"ConnectString='";
    // The connect string sits inside single quotes in the parameters, so each quote in it is
    // doubled: a'b becomes ConnectString='a''b'.
    for (wchar_t c : connect) params += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    params += L"'";
    KcDbTransaction* t = nullptr;
    KcDbTransInit(ide_->pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &t);
    if (!t) return nullptr;
    if (t->errorCode != 0 || !KcDbConnect(t, L"", L"", L"", 0)) {
      ADD_FAILURE() << kxsupport::Narrow(t->message);
      KcDbTransFree(t);
      return nullptr;
    }
    return t;
  }
  static IKX_DBConnection* Connection(const wchar_t* name, KcDbTransaction* t) {
    IKcString* profile = Text(name);
    IKX_DBConnection* connection = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(KX_CreateDBConnection(profile, t, &connection), S_OK);
    profile->Release();
    return connection;
  }

  // Replaces whatever list an earlier run left on the record. Each text is copied into the
  // record's pool because the runner frees every statement it completes with KcPoolFree on that
  // pool; this also lets callers pass c_str() of short-lived strings.
  void Queue(std::initializer_list<const wchar_t*> statements) {
    if (t_->statementList) KcListDestroyWithItems(t_->statementList);
    t_->statementList = KcListCreate(t_->pool, t_->subPool);
    for (const wchar_t* s : statements) KcListAppend(t_->statementList, KcPoolStrDup(t_->pool, s, t_->subPool));
  }
  // Gives an empty vector both for no list and for an empty one. The difference matters after a
  // full run: the runner puts its emptied list back on the record, so the pointer is then not
  // null. The walk moves the list's current item.
  std::vector<std::wstring> Left() const {
    std::vector<std::wstring> texts;
    if (t_->statementList)
      for (void* item = KcListFirst(t_->statementList); item; item = KcListNext(t_->statementList))
        texts.push_back(static_cast<const wchar_t*>(item));
    return texts;
  }
  // Whether a row of this id is in t1 (its key refuses a second one).
  bool HasRow(int id) {
    // Needs t1 to exist with id as its key, since a refused insert is taken to mean that the row
    // is there. An accepted probe row is deleted again.
    const std::wstring probe = L"insert into t1 values (" + std::to_wstring(id) + L", 'probe')";
    const bool inserted = KcDbExecImmediate(t_, probe.c_str()) == 1;
    // Clears the refusal so that it does not leak into the next step. It also wipes any error a
    // run left behind, so a test checks errorCode and message before it calls HasRow.
    KcDbResetError(t_);
    if (inserted)
      KcDbExecImmediate(t_, (L"delete from t1 where name = 'probe' and id = " + std::to_wstring(id)).c_str());
    return !inserted;
  }
  int Run() { return PDT_ExecuteDBIRequest(publisher_, connection_, &context_, nullptr); }

  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_ = {};
  std::wstring path_;
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  ActivityLog log_;
};

TEST_F(PainterTest, RunnerRunsTheListPublishesEachStatementAndRunsRequests) {
  // Five items but only three publications: both DBI lines parse to request 240, whatever the
  // number of blanks, and go to KcDbRequest without a notice. The blanks inside 'a  b' and the
  // line break must survive the squishing.
  Queue({L"create   table t1 (id integer primary key,\n  name varchar(20))", L"insert  into t1 values (1,  'a  b')",
         L"DBI 240", L"DBI    240", L"insert into t1 values (2, \"x\")"});
  EXPECT_EQ(Run(), 1) << kxsupport::Narrow(t_->message);
  EXPECT_EQ(t_->errorCode, KC_DB_OK);
  EXPECT_EQ(log_.statements,
            (std::vector<std::wstring>{L"create table t1 (id integer primary key,\n name varchar(20))",
                                       L"insert into t1 values (1, 'a  b')", L"insert into t1 values (2, \"x\")"}));
  EXPECT_EQ(log_.reserved, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(log_.connections, (std::vector<IKX_DBConnection*>{connection_, connection_, connection_}));
  EXPECT_TRUE(Left().empty());
  EXPECT_TRUE(HasRow(1));
  EXPECT_TRUE(HasRow(2));

  // Without a publisher the statements still run; without a list nothing does.
  Queue({L"insert into t1 values (3, 'c')"});
  EXPECT_EQ(PDT_ExecuteDBIRequest(nullptr, connection_, &context_, nullptr), 1);
  EXPECT_TRUE(HasRow(3));
  EXPECT_EQ(log_.statements.size(), 3u);
  // In log-only mode the list stays for the activity log and nothing runs.
  Queue({L"insert into t1 values (4, 'd')"});
  // The runner returns before it detaches the list, so the statement must still be there
  // afterwards. The flag is cleared again before HasRow, which executes statements on the same
  // record.
  t_->logOnly = 1;
  EXPECT_EQ(Run(), 0);
  t_->logOnly = 0;
  EXPECT_EQ(Left(), std::vector<std::wstring>{L"insert into t1 values (4, 'd')"});
  EXPECT_FALSE(HasRow(4));
  EXPECT_EQ(log_.statements.size(), 3u);
  KcListDestroyWithItems(t_->statementList);
  // The destroyed list must not stay on the record: the next Run would walk it and a later Queue
  // would destroy it again. Null also sets up the case of a record without a list.
  t_->statementList = nullptr;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(PDT_ExecuteDBIRequest(publisher_, nullptr, &context_, nullptr), 0);
}

TEST_F(PainterTest, RunnerShowsTheWaitCursorWhileItRunsAndThenTheCursorBefore) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_TRUE(wait && arrow && wait != arrow);
  const HCURSOR before = SetCursor(arrow);
  // The second pass shows that the wait state is fully undone after the first: a scope that
  // restored the cursor only once would fail here. Ids 10 and 11 keep the inserts from colliding.
  for (int run = 0; run < 2; ++run) {
    const std::wstring insert = L"insert into t1 values (" + std::to_wstring(10 + run) + L", 'w')";
    Queue({L"create table if not exists t1 (id integer primary key, name varchar(20))", insert.c_str()});
    EXPECT_EQ(Run(), 1) << kxsupport::Narrow(t_->message);
    EXPECT_EQ(GetCursor(), arrow) << "run " << run;
  }
  // Two statements in each of two runs give four entries, each taken while the notice was being
  // delivered, that is, inside the runner's wait scope.
  EXPECT_EQ(log_.cursors, (std::vector<HCURSOR>{wait, wait, wait, wait}));
  EXPECT_TRUE(HasRow(10));
  EXPECT_TRUE(HasRow(11));
  SetCursor(before);
}

// A run inside a scope that has the wait cursor up leaves it up; the scope puts back the
// cursor before it.
TEST_F(PainterTest, RunnerInsideAWaitScopeLeavesTheWaitCursorToTheScope) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_TRUE(wait && arrow && wait != arrow);
  const HCURSOR before = SetCursor(arrow);
  {
    kxdb::WaitCursor scope;
    EXPECT_EQ(GetCursor(), wait);
    Queue({L"create table if not exists t1 (id integer primary key, name varchar(20))",
           L"insert into t1 values (20, 's')"});
    EXPECT_EQ(Run(), 1) << kxsupport::Narrow(t_->message);
    EXPECT_EQ(GetCursor(), wait);
    {
      // A further nested scope must not restore the arrow when it ends; only the outermost one
      // does, which is checked after the block.
      kxdb::WaitCursor inner;
      EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(log_.cursors, (std::vector<HCURSOR>{wait, wait}));
  EXPECT_TRUE(HasRow(20));
  SetCursor(before);
}

TEST_F(PainterTest, RunnerStopsAtTheFirstErrorAndKeepsItForTheCaller) {
  ASSERT_EQ(KcDbExecImmediate(t_, L"create table t1 (id integer primary key, name varchar(20))"), 1);
  // Three ways to fail: a statement the database refuses, a well-formed request number passed to
  // KcDbRequest, and "DBI x", which has no digits, so RequestNumber gives -1 and the text is
  // executed as a statement.
  struct Case {
    const wchar_t* failing;
  } cases[] = {{L"insert into no_such_table values (1)"}, {L"DBI 99999"}, {L"DBI x"}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.failing));
    const std::wstring before = L"insert into t1 values (" + std::to_wstring(id) + L", 'x')";
    const std::wstring after = L"insert into t1 values (" + std::to_wstring(id + 1) + L", 'y')";
    Queue({before.c_str(), c.failing, after.c_str()});
    // Still 1 although the run failed: the result says that at least one item completed, not that
    // all did. Callers learn of the failure from errorCode.
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(t_->errorCode, KC_DB_OK);
    EXPECT_NE(t_->message[0], L'\0');
    // An item is removed only after it succeeds, so the failing one stays at the head with the
    // rest behind it. With id 10, row 10 exists, row 11 does not, and two items remain.
    EXPECT_EQ(Left(), (std::vector<std::wstring>{c.failing, after}));
    EXPECT_TRUE(HasRow(id));
    EXPECT_FALSE(HasRow(id + 1));
    // Each case uses two ids, so steps of ten (10 and 11, 20 and 21, 30 and 31) keep the cases
    // apart in the one table.
    id += 10;
  }
  // When the first statement fails nothing ran.
  Queue({L"insert into no_such_table values (1)"});
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(t_->errorCode, KC_DB_OK);
}

// The catalogue statements byte for byte: three modes of both tables, names and texts with
// quotes.
TEST_F(PainterTest, CatalogueWriterQueuesTheRowsStatements) {
  // The counter of 4 shows how each mode uses it: the insert writes 0 whatever the record holds,
  // the delete matches 4, and the update matches 4 and stores 5.
  Attribute rule = {L"o'brien", L"@col > 'a'", 81, 4, 0, 0, L"'Bad' value", {}};
  Attribute format = {L"#,##0", L"#,##0.00;'-'", 82, 0, 0, 0, nullptr, {}};
  KCLIST records = KcListCreate(ide_->pool, nullptr);
  struct Case {
    Attribute* record;
    int formats;
    int mode;
    const wchar_t* statement;
  } cases[] = {
      {&rule, 0, 0, L"insert into kxcatvld values('o''brien', '@col > ''a''', 81, 0,'''Bad'' value')"},
      {&rule, 0, 1, L"delete from kxcatvld where kxv_name = 'o''brien' and kxv_cntr = 4"},
      {&rule, 0, 2,
       L"update kxcatvld set kxv_vald = '@col > ''a''', kxv_type = 81 , kxv_cntr = 5 , kxv_msg = '''Bad'' value' "
       L"where kxv_name =  'o''brien' and  kxv_cntr =  4 "},
      {&format, 1, 0, L"insert into kxcatfmt values('#,##0', '#,##0.00;''-''', 82, 0)"},
      {&format, 1, 1, L"delete from kxcatfmt where kxf_name = '#,##0' and kxf_cntr = 0"},
      {&format, 1, 2,
       L"update kxcatfmt set kxf_frmt = '#,##0.00;''-''', kxf_type = 82 , kxf_cntr = 1 where kxf_name = '#,##0' "
       L"and  kxf_cntr = 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.statement));
    while (KcListFirst(records)) KcListRemoveCurrent(records);
    // The same record twice must give two statements, one per list item. Nothing empties the
    // statement list between cases, so the exact match also expects each call to replace the
    // previous case's statements.
    KcListAppend(records, c.record);
    KcListAppend(records, c.record);
    PDT_WriteCatalogEntry(&context_, t_, nullptr, records, c.formats, c.mode);
    EXPECT_EQ(t_->errorCode, KC_DB_OK) << kxsupport::Narrow(t_->message);
    EXPECT_EQ(Left(), (std::vector<std::wstring>{c.statement, c.statement}));
  }
  // A text too long to be one statement is refused whole: nothing is left to run.
  std::wstring huge(40000, L'x');
  Attribute big = {L"big", huge.c_str(), 80, 0, 0, 0, nullptr, {}};
  // The list still holds the two good format records of the last case, so the empty result below
  // shows that they are dropped too, not just the long one.
  KcListAppend(records, &big);
  PDT_WriteCatalogEntry(&context_, t_, nullptr, records, 1, 0);
  EXPECT_NE(t_->errorCode, KC_DB_OK);
  EXPECT_TRUE(Left().empty());
  // Frees the list alone: its items are records on the stack, which KcListDestroyWithItems must
  // not be given.
  KcListDestroy(records);
}

// The statements run: a row inserted, updated under its counter, a stale update changes
// nothing, and the delete under the new counter removes it.
TEST_F(PainterTest, CatalogueStatementsRunAndTheCounterGuardsTheRow) {
  ASSERT_EQ(KcDbExecImmediate(t_,
                              L"create table kxcatvld (kxv_name varchar(30), kxv_vald varchar(254), "
                              L"kxv_type integer, kxv_cntr integer, kxv_msg varchar(254))"),
            1);
  Attribute rule = {L"it's", L"@x > 0", 81, 0, 0, 0, L"'Positive, please'", {}};
  KCLIST records = KcListCreate(ide_->pool, nullptr);
  KcListAppend(records, &rule);
  // Traced: the insert stores counter 0; the update under 0 hits and makes it 1; a second update
  // under 0 and a delete under 0 match nothing; the delete under 1 removes the row.
  struct Step {
    int mode;
    uint32_t counter;
    int32_t rows;
  } steps[] = {{0, 0, 1}, {2, 0, 1}, {2, 0, 0}, {1, 0, 0}, {1, 1, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mode * 10 + static_cast<int>(step.counter));
    // The list holds a pointer to this record, so changing the counter here is enough for the next
    // call to see it.
    rule.counter = step.counter;
    PDT_WriteCatalogEntry(&context_, t_, nullptr, records, 0, step.mode);
    // A statement that matches no row is no failure to the runner, which treats KC_DB_NO_ROW as
    // success. Only the row count below tells a stale update from one that took effect.
    EXPECT_EQ(Run(), 1) << kxsupport::Narrow(t_->message);
    EXPECT_EQ(KcDbRowCount(t_), step.rows);
  }
  KcListDestroy(records);
}

TEST_F(PainterTest, CatalogueOwnerPrefixesTheTablesOnPostgreSQL) {
  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) GTEST_SKIP() << pg.reason;
  KcDbTransaction* t = Record(pg.connect, pg.user, pg.password);
  ASSERT_NE(t, nullptr);
  // A double quote is an ordinary character inside a single-quoted literal, so the expected text
  // has it unchanged.
  Attribute format = {L"a\"b", L"0", 81, 2, 0, 0, nullptr, {}};
  KCLIST records = KcListCreate(ide_->pool, nullptr);
  KcListAppend(records, &format);
  PDT_WriteCatalogEntry(&context_, t, nullptr, records, 1, 1);
  ASSERT_NE(t->statementList, nullptr);
  ASSERT_EQ(KcListCount(t->statementList), 1u);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(KcListFirst(t->statementList))),
            L"delete from public.kxcatfmt where kxf_name = 'a\"b' and kxf_cntr = 2");
  KcListDestroy(records);
  KcDbTransFree(t);
}

TEST_F(PainterTest, SquishKeepsQuotedTextsAndLineBreaks) {
  // Runs of blanks and tabs shrink to one blank, even at the ends, but nothing inside quotes
  // changes. A doubled quote does not end the literal, and an unclosed one protects the rest of
  // the text. The line break after a "--" comment must stay, or the following "from t" would
  // become part of the comment.
  struct Case {
    const wchar_t* text;
    const wchar_t* squished;
  } cases[] = {
      {L"select  a ,\t\t b   from t", L"select a , b from t"},
      {L"  leading and trailing  ", L" leading and trailing "},
      {L"where x = 'two  blanks' and y = \"q  q\"", L"where x = 'two  blanks' and y = \"q  q\""},
      {L"'it''s  x'  or  \"a\"\"  b\"", L"'it''s  x' or \"a\"\"  b\""},
      {L"select 1 -- note  here\n  from t", L"select 1 -- note here\n from t"},
      {L"'open  string", L"'open  string"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    wchar_t* out = PDX_SquishSyntax(&context_, c.text);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::wstring(out), c.squished);
    // The result is the caller's to free, from the pool of the context that was passed in. Empty
    // text gives an allocated empty string; only null text gives null.
    KcPoolFree(context_.pool, out);
  }
  EXPECT_EQ(PDX_SquishSyntax(&context_, nullptr), nullptr);
}

TEST_F(PainterTest, ProfileAndDatabaseComeFromTheConnectionsName) {
  IKcString* profile = nullptr;
  IKcString* database = nullptr;
  EXPECT_EQ(PDX_GetProfileAndDatabase(nullptr, &profile, &database), E_INVALIDARG);
  EXPECT_EQ(PDX_GetProfileAndDatabase(connection_, nullptr, &database), E_INVALIDARG);
  EXPECT_EQ(PDX_GetProfileAndDatabase(connection_, &profile, nullptr), E_INVALIDARG);

  // The name splits at its first colon: "prof:db:one" gives profile "prof" and database "db:one",
  // the second colon staying in the database part.
  IKX_DBConnection* named = Connection(L"prof:db:one", t_);
  ASSERT_EQ(PDX_GetProfileAndDatabase(named, &profile, &database), S_OK);
  EXPECT_EQ(Take(profile), L"prof");
  EXPECT_EQ(Take(database), L"db:one");
  named->Release();

  IKcString* own = nullptr;
  ASSERT_EQ(connection_->GetDatabaseName(&own), S_OK);
  // "sales" has no colon, so the whole name is the profile and the database name must equal what
  // the connection itself reports.
  ASSERT_EQ(PDX_GetProfileAndDatabase(connection_, &profile, &database), S_OK);
  EXPECT_EQ(Take(profile), L"sales");
  EXPECT_EQ(Take(database), Take(own));
}

TEST_F(PainterTest, TablePainterDataRequestAndPipelineWithAndWithoutItsModule) {
  KX_DBTableRequest request = {};
  wcscpy(request.owner, L"dbo");
  wcscpy(request.name, L"orders");
  request.mode = 1;
  EXPECT_EQ(PT_Create(&request, 0, 0, 0, &request, &context_), nullptr);

  KcDbTable table = {};
  // With no columns described the SELECT falls back to *, with an empty owner there is no prefix,
  // and the blank in the name makes the database's quoting visible.
  wcscpy(table.name, L"order lines");
  KX_DBDataRequest data = {};
  // Only 1682, 1688 and 1690 are accepted; any other command returns 0 before the request is
  // written to.
  EXPECT_EQ(PDT_PrepareDataEdit(&context_, connection_, &table, nullptr, 1700, &data), 0);
  ASSERT_EQ(PDT_PrepareDataEdit(&context_, connection_, &table, nullptr, 1688, &data), 1);
  EXPECT_EQ(data.magic, KX_DBDATA_REQUEST_MAGIC);
  EXPECT_EQ(data.command, 1688);
  EXPECT_EQ(data.table, &table);
  EXPECT_EQ(std::wstring(data.select), L"SELECT * FROM \"order lines\"");
  KcPoolFree(context_.pool, data.select);

  // No pipeline painter beside the module (a copy of kxdbtools.dll in a folder of its own):
  // a status message, no crash.
  wchar_t program[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring built(program);
  built.erase(built.find_last_of(L"\\/") + 1);
  const std::wstring alone = kxsupport::FreshTempPath(L"kxdbt", L"alone");
  CreateDirectoryW(alone.c_str(), nullptr);
  const std::wstring copy = alone + L"\\kxdbtools.dll";
  ASSERT_TRUE(CopyFileW((built + L"kxdbtools.dll").c_str(), copy.c_str(), FALSE));
  HMODULE module = LoadLibraryW(copy.c_str());
  ASSERT_NE(module, nullptr);
  // Makes ThisModule() the copy, so the folder searched for kxpipepainter.dll is the new one,
  // which holds nothing else.
  kxdb::SetModule(module);
  EXPECT_EQ(PDT_StartTablePipeline(&context_, t_, &table, nullptr), 0);
  // Reset before FreeLibrary so that no later call uses the handle of an unloaded module. The
  // unload in turn comes before the delete, because Windows does not delete a DLL that is still
  // mapped.
  kxdb::SetModule(nullptr);
  FreeLibrary(module);
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(alone.c_str());
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{
                         L"output Default tablepainter dbo|orders|1",
                         L"status 8598 The data pipeline cannot be started: kxpipepainter.dll was not found beside "
                         L"kxdbtools.dll."}));

  // Beside it, the pipeline painter takes the connection and the table's SELECT; the
  // current profile (the store's of the test's own) is stored nowhere, so the painter says
  // it cannot connect the destination and closes.
  const std::wstring settings = kxsupport::FreshTempPath(L"kxdbt", L"kx.ini");
  ASSERT_TRUE(kxsupport::PutDbProfileSetting(root_, L"MRUProfile", L"pg"));
  ASSERT_EQ(KxsHostSetSettingsFile(settings.c_str()), 1);
  g_heard.clear();
  // Returns 1 because PDP_Create gave back a window, even though the painter then reports that it
  // cannot connect; the box line is the evidence of that.
  EXPECT_EQ(PDT_StartTablePipeline(&context_, t_, &table, nullptr), 1);
  EXPECT_NE(std::find(g_heard.begin(), g_heard.end(),
                      L"box Data Pipeline|Could not connect to the destination profile 'pg'."),
            g_heard.end())
      << [] {
           std::string heard;
           for (const std::wstring& line : g_heard) heard += kxsupport::Narrow(line) + "\n";
           return heard;
         }();
  KxsHostPumpMessages();
  KxsHostSetSettingsFile(nullptr);
  DeleteFileW(settings.c_str());
}

TEST_F(PainterTest, ConnectionTellsItsUserDatabaseCatalogueSettingAndObjectLists) {
  const std::wstring settings = kxsupport::FreshTempPath(L"kxdbt", L"kx.ini");
  ASSERT_TRUE(KxsHostSetSettingsFile(settings.c_str()));
  // The unset case must come first: each later value is written to the settings file and stays
  // there for the cases after it.
  struct Case {
    const wchar_t* value;
    int32_t noCatalog;
  } cases[] = {{nullptr, 0}, {L"1", 1}, {L"YES", 1}, {L"yes", 1}, {L"0", 0}, {L"NO", 0}, {L"2", 0}};
  for (const Case& c : cases) {
    if (c.value) SyProfileWriteString(ide_, L"Database", L"NoCatalog", c.value);
    // Starts at a value that is neither answer, so a call that succeeds without setting the flag
    // is noticed.
    int32_t flag = -1;
    EXPECT_EQ(connection_->IsNoCatalog(&flag), S_OK);
    EXPECT_EQ(flag, c.noCatalog) << (c.value ? kxsupport::Narrow(c.value) : "unset");
  }
  EXPECT_EQ(connection_->IsNoCatalog(nullptr), E_INVALIDARG);

  // SQLite has no login: no user. Its type list is an object list; a statement-writing
  // request is not.
  IKcString* user = nullptr;
  EXPECT_EQ(connection_->GetUserId(&user), S_FALSE);
  EXPECT_EQ(user, nullptr);
  void* list = nullptr;
  EXPECT_EQ(connection_->GetObjectList(252, &list), S_OK) << kxsupport::Narrow(t_->message);
  EXPECT_NE(list, nullptr);
  EXPECT_EQ(connection_->GetObjectList(318, &list), E_INVALIDARG);
  // The list was filled by the call before, so this shows that a refused request clears the output
  // instead of leaving the old pointer.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(connection_->GetObjectList(252, nullptr), E_INVALIDARG);

  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) GTEST_SKIP() << pg.reason;
  KcDbTransaction* t = Record(pg.connect, pg.user, pg.password);
  ASSERT_NE(t, nullptr);
  IKX_DBConnection* connection = Connection(L"pg", t);
  ASSERT_EQ(connection->GetUserId(&user), S_OK);
  EXPECT_EQ(Take(user), pg.user);
  IKcString* database = nullptr;
  ASSERT_EQ(connection->GetDatabaseName(&database), S_OK);
  EXPECT_NE(Take(database), L"");
  connection->Release();
  KcDbTransFree(t);
  DeleteFileW(settings.c_str());
}

TEST_F(PainterTest, RuntimeContextIsTheContextsOwnOrACopyWithASessionOfItsOwn) {
  KX_DBPainterContext bound = context_;
  // The pointer is not a real session and is never followed: a context that already has one is
  // returned at once.
  bound.session = reinterpret_cast<RtSession*>(&bound);  // any session: the context is used as it is
  EXPECT_EQ(PDT_FindRuntimeLibraryPath(&bound, L"unused", 1), &bound);
  // Releasing the context itself does nothing, so callers can always pair the two functions
  // without asking whether a copy was made.
  PDT_ReleaseRuntimeContext(&bound, &bound);
  EXPECT_EQ(PDT_FindRuntimeLibraryPath(nullptr, nullptr, 1), nullptr);

  // No target and nothing to make: the prompt is shown and there is no context.
  context_.session = nullptr;
  RtSession* hostSession = ide_->session;
  // Without a host session the function cannot borrow one, whatever the current target is, so only
  // the create argument decides the outcome. The saved pointer is put back at the end, before
  // TearDown destroys the host.
  ide_->session = nullptr;
  g_heard.clear();
  EXPECT_EQ(PDT_FindRuntimeLibraryPath(&context_, L"Pick a target.", 0), nullptr);
  EXPECT_EQ(g_heard, std::vector<std::wstring>{L"box Database Painter|Pick a target."});

  KX_DBPainterContext* made = PDT_FindRuntimeLibraryPath(&context_, L"Pick a target.", 1);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, &context_);
  EXPECT_NE(made->session, nullptr);
  EXPECT_EQ(made->pool, context_.pool);
  EXPECT_EQ(made->ide, context_.ide);
  EXPECT_EQ(context_.session, nullptr);
  // Destroys the session made for the copy and frees the copy, so made is invalid from here on;
  // context_ was never changed.
  PDT_ReleaseRuntimeContext(&context_, made);
  ide_->session = hostSession;
}

}  // namespace
