// The hidden text report: its source, the row stores, display values, expressions and
// formats, and a fuzz of expressions that must compile or show literally.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance_api.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/tests/graph_fixture.h"
#include "graph/text_report.h"
#include "model/gridvale.h"

namespace {

// Tests a hidden report that turns a graph's title, labels and values into display text. The first
// tests check the generated report source as a string, without a window; the fixture then builds a
// report from a graph with one series and reads results back through display values and columns.
// Rows are stored step by step: the graph row first, then a data row for one series and point,
// after which the display values follow that row. Expressions are set on the built report, and one
// that does not compile is shown as literal text.
std::wstring Source(const BGRTEXTREPORTSOURCE& source, int32_t subset) {
  std::vector<wchar_t> text(200000, 0);
  EXPECT_EQ(bgrTextReportSource(&source, subset, text.data(), text.size()), 0);
  return text.data();
}

// Elements count from 1 but the array from 0. The struct holds bare string pointers, so a test
// that replaces an expression must keep its string alive until the source is written.
BGRTEXTREPORTSOURCE Plain() {
  BGRTEXTREPORTSOURCE source{};
  source.seriesType = 1;
  source.categoryType = 1;
  source.valueType = 2;
  source.graphKind = 6;
  for (int e = 1; e <= 9; ++e) source.expression[e - 1] = bgrElementExpression(e, 6);
  return source;
}

TEST(TextReportSource, ColumnsFieldsAndEscapes) {
  BGRTEXTREPORTSOURCE source = Plain();
  // Inside the quoted property a quote becomes ~" and a tilde ~~, so "a~b" turns into ~"a~~b~".
  source.expression[0] = L"\"a~b\" + title";
  const std::wstring all = Source(source, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(all.rfind(L"release 3;\ngridvale(units=0 timer_interval=0 color=1073741824 processing=0 ", 0), 0u);
  EXPECT_NE(all.find(L"\n column=(type=char(255) name=title dbname=\"title\" ) "), std::wstring::npos);
  EXPECT_NE(all.find(L"\n column=(type=number name=categorynumber dbname=\"categorynumber\" ) "), std::wstring::npos);
  EXPECT_NE(all.find(L"expression=\"~\"a~~b~\" + title\" name=displaytitle "), std::wstring::npos);
  EXPECT_NE(all.find(L"string(percentofseries,~\"0.00%~\"))\" name=displaypie "), std::wstring::npos);
  const std::wstring series = Source(source, 5);
  EXPECT_NE(series.find(L"name=sumforseries"), std::wstring::npos);
  EXPECT_EQ(series.find(L"name=sumforcategory"), std::wstring::npos);
  EXPECT_EQ(series.find(L"name=value "), std::wstring::npos);
  source.graphKind = 12;
  const std::wstring pie = Source(source, 8);
  EXPECT_NE(pie.find(L"name=categorynumber"), std::wstring::npos);
  EXPECT_EQ(pie.find(L"name=seriesnumber"), std::wstring::npos);
  wchar_t small[16];
  EXPECT_EQ(bgrTextReportSource(&source, 0, small, 16), -2);
  EXPECT_EQ(bgrReportGraphType(14), 17);
  EXPECT_EQ(bgrReportGraphType(15), 15);
  EXPECT_EQ(bgrReportGraphType(6), 7);
  EXPECT_STREQ(bgrElementExpression(8, 12), L"category");
}

TEST(TextReportSource, ALongExpressionIsCutBeforeAnEscapePair) {
  BGRTEXTREPORTSOURCE source = Plain();
  const std::wstring quotes(5000, L'"');
  source.expression[0] = quotes.c_str();
  const std::wstring all = Source(source, 0);
  // The 5,000 quotes double to 10,000 units, well over the limit. The 12 skips expression=" so
  // that start is the first escaped unit.
  const size_t start = all.find(L"expression=\"~\"") + 12;
  const size_t end = all.find(L"\" name=displaytitle");
  ASSERT_NE(end, std::wstring::npos);
  EXPECT_EQ(end - start, 8190u);  // 4,095 pairs: the next pair would pass 8,191 units
}

class TextReportTest : public GraphTest {
 protected:
  // The graph is filled before the report is built, and the graph row is stored last because it
  // goes into that report. Points A = 1 and B = 3 are the base for the share checked later.
  void SetUp() override {
    GraphTest::SetUp();
    graph_->SetTitleText(L"Sales");
    ASSERT_EQ(bgrGraphAddSeries(graph_, L"East", 0), 1);
    ASSERT_EQ(bgrSeriesSetValue(graph_->SeriesAt(1), 0, L"A", 1), 1);
    ASSERT_EQ(bgrSeriesSetValue(graph_->SeriesAt(1), 0, L"B", 3), 2);
    bgrFillDefaultExpressions(graph_);
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    ASSERT_EQ(bgrStoreGraphRow(graph_), 0);
  }
  // Returns a marker for a missing value so that it differs from an empty text. The display value
  // belongs to the caller, hence the Delete.
  std::wstring Display(int32_t element) {
    QFCPPDATA* value = bgrDisplayValue(graph_, element);
    if (!value) return L"<none>";
    wchar_t buffer[256] = {};
    value->Format(buffer, 256, nullptr);
    value->Delete();
    return buffer;
  }
  // Reads a column of row 1 directly, without going through a display value; without a report the
  // answer is an empty string.
  std::wstring Column(int32_t column) {
    wchar_t buffer[256] = {};
    int32_t length = 256;
    GVGridvale* report = nullptr;
    if (!gvGetGridvaleFromWindow(graph_->hiddenReport, &report) || !report) return L"";
    gvGetItemString(report, 1, column, 0, 0, buffer, &length);
    return buffer;
  }
};

TEST_F(TextReportTest, RowsStoreTheGraphSeriesAndPoints) {
  EXPECT_NE(graph_->hiddenReport, nullptr);
  EXPECT_GT(bgrDisplayColumn(graph_, 9), 1000);
  EXPECT_EQ(Display(BGR_TEXT_TITLE), L"Sales");
  ASSERT_EQ(bgrStoreDataRow(graph_, 1, 1), 0);
  // Point A holds 1 of the total 1 + 3 = 4, hence 25 percent.
  EXPECT_EQ(Display(BGR_TEXT_DATA_LABELS), L"25.00%");  // one series: the share of the series
  EXPECT_EQ(Display(BGR_TEXT_CATEGORY_LABELS), L"A");
  EXPECT_EQ(bgrStoreDataRow(graph_, 2, 1), -3);
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"West", 0), 2);
  // The graph row is stored again after the series is added, and before the data row, so the label
  // is worked out with more than one series.
  ASSERT_EQ(bgrStoreGraphRow(graph_), 0);
  ASSERT_EQ(bgrStoreDataRow(graph_, 2, 1), 0);
  EXPECT_EQ(Display(BGR_TEXT_DATA_LABELS), L"West");  // several series: the series name
  graph_->SetType(BGR_TYPE_PIE_3D, 0);
  ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
  ASSERT_EQ(bgrStoreGraphRow(graph_), 0);
  EXPECT_EQ(Column(BGR_COL_GRAPH_TYPE), L"17");
}

TEST_F(TextReportTest, ExpressionsCompileOrShowLiterally) {
  EXPECT_EQ(bgrSetElementExpression(graph_, BGR_TEXT_TITLE, L"\"Q: \" + title"), 0);
  EXPECT_EQ(Display(BGR_TEXT_TITLE), L"Q: Sales");
  // Here 1 is no refusal: the text did not compile and was set as a literal, to be shown character
  // for character.
  EXPECT_EQ(bgrSetElementExpression(graph_, BGR_TEXT_TITLE, L"title +"), 1);
  EXPECT_EQ(Display(BGR_TEXT_TITLE), L"title +");
  EXPECT_EQ(bgrSetElementExpression(graph_, BGR_TEXT_TITLE, L"say \"hi\" ~ bye"), 1);
  EXPECT_EQ(Display(BGR_TEXT_TITLE), L"say \"hi\" ~ bye");
  EXPECT_EQ(bgrSetElementFormat(graph_, BGR_TEXT_DATA_LABELS, L"0.0"), 0);
  EXPECT_EQ(bgrSetElementExpression(graph_, 10, L"title"), -1);
}

TEST_F(TextReportTest, FuzzedExpressionsNeverTouchAnotherColumn) {
  ASSERT_EQ(bgrStoreDataRow(graph_, 1, 2), 0);
  std::vector<std::wstring> before;
  for (int32_t e = 2; e <= 9; ++e) before.push_back(Display(e));
  const std::wstring title = Column(BGR_COL_TITLE);
  // The pieces include bits of report syntax, such as a closing quote followed by another
  // property, so that badly escaped text would change displaycategory or displaypie.
  const wchar_t* pieces[] = {L"\"",
                             L"~",
                             L"~\"",
                             L"'",
                             L"(",
                             L")",
                             L" ",
                             L"=",
                             L"title",
                             L"+",
                             L"1",
                             L"name=",
                             L"displaypie",
                             L".expression=",
                             L"\" displaycategory.expression=\"0",
                             L"\n",
                             L",",
                             L"if(",
                             L"~~",
                             L"~n",
                             L"string(",
                             L"\\",
                             L"/*",
                             L"*/",
                             L"\t",
                             L"é"};
  std::mt19937 random(20261228);
  for (int round = 0; round < 300; ++round) {
    std::wstring expression;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) expression += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    const int32_t result = bgrSetElementExpression(graph_, BGR_TEXT_TITLE, expression.c_str());
    ASSERT_TRUE(result == 0 || result == 1) << round << ": " << std::string(expression.begin(), expression.end());
    if (result == 1) {
      // Only the literal case has a known display; what a compiled expression shows depends on the
      // random pieces, so there just the other columns are checked.
      EXPECT_EQ(Display(BGR_TEXT_TITLE), expression) << round;
    }
    for (int32_t e = 2; e <= 9; ++e) ASSERT_EQ(Display(e), before[e - 2]) << round << " element " << e;
    ASSERT_EQ(Column(BGR_COL_TITLE), title) << round;
  }
}

}  // namespace
