// The axis and text-element functions of the graph handle: each axis attribute on its
// own, a whole axis through its settings record, and the display attributes of the
// ten text elements.
#include <string.h>

#include <type_traits>

#include "graph/graph_handles.h"
#include "graph/handle_guard.h"
#include "graph/text_report.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// bgrGetAxis and bgrSetAxis cast between these two record types, so a field must sit at the same
// offset in both. The size and three offsets are compared; a field added, moved or resized in one
// record has to change in the other too.
static_assert(sizeof(BGRAXISRECORD) == sizeof(BGRAXISSETTINGS) &&
                  offsetof(BGRAXISRECORD, valueDisplay) == offsetof(BGRAXISSETTINGS, valueDisplay) &&
                  offsetof(BGRAXISRECORD, dataType) == offsetof(BGRAXISSETTINGS, dataType) &&
                  offsetof(BGRAXISRECORD, dateMaximum) == offsetof(BGRAXISSETTINGS, dateMaximum),
              "the public axis record is the engine's");
// The same rule for the display records, which bgrGetDisplayDef and bgrSetDisplayDef cast straight
// to and from the engine's type.
static_assert(sizeof(BGRDISPLAYRECORD) == sizeof(QFCPPDISPLAYSETTINGS) &&
                  offsetof(BGRDISPLAYRECORD, font) == offsetof(QFCPPDISPLAYSETTINGS, font) &&
                  offsetof(BGRDISPLAYRECORD, expression) == offsetof(QFCPPDISPLAYSETTINGS, expression),
              "the public display record is the engine's");
#pragma GCC diagnostic pop

namespace {

// Null for an index other than the three axis kinds; onAxis turns that into its -1, so bodies
// never see a null axis.
BGRAXIS* axisAt(BGRGRAPH* graph, int32_t index) {
  switch (index) {
    case BGR_AXIS_SERIES:
      return graph->seriesAxis;
    case BGR_AXIS_CATEGORY:
      return graph->categoryAxis;
    case BGR_AXIS_VALUE:
      return graph->valueAxis;
    default:
      return nullptr;
  }
}

// `body` on axis `index` of a live graph; -1 without the axis.
template <typename Body>
int32_t onAxis(BGRGRAPH* graph, int32_t index, Body body) {
  // The -1 for a missing axis is also a code some bodies return themselves:
  // bgrSetAxisRangeDateTime gives -1 for an invalid minimum as well. A caller can't tell the two
  // apart by the code alone.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRAXIS* axis = axisAt(g, index);
    return axis ? body(g, axis) : -1;
  });
}

// Marks the graph changed, then stores: 0.
template <typename Store>
int32_t setMarked(BGRGRAPH* graph, int32_t index, Store store) {
  // The graph is marked only after the axis was found, so a wrong index leaves it untouched.
  // Whatever `store` computes is dropped; a setter that must report a refusal goes through onAxis
  // instead.
  return onAxis(graph, index, [&](BGRGRAPH* g, BGRAXIS* axis) {
    g->MarkStale();
    store(axis);
    return 0;
  });
}

// `word` indexes the style array without a range check, so pass only the BGR_STYLE_ constants
// below BGR_STYLE_WORDS. The value is stored as given.
int32_t setStyle(BGRGRAPH* graph, int32_t index, int32_t word, int32_t value) {
  return setMarked(graph, index, [&](BGRAXIS* axis) { axis->styles[word] = value; });
}

// Either half of the record may be absent: year -32767 means no date and hour 255 means no time,
// but one half must be there. A record with year -32767 and 14:30:00 passes as a pure time, and
// its month and day are not looked at.
bool validDateTime(const BGRDATETIME& r) {
  const bool date = r.year != -32767, time = r.hour != 255;
  if (!date && !time) return false;
  // Months count from 0, so 0 to 11 are accepted and 12 is refused. The day is held to 1 to 31
  // whatever the month.
  if (date && (r.month > 11 || r.day < 1 || r.day > 31)) return false;
  if (time && (r.hour > 23 || r.minute > 59 || r.second > 59 || r.microseconds < 0 || r.microseconds > 999999))
    return false;
  return true;
}

// The record as a date-time value under the axis's display format, switched to the
// date-time kind first; null when it is no valid date-time.
QFCPPDATA* axisDate(BGRAXIS* axis, const BGRDATETIME* record) {
  // Checked before the display is touched, so an invalid record leaves the axis's format as it
  // was.
  if (!record || !validDateTime(*record)) return nullptr;
  QFCPPDISPLAYDEF* display = axis->valueDisplay;
  // The test relies on the date-time kinds forming one unbroken run from QFCPP_TYPE_DATETIME to
  // QFCPP_TYPE_TIME. A format already in that run is kept; any other keeps its text but changes
  // its kind.
  if (display && (display->formatKind < QFCPP_TYPE_DATETIME || display->formatKind > QFCPP_TYPE_TIME))
    display->SetFormat(display->FormatText(), QFCPP_TYPE_DATETIME, 1);
  KcDateTime value;
  static_assert(sizeof value == sizeof *record, "the date-time record holds 12 bytes");
  // Copied bytewise because the two records are unrelated types; the assertion compares only their
  // sizes, so their fields must also stay in the same order.
  memcpy(&value, record, sizeof value);
  // The caller owns the new value: it must either hand it to replaceValue or call Delete on it.
  // The display passed along may be null when the axis has none.
  return new (axis) QFCPPDATETIME(display, &value);
}

// Releases the old value and takes ownership of the new one. `value` must not be the object
// already in the slot, which would be deleted and then stored; the callers here pass only freshly
// made values.
void replaceValue(QFCPPDATA** slot, QFCPPDATA* value) {
  if (*slot) (*slot)->Delete();
  *slot = value;
}

}  // namespace

extern "C" {

int32_t GV_STDCALL bgrSetAxisAutoscale(BGRGRAPH* graph, int32_t axis, int32_t flag) {
  return setMarked(graph, axis, [&](BGRAXIS* a) { a->autoscale = flag; });
}

// A null text empties the title; an axis without a title object gives -1 and nothing changes.
int32_t GV_STDCALL bgrSetAxisLabel(BGRGRAPH* graph, int32_t axis, const wchar_t* text) {
  return onAxis(graph, axis, [&](BGRGRAPH* g, BGRAXIS* a) {
    if (!a->title) return -1;
    a->title->text = text ? text : L"";
    HWND report = nullptr;
    // The title is already replaced at this point, so a row stored from the graph can carry the
    // new text. Without a report window this step is skipped and the call still succeeds.
    if (bgrTextReportWindow(g, &report) == 0 && report) bgrStoreGraphRow(g);
    g->MarkStale();
    g->ReleaseChart3D();
    return 0;
  });
}

int32_t GV_STDCALL bgrSetAxisLabelEvery(BGRGRAPH* graph, int32_t axis, int32_t every) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) {
    // The field has 16 bits, so only values from -32768 to 32767 survive the cast. The two
    // division counts below are narrowed the same way.
    a->labelStep = static_cast<int16_t>(every);
    return 0;
  });
}

int32_t GV_STDCALL bgrSetAxisMajorDivisions(BGRGRAPH* graph, int32_t axis, int32_t count) {
  return setMarked(graph, axis, [&](BGRAXIS* a) { a->majorDivisions = static_cast<int16_t>(count); });
}
int32_t GV_STDCALL bgrSetAxisMinorDivisions(BGRGRAPH* graph, int32_t axis, int32_t count) {
  return setMarked(graph, axis, [&](BGRAXIS* a) { a->minorDivisions = static_cast<int16_t>(count); });
}

// The number comes by pointer so that null can be refused with -1 before the graph is marked.
// After that the axis's own SetMaximum decides, and its code is returned; the graph stays marked
// even if that code is a refusal.
int32_t GV_STDCALL bgrSetAxisMaximum(BGRGRAPH* graph, int32_t axis, const double* value) {
  return onAxis(graph, axis, [&](BGRGRAPH* g, BGRAXIS* a) {
    if (!value) return -1;
    g->MarkStale();
    return a->SetMaximum(*value);
  });
}
int32_t GV_STDCALL bgrSetAxisMinimum(BGRGRAPH* graph, int32_t axis, const double* value) {
  return onAxis(graph, axis, [&](BGRGRAPH* g, BGRAXIS* a) {
    if (!value) return -1;
    g->MarkStale();
    return a->SetMinimum(*value);
  });
}
// Both bounds must be given; one null pointer refuses the whole call and leaves the axis alone.
int32_t GV_STDCALL bgrSetAxisRange(BGRGRAPH* graph, int32_t axis, const double* minimum, const double* maximum) {
  return onAxis(graph, axis, [&](BGRGRAPH* g, BGRAXIS* a) {
    if (!minimum || !maximum) return -1;
    g->MarkStale();
    return a->SetRange(*minimum, *maximum);
  });
}

// Needs a minimum to compare with, so set the minimum first or use bgrSetAxisRangeDateTime. The
// codes are -1 without a minimum, -3 for an invalid record and -4 for a value not later than the
// minimum.
int32_t GV_STDCALL bgrSetAxisMaximumDateTime(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* value) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) {
    if (!a->startValue) return -1;
    QFCPPDATA* made = axisDate(a, value);
    if (!made) return -3;
    // An equal value is refused too, so the range is never empty. The rejected value is still
    // owned here and has to be deleted.
    if (made->Compare(a->startValue) <= 0) {
      made->Delete();
      return -4;
    }
    replaceValue(&a->endValue, made);
    return 0;
  });
}
// Unlike the maximum, this works on an axis with no bounds yet: the comparison is made only if an
// end value exists. Here -2 is an invalid record and -3 a value not earlier than the maximum.
int32_t GV_STDCALL bgrSetAxisMinimumDateTime(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* value) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) {
    QFCPPDATA* made = axisDate(a, value);
    if (!made) return -2;
    if (a->endValue && made->Compare(a->endValue) >= 0) {
      made->Delete();
      return -3;
    }
    replaceValue(&a->startValue, made);
    return 0;
  });
}
// The two new values are compared with each other, not with the stored bounds, so a range can jump
// past the old one. With day 1 to day 10 stored, moving to day 20 to day 30 works here, while
// setting the minimum to day 20 alone gives -3.
int32_t GV_STDCALL bgrSetAxisRangeDateTime(BGRGRAPH* graph, int32_t axis, const BGRDATETIME* minimum,
                                           const BGRDATETIME* maximum) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) {
    QFCPPDATA* low = axisDate(a, minimum);
    if (!low) return -1;
    QFCPPDATA* high = axisDate(a, maximum);
    if (!high) {
      low->Delete();
      return -2;
    }
    if (high->Compare(low) <= 0) {
      low->Delete();
      high->Delete();
      return -3;
    }
    // Both slots are replaced only after every check has passed, so a refused call keeps the old
    // pair together.
    replaceValue(&a->startValue, low);
    replaceValue(&a->endValue, high);
    return 0;
  });
}

// The code from SetRoundTo is not passed on: an existing axis gives 0. bgrSetAxisRoundToUnit, by
// contrast, returns the axis's own code.
int32_t GV_STDCALL bgrSetAxisRoundTo(BGRGRAPH* graph, int32_t axis, double value) {
  return setMarked(graph, axis, [&](BGRAXIS* a) { a->SetRoundTo(value); });
}
int32_t GV_STDCALL bgrSetAxisRoundToUnit(BGRGRAPH* graph, int32_t axis, int32_t unit) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) { return a->SetRoundToUnit(unit); });
}

// The scale type lives among the style words, where BGRAXIS::ScaleType reads it back, so storing
// the word is all that selects the scale.
int32_t GV_STDCALL bgrSetAxisScaleType(BGRGRAPH* graph, int32_t axis, int32_t code) {
  return setStyle(graph, axis, BGR_STYLE_SCALE_TYPE, code);
}
int32_t GV_STDCALL bgrSetAxisScaleValue(BGRGRAPH* graph, int32_t axis, int32_t code) {
  return setStyle(graph, axis, BGR_STYLE_FIRST, code);
}
// The public names differ from the engine's in this group: frame is the plane line, primary line
// the axis line and secondary line the further line.
int32_t GV_STDCALL bgrSetAxisFrame(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_PLANE_LINE, style);
}
int32_t GV_STDCALL bgrSetAxisPrimaryLine(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_AXIS_LINE, style);
}
int32_t GV_STDCALL bgrSetAxisSecondaryLine(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_FURTHER_LINE, style);
}
int32_t GV_STDCALL bgrSetAxisOriginLine(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_ORIGIN_LINE, style);
}
int32_t GV_STDCALL bgrSetAxisMajorGrid(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_MAJOR_GRID, style);
}
int32_t GV_STDCALL bgrSetAxisMinorGrid(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_MINOR_GRID, style);
}
int32_t GV_STDCALL bgrSetAxisDropLines(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_DROP_LINES, style);
}
int32_t GV_STDCALL bgrSetAxisMajorTics(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_MAJOR_TICKS, style);
}
int32_t GV_STDCALL bgrSetAxisMinorTics(BGRGRAPH* graph, int32_t axis, int32_t style) {
  return setStyle(graph, axis, BGR_STYLE_MINOR_TICKS, style);
}
// Writes the separate `plane` field, not the style word BGR_STYLE_PLANE_LINE that bgrSetAxisFrame
// sets.
int32_t GV_STDCALL bgrSetAxisShadeBackEdge(BGRGRAPH* graph, int32_t axis, int32_t flag) {
  return setMarked(graph, axis, [&](BGRAXIS* a) { a->plane = flag; });
}

int32_t GV_STDCALL bgrGetAxis(BGRGRAPH* graph, int32_t axis, BGRAXISRECORD* out) {
  return onAxis(graph, axis, [&](BGRGRAPH*, BGRAXIS* a) {
    if (!out) return -1;
    // Cleared first, so a field that GetSettings leaves alone reads as 0 rather than as the
    // caller's old bytes.
    memset(out, 0, sizeof *out);
    return a->GetSettings(reinterpret_cast<BGRAXISSETTINGS*>(out));
  });
}
int32_t GV_STDCALL bgrSetAxis(BGRGRAPH* graph, int32_t axis, const BGRAXISRECORD* record) {
  return onAxis(graph, axis, [&](BGRGRAPH* g, BGRAXIS* a) {
    if (!record) return -1;
    g->MarkStale();
    g->ReleaseChart3D();
    a->ApplySettings(reinterpret_cast<const BGRAXISSETTINGS*>(record));
    // Has to follow ApplySettings, so that the sample is regenerated with the new settings in
    // place.
    g->RegenerateSample();
    return 0;
  });
}

// A null `out` skips only the clearing here; the call still reaches GetElementAttributes, whose
// code is returned.
int32_t GV_STDCALL bgrGetDisplayDef(BGRGRAPH* graph, int32_t element, BGRDISPLAYRECORD* out) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (out) memset(out, 0, sizeof *out);
    return g->GetElementAttributes(element, reinterpret_cast<QFCPPDISPLAYSETTINGS*>(out));
  });
}
int32_t GV_STDCALL bgrSetDisplayDef(BGRGRAPH* graph, int32_t element, const BGRDISPLAYRECORD* record) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    return g->SetElementAttributes(element, reinterpret_cast<const QFCPPDISPLAYSETTINGS*>(record));
  });
}
int32_t GV_STDCALL bgrGetDisplayFontHeight(BGRGRAPH* graph, int32_t element, int32_t* height) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    QFCPPDISPLAYDEF* display = g->ElementDisplay(element);
    // An element without a display and a null `height` both give -1, and nothing is written.
    if (!display || !height) return -1;
    *height = display->FontHeight();
    return 0;
  });
}
int32_t GV_STDCALL bgrSetDisplayFontHeight(BGRGRAPH* graph, int32_t element, int32_t height) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    QFCPPDISPLAYDEF* display = g->ElementDisplay(element);
    if (!display) return -1;
    // The height is narrowed to 16 bits. The graph is marked only once a display was found, so a
    // wrong element changes nothing.
    display->SetFontHeight(static_cast<int16_t>(height));
    g->MarkStale();
    return 0;
  });
}

}  // extern "C"

// Every export has the type its header entry declares.
static_assert(std::is_same_v<decltype(&bgrSetAxisAutoscale), GV_PFN_bgrSetAxisAutoscale>);
// The comparison is exact, covering the return type and each parameter, so a signature changed on
// one side only stops the build. A new export needs its own line in this list.
static_assert(std::is_same_v<decltype(&bgrSetAxisLabel), GV_PFN_bgrSetAxisLabel>);
static_assert(std::is_same_v<decltype(&bgrSetAxisLabelEvery), GV_PFN_bgrSetAxisLabelEvery>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMajorDivisions), GV_PFN_bgrSetAxisMajorDivisions>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMinorDivisions), GV_PFN_bgrSetAxisMinorDivisions>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMaximum), GV_PFN_bgrSetAxisMaximum>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMinimum), GV_PFN_bgrSetAxisMinimum>);
static_assert(std::is_same_v<decltype(&bgrSetAxisRange), GV_PFN_bgrSetAxisRange>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMaximumDateTime), GV_PFN_bgrSetAxisMaximumDateTime>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMinimumDateTime), GV_PFN_bgrSetAxisMinimumDateTime>);
static_assert(std::is_same_v<decltype(&bgrSetAxisRangeDateTime), GV_PFN_bgrSetAxisRangeDateTime>);
static_assert(std::is_same_v<decltype(&bgrSetAxisRoundTo), GV_PFN_bgrSetAxisRoundTo>);
static_assert(std::is_same_v<decltype(&bgrSetAxisRoundToUnit), GV_PFN_bgrSetAxisRoundToUnit>);
static_assert(std::is_same_v<decltype(&bgrSetAxisScaleType), GV_PFN_bgrSetAxisScaleType>);
static_assert(std::is_same_v<decltype(&bgrSetAxisScaleValue), GV_PFN_bgrSetAxisScaleValue>);
static_assert(std::is_same_v<decltype(&bgrSetAxisFrame), GV_PFN_bgrSetAxisFrame>);
static_assert(std::is_same_v<decltype(&bgrSetAxisPrimaryLine), GV_PFN_bgrSetAxisPrimaryLine>);
static_assert(std::is_same_v<decltype(&bgrSetAxisSecondaryLine), GV_PFN_bgrSetAxisSecondaryLine>);
static_assert(std::is_same_v<decltype(&bgrSetAxisOriginLine), GV_PFN_bgrSetAxisOriginLine>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMajorGrid), GV_PFN_bgrSetAxisMajorGrid>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMinorGrid), GV_PFN_bgrSetAxisMinorGrid>);
static_assert(std::is_same_v<decltype(&bgrSetAxisDropLines), GV_PFN_bgrSetAxisDropLines>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMajorTics), GV_PFN_bgrSetAxisMajorTics>);
static_assert(std::is_same_v<decltype(&bgrSetAxisMinorTics), GV_PFN_bgrSetAxisMinorTics>);
static_assert(std::is_same_v<decltype(&bgrSetAxisShadeBackEdge), GV_PFN_bgrSetAxisShadeBackEdge>);
// For the record functions this checks only the pointer types; the layout behind the pointers is
// held by the assertions at the top.
static_assert(std::is_same_v<decltype(&bgrGetAxis), GV_PFN_bgrGetAxis>);
static_assert(std::is_same_v<decltype(&bgrSetAxis), GV_PFN_bgrSetAxis>);
static_assert(std::is_same_v<decltype(&bgrGetDisplayDef), GV_PFN_bgrGetDisplayDef>);
static_assert(std::is_same_v<decltype(&bgrSetDisplayDef), GV_PFN_bgrSetDisplayDef>);
static_assert(std::is_same_v<decltype(&bgrSetDisplayFontHeight), GV_PFN_bgrSetDisplayFontHeight>);
static_assert(std::is_same_v<decltype(&bgrGetDisplayFontHeight), GV_PFN_bgrGetDisplayFontHeight>);
