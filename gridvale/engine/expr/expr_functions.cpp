// Function calls: the built-in functions with their argument rules and typed
// codes, aggregates with their range and DISTINCT clauses, CASE, and calls of host
// functions through the external-function hook.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/messages.h"
#include "expr/expr_internal.h"
#include "expr/expr_parser.h"

using namespace gvexpr;

namespace {

// Turns the text after a function name into a call node. gvExprParseFunctionCall takes the opening
// parenthesis, picks an argument rule by numeric code, and mostly lets finishCall take the closing
// one and build the node; aggregates, CASE, IF and crosstab calls have parsers of their own. The
// code may change on the way, since an argument's class can select a typed variant. Errors are
// recorded in the shared parser through gvExprFail, and a null or false result makes the callers
// stop. gvExprParseExternalCall resolves other names through the host, after the opening
// parenthesis proves that a call is meant.
bool takeComma(GVExprParser* parser) {
  if (gvExprTakeExact(parser, L",", KC_LEX_PUNCT)) return true;
  gvExprFail(parser, GV_MSG_COMMA_MISSING);
  return false;
}

// A complete sub-expression of any class; message 14 when there is none.
GVExprNode* fullArgument(GVExprParser* parser, bool comma = false) {
  // The comma flag is set for second and later arguments, so a missing separator is reported by
  // takeComma and not as an invalid argument.
  if (comma && !takeComma(parser)) return nullptr;
  GVExprNode* node = gvExprParseExpression(parser);
  return node ? node : gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
}

// An argument of class number or decimal.
GVExprNode* numericArgument(GVExprParser* parser, bool comma = false) {
  GVExprNode* node = fullArgument(parser, comma);
  // Number and decimal both pass here, whereas typed demands exactly the class it is given.
  if (node && !isNumeric(gvExprResultType(node))) return gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
  return node;
}

// Shorthand for the exact-class parser below. It can return null without recording a message, for
// example when a decimal is expected, so its callers report the failure themselves.
GVExprNode* typed(GVExprParser* parser, GVExprTypeClass c, bool comma = false) {
  return gvExprParseTypedArgument(parser, c, comma ? 1 : 0);
}

// Builds a call node of the code over its arguments (missing ones are null) after
// the closing ")".
GVExprNode* finishCall(GVExprParser* parser, uint16_t code, std::initializer_list<GVExprNode*> args) {
  // A failure recorded while the arguments were read stops the call before the parenthesis is
  // taken or a node is allocated.
  if (failed(parser)) return nullptr;
  if (!KcLexTakeToken(parser->scanner, KC_LEX_CLOSE)) return gvExprFail(parser, GV_MSG_CLOSE_AFTER_FUNCTION);
  GVExprNode* node = newOperator(parser, code);
  if (!node) return nullptr;
  // The operand count belongs to the final, typed code, and it limits the copy: an argument beyond
  // the node's slots is dropped instead of being written past them.
  int slots = gvExprOperandCount(code);
  int i = 0;
  for (GVExprNode* arg : args)
    if (i < slots) reinterpret_cast<GVExprOperator*>(node)->operands[i++] = arg;
  return node;
}

// The range clause after an aggregate's arguments.
bool parseRange(GVExprParser* parser, int16_t& range, bool& crosstab) {
  range = GV_RANGE_ALL;
  crosstab = false;
  // With no word after the argument there is no clause, and the whole range stands. Any word other
  // than FOR is an error, so DISTINCT needs a range clause before it: in "x distinct y" the word
  // distinct is taken here and rejected.
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return true;
  bool isFor = equalsNoCase(word->text, L"for");
  release(parser, word);
  if (!isFor) return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID), false;
  // Starting from true lets a number follow FOR directly: "for 2" is read exactly like "for group
  // 2".
  bool group = true;
  if (KcLexToken* what = KcLexTakeValue(parser->scanner, KC_LEX_WORD)) {
    // This points into the token's text, so the token is released only after the last comparison,
    // on the error path as well.
    const wchar_t* t = what->text;
    group = false;
    if (equalsNoCase(t, L"all")) range = GV_RANGE_ALL;
    else if (equalsNoCase(t, L"page")) range = GV_RANGE_PAGE;
    else if (equalsNoCase(t, L"graph") || equalsNoCase(t, L"object")) range = GV_RANGE_OBJECT;
    else if (equalsNoCase(t, L"crosstab")) range = GV_RANGE_OBJECT, crosstab = true;
    else if (equalsNoCase(t, L"group")) group = true;
    else {
      release(parser, what);
      return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID), false;
    }
    release(parser, what);
  }
  if (!group) return true;
  KcLexToken* level = KcLexTakeValue(parser->scanner, KC_LEX_INTEGER);
  long n = 0;
  if (level) {
    // More than six digits become -1 without conversion, which keeps wcstol far from overflow and
    // fails the range check below.
    n = std::wcslen(level->text) <= 6 ? std::wcstol(level->text, nullptr, 10) : -1;
    release(parser, level);
  }
  // Levels are written from 1 and stored from 0. With three group levels, 1 to 3 are accepted and
  // stored as 0 to 2; a missing number, 0 or 4 gives the group-level message.
  if (!level || n < 1 || n > parser->context->groupCount) return gvExprFail(parser, GV_MSG_BAD_GROUP_LEVEL), false;
  range = static_cast<int16_t>(n - 1);
  return true;
}

// The DISTINCT clause after the range.
bool parseDistinct(GVExprParser* parser, GVExprDistinctList*& out) {
  // Null means that no DISTINCT clause was written. A bare DISTINCT yields a list whose count is
  // zero, so the two cases stay distinguishable in the aggregate node.
  out = nullptr;
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return true;
  bool isDistinct = equalsNoCase(word->text, L"distinct");
  release(parser, word);
  if (!isDistinct) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT), false;
  std::vector<GVExprDistinctEntry> entries;
  // Looking at the next token without taking it leaves the closing parenthesis for closeCall.
  if (KcLexNextKind(parser->scanner) != KC_LEX_CLOSE) {
    do {
      GVExprNode* e = gvExprParseExpression(parser);
      if (!e) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT), false;
      GVExprTypeClass c = gvExprResultType(e);
      if (c != GV_CLASS_STRING && c != GV_CLASS_NUMBER && c != GV_CLASS_TIME && c != GV_CLASS_DATE &&
          c != GV_CLASS_DECIMAL)
        return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT), false;
      // The class is stored beside its expression, and the loop stops at 65,535 entries because
      // the list's count is a uint16_t.
      entries.push_back({e, static_cast<uint16_t>(c)});
    } while (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && entries.size() < 0xFFFF);
  }
  // Room for one entry is reserved even when the list is empty, so the block covers the declared
  // structure. The entries are gathered in a vector first because the size of the pool block must
  // be known at allocation.
  size_t bytes =
      offsetof(GVExprDistinctList, entries) + sizeof(GVExprDistinctEntry) * (entries.empty() ? 1 : entries.size());
  out = static_cast<GVExprDistinctList*>(KcPoolAlloc(parser->pool, bytes, parser->sub));
  if (!out) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY), false;
  std::memset(out, 0, bytes);
  out->count = static_cast<uint16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) out->entries[i] = entries[i];
  return true;
}

// The node keeps the argument and the DISTINCT list by pointer. A caller that needs the same
// argument in two places has to copy the tree first, as the percent functions do.
GVExprNode* makeAggregate(GVExprParser* parser, uint16_t code, GVExprNode* argument, GVExprDistinctList* distinct,
                          int16_t range) {
  auto* node = reinterpret_cast<GVExprAggregate*>(newNode(parser, code, sizeof(GVExprAggregate)));
  if (!node) return nullptr;
  node->argument = argument;
  node->distinct = distinct;
  node->range = range;
  return &node->head;
}

// Builds a two-operand node directly, without taking a closing parenthesis. It serves the
// divisions made by the percent functions and the "low to high" items of a WHEN list.
GVExprNode* makeBinary(GVExprParser* parser, uint16_t code, GVExprNode* left, GVExprNode* right) {
  auto* node = reinterpret_cast<GVExprOperator*>(newOperator(parser, code));
  if (!node) return nullptr;
  node->operands[0] = left;
  node->operands[1] = right;
  return &node->head;
}

// Does the parenthesis check of finishCall for the functions that build a node layout of their
// own.
bool closeCall(GVExprParser* parser) {
  if (failed(parser)) return false;
  if (KcLexTakeToken(parser->scanner, KC_LEX_CLOSE)) return true;
  gvExprFail(parser, GV_MSG_CLOSE_AFTER_FUNCTION);
  return false;
}

// The aggregate argument: numeric for the statistical functions, any for the others.
GVExprNode* aggregateArgument(GVExprParser* parser, bool numeric) {
  GVExprNode* arg = numeric ? numericArgument(parser) : fullArgument(parser);
  // An aggregate inside an aggregate's argument is refused at any depth the helper finds, so a sum
  // over a maximum fails here before its range is read.
  if (arg && gvExprHasAggregate(arg)) return gvExprFail(parser, GV_MSG_NESTED_AGGREGATE);
  return arg;
}

// Picks a typed code by argument class. Number has no parameter of its own: it shares the last one
// with boolean and the remaining classes, and callers usually pass the unchanged code there.
uint16_t byClass(GVExprTypeClass c, uint16_t string, uint16_t date, uint16_t time, uint16_t decimal, uint16_t other) {
  switch (c) {
    case GV_CLASS_STRING:
      return string;
    case GV_CLASS_DATE:
      return date;
    case GV_CLASS_TIME:
      return time;
    case GV_CLASS_DECIMAL:
      return decimal;
    default:
      return other;
  }
}

GVExprNode* parseStatistical(GVExprParser* parser, uint16_t code) {
  GVExprNode* arg = aggregateArgument(parser, true);
  int16_t range;
  bool crosstab;
  GVExprDistinctList* distinct = nullptr;
  // The operators run left to right and stop at the first failure, which matches the order of the
  // text: argument, FOR clause, DISTINCT clause, closing parenthesis. Swapping them would change
  // the accepted grammar.
  if (!arg || !parseRange(parser, range, crosstab) || !parseDistinct(parser, distinct) || !closeCall(parser))
    return nullptr;
  // Only a decimal argument changes the code here: 53 becomes 300 over a decimal and remains 53
  // over a number. The argument has already been limited to these two classes.
  if (gvExprResultType(arg) == GV_CLASS_DECIMAL) {
    switch (code) {
      case 53:
        code = 300;
        break;
      case 54:
        code = 302;
        break;
      case 59:
        code = 303;
        break;
      case 173:
        code = 306;
        break;
      case 174:
        code = 307;
        break;
      case 217:
        code = 309;
        break;
      case 218:
        code = 308;
        break;
      default:
        break;  // STDEV and STDEVP keep their code
    }
  }
  return makeAggregate(parser, code, arg, distinct, range);
}

// Differs from the statistical parser in accepting an argument of any class, which is why its
// variants cover strings, dates and times as well as decimals.
GVExprNode* parseSelecting(GVExprParser* parser, uint16_t code) {
  GVExprNode* arg = aggregateArgument(parser, false);
  int16_t range;
  bool crosstab;
  GVExprDistinctList* distinct = nullptr;
  if (!arg || !parseRange(parser, range, crosstab) || !parseDistinct(parser, distinct) || !closeCall(parser))
    return nullptr;
  // Each row holds a base code and its variants. Code 71 over a date becomes 73, over a decimal
  // 326, and over a number it stays 71.
  static const struct {
    uint16_t code, string, date, time, decimal;
  } forms[] = {{55, 56, 57, 58, 325},
               {71, 72, 73, 74, 326},
               {75, 76, 77, 78, 320},
               {83, 84, 85, 86, 315},
               {87, 88, 89, 90, 316}};
  // The loop goes on after a match, which works because no variant in the table equals a base
  // code. A new row must keep that true, or a code could be translated twice.
  for (const auto& f : forms)
    if (f.code == code) code = byClass(gvExprResultType(arg), f.string, f.date, f.time, f.decimal, code);
  return makeAggregate(parser, code, arg, distinct, range);
}

GVExprNode* parsePercent(GVExprParser* parser) {
  GVExprNode* arg = aggregateArgument(parser, true);
  int16_t range;
  bool crosstab;
  GVExprDistinctList* distinct = nullptr;
  if (!arg || !parseRange(parser, range, crosstab)) return nullptr;
  // The crosstab flag is needed because parseRange gives CROSSTAB the same range value as GRAPH
  // and OBJECT; the range alone could not tell them apart.
  if (crosstab) return gvExprFail(parser, GV_MSG_PERCENT_CROSSTAB);
  if (!parseDistinct(parser, distinct) || !closeCall(parser)) return nullptr;
  // x / SUM(x): the divisor holds its own copy of x, so that every node has one owner.
  GVExprNode* copy = gvExprCopyTree(parser->pool, parser->sub, arg);
  if (!copy) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  // The range and the DISTINCT list go to the divisor alone. The dividend is the plain argument,
  // so each row's value is divided by the sum over the range.
  GVExprNode* sum = makeAggregate(parser, GV_EXPR_SUM, copy, distinct, range);
  return sum ? makeBinary(parser, GV_EXPR_DIV, arg, sum) : nullptr;
}

GVExprNode* parseCumulativePercent(GVExprParser* parser) {
  GVExprNode* arg = aggregateArgument(parser, true);
  int16_t range;
  bool crosstab;
  // No DISTINCT clause is read for this function, so the word would meet closeCall and fail there.
  if (!arg || !parseRange(parser, range, crosstab) || !closeCall(parser)) return nullptr;
  GVExprNode* copy = gvExprCopyTree(parser->pool, parser->sub, arg);
  if (!copy) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  // Both aggregates get the same range: "x for group 1" becomes the running sum of x in group 1
  // divided by the full sum of x in group 1. The copy keeps the two argument trees separate.
  GVExprNode* cumulative = makeAggregate(parser, GV_EXPR_CUMSUM, arg, nullptr, range);
  GVExprNode* sum = makeAggregate(parser, GV_EXPR_SUM, copy, nullptr, range);
  return cumulative && sum ? makeBinary(parser, GV_EXPR_DIV, cumulative, sum) : nullptr;
}

GVExprNode* parseRanked(GVExprParser* parser, uint16_t code) {
  GVExprNode* arg = fullArgument(parser);
  if (!arg) return nullptr;
  // The second and third arguments are mandatory, so both are read with the comma flag set. The
  // ranking expression must not contain an aggregate.
  GVExprNode* ranking = fullArgument(parser, true);
  if (!ranking) return nullptr;
  if (gvExprHasAggregate(ranking)) return gvExprFail(parser, GV_MSG_NESTED_AGGREGATE);
  GVExprNode* count = fullArgument(parser, true);
  int16_t range;
  bool crosstab;
  GVExprDistinctList* distinct = nullptr;
  if (!count || !parseRange(parser, range, crosstab) || !parseDistinct(parser, distinct) || !closeCall(parser))
    return nullptr;
  // Which of the two functions was called must be noted before the code is overwritten. A string
  // argument turns 209 into 210 and 213 into 214, a decimal gives 319 or 321, and a number keeps
  // the original code.
  bool large = code == 209;
  code =
      byClass(gvExprResultType(arg), large ? 210 : 214, large ? 211 : 215, large ? 212 : 216, large ? 319 : 321, code);
  auto* node = reinterpret_cast<GVExprRanked*>(newNode(parser, code, sizeof(GVExprRanked)));
  if (!node) return nullptr;
  node->argument = arg;
  node->distinct = distinct;
  node->range = range;
  node->ranking = ranking;
  node->count = count;
  return &node->head;
}

// Reads an unsigned value that fits a uint16_t. A missing integer token and a value out of range
// both give -1, so the caller needs one test: 65535 is returned, 65536 is not.
long crosstabNumber(GVExprParser* parser) {
  KcLexToken* token = KcLexTakeValue(parser->scanner, KC_LEX_INTEGER);
  if (!token) return -1;
  // At most 30 characters are copied, and the token can be released before the conversion. wcstol
  // clamps a value too large for a long, so a long digit string still fails the range test.
  std::wstring digits(token->text, wcsnlen(token->text, 30));
  release(parser, token);
  long value = std::wcstol(digits.c_str(), nullptr, 10);
  return value >= 0 && value <= 0xFFFF ? value : -1;
}

GVExprNode* parseCrosstab(GVExprParser* parser, uint16_t code) {
  long n = crosstabNumber(parser);
  if (n < 0) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  // The comma separates the two accepted forms: a single number, or two numbers followed by a
  // quoted name. After the first comma the second number and the name are both mandatory.
  if (!gvExprTakeExact(parser, L",", KC_LEX_PUNCT)) {
    if (!closeCall(parser)) return nullptr;
    auto* node = reinterpret_cast<GVExprCrosstabValue*>(newNode(parser, code, sizeof(GVExprCrosstabValue)));
    if (node) node->valueNumber = static_cast<uint16_t>(n);
    return node ? &node->head : nullptr;
  }
  long m = crosstabNumber(parser);
  if (m < 0) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  if (!takeComma(parser)) return nullptr;
  KcLexToken* name = KcLexTakeValue(parser->scanner, KC_LEX_STRING);
  if (!name) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  // The name is copied into the pool before its token is released, because the node keeps the
  // pointer for as long as the tree lives.
  wchar_t* text = KcPoolStrDup(parser->pool, name->text, parser->sub);
  release(parser, name);
  if (!text) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  if (!closeCall(parser)) return nullptr;
  // The three-argument form has its own codes. Most lie 37 above the short form, so 191 becomes
  // 228, but 311 to 314 need explicit cases: 311 plus 37 is 348, which the dispatcher below treats
  // as a different function.
  switch (code) {
    case 311:
      code = 330;
      break;
    case 312:
      code = 329;
      break;
    case 313:
      code = 327;
      break;
    case 314:
      code = 328;
      break;
    default:
      code = static_cast<uint16_t>(code + 37);
      break;
  }
  auto* node = reinterpret_cast<GVExprCrosstabValue3*>(newNode(parser, code, sizeof(GVExprCrosstabValue3)));
  if (!node) return nullptr;
  node->valueNumber = static_cast<uint16_t>(n);
  node->second = static_cast<uint16_t>(m);
  node->valueName = text;
  return &node->head;
}

// One WHEN list of a CASE: comma-separated items of one class.
GVExprNode* parseWhenList(GVExprParser* parser) {
  std::vector<GVExprNode*> items;
  GVExprTypeClass listClass = GV_CLASS_NONE;
  do {
    GVExprNode* item = nullptr;
    // A comparison such as "is > 5" becomes a node with a single operand. The value on its left is
    // not stored in the item, since the CASE node holds the tested expression once for all its
    // lists.
    if (gvExprTakeExact(parser, L"is", KC_LEX_WORD)) {
      uint16_t code;
      switch (gvExprReadOperator(parser)) {
        case GV_EXPR_LT:
          code = 267;
          break;
        case GV_EXPR_LE:
          code = 266;
          break;
        case GV_EXPR_NE:
          code = 268;
          break;
        case GV_EXPR_EQ:
          code = 263;
          break;
        case GV_EXPR_GT:
          code = 265;
          break;
        case GV_EXPR_GE:
          code = 264;
          break;
        default:
          return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      }
      GVExprNode* operand = gvExprParseExpression(parser);
      if (!operand) return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      auto* node = reinterpret_cast<GVExprOperator*>(newOperator(parser, code));
      if (!node) return nullptr;
      node->operands[0] = operand;
      item = &node->head;
    } else {
      GVExprNode* low = gvExprParseExpression(parser);
      if (!low) return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      item = low;
      if (gvExprTakeExact(parser, L"to", KC_LEX_WORD)) {
        GVExprNode* high = gvExprParseExpression(parser);
        // Both ends of a range must have exactly the same class; even a number and a decimal do
        // not mix here.
        if (!high || gvExprResultType(high) != gvExprResultType(low)) return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
        item = makeBinary(parser, GV_EXPR_WHEN_RANGE, low, high);
        if (!item) return nullptr;
      }
    }
    GVExprTypeClass c = gvExprResultType(item);
    // The first item fixes the class of the list, and each later one must equal it. The looser
    // rule that lets number and decimal meet applies only in parseCase, between a whole list and
    // the tested value.
    if (items.empty()) listClass = c;
    else if (c != listClass) return gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
    items.push_back(item);
  } while (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && items.size() < 0xFFFF);
  // At least one item has been read by now, so the array is never empty. The size is computed from
  // the offset of the elements, which makes the declared array length irrelevant.
  auto* list = reinterpret_cast<GVExprValueList*>(
      newNode(parser, GV_EXPR_VALUE_LIST, offsetof(GVExprValueList, elements) + sizeof(GVExprNode*) * items.size()));
  if (!list) return nullptr;
  list->count = static_cast<uint16_t>(items.size());
  list->elementClass = listClass;
  for (size_t i = 0; i < items.size(); ++i) list->elements[i] = items[i];
  return &list->head;
}

GVExprNode* parseCase(GVExprParser* parser) {
  GVExprNode* tested = gvExprParseExpression(parser);
  if (!tested) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  GVExprTypeClass testedClass = gvExprResultType(tested);
  std::vector<GVExprWhenPair> pairs;
  GVExprTypeClass valueClass = GV_CLASS_NONE;
  bool mixed = false;
  // Checks one THEN or ELSE value against the class set by the first THEN value. Number and
  // decimal are compatible, but meeting both sets the mixed flag, which matters for the choice of
  // code below. This must run before the pair is stored, because an empty vector marks the first
  // value.
  auto acceptValue = [&](GVExprNode* value) {
    GVExprTypeClass c = gvExprResultType(value);
    if (pairs.empty() && valueClass == GV_CLASS_NONE) {
      valueClass = c;
      return true;
    }
    if (c == valueClass) return true;
    if (isNumeric(c) && isNumeric(valueClass)) {
      mixed = true;
      return true;
    }
    return false;
  };
  while (gvExprTakeExact(parser, L"when", KC_LEX_WORD)) {
    GVExprNode* list = parseWhenList(parser);
    if (!list) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
    GVExprTypeClass listClass = gvExprResultType(list);
    // The class of the list must equal that of the tested expression, except that a decimal list
    // may be used with a number and the reverse.
    if (listClass != testedClass && !(isNumeric(listClass) && isNumeric(testedClass)))
      return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
    if (!gvExprTakeExact(parser, L"then", KC_LEX_WORD)) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
    GVExprNode* value = gvExprParseExpression(parser);
    if (!value || !acceptValue(value)) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
    pairs.push_back({list, value});
    // The count is a uint16_t, so reaching 65,535 pairs is an error and the largest accepted CASE
    // has 65,534.
    if (pairs.size() >= 0xFFFF) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  }
  // At least one WHEN is required; an ELSE alone is rejected.
  if (pairs.empty()) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  GVExprNode* otherwise = nullptr;
  if (gvExprTakeExact(parser, L"else", KC_LEX_WORD)) {
    otherwise = gvExprParseExpression(parser);
    if (!otherwise || !acceptValue(otherwise)) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  }
  uint16_t code;
  // The result class selects the node's code, so a class without a case, such as boolean, makes
  // the call invalid.
  switch (valueClass) {
    case GV_CLASS_STRING:
      code = 259;
      break;
    case GV_CLASS_NUMBER:
      code = 258;
      break;
    case GV_CLASS_TIME:
      code = 261;
      break;
    case GV_CLASS_DATE:
      code = 260;
      break;
    case GV_CLASS_DECIMAL:
      // Code 317 is used only when all values are decimals. A decimal followed by a number sets
      // the mixed flag and gives 258, the same code as when the number comes first, so the order
      // of the branches does not matter.
      code = mixed ? 258 : 317;
      break;
    default:
      return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  }
  if (!closeCall(parser)) return nullptr;
  auto* node = reinterpret_cast<GVExprCase*>(
      newNode(parser, code, offsetof(GVExprCase, pairs) + sizeof(GVExprWhenPair) * pairs.size()));
  if (!node) return nullptr;
  node->tested = tested;
  node->otherwise = otherwise;
  node->count = static_cast<uint16_t>(pairs.size());
  // The tested class is kept in the node together with the pairs. ELSE stays null when it was not
  // written.
  node->testedClass = testedClass;
  for (size_t i = 0; i < pairs.size(); ++i) node->pairs[i] = pairs[i];
  return &node->head;
}

GVExprNode* parseIf(GVExprParser* parser) {
  GVExprNode* condition = typed(parser, GV_CLASS_BOOLEAN);
  if (!condition) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  GVExprNode* a = fullArgument(parser, true);
  if (!a) return nullptr;
  GVExprNode* b = fullArgument(parser, true);
  if (!b) return nullptr;
  GVExprTypeClass ca = gvExprResultType(a), cb = gvExprResultType(b);
  // The branches must share a class, with number and decimal as the one permitted mixture.
  if (ca != cb && !(isNumeric(ca) && isNumeric(cb))) return gvExprFail(parser, GV_MSG_IF_BRANCH_TYPES);
  uint16_t code;
  switch (ca) {
    case GV_CLASS_STRING:
      code = 144;
      break;
    case GV_CLASS_TIME:
      code = 203;
      break;
    case GV_CLASS_DATE:
      code = 202;
      break;
    case GV_CLASS_BITMAP:
      code = 145;
      break;
    case GV_CLASS_DECIMAL:
      // Two decimals give 318, while a decimal with a number gives 143. A number as the first
      // branch reaches 143 through the default, so both orders agree.
      code = cb == GV_CLASS_DECIMAL ? 318 : 143;
      break;
    default:
      code = 143;
      break;
  }
  return finishCall(parser, code, {condition, a, b});
}

}  // namespace

GVExprNode* gvExprParseTypedArgument(GVExprParser* parser, GVExprTypeClass typeClass, int comma) {
  if (failed(parser)) return nullptr;
  if (comma && !takeComma(parser)) return nullptr;
  GVExprNode* node = gvExprParseExpression(parser);
  // The class must match exactly: a decimal does not satisfy a request for a number. Callers that
  // accept both use numericArgument.
  if (node && gvExprResultType(node) == typeClass) return node;
  // If the nested parse has already recorded a failure, no second message is raised here.
  // Otherwise the expression was absent or of the wrong class, and the message names the expected
  // class.
  if (failed(parser)) return nullptr;
  switch (typeClass) {
    case GV_CLASS_STRING:
      return gvExprFail(parser, GV_MSG_EXPECT_STRING);
    case GV_CLASS_NUMBER:
      return gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
    case GV_CLASS_BOOLEAN:
      return gvExprFail(parser, GV_MSG_EXPECT_BOOLEAN);
    case GV_CLASS_TIME:
      return gvExprFail(parser, GV_MSG_EXPECT_TIME);
    case GV_CLASS_DATE:
      return gvExprFail(parser, GV_MSG_EXPECT_DATETIME);
    default:
      return nullptr;  // the enclosing function reports
  }
}

GVExprNode* gvExprParseFunctionCall(GVExprParser* parser, uint16_t code) {
  if (failed(parser)) return nullptr;
  // The caller has consumed the function name, so the next token must be the opening parenthesis;
  // every rule below starts right after it.
  if (!KcLexTakeToken(parser->scanner, KC_LEX_OPEN)) return gvExprFail(parser, GV_MSG_PAREN_AFTER_FUNCTION);
  const GVExprTypeClass S = GV_CLASS_STRING, N = GV_CLASS_NUMBER, D = GV_CLASS_DATE, T = GV_CLASS_TIME;
  // Used wherever typed returned null, since that may have happened without a message. Rules based
  // on fullArgument or numericArgument usually return null directly, because those helpers report
  // for themselves.
  auto invalid = [&]() { return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT); };
  switch (code) {
    case 53:
    case 54:
    case 59:
    case 171:
    case 172:
    case 173:
    case 174:
    case 217:
    case 218:
      return parseStatistical(parser, code);
    case 55:
    case 71:
    case 75:
    case 83:
    case 87:
      return parseSelecting(parser, code);
    case 52:
      return parsePercent(parser);
    case 62:
      return parseCumulativePercent(parser);
    case 209:
    case 213:
      return parseRanked(parser, code);
    case 60:
    case 61:
    case 63:
    case 67:
    case 79:
      // These codes are recognised but have no argument rule, so calling them is reported as an
      // invalid argument.
      return invalid();
    case 92:
    case 298:
    case 97:
    case 277:
    case 98:
    case 107:
    case 99:
    case 104:
    case 106:
    case 188:
    case 142:
    case 163:
    case 164:
    case 165:
    case 149:
    case 154:
    case 150:
    case 166:
    case 181:
    case 340:
    case 356:
    case 358:
    case 284: {
      GVExprNode* a = typed(parser, S);
      return a ? finishCall(parser, code, {a}) : invalid();
    }
    case 138:
    case 108:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 116:
    case 117:
    case 119:
    case 120:
    case 121:
    case 122:
    case 273:
    case 274:
    case 275:
    case 93:
    case 297:
    case 105: {
      GVExprNode* a = numericArgument(parser);
      if (!a) return nullptr;
      // Of the numeric one-argument functions in this group, only 138 has a separate decimal code.
      if (code == 138 && gvExprResultType(a) == GV_CLASS_DECIMAL) code = 310;
      return finishCall(parser, code, {a});
    }
    case 95:
    case 278: {
      GVExprNode* a = typed(parser, S);
      if (!a) return invalid();
      GVExprNode* b = numericArgument(parser, true);
      return b ? finishCall(parser, code, {a, b}) : nullptr;
    }
    case 96:
    case 103:
    case 279:
    case 280: {
      GVExprNode* a = typed(parser, S);
      GVExprNode* b = a ? typed(parser, N, true) : nullptr;
      return b ? finishCall(parser, code, {a, b}) : invalid();
    }
    case 100:
    case 281:
    case 101:
    case 272:
    case 282: {
      // The second argument is a number for 100 and 281 and a string for the other three codes.
      bool mid = code == 100 || code == 281;
      GVExprNode* a = typed(parser, S);
      GVExprNode* b = a ? typed(parser, mid ? N : S, true) : nullptr;
      if (!b) return invalid();
      GVExprNode* c = nullptr;
      // The third argument is optional, but once its comma has been taken an expression must
      // follow. That is why typed is called without the comma flag. If the argument is left out,
      // its operand stays null.
      if (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && !(c = typed(parser, N))) return invalid();
      return finishCall(parser, code, {a, b, c});
    }
    case 102:
    case 283: {
      GVExprNode* a = typed(parser, S);
      GVExprNode* b = a ? typed(parser, N, true) : nullptr;
      GVExprNode* c = b ? typed(parser, N, true) : nullptr;
      GVExprNode* d = c ? typed(parser, S, true) : nullptr;
      return d ? finishCall(parser, code, {a, b, c, d}) : invalid();
    }
    case 115:
    case 118:
    case 123: {
      GVExprNode* a = numericArgument(parser);
      GVExprNode* b = a ? numericArgument(parser, true) : nullptr;
      if (!b) return nullptr;
      // Code 324 needs both operands to be decimal; one number among them keeps 115.
      if (code == 115 && gvExprResultType(a) == GV_CLASS_DECIMAL && gvExprResultType(b) == GV_CLASS_DECIMAL) code = 324;
      return finishCall(parser, code, {a, b});
    }
    case 124:
    case 125:
    case 127:
    case 128:
    case 131: {
      GVExprNode* a = typed(parser, D);
      return a ? finishCall(parser, code, {a}) : invalid();
    }
    case 126:
    case 137: {
      // Both arguments must have the same class, dates for 126 and times for 137.
      GVExprTypeClass c = code == 126 ? D : T;
      GVExprNode* a = typed(parser, c);
      GVExprNode* b = a ? typed(parser, c, true) : nullptr;
      return b ? finishCall(parser, code, {a, b}) : invalid();
    }
    case 129:
    case 135: {
      GVExprNode* a = typed(parser, code == 129 ? D : T);
      if (!a) return invalid();
      GVExprNode* b = numericArgument(parser, true);
      return b ? finishCall(parser, code, {a, b}) : nullptr;
    }
    case 132:
    case 133:
    case 136: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      GVExprTypeClass c = gvExprResultType(a);
      // These functions accept either a time or a date class, which typed cannot express, so the
      // class is tested by hand.
      if (c != T && c != D) return gvExprFail(parser, GV_MSG_EXPECT_TIME);
      return finishCall(parser, code, {a});
    }
    case 130:
    case 134:
    case 147:
    case 148:
    case 168:
    case 169:
    case 276:
    case 243:
    case 244:
    case 190:
    case 208:
    case 270:
    case 341:
    case 342:
    case 343:
    case 344:
    case 345:
    case 346:
    case 347:
    case 351:
    case 352:
    case 353:
    case 354:
    case 355:
      if (!closeCall(parser)) return nullptr;
      // These functions take nothing between the parentheses. Code 148 needs a larger block
      // because its node has the argument-reference layout; allocating the plain node size would
      // leave its extra fields outside the block.
      return newNode(parser, code, code == 148 ? sizeof(GVExprArgumentRef) : sizeof(GVExprNode));
    case 139: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      GVExprNode* format = nullptr;
      // The format is optional and must be a string when its comma is present.
      if (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && !(format = typed(parser, S))) return invalid();
      // The value's class selects the code: a string gives 180, a date 140, a time 141, a decimal
      // 332, and anything else keeps 139.
      code = byClass(gvExprResultType(a), 180, 140, 141, 332, 139);
      return finishCall(parser, code, {a, format});
    }
    case 143:
      return parseIf(parser);
    case 146: {
      GVExprNode* a = typed(parser, S);
      GVExprNode* b = a ? typed(parser, S, true) : nullptr;
      return b ? finishCall(parser, code, {a, b}) : invalid();
    }
    case 151: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      GVExprTypeClass c = gvExprResultType(a);
      code = c == S ? 152 : (c == D || c == T) ? 153 : 151;
      return finishCall(parser, code, {a});
    }
    case 156:
    case 245:
    case 246: {
      GVExprNode* row = nullptr;
      // The row argument is optional. An immediate closing parenthesis is left in place for
      // finishCall, and the operand stays null. When given, the row must be a number; a decimal is
      // refused.
      if (KcLexNextKind(parser->scanner) != KC_LEX_CLOSE) {
        if (!(row = fullArgument(parser))) return nullptr;
        if (gvExprResultType(row) != N) return gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
      }
      return finishCall(parser, code, {row});
    }
    case 157:
    case 158: {
      GVExprNode* a = typed(parser, S);
      GVExprNode* b = a ? typed(parser, S, true) : nullptr;
      GVExprNode* c = b ? typed(parser, S, true) : nullptr;
      GVExprNode* d = c ? typed(parser, code == 157 ? S : N, true) : nullptr;
      return d ? finishCall(parser, code, {a, b, c, d}) : invalid();
    }
    case 160: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      // The first argument decides the signature. A string or a date is converted alone, while a
      // numeric value starts a three-argument call.
      switch (gvExprResultType(a)) {
        case GV_CLASS_STRING:
          return finishCall(parser, 160, {a});
        case GV_CLASS_DATE:
          return finishCall(parser, 176, {a});
        case GV_CLASS_NUMBER:
        case GV_CLASS_DECIMAL: {
          GVExprTypeClass c = gvExprResultType(a);
          // The second and third arguments must repeat the class of the first, so three numbers or
          // three decimals pass but a mixture does not.
          GVExprNode* m = typed(parser, c, true);
          GVExprNode* d = m ? typed(parser, c, true) : nullptr;
          return d ? finishCall(parser, 177, {a, m, d}) : invalid();
        }
        default:
          return invalid();
      }
    }
    case 161: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      GVExprTypeClass c = gvExprResultType(a);
      if (c == S) return finishCall(parser, 161, {a});
      if (c != D) return invalid();
      // Only the date form takes a second argument, an optional time. A string has already
      // returned above, so a comma after it fails in finishCall.
      GVExprNode* time = nullptr;
      if (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && !(time = typed(parser, T))) return invalid();
      return finishCall(parser, 179, {a, time});
    }
    case 162: {
      GVExprNode* a = fullArgument(parser);
      if (!a) return nullptr;
      GVExprTypeClass c = gvExprResultType(a);
      if (c == S) return finishCall(parser, 162, {a});
      if (c == D) return finishCall(parser, 178, {a});
      return invalid();
    }
    case 189: {
      // The argument must be a column reference, so it is read by the column parser and not as a
      // general expression.
      GVExprNode* column = gvExprParseColumnRef(parser, 1);
      return column ? finishCall(parser, code, {column}) : invalid();
    }
    case 191:
    case 192:
    case 193:
    case 194:
    case 198:
    case 311:
    case 312:
    case 313:
    case 314:
      return parseCrosstab(parser, code);
    case 258:
      return parseCase(parser);
    case 269: {
      GVExprNode* a = numericArgument(parser);
      GVExprNode* b = a ? numericArgument(parser, true) : nullptr;
      GVExprNode* c = b ? numericArgument(parser, true) : nullptr;
      return c ? finishCall(parser, code, {a, b, c}) : nullptr;
    }
    case 338: {
      GVExprNode* a = typed(parser, N);
      GVExprNode* b = a ? typed(parser, N, true) : nullptr;
      return b ? finishCall(parser, code, {a, b}) : invalid();
    }
    case 348:
    case 349: {
      GVExprNode* a = fullArgument(parser);
      return a ? finishCall(parser, code, {a}) : nullptr;
    }
    // A code without a rule of its own fails here, so a new built-in function needs a case in this
    // switch as well as its code.
    default:
      return invalid();
  }
}

GVExprNode* gvExprParseExternalCall(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  GVExprContext* context = parser->context;
  // When the first host variable has type 3 and this exact name, external calls are turned off.
  // The scanner has not been touched yet, so the caller can try another reading.
  if (const GVExprHostVarList* vars = context->hostVars) {
    if (vars->count && vars->entries[0].type == 3 && vars->entries[0].name &&
        std::wcscmp(vars->entries[0].name, L"GVD") == 0)
      return nullptr;
  }
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return nullptr;
  // A word without an opening parenthesis is not a call. It is given back so that the caller can
  // still read it as something else, and null is returned with no failure recorded.
  if (!nextIsOpen(parser)) {
    giveBack(parser, word);
    return nullptr;
  }
  // Two copies are taken before the token goes: the lower-cased one is passed to the hook and
  // stored in the node, and the other keeps the user's spelling for error messages. Both are cut
  // at 150 characters.
  std::wstring name = gvLowerCopy(word->text, wcsnlen(word->text, 150));
  const std::wstring written(word->text, wcsnlen(word->text, 150));
  release(parser, word);
  KcLexTakeToken(parser->scanner, KC_LEX_OPEN);
  std::vector<GVExprNode*> args;
  // An empty argument list is complete once its closing parenthesis is taken, so closeCall runs
  // only when at least one argument was read.
  if (!KcLexTakeToken(parser->scanner, KC_LEX_CLOSE)) {
    do {
      GVExprNode* arg = gvExprParseExpression(parser);
      if (!arg) return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
      args.push_back(arg);
    } while (gvExprTakeExact(parser, L",", KC_LEX_PUNCT) && args.size() < 0xFFFF);
    if (!closeCall(parser)) return nullptr;
  }
  // A name that is neither a built-in function nor one of the host's.
  if (!context->externalHook) return gvExprFailNaming(parser, GV_MSG_UNKNOWN_FUNCTION, written.c_str());
  // The hook receives one type code for each argument, in order. Strings and classes without a
  // case are passed as 6.
  std::vector<uint16_t> types;
  for (GVExprNode* arg : args) {
    switch (gvExprResultType(arg)) {
      case GV_CLASS_NUMBER:
        types.push_back(4);
        break;
      case GV_CLASS_BOOLEAN:
        types.push_back(7);
        break;
      case GV_CLASS_TIME:
        types.push_back(13);
        break;
      case GV_CLASS_DATE:
        types.push_back(14);
        break;
      case GV_CLASS_DECIMAL:
        types.push_back(5);
        break;
      default:
        types.push_back(6);
        break;
    }
  }
  // The hook is called while parsing to learn whether the function exists and what it returns. A
  // zero return means that the name is unknown. If the hook accepts the call but leaves the type
  // at 0, the switch below rejects it.
  int32_t resultType = 0;
  if (!context->externalHook(name.c_str(), static_cast<int>(args.size()), types.empty() ? nullptr : types.data(),
                             nullptr, &resultType, 0))
    return gvExprFailNaming(parser, GV_MSG_UNKNOWN_FUNCTION, written.c_str());
  uint16_t code;
  // Several host types share one node code: 6 and 18 both give 183, and 12 and 14 both give 184. A
  // type that is not listed makes the call invalid.
  switch (resultType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 21:
      code = 185;
      break;
    case 5:
      code = 337;
      break;
    case 6:
    case 18:
      code = 183;
      break;
    case 7:
      code = 186;
      break;
    case 12:
    case 14:
      code = 184;
      break;
    case 13:
      code = 187;
      break;
    default:
      return gvExprFail(parser, GV_MSG_INVALID_ARGUMENT);
  }
  // One argument slot is allocated even for a call without arguments, which keeps the declared
  // structure inside the block.
  auto* node = reinterpret_cast<GVExprExternalCall*>(newNode(
      parser, code, offsetof(GVExprExternalCall, arguments) + sizeof(GVExprNode*) * (args.empty() ? 1 : args.size())));
  if (!node) return nullptr;
  // The node gets its own pool copy, because the local string is gone when this function returns.
  node->name = KcPoolStrDup(parser->pool, name.c_str(), parser->sub);
  if (!node->name) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  node->count = static_cast<uint16_t>(args.size());
  for (size_t i = 0; i < args.size(); ++i) node->arguments[i] = args[i];
  return &node->head;
}
