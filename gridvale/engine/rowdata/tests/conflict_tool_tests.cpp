// kx_add_test: DATABASE
// gvtool's saves against another user's change, on SQLite and PostgreSQL: the WHERE
// clause of an UPDATE compares the key and the text columns it should, whatever their
// declared type, so a row changed after the retrieve fails the save and the other change
// stays; an unchanged row with a date-time column saves.
#include "rowdata/tests/tool_fixture.h"

#include <string>

namespace {

using namespace tooltest;

// Matched verbatim in the tool's output: one test needs it there and the other needs it absent, so
// it has to follow the wording the tool prints.
const char kRowChanged[] = "Row changed between retrieve and update.";

using GvtoolConflicts = GvtoolTest;

// Each test below runs once per database kind; the kind, narrowed, becomes the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Databases, GvtoolConflicts, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(GvtoolConflicts, AnotherUsersChangeToAComparedTextColumnFailsTheSave) {
  struct Case {
    // Declared type of both ename and dept in the database; the report calls them char(40) either
    // way.
    const wchar_t* textType;
    // 1 compares the key and the updatable columns, changed or not; 2 compares the key and only
    // the columns being changed, so dept drops out.
    int updateWhere;
    // dept was retrieved as null, and in SQL "= NULL" matches no row, so it appears as IS NULL
    // without a parameter.
    const char* where;
  };
  const Case cases[] = {
      {L"TEXT", 1, " WHERE id = ? AND ename = ? AND dept IS NULL"},
      {L"TEXT", 2, " WHERE id = ? AND ename = ?"},
      {L"VARCHAR(40)", 1, " WHERE id = ? AND ename = ? AND dept IS NULL"},
      {L"VARCHAR(40)", 2, " WHERE id = ? AND ename = ?"},
  };
  for (const Case& c : cases) {
    const std::string what = Narrow(c.textType) + " updatewhere=" + std::to_string(c.updateWhere);
    Table({L"DROP TABLE IF EXISTS kx_emp",
           std::wstring(L"CREATE TABLE kx_emp (id INTEGER PRIMARY KEY, ename ") + c.textType + L", dept " + c.textType +
               L")",
           L"INSERT INTO kx_emp VALUES (1, 'ann', NULL)", L"INSERT INTO kx_emp VALUES (2, 'bob', 'sales')"});
    const std::string source =
        "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
        "table(column=(type=long name=id dbname=\"id\" key=yes update=yes)\r\n"
        " column=(type=char(40) name=ename dbname=\"ename\" update=yes)\r\n"
        " column=(type=char(40) name=dept dbname=\"dept\" update=yes)\r\n"
        " retrieve=\"select id, ename, dept from kx_emp order by id\" update=\"kx_emp\" updatewhere=" +
        std::to_string(c.updateWhere) + ")\r\n";
    // Operations run in the order given. The --exec has to come after -r: the report then still
    // holds 'ann' as the original ename while the table has 'other', so "ename = ?" finds no row
    // for the save of 'carl'.
    const std::string out = Tool(source, {L"-r", L"--exec", L"UPDATE kx_emp SET ename = 'other' WHERE id = 1", L"--set",
                                          L"1", L"ename", L"carl", L"--preview", L"-u"});
    const std::string update = std::string("SQL: UPDATE kx_emp SET ename = ?") + c.where;
    // The retrieve's two rows, then the result of --exec, which shows that the other change went
    // in before the save.
    EXPECT_EQ(out.substr(0, 4), "2\n1\n") << what << "\n" << out;
    EXPECT_NE(out.find(update), std::string::npos) << what << "\n" << out;
    EXPECT_NE(out.find("\n-1\n"), std::string::npos) << what << "\n" << out;
    EXPECT_NE(out.find(kRowChanged), std::string::npos) << what << "\n" << out;
    // Read from the table itself: row 1 has neither 'ann' nor 'carl', and row 2 is untouched.
    EXPECT_EQ(Join(rows_->Query(L"SELECT id, ename, dept FROM kx_emp ORDER BY id")), L"1|other|-\n2|bob|sales\n")
        << what;
  }
}

TEST_P(GvtoolConflicts, AnUnchangedRowWithADateTimeColumnSaves) {
  // SQLite has no date-time type and keeps these literals as text, while PostgreSQL stores
  // timestamps; the rows cover a value with a fraction of a second and one without.
  Table({L"DROP TABLE IF EXISTS kx_note",
         L"CREATE TABLE kx_note (note_id INTEGER PRIMARY KEY, rating DOUBLE PRECISION, updated_at TIMESTAMP)",
         L"INSERT INTO kx_note VALUES (1, NULL, '2025-12-31 23:59:59')",
         L"INSERT INTO kx_note VALUES (2, NULL, '2025-06-30 08:00:00.250000')"});
  // note_id is a key without update=yes, so it belongs in the WHERE clause but not in SET.
  const std::string source =
      "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      "table(column=(type=long name=note_id dbname=\"note_id\" key=yes)\r\n"
      " column=(type=number name=rating dbname=\"rating\" update=yes)\r\n"
      " column=(type=datetime name=updated_at dbname=\"updated_at\" update=yes)\r\n"
      " retrieve=\"select note_id, rating, updated_at from kx_note order by note_id\" update=\"kx_note\" "
      "updatewhere=1)\r\n";
  const std::string out =
      Tool(source, {L"-r", L"--set", L"1", L"rating", L"1.5", L"--set", L"2", L"rating", L"2.5", L"--preview", L"-u"});
  // Only rating is set, yet updatewhere=1 also compares the untouched updated_at.
  EXPECT_NE(out.find("SQL: UPDATE kx_note SET rating = ? WHERE note_id = ? AND rating IS NULL AND updated_at = ?"),
            std::string::npos)
      << out;
  // -u comes last, so its result ends the output: 0 here, against -1 for the failed save above.
  EXPECT_EQ(out.substr(out.size() - 3), "\n0\n") << out;
  EXPECT_EQ(out.find(kRowChanged), std::string::npos) << out;
  EXPECT_EQ(Join(rows_->Query(L"SELECT note_id, rating FROM kx_note ORDER BY note_id")), L"1|1.5\n2|2.5\n");
}

}  // namespace
