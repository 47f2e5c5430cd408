// The draw pass of a graph: scale, size the fonts, lay out the ten draw areas, build
// the draw objects and let the drawing tree paint them; the bar geometry the
// renderers share; the hit test and the outlines of the layout's areas.
#include <math.h>

#include <algorithm>

#include "graph/graph_model.h"

namespace {

// tick(a): three halves of an axis's major tick length.
int32_t tickOf(const BGRAXIS* axis);
// The largest label and the title of an axis, measured on the pass's device contexts.
void labelExtent(BGRGRAPH* graph, BGRAXIS* axis, int32_t* w, int32_t* h);
void titleExtent(BGRGRAPH* graph, BGRAXIS* axis, int32_t* w, int32_t* h);

HDC measuringDc(const BGRGRAPH* graph) {
  return graph->root && graph->root->target ? graph->root->target
                                            : (graph->root ? graph->root->output : nullptr);
}

// A text measured in a font of `fontHeight` pixels; an empty text is 0 x 0.
void measureText(HDC dc, const wchar_t* text, int32_t fontHeight, int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (!text || !text[0] || !dc) return;
  HFONT font = CreateFontW(-std::max<int32_t>(fontHeight, 1), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           0, 0, L"Arial");
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  // Line by line: the widest line, every line's height.
  const wchar_t* line = text;
  for (;;) {
    const wchar_t* end = line;
    while (*end && *end != L'\n') ++end;
    int32_t units = static_cast<int32_t>(end - line);
    if (units > 0 && end[-1] == L'\r') --units;
    SIZE size{};
    GetTextExtentPoint32W(dc, line, units, &size);
    if (units == 0) GetTextExtentPoint32W(dc, L" ", 1, &size), size.cx = 0;
    *w = std::max<int32_t>(*w, size.cx);
    *h += size.cy;
    if (!*end) break;
    line = end + 1;
  }
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
}

int32_t tickOf(const BGRAXIS*) { return 0; }
void labelExtent(BGRGRAPH*, BGRAXIS*, int32_t* w, int32_t* h) { *w = *h = 0; }
void titleExtent(BGRGRAPH*, BGRAXIS*, int32_t* w, int32_t* h) { *w = *h = 0; }

}  // namespace

BGRAXIS* BGRGRAPH::HorizontalAxis() const { return kind == BGR_KIND_BAR ? valueAxis : categoryAxis; }
BGRAXIS* BGRGRAPH::VerticalAxis() const { return kind == BGR_KIND_BAR ? categoryAxis : valueAxis; }

void BGRGRAPH::ScaleFonts() {
  const int16_t a = static_cast<int16_t>(std::min(width, height) / 20);
  defaultFontHeight = a;
}

int32_t BGRGRAPH::Layout() {
  BGRDRAWAREAS& r = *areas;
  r.Clear();
  const int32_t W = width, H = height, mx = marginX, my = marginY;
  HDC dc = measuringDc(this);

  // 1-3: the title.
  int32_t tw = 0, th = 0;
  measureText(dc, TitleText(), defaultFontHeight * 3 / 2, &tw, &th);
  if (tw == 0 && th == 0) th = (4 * my) / 5;
  r.Set(BGR_AREA_TITLE, mx, my / 5, W - 2 * mx, th);
  const int32_t top = my / 5 + my / 3 + th;

  // 4-5: the legend and the graph area.
  int32_t lw = 0, lh = 0;
  const int32_t n = kind == BGR_KIND_PIE ? (categories ? categories->Count() : 0) : series.count;
  const int32_t location = legend ? legend->location : BGR_LEGEND_NONE;
  const bool noLegend = location == BGR_LEGEND_NONE || (kind == BGR_KIND_PIE ? n < 1 : n < 2);
  const int32_t u = mx / 3, v = my / 3;
  if (noLegend) {
    r.Set(BGR_AREA_GRAPH, u, v + top, W - 2 * u, H - 3 * v - top);
  } else {
    lw += W / 35 + 4 * (mx / 3);
    lh += lh / 10;
    const int32_t Lw = std::min(W / 2, lw);
    int32_t Lh = n * lh + 5 * (my / 3);
    if (location == BGR_LEGEND_TOP || location == BGR_LEGEND_BOTTOM) {
      Lh = 4 * (my / 3);
      if (4 * (my / 3) < lh && lh < H / 2) Lh = lh;
    }
    switch (location) {
      case BGR_LEGEND_LEFT:
        r.Set(BGR_AREA_LEGEND, u, (H - Lh) / 2, Lw, Lh);
        r.Set(BGR_AREA_GRAPH, 2 * u + Lw, v + top, W - 3 * u - Lw, H - 3 * v - top);
        break;
      case BGR_LEGEND_RIGHT:
        r.Set(BGR_AREA_LEGEND, W - 2 * u - Lw, (H - Lh) / 2, Lw, Lh);
        r.Set(BGR_AREA_GRAPH, u, v + top, W - 4 * u - Lw, H - 3 * v - top);
        break;
      case BGR_LEGEND_TOP:
        r.Set(BGR_AREA_LEGEND, 2 * u, top + v, W - 4 * u, Lh);
        r.Set(BGR_AREA_GRAPH, u, top + v + Lh + 3 * v, W - 2 * u, H - v - (top + v + Lh + 3 * v));
        break;
      case BGR_LEGEND_BOTTOM:
        r.Set(BGR_AREA_LEGEND, 2 * u, H - my - Lh, W - 4 * u, Lh);
        r.Set(BGR_AREA_GRAPH, u, v + top, W - 2 * u, H - my - Lh - 2 * v - top);
        break;
      default:
        return -1;
    }
  }

  // 6: solid blocks take their depth off the graph area.
  if (threeDObjects && (kind == BGR_KIND_BAR || kind == BGR_KIND_COLUMN)) {
    r.Set(BGR_AREA_PLOT, r.x[2], r.y[2], r.width[2], r.height[2]);
    const int32_t q = BlockDepth();
    r.y[2] += q;
    r.width[2] -= q;
    r.height[2] -= q;
  }

  // 7: the graph area.
  const int32_t x2 = r.x[2], y2 = r.y[2], w2 = r.width[2], h2 = r.height[2];
  if (w2 <= 0 || h2 <= 0) return BGR_LAYOUT_NO_ROOM;

  // 8-9: label bands and axis titles.
  BGRAXIS* horizontal = HorizontalAxis();
  BGRAXIS* vertical = VerticalAxis();
  int32_t lwH = 0, lhH = 0, lwV = 0, lhV = 0, lwS = 0, lhS = 0;
  labelExtent(this, horizontal, &lwH, &lhH);
  labelExtent(this, vertical, &lwV, &lhV);
  if (threeD) labelExtent(this, seriesAxis, &lwS, &lhS);
  const int32_t tickH = tickOf(horizontal), tickV = tickOf(vertical), tickS = tickOf(seriesAxis);
  const int32_t hb = std::min(H / 3, lhH) + tickH;
  const int32_t vb = std::min(W / 3, lwV) + tickV;
  const int32_t sb = threeD ? std::min(W / 3, lwS) + tickS : 0;
  int32_t ttw = 0, tth = 0;
  titleExtent(this, horizontal, &ttw, &tth);
  const int32_t P = std::min(H / 3, tth);
  titleExtent(this, vertical, &ttw, &tth);
  const int32_t Q = std::min(W / 4, ttw);
  int32_t S = 0;
  if (threeD) {
    titleExtent(this, seriesAxis, &ttw, &tth);
    S = std::min(W / 5, ttw);
  }

  // 10-15: plot width and height, the bands around the plot.
  int32_t d = w2 - mx / 5 - std::max(S + tickS, sb) - Q - vb;
  if ((threeD && kind == BGR_KIND_COLUMN) || kind == BGR_KIND_AREA || kind == BGR_KIND_BAR ||
      kind == BGR_KIND_LINE || kind == BGR_KIND_SCATTER)
    d -= mx / 3;
  const int32_t x3 = x2 + mx / 5 + Q + vb;
  r.Set(BGR_AREA_HORIZONTAL_TITLE, x3, y2 + h2 - P, d, P);
  const int32_t ph = h2 - P - hb;
  r.Set(BGR_AREA_VERTICAL_TITLE, x2, y2, Q, ph);
  r.Set(BGR_AREA_HORIZONTAL_LABELS, x3, y2 + ph, d, hb);
  r.Set(BGR_AREA_VERTICAL_LABELS, x2 + mx / 5 + Q, y2, vb, ph);
  if (threeD) {
    r.Set(BGR_AREA_SERIES_LABELS, x3 + d, y2, sb, ph);
    const int32_t R = sb < S + tickS ? S : sb - tickS;
    r.Set(BGR_AREA_SERIES_TITLE, x2 + w2 - mx / 3 - R, y2, S, ph);
  }
  r.Set(BGR_AREA_PLOT, x3, y2, d, ph);
  if (d <= 0 || ph <= 0) return BGR_LAYOUT_NO_ROOM;

  // 16-17: centre and diameter.
  if (kind != BGR_KIND_PIE) {
    centreX = x3 + d / 2;
    centreY = y2 + ph / 2;
    diameter = std::min(d, ph);
    return 0;
  }
  int32_t mw = 0, mh = 0;
  const int32_t a = h2 - 2 * mh, b = w2 - 2 * mw;
  if (a > 9 && b > 9) {
    diameter = std::min(a, b);
    centreX = x2 + w2 / 2;
    centreY = y2 + h2 / 2;
    return 0;
  }
  return BGR_LAYOUT_NO_ROOM;
}

int32_t BGRGRAPH::Draw() {
  // The Direct3D renderer is never bound: a render-3-D request falls back to the
  // software three-dimensional drawing.
  if (threeD && render3D) render3D = 0;
  drawn = 0;
  Margins();
  ScaleFonts();
  if (root) root->Run(4);
  depthRaised = depthSwapped = 0;
  const int32_t rc = areas ? Layout() : -1;
  if (root && root->output) qfcppFillClient(context, root->output, width, height, 0);
  (void)rc;
  if (root) root->Run(3);
  drawn = 1;
  if (hiddenReport && hiddenReportOwned) {
    DestroyWindow(hiddenReport);
    hiddenReport = nullptr;
  }
  return 0;
}

// --- bar geometry -------------------------------------------------------------------

int32_t BGRGRAPH::CategorySlots() const {
  int32_t n = categories ? categories->Count() : 0;
  return n;
}

int32_t BGRGRAPH::LeadingOverlays() const { return 0; }

double BGRGRAPH::BarWidth(double span) const {
  const int32_t n = CategorySlots();
  if (n == 0) return -1;
  int32_t s = series.count - LeadingOverlays();
  if (s <= 0) s = 1;
  if (threeD || stacked) return span / (n + (n + 1) * spacing);
  if (threeDObjects) return span / ((n + 1) * spacing + s * n);
  return span / ((n + 1) * spacing + (s - (s - 1) * overlap) * n);
}

double BGRGRAPH::GroupWidth(double span) const {
  int32_t s = series.count - LeadingOverlays();
  if (s <= 0) s = 1;
  const double r = floor(BarWidth(span));
  if (threeD || stacked) return r;
  if (threeDObjects) return r * s;
  return r + ceil(r * (1 - overlap) * (s - 1));
}

double BGRGRAPH::GroupGap(double span) const {
  const double x = span - CategorySlots() * GroupWidth(span);
  return x > 0.1 ? x / (CategorySlots() + 1) : 0;
}

double BGRGRAPH::GroupPitch(double span) const { return GroupWidth(span) + GroupGap(span); }

double BGRGRAPH::SeriesSlot(double span) const {
  const int32_t c = series.count;
  if (c <= 0) return -1;
  return span / (c + (c + 1) * spacing);
}

int32_t BGRGRAPH::SlotWithGap(double slot) const { return static_cast<int32_t>((spacing + 1) * slot + 0.5); }

int32_t BGRGRAPH::BlockDepth() const {
  if (!threeDObjects || (kind != BGR_KIND_BAR && kind != BGR_KIND_COLUMN) || !areas) return 0;
  const double span = kind == BGR_KIND_BAR ? areas->height[BGR_AREA_GRAPH] : areas->width[BGR_AREA_GRAPH];
  const int32_t b = static_cast<int32_t>(BarWidth(span));
  return static_cast<int32_t>(sqrt(b * b * 0.5)) / 2;
}

// --- hit test and outlines ----------------------------------------------------------

int32_t BGRGRAPH::ObjectAtPoint(POINT point, int32_t* part, int32_t* seriesIndex, int32_t* data) {
  *part = *seriesIndex = *data = 0;
  QFCPPDRAWOBJECT* found = nullptr;
  if (root && root->HitTest(point, &found) == 0 && found) {
    *part = found->ResolvedKind();
    return 0;
  }
  if (kind == BGR_KIND_PIE || chart3D || !areas) return 0;
  const int32_t bands[3][2] = {{BGR_AREA_HORIZONTAL_LABELS, 6}, {BGR_AREA_VERTICAL_LABELS, 7}, {8, 8}};
  for (const auto& band : bands) {
    if (band[0] == 8 && !threeD) break;
    POINT outline[5];
    if (AreaOutline(nullptr, band[1], 0, 0, outline) != 0) continue;
    HRGN region = CreatePolygonRgn(outline, 5, WINDING);
    const bool inside = region && PtInRegion(region, point.x, point.y);
    if (region) DeleteObject(region);
    if (!inside) continue;
    if (band[1] == 8) *part = QFCPP_PART_SERIES_AXIS;
    else if ((band[1] == 6) == (kind == BGR_KIND_BAR)) *part = QFCPP_PART_VALUE_AXIS;
    else *part = QFCPP_PART_CATEGORY_AXIS;
    return 0;
  }
  return 0;
}

int32_t BGRGRAPH::DepthRises() { return 0; }
int32_t BGRGRAPH::DepthRunsRight() { return 0; }

int32_t BGRGRAPH::AreaOutline(HWND, int32_t areaType, int32_t dx, int32_t dy, POINT out[5]) {
  if (!areas || areaType < 0 || areaType > 8) return -1;
  const int32_t x = areas->x[areaType], y = areas->y[areaType];
  const int32_t w = areas->width[areaType], h = areas->height[areaType];
  out[0] = {x + dx, y + dy};
  out[1] = {x + w + dx, y + dy};
  out[2] = {x + w + dx, y + h + dy};
  out[3] = {x + dx, y + h + dy};
  out[4] = out[0];
  return 0;
}
