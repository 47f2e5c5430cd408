// Print preview geometry, the preview sheet with its rulers, and margin dragging.
//
// The sheet is measured in screen pixels at 100 %: the paper's unprintable border
// (ox, oy at the top left, the strips at the right and bottom), the printable area
// and the margins, all converted from the printer's pixels. The preview zoom then
// scales it, and the rulers (rx, ry deep) frame it on all four sides, so that the
// preview page is the zoomed paper plus twice the ruler depth.
#include "layout/print_preview.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "gobs/gob_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "layout/colours.h"
#include "layout/page_layout.h"
#include "layout/print_service.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "expr/agg.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/layout_state.h"
#include "model/modify.h"
#include "rowstore/table_data.h"

namespace {

// Tested in three places: deviceMargins then returns zero margins, rulersShown is false so that
// the ruler depth becomes 0, and gvDrawPreviewPage leaves the margin rectangle out.
constexpr uint32_t kStyleNoRulers = 0x100;  // the control shows neither rulers nor margins

// A zero or negative resolution becomes 96, so the result can be used as a divisor without a
// further test.
int32_t resolution(int16_t value) { return value > 0 ? value : 96; }

// A null instance counts as not in preview, so callers test the pointer and the state in one step.
bool inPreview(const GVInstance* in) { return in && (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0; }

// v at the preview zoom (0: none), in 64 bits so that tall paper cannot overflow.
int32_t zoomed(const GVInstance* in, int64_t value) {
  // At zoom 75 a width of 816 becomes 612; at zoom 0 it stays 816.
  const int64_t zoom = in->previewZoom;
  return static_cast<int32_t>(zoom ? value * zoom / 100 : value);
}

// a * b / c truncated, with a 64-bit intermediate and a zero divisor taken as 1.
int32_t scaled(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>(a * b / (c ? c : 1)); }

// The report's printer for measuring: null when it has none, and the preview then
// shows a Letter page at screen resolution.
HDC previewPrinterDC(GVGridvale*) { return nullptr; }

// The margins of the print settings in the pixels of `dc` for a page of height x
// width pixels, less its unprintable border (left, top, right, bottom).
void deviceMargins(GVInstance* in, HDC dc, int32_t height, int32_t width, int16_t margins[4]) {
  // Cleared first, so that the early return for a control without margins leaves four valid zeros.
  for (int i = 0; i < 4; ++i) margins[i] = 0;
  if (in->style & kStyleNoRulers) return;
  // The report zoom is set to 0 while units are turned into pixels and put back after the bottom
  // margin. Nothing in between may return, or the instance would stay at zoom 0.
  const uint16_t zoom = in->zoom;
  in->zoom = 0;
  const GVPrintSettings& p = in->print;
  int32_t left = p.marginLeft ? gvUnitsToPixelsX(in, p.marginLeft) : 0;
  int32_t top = p.marginTop ? gvUnitsToPixelsY(in, p.marginTop) : 0;
  // A negative right margin gives the width between the margins instead of the distance from the
  // paper's edge. With a page width of 816, a left margin of 96 and -marginRight worth 600 pixels,
  // the right margin is 816 - 96 - 600 = 120. The bottom margin works the same way with the height
  // and the top margin.
  int32_t right = p.marginRight > 0   ? gvUnitsToPixelsX(in, p.marginRight)
                  : p.marginRight < 0 ? std::max(width - left - gvUnitsToPixelsX(in, -p.marginRight), 0)
                                      : 0;
  int32_t bottom = p.marginBottom > 0   ? gvUnitsToPixelsY(in, p.marginBottom)
                   : p.marginBottom < 0 ? std::max(height - top - gvUnitsToPixelsY(in, -p.marginBottom), 0)
                                        : 0;
  in->zoom = zoom;
  // Margins are set from the paper's edge, but the page starts at the printable area, so the
  // unprintable border comes off. With paper 2550 pixels wide, an offset of 75 and 2400 printable,
  // the right strip is 2550 - 75 - 2400 = 75, and a right margin of 300 becomes 225. A margin
  // narrower than the border turns negative here and is raised to 0 below.
  if (dc) {
    const int32_t ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    left -= ox;
    top -= oy;
    right -= std::max(GetDeviceCaps(dc, PHYSICALWIDTH) - ox - GetDeviceCaps(dc, HORZRES), 0);
    bottom -= std::max(GetDeviceCaps(dc, PHYSICALHEIGHT) - oy - GetDeviceCaps(dc, VERTRES), 0);
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::max(right, 0);
  bottom = std::max(bottom, 0);
  // Margins that leave no room between them are dropped as a pair: 500 and 400 on a width of 816
  // both become 0. Past this point the area between the margins is at least one pixel each way.
  if (left + right >= width) left = right = 0;
  if (top + bottom >= height) top = bottom = 0;
  margins[0] = static_cast<int16_t>(left);
  margins[1] = static_cast<int16_t>(top);
  margins[2] = static_cast<int16_t>(right);
  margins[3] = static_cast<int16_t>(bottom);
}

// How far the sheet is scrolled: across, and down inside the page shown.
struct Scroll {
  int32_t x, y;
};
Scroll scrollOf(const GVInstance* in, int pane) {
  // The two panes scroll separately across but share the vertical position. With the shown page
  // starting at 1056, a vertical position of 1100 and no page offset, y is 44.
  return {pane ? in->horizontalPosition2 : in->horizontalPosition,
          in->verticalPosition - gvPreviewShownPageTop(in) + in->previewPageOffset};
}

// The preview page's size (rulers included) from the layout state.
SIZE previewPage(GVInstance* in) {
  // gvUpdatePreviewLayout stores these sizes, and drawing, hit testing and dragging read them back
  // through here, so the layout has to be up to date before any of them. Without a layout state
  // the page is 0 x 0.
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  return state ? SIZE{state->previewPageWidth, state->previewPageHeight} : SIZE{0, 0};
}

// The margin rectangle in window pixels of pane 0.
RECT marginRect(GVInstance* in, const Scroll& s) {
  const SIZE page = previewPage(in);
  // The stored margins run from the outer edge of the preview page and already hold the ruler
  // depth, the unprintable strip and the zoom, so only the scroll is left to subtract. On a page
  // 648 wide with a right margin of 90 and a scroll of 10, the right edge is 548.
  return {in->previewMargins[0] - s.x, in->previewMargins[1] - s.y, page.cx - in->previewMargins[2] - s.x,
          page.cy - in->previewMargins[3] - s.y};
}

// The display's size: the layout state's, else the window's client area.
SIZE displaySize(GVInstance* in) {
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  SIZE size = state ? SIZE{state->displayWidth, state->displayHeight} : SIZE{0, 0};
  RECT client = {};
  // One side that is zero or negative is enough to replace both with the client area's. With no
  // window either, the size stays as it was.
  if ((size.cx <= 0 || size.cy <= 0) && in->window && GetClientRect(in->window, &client))
    size = {client.right - client.left, client.bottom - client.top};
  return size;
}

bool rulersShown(const GVInstance* in) {
  return (in->stateFlags & GV_STATE_PREVIEW_RULERS) && !(in->style & kStyleNoRulers);
}

// The ruler numbers' font, made once for the instance.
HFONT rulerFont(GVInstance* in) {
  // Seven points in pixels: at a resolution of 96 the height is -(7 * 96) / 72 = -9, where the
  // minus asks for character height rather than cell height. The instance keeps the font, so
  // callers select it but must not delete it, and it keeps the resolution of the first call.
  if (!in->previewRulerFont)
    in->previewRulerFont = CreateFontW(-(7 * resolution(in->screenResolutionY)) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH, L"Tahoma");
  return in->previewRulerFont;
}

bool metricRulers(const GVInstance* in) {
  if (in->units == GV_UNITS_THOUSANDTHS_CM) return true;
  if (in->units == GV_UNITS_THOUSANDTHS_INCH) return false;
  // For other units the user's regional setting decides: 1 stands for the U.S. system, and a
  // missing entry counts as 1, which gives inches.
  return GetProfileIntW(L"intl", L"iMeasure", 1) != 1;
}

void line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // LineTo leaves out the end point itself, so the pixel at x1, y1 is not drawn.
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// One ruler's ticks and numbers along an axis: `count` ticks over `length` pixels
// from `start`; `inner` is the sheet-side edge of the first ruler and `innerFar` of
// the opposite one; `depth` the ruler size across.
struct RulerAxis {
  bool horizontal;
  int32_t count, length, start, inner, innerFar, depth;
};

// Draws both opposite rulers of one axis in a single pass. A tick stands for a millimetre on a
// metric ruler and a sixteenth of an inch otherwise, which is how the caller works out `count`.
void drawTicks(HDC dc, const GVInstance* in, const RulerAxis& axis, bool metric) {
  if (axis.count <= 0) return;
  // Below 50 % the odd ticks would stand too close together and are left out. Zoom 0 means
  // unscaled, so it must not fall into this range.
  const bool skipOdd = in->previewZoom >= 1 && in->previewZoom <= 49;
  // Ten millimetres make a centimetre and sixteen sixteenths an inch, so each number stands at a
  // whole unit.
  const int32_t every = metric ? 10 : 16;
  for (int32_t i = 0; i <= axis.count; ++i) {
    if (skipOdd && (i & 1)) continue;
    // Each position is worked out from the whole length, not by adding a step, so rounding does
    // not build up along the ruler. With 136 ticks over 816 pixels, tick 16 lies 96 pixels from
    // the start.
    const int32_t at = scaled(i, axis.length, axis.count) + axis.start;
    const int32_t tick = gvRulerTickLength(axis.depth, i, metric ? 1 : 0);
    wchar_t number[16] = {};
    // The zero at the sheet's edge gets a tick but no number.
    const bool labelled = i > 0 && i % every == 0;
    if (labelled) swprintf(number, 16, L"%d", static_cast<int>(i / every));
    const UINT flags = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_RIGHT;
    if (axis.horizontal) {
      // Ticks grow outwards from the sheet: up from its top edge and down from its bottom edge.
      line(dc, at, axis.inner, at, axis.inner - tick);
      line(dc, at, axis.innerFar, at, axis.innerFar + tick);
      if (labelled) {
        // The number is right-aligned and ends just left of its tick. The box reaches four ruler
        // depths to the left, so that numbers of several digits have room.
        RECT top = {at - 4 * axis.depth, axis.inner - axis.depth, at - 1, axis.inner};
        RECT bottom = {at - 4 * axis.depth, axis.innerFar, at - 1, axis.innerFar + axis.depth};
        DrawTextW(dc, number, -1, &top, flags);
        DrawTextW(dc, number, -1, &bottom, flags | DT_BOTTOM);
      }
    } else {
      line(dc, axis.inner, at, axis.inner - tick, at);
      line(dc, axis.innerFar, at, axis.innerFar + tick, at);
      if (labelled) {
        // On the side rulers the number sits above its tick, at the bottom of a box one ruler
        // depth high.
        RECT left = {axis.inner - axis.depth, at - axis.depth, axis.inner - 1, at};
        RECT right = {axis.innerFar, at - axis.depth, axis.innerFar + axis.depth - 1, at};
        DrawTextW(dc, number, -1, &left, flags | DT_BOTTOM);
        DrawTextW(dc, number, -1, &right, flags | DT_BOTTOM);
      }
    }
  }
}

// Fills the margin rectangle with the report's plain background colour.
void fillBackground(HDC dc, const GVInstance* in, RECT area) {
  // A transparent background leaves the white sheet as it is.
  if (in->background.color & GV_COLOR_TRANSPARENT) return;
  HBRUSH brush = CreateSolidBrush(gvResolveColor(in->background.color));
  if (!brush) return;
  // The outline lies on the left and top edges and on the pixels at right and bottom. FillRect
  // leaves out its right and bottom edges by itself, so moving left and top in by one fills just
  // the inside and keeps the outline visible.
  area.left += 1;
  area.top += 1;
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace

// Gives the ruler depth in screen pixels, independent of the zoom: at a resolution of 96 it is 96
// / 4 * 12 / 16 = 18. Outside the preview or with hidden rulers it is 0, and the ruler terms in
// the sizes and positions of the other functions drop out.
int32_t gvPreviewRulerSize(const GVInstance* instance, int vertical) {
  if (!inPreview(instance) || !rulersShown(instance)) return 0;
  const int32_t s = resolution(vertical ? instance->screenResolutionY : instance->screenResolutionX);
  return (s / 4 * 12) / 16;
}

// Works in a fixed order: margins and row height in device pixels, then the paper in screen pixels
// at 100 %, then the zoom, and last the zoomed page and margins. Each step reads what the one
// before stored, so they cannot change places.
void gvUpdatePreviewLayout(GVGridvale* report) {
  GVInstance* in = report ? report->Instance() : nullptr;
  if (!inPreview(in)) return;
  GVLayoutState* state = gvLayoutState(in);
  if (!state) return;
  memset(in->previewMargins, 0, sizeof(in->previewMargins));
  in->splitOffset = 0;
  const int32_t rx = gvPreviewRulerSize(in, 0), ry = gvPreviewRulerSize(in, 1);

  // A window-less report measures its sheet on the screen, as a window would: its
  // pages, and so page() and pagecount(), are the ones the preview shows.
  HDC printer = previewPrinterDC(report);
  HDC dc = printer ? printer : GetDC(in->window);
  const int32_t sx = resolution(in->screenResolutionX), sy = resolution(in->screenResolutionY);
  if (dc) {
    // From here on resolutionX and resolutionY describe the device that was measured.
    // gvPreviewPageStart later uses resolutionY to turn page starts into preview pixels. Without a
    // device context the earlier values stay.
    in->resolutionX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    in->resolutionY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
  }
  const int32_t resX = resolution(in->resolutionX), resY = resolution(in->resolutionY);
  const int32_t ox = dc ? scaled(GetDeviceCaps(dc, PHYSICALOFFSETX), sx, resX) : 0;
  const int32_t oy = dc ? scaled(GetDeviceCaps(dc, PHYSICALOFFSETY), sy, resY) : 0;

  // The printable area: the printer's, else a Letter page at screen resolution.
  const int32_t deviceWidth = printer ? GetDeviceCaps(dc, HORZRES) : sx * 17 / 2;
  // At a screen resolution of 96 the fallback page is 816 x 1056 pixels.
  const int32_t deviceHeight = printer ? GetDeviceCaps(dc, VERTRES) : sy * 11;
  const int32_t width = printer ? scaled(deviceWidth, sx, resX) : deviceWidth;
  const int32_t pageHeight = scaled(deviceHeight, sy, resY);

  // The margins as the printer sees them, and the height left for the rows.
  const uint32_t savedState = in->stateFlags;
  // The instance poses as printing while the margins and bands are measured, so that the calls
  // below do not see a preview. All the flags are put back afterwards from savedState, so a flag
  // changed during the measuring would be lost.
  in->stateFlags = (in->stateFlags | GV_STATE_PRINTING) & ~GV_STATE_PRINT_PREVIEW;
  int16_t device[4] = {};
  deviceMargins(in, dc, deviceHeight, deviceWidth, device);
  // In device pixels, not preview pixels. A page 1056 high with margins of 96, headers of 40 and a
  // footer of 24 leaves 800 for the rows. When the bands fill the page, one pixel remains so that
  // the height is never zero or negative.
  in->previewRowAreaHeight =
      deviceHeight - device[3] - device[1] - report->HeaderHeight() - gvBandPixels(in, in->footerBand);
  if (in->previewRowAreaHeight < 1) in->previewRowAreaHeight = 1;
  in->stateFlags = savedState;

  // The whole paper: a custom size, else the device's physical page.
  int32_t rightStrip = 0, physicalHeight = 0;
  const int16_t paper = in->print.paperSize;
  // Both custom sizes must be positive. Otherwise the paper comes from the device below, whatever
  // the paper number says.
  if (paper == 256 && in->customPageWidth > 0 && in->customPageLength > 0) {
    // Millimetres.
    rightStrip = scaled(in->customPageWidth, int64_t{sx} * 10, 254) - width - ox;
    // An inch is 25.4 mm, written as 254 tenths to stay in integers: 297 mm at a resolution of 96
    // is 297 * 960 / 254 = 1122 pixels.
    physicalHeight = scaled(in->customPageLength, int64_t{sy} * 10, 254);
  } else if (paper == 255 && in->customPageWidth > 0 && in->customPageLength > 0) {
    // Here the custom size is in the report's own units and goes through the same conversion as
    // the margins.
    rightStrip = gvUnitsToPixelsX(in, in->customPageWidth) - width - ox;
    physicalHeight = gvUnitsToPixelsY(in, in->customPageLength);
  } else if (dc) {
    rightStrip = scaled(GetDeviceCaps(dc, PHYSICALWIDTH), sx, resX) - width - ox;
    physicalHeight = scaled(GetDeviceCaps(dc, PHYSICALHEIGHT), sy, resY);
  }
  // Paper smaller than the printable area gives a negative strip. Taken as 0, it makes the sheet
  // as wide as the printable area: 200 mm at a resolution of 96 is 755 pixels, less than 816, so
  // the sheet stays 816 wide plus ox.
  rightStrip = std::max(rightStrip, 0);
  const int32_t bottomStrip = std::max(physicalHeight - pageHeight - oy, 0);
  // The physical size is kept at 100 % and without rulers. The fit below needs it, and drawing
  // counts the ruler ticks from it.
  in->previewPhysicalHeight = pageHeight + bottomStrip + oy;
  in->previewPhysicalWidth = rightStrip + width + ox;

  // Has to stand between the physical sizes, which it reads, and the zoomed sizes below, which
  // depend on the zoom it may change.
  gvFitPreviewZoom(in);
  // gvPreviewPageStart reads this copy, so page starts match the zoom the sheet was laid out with
  // even while previewZoom is changed for a moment, as in gvApplyMarginDrag.
  state->previewZoom = in->previewZoom;

  // The rulers are added after the zoom because they keep their size: 816 at 75 % with rulers of
  // 18 gives 612 + 36 = 648.
  state->previewPageWidth = zoomed(in, int64_t{ox} + rightStrip + width) + 2 * rx;
  state->previewPageHeight = zoomed(in, in->previewPhysicalHeight) + 2 * ry;
  // Turns a device margin into one measured from the outer edge of the preview page: to screen
  // pixels, plus the unprintable strip, zoomed, plus the ruler. A margin of 96 at equal
  // resolutions, no strip, zoom 75 and a ruler of 18 gives 72 + 18 = 90.
  auto margin = [&](int16_t pixels, int32_t s, int32_t res, int32_t strip, int32_t ruler) {
    return static_cast<int16_t>(zoomed(in, int64_t{scaled(pixels, s, res)} + strip) + ruler);
  };
  in->previewMargins[0] = margin(device[0], sx, resX, ox, rx);
  in->previewMargins[1] = margin(device[1], sy, resY, oy, ry);
  in->previewMargins[2] = margin(device[2], sx, resX, rightStrip, rx);
  in->previewMargins[3] = margin(device[3], sy, resY, bottomStrip, ry);

  // A printer context is created and must be deleted; a window's context is borrowed and must be
  // released to the same window.
  if (printer) DeleteDC(printer);
  else if (dc) ReleaseDC(in->window, dc);
}

// Acts only while the fit state is set, so a zoom chosen otherwise is kept. For a page too large
// both ways the smaller percentage wins: 852 x 1092 on a display of 600 x 700 gives 70 and 64,
// hence 64. The physical sizes must be current.
void gvFitPreviewZoom(GVInstance* instance) {
  if (!instance || !(instance->stateFlags & GV_STATE_PREVIEW_FIT)) return;
  const int32_t w = instance->previewPhysicalWidth + 2 * gvPreviewRulerSize(instance, 0);
  const int32_t h = instance->previewPhysicalHeight + 2 * gvPreviewRulerSize(instance, 1);
  const SIZE display = displaySize(instance);
  const int32_t zx = w > display.cx && w != 0 ? scaled(display.cx, 100, w) : 0;
  const int32_t zy = h > display.cy && h != 0 ? scaled(display.cy, 100, h) : 0;
  instance->previewZoom = static_cast<uint16_t>(std::max(std::min(zx, zy), 0));
}

// The longest matching step is tested first, since a multiple of 16 is also one of 8, 4 and 2. For
// a ruler of 18, d is 13: metric ticks are 15, 9 or 4 pixels long, and inch ticks 15, 12, 9, 7 or
// 4. Index 0 gets the longest.
int32_t gvRulerTickLength(int32_t a, int32_t i, int metric) {
  const int32_t d = a * 3 / 4;
  if (metric) {
    if (i % 10 == 0) return a * 7 / 8;
    if (i % 5 == 0) return d * 12 / 16;
    return d * 6 / 16;
  }
  if (i % 16 == 0) return a * 7 / 8;
  if (i % 8 == 0) return d * 15 / 16;
  if (i % 4 == 0) return d * 12 / 16;
  if (i % 2 == 0) return d * 9 / 16;
  return d * 6 / 16;
}

// Paints from the back to the front: sheet, margin outline, background, then rulers and markers.
// The sizes come from the last gvUpdatePreviewLayout; nothing is measured anew here.
void gvDrawPreviewPage(GVPaintContext* pc, GVInstance* in) {
  if (!pc || !pc->dc || !inPreview(in)) return;
  HDC dc = pc->dc;
  const Scroll s = scrollOf(in, pc->pane);
  const SIZE page = previewPage(in);
  const int32_t rx = gvPreviewRulerSize(in, 0), ry = gvPreviewRulerSize(in, 1);
  const bool metric = metricRulers(in);

  // Zoomed sizes place the ticks, while the tick counts below come from the sizes at 100 %, so the
  // rulers show true paper measures at any zoom.
  const int32_t pw = zoomed(in, in->previewPhysicalWidth), ph = zoomed(in, in->previewPhysicalHeight);
  const int32_t sxRes = resolution(in->screenResolutionX), syRes = resolution(in->screenResolutionY);
  int32_t nx = 0, ny = 0;
  if (in->previewPhysicalWidth || in->previewPhysicalHeight) {
    // For a width of 816 at a resolution of 96, metric gives 8160 / 96 = 85 tenths of an inch and
    // 85 * 254 / 100 = 215 ticks of a millimetre; inches give 816 * 16 / 96 = 136 ticks.
    nx = metric ? scaled(int64_t{in->previewPhysicalWidth} * 10 / sxRes, 254, 100)
                : scaled(in->previewPhysicalWidth, 16, sxRes);
    ny = metric ? scaled(int64_t{in->previewPhysicalHeight} * 10 / syRes, 254, 100)
                : scaled(in->previewPhysicalHeight, 16, syRes);
  }

  // The context belongs to the caller, so its font, mode, pen and brush are remembered here and
  // put back at the end.
  HGDIOBJ oldFont = SelectObject(dc, rulerFont(in));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));

  // The sheet.
  Rectangle(dc, rx - s.x, ry - s.y, page.cx - rx - s.x + 1, page.cy - ry - s.y + 1);

  // The margins: blue when asked for, else white on the white sheet.
  const RECT margins = marginRect(in, s);
  if (!(in->style & kStyleNoRulers)) {
    const bool outline = (in->viewFlags & GV_VIEW_PRINT_PREVIEW_OUTLINE) != 0;
    HPEN pen = CreatePen(PS_SOLID, 1, outline ? RGB(0, 0, 255) : RGB(255, 255, 255));
    HGDIOBJ before = SelectObject(dc, pen);
    // With a hollow brush the rectangle draws only its outline and does not paint over the sheet.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom edges, so the added 1 puts the lines exactly on
    // the margin positions.
    Rectangle(dc, margins.left, margins.top, margins.right + 1, margins.bottom + 1);
    // The pen is taken out of the context before it is deleted, because GDI does not allow
    // deleting an object that is still selected.
    SelectObject(dc, before);
    if (pen) DeleteObject(pen);
  }
  if (in->viewFlags & GV_VIEW_PRINT_PREVIEW_BACKGROUND) fillBackground(dc, in, margins);

  if (rx > 0 || ry > 0) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The top and bottom rulers share the horizontal axis and take their depth from ry; the left
    // and right ones below share the vertical axis and use rx.
    drawTicks(dc, in, {true, nx, pw, rx - s.x, ry - s.y, page.cy - ry - s.y, ry}, metric);
    drawTicks(dc, in, {false, ny, ph, ry - s.y, rx - s.x, page.cx - rx - s.x, rx}, metric);

    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // The markers are filled with whatever brush is selected, so the grey goes in before the
    // loops. The stock grey stands in if the brush cannot be made.
    SelectObject(dc, grey ? static_cast<HGDIOBJ>(grey) : GetStockObject(GRAY_BRUSH));
    // Each side margin gets a marker on the top and on the bottom ruler, and each of the other two
    // margins one on the left and right rulers. gvPreviewMarginAt looks for the mouse at these
    // same positions.
    for (int32_t x : {margins.left, margins.right}) {
      gvDrawMarginMarker(pc, in, x, 1, 1 - s.y);
      gvDrawMarginMarker(pc, in, x, 1, page.cy - ry - s.y + 1);
    }
    for (int32_t y : {margins.top, margins.bottom}) {
      gvDrawMarginMarker(pc, in, y, 0, 1 - s.x);
      gvDrawMarginMarker(pc, in, y, 0, page.cx - rx - s.x + 1);
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    if (grey) DeleteObject(grey);
  }

  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// Draws a double-headed arrow across a ruler. `a` is the margin's position along the ruler and `b`
// the arrow's first tip. A nonzero `horizontal` means the top or bottom ruler, where the arrow
// itself stands upright.
void gvDrawMarginMarker(GVPaintContext* pc, GVInstance* in, int32_t a, int horizontal, int32_t b) {
  if (!pc || !pc->dc || !in) return;
  HDC dc = pc->dc;
  SIZE w = {};
  // The head size follows the font selected in the context, so the ruler font should be selected
  // first. A width of 7 gives 3, rounded up to the even 4; 4 is also the least.
  GetTextExtentPoint32W(dc, L"w", 1, &w);
  int32_t c = w.cx / 2;
  if (c & 1) c += 1;
  c = std::max(c, int32_t{4});
  const int32_t across = horizontal ? gvPreviewRulerSize(in, 1) : gvPreviewRulerSize(in, 0);
  // The second tip: with b = 1 and a ruler of 18 it lies at 17, so the arrow stays inside the
  // ruler.
  const int32_t e = static_cast<int16_t>(b + across - 2);
  POINT p[15];
  if (horizontal) {
    // Runs from the first tip down one side to the second tip and back up the other. With b = 1, e
    // = 17 and c = 4 the heads cover 1 to 5 and 13 to 17, and the shaft between them reaches one
    // pixel to each side of a.
    const POINT q[15] = {{a, b},
                         {a - c, b + c},
                         {a - c, b + c + 1},
                         {a - 1, b + c + 1},
                         {a - 1, e - c - 1},
                         {a - c, e - c - 1},
                         {a - c, e - c},
                         {a, e},
                         {a + c, e - c},
                         {a + c, e - c - 1},
                         {a + 1, e - c - 1},
                         {a + 1, b + c + 1},
                         {a + c, b + c + 1},
                         {a + c, b + c},
                         {a, b}};
    memcpy(p, q, sizeof(p));
  } else {
    // The same arrow with x and y exchanged, for the left and right rulers.
    const POINT q[15] = {{b, a},
                         {b + c, a + c},
                         {b + c + 1, a + c},
                         {b + c + 1, a + 1},
                         {e - c - 1, a + 1},
                         {e - c - 1, a + c},
                         {e - c, a + c},
                         {e, a},
                         {e - c, a - c},
                         {e - c - 1, a - c},
                         {e - c - 1, a - 1},
                         {b + c + 1, a - 1},
                         {b + c + 1, a - c},
                         {b + c, a - c},
                         {b, a}};
    memcpy(p, q, sizeof(p));
  }
  // The white pen edges the arrow, so it stands out from the ticks it covers; the inside takes the
  // caller's brush.
  HGDIOBJ before = SelectObject(dc, GetStockObject(WHITE_PEN));
  Polygon(dc, p, 15);
  SelectObject(dc, before);
}

// Returns which margin the mouse can take hold of, or 0 for none. Only the rulers count, and each
// margin can be taken on either of its two rulers.
int16_t gvPreviewMarginAt(GVInstance* in, int32_t x, int32_t y) {
  if (!inPreview(in) || !rulersShown(in)) return 0;
  const int32_t rx = gvPreviewRulerSize(in, 0), ry = gvPreviewRulerSize(in, 1);
  const SIZE page = previewPage(in);
  int pane = 0;
  // Right of the split the second pane's own horizontal scroll applies.
  if (in->splitOffset > 0 && x > in->splitOffset) pane = 1;
  const Scroll s = scrollOf(in, pane);
  const RECT m = marginRect(in, s);
  // Inside the printable rectangle no margin is taken.
  if (x > m.left && x < m.right && y > m.top && y < m.bottom) return 0;
  // The four ruler strips in window pixels, each moved by the scroll like the page itself.
  const bool onTopRuler = y >= -s.y && y < ry - s.y;
  const bool onBottomRuler = y >= page.cy - ry - s.y && y < page.cy - s.y;
  const bool onLeftRuler = x >= -s.x && x < rx - s.x;
  const bool onRightRuler = x >= page.cx - rx - s.x && x < page.cx - s.x;
  // Four pixels wide: a marker at 90 is hit from 88 to 91.
  auto atMarker = [](int32_t v, int32_t at) { return v >= at - 2 && v < at + 2; };
  if (onTopRuler || onBottomRuler) {
    // The left margin is tested before the right and the top before the bottom, so the first of
    // each pair wins where two markers overlap.
    if (atMarker(x, m.left)) return GV_PREVIEW_DRAG_LEFT;
    if (atMarker(x, m.right)) return GV_PREVIEW_DRAG_RIGHT;
  }
  if (onLeftRuler || onRightRuler) {
    if (atMarker(y, m.top)) return GV_PREVIEW_DRAG_TOP;
    if (atMarker(y, m.bottom)) return GV_PREVIEW_DRAG_BOTTOM;
  }
  return 0;
}

// previewDragKind must be set before this call, since it decides whether x or y is kept. The mode
// flag records that no line is on the screen yet, so the first gvTrackMarginLine has nothing to
// erase.
void gvBeginMarginDrag(GVInstance* in, int32_t x, int32_t y) {
  if (!in) return;
  const bool across = in->previewDragKind == GV_PREVIEW_DRAG_LEFT || in->previewDragKind == GV_PREVIEW_DRAG_RIGHT;
  in->previewDragLine[0] = in->previewDragLine[1] = static_cast<int16_t>(across ? x : y);
  in->modeFlags |= GV_MODE_PREVIEW_NO_DRAG_LINE;
}

void gvTrackMarginLine(GVInstance* in, int32_t x, int32_t y) {
  if (!in || !in->window) return;
  HDC dc = GetDC(in->window);
  if (!dc) return;
  // In this mode drawing the same line a second time brings back the pixels beneath it. Moving the
  // line is therefore one draw at the old place and one at the new.
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const SIZE display = displaySize(in);
  const bool vertical = in->previewDragKind == GV_PREVIEW_DRAG_LEFT || in->previewDragKind == GV_PREVIEW_DRAG_RIGHT;
  auto draw = [&](int32_t at) {
    if (vertical) line(dc, at, 0, at, display.cy);
    else line(dc, 0, at, display.cx, at);
  };
  // The first call after gvBeginMarginDrag only clears the flag. Erasing there would instead leave
  // a stray line at the starting point.
  if (in->modeFlags & GV_MODE_PREVIEW_NO_DRAG_LINE) in->modeFlags &= ~GV_MODE_PREVIEW_NO_DRAG_LINE;
  else draw(in->previewDragLine[0]);
  const int32_t at = vertical ? x : y;
  draw(at);
  // Must be exactly where the line was drawn, since the next call erases it from this value.
  in->previewDragLine[0] = in->previewDragLine[1] = static_cast<int16_t>(at);
  SelectObject(dc, oldPen);
  SetROP2(dc, oldRop);
  ReleaseDC(in->window, dc);
}

// Turns the drop position into a margin in report units and sets it through gvModify as a property
// text. The mouse position is first brought back to the sheet at 100 %.
void gvApplyMarginDrag(GVInstance* in, int32_t x, int32_t y) {
  if (!in || !in->report) return;
  GVGridvale* report = in->report;
  // Kept in a local because the liveness test after gvModify needs it without reading the
  // instance.
  HWND window = in->window;
  const int32_t sxRes = resolution(in->screenResolutionX), syRes = resolution(in->screenResolutionY);
  // The printable size in screen pixels: the printer's, else a Letter page's.
  int32_t pw = sxRes * 17 / 2, ph = syRes * 11;
  if (HDC printer = previewPrinterDC(report)) {
    pw = scaled(GetDeviceCaps(printer, HORZRES), sxRes,
                resolution(static_cast<int16_t>(GetDeviceCaps(printer, LOGPIXELSX))));
    ph = scaled(GetDeviceCaps(printer, VERTRES), syRes,
                resolution(static_cast<int16_t>(GetDeviceCaps(printer, LOGPIXELSY))));
    DeleteDC(printer);
  }
  in->modeFlags &= ~GV_MODE_PREVIEW_DRAG_PENDING;
  const uint16_t zoom = in->zoom, previewZoom = in->previewZoom;
  // Both zooms are off while pixels become units, since unzoom has already taken the preview zoom
  // out. The page size and scroll come from the layout state and keep the zoom on screen, so they
  // still match the mouse. Both zooms are restored before gvModify or a repaint runs.
  in->zoom = 0;
  in->previewZoom = 0;
  const int32_t rx = gvPreviewRulerSize(in, 0), ry = gvPreviewRulerSize(in, 1);
  const SIZE page = previewPage(in);
  const int pane = in->splitOffset > 0 && x > in->splitOffset ? 1 : 0;
  const Scroll s = scrollOf(in, pane);
  // The reverse of the layout's zoom: 72 pixels at 75 % become 96. A position beyond the sheet's
  // edge counts as margin 0.
  auto unzoom = [&](int32_t v) {
    v = std::max(v, int32_t{0});
    return previewZoom ? scaled(v, 100, previewZoom) : v;
  };
  // The dragged margin from the sheet's edge, clamped one pixel short of the
  // opposite margin.
  const GVPrintSettings& print = in->print;
  const int16_t kind = in->previewDragKind;
  const bool across = kind == GV_PREVIEW_DRAG_LEFT || kind == GV_PREVIEW_DRAG_RIGHT;
  int32_t v = 0, opposite = 0;
  const wchar_t* name = nullptr;
  switch (kind) {
    case GV_PREVIEW_DRAG_LEFT:
      // The ruler comes off because the margin starts at the sheet's edge. With no scroll, x = 89
      // and a ruler of 18, v is 72, which at 75 % is 96 pixels.
      v = x + s.x - rx + 1, opposite = print.marginRight, name = L"left";
      break;
    case GV_PREVIEW_DRAG_RIGHT:
      // Measured back from the sheet's right edge: page width 648, ruler 18 and x = 558 give 72.
      v = page.cx - rx - x - s.x, opposite = print.marginLeft, name = L"right";
      break;
    case GV_PREVIEW_DRAG_TOP:
      v = y + s.y - ry + 1, opposite = print.marginBottom, name = L"top";
      break;
    case GV_PREVIEW_DRAG_BOTTOM:
      v = page.cy - ry - y - s.y, opposite = print.marginTop, name = L"bottom";
      break;
    default:
      break;
  }
  wchar_t text[64] = {};
  if (name) {
    v = unzoom(v);
    const int32_t other = across ? gvUnitsToPixelsX(in, opposite) : gvUnitsToPixelsY(in, opposite);
    const int32_t printable = across ? pw : ph;
    // With 816 printable, an opposite margin of 96 and a drop at 800, the margin becomes 816 - 96
    // - 1 = 719.
    if (printable < v + other) v = printable - other - 1;
    const int32_t units = across ? gvPixelsToUnitsX(in, v) : gvPixelsToUnitsY(in, v);
    swprintf(text, 64, L"gridvale.print.margin.%ls=%ld", name, static_cast<long>(units));
  }
  in->zoom = zoom;
  in->previewZoom = previewZoom;
  // The text is empty only when no margin was being dragged. Nothing is changed then, and the
  // window is just repainted.
  if (!text[0]) {
    if (in->renderer && window) {
      in->renderer->Invalidate(window, nullptr, TRUE);
      in->renderer->Update(window);
    }
    return;
  }
  // A non-null result is an error text that this function owns, and it goes back to the instance's
  // pool.
  if (wchar_t* error = gvModify(report, text)) KcPoolFree(in->pool, error);
  // Setting the property can set off other code, so the instance is checked to be alive before its
  // event mask is read.
  if (!gvIsLiveInstance(in, window)) return;
  if (in->eventMask & GV_EVENT_MASK_PREVIEW_MARGIN) gvNotify(in, GV_NOTIFY_PREVIEW_MARGIN);
}

int32_t gvHeaderBandGap(const GVInstance* instance) {
  // Read once, at the first call; a later change to the setting has no effect while the process
  // runs.
  static const int setting = KcProfileGetInt(L"kx", L"DetailPos", 0);
  return setting == 1 || gvIsGridStyle(instance) ? 1 : 0;
}

int32_t gvPreviewPageStart(const GVInstance* in, const GVPageRecord& page) {
  // Preview pixels per printer pixel: the screen's resolution over the printer's, at the
  // preview zoom.
  const double screen = in->screenResolutionY > 0 ? in->screenResolutionY : 96;
  const double device = in->resolutionY > 0 ? in->resolutionY : screen;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  const int zoom = state && state->previewZoom != 0 ? state->previewZoom : 100;
  // Goes from the stored printer pixels in one step and truncates once, so rounding does not add
  // up from page to page. A start of 6600 on a 600 dpi printer, with a screen of 96 and zoom 75,
  // gives 792.
  return static_cast<int32_t>(page.startY * (screen / device * zoom / 100.0));
}

// Relies on the pages being in order of their start, as it stops at the first one beyond the
// position. With starts 0, 792 and 1584 and a position of 800 it returns 792. The first page
// counts as starting at 0, and lastPage is an index, negative when there are no pages.
int32_t gvPreviewShownPageTop(const GVInstance* in) {
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!state || !state->pages || state->lastPage < 0) return 0;
  int32_t top = 0;
  for (int32_t i = 1; i <= state->lastPage; ++i) {
    const int32_t start = gvPreviewPageStart(in, state->pages[i]);
    if (start > in->verticalPosition) break;
    top = start;
  }
  return top;
}

// The index that belongs to gvPreviewShownPageTop: 1 for the example there. A page counts as shown
// as soon as the position reaches its start. Both must use the same rule, or the scroll would be
// measured from another page than the one numbered.
int32_t gvPreviewShownPage(const GVInstance* in) {
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!state || !state->pages || state->lastPage < 0) return 0;
  int32_t current = 0;
  while (current < state->lastPage && gvPreviewPageStart(in, state->pages[current + 1]) <= in->verticalPosition)
    ++current;
  return current;
}

void gvShowPreviewPageRows(GVInstance* in) {
  if (!inPreview(in) || (in->stateFlags & GV_STATE_PRINTING) || (in->modeFlags & GV_MODE_NESTED_CHILD)) return;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  if (!in->rowData || !state || !state->pages || state->lastPage < 0) return;
  // gvPreviewShowSheet moves the position to the start of the sheet, so the user's scroll within
  // the page is kept here and put back.
  const int32_t top = in->verticalPosition;
  // The page aggregates are evaluated again only when the range of rows has changed; scrolling
  // inside a sheet skips that work.
  if (gvPreviewShowSheet(in, gvPreviewShownSheet(in))) gvEvaluatePageAggregates(in);
  in->verticalPosition = top;
}

// Points the instance at one newspaper column of the shown sheet. On true the caller must call
// gvPreviewEndColumn before starting the next column, or the shifted values would be saved as the
// originals. On false nothing has been changed or saved.
bool gvPreviewBeginColumn(GVInstance* in, int32_t column, GVPreviewColumnState* saved) {
  GVTableData* data = in ? in->rowData : nullptr;
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!data || !state || !state->pages || state->lastPage < 0 || !saved) return false;
  const int32_t columns = gvPreviewColumns(in);
  // Each column is a page record of its own: with two columns, column 1 of sheet 1 is record 3.
  // The last sheet may have fewer records than columns, hence the test against lastPage.
  const int32_t record = gvPreviewShownSheet(in) * columns + column;
  if (column < 0 || column >= columns || record > state->lastPage) return false;
  *saved = {data->firstShownRow, data->lastShownRow, in->verticalPosition, in->previewMargins[0]};
  data->firstShownRow = state->pages[record].firstRow;
  data->lastShownRow = state->pages[record].lastRow;
  // Each column's rows lie further down the report, so moving the position to the record's start
  // lets them begin at the top of the sheet.
  in->verticalPosition = gvPreviewPageStart(in, state->pages[record]);
  // Counted from 1, as 0 means that no column is being drawn.
  in->newspaperColumn = static_cast<int16_t>(column + 1);
  // With a left margin of 90 and columns 300 pixels wide, column 1 starts at 390. The sum is made
  // in 64 bits and clamped because the margin field holds only 16.
  const int64_t left = saved->marginLeft + int64_t{column} * gvUnitsToPixelsX(in, in->print.columnsWidth);
  in->previewMargins[0] = static_cast<int16_t>(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
  return true;
}

void gvPreviewEndColumn(GVInstance* in, const GVPreviewColumnState& saved) {
  if (!in || !in->rowData) return;
  in->rowData->firstShownRow = saved.firstShown;
  in->rowData->lastShownRow = saved.lastShown;
  in->verticalPosition = saved.verticalPosition;
  in->previewMargins[0] = saved.marginLeft;
  in->newspaperColumn = 0;
}

// At least 1 in every case, so the functions below can divide by it.
int32_t gvPreviewColumns(const GVInstance* in) {
  if (!in || in->presentationStyle == GV_PRESENTATION_LABEL || in->print.columns < 2) return 1;
  return in->print.columns;
}

// Sheets count from 0: with two columns, records 2 and 3 are both on sheet 1.
int32_t gvPreviewShownSheet(const GVInstance* in) { return gvPreviewShownPage(in) / gvPreviewColumns(in); }

int32_t gvPreviewSheetCount(const GVInstance* in) {
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!state || !state->pages || state->lastPage < 0) return 0;
  // lastPage is an index, so a last record of 4 with two columns gives 4 / 2 + 1 = 3 sheets.
  return state->lastPage / gvPreviewColumns(in) + 1;
}

// Shows the rows of all columns of a sheet and moves to its start. The result tells whether the
// range of rows changed, not whether the position moved.
bool gvPreviewShowSheet(GVInstance* in, int32_t sheet) {
  GVTableData* data = in ? in->rowData : nullptr;
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!data || !state || !state->pages || state->lastPage < 0) return false;
  const int32_t columns = gvPreviewColumns(in);
  // A sheet number out of range goes to the nearest sheet: with lastPage 4 and two columns, sheet
  // 9 becomes 2, whose only record is 4.
  const int32_t first = std::clamp(sheet, int32_t{0}, state->lastPage / columns) * columns;
  const int32_t last = std::min(first + columns - 1, state->lastPage);
  const bool changed =
      data->firstShownRow != state->pages[first].firstRow || data->lastShownRow != state->pages[last].lastRow;
  data->firstShownRow = state->pages[first].firstRow;
  data->lastShownRow = state->pages[last].lastRow;
  in->verticalPosition = gvPreviewPageStart(in, state->pages[first]);
  return changed;
}

// Width from the last layout, with zoom and rulers included; 0 while there is no layout state. The
// height below follows the same rule.
int32_t gvPreviewSheetWidth(const GVInstance* in) {
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  return state ? state->previewPageWidth : 0;
}

int32_t gvPreviewSheetHeight(const GVInstance* in) {
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  return state ? state->previewPageHeight : 0;
}

int32_t gvPreviewStripWidth(const GVInstance* in) {
  if (!in) return 1;
  // The room between the margins: 648 - 90 - 90 = 468. It is kept at 1 or more because
  // gvPreviewStripCount divides by it.
  return std::max(gvPreviewSheetWidth(in) - in->previewMargins[0] - in->previewMargins[2], int32_t{1});
}

int32_t gvPreviewStripCount(const GVInstance* in) {
  // Newspaper columns print one page across, as wide as the columns.
  if (!inPreview(in) || in->presentationStyle == GV_PRESENTATION_LABEL || gvPreviewColumns(in) > 1) return 1;
  const int64_t width = gvUnitsToPixelsX(in, in->reportWidth);
  const int64_t strip = gvPreviewStripWidth(in);
  // Rounds up, so a partly filled strip still counts: a report 1000 pixels wide over strips of 468
  // needs 3. An empty report has one.
  return static_cast<int32_t>(std::clamp<int64_t>((width + strip - 1) / strip, 1, INT32_MAX));
}

int32_t gvPreviewSetStrip(GVInstance* in, int32_t strip) {
  if (!in) return 0;
  // With three strips, asking for 5 gives strip 2, whose offset is 2 * 468 = 936. The caller gets
  // back the strip really set.
  in->previewStrip = std::clamp(strip, int32_t{0}, gvPreviewStripCount(in) - 1);
  in->previewStripX = in->previewStrip * gvPreviewStripWidth(in);
  return in->previewStrip;
}

void gvUpdatePreviewPageNumbers(GVInstance* in) {
  // While printing, the page numbers are left as they are.
  if (!in || !(in->stateFlags & GV_STATE_PRINT_PREVIEW) || (in->stateFlags & GV_STATE_PRINTING)) return;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  if (!state || !state->pages || state->lastPage < 0) {
    in->currentPrintPage = 0;
    in->printPageCount = 0;
    return;
  }
  in->printPageCount = gvPreviewSheetCount(in);
  // Page numbers count sheets, not column records, and start at 1.
  in->currentPrintPage = gvPreviewShownSheet(in) + 1;
}

// Places one band on the sheet. It sets the layout rectangle, which may be a report position, and
// the clip region, which is always in window pixels.
void gvPreviewPageRegion(GVGridvale* report, int kind, GVBand* band) {
  GVInstance* in = report ? report->Instance() : nullptr;
  GVBandRecord* record = band ? band->Record() : nullptr;
  if (!inPreview(in) || !record) return;
  const Scroll s = scrollOf(in, 0);
  const RECT sheet = marginRect(in, s);
  // The header bands stacked from the top margin as on paper: the band's own top, and
  // where the rows begin.
  LONG headers = sheet.top, own = sheet.top;
  // Walks all the headers even after finding its own, because the total height is where the rows
  // start. A band that is not a header keeps the sheet's top in `own`.
  for (GVBandRecord* header = in->headerBands; header; header = header->next) {
    if (header == record) own = headers;
    headers += gvBandPixels(in, header) + gvHeaderBandGap(in);
  }
  // Headers taller than the sheet stop at its bottom margin, so the rows get an empty area rather
  // than one that is upside down.
  headers = std::min(headers, sheet.bottom);
  const LONG footer = gvBandPixels(in, in->footerBand);
  LONG top = sheet.top, bottom = sheet.bottom;
  switch (kind) {
    case GV_PREVIEW_REGION_HEADER:
      top = std::min(own, sheet.bottom);
      bottom = std::min<LONG>(top + gvBandPixels(in, record), sheet.bottom);
      break;
    case GV_PREVIEW_REGION_FOOTER:
      // The footer stands on the bottom margin but does not reach up into the headers when space
      // is short.
      top = std::max(headers, sheet.bottom - footer);
      break;
    case GV_PREVIEW_REGION_DETAIL:
      top = headers;
      // The rows end where the footer starts; with no room left, top and bottom are equal.
      bottom = std::max<LONG>(top, sheet.bottom - footer);
      break;
    // The sheet kind, used for the background and foreground bands, keeps the whole area between
    // the margins.
    default:
      break;
  }
  // A band that moves with the rows keeps its top as a report position: the rows stand
  // on the sheet as far below its top as they lie below the start of the page shown.
  const LONG shift = record->scrolls ? s.y : 0;
  record->layout[0] = sheet.left;
  record->layout[1] = top + shift;
  record->layout[2] = sheet.right;
  record->layout[3] = bottom + shift;
  // The old region is freed before the new one is stored, otherwise its handle would be lost.
  band->FreeRegions();
  // Left without the shift, since clipping happens on the window and not in the report. The larger
  // right edge keeps the region from turning over when the margins cross.
  record->clipRegion = CreateRectRgn(sheet.left, top, std::max(sheet.left, sheet.right), bottom);
}

void gvPlacePreviewBands(GVGridvale* report) {
  if (!report) return;
  // Each call adds up the headers for itself, so no position is handed from one band to the next.
  // A band the report does not have is skipped inside the call.
  for (GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next)
    gvPreviewPageRegion(report, GV_PREVIEW_REGION_HEADER, header);
  gvPreviewPageRegion(report, GV_PREVIEW_REGION_FOOTER, report->FooterBand());
  gvPreviewPageRegion(report, GV_PREVIEW_REGION_DETAIL, report->DetailBand());
  gvPreviewPageRegion(report, GV_PREVIEW_REGION_SHEET, report->BackgroundBand());
  gvPreviewPageRegion(report, GV_PREVIEW_REGION_SHEET, report->ForegroundBand());
}

// --- the print service's preview operations ---------------------------------------------

void GVPrintService::UpdatePreviewLayout() { gvUpdatePreviewLayout(report_); }
// Here and in the methods below, a service without a report passes a null instance, on which the
// functions return without doing anything.
void GVPrintService::FitPreviewZoom() { gvFitPreviewZoom(report_ ? report_->Instance() : nullptr); }
void GVPrintService::DrawPreviewPage(GVPaintContext* paint) {
  gvDrawPreviewPage(paint, report_ ? report_->Instance() : nullptr);
}
int GVPrintService::RulerTickLength(int rulerSize, int index, int metric) {
  return gvRulerTickLength(rulerSize, index, metric);
}
void GVPrintService::DrawMarginMarker(GVPaintContext* paint, int position, int horizontal, int offset) {
  gvDrawMarginMarker(paint, report_ ? report_->Instance() : nullptr, position, horizontal, offset);
}
void GVPrintService::BeginMarginDrag(int x, int y) { gvBeginMarginDrag(report_ ? report_->Instance() : nullptr, x, y); }
void GVPrintService::TrackMarginLine(int x, int y) { gvTrackMarginLine(report_ ? report_->Instance() : nullptr, x, y); }
void GVPrintService::ApplyMarginDrag(int x, int y) { gvApplyMarginDrag(report_ ? report_->Instance() : nullptr, x, y); }
