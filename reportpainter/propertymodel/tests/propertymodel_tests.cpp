// The property model: the value text converters, the property variable (values, modify
// texts, undo, expressions, subscribers) and the common and positioned object properties
// over a report loaded onto a real canvas.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/extra_props.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/tests/property_type_fixture.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/interface_ptr.h"
#include "propertymodel/property_names.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/report/report_graph_only.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// ---- Converters

TEST(ValueText, ValuesToTexts) {
  // Each row pairs a converter with a raw number and the text it must give. Some rows go past a
  // byte: 0x1A1 gives the same as its low byte 0xA1 (161, Greek), and 0x1FF gives 255. Numbers
  // with no name of their own fall back, as charset 300 does to ansi! and pitch -1 to Default!.
  struct Case {
    HRESULT (*convert)(int, IKcString**);
    int value;
    const wchar_t* text;
  } cases[] = {
      {CharsetToText, 255, L"oem!"},      {CharsetToText, 300, L"ansi!"},     {CharsetToText, 0x1A1, L"greekcharset!"},
      {FontFamilyToText, 3, L"Modern!"},  {FontFamilyToText, 9, L"AnyFont!"}, {FontPitchToText, 2, L"Variable!"},
      {FontPitchToText, -1, L"Default!"}, {ByteToText, 0x1FF, L"255"}};
  for (const Case& c : cases) {
    // A new Text for each row, so that a string handed out for one case can't be read as the
    // answer of the next.
    Text out;
    ASSERT_EQ(c.convert(c.value, out.out()), S_OK);
    EXPECT_EQ(out.str(), c.text) << c.value;
  }
  Text a, b, c, d;
  ShortToText(-5, a.out());
  UShortToText(65535, b.out());
  // The 2 shows that a value other than zero counts as yes; a comparison with 1 alone would give
  // no here.
  ShortToYesNo(2, c.out());
  ShortToTrueFalse(0, d.out());
  EXPECT_EQ(a.str(), L"-5");
  EXPECT_EQ(b.str(), L"65535");
  EXPECT_EQ(c.str(), L"yes");
  EXPECT_EQ(d.str(), L"false");
  Text denied;
  // A missing expression is reported as access denied with no string handed out, which differs
  // from an expression that is present but empty.
  EXPECT_EQ(ExprTextOrDenied(nullptr, denied.out()), E_ACCESSDENIED);
  EXPECT_EQ(denied.object, nullptr);
  Text empty;
  // The counterpart for plain values: a null source still succeeds and hands out a real, empty
  // string, so a caller may read it without a null check.
  EXPECT_EQ(TextOrEmpty(nullptr, empty.out()), S_OK);
  EXPECT_EQ(empty.str(), L"");
}

// Runs each parser on texts at the edges of its range and resets the modified mark beforehand, so
// that a mark left by the previous case can't hide a parser that fails to set it.
TEST(ValueText, TextsToValuesMarkTheReportModified) {
  GvPainterContext context{};
  // The long column is the number modulo 2^32, the short column its low 16 bits. 4294967297 is
  // 2^32 + 1 and reads as 1; 70000 - 65536 gives 4464; -12 becomes 65536 - 12 = 65524. Leading
  // blanks are skipped, digits end at the first other character, and a text without digits reads
  // as 0.
  struct Case {
    const wchar_t* text;
    int32_t parsed;
    uint16_t shortValue;
  } numbers[] = {{L"4294967297", 1, 1},
                 {L"70000", 70000, 4464},
                 {L"-12abc", -12, 65524},
                 {L"abc", 0, 0},
                 {L"  42", 42, 42},
                 {L"99999999999999999999", 1661992959, 65535},
                 {L"-2147483648", INT32_MIN, 0}};
  for (const Case& c : numbers) {
    Text text(c.text);
    // Cleared before the first of the three parsers only, so the check of the mark speaks for
    // ParseInt; the other two are compared by value.
    context.modified = 0;
    EXPECT_EQ(ParseInt(&context, text.object), c.parsed) << c.text;
    EXPECT_EQ(context.modified, 1);
    EXPECT_EQ(ParseUShort(&context, text.object), c.shortValue) << c.text;
    EXPECT_EQ(ParseLong(&context, text.object), c.parsed) << c.text;
  }
  // Charset, pitch and family names match in any letter case, while yes must be lower case: YES
  // reads as 0. An unknown charset name falls back to 0 and still marks the report modified.
  struct Named {
    int (*parse)(GvPainterContext*, IKcString*);
    const wchar_t* text;
    int value;
  } named[] = {{TextToCharset, L"OEM!", 255},    {TextToCharset, L"nothing", 0}, {TextToFontPitch, L"fixed!", 1},
               {TextToFontFamily, L"SWISS!", 2}, {ParseYes, L"yes", 1},          {ParseYes, L"YES", 0}};
  for (const Named& c : named) {
    Text text(c.text);
    context.modified = 0;
    EXPECT_EQ(c.parse(&context, text.object), c.value) << c.text;
    EXPECT_EQ(context.modified, 1) << c.text;
  }
  Text fraction(L"2.25");
  EXPECT_FLOAT_EQ(ParseFloat(&context, fraction.object), 2.25f);

  GvControlRecord record{};
  // Only true, yes and 1 in exactly this spelling set the flag. Yes and TRUE count as off, so a
  // caller must pass the lower-case words.
  struct Flag {
    const wchar_t* text;
    bool set;
  } flags[] = {{L"true", true}, {L"Yes", false}, {L"1", true}, {L"no", false}, {L"yes", true}, {L"TRUE", false}};
  for (const Flag& c : flags) {
    Text text(c.text);
    // The record starts in the opposite state, so the parser has to change bit 0x100 to pass. Bit
    // 0x200 starts the same way and must come back as it was, which shows that ParseFlag touches
    // no neighbour of the mask it is given.
    record.flags = c.set ? 0 : 0x300;
    ParseFlag(&context, &record, text.object, 0x100);
    EXPECT_EQ((record.flags & 0x100) != 0, c.set) << c.text;
    EXPECT_EQ(record.flags & 0x200, c.set ? 0 : 0x200) << c.text;
  }
}

// Generated texts (digits, signs, blanks, quotes, tildes, line breaks, 64,000 characters) go
// through every text-to-value parser: each answers, marks the report modified, and the
// short, long and whole-number readings agree; a plain decimal reads with 32-bit wrap-around.
TEST(ValueText, GeneratedTextsParseWithoutFault) {
  GvPainterContext context{};
  // A fixed seed makes the generator give the same texts on each run, so a failing round can be
  // repeated. Adding or moving a call to random() changes the texts that follow it.
  std::mt19937 random(27103);
  const wchar_t pieces[] = L"0123456789- +\"~\r\n\tax.e!";
  // Even rounds build plain decimals, some with a minus sign, whose value can be worked out below.
  // Odd rounds mix in signs, quotes and line breaks, and there only the agreement between the
  // parsers is checked.
  for (int round = 0; round < 400; ++round) {
    const bool decimal = round % 2 == 0;
    // The last round is 64,000 characters long. 399 is odd, so that text is drawn from the mixed
    // pieces and not from digits alone; the other rounds have 0 to 39 drawn characters, so empty
    // texts can come up too.
    const size_t length = round == 399 ? 64000 : random() % 40;
    std::wstring text = decimal && random() % 2 ? L"-" : L"";
    for (size_t i = 0; i < length; ++i)
      text += decimal ? static_cast<wchar_t>(L'0' + random() % 10)
                      : pieces[random() % (sizeof pieces / sizeof pieces[0] - 1)];
    Text given(text.c_str());
    context.modified = 0;
    const int32_t whole = ParseInt(&context, given.object);
    EXPECT_EQ(context.modified, 1);
    EXPECT_EQ(ParseLong(&context, given.object), whole);
    EXPECT_EQ(ParseUShort(&context, given.object), static_cast<uint16_t>(whole));
    if (decimal) {
      // The expected value is built in unsigned arithmetic, where overflow is defined to wrap; a
      // signed sum could overflow, which C++ leaves undefined. An empty text or a lone minus sign
      // leaves it at 0.
      uint32_t wrapped = 0;
      for (wchar_t c : text)
        if (c != L'-') wrapped = wrapped * 10u + static_cast<uint32_t>(c - L'0');
      // Negation is done modulo 2^32 as well: for -5 this gives 4294967291, the same bits as the
      // signed -5 it is compared with.
      if (!text.empty() && text[0] == L'-') wrapped = 0u - wrapped;
      EXPECT_EQ(static_cast<uint32_t>(whole), wrapped)
          << std::string(text.begin(), text.begin() + std::min<size_t>(text.size(), 60));
    }
    // No result is compared from here to the named parsers; these calls only have to return for
    // whatever text was generated.
    ParseFloat(&context, given.object);
    for (int (*parse)(GvPainterContext*, IKcString*) : {TextToCharset, TextToFontFamily, TextToFontPitch, ParseYes})
      parse(&context, given.object);
    GvControlRecord record{};
    ParseFlag(&context, &record, given.object, 0x100);
    // The record began with no flags, so a bit outside 0x300 could only have come from the parser
    // writing beyond its place.
    EXPECT_EQ(record.flags & ~0x300u, 0u);
  }
}

// Covers two separate helpers: replacing a text field kept in a pool, and writing a position in
// the report's units.
TEST(ValueText, PoolTextsAndPositions) {
  SyIdeContext* ide = Ide();
  GvPainterContext context{};
  context.pool = ide->pool;
  // Texts of the test go into a sub-pool of the shared pool, so that closing it gives them back
  // together without freeing each one.
  context.subPool = KcSubPoolOpen(ide->pool);
  wchar_t* field = KcPoolStrDup(context.pool, L"old", context.subPool);
  Text empty(L"");
  // The field is passed by address because the pointer itself is replaced. An empty text leaves
  // null and not an empty string, so code reading such a field has to expect null for no text.
  ReplacePoolText(&context, &field, empty.object);
  EXPECT_EQ(field, nullptr);
  Text kept(L"a > 1");
  ReplacePoolText(&context, &field, kept.object);
  ASSERT_NE(field, nullptr);
  EXPECT_STREQ(field, L"a > 1");
  // A null string object clears the field just as an empty text does.
  ReplacePoolText(&context, &field, nullptr);
  EXPECT_EQ(field, nullptr);
  // Closed only after the last read of the field, since its texts are allocated from this
  // sub-pool.
  KcSubPoolClose(context.pool, context.subPool);

  wchar_t separator[4] = L".";
  // The decimal separator comes from the user's Windows settings. Expected texts are written with
  // a dot and translated below, so the test also holds on a machine that uses a comma.
  GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
  struct Case {
    // Units 2 and 3 show thousandths with three digits, units 0 and 1 the whole number unchanged.
    // The -500 row guards the sign: -500 / 1000 is 0 in integers, so a sign taken from the whole
    // part would be lost and 0.500 shown.
    int32_t value;
    int units;
    const wchar_t* text;
  } positions[] = {{1500, 2, L"1.500"}, {-1500, 2, L"-1.500"}, {-500, 3, L"-0.500"},
                   {7, 3, L"0.007"},    {-1500, 1, L"-1500"},  {250, 0, L"250"}};
  for (const Case& c : positions) {
    wchar_t out[48];
    FormatPosition(out, 48, c.value, c.units);
    std::wstring expected = c.text;
    for (wchar_t& ch : expected)
      if (ch == L'.') ch = separator[0];
    EXPECT_EQ(std::wstring(out), expected) << c.value;
  }
}

// ---- The painter over a loaded report

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\") retrieve=\"select code from t\")\r\n"
    L"text(band=header text=\"Code\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code_t "
    L"html.link=\"a.html\" visible=\"1~tif(code='x',0,1)\")\r\n"
    L"rectangle(band=detail x=\"100\" y=\"4\" height=\"20\" width=\"30\" name=r_1 brush.hatch=\"6\" "
    L"brush.color=\"255\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"2\" "
    L"background.color=\"0\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n";

class PropertyModel : public PropertyTypeFixture {
 protected:
  // The fixture asks for the report through this override. The same text can be handed to a reload
  // later, which puts the controls back as they are written there.
  const wchar_t* Source() override { return kSource; }
};

TEST_F(PropertyModel, FactoryGivesAClassForEveryKind) {
  // The edit style decides the class for kind 3 only; the other kinds are listed with style 0.
  // Styles 0 and 0x81 lead to the same edit class.
  struct Case {
    int kind;
    uint32_t style;
    const wchar_t* name;
  } cases[] = {{2, 0, L"CMT_GV_TYPE_textGob"},
               {3, 0, L"CMT_GV_TYPE_esEditGob"},
               {3, 0x06, L"CMT_GV_TYPE_esddlbGob"},
               {3, 0x81, L"CMT_GV_TYPE_esEditGob"},
               {3, 0x90, L"CMT_GV_TYPE_esRichGob"},
               {3, 0x18, L"CMT_GV_TYPE_esddgvGob"},
               {3, 0x28, L"CMT_GV_TYPE_esRadioButtonGob"},
               {4, 0, L"CMT_GV_TYPE_rectGob"},
               {5, 0, L"CMT_GV_TYPE_lineGob"},
               {7, 0, L"CMT_GV_TYPE_bitmapGob"},
               {8, 0, L"CMT_GV_TYPE_computeGob"},
               {9, 0, L"CMT_GV_TYPE_ovalGob"},
               {10, 0, L"CMT_GV_TYPE_roundRectGob"},
               {18, 0, L"CMT_GV_TYPE_reportGob"},
               {20, 0, L"CMT_GV_TYPE_buttonGob"},
               {21, 0, L"CMT_GV_TYPE_groupBoxGob"},
               {24, 0, L"CMT_GV_TYPE_wpfGob"},
               {13, 0, L"CMT_GV_TYPE_tableBlobGob"},
               {19, 0, L"CMT_GV_TYPE_oleGob"},
               {22, 0, L"CMT_GV_TYPE_InkPictureGob"}};
  for (const Case& c : cases) {
    // The record is otherwise zero and no canvas object is passed, so class, id and row list have
    // to follow from kind and style alone.
    GvControlRecord record{};
    record.kind = static_cast<int16_t>(c.kind);
    record.editStyle = c.style;
    EXPECT_STREQ(pgvPropertyTypeClass(&record), c.name) << c.kind << " " << c.style;
    IMT_TypeQuery* type = nullptr;
    ASSERT_EQ(pgvCreatePropertyType(&context_, &record, nullptr, &type), S_OK) << c.kind;
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    // The kinds with a class of their own have system type ids of their own; columns the id
    // of their edit style's kind.
    const struct {
      int kind;
      int32_t id;
    } ownIds[] = {{2, 311},  {4, 352},  {5, 321},  {7, 315},  {8, 316},  {9, 351},  {10, 353},
                  {18, 317}, {20, 314}, {21, 313}, {13, 318}, {19, 320}, {22, 319}, {24, 355}};
    // 310 is the value expected when a kind has no entry in the table. A kind added to the cases
    // needs an entry there, or this fallback becomes its expectation.
    int32_t ownId = 310;
    for (const auto& own : ownIds)
      if (own.kind == c.kind) ownId = own.id;
    // Kind 3 has no entry in the table because its id depends on the edit style. 0 and 0x81 share
    // 334, as they share a class.
    if (c.kind == 3)
      ownId = c.style == 0 || c.style == 0x81 ? 334
              : c.style == 0x06               ? 333
              : c.style == 0x90               ? 354
              : c.style == 0x18               ? 332
              : c.style == 0x28               ? 337
                                              : 310;
    EXPECT_EQ(id, ownId) << c.kind << " " << c.style;
    // The cast is unchecked, so it relies on each kind in the cases giving a type derived from the
    // positioned one. A kind whose type is not must be kept out of this loop.
    auto* positioned = static_cast<CMT_GV_TYPE_positionGob*>(type);
    // The kinds whose types carry the background rows. A line (5) or a bitmap (7) is not among
    // them and has to answer 0.
    const bool background = c.kind == 2 || c.kind == 3 || c.kind == 4 || c.kind == 8 || c.kind == 9 || c.kind == 10 ||
                            c.kind == 20 || c.kind == 21;
    EXPECT_EQ(positioned->backgroundFlag(), background ? 1 : 0) << c.kind;
    const std::vector<std::wstring> names = Names(type);
    const bool hasLayer = std::find(names.begin(), names.end(), L"Layer") != names.end();
    EXPECT_EQ(hasLayer, c.kind != 18) << c.kind;
    // Release must bring the count to 0 here: a reference left behind by the creation or by the
    // listing of names would show as a larger number.
    EXPECT_EQ(type->Release(), 0u);
  }
  // The factory refuses the kinds without a property type.
  for (int kind : {0, 1, 6, 11, 15, 23, 25}) {
    GvControlRecord record{};
    record.kind = static_cast<int16_t>(kind);
    EXPECT_EQ(pgvPropertyTypeClass(&record), nullptr) << kind;
    // The pointer starts as a nonzero dummy, so the null check below passes only if the factory
    // clears it when it refuses a kind.
    IMT_TypeQuery* type = reinterpret_cast<IMT_TypeQuery*>(1);
    EXPECT_EQ(pgvCreatePropertyType(&context_, &record, nullptr, &type), E_INVALIDARG) << kind;
    EXPECT_EQ(type, nullptr);
  }
  EXPECT_EQ(CMT_GV_TYPE::LiveTypes(), 0);
}

// The name strings are made once: a type made after every other was let go is given the
// string objects the first one had, and no type leaves a reference on them.
TEST_F(PropertyModel, PropertyNamesOutliveTheTypes) {
  // Holds bare pointers, not references. They may be used after the types are gone only because
  // the name table keeps the strings alive.
  std::vector<IKcString*> first;
  for (int round = 0; round < 2; ++round) {
    GvControlRecord record{};
    record.kind = 2;
    IMT_TypeQuery* type = nullptr;
    ASSERT_EQ(pgvCreatePropertyType(&context_, &record, nullptr, &type), S_OK);
    std::vector<IKcString*> names;
    for (CMT_GV_VARIABLE* variable : static_cast<CMT_GV_TYPE*>(type)->variables()) {
      IKcString* name = nullptr;
      ASSERT_EQ(variable->GetName(&name), S_OK);
      names.push_back(name);
      // The reference GetName added is given back at once. The address stays good for comparison
      // because the table has a hold of its own.
      name->Release();
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(type->Release(), 0u);
    EXPECT_EQ(CMT_GV_TYPE::LiveTypes(), 0);
    // At least and not exactly, because the table is shared: names registered by types of other
    // kinds are counted as well.
    EXPECT_GE(pgvPropertyNameCount(), static_cast<int>(names.size()));
    // The vectors are compared pointer by pointer, so equal texts in new string objects would
    // fail, as would a changed order of the variables.
    if (round == 0) first = names;
    else EXPECT_EQ(names, first);
  }
  // The kept strings still read as their names.
  IKcString* x = pgvPropertyName(L"X");
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(gvprop::TextOf(x), L"X");
  EXPECT_EQ(std::find(first.begin(), first.end(), x) != first.end(), true);
  // The lookup hands its caller a reference. Giving it back leaves 1, the table's own.
  EXPECT_EQ(x->Release(), 1u);
  // With every type gone, the table holds the only reference on each name.
  for (IKcString* name : first) {
    // AddRef answers the new count: 2 is the table's hold plus this one. A type that had kept a
    // name would make it 3.
    EXPECT_EQ(name->AddRef(), 2u) << gvprop::TextOf(name);
    EXPECT_EQ(name->Release(), 1u);
  }
}

TEST_F(PropertyModel, TypeAnswersItsInterfacesAndNames) {
  IMT_TypeQuery* type = TypeOf(L"code_t");
  ASSERT_NE(type, nullptr);
  Text name;
  type->GetName(name.out());
  EXPECT_EQ(name.str(), L"code_t");
  const std::vector<std::wstring> names = Names(type);
  // The order matters as well as the names, since these rows are compared position by position
  // with the start of the type's list.
  const std::vector<std::wstring> start = {L"Name",
                                           L"Tag",
                                           L"HideSnaked",
                                           L"Visible",
                                           L"Pointer",
                                           L"HTML.Link",
                                           L"HTML.LinkTarget",
                                           L"HTML.LinkArgs",
                                           L"HTML.ValueIsHTML",
                                           L"HTML.AppendedHTML",
                                           L"X",
                                           L"Y",
                                           L"Width",
                                           L"Height",
                                           L"Layer"};
  ASSERT_GE(names.size(), start.size());
  EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + start.size()), start);
  // The positioned rows end with the background ones; the text kind's own rows follow.
  const auto last = std::find(names.begin(), names.end(), L"background.gradient.repetition.length");
  ASSERT_NE(last, names.end());
  // Checked before the next row is read, because stepping past the last name would dereference the
  // end of the list.
  ASSERT_NE(last + 1, names.end());
  EXPECT_EQ(*(last + 1), L"border");
  // Lookup ignores letter case; the variable answers its six interfaces and its descriptor.
  CMT_GV_VARIABLE* x = Variable(type, L"x");
  ASSERT_NE(x, nullptr);
  for (const IID& iid : {IID_IMT_VariableModify, IID_IKX_PropertySet, IID_IKX_VariableExprHandler, IID_IMT_Notify,
                         IID_IGV_AttributeChange}) {
    IUnknown* table = nullptr;
    EXPECT_EQ(x->QueryInterface(iid, reinterpret_cast<void**>(&table)), S_OK);
    // A successful query adds a reference, which has to be given back or the variable outlives its
    // type.
    if (table) table->Release();
  }
  IKX_PropertySet* keys = nullptr;
  ASSERT_EQ(x->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  // The key is found in any letter case: it is asked for in capitals here and in small letters by
  // another test. The descriptor is a line of key=value pairs parted by tabs. kx_help is refused
  // although the descriptor has a Help entry, so that number is reached through the format text
  // only.
  Text format(L"KX_FORMAT"), help(L"kx_help"), descriptor, none;
  EXPECT_EQ(keys->GetPropertyAsString(format.object, descriptor.out()), S_OK);
  EXPECT_EQ(descriptor.str(),
            L"DataType=Long\tGroup=Position\tOrder=0\tStyle=EditText\tLabel=X\tHelp=911\tExpression=true");
  EXPECT_EQ(keys->GetPropertyAsString(help.object, none.out()), E_FAIL);
  keys->Release();
  IGV_GV_GraphGV* hook = nullptr;
  EXPECT_EQ(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook)), S_OK);
  if (hook) {
    // A null list is accepted, so the hook can be called before there is a list to attach to.
    EXPECT_EQ(hook->AttachPropertyList(nullptr, 0), S_OK);
    hook->Release();
  }
  IUnknown* other = nullptr;
  EXPECT_EQ(type->QueryInterface(IID_IKX_UndoManager, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  Text missing(L"NoSuchProperty");
  void* found = nullptr;
  EXPECT_EQ(type->FindVariable(missing.object, IID_IMT_VariableQuery, &found), E_FAIL);
  EXPECT_EQ(PGV_ResetHwnd(type, missing.object, parent_), E_FAIL);
  Text height(L"Height");
  // Any success code is accepted here; what counts is the next check, that the variable now has
  // the new window. An unknown property name fails instead, as the line before shows.
  EXPECT_GE(PGV_ResetHwnd(type, height.object, parent_), 0);
  EXPECT_EQ(Variable(type, L"Height")->controlWindow(), parent_);
}

TEST_F(PropertyModel, CommonPropertiesValueAndExpression) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(rect, nullptr);
  // The expected texts use the fixture's marks: (denied) where there is no expression to give, (no
  // property) where the type lacks the row, as the rectangle does for HTML.Link. Visible is
  // written in the source as value, tab and expression, and the two parts are read apart: 1 and
  // the if().
  struct Case {
    IMT_TypeQuery* type;
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* expression;
  } reads[] = {{text, L"Name", L"code_t", L"(denied)"},
               {text, L"Tag", L"", L"(denied)"},
               {text, L"HideSnaked", L"no", L"(denied)"},
               {text, L"Visible", L"1", L"if(code='x',0,1)"},
               {text, L"Pointer", L"", L"(denied)"},
               {text, L"HTML.Link", L"a.html", L"(denied)"},
               {text, L"HTML.LinkArgs", L"", L"(denied)"},
               {text, L"HTML.ValueIsHTML", L"no", L"(denied)"},
               {rect, L"HTML.Link", L"(no property)", L"(no property)"}};
  for (const Case& c : reads) {
    EXPECT_EQ(Value(c.type, c.name), c.value) << c.name;
    EXPECT_EQ(Expression(c.type, c.name), c.expression) << c.name;
  }
  // Writes, each read back; expressions of the properties that have one.
  struct Write {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* read;
  } writes[] = {{L"Tag", L"", L""},
                {L"Tag", L"my tag", L"my tag"},
                {L"HideSnaked", L"yes", L"yes"},
                {L"Visible", L"0", L"0"},
                {L"Visible", L"7", L"1"},
                {L"Pointer", L"Cross!", L"Cross!"},
                {L"HTML.Link", L"", L""},
                {L"HTML.LinkTarget", L"_top", L"_top"},
                {L"HTML.ValueIsHTML", L"yes", L"yes"},
                {L"HTML.AppendedHTML", L"<b>", L"<b>"}};
  for (const Write& w : writes) {
    EXPECT_EQ(Set(text, w.name, w.value), S_OK) << w.name;
    EXPECT_EQ(Value(text, w.name), w.read) << w.name;
  }
  GvControlRecord* record = Record(Named(L"code_t"));
  // Bit 0x10000 of the painter's flags is on because HideSnaked was set to yes above; the end of
  // the test sets it back to no and expects the bit gone.
  EXPECT_NE(context_.flags & 0x10000u, 0u);
  EXPECT_EQ(record->tag != nullptr, true);
  // HTML.Link was written as an empty text, and the record keeps that as null and not as an empty
  // string. Reading it still gives an empty text.
  EXPECT_EQ(record->kindValues[pgvKindFieldIndex(2, L"html.link")], nullptr);
  for (const wchar_t* name :
       {L"Pointer", L"Visible", L"HTML.Link", L"HTML.LinkTarget", L"HTML.ValueIsHTML", L"HTML.AppendedHTML"}) {
    EXPECT_EQ(SetExpr(text, name, L"if(code='a','x','y')"), S_OK) << name;
    EXPECT_EQ(Expression(text, name), L"if(code='a','x','y')") << name;
    // An empty text removes the expression, after which the property answers as if it had not had
    // one.
    EXPECT_EQ(SetExpr(text, name, L""), S_OK) << name;
    EXPECT_EQ(Expression(text, name), L"(denied)") << name;
  }
  // These rows have no expression and refuse one with a plain failure, while reading their
  // expression answers denied.
  for (const wchar_t* name : {L"Name", L"Tag", L"HideSnaked", L"HTML.LinkArgs"})
    EXPECT_EQ(SetExpr(text, name, L"1"), E_FAIL) << name;
  Set(text, L"HideSnaked", L"no");
  EXPECT_EQ(context_.flags & 0x10000u, 0u);
}

TEST_F(PropertyModel, NamesAndLinkArgumentsAreChecked) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  ASSERT_NE(text, nullptr);
  // A refused value keeps the old text and files no undo record.
  const int depth = UndoDepth();
  // Names are refused when another object has them (code is the column, r_1 the rectangle) or when
  // they begin with a digit. Link arguments are refused with an open quote or without the
  // name='expression' form.
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    HRESULT result;
    const wchar_t* read;
  } cases[] = {{L"Name", L"code", E_FAIL, L"code_t"},
               {L"Name", L"1abc", E_FAIL, L"code_t"},
               {L"Name", L"r_1", E_FAIL, L"code_t"},
               {L"HTML.LinkArgs", L"a='", E_FAIL, L""},
               {L"HTML.LinkArgs", L"nonsense", E_FAIL, L""},
               {L"Name", L"title_t", S_OK, L"title_t"},
               {L"HTML.LinkArgs", L"a='code'", S_OK, L"a='code'"}};
  for (const Case& c : cases) {
    // Cleared for each case, so a refused value can be shown to have sent no modify text at all.
    g_modifies.clear();
    EXPECT_EQ(Set(text, c.name, c.value), c.result) << c.name << " " << c.value;
    EXPECT_EQ(Value(text, c.name), c.read) << c.value;
    if (FAILED(c.result)) {
      EXPECT_TRUE(g_modifies.empty()) << c.value;
      EXPECT_EQ(UndoDepth(), depth) << c.value;
    }
  }
  // The rename has to arrive in three places: the type's own name, the canvas object found by
  // name, and a notification with code 35037 to the listeners.
  Text name;
  text->GetName(name.out());
  EXPECT_EQ(name.str(), L"title_t");
  EXPECT_NE(Named(L"title_t"), nullptr);
  EXPECT_NE(std::find(listener_.codes.begin(), listener_.codes.end(), 35037u), listener_.codes.end());
}

// A modify text has the form object.property='value'. Quotes and tildes inside the value get a
// tilde in front, so the visible='0' in this tag stays part of the value and does not become a
// second setting.
TEST_F(PropertyModel, ModifyTextsAreEscapedAndNeverCut) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(Set(text, L"Tag", L"it's \"x\" ~t visible='0'"), S_OK);
  ASSERT_EQ(g_modifies.size(), 1u);
  EXPECT_EQ(g_modifies[0], L"code_t.Tag='it~'s ~\"x~\" ~~t visible=~'0~''");
  EXPECT_EQ(context_.modified, 1);
  // A value with an expression sends both, each escaped.
  g_modifies.clear();
  // The variable sends the new value together with the expression it already has, joined by ~t.
  // Sending the value alone would drop the expression from the report.
  ASSERT_EQ(Set(text, L"Visible", L"1"), S_OK);
  ASSERT_EQ(g_modifies.size(), 1u);
  EXPECT_EQ(g_modifies[0], L"code_t.Visible='1~tif(code=~'x~',0,1)'");
  // Apostrophes only, the worst case for growth: each becomes two characters. With the 13
  // characters of the frame around it the text sent is 13 + 2 * 64000 = 128013 long, so a buffer
  // of fixed size would show here.
  const std::wstring longTag(64000, L'\'');
  g_modifies.clear();
  ASSERT_EQ(Set(text, L"Tag", longTag.c_str()), S_OK);
  ASSERT_EQ(g_modifies.size(), 1u);
  EXPECT_EQ(g_modifies[0].size(), wcslen(L"code_t.Tag=''") + 2 * longTag.size());
  EXPECT_EQ(Value(text, L"Tag"), longTag);
  // background.color sends the mode first.
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  // One change of colour must give two texts, the mode before the colour.
  g_modifies.clear();
  ASSERT_EQ(Set(rect, L"background.color", L"536870912"), S_OK);
  ASSERT_EQ(g_modifies.size(), 2u);
  EXPECT_EQ(g_modifies[0], L"r_1.background.mode=\"0\"");
  EXPECT_EQ(g_modifies[1], L"r_1.background.color='536870912'");
  KXDrawBkInfo info = {};
  kxDrawGetBk(context_.canvas, kxDrawGetGobBk(context_.canvas, Named(L"r_1")), &info);
  // The text sent carries mode 0 while the canvas reads 1, so the two use different numbers for
  // the background mode and can't be compared directly.
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(Value(rect, L"background.color"), L"536870912");
}

TEST_F(PropertyModel, PositionsInEveryUnit) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  KXDrawGob* gob = Named(L"r_1");
  RECT before = {};
  kxDrawGetGobRect(context_.canvas, gob, &before);
  EXPECT_EQ(Value(rect, L"X"), std::to_wstring(before.left));
  EXPECT_EQ(Value(rect, L"Width"), std::to_wstring(before.right - before.left));
  // The canvas keeps the object's top as a position on the whole surface, the property shows it
  // from the start of its band. The start is subtracted when reading and added when writing, so a
  // Y of 3 puts the top at start + 3.
  const int32_t start = kxDrawGetSectionStart(context_.canvas, kxDrawGetSection(context_.canvas, gob));
  EXPECT_EQ(Value(rect, L"Y"), std::to_wstring(before.top - start));
  // Y is relative to the band; X keeps the width.
  ASSERT_EQ(Set(rect, L"Y", L"3"), S_OK);
  ASSERT_EQ(Set(rect, L"X", L"40"), S_OK);
  RECT after = {};
  kxDrawGetGobRect(context_.canvas, gob, &after);
  EXPECT_EQ(after.top, start + 3);
  EXPECT_EQ(after.left, 40);
  // X moves the object and does not stretch it: the right edge has to follow the left one.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  ASSERT_EQ(Set(rect, L"Height", L"11"), S_OK);
  kxDrawGetGobRect(context_.canvas, gob, &after);
  EXPECT_EQ(after.bottom - after.top, 11);

  // Units 2: thousandths shown with the separator, sent scaled; negative positions keep
  // their sign.
  wchar_t separator[4] = L".";
  GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
  // From here the property texts are in thousandths while the canvas stays in whole numbers: 2.25
  // becomes 2250 and reads back with three digits. The input is written with a dot, the text shown
  // uses the user's separator, and the text sent is the scaled whole number.
  context_.units = 2;
  g_modifies.clear();
  ASSERT_EQ(Set(rect, L"X", L"2.25"), S_OK);
  kxDrawGetGobRect(context_.canvas, gob, &after);
  EXPECT_EQ(after.left, 2250);
  EXPECT_EQ(Value(rect, L"X"), std::wstring(L"2") + separator[0] + L"250");
  ASSERT_EQ(g_modifies.size(), 1u);
  EXPECT_EQ(g_modifies[0], L"r_1.X='2250'");
  ASSERT_EQ(Set(rect, L"X", L"-1.5"), S_OK);
  EXPECT_EQ(Value(rect, L"X"), std::wstring(L"-1") + separator[0] + L"500");
  // -0.5 is stored as -500, whose whole part is 0, so the minus sign has to be written separately
  // for the text to read -0.500.
  ASSERT_EQ(Set(rect, L"X", L"-0.5"), S_OK);
  EXPECT_EQ(Value(rect, L"X"), std::wstring(L"-0") + separator[0] + L"500");
  g_modifies.clear();
  // 0.0019 scales to 1.9 and is cut to 1, not rounded to 2.
  ASSERT_EQ(Set(rect, L"Width", L"0.0019"), S_OK);
  EXPECT_EQ(g_modifies.back(), L"r_1.Width='1'");
  // Back to the units the report was loaded with, so that the expression checks below don't run in
  // thousandths.
  context_.units = 1;

  for (const wchar_t* name : {L"X", L"Y", L"Width", L"Height"}) {
    EXPECT_EQ(SetExpr(rect, name, L"10 + 2"), S_OK) << name;
    EXPECT_EQ(Expression(rect, name), L"10 + 2") << name;
  }
  // These rows read as denied like the other rows without an expression, although they belong to
  // the same positioned type as X and Width.
  for (const wchar_t* name : {L"Slideup", L"Slideleft", L"Layer", L"Moveable", L"Resizeable"})
    EXPECT_EQ(Expression(rect, name), L"(denied)") << name;
}

TEST_F(PropertyModel, SlidingLayerAndFlags) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  GvControlRecord* record = Record(Named(L"r_1"));
  // The order of the cases counts. Slideup ends with None and Layer with 0, and the checks after
  // the loop look at that final state. Slideup takes its words in any letter case and reads back
  // in one fixed spelling: directlyabove as DirectlyAbove, None as No.
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* read;
  } cases[] = {{L"Slideup", L"directlyabove", L"DirectlyAbove"},
               {L"Slideup", L"AllAbove", L"AllAbove"},
               {L"Slideup", L"None", L"No"},
               {L"Slideleft", L"yes", L"yes"},
               {L"Moveable", L"1", L"1"},
               {L"Resizeable", L"true", L"1"},
               {L"Resizeable", L"0", L"0"},
               {L"Layer", L"1", L"1"},
               {L"Layer", L"2", L"2"},
               {L"Layer", L"0", L"0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Set(rect, c.name, c.value), S_OK) << c.name;
    EXPECT_EQ(Value(rect, c.name), c.read) << c.name << " " << c.value;
  }
  // Going from one sliding mode to another must not leave the earlier bit behind; after None both
  // are off.
  EXPECT_EQ(record->flags & (GV_RECORD_SLIDE_ALL_ABOVE | GV_RECORD_SLIDE_DIRECTLY_ABOVE), 0);
  EXPECT_NE(context_.flags & 0x8000u, 0u);
  // Layer 1 and 2 were passed through on the way, and layer 0 has to put the object back into the
  // band it came from.
  EXPECT_EQ(kxDrawGetSection(context_.canvas, Named(L"r_1")), context_.layout->detail);
}

TEST_F(PropertyModel, TooltipAndBackgroundFields) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  GvControlRecord* record = Record(Named(L"r_1"));
  // Each value here reads back exactly as written, so one column serves for writing and reading.
  // The expression is set after the value has been read, since it is stored beside it.
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {{L"tooltip.backcolor", L"255"},
               {L"tooltip.delay.initial", L"100"},
               {L"tooltip.delay.visible", L"900"},
               {L"tooltip.enabled", L"1"},
               {L"tooltip.icon", L"2"},
               {L"tooltip.isbubble", L"1"},
               {L"tooltip.textcolor", L"65280"},
               {L"tooltip.tip", L"Tip's \"text\""},
               {L"tooltip.title", L"Title"},
               {L"background.transparency", L"40"},
               {L"background.gradient.color", L"16711680"},
               {L"background.gradient.transparency", L"20"},
               {L"background.gradient.angle", L"90"},
               {L"background.gradient.focus", L"50"},
               {L"background.gradient.scale", L"70"},
               {L"background.gradient.spread", L"30"},
               {L"background.brushmode", L"3"},
               {L"background.gradient.repetition.mode", L"1"},
               {L"background.gradient.repetition.count", L"4"},
               {L"background.gradient.repetition.length", L"250"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Set(rect, c.name, c.value), S_OK) << c.name;
    EXPECT_EQ(Value(rect, c.name), c.value) << c.name;
    EXPECT_EQ(SetExpr(rect, c.name, L"1 + 1"), S_OK) << c.name;
    EXPECT_EQ(Expression(rect, c.name), L"1 + 1") << c.name;
  }
  // The tip and title are the record's own copies: the strings handed over are gone.
  uint32_t block[GV_TOOLTIP_TEXTS] = {};
  // The canvas hands its tooltip out as a block of 32-bit slots. Slots 9 and 10 hold the tip and
  // title pointers as numbers, which is why they are widened through uintptr_t before the cast.
  kxDrawGetGobTooltip(context_.canvas, Named(L"r_1"), block);
  // Addresses are compared, not texts: canvas and record share one string. Code that replaces the
  // record's tip must tell the canvas again, or it would go on pointing at the old text.
  EXPECT_EQ(reinterpret_cast<wchar_t*>(static_cast<uintptr_t>(block[9])), record->tooltipTip);
  EXPECT_EQ(reinterpret_cast<wchar_t*>(static_cast<uintptr_t>(block[10])), record->tooltipTitle);
  ASSERT_NE(record->tooltipTitle, nullptr);
  EXPECT_STREQ(record->tooltipTitle, L"Title");
  // The expression set in the loop has left the value, with its quotes, as it was.
  EXPECT_EQ(Value(rect, L"tooltip.tip"), L"Tip's \"text\"");
}

TEST_F(PropertyModel, LabelAndGridReportsChangeTheSet) {
  for (int style : {1, 2}) {
    // The style is set before the type is made, because this test expects the rows and their
    // descriptors to follow the style in force at creation.
    context_.style = static_cast<int16_t>(style);
    GvControlRecord* record = Record(Named(L"code_t"));
    IMT_TypeQuery* type = nullptr;
    ASSERT_EQ(pgvCreatePropertyType(&context_, record, Named(L"code_t"), &type), S_OK);
    const std::vector<std::wstring> names = Names(type);
    EXPECT_EQ(std::find(names.begin(), names.end(), L"Visible") != names.end(), style != 2);
    Text descriptor;
    IKX_PropertySet* keys = nullptr;
    // A different row is looked at for each style: in style 2 X loses its expression entry, in
    // style 1 Width becomes read-only. Visible is left out in style 2 only.
    Variable(type, style == 2 ? L"X" : L"Width")->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys));
    Text format(L"kx_format");
    keys->GetPropertyAsString(format.object, descriptor.out());
    keys->Release();
    if (style == 2) EXPECT_EQ(descriptor.str().find(L"Expression"), std::wstring::npos);
    else EXPECT_NE(descriptor.str().find(L"ReadOnly=true"), std::wstring::npos);
    type->Release();
  }
  // Put back so that the fixture ends with the style the report was loaded in.
  context_.style = 0;
}

TEST_F(PropertyModel, UndoRedoAndTheLockedManager) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  ASSERT_NE(text, nullptr);
  // Starts from an empty history, so that the two undos below take back exactly the two changes
  // made here.
  undo_->Clear();
  ASSERT_EQ(Value(text, L"Tag"), L"");
  ASSERT_EQ(Set(text, L"Tag", L"first"), S_OK);
  ASSERT_EQ(Set(text, L"Tag", L"second"), S_OK);
  Text description;
  undo_->GetUndoDescription(description.out());
  EXPECT_NE(description.str().find(L"Property Change"), std::wstring::npos);
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_EQ(Value(text, L"Tag"), L"first");
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_EQ(Value(text, L"Tag"), L"");
  ASSERT_EQ(undo_->Redo(), S_OK);
  EXPECT_EQ(Value(text, L"Tag"), L"first");
  // An expression change is undone to the expression before it.
  ASSERT_EQ(SetExpr(text, L"Pointer", L"if(code='a','Cross!','Arrow!')"), S_OK);
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_EQ(Expression(text, L"Pointer"), L"(denied)");
  // Locked: nothing filed.
  undo_->Clear();
  undo_->SetLocked(1);
  ASSERT_EQ(Set(text, L"Tag", L"locked"), S_OK);
  undo_->SetLocked(0);
  // Starts at 1, so the expected 0 has to be written by the call.
  int32_t can = 1;
  undo_->CanUndo(&can);
  EXPECT_EQ(can, 0);
  // Bit 21 of the painter's flags files nothing either.
  context_.flags |= 1u << 21;
  ASSERT_EQ(Set(text, L"Tag", L"quiet"), S_OK);
  undo_->CanUndo(&can);
  EXPECT_EQ(can, 0);
  // Cleared again because the flag belongs to the shared context and would keep later changes from
  // being filed.
  context_.flags &= ~(1u << 21);
}

TEST_F(PropertyModel, SessionListsItsTypesAndSubscribersHearChanges) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(session_->IsSessionObject(text), S_OK);
  // A type the session did not hand out takes no value outside the graph style.
  GvControlRecord* record = Record(Named(L"code_t"));
  IMT_TypeQuery* stranger = nullptr;
  // Made directly by the factory for a control the session already has a type for, so it differs
  // from that type only in not being the session's.
  ASSERT_EQ(pgvCreatePropertyType(&context_, record, Named(L"code_t"), &stranger), S_OK);
  EXPECT_EQ(session_->IsSessionObject(stranger), S_FALSE);
  g_modifies.clear();
  EXPECT_EQ(Set(stranger, L"Tag", L"x"), E_FAIL);
  EXPECT_TRUE(g_modifies.empty());
  // A refused change must leave the record alone too, whether its empty tag is kept as null or as
  // an empty string.
  EXPECT_EQ(record->tag == nullptr || record->tag[0] == 0, true);
  // In style 3 the same type is accepted, so membership in the session is asked for only outside
  // it.
  context_.style = 3;
  EXPECT_EQ(Set(stranger, L"Tag", L"x"), S_OK);
  context_.style = 0;
  stranger->Release();

  Watcher watcher;
  CMT_GV_VARIABLE* tag = Variable(text, L"Tag");
  uintptr_t first = 0, second = 0;
  ASSERT_EQ(tag->Subscribe(IID_IMT_VariableCallback, &watcher, &first), S_OK);
  // The same watcher may subscribe twice. Each subscription has a cookie of its own and its own
  // call, so one change is heard twice.
  ASSERT_EQ(tag->Subscribe(IID_IMT_VariableCallback, &watcher, &second), S_OK);
  // The variable takes no reference on its subscriber. The watcher lives on the stack, so it must
  // be unsubscribed before it goes, or the variable would call a dead object.
  EXPECT_EQ(watcher.references, 0);
  ASSERT_EQ(Set(text, L"Tag", L"heard"), S_OK);
  EXPECT_EQ(watcher.changes, 2);
  EXPECT_EQ(tag->UnSubscribe(first), S_OK);
  EXPECT_EQ(tag->UnSubscribe(second), S_OK);
  // A cookie counts once; using it again fails and does not end some other subscription.
  EXPECT_EQ(tag->UnSubscribe(second), E_FAIL);
  ASSERT_EQ(Set(text, L"Tag", L"unheard"), S_OK);
  EXPECT_EQ(watcher.changes, 2);

  // Bool and int reads of the kept text.
  int32_t flag = -1;
  Set(text, L"HideSnaked", L"yes");
  // Asked of Tag, not of HideSnaked: a free text such as unheard has no yes or no reading, so the
  // call fails.
  EXPECT_EQ(tag->GetInitialValueAsBool(&flag), E_FAIL);
  CMT_GV_VARIABLE* x = Variable(text, L"X");
  int32_t number = -1;
  EXPECT_EQ(x->GetInitialValueAsInt(&number), S_OK);
  // The 10 is the x that code_t has in the report source, since this test does not move it.
  EXPECT_EQ(number, 10);

  // The editor with no dialog answer is cancelled: nothing changes.
  CMT_GV_VARIABLE* visible = Variable(text, L"Visible");
  undo_->Clear();
  EXPECT_EQ(visible->EditExpression(0), S_FALSE);
  EXPECT_EQ(Expression(text, L"Visible"), L"if(code='x',0,1)");
  int32_t can = 1;
  // Beyond the unchanged expression, a cancelled edit must leave no undo record, or the user would
  // get an undo step that does nothing.
  undo_->CanUndo(&can);
  EXPECT_EQ(can, 0);

  // Selecting a control shows its type; dropping the types empties the session.
  pgvNotifySelection(&context_, record, Named(L"code_t"));
  EXPECT_EQ(listener_.shown, 1);
  session_->ReleaseAllTypes();
  // A type the session has let go gets S_FALSE, the answer a stranger gets, and not an error.
  EXPECT_EQ(session_->IsSessionObject(text), S_FALSE);
}

}  // namespace

namespace {

// Counts its references.
class Counted final : public IUnknown {
 public:
  // Offers no interface at all, so the holder under test has to work with the pointer it is given
  // and can't query for another.
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  // Does not delete at zero. The objects live on the stack, and the test reads their counts after
  // the holder has let go.
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  // Begins at 1 for the test's own hold, so a count of 1 later means that nobody else holds the
  // object.
  int references = 1;
};

TEST(InterfacePtr, AssignHoldsOneAndHandsOutAnother) {
  Counted first, second;
  {
    CKX_InterfacePtr holder;
    IUnknown* out = nullptr;
    // Assign returns the address of the out pointer it was given, which lets the call be used
    // inside an expression.
    EXPECT_EQ(holder.Assign(&out, &first), &out);
    EXPECT_EQ(out, &first);
    EXPECT_EQ(first.references, 3);  // the caller's, the holder's, the one handed out
    out->Release();
    holder.Assign(&out, &second);
    // Taking the second object drops the holder's hold on the first: of 3 one was released by the
    // test and one by the holder, which leaves 1.
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 3);
    out->Release();
    holder.Assign(&out, &second);  // the same again keeps one hold
    EXPECT_EQ(second.references, 3);
    out->Release();
    // Without an out pointer nothing is handed out, so the first object gains only the holder's
    // reference: 1 + 1 = 2.
    holder.Assign(nullptr, &first);
    EXPECT_EQ(first.references, 2);
    EXPECT_EQ(second.references, 1);
    // Assigning null empties the holder and writes null to the out pointer, so the caller isn't
    // left with the previous object.
    holder.Assign(&out, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(first.references, 1);
    holder.Assign(nullptr, &second);
  }
  // The last assignment raised this to 2; the holder's destructor at the end of the block gives
  // that reference back.
  EXPECT_EQ(second.references, 1);
}

}  // namespace

namespace {

// A type still held after its control was freed (a reload) reads and writes nothing of it.
TEST_F(PropertyModel, TypesOutlivingTheirControlTouchNothing) {
  IMT_TypeQuery* text = TypeOf(L"code_t");
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(Set(text, L"Tag", L"before"), S_OK);
  // The reload builds the report anew from its source, so the record the old type points to is no
  // longer the control's.
  ASSERT_EQ(pgvReloadReport(&context_, Source(), GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(session_->IsSessionObject(text), S_FALSE);
  EXPECT_EQ(Value(text, L"Tag"), L"-");
  // The fixture shows a failed read as an exclamation mark and the result code as an unsigned
  // number, for E_FAIL !2147500037. Tag and Visible show a dash instead, so the common and the
  // positioned properties report a lost control in different ways.
  EXPECT_EQ(Value(text, L"X"), L"!" + std::to_wstring(static_cast<unsigned>(E_FAIL)));
  EXPECT_EQ(Set(text, L"Tag", L"after"), E_FAIL);
  EXPECT_EQ(Expression(text, L"Visible"), L"-");
  // The new control's type is a new one.
  IMT_TypeQuery* again = TypeOf(L"code_t");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, text);
  // Read from the new record: the source gives code_t no tag, and the one set before the reload is
  // gone with the old control.
  EXPECT_EQ(Value(again, L"Tag"), L"");
}

// A list item's value sent as a modify text: escaped, never cut.
TEST_F(PropertyModel, ApplyItemValueSendsTheItemsValue) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  IKX_PropertyList* list = nullptr;
  ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list), S_OK);
  // The text sent is built from the type's object name, the row's name and the row's value. Both
  // rows get the same description, so it has no part in the result.
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* sent;
  } cases[] = {{L"Pen.Width", L"4", L"r_1.Pen.Width='4'"}, {L"Tag", L"a'b\"c~", L"r_1.Tag='a~'b~\"c~~'"}};
  for (const Case& c : cases) {
    Text name(c.name), description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x"), value(c.value);
    IKX_Property* row = nullptr;
    ASSERT_EQ(list->AddProperty(name.object, description.object, &row), S_OK);
    row->SetValueAsString(value.object);
    g_modifies.clear();
    EXPECT_EQ(static_cast<CMT_GV_TYPE*>(rect)->ApplyItemValue(row), S_OK);
    ASSERT_EQ(g_modifies.size(), 1u) << c.name;
    EXPECT_EQ(g_modifies[0], c.sent);
    // Each row is released in its own turn, before the list that made it.
    row->Release();
  }
  list->Release();
}

// In a tree report the tree properties name the tree's paths, and two of them are only
// announced in the grid styles.
// A type of control-window mode with its own properties only: the variables do the work.
class WindowType : public CMT_GV_TYPE {
 public:
  // The null painter puts the base class into control-window mode, where the window takes the
  // painter's place. The window may be null too as long as only names are looked up.
  explicit WindowType(HWND control) : CMT_GV_TYPE(nullptr, control) {}
  // The four value and expression methods are left unimplemented on purpose: a text that is read
  // or written all the same must have gone through the variable and the window.
  STDMETHODIMP GetPropertyValue(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyValue(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyExpression(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyExpression(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP AttachPropertyList(IKX_PropertyList*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) override {
    return S_OK;
  }
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return S_OK; }
};

// Types naming the same shared names find each variable by its name regardless of letter
// case, the first registered of names equal so; a name added after a lookup is found too.
TEST_F(PropertyModel, VariablesAreFoundByNameRegardlessOfCase) {
  WindowType* types[2] = {new WindowType(nullptr), new WindowType(nullptr)};
  for (WindowType* type : types) {
    // A new type starts without a reference. This one is the test's, and the Release at the end
    // must bring the count back to 0.
    type->AddRef();
    ASSERT_EQ(type->AddPropertyText(L"Alpha", 1, L"Style=EditText"), S_OK);
    // Differs from the first name in letter case only. It may be added, but a lookup by either
    // spelling gives the first one, id 1.
    ASSERT_EQ(type->AddPropertyText(L"alpha", 2, L"Style=EditText"), S_OK);
    ASSERT_EQ(type->AddPropertyText(L"Beta.Gamma", 3, L"Style=EditText"), S_OK);
    ASSERT_EQ(type->AddPropertyText(L"Alphabet", 4, L"Style=EditText"), S_OK);
  }
  // Besides the matches the table asks for beginnings of names: Alph and Beta must find nothing
  // although Alphabet and Beta.Gamma exist, and so must an empty name.
  const struct {
    const wchar_t* name;
    int32_t id;  // 0: none
  } kCases[] = {{L"ALPHA", 1}, {L"alpha", 1}, {L"beta.GAMMA", 3}, {L"alphabet", 4},
                {L"Alph", 0},  {L"Beta", 0},  {L"", 0},           {L"Delta", 0}};
  for (WindowType* type : types)
    for (const auto& c : kCases) {
      CMT_GV_VARIABLE* found = Variable(type, c.name);
      EXPECT_EQ(found ? found->id() : 0, c.id) << std::string(c.name, c.name + wcslen(c.name));
    }
  // Added to the second type only, after its names have been looked up. The first type must not
  // find it, even though the two share their name strings.
  ASSERT_EQ(types[1]->AddPropertyText(L"Delta", 5, L"Style=EditText"), S_OK);
  ASSERT_NE(Variable(types[1], L"DELTA"), nullptr);
  EXPECT_EQ(Variable(types[1], L"DELTA")->id(), 5);
  EXPECT_EQ(Variable(types[1], L"Alpha")->id(), 1);
  EXPECT_EQ(Variable(types[0], L"Delta"), nullptr);
  for (WindowType* type : types) EXPECT_EQ(type->Release(), 0u);
}

// The parent of a report control window: the WM_COMMAND notices it receives.
std::vector<std::pair<WPARAM, LPARAM>> g_commands;
// Windows passes the control's id and notice code in wParam and its handle in lParam. Both are
// logged as they come, and the message still goes on to the default procedure.
LRESULT CALLBACK CommandParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.emplace_back(wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// Without a painter a type's variables read and write the report a hidden control window
// shows: values, expressions and the values list through describe and modify requests,
// the control's parent told of every change taken.
TEST_F(PropertyModel, ControlWindowVariablesReachTheirReport) {
  // The source carries the escapes that reading has to undo: ~" inside the text, ~~ in the tag,
  // and a real tab between the colour's value and its expression.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(1) name=active dbname=\"e.active\" values=\"Yes\tY/No\tN\")\r\n"
      L" retrieve=\"select active from e\")\r\n"
      L"text(band=header text=\"a ~\"b~\"\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_a tag=\"C:\\PROGRA~~1\" "
      L"color=\"255\tif(1>0,~\"1~\",~\"2~\")\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=active edit.case=upper)\r\n";
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  WNDCLASSW kind{};
  kind.lpfnWndProc = CommandParent;
  kind.lpszClassName = L"GvPropertyModelParent";
  RegisterClassW(&kind);
  HWND parent =
      CreateWindowExW(0, kind.lpszClassName, L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // The control class has to be registered before the window is created from it; the parent exists
  // first because the notices go to it.
  ASSERT_NE(GveRegisterControlClass(), 0);
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent, 41, nullptr, report);
  ASSERT_NE(control, nullptr);
  // Makes a type for one object of the report. The type's name is the object part of each request,
  // so it is set before a property is read; ids count up from 1 in the order of the names.
  auto typeOf = [&](const wchar_t* object, std::initializer_list<const wchar_t*> names) {
    CMT_GV_TYPE* type = new WindowType(control);
    type->AddRef();
    Text name(object);
    type->SetTypeName(name.object);
    int32_t id = 1;
    for (const wchar_t* property : names) type->AddPropertyText(property, id++, L"DataType=String");
    return type;
  };
  CMT_GV_TYPE* text = typeOf(L"t_a", {L"Text", L"Tag", L"Color", L"Visible"});
  CMT_GV_TYPE* column = typeOf(L"active", {L"Values", L"Edit.Case"});
  // The texts come back as the report describes them, not as the source spells them:
  // edit.case=upper reads as 1, and the values list gains a closing slash. A dash stands for a
  // property without an expression.
  const struct {
    CMT_GV_TYPE* type;
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* expression;
  } kRead[] = {{text, L"Text", L"a \"b\"", L"-"},
               {text, L"Tag", L"C:\\PROGRA~1", L"-"},
               {text, L"Color", L"255", L"if(1>0,\"1\",\"2\")"},
               {column, L"Values", L"Yes\tY/No\tN/", L"-"},
               {column, L"Edit.Case", L"1", L"-"}};
  for (const auto& c : kRead) {
    EXPECT_EQ(Value(c.type, c.name), c.value) << std::string(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(Expression(c.type, c.name), c.expression) << std::string(c.name, c.name + wcslen(c.name));
  }
  // A value set goes to the report escaped, the control's parent told.
  g_commands.clear();
  ASSERT_EQ(Set(text, L"Tag", L"it's \"x\" ~ D:\\a~1"), S_OK);
  // The notice has already arrived when Set returns, so no messages have to be pumped, and one
  // change gives exactly one.
  ASSERT_EQ(g_commands.size(), 1u);
  // 41 is the id the control was created with, in the low word; the notice code 0x0935 is in the
  // high word.
  EXPECT_EQ(g_commands[0].first, MAKEWPARAM(41, 0x0935));
  EXPECT_EQ(g_commands[0].second, reinterpret_cast<LPARAM>(control));
  // Asks the report directly and not through the variable, so the text must have been escaped on
  // the way in and unescaped by the engine. The string belongs to the caller and is freed with
  // GveFreeString.
  wchar_t* tag = GveDescribeWindow(control, L"t_a.tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag, L"it's \"x\" ~ D:\\a~1");
  GveFreeString(tag);
  // An expression set keeps the value; cleared, the value stays alone.
  ASSERT_EQ(SetExpr(text, L"Visible", L"if(active = \"Y\", 0, 1)"), S_OK);
  EXPECT_EQ(Expression(text, L"Visible"), L"if(active = \"Y\", 0, 1)");
  // A null expression removes the old one. The value in front of it has to survive, since the
  // report keeps both in one setting.
  ASSERT_EQ(SetExpr(text, L"Color", nullptr), S_OK);
  EXPECT_EQ(Value(text, L"Color"), L"255");
  EXPECT_EQ(Expression(text, L"Color"), L"-");
  // A request the report refuses tells nobody; the engine's expression dialog gives no text.
  g_commands.clear();
  CMT_GV_TYPE* missing = typeOf(L"no_such", {L"Tag"});
  // Only the leading mark of a failed read is checked, not which error code follows.
  EXPECT_EQ(Value(missing, L"Tag").rfind(L"!", 0), 0u);
  Set(missing, L"Tag", L"x");
  EXPECT_TRUE(g_commands.empty());
  EXPECT_EQ(Variable(text, L"Tag")->EditExpression(0), S_FALSE);
  // The types go before the window whose handle they were given.
  for (CMT_GV_TYPE* type : {text, column, missing}) type->Release();
  DestroyWindow(control);
  DestroyWindow(parent);
}

TEST_F(PropertyModel, TreeReportPaths) {
  IMT_TypeQuery* rect = TypeOf(L"r_1");
  ASSERT_NE(rect, nullptr);
  auto* type = static_cast<CMT_GV_TYPE*>(rect);
  // Rows added by hand to an existing type, with ids from 900 up to keep clear of its own.
  ASSERT_EQ(type->AddPropertyText(L"Tree.Level.Indent", 900, L"DataType=string"), S_OK);
  ASSERT_EQ(type->AddPropertyText(L"tree.showconnectlines", 901, L"DataType=string"), S_OK);
  ASSERT_EQ(type->AddPropertyText(L"Tree.Indent", 902, L"DataType=string"), S_OK);
  context_.tree = reinterpret_cast<GvTreeDefinition*>(&context_);  // only its presence is read
  // A tree name in the type is turned into a report path: detail becomes tree.leaf and
  // tree.level.2 becomes header.2, with Tree.Level. taken off the property. Other tree properties
  // belong to the whole report, so r_1 is replaced by gridvale. In style 1 Tree.Indent sends
  // nothing and is only announced.
  struct Case {
    const wchar_t* typeName;
    const wchar_t* property;
    int style;
    const wchar_t* sent;  // null: announced only
  } cases[] = {{L"gridvale.detail", L"Tree.Level.Indent", 0, L"gridvale.tree.leaf.Indent='v'"},
               {L"gridvale.tree.level.2", L"Tree.Level.Indent", 0, L"gridvale.header.2.Indent='v'"},
               {L"r_1", L"tree.showconnectlines", 0, L"gridvale.tree.showconnectlines='v'"},
               {L"r_1", L"Tree.Indent", 0, L"gridvale.Tree.Indent='v'"},
               {L"r_1", L"Tree.Indent", 1, nullptr},
               {L"x.tree.level.1", L"Tag", 9, L"x.header.1.Tag='v'"}};
  for (const Case& c : cases) {
    Text name(c.typeName);
    // Renaming the type between cases works because the path is built from the current name each
    // time a change is sent.
    type->SetTypeName(name.object);
    context_.style = static_cast<int16_t>(c.style);
    listener_.codes.clear();
    g_modifies.clear();
    CMT_GV_VARIABLE* variable = Variable(rect, c.property);
    ASSERT_NE(variable, nullptr);
    // Sends the variable's present text without a new value being set, so the cases need no valid
    // value for these rows.
    variable->OnAttributeChanged();
    if (c.sent) {
      ASSERT_EQ(g_modifies.size(), 1u) << c.property;
      // The real value is cut off after the opening quote and v' put in its place, so only the
      // path is compared.
      EXPECT_EQ(g_modifies[0].substr(0, g_modifies[0].find(L"='") + 2) + L"v'", c.sent);
    } else {
      EXPECT_TRUE(g_modifies.empty());
      EXPECT_NE(std::find(listener_.codes.begin(), listener_.codes.end(), 35017u), listener_.codes.end());
    }
  }
  context_.tree = nullptr;
  context_.style = 0;
}

// A positioned type that counts the hook calls it gets.
class HookedType final : public CMT_GV_TYPE_positionGob {
 public:
  HookedType(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
      : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {}
  STDMETHODIMP AttachPropertyList(IKX_PropertyList*, int32_t multiple) override {
    // Counts 1 for a single object and more when the multiple flag is set, so a total of 1 means
    // one attach for a single selection.
    attached += 1 + multiple;
    return S_OK;
  }
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override {
    ++changed;
    if (order) order->push_back(this);
    return S_OK;
  }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t multiple) override {
    // A command for one object adds 1, one for several adds 10. A single sum then tells both kinds
    // apart: 11 is one of each.
    commands += multiple ? 10 : 1;
    return S_OK;
  }
  int attached = 0, changed = 0, commands = 0;
  std::vector<HookedType*>* order = nullptr;  // where each committed value is logged
};

TEST_F(PropertyModel, ExtraPropsForwardTheListsEventsToTheTypes) {
  KXDrawGob* gob = Named(L"r_1");
  // Both types stand on the same control, which is enough here: only the calls that reach them are
  // counted.
  auto* one = new HookedType(&context_, Record(gob), gob);
  auto* two = new HookedType(&context_, Record(gob), gob);
  one->AddRef();
  two->AddRef();
  context_.reportLoaded = 1;
  {
    // Lives in a block of its own, so that it and the holds it has on the types are gone before
    // the final Release calls expect 0.
    CGV_ExtraProps extra(publisher_, undo_, &context_);
    auto* list = reinterpret_cast<IKX_PropertyList*>(&extra);  // never called through: only passed on
    // The list of shown objects ends with a null entry; its length isn't passed separately.
    IUnknown* single[] = {static_cast<IMT_TypeQuery*>(one), nullptr};
    KX_PropertiesFilled filled = {single, list, nullptr};
    int32_t answer = 0;
    // The notification is answered in the same call: the helper enters itself as the list's
    // callback and attaches to the shown type before this returns.
    publisher_->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &filled, &answer);
    EXPECT_EQ(filled.extraCallBack, static_cast<IKX_PropertyCallBack*>(&extra));
    EXPECT_EQ(one->attached, 1);
    extra.OnPropertyChanged(nullptr);
    extra.OnPropertyCommand(nullptr, 1, nullptr);
    EXPECT_EQ(one->changed, 1);
    EXPECT_EQ(one->commands, 1);
    // A graph report with its graph current: the shown type takes the change as well.
    context_.style = 3;
    extra.OnPropertyChanged(nullptr);
    // Goes up by one only, so the shown type isn't told twice of the same change in this style.
    EXPECT_EQ(one->changed, 2);
    // The graph-only object shown: its report's type takes the value, then its graph's.
    {
      std::vector<HookedType*> order;
      // Both types write to one log, since their separate counts could not tell which was called
      // first.
      one->order = two->order = &order;
      auto* joined = new CMT_GV_GRAPHONLY_TYPE(two, one);
      joined->AddRef();
      IUnknown* graphOnly[] = {static_cast<IMT_TypeQuery*>(joined), nullptr};
      KX_PropertiesFilled shown = {graphOnly, list, nullptr};
      publisher_->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &shown, &answer);
      // With no current control, the calls logged can only be due to the object shown.
      context_.currentControl = nullptr;
      extra.OnPropertyChanged(nullptr);
      EXPECT_EQ(order, (std::vector<HookedType*>{two, one}));
      // Empties the helper first, or its hold on the joined type would keep the count from
      // reaching 0.
      extra.SetObjects(nullptr, nullptr);
      EXPECT_EQ(joined->Release(), 0u);
      // The log is a local of this block, so the pointers to it are cleared before it goes out of
      // scope.
      one->order = two->order = nullptr;
      // The counts as they were before the graph-only object was shown.
      one->attached = 1;
      two->attached = 0;
      one->changed = 1;
      two->changed = 0;
    }
    context_.style = 0;
    // Two shown: no attach and no change, commands to both with multiple set.
    IUnknown* both[] = {static_cast<IMT_TypeQuery*>(one), static_cast<IMT_TypeQuery*>(two), nullptr};
    filled = {both, list, nullptr};
    publisher_->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &filled, &answer);
    // A value changed with several objects shown is not forwarded, while a command is; the counts
    // below keep the two apart.
    extra.OnPropertyChanged(nullptr);
    extra.OnPropertyCommand(nullptr, 1, nullptr);
    EXPECT_EQ(one->attached, 1);
    EXPECT_EQ(two->attached, 0);
    EXPECT_EQ(one->changed, 1);
    // 1 from the command while it was shown alone and 10 from this one; the second type has only
    // the 10.
    EXPECT_EQ(one->commands, 11);
    EXPECT_EQ(two->commands, 10);
    // Any other notification changes nothing.
    publisher_->PublishEx(nullptr, 35017, nullptr, &answer);
    // The other notification must not clear the shown objects: a further command still reaches
    // both, which brings the second type from 10 to 20.
    extra.OnPropertyCommand(nullptr, 1, nullptr);
    EXPECT_EQ(two->commands, 20);
  }
  // Only the test's own reference is left once the helper is gone; any other result means that it
  // or the joined type kept one.
  EXPECT_EQ(one->Release(), 0u);
  EXPECT_EQ(two->Release(), 0u);
}

}  // namespace
