// CMT_GV_TYPE_graphGob: the property type of a graph control. Its values live in the
// engine's graph object, reached anew through the canvas for every read and write; the
// object record keeps only the accessibility texts, the enabled and focus switches and the
// data expressions. The property list shows the graph's Axis, Text and Data pages, whose
// items stand for the registered axis and text-part properties.
//
// The operations are split by concern over the files of this folder:
//   graph_type.cpp        construction, registration, expressions, the value dispatch;
//   graph_values.cpp      the general and axis values and their number maps;
//   graph_text_parts.cpp  the text parts' values, prefixes, items and display expressions;
//   graph_proxies.cpp     the proxy items of the Axis and Text pages (CMT_GV_PROP_NAME);
//   graph_pages.cpp       the Axis and Text pages and the list hooks (slots 34 and 35);
//   graph_data_page.cpp   the Data page and its expression checks.
#pragma once

#include "kxcommon/kc_objlist.h"
#include "propertymodel/gob_types.h"

struct GvExpressionCheck;

// The id ranges of the graph's properties.
namespace gvgraph {

// The axis families (22 attributes each) and their engine axis numbers.
inline constexpr int32_t kCategoryFirst = 303;  // axis 1
inline constexpr int32_t kSeriesFirst = 325;    // axis 0
inline constexpr int32_t kValuesFirst = 347;    // axis 2
inline constexpr int32_t kAxisAttributes = 22;
inline constexpr int32_t kAxisLast = 368;
// The text-part families (18 attributes each): the first id of the family of a part 0-9.
inline constexpr int32_t kTextAttributes = 18;
inline constexpr int32_t kTextFamilyFirst[10] = {409, 519, 500, 389, 555, 482, 371, 537, 433, 454};
// The text attribute index of a family's first attribute (Alignment).
inline constexpr int32_t kFirstTextAttribute = 22;

// The axis (0 series, 1 category, 2 values) and attribute index 0-21 of an axis id: false
// for any other id.
bool AxisOfId(int32_t id, int32_t* axis, int32_t* attribute);
// The text part 0-9 and text attribute index 22-39 of a text-part id: false for any other.
bool TextPartOfId(int32_t id, int32_t* part, int32_t* attribute);

}  // namespace gvgraph

class CMT_GV_TYPE_graphGob : public CMT_GV_TYPE_positionGob {
 public:
  // Painter mode only: the graph kind has no control-window factory.
  CMT_GV_TYPE_graphGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  // Slots 30-37 (graph_type.cpp; 34 and 35 in graph_pages.cpp, 36 in graph_text_parts.cpp).
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return S_OK; }

  // Registration of the 267 properties in their order (graph_type.cpp).
  void AddGraphProperties();

  // The graph handle of the canvas object (null without a canvas or graph).
  void* GraphHandle() const;
  // Repaints the graph on the canvas.
  void Repaint() const;
  // Repaints the graph and publishes the refresh notification.
  void RepaintAndPublish();

  // General and axis values (graph_values.cpp). Each answers true when it handled the id,
  // with the slot's result in *result.
  bool GetGeneralValue(int32_t id, IKcString** value, HRESULT* result);
  bool SetGeneralValue(int32_t id, IKcString* value, HRESULT* result);
  // One axis attribute (index 0-20) of an axis (0 series, 1 category, 2 values).
  HRESULT GetAxisAttribute(IKcString** value, int32_t attribute, int32_t axis);
  HRESULT SetAxisAttribute(IKcString* value, int32_t attribute, int32_t axis);
  void ApplyGraphType(IKcString* value);
  static int32_t LineStyleToEngine(int32_t style);
  static int32_t LineStyleFromEngine(int32_t style);
  // The graph-type numbers: property 1-17 to engine and back (7 outside the table).
  static int32_t GraphTypeToEngine(int32_t property);
  static int32_t GraphTypeFromEngine(int32_t engine);
  static int32_t TickToEngine(int32_t tick);
  static int32_t TickFromEngine(int32_t tick);

  // Text parts (graph_text_parts.cpp): one attribute (index 22-39) of a part (0-9).
  HRESULT GetTextAttribute(IKcString** value, int32_t attribute, int32_t part);
  HRESULT SetTextAttribute(IKcString* value, int32_t attribute, int32_t part);
  // The name prefix of a text part 1-9 ("Title." ... "Pie."), a new string (empty for any
  // other part) or null.
  IKcString* TextPartPrefix(int32_t part);
  void UpdateTextItems();

  // Proxy items of the pages (graph_proxies.cpp).
  void AddProxyItems(UINT firstDescriptor, UINT firstName, UINT lastName, IKcObjectList* collection,
                     IKX_PropertyList* list);
  void BindProxyItems(IKcObjectList* collection, IKcString* prefix);
  HRESULT ResolveProxyTarget(IKX_Property* changed, IKcString** name, IKcObjectList* collection);
  HRESULT ComposeTargetName(IUnknown* proxy, IKcString* prefix, IKcString** name);

  // The Axis and Text pages (graph_pages.cpp).
  void BuildAxisPage(IKX_PropertyList* list);
  void BuildTextPage(IKX_PropertyList* list);
  // A list that takes pending groups gets the Axis and Text pages' tabs now and their
  // items when it first needs them; false when the list makes no group pending (the
  // caller builds the pages now).
  bool DeferPages(IKX_PropertyList* list);
  // Builds the pages still pending in the attached list (before any change reaches them).
  void EnsurePages();
  // The list's request for the rows of a pending group.
  void MakePendingPage(IKX_PropertyList* list, const wchar_t* group);
  // Lets go of the pages' source (the destructor's).
  void ReleasePageSource();
  void UpdateTypeItems();
  void UpdateAxisItems();
  void EnableItems(const wchar_t* const* names, int32_t count, int32_t flag);
  void SetRoundToUnitChoices(UINT typeText);
  int32_t FillRoundToUnitChoices(UINT first, UINT last);
  int32_t UpdateSeriesAxisChoice();

  // The Data page (graph_data_page.cpp).
  void BuildDataPage();
  int32_t ApplyAxisExpression(IKcString* text, int32_t axis);
  int32_t CheckExpression(GvExpressionCheck* check);
  // The Data branches of OnPropertyChanged: true when the item is one of the Data page's.
  bool OnDataItemChanged(IKX_Property* item, IKcString* value);

  // The fields of the kind, shared by the files above.
  IKX_PropertyList* list_ = nullptr;  // the list of the last AttachPropertyList, not referenced
  IKX_Property* spareItem_ = nullptr;
  IKX_Property* axisItem_ = nullptr;
  IKX_Property* textObjectItem_ = nullptr;
  IKX_Property* graphTypeItem_ = nullptr;
  IKcString* axisName_ = nullptr;  // "Category", "Values" or "Series"
  int16_t graphType_ = 0;          // property numbering 1-17 (any number written)
  int32_t textPart_ = 0;           // 1-9
  IKX_Property* dataRowsItem_ = nullptr;
  IKX_Property* dataCategoryItem_ = nullptr;
  IKX_Property* dataValuesItem_ = nullptr;
  IKX_Property* dataSeriesOnOffItem_ = nullptr;
  IKX_Property* dataSeriesItem_ = nullptr;
  IKX_Property* axisTypeItem_ = nullptr;
  IKcObjectList* axisProxies_ = nullptr;
  IKcObjectList* textProxies_ = nullptr;
  int32_t axisPageShown_ = 1;
  int32_t seriesChoicePresent_ = 0;
  // The font-set number of the pages' font items (graph_proxies.cpp): given when the
  // pages are first built or left pending, from a per-process counter.
  int32_t fontSet_ = 0;
  // The pages whose items the list asks for when it first needs them, and the object it
  // asks; set while such a page is built, the undo history is left as it is (it was
  // cleared when the page was attached).
  int32_t axisPagePending_ = 0;
  int32_t textPagePending_ = 0;
  int32_t pagesBuilt_ = 0;
  int32_t keepUndo_ = 0;
  IKX_PropertyGroupSource* pageSource_ = nullptr;

  // The kept item of the common kind (the Text page's "Dispattr.Format" item).
  IKX_Property*& formatItem() { return keptItem_; }

 protected:
  ~CMT_GV_TYPE_graphGob() override;
};
