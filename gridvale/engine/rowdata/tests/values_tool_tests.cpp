// kx_add_test: DATABASE
// gvtool's retrieves and saves of values the drivers could change on the way, on SQLite
// and PostgreSQL: texts outside the BMP written as literals (and odbcprobe's statements),
// a 100,000-character text, aggregate and expression columns (NULL in the first row too),
// times with a fraction of a second, and date-time arguments at the edge of a range.
#include "rowdata/tests/tool_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace tooltest;

// The tests that run gvtool append their own table(...) clause to this head, so their reports
// differ just in columns, statement and arguments.
const char kHead[] = "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n";

using GvtoolValues = GvtoolTest;

// The parameter is the database name the fixture works with, and it also ends the test's name, as
// in Databases/GvtoolValues.ALongTextComesBackWhole/sqlite. GoogleTest takes only letters, digits
// and underscores there, so a new database name has to keep to them.
INSTANTIATE_TEST_SUITE_P(Databases, GvtoolValues, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(GvtoolValues, TextsOutsideTheBmpAreWrittenAndFoundAsLiterals) {
  // Row 2 is there so that the later searches by name prove something: a result of 1 means the
  // condition picked a row, where a lost condition would give 2.
  Table({L"DROP TABLE IF EXISTS kx_artist", L"CREATE TABLE kx_artist (artist_id INTEGER PRIMARY KEY, name VARCHAR(80))",
         L"INSERT INTO kx_artist VALUES (1, 'Bjork')", L"INSERT INTO kx_artist VALUES (2, 'x')"});
  const std::string table =
      "table(column=(type=long name=artist_id dbname=\"artist_id\" key=yes)\r\n"
      " column=(type=char(80) name=name dbname=\"name\" update=yes)\r\n"
      " retrieve=\"select artist_id, name from kx_artist where artist_id = :id order by artist_id\"\r\n"
      " update=\"kx_artist\" updatewhere=0 arguments=((\"id\", number)))\r\n";
  // These are UTF-8 bytes, and Wide turns them into UTF-16, where an emoji takes two units: F0 9F
  // 8E B8 is U+1F3B8, the pair D83C DFB8. Code that handles one unit at a time breaks on it, while
  // the two-byte and three-byte letters beside it would still pass.
  const std::string texts[] = {
      "Bj\xc3\xb6rk \xf0\x9f\x8e\xb8 (one emoji)",
      "\xf0\x9f\x8e\xb8\xf0\x9f\xa4\x98 \xe5\xae\x87\xe5\xa4\x9a\xe7\x94\xb0 \xe2\x80\x94 "
      "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe "
      "Zo\xc3\xab",
  };
  for (const std::string& text : texts) {
    // The retrieve goes by artist_id, so the second round finds row 1 whatever name the first
    // round left in it.
    const std::string out =
        Tool(kHead + table, {L"--arg", L"1", L"-r", L"--set", L"1", L"name", Wide(text), L"-u"}, L",DisableBind=1");
    // One line comes from each action in turn: 1 row from -r, then 0 from --set and 0 from -u.
    EXPECT_EQ(out, "1\n0\n0\n") << text;
    // The fixture's own query reads the name back, so an error that gvtool makes alike in writing
    // and in reading can't cancel itself out.
    EXPECT_EQ(Narrow(Join(rows_->Query(L"SELECT name FROM kx_artist WHERE artist_id = 1"))), text + "\n");
    // The text in a statement finds its row, as a literal and bound.
    const std::string literal = table.substr(0, table.find("where")) + "where name = '" + text +
                                "'\"\r\n update=\"kx_artist\" updatewhere=0)\r\n";
    // The cut is at the first "where", the one in the retrieve, since updatewhere stands after it.
    // That drops the arguments as well, so these runs need no --arg.
    EXPECT_EQ(Tool(kHead + literal, {L"-r"}), "1\n") << text;
    EXPECT_EQ(Tool(kHead + literal, {L"-r"}, L",DisableBind=1"), "1\n") << text;
  }
}

TEST(OdbcprobeValues, StatementTextsReachSqliteUnchanged) {
  const std::wstring probe = kxsupport::ProgramDir() + L"odbcprobe.exe";
  // The skip comes before the temporary file is named, so a build without the probe leaves nothing
  // behind.
  if (GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "odbcprobe.exe is not built";
  const std::wstring path = TempFile(L"kx_probe_");
  const std::wstring connect = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path);
  const std::wstring text = Wide("Bj\xc3\xb6rk \xe5\xae\x87\xe5\xa4\x9a\xe7\x94\xb0 \xf0\x9f\x8e\xb8");
  // Each statement runs in a process of its own, so the table and the row have to live in the
  // database file to reach the next one.
  EXPECT_EQ(kxsupport::RunProcess(probe, {connect, L"CREATE TABLE t (name TEXT)"}).out, "0 rows\n");
  EXPECT_EQ(kxsupport::RunProcess(probe, {connect, L"INSERT INTO t VALUES ('" + text + L"')"}).out, "1 rows\n");
  // hex() keeps the output in ASCII and shows the stored bytes themselves: C3B6 is the o with two
  // dots, E5AE87 E5A49A E794B0 the three ideographs, F09F8EB8 the emoji. The WHERE has to match
  // the same text for the row to come at all.
  EXPECT_EQ(kxsupport::RunProcess(probe, {connect, L"SELECT hex(name) AS h FROM t WHERE name = '" + text + L"'"}).out,
            "h\n426AC3B6726B20E5AE87E5A49AE794B020F09F8EB8\n1 rows\n");
  DeleteFileW(path.c_str());
}

TEST_P(GvtoolValues, ALongTextComesBackWhole) {
  // The row starts as NULL, and NULL joined to a text stays NULL. That is why the first of the
  // five parts below is assigned alone and just the later ones go behind "big_text ||".
  Table({L"DROP TABLE IF EXISTS kx_notes", L"CREATE TABLE kx_notes (id INTEGER PRIMARY KEY, big_text TEXT)",
         L"INSERT INTO kx_notes VALUES (1, NULL)"});
  std::wstring big;
  while (big.size() < 100000) big += L"0123456789\u00e9";
  // The loop adds 11 characters at a time and stops at 9091 * 11 = 100,001, so this takes off the
  // last accented letter. The 9090 that remain take two bytes each in UTF-8, 109,090 bytes in all,
  // so a length counted in bytes shows up as a wrong len().
  big.resize(100000);
  // Written in parts: a statement text of 100,000 characters is a test of its own.
  for (size_t at = 0; at < big.size(); at += 20000)
    ASSERT_TRUE(rows_->Run(std::wstring(L"UPDATE kx_notes SET big_text = ") + (at == 0 ? L"" : L"big_text || ") + L"'" +
                           big.substr(at, 20000) + L"' WHERE id = 1"))
        << rows_->Message();
  const std::string table =
      "table(column=(type=long name=id dbname=\"id\" key=yes)\r\n"
      " column=(type=char(100000) name=big_text dbname=\"big_text\")\r\n"
      " retrieve=\"select id, big_text from kx_notes\")\r\n";
  const std::string out = Tool(
      kHead + table, {L"-r", L"-d", L"evaluate('len(big_text)', 1)", L"-d", L"evaluate('right(big_text, 12)', 1)"});
  // The last 12 characters are "9", the accented letter and "0123456789", so the end of the text
  // is checked along with its length.
  EXPECT_EQ(out, "1\n100000\n" + Narrow(big.substr(big.size() - 12)) + "\n");
}

TEST_P(GvtoolValues, AggregateAndExpressionColumnsRetrieveIntoNumberColumns) {
  // Customer 7 has two invoices, 1.98 + 3.96 = 5.94, and customer 9 has one, so sum and count
  // differ between the groups.
  Table({L"DROP TABLE IF EXISTS kx_invoice",
         L"CREATE TABLE kx_invoice (invoice_id INTEGER PRIMARY KEY, customer_id INTEGER, total NUMERIC(10,2))",
         L"INSERT INTO kx_invoice VALUES (1, 7, 1.98)", L"INSERT INTO kx_invoice VALUES (2, 7, 3.96)",
         L"INSERT INTO kx_invoice VALUES (3, 9, 0.99)"});
  const std::string table =
      "table(column=(type=long name=customer_id dbname=\"customer_id\")\r\n"
      " column=(type=decimal(2) name=spent dbname=\"spent\")\r\n"
      " column=(type=long name=n dbname=\"n\")\r\n"
      " column=(type=decimal(2) name=lit dbname=\"lit\")\r\n"
      " column=(type=decimal(2) name=cast_lit dbname=\"cast_lit\")\r\n"
      " column=(type=char(20) name=label dbname=\"label\")\r\n"
      " retrieve=\"SELECT customer_id, SUM(total) AS spent, COUNT(*) AS n, 12.34 AS lit,\r\n"
      "   CAST(12.34 AS NUMERIC(10,2)) AS cast_lit, 'c' || customer_id AS label\r\n"
      "   FROM kx_invoice GROUP BY customer_id ORDER BY customer_id\")\r\n";
  const std::string out = Tool(kHead + table, {L"-r", L"-d", L"gridvale.data"});
  // Tabs part the columns and CRLF the rows. The bare literal and the cast one must both arrive as
  // 12.34, although just the cast names a type.
  EXPECT_EQ(out, "2\n7\t5.94\t2\t12.34\t12.34\tc7\r\n9\t0.99\t1\t12.34\t12.34\tc9\n");
  // No row to tell the types: nothing comes, and nothing fails.
  std::string none = table;
  // A replace of length 0 inserts. The GROUP BY has to stay: without it an aggregate over no rows
  // would still give one row, not none.
  none.replace(none.find("GROUP BY"), 0, "WHERE customer_id > 100 ");
  EXPECT_EQ(Tool(kHead + none, {L"-r"}), "0\n");
}

// SQLite types an expression by its first row's value, and a NULL there types it as
// text: ordered on two keys so that the first row's expressions are NULL, a decimal
// expression still fills its decimal column and a text one its text column, whole.
TEST_P(GvtoolValues, ExpressionsNullInTheFirstRowRetrieveIntoTheirColumns) {
  // Row 2 has NULL in both columns, so total * 2 and city || '...' are NULL there too, and the
  // CASE key of 0 sorts it ahead of sale_id 1 and 3.
  Table({L"DROP TABLE IF EXISTS kx_sale",
         L"CREATE TABLE kx_sale (sale_id INTEGER PRIMARY KEY, city VARCHAR(40), total NUMERIC(10,2))",
         L"INSERT INTO kx_sale VALUES (1, 'Krakow', 1.98)", L"INSERT INTO kx_sale VALUES (2, NULL, NULL)",
         L"INSERT INTO kx_sale VALUES (3, 'Sao Paulo', 0.10)"});
  const std::string table =
      "table(column=(type=long name=sale_id dbname=\"sale_id\")\r\n"
      " column=(type=decimal(2) name=twice dbname=\"twice\")\r\n"
      " column=(type=char(80) name=label dbname=\"label\")\r\n"
      " retrieve=\"SELECT sale_id, total * 2 AS twice, city || ' and a text longer than forty characters' AS label\r\n"
      "   FROM kx_sale ORDER BY CASE WHEN total IS NULL THEN 0 ELSE 1 END, sale_id\")\r\n";
  // This tail is 40 characters long, so "Krakow" makes a label of 46, more than the 40 that city
  // is declared with. A width taken from the source column would cut it.
  const std::string tail = " and a text longer than forty characters";
  EXPECT_EQ(Tool(kHead + table, {L"-r", L"-d", L"gridvale.data"}),
            "3\n2\t\t\r\n1\t3.96\tKrakow" + tail + "\r\n3\t0.2\tSao Paulo" + tail + "\n");
}

// A TIME column keeps its fraction of a second, as a TIMESTAMP does.
TEST_P(GvtoolValues, TimesKeepTheirFractionOfASecond) {
  // 23:59:59.999999 would roll over to midnight if rounded to fewer digits. The NULL in row 4
  // counts in the retrieve's 4 but isn't evaluated.
  Table({L"DROP TABLE IF EXISTS kx_clock", L"CREATE TABLE kx_clock (clock_id INTEGER PRIMARY KEY, at TIME)",
         L"INSERT INTO kx_clock VALUES (1, '12:00:01.25')", L"INSERT INTO kx_clock VALUES (2, '23:59:59.999999')",
         L"INSERT INTO kx_clock VALUES (3, '00:00:00')", L"INSERT INTO kx_clock VALUES (4, NULL)"});
  const std::string table =
      "table(column=(type=long name=clock_id dbname=\"clock_id\")\r\n"
      " column=(type=time name=at dbname=\"at\")\r\n"
      " retrieve=\"SELECT clock_id, at FROM kx_clock ORDER BY clock_id\")\r\n";
  std::vector<std::wstring> args = {L"-r"};
  for (int row = 1; row <= 3; ++row)
    args.insert(args.end(), {L"-d", L"evaluate('string(at, \"hh:mm:ss.ffffff\")', " + std::to_wstring(row) + L")"});
  EXPECT_EQ(Tool(kHead + table, args), "4\n12:00:01.250000\n23:59:59.999999\n00:00:00.000000\n");
}

TEST_P(GvtoolValues, DateTimeArgumentsFindTheRowsAtTheEdgesOfTheRange) {
  // Rows 2 and 4 lie exactly on the bounds, and rows 1 and 5 one second outside them. SQLite keeps
  // these values as texts and compares them as such, so a low bound sent as '2025-03-01
  // 00:00:00.000000' would sort after row 2's shorter text and lose the row.
  Table({L"DROP TABLE IF EXISTS kx_sales", L"CREATE TABLE kx_sales (id INTEGER PRIMARY KEY, sold_at TIMESTAMP)",
         L"INSERT INTO kx_sales VALUES (1, '2025-02-28 23:59:59')",
         L"INSERT INTO kx_sales VALUES (2, '2025-03-01 00:00:00')",
         L"INSERT INTO kx_sales VALUES (3, '2025-05-05 10:00:00.500000')",
         L"INSERT INTO kx_sales VALUES (4, '2025-09-01 12:30:00')",
         L"INSERT INTO kx_sales VALUES (5, '2025-09-01 12:30:01')"});
  const std::string table =
      "table(column=(type=long name=id dbname=\"id\" key=yes)\r\n"
      " retrieve=\"select id from kx_sales where sold_at >= :low and sold_at <= :high order by id\"\r\n"
      " arguments=((\"low\", datetime), (\"high\", datetime)))\r\n";
  EXPECT_EQ(Tool(kHead + table,
                 {L"--arg", L"2025-03-01 00:00:00", L"--arg", L"2025-09-01 12:30:00", L"-r", L"-d", L"gridvale.data"}),
            "3\n2\r\n3\r\n4\n");
}

TEST_P(GvtoolValues, ASetValueMakesTheRowsComputedColumnsAgain) {
  Table({L"DROP TABLE IF EXISTS kx_staff", L"CREATE TABLE kx_staff (id INTEGER PRIMARY KEY, pay NUMERIC(10,2))",
         L"INSERT INTO kx_staff VALUES (1, 10.5)", L"INSERT INTO kx_staff VALUES (2, 3)"});
  const std::string table =
      "table(column=(type=long name=id dbname=\"id\" key=yes)\r\n"
      " column=(type=number name=pay dbname=\"pay\")\r\n"
      " column=(compute=\"pay * 2\" name=double_pay)\r\n"
      " retrieve=\"select id, pay from kx_staff order by id\")\r\n";
  const std::wstring image = TempFile(L"kx_computed_") + L".gvo";
  // Setting row 2's pay to 21 must turn its double_pay from 6 into 42 and leave row 1 alone. The
  // last, empty line comes from --save-image.
  EXPECT_EQ(Tool(kHead + table, {L"-r", L"-d", L"gridvale.data", L"--set", L"2", L"pay", L"21", L"-d", L"gridvale.data",
                                 L"--save-image", image}),
            "2\n1\t10.5\t21\r\n2\t3\t6\n0\n1\t10.5\t21\r\n2\t21\t42\n\n");
  // A report read from its image makes them again as well, in a process that compiled nothing.
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(ToolPath(), {L"--image", image, L"--set", L"1", L"pay", L"1", L"-d", L"gridvale.data"});
  DeleteFileW(image.c_str());
  // There is no -r in this run, so row 2's 21 and 42 come from the image, while row 1 shows the
  // new value doubled.
  EXPECT_EQ(run.out, "0\n1\t1\t2\r\n2\t21\t42\n");
}

}  // namespace
