// The draw pass of a graph: scale, size the fonts, lay out the ten draw areas, build
// the draw objects and let the drawing tree paint them; the bar geometry the
// renderers share; the hit test and the outlines of the layout's areas.
#include <math.h>

#include <algorithm>

#include "graph/direct3d_bridge.h"
#include "graph/draw/draw_objects.h"
#include "graph/graph_model.h"
#include "graph/graph_text.h"
#include "graph/render/graph_render.h"
#include "graph/text_report.h"

namespace {

// Measuring prefers the target and painting prefers the output; each falls back to the other.
// Outside a draw pass or an open picture DC both are null, and so is the result.
HDC attributeDc(const BGRGRAPH* graph) { return graph->root->target ? graph->root->target : graph->root->output; }
HDC outputDc(const BGRGRAPH* graph) { return graph->root->output ? graph->root->output : graph->root->target; }

// tick(a): three halves of an axis's major tick length.
int32_t tickOf(const BGRAXIS* axis) { return axis ? (3 * axis->majorTickLength) / 2 : 0; }

// A missing axis or a failed measurement counts as 0 x 0, so Layout can add up label sizes without
// checking for errors.
void labelExtent(BGRGRAPH* graph, BGRAXIS* axis, int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (axis && axis->LabelExtent(attributeDc(graph), outputDc(graph), w, h) != 0) *w = *h = 0;
}

// An axis title's size; 0 x 0 for an empty title.
void titleExtent(BGRGRAPH* graph, BGRAXIS* axis, int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (!axis || !axis->title || axis->title->text.Length() == 0) return;
  if (axis->TitleExtent(attributeDc(graph), outputDc(graph), w, h) != 0) *w = *h = 0;
}

// Returns 1 when there is nothing to measure and a negative code on failure. The size is 0 x 0 in
// both cases, so callers may ignore the result and read the size alone.
int32_t textSize(QFCPPDISPLAYDEF* display, BGRGRAPH* graph, const wchar_t* text, int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (!display || !text || !text[0]) return 1;
  const int32_t rc = qfcppTextExtent(display, attributeDc(graph), outputDc(graph), text, w, h);
  if (rc < 0) *w = *h = 0;
  return rc;
}

// One unit toward 0.
void shrinkFont(QFCPPDISPLAYDEF* display) {
  // The sign is kept because LOGFONT heights may be negative: 12 becomes 11 and -12 becomes -11. A
  // height of 0 would become 1.
  const int16_t height = display->FontHeight();
  display->SetFontHeight(static_cast<int16_t>(height > 0 ? height - 1 : height + 1));
}

// The shrinking loops test this so that they end at a height of 4 or -4 even when the text still
// does not fit.
bool outsideFour(const QFCPPDISPLAYDEF* display) { return display->FontHeight() > 4 || display->FontHeight() < -4; }

// The display text of element 1-9 from the hidden report; null when it cannot be made.
QFCPPDATA* displayValue(BGRGRAPH* graph, int32_t element) { return bgrDisplayValue(graph, element); }

// The result may point into the caller's buffer, so the buffer has to outlive it. A missing value
// or a failed Format reads as an empty text.
const wchar_t* valueText(QFCPPDATA* value, wchar_t* buffer, int32_t size) {
  if (!value) return L"";
  uint32_t colour = 0;
  const wchar_t* text = value->Format(buffer, size, &colour);
  return text ? text : L"";
}

}  // namespace

// Bars lie on their side, so the value axis runs horizontally and the category axis vertically.
// The other kinds have them the other way round.
BGRAXIS* BGRGRAPH::HorizontalAxis() const { return kind == BGR_KIND_BAR ? valueAxis : categoryAxis; }
BGRAXIS* BGRGRAPH::VerticalAxis() const { return kind == BGR_KIND_BAR ? categoryAxis : valueAxis; }

// Starts the fonts afresh in each pass, so the shrinking done by Layout never adds up from one
// paint to the next. An 800 x 600 graph gets height 30, title height 45, major ticks of 8 and
// minor ticks of 4.
void BGRGRAPH::ScaleFonts() {
  const int16_t a = static_cast<int16_t>(std::min(width, height) / 20);
  defaultFontHeight = a;
  for (QFCPPDISPLAYDEF* display : {graphDisplay, dataLabelDisplay, legend ? legend->display : nullptr})
    if (display) display->SetFontHeight(a);
  for (BGRAXIS* axis : {seriesAxis, categoryAxis, valueAxis}) {
    if (!axis) continue;
    if (axis->title && axis->title->displayDef) axis->title->displayDef->SetFontHeight(a);
    if (axis->valueDisplay) axis->valueDisplay->SetFontHeight(a);
    axis->majorTickLength = height / 75;
    axis->minorTickLength = height / 150;
  }
  if (title && title->displayDef) title->displayDef->SetFontHeight(static_cast<int16_t>(a * 1.5));
}

// Fills the areas from the outside in: title, legend, graph area, label bands and titles, then the
// plot. Returns 0, -1 on failure or BGR_LAYOUT_NO_ROOM. It measures text with the current fonts
// and takes the title from the hidden report, so Draw scales the fonts and builds the report
// first.
int32_t BGRGRAPH::Layout() {
  BGRDRAWAREAS& r = *areas;
  r.Clear();
  const int32_t W = width, H = height, mx = marginX, my = marginY;

  // 1-3: the title.
  QFCPPDATA* titleValue = displayValue(this, BGR_TEXT_TITLE);
  if (!titleValue) return -1;
  wchar_t buffer[4096];
  const wchar_t* titleText = valueText(titleValue, buffer, 4096);
  QFCPPDISPLAYDEF* titleDisplay = title ? title->displayDef : nullptr;
  int32_t tw = 0, th = 0;
  textSize(titleDisplay, this, titleText, &tw, &th);
  // The title loses one unit of font height at a time until it fits between the side margins or
  // reaches the limit of 4. An empty title measures 0 wide and skips the loop.
  while (titleDisplay && W - 2 * mx < tw && outsideFour(titleDisplay)) {
    shrinkFont(titleDisplay);
    textSize(titleDisplay, this, titleText, &tw, &th);
  }
  titleValue->Delete();
  // An empty title still reserves a strip at the top: with a vertical margin of 48 it is 38 high,
  // and the content below then starts at 9 + 16 + 38 = 63.
  if (!titleText[0]) th = (4 * my) / 5;
  r.Set(BGR_AREA_TITLE, mx, my / 5, W - 2 * mx, th);
  const int32_t top = my / 5 + my / 3 + th;

  // 4-5: the legend and the graph area.
  int32_t lw = 0, lh = 0;
  if (legend) MeasureLegend(this, &lw, &lh);
  // The number of legend entries: a pie lists its categories, the other kinds their series. One
  // series needs no legend, while a pie shows one from its first category on.
  const int32_t n = kind == BGR_KIND_PIE ? (categories ? categories->Count() : 0) : series.count;
  const int32_t location = legend ? legend->location : BGR_LEGEND_NONE;
  const bool noLegend = location == BGR_LEGEND_NONE || (kind == BGR_KIND_PIE ? n < 1 : n < 2);
  const int32_t u = mx / 3, v = my / 3;
  if (noLegend) {
    r.Set(BGR_AREA_GRAPH, u, v + top, W - 2 * u, H - 3 * v - top);
  } else {
    // Room for the key and the padding beside the text: at width 800 with a margin of 64 this adds
    // 22 + 84 = 106. The sum is then capped at half the graph's width.
    lw += W / 35 + 4 * (mx / 3);
    lh += lh / 10;
    const int32_t Lw = std::min(W / 2, lw);
    // One row per entry plus padding: three entries of height 22 with a margin of 48 take 66 + 80
    // = 146.
    int32_t Lh = n * lh + 5 * (my / 3);
    // A legend above or below the graph is sized as a single strip instead of a row per entry. It
    // grows to the row height only if that exceeds the strip and stays under half the graph's
    // height.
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
        // The graph area starts 3v below the legend and ends v above the bottom edge, which is why
        // the height subtracts the same starting expression again.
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
    // Taken once, before the graph area is cut, because BlockDepth reads that area's extents and a
    // later call would start from the reduced ones. The top moves down and the right edge moves in
    // by the same amount, leaving space for the receding faces.
    const int32_t q = BlockDepth();
    r.y[2] += q;
    r.width[2] -= q;
    r.height[2] -= q;
  }

  // 7: the graph area.
  const int32_t x2 = r.x[2], y2 = r.y[2], w2 = r.width[2], h2 = r.height[2];
  // Stops before any band is measured. The bands and axis titles keep the zeros from Clear, so
  // drawing into them does nothing.
  if (w2 <= 0 || h2 <= 0) return BGR_LAYOUT_NO_ROOM;

  // 8-9: label bands and axis titles.
  BGRAXIS* horizontal = HorizontalAxis();
  BGRAXIS* vertical = VerticalAxis();
  int32_t lwH = 0, lhH = 0, lwV = 0, lhV = 0, lwS = 0, lhS = 0;
  labelExtent(this, horizontal, &lwH, &lhH);
  labelExtent(this, vertical, &lwV, &lhV);
  if (threeD) labelExtent(this, seriesAxis, &lwS, &lhS);
  const int32_t tickH = tickOf(horizontal), tickV = tickOf(vertical), tickS = tickOf(seriesAxis);
  // Labels may take at most a third of the graph's height or width, and the tick room comes on
  // top. Labels 18 high with a tick length of 8 need 18 + 12 = 30.
  const int32_t hb = std::min(H / 3, lhH) + tickH;
  const int32_t vb = std::min(W / 3, lwV) + tickV;
  const int32_t sb = threeD ? std::min(W / 3, lwS) + tickS : 0;
  int32_t ttw = 0, tth = 0;
  titleExtent(this, horizontal, &ttw, &tth);
  // Title bands have caps of their own: a third of the height for the horizontal title, a quarter
  // of the width for the vertical one and a fifth for the series title.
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
  if ((threeD && kind == BGR_KIND_COLUMN) || kind == BGR_KIND_AREA || kind == BGR_KIND_BAR || kind == BGR_KIND_LINE ||
      kind == BGR_KIND_SCATTER)
    d -= mx / 3;
  const int32_t x3 = x2 + mx / 5 + Q + vb;
  r.Set(BGR_AREA_HORIZONTAL_TITLE, x3, y2 + h2 - P, d, P);
  // Only an unrotated title is fitted to the plot width. Its band height P was fixed beforehand
  // from the larger font, so shrinking the text here does not move the plot.
  if (horizontal && horizontal->title && horizontal->title->displayDef &&
      horizontal->title->displayDef->fontRecord.lfEscapement == 0) {
    QFCPPDISPLAYDEF* display = horizontal->title->displayDef;
    titleExtent(this, horizontal, &ttw, &tth);
    while (d < ttw && outsideFour(display)) {
      shrinkFont(display);
      titleExtent(this, horizontal, &ttw, &tth);
    }
  }
  const int32_t ph = h2 - P - hb;
  r.Set(BGR_AREA_VERTICAL_TITLE, x2, y2, Q, ph);
  // Escapement is in tenths of a degree, so 900 and 2700 are text running up or down. For these
  // the measured height is what must fit along the plot.
  if (vertical && vertical->title && vertical->title->displayDef &&
      (vertical->title->displayDef->fontRecord.lfEscapement == 900 ||
       vertical->title->displayDef->fontRecord.lfEscapement == 2700)) {
    QFCPPDISPLAYDEF* display = vertical->title->displayDef;
    titleExtent(this, vertical, &ttw, &tth);
    while (display->FontHeight() > 4 && tth > ph) {
      shrinkFont(display);
      titleExtent(this, vertical, &ttw, &tth);
    }
  }
  r.Set(BGR_AREA_HORIZONTAL_LABELS, x3, y2 + ph, d, hb);
  r.Set(BGR_AREA_VERTICAL_LABELS, x2 + mx / 5 + Q, y2, vb, ph);
  if (threeD) {
    r.Set(BGR_AREA_SERIES_LABELS, x3 + d, y2, sb, ph);
    // R keeps the series title clear of the right edge: it is the title's own width when title and
    // ticks outgrow the label band, otherwise the label band without its ticks.
    const int32_t R = sb < S + tickS ? S : sb - tickS;
    r.Set(BGR_AREA_SERIES_TITLE, x2 + w2 - mx / 3 - R, y2, S, ph);
  }
  r.Set(BGR_AREA_PLOT, x3, y2, d, ph);
  // Pies pass this check too, although their circle is sized below from the graph area and not
  // from the plot.
  if (d <= 0 || ph <= 0) return BGR_LAYOUT_NO_ROOM;

  // 16-17: centre and diameter.
  if (kind != BGR_KIND_PIE) {
    centreX = x3 + d / 2;
    centreY = y2 + ph / 2;
    diameter = std::min(d, ph);
    return 0;
  }
  int32_t mw = 0, mh = 0;
  bgrDataLabelExtent(this, attributeDc(this), outputDc(this), &mw, &mh);
  // A pie's labels sit on both sides of it, so their font shrinks until the widest takes no more
  // than a quarter of the graph area.
  while (dataLabelDisplay && w2 / 4 < mw && dataLabelDisplay->FontHeight() > 4) {
    shrinkFont(dataLabelDisplay);
    bgrDataLabelExtent(this, attributeDc(this), outputDc(this), &mw, &mh);
  }
  // The label size comes off both ends of each direction. A graph area of 400 x 300 with labels of
  // 60 x 20 leaves 280 x 260, so the diameter is 260. Fewer than 10 units either way counts as no
  // room.
  const int32_t a = h2 - 2 * mh, b = w2 - 2 * mw;
  if (a > 9 && b > 9) {
    diameter = std::min(a, b);
    centreX = x2 + w2 / 2;
    centreY = y2 + h2 / 2;
    return 0;
  }
  return BGR_LAYOUT_NO_ROOM;
}

// Moves the bands to the sides where the projected view leaves them free. It needs the areas from
// Layout and a recomputed view, because both direction tests project points. The two flags it sets
// tell DrawText which band edge now faces the plot.
void BGRGRAPH::AdjustThreeD() {
  BGRDRAWAREAS& r = *areas;
  const int32_t rises = DepthRises(), runsRight = DepthRunsRight();
  if (!rises && elevation < 0) {
    // Stacks title, labels and plot downwards from the plot's old top: with a top of 60, a title
    // of 20 and labels of 30 they start at 60, 80 and 110. The order matters, as each line reads
    // the one before.
    r.y[3] = r.y[9];
    r.y[6] = r.height[3] + r.y[3];
    r.y[9] = r.height[6] + r.y[6];
    r.y[4] = r.y[7] = r.y[5] = r.y[8] = r.y[9];
    depthRaised = 1;
  }
  if (!runsRight && rotation > 0) {
    const int32_t t = tickOf(seriesAxis);
    // The series bands move to the left, the wider one starting first. In both branches the
    // title's right edge ends t short of the labels' right edge: x 10, t 12, title 40 and labels
    // 30 put the title at 10 to 50 and the labels at 32 to 62.
    if (r.width[8] < r.width[5] + t) {
      r.x[5] = r.x[4];
      r.x[8] = t + r.width[5] + r.x[5] - r.width[8];
    } else {
      r.x[8] = t + r.x[4];
      r.x[5] = r.width[8] + r.x[8] - t - r.width[5];
    }
    // The plot and its horizontal bands follow the series labels. The vertical labels and their
    // title then go to the right of the plot.
    r.x[6] = r.width[8] + r.x[8];
    r.x[3] = r.x[6];
    r.x[9] = r.x[6];
    r.x[7] = r.width[6] + r.x[6];
    r.x[4] = r.width[7] + r.x[7];
    depthSwapped = 1;
  }
  // The plot has moved, so the centre set by Layout no longer holds. The diameter stays, since the
  // plot's size is unchanged.
  centreX = r.x[9] + r.width[9] / 2;
  centreY = r.y[9] + r.height[9] / 2;
}

// One complete pass. The caller sets root->target and root->output beforehand and clears them
// afterwards, as RenderPicture and PaintDirect do. It returns 0 even when the layout found no
// room, and then only the title and the legend are built.
int32_t BGRGRAPH::Draw() {
  // A graph the renderer cannot draw loses its render-3D request here and is drawn in
  // software 3-D.
  bgrPrepareDirect3D(this);
  drawn = 0;
  Margins();
  bgrScaleAxes(this);
  ScaleFonts();
  root->Run(4);
  depthRaised = depthSwapped = 0;
  bgrBuildTextReport(this, 0);
  bgrStoreGraphRow(this);
  const int32_t rc = Layout();
  // The view takes sizes and the centre from the graph, so it is recomputed once Layout has set
  // them. AdjustThreeD comes after it because it projects points through the view.
  if (root->view) root->view->Table()->Recompute(root->view);
  if (threeD && kind != BGR_KIND_PIE && rc == 0) AdjustThreeD();
  if (threeD && root->view) {
    // Label fonts follow a third of the view's scale change: at scale 0.7 a height of 20 becomes
    // 20 * 2.7 / 3 = 18. The bands keep the sizes measured before this.
    const double scale = root->view->Table()->Scale(root->view);
    for (BGRAXIS* axis : {seriesAxis, categoryAxis, valueAxis})
      if (axis && axis->valueDisplay)
        axis->valueDisplay->SetFontHeight(
            static_cast<int16_t>(floor(axis->valueDisplay->FontHeight() * (scale + 2) / 3 + 0.5)));
  }
  if (root->output) qfcppFillClient(context, root->output, width, height, 0);
  DrawTitle();
  if (legend) BuildLegend(this);
  if (rc >= 0 && rc != BGR_LAYOUT_NO_ROOM) {
    // The renderer draws the plot with its axes and their titles; when one of its calls
    // fails the graph is drawn in software as if it had never been asked for.
    const bool rendered = bgrUsesDirect3D(this) && bgrBuild3D(this) == 0;
    if (rendered) {
      // Nothing further: the chart is in the picture.
    } else if (kind == BGR_KIND_PIE) {
      if (threeD) bgrDrawPie3D(this);
      else bgrDrawPie(this);
    } else {
      RenderAxisBodies(this);
      DrawAxisTitles();
      RenderGraphPlot(this);
      if (!suppressOverlays) RenderOverlays(this);
    }
  }
  root->Run(3);
  drawn = 1;
  if (hiddenReportOwned) bgrDestroyTextReport(this);
  return 0;
}

namespace {
// Declared here because DrawText needs it before its definition further down. Reopening the
// unnamed namespace names the same function.
int32_t fullDepth(const BGRGRAPH* graph);
}  // namespace

// Puts the text of one report element into one area. Returns 0 when an object was made, 1 when
// there is nothing to show and -1 on failure. The value passes to the new object; on the other
// paths it is deleted here.
int32_t BGRGRAPH::DrawText(int32_t id, int32_t area, int32_t element) {
  // The old object of the same id goes first.
  if (QFCPPDRAWOBJECT* old = qfcppFindDrawObject(this, id)) old->Delete();
  QFCPPDATA* value = displayValue(this, element);
  if (!value) return -1;
  const int32_t x0 = areas->x[area], y0 = areas->y[area], w = areas->width[area], h = areas->height[area];
  // An empty text, or an area the layout left empty, draws nothing.
  wchar_t text[4096] = {};
  value->Format(text, 4096, nullptr);
  QFCPPDISPLAYDEF* display = bgrElementDisplay(this, element);
  if (!*text || w <= 0 || h <= 0 || !display) {
    value->Delete();
    return 1;
  }
  // The anchor is the reference point of the display's alignment inside the area.
  int32_t x = x0, y = y0;
  qfcppTextOffset(display, attributeDc(this), outputDc(this), text, w, h, &x, &y);
  QFCPPDRAWOBJECT* object = nullptr;
  if (threeD && area != BGR_AREA_TITLE) {
    // An axis title hangs on its band's edge in the view: the anchor is projected and
    // the text keeps its aligned place relative to it.
    const BGRDRAWAREAS& r = *areas;
    int32_t ax = x, ay = y, az = 0;
    if (area == BGR_AREA_HORIZONTAL_TITLE) {
      // The band edge that touches the plot: normally the top of the horizontal labels, or their
      // bottom once AdjustThreeD has put them above the plot. The two cases below choose the side
      // edges in the same way.
      ay = r.y[BGR_AREA_HORIZONTAL_LABELS] + (depthRaised ? r.height[BGR_AREA_HORIZONTAL_LABELS] : 0);
    } else if (area == BGR_AREA_VERTICAL_TITLE) {
      ax = r.x[BGR_AREA_VERTICAL_LABELS] + (depthSwapped ? 0 : r.width[BGR_AREA_VERTICAL_LABELS]);
    } else {
      ax = r.x[BGR_AREA_SERIES_LABELS] + (depthSwapped ? r.width[BGR_AREA_SERIES_LABELS] + 2 * tickOf(seriesAxis) : 0);
      az = fullDepth(this);
    }
    // The distance from the anchor to the aligned text stays fixed while the anchor is projected.
    // With y 580 and an anchor at 540, dy is 40 and the box is shifted back by the same 40.
    const int32_t dx = x - ax, dy = y - ay;
    object = new (this)
        BGR3DTEXTDRAWOBJECT(this, id, id, nullptr, 0, 0, -1, value, ax, ay, az, 88, 88, x0 - dx, y0 - dy, w, h, dx, dy);
  } else {
    object = new (this) BGR2DTEXTDRAWOBJECT(this, id, id, nullptr, 0, 0, -1, value, x, y, 88, 88, x0, y0, w, h);
  }
  if (!object) {
    value->Delete();
    return -1;
  }
  return 0;
}

int32_t BGRGRAPH::DrawTitle() { return DrawText(QFCPP_PART_TITLE, BGR_AREA_TITLE, BGR_TEXT_TITLE); }

int32_t BGRGRAPH::DrawAxisTitles() {
  const bool bars = kind == BGR_KIND_BAR;
  // The horizontal title shows the category axis's title, the value axis's for bars.
  DrawText(bars ? QFCPP_PART_VALUE_LABEL : QFCPP_PART_CATEGORY_LABEL, BGR_AREA_HORIZONTAL_TITLE,
           bars ? BGR_TEXT_VALUE_TITLE : BGR_TEXT_CATEGORY_TITLE);
  DrawText(bars ? QFCPP_PART_CATEGORY_LABEL : QFCPP_PART_VALUE_LABEL, BGR_AREA_VERTICAL_TITLE,
           bars ? BGR_TEXT_CATEGORY_TITLE : BGR_TEXT_VALUE_TITLE);
  if (threeD) DrawText(QFCPP_PART_SERIES_LABEL, BGR_AREA_SERIES_TITLE, BGR_TEXT_SERIES_TITLE);
  return 0;
}

// --- bar geometry -------------------------------------------------------------------

int32_t BGRGRAPH::CategorySlots() const {
  // The longest of the category list and the series decides: three categories and a series with
  // five points give five slots.
  int32_t n = categories ? categories->Count() : 0;
  for (int32_t i = 1; i <= series.count; ++i)
    if (const BGRSERIES* s = SeriesAt(i)) n = std::max(n, s->PointCount());
  return n;
}

// Counts the unbroken run of overlay series at the start of the list. An overlay after the first
// ordinary series still takes a bar slot.
int32_t BGRGRAPH::LeadingOverlays() const {
  int32_t n = 0;
  while (n < series.count && SeriesAt(n + 1) && SeriesAt(n + 1)->overlay) ++n;
  return n;
}

// Divides the span by the number of bar widths it must hold, gaps included; spacing is a gap in
// bar widths. Span 600, four categories, two series, spacing 1 and overlap 0 give 600 / (5 + 8) =
// 46.2. Returns -1 without categories.
double BGRGRAPH::BarWidth(double span) const {
  const int32_t n = CategorySlots();
  if (n == 0) return -1;
  int32_t s = series.count - LeadingOverlays();
  if (s <= 0) s = 1;
  if (threeD || stacked) return span / (n + (n + 1) * spacing);
  if (threeDObjects) return span / ((n + 1) * spacing + s * n);
  return span / ((n + 1) * spacing + (s - (s - 1) * overlap) * n);
}

// Bars side by side in one category, in whole units. A bar of 46.2 is cut to 46, and two without
// overlap make 46 + 46 = 92. In 3-D or stacked graphs the group is one bar wide.
double BGRGRAPH::GroupWidth(double span) const {
  int32_t s = series.count - LeadingOverlays();
  if (s <= 0) s = 1;
  const double r = floor(BarWidth(span));
  if (threeD || stacked) return r;
  if (threeDObjects) return r * s;
  return r + ceil(r * (1 - overlap) * (s - 1));
}

// Spreads what rounding left over evenly across the n + 1 gaps: 600 - 4 * 92 = 232 over 5 gaps is
// 46.4, which makes the pitch 138.4. Groups that fill the span get no gap.
double BGRGRAPH::GroupGap(double span) const {
  const double x = span - CategorySlots() * GroupWidth(span);
  return x > 0.1 ? x / (CategorySlots() + 1) : 0;
}

double BGRGRAPH::GroupPitch(double span) const { return GroupWidth(span) + GroupGap(span); }

// The depth of one series row when rows and gaps share the span: three series at spacing 1 in a
// span of 700 get 100 each. Returns -1 without series.
double BGRGRAPH::SeriesSlot(double span) const {
  const int32_t c = series.count;
  if (c <= 0) return -1;
  return span / (c + (c + 1) * spacing);
}

int32_t BGRGRAPH::SlotWithGap(double slot) const { return static_cast<int32_t>((spacing + 1) * slot + 0.5); }

// Half the leg of a 45 degree diagonal as long as the bar is wide: a bar of 40 gives sqrt(800) =
// 28, halved to 14. Bars lie across the height, so the height is their span.
int32_t BGRGRAPH::BlockDepth() const {
  if (!threeDObjects || (kind != BGR_KIND_BAR && kind != BGR_KIND_COLUMN) || !areas) return 0;
  const double span = kind == BGR_KIND_BAR ? areas->height[BGR_AREA_GRAPH] : areas->width[BGR_AREA_GRAPH];
  const int32_t b = static_cast<int32_t>(BarWidth(span));
  return static_cast<int32_t>(sqrt(b * b * 0.5)) / 2;
}

// --- hit test and outlines ----------------------------------------------------------

int32_t BGRGRAPH::ObjectAtPoint(POINT point, int32_t* part, int32_t* seriesIndex, int32_t* data) {
  *part = *seriesIndex = *data = 0;
  // Drawn objects are asked first, then the rendered 3-D chart, then the axis bands. The outputs
  // stay 0 when nothing is hit, and the result is 0 in that case too.
  QFCPPDRAWOBJECT* found = nullptr;
  if (root && root->HitTest(point, &found) == 0 && found) {
    auto* object = static_cast<BGRDRAWOBJECT*>(found);
    *part = object->PartCode();
    *data = object->dataIndex > 0 ? object->dataIndex : 0;
    // The object's series: its element or owner, or the series holding its point.
    for (int32_t i = series.count; i >= 1 && !*seriesIndex; --i) {
      BGRSERIES* candidate = SeriesAt(i);
      if (!candidate) continue;
      if (object->element == candidate || object->owner == candidate) *seriesIndex = i;
      // An object may belong to a single point instead of the series, so the points are searched
      // as well. The search stops at the first series that matches, starting from the last one.
      for (int32_t j = 1; j <= candidate->PointCount() && !*seriesIndex; ++j) {
        const QFCPPDRAWABLE* item = candidate->Point(j);
        if (item && (object->owner == item || object->element == item)) *seriesIndex = i;
      }
    }
    return 0;
  }
  if (chart3D) return bgrHitTestDirect3D(this, point, part, seriesIndex, data);
  AxisAtPoint(hostWindow, point.x, point.y, part);
  return 0;
}

// Leaves *part untouched when no band holds the point, so the caller sets it beforehand, as
// ObjectAtPoint does with 0.
int32_t BGRGRAPH::AxisAtPoint(HWND window, int32_t x, int32_t y, int32_t* part) {
  if (kind == BGR_KIND_PIE || chart3D || !areas || !part) return 0;
  // The horizontal, the vertical and, in three dimensions only, the series axis's band.
  const int32_t bands[] = {BGR_AREA_HORIZONTAL_LABELS, BGR_AREA_VERTICAL_LABELS, BGR_AREA_SERIES_LABELS};
  for (const int32_t band : bands) {
    if (band == BGR_AREA_SERIES_LABELS && !threeD) break;
    POINT outline[5];
    if (AreaOutline(window, band, 0, 0, outline) != 0) continue;
    HRGN region = CreatePolygonRgn(outline, 5, WINDING);
    const bool inside = region && PtInRegion(region, x, y);
    if (region) DeleteObject(region);
    if (!inside) continue;
    // The comparison is true for the horizontal band of a bar graph and for the vertical band of
    // the other kinds, and these are the two places where the value axis lies.
    if (band == BGR_AREA_SERIES_LABELS) *part = QFCPP_PART_SERIES_AXIS;
    else if ((band == BGR_AREA_HORIZONTAL_LABELS) == (kind == BGR_KIND_BAR)) *part = QFCPP_PART_VALUE_AXIS;
    else *part = QFCPP_PART_CATEGORY_AXIS;
    return 0;
  }
  return 0;
}

// Inverts the pixels of the part's outline, so a second call with the same arguments restores the
// picture. Returns -1 when the part has no outline or the window is gone.
int32_t BGRGRAPH::HighlightArea(HWND window, int32_t dx, int32_t dy, int32_t part) {
  if (part < QFCPP_PART_TITLE || part > 12) return -1;
  const bool bars = kind == BGR_KIND_BAR;
  int32_t area = -1;
  switch (part) {
    case QFCPP_PART_TITLE:
      area = BGR_AREA_TITLE;
      break;
    case QFCPP_PART_LEGEND:
      area = BGR_AREA_LEGEND;
      break;
    case QFCPP_PART_SERIES_LABEL:
      area = BGR_AREA_SERIES_TITLE;
      break;
    case QFCPP_PART_CATEGORY_LABEL:
      area = bars ? BGR_AREA_VERTICAL_TITLE : BGR_AREA_HORIZONTAL_TITLE;
      break;
    case QFCPP_PART_VALUE_LABEL:
      area = bars ? BGR_AREA_HORIZONTAL_TITLE : BGR_AREA_VERTICAL_TITLE;
      break;
    case QFCPP_PART_SERIES_AXIS:
      area = BGR_AREA_SERIES_LABELS;
      break;
    case QFCPP_PART_CATEGORY_AXIS:
      area = bars ? BGR_AREA_VERTICAL_LABELS : BGR_AREA_HORIZONTAL_LABELS;
      break;
    case QFCPP_PART_VALUE_AXIS:
      area = bars ? BGR_AREA_HORIZONTAL_LABELS : BGR_AREA_VERTICAL_LABELS;
      break;
    default:  // 12: nothing to show
      return 0;
  }
  POINT outline[5];
  if (AreaOutline(window, area, dx, dy, outline) != 0) return -1;
  // A null window would give the whole screen's context: only a window's own is taken.
  if (!window || !IsWindow(window)) return -1;
  HDC dc = GetDC(window);
  if (!dc) return -1;
  HRGN region = CreatePolygonRgn(outline, 5, WINDING);
  if (region) {
    InvertRgn(dc, region);
    DeleteObject(region);
  }
  ReleaseDC(window, dc);
  return region ? 0 : -1;
}

namespace {

// A model point through the graph's view; unchanged without one.
POINT projected(const BGRGRAPH* graph, int32_t x, int32_t y, int32_t z) {
  QFCPPPOINT point(x, y, z);
  if (graph->threeD && graph->root && graph->root->view) graph->root->view->Project(&point);
  return POINT{point.x, point.y};
}

int32_t fullDepth(const BGRGRAPH* graph) {
  // The depth ratio applied to the horizontal label band, rounded, less 2: a width of 400 at ratio
  // 1 gives 398. The areas must exist, so callers check them first.
  return static_cast<int32_t>(graph->areas->width[BGR_AREA_HORIZONTAL_LABELS] * graph->depth + 0.5) - 2;
}

}  // namespace

int32_t BGRGRAPH::FillArea(int32_t area) {
  // Needs an output, so it works during a pass or while the picture DC is open. The plot area,
  // index 9, is refused.
  if (!areas || area < 0 || area > 8 || !context || !root || !root->output) return -1;
  return qfcppFillRect(context, root->output, areas->x[area], areas->y[area], areas->width[area],
                       areas->height[area] + 1, 0) == 0
             ? 0
             : -1;
}

// Compares one point at the back and at the front; a smaller y is higher on the screen. Without
// 3-D or a view both project alike and the answer is 0.
int32_t BGRGRAPH::DepthRises() {
  if (!areas) return 0;
  const int32_t D = fullDepth(this);
  return projected(this, width / 2, marginY, D).y < projected(this, width / 2, marginY, 0).y ? 1 : 0;
}

int32_t BGRGRAPH::DepthRunsRight() {
  if (!areas) return 0;
  const int32_t D = fullDepth(this);
  return projected(this, width - marginX, height / 2, D).x > projected(this, width - marginX, height / 2, 0).x ? 1 : 0;
}

// Writes a closed outline of five points, the last equal to the first. Flat areas are plain
// rectangles, 3-D axis titles use the box of the drawn text, and 3-D label bands follow a
// projected edge of the plot. Returns -1 if the area has no outline.
int32_t BGRGRAPH::AreaOutline(HWND, int32_t areaType, int32_t dx, int32_t dy, POINT out[5]) {
  if (!areas || areaType < 0 || areaType > 8) return -1;
  int32_t x = areas->x[areaType], y = areas->y[areaType];
  int32_t w = areas->width[areaType], h = areas->height[areaType];
  auto rectangle = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    out[0] = {left + dx, top + dy};
    out[1] = {right + dx, top + dy};
    out[2] = {right + dx, bottom + dy};
    out[3] = {left + dx, bottom + dy};
    out[4] = out[0];
    return 0;
  };
  if (!threeD || areaType <= 1) return rectangle(x, y, x + w, y + h);
  if (areaType >= 3 && areaType <= 5) {
    // The bounding box of the axis title's text as drawn.
    int32_t part = QFCPP_PART_SERIES_LABEL;
    if (areaType == 3) part = kind == BGR_KIND_BAR ? QFCPP_PART_VALUE_LABEL : QFCPP_PART_CATEGORY_LABEL;
    if (areaType == 4) part = kind == BGR_KIND_BAR ? QFCPP_PART_CATEGORY_LABEL : QFCPP_PART_VALUE_LABEL;
    QFCPPDRAWOBJECT* object = qfcppFindDrawObject(this, part);
    // The box exists only after the title has been drawn, so an outline asked for earlier fails
    // here.
    if (!object || !object->firstPrimitive) return -1;
    const QFCPPDRAWPRIMITIVE* primitive = object->firstPrimitive;
    return rectangle(primitive->box.minimum.x, primitive->box.minimum.y, primitive->box.maximum.x,
                     primitive->box.maximum.y);
  }
  if (areaType == 2) return -1;
  const int32_t D = fullDepth(this);
  POINT a, b;
  if (areaType == 6) {
    // The edge next to the plot is projected and the other edge is drawn parallel to it. When the
    // labels lie above the plot that is their bottom edge, and the negated height builds the
    // outline upwards.
    if (DepthRises() || elevation >= 0) {
      a = projected(this, x, y, 0);
      b = projected(this, x + w, y, 0);
    } else {
      a = projected(this, x, y + h, 0);
      b = projected(this, x + w, y + h, 0);
      h = -h;
    }
    out[0] = {a.x, a.y};
    out[1] = {b.x, b.y};
    out[2] = {b.x, b.y + h};
    out[3] = {a.x, a.y + h};
  } else if (areaType == 7) {
    // With the labels on the left their right edge touches the plot, so the negated width builds
    // the outline leftwards.
    if (DepthRunsRight() || rotation < 1) {
      a = projected(this, x + w, y, 0);
      b = projected(this, x + w, y + h, 0);
      w = -w;
    } else {
      a = projected(this, x, y, 0);
      b = projected(this, x, y + h, 0);
    }
    out[0] = {a.x, a.y};
    out[1] = {b.x, b.y};
    out[2] = {b.x + w, b.y};
    out[3] = {a.x + w, a.y};
  } else {
    const bool right = DepthRunsRight() || rotation < 1, rises = DepthRises() || elevation >= 0;
    // The edge running from front to back is at the bottom of the band when both direction tests
    // agree and at the top when they differ.
    const int32_t edgeX = right ? x : x + w, edgeY = right == rises ? y + h : y;
    a = projected(this, edgeX, edgeY, 0);
    b = projected(this, edgeX, edgeY, D);
    const int32_t extent = right ? w : -w;
    out[0] = {a.x, a.y};
    out[1] = {b.x, b.y};
    out[2] = {b.x + extent, b.y};
    out[3] = {a.x + extent, a.y};
  }
  // The offset is added after projection, so dx and dy are plain window distances and do not pass
  // through the view.
  for (int i = 0; i < 4; ++i) {
    out[i].x += dx;
    out[i].y += dy;
  }
  out[4] = out[0];
  return 0;
}
