// Graph settings of a loaded graph control, through the engine's graph interface.
#include "layout/graph_settings.h"

#include <cwchar>
#include <string>

#include "gvengine/gve_graph.h"
#include "layout/report_loader.h"

namespace {

// A number the report gives, or false.
bool Number(GveWalk* walk, int item, const std::wstring& name, int* value) {
  const wchar_t* text = GveWalkItemValue(walk, item, name.c_str());
  if (!text || wcscmp(text, L"?") == 0) return false;
  *value = _wcsicmp(text, L"yes") == 0 ? 1 : _wcsicmp(text, L"no") == 0 ? 0 : pgvAttributeNumber(text, 0);
  return true;
}

struct NumberSetting {
  const wchar_t* attribute;
  const char* setter;
};

const NumberSetting kGraphNumbers[] = {{L"perspective", "SetPerspective"},
                                       {L"rotation", "SetRotation"},
                                       {L"spacing", "SetSpacing"},
                                       {L"depth", "SetDepth"},
                                       {L"elevation", "SetElevation"},
                                       {L"overlappercent", "SetOverlapPercent"},
                                       {L"shadecolor", "SetShadeColor"},
                                       {L"series.sort", "SetSeriesSort"},
                                       {L"category.sort", "SetCategorySort"},
                                       {L"plotnulldata", "SetPlotNullData"},
                                       {L"render3d", "SetRender3D"}};

struct AxisSetting {
  const wchar_t* attribute;
  const char* setter;
  int (*convert)(int);
};

int Same(int code) { return code; }

const AxisSetting kAxisNumbers[] = {{L"autoscale", "SetAxisAutoscale", Same},
                                    {L"displayeverynlabels", "SetAxisLabelEvery", Same},
                                    {L"droplines", "SetAxisDropLines", pgvGraphLineStyle},
                                    {L"frame", "SetAxisFrame", pgvGraphLineStyle},
                                    {L"majordivisions", "SetAxisMajorDivisions", Same},
                                    {L"majorgridline", "SetAxisMajorGrid", pgvGraphLineStyle},
                                    {L"majortic", "SetAxisMajorTics", pgvGraphTick},
                                    {L"minordivisions", "SetAxisMinorDivisions", Same},
                                    {L"minorgridline", "SetAxisMinorGrid", pgvGraphLineStyle},
                                    {L"minortic", "SetAxisMinorTics", pgvGraphTick},
                                    {L"originline", "SetAxisOriginLine", pgvGraphLineStyle},
                                    {L"primaryline", "SetAxisPrimaryLine", pgvGraphLineStyle},
                                    {L"roundtounit", "SetAxisRoundToUnit", pgvGraphRoundToUnit},
                                    {L"scaletype", "SetAxisScaleType", pgvGraphScaleType},
                                    {L"scalevalue", "SetAxisScaleValue", pgvGraphScaleValue},
                                    {L"secondaryline", "SetAxisSecondaryLine", pgvGraphLineStyle},
                                    {L"shadebackedge", "SetAxisShadeBackEdge", Same}};

}  // namespace

int pgvGraphLineStyle(int code) {
  switch (code) {
    case 0:
      return 5;
    case 2:
    case 3:
    case 4:
    case 5:
      return code - 1;
    default:
      return 0;
  }
}

int pgvGraphTick(int code) { return code == 1 ? 0 : code == 2 ? 1 : code == 4 ? 3 : 2; }
int pgvGraphScaleType(int code) { return code == 2 ? 1 : code == 3 ? 2 : 0; }
int pgvGraphScaleValue(int code) { return code >= 2 && code <= 4 ? code - 1 : 0; }

int pgvGraphRoundToUnit(int code) {
  switch (code) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
      return code;
    default:
      return 0;
  }
}

int pgvGraphLegend(int code) { return code >= 0 && code <= 3 ? code : 4; }

void pgvApplyGraphSettings(GvPainterContext* context, GveWalk* walk, int item, KXDrawGob* gob, int engineType) {
  if (!context || !walk || !gob) return;
  void* graph = kxDrawGraphGetHandle(context->canvas, gob);
  if (!graph) return;
  GveGraphSetNumber(graph, "SetGraphType", engineType);
  if (const wchar_t* title = GveWalkItemValue(walk, item, L"title"); title && wcscmp(title, L"?") != 0) {
    wchar_t* value = pgvAttributeValue(context, title);
    GveGraphSetTitle(graph, value ? value : L"");
    if (value) KcPoolFree(context->pool, value);
  }
  int value = 0;
  for (const NumberSetting& setting : kGraphNumbers)
    if (Number(walk, item, setting.attribute, &value)) GveGraphSetNumber(graph, setting.setter, value);
  if (Number(walk, item, L"legend", &value)) GveGraphSetNumber(graph, "SetLegendLocation", pgvGraphLegend(value));
  static const wchar_t* const kAxes[3] = {L"series.", L"category.", L"values."};
  for (int axis = 0; axis < 3; ++axis) {
    const std::wstring prefix = kAxes[axis];
    for (const AxisSetting& setting : kAxisNumbers)
      if (Number(walk, item, prefix + setting.attribute, &value))
        GveGraphSetAxisNumber(graph, setting.setter, axis, setting.convert(value));
    if (const wchar_t* label = GveWalkItemValue(walk, item, (prefix + L"label").c_str());
        label && wcscmp(label, L"?") != 0) {
      wchar_t* text = pgvAttributeValue(context, label);
      GveGraphSetAxisLabel(graph, axis, text ? text : L"");
      if (text) KcPoolFree(context->pool, text);
    }
    // The limits and the round-to value, kept at full precision.
    const wchar_t* const limits[3] = {L"maximumvalue", L"minimumvalue", L"roundto"};
    for (int which = 0; which < 3; ++which) {
      const wchar_t* text = GveWalkItemValue(walk, item, (prefix + limits[which]).c_str());
      if (text && wcscmp(text, L"?") != 0) GveGraphSetAxisValue(graph, axis, which, pgvAttributeDouble(text, 0));
    }
  }
}
