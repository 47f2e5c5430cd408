// Object names (unique names, valid identifiers, generated column and object
// names) and the merge of query-mode criteria and sort texts into a statement.
#include <gtest/gtest.h>

#include <string>

#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/object_names_internal.h"
#include "model/tests/report_sources.h"

using reportsources::Compiled;
using reportsources::Narrow;

namespace {

// Fixture with a pool of its own for each test. The helpers under test return text allocated from
// that pool, and Take turns it into a std::wstring and frees it at once, so expectations compare
// values and hold no pool memory.
class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = KcPoolCreate(0);
    ASSERT_NE(pool, nullptr);
  }
  void TearDown() override { KcPoolDestroy(pool); }

  // The text a helper gave (freed), or "(null)".
  std::wstring Take(wchar_t* text) {
    // A null result becomes the marker "(null)", which keeps it distinct from an empty string. The
    // tables below rely on the difference: sanitizing "" gives null, while replacing characters in
    // "" gives "".
    if (!text) return L"(null)";
    std::wstring result(text);
    KcPoolFree(pool, text);
    return result;
  }

  // Valid from SetUp to TearDown. Text handed to Take must come from this pool, since Take frees
  // it there.
  KCPOOL pool = nullptr;
};

struct TextCase {
  const wchar_t* input;
  const wchar_t* expected;
};

// A leading character that cannot start an identifier is replaced by 'c', not prefixed: "2nd
// Total" becomes "cnd_total" and "_x" becomes "cx". Blanks, dots and dashes turn into underscores,
// '$' stays, and the bare word "column" gets "_c" in any letter case, while "column_0003" passes
// unchanged.
TEST_F(Names, SanitizedNamesAreLowerCaseIdentifiers) {
  const TextCase cases[] = {
      {L"2nd Total", L"cnd_total"},     {L"Column", L"column_c"},   {L"COLUMN", L"column_c"},
      {L"my-col", L"my_col"},           {L"Emp$Id_1", L"emp$id_1"}, {L"_x", L"cx"},
      {L"column_0003", L"column_0003"}, {L"a.b c", L"a_b_c"},       {L"", L"(null)"},
  };
  for (const TextCase& t : cases) EXPECT_EQ(Take(gvSanitizeName(pool, 0, t.input)), t.expected) << Narrow(t.input);
  EXPECT_EQ(Take(gvSanitizeName(pool, 0, nullptr)), L"(null)");
  // 600 characters go in and GV_MAX_OBJECT_NAME come out, so an overlong name is cut, not refused.
  const std::wstring longName(600, L'N');
  EXPECT_EQ(Take(gvSanitizeName(pool, 0, longName.c_str())), std::wstring(GV_MAX_OBJECT_NAME, L'n'));
}

// The name is sanitized first, then "_t" follows for the text flag, then the one-based position
// when count is above 1 and index is not negative. With flag 1, index 0 and count 3, "Amount"
// gives "amount_t_1"; index -1 with count 2 leaves "amount". A null name falls back to "column_"
// and the number padded to four digits.
TEST_F(Names, ColumnNamesTakeTheirSuffixes) {
  const struct {
    int textFlag, index, count;
    const wchar_t* name;
    int number;
    const wchar_t* expected;
  } cases[] = {
      {0, 0, 1, L"Amount", 3, L"amount"},         {0, 0, 1, nullptr, 7, L"column_0007"},
      {1, 0, 1, L"Amount", 3, L"amount_t"},       {0, 1, 2, L"Amount", 3, L"amount_2"},
      {0, -1, 2, L"Amount", 3, L"amount"},        {1, 0, 3, L"Amount", 3, L"amount_t_1"},
      {0, 0, 1, L"Order Date", 3, L"order_date"}, {0, 0, 1, L"Column", 1, L"column_c"},
  };
  for (const auto& t : cases)
    EXPECT_EQ(Take(gvMakeColumnName(pool, 0, t.textFlag, t.index, t.count, t.name, 0, t.number)), t.expected)
        << Narrow(t.expected);
  EXPECT_EQ(Take(gvMakeIdentifierName(pool, 0, 0, 0, 1, L"X Y", 0, 1)), L"x_y");
}

// The table name joins the column name only when more than one table is involved and a table name
// is present: "employee.emp_id" gives "employee_emp_id" for two tables and "emp_id" for one.
// Otherwise the part after the last dot counts, so "dbo.sales.Total Due" with the text flag and
// index 2 of 3 ends as "total_due_t_3".
TEST_F(Names, ObjectNamesOfResultColumns) {
  const struct {
    // Filled by position: column name, table name, then two flags. The first flag alone yields the
    // numbered "compute_0004"; with the second set as well, the column's own name is used again. A
    // null or empty column name yields "column_0004".
    GVObjectNameColumn column;
    int tableCount, textFlag, index, count;
    const wchar_t* expected;
  } cases[] = {
      {{L"employee.emp_id", L"employee", 0, 0}, 2, 0, 0, 1, L"employee_emp_id"},
      {{L"employee.emp_id", L"employee", 0, 0}, 1, 0, 0, 1, L"emp_id"},
      {{L"employee.emp_id", L"", 0, 0}, 2, 0, 0, 1, L"emp_id"},
      {{L"employee.emp_id", L"employee", 1, 0}, 2, 0, 0, 1, L"compute_0004"},
      {{L"employee.emp_id", L"employee", 1, 1}, 1, 0, 0, 1, L"emp_id"},
      {{nullptr, nullptr, 0, 0}, 1, 0, 0, 1, L"column_0004"},
      {{L"", nullptr, 0, 0}, 1, 0, 0, 1, L"column_0004"},
      {{L"dbo.sales.Total Due", nullptr, 0, 0}, 1, 1, 2, 3, L"total_due_t_3"},
  };
  for (const auto& t : cases)
    EXPECT_EQ(Take(gvMakeObjectName(pool, 0, t.textFlag, t.index, t.count, &t.column, t.tableCount, 0, 4)), t.expected)
        << Narrow(t.expected);
  EXPECT_EQ(Take(gvMakeObjectName(pool, 0, 0, 0, 1, nullptr, 1, 0, 4)), L"(null)");
}

TEST_F(Names, UniqueNamesCountPastTheTakenOnes) {
  // The table compares without regard to case, so the "TOTAL_2" inserted below also blocks
  // "total_2".
  KCHASH names = KcHashCreate(0, nullptr, KC_HASH_NOCASE, 0, pool, 0);
  ASSERT_NE(names, nullptr);
  wchar_t taken1[] = L"total_1";
  wchar_t taken2[] = L"TOTAL_2";
  KcHashInsert(names, taken1);
  KcHashInsert(names, taken2);
  EXPECT_EQ(Take(gvMakeUniqueName(pool, names, 0, L"Total", 0)), L"total_3");
  // The text suffix comes after the number, and the lookup is for the whole name. "total_1" is
  // taken but "total_1_t" is not, so counting stops at 1.
  EXPECT_EQ(Take(gvMakeUniqueName(pool, names, 0, L"Total", 1)), L"total_1_t");
  EXPECT_EQ(Take(gvMakeUniqueName(pool, nullptr, 0, L"Total", 0)), L"total_1");
  EXPECT_EQ(Take(gvMakeUniqueName(pool, names, 0, nullptr, 0)), L"(null)");
  EXPECT_EQ(Take(gvMakeUniqueName(pool, names, 0, L"", 0)), L"(null)");
  // A long base is shortened until the numbered name fits in 390 characters.
  const std::wstring base(500, L'x');
  const std::wstring made = Take(gvMakeUniqueName(pool, names, 0, base.c_str(), 0));
  EXPECT_EQ(made.size(), static_cast<size_t>(GV_MAX_OBJECT_NAME));
  // The base gives way, not the number: the ending "_1" survives the cut, because losing it would
  // lose what makes the name unique.
  EXPECT_EQ(made.substr(made.size() - 2), L"_1");
  KcHashDestroy(names);
}

// --- unique object names of a report --------------------------------------------------

std::wstring namesReport() {
  return L"release 17;\r\ngridvale(units=1 "
         L"processing=0)\r\nheader(height=20)\r\ndetail(height=40)\r\n"
         L"summary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=number dbname=\"t.a\" name=a)\r\ncolumn=(type=number dbname=\"t.b\" "
         L"name=obj_7)\r\n"
         L"retrieve=\"select a, obj_7 from t\")\r\n"
         L"text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=obj_5)\r\n"
         L"text(band=detail text=\"y\" x=\"1\" y=\"1\" height=\"5\" width=\"5\")\r\n";
}

TEST(UniqueObjectNames, SkipObjectAndColumnNamesAndKeepTheCounter) {
  Compiled c(namesReport());
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  // The counter is both the first number tried and, on return, the number after the one used. From
  // 5, obj_5 is taken, obj_6 is free, and the counter is left at 7.
  const struct {
    uint32_t counter;
    const wchar_t* name;
    uint32_t next;
  } cases[] = {
      {5, L"obj_6", 7},  // obj_5 is an object
      {7, L"obj_8", 9},  // obj_7 is a column
      {1, L"obj_1", 2},
  };
  for (const auto& t : cases) {
    uint32_t counter = t.counter;
    wchar_t* name = gvMakeUniqueObjectName(c.instance, nullptr, &counter);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, t.name);
    EXPECT_EQ(counter, t.next);
    // No object was passed to take the name, so the caller owns the text and frees it to the
    // instance's pool.
    KcPoolFree(c.instance->pool, name);
  }
  // Without a counter the tick count seeds the name.
  wchar_t* seeded = gvMakeUniqueObjectName(c.instance, nullptr, nullptr);
  ASSERT_NE(seeded, nullptr);
  // The number depends on the clock, so the check covers just the prefix.
  EXPECT_EQ(std::wstring(seeded).rfind(L"obj_", 0), 0u);
  EXPECT_EQ(gvMakeUniqueObjectName(nullptr, nullptr, nullptr), nullptr);
}

TEST(UniqueObjectNames, TheObjectTakesTheNameAndIsFoundByIt) {
  Compiled c(namesReport());
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  GVGridvale* report = c.instance->report;
  ASSERT_NE(report, nullptr);
  GVGobRecord* unnamed = c.instance->detailBand->lastGob;
  ASSERT_NE(unnamed, nullptr);
  ASSERT_EQ(unnamed->name, nullptr);
  // Kept as a baseline, so that the checks measure the change and not the number of named objects
  // in the report.
  const uint32_t named = c.instance->namedObjectCount;

  uint32_t counter = 5;
  wchar_t* name = gvMakeUniqueObjectName(c.instance, unnamed, &counter);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, L"obj_6");
  // The record holds the very pointer that was returned, not a copy. The caller must not free it
  // here, unlike in the test without an object.
  EXPECT_EQ(unnamed->name, name);
  EXPECT_EQ(c.instance->namedObjectCount, named + 1);
  EXPECT_EQ(report->FindObjectByName(L"obj_6"), unnamed);
  ASSERT_NE(report->FindGob(unnamed), nullptr);
  EXPECT_EQ(report->FindGob(unnamed)->Record(), unnamed);

  // A second name replaces the first in the tables; the next free number follows.
  wchar_t* renamed = gvMakeUniqueObjectName(c.instance, unnamed, &counter);
  ASSERT_NE(renamed, nullptr);
  EXPECT_STREQ(renamed, L"obj_8");
  EXPECT_EQ(report->FindObjectByName(L"obj_6"), nullptr);
  EXPECT_EQ(report->FindObjectByName(L"obj_8"), unnamed);
  // Renaming an object that already had a name leaves the count as it was; only the first naming
  // raised it.
  EXPECT_EQ(c.instance->namedObjectCount, named + 1);
  EXPECT_NE(report->FindObjectByName(L"obj_5"), nullptr);  // the other object keeps its name
}

// --- query-mode SQL merging --------------------------------------------------------------

struct MergeCase {
  const wchar_t* statement;
  const wchar_t* added;
  const wchar_t* expected;
};

// Criteria go before GROUP BY or ORDER BY, or at the end if neither follows. An existing condition
// is wrapped in parentheses before "and" is added, since AND binds tighter than OR: unwrapped, "b
// = 1 or c = 2 and (x = 1)" would let rows with b = 1 past the criteria. Keywords inside quotes,
// comments and subqueries do not count as clauses.
TEST_F(Names, CriteriaMergedIntoPlainSql) {
  const MergeCase cases[] = {
      {L"select a from t", L"(x = 1)", L"select a from t where (x = 1)"},
      {L"select a from t order by a", L"(x = 1)", L"select a from t where (x = 1) order by a"},
      {L"select a from t group by a having count(*) > 1", L"(x = 1)",
       L"select a from t where (x = 1) group by a having count(*) > 1"},
      {L"select a from t where b = 2 order by a", L"(x = 1)", L"select a from t where (b = 2) and (x = 1) order by a"},
      // The statement's own condition keeps its meaning next to the criteria.
      {L"select a from t where b = 1 or c = 2", L"(x = 1)", L"select a from t where (b = 1 or c = 2) and (x = 1)"},
      {L"select a from t where b = 'order by' group by a", L"(x = 1)",
       L"select a from t where (b = 'order by') and (x = 1) group by a"},
      {L"select a from (select a from u where z = 1) v", L"(x = 1)",
       L"select a from (select a from u where z = 1) v where (x = 1)"},
      {L"select a /* where */ from t", L"(x = 1)", L"select a /* where */ from t where (x = 1)"},
      {L"select a from t", L"", L"select a from t"},
      {L"select a from t", nullptr, L"select a from t"},
      // The engine's own form: the criteria join the last WHERE( item, or follow the last column.
      {L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1 =\"t.a\" OP =\"=\" EXP2 "
       L"=\"1\"))",
       L"C",
       L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1 =\"t.a\" OP =\"=\" EXP2 =\"1\" "
       L"LOGIC = \" and \") "
       L"C)"},
      {L"kxselect(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))", L"C",
       L"kxselect(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") C )"},
  };
  for (const MergeCase& t : cases)
    EXPECT_EQ(Take(gvSqlMergeCriteriaText(pool, 0, t.statement, t.added)), t.expected) << Narrow(t.statement);
  EXPECT_EQ(Take(gvSqlMergeCriteriaText(pool, 0, nullptr, L"x")), L"(null)");
}

// Unlike criteria, a sort replaces what is there. The statement's ORDER BY keyword keeps its
// spelling and inner blanks, and everything after it gives way to the new text. The doubled blank
// in "ORDER BY  1 asc " is the one after the keyword plus the one that starts the added text. In
// the engine's own form the sort goes ahead of an ARG( group.
TEST_F(Names, SortMergedIntoTheStatement) {
  const MergeCase cases[] = {
      {L"select a from t", L"a asc ", L"select a from t order by a asc "},
      {L"select a from t ORDER BY x DESC", L" 1 asc ", L"select a from t ORDER BY  1 asc "},
      {L"select a from t order  by x", L"a", L"select a from t order  by a"},
      {L"select a from t where b = 'order by x'", L"a", L"select a from t where b = 'order by x' order by a"},
      {L"select a from t", L"", L"select a from t"},
      // The engine's own form: its ORDER( groups give way, else the sort goes inside the form.
      {L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") ORDER(NAME=\"t.a\" ASC=yes))",
       L" ORDER(NAME = \"t.b\" ASC =  no) ",
       L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\")  ORDER(NAME = \"t.b\" ASC =  no) )"},
      {L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))", L"ORDER(NAME = \"t.b\" ASC =  no)",
       L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") ORDER(NAME = \"t.b\" ASC =  no) )"},
      {L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") ARG(NAME=\"x\" TYPE=number))",
       L"ORDER(NAME = \"t.b\" ASC =  no)",
       L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\")  ORDER(NAME = \"t.b\" ASC =  no) "
       L"ARG(NAME=\"x\" TYPE=number))"},
  };
  for (const MergeCase& t : cases)
    EXPECT_EQ(Take(gvSqlMergeSortText(pool, 0, t.statement, t.added)), t.expected) << Narrow(t.statement);
}

TEST_F(Names, SelectCriteriaAppendToTheBufferAndNeverOverrunIt) {
  // The function appends after the text already present, so the buffer must hold a terminated
  // string before the call.
  wchar_t buffer[200] = L"head:";
  gvSqlMergeSelectCriteria(L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))", buffer, 200, L"C");
  EXPECT_STREQ(buffer, L"head:KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") C )");
  wchar_t small[12] = {};
  // The array is two elements longer than the capacity passed below, and the '#' fill makes a
  // write beyond that capacity visible.
  for (wchar_t& c : small) c = L'#';
  small[0] = L'\0';
  gvSqlMergeSelectCriteria(L"KXSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))", small, 10, L"C");
  // Capacity counts the terminator: 10 leaves room for the nine characters of "KXSELECT(" and the
  // closing null.
  EXPECT_EQ(std::wstring(small), L"KXSELECT(");
  EXPECT_EQ(small[10], L'#');  // past the capacity nothing is written
  // A null buffer is accepted; the check is that the call returns.
  gvSqlMergeSelectCriteria(L"x", nullptr, 10, L"C");
}

// The result is the offset of the first match outside quotes, comments and parentheses, or -1.
// Matches are whole words, so "nowhere" and "where_x" do not count. A doubled quote stays inside
// its string, which is why 'it''s where' is passed over and the match is at 28.
TEST_F(Names, ClauseFinderSkipsQuotesCommentsAndSubqueries) {
  const struct {
    const wchar_t* text;
    const wchar_t* keyword;
    int32_t at;
    // Length as found in the text, not that of the keyword: "ORDER \t BY" spans 10 characters
    // although "order by" has 8.
    int32_t length;
  } cases[] = {
      {L"select a from t where x", L"where", 16, 5},
      {L"select 'where' from t", L"where", -1, 0},
      {L"select \"where\" from t", L"where", -1, 0},
      {L"select a /* where */ from t", L"where", -1, 0},
      {L"select a -- where\n from t", L"where", -1, 0},
      {L"select (select b from u where c) from t", L"where", -1, 0},
      {L"select nowhere, where_x from t", L"where", -1, 0},
      {L"select a from t ORDER \t BY b", L"order by", 16, 10},
      {L"select 'it''s where' from t where y", L"where", 28, 5},
  };
  for (const auto& t : cases) {
    // Starts at -1 so that a miss is seen to write 0 and not merely leave the variable alone.
    int32_t length = -1;
    EXPECT_EQ(gvSqlFindClause(t.text, t.keyword, 0, &length), t.at) << Narrow(t.text);
    EXPECT_EQ(length, t.length) << Narrow(t.text);
  }
  // The third argument is where the search starts. From 1, the match at 0 is out of reach and the
  // one at 8 is found. The length pointer may be null.
  EXPECT_EQ(gvSqlFindClause(L"where a where", L"where", 1, nullptr), 8);
  EXPECT_EQ(gvSqlFindClause(nullptr, L"where", 0, nullptr), -1);
  EXPECT_EQ(gvSqlFindClause(L"where", L"", 0, nullptr), -1);
}

TEST_F(Names, ParenGroupsAndCharacterReplacement) {
  const struct {
    const wchar_t* text;
    int after;  // -1: null
  } groups[] = {
      {L"(a)b", 3}, {L"x(a(b)c)d", 8}, {L"('(' )z", 6}, {L"('it''s)' )!", 11}, {L"(a", -1}, {L"abc", -1}, {L"", -1},
  };
  for (const auto& g : groups) {
    // The result points just past the parenthesis that closes the first group, with nested groups
    // counted and quoted parentheses ignored. In "x(a(b)c)d" the group closes at 7, so the offset
    // is 8. A group left open, or none at all, gives null.
    const wchar_t* end = gvSkipParenGroup(g.text);
    EXPECT_EQ(end ? static_cast<int>(end - g.text) : -1, g.after) << Narrow(g.text);
  }
  EXPECT_EQ(gvSkipParenGroup(nullptr), nullptr);

  // Inserted text is not scanned again: ".." with "~." gives "~.~." although the replacement
  // itself contains the character. A null replacement removes the character, just as an empty one
  // does.
  const struct {
    const wchar_t* text;
    wchar_t character;
    const wchar_t* replacement;
    const wchar_t* expected;
  } replacements[] = {
      {L"a.b.c", L'.', L"::", L"a::b::c"}, {L"abc", L'.', L"x", L"abc"},  {L"a.b", L'.', L"", L"ab"},
      {L"a.b", L'.', nullptr, L"ab"},      {L"..", L'.', L"~.", L"~.~."}, {L"", L'.', L"x", L""},
  };
  for (const auto& r : replacements)
    EXPECT_EQ(Take(gvStrReplaceChar(pool, r.text, r.character, r.replacement)), r.expected) << Narrow(r.text);
  EXPECT_EQ(Take(gvStrReplaceChar(pool, nullptr, L'.', L"x")), L"(null)");
}

}  // namespace
