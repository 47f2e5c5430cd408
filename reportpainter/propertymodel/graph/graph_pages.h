// The rules of the graph's property pages (the Data, Axis and Text pages that
// CMT_GV_TYPE_graphGob adds to the property list, graph_pages.cpp and graph_data_page.cpp):
// the string ids of their items, the items enabled by the graph type, the chosen axis and its
// data type, the RoundToUnit choices, and the Data page's choices of the report's columns.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "layout/data_definition.h"

namespace gvgraph {

// String ids of the pages (module/graph_pages.rc; the type texts 3650-3654 and message 3766
// stand in the property descriptors' tables).
enum : UINT {
  kTextObjectName = 4151,
  kAxisNameFirst = 4200,
  kAxisNameLast = 4221,
  kAxisDescriptorFirst = 4300,
  kTextNameFirst = 4322,
  kTextNameLast = 4339,
  kTextDescriptorFirst = 4340,
  kTextAlignmentName = 4322,
  kTextHeightName = 4330,
  kTextFormatName = 4338,
  kDataRowsDescriptor = 4360,
  kDataCategoryDescriptor = 4361,
  kDataValuesDescriptor = 4362,
  kDataSeriesOnOffDescriptor = 4363,
  kDataSeriesDescriptor = 4364,
  kAxisChoiceDescriptor = 4378,
  kPieTextObjectDescriptor = 4379,
  kTextObjectDescriptor = 4380,
  kAxisTypeDescriptor = 4382,
  kCategoryText = 4384,
  kSeriesText = 4385,
  kRoundToUnitFirst = 4386,
  kRoundToUnitDateLast = 4389,
  kRoundToUnitTimeFirst = 4390,
  kRoundToUnitLast = 4393,
  kTypeString = 3650,
  kTypeNumber = 3651,
  kTypeDate = 3652,
  kTypeTime = 3653,
  kTypeDateTime = 3654,
  kNullExpression = 3766
};

// Axis numbers of the engine.
enum GraphAxis { kSeriesAxis = 0, kCategoryAxis = 1, kValuesAxis = 2 };

// Pie and Pie3D in the property numbering of GraphType (1-17).
bool pgvGraphIsPie(int graphType);
// The TextObject item's descriptor for the graph type.
UINT pgvTextObjectDescriptor(int graphType);

// The general items the graph type enables, and Render3D's shown value (-1: the engine's).
struct GraphTypeItems {
  int legend, spacing, overlapPercent, threeD, plotNullData, render3D;
};
GraphTypeItems pgvGraphTypeItems(int graphType, int is3D, int seriesCount);
// The names of the 3-D items (Shadecolor, Rotation, Elevation, Perspective, Depth).
extern const wchar_t* const kThreeDItems[5];

// The axis of an axis name: before "Series" the category axis, "Series" itself the series
// axis, after it the values axis.
int pgvGraphAxisOfName(const wchar_t* name);
// The data-type text shown for the axis and its part attributes' data type.
UINT pgvAxisTypeText(int axis, int dataType);
// The RoundToUnit choices (first and last string id) of a data-type text; 0 and 0 for the
// texts whose choices are left as they are.
std::pair<UINT, UINT> pgvRoundToUnitChoices(UINT typeText);
// The 2-D/3-D, axis and scatter enablings of the Axis page's items after the data type was
// shown (steps 5, 7 and 8 of the axis update), in the order they are applied; the bounds
// rule (step 6) is the caller's.
std::vector<std::pair<const wchar_t*, int>> pgvAxisEnablings(int engineType, int axis, int is3D);
// Whether the bounds rule applies: the values axis, and the category axis of a scatter graph.
bool pgvAxisHasBounds(int engineType, int axis);

// The Data page's choices of a report: the Rows choices of its group levels and the
// Category, Values and Series choices of its columns.
struct GraphDataChoices {
  std::vector<std::wstring> rows, category, values, series;
};
// The choice text of a column name: a name beginning with a digit becomes "#" and the part
// before its first "="; at most 389 characters.
std::wstring pgvGraphColumnChoice(const wchar_t* name);
GraphDataChoices pgvGraphDataChoices(const GvColumnEntry* columns, int count, int levels);
// The axis data type of an expression's result over the report: 1 string, 2 number, the
// column's type (3 datetime, 4 date, 5 time) for an expression naming a column of such a
// type, else 0.
int pgvGraphResultType(const GvColumnEntry* columns, int count, const wchar_t* text, int isString, int isNumber);

}  // namespace gvgraph
