// The syntax compiler and writer: whole report sources compiled into instances,
// the token readers on their own, and the write -> compile -> write round trip.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/gridvale_keywords_internal.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "model/syntax_sections.h"
#include "rowstore/table_data.h"

namespace {

const std::wstring kTable =
    L"table(column=(type=char(10) name=a dbname=\"a\") "
    L"column=(type=long name=b dbname=\"b\") retrieve=\"select a, b from t\")\r\n";

std::wstring withTable(const std::wstring& body) { return L"release 12.5;\r\n" + body + kTable; }

// Compiles with an error buffer; the instance (or null) and the message.
struct Compiled {
  GVInstance* instance = nullptr;
  std::wstring error;
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
};

void compile(const std::wstring& source, Compiled& out) {
  wchar_t buffer[GV_SYNTAX_ERROR_SIZE];
  buffer[0] = L'?';
  out.instance = gvCompile(source.c_str(), buffer, nullptr, nullptr);
  out.error = buffer;
}

std::wstring syntaxLine(int line, int column) {
  return L"Line " + std::to_wstring(line) + L"  Column " + std::to_wstring(column) + L": incorrect syntax.";
}

const wchar_t kBadRelease[] = L"Gridvale syntax has incorrect release number.";

std::wstring written(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  std::wstring result = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return result;
}

int headerCount(const GVInstance* instance) {
  int count = 0;
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) ++count;
  return count;
}

}  // namespace

// --- keyword tables ------------------------------------------------------------------

TEST(SyntaxKeywords, TablesAreSortedAndFoundInAnyCase) {
  for (int i = 1; i < GV_SECTION_COUNT; ++i)
    EXPECT_LT(gvKeywordCompare(gvSectionKeywords[i - 1].name, gvSectionKeywords[i].name), 0) << i;
  ASSERT_EQ(gvGridvaleKeywordCount, 174);
  for (int i = 1; i < gvGridvaleKeywordCount; ++i)
    EXPECT_LT(gvKeywordCompare(gvGridvaleKeywords[i - 1].name, gvGridvaleKeywords[i].name), 0) << i;
  for (int i = 0; i < gvGridvaleKeywordCount; ++i)
    EXPECT_EQ(gvLookupKeyword(gvGridvaleKeywords[i].name, gvGridvaleKeywords, gvGridvaleKeywordCount), i);

  EXPECT_EQ(gvLookupKeyword(L"print.margin.LEFT", gvGridvaleKeywords, gvGridvaleKeywordCount),
            GV_RPT_PRINT_MARGIN_LEFT);
  EXPECT_EQ(gvLookupKeyword(L"Oval", gvSectionKeywords, GV_SECTION_COUNT), GV_SECTION_OVAL);
  EXPECT_EQ(gvLookupKeyword(L"nosuch", gvSectionKeywords, GV_SECTION_COUNT), -1);
  EXPECT_EQ(gvLookupKeyword(L"", gvSectionKeywords, GV_SECTION_COUNT), -1);
  EXPECT_EQ(gvLookupKeyword(nullptr, gvSectionKeywords, GV_SECTION_COUNT), -1);
  EXPECT_STREQ(gvLookupKeywordName(GV_RPT_ZOOM, gvGridvaleKeywords, gvGridvaleKeywordCount), L"ZOOM");
  EXPECT_EQ(gvLookupKeywordName(999, gvGridvaleKeywords, gvGridvaleKeywordCount), nullptr);
  // Synonyms are not listed.
  EXPECT_EQ(gvGridvaleKeywords[GV_RPT_GRID_COLOR].listed, 0);
  EXPECT_EQ(gvGridvaleKeywords[GV_RPT_GRID_LINES].listed, 1);
}

// --- readers over a bare context ---------------------------------------------------------

class SyntaxReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    ASSERT_NE(pool_, nullptr);
    memset(&context_, 0, sizeof(context_));
    context_.pool = pool_;
  }
  void TearDown() override {
    if (context_.scanner) KcLexClose(context_.scanner);
    KcPoolDestroy(pool_);
  }
  void open(const wchar_t* text) {
    if (context_.scanner) KcLexClose(context_.scanner);
    context_.scanner = KcLexOpen(pool_, 0, text);
    ASSERT_NE(context_.scanner, nullptr);
  }

  KCPOOL pool_ = nullptr;
  GVCompileContext context_;
};

TEST_F(SyntaxReaders, IntegerForms) {
  struct Case {
    const wchar_t* text;
    int result;
    int32_t value;
  } cases[] = {
      {L"12", 0, 12},   {L"-12", 0, -12}, {L"(7)", 0, 7},
      {L"(-7)", 0, -7}, {L"= 3", 0, 3},  // other punctuation before the number is consumed
      {L"abc", 1, 0},   {L"\"5\"", 1, 0}, {L"", 1, 0},
  };
  for (const Case& c : cases) {
    open(c.text);
    int32_t value = 0;
    EXPECT_EQ(gvSyntaxTakeInteger(&context_, &value), c.result) << c.text;
    if (!c.result) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  open(L"\"42\"");
  int32_t value = 0;
  EXPECT_EQ(gvSyntaxTakeIntegerOrString(&context_, &value), 0);
  EXPECT_EQ(value, 42);
}

TEST_F(SyntaxReaders, BooleansPunctuationAndYesNo) {
  struct Case {
    const wchar_t* text;
    int value;
    int16_t error;
  } cases[] = {{L"YES", 1, 0}, {L"true", 1, 0}, {L"No", 0, 0}, {L"FALSE", 0, 0}, {L"maybe", 0, 1}, {L"1", 0, 1}};
  for (const Case& c : cases) {
    open(c.text);
    int16_t error = 0;
    EXPECT_EQ(gvSyntaxTakeBoolean(&context_, &error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  open(L"| =");
  EXPECT_EQ(gvSyntaxTakeEquals(&context_), 0);  // "|" is pushed back
  EXPECT_EQ(gvSyntaxTakeBar(&context_), 1);
  EXPECT_EQ(gvSyntaxTakeEquals(&context_), 1);
  EXPECT_EQ(gvSyntaxTakeComma(&context_), 0);

  open(L"Yes \"no\" other");
  EXPECT_EQ(gvSyntaxTakeYesNo(pool_, context_.scanner), 1);
  EXPECT_EQ(gvSyntaxTakeYesNo(pool_, context_.scanner), 0);
  EXPECT_EQ(gvSyntaxTakeYesNo(pool_, context_.scanner), -1);
  EXPECT_EQ(gvSyntaxTakeYesNo(pool_, context_.scanner), -1);
}

TEST_F(SyntaxReaders, ErrorPositionKeepsTheFirstError) {
  open(L"a\r\n   b");
  gvSyntaxDrop(&context_, gvSyntaxTake(&context_, KC_LEX_WORD));
  EXPECT_EQ(gvSyntaxSetErrorPosition(&context_), 1);
  EXPECT_EQ(std::wstring(context_.errorText), syntaxLine(2, 4));
  gvSyntaxDrop(&context_, gvSyntaxTake(&context_, KC_LEX_WORD));
  gvSyntaxSetErrorPosition(&context_);
  EXPECT_EQ(std::wstring(context_.errorText), syntaxLine(2, 4));
}

// Expression readers need an expression context; one without columns will do.
class SyntaxExpressionReaders : public SyntaxReaders {
 protected:
  void SetUp() override {
    SyntaxReaders::SetUp();
    GVExprContextSetup setup = {};
    setup.pool = pool_;
    context_.exprContext = gvExprContextInit(setup, nullptr);
    ASSERT_NE(context_.exprContext, nullptr);
    context_.sub = KcSubPoolOpen(pool_);
    context_.constants = gvSyntaxCreateConstantTable(&context_);
    context_.placeholders = KcListCreate(pool_, context_.sub);
  }
};

TEST_F(SyntaxExpressionReaders, NamedExpressionLists) {
  int16_t error = 0;
  GVNamedExprList* list =
      gvSyntaxParseNamedExpressions(&context_, &error, L"first=\"1 + 2\" | second=\"'x'\"", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(list->entries[0].name, L"first");
  EXPECT_STREQ(list->entries[1].name, L"second");
  EXPECT_STREQ(gvAttrValue(list->entries[1].value)->text, L"'x'");

  error = 0;
  list = gvSyntaxParseNamedExpressions(&context_, &error, L"first=\"1\" second=\"2\"", list);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(list->count, 1);
}

TEST_F(SyntaxExpressionReaders, ExpressionsAndPlaceholders) {
  open(L"\"5\" \"5\" \"0\tunknown_name + 1\" 5");
  int16_t error = 0;
  GVExprNode* first = gvSyntaxTakeExpression(&context_, &error, GV_ATTR_INTEGER);
  ASSERT_NE(first, nullptr);
  gvAttrValue(first)->value.integer.unitAxis = GV_AXIS_X;
  first = gvSyntaxInternConstant(&context_, first);
  GVExprNode* second = gvSyntaxTakeExpression(&context_, &error, GV_ATTR_INTEGER);
  ASSERT_NE(second, nullptr);
  gvAttrValue(second)->value.integer.unitAxis = GV_AXIS_X;
  EXPECT_EQ(gvSyntaxInternConstant(&context_, second), first);
  EXPECT_EQ(gvAttrValue(first)->shared, 1);

  // A text that does not parse yet becomes a recorded placeholder keeping its text.
  GVExprNode* pending = gvSyntaxTakeExpression(&context_, &error, GV_ATTR_INTEGER);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(pending->flags & GV_EXPR_FLAG_PLACEHOLDER);
  EXPECT_STREQ(gvAttrValue(pending)->text, L"0\tunknown_name + 1");
  EXPECT_EQ(KcListCount(context_.placeholders), 1u);

  // A value must be quoted.
  EXPECT_EQ(gvSyntaxTakeExpression(&context_, &error, GV_ATTR_INTEGER), nullptr);
  EXPECT_EQ(error, 1);
}

// A value read again shares the registered one only where the sharing matched it
// after a parse: same kind, same unit axis, a constant alone (a text with an
// expression that does not parse yet stays a placeholder of its own).
TEST_F(SyntaxExpressionReaders, SharedValuesMatchWhatAParseWouldShare) {
  open(L"\"8\" \"8\" \"8\" \"8\" \"Arial\" \"Arial\" \"8\tx\" \"8\tx\"");
  struct Read {
    uint16_t kind, axis;
    int sameAs;  // index of the earlier read it shares, -1 for a value of its own
  } reads[] = {{GV_ATTR_INTEGER, GV_AXIS_X, -1}, {GV_ATTR_INTEGER, GV_AXIS_X, 0},  {GV_ATTR_INTEGER, GV_AXIS_Y, -1},
               {GV_ATTR_TEXT, GV_AXIS_NONE, -1}, {GV_ATTR_TEXT, GV_AXIS_NONE, -1}, {GV_ATTR_TEXT, GV_AXIS_NONE, 4},
               {GV_ATTR_INTEGER, GV_AXIS_X, -1}, {GV_ATTR_INTEGER, GV_AXIS_X, -1}};
  std::vector<GVExprNode*> values;
  for (const Read& r : reads) {
    int16_t error = 0;
    GVExprNode* value = gvSyntaxTakeSharedValue(&context_, &error, r.kind, r.axis);
    ASSERT_NE(value, nullptr) << values.size();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value->code, r.kind) << values.size();
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(value == values[i], static_cast<int>(i) == r.sameAs) << values.size() << " " << i;
    values.push_back(value);
  }
  EXPECT_EQ(gvAttrValue(values[2])->value.integer.unitAxis, GV_AXIS_Y);
  EXPECT_STREQ(gvAttrValue(values[5])->value.text.constant, L"Arial");
  int16_t error = 0;
  EXPECT_EQ(gvSyntaxTakeSharedValue(&context_, &error, GV_ATTR_INTEGER, GV_AXIS_X), nullptr);
  EXPECT_EQ(error, 1);
}

TEST_F(SyntaxReaders, NamesAreLowerCasedInAnyScript) {
  for (const auto& [text, lower] :
       {std::pair{L"Col_1", L"col_1"}, {L"\u00C4rger_X", L"\u00e4rger_x"}, {L"T_\u0394\u03A3", L"t_\u03b4\u03c3"}}) {
    open(text);
    int16_t error = 1;
    wchar_t* name = gvSyntaxTakeNameLower(&context_, &error);
    ASSERT_NE(name, nullptr) << text;
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(name, lower);
  }
}

TEST(SyntaxHelpers, DigitsToInt) {
  EXPECT_EQ(gvDigitsToInt(L"0042"), 42);
  EXPECT_EQ(gvDigitsToInt(L"4a"), -1);
  EXPECT_EQ(gvDigitsToInt(L"-4"), -1);
  EXPECT_EQ(gvDigitsToInt(L""), -1);
  EXPECT_EQ(gvDigitsToInt(nullptr), -1);
}

TEST(SyntaxHelpers, ReleasesAccepted) {
  for (float r : {2.f, 3.f, 9.f, 10.f, 10.5f, 11.5f, 12.f, 12.5f, 12.6f, 15.f, 17.f})
    EXPECT_EQ(gvSyntaxReleaseAccepted(r), 1) << r;
  for (float r : {0.f, 1.f, 13.f, 16.f, 12.4f, 18.f}) EXPECT_EQ(gvSyntaxReleaseAccepted(r), 0) << r;
}

// --- writer helpers ------------------------------------------------------------------------

TEST(SyntaxWriterHelpers, EscapingAndAttributes) {
  KCPOOL pool = KcPoolCreateAlt(0);
  wchar_t* escaped = gvEscapeSyntaxText(pool, 0, L"a\"b\\c~d\te");
  EXPECT_STREQ(escaped, L"a~\"b~\\c~~d\te");
  KcPoolFree(pool, escaped);
  escaped = gvEscapeSyntaxText(pool, 0, nullptr);
  EXPECT_STREQ(escaped, L"");
  KcPoolFree(pool, escaped);

  GVWriteContext context = {};
  context.pool = pool;
  GVAttrValue value = {};
  value.head.code = GV_ATTR_TEXT;
  wchar_t text[] = L"x~\"y";
  value.text = text;
  gvWriteAttribute(&context, &value.head, L" name");
  gvWriteAttribute(&context, nullptr, L" skipped");
  EXPECT_STREQ(context.buffer, L" name=\"x~~~\"y\" ");
  gvWriteContextFree(&context);
  KcPoolDestroy(pool);
}

TEST(SyntaxWriterHelpers, BufferGrowth) {
  KCPOOL pool = KcPoolCreateAlt(0);
  wchar_t* buffer = nullptr;
  uint32_t capacity = 0, length = 0;
  EXPECT_EQ(gvBufAppendText(pool, 0, &buffer, &capacity, &length, L"0123456789"), 1);
  EXPECT_EQ(capacity, 522u);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(gvBufAppendChar(pool, 0, &buffer, &capacity, &length, L'!'), 1);
  EXPECT_STREQ(buffer, L"0123456789!");
  std::wstring big(4000, L'x');
  EXPECT_EQ(gvBufAppendText(pool, 0, &buffer, &capacity, &length, big.c_str()), 1);
  EXPECT_EQ(length, 4011u);
  EXPECT_EQ(capacity, 5034u);  // 522 + 4000 + at least 512
  KcPoolFree(pool, buffer);
  KcPoolDestroy(pool);
}

TEST(SyntaxWriterHelpers, FormatsAsTheSystemFormats) {
  // Each form the writers format, and forms they do not, against wsprintfW itself:
  // numbers at their limits, texts, a null text, other conversions, a trailing
  // "%" and outputs at and beyond the 1023 characters wsprintfW keeps.
  KCPOOL pool = KcPoolCreateAlt(0);
  auto check = [&](const wchar_t* format, auto... values) {
    wchar_t expected[1024];
    wsprintfW(expected, format, values...);
    GVWriteContext context = {};
    context.pool = pool;
    gvWriteText(&context, L"<");
    gvWriteFormat(&context, format, values...);
    EXPECT_EQ(std::wstring(context.buffer), L"<" + std::wstring(expected)) << format;
    EXPECT_EQ(context.length, 1 + wcslen(expected)) << format;
    gvWriteContextFree(&context);
  };
  check(L" units=%d timer_interval=%ld processing=%d", 1, 0L, -7);
  check(L"%d|%d|%d|%d", INT_MIN, INT_MAX, 0, -1);
  check(L"%ld %ld", LONG_MIN, LONG_MAX);
  check(L"release %d;%s", 17, L"\r\n");
  check(L"a=%ls b=%s c", L"wide", L"");
  check(L"[%s]", static_cast<const wchar_t*>(nullptr));
  check(L"%5d|%-4d|%x|%u|%%|%c|%hs", 42, 7, 255, 3000000000u, L'q', "narrow");
  check(L"100%");
  check(L"no conversion at all");
  const std::wstring nearLimit(1005, L'y'), overLimit(1100, L'z');
  check(L"%s%d", nearLimit.c_str(), 123456789);
  check(L"[%s]", overLimit.c_str());
  check(overLimit.c_str());
  KcPoolDestroy(pool);
}

TEST(SyntaxWriterHelpers, PlainNamesFollowTheSystemCharacterClasses) {
  // The rule spelled with the system's classes, for every character below 0x300 and
  // some beyond, first, later and last in a name.
  auto rule = [](const std::wstring& name) {
    if (name.empty() || !(IsCharAlphaW(name[0]) || name[0] == L'_')) return false;
    for (wchar_t c : name)
      if (!(IsCharAlphaNumericW(c) || c == L'_' || c == L'.') || IsCharUpperW(c)) return false;
    return true;
  };
  std::vector<wchar_t> characters;
  for (wchar_t c = 1; c < 0x300; ++c) characters.push_back(c);
  for (wchar_t c : {0x391, 0x3B1, 0x416, 0x436, 0x660, 0x4E00, 0xFF10, 0xFF21, 0xFF41}) characters.push_back(c);
  for (wchar_t c : characters)
    for (const std::wstring& name : {std::wstring(1, c), L"a" + std::wstring(1, c), std::wstring(1, c) + L"b_1"})
      EXPECT_EQ(gvSyntaxIsPlainName(name.c_str()), rule(name)) << static_cast<int>(c);
  EXPECT_FALSE(gvSyntaxIsPlainName(nullptr));
  EXPECT_FALSE(gvSyntaxIsPlainName(L""));
  EXPECT_TRUE(gvSyntaxIsPlainName(L"emp_id.x1"));
  EXPECT_FALSE(gvSyntaxIsPlainName(L"emp Id"));
}

TEST(SyntaxWriterHelpers, PiecesNamesAndPrefixedAttributes) {
  KCPOOL pool = KcPoolCreateAlt(0);
  GVWriteContext context = {};
  context.pool = pool;
  // Even an empty piece makes the buffer; a null text or value writes nothing.
  gvWriteEscaped(&context, L"");
  ASSERT_NE(context.buffer, nullptr);
  EXPECT_STREQ(context.buffer, L"");
  gvWriteEscaped(&context, nullptr);
  gvWriteQuoted(&context, L"skipped", nullptr);
  gvWritePrefixedAttribute(&context, nullptr, L"background.", L"color");
  EXPECT_EQ(context.length, 0u);

  GVAttrValue value = {};
  value.head.code = GV_ATTR_TEXT;
  wchar_t text[] = L"5\"~";
  value.text = text;
  gvWritePrefixedAttribute(&context, &value.head, L"background.", L"gradient.color");
  gvWritePrefixedAttribute(&context, &value.head, nullptr, L"color");
  gvWriteName(&context, L"name", L"plain_1");
  gvWriteName(&context, L"name", L"Not Plain\"");
  gvWriteQuoted(&context, nullptr, L"t");
  gvWriteChar(&context, L'|');
  gvWriteLineEnd(&context);
  const std::wstring expected =
      L"background.gradient.color=\"5~\"~~\" color=\"5~\"~~\" name=plain_1 name=\"Not Plain~\"\" =\"t\" |\r\n";
  EXPECT_EQ(std::wstring(context.buffer), expected);
  EXPECT_EQ(context.length, expected.size());
  EXPECT_LT(context.length, context.capacity);

  // Room made ahead is used as it is; the text stays whole and terminated.
  gvWriteReserve(&context, 5000);
  const uint32_t capacity = context.capacity;
  EXPECT_GE(capacity, context.length + 5001u);
  const std::wstring many(4990, L'm');
  gvWriteText(&context, many.c_str());
  EXPECT_EQ(context.capacity, capacity);
  EXPECT_EQ(std::wstring(context.buffer), expected + many);
  gvWriteContextFree(&context);
  KcPoolDestroy(pool);
}

// --- whole compiles --------------------------------------------------------------------------

TEST(SyntaxCompile, MinimalReportHasTheFourBands) {
  Compiled c;
  compile(withTable(L"gridvale(units=1 processing=1 rows_per_detail=2)\r\n"), c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  EXPECT_EQ(c.error, L"");
  EXPECT_NE(c.instance->detailBand, nullptr);
  EXPECT_NE(c.instance->footerBand, nullptr);
  EXPECT_NE(c.instance->summaryBand, nullptr);
  EXPECT_EQ(headerCount(c.instance), 1);
  EXPECT_EQ(c.instance->units, 1);
  EXPECT_EQ(c.instance->presentationStyle, 1);
  EXPECT_EQ(c.instance->rowsPerDetail, 2);
  EXPECT_NE(c.instance->rowData, nullptr);
  EXPECT_NE(c.instance->report, nullptr);
  EXPECT_EQ(c.instance->nameTable, nullptr);  // rebuilt by Bind
  // Style 1 turns selected.mouse on when the section does not give it.
  EXPECT_TRUE(c.instance->stateFlags & GV_STATE_SELECTED_MOUSE);
}

TEST(SyntaxCompile, NullAndEmptySourcesGiveNothing) {
  wchar_t buffer[GV_SYNTAX_ERROR_SIZE] = L"untouched";
  EXPECT_EQ(gvCompile(nullptr, buffer, nullptr, nullptr), nullptr);
  EXPECT_EQ(gvCompile(L"", buffer, nullptr, nullptr), nullptr);
  EXPECT_STREQ(buffer, L"untouched");
}

TEST(SyntaxCompile, ReleaseStatements) {
  struct Case {
    std::wstring source;
    bool accepted;
  } cases[] = {
      {L"release 17;", true},
      {L"RELEASE 12.6;", true},
      {L"release 10;", true},
      {L"release 16;", false},
      {L"release 13;", false},
      {L"release 12.5", false},
      {L"release ;", false},
      {L"releases 12;", false},
      {L"gridvale()", false},
      {L"$KXExport one\r\n$KXExport two\nrelease 12.5;", true},
      {L"$kxexport one\r\nrelease 12.5;", false},
      {L"$KXExport without a line feed", false},
  };
  for (const Case& entry : cases) {
    Compiled c;
    compile(entry.source + L"\r\n" + kTable, c);
    if (entry.accepted) {
      EXPECT_NE(c.instance, nullptr) << entry.source << L" " << c.error;
    } else {
      EXPECT_EQ(c.instance, nullptr) << entry.source;
      EXPECT_EQ(c.error, kBadRelease) << entry.source;
    }
  }
}

TEST(SyntaxCompile, SectionErrorsCarryLineAndColumn) {
  struct Case {
    std::wstring body;
    int line, column;
  } cases[] = {
      {L"gridvalx(units=1)\r\n", 2, 9},            // unknown section: at the "("
      {L"gridvale(units=1 nosuch=2)\r\n", 2, 24},  // unknown attribute: at the "="
      {L"gridvale(zoom=100)\r\n", 2, 14},          // a describe-only attribute
      {L"gridvale(units=1\r\n", 3, 6},             // missing ")": "table" read as an attribute
      {L"detail[2](height=5)\r\n", 2, 11},         // only HEADER takes an index
      {L"custom()\r\n", 2, 8},
      {L"viewport3d(pages.focal.page=3)\r\n", 2, 28},  // modify only: at the "="
      {L"combine(x=1)\r\n", 2, 9},
  };
  for (const Case& entry : cases) {
    Compiled c;
    compile(withTable(entry.body), c);
    EXPECT_EQ(c.instance, nullptr) << entry.body;
    EXPECT_EQ(c.error, syntaxLine(entry.line, entry.column)) << entry.body;
  }
}

TEST(SyntaxCompile, TableIsRequiredAndComesBeforeGroups) {
  Compiled noTable;
  compile(L"release 12.5;\r\ngridvale(units=0)\r\n", noTable);
  EXPECT_EQ(noTable.instance, nullptr);
  EXPECT_EQ(noTable.error, syntaxLine(3, 1));

  Compiled groupFirst;
  compile(L"release 12.5;\r\ngroup(level=1 by=(1))\r\n" + kTable, groupFirst);
  EXPECT_EQ(groupFirst.instance, nullptr);
  EXPECT_EQ(groupFirst.error.rfind(L"Line 2", 0), 0u) << groupFirst.error;

  Compiled empty;
  compile(withTable(L"combine()\r\n"), empty);
  EXPECT_NE(empty.instance, nullptr) << empty.error;
}

TEST(SyntaxCompile, ReportAttributeRanges) {
  const wchar_t* failing[] = {
      L"processing=10",        L"units=4",
      L"print.orientation=4",  L"print.color=3",
      L"print.quality=5",      L"print.paper.size=32001",
      L"rows_per_detail=0",    L"row.resize=0",
      L"print.copies=-1",      L"label.shape=star",
      L"selected.mouse=maybe", L"print.documentname=word",
      L"units=\"1\"",
  };
  for (const wchar_t* attribute : failing) {
    Compiled c;
    compile(withTable(std::wstring(L"gridvale(") + attribute + L")\r\n"), c);
    EXPECT_EQ(c.instance, nullptr) << attribute;
    EXPECT_EQ(c.error.rfind(L"Line 2  Column ", 0), 0u) << attribute << L": " << c.error;
  }

  Compiled c;
  compile(withTable(L"gridvale(print.copies=0 brushmode=9 gradient.color=\"255\" label.shape=Oval "
                    L"grid.color=65535 print.printername= units=(2) timer_interval=-5)\r\n"),
          c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  EXPECT_EQ(c.instance->print.copies, 1);
  EXPECT_EQ(c.instance->background.brushMode, 0);
  EXPECT_EQ(c.instance->background.gradientColor, 255u);
  EXPECT_EQ(c.instance->label.shape, 3);
  EXPECT_EQ(c.instance->gridColor, -1);  // kept as a signed 16-bit value
  EXPECT_EQ(c.instance->print.printerName, nullptr);
  EXPECT_EQ(c.instance->units, 2);
  EXPECT_EQ(static_cast<int32_t>(c.instance->timerIntervalSetting), -5);

  Compiled quoted;
  compile(withTable(L"gridvale(brushmode=\"3\")\r\n"), quoted);
  ASSERT_NE(quoted.instance, nullptr) << quoted.error;
  EXPECT_EQ(quoted.instance->background.brushMode, 3);
}

TEST(SyntaxCompile, RepeatedReportSectionResetsDefaults) {
  Compiled c;
  compile(withTable(L"gridvale(units=2 print.margin.left=50 grid.columnmove=no nouserprompt=yes)\r\n"
                    L"gridvale(timer_interval=7)\r\n"),
          c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  EXPECT_EQ(c.instance->units, 0);
  EXPECT_EQ(c.instance->print.marginLeft, 0);
  EXPECT_EQ(c.instance->timerIntervalSetting, 7u);
  EXPECT_TRUE(c.instance->modeFlags & GV_MODE_GRID_COLUMNMOVE);
  EXPECT_FALSE(c.instance->modeFlags & GV_MODE_NOUSERPROMPT);

  // Texts, the pointer and the other options of the first section are not kept either.
  Compiled texts;
  compile(withTable(L"gridvale(print.documentname=\"Doc\" print.printername=\"P\" print.filename=\"f.prn\" "
                    L"print.page.range=\"1-2\" message.title=\"T\" pointer=\"Cross!\" selected.mouse=yes "
                    L"ole.client.class=\"C\" ole.client.name=\"N\" print.copies=3 nouserprompt=yes)\r\n"
                    L"gridvale(units=1)\r\n"),
          texts);
  ASSERT_NE(texts.instance, nullptr) << texts.error;
  const GVInstance* i = texts.instance;
  EXPECT_EQ(i->units, 1);
  EXPECT_EQ(i->print.documentName, nullptr);
  EXPECT_EQ(i->print.printerName, nullptr);
  EXPECT_EQ(i->print.fileName, nullptr);
  EXPECT_EQ(i->print.pageRange, nullptr);
  EXPECT_EQ(i->messageTitle, nullptr);
  EXPECT_EQ(i->mousePointer, nullptr);
  EXPECT_FALSE(i->stateFlags & GV_STATE_SELECTED_MOUSE);
  ASSERT_NE(i->rowData, nullptr);
  EXPECT_EQ(i->rowData->oleClientClass, nullptr);
  EXPECT_EQ(i->rowData->oleClientName, nullptr);
  EXPECT_EQ(i->print.copies, 1);
  EXPECT_FALSE(i->modeFlags & GV_MODE_NOUSERPROMPT);
}

TEST(SyntaxCompile, BandsAndGroups) {
  Compiled c;
  compile(withTable(L"gridvale(processing=0)\r\n"
                    L"header(height=40)\r\n"
                    L"header[3](height=30)\r\n"
                    L"header[2](height=20 height.autosize=yes)\r\n"
                    L"detail(height=100 pointer=\"Arrow!\")\r\n"
                    L"summary(height=7)\r\n"
                    L"footer(height=9)\r\n") +
              L"group(level=10 header.height=15 trailer.height=5 by=(1 , \"b\") newpage=yes sort=\"a\")\r\n"
              L"group(level=5 header.height=11 by=(\"a\") header.suppress=yes)\r\n",
          c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  GVInstance* instance = c.instance;
  ASSERT_EQ(headerCount(instance), 3);
  EXPECT_EQ(instance->headerBands->height, 40);
  EXPECT_EQ(instance->headerBands->next->height, 20);
  EXPECT_EQ(instance->headerBands->next->autoSize, 1);
  EXPECT_EQ(instance->headerBands->next->headerIndex, 1);
  EXPECT_EQ(instance->headerBands->next->next->height, 30);
  EXPECT_EQ(instance->headerBands->next->next->previous, instance->headerBands->next);
  EXPECT_EQ(instance->detailBand->height, 100);
  ASSERT_NE(instance->detailBand->pointer, nullptr);
  EXPECT_STREQ(gvAttrValue(static_cast<GVExprNode*>(instance->detailBand->pointer))->text, L"Arrow!");
  EXPECT_TRUE(instance->stateFlags & GV_STATE_OBJECT_POINTERS);
  EXPECT_EQ(instance->summaryBand->height, 7);
  EXPECT_EQ(instance->footerBand->height, 9);

  // Levels 5 and 10 become 0 and 1, in level order.
  ASSERT_NE(instance->groups, nullptr);
  GVGroupRecord* first = instance->groups;
  GVGroupRecord* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->level, 0);
  EXPECT_EQ(first->header.height, 11);
  EXPECT_EQ(first->headerSuppress, 1);
  EXPECT_EQ(second->level, 1);
  EXPECT_EQ(second->byCount, 2);
  EXPECT_EQ(second->newPage, 1);
  ASSERT_NE(second->sort, nullptr);
  EXPECT_EQ(instance->groupCount, 2);
  EXPECT_EQ(instance->groupHeaderHeight, 26);

  // The report object holds the bands and groups.
  GVGridvale* report = instance->report;
  ASSERT_NE(report, nullptr);
  int headers = 0;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) ++headers;
  EXPECT_EQ(headers, 3);
  ASSERT_NE(report->FirstGroup(), nullptr);
  EXPECT_EQ(report->FirstGroup()->next, report->LastGroup());
  EXPECT_TRUE(report->GroupFlags() & GV_GROUPS_HEADER_SUPPRESS);
}

TEST(SyntaxCompile, GroupSectionErrors) {
  const wchar_t* failing[] = {
      L"group(level=1)",         // no BY
      L"group(level=0 by=(1))",  // level 0
      L"group(level=1 by=(9))",  // no such column
      L"group(level=1 by=(1)",   // missing ")"
      L"group(level=1 by=(1) nosuch=1)",
  };
  for (const wchar_t* body : failing) {
    Compiled c;
    compile(withTable(L"") + body + L"\r\n", c);
    EXPECT_EQ(c.instance, nullptr) << body;
    EXPECT_EQ(c.error.rfind(L"Line ", 0), 0u) << body;
  }
}

TEST(SyntaxCompile, RichTextPartsNeedStyleSeven) {
  Compiled plain;
  compile(withTable(L"detail(text=\"body\")\r\n"), plain);
  EXPECT_EQ(plain.instance, nullptr);

  Compiled rich;
  compile(withTable(L"gridvale(processing=7 richtext.wordwrap=no richtext.toolbar=yes)\r\n"
                    L"detail(text=\"body\")\r\n"),
          rich);
  ASSERT_NE(rich.instance, nullptr) << rich.error;
  ASSERT_NE(rich.instance->richTextSettings, nullptr);

  Compiled height;
  compile(withTable(L"gridvale(processing=7)\r\ndetail(height=5)\r\n"), height);
  EXPECT_EQ(height.instance, nullptr);
}

TEST(SyntaxCompile, MalformedSourcesNeverCrash) {
  const wchar_t* sources[] = {
      L"release 12.5;\r\ngridvale(message.title=\"unterminated)\r\n",
      L"release 12.5;\r\ngridvale(units=1",
      L"release 12.5;\r\n)))(((",
      L"release 12.5;\r\n@#$%^&*",
      L"release 12.5;\r\ngridvale(units=)",
      L"release 12.5;\r\ngridvale(units=1))",
      L"release 12.5;\r\nheader[(height=1)",
      L"release 12.5;\r\nheader[2(height=1)",
      L"release 12.5;\r\n\"just a string\"",
      L"release 12.5;\r\ngroup(",
      L"release",
      L"release 12.5;\r\nsparse()",
      L"release 12.5;\r\nsparse(names=1)",
      L"release 12.5;\r\n/* an open comment",
  };
  for (const wchar_t* source : sources) {
    Compiled c;
    compile(source, c);
    EXPECT_EQ(c.instance, nullptr) << source;
    EXPECT_FALSE(c.error.empty()) << source;
  }
}

TEST(SyntaxCompile, ErrorBoxesFollowNoUserPrompt) {
  KcClearLastMessage();
  GVInstance* quiet = gvCompile((L"release 12.5;\r\ngridvale(nouserprompt=yes)\r\nbogus()\r\n" + kTable).c_str(),
                                nullptr, nullptr, nullptr);
  EXPECT_EQ(quiet, nullptr);
  EXPECT_STREQ(KcLastMessage(), L"");

  KcClearLastMessage();
  GVInstance* loud = gvCompile(L"release 16;\r\n", nullptr, nullptr, nullptr);
  EXPECT_EQ(loud, nullptr);
  EXPECT_NE(std::wstring(KcLastMessage()).find(kBadRelease), std::wstring::npos) << KcLastMessage();
  KcClearLastMessage();
}

TEST(SyntaxCompile, SparseSection) {
  Compiled c;
  compile(withTable(L"sparse(names=\"a\tb\")\r\n"), c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  EXPECT_STREQ(c.instance->sparseText, L"a\tb");
}

// --- the writer --------------------------------------------------------------------------------

TEST(SyntaxWriter, ReportClauseAndRoundTrip) {
  const std::wstring source =
      withTable(
          L"gridvale(units=1 processing=1 timer_interval=3 color=255 print.documentname=\"Doc ~\"1~\"\" "
          L"print.margin.left=10 print.prompt=yes print.preview.outline=no print.columns=2 "
          L"grid.lines=1 grid.columnmove=no row.resize=1 rows_per_detail=2 hidegrayline=yes "
          L"pointer=\"Cross!\" picture.file=\"c:~\\pic.bmp\")\r\n"
          L"header(height=40)\r\nheader[2](height=20)\r\n"
          L"detail(height=100 height.autosize=yes pointer=\"Arrow!\")\r\n") +
      L"group(level=1 header.height=15 by=(1 \"b\") resetpagecount=yes sort=\"a\")\r\n"
      L"sparse(names=\"a\")\r\n";
  Compiled first;
  compile(source, first);
  ASSERT_NE(first.instance, nullptr) << first.error;
  const std::wstring text = written(first.instance);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind(L"release 17;\r\ngridvale ( units=1 timer_interval=3 processing=1 color=255 brushmode=0", 0), 0u)
      << text;
  for (const wchar_t* piece :
       {L" picture.file=\"c:~\\pic.bmp\" ", L" pointer=\"Cross!\" ", L" print.documentname=\"Doc ~\"1~\"\" ",
        L" print.orientation=0 print.margin.left=10 ", L" print.prompt=yes", L" print.preview.outline=no",
        L" print.columns=2", L" grid.lines=1 grid.columnmove=no", L" selected.mouse=yes hidegrayline=yes",
        L" row.resize=1", L" rows_per_detail=2)\r\n", L"header[1](height=40 ", L"header[2](height=20 ",
        L"summary(height=0 ", L"detail(height=100 pointer=\"Arrow!\"  height.autosize=yes)\r\n",
        L"group(level=1 header.height=15 trailer.height=0 by=(\"#1\" \"b\"  ) ", L" sort=\" a A \"",
        L"resetpagecount=yes )\r\n", L"sparse(names=\"a\")\r\n"})
    EXPECT_NE(text.find(piece), std::wstring::npos) << piece << L"\n" << text;
  EXPECT_EQ(text.find(L"print.filename"), std::wstring::npos);
  EXPECT_EQ(text.find(L"print.columns.width"), std::wstring::npos);

  Compiled second;
  compile(text, second);
  ASSERT_NE(second.instance, nullptr) << second.error << L"\n" << text;
  EXPECT_EQ(written(second.instance), text);
}

TEST(SyntaxWriter, SourceWrittenAgainAndDescribedIsTheSame) {
  // Enough objects of varying length for the buffer of the first write to be sized
  // while it is written, then the text written again, described alone, behind and in
  // front of another answer and twice, and compiled and written once more.
  std::wstring source = withTable(L"gridvale(units=1 processing=1)\r\nheader(height=40)\r\ndetail(height=100)\r\n");
  for (int i = 0; i < 70; ++i) {
    const std::wstring n = std::to_wstring(i);
    source += L"text(band=" + std::wstring(i % 3 ? L"header" : L"detail") + L" text=\"Label ~\"" + n + L"~\" ~~ " +
              std::wstring((i * 37) % 211, L'w') + L"\" x=\"" + n + L"\" y=\"2\" height=\"10\" width=\"30\" name=t_" +
              n + L" background.mode=\"2\" background.color=\"" + n + L"\" background.gradient.color=\"5\")\r\n";
  }
  source += L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=a tabsequence=10)\r\n";
  Compiled c;
  compile(source, c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  const std::wstring first = written(c.instance);
  ASSERT_GT(first.size(), 15000u);
  for (const wchar_t* piece : {L"text=\"Label ~\"69~\" ~~ ", L"name=t_69 ", L"background.mode=\"2\" ",
                               L"background.color=\"69\" background.gradient.color=\"5\" ", L" tabsequence=10 "})
    EXPECT_NE(first.find(piece), std::wstring::npos) << piece;
  EXPECT_EQ(written(c.instance), first);

  auto describe = [&](const wchar_t* request) {
    wchar_t* answer = Get_Describe(c.instance, request);
    const std::wstring result = answer ? answer : L"(none)";
    if (answer) KcPoolFree(c.instance->pool, answer);
    return result;
  };
  EXPECT_EQ(describe(L"gridvale.syntax"), first);
  EXPECT_EQ(describe(L"gridvale.processing gridvale.syntax"), L"1\n" + first);
  EXPECT_EQ(describe(L"gridvale.syntax gridvale.processing"), first + L"\n1");
  EXPECT_EQ(describe(L"gridvale.syntax gridvale.syntax"), first + L"\n" + first);

  Compiled again;
  compile(first, again);
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_EQ(written(again.instance), first);
}

TEST(SyntaxWriter, LabelReportWritesItsShapeBare) {
  Compiled c;
  compile(withTable(L"gridvale(processing=2 label.name=\"L1\" label.shape=oval label.width=100 label.sheet=yes)\r\n"),
          c);
  ASSERT_NE(c.instance, nullptr) << c.error;
  const std::wstring text = written(c.instance);
  EXPECT_NE(text.find(L" label.name=\"L1\" label.width=100 "), std::wstring::npos) << text;
  EXPECT_NE(text.find(L" label.sheet=yes label.shape=oval label.ellipse_height=0"), std::wstring::npos) << text;
  EXPECT_EQ(text.find(L"grid.lines"), std::wstring::npos);
  Compiled again;
  compile(text, again);
  ASSERT_NE(again.instance, nullptr) << again.error;
  EXPECT_EQ(written(again.instance), text);
}
