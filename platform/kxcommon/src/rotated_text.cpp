// Text through an off-screen surface: drawn upright as white on black (its coverage),
// then laid onto the target in the target's text colour, turned about a pivot and
// with a transparency, pixel by pixel over a copy of the target's pixels.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <new>

#include "kxcommon/kc_draw.h"
#include "kxsupport/dib.h"

namespace {

// Lets a caller draw text upright into a black off-screen surface, then lays it onto a target,
// turned. KcRotatedTextBegin fills the state and supplies the dc to draw in, KcRotatedTextBlit
// reads the surface back and blends its covered pixels in the target's text colour, and
// KcRotatedTextEnd releases the surface. The state carries all that these calls share: one that
// Begin refused or End cleared has a null dc, which makes Blit return 0 and End do nothing.
// KcRotatePoint stands apart and turns a single point.
uint32_t blend(uint32_t under, COLORREF color, int alpha) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  const int ur = (under >> 16) & 0xFF, ug = (under >> 8) & 0xFF, ub = under & 0xFF;
  const int nr = ur + (r - ur) * alpha / 255, ng = ug + (g - ug) * alpha / 255, nb = ub + (b - ub) * alpha / 255;
  return (under & 0xFF000000u) | (static_cast<uint32_t>(nr) << 16) | (static_cast<uint32_t>(ng) << 8) |
         static_cast<uint32_t>(nb);
}

}  // namespace

KCAPI POINT KcRotatePoint(POINT point, POINT centre, int angle) {
  // The radius would be 0 here, and dy / r below would be 0 / 0.
  if (point.x == centre.x && point.y == centre.y) return point;
  const double pi = 3.1415926535, twoPi = 6.283185307;
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  const double r = sqrt(dx * dx + dy * dy);
  // asin gives -pi/2..pi/2; a point left of the centre lies in the other half turn.
  double t = asin(std::clamp(dy / r, -1.0, 1.0));
  // With dx = -3 and dy = 4, asin gives 0.927; pi less that is 2.214, whose cosine is the wanted
  // -0.6.
  if (dx < 0) t = pi - t;
  if (t < 0) t += twoPi;
  double turned = t + (angle % 360) / 180.0 * pi;
  if (turned > twoPi) turned -= twoPi;
  POINT result;
  result.x = static_cast<LONG>(centre.x + r * cos(turned));
  result.y = static_cast<LONG>(centre.y + r * sin(turned));
  return result;
}

KCAPI int KcRotatedTextBegin(HDC target, KcRotatedText* state, const RECT* rect, int angle, int transparency) {
  if (!state) return 0;
  // Comes before the remaining checks, so that a refusal below leaves no old pointers for End to
  // free.
  memset(state, 0, sizeof(*state));
  if (!target || !rect) return 0;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
  auto* surface = new (std::nothrow) kxsupport::Dib(width, height, RGB(0, 0, 0));
  if (!surface || !surface->ok()) {
    delete surface;
    return 0;
  }
  state->dc = surface->dc();
  state->surface = surface;
  state->width = width;
  state->height = height;
  state->originX = rect->left;
  state->originY = rect->top;
  state->color = GetTextColor(target);
  state->angle = angle;
  state->transparency = std::clamp(transparency, 0, 100);
  state->pivotX = rect->left;
  state->pivotY = rect->top;
  // The font belongs to the target and is only borrowed; End selects the old one back before it
  // deletes the surface.
  state->oldFont = SelectObject(state->dc, GetCurrentObject(target, OBJ_FONT));
  SetTextColor(state->dc, RGB(255, 255, 255));
  SetBkMode(state->dc, TRANSPARENT);
  // The caller draws with the text rectangle's own coordinates.
  SetViewportOrgEx(state->dc, -rect->left, -rect->top, nullptr);
  return 1;
}

KCAPI void KcRotatedTextSetPivot(KcRotatedText* state, int x, int y) {
  if (!state) return;
  state->pivotX = x;
  state->pivotY = y;
}

KCAPI int KcRotatedTextBlit(KcRotatedText* state, const RECT* rect, HDC target, int angle) {
  if (!state || !state->dc || !target) return 0;
  // GDI may still hold the caller's drawing in its batch, and the surface's bits are read directly
  // below.
  GdiFlush();
  const int left = rect ? rect->left : state->originX, top = rect ? rect->top : state->originY;
  // Drawing at another place moves the pivot along: with originX 10, pivotX 30 and rect->left 50
  // it becomes 70, still 20 into the surface. The rect's right and bottom play no part.
  const double pivotX = state->pivotX + (left - state->originX), pivotY = state->pivotY + (top - state->originY);
  const double radians = (angle % 360) / 180.0 * 3.1415926535;
  const double c = cos(radians), s = sin(radians);
  // The bounding box of the turned surface on the target, cut to the target's clip.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  const double corners[4][2] = {
      {0, 0}, {1.0 * state->width, 0}, {0, 1.0 * state->height}, {1.0 * state->width, 1.0 * state->height}};
  for (const auto& corner : corners) {
    const double x = left + corner[0] - pivotX, y = top + corner[1] - pivotY;
    const double tx = pivotX + x * c - y * s, ty = pivotY + x * s + y * c;
    minX = std::min(minX, tx);
    maxX = std::max(maxX, tx);
    minY = std::min(minY, ty);
    maxY = std::max(maxY, ty);
  }
  RECT box = {static_cast<LONG>(floor(minX)), static_cast<LONG>(floor(minY)), static_cast<LONG>(ceil(maxX)),
              static_cast<LONG>(ceil(maxY))};
  RECT clip;
  // Nothing visible counts as success. If the clip box can't be had, the whole box is drawn.
  if (GetClipBox(target, &clip) != ERROR && !IntersectRect(&box, &box, &clip)) return 1;
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return 1;
  kxsupport::Dib under(width, height);
  if (!under.ok()) return 0;
  // The copy starts as the target's own pixels, so those the text doesn't cover go back unchanged.
  BitBlt(under.dc(), 0, 0, width, height, target, box.left, box.top, SRCCOPY);
  GdiFlush();
  const int opacity = 100 - state->transparency;
  const uint32_t* source = static_cast<kxsupport::Dib*>(state->surface)->bits();
  uint32_t* bits = under.bits();
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      // The surface pixel that lands on the centre of this target pixel.
      const double x = box.left + px + 0.5 - pivotX, y = box.top + py + 0.5 - pivotY;
      // The turn of the corners run backwards, so each target pixel finds its source and no gaps
      // appear. With left, top and pivot at 0 and 90 degrees, the centre (-9.5, 50.5) comes from
      // about (50.5, 9.5), surface pixel (50, 9).
      const double sx = pivotX + x * c + y * s - left, sy = pivotY - x * s + y * c - top;
      const int ix = static_cast<int>(floor(sx)), iy = static_cast<int>(floor(sy));
      if (ix < 0 || iy < 0 || ix >= state->width || iy >= state->height) continue;
      const uint32_t pixel = source[iy * state->width + ix];
      // Smoothed text can give the three channels different values; the strongest one counts as
      // the coverage.
      const int coverage = std::max({static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                                     static_cast<int>(pixel & 0xFF)});
      if (coverage == 0) continue;
      uint32_t& out = bits[py * width + px];
      // Coverage 128 at transparency 50 gives alpha 64; a channel of 200 under a text colour of 0
      // then becomes 200 - 50 = 150.
      out = blend(out, state->color, coverage * opacity / 100);
    }
  }
  BitBlt(target, box.left, box.top, width, height, under.dc(), 0, 0, SRCCOPY);
  return 1;
}

KCAPI void KcRotatedTextEnd(KcRotatedText* state) {
  if (!state || !state->dc) return;
  SelectObject(state->dc, state->oldFont);
  delete static_cast<kxsupport::Dib*>(state->surface);
  memset(state, 0, sizeof(*state));
}
