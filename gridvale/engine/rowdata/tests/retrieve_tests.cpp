// kx_add_test: DATABASE
// Retrieval from real databases through the report's own connection: column types,
// nulls and non-ASCII text, arguments of every type (lists and nulls too) bound or
// written as literals, the failure messages, the host's notifications and their
// answers, and hostile argument values.
#include "rowdata/tests/retrieve_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "core/band_record.h"
#include "core/recovery.h"
#include "core/units.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "rowdata/row_edit.h"
#include "rowdata/visible_rows.h"

namespace {

using namespace retrievetest;

// No column is declared NOT NULL and there is no key, so row 2 can hold nulls everywhere but in
// its id. The columns stand in the order that kAllColumns and the ten-column selects use.
const wchar_t kCreate[] =
    L"CREATE TABLE t (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION, dt TIMESTAMP, d DATE, tm TIME, "
    L"dec NUMERIC(10,2), r REAL, l INTEGER, u BIGINT)";
// The row counts and values expected below rest on these rows. Row 1 is the one most conditions
// are written to find, row 2 has only its id, and row 3 brings the non-ASCII text, the negative
// fraction and the earliest times. Another row, or a changed value, shifts the expected counts in
// many tests.
const wchar_t* const kRows[] = {
    L"INSERT INTO t VALUES (1, 'ann', 1.5, '2024-01-15 10:30:00', '2024-02-29', '12:05:06', 1.25, 2.5, -7, 2000000000)",
    L"INSERT INTO t VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    L"INSERT INTO t VALUES (3, 'Zo\u00EB \u6771\u4EAC \u00C5ngstr\u00F6m', -3, '1999-12-31 23:59:59', '2000-01-01', "
    L"'00:00:01', -0.5, 0.25, 42, 1)",
};

// Builds the source of a one-table report. The select goes between double quotes as it is, so it
// must hold no double quote of its own. Whatever follows the select inside table(...), such as
// arguments, sort, filter or storage, comes through extra.
std::wstring Report(const std::wstring& columns, const std::wstring& retrieve, const std::wstring& extra = L"") {
  return L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(" + columns + L" retrieve=\"" +
         retrieve + L"\" " + extra + L")\r\n";
}

// The position in this list is the column number the tests pass to Number, Text and IsNull: id is
// 1, dt is 4, u is 10. Moving a column means renumbering those reads.
const wchar_t kAllColumns[] =
    L"column=(type=long name=id dbname=\"id\") column=(type=char(40) name=s dbname=\"s\") "
    L"column=(type=number name=n dbname=\"n\") column=(type=datetime name=dt dbname=\"dt\") "
    L"column=(type=date name=d dbname=\"d\") column=(type=time name=tm dbname=\"tm\") "
    L"column=(type=decimal(2) name=dec dbname=\"dec\") column=(type=real name=r dbname=\"r\") "
    L"column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\")";
// Keeps id as report column 1, the column Ids() reads.
const wchar_t kIdColumn[] = L"column=(type=long name=id dbname=\"id\")";

// Turns a value into text so that a missing part shows as missing text. The year is counted from
// 1900 and the month from 0, so 2024-02-29 is held as year 124, month 1, day 29. A date alone
// gives no time, a time alone gives no date, and a value with neither gives an empty text.
std::wstring DateTimeText(const KcDateTime& v) {
  wchar_t text[64] = {};
  // The count of 63 leaves the last element of the zeroed buffer as the terminator, which
  // _snwprintf does not write when it truncates.
  if (v.year != KC_DT_NO_DATE) _snwprintf(text, 63, L"%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
  if (v.hour != KC_DT_NO_TIME) {
    wchar_t time[32] = {};
    // The space goes in only when a date was written before it: "2024-01-15 10:30:00", but
    // "12:05:06" for a time alone.
    _snwprintf(time, 31, L"%s%02d:%02d:%02d", text[0] ? L" " : L"", v.hour, v.minute, v.second);
    wcscat(text, time);
  }
  return text;
}

// Each test runs once for every database name given below, against a table filled anew in SetUp,
// so one test's changes do not reach the next.
class Retrieval : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  // A database that cannot be had skips the test with its reason instead of failing it. A skip or
  // a failed ASSERT here also keeps the test body from running, so the bodies may count on the
  // three rows being there.
  void SetUp() override {
    std::string reason;
    auto db = TestDatabase(GetParam(), L"kx_retrieve_", &path_, &reason);
    if (!db) GTEST_SKIP() << reason;
    db_ = *db;
    ASSERT_TRUE(MakeTable(db_, L"t", kCreate, kRows));
  }
  // Runs after a skip too, which is why the path is tested. The report is closed before the file
  // is deleted, because a database file still held open may refuse deletion.
  void TearDown() override {
    host_.Close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  // Loads a report and gives it the connection of the database under test; extra adds connection
  // options such as ",DisableBind=1". Tests call it again to go on with another report in the same
  // host.
  void Open(const std::wstring& source, const std::wstring& extra = L"") {
    std::string error;
    ASSERT_TRUE(host_.Open(source, &error)) << error;
    host_.Connect(db_, extra);
  }

  // Rows count from 1. The ids come back in the order the report holds the rows, so comparing the
  // list checks sorting as well as selection.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int32_t r = 1; r <= host_.Rows(); ++r) ids.push_back(static_cast<int>(host_.Number(r, 1)));
    return ids;
  }

  Database db_;
  std::wstring path_;
  RetrieveHost host_;
};

INSTANTIATE_TEST_SUITE_P(Databases, Retrieval, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

// Checks one row with every value set, one with nulls and one with non-ASCII text, first with the
// default storage and then with the values on disk.
TEST_P(Retrieval, EveryColumnTypeNullsAndNonAsciiText) {
  Open(Report(kAllColumns, L"select id, s, n, dt, d, tm, dec, r, l, u from t order by id"));
  ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(host_.Number(1, 1), 1);
  EXPECT_EQ(host_.Text(1, 2), L"ann");
  EXPECT_EQ(host_.Number(1, 3), 1.5);
  KcDateTime v{};
  ASSERT_EQ(gvItemGetDateTime(host_.instance->rowData, host_.instance, 0, 1, 4, &v, 0), 0);
  EXPECT_EQ(DateTimeText(v), L"2024-01-15 10:30:00");
  ASSERT_EQ(gvItemGetDateTime(host_.instance->rowData, host_.instance, 0, 1, 5, &v, 0), 0);
  // The text has no time part, so the value read from a DATE column must carry KC_DT_NO_TIME and
  // not midnight, which would print as " 00:00:00".
  EXPECT_EQ(DateTimeText(v), L"2024-02-29");
  ASSERT_EQ(gvItemGetDateTime(host_.instance->rowData, host_.instance, 0, 1, 6, &v, 0), 0);
  EXPECT_EQ(DateTimeText(v), L"12:05:06");
  // Read as a decimal and compared as text, so the scale is checked along with the value: a result
  // of 1.250 or 1.3 would differ.
  KcDecimal dec;
  ASSERT_EQ(gvItemGetDecimal(host_.instance->rowData, host_.instance, 0, 1, 7, &dec, 0), 0);
  wchar_t decText[KC_DEC_TEXT_SIZE] = {};
  KcDecToText(decText, &dec);
  EXPECT_STREQ(decText, L"1.25");
  EXPECT_EQ(host_.Number(1, 8), 2.5);
  EXPECT_EQ(host_.Number(1, 9), -7);
  EXPECT_EQ(host_.Number(1, 10), 2000000000.0);
  // Starts at column 2 because the id of row 2 is the one value that is not null.
  for (int c = 2; c <= 10; ++c) EXPECT_TRUE(host_.IsNull(2, c)) << "column " << c;
  EXPECT_EQ(host_.Text(3, 2), L"Zo\u00EB \u6771\u4EAC \u00C5ngstr\u00F6m");
  EXPECT_EQ(host_.Number(3, 3), -3);
  ASSERT_EQ(gvItemGetDateTime(host_.instance->rowData, host_.instance, 0, 3, 6, &v, 0), 0);
  EXPECT_EQ(DateTimeText(v), L"00:00:01");
  EXPECT_EQ(host_.Number(3, 7), -0.5);
  EXPECT_EQ(host_.Number(3, 10), 1.0);
  // The same rows again with the values kept in the temporary row file.
  Open(Report(kAllColumns, L"select id, s, n, dt, d, tm, dec, r, l, u from t order by id", L"data.storage=disk"));
  ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(host_.Text(3, 2), L"Zo\u00EB \u6771\u4EAC \u00C5ngstr\u00F6m");
  EXPECT_EQ(host_.Number(1, 10), 2000000000.0);
  EXPECT_TRUE(host_.IsNull(2, 3));
}

// One argument type with a condition that only row 1 meets for the given value. A null
// sqliteCondition means that both databases take the same condition.
struct ArgumentCase {
  const wchar_t* type;
  const wchar_t* condition;        // with the marker :a
  const wchar_t* sqliteCondition;  // SQLite keeps date-times as texts of its own form
  const wchar_t* value;
};

// Runs six types in two modes. An empty mode binds the values and DisableBind=1 writes them into
// the statement; both ways must find row 1 and no other.
TEST_P(Retrieval, ArgumentsOfEveryTypeBoundAndAsLiterals) {
  const ArgumentCase cases[] = {
      {L"string", L"s = :a", nullptr, L"ann"},
      {L"number", L"n = :a", nullptr, L"1.5"},
      {L"decimal", L"dec = :a", nullptr, L"1.25"},
      {L"date", L"d = :a", nullptr, L"2024-02-29"},
      {L"datetime", L"dt = :a", L"datetime(dt) = datetime(:a)", L"2024-01-15 10:30:00"},
      {L"time", L"tm = :a", L"time(tm) = time(:a)", L"12:05:06"},
  };
  for (const wchar_t* mode : {L"", L",DisableBind=1"}) {
    for (const ArgumentCase& c : cases) {
      SCOPED_TRACE(Narrow(std::wstring(c.type) + mode));
      // The replacement applies only on SQLite and only where the case has one. There datetime()
      // and time() bring both sides to one text form before they are compared.
      const wchar_t* condition = db_.name == L"sqlite" && c.sqliteCondition ? c.sqliteCondition : c.condition;
      Open(Report(kIdColumn, std::wstring(L"select id from t where ") + condition,
                  std::wstring(L"arguments=((\"a\", ") + c.type + L"))"),
           mode);
      EXPECT_EQ(host_.Retrieve({c.value}), 1)
          << Narrow(host_.Message()) << " " << (host_.Statements().empty() ? "" : Narrow(host_.Statements()[0]));
      EXPECT_EQ(Ids(), std::vector<int>{1});
      const auto statements = host_.Statements();
      // The ASSERT guards the indexing on the following check, which would read past the end if no
      // statement had been heard.
      ASSERT_EQ(statements.size(), 1u);
      // Bound values leave a marker; literals never leave one.
      EXPECT_EQ(statements[0].find(L'?') != std::wstring::npos, std::wstring(mode).empty()) << Narrow(statements[0]);
    }
  }
}

// A list argument takes the place of its single marker with as many values as it has elements,
// separated by commas: two elements give (?,?) when bound and (1,3) as literals.
TEST_P(Retrieval, ListArgumentsExpandOneValuePerElement) {
  for (const wchar_t* mode : {L"", L",DisableBind=1"}) {
    SCOPED_TRACE(Narrow(mode));
    Open(Report(kIdColumn, L"select id from t where id in (:ids) order by id", L"arguments=((\"ids\", numberlist))"),
         mode);
    const bool bound = std::wstring(mode).empty();
    EXPECT_EQ(host_.Retrieve({L"1,3"}), 2) << Narrow(host_.Message());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(host_.Statements().at(0), bound ? L"select id from t where id in (?,?) order by id"
                                              : L"select id from t where id in (1,3) order by id");
    // Three elements give three places, but only two rows come back: a NULL inside IN equals no
    // id, so 3 and 2 are the matches. The null keeps its place in the list in both modes.
    EXPECT_EQ(host_.Retrieve({L"3,NULL,2"}), 2) << Narrow(host_.Message());
    EXPECT_EQ(host_.Statements().at(0), bound ? L"select id from t where id in (?,?,?) order by id"
                                              : L"select id from t where id in (3,NULL,2) order by id");
    Open(Report(kIdColumn, L"select id from t where s in (:names)", L"arguments=((\"names\", stringlist))"), mode);
    // As a literal the quote inside O'Brien is doubled, so the name stays one string. No row has
    // that name, hence the single match for ann.
    EXPECT_EQ(host_.Retrieve({L"ann,O'Brien"}), 1) << Narrow(host_.Message());
    EXPECT_EQ(host_.Statements().at(0),
              bound ? L"select id from t where s in (?,?)" : L"select id from t where s in ('ann','O''Brien')");
  }
}

TEST_P(Retrieval, NullArgumentsAreBoundOrRewrittenAsLiterals) {
  // Written as literals, a comparison with a null becomes IS NULL / IS NOT NULL.
  Open(Report(kIdColumn, L"select id from t where s = :a", L"arguments=((\"a\", string))"), L",DisableBind=1");
  // Only row 2 has a null s. Had the literal been written as s = NULL, the comparison would be
  // unknown for every row and nothing would be found.
  EXPECT_EQ(host_.Retrieve({L"NULL"}), 1) << Narrow(host_.Message());
  EXPECT_EQ(Ids(), std::vector<int>{2});
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where s IS NULL");
  Open(Report(kIdColumn, L"select id from t where s <> :a order by id", L"arguments=((\"a\", string))"),
       L",DisableBind=1");
  // Rows 1 and 3 have a name. The rewriting replaces only the operator and the marker; the order
  // by after them stays in place.
  EXPECT_EQ(host_.Retrieve({L"NULL"}), 2) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where s IS NOT NULL order by id");
  // In a select list the null stays NULL.
  Open(Report(std::wstring(kIdColumn) + L" column=(type=char(10) name=x dbname=\"x\")",
              L"select id, :a from t where id = 1", L"arguments=((\"a\", string))"),
       L",DisableBind=1");
  EXPECT_EQ(host_.Retrieve({L"NULL"}), 1) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id, NULL from t where id = 1");
  EXPECT_TRUE(host_.IsNull(1, 2));
  // Bound, a null is a null parameter: it equals nothing.
  Open(Report(kIdColumn, L"select id from t where s = :a", L"arguments=((\"a\", string))"));
  // The same report and argument found row 2 when written as a literal. The two modes differ here
  // on purpose, so code that switches between them changes what a null argument selects.
  EXPECT_EQ(host_.Retrieve({L"NULL"}), 0) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where s = ?");
}

// All values are compared with n, which is 1.5, null and -3 in the three rows; the null row never
// meets a condition.
TEST_P(Retrieval, NumberLiteralsPastTheLongRangeUseTheExponentForm) {
  Open(Report(kIdColumn, L"select id from t where n < :a order by id", L"arguments=((\"a\", number))"),
       L",DisableBind=1");
  // 2147483647 is the largest 32-bit signed value and is still written with plain digits.
  EXPECT_EQ(host_.Retrieve({L"2147483647"}), 2) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where n < 2147483647 order by id");
  EXPECT_EQ(host_.Retrieve({L"3000000000"}), 2) << Narrow(host_.Message());
  const std::wstring big = host_.Statements().at(0);
  // Checks only that an exponent is there, not the exact digits. The row count of 2 shows that
  // both databases read the form as a number.
  EXPECT_NE(big.find(L"e+"), std::wstring::npos) << Narrow(big);
  // Of 1.5 and -3 only -3 is below -2.5, so a lost sign or fraction would show in the count.
  EXPECT_EQ(host_.Retrieve({L"-2.5"}), 1) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where n < -2.5 order by id");
  Open(Report(kIdColumn, L"select id from t where dec = :a", L"arguments=((\"a\", decimal))"), L",DisableBind=1");
  // A decimal literal keeps the scale it was given: "-0.50" stays -0.50 in the statement and still
  // equals the -0.5 of row 3.
  EXPECT_EQ(host_.Retrieve({L"-0.50"}), 1) << Narrow(host_.Message());
  EXPECT_EQ(host_.Statements().at(0), L"select id from t where dec = -0.50");
}

// The argument texts hold quotes, semicolons and statements. Whether bound or written as a
// literal, each must act as one plain value that matches no name.
TEST_P(Retrieval, HostileArgumentsRetrieveNothingExtraAndDropNothing) {
  for (const wchar_t* mode : {L"", L",DisableBind=1"}) {
    SCOPED_TRACE(Narrow(mode));
    Open(Report(kIdColumn, L"select id from t where s = :a", L"arguments=((\"a\", string))"), mode);
    // With the quote left undoubled, the literal form would read s = 'x' OR '1'='1' and return all
    // three rows instead of none.
    EXPECT_EQ(host_.Retrieve({L"x' OR '1'='1"}), 0) << Narrow(host_.Message());
    EXPECT_EQ(host_.Retrieve({L"1; DROP TABLE t"}), 0) << Narrow(host_.Message());
    EXPECT_EQ(host_.Retrieve({L"ann'; DROP TABLE t; --"}), 0) << Narrow(host_.Message());
    Open(Report(kIdColumn, L"select id from t where n = :a", L"arguments=((\"a\", number))"), mode);
    // A text that is no number never reaches the database.
    EXPECT_EQ(host_.Retrieve({L"1; DROP TABLE t"}), -101);
    // The refused value leaves the report usable: the next retrieve with a proper number finds row
    // 1.
    EXPECT_EQ(host_.Retrieve({L"1.5"}), 1) << Narrow(host_.Message());
    // Counts over a connection of its own, so the answer comes from the database and not from rows
    // the report still holds.
    DirectConnection direct(db_);
    EXPECT_EQ(direct.Count(L"select count(*) from t"), 3) << direct.Message();
  }
}

// The number of arguments is checked first, then the kind of each. Both refusals return -1 with
// their message.
TEST_P(Retrieval, ArgumentCountAndTypeMessages) {
  Open(Report(kIdColumn, L"select id from t where n > :low and s <> :name",
              L"arguments=((\"low\", number), (\"name\", string))"));
  EXPECT_EQ(host_.Retrieve({L"0"}), -1);
  EXPECT_EQ(host_.Message(), L"Expecting 2 retrieval arguments but got 1.");
  // The count is checked before any statement is prepared for the host to see.
  EXPECT_TRUE(host_.Statements().empty());

  // Fills the entries by hand to choose their kinds directly. The strings are allocated from the
  // instance, and the block stays with the test after a refused retrieve, so it can be changed and
  // passed again.
  GVRetrieveValues* given = gvNewRetrieveArgs(host_.instance, 2);
  ASSERT_NE(given, nullptr);
  given->entries[0].kind = GV_ARG_STRING;
  given->entries[0].value = gvInstanceStrDup(host_.instance, L"1");
  given->entries[1].kind = GV_ARG_STRING;
  given->entries[1].value = gvInstanceStrDup(host_.instance, L"x");
  // The text "1" would read as a number, yet it is refused: the kind decides, not the content.
  EXPECT_EQ(gvRetrieve(host_.instance, 0, given), -1);
  EXPECT_EQ(host_.Message(), L"Retrieve argument 1 does not match expected type.");
  // A decimal given for a declared number is taken as the number.
  KcPoolFree(host_.instance->pool, given->entries[0].value);
  auto* number = static_cast<KcDecimal*>(gvInstanceAlloc(host_.instance, sizeof(KcDecimal)));
  KcDecFromText(number, L"1");
  given->entries[0].kind = GV_ARG_DECIMAL;
  given->entries[0].value = number;
  // The condition is now n > 1 and s <> 'x', which only row 1 meets: row 2 is null and row 3 has
  // -3.
  EXPECT_EQ(gvRetrieve(host_.instance, 0, given), 1) << Narrow(host_.Message());
  gvFreeRetrieveArgs(host_.instance, given);
  // A single value for a list argument is refused too.
  Open(Report(kIdColumn, L"select id from t where id in (:ids)", L"arguments=((\"ids\", numberlist))"));
  GVRetrieveValues* single = gvNewRetrieveArgs(host_.instance, 1);
  // Only the kind is set, since the refusal comes from comparing it with the declared numberlist.
  single->entries[0].kind = GV_ARG_NUMBER;
  EXPECT_EQ(gvRetrieve(host_.instance, 0, single), -1);
  EXPECT_EQ(host_.Message(), L"Retrieve argument 1 does not match expected type.");
  gvFreeRetrieveArgs(host_.instance, single);
}

TEST_P(Retrieval, AResultColumnNoReportColumnHoldsIsAMismatch) {
  Open(Report(L"column=(type=number name=n dbname=\"n\")", L"select s from t"));
  // Both sides have exactly one column, so it is not the number of columns that is refused: a name
  // cannot go into the number column.
  EXPECT_EQ(host_.Retrieve(), -1);
  EXPECT_EQ(host_.Message(), L"Select Error: Column lists do not match.");
  const Heard* error = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text, L"Select Error: Column lists do not match.");
  EXPECT_EQ(host_.Rows(), 0);
  // Extra result columns are fetched and dropped.
  Open(Report(kIdColumn, L"select id, s, n from t order by id"));
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
}

// Checks the shape of the message and not its wording, since each database words a missing table
// in its own way.
TEST_P(Retrieval, DatabaseErrorsReachTheHostWithTheStatement) {
  Open(Report(kIdColumn, L"select id from no_such_table"));
  EXPECT_EQ(host_.Retrieve(), -1);
  const Heard* error = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text.rfind(L"Select Error: ", 0), 0u) << Narrow(error->text);
  // The prefix is 14 characters long, so a longer text means that the database's own message
  // follows it.
  EXPECT_GT(error->text.size(), 14u);
  // The notification carries the statement's address as an integer argument, hence the two casts.
  // Only its presence is checked.
  EXPECT_EQ(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(error->args[2])) != nullptr, true);
  EXPECT_EQ(host_.Message(), error->text);
}

TEST_P(Retrieval, NotificationsAndTheirAnswers) {
  Open(Report(kIdColumn, L"select id from t order by id"));
  ASSERT_EQ(host_.Retrieve(), 3);
  const Heard* end = host_.Find(GV_NOTIFY_RETRIEVE_END);
  ASSERT_NE(end, nullptr);
  // The end notification gives the number of rows as its first argument.
  EXPECT_EQ(end->args[0], 3u);
  ASSERT_NE(host_.Find(GV_NOTIFY_RETRIEVE_START), nullptr);

  // 768: 1 cancels before anything runs; 2 keeps the rows already there.
  host_.answer = [](int code) { return code == GV_NOTIFY_RETRIEVE_START ? 1 : 0; };
  // A cancelled retrieve returns -9, distinct from the -1 of an error, and leaves the three
  // earlier rows in place.
  EXPECT_EQ(host_.Retrieve(), -9);
  EXPECT_TRUE(host_.Statements().empty());
  EXPECT_EQ(host_.Rows(), 3);
  host_.answer = [](int code) { return code == GV_NOTIFY_RETRIEVE_START ? 2 : 0; };
  // The result is the number of rows now held, 3 kept and 3 fetched, not just the number fetched.
  EXPECT_EQ(host_.Retrieve(), 6);

  // 770 (interactive retrieves): a nonzero answer after the second row stops there.
  int fetched = 0;
  // The && short-circuits, so fetched counts only the row notifications. The answer is 1 at the
  // second of them and 0 otherwise.
  host_.answer = [&](int code) { return code == GV_NOTIFY_ROW_FETCHED && ++fetched == 2 ? 1 : 0; };
  // gvRetrieve is called directly, so the notifications of the earlier retrieves must be cleared
  // by hand; otherwise Find below could return an older one.
  host_.heard.clear();
  // The row whose notification was answered with 1 is kept, so two rows remain and the stop is not
  // reported as an error.
  EXPECT_EQ(gvRetrieve(host_.instance, 1, nullptr), 2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(host_.Find(GV_NOTIFY_ROW_FETCHED)->args[0], 1u);

  // 2319: a nonzero answer ends the retrieve before the statement runs.
  host_.answer = [](int code) { return code == GV_NOTIFY_SQL_PREVIEW ? 1 : 0; };
  // Stopping at the preview gives 0 rows, not -9. The statement was still shown to the host, which
  // is why one is recorded.
  EXPECT_EQ(host_.Retrieve(), 0);
  EXPECT_EQ(host_.Statements().size(), 1u);
  // A handler that puts another statement in place has it run.
  GVInstance* instance = host_.instance;
  host_.answer = [instance](int code) {
    if (code == GV_NOTIFY_SQL_PREVIEW) gvSetCurrentStatement(instance, L"select id from t where id = 3");
    return 0;
  };
  // The report's own select would give 3 rows; a single row with id 3 proves that the replacement
  // ran.
  EXPECT_EQ(host_.Retrieve(), 1);
  EXPECT_EQ(Ids(), std::vector<int>{3});
  // The masks say what the host hears.
  host_.answer = nullptr;
  // With both masks at 0 the retrieve works as before but the host is told nothing.
  gvSetEventMasks(instance, 0, 0);
  EXPECT_EQ(host_.Retrieve(), 3);
  EXPECT_TRUE(host_.heard.empty());
}

// Destroys the instance from inside a notification, while gvRetrieve is still on the call stack
// and working with it.
TEST_P(Retrieval, AHostThatDestroysTheReportWhileRowsArrive) {
  Open(Report(kIdColumn, L"select id from t order by id"));
  // Kept apart because the handler sets host->instance to null, while gvRecover and gvRetrieve
  // need the pointer to start with.
  GVInstance* instance = host_.instance;
  RetrieveHost* host = &host_;
  host_.answer = [host](int code) {
    // The null test keeps a further notification from destroying the instance twice, and clearing
    // the pointer tells the fixture that it is gone.
    if (code == GV_NOTIFY_ROW_FETCHED && host->instance) {
      gvDestroyInstance(host->instance);
      host->instance = nullptr;
    }
    return 0;
  };
  // The retrieve unwinds to the instance's frame instead of going on with a dead report.
  EXPECT_EQ(gvRecover(instance, int32_t{-1}, [&] { return gvRetrieve(instance, 1, nullptr); }), -1);
  EXPECT_EQ(host_.instance, nullptr);
}

// A host that scrolls, inserts and deletes rows while rows arrive: after every row the
// shown rows are those a search over the rows as they are then finds.
TEST_P(Retrieval, AHostThatMovesRowsWhileTheyArriveSeesTheRowsASearchFinds) {
  // The recursive query makes the ids 1 to 40 without another table, enough rows for the view to
  // fill, scroll and shift.
  Open(Report(kIdColumn,
              L"with recursive n(x) as (select 1 union all select x + 1 from n where x < 40) "
              L"select x as id from n order by x"));
  GVInstance* instance = host_.instance;
  GVTableData* data = instance->rowData;
  // The height of one row in pixels. It must be positive, or the client height below would be zero
  // and no row could be shown.
  const int32_t line = gvUnitsToPixelsY(instance, instance->detailBand->height);
  ASSERT_GT(line, 0);
  // Room for three and a half rows, so the last shown row is cut off. With a row of 60 pixels this
  // is 180 + 30 = 210.
  instance->clientHeight = 3 * line + line / 2;
  // What the host does at a row: scroll (as the scroll bar sets the top row), insert or
  // delete a row.
  struct Step {
    int32_t atRow;
    int32_t topRow, insertBefore, deleteRow;  // -1: not this
  };
  // atRow counts notifications, not table rows, so a step fires once however many rows were
  // inserted. The steps mix scrolling with changes above and inside the shown range.
  const Step steps[] = {{2, -1, 1, -1},  {6, 3, -1, -1},  {9, -1, 2, -1},  {12, -1, -1, 1},
                        {15, 8, -1, -1}, {20, -1, 9, -1}, {24, -1, -1, 9}, {30, 0, -1, -1}};
  // Differences are collected as text, so one broken row does not hide the rest and the first one
  // can be shown at the end.
  std::vector<std::string> differing;
  int32_t notices = 0, lastFirst = -1;
  host_.answer = [&](int code) -> int32_t {
    if (code != GV_NOTIFY_ROW_FETCHED) return 0;
    ++notices;
    // The rows the fetch reckoned after its row, against a search from no rows.
    const int32_t first = data->firstShownRow, last = data->lastShownRow;
    // -1 and -10 stand for no shown rows, which makes gvComputeVisibleRows search from the start.
    // Its result stays in the table, so the steps below and the next fetch go on from the searched
    // range.
    data->firstShownRow = -1;
    data->lastShownRow = -10;
    gvComputeVisibleRows(instance, 0);
    if (data->firstShownRow != first || data->lastShownRow != last)
      differing.push_back("row " + std::to_string(notices) + ": " + std::to_string(first) + ".." +
                          std::to_string(last) + ", searched " + std::to_string(data->firstShownRow) + ".." +
                          std::to_string(data->lastShownRow));
    // Keeps the range's first row as the fetch left it, so that after the last notification it
    // shows whether the scroll to the top took effect.
    lastFirst = first;
    for (const Step& step : steps) {
      if (step.atRow != notices) continue;
      // Tests >= 0 because 0 is a real target: the step at row 30 scrolls back to the top.
      if (step.topRow >= 0) instance->topRow = step.topRow;
      if (step.insertBefore >= 0) {
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda
        // must return one.
        EXPECT_GT(gvInsertRow(instance, step.insertBefore, 0, 1), 0);
      }
      if (step.deleteRow >= 0) {
        EXPECT_EQ(gvDeleteRow(instance, step.deleteRow, 0), 1);
      }
    }
    return 0;
  };
  host_.heard.clear();
  // 40 rows fetched, 3 inserted and 2 deleted give 41; the result counts the host's rows too.
  EXPECT_EQ(gvRetrieve(instance, 1, nullptr), 41) << Narrow(host_.Message());
  EXPECT_EQ(notices, 40);
  // The message is built only when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(differing.empty()) << differing.front();
  // The last scroll went back to the top.
  EXPECT_EQ(lastFirst, 0);
  EXPECT_EQ(data->firstShownRow, 0);
  // The host inserted empty rows before rows 1, 2 and 9 and deleted the first and the
  // last of them again: the second stays first.
  ASSERT_EQ(host_.Rows(), 41);
  EXPECT_TRUE(host_.IsNull(1, 1));
  // One empty row stands first, so row 2 holds id 1 and row 41 holds id 40.
  for (int32_t row = 2; row <= 41; ++row) EXPECT_EQ(host_.Number(row, 1), row - 1) << row;
}

// A row that cannot be kept fails the retrieve: nothing of the result passes for the
// whole, and the next retrieve starts afresh.
TEST_P(Retrieval, ARowThatCannotBeStoredFailsTheRetrieveAndKeepsNoRows) {
  Open(Report(kIdColumn, L"select id from t order by id"));
  // gvFailRowStoresFrom takes no instance, so its setting would outlast this report. The
  // destructor turns it off even when the ASSERT below leaves the test early.
  struct Reset {
    ~Reset() { gvFailRowStoresFrom(0); }
  } reset;
  // Row 1 is stored and row 2 fails, so the check for no rows also covers throwing away a row that
  // was already in.
  gvFailRowStoresFrom(2);
  EXPECT_EQ(host_.Retrieve(), -1);
  EXPECT_EQ(host_.Rows(), 0);
  EXPECT_EQ(host_.Message(), L"Select Error: Out of memory: row 2 of the result could not be stored.");
  const Heard* error = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text, host_.Message());
  // Turned off before the next retrieve, which must bring all three rows without reopening the
  // report.
  gvFailRowStoresFrom(0);
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
}

// The server ends the report's session between two batches of a cursor fetch.
TEST_P(Retrieval, AFetchThatFailsBetweenBatchesFailsTheRetrieveAndKeepsNoRows) {
  // SQLite runs inside the process and has no server session to end.
  if (db_.name != L"postgresql") GTEST_SKIP() << "the server ends the session from another session";
  DirectConnection direct(db_);
  // CREATE TABLE would fail if a t50 were still there from an earlier run.
  ASSERT_TRUE(direct.Run(L"DROP TABLE IF EXISTS t50")) << direct.Message();
  ASSERT_TRUE(direct.Run(L"CREATE TABLE t50 AS SELECT g AS id FROM generate_series(1, 50) g")) << direct.Message();
  std::string error;
  // Opened without the Open helper, which would connect with the unchanged settings of db_.
  ASSERT_TRUE(host_.Open(Report(kIdColumn, L"select id from t50 order by id"), &error)) << error;
  Database batched = db_;
  // Makes the driver fetch through a server cursor ten rows at a time, so the 50 rows need several
  // trips to the server. The application name marks this session, so that the query below can pick
  // it out and leave the direct connection alone.
  batched.connectString += L";UseDeclareFetch=1;Fetch=10;pqopt={application_name=gv_fetch_fault}";
  host_.Connect(batched);
  int terminated = -1;
  host_.answer = [&](int code) -> int32_t {
    // At row 15 the second batch, rows 11 to 20, is already with the driver. The rest of it can
    // still be read, and the failure comes when the next batch is asked for.
    if (code == GV_NOTIFY_ROW_FETCHED && host_.Rows() == 15)
      terminated = direct.Count(
          L"SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
          L"WHERE application_name = 'gv_fetch_fault'");
    return 0;
  };
  host_.heard.clear();
  EXPECT_EQ(gvRetrieve(host_.instance, 1, nullptr), -1);
  // Exactly one session bore the name, so the report's session was the one that ended.
  EXPECT_EQ(terminated, 1);
  // At least 15 rows had arrived. They are thrown away, so a partial result cannot be taken for
  // the whole.
  EXPECT_EQ(host_.Rows(), 0);
  EXPECT_EQ(host_.Message().rfind(L"Select Error: ", 0), 0u) << Narrow(host_.Message());
  EXPECT_NE(host_.Find(GV_NOTIFY_DB_ERROR), nullptr);
}

// Computed and blob columns may stand anywhere: every column with data stays reachable
// by its name and by its number.
TEST_P(Retrieval, ColumnsAfterAComputedOrBlobColumnAreReachableInExpressions) {
  // A report whose select leaves out its blob or computed columns, so column numbers in the report
  // and positions in the result differ. The answers pair a Describe request with the text
  // expected.
  struct Case {
    const wchar_t* columns;
    const wchar_t* select;
    std::vector<std::pair<std::wstring, std::wstring>> answers;
  };
  // The # numbers count every report column. In the first case s is third in the select but #4 in
  // the report, because the blob is #3; in the last, blobs at 3 and 5 make dec #6. In the second,
  // '#4 + 1' is -7 + 1 = -6.
  const Case cases[] = {
      {L"column=(type=long name=id dbname=\"id\") column=(type=blob name=cover dbname=\"cover\") "
       L"column=(type=long name=l dbname=\"l\") column=(type=char(40) name=s dbname=\"s\")",
       L"select id, l, s from t order by id",
       {{L"evaluate('l', 1)", L"-7"}, {L"evaluate('s', 1)", L"ann"}, {L"evaluate('#4', 1)", L"ann"}}},
      {L"column=(type=long name=id dbname=\"id\") column=(name=twice compute=\"n * 2\") "
       L"column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\")",
       L"select id, n, l from t order by id",
       {{L"evaluate('n', 1)", L"1.5"}, {L"evaluate('l', 1)", L"-7"}, {L"evaluate('#4 + 1', 1)", L"-6"}}},
      {L"column=(type=long name=id dbname=\"id\") column=(type=char(40) name=s dbname=\"s\") "
       L"column=(type=blob name=cover dbname=\"cover\") column=(type=long name=l dbname=\"l\") "
       L"column=(type=blob name=back dbname=\"back\") column=(type=decimal(2) name=dec dbname=\"dec\")",
       L"select id, s, l, dec from t order by id",
       {{L"evaluate('l', 1)", L"-7"}, {L"evaluate('dec', 1)", L"1.25"}, {L"evaluate('#6', 1)", L"1.25"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.columns));
    Open(Report(c.columns, c.select));
    ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
    for (const auto& [request, answer] : c.answers) EXPECT_EQ(host_.Describe(request), answer) << Narrow(request);
  }
}

// A computed column of the table holds its expression's value for every row, typed
// by the expression, and follows the row's values when they change.
TEST_P(Retrieval, AComputedColumnOfTheTableHasItsValueInEveryRow) {
  // The computed columns take numbers like the others: total is 4 and label is 6, though the
  // select returns only four columns.
  Open(
      Report(L"column=(type=long name=id dbname=\"id\") column=(type=decimal(2) name=dec dbname=\"dec\") "
             L"column=(type=long name=l dbname=\"l\") column=(name=total compute=\"dec * l\") "
             L"column=(type=char(40) name=s dbname=\"s\") column=(name=label compute=\"string(id) + ':' + s\")",
             L"select id, dec, l, s from t order by id"));
  GVTableData* data = host_.instance->rowData;
  // The types are known before any row is retrieved. The index is the column number itself, so
  // total is at 4.
  EXPECT_EQ(data->columns[4].type, GV_COL_NUMBER);
  EXPECT_EQ(data->columns[6].type, GV_COL_CHAR);
  ASSERT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(host_.Text(1, 6), L"1:ann");
  EXPECT_EQ(host_.Describe(L"evaluate('label', 1)"), L"1:ann");
  // 1.25 * -7 = -8.75 in row 1 and -0.5 * 42 = -21 in row 3. In row 2 both factors are null, and
  // so is the product.
  EXPECT_EQ(host_.Number(1, 4), -8.75);
  EXPECT_TRUE(host_.IsNull(2, 4));
  EXPECT_EQ(host_.Number(3, 4), -21);
  EXPECT_EQ(host_.Describe(L"evaluate('total', 1)"), L"-8.75");
  EXPECT_EQ(host_.Describe(L"evaluate('#4 * 2', 3)"), L"-42");
  // -8.75 + -21 = -29.75: the null of row 2 is left out and does not make the sum null.
  EXPECT_EQ(host_.Describe(L"evaluate('sum(total for all)', 1)"), L"-29.75");
  const int32_t two = 2;
  // Sets l in row 1 to 2. The computed value must follow without another retrieve: 1.25 * 2 = 2.5,
  // read both as an item and through an expression.
  ASSERT_EQ(gvItemSetLong(data, host_.instance, 0, 1, 3, &two), 0);
  EXPECT_EQ(host_.Number(1, 4), 2.5);
  EXPECT_EQ(host_.Describe(L"evaluate('total', 1)"), L"2.5");
}

// Follows one cursor from the first batch to the end, then covers a sort, a repeated retrieve and
// a close by hand.
TEST_P(Retrieval, AsNeededRetrievesFetchInBatchesUntilTheRowsEnd) {
  Open(Report(kIdColumn, L"select id from t order by id", L"retrieve.asneeded=yes"));
  // A window-less report shows no rows: each batch is one row.
  EXPECT_EQ(host_.Retrieve(), 1) << Narrow(host_.Message());
  EXPECT_NE(host_.instance->rowData->flags & GV_TABLE_CURSOR_OPEN, 0u);
  // While the cursor is open the retrieve has not ended, so the host has not been told that it
  // has.
  EXPECT_EQ(host_.Find(GV_NOTIFY_RETRIEVE_END), nullptr);
  EXPECT_EQ(gvRetrieveMore(host_.instance, 0), 1);
  EXPECT_EQ(host_.Rows(), 2);
  // The last row arrives and the cursor closes in the same call. The end notification then carries
  // 3, the total over all batches, and not the 1 this call returns.
  EXPECT_EQ(gvRetrieveMore(host_.instance, 1), 1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(host_.instance->rowData->flags & GV_TABLE_CURSOR_OPEN, 0u);
  const Heard* end = host_.Find(GV_NOTIFY_RETRIEVE_END);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->args[0], 3u);
  // With no cursor open, asking for more is harmless and adds nothing.
  EXPECT_EQ(gvRetrieveMore(host_.instance, 1), 0);
  // A sort needs all rows: no cursor stays open.
  Open(Report(kIdColumn, L"select id from t", L"retrieve.asneeded=yes sort=\"id D\""));
  // The first batch alone could not be put in descending order, since the largest id might still
  // be to come.
  EXPECT_EQ(host_.Retrieve(), 3) << Narrow(host_.Message());
  EXPECT_EQ(host_.instance->rowData->flags & GV_TABLE_CURSOR_OPEN, 0u);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));
  // A new retrieve while a cursor is open closes it first.
  Open(Report(kIdColumn, L"select id from t order by id", L"retrieve.asneeded=yes"));
  EXPECT_EQ(host_.Retrieve(), 1);
  // Again 1 and not 2: the second retrieve replaces the row of the first and starts from the
  // beginning.
  EXPECT_EQ(host_.Retrieve(), 1);
  EXPECT_EQ(gvRetrieveClose(host_.instance), 1);
  EXPECT_EQ(host_.instance->rowData->flags & GV_TABLE_CURSOR_OPEN, 0u);
}

TEST_P(Retrieval, ReportSortAndFilterApplyAfterTheRetrieve) {
  Open(Report(std::wstring(kIdColumn) + L" column=(type=number name=n dbname=\"n\")", L"select id, n from t",
              L"sort=\"n D\" filter=\"id <> 3\""));
  // The result counts only the rows that pass the filter, so the row with id 3 is not in it.
  EXPECT_EQ(host_.Retrieve(), 2) << Narrow(host_.Message());
  // Nulls come first in descending order too.
  EXPECT_EQ(Ids(), (std::vector<int>{2, 1}));
  // The row filtered out is not lost: it is held in the filter's own store.
  EXPECT_EQ(host_.instance->rowData->filter->rowCount, 1);
}

// Tests of the connection itself. They run without the table of the other fixture, and the one
// that needs data makes its own.
class Connections : public ::testing::Test {
 protected:
  void TearDown() override { host_.Close(); }
  RetrieveHost host_;
};

TEST_F(Connections, NoTransactionAtAll) {
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kIdColumn, L"select id from t"), &error)) << error;
  EXPECT_EQ(host_.Retrieve(), -1);
  const std::wstring expected =
      L"Database transaction information not available.\r\n\r\nCall SetTrans or SetTransObject function.";
  EXPECT_EQ(host_.Message(), expected);
  // The host is first given the chance to hear that the connection is missing; the general
  // database error is notified as well, with the same text as the message.
  ASSERT_NE(host_.Find(GV_NOTIFY_CONNECTION_MISSING), nullptr);
  const Heard* dbError = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(dbError, nullptr);
  EXPECT_EQ(dbError->text, expected);
  // Notification arguments are unsigned, so the code -1 has to be cast back before it is compared.
  EXPECT_EQ(static_cast<int32_t>(dbError->args[0]), -1);
  // A handler that answers 1 still leaves the reason with the table.
  host_.answer = [](int code) { return code == GV_NOTIFY_DB_ERROR ? 1 : 0; };
  EXPECT_EQ(host_.Retrieve(), -1);
  EXPECT_EQ(host_.Message(), expected);
}

// Builds a transaction outside the engine and hands it to a report that was given no connection
// settings.
TEST_F(Connections, AHostTransactionServesWhenSettingsAreMissing) {
  const std::wstring path = TempFile(L"kx_host_");
  Database db{L"sqlite", L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path), L"", L""};
  {
    // The inner block closes this connection before the host's transaction opens the same file.
    DirectConnection direct(db);
    ASSERT_TRUE(direct.Ok()) << direct.Message();
    ASSERT_TRUE(direct.Run(kCreate));
    // Only the first row goes in, which is why the retrieve below returns 1.
    ASSERT_TRUE(direct.Run(kRows[0]));
  }
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", (L"ConnectString=" + Quoted(db.connectString)).c_str(), 0, &t);
  ASSERT_NE(t, nullptr);
  KcDbConnect(t, L"", L"", L"", 0);
  // KcDbConnect reports failure through errorCode, so it is checked before the transaction is
  // handed over.
  ASSERT_EQ(t->errorCode, 0) << Narrow(t->message);
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kIdColumn, L"select id from t"), &error)) << error;
  gvSetHostTransaction(host_.instance, t);
  EXPECT_EQ(host_.Retrieve(), 1) << Narrow(host_.Message());
  EXPECT_EQ(host_.Find(GV_NOTIFY_DB_ERROR), nullptr);
  // The engine never closes the host's transaction.
  EXPECT_TRUE(KcDbExecImmediate(t, L"select 1"));
  // The order matters: the report refers to the transaction and the transaction was made from the
  // pool, so they go in that order, and the file last, once nothing has it open.
  host_.Close();
  KcDbTransFree(t);
  KcPoolDestroy(pool);
  DeleteFileW(path.c_str());
}

TEST_F(Connections, ABadConnectionShowsTheDatabasesMessageWithoutThePassword) {
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kIdColumn, L"select id from t"), &error)) << error;
  // A password stands in two places, inside the connect string and as the login's own, and both
  // share the fragment searched for below. The folder does not exist, so connecting must fail.
  Database db{L"sqlite", L"DRIVER=SQLite3;Database=/nonexistent/kx/folder/x.db;PWD=pw-s3cr3t", L"someone",
              L"login-s3cr3t"};
  host_.Connect(db);
  EXPECT_EQ(host_.Retrieve(), -1);
  const std::wstring message = host_.Message();
  EXPECT_EQ(message.rfind(L"Cannot connect!\r\n\r\n", 0), 0u) << Narrow(message);
  // Something must follow the heading, so leaving out the database's message altogether would not
  // pass.
  EXPECT_GT(message.size(), std::wstring(L"Cannot connect!\r\n\r\n").size());
  EXPECT_EQ(message.find(L"s3cr3t"), std::wstring::npos) << Narrow(message);
  const Heard* dbError = host_.Find(GV_NOTIFY_DB_ERROR);
  ASSERT_NE(dbError, nullptr);
  EXPECT_EQ(dbError->text, message);
}

TEST_F(Connections, AnUnknownInterfaceIsRefusedAtSetUp) {
  std::string error;
  ASSERT_TRUE(host_.Open(Report(kIdColumn, L"select id from t"), &error)) << error;
  Database db{L"x", L"DRIVER=SQLite3;Database=/tmp/none.db", L"", L""};
  host_.Connect(db);
  // Set after Connect, so that the settings made there do not replace it. The rest of the
  // connection stays valid, and the interface name is the only thing to refuse.
  gvSetConnectionSetting(host_.instance, 1, L"NOSUCH");
  EXPECT_EQ(host_.Retrieve(), -1);
  // An unknown interface is reported under the same heading as a failed connection, so a host sees
  // one form for both.
  EXPECT_EQ(host_.Message().rfind(L"Cannot connect!\r\n\r\n", 0), 0u) << Narrow(host_.Message());
}

}  // namespace
