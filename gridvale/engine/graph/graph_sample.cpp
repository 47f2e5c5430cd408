// The built-in sample data of a graph that has none of its own: five categories and
// one or three series whose values follow the data types of the category and value
// axes, so that type, colours and fonts can be judged before real data arrives.
#include "control/dialog_common.h"
#include "graph/graph_model.h"
#include "graph/text_report.h"

namespace {

const wchar_t* const kCategories[5] = {L"A", L"B", L"C", L"D", L"E"};
const double kValues[3][5] = {{250, 150, 200, 130, 100}, {500, 450, 300, 200, 175}, {689, 721, 823, 893, 949}};
const double kXValues[3][5] = {{10, 20, 30, 40, 50}, {10, 45, 30, 62, 17}, {82, 52, 12, 61, 32}};
const wchar_t* const kLayout1Names[3] = {L"Unix", L"Mac", L"Windows"};
constexpr UINT kSampleSeriesNames = 3608;

// 1 January 1995 + `year`, month `month` (0-based), at hour `hour`.
KcDateTime sampleDate(int32_t year, int32_t month, int32_t hour) {
  KcDateTime record{};
  record.year = static_cast<int16_t>(95 + year);
  record.month = static_cast<uint8_t>(month);
  record.day = 1;
  record.hour = static_cast<uint8_t>(hour);
  return record;
}

// The record as a value of `type` (3 date-time, 4 its date, 5 its time) in `display`.
QFCPPDATA* dateValue(const QFCPPMEM* owner, QFCPPDISPLAYDEF* display, int32_t type, KcDateTime record) {
  if (type == QFCPP_TYPE_DATE) {
    record.hour = 255;
    record.minute = record.second = 0;
  } else if (type == QFCPP_TYPE_TIME) {
    record.year = -32767;
    record.month = 0;
    record.day = 0;
  }
  return new (owner) QFCPPDATETIME(display, &record);
}

bool isDateType(int32_t type) { return type >= QFCPP_TYPE_DATETIME && type <= QFCPP_TYPE_TIME; }

}  // namespace

int32_t BGRGRAPH::BuildSample(int32_t mode) {
  if (series.count > 0) {
    if (root) root->Run(4);
    for (int32_t i = series.count; i >= 1; --i)
      if (auto* entry = static_cast<QFCPPMEM*>(series.GetAt(i))) entry->Delete();
    series.RemoveAll();
    if (categories) categories->Clear();
    MarkStale();
    ReleaseChart3D();
  }
  const int32_t count = mode == 1 ? (kind == BGR_KIND_PIE ? 1 : 3) : (mode == 2 ? 1 : 3);
  QFCPPDISPLAYDEF* xDisplay = bgrElementDisplay(this, BGR_TEXT_CATEGORY_LABELS);
  QFCPPDISPLAYDEF* yDisplay = bgrElementDisplay(this, BGR_TEXT_VALUE_LABELS);
  const int32_t xType = categoryAxis ? categoryAxis->dataType : QFCPP_TYPE_TEXT;
  const int32_t yType = valueAxis ? valueAxis->dataType : QFCPP_TYPE_NUMBER;
  for (int32_t s = 0; s < count; ++s) {
    wchar_t loaded[64];
    const wchar_t* name = kLayout1Names[s];
    if (mode != 1) {
      if (LoadStringW(gvDialogModule(), kSampleSeriesNames + s, loaded, 64) <= 0)
        swprintf(loaded, 64, L"Series %d", s + 1);
      name = loaded;
    }
    const int32_t index = bgrGraphAddSeries(this, name, 0);
    if (index < 0) return index;
    BGRSERIES* target = SeriesAt(index);
    const int32_t c = kind == BGR_KIND_SCATTER ? s : 0;
    for (int32_t p = 0; p < 5; ++p) {
      QFCPPDATA* x = nullptr;
      if (xType == QFCPP_TYPE_NUMBER) x = new (this) QFCPPDOUBLE(xDisplay, kXValues[c][p]);
      else if (isDateType(xType)) x = dateValue(this, xDisplay, xType, sampleDate(c, p, p + c + 8));
      else x = new (this) QFCPPTEXT(xDisplay, kCategories[p]);
      QFCPPDATA* y = isDateType(yType) ? dateValue(this, yDisplay, yType, sampleDate(s, p, p + s + 8))
                                       : new (this) QFCPPDOUBLE(yDisplay, kValues[s][p]);
      if (x && y && target) bgrSeriesInsertPoint(target, 0, x, y);
      if (x) x->Delete();
      if (y) y->Delete();
    }
  }
  sampleMode = mode;
  MarkStale();
  return 0;
}

int32_t BGRGRAPH::SampleLayout1() { return BuildSample(1); }

int32_t BGRGRAPH::SampleLayout2(int32_t threeSeries) { return BuildSample(threeSeries ? 3 : 2); }

int32_t BGRGRAPH::RegenerateSample() {
  if (sampleMode < 1 || sampleMode > 3) return 1;
  BuildSample(sampleMode);
  return 0;
}
