// Axes: the scaling examples, value-to-pixel mapping, ticks, date-time steps and settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>

#include "graph/draw_context.h"
#include "graph/graph_axis.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/tests/graph_fixture.h"
#include "graph/text_report.h"
#include "kxcommon/kc_pool.h"

namespace {

// Tests an axis on its own, without a graph, built from the pools and definition of the base
// fixture.
class AxisTest : public DefinitionTest {
 protected:
  // The three null arguments leave the axis without graph, root and context. EXPECT_NE is used
  // because ASSERT_ macros cannot stand in a function that returns a value.
  BGRAXIS* Axis(int32_t kind, int32_t graphKind = 6) {
    BGRAXIS* axis = new (pool_, sub_) BGRAXIS(nullptr, nullptr, nullptr, kind, graphKind);
    EXPECT_NE(axis, nullptr);
    return axis;
  }
  QFCPPDATA* Number(double value) { return new (definition_) QFCPPDOUBLE(definition_, value); }
  QFCPPDATA* Date(const wchar_t* text) {
    QFCPPDATA* value = nullptr;
    EXPECT_EQ(qfcppValueFromText(definition_, definition_, text, &value, QFCPP_TYPE_DATE), 0) << text;
    return value;
  }
};

// One input span with the scale it must give. On a log10 axis the increment counts decades, not
// values: 1..1000 is 3 decades, so increment 1 makes 3 divisions, and 1..10 at 0.25 makes 4.
struct ScaleCase {
  const char* name;
  double low, high;
  int32_t scaleType;
  double minimum, maximum, increment;
  int16_t divisions;
};

TEST_F(AxisTest, AutoscaleGivesThePartsExamples) {
  const ScaleCase cases[] = {
      {"0..47 linear", 0, 47, BGR_SCALE_LINEAR, 0, 50, 10, 5},
      {"-30..70 linear", -30, 70, BGR_SCALE_LINEAR, -50, 100, 50, 3},
      {"all zero linear", 0, 0, BGR_SCALE_LINEAR, 0, 10, 5, 2},
      {"all zero log10", 0, 0, BGR_SCALE_LOG10, 1, 10, 0.25, 4},
      {"5..500 log10", 5, 500, BGR_SCALE_LOG10, 1, 1000, 1, 3},
      {"-100..100 linear", -100, 100, BGR_SCALE_LINEAR, -100, 100, 50, 4},
      {"0..0.05 linear: step 1 rounds up to 1", 0, 0.05, BGR_SCALE_LINEAR, 0, 1, 0.25, 4},
  };
  for (const ScaleCase& c : cases) {
    // A new axis for each case keeps the bounds of the previous one from leaking in.
    BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
    // The type must be set before Scale, which picks bounds and increment by it.
    axis->styles[BGR_STYLE_SCALE_TYPE] = c.scaleType;
    ASSERT_EQ(axis->Scale(Number(c.low), Number(c.high)), 0) << c.name;
    EXPECT_NEAR(axis->minimum, c.minimum, 1e-9) << c.name;
    EXPECT_NEAR(axis->maximum, c.maximum, 1e-9) << c.name;
    EXPECT_NEAR(axis->majorIncrement, c.increment, 1e-9) << c.name;
    EXPECT_EQ(axis->divisions, c.divisions) << c.name;
  }
}

// With autoscale off, Scale leaves the bounds alone and works out only the increment, so it needs
// no values.
TEST_F(AxisTest, FixedBoundsKeepTheirRange) {
  BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
  axis->autoscale = 0;
  ASSERT_EQ(axis->SetRange(0, 7), 0);
  // 7 equals the maximum and is refused; the check of minimum below shows that the old 0 survived.
  EXPECT_EQ(axis->SetMinimum(7), -1);  // must stay below the maximum
  ASSERT_EQ(axis->Scale(nullptr, nullptr), 0);
  EXPECT_EQ(axis->minimum, 0);
  EXPECT_EQ(axis->maximum, 7);
  EXPECT_NEAR(axis->majorIncrement, 1, 1e-9);  // range 7, step 0.5: 14 halves to 7 divisions
  // The same half-given span succeeds on fixed bounds and returns 1 once autoscale is on.
  EXPECT_EQ(axis->Scale(nullptr, Number(3)), 0);
  axis->autoscale = 1;
  EXPECT_EQ(axis->Scale(nullptr, Number(3)), 1);  // autoscale needs both bounds
}

TEST_F(AxisTest, ValuesMapToPixelsRoundingAwayFromTheMinimum) {
  BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
  ASSERT_EQ(axis->Scale(Number(0), Number(47)), 0);  // 0..50
  const struct {
    // a is the pixel of the minimum and b that of the maximum, so a > b is an axis running
    // backwards. On 0..50, 6.25 is an eighth: 0.5 of 4 pixels rounds up to 1, and 100 - 12.5 =
    // 87.5 goes down to 87. Values outside the range, such as -5 and 80, stop at the end pixels.
    int32_t a, b;
    double value;
    int32_t pixel;
  } cases[] = {
      {0, 100, 25, 50}, {0, 100, -5, 0},    {0, 100, 80, 100}, {0, 5, 12.5, 1},
      {0, 4, 6.25, 1},  {100, 0, 6.25, 87}, {400, 0, 25, 200}, {0, 101, 25, 51},  // 50.5 rounds away from a
      {101, 0, 25, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(axis->ValueToPixel(c.a, c.b, c.value), c.pixel) << c.a << ".." << c.b << " " << c.value;
  EXPECT_EQ(axis->ZeroPixel(0, 100), 0);
  axis->styles[BGR_STYLE_SCALE_TYPE] = BGR_SCALE_LOG10;
  // Scaling again is needed after the type change, since the bounds 0..50 belong to the linear
  // scale.
  ASSERT_EQ(axis->Scale(Number(5), Number(500)), 0);  // 1..1000
  // 100 is 2 of the 3 decades, hence 200 of 300 pixels.
  EXPECT_EQ(axis->ValueToPixel(0, 300, 100), 200);
  EXPECT_EQ(axis->ValueToPixel(0, 300, -4), 0);  // the pixel of 1
  // The two pixels span a single decade here, from 1 to 10: log10(5) is about 0.699, which gives
  // 70 of 100.
  EXPECT_EQ(axis->LogMinorPosition(0, 100, 5), 70);
  EXPECT_EQ(axis->LogMinorPosition(0, 100, 1), 0);
  EXPECT_EQ(axis->LogMinorPosition(0, 100, 10), 100);
}

// The axis lies at pixel 10 and ticks are 4 long. Placements 1 and 2 take opposite sides, and the
// direction swaps them; 3 covers both sides. Placements 0 and 5 draw nothing, seen as from equal
// to to. The ends come in rising order whatever the direction.
TEST_F(AxisTest, TickPlacements) {
  BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
  axis->majorTickLength = 4;
  const struct {
    int32_t placement, direction, from, to;
  } cases[] = {{1, 1, 6, 10}, {1, -1, 10, 14}, {2, 1, 10, 14}, {2, -1, 6, 10},
               {3, 1, 6, 14}, {0, 1, 10, 10},  {5, -1, 10, 10}};
  for (const auto& c : cases) {
    axis->styles[BGR_STYLE_MAJOR_TICKS] = c.placement;
    int32_t from = 0, to = 0;
    axis->MajorTickEnds(10, c.direction, &from, &to);
    EXPECT_EQ(from, c.from) << c.placement << "/" << c.direction;
    EXPECT_EQ(to, c.to) << c.placement << "/" << c.direction;
  }
}

// The unit grows with the span, and the step keeps the count of major steps small: 10 days by 2
// make 5 steps, 30 years by 5 make 6.
TEST_F(AxisTest, DateAxesStepByTheirSpan) {
  const struct {
    const wchar_t *low, *high;
    int32_t unit, step;
  } cases[] = {
      {L"2024-01-01", L"2024-01-11", BGR_UNIT_DAYS, 2},    // 10 days
      {L"2024-01-01", L"2024-10-27", BGR_UNIT_MONTHS, 2},  // 300 days
      {L"2024-01-01", L"2024-07-19", BGR_UNIT_MONTHS, 1},  // 200 days
      {L"2000-01-01", L"2030-06-01", BGR_UNIT_YEARS, 5},   // 30 years
  };
  for (const auto& c : cases) {
    BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
    // The type is written straight into the field and must be there before Scale, which is handed
    // date values.
    axis->dataType = QFCPP_TYPE_DATE;
    ASSERT_EQ(axis->Scale(Date(c.low), Date(c.high)), 0) << c.high;
    EXPECT_EQ(axis->dateUnit, c.unit) << c.high;
    EXPECT_EQ(axis->majorIncrement, c.step) << c.high;
    // An assertion, because startValue is passed on to DataToPixel below.
    ASSERT_NE(axis->startValue, nullptr);
    // the middle of the span maps to the middle of the axis
    EXPECT_EQ(axis->DataToPixel(0, 1000, axis->startValue), 0) << c.high;
    EXPECT_EQ(axis->DataToPixel(0, 1000, axis->endValue), 1000) << c.high;
    // 1990 lies before the low date of each case and is held at the first pixel instead of going
    // negative.
    EXPECT_EQ(axis->DataToPixel(0, 1000, Date(L"1990-01-01")), 0) << c.high;
  }
}

TEST_F(AxisTest, NewAxesTakeTheLayoutOfTheirKind) {
  BGRAXIS* value = Axis(BGR_AXIS_VALUE, 6);
  EXPECT_EQ(value->maximum, 100.0);
  EXPECT_EQ(value->dataType, QFCPP_TYPE_NUMBER);
  EXPECT_EQ(value->styles[BGR_STYLE_ORIGIN_LINE], 0);
  // lfEscapement counts tenths of a degree, so 900 is a title turned by 90 degrees to read
  // upwards.
  EXPECT_EQ(value->title->displayDef->fontRecord.lfEscapement, 900);
  EXPECT_EQ(value->valueDisplay->horizontalAlign, 2);
  BGRAXIS* category = Axis(BGR_AXIS_CATEGORY, 1);
  EXPECT_EQ(category->plane, 1);
  EXPECT_EQ(category->styles[BGR_STYLE_MAJOR_GRID], 5);
  EXPECT_EQ(category->title->displayDef->fontRecord.lfEscapement, 900);
  EXPECT_EQ(category->Kind(), QFCPP_PART_CATEGORY_AXIS);
  BGRAXIS* scatter = Axis(BGR_AXIS_CATEGORY, 13);
  EXPECT_EQ(scatter->dataType, QFCPP_TYPE_NUMBER);
  EXPECT_EQ(scatter->SetDataType(QFCPP_TYPE_TEXT), -1);  // refused on a scatter graph
  EXPECT_EQ(value->SetDataType(QFCPP_TYPE_TEXT), -1);
  // A rounding unit must suit the current data type: a number axis refuses days. After the change
  // to time below, days are still refused but minutes are taken, so the order of these calls
  // matters.
  EXPECT_EQ(value->SetRoundToUnit(BGR_UNIT_DAYS), -1);
  EXPECT_EQ(value->SetDataType(QFCPP_TYPE_TIME), 0);
  EXPECT_EQ(value->SetRoundToUnit(BGR_UNIT_DAYS), -1);
  EXPECT_EQ(value->SetRoundToUnit(BGR_UNIT_MINUTES), 0);
}

// Writes settings to an axis and reads them back into a second, zeroed record, so whatever matches
// must have come through the axis.
TEST_F(AxisTest, SettingsRoundTrip) {
  BGRAXIS* axis = Axis(BGR_AXIS_VALUE);
  BGRAXISSETTINGS settings{};
  settings.title = L"Sales";
  // Autoscale is off so that the bounds and the 6 divisions, 5 units each over -5..25, are kept as
  // given.
  settings.autoscale = 0;
  settings.minimum = -5;
  settings.maximum = 25;
  settings.majorDivisions = 6;
  settings.dataType = QFCPP_TYPE_NUMBER;
  settings.roundToUnit = BGR_UNIT_NUMBER;
  settings.styles[BGR_STYLE_MAJOR_TICKS] = 3;
  settings.valueDisplay.format = L"0.0";
  settings.valueDisplay.autosize = 1;
  ASSERT_EQ(axis->ApplySettings(&settings), 0);
  BGRAXISSETTINGS back{};
  ASSERT_EQ(axis->GetSettings(&back), 0);
  EXPECT_STREQ(back.title, L"Sales");
  EXPECT_EQ(back.minimum, -5);
  EXPECT_EQ(back.maximum, 25);
  EXPECT_EQ(back.majorDivisions, 6);
  EXPECT_EQ(back.styles[BGR_STYLE_MAJOR_TICKS], 3);
  EXPECT_STREQ(back.valueDisplay.format, L"0.0");
  EXPECT_EQ(back.valueDisplay.font.lfHeight, 0);  // autosize exports height 0
}

// Axes of a real graph: scaled from its series, labels read through its hidden report.
class AxisGraphTest : public GraphTest {
 protected:
  // The base set-up runs first because it provides graph_; an axis is then added only where the
  // graph has none.
  void SetUp() override {
    GraphTest::SetUp();
    if (!graph_->valueAxis)
      graph_->valueAxis = new (graph_) BGRAXIS(graph_, graph_->root, graph_->context, BGR_AXIS_VALUE, 6);
    if (!graph_->categoryAxis)
      graph_->categoryAxis = new (graph_) BGRAXIS(graph_, graph_->root, graph_->context, BGR_AXIS_CATEGORY, 6);
    // Series are numbered from 1, so this first one is reached as SeriesAt(1) in the tests.
    ASSERT_EQ(bgrGraphAddSeries(graph_, L"S", 0), 1);
    bgrFillDefaultExpressions(graph_);
  }
  // Reads the label the axis currently stands on, so FirstLabel, NextLabel or PreviousLabel must
  // come first. Without a label text the zeroed buffer gives an empty string.
  std::wstring Label(BGRAXIS* axis) {
    wchar_t buffer[64] = {};
    if (axis->labelText) axis->labelText->Format(buffer, 64, nullptr);
    return buffer;
  }
};

// Checks the order of the walk on a -100..100 axis with steps of 50: it starts at 0, not at the
// minimum, and each direction needs its own pass.
TEST_F(AxisGraphTest, LabelsWalkUpFromZeroThenDown) {
  BGRSERIES* s = graph_->SeriesAt(1);
  ASSERT_EQ(bgrSeriesSetValue(s, 0, L"a", -100), 1);
  ASSERT_EQ(bgrSeriesSetValue(s, 0, L"b", 100), 2);
  ASSERT_EQ(bgrScaleAxes(graph_), 0);
  BGRAXIS* axis = graph_->valueAxis;
  EXPECT_EQ(axis->minimum, -100);
  EXPECT_EQ(axis->maximum, 100);
  std::wstring walk;
  ASSERT_EQ(axis->FirstLabel(), 0);
  do walk += Label(axis) + L" ";
  while (axis->NextLabel() == 0);
  // Goes back to 0 before walking down. The loop below steps before it reads, so 0 is not added a
  // second time.
  ASSERT_EQ(axis->FirstLabel(), 0);
  while (axis->PreviousLabel() == 0) walk += Label(axis) + L" ";
  EXPECT_EQ(walk, L"0 50 100 -50 -100 ");
  int32_t w = 0, h = 0;
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(axis->LabelExtent(screen, screen, &w, &h), 0);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  axis->styles[BGR_STYLE_AXIS_LINE] = 5;
  EXPECT_EQ(axis->LabelExtent(screen, screen, &w, &h), 1);  // no labels without the axis line
  ReleaseDC(nullptr, screen);
  // The category axis walks the categories through the category row.
  BGRAXIS* categories = graph_->categoryAxis;
  // Text labels follow the categories in the order they were added. Running past the last gives
  // -1, while walking back gives the distinct code -3.
  ASSERT_EQ(categories->FirstLabel(), 0);
  EXPECT_EQ(Label(categories), L"a");
  ASSERT_EQ(categories->NextLabel(), 0);
  EXPECT_EQ(Label(categories), L"b");
  EXPECT_EQ(categories->NextLabel(), -1);
  EXPECT_EQ(categories->PreviousLabel(), -3);  // a text axis walks one way only
}

// A stacked graph is scaled on the sum in each category: 30 + 17 = 47 on a, which rounds up to 50
// although no single value exceeds 30. The -5 on b pulls the minimum below 0.
TEST_F(AxisGraphTest, StackedGraphsScaleOnTheSlotSums) {
  graph_->stacked = 1;
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"T", 0), 2);
  bgrSeriesSetValue(graph_->SeriesAt(1), 0, L"a", 30);
  bgrSeriesSetValue(graph_->SeriesAt(2), 0, L"a", 17);
  bgrSeriesSetValue(graph_->SeriesAt(1), 0, L"b", -5);
  ASSERT_EQ(bgrScaleAxes(graph_), 0);
  EXPECT_EQ(graph_->valueAxis->maximum, 50);  // 47 on the slot of a
  EXPECT_LT(graph_->valueAxis->minimum, 0);
  // A data type change the graph refuses, and one that clears the series' data.
  EXPECT_EQ(graph_->valueAxis->SetDataType(QFCPP_TYPE_DATE), -1);  // stacked graphs keep numbers
  // The same change is accepted once stacking is off. It empties the series' points, but a and b
  // remain as categories.
  graph_->stacked = 0;
  EXPECT_EQ(graph_->valueAxis->SetDataType(QFCPP_TYPE_DATE), 0);
  EXPECT_EQ(graph_->SeriesAt(1)->PointCount(), 0);
  EXPECT_EQ(graph_->categories->Count(), 2);  // the value axis keeps the categories
}

}  // namespace
