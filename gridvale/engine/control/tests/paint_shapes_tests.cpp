// The shape and picture painters through the report's paint service, into DIBs
// pre-filled with one colour: rectangles with their brush hatches, ellipses, lines,
// objects that slide left and up at a row, and a picture file in its box.
#include <gtest/gtest.h>

#include <string>

#include "control/tests/paint_gob_canvas.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using painttest::ChangedOutside;
using painttest::CountDark;
using painttest::Dark;
using painttest::DarkEnd;
using painttest::Dib;
using painttest::kFill;
using painttest::PaintGob;

namespace {

Parts Shapes(const std::wstring& sections) {
  Parts parts;
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = sections;
  return parts;
}

TEST(PaintShapes, RectangleFillFollowsTheHatch) {
  struct Case {
    const char* name;
    const wchar_t* brush;
    bool filled;
    COLORREF inside;  // the centre's colour
  } cases[] = {
      {"hatch 7: no fill", L"brush.hatch=\"7\" brush.color=\"255\" background.color=\"255\"", false, kFill},
      // The colour word 16711680 is blue.
      {"hatch 8: the background colour", L"brush.hatch=\"8\" brush.color=\"255\" background.mode=\"0\" "
                                         L"background.color=\"16711680\"",
       true, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    Report report(Shapes(std::wstring(L"rectangle(band=detail x=\"10\" y=\"10\" height=\"30\" width=\"50\" name=r ") +
                         c.brush + L")\r\n"));
    ASSERT_TRUE(report.ok()) << c.name << ": " << Narrow(report.error);
    Dib canvas(100, 60);
    EXPECT_EQ(PaintGob(report, canvas, L"r", 0), 1) << c.name;
    EXPECT_EQ(canvas.Pixel(35, 25), c.inside) << c.name;
    EXPECT_TRUE(Dark(canvas.Pixel(10, 25))) << c.name << ": the pen draws the left edge";
    EXPECT_EQ(ChangedOutside(canvas, RECT{10, 10, 60, 40}), 0) << c.name;
  }
}

TEST(PaintShapes, EllipseLeavesItsCorners) {
  Report report(Shapes(L"ellipse(band=detail x=\"10\" y=\"10\" height=\"30\" width=\"50\" name=e brush.hatch=\"8\" "
                       L"background.mode=\"0\" background.color=\"65280\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(100, 60);
  EXPECT_EQ(PaintGob(report, canvas, L"e", 0), 1);
  EXPECT_EQ(canvas.Pixel(35, 25), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Pixel(11, 11), kFill);
  EXPECT_EQ(canvas.Pixel(58, 38), kFill);
  EXPECT_EQ(ChangedOutside(canvas, RECT{10, 10, 60, 40}), 0);
}

TEST(PaintShapes, LineRunsBetweenItsEnds) {
  Report report(Shapes(L"line(band=detail x1=\"80\" y1=\"20\" x2=\"10\" y2=\"20\" name=l)\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(100, 60);
  EXPECT_EQ(PaintGob(report, canvas, L"l", 0), 1);
  // Drawn from (x1, y1) towards (x2, y2), the end point itself left out.
  EXPECT_TRUE(Dark(canvas.Pixel(80, 20)));
  EXPECT_TRUE(Dark(canvas.Pixel(45, 20)));
  EXPECT_TRUE(Dark(canvas.Pixel(11, 20)));
  EXPECT_EQ(ChangedOutside(canvas, RECT{11, 20, 81, 21}), 0);
}

TEST(PaintShapes, SlidingObjectsAreDrawnWhereTheySlide) {
  // a is 20 narrower at row 1, so b slides left by 20; the line below c follows the
  // auto-sized column above it.
  Report report(Shapes(
      L"rectangle(band=detail x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\" name=a)\r\n"
      L"rectangle(band=detail x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes name=b)\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"30\" height=\"40\" width=\"100\" height.autosize=yes name=g)\r\n"
      L"line(band=detail x1=\"0\" y1=\"80\" x2=\"90\" y2=\"80\" slideup=allabove name=l)\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  for (int32_t row : {0, 1}) {
    Dib canvas(120, 100);
    EXPECT_EQ(PaintGob(report, canvas, L"b", row), 1);
    const int left = row == 0 ? 60 : 40;
    EXPECT_TRUE(Dark(canvas.Pixel(left, 10))) << row;
    EXPECT_EQ(ChangedOutside(canvas, RECT{left, 0, left + 30, 20}), 0) << row;
  }
  const int32_t line = gvGobAutoHeight(report.instance, nullptr, report.Gob(L"g"), 0);
  ASSERT_GT(line, 0);
  Dib canvas(120, 100);
  EXPECT_EQ(PaintGob(report, canvas, L"l", 0), 1);
  const int y = 80 + line - 40;
  EXPECT_TRUE(Dark(canvas.Pixel(45, y)));
  EXPECT_EQ(ChangedOutside(canvas, RECT{0, y, 91, y + 1}), 0);
}

}  // namespace
