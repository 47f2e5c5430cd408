// kxchart3d.dll, the Direct3D 9 renderer of three-dimensional business graphs: its exported
// functions, undecorated __stdcall names that callers bind by name.
//
// Handles are opaque and owned by the caller from their create call to their destroy call;
// a chart never outlives its session. No exception leaves an export: a failed call answers
// an HRESULT (null from a create call, 0 from KXCHART3D_GetClickedObject) and
// KXCHART3D_GetLastError gives its text. Series, item and slice numbers are 1-based, tic
// indexes 0-based; an unknown handle, a chart of another kind or a number out of range
// answers E_INVALIDARG. Colours are GDI COLORREFs with a separate opacity of which the low
// byte counts; bit 0x20000000 of a background colour asks for transparency. Angles are in
// radians. Each call returns with the caller's own floating-point control word.
#pragma once

#include <windows.h>

typedef struct KxChart3DSession_* KXCHART3D_SESSION;
typedef struct KxChart3DChart_* KXCHART3D_CHART;
typedef struct KxChart3DViewport_* KXD3DVIEWPORT;

// Object codes of KXCHART3D_GetClickedObject.
enum KxChart3DObject {
  KXCHART3D_HIT_NOTHING = 0,
  KXCHART3D_HIT_SERIES_TIC = 1,
  KXCHART3D_HIT_DATA = 2,
  KXCHART3D_HIT_CATEGORY_TIC = 3,
  KXCHART3D_HIT_SERIES_TITLE = 5,
  KXCHART3D_HIT_CATEGORY_TITLE = 6,
  KXCHART3D_HIT_VALUES_TITLE = 7,
  KXCHART3D_HIT_SERIES_AXIS = 9,
  KXCHART3D_HIT_CATEGORY_AXIS = 10,
  KXCHART3D_HIT_VALUES = 11,
};

extern "C" {
// Module and session.
KXCHART3D_SESSION __stdcall KXCHART3D_CreateSession();
HRESULT __stdcall KXCHART3D_DestroySession(KXCHART3D_SESSION session);
// Copies the text of the last failed call (empty when the last call succeeded) into
// buffer, cut to size - 1 characters; answers the full text's length.
int __stdcall KXCHART3D_GetLastError(wchar_t* buffer, int size);

// Charts. The Cartesian creators take: data series count; values start, end, origin;
// width of the bodies (a line chart ignores it); depth; series start, end,
// count; category start, end, count; values intervals; an unused integer.
KXCHART3D_CHART __stdcall KXCHART3D_CreatePieChart(KXCHART3D_SESSION session, int seriesCount);
#define KXCHART3D_CARTESIAN_ARGS                                                                                       \
  KXCHART3D_SESSION session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin, float width, \
      float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart, float categoryEnd,        \
      int categoryCount, int valuesIntervals, int unused
KXCHART3D_CHART __stdcall KXCHART3D_CreateColumnChart(KXCHART3D_CARTESIAN_ARGS);
KXCHART3D_CHART __stdcall KXCHART3D_CreateBarChart(KXCHART3D_CARTESIAN_ARGS);
KXCHART3D_CHART __stdcall KXCHART3D_CreateLineChart(KXCHART3D_CARTESIAN_ARGS);
#undef KXCHART3D_CARTESIAN_ARGS
HRESULT __stdcall KXCHART3D_DestroyChart(KXCHART3D_CHART chart);

HRESULT __stdcall KXCHART3D_ShowChart(KXCHART3D_CHART chart, HDC dc, int x, int y, int width, int height);
HRESULT __stdcall KXCHART3D_SetView(KXCHART3D_CHART chart, float viewAngle, float rotation, float perspective);
HRESULT __stdcall KXCHART3D_SetBkColor(KXCHART3D_CHART chart, COLORREF colour);
int __stdcall KXCHART3D_GetClickedObject(KXCHART3D_CHART chart, int x, int y, int left, int top, int width, int height,
                                         int* series, int* item);

// Series and items.
// A pie series: its radius, the height of its bottom face below 0 (base) and its thickness.
HRESULT __stdcall KXCHART3D_CreatePieChartSeries(KXCHART3D_CHART chart, int series, int sliceCount, float radius,
                                                 int base, int thickness);
// A slice from startAngle to endAngle, moved by the offsets; a null font means no label.
HRESULT __stdcall KXCHART3D_CreatePieSlice(KXCHART3D_CHART chart, int series, int slice, float startAngle,
                                           float endAngle, int offsetX, int offsetZ, COLORREF colour, int opacity,
                                           const wchar_t* text, const LOGFONTW* font, COLORREF textColour,
                                           COLORREF backColour);
// A series of a column or bar chart; a non-zero asLine draws it as a line.
HRESULT __stdcall KXCHART3D_CreateColumnChartSeries(KXCHART3D_CHART chart, int series, int itemCount, float z,
                                                    int asLine);
HRESULT __stdcall KXCHART3D_CreateBarChartSeries(KXCHART3D_CHART chart, int series, int itemCount, float z, int asLine);
HRESULT __stdcall KXCHART3D_CreateColumn(KXCHART3D_CHART chart, int series, int item, float position, float start,
                                         float height, COLORREF colour, int opacity, const wchar_t* text,
                                         const LOGFONTW* font, COLORREF textColour);
HRESULT __stdcall KXCHART3D_CreateBar(KXCHART3D_CHART chart, int series, int item, float position, float start,
                                      float length, COLORREF colour, int opacity, const wchar_t* text,
                                      const LOGFONTW* font, COLORREF textColour);
HRESULT __stdcall KXCHART3D_CreateLineChartSeries(KXCHART3D_CHART chart, int series, int itemCount, float z);
HRESULT __stdcall KXCHART3D_CreateLine(KXCHART3D_CHART chart, int series, int item, float position, float value,
                                       COLORREF colour, int opacity, const wchar_t* text, const LOGFONTW* font,
                                       COLORREF textColour);

// Tic labels (index 0-based) and axis titles of Cartesian charts.
#define KXCHART3D_TIC_ARGS                                                                          \
  KXCHART3D_CHART chart, int index, const wchar_t *text, const LOGFONTW *font, COLORREF textColour, \
      COLORREF backColour, const wchar_t *measureText
HRESULT __stdcall KXCHART3D_CreateCartesianChartSeriesTic(KXCHART3D_TIC_ARGS);
HRESULT __stdcall KXCHART3D_CreateCartesianChartCategoryTic(KXCHART3D_TIC_ARGS);
HRESULT __stdcall KXCHART3D_CreateCartesianChartValuesTic(KXCHART3D_TIC_ARGS);
#undef KXCHART3D_TIC_ARGS
#define KXCHART3D_TITLE_ARGS \
  KXCHART3D_CHART chart, const wchar_t *text, const LOGFONTW *font, COLORREF textColour, COLORREF backColour
HRESULT __stdcall KXCHART3D_CreateCartesianChartSeriesAxisTitle(KXCHART3D_TITLE_ARGS);
HRESULT __stdcall KXCHART3D_CreateCartesianChartCategoryAxisTitle(KXCHART3D_TITLE_ARGS);
HRESULT __stdcall KXCHART3D_CreateCartesianChartValuesAxisTitle(KXCHART3D_TITLE_ARGS);
#undef KXCHART3D_TITLE_ARGS

// Area charts: translucency (an opacity below 255) applies to the whole series.
KXCHART3D_CHART __stdcall KXCHART3D_CreateAreaChart(KXCHART3D_SESSION session, int dataSeriesCount, float valuesStart,
                                                    float valuesEnd, float valuesOrigin, float width, float depth,
                                                    float seriesStart, float seriesEnd, int seriesCount,
                                                    float categoryStart, float categoryEnd, int categoryCount,
                                                    int valuesIntervals, int unused);
HRESULT __stdcall KXCHART3D_CreateAreaChartSeries(KXCHART3D_CHART chart, int series, int itemCount, float z,
                                                  int asLine);
HRESULT __stdcall KXCHART3D_CreateArea(KXCHART3D_CHART chart, int series, int item, float position, float value,
                                       COLORREF colour, int opacity, const wchar_t* text, const LOGFONTW* font,
                                       COLORREF textColour);

// Viewport pages: pictures as textured rectangles in a 3-D scene before a background picture.
// Page numbers are 1-based, at most 256 pages; angles in degrees. The background, camera and
// projection mode are set before rendering or picking.
KXD3DVIEWPORT __stdcall KXD3DVIEWPORT_CreateViewportI(KXCHART3D_SESSION session);
HRESULT __stdcall KXD3DVIEWPORT_DestroyI(KXD3DVIEWPORT viewport);
HRESULT __stdcall KXD3DVIEWPORT_RenderI(KXD3DVIEWPORT viewport, HDC dc);
HRESULT __stdcall KXD3DVIEWPORT_SetCameraI(KXD3DVIEWPORT viewport, double distance, double azimuth, double elevation);
HRESULT __stdcall KXD3DVIEWPORT_SetBackgroundI(KXD3DVIEWPORT viewport, HDC dc, int width, int height);
HRESULT __stdcall KXD3DVIEWPORT_SetNumberOfPagesI(KXD3DVIEWPORT viewport, int count);
int __stdcall KXD3DVIEWPORT_GetNumberOfPagesI(KXD3DVIEWPORT viewport);
HRESULT __stdcall KXD3DVIEWPORT_SetPageI(KXD3DVIEWPORT viewport, int page, HDC dc, int width, int height);
HRESULT __stdcall KXD3DVIEWPORT_SetPageTransparencyI(KXD3DVIEWPORT viewport, int page, int percent);
HRESULT __stdcall KXD3DVIEWPORT_SetPageReflectionI(KXD3DVIEWPORT viewport, int page, int flag);
HRESULT __stdcall KXD3DVIEWPORT_ResetPageTransformI(KXD3DVIEWPORT viewport, int page);
HRESULT __stdcall KXD3DVIEWPORT_ApplyRotationI(KXD3DVIEWPORT viewport, int page, double x, double y, double z);
HRESULT __stdcall KXD3DVIEWPORT_ApplyTranslationI(KXD3DVIEWPORT viewport, int page, double x, double y, double z);
HRESULT __stdcall KXD3DVIEWPORT_ApplyScalingI(KXD3DVIEWPORT viewport, int page, double x, double y, double z);
HRESULT __stdcall KXD3DVIEWPORT_SetOrthogonalI(KXD3DVIEWPORT viewport, int flag);
HRESULT __stdcall KXD3DVIEWPORT_PagePushFrontI(KXD3DVIEWPORT viewport, HDC dc);
HRESULT __stdcall KXD3DVIEWPORT_PagePushBackI(KXD3DVIEWPORT viewport, HDC dc);
int __stdcall KXD3DVIEWPORT_PageUnderMouseI(KXD3DVIEWPORT viewport, int x, int y);
HRESULT __stdcall KXD3DVIEWPORT_DisablePageI(KXD3DVIEWPORT viewport, int page);
}
