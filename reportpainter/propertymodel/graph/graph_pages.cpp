// The graph's Axis and Text pages in the property list: the items the graph type adds when
// the list is attached, its reactions to the list's changes, and the enablings that follow
// the graph type, the chosen axis and its data type.
#include <cwchar>
#include <new>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_graph.h"
#include "propertymodel/graph/graph_pages.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/graph/proxy_items.h"
#include "propertymodel/property_names.h"
#include "propertymodel/value_text.h"

using namespace gvgraph;

namespace {

// A string object released at the end of its scope.
struct Owned {
  IKcString* text = nullptr;
  Owned() = default;
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

// The shared string of an item name, released at the end of its scope: the pages look up
// and add the same few names on every selection.
struct Named {
  IKcString* text;
  explicit Named(const wchar_t* name) : text(pgvPropertyName(name ? name : L"")) {}
  Named(const Named&) = delete;
  Named& operator=(const Named&) = delete;
  ~Named() {
    if (text) text->Release();
  }
};

std::wstring Resource(UINT id, int room = 2048) {
  IKcString* shared = pgvResourceText(id);
  std::wstring text = shared ? gvprop::TextOf(shared) : L"";
  if (shared) shared->Release();
  if (text.size() > static_cast<size_t>(room)) text.resize(static_cast<size_t>(room));
  return text;
}

IKX_Property* AddItem(IKX_PropertyList* list, const wchar_t* name, UINT descriptor) {
  if (!list) return nullptr;
  Named key(name);
  Owned description;
  description.text = pgvResourceText(descriptor);
  IKX_Property* item = nullptr;
  if (!key.text || !description.text || FAILED(list->AddProperty(key.text, description.text, &item))) return nullptr;
  return item;
}

IKX_Property* FindItem(IKX_PropertyList* list, IKcString* name) {
  IKX_Property* item = nullptr;
  if (!list || !name || FAILED(list->FindProperty(name, &item))) return nullptr;
  return item;
}

IKX_Property* FindItem(IKX_PropertyList* list, const wchar_t* name) {
  if (!list) return nullptr;
  Named key(name);
  return FindItem(list, key.text);
}

// The item named by the module's string `id`.
IKX_Property* FindItemOfString(IKX_PropertyList* list, UINT id) {
  if (!list) return nullptr;
  IKcString* name = pgvResourceText(id);
  IKX_Property* item = FindItem(list, name);
  if (name) name->Release();
  return item;
}

void Keep(IKX_Property** field, IKX_Property* item) {
  if (*field) (*field)->Release();
  *field = item;
}

void SetEnabled(IKX_PropertyList* list, const wchar_t* name, int flag) {
  if (IKX_Property* item = FindItem(list, name)) {
    item->SetEnabled(flag ? 1 : 0);
    item->Release();
  }
}

void Show(IKX_Property* item, const wchar_t* text) {
  if (!item) return;
  Owned value(text);
  if (value.text) item->SetValueAsString(value.text);
}

IKX_ListProperty* ChoicesOf(IKX_Property* item) {
  IKX_ListProperty* choices = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)))) return nullptr;
  return choices;
}

std::wstring ValueOf(IKX_Property* item) {
  IKcString* value = nullptr;
  if (!item || FAILED(item->GetValueAsString(&value)) || !value) return std::wstring();
  std::wstring text = gvprop::TextOf(value);
  value->Release();
  return text;
}

// Emptying a proxy collection takes its items and their dividers out of the list.
void EmptyProxies(IKcObjectList* proxies) {
  if (proxies) proxies->RemoveAll();
}

// What a list asks for the rows of the graph's pending pages; the graph forgets it when it
// goes, and the list's later request does nothing.
class PageSource final : public IKX_PropertyGroupSource {
 public:
  explicit PageSource(CMT_GV_TYPE_graphGob* owner) : owner_(owner) {}
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;
  void Forget() { owner_ = nullptr; }
  // Whether a list still holds the source pending (the graph holds one reference).
  bool Pending() const { return references_ > 1; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PropertyGroupSource)) return E_NOINTERFACE;
    *object = static_cast<IKX_PropertyGroupSource*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG count = InterlockedDecrement(&references_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }
  STDMETHODIMP MakeGroupRows(IKX_PropertyList* list, IKcString* group) override {
    if (owner_ && group) owner_->MakePendingPage(list, gvprop::TextOf(group));
    return S_OK;
  }

 private:
  ~PageSource() = default;
  LONG references_ = 1;
  CMT_GV_TYPE_graphGob* owner_;
};

}  // namespace

namespace gvgraph {

const wchar_t* const kThreeDItems[5] = {L"Shadecolor", L"Rotation", L"Elevation", L"Perspective", L"Depth"};

bool pgvGraphIsPie(int graphType) { return graphType == 13 || graphType == 17; }

UINT pgvTextObjectDescriptor(int graphType) {
  return pgvGraphIsPie(graphType) ? kPieTextObjectDescriptor : kTextObjectDescriptor;
}

GraphTypeItems pgvGraphTypeItems(int t, int is3D, int seriesCount) {
  GraphTypeItems items{};
  items.legend = pgvGraphIsPie(t) || seriesCount >= 1;
  items.spacing = t != 1 && t != 12 && t != 13 && t != 14;
  items.overlapPercent = t == 2 || t == 7;
  items.threeD = is3D ? 1 : 0;
  items.plotNullData = t == 12;
  items.render3D = t == 3 || t == 8 || t == 15 || t == 16 || t == 17;
  return items;
}

int pgvGraphAxisOfName(const wchar_t* name) {
  const int order = wcscmp(name ? name : L"", L"Series");
  return order < 0 ? kCategoryAxis : order == 0 ? kSeriesAxis : kValuesAxis;
}

UINT pgvAxisTypeText(int axis, int dataType) {
  if (axis == kSeriesAxis) return kTypeString;
  switch (dataType) {
    case 2:
      return kTypeNumber;
    case 3:
      return kTypeDateTime;
    case 4:
      return kTypeDate;
    case 5:
      return kTypeTime;
    default:
      return kTypeString;
  }
}

std::pair<UINT, UINT> pgvRoundToUnitChoices(UINT typeText) {
  switch (typeText) {
    case kTypeDate:
      return {kRoundToUnitFirst, kRoundToUnitDateLast};
    case kTypeTime:
      return {kRoundToUnitTimeFirst, kRoundToUnitLast};
    case kTypeDateTime:
      return {kRoundToUnitFirst, kRoundToUnitLast};
    default:
      return {kRoundToUnitFirst, kRoundToUnitFirst};
  }
}

bool pgvAxisHasBounds(int engineType, int axis) {
  return axis == kValuesAxis || (axis == kCategoryAxis && engineType == 13);
}

std::vector<std::pair<const wchar_t*, int>> pgvAxisEnablings(int e, int axis, int is3D) {
  std::vector<std::pair<const wchar_t*, int>> out;
  if (e == 12 || e == 14) return out;
  if (!is3D && axis == kSeriesAxis) return out;
  out = {{L"AutoScale", 1}, {L"RoundTo", 0}, {L"RoundToUnit", 0}, {L"MinimumValue", 0}, {L"MaximumValue", 0}};
  if (axis == kValuesAxis) {
    for (const wchar_t* name : {L"MajorDivisions", L"MinorDivisions", L"MinorTic", L"MinorGridLine"})
      out.emplace_back(name, 1);
  } else {
    for (const wchar_t* name : {L"AutoScale", L"ScaleType", L"MajorDivisions", L"MinorDivisions", L"MinorTic",
                                L"MinorGridLine", L"OriginLine"})
      out.emplace_back(name, e == 13 ? 1 : 0);
  }
  out.emplace_back(L"DropLines", axis != kSeriesAxis && (e == 0 || e == 11 || e == 13) ? 1 : 0);
  out.emplace_back(L"Frame", is3D ? 1 : 0);
  out.emplace_back(L"ShadeBackEdge", is3D ? 1 : 0);
  return out;
}

}  // namespace gvgraph

// ---- Attaching and the list's changes.

STDMETHODIMP CMT_GV_TYPE_graphGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  // The pages a list before this one still holds pending are built there first.
  EnsurePages();
  list_ = list;
  seriesChoicePresent_ = 0;
  if (!list) return S_OK;
  Keep(&graphTypeItem_, FindItem(list, L"GraphType"));
  BuildDataPage();
  UpdateTypeItems();
  if (!DeferPages(list)) {
    BuildAxisPage(list);
    BuildTextPage(list);
    Keep(&formatItem(), FindItemOfString(list, kTextFormatName));
  }
  return S_OK;
}

bool CMT_GV_TYPE_graphGob::DeferPages(IKX_PropertyList* list) {
  // Pages built before have items to take out first: they are rebuilt now.
  if (pagesBuilt_ || !list) return false;
  IKX_PropertyListPending* pending = nullptr;
  if (FAILED(list->QueryInterface(IID_IKX_PropertyListPending, reinterpret_cast<void**>(&pending))) || !pending)
    return false;
  if (!pageSource_) pageSource_ = new (std::nothrow) PageSource(this);
  Owned axis(L"Axis"), text(L"Text");
  bool handled = false;
  if (pageSource_ && axis.text && text.text) {
    if (pgvGraphIsPie(graphType_)) {
      // A pie graph's Axis page has no items: building it hides its tab.
      BuildAxisPage(list);
      handled = true;
    } else if (pending->AddPendingGroup(axis.text, pageSource_) == S_OK) {
      axisPagePending_ = 1;
      handled = true;
    }
    if (handled) {
      // The font set and the undo history are as the pages built now leave them.
      pgvGraphFontSetNumber(&fontSet_);
      if (GvPainterContext* painter = context(); painter && painter->undo) painter->undo->Clear();
      if (pending->AddPendingGroup(text.text, pageSource_) == S_OK) {
        textPagePending_ = 1;
      } else {
        // The Text page cannot wait: both pages are built now, in their order.
        MakePendingPage(list, L"Axis");
        BuildTextPage(list);
        Keep(&formatItem(), FindItemOfString(list, kTextFormatName));
      }
    }
  }
  pending->Release();
  return handled;
}

void CMT_GV_TYPE_graphGob::EnsurePages() {
  if (!axisPagePending_ && !textPagePending_) return;
  // A list that let the source go unasked (cleared or gone) shows no page of the graph.
  if (!list_ || !pageSource_ || !static_cast<PageSource*>(pageSource_)->Pending()) {
    axisPagePending_ = textPagePending_ = 0;
    return;
  }
  MakePendingPage(list_, L"Axis");
  MakePendingPage(list_, L"Text");
}

void CMT_GV_TYPE_graphGob::MakePendingPage(IKX_PropertyList* list, const wchar_t* group) {
  // The pages go to the list the graph was attached to: a list that passes its calls on
  // to the asking one may stand between them.
  if (!list || !list_ || !group) return;
  const bool axis = wcscmp(group, L"Axis") == 0;
  int32_t& pending = axis ? axisPagePending_ : textPagePending_;
  if (!pending || (!axis && wcscmp(group, L"Text") != 0)) return;
  // The Axis page comes before the Text page, as when both are built at once.
  if (!axis && axisPagePending_) MakePendingPage(list, L"Axis");
  pending = 0;
  keepUndo_ = 1;
  if (axis) {
    BuildAxisPage(list_);
  } else {
    BuildTextPage(list_);
    Keep(&formatItem(), FindItemOfString(list_, kTextFormatName));
  }
  keepUndo_ = 0;
}

void CMT_GV_TYPE_graphGob::ReleasePageSource() {
  axisPagePending_ = textPagePending_ = 0;
  if (!pageSource_) return;
  static_cast<PageSource*>(pageSource_)->Forget();
  pageSource_->Release();
  pageSource_ = nullptr;
}

STDMETHODIMP CMT_GV_TYPE_graphGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item || !list_) return S_OK;
  EnsurePages();
  IKcString* value = nullptr;
  item->GetValueAsString(&value);
  if (item == graphTypeItem_) {
    BuildAxisPage(list_);
    BuildTextPage(list_);
    UpdateTypeItems();
  } else if (item == axisItem_) {
    if (axisName_) axisName_->Release();
    axisName_ = nullptr;
    KcStringCreate(value ? gvprop::TextOf(value) : L"", &axisName_);
    BindProxyItems(axisProxies_, axisName_);
    UpdateAxisItems();
  } else if (item == textObjectItem_) {
    textPart_ = static_cast<int16_t>(gvprop::ParseUShort(context(), value));
    IKcString* prefix = TextPartPrefix(textPart_);
    BindProxyItems(textProxies_, prefix);
    UpdateTextItems();
    if (prefix) prefix->Release();
  } else if (!OnDataItemChanged(item, value)) {
    IKcString* name = nullptr;
    if (SUCCEEDED(item->GetName(&name)) && name) {
      if (wcscmp(gvprop::TextOf(name), L"AutoScale") == 0) UpdateAxisItems();
      name->Release();
    }
    // A proxy item stands for the variable of the chosen axis or text part.
    IKcString* target = nullptr;
    if (FAILED(ResolveProxyTarget(item, &target, axisProxies_))) ResolveProxyTarget(item, &target, textProxies_);
    if (target) {
      IMT_VariableModify* variable = nullptr;
      if (SUCCEEDED(FindVariable(target, IID_IMT_VariableModify, reinterpret_cast<void**>(&variable))) && variable) {
        IKcString* again = nullptr;
        item->GetValueAsString(&again);
        variable->SetInitialValueAsString(again);
        if (again) again->Release();
        variable->Release();
      }
      target->Release();
    }
  }
  if (value) value->Release();
  return S_OK;
}

void CMT_GV_TYPE_graphGob::BuildAxisPage(IKX_PropertyList* list) {
  if (!list) return;
  pagesBuilt_ = 1;
  EmptyProxies(axisProxies_);
  Owned axis(L"Axis");
  if (graphType_ == 13 || graphType_ == 17) {
    if (axisPageShown_) {
      axisPageShown_ = 0;
      if (axis.text) list->ShowGroup(axis.text, 0);
    }
    return;
  }
  // The list holds one item of a name: the items of the page built before leave it first,
  // and the new Axis item offers the Series choice again when the graph has series.
  for (IKX_Property** field : {&axisItem_, &axisTypeItem_}) {
    if (*field) list->RemoveProperty(*field, 1);
    Keep(field, nullptr);
  }
  Keep(&axisItem_, AddItem(list, L"Axis", kAxisChoiceDescriptor));
  seriesChoicePresent_ = 0;
  UpdateSeriesAxisChoice();
  Keep(&axisTypeItem_, AddItem(list, L"AxisType", kAxisTypeDescriptor));
  const std::wstring category = Resource(kCategoryText);
  Show(axisItem_, category.c_str());
  if (axisName_) axisName_->Release();
  axisName_ = nullptr;
  KcStringCreate(category.c_str(), &axisName_);
  AddProxyItems(kAxisDescriptorFirst, kAxisNameFirst, kAxisNameLast, axisProxies_, list);
  BindProxyItems(axisProxies_, axisName_);
  UpdateAxisItems();
  if (!axisPageShown_) {
    axisPageShown_ = 1;
    if (axis.text) list->ShowGroup(axis.text, 1);
  }
}

void CMT_GV_TYPE_graphGob::BuildTextPage(IKX_PropertyList* list) {
  if (!list) return;
  pagesBuilt_ = 1;
  EmptyProxies(textProxies_);
  if (textObjectItem_) {
    list->RemoveProperty(textObjectItem_, 1);
    Keep(&textObjectItem_, nullptr);
  }
  Keep(&textObjectItem_, AddItem(list, Resource(kTextObjectName).c_str(), pgvTextObjectDescriptor(graphType_)));
  Show(textObjectItem_, L"1");
  textPart_ = 1;
  AddProxyItems(kTextDescriptorFirst, kTextNameFirst, kTextNameLast, textProxies_, list);
  Keep(&formatItem(), FindItemOfString(list, kTextFormatName));
  IKcString* prefix = TextPartPrefix(1);
  BindProxyItems(textProxies_, prefix);
  UpdateTextItems();
  if (prefix) prefix->Release();
}

void CMT_GV_TYPE_graphGob::UpdateTypeItems() {
  if (!list_) return;
  if (graphTypeItem_) {
    IKcString* value = nullptr;
    graphTypeItem_->GetValueAsString(&value);
    if (value) ApplyGraphType(value);
    if (value) value->Release();
  }
  list_->SetRedraw(0);
  void* graph = GraphHandle();
  const int32_t seriesCount = GveGraphGetSeriesCount(graph);
  const GraphTypeItems items = pgvGraphTypeItems(graphType_, GveGraphIs3D(graph), seriesCount);
  SetEnabled(list_, L"Legend", items.legend);
  SetEnabled(list_, L"Spacing", items.spacing);
  SetEnabled(list_, L"OverlapPercent", items.overlapPercent);
  for (const wchar_t* name : kThreeDItems) SetEnabled(list_, name, items.threeD);
  SetEnabled(list_, L"PlotNullData", items.plotNullData);
  if (IKX_Property* render = FindItem(list_, L"Render3D")) {
    int32_t flag = 0;
    if (items.render3D) GveGraphGetRender3D(graph, &flag);
    render->SetValueAsLong(items.render3D && flag ? 1 : 0);
    render->SetEnabled(items.render3D);
    render->Release();
  }
  Repaint();
  gvprop::PublishRefresh(context());
  list_->SetRedraw(1);
}

void CMT_GV_TYPE_graphGob::UpdateAxisItems() {
  if (!list_) return;
  void* graph = GraphHandle();
  int32_t e = -1;
  GveGraphGetType(graph, &e);
  if (e == 12 || e == 14) return;
  const int axis = pgvGraphAxisOfName(axisName_ ? gvprop::TextOf(axisName_) : L"Category");
  GveGraphPartAttributes attributes{};
  if (axis != kSeriesAxis) GveGraphGetPartAttributes(graph, axis, &attributes);
  const int dataType = axis == kSeriesAxis ? 1 : attributes.dataType;
  const UINT typeText = pgvAxisTypeText(axis, dataType);
  if (axis != kSeriesAxis) {
    if (dataType == 2) SetEnabled(list_, L"ScaleType", 1);
    if (dataType >= 3 && dataType <= 5) SetRoundToUnitChoices(typeText);
  }
  Show(axisTypeItem_, Resource(typeText, 99).c_str());
  const int is3D = GveGraphIs3D(graph);
  if (!is3D && axis == kSeriesAxis) return;
  const auto enablings = pgvAxisEnablings(e, axis, is3D);
  // AutoScale on and the bounds and rounding off come before the bounds rule.
  for (size_t i = 0; i < enablings.size() && i < 5; ++i) SetEnabled(list_, enablings[i].first, enablings[i].second);
  if (pgvAxisHasBounds(e, axis)) {
    GveGraphGetPartAttributes(graph, axis, &attributes);
    wchar_t minimum[201] = L"", maximum[201] = L"";
    if (attributes.autoScale) {
      SetEnabled(list_, L"RoundTo", 1);
      SetEnabled(list_, L"RoundToUnit", 1);
    } else {
      GveGraphGetAxisMinimumText(graph, axis, minimum, 201);
      GveGraphGetAxisMaximumText(graph, axis, maximum, 201);
      SetEnabled(list_, L"MaximumValue", 1);
      SetEnabled(list_, L"MinimumValue", 1);
    }
    for (const auto& bound : {std::make_pair(L"MinimumValue", minimum), std::make_pair(L"MaximumValue", maximum)}) {
      IKX_Property* item = FindItem(list_, bound.first);
      Show(item, bound.second);
      if (item) item->Release();
    }
  }
  for (size_t i = 5; i < enablings.size(); ++i) SetEnabled(list_, enablings[i].first, enablings[i].second);
}

void CMT_GV_TYPE_graphGob::EnableItems(const wchar_t* const* names, int32_t count, int32_t flag) {
  for (int32_t i = 0; names && i < count; ++i) SetEnabled(list_, names[i], flag);
}

void CMT_GV_TYPE_graphGob::SetRoundToUnitChoices(UINT typeText) {
  const auto range = pgvRoundToUnitChoices(typeText);
  FillRoundToUnitChoices(range.first, range.second);
}

int32_t CMT_GV_TYPE_graphGob::FillRoundToUnitChoices(UINT first, UINT last) {
  IKX_Property* item = FindItem(list_, L"RoundToUnit");
  if (!item) return 1;
  if (IKX_ListProperty* choices = ChoicesOf(item)) {
    choices->ClearItems();
    for (UINT id = first; id <= last; ++id) {
      // The table's texts part display and value with "|"; the list parts them with a tab.
      std::wstring text = Resource(id);
      const size_t bar = text.find(L'|');
      if (bar != std::wstring::npos) text[bar] = L'\t';
      Owned choice(text.c_str());
      if (choice.text) choices->AddItem(choice.text, 0);
    }
    choices->Release();
  }
  item->Release();
  return 0;
}

int32_t CMT_GV_TYPE_graphGob::UpdateSeriesAxisChoice() {
  const int on = _wtoi(ValueOf(dataSeriesOnOffItem_).c_str());
  if (!axisItem_) return 0;
  IKX_ListProperty* choices = ChoicesOf(axisItem_);
  if (!choices) return 0;
  const std::wstring series = Resource(kSeriesText);
  if (on && !seriesChoicePresent_) {
    Owned choice((series + L"\tSeries").c_str());
    if (choice.text) choices->AddItem(choice.text, 0);
    seriesChoicePresent_ = 1;
  } else if (!on && seriesChoicePresent_) {
    Owned choice(series.c_str());
    if (choice.text) choices->RemoveItem(choice.text);
    seriesChoicePresent_ = 0;
  }
  choices->Release();
  return 0;
}
