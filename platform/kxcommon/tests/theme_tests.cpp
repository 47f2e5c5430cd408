/*
 * Checks how the theme wrappers answer when visual styles are not active, then draws the classic
 * check boxes, radio buttons and button frames on a canvas and reads pixels back. The drawing
 * tests look at single points and at counts of one colour, not at whole images, so they do not
 * depend on the exact shape of a mark.
 */
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_theme.h"

#include <gtest/gtest.h>

#include "picture_seeds.h"

namespace {

using seeds::Canvas;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

int CountOf(const Canvas& canvas, int size, COLORREF color) {
  int count = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) count += canvas.At(x, y) == color;
  return count;
}

TEST(Theme, WithoutVisualStylesEveryThemeCallFailsCleanly) {
  // The expectations below hold only without visual styles, so the test is skipped elsewhere.
  if (KcThemeIsSupported()) GTEST_SKIP() << "visual styles are active here";
  EXPECT_EQ(KcThemeOpen(nullptr, L"Button"), nullptr);
  RECT r = {0, 0, 10, 10};
  SIZE size = {};
  EXPECT_EQ(KcThemeDrawBackground(nullptr, nullptr, 1, 1, &r, &r), E_FAIL);
  EXPECT_EQ(KcThemePartSize(nullptr, nullptr, 3, 1, nullptr, 1, &size), E_FAIL);
  // Closing the null handle that a failed open returns counts as success, so a caller can close
  // without testing it first.
  EXPECT_EQ(KcThemeClose(nullptr), S_OK);
  KXXPThemeHelp holder;
  EXPECT_FALSE(KXXPThemeHelp::IsXpThemeSupported());
  EXPECT_FALSE(holder.OpenThemeData(nullptr, L"Button"));
  EXPECT_EQ(holder.DrawThemeBackground(nullptr, 1, 1, &r, &r), E_FAIL);
}

TEST(ClassicParts, CheckBitmapsShowTheirStateAndLeaveTheCornersClear) {
  const int size = KcCheckBoxSize();
  ASSERT_GT(size, 0);
  struct Case {
    int kind, state, threeD;
  } cases[] = {{KC_CHECK_KIND_CHECKBOX, KC_CHECK_OFF, 1},   {KC_CHECK_KIND_CHECKBOX, KC_CHECK_ON, 1},
               {KC_CHECK_KIND_CHECKBOX, KC_CHECK_OTHER, 1}, {KC_CHECK_KIND_CHECKBOX, KC_CHECK_ON, 0},
               {KC_CHECK_KIND_RADIO, KC_CHECK_OFF, 1},      {KC_CHECK_KIND_RADIO, KC_CHECK_ON, 1}};
  // Black pixels by case index: 0 and 1 are the box off and on, 4 and 5 the radio button off and
  // on. The comparisons after the loop rely on this order.
  int dark[6] = {};
  for (int i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    HBITMAP bitmap = KcCreateCheckBitmap(c.kind, c.state, RGB(255, 255, 0), c.threeD);
    ASSERT_NE(bitmap, nullptr);
    Canvas canvas(size, size);
    ASSERT_EQ(KcDrawBitmapTransparent(canvas.dc(), bitmap, 0, 0, KC_CHECK_TRANSPARENT), 1);
    DeleteObject(bitmap);
    dark[i] = CountOf(canvas, size, RGB(0, 0, 0));
    EXPECT_GT(CountOf(canvas, size, RGB(255, 255, 0)), 0) << "the face takes the background, case " << i;
    if (c.kind == KC_CHECK_KIND_RADIO) {
      // The corner lies outside the round button, so the canvas colour must still show through
      // there.
      EXPECT_EQ(canvas.At(0, 0), kMagenta) << "case " << i;
    }
  }
  EXPECT_GT(dark[1], dark[0]);  // the check mark
  EXPECT_GT(dark[5], dark[4]);  // the dot
  HBITMAP plain = KcCreateCheckBitmap(KC_CHECK_KIND_CHECKBOX, KC_CHECK_ON, -1, 1);
  EXPECT_NE(plain, nullptr);
  DeleteObject(plain);
}

TEST(ClassicParts, ButtonFramesPaintTheButtonFace) {
  Canvas canvas(20, 20);
  RECT r = {0, 0, 20, 20};
  ASSERT_EQ(KcDrawPushButtonFrame(canvas.dc(), &r, 0), 1);
  EXPECT_EQ(canvas.At(10, 10), GetSysColor(COLOR_BTNFACE));
  // Clears the previous button; its face colour would otherwise satisfy the next check even if
  // nothing were drawn.
  canvas.Fill(kMagenta);
  ASSERT_EQ(KcDrawDropButtonFrame(canvas.dc(), &r, 0), 1);
  EXPECT_EQ(canvas.At(3, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canvas.At(10, 11), RGB(0, 0, 0));  // the arrow
  canvas.Fill(RGB(0, 0, 0));
  EXPECT_EQ(KcDrawDisabled(canvas.dc(), &r), 1);
  EXPECT_EQ(KcDrawDisabled(nullptr, &r), 0);
}

}  // namespace
