// kx_add_test: DATABASE
// Query mode: the criteria cell grammar, the WHERE text built from criteria rows, and
// retrievals from SQLite and PostgreSQL with criteria typed into the cells (hostile
// ones included), plus a fuzz of the grammar whose accepted texts must all make
// statements the database runs.
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "rowdata/accept_text.h"
#include "rowdata/criteria_parser.h"
#include "rowdata/query_mode.h"
#include "rowdata/tests/retrieve_fixture.h"

namespace {

using namespace retrievetest;

// The tokens of a cell as "kind:text" words, implicit operators marked with "*".
std::wstring Tokens(const GVCriteriaCell& cell) {
  // Joins the tokens in the order the parser gave them. The cell "5" in a number column comes out
  // as "op*:= | val:5", the star showing that the equals sign was added and not typed.
  std::wstring out;
  for (const GVCriteriaToken& t : cell) {
    if (!out.empty()) out += L" | ";
    // Any kind other than operator or connector prints as "val". The token's inList flag is not
    // shown, so a list is recognisable here only by its brackets.
    out += t.kind == GV_CRITERIA_OPERATOR ? L"op" : t.kind == GV_CRITERIA_CONNECTOR ? L"conn" : L"val";
    out += t.implicit ? L"*:" : L":";
    out += t.text;
  }
  return out;
}

// Calls the cell parser directly, with no report and no database. Each test has its own pool,
// which must outlive the parse calls that are given it.
class Grammar : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = KcPoolCreate(0); }
  void TearDown() override { KcPoolDestroy(pool_); }
  // The tokens, or "rejected".
  std::wstring Parse(const wchar_t* text, uint8_t type, bool earlier = false) {
    GVCriteriaCellRules rules;
    rules.columnType = type;
    // Says whether a criterion comes before this cell. It decides if a leading "or" or "and" may
    // be a connector: "or = 2" is read as one when this is true and refused when it is false.
    rules.earlier = earlier;
    GVCriteriaCell cell;
    // A nonzero result is a refusal, and a refused cell must hold no tokens. Leftover tokens give
    // a text that matches no expectation, so a half-filled cell fails the test.
    if (gvParseCriteriaCell(pool_, text, rules, &cell) != 0) return cell.empty() ? L"rejected" : L"rejected, not empty";
    return Tokens(cell);
  }
  KCPOOL pool_ = nullptr;
};

TEST_F(Grammar, CellsBecomeOperatorConnectorAndValueTokens) {
  // The column type decides how the same words are read. In a char column "not ann" and "Smith and
  // sons" are whole values with an implied equals sign, while "not 5" in a number column is
  // refused. Quotes around a single value are dropped, but bare entries of a char list gain them:
  // (a, b) becomes ('a','b'). Connectors come back in lower case.
  struct Case {
    const wchar_t* text;
    uint8_t type;
    bool earlier;
    const wchar_t* tokens;
  } cases[] = {
      {L"> 5", GV_COL_NUMBER, false, L"op:> | val:5"},
      {L"5", GV_COL_NUMBER, false, L"op*:= | val:5"},
      {L"-5", GV_COL_LONG, false, L"op*:= | val:-5"},
      {L"<= -2.5", GV_COL_DECIMAL, false, L"op:<= | val:-2.5"},
      {L"not like 'A%'", GV_COL_CHAR, false, L"op:not like | val:A%"},
      {L"like 'A%'", GV_COL_CHAR, false, L"op:like | val:A%"},
      {L"in (1,2)", GV_COL_NUMBER, false, L"op:in | val:(1,2)"},
      {L"in (a, b)", GV_COL_CHAR, false, L"op:in | val:('a','b')"},
      {L"Smith and sons", GV_COL_CHAR, false, L"op*:= | val:Smith and sons"},
      {L"not ann", GV_COL_CHAR, false, L"op*:= | val:not ann"},
      {L"or = 2", GV_COL_NUMBER, true, L"conn:or | op:= | val:2"},
      {L"AND > 1", GV_COL_NUMBER, true, L"conn:and | op:> | val:1"},
      {L"<> 'x y'", GV_COL_CHAR, false, L"op:<> | val:x y"},
      {L">= 2024-01-15", GV_COL_DATE, false, L"op:>= | val:2024-01-15"},
      // refused
      {L"or = 2", GV_COL_NUMBER, false, L"rejected"},
      {L"abc", GV_COL_NUMBER, false, L"rejected"},
      {L"not 5", GV_COL_NUMBER, false, L"rejected"},
      {L"> 5 or 1=1", GV_COL_NUMBER, false, L"rejected"},
      {L"> 'a' x", GV_COL_CHAR, false, L"rejected"},
      {L"! 5", GV_COL_NUMBER, false, L"rejected"},
      {L"in 1,2", GV_COL_NUMBER, false, L"rejected"},
      {L"in (1,2) x", GV_COL_NUMBER, false, L"rejected"},
      {L"in (1;2)", GV_COL_NUMBER, false, L"rejected"},
      {L"in (a, 1)", GV_COL_NUMBER, false, L"rejected"},
      {L"1; DROP TABLE t", GV_COL_NUMBER, false, L"rejected"},
      {L"= 5 -- x", GV_COL_NUMBER, false, L"rejected"},
      {L"> 2024-13-45", GV_COL_DATE, false, L"rejected"},
      {L"x\x0001y", GV_COL_CHAR, false, L"rejected"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text, c.type, c.earlier), c.tokens) << Narrow(c.text);
}

TEST_F(Grammar, RandomTextsFailCleanly) {
  // Whole words, comment marks and quotes are the units, so random joins often come near real
  // criteria, which single random characters would seldom do.
  const wchar_t* const pieces[] = {L"'",     L"\"",   L";",  L"--",   L"/*", L"*/",  L"(",          L")",
                                   L",",     L"=",    L"<",  L">",    L"<>", L"or ", L"and ",       L"in ",
                                   L"like ", L"not ", L"-",  L"+",    L"1",  L"2.5", L"e",          L"x",
                                   L" ",     L"~",    L"\\", L"\r\n", L"\t", L"%",   L"2024-01-15", L"#3"};
  // The fixed seed gives the same texts on each run, so a failing one can be reproduced.
  std::mt19937 random(16);
  for (int n = 0; n < 3000; ++n) {
    std::wstring text;
    // From 0 to 11 pieces, so the empty text is tried too.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    for (uint8_t type : {GV_COL_CHAR, GV_COL_NUMBER, GV_COL_DATETIME}) {
      GVCriteriaCellRules rules;
      rules.columnType = type;
      // Odd rounds allow a leading connector and even rounds do not.
      rules.earlier = (n & 1) != 0;
      GVCriteriaCell cell;
      const int result = gvParseCriteriaCell(pool_, text.c_str(), rules, &cell);
      // Only a refusal has to leave the cell empty.
      ASSERT_TRUE(result == 0 || cell.empty()) << Narrow(text);
      if (result == 0 && gvCriteriaNumericType(type)) {
        for (const GVCriteriaToken& t : cell) {
          // An accepted number may hold digits, signs, a point and an exponent letter, so no
          // quote, semicolon or space can reach the statement through it. List values are left out
          // because their text has brackets and commas, as in "(1,2)".
          if (t.kind == GV_CRITERIA_VALUE && !t.inList) {
            EXPECT_EQ(t.text.find_first_not_of(L"0123456789.-+eE"), std::wstring::npos) << Narrow(text);
          }
        }
      }
    }
  }
}

const wchar_t kCreate[] = L"CREATE TABLE q (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION, d DATE)";
// The expected id lists below are worked out from these rows. With the doubled quotes undone, row
// 3 stores O'Hara; -- and row 4 stores x' OR '1'='1, so criteria that look like SQL have a real
// row to find. Row 4 also has the only null date.
const wchar_t* const kRows[] = {
    L"INSERT INTO q VALUES (1, 'ann', 1.5, '2024-01-15')",
    L"INSERT INTO q VALUES (2, 'bob', 2, '2024-02-01')",
    L"INSERT INTO q VALUES (3, 'O''Hara; --', 3, '2024-03-01')",
    L"INSERT INTO q VALUES (4, 'x'' OR ''1''=''1', 4, NULL)",
};

// The retrieve text lands inside a quoted property, so a double quote in it must be written as ~"
// by the caller.
std::wstring Report(const std::wstring& retrieve) {
  return L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable("
         L"column=(type=long name=id dbname=\"q.id\") column=(type=char(40) name=s dbname=\"q.s\") "
         L"column=(type=number name=n dbname=\"q.n\") column=(type=date name=d dbname=\"q.d\") "
         L"retrieve=\"" +
         retrieve +
         L"\")\r\n"
         L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=id)\r\n"
         L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=s)\r\n"
         L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\" name=n)\r\n"
         L"column(band=detail id=4 x=\"180\" y=\"0\" height=\"20\" width=\"50\" name=d)\r\n";
}

// A cell typed while the report is in query mode (row from 0).
struct Typed {
  int32_t row;
  // Counts from 1 in the order of the report's table: 1 is id, 2 is s, 3 is n and 4 is d.
  int column;
  const wchar_t* text;
};

// Runs each test once per database name, with table q filled in SetUp. A test calls Open first,
// then Type to enter criteria, and then Where or Retrieve to see what they became.
class Criteria : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    std::string reason;
    auto db = TestDatabase(GetParam(), L"kx_query_", &path_, &reason);
    // A database that cannot be had skips the test with the reason and does not fail it.
    if (!db) GTEST_SKIP() << reason;
    db_ = *db;
    ASSERT_TRUE(MakeTable(db_, L"q", kCreate, kRows));
  }
  void TearDown() override {
    // Closing comes first because Windows does not delete a database file that SQLite still holds
    // open. TearDown also runs after a skipped or failed SetUp, when the host was never opened and
    // the path may be empty.
    host_.Close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  void Open(const std::wstring& retrieve = L"select q.id, q.s, q.n, q.d from q") {
    std::string error;
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(host_.Open(Report(retrieve), &error)) << error;
    host_.Connect(db_);
  }
  std::wstring Modify(const wchar_t* text) {
    // Null means the change was accepted, which callers see as an empty string. An error text
    // belongs to the instance's pool, so it is copied before it is freed.
    wchar_t* error = gvReportModify(host_.instance->report, text);
    std::wstring out = error ? error : L"";
    KcPoolFree(host_.instance->pool, error);
    return out;
  }
  // Types the cells in query mode and leaves it; how many of them were taken.
  int Type(const std::vector<Typed>& cells) {
    EXPECT_EQ(Modify(L"gridvale.querymode=yes"), L"");
    int taken = 0;
    for (const Typed& c : cells) {
      // Reading the cell as text relies on query mode being on, when number and date columns hold
      // the typed criteria too.
      const wchar_t* before = static_cast<const wchar_t*>(host_.instance->rowData->primary->GetItem(c.row, c.column));
      // Copied, because the accept below may replace the storage the pointer refers to.
      const std::wstring old = before ? before : L"";
      gvAcceptItemText(host_.instance, c.row, c.column, c.text);
      const wchar_t* after = static_cast<const wchar_t*>(host_.instance->rowData->primary->GetItem(c.row, c.column));
      // A cell counts as taken when its text changed. A refused text leaves the old one in place,
      // and typing the same text a second time would count as not taken.
      if (after && old != after) ++taken;
    }
    EXPECT_EQ(Modify(L"gridvale.querymode=no"), L"");
    return taken;
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    // Host rows count from 1, unlike the rows given to GetItem. The ids keep the retrieved order,
    // so comparing them also checks sorting.
    for (int32_t r = 1; r <= host_.Rows(); ++r) ids.push_back(static_cast<int>(host_.Number(r, 1)));
    return ids;
  }
  std::wstring Where() {
    wchar_t* text = GVQueryMode(host_.instance).CriteriaText(nullptr);
    // Null means there are no criteria, and it is given a visible form so that it differs from an
    // empty text.
    std::wstring out = text ? text : L"(null)";
    KcPoolFree(host_.instance->pool, text);
    return out;
  }

  Database db_;
  std::wstring path_;
  RetrieveHost host_;
};

INSTANTIATE_TEST_SUITE_P(Databases, Criteria, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(Criteria, RowsAreOrAlternativesAndCellsOfARowAreAnded) {
  Open();
  // No row has n = 1, so only the second alternative finds anything.
  ASSERT_EQ(Type({{0, 3, L"= 1"}, {1, 3, L"= 2"}}), 2);
  EXPECT_EQ(Where(), L"(((q.n =  1)) or ((q.n =  2)))");
  EXPECT_EQ(host_.Retrieve(), 1) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  // Criteria stay after a retrieve, so without this the cells not typed over would still take
  // part.
  EXPECT_EQ(Modify(L"gridvale.queryclear=yes"), L"");
  // Row 0 needs n > 1 and a name starting with a, which is id 1 alone. Row 1 adds ids 3 and 4.
  ASSERT_EQ(Type({{0, 3, L"> 1"}, {0, 2, L"like 'a%'"}, {1, 1, L"in (3, 4)"}}), 3);
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4}));
}

// The engine's select form: each condition a WHERE( group, the alternatives joined by
// LOGIC "or", the first expression opening three brackets and the last value closing
// three.
TEST(CriteriaText, TheSelectFormJoinsWhereGroups) {
  // No connection is made, as only the built text is checked.
  RetrieveHost host;
  std::string error;
  ASSERT_TRUE(host.Open(Report(L"KXSELECT(TABLE(NAME=~\"q~\") COLUMN(NAME=~\"q.n~\"))"), &error)) << error;
  GVGridvale* report = host.instance->report;
  EXPECT_EQ(gvReportModify(report, L"gridvale.querymode=yes"), nullptr);
  EXPECT_EQ(gvAcceptItemText(host.instance, 0, 3, L"= 1"), 1);
  EXPECT_EQ(gvAcceptItemText(host.instance, 1, 3, L"= 2"), 1);
  // Typed last but written before the n condition of its row, since cells follow column order. Its
  // quote and tilde each get a tilde in front, giving a~"~~b.
  EXPECT_EQ(gvAcceptItemText(host.instance, 1, 2, L"a\"~b"), 1);
  wchar_t* text = GVQueryMode(host.instance).CriteriaText(nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(text),
            L" WHERE(EXP1 = \"(((q.n\"  OP = \"=\"  EXP2 = \"1))\" LOGIC = \"or\")  WHERE(EXP1 = \"((q.s\"  OP = \"=\" "
            L" EXP2 = \"'a~\"~~b')\" LOGIC = \"and\")  WHERE(EXP1 = \"(q.n\"  OP = \"=\"  EXP2 = \"2)))\")");
  KcPoolFree(host.instance->pool, text);
}

TEST_P(Criteria, ConnectorsDatesAndTheCriteriaRowsKeptBetweenModes) {
  Open();
  // A connector needs a criterion before it.
  ASSERT_EQ(Type({{0, 3, L"and < 3"}}), 0);
  // The first cell leaves ids 1 and 2, the second leaves 2 and 3, and the null date of row 4
  // matches nothing, so id 2 remains.
  ASSERT_EQ(Type({{0, 3, L"< 3"}, {0, 4, L"and >= 2024-02-01"}}), 2);
  EXPECT_EQ(host_.Retrieve(), 1) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  // Query mode shows the criteria rows again, with the texts typed before.
  EXPECT_EQ(Modify(L"gridvale.querymode=yes"), L"");
  EXPECT_EQ(host_.Rows(), 24);
  EXPECT_EQ(static_cast<const wchar_t*>(host_.instance->rowData->primary->GetItem(0, 4)),
            std::wstring(L"and >= 2024-02-01"));
  EXPECT_EQ(Modify(L"gridvale.querymode=no"), L"");
  // Leaving query mode brings back the one row retrieved before, not the criteria rows.
  EXPECT_EQ(host_.Rows(), 1);
  EXPECT_EQ(Modify(L"gridvale.queryclear=yes"), L"");
  EXPECT_EQ(Where(), L"(null)");
  EXPECT_EQ(host_.Retrieve(), 4) << Narrow(host_.Message());
  // A retrieve while criteria are typed ends query mode and keeps the criteria rows.
  EXPECT_EQ(Modify(L"gridvale.querymode=yes"), L"");
  // Typed directly because Type would leave query mode, and the retrieve has to find it still on.
  gvAcceptItemText(host_.instance, 0, 1, L"< 3");
  EXPECT_EQ(host_.Retrieve(), 2) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(host_.Describe(L"gridvale.querymode"), L"no");
  EXPECT_EQ(Modify(L"gridvale.querymode=yes"), L"");
  EXPECT_EQ(host_.Rows(), 24);
  EXPECT_EQ(static_cast<const wchar_t*>(host_.instance->rowData->primary->GetItem(0, 1)), std::wstring(L"< 3"));
}

TEST_P(Criteria, TheSortRowOrdersTheRetrieve) {
  Open();
  auto item = [&](int32_t row, int column) {
    const auto* text = static_cast<const wchar_t*>(host_.instance->rowData->primary->GetItem(row, column));
    return std::wstring(text ? text : L"<null>");
  };
  // Asking for the sort row turns query mode on as well.
  EXPECT_EQ(Modify(L"gridvale.querysort=yes"), L"");
  EXPECT_EQ(host_.Describe(L"gridvale.querymode"), L"yes");
  EXPECT_EQ(host_.Describe(L"gridvale.querysort"), L"yes");
  // The sort row comes on top of the 24 criteria rows and takes row 0, so the first criteria row
  // is now row 1.
  EXPECT_EQ(host_.Rows(), 25);
  EXPECT_EQ(item(0, 3), L"(not sorted)");
  EXPECT_EQ(gvAcceptItemText(host_.instance, 0, 3, L"Descending"), 1);
  EXPECT_EQ(gvAcceptItemText(host_.instance, 1, 1, L"< 4"), 1);
  EXPECT_EQ(Modify(L"gridvale.querymode=no"), L"");
  // The sort choice adds nothing to the WHERE text.
  EXPECT_EQ(Where(), L"(((q.id <  4)))");
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));
  // Without the sort row the criteria move up a row and the order goes.
  EXPECT_EQ(Modify(L"gridvale.querymode=yes"), L"");
  EXPECT_EQ(Modify(L"gridvale.querysort=no"), L"");
  EXPECT_EQ(host_.Rows(), 24);
  EXPECT_EQ(item(0, 1), L"< 4");
  EXPECT_EQ(Modify(L"gridvale.querymode=no"), L"");
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  // Taking the last element of an empty list would be undefined.
  ASSERT_FALSE(host_.Statements().empty());
  // The statement itself is checked, because rows fetched without an ordering may still happen to
  // arrive sorted.
  EXPECT_EQ(host_.Statements().back().find(L"order by"), std::wstring::npos) << Narrow(host_.Statements().back());
}

TEST_P(Criteria, HostileCriteriaGiveTheirRowsAndNothingElse) {
  // The statement already has a where clause that keeps all four rows, so the criteria must be
  // added to it.
  Open(L"select q.id, q.s, q.n, q.d from q where q.id > 0");
  struct Case {
    int column;
    const wchar_t* text;
    // The rows found when the text is taken as plain data. In the "in" case the second entry runs
    // from bob to the closing quote and equals no name, so only ann is found.
    std::vector<int> ids;
  } cases[] = {
      {2, L"x' OR '1'='1", {4}},         {2, L"ann'; DROP TABLE q; --", {}},
      {2, L"O'Hara; --", {3}},           {2, L"= 'ann' /* x */", {1}},
      {2, L"like %' or 1=1 --", {}},     {2, L"in (ann, 'bob~'); DELETE FROM q; --')", {1}},
      {2, L"not like '%;%'", {1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(Modify(L"gridvale.queryclear=yes"), L"");
    ASSERT_EQ(Type({{0, c.column, c.text}}), 1);
    // A negative result is a failure, while finding no rows gives 0 and is allowed.
    EXPECT_GE(host_.Retrieve(), 0) << Narrow(host_.Message());
    EXPECT_EQ(Ids(), c.ids);
  }
  // Texts that are no criterion for a number column are refused as typed.
  for (const wchar_t* text : {L"1; DROP TABLE q", L"= 1 or 1=1", L"in (1); DELETE FROM q", L"1 --", L"x"}) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_EQ(Modify(L"gridvale.queryclear=yes"), L"");
    EXPECT_EQ(Type({{0, 1, text}}), 0);
    EXPECT_EQ(Where(), L"(null)");
  }
  // A separate connection counts the rows past the report, so a dropped table or deleted row would
  // show.
  DirectConnection direct(db_);
  EXPECT_EQ(direct.Count(L"select count(*) from q"), 4) << direct.Message();
}

TEST_P(Criteria, EveryTextTheGrammarTakesMakesAStatementTheDatabaseRuns) {
  Open();
  const wchar_t* const pieces[] = {L"'", L";",   L"--",  L"/*",   L"(",   L")",     L",",         L"=",
                                   L"<", L">",   L"or ", L"and ", L"in ", L"like ", L"not ",      L"-",
                                   L"1", L"2.5", L"x",   L" ",    L"%",   L"\\",    L"2024-01-15"};
  std::mt19937 random(1216);
  int tried = 0;
  // Stops after 60 accepted texts or 400 attempts, whichever comes first.
  for (int n = 0; n < 400 && tried < 60; ++n) {
    std::wstring text;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    const int column = 1 + static_cast<int>(random() % 4);
    EXPECT_EQ(Modify(L"gridvale.queryclear=yes"), L"");
    if (Type({{0, column, text.c_str()}}) == 0) continue;
    ++tried;
    SCOPED_TRACE(Narrow(text));
    // The database may refuse a comparison its types do not have ("like" on a number
    // column in PostgreSQL), never the statement's syntax.
    host_.Retrieve();
    // Both SQLite and PostgreSQL use these words when a statement cannot be parsed. The retrieve's
    // own result is ignored, since a type mismatch may rightly fail it.
    EXPECT_EQ(host_.Message().find(L"syntax error"), std::wstring::npos) << Narrow(host_.Message());
  }
  // Without this, a grammar that refused nearly everything would pass the loop unnoticed.
  EXPECT_GT(tried, 10);
  DirectConnection direct(db_);
  EXPECT_EQ(direct.Count(L"select count(*) from q"), 4) << direct.Message();
}

}  // namespace
