// The layout view's rulers, painted by the view itself round the canvas: the horizontal one
// along the report's width, the vertical one restarting at every band.
#include "shell/layout_rulers.h"

#include <cwchar>

#include "canvas/kxdraw.h"
#include "layout/painter_bar.h"

namespace gvd {

bool RulerIsMetric(int units) {
  if (units == 3) return true;
  if (units == 2) return false;
  // Other unit values follow the user's Windows setting, where 1 means U.S. measure; a missing
  // setting defaults to 1 and so to inches.
  return GetProfileIntW(L"intl", L"iMeasure", 1) != 1;
}

int RulerTickOffset(int tick, int dpi, bool metric, int zoom) {
  // Ticks are millimetres (1270 / 50 = 25.4 to the inch) or sixteenths of an inch (800 / 50 = 16).
  // At 96 dpi inch tick 16 lies at 96 and metric tick 10 at 37. Multiplying first keeps the
  // rounding loss below one pixel.
  const int offset = tick * dpi * 50 / (metric ? 1270 : 800);
  return zoom && zoom != 100 ? offset * zoom / 100 : offset;
}

int RulerTickLength(int tick, int thickness, bool metric) {
  // A thickness of 16 makes c 12: metric ticks are 14, 9 or 4 long, inch ticks 14, 11, 9, 6 or 4.
  // The largest divisor is tested first, since a multiple of 16 also divides by 8.
  const int c = thickness * 3 / 4;
  if (metric) {
    if (tick % 10 == 0) return thickness * 7 / 8;
    return tick % 5 == 0 ? c * 12 / 16 : c * 6 / 16;
  }
  if (tick % 16 == 0) return thickness * 7 / 8;
  if (tick % 8 == 0) return c * 15 / 16;
  if (tick % 4 == 0) return c * 12 / 16;
  return tick % 2 == 0 ? c * 9 / 16 : c * 6 / 16;
}

// Both counts cover 50 inches, where the scales end even if the view is larger.
int RulerTickCount(bool metric) { return metric ? 1270 : 800; }

int RulerLabel(int tick, bool metric) {
  const int every = metric ? 10 : 16;
  // Zero stands for no label, so the origin goes unnumbered; metric tick 30 gives 3 (centimetres),
  // inch tick 32 gives 2.
  return tick > 0 && tick % every == 0 ? tick / every : 0;
}

namespace {

HFONT RulerFont(GvPainterContext* context) {
  // Created once and kept in the context, so PaintRulers deselects it without deleting it. The
  // negative height asks for 7 point characters: -9 at 96 dpi.
  if (!context->rulerFont)
    context->rulerFont = CreateFontW(-(7 * context->dpiY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma");
  return context->rulerFont;
}

struct RulerPaint {
  HDC dc;
  bool metric;
  int zoom;
  int thickness;  // of the ruler being drawn
};

void Label(const RulerPaint& p, int value, RECT box, UINT format) {
  wchar_t text[12];
  swprintf(text, 12, L"%d", value);
  DrawTextW(p.dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// Ticks up from the lower edge, from `start` to `stop` (view x), labels left of the ticks.
void HorizontalScale(const RulerPaint& p, int start, int first, int stop, int dpi) {
  const int edge = p.thickness - 1;
  for (int tick = 0; tick < RulerTickCount(p.metric); ++tick) {
    const int x = start + RulerTickOffset(tick, dpi, p.metric, p.zoom);
    // Offsets grow with the tick, so the first one past `stop` ends the loop, while those before
    // `first` are only skipped because later ones may be visible.
    if (x >= stop) break;
    if (x < first) continue;
    MoveToEx(p.dc, x, edge, nullptr);
    LineTo(p.dc, x, edge - RulerTickLength(tick, p.thickness, p.metric));
    if (const int label = RulerLabel(tick, p.metric)) Label(p, label, RECT{x - 40, 0, x - 1, edge}, DT_RIGHT | DT_TOP);
  }
}

// Ticks leftwards from the right edge, from `start` down to `stop` (view y), clipped to
// [first, stop), labels above the ticks.
void VerticalScale(const RulerPaint& p, int start, int first, int stop, int dpi) {
  const int edge = p.thickness - 1;
  for (int tick = 0; tick < RulerTickCount(p.metric); ++tick) {
    const int y = start + RulerTickOffset(tick, dpi, p.metric, p.zoom);
    if (y >= stop) break;
    if (y < first) continue;
    MoveToEx(p.dc, edge, y, nullptr);
    LineTo(p.dc, edge - RulerTickLength(tick, p.thickness, p.metric), y);
    if (const int label = RulerLabel(tick, p.metric)) Label(p, label, RECT{0, y - 30, edge, y}, DT_CENTER | DT_BOTTOM);
  }
}

void PaintRulers(GvPainterContext* context, HDC dc, const RECT& client) {
  const int top = pgvRulerThickness(context->dpiY);   // the horizontal ruler's height
  const int left = pgvRulerThickness(context->dpiX);  // the vertical ruler's width
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const RECT across{0, 0, client.right, top};
  const RECT down{0, 0, left, client.bottom};
  FillRect(dc, &across, face);
  FillRect(dc, &down, face);
  HWND canvas = context->canvas;
  // With no canvas there is nothing to measure, but the ruler strips are already filled.
  if (!canvas) return;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldFont = SelectObject(dc, RulerFont(context));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
  int16_t labelX = 0, labelY = 0;
  if (context->style == 2) kxDrawLabelGetOffsets(canvas, &labelX, &labelY);
  int32_t scrollX = 0, scrollY = 0;
  kxDrawGetScrollPositions(canvas, &scrollX, &scrollY);
  RulerPaint p{dc, RulerIsMetric(context->units), kxDrawZoom(canvas, 0), top};
  HorizontalScale(p, left + labelX - scrollX, left, client.right, context->dpiX);

  // The same RulerPaint now serves the vertical ruler, whose thickness comes from dpiX and may
  // differ from the horizontal one's.
  p.thickness = left;
  RECT canvasRect{};
  GetWindowRect(canvas, &canvasRect);
  const int canvasHeight = canvasRect.bottom - canvasRect.top;
  int start = top + labelY - scrollY;  // the first band's area begins at the report's top
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) {
    RECT bar{};
    kxDrawGetSectionRect(canvas, band, &bar);
    // Section rectangles are in canvas coordinates, hence the added `top`. A band's scale ends at
    // its bar, except in style 3, where it runs for the canvas's height.
    const int stop = context->style == 3 ? start + canvasHeight : top + bar.top;
    // Only the drawn range is clamped, not the origin, so a band scrolled partly out keeps its
    // numbers: with top 20, start -76, 96 dpi and inches at zoom 100, the first tick drawn is 16,
    // at y 20, labelled 1.
    VerticalScale(p, start, top > start ? top : start, stop < client.bottom ? stop : client.bottom, context->dpiY);
    // The next band's zero lies just below this bar. Stopping at the client's lower edge relies on
    // bands coming in order from top to bottom.
    start = top + bar.bottom;
    if (start >= client.bottom) break;
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
}

}  // namespace

void pgvPaintLayoutView(GvPainterContext* context, HDC dc, const RECT& client, const RECT& update) {
  const RECT strip{0, 0, client.right, 2};
  RECT common{};
  // The update rectangle limits only this strip; shown rulers are repainted whole, after it,
  // because their fill also covers its two rows.
  if (IntersectRect(&common, &strip, &update)) FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
  if (context && context->rulersShown) PaintRulers(context, dc, client);
}

}  // namespace gvd
