// The graph handle functions as the engine defines them; hosts reach them through the
// named exports of include/gvnetengine.h.
#pragma once

#include "gvnetengine.h"

extern "C" {
BGRGRAPH* GV_STDCALL bgrCreateGraph(const BGRGRAPHSETTINGS* settings, GVInstance* owner, void* pool);
BGRGRAPH* GV_STDCALL bgrCreateReportGraph(GVInstance* owner, void* pool, HWND host, int32_t width, int32_t height);
BGRGRAPH* GV_STDCALL bgrCopyGraph(BGRGRAPH* graph);
int32_t GV_STDCALL bgrDestroyGraph(BGRGRAPH* graph);
int32_t GV_STDCALL bgrDestroyViewWindow(BGRGRAPH* graph);
int32_t GV_STDCALL bgrGetWindow(BGRGRAPH* graph, HWND* window);
int32_t GV_STDCALL bgrSetWindow(BGRGRAPH* graph, HWND window);
int32_t GV_STDCALL bgrSetSampleData(BGRGRAPH* graph, int32_t layout);
int32_t GV_STDCALL bgrReset(BGRGRAPH* graph, int32_t what);
int32_t GV_STDCALL bgrPaint(BGRGRAPH* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t GV_STDCALL bgrPaintDirect(BGRGRAPH* graph, HDC reference, HDC dc, int32_t x, int32_t y, int32_t width,
                                  int32_t height);
int32_t GV_STDCALL bgrDiscard3DChart(BGRGRAPH* graph);
int32_t GV_STDCALL bgrDiscardPicture(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetRender3D(BGRGRAPH* graph, int32_t flag);
int32_t GV_STDCALL bgrGetRender3D(BGRGRAPH* graph);
int32_t GV_STDCALL bgrGetDiameter(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetGraphType(BGRGRAPH* graph, int32_t type);
int32_t GV_STDCALL bgrGetGraphType(BGRGRAPH* graph);
int32_t GV_STDCALL bgrIs3D(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetRotation(BGRGRAPH* graph, int32_t degrees);
int32_t GV_STDCALL bgrGetRotation(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetElevation(BGRGRAPH* graph, int32_t degrees);
int32_t GV_STDCALL bgrGetElevation(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetPerspective(BGRGRAPH* graph, int32_t value);
int32_t GV_STDCALL bgrGetPerspective(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetDepth(BGRGRAPH* graph, int32_t percent);
int32_t GV_STDCALL bgrGetDepth(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetSpacing(BGRGRAPH* graph, int32_t percent);
int32_t GV_STDCALL bgrGetSpacing(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetOverlapPercent(BGRGRAPH* graph, int32_t percent);
int32_t GV_STDCALL bgrGetOverlapPercent(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetLegendLocation(BGRGRAPH* graph, int32_t location);
int32_t GV_STDCALL bgrGetLegendLocation(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetTitle(BGRGRAPH* graph, const wchar_t* text);
const wchar_t* GV_STDCALL bgrGetTitle(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetSeriesSort(BGRGRAPH* graph, int32_t order);
int32_t GV_STDCALL bgrGetSeriesSort(BGRGRAPH* graph, int32_t* order);
int32_t GV_STDCALL bgrSetCategorySort(BGRGRAPH* graph, int32_t order);
int32_t GV_STDCALL bgrGetCategorySort(BGRGRAPH* graph, int32_t* order);
int32_t GV_STDCALL bgrSetPlotNullData(BGRGRAPH* graph, int32_t flag);
int32_t GV_STDCALL bgrGetPlotNullData(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetGraphOption(BGRGRAPH* graph, int32_t value);
int32_t GV_STDCALL bgrGetGraphOption(BGRGRAPH* graph);
int32_t GV_STDCALL bgrSetSeriesAxisType(BGRGRAPH* graph, int32_t type);
int32_t GV_STDCALL bgrSetCategoryAxisType(BGRGRAPH* graph, int32_t type);
int32_t GV_STDCALL bgrSetValueAxisType(BGRGRAPH* graph, int32_t type);
int32_t GV_STDCALL bgrCategoryCount(BGRGRAPH* graph);
const wchar_t* GV_STDCALL bgrCategoryName(BGRGRAPH* graph, int32_t index);
int32_t GV_STDCALL bgrFindCategory(BGRGRAPH* graph, const BGRVALUE* value);
int32_t GV_STDCALL bgrInsertCategory(BGRGRAPH* graph, const BGRVALUE* value, int32_t position);
int32_t GV_STDCALL bgrDeleteCategory(BGRGRAPH* graph, const BGRVALUE* value);
int32_t GV_STDCALL bgrSeriesCount(BGRGRAPH* graph);
const wchar_t* GV_STDCALL bgrSeriesName(BGRGRAPH* graph, int32_t index);
int32_t GV_STDCALL bgrFindSeries(BGRGRAPH* graph, const wchar_t* name);
int32_t GV_STDCALL bgrAddSeries(BGRGRAPH* graph, const wchar_t* name, int32_t position);
int32_t GV_STDCALL bgrDeleteSeries(BGRGRAPH* graph, int32_t index);
int32_t GV_STDCALL bgrDataCount(BGRGRAPH* graph, int32_t series);
int32_t GV_STDCALL bgrInsertData(BGRGRAPH* graph, int32_t series, int32_t position, const BGRVALUE* values,
                                 int32_t kind);
int32_t GV_STDCALL bgrModifyData(BGRGRAPH* graph, int32_t series, int32_t position, const BGRVALUE* values,
                                 int32_t kind);
int32_t GV_STDCALL bgrClearData(BGRGRAPH* graph, int32_t series, int32_t position);
int32_t GV_STDCALL bgrDeleteData(BGRGRAPH* graph, int32_t series, int32_t position);
double GV_STDCALL bgrGetDataValue(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part);
int32_t GV_STDCALL bgrGetDataDateTime(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part,
                                      BGRDATETIME* out);
const wchar_t* GV_STDCALL bgrGetDataText(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part);
int32_t GV_STDCALL bgrObjectAtPoint(BGRGRAPH* graph, POINT point, int32_t* part, int32_t* series, int32_t* data);
int32_t GV_STDCALL bgrGetDrawAreas(BGRGRAPH* graph, BGRDRAWAREASRECORD* out);
}
