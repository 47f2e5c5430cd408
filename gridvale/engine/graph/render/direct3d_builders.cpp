// The Direct3D chart builders: a graph's series, points, axes and labels turned into
// kxchart3d calls. A chart is built only when the graph has none; every builder ends by
// showing it. A failed call leaves the graph without chart and render-3D request, so that
// the draw pass draws it in software 3-D.
#include <math.h>

#include <cmath>

#include <string>
#include <vector>

#include "graph/direct3d_bridge.h"
#include "graph/graph_pie.h"
#include "graph/render/render_internal.h"
#include "graph/text_report.h"

namespace {

constexpr float kTop = 1.570796f;
constexpr double kTurn = 6.283184;

// Thrown inside a builder by a renderer call that failed; caught at the builder's end.
struct Failed {};

void check(HRESULT result) {
  if (FAILED(result)) throw Failed{};
}

int32_t transparencyOf(const BGRSERIES* series, const BGRITEM* item) {
  const int32_t t = item && item->further1 != -1 ? item->further1 : series->styleWord1;
  return t < 0 ? 0 : (t > 100 ? 100 : t);
}

// (100 - t) / 100 x 255 in the low byte, the other bytes 0.
int alphaOf(const BGRSERIES* series, const BGRITEM* item) {
  return static_cast<int>((100 - transparencyOf(series, item)) / 100.0 * 255) & 0xFF;
}

bool labelsOn(const BGRSERIES* series, const BGRITEM* item) {
  return (item->further2 != -1 ? item->further2 : series->styleWord2) != 0;
}

uint32_t foregroundOf(const BGRSERIES* series, const BGRITEM* item) {
  const QFCPPDRAWCONTEXT* context = item->context ? item->context : series->context;
  return context ? context->Colour(QFCPP_FOREGROUND) : 0;
}

std::wstring format(QFCPPDATA* value, int32_t capacity) {
  if (!value) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(capacity) + 1, L'\0');
  value->Format(text.data(), capacity + 1, nullptr);
  return text.data();
}

// The point's label: its value formatted (at most 127 units) when its labels are on.
std::wstring pointLabel(const BGRSERIES* series, const BGRITEM* item) {
  return labelsOn(series, item) ? format(item->second, 127) : std::wstring();
}

std::wstring displayText(BGRGRAPH* graph, int32_t element) {
  QFCPPDATA* value = bgrDisplayValue(graph, element);
  std::wstring text = format(value, 4095);
  if (value) value->Delete();
  return text;
}

const LOGFONTW* fontOf(const QFCPPDISPLAYDEF* display) { return display ? &display->fontRecord : nullptr; }
uint32_t textColourOf(const QFCPPDISPLAYDEF* display) { return display ? display->TextColour() : 0; }
uint32_t backColourOf(const QFCPPDISPLAYDEF* display) { return display ? display->BackColour() : 0; }

using TicEntry = HRESULT(__stdcall*)(KXCHART3D_CHART, int, const wchar_t*, const LOGFONTW*, COLORREF, COLORREF,
                                     const wchar_t*);
using TitleEntry = HRESULT(__stdcall*)(KXCHART3D_CHART, const wchar_t*, const LOGFONTW*, COLORREF, COLORREF);

std::vector<std::wstring> axisLabels(BGRAXIS* axis) {
  std::vector<std::wstring> labels;
  if (!axis) return labels;
  for (int32_t rc = axis->FirstLabel(); rc >= 0 && labels.size() < 65536; rc = axis->NextLabel())
    labels.push_back(format(axis->labelText, 4095));
  return labels;
}

// The value axis' labels from its minimum up: those below the origin's label (walked down
// from it), then the origin's and those above.
std::vector<std::wstring> valueLabels(BGRAXIS* axis) {
  std::vector<std::wstring> below, labels;
  if (!axis) return labels;
  int32_t rc = axis->FirstLabel();
  for (rc = rc >= 0 ? axis->PreviousLabel() : rc; rc >= 0 && below.size() < 32768; rc = axis->PreviousLabel())
    below.push_back(format(axis->labelText, 4095));
  labels.assign(below.rbegin(), below.rend());
  for (rc = axis->FirstLabel(); rc >= 0 && labels.size() < 65536; rc = axis->NextLabel())
    labels.push_back(format(axis->labelText, 4095));
  return labels;
}

int32_t everyOf(const BGRAXIS* axis) { return axis && axis->labelStep > 1 ? axis->labelStep : 1; }

void tic(TicEntry entry, KXCHART3D_CHART chart, const BGRAXIS* axis, int index, const std::wstring& text) {
  const QFCPPDISPLAYDEF* display = axis ? axis->valueDisplay : nullptr;
  const std::wstring shown = index % everyOf(axis) == 0 ? text : std::wstring();
  check(
      entry(chart, index, shown.c_str(), fontOf(display), textColourOf(display), backColourOf(display), text.c_str()));
}

void title(TitleEntry entry, BGRGRAPH* graph, KXCHART3D_CHART chart, int32_t element) {
  const QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, element);
  const std::wstring text = displayText(graph, element);
  check(entry(chart, text.c_str(), fontOf(display), textColourOf(display), backColourOf(display)));
}

// The tics and titles of the three axes: series, category, then values.
void buildTics(BGRGRAPH* graph, const GVD3DAPI& api, KXCHART3D_CHART chart) {
  const std::vector<std::wstring> series = axisLabels(graph->seriesAxis);
  for (size_t i = 0; i < series.size(); ++i)
    tic(api.CreateCartesianChartSeriesTic, chart, graph->seriesAxis, static_cast<int>(i), series[i]);
  title(api.CreateCartesianChartSeriesAxisTitle, graph, chart, BGR_TEXT_SERIES_TITLE);
  const std::vector<std::wstring> categories = axisLabels(graph->categoryAxis);
  for (size_t i = 0; i < categories.size(); ++i)
    tic(api.CreateCartesianChartCategoryTic, chart, graph->categoryAxis, static_cast<int>(i), categories[i]);
  title(api.CreateCartesianChartCategoryAxisTitle, graph, chart, BGR_TEXT_CATEGORY_TITLE);
  // The value labels are walked up from the origin's label and down from it; the renderer
  // gets them from the axis minimum up, one tic interval apart, so that each stands at the
  // height of the value it names.
  const std::vector<std::wstring> values = valueLabels(graph->valueAxis);
  for (size_t k = 0; k < values.size(); ++k)
    tic(api.CreateCartesianChartValuesTic, chart, graph->valueAxis, static_cast<int>(k), values[k]);
  title(api.CreateCartesianChartValuesAxisTitle, graph, chart, BGR_TEXT_VALUE_TITLE);
}

int32_t valueLabelCount(BGRGRAPH* graph) { return static_cast<int32_t>(valueLabels(graph->valueAxis).size()); }

enum class Family { Column, Bar, Line, Area };

// The chart of a Cartesian family: the plot's centre is the origin, values, categories and
// series in drawing units about it.
int32_t buildCartesian(BGRGRAPH* graph, Family family) {
  bgrBindDirect3D();
  const GVD3DAPI* api = bgrDirect3D();
  if (!api) {
    bgrDirect3DFailed(graph);
    return -1;
  }
  try {
    if (!graph->chart3D) {
      const BGRPLOT plot = bgrPlot(graph);
      const BGRAXIS* axis = graph->valueAxis;
      const bool bars = family == Family::Bar;
      const float jx = plot.left + plot.width / 2.0f, jy = plot.top + plot.height / 2.0f;
      // The value axis runs up the plot, or to the right for bars; the categories across it.
      const int32_t along = bars ? plot.height : plot.width;
      const int32_t m = bars ? bgrBaseline(axis, plot.left, plot.Right()) : bgrBaseline(axis, plot.Bottom(), plot.top);
      const float width = static_cast<float>(graph->BarWidth(along));
      const double gap = graph->GroupGap(along), pitch = graph->GroupPitch(along);
      const double depth = (bgrBandWidth(graph) - 2) * graph->depth;
      BGRDEPTHSLOTS slots = {0, 0, 0};
      if (graph->SeriesCount() > 0 && !bgrDepthSlots(graph, depth, &slots)) throw Failed{};
      const int32_t n = graph->SeriesCount();
      const int32_t c = valueLabelCount(graph);
      const int intervals = c > 1 ? c - 1 : 1;
      // The renderer takes both families in the column's terms: values measured down from
      // the plot's centre (a bar's value axis mirrored, so that its largest value is at the
      // start), categories measured along the run from the first one.
      const float vs = bars ? jx - plot.Right() : plot.top - jy;
      const float ve = bars ? jx - plot.left : plot.Bottom() - jy;
      // A bar chart whose zero line is an edge of its plot would be laid out mirrored (the
      // renderer takes an origin at either end of the axis in the column's sense); an
      // origin a hair inside the axis keeps its values running to the right as in a bar
      // chart whose zero line lies inside.
      float vo = bars ? jx - m : m - jy;
      if (bars && (vo == ve || vo == vs)) vo = std::nextafter(vo, 0.0f);
      const float cs = bars ? jy - plot.Bottom() : plot.left - jx;
      const float ce = bars ? jy - plot.top : plot.Right() - jx;
      const float ss = static_cast<float>(-depth / 2), se = static_cast<float>(depth / 2);
      auto create = family == Family::Column ? api->CreateColumnChart
                    : family == Family::Bar  ? api->CreateBarChart
                    : family == Family::Line ? api->CreateLineChart
                                             : api->CreateAreaChart;
      auto* chart = create(gvDirect3DSession(), n, vs, ve, vo, width, static_cast<float>(slots.slot), ss, se, n, cs, ce,
                           graph->CategorySlots(), intervals, 0);
      if (!chart) throw Failed{};
      graph->chart3D = chart;
      bgrCountDirect3DChart();
      buildTics(graph, *api, chart);
      const LOGFONTW* font = fontOf(graph->dataLabelDisplay);
      float z = static_cast<float>(slots.farZ - depth / 2);
      for (int32_t j = n; j >= 1; --j) {
        BGRSERIES* series = graph->SeriesAt(j);
        if (!series) continue;
        const int32_t count = series->PointCount();
        if (family == Family::Line) {
          if (series->overlay) continue;
          check(api->CreateLineChartSeries(chart, j, count, z));
        } else if (family == Family::Column) {
          check(api->CreateColumnChartSeries(chart, j, count, z, series->overlay ? 1 : 0));
        } else if (family == Family::Bar) {
          check(api->CreateBarChartSeries(chart, j, count, z, series->overlay ? 1 : 0));
        } else {
          check(api->CreateAreaChartSeries(chart, j, count, z, series->overlay ? 1 : 0));
        }
        // Every point, present or null, takes its place along the categories.
        for (int32_t i = 1; i <= count; ++i) {
          BGRITEM* item = bgrLiveItem(series, i);
          if (!item) continue;
          const double slot = gap + (i - 1) * pitch + width / 2;
          const std::wstring text = pointLabel(series, item);
          const COLORREF colour = foregroundOf(series, item);
          const int alpha = alphaOf(series, item);
          if (bars) {
            // Up the plot from its centre, the first category at the bottom.
            const float y = jy - static_cast<float>(bgrRound(plot.Bottom() - slot));
            int32_t x = AxisValueToCoordinate(axis, plot.left, plot.Right(), item->second), extent;
            if (x <= m || series->overlay) {
              extent = m - x;
            } else {
              extent = x - m;
              x = m;
            }
            check(api->CreateBar(chart, j, i, y, x == m ? vo : jx - x, static_cast<float>(extent), colour, alpha,
                                 text.c_str(), font, 0));
            continue;
          }
          const float x = static_cast<float>(bgrRound(plot.left + slot)) - jx;
          int32_t y = AxisValueToCoordinate(axis, plot.Bottom(), plot.top, item->second);
          if (family == Family::Column) {
            int32_t extent;
            if (y >= m || series->overlay) {
              extent = y - m;
            } else {
              extent = m - y;
              y = m;
            }
            check(api->CreateColumn(chart, j, i, x, y - jy, static_cast<float>(extent), colour, alpha, text.c_str(),
                                    font, 0));
          } else if (family == Family::Line) {
            check(api->CreateLine(chart, j, i, x, y - jy, colour, alpha, text.c_str(), font, 0));
          } else {
            check(api->CreateArea(chart, j, i, x, y - jy, colour, alpha, text.c_str(), font, 0));
          }
        }
        z -= slots.step;
      }
    }
    if (bgrShowDirect3DChart(graph) != 0) throw Failed{};
    return 0;
  } catch (...) {
    bgrDirect3DFailed(graph);
    return -1;
  }
}

// A slice's colour: the point's, or the palette colour of its index when it kept the series'.
uint32_t sliceColour(const BGRSERIES* series, const BGRITEM* item, int32_t index) {
  const uint32_t colour = foregroundOf(series, item);
  if (series->context && colour == series->context->Colour(QFCPP_FOREGROUND)) return qfcppPaletteColour(index);
  return colour;
}

double pieValue(const BGRITEM* item, int32_t position) {
  if (!item || item->noValue || !item->second) return 0;
  double value = 0;
  if (item->second->GetDouble(&value) != 0) value = position;
  return value;
}

}  // namespace

int32_t bgrBuild3DColumn(BGRGRAPH* graph) { return buildCartesian(graph, Family::Column); }
int32_t bgrBuild3DBar(BGRGRAPH* graph) { return buildCartesian(graph, Family::Bar); }
int32_t bgrBuild3DLine(BGRGRAPH* graph) { return buildCartesian(graph, Family::Line); }
int32_t bgrBuild3DArea(BGRGRAPH* graph) { return buildCartesian(graph, Family::Area); }

int32_t bgrBuild3DPie(BGRGRAPH* graph) {
  bgrBindDirect3D();
  const GVD3DAPI* api = bgrDirect3D();
  if (!api) {
    bgrDirect3DFailed(graph);
    return -1;
  }
  try {
    if (!graph->chart3D) {
      const int32_t n = graph->SeriesCount();
      // The pie's radius after the explode room, and its slabs as the software pie has them.
      const double s = bgrPieScale(graph, graph->diameter / 2);
      const double h = graph->depth * s;
      const double slot = graph->SeriesSlot(2 * h);
      const int32_t thickness = static_cast<int32_t>(slot + 0.5);
      int32_t offset = static_cast<int32_t>(2 * h - 0.5 - graph->spacing * slot) - thickness - 1;
      auto* chart = api->CreatePieChart(gvDirect3DSession(), n);
      if (!chart) throw Failed{};
      graph->chart3D = chart;
      bgrCountDirect3DChart();
      const QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, BGR_TEXT_DATA_LABELS);
      COLORREF labelColour = textColourOf(display);
      if (!labelColour && display && display->context) labelColour = display->context->Colour(QFCPP_FOREGROUND);
      for (int32_t k = n; k >= 1; --k) {
        BGRSERIES* series = graph->SeriesAt(k);
        if (!series) continue;
        const double total = series->PositiveSum();
        if (total <= 0) continue;
        // Rings of equal area.
        const double r = sqrt(s * s * k / n);
        check(api->CreatePieChartSeries(chart, k, series->PointCount(), static_cast<float>(floor(r + 0.5)), offset,
                                        thickness));
        double fraction = 0;
        float start = kTop;
        bool first = true;
        for (int32_t i = 1; i <= series->PointCount(); ++i) {
          BGRITEM* item = series->Point(i);
          const double value = pieValue(item, i);
          if (!item || item->noValue || value <= 0) continue;
          fraction += value / total;
          const float end = static_cast<float>(fraction * kTurn + kTop);
          const double middle = (start + end) / 2.0;
          const double distance = item->explode / 100.0 * r;
          const int dx = static_cast<int>(cos(middle) * distance), dy = static_cast<int>(sin(middle) * distance);
          std::wstring text;
          const bool labelled = n == 1 || first;
          if (labelled) {
            bgrStoreDataRow(graph, k, i);
            text = displayText(graph, BGR_TEXT_DATA_LABELS);
          }
          check(api->CreatePieSlice(chart, k, i, start, end, dx, dy, sliceColour(series, item, i),
                                    alphaOf(series, item), labelled ? text.c_str() : nullptr,
                                    labelled ? fontOf(display) : nullptr, labelled ? labelColour : 0,
                                    labelled ? backColourOf(display) : 0));
          start = end;
          first = false;
        }
        offset -= thickness;
      }
    }
    if (bgrShowDirect3DChart(graph) != 0) throw Failed{};
    return 0;
  } catch (...) {
    bgrDirect3DFailed(graph);
    return -1;
  }
}

int32_t bgrBuild3D(BGRGRAPH* graph) {
  switch (graph->kind) {
    case BGR_KIND_PIE:
      return bgrBuild3DPie(graph);
    case BGR_KIND_COLUMN:
      return bgrBuild3DColumn(graph);
    case BGR_KIND_BAR:
      return bgrBuild3DBar(graph);
    case BGR_KIND_LINE:
      return bgrBuild3DLine(graph);
    case BGR_KIND_AREA:
      return bgrBuild3DArea(graph);
    default:
      return -1;
  }
}
