// Bands: heights with and without bars, inserting and deleting with what lies below, the
// invalid handles 0-32, handles of another canvas and the rich-text bands.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;
using canvas_tests::Layer;

// A band's position is its lower edge, and the bar of 15 follows it. The second band thus starts
// at 200 + 15 = 215 and has 400 - 215 = 185 left. After the kxDrawLabel call the bar height is 0,
// and the same band measures 400 - 200 = 200.
TEST_F(CanvasTest, BandHeightsLeaveOutTheBarAbove) {
  KXDrawBand* first = Band(200);
  KXDrawBand* second = Band(400);
  EXPECT_EQ(kxDrawGetSectionHeight(canvas_, first), 200);
  EXPECT_EQ(kxDrawGetSectionHeight(canvas_, second), 185);
  EXPECT_EQ(kxDrawGetSectionStart(canvas_, second), 215);
  EXPECT_EQ(kxDrawGetSectionBarHeight(canvas_), 15);
  kxDrawLabel(canvas_, 2, 300, 300, 0, 0);
  EXPECT_EQ(kxDrawGetSectionHeight(canvas_, second), 200);
  EXPECT_EQ(kxDrawGetSectionBarHeight(canvas_), 0);
}

// The new band takes its height plus a bar, 16 + 15 = 31, so it ends at 200 + 31 = 231 and
// everything in lower bands moves by 31: the second band to 431, its gob from 250 to 281. Gobs in
// the band above and gobs in a layer stay put, even at the same height as a moved one.
TEST_F(CanvasTest, InsertingBelowABandMovesWhatLiesBelow) {
  KXDrawBand* first = Band(200);
  KXDrawBand* second = Band(400);
  KXDrawGob* above = Text(first, 10, 10, 50, 30);
  KXDrawGob* below = Text(second, 10, 250, 50, 270);
  KXDrawGob* layered = Text(Layer(2), 10, 250, 50, 270);
  KXDrawBand* inserted = kxDrawSectionInsert(canvas_, nullptr, 1, first, L"New", 16);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(kxDrawGetSectionNext(canvas_, first), inserted);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, inserted), 231);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, second), 431);
  // No background was given, so the colour carries the transparent bit.
  EXPECT_EQ(kxDrawGetSectionColor(canvas_, inserted), 0x20000000);
  RECT r{};
  kxDrawGetGobRect(canvas_, below, &r);
  EXPECT_EQ(r.top, 281);
  kxDrawGetGobRect(canvas_, above, &r);
  EXPECT_EQ(r.top, 10);
  kxDrawGetGobRect(canvas_, layered, &r);
  EXPECT_EQ(r.top, 250);
}

// Removing the second band closes the gap of its height and bar, 185 + 15 = 200. The third band
// goes from 500 to 300 and its gob from 420 to 220.
TEST_F(CanvasTest, DeletingABandMovesWhatLiesBelowUp) {
  KXDrawBand* first = Band(200);
  KXDrawBand* second = Band(400);
  KXDrawBand* third = Band(500);
  KXDrawGob* gob = Text(third, 10, 420, 50, 440);
  kxDrawSectionDelete(canvas_, second);
  EXPECT_EQ(kxDrawGetSectionNext(canvas_, first), third);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, third), 300);
  RECT r{};
  kxDrawGetGobRect(canvas_, gob, &r);
  EXPECT_EQ(r.top, 220);
  EXPECT_EQ(kxDrawGetSectionText(canvas_, second), nullptr);  // the deleted handle counts as null
}

// The gobs stay, and no longer point at the freed band records.
TEST_F(CanvasTest, DeletingAllBandsLeavesTheGobs) {
  KXDrawBand* band = Band(200);
  KXDrawGob* gob = Text(band, 10, 10, 50, 30);
  // A null band means all bands here, unlike in the getters, where it only gives a default.
  kxDrawSectionDelete(canvas_, nullptr);
  EXPECT_EQ(kxDrawGetSectionFirst(canvas_), nullptr);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), gob);
  EXPECT_EQ(kxDrawGetSection(canvas_, gob), nullptr);
  UpdateWindow(canvas_);  // paints without touching the freed band
}

TEST_F(CanvasTest, BandHandlesZeroToThirtyTwoAreNoBands) {
  Band(200);
  struct Case {
    KXDrawBand* band;
    int height, pos, color;
  };
  // Null and the layer handles differ in one answer: the height is 0 for null and -1 for a layer.
  const Case cases[] = {{nullptr, 0, -1, -1}, {Layer(1), -1, -1, -1}, {Layer(2), -1, -1, -1}, {Layer(32), -1, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(kxDrawGetSectionHeight(canvas_, c.band), c.height);
    EXPECT_EQ(kxDrawGetSectionPos(canvas_, c.band), c.pos);
    EXPECT_EQ(kxDrawGetSectionColor(canvas_, c.band), c.color);
    EXPECT_EQ(kxDrawGetSectionText(canvas_, c.band), nullptr);
    EXPECT_EQ(kxDrawSetSectionPos(canvas_, c.band, 10), -1);
  }
  // This getter takes no canvas, so it must decide from the handle alone whether there is a band
  // behind it. The made-up record's indent of 99 must not come through.
  EXPECT_EQ(kxDrawGetSectionGobMinX(Layer(2)), 0);
  KXDrawBand bogus{};
  bogus.treeIndent = 99;
  EXPECT_EQ(kxDrawGetSectionGobMinX(&bogus), 0);  // no band record of any canvas
}

// A band belongs to the canvas that made it. Elsewhere it has no text, nothing can be inserted
// below it, and a gob created with it is still made but lies in no band.
TEST_F(CanvasTest, ABandOfAnotherCanvasCountsAsNull) {
  HWND other = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 100, 100, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  KXDrawBand* foreign = kxDrawSection(other, nullptr, 1, 100, L"Other", nullptr, nullptr, 0);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(kxDrawGetSectionText(canvas_, foreign), nullptr);
  EXPECT_EQ(kxDrawSectionInsert(canvas_, nullptr, 1, foreign, L"x", 0), nullptr);
  KXDrawGob* gob = Text(foreign, 0, 0, 10, 10);
  EXPECT_EQ(kxDrawGetSection(canvas_, gob), nullptr);
  DestroyWindow(other);
}

// The smallest x for gobs and the start of the content are separate values: 46 and 62 with the
// first settings, 16 apart, and both 66 with the second.
TEST_F(CanvasTest, TreeIndentAndContentStart) {
  KXDrawBand* band = Band(200);
  kxDrawSectionTree(canvas_, band, 20, 2, 0, 0, 3);
  EXPECT_EQ(kxDrawGetSectionGobMinX(band), 46);
  EXPECT_EQ(kxDrawGetSectionStartX(canvas_, band), 62);
  kxDrawSectionTree(canvas_, band, 20, 2, 1, 1, 3);
  EXPECT_EQ(kxDrawGetSectionGobMinX(band), 66);
  EXPECT_EQ(kxDrawGetSectionStartX(canvas_, band), 66);
}

// A second detail call replaces the rectangle but keeps the first label, so the record holds
// "Detail" with the rectangle starting at 60.
TEST_F(CanvasTest, RichTextBandsKeepTheFirstDetailLabel) {
  const RECT a = {0, 0, 100, 50}, b = {0, 60, 100, 90}, header = {0, 0, 100, 20};
  kxDrawRTEDetail(canvas_, &a, L"Detail");
  kxDrawRTEDetail(canvas_, &b, L"Other");
  kxDrawRTEHeader(canvas_, &header, L"Header");
  ASSERT_NE(record()->richText, nullptr);
  EXPECT_STREQ(record()->richText->label[0], L"Detail");
  EXPECT_EQ(record()->richText->rect[0].top, 60);
  // Sets the mouse point directly, x then y. At y 65 it lies in the detail's 60 to 90.
  record()->mouseDown[0] = 10;
  record()->mouseDown[1] = 65;
  EXPECT_EQ(kxDrawGetRTEBandType(canvas_), 1);
  // At y 10 the point would also lie in the first detail rectangle, 0 to 50, so the answer 2
  // confirms that rectangle is no longer used.
  record()->mouseDown[1] = 10;
  EXPECT_EQ(kxDrawGetRTEBandType(canvas_), 2);  // only the header holds the point
  kxDrawRTECleanUp(canvas_);
  EXPECT_EQ(record()->richText, nullptr);
  EXPECT_EQ(kxDrawRTEHeader(canvas_, &header, L"Header"), 0);  // needs the detail's record
}

// The rectangle covers the bar below the band and not the band's content. At zoom 200 both its
// position and its height double, from 100 to 115 into 200 to 230.
TEST_F(CanvasTest, BandRectangleIsTheBarInScreenPixels) {
  KXDrawBand* band = Band(100);
  RECT r{};
  kxDrawGetSectionRect(canvas_, band, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 115);
  kxDrawZoom(canvas_, 200);
  kxDrawGetSectionRect(canvas_, band, &r);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.bottom, 230);
}

}  // namespace
