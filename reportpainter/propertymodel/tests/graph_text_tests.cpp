// The text parts of a graph over a report loaded onto a real canvas: every attribute
// written into the engine's display record and read back, the part of each property id,
// the display-format class of a part, the Text page's enabling and the display-expression
// command with the host's expression answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_graph.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "propertymodel/graph/graph_text.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/graph/proxy_items.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

const wchar_t kGraphSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=120)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=amount dbname=\"amount\") "
    L"retrieve=\"select city, amount from t\")\r\n"
    L"graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"160\" name=gr_one graphtype=\"7\" "
    L"title=\"Sales\")\r\n";

class GraphText : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kGraphSource; }
  void SetUp() override {
    PropertyTypeFixture::SetUp();
    KXDrawGob* gob = Named(L"gr_one");
    ASSERT_NE(gob, nullptr);
    type_ = new CMT_GV_TYPE_positionGob(&context_, Record(gob), gob, 0, 0);
    type_->AddRef();
    state_.type = type_;
    state_.part = 1;
    graph_ = pgvGraphHandle(type_);
    ASSERT_NE(graph_, nullptr);
  }
  void TearDown() override {
    for (IKX_PropertyList* list : lists_) list->Release();
    lists_.clear();
    if (type_) type_->Release();
    type_ = nullptr;
    PropertyTypeFixture::TearDown();
  }
  std::wstring Get(int32_t index, int32_t part) {
    Text value;
    const HRESULT result = pgvGraphGetTextAttribute(state_, value.out(), index, part);
    if (result != S_OK) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"(none)";
  }
  HRESULT Put(int32_t index, int32_t part, const wchar_t* value) {
    Text text(value);
    return pgvGraphSetTextAttribute(state_, text.object, index, part);
  }
  BGRDISPLAYRECORD Record126(int32_t part) {
    BGRDISPLAYRECORD record{};
    EXPECT_EQ(GveGraphGetDisplayKept(graph_, part, &record), 0);
    return record;
  }
  // A list holding the Text page's Alignment and Font.Height items.
  IKX_PropertyList* TextList() {
    IKX_PropertyList* list = nullptr;
    if (FAILED(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 800, &list)) || !list) return nullptr;
    for (const wchar_t* name :
         {L"Dispattr.Alignment", L"Dispattr.Font.Height", L"Dispattr.DisplayExpression", L"Dispattr.Format"}) {
      Text text(name), description(L"DataType=string\tGroup=Text\tOrder=0\tStyle=EditText\tLabel=x");
      IKX_Property* row = nullptr;
      if (SUCCEEDED(list->AddProperty(text.object, description.object, &row)) && row) row->Release();
    }
    lists_.push_back(list);
    return list;
  }
  IKX_Property* Row(IKX_PropertyList* list, const wchar_t* name) {
    Text wanted(name);
    IKX_Property* row = nullptr;
    if (FAILED(list->FindProperty(wanted.object, &row)) || !row) return nullptr;
    row->Release();  // the list keeps it
    return row;
  }
  int Enabled(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    int enabled = -1;
    if (row) row->GetEnabled(&enabled);
    return enabled;
  }
  std::wstring RowValue(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    if (!row) return L"(no row)";
    Text value;
    row->GetValueAsString(value.out());
    return value.object ? value.str() : L"";
  }

  CMT_GV_TYPE_positionGob* type_ = nullptr;
  GvGraphTextState state_{};
  void* graph_ = nullptr;
  std::vector<IKX_PropertyList*> lists_;
};

}  // namespace

// Every family's ids belong to its part, with the attribute index of the id's position;
// ids between and around the families belong to none.
TEST(GraphTextParts, IdsMapToTheirPartAndAttribute) {
  const struct {
    int32_t id;
    int32_t part;
    int32_t index;
  } cases[] = {{409, 0, 22}, {426, 0, 39}, {519, 1, 22}, {536, 1, 39}, {500, 2, 22}, {517, 2, 39}, {389, 3, 22},
               {406, 3, 39}, {555, 4, 22}, {572, 4, 39}, {482, 5, 22}, {499, 5, 39}, {371, 6, 22}, {388, 6, 39},
               {537, 7, 22}, {554, 7, 39}, {433, 8, 22}, {450, 8, 39}, {454, 9, 22}, {471, 9, 39}, {380, 6, 31},
               {370, -1, 0}, {407, -1, 0}, {427, -1, 0}, {451, -1, 0}, {472, -1, 0}, {518, -1, 0}, {573, -1, 0}};
  for (const auto& c : cases) {
    int32_t part = -1, index = 0;
    EXPECT_EQ(gvgraph::TextPartOfId(c.id, &part, &index), c.part >= 0) << c.id;
    if (c.part >= 0) {
      EXPECT_EQ(part, c.part) << c.id;
      EXPECT_EQ(index, c.index) << c.id;
      EXPECT_EQ(gvgraph::kTextFamilyFirst[c.part] + index - 22, c.id);
    }
  }
}

// The Text page's prefixes of parts 1-9; part 0 and other numbers give an empty string.
TEST(GraphTextParts, PrefixesOfTheParts) {
  const wchar_t* const expected[] = {L"",        L"Title.",    L"Series.Label", L"Category.Label", L"Values.Label",
                                     L"Series.", L"Category.", L"Values.",      L"Legend.",        L"Pie."};
  for (int32_t part = 0; part <= 10; ++part) {
    Text prefix;
    ASSERT_EQ(pgvGraphTextPartPrefix(part, prefix.out()), S_OK);
    EXPECT_EQ(prefix.str(), part <= 9 ? expected[part] : L"") << part;
  }
  EXPECT_EQ(pgvGraphTextPrefixText(0), nullptr);
  EXPECT_EQ(pgvGraphTextPartPrefix(1, nullptr), E_POINTER);
}

// Each attribute written through the text part reaches its member of the engine's record
// (read back with the engine's own getter) and reads back as the list shows it.
TEST_F(GraphText, AttributesReachTheDisplayRecord) {
  const std::wstring face40(40, L'F');
  const struct {
    int32_t part;
    int32_t index;
    const wchar_t* written;
    const wchar_t* read;
  } cases[] = {
      {1, GV_TEXT_ALIGNMENT, L"1", L"1"},
      {1, GV_TEXT_ALIGNMENT, L"2", L"2"},
      {8, GV_TEXT_ALIGNMENT, L"0", L"0"},
      {8, GV_TEXT_ALIGNMENT, L"7", L"0"},
      {1, GV_TEXT_AUTOSIZE, L"1", L"1"},
      {1, GV_TEXT_AUTOSIZE, L"65535", L"-1"},
      {1, GV_TEXT_AUTOSIZE, L"0", L"0"},
      {4, GV_TEXT_BACKCOLOR, L"16711680", L"16711680"},
      {4, GV_TEXT_TEXTCOLOR, L"255", L"255"},
      {6, GV_TEXT_FONT_CHARSET, L"300", L"44"},
      {6, GV_TEXT_FONT_ESCAPEMENT, L"65535", L"-1"},
      {6, GV_TEXT_FONT_ESCAPEMENT, L"900", L"900"},
      {9, GV_TEXT_FONT_FACE, L"Arial", L"Arial"},
      {9, GV_TEXT_FONT_FACE, face40.c_str(), nullptr},
      {2, GV_TEXT_FONT_HEIGHT, L"-10", L"-10"},
      {2, GV_TEXT_FONT_HEIGHT, L"24", L"24"},
      {3, GV_TEXT_FONT_ITALIC, L"1", L"1"},
      {3, GV_TEXT_FONT_ITALIC, L"257", L"1"},
      {3, GV_TEXT_FONT_UNDERLINE, L"1", L"1"},
      {3, GV_TEXT_FONT_STRIKETHROUGH, L"1", L"1"},
      {5, GV_TEXT_FONT_ORIENTATION, L"450", L"450"},
      {5, GV_TEXT_FONT_WEIGHT, L"700", L"700"},
      {5, GV_TEXT_FONT_WIDTH, L"65534", L"-2"},
      {5, GV_TEXT_FONT_WIDTH, L"8", L"8"},
      {7, GV_TEXT_FORMAT, L"#,##0.00", L"#,##0.00"},
      {7, GV_TEXT_FORMAT, L"", L""},
      {1, GV_TEXT_FONT_PITCH, L"12", L"12"},
      {1, GV_TEXT_FONT_FAMILY, L"34", L"34"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Put(c.index, c.part, c.written), S_OK) << c.part << " " << c.index;
    const std::wstring read = c.read ? c.read : face40.substr(0, 31);
    EXPECT_EQ(Get(c.index, c.part), read) << c.part << " " << c.index;
    const BGRDISPLAYRECORD r = Record126(c.part);
    const LOGFONTW& f = r.font;
    switch (c.index) {
      case GV_TEXT_ALIGNMENT:
        // The list's 1 (right) is the engine's 2, its 2 (centre) the engine's 1.
        EXPECT_EQ(r.alignment, read == L"1" ? 2 : read == L"2" ? 1 : 0);
        break;
      case GV_TEXT_AUTOSIZE:
        EXPECT_EQ(r.autosize, _wtoi(read.c_str()));
        break;
      case GV_TEXT_BACKCOLOR:
        EXPECT_EQ(static_cast<int32_t>(r.backColour), _wtoi(read.c_str()));
        break;
      case GV_TEXT_TEXTCOLOR:
        EXPECT_EQ(static_cast<int32_t>(r.textColour), _wtoi(read.c_str()));
        break;
      case GV_TEXT_FONT_CHARSET:
        EXPECT_EQ(f.lfCharSet, 44);
        break;
      case GV_TEXT_FONT_ESCAPEMENT:
        EXPECT_EQ(f.lfEscapement, _wtoi(read.c_str()));
        break;
      case GV_TEXT_FONT_FACE:
        EXPECT_EQ(std::wstring(f.lfFaceName), read);
        break;
      case GV_TEXT_FONT_HEIGHT:
        EXPECT_EQ(f.lfHeight, _wtoi(read.c_str()));
        break;
      case GV_TEXT_FONT_ITALIC:
        EXPECT_EQ(f.lfItalic, 1);
        break;
      case GV_TEXT_FONT_UNDERLINE:
        EXPECT_EQ(f.lfUnderline, 1);
        break;
      case GV_TEXT_FONT_STRIKETHROUGH:
        EXPECT_EQ(f.lfStrikeOut, 1);
        break;
      case GV_TEXT_FONT_ORIENTATION:
        EXPECT_EQ(f.lfOrientation, 450);
        break;
      case GV_TEXT_FONT_WEIGHT:
        EXPECT_EQ(f.lfWeight, 700);
        break;
      case GV_TEXT_FONT_WIDTH:
        EXPECT_EQ(f.lfWidth, _wtoi(read.c_str()));
        break;
      case GV_TEXT_FORMAT:
        EXPECT_EQ(std::wstring(r.format ? r.format : L""), read);
        break;
      case GV_TEXT_FONT_PITCH:
      case GV_TEXT_FONT_FAMILY:
        EXPECT_EQ(f.lfPitchAndFamily, _wtoi(read.c_str()));
        break;
    }
  }
  // Pitch and family are one byte: writing the pitch changes the family too.
  EXPECT_EQ(Put(GV_TEXT_FONT_PITCH, 8, L"12"), S_OK);
  EXPECT_EQ(Get(GV_TEXT_FONT_FAMILY, 8), L"12");
  EXPECT_EQ(Get(GV_TEXT_FONT_PITCH, 8), L"12");
  // Another index writes nothing and reads no string.
  const BGRDISPLAYRECORD before = Record126(1);
  EXPECT_EQ(Put(40, 1, L"5"), S_OK);
  EXPECT_EQ(Get(40, 1), L"(none)");
  EXPECT_EQ(Get(21, 1), L"(none)");
  const BGRDISPLAYRECORD after = Record126(1);
  EXPECT_EQ(memcmp(&before.font, &after.font, sizeof before.font), 0);
  EXPECT_EQ(before.alignment, after.alignment);
  EXPECT_EQ(before.autosize, after.autosize);
  EXPECT_EQ(before.textColour, after.textColour);
}

// One attribute written leaves the part's other members as they were, its texts included.
TEST_F(GraphText, AWriteKeepsTheOtherMembers) {
  ASSERT_EQ(Put(GV_TEXT_FORMAT, 1, L"[general]"), S_OK);
  ASSERT_EQ(Put(GV_TEXT_DISPLAY_EXPRESSION, 1, L"'Total ' + city"), S_OK);
  ASSERT_EQ(Put(GV_TEXT_FONT_FACE, 1, L"Courier New"), S_OK);
  const BGRDISPLAYRECORD before = Record126(1);
  ASSERT_EQ(Put(GV_TEXT_FONT_WEIGHT, 1, L"400"), S_OK);
  const BGRDISPLAYRECORD after = Record126(1);
  EXPECT_EQ(after.font.lfWeight, 400);
  EXPECT_STREQ(after.font.lfFaceName, L"Courier New");
  EXPECT_STREQ(after.format, L"[general]");
  EXPECT_STREQ(after.expression, L"'Total ' + city");
  EXPECT_EQ(after.textColour, before.textColour);
  EXPECT_EQ(after.backColour, before.backColour);
  EXPECT_EQ(after.alignment, before.alignment);
  EXPECT_EQ(after.font.lfHeight, before.font.lfHeight);
  // The other parts are untouched.
  EXPECT_NE(Get(GV_TEXT_FONT_FACE, 8), L"Courier New");
  // An auto-sized part keeps the font height it holds (its plain record shows none).
  ASSERT_EQ(Put(GV_TEXT_AUTOSIZE, 2, L"1"), S_OK);
  BGRDISPLAYRECORD plain{};
  ASSERT_EQ(GveGraphGetDisplay(graph_, 2, &plain), 0);
  EXPECT_EQ(plain.font.lfHeight, 0);
  const LONG kept = Record126(2).font.lfHeight;
  ASSERT_NE(kept, 0);
  ASSERT_EQ(Put(GV_TEXT_FONT_ITALIC, 2, L"1"), S_OK);
  EXPECT_EQ(Record126(2).font.lfHeight, kept);
  EXPECT_EQ(Record126(2).font.lfItalic, 1);
}

// A display expression the report accepts is stored; one it rejects answers E_FAIL and
// leaves the record as it was; an empty text clears it (the engine then gives the legend
// its default expression).
TEST_F(GraphText, DisplayExpressionsAreChecked) {
  const struct {
    const wchar_t* text;
    HRESULT result;
    const wchar_t* stored;
  } cases[] = {{L"'Total ' + city", S_OK, L"'Total ' + city"},
               {L"nosuchcolumn + (", E_FAIL, L"'Total ' + city"},
               {L"string(amount * 2)", S_OK, L"string(amount * 2)"},
               {L"city +", E_FAIL, L"string(amount * 2)"},
               {L"", S_OK, L"series"}};
  for (const auto& c : cases) {
    context_.modified = 0;
    EXPECT_EQ(Put(GV_TEXT_DISPLAY_EXPRESSION, 8, c.text), c.result) << c.text;
    // Only an accepted expression marks the report modified.
    EXPECT_EQ(context_.modified != 0, c.result == S_OK) << c.text;
    EXPECT_EQ(Get(GV_TEXT_DISPLAY_EXPRESSION, 8), c.stored) << c.text;
    const BGRDISPLAYRECORD r = Record126(8);
    EXPECT_EQ(std::wstring(r.expression ? r.expression : L""), c.stored) << c.text;
  }
}

// Axis texts offer the display formats of their axis's data type; the other parts strings.
TEST_F(GraphText, FormatClassFollowsTheAxisDataType) {
  ASSERT_GE(GveGraphSetNumber(graph_, "SetValueAxisType", 4), 0);
  ASSERT_GE(GveGraphSetNumber(graph_, "SetCategoryAxisType", 2), 0);
  BGRAXISRECORD values{};
  ASSERT_EQ(GveGraphGetAxis(graph_, 2, &values), 0);
  ASSERT_EQ(values.dataType, 4);
  const struct {
    int32_t part;
    int32_t code;
  } cases[] = {{7, 4}, {6, 2}, {5, 1}, {1, 1}, {4, 1}, {3, 1}, {8, 1}, {9, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(pgvGraphTextFormatCode(graph_, c.part), c.code) << c.part;
  ASSERT_GE(GveGraphSetNumber(graph_, "SetValueAxisType", 5), 0);
  EXPECT_EQ(pgvGraphTextFormatCode(graph_, 7), 5);
  ASSERT_GE(GveGraphSetNumber(graph_, "SetValueAxisType", 3), 0);
  EXPECT_EQ(pgvGraphTextFormatCode(graph_, 7), 3);
  EXPECT_EQ(pgvGraphTextFormatCode(nullptr, 7), 1);
  // Reading Format answers S_OK with the text.
  ASSERT_EQ(Put(GV_TEXT_FORMAT, 7, L"mm/dd/yyyy"), S_OK);
  EXPECT_EQ(Get(GV_TEXT_FORMAT, 7), L"mm/dd/yyyy");
}

// Axis texts disable the Alignment item; an auto-sized part disables Font.Height.
TEST_F(GraphText, TextItemsFollowThePartAndItsAutoSize) {
  IKX_PropertyList* list = TextList();
  ASSERT_NE(list, nullptr);
  state_.list = list;
  ASSERT_EQ(Put(GV_TEXT_AUTOSIZE, 8, L"0"), S_OK);
  ASSERT_EQ(Put(GV_TEXT_AUTOSIZE, 5, L"0"), S_OK);
  const struct {
    int32_t part;
    int alignment;
  } parts[] = {{5, 0}, {6, 0}, {7, 0}, {8, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 1}};
  for (const auto& c : parts) {
    state_.part = c.part;
    pgvGraphUpdateTextItems(state_);
    EXPECT_EQ(Enabled(list, L"Dispattr.Alignment"), c.alignment) << c.part;
  }
  state_.part = 8;
  pgvGraphUpdateTextItems(state_);
  EXPECT_EQ(Enabled(list, L"Dispattr.Font.Height"), 1);
  // An AutoSize write updates the items at once.
  ASSERT_EQ(Put(GV_TEXT_AUTOSIZE, 8, L"1"), S_OK);
  EXPECT_EQ(Enabled(list, L"Dispattr.Font.Height"), 0);
  ASSERT_EQ(Put(GV_TEXT_AUTOSIZE, 8, L"0"), S_OK);
  EXPECT_EQ(Enabled(list, L"Dispattr.Font.Height"), 1);
  // A list without the items is left alone.
  IKX_PropertyList* empty = nullptr;
  ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 800, &empty), S_OK);
  lists_.push_back(empty);
  state_.list = empty;
  EXPECT_EQ(Put(GV_TEXT_AUTOSIZE, 8, L"1"), S_OK);
}

namespace {

std::vector<std::wstring> g_answers;
std::vector<std::wstring> g_requests;
int CALLBACK AnswerExpression(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  if (wcscmp(kind, L"expression") != 0 || g_answers.empty()) return 0;
  g_requests.push_back(request);
  const std::wstring next = g_answers.front();
  g_answers.erase(g_answers.begin());
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

}  // namespace

// The display-expression item's button: the dialog starts from the item's value; OK shows
// the new text in the item and gives it to the list's command record; a cancel, another
// item or several selected objects change nothing.
TEST_F(GraphText, DisplayExpressionCommandEditsTheItem) {
  IKX_PropertyList* list = TextList();
  ASSERT_NE(list, nullptr);
  state_.list = list;
  IKX_Property* item = Row(list, L"Dispattr.DisplayExpression");
  ASSERT_NE(item, nullptr);
  const struct {
    const wchar_t* item;
    int32_t multiple;
    const wchar_t* answer;
    const wchar_t* shown;   // the item afterwards
    const wchar_t* result;  // the command's result (null: none)
    size_t requests;
  } cases[] = {{L"Dispattr.DisplayExpression", 0, L"'A' + city", L"'A' + city", L"'A' + city", 1},
               {L"Dispattr.DisplayExpression", 0, L"-", L"'A' + city", nullptr, 1},
               {L"Dispattr.DisplayExpression", 1, L"x", L"'A' + city", nullptr, 0},
               {L"Dispattr.Format", 0, L"x", L"'A' + city", nullptr, 0},
               {L"Dispattr.DisplayExpression", 0, L"", L"", L"", 1}};
  KcSetDialogAnswerer(AnswerExpression, nullptr);
  for (const auto& c : cases) {
    g_answers = {c.answer};
    g_requests.clear();
    IKcString* result = nullptr;
    KX_PropertyCommand command = {0, 0, &result};
    EXPECT_EQ(
        pgvGraphDisplayExpressionCommand(state_, Row(list, c.item), reinterpret_cast<intptr_t>(&command), c.multiple),
        S_OK);
    EXPECT_EQ(RowValue(list, L"Dispattr.DisplayExpression"), c.shown) << c.answer;
    EXPECT_EQ(g_requests.size(), c.requests) << c.answer;
    if (c.result) {
      ASSERT_NE(result, nullptr) << c.answer;
      EXPECT_EQ(std::wstring(TextOf(result)), c.result);
    } else {
      EXPECT_EQ(result, nullptr) << c.answer;
    }
    if (result) result->Release();
  }
  // The dialog is told the item's value.
  Text start(L"string(amount)");
  item->SetValueAsString(start.object);
  g_answers = {L"-"};
  g_requests.clear();
  KX_PropertyCommand command = {0, 0, nullptr};
  pgvGraphDisplayExpressionCommand(state_, item, reinterpret_cast<intptr_t>(&command), 0);
  EXPECT_EQ(g_requests, std::vector<std::wstring>{L"string(amount)"});
  KcSetDialogAnswerer(nullptr, nullptr);
}

namespace {

const wchar_t kTwoGraphs[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=220)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=amount dbname=\"amount\") "
    L"retrieve=\"select city, amount from t\")\r\n"
    L"graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"160\" name=gr_one graphtype=\"7\" "
    L"title=\"Sales\" category.label=\"Cities\" values.label=\"Amounts\")\r\n"
    L"graph(band=header x=\"1\" y=\"110\" height=\"100\" width=\"160\" name=gr_two graphtype=\"2\")\r\n";

class GraphTypeText : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kTwoGraphs; }
  void TearDown() override {
    for (IKX_PropertyList* list : lists_) list->Release();
    lists_.clear();
    PropertyTypeFixture::TearDown();
  }
  CMT_GV_TYPE_graphGob* Graph(const wchar_t* name) {
    IMT_TypeQuery* type = TypeOf(name);
    return type ? static_cast<CMT_GV_TYPE_graphGob*>(type) : nullptr;
  }
  BGRDISPLAYRECORD Record126(CMT_GV_TYPE_graphGob* graph, int32_t part) {
    BGRDISPLAYRECORD record{};
    EXPECT_EQ(GveGraphGetDisplayKept(graph->GraphHandle(), part, &record), 0);
    return record;
  }
  IKX_PropertyList* NewList() {
    IKX_PropertyList* list = nullptr;
    if (FAILED(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 800, &list)) || !list) return nullptr;
    lists_.push_back(list);
    return list;
  }
  IKX_Property* Row(IKX_PropertyList* list, const wchar_t* name) {
    Text wanted(name);
    IKX_Property* row = nullptr;
    if (FAILED(list->FindProperty(wanted.object, &row)) || !row) return nullptr;
    row->Release();  // the list keeps it
    return row;
  }
  std::wstring RowValue(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* row = Row(list, name);
    if (!row) return L"(no row)";
    Text value;
    row->GetValueAsString(value.out());
    return value.object ? value.str() : L"";
  }
  // Types a value into a proxy item and lets the graph set the variable it stands for, as
  // the page's change handling does.
  HRESULT EditProxy(CMT_GV_TYPE_graphGob* graph, IKX_PropertyList* list, IKcObjectList* proxies, const wchar_t* item,
                    const wchar_t* value) {
    IKX_Property* row = Row(list, item);
    if (!row) return E_INVALIDARG;
    Text text(value), target;
    row->SetValueAsString(text.object);
    const HRESULT resolved = graph->ResolveProxyTarget(row, target.out(), proxies);
    if (FAILED(resolved)) return resolved;
    IMT_VariableModify* variable = nullptr;
    if (FAILED(graph->FindVariable(target.object, IID_IMT_VariableModify, reinterpret_cast<void**>(&variable))) ||
        !variable)
      return E_FAIL;
    const HRESULT result = variable->SetInitialValueAsString(text.object);
    variable->Release();
    return result;
  }
  std::vector<IKX_PropertyList*> lists_;
};

}  // namespace

// The graph's text-part properties reach the record of their own part, whatever the letter
// case of the family's names.
TEST_F(GraphTypeText, FamiliesWriteTheirOwnPart) {
  CMT_GV_TYPE_graphGob* graph = Graph(L"gr_one");
  ASSERT_NE(graph, nullptr);
  const struct {
    const wchar_t* prefix;
    int32_t part;
  } families[] = {{L"Title.Dispattr.", 1},       {L"Series.LabelDispattr.", 2}, {L"Category.labeldispattr.", 3},
                  {L"Values.LabelDispattr.", 4}, {L"Series.Dispattr.", 5},      {L"Category.dispattr.", 6},
                  {L"Values.Dispattr.", 7},      {L"Legend.Dispattr.", 8},      {L"Pie.Dispattr.", 9}};
  int32_t weight = 100;
  for (const auto& f : families) {
    weight += 50;
    const std::wstring name = std::wstring(f.prefix) + (f.part == 3 || f.part == 6 ? L"font.weight" : L"Font.Weight");
    ASSERT_EQ(Set(graph, name.c_str(), std::to_wstring(weight).c_str()), S_OK) << name;
    EXPECT_EQ(Value(graph, name.c_str()), std::to_wstring(weight)) << name;
    EXPECT_EQ(Record126(graph, f.part).font.lfWeight, weight) << name;
  }
  // The other parts kept their weights.
  weight = 100;
  for (const auto& f : families) {
    weight += 50;
    EXPECT_EQ(Record126(graph, f.part).font.lfWeight, weight) << f.part;
  }
}

// The edge cases of the text parts through the graph's variables.
TEST_F(GraphTypeText, TextPartEdgeCases) {
  CMT_GV_TYPE_graphGob* graph = Graph(L"gr_one");
  ASSERT_NE(graph, nullptr);
  // Alignment 1 (Right) is stored as the engine's 2 and reads back 1.
  ASSERT_EQ(Set(graph, L"Title.Dispattr.Alignment", L"1"), S_OK);
  EXPECT_EQ(Record126(graph, 1).alignment, 2);
  EXPECT_EQ(Value(graph, L"Title.Dispattr.Alignment"), L"1");
  // Pitch and family are one byte.
  ASSERT_EQ(Set(graph, L"Legend.Dispattr.Font.Pitch", L"12"), S_OK);
  EXPECT_EQ(Value(graph, L"Legend.Dispattr.Font.Family"), L"12");
  EXPECT_EQ(Value(graph, L"Legend.Dispattr.Font.Pitch"), L"12");
  // A 40-character face keeps its first 31.
  const std::wstring face(40, L'k');
  ASSERT_EQ(Set(graph, L"Pie.Dispattr.Font.Face", face.c_str()), S_OK);
  EXPECT_EQ(Value(graph, L"Pie.Dispattr.Font.Face"), face.substr(0, 31));
  EXPECT_EQ(std::wstring(Record126(graph, 9).font.lfFaceName), face.substr(0, 31));
  // A negative height is stored as written.
  ASSERT_EQ(Set(graph, L"Series.LabelDispattr.Font.Height", L"-10"), S_OK);
  EXPECT_EQ(Record126(graph, 2).font.lfHeight, -10);
  EXPECT_EQ(Value(graph, L"Series.LabelDispattr.Font.Height"), L"-10");
  // A rejected display expression answers E_FAIL and keeps the part as it was.
  ASSERT_EQ(Set(graph, L"Values.Dispattr.DisplayExpression", L"string(amount)"), S_OK);
  const int modifies = static_cast<int>(g_modifies.size());
  EXPECT_EQ(Set(graph, L"Values.Dispattr.DisplayExpression", L"amount +"), E_FAIL);
  EXPECT_EQ(Value(graph, L"Values.Dispattr.DisplayExpression"), L"string(amount)");
  EXPECT_STREQ(Record126(graph, 7).expression, L"string(amount)");
  EXPECT_EQ(static_cast<int>(g_modifies.size()), modifies);
  // The report is told the accepted values.
  ASSERT_FALSE(g_modifies.empty());
  EXPECT_EQ(g_modifies.back(), L"gr_one.Values.Dispattr.DisplayExpression='string(amount)'");
}

// The Text page's proxies on two graphs: one font set per graph, the proxies bound to the
// chosen part's variables (the Category families found regardless of letter case), an edit
// of a proxy item reaching its part, and re-binding following the part.
TEST_F(GraphTypeText, TextPageProxiesFollowThePart) {
  CMT_GV_TYPE_graphGob* one = Graph(L"gr_one");
  CMT_GV_TYPE_graphGob* two = Graph(L"gr_two");
  ASSERT_TRUE(one && two);
  IKX_PropertyList* list = NewList();
  IKX_PropertyList* other = NewList();
  ASSERT_TRUE(list && other);
  one->list_ = list;
  one->AddProxyItems(4340, 4322, 4339, one->textProxies_, list);
  two->AddProxyItems(4340, 4322, 4339, two->textProxies_, other);
  int count = 0;
  one->textProxies_->GetCount(&count);
  EXPECT_EQ(count, 18);
  EXPECT_GE(one->fontSet_, 1);
  EXPECT_GE(two->fontSet_, 1);
  EXPECT_NE(one->fontSet_, two->fontSet_);
  const int32_t set = one->fontSet_;
  one->AddProxyItems(4340, 4322, 4339, one->textProxies_, list);  // the names are taken: nothing added
  EXPECT_EQ(one->fontSet_, set);
  // Bound to the title, then to the category axis text.
  ASSERT_EQ(Set(one, L"Title.Dispattr.Font.Width", L"3"), S_OK);
  ASSERT_EQ(Set(one, L"Category.dispattr.font.width", L"5"), S_OK);
  one->textPart_ = 1;
  Text title(L"Title.");
  one->BindProxyItems(one->textProxies_, title.object);
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Width"), L"3");
  one->textPart_ = 6;
  IKcString* prefix = one->TextPartPrefix(6);
  ASSERT_NE(prefix, nullptr);
  EXPECT_STREQ(TextOf(prefix), L"Category.");
  one->BindProxyItems(one->textProxies_, prefix);
  prefix->Release();
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Width"), L"5");
  // "Category." and "Dispattr.Font.Face" find the family's lower-case name.
  IMT_GV_PROP_NAME* face = pgvFindProxy(one->textProxies_, Row(list, L"Dispattr.Font.Face"));
  ASSERT_NE(face, nullptr);
  IMT_VariableQuery* bound = nullptr;
  ASSERT_EQ(face->GetVariable(&bound), S_OK);
  Text boundName;
  bound->GetName(boundName.out());
  EXPECT_EQ(boundName.str(), L"Category.dispattr.font.face");
  bound->Release();
  face->Release();
  // A change of the title no longer reaches the item; one of the category text does.
  ASSERT_EQ(Set(one, L"Title.Dispattr.Font.Width", L"7"), S_OK);
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Width"), L"5");
  ASSERT_EQ(Set(one, L"Category.dispattr.font.width", L"9"), S_OK);
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Width"), L"9");
  // Editing the item sets the part's variable and the engine's record.
  Text target;
  ASSERT_EQ(one->ResolveProxyTarget(Row(list, L"Dispattr.Font.Face"), target.out(), one->textProxies_), S_OK);
  EXPECT_EQ(target.str(), L"Category.Dispattr.Font.Face");
  ASSERT_EQ(EditProxy(one, list, one->textProxies_, L"Dispattr.Font.Weight", L"700"), S_OK);
  EXPECT_EQ(Record126(one, 6).font.lfWeight, 700);
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Weight"), L"700");
  ASSERT_EQ(EditProxy(one, list, one->textProxies_, L"Dispattr.Font.Width", L"11"), S_OK);
  EXPECT_EQ(Record126(one, 6).font.lfWidth, 11);
  EXPECT_EQ(Record126(one, 1).font.lfWidth, 7);
  // The category text has no alignment: resolving a text item updates the page's items.
  int enabled = -1;
  Row(list, L"Dispattr.Alignment")->GetEnabled(&enabled);
  EXPECT_EQ(enabled, 0);
  // An item that is no proxy of the collection resolves to nothing.
  Text none;
  EXPECT_EQ(one->ResolveProxyTarget(Row(other, L"Dispattr.Font.Face"), none.out(), one->textProxies_), E_FAIL);
  // The other graph's items stand for its own variables.
  Text legend(L"Legend.");
  two->BindProxyItems(two->textProxies_, legend.object);
  ASSERT_EQ(Set(two, L"Legend.Dispattr.Font.Width", L"4"), S_OK);
  EXPECT_EQ(RowValue(other, L"Dispattr.Font.Width"), L"4");
  EXPECT_EQ(RowValue(list, L"Dispattr.Font.Width"), L"11");
  // Emptying a page takes its items and dividers out of the list.
  one->textProxies_->RemoveAll();
  EXPECT_EQ(Row(list, L"Dispattr.Font.Face"), nullptr);
  EXPECT_EQ(Row(list, L"Dispattr.Font.Face_divider"), nullptr);
  EXPECT_EQ(Row(list, L"Dispattr.DisplayExpression_divider"), nullptr);
  one->list_ = nullptr;
}

// Axis proxies bound to "Category" follow the category axis; re-bound to "Values" they
// follow the values axis only.
TEST_F(GraphTypeText, AxisProxiesRebindToTheChosenAxis) {
  CMT_GV_TYPE_graphGob* graph = Graph(L"gr_one");
  ASSERT_NE(graph, nullptr);
  IKX_PropertyList* list = NewList();
  ASSERT_NE(list, nullptr);
  for (const wchar_t* name : {L"Label", L"MajorDivisions"}) {
    Text text(name), description(L"Datatype=String\tGroup=Axis\tOrder=3\tStyle=EditText\tLabel=x\tDivider=");
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->AddProperty(text.object, description.object, &item), S_OK);
    graph->axisProxies_->Append(static_cast<IMT_GV_PROP_NAME*>(new CMT_GV_PROP_NAME(list, item)));
    item->Release();
  }
  Text category(L"Category"), values(L"Values");
  graph->BindProxyItems(graph->axisProxies_, category.object);
  EXPECT_EQ(RowValue(list, L"Label"), L"Cities");
  graph->BindProxyItems(graph->axisProxies_, values.object);
  EXPECT_EQ(RowValue(list, L"Label"), L"Amounts");
  ASSERT_EQ(Set(graph, L"Category.Label", L"Towns"), S_OK);
  EXPECT_EQ(RowValue(list, L"Label"), L"Amounts");
  ASSERT_EQ(Set(graph, L"Values.Label", L"Totals"), S_OK);
  EXPECT_EQ(RowValue(list, L"Label"), L"Totals");
  // An edit of the item goes to the values axis.
  graph->axisName_ = values.object;
  values.object->AddRef();
  ASSERT_EQ(EditProxy(graph, list, graph->axisProxies_, L"Label", L"Money"), S_OK);
  EXPECT_EQ(Value(graph, L"Values.Label"), L"Money");
  EXPECT_EQ(Value(graph, L"Category.Label"), L"Towns");
  graph->axisProxies_->RemoveAll();
  EXPECT_EQ(Row(list, L"Label_divider"), nullptr);
  EXPECT_EQ(Row(list, L"MajorDivisions_divider"), nullptr);
}
