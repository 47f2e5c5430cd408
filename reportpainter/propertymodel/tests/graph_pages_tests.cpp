// kx_add_test: FOCUS
// The graph's property pages: the graph control's property type attached to a real property
// list over a report with a graph loaded onto a real canvas. The Data page's choices and its
// checked expressions, the Axis and Text pages that follow the graph type, the Series choice
// and the enabling rules; the rules' tables on their own.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kxsystem.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "propertymodel/graph/graph_pages.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvgraph;

namespace {

const wchar_t kGraphSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=120)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=emp_id dbname=\"emp_id\") column=(type=char(20) name=emp_name "
    L"dbname=\"emp_name\") column=(type=date name=hired dbname=\"hired\") "
    L"retrieve=\"select emp_id, emp_name, hired from emp\")\r\n"
    L"group(level=1 header.height=20 trailer.height=0 by=(\"emp_name\"))\r\n"
    L"group(level=2 header.height=20 trailer.height=0 by=(\"emp_id\"))\r\n"
    L"graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"200\" name=gr_one graphtype=\"7\" range=2 "
    L"category=\"emp_name\" values=\"sum(emp_id for graph)\" series=\"hired\")\r\n";

std::vector<std::wstring> g_boxes;
std::vector<uint32_t> g_boxStyles;
void CALLBACK HearBoxes(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event != KXS_EVENT_BOX) return;
  g_boxes.push_back(text ? text : L"");
  g_boxStyles.push_back(code);
}

// A list that passes every call to a real one, as a list of another module may: it takes
// no pending group (it answers no other interface than the list's), or with `forward`
// passes the other interfaces on too (the real list then takes them and asks).
class PlainList final : public IKX_PropertyList {
 public:
  PlainList(IKX_PropertyList* list, bool forward) : list_(list), forward_(forward) {}
  ~PlainList() { list_->Release(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (forward_ && !IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PropertyList))
      return list_->QueryInterface(iid, object);
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PropertyList)) return E_NOINTERFACE;
    *object = static_cast<IKX_PropertyList*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP SetCallBack(IKX_PropertyCallBack* callback) override { return list_->SetCallBack(callback); }
  STDMETHODIMP RegisterStyle(IKcString* name, IKX_PropertyStyle* style) override {
    return list_->RegisterStyle(name, style);
  }
  STDMETHODIMP SetGroups(IKcString* groups) override { return list_->SetGroups(groups); }
  STDMETHODIMP ShowGroup(IKcString* name, int show) override { return list_->ShowGroup(name, show); }
  STDMETHODIMP AddProperty(IKcString* name, IKcString* description, IKX_Property** row) override {
    return list_->AddProperty(name, description, row);
  }
  STDMETHODIMP AddPropertyDeferred(IKcString* name, IKcString* description, IKX_Property** row) override {
    return list_->AddPropertyDeferred(name, description, row);
  }
  STDMETHODIMP CreatePendingWindows() override { return list_->CreatePendingWindows(); }
  STDMETHODIMP RemoveProperty(IKX_Property* row, int gap) override { return list_->RemoveProperty(row, gap); }
  STDMETHODIMP FindProperty(IKcString* name, IKX_Property** row) override { return list_->FindProperty(name, row); }
  STDMETHODIMP EnumProperties(IKX_PropertyEnum** rows) override { return list_->EnumProperties(rows); }
  STDMETHODIMP Move(int x, int y, int width, int height) override { return list_->Move(x, y, width, height); }
  STDMETHODIMP SetRedraw(int redraw) override { return list_->SetRedraw(redraw); }
  STDMETHODIMP Clear() override { return list_->Clear(); }
  STDMETHODIMP GetCurrentGroup(IKcString** name) override { return list_->GetCurrentGroup(name); }
  STDMETHODIMP SelectGroup(IKcString* name) override { return list_->SelectGroup(name); }
  STDMETHODIMP GetStyle(uint16_t* flags) override { return list_->GetStyle(flags); }
  STDMETHODIMP SetStyle(uint16_t flags) override { return list_->SetStyle(flags); }
  STDMETHODIMP HideEmptyGroups() override { return list_->HideEmptyGroups(); }
  STDMETHODIMP DeferWindowCreation() override { return list_->DeferWindowCreation(); }

 private:
  long references_ = 1;
  IKX_PropertyList* list_;
  bool forward_;
};

class GraphPagesTest : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kGraphSource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    if (HasFatalFailure()) return;
    g_boxes.clear();
    g_boxStyles.clear();
    KxsHostSetListener(HearBoxes, nullptr);
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    items_.clear();
    if (list_) list_->Release();
    list_ = nullptr;
    PropertyTypeFixture::TearDown();
  }
  // The graph's type attached to a new list holding a row per shown property, as the
  // property view fills it (no row for a property described "none" or not at all).
  // `deferred`: the list makes its pages' windows when they are first shown, as the
  // property view's list of one selected control does; `fresh`: a type of its own rather
  // than the session's.
  // `through`: the type is attached through a list passing its calls on to the real one
  // (1: taking no pending group, 2: passing the other interfaces on).
  void Attach(bool deferred = false, bool fresh = false, int through = 0) {
    type_ = fresh ? NewType() : TypeOf(L"gr_one");
    ASSERT_NE(type_, nullptr);
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 560, &list_), S_OK);
    if (through) list_ = new PlainList(list_, through == 2);
    if (deferred) list_->DeferWindowCreation();
    for (CMT_GV_VARIABLE* variable : static_cast<CMT_GV_TYPE*>(type_)->variables()) {
      Text name, descriptor, value, key(L"kx_format");
      variable->GetName(name.out());
      IKX_PropertySet* keys = nullptr;
      if (SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
        keys->GetPropertyAsString(key.object, descriptor.out());
        keys->Release();
      }
      if (descriptor.str().empty() || descriptor.str() == L"none" || descriptor.str() == L"(null)") continue;
      IKX_Property* row = nullptr;
      if (SUCCEEDED(list_->AddProperty(name.object, descriptor.object, &row)) && row) {
        if (SUCCEEDED(variable->GetInitialValueAsString(value.out())) && value.object)
          row->SetValueAsString(value.object);
        row->Release();
      }
    }
    ASSERT_EQ(type_->AttachPropertyList(list_, 0), S_OK);
  }
  IMT_TypeQuery* NewType() {
    KXDrawGob* gob = Named(L"gr_one");
    IMT_TypeQuery* type = nullptr;
    if (!gob || FAILED(pgvCreatePropertyType(&context_, Record(gob), gob, &type)) || !type) return nullptr;
    types_.push_back(type);
    return type;
  }
  IKX_Property* Item(const wchar_t* name) {
    Text key(name);
    IKX_Property* item = nullptr;
    if (FAILED(list_->FindProperty(key.object, &item)) || !item) return nullptr;
    items_.emplace_back(item);
    return item;
  }
  std::wstring ValueOf(const wchar_t* name) {
    IKX_Property* item = Item(name);
    if (!item) return L"(no item)";
    Text value;
    item->GetValueAsString(value.out());
    return value.str();
  }
  int Enabled(const wchar_t* name) {
    IKX_Property* item = Item(name);
    int enabled = -1;
    if (item) item->GetEnabled(&enabled);
    return enabled;
  }
  // The list's change of an item: a property's value through its variable, the item's
  // value, then the type's reaction.
  void Change(const wchar_t* name, const wchar_t* value) {
    if (CMT_GV_VARIABLE* variable = Variable(type_, name)) {
      Text text(value);
      variable->SetInitialValueAsString(text.object);
    }
    IKX_Property* item = Item(name);
    ASSERT_NE(item, nullptr) << std::string(name, name + wcslen(name));
    Text text(value);
    item->SetValueAsString(text.object);
    type_->OnPropertyChanged(list_, item, 0);
  }
  // The display texts of a choice item, its page built by selecting it.
  std::vector<std::wstring> Choices(const wchar_t* name, const wchar_t* group) {
    Text page(group);
    list_->SelectGroup(page.object);
    std::vector<std::wstring> out;
    IKX_Property* item = Item(name);
    IKX_PropertyControl* control = nullptr;
    if (!item || FAILED(item->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control)))) return out;
    HWND box = nullptr;
    control->GetLastWindow(&box);
    control->Release();
    const auto count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[512] = L"";
      SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  const wchar_t* Field(const wchar_t* name) { return pgvKindField(Record(Named(L"gr_one")), name); }
  bool GroupShown(const wchar_t* name) {
    Text group(name);
    return list_->SelectGroup(group.object) == S_OK;
  }

  struct Held {
    IKX_Property* item;
    explicit Held(IKX_Property* i) : item(i) {}
    Held(Held&& other) noexcept : item(other.item) { other.item = nullptr; }
    Held(const Held&) = delete;
    ~Held() {
      if (item) item->Release();
    }
  };
  IMT_TypeQuery* type_ = nullptr;
  IKX_PropertyList* list_ = nullptr;
  std::vector<Held> items_;
};

}  // namespace

TEST(GraphPageRules, GraphTypeEnablings) {
  const struct {
    int type, is3D, series;
    GraphTypeItems want;
  } cases[] = {
      // legend, spacing, overlap, 3-D, plot null data, render3D
      {1, 0, 0, {0, 0, 0, 0, 0, 0}},  {2, 0, 1, {1, 1, 1, 0, 0, 0}},  {3, 1, 0, {0, 1, 0, 1, 0, 1}},
      {7, 0, 0, {0, 1, 1, 0, 0, 0}},  {8, 1, 2, {1, 1, 0, 1, 0, 1}},  {12, 0, 0, {0, 0, 0, 0, 1, 0}},
      {13, 0, 0, {1, 0, 0, 0, 0, 0}}, {14, 0, 0, {0, 0, 0, 0, 0, 0}}, {15, 1, 0, {0, 1, 0, 1, 0, 1}},
      {16, 1, 0, {0, 1, 0, 1, 0, 1}}, {17, 1, 0, {1, 1, 0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    const GraphTypeItems got = pgvGraphTypeItems(c.type, c.is3D, c.series);
    EXPECT_EQ(
        std::vector<int>({got.legend, got.spacing, got.overlapPercent, got.threeD, got.plotNullData, got.render3D}),
        std::vector<int>({c.want.legend, c.want.spacing, c.want.overlapPercent, c.want.threeD, c.want.plotNullData,
                          c.want.render3D}))
        << "type " << c.type;
  }
  EXPECT_TRUE(pgvGraphIsPie(13));
  EXPECT_TRUE(pgvGraphIsPie(17));
  EXPECT_FALSE(pgvGraphIsPie(14));
  EXPECT_EQ(pgvTextObjectDescriptor(13), 4379u);
  EXPECT_EQ(pgvTextObjectDescriptor(17), 4379u);
  EXPECT_EQ(pgvTextObjectDescriptor(7), 4380u);
}

TEST(GraphPageRules, AxesTypesAndRoundToUnits) {
  EXPECT_EQ(pgvGraphAxisOfName(L"Category"), kCategoryAxis);
  EXPECT_EQ(pgvGraphAxisOfName(L"Series"), kSeriesAxis);
  EXPECT_EQ(pgvGraphAxisOfName(L"Values"), kValuesAxis);
  const struct {
    int axis, dataType;
    UINT text;
  } types[] = {{0, 2, 3650}, {1, 1, 3650}, {1, 2, 3651}, {2, 3, 3654}, {2, 4, 3652}, {2, 5, 3653}, {2, 9, 3650}};
  for (const auto& c : types) EXPECT_EQ(pgvAxisTypeText(c.axis, c.dataType), c.text) << c.axis << " " << c.dataType;
  EXPECT_EQ(pgvRoundToUnitChoices(3652), std::make_pair(4386u, 4389u));
  EXPECT_EQ(pgvRoundToUnitChoices(3653), std::make_pair(4390u, 4393u));
  EXPECT_EQ(pgvRoundToUnitChoices(3654), std::make_pair(4386u, 4393u));
  EXPECT_EQ(pgvRoundToUnitChoices(3651), std::make_pair(4386u, 4386u));
  // Scatter (engine 13) enables the category axis's scale items; other types disable them.
  auto enabled = [](int e, int axis, int is3D) {
    std::vector<std::wstring> on;
    std::map<std::wstring, int> last;
    for (const auto& entry : pgvAxisEnablings(e, axis, is3D)) last[entry.first] = entry.second;
    for (const auto& entry : last)
      if (entry.second) on.push_back(entry.first);
    return on;
  };
  EXPECT_EQ(enabled(13, kCategoryAxis, 0),
            (std::vector<std::wstring>{L"AutoScale", L"DropLines", L"MajorDivisions", L"MinorDivisions",
                                       L"MinorGridLine", L"MinorTic", L"OriginLine", L"ScaleType"}));
  EXPECT_EQ(enabled(6, kCategoryAxis, 0), (std::vector<std::wstring>{}));
  EXPECT_EQ(enabled(11, kValuesAxis, 0), (std::vector<std::wstring>{L"AutoScale", L"DropLines", L"MajorDivisions",
                                                                    L"MinorDivisions", L"MinorGridLine", L"MinorTic"}));
  EXPECT_EQ(enabled(2, kSeriesAxis, 1), (std::vector<std::wstring>{L"Frame", L"ShadeBackEdge"}));
  EXPECT_TRUE(pgvAxisEnablings(6, kSeriesAxis, 0).empty());
  EXPECT_TRUE(pgvAxisEnablings(12, kValuesAxis, 1).empty());
  EXPECT_TRUE(pgvAxisHasBounds(13, kCategoryAxis));
  EXPECT_FALSE(pgvAxisHasBounds(6, kCategoryAxis));
  EXPECT_TRUE(pgvAxisHasBounds(6, kValuesAxis));
}

TEST(GraphPageRules, DataChoicesOfColumnsAndGroups) {
  static const std::wstring kLongName(400, L'n');
  const struct {
    const wchar_t* name;
    std::wstring choice;
  } names[] = {{L"emp_id", L"emp_id"},
               {L"3=emp_id + 1", L"#3"},
               {L"2x", L"#2x"},
               {L"9=", L"#9"},
               {L"", L""},
               {nullptr, L""},
               {L"a=b", L"a=b"},
               {kLongName.c_str(), std::wstring(389, L'n')}};
  for (const auto& c : names) EXPECT_EQ(pgvGraphColumnChoice(c.name), c.choice);

  GvColumnEntry columns[3] = {};
  columns[0].name = const_cast<wchar_t*>(L"emp_id");
  columns[0].type = 2;
  columns[1].name = const_cast<wchar_t*>(L"emp_name");
  columns[1].type = 1;
  columns[2].name = const_cast<wchar_t*>(L"4=salary*2");
  columns[2].type = 10;
  const GraphDataChoices choices = pgvGraphDataChoices(columns, 3, 2);
  EXPECT_EQ(choices.category, (std::vector<std::wstring>{L"emp_id", L"emp_name", L"#4"}));
  EXPECT_EQ(choices.values, (std::vector<std::wstring>{L"emp_id", L"sum(emp_id for graph)",
                                                       L"count(emp_name for graph)", L"#4", L"sum(#4 for graph)"}));
  EXPECT_EQ(choices.series, (std::vector<std::wstring>{L"emp_id", L"emp_name", L"#4"}));
  EXPECT_EQ(choices.rows, (std::vector<std::wstring>{L"Group 1\t1", L"Group 2\t2"}));
  EXPECT_TRUE(pgvGraphDataChoices(nullptr, 0, 0).rows.empty());

  // The axis data type of an expression's result.
  columns[2].name = const_cast<wchar_t*>(L"hired");
  columns[2].type = 4;
  const struct {
    const wchar_t* text;
    int isString, isNumber, type;
  } results[] = {{L"emp_name", 1, 0, 1}, {L"emp_id * 2", 0, 1, 2}, {L" hired ", 0, 0, 4},
                 {L"HIRED", 0, 0, 4},    {L"today()", 0, 0, 0},    {L"emp_id", 0, 0, 0}};
  for (const auto& c : results)
    EXPECT_EQ(pgvGraphResultType(columns, 3, c.text, c.isString, c.isNumber), c.type) << c.type;
}

TEST_F(GraphPagesTest, AttachBuildsTheThreePages) {
  Attach();
  // The Data page shows the record's data definition.
  EXPECT_EQ(ValueOf(L"DataRows"), L"2");
  EXPECT_EQ(ValueOf(L"DataCategory"), L"emp_name");
  EXPECT_EQ(ValueOf(L"DataValues"), L"sum(emp_id for graph)");
  EXPECT_EQ(ValueOf(L"DataSeriesOnOff"), L"1");
  EXPECT_EQ(ValueOf(L"DataSeries"), L"hired");
  EXPECT_EQ(Enabled(L"DataRows"), 1);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Choices(L"DataRows", L"Data"), (std::vector<std::wstring>{L"All", L"Page", L"Group 1", L"Group 2"}));
  EXPECT_EQ(Choices(L"DataCategory", L"Data"), (std::vector<std::wstring>{L"emp_id", L"emp_name", L"hired"}));
  EXPECT_EQ(Choices(L"DataValues", L"Data"),
            (std::vector<std::wstring>{L"emp_id", L"sum(emp_id for graph)", L"count(emp_name for graph)", L"hired",
                                       L"count(hired for graph)"}));
  EXPECT_EQ(Choices(L"DataSeries", L"Data"), (std::vector<std::wstring>{L"emp_id", L"emp_name", L"hired"}));
  // The group values behind the Rows choices.
  for (const wchar_t* value : {L"0", L"-1", L"1", L"2"}) {
    Text text(value);
    Item(L"DataRows")->SetValueAsString(text.object);
    EXPECT_EQ(ValueOf(L"DataRows"), value);
  }
  // The Axis page on the category axis (a string), the Series choice once; the Text page
  // on the title with the Text page's proxies.
  EXPECT_TRUE(GroupShown(L"Axis"));
  EXPECT_EQ(ValueOf(L"Axis"), L"Category");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  EXPECT_EQ(ValueOf(L"AxisType"), L"string");
  EXPECT_NE(Item(L"AutoScale"), nullptr);
  EXPECT_NE(Item(L"Sort"), nullptr);
  EXPECT_EQ(ValueOf(L"TextObject"), L"1");
  EXPECT_NE(Item(L"Dispattr.Format"), nullptr);
  EXPECT_EQ(
      Choices(L"TextObject", L"Text"),
      (std::vector<std::wstring>{L"Title", L"Legend", L"Category Axis Label", L"Category Axis Text",
                                 L"Value Axis Label", L"Value Axis Text", L"Series Axis Label", L"Series Axis Text"}));
  // Col (7): Spacing and OverlapPercent, no PlotNullData, no 3-D items.
  EXPECT_EQ(Enabled(L"Spacing"), 1);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 1);
  EXPECT_EQ(Enabled(L"PlotNullData"), 0);
  EXPECT_EQ(Enabled(L"Depth"), 0);
  EXPECT_EQ(Enabled(L"Render3D"), 0);
  EXPECT_EQ(ValueOf(L"Render3D"), L"0");
  // The values axis is a number.
  Change(L"Axis", L"Values");
  EXPECT_EQ(ValueOf(L"AxisType"), L"number");
  EXPECT_EQ(Enabled(L"MajorDivisions"), 1);
  // The Axis page's Label with the values axis sets Values.Label through its variable.
  Change(L"Label", L"Amount");
  EXPECT_EQ(Value(type_, L"Values.Label"), L"Amount");
}

TEST_F(GraphPagesTest, AListThatDefersItsPagesGetsTheAxisAndTextItemsWhenFirstNeeded) {
  // Every row of the list with its value and enabling, and the graph's values the pages
  // edit.
  auto transcript = [this]() {
    std::vector<std::wstring> out;
    IKX_PropertyEnum* all = nullptr;
    if (FAILED(list_->EnumProperties(&all)) || !all) return out;
    IKX_Property* row = nullptr;
    ULONG fetched = 0;
    while (all->Next(1, &row, &fetched) == S_OK && fetched && row) {
      Text name, value;
      row->GetName(name.out());
      row->GetValueAsString(value.out());
      int enabled = -1;
      row->GetEnabled(&enabled);
      out.push_back(name.str() + L"=" + (value.object ? value.str() : L"-") + L" " + std::to_wstring(enabled));
      row->Release();
    }
    all->Release();
    for (const wchar_t* name : {L"Category.Label", L"Values.Label", L"GraphType"})
      out.push_back(std::wstring(name) + L":" + Value(type_, name));
    out.push_back(GroupShown(L"Axis") ? L"Axis shown" : L"Axis hidden");
    return out;
  };
  auto proxies = [this](bool axis) {
    auto* graph = static_cast<CMT_GV_TYPE_graphGob*>(type_);
    int count = -1;
    (axis ? graph->axisProxies_ : graph->textProxies_)->GetCount(&count);
    return count;
  };
  auto detach = [this]() {
    items_.clear();
    list_->Release();
    list_ = nullptr;
  };
  // The same steps over a list that takes no pending group (the pages built at once), one
  // that takes them, and one that passes them on: the lists end alike after each.
  std::vector<std::wstring> lists[3];
  for (int through : {1, 0, 2}) {
    SCOPED_TRACE(through);
    const bool plain = through == 1;
    std::vector<std::wstring>& seen = lists[through];
    Attach(true, true, through);
    // Taken pending, the pages have no items until the first look-up.
    EXPECT_EQ(proxies(true), plain ? 22 : 0);
    EXPECT_EQ(proxies(false), plain ? 18 : 0);
    EXPECT_NE(Item(L"Sort"), nullptr);
    EXPECT_EQ(proxies(true), 22);
    EXPECT_EQ(proxies(false), 18);
    for (const std::wstring& line : transcript()) seen.push_back(line);
    Change(L"Axis", L"Values");
    Change(L"Label", L"Amount");
    for (const std::wstring& line : transcript()) seen.push_back(line);
    detach();
    // A change that reaches the type before any look-up.
    Attach(true, true, through);
    Change(L"GraphType", L"13");
    for (const std::wstring& line : transcript()) seen.push_back(line);
    detach();
  }
  EXPECT_EQ(lists[0], lists[1]);
  EXPECT_EQ(lists[2], lists[1]);
  // A list cleared before it asked holds nothing of the pages after a change of the graph.
  Attach(true, true);
  list_->Clear();
  Text title(L"Sales");
  static_cast<CMT_GV_TYPE_graphGob*>(type_)->SetPropertyValue(518, title.object);  // Title
  EXPECT_EQ(Item(L"Sort"), nullptr);
  EXPECT_EQ(proxies(true), 0);
  detach();
}

TEST_F(GraphPagesTest, PieRemovesTheAxisPageAndLineAndScatterEnable) {
  Attach();
  // Col (7) to Pie (13).
  Change(L"GraphType", L"13");
  EXPECT_FALSE(GroupShown(L"Axis"));
  EXPECT_EQ(Choices(L"TextObject", L"Text"), (std::vector<std::wstring>{L"Title", L"Legend", L"Pie Graph Labels"}));
  EXPECT_EQ(ValueOf(L"TextObject"), L"1");
  EXPECT_EQ(Enabled(L"Spacing"), 0);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 0);
  EXPECT_EQ(Enabled(L"Legend"), 1);
  // Pie3D: the 3-D items and Render3D.
  Change(L"GraphType", L"17");
  EXPECT_FALSE(GroupShown(L"Axis"));
  EXPECT_EQ(Enabled(L"Depth"), 1);
  EXPECT_EQ(Enabled(L"Rotation"), 1);
  EXPECT_EQ(Enabled(L"Render3D"), 1);
  // Line (12): the Axis page returns on the category axis; PlotNullData and DropLines.
  Change(L"GraphType", L"12");
  EXPECT_TRUE(GroupShown(L"Axis"));
  EXPECT_EQ(ValueOf(L"Axis"), L"Category");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  EXPECT_EQ(Enabled(L"PlotNullData"), 1);
  EXPECT_EQ(Enabled(L"Spacing"), 0);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 0);
  EXPECT_EQ(Enabled(L"Depth"), 0);
  EXPECT_EQ(Enabled(L"DropLines"), 1);
  EXPECT_EQ(Enabled(L"ScaleType"), 0);
  Change(L"Axis", L"Values");
  EXPECT_EQ(Enabled(L"DropLines"), 1);
  // Scatter (14, engine 13): the category axis's scale items.
  Change(L"GraphType", L"14");
  EXPECT_EQ(ValueOf(L"Axis"), L"Category");
  for (const wchar_t* name :
       {L"AutoScale", L"ScaleType", L"MajorDivisions", L"MinorDivisions", L"MinorTic", L"MinorGridLine", L"OriginLine"})
    EXPECT_EQ(Enabled(name), 1) << std::string(name, name + wcslen(name));
  // Bar (2): off again on the category axis.
  Change(L"GraphType", L"2");
  for (const wchar_t* name : {L"ScaleType", L"MinorTic", L"OriginLine"})
    EXPECT_EQ(Enabled(name), 0) << std::string(name, name + wcslen(name));
  EXPECT_EQ(Enabled(L"DropLines"), 0);
}

TEST_F(GraphPagesTest, RoundToUnitChoicesFollowTheDataType) {
  Attach();
  // A date category: RoundToUnit offers Default to Days.
  Change(L"DataCategory", L"hired");
  EXPECT_STREQ(Field(L"category"), L"hired");
  Change(L"Axis", L"Category");
  EXPECT_EQ(ValueOf(L"AxisType"), L"date");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis"),
            (std::vector<std::wstring>{L"Default (0)", L"Year (1)", L"Months (2)", L"Days (3)"}));
  Text three(L"3");
  Item(L"RoundToUnit")->SetValueAsString(three.object);
  EXPECT_EQ(ValueOf(L"RoundToUnit"), L"3");  // the value part of "Days (3)|3"
  // A string category leaves the choices as they were.
  Change(L"DataCategory", L"emp_name");
  Change(L"Axis", L"Category");
  EXPECT_EQ(ValueOf(L"AxisType"), L"string");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis").size(), 4u);
}

TEST_F(GraphPagesTest, SeriesChoiceOnceAndSeriesOffClearsIt) {
  Attach();
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  Change(L"DataSeriesOnOff", L"0");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value"}));
  EXPECT_EQ(Field(L"series"), nullptr);
  EXPECT_EQ(Enabled(L"DataSeries"), 0);
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Enabled(L"DataSeries"), 1);
  EXPECT_EQ(ValueOf(L"DataSeries"), L"");
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  // A series expression typed is stored.
  Change(L"DataSeries", L"emp_name");
  EXPECT_STREQ(Field(L"series"), L"emp_name");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  Change(L"Axis", L"Series");
  EXPECT_EQ(ValueOf(L"AxisType"), L"string");
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GraphPagesTest, ExpressionsAreCheckedAndErrorsShownInThePaintersBoxes) {
  Attach();
  context_.modified = 0;
  // A blank value expression: message 3766, Values shows "1", nothing stored.
  Change(L"DataValues", L"   ");
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"NULL expression is not valid."}));
  EXPECT_EQ(g_boxStyles, (std::vector<uint32_t>{MB_ICONWARNING}));
  EXPECT_EQ(ValueOf(L"DataValues"), L"1");
  EXPECT_STREQ(Field(L"values"), L"sum(emp_id for graph)");
  // An invalid category: the engine's message with the error icon; the item keeps the text.
  g_boxes.clear();
  g_boxStyles.clear();
  Change(L"DataCategory", L"emp_id + (");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_FALSE(g_boxes[0].empty());
  EXPECT_EQ(g_boxStyles, (std::vector<uint32_t>{MB_ICONERROR}));
  EXPECT_EQ(ValueOf(L"DataCategory"), L"emp_id + (");
  EXPECT_STREQ(Field(L"category"), L"emp_name");
  // An invalid series: Series shows "1".
  Change(L"DataSeries", L"nosuch(");
  EXPECT_EQ(ValueOf(L"DataSeries"), L"1");
  EXPECT_STREQ(Field(L"series"), L"hired");
  EXPECT_EQ(context_.modified, 0);
  // Valid ones are stored.
  g_boxes.clear();
  Change(L"DataValues", L"count(emp_name for graph)");
  EXPECT_STREQ(Field(L"values"), L"count(emp_name for graph)");
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(context_.modified, 1);
  // Rows: a group level, the page, all rows.
  for (const wchar_t* rows : {L"1", L"-1", L"0"}) {
    Change(L"DataRows", rows);
    EXPECT_STREQ(Field(L"range"), rows);
  }
}

// A text checked again over the same source answers as the first time: the same message
// for an invalid one, the same kinds and data type for a valid one.
TEST_F(GraphPagesTest, AnExpressionCheckedAgainAnswersAsTheFirstTime) {
  Attach();
  for (int round = 0; round < 2; ++round) {
    Change(L"DataCategory", L"emp_id + (");
    Change(L"DataCategory", L"hired");
    Change(L"Axis", L"Category");
    EXPECT_EQ(ValueOf(L"AxisType"), L"date");
  }
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_FALSE(g_boxes[0].empty());
  EXPECT_EQ(g_boxes[1], g_boxes[0]);
  EXPECT_STREQ(Field(L"category"), L"hired");
  const struct {
    const wchar_t* text;
    int valid, isString, isNumber;
  } kCases[] = {{L"emp_name", 1, 1, 0}, {L"emp_id * 2", 1, 0, 1}, {L"hired", 1, 0, 0}, {L"nosuch(", 0, 0, 0}};
  for (int round = 0; round < 2; ++round)
    for (const auto& c : kCases) {
      GvExpressionCheck* check = pgvTakeExpressionCheck(&context_);
      ASSERT_NE(check, nullptr);
      int isString = -1, isNumber = -1;
      EXPECT_EQ(pgvCheckExpressionKinds(check, c.text, &isString, &isNumber), c.valid);
      EXPECT_EQ(isString, c.isString);
      EXPECT_EQ(isNumber, c.isNumber);
      if (!c.valid) {
        EXPECT_NE(check->error[0], L'\0');
      }
      pgvGiveBackExpressionCheck(&context_, check);
    }
}

// The Data page checks over the report as its source stands: the check record kept between
// checks is made again when the source changes (as an edit-style change replaces it).
TEST_F(GraphPagesTest, ExpressionsAreCheckedOverTheCurrentSource) {
  Attach();
  GvExpressionCheck* check = pgvTakeExpressionCheck(&context_);
  ASSERT_NE(check, nullptr);
  pgvGiveBackExpressionCheck(&context_, check);
  EXPECT_EQ(pgvTakeExpressionCheck(&context_), check);
  pgvGiveBackExpressionCheck(&context_, check);
  // A column the source does not have.
  Change(L"DataCategory", L"bonus");
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_STREQ(Field(L"category"), L"emp_name");
  const std::wstring withBonus = std::wstring(kGraphSource)
                                     .replace(std::wstring(kGraphSource).find(L"retrieve="), 0,
                                              L"column=(type=char(10) name=bonus dbname=\"bonus\") ");
  auto replaceSource = [this](const std::wstring& text) {
    wchar_t* kept = KcPoolStrDup(context_.pool, text.c_str(), context_.subPool);
    ASSERT_NE(kept, nullptr);
    KcPoolFree(context_.pool, context_.syntax);
    context_.syntax = kept;
  };
  replaceSource(withBonus);
  g_boxes.clear();
  Change(L"DataCategory", L"bonus");
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_STREQ(Field(L"category"), L"bonus");
  // And back: the column is gone again.
  replaceSource(kGraphSource);
  Change(L"DataCategory", L"bonus + 'x'");
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_STREQ(Field(L"category"), L"bonus");
}

TEST_F(GraphPagesTest, GraphReportDisablesRowsAndEmptyExpressionsAreReported) {
  context_.style = 3;
  GvControlRecord* record = Record(Named(L"gr_one"));
  wchar_t** values = &record->kindValues[pgvKindFieldIndex(GV_KIND_GRAPH, L"values")];
  KcPoolFree(context_.pool, *values);
  *values = nullptr;
  Attach();
  EXPECT_EQ(Enabled(L"DataRows"), 0);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"NULL expression is not valid."}));
  EXPECT_EQ(ValueOf(L"DataValues"), L"");
}
