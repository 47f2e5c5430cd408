// Backgrounds: gradients, translucent colours and picture backgrounds.
//
// Opaque gradients go straight onto the device through GradientFill. A translucent one
// is drawn twice into two DIBs of the rectangle, once in its colours and once from black
// to white in the same geometry; the second gives every pixel its place in the gradient,
// and so its opacity, before the first is blended onto the device.
#include "kxcommon/kc_background.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dib_internal.h"
#include "picture_internal.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Relies on the gradient modes being numbered without gaps from horizontal to radial; a mode
// outside that range is painted as a picture or a plain colour.
bool IsGradient(int mode) { return mode >= KC_BRUSH_HORIZONTAL && mode <= KC_BRUSH_RADIAL; }

// Should low exceed high, high wins.
int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Opacity 0..255 from a transparency in percent.
int OpacityOf(int transparency) { return 255 - Clamp(transparency, 0, 100) * 255 / 100; }

// GradientFill takes 16-bit channels, so the 8-bit value goes into the high byte: 0xFF becomes
// 0xFF00. Alpha stays 0 because PaintGradient works out opacity itself.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
  TRIVERTEX vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.Red = static_cast<COLOR16>(GetRValue(color) << 8);
  vertex.Green = static_cast<COLOR16>(GetGValue(color) << 8);
  vertex.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
  vertex.Alpha = 0;
  return vertex;
}

// Expects t within 0..1; beyond that the cast to BYTE could wrap. From 0 to 255 at 0.5 gives
// 127.5, rounded to 128.
COLORREF Mix(COLORREF from, COLORREF to, double t) {
  auto channel = [t](int a, int b) { return static_cast<BYTE>(std::lround(a + (b - a) * t)); };
  return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
             channel(GetBValue(from), GetBValue(to)));
}

// A run of the gradient along one axis: from `from` at `start` to `to` at `end`.
struct Stop {
  int start, end;
  COLORREF from, to;
};

// The runs of a horizontal or vertical gradient over [start, end): repeated as the
// repetition settings say, each run turned back at the focus when one is set.
std::vector<Stop> LinearRuns(const KcBackground& b, int start, int end, double zoom, COLORREF c0, COLORREF c1) {
  const int extent = end - start;
  int runs = 1;
  // Mode 1 asks for a number of runs, held to one per pixel: a count of 50 over 20 pixels gives
  // 20. The inner max keeps the limit at 1 when the extent is zero.
  if (b.gradientRepetitionMode == 1 && b.gradientRepetitionCount > 1)
    runs = std::min<int>(b.gradientRepetitionCount, std::max(extent, 1));
  else if (b.gradientRepetitionMode == 2 && b.gradientRepetitionLength > 0) {
    // The length grows with the zoom, a zoom of zero or less counting as 1. Holding it to at least
    // one pixel also keeps the division below sound.
    const double length = std::max(1.0, b.gradientRepetitionLength * (zoom > 0 ? zoom : 1.0));
    // Rounded up and then spread evenly, so no run is cut off at the end: 100 pixels at length 30
    // give 4 runs of 25.
    runs = Clamp(static_cast<int>(std::ceil(extent / length)), 1, std::max(extent, 1));
  }
  // A focus at 0, at 100 or outside them means no turning back.
  const int focus = b.gradientFocus > 0 && b.gradientFocus < 100 ? b.gradientFocus : 0;
  std::vector<Stop> stops;
  for (int i = 0; i < runs; ++i) {
    // Both ends come from the run's index instead of a running sum, so each run begins exactly
    // where the previous one ended and the last reaches the end. Ten pixels in three runs split at
    // 0, 3, 6 and 10. The 64-bit product cannot overflow.
    const int a = start + static_cast<int>(static_cast<int64_t>(extent) * i / runs);
    const int z = start + static_cast<int>(static_cast<int64_t>(extent) * (i + 1) / runs);
    if (focus) {
      // Rounds down: a run from 0 to 25 with focus 50 turns at 12. In a very short run m can equal
      // a, which leaves an empty stop for DrawGradient to skip.
      const int m = a + (z - a) * focus / 100;
      stops.push_back({a, m, c0, c1});
      stops.push_back({m, z, c1, c0});
    } else {
      stops.push_back({a, z, c0, c1});
    }
  }
  return stops;
}

// Draws the gradient of `b` over `r` in the colours c0 (the colour) and c1 (the gradient
// colour) onto `dc`. False when GDI refuses.
bool DrawGradient(HDC dc, const KcBackground& b, const RECT& r, double zoomX, double zoomY, COLORREF c0, COLORREF c1) {
  const int mode = b.brushMode;
  if (mode == KC_BRUSH_HORIZONTAL || mode == KC_BRUSH_VERTICAL) {
    // One flag picks the axis, the matching zoom and the fill mode, which have to agree.
    const bool across = mode == KC_BRUSH_HORIZONTAL;
    bool ok = true;
    for (const Stop& s :
         LinearRuns(b, across ? r.left : r.top, across ? r.right : r.bottom, across ? zoomX : zoomY, c0, c1)) {
      if (s.end <= s.start) continue;
      // GradientFill wants opposite corners of the rectangle; the colour varies along one axis and
      // is constant along the other.
      TRIVERTEX v[2] = {across ? Vertex(s.start, r.top, s.from) : Vertex(r.left, s.start, s.from),
                        across ? Vertex(s.end, r.bottom, s.to) : Vertex(r.right, s.end, s.to)};
      GRADIENT_RECT g = {0, 1};
      // The call stands before ok, so a refused run does not keep the later ones from being drawn,
      // yet the result still turns false.
      ok = GradientFill(dc, v, 2, &g, 1, across ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V) && ok;
    }
    return ok;
  }
  const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  if (mode == KC_BRUSH_ANGLE) {
    // Each corner gets its place along the direction; a linear ramp is exact over triangles.
    const double a = b.gradientAngle * kPi / 180.0, dx = std::cos(a), dy = -std::sin(a);
    // Listed clockwise from the top left; the two triangles below depend on this order.
    const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    double t[4], low = 1e300, high = -1e300;
    for (int i = 0; i < 4; ++i) {
      // Projects the corner on the direction. dy is negated because y grows downwards, so angle 0
      // runs from c0 at the left to c1 at the right, and 90 from c0 at the bottom to c1 at the
      // top.
      t[i] = corners[i].x * dx + corners[i].y * dy;
      low = std::min(low, t[i]);
      high = std::max(high, t[i]);
    }
    // Scaling by the corners' own range makes the lowest corner exactly c0 and the highest exactly
    // c1. A square at 45 degrees gets 0 at the bottom left, 0.5 at the top left and bottom right,
    // and 1 at the top right. Equal projections give c0 instead of a division by zero.
    TRIVERTEX v[4];
    for (int i = 0; i < 4; ++i)
      v[i] = Vertex(corners[i].x, corners[i].y, Mix(c0, c1, high > low ? (t[i] - low) / (high - low) : 0));
    GRADIENT_TRIANGLE g[2] = {{0, 1, 2}, {0, 2, 3}};
    return GradientFill(dc, v, 4, g, 2, GRADIENT_FILL_TRIANGLE) != FALSE;
  }
  if (mode == KC_BRUSH_RECTANGLE) {
    // Vertex 4 is the centre in the gradient colour, and four triangles join it to the sides, so
    // the colour runs inwards from every edge.
    TRIVERTEX v[5] = {Vertex(r.left, r.top, c0), Vertex(r.right, r.top, c0), Vertex(r.right, r.bottom, c0),
                      Vertex(r.left, r.bottom, c0), Vertex(cx, cy, c1)};
    GRADIENT_TRIANGLE g[4] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    return GradientFill(dc, v, 5, g, 4, GRADIENT_FILL_TRIANGLE) != FALSE;
  }
  // Radial: a fan of triangles round the centre out to the corners' distance.
  constexpr int kSides = 64;
  // Half the diagonal plus one pixel: 300 by 400 gives 250 + 1 = 251. The fan passes the sides of
  // the rectangle, so the target must be clipped.
  const double radius = std::hypot((r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0) + 1;
  std::vector<TRIVERTEX> v;
  v.push_back(Vertex(cx, cy, c1));
  for (int i = 0; i < kSides; ++i) {
    const double a = 2 * kPi * i / kSides;
    v.push_back(Vertex(cx + static_cast<LONG>(std::lround(radius * std::cos(a))),
                       cy + static_cast<LONG>(std::lround(radius * std::sin(a))), c0));
  }
  std::vector<GRADIENT_TRIANGLE> g;
  // Vertex 0 is the centre and 1 to 64 the rim. The remainder closes the fan: the last triangle
  // joins 64 back to 1.
  for (ULONG i = 0; i < kSides; ++i) g.push_back({0, 1 + i, 1 + (i + 1) % kSides});
  return GradientFill(dc, v.data(), static_cast<ULONG>(v.size()), g.data(), static_cast<ULONG>(g.size()),
                      GRADIENT_FILL_TRIANGLE) != FALSE;
}

// A 32-bit top-down DIB section selected into its own memory context.
class Surface {
 public:
  Surface(HDC like, int width, int height) : width_(width), height_(height) {
    void* bits = nullptr;
    bitmap_ = kcCreateDib(width, height, 32, &bits);
    bits_ = static_cast<uint32_t*>(bits);
    // The context is made only once the bitmap exists, so testing dc_ in ok() covers both.
    dc_ = bitmap_ ? CreateCompatibleDC(like) : nullptr;
    if (dc_) old_ = SelectObject(dc_, bitmap_);
  }
  // The object owns its GDI handles; a copy would delete them a second time.
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() {
    if (dc_) {
      // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
      // The bitmap is released even when no context could be made.
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  bool ok() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }
  uint32_t* bits() const { return bits_; }
  size_t size() const { return static_cast<size_t>(width_) * height_; }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The part of `layout` the device shows (its clip box), or an empty rectangle.
RECT Visible(HDC dc, const RECT& layout) {
  RECT clip, visible = {0, 0, 0, 0};
  // The clip box comes in logical coordinates, as the layout does, so the two can be intersected
  // directly. IntersectRect yields an empty rectangle when they do not meet.
  if (GetClipBox(dc, &clip) == NULLREGION) return visible;
  IntersectRect(&visible, &layout, &clip);
  return visible;
}

bool BlendSurface(HDC dc, const RECT& at, const Surface& surface, BYTE alpha, bool perPixel) {
  // With AC_SRC_ALPHA, AlphaBlend expects colour channels already multiplied by their alpha; the
  // constant alpha is applied on top of that.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, static_cast<BYTE>(perPixel ? AC_SRC_ALPHA : 0)};
  return AlphaBlend(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, surface.dc(), 0, 0, at.right - at.left,
                    at.bottom - at.top, blend) != FALSE;
}

bool PaintGradient(HDC dc, const KcBackground& b, const RECT& layout, double zoomX, double zoomY, int overall) {
  const COLORREF c0 = b.color & 0xFFFFFF, c1 = b.gradientColor & 0xFFFFFF;
  // Opacity at the colour's end, after the overall factor: transparency 50 gives 255 - 127 = 128,
  // and with overall 128 that leaves 128 * 128 / 255 = 64.
  const int a0 = (b.color & KC_COLOR_TRANSPARENT) ? 0 : OpacityOf(b.transparency) * overall / 255;
  const int a1 = (b.gradientColor & KC_COLOR_TRANSPARENT) ? 0 : OpacityOf(b.gradientTransparency) * overall / 255;
  // The direct way needs both ends opaque, since it has no means of varying opacity.
  if (a0 == 255 && a1 == 255) return DrawGradient(dc, b, layout, zoomX, zoomY, c0, c1);
  const RECT visible = Visible(dc, layout);
  // Nothing to show counts as painted, not as a failure.
  if (IsRectEmpty(&visible)) return true;
  const int width = visible.right - visible.left, height = visible.bottom - visible.top;
  Surface colours(dc, width, height), ramp(dc, width, height);
  if (!colours.ok() || !ramp.ok()) return false;
  // The whole layout is moved into the surface's coordinates, not cut to the visible part, so the
  // gradient does not restart at the clip edge. A layout at 100 seen from 150 on starts at -50.
  RECT local = layout;
  OffsetRect(&local, -visible.left, -visible.top);
  if (!DrawGradient(colours.dc(), b, local, zoomX, zoomY, c0, c1) ||
      !DrawGradient(ramp.dc(), b, local, zoomX, zoomY, RGB(0, 0, 0), RGB(255, 255, 255)))
    return false;
  // GDI may batch its drawing; it has to be finished before the pixels are read from memory.
  GdiFlush();
  uint32_t* out = colours.bits();
  const uint32_t* place = ramp.bits();
  for (size_t i = 0; i < colours.size(); ++i) {
    // The ramp is grey, so any channel would do; the low byte is taken.
    const uint32_t t = place[i] & 0xFF;
    // Worked out in signed numbers because a1 may be below a0: from 255 to 0 at t = 51 gives 255 -
    // 51 = 204.
    const uint32_t alpha = static_cast<uint32_t>(a0 + (a1 - a0) * static_cast<int>(t) / 255);
    const uint32_t pixel = out[i];
    // Multiplies each channel by the alpha, as AlphaBlend requires: 200 at alpha 128 becomes 100.
    out[i] = (alpha << 24) | ((((pixel >> 16) & 0xFF) * alpha / 255) << 16) |
             ((((pixel >> 8) & 0xFF) * alpha / 255) << 8) | ((pixel & 0xFF) * alpha / 255);
  }
  // The constant stays at 255 because overall is already in a0 and a1; passing it here would apply
  // it twice.
  return BlendSurface(dc, visible, colours, 255, true);
}

bool PaintColour(HDC dc, uint32_t color, const RECT& layout, int alpha) {
  // Having nothing to draw is a success.
  if ((color & KC_COLOR_TRANSPARENT) || alpha <= 0) return true;
  HBRUSH brush = CreateSolidBrush(color & 0xFFFFFF);
  if (!brush) return false;
  bool ok;
  if (alpha >= 255) {
    ok = FillRect(dc, &layout, brush) != 0;
  } else {
    // A single pixel stretched over the rectangle gives an even tint without a surface of its full
    // size.
    Surface dot(dc, 1, 1);
    ok = dot.ok();
    if (ok) {
      RECT one = {0, 0, 1, 1};
      FillRect(dot.dc(), &one, brush);
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
      ok = AlphaBlend(dc, layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top, dot.dc(), 0,
                      0, 1, 1, blend) != FALSE;
    }
  }
  DeleteObject(brush);
  return ok;
}

// False means no picture could be had, which makes KcBackgroundPaintEx fall back to the plain
// colour.
bool PaintPicture(HDC dc, const KcBackground& b, const RECT& layout, int overall) {
  KCPICTURE picture = b.picture;
  // Stays null for a picture supplied in the background, so only one loaded here is released at
  // the end.
  KCPICTURE own = nullptr;
  if (!picture) {
    if (!b.pictureFile || !*b.pictureFile) return false;
    KcPictureRequest request = {};
    request.dc = dc;
    request.name = b.pictureFile;
    own = picture = KcPictureLoad(&request);
    if (!picture) return false;
  }
  const BYTE alpha = static_cast<BYTE>(OpacityOf(b.pictureTransparency) * overall / 255);
  int width = 0, height = 0;
  KcPictureSize(picture, &width, &height);
  // Scales are percentages, with zero or less read as 100. At least one pixel must remain: the
  // tiling below divides by these sizes and steps by them.
  width = std::max(1, width * (b.pictureScaleX > 0 ? b.pictureScaleX : 100) / 100);
  height = std::max(1, height * (b.pictureScaleY > 0 ? b.pictureScaleY : 100) / 100);
  const int layoutWidth = layout.right - layout.left, layoutHeight = layout.bottom - layout.top;
  // Tiles and a stretched picture span the whole rectangle; the other modes may leave parts bare,
  // so the colour goes underneath first.
  if (b.pictureMode != KC_PICTURE_MODE_TILE && b.pictureMode != KC_PICTURE_MODE_STRETCH)
    PaintColour(dc, b.color, layout, OpacityOf(b.transparency) * overall / 255);
  switch (b.pictureMode) {
    case KC_PICTURE_MODE_STRETCH:
      kcPictureBlend(picture, dc, layout.left, layout.top, layoutWidth, layoutHeight, alpha);
      break;
    case KC_PICTURE_MODE_CENTRE:
      // A picture larger than the layout gets a negative offset and is cropped evenly: 140 in 100
      // starts 20 to the left.
      kcPictureBlend(picture, dc, layout.left + (layoutWidth - width) / 2, layout.top + (layoutHeight - height) / 2,
                     width, height, alpha);
      break;
    case KC_PICTURE_MODE_ORIGINAL:
      kcPictureBlend(picture, dc, layout.left, layout.top, width, height, alpha);
      break;
    default: {
      // Tiles from the layout's corner, only those the device shows.
      const RECT visible = Visible(dc, layout);
      if (IsRectEmpty(&visible)) break;
      // Skips whole tiles before the visible part while keeping the pattern tied to the layout's
      // corner. With tiles of 40 and the visible part 100 in, column 2 starts at 80.
      const int firstColumn = (visible.left - layout.left) / width, firstRow = (visible.top - layout.top) / height;
      for (int y = layout.top + firstRow * height; y < visible.bottom; y += height)
        for (int x = layout.left + firstColumn * width; x < visible.right; x += width)
          kcPictureBlend(picture, dc, x, y, width, height, alpha);
      break;
    }
  }
  KcPictureFree(own);
  return true;
}

}  // namespace

KCAPI int KcBackgroundIsSpecial(const KcBackground* background) {
  // A null background is not special. The modes are written as numbers here, so a mode added
  // beyond 6 must be taken in here as well.
  return background && ((background->brushMode >= 1 && background->brushMode <= 6) || background->transparency > 0) ? 1
                                                                                                                    : 0;
}

// The general transparency is tested first and counts in every mode. After that the mode decides:
// either end of a gradient is enough, a picture looks only at its own transparency, and a plain
// colour at its flag.
KCAPI int KcBackgroundIsTransparent(const KcBackground* background) {
  if (!background) return 0;
  const KcBackground& b = *background;
  if (b.transparency > 0) return 1;
  if (IsGradient(b.brushMode))
    return b.gradientTransparency > 0 || (b.gradientColor & KC_COLOR_TRANSPARENT) || (b.color & KC_COLOR_TRANSPARENT)
               ? 1
               : 0;
  if (b.brushMode == KC_BRUSH_PICTURE) return b.pictureTransparency > 0 ? 1 : 0;
  return (b.color & KC_COLOR_TRANSPARENT) ? 1 : 0;
}

KCAPI int KcBackgroundPaint(HDC dc, const KcBackground* background, const RECT* layout, int flags, double zoomX,
                            double zoomY, int reserved1, int reserved2) {
  return KcBackgroundPaintEx(dc, dc, background, layout, flags, zoomX, zoomY, reserved1, reserved2, 0.0, 0.0, 0.0);
}

KCAPI int KcBackgroundPaintEx(HDC dc, HDC, const KcBackground* background, const RECT* layout, int, double zoomX,
                              double zoomY, int, int, double transparency, double, double) {
  if (!dc || !background || !layout || IsRectEmpty(layout)) return 0;
  try {
    const KcBackground& b = *background;
    // This transparency is a fraction from 0 to 1, unlike the percentages in the background: 0.25
    // keeps 0.75, an overall of 191.
    const double kept = 1.0 - std::min(std::max(transparency, 0.0), 1.0);
    const int overall = static_cast<int>(std::lround(255 * kept));
    // A transparent plain colour leaves before the device is touched. Gradients and pictures go
    // on, since they can still show something.
    if (!IsGradient(b.brushMode) && b.brushMode != KC_BRUSH_PICTURE && (b.color & KC_COLOR_TRANSPARENT)) return 0;
    // Fans and tiles reach past the rectangle: nothing outside it is touched.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, layout->left, layout->top, layout->right, layout->bottom);
    int painted;
    if (IsGradient(b.brushMode)) painted = PaintGradient(dc, b, *layout, zoomX, zoomY, overall) ? 1 : 0;
    else if (b.brushMode == KC_BRUSH_PICTURE && PaintPicture(dc, b, *layout, overall)) painted = 1;
    else
      painted = (b.color & KC_COLOR_TRANSPARENT)                                               ? 0
                : PaintColour(dc, b.color, *layout, OpacityOf(b.transparency) * overall / 255) ? 1
                                                                                               : 0;
    // SaveDC answers 0 when it fails, and then there is no saved state to return to.
    if (saved) RestoreDC(dc, saved);
    return painted;
  } catch (...) {
    // Keeps C++ exceptions, such as a failed vector allocation, from crossing the exported
    // function.
    return 0;
  }
}
