// The words of the expression language: keywords, operators, literals and the
// recognition of columns, named values and retrieval arguments.
#include <cwctype>
#include <string>

#include "expr/tests/expr_fixture.h"

using namespace exprtest;

namespace {

// Adds direct access to the parser's single steps; tests that need a finished tree or a message
// use the fixture's helpers instead.
class Lexer : public ExprFixture {
 protected:
  // Runs `step` on a parser over the text and gives what it returned.
  template <typename Step>
  auto onParser(const wchar_t* text, Step step) {
    GVExprParser parser;
    EXPECT_TRUE(gvExprParserOpen(&parser, ctx, text));
    // The result is held while the parser is closed, so a step should return a number or a copied
    // string, not a pointer into the parser's tokens.
    auto result = step(parser);
    gvExprParserClose(&parser);
    return result;
  }
};

// Variant 0 is lower case, 1 upper case, and any other value alternates starting with upper case:
// "count" becomes "CoUnT" for variant 2.
std::wstring mixedCase(const wchar_t* name, int variant) {
  std::wstring out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    bool upper = variant == 0 ? false : variant == 1 ? true : (i % 2 == 0);
    out[i] = static_cast<wchar_t>(upper ? std::towupper(out[i]) : std::towlower(out[i]));
  }
  return out;
}

TEST_F(Lexer, KeywordTableIsSortedForACaseInsensitiveSearch) {
  for (int i = 1; i < 151; ++i) {
    std::wstring a = mixedCase(gvExprKeywords[i - 1].name, 0), b = mixedCase(gvExprKeywords[i].name, 0);
    // The comparison is strict, so two entries that differ only in case fail as well as two in the
    // wrong order.
    EXPECT_LT(a, b) << i;
  }
}

TEST_F(Lexer, EveryKeywordIsFoundInAnyCase) {
  for (const GVExprKeyword& k : gvExprKeywords)
    for (int variant = 0; variant < 3; ++variant) {
      std::wstring word = mixedCase(k.name, variant);
      // Each spelling gets a parser of its own, and `word` outlives it because the parser is
      // opened on the string's own characters.
      uint16_t code = onParser(word.c_str(), [](GVExprParser& p) { return gvExprLookupKeyword(&p); });
      EXPECT_EQ(code, k.code) << testing::PrintToString(word);
    }
}

TEST_F(Lexer, LongAndShortCumulativeFormsShareTheirCode) {
  static const struct {
    const wchar_t *longForm, *shortForm;
    uint16_t code;
  } pairs[] = {{L"CUMULATIVESUM", L"cumsum", 59},     {L"CumulativeAvg", L"CUMAVG", 61},
               {L"cumulativecount", L"CumCount", 60}, {L"CUMULATIVEMAX", L"cummax", 63},
               {L"CUMULATIVEMIN", L"cummin", 67},     {L"CUMULATIVEPERCENT", L"cumpct", 62}};
  for (const auto& p : pairs) {
    // Searches the table directly, without a scanner, so a failure here points to the table or the
    // search and not to how words are split.
    EXPECT_EQ(gvExprFindKeyword(gvExprKeywords, 151, p.longForm), p.code);
    EXPECT_EQ(gvExprFindKeyword(gvExprKeywords, 151, p.shortForm), p.code);
  }
}

TEST_F(Lexer, ANonKeywordIsGivenBack) {
  // A failed lookup must leave the word in the scanner. Here the next word taken is still
  // "amount"; had the lookup consumed it, "+" would come next and the step would return an empty
  // string.
  std::wstring next = onParser(L"amount + 1", [](GVExprParser& p) {
    EXPECT_EQ(gvExprLookupKeyword(&p), GV_EXPR_NO_KEYWORD);
    KcLexToken* word = KcLexTakeValue(p.scanner, KC_LEX_WORD);
    // Copied before the release, after which the token may no longer be read.
    std::wstring text = word ? word->text : L"";
    KcLexRelease(p.pool, word);
    return text;
  });
  EXPECT_EQ(next, L"amount");
  EXPECT_EQ(onParser(L"'text'", [](GVExprParser& p) { return gvExprLookupKeyword(&p); }), GV_EXPR_NO_KEYWORD);
}

TEST_F(Lexer, OperatorsAreReadFromPunctuationAndWords) {
  // 0 is a real operator code, that of "<", so the answer for no operator is 175 and callers
  // cannot test for zero. "<=" and "<>" check that two characters are read as one operator rather
  // than stopping at "<".
  static const struct {
    const wchar_t* text;
    uint16_t code;
  } cases[] = {{L"*", 48},   {L"+", 49},  {L"-", 50},  {L"/", 51},    {L"<", 0},         {L"<=", 1},   {L"<>", 2},
               {L"=", 3},    {L">", 4},   {L">=", 5},  {L"and", 44},  {L"Between", 254}, {L"IN", 249}, {L"like", 248},
               {L"NOT", 46}, {L"or", 45}, {L"^", 159}, {L"for", 175}, {L",", 175},       {L")", 175},  {L"", 175}};
  for (const auto& c : cases)
    EXPECT_EQ(onParser(c.text, [](GVExprParser& p) { return gvExprReadOperator(&p); }), c.code)
        << testing::PrintToString(std::wstring(c.text));
}

TEST_F(Lexer, PowerIsAnOperatorWithOrWithoutBlanks) {
  // The blanks vary on both sides because "^" has to be split from a digit that touches it.
  for (const wchar_t* text : {L"2^3", L"2 ^ 3", L"2^ 3", L"2 ^3"}) {
    GVExprNode* node = tree(text);
    EXPECT_EQ(codeOf(node), GV_EXPR_POWER) << testing::PrintToString(std::wstring(text));
  }
}

TEST_F(Lexer, PrecedenceOfEveryOperatorFamily) {
  // A larger number binds tighter: "*" and "/" (48, 51) give 6 against 5 for "+" and "-" (49, 50),
  // and "^" (159) gives 7. "and" and "or" (44, 45) share level 1. The parser's text is empty
  // because the code is passed as an argument.
  static const struct {
    uint16_t code;
    int precedence;
  } cases[] = {{44, 1},  {45, 1},  {0, 2},   {5, 2},  {46, 3}, {248, 4}, {249, 4}, {254, 4}, {251, 4},
               {257, 4}, {333, 4}, {334, 4}, {49, 5}, {50, 5}, {48, 6},  {51, 6},  {159, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(onParser(L"", [&](GVExprParser& p) { return gvExprPrecedence(&p, c.code); }), c.precedence);
  // For a code without a precedence the function returns 0 and records the message number in the
  // parser, so both are checked within the same step.
  uint16_t message = onParser(L"", [](GVExprParser& p) {
    EXPECT_EQ(gvExprPrecedence(&p, 94), 0);
    return p.errorNumber;
  });
  EXPECT_EQ(message, GV_MSG_NO_PRECEDENCE);
}

TEST_F(Lexer, TakeExactAndClosingBracket) {
  // The wanted word is given in lower case and matches "WHEN", so "exact" does not cover case.
  EXPECT_EQ(onParser(L"WHEN", [](GVExprParser& p) { return gvExprTakeExact(&p, L"when", KC_LEX_WORD); }), 1);
  EXPECT_EQ(onParser(L"then",
                     [](GVExprParser& p) {
                       // A miss must not consume the word. The two results are packed as tens and
                       // units: 0 for "when", then 1 for "then", gives 1; had the miss eaten the
                       // word, the sum would be 0.
                       int taken = gvExprTakeExact(&p, L"when", KC_LEX_WORD);
                       return taken * 10 + gvExprTakeExact(&p, L"then", KC_LEX_WORD);
                     }),
            1);
  // "])" glued: the "]" is taken and ")" is read again.
  EXPECT_EQ(onParser(L"])",
                     [](GVExprParser& p) {
                       // Packed the same way: 1 for the bracket and 1 for the parenthesis read
                       // afterwards give 11, while a lost ")" would give 10.
                       int bracket = gvExprTakeClosingBracket(&p, L"]", KC_LEX_PUNCT);
                       return bracket * 10 + KcLexTakeToken(p.scanner, KC_LEX_CLOSE);
                     }),
            11);
  EXPECT_EQ(onParser(L")", [](GVExprParser& p) { return gvExprTakeClosingBracket(&p, L"]", KC_LEX_PUNCT); }), 0);
}

TEST_F(Lexer, NumberLiteralsUseTheLocaleSeparator) {
  // The separator is not part of the context, so a changed value would carry over into later tests
  // unless it is put back.
  wchar_t saved = gvExprDecimalSeparator();
  for (wchar_t separator : {L',', L'.'}) {
    gvExprSetDecimalSeparator(separator);
    // The text keeps its point under both settings and must still give 1.5; the separator may
    // affect the conversion inside but not the syntax.
    EXPECT_DOUBLE_EQ(gvExprNumberLiteralValue(L"1.5"), 1.5);
    GVExprNode* node = tree(L"1.5");
    ASSERT_EQ(codeOf(node), GV_EXPR_NUMBER);
    EXPECT_DOUBLE_EQ(reinterpret_cast<GVExprNumberLiteral*>(node)->value, 1.5);
  }
  gvExprSetDecimalSeparator(saved);
}

TEST_F(Lexer, Literals) {
  GVExprNode* node = tree(L"42");
  ASSERT_EQ(codeOf(node), GV_EXPR_NUMBER);
  EXPECT_DOUBLE_EQ(reinterpret_cast<GVExprNumberLiteral*>(node)->value, 42.0);

  node = tree(L"'text'");
  ASSERT_EQ(codeOf(node), GV_EXPR_STRING);
  // One reference means that the node alone holds the token once the parser is closed.
  EXPECT_EQ(reinterpret_cast<GVExprStringLiteral*>(node)->token->refCount, 1);

  // Nineteen significant digits are more than a double can hold reliably, so the literal becomes a
  // decimal, and its text must come back unchanged to show that no digit was rounded.
  node = tree(L"12345678901234567.25");
  ASSERT_EQ(codeOf(node), GV_EXPR_DECIMAL);
  wchar_t text[KC_DEC_TEXT_SIZE];
  KcDecToText(text, &reinterpret_cast<GVExprDecimalLiteral*>(node)->value);
  EXPECT_STREQ(text, L"12345678901234567.25");

  node = tree(L"2024-02-29");
  ASSERT_EQ(codeOf(node), GV_EXPR_DATE);
  const KcDateTime& date = reinterpret_cast<GVExprDateTimeLiteral*>(node)->value;
  // Years count from 1900 and months from 0, while days count from 1: 2024-02-29 is stored as 124,
  // 1, 29.
  EXPECT_EQ(date.year, 124);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 29);

  EXPECT_EQ(codeOf(tree(L"10:30")), GV_EXPR_TIME);
  EXPECT_EQ(codeOf(tree(L"2024-01-02 10:30:00")), GV_EXPR_DATETIME);
  // A literal the date parser rejects still gives its node.
  EXPECT_EQ(codeOf(tree(L"2023-02-30")), GV_EXPR_DATE);
}

TEST_F(Lexer, ColumnReferences) {
  // The code follows the column's type, so "amount" and "qty" both give 24. "#2[-3]" reads as
  // column 2 with row offset -3, and the "emp." qualifier leaves the column found unchanged.
  static const struct {
    const wchar_t* text;
    uint16_t code, column, original;
    int16_t offset;
  } cases[] = {{L"#1", 25, 1, 0, 0},          {L"#3.original", 285, 3, 1, 0},
               {L"name", 25, 1, 0, 0},        {L"NAME.Original", 25, 1, 1, 0},
               {L"emp.amount", 24, 2, 0, 0},  {L"emp.amount.original", 24, 2, 1, 0},
               {L"hired", 26, 4, 0, 0},       {L"start", 27, 5, 0, 0},
               {L"stamp", 28, 6, 0, 0},       {L"qty", 24, 8, 0, 0},
               {L"amount[-1]", 24, 2, 0, -1}, {L"amount[2]", 24, 2, 0, 2},
               {L"#2[-3]", 24, 2, 0, -3},     {L"amount_t", 24, 2, 0, 0}};
  for (const auto& c : cases) {
    auto* ref = reinterpret_cast<GVExprColumnRef*>(tree(c.text));
    ASSERT_NE(ref, nullptr) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(ref->head.code, c.code) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(ref->column, c.column);
    EXPECT_EQ(ref->original, c.original);
    EXPECT_EQ(ref->rowOffset, c.offset);
  }
  // The column table is indexed by column number. "hired" (4) was parsed above and is marked,
  // while no case names "pic" (7).
  EXPECT_EQ(ctx->columns[4].referenced, 1);
  EXPECT_EQ(ctx->columns[7].referenced, 0);
}

TEST_F(Lexer, ColumnNamesAreLowerCasedInTheTable) {
  // The fixture supplies this name as "Name", so the lower-casing is the context's work.
  EXPECT_STREQ(ctx->columns[1].name, L"name");
  // One more than the eight columns, because entry 0 is not a column.
  EXPECT_EQ(ctx->columnBound, 9);
}

TEST_F(Lexer, AColumnObjectNameKeepsTheObject) {
  // No column has this name, so it is found through its object, and the reference remembers that
  // object.
  auto* ref = reinterpret_cast<GVExprColumnRef*>(tree(L"amount_t"));
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(ref->columnObject, nullptr);
  EXPECT_STREQ(ref->columnObject->name, L"amount_t");
  // "name" is both a column and an object. In a plain expression the column wins and no object is
  // kept; as the argument of lookupdisplay the same word is bound to the object.
  auto* direct = reinterpret_cast<GVExprColumnRef*>(tree(L"name"));
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->columnObject, nullptr);
  GVExprNode* lookup = tree(L"lookupdisplay(name)");
  ASSERT_EQ(codeOf(lookup), 189);
  EXPECT_EQ(reinterpret_cast<GVExprColumnRef*>(child(lookup, 0))->columnObject, nameObject);
}

TEST_F(Lexer, BadColumnReferencesGiveMessage31) {
  // "#0" and "#9" lie just outside the eight columns, and "#99999" exceeds 16 bits. "#7" and "pic"
  // are the same blob column, which cannot be referenced by number or by name. The others have a
  // wrong suffix or a broken offset.
  for (const wchar_t* text :
       {L"#0", L"#9", L"#99999", L"#7", L"pic", L"#3.foo", L"amount[", L"amount[-x]", L"amount[1", L"#2[-]"})
    EXPECT_EQ(messageOf(text), GV_MSG_BAD_COLUMN) << testing::PrintToString(std::wstring(text));
  // messageOf yields only the number, so one case also goes through gvExprParse to check the text
  // handed to the user.
  EXPECT_EQ(value(L"#0").error, message(GV_MSG_BAD_COLUMN));
}

TEST_F(Lexer, AGluedOffsetBracketStillClosesTheCall) {
  GVExprNode* node = tree(L"abs(amount[-1])");
  ASSERT_EQ(codeOf(node), 138);
  EXPECT_EQ(reinterpret_cast<GVExprColumnRef*>(child(node, 0))->rowOffset, -1);
  // The same with a comma directly after the bracket: it must remain to separate the arguments.
  EXPECT_EQ(codeOf(tree(L"mod(amount[1], 2)")), 115);
}

TEST_F(Lexer, ANameFollowedByParenthesisIsACall) {
  GVExprNode* node = tree(L"amount(1)");  // the hook knows a function "amount"
  ASSERT_EQ(codeOf(node), 185);
  EXPECT_STREQ(reinterpret_cast<GVExprExternalCall*>(node)->name, L"amount");
}

TEST_F(Lexer, NamedValues) {
  GVExprNode* node = tree(L"Total");
  ASSERT_EQ(codeOf(node), 204);
  // The text says "Total", yet the node carries the name in lower case.
  EXPECT_STREQ(reinterpret_cast<GVExprNamedRef*>(node)->name, L"total");
  EXPECT_EQ(codeOf(tree(L"label.anything")), 205);
  // A placeholder is no named value; the word then names nothing, and the message says so.
  Parsed p = value(L"pending");
  EXPECT_EQ(p.node, nullptr);
  EXPECT_EQ(p.error, L"'pending' is not a known column.");
}

TEST_F(Lexer, NamedValuesFromTheAlternativeTable) {
  // With the object table detached, names are looked up in `namedValues`. Nothing is lost, as
  // TearDown destroys the table through `objects`.
  ctx->namedObjects = nullptr;
  KCHASH values = KcHashCreate(7, &gvExprNamedValueKey, KC_HASH_NOCASE, 0, pool, nullptr);
  GVExprNamedValue entries[] = {{const_cast<wchar_t*>(L"when_due"), 2, 3}, {const_cast<wchar_t*>(L"other"), 1, 1}};
  for (auto& e : entries) KcHashInsert(values, &e);
  ctx->namedValues = values;
  EXPECT_EQ(codeOf(tree(L"when_due")), 206);
  EXPECT_EQ(value(L"other").node, nullptr);
  // The entries live on this test's stack, so the context must let go of the table before the test
  // returns.
  ctx->namedValues = nullptr;
  KcHashDestroy(values);
}

TEST_F(Lexer, RetrievalArguments) {
  // `index` is the zero-based place in the fixture's list. "arg_n" and "arg_list" have the same
  // type, 2, and differ in the last field, which is enough to turn 239 into 240.
  static const struct {
    const wchar_t* text;
    uint16_t code, index;
  } cases[] = {{L"ARG_S", 240, 0}, {L"arg_n", 239, 1}, {L"arg_d", 241, 2}, {L"arg_list", 240, 3}};
  for (const auto& c : cases) {
    GVExprNode* node = tree(c.text);
    ASSERT_EQ(codeOf(node), c.code);
    EXPECT_EQ(reinterpret_cast<GVExprArgumentRef*>(node)->index, c.index);
  }
}

TEST_F(Lexer, HostVariablesWhenTheTableHasNoArguments) {
  // Argument names must be out of the way for the host variables to be consulted.
  ctx->retrieveArgs = nullptr;
  auto* vars = static_cast<GVExprHostVarList*>(
      KcPoolAlloc(pool, offsetof(GVExprHostVarList, entries) + 2 * sizeof(GVExprHostVar), nullptr));
  vars->count = 2;
  // The type numbers are not those of retrieval arguments: 2 gives 240 here, but 239 for "arg_n".
  vars->entries[0] = {const_cast<wchar_t*>(L"hv_date"), 5};
  vars->entries[1] = {const_cast<wchar_t*>(L"hv_text"), 2};
  ctx->hostVars = vars;
  EXPECT_EQ(codeOf(tree(L"hv_date")), 241);
  EXPECT_EQ(codeOf(tree(L"hv_text")), 240);
  // The marker entry turns external functions off.
  EXPECT_NE(value(L"myfunc(1)").node, nullptr);
  vars->entries[0] = {const_cast<wchar_t*>(L"GVD"), 3};
  EXPECT_EQ(value(L"myfunc(1)").node, nullptr);
  ctx->hostVars = nullptr;
}

}  // namespace
