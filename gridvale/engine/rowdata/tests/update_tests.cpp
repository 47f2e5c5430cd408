// kx_add_test: DATABASE
// The statements a save sends, as the host sees them announced, against SQLite and
// PostgreSQL: UPDATE in every WHERE-clause mode with nulls and quotes, DELETE, INSERT
// with and without nulls, key changes, one save mixing all of them, with values bound
// and written as literals; and the row and item states before and after.
#include "rowdata/tests/update_fixture.h"

#include "core/recovery.h"
#include "rowdata/control_requests.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/reselect.h"

namespace {

using namespace updatetest;

// Setters address columns by their place in this list, counted from 1: id is 1, s is 2, n is 3 and
// d is 4. The single key is id, and the four columns together cover the whole of table t, which
// decides how a key change is saved.
const wchar_t kColumns[] =
    L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
    L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
    L"column=(type=number name=n dbname=\"n\" update=yes) "
    L"column=(type=date name=d dbname=\"d\" update=yes)";
// Ordered by id so that, straight after a retrieve, row number and id agree: SetText(1, 2, ...)
// edits s of the row with id 1.
const wchar_t kSelect[] = L"select id, s, n, d from t order by id";

// The rows cover the cases a WHERE clause must handle: row 1 has no nulls, row 2 has a null s, and
// row 3 has a quote in s and nulls in n and d. The DROP comes first because tests build t again in
// each pass of their loops, and a PostgreSQL table outlives the test that made it.
const std::vector<std::wstring> kTable = {
    L"DROP TABLE IF EXISTS t",
    L"CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(40), n DOUBLE PRECISION, d DATE)",
    L"INSERT INTO t VALUES (1, 'ann', 1.5, '2024-01-15')",
    L"INSERT INTO t VALUES (2, NULL, 2, '2024-02-29')",
    L"INSERT INTO t VALUES (3, 'bo''b', NULL, NULL)",
};

class Generation : public DatabaseTest {
 protected:
  // Rebuilds t before connecting, so edits of an earlier pass cannot leak in. With `literals`,
  // DisableBind=1 puts the values into the statement text; without it the text holds a ? for a
  // bound value.
  void OpenTable(const std::wstring& extra, bool literals, const std::wstring& columns = kColumns) {
    Table(kTable);
    Open(Report(columns, kSelect, extra), literals ? L",DisableBind=1" : L"");
    ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  }
  // Reads through the fixture's own connection, not the report's buffers, so it shows what really
  // reached the database. A row comes back as "2|-|2|2024-02-29", with "-" for null.
  std::vector<std::wstring> Db() { return rows_->Query(L"SELECT id, s, n, d FROM t ORDER BY id"); }
};

// Runs the suite once per database, with the database's name as the test's suffix. Without a
// PostgreSQL cluster those runs are skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Databases, Generation, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

// One updatewhere mode and value style, with the exact statements expected. The comparison is on
// the full text, so the trailing blank belongs to it.
struct WhereCase {
  int where;
  bool literals;
  std::vector<std::wstring> statements;
};

// Mode 0 finds a row by its key alone, mode 1 also compares the other columns, and mode 2 compares
// the key and the changed columns. Comparisons use the values as retrieved: s is set to O'Brien
// but compared with 'ann'. A null is compared with IS NULL even in a bound statement, so it takes
// no ? there.
TEST_P(Generation, UpdateInEveryWhereModeWithNullsAndQuotes) {
  const WhereCase cases[] = {
      {0, true, {L"UPDATE t SET s = 'O''Brien' WHERE id = 1 ", L"UPDATE t SET n = 7 WHERE id = 3 "}},
      {1,
       true,
       {L"UPDATE t SET s = 'O''Brien' WHERE id = 1 AND s = 'ann' AND n = 1.5 AND d = {d '2024-01-15'} ",
        L"UPDATE t SET n = 7 WHERE id = 3 AND s = 'bo''b' AND n IS NULL AND d IS NULL "}},
      {2,
       true,
       {L"UPDATE t SET s = 'O''Brien' WHERE id = 1 AND s = 'ann' ", L"UPDATE t SET n = 7 WHERE id = 3 AND n IS NULL "}},
      {0, false, {L"UPDATE t SET s = ? WHERE id = ? ", L"UPDATE t SET n = ? WHERE id = ? "}},
      {1,
       false,
       {L"UPDATE t SET s = ? WHERE id = ? AND s = ? AND n = ? AND d = ? ",
        L"UPDATE t SET n = ? WHERE id = ? AND s = ? AND n IS NULL AND d IS NULL "}},
      {2, false, {L"UPDATE t SET s = ? WHERE id = ? AND s = ? ", L"UPDATE t SET n = ? WHERE id = ? AND n IS NULL "}},
  };
  for (const WhereCase& c : cases) {
    SCOPED_TRACE("updatewhere=" + std::to_string(c.where) + (c.literals ? " literals" : " bound"));
    OpenTable(L"update=\"t\" updatewhere=" + std::to_wstring(c.where), c.literals);
    ASSERT_EQ(SetText(1, 2, L"O'Brien"), 0);
    // Column n of row 3 was null when retrieved, so mode 2 must yield "n IS NULL" and not a
    // comparison with the new 7.
    ASSERT_EQ(SetNumber(3, 3, 7), 0);
    EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
    EXPECT_EQ(ItemModified(1, 2), 1);
    // Modification is tracked per item: the row is modified, yet its untouched column n is not,
    // which keeps n out of the SET list.
    EXPECT_EQ(ItemModified(1, 3), 0);
    EXPECT_EQ(Status(2), GV_ROWSTATUS_NOT_MODIFIED);
    ASSERT_EQ(Update(), 0) << Narrow(LastError());
    EXPECT_EQ(Statements(), c.statements);
    EXPECT_EQ(Join(Db()), L"1|O'Brien|1.5|2024-01-15\n2|-|2|2024-02-29\n3|bo'b|7|-\n");
    // A successful save resets both the row status and the item flags.
    EXPECT_EQ(Status(1), GV_ROWSTATUS_NOT_MODIFIED);
    EXPECT_EQ(ItemModified(1, 2), 0);
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NOT_MODIFIED);
    // The next pass drops t and opens another report in the same host, so this one is closed
    // first.
    host_.Close();
  }
}

// Nulls in a new row are handled differently by the two styles. With literals the null columns are
// left out of the INSERT, while the bound form names all four columns and binds the nulls.
TEST_P(Generation, DeleteAndInsertWithAndWithoutNulls) {
  for (bool literals : {true, false}) {
    SCOPED_TRACE(literals ? "literals" : "bound");
    OpenTable(L"update=\"t\"", literals);
    // Deleting moves the row from the primary buffer (kind 0) to the delete buffer (kind 1), and
    // the row with id 3 moves up to row 2.
    ASSERT_EQ(gvDeleteRow(host_.instance, 2, 0), 1);
    EXPECT_EQ(gvItemRowCount(Data(), 1), 1);
    // The deleted row keeps the status it had. Its place in the delete buffer, not its status, is
    // what leads to the DELETE.
    EXPECT_EQ(Status(1, 1), GV_ROWSTATUS_NOT_MODIFIED);
    // A new row with two values and nulls, and a new row that was never changed.
    ASSERT_EQ(gvInsertRow(host_.instance, 0, 0, 0), 3);
    // Two rows were left and an insert at row 0 appends, so the new row is number 3. It stays
    // merely new until a value is set.
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NEW);
    ASSERT_EQ(SetLong(3, 1, 4), 0);
    ASSERT_EQ(SetText(3, 2, L"it's new"), 0);
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NEW_MODIFIED);
    ASSERT_EQ(gvInsertRow(host_.instance, 0, 0, 0), 4);
    ASSERT_EQ(Update(), 0) << Narrow(LastError());
    const std::vector<std::wstring> expected =
        literals ? std::vector<std::wstring>{L"DELETE FROM t WHERE id = 2 ",
                                             L"INSERT INTO t ( id, s ) VALUES ( 4, 'it''s new' )"}
                 : std::vector<std::wstring>{L"DELETE FROM t WHERE id = ? ",
                                             L"INSERT INTO t ( id, s, n, d ) VALUES ( ?, ?, ?, ? )"};
    EXPECT_EQ(Statements(), expected);
    // There is no trace of the second inserted row: a row that is new but never changed is not
    // sent.
    EXPECT_EQ(Join(Db()), L"1|ann|1.5|2024-01-15\n3|bo'b|-|-\n4|it's new|-|-\n");
    EXPECT_EQ(gvItemRowCount(Data(), 1), 0);
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NOT_MODIFIED);
    EXPECT_EQ(Status(4), GV_ROWSTATUS_NEW);  // never changed: still only new
    host_.Close();
  }
}

// With updatekeyinplace=no, a changed key is saved by deleting the row under its old key and
// inserting it under the new one. That loses nothing here, since the report holds all columns of
// t.
TEST_P(Generation, KeyChangeOfATableTheReportHoldsEntirelyIsDeleteThenInsert) {
  OpenTable(L"update=\"t\" updatekeyinplace=no", true);
  ASSERT_EQ(SetLong(1, 1, 10), 0);
  EXPECT_EQ(Data()->primary->rows[0][0] != nullptr, true);
  // The buffer's index counts from 0, so rows[0] is the row the setters call 1. The flag is raised
  // as soon as the key is set and is cleared by the save.
  EXPECT_TRUE(gvRowHeader(Data()->primary->rows[0])->state & GV_ROW_KEY_CHANGED);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  // The INSERT carries s, n and d as well, though only id was changed, because the DELETE has
  // removed their values from the database.
  EXPECT_EQ(Statements(),
            (std::vector<std::wstring>{L"DELETE FROM t WHERE id = 1 ",
                                       L"INSERT INTO t ( id, s, n, d ) VALUES ( 10, 'ann', 1.5, {d '2024-01-15'} )"}));
  EXPECT_EQ(Join(Db()), L"2|-|2|2024-02-29\n3|bo'b|-|-\n10|ann|1.5|2024-01-15\n");
  EXPECT_FALSE(gvRowHeader(Data()->primary->rows[0])->state & GV_ROW_KEY_CHANGED);
}

TEST_P(Generation, KeyChangeKeepsTheColumnsTheReportDoesNotHold) {
  // Column d stays in the database only: deleting and inserting the row would lose it.
  const std::wstring threeColumns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=char(40) name=s dbname=\"s\" update=yes) column=(type=number name=n dbname=\"n\" update=yes)";
  for (bool literals : {true, false}) {
    SCOPED_TRACE(literals ? "literals" : "bound");
    Table(kTable);
    Open(Report(threeColumns, L"select id, s, n from t order by id", L"update=\"t\" updatekeyinplace=no"),
         literals ? L",DisableBind=1" : L"");
    ASSERT_EQ(host_.Retrieve(), 3);
    ASSERT_EQ(SetLong(1, 1, 10), 0);
    ASSERT_EQ(Update(), 0) << Narrow(LastError());
    // Although updatekeyinplace=no asks for delete and insert, the save falls back to an UPDATE of
    // the key, found by its original value 1.
    EXPECT_EQ(Statements(), std::vector<std::wstring>{literals ? L"UPDATE t SET id = 10 WHERE id = 1 "
                                                               : L"UPDATE t SET id = ? WHERE id = ? "});
    // The date 2024-01-15 under id 10 is the proof: an INSERT from this three-column report could
    // not have supplied it.
    EXPECT_EQ(Join(Db()), L"2|-|2|2024-02-29\n3|bo'b|-|-\n10|ann|1.5|2024-01-15\n");
    host_.Close();
  }
}

TEST_P(Generation, KeyChangeThatWouldLoseColumnsIsRefused) {
  // The key is not the report's to write, and the report lacks column d.
  const std::wstring columns =
      L"column=(type=long name=id dbname=\"id\" key=yes) column=(type=char(40) name=s dbname=\"s\" update=yes)";
  Table(kTable);
  Open(Report(columns, L"select id, s from t order by id", L"update=\"t\" updatekeyinplace=no"), L",DisableBind=1");
  ASSERT_EQ(host_.Retrieve(), 3);
  // This change could be saved on its own. It is here to show that one refused row holds back the
  // whole save, even a row that comes before it.
  ASSERT_EQ(SetText(1, 2, L"changed"), 0);
  ASSERT_EQ(SetLong(2, 1, 20), 0);
  EXPECT_EQ(Update(), -1);
  // The first 30 characters are the message up to and including its carriage return. What follows
  // them is not compared.
  EXPECT_EQ(LastError().substr(0, 30), L"Update of column 'id' failed.\r") << Narrow(LastError());
  EXPECT_TRUE(Statements().empty());
  // After the refusal both rows still count as modified, so the edits remain pending in the
  // report.
  EXPECT_EQ(Status(1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(Status(2), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(Join(Db()), L"1|ann|1.5|2024-01-15\n2|-|2|2024-02-29\n3|bo'b|-|-\n");
}

// The new key goes into the SET list while the WHERE clause finds the row by the original one: SET
// id = 30 with WHERE id = 3. Mode 2 adds the original s because s changed too, and leaves out the
// untouched nulls in n and d.
TEST_P(Generation, KeyInPlaceIsAnUpdate) {
  OpenTable(L"update=\"t\" updatekeyinplace=yes updatewhere=2", true);
  ASSERT_EQ(SetLong(3, 1, 30), 0);
  ASSERT_EQ(SetText(3, 2, L"x"), 0);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements(), std::vector<std::wstring>{L"UPDATE t SET id = 30, s = 'x' WHERE id = 3 AND s = 'bo''b' "});
  EXPECT_EQ(Join(Db()), L"1|ann|1.5|2024-01-15\n2|-|2|2024-02-29\n30|x|-|-\n");
}

// Deletes go out first, from the delete buffer and then for changed keys, followed by the primary
// buffer's inserts and updates and last the filter buffer. With the deletes in front, an insert
// can take over a key that another row has just given up.
TEST_P(Generation, OneSaveMixingEverythingRunsInPassOrder) {
  OpenTable(L"update=\"t\" updatekeyinplace=no", true);
  Table({L"INSERT INTO t VALUES (5, 'eve', 5, NULL)", L"INSERT INTO t VALUES (6, 'fay', 6, NULL)"});
  // OpenTable has already retrieved three rows, so a second retrieve is needed to bring in ids 5
  // and 6.
  ASSERT_EQ(host_.Retrieve(), 5);
  // Primary rows 1 ann, 2 null, 3 bo'b, 4 eve, 5 fay.
  ASSERT_EQ(SetNumber(4, 3, 50), 0);                           // id 5 updated, then filtered out
  ASSERT_EQ(SetText(2, 2, L"two"), 0);                         // id 2 updated
  ASSERT_EQ(SetLong(1, 1, 11), 0);                             // id 1 -> 11: the key changes
  ASSERT_EQ(gvDeleteRow(host_.instance, 3, 0), 1);             // id 3 deleted
  const int32_t added = gvInsertRow(host_.instance, 1, 0, 0);  // a new row before the others
  // The new row becomes row 1 and pushes the others down, so the next two setters fill it and not
  // the row whose key became 11.
  ASSERT_EQ(added, 1);
  ASSERT_EQ(SetLong(1, 1, 7), 0);
  ASSERT_EQ(SetText(1, 2, L"new"), 0);
  ASSERT_EQ(gvSetFilterText(host_.instance, L"id <> 5"), 0);
  ASSERT_EQ(gvFilter(host_.instance, 1, 1), 1);
  // Buffer 2 holds the rows filtered out, here the one with id 5. Its pending change to n must
  // still be saved.
  ASSERT_EQ(gvItemRowCount(Data(), 2), 1);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements(), (std::vector<std::wstring>{
                              L"DELETE FROM t WHERE id = 3 ",                  // delete buffer
                              L"DELETE FROM t WHERE id = 1 ",                  // old key
                              L"INSERT INTO t ( id, s ) VALUES ( 7, 'new' )",  // new row
                              L"INSERT INTO t ( id, s, n, d ) VALUES ( 11, 'ann', 1.5, {d '2024-01-15'} )",  // new key
                              L"UPDATE t SET s = 'two' WHERE id = 2 ",
                              L"UPDATE t SET n = 50 WHERE id = 5 ",  // filter buffer
                          }));
  EXPECT_EQ(Join(Db()), L"2|two|2|2024-02-29\n5|eve|50|-\n6|fay|6|-\n7|new|-|-\n11|ann|1.5|2024-01-15\n");
  for (int32_t r = 1; r <= gvItemRowCount(Data(), 0); ++r) EXPECT_EQ(Status(r), GV_ROWSTATUS_NOT_MODIFIED) << r;
  // The filtered row is reset like the primary ones, though it is not visible in the report.
  EXPECT_EQ(Status(1, 2), GV_ROWSTATUS_NOT_MODIFIED);
  EXPECT_EQ(gvItemRowCount(Data(), 1), 0);
}

TEST_P(Generation, RowsInTheRowFileAreLaidOutAndSavedAsRowsInMemory) {
  // Retrieved rows are laid out when asked; changed rows keep their originals for the
  // WHERE clause and through the moves between buffers; unchanged rows keep none.
  for (const wchar_t* storage : {L"memory", L"disk"}) {
    SCOPED_TRACE(Narrow(storage));
    OpenTable(std::wstring(L"update=\"t\" updatewhere=1 data.storage=") + storage, true);
    // The storage kind is checked so that the second pass is known to run on the row file and not
    // in memory again.
    ASSERT_EQ(Data()->storageKind, std::wstring(storage) == L"disk" ? 1 : 0);
    // Retrieved rows carry no view until they are laid out.
    EXPECT_EQ(gvRowHeader(Data()->primary->RowAt(2))->views, nullptr);
    gvRequestLayout(host_.instance);
    ASSERT_NE(gvRowOwnLayout(Data(), Data()->primary->RowAt(2)), nullptr);
    // RowAt counts from 0, so this is the third row: two rows of equal height lie above it.
    EXPECT_EQ(gvRowOwnLayout(Data(), Data()->primary->RowAt(2))->yOffset, 2 * gvRowHeight(Data(), 0));
    ASSERT_EQ(SetText(1, 2, L"O'Brien"), 0);
    // A second change of the same item must not replace the original kept by the first. The UPDATE
    // below still compares s with 'ann', not with O'Brien.
    ASSERT_EQ(SetText(1, 2, L"O'Neil"), 0);
    ASSERT_EQ(SetNumber(3, 3, 7), 0);
    // HasOriginals counts from 0 as well: index 0 is the edited row 1 and index 1 the untouched
    // row 2.
    EXPECT_EQ(Data()->primary->HasOriginals(0), 1);
    EXPECT_EQ(Data()->primary->HasOriginals(1), 0);
    ASSERT_EQ(gvSetFilterText(host_.instance, L"id <> 1"), 0);
    ASSERT_EQ(gvFilter(host_.instance, 1, 1), 1);
    ASSERT_EQ(gvSetFilterText(host_.instance, L""), 0);
    ASSERT_EQ(gvFilter(host_.instance, 1, 1), 0);  // row 1 is back, behind the others
    // After the filter round trip the order is ids 2, 3, 1, so row 2 is id 3. Once it is gone, id
    // 1 is row 2, which the checks below rely on.
    ASSERT_EQ(gvDeleteRow(host_.instance, 2, 0), 1);
    EXPECT_EQ(host_.Text(2, 2), L"O'Neil");
    ASSERT_EQ(Update(), 0) << Narrow(LastError());
    // Id 3 had n set to 7 before it was deleted, yet its DELETE compares "n IS NULL": the original
    // travelled with the row into the delete buffer.
    EXPECT_EQ(Statements(),
              (std::vector<std::wstring>{
                  L"DELETE FROM t WHERE id = 3 AND s = 'bo''b' AND n IS NULL AND d IS NULL ",
                  L"UPDATE t SET s = 'O''Neil' WHERE id = 1 AND s = 'ann' AND n = 1.5 AND d = {d '2024-01-15'} ",
              }));
    EXPECT_EQ(Join(Db()), L"1|O'Neil|1.5|2024-01-15\n2|-|2|2024-02-29\n");
    EXPECT_EQ(Status(2), GV_ROWSTATUS_NOT_MODIFIED);
    EXPECT_EQ(Data()->primary->HasOriginals(1), 0) << "a saved row keeps no originals";
    host_.Close();
  }
}

// A save no one watches binds each row's values to the statement of the row's own form:
// runs of rows setting the same columns and comparing the same nulls, and rows of other
// forms between them.
TEST_P(Generation, RowsOfOneFormAndOfOthersInOneUnwatchedSave) {
  // The nulls are placed to break up runs of like rows: s is null in row 3 and n is null in row 5,
  // so in mode 2 those rows need IS NULL where their neighbours bind a value.
  const std::vector<std::wstring> table = {
      L"DROP TABLE IF EXISTS t",
      L"CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(40), n DOUBLE PRECISION, d DATE)",
      L"INSERT INTO t VALUES (1, 'a', 1, NULL)",
      L"INSERT INTO t VALUES (2, 'b', 2, NULL)",
      L"INSERT INTO t VALUES (3, NULL, 3, NULL)",
      L"INSERT INTO t VALUES (4, 'd', 4, NULL)",
      L"INSERT INTO t VALUES (5, 'e', NULL, NULL)",
      L"INSERT INTO t VALUES (6, 'f', 6, NULL)",
      L"INSERT INTO t VALUES (7, 'g', 7, NULL)",
  };
  // Mode 0 compares just the key, so the nulls make no difference to the form. Mode 2 makes it
  // depend on which changed columns were null.
  for (const int where : {0, 2}) {
    SCOPED_TRACE("updatewhere=" + std::to_string(where));
    Table(table);
    Open(Report(kColumns, kSelect, L"update=\"t\" updatewhere=" + std::to_wstring(where)));
    ASSERT_EQ(host_.Retrieve(), 7) << Narrow(host_.Message());
    // Clearing the preview bit leaves the host without announcements of the statements, which is
    // the case under test. The other notifications stay on, as the end notification is read below.
    gvSetEventMasks(host_.instance, 0xFFFFFFFFu, 0xFFFFFFFFu & ~GV_MASKB_SQL_PREVIEW);
    ASSERT_EQ(SetText(1, 2, L"a1"), 0);
    ASSERT_EQ(SetText(2, 2, L"b22"), 0);  // the form of the row before
    ASSERT_EQ(SetText(3, 2, L"c"), 0);    // compared as IS NULL
    ASSERT_EQ(SetNumber(4, 3, 40), 0);    // another column
    ASSERT_EQ(SetNumber(5, 3, 50), 0);    // with a null to compare
    ASSERT_EQ(SetNumber(6, 3, 60), 0);
    ASSERT_EQ(SetText(7, 2, L"g7"), 0);  // both columns
    ASSERT_EQ(SetNumber(7, 3, 70.5), 0);
    ASSERT_EQ(Update(), 0) << Narrow(LastError());
    EXPECT_TRUE(Statements().empty());
    // With no statements to compare, the stored rows are the evidence. A value left over from the
    // row before would show here, such as a wrong s after "a1" and "b22", which differ in length.
    EXPECT_EQ(Join(Db()), L"1|a1|1|-\n2|b22|2|-\n3|c|3|-\n4|d|40|-\n5|e|50|-\n6|f|60|-\n7|g7|70.5|-\n");
    for (int32_t row = 1; row <= 7; ++row) EXPECT_EQ(Status(row), GV_ROWSTATUS_NOT_MODIFIED) << row;
    const Heard* end = host_.Find(GV_NOTIFY_UPDATE_END);
    ASSERT_NE(end, nullptr);
    // The count is of rows, not columns: row 7 changes both s and n and counts once.
    EXPECT_EQ(end->args[1], 7u);  // updated
    host_.Close();
  }
}

TEST_P(Generation, AModifiedColumnTheReportMayNotWriteSendsNothing) {
  const std::wstring columns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(40) name=s dbname=\"s\")";
  Table(kTable);
  Open(Report(columns, L"select id, s from t order by id", L"update=\"t\""));
  ASSERT_EQ(host_.Retrieve(), 3);
  ASSERT_EQ(SetText(1, 2, L"not written"), 0);
  ASSERT_EQ(Update(), 0);
  EXPECT_TRUE(Statements().empty());
  // The save succeeds with nothing to send and still resets the row, so the edit is no longer
  // pending although the database keeps 'ann'.
  EXPECT_EQ(Status(1), GV_ROWSTATUS_NOT_MODIFIED);
}

// A name with a blank in it, such as "my table" or "a b", is quoted in the statement, while id and
// plain are written bare.
TEST_P(Generation, NamesAreQuotedOnlyWhereTheyNeedIt) {
  Table({L"DROP TABLE IF EXISTS \"my table\"",
         L"CREATE TABLE \"my table\" (id INTEGER PRIMARY KEY, \"a b\" VARCHAR(10), plain VARCHAR(10))",
         L"INSERT INTO \"my table\" VALUES (1, 'x', 'y')"});
  const std::wstring columns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(10) name=ab dbname=\"a b\" "
      L"update=yes) "
      L"column=(type=char(10) name=plain dbname=\"plain\" update=yes)";
  // The retrieve text itself stands between quotes in the report source, so the quotes inside it
  // are written as ~".
  Open(Report(columns, L"select id, ~\"a b~\", plain from ~\"my table~\"", L"update=\"my table\""), L",DisableBind=1");
  ASSERT_EQ(host_.Retrieve(), 1) << Narrow(host_.Message());
  ASSERT_EQ(SetText(1, 2, L"z"), 0);
  ASSERT_EQ(SetText(1, 3, L"w"), 0);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Statements(),
            std::vector<std::wstring>{L"UPDATE \"my table\" SET \"a b\" = 'z', plain = 'w' WHERE id = 1 "});
  EXPECT_EQ(Join(rows_->Query(L"SELECT id, \"a b\", plain FROM \"my table\"")), L"1|z|w\n");
}

TEST_P(Generation, TheHostMayReplaceOrSkipAStatement) {
  OpenTable(L"update=\"t\"", true);
  ASSERT_EQ(SetText(1, 2, L"one"), 0);
  ASSERT_EQ(SetText(2, 2, L"two"), 0);
  int seen = 0;
  // The handler is called for other notifications too, so it answers 0 to those and counts just
  // the statement previews.
  host_.answer = [&](int code) -> int32_t {
    if (code != GV_NOTIFY_SQL_PREVIEW) return 0;
    ++seen;
    // The replacement is sent in place of the generated statement, which would have set s to
    // 'one'. Returning 0 lets it run.
    if (seen == 1) gvSetCurrentStatement(host_.instance, L"UPDATE t SET s = 'replaced' WHERE id = 1");
    return seen == 2 ? 2 : 0;  // the second statement is skipped
  };
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  EXPECT_EQ(Join(Db()), L"1|replaced|1.5|2024-01-15\n2|-|2|2024-02-29\n3|bo'b|-|-\n");
  EXPECT_EQ(Status(2), GV_ROWSTATUS_NOT_MODIFIED);  // a skipped row counts as written
  const Heard* end = host_.Find(GV_NOTIFY_UPDATE_END);
  ASSERT_NE(end, nullptr);
  // The total includes the skipped row: two rows count as updated although one statement was sent.
  EXPECT_EQ(end->args[1], 2u);  // updated
}

TEST_P(Generation, ReselectReadsARowAgainByItsKey) {
  for (bool literals : {true, false}) {
    SCOPED_TRACE(literals ? "literals" : "bound");
    OpenTable(L"update=\"t\"", literals);
    ASSERT_EQ(SetText(1, 2, L"mine"), 0);
    ASSERT_EQ(SetLong(3, 1, 33), 0);  // a changed key is found by its original
    // Changes the rows behind the report's back through the other connection. Row 3 is still id 3
    // in the database, as the 33 exists in the report alone.
    ASSERT_EQ(rows_->RunCount(L"UPDATE t SET s = 'theirs', n = 9 WHERE id IN (1, 3)"), 2);
    // Forgets the retrieve's notifications, so that the statements compared below are the two
    // reselects.
    host_.heard.clear();
    EXPECT_EQ(gvReselectRow(host_.instance, 1), 1) << Narrow(LastError());
    EXPECT_EQ(gvReselectRow(host_.instance, 3), 1) << Narrow(LastError());
    EXPECT_EQ(Statements(),
              (std::vector<std::wstring>{
                  literals ? L"SELECT id, s, n, d FROM t WHERE id = 1" : L"SELECT id, s, n, d FROM t WHERE id = ?",
                  literals ? L"SELECT id, s, n, d FROM t WHERE id = 3" : L"SELECT id, s, n, d FROM t WHERE id = ?"}));
    EXPECT_EQ(host_.Text(1, 2), L"theirs");
    EXPECT_EQ(host_.Number(1, 3), 9);
    // A reselect overwrites unsaved edits: the key is 3 again, not 33, and 'mine' has given way to
    // 'theirs'.
    EXPECT_EQ(host_.Number(3, 1), 3);
    EXPECT_EQ(Status(1), GV_ROWSTATUS_NOT_MODIFIED);
    EXPECT_EQ(Status(3), GV_ROWSTATUS_NOT_MODIFIED);
    ASSERT_TRUE(rows_->Run(L"DELETE FROM t WHERE id = 2"));
    ASSERT_EQ(SetText(2, 2, L"gone"), 0);
    EXPECT_EQ(gvReselectRow(host_.instance, 2), -1);
    EXPECT_EQ(LastError(), L"Select Error: Row changed between retrieve and reselect.");
    // A reselect that finds no row leaves the pending edit as it was.
    EXPECT_EQ(Status(2), GV_ROWSTATUS_MODIFIED);
    // The report has three rows, so row 4 is out of range and fails as well.
    EXPECT_EQ(gvReselectRow(host_.instance, 4), -1);
    host_.Close();
  }
}

TEST_P(Generation, ATimestampColumnFindsTheRowAndIsReadBackAfterTheUpdate) {
  Table({L"DROP TABLE IF EXISTS t", L"CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(40), ts VARCHAR(32))",
         L"INSERT INTO t VALUES (1, 'ann', 'v1')", L"INSERT INTO t VALUES (2, 'bob', NULL)"});
  // Both triggers set ts to 'w' and the id on an update. PostgreSQL needs a function and can alter
  // NEW before the row is written. SQLite cannot assign to NEW, so its trigger runs a second
  // UPDATE afterwards, and "OF s" keeps that UPDATE of ts from firing it again.
  if (IsPg()) {
    Table(
        {L"CREATE OR REPLACE FUNCTION bump() RETURNS trigger AS 'BEGIN NEW.ts := ''w'' || NEW.id; RETURN NEW; END' "
         L"LANGUAGE plpgsql",
         L"CREATE TRIGGER bump BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION bump()"});
  } else {
    Table({L"CREATE TRIGGER bump AFTER UPDATE OF s ON t BEGIN UPDATE t SET ts = 'w' || NEW.id WHERE id = NEW.id; END"});
  }
  const std::wstring columns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(40) name=s dbname=\"s\" "
      L"update=yes) "
      L"column=(type=timestamp name=ts dbname=\"ts\" update=yes)";
  // A row-version column does not come from a plain text column of a select: the rows
  // are made as the database holds them and then count as retrieved.
  Open(Report(columns, L"select id, s, ts from t order by id", L"update=\"t\" updatewhere=1"), L",DisableBind=1");
  for (int32_t id : {1, 2}) {
    ASSERT_EQ(gvInsertRow(host_.instance, 0, 0, 0), id);
    ASSERT_EQ(SetLong(id, 1, id), 0);
    ASSERT_EQ(SetText(id, 2, id == 1 ? L"ann" : L"bob"), 0);
    ASSERT_EQ(SetText(id, 3, id == 1 ? L"v1" : nullptr), 0);
    // Takes the new row through modified to not modified. From then on the values just set serve
    // as its originals, which is why the save sends an UPDATE comparing ts with 'v1' rather than
    // an INSERT.
    ASSERT_EQ(gvItemSetRowStatus(Data(), host_.instance, 0, id, GV_ROWSTATUS_MODIFIED), 0);
    ASSERT_EQ(gvItemSetRowStatus(Data(), host_.instance, 0, id, GV_ROWSTATUS_NOT_MODIFIED), 0);
  }
  ASSERT_EQ(SetText(1, 2, L"x"), 0);
  ASSERT_EQ(SetText(2, 2, L"y"), 0);
  ASSERT_EQ(Update(), 0) << Narrow(LastError());
  // Although updatewhere=1 is set, the original s is not compared: the timestamp stands in for the
  // other columns. A null timestamp is compared with IS NULL.
  EXPECT_EQ(Statements(), (std::vector<std::wstring>{L"UPDATE t SET s = 'x' WHERE id = 1  AND \"ts\" = 'v1' ",
                                                     L"UPDATE t SET s = 'y' WHERE id = 2  AND \"ts\" IS NULL "}));
  // The trigger's value was never set in the report, so "w1" can be here only because the save
  // read the column back.
  EXPECT_EQ(host_.Text(1, 3), L"w1");
  EXPECT_EQ(host_.Text(2, 3), L"w2");
  EXPECT_EQ(Join(rows_->Query(L"SELECT id, s, ts FROM t ORDER BY id")), L"1|x|w1\n2|y|w2\n");
}

// The host destroys the report while it is told of the reselect's statement: the
// reselect unwinds to the entry's frame and its own connection goes with it.
TEST_P(Generation, AHostThatDestroysTheReportDuringAReselect) {
  OpenTable(L"update=\"t\"", false);
  RetrieveHost* host = &host_;
  host_.answer = [host](int code) -> int32_t {
    // The check on the instance keeps a further preview from destroying the report twice.
    if (code == GV_NOTIFY_SQL_PREVIEW && host->instance) {
      gvDestroyInstance(host->instance);
      // The host must not keep the destroyed pointer, since TearDown closes the host afterwards.
      host->instance = nullptr;
    }
    return 0;
  };
  // A copy is needed because the callback clears the host's pointer while the reselect is still
  // running.
  GVInstance* instance = host_.instance;
  // The result -2 comes from gvRecover itself and shows that the call was unwound. A reselect that
  // returned normally would give 1, or -1 on failure, as in the reselect test.
  EXPECT_EQ(gvRecover(instance, -2, [&] { return gvReselectRow(instance, 1); }), -2);
  EXPECT_EQ(host_.instance, nullptr);
}

}  // namespace
