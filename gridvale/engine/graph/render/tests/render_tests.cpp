// The renderers' draw objects for small graphs: the rectangles of clustered, stacked
// and three-dimensional bars, the baseline of negative values, area pieces, line runs
// and the legend's layout, read back by walking the drawing tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "core/module_init.h"
#include "graph/draw/draw_objects.h"
#include "graph/graph_axis.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/render/graph_render.h"
#include "graph/render/render_internal.h"
#include "graph/tests/graph_canvas.h"
#include "graph/text_report.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"

namespace {

// A graph laid out by hand: plot (40, 20, 300, 200) with the labels' bands beside it,
// a value axis over a fixed range and the series given.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool module = [] {  // the hidden report's window class, for the legend's texts
      gvModuleInit(GetModuleHandleW(nullptr));
      return true;
    }();
    (void)module;
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    graph_ = BGRGRAPH::Create(pool_, sub_, nullptr, nullptr, 400, 300);
    ASSERT_NE(graph_, nullptr);
  }
  void TearDown() override {
    if (graph_) graph_->Delete();
    KcSubPoolClose(pool_, sub_);
    KcPoolDestroy(pool_);
  }

  void Make(uint32_t type, double minimum, double maximum, const std::vector<std::vector<double>>& series) {
    graph_->SetType(type, 0);
    ASSERT_NE(graph_->valueAxis, nullptr);
    ASSERT_NE(graph_->categoryAxis, nullptr);
    const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
    const wchar_t* categories[] = {L"c1", L"c2", L"c3", L"c4", L"c5", L"c6", L"c7", L"c8", L"c9"};
    for (size_t j = 0; j < series.size(); ++j) {
      const int32_t index = bgrGraphAddSeries(graph_, names[j], 0);
      ASSERT_EQ(index, (int32_t)j + 1);
      for (size_t i = 0; i < series[j].size(); ++i)
        ASSERT_GT(bgrSeriesSetValue(graph_->SeriesAt(index), 0, categories[i], series[j][i]), 0);
    }
    graph_->valueAxis->autoscale = 0;
    ASSERT_EQ(graph_->valueAxis->SetRange(minimum, maximum), 0);
    graph_->areas->Set(BGR_AREA_PLOT, 40, 20, 300, 200);
    graph_->areas->Set(BGR_AREA_HORIZONTAL_LABELS, 40, 220, 300, 30);
    graph_->areas->Set(BGR_AREA_VERTICAL_LABELS, 10, 20, 30, 200);
  }

  // The draw objects of `kind` in the order the renderer made them.
  template <class T>
  std::vector<T*> Objects(int32_t kind) const {
    std::vector<T*> out;
    for (QFCPPLISTENTRY* e = graph_->root->drawObjects; e; e = e->next) {
      auto* object = static_cast<BGRDRAWOBJECT*>(e);
      if (object->ObjectKind() == kind) out.insert(out.begin(), static_cast<T*>(object));
    }
    return out;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  BGRGRAPH* graph_ = nullptr;
};

struct Bar {
  int32_t x, y, width, height, key, series, index;
};

std::vector<POINT> pointsOf(const POINT* points, int32_t count) { return std::vector<POINT>(points, points + count); }

void expectPoints(const std::vector<POINT>& actual, const std::vector<POINT>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].x, expected[i].x);
    EXPECT_EQ(actual[i].y, expected[i].y);
  }
}

std::vector<Bar> flatBars(const std::vector<BGR2DBARDRAWOBJECT*>& bars, const BGRGRAPH* graph) {
  std::vector<Bar> out;
  for (const auto* b : bars) {
    int32_t series = 0;
    for (int32_t j = 1; j <= graph->SeriesCount(); ++j)
      if (graph->SeriesAt(j) == b->element) series = j;
    out.push_back({b->x, b->y, b->width, b->height, b->orderKey, series, b->dataIndex});
  }
  return out;
}

void expectBars(const std::vector<Bar>& actual, const std::vector<Bar>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].x, expected[i].x);
    EXPECT_EQ(actual[i].y, expected[i].y);
    EXPECT_EQ(actual[i].width, expected[i].width);
    EXPECT_EQ(actual[i].height, expected[i].height);
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].series, expected[i].series);
    EXPECT_EQ(actual[i].index, expected[i].index);
  }
}

// Two series of three columns on 0..100: bar width 30, cluster 60, gap 30, pitch 90;
// the last series first, each slot lowering the key by 3; a zero gives height 0.
TEST_F(RenderTest, ClusteredColumnsStandInTheirSlots) {
  Make(BGR_TYPE_COLUMN, 0, 100, {{10, 50, 100}, {20, 0, 30}});
  ASSERT_EQ(BuildColumnGraph2D(graph_), 0);
  expectBars(flatBars(Objects<BGR2DBARDRAWOBJECT>(BGR_OBJECT_2DBAR), graph_), {{100, 180, 30, 40, 75010, 2, 1},
                                                                               {190, 220, 30, 0, 75007, 2, 2},
                                                                               {280, 160, 30, 60, 75004, 2, 3},
                                                                               {70, 200, 30, 20, 75001, 1, 1},
                                                                               {160, 120, 30, 100, 74998, 1, 2},
                                                                               {250, 20, 30, 200, 74995, 1, 3}});
}

// Horizontal bars count their slots up from the bottom: series 1's lower edge at
// bottom - gap, series 2 one bar higher; the bars grow right from the left edge.
TEST_F(RenderTest, ClusteredBarsRunUpFromTheBottom) {
  Make(BGR_TYPE_BAR, 0, 100, {{50}, {100}});
  ASSERT_EQ(BuildBarGraph2D(graph_), 0);
  // n 1, k 2: bar width 200 / (2 + 2) = 50, cluster 100, gap 50.
  expectBars(flatBars(Objects<BGR2DBARDRAWOBJECT>(BGR_OBJECT_2DBAR), graph_),
             {{40, 70, 300, 50, 75010, 2, 1}, {40, 120, 150, 50, 75007, 1, 1}});
}

// Stacks grow apart from the baseline at 0: positive ones up with keys 74996, 74992,
// negative ones down with 75004, 75008; a zero makes no bar.
TEST_F(RenderTest, StackedColumnsGrowBothWaysFromZero) {
  Make(BGR_TYPE_COLUMN_STACKED, -50, 50, {{10, -20, 0}, {30, -10, 5}});
  ASSERT_EQ(BuildStackedColumnGraph2D(graph_), 0);
  // n 3: bar width 300 / (3 + 4) = 42, gap (300 - 126) / 4 = 43.5, pitch 85.5; y = 120 - 2v.
  expectBars(flatBars(Objects<BGR2DBARDRAWOBJECT>(BGR_OBJECT_2DBAR), graph_), {{83, 100, 42, 20, 74996, 1, 1},
                                                                               {83, 40, 42, 60, 74992, 2, 1},
                                                                               {169, 120, 42, 40, 75004, 1, 2},
                                                                               {169, 160, 42, 20, 75008, 2, 2},
                                                                               {254, 110, 42, 10, 74996, 2, 3}});
}

// With every value below an axis maximum below 0 the columns hang from the top edge.
TEST_F(RenderTest, NegativeColumnsHangFromTheMaximum) {
  Make(BGR_TYPE_COLUMN, -100, -20, {{-60, -100, -20}});
  ASSERT_EQ(BuildColumnGraph2D(graph_), 0);
  // k 1: bar width 300 / 7 = 42, gap 43.5, pitch 85.5; y = 220 - 2.5 (v + 100).
  expectBars(flatBars(Objects<BGR2DBARDRAWOBJECT>(BGR_OBJECT_2DBAR), graph_),
             {{84, 20, 42, 100, 75010, 1, 1}, {169, 20, 42, 200, 75007, 1, 2}, {255, 20, 42, 0, 75004, 1, 3}});
}

// Three-dimensional columns: one bar per category, series in depth slots of 59.6
// (depth 298 over 2 series and 3 gaps), 119 apart, the last series farthest at 177.
TEST_F(RenderTest, SolidColumnsTakeDepthSlots) {
  Make(BGR_TYPE_COLUMN_3D, 0, 100, {{50, 100}, {20, 40}});
  ASSERT_EQ(BuildColumnGraph3D(graph_), 0);
  const auto bars = Objects<BGR3DBAR>(BGR_OBJECT_3DBAR);
  struct Solid {
    int32_t x, y, z, width, height, depth, key;
  };
  const Solid expected[] = {{100, 220, 177, 60, 40, 59, 75000},
                            {220, 220, 177, 60, 80, 59, 74994},
                            {100, 220, 58, 60, 100, 59, 74988},
                            {220, 220, 58, 60, 200, 59, 74982}};
  ASSERT_EQ(bars.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[i]->x, expected[i].x);
    EXPECT_EQ(bars[i]->y, expected[i].y);
    EXPECT_EQ(bars[i]->z, expected[i].z);
    EXPECT_EQ(bars[i]->width, expected[i].width);
    EXPECT_EQ(bars[i]->height, expected[i].height);
    EXPECT_EQ(bars[i]->depth, expected[i].depth);
    EXPECT_EQ(bars[i]->orderKey, expected[i].key);
  }
}

// Without categories or series nothing is made.
TEST_F(RenderTest, EmptyGraphsMakeNothing) {
  graph_->SetType(BGR_TYPE_COLUMN, 0);
  graph_->areas->Set(BGR_AREA_PLOT, 40, 20, 300, 200);
  EXPECT_EQ(BuildColumnGraph2D(graph_), -1);
  EXPECT_EQ(BuildStackedBarGraph2D(graph_), -1);
  EXPECT_EQ(BuildLineGraph2D(graph_, 0), 1);
  EXPECT_EQ(BuildAreaGraph2D(graph_), -1);
  EXPECT_EQ(graph_->root->drawObjects, nullptr);
}

// A null point breaks a line; with plot-null-data on the line passes over it. The
// settings' overlay line width goes into bits 8-15 of every segment's pen.
TEST_F(RenderTest, LinesBreakAtNullsUnlessTheyArePlotted) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring ini = std::wstring(folder) + L"render_tests.ini";
  ASSERT_EQ(KcProfileSetPath(ini.c_str()), 1);
  ASSERT_EQ(KcProfileWriteInt(L"Gridvale", L"OverlayLineWidth", 3), 1);
  Make(BGR_TYPE_LINE, 0, 100, {{10, 20, 0, 40, 50}});
  ASSERT_EQ(graph_->SeriesAt(1)->ClearPoint(3), 0);
  // Step 300 / 4 = 75: x 40, 115, 190, 265, 340; y = 220 - 2v.
  ASSERT_EQ(BuildLineGraph2D(graph_, 0), 0);
  auto lines = Objects<BGR2DPOLYLINEDRAWOBJECT>(BGR_OBJECT_2DPOLYLINE);
  ASSERT_EQ(lines.size(), 2u);
  expectPoints(pointsOf(lines[0]->points, lines[0]->count), {{40, 200}, {115, 180}});
  expectPoints(pointsOf(lines[1]->points, lines[1]->count), {{265, 140}, {265, 140}, {340, 120}});
  EXPECT_EQ(lines[0]->pen, 0x300u);
  EXPECT_EQ(lines[0]->orderKey, -1);
  EXPECT_EQ(Objects<BGR2DBITMAP>(BGR_OBJECT_2DBITMAP).size(), 4u);

  graph_->root->Clear();
  graph_->plotNullData = 1;
  ASSERT_EQ(BuildLineGraph2D(graph_, 0), 0);
  lines = Objects<BGR2DPOLYLINEDRAWOBJECT>(BGR_OBJECT_2DPOLYLINE);
  ASSERT_EQ(lines.size(), 1u);
  expectPoints(pointsOf(lines[0]->points, lines[0]->count), {{40, 200}, {115, 180}, {265, 140}, {340, 120}});
  KcProfileSetPath(nullptr);
  DeleteFileW(ini.c_str());
}

// Two-dimensional areas: a segment polygon per pair of live neighbours, a sliver for a
// point whose neighbours are null, and a hidden hit line per point.
TEST_F(RenderTest, AreaPolygonsSkipNullsAndKeepLonePoints) {
  Make(BGR_TYPE_AREA, 0, 100, {{10, 0, 30, 40}});
  ASSERT_EQ(graph_->SeriesAt(1)->ClearPoint(2), 0);
  // Step 299 / 3: x 40, 140, 239, 339; between 219 and 21: y 199, -, 160, 140; baseline 219.
  ASSERT_EQ(BuildAreaGraph2D(graph_), 0);
  const auto polygons = Objects<BGR2DPOLYGON>(BGR_OBJECT_2DPOLYGON);
  ASSERT_EQ(polygons.size(), 2u);
  expectPoints(pointsOf(polygons[0]->points, polygons[0]->count),
               {{41, 219}, {41, 199}, {43, 199}, {43, 219}, {41, 219}});
  expectPoints(pointsOf(polygons[1]->points, polygons[1]->count),
               {{240, 219}, {240, 160}, {339, 140}, {339, 219}, {240, 219}});
  EXPECT_EQ(polygons[1]->orderKey, 75000);
  EXPECT_EQ(polygons[1]->dataIndex, 0);
  const auto targets = Objects<BGR2DLINEDRAWOBJECT>(BGR_OBJECT_2DLINE);
  ASSERT_EQ(targets.size(), 3u);
  for (const auto* t : targets) EXPECT_EQ(t->hidden, 1);
  EXPECT_EQ(targets[2]->dataIndex, 4);
}

// The columns painted into a bitmap: each series' bars in its palette colour, the
// plot around them untouched.
TEST_F(RenderTest, ColumnsPaintInTheirSeriesColours) {
  Make(BGR_TYPE_COLUMN, 0, 100, {{10, 50, 100}, {20, 0, 30}});
  ASSERT_EQ(BuildColumnGraph2D(graph_), 0);
  Canvas canvas(400, 300);
  graph_->root->target = canvas.dc();
  graph_->root->output = canvas.dc();
  for (QFCPPLISTENTRY* e = graph_->root->drawObjects; e; e = e->next)
    static_cast<BGRDRAWOBJECT*>(e)->BuildPrimitives(1);
  EXPECT_EQ(canvas.At(265, 120), qfcppPaletteColour(1));  // series 1, category 3
  EXPECT_EQ(canvas.At(295, 190), qfcppPaletteColour(2));  // series 2, category 3
  EXPECT_EQ(canvas.At(175, 100), 0x563412u);              // above series 1's second bar
  EXPECT_EQ(canvas.At(60, 100), 0x563412u);
}

// A row of two entries at the bottom of a 400 x 300 graph: indent 32 / 3 = 10, entry
// width (360 - 30) / 2 = 165, baseline 250 + 30 - 3 x 2; symbols 16 x 12 at the entry's
// start, texts after them; the background under all of it.
TEST_F(RenderTest, LegendRowLaysOutItsEntries) {
  Make(BGR_TYPE_COLUMN, 0, 100, {{10, 20}, {30, 40}});
  graph_->Margins();
  graph_->legend->location = BGR_LEGEND_BOTTOM;
  graph_->areas->Set(BGR_AREA_LEGEND, 20, 250, 360, 30);
  ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
  ASSERT_EQ(BuildLegend(graph_), 0);
  const auto backgrounds = Objects<BGR2DRECTANGLEDRAWOBJECT>(BGR_OBJECT_2DRECTANGLE);
  ASSERT_EQ(backgrounds.size(), 3u);
  struct Box {
    int32_t x, y, width, height, key, part;
  };
  const Box boxes[] = {{20, 250, 360, 30, 99999, QFCPP_PART_LEGEND},
                       {30, 262, 16, 12, QFCPP_NO_ZORDER, QFCPP_PART_SERIES},
                       {195, 262, 16, 12, QFCPP_NO_ZORDER, QFCPP_PART_SERIES}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(backgrounds[i]->x, boxes[i].x);
    EXPECT_EQ(backgrounds[i]->y, boxes[i].y);
    EXPECT_EQ(backgrounds[i]->width, boxes[i].width);
    EXPECT_EQ(backgrounds[i]->height, boxes[i].height);
    EXPECT_EQ(backgrounds[i]->orderKey, boxes[i].key);
    EXPECT_EQ(backgrounds[i]->PartCode(), boxes[i].part);
    EXPECT_EQ(backgrounds[i]->SubPartCode(), QFCPP_PART_LEGEND);
  }
  const auto texts = Objects<BGR2DTEXTDRAWOBJECT>(BGR_OBJECT_2DTEXT);
  ASSERT_EQ(texts.size(), 2u);
  const int32_t textX[] = {46, 211};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i]->x, textX[i]);
    EXPECT_EQ(texts[i]->y, 274);
    EXPECT_EQ(texts[i]->boxLeft, textX[i]);
    EXPECT_EQ(texts[i]->boxTop, 262);
    EXPECT_EQ(texts[i]->boxWidth, 139);
    EXPECT_EQ(texts[i]->boxHeight, 12);
    EXPECT_EQ(texts[i]->element, graph_->SeriesAt((int32_t)i + 1));
  }
  bgrDestroyTextReport(graph_);
}

// One series shows no legend, nor does location 0.
TEST_F(RenderTest, LegendNeedsTwoSeries) {
  Make(BGR_TYPE_COLUMN, 0, 100, {{10, 20}});
  graph_->areas->Set(BGR_AREA_LEGEND, 20, 250, 360, 30);
  EXPECT_EQ(BuildLegend(graph_), 3);
  graph_->legend->location = BGR_LEGEND_NONE;
  EXPECT_EQ(BuildLegend(graph_), 1);
  int32_t width = -1, height = -1;
  EXPECT_EQ(MeasureLegend(graph_, &width, &height), 1);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(graph_->root->drawObjects, nullptr);
}

// The lines an axis made, as (x1, y1, x2, y2, key).
struct Segment {
  int32_t x1, y1, x2, y2, key;
};
std::vector<Segment> axisLines(const std::vector<BGR2DLINEDRAWOBJECT*>& lines, const BGRAXIS* axis) {
  std::vector<Segment> out;
  for (const auto* l : lines)
    if (l->owner == axis) out.push_back({l->x1, l->y1, l->x2, l->y2, l->orderKey});
  return out;
}

// "displayeverynlabels" 3 over ten categories: ticks at categories 1, 4, 7 and 10 only,
// grid lines at every one, after the axis line along the bottom.
TEST_F(RenderTest, CategoryTicksFollowTheLabelStep) {
  Make(BGR_TYPE_COLUMN, 0, 100, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
  BGRAXIS* axis = graph_->categoryAxis;
  axis->labelStep = 3;
  axis->majorTickLength = 4;
  axis->styles[BGR_STYLE_MAJOR_GRID] = 0;
  ASSERT_EQ(BuildHorizontalAxis(axis, bgrAxisFrame(graph_)), 0);
  // Slot centres: 40 + (gap + pitch) / 2 + (i - 1) x pitch, pitch 28.545.
  const int32_t x[] = {62, 90, 119, 147, 176, 204, 233, 261, 290, 318};
  std::vector<Segment> expected = {{40, 220, 340, 220, 99999}};
  for (int i = 0; i < 10; ++i) {
    if (i % 3 == 0) expected.push_back({x[i], 220, x[i], 224, -1});
    expected.push_back({x[i], 220, x[i], 20, 99999});
  }
  const auto lines = axisLines(Objects<BGR2DLINEDRAWOBJECT>(BGR_OBJECT_2DLINE), axis);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].x1, expected[i].x1);
    EXPECT_EQ(lines[i].y1, expected[i].y1);
    EXPECT_EQ(lines[i].x2, expected[i].x2);
    EXPECT_EQ(lines[i].y2, expected[i].y2);
    EXPECT_EQ(lines[i].key, expected[i].key);
  }
}

// A value axis from -100 to 100 draws its origin line at y 120: the category ticks are
// repeated along it, and none when the scale does not cross 0.
TEST_F(RenderTest, CategoryTicksRepeatAlongTheOriginLine) {
  const struct {
    double minimum, maximum;
    size_t ticks;
  } cases[] = {{-100, 100, 6}, {0, 100, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minimum);
    Make(BGR_TYPE_COLUMN, c.minimum, c.maximum, {{1, 2, 3}});
    BGRAXIS* axis = graph_->categoryAxis;
    axis->majorTickLength = 4;
    // Only the lines this build makes.
    const size_t before = Objects<BGR2DLINEDRAWOBJECT>(BGR_OBJECT_2DLINE).size();
    ASSERT_EQ(BuildHorizontalAxis(axis, bgrAxisFrame(graph_)), 0);
    auto made = Objects<BGR2DLINEDRAWOBJECT>(BGR_OBJECT_2DLINE);
    made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before));
    std::vector<Segment> ticks;
    for (const Segment& line : axisLines(made, axis))
      if (line.key == -1 && line.x1 == line.x2) ticks.push_back(line);
    ASSERT_EQ(ticks.size(), c.ticks);
    for (size_t i = 0; i < ticks.size(); ++i) {
      SCOPED_TRACE(i);
      const int32_t line = i % 2 == 0 || c.ticks == 3 ? 220 : 120;
      EXPECT_EQ(ticks[i].y1, line);
      EXPECT_EQ(ticks[i].y2, line + 4);
    }
  }
}

// A wall whose frame is 5 is not drawn even when it shades its back edge; "primaryline"
// 5 removes the axis' wall and lines together.
TEST_F(RenderTest, WallsFollowFrameAndPrimaryLine) {
  Make(BGR_TYPE_COLUMN_3D, 0, 100, {{10, 20}, {30, 40}});
  graph_->categoryAxis->styles[BGR_STYLE_FIRST] = 1;
  graph_->categoryAxis->styles[BGR_STYLE_PLANE_LINE] = 5;
  graph_->valueAxis->styles[BGR_STYLE_FIRST] = 1;
  const BGRAXISFRAME frame = bgrAxisFrame(graph_);
  EXPECT_EQ(frame.depth, 300);
  ASSERT_EQ(BuildFloor(graph_->categoryAxis, frame), 0);
  EXPECT_EQ(graph_->root->drawObjects, nullptr);
  ASSERT_EQ(BuildVerticalAxisWall(graph_->valueAxis, frame), 0);
  const auto fills = Objects<BGR3DRECTANGLE>(BGR_OBJECT_3DRECTANGLE);
  const auto frames = Objects<BGR3DFRAME>(BGR_OBJECT_3DFRAME);
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(frames.size(), 1u);
  // At the left edge, from the front top to the back and down.
  const int32_t corners[4][3] = {{40, 20, 0}, {40, 20, 300}, {40, 220, 300}, {40, 220, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[0]->corners[i].x, corners[i][0]);
    EXPECT_EQ(frames[0]->corners[i].y, corners[i][1]);
    EXPECT_EQ(frames[0]->corners[i].z, corners[i][2]);
  }
  EXPECT_EQ(fills[0]->shade, QFCPP_SHADE);
  EXPECT_EQ(frames[0]->PartCode(), QFCPP_PART_GRAPH);

  graph_->root->Clear();
  graph_->valueAxis->styles[BGR_STYLE_AXIS_LINE] = 5;
  ASSERT_EQ(BuildVerticalAxisWall(graph_->valueAxis, frame), 0);
  ASSERT_EQ(BuildVerticalAxis(graph_->valueAxis, frame), 0);
  EXPECT_EQ(graph_->root->drawObjects, nullptr);
}

// A run longer than a polyline holds goes on in a second polyline from its last point.
TEST_F(RenderTest, LongLinesSplitIntoPolylinesThatFit) {
  graph_->SetType(BGR_TYPE_LINE, 0);
  const int32_t index = bgrGraphAddSeries(graph_, L"A", 0);
  BGRSERIES* series = graph_->SeriesAt(index);
  const int32_t count = 40000;
  for (int32_t i = 1; i <= count; ++i) ASSERT_EQ(series->SetNumbers(i, nullptr, i % 100), i);
  graph_->valueAxis->autoscale = 0;
  ASSERT_EQ(graph_->valueAxis->SetRange(0, 100), 0);
  graph_->areas->Set(BGR_AREA_PLOT, 40, 20, 300, 200);
  graph_->areas->Set(BGR_AREA_HORIZONTAL_LABELS, 40, 220, 300, 30);
  ASSERT_EQ(BuildLineGraph2D(graph_, 0), 0);
  const auto lines = Objects<BGR2DPOLYLINEDRAWOBJECT>(BGR_OBJECT_2DPOLYLINE);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->count, INT16_MAX);
  EXPECT_EQ(lines[1]->count, count - INT16_MAX + 1);
  EXPECT_EQ(lines[1]->points[0].x, lines[0]->points[INT16_MAX - 1].x);
}

}  // namespace

// A painted three-dimensional graph's axis titles are text objects in the view: the
// horizontal one hangs on the edge of its label band next to the plot, the vertical one
// on the outer edge of its band, the series one at full depth; moving the bands (a
// negative elevation, a rotation that turns the depth left) moves the anchors with them.
TEST_F(RenderTest, ThreeDimensionalAxisTitlesStandInTheView) {
  struct Case {
    uint32_t type;
    int32_t rotation, elevation;
  } cases[] = {
      {BGR_TYPE_COLUMN_3D, 0, 0}, {BGR_TYPE_COLUMN_3D, 0, -40}, {BGR_TYPE_AREA_3D, 40, 20}, {BGR_TYPE_BAR_3D, -30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.rotation * 10 + c.elevation);
    Make(c.type, 0, 100, {{10, 50}, {20, 40}});
    ASSERT_EQ(graph_->SetRotation(c.rotation), 0);
    ASSERT_EQ(graph_->SetElevation(c.elevation), 0);
    graph_->categoryAxis->title->text = L"Months";
    graph_->valueAxis->title->text = L"Sales";
    graph_->seriesAxis->title->text = L"Regions";
    Canvas canvas(400, 300);
    ASSERT_EQ(bgrPaint(graph_, canvas.dc(), 0, 0, 400, 300), 0);
    const BGRDRAWAREAS& r = *graph_->areas;
    const bool bars = c.type == BGR_TYPE_BAR_3D;
    int32_t found = 0;
    for (const auto* text : Objects<BGR3DTEXTDRAWOBJECT>(BGR_OBJECT_3DTEXT)) {
      if (text->owner != graph_) continue;
      ++found;
      const int32_t part = text->kind;
      if (part == (bars ? QFCPP_PART_VALUE_LABEL : QFCPP_PART_CATEGORY_LABEL)) {
        EXPECT_EQ(text->y, r.y[6] + (graph_->depthRaised ? r.height[6] : 0));
        EXPECT_EQ(text->z, 0);
      } else if (part == (bars ? QFCPP_PART_CATEGORY_LABEL : QFCPP_PART_VALUE_LABEL)) {
        EXPECT_EQ(text->x, r.x[7] + (graph_->depthSwapped ? 0 : r.width[7]));
        EXPECT_EQ(text->z, 0);
      } else {
        ASSERT_EQ(part, QFCPP_PART_SERIES_LABEL);
        EXPECT_EQ(text->x,
                  r.x[8] + (graph_->depthSwapped ? r.width[8] + 2 * (3 * graph_->seriesAxis->majorTickLength / 2) : 0));
        EXPECT_GT(text->z, 0);
      }
      // The text keeps its aligned place inside the title's area, shifted by the anchor's projection.
      EXPECT_EQ(text->boxX + text->offsetX, r.x[part == QFCPP_PART_SERIES_LABEL ? 5 : (part == 6) != bars ? 3 : 4]);
    }
    EXPECT_EQ(found, 3);
    graph_->Delete();
    graph_ = BGRGRAPH::Create(pool_, sub_, nullptr, nullptr, 400, 300);
    ASSERT_NE(graph_, nullptr);
  }
}
