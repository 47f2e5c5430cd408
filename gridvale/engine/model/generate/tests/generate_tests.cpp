// kx_add_test: DATABASE
// Report generation: the presentation string, the report clause, unit conversions, the
// table section from a description and from a SELECT described (never run) on SQLite and
// PostgreSQL, the catalogue, names and escapes, and the entries' messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/presentation_string.h"
#include "model/generate/syntax_generator.h"
#include "kxsupport/process.h"
#include "rowdata/tests/retrieve_fixture.h"

namespace {

using retrievetest::Database;
using retrievetest::DirectConnection;
using retrievetest::Quoted;

// A generator context of the tests' own, over a pool of its own.
struct Gen {
  KCPOOL pool = KcPoolCreate(0);
  GVSyntaxError error{};
  GVSyntaxGenContext* gen = nullptr;

  // The context is raw pool memory, so it is cleared before any field is set; every field not
  // named here starts as zero or null. It keeps a pointer to this object's error member and the
  // pool is destroyed exactly once, so a Gen must not be copied or moved.
  Gen() {
    gen = static_cast<GVSyntaxGenContext*>(KcPoolAlloc(pool, sizeof(GVSyntaxGenContext), nullptr));
    std::memset(gen, 0, sizeof(*gen));
    gen->pool = pool;
    gen->sub = KcSubPoolOpen(pool);
    gen->error = &error;
    gen->nameCounter = 1;
    // The expected numbers in the tests rest on 96 pixels per inch: a font of 10 points comes to
    // 10 * 96 / 72 = 13.3, so a height of -13.
    gen->logPixelsX = gen->logPixelsY = 96;
    gen->charWidth = 16;
    gen->charHeight = 10;
  }
  // The context itself was allocated from this pool, so gen must not be used once the pool is
  // gone.
  ~Gen() { KcPoolDestroy(pool); }
  // The length comes from the context, not from a search for the terminator. Before the first
  // write text is null, which reads as an empty string.
  std::wstring Text() const { return gen->text ? std::wstring(gen->text, gen->length) : L""; }
  // Keeps the buffer and only resets it, so one context can be used for several writers in a row,
  // each checked by itself.
  void Clear() {
    if (gen->text) gen->text[0] = 0;
    gen->length = 0;
  }
};

// ---- presentation string ------------------------------------------------------------------

TEST(Presentation, ReadsClausesAndRefusesBadOnes) {
  // The three option values are checked for refused strings too, because clauses take effect as
  // they are read. "style(type=grid" is refused for its missing parenthesis, yet subStyle is
  // already 1; "gridvale(units=4)" is refused and units stays 0.
  struct Case {
    const wchar_t* text;
    int ok;
    int16_t style, subStyle, units;
  };
  // Some rows show one clause changing what another one set. A group clause turns style 1 into 6,
  // and type=label brings units 2 with it although no units were given. Units 3 is accepted and 4
  // is not. An unknown label.shape or stray characters after a complete clause do not make the
  // string invalid, but an unknown clause or type does.
  const Case cases[] = {
      {L"", 1, 1, 0, 0},
      {L"style(type=grid)", 1, 1, 1, 0},
      {L"style(type=group)", 1, 1, 0, 0},
      {L"style(type=tree)", 1, 1, 8, 0},
      {L"style(type=group) group(1 newpage)", 1, 6, 0, 0},
      {L"style(type=label)", 1, 3, 2, 2},
      {L"gridvale(units=4)", 0, 1, 0, 0},
      {L"gridvale(units=3 color=255)", 1, 1, 0, 3},
      {L"gridvale(label.shape=star)", 1, 1, 0, 0},
      {L"style(type=grid) %%%", 1, 1, 1, 0},
      {L"style(font.face='Arial')", 0, 1, 0, 0},
      {L"style(type=nonsense)", 0, 1, 0, 0},
      {L"nosuch(a=1)", 0, 1, 0, 0},
      {L"style(type=grid", 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // A new context for each case, so options or an error left by one string cannot reach the
    // next.
    Gen g;
    EXPECT_EQ(gvGenParsePresentation(g.gen, c.text), c.ok) << c.text;
    EXPECT_EQ(g.gen->options.style, c.style) << c.text;
    EXPECT_EQ(g.gen->options.subStyle, c.subStyle) << c.text;
    EXPECT_EQ(g.gen->options.units, c.units) << c.text;
    // The message quotes the whole presentation string, not just the clause that failed. After a
    // success the error text has to be empty.
    if (!c.ok) EXPECT_EQ(std::wstring(g.error.text), L"Style string '" + std::wstring(c.text) + L"' is not valid.");
    else EXPECT_EQ(g.error.text[0], 0) << c.text;
  }
}

TEST(Presentation, FontsMarginsAndLists) {
  Gen g;
  // The computations list holds three strings, the last of them empty, while numvalues says 1. The
  // count of 2 expected below therefore comes from the strings that are not empty, not from
  // numvalues.
  ASSERT_EQ(gvGenParsePresentation(g.gen,
                                   L"style(type=grid) text(font.height=-10) column(font.pitch=1 "
                                   L"font.family=2 border=1) crosstab(numvalues=1 computations="
                                   L"\"sum(a)\" \"a_much_longer_name_than_twenty\" \"\") "
                                   L"title(\"T\") htmltable(border=2 nowrap=yes)"),
            1);
  const GVSyntaxGenContext* gen = g.gen;
  // The clause's font replaces the whole text font.
  EXPECT_EQ(gen->textFontInfo.given.lfHeight, -13);
  EXPECT_EQ(gen->textFontInfo.given.lfFaceName[0], 0);
  EXPECT_EQ(gen->textFontInfo.given.lfWeight, 0);
  // Pitch goes in the low bits and family in the high four: 1 | (2 << 4) = 0x21.
  EXPECT_EQ(gen->columnFontInfo.given.lfPitchAndFamily, 0x21);
  EXPECT_EQ(gen->options.column.border, 1);
  // grid: margins of 2 pixels and spreads of 3, in report units.
  EXPECT_EQ(gen->options.leftMargin, gvGenPixelsToUnitsX(gen, 3));
  EXPECT_EQ(gen->options.detailTopMargin, gvGenPixelsToUnitsY(gen, 2));
  ASSERT_NE(gen->options.crosstab.computations, nullptr);
  EXPECT_EQ(gen->options.crosstab.computationCount, 2);
  // The computations lie one after another in a single buffer, each with its own terminator.
  // "sum(a)" takes 6 characters and a null, so the second string starts at offset 7. It comes back
  // at its full length.
  EXPECT_STREQ(gen->options.crosstab.computations + 7, L"a_much_longer_name_than_twenty");
  EXPECT_STREQ(gen->options.title, L"T");
  EXPECT_EQ(gen->options.htmlBorder, 2);
  EXPECT_EQ(gen->options.htmlNoWrap, 1);
}

// Random and truncated strings: a result or message 98, never a crash.
TEST(Presentation, Fuzz) {
  // Touches many clauses and value forms at once: negative numbers, parentheses, quoted strings
  // and a doubled quote. The test does not require this string to be accepted; it is only the
  // material for the cuts and edits.
  const std::wstring valid =
      L"style(type=group left_margin=(-5) report=yes) group(2 (1) -3 newpage resetpagecount) "
      L"gridvale(units=1 label.name=\"x\" processing=7 richtext.toolbar=yes print.margin.left=9) "
      L"column(font.face=\"Arial\" font.height=-9 edit.autoselect=no) text(alignment=1) "
      L"crosstab(columns=\"a\" rows=\"b\" values=\"c\" crosstabonly=yes numvalues=2 "
      L"computations=\"x\" \"y\") htmltable(generatecss=yes) title(\"t~\"\")";
  // Mostly the characters the syntax gives a meaning to, so that edits tend to break the structure
  // and not just the words.
  const wchar_t alphabet[] = L"()=\"'~-.,;_ 0123456789abcdefghijklmnopqrstuvwxyzSTYLEGRIDVALE\r\n\t%";
  // A fixed seed, with the raw numbers reduced by % instead of a library distribution, gives the
  // same inputs on every run, so a failing text can be reproduced.
  std::mt19937 random(19);
  std::vector<std::wstring> inputs;
  // The <= matters: the cuts run from the empty string up to and including the whole text.
  for (size_t cut = 0; cut <= valid.size(); ++cut) inputs.push_back(valid.substr(0, cut));
  for (int i = 0; i < 2000; ++i) {
    std::wstring text = valid;
    const int edits = 1 + static_cast<int>(random() % 6);
    // Edits replace characters in place, so the length stays that of valid; two edits may fall on
    // the same position.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      // The - 1 leaves out the literal's terminating null, which would otherwise cut the text
      // short when it is passed as a C string.
      text[at] = alphabet[random() % (std::size(alphabet) - 1)];
    }
    inputs.push_back(text);
  }
  for (const std::wstring& text : inputs) {
    Gen g;
    const int ok = gvGenParsePresentation(g.gen, text.c_str());
    if (!ok) {
      // A search with rfind from position 0 can only match at the start, so this is a "begins
      // with" check.
      EXPECT_EQ(std::wstring(g.error.text).rfind(L"Style string '", 0), 0u) << text;
    }
    g.Clear();
    // The header is written even after a refused string: options that were only partly set must
    // still give a well-formed beginning.
    gvGenWriteHeader(g.gen);
    EXPECT_EQ(g.Text().rfind(L"release 17;\r\ngridvale(", 0), 0u) << text;
  }
}

// ---- report clause and units --------------------------------------------------------------

TEST(ReportClause, ExactTextsAt96Dpi) {
  struct Case {
    const wchar_t* presentation;
    const wchar_t* clause;
  };
  // The margins depend on the units. With units=2 there are 1000 to the inch, so 250 is a quarter
  // of an inch, or 24 pixels; with units=0 a vertical margin of 96 is the same 24 pixels at four
  // units each. Horizontal and vertical units differ in size there, hence 110 beside 96. The last
  // two cases show that crosstab.dynamic is written for processing=4 but not for processing=8, and
  // that rows_per_detail does not appear in the clause.
  const Case cases[] = {
      {L"",
       L"release 17;\r\ngridvale(units=0 timer_interval=0 color=1073741824 processing=0 "
       L"print.margin.bottom=0 print.margin.left=0 print.margin.right=0 print.margin.top=0 "
       L"print.preview.buttons=no )"},
      {L"style(type=grid)",
       L"release 17;\r\ngridvale(units=0 timer_interval=0 color=1073741824 processing=1 "
       L"print.margin.bottom=96 print.margin.left=110 print.margin.right=110 print.margin.top=96 "
       L"print.preview.buttons=no )"},
      {L"style(type=label)",
       L"release 17;\r\ngridvale(units=2 timer_interval=0 color=1073741824 processing=2 "
       L"print.margin.bottom=250 print.margin.left=250 print.margin.right=250 "
       L"print.margin.top=250 print.preview.buttons=no  label.columns=1 label.columns.spacing=0 "
       L"label.ellipse_height=0 label.ellipse_width=0 label.height=0 label.rows=1 "
       L"label.rows.spacing=0 label.shape=roundrectangle label.sheet=no label.topdown=no "
       L"label.width=0 label.name=\" \")"},
      {L"style(type=tree) gridvale(processing=8 crosstab.dynamic=yes message.title=\"a~\"b\")",
       L"release 17;\r\ngridvale(units=0 timer_interval=0 color=1073741824 processing=8 "
       L"print.margin.bottom=96 print.margin.left=110 print.margin.right=110 print.margin.top=96 "
       L"print.preview.buttons=no  hidegrayline=yes  message.title=\"a~\"b\")"},
      {L"style(type=crosstab) gridvale(processing=4 crosstab.dynamic=yes rows_per_detail=3)",
       L"release 17;\r\ngridvale(units=0 timer_interval=0 color=1073741824 processing=4 "
       L"print.margin.bottom=96 print.margin.left=110 print.margin.right=110 print.margin.top=96 "
       L"print.preview.buttons=no  crosstab.dynamic= yes)"},
  };
  for (const Case& c : cases) {
    Gen g;
    gvGenParsePresentation(g.gen, c.presentation);
    ASSERT_EQ(gvGenWriteHeader(g.gen), 1);
    EXPECT_EQ(g.Text(), c.clause) << c.presentation;
  }
  // The HTML table clause comes from a writer of its own and starts with its own line break. With
  // an empty presentation it shows the defaults.
  Gen g;
  gvGenParsePresentation(g.gen, L"");
  gvGenWriteHtmlTable(g.gen);
  EXPECT_EQ(g.Text(),
            L"\r\nhtmltable(border=\"0\" cellpadding=\"1\" cellspacing=\"1\" "
            L"generatecss=\"no\" nowrap=\"no\")");
}

TEST(Units, ConvertBothWays) {
  Gen g;
  struct Case {
    int16_t units;
    int32_t value, toPixelsX, toPixelsY, fromPixelsX;
  };
  // The same value is read first as units and then as pixels, so a row is not a round trip. For
  // units 0, 100 across is 100 * 7 / 32 = 21.9, rounded to 22, and 100 down is 100 / 4 = 25. Units
  // 1 are pixels. Units 2 run 1000 to the inch and units 3 run 2540. Going back, 1000 * 1000 / 96
  // = 10416.67 gives 10416, so that result is cut, not rounded.
  const Case cases[] = {{0, 100, 22, 25, 457},
                        {0, -100, -22, -25, -457},
                        {1, 7, 7, 7, 7},
                        {2, 1000, 96, 96, 10416},
                        {3, 2540, 96, 96, 67204}};
  for (const Case& c : cases) {
    g.gen->options.units = c.units;
    EXPECT_EQ(gvGenUnitsToPixelsX(g.gen, c.value), c.toPixelsX) << c.units;
    EXPECT_EQ(gvGenUnitsToPixelsY(g.gen, c.value), c.toPixelsY) << c.units;
    EXPECT_EQ(gvGenPixelsToUnitsX(g.gen, c.value), c.fromPixelsX) << c.units;
  }
  g.gen->options.units = 2;
  // The true round trip: 96 pixels are one inch, and one inch is 1000 units.
  EXPECT_EQ(gvGenPixelsToUnitsX(g.gen, 96), 1000);
  // A huge value is clamped, not wrapped.
  g.gen->options.units = 0;
  EXPECT_EQ(gvGenPixelsToUnitsX(g.gen, INT32_MAX), INT32_MAX);
  // This direction divides by four, so even the lowest value stays in range and comes out exact.
  EXPECT_EQ(gvGenUnitsToPixelsY(g.gen, INT32_MIN), INT32_MIN / 4);
}

TEST(Fonts, ColumnWidthsAndFontsFromTexts) {
  Gen g;
  gvGenParsePresentation(g.gen, L"");
  // Set by hand, so that the text widths below do not depend on the fonts of the machine.
  g.gen->columnFontInfo.averageWidth = 5;
  struct Case {
    int32_t type, sqlType, length, displayWidth, pixels;
  };
  // Pixels are written as characters times character width. A type 1 column of length 10 gets 13 *
  // 5 = 65 pixels, but with a displayWidth of 64 the length no longer counts and the result is 32.
  // A value of -1 is the table's own mark for "limited to maxColumnWidth", reached here by a
  // length of 100000.
  const Case cases[] = {{1, 12, 10, 0, 13 * 5}, {5, 4, 0, 0, 12 * 6},  {14, -3, 4, 0, 4 * 6}, {14, -1, 4, 0, 4 * 5},
                        {1, 12, 10, 64, 32},    {9, 93, 0, 0, 22 * 6}, {2, -1, 100000, 0, -1}};
  for (const Case& c : cases) {
    GVSelectColumn column{};
    column.type = c.type;
    column.sqlType = c.sqlType;
    column.length = c.length;
    column.displayWidth = c.displayWidth;
    // gvGenColumnWidth answers in report units, so the pixel figure goes through the same
    // conversion before the two are compared.
    const int32_t expected = c.pixels < 0 ? g.gen->options.maxColumnWidth : gvGenPixelsToUnitsX(g.gen, c.pixels);
    EXPECT_EQ(gvGenColumnWidth(g.gen, &column), expected) << c.type << " " << c.length;
  }
  // Query mode changes the result: a type 5 column came to 12 * 6 = 72 pixels above and now gets
  // 96.
  g.gen->options.queryMode = 1;
  GVSelectColumn narrow{};
  narrow.type = 5;
  EXPECT_EQ(gvGenColumnWidth(g.gen, &narrow), gvGenPixelsToUnitsX(g.gen, 96));
  // Font texts: points, weight, flags, pitch and family bits, the face cut to 31.
  GVFontText text{L"-10", nullptr,           L"700", L"1", L"0", nullptr, L"999999999999999999999999999999999", L"2",
                  L"2",   L"Liberation Sans"};
  HFONT font = gvGenFontFromText(g.gen, &text);
  ASSERT_NE(font, nullptr);
  LOGFONTW made{};
  // GetObjectW gives back the LOGFONTW the font was created with, not the face Windows picks when
  // drawing, so the check on the face name holds even where that font is not installed.
  GetObjectW(font, sizeof(made), &made);
  // The font belongs to the caller. It is deleted as soon as its description is copied, before the
  // checks.
  DeleteObject(font);
  EXPECT_EQ(made.lfHeight, -13);
  EXPECT_EQ(made.lfWeight, 700);
  EXPECT_EQ(made.lfItalic, 1);
  EXPECT_EQ(made.lfUnderline, 0);
  EXPECT_EQ(made.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_STREQ(made.lfFaceName, L"Liberation Sans");
  // No font text means no font, and the caller has to expect null.
  EXPECT_EQ(gvGenFontFromText(g.gen, nullptr), nullptr);
}

// ---- escapes, names, headings -------------------------------------------------------------

TEST(Names, EscapesUniqueNamesAndHeadings) {
  Gen g;
  // Quote and tilde get a tilde in front, carriage return and line feed become ~r and ~n, and an
  // apostrophe stays as it is.
  gvGenWriteEscaped(g.gen, L"a\"b~c\r\nd'e");
  EXPECT_EQ(g.Text(), L"a~\"b~~c~r~nd'e");
  g.Clear();
  GVSelectColumn id{};
  // The field is a plain wchar_t pointer, hence the cast; the code under test must only read the
  // name, since writing to a literal is undefined.
  id.name = const_cast<wchar_t*>(L"ID");
  gvGenWriteName(g.gen, &id, 0, -1, 1, 0);
  gvGenWriteName(g.gen, &id, 0, -1, 2, 0);  // a repeated column name is left to the compiler
  gvGenWriteName(g.gen, &id, 1, -1, 1, 0);
  gvGenWriteName(g.gen, &id, 1, -1, 1, 1);  // a forced heading takes the first free name
  // Each name is written as " name=... ", so four calls leaving three names show that the repeated
  // column wrote nothing. The forced heading finds id_t taken and gets id_t_1_t. Names come out in
  // lower case.
  EXPECT_EQ(g.Text(), L" name=id  name=id_t  name=id_t_1_t ");
  KCPOOL pool = KcPoolCreate(0);
  wchar_t* heading = KcMakeHeadingText(pool, nullptr, L"emp_NAME of_it");
  // Underscores become spaces, and each word gets a capital first letter with the rest in lower
  // case. The check has to come before the pool is destroyed, as the heading was made with that
  // pool.
  EXPECT_STREQ(heading, L"Emp Name Of It");
  KcPoolDestroy(pool);
}

TEST(Writers, AttributesAndValidationRules) {
  Gen g;
  GVFontText font{L"-9", nullptr, L"400", L"1", L"1", nullptr, L"0", L"2", L"2", L"A\"B"};
  // The weight given is 400 but 700 is written, so with a last argument of 1 the text's own weight
  // is not what comes out. The two null fields leave no attribute behind.
  gvGenWriteFont(g.gen, &font, 1);
  GVBackgroundText background{L"1", L"255"};
  gvGenWriteBackground(g.gen, &background);
  gvGenWriteAlignment(g.gen, L"2");
  gvGenWriteColor(g.gen, L"0");
  gvGenWriteBorder(g.gen, L"1");
  gvGenWriteFormat(g.gen, L"#,##0.00\"x\"");
  // A null format adds nothing, not even an empty attribute.
  gvGenWriteFormat(g.gen, nullptr);
  EXPECT_EQ(g.Text(),
            L"font.face=\"A~\"B\" font.height=\"-9\" font.weight=\"700\" font.charset=\"0\" "
            L"font.pitch=\"2\" font.family=\"2\" font.underline=\"1\" font.italic=\"1\" "
            L"background.mode=\"1\" background.color=\"255\" alignment=\"2\" color =\"0\" "
            L"border =\"1\" format=\"#,##0.00~\"x~\"\" ");

  // A stored rule: column references by the column's type, quotes kept inside one value.
  KcDbValidationRule rule{};
  // The column below has no name, so @amt is not matched against it: a reference stands for the
  // value being entered. For a type 4 column it becomes real(gettext()) in the rule, but plain
  // gettext() in the message.
  rule.name = const_cast<wchar_t*>(L"positive");
  rule.rule = const_cast<wchar_t*>(L"@amt > 0 or @amt = \"a'b\"");
  rule.message = const_cast<wchar_t*>(L"Bad @amt");
  // The table ignores case, which is why a column asking for "Positive" finds "positive". It is
  // given the address of the local rule, so rule has to live as long as the lookups do.
  KCHASH rules = KcHashCreate(
      7, [](const void* entry) -> const wchar_t* { return static_cast<const KcDbValidationRule*>(entry)->name; },
      KC_HASH_NOCASE, 0, g.pool, nullptr);
  KcHashInsert(rules, &rule);
  // A cleared transaction holding only the rules is enough: the writer finds the rule in memory
  // and no connection is involved.
  auto* t = static_cast<KcDbTransaction*>(KcPoolAlloc(g.pool, sizeof(KcDbTransaction), nullptr));
  std::memset(t, 0, sizeof(*t));
  t->validationRules = rules;
  g.gen->transaction = t;
  GVSelectColumn column{};
  column.type = 4;
  column.validationRule = const_cast<wchar_t*>(L"Positive");
  g.Clear();
  gvGenWriteValidation(g.gen, &column);
  EXPECT_EQ(g.Text(),
            L" validation=\" real(gettext())  > 0 or  real(gettext())  = ~\"a~'b~\"\""
            L" validationmsg=\"Bad  gettext() \"");
  // A rule name that is not in the table writes nothing, neither validation nor message.
  column.validationRule = const_cast<wchar_t*>(L"nosuch");
  g.Clear();
  gvGenWriteValidation(g.gen, &column);
  EXPECT_EQ(g.Text(), L"");
}

// ---- table section from a description ------------------------------------------------------

std::vector<GVSyntaxDescColumn> Columns(size_t count) {
  std::vector<GVSyntaxDescColumn> columns(count + 1);
  for (auto& c : columns) std::memset(&c, 0, sizeof(c));
  return columns;
}

TEST(TableFromDesc, ExactSectionAndArguments) {
  auto columns = Columns(4);
  // The generated name is lower case with the dot or space turned into an underscore: emp.emp_id
  // gives emp_emp_id and "Emp Name" gives emp_name. The dbname itself is written unchanged.
  wcscpy(columns[0].dbname, L"emp.emp_id");
  columns[0].type = 2;
  columns[0].key = 1;
  wcscpy(columns[1].dbname, L"Emp Name");
  wcscpy(columns[1].dbalias, L"a\"b");
  columns[1].type = 1;
  columns[1].length = 40;
  wcscpy(columns[2].dbname, L"code");
  columns[2].type = 8;
  columns[2].length = 5;
  wcscpy(columns[3].dbname, L"total");
  // A column with a computed expression is left out: four columns are described and three are
  // written.
  columns[3].computedExpression = L"1 + 1";
  GVSyntaxDescription d{};
  d.count = 4;
  d.columns = columns.data();
  Gen g;
  g.gen->description = &d;
  // The statement is not parsed on this path. Its leading blanks and unclosed parenthesis are
  // carried into retrieve, with only the escapes applied.
  g.gen->selectText = L"  (SELECT emp_id, \"Emp Name\"\r\nFROM emp";
  // The argument list is a header with its entries behind it, so it lives in a cleared byte buffer
  // of computed size, which must outlive the generation. The third entry's type is never set and
  // stays zero, which is written as an empty type: ("c", ).
  std::vector<uint8_t> list(GV_SQLARG_LIST_SIZE(3), 0);
  auto* arguments = reinterpret_cast<GV_SqlArgumentList*>(list.data());
  arguments->count = 3;
  wcscpy(arguments->entries[0].name, L"a");
  arguments->entries[0].type = GV_SQLARG_NUMBER;
  wcscpy(arguments->entries[1].name, L"b");
  arguments->entries[1].type = GV_SQLARG_STRING_ARRAY;
  wcscpy(arguments->entries[2].name, L"c");
  g.gen->arguments = arguments;
  gvGenParsePresentation(g.gen, L"");
  ASSERT_EQ(gvGenTableFromDesc(g.gen), 1);
  EXPECT_EQ(g.Text(),
            L"\r\ntable(\r\n\tcolumn=(type=number key=yes name=emp_emp_id dbname=\"emp.emp_id\" "
            L"dbalias=\"\")\r\n\tcolumn=(type=char(40) name=emp_name dbname=\"Emp Name\" "
            L"dbalias=\"a~\"b\")\r\n\tcolumn=(type=char(5) name=code dbname=\"code\" "
            L"dbalias=\"\")\r\n\tretrieve=\"  (SELECT emp_id, ~\"Emp Name~\"~r~nFROM emp\""
            L"\r\narguments=((\"a\", number), (\"b\", stringlist), (\"c\", )))");
}

TEST(TableFromDesc, ThousandColumnsAndNoMore) {
  // Tests both sides of the limit: 1000 columns pass with no message, and 1001 are refused as a
  // whole, not cut down to 1000.
  for (int count : {1000, 1001}) {
    auto columns = Columns(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      swprintf(columns[i].dbname, GV_SYNTAX_NAME_CHARS, L"c%d", i);
      columns[i].type = 2;
    }
    GVSyntaxDescription d{};
    d.count = static_cast<int16_t>(count);
    d.columns = columns.data();
    Gen g;
    g.gen->description = &d;
    gvGenParsePresentation(g.gen, L"");
    EXPECT_EQ(gvGenTableFromDesc(g.gen), count == 1000 ? 1 : 0);
    EXPECT_EQ(std::wstring(g.error.text),
              count == 1000 ? L"" : L"Cannot generate Gridvale with more than 1000 columns.");
  }
}

TEST(Entries, EmptySelectAndBadPresentation) {
  KCPOOL pool = KcPoolCreate(0);
  GVSyntaxError error{};
  // Both entries build their own context and get no transaction here, so these checks are reached
  // without a connection. The failure shows as a null result plus the text in error.
  EXPECT_EQ(gvSyntaxFromSQL(pool, nullptr, nullptr, L"", nullptr, L"style(type=grid)", &error), nullptr);
  EXPECT_STREQ(error.text, L"Empty string is not a valid SQL Select.");
  auto columns = Columns(1);
  wcscpy(columns[0].dbname, L"a");
  GVSyntaxDescription d{};
  d.count = 1;
  d.columns = columns.data();
  EXPECT_EQ(gvSyntaxFromDesc(pool, nullptr, &d, nullptr, nullptr, L"gridvale(units=9)", &error, nullptr), nullptr);
  EXPECT_STREQ(error.text, L"Style string 'gridvale(units=9)' is not valid.");
  KcPoolDestroy(pool);
}

// ---- the SELECT road against real databases ----------------------------------------------

class SelectRoad : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    std::string reason;
    std::wstring path;
    auto db = retrievetest::TestDatabase(GetParam(), L"gen", &path, &reason);
    // A database that is not available skips the test with its reason instead of failing it.
    if (!db) GTEST_SKIP() << reason;
    db_ = *db;
    DirectConnection direct(db_);
    ASSERT_TRUE(direct.Ok()) << direct.Message();
    // The drops come first so that tables left by an earlier run do not make the CREATE statements
    // fail. The catalogue rows spell names in another case than the tables do ('GEN_EMP',
    // 'Emp_Name', 'Yes_No'), which makes the later lookups prove that they ignore case.
    for (const wchar_t* sql :
         {L"DROP TABLE IF EXISTS gen_emp", L"DROP TABLE IF EXISTS gen_dept", L"DROP TABLE IF EXISTS kx_catalog_columns",
          L"DROP TABLE IF EXISTS kx_catalog_editstyles",
          L"CREATE TABLE gen_dept (dept_id INTEGER PRIMARY KEY, name VARCHAR(30))",
          L"CREATE TABLE gen_emp (emp_id INTEGER PRIMARY KEY, emp_name VARCHAR(40), "
          L"dept_id INTEGER, salary DECIMAL(9,2), active INTEGER)",
          L"CREATE TABLE kx_catalog_columns (table_name VARCHAR(64), column_name VARCHAR(64), "
          L"label VARCHAR(64), heading VARCHAR(64), format VARCHAR(64), edit_style VARCHAR(64))",
          L"CREATE TABLE kx_catalog_editstyles (name VARCHAR(64), option_word INTEGER, "
          L"value_text VARCHAR(64), format VARCHAR(64), limit_value INTEGER)",
          L"INSERT INTO kx_catalog_columns VALUES ('GEN_EMP', 'Emp_Name', 'Employee', "
          L"'Employee name', NULL, NULL)",
          L"INSERT INTO kx_catalog_columns VALUES ('gen_emp', 'active', 'Active', 'Active', NULL, "
          L"'yes_no')",
          L"INSERT INTO kx_catalog_editstyles VALUES ('Yes_No', 4, 'Yes\tY/No\tN/', NULL, 0)",
          L"INSERT INTO gen_dept VALUES (1, 'Sales')", L"INSERT INTO gen_emp VALUES (1, 'Ann', 1, 10.5, 1)"})
      ASSERT_TRUE(direct.Run(sql)) << direct.Message() << " " << retrievetest::Narrow(sql);
    // The tables were made over a separate direct connection; from here on the tests use the
    // library's own transaction, created in pool_.
    pool_ = KcPoolCreate(0);
    const std::wstring params = L"ConnectString=" + Quoted(db_.connectString);
    KcDbTransInit(pool_, L"ODBC", L"", db_.user.c_str(), db_.password.c_str(), params.c_str(), 0, &t_);
    ASSERT_TRUE(t_ && t_->errorCode == 0);
    KcDbConnect(t_, L"", L"", L"", 0);
    ASSERT_EQ(t_->errorCode, 0) << retrievetest::Narrow(t_->message);
  }
  void TearDown() override {
    // TearDown also runs when SetUp skipped or stopped halfway, so either pointer may still be
    // null. The transaction goes first because it was created in the pool.
    if (t_) KcDbTransFree(t_);
    if (pool_) KcPoolDestroy(pool_);
  }
  // The table section of a SELECT, or "!" and the message.
  std::wstring Section(const wchar_t* select, const GV_SqlArgumentList* arguments = nullptr,
                       const wchar_t* presentation = L"style(type=grid)") {
    // The generator gets its own short-lived pool and only borrows the transaction, so one test
    // can call Section several times.
    Gen g;
    g.gen->transaction = t_;
    g.gen->selectText = select;
    g.gen->arguments = arguments;
    gvGenParsePresentation(g.gen, presentation);
    const int ok = gvGenTableFromSelect(g.gen);
    // The column list is released through the transaction, after success and failure alike, while
    // the context that points to it still exists.
    if (g.gen->columnList) KcDbFreeSelectColumns(t_, g.gen->columnList);
    return ok ? g.Text() : L"!" + std::wstring(g.error.text);
  }
  Database db_;
  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
};

TEST_P(SelectRoad, OneTableWithKeyIsUpdatable) {
  const std::wstring text = Section(L"SELECT emp_id, emp_name FROM gen_emp");
  EXPECT_NE(text.find(L"\r\n\tcolumn=(type=long update=yes key=yes"), std::wstring::npos) << retrievetest::Narrow(text);
  EXPECT_NE(text.find(L"updatewhereclause = yes name=emp_id  dbname=\"gen_emp.emp_id\")"), std::wstring::npos);
  // The type is char(40), the declared length, although describing this column reports 41.
  EXPECT_NE(text.find(L"\r\n\tcolumn=(type=char(40) update=yes updatewhereclause = yes "
                      L"name=emp_name  dbname=\"gen_emp.emp_name\")"),
            std::wstring::npos)
      << retrievetest::Narrow(text);
  EXPECT_NE(text.find(L"\r\n\tupdate=\"gen_emp\" updatewhere=1"), std::wstring::npos);
  // REPORT=yes leaves out the whole update analysis.
  EXPECT_EQ(Section(L"SELECT emp_id FROM gen_emp", nullptr, L"style(report=yes)").find(L"update="), std::wstring::npos);
}

// With a key of two columns the report is updatable only when the SELECT has both: an
// UPDATE by part of the key would change every row that shares that part.
TEST_P(SelectRoad, APartOfTheKeyLeavesTheReportReadOnly) {
  DirectConnection direct(db_);
  // The two rows share a = 1 and differ only in b, which is exactly the case where half of the key
  // is not enough.
  for (const wchar_t* sql : {L"DROP TABLE IF EXISTS gen_pair",
                             L"CREATE TABLE gen_pair (a INTEGER NOT NULL, b INTEGER NOT NULL, v VARCHAR(10), "
                             L"PRIMARY KEY (a, b))",
                             L"INSERT INTO gen_pair VALUES (1, 1, 'x')", L"INSERT INTO gen_pair VALUES (1, 2, 'y')"})
    ASSERT_TRUE(direct.Run(sql)) << direct.Message();
  const struct {
    const wchar_t* select;
    bool updatable;
  } cases[] = {
      {L"SELECT v FROM gen_pair", false},
      {L"SELECT a, v FROM gen_pair", false},
      {L"SELECT v, b FROM gen_pair", false},
      {L"SELECT b, v, a FROM gen_pair", true},
  };
  for (const auto& c : cases) {
    const std::wstring text = Section(c.select);
    // An error text has no update in it either, so without this check the read-only cases would
    // pass on a failed generation.
    ASSERT_NE(text.rfind(L"!", 0), 0u) << retrievetest::Narrow(text);
    EXPECT_EQ(text.find(L"\tupdate=\"gen_pair\" updatewhere=1") != std::wstring::npos, c.updatable)
        << retrievetest::Narrow(text);
    EXPECT_EQ(text.find(L"update=yes") != std::wstring::npos, c.updatable) << retrievetest::Narrow(text);
    size_t keys = 0;
    // Counts the key marks. A read-only report must have none, even when one key column was
    // selected.
    for (size_t at = text.find(L"key=yes"); at != std::wstring::npos; at = text.find(L"key=yes", at + 1)) ++keys;
    EXPECT_EQ(keys, c.updatable ? 2u : 0u) << retrievetest::Narrow(text);
    if (c.updatable) {
      EXPECT_NE(text.find(L"key=yes updatewhereclause = yes name=a "), std::wstring::npos)
          << retrievetest::Narrow(text);
      EXPECT_NE(text.find(L"key=yes updatewhereclause = yes name=b "), std::wstring::npos)
          << retrievetest::Narrow(text);
    }
  }
}

TEST_P(SelectRoad, JoinIsReadOnlyWithQualifiedNames) {
  const std::wstring text =
      Section(L"SELECT e.emp_id, d.dept_id, d.name FROM gen_emp e JOIN gen_dept d ON e.dept_id = d.dept_id");
  // Within a column update=yes comes before updatewhereclause, so if the first "update" found is
  // the start of updatewhereclause, or neither occurs, no column ahead of it was marked updatable.
  EXPECT_EQ(text.find(L"update"), text.find(L"updatewhereclause")) << retrievetest::Narrow(text);
  EXPECT_EQ(text.find(L"\tupdate="), std::wstring::npos);
  // The prefix is the real table name, not the alias e used in the SELECT.
  EXPECT_NE(text.find(L"name=gen_emp_emp_id"), std::wstring::npos) << retrievetest::Narrow(text);
  EXPECT_NE(text.find(L"name=gen_dept_dept_id"), std::wstring::npos);
}

TEST_P(SelectRoad, LineBreakAndQuotedAliasAreEscaped) {
  const std::wstring text = Section(L"SELECT emp_name AS \"Full Name\"\r\nFROM gen_emp");
  EXPECT_NE(text.find(L"\r\n\tretrieve=\"SELECT emp_name AS ~\"Full Name~\"~r~nFROM gen_emp\""), std::wstring::npos)
      << retrievetest::Narrow(text);
}

TEST_P(SelectRoad, ArgumentsAreMarkersAndNothingRuns) {
  std::vector<uint8_t> list(GV_SQLARG_LIST_SIZE(1), 0);
  auto* arguments = reinterpret_cast<GV_SqlArgumentList*>(list.data());
  arguments->count = 1;
  wcscpy(arguments->entries[0].name, L"dept");
  arguments->entries[0].type = GV_SQLARG_NUMBER;
  // The statement names the argument with a colon, the list without one.
  const std::wstring text = Section(L"SELECT emp_id FROM gen_emp WHERE dept_id = :dept", arguments);
  EXPECT_NE(text.find(L"\r\narguments=((\"dept\", number))"), std::wstring::npos) << retrievetest::Narrow(text);
  // A marker with no entry in the list stops the generation, rather than being passed on to the
  // database.
  EXPECT_EQ(Section(L"SELECT emp_id FROM gen_emp WHERE dept_id = :nosuch", arguments),
            L"!Arguments for select are invalid or incomplete.");
  // A statement that would change rows is described, never run.
  const std::wstring update = Section(L"UPDATE gen_emp SET emp_name = 'x'");
  DirectConnection direct(db_);
  EXPECT_EQ(direct.Count(L"SELECT count(*) FROM gen_emp WHERE emp_name = 'Ann'"), 1);
  (void)update;
}

TEST_P(SelectRoad, CatalogueLabelsAndEditStyles) {
  KCLIST list = nullptr;
  ASSERT_EQ(KcDbDescribeSelect(t_, L"SELECT emp_id, emp_name, active, salary FROM gen_emp", nullptr, 0, &list), 1)
      << retrievetest::Narrow(t_->message);
  // These are only pointers into the list, which owns the columns, so none of them may be used
  // after the list is freed at the end.
  std::vector<GVSelectColumn*> columns;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    columns.push_back(static_cast<GVSelectColumn*>(item));
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0]->type, 5);
  EXPECT_EQ(columns[1]->type, 1);
  // One more than the declared VARCHAR(40); the generator writes such a column as char(40).
  EXPECT_EQ(columns[1]->length, 41);
  EXPECT_EQ(columns[3]->type, 4);
  // SQLite's driver tells no scale.
  if (db_.name == L"postgresql") {
    EXPECT_EQ(columns[3]->decimals, 2);
  }
  EXPECT_STREQ(columns[1]->label, L"Employee");
  EXPECT_STREQ(columns[1]->heading, L"Employee name");
  // There is no catalogue row for emp_id, so its label stays null instead of being made up from
  // the name.
  EXPECT_EQ(columns[0]->label, nullptr);
  ASSERT_NE(columns[2]->editStyle, nullptr);
  KcDbEditStyle style{};
  // The column says 'yes_no' and the stored style is 'Yes_No', so this finds it only by ignoring
  // case. The value text comes back raw, tabs included.
  ASSERT_EQ(KcDbCatalogEditStyle(t_, columns[2]->editStyle, &style), 1);
  EXPECT_EQ(style.optionWord, 4);
  EXPECT_STREQ(style.valueText, L"Yes\tY/No\tN/");
  KcDbEditStyle none{};
  EXPECT_EQ(KcDbCatalogEditStyle(t_, L"nosuch", &none), 0);
  KcDbFreeSelectColumns(t_, list);
}

TEST_P(SelectRoad, ProcedureTheDriverCannotDescribe) {
  // On failure the message is the reason, an empty line and then the statement itself. The wording
  // of the reason differs by driver, so only the end is compared.
  const std::wstring text = Section(L"exec gen_nosuch_procedure 1");
  ASSERT_EQ(text.rfind(L"!", 0), 0u) << retrievetest::Narrow(text);
  const std::wstring tail = L"\n\nexec gen_nosuch_procedure 1";
  // Demands that some reason stands before the statement, and keeps the subtraction below from
  // wrapping around.
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << retrievetest::Narrow(text);
}

// gvtool's operations: messages of the entries, the arguments of the next generation.
TEST(Gvtool, GenerateOperationsPrintTheMessages) {
  std::string reason;
  std::wstring path;
  auto db = retrievetest::TestDatabase(L"sqlite", L"gentool", &path, &reason);
  ASSERT_TRUE(db);
  DirectConnection direct(*db);
  direct.Run(L"DROP TABLE IF EXISTS t");
  ASSERT_TRUE(direct.Run(L"CREATE TABLE t (a INTEGER PRIMARY KEY, b VARCHAR(9))")) << direct.Message();
  const std::string source =
      "release 17;\r\ngridvale(units=1)\r\ndetail(height=20)\r\n"
      "table(column=(type=long name=a dbname=\"a\"))\r\n";
  // The operations run in the order given. The first --generate stands before --db and so finds no
  // connection, the second has one but an empty SELECT, and the description fails on units=9. Each
  // failure prints one line starting with "!" and the next operation still runs, so the exit code
  // is 0.
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {L"-", L"--generate", L"grid", L"SELECT a FROM t", L"--db", L"ODBC", db->connectString, L"--generate", L"grid",
       L"", L"--gen-arg", L"x", L"number", L"--generate-desc", L"gridvale(units=9)", L"a:2:0:A:b"},
      source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out,
            "!no connection: --db comes first\n"
            "!Empty string is not a valid SQL Select.\n"
            "!Style string 'gridvale(units=9)' is not valid.\n");
}

// Runs each SelectRoad test once per database and puts the database's name in the test's name.
// GoogleTest allows only letters, digits and underscores there, which both names respect.
INSTANTIATE_TEST_SUITE_P(Databases, SelectRoad, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return retrievetest::Narrow(info.param); });

}  // namespace
