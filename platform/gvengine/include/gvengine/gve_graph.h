// The engine's graph interface: the setters and getters of a graph handle (the canvas's
// graph gobs hold one), reached by name among the engine's bgr exports.
#pragma once

#include <wchar.h>

// Loads the engine for the graphs of the process and keeps it loaded, so that graph
// handles outlive the report objects: nonzero when the engine is there.
int GveGraphPin(void);
// bgrNAME(graph, value) for a setter of one number: its answer, -1 without the export.
int GveGraphSetNumber(void* graph, const char* name, int value);
// bgrNAME(graph, axis, value) for an axis setter of one number (axis 0 series, 1 category,
// 2 values).
int GveGraphSetAxisNumber(void* graph, const char* name, int axis, int value);
// The axis's maximum (which 0), minimum (1) or round-to value (2).
int GveGraphSetAxisValue(void* graph, int axis, int which, double value);
int GveGraphSetAxisLabel(void* graph, int axis, const wchar_t* text);
int GveGraphSetTitle(void* graph, const wchar_t* text);
// bgrNAME(graph) for a getter of one number: its answer, -1 without the export.
int GveGraphGetNumber(void* graph, const char* name);
// The graph's title, or null.
const wchar_t* GveGraphGetTitle(void* graph);

struct BGRAXISRECORD;
struct BGRDISPLAYRECORD;
// The whole record of an axis (0 series, 1 category, 2 values) as the graph keeps it: 0
// when filled, -1 without a graph, axis or the engine.
int GveGraphGetAxis(void* graph, int axis, struct BGRAXISRECORD* out);
// The display attributes of a text element (1 title, 2-4 the series, category and values
// axis labels, 5-7 their values, 8 the legend, 9 the pie labels): 0 when filled, -1 when
// not.
int GveGraphGetDisplay(void* graph, int element, struct BGRDISPLAYRECORD* out);
// The display attributes of a text element with the font height it keeps (the display
// record alone gives 0 for an autosized element): 0 when filled, -1 when not.
int GveGraphGetDisplayKept(void* graph, int element, struct BGRDISPLAYRECORD* out);
// Replaces the display attributes of a text element: 0 when taken, -1 when not.
int GveGraphSetDisplay(void* graph, int element, const struct BGRDISPLAYRECORD* record);
// The number a getter fills ("GetSeriesSort", "GetCategorySort": bgrNAME(graph, &value)),
// or -1 when it fails or there is no such export.
int GveGraphGetFilled(void* graph, const char* name);

// ---- The graph calls of the painter's graph property type -------------------------------
// Each takes the graph handle first (and the axis second: 0 series, 1 category, 2 values);
// a number getter fills *out and answers 0, or answers -1 and leaves *out as it was (no
// graph, no engine, a bad axis). Setters answer the engine's result, -1 without a graph.

#include <stdint.h>
#include <windows.h>

#pragma pack(push, 1)
// A date and time of an axis bound: 12 bytes.
typedef struct GveGraphDateTime {
  int32_t microseconds;
  int16_t year;
  uint8_t month, day, hour, minute, second, reserved;
} GveGraphDateTime;

// The display attributes of one text part of a graph (the 126-byte text record).
typedef struct GveGraphTextRecord {
  uint8_t reserved[8];        //   0
  uint32_t textColor;         //   8
  uint32_t backColor;         //  12
  int16_t pattern;            //  16
  int32_t autoSize;           //  18
  int32_t alignment;          //  22: 1 centre, 2 right, any other left
  LOGFONTW font;              //  26: height 0 while autosized
  const wchar_t* format;      // 118
  const wchar_t* expression;  // 122: the display expression
} GveGraphTextRecord;

// The part attributes of an axis (370 bytes). The bounds are filled only with autoscale
// off: the doubles on a number axis, the date-time records on the date and time axes.
typedef struct GveGraphPartAttributes {
  const wchar_t* label;          //   0
  int32_t autoScale;             //   4
  double minimum;                //   8
  double maximum;                //  16
  double roundTo;                //  24
  int16_t majorDivisions;        //  32
  int16_t minorDivisions;        //  34
  int32_t scaleValue;            //  36: 0 actual, 1 cumulative, 2 percentage, 3 cumulative percent
  int32_t scaleType;             //  40: 0 linear, 1 log 10, 2 log e
  int32_t frame;                 //  44: the line styles, Windows pen styles (5 none)
  int32_t primaryLine;           //  48
  int32_t secondaryLine;         //  52
  int32_t majorGridLine;         //  56
  int32_t minorGridLine;         //  60
  int32_t dropLines;             //  64
  int32_t originLine;            //  68
  int32_t majorTic;              //  72: 0 none, 1 inside, 2 outside, 3 straddle
  int32_t minorTic;              //  76
  int32_t shadeBackEdge;         //  80
  GveGraphTextRecord valueText;  //  84: the axis's values
  GveGraphTextRecord labelText;  // 210: the axis's label
  int32_t dataType;              // 336: 2 number, 3 date-time, 4 date, 5 time, else text
  int32_t roundToUnit;           // 340
  int16_t displayEveryNLabels;   // 344
  GveGraphDateTime dateMinimum;  // 346
  GveGraphDateTime dateMaximum;  // 358
} GveGraphPartAttributes;
#pragma pack(pop)

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(GveGraphDateTime) == 12, "date-time record");
static_assert(sizeof(void*) != 4 || sizeof(GveGraphTextRecord) == 126, "text record");
static_assert(offsetof(GveGraphTextRecord, textColor) == 8 && offsetof(GveGraphTextRecord, autoSize) == 18 &&
                  offsetof(GveGraphTextRecord, alignment) == 22 && offsetof(GveGraphTextRecord, font) == 26,
              "text record");
static_assert(sizeof(void*) != 4 ||
                  (offsetof(GveGraphTextRecord, format) == 118 && offsetof(GveGraphTextRecord, expression) == 122),
              "text record");
static_assert(offsetof(GveGraphPartAttributes, autoScale) == 4, "auto-scale flag at 4");
static_assert(sizeof(void*) != 4 || offsetof(GveGraphPartAttributes, dataType) == 336, "data type at 336");
static_assert(sizeof(void*) != 4 || sizeof(GveGraphPartAttributes) == 370, "part attributes record");
#endif

// General settings.
int GveGraphGetType(void* graph, int32_t* out);
int GveGraphSetType(void* graph, int32_t type);
int GveGraphGetColor(void* graph, int32_t* out);
int GveGraphSetColor(void* graph, int32_t color);
int GveGraphGetBackColor(void* graph, int32_t* out);
int GveGraphSetBackColor(void* graph, int32_t color);
int GveGraphGetShadeColor(void* graph, int32_t* out);
int GveGraphSetShadeColor(void* graph, int32_t color);
int GveGraphGetDepth(void* graph, int32_t* out);
int GveGraphSetDepth(void* graph, int32_t value);
int GveGraphGetElevation(void* graph, int32_t* out);
int GveGraphSetElevation(void* graph, int32_t value);
int GveGraphGetRotation(void* graph, int32_t* out);
int GveGraphSetRotation(void* graph, int32_t value);
int GveGraphGetPerspective(void* graph, int32_t* out);
int GveGraphSetPerspective(void* graph, int32_t value);
int GveGraphGetOverlapPercent(void* graph, int32_t* out);
int GveGraphSetOverlapPercent(void* graph, int32_t value);
int GveGraphGetSpacing(void* graph, int32_t* out);
int GveGraphSetSpacing(void* graph, int32_t value);
int GveGraphGetLegend(void* graph, int32_t* out);
int GveGraphSetLegend(void* graph, int32_t value);
int GveGraphGetRender3D(void* graph, int32_t* out);
int GveGraphSetRender3D(void* graph, int32_t flag);
int GveGraphGetPlotNullData(void* graph, int32_t* out);
int GveGraphSetPlotNullData(void* graph, int32_t flag);
int GveGraphGetCategorySort(void* graph, int32_t* out);
int GveGraphSetCategorySort(void* graph, int32_t sort);
int GveGraphGetSeriesSort(void* graph, int32_t* out);
int GveGraphSetSeriesSort(void* graph, int32_t sort);

// The part attributes of an axis into `out` (at least 340 bytes, the whole record when
// sizeof(GveGraphPartAttributes)): 0 when filled, -1 when not (then `out` is zeroed).
int GveGraphGetPartAttributes(void* graph, int32_t axis, GveGraphPartAttributes* out);
// The display attributes of a text part (1 title, 2-4 the series, category and values
// axis labels, 5-7 their values, 8 the legend, 9 the pie labels) with the font height it
// keeps: 0 when filled, -1 when not.
int GveGraphGetTextAttributes(void* graph, int32_t part, GveGraphTextRecord* out);
int GveGraphSetTextAttributes(void* graph, int32_t part, const GveGraphTextRecord* record);

// Axis attributes. The line styles are the engine's (Windows pen styles), the ticks 0-3.
int GveGraphGetAxisAutoScale(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisAutoScale(void* graph, int32_t axis, int32_t flag);
int GveGraphGetAxisDisplayEveryNLabels(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisDisplayEveryNLabels(void* graph, int32_t axis, int32_t every);
int GveGraphGetAxisDropLines(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisDropLines(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisFrame(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisFrame(void* graph, int32_t axis, int32_t style);
// The axis label (valid until the next change of the graph), or null.
const wchar_t* GveGraphGetAxisLabel(void* graph, int32_t axis);
int GveGraphGetAxisMajorDivisions(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMajorDivisions(void* graph, int32_t axis, int32_t count);
int GveGraphGetAxisMajorGridLine(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMajorGridLine(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisMajorTic(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMajorTic(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisMinorDivisions(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMinorDivisions(void* graph, int32_t axis, int32_t count);
int GveGraphGetAxisMinorGridLine(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMinorGridLine(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisMinorTic(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisMinorTic(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisOriginLine(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisOriginLine(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisPrimaryLine(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisPrimaryLine(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisSecondaryLine(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisSecondaryLine(void* graph, int32_t axis, int32_t style);
int GveGraphGetAxisShadeBackEdge(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisShadeBackEdge(void* graph, int32_t axis, int32_t flag);
int GveGraphGetAxisRoundToUnit(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisRoundToUnit(void* graph, int32_t axis, int32_t unit);
int GveGraphGetAxisScaleType(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisScaleType(void* graph, int32_t axis, int32_t code);
int GveGraphGetAxisScaleValue(void* graph, int32_t axis, int32_t* out);
int GveGraphSetAxisScaleValue(void* graph, int32_t axis, int32_t code);
// The rounding value of an axis (0 without a graph).
double GveGraphGetAxisRoundTo(void* graph, int32_t axis);
int GveGraphSetAxisRoundTo(void* graph, int32_t axis, double value);
// The bounds as texts into `buffer` of `capacity` characters (always terminated): a
// number axis gives a whole number plainly and any other as the shortest text that reads back as the double, a
// date-time axis "yyyy-mm-dd hh:mm:ss", a date axis "yyyy-mm-dd", a time axis "hh:mm:ss"; an axis with autoscale on or
// without a bound gives "". Answers the length, -1 without a graph.
int GveGraphGetAxisMaximumText(void* graph, int32_t axis, wchar_t* buffer, int32_t capacity);
int GveGraphGetAxisMinimumText(void* graph, int32_t axis, wchar_t* buffer, int32_t capacity);
// Sets both bounds of an axis from their texts (a null or empty text leaves that bound
// as it is): numbers on a number axis, dates and times on the date and time axes. The
// engine's answer; -1 without a graph, -5 for a text that is not a number or date.
int GveGraphSetAxisRange(void* graph, int32_t axis, const wchar_t* minimum, const wchar_t* maximum);

// The graph property pages' calls.
// 1 when the graph draws in three dimensions, 0 when not or without a graph.
int GveGraphIs3D(void* graph);
// 1 when a graph whose "border" attribute holds `border` is drawn with a border (codes 1
// to 8: shadow box, box, resize, underline, lowered, raised and the two frames), 0 for no
// border (0), a code the engine does not draw, or without a graph.
int GveGraphHasBorder(void* graph, int32_t border);
// The number of the graph's series, 0 without a graph.
int GveGraphGetSeriesCount(void* graph);
// Begins (1) or ends (0) a batch of changes. The engine lays a graph out when it paints,
// so there is nothing to hold back: 0, -1 without a graph.
int GveGraphBeginUpdate(void* graph, int32_t begin);
// The data type of an axis's values (1 string, 2 number, 3 date-time, 4 date, 5 time, 0
// text): the engine's answer, -1 without a graph.
int GveGraphSetSeriesDataType(void* graph, int32_t type);
int GveGraphSetCategoryDataType(void* graph, int32_t type);
int GveGraphSetValuesDataType(void* graph, int32_t type);
// Whether the graph's data has a series expression. The engine's graphs take their series
// from the data they are given, so nothing is kept: 0, -1 without a graph.
int GveGraphSetHasSeriesExpression(void* graph, int32_t flag);
// A copy of the graph with its settings (a sample to draw apart from it), or null; freed
// with GveGraphDestroy.
void* GveGraphCopy(void* graph);
void GveGraphDestroy(void* graph);
// Draws the graph into the rectangle of the device context: 0, -1 when not drawn.
int GveGraphPaint(void* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);

// The canvas's graph gobs: what lies under the mouse and its mark.
// The part of the graph under a point of its picture (x, y from the picture's top-left
// corner): the engine's part codes (0 the graph itself or nothing, 1 a series, 2 a data
// point, 3 a category, 4 the title, 5-7 the series, category and values axis labels, 8
// the legend, 9-11 the series, category and values axes); 0 without a graph.
int GveGraphPartAtPoint(void* graph, int32_t x, int32_t y);
// Marks a part of the graph drawn at left, top of the window's client area by inverting
// the outline of its area on the window (a second call takes the mark away): 0 marked,
// -1 for a part without an area of its own (0-3), a graph never laid out, no graph or
// no window.
int GveGraphMarkPart(void* graph, HWND window, int32_t left, int32_t top, int32_t part);
