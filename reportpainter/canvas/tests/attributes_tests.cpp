// Shared attribute records: one record per value, the brush and pen mappings, transparent
// backgrounds, fonts ending in points, and text measurement with access-key ampersands.
#include <gtest/gtest.h>

#include <vector>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;

TEST_F(CanvasTest, BrushesOfEqualValueAreOneRecord) {
  KXDrawAttribute* solid = kxDrawBrush(canvas_, 6, 255);
  EXPECT_EQ(kxDrawBrush(canvas_, 6, 255), solid);
  EXPECT_EQ(kxDrawBrush(canvas_, 9, 255), solid);
  EXPECT_EQ(kxDrawBrush(canvas_, -3, 255), solid);
  EXPECT_NE(kxDrawBrush(canvas_, 0, 255), solid);
  EXPECT_EQ(record()->attributeCount, 3u);  // the band-bar font, the solid and the hatched brush
}

TEST_F(CanvasTest, BrushStylesMapToHatchesAndBack) {
  struct Case {
    int style;
    uint32_t color;
    uint16_t hatch, hatched, readBack;
  };
  const Case cases[] = {{0, 1, 0, 1, 0}, {1, 1, 3, 1, 1},          {2, 1, 1, 1, 2},         {3, 1, 4, 1, 3},
                        {4, 1, 2, 1, 4}, {5, 1, 5, 1, 5},          {6, 1, 0, 0, 6},         {7, 1, 7, 1, 7},
                        {8, 1, 8, 1, 8}, {1, 0x20000000, 7, 1, 7}, {6, 0x20000000, 7, 1, 7}};
  for (const Case& c : cases) {
    KXDrawAttribute* r = kxDrawBrush(canvas_, c.style, c.color);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->brush.hatch, c.hatch) << "style " << c.style;
    EXPECT_EQ(r->brush.hatched, c.hatched) << "style " << c.style;
    KXDrawBrushInfo info{};
    kxDrawGetBrush(canvas_, r, &info);
    EXPECT_EQ(info.style, c.readBack) << "style " << c.style;
  }
}

TEST_F(CanvasTest, TransparentBackgroundsAreOneRecord) {
  KXDrawAttribute* byColour = kxDrawBkgrnd(canvas_, 0, 0x20000000 | 255);
  EXPECT_EQ(kxDrawBkgrnd(canvas_, 1, 255), byColour);
  KXDrawBkInfo info{};
  EXPECT_EQ(kxDrawGetBk(canvas_, byColour, &info), 0x20000000u | 255);
  EXPECT_EQ(info.mode, 1);
  KXDrawAttribute* opaque = kxDrawBkgrnd(canvas_, 0, 255);
  EXPECT_NE(opaque, byColour);
  kxDrawGetBk(canvas_, opaque, &info);
  EXPECT_EQ(info.mode, 2);
  EXPECT_EQ(info.color, 255u);
}

TEST_F(CanvasTest, PensKeepWindowsStylesAndAtLeastOnePixel) {
  KXDrawAttribute* pen = kxDrawPen(canvas_, 9, 0, 0x80000005);
  EXPECT_EQ(pen->pen.style, 0);
  EXPECT_EQ(pen->pen.width, 1);
  EXPECT_EQ(pen->pen.color, 5u);
  kxDrawSetUnits(canvas_, 1);
  KXDrawPenInfo info{};
  kxDrawGetPen(canvas_, kxDrawPen(canvas_, 5, 3, 0), &info);
  EXPECT_EQ(info.style, 5);
  EXPECT_EQ(info.width, 3);
}

TEST_F(CanvasTest, FontsEndInPoints) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0);
  ASSERT_NE(font, nullptr);
  EXPECT_LT(font->font.height, 0);
  EXPECT_EQ(font->font.pitchAndFamily, 0x22);
  EXPECT_EQ(kxDrawFont(canvas_, font->font.height, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0), font);
  EXPECT_NE(kxDrawFont(canvas_, font->font.height, 0, 400, 0, 0, 0, 0, 2, 2, L"ARIAL", 0), font);
  KXDrawFontInfo info{};
  kxDrawGetFont(canvas_, font, &info);
  EXPECT_EQ(info.height, font->font.height);
  EXPECT_EQ(info.pitch, 2);
  EXPECT_EQ(info.family, 2);
  EXPECT_STREQ(info.face, L"Arial");
  EXPECT_STREQ(kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 0, nullptr, 0)->font.face, L"");
}

TEST_F(CanvasTest, AMeasuredFontRequestGivesItsRecordAgain) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1);
  ASSERT_NE(font, nullptr);
  const uint32_t count = record()->attributeCount;
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
  EXPECT_EQ(record()->attributeCount, count);
  // More requests than the canvas keeps, then each again: every one gives the record of its
  // values, the same as the first time.
  std::vector<KXDrawAttribute*> made;
  for (int height = 8; height < 40; ++height)
    made.push_back(kxDrawFont(canvas_, height, 0, 700, 1, 0, 0, 0, 2, 2, L"Arial", 1));
  for (int height = 39; height >= 8; --height)
    EXPECT_EQ(kxDrawFont(canvas_, height, 0, 700, 1, 0, 0, 0, 2, 2, L"Arial", 1), made[height - 8]) << height;
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
  // The request is its height on the screen: the same height given in other units is the
  // same font.
  kxDrawSetUnits(canvas_, 0);
  const int32_t pixels = kxDrawGetLYtoPY(canvas_, 16);
  KXDrawAttribute* other = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1);
  kxDrawSetUnits(canvas_, 1);
  EXPECT_EQ(kxDrawFont(canvas_, pixels, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), other);
  // A font that does not follow the zoom is a record of its own.
  EXPECT_NE(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0), font);
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
}

TEST_F(CanvasTest, MeasuringCountsOneAmpersandOfAPair) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 0);
  int h1 = 0, wA = 0, wAmp = 0, wB = 0, h2 = 0, w2 = 0, wPlain = 0, hPlain = 0;
  kxDrawTextSize(canvas_, L"A", font, &h1, &wA);
  kxDrawTextSize(canvas_, L"&&", font, &h1, &wAmp);
  kxDrawTextSize(canvas_, L"B", font, &h1, &wB);
  EXPECT_EQ(kxDrawTextSize(canvas_, L"A&&B\rC", font, &h2, &w2), 1);
  EXPECT_EQ(h2, 2 * h1);
  EXPECT_EQ(w2, wA + wAmp + wB);
  kxDrawTextSize(canvas_, L"A&B", font, &hPlain, &wPlain);
  EXPECT_EQ(wPlain, wA + wB);
  EXPECT_EQ(kxDrawTextSize(canvas_, nullptr, font, &h2, &w2), 0);
}

TEST_F(CanvasTest, AttributesOfAnotherCanvasCountAsNull) {
  HWND other = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 100, 100, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  KXDrawAttribute* foreign = kxDrawBkgrnd(other, 2, 255);
  EXPECT_EQ(kxDrawGetBk(canvas_, foreign, nullptr), 0u);
  KXDrawGob* text = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, foreign, L"x", 0, 0, 0, 0,
                               10, 10, 0, 0);
  EXPECT_EQ(kxDrawGetGobBk(canvas_, text), nullptr);
  DestroyWindow(other);
  EXPECT_EQ(kxDrawGetBk(other, foreign, nullptr), 0u);
}

}  // namespace
