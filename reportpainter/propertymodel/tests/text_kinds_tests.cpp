// The property types of the text-bearing controls (text, computed field, button, group box)
// over a report loaded onto a real canvas: their rows, values written to the canvas and the
// records, expressions and the painter tools they update.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/extra_props.h"
#include "propertymodel/controls/button_type.h"
#include "propertymodel/controls/compute_type.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/controls/groupbox_type.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;

namespace {

// The column city is there so that expressions such as len(city) can be checked against the
// report. city_t states its font in full, which the loaded-values check reads back, and g_box has
// a colour made of a value and an expression with ~t between them: 0, then if(city='a',255,0).
const wchar_t kTextSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city_t border=\"2\" "
    L"color=\"255\" font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\" font.charset=\"0\" "
    L"font.pitch=\"2\" font.family=\"2\" accessiblename=\"The city\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
    L"compute(band=detail expression=\"len(city)\" x=\"100\" y=\"2\" height=\"16\" width=\"40\" name=c_len "
    L"format=\"0.00\" border=\"1\" alignment=\"1\")\r\n"
    L"button(band=header text=\"Go\" x=\"100\" y=\"1\" height=\"20\" width=\"40\" name=b_go action=\"2\")\r\n"
    L"groupbox(band=header text=\"Box\" border=\"5\" x=\"200\" y=\"1\" height=\"30\" width=\"80\" name=g_box "
    L"font.face=\"Arial\" font.height=\"-10\" color=\"0~tif(city='a',255,0)\")\r\n";

// Loads the text-bearing controls and adds a view of the font as the canvas holds it. Writes go
// through the property type and are then checked with CanvasFont, the record or the painter's
// tools.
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
    // With too few rows the whole list is returned, so that the failing comparison prints it and
    // no iterator is formed before the start.
    if (names.size() < count) return names;
    return std::vector<std::wstring>(names.end() - static_cast<std::ptrdiff_t>(count), names.end());
  }
  // Follows the control to its font handle and the handle to the description on each call, so a
  // result taken before a write does not show that write.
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
  // One row more than the kind's own is compared. With the last positioned row in front, an extra
  // row slipped in before border would be noticed, which a comparison of the own rows alone would
  // miss.
  EXPECT_EQ(Tail(text, own.size() + 1), [&] {
    std::vector<std::wstring> expected = {L"background.gradient.repetition.length"};
    expected.insert(expected.end(), own.begin(), own.end());
    return expected;
  }());
  // The ids behind the names, and a descriptor of each shared family.
  const struct {
    // The ids do not follow the order of the rows: Text is 301 but stands third. They are the
    // values that the type's slots take, so a row may move in the list while its id must stay. The
    // three accessible rows have the same ids, 266 to 268, in the other kinds of this test
    // program's text controls too.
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
  // Searching backwards from position 0 can only match at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(roles.rfind(L"DataType=String\tGroup=Other\tOrder=0\tStyle=SingleChoice\tLabel=AccessibleRole\tHelp=911\t"
                        L"Items=alertrole! |animationrole! |",
                        0),
            0u);
  // The uneven blanks before the bars are part of the descriptor's text and are compared as they
  // stand; tidying them here would break the match.
  EXPECT_NE(roles.find(L"|rowheaderrole! |rowrole!|scrollbarrole! |"), std::wstring::npos);
  EXPECT_NE(roles.find(L"|windowrole! \tValues=8|54|14|19|"), std::wstring::npos);
  // Items and values are paired by position, so the end of the value list is checked as well: a
  // value lost or added in the middle would shift the pairs behind it.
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
  // Several values are not the source's text: charset 0 reads as ansi!, pitch 2 as Variable! and
  // family 2 as Swiss!. Alignment, which the source leaves out, reads as 0, and Font.Escapement
  // gives a fixed hint in place of a number.
  for (const auto& row : loaded) EXPECT_EQ(Value(text, row.name), row.value) << row.name;

  // Writes, each read back from the type and checked on the canvas or the record.
  ASSERT_EQ(Set(text, L"Text", L"Town"), S_OK);
  EXPECT_STREQ(kxDrawGetText(context_.canvas, gob), L"Town");
  wchar_t pane[64] = L"";
  // Writing the text also updates the second pane of the painter's frame, so the caption shown
  // there follows the property.
  SyGetPaneText(context_.frame, 1, pane, 64);
  EXPECT_STREQ(pane, L"Town");
  ASSERT_EQ(Set(text, L"border", L"5"), S_OK);
  EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, gob), 5);
  // The border tools have one slot for each kind of control: 1 for a text, 2 for a computed field
  // and 0 for a group box.
  EXPECT_EQ(context_.bar.borderKinds[1], 5);
  // Alignment 7 goes to the canvas, which keeps the codes it knows; the painter shows the
  // left command.
  const struct {
    const wchar_t* value;
    int32_t command;
    // Null marks the code whose value on the canvas is not checked; only its command is. The row
    // for 7 stands between 3 and 0, so the left command has to replace 1098 and is not left over
    // from an earlier left alignment.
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
  // The face has 26 capitals and 14 small letters, and the first 31 characters end with the small
  // e. With the terminator that makes 32, the size of the face name in a Windows LOGFONT.
  EXPECT_EQ(Value(text, L"Font.Face"), face.substr(0, 31));
  EXPECT_EQ(std::wstring(CanvasFont(L"city_t").face), face.substr(0, 31));
  // A face of any length is taken as its first 31 characters.
  const std::wstring huge(64000, L'W');
  ASSERT_EQ(Set(text, L"Font.Face", huge.c_str()), S_OK);
  EXPECT_EQ(Value(text, L"Font.Face"), huge.substr(0, 31));
  // Back to a short name, which the check of the finished font expects after all the font rows
  // below have been written.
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
               {L"Font.Family", L"nothing", L"AnyFont!"},
               {L"Font.Weight", L"70000", L"4464"},
               {L"Font.Weight", L"bold", L"0"},
               {L"Font.Weight", L"400", L"400"}};
  for (const auto& row : fonts) {
    ASSERT_EQ(Set(text, row.name, row.value), S_OK) << row.name;
    EXPECT_EQ(Value(text, row.name), row.shown) << row.name;
  }
  // Every row above changed one attribute, and the canvas font must now hold all of them together.
  // A write that built a new font without copying the other attributes would fail here. Family is
  // 0 because the unknown name came after Roman!.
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
  // The new font was put on the canvas without telling the type, so the rows have to fetch it
  // again when read and cannot answer from an earlier copy.
  EXPECT_EQ(Value(text, L"Font.Face"), L"Courier");
  EXPECT_EQ(Value(text, L"Font.Height"), L"-20");
  // The colour keeps the remembered background of its colour tool.
  context_.bar.colours[2][1] = 0x00AABBCC;
  // The second entry of the colour tool was given a recognisable value just before. The write may
  // change only the first entry, so 0x00AABBCC must still be there afterwards.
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
  // The type is called by id to see the exact code. The value that follows shows that the refused
  // 90 left the hint as it was.
  EXPECT_EQ(kind->SetPropertyValue(316, value.object), E_ACCESSDENIED);
  EXPECT_EQ(Value(text, L"Font.Escapement"), L"Use Expression Button");
  // Only "yes" enables.
  const struct {
    const wchar_t* value;
    bool enabled;
  } enabled[] = {{L"no", false}, {L"yes", true}, {L"Yes", false}, {L"yes", true}, {L"YES", false}, {L"1", false}};
  for (const auto& row : enabled) {
    ASSERT_EQ(Set(text, L"Enabled", row.value), S_OK);
    // For a text the enabled state is bit 0x40 of flagByte. The bits are assigned by kind: a
    // button has its enabled state in 0x20 and uses 0x40 for SuppressEventProcessing.
    EXPECT_EQ((record->flagByte & 0x40) != 0, row.enabled) << row.value;
    EXPECT_EQ(Value(text, L"Enabled"), row.enabled ? L"yes" : L"no");
  }
  ASSERT_EQ(Set(text, L"FocusRectangle", L"yes"), S_OK);
  EXPECT_NE(record->flags & GV_RECORD_FOCUS_RECTANGLE, 0);
  // Height.AutoSize follows the painter's flag: any "no" clears it.
  ASSERT_EQ(Set(text, L"Height.AutoSize", L"yes"), S_OK);
  // The switch is kept twice, in the record for this control and in the painter's flags, and a
  // write has to bring both into line.
  EXPECT_NE(record->flags & GV_RECORD_HEIGHT_AUTOSIZE, 0);
  EXPECT_NE(context_.flags & 0x20000u, 0u);
  ASSERT_EQ(Set(text, L"Height.AutoSize", L"no"), S_OK);
  EXPECT_EQ(context_.flags & 0x20000u, 0u);
  // Accessibility: an empty name is an empty text, the role a number.
  ASSERT_EQ(Set(text, L"AccessibleName", L""), S_OK);
  // An empty name stays in the record as an empty text, which replaces the loaded name. This
  // differs from a picture's transparentcolor, where an empty value removes the field.
  ASSERT_NE(pgvKindField(record, L"accessiblename"), nullptr);
  EXPECT_STREQ(pgvKindField(record, L"accessiblename"), L"");
  EXPECT_EQ(Value(text, L"AccessibleName"), L"");
  ASSERT_EQ(Set(text, L"AccessibleDescription", L"Where"), S_OK);
  EXPECT_STREQ(pgvKindField(record, L"accessibledescription"), L"Where");
  ASSERT_EQ(Set(text, L"AccessibleRole", L"42"), S_OK);
  EXPECT_EQ(Value(text, L"AccessibleRole"), L"42");
  ASSERT_EQ(Set(text, L"AccessibleRole", L"text"), S_OK);
  // The role is stored as a number, so a word gives 0, the same value as a control without a role.
  EXPECT_EQ(Value(text, L"AccessibleRole"), L"0");
  EXPECT_EQ(context_.modified, 1);
}

TEST_F(TextKinds, TextExpressionsLiveInTheRecord) {
  IMT_TypeQuery* text = TypeOf(L"city_t");
  ASSERT_NE(text, nullptr);
  GvControlRecord* record = Record(Named(L"city_t"));
  const struct {
    const wchar_t* name;
    // Tells whether the record has a field for the property's expression. Rows without one refuse
    // both reading and writing, even though their plain values can be set.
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
  // Each row goes through a full round: refused while unset, written, read back, cleared with an
  // empty text and refused again. The round leaves the record as it found it, so the rows do not
  // affect each other.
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
    // After clearing, a property with a field answers just like one without: E_ACCESSDENIED and
    // not an empty text. A caller cannot tell the two cases apart from a read.
    EXPECT_EQ(kind->GetPropertyExpression(id, cleared.out()), E_ACCESSDENIED) << row.name;
  }
  // The fields are the record's, where the source writer finds them.
  Text expression(L"len(city)");
  ASSERT_EQ(kind->SetPropertyExpression(301, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(315, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(317, expression.object), S_OK);
  ASSERT_EQ(kind->SetPropertyExpression(305, expression.object), S_OK);
  // The four expressions land in different places: the one for Text in the kind's first text,
  // transparency and enabled in fields of their own, and the font height in the per-kind array
  // under its lower-case name.
  EXPECT_STREQ(record->kindTexts[0], L"len(city)");
  EXPECT_STREQ(record->transparencyExpressions[0], L"len(city)");
  EXPECT_STREQ(record->enabledExpression, L"len(city)");
  EXPECT_STREQ(record->kindExpressions[pgvKindFieldIndex(GV_KIND_TEXT, L"font.height")], L"len(city)");
  // Escapement's value stays the hint whatever its expression.
  ASSERT_EQ(kind->SetPropertyExpression(316, expression.object), S_OK);
  EXPECT_EQ(Value(text, L"Font.Escapement"), L"Use Expression Button");
  // The role has no field of the text kind: the positioned kind answers.
  Text none;
  // The role is the odd one out: S_OK with no text object, where an unset field of the text kind
  // gives E_ACCESSDENIED. A caller has to check the object as well as the result.
  EXPECT_EQ(kind->GetPropertyExpression(268, none.out()), S_OK);
  EXPECT_EQ(none.object, nullptr);
}

TEST_F(TextKinds, EachKindRegistersItsRowsInOrder) {
  const struct {
    const wchar_t* object;
    int32_t systemId;
    const wchar_t* help;
    // The ids belong to the kind, not to the name: 304 is Alignment on a computed field, Filename
    // on a button and Font.Height on a group box. An id is only usable together with the type that
    // registered it.
    std::vector<std::pair<std::wstring, int32_t>> rows;
  } kinds[] = {
      {L"c_len",
       316,
       L"Gridvale_computed",
       {{L"Alignment", 304},     {L"Height.AutoSize", 302}, {L"border", 303},
        {L"Expression", 301},    {L"Enabled", 326},         {L"FocusRectangle", 327},
        {L"Font.Face", 319},     {L"Font.Height", 314},     {L"Font.Weight", 315},
        {L"Font.Italic", 320},   {L"Font.Underline", 321},  {L"Font.Strikethrough", 322},
        {L"Color", 323},         {L"transparency", 324},    {L"Font.CharSet", 316},
        {L"Font.Pitch", 317},    {L"Font.Family", 318},     {L"Font.Escapement", 325},
        {L"Format", 305},        {L"AccessibleName", 266},  {L"AccessibleDescription", 267},
        {L"AccessibleRole", 268}}},
      {L"b_go",
       314,
       L"Gridvale_button",
       {{L"SuppressEventProcessing", 307},
        {L"Enabled", 308},
        {L"Text", 301},
        {L"HTextAlign", 305},
        {L"VTextAlign", 306},
        {L"Action", 302},
        {L"DefaultPicture", 303},
        {L"Filename", 304},
        {L"OriginalSize", 309},
        {L"Font.Face", 315},
        {L"Font.Height", 310},
        {L"Font.Weight", 311},
        {L"Font.Italic", 316},
        {L"Font.Underline", 317},
        {L"Font.Strikethrough", 318},
        {L"Color", 319},
        {L"transparency", 320},
        {L"Font.CharSet", 312},
        {L"Font.Pitch", 313},
        {L"Font.Family", 314},
        {L"AccessibleName", 266},
        {L"AccessibleDescription", 267},
        {L"AccessibleRole", 268}}},
      {L"g_box",
       313,
       L"Gridvale_groupbox",
       {{L"border", 302},
        {L"Text", 301},
        {L"RightToLeft", 303},
        {L"Font.Face", 309},
        {L"Font.Height", 304},
        {L"Font.Weight", 305},
        {L"Font.Italic", 310},
        {L"Font.Underline", 311},
        {L"Font.Strikethrough", 312},
        {L"Color", 313},
        {L"transparency", 314},
        {L"Font.CharSet", 306},
        {L"Font.Pitch", 307},
        {L"Font.Family", 308},
        {L"AccessibleName", 266},
        {L"AccessibleDescription", 267},
        {L"AccessibleRole", 268}}},
  };
  for (const auto& kind : kinds) {
    IMT_TypeQuery* type = TypeOf(kind.object);
    ASSERT_NE(type, nullptr) << kind.object;
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    EXPECT_EQ(id, kind.systemId) << kind.object;
    EXPECT_EQ(Help(type), kind.help);
    // The last positioned row is put in front, so that the comparison also proves that nothing
    // else stands between it and the kind's first row.
    std::vector<std::wstring> expected = {L"background.gradient.repetition.length"};
    for (const auto& row : kind.rows) expected.push_back(row.first);
    EXPECT_EQ(Tail(type, expected.size()), expected) << kind.object;
    for (const auto& row : kind.rows) EXPECT_EQ(Variable(type, row.first.c_str())->id(), row.second) << row.first;
  }
  // Width.AutoSize only in the grid and tree styles; no escapement or focus rectangle on a
  // button, no alignment on a group box.
  IMT_TypeQuery* button = TypeOf(L"b_go");
  for (const wchar_t* missing : {L"Font.Escapement", L"FocusRectangle"})
    EXPECT_EQ(Variable(button, missing), nullptr) << missing;
  IMT_TypeQuery* box = TypeOf(L"g_box");
  for (const wchar_t* missing : {L"Alignment", L"Height.AutoSize", L"Enabled", L"Font.Escapement"})
    EXPECT_EQ(Variable(box, missing), nullptr) << missing;
  // The fixture's report has none of those styles, so the type made for it lacks the row.
  EXPECT_EQ(Variable(TypeOf(L"c_len"), L"Width.AutoSize"), nullptr);
  for (int16_t style : {1, 9, 4}) {
    // Rows are registered when a type is created, so the style is set first and a new type made
    // for each one. Styles 1 and 9 give the row, 4 does not. The new type belongs to the test,
    // which releases it at the end of each round.
    context_.style = style;
    KXDrawGob* gob = Named(L"c_len");
    IMT_TypeQuery* made = nullptr;
    ASSERT_EQ(pgvCreatePropertyType(&context_, Record(gob), gob, &made), S_OK);
    CMT_GV_VARIABLE* width = Variable(made, L"Width.AutoSize");
    EXPECT_EQ(width != nullptr, style != 4) << style;
    if (width) {
      EXPECT_EQ(width->id(), 328);
    }
    made->Release();
  }
  context_.style = 0;
}

TEST_F(TextKinds, ComputedFieldExpressionFormatAndAlignment) {
  IMT_TypeQuery* compute = TypeOf(L"c_len");
  ASSERT_NE(compute, nullptr);
  KXDrawGob* gob = Named(L"c_len");
  GvControlRecord* record = Record(gob);
  // The interface pointer goes down through the common base to the computed field's own class,
  // which is needed for resultType. The cast is not checked at run time, so it is only right for a
  // control that is a computed field, as c_len is.
  auto* kind = static_cast<CMT_GV_TYPE_computeGob*>(static_cast<CMT_GV_TYPE*>(compute));
  EXPECT_EQ(Value(compute, L"Expression"), L"len(city)");
  EXPECT_EQ(Value(compute, L"Format"), L"0.00");
  EXPECT_EQ(Value(compute, L"border"), L"1");
  EXPECT_EQ(Value(compute, L"Alignment"), L"1");
  EXPECT_EQ(Value(compute, L"Font.Escapement"), L"Use Expression Button");
  // The length of a string is a number, and numbers come under the type OTHER. Only the change to
  // a string further down gives another result type.
  EXPECT_EQ(kind->resultType(), GV_EXPR_TYPE_OTHER);
  // Blank and invalid expressions change nothing.
  for (const wchar_t* bad : {L"   ", L"", L"len(nosuchcolumn)"}) {
    // The write returns S_OK although it is dropped, so the result does not tell a caller that an
    // expression was refused. What counts is that the record and the canvas still agree on the old
    // one.
    ASSERT_EQ(Set(compute, L"Expression", bad), S_OK) << bad;
    EXPECT_STREQ(record->source, L"len(city)") << bad;
    EXPECT_STREQ(kxDrawGetText(context_.canvas, gob), L"len(city)");
  }
  // Another number keeps the format; a string resets it to [General].
  ASSERT_EQ(Set(compute, L"Expression", L"len(city) + 1"), S_OK);
  EXPECT_STREQ(record->source, L"len(city) + 1");
  EXPECT_STREQ(kxDrawGetText(context_.canvas, gob), L"len(city) + 1");
  EXPECT_EQ(Value(compute, L"Format"), L"0.00");
  // A string replaces a number, so the result type changes and the format 0.00 goes. The step
  // before, from len(city) to len(city) + 1, kept the type and therefore the format.
  ASSERT_EQ(Set(compute, L"Expression", L"city + 'x'"), S_OK);
  EXPECT_EQ(kind->resultType(), GV_EXPR_TYPE_STRING);
  EXPECT_EQ(Value(compute, L"Format"), L"[General]");
  EXPECT_STREQ(pgvKindField(record, L"format"), L"[General]");
  // The Format value goes to the record, so that undo and redo change the report too.
  ASSERT_EQ(Set(compute, L"Format", L"@@@"), S_OK);
  EXPECT_STREQ(pgvKindField(record, L"format"), L"@@@");
  // Undo has to take back one step only, from @@@ to [General] and not to the loaded 0.00, and it
  // must do so in the record, where the report's format is kept.
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_STREQ(pgvKindField(record, L"format"), L"[General]");
  ASSERT_EQ(undo_->Redo(), S_OK);
  EXPECT_STREQ(pgvKindField(record, L"format"), L"@@@");
  // Alignment goes to the record and the buttons, not to the canvas object.
  const int32_t canvasAlign = kxDrawGetTextAlign(context_.canvas, gob);
  // The canvas alignment was noted just before, to show that this write goes past it. A text
  // control differs: there the canvas object itself gets the new alignment. Reading a computed
  // field's alignment from the canvas would therefore give an old value.
  ASSERT_EQ(Set(compute, L"Alignment", L"2"), S_OK);
  EXPECT_EQ(record->alignment, 2);
  EXPECT_EQ(context_.bar.alignment, 1094);
  EXPECT_EQ(kxDrawGetTextAlign(context_.canvas, gob), canvasAlign);
  ASSERT_EQ(Set(compute, L"border", L"6"), S_OK);
  EXPECT_EQ(record->borderValue, 6);
  // Unlike the alignment, the border goes to both the record and the canvas.
  EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, gob), 6);
  EXPECT_EQ(context_.bar.borderKinds[2], 6);
  // The font rows under the computed field's ids, the colour on colour tool 3.
  ASSERT_EQ(Set(compute, L"Font.Height", L"-12"), S_OK);
  EXPECT_EQ(CanvasFont(L"c_len").height, -12);
  ASSERT_EQ(Set(compute, L"Color", L"255"), S_OK);
  EXPECT_EQ(context_.bar.colours[3][0], 255u);
  // Escapement is refused even with no value object at all, so the null is never used as a text.
  // The read after it takes 307, an id between the computed field's rows that none of them has,
  // and that is refused as well.
  EXPECT_EQ(static_cast<CMT_GV_TYPE*>(compute)->SetPropertyValue(325, nullptr), E_ACCESSDENIED);
  Text none;
  EXPECT_EQ(static_cast<CMT_GV_TYPE*>(compute)->GetPropertyValue(307, none.out()), E_ACCESSDENIED);
  // Expressions: the fields of the kind and the refused ids.
  const struct {
    int32_t id;
    bool field;
  } rows[] = {{303, true},  {305, true},  {314, true},  {315, true},  {320, true},  {321, true},
              {322, true},  {323, true},  {324, true},  {325, true},  {266, true},  {267, true},
              {326, true},  {301, false}, {302, false}, {304, false}, {307, false}, {308, false},
              {316, false}, {317, false}, {318, false}, {319, false}, {327, false}, {328, false}};
  // Reading follows writing in each row, so a property with a field reads S_OK because it has just
  // been given an expression. Expression itself, 301, is among the refused: its value is already
  // an expression and is set as a value.
  for (const auto& row : rows) {
    Text expression(L"1"), read;
    EXPECT_EQ(kind->SetPropertyExpression(row.id, expression.object), row.field ? S_OK : E_ACCESSDENIED) << row.id;
    EXPECT_EQ(kind->GetPropertyExpression(row.id, read.out()), row.field ? S_OK : E_ACCESSDENIED) << row.id;
  }
  EXPECT_STREQ(record->kindExpressions[pgvKindFieldIndex(GV_KIND_COMPUTE, L"format")], L"1");
}

TEST_F(TextKinds, ButtonSwitchesAndOriginalSize) {
  IMT_TypeQuery* button = TypeOf(L"b_go");
  ASSERT_NE(button, nullptr);
  KXDrawGob* gob = Named(L"b_go");
  GvControlRecord* record = Record(gob);
  EXPECT_EQ(Value(button, L"Text"), L"Go");
  EXPECT_EQ(Value(button, L"Action"), L"2");
  EXPECT_EQ(Value(button, L"Enabled"), L"yes");
  // Only "yes" switches on.
  const struct {
    const wchar_t* name;
    // The three switches share one byte of the record, each with its own bit, so a setter has to
    // change its bit and leave the other two.
    uint8_t bit;
  } switches[] = {{L"SuppressEventProcessing", 0x40}, {L"Enabled", 0x20}, {L"DefaultPicture", 0x80}};
  for (const auto& row : switches) {
    // YES comes after a yes, so it must clear a bit that is set and is not just ignored. The round
    // ends with no, which leaves each switch off for the steps below.
    for (const wchar_t* text : {L"yes", L"YES", L"yes", L"no"}) {
      ASSERT_EQ(Set(button, row.name, text), S_OK);
      const bool on = wcscmp(text, L"yes") == 0;
      EXPECT_EQ((record->flagByte & row.bit) != 0, on) << row.name << " " << text;
      EXPECT_EQ(Value(button, row.name), on ? L"yes" : L"no");
    }
  }
  ASSERT_EQ(Set(button, L"Action", L"15"), S_OK);
  EXPECT_EQ(kxDrawGetButtonAction(context_.canvas, gob), 15);
  ASSERT_EQ(Set(button, L"HTextAlign", L"2"), S_OK);
  ASSERT_EQ(Set(button, L"VTextAlign", L"3"), S_OK);
  EXPECT_EQ(kxDrawGetButtonHTextAlign(context_.canvas, gob), 2);
  EXPECT_EQ(kxDrawGetButtonVTextAlign(context_.canvas, gob), 3);
  ASSERT_EQ(Set(button, L"Filename", L"go.bmp"), S_OK);
  // The name is read while DefaultPicture is off, as the loop above left it; the switch is turned
  // on only afterwards.
  EXPECT_EQ(Value(button, L"Filename"), L"go.bmp");
  // DefaultPicture drops the picture file.
  ASSERT_EQ(Set(button, L"DefaultPicture", L"yes"), S_OK);
  EXPECT_EQ(Value(button, L"Filename"), L"");
  ASSERT_EQ(Set(button, L"Color", L"128"), S_OK);
  EXPECT_EQ(context_.bar.colours[5][0], 128u);
  // Original size: Width, Height and Text end it; a font change does not.
  for (const wchar_t* name : {L"Width", L"Height", L"Text", L"Font.Height"}) {
    // The switch is turned on again in each round because the round before may have ended it. The
    // value 30 suits all four rows: a size, a caption and a font height.
    ASSERT_EQ(Set(button, L"OriginalSize", L"yes"), S_OK);
    EXPECT_EQ(Value(button, L"OriginalSize"), L"yes");
    ASSERT_EQ(Set(button, name, L"30"), S_OK) << name;
    EXPECT_EQ(Value(button, L"OriginalSize"), wcscmp(name, L"Font.Height") == 0 ? L"yes" : L"no") << name;
  }
  // "yes" sizes the button to its picture (the action's default picture here) at once.
  ASSERT_EQ(Set(button, L"Action", L"2"), S_OK);
  ASSERT_EQ(Set(button, L"DefaultPicture", L"yes"), S_OK);
  // The original size is switched off before the size is written, so that 77 by 55 is a plain size
  // of its own. With the default picture of the action no picture file is needed on disk.
  ASSERT_EQ(Set(button, L"OriginalSize", L"no"), S_OK);
  ASSERT_EQ(Set(button, L"Width", L"77"), S_OK);
  ASSERT_EQ(Set(button, L"Height", L"55"), S_OK);
  RECT sized{};
  ASSERT_EQ(Set(button, L"OriginalSize", L"yes"), S_OK);
  kxDrawGetGobRect(context_.canvas, gob, &sized);
  // The size of the picture is not fixed here; it is enough that width and height are not both as
  // written and that the width is positive.
  EXPECT_FALSE(sized.right - sized.left == 77 && sized.bottom - sized.top == 55);
  EXPECT_GT(sized.right - sized.left, 0);
  ASSERT_EQ(Set(button, L"OriginalSize", L"no"), S_OK);
  RECT before{}, after{};
  kxDrawGetGobRect(context_.canvas, gob, &before);
  // Writing no a second time must leave the rectangle alone: only switching on sizes the button.
  ASSERT_EQ(Set(button, L"OriginalSize", L"no"), S_OK);
  kxDrawGetGobRect(context_.canvas, gob, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  // Expressions.
  auto* kind = static_cast<CMT_GV_TYPE*>(button);
  const struct {
    int32_t id;
    bool field;
  } rows[] = {{301, true},  {302, true},  {304, true},  {305, true},  {306, true},  {308, true},
              {310, true},  {311, true},  {316, true},  {317, true},  {318, true},  {319, true},
              {320, true},  {266, true},  {267, true},  {303, false}, {307, false}, {309, false},
              {312, false}, {313, false}, {314, false}, {315, false}};
  // Writing comes before reading in each row, so an accepted id has an expression to give back.
  // Filename, 304, takes one, while its neighbours DefaultPicture and OriginalSize, 303 and 309,
  // do not.
  for (const auto& row : rows) {
    Text expression(L"1"), read;
    EXPECT_EQ(kind->SetPropertyExpression(row.id, expression.object), row.field ? S_OK : E_ACCESSDENIED) << row.id;
    EXPECT_EQ(kind->GetPropertyExpression(row.id, read.out()), row.field ? S_OK : E_ACCESSDENIED) << row.id;
  }
  EXPECT_STREQ(record->kindExpressions[pgvKindFieldIndex(GV_KIND_BUTTON, L"action")], L"1");
  // This comes from id 308, Enabled on a button, and goes to the same record field that a text
  // control fills through 317.
  EXPECT_STREQ(record->enabledExpression, L"1");
}

// The answers the expression dialog's answerer gives, and the requests it was told.
std::vector<std::wstring> g_expressionAnswers;
// Both lists are global because the answerer is a plain callback; a test sets the answers and
// empties the requests before each use.
std::vector<std::wstring> g_expressionRequests;
int CALLBACK AnswerExpression(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  // Other kinds of dialog, and a call with no answer left, count as cancelled and are not
  // recorded.
  if (wcscmp(kind, L"expression") != 0 || g_expressionAnswers.empty()) return 0;
  g_expressionRequests.push_back(request);
  // The answer is copied before the entry is erased, as a reference to the front would no longer
  // be valid after that. A dash means cancel: the request is recorded and the answer used up, but
  // 0 is returned.
  const std::wstring next = g_expressionAnswers.front();
  g_expressionAnswers.erase(g_expressionAnswers.begin());
  if (next == L"-") return 0;
  // wcsncpy writes no terminator when the answer fills the space, so one is put into the last
  // place by hand. A longer answer is cut to size - 1 characters.
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

// The expression dialog: OK gives a new pool text and leaves the starting one alone, an
// empty answer clears a conditional expression (kind -4) and is refused elsewhere, a cancel
// or no answerer at all (a quiet host) changes nothing.
TEST_F(TextKinds, ExpressionDialogAnswersFromTheHost) {
  const struct {
    bool answerer;
    const wchar_t* answer;
    const wchar_t* title;
    // The result is 1 for a new text, 0 for no change and 32767 for clearing. In the clearing case
    // the text still reads len(city), so the caller must act on the result and not on the text.
    int result;
    const wchar_t* text;     // the text afterwards
    const wchar_t* request;  // what the answerer was told (null: nothing)
  } cases[] = {{true, L"len(city) + 1", nullptr, 1, L"len(city) + 1", L"len(city)"},
               {true, L"1", L"c_len.Format", 1, L"1", L"c_len.Format\tlen(city)"},
               {true, L"", L"c_len.Format", 32767, L"len(city)", L"c_len.Format\tlen(city)"},
               {true, L"", nullptr, 0, L"len(city)", L"len(city)"},
               {true, L"-", nullptr, 0, L"len(city)", L"len(city)"},
               {false, L"x", nullptr, 0, L"len(city)", nullptr}};
  for (const auto& c : cases) {
    g_expressionAnswers = {c.answer};
    g_expressionRequests.clear();
    KcSetDialogAnswerer(c.answerer ? AnswerExpression : nullptr, nullptr);
    wchar_t* start = KcPoolStrDup(context_.pool, L"len(city)", context_.subPool);
    // The dialog gets the address of this second pointer and may replace it, so the first one is
    // kept to check the starting text and to free it.
    wchar_t* text = start;
    // The cases with a title are the conditional expressions and use kind -4; the others use 0. A
    // title is put before the text in the request, with a tab between: c_len.Format, tab,
    // len(city).
    EXPECT_EQ(pgvModifyComputeDialog(&context_, parent_, nullptr, &text, c.title ? -4 : 0, c.title), c.result)
        << c.answer;
    EXPECT_STREQ(text, c.text);
    EXPECT_STREQ(start, L"len(city)");
    EXPECT_EQ(g_expressionRequests, c.request ? std::vector<std::wstring>{c.request} : std::vector<std::wstring>{});
    // Only a new text is freed separately. After a cancel both pointers are the same block, and
    // freeing it here too would free it twice.
    if (text != start) KcPoolFree(context_.pool, text);
    KcPoolFree(context_.pool, start);
  }
  // The answerer is a global setting and would stay in force for later tests if it were not taken
  // out.
  KcSetDialogAnswerer(nullptr, nullptr);
  // Without a text to edit the dialog does not open.
  g_expressionAnswers = {L"1"};
  KcSetDialogAnswerer(AnswerExpression, nullptr);
  EXPECT_NE(pgvModifyComputeDialog(&context_, parent_, nullptr, nullptr, 0, nullptr), 1);
  KcSetDialogAnswerer(nullptr, nullptr);
}

// The list's owner asks the computed field for an item's text: the Format item gives the
// record's format expression while the field is the one type shown and the painter's
// current control; anything else gives no text. Every answer is S_OK.
TEST_F(TextKinds, OwnerAsksTheComputedFieldForTheFormatExpression) {
  IMT_TypeQuery* compute = TypeOf(L"c_len");
  IMT_TypeQuery* button = TypeOf(L"b_go");
  ASSERT_NE(compute, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(SetExpr(compute, L"Format", L"if(city='a','0','0.0')"), S_OK);
  IKX_PropertyList* list = nullptr;
  ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list), S_OK);
  IKX_Property* format = nullptr;
  IKX_Property* expression = nullptr;
  {
    Text description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x"), a(L"Format"), b(L"Expression");
    // The two items are kept, as the questions below are asked with them; their references are
    // given back at the end of the test.
    ASSERT_EQ(list->AddProperty(a.object, description.object, &format), S_OK);
    ASSERT_EQ(list->AddProperty(b.object, description.object, &expression), S_OK);
  }
  context_.reportLoaded = 1;
  KXDrawGob* field = Named(L"c_len");
  KXDrawGob* other = Named(L"b_go");
  const struct {
    // With the button as well, more than one type is shown. The field is then still the current
    // control and the item still Format, so the case shows that the number of types alone decides.
    bool both;           // the button shown too
    KXDrawGob* current;  // the painter's current control
    IKX_Property* item;
    const wchar_t* text;  // null: none
  } cases[] = {{false, field, format, L"if(city='a','0','0.0')"},
               {false, field, expression, nullptr},
               {false, other, format, nullptr},
               {false, nullptr, format, nullptr},
               {true, field, format, nullptr}};
  {
    // The object learns what the list shows from the published message, so it must exist before
    // the first one is sent. Its block ends before the items and the list are released.
    CGV_ExtraProps extra(publisher_, undo_, &context_);
    for (const auto& c : cases) {
      // The arrays of shown types end with a null entry, which is how the receiver finds their
      // length.
      IUnknown* single[] = {compute, nullptr};
      IUnknown* both[] = {compute, button, nullptr};
      KX_PropertiesFilled filled = {c.both ? both : single, list, nullptr};
      int32_t answer = 0;
      publisher_->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &filled, &answer);
      // The current control is set after the message, so it has to be looked at when the question
      // is asked and not when the list is filled.
      context_.currentControl = c.current;
      IUnknown* text = nullptr;
      // The result is S_OK with or without a text, so only the pointer tells the two apart. It
      // starts as null in each round, and a text that was given is released by the caller.
      EXPECT_EQ(extra.GetExpression(c.item, &text), S_OK);
      if (c.text) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(TextOf(static_cast<IKcString*>(text)), c.text);
      } else {
        EXPECT_EQ(text, nullptr);
      }
      if (text) text->Release();
    }
    // A field without a format expression gives none.
    ASSERT_EQ(SetExpr(compute, L"Format", nullptr), S_OK);
    // All the other conditions for an answer hold here: one type shown, the Format item and the
    // field as current control. Only the expression is missing, so the null must come from that.
    context_.currentControl = field;
    IUnknown* single[] = {compute, nullptr};
    KX_PropertiesFilled filled = {single, list, nullptr};
    int32_t answer = 0;
    publisher_->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &filled, &answer);
    IUnknown* text = nullptr;
    EXPECT_EQ(extra.GetExpression(format, &text), S_OK);
    EXPECT_EQ(text, nullptr);
    // The field outlives the list and is therefore detached while the list still exists.
    compute->AttachPropertyList(nullptr, 0);
  }
  format->Release();
  expression->Release();
  list->Release();
}

TEST_F(TextKinds, GroupBoxCaptionBorderAndRightToLeft) {
  IMT_TypeQuery* box = TypeOf(L"g_box");
  ASSERT_NE(box, nullptr);
  KXDrawGob* gob = Named(L"g_box");
  GvControlRecord* record = Record(gob);
  EXPECT_EQ(Value(box, L"Text"), L"Box");
  EXPECT_EQ(Value(box, L"border"), L"5");
  EXPECT_EQ(Value(box, L"Font.Face"), L"Arial");
  EXPECT_EQ(Value(box, L"RightToLeft"), L"0");
  // Only "1" switches right to left on.
  for (const wchar_t* text : {L"1", L"yes", L"1", L"0", L"true"}) {
    // yes comes after a 1, so it has to clear the bit, although it is the text that switches on in
    // the other kinds' rows. This row works with 1 and 0 only.
    ASSERT_EQ(Set(box, L"RightToLeft", text), S_OK);
    const bool on = wcscmp(text, L"1") == 0;
    // Bit 0x80 means right to left for a group box and DefaultPicture for a button, so flagByte
    // must be read together with the record's kind.
    EXPECT_EQ((record->flagByte & 0x80) != 0, on) << text;
    EXPECT_EQ(Value(box, L"RightToLeft"), on ? L"1" : L"0");
  }
  // A border the descriptor does not offer goes to the canvas and the tool unchanged.
  ASSERT_EQ(Set(box, L"border", L"3"), S_OK);
  EXPECT_EQ(kxDrawGetTextAccent(context_.canvas, gob), 3);
  EXPECT_EQ(context_.bar.borderKinds[0], 3);
  ASSERT_EQ(Set(box, L"Text", L"Frame"), S_OK);
  EXPECT_STREQ(kxDrawGetText(context_.canvas, gob), L"Frame");
  ASSERT_EQ(Set(box, L"Font.Weight", L"700"), S_OK);
  EXPECT_EQ(CanvasFont(L"g_box").weight, 700);
  // The loaded colour expression reads back; a border expression reads but is not written.
  auto* kind = static_cast<CMT_GV_TYPE*>(box);
  Text colour;
  // The part of the loaded colour after ~t is the expression; the 0 before it is the plain value
  // and does not appear here.
  ASSERT_EQ(kind->GetPropertyExpression(313, colour.out()), S_OK);
  EXPECT_EQ(colour.str(), L"if(city='a',255,0)");
  Text border(L"2"), read;
  EXPECT_EQ(kind->GetPropertyExpression(302, read.out()), E_ACCESSDENIED);
  EXPECT_EQ(kind->SetPropertyExpression(302, border.object), E_ACCESSDENIED);
  // The setter refuses this field, so the test fills it directly, as loading a source with a
  // border expression would. The copy comes from the painter's pool, like the record's other
  // texts.
  record->kindExpressions[pgvKindFieldIndex(GV_KIND_GROUPBOX, L"border")] =
      KcPoolStrDup(context_.pool, L"if(city='a',2,5)", context_.subPool);
  Text loaded;
  ASSERT_EQ(kind->GetPropertyExpression(302, loaded.out()), S_OK);
  EXPECT_EQ(loaded.str(), L"if(city='a',2,5)");
  const struct {
    int32_t id;
    // The border row is not in the table because it is the one that reads without being writable.
    // Text, 301, takes no expression here, although the text control has a field for it.
    bool read, write;
  } rows[] = {{304, true, true},   {305, true, true},   {310, true, true},   {311, true, true},   {312, true, true},
              {313, true, true},   {314, true, true},   {266, true, true},   {267, true, true},   {301, false, false},
              {303, false, false}, {306, false, false}, {307, false, false}, {308, false, false}, {309, false, false}};
  for (const auto& row : rows) {
    Text expression(L"1"), again;
    EXPECT_EQ(kind->SetPropertyExpression(row.id, expression.object), row.write ? S_OK : E_ACCESSDENIED) << row.id;
    EXPECT_EQ(kind->GetPropertyExpression(row.id, again.out()), row.read ? S_OK : E_ACCESSDENIED) << row.id;
  }
}

// Uses no fixture: the font rows are tried on their own, without a report or a canvas.
TEST(FontRows, RowsAnswerOnlyTheirOwnIds) {
  GvFontRows rows(CMT_GV_TYPE_textGob::kFontIds, 2);
  // The text control's font ids run from 305 to 316 without a gap, so 304, its alignment, and 317,
  // its enabled row, must be left to the kind itself.
  for (int32_t id = 300; id <= 320; ++id) EXPECT_EQ(rows.Has(id), id >= 305 && id <= 316) << id;
  // The order is face, height, weight, italic, underline, strikethrough, colour, transparency,
  // charset, pitch, family and escapement, here with the group box's ids. The closing 0 says that
  // there is no escapement row.
  const GvFontRowIds noEscapement = {309, 304, 305, 310, 311, 312, 313, 314, 306, 307, 308, 0};
  GvFontRows group(noEscapement, 2);
  // The 0 is a gap and not an id. If it matched, the font rows would claim id 0, which the shapes
  // show is in use for rows such as background.mode.
  EXPECT_FALSE(group.Has(0));
  EXPECT_FALSE(group.Has(316));
  EXPECT_TRUE(group.Has(304));
  // Without a canvas the rows still answer from the description.
  Text value;
  // Starts as a failure, so that S_OK is seen to come from the call. Get answers two questions:
  // its return value says whether the id is one of its rows, and the result says how the read
  // went.
  HRESULT result = E_FAIL;
  EXPECT_TRUE(group.Get(309, nullptr, nullptr, value.out(), &result));
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(value.str(), L"");
  Text other;
  // An id that is not its own leaves the output without an object, so a kind can ask the font rows
  // first and then go on to its own rows.
  EXPECT_FALSE(group.Get(301, nullptr, nullptr, other.out(), &result));
  EXPECT_EQ(other.object, nullptr);
  for (int32_t id = 260; id <= 270; ++id) EXPECT_EQ(gvaccess::Has(id), id >= 266 && id <= 268) << id;
}

}  // namespace
