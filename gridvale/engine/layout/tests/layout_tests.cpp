// The layout visitor and the row and page layout pass over reports with inline rows:
// row positions with group headers and trailers and N-up details, auto-sized bands,
// rows with their own heights, page breaks while printing, page numbers, preview
// scaling, and the cases in which no pass runs.
#include <gtest/gtest.h>

#include <string>

#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "layout/tests/layout_fixture.h"
#include "model/geometry.h"
#include "rowdata/visible_rows.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using layouttest::Rows;

namespace {

// Builds one level-1 group clause keyed on column g. A new run starts where the letter changes, so
// Rows(L"AAB") gives a run of two rows and a run of one.
std::wstring Group(const std::wstring& attributes) { return L"group(level=1 by=(\"g\") " + attributes + L")\r\n"; }

// --- row positions on screen -------------------------------------------------------------

struct PositionCase {
  const char* name;
  const wchar_t* report;  // gridvale clause attributes
  const wchar_t* groups;  // one letter per row
  const wchar_t* sections;
  // Expected y of each row in pixels, in the form Report::Tops() builds, so that a mismatch shows
  // every row at once.
  const char* tops;
  // Height of the rows with their group bands. The header, summary and footer bands are not part
  // of it: three plain rows of 30 give 90, although the default bands add another 35.
  int32_t total;
};

// In the AAB case the header puts row 0 at 15, rows 0 and 1 end at 75, the trailer runs to 80 and
// the next header to 95; row 2 ends at 125 and its trailer at 130. With two levels each row is a
// run of its own: headers of 10 and 6 give 16, the row ends at 46, the trailers reach 52 and the
// next headers 68.
const PositionCase kPositions[] = {
    {"plain rows", L"", L"AAA", L"", "0|30|60", 90},
    {"one group: header before the first row of each run, trailer after the last", L"", L"AAB",
     L"group(level=1 header.height=15 trailer.height=5 by=(\"g\"))\r\n", "15|45|95", 130},
    {"two levels", L"", L"AB",
     L"group(level=1 header.height=10 trailer.height=4 by=(\"g\"))\r\n"
     L"group(level=2 header.height=6 trailer.height=2 by=(\"n\"))\r\n",
     "16|68", 104},
    {"three rows per detail line: y moves after rows 3, 6 and 7", L"rows_per_detail=3", L"AAAAAAA", L"",
     "0|0|0|30|30|30|60", 90},
};

class RowPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(RowPositions, FollowBandsAndGroups) {
  const PositionCase& c = GetParam();
  Parts parts;
  parts.report = c.report;
  parts.rows = Rows(c.groups);
  parts.sections = c.sections;
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The last argument forces the pass. The total is checked as the answer here and below as the
  // value left in the layout state; both must agree.
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 1), c.total) << c.name;
  EXPECT_EQ(report.Tops(), c.tops) << c.name;
  EXPECT_EQ(report.state()->totalHeight, c.total);
  // On screen no page table is kept.
  EXPECT_EQ(report.state()->pages, nullptr);
}

// The table runs under the suite name Table/RowPositions, while the plain TEST cases below stay
// under RowPositions; a test filter has to allow for both.
INSTANTIATE_TEST_SUITE_P(Table, RowPositions, ::testing::ValuesIn(kPositions));

// Group bands are recorded on the rows at the edges of a run: the header with its first row, the
// trailer with its last. The first run takes 0 to 80 (15 + 30 + 30 + 5), so the second header
// stands at 80 and, after one row from 95 to 125, the second trailer at 125.
TEST(RowPositions, GroupBandsStartWhereTheRecordsSay) {
  Parts parts;
  parts.rows = Rows(L"AAB");
  parts.sections = Group(L"header.height=15 trailer.height=5");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  gvRunLayout(report.report(), nullptr, 1);
  EXPECT_EQ(report.Extra(0)->headerY, 0);
  EXPECT_EQ(report.Extra(1)->trailerY, 75);
  EXPECT_EQ(report.Extra(2)->headerY, 80);
  EXPECT_EQ(report.Extra(2)->trailerY, 125);
  // The group bands move the rows but are not counted into their heights.
  for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(report.Height(r), 30);
}

TEST(RowPositions, RowsGetTheirViewRecordsWhenLaidOut) {
  Parts parts;
  parts.rows = Rows(L"AAAA");
  parts.report = L"rows_per_detail=2";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // Stored rows carry no view yet; they stand where their places put them.
  const int32_t placed[] = {0, 0, 30, 30};
  // Before the first pass there is no layout record, so Report::Y and Report::Height must not be
  // used yet; they would dereference null. The position is worked out from the row's place: two
  // rows share a line, so rows 2 and 3 stand at 30.
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(report.Layout(r), nullptr);
    EXPECT_EQ(gvRowPosition(report.instance, r, nullptr), placed[r]);
  }
  // Rows 0 and 1 start at 0, above 10; row 2 at 30 is the first that starts below it.
  EXPECT_EQ(gvFirstRowBelow(report.instance, 10), 2);
  gvRunLayout(report.report(), nullptr, 1);
  for (int32_t r = 0; r < 4; ++r) {
    ASSERT_NE(report.Layout(r), nullptr);
    EXPECT_EQ(report.Layout(r)->instance, report.instance);
  }
  EXPECT_EQ(report.Tops(), "0|0|30|30");
}

// --- band measurement ------------------------------------------------------------------------

// The height of one line of text as the visitor measures it.
int32_t OneLine(Report& report, const wchar_t* gob) {
  // Measures for row 0, so the gob's text in that row must be a single line. The tests derive
  // their expected heights from this value because it depends on the font, not on a fixed number.
  return gvGobAutoHeight(report.instance, nullptr, report.Gob(gob), 0);
}

// In the data "~n" is the source escape for a line break, so row 1 holds three lines and its
// neighbours one. The column is designed from 2 to 18 in a band of 20, which gives 2 pixels above
// and 2 below: the band needs the text height plus 4. With a line of 13 pixels the rows would be
// 20, 43 and 20 high.
TEST(BandMeasure, AutoSizedDetailGrowsWithItsText) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20 height.autosize=yes)\r\n";
  parts.rows = L"\"a\" 1, \"a~nb~nc\" 2, \"a\" 3";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"200\" height.autosize=yes name=g)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const int32_t line = OneLine(report, L"g");
  ASSERT_GT(line, 0);
  EXPECT_EQ(gvGobAutoHeight(report.instance, nullptr, report.Gob(L"g"), 1), 3 * line);
  gvRunLayout(report.report(), nullptr, 1);
  // The design leaves 2 pixels below the column; the band never shrinks below 20.
  const int32_t short_ = line + 4 > 20 ? line + 4 : 20;
  EXPECT_EQ(report.Height(0), short_);
  EXPECT_EQ(report.Height(1), 3 * line + 4);
  // Row 2 starts after both rows above it, so a wrong height in either one shows here as well.
  EXPECT_EQ(report.Y(2), short_ + 3 * line + 4);
  // The last row has one line again, so this value would differ if the tall middle row were kept
  // instead.
  EXPECT_EQ(report.state()->lastDetailHeight, short_);
}

// The visible attribute holds a default and, after the tab written as "~t", an expression
// evaluated for each row. It hides n only where n is 2, so the same band has a different lowest
// gob in each row, and a height measured for one row must not be reused for the next.
TEST(BandMeasure, InvisibleLowestGobLeavesTheOthersAndTheMargin) {
  Parts parts;
  parts.bands = L"detail(height=40 height.autosize=yes)\r\n";
  parts.rows = L"\"a\" 1, \"a\" 2";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"10\" width=\"200\" name=g)\r\n"
      L"column(band=detail id=2 x=\"0\" y=\"60\" height=\"20\" width=\"50\" name=n visible=\"1~tif(n = 2, 0, 1)\")\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  gvRunLayout(report.report(), nullptr, 1);
  // Row 1 measures n's bottom (80) plus no margin; row 2 has only g (bottom 12): the
  // design height stands.
  EXPECT_EQ(report.Height(0), 80);
  EXPECT_EQ(report.Height(1), 40);
}

TEST(BandMeasure, HeaderWithTwoLinesGrowsByTheLine) {
  Parts parts;
  parts.bands = L"header(height=20 height.autosize=yes)\r\ndetail(height=30)\r\n";
  parts.rows = Rows(L"A");
  parts.sections =
      L"text(band=header text=\"one\" x=\"0\" y=\"2\" height=\"16\" width=\"300\" height.autosize=yes name=t1)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The visitor can be used on its own: BandHeight measures the header here without a layout pass
  // having run.
  GVLayout layout(report.report(), nullptr, 1);
  const int32_t line = OneLine(report, L"t1");
  const int32_t oneLine = layout.BandHeight(report.report()->FirstHeaderBand());
  EXPECT_EQ(oneLine, line + 4 > 20 ? line + 4 : 20);

  // Only the text differs from the first report, so the line height measured there also holds for
  // this one.
  Parts two = parts;
  two.sections =
      L"text(band=header text=\"one~ntwo\" x=\"0\" y=\"2\" height=\"16\" width=\"300\" height.autosize=yes "
      L"name=t1)\r\n";
  Report grown(two);
  ASSERT_TRUE(grown.ok());
  gvRunLayout(grown.report(), nullptr, 1);
  const int32_t twoLines = gvBandComputedHeight(grown.instance, grown.instance->headerBands);
  EXPECT_EQ(twoLines, 2 * line + 4);
  // HeaderHeight answers one pixel more than the height computed for the single header band.
  EXPECT_EQ(grown.report()->HeaderHeight(), twoLines + 1);
}

TEST(BandMeasure, FixedBandsAnswerTheirDesignOrTheRowsOwnHeight) {
  Parts parts;
  parts.rows = Rows(L"AAA");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVLayout layout(report.report(), nullptr, 1);
  GVBand* detail = report.report()->DetailBand();
  // Without auto-sizing and without a height of its own, the row takes the 30 pixels of the
  // design.
  EXPECT_EQ(layout.MeasureBand(detail, 1, nullptr, 0, nullptr), 30);
  EXPECT_EQ(layout.BandHeight(report.report()->SummaryBand()), 10);
  EXPECT_EQ(layout.BandHeight(report.report()->FooterBand()), 5);

  // Row numbers count from 0, so with three rows 1 is accepted and 3, one past the end, is refused
  // with 0.
  ASSERT_EQ(gvSetRowDetailHeight(report.instance, 1, 45), 1);
  EXPECT_EQ(gvSetRowDetailHeight(report.instance, 3, 45), 0);
  // The mode flag tells the layout that rows carry their own heights. Row 1 then measures 45, and
  // the pass gives 30 + 45 + 30 = 105 with row 2 at 75.
  report.instance->modeFlags |= GV_LAYOUT_MODE_ROW_HEIGHTS;
  EXPECT_EQ(layout.MeasureBand(detail, 1, nullptr, 0, nullptr), 45);
  // No force is needed here: there are rows to lay out.
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 0), 105);
  EXPECT_EQ(report.Tops(), "0|30|75");
  EXPECT_EQ(report.Height(1), 45);
}

// The band is designed at 10 pixels, less than its contents, so the height comes from the gobs
// alone: the larger of the two bottoms that the visitor answers.
TEST(BandMeasure, BordersAndLinesAddTheirAllowance) {
  Parts parts;
  parts.bands = L"detail(height=10 height.autosize=yes)\r\n";
  parts.rows = Rows(L"A");
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" border=\"1\" name=g)\r\n"
      L"line(band=detail x1=\"0\" y1=\"30\" x2=\"40\" y2=\"22\" name=l1)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVLayout layout(report.report(), nullptr, 1);
  // The allowance belongs to the border style: 4 pixels for the column's border, none for the
  // line, which has no border.
  EXPECT_EQ(GVLayout::BorderAllowance(report.Object(L"g")), 4);
  EXPECT_EQ(GVLayout::BorderAllowance(report.Object(L"l1")), 0);
  // The column ends at 24 with its border; the upward line one below its lower end.
  EXPECT_EQ(report.Object(L"g")->Accept(&layout), 24);
  // The line runs from y 30 up to y 22, so its lower end is its first point; taking the second
  // would give 23.
  EXPECT_EQ(report.Object(L"l1")->Accept(&layout), 31);
  // The larger of 24 and 31 wins.
  EXPECT_EQ(layout.MeasureBand(report.report()->DetailBand(), 0, nullptr, 0, nullptr), 31);
}

// --- pages -------------------------------------------------------------------------------------

struct PageCase {
  const char* name;
  const wchar_t* groups;
  const wchar_t* sections;
  // Room for the rows and group bands of one page. The header band does not reduce it: three rows
  // of 30 fit into 100 although the report also has a header of 20.
  int32_t pageHeight;
  const char* tops;
  // Can start again at 1 when a group resets the page count, unlike the absolute page, which keeps
  // counting.
  const char* shown;     // shown page of each row
  const char* absolute;  // absolute page of each row
  int32_t pageCount;
};

// Page n starts at n times the page height, counted from 0, so unused space at a page's end stays
// in the positions. With 100 pixels the fourth row would end at 120 and moves to 100. In the
// repeated header case rows 0 and 1 end at 70, the third would end at 100 and moves to the page at
// 75, where the header takes 10 and puts it at 85.
const PageCase kPages[] = {
    {"a row that does not fit starts a new page", L"AAAAAAA", L"", 100, "0|30|60|100|130|160|200", "1|1|1|2|2|2|3",
     "1|1|1|2|2|2|3", 3},
    {"a row that fits exactly stays", L"AAAAAA", L"", 90, "0|30|60|90|120|150", "1|1|1|2|2|2", "1|1|1|2|2|2", 2},
    {"newpage breaks at a group's first row", L"AABB", L"group(level=1 by=(\"g\") newpage=yes)\r\n", 1000,
     "0|30|1000|1030", "1|1|2|2", "1|1|2|2", 2},
    {"resetpagecount restarts the shown number", L"AABBC",
     L"group(level=1 by=(\"g\") newpage=yes resetpagecount=yes)\r\n", 1000, "0|30|1000|1030|2000", "1|1|1|1|1",
     "1|1|2|2|3", 3},
    {"group headers repeat at page tops", L"AAAA", L"group(level=1 header.height=10 by=(\"g\"))\r\n", 75,
     "10|40|85|115", "1|1|2|2", "1|1|2|2", 2},
};

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
std::string Join(const Report& report, int32_t (*field)(const Report&, int32_t)) {
  std::string out;
  for (int32_t r = 0; r < report.rows(); ++r) out += (r ? "|" : "") + std::to_string(field(report, r));
  return out;
}

class PageBreaks : public ::testing::TestWithParam<PageCase> {};

// Printing is switched on by hand for the pass alone and cleared before the checks, which read
// only the records the pass left behind.
TEST_P(PageBreaks, WhilePrinting) {
  const PageCase& c = GetParam();
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=30)\r\n";
  parts.rows = Rows(c.groups);
  parts.sections = c.sections;
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.state()->pageHeight = c.pageHeight;
  report.instance->stateFlags |= GV_STATE_PRINTING;
  gvRunLayout(report.report(), nullptr, 0);
  report.instance->stateFlags &= ~GV_STATE_PRINTING;
  EXPECT_EQ(report.Tops(), c.tops) << c.name;
  EXPECT_EQ(Join(report, [](const Report& r, int32_t row) { return r.Extra(row)->shownPage; }), c.shown) << c.name;
  EXPECT_EQ(Join(report, [](const Report& r, int32_t row) { return r.Extra(row)->absolutePage; }), c.absolute)
      << c.name;
  EXPECT_EQ(report.state()->pageCount, c.pageCount) << c.name;
  ASSERT_NE(report.state()->pages, nullptr);
  // Every record starts at the first row of its page.
  int32_t records = report.state()->lastPage + 1;
  // Record numbers count from 1, while lastPage counts from 0, hence the added one above. The page
  // number inside a record also counts from 0, but the one kept for a row counts from 1.
  for (int32_t i = 1; i <= records; ++i) {
    const GVPageRecord* page = gvPageRecord(report.instance, i);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(report.Extra(page->firstRow)->absolutePage, page->absolutePage + 1) << c.name << " record " << i;
    // The first page begins with the report, not with a break, so only later records must carry
    // the mark.
    if (i > 1) {
      EXPECT_EQ(page->byBreak, 1);
    }
  }
  EXPECT_EQ(gvPageRecord(report.instance, records + 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, PageBreaks, ::testing::ValuesIn(kPages));

// Row 0 ends at 30; row 1, 120 high, does not fit into the remaining 20 and moves to 50. It ends
// at 170, on the fourth page, which runs from 150 to 200. Row 2 fits there exactly.
TEST(PageBreaks, ARowTallerThanAPageSpansPages) {
  Parts parts;
  parts.bands = L"detail(height=30)\r\n";
  parts.rows = Rows(L"AAA");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(gvSetRowDetailHeight(report.instance, 1, 120), 1);
  report.instance->modeFlags |= GV_LAYOUT_MODE_ROW_HEIGHTS;
  report.state()->pageHeight = 50;
  report.instance->stateFlags |= GV_STATE_PRINTING;
  gvRunLayout(report.report(), nullptr, 0);
  report.instance->stateFlags &= ~GV_STATE_PRINTING;
  EXPECT_EQ(report.Tops(), "0|50|170");
  EXPECT_EQ(report.Extra(1)->absolutePage, 2);
  EXPECT_EQ(report.Extra(2)->absolutePage, 4);
  EXPECT_EQ(report.state()->pageCount, 4);
  const GVPageRecord* second = gvPageRecord(report.instance, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->firstRow, 1);
  EXPECT_EQ(second->lastRow, 2);
  // One record stands for pages 2 to 4, so the number of records (two) is smaller than the page
  // count (four).
  EXPECT_EQ(second->span, 3);
  // The page height the pass was given is left as it was.
  EXPECT_EQ(report.state()->pageHeight, 50);
}

// With pages of 50 the second row, which ends at 70, would have to move. It stays at 40, and only
// the 10-pixel group header shifts the rows.
TEST(PageBreaks, ScreenWithoutGroupsOrPageHeightHasNoPages) {
  Parts parts;
  parts.rows = Rows(L"AAAA");
  parts.sections = Group(L"header.height=10 header.suppress=yes");
  parts.report = L"hidegrayline=yes";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.state()->pageHeight = 50;
  gvRunLayout(report.report(), nullptr, 0);
  // hidegrayline with every header suppressed: one continuous page.
  EXPECT_EQ(report.Tops(), "10|40|70|100");
  EXPECT_EQ(report.state()->pages, nullptr);
}

TEST(PageBreaks, PreviewStoresScaledPositions) {
  Parts parts;
  parts.bands = L"detail(height=30)\r\n";
  parts.rows = Rows(L"AAA");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // Twice the 96 pixels per inch that the design lengths stand for, so the preview measures at
  // double size and scales the stored positions back.
  report.instance->resolutionY = 192;  // the printer's
  report.state()->previewPageHeight = 1000;
  report.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  // The answer stays in printer pixels, 3 times 60, while the row records hold the halved values;
  // the two must not be mixed.
  const int32_t total = gvRunLayout(report.report(), nullptr, 0);
  // 30 pixels are 60 printer pixels, stored at half scale.
  EXPECT_EQ(total, 180);
  EXPECT_EQ(report.Tops(), "0|30|60");
  EXPECT_EQ(report.Height(0), 30);
  EXPECT_TRUE(report.Layout(1)->flags & GV_ROWLAYOUT_SCALED);
  // The pass must leave the mode flags as it found them: still a preview, and not marked as
  // printing.
  EXPECT_TRUE(report.instance->stateFlags & GV_STATE_PRINT_PREVIEW);
  EXPECT_FALSE(report.instance->stateFlags & GV_STATE_PRINTING);
  EXPECT_NE(report.state()->pages, nullptr);
}

// --- when no pass runs ---------------------------------------------------------------------------

TEST(LayoutPass, NoRowsWithoutForceEndsAtZero) {
  Parts parts;
  parts.bands = L"header(height=20 height.autosize=yes)\r\ndetail(height=30)\r\n";
  parts.sections =
      L"text(band=header text=\"one~ntwo~nthree\" x=\"0\" y=\"0\" height=\"10\" width=\"300\" "
      L"height.autosize=yes name=t1)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // A leftover value, to show that a call without rows also resets the stored total.
  report.state()->totalHeight = 77;
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 0), 0);
  EXPECT_EQ(report.state()->totalHeight, 0);
  EXPECT_EQ(report.state()->pages, nullptr);
  // Not measured: the band stands at its design height.
  EXPECT_EQ(gvBandComputedHeight(report.instance, report.instance->headerBands), 20);
  // Forced, the auto-sized header is measured all the same.
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 1), 0);
  EXPECT_GT(gvBandComputedHeight(report.instance, report.instance->headerBands), 20);
}

TEST(LayoutPass, WaitsWhileRedrawIsOff) {
  Parts parts;
  parts.rows = Rows(L"AA");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.instance->stateFlags |= GV_STATE_REDRAW_OFF;
  // Redraw off wins even over a forced call. The request is not lost: the flag records that a
  // layout is due, and the next pass that runs clears it.
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 1), 0);
  EXPECT_TRUE(report.instance->stateFlags & GV_STATE_LAYOUT_DUE);
  report.instance->stateFlags &= ~GV_STATE_REDRAW_OFF;
  EXPECT_EQ(gvRunLayout(report.report(), nullptr, 1), 60);
  EXPECT_FALSE(report.instance->stateFlags & GV_STATE_LAYOUT_DUE);
}

TEST(LayoutPass, NullReportsAnswerZero) {
  // Each entry point takes a null report or instance and answers zero or null, so callers need no
  // check of their own.
  EXPECT_EQ(gvRunLayout(nullptr, nullptr, 1), 0);
  EXPECT_EQ(gvLayoutState(nullptr), nullptr);
  EXPECT_EQ(gvRowLayoutExtra(nullptr, 0), nullptr);
  EXPECT_EQ(gvPageRecord(nullptr, 1), nullptr);
}

}  // namespace
