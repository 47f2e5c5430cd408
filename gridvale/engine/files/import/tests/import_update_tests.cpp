// kx_add_test: DATABASE
// Imported rows are real rows: gvtool imports a CSV text and a dBase file into a report
// over a table, saves, and the database holds every row as imported, on SQLite and
// PostgreSQL.
#include "rowdata/tests/tool_fixture.h"

#include <string>

#include "files/import/tests/dbase_fixture.h"
#include "files/import/tests/import_fixture.h"
#include "kxsupport/temp.h"

namespace {

using namespace tooltest;

using ImportUpdate = GvtoolTest;

// Runs each test once per database name and uses the narrowed name as the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Databases, ImportUpdate, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(ImportUpdate, ImportedRowsAreInsertedBySave) {
  // Row 1 is there before the import, so the final query also shows that the save adds rows and
  // leaves the retrieved one as it was.
  Table({L"DROP TABLE IF EXISTS kx_imp",
         L"CREATE TABLE kx_imp (id INTEGER PRIMARY KEY, name VARCHAR(40), amount DOUBLE PRECISION, day DATE)",
         L"INSERT INTO kx_imp VALUES (1, 'kept', 1, '2020-01-01')"});
  const std::string source =
      "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      "table(column=(type=long name=id dbname=\"id\" key=yes update=yes)\r\n"
      " column=(type=char(40) name=name dbname=\"name\" update=yes)\r\n"
      " column=(type=number name=amount dbname=\"amount\" update=yes)\r\n"
      " column=(type=date name=day dbname=\"day\" update=yes)\r\n"
      " retrieve=\"select id, name, amount, day from kx_imp order by id\" update=\"kx_imp\" updatewhere=0)\r\n";
  using namespace dbasetest;
  const std::vector<Field> fields = {
      {"ID", 'N', 4, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8, 0}};
  const std::wstring dbf = kxsupport::FreshTempPath(L"gvimportdb", L"rows.dbf");
  // The bytes E9 and 80 must come back as é and €. The record made with true, id 9, must not
  // arrive. An empty amount becomes null, and the day 202402 with two blanks becomes the first of
  // that month.
  importtest::WriteFile(dbf, DbaseIII(fields, {Record(fields, {"4", "caf\xE9 \x80", "4.25", "20241231"}),
                                               Record(fields, {"9", "gone", "0", "20000101"}, true),
                                               Record(fields, {"5", "blank day", "", "202402  "})}));
  // 2050 is 0x802, comma-separated text from a string. Its first line has a quoted comma and
  // doubled quotes, its second ends in an empty day.
  const std::string out = Tool(source, {L"-r", L"--import-text", L"2050",
                                        L"2,\"\u03a9\u03bb, \"\"\u0416\u044f\"\"\",2.5,2024-02-29\r\n3,\u20ac,-3,\r\n",
                                        L"--import", dbf, L"-u"});
  // The lines follow the order of the options: one row retrieved, two from the text, two from the
  // dBase file, then 0 for the save.
  EXPECT_EQ(out, "1\n2\n2\n0\n") << out;
  // The rows are read straight from the table and not from the report, so only what the save wrote
  // counts. A null shows as "-".
  EXPECT_EQ(Join(rows_->Query(L"SELECT id, name, amount, day FROM kx_imp ORDER BY id")),
            L"1|kept|1|2020-01-01\n2|\u03a9\u03bb, \"\u0416\u044f\"|2.5|2024-02-29\n3|\u20ac|-3|-\n"
            L"4|caf\u00e9 \u20ac|4.25|2024-12-31\n5|blank day|-|2024-02-01\n");
  DeleteFileW(dbf.c_str());
}

}  // namespace
