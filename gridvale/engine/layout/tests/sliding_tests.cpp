// Sliding objects over reports with inline rows: slide left past neighbours that are
// narrower at a row, slide up past auto-sized objects that shrink or grow, the
// band's measured height with slid objects, the push of a cut object to the next
// page, and label copies that never slide against each other.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "model/sliding.h"
#include "layout/tests/layout_fixture.h"
#include "model/geometry.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

// The attributes go in verbatim, so callers escape their own quotes. The closing line break lets
// several results be joined into one sections string.
std::wstring Rect(const std::wstring& name, const std::wstring& attributes) {
  return L"rectangle(band=detail name=" + name + L" " + attributes + L")\r\n";
}

int32_t XAt(Report& report, const wchar_t* name, int32_t row) {
  return report.report()->GobXAtRow(report.Object(name), nullptr, row);
}

int32_t YAt(Report& report, const wchar_t* name, int32_t row) {
  return report.report()->GobYAtRow(report.Object(name), nullptr, row);
}

// --- slide left --------------------------------------------------------------------------------

struct LeftCase {
  const char* name;
  std::wstring sections;
  // An equal pair means that b does not slide at either row.
  int32_t row0, row1;  // b's x at rows 0 (n = 1) and 1 (n = 2)
};

// In the attributes, the number before ~t is the design value and the expression after it is
// evaluated for each row. First case: a spans 10 to 50 by design and b stands at 60. At row 1 a is
// 20 wide, which leaves 20 unused, so b moves to 40. Second case: c shrinks from 40 to 15, so b
// moves by 25 to 35, and a, further left with a constant width, has no say. Third case: a covers y
// 40 to 60 and b covers 0 to 20, so they share no height.
TEST(SlideLeft, MovesByTheNeighboursUnusedWidth) {
  const LeftCase cases[] = {
      {"a neighbour 20 narrower at row 1 moves b left by 20",
       Rect(L"a", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\"") +
           Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes"),
       60, 40},
      {"the rightmost of two neighbours decides",
       Rect(L"a", L"x=\"0\" y=\"0\" height=\"20\" width=\"5\"") +
           Rect(L"c", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 15, 40)\"") +
           Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes"),
       60, 35},
      {"an object beside the gob but not level with it is no neighbour",
       Rect(L"a", L"x=\"10\" y=\"40\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\"") +
           Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes"),
       60, 60},
      {"a gob without slideleft stays",
       Rect(L"a", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\"") +
           Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\""),
       60, 60},
  };
  for (const LeftCase& c : cases) {
    Parts parts;
    parts.rows = L"\"a\" 1, \"b\" 2";
    parts.sections = c.sections;
    Report report(parts);
    ASSERT_TRUE(report.ok()) << c.name << ": " << Narrow(report.error);
    EXPECT_EQ(XAt(report, L"b", 0), c.row0) << c.name;
    EXPECT_EQ(XAt(report, L"b", 1), c.row1) << c.name;
  }
}

TEST(SlideLeft, AColumnCountsAtMostItsDesignWidth) {
  Parts parts;
  parts.rows = L"\"i\" 1, \"a text far wider than the forty pixels of its column\" 2";
  parts.sections = L"column(band=detail id=1 x=\"10\" y=\"0\" height=\"20\" width=\"40\" name=g)\r\n" +
                   Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The text width depends on the font, so it is measured and not written as a number. The two
  // asserts make sure that row 0 really leaves unused width; otherwise b would have no reason to
  // move.
  const int32_t narrow = gvGobWidthAtRow(report.instance, nullptr, report.Gob(L"g"), 0);
  ASSERT_GT(narrow, 0);
  ASSERT_LT(narrow, 40);
  // b keeps its 10-pixel gap to the text it follows; the long text is cut at 40.
  EXPECT_EQ(XAt(report, L"b", 0), 10 + narrow + 10);
  // The unused width is 40 less the counted width. The long text counts as 40, so nothing is left
  // over and b stays at 60 instead of being pushed right.
  EXPECT_EQ(XAt(report, L"b", 1), 60);
}

TEST(SlideLeft, EachRowSeesItsOwnNeighbours) {
  // Two neighbours: the slide call prepares the band once per neighbour, and must
  // end the preparation it began, or row 1 would get row 0's cached position.
  Parts parts;
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = Rect(L"a", L"x=\"0\" y=\"0\" height=\"20\" width=\"5\"") +
                   Rect(L"c", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\"") +
                   Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(XAt(report, L"b", 0), 60);
  EXPECT_EQ(XAt(report, L"b", 1), 40);
  // Row 0 is asked again after row 1, so a position kept from the row before would show up here as
  // 40.
  EXPECT_EQ(XAt(report, L"b", 0), 60);
  EXPECT_EQ(report.instance->detailBand->runtimeWord & GV_BAND_SLIDING_PREPARED, 0u);
}

TEST(SlideLeft, ANeighbourHiddenOnTheFirstRowCountsWhereItShows) {
  Parts parts;
  parts.rows = L"\"a\" 1, \"b\" 2";
  // The expression for visible gives 0 where n is 1, so a is hidden at row 0 and shown, 20 wide,
  // at row 1. A neighbour list settled by the first row's visibility would leave b at 60 on both
  // rows.
  parts.sections =
      Rect(L"a", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\" visible=\"1~tif(n = 1, 0, 1)\"") +
      Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(XAt(report, L"b", 0), 60);  // no neighbour: the design x
  EXPECT_EQ(XAt(report, L"b", 1), 40);
}

TEST(SlideLeft, LabelCopiesNeverSlideAgainstEachOther) {
  Parts parts;
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = Rect(L"a", L"x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\"") +
                   Rect(L"b", L"x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The objects are the same as in the first slide-left case, where b moves to 40 at row 1. The
  // different copy numbers alone keep it at 60, and they must be set before the position is asked
  // for.
  gvEnsureGobState(report.instance, report.Gob(L"a"))->labelCopy = 1;
  gvEnsureGobState(report.instance, report.Gob(L"b"))->labelCopy = 2;
  EXPECT_EQ(XAt(report, L"b", 1), 60);
}

TEST(SlideLeft, TwoGobsLeftOfEachOtherEndTheirSlide) {
  // Both stand left of where they are designed and overlap there, so each is the
  // other's left neighbour, and both slide.
  Parts parts;
  parts.rows = L"\"a\" 1";
  // By its expressions a covers x 10 to 30 and b covers 20 to 40, while their design positions are
  // 200 and 100.
  parts.sections = Rect(L"a", L"x=\"200~t10\" y=\"0\" height=\"20\" width=\"20\" slideleft=yes") +
                   Rect(L"b", L"x=\"100~t20\" y=\"0\" height=\"20\" width=\"20\" slideleft=yes");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // Each answers once the other, asked again inside its own slide, stops at its own x.
  const int32_t a = XAt(report, L"a", 0);
  const int32_t b = XAt(report, L"b", 0);
  // No exact positions are expected, only that the calls return and that asking again gives the
  // same answers. The last check shows that the nested slides also left the band unprepared.
  EXPECT_EQ(XAt(report, L"a", 0), a);
  EXPECT_EQ(XAt(report, L"b", 0), b);
  EXPECT_EQ(report.instance->detailBand->runtimeWord & GV_BAND_SLIDING_PREPARED, 0u);
}

// --- slide up ------------------------------------------------------------------------------------

TEST(SlideUp, FollowsTheAutoSizedObjectAbove) {
  Parts parts;
  parts.rows = L"\"a\" 1, \"a~nb~nc\" 2";
  const std::wstring above =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"30\" width=\"200\" height.autosize=yes name=g)\r\n";
  struct Case {
    const char* name;
    std::wstring sections;
    bool slides;
  } cases[] = {
      {"all above", above + Rect(L"b", L"x=\"300\" y=\"40\" height=\"10\" width=\"30\" slideup=allabove"), true},
      {"directly above, overlapping",
       above + Rect(L"b", L"x=\"0\" y=\"40\" height=\"10\" width=\"30\" slideup=directlyabove"), true},
      {"directly above ignores objects beside it",
       above + Rect(L"b", L"x=\"300\" y=\"40\" height=\"10\" width=\"30\" slideup=directlyabove"), false},
      {"nothing above sizes itself",
       L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"30\" width=\"200\" name=g)\r\n" +
           Rect(L"b", L"x=\"0\" y=\"40\" height=\"10\" width=\"30\" slideup=allabove"),
       false},
  };
  for (const Case& c : cases) {
    parts.sections = c.sections;
    Report report(parts);
    ASSERT_TRUE(report.ok()) << c.name << ": " << Narrow(report.error);
    // The height is measured in the last case too, where the column does not size itself. There it
    // serves only the asserts, since b is expected at 40 on both rows.
    const int32_t line = gvGobAutoHeight(report.instance, nullptr, report.Gob(L"g"), 0);
    ASSERT_GT(line, 0);
    ASSERT_LT(line, 30);
    // One line: up by the room the column left unused; three lines: down by the growth.
    EXPECT_EQ(YAt(report, L"b", 0), c.slides ? 40 + line - 30 : 40) << c.name;
    EXPECT_EQ(YAt(report, L"b", 1), c.slides ? 40 + 3 * line - 30 : 40) << c.name;
  }
}

TEST(SlideUp, TheMeasuredBandEndsBelowTheSlidObject) {
  Parts parts;
  parts.bands = L"detail(height=50 height.autosize=yes)\r\n";
  parts.rows = L"\"a\" 1, \"a~nb~nc~nd\" 2";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"30\" width=\"200\" height.autosize=yes name=g)\r\n" +
      Rect(L"b", L"x=\"0\" y=\"40\" height=\"10\" width=\"30\" slideup=allabove");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const int32_t line = gvGobAutoHeight(report.instance, nullptr, report.Gob(L"g"), 0);
  gvRunLayout(report.report(), nullptr, 1);
  EXPECT_EQ(report.Height(0), 50);  // b ends above the design height
  // The sum is b's slid y plus its own height of 10. With a line of 16, row 1 ends at 40 + 64 - 30
  // + 10 = 84. Row 0 would end at 36, but the band does not shrink below its design height of 50.
  EXPECT_EQ(report.Height(1), 40 + 4 * line - 30 + 10);
  EXPECT_EQ(report.instance->detailBand->runtimeWord & GV_BAND_SLIDING_PREPARED, 0u);
}

// --- the push to the next page ------------------------------------------------------------------

class PushSwitch {
 public:
  explicit PushSwitch(const wchar_t* value) { SetEnvironmentVariableW(L"GV_PUSH_CUT_CONTROL_TO_NEXT_PAGE", value); }
  // A null value deletes the variable, so the switch does not stay on for the next case or test.
  // Copying is deleted because a copy's destructor would clear the variable while the original is
  // still in use.
  ~PushSwitch() { SetEnvironmentVariableW(L"GV_PUSH_CUT_CONTROL_TO_NEXT_PAGE", nullptr); }
  PushSwitch(const PushSwitch&) = delete;
  PushSwitch& operator=(const PushSwitch&) = delete;
};

// The page is 100 pixels high and b starts at 90 with nothing above it, so only the push can
// change its y. At 30 high it would end at 120, across the boundary, and moves to 101. At 9 high
// it ends at 99 and fits; at 150 no page could hold it. The switch value matches in either case of
// letters but not with an extra letter.
TEST(SlideUp, ACutObjectMovesBelowThePageBoundaryWhenAsked) {
  struct Case {
    const char* name;
    const wchar_t* switchValue;
    const wchar_t* height;
    bool printing;
    int32_t y;
  } cases[] = {
      {"10 pixels above the boundary, 30 high: just below it", L"yes", L"30", true, 101},
      {"an object taller than the page stays", L"YES", L"150", true, 90},
      {"an object that fits stays", L"YES", L"9", true, 90},
      {"the switch off", L"YESS", L"30", true, 90},
      {"not printing", L"YES", L"30", false, 90},
  };
  for (const Case& c : cases) {
    PushSwitch on(c.switchValue);
    Parts parts;
    parts.rows = L"\"a\" 1";
    parts.sections =
        Rect(L"b", std::wstring(L"x=\"0\" y=\"90\" width=\"30\" slideup=allabove height=\"") + c.height + L"\"");
    Report report(parts);
    ASSERT_TRUE(report.ok()) << c.name << ": " << Narrow(report.error);
    report.state()->pageHeight = 100;
    if (c.printing) report.instance->stateFlags |= GV_STATE_PRINTING;
    // Equal printer and screen resolutions keep the expected y values in the same pixels as the
    // design while printing is on.
    report.instance->resolutionY = report.instance->screenResolutionY;
    EXPECT_EQ(YAt(report, L"b", 0), c.y) << c.name;
  }
}

}  // namespace
