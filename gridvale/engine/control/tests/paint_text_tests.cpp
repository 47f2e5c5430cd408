// The text painters through the report's paint service, into DIBs pre-filled with
// one colour: a column's text inside its box and nowhere else, its alignment and
// display format, computed fields and static texts, and a row outside the data.
#include <gtest/gtest.h>

#include <string>

#include "control/paint_gobs_internal.h"
#include "control/tests/paint_gob_canvas.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using painttest::ChangedOutside;
using painttest::CountDark;
using painttest::Dark;
using painttest::DarkEnd;
using painttest::Dib;
using painttest::PaintGob;

namespace {

// Each test builds a small report from layout source, paints one named object for one row into a
// fresh canvas, and judges the result by counting pixels instead of comparing it with a stored
// picture. The objects are laid out at x 10, y 5, 200 wide and 20 high, which is exactly this
// rectangle (10 + 200 = 210, 5 + 20 = 25), so changing one means changing the other. Where shape
// matters, a test draws two or three variants, keeps their extents and compares them after the
// loop. The last test skips the report's objects and calls the text painter directly with its own
// font and target.
const RECT kBox = {10, 5, 210, 25};

// Both columns lie in the same box and take the same extra attributes, so a test must paint them
// by name, one to a canvas. An empty string leaves the attributes at their defaults.
Parts OneColumn(const std::wstring& attributes) {
  Parts parts;
  // Two rows, so 0 and 1 are the valid row numbers; the test for rows outside the data relies on 2
  // being the first one past the end.
  parts.rows = L"\"Wide text\" 1234.5, \"second\" 2";
  parts.sections = L"column(band=detail id=1 x=\"10\" y=\"5\" height=\"20\" width=\"200\" name=g " + attributes +
                   L")\r\n"
                   L"column(band=detail id=2 x=\"10\" y=\"5\" height=\"20\" width=\"200\" name=n " +
                   attributes + L")\r\n";
  return parts;
}

TEST(PaintColumn, TextStaysInsideTheColumnsBoxWithItsAlignment) {
  struct Case {
    const char* name;
    const wchar_t* alignment;
  } cases[] = {{"left", L"0"}, {"right", L"1"}, {"centre", L"2"}};
  int lefts[3], rights[3];
  for (int i = 0; i < 3; ++i) {
    Report report(OneColumn(std::wstring(L"alignment=\"") + cases[i].alignment + L"\""));
    // A failed ASSERT leaves the whole test, so the comparisons after the loop never read an entry
    // that was not filled.
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    Dib canvas(300, 40);
    EXPECT_EQ(PaintGob(report, canvas, L"g", 0), 1);
    EXPECT_GT(CountDark(canvas, kBox, true), 20) << cases[i].name;
    EXPECT_EQ(CountDark(canvas, kBox, false), 0) << cases[i].name;
    lefts[i] = DarkEnd(canvas, true);
    rights[i] = DarkEnd(canvas, false);
  }
  EXPECT_LT(lefts[0], kBox.left + 4);
  EXPECT_GT(rights[1], kBox.right - 5);
  EXPECT_GT(lefts[1], lefts[0] + 50);
  // Centred text leaves about the same room on both sides.
  const int leftRoom = lefts[2] - kBox.left, rightRoom = kBox.right - 1 - rights[2];
  // The right edge is exclusive, so the last column inside is 209. Dark pixels from 80 to 138
  // would give 70 on the left and 71 on the right, a difference of 1.
  EXPECT_LE(leftRoom > rightRoom ? leftRoom - rightRoom : rightRoom - leftRoom, 3);
}

TEST(PaintColumn, TheDisplayFormatShapesTheText) {
  // "1,234.50" is wider than "1235".
  int widths[2];
  const wchar_t* formats[2] = {L"0", L"#,##0.00"};
  for (int i = 0; i < 2; ++i) {
    Report report(OneColumn(std::wstring(L"format=\"") + formats[i] + L"\""));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    Dib canvas(300, 40);
    EXPECT_EQ(PaintGob(report, canvas, L"n", 0), 1);
    EXPECT_EQ(CountDark(canvas, kBox, false), 0);
    // The distance between the outermost dark pixels does not depend on where alignment puts the
    // text.
    widths[i] = DarkEnd(canvas, false) - DarkEnd(canvas, true);
  }
  EXPECT_GT(widths[1], widths[0] + 10);
}

TEST(PaintColumn, ACodeTableShowsTheDisplayText) {
  // The same data text "2" drawn plain and through the code table's "Second choice".
  int widths[2];
  for (int i = 0; i < 2; ++i) {
    Parts parts;
    // Each entry pairs display text with its data value, so "2" finds "Second choice". Only this
    // list differs between the two passes.
    parts.columns = i ? L"column=(type=char(20) name=g dbname=\"g\" values=\"First~t1/Second choice~t2/\")"
                      : L"column=(type=char(20) name=g dbname=\"g\")";
    parts.rows = L"\"2\"";
    parts.sections =
        L"column(band=detail id=1 x=\"10\" y=\"5\" height=\"20\" width=\"200\" name=g edit.limit=20 "
        L"edit.codetable=yes)\r\n";
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    Dib canvas(300, 40);
    EXPECT_EQ(PaintGob(report, canvas, L"g", 0), 1);
    widths[i] = DarkEnd(canvas, false) - DarkEnd(canvas, true);
  }
  EXPECT_GT(widths[1], widths[0] + 30);
}

TEST(PaintColumn, ASelectedRowOfALabelReportIsHighlighted) {
  Report report(OneColumn(L""));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVInstance* instance = report.instance;
  instance->presentationStyle = GV_PRESENTATION_LABEL;
  instance->rowsPerDetail = 2;
  // Only row 0 is flagged; row 1 must then show no highlight at all, which fails if the flag lands
  // in a layout both rows use.
  gvMakeOwnLayout(instance->rowData, instance->rowData->primary, 0)->flags |= GV_LAYOUT_SELECTED;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (int32_t row : {0, 1}) {
    Dib canvas(300, 40);
    EXPECT_EQ(PaintGob(report, canvas, L"g", row), 1);
    const int lit = canvas.Count(highlight, kBox.left, kBox.top, kBox.right, kBox.bottom);
    // Half of the box's 4,000 pixels must have the exact highlight colour, which leaves room for
    // the glyphs drawn over it.
    if (row == 0) EXPECT_GT(lit, 200 * 20 / 2);
    else EXPECT_EQ(lit, 0);
    EXPECT_EQ(ChangedOutside(canvas, kBox), 0);
  }
}

TEST(PaintColumn, ARowOutsideTheDataDrawsNothing) {
  Report report(OneColumn(L""));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(300, 40);
  EXPECT_EQ(PaintGob(report, canvas, L"g", 2), 0);
  EXPECT_EQ(PaintGob(report, canvas, L"g", -1), 0);
  // An empty rectangle excludes nothing, so this checks the whole canvas after both calls.
  EXPECT_EQ(ChangedOutside(canvas, RECT{0, 0, 0, 0}), 0);
}

TEST(PaintText, TextsAndComputedFieldsDrawInTheirBoxes) {
  Parts parts;
  parts.rows = L"\"a\" 1";
  parts.sections =
      L"text(band=detail text=\"Label\" x=\"10\" y=\"5\" height=\"20\" width=\"200\" name=t)\r\n"
      L"compute(band=detail expression=\"'Total ' + string(n * 2)\" x=\"10\" y=\"5\" height=\"20\" width=\"200\" "
      L"name=c)\r\n"
      L"text(band=detail text=\"\" x=\"10\" y=\"5\" height=\"20\" width=\"200\" name=empty)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  for (const wchar_t* name : {L"t", L"c"}) {
    Dib canvas(300, 40);
    EXPECT_EQ(PaintGob(report, canvas, name, 0), 1);
    EXPECT_GT(CountDark(canvas, kBox, true), 20) << Narrow(name);
    EXPECT_EQ(CountDark(canvas, kBox, false), 0) << Narrow(name);
  }
  Dib canvas(300, 40);
  // Empty text still answers 1, unlike a row outside the data, which answers 0.
  EXPECT_EQ(PaintGob(report, canvas, L"empty", 0), 1);
  EXPECT_EQ(CountDark(canvas, kBox, true), 0);
}

// The dark pixels' bounding box.
RECT DarkBox(const Dib& dib) {
  // The box starts inside out, so the first dark pixel sets all four edges. With none, right stays
  // -1, which the caller checks for.
  RECT box = {dib.width(), dib.height(), -1, -1};
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (painttest::Dark(dib.Pixel(x, y))) {
        if (x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (y < box.top) box.top = y;
        if (y > box.bottom) box.bottom = y;
      }
  return box;
}

TEST(PaintText, AFontWithEscapementTurnsTheText) {
  Report report(OneColumn(L""));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVPaintService* service = report.report()->PaintService();
  ASSERT_NE(service, nullptr);
  RECT boxes[2];
  for (int turned = 0; turned < 2; ++turned) {
    GVFontEntry font = {};
    font.logFont.lfHeight = -16;
    font.logFont.lfWeight = FW_BOLD;
    // GDI counts these angles in tenths of a degree, counterclockwise, so 900 is a quarter turn.
    font.logFont.lfEscapement = font.logFont.lfOrientation = turned ? 900 : 0;
    wcscpy(font.logFont.lfFaceName, L"Arial");
    font.lineHeight = 19;
    Dib dib(200, 200);
    GVPaintContext context;
    context.dc = dib.dc();
    context.font = &font;
    GVPaintContext* previous = service->SetTarget(&context);
    const RECT area = {40, 40, 190, 190};
    gvPaintText(service, &context, L"Turned text", &area, DT_SINGLELINE);
    // The context and font are locals of this pass, so the service must get its earlier target
    // back before they go out of scope.
    service->SetTarget(previous);
    boxes[turned] = DarkBox(dib);
    ASSERT_GE(boxes[turned].right, 0) << turned;
  }
  // Upright text is wider than tall; turned a quarter left it is taller than wide.
  EXPECT_GT(boxes[0].right - boxes[0].left, 2 * (boxes[0].bottom - boxes[0].top));
  EXPECT_GT(boxes[1].bottom - boxes[1].top, 2 * (boxes[1].right - boxes[1].left));
}

}  // namespace
