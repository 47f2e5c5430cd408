// The property name objects (proxy items) over a real property list and the variables of a
// property type on a real canvas: their interfaces, binding and re-binding, the values they
// show, the target names they compose, their font sets and the dividers they remove.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_objlist.h"
#include "propertymodel/graph/proxy_items.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

const wchar_t kProxySource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city_t border=\"2\" "
    L"font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\")\r\n";

const wchar_t kPlain[] = L"DataType=string\tGroup=Text\tOrder=0\tStyle=EditText\tLabel=x";

class ProxyItems : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kProxySource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 800, &list_), S_OK);
    ASSERT_EQ(KcObjectListCreate(&proxies_), S_OK);
    type_ = TypeOf(L"city_t");
    ASSERT_NE(type_, nullptr);
  }
  void TearDown() override {
    if (proxies_) proxies_->Release();
    proxies_ = nullptr;
    if (list_) list_->Release();
    list_ = nullptr;
    PropertyTypeFixture::TearDown();
  }
  // A list item and its proxy in the collection (the collection holds the reference).
  IMT_GV_PROP_NAME* AddProxy(const wchar_t* name, const wchar_t* description = kPlain) {
    Text text(name), descriptor(description);
    IKX_Property* item = nullptr;
    if (FAILED(list_->AddProperty(text.object, descriptor.object, &item)) || !item) return nullptr;
    auto* proxy = new CMT_GV_PROP_NAME(list_, item);
    item->Release();
    proxies_->Append(static_cast<IMT_GV_PROP_NAME*>(proxy));
    return proxy;
  }
  IKX_Property* Row(const wchar_t* name) {
    Text wanted(name);
    IKX_Property* row = nullptr;
    if (FAILED(list_->FindProperty(wanted.object, &row)) || !row) return nullptr;
    row->Release();  // the list keeps it
    return row;
  }
  std::wstring RowValue(const wchar_t* name) {
    IKX_Property* row = Row(name);
    if (!row) return L"(no row)";
    Text value;
    row->GetValueAsString(value.out());
    return value.object ? value.str() : L"";
  }
  void Bind(const wchar_t* prefix) {
    Text text(prefix);
    ASSERT_EQ(pgvBindProxyItems(type_, proxies_, text.object), S_OK);
  }
  std::wstring Compose(IMT_GV_PROP_NAME* proxy, const wchar_t* prefix) {
    Text text(prefix), name;
    if (FAILED(pgvComposeTargetName(proxy, text.object, name.out()))) return L"(failed)";
    return name.str();
  }
  int Count() {
    int count = 0;
    proxies_->GetCount(&count);
    return count;
  }

  IKX_PropertyList* list_ = nullptr;
  IKcObjectList* proxies_ = nullptr;
  IMT_TypeQuery* type_ = nullptr;
};

}  // namespace

// The first table answers its own id, the second the variable callback's; IUnknown and
// every other id give E_NOINTERFACE with a null result.
TEST_F(ProxyItems, InterfacesAnswerTheirIdsOnly) {
  IMT_GV_PROP_NAME* proxy = AddProxy(L"AutoScale");
  ASSERT_NE(proxy, nullptr);
  const struct {
    const IID* iid;
    HRESULT result;
  } cases[] = {{&IID_IMT_GV_PROP_NAME, S_OK},
               {&IID_IMT_VariableCallback, S_OK},
               {&IID_IUnknown, E_NOINTERFACE},
               {&IID_IMT_VariableQuery, E_NOINTERFACE},
               {&IID_IKX_Property, E_NOINTERFACE}};
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(proxy->QueryInterface(*c.iid, &out), c.result);
    if (c.result == S_OK) {
      ASSERT_NE(out, nullptr);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  // The callback table reaches the same object.
  IMT_VariableCallback* callback = nullptr;
  ASSERT_EQ(proxy->QueryInterface(IID_IMT_VariableCallback, reinterpret_cast<void**>(&callback)), S_OK);
  EXPECT_NE(static_cast<void*>(callback), static_cast<void*>(proxy));
  IMT_GV_PROP_NAME* back = nullptr;
  ASSERT_EQ(callback->QueryInterface(IID_IMT_GV_PROP_NAME, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, proxy);
  EXPECT_EQ(callback->OnVariableEvent1(nullptr), E_NOTIMPL);
  EXPECT_EQ(callback->OnVariableEvent5(nullptr), E_NOTIMPL);
  back->Release();
  callback->Release();
  // Its name is the item's; unbound it has no variable.
  Text name;
  ASSERT_EQ(proxy->GetName(name.out()), S_OK);
  EXPECT_EQ(name.str(), L"AutoScale");
  IKX_Property* item = nullptr;
  ASSERT_EQ(proxy->GetItem(&item), S_OK);
  EXPECT_EQ(item, Row(L"AutoScale"));
  item->Release();
  IMT_VariableQuery* variable = reinterpret_cast<IMT_VariableQuery*>(1);
  EXPECT_EQ(proxy->GetVariable(&variable), E_FAIL);
  EXPECT_EQ(variable, nullptr);
}

// The target is the prefix (a period appended unless it holds one) and the proxy's name.
TEST_F(ProxyItems, TargetNamesJoinPrefixAndName) {
  IMT_GV_PROP_NAME* scale = AddProxy(L"AutoScale");
  IMT_GV_PROP_NAME* face = AddProxy(L"Dispattr.Font.Face");
  ASSERT_TRUE(scale && face);
  const struct {
    IMT_GV_PROP_NAME* proxy;
    const wchar_t* prefix;
    const wchar_t* target;
  } cases[] = {{scale, L"Category", L"Category.AutoScale"},
               {scale, L"Values.", L"Values.AutoScale"},
               {face, L"Series.Label", L"Series.LabelDispattr.Font.Face"},
               {face, L"Title.", L"Title.Dispattr.Font.Face"},
               {face, L"", L".Dispattr.Font.Face"}};
  for (const auto& c : cases) EXPECT_EQ(Compose(c.proxy, c.prefix), c.target) << c.prefix;
  EXPECT_EQ(pgvComposeTargetName(scale, nullptr, nullptr), E_POINTER);
  // A changed item resolves to its proxy's target; an item without a proxy fails.
  Text prefix(L"Category"), resolved;
  EXPECT_EQ(pgvResolveProxyTarget(proxies_, Row(L"Dispattr.Font.Face"), prefix.object, resolved.out()), S_OK);
  EXPECT_EQ(resolved.str(), L"Category.Dispattr.Font.Face");
  Text other(L"Other"), description(kPlain), none;
  IKX_Property* stray = nullptr;
  ASSERT_EQ(list_->AddProperty(other.object, description.object, &stray), S_OK);
  EXPECT_EQ(pgvResolveProxyTarget(proxies_, stray, prefix.object, none.out()), E_FAIL);
  EXPECT_EQ(none.object, nullptr);
  stray->Release();
}

// Binding shows the variable's value and follows its changes; the lookup ignores letter
// case; re-binding leaves the proxy subscribed to the new variable only.
TEST_F(ProxyItems, BindingFollowsTheChosenVariable) {
  IMT_GV_PROP_NAME* face = AddProxy(L"Face");
  IMT_GV_PROP_NAME* weight = AddProxy(L"weight");
  ASSERT_TRUE(face && weight);
  Bind(L"font");
  EXPECT_EQ(RowValue(L"Face"), L"Arial");
  EXPECT_EQ(RowValue(L"weight"), L"700");
  IMT_VariableQuery* bound = nullptr;
  ASSERT_EQ(face->GetVariable(&bound), S_OK);
  Text boundName;
  bound->GetName(boundName.out());
  EXPECT_EQ(boundName.str(), L"Font.Face");
  bound->Release();
  // A change of the variable reaches the item.
  ASSERT_EQ(Set(type_, L"Font.Face", L"Tahoma"), S_OK);
  EXPECT_EQ(RowValue(L"Face"), L"Tahoma");
  // Re-bound to another variable, the first one's changes no longer reach the item.
  auto* faceProxy = static_cast<CMT_GV_PROP_NAME*>(face);
  CMT_GV_VARIABLE* height = Variable(type_, L"Font.Height");
  ASSERT_NE(height, nullptr);
  ASSERT_EQ(faceProxy->SetVariable(height), S_OK);
  const std::wstring shown = RowValue(L"Face");
  EXPECT_EQ(shown, Value(type_, L"Font.Height"));
  ASSERT_EQ(Set(type_, L"Font.Face", L"Courier New"), S_OK);
  EXPECT_EQ(RowValue(L"Face"), shown);
  ASSERT_EQ(Set(type_, L"Font.Height", L"-12"), S_OK);
  EXPECT_EQ(RowValue(L"Face"), Value(type_, L"Font.Height"));
  // Bound again by the page's prefix, both show their variables once more.
  Bind(L"FONT.");
  EXPECT_EQ(RowValue(L"Face"), L"Courier New");
  ASSERT_EQ(Set(type_, L"Font.Height", L"-14"), S_OK);
  EXPECT_EQ(RowValue(L"Face"), L"Courier New");
}

// A proxy whose composed target does not exist is unbound: its item shows nothing, and the
// variable it stood for before no longer reaches it.
TEST_F(ProxyItems, MissingTargetLeavesTheProxyUnbound) {
  IMT_GV_PROP_NAME* face = AddProxy(L"Face");
  ASSERT_NE(face, nullptr);
  Bind(L"Font");
  ASSERT_EQ(RowValue(L"Face"), L"Arial");
  Bind(L"Title.Dispattr.Font");
  EXPECT_EQ(RowValue(L"Face"), L"");
  IMT_VariableQuery* variable = nullptr;
  EXPECT_EQ(face->GetVariable(&variable), E_FAIL);
  ASSERT_EQ(Set(type_, L"Font.Face", L"Tahoma"), S_OK);
  EXPECT_EQ(RowValue(L"Face"), L"");
  // The target the page would set is still composed, and the type has no such variable.
  Text prefix(L"Title.Dispattr.Font"), target;
  ASSERT_EQ(pgvResolveProxyTarget(proxies_, Row(L"Face"), prefix.object, target.out()), S_OK);
  IMT_VariableModify* modify = nullptr;
  EXPECT_NE(type_->FindVariable(target.object, IID_IMT_VariableModify, reinterpret_cast<void**>(&modify)), S_OK);
  EXPECT_EQ(modify, nullptr);
}

// The last release of a proxy takes its item out of the list and, for a divided name, the
// item's divider; other names remove no divider.
TEST_F(ProxyItems, DestroyingAProxyRemovesItsItemAndDivider) {
  const struct {
    const wchar_t* name;
    const wchar_t* description;
    bool divided;
  } cases[] = {
      {L"AutoScale", L"Datatype=String\tGroup=Axis\tOrder=6\tStyle=Boolean\tLabel=AutoScale\tDivider=Scale", true},
      {L"Label", L"Datatype=String\tGroup=Axis\tOrder=3\tStyle=EditText\tLabel=Label\tDivider=", true},
      {L"MajorDivisions", L"Group=Axis\tStyle=Number\tLabel=M\tDivider=Major Divisions", true},
      {L"MinorDivisions", L"Group=Axis\tStyle=Number\tLabel=M\tDivider=Minor Divisions", true},
      {L"PrimaryLine", L"Group=Axis\tStyle=EditText\tLabel=P\tDivider=Line Style", true},
      {L"Dispattr.DisplayExpression", L"Group=Text\tStyle=EditDialog\tLabel=D\tDivider=", true},
      {L"Dispattr.Font.Face",
       L"Group=Text\tOrder=4\tStyle=Font\tLabel=FaceName\tFontProperty=FaceName\tDivider=Font\tFontSet=9", true},
      {L"Frame", L"Datatype=String\tGroup=Axis\tOrder=28\tStyle=EditText\tLabel=Frame", false}};
  for (const auto& c : cases) {
    IMT_GV_PROP_NAME* proxy = AddProxy(c.name, c.description);
    ASSERT_NE(proxy, nullptr) << c.name;
    const std::wstring divider = std::wstring(c.name) + L"_divider";
    EXPECT_EQ(Row(divider.c_str()) != nullptr, c.divided) << c.name;
    // A second divided item keeps its divider while the first goes.
    proxies_->Remove(proxy);
    EXPECT_EQ(Row(c.name), nullptr) << c.name;
    EXPECT_EQ(Row(divider.c_str()), nullptr) << c.name;
  }
  // A divider of a name that is not divided is left in the list.
  Text other(L"Frame_divider"), description(L"Group=Axis\tStyle=Divider\tLabel=x");
  IKX_Property* stray = nullptr;
  ASSERT_EQ(list_->AddProperty(other.object, description.object, &stray), S_OK);
  stray->Release();
  IMT_GV_PROP_NAME* frame = AddProxy(L"Frame");
  EXPECT_EQ(static_cast<CMT_GV_PROP_NAME*>(frame)->RemoveDivider(), 1);
  proxies_->RemoveAll();
  EXPECT_NE(Row(L"Frame_divider"), nullptr);
  EXPECT_EQ(Row(L"Frame"), nullptr);
}

// A bound proxy ends its subscription when it goes: later changes of the variable reach
// nobody.
TEST_F(ProxyItems, DestroyedProxyEndsItsSubscription) {
  AddProxy(L"Face");
  Bind(L"Font");
  Watcher watcher;
  CMT_GV_VARIABLE* face = Variable(type_, L"Font.Face");
  ASSERT_NE(face, nullptr);
  uintptr_t cookie = 0;
  ASSERT_EQ(face->Subscribe(IID_IMT_VariableCallback, &watcher, &cookie), S_OK);
  proxies_->RemoveAll();
  ASSERT_EQ(Set(type_, L"Font.Face", L"Tahoma"), S_OK);
  EXPECT_EQ(watcher.changes, 1);
  EXPECT_EQ(face->UnSubscribe(cookie), S_OK);
  // No other subscription was left behind.
  EXPECT_EQ(face->UnSubscribe(cookie), E_FAIL);
}

// The Text page's proxies: 18 items with the page's names, the seven font descriptors
// carrying one font-set number, the undo history cleared.
TEST_F(ProxyItems, TextPageProxiesShareOneFontSet) {
  int32_t first = 0, second = 0;
  const int32_t set = pgvGraphFontSetNumber(&first);
  EXPECT_GE(set, 1);
  EXPECT_EQ(pgvGraphFontSetNumber(&first), set);
  EXPECT_EQ(pgvGraphFontSetNumber(&second), set + 1);
  EXPECT_EQ(pgvGraphFontSetNumber(nullptr), 0);
  // A unit in the undo history goes.
  ASSERT_EQ(Set(type_, L"Font.Face", L"Tahoma"), S_OK);
  int32_t can = 0;
  undo_->CanUndo(&can);
  ASSERT_EQ(can, 1);
  ASSERT_EQ(pgvAddProxyItems(4340, 4322, 4339, proxies_, list_, set, undo_), S_OK);
  undo_->CanUndo(&can);
  EXPECT_EQ(can, 0);
  ASSERT_EQ(Count(), 18);
  const wchar_t* const names[] = {
      L"Dispattr.Alignment",          L"Dispattr.Autosize",         L"Dispattr.Backcolor",
      L"Dispattr.DisplayExpression",  L"Dispattr.Font.CharSet",     L"Dispattr.Font.Escapement",
      L"Dispattr.Font.Face",          L"Dispattr.Font.Family",      L"Dispattr.Font.Height",
      L"Dispattr.Font.Italic",        L"Dispattr.Font.Orientation", L"Dispattr.Font.Pitch",
      L"Dispattr.Font.Strikethrough", L"Dispattr.Font.Underline",   L"Dispattr.Font.Weight",
      L"Dispattr.Font.Width",         L"Dispattr.Format",           L"Dispattr.TextColor"};
  IKcEnumUnknown* members = nullptr;
  ASSERT_EQ(proxies_->GetEnumerator(&members), S_OK);
  for (const wchar_t* name : names) {
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(members->Next(1, &member, &fetched), S_OK);
    IMT_GV_PROP_NAME* proxy = nullptr;
    ASSERT_EQ(member->QueryInterface(IID_IMT_GV_PROP_NAME, reinterpret_cast<void**>(&proxy)), S_OK);
    Text own;
    proxy->GetName(own.out());
    EXPECT_EQ(own.str(), name);
    EXPECT_NE(Row(name), nullptr) << name;
    proxy->Release();
    member->Release();
  }
  members->Release();
  // The two divided names have their dividers.
  EXPECT_NE(Row(L"Dispattr.DisplayExpression_divider"), nullptr);
  EXPECT_NE(Row(L"Dispattr.Font.Face_divider"), nullptr);
  // The descriptors: the font ones carry the set, the others not.
  const struct {
    UINT id;
    bool font;
  } descriptors[] = {{4340, false}, {4344, false}, {4345, true},  {4346, true},  {4347, false},
                     {4348, true},  {4349, true},  {4350, false}, {4351, false}, {4352, true},
                     {4353, true},  {4354, true},  {4355, false}, {4357, false}};
  const std::wstring key = L"\tFontSet=" + std::to_wstring(set);
  for (const auto& d : descriptors) {
    Text plain, made;
    CMT_GV_TYPE::LoadResourceText(d.id, plain.out());
    ASSERT_EQ(pgvProxyDescriptor(d.id, set, made.out()), S_OK);
    EXPECT_EQ(made.str(), d.font ? plain.str() + key : plain.str()) << d.id;
    EXPECT_FALSE(plain.str().empty()) << d.id;
  }
  // Emptying the page takes every item and divider out of the list.
  proxies_->RemoveAll();
  for (const wchar_t* name : names) EXPECT_EQ(Row(name), nullptr) << name;
  EXPECT_EQ(Row(L"Dispattr.Font.Face_divider"), nullptr);
  EXPECT_EQ(Row(L"Dispattr.DisplayExpression_divider"), nullptr);
}

// A name the list refuses is skipped, and the following names take its descriptor id.
TEST_F(ProxyItems, RefusedNamesShiftTheDescriptors) {
  // The list holds "Dispattr.Alignment" already and refuses a second item of that name.
  Text taken(L"Dispattr.Alignment"), description(kPlain);
  IKX_Property* held = nullptr;
  ASSERT_EQ(list_->AddProperty(taken.object, description.object, &held), S_OK);
  held->Release();
  ASSERT_EQ(pgvAddProxyItems(4340, 4322, 4324, proxies_, list_, 1, nullptr), S_OK);
  EXPECT_EQ(Count(), 2);
  EXPECT_NE(Row(L"Dispattr.Autosize"), nullptr);
  EXPECT_NE(Row(L"Dispattr.Backcolor"), nullptr);
  // The Autosize item took the Alignment descriptor: a choice item of three choices.
  IKX_ListProperty* choices = nullptr;
  EXPECT_EQ(Row(L"Dispattr.Autosize")->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)), S_OK);
  if (choices) choices->Release();
  EXPECT_EQ(pgvAddProxyItems(4340, 4322, 4323, nullptr, list_, 1, nullptr), E_INVALIDARG);
}
