// The style functions of the graph handle: the graph's colours, and the colours, line
// styles, fill patterns, symbols, overlay, transparency, labels and pie explosion of
// each series and data point. A data point takes every style from its series until it
// is given one of its own; getters answer the value in force.
#include <type_traits>

#include "graph/graph_handles.h"
#include "graph/graph_names.h"
#include "graph/handle_guard.h"

namespace {

// Each exported call enters through bgrOnGraph, directly or by way of onSeries and onPoint, which
// look up the series and the point before the body runs. Colours and patterns live in draw
// contexts that series and points may share, so setters first obtain a private copy. Line styles,
// symbols, transparency and labels are plain numbers, where 88 or -1 in a point means that it
// follows its series. Setters mark the graph stale, and some also release its 3D chart when the
// change affects it. Failure codes differ between calls, so -1 and -2 must be read per function.
constexpr int32_t kNoLineStyle = 5;

// The style word of a style and a width: styles 5, 88 and 99 carry no width.
int32_t styleWord(int32_t style, int32_t width) {
  // These three words pass through whole, so any width given with them is dropped: style 88 with
  // width 3 stays 88 and still means inherit.
  if (style == kNoLineStyle || style == BGR_INHERIT || style == BGR_NO_CODE) return style;
  // The style sits in the low byte and the width above it: style 2 with width 3 gives 2 + 768 =
  // 770.
  return style + width * 256;
}

void splitStyle(int32_t word, int32_t* style, int32_t* width) {
  // Undoes styleWord: 770 splits into style 2 and width 3. Only eight bits of width come back, so
  // a width of 300 reads as 44.
  const int32_t low = word & 0xFF;
  const bool plain = word == kNoLineStyle || word == BGR_INHERIT || word == BGR_NO_CODE;
  *style = plain ? word : low;
  *width = plain ? 0 : (word >> 8) & 0xFF;
}

// A private copy of the drawable's draw context, made when it shares its owner's.
QFCPPDRAWCONTEXT* ownContext(QFCPPDRAWABLE* drawable) {
  // A context that is already private is reused, so repeated setters copy only once. Without any
  // context the result is null, which callers report as -1.
  if (drawable->ownsContext || !drawable->context) return drawable->context;
  auto* own = new (drawable) QFCPPDRAWCONTEXT(*drawable->context, drawable->context->cache);
  // On failure the drawable keeps its shared context and the flag stays 0, so nothing is half
  // changed.
  if (!own) return nullptr;
  drawable->context = own;
  // Without this flag the next setter would copy again and lose track of this copy.
  drawable->ownsContext = 1;
  return own;
}

// `body` on the series at `index` of a live graph; `missing` without one.
template <typename Body>
int32_t onSeries(BGRGRAPH* graph, int32_t index, int32_t missing, Body body) {
  // The -1 belongs to the graph itself; `missing` is separate so that a caller can answer -2 for a
  // bad series index.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* series = g->SeriesAt(index);
    return series ? body(g, series) : missing;
  });
}

// `body` on point `point` of the series; `noSeries` or `noPoint` without them.
template <typename Body>
int32_t onPoint(BGRGRAPH* graph, int32_t index, int32_t point, int32_t noSeries, int32_t noPoint, Body body) {
  // The series is looked up first, so `noSeries` wins when both indexes are bad.
  // bgrGetDataPieExplode uses the difference: -2 for the series, -1 for the point.
  return onSeries(graph, index, noSeries, [&](BGRGRAPH* g, BGRSERIES* series) {
    BGRITEM* item = series->Point(point);
    return item ? body(g, series, item) : noPoint;
  });
}

int32_t writeOut(uint32_t* out, uint32_t value) {
  // Callers reach this check after the lookup, so a missing series or point is reported ahead of a
  // null `out`.
  if (!out) return -1;
  *out = value;
  return 0;
}

int32_t writeOut(int32_t* out, int32_t value) {
  if (!out) return -1;
  *out = value;
  return 0;
}

// A missing context reads as colour 0, which the caller cannot tell from a stored 0.
uint32_t contextColour(const QFCPPDRAWCONTEXT* context, int32_t which) { return context ? context->Colour(which) : 0; }

// A graph colour: 0 changed, 1 unchanged; the sample data follows a change.
int32_t setGraphColour(BGRGRAPH* graph, int32_t which, uint32_t colour, bool always) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (!g->context) return -1;
    const int32_t result = g->context->SetColour(which, colour);
    // `always` forces new sample data and the stale mark even when the colour was already set; the
    // result still tells whether it changed.
    if (result == 0 || always) {
      g->RegenerateSample();
      g->MarkStale();
    }
    return result;
  });
}

int32_t setSeriesColour(BGRGRAPH* graph, int32_t index, int32_t which, uint32_t colour) {
  return onSeries(graph, index, -1, [&](BGRGRAPH* g, BGRSERIES* series) {
    // The mark comes before the copy and the colour change, so the graph is stale even if the copy
    // fails or the colour is the same.
    g->MarkStale();
    // Writing to a shared context would recolour everything else that draws with it, so the series
    // gets its own first.
    QFCPPDRAWCONTEXT* context = ownContext(series);
    return context ? context->SetColour(which, colour) : -1;
  });
}

int32_t getSeriesColour(BGRGRAPH* graph, int32_t index, int32_t which, uint32_t* out) {
  // Reads whichever context the series uses, its own or a shared one. A missing series and a null
  // `out` both give -1.
  return onSeries(graph, index, -1,
                  [&](BGRGRAPH*, BGRSERIES* series) { return writeOut(out, contextColour(series->context, which)); });
}

// The colour a point shows: a pie point that kept its series' fill shows the palette
// colour of its index (and its half-intensity shade).
uint32_t pointColour(const BGRGRAPH* graph, const BGRSERIES* series, const BGRITEM* item, int32_t point,
                     int32_t which) {
  // A point without a context of its own or a shared one falls back to that of its series.
  const QFCPPDRAWCONTEXT* context = item->context ? item->context : series->context;
  // The test compares colours, not ownership: a pie point explicitly given its series' colour also
  // shows the palette colour. The background is left out and is reported as stored.
  if (graph->kind == BGR_KIND_PIE && which != QFCPP_BACKGROUND && series->context &&
      contextColour(context, which) == contextColour(series->context, which)) {
    const uint32_t colour = qfcppPaletteColour(point);
    // Halves three bytes in one shift; the mask clears the bit each byte receives from its
    // neighbour, and the top byte is kept. 0x00FF8040 becomes 0x007F4020.
    return which == QFCPP_SHADE ? ((colour >> 1) & 0x7F7F7F) | (colour & 0xFF000000) : colour;
  }
  return contextColour(context, which);
}

int32_t getDataColour(BGRGRAPH* graph, int32_t index, int32_t point, int32_t which, uint32_t* out) {
  return onPoint(graph, index, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES* series, BGRITEM* item) {
    // The point index goes along because a pie takes the palette colour from it.
    return writeOut(out, pointColour(g, series, item, point, which));
  });
}

int32_t setDataColour(BGRGRAPH* graph, int32_t index, int32_t point, int32_t which, uint32_t colour) {
  return onPoint(graph, index, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    g->MarkStale();
    // OwnColours gives the context to write to; null means none could be had and ends as -1.
    QFCPPDRAWCONTEXT* context = item->OwnColours();
    return context ? context->SetColour(which, colour) : -1;
  });
}

// A point's line style getter: 88 reports the series' word; a missing point 99 with 0,
// a missing series 99 with -2.
template <typename Write>
int32_t pointLineStyle(BGRGRAPH* graph, int32_t index, int32_t point, Write write) {
  // This does not use onPoint because a missing point must still write 99 and return 0.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* series = g->SeriesAt(index);
    if (!series) {
      // The value is written before the error return, so a caller that ignores the -2 still reads
      // 99 and not an old value.
      write(BGR_NO_CODE);
      return -2;
    }
    const BGRITEM* item = series->Point(point);
    if (!item) write(BGR_NO_CODE);
    else write(item->lineStyle == BGR_INHERIT ? series->lineStyle : item->lineStyle);
    return 0;
  });
}

int32_t effectiveTransparency(const BGRSERIES* series, const BGRITEM* item) {
  // Only -1 follows the series; 0 is a value of its own. With the series at 30, a point holding -1
  // reads 30 and a point holding 0 reads 0.
  return item->further1 == -1 ? series->styleWord1 : item->further1;
}
int32_t effectiveLabels(const BGRSERIES* series, const BGRITEM* item) {
  // Same rule as for transparency, so a point's own 0 holds even when the series flag is 1.
  return item->further2 == -1 ? series->styleWord2 : item->further2;
}

// The point's own label flag, -1 to follow the series.
int32_t setPointLabels(BGRGRAPH* graph, int32_t series, int32_t point, int32_t value) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES* s, BGRITEM* item) {
    // The value in force is taken before and after the write. With the series at 1, moving a point
    // from -1 to 1 keeps the 3D chart, while moving it to 0 releases it.
    const int32_t before = effectiveLabels(s, item);
    item->further2 = value;
    if (effectiveLabels(s, item) != before) g->ReleaseChart3D();
    g->MarkStale();
    return 0;
  });
}

}  // namespace

extern "C" {

// --- graph colours ------------------------------------------------------------------

int32_t GV_STDCALL bgrGetForeColor(BGRGRAPH* graph) {
  // The result is the colour itself and not a status; -1 stands for a graph without a draw
  // context.
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    return g->context ? static_cast<int32_t>(g->context->Colour(QFCPP_FOREGROUND)) : -1;
  });
}
int32_t GV_STDCALL bgrGetBackColor(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    return g->context ? static_cast<int32_t>(g->context->Colour(QFCPP_BACKGROUND)) : -1;
  });
}
int32_t GV_STDCALL bgrGetShadeColor(BGRGRAPH* graph) {
  return bgrOnGraph(
      graph, -1, [](BGRGRAPH* g) { return g->context ? static_cast<int32_t>(g->context->Colour(QFCPP_SHADE)) : -1; });
}
int32_t GV_STDCALL bgrSetForeColor(BGRGRAPH* graph, uint32_t colour) {
  // Setting the colour it already has returns 1 and leaves the sample data and the stale mark
  // alone.
  return setGraphColour(graph, QFCPP_FOREGROUND, colour, false);
}
int32_t GV_STDCALL bgrSetBackColor(BGRGRAPH* graph, uint32_t colour) {
  return setGraphColour(graph, QFCPP_BACKGROUND, colour, false);
}
int32_t GV_STDCALL bgrSetForeColorAlways(BGRGRAPH* graph, uint32_t colour) {
  // Unlike bgrSetForeColor, this renews the sample data even when the colour stays the same.
  return setGraphColour(graph, QFCPP_FOREGROUND, colour, true);
}
int32_t GV_STDCALL bgrSetBackColorAlways(BGRGRAPH* graph, uint32_t colour) {
  return setGraphColour(graph, QFCPP_BACKGROUND, colour, true);
}
int32_t GV_STDCALL bgrSetShadeColor(BGRGRAPH* graph, uint32_t colour) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (!g->context) return -1;
    // The shade does not renew the sample data, unlike the foreground and background, and marks
    // the graph stale even when it is unchanged.
    g->MarkStale();
    return g->context->SetColour(QFCPP_SHADE, colour);
  });
}

// --- series -------------------------------------------------------------------------

int32_t GV_STDCALL bgrGetSeriesForeColor(BGRGRAPH* graph, int32_t series, uint32_t* out) {
  // The result is only a status here and the colour comes back through `out`, unlike in the graph
  // getters above.
  return getSeriesColour(graph, series, QFCPP_FOREGROUND, out);
}
int32_t GV_STDCALL bgrGetSeriesBackColor(BGRGRAPH* graph, int32_t series, uint32_t* out) {
  return getSeriesColour(graph, series, QFCPP_BACKGROUND, out);
}
int32_t GV_STDCALL bgrGetSeriesShadeColor(BGRGRAPH* graph, int32_t series, uint32_t* out) {
  return getSeriesColour(graph, series, QFCPP_SHADE, out);
}
int32_t GV_STDCALL bgrSetSeriesForeColor(BGRGRAPH* graph, int32_t series, uint32_t colour) {
  // The three series colours share one private context, so setting one of them copies the others
  // along the first time.
  return setSeriesColour(graph, series, QFCPP_FOREGROUND, colour);
}
int32_t GV_STDCALL bgrSetSeriesBackColor(BGRGRAPH* graph, int32_t series, uint32_t colour) {
  return setSeriesColour(graph, series, QFCPP_BACKGROUND, colour);
}
int32_t GV_STDCALL bgrSetSeriesShadeColor(BGRGRAPH* graph, int32_t series, uint32_t colour) {
  return setSeriesColour(graph, series, QFCPP_SHADE, colour);
}

int32_t GV_STDCALL bgrGetSeriesLineColor(BGRGRAPH* graph, int32_t series, uint32_t* out) {
  return onSeries(graph, series, -2, [&](BGRGRAPH*, BGRSERIES* s) {
    // Until a line colour is set, lines take the foreground of the series' fill context, so they
    // follow bgrSetSeriesForeColor.
    return writeOut(out, contextColour(s->lineColours ? s->lineColours : s->context, QFCPP_FOREGROUND));
  });
}
int32_t GV_STDCALL bgrSetSeriesLineColor(BGRGRAPH* graph, int32_t series, uint32_t colour) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    // Line colours have their own context and flag beside the fill's. Once they exist, a later
    // fill change no longer moves the line colour.
    if (!s->ownsLineColours) {
      // The copy starts from the colours in force, so only the foreground differs afterwards.
      const QFCPPDRAWCONTEXT* source = s->lineColours ? s->lineColours : s->context;
      auto* own = source ? new (s) QFCPPDRAWCONTEXT(*source, source->cache) : nullptr;
      // Covers both a series with no context to copy and a failed allocation. It returns before
      // the stale mark because nothing has changed.
      if (!own) return -2;
      s->lineColours = own;
      s->ownsLineColours = 1;
    }
    g->MarkStale();
    return s->lineColours->SetColour(QFCPP_FOREGROUND, colour);
  });
}

int32_t GV_STDCALL bgrGetSeriesLineStyle(BGRGRAPH* graph, int32_t series, int32_t* style) {
  // Gives the packed word, width included: 770 and not 2. bgrGetSeriesLineStyleWidth takes it
  // apart.
  return onSeries(graph, series, -2, [&](BGRGRAPH*, BGRSERIES* s) { return writeOut(style, s->lineStyle); });
}
int32_t GV_STDCALL bgrGetSeriesLineStyleWidth(BGRGRAPH* graph, int32_t series, int32_t* style, int32_t* width) {
  return onSeries(graph, series, -2, [&](BGRGRAPH*, BGRSERIES* s) {
    // Both pointers are needed; if either is null, neither value is written.
    if (!style || !width) return -1;
    splitStyle(s->lineStyle, style, width);
    return 0;
  });
}
int32_t GV_STDCALL bgrSetSeriesLineStyle(BGRGRAPH* graph, int32_t series, int32_t style) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    // The word is stored unchecked. Points whose own style is 88 take it up at once, since they
    // look it up when asked.
    s->lineStyle = style;
    g->MarkStale();
    return 0;
  });
}
int32_t GV_STDCALL bgrSetSeriesLineStyleWidth(BGRGRAPH* graph, int32_t series, int32_t style, int32_t width) {
  // Style 1 with width 2 is stored as 513; storing, marking and result codes are those of the
  // plain setter.
  return bgrSetSeriesLineStyle(graph, series, styleWord(style, width));
}

int32_t GV_STDCALL bgrGetSeriesPattern(BGRGRAPH* graph, int32_t series, int32_t* pattern) {
  return onSeries(graph, series, -1, [&](BGRGRAPH*, BGRSERIES* s) {
    // A series without a context reports pattern 0 and still succeeds.
    return writeOut(pattern, s->context ? static_cast<int32_t>(s->context->pattern) : 0);
  });
}
int32_t GV_STDCALL bgrSetSeriesPattern(BGRGRAPH* graph, int32_t series, int32_t pattern) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    g->MarkStale();
    // Pattern and colours share a context, so the first pattern change also detaches the series'
    // colours from the shared ones.
    QFCPPDRAWCONTEXT* context = ownContext(s);
    return context ? context->SetPattern(static_cast<uint32_t>(pattern)) : -1;
  });
}

int32_t GV_STDCALL bgrGetSeriesSymbol(BGRGRAPH* graph, int32_t series, int32_t* code) {
  return onSeries(graph, series, -2, [&](BGRGRAPH*, BGRSERIES* s) { return writeOut(code, s->symbol); });
}
int32_t GV_STDCALL bgrSetSeriesSymbol(BGRGRAPH* graph, int32_t series, int32_t code) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    // The file symbol cannot be chosen by code through this call; it is refused before anything is
    // marked.
    if (code == BGR_SYMBOL_FILE) return -1;
    // An unchanged code returns early, so it does not make the graph stale.
    if (code == s->symbol) return 0;
    g->MarkStale();
    // A failure in SetSymbol becomes -2, which keeps it apart from the -1 of a missing series or a
    // refused code.
    return s->SetSymbol(code) == 0 ? 0 : -2;
  });
}

int32_t GV_STDCALL bgrGetSeriesOverlay(BGRGRAPH* graph, int32_t series, int32_t* flag) {
  return onSeries(graph, series, -2, [&](BGRGRAPH*, BGRSERIES* s) { return writeOut(flag, s->overlay); });
}
int32_t GV_STDCALL bgrSetSeriesOverlay(BGRGRAPH* graph, int32_t series, int32_t flag) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    g->MarkStale();
    // These kinds take no overlay: the flag is cleared whatever was asked, and the result is 1,
    // neither success nor a negative error.
    if (g->kind == BGR_KIND_LINE || g->kind == BGR_KIND_PIE || g->kind == BGR_KIND_SCATTER) {
      s->overlay = 0;
      return 1;
    }
    s->overlay = flag;
    // Turning the overlay on resets the line style and picks a symbol by series index. Turning it
    // off does not bring the earlier style or symbol back.
    if (flag) {
      s->lineStyle = 0;
      s->SetSymbol(qfcppSymbolCode(series));
    }
    return 0;
  });
}

int32_t GV_STDCALL bgrGetSeriesTransparency(BGRGRAPH* graph, int32_t series, int32_t* value) {
  return onSeries(graph, series, -1, [&](BGRGRAPH*, BGRSERIES* s) { return writeOut(value, s->styleWord1); });
}
int32_t GV_STDCALL bgrSetSeriesTransparency(BGRGRAPH* graph, int32_t series, int32_t value) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    // Points count from 1. The loop compares with the old series value: if that was 20, a point
    // holding 50 goes back to -1, while one holding 20 keeps it as its own value.
    for (int32_t i = 1; i <= s->PointCount(); ++i)
      if (BGRITEM* item = s->Point(i); item && item->further1 != s->styleWord1) item->further1 = -1;
    g->ReleaseChart3D();
    g->MarkStale();
    // Must stay after the loop, which still needs the old value.
    s->styleWord1 = value;
    // Success returns the new value and not 0; bgrSetSeriesLabels does the same with its flag.
    return value;
  });
}

int32_t GV_STDCALL bgrGetSeriesLabels(BGRGRAPH* graph, int32_t series, int32_t* flag) {
  return onSeries(graph, series, -1, [&](BGRGRAPH*, BGRSERIES* s) { return writeOut(flag, s->styleWord2); });
}
int32_t GV_STDCALL bgrSetSeriesLabels(BGRGRAPH* graph, int32_t series, int32_t flag) {
  return onSeries(graph, series, -1, [&](BGRGRAPH* g, BGRSERIES* s) {
    // Each point goes back to following the series, whatever flag it had, so the new flag holds
    // for the whole series.
    for (int32_t i = 1; i <= s->PointCount(); ++i)
      if (BGRITEM* item = s->Point(i)) item->further2 = -1;
    g->ReleaseChart3D();
    g->MarkStale();
    s->styleWord2 = flag;
    return flag;
  });
}

// --- data points --------------------------------------------------------------------

int32_t GV_STDCALL bgrGetDataForeColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out) {
  // In a pie this may be a palette colour that no context holds; see pointColour.
  return getDataColour(graph, series, point, QFCPP_FOREGROUND, out);
}
int32_t GV_STDCALL bgrGetDataBackColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out) {
  return getDataColour(graph, series, point, QFCPP_BACKGROUND, out);
}
int32_t GV_STDCALL bgrGetDataShadeColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out) {
  return getDataColour(graph, series, point, QFCPP_SHADE, out);
}
int32_t GV_STDCALL bgrGetDataLineColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t* out) {
  return onPoint(graph, series, point, -2, -2, [&](BGRGRAPH*, BGRSERIES* s, BGRITEM* item) {
    // The first context found wins: the point's line colours, its own fill, the series' line
    // colours, the series' fill. A point with its own fill therefore draws its line in that fill's
    // foreground even when the series has a line colour.
    const QFCPPDRAWCONTEXT* context = item->lineContext   ? item->lineContext
                                      : item->ownsContext ? item->context
                                      : s->lineColours    ? s->lineColours
                                                          : s->context;
    return writeOut(out, contextColour(context, QFCPP_FOREGROUND));
  });
}
int32_t GV_STDCALL bgrSetDataForeColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t colour) {
  // The change goes into the point's own colours, so the series and its other points keep theirs.
  return setDataColour(graph, series, point, QFCPP_FOREGROUND, colour);
}
int32_t GV_STDCALL bgrSetDataBackColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t colour) {
  return setDataColour(graph, series, point, QFCPP_BACKGROUND, colour);
}
int32_t GV_STDCALL bgrSetDataShadeColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t colour) {
  return setDataColour(graph, series, point, QFCPP_SHADE, colour);
}
int32_t GV_STDCALL bgrSetDataLineColor(BGRGRAPH* graph, int32_t series, int32_t point, uint32_t colour) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    QFCPPDRAWCONTEXT* context = item->OwnLineColours();
    // A failed copy gives -2 and leaves the graph unmarked; -1 means a missing series or point.
    if (!context) return -2;
    g->MarkStale();
    return context->SetColour(QFCPP_FOREGROUND, colour);
  });
}

int32_t GV_STDCALL bgrGetDataLineStyle(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* style) {
  // Checked up front because the callback writes without a test. A null pointer therefore gives -1
  // even when the series is missing too.
  if (!style) return -1;
  return pointLineStyle(graph, series, point, [&](int32_t word) { *style = word; });
}
int32_t GV_STDCALL bgrGetDataLineStyleWidth(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* style,
                                            int32_t* width) {
  if (!style || !width) return -1;
  // The word is split after inheritance is resolved, so a point on 88 reports its series' style
  // and width. A missing point gives 99 and width 0.
  return pointLineStyle(graph, series, point, [&](int32_t word) { splitStyle(word, style, width); });
}
int32_t GV_STDCALL bgrSetDataLineStyle(BGRGRAPH* graph, int32_t series, int32_t point, int32_t style) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    // Storing 88 puts the point back on its series' style; there is no separate reset call.
    item->lineStyle = style;
    g->MarkStale();
    return 0;
  });
}
int32_t GV_STDCALL bgrSetDataLineStyleWidth(BGRGRAPH* graph, int32_t series, int32_t point, int32_t style,
                                            int32_t width) {
  // Style 88 keeps no width, so this call can restore inheritance as well.
  return bgrSetDataLineStyle(graph, series, point, styleWord(style, width));
}

int32_t GV_STDCALL bgrGetDataPattern(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* pattern) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH*, BGRSERIES*, BGRITEM* item) {
    // A point without its own context reports 0 and not its series' pattern.
    return writeOut(pattern, item->ownsContext && item->context ? static_cast<int32_t>(item->context->pattern) : 0);
  });
}
int32_t GV_STDCALL bgrSetDataPattern(BGRGRAPH* graph, int32_t series, int32_t point, int32_t pattern) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    g->MarkStale();
    // Uses the same context as the point's colours, so pattern and colours become the point's own
    // together.
    QFCPPDRAWCONTEXT* context = item->OwnColours();
    return context ? context->SetPattern(static_cast<uint32_t>(pattern)) : -1;
  });
}

int32_t GV_STDCALL bgrGetDataSymbol(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* code) {
  if (!code) return -1;
  // Goes around onPoint for the same reason as pointLineStyle: 99 must be written for a missing
  // series (-2) and for a missing point (0).
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    *code = BGR_NO_CODE;
    if (!s) return -2;
    // 88 is resolved here, so the caller receives the series' symbol and never the inherit code
    // from the point.
    if (const BGRITEM* item = s->Point(point)) *code = item->markerKind == BGR_INHERIT ? s->symbol : item->markerKind;
    return 0;
  });
}
int32_t GV_STDCALL bgrSetDataSymbol(BGRGRAPH* graph, int32_t series, int32_t point, int32_t code) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    // The file symbol is refused before the mark, as for a series.
    if (code == BGR_SYMBOL_FILE) return -1;
    g->MarkStale();
    // SetMarker's own result is passed on, not mapped to -2 as in bgrSetSeriesSymbol.
    return item->SetMarker(code);
  });
}

int32_t GV_STDCALL bgrGetDataPieExplode(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* percent) {
  // A missing series gives -2; a missing point and a null `percent` both give -1.
  return onPoint(graph, series, point, -2, -1,
                 [&](BGRGRAPH*, BGRSERIES*, BGRITEM* item) { return writeOut(percent, item->explode); });
}
int32_t GV_STDCALL bgrSetDataPieExplode(BGRGRAPH* graph, int32_t series, int32_t point, int32_t percent) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES*, BGRITEM* item) {
    // The 3D chart is released ahead of the range check, so a refused percentage lets it go as
    // well.
    g->ReleaseChart3D();
    // 0 and 500 are both accepted; 501 returns -1 and the old explosion stays.
    if (percent < 0 || percent > 500) return -1;
    item->explode = percent;
    g->MarkStale();
    return 0;
  });
}

int32_t GV_STDCALL bgrGetDataTransparency(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* value) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH*, BGRSERIES* s, BGRITEM* item) {
    // Gives the value in force, so -1 is not reported as the point's setting unless the series
    // itself holds it.
    return writeOut(value, effectiveTransparency(s, item));
  });
}
int32_t GV_STDCALL bgrSetDataTransparency(BGRGRAPH* graph, int32_t series, int32_t point, int32_t value) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES* s, BGRITEM* item) {
    // -1 is inside the range because it is the way back to the series' value.
    if (value < -1 || value > 100) return -1;
    const int32_t before = effectiveTransparency(s, item);
    item->further1 = value;
    // With the series at 30, giving a following point its own 30 changes nothing visible and keeps
    // the 3D chart, but the point no longer follows later changes.
    if (effectiveTransparency(s, item) != before) g->ReleaseChart3D();
    g->MarkStale();
    return 0;
  });
}
int32_t GV_STDCALL bgrResetDataTransparency(BGRGRAPH* graph, int32_t series, int32_t point) {
  // Passes the range check as the inherit value, so a reset also releases the 3D chart only if the
  // value in force changes.
  return bgrSetDataTransparency(graph, series, point, -1);
}

int32_t GV_STDCALL bgrGetDataLabels(BGRGRAPH* graph, int32_t series, int32_t point, int32_t* flag) {
  return onPoint(graph, series, point, -1, -1,
                 [&](BGRGRAPH*, BGRSERIES* s, BGRITEM* item) { return writeOut(flag, effectiveLabels(s, item)); });
}
int32_t GV_STDCALL bgrSetDataLabels(BGRGRAPH* graph, int32_t series, int32_t point, int32_t flag) {
  // Any nonzero flag becomes 1, so a caller's -1 means on; only bgrResetDataLabels can store the
  // -1 that follows the series.
  return setPointLabels(graph, series, point, flag ? 1 : 0);
}
int32_t GV_STDCALL bgrResetDataLabels(BGRGRAPH* graph, int32_t series, int32_t point) {
  return setPointLabels(graph, series, point, -1);
}

int32_t GV_STDCALL bgrResetDataColors(BGRGRAPH* graph, int32_t series, int32_t point) {
  return onPoint(graph, series, point, -1, -1, [&](BGRGRAPH* g, BGRSERIES* s, BGRITEM* item) {
    // Only an owned line context is deleted; a shared one belongs to someone else and is just let
    // go.
    if (item->ownsLineContext && item->lineContext) item->lineContext->Delete();
    // Cleared in both cases, so the getter falls through to the next context instead of using a
    // deleted one.
    item->lineContext = nullptr;
    item->ownsLineContext = 0;
    // Hands the point its series' current fill context, so a pie point shows its palette colour
    // again. Line style, symbol, transparency and labels are left alone.
    item->ShareContext(s->context);
    g->MarkStale();
    return 0;
  });
}

}  // extern "C"

// Every export has the type its header entry declares.
static_assert(std::is_same_v<decltype(&bgrGetForeColor), GV_PFN_bgrGetForeColor>);
// The comparison covers return type, parameter types and, on 32-bit x86, the calling convention,
// so a mismatch with the declared pointer type stops the build.
static_assert(std::is_same_v<decltype(&bgrGetBackColor), GV_PFN_bgrGetBackColor>);
static_assert(std::is_same_v<decltype(&bgrGetShadeColor), GV_PFN_bgrGetShadeColor>);
static_assert(std::is_same_v<decltype(&bgrSetForeColor), GV_PFN_bgrSetForeColor>);
static_assert(std::is_same_v<decltype(&bgrSetBackColor), GV_PFN_bgrSetBackColor>);
static_assert(std::is_same_v<decltype(&bgrSetForeColorAlways), GV_PFN_bgrSetForeColorAlways>);
static_assert(std::is_same_v<decltype(&bgrSetBackColorAlways), GV_PFN_bgrSetBackColorAlways>);
static_assert(std::is_same_v<decltype(&bgrSetShadeColor), GV_PFN_bgrSetShadeColor>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesForeColor), GV_PFN_bgrGetSeriesForeColor>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesBackColor), GV_PFN_bgrGetSeriesBackColor>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesShadeColor), GV_PFN_bgrGetSeriesShadeColor>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesForeColor), GV_PFN_bgrSetSeriesForeColor>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesBackColor), GV_PFN_bgrSetSeriesBackColor>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesShadeColor), GV_PFN_bgrSetSeriesShadeColor>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesLineColor), GV_PFN_bgrGetSeriesLineColor>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesLineColor), GV_PFN_bgrSetSeriesLineColor>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesLineStyle), GV_PFN_bgrGetSeriesLineStyle>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesLineStyleWidth), GV_PFN_bgrGetSeriesLineStyleWidth>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesLineStyle), GV_PFN_bgrSetSeriesLineStyle>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesLineStyleWidth), GV_PFN_bgrSetSeriesLineStyleWidth>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesPattern), GV_PFN_bgrGetSeriesPattern>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesPattern), GV_PFN_bgrSetSeriesPattern>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesSymbol), GV_PFN_bgrGetSeriesSymbol>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesSymbol), GV_PFN_bgrSetSeriesSymbol>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesOverlay), GV_PFN_bgrGetSeriesOverlay>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesOverlay), GV_PFN_bgrSetSeriesOverlay>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesTransparency), GV_PFN_bgrGetSeriesTransparency>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesTransparency), GV_PFN_bgrSetSeriesTransparency>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesLabels), GV_PFN_bgrGetSeriesLabels>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesLabels), GV_PFN_bgrSetSeriesLabels>);
static_assert(std::is_same_v<decltype(&bgrGetDataForeColor), GV_PFN_bgrGetDataForeColor>);
static_assert(std::is_same_v<decltype(&bgrGetDataBackColor), GV_PFN_bgrGetDataBackColor>);
static_assert(std::is_same_v<decltype(&bgrGetDataShadeColor), GV_PFN_bgrGetDataShadeColor>);
static_assert(std::is_same_v<decltype(&bgrGetDataLineColor), GV_PFN_bgrGetDataLineColor>);
static_assert(std::is_same_v<decltype(&bgrSetDataForeColor), GV_PFN_bgrSetDataForeColor>);
static_assert(std::is_same_v<decltype(&bgrSetDataBackColor), GV_PFN_bgrSetDataBackColor>);
static_assert(std::is_same_v<decltype(&bgrSetDataShadeColor), GV_PFN_bgrSetDataShadeColor>);
static_assert(std::is_same_v<decltype(&bgrSetDataLineColor), GV_PFN_bgrSetDataLineColor>);
static_assert(std::is_same_v<decltype(&bgrGetDataLineStyle), GV_PFN_bgrGetDataLineStyle>);
static_assert(std::is_same_v<decltype(&bgrGetDataLineStyleWidth), GV_PFN_bgrGetDataLineStyleWidth>);
static_assert(std::is_same_v<decltype(&bgrSetDataLineStyle), GV_PFN_bgrSetDataLineStyle>);
static_assert(std::is_same_v<decltype(&bgrSetDataLineStyleWidth), GV_PFN_bgrSetDataLineStyleWidth>);
static_assert(std::is_same_v<decltype(&bgrGetDataPattern), GV_PFN_bgrGetDataPattern>);
static_assert(std::is_same_v<decltype(&bgrSetDataPattern), GV_PFN_bgrSetDataPattern>);
static_assert(std::is_same_v<decltype(&bgrGetDataSymbol), GV_PFN_bgrGetDataSymbol>);
static_assert(std::is_same_v<decltype(&bgrSetDataSymbol), GV_PFN_bgrSetDataSymbol>);
static_assert(std::is_same_v<decltype(&bgrGetDataPieExplode), GV_PFN_bgrGetDataPieExplode>);
static_assert(std::is_same_v<decltype(&bgrSetDataPieExplode), GV_PFN_bgrSetDataPieExplode>);
static_assert(std::is_same_v<decltype(&bgrGetDataTransparency), GV_PFN_bgrGetDataTransparency>);
static_assert(std::is_same_v<decltype(&bgrSetDataTransparency), GV_PFN_bgrSetDataTransparency>);
static_assert(std::is_same_v<decltype(&bgrResetDataTransparency), GV_PFN_bgrResetDataTransparency>);
static_assert(std::is_same_v<decltype(&bgrGetDataLabels), GV_PFN_bgrGetDataLabels>);
static_assert(std::is_same_v<decltype(&bgrSetDataLabels), GV_PFN_bgrSetDataLabels>);
static_assert(std::is_same_v<decltype(&bgrResetDataLabels), GV_PFN_bgrResetDataLabels>);
// An export added above is not checked until it has its own line in this list.
static_assert(std::is_same_v<decltype(&bgrResetDataColors), GV_PFN_bgrResetDataColors>);
