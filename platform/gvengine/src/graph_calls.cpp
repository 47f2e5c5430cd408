// The graph calls over the engine's bgr exports, found by name in the engine the process
// keeps loaded for its graphs.
#include <windows.h>

#include <stdint.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "gvengine/gve_graph.h"
#include "gvnetengine/gvnetengine.h"
#include "object_internal.h"

namespace {

// The engine's exports found so far, by their names without the "bgr" prefix (a name the
// engine lacks is kept as not found).
FARPROC Export(const char* name) {
  static std::mutex guard;
  static std::map<std::string, FARPROC, std::less<>> found;
  HMODULE engine = GveEngine();
  if (!engine || !name) return nullptr;
  const std::lock_guard<std::mutex> lock(guard);
  auto at = found.find(std::string_view(name));
  if (at != found.end()) return at->second;
  const FARPROC address = GetProcAddress(engine, (std::string("bgr") + name).c_str());
  try {
    found.emplace(name, address);
  } catch (...) {
  }
  return address;
}

template <class F>
F Find(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(Export(name)));
}

typedef int32_t(__stdcall* SetNumber)(void*, int32_t);
typedef int32_t(__stdcall* SetAxisNumber)(void*, int32_t, int32_t);
typedef int32_t(__stdcall* SetAxisPointer)(void*, int32_t, const double*);
typedef int32_t(__stdcall* SetAxisDouble)(void*, int32_t, double);
typedef int32_t(__stdcall* SetAxisText)(void*, int32_t, const wchar_t*);
typedef int32_t(__stdcall* SetText)(void*, const wchar_t*);
typedef int32_t(__stdcall* GetNumber)(void*);
typedef const wchar_t*(__stdcall* GetText)(void*);
typedef int32_t(__stdcall* GetRecord)(void*, int32_t, void*);
typedef int32_t(__stdcall* SetRecord)(void*, int32_t, const void*);
typedef int32_t(__stdcall* GetFilledAt)(void*, int32_t, int32_t*);
typedef int32_t(__stdcall* GetFilled)(void*, int32_t*);

}  // namespace

int GveGraphPin(void) { return GveEngine() ? 1 : 0; }

int GveGraphSetNumber(void* graph, const char* name, int value) {
  auto f = Find<SetNumber>(name);
  return graph && f ? f(graph, value) : -1;
}

int GveGraphSetAxisNumber(void* graph, const char* name, int axis, int value) {
  auto f = Find<SetAxisNumber>(name);
  return graph && f ? f(graph, axis, value) : -1;
}

int GveGraphSetAxisValue(void* graph, int axis, int which, double value) {
  if (!graph) return -1;
  if (which == 2) {
    auto f = Find<SetAxisDouble>("SetAxisRoundTo");
    return f ? f(graph, axis, value) : -1;
  }
  auto f = Find<SetAxisPointer>(which == 0 ? "SetAxisMaximum" : "SetAxisMinimum");
  return f ? f(graph, axis, &value) : -1;
}

int GveGraphSetAxisLabel(void* graph, int axis, const wchar_t* text) {
  auto f = Find<SetAxisText>("SetAxisLabel");
  return graph && f ? f(graph, axis, text) : -1;
}

int GveGraphSetTitle(void* graph, const wchar_t* text) {
  auto f = Find<SetText>("SetTitle");
  return graph && f ? f(graph, text) : -1;
}

int GveGraphGetNumber(void* graph, const char* name) {
  auto f = Find<GetNumber>(name);
  return graph && f ? f(graph) : -1;
}

const wchar_t* GveGraphGetTitle(void* graph) {
  auto f = Find<GetText>("GetTitle");
  return graph && f ? f(graph) : nullptr;
}

int GveGraphGetAxis(void* graph, int axis, struct BGRAXISRECORD* out) {
  auto f = Find<GetRecord>("GetAxis");
  return graph && out && f ? f(graph, axis, out) : -1;
}

int GveGraphGetDisplay(void* graph, int element, struct BGRDISPLAYRECORD* out) {
  auto f = Find<GetRecord>("GetDisplayDef");
  return graph && out && f ? f(graph, element, out) : -1;
}

int GveGraphGetDisplayKept(void* graph, int element, struct BGRDISPLAYRECORD* out) {
  if (GveGraphGetDisplay(graph, element, out) != 0) return -1;
  auto f = Find<GetFilledAt>("GetDisplayFontHeight");
  int32_t height = 0;
  if (f && f(graph, element, &height) == 0) out->font.lfHeight = height;
  return 0;
}

int GveGraphSetDisplay(void* graph, int element, const struct BGRDISPLAYRECORD* record) {
  auto f = Find<SetRecord>("SetDisplayDef");
  return graph && record && f ? f(graph, element, record) : -1;
}

int GveGraphGetFilled(void* graph, const char* name) {
  auto f = Find<GetFilled>(name);
  int32_t value = -1;
  if (!graph || !f || f(graph, &value) < 0) return -1;
  return value;
}

// ---- The graph property type's calls ----------------------------------------------------

static_assert(sizeof(GveGraphTextRecord) == sizeof(BGRDISPLAYRECORD), "text record");
static_assert(offsetof(GveGraphTextRecord, font) == offsetof(BGRDISPLAYRECORD, font), "text record");
static_assert(offsetof(GveGraphTextRecord, expression) == offsetof(BGRDISPLAYRECORD, expression), "text record");
static_assert(sizeof(GveGraphPartAttributes) == sizeof(BGRAXISRECORD), "part attributes");
static_assert(offsetof(GveGraphPartAttributes, autoScale) == offsetof(BGRAXISRECORD, autoscale), "part attributes");
static_assert(offsetof(GveGraphPartAttributes, labelText) == offsetof(BGRAXISRECORD, labelDisplay), "part attributes");
static_assert(offsetof(GveGraphPartAttributes, dataType) == offsetof(BGRAXISRECORD, dataType), "part attributes");
static_assert(offsetof(GveGraphPartAttributes, dateMaximum) == offsetof(BGRAXISRECORD, dateMaximum), "part attributes");
static_assert(sizeof(GveGraphDateTime) == sizeof(BGRDATETIME), "date-time record");

namespace {

// A getter of one number by value: 0 with *out filled, -1 when there is nothing to ask.
int GetValue(void* graph, const char* name, int32_t* out) {
  auto f = Find<GetNumber>(name);
  if (!graph || !f || !out) return -1;
  *out = f(graph);
  return 0;
}

int SetValue(void* graph, const char* name, int32_t value) { return GveGraphSetNumber(graph, name, value); }

// A getter that fills its number (bgrNAME(graph, &value)).
int GetFilledValue(void* graph, const char* name, int32_t* out) {
  auto f = Find<GetFilled>(name);
  int32_t value = 0;
  if (!graph || !f || !out || f(graph, &value) < 0) return -1;
  *out = value;
  return 0;
}

// One member of the axis's part attributes.
template <class T>
int AxisMember(void* graph, int32_t axis, T GveGraphPartAttributes::*member, int32_t* out) {
  if (!out) return -1;
  GveGraphPartAttributes a{};
  if (GveGraphGetPartAttributes(graph, axis, &a) != 0) return -1;
  *out = static_cast<int32_t>(a.*member);
  return 0;
}

int SetAxis(void* graph, const char* name, int32_t axis, int32_t value) {
  return GveGraphSetAxisNumber(graph, name, axis, value);
}

bool IsDateAxis(int32_t type) { return type >= 3 && type <= 5; }

bool HasDate(const GveGraphDateTime& d) { return d.year || d.month || d.day || d.hour || d.minute || d.second; }

// A bound as text (see GveGraphGetAxisMaximumText).
int BoundText(void* graph, int32_t axis, bool maximum, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!buffer || capacity <= 0) return -1;
  GveGraphPartAttributes a{};
  if (GveGraphGetPartAttributes(graph, axis, &a) != 0) return -1;
  if (a.autoScale) return 0;
  wchar_t text[64] = L"";
  if (IsDateAxis(a.dataType)) {
    const GveGraphDateTime& d = maximum ? a.dateMaximum : a.dateMinimum;
    if (!HasDate(d)) return 0;
    if (a.dataType == 4) swprintf(text, 64, L"%04d-%02d-%02d", d.year, d.month, d.day);
    else if (a.dataType == 5) swprintf(text, 64, L"%02d:%02d:%02d", d.hour, d.minute, d.second);
    else swprintf(text, 64, L"%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  } else {
    // Whole numbers plainly, any other the shortest form that reads back as the same double.
    const double value = maximum ? a.maximum : a.minimum;
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
      swprintf(text, 64, L"%.0f", value);
    } else {
      for (int digits = 1; digits <= 17; ++digits) {
        swprintf(text, 64, L"%.*g", digits, value);
        if (wcstod(text, nullptr) == value) break;
      }
    }
  }
  const size_t length = wcslen(text);
  const size_t room = static_cast<size_t>(capacity) - 1;
  const size_t taken = length < room ? length : room;
  wmemcpy(buffer, text, taken);
  buffer[taken] = L'\0';
  return static_cast<int>(taken);
}

// "yyyy-mm-dd", "hh:mm:ss" or both separated by a blank into `out`; false for any other text.
bool ParseDateTime(const wchar_t* text, int32_t type, GveGraphDateTime* out) {
  *out = GveGraphDateTime{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  wchar_t rest = 0;
  bool ok = false;
  if (swscanf(text, L"%d-%d-%d %d:%d:%d%lc", &y, &mo, &d, &h, &mi, &s, &rest) == 6) ok = true;
  else if (type != 5 && swscanf(text, L"%d-%d-%d%lc", &y, &mo, &d, &rest) == 3) ok = true;
  else if (swscanf(text, L"%d:%d:%d%lc", &h, &mi, &s, &rest) == 3) ok = true;
  if (!ok || mo < 0 || mo > 12 || d < 0 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || y < 0 ||
      y > 9999)
    return false;
  out->year = static_cast<int16_t>(y);
  out->month = static_cast<uint8_t>(mo);
  out->day = static_cast<uint8_t>(d);
  out->hour = static_cast<uint8_t>(h);
  out->minute = static_cast<uint8_t>(mi);
  out->second = static_cast<uint8_t>(s);
  return true;
}

// A number text ("12", "-1.5e3", blanks after it allowed): false for anything else.
bool ParseDouble(const wchar_t* text, double* out) {
  wchar_t* end = nullptr;
  *out = wcstod(text, &end);
  if (end == text) return false;
  while (*end == L' ') ++end;
  return *end == L'\0';
}

bool Empty(const wchar_t* text) { return !text || !*text; }

typedef int32_t(__stdcall* SetRange)(void*, int32_t, const double*, const double*);
typedef int32_t(__stdcall* SetRangeDate)(void*, int32_t, const BGRDATETIME*, const BGRDATETIME*);

}  // namespace

int GveGraphGetType(void* graph, int32_t* out) { return GetValue(graph, "GetGraphType", out); }
int GveGraphSetType(void* graph, int32_t type) { return SetValue(graph, "SetGraphType", type); }
int GveGraphGetColor(void* graph, int32_t* out) { return GetValue(graph, "GetForeColor", out); }
int GveGraphSetColor(void* graph, int32_t color) { return SetValue(graph, "SetForeColor", color); }
int GveGraphGetBackColor(void* graph, int32_t* out) { return GetValue(graph, "GetBackColor", out); }
int GveGraphSetBackColor(void* graph, int32_t color) { return SetValue(graph, "SetBackColor", color); }
int GveGraphGetShadeColor(void* graph, int32_t* out) { return GetValue(graph, "GetShadeColor", out); }
int GveGraphSetShadeColor(void* graph, int32_t color) { return SetValue(graph, "SetShadeColor", color); }
int GveGraphGetDepth(void* graph, int32_t* out) { return GetValue(graph, "GetDepth", out); }
int GveGraphSetDepth(void* graph, int32_t value) { return SetValue(graph, "SetDepth", value); }
int GveGraphGetElevation(void* graph, int32_t* out) { return GetValue(graph, "GetElevation", out); }
int GveGraphSetElevation(void* graph, int32_t value) { return SetValue(graph, "SetElevation", value); }
int GveGraphGetRotation(void* graph, int32_t* out) { return GetValue(graph, "GetRotation", out); }
int GveGraphSetRotation(void* graph, int32_t value) { return SetValue(graph, "SetRotation", value); }
int GveGraphGetPerspective(void* graph, int32_t* out) { return GetValue(graph, "GetPerspective", out); }
int GveGraphSetPerspective(void* graph, int32_t value) { return SetValue(graph, "SetPerspective", value); }
int GveGraphGetOverlapPercent(void* graph, int32_t* out) { return GetValue(graph, "GetOverlapPercent", out); }
int GveGraphSetOverlapPercent(void* graph, int32_t value) { return SetValue(graph, "SetOverlapPercent", value); }
int GveGraphGetSpacing(void* graph, int32_t* out) { return GetValue(graph, "GetSpacing", out); }
int GveGraphSetSpacing(void* graph, int32_t value) { return SetValue(graph, "SetSpacing", value); }
int GveGraphGetLegend(void* graph, int32_t* out) { return GetValue(graph, "GetLegendLocation", out); }
int GveGraphSetLegend(void* graph, int32_t value) { return SetValue(graph, "SetLegendLocation", value); }
int GveGraphGetRender3D(void* graph, int32_t* out) { return GetValue(graph, "GetRender3D", out); }
int GveGraphSetRender3D(void* graph, int32_t flag) { return SetValue(graph, "SetRender3D", flag); }
int GveGraphGetPlotNullData(void* graph, int32_t* out) { return GetValue(graph, "GetPlotNullData", out); }
int GveGraphSetPlotNullData(void* graph, int32_t flag) { return SetValue(graph, "SetPlotNullData", flag); }
int GveGraphGetCategorySort(void* graph, int32_t* out) { return GetFilledValue(graph, "GetCategorySort", out); }
int GveGraphSetCategorySort(void* graph, int32_t sort) { return SetValue(graph, "SetCategorySort", sort); }
int GveGraphGetSeriesSort(void* graph, int32_t* out) { return GetFilledValue(graph, "GetSeriesSort", out); }
int GveGraphSetSeriesSort(void* graph, int32_t sort) { return SetValue(graph, "SetSeriesSort", sort); }

int GveGraphGetPartAttributes(void* graph, int32_t axis, GveGraphPartAttributes* out) {
  if (!out) return -1;
  *out = GveGraphPartAttributes{};
  if (GveGraphGetAxis(graph, axis, reinterpret_cast<BGRAXISRECORD*>(out)) == 0) return 0;
  *out = GveGraphPartAttributes{};
  return -1;
}

int GveGraphGetTextAttributes(void* graph, int32_t part, GveGraphTextRecord* out) {
  if (!out) return -1;
  return GveGraphGetDisplayKept(graph, part, reinterpret_cast<BGRDISPLAYRECORD*>(out));
}

int GveGraphSetTextAttributes(void* graph, int32_t part, const GveGraphTextRecord* record) {
  return GveGraphSetDisplay(graph, part, reinterpret_cast<const BGRDISPLAYRECORD*>(record));
}

int GveGraphGetAxisAutoScale(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::autoScale, out);
}
int GveGraphSetAxisAutoScale(void* graph, int32_t axis, int32_t flag) {
  return SetAxis(graph, "SetAxisAutoscale", axis, flag);
}
int GveGraphGetAxisDisplayEveryNLabels(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::displayEveryNLabels, out);
}
int GveGraphSetAxisDisplayEveryNLabels(void* graph, int32_t axis, int32_t every) {
  return SetAxis(graph, "SetAxisLabelEvery", axis, every);
}
int GveGraphGetAxisDropLines(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::dropLines, out);
}
int GveGraphSetAxisDropLines(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisDropLines", axis, style);
}
int GveGraphGetAxisFrame(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::frame, out);
}
int GveGraphSetAxisFrame(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisFrame", axis, style);
}
const wchar_t* GveGraphGetAxisLabel(void* graph, int32_t axis) {
  GveGraphPartAttributes a{};
  return GveGraphGetPartAttributes(graph, axis, &a) == 0 ? a.label : nullptr;
}
int GveGraphGetAxisMajorDivisions(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::majorDivisions, out);
}
int GveGraphSetAxisMajorDivisions(void* graph, int32_t axis, int32_t count) {
  return SetAxis(graph, "SetAxisMajorDivisions", axis, count);
}
int GveGraphGetAxisMajorGridLine(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::majorGridLine, out);
}
int GveGraphSetAxisMajorGridLine(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisMajorGrid", axis, style);
}
int GveGraphGetAxisMajorTic(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::majorTic, out);
}
int GveGraphSetAxisMajorTic(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisMajorTics", axis, style);
}
int GveGraphGetAxisMinorDivisions(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::minorDivisions, out);
}
int GveGraphSetAxisMinorDivisions(void* graph, int32_t axis, int32_t count) {
  return SetAxis(graph, "SetAxisMinorDivisions", axis, count);
}
int GveGraphGetAxisMinorGridLine(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::minorGridLine, out);
}
int GveGraphSetAxisMinorGridLine(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisMinorGrid", axis, style);
}
int GveGraphGetAxisMinorTic(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::minorTic, out);
}
int GveGraphSetAxisMinorTic(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisMinorTics", axis, style);
}
int GveGraphGetAxisOriginLine(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::originLine, out);
}
int GveGraphSetAxisOriginLine(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisOriginLine", axis, style);
}
int GveGraphGetAxisPrimaryLine(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::primaryLine, out);
}
int GveGraphSetAxisPrimaryLine(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisPrimaryLine", axis, style);
}
int GveGraphGetAxisSecondaryLine(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::secondaryLine, out);
}
int GveGraphSetAxisSecondaryLine(void* graph, int32_t axis, int32_t style) {
  return SetAxis(graph, "SetAxisSecondaryLine", axis, style);
}
int GveGraphGetAxisShadeBackEdge(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::shadeBackEdge, out);
}
int GveGraphSetAxisShadeBackEdge(void* graph, int32_t axis, int32_t flag) {
  return SetAxis(graph, "SetAxisShadeBackEdge", axis, flag);
}
int GveGraphGetAxisRoundToUnit(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::roundToUnit, out);
}
int GveGraphSetAxisRoundToUnit(void* graph, int32_t axis, int32_t unit) {
  return SetAxis(graph, "SetAxisRoundToUnit", axis, unit);
}
int GveGraphGetAxisScaleType(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::scaleType, out);
}
int GveGraphSetAxisScaleType(void* graph, int32_t axis, int32_t code) {
  return SetAxis(graph, "SetAxisScaleType", axis, code);
}
int GveGraphGetAxisScaleValue(void* graph, int32_t axis, int32_t* out) {
  return AxisMember(graph, axis, &GveGraphPartAttributes::scaleValue, out);
}
int GveGraphSetAxisScaleValue(void* graph, int32_t axis, int32_t code) {
  return SetAxis(graph, "SetAxisScaleValue", axis, code);
}
double GveGraphGetAxisRoundTo(void* graph, int32_t axis) {
  GveGraphPartAttributes a{};
  return GveGraphGetPartAttributes(graph, axis, &a) == 0 ? a.roundTo : 0.0;
}
int GveGraphSetAxisRoundTo(void* graph, int32_t axis, double value) {
  return GveGraphSetAxisValue(graph, axis, 2, value);
}

int GveGraphGetAxisMaximumText(void* graph, int32_t axis, wchar_t* buffer, int32_t capacity) {
  return BoundText(graph, axis, true, buffer, capacity);
}
int GveGraphGetAxisMinimumText(void* graph, int32_t axis, wchar_t* buffer, int32_t capacity) {
  return BoundText(graph, axis, false, buffer, capacity);
}

int GveGraphSetAxisRange(void* graph, int32_t axis, const wchar_t* minimum, const wchar_t* maximum) {
  GveGraphPartAttributes a{};
  if (GveGraphGetPartAttributes(graph, axis, &a) != 0) return -1;
  if (IsDateAxis(a.dataType)) {
    GveGraphDateTime low = a.dateMinimum, high = a.dateMaximum;
    if (!Empty(minimum) && !ParseDateTime(minimum, a.dataType, &low)) return -5;
    if (!Empty(maximum) && !ParseDateTime(maximum, a.dataType, &high)) return -5;
    auto f = Find<SetRangeDate>("SetAxisRangeDateTime");
    return f ? f(graph, axis, reinterpret_cast<const BGRDATETIME*>(&low), reinterpret_cast<const BGRDATETIME*>(&high))
             : -1;
  }
  double low = a.minimum, high = a.maximum;
  if (!Empty(minimum) && !ParseDouble(minimum, &low)) return -5;
  if (!Empty(maximum) && !ParseDouble(maximum, &high)) return -5;
  auto f = Find<SetRange>("SetAxisRange");
  return f ? f(graph, axis, &low, &high) : -1;
}

// The graph property pages' calls.
int GveGraphIs3D(void* graph) {
  auto f = Find<GetNumber>("Is3D");
  return graph && f && f(graph) > 0 ? 1 : 0;
}

int GveGraphHasBorder(void* graph, int32_t border) { return graph && border >= 1 && border <= 8 ? 1 : 0; }

int GveGraphGetSeriesCount(void* graph) {
  auto f = Find<GetNumber>("SeriesCount");
  const int32_t count = graph && f ? f(graph) : 0;
  return count > 0 ? count : 0;
}

int GveGraphBeginUpdate(void* graph, int32_t) { return graph ? 0 : -1; }

int GveGraphSetSeriesDataType(void* graph, int32_t type) { return GveGraphSetNumber(graph, "SetSeriesAxisType", type); }

int GveGraphSetCategoryDataType(void* graph, int32_t type) {
  return GveGraphSetNumber(graph, "SetCategoryAxisType", type);
}

int GveGraphSetValuesDataType(void* graph, int32_t type) { return GveGraphSetNumber(graph, "SetValueAxisType", type); }

int GveGraphSetHasSeriesExpression(void* graph, int32_t) { return graph ? 0 : -1; }

void* GveGraphCopy(void* graph) {
  typedef void*(__stdcall * Copy)(void*);
  auto f = Find<Copy>("CopyGraph");
  return graph && f ? f(graph) : nullptr;
}

void GveGraphDestroy(void* graph) {
  auto f = Find<GetNumber>("DestroyGraph");
  if (graph && f) f(graph);
}

int GveGraphPaint(void* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  typedef int32_t(__stdcall * Paint)(void*, HDC, int32_t, int32_t, int32_t, int32_t);
  auto f = Find<Paint>("Paint");
  if (!graph || !dc || !f || width <= 0 || height <= 0) return -1;
  return f(graph, dc, x, y, width, height) == 0 ? 0 : -1;
}

int GveGraphPartAtPoint(void* graph, int32_t x, int32_t y) {
  typedef int32_t(__stdcall * AtPoint)(void*, POINT, int32_t*, int32_t*, int32_t*);
  auto f = Find<AtPoint>("ObjectAtPoint");
  if (!graph || !f) return 0;
  int32_t part = 0, series = 0, data = 0;
  return f(graph, POINT{x, y}, &part, &series, &data) == 0 ? part : 0;
}

int GveGraphMarkPart(void* graph, HWND window, int32_t left, int32_t top, int32_t part) {
  typedef int32_t(__stdcall * Highlight)(void*, HWND, int32_t, int32_t, int32_t);
  auto f = Find<Highlight>("HighlightArea");
  if (!graph || !f || !window || !IsWindow(window)) return -1;
  return f(graph, window, left, top, part) == 0 ? 0 : -1;
}
