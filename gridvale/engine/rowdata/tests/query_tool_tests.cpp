// kx_add_test: DATABASE
// Criteria through gvtool as a host types them, on SQLite and PostgreSQL: query mode
// on, criteria accepted into the cells, query mode off, and the retrieve runs the
// statement with the criteria as quoted literals.
#include "rowdata/tests/tool_fixture.h"

#include <string>

namespace {

using namespace tooltest;

using GvtoolCriteria = GvtoolTest;

INSTANTIATE_TEST_SUITE_P(Databases, GvtoolCriteria, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(GvtoolCriteria, TypedCriteriaShapeTheRetrieve) {
  Table({L"DROP TABLE IF EXISTS kx_q", L"CREATE TABLE kx_q (id INTEGER, s VARCHAR(20), n DOUBLE PRECISION)",
         L"INSERT INTO kx_q VALUES (1, 'ann', 1.5)", L"INSERT INTO kx_q VALUES (2, 'bob', 2)",
         L"INSERT INTO kx_q VALUES (3, 'O''Hara', 3)"});
  const std::string source =
      "release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=long name=id dbname=\"kx_q.id\") column=(type=char(20) name=s dbname=\"kx_q.s\")\r\n"
      " column=(type=number name=n dbname=\"kx_q.n\") retrieve=\"select kx_q.id, kx_q.s, kx_q.n from kx_q order by "
      "kx_q.id\")\r\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=id)\r\n"
      "column(band=detail id=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=s)\r\n"
      "column(band=detail id=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\" name=n)\r\n";
  const std::string out = Tool(source, {L"-m",        L"gridvale.querymode=yes",
                                        L"--accept",  L"1",
                                        L"n",         L"> 2",
                                        L"--accept",  L"2",
                                        L"s",         L"O'Hara",
                                        L"--accept",  L"3",
                                        L"id",        L"1; DROP TABLE kx_q",
                                        L"-m",        L"gridvale.querymode=no",
                                        L"--preview", L"-r",
                                        L"-d",        L"gridvale.data"});
  EXPECT_NE(out.find("where (((kx_q.n >  2)) or ((kx_q.s = 'O''Hara')))"), std::string::npos) << out;
  // The third criterion is refused as typed: the retrieve gives the one row it matches.
  EXPECT_NE(out.find("\n1\n1\n0 Specified criterion is invalid.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("3\tO'Hara\t3"), std::string::npos) << out;
  EXPECT_EQ(out.find("ann"), std::string::npos) << out;
}

}  // namespace
