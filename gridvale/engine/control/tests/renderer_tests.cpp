// The rendering engine, turned text and text measuring, drawn into DIB sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "control/tests/paint_fixture.h"
#include "kxcommon/kc_draw.h"
#include "layout/paint_entry.h"
#include "layout/rotated_text.h"
#include "layout/screen_renderer.h"

namespace {

using painttest::Dib;

TEST(RotatePoint, TurnsClockwiseOnTheScreenAndTruncates) {
  const struct {
    POINT point, centre;
    int angle;
    POINT expected;
  } cases[] = {
      {{10, 0}, {0, 0}, 90, {0, 10}},   {{-5, 3}, {0, 3}, 0, {-5, 3}},  // straight left of the centre, not turned
      {{7, 7}, {7, 7}, 45, {7, 7}},                                     // the centre stays
      {{10, 0}, {0, 0}, 180, {-10, 0}}, {{10, 0}, {0, 0}, 270, {0, -10}},
      {{10, 0}, {0, 0}, 450, {0, 10}},                                       // taken modulo 360
      {{0, 10}, {0, 0}, -90, {10, 0}},  {{20, 10}, {10, 10}, 45, {17, 17}},  // 10 * cos 45 = 7.07 truncated
  };
  for (const auto& c : cases) {
    const POINT turned = gvRotatePoint(c.point, c.centre, c.angle);
    EXPECT_EQ(turned.x, c.expected.x) << c.point.x << "," << c.point.y << " by " << c.angle;
    EXPECT_EQ(turned.y, c.expected.y) << c.point.x << "," << c.point.y << " by " << c.angle;
  }
}

// The box of the pixels that are not `background`, or an empty box.
RECT InkBox(const Dib& dib, COLORREF background) {
  RECT box = {dib.width(), dib.height(), -1, -1};
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (dib.Pixel(x, y) != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

LOGFONTW FontTurnedBy(int tenths) {
  LOGFONTW font = {};
  font.lfHeight = -16;
  font.lfEscapement = font.lfOrientation = tenths;
  font.lfQuality = NONANTIALIASED_QUALITY;
  wcscpy(font.lfFaceName, L"Tahoma");
  return font;
}

// Text at 90 degrees drawn about the bottom-left corner of its rectangle stands
// upwards from that corner: its pixels lie in the upright text's box turned by a
// quarter, directly and through the off-screen surface with a transparency.
TEST(RenderingEngine, TextAtNinetyDegreesLiesInTheTurnedRectangle) {
  GVScreenRenderer renderer(nullptr);
  const wchar_t text[] = L"Turned";
  for (int transparency : {0, 1}) {
    Dib dib(200, 200, RGB(255, 255, 255));
    SetTextColor(dib.dc(), RGB(0, 0, 0));
    SetBkMode(dib.dc(), TRANSPARENT);
    LOGFONTW upright = FontTurnedBy(0);
    HFONT font = CreateFontIndirectW(&upright);
    HGDIOBJ old = SelectObject(dib.dc(), font);
    SIZE extent = {};
    GetTextExtentPoint32W(dib.dc(), text, 6, &extent);
    const int line = gvLineHeight(dib.dc());
    const LOGFONTW turned = FontTurnedBy(900);
    RECT rect = {100, 50, 190, 150};
    renderer.DrawRotatedText(dib.dc(), text, -1, &rect, DT_LEFT | DT_BOTTOM, transparency, 0, &turned);
    SelectObject(dib.dc(), old);
    DeleteObject(font);
    const RECT box = InkBox(dib, RGB(255, 255, 255));
    ASSERT_LT(box.left, box.right) << "something was drawn, transparency " << transparency;
    EXPECT_GE(box.left, 100 - line - 1) << transparency;
    EXPECT_LE(box.right, 101) << transparency;
    EXPECT_GE(box.top, 150 - extent.cx - 1) << transparency;
    EXPECT_LE(box.bottom, 151) << transparency;
    EXPECT_GT(box.bottom - box.top, box.right - box.left) << "standing, not lying";
  }
}

// Without a font record the renderer answers the alignment flags of the format.
TEST(RenderingEngine, RotatedTextWithoutAFontAnswersTheAlignment) {
  GVScreenRenderer renderer(nullptr);
  RECT rect = {0, 0, 10, 10};
  EXPECT_EQ(renderer.DrawRotatedText(nullptr, L"x", 1, &rect, DT_CENTER | DT_VCENTER, 0, 0, nullptr),
            KC_ALIGN_CENTER | KC_ALIGN_VCENTER);
  EXPECT_EQ(renderer.DrawRotatedText(nullptr, L"x", 1, &rect, DT_RIGHT | DT_BOTTOM, 0, 0, nullptr),
            KC_ALIGN_RIGHT | KC_ALIGN_BOTTOM);
  EXPECT_EQ(renderer.DrawRotatedText(nullptr, L"x", 1, &rect, 0, 0, 0, nullptr), KC_ALIGN_LEFT | KC_ALIGN_TOP);
}

// Transparent cell text lays the text colour over what is there by the opacity left.
TEST(RenderingEngine, CellTextWithTransparencyBlendsOverTheTarget) {
  GVScreenRenderer renderer(nullptr);
  Dib opaque(120, 40, RGB(255, 255, 255)), half(120, 40, RGB(255, 255, 255));
  for (Dib* dib : {&opaque, &half}) {
    SetTextColor(dib->dc(), RGB(0, 0, 0));
    SetBkMode(dib->dc(), TRANSPARENT);
    SelectObject(dib->dc(), GetStockObject(SYSTEM_FONT));
    RECT rect = {0, 0, 120, 40};
    renderer.DrawCellText(dib->dc(), L"MMMM", -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE, dib == &half ? 50 : 0, 0);
  }
  EXPECT_GT(opaque.Count(RGB(0, 0, 0), 0, 0, 120, 40), 0);
  EXPECT_EQ(half.Count(RGB(0, 0, 0), 0, 0, 120, 40), 0) << "no pixel takes the full colour";
  EXPECT_GT(half.CountNot(RGB(255, 255, 255), 0, 0, 120, 40), 0);
}

// Measuring: accelerator marks, lines split at carriage returns, one character as it is.
TEST(MeasureText, AcceleratorsAndLines) {
  Dib dib(10, 10);
  SelectObject(dib.dc(), GetStockObject(SYSTEM_FONT));
  auto extent = [&](const wchar_t* text) {
    SIZE size = {};
    GetTextExtentPoint32W(dib.dc(), text, static_cast<int>(wcslen(text)), &size);
    return size;
  };
  auto measured = [&](const wchar_t* text, int accelerator) {
    SIZE size = {-1, -1};
    gvMeasureText(dib.dc(), text, &size, accelerator);
    return size;
  };
  EXPECT_EQ(measured(L"a&&b", 1).cx, extent(L"a&b").cx);
  EXPECT_EQ(measured(L"&File", 1).cx, extent(L"File").cx);
  EXPECT_EQ(measured(L"&File", 0).cx, extent(L"&File").cx);
  EXPECT_EQ(measured(L"&", 1).cx, extent(L"&").cx);
  const SIZE lines = measured(L"a\rbbbb\rcc", 0);
  EXPECT_EQ(lines.cx, extent(L"bbbb").cx);
  EXPECT_EQ(lines.cy, 3 * extent(L"bbbb").cy);
  EXPECT_EQ(measured(nullptr, 1).cx, 0);
}

// The fraction of a time value: six digits without their trailing zeros.
TEST(RenderingEngine, FormatFractionDropsTrailingZeros) {
  GVScreenRenderer renderer(nullptr);
  std::wstring text = L"12";
  renderer.FormatFraction(&text, 500000);
  EXPECT_EQ(text, L"12.5");
  renderer.FormatFraction(&text, 0);
  EXPECT_EQ(text, L"12.5");
  text.clear();
  renderer.FormatFraction(&text, 123);
  EXPECT_EQ(text, L".000123");
}

// Justified lines reach the right edge; the last line of a paragraph does not.
TEST(FormattedText, JustifiedLinesReachTheRightEdge) {
  Dib dib(200, 100, RGB(255, 255, 255));
  SetTextColor(dib.dc(), RGB(0, 0, 0));
  SetBkMode(dib.dc(), TRANSPARENT);
  SelectObject(dib.dc(), GetStockObject(SYSTEM_FONT));
  RECT rect = {0, 0, 150, 100};
  const int line = gvLineHeight(dib.dc());
  const int height = KcDrawTextEx(dib.dc(), L"aa bb cc dd ee ff gg hh ii jj kk", -1, &rect,
                                  KC_DT_JUSTIFY | DT_WORDBREAK, nullptr, 0, 1.0, 0.0, 0);
  ASSERT_GE(height, 2 * line);
  const RECT first = InkBox(dib, RGB(255, 255, 255));
  EXPECT_GE(first.right, 148) << "the first line is spread to the edge";
  EXPECT_LE(first.right, 150);
  RECT measure = {0, 0, 150, 0};
  EXPECT_EQ(KcDrawTextEx(dib.dc(), L"aa bb cc dd ee ff gg hh ii jj kk", -1, &measure,
                         KC_DT_JUSTIFY | DT_WORDBREAK | DT_CALCRECT, nullptr, 0, 1.0, 0.0, 0),
            height);
  EXPECT_EQ(measure.bottom, height);
}

}  // namespace
