// The graph's Axis and Text pages, the reactions to the list's changes and the enablings
// that follow the graph type, the chosen axis and its data type.
#include "propertymodel/graph/graph_pages.h"

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "propertymodel/value_text.h"

namespace gvgraph {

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

std::wstring Resource(UINT id, int room = 2048) {
  std::wstring text(static_cast<size_t>(room) + 1, L'\0');
  const int length = LoadStringW(kxgvd::Module(), id, text.data(), room + 1);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

IKX_Property* AddItem(IKX_PropertyList* list, const wchar_t* name, UINT descriptor) {
  if (!list) return nullptr;
  Owned key(name), description(Resource(descriptor).c_str());
  IKX_Property* item = nullptr;
  if (!key.text || !description.text || FAILED(list->AddProperty(key.text, description.text, &item))) return nullptr;
  return item;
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

}  // namespace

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

// ---- The kept items.

GraphPages::~GraphPages() { Release(); }

void GraphPages::Release() {
  for (IKX_Property** field : {&graphTypeItem_, &axisItem_, &axisTypeItem_, &textObjectItem_, &formatItem_}) {
    if (*field) (*field)->Release();
    *field = nullptr;
  }
  for (IKX_Property*& item : data_) {
    if (item) item->Release();
    item = nullptr;
  }
  list_ = nullptr;
}

IKX_Property* GraphPages::Find(const wchar_t* name) const {
  if (!list_) return nullptr;
  Owned key(name);
  IKX_Property* item = nullptr;
  if (!key.text || FAILED(list_->FindProperty(key.text, &item))) return nullptr;
  return item;
}

IKX_Property* GraphPages::FindText(UINT id) const { return Find(Resource(id).c_str()); }

void GraphPages::SetEnabled(const wchar_t* name, int flag) const {
  if (IKX_Property* item = Find(name)) {
    item->SetEnabled(flag ? 1 : 0);
    item->Release();
  }
}

void GraphPages::Show(IKX_Property* item, const wchar_t* text) const {
  if (!item) return;
  Owned value(text);
  if (value.text) item->SetValueAsString(value.text);
}

void GraphPages::Keep(IKX_Property** field, IKX_Property* item) {
  if (*field) (*field)->Release();
  *field = item;
}

// ---- Attaching and the list's changes.

HRESULT GraphPages::Attach(IKX_PropertyList* list) {
  if (!list) return S_OK;
  list_ = list;
  seriesChoice_ = 0;
  Keep(&graphTypeItem_, Find(L"GraphType"));
  BuildDataPage();
  UpdateTypeItems();
  BuildAxisPage();
  BuildTextPage();
  Keep(&formatItem_, FindText(kTextFormatName));
  return S_OK;
}

HRESULT GraphPages::OnChanged(IKX_Property* item) {
  if (!item || !list_) return S_OK;
  IKcString* value = nullptr;
  item->GetValueAsString(&value);
  if (item == graphTypeItem_) {
    BuildAxisPage();
    BuildTextPage();
    UpdateTypeItems();
  } else if (item == axisItem_) {
    axisName_ = value ? gvprop::TextOf(value) : L"";
    host_->PageBindProxies(0, axisName_.c_str());
    UpdateAxisItems();
  } else if (item == textObjectItem_) {
    textPart_ = static_cast<int16_t>(gvprop::ParseUShort(host_->PageContext(), value));
    host_->PageBindProxies(1, host_->PageTextPartPrefix(textPart_).c_str());
    host_->PageUpdateTextItems(textPart_);
  } else if (!OnDataChanged(item, value)) {
    IKcString* name = nullptr;
    if (SUCCEEDED(item->GetName(&name)) && name) {
      if (wcscmp(gvprop::TextOf(name), L"AutoScale") == 0) UpdateAxisItems();
      name->Release();
    }
    host_->PageApplyProxyChange(item);
  }
  if (value) value->Release();
  return S_OK;
}

void GraphPages::BuildAxisPage() {
  host_->PageClearProxies(0);
  Owned axis(L"Axis");
  if (pgvGraphIsPie(host_->PageGraphType())) {
    if (axisPageShown_) {
      axisPageShown_ = 0;
      if (axis.text) list_->ShowGroup(axis.text, 0);
    }
    return;
  }
  // The list holds one item of a name: the items of the page built before leave it first,
  // and the new Axis item offers the Series choice again when the graph has series.
  for (IKX_Property** field : {&axisItem_, &axisTypeItem_}) {
    if (*field) list_->RemoveProperty(*field, 1);
    Keep(field, nullptr);
  }
  Keep(&axisItem_, AddItem(list_, L"Axis", kAxisChoiceDescriptor));
  seriesChoice_ = 0;
  UpdateSeriesAxisChoice();
  Keep(&axisTypeItem_, AddItem(list_, L"AxisType", kAxisTypeDescriptor));
  axisName_ = Resource(kCategoryText);
  Show(axisItem_, axisName_.c_str());
  host_->PageAddProxies(0, list_);
  host_->PageBindProxies(0, axisName_.c_str());
  UpdateAxisItems();
  if (!axisPageShown_) {
    axisPageShown_ = 1;
    if (axis.text) list_->ShowGroup(axis.text, 1);
  }
}

void GraphPages::BuildTextPage() {
  host_->PageClearProxies(1);
  if (textObjectItem_) {
    list_->RemoveProperty(textObjectItem_, 1);
    Keep(&textObjectItem_, nullptr);
  }
  Keep(&textObjectItem_,
       AddItem(list_, Resource(kTextObjectName).c_str(), pgvTextObjectDescriptor(host_->PageGraphType())));
  Show(textObjectItem_, L"1");
  textPart_ = 1;
  host_->PageAddProxies(1, list_);
  Keep(&formatItem_, FindText(kTextFormatName));
  host_->PageBindProxies(1, host_->PageTextPartPrefix(1).c_str());
  host_->PageUpdateTextItems(1);
}

void GraphPages::UpdateTypeItems() {
  if (graphTypeItem_) {
    IKcString* value = nullptr;
    graphTypeItem_->GetValueAsString(&value);
    host_->PageApplyGraphType(value);
    if (value) value->Release();
  }
  list_->SetRedraw(0);
  const int t = host_->PageGraphType();
  const GraphTypeItems items = pgvGraphTypeItems(t, host_->PageIs3D(), host_->PageSeriesCount());
  SetEnabled(L"Legend", items.legend);
  SetEnabled(L"Spacing", items.spacing);
  SetEnabled(L"OverlapPercent", items.overlapPercent);
  for (const wchar_t* name : kThreeDItems) SetEnabled(name, items.threeD);
  SetEnabled(L"PlotNullData", items.plotNullData);
  if (IKX_Property* render = Find(L"Render3D")) {
    render->SetEnabled(items.render3D);
    render->SetValueAsLong(items.render3D && host_->PageRender3D() ? 1 : 0);
    render->Release();
  }
  host_->PageRepaint();
  gvprop::PublishRefresh(host_->PageContext());
  list_->SetRedraw(1);
}

void GraphPages::UpdateAxisItems() {
  if (!list_) return;
  const int e = host_->PageEngineType();
  if (e == 12 || e == 14) return;
  const int axis = pgvGraphAxisOfName(axisName_.c_str());
  const int dataType = axis == kSeriesAxis ? 1 : host_->PageAxisDataType(axis);
  const UINT typeText = pgvAxisTypeText(axis, dataType);
  if (axis != kSeriesAxis) {
    if (dataType == 2) SetEnabled(L"ScaleType", 1);
    if (dataType >= 3 && dataType <= 5) SetRoundToUnitChoices(typeText);
  }
  Show(axisTypeItem_, Resource(typeText, 99).c_str());
  const int is3D = host_->PageIs3D();
  if (!is3D && axis == kSeriesAxis) return;
  const auto enablings = pgvAxisEnablings(e, axis, is3D);
  // The first five (AutoScale on, the bounds and rounding off) come before the bounds rule.
  for (size_t i = 0; i < enablings.size() && i < 5; ++i) SetEnabled(enablings[i].first, enablings[i].second);
  if (pgvAxisHasBounds(e, axis)) {
    std::wstring minimum, maximum;
    if (host_->PageAxisAutoScale(axis)) {
      SetEnabled(L"RoundTo", 1);
      SetEnabled(L"RoundToUnit", 1);
    } else {
      minimum = host_->PageAxisMinimumText(axis).substr(0, 200);
      maximum = host_->PageAxisMaximumText(axis).substr(0, 200);
      SetEnabled(L"MaximumValue", 1);
      SetEnabled(L"MinimumValue", 1);
    }
    IKX_Property* item = Find(L"MinimumValue");
    Show(item, minimum.c_str());
    if (item) item->Release();
    item = Find(L"MaximumValue");
    Show(item, maximum.c_str());
    if (item) item->Release();
  }
  for (size_t i = 5; i < enablings.size(); ++i) SetEnabled(enablings[i].first, enablings[i].second);
}

void GraphPages::EnableItems(const wchar_t* const* names, int count, int flag) {
  for (int i = 0; i < count; ++i) SetEnabled(names[i], flag);
}

void GraphPages::SetRoundToUnitChoices(UINT typeText) {
  const auto range = pgvRoundToUnitChoices(typeText);
  FillRoundToUnitChoices(range.first, range.second);
}

int GraphPages::FillRoundToUnitChoices(UINT first, UINT last) {
  IKX_Property* item = Find(L"RoundToUnit");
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

int GraphPages::UpdateSeriesAxisChoice() {
  const int on = _wtoi(ValueOf(data_[3]).c_str());
  if (!axisItem_) return 0;
  IKX_ListProperty* choices = ChoicesOf(axisItem_);
  if (!choices) return 0;
  const std::wstring series = Resource(kSeriesText);
  if (on && !seriesChoice_) {
    Owned choice((series + L"\tSeries").c_str());
    if (choice.text) choices->AddItem(choice.text, 0);
    seriesChoice_ = 1;
  } else if (!on && seriesChoice_) {
    Owned choice(series.c_str());
    if (choice.text) choices->RemoveItem(choice.text);
    seriesChoice_ = 0;
  }
  choices->Release();
  return 0;
}

}  // namespace gvgraph
