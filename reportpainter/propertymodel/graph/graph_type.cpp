// The graph property type: construction, the registration of its properties, the
// conditional-expression rules and the dispatch of values to the general, axis and
// text-part operations.
#include "propertymodel/graph/graph_type.h"

#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/property_names.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace gvgraph {

// Each family is a block of consecutive ids, so the distance from its first id is the attribute:
// kSeriesFirst + 3 gives axis 0 and attribute 3 (Frame). Both outputs are optional and stay
// untouched when the id belongs to no axis.
bool AxisOfId(int32_t id, int32_t* axis, int32_t* attribute) {
  static const struct {
    int32_t first;
    int32_t axis;
  } kFamilies[] = {{kCategoryFirst, 1}, {kSeriesFirst, 0}, {kValuesFirst, 2}};
  for (const auto& family : kFamilies) {
    if (id >= family.first && id < family.first + kAxisAttributes) {
      if (axis) *axis = family.axis;
      if (attribute) *attribute = id - family.first;
      return true;
    }
  }
  return false;
}

// Works like AxisOfId over the ten text families, but shifts the position into the GV_TEXT_
// numbering that the text operations switch on: position 8 in a family, Font.Height, becomes 30.
bool TextPartOfId(int32_t id, int32_t* part, int32_t* attribute) {
  for (int32_t p = 0; p < 10; ++p) {
    const int32_t first = kTextFamilyFirst[p];
    if (id >= first && id < first + kTextAttributes) {
      if (part) *part = p;
      if (attribute) *attribute = id - first + kFirstTextAttribute;
      return true;
    }
  }
  return false;
}

}  // namespace gvgraph

namespace {

// The general properties in their order: name, id, descriptor.
struct General {
  const wchar_t* name;
  int32_t id;
  // String id of the descriptor; 0 makes AddGraphProperties register the descriptor text written
  // out below instead.
  UINT descriptor;
};
const General kGeneral[] = {
    {L"border", 370, 4365},       {L"Color", 407, 4366},          {L"backcolor", 369, 4367},
    {L"Shadecolor", 476, 4368},   {L"GraphType", 428, 4369},      {L"Render3D", 429, 0},
    {L"Legend", 432, 4370},       {L"Perspective", 453, 4371},    {L"Elevation", 427, 4372},
    {L"Rotation", 475, 4373},     {L"OverlapPercent", 452, 4374}, {L"Spacing", 480, 4375},
    {L"Depth", 408, 4376},        {L"Sizetodisplay", 477, 4377},  {L"Title", 518, 4381},
    {L"PlotNullData", 472, 4394},
};
// Render3D's descriptor: its text stands here because the painter's string 8534 is the
// message about an expression that names a deleted group level.
const wchar_t kRender3DDescriptor[] =
    L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=1\tfalse=0\tLabel=Render3D\tHelp=";

// The position of a name is its attribute number: it is added to the family's first id at
// registration and recovered by AxisOfId. Moving or inserting a name would shift the ids of all
// names after it.
const wchar_t* const kAxisAttributeNames[gvgraph::kAxisAttributes] = {L"AutoScale",      L"DisplayEveryNLabels",
                                                                      L"DropLines",      L"Frame",
                                                                      L"Label",          L"MajorDivisions",
                                                                      L"MajorGridLine",  L"MajorTic",
                                                                      L"MaximumValue",   L"MinimumValue",
                                                                      L"MinorDivisions", L"MinorGridLine",
                                                                      L"MinorTic",       L"OriginLine",
                                                                      L"PrimaryLine",    L"RoundTo",
                                                                      L"RoundToUnit",    L"ScaleType",
                                                                      L"ScaleValue",     L"SecondaryLine",
                                                                      L"ShadeBackEdge",  L"Sort"};

// The order must match GvGraphTextAttribute, since the position is what TextPartOfId turns back
// into an attribute: Alignment at 0 is 22 and TextColor at 17 is 39.
const wchar_t* const kTextAttributeNames[gvgraph::kTextAttributes] = {
    L"Alignment",        L"AutoSize",   L"BackColor",          L"DisplayExpression", L"Font.CharSet",
    L"Font.Escapement",  L"Font.Face",  L"Font.Family",        L"Font.Height",       L"Font.Italic",
    L"Font.Orientation", L"Font.Pitch", L"Font.Strikethrough", L"Font.Underline",    L"Font.Weight",
    L"Font.Width",       L"Format",     L"TextColor"};

// How a family spells its attribute words.
enum Spelling { kAsListed, kLowerCase, kAutosizeBackcolor, kCharset, kAutosizeCharset };

struct TextFamily {
  // Index into kTextFamilyFirst, so the rows may stand in registration order and need not be
  // sorted by part.
  int32_t part;
  const wchar_t* prefix;
  Spelling spelling;
};
// The families with descriptor "none", in registration order.
const TextFamily kTextFamilies[] = {
    {6, L"Category.dispattr.", kLowerCase},     {3, L"Category.labeldispattr.", kLowerCase},
    {7, L"Values.Dispattr.", kAsListed},        {4, L"Values.LabelDispattr.", kAsListed},
    {5, L"Series.Dispattr.", kCharset},         {2, L"Series.LabelDispattr.", kCharset},
    {8, L"Legend.Dispattr.", kAutosizeCharset}, {9, L"Pie.Dispattr.", kAsListed},
    {1, L"Title.Dispattr.", kAsListed},
};

// Only the spelling differs between families, never the position and so never the id. With
// kLowerCase "Font.CharSet" becomes "font.charset"; with kAutosizeCharset "AutoSize" becomes
// "Autosize" and "Font.CharSet" becomes "Font.Charset", while "BackColor" stays as listed.
std::wstring AttributeWord(int index, Spelling spelling) {
  std::wstring word = kTextAttributeNames[index];
  const bool autosize = spelling == kAutosizeBackcolor || spelling == kAutosizeCharset;
  const bool charset = spelling == kCharset || spelling == kAutosizeCharset;
  if (spelling == kLowerCase) {
    for (wchar_t& c : word) c = static_cast<wchar_t>(towlower(c));
  } else if (autosize && word == L"AutoSize") {
    word = L"Autosize";
  } else if (spelling == kAutosizeBackcolor && word == L"BackColor") {
    word = L"Backcolor";
  } else if (charset && word == L"Font.CharSet") {
    word = L"Font.Charset";
  }
  return word;
}

// Takes the pointer by reference so that the member itself is cleared, and a second call finds
// null and does nothing.
void ReleaseItem(IKX_Property*& item) {
  if (item) item->Release();
  item = nullptr;
}

// Empties a proxy collection and releases it.
void DropCollection(IKcObjectList*& collection) {
  if (!collection) return;
  // Emptying comes before the release, so that anyone who still holds a reference to the
  // collection is left with an empty one.
  collection->RemoveAll();
  collection->Release();
  collection = nullptr;
}

// The ids whose conditional expression is the graph's own refusal.
bool RefusesGetExpression(int32_t id) { return id == 301 || (id >= 303 && id <= 572) || id == 574; }
// Differs from the getter's rule by id 499 alone, which is refused for reading but passed on to
// the base class for writing. Id 573 is in neither rule because both methods deal with it before
// they ask.
bool RefusesSetExpression(int32_t id) {
  return id == 301 || (id >= 303 && id <= 498) || (id >= 500 && id <= 572) || id == 574;
}

}  // namespace

CMT_GV_TYPE_graphGob::CMT_GV_TYPE_graphGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_graph", &helpTopic_);
  axisPageShown_ = 1;
  seriesChoicePresent_ = 0;
  AddGraphProperties();
  systemTypeId_ = 312;
}

// ReleasePageSource runs while the other members are still set. After it each item and collection
// gives up the one reference held here; list_ is not released, because the type holds no reference
// to it.
CMT_GV_TYPE_graphGob::~CMT_GV_TYPE_graphGob() {
  ReleasePageSource();
  if (axisName_) axisName_->Release();
  axisName_ = nullptr;
  DropCollection(axisProxies_);
  DropCollection(textProxies_);
  for (IKX_Property** item : {&axisItem_, &textObjectItem_, &graphTypeItem_, &dataRowsItem_, &dataCategoryItem_,
                              &dataValuesItem_, &dataSeriesOnOffItem_, &dataSeriesItem_, &axisTypeItem_, &spareItem_})
    ReleaseItem(*item);
  ReleaseItem(keptItem_);
}

namespace {

// The axis and text-part families in their registration order: each one's name, id and
// descriptor text. The axis families are Category, Series and Values; the text parts are
// the unprefixed family with an empty descriptor, then the others.
struct FamilyProperty {
  std::wstring name;
  int32_t id;
  // Points at a string literal, so it needs no owner and stays valid for the life of the process.
  const wchar_t* descriptor;
};

// Builds each name together with its id, so that the dispatch can reverse it. The row for part 6
// at position 8 gives "Category.dispattr.font.height" with id kTextFamilyFirst[6] + 8, which
// TextPartOfId reads back as part 6, attribute 30.
std::vector<FamilyProperty> MakeFamilyProperties() {
  static const struct {
    const wchar_t* prefix;
    int32_t first;
  } kAxes[] = {{L"Category.", gvgraph::kCategoryFirst},
               {L"Series.", gvgraph::kSeriesFirst},
               {L"Values.", gvgraph::kValuesFirst}};
  std::vector<FamilyProperty> out;
  for (const auto& axis : kAxes)
    for (int i = 0; i < gvgraph::kAxisAttributes; ++i)
      out.push_back({std::wstring(axis.prefix) + kAxisAttributeNames[i], axis.first + i, L"none"});
  for (int i = 0; i < gvgraph::kTextAttributes; ++i)
    out.push_back({L"Dispattr." + AttributeWord(i, kAutosizeBackcolor), gvgraph::kTextFamilyFirst[0] + i, L""});
  for (const TextFamily& family : kTextFamilies)
    for (int i = 0; i < gvgraph::kTextAttributes; ++i)
      out.push_back(
          {family.prefix + AttributeWord(i, family.spelling), gvgraph::kTextFamilyFirst[family.part] + i, L"none"});
  return out;
}

// The families, worked out once per process.
const std::vector<FamilyProperty>& FamilyProperties() {
  // A function-local static is built on the first call, once even with several threads, and is not
  // changed afterwards, so the returned reference stays valid.
  static const std::vector<FamilyProperty> properties = MakeFamilyProperties();
  return properties;
}

// Keeps the order of FamilyProperties, because AddGraphProperties pairs the two lists by index.
void FamilyNames(std::vector<std::wstring>* names) {
  for (const FamilyProperty& property : FamilyProperties()) names->push_back(property.name);
}

}  // namespace

// The whole set is registered between BeginRegistration and EndRegistration, so a new property
// belongs between those calls. The general properties come first, then the families, and Enabled
// and FocusRectangle last.
void CMT_GV_TYPE_graphGob::AddGraphProperties() {
  BeginRegistration();
  for (const General& general : kGeneral) {
    if (general.descriptor) AddProperty(general.name, general.id, general.descriptor);
    else AddPropertyText(general.name, general.id, kRender3DDescriptor);
  }
  const std::vector<FamilyProperty>& families = FamilyProperties();
  // It is static so that every graph type passes the same address to pgvPropertyNameList; its
  // value is not used here.
  static const int kFamilyList = 0;
  const std::vector<IKcString*>* names = pgvPropertyNameList(&kFamilyList, &FamilyNames);
  for (size_t i = 0; i < families.size(); ++i) {
    // Name i and family i describe the same property. Without the shared names each property is
    // registered from its own text, with the same id and descriptor.
    if (names) AddNamedPropertyText((*names)[i], families[i].id, families[i].descriptor);
    else AddPropertyText(families[i].name.c_str(), families[i].id, families[i].descriptor);
  }
  KcObjectListCreate(&axisProxies_);
  KcObjectListCreate(&textProxies_);
  gvaccess::Register(this);
  AddProperty(L"Enabled", 573, 8542);
  AddProperty(L"FocusRectangle", 574, 8543);
  EndRegistration();
}

// The handle is asked for on each call and not kept, and it is null as long as the painter, its
// canvas or the graph's canvas object is absent.
void* CMT_GV_TYPE_graphGob::GraphHandle() const {
  GvPainterContext* painter = context();
  return painter && painter->canvas && gob() ? kxDrawGraphGetHandle(painter->canvas, gob()) : nullptr;
}

void CMT_GV_TYPE_graphGob::Repaint() const {
  GvPainterContext* painter = context();
  if (painter && painter->canvas && gob()) kxDrawGraphRepaint(painter->canvas, gob());
}

void CMT_GV_TYPE_graphGob::RepaintAndPublish() {
  Repaint();
  PublishRefresh(context());
}

STDMETHODIMP CMT_GV_TYPE_graphGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The id is offered to the general properties first, then the axis families, then the text
  // parts; the first that knows it gives the result. Whatever is left, such as the position
  // properties, goes to the base class.
  if (GetGeneralValue(id, value, &result)) return result;
  int32_t axis = 0, attribute = 0, part = 0;
  if (gvgraph::AxisOfId(id, &axis, &attribute)) return GetAxisAttribute(value, attribute, axis);
  if (gvgraph::TextPartOfId(id, &part, &attribute)) return GetTextAttribute(value, attribute, part);
  return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
}

STDMETHODIMP CMT_GV_TYPE_graphGob::SetPropertyValue(int32_t id, IKcString* value) {
  EnsurePages();
  HRESULT result = S_OK;
  if (SetGeneralValue(id, value, &result)) return result;
  int32_t axis = 0, attribute = 0, part = 0;
  if (gvgraph::AxisOfId(id, &axis, &attribute)) return SetAxisAttribute(value, attribute, axis);
  if (gvgraph::TextPartOfId(id, &part, &attribute)) return SetTextAttribute(value, attribute, part);
  result = CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  // Only ids handled by the base class reach this repaint, and they do so whether or not the write
  // succeeded. Text-part writes have already repainted in pgvGraphSetTextAttribute.
  Repaint();
  return result;
}

STDMETHODIMP CMT_GV_TYPE_graphGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  GvControlRecord* object = record();
  if (id == 266 || id == 267 || id == 573) {
    if (!expression) return E_POINTER;
    *expression = nullptr;
    if (!object) return E_ACCESSDENIED;
    // Enabled keeps its expression in a record field of its own; for 266 and 267 ExpressionField
    // finds the place, and a null answer is reported as E_ACCESSDENIED.
    wchar_t** field = id == 573 ? &object->enabledExpression : gvaccess::ExpressionField(id, object);
    return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
  }
  if (RefusesGetExpression(id)) {
    // The output is optional on this path, but if given it is cleared, so a refused caller never
    // holds an old pointer.
    if (expression) *expression = nullptr;
    return E_ACCESSDENIED;
  }
  return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
}

STDMETHODIMP CMT_GV_TYPE_graphGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  EnsurePages();
  GvControlRecord* object = record();
  if (id == 266 || id == 267 || id == 573) {
    // Unlike reading, writing also needs the painter context, which ReplacePoolText takes to
    // replace the text; without it the call is refused before anything has changed.
    if (!object || !context()) return E_ACCESSDENIED;
    wchar_t** field = id == 573 ? &object->enabledExpression : gvaccess::ExpressionField(id, object);
    if (!field) return E_ACCESSDENIED;
    // The field's address is passed, not its text, so that the record's own pointer can be changed
    // to the new string.
    ReplacePoolText(context(), field, expression);
    return S_OK;
  }
  if (RefusesSetExpression(id)) return E_ACCESSDENIED;
  return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
}
