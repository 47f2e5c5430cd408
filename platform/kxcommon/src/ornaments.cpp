// The right-hand ornaments of an edit frame: spin buttons and a button with three dots,
// each a raised button face at the right edge of a rectangle.
#include <algorithm>

#include "kxcommon/kc_draw.h"

namespace {

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  if (left >= right || top >= bottom) return;
  const RECT r = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A raised face over `r`: light on top and left, shadow on bottom and right.
void Face(HDC dc, const RECT& r) {
  Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
  if (r.right - r.left < 3 || r.bottom - r.top < 3) return;
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, GetSysColor(COLOR_3DDKSHADOW));
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, GetSysColor(COLOR_3DDKSHADOW));
  Fill(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
  Fill(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
}

// The button strip at the right of `rect`; its width, 0 when nothing fits.
int Strip(const RECT* rect, HDC dc, RECT* strip) {
  if (!rect || !dc || rect->left >= rect->right || rect->top >= rect->bottom) return 0;
  const int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rect->right - rect->left);
  *strip = {rect->right - width, rect->top, rect->right, rect->bottom};
  return width;
}

// A black triangle of horizontal lines, pointing up or down, centred in `r`.
void Triangle(HDC dc, const RECT& r, bool up) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int half = std::max<int>(1, std::min<int>((r.right - r.left) / 4, (r.bottom - r.top) / 3));
  for (int i = 0; i < half; ++i) {
    const int y = up ? cy - half / 2 + i : cy + half / 2 - i;
    Fill(dc, cx - i, y, cx + i + 1, y + 1, RGB(0, 0, 0));
  }
}

}  // namespace

KCAPI int KcDrawOrnament10(const RECT* rect, HDC dc) {
  RECT strip;
  const int width = Strip(rect, dc, &strip);
  if (!width) return 0;
  const int middle = (strip.top + strip.bottom) / 2;
  const RECT upper = {strip.left, strip.top, strip.right, middle};
  const RECT lower = {strip.left, middle, strip.right, strip.bottom};
  Face(dc, upper);
  Face(dc, lower);
  Triangle(dc, upper, true);
  Triangle(dc, lower, false);
  return width;
}

KCAPI int KcDrawOrnament12(const RECT* rect, HDC dc) {
  RECT strip;
  const int width = Strip(rect, dc, &strip);
  if (!width) return 0;
  Face(dc, strip);
  const int cx = (strip.left + strip.right) / 2, y = (strip.top + strip.bottom) / 2;
  for (int dot = -1; dot <= 1; ++dot) Fill(dc, cx + dot * 3 - 1, y, cx + dot * 3 + 1, y + 2, RGB(0, 0, 0));
  return width;
}
