// The paint through WM_PRINTCLIENT: band tree boxes, the module's pictures and cursor,
// text with a transparency and the borders that take room inside a rectangle.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;
using canvas_tests::Picture;

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

class PaintTest : public CanvasTest {
 protected:
  KXDrawBand* WhiteBand(int bottom) {
    kxDrawSetUnits(canvas_, 1);
    KXDrawBackground white{};
    white.color = kWhite;
    return kxDrawSection(canvas_, nullptr, 1, bottom, L"Band", &white, nullptr, 0);
  }
  // The darkest channel value over a client rectangle (255 when all is white).
  static int Darkest(const Picture& picture, int l, int t, int r, int b) {
    int darkest = 255;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) {
        const COLORREF p = picture.At(x, y);
        darkest = std::min({darkest, int(GetRValue(p)), int(GetGValue(p)), int(GetBValue(p))});
      }
    return darkest;
  }
  KXDrawGob* Button(KXDrawBand* band, int action) {
    return kxDrawButton(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"", 0, 0, 10, 10, 74, 74,
                        0, action, 0, 0, nullptr, 1, 0, 1, 0);
  }
};

TEST_F(PaintTest, TreeBoxesSitLeftOfEachBandsContent) {
  KXDrawBand* expand = WhiteBand(100);
  KXDrawBand* flagged = WhiteBand(200);
  KXDrawBand* plain = WhiteBand(280);
  kxDrawSectionTree(canvas_, expand, 40, 1, 0, 0, 0);   // extra room: an expand box at x 56 - 24
  kxDrawSectionTree(canvas_, flagged, 40, 1, 1, 1, 0);  // after its level: the green marker
  kxDrawSectionTree(canvas_, plain, 40, 1, 0, 1, 0);    // neither: the silver marker
  kxDrawTree(canvas_, 1);                               // boxes at the top of each band area
  {
    Picture picture(canvas_, 400, 300);
    EXPECT_EQ(picture.At(32, 7), kBlack);                // the expand box's frame
    EXPECT_EQ(picture.At(35, 5), kWhite);                // its face
    EXPECT_EQ(picture.At(38, 7), kBlack);                // the plus: across
    EXPECT_EQ(picture.At(36, 5), kBlack);                // and down
    EXPECT_EQ(picture.At(60, 121), RGB(0, 255, 0));      // the marker of a band after its level
    EXPECT_EQ(picture.At(20, 221), RGB(192, 192, 192));  // the marker of a plain level band
    EXPECT_EQ(picture.At(60, 150), kWhite);              // no expand box without the extra room
  }
  kxDrawTree(canvas_, 2);  // at the bottom of each band area
  {
    Picture picture(canvas_, 400, 300);
    EXPECT_EQ(picture.At(60, 121), kWhite);
    EXPECT_EQ(picture.At(60, 194), RGB(0, 255, 0));
  }
  kxDrawTree(canvas_, 0);
  Picture off(canvas_, 400, 300);
  EXPECT_EQ(off.At(36, 7), kWhite);
  EXPECT_EQ(off.At(60, 121), kWhite);
}

TEST_F(PaintTest, DefaultPictureButtonsShowTheModulesBitmaps) {
  KXDrawBand* band = WhiteBand(100);
  KXDrawGob* button = Button(band, 1);
  Picture first(canvas_, 400, 300);
  EXPECT_EQ(Darkest(first, 20, 20, 64, 64), 0);  // resource 200's glyph, stretched
  kxDrawGobDelete(canvas_, button, 0);
  button = Button(band, 21);
  Picture none(canvas_, 400, 300);
  EXPECT_GT(Darkest(none, 20, 20, 64, 64), 0);  // no picture for action 21
  HBITMAP last = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(218), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(last, nullptr);
  DeleteObject(last);
}

TEST_F(PaintTest, TheColumnCursorIsThePaintersOwn) {
  HCURSOR cursor = record()->columnCursor;
  ASSERT_NE(cursor, nullptr);
  EXPECT_NE(cursor, LoadCursorW(nullptr, IDC_SIZEWE));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 15u);
  EXPECT_EQ(info.yHotspot, 15u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

TEST_F(PaintTest, TextWithATransparencyIsBlended) {
  KXDrawBand* band = WhiteBand(100);
  KXDrawAttribute* font = kxDrawFont(canvas_, 40, 0, 700, 0, 0, 0, 0, 2, 2, L"Arial", 0);
  KXDrawGob* text = kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, font, nullptr, L"MMMM", kBlack, 0, 10,
                               10, 300, 90, 0, 1);
  Picture solid(canvas_, 400, 300);
  EXPECT_EQ(Darkest(solid, 10, 10, 300, 90), 0);
  kxDrawSetGobTransparency(canvas_, text, 50);
  Picture half(canvas_, 400, 300);
  const int darkest = Darkest(half, 10, 10, 300, 90);
  EXPECT_GE(darkest, 110);  // half of black over white
  EXPECT_LE(darkest, 150);
  kxDrawSetGobTransparency(canvas_, text, 100);
  Picture gone(canvas_, 400, 300);
  EXPECT_EQ(Darkest(gone, 10, 10, 300, 90), 255);
}

TEST_F(PaintTest, ButtonBordersTakeTheirRoomAtTheRight) {
  WhiteBand(100);
  KXDrawBand* band = WhiteBand(200);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    int border;
    int x, y;
    COLORREF color;
  } cases[] = {
      {7, 210 - w + 3, 123, face},                 // the drop-down face
      {7, 210 - w / 2, 120 + 2 + 16 / 3, kBlack},  // its arrow's first line
      {7, 210 - w - 3, 123, kWhite},               // left of the button
      {8, 210 - w - 3, 123, face},                 // style 8 is wider by half the face
      {10, 210 - w + 3, 124, face},                // the spin buttons
      {12, (420 - w) / 2 - 3, 130, kBlack},        // the dots
      {9, 210 - w + 3, 123, kWhite},               // 9 draws nothing
  };
  for (const Case& c : cases) {
    KXDrawGob* text = kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"", kBlack,
                                 c.border << 16, 10, 120, 210, 140, 0, 1);
    Picture picture(canvas_, 400, 300);
    EXPECT_EQ(picture.At(c.x, c.y), c.color) << c.border << " at " << c.x << "," << c.y;
    kxDrawGobDelete(canvas_, text, 0);
  }
}

}  // namespace

// Outline mode frames every control (a gob with owner data) one pixel outside its
// rectangle in the button-face colour; turning it off takes the frames away again.
TEST_F(PaintTest, OutlineModeFramesControls) {
  KXDrawBand* band = WhiteBand(100);
  KXDrawGob* text = Text(band, 10, 10, 60, 40, L"");
  static int record = 0;
  kxDrawSetUserData(canvas_, text, &record);
  EXPECT_EQ(kxDrawOutlineState(canvas_), 0);
  Picture plain(canvas_, 400, 300);
  EXPECT_EQ(plain.At(9, 25), kWhite);
  EXPECT_NE(kxDrawOutline(canvas_, 1), 0);
  EXPECT_EQ(kxDrawOutlineState(canvas_), 1);
  Picture outlined(canvas_, 400, 300);
  const COLORREF frame = GetSysColor(COLOR_BTNFACE);
  for (const POINT p : {POINT{9, 25}, POINT{35, 9}, POINT{60, 25}, POINT{35, 40}})
    EXPECT_EQ(outlined.At(p.x, p.y), frame) << p.x << "," << p.y;
  EXPECT_EQ(outlined.At(5, 25), kWhite);
  kxDrawOutline(canvas_, 0);
  Picture again(canvas_, 400, 300);
  EXPECT_EQ(again.At(9, 25), kWhite);
  EXPECT_EQ(kxDrawOutline(owner_, 1), 0);  // not a canvas
  EXPECT_EQ(kxDrawOutlineState(owner_), 0);
}

// A selection (a group of gobs handled one by one) made of a foreground-layer text and a
// band's text draws both, each in its own pass, and keeps drawing them after a repaint.
TEST_F(PaintTest, ASelectionAcrossALayerAndABandDrawsEveryMember) {
  KXDrawBand* band = WhiteBand(200);
  KXDrawAttribute* font = kxDrawFont(canvas_, 40, 0, 700, 0, 0, 0, 0, 2, 2, L"Arial", 0);
  KXDrawGob* layered = kxDrawText(canvas_, canvas_tests::Layer(2), nullptr, nullptr, nullptr, nullptr, font, nullptr,
                                  L"MM", kBlack, 0, 10, 10, 150, 60, 0, 1);
  KXDrawGob* banded = kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, font, nullptr, L"MM", kBlack, 0, 10,
                                 80, 150, 130, 0, 1);
  ASSERT_NE(layered, nullptr);
  ASSERT_NE(banded, nullptr);
  static int record = 0;
  for (KXDrawBand* groupBand : {canvas_tests::Layer(2), band}) {
    KXDrawGob* group = kxDrawGroup(canvas_, groupBand, &record);
    ASSERT_NE(group, nullptr);
    kxDrawGroupAdd(canvas_, group, groupBand == band ? banded : layered);
    kxDrawGroupAdd(canvas_, group, groupBand == band ? layered : banded);
    kxDrawSetGroupCoord(canvas_, group);
    for (int paint = 0; paint < 2; ++paint) {
      Picture picture(canvas_, 400, 300);
      EXPECT_LT(Darkest(picture, 10, 10, 150, 60), 100) << paint;
      EXPECT_LT(Darkest(picture, 10, 80, 150, 130), 100) << paint;
    }
    kxDrawGroupDisolve(canvas_, group);
  }
}
