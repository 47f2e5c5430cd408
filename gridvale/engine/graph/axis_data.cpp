// What an axis needs of its graph: the data type changes that clear the data, the
// scaling of the three axes from the data, the start values of the category and
// series axes, and the label walk through the hidden report.
#include <math.h>

#include "graph/graph_axis.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/graph_text.h"
#include "graph/text_report.h"

namespace {

constexpr int32_t kPie = 12;
constexpr int32_t kLabelLimit = 10000;  // a walk over a degenerate scale ends here
constexpr int16_t kRow = 1;

// A null graph ends the loop at once. The series themselves stay; only their data goes.
void clearSeriesData(BGRGRAPH* graph) {
  for (int32_t i = 1; graph && i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* s = graph->SeriesAt(i)) s->ClearData();
}

bool logarithmic(const BGRAXIS* axis) {
  return axis->ScaleType() == BGR_SCALE_LOG10 || axis->ScaleType() == BGR_SCALE_LN;
}

// The displayed label element of an axis kind: 5 series, 6 category, 7 value.
int16_t labelElementOf(int32_t axisKind) { return static_cast<int16_t>(BGR_TEXT_SERIES_LABELS + axisKind); }

// Scales on the smallest and largest y (0) or x (1) value of all series, the smallest
// non-negative one on a logarithmic axis.
void scaleOnExtremes(const BGRGRAPH* graph, BGRAXIS* axis, int which) {
  // Both pointers stay null when no series gives a value, and an autoscaled axis then keeps its
  // previous scale.
  const QFCPPDATA* low = nullptr;
  const QFCPPDATA* high = nullptr;
  for (int32_t k = 1; k <= graph->SeriesCount(); ++k) {
    const BGRSERIES* s = graph->SeriesAt(k);
    if (!s) continue;
    const QFCPPDATA* l = s->Smallest(which, logarithmic(axis));
    const QFCPPDATA* h = s->Largest(which);
    if (l && (!low || l->Compare(low) < 0)) low = l;
    if (h && (!high || h->Compare(high) > 0)) high = h;
  }
  axis->Scale(low, high);
}

}  // namespace

// Returns 0 when the type changed, 1 when it was already set and -1 when refused. Type 0 asks for
// the axis kind's default. Every refusal comes before the first change, so a refused call leaves
// axis and data alone.
int32_t BGRAXIS::SetDataType(int32_t type) {
  const bool pieOrStacked = graph && (graph->kind == static_cast<uint32_t>(kPie) || graph->stacked);
  if (axisKind == BGR_AXIS_SERIES) {
    if (type == 0) type = QFCPP_TYPE_TEXT;
    if (type != QFCPP_TYPE_TEXT) return -1;
  } else if (axisKind == BGR_AXIS_CATEGORY) {
    if (type == 0) type = ScatterCategory() ? QFCPP_TYPE_NUMBER : QFCPP_TYPE_TEXT;
    if (type == QFCPP_TYPE_TEXT && ScatterCategory()) return -1;
  } else {
    if (type == 0) type = QFCPP_TYPE_NUMBER;
    if (type == QFCPP_TYPE_TEXT || (pieOrStacked && type != QFCPP_TYPE_NUMBER)) return -1;
  }
  if (type < QFCPP_TYPE_TEXT || type > QFCPP_TYPE_TIME) return -1;
  // Must stay ahead of the clearing below, so that setting the same type again keeps the data.
  if (type == dataType) return 1;
  if (graph) {
    if (axisKind == BGR_AXIS_SERIES) {
      // Runs from the last series down, so that a deletion does not shift the indexes still to be
      // visited.
      for (int32_t i = graph->SeriesCount(); i >= 1; --i) bgrGraphDeleteSeries(graph, i);
    } else {
      clearSeriesData(graph);
      if (axisKind == BGR_AXIS_CATEGORY && graph->categories) graph->categories->Clear();
    }
    graph->MarkStale();
  }
  dataType = type;
  roundToUnit = type == QFCPP_TYPE_TEXT ? BGR_UNIT_TEXT : type == QFCPP_TYPE_NUMBER ? BGR_UNIT_NUMBER : 0;
  DropBounds();
  ReparseFormat();
  return 0;
}

int32_t BGRAXIS::Scale(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum) {
  if (autoscale) {
    // Returns before DropBounds, so an autoscaled axis without data keeps the bounds it had.
    if (!dataMinimum || !dataMaximum) return 1;
    DropBounds();
  }
  if (axisKind == BGR_AXIS_VALUE || ScatterCategory()) {
    if (dataType == QFCPP_TYPE_NUMBER) return ScaleNumbers(dataMinimum, dataMaximum);
    if (dataType >= QFCPP_TYPE_DATETIME && dataType <= QFCPP_TYPE_TIME) return ScaleDates(dataMinimum, dataMaximum);
    return -1;
  }
  // The remaining axes have no numeric range: they need only a start value, read from the graph
  // itself. The two arguments matter here only for the null test under autoscale.
  DropBounds();
  if (axisKind == BGR_AXIS_CATEGORY) {
    if (!graph || !graph->categories) return -3;
    QFCPPDATA* first = nullptr;
    if (graph->categories->ValueAt(1, &first) != 0 || !first) return -4;
    startValue = first->CloneInto(this);
  } else {
    const BGRSERIES* series = graph ? bgrGraphSeries(graph, 1) : nullptr;
    if (!series) return -2;
    if (!series->nameText) return -3;
    startValue = series->nameText->CloneInto(this);
  }
  if (!startValue) return -1;
  // The display definition is the axis's own and is shared with the label value, hence marked as
  // not owned.
  startValue->displayDef = valueDisplay;
  startValue->ownsDisplayDef = 0;
  return 0;
}

// The axes' own results are dropped: 0 means only that there was a graph.
int32_t bgrScaleAxes(BGRGRAPH* graph) {
  if (!graph) return -1;
  auto number = [graph](double v) { return new (graph) QFCPPDOUBLE(nullptr, v); };
  const int32_t n = graph->SeriesCount();
  if (BGRAXIS* axis = graph->valueAxis) {
    if (graph->stacked) {
      // Starting at zero keeps the base of the stacks in range. Negative and positive values pile
      // up separately: a slot with 3, -2 and 5 reaches from -2 to 8.
      double low = 0, high = 0;
      const int32_t slots = graph->CategorySlots();
      for (int32_t slot = 1; slot <= slots; ++slot) {
        double negative = 0, positive = 0;
        for (int32_t k = 1; k <= n; ++k) {
          const BGRITEM* item = graph->SeriesAt(k) ? graph->SeriesAt(k)->Point(slot) : nullptr;
          if (!item || item->noValue || !item->second) continue;
          double v = 0;
          // A value that gives no number counts as its slot number, so in slot 3 it adds 3.
          if (item->second->GetDouble(&v) != 0) v = slot;
          (v < 0 ? negative : positive) += v;
        }
        low = fmin(low, negative);
        high = fmax(high, positive);
      }
      QFCPPDATA* a = number(low);
      QFCPPDATA* b = number(high);
      axis->Scale(a, b);
      if (a) a->Delete();
      if (b) b->Delete();
    } else {
      scaleOnExtremes(graph, axis, 0);
    }
  }
  if (BGRAXIS* axis = graph->categoryAxis) {
    if (axis->ScatterCategory()) {
      scaleOnExtremes(graph, axis, 1);
    } else if (graph->categories) {
      QFCPPDATA* first = nullptr;
      QFCPPDATA* last = nullptr;
      graph->categories->ValueAt(1, &first);
      graph->categories->ValueAt(graph->categories->Count(), &last);
      axis->Scale(first, last);
    }
  }
  if (BGRAXIS* axis = graph->seriesAxis; axis && graph->threeD && n > 0) {
    const BGRSERIES* first = graph->SeriesAt(1);
    const BGRSERIES* last = graph->SeriesAt(n);
    axis->Scale(first ? first->nameText : nullptr, last ? last->nameText : nullptr);
  }
  return 0;
}

// Writes the label's value into the hidden report's row and reads back the displayed text, so the
// row must be stored before this runs. Returns 0, or -2 without a report window or text.
int32_t BGRAXIS::ProduceLabelText() {
  HWND window = nullptr;
  if (!graph || bgrTextReportWindow(graph, &window) != 0) return -2;
  // A category label's row was stored with its category; the others store their value.
  if (labelData && (axisKind != BGR_AXIS_CATEGORY || ScatterCategory()))
    labelData->StoreToItem(window, kRow, labelElement);
  if (labelText) labelText->Delete();
  labelText = bgrDisplayValue(graph, labelElementOf(axisKind));
  return labelText ? 0 : -2;
}

// Starts or restarts a walk; NextLabel and PreviousLabel need the label value and counter set
// here.
int32_t BGRAXIS::FirstLabel() {
  if (labelData) labelData->Delete();
  labelData = nullptr;
  const bool numeric = (axisKind == BGR_AXIS_VALUE || ScatterCategory()) && dataType == QFCPP_TYPE_NUMBER;
  if (numeric) {
    // Written as negated comparisons so that a NaN is refused as well.
    if (!(majorIncrement > 0) || !(maximum > minimum)) return -1;
    // A range that spans zero starts at 0 and is walked both ways. From -50 to 100 the first label
    // is 0, from 20 to 100 it is 20, and from -50 to -10 it is -10.
    double first = minimum > 0 ? minimum : 0;
    if (maximum < 0) first = maximum;
    labelData = new (this) QFCPPDOUBLE(valueDisplay, first);
  } else {
    if (!startValue) return -1;
    labelData = startValue->CloneInto(this);
  }
  if (!labelData) return -1;
  labelData->displayDef = valueDisplay;
  labelData->ownsDisplayDef = 0;
  labelCounter = 1;
  labelElement = static_cast<int16_t>(BGR_COL_SERIES + axisKind);
  labelColumn = bgrDisplayColumn(graph, labelElementOf(axisKind));
  if (axisKind == BGR_AXIS_SERIES && bgrStoreSeriesRow(graph, 1) != 0) return -1;
  if (axisKind == BGR_AXIS_CATEGORY && !ScatterCategory() && bgrStoreCategoryRow(graph, 1) != 0) return -1;
  return ProduceLabelText();
}

int32_t BGRAXIS::StepNumber(int32_t direction) {
  double current = 0;
  if (!labelData || labelData->GetDouble(&current) != 0) return -1;
  // The step is added on the transformed scale and then converted back, so the increment counts in
  // transformed units.
  double v = Transform(current) + direction * majorIncrement;
  // Removes rounding drift by working in thousandths and snapping to a near whole one. 0.29999999
  // becomes 299.9999, whose fraction exceeds 0.9985, so it turns into 300 and then 0.3.
  double w = floor(v * 10000000.0) / 10000.0;
  const double whole = trunc(w), fraction = fabs(w - whole);
  if (fraction > 0.9985) w = whole + (w < 0 ? -1 : 1);
  else if (fraction < 0.0015) w = whole;
  v = Untransform(w / 1000.0);
  // The tolerance is relative: with a maximum of 100, a label up to 100.001 still counts.
  if (direction > 0 && v > maximum + 0.00001 * fabs(maximum)) return -1;
  // With a minimum of 0 the walk began at 0, so nothing lies below.
  if (direction < 0 && (minimum == 0 || v < minimum - 0.00001 * fabs(minimum))) return -1;
  // The cast relies on FirstLabel having made a QFCPPDOUBLE for a numeric axis. A refused step
  // leaves the value unchanged.
  static_cast<QFCPPDOUBLE*>(labelData)->value = v;
  return 0;
}

int32_t BGRAXIS::NextLabel() {
  // The counter starts at 1, so at most 9999 steps follow the first label.
  if (!labelData || ++labelCounter > kLabelLimit) return -1;
  if (axisKind == BGR_AXIS_SERIES) {
    const BGRSERIES* s = bgrGraphSeries(graph, labelCounter);
    if (!s || !s->nameText) return -1;
    labelData->Delete();
    labelData = s->nameText->CloneInto(this);
    if (!labelData || bgrStoreSeriesRow(graph, labelCounter) != 0) return -1;
  } else if (axisKind == BGR_AXIS_CATEGORY && !ScatterCategory()) {
    // Only the stored row moves on here; labelData keeps the start value, since the text comes
    // from the row.
    QFCPPDATA* value = nullptr;
    if (!graph || !graph->categories || graph->categories->ValueAt(labelCounter, &value) != 0 || !value) return -1;
    if (bgrStoreCategoryRow(graph, labelCounter) != 0) return -1;
  } else if (dataType == QFCPP_TYPE_NUMBER) {
    if (StepNumber(1) != 0) return -1;
  } else {
    auto* date = static_cast<QFCPPDATETIME*>(labelData);
    // Rounds to the nearest whole step: 2.5 gives 3, while 0.4 gives 0 and is refused, because the
    // date would never advance.
    const int32_t step = static_cast<int32_t>(trunc(majorIncrement + 0.5));
    if (step <= 0) return -1;
    switch (dateUnit) {
      case BGR_UNIT_YEARS:
        date->AddYears(step);
        break;
      case BGR_UNIT_MONTHS:
        date->AddMonths(step);
        break;
      case BGR_UNIT_DAYS:
        date->AddDays(step);
        break;
      case BGR_UNIT_HOURS:
        date->AddHours(step);
        break;
      case BGR_UNIT_MINUTES:
        date->AddMinutes(step);
        break;
      case BGR_UNIT_SECONDS:
        date->AddSeconds(step);
        break;
      default:
        date->AddMicroseconds(step);
        break;
    }
    // The date has already moved past the end when this fails, so another walk must begin with
    // FirstLabel.
    if (!endValue || labelData->Compare(endValue) > 0) return -1;
  }
  return ProduceLabelText();
}

int32_t BGRAXIS::PreviousLabel() {
  if (dataType != QFCPP_TYPE_NUMBER) return -3;
  if (axisKind == BGR_AXIS_CATEGORY && !ScatterCategory()) return -4;
  // Counts against the same limit as the upward walk.
  if (!labelData || ++labelCounter > kLabelLimit || StepNumber(-1) != 0) return -1;
  return ProduceLabelText();
}

int32_t BGRAXIS::LabelExtent(HDC attribute, HDC output, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  if (width) *width = 0;
  if (height) *height = 0;
  if (styles[BGR_STYLE_AXIS_LINE] == 5) return 1;
  auto measure = [&] {
    int32_t lw = 0, lh = 0;
    if (labelText) qfcppValueTextExtent(labelText, attribute, output, &lw, &lh);
    w = lw > w ? lw : w;
    h = lh > h ? lh : h;
  };
  if (FirstLabel() != 0) return 1;
  do measure();
  while (NextLabel() == 0);
  // The first walk left the label at its far end, so the walk restarts before going down. With -50
  // to 100 in steps of 50, the first pass measures 0, 50 and 100, the second -50. Axes that are
  // not numeric stop at once.
  if (FirstLabel() == 0)
    while (PreviousLabel() == 0) measure();
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

// Returns 1 with a zero size when there is no title text. The text fetched is released here after
// measuring.
int32_t BGRAXIS::TitleExtent(HDC attribute, HDC output, int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  QFCPPDATA* text = graph ? bgrDisplayValue(graph, BGR_TEXT_SERIES_TITLE + axisKind) : nullptr;
  if (!text) return 1;
  const int32_t status = qfcppValueTextExtent(text, attribute, output, width, height);
  text->Delete();
  return status == 0 ? 0 : 1;
}
