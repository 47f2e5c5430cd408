// Zoom and units: the four unit systems' conversions with their rounding, refused unit
// systems, the zoom's stored value and answers, and the screen clamp.
#include <gtest/gtest.h>

#include "canvas/canvas_internal.h"
#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;

// The pixel-to-logical test reuses this struct with its roles swapped: logical then holds the
// pixels put in, and pixelsX and pixelsY hold the logical units expected back.
struct Conversion {
  int units;
  int logical;
  int pixelsX;  // logical -> document pixels, x rule
  int pixelsY;  // y rule
};

// System 0 scales the axes differently: 100 logical units are 22 pixels across but 25 down. The
// cases also pin the rounding of negatives in systems 2 and 3, where half is added before
// truncating toward zero: 1000 gives 96, but -1000 gives (-96000 + 500) / 1000 = -95.
TEST_F(CanvasTest, LogicalUnitsToPixelsInEveryUnitSystem) {
  const Conversion cases[] = {
      {0, 100, 22, 25},  {0, -100, -22, -25}, {0, 0, 0, 0},         {1, 37, 37, 37},   {1, -5, -5, -5},
      {2, 1000, 96, 96}, {2, -10, 0, 0},      {2, 5, 0, 0},         {3, 2540, 96, 96}, {3, -10, 0, 0},
      {3, 1000, 38, 38}, {0, 3072, 672, 768}, {2, -1000, -95, -95},
  };
  for (const Conversion& c : cases) {
    ASSERT_EQ(kxDrawSetUnits(canvas_, c.units), 1);
    EXPECT_EQ(kxDrawGetLXtoPX(canvas_, c.logical), c.pixelsX) << "units " << c.units << " x " << c.logical;
    EXPECT_EQ(kxDrawGetLYtoPY(canvas_, c.logical), c.pixelsY) << "units " << c.units << " y " << c.logical;
  }
}

// In system 0 the round trip is not exact: 100 logical units become 22 pixels across, and 22
// pixels come back as 101.
TEST_F(CanvasTest, PixelsToLogicalUnitsInEveryUnitSystem) {
  const Conversion cases[] = {
      // units, pixels, logical x, logical y
      {0, 22, 101, 88},    {0, 25, 114, 100}, {0, -22, -101, -88}, {1, 9, 9, 9},
      {2, 96, 1000, 1000}, {2, 1, 10, 10},    {3, 96, 2540, 2540}, {3, -1, -26, -26},
  };
  for (const Conversion& c : cases) {
    ASSERT_EQ(kxDrawSetUnits(canvas_, c.units), 1);
    EXPECT_EQ(kxDrawGetPXtoLX(canvas_, c.logical), c.pixelsX) << "units " << c.units << " x " << c.logical;
    EXPECT_EQ(kxDrawGetPYtoLY(canvas_, c.logical), c.pixelsY) << "units " << c.units << " y " << c.logical;
  }
}

// A refused call has to leave the earlier system in force, so 1000 units still convert to 96
// pixels by system 2.
TEST_F(CanvasTest, UnitSystemsOutsideZeroToThreeAreRefused) {
  ASSERT_EQ(kxDrawSetUnits(canvas_, 2), 1);
  EXPECT_EQ(kxDrawSetUnits(canvas_, 4), 0);
  EXPECT_EQ(kxDrawSetUnits(canvas_, -1), 0);
  EXPECT_EQ(record()->units, 2);
  EXPECT_EQ(kxDrawGetLXtoPX(canvas_, 1000), 96);
}

// A percent of 0 only asks for the current zoom. The record keeps 0 for 100 percent, while callers
// are told 100.
TEST_F(CanvasTest, ZoomStoresZeroForOneHundred) {
  EXPECT_EQ(kxDrawZoom(canvas_, 0), 100);
  EXPECT_EQ(kxDrawZoom(canvas_, 150), 150);
  EXPECT_EQ(record()->zoom, 150);
  EXPECT_EQ(kxDrawZoom(canvas_, 100), 100);
  EXPECT_EQ(record()->zoom, 0);
  EXPECT_EQ(kxDrawZoom(canvas_, 0), 100);
  EXPECT_EQ(kxDrawZoom(canvas_, -5), 0);
  EXPECT_EQ(record()->zoom, 0);
}

// At 200 percent the 300 by 200 rectangle gives 600 by 400. Going to 50 leaves those figures
// alone, because kxDrawZoom returns before it recomputes them.
TEST_F(CanvasTest, ZoomBelowOneHundredKeepsTheScrollExtents) {
  Rect(nullptr, 0, 0, 300, 200);
  EXPECT_EQ(kxDrawZoom(canvas_, 200), 200);
  EXPECT_EQ(record()->documentWidth, 600);
  EXPECT_EQ(record()->documentHeight, 400);
  EXPECT_EQ(kxDrawZoom(canvas_, 50), 50);
  EXPECT_EQ(record()->documentWidth, 600);
  EXPECT_EQ(record()->documentHeight, 400);
}

// With a scroll of -100 the true result would be 2147483700, beyond 32 bits, so it stops at
// 2147483637, ten below the largest integer. The zoom is written straight into the record here,
// which avoids the side effects of kxDrawZoom.
TEST_F(CanvasTest, ScreenCoordinatesAreClampedBelowTheLargestInteger) {
  record()->scrollX = -100;
  EXPECT_EQ(kxgvd::ScreenX(record(), 2147483600), 2147483637);
  record()->scrollX = 0;
  record()->zoom = 200;
  EXPECT_EQ(kxgvd::ScreenX(record(), 50), 100);
  EXPECT_EQ(kxgvd::DocumentX(record(), 100), 50);
}

// Only the left delta is set; 22 pixels become 101 units in system 0, and the untouched top stays
// 0.
TEST_F(CanvasTest, MouseDeltasOfZeroAreNotConverted) {
  kxDrawSetUnits(canvas_, 0);
  record()->pendingMove[0] = 22;
  RECT r{};
  kxDrawGetMoveRect(canvas_, &r);
  EXPECT_EQ(r.left, 101);
  EXPECT_EQ(r.top, 0);
}

// The owner window carries no canvas record. The answer for that differs by call: 0, a null
// pointer, -1, or 0x40000000 for the background colour.
TEST_F(CanvasTest, WithoutARecordEveryCallIsANoOp) {
  EXPECT_EQ(kxDrawGetLXtoPX(owner_, 100), 0);
  EXPECT_EQ(kxDrawSetUnits(owner_, 1), 0);
  EXPECT_EQ(kxDrawZoom(owner_, 200), 0);
  EXPECT_EQ(kxDrawGetBkColor(owner_), 0x40000000u);
  EXPECT_EQ(kxDrawGetTextFont(owner_, nullptr), reinterpret_cast<KXDrawAttribute*>(-1));
  EXPECT_EQ(
      kxDrawText(owner_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"x", 0, 0, 0, 0, 1, 1, 0, 0),
      nullptr);
  EXPECT_EQ(kxDrawGetSectionHeight(owner_, nullptr), -1);
}

}  // namespace
