// The three axes of a graph: series (kind 0, three-dimensional types), category
// (kind 1) and value (kind 2). An axis keeps its scale settings, its data type, its
// title and the display of its value labels; it scales itself from the graph's data,
// maps values to pixels and walks its labels, whose texts come from the graph's
// hidden report. The renderers draw the lines, grids, ticks and labels from its fields.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/drawing_kernel.h"
#include "graph/graph_value.h"

class BGRGRAPH;

enum : int32_t { BGR_AXIS_SERIES = 0, BGR_AXIS_CATEGORY = 1, BGR_AXIS_VALUE = 2 };

// Scale types.
enum : int32_t { BGR_SCALE_LINEAR = 0, BGR_SCALE_LOG10 = 1, BGR_SCALE_LN = 2 };

// Round-to units: 1-7 of date-time axes, 8 numbers, 9 texts.
enum : int32_t {
  BGR_UNIT_NONE = 0,
  BGR_UNIT_YEARS = 1,
  BGR_UNIT_MONTHS = 2,
  BGR_UNIT_DAYS = 3,
  BGR_UNIT_HOURS = 4,
  BGR_UNIT_MINUTES = 5,
  BGR_UNIT_SECONDS = 6,
  BGR_UNIT_MICROSECONDS = 7,
  BGR_UNIT_NUMBER = 8,
  BGR_UNIT_TEXT = 9,
};

// The eleven style words, in their order.
enum : int32_t {
  BGR_STYLE_FIRST = 0,
  BGR_STYLE_SCALE_TYPE = 1,
  BGR_STYLE_PLANE_LINE = 2,
  BGR_STYLE_AXIS_LINE = 3,
  BGR_STYLE_FURTHER_LINE = 4,
  BGR_STYLE_MAJOR_GRID = 5,
  BGR_STYLE_MINOR_GRID = 6,
  BGR_STYLE_DROP_LINES = 7,
  BGR_STYLE_ORIGIN_LINE = 8,
  BGR_STYLE_MAJOR_TICKS = 9,
  BGR_STYLE_MINOR_TICKS = 10,
  BGR_STYLE_WORDS = 11,
};

#pragma pack(push, 1)
// A date-time bound of an axis settings record: the 12-byte date-time record.
struct BGRDATEPART {
  int32_t microseconds;
  int16_t year;
  uint8_t month, day, hour, minute, second, spare;
};

// The axis settings record, three of them inside the graph settings record.
struct BGRAXISSETTINGS {
  const wchar_t* title;
  int32_t autoscale;
  double minimum;
  double maximum;
  double roundTo;
  int16_t majorDivisions;
  int16_t minorDivisions;
  int32_t styles[BGR_STYLE_WORDS];
  int32_t plane;
  QFCPPDISPLAYSETTINGS valueDisplay;
  QFCPPDISPLAYSETTINGS titleDisplay;
  int32_t dataType;
  int32_t roundToUnit;
  int16_t labelStep;
  BGRDATEPART dateMinimum;
  BGRDATEPART dateMaximum;
};
#pragma pack(pop)
static_assert(sizeof(BGRDATEPART) == 12, "a date-time part record holds 12 bytes");
static_assert(sizeof(BGRAXISSETTINGS) == 370, "the axis settings record holds 370 bytes");

class BGRAXIS : public QFCPPDRAWABLE {
 public:
  // A new axis of `kind` with the defaults and the label layout of the graph kind.
  BGRAXIS(BGRGRAPH* graph, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context, int32_t kind, int32_t graphKind) noexcept;
  // Every field; start and end values cloned, value display and title with displays of their own.
  BGRAXIS(const BGRAXIS& other, QFCPPDRAWCONTEXT* context, BGRGRAPH* graph) noexcept;
  BGRAXIS& operator=(const BGRAXIS&) = delete;

  // The per-kind label layout (data type, title and label alignments) for the graph kind.
  void ApplyLayout(int32_t graphKind);
  int32_t ApplySettings(const BGRAXISSETTINGS* settings);
  int32_t GetSettings(BGRAXISSETTINGS* settings);

  // 1 unchanged, -1 refused, 0 set (series and categories cleared as the kind asks).
  int32_t SetDataType(int32_t type);
  int32_t SetRoundToUnit(int32_t unit);
  int32_t SetRoundTo(double value);
  int32_t SetRoundToText(const wchar_t* text);
  int32_t SetMinimum(double value);
  int32_t SetMaximum(double value);
  int32_t SetRange(double minimum, double maximum);
  int32_t SetMinimumText(const wchar_t* text);
  int32_t SetMaximumText(const wchar_t* text);
  int32_t SetRangeText(const wchar_t* minimum, const wchar_t* maximum);
  int32_t SetDateRange(const BGRDATEPART* minimum, const BGRDATEPART* maximum);
  int32_t SetDateMinimum(const BGRDATEPART* value);
  int32_t SetDateMaximum(const BGRDATEPART* value);
  wchar_t* MinimumText(wchar_t* buffer, int32_t size);
  wchar_t* MaximumText(wchar_t* buffer, int32_t size);

  // The scaling from the data bounds (either may be null): 0; 1 missing bounds with
  // autoscale, -1 a type that does not scale, -2 to -4 no series or category to start at.
  int32_t Scale(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum);

  // The pixel of `value` on an axis from pixel a (minimum) to b (maximum).
  int32_t ValueToPixel(int32_t a, int32_t b, double value) const;
  double ValueToPixelExact(int32_t a, int32_t b, double value) const;
  int32_t DateToPixel(int32_t a, int32_t b, const QFCPPDATA* value) const;
  // Any value: numbers as ValueToPixel, date-times as DateToPixel; a for none.
  int32_t DataToPixel(int32_t a, int32_t b, const QFCPPDATA* value) const;
  // The pixel of 0, or -1 when 0 lies outside the scale.
  int32_t ZeroPixel(int32_t a, int32_t b) const;
  int32_t LogMinorPosition(int32_t a, int32_t b, int32_t index) const;
  void MajorTickEnds(int32_t position, int32_t direction, int32_t* from, int32_t* to) const;
  void MinorTickEnds(int32_t position, int32_t direction, int32_t* from, int32_t* to) const;

  // The label walk: 0 and the label in labelText / labelData, negative at the end.
  int32_t FirstLabel();
  int32_t NextLabel();
  int32_t PreviousLabel();
  // The largest label width and height; 1 when the axis has no labels.
  int32_t LabelExtent(HDC attribute, HDC output, int32_t* width, int32_t* height);
  int32_t TitleExtent(HDC attribute, HDC output, int32_t* width, int32_t* height);

  // T and its inverse for the scale type.
  double Transform(double value) const;
  double Untransform(double value) const;
  int32_t ScaleType() const { return styles[BGR_STYLE_SCALE_TYPE]; }
  bool IsNumeric() const;
  // The category axis of a scatter graph, which scales x values as numbers.
  bool ScatterCategory() const { return axisKind == BGR_AXIS_CATEGORY && graphKind == 13; }

  static const QFCPPDRAWABLEVtbl kVtbl;

  BGRGRAPH* graph;
  int32_t axisKind;
  QFCPPTEXT* title;
  int32_t autoscale;
  double minimum;
  double maximum;
  double majorIncrement;
  double minorIncrement;
  double roundTo;
  int16_t majorDivisions;
  int16_t minorDivisions;
  int16_t divisions;
  int32_t styles[BGR_STYLE_WORDS];
  int32_t majorTickLength;
  int32_t minorTickLength;
  int32_t plane;
  int32_t dataType;
  QFCPPDISPLAYDEF* valueDisplay;
  int32_t ownsValueDisplay;
  QFCPPDATA* labelText;
  QFCPPDATA* labelData;
  int16_t labelElement;
  int16_t labelColumn;
  int32_t labelCounter;
  QFCPPDATA* startValue;
  QFCPPDATA* endValue;
  int16_t labelStep;
  int32_t roundToUnit;
  int32_t dateUnit;
  int32_t graphKind;  // the kind the last layout was applied for

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL KindCode(const QFCPPDRAWABLE* self);
  int32_t ScaleNumbers(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum);
  int32_t ScaleDates(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum);
  void AlignDates(int32_t unit, int32_t step);
  void ReparseFormat();
  int32_t SetBound(bool isMaximum, const wchar_t* text, const BGRDATEPART* part);
  int32_t SetTextRangeOrDates(const wchar_t* low, const wchar_t* high, const BGRDATEPART* lowPart,
                              const BGRDATEPART* highPart);
  wchar_t* BoundText(bool isMaximum, wchar_t* buffer, int32_t size);

  int32_t ProduceLabelText();
  int32_t StepNumber(int32_t direction);
  void DropBounds();
};

// Scales the three axes from the graph's data before a draw pass: 0.
int32_t bgrScaleAxes(BGRGRAPH* graph);

// The renderers' names for the mappings.
inline int32_t AxisNumberToCoordinate(const BGRAXIS* axis, int32_t a, int32_t b, double value) {
  return axis->ValueToPixel(a, b, value);
}
inline int32_t AxisValueToCoordinate(const BGRAXIS* axis, int32_t a, int32_t b, const QFCPPDATA* value) {
  return axis->DataToPixel(a, b, value);
}
inline int32_t AxisZeroCoordinate(const BGRAXIS* axis, int32_t a, int32_t b) { return axis->ZeroPixel(a, b); }
