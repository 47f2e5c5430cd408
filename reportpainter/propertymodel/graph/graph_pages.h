// The graph's property pages: the Data, Axis and Text pages the graph property type adds to
// the property list when it is attached, the list's changes of their items, and the items
// enabled by the graph type, the chosen axis and the axis's data type.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxdevcore_props.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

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

// What the pages ask of the graph property type that owns them.
class GraphPageHost {
 public:
  virtual GvPainterContext* PageContext() = 0;
  virtual GvControlRecord* PageRecord() = 0;
  // The graph type in the property numbering (1-17) as last applied.
  virtual int PageGraphType() = 0;
  // Applies the GraphType item's value to the graph and caches its number.
  virtual void PageApplyGraphType(IKcString* value) = 0;
  // The engine's graph: its 3-D flag, series count, engine type, Render3D flag.
  virtual int PageIs3D() = 0;
  virtual int PageSeriesCount() = 0;
  virtual int PageEngineType() = 0;
  virtual int PageRender3D() = 0;
  // An axis's part attributes: data type and auto-scale flag; its bound texts.
  virtual int PageAxisDataType(int axis) = 0;
  virtual int PageAxisAutoScale(int axis) = 0;
  virtual std::wstring PageAxisMinimumText(int axis) = 0;
  virtual std::wstring PageAxisMaximumText(int axis) = 0;
  // Sets an axis's data type inside one update batch of the graph.
  virtual void PageSetAxisDataType(int axis, int type) = 0;
  virtual void PageSetHasSeriesExpression(int flag) = 0;
  // The proxies of a page (0 axis, 1 text): emptied (their items leave the list), added to
  // the list, bound to a prefix ("Category", "Title." ...).
  virtual void PageClearProxies(int page) = 0;
  virtual void PageAddProxies(int page, IKX_PropertyList* list) = 0;
  virtual void PageBindProxies(int page, const wchar_t* prefix) = 0;
  // The prefix of a text part ("Title." for 1).
  virtual std::wstring PageTextPartPrefix(int part) = 0;
  virtual void PageUpdateTextItems(int part) = 0;
  // A proxy item's change given to the variable it stands for: true when it was one.
  virtual bool PageApplyProxyChange(IKX_Property* item) = 0;
  virtual void PageRepaint() = 0;
  virtual void PageRepaintAndPublish() = 0;

 protected:
  ~GraphPageHost() = default;
};

// The pages of one graph property type: the list items it keeps and its reactions.
class GraphPages {
 public:
  explicit GraphPages(GraphPageHost* host) : host_(host) {}
  GraphPages(const GraphPages&) = delete;
  GraphPages& operator=(const GraphPages&) = delete;
  ~GraphPages();

  // The type's AttachPropertyList: the Data, Axis and Text pages built on the list.
  HRESULT Attach(IKX_PropertyList* list);
  // The type's OnPropertyChanged for the kept list.
  HRESULT OnChanged(IKX_Property* item);
  // Releases every kept item and the list.
  void Release();

  void BuildAxisPage();
  void BuildTextPage();
  void UpdateTypeItems();
  void UpdateAxisItems();
  void EnableItems(const wchar_t* const* names, int count, int flag);
  void SetRoundToUnitChoices(UINT typeText);
  int FillRoundToUnitChoices(UINT first, UINT last);
  int UpdateSeriesAxisChoice();

  // The Data page (graph_data_page.cpp).
  void BuildDataPage();
  // true when the item is one of the Data page's and its change was handled.
  bool OnDataChanged(IKX_Property* item, IKcString* value);
  // 1 when the text is an expression over the report, its result type (1-5, else 0) in
  // `type`; 0 after the error was shown.
  int CheckExpression(const wchar_t* text, int* type);
  // 1 accepted (the axis's data type set), 0 rejected.
  int ApplyAxisExpression(IKcString* text, int axis);

  IKX_PropertyList* list() const { return list_; }
  const std::wstring& axisName() const { return axisName_; }
  int textPart() const { return textPart_; }
  int axisPageShown() const { return axisPageShown_; }
  int seriesChoicePresent() const { return seriesChoice_; }

 private:
  IKX_Property* Find(const wchar_t* name) const;
  IKX_Property* FindText(UINT id) const;
  void SetEnabled(const wchar_t* name, int flag) const;
  void Show(IKX_Property* item, const wchar_t* text) const;
  void Keep(IKX_Property** field, IKX_Property* item);
  wchar_t** RecordField(const wchar_t* name) const;
  void AddDataChoices();

  GraphPageHost* host_;
  IKX_PropertyList* list_ = nullptr;
  IKX_Property* graphTypeItem_ = nullptr;
  IKX_Property* axisItem_ = nullptr;
  IKX_Property* axisTypeItem_ = nullptr;
  IKX_Property* textObjectItem_ = nullptr;
  IKX_Property* formatItem_ = nullptr;
  // Rows, Category, Values, Series on/off, Series.
  IKX_Property* data_[5] = {};
  std::wstring axisName_ = L"Category";
  int textPart_ = 1;
  int axisPageShown_ = 0;
  int seriesChoice_ = 0;
};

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
