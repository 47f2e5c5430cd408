// kx_add_test: DATABASE
// The save-changes run against SQLite and PostgreSQL: a row changed by another user
// fails the save, which is undone and keeps every row's state, and a retry after the
// conflict is resolved writes each row once; the same inside a host's transaction; the
// INSERT check; the host's answers; the connection lost in the middle of a save;
// stored-procedure updates.
#include "rowdata/tests/update_fixture.h"

#include "core/recovery.h"

namespace {

using namespace updatetest;

const wchar_t kColumns[] =
    L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
    L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
    L"column=(type=number name=n dbname=\"n\" update=yes)";
const wchar_t kSelect[] = L"select id, s, n from t order by id";
const wchar_t kRowChanged[] = L"Row changed between retrieve and update.";

const std::vector<std::wstring> kTable = {
    L"DROP TABLE IF EXISTS t",
    L"CREATE TABLE t (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION)",
    L"INSERT INTO t VALUES (1, 'ann', 1)",
    L"INSERT INTO t VALUES (2, 'bob', 2)",
    L"INSERT INTO t VALUES (3, 'cy', 3)",
};

class Save : public DatabaseTest {
 protected:
  std::vector<std::wstring> Db() { return rows_->Query(L"SELECT id, s, n FROM t ORDER BY id, s"); }
  // The edits of the conflict tests: row 3 deleted, a new row before the others, row 1
  // (now row 2) changed; the UPDATE comes after a DELETE and an INSERT.
  void Edit() {
    ASSERT_EQ(gvDeleteRow(host_.instance, 3, 0), 1);
    ASSERT_EQ(gvInsertRow(host_.instance, 1, 0, 0), 1);
    ASSERT_EQ(SetLong(1, 1, 9), 0);
    ASSERT_EQ(SetText(1, 2, L"new"), 0);
    ASSERT_EQ(SetText(2, 2, L"ann2"), 0);
  }
  // The table retrieved with rows 1 and 2 given the texts "a" and "b".
  void EditTwoRows() {
    Table(kTable);
    Open(Report(kColumns, kSelect, L"update=\"t\""));
    ASSERT_EQ(host_.Retrieve(), 3);
    ASSERT_EQ(SetText(1, 2, L"a"), 0);
    ASSERT_EQ(SetText(2, 2, L"b"), 0);
  }
  // Every row keeps its state and its values.
  void ExpectEditsKept() {
    EXPECT_EQ(Status(1), GV_ROWSTATUS_NEW_MODIFIED);
    EXPECT_EQ(host_.Text(1, 2), L"new");
    EXPECT_EQ(Status(2), GV_ROWSTATUS_MODIFIED);
    EXPECT_EQ(ItemModified(2, 2), 1);
    EXPECT_EQ(host_.Text(2, 2), L"ann2");
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NOT_MODIFIED);
    EXPECT_EQ(gvItemRowCount(Data(), 1), 1);
    for (int32_t r = 1; r <= gvItemRowCount(Data(), 0); ++r)
      EXPECT_FALSE(gvRowHeader(Data()->primary->rows[r - 1])->state & GV_ROW_WRITTEN);
  }
};

INSTANTIATE_TEST_SUITE_P(Databases, Save, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(Save, RowChangedByAnotherUserRollsBackKeepsEveryStateAndARetrySucceedsOnce) {
  Table(kTable);
  Open(Report(kColumns, kSelect, L"update=\"t\" updatewhere=2"));
  ASSERT_EQ(host_.Retrieve(), 3);
  Edit();
  ASSERT_EQ(rows_->RunCount(L"UPDATE t SET s = 'other' WHERE id = 1"), 1) << rows_->Message();

  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(LastError().substr(0, wcslen(kRowChanged)), kRowChanged) << Narrow(LastError());
  EXPECT_EQ(Statements(),
            (std::vector<std::wstring>{L"DELETE FROM t WHERE id = ? ", L"INSERT INTO t ( id, s, n ) VALUES ( ?, ?, ? )",
                                       L"UPDATE t SET s = ? WHERE id = ? AND s = ? "}));
  const Heard* error = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(static_cast<int32_t>(error->args[0]), KC_DB_ERROR_CHECK);
  const Heard* end = host_.Find(GV_NOTIFY_UPDATE_END);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->args[0] + end->args[1] + end->args[2], 0u);
  EXPECT_EQ(Join(Db()), L"1|other|1\n2|bob|2\n3|cy|3\n");  // the DELETE and the INSERT were undone
  ExpectEditsKept();

  // The other user's change is taken back: the same save now goes through, once.
  ASSERT_EQ(rows_->RunCount(L"UPDATE t SET s = 'ann' WHERE id = 1"), 1);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements().size(), 3u);
  EXPECT_EQ(Join(Db()), L"1|ann2|1\n2|bob|2\n9|new|-\n");
  EXPECT_EQ(Status(1), GV_ROWSTATUS_NOT_MODIFIED);
  EXPECT_EQ(Status(2), GV_ROWSTATUS_NOT_MODIFIED);
  EXPECT_EQ(gvItemRowCount(Data(), 1), 0);
  end = host_.Find(GV_NOTIFY_UPDATE_END);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->args[0], 1u);  // inserted
  EXPECT_EQ(end->args[1], 1u);  // updated
  EXPECT_EQ(end->args[2], 1u);  // deleted
  ASSERT_EQ(Update(), 0);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Join(Db()), L"1|ann2|1\n2|bob|2\n9|new|-\n");
}

TEST_P(Save, AFailureInTheHostsTransactionUndoesOnlyTheSave) {
  Table(kTable);
  KcDbTransaction* host = HostTransaction();
  ASSERT_NE(host, nullptr);
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kColumns, kSelect, L"update=\"t\" updatewhere=2"), &error)) << error;
  gvSetHostTransaction(host_.instance, host);
  ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  ASSERT_TRUE(KcDbCommit(host));
  ASSERT_EQ(rows_->RunCount(L"UPDATE t SET s = 'other' WHERE id = 1"), 1) << rows_->Message();
  // The host's own work in its transaction, before the save.
  ASSERT_TRUE(KcDbExecImmediate(host, L"INSERT INTO t VALUES (100, 'host', 0)")) << Narrow(host->message);
  Edit();

  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(LastError().substr(0, wcslen(kRowChanged)), kRowChanged) << Narrow(LastError());
  ExpectEditsKept();
  // The host's transaction is alive, with its own row and nothing of the save.
  ASSERT_TRUE(KcDbExecImmediate(host, L"UPDATE t SET s = 'ann' WHERE id = 1")) << Narrow(host->message);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  ASSERT_TRUE(KcDbCommit(host)) << Narrow(host->message);
  EXPECT_EQ(Join(Db()), L"1|ann2|1\n2|bob|2\n9|new|-\n100|host|0\n");
  gvSetHostTransaction(host_.instance, nullptr);
}

TEST_P(Save, AnInsertTheDatabaseDidNotTakeFailsTheSave) {
  Table(kTable);
  Table({IsPg() ? L"CREATE RULE drop99 AS ON INSERT TO t WHERE NEW.id = 99 DO INSTEAD NOTHING"
                : L"CREATE TRIGGER drop99 BEFORE INSERT ON t WHEN NEW.id = 99 BEGIN SELECT RAISE(IGNORE); END"});
  Open(Report(kColumns, kSelect, L"update=\"t\""));
  ASSERT_EQ(host_.Retrieve(), 3);
  ASSERT_EQ(SetText(1, 2, L"changed"), 0);
  ASSERT_EQ(gvInsertRow(host_.instance, 0, 0, 0), 4);
  ASSERT_EQ(SetLong(4, 1, 99), 0);
  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(LastError().substr(0, wcslen(kRowChanged)), kRowChanged) << Narrow(LastError());
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|2\n3|cy|3\n");
  EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(Status(4), GV_ROWSTATUS_NEW_MODIFIED);
}

TEST_P(Save, TheHostCanCancelOrStopTheSave) {
  ASSERT_NO_FATAL_FAILURE(EditTwoRows());
  host_.answer = [](int code) -> int32_t { return code == GV_NOTIFY_UPDATE_START ? 1 : 0; };
  EXPECT_EQ(Update(), GV_UPDATE_CANCELLED);
  EXPECT_TRUE(Statements().empty());
  int previews = 0;
  host_.answer = [&](int code) -> int32_t { return code == GV_NOTIFY_SQL_PREVIEW && ++previews == 2 ? 1 : 0; };
  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|2\n3|cy|3\n");
  EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(Status(2), GV_ROWSTATUS_MODIFIED);
  host_.answer = nullptr;
  EXPECT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Join(Db()), L"1|a|1\n2|b|2\n3|cy|3\n");
}

// The host destroys the report while it is told of the second statement: the save
// unwinds, its connection goes once, and the statement already sent is undone.
TEST_P(Save, AHostThatDestroysTheReportDuringTheSave) {
  ASSERT_NO_FATAL_FAILURE(EditTwoRows());
  RetrieveHost* host = &host_;
  int previews = 0;
  host_.answer = [&](int code) -> int32_t {
    if (code == GV_NOTIFY_SQL_PREVIEW && ++previews == 2 && host->instance) {
      gvDestroyInstance(host->instance);
      host->instance = nullptr;
    }
    return 0;
  };
  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(host_.instance, nullptr);
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|2\n3|cy|3\n");
}

// The event hook of the host's transaction destroys the report when it is told of a
// statement, once in a retrieve and once in a save: each unwinds to its entry's frame.
RetrieveHost*& hookVictim() {
  static RetrieveHost* host = nullptr;
  return host;
}
void DestroyingHook(KcDbTransaction*, void*, int kind) {
  RetrieveHost* host = hookVictim();
  if (kind != 2 || !host || !host->instance) return;
  gvDestroyInstance(host->instance);
  host->instance = nullptr;
}

TEST_P(Save, AHostTransactionsHookThatDestroysTheReport) {
  Table(kTable);
  KcDbTransaction* transaction = HostTransaction();
  ASSERT_NE(transaction, nullptr);
  struct Disarm {
    KcDbTransaction* t;
    ~Disarm() {
      hookVictim() = nullptr;
      t->eventHook = nullptr;
    }
  } disarm{transaction};
  transaction->eventHook = &DestroyingHook;
  for (bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "save" : "retrieve");
    std::string error;
    ASSERT_TRUE(host_.Open(Report(kColumns, kSelect, L"update=\"t\""), &error)) << error;
    gvSetHostTransaction(host_.instance, transaction);
    if (saving) {
      ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
      ASSERT_EQ(SetText(1, 2, L"a"), 0);
      hookVictim() = &host_;
      EXPECT_EQ(Update(), -1);
    } else {
      hookVictim() = &host_;
      GVInstance* instance = host_.instance;
      EXPECT_EQ(gvRecover(instance, int32_t{-1}, [&] { return gvRetrieve(instance, 0, nullptr); }), -1);
    }
    EXPECT_EQ(host_.instance, nullptr);
    hookVictim() = nullptr;
  }
  ASSERT_TRUE(KcDbRollback(transaction));
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|2\n3|cy|3\n");
}

// A text longer than its char(n) column is sent whole, bound or as a literal: the
// database keeps it or refuses the save, and no part of it is cut on the way.
TEST_P(Save, ATextLongerThanItsColumnIsSentWhole) {
  const std::wstring text(100, L'x');
  for (const wchar_t* extra : {L"", L",DisableBind=1"}) {
    SCOPED_TRACE(Narrow(extra));
    Table(kTable);
    Open(Report(kColumns, kSelect, L"update=\"t\""), extra);
    ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
    ASSERT_EQ(SetText(1, 2, text.c_str()), 0);
    if (IsPg()) {
      EXPECT_EQ(Update(), -1);
      EXPECT_NE(LastError().find(L"value too long"), std::wstring::npos) << Narrow(LastError());
      EXPECT_NE(LastError().find(L"No changes made to database."), std::wstring::npos) << Narrow(LastError());
      EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|2\n3|cy|3\n");
      EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
      EXPECT_EQ(host_.Text(1, 2), text);
    } else {
      EXPECT_EQ(Update(), 0) << Narrow(LastError());
      EXPECT_EQ(Join(Db()), L"1|" + text + L"|1\n2|bob|2\n3|cy|3\n");
    }
  }
}

TEST_P(Save, AReportWithoutUpdateTableCannotSave) {
  Table(kTable);
  Open(Report(kColumns, kSelect, L""));
  ASSERT_EQ(host_.Retrieve(), 3);
  ASSERT_EQ(SetText(1, 2, L"a"), 0);
  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(LastError(), L"Gridvale does not have UPDATE capability.");
  EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
}

TEST_P(Save, AnIdentityColumnGetsTheValueTheDatabaseMade) {
  Table({L"DROP TABLE IF EXISTS t",
         IsPg() ? L"CREATE TABLE t (id SERIAL PRIMARY KEY, s VARCHAR(40), n DOUBLE PRECISION)"
                : L"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, s VARCHAR(40), n DOUBLE PRECISION)",
         L"INSERT INTO t (s, n) VALUES ('ann', 1)"});
  Open(Report(
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes identity=yes) "
      L"column=(type=char(40) name=s dbname=\"s\" update=yes) column=(type=number name=n dbname=\"n\" update=yes)",
      kSelect, L"update=\"t\""));
  ASSERT_EQ(host_.Retrieve(), 1);
  ASSERT_EQ(gvInsertRow(host_.instance, 0, 0, 0), 2);
  ASSERT_EQ(SetText(2, 2, L"bob"), 0);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements(), std::vector<std::wstring>{L"INSERT INTO t ( s, n ) VALUES ( ?, ? )"});
  EXPECT_EQ(host_.Number(2, 1), 2);
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bob|-\n");
}

// The connection dies in the middle of a save of many rows: nothing is half written,
// every row keeps its state, and the next save writes every row once.
TEST_P(Save, ALostConnectionFailsTheWholeSaveAndTheNextSaveWritesEveryRowOnce) {
  if (!IsPg()) GTEST_SKIP() << "the server ends the session from another session";
  Table({L"DROP TABLE IF EXISTS t", L"CREATE TABLE t (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION)"});
  std::wstring values;
  for (int i = 1; i <= 150; ++i)
    values += (i > 1 ? L", (" : L"(") + std::to_wstring(i) + L", 'r', " + std::to_wstring(i) + L")";
  Table({L"INSERT INTO t VALUES " + values});
  // The report's own connection is told apart from every other session by its name.
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kColumns, kSelect, L"update=\"t\""), &error)) << error;
  Database named = db_;
  named.connectString += L";pqopt={application_name=gv_save_fault}";
  host_.Connect(named);
  ASSERT_EQ(host_.Retrieve(), 150) << Narrow(host_.Message());
  for (int32_t r = 1; r <= 150; ++r) ASSERT_EQ(SetText(r, 2, (L"v" + std::to_wstring(r)).c_str()), 0);
  for (int i = 0; i < 50; ++i) {
    const int32_t row = gvInsertRow(host_.instance, 0, 0, 0);
    ASSERT_EQ(SetLong(row, 1, 1000 + i), 0);
  }
  int previews = 0;
  std::wstring terminated;
  host_.answer = [&](int code) -> int32_t {
    if (code == GV_NOTIFY_SQL_PREVIEW && ++previews == 120)
      terminated =
          Join(rows_->Query(L"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            L"WHERE application_name = 'gv_save_fault'"));
    return 0;
  };
  EXPECT_EQ(Update(), -1);
  EXPECT_NE(terminated.find(L"1"), std::wstring::npos) << Narrow(terminated);
  EXPECT_NE(LastError().find(L"No changes made to database."), std::wstring::npos) << Narrow(LastError());
  EXPECT_EQ(Join(rows_->Query(L"SELECT count(*), count(DISTINCT id), min(s), max(s) FROM t")), L"150|150|r|r\n");
  for (int32_t r = 1; r <= 150; ++r) EXPECT_EQ(Status(r), GV_ROWSTATUS_MODIFIED) << r;
  for (int32_t r = 151; r <= 200; ++r) EXPECT_EQ(Status(r), GV_ROWSTATUS_NEW_MODIFIED) << r;

  host_.answer = nullptr;
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements().size(), 200u);
  EXPECT_EQ(
      Join(rows_->Query(L"SELECT count(*), count(DISTINCT id), sum(CASE WHEN s = 'v' || id THEN 1 ELSE 0 END) FROM t")),
      L"200|200|150\n");
  for (int32_t r = 1; r <= 200; ++r) EXPECT_EQ(Status(r), GV_ROWSTATUS_NOT_MODIFIED) << r;
}

TEST_P(Save, AStoredProcedureUpdatesTheRowAndAMissedRowFailsTheSave) {
  if (!IsPg()) GTEST_SKIP() << "SQLite has no stored procedures";
  Table(kTable);
  Table(
      {L"CREATE OR REPLACE FUNCTION upd_t(p_id integer, p_old varchar, p_s varchar) RETURNS SETOF integer AS "
       L"'UPDATE t SET s = p_s WHERE id = p_id AND s = p_old RETURNING id' LANGUAGE sql"});
  Open(Report(
      kColumns, kSelect,
      L"update=\"t\" update.type=SP update.method=\"upd_t\" update.arguments=((\"p_id\", COLUMN=(\"id\", ORIG, IN)), "
      L"(\"p_old\", COLUMN=(\"s\", ORIG, IN)), (\"p_s\", COLUMN=(\"s\", NEW, IN)))"));
  ASSERT_EQ(host_.Retrieve(), 3);
  ASSERT_EQ(SetText(2, 2, L"bobby"), 0);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements(), std::vector<std::wstring>{L"execute upd_t "});
  EXPECT_EQ(Join(Db()), L"1|ann|1\n2|bobby|2\n3|cy|3\n");
  ASSERT_EQ(SetText(3, 2, L"cyd"), 0);
  ASSERT_EQ(rows_->RunCount(L"UPDATE t SET s = 'other' WHERE id = 3"), 1);
  EXPECT_EQ(Update(), -1);
  EXPECT_EQ(LastError().substr(0, wcslen(kRowChanged)), kRowChanged) << Narrow(LastError());
  EXPECT_EQ(Status(3), GV_ROWSTATUS_MODIFIED);
}

}  // namespace
