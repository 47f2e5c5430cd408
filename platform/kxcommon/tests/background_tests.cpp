/*
 * Paints backgrounds into small bitmaps and reads single pixels back, checking the drawing by its
 * result rather than by the calls it makes. The tests begin with a zeroed set of settings, change
 * just the fields they are about, send most of them through one helper that fixes the remaining
 * paint arguments, and compare colours exactly or within a tolerance. A canvas is refilled before
 * it is painted again, so that a pixel left by an earlier step cannot satisfy a later check.
 */
#include "kxcommon/kc_background.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "picture_seeds.h"

namespace {

using seeds::Canvas;
using seeds::Rgba;

// Stands for "not painted". A Canvas made without a colour is expected to hold it from the start,
// which the first check outside a rectangle relies on.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The fields not set here stay zero: brush mode 0, no transparency and no picture.
KcBackground Plain(uint32_t color) {
  KcBackground b = {};
  b.color = color;
  b.gradientRepetitionLength = 100;
  b.gradientScale = 100;
  b.gradientSpread = 100;
  b.pictureScaleX = 100;
  b.pictureScaleY = 100;
  return b;
}

// The start colour goes in `color`, the field a plain background uses too, and only the end colour
// has a gradient field.
KcBackground Gradient(int mode, COLORREF from, COLORREF to) {
  KcBackground b = Plain(from);
  b.brushMode = static_cast<int16_t>(mode);
  b.gradientColor = to;
  return b;
}

// Each channel is compared by itself and the tolerance is inclusive: 128 with tolerance 6 accepts
// 122 to 134. The high byte of the colours is ignored.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The rectangle is a copy, so that callers can write it in braces and its address can still be
// passed on.
int Paint(const Canvas& canvas, const KcBackground& b, RECT r) {
  return KcBackgroundPaint(canvas.dc(), &b, &r, 0, 1.0, 1.0, 0, 0);
}

TEST(Background, SpecialAndTransparentAsTheSettingsSay) {
  // The last two columns are the expected answers, which are independent: a transparent colour in
  // mode 0 is transparent but not special, while an opaque gradient is special but not
  // transparent.
  struct Case {
    int mode;
    uint32_t color;
    int transparency, gradientTransparency, pictureTransparency;
    int special, transparent;
  } cases[] = {
      {0, RGB(1, 2, 3), 0, 0, 0, 0, 0},  {0, KC_COLOR_TRANSPARENT, 0, 0, 0, 0, 1},
      {0, RGB(1, 2, 3), 30, 0, 0, 1, 1}, {1, RGB(1, 2, 3), 0, 0, 0, 1, 0},
      {2, RGB(1, 2, 3), 0, 40, 0, 1, 1}, {5, KC_COLOR_TRANSPARENT, 0, 0, 0, 1, 1},
      {6, RGB(1, 2, 3), 0, 0, 0, 1, 0},  {6, RGB(1, 2, 3), 0, 0, 50, 1, 1},
      {7, RGB(1, 2, 3), 0, 0, 0, 0, 0},  // no such mode: a plain colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " transparency " << c.transparency);
    KcBackground b = Plain(c.color);
    b.brushMode = static_cast<int16_t>(c.mode);
    b.transparency = static_cast<int16_t>(c.transparency);
    b.gradientTransparency = static_cast<int16_t>(c.gradientTransparency);
    b.pictureTransparency = static_cast<int16_t>(c.pictureTransparency);
    EXPECT_EQ(KcBackgroundIsSpecial(&b), c.special);
    EXPECT_EQ(KcBackgroundIsTransparent(&b), c.transparent);
  }
  // Null settings answer 0 to both questions.
  EXPECT_EQ(KcBackgroundIsSpecial(nullptr), 0);
  EXPECT_EQ(KcBackgroundIsTransparent(nullptr), 0);
}

TEST(Background, GradientsRunFromTheColourToTheGradientColour) {
  // An odd size gives an exact middle: pixel 50 of 0 to 100 is halfway, where 255 and 0 mix to
  // about 128.
  Canvas canvas(101, 101);
  ASSERT_EQ(Paint(canvas, Gradient(KC_BRUSH_HORIZONTAL, RGB(255, 0, 0), RGB(0, 0, 255)), {0, 0, 101, 20}), 1);
  EXPECT_TRUE(Near(canvas.At(0, 5), RGB(255, 0, 0), 4));
  EXPECT_TRUE(Near(canvas.At(100, 5), RGB(0, 0, 255), 4));
  EXPECT_TRUE(Near(canvas.At(50, 5), RGB(128, 0, 128), 6));
  EXPECT_EQ(canvas.At(50, 20), kMagenta);  // nothing outside the rectangle

  canvas.Fill(kMagenta);
  Paint(canvas, Gradient(KC_BRUSH_VERTICAL, RGB(0, 0, 0), RGB(255, 255, 255)), {0, 0, 10, 101});
  EXPECT_TRUE(Near(canvas.At(5, 0), RGB(0, 0, 0), 4));
  EXPECT_TRUE(Near(canvas.At(5, 100), RGB(255, 255, 255), 4));
  EXPECT_TRUE(Near(canvas.At(5, 50), RGB(128, 128, 128), 6));

  // 90 degrees runs upwards: the colour at the bottom.
  KcBackground angle = Gradient(KC_BRUSH_ANGLE, RGB(0, 255, 0), RGB(0, 0, 0));
  angle.gradientAngle = 90;
  canvas.Fill(kMagenta);
  Paint(canvas, angle, {0, 0, 101, 101});
  EXPECT_TRUE(Near(canvas.At(50, 100), RGB(0, 255, 0), 6));
  EXPECT_TRUE(Near(canvas.At(50, 0), RGB(0, 0, 0), 6));

  canvas.Fill(kMagenta);
  // Here the start colour lies at the edge and the gradient colour in the centre.
  Paint(canvas, Gradient(KC_BRUSH_RECTANGLE, RGB(255, 255, 255), RGB(0, 0, 0)), {0, 0, 101, 101});
  EXPECT_TRUE(Near(canvas.At(0, 50), RGB(255, 255, 255), 6));
  EXPECT_TRUE(Near(canvas.At(50, 50), RGB(0, 0, 0), 6));

  canvas.Fill(kMagenta);
  Paint(canvas, Gradient(KC_BRUSH_RADIAL, RGB(255, 255, 255), RGB(0, 0, 0)), {0, 0, 101, 101});
  EXPECT_TRUE(Near(canvas.At(50, 50), RGB(0, 0, 0), 8));
  // Only the order is checked: the corner must be lighter than a point halfway to the centre.
  EXPECT_GT(GetRValue(canvas.At(0, 0)), GetRValue(canvas.At(25, 25)));
}

TEST(Background, RepetitionAndFocusShapeTheRuns) {
  Canvas canvas(100, 4);
  KcBackground twice = Gradient(KC_BRUSH_HORIZONTAL, RGB(255, 0, 0), RGB(0, 0, 255));
  twice.gradientRepetitionMode = 1;
  // Two runs over 100 pixels are 50 pixels each, so pixel 50 starts again at red. Pixel 49 is one
  // step short of the first run's end, about 250 of 255 blue, hence the wider tolerance.
  twice.gradientRepetitionCount = 2;
  Paint(canvas, twice, {0, 0, 100, 4});
  EXPECT_TRUE(Near(canvas.At(0, 1), RGB(255, 0, 0), 6));
  EXPECT_TRUE(Near(canvas.At(50, 1), RGB(255, 0, 0), 6));
  EXPECT_TRUE(Near(canvas.At(49, 1), RGB(0, 0, 255), 12));

  KcBackground focused = Gradient(KC_BRUSH_HORIZONTAL, RGB(255, 0, 0), RGB(0, 0, 255));
  // The gradient colour is reached at the middle and the run then goes back to the start colour.
  focused.gradientFocus = 50;
  canvas.Fill(kMagenta);
  Paint(canvas, focused, {0, 0, 100, 4});
  EXPECT_TRUE(Near(canvas.At(0, 1), RGB(255, 0, 0), 6));
  EXPECT_TRUE(Near(canvas.At(50, 1), RGB(0, 0, 255), 6));
  EXPECT_TRUE(Near(canvas.At(99, 1), RGB(255, 0, 0), 12));
}

TEST(Background, TransparencyBlendsOverWhatIsThere) {
  Canvas canvas(10, 10, RGB(0, 0, 0));
  KcBackground half = Plain(RGB(255, 255, 255));
  half.transparency = 50;
  ASSERT_EQ(Paint(canvas, half, {0, 0, 10, 10}), 1);
  EXPECT_TRUE(Near(canvas.At(5, 5), RGB(128, 128, 128), 3));

  canvas.Fill(RGB(0, 0, 0));
  // With both colours white, only the opacity can change along the run. One pixel of ten is worth
  // about 26 of 255, which the tolerance of 30 covers.
  KcBackground fading = Gradient(KC_BRUSH_HORIZONTAL, RGB(255, 255, 255), RGB(255, 255, 255));
  fading.gradientTransparency = 100;
  Paint(canvas, fading, {0, 0, 10, 10});
  EXPECT_TRUE(Near(canvas.At(0, 5), RGB(255, 255, 255), 30));
  EXPECT_TRUE(Near(canvas.At(9, 5), RGB(0, 0, 0), 30));

  // A transparent colour paints nothing; the call's own transparency blends a plain one.
  canvas.Fill(kMagenta);
  EXPECT_EQ(Paint(canvas, Plain(KC_COLOR_TRANSPARENT | RGB(0, 0, 0)), {0, 0, 10, 10}), 0);
  EXPECT_EQ(canvas.At(5, 5), kMagenta);
  canvas.Fill(RGB(0, 0, 0));
  KcBackground white = Plain(RGB(255, 255, 255));
  RECT all = {0, 0, 10, 10};
  ASSERT_EQ(KcBackgroundPaintEx(canvas.dc(), canvas.dc(), &white, &all, 0, 1.0, 1.0, 0, 0, 0.75, 0, 0), 1);
  // Three quarters transparent, white adds a quarter of 255 to the black, about 64.
  EXPECT_TRUE(Near(canvas.At(5, 5), RGB(64, 64, 64), 3));
}

TEST(Background, PicturesTileStretchAndCentre) {
  const std::wstring dir = seeds::TempDir(L"kcbackground");
  const std::wstring path = dir + L"\\tile.png";
  // 2 x 2: red green / blue white.
  ASSERT_TRUE(seeds::Write(
      path, seeds::Png(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}})));
  KcBackground b = Plain(RGB(0, 0, 0));
  b.brushMode = KC_BRUSH_PICTURE;
  b.pictureFile = path.c_str();
  Canvas canvas(8, 8);

  b.pictureMode = KC_PICTURE_MODE_TILE;
  // Tiles count from the rectangle's corner, not the canvas's: pixel 4 is offset 3, the tile's
  // second column and row (white), and pixel 5 is offset 4, red again.
  ASSERT_EQ(Paint(canvas, b, {1, 1, 6, 6}), 1);
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(3, 1), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(6, 6), kMagenta);

  b.pictureMode = KC_PICTURE_MODE_STRETCH;
  canvas.Fill(kMagenta);
  Paint(canvas, b, {0, 0, 8, 8});
  // Each source pixel becomes a 4 x 4 block, and the exact comparison on both sides of the border
  // allows no blending between blocks.
  EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));

  // Centred at its own size over the background colour; the loaded picture is used.
  KcPictureRequest request = {};
  request.name = path.c_str();
  b.picture = KcPictureLoad(&request);
  ASSERT_NE(b.picture, nullptr);
  // A name that cannot load proves that the picture already loaded is the one painted.
  b.pictureFile = L"no such file";
  b.pictureMode = KC_PICTURE_MODE_CENTRE;
  canvas.Fill(kMagenta);
  Paint(canvas, b, {0, 0, 8, 8});
  // Centring 2 pixels in 8 leaves 3 on each side, so the picture covers pixels 3 and 4.
  EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
  // The test owns the loaded picture and frees it only after the last paint that uses it; the
  // field is cleared before the next one.
  KcPictureFree(b.picture);

  // A picture that does not load leaves the background colour.
  b.picture = nullptr;
  canvas.Fill(kMagenta);
  // The paint still counts as done, since the colour was drawn.
  EXPECT_EQ(Paint(canvas, b, {0, 0, 8, 8}), 1);
  EXPECT_EQ(canvas.At(4, 4), RGB(0, 0, 0));
}

TEST(Background, PaintingKeepsNoGdiObjects) {
  Canvas canvas(50, 50);
  KcBackground kinds[] = {Gradient(KC_BRUSH_RADIAL, RGB(1, 2, 3), RGB(200, 100, 0)), Plain(RGB(9, 9, 9))};
  kinds[1].transparency = 20;
  // Counted once the canvas exists, so that its own objects stand on both sides of the comparison.
  // One object kept per paint would show as 400 more.
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 200; ++i)
    for (const KcBackground& b : kinds) Paint(canvas, b, {0, 0, 50, 50});
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
