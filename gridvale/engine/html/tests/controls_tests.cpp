// HTML controls: element names, button actions, value text with display formats, CSS
// font texts, currency formats, the client column pieces and the object-name rule
// that modify enforces.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../../model/tests/report_sources.h"
#include "control/edit_table.h"
#include "control/richtext_host.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "core/gob_record.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_layout_renderers.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "model/settings/settings.h"
#include "rowstore/table_data.h"

using reportsources::Compiled;
using reportsources::Narrow;

namespace {

// Copies the text out before KcTextBufFree releases it, so the result outlives the buffer. A
// buffer nothing was written to has a null text and gives an empty string. ColumnCreationCall
// appends to the same buffer again after this call, so it relies on the free leaving the buffer
// ready for use.
std::wstring Taken(GVTextBuffer* buffer) {
  std::wstring text = buffer->text ? buffer->text : L"";
  KcTextBufFree(buffer);
  return text;
}

// --- names --------------------------------------------------------------------------------

struct NameCase {
  // The field is an int, not a bool, because the answer of gvIsClientObjectName is compared with
  // it exactly: a nonzero value other than 1 would fail the test.
  const wchar_t* name;
  int valid;
};

// The accepted names start with a letter or an underscore and go on with letters, digits or
// underscores. A digit in front, a blank, a dot, a hyphen, a quote, an accented letter or no text
// at all makes the answer 0.
TEST(ClientObjectName, OnlyIdentifiersAreNames) {
  const NameCase cases[] = {
      {L"dw_emp", 1}, {L"_x9", 1},  {L"A", 1},          {L"", 0},          {L"9lives", 0}, {L"a b", 0},
      {L"a-b", 0},    {L"a\"b", 0}, {L"x</script>", 0}, {L"caf\u00e9", 0}, {L"a.b", 0},    {L"a'b", 0},
  };
  for (const NameCase& c : cases) EXPECT_EQ(gvIsClientObjectName(c.name), c.valid) << Narrow(c.name);
  // Null is checked apart from the table because the loop also hands each name to Narrow and reads
  // it as text for the failure message.
  EXPECT_EQ(gvIsClientObjectName(nullptr), 0);
}

// The index and row are the raw arguments of gvHtmlControlName. An index of -1 means the control
// has none, while 0 is a real index and shows up in the name.
struct ControlNameCase {
  const wchar_t* name;
  int inDetail;
  int32_t index;
  int32_t row;
  const wchar_t* expected;
};

// A detail name is the control's name, the index if there is one, and the row, joined by
// underscores. The index is cut to 16 bits first: 0xFFFF becomes -1 and is left out, giving
// emp_name_3, and 0x10002 becomes 2, giving emp_name_2_3. Outside the detail the name stays as it
// is, even with index 4 and row 7.
TEST(ControlName, DetailNamesCarryTheRowAndTheIndex) {
  const ControlNameCase cases[] = {
      {L"emp_name", 1, -1, 7, L"emp_name_7"},
      {L"emp_name", 1, 2, 7, L"emp_name_2_7"},
      {L"emp_name", 1, 0, 0, L"emp_name_0_0"},
      {L"emp_name", 1, 0xFFFF, 3, L"emp_name_3"},  // the index counts as 16 bits
      {L"emp_name", 1, 0x10002, 3, L"emp_name_2_3"},
      {L"t_title", 0, -1, 7, L"t_title"},
      {L"t_title", 0, 4, 7, L"t_title"},
  };
  for (const ControlNameCase& c : cases) {
    wchar_t out[398] = {};
    gvHtmlControlName(out, 398, c.name, c.inDetail, c.index, c.row);
    EXPECT_EQ(std::wstring(out), c.expected) << Narrow(c.name) << " " << c.index;
  }
}

// Null and an empty string both count as nameless, inside the detail and outside it. The number
// has to differ between the two calls, or two nameless controls on one page would share a name.
TEST(ControlName, ANamelessControlGetsAFreshNumberEachTime) {
  wchar_t first[398] = {}, second[398] = {};
  gvHtmlControlName(first, 398, nullptr, 1, -1, 0);
  gvHtmlControlName(second, 398, L"", 0, -1, 0);
  const std::wstring a = first, b = second;
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test. It
  // has to be an ASSERT: with a shorter or different text, substr or stol further down would
  // throw.
  ASSERT_EQ(a.rfind(L"no_name_", 0), 0u) << Narrow(a);
  ASSERT_EQ(b.rfind(L"no_name_", 0), 0u) << Narrow(b);
  EXPECT_NE(a, b);
  // The prefix "no_name_" is 8 characters long, so the number starts at position 8. stol stops at
  // the first character that is not a digit, which lets a row suffix follow without harm to the
  // check.
  EXPECT_GT(std::stol(a.substr(8)), 0);
}

// The capacity of 398 includes the terminator, so 397 characters remain. The 500-character name
// fills them and the row suffix "_12" is lost. The array is left uninitialised on purpose of the
// check: reading it back as a string works because the function writes the terminator itself.
TEST(ControlName, ALongNameIsCutAndTerminated) {
  const std::wstring name(500, L'n');
  wchar_t out[398];
  const int length = gvHtmlControlName(out, 398, name.c_str(), 1, -1, 12);
  EXPECT_EQ(length, 397);
  EXPECT_EQ(std::wstring(out), std::wstring(397, L'n'));
}

// Actions 3 and 15 are tried with and without the extended flag and have a name only with it.
// Action 18 has one with the query flag and none with the extended flag alone. Numbers outside 1
// to 20 give null even when both flags are set, and 1 and 2 share the name Retrieve.
TEST(ButtonAction, ActionNumbersAndTheirConditions) {
  struct Case {
    int32_t action;
    int extended, query;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {1, 0, 0, L"Retrieve"},     {2, 0, 0, L"Retrieve"},     {3, 0, 0, nullptr},        {3, 1, 0, L"Cancel"},
      {4, 0, 0, L"PageNext"},     {5, 0, 0, L"PagePrior"},    {6, 0, 0, L"PageFirst"},   {7, 0, 0, L"PageLast"},
      {8, 1, 0, L"Sort"},         {9, 1, 0, L"Filter"},       {10, 0, 0, L"DeleteRow"},  {11, 0, 0, L"AppendRow"},
      {12, 0, 0, L"InsertRow"},   {13, 0, 0, L"Update"},      {14, 1, 0, L"SaveRowsAs"}, {15, 0, 0, nullptr},
      {15, 1, 0, L"Print2"},      {16, 1, 0, L"Preview"},     {17, 1, 0, L"Ruler"},      {18, 1, 0, nullptr},
      {18, 0, 1, L"QueryModeOn"}, {19, 0, 1, L"QuerySortOn"}, {20, 0, 1, L"QueryClear"}, {0, 1, 1, nullptr},
      {21, 1, 1, nullptr},        {-3, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    const wchar_t* name = gvHtmlButtonAction(c.action, c.extended, c.query);
    // A std::wstring cannot be built from a null pointer, so a missing name is turned into the
    // marker "(none)" on both sides before they are compared.
    EXPECT_EQ(std::wstring(name ? name : L"(none)"), std::wstring(c.expected ? c.expected : L"(none)"))
        << "action " << c.action;
  }
}

// --- object name in modify ------------------------------------------------------------------

const wchar_t kNamedReport[] =
    L"release 17;\r\ngridvale(units=1)\r\ndetail(height=20)\r\n"
    L"table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\r\n"
    L"htmlgen(objectName=\"dw_emp\")\r\n";

// gvModify answers null when it accepted the text and otherwise a message from the instance's
// pool. The message is copied and given back to that pool, so callers see an empty string for
// success and own nothing.
std::wstring Modify(GVInstance* instance, const std::wstring& text) {
  wchar_t* error = gvModify(instance->report, text.c_str());
  if (!error) return L"";
  std::wstring copy = error;
  KcPoolFree(instance->pool, error);
  return copy;
}

// A null answer becomes "(null)" rather than an empty string, because an empty object name is a
// valid outcome here: the case that sets \"\" expects exactly that. The answer comes from the
// instance's pool and goes back to it after the copy.
std::wstring ObjectName(GVInstance* instance) {
  wchar_t* answer = Get_Describe(instance, L"gridvale.htmlgen.objectname");
  std::wstring copy = answer ? answer : L"(null)";
  if (answer) KcPoolFree(instance->pool, answer);
  return copy;
}

// The rule in modify is wider than gvIsClientObjectName: a hyphen and an empty name are accepted
// here although that function answers 0 for both. The values carry their own quotes because they
// are pasted into the modify text, where ~\" stands for a quote inside the quoted string.
TEST(ObjectNameModify, NamesThePageCannotCarryAreRefused) {
  const struct {
    const wchar_t* value;
    bool accepted;
    const wchar_t* after;
  } cases[] = {
      {L"\"dw_dept\"", true, L"dw_dept"},
      {L"\"dw-dept\"", true, L"dw-dept"},  // the page reads "-" as "_"
      {L"\"\"", true, L""},                // the default name
      {L"\"a b\"", false, L"dw_emp"},
      {L"\"x~\";alert(1);//\"", false, L"dw_emp"},
      {L"\"x</script>\"", false, L"dw_emp"},
      {L"\"1st\"", false, L"dw_emp"},
      {L"\"a.b\"", false, L"dw_emp"},
  };
  for (const auto& c : cases) {
    // A report compiled anew for each case starts with the name dw_emp, so a refused value can be
    // told from an accepted one: after a refusal the old name has to be still in place.
    Compiled report(kNamedReport);
    ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
    const std::wstring error = Modify(report.instance, std::wstring(L"gridvale.htmlgen.objectname=") + c.value);
    EXPECT_EQ(error.empty(), c.accepted) << Narrow(c.value) << ": " << Narrow(error);
    EXPECT_EQ(ObjectName(report.instance), c.after) << Narrow(c.value);
  }
}

// --- value text -------------------------------------------------------------------------------

const wchar_t kValues[] =
    L"release 17;\r\ngridvale(units=1)\r\ndetail(height=20)\r\n"
    L"table(column=(type=number name=amount dbname=\"amount\")"
    L" column=(type=date name=born dbname=\"born\")"
    L" column=(type=char(10) name=code dbname=\"code\" values=\"Red~tR/Green~tG/\")"
    L" column=(type=char(10) name=secret dbname=\"secret\")"
    L" column=(type=long name=plain dbname=\"plain\")"
    L" retrieve=\"select amount, born, code, secret, plain from t\")\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"60\" format=\"#,##0.00\" name=amount)\r\n"
    L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"60\" format=\"dd/mm/yyyy\" name=born)\r\n"
    L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"16\" width=\"60\" name=code"
    L" edit.codetable=yes)\r\n"
    L"column(band=detail id=4 x=\"180\" y=\"0\" height=\"16\" width=\"60\" name=secret tabsequence=20 "
    L"edit.password=yes)\r\n"
    L"column(band=detail id=5 x=\"240\" y=\"0\" height=\"16\" width=\"60\" format=\"[general]\" name=plain)\r\n"
    L"data(1234.5, 2024-03-05, \"G\", \"hunter2\", 42, -7, 1999-12-31, \"Q\", \"x\", 0)\r\n";

// Finds the detail band's control by name and returns the text gvHtmlColumnValueText makes for the
// row. The record found is cast to a column record, so the name has to be that of a column. The
// optional answer receives the function's return value; it is left untouched when no control
// matches.
std::wstring ValueText(GVInstance* instance, const wchar_t* control, int32_t row, int* answer = nullptr) {
  GVGobRecord* gob = instance->report->DetailBand()->Record()->firstGob;
  while (gob && (!gob->name || std::wstring(gob->name) != control)) gob = gob->next;
  if (!gob) return L"(no control)";
  GVTextBuffer out = {};
  const int result = gvHtmlColumnValueText(instance, row, reinterpret_cast<GVColumnGobRecord*>(gob), &out, nullptr);
  if (answer) *answer = result;
  return Taken(&out);
}

// The ten data values fill five columns, which makes two rows: 1234.5, 2024-03-05, G, hunter2, 42
// and then -7, 1999-12-31, Q, x, 0. In the code table the display text comes before the tab and
// the stored value after it, so G shows as Green, while Q is not listed and shows as itself.
TEST(ColumnValueText, DisplayFormatsCodeTablesAndPasswords) {
  painttest::Control report(kValues, 320, 60);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const struct {
    const wchar_t* control;
    int32_t row;
    const wchar_t* expected;
  } cases[] = {
      {L"amount", 0, L"1,234.50"}, {L"amount", 1, L"-7.00"}, {L"born", 0, L"05/03/2024"},
      {L"born", 1, L"31/12/1999"}, {L"code", 0, L"Green"},   {L"code", 1, L"Q"},  // not in the table: the value itself
      {L"secret", 0, L""},         {L"secret", 1, L""},                           // a password never reaches the page
      {L"plain", 0, L"42"},        {L"plain", 1, L"0"},
  };
  // The evaluation row belongs to the report, not to the call. Making a value's text for another
  // row must leave it as it was, otherwise later expressions of the same report would be worked
  // out on the wrong row.
  const int32_t evalRow = report.instance->evalRow;
  for (const auto& c : cases)
    EXPECT_EQ(ValueText(report.instance, c.control, c.row), c.expected) << Narrow(c.control) << " " << c.row;
  EXPECT_EQ(report.instance->evalRow, evalRow);
}

// Rows count from 0 and the report has two, so 2 is the first row past the end and -1 the last one
// before the start.
TEST(ColumnValueText, ARowOutsideTheBufferIsEmpty) {
  painttest::Control report(kValues, 320, 60);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  for (int32_t row : {-1, 2, 1000}) {
    // Starting at -1 shows that the 0 checked below was really returned by the function and is not
    // just the initial value.
    int answer = -1;
    EXPECT_EQ(ValueText(report.instance, L"amount", row, &answer), L"") << row;
    EXPECT_EQ(answer, 0) << row;
  }
}

// --- fonts and blanks -------------------------------------------------------------------------

TEST(CssFontText, FaceQuotingAndFamilies) {
  // The family picks the generic name at the end: 1 and 3 give serif, 2 sans-serif, 4 cursive and
  // 5 fantasy. With family 0 the pitch decides, where 1 adds monospaced and 2 adds nothing, not
  // even the comma. The netscape flag leaves out the quotes around the face.
  const struct {
    int32_t points;
    const wchar_t* face;
    int family, pitch, netscape;
    const wchar_t* expected;
  } cases[] = {
      {10, L"Arial", 2, 0, 0, L"10pt \"Arial\", sans-serif"},
      {10, L"Arial", 2, 0, 1, L"10pt Arial, sans-serif"},
      {12, L"Times New Roman", 1, 0, 0, L"12pt \"Times New Roman\", serif"},
      {12, L"Times New Roman", 3, 0, 0, L"12pt \"Times New Roman\", serif"},
      {9, L"Script", 4, 0, 0, L"9pt \"Script\", cursive"},
      {9, L"Decor", 5, 0, 0, L"9pt \"Decor\", fantasy"},
      {8, L"Courier New", 0, 1, 0, L"8pt \"Courier New\", monospaced"},
      {8, L"Courier New", 0, 2, 0, L"8pt \"Courier New\""},
  };
  for (const auto& c : cases) {
    wchar_t out[65] = {};
    gvCssFontText(out, 65, c.points, c.face, c.family, c.pitch, c.netscape);
    EXPECT_EQ(std::wstring(out), c.expected);
  }
  // A face of 100 characters cannot fit in 65 places. The return value is then the length of what
  // was kept, 64, which leaves one place for the terminator.
  wchar_t small[65];
  const std::wstring face(100, L'F');
  EXPECT_EQ(gvCssFontText(small, 65, 10, face.c_str(), 2, 0, 0), 64);
}

// An entity is 6 characters and goes in whole or not at all; a limit of -1 means none. With limit
// 14, three blanks give two entities, 12 characters, as a third would need 18. With limit 8,
// \"ab\" and one entity fill it exactly. With limit 3, the blank in \"a bc\" is skipped, but b and
// c still fit, so the text goes on after a piece that was too long.
TEST(SpacesToNbsp, BlanksBecomeEntitiesWithinTheLimit) {
  const struct {
    const wchar_t* text;
    int32_t limit;
    const wchar_t* expected;
  } cases[] = {
      {L"a b", -1, L"a&nbsp;b"},
      {L"   ", 14, L"&nbsp;&nbsp;"},  // cut at a whole entity
      {L"ab cd", 8, L"ab&nbsp;"},     // "c" and "d" do not fit
      {L"a bc", 3, L"abc"},           // the blank does not fit, the letters do
      {L"", 10, L""},
  };
  for (const auto& c : cases) {
    GVTextBuffer out = {};
    gvSpacesToNbsp(&out, c.text, -1, c.limit);
    EXPECT_EQ(Taken(&out), c.expected) << Narrow(c.text) << " " << c.limit;
  }
}

// --- currency formats ---------------------------------------------------------------------------

TEST(CurrencyFormats, PositiveOrders) {
  // Orders 0 to 3 place the symbol before or after the number, first without and then with a blank
  // between them. An order past 3, such as 5, falls back to order 0. With no digits the decimal
  // point goes as well.
  const struct {
    int32_t digits, order;
    const wchar_t* expected;
  } cases[] = {
      {2, 0, L"$#,##0.00"}, {2, 1, L"#,##0.00$"}, {2, 2, L"$ #,##0.00"}, {2, 3, L"#,##0.00 $"},
      {2, 5, L"$#,##0.00"}, {0, 0, L"$#,##0"},    {3, 1, L"#,##0.000$"},
  };
  for (const auto& c : cases) {
    // The fields are, in order, the decimal digits, the positive order, the negative order and the
    // symbol. The negative order is 0 here because the positive format does not depend on it in
    // these cases.
    GVCurrencySettings settings = {c.digits, c.order, 0, L"$"};
    wchar_t out[100] = {};
    gvPositiveCurrencyFormat(&settings, out, 100);
    EXPECT_EQ(std::wstring(out), c.expected) << c.order;
  }
}

TEST(CurrencyFormats, NegativeOrders) {
  // The position in this array is the order it belongs to, so the entries must not be rearranged.
  // The 17 entries match the loop's range of 0 to 16; a new entry needs the loop's bound raised
  // with it.
  const wchar_t* const expected[] = {
      L"($#,##0.00)", L"-$#,##0.00",  L"$-#,##0.00",   L"$#,##0.00-",   L"(#,##0.00$)", L"-#,##0.00$",
      L"#,##0.00-$",  L"#,##0.00$-",  L"-#,##0.00 $",  L"-$ #,##0.00",  L"#,##0.00 $-", L"$ #,##0.00-",
      L"$ -#,##0.00", L"#,##0.00- $", L"($ #,##0.00)", L"(#,##0.00 $)", L"($#,##0.00)",  // 16 gives 0
  };
  for (int32_t order = 0; order <= 16; ++order) {
    GVCurrencySettings settings = {2, 0, order, L"$"};
    wchar_t out[100] = {};
    gvNegativeCurrencyFormat(&settings, out, 100);
    EXPECT_EQ(std::wstring(out), expected[order]) << order;
  }
}

// --- client column definitions ------------------------------------------------------------------

TEST(ClientColumnType, FunctionsDefaultsAndMaskTypesByDataType) {
  // Types 2, 10 and 11 share one set of functions. Types 12 and 13 share the integer parser and
  // differ in the check, where 13 refuses negative numbers. Type 7 has the text \"null\" for its
  // parser and check, which is script text to be written out, while a null pointer in the defaults
  // means there is no default format.
  const struct {
    int type;
    const wchar_t *function, *defaults, *mask, *parse, *check;
  } cases[] = {
      {1, L"GV_FormatString", nullptr, L"1", L"GV_StringParse", L"GV_IsString"},
      {2, L"GV_FormatNumber", nullptr, L"6", L"GV_FloatParse", L"GV_IsNumber"},
      {10, L"GV_FormatNumber", nullptr, L"6", L"GV_FloatParse", L"GV_IsNumber"},
      {11, L"GV_FormatNumber", nullptr, L"6", L"GV_FloatParse", L"GV_IsNumber"},
      {12, L"GV_FormatNumber", nullptr, L"2", L"GV_IntParse", L"GV_IsNumber"},
      {13, L"GV_FormatNumber", nullptr, L"2", L"GV_IntParse", L"GV_IsNonNegativeNumber"},
      {3, L"GV_FormatDate", L"[SHORTDATE] [TIME]", L"5", L"GV_DatetimeParse", L"GV_IsDatetime"},
      {6, L"GV_FormatDate", L"[SHORTDATE] [TIME]", L"5", L"GV_DatetimeParse", L"GV_IsDatetime"},
      {4, L"GV_FormatDate", L"[SHORTDATE]", L"3", L"GV_DateParse", L"GV_IsDate"},
      {5, L"GV_FormatDate", L"[TIME]", L"4", L"GV_TimeParse", L"GV_IsTime"},
      {7, L"GV_FormatString", nullptr, L"1", L"null", L"null"},
  };
  // Turns null into a visible marker so that a missing text can be compared and printed. It also
  // keeps a null pointer apart from the literal text \"null\" that type 7 carries.
  auto text = [](const wchar_t* t) { return std::wstring(t ? t : L"(none)"); };
  for (const auto& c : cases) {
    const GVClientColumnType* type = gvClientColumnType(c.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(text(type->formatFunction), text(c.function)) << c.type;
    EXPECT_EQ(text(type->defaultFormat), text(c.defaults)) << c.type;
    EXPECT_EQ(text(type->maskType), text(c.mask)) << c.type;
    EXPECT_EQ(text(type->parse), text(c.parse)) << c.type;
    EXPECT_EQ(text(type->check), text(c.check)) << c.type;
  }
  // The first section names the group of client functions a type draws on: strings, numbers or
  // dates. A type that needs none has a null first entry, so code that walks the list has to test
  // for null before it reads a name.
  EXPECT_EQ(text(gvClientColumnType(1)->sections[0]), L"StringManagement");
  EXPECT_EQ(text(gvClientColumnType(13)->sections[0]), L"NumberManagement");
  EXPECT_EQ(text(gvClientColumnType(4)->sections[0]), L"DatetimeManagement");
  EXPECT_EQ(gvClientColumnType(7)->sections[0], nullptr);
}

TEST(ClientColumnType, RequiredBitsOfEachEditStyle) {
  // The low byte gives the edit style and the higher bit says that a value is required, but which
  // higher bit counts depends on the style. 0x80000 works with 0x01, 0x40 and 0x80 and is ignored
  // with 0x10 and 0x20, which look at 0x400000 and 0x80000000. Style 0x80 also accepts 0x1000000.
  // The cases for 0x04 and 0x08 show their bits having no effect.
  const struct {
    uint32_t flags;
    int required;
  } cases[] = {
      {0x01 | 0x80000, 1},
      {0x01, 0},
      {0x80 | 0x1000000, 1},
      {0x80 | 0x80000, 1},
      {0x80, 0},
      {0x40 | 0x80000, 1},
      {0x10 | 0x400000, 1},
      {0x10 | 0x80000, 0},
      {0x20 | 0x80000000u, 1},
      {0x20 | 0x80000, 0},
      {0x02 | 0x400000, 1},
      {0x04 | 0x400000, 0},
      {0x08 | 0x80000000u, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(gvEditStyleRequired(c.flags), c.required) << std::hex << c.flags;
}

// The appended piece is the tail of a call: the column name, the parser, the check, then three
// optional arguments and the closing bracket. A null pointer is written as the word null, so the
// number and order of the arguments stay the same. The function names go in bare, while the column
// name and the last argument are quoted strings.
TEST(ColumnCreationCall, NamesAreScriptStrings) {
  GVTextBuffer out = {};
  gvAppendColumnCreationCall(&out, L"emp_name", gvClientColumnType(1), L"dw_validate", nullptr, L"emp_name_t");
  EXPECT_EQ(Taken(&out), L"'emp_name',GV_StringParse,GV_IsString,dw_validate,null,null,'emp_name_t');\r\n");
  gvAppendColumnCreationCall(&out, L"a'b</script>", gvClientColumnType(2), nullptr, nullptr, nullptr);
  const std::wstring text = Taken(&out);
  EXPECT_EQ(text.find(L"</"), std::wstring::npos) << Narrow(text);
  EXPECT_EQ(text.rfind(L"'a\\u0027b\\u003C/script>',GV_FloatParse,GV_IsNumber,null,null,null,null);\r\n", 0), 0u)
      << Narrow(text);
}

// --- input controls on a page -----------------------------------------------------------------

// A table-layout page over a report compiled from source, its rows loaded, on row 0.
class InputPage {
 public:
  // Builds the page step by step and stops at the first failure, so a test has to check ok()
  // before it uses the page. The generation arguments are read after BeginReport has been given
  // the instance, and the form and script settings are made on them there. Tests that need other
  // settings change them after construction.
  explicit InputPage(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    // The local array hides the member of the same name, so this-> is needed to keep the
    // compiler's message for the tests to print.
    this->error = error;
    if (!instance || !instance->report) return;
    instance->report->InitData();
    renderer = new GVHTMLTableRenderer(nullptr, -1, -1, 8, 8, 1);
    renderer->BeginReport(instance);
    if (!renderer->GenArgs()) return;
    renderer->GenArgs()->inputForm = 1;
    renderer->GenArgs()->generateJavaScript = 0;
    // Row 0 is what puts the suffix \"_0\" on the control names in the expected texts, as in
    // who_0.
    renderer->SetCurrentRow(0);
  }
  // The renderer goes first because it was given the instance in BeginReport; the instance has to
  // be alive for as long as the renderer is. Both pointers may be null after a failed
  // construction.
  ~InputPage() {
    delete renderer;
    if (instance) gvDestroyInstance(instance);
  }
  // The destructor frees two raw pointers, so a copy would free them a second time.
  InputPage(const InputPage&) = delete;
  InputPage& operator=(const InputPage&) = delete;

  bool ok() const { return renderer && renderer->GenArgs() && renderer->GenArgs()->writer; }
  // Needs a page that passed ok(), as it follows the instance without a check. A name not found in
  // the detail band gives null, and Written passes that on to the write operation, so a misspelt
  // name in a test shows up there.
  GVGobRecord* Control(const wchar_t* name) const {
    for (GVGobRecord* gob = instance->report->DetailBand()->Record()->firstGob; gob; gob = gob->next)
      if (gob->name && std::wstring(gob->name) == name) return gob;
    return nullptr;
  }
  // What writing the control adds to the page's body.
  std::wstring Written(void (GVHTMLRenderer::*write)(GVGobRecord*, GVTextStyle*, const wchar_t*), const wchar_t* name,
                       const wchar_t* text, GVTextStyle* cell = nullptr) {
    // The default style stands in for the one PrepareControl would fill. The password column has
    // no limit of its own, and its expected SIZE=20 agrees with a width of 120 over an average
    // character of 6. A test that needs other measures passes its own style as cell.
    GVTextStyle style = {};
    style.Reset();
    style.width = 120;
    style.height = 20;
    style.avgCharWidth = 6;
    style.lineCount = 1;
    // The reference is to the buffer, not to its characters. Writing may move the characters as
    // the buffer grows, so the text pointer is read after the write and only the length is
    // remembered from before it.
    const GVTextBuffer& body = renderer->GenArgs()->writer->Body();
    const int before = body.length;
    (renderer->*write)(Control(name), cell ? cell : &style, text);
    return body.text ? std::wstring(body.text + before, body.length - before) : L"";
  }

  // Both pointers are owned by the page and released in its destructor. They stay null when
  // construction stops early, which is what ok() relies on.
  GVInstance* instance = nullptr;
  GVHTMLTableRenderer* renderer = nullptr;
  std::wstring error;
};

// In the report source ~\" is a quote inside a quoted string and ~t a tab. The code table
// therefore holds the display text R\"ed for the value R and Gr&een for the value G\", and the
// check box's on value is Y\"<. These characters make a missing escape visible in the expected
// texts.
const wchar_t kInputs[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(20) name=who dbname=\"who\")"
    L" column=(type=char(20) name=secret dbname=\"secret\")"
    L" column=(type=char(10) name=code dbname=\"code\" values=\"R~\"ed~tR/Gr&een~tG~\"/\")"
    L" column=(type=char(10) name=flag dbname=\"flag\")"
    L" retrieve=\"select who, secret, code, flag from t\")\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=who tabsequence=10 edit.limit=20)\r\n"
    L"column(band=detail id=2 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=secret tabsequence=20 "
    L"edit.password=yes)\r\n"
    L"column(band=detail id=3 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=code tabsequence=30 ddlb.limit=0)\r\n"
    L"column(band=detail id=4 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=flag"
    L" tabsequence=40 checkbox.text=\"F&lag\" checkbox.on=\"Y~\"<\" checkbox.off=\"N\")\r\n"
    L"data(\"a<b\", \"hunter2\", \"G\", \"Y~\"<\")\r\n";

using WriteOperation = void (GVHTMLRenderer::*)(GVGobRecord*, GVTextStyle*, const wchar_t*);

// WriteCheckBox takes a fourth argument and so does not match the member pointer that Written
// expects. This wrapper fills it with 0.
void WriteBox(GVHTMLRenderer* renderer, GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  renderer->WriteCheckBox(control, style, text, 0);
}

// The lists are matched by display text: Gr&een selects the option whose value is G\". A text the
// table lacks, such as Blue\", is added as a last option with the text as both value and caption,
// so the current value is not lost when the form is sent. In the query-sort selector an empty text
// selects \"(not sorted)\".
TEST(InputControls, TheTextsOfEachKind) {
  const struct {
    const char* what;
    WriteOperation write;
    const wchar_t* control;
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {"an edit field, its value escaped", &GVHTMLRenderer::WriteEditColumn, L"who", L"a<b",
       L"<INPUT TYPE=\"text\" NAME=\"who_0\"  SIZE=20 MAXLENGTH=20 VALUE=\"a&lt;b\">"},
      {"a password keeps its value on the server", &GVHTMLRenderer::WriteEditColumn, L"secret", L"hunter2",
       L"<INPUT TYPE=\"password\" NAME=\"secret_0\"  SIZE=20 VALUE=\"\">"},
      {"a drop-down list, its code table escaped", &GVHTMLRenderer::WriteDropDownListColumn, L"code", L"Gr&een",
       L"<SELECT NAME=\"code_0\"  ><OPTION VALUE=\"R\">R&quot;ed\r\n<OPTION VALUE=\"G&quot;\" SELECTED>Gr&amp;een\r\n"
       L"</SELECT>"},
      {"a text outside the code table is one more option", &GVHTMLRenderer::WriteDropDownListColumn, L"code", L"Blue\"",
       L"<SELECT NAME=\"code_0\"  ><OPTION VALUE=\"R\">R&quot;ed\r\n<OPTION VALUE=\"G&quot;\">Gr&amp;een\r\n"
       L"<OPTION VALUE=\"Blue&quot;\" SELECTED>Blue&quot;\r\n</SELECT>"},
      {"a query-sort selector", &GVHTMLRenderer::WriteQuerySortColumn, L"who", L"Descending",
       L"<SELECT NAME=\"who_0\"  ><OPTION VALUE=\"Ascending\">Ascending\r\n"
       L"<OPTION VALUE=\"Descending\" SELECTED>Descending\r\n<OPTION VALUE=\"(not sorted)\">(not sorted)\r\n</SELECT>"},
      {"no criterion is not sorted", &GVHTMLRenderer::WriteQuerySortColumn, L"who", L"",
       L"<SELECT NAME=\"who_0\"  ><OPTION VALUE=\"Ascending\">Ascending\r\n"
       L"<OPTION VALUE=\"Descending\">Descending\r\n<OPTION VALUE=\"(not sorted)\" SELECTED>(not sorted)\r\n</SELECT>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page for each case keeps row, settings and output of one case from reaching the next.
    InputPage page(kInputs);
    ASSERT_TRUE(page.ok()) << Narrow(page.error);
    EXPECT_EQ(page.Written(c.write, c.control, c.text), c.expected);
  }
}

// The box is checked when the text equals the on value. The VALUE attribute follows the state: the
// on value when checked, the off value N when not. The caption F&lag is shown as Flag, since the
// ampersand is a mark in the caption and not part of what the user reads.
TEST(InputControls, ACheckBoxAndItsValues) {
  InputPage page(kInputs);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVTextStyle style = {};
  style.Reset();
  style.width = 120;
  style.height = 20;
  style.absolute = 0;  // in the flow of the page
  const GVTextBuffer& body = page.renderer->GenArgs()->writer->Body();
  int before = body.length;
  WriteBox(page.renderer, page.Control(L"flag"), &style, L"Y\"<");
  EXPECT_EQ(std::wstring(body.text + before, body.length - before),
            L"<INPUT TYPE=\"checkbox\" NAME=\"flag_0\"  CHECKED VALUE=\"Y&quot;&lt;\"><SPAN>Flag</SPAN>\r\n");
  // The body keeps growing over both writes, so the start has to be taken again or the second
  // comparison would include the first box.
  before = body.length;
  WriteBox(page.renderer, page.Control(L"flag"), &style, L"N");
  EXPECT_EQ(std::wstring(body.text + before, body.length - before),
            L"<INPUT TYPE=\"checkbox\" NAME=\"flag_0\"  VALUE=\"N\"><SPAN>Flag</SPAN>\r\n");
}

// In this mode the control carries both of its values as attributes whatever its state: the text
// is N, yet checkvalue holds the on value as well. The colno of 4 is the flag column's id and the
// rowno is the current row.
TEST(InputControls, AttributeModeEventsEscapeTheCheckBoxValues) {
  InputPage page(kInputs);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVHTMLGenArgs* args = page.renderer->GenArgs();
  args->generateJavaScript = 1;
  args->webPage = 1;
  args->isExplorer = 1;
  // The hook is module-wide state that other tests share. It is put back right after the write and
  // before the checks, so a failing check cannot leave it set.
  const int32_t savedHook = gvModule().htmlDynamicEventHook;
  gvModule().htmlDynamicEventHook = 1;
  GVTextStyle style = {};
  style.Reset();
  style.width = 120;
  style.height = 20;
  const GVTextBuffer& body = args->writer->Body();
  const int before = body.length;
  WriteBox(page.renderer, page.Control(L"flag"), &style, L"N");
  gvModule().htmlDynamicEventHook = savedHook;
  const std::wstring text(body.text + before, body.length - before);
  EXPECT_NE(text.find(L" rowno=0 colno=4 gobname=\"flag_0\" checkvalue=\"Y&quot;&lt;\" uncheckvalue=\"N\""),
            std::wstring::npos)
      << Narrow(text);
  // The on value Y\"< contains a quote followed directly by \"<\". Finding that pair in the output
  // would mean the value had been written somewhere without escaping.
  EXPECT_EQ(text.find(L"\"<"), std::wstring::npos) << Narrow(text);
}

// The columns of the row data count from 1, so columns[1] is who and columns[4] is flag. The
// number and the address passed to WriteColumnCreation have to name the same column.
TEST(ColumnCreation, ColumnsKeptFromTheClientGetNone) {
  InputPage page(kInputs);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVTableData* data = page.instance->rowData;
  ASSERT_NE(data, nullptr);
  GVTextBuffer script = {};
  page.renderer->WriteColumnCreation(&script, 1, &data->columns[1]);
  const std::wstring who = script.text ? script.text : L"";
  EXPECT_NE(who.find(L"'who',GV_StringParse,GV_IsString,null,null,null,null);\r\n"), std::wstring::npos) << Narrow(who);
  // The password column and one hidden from the client leave the script as it was.
  KcTextBufClear(&script);
  // A known text in the buffer makes the check stricter than an empty buffer would: it shows that
  // the call neither appended anything nor cleared what was there.
  KcTextBufAppend(&script, L"kept", -1);
  // Bit 0x2000 marks the column as hidden from the client. It is set on the instance's own column
  // data, which is harmless here because the page is not used after this.
  data->columns[4].flags |= 0x2000;
  page.renderer->WriteColumnCreation(&script, 4, &data->columns[4]);
  EXPECT_EQ(std::wstring(script.text), L"kept");
  KcTextBufFree(&script);
}

// --- computed fields, buttons, group boxes and pictures ---------------------------------------

const wchar_t kDisplays[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
    L"compute(band=detail expression=\"who + '!'\" x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=shout)\r\n"
    L"button(band=detail name=b3 action=\"3\" x=\"0\" y=\"0\" height=\"20\" width=\"20\")\r\n"
    L"button(band=detail name=b4 action=\"4\" x=\"0\" y=\"0\" height=\"20\" width=\"20\")\r\n"
    L"button(band=detail name=b0 action=\"0\" x=\"0\" y=\"0\" height=\"20\" width=\"20\")\r\n"
    L"groupbox(band=detail text=\"Box\" x=\"0\" y=\"0\" height=\"60\" width=\"120\" name=box)\r\n"
    L"bitmap(band=detail filename=\"img\\\\a<b.gif\" x=\"0\" y=\"0\" height=\"30\" width=\"40\" name=pic"
    L" html.link=\"go.htm?x=1\")\r\n"
    L"data(\"a<b\")\r\n";

TEST(DisplayControls, AComputedFieldShowsItsValueText) {
  InputPage page(kDisplays);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteCompute, L"shout", L"a<b!"), L"<SPAN>a&lt;b!</SPAN>");
  // Defined on the client, the field on an input page is an input the client fills.
  page.renderer->GenArgs()->webPage = 1;
  // EnsureObjectState gives the state record that belongs to the control, so the flag set here is
  // the one WriteCompute finds later. It takes effect together with webPage; the first write in
  // this test had neither.
  page.instance->report->EnsureObjectState(page.Control(L"shout"))->flags |= 0x0001;
  EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteCompute, L"shout", L"a<b!"),
            L"<INPUT TYPE=\"text\" NAME=\"shout_0\"  SIZE=20 VALUE=\"a&lt;b!\">");
}

TEST(DisplayControls, AButtonOfEachAction) {
  // The same caption, \"Next <&\", comes out in two ways. As plain text the lone ampersand is
  // dropped as a mark and the rest escaped, giving Next &lt;. As the value of an input field the
  // ampersand is kept and escaped too. On a web page the button with action 0 writes nothing at
  // all.
  const struct {
    const char* what;
    int webPage, inputForm;
    const wchar_t* control;
    const wchar_t* expected;
  } cases[] = {
      {"plain text without input fields", 0, 0, L"b4", L"<SPAN>Next &lt;</SPAN>"},
      {"cancel resets the form", 0, 1, L"b3", L"<INPUT TYPE=\"reset\" NAME=\"b3\"  VALUE=\"Next &lt;&amp;\">"},
      {"other actions submit it", 0, 1, L"b4", L"<INPUT TYPE=\"submit\" NAME=\"b4\"  VALUE=\"Next &lt;&amp;\">"},
      {"no link for a button of the user's own", 1, 1, L"b0", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputPage page(kDisplays);
    ASSERT_TRUE(page.ok()) << Narrow(page.error);
    page.renderer->GenArgs()->webPage = c.webPage;
    page.renderer->GenArgs()->inputForm = c.inputForm;
    EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteButton, c.control, L"Next <&"), c.expected);
  }
}

// On a web page without script the action travels in the link's query, under parameter names that
// start with the page's object name, so two reports on one page can be told apart. The \"&\"
// between the parameters is written as &amp; because it stands inside an attribute. The name also
// gets the row, b4_0, where the plain form had b4.
TEST(DisplayControls, AButtonLinkCarriesItsActionAndThePageContext) {
  InputPage page(kDisplays);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  page.renderer->GenArgs()->webPage = 1;
  const wchar_t* name = page.renderer->GenArgs()->objectName;
  const std::wstring object = name ? name : L"";
  const std::wstring link = page.Written(&GVHTMLRenderer::WriteButton, L"b4", L"Next <&");
  EXPECT_NE(link.find(L"?" + object + L"_action=PageNext&amp;" + object + L"_context="), std::wstring::npos)
      << Narrow(link);
  EXPECT_NE(link.find(L" NAME=\"b4_0\" >Next &lt;&amp;</A>"), std::wstring::npos) << Narrow(link);
  // With client script the same button is a script button.
  page.renderer->GenArgs()->generateJavaScript = 1;
  // Only the start is compared, because the script attributes that follow are not the subject
  // here. Written returns what this second write added, so the link from the first is not in the
  // text.
  const std::wstring button = page.Written(&GVHTMLRenderer::WriteButton, L"b4", L"Next <&");
  EXPECT_EQ(button.rfind(L"<INPUT TYPE=\"button\" NAME=\"b4_0\"  VALUE=\"Next &lt;&amp;\"", 0), 0u) << Narrow(button);
}

// For other browsers the box is two blocks, an empty one for the frame and one holding the
// caption. In both variants the caption is escaped, ampersand included.
TEST(DisplayControls, AGroupBoxAndItsCaption) {
  for (int explorer : {0, 1}) {
    SCOPED_TRACE(explorer);
    InputPage page(kDisplays);
    ASSERT_TRUE(page.ok()) << Narrow(page.error);
    page.renderer->GenArgs()->isExplorer = explorer;
    page.renderer->GenArgs()->browserVersion = explorer ? 6 : 0;
    // This writer has no field sets: Internet Explorer gets the caption alone.
    EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteGroupBox, L"box", L"<script>&"),
              explorer ? L"&lt;script&gt;&amp;" : L"<DIV>\r\n</DIV>\r\n<DIV>\r\n&lt;script&gt;&amp;</DIV>\r\n");
  }
}

// The picture's address comes from the text passed in, not from the report's filename: the
// expected source has the quote that only the text contains. Backslashes become slashes for the
// web, and the link around the image comes from the control's html.link.
TEST(DisplayControls, APictureWithItsLink) {
  InputPage page(kDisplays);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  EXPECT_EQ(page.Written(&GVHTMLRenderer::WritePicture, L"pic", L"img\\a\"<b.gif"),
            L"<A HREF=\"go.htm?x=1\" NAME=\"pic_0\" ><IMG SRC=\"img/a&quot;&lt;b.gif\"></A>");
}

// --- currency settings from the regional settings ----------------------------------------------

// Regional values set in the user profile for a test's lifetime, put back after.
class ProfileValues {
 public:
  // Each old value is read before the new one is written, since the destructor has nothing else to
  // restore from. The key pointers are kept without a copy, so they have to outlive the object;
  // the string literals used by the test do.
  ProfileValues(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
    for (const auto& [key, value] : values) {
      wchar_t old[64] = {};
      // The default text \\x01 is a marker no real setting would hold. Getting back exactly that
      // one character means the key was missing, which an empty default could not tell from a key
      // with an empty value.
      const DWORD n = GetProfileStringW(L"intl", key, L"\x01", old, 64);
      saved_.push_back({key, n == 1 && old[0] == 1 ? std::wstring() : std::wstring(old), n == 1 && old[0] == 1});
      WriteProfileStringW(L"intl", key, value);
    }
  }
  // Writing null removes the key, so a key that did not exist before is gone again and not left
  // behind as an empty one. As a destructor this also runs when a failed ASSERT leaves the test
  // early.
  ~ProfileValues() {
    for (const Saved& s : saved_) WriteProfileStringW(L"intl", s.key, s.missing ? nullptr : s.value.c_str());
  }

 private:
  struct Saved {
    const wchar_t* key;
    std::wstring value;
    bool missing;
  };
  std::vector<Saved> saved_;
};

// The settings are read as text and feed both formats. In the first case 0 digits, positive order
// 3 and negative order 8 give \"#,##0 kr\" and \"-#,##0 kr\". In the last case the orders 9 and 20
// lie beyond 3 and 15, so both fall back to 0 and the negative text gets its brackets.
TEST(CurrencyFormats, ThePageTakesTheRegionalSettings) {
  const struct {
    const wchar_t *digits, *order, *negative, *symbol;
    const wchar_t *positive, *negativeText;
  } cases[] = {
      {L"0", L"3", L"8", L"kr", L"#,##0 kr", L"-#,##0 kr"},
      {L"3", L"1", L"5", L"\x20ac", L"#,##0.000\x20ac", L"-#,##0.000\x20ac"},
      {L"2", L"9", L"20", L"$", L"$#,##0.00", L"($#,##0.00)"},  // out of range: order 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.symbol));
    // The guard has to stay in scope until gvPageCurrencySettings has read the profile. It lives
    // to the end of the loop body, so the next case starts from the user's own values again.
    ProfileValues profile(
        {{L"iCurrDigits", c.digits}, {L"iCurrency", c.order}, {L"iNegCurr", c.negative}, {L"sCurrency", c.symbol}});
    GVCurrencySettings settings = {};
    gvPageCurrencySettings(nullptr, &settings);
    wchar_t positive[100] = {}, negative[100] = {};
    gvPositiveCurrencyFormat(&settings, positive, 100);
    gvNegativeCurrencyFormat(&settings, negative, 100);
    EXPECT_EQ(std::wstring(positive), c.positive);
    EXPECT_EQ(std::wstring(negative), c.negativeText);
  }
}

// --- edit masks, measured heights and radio columns ----------------------------------------------

const wchar_t kMasked[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(10) name=phone dbname=\"phone\")"
    L" column=(type=date name=day dbname=\"day\")"
    L" column=(type=char(10) name=code dbname=\"code\")"
    L" column=(type=char(200) name=note dbname=\"note\")"
    L" retrieve=\"select phone, day, code, note from t\")\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=phone editmask.mask=\"(###) "
    L"###-####\")\r\n"
    L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"60\" name=day editmask.mask=\"dd/mm/yyyy\")\r\n"
    L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"16\" width=\"60\" name=code editmask.mask=\"!!-###\")\r\n"
    L"column(band=detail id=4 x=\"180\" y=\"0\" height=\"16\" width=\"60\" name=note height.autosize=yes"
    L" font.face=\"Arial\" font.height=\"-10\")\r\n"
    L"compute(band=detail expression=\"note + '!'\" x=\"240\" y=\"0\" height=\"16\" width=\"60\" name=shout"
    L" height.autosize=yes font.face=\"Arial\" font.height=\"-10\")\r\n"
    L"data(\"5551234567\", 2026-12-27, \"ab123\","
    L" \"a text long enough to wrap over several lines of a narrow column\")\r\n";

// The mask supplies the fixed characters and the value fills the rest: 5551234567 in \"(###)
// ###-####\" becomes (555) 123-4567. With \"!!-###\" the letters of ab123 also turn to upper case,
// giving AB-123.
TEST(ColumnValueText, AnEditMaskShapesTheValue) {
  painttest::Control report(kMasked, 320, 60);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const struct {
    const wchar_t* control;
    const wchar_t* expected;
  } cases[] = {{L"phone", L"(555) 123-4567"}, {L"day", L"27/12/2026"}, {L"code", L"AB-123"}};
  for (const auto& c : cases) EXPECT_EQ(ValueText(report.instance, c.control, 0), c.expected) << Narrow(c.control);
}

// A datetime's default display format is not one the report gave: the mask shows the
// value. A regional-keyword format the report gave is shown as a display format.
const wchar_t kMaskedDatetime[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=datetime name=seen dbname=\"seen\")"
    L" column=(type=datetime name=kept dbname=\"kept\")"
    L" retrieve=\"select seen, kept from t\")\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"90\" name=seen editmask.mask=\"yyyy-mm-dd "
    L"hh:mm\")\r\n"
    L"column(band=detail id=2 x=\"90\" y=\"0\" height=\"16\" width=\"90\" name=kept format=\"[shortdate]\""
    L" editmask.mask=\"yyyy-mm-dd hh:mm\")\r\n"
    L"data(2024-03-05 12:30:05, 2024-03-05 12:30:05)\r\n";

// The mask of the first column has no seconds, so 12:30:05 shows as 12:30. The second column's
// text depends on the machine's regional short date, so the test checks just that the keyword in
// brackets was replaced and that the year is there.
TEST(ColumnValueText, ADatetimeMaskIsNotReplacedByItsDefaultFormat) {
  painttest::Control report(kMaskedDatetime, 320, 60);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(ValueText(report.instance, L"seen", 0), L"2024-03-05 12:30");
  const std::wstring kept = ValueText(report.instance, L"kept", 0);
  EXPECT_EQ(kept.find(L'['), std::wstring::npos) << Narrow(kept.c_str());
  EXPECT_NE(kept.find(L"2024"), std::wstring::npos) << Narrow(kept.c_str());
}

// PrepareControl fills both the style and the value text. Measuring the same text with the style
// it returned must give the height it chose, which ties the two methods together without fixing a
// number that depends on the installed font.
TEST(PrepareControl, AnAutoHeightColumnGrowsToItsWrappedLines) {
  InputPage page(kMasked);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVTextStyle style = {};
  style.Reset();
  // The renderer's own value buffer serves all three controls in turn, so the text of one has to
  // be measured before the next PrepareControl is called.
  GVTextBuffer* text = page.renderer->ValueBuffer();
  page.renderer->PrepareControl(page.Control(L"note"), &style, text, 0, 0, nullptr);
  ASSERT_NE(text->text, nullptr);
  SIZE wrapped = {};
  int32_t lines = 0, line = 0;
  ASSERT_EQ(page.renderer->MeasureWrappedText(&style, text->text, &wrapped, &lines, &line), 1);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(style.height, wrapped.cy);
  // The line variable receives the height of one line. This check catches a height that matches
  // the measured one but is too small for the three lines the text needs at least.
  EXPECT_GE(style.height, 3 * line);
  // A computed field grows the same way.
  GVTextStyle shout = {};
  shout.Reset();
  page.renderer->PrepareControl(page.Control(L"shout"), &shout, text, 0, 0, nullptr);
  ASSERT_EQ(page.renderer->MeasureWrappedText(&shout, text->text, &wrapped, &lines, &line), 1);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(shout.height, wrapped.cy);
  // A column of one line keeps its own height.
  GVTextStyle phone = {};
  phone.Reset();
  page.renderer->PrepareControl(page.Control(L"phone"), &phone, text, 0, 0, nullptr);
  EXPECT_EQ(phone.height, 16);
  EXPECT_EQ(phone.lineCount, 1);
}

// The two rows hold rich text of one and of four paragraphs in the same column, so a difference in
// height can come from the content alone.
const wchar_t kRichNotes[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24 height.autosize=yes)\r\n"
    L"table(column=(type=char(4000) name=doc dbname=\"doc\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"200\" name=doc height.autosize=yes"
    L" richedit.limit=0)\r\n"
    L"data(\"{\\rtf1\\ansi one\\par}\", \"{\\rtf1\\ansi one\\par two\\par three\\par four\\par}\")\r\n";

// The laid-out height depends on fonts and on the rich-text module, so the rows are compared with
// each other. One paragraph needs at least the column's own 16, and four paragraphs must come to
// more than twice the height of one.
TEST(PrepareControl, AnAutoHeightRichTextColumnTakesItsLaidOutHeight) {
  InputPage page(kRichNotes);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVRichTextHost* host = page.instance->report->RichTextHost();
  // Without a host window there is nothing that could lay the text out. The test is skipped then
  // rather than failed, as the module is a part of the machine's setup.
  if (!host || !host->HostWindow()) GTEST_SKIP() << "the rich-text module is not there";
  page.renderer->GenArgs()->isExplorer = 1;
  GVTextBuffer* text = page.renderer->ValueBuffer();
  int32_t heights[2] = {};
  for (int32_t row = 0; row < 2; ++row) {
    // A fresh style for each row keeps the height found for the first from influencing the second.
    GVTextStyle style = {};
    style.Reset();
    page.renderer->PrepareControl(page.Control(L"doc"), &style, text, row, 0, nullptr);
    heights[row] = style.height;
  }
  EXPECT_GE(heights[0], 16);
  EXPECT_GT(heights[1], 2 * heights[0]) << "four paragraphs against one";
}

const wchar_t kRichLetters[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(4000) name=doc dbname=\"doc\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"200\" name=doc richedit.limit=0)\r\n"
    L"data(\"{\\rtf1\\ansi Dear a<b & c\\par}\")\r\n";

TEST(TextControls, ARichTextColumnIsWrittenAsItsHtml) {
  InputPage page(kRichLetters);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVHTMLGenArgs* args = page.renderer->GenArgs();
  const wchar_t* value = L"{\\rtf1\\ansi Dear a<b & c\\par}";
  // Writes the same value again under the settings in force at that moment and returns just the
  // new part of the body. It captures args and page by reference, so the changes to args between
  // the calls take effect.
  auto written = [&]() {
    GVTextStyle style = {};
    style.Reset();
    const GVTextBuffer& body = args->writer->Body();
    const int before = body.length;
    page.renderer->SetCurrentRow(0);
    page.renderer->WriteTextControl(page.Control(L"doc"), &style, value, nullptr, nullptr, nullptr, 0);
    return std::wstring(body.text + before, body.length - before);
  };
  // Other browsers get the value as escaped text.
  EXPECT_EQ(written(), L"<SPAN>{\\rtf1\\ansi Dear a&lt;b &amp; c\\par}</SPAN>");
  // The check for other browsers comes before this line because it needs no rich-text module and
  // so runs on machines that lack it.
  GVRichTextHost* host = page.instance->report->RichTextHost();
  if (!host || !host->HostWindow()) GTEST_SKIP() << "the rich-text module is not there";
  args->isExplorer = 1;
  // The converted text is recognised by its start, its escaped content and the absence of the
  // rich-text control word rtf1. The full markup is left open because the conversion decides its
  // details.
  const std::wstring html = written();
  EXPECT_EQ(html.rfind(L"<SPAN><div", 0), 0u) << Narrow(html);
  EXPECT_NE(html.find(L"Dear a&lt;b &amp; c"), std::wstring::npos) << Narrow(html);
  EXPECT_EQ(html.find(L"rtf1"), std::wstring::npos) << Narrow(html);
  // An input page keeps the value as text.
  args->webPage = 1;
  EXPECT_EQ(written(), L"<SPAN>{\\rtf1\\ansi Dear a&lt;b &amp; c\\par}</SPAN>");
}

const wchar_t kRadios[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(10) name=pick dbname=\"pick\" values=\"A~tA/B~tB/C<~tC/D~tD/E~tE/\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"60\" width=\"120\" name=pick tabsequence=10"
    L" radiobuttons.columns=2)\r\n"
    L"data(\"C\")\r\n";

// The group is matched by stored value: C selects the third option, whose caption is C<. Its
// identifier is made of the object name, row 0 and column 1; the others add their position, as in
// _0_1_3 for D. The expected text is in code-table order, which is also the order down the
// columns.
TEST(InputControls, ARadioGroupInColumns) {
  InputPage page(kRadios);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVHTMLGenArgs* args = page.renderer->GenArgs();
  args->webPage = 1;
  args->isExplorer = 1;
  const std::wstring object = args->objectName ? args->objectName : L"";
  GVTextStyle style = {};
  style.Reset();
  style.width = 120;
  style.height = 60;
  const GVTextBuffer& body = args->writer->Body();
  const int before = body.length;
  // The style is 120 wide and 60 high, the size of the column in the report, so the group has room
  // for its three lines of two columns.
  page.renderer->WriteRadioButtons(page.Control(L"pick"), &style, L"C", 0);
  const std::wstring written(body.text + before, body.length - before);
  // Five values in two columns: A B C down the first, D E down the second; the checked
  // one carries the group's own identifier.
  const std::wstring base = object + L"_0_1";
  std::wstring expected;
  const wchar_t* values[] = {L"A", L"B", L"C", L"D", L"E"};
  for (int i = 0; i < 5; ++i) {
    const std::wstring id = i == 2 ? base : base + L"_" + std::to_wstring(i);
    expected += L"<INPUT TYPE=\"radio\" NAME=\"" + object + L"_pick_0\" ID=\"" + id + L"\"" +
                (i == 2 ? L" CHECKED" : L"") + L" VALUE=\"" + values[i] + L"\">";
    expected += L"<SPAN>" + std::wstring(i == 2 ? L"C&lt;" : values[i]) + L"</SPAN>";
  }
  EXPECT_EQ(written, L"<SPAN>" + expected + L"</SPAN>");
  // Without the page's placing the options flow, a line break after every two.
  args->webPage = 0;
  // Five options with a break after the second and after the fourth make two breaks; the fifth
  // ends the group without one. The start is taken anew because the body still holds the placed
  // version.
  const int flowStart = body.length;
  page.renderer->WriteRadioButtons(page.Control(L"pick"), &style, L"C", 0);
  const std::wstring flow(body.text + flowStart, body.length - flowStart);
  size_t breaks = 0;
  // The search goes on one character past the last match, since starting at the match itself would
  // find it again and not end.
  for (size_t at = flow.find(L"<BR>"); at != std::wstring::npos; at = flow.find(L"<BR>", at + 1)) ++breaks;
  EXPECT_EQ(breaks, 2u) << Narrow(flow);
}

// --- drop-down report columns ------------------------------------------------------------------

const wchar_t kPicker[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(10) name=town dbname=\"town\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=town tabsequence=10"
    L" dddw.name=towns dddw.displaycolumn=shown dddw.datacolumn=code)\r\n"
    L"data(\"OS\", \"XX\")\r\n";

// The four values make two rows of a code and the text shown for it. The second row has quotes and
// script end tags in both columns, in two spellings, to try the escaping of values and of
// captions.
const wchar_t kTowns[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
    L"table(column=(type=char(20) name=code dbname=\"code\") column=(type=char(20) name=shown dbname=\"shown\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=code)\r\n"
    L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"60\" name=shown)\r\n"
    L"data(\"OS\", \"Oslo\", \"B~\"</script>\", \"Ber~\"gen</SCRIPT>\")\r\n";

// Answers 1 for whatever name it gets and hands that name back as the location, up to the given
// capacity. Tests that set it as the resource locator need no resource files on disk.
int AnyLocation(const wchar_t* name, wchar_t* buffer, int capacity, int, int) {
  wcsncpy(buffer, name, static_cast<size_t>(capacity - 1));
  return 1;
}

// A page with the drop-down report's child held by the column's editor entry, as the
// control keeps it once the column has been edited.
class PickerPage : public InputPage {
 public:
  // Gives the column an editor entry whose child is already loaded, so the list can be written
  // without finding the report towns by name. The member child is set last: a null there means
  // some step failed, which is why the tests check it and not ok() alone.
  PickerPage() : InputPage(kPicker) {
    if (!ok()) return;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* child = gvCompile(kTowns, error, nullptr, nullptr);
    if (!child || !child->report) return;
    child->report->InitData();
    auto* column = reinterpret_cast<GVColumnGobRecord*>(Control(L"town"));
    const int index = gvAppendEditEntry(instance);
    if (index < 0) return;
    GVEditEntry* entry = gvEditEntryAt(instance, index);
    // The entry takes the column's own edit style and the column takes the entry's index, so the
    // two refer to each other. The index is stored in 16 bits.
    entry->editCode = column->editStyle;
    entry->useCount = 1;
    entry->dropDownInstance = child;  // the entry frees it with the instance
    column->editIndex = static_cast<int16_t>(index);
    this->child = child;
  }
  // A borrowed pointer: the child belongs to the editor entry and goes when the base class
  // destroys the instance, so this class must not free it.
  GVInstance* child = nullptr;
};

// The list's frame is not written into the body but into the trailer, a separate buffer of the
// renderer. The height of 60px is three lines of the style's 20, and the width is the control's
// 120.
TEST(InputControls, ADropDownListsFrameOnceWithItsCodeTable) {
  InputPage page(kInputs);
  ASSERT_TRUE(page.ok()) << Narrow(page.error);
  GVHTMLGenArgs* args = page.renderer->GenArgs();
  args->isExplorer = 1;
  args->browserVersion = 6;
  page.instance->resourceLocator = &AnyLocation;
  const std::wstring object = args->objectName ? args->objectName : L"";
  page.Written(&GVHTMLRenderer::WriteDropDownListColumn, L"code", L"Gr&een");
  const std::wstring trailer = page.renderer->Trailer()->text ? page.renderer->Trailer()->text : L"";
  // Two entries and a spare line tall, the display texts escaped, one row per entry.
  EXPECT_EQ(trailer.substr(0, trailer.find(L" onFocus")),
            L"<iframe src=\"javascript:false;\" id=\"" + object +
                L"_code_frame\" marginheight=\"0\" marginwidth=\"0\" noresize frameborder=\"0\" scrolling=\"no\" "
                L"style=\"position:absolute;display:none;\"></iframe>\r\n<div id=\"" +
                object +
                L"_code_ddgv\" selected=\"0\" style=\"position:absolute;display:none;width:120px;height:60px;"
                L"z-index:32767;border:1px solid black;overflow:auto;background-color:#FFFFFF;\"")
      << Narrow(trailer);
  // Its focus events call the page object the frame belongs to.
  EXPECT_NE(trailer.find(L" onFocus=\"{if (typeof(" + object + L") == 'object' && " + object + L" != null) {" + object +
                         L".focusCurrentCell();"),
            std::wstring::npos)
      << Narrow(trailer);
  const std::wstring rows = L"<TABLE BORDER=0>\r\n<TR><TD NOWRAP id=\"" + object +
                            L"_detail_0\">R&quot;ed</TD></TR>"
                            L"<TR><TD NOWRAP id=\"" +
                            object + L"_detail_1\">Gr&amp;een</TD></TR></TABLE>\r\n</div>\r\n";
  // The comparison takes as many characters from the end as the expected rows have. The min keeps
  // the start position from wrapping around when the trailer is shorter, so that case fails as a
  // difference and does not throw.
  EXPECT_EQ(trailer.substr(trailer.size() - std::min(trailer.size(), rows.size())), rows) << Narrow(trailer);
  // The second row's list refers to the frame the first wrote.
  page.renderer->SetCurrentRow(1);
  // An unchanged trailer length is enough to show that no second frame was written, because the
  // trailer is only appended to between the two writes.
  const int trailerLength = page.renderer->Trailer()->length;
  page.Written(&GVHTMLRenderer::WriteDropDownListColumn, L"code", L"R\"ed");
  EXPECT_EQ(page.renderer->Trailer()->length, trailerLength);
}

// The text passed in is the display text: Oslo selects the option whose value is OS. Both columns
// of the child are escaped, the code as the option's value and the shown text as its caption. An
// unlisted text such as Rome serves as both.
TEST(DropDownReport, ASelectionListOfTheChildsRows) {
  PickerPage page;
  ASSERT_NE(page.child, nullptr);
  EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteDDGVColumn, L"town", L"Oslo"),
            L"<SELECT NAME=\"town_0\"  ><OPTION VALUE=\"OS\" SELECTED>Oslo\r\n"
            L"<OPTION VALUE=\"B&quot;&lt;/script&gt;\">Ber&quot;gen&lt;/SCRIPT&gt;\r\n</SELECT>");
  // A value the child does not list is kept as one more option.
  EXPECT_EQ(page.Written(&GVHTMLRenderer::WriteDDGVColumn, L"town", L"Rome"),
            L"<SELECT NAME=\"town_0\"  ><OPTION VALUE=\"OS\">Oslo\r\n"
            L"<OPTION VALUE=\"B&quot;&lt;/script&gt;\">Ber&quot;gen&lt;/SCRIPT&gt;\r\n"
            L"<OPTION VALUE=\"Rome\" SELECTED>Rome\r\n</SELECT>");
}

TEST(DropDownReport, TheOptionArrayOnceAndTheFrame) {
  PickerPage page;
  ASSERT_NE(page.child, nullptr);
  GVHTMLGenArgs* args = page.renderer->GenArgs();
  args->isExplorer = 1;
  args->browserVersion = 6;
  page.instance->resourceLocator = &AnyLocation;
  args->writer->SetScriptMode(GV_SCRIPT_MODE_INLINE);  // script blocks where they are written
  const std::wstring object = args->objectName ? args->objectName : L"";
  const std::wstring first = page.Written(&GVHTMLRenderer::WriteDDGVColumn, L"town", L"Oslo");
  // Hostile child texts stay script strings: no quote or end tag breaks out.
  const std::wstring array = object +
                             L".town_options = [ [\"Oslo\",\"OS\"], [\"Ber\\u0022gen\\u003C/SCRIPT>\","
                             L"\"B\\u0022\\u003C/script>\"] ];";
  EXPECT_NE(first.find(L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n" + array + L"\r\n</SCRIPT>"), std::wstring::npos)
      << Narrow(first);
  // The visible field is read-only and shows the display text, so the user changes it by choosing
  // from the list and not by typing.
  EXPECT_NE(first.find(L"<INPUT TYPE=\"text\" NAME=\"town_0\"  VALUE=\"Oslo\" READONLY >"), std::wstring::npos)
      << Narrow(first);
  // The frame waits in the trailer, with the child's rows inside its block.
  const std::wstring trailer = page.renderer->Trailer()->text ? page.renderer->Trailer()->text : L"";
  EXPECT_EQ(
      trailer.rfind(L"<iframe src=\"javascript:false;\" id=\"" + object +
                        L"_town_frame\" marginheight=\"0\" marginwidth=\"0\" noresize frameborder=\"0\" "
                        L"scrolling=\"no\" style=\"position:absolute;display:none;\"></iframe>\r\n<div id=\"" +
                        object + L"_town_ddgv\" selected=\"0\" style=\"position:absolute;display:none;width:120px;",
                    0),
      0u)
      << Narrow(trailer);
  EXPECT_NE(trailer.find(L"Ber&quot;gen&lt;/SCRIPT&gt;"), std::wstring::npos) << Narrow(trailer);
  EXPECT_EQ(trailer.find(L"</SCRIPT>"), std::wstring::npos) << Narrow(trailer);
  // The second row's control refers to what the first wrote.
  page.renderer->SetCurrentRow(1);
  const int trailerLength = page.renderer->Trailer()->length;
  // The array belongs to the column and not to the row, so the second row must not write it again.
  // Its text XX is not in the child's list, and even that adds neither an array nor a frame.
  const std::wstring second = page.Written(&GVHTMLRenderer::WriteDDGVColumn, L"town", L"XX");
  EXPECT_EQ(second.find(L"_options"), std::wstring::npos) << Narrow(second);
  EXPECT_EQ(page.renderer->Trailer()->length, trailerLength);
}

}  // namespace
