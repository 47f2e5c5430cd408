// The legend: an entry per series (per category for pies) with the symbol the graph
// draws for it, measured for the layout and then laid out in the legend area as a
// list (left, right) or a row (top, bottom).
#include "graph/render/graph_render.h"

#include "graph/graph_text.h"
#include "graph/render/render_internal.h"
#include "graph/text_report.h"

namespace {

// Turns the series or categories of a graph into text and symbol pairs, first as sizes for the
// layout, then as draw objects. MeasureLegend and BuildLegend both count with entryCount and get
// their texts from entryText, so the measured entries match the built ones. BuildLegend needs the
// areas filled in; layOut splits the legend area into a Cursor, and the make functions place a
// pair at it before it advances. Texts and contexts are handed over to the draw objects, and the
// make functions delete them when an object cannot be made.
constexpr int32_t kBackgroundKey = 99999;

bool isPie(const BGRGRAPH* graph) { return graph->kind == BGR_KIND_PIE; }

int32_t entryCount(const BGRGRAPH* graph) {
  return isPie(graph) ? (graph->categories ? graph->categories->Count() : 0) : graph->SeriesCount();
}

// The legend text of entry `index`, evaluated for its series or category; the caller
// owns it.
QFCPPDATA* entryText(BGRGRAPH* graph, int32_t index) {
  // bgrDisplayValue gets no index, so the row stored here is what selects the entry and has to be
  // stored first. Indexes start at 1.
  if (isPie(graph)) bgrStoreCategoryRow(graph, index);
  else bgrStoreSeriesRow(graph, index);
  return bgrDisplayValue(graph, BGR_TEXT_LEGEND);
}

// Overlay series are listed first, and only area, bar and column graphs have them.
bool overlaysFirst(const BGRGRAPH* graph) {
  return graph->kind == BGR_KIND_AREA || graph->kind == BGR_KIND_BAR || graph->kind == BGR_KIND_COLUMN;
}

// A symbol of 0 means no marker even when a bitmap is set.
bool hasMarker(const BGRSERIES* series) { return series->symbol != 0 && series->symbolBitmap; }

// Where the next entry goes, and the symbol's size.
struct Cursor {
  // The baseline is the lower edge of an entry: symbols and texts reach up from it by
  // symbolHeight.
  int32_t baseline, symbolX, textX;
  // layOut sets just one of the two steps and the other stays 0, so Advance serves both the list
  // and the row.
  int32_t stepX, stepY;
  int32_t entryWidth, symbolWidth, symbolHeight, indent;
  void Advance() {
    baseline += stepY;
    symbolX += stepX;
    textX += stepX;
  }
};

// Divides by count, so count must be above 0; BuildLegend returns before the call when a pie has
// no categories or another graph has fewer than two series.
Cursor layOut(const BGRGRAPH* graph, const BGRDRAWAREAS* areas, int32_t count) {
  const int32_t x = areas->x[BGR_AREA_LEGEND], y = areas->y[BGR_AREA_LEGEND];
  const int32_t width = areas->width[BGR_AREA_LEGEND], height = areas->height[BGR_AREA_LEGEND];
  Cursor c{};
  c.indent = graph->marginX / 3;
  const int32_t gap = bgrRound(0.08 * height);
  c.symbolWidth = graph->width / 25;
  c.symbolHeight = graph->height / 25;
  if (graph->kind == BGR_KIND_SCATTER || graph->type == BGR_TYPE_LINE) {
    c.symbolWidth = c.symbolWidth * 7 / 8;
    c.symbolHeight = c.symbolHeight * 7 / 8;
  }
  int32_t t;
  if (graph->legend->location == BGR_LEGEND_LEFT || graph->legend->location == BGR_LEGEND_RIGHT) {
    c.entryWidth = width;
    // One and a half gaps are held back before the height is shared out. With a height of 200 and
    // 4 entries, gap is 16 and t is (200 - 24) / 4 = 44, so the baselines lie 44, 88, 132 and 176
    // below the top.
    t = (height - (gap / 2) * 3) / count;
    c.stepY = t;
    // Keeps an eighth of the step free between symbols in the list: a step of 44 limits the height
    // to 38.
    if (7 * t / 8 < c.symbolHeight) c.symbolHeight = 7 * t / 8;
  } else {
    // Three indents are held back before the width is shared out. With a width of 600, an indent
    // of 12 and 4 entries, u is 564 / 4 = 141, and the symbols start 12, 153, 294 and 435 from the
    // left edge.
    const int32_t u = (width - 3 * c.indent) / count;
    c.stepX = u;
    c.entryWidth = u;
    t = height - 3 * gap;
    if (u / 4 < c.symbolWidth) c.symbolWidth = u / 12;
  }
  c.baseline = y + t;
  c.symbolX = x + c.indent;
  // Has to come after the changes to symbolWidth above, because the text starts right where the
  // symbol ends.
  c.textX = x + c.indent + c.symbolWidth;
  return c;
}

// The caller gives up value whatever the result and must not delete it afterwards. The text width
// leaves an indent before the next symbol in a row: with an entry width of 150, an indent of 12
// and a symbol width of 20, the text runs from 32 to 150 and the next symbol starts at 162.
bool makeText(BGRGRAPH* graph, const Cursor& c, int32_t part, QFCPPDRAWABLE* element, int32_t index, QFCPPDATA* value) {
  BGRLEGEND* legend = graph->legend;
  auto* text = new (graph) BGR2DTEXTDRAWOBJECT(legend, part, QFCPP_PART_LEGEND, element, index, 0, -1, value, c.textX,
                                               c.baseline, 0, 2, c.textX, c.baseline - c.symbolHeight,
                                               c.entryWidth - c.indent - c.symbolWidth, c.symbolHeight);
  if (!text) value->Delete();
  return text != nullptr;
}

// Takes over context in the same way as makeText takes over value. A null context does not stop
// the swatch from being made.
bool makeSwatch(BGRGRAPH* graph, const Cursor& c, int32_t part, QFCPPDRAWABLE* element, int32_t index,
                QFCPPDRAWCONTEXT* context) {
  auto* swatch = new (graph)
      BGR2DRECTANGLEDRAWOBJECT(graph->legend, part, QFCPP_PART_LEGEND, element, index, 0, QFCPP_NO_ZORDER, c.symbolX,
                               c.baseline - c.symbolHeight, c.symbolWidth, c.symbolHeight, 0, context);
  if (!swatch && context) context->Delete();
  return swatch != nullptr;
}

// The symbol of a series entry: its marker, its line, or a swatch of its colour.
bool makeSymbol(BGRGRAPH* graph, const Cursor& c, BGRSERIES* series, bool overlayPass) {
  BGRLEGEND* legend = graph->legend;
  // Overlays are drawn as lines even in area, bar and column graphs, so their entries get a marker
  // or a line there too.
  const bool markers = overlayPass || graph->type == BGR_TYPE_LINE || graph->kind == BGR_KIND_SCATTER;
  if (markers && hasMarker(series)) {
    // The smaller side keeps the marker square and inside the symbol box: a box of 32 by 24 gives
    // a marker of 24 by 24, placed by the middle of the box.
    const int32_t side = c.symbolWidth < c.symbolHeight ? c.symbolWidth : c.symbolHeight;
    QFCPPDRAWCONTEXT* context = bgrCopyContext(graph, series->context);
    auto* marker = new (graph)
        BGR2DBITMAP(legend, QFCPP_PART_SERIES, QFCPP_PART_SERIES, series, 0, 0, -1, c.symbolX + c.symbolWidth / 2,
                    c.baseline - c.symbolHeight / 2, side, side, 0, series->symbolBitmap, context);
    if (!marker && context) context->Delete();
    return marker != nullptr;
  }
  // The line renderers draw no segments for style 5, so such a series falls through to the swatch.
  if (markers && series->lineStyle != 5) {
    QFCPPDRAWCONTEXT* context = bgrCopyContext(graph, series->lineColours ? series->lineColours : series->context);
    const int32_t y = c.baseline - c.symbolHeight / 2;
    auto* line =
        new (graph) BGR2DLINEDRAWOBJECT(legend, QFCPP_PART_SERIES, QFCPP_PART_LEGEND, series, -1, 0, -1, c.symbolX, y,
                                        c.symbolX + c.symbolWidth, y, (uint32_t)series->lineStyle, 0, context);
    if (!line && context) context->Delete();
    return line != nullptr;
  }
  return makeSwatch(graph, c, QFCPP_PART_SERIES, series, 0, bgrCopyContext(graph, series->context));
}

// A pie entry's swatch: the colour of the single series' item when it has one of its
// own, else the palette's; the legend's face colour as the outline.
QFCPPDRAWCONTEXT* pieSwatchContext(BGRGRAPH* graph, int32_t index, uint32_t outline) {
  uint32_t face = qfcppPaletteColour(index);
  if (graph->SeriesCount() == 1) {
    const BGRSERIES* series = graph->SeriesAt(1);
    const BGRITEM* item = series ? series->Point(index) : nullptr;
    // An item that shares the series' context, or has the same foreground colour, does not count
    // as having its own and keeps the palette colour. A non-null item implies a non-null series,
    // which is why series is not tested again.
    if (item && item->context && item->context != series->context &&
        item->context->Colour(QFCPP_FOREGROUND) != series->context->Colour(QFCPP_FOREGROUND))
      face = item->context->Colour(QFCPP_FOREGROUND);
  }
  return new (graph) QFCPPDRAWCONTEXT(&graph->root->gdi, face, outline, outline, 0);
}

}  // namespace

int32_t MeasureLegend(BGRGRAPH* graph, int32_t* widest, int32_t* tallest) {
  // Cleared before the checks, so both results are 0 on every early return. The maxima are written
  // only after the last entry, so a text that fails halfway leaves no partial sizes.
  if (widest) *widest = 0;
  if (tallest) *tallest = 0;
  if (!graph || !graph->legend || graph->legend->location == BGR_LEGEND_NONE) return 1;
  int32_t maxWidth = 0, maxHeight = 0;
  const int32_t count = entryCount(graph);
  for (int32_t i = 1; i <= count; ++i) {
    QFCPPDATA* value = entryText(graph, i);
    if (!value) return -1;
    int32_t width = 0, height = 0;
    // An entry whose extent cannot be measured is left out of the maxima without failing the whole
    // measurement; its text is still deleted below.
    if (qfcppValueTextExtent(value, graph->root->target, graph->root->output, &width, &height) >= 0) {
      if (width > maxWidth) maxWidth = width;
      if (height > maxHeight) maxHeight = height;
    }
    value->Delete();
  }
  if (widest) *widest = maxWidth;
  if (tallest) *tallest = maxHeight;
  return 0;
}

int32_t BuildLegend(BGRGRAPH* graph) {
  if (!graph || !graph->legend || !graph->areas || graph->legend->location == BGR_LEGEND_NONE) return 1;
  const int32_t count = entryCount(graph);
  if (isPie(graph) && count == 0) return 2;
  // A single category is enough for a pie's legend, but one series is not enough for the other
  // graphs.
  if (!isPie(graph) && count < 2) return 3;
  BGRLEGEND* legend = graph->legend;
  const BGRDRAWAREAS* areas = graph->areas;
  Cursor c = layOut(graph, areas, count);

  // The background in the legend's colour; a transparent one takes the graph's.
  QFCPPDRAWCONTEXT* back = bgrCopyContext(graph, legend->context);
  uint32_t face = qfcppResolveColour(legend->context ? legend->context->Colour(QFCPP_BACKGROUND) : 0xFFFFFF);
  if (face & BGR_COLOUR_TRANSPARENT) face = graph->Colour(QFCPP_BACKGROUND);
  // The colour is set on the copy, so the legend's own context keeps its background colour. The
  // copy can be null, hence the test.
  if (back) back->SetColour(QFCPP_BACKGROUND, face);
  auto* background = new (graph) BGR2DRECTANGLEDRAWOBJECT(
      legend, QFCPP_PART_LEGEND, QFCPP_PART_LEGEND, nullptr, 0, 0, kBackgroundKey, areas->x[BGR_AREA_LEGEND],
      areas->y[BGR_AREA_LEGEND], areas->width[BGR_AREA_LEGEND], areas->height[BGR_AREA_LEGEND], QFCPP_BACKGROUND, back);
  if (!background) {
    if (back) back->Delete();
    return 0;
  }

  if (isPie(graph)) {
    const uint32_t outline = qfcppResolveColour(legend->context ? legend->context->Colour(QFCPP_FOREGROUND) : 0);
    for (int32_t i = 1; i <= count; ++i, c.Advance()) {
      QFCPPDATA* value = entryText(graph, i);
      if (!value) return -1;
      if (!makeText(graph, c, QFCPP_PART_CATEGORY, nullptr, i, value)) return 0;
      if (!makeSwatch(graph, c, QFCPP_PART_CATEGORY, nullptr, i, pieSwatchContext(graph, i, outline))) return 0;
    }
    return 0;
  }

  // Graphs without an overlay pass start at 1 and list all their series in one go.
  for (int32_t pass = overlaysFirst(graph) ? 0 : 1; pass < 2; ++pass) {
    for (int32_t j = 1; j <= count; ++j) {
      BGRSERIES* series = graph->SeriesAt(j);
      // With two passes, a series is taken in exactly one of them: if only the second of three is
      // an overlay, the order is 2, 1, 3. A skipped series does not reach Advance, so it leaves no
      // gap in the list.
      if (!series || (overlaysFirst(graph) && (series->overlay != 0) != (pass == 0))) continue;
      QFCPPDATA* value = entryText(graph, j);
      if (!value) return -1;
      if (!makeText(graph, c, QFCPP_PART_SERIES, series, 0, value)) return 0;
      if (!makeSymbol(graph, c, series, pass == 0)) return 0;
      c.Advance();
    }
  }
  return 0;
}
