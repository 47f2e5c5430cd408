// The expression parser: structure, typing, messages, special forms, functions
// and attribute values.
#include <cfloat>
#include <string>

#include "expr/tests/expr_fixture.h"
#include "kxcommon/kc_base.h"

using namespace exprtest;

namespace {

using Parser = ExprFixture;

// Copies the literal into a wstring, so that testing::PrintToString prints its characters and a
// failed row of a case table names its own text. The pointer must not be null.
std::wstring show(const wchar_t* text) { return text; }

// Each tree is checked from the root down: an ASSERT on a node's code comes before its children
// are read, because child() makes sense only on a node of the expected shape.
TEST_F(Parser, OperatorsGroupByPrecedenceAndAssociateLeft) {
  // a OR b AND c is (a OR b) AND c.
  GVExprNode* root = tree(L"amount = 1 OR amount = 2 AND amount = 3");
  // AND and OR share one rank here, unlike in C++. With amount = 1 the text means (true OR false)
  // AND false, which is false; if AND bound tighter it would be true.
  ASSERT_EQ(codeOf(root), GV_EXPR_AND);
  EXPECT_EQ(codeOf(child(root, 0)), GV_EXPR_OR);
  // 10 - 2 - 3 is (10 - 2) - 3; 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2.
  root = tree(L"10 - 2 - 3");
  // Left grouping gives 5, right grouping would give 11. The plain number as right child shows
  // that the second minus did not end up below the first.
  ASSERT_EQ(codeOf(root), GV_EXPR_SUB);
  EXPECT_EQ(codeOf(child(root, 0)), GV_EXPR_SUB);
  EXPECT_EQ(codeOf(child(root, 1)), GV_EXPR_NUMBER);
  root = tree(L"2 ^ 3 ^ 2");
  // The left child must be a power again, so the value is 8 ^ 2 = 64 and not 2 ^ 9 = 512.
  ASSERT_EQ(codeOf(root), GV_EXPR_POWER);
  EXPECT_EQ(codeOf(child(root, 0)), GV_EXPR_POWER);
  root = tree(L"1 + 2 * 3 ^ 2");
  // Three ranks in one text: the sum holds the product on its right, and the product holds the
  // power on its right, which makes 1 + 2 * 9 = 19.
  ASSERT_EQ(codeOf(root), GV_EXPR_ADD);
  ASSERT_EQ(codeOf(child(root, 1)), GV_EXPR_MUL);
  EXPECT_EQ(codeOf(child(child(root, 1), 1)), GV_EXPR_POWER);
  root = tree(L"(1 + 2) * 3");
  // Brackets leave no node of their own: the sum hangs directly below the product.
  ASSERT_EQ(codeOf(root), GV_EXPR_MUL);
  EXPECT_EQ(codeOf(child(root, 0)), GV_EXPR_ADD);
}

// The operand types choose the code as well as the operator does. price + price gets 294, but
// amount + price gets 49, so one number operand is enough to leave the decimal codes. The NOT rows
// give 2, 5 and 0: NOT before a comparison picks another comparison, where NOT IN and NOT LIKE put
// a NOT node on top.
TEST_F(Parser, OperatorsGetTheirTypedCode) {
  static const struct {
    const wchar_t* text;
    uint16_t code;
  } cases[] = {{L"name + 1", 94},       {L"1 + name", 94},       {L"amount + price", 49}, {L"price + price", 294},
               {L"price - price", 295}, {L"price * price", 293}, {L"price / price", 296}, {L"price * 2", 48},
               {L"amount = price", 3},  {L"name < 'x'", 6},      {L"name = name", 9},     {L"start >= start", 17},
               {L"hired <> hired", 20}, {L"stamp = hired", 21},  {L"price = price", 289}, {L"price ^ 2", 159},
               {L"-amount", 47},        {L"-price", 292},        {L"amount NOT = 1", 2},  {L"amount NOT < 1", 5},
               {L"amount NOT >= 1", 0}};
  for (const auto& c : cases) EXPECT_EQ(codeOf(tree(c.text)), c.code) << testing::PrintToString(show(c.text));
}

// The operands change places for 'x' = name, so the order in the tree is not the order in the
// text. Code that handles GV_EXPR_STRING_COLUMN_EQ can take child 0 as the column and child 1 as
// the literal.
TEST_F(Parser, AStringColumnEqualToALiteralPutsTheColumnLeft) {
  for (const wchar_t* text : {L"name = 'x'", L"'x' = name"}) {
    GVExprNode* root = tree(text);
    ASSERT_EQ(codeOf(root), GV_EXPR_STRING_COLUMN_EQ);
    EXPECT_EQ(codeOf(child(root, 0)), GV_EXPR_COLUMN_STRING);
    EXPECT_EQ(codeOf(child(root, 1)), GV_EXPR_STRING);
  }
}

// One row per way to fail. Group 0 and group 3 are both refused, while the range test accepts
// groups 1 and 2, so valid group numbers start at 1 and end at the number of groups the fixture
// sets up. Syntax errors and type errors have different numbers, as in amount + (17) and name - 1
// (25).
TEST_F(Parser, Messages) {
  static const struct {
    const wchar_t* text;
    // The message number, not its wording; the mismatch test further down compares the wording.
    uint16_t message;
  } cases[] = {
      {L"(amount = 1) = (amount = 2)", 25},
      {L"name = 1", 109},
      {L"hired = start", 109},
      {L"name - 1", 25},
      {L"amount AND amount = 1", 23},
      {L"-name", 25},
      {L"not amount", 23},
      {L"amount +", 17},
      {L"amount + )", 17},
      {L"amount )", 8},
      {L"amount NOT amount", 8},
      {L"name LIKE 1", 26},
      {L"(amount", 18},
      {L"year", 11},
      {L"abs(amount", 13},
      {L"left(name 2)", 22},
      {L"left(name, 'x')", 25},
      {L"left(1, 2)", 26},
      {L"day(name)", 24},
      {L"hour(name)", 27},
      {L"if(amount, 1, 2)", 23},
      {L"if(amount > 1, 'x', 2)", 12},
      {L"cumavg(amount)", 14},
      {L"CumulativeCount(amount)", 14},
      {L"previous(amount)", 14},
      {L"date(price, 1, 2)", 14},
      {L"sum(name)", 25},
      {L"sum(sum(amount))", 35},
      {L"percent(amount for crosstab)", 36},
      {L"sum(amount for group 0)", 3},
      {L"sum(amount for group 3)", 3},
      {L"sum(amount for)", 3},
      {L"sum(amount for weeks)", 8},
      {L"count(amount distinct name)", 8},
      {L"count(amount for all distinct amount > 1)", 14},
      {L"amount IN (1, 'a')", 8},
      {L"amount IN 1", 8},
      {L"amount IN (1, 2", 8},
      {L"amount BETWEEN 1 5", 8},
      {L"amount BETWEEN 1 AND 'z'", 8},
      {L"name LIKE", 8},
      {L"case(amount)", 14},
      {L"case(amount else 'c')", 14},
      {L"case(amount when 1 to 'z' then 'a')", 8},
      {L"case(amount when 1, 'x' then 'a')", 8},
      {L"case(amount when 1 then 'a' when 2 then 3)", 14},
      {L"case(amount when is 1 then 'a')", 8},
      {L"badtype(1)", 14},
      {L"isexpanded(1, price)", 25},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one has failed.
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.text), c.message) << testing::PrintToString(show(c.text));
}

TEST_F(Parser, SpecialForms) {
  GVExprNode* like = tree(L"name LIKE 'A%' ESCAPE '!'");
  ASSERT_EQ(codeOf(like), GV_EXPR_LIKE);
  // The cast relies on the code check just above: only a GV_EXPR_LIKE node has the GVExprLike
  // layout.
  EXPECT_EQ(codeOf(reinterpret_cast<GVExprLike*>(like)->escape), GV_EXPR_STRING);
  EXPECT_EQ(codeOf(reinterpret_cast<GVExprLike*>(like)->text), GV_EXPR_COLUMN_STRING);
  // The pattern takes in the operators after it.
  EXPECT_EQ(messageOf(L"name LIKE 'A%' AND amount = 1"), GV_MSG_EXPECT_BOOLEAN);
  // Brackets end the pattern early. Without them 'A%' AND amount = 1 is read as the pattern, and
  // its AND then has a string where it needs a boolean.
  EXPECT_EQ(codeOf(tree(L"(name LIKE 'A%') AND amount = 1")), GV_EXPR_AND);

  // The first AND separates the bounds and the second joins two conditions, so BETWEEN must stop
  // after its upper bound. Otherwise the root would not be an AND with the BETWEEN as its left
  // child.
  GVExprNode* between = tree(L"amount BETWEEN 1 AND 5 AND amount = 2");
  ASSERT_EQ(codeOf(between), GV_EXPR_AND);
  ASSERT_EQ(codeOf(child(between, 0)), 254);
  EXPECT_EQ(codeOf(reinterpret_cast<GVExprBetween*>(child(between, 0))->high), GV_EXPR_NUMBER);
  EXPECT_EQ(codeOf(tree(L"name BETWEEN 'a' AND 'm'")), 255);
  EXPECT_EQ(codeOf(tree(L"hired BETWEEN 2024-01-01 AND 2024-12-31")), 256);
  // The same tested column with a number as lower bound gives 254, as above; the decimal lower
  // bound alone moves it to 334.
  EXPECT_EQ(codeOf(tree(L"amount between price and 5")), 334);  // by the lower bound

  GVExprNode* in = tree(L"amount IN (1, 2, price)");
  ASSERT_EQ(codeOf(in), 249);
  auto* list = reinterpret_cast<GVExprValueList*>(child(in, 1));
  ASSERT_EQ(list->head.code, GV_EXPR_VALUE_LIST);
  EXPECT_EQ(list->count, 3);
  // The decimal column price is accepted among numbers, and the list as a whole still counts as a
  // number list.
  EXPECT_EQ(list->elementClass, GV_CLASS_NUMBER);
  EXPECT_EQ(codeOf(tree(L"name IN ('a', 'b')")), 251);
  EXPECT_EQ(codeOf(tree(L"start IN (10:00)")), 253);

  GVExprNode* notIn = tree(L"amount NOT IN (1, 2)");
  // The negation is a node above an unchanged IN node, whose code 249 is the same as without NOT.
  ASSERT_EQ(codeOf(notIn), GV_EXPR_NOT);
  EXPECT_EQ(codeOf(child(notIn, 0)), 249);
  GVExprNode* notLike = tree(L"name not like 'x%'");
  ASSERT_EQ(codeOf(notLike), GV_EXPR_NOT);
  EXPECT_EQ(codeOf(child(notLike, 0)), GV_EXPR_LIKE);

  // A prefix NOT takes the whole rest of the expression.
  GVExprNode* notAll = tree(L"not amount = 1 and amount = 2");
  // With amount = 5 this reads not (false and false), which is true. Were NOT to bind to the first
  // comparison only, the result would be true and false, which is false.
  ASSERT_EQ(codeOf(notAll), GV_EXPR_NOT);
  EXPECT_EQ(codeOf(child(notAll, 0)), GV_EXPR_AND);
}

// For large and small the first argument decides, not the ranking one: large(name, amount, 3) is
// 210 and large(amount, amount, 1) is 209. stdev(price) and sum(price) show that codes for a
// decimal argument do not form one block (171 and 300).
TEST_F(Parser, AggregatesAreTypedByTheirArgument) {
  static const struct {
    const wchar_t* text;
    uint16_t code;
  } cases[] = {{L"sum(price)", 300},
               {L"sum(amount)", 53},
               {L"avg(price)", 302},
               {L"cumsum(price)", 303},
               {L"var(price)", 306},
               {L"varp(price)", 307},
               {L"median(price)", 309},
               {L"mode(price)", 308},
               {L"stdev(price)", 171},
               {L"max(name)", 84},
               {L"min(hired)", 89},
               {L"count(hired)", 57},
               {L"first(start)", 74},
               {L"last(price)", 320},
               {L"count(price)", 325},
               {L"max(amount)", 83},
               {L"large(name, amount, 3)", 210},
               {L"small(price, amount, 2)", 321},
               {L"large(amount, amount, 1)", 209}};
  for (const auto& c : cases) EXPECT_EQ(codeOf(tree(c.text)), c.code) << testing::PrintToString(show(c.text));
}

// Named ranges are stored as negative numbers and groups from zero: group 1 becomes 0 and group 2
// becomes 1. A missing FOR means the same as FOR ALL, and a bare number after FOR is read as a
// group.
TEST_F(Parser, AggregateRangesAndDistinct) {
  static const struct {
    const wchar_t* text;
    int16_t range;
  } cases[] = {{L"sum(amount)", -1},
               {L"sum(amount for all)", -1},
               {L"sum(amount for page)", -2},
               {L"sum(amount for graph)", -3},
               {L"sum(amount for object)", -3},
               {L"sum(amount for crosstab)", -3},
               {L"sum(amount for group 1)", 0},
               {L"sum(amount FOR GROUP 2)", 1},
               {L"sum(amount for 2)", 1}};
  for (const auto& c : cases) {
    auto* node = reinterpret_cast<GVExprAggregate*>(tree(c.text));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->range, c.range) << testing::PrintToString(show(c.text));
    // Without the word DISTINCT the pointer is null. The last check of this test shows the other
    // case: DISTINCT with nothing after it gives a list with count 0, so null and empty must be
    // kept apart.
    EXPECT_EQ(node->distinct, nullptr);
  }
  auto* count = reinterpret_cast<GVExprAggregate*>(tree(L"count(amount for all distinct name, hired)"));
  ASSERT_NE(count, nullptr);
  ASSERT_NE(count->distinct, nullptr);
  ASSERT_EQ(count->distinct->count, 2);
  // Entries keep the written order, and each has the class of its own expression.
  EXPECT_EQ(count->distinct->entries[0].typeClass, GV_CLASS_STRING);
  EXPECT_EQ(count->distinct->entries[1].typeClass, GV_CLASS_DATE);
  auto* empty = reinterpret_cast<GVExprAggregate*>(tree(L"count(amount for all distinct)"));
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(empty->distinct, nullptr);
  EXPECT_EQ(empty->distinct->count, 0);
}

// There is no percent node. percent(x for r) is built as x / sum(x for r), so later code needs to
// know only division and sum.
TEST_F(Parser, PercentFunctionsBecomeDivisions) {
  GVExprNode* percent = tree(L"percent(amount for group 1 distinct name)");
  ASSERT_EQ(codeOf(percent), GV_EXPR_DIV);
  EXPECT_EQ(codeOf(child(percent, 0)), GV_EXPR_COLUMN_NUMBER);
  auto* sum = reinterpret_cast<GVExprAggregate*>(child(percent, 1));
  ASSERT_EQ(sum->head.code, GV_EXPR_SUM);
  // The range and the DISTINCT list move to the sum, because the dividend is the bare column and
  // has no place for them.
  EXPECT_EQ(sum->range, 0);
  EXPECT_NE(sum->distinct, nullptr);
  EXPECT_NE(sum->argument, child(percent, 0));  // each node has one owner

  GVExprNode* cumulative = tree(L"cumulativepercent(amount for page)");
  ASSERT_EQ(codeOf(cumulative), GV_EXPR_DIV);
  // The dividend is a running sum and the divisor the plain total; the divisor carries the page
  // range, -2.
  EXPECT_EQ(codeOf(child(cumulative, 0)), GV_EXPR_CUMSUM);
  EXPECT_EQ(reinterpret_cast<GVExprAggregate*>(child(cumulative, 1))->range, -2);
}

// Argument types and argument count both select the code. mod(price, price) is 324, but one number
// operand gives 115; crosstabsum(1) is 191, and with three arguments it is 228. datetime(hired)
// and datetime(hired, start) share 179.
TEST_F(Parser, BuiltInFunctions) {
  static const struct {
    const wchar_t* text;
    uint16_t code;
  } cases[] = {{L"abs(price)", 310},
               {L"abs(amount)", 138},
               {L"mod(price, price)", 324},
               {L"mod(amount, price)", 115},
               {L"string(hired)", 140},
               {L"string(start, 'hh')", 141},
               {L"string(name)", 180},
               {L"string(price)", 332},
               {L"string(amount)", 139},
               {L"date(name)", 160},
               {L"date(stamp)", 176},
               {L"date(2020, 1, 2)", 177},
               {L"datetime(hired, start)", 179},
               {L"datetime(hired)", 179},
               {L"datetime('x')", 161},
               {L"time(stamp)", 178},
               {L"time('10:00')", 162},
               {L"if(amount > 1, 1, price)", 143},
               {L"if(amount > 1, price, price)", 318},
               {L"if(amount > 1, 'a', 'b')", 144},
               {L"if(amount > 1, hired, hired)", 202},
               {L"if(amount > 1, amount > 2, amount > 3)", 143},
               {L"isnull(name)", 152},
               {L"isnull(start)", 153},
               {L"isnull(amount)", 151},
               {L"isselected()", 156},
               {L"isrownew(1)", 246},
               {L"today()", 130},
               {L"mid(name, 2)", 100},
               {L"pos(name, 'a', 2)", 101},
               {L"replace(name, 1, 2, 'x')", 102},
               {L"fill('ab', 3)", 95},
               {L"hour(stamp)", 132},
               {L"daysafter(hired, hired)", 126},
               {L"relativedate(hired, 1)", 129},
               {L"rgb(1, 2, 3)", 269},
               {L"crosstabsum(1)", 191},
               {L"crosstabsum(1, 2, 'v')", 228},
               {L"crosstabmaxdec(1, 2, 'v')", 330},
               {L"profileint('a', 'b', 'c', 1)", 158},
               {L"paint(name)", 349},
               {L"bitmap('x.bmp')", 166}};
  for (const auto& c : cases) EXPECT_EQ(codeOf(tree(c.text)), c.code) << testing::PrintToString(show(c.text));
  // An IF with boolean branches has the same code as one with number branches, 143, so its result
  // class is a number and not a boolean.
  EXPECT_EQ(gvExprResultType(tree(L"if(amount > 1, amount > 2, amount > 3)")), GV_CLASS_NUMBER);
  // The three arguments are stored as plain fields of the node, not as child expressions.
  auto* xtab = reinterpret_cast<GVExprCrosstabValue3*>(tree(L"crosstabavg(3, 4, 'sales')"));
  ASSERT_EQ(xtab->head.code, 229);
  EXPECT_EQ(xtab->valueNumber, 3);
  EXPECT_EQ(xtab->second, 4);
  EXPECT_STREQ(xtab->valueName, L"sales");
}

TEST_F(Parser, Case) {
  auto* node = reinterpret_cast<GVExprCase*>(tree(L"CASE(amount WHEN 1, 2 THEN 'a' WHEN 3 TO 5 THEN 'b' ELSE 'c')"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->head.code, 259);
  // Counts the WHEN parts only; ELSE is kept apart in otherwise.
  ASSERT_EQ(node->count, 2);
  EXPECT_EQ(node->testedClass, GV_CLASS_NUMBER);
  // The values of one WHEN form a list. WHEN 1, 2 gives two elements, while WHEN 3 TO 5 gives a
  // list with a single range node.
  EXPECT_EQ(reinterpret_cast<GVExprValueList*>(node->pairs[0].when)->count, 2);
  GVExprNode* range = reinterpret_cast<GVExprValueList*>(node->pairs[1].when)->elements[0];
  EXPECT_EQ(codeOf(range), GV_EXPR_WHEN_RANGE);
  EXPECT_EQ(codeOf(node->otherwise), GV_EXPR_STRING);

  auto* is = reinterpret_cast<GVExprCase*>(tree(L"case(amount when is > 5 then price else 1)"));
  ASSERT_NE(is, nullptr);
  // The head code follows the THEN and ELSE results: 259 for strings, 258 for decimal mixed with
  // number, 317 for decimal alone and 260 for dates. The type of the tested expression is held
  // separately in testedClass.
  EXPECT_EQ(is->head.code, 258);  // decimal and number mixed
  EXPECT_EQ(codeOf(reinterpret_cast<GVExprValueList*>(is->pairs[0].when)->elements[0]), 265);
  EXPECT_EQ(codeOf(tree(L"case(name when 'a' then price)")), 317);
  EXPECT_EQ(codeOf(tree(L"case(name when 'a' then hired)")), 260);
}

// The stored name is in lower case whatever the text uses, but the message for an unknown function
// repeats the written form.
TEST_F(Parser, ExternalFunctions) {
  GVExprNode* node = tree(L"MyFunc(1, name, amount > 1, hired, start, price)");
  ASSERT_EQ(codeOf(node), 185);
  auto* call = reinterpret_cast<GVExprExternalCall*>(node);
  EXPECT_STREQ(call->name, L"myfunc");
  EXPECT_EQ(call->count, 6);
  // One type number per argument in call order: number 4, string 6, boolean 7, date 14, time 13
  // and decimal 5.
  EXPECT_EQ(hookLog().types, (std::vector<uint16_t>{4, 6, 7, 14, 13, 5}));
  EXPECT_EQ(codeOf(tree(L"mystr()")), 183);
  EXPECT_EQ(codeOf(tree(L"mydec(1)")), 337);
  // An unknown function compiles to nothing, with a message that names it as written.
  Parsed unknown = value(L"Unknown(1)");
  EXPECT_EQ(unknown.node, nullptr);
  EXPECT_EQ(unknown.error, L"'Unknown' is not a known function.");
  // With no hook, even a name that was found a moment ago counts as unknown.
  ctx->externalHook = nullptr;
  Parsed noHook = value(L"myfunc(1)");
  EXPECT_EQ(noHook.node, nullptr);
  EXPECT_EQ(noHook.error, L"'myfunc' is not a known function.");
}

// Expected code 175 lets the expression choose its own value code; the others ask for one type. A
// decimal is accepted where 35 is expected and keeps its own code, 299. Text lengths are worked
// out from the operands: name + 'abc' is 20 + 3 = 23, and fill('ab', 3) is 2 * 3 = 6.
TEST_F(Parser, TypedValuesForTheExpectedType) {
  static const struct {
    const wchar_t* text;
    uint16_t expected, code;
    uint8_t kind;
    int32_t length;
  } cases[] = {{L"name", 175, 37, 1, 20},        {L"amount", 175, 35, 2, 8},       {L"hired", 175, 41, 3, 12},
               {L"start", 175, 40, 5, 12},       {L"price", 175, 299, 10, 16},     {L"amount > 1", 175, 34, 1, 6},
               {L"price", 35, 299, 10, 16},      {L"amount * 2", 36, 36, 2, 8},    {L"left(name, 5)", 37, 37, 1, 5},
               {L"name + 'abc'", 38, 38, 1, 23}, {L"fill('ab', 3)", 43, 43, 1, 6}, {L"dayname(hired)", 37, 37, 1, 10},
               {L"bitmap('x')", 42, 42, 1, 255}, {L"paint(1)", 350, 350, 1, 255}};
  for (const auto& c : cases) {
    Parsed p = value(c.text, c.expected);
    ASSERT_NE(p.node, nullptr) << testing::PrintToString(show(c.text)) << testing::PrintToString(p.error);
    auto* v = reinterpret_cast<GVExprValue*>(p.node);
    EXPECT_EQ(v->head.code, c.code) << testing::PrintToString(show(c.text));
    EXPECT_STREQ(v->text, c.text);
    EXPECT_NE(v->tree, nullptr);
    // The conditional binds more loosely than ||, so both 34 and 42 expect 0 and the other codes
    // expect 1.
    EXPECT_EQ(v->evaluate, c.code == 34 || c.code == 42 ? 0 : 1);
    EXPECT_EQ(ctx->resultKind, c.kind) << testing::PrintToString(show(c.text));
    EXPECT_EQ(ctx->resultLength, c.length) << testing::PrintToString(show(c.text));
    EXPECT_EQ(ctx->text, c.text);
  }
}

// The reverse of the accepted case above: a number does not pass where decimal, 299, is expected.
// The last two rows fail while the text is being read, so their messages are not about the
// expected type.
TEST_F(Parser, TypedValueMismatches) {
  static const struct {
    const wchar_t* text;
    uint16_t expected, message;
  } cases[] = {{L"amount", 34, 23},   {L"amount", 299, 25},   {L"name", 35, 25},   {L"amount", 37, 26},
               {L"amount", 40, 27},   {L"amount", 41, 24},    {L"amount", 42, 29}, {L"amount", 357, 29},
               {L"amount )", 175, 8}, {L"name = 1", 175, 109}};
  for (const auto& c : cases) {
    Parsed p = value(c.text, c.expected);
    EXPECT_EQ(p.node, nullptr);
    EXPECT_EQ(p.error, message(c.message)) << testing::PrintToString(show(c.text)) << " " << c.expected;
  }
}

// With the last argument set to 1, the text before a tab is a constant and the text after it an
// expression. Without a tab the whole text is the constant and there is no tree.
TEST_F(Parser, ValuesWithADefault) {
  Parsed constant = value(L"5", 36, 1);
  ASSERT_NE(constant.node, nullptr);
  auto* v = reinterpret_cast<GVExprValue*>(constant.node);
  EXPECT_EQ(v->head.code, 36);
  EXPECT_EQ(v->tree, nullptr);
  EXPECT_EQ(v->value.integer.constant, 5);

  Parsed both = value(L"5\t#2 * 2", 36, 1);
  ASSERT_NE(both.node, nullptr);
  v = reinterpret_cast<GVExprValue*>(both.node);
  EXPECT_EQ(v->value.integer.constant, 5);
  EXPECT_EQ(codeOf(v->tree), GV_EXPR_MUL);
  // The node keeps the full text with constant, tab and expression, not only the part that was
  // parsed.
  EXPECT_STREQ(v->text, L"5\t#2 * 2");

  v = reinterpret_cast<GVExprValue*>(value(L"2.5", 35, 1).node);
  ASSERT_NE(v, nullptr);
  EXPECT_DOUBLE_EQ(v->value.number.constant, 2.5);
  v = reinterpret_cast<GVExprValue*>(value(L"amount", 35).node);
  ASSERT_NE(v, nullptr);
  // A number read without a default part holds DBL_MAX as its constant, which marks that none was
  // given.
  EXPECT_EQ(v->value.number.constant, DBL_MAX);

  for (const wchar_t* yes : {L"yes", L"TRUE", L"1"})
    EXPECT_EQ(reinterpret_cast<GVExprValue*>(value(yes, 34, 1).node)->value.boolean, 1);
  EXPECT_EQ(reinterpret_cast<GVExprValue*>(value(L"no", 34, 1).node)->value.boolean, 0);

  v = reinterpret_cast<GVExprValue*>(value(L"hello\tname", 37, 1).node);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->value.text.constant, L"hello");

  // The constant is checked for itself: abc is not a number, so the value fails although #2 would
  // read well.
  EXPECT_EQ(value(L"abc\t#2", 35, 1).error, message(GV_MSG_EXPECT_NUMBER));
  EXPECT_EQ(value(L"abc", 175, 1).error, message(GV_MSG_EXPECT_BITMAP));
}

TEST_F(Parser, ExpressionLists) {
  ctx->text = L"amount, name ,  hired,";
  wchar_t error[GV_EXPR_ERROR_SIZE];
  auto* list = reinterpret_cast<GVExprList*>(gvExprParse(ctx, GV_EXPR_LIST, 0, error));
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(error, L"");
  // Blanks around a part are dropped, and the comma at the end does not open a fourth, empty part.
  // An empty part in the middle, as tried below, does fail the list.
  ASSERT_EQ(list->count, 3);
  static const struct {
    uint16_t code;
    const wchar_t* text;
  } expected[] = {{35, L"amount"}, {37, L"name"}, {41, L"hired"}};
  for (int i = 0; i < 3; ++i) {
    auto* v = reinterpret_cast<GVExprValue*>(list->values[i]);
    EXPECT_EQ(v->head.code, expected[i].code);
    EXPECT_STREQ(v->text, expected[i].text);
  }
  EXPECT_EQ(reinterpret_cast<GVExprValue*>(list->values[0])->value.number.constant, DBL_MAX);
  // The context ends with the kind of the first value, 2 for a number; the last one, a date, would
  // have left 3. The result class of the list comes from the first value too.
  EXPECT_EQ(ctx->resultKind, 2);
  EXPECT_EQ(gvExprResultType(&list->head), GV_CLASS_NUMBER);

  ctx->text = L"";
  EXPECT_EQ(gvExprParseList(ctx, error), nullptr);
  // Column numbers start at 1, so #0 refers to no column.
  ctx->text = L"amount, #0";
  EXPECT_EQ(gvExprParseList(ctx, error), nullptr);
  EXPECT_EQ(std::wstring(error), message(GV_MSG_BAD_COLUMN));
  // A part that does not read fails the list wherever it stands.
  for (const wchar_t* text : {L"nosuch, amount", L"amount, nosuch", L"amount, , name", L"amount, name )"}) {
    ctx->text = text;
    EXPECT_EQ(gvExprParseList(ctx, error), nullptr) << testing::PrintToString(std::wstring(text));
    EXPECT_NE(std::wstring(error), L"") << testing::PrintToString(std::wstring(text));
  }
}

// The order word is cut off before the key is compiled, so "hired ds" has the text "hired". No
// word and A both give order 0, desc gives 1 and ds gives 3.
TEST_F(Parser, SortSpecifications) {
  ctx->text = L"#1 desc, amount A, price, hired ds";
  GVExprSortKeyList* keys = gvExprParseSortList(ctx, 0);
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->count, 4);
  static const struct {
    uint8_t order;
    const wchar_t* text;
    uint16_t code;
  } expected[] = {{1, L"#1", 37}, {0, L"amount", 35}, {0, L"price", 299}, {3, L"hired", 41}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(keys->keys[i].order, expected[i].order) << i;
    auto* v = reinterpret_cast<GVExprValue*>(keys->keys[i].value);
    EXPECT_STREQ(v->text, expected[i].text);
    EXPECT_EQ(v->head.code, expected[i].code);
  }
  gvExprFreeSortKeyList(pool, keys);

  ctx->text = L"amount, #0, name";
  // The last argument decides what a bad key does. With 0 the whole list is refused; with 1 the
  // keys before the bad one are kept, which leaves amount alone, and name after it is not read.
  EXPECT_EQ(gvExprParseSortList(ctx, 0), nullptr);
  keys = gvExprParseSortList(ctx, 1);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->count, 1);
}

TEST_F(Parser, SortKeysForColumns) {
  static const struct {
    int column;
    uint16_t value, column_code;
    const wchar_t* text;
  } cases[] = {{1, 37, 25, L"name"},  {2, 35, 24, L"amount"}, {3, 299, 285, L"price"},
               {4, 41, 26, L"hired"}, {6, 41, 28, L"stamp"},  {8, 35, 24, L"qty"}};
  for (const auto& c : cases) {
    auto* v = reinterpret_cast<GVExprValue*>(gvExprParseSortKey(ctx, c.column));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->head.code, c.value);
    EXPECT_EQ(codeOf(v->tree), c.column_code);
    EXPECT_STREQ(v->text, c.text);
  }
  // A column number that cannot serve as a sort key gives null instead of a node.
  EXPECT_EQ(gvExprParseSortKey(ctx, 7), nullptr);
  EXPECT_EQ(gvExprParseSortKey(ctx, 9), nullptr);
  // columns is indexed by the column number itself, so slot 2 is amount. Without a name the key's
  // text falls back to the numbered form.
  ctx->columns[2].name = nullptr;
  EXPECT_STREQ(reinterpret_cast<GVExprValue*>(gvExprParseSortKey(ctx, 2))->text, L"#2");
}

// gvExprNewNode makes a value node without parsing: it takes its text from ctx->text and fills in
// a constant by type. Asking for 175 gives code 247, the one case here with evaluate 0.
TEST_F(Parser, NewNodes) {
  ctx->text = L"x > 1";
  static const struct {
    uint16_t code, result;
    uint8_t kind;
    int32_t length;
  } cases[] = {{34, 34, 1, 10}, {36, 36, 2, 8}, {37, 37, 1, 10}, {175, 247, 2, 8}, {299, 299, 10, 8}, {35, 35, 2, 8}};
  for (const auto& c : cases) {
    auto* v = reinterpret_cast<GVExprValue*>(gvExprNewNode(ctx, c.code));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->head.code, c.result);
    EXPECT_STREQ(v->text, L"x > 1");
    EXPECT_EQ(ctx->resultKind, c.kind);
    EXPECT_EQ(ctx->resultLength, c.length);
    EXPECT_EQ(v->evaluate, c.code == 175 ? 0 : 1);
    if (c.code == 299) {
      uint16_t last;
      // memcpy reads the last two of the decimal's bytes without assuming that they are aligned
      // for a uint16_t.
      std::memcpy(&last, v->value.decimal.constant.bytes + 14, 2);
      EXPECT_EQ(last, 512);
    }
    if (c.code == 34) {
      EXPECT_EQ(v->value.boolean, 1);
    }
  }
}

TEST_F(Parser, TypeClassesArePureFunctionsOfTheCode) {
  static const struct {
    uint16_t code;
    GVExprTypeClass c;
  } cases[] = {{0, GV_CLASS_BOOLEAN},   {23, GV_CLASS_BOOLEAN},  {24, GV_CLASS_NUMBER},    {25, GV_CLASS_STRING},
               {26, GV_CLASS_DATE},     {27, GV_CLASS_TIME},     {36, GV_CLASS_NONE},      {42, GV_CLASS_BITMAP},
               {84, GV_CLASS_STRING},   {143, GV_CLASS_NUMBER},  {145, GV_CLASS_NONE},     {175, GV_CLASS_NONE},
               {259, GV_CLASS_STRING},  {285, GV_CLASS_DECIMAL}, {300, GV_CLASS_DECIMAL},  {323, GV_CLASS_NONE},
               {336, GV_CLASS_DECIMAL}, {349, GV_CLASS_PAINT},   {357, GV_CLASS_RICHTEXT}, {358, GV_CLASS_RICHTEXTFILE},
               {360, GV_CLASS_NONE}};
  for (const auto& c : cases) {
    // A bare head is enough for these codes, because their class follows from the code alone and
    // no operand is read.
    GVExprNode node{c.code, 0};
    EXPECT_EQ(gvExprResultType(&node), c.c) << c.code;
  }
  EXPECT_EQ(gvExprResultType(nullptr), GV_CLASS_NONE);
  GVExprList empty{{GV_EXPR_LIST, 0}, nullptr, 0, 0, {nullptr}};
  EXPECT_EQ(gvExprResultType(&empty.head), GV_CLASS_NONE);
  GVExprNode time{GV_EXPR_TIME, 0};
  // Code 264 has no class of its own and takes that of its first operand, so this node needs a
  // real operand behind it.
  GVExprOperator when{{264, 0}, {&time}};
  EXPECT_EQ(gvExprResultType(&when.head), GV_CLASS_TIME);
}

// The tree mixes CASE, string literals, an external call, a percent division and a DISTINCT list,
// so that the copy owns several kinds of block. The pool's count must return to its starting value
// after the free; a block left behind would keep it higher.
TEST_F(Parser, CopiesAndFreesGiveEveryBlockBack) {
  GVExprNode* original =
      tree(L"case(amount when 1 then name + 'x' else string(hired)) + myfunc(percent(amount for all distinct name))");
  ASSERT_NE(original, nullptr);
  KcPoolStatsRecord before{}, during{}, after{};
  KcPoolStats(pool, &before);
  GVExprNode* copy = gvExprCopyTree(pool, nullptr, original);
  ASSERT_NE(copy, nullptr);
  KcPoolStats(pool, &during);
  EXPECT_GT(during.count, before.count);
  EXPECT_EQ(gvExprHasAggregate(copy), 1);
  // The aggregate sits in the right operand, in the division made from percent. The CASE on the
  // left has none, so the answer must come from the subtree asked about and not from the whole
  // tree.
  EXPECT_EQ(gvExprHasAggregate(child(copy, 0)), 0);
  gvExprFreeTree(pool, copy);
  KcPoolStats(pool, &after);
  EXPECT_EQ(after.count, before.count);
}

// Each opening text makes the parser call itself again. The brackets are never closed, which does
// not matter: the depth message must come long before the missing bracket could be noticed.
TEST_F(Parser, DeepNestingIsRejectedNotOverflowed) {
  for (const wchar_t* open : {L"(", L"abs(", L"not ", L"-("}) {
    std::wstring text;
    for (int i = 0; i < 5000; ++i) text += open;
    text += L"1";
    EXPECT_EQ(messageOf(text.c_str()), GV_MSG_EXPR_TOO_DEEP) << testing::PrintToString(std::wstring(open));
  }
  // The outer text is the first of the 1000 levels.
  auto nested = [](int levels) {
    return std::wstring(static_cast<size_t>(levels), L'(') + L"1" + std::wstring(static_cast<size_t>(levels), L')');
  };
  // 999 brackets and the outer text make exactly 1000 levels, which is still allowed; one bracket
  // more makes 1001.
  EXPECT_EQ(messageOf(nested(999).c_str()), 0);
  EXPECT_EQ(messageOf(nested(1000).c_str()), GV_MSG_EXPR_TOO_DEEP);
}

// A flat chain is parsed without recursion, but its tree is as deep as the chain is
// long, and every walk over a tree recurses: a chain is held to the same limit.
TEST_F(Parser, LongChainsAreHeldToTheNestingLimit) {
  // terms counts operands, not operators: chain(L"1", L"+", 3) gives 1+1+1.
  auto chain = [](const wchar_t* term, const wchar_t* op, int terms) {
    std::wstring text = term;
    for (int i = 1; i < terms; ++i) text += std::wstring(op) + term;
    return text;
  };
  EXPECT_EQ(messageOf(chain(L"1", L"+", 1000).c_str()), 0);
  for (const wchar_t* op : {L"+", L"*", L" and ", L" or "}) {
    // Operators that begin with a blank are the words and / or, which need boolean operands;
    // otherwise a type message would come before the depth message.
    const wchar_t* term = op[0] == L' ' ? L"amount > 1" : L"amount";
    EXPECT_EQ(messageOf(chain(term, op, 1001).c_str()), GV_MSG_EXPR_TOO_DEEP)
        << testing::PrintToString(std::wstring(op));
    EXPECT_EQ(messageOf(chain(term, op, 20000).c_str()), GV_MSG_EXPR_TOO_DEEP)
        << testing::PrintToString(std::wstring(op));
  }
  // Inside a function call or a sub-expression the chain counts from the outer text.
  EXPECT_EQ(messageOf((L"abs(" + chain(L"1", L"+", 1000) + L")").c_str()), GV_MSG_EXPR_TOO_DEEP);
  EXPECT_EQ(messageOf((L"(" + chain(L"1", L"+", 1000) + L")").c_str()), 0);

  // The message reaches the caller of a whole parse.
  const std::wstring text = chain(L"1", L"+", 1001);
  Parsed p = value(text.c_str());
  EXPECT_EQ(p.node, nullptr);
  EXPECT_EQ(p.error, L"Expression is too complex: it nests more than 1000 levels.");
}

TEST_F(Parser, CompileReportsMessagesUnlessSuppressed) {
  // The last message outlives a call, so it is cleared before each group; otherwise an earlier
  // message could satisfy or spoil a check.
  KcClearLastMessage();
  EXPECT_EQ(gvExprCompile(ctx, L"name = 1", 175, 0, nullptr), nullptr);
  EXPECT_NE(std::wstring(KcLastMessage()).find(L"Expression types must match."), std::wstring::npos);

  KcClearLastMessage();
  GVExprMessagePolicy quiet{L"Report", 1, 0, 0};
  // This policy stays silent while the fourth argument is 0 and reports when it is 1. The noBox
  // policy below is silent even with 1. The result is null in each case, so callers can detect
  // failure without a message.
  EXPECT_EQ(gvExprCompile(ctx, L"name = 1", 175, 0, &quiet), nullptr);
  EXPECT_STREQ(KcLastMessage(), L"");
  EXPECT_EQ(gvExprCompile(ctx, L"name = 1", 175, 1, &quiet), nullptr);
  EXPECT_STRNE(KcLastMessage(), L"");

  KcClearLastMessage();
  GVExprMessagePolicy noBox{nullptr, 0, 0, 1};
  EXPECT_EQ(gvExprCompile(ctx, L"name = 1", 175, 1, &noBox), nullptr);
  EXPECT_STREQ(KcLastMessage(), L"");

  // Expected 36 reads the default part.
  auto* v = reinterpret_cast<GVExprValue*>(gvExprCompile(ctx, L"7", 36, 0, nullptr));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->value.integer.constant, 7);
}

// gvExprContextInit takes the old context and returns the one to use from then on, so ctx must be
// assigned again. columnBound is one past the last column number: one column gives 2, and #2 is
// already out of range.
TEST_F(Parser, ContextRebuildReplacesThePreviousOne) {
  GVExprColumnSource only{2, KcPoolStrDup(pool, L"Solo", nullptr), 8};
  GVExprContextSetup setup{pool, nullptr, 1, &only, 0, nullptr, nullptr, nullptr};
  ctx = gvExprContextInit(setup, ctx);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->columnBound, 2);
  EXPECT_EQ(codeOf(tree(L"SOLO")), GV_EXPR_COLUMN_NUMBER);
  EXPECT_EQ(messageOf(L"#2"), GV_MSG_BAD_COLUMN);
  Parsed gone = value(L"name");
  EXPECT_EQ(gone.node, nullptr);
}

}  // namespace
