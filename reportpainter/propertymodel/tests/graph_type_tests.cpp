// The graph control's property type over a report loaded onto a real canvas: its 267
// properties in order, the conditional-expression rules, and every conversion between the
// list's texts and the engine's graph object, read back from the engine itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_graph.h"
#include "kxcommon/kc_format.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// Report source loaded for each test of this fixture. The tests rest on its values: the control is
// found by the name g_sales, category takes the char column dept and so makes a text axis, and
// values takes a sum and makes a number axis. Because values.autoscale is 1 here, a test that
// needs stored bounds has to switch it off first.
const wchar_t kGraphSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\nsummary(height=220)\r\n"
    L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=char(10) name=region "
    L"dbname=\"region\") column=(type=number name=amount dbname=\"amount\"))\r\n"
    L"graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
    L"title=\"Sales\" series=\"region\" series.sort=\"1\" category=\"dept\" category.sort=\"2\" "
    L"values=\"sum(amount for graph)\" values.label=\"Amount\" values.autoscale=\"1\" rotation=\"-20\" "
    L"elevation=\"20\" perspective=\"2\" depth=\"100\" legend=\"2\" range=0 accessiblename=\"Sales graph\")\r\n";

// The sixteen names that come first among the graph's own. Letter case counts, since the order
// test compares these strings exactly, so "border" and "backcolor" stay in lower case beside
// "Color".
const wchar_t* const kGeneralNames[] = {L"border",    L"Color",         L"backcolor",      L"Shadecolor",
                                        L"GraphType", L"Render3D",      L"Legend",         L"Perspective",
                                        L"Elevation", L"Rotation",      L"OverlapPercent", L"Spacing",
                                        L"Depth",     L"Sizetodisplay", L"Title",          L"PlotNullData"};
// Twenty-two words, repeated for each axis. Their order also gives the ids: AutoScale at position
// 0 of the category axis is 303, and Sort at position 21 is 303 + 21 = 324.
const wchar_t* const kAxisWords[] = {L"AutoScale",      L"DisplayEveryNLabels",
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
// Eighteen words, repeated for each text family. An id is the family's first id plus the position
// here: Font.Face is at position 6, so Category.dispattr.font.face is 371 + 6 = 377 and
// Title.Dispattr.Font.Face is 519 + 6 = 525.
const wchar_t* const kTextWords[] = {
    L"Alignment",        L"AutoSize",   L"BackColor",          L"DisplayExpression", L"Font.CharSet",
    L"Font.Escapement",  L"Font.Face",  L"Font.Family",        L"Font.Height",       L"Font.Italic",
    L"Font.Orientation", L"Font.Pitch", L"Font.Strikethrough", L"Font.Underline",    L"Font.Weight",
    L"Font.Width",       L"Format",     L"TextColor"};

// Works on its own copy, so the caller's text keeps its case. The cast is needed because towlower
// returns a wint_t.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The 267 names in their registration order, spelled as each family spells them.
std::vector<std::wstring> ExpectedNames() {
  // The total is 16 general names, 3 axes of 22 words, 10 text families of 18 and 5 closing names:
  // 16 + 66 + 180 + 5 = 267.
  std::vector<std::wstring> names(std::begin(kGeneralNames), std::end(kGeneralNames));
  // The registration order of the axes is category, series, values. The engine numbers them
  // differently: series is 0, category 1 and values 2, as the tables further down use them.
  for (const wchar_t* axis : {L"Category.", L"Series.", L"Values."})
    for (const wchar_t* word : kAxisWords) names.push_back(std::wstring(axis) + word);
  // Appends one family of eighteen names to the list captured by reference. The flags choose
  // spellings: all lower case, or one word with a different capital, because the families do not
  // agree on AutoSize, BackColor and Font.CharSet.
  auto family = [&](const std::wstring& prefix, bool lower, bool autosize, bool backcolor, bool charset) {
    for (std::wstring word : kTextWords) {
      // Lowering comes first, so the three comparisons below cannot match in a lower-case family.
      // No call combines the lower flag with another one.
      if (lower) word = Lower(word);
      if (autosize && word == L"AutoSize") word = L"Autosize";
      if (backcolor && word == L"BackColor") word = L"Backcolor";
      if (charset && word == L"Font.CharSet") word = L"Font.Charset";
      names.push_back(prefix + word);
    }
  };
  // The order of these ten calls is the registration order, not the id order: Dispattr starts at
  // 409, while Category.dispattr after it starts at 371.
  family(L"Dispattr.", false, true, true, false);
  family(L"Category.dispattr.", true, false, false, false);
  family(L"Category.labeldispattr.", true, false, false, false);
  family(L"Values.Dispattr.", false, false, false, false);
  family(L"Values.LabelDispattr.", false, false, false, false);
  family(L"Series.Dispattr.", false, false, false, true);
  family(L"Series.LabelDispattr.", false, false, false, true);
  family(L"Legend.Dispattr.", false, true, false, true);
  family(L"Pie.Dispattr.", false, false, false, false);
  family(L"Title.Dispattr.", false, false, false, false);
  // These five close the list. Their ids lie far apart, the accessibility texts from 266 and
  // Enabled at 573, so position and id must not be derived from each other across families.
  for (const wchar_t* name :
       {L"AccessibleName", L"AccessibleDescription", L"AccessibleRole", L"Enabled", L"FocusRectangle"})
    names.push_back(name);
  return names;
}

// Gives each test two views of one control: type_, the property type that is written and read by
// name or id, and graph_, the engine's own object. Tests write through the first and check on the
// second, so a conversion that is wrong in both directions cannot cancel itself out unseen.
class GraphType : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kGraphSource; }
  void SetUp() override {
    // The base set-up has to run first, because the lines below use its canvas and the loaded
    // control.
    PropertyTypeFixture::SetUp();
    type_ = TypeOf(L"g_sales");
    // A fatal failure in SetUp keeps the test body from running, so the tests use both pointers
    // without checking them again.
    ASSERT_NE(type_, nullptr);
    graph_ = kxDrawGraphGetHandle(context_.canvas, Named(L"g_sales"));
    ASSERT_NE(graph_, nullptr);
  }
  // An unchecked downcast in two steps, through the common base class. It holds only while type_
  // is the type made for a graph control.
  CMT_GV_TYPE_graphGob* Graph() { return static_cast<CMT_GV_TYPE_graphGob*>(static_cast<CMT_GV_TYPE*>(type_)); }
  // The value slot by id (ids the type does not register included): the text or "-" for
  // none, "!" and the result for a failure.
  std::wstring Slot(int32_t id) {
    Text value;
    const HRESULT result = Graph()->GetPropertyValue(id, value.out());
    // The result is written as an unsigned decimal number, so an expected failure has to be built
    // with the same cast, as the check of id 430 does.
    if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"-";
  }
  // Writes by id and returns the type's own result. Writing by name through Set can report another
  // one: for Values.Sort this gives E_ACCESSDENIED and Set gives E_FAIL.
  HRESULT SetSlot(int32_t id, const wchar_t* value) {
    Text text(value);
    return Graph()->SetPropertyValue(id, text.object);
  }
  int32_t Axis(int (*get)(void*, int32_t, int32_t*), int32_t axis) {
    // Starts at -99, a value no table here expects, so a getter that reports success without
    // storing anything still fails the comparison.
    int32_t value = -99;
    EXPECT_EQ(get(graph_, axis, &value), 0);
    return value;
  }
  // The same read for values that belong to the whole graph and take no axis number.
  int32_t Engine(int (*get)(void*, int32_t*)) {
    int32_t value = -99;
    EXPECT_EQ(get(graph_, &value), 0);
    return value;
  }
  // Looks the record up anew at each call, by the control's name.
  GvControlRecord* GraphRecord() { return Record(Named(L"g_sales")); }

  IMT_TypeQuery* type_ = nullptr;
  void* graph_ = nullptr;
};

// Registering the graph's variables leaves the undo manager unlocked, as it was or not.
TEST_F(GraphType, RegistrationLeavesTheUndoManagerUnlocked) {
  // One round starts with the undo manager unlocked and one with it locked. Both must end
  // unlocked, so the earlier state is not restored.
  for (int32_t before : {0, 1}) {
    undo_->SetLocked(before);
    IMT_TypeQuery* type = nullptr;
    // Makes a second type for the same control while the fixture's own one is still alive.
    ASSERT_EQ(pgvCreatePropertyType(&context_, GraphRecord(), Named(L"g_sales"), &type), S_OK);
    // Neither 0 nor 1, so a call that leaves the variable alone is noticed.
    int32_t locked = -1;
    EXPECT_EQ(undo_->IsLocked(&locked), S_OK);
    EXPECT_EQ(locked, 0) << before;
    // Both types describe the same control, so they must register equally many variables.
    EXPECT_EQ(static_cast<CMT_GV_TYPE*>(type)->variables().size(),
              static_cast<CMT_GV_TYPE*>(type_)->variables().size());
    // The creating call hands a reference to its caller, who has to give it back.
    type->Release();
  }
}

TEST_F(GraphType, RegistersItsPropertiesInOrder) {
  int32_t id = 0;
  EXPECT_EQ(type_->GetSystemTypeID(&id), S_OK);
  EXPECT_EQ(id, 312);
  IKX_PropertySet* keys = nullptr;
  // QueryInterface adds a reference on success, which the Release after the read gives back.
  ASSERT_EQ(type_->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  Text key(L"kx_help"), help;
  keys->GetPropertyAsString(key.object, help.out());
  keys->Release();
  EXPECT_EQ(help.str(), L"Gridvale_graph");

  const std::vector<std::wstring> expected = ExpectedNames();
  // Checks the expected list itself first. A word dropped from the tables above then shows up as a
  // wrong count and not as a long list mismatch.
  ASSERT_EQ(expected.size(), 267u);
  const std::vector<std::wstring> names = Names(type_);
  // Strictly greater, since the positioned rows stand in front of the graph's own. It also
  // guarantees that the index used below for the last positioned row exists.
  ASSERT_GT(names.size(), expected.size());
  // Takes the last 267 names, so the test does not depend on how many positioned rows come before
  // them.
  const std::vector<std::wstring> own(names.end() - static_cast<std::ptrdiff_t>(expected.size()), names.end());
  EXPECT_EQ(own, expected);
  // The positioned rows come first: none of them is one of the graph's own.
  EXPECT_EQ(std::find(expected.begin(), expected.end(), names[names.size() - expected.size() - 1]), expected.end());

  // Ids and descriptors of each family's ends.
  struct Row {
    const wchar_t* name;
    int32_t id;
    // Only the beginning of the descriptor is compared. An empty text here means that the whole
    // descriptor must be empty.
    const wchar_t* descriptorStart;
  };
  // The ends of a family pin down its whole id range: Category.AutoScale 303 to Category.Sort 324
  // is 22 ids, Dispattr.Alignment 409 to Dispattr.TextColor 426 is 18. Rows from the middle work
  // too: Font.Charset is at position 4, so 486 puts the start of Series.Dispattr at 482. The
  // descriptors are compared with their letter case, and Title's begins with "Datatype" where
  // others have "DataType".
  const Row rows[] = {
      {L"border", 370, L"DataType=String\tGroup=General\tOrder=0\tStyle=SingleChoice\tLabel=Border\t"},
      {L"GraphType", 428, L"DataType=String\tGroup=General\tOrder=0\tStyle=SingleChoice\tLabel=GraphType\t"},
      {L"Render3D", 429, L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=1\tfalse=0\tLabel=Render3D"},
      {L"Title", 518, L"Datatype=string\tGroup=General\tOrder=1\tStyle=EditText\tLabel=Title"},
      {L"PlotNullData", 472, L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean"},
      {L"Category.AutoScale", 303, L"none"},
      {L"Category.Sort", 324, L"none"},
      {L"Series.AutoScale", 325, L"none"},
      {L"Series.Sort", 346, L"none"},
      {L"Values.AutoScale", 347, L"none"},
      {L"Values.Sort", 368, L"none"},
      {L"Dispattr.Alignment", 409, L""},
      {L"Dispattr.TextColor", 426, L""},
      {L"Category.dispattr.alignment", 371, L"none"},
      {L"Category.labeldispattr.textcolor", 406, L"none"},
      {L"Values.Dispattr.Alignment", 537, L"none"},
      {L"Values.LabelDispattr.TextColor", 572, L"none"},
      {L"Series.Dispattr.Font.Charset", 486, L"none"},
      {L"Series.LabelDispattr.Alignment", 500, L"none"},
      {L"Legend.Dispattr.Autosize", 434, L"none"},
      {L"Pie.Dispattr.Format", 470, L"none"},
      {L"Title.Dispattr.Alignment", 519, L"none"},
      {L"Title.Dispattr.TextColor", 536, L"none"},
      {L"AccessibleName", 266, L"DataType="},
      {L"AccessibleRole", 268, L"DataType="},
      {L"Enabled", 573, L"DataType="},
      {L"FocusRectangle", 574, L"DataType="},
  };
  for (const Row& row : rows) {
    CMT_GV_VARIABLE* variable = Variable(type_, row.name);
    ASSERT_NE(variable, nullptr) << row.name;
    EXPECT_EQ(variable->id(), row.id) << row.name;
    const std::wstring descriptor = TextOf(variable->descriptor());
    // The empty case needs its own check, because every descriptor starts with an empty text and
    // the prefix test would pass whatever it held.
    if (*row.descriptorStart == L'\0') {
      EXPECT_EQ(descriptor, L"") << row.name;
    } else {
      // Searching backwards from position 0 can match only at the very start, so this is a plain
      // prefix test that does not scan the rest.
      EXPECT_EQ(descriptor.rfind(row.descriptorStart, 0), 0u) << row.name << ": " << descriptor;
    }
  }
  // One descriptor is compared to its end, to show that it closes with an empty Help field.
  EXPECT_EQ(TextOf(Variable(type_, L"Render3D")->descriptor()),
            std::wstring(L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=1\tfalse=0\tLabel=Render3D\t"
                         L"Help="));
}

TEST_F(GraphType, FindsVariablesWhateverTheLetterCase) {
  const struct {
    // Category.Dispattr.Font.Face is registered in lower case after the prefix and
    // Values.LabelDispattr.Font.Face in mixed case. Both are asked for here in the other form and
    // must give the same ids, 377 and 555 + 6 = 561.
    const wchar_t* asked;
    int32_t id;
  } cases[] = {{L"Category.dispattr.font.face", 377},
               {L"Title.Dispattr.Font.Face", 525},
               {L"Category.Dispattr.Font.Face", 377},
               {L"values.labeldispattr.font.face", 561},
               {L"GRAPHTYPE", 428}};
  for (const auto& c : cases) {
    CMT_GV_VARIABLE* variable = Variable(type_, c.asked);
    ASSERT_NE(variable, nullptr) << c.asked;
    EXPECT_EQ(variable->id(), c.id) << c.asked;
  }
}

TEST_F(GraphType, OwnIdsTakeNoConditionalExpression) {
  // id, result of reading, result of writing "1 = 1"
  const struct {
    // Id 499 is the exception in the table. It is the last of Series.Dispattr, 482 + 17, and its
    // write returns S_OK, yet reading stays denied afterwards. The ids on both sides of it, 498
    // and 500, refuse both.
    int32_t id;
    HRESULT get;
    HRESULT set;
  } cases[] = {{370, E_ACCESSDENIED, E_ACCESSDENIED}, {301, E_ACCESSDENIED, E_ACCESSDENIED},
               {303, E_ACCESSDENIED, E_ACCESSDENIED}, {368, E_ACCESSDENIED, E_ACCESSDENIED},
               {428, E_ACCESSDENIED, E_ACCESSDENIED}, {498, E_ACCESSDENIED, E_ACCESSDENIED},
               {499, E_ACCESSDENIED, S_OK},           {500, E_ACCESSDENIED, E_ACCESSDENIED},
               {572, E_ACCESSDENIED, E_ACCESSDENIED}, {574, E_ACCESSDENIED, E_ACCESSDENIED}};
  for (const auto& c : cases) {
    Text out, expression(L"1 = 1");
    // Read before any write, so the refusal does not depend on an earlier expression.
    EXPECT_EQ(Graph()->GetPropertyExpression(c.id, out.out()), c.get) << c.id;
    // A refused read must also leave the output empty, or the caller would own a text it does not
    // expect.
    EXPECT_EQ(out.object, nullptr) << c.id;
    EXPECT_EQ(Graph()->SetPropertyExpression(c.id, expression.object), c.set) << c.id;
    // Reads once more to show that the write left no readable expression, even where it was
    // accepted.
    Text again;
    EXPECT_EQ(Graph()->GetPropertyExpression(c.id, again.out()), c.get) << c.id << " after the write";
  }
  // The accessibility texts and Enabled keep theirs in the record.
  GvControlRecord* record = GraphRecord();
  ASSERT_NE(record, nullptr);
  // "(denied)" is how the helper shows a refused read. A property that can take an expression
  // refuses reading too as long as it has none.
  EXPECT_EQ(Expression(type_, L"Enabled"), L"(denied)");
  EXPECT_EQ(SetExpr(type_, L"Enabled", L"if(1=1,'yes','no')"), S_OK);
  EXPECT_EQ(Expression(type_, L"Enabled"), L"if(1=1,'yes','no')");
  // Looks into the record itself, to show that the text is stored there and is not merely echoed
  // by the type.
  ASSERT_NE(record->enabledExpression, nullptr);
  EXPECT_STREQ(record->enabledExpression, L"if(1=1,'yes','no')");
  EXPECT_EQ(SetExpr(type_, L"AccessibleName", L"dept"), S_OK);
  EXPECT_EQ(Expression(type_, L"AccessibleName"), L"dept");
  EXPECT_EQ(SetExpr(type_, L"AccessibleDescription", L"region"), S_OK);
  EXPECT_EQ(Expression(type_, L"AccessibleDescription"), L"region");
  // A null text removes the expression, after which reading is refused again as before the first
  // write.
  EXPECT_EQ(SetExpr(type_, L"AccessibleName", nullptr), S_OK);
  EXPECT_EQ(Expression(type_, L"AccessibleName"), L"(denied)");
  // Another id goes to the positioned kind.
  EXPECT_EQ(SetExpr(type_, L"X", L"10 + 1"), S_OK);
  EXPECT_EQ(Expression(type_, L"X"), L"10 + 1");
}

TEST_F(GraphType, GraphTypesMapToTheEngineNumbers) {
  // Indexed by property number minus one. Numbers 1 to 14 map to the number below them, 15 and 16
  // map to themselves, and 17 takes the 14 left free: engine[16] is 14. Taking one off everywhere
  // would be wrong for the last three.
  const int32_t engine[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};
  for (int property = 1; property <= 17; ++property) {
    const std::wstring text = std::to_wstring(property);
    ASSERT_EQ(Set(type_, L"GraphType", text.c_str()), S_OK) << property;
    // The type also keeps the number in a field of its own, checked here next to the engine's
    // number and the text read back.
    EXPECT_EQ(Graph()->graphType_, property);
    EXPECT_EQ(Engine(&GveGraphGetType), engine[property - 1]) << property;
    EXPECT_EQ(Value(type_, L"GraphType"), text) << property;
  }
  // Outside the table: the number is cached as written, the engine takes 7 (Col3D).
  const struct {
    const wchar_t* written;
    // "Pie" is not a number and is cached as 0. A name is not looked up, although the property
    // offers a choice of types.
    int16_t cached;
  } outside[] = {{L"0", 0}, {L"99", 99}, {L"Pie", 0}, {L"-3", -3}};
  for (const auto& c : outside) {
    // Id 428 is GraphType. For "99" the steps are: the field holds 99, the engine gets 7, reading
    // turns 7 into "8", and the field then holds 8.
    ASSERT_EQ(SetSlot(428, c.written), S_OK) << c.written;
    EXPECT_EQ(Graph()->graphType_, c.cached) << c.written;
    EXPECT_EQ(Engine(&GveGraphGetType), 7) << c.written;
    EXPECT_EQ(Slot(428), L"8") << c.written;
    // Has to come after the read above, since it is the read that replaces the cached number.
    EXPECT_EQ(Graph()->graphType_, 8) << "reading caches the read number";
  }
  // Engine numbers read back through the table.
  const struct {
    int32_t engine;
    const wchar_t* shown;
  } read[] = {{6, L"7"}, {14, L"17"}, {15, L"15"}, {16, L"16"}, {0, L"1"}};
  for (const auto& c : read) {
    // Sets the number on the engine's object directly, past the property type, so only the reading
    // direction is tested.
    GveGraphSetType(graph_, c.engine);
    EXPECT_EQ(Slot(428), c.shown) << c.engine;
  }
  // Unknown engine numbers read as property 7, which is engine 6. This differs from the writing
  // side, where an unknown property number becomes engine 7, shown as 8.
  EXPECT_EQ(CMT_GV_TYPE_graphGob::GraphTypeFromEngine(17), 7);
  EXPECT_EQ(CMT_GV_TYPE_graphGob::GraphTypeFromEngine(-1), 7);
}

TEST_F(GraphType, LineStylesTicksAndScalesAreRenumbered) {
  // (property, axis, written, engine after the write, read back). Frame, MajorGridLine and
  // OriginLine take the list's numbering like the other line styles: "0" (None) is the
  // engine's 5, as the report source's frame="0" is.
  const struct {
    const wchar_t* property;
    // The getter travels with its row, so one loop serves all the axis properties. It must belong
    // to the property named in the same row, and the axis number must fit the prefix.
    int (*get)(void*, int32_t, int32_t*);
    int32_t axis;
    // Line styles go down by one and 0 becomes 5: "3" is stored as 2 and shown as "3". An unknown
    // number such as "9" is stored as 0 and comes back as "1", while a text such as "dash" counts
    // as 0 and so is stored as 5. Ticks have no 0: both "0" and "9" are stored as 2 and come back
    // as "3". The two scale properties fall back to engine 0, shown as "1".
    const wchar_t* written;
    int32_t engine;
    // Usually equal to the written text, but not for fallbacks, nor for RoundToUnit, where the
    // engine keeps 8 and the property shows "0".
    const wchar_t* shown;
  } cases[] = {
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"0", 5, L"0"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"1", 0, L"1"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"2", 1, L"2"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"3", 2, L"3"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"4", 3, L"4"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"5", 4, L"5"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"9", 0, L"1"},
      {L"Category.DropLines", &GveGraphGetAxisDropLines, 1, L"dash", 5, L"0"},
      {L"Series.MinorGridLine", &GveGraphGetAxisMinorGridLine, 0, L"0", 5, L"0"},
      {L"Values.PrimaryLine", &GveGraphGetAxisPrimaryLine, 2, L"3", 2, L"3"},
      {L"Values.SecondaryLine", &GveGraphGetAxisSecondaryLine, 2, L"5", 4, L"5"},
      {L"Category.Frame", &GveGraphGetAxisFrame, 1, L"0", 5, L"0"},
      {L"Category.Frame", &GveGraphGetAxisFrame, 1, L"3", 2, L"3"},
      {L"Values.MajorGridLine", &GveGraphGetAxisMajorGridLine, 2, L"5", 4, L"5"},
      {L"Values.OriginLine", &GveGraphGetAxisOriginLine, 2, L"2", 1, L"2"},
      {L"Values.OriginLine", &GveGraphGetAxisOriginLine, 2, L"0", 5, L"0"},
      {L"Values.MajorTic", &GveGraphGetAxisMajorTic, 2, L"1", 0, L"1"},
      {L"Values.MajorTic", &GveGraphGetAxisMajorTic, 2, L"2", 1, L"2"},
      {L"Values.MajorTic", &GveGraphGetAxisMajorTic, 2, L"3", 2, L"3"},
      {L"Values.MajorTic", &GveGraphGetAxisMajorTic, 2, L"4", 3, L"4"},
      {L"Values.MajorTic", &GveGraphGetAxisMajorTic, 2, L"9", 2, L"3"},
      {L"Series.MinorTic", &GveGraphGetAxisMinorTic, 0, L"0", 2, L"3"},
      {L"Values.ScaleType", &GveGraphGetAxisScaleType, 2, L"2", 1, L"2"},
      {L"Values.ScaleType", &GveGraphGetAxisScaleType, 2, L"3", 2, L"3"},
      {L"Values.ScaleType", &GveGraphGetAxisScaleType, 2, L"1", 0, L"1"},
      {L"Values.ScaleType", &GveGraphGetAxisScaleType, 2, L"7", 0, L"1"},
      {L"Values.ScaleValue", &GveGraphGetAxisScaleValue, 2, L"2", 1, L"2"},
      {L"Values.ScaleValue", &GveGraphGetAxisScaleValue, 2, L"3", 2, L"3"},
      {L"Values.ScaleValue", &GveGraphGetAxisScaleValue, 2, L"4", 3, L"4"},
      {L"Values.ScaleValue", &GveGraphGetAxisScaleValue, 2, L"1", 0, L"1"},
      {L"Values.AutoScale", &GveGraphGetAxisAutoScale, 2, L"0", 0, L"0"},
      {L"Values.AutoScale", &GveGraphGetAxisAutoScale, 2, L"1", 1, L"1"},
      {L"Values.MajorDivisions", &GveGraphGetAxisMajorDivisions, 2, L"4", 4, L"4"},
      {L"Values.MinorDivisions", &GveGraphGetAxisMinorDivisions, 2, L"2", 2, L"2"},
      {L"Category.DisplayEveryNLabels", &GveGraphGetAxisDisplayEveryNLabels, 1, L"3", 3, L"3"},
      {L"Category.ShadeBackEdge", &GveGraphGetAxisShadeBackEdge, 1, L"1", 1, L"1"},
      {L"Values.RoundToUnit", &GveGraphGetAxisRoundToUnit, 2, L"8", 8, L"0"},
  };
  // The rows run in order on one graph and each writes before it reads, so a row does not depend
  // on those before it.
  for (const auto& c : cases) {
    const std::wstring label = std::wstring(c.property) + L"=" + c.written;
    ASSERT_EQ(Set(type_, c.property, c.written), S_OK) << label;
    EXPECT_EQ(Axis(c.get, c.axis), c.engine) << label;
    EXPECT_EQ(Value(type_, c.property), c.shown) << label;
  }
  // The maps alone, both ways, beyond what the engine keeps.
  const int32_t fromEngine[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {6, 1}, {-1, 1}};
  for (const auto& m : fromEngine) EXPECT_EQ(CMT_GV_TYPE_graphGob::LineStyleFromEngine(m[0]), m[1]) << m[0];
  // The inverse of the map above for 0 to 5. Other numbers become engine 0, which reads back as 1,
  // so both directions agree on the fallback.
  const int32_t toEngine[][2] = {{0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}, {-1, 0}};
  for (const auto& m : toEngine) EXPECT_EQ(CMT_GV_TYPE_graphGob::LineStyleToEngine(m[0]), m[1]) << m[0];
  // Unknown engine ticks become 3, and in the table below unknown list numbers become engine 2,
  // which is the same tick.
  const int32_t tickFrom[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {9, 3}, {-1, 3}};
  for (const auto& m : tickFrom) EXPECT_EQ(CMT_GV_TYPE_graphGob::TickFromEngine(m[0]), m[1]) << m[0];
  const int32_t tickTo[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 2}, {5, 2}};
  for (const auto& m : tickTo) EXPECT_EQ(CMT_GV_TYPE_graphGob::TickToEngine(m[0]), m[1]) << m[0];
  // An attribute index outside 0-20 reads no string and writes nothing.
  Text none;
  // 21 is the first index past the range. The call succeeds, so the missing text is the only sign
  // that there was nothing to read.
  EXPECT_EQ(Graph()->GetAxisAttribute(none.out(), 21, 1), S_OK);
  EXPECT_EQ(none.object, nullptr);
  Text some(L"3");
  // An index out of range is ignored without an error on writing as well, so S_OK does not prove
  // that a value was stored.
  EXPECT_EQ(Graph()->SetAxisAttribute(some.object, 25, 1), S_OK);
}

TEST_F(GraphType, RoundToIsKeptInSinglePrecision) {
  const struct {
    const wchar_t* property;
    int32_t axis;
    const wchar_t* written;
    // The expected value passes through float first. 0.1f widened to double is about 0.100000001,
    // so comparing with the double 0.1 would fail. 2.5 and 1000 are exact in both precisions and
    // need no cast.
    double engine;
  } cases[] = {{L"Series.RoundTo", 0, L"abc", 0.0},
               {L"Series.RoundTo", 0, L"0.1", static_cast<double>(0.1f)},
               {L"Values.RoundTo", 2, L"2.5", 2.5},
               {L"Values.RoundTo", 2, L"1e3", 1000.0},
               {L"Category.RoundTo", 1, L"-0.3", static_cast<double>(-0.3f)}};
  wchar_t compiled[60] = L"";
  // The format has to be compiled before KcFormatNumber can use it. One compiled copy serves all
  // the rows.
  ASSERT_EQ(KcFormatCompileNumber(compiled, L"[general]", 60), KC_FORMAT_OK);
  for (const auto& c : cases) {
    ASSERT_EQ(Set(type_, c.property, c.written), S_OK) << c.written;
    // An exact comparison is right here, since both sides are the same float widened to double.
    EXPECT_EQ(GveGraphGetAxisRoundTo(graph_, c.axis), c.engine) << c.written;
    wchar_t text[40] = L"";
    // The expected text comes from the same formatting routine and not from a literal, as the
    // digits of a widened float are easy to get wrong by hand.
    KcFormatNumber(text, 40, compiled, c.engine, 0);
    EXPECT_EQ(Value(type_, c.property), text) << c.written;
  }
  // The last write to axis 0 was "0.1". The later rows go to the values and category axes, so the
  // series axis still holds it.
  EXPECT_NE(GveGraphGetAxisRoundTo(graph_, 0), 0.1) << "0.1 is not kept at double precision";
}

TEST_F(GraphType, BoundsAreSetTogether) {
  // The report source turns autoscale on, and the graph keeps no bounds of its own in that state,
  // so it has to be off before the first write.
  ASSERT_EQ(Set(type_, L"Values.AutoScale", L"0"), S_OK);
  // Writing one bound passes the other as the axis holds it.
  const struct {
    // The rows build on each other and must stay in this order. After 10, 100, 2.5 and 1e3 the
    // axis holds 2.5 to 1000. Then 5000 as minimum lies above the maximum, and "abc" and "1" as
    // maximum do not get past the minimum, so the pair stays as it is.
    const wchar_t* property;
    const wchar_t* written;
    double minimum;
    // -1 means that the maximum is not checked, as nothing has been written to it when the first
    // row runs.
    double maximum;
  } cases[] = {
      {L"Values.MinimumValue", L"10", 10, -1},      {L"Values.MaximumValue", L"100", 10, 100},
      {L"Values.MinimumValue", L"2.5", 2.5, 100},   {L"Values.MaximumValue", L"1e3", 2.5, 1000},
      {L"Values.MinimumValue", L"5000", 2.5, 1000}, {L"Values.MaximumValue", L"abc", 2.5, 1000},
      {L"Values.MaximumValue", L"1", 2.5, 1000},
  };
  for (const auto& c : cases) {
    const std::wstring label = std::wstring(c.property) + L"=" + c.written;
    // Writing succeeds even for bounds that are not taken over, so only the engine's attributes
    // tell whether a value arrived.
    ASSERT_EQ(Set(type_, c.property, c.written), S_OK) << label;
    // Zeroed afresh for each row, so a field the call does not fill cannot carry over a value from
    // the row before.
    GveGraphPartAttributes a{};
    ASSERT_EQ(GveGraphGetPartAttributes(graph_, 2, &a), 0);
    EXPECT_EQ(a.autoScale, 0);
    EXPECT_EQ(a.dataType, 2) << "a number axis";
    EXPECT_EQ(a.minimum, c.minimum) << label;
    if (c.maximum >= 0) {
      EXPECT_EQ(a.maximum, c.maximum) << label;
    }
  }
  EXPECT_EQ(Value(type_, L"Values.MinimumValue"), L"2.5");
  EXPECT_EQ(Value(type_, L"Values.MaximumValue"), L"1000");
  // With autoscale on the graph keeps no bounds of its own.
  ASSERT_EQ(Set(type_, L"Values.AutoScale", L"1"), S_OK);
  // The bounds written above do not show through once autoscale is on; the text is empty and not
  // "1000".
  EXPECT_EQ(Value(type_, L"Values.MaximumValue"), L"");
  // The category axis of this graph is a text axis: its bounds read empty.
  EXPECT_EQ(Value(type_, L"Category.MaximumValue"), L"");
}

TEST_F(GraphType, GeneralValuesReachTheGraph) {
  const struct {
    const wchar_t* property;
    int (*get)(void*, int32_t*);
    // The two switches take numbers: "1" turns them on, while the words "True" and "yes" are
    // stored as 0. FocusRectangle, in the next test, does accept such words.
    const wchar_t* written;
    int32_t engine;
    const wchar_t* shown;
  } cases[] = {
      {L"Color", &GveGraphGetColor, L"255", 255, L"255"},
      {L"backcolor", &GveGraphGetBackColor, L"16777215", 16777215, L"16777215"},
      {L"Shadecolor", &GveGraphGetShadeColor, L"8421504", 8421504, L"8421504"},
      {L"Depth", &GveGraphGetDepth, L"40", 40, L"40"},
      {L"Elevation", &GveGraphGetElevation, L"30", 30, L"30"},
      {L"Perspective", &GveGraphGetPerspective, L"5", 5, L"5"},
      {L"OverlapPercent", &GveGraphGetOverlapPercent, L"25", 25, L"25"},
      {L"Spacing", &GveGraphGetSpacing, L"150", 150, L"150"},
      {L"Legend", &GveGraphGetLegend, L"3", 3, L"3"},
      {L"Rotation", &GveGraphGetRotation, L"-45", -45, L"-45"},
      {L"Rotation", &GveGraphGetRotation, L"60", 60, L"60"},
      {L"Render3D", &GveGraphGetRender3D, L"1", 1, L"1"},
      {L"Render3D", &GveGraphGetRender3D, L"True", 0, L"0"},
      {L"PlotNullData", &GveGraphGetPlotNullData, L"1", 1, L"1"},
      {L"PlotNullData", &GveGraphGetPlotNullData, L"yes", 0, L"0"},
  };
  for (const auto& c : cases) {
    const std::wstring label = std::wstring(c.property) + L"=" + c.written;
    ASSERT_EQ(Set(type_, c.property, c.written), S_OK) << label;
    EXPECT_EQ(Engine(c.get), c.engine) << label;
    EXPECT_EQ(Value(type_, c.property), c.shown) << label;
  }
  ASSERT_EQ(Set(type_, L"Title", L"Sales by region"), S_OK);
  EXPECT_STREQ(GveGraphGetTitle(graph_), L"Sales by region");
  EXPECT_EQ(Value(type_, L"Title"), L"Sales by region");
  ASSERT_EQ(Set(type_, L"Values.Label", L"Total"), S_OK);
  // Axis 2 is the values axis, the same number as in the tables above.
  EXPECT_STREQ(GveGraphGetAxisLabel(graph_, 2), L"Total");
  EXPECT_EQ(Value(type_, L"Values.Label"), L"Total");
  ASSERT_EQ(Set(type_, L"border", L"5"), S_OK);
  // The border is held by the canvas under the control's name and not by the graph object, so it
  // is read from there.
  EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, Named(L"g_sales")), 5);
  EXPECT_EQ(Value(type_, L"border"), L"5");
  EXPECT_EQ(Value(type_, L"AccessibleName"), L"Sales graph");
  ASSERT_EQ(Set(type_, L"AccessibleRole", L"12"), S_OK);
  EXPECT_EQ(Value(type_, L"AccessibleRole"), L"12");
  // Stays 1 after all these writes, so it is a flag and not a count of changes.
  EXPECT_EQ(context_.modified, 1);
}

TEST_F(GraphType, SwitchesOfTheRecord) {
  GvControlRecord* record = GraphRecord();
  ASSERT_NE(record, nullptr);
  // (property, written, record bit set afterwards, read back)
  const struct {
    const wchar_t* property;
    const wchar_t* written;
    // Enabled takes only the exact text "yes"; "YES" and "1" turn it off. FocusRectangle also
    // takes "true" and "1", and Sizetodisplay takes a number other than 0, so "7" is on and reads
    // back as "1". The second "yes" row for Enabled sets the bit again, so that the "1" after it
    // has something to clear.
    bool set;
    const wchar_t* shown;
  } cases[] = {
      {L"Enabled", L"yes", true, L"yes"},         {L"Enabled", L"YES", false, L"no"},
      {L"Enabled", L"yes", true, L"yes"},         {L"Enabled", L"1", false, L"no"},
      {L"FocusRectangle", L"yes", true, L"yes"},  {L"FocusRectangle", L"no", false, L"no"},
      {L"FocusRectangle", L"true", true, L"yes"}, {L"FocusRectangle", L"0", false, L"no"},
      {L"FocusRectangle", L"1", true, L"yes"},    {L"Sizetodisplay", L"1", true, L"1"},
      {L"Sizetodisplay", L"0", false, L"0"},      {L"Sizetodisplay", L"7", true, L"1"},
  };
  for (const auto& c : cases) {
    const std::wstring label = std::wstring(c.property) + L"=" + c.written;
    // Cleared for each row, or a code sent for an earlier row would satisfy the search below.
    listener_.codes.clear();
    ASSERT_EQ(Set(type_, c.property, c.written), S_OK) << label;
    bool bit = false;
    // Enabled has its bit in flagByte, while the other two are bits of flags. The last branch
    // takes any other name as Sizetodisplay, so a new property in the table needs a branch of its
    // own.
    if (wcscmp(c.property, L"Enabled") == 0) bit = (record->flagByte & 0x40) != 0;
    else if (wcscmp(c.property, L"FocusRectangle") == 0) bit = (record->flags & GV_RECORD_FOCUS_RECTANGLE) != 0;
    else bit = (record->flags & GV_RECORD_SIZE_TO_DISPLAY) != 0;
    EXPECT_EQ(bit, c.set) << label;
    EXPECT_EQ(Value(type_, c.property), c.shown) << label;
    if (wcscmp(c.property, L"Sizetodisplay") == 0) {
      EXPECT_NE(std::find(listener_.codes.begin(), listener_.codes.end(), 35034u), listener_.codes.end()) << label;
    }
  }
}

TEST_F(GraphType, SortsAndIdsOfNoValue) {
  // Taken from the engine before any write and compared again later, to show that the refused
  // write for the values axis did not land on one of the other two sorts.
  int32_t category = -1, series = -1;
  ASSERT_EQ(GveGraphGetCategorySort(graph_, &category), 0);
  ASSERT_EQ(GveGraphGetSeriesSort(graph_, &series), 0);
  EXPECT_EQ(Value(type_, L"Category.Sort"), std::to_wstring(category));
  EXPECT_EQ(Value(type_, L"Series.Sort"), std::to_wstring(series));
  // The values axis has no sort: it reads "0" and refuses a write, leaving both sorts.
  EXPECT_EQ(Value(type_, L"Values.Sort"), L"0");
  // The same refusal seen twice: the type itself answers E_ACCESSDENIED, and the write by name
  // reports E_FAIL.
  EXPECT_EQ(SetSlot(368, L"1"), E_ACCESSDENIED);
  EXPECT_EQ(Set(type_, L"Values.Sort", L"1"), E_FAIL);
  int32_t after = -1;
  GveGraphGetCategorySort(graph_, &after);
  EXPECT_EQ(after, category);
  GveGraphGetSeriesSort(graph_, &after);
  EXPECT_EQ(after, series);
  // Category and series sorts are independent.
  ASSERT_EQ(Set(type_, L"Category.Sort", L"1"), S_OK);
  ASSERT_EQ(Set(type_, L"Series.Sort", L"2"), S_OK);
  EXPECT_EQ(Value(type_, L"Category.Sort"), L"1");
  EXPECT_EQ(Value(type_, L"Series.Sort"), L"2");
  // 302 reads no string and 430 nothing; neither takes a value.
  EXPECT_EQ(Slot(302), L"-");
  // Not the same as 302 above: there the read succeeds without a text, here the read itself fails.
  EXPECT_EQ(Slot(430), L"!" + std::to_wstring(static_cast<unsigned>(E_ACCESSDENIED)));
  EXPECT_EQ(SetSlot(302, L"1"), E_ACCESSDENIED);
  EXPECT_EQ(SetSlot(430, L"1"), E_ACCESSDENIED);
  // Ids of the positioned kind are answered by it.
  EXPECT_EQ(Value(type_, L"Name"), L"g_sales");
  EXPECT_EQ(Slot(269), L"10");
}

TEST_F(GraphType, TypesOfTheGraphKindComeAndGo) {
  // Repeated many times on one control while type_ stays alive, so a type that damaged shared
  // state on its way out would disturb a later round.
  for (int i = 0; i < 20; ++i) {
    GvControlRecord* record = GraphRecord();
    IMT_TypeQuery* type = nullptr;
    ASSERT_EQ(pgvCreatePropertyType(&context_, record, Named(L"g_sales"), &type), S_OK);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(pgvPropertyTypeClass(record), L"CMT_GV_TYPE_graphGob");
    EXPECT_EQ(Names(type).size(), Names(type_).size());
    // A count of 0 shows that the creating call left just the caller's reference, and that nothing
    // here, including reading the names, kept another.
    EXPECT_EQ(type->Release(), 0u);
  }
}

}  // namespace
