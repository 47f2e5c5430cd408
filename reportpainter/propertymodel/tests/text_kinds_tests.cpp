// The property types of the text-bearing controls (text, computed field, button, group box)
// over a report loaded onto a real canvas: their rows, values written to the canvas and the
// records, expressions and the painter tools they update.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "layout/control_kinds.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

const wchar_t kTextSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city_t border=\"2\" "
    L"color=\"255\" font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\" font.charset=\"0\" "
    L"font.pitch=\"2\" font.family=\"2\" accessiblename=\"The city\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n";

class TextKinds : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return kTextSource; }
  std::wstring Help(IMT_TypeQuery* type) {
    IKX_PropertySet* keys = nullptr;
    if (FAILED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) || !keys) return L"-";
    Text key(L"kx_help"), help;
    keys->GetPropertyAsString(key.object, help.out());
    keys->Release();
    return help.str();
  }
  // The last `count` property names of the type.
  std::vector<std::wstring> Tail(IMT_TypeQuery* type, size_t count) {
    const std::vector<std::wstring> names = Names(type);
    if (names.size() < count) return names;
    return std::vector<std::wstring>(names.end() - static_cast<std::ptrdiff_t>(count), names.end());
  }
  KXDrawFontInfo CanvasFont(const wchar_t* name) {
    KXDrawFontInfo info{};
    kxDrawGetFont(context_.canvas, kxDrawGetTextFont(context_.canvas, Named(name)), &info);
    return info;
  }
};

TEST_F(TextKinds, TextRegistersItsRowsAfterThePositionedOnes) {
  IMT_TypeQuery* text = TypeOf(L"city_t");
  ASSERT_NE(text, nullptr);
  int32_t id = 0;
  EXPECT_EQ(text->GetSystemTypeID(&id), S_OK);
  EXPECT_EQ(id, 311);
  EXPECT_EQ(Help(text), L"Gridvale_text");
  const std::vector<std::wstring> own = {L"border",         L"Alignment",
                                         L"Text",           L"Height.AutoSize",
                                         L"Font.Face",      L"Font.Height",
                                         L"Font.Weight",    L"Font.Italic",
                                         L"Font.Underline", L"Font.Strikethrough",
                                         L"Color",          L"transparency",
                                         L"Font.CharSet",   L"Font.Pitch",
                                         L"Font.Family",    L"Font.Escapement",
                                         L"AccessibleName", L"AccessibleDescription",
                                         L"AccessibleRole", L"Enabled",
                                         L"FocusRectangle"};
  EXPECT_EQ(Tail(text, own.size() + 1), [&] {
    std::vector<std::wstring> expected = {L"background.gradient.repetition.length"};
    expected.insert(expected.end(), own.begin(), own.end());
    return expected;
  }());
  // The ids behind the names, and a descriptor of each shared family.
  const struct {
    const wchar_t* name;
    int32_t id;
  } ids[] = {{L"Text", 301},
             {L"Height.AutoSize", 302},
             {L"border", 303},
             {L"Alignment", 304},
             {L"Font.Height", 305},
             {L"Font.Weight", 306},
             {L"Font.CharSet", 307},
             {L"Font.Pitch", 308},
             {L"Font.Family", 309},
             {L"Font.Face", 310},
             {L"Font.Italic", 311},
             {L"Font.Underline", 312},
             {L"Font.Strikethrough", 313},
             {L"Color", 314},
             {L"transparency", 315},
             {L"Font.Escapement", 316},
             {L"Enabled", 317},
             {L"FocusRectangle", 318},
             {L"AccessibleName", 266},
             {L"AccessibleDescription", 267},
             {L"AccessibleRole", 268}};
  for (const auto& row : ids) {
    CMT_GV_VARIABLE* variable = Variable(text, row.name);
    ASSERT_NE(variable, nullptr) << row.name;
    EXPECT_EQ(variable->id(), row.id) << row.name;
  }
  CMT_GV_VARIABLE* role = Variable(text, L"AccessibleRole");
  IKX_PropertySet* keys = nullptr;
  ASSERT_EQ(role->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  Text format(L"KX_FORMAT"), descriptor;
  EXPECT_EQ(keys->GetPropertyAsString(format.object, descriptor.out()), S_OK);
  keys->Release();
  const std::wstring roles = descriptor.str();
  EXPECT_EQ(roles.rfind(L"DataType=String\tGroup=Other\tOrder=0\tStyle=SingleChoice\tLabel=AccessibleRole\tHelp=911\t"
                        L"Items=alertrole! |animationrole! |",
                        0),
            0u);
  EXPECT_NE(roles.find(L"|rowheaderrole! |rowrole!|scrollbarrole! |"), std::wstring::npos);
  EXPECT_NE(roles.find(L"|windowrole! \tValues=8|54|14|19|"), std::wstring::npos);
  EXPECT_EQ(roles.substr(roles.size() - 5), L"|59|9") << roles;
}

TEST_F(TextKinds, TextValuesReachTheCanvasAndTheRecord) {
  IMT_TypeQuery* text = TypeOf(L"city_t");
  ASSERT_NE(text, nullptr);
  KXDrawGob* gob = Named(L"city_t");
  GvControlRecord* record = Record(gob);
  // As loaded.
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } loaded[] = {{L"Text", L"City"},
                {L"border", L"2"},
                {L"Alignment", L"0"},
                {L"Font.Face", L"Arial"},
                {L"Font.Weight", L"700"},
                {L"Font.Italic", L"0"},
                {L"Font.CharSet", L"ansi!"},
                {L"Font.Pitch", L"Variable!"},
                {L"Font.Family", L"Swiss!"},
                {L"Color", L"255"},
                {L"Font.Escapement", L"Use Expression Button"},
                {L"Enabled", L"yes"},
                {L"FocusRectangle", L"no"},
                {L"Height.AutoSize", L"no"},
                {L"AccessibleName", L"The city"},
                {L"AccessibleDescription", L""},
                {L"AccessibleRole", L"0"}};
  for (const auto& row : loaded) EXPECT_EQ(Value(text, row.name), row.value) << row.name;

  // Writes, each read back from the type and checked on the canvas or the record.
  ASSERT_EQ(Set(text, L"Text", L"Town"), S_OK);
  EXPECT_STREQ(kxDrawGetText(context_.canvas, gob), L"Town");
  wchar_t pane[64] = L"";
  SyGetPaneText(context_.frame, 1, pane, 64);
  EXPECT_STREQ(pane, L"Town");
  ASSERT_EQ(Set(text, L"border", L"5"), S_OK);
  EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, gob), 5);
  EXPECT_EQ(context_.bar.borderKinds[1], 5);
  // Alignment 7 goes to the canvas, which keeps the codes it knows; the painter shows the
  // left command.
  const struct {
    const wchar_t* value;
    int32_t command;
    const wchar_t* shown;
  } alignments[] = {
      {L"1", 1096, L"1"}, {L"2", 1094, L"2"}, {L"3", 1098, L"3"}, {L"7", 1092, nullptr}, {L"0", 1092, L"0"}};
  for (const auto& row : alignments) {
    ASSERT_EQ(Set(text, L"Alignment", row.value), S_OK);
    EXPECT_EQ(context_.bar.alignment, row.command) << row.value;
    EXPECT_EQ(SyGetCommandState(context_.frame, static_cast<UINT>(row.command)), 4) << row.value;
    if (!row.shown) continue;
    EXPECT_EQ(kxDrawGetTextAlign(context_.canvas, gob), _wtoi(row.shown)) << row.value;
    EXPECT_EQ(Value(text, L"Alignment"), row.shown);
  }
  // A 40-character face keeps its first 31 characters, on the canvas too.
  const std::wstring face = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  ASSERT_EQ(Set(text, L"Font.Face", face.c_str()), S_OK);
  EXPECT_EQ(Value(text, L"Font.Face"), face.substr(0, 31));
  EXPECT_EQ(std::wstring(CanvasFont(L"city_t").face), face.substr(0, 31));
  ASSERT_EQ(Set(text, L"Font.Face", L"Tahoma"), S_OK);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* shown;
  } fonts[] = {{L"Font.Height", L"-14", L"-14"},
               {L"Font.Weight", L"400", L"400"},
               {L"Font.Italic", L"1", L"1"},
               {L"Font.Underline", L"1", L"1"},
               {L"Font.Strikethrough", L"1", L"1"},
               {L"Font.CharSet", L"symbol!", L"symbol!"},
               {L"Font.Pitch", L"Fixed!", L"Fixed!"},
               {L"Font.Family", L"Roman!", L"Roman!"},
               {L"Font.Family", L"nothing", L"AnyFont!"}};
  for (const auto& row : fonts) {
    ASSERT_EQ(Set(text, row.name, row.value), S_OK) << row.name;
    EXPECT_EQ(Value(text, row.name), row.shown) << row.name;
  }
  const KXDrawFontInfo font = CanvasFont(L"city_t");
  EXPECT_EQ(font.height, -14);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.italic, 1);
  EXPECT_EQ(font.underline, 1);
  EXPECT_EQ(font.strikeOut, 1);
  EXPECT_EQ(font.charSet, SYMBOL_CHARSET);
  EXPECT_EQ(font.pitch, 1);
  EXPECT_EQ(font.family, 0);
  EXPECT_STREQ(font.face, L"Tahoma");
  EXPECT_STREQ(context_.fontFace, L"Tahoma");  // the font tools show it
  // A font set on the canvas elsewhere shows at the next read.
  kxDrawSetTextFont(context_.canvas, gob, kxDrawFont(context_.canvas, -20, 0, 700, 0, 0, 0, 0, 2, 2, L"Courier", 1));
  EXPECT_EQ(Value(text, L"Font.Face"), L"Courier");
  EXPECT_EQ(Value(text, L"Font.Height"), L"-20");
  // The colour keeps the remembered background of its colour tool.
  context_.bar.colours[2][1] = 0x00AABBCC;
  ASSERT_EQ(Set(text, L"Color", L"65280"), S_OK);
  EXPECT_EQ(kxDrawGetTextColor(context_.canvas, gob), 65280);
  EXPECT_EQ(context_.bar.colours[2][0], 65280u);
  EXPECT_EQ(context_.bar.colours[2][1], 0x00AABBCCu);
  ASSERT_EQ(Set(text, L"transparency", L"40"), S_OK);
  EXPECT_EQ(kxDrawGetGobTransparency(context_.canvas, gob), 40);
  EXPECT_EQ(Value(text, L"transparency"), L"40");
  // Escapement is read-only.
  Text value(L"90");
  auto* kind = static_cast<CMT_GV_TYPE*>(text);
  EXPECT_EQ(kind->SetPropertyValue(316, value.object), E_ACCESSDENIED);
  EXPECT_EQ(Value(text, L"Font.Escapement"), L"Use Expression Button");
  // Only "yes" enables.
  const struct {
    const wchar_t* value;
    bool enabled;
  } enabled[] = {{L"no", false}, {L"yes", true}, {L"Yes", false}, {L"yes", true}, {L"YES", false}, {L"1", false}};
  for (const auto& row : enabled) {
    ASSERT_EQ(Set(text, L"Enabled", row.value), S_OK);
    EXPECT_EQ((record->flagByte & 0x40) != 0, row.enabled) << row.value;
    EXPECT_EQ(Value(text, L"Enabled"), row.enabled ? L"yes" : L"no");
  }
  ASSERT_EQ(Set(text, L"FocusRectangle", L"yes"), S_OK);
  EXPECT_NE(record->flags & GV_RECORD_FOCUS_RECTANGLE, 0);
  // Height.AutoSize follows the painter's flag: any "no" clears it.
  ASSERT_EQ(Set(text, L"Height.AutoSize", L"yes"), S_OK);
  EXPECT_NE(record->flags & GV_RECORD_HEIGHT_AUTOSIZE, 0);
  EXPECT_NE(context_.flags & 0x20000u, 0u);
  ASSERT_EQ(Set(text, L"Height.AutoSize", L"no"), S_OK);
  EXPECT_EQ(context_.flags & 0x20000u, 0u);
  // Accessibility: an empty name is an empty text, the role a number.
  ASSERT_EQ(Set(text, L"AccessibleName", L""), S_OK);
  ASSERT_NE(pgvKindField(record, L"accessiblename"), nullptr);
  EXPECT_STREQ(pgvKindField(record, L"accessiblename"), L"");
  EXPECT_EQ(Value(text, L"AccessibleName"), L"");
  ASSERT_EQ(Set(text, L"AccessibleDescription", L"Where"), S_OK);
  EXPECT_STREQ(pgvKindField(record, L"accessibledescription"), L"Where");
  ASSERT_EQ(Set(text, L"AccessibleRole", L"42"), S_OK);
  EXPECT_EQ(Value(text, L"AccessibleRole"), L"42");
  ASSERT_EQ(Set(text, L"AccessibleRole", L"text"), S_OK);
  EXPECT_EQ(Value(text, L"AccessibleRole"), L"0");
  EXPECT_EQ(context_.modified, 1);
}

TEST_F(TextKinds, TextExpressionsLiveInTheRecord) {
  IMT_TypeQuery* text = TypeOf(L"city_t");
  ASSERT_NE(text, nullptr);
  GvControlRecord* record = Record(Named(L"city_t"));
  const struct {
    const wchar_t* name;
    bool field;
  } rows[] = {{L"Text", true},
              {L"border", true},
              {L"Font.Height", true},
              {L"Font.Weight", true},
              {L"Font.Italic", true},
              {L"Font.Underline", true},
              {L"Font.Strikethrough", true},
              {L"Color", true},
              {L"transparency", true},
              {L"Font.Escapement", true},
              {L"Enabled", true},
              {L"AccessibleName", true},
              {L"AccessibleDescription", true},
              {L"Height.AutoSize", false},
              {L"Alignment", false},
              {L"Font.CharSet", false},
              {L"Font.Pitch", false},
              {L"Font.Family", false},
              {L"Font.Face", false},
              {L"FocusRectangle", false}};
  auto* kind = static_cast<CMT_GV_TYPE*>(text);
  for (const auto& row : rows) {
    const int32_t id = Variable(text, row.name)->id();
    Text expression(L"if(city='x',1,0)"), read;
    EXPECT_EQ(kind->GetPropertyExpression(id, read.out()), E_ACCESSDENIED) << row.name;
    EXPECT_EQ(kind->SetPropertyExpression(id, expression.object), row.field ? S_OK : E_ACCESSDENIED) << row.name;
    Text again;
    EXPECT_EQ(kind->GetPropertyExpression(id, again.out()), row.field ? S_OK : E_ACCESSDENIED) << row.name;
    if (row.field) {
      EXPECT_EQ(again.str(), L"if(city='x',1,0)") << row.name;
    }
    // An empty text clears the field.
    Text empty(L"");
    if (row.field) {
      EXPECT_EQ(kind->SetPropertyExpression(id, empty.object), S_OK) << row.name;
    }
    Text cleared;
    EXPECT_EQ(kind->GetPropertyExpression(id, cleared.out()), E_ACCESSDENIED) << row.name;
  }
  // The fields are the record's, where the source writer finds them.
  Text expression(L"len(city)");
  ASSERT_EQ(kind->SetPropertyExpression(301, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(315, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(317, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(305, expression.object), S_OK);
  EXPECT_STREQ(record->kindTexts[0], L"len(city)");
  EXPECT_STREQ(record->transparencyExpressions[0], L"len(city)");
  EXPECT_STREQ(record->enabledExpression, L"len(city)");
  EXPECT_STREQ(record->kindExpressions[pgvKindFieldIndex(GV_KIND_TEXT, L"font.height")], L"len(city)");
  // Escapement's value stays the hint whatever its expression.
  ASSERT_EQ(kind->SetPropertyExpression(316, expression.object), S_OK);
  EXPECT_EQ(Value(text, L"Font.Escapement"), L"Use Expression Button");
  // The role has no field of the text kind: the positioned kind answers.
  Text none;
  EXPECT_EQ(kind->GetPropertyExpression(268, none.out()), S_OK);
  EXPECT_EQ(none.object, nullptr);
}

TEST(FontRows, RowsAnswerOnlyTheirOwnIds) {
  GvFontRows rows(CMT_GV_TYPE_textGob::kFontIds, 2);
  for (int32_t id = 300; id <= 320; ++id) EXPECT_EQ(rows.Has(id), id >= 305 && id <= 316) << id;
  const GvFontRowIds noEscapement = {309, 304, 305, 310, 311, 312, 313, 314, 306, 307, 308, 0};
  GvFontRows group(noEscapement, 2);
  EXPECT_FALSE(group.Has(0));
  EXPECT_FALSE(group.Has(316));
  EXPECT_TRUE(group.Has(304));
  // Without a canvas the rows still answer from the description.
  Text value;
  HRESULT result = E_FAIL;
  EXPECT_TRUE(group.Get(309, nullptr, nullptr, value.out(), &result));
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(value.str(), L"");
  Text other;
  EXPECT_FALSE(group.Get(301, nullptr, nullptr, other.out(), &result));
  EXPECT_EQ(other.object, nullptr);
  for (int32_t id = 260; id <= 270; ++id) EXPECT_EQ(gvaccess::Has(id), id >= 266 && id <= 268) << id;
}

}  // namespace
