// Whole report sources from tests/data: each compiles, its written form compiles
// to the same written form again, and that form keeps what the source said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/band_records.h"
#include "report_sources.h"
#include "rowstore/table_data.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::ReadFixture;
using reportsources::Written;

namespace {

// Every fixture must be in this list, so that none goes without its checks.
struct Fixture {
  // The name goes to ReadFixture as it stands, and its part before the first dot becomes the name
  // of the test case, so two files that differ only in extension would clash.
  const wchar_t* file;
  // Each piece is looked up on its own from the start of the written form, so the order of the
  // pieces in this list is not checked. A piece that ends in a blank pins the whole value:
  // "height=40 " does not match a height of 400.
  std::vector<const wchar_t*> kept;  // pieces the written form must hold
};

// The list is built once, on the first call, and the same object serves both the parameterised
// tests and the check against the files on disk. Entries must stand in the order in which
// FixtureNames returns the files, because that check compares them by index. Pieces are given in
// written form, where ~ escapes a quote, a backslash or another ~ inside a quoted value: the text
// Say "hi" has to be looked up as Say ~"hi~".
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {L"bands_groups.srd",
       {L"header[1](height=40 ", L"header[2](height=20 ", L"height.autosize=yes)", L"header[3](height=30 ",
        L"summary(height=5 ", L"footer(height=6 ", L"detail(height=60 ",
        L"group(level=1 header.height=15 trailer.height=5 by=(\"#1\" \"team\"",
        L" sort=\" dept A team D \" newpage=yes ", L"newpage=yes",
        L"group(level=2 header.height=11 trailer.height=4 by=(\"team\"", L"resetpagecount=yes",
        L"text(name=t_dept band=header.1 ", L"text(name=t_second band=header[2] ", L"text(name=t_third band=header[3] ",
        L"compute(name=c_sum band=trailer.2 ", L"expression=\"sum(pay for group 2)\""}},
      {L"data_rows.srd",
       {L"type=char(10) ", L"type=number ", L"type=datetime ", L"type=date ", L"type=time ", L"type=decimal(2) ",
        L"type=real ", L"type=long ", L"type=ulong ", L"retrieve=\"select s, n, dt, d, t, dec, r, l, u from t\""}},
      {L"escapes.srd",
       {L" print.documentname=\"Say ~\"hi~\" to C:~\\temp ~~ now\"", L"initial=\"~\"q~\"\"",
        L"retrieve=\"select label from t where label <> ~\"~~~\"\"", L"text=\"Quote ~\" back~\\ tilde ~~ end\"",
        L"text=\"\u00dcn\u00efc\u00f6d\u00e9 \u0391\u0392\u0393 \u0434\u043e\u043c \u6f22\u5b57\"",
        L"font.face=\"MS Gothic\"", L"expression=\"label + ~\" ~~ ~\\ ~\"\"", L"text=\"tab\there\""}},
      {L"exported_header.srd",
       {L"release 17;\r\ngridvale ( units=0 ", L" color=16777215 ", L"header(height=72 ", L"detail(height=80 ",
        L"column=(type=long key=yes ", L"name=emp_id dbname=\"employee.emp_id\"",
        L"column(name=emp_id band=detail id=1 x=\"9\" y=\"8\" height=\"64\" width=\"120\" alignment=\"1\""}},
      {L"expr_columns.srd",
       {L"compute(name=yearly band=detail ", L"format=\"#,##0.00\" expression=\"pay * 12\" alignment=\"1\"",
        L"compute(name=shout band=detail ", L"expression=\"upper(name)\"", L"column(name=photo band=detail id=3 ",
        L"type=blob ", L"column=(compute=\"pay / 2\" ", L"compute(name=c_total band=summary "}},
      {L"gobs.srd",
       {L"text(name=t_emp band=header font.face=\"Arial\" font.height=\"-10\" font.italic=\"1\" font.weight=\"700\" "
        L"font.underline=\"1\" background.mode=\"1\" background.color=\"536870912\" color=\"33554432\" "
        L"alignment=\"2\" border=\"0\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" text=\"Employee\" )",
        L"bitmap(name=p_logo band=header filename=\"logo.bmp\" ", L"originalsize=yes",
        L"compute(name=c_count band=summary ", L"format=\"#,##0\" expression=\"count(emp_id for all)\" alignment=\"1\"",
        L"line(name=l_rule band=footer pen.style=\"0\" pen.width=\"5\" pen.color=\"255\" x1=\"100\" y1=\"5\" "
        L"x2=\"20\" y2=\"5\" )",
        L"ellipse(name=o_dot band=footer brush.color=\"65280\" ", L"column(name=emp_name band=detail id=1 ",
        L"edit.case=upper", L"edit.limit=20", L"font.face=\"Tahoma\" font.height=\"-9\" tabsequence=10",
        L"column(name=emp_id band=detail id=2 ",
        L"rectangle(name=r_box band=detail pen.style=\"2\" pen.width=\"1\" pen.color=\"0\" brush.hatch=\"6\" "
        L"brush.color=\"255\" ",
        L"roundrectangle(name=rr_box band=detail brush.color=\"65535\" ", L"ellipseheight=\"36\" ellipsewidth=\"41\"",
        L"groupbox(name=gb_box band=detail font.face=\"Arial\" font.height=\"-8\" border=\"5\" ", L"text=\"Box\""}},
      {L"graph.srd",
       {L"graph(name=g_sales band=summary ", L"tooltip.tip=\"Graph\"", L"x=\"10\" y=\"5\" height=\"200\" width=\"300\"",
        L"title.dispattr.font.face=\"Arial\"", L"series=\"region\" series.sort=\"1\" category=\"dept\"",
        L"values=\"sum(amount for graph)\"", L"category.labeldispattr.font.escapement=\"900\"",
        L"values.label=\"Amount\"", L" range=0 ", L" focusrectangle=yes ", L" tabsequence=5 ",
        L"graph(name=g_row band=detail ", L" range=1 "}},
      {L"report_clause.srd",
       {L"gridvale ( units=1 timer_interval=3 processing=1 color=255 brushmode=2 transparency=10 ",
        L" gradient.angle=45 ", L" pointer=\"Cross!\" ", L" print.documentname=\"Quarterly\" ",
        L" print.orientation=2 print.margin.left=10 print.margin.right=11 print.margin.top=12 "
        L"print.margin.bottom=13 print.paper.size=9 print.paper.source=1",
        L" print.prompt=yes", L" print.preview.outline=no", L" print.columns=2", L" grid.lines=1 grid.columnmove=no",
        L" selected.mouse=yes hidegrayline=yes", L" row.resize=1 rows_per_detail=2", L"header(height=40 ",
        L"detail(height=100 pointer=\"Arrow!\" ", L"height.autosize=yes)", L"summary(height=7 ", L"footer(height=9 ",
        L"retrieve=\"select region, amount from sales\""}},
      {L"settings.srd",
       {L"htmltable(border=\"1\" ", L"pagingMethod=1 ", L"xhtmlgen(browser=\"Firefox\" ) cssgen(",
        L"xml=\"<emp a=~\"1~\">~~</emp>\" options=\"opt\" ) ", L" template=(name=\"t_two\" xml=\"<b/>\"))",
        L"export.pdf(method=2 "}},
      {L"table_types.srd",
       {L"column=(type=char(10) key=yes update=yes updatewhereclause=yes initial=\"none\" name=code "
        L"dbname=\"item.code\"",
        L"values=\"A\t1/B\t2/\"", L"column=(type=number update=yes ", L"type=datetime ", L"type=date ", L"type=time ",
        L"type=timestamp ", L"type=blob ",
        L"type=decimal(2) updatewhereclause=yes validation=\"price > 0\" validationmsg=\"Price must be positive\"",
        L"type=real ", L"column=(type=long key=yes identity=yes ", L"column=(type=ulong updatewhereclause=no ",
        L"column=(compute=\"qty * price\" ",
        L"retrieve=\"select code, qty, stamp, day, at, ts, pic, price, ratio, id, flags from item where code = :code "
        L"and qty > :minimum\"",
        L"update=\"item\" updatewhere=1 updatekeyinplace=yes",
        L"arguments=((\"code\", string), (\"minimum\", number))"}},
  };
  return fixtures;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Fixture. Without it a failing case would print its parameter as raw bytes instead of the file
// name.
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << Narrow(fixture.file); }

// The fixture class holds no state: every test compiles its own copy of the source, so the cases
// can run in any order or alone.
class FixtureRoundTrip : public ::testing::TestWithParam<Fixture> {};

// The two checks complement each other. A writer that lost a property would lose it in both rounds
// and still look stable, so the kept pieces compare the first written form with what the source
// said, and the second round then shows that this form is a fixed point.
TEST_P(FixtureRoundTrip, CompilesAndWritesBackStably) {
  const Fixture& fixture = GetParam();
  const std::wstring source = ReadFixture(fixture.file);
  // An empty source compiles to a null instance without a message, so it is caught here, where the
  // failure can still name the file.
  ASSERT_FALSE(source.empty()) << Narrow(fixture.file);

  Compiled first(source);
  ASSERT_NE(first.instance, nullptr) << Narrow(first.error);
  const std::wstring written = Written(first.instance);
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix test that does not search the rest of the text.
  ASSERT_EQ(written.rfind(L"release 17;\r\n", 0), 0u) << Narrow(written);
  // EXPECT rather than ASSERT lets one run report every missing piece of a fixture.
  for (const wchar_t* piece : fixture.kept)
    EXPECT_NE(written.find(piece), std::wstring::npos) << Narrow(piece) << "\n" << Narrow(written);

  // The second round starts from the written text and is compared with that text, not with the
  // source, which may differ from it in spacing or layout.
  Compiled second(written);
  ASSERT_NE(second.instance, nullptr) << Narrow(second.error) << "\n" << Narrow(written);
  EXPECT_EQ(Written(second.instance), written);
}

// Each quoted value of the written form ends before a blank, a closing parenthesis, a
// comma or the line end: never against the next name (~ escapes the character after it).
TEST_P(FixtureRoundTrip, WritesABlankAfterEachQuotedValue) {
  Compiled first(ReadFixture(GetParam().file));
  ASSERT_NE(first.instance, nullptr) << Narrow(first.error);
  const std::wstring written = Written(first.instance);
  // True while the scan stands inside a quoted value. Only then does ~ act as an escape.
  bool quoted = false;
  for (size_t i = 0; i < written.size(); ++i) {
    // The escaped character is stepped over together with its ~, so it cannot toggle the state. In
    // initial="~"q~"" the first quote opens, both ~" pairs are skipped and the last quote closes.
    // In ~~" the second ~ is consumed by the first, so the quote after it does close.
    if (quoted && written[i] == L'~') {
      ++i;
    } else if (written[i] == L'"') {
      quoted = !quoted;
      // A quote at the very end of the text has no next character. It is treated as if a line end
      // followed, which the check below accepts.
      const wchar_t next = i + 1 < written.size() ? written[i + 1] : L'\r';
      if (!quoted) {
        // Only closing quotes are checked. The message shows up to 40 characters before the quote,
        // and the condition keeps the unsigned index from wrapping near the start.
        EXPECT_NE(std::wstring(L" )\r\n,").find(next), std::wstring::npos)
            << "after the quote at " << i << ": " << Narrow(written.substr(i > 40 ? i - 40 : 0, 60));
      }
    }
  }
  // A value still open here means an unbalanced quote, and then the quotes seen before it may have
  // been paired wrongly too.
  EXPECT_FALSE(quoted) << Narrow(written);
}

// Both parameterised tests run once for each fixture.
INSTANTIATE_TEST_SUITE_P(Data, FixtureRoundTrip, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the extension is cut off: bands_groups.srd becomes
                           // bands_groups.
                           std::string name = Narrow(info.param.file);
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

TEST(Fixtures, EveryFileHasItsChecks) {
  const std::vector<std::wstring> names = reportsources::FixtureNames();
  // The sizes must agree before the loop, which indexes both lists with the same i. A file added
  // to the data without an entry above fails here.
  ASSERT_EQ(names.size(), Fixtures().size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], Fixtures()[i].file);
}

TEST(Fixtures, InlineRowsKeepTheirValuesAndNulls) {
  Compiled c(ReadFixture(L"data_rows.srd"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  GVTableData* table = c.instance->rowData;
  ASSERT_NE(table, nullptr);
  // The count is asserted first because the lines below read rows 0 to 2 directly.
  ASSERT_EQ(table->savedRowCount, 3);
  // Rows count from 0 but columns from 1, in the order of the fixture's select: s is 1, n is 2 and
  // u is 9. A cell is an untyped pointer, so each cast has to match the type of its column.
  EXPECT_STREQ(static_cast<const wchar_t*>(table->savedRows[0][1]), L"abc");
  EXPECT_STREQ(static_cast<const wchar_t*>(table->savedRows[2][1]), L"x\"y");
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(table->savedRows[0][2]), 1.5);
  EXPECT_EQ(*static_cast<const int32_t*>(table->savedRows[2][8]), 2147483647);
  // This value does not fit a signed 32-bit integer. Read as int32_t it would come out as
  // -294967296.
  EXPECT_EQ(*static_cast<const uint32_t*>(table->savedRows[0][9]), 4000000000u);
  // Row 2 is null in its string, date-time, decimal and long columns.
  for (int column : {1, 3, 6, 8}) EXPECT_EQ(table->savedRows[1][column], nullptr) << column;
  // Row 3 in its number, date, time and real columns.
  for (int column : {2, 4, 5, 7}) EXPECT_EQ(table->savedRows[2][column], nullptr) << column;
}

TEST(Fixtures, ExportHeaderLinesAreSkipped) {
  Compiled c(ReadFixture(L"exported_header.srd"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  // The height comes from the first header band, so the parser got past the export lines and
  // reached the real report text.
  EXPECT_EQ(c.instance->headerBands->height, 72);
}

TEST(Fixtures, BandBackgroundsAreWrittenBack) {
  Compiled c(ReadFixture(L"report_clause.srd"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  // Band colours are written in quotes, while the colour of the report clause itself is bare, as
  // in color=255, so the quotes keep the two apart in this search.
  EXPECT_NE(Written(c.instance).find(L"color=\"16711680\""), std::wstring::npos);
  Compiled g(ReadFixture(L"bands_groups.srd"));
  ASSERT_NE(g.instance, nullptr) << Narrow(g.error);
  const std::wstring written = Written(g.instance);
  // The header and trailer of a group share one clause, and the prefix tells which of the two
  // bands a colour belongs to.
  EXPECT_NE(written.find(L"header.color=\"255\""), std::wstring::npos);
  EXPECT_NE(written.find(L"trailer.color=\"65280\""), std::wstring::npos);
}

}  // namespace
