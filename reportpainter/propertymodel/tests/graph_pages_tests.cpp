// kx_add_test: FOCUS
// The graph's property pages over a real property list and a report with a graph loaded onto
// a real canvas: the Data page's choices and its checked expressions, the Axis and Text pages
// that follow the graph type, the Series choice and the enabling rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "propertymodel/graph/graph_pages.h"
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

std::wstring Resource(UINT id) {
  wchar_t text[2048] = L"";
  LoadStringW(kxgvd::Module(), id, text, 2048);
  return text;
}

// The graph property type's side of the pages, with the graph's state as the test sets it.
class Host final : public GraphPageHost {
 public:
  GvPainterContext* context = nullptr;
  GvControlRecord* record = nullptr;
  int graphType = 7, is3D = 0, seriesCount = 1, render3D = 1;
  int dataTypes[3] = {1, 1, 2};
  int autoScale[3] = {1, 1, 1};
  std::wstring minimum = L"5", maximum = L"50";
  std::vector<std::pair<int, int>> axisTypes;  // (axis, type) set on the graph
  std::vector<int> hasSeries;
  std::vector<std::wstring> bindings;
  int repaints = 0;
  std::vector<IKX_Property*> proxies[2];
  IKX_PropertyList* list = nullptr;

  GvPainterContext* PageContext() override { return context; }
  GvControlRecord* PageRecord() override { return record; }
  int PageGraphType() override { return graphType; }
  void PageApplyGraphType(IKcString* value) override {
    const int type = _wtoi(gvprop::TextOf(value));
    if (type >= 1 && type <= 17) graphType = type;
  }
  int PageIs3D() override { return is3D; }
  int PageSeriesCount() override { return seriesCount; }
  int PageEngineType() override {
    static const int kEngine[18] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};
    return kEngine[graphType];
  }
  int PageRender3D() override { return render3D; }
  int PageAxisDataType(int axis) override { return dataTypes[axis]; }
  int PageAxisAutoScale(int axis) override { return autoScale[axis]; }
  std::wstring PageAxisMinimumText(int) override { return minimum; }
  std::wstring PageAxisMaximumText(int) override { return maximum; }
  void PageSetAxisDataType(int axis, int type) override { axisTypes.emplace_back(axis, type); }
  void PageSetHasSeriesExpression(int flag) override { hasSeries.push_back(flag); }
  void PageClearProxies(int page) override {
    for (IKX_Property* item : proxies[page]) {
      list->RemoveProperty(item, 1);
      item->Release();
    }
    proxies[page].clear();
  }
  void PageAddProxies(int page, IKX_PropertyList* to) override {
    list = to;
    const UINT first = page ? kTextNameFirst : kAxisNameFirst, last = page ? kTextNameLast : kAxisNameLast;
    const UINT descriptor = page ? kTextDescriptorFirst : kAxisDescriptorFirst;
    for (UINT id = first; id <= last; ++id) {
      Text name(Resource(id).c_str()), description(Resource(descriptor + id - first).c_str());
      IKX_Property* item = nullptr;
      if (SUCCEEDED(to->AddProperty(name.object, description.object, &item)) && item) proxies[page].push_back(item);
    }
  }
  void PageBindProxies(int page, const wchar_t* prefix) override {
    bindings.push_back(std::to_wstring(page) + L":" + prefix);
  }
  std::wstring PageTextPartPrefix(int part) override { return part == 1 ? L"Title." : L"Part" + std::to_wstring(part); }
  void PageUpdateTextItems(int) override {}
  bool PageApplyProxyChange(IKX_Property*) override { return false; }
  void PageRepaint() override { ++repaints; }
  void PageRepaintAndPublish() override { ++repaints; }
  ~Host() {
    for (auto& page : proxies)
      for (IKX_Property* item : page) item->Release();
  }
};

class GraphPagesTest : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kGraphSource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    if (HasFatalFailure()) return;
    HMODULE devcore = GetModuleHandleW(L"kxdevcore.dll");
    (void)devcore;
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 560, &list_), S_OK);
    gob_ = Named(L"gr_one");
    ASSERT_NE(gob_, nullptr);
    host_.context = &context_;
    host_.record = Record(gob_);
    host_.list = list_;
    // The GraphType row as the graph type's variable gives it to the list.
    Text name(L"GraphType"), description(L"DataType=String\tGroup=General\tStyle=EditText\tLabel=GraphType");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list_->AddProperty(name.object, description.object, &row), S_OK);
    Text seven(L"7");
    row->SetValueAsString(seven.object);
    row->Release();
    g_boxes.clear();
    g_boxStyles.clear();
    KxsHostSetListener(HearBoxes, nullptr);
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    pages_.Release();
    if (list_) list_->Release();
    PropertyTypeFixture::TearDown();
  }
  IKX_Property* Item(const wchar_t* name) {
    Text key(name);
    IKX_Property* item = nullptr;
    if (FAILED(list_->FindProperty(key.object, &item))) return nullptr;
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
  // The list's change of an item: its value, then the pages' reaction.
  void Change(const wchar_t* name, const wchar_t* value) {
    // The list writes GraphType through the type's variable first, which applies the type.
    if (wcscmp(name, L"GraphType") == 0) host_.graphType = _wtoi(value);
    IKX_Property* item = Item(name);
    ASSERT_NE(item, nullptr) << std::string(name, name + wcslen(name));
    Text text(value);
    item->SetValueAsString(text.object);
    pages_.OnChanged(item);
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
  const wchar_t* Field(const wchar_t* name) { return pgvKindField(host_.record, name); }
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
  IKX_PropertyList* list_ = nullptr;
  KXDrawGob* gob_ = nullptr;
  Host host_;
  GraphPages pages_{&host_};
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
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  // The Data page shows the record's data definition.
  EXPECT_EQ(ValueOf(L"DataRows"), L"2");
  EXPECT_EQ(ValueOf(L"DataCategory"), L"emp_name");
  EXPECT_EQ(ValueOf(L"DataValues"), L"sum(emp_id for graph)");
  EXPECT_EQ(ValueOf(L"DataSeriesOnOff"), L"1");
  EXPECT_EQ(ValueOf(L"DataSeries"), L"hired");
  EXPECT_EQ(Enabled(L"DataRows"), 1);
  // Category is a string, values a number: the axes' data types told inside the build.
  EXPECT_EQ(host_.axisTypes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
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
    IKX_Property* rows = Item(L"DataRows");
    rows->SetValueAsString(text.object);
    EXPECT_EQ(ValueOf(L"DataRows"), value);
  }
  // The Axis page with the category axis, the Series choice once; the Text page on the title.
  EXPECT_TRUE(GroupShown(L"Axis"));
  EXPECT_EQ(pages_.axisPageShown(), 1);
  EXPECT_EQ(ValueOf(L"Axis"), L"Category");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  EXPECT_EQ(ValueOf(L"AxisType"), L"string");
  EXPECT_EQ(ValueOf(L"TextObject"), L"1");
  EXPECT_EQ(pages_.textPart(), 1);
  EXPECT_EQ(host_.bindings, (std::vector<std::wstring>{L"0:Category", L"1:Title."}));
  EXPECT_EQ(
      Choices(L"TextObject", L"Text"),
      (std::vector<std::wstring>{L"Title", L"Legend", L"Category Axis Label", L"Category Axis Text",
                                 L"Value Axis Label", L"Value Axis Text", L"Series Axis Label", L"Series Axis Text"}));
  // Col (7): spacing and overlap, no plot-null-data, no 3-D items.
  EXPECT_EQ(Enabled(L"Render3D"), -1);  // the general rows are the type's variables
}

TEST_F(GraphPagesTest, PieRemovesTheAxisPageAndItsEnablings) {
  // The general items the enabling rules reach, as the type's variables give them.
  for (const wchar_t* name : {L"Legend", L"Spacing", L"OverlapPercent", L"PlotNullData", L"Render3D", L"Shadecolor",
                              L"Rotation", L"Elevation", L"Perspective", L"Depth"}) {
    Text key(name), description(L"DataType=String\tGroup=General\tStyle=EditText");
    IKX_Property* row = nullptr;
    ASSERT_EQ(list_->AddProperty(key.object, description.object, &row), S_OK);
    row->Release();
  }
  host_.seriesCount = 0;
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  EXPECT_EQ(Enabled(L"Spacing"), 1);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 1);
  EXPECT_EQ(Enabled(L"Legend"), 0);
  EXPECT_EQ(Enabled(L"PlotNullData"), 0);
  EXPECT_EQ(Enabled(L"Depth"), 0);
  EXPECT_EQ(ValueOf(L"Render3D"), L"0");
  EXPECT_EQ(Enabled(L"Render3D"), 0);

  // Col (7) to Pie (13).
  Change(L"GraphType", L"13");
  EXPECT_EQ(host_.graphType, 13);
  EXPECT_FALSE(GroupShown(L"Axis"));
  EXPECT_EQ(pages_.axisPageShown(), 0);
  EXPECT_EQ(Choices(L"TextObject", L"Text"), (std::vector<std::wstring>{L"Title", L"Legend", L"Pie Graph Labels"}));
  EXPECT_EQ(ValueOf(L"TextObject"), L"1");
  EXPECT_EQ(Enabled(L"Spacing"), 0);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 0);
  EXPECT_EQ(Enabled(L"Legend"), 1);

  // Pie3D: the 3-D items and Render3D with the graph's flag.
  host_.is3D = 1;
  Change(L"GraphType", L"17");
  EXPECT_EQ(Enabled(L"Depth"), 1);
  EXPECT_EQ(Enabled(L"Render3D"), 1);
  EXPECT_EQ(ValueOf(L"Render3D"), L"1");
  EXPECT_FALSE(GroupShown(L"Axis"));

  // Back to Line (12): the Axis page returns on the category axis with its items.
  host_.is3D = 0;
  Change(L"GraphType", L"12");
  EXPECT_TRUE(GroupShown(L"Axis"));
  EXPECT_EQ(ValueOf(L"Axis"), L"Category");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  EXPECT_EQ(Enabled(L"PlotNullData"), 1);
  EXPECT_EQ(Enabled(L"Spacing"), 0);
  EXPECT_EQ(Enabled(L"OverlapPercent"), 0);
  EXPECT_EQ(Enabled(L"DropLines"), 1);
  Change(L"Axis", L"Values");
  EXPECT_EQ(pages_.axisName(), L"Values");
  EXPECT_EQ(Enabled(L"DropLines"), 1);
  EXPECT_EQ(host_.bindings.back(), L"0:Values");
}

TEST_F(GraphPagesTest, AxisItemsFollowTheAxisAndItsDataType) {
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  // Values axis of a date: RoundToUnit offers Default to Days; auto-scaled bounds are empty.
  host_.dataTypes[2] = 4;
  Change(L"Axis", L"Values");
  EXPECT_EQ(ValueOf(L"AxisType"), L"date");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis"),
            (std::vector<std::wstring>{L"Default (0)", L"Year (1)", L"Months (2)", L"Days (3)"}));
  EXPECT_EQ(Enabled(L"RoundTo"), 1);
  EXPECT_EQ(Enabled(L"RoundToUnit"), 1);
  EXPECT_EQ(Enabled(L"MinimumValue"), 0);
  EXPECT_EQ(ValueOf(L"MinimumValue"), L"");
  Text three(L"3");
  IKX_Property* unit = Item(L"RoundToUnit");
  unit->SetValueAsString(three.object);
  EXPECT_EQ(ValueOf(L"RoundToUnit"), L"3");  // the value part of "Days (3)|3"
  // Time: Hours to Microseconds only; datetime: all eight.
  host_.dataTypes[2] = 5;
  Change(L"Axis", L"Values");
  EXPECT_EQ(ValueOf(L"AxisType"), L"time");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis"),
            (std::vector<std::wstring>{L"Hours (4)", L"Minutes (5)", L"Seconds (6)", L"Microseconds (7)"}));
  host_.dataTypes[2] = 3;
  Change(L"Axis", L"Values");
  EXPECT_EQ(ValueOf(L"AxisType"), L"datetime");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis").size(), 8u);
  // A number leaves the choices as they were and shows the bounds when not auto-scaled.
  host_.dataTypes[2] = 2;
  host_.autoScale[2] = 0;
  Change(L"Axis", L"Values");
  EXPECT_EQ(ValueOf(L"AxisType"), L"number");
  EXPECT_EQ(Choices(L"RoundToUnit", L"Axis").size(), 8u);
  EXPECT_EQ(Enabled(L"RoundTo"), 0);
  EXPECT_EQ(Enabled(L"MinimumValue"), 1);
  EXPECT_EQ(Enabled(L"MaximumValue"), 1);
  EXPECT_EQ(ValueOf(L"MinimumValue"), L"5");
  EXPECT_EQ(ValueOf(L"MaximumValue"), L"50");
  EXPECT_EQ(Enabled(L"MajorDivisions"), 1);
  // The category axis of a Col graph: the scale items off; of a Scatter graph on.
  Change(L"Axis", L"Category");
  EXPECT_EQ(Enabled(L"ScaleType"), 0);
  EXPECT_EQ(Enabled(L"OriginLine"), 0);
  EXPECT_EQ(Enabled(L"MinimumValue"), 0);
  host_.graphType = 14;
  Change(L"Axis", L"Category");
  EXPECT_EQ(Enabled(L"ScaleType"), 1);
  EXPECT_EQ(Enabled(L"OriginLine"), 1);
  EXPECT_EQ(Enabled(L"MinorTic"), 1);
  // A 2-D graph's series axis shows "string" and leaves every other item as it was.
  Change(L"Axis", L"Series");
  EXPECT_EQ(ValueOf(L"AxisType"), L"string");
  EXPECT_EQ(Enabled(L"ScaleType"), 1);
  EXPECT_EQ(Enabled(L"RoundTo"), 1);
  EXPECT_EQ(Enabled(L"MinimumValue"), 0);
}

TEST_F(GraphPagesTest, SeriesChoiceOnceAndSeriesOffClearsIt) {
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  EXPECT_EQ(pages_.seriesChoicePresent(), 1);
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  Change(L"DataSeriesOnOff", L"0");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value"}));
  EXPECT_EQ(Field(L"series"), nullptr);
  EXPECT_EQ(Enabled(L"DataSeries"), 0);
  EXPECT_EQ(host_.hasSeries.back(), 0);
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Enabled(L"DataSeries"), 1);
  EXPECT_EQ(ValueOf(L"DataSeries"), L"");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  Change(L"DataSeriesOnOff", L"1");
  EXPECT_EQ(Choices(L"Axis", L"Axis"), (std::vector<std::wstring>{L"Category", L"Value", L"Series"}));
  // A series expression typed: stored, the engine told the graph has series.
  Change(L"DataSeries", L"emp_name");
  ASSERT_NE(Field(L"series"), nullptr);
  EXPECT_STREQ(Field(L"series"), L"emp_name");
  EXPECT_EQ(host_.hasSeries.back(), 1);
  EXPECT_EQ(host_.axisTypes.back(), std::make_pair(0, 1));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GraphPagesTest, ExpressionsAreCheckedAndErrorsShownInThePaintersBoxes) {
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  host_.axisTypes.clear();
  context_.modified = 0;
  // A blank value expression: message 3766, Values shows "1", nothing stored or told.
  Change(L"DataValues", L"   ");
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"NULL expression is not valid."}));
  EXPECT_EQ(g_boxStyles, (std::vector<uint32_t>{MB_ICONWARNING}));
  EXPECT_EQ(ValueOf(L"DataValues"), L"1");
  EXPECT_STREQ(Field(L"values"), L"sum(emp_id for graph)");
  EXPECT_TRUE(host_.axisTypes.empty());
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
  EXPECT_TRUE(host_.axisTypes.empty());
  // Valid ones are stored and type their axes: a number, a date column.
  g_boxes.clear();
  Change(L"DataValues", L"count(emp_name for graph)");
  EXPECT_STREQ(Field(L"values"), L"count(emp_name for graph)");
  Change(L"DataCategory", L"hired");
  EXPECT_STREQ(Field(L"category"), L"hired");
  EXPECT_EQ(host_.axisTypes, (std::vector<std::pair<int, int>>{{2, 2}, {1, 4}}));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(context_.modified, 1);
  // Rows: a group level, the page, all rows.
  for (const wchar_t* rows : {L"1", L"-1", L"0"}) {
    Change(L"DataRows", rows);
    EXPECT_STREQ(Field(L"range"), rows);
  }
}

TEST_F(GraphPagesTest, GraphReportDisablesRowsAndEmptyExpressionsAreReported) {
  context_.style = 3;
  wchar_t** values = &host_.record->kindValues[pgvKindFieldIndex(GV_KIND_GRAPH, L"values")];
  KcPoolFree(context_.pool, *values);
  *values = nullptr;
  ASSERT_EQ(pages_.Attach(list_), S_OK);
  EXPECT_EQ(Enabled(L"DataRows"), 0);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"NULL expression is not valid."}));
  EXPECT_EQ(ValueOf(L"DataValues"), L"");
  EXPECT_EQ(host_.axisTypes, (std::vector<std::pair<int, int>>{{1, 1}}));
}
