// Attribute values: typed value nodes from text (with or without a constant
// default), expression lists, sort texts, and the result-length estimate.
#include <windows.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "expr/expr_internal.h"
#include "expr/expr_parser.h"
#include "kxcommon/kc_base.h"
#include "core/column_types.h"

using namespace gvexpr;

namespace {

// [blanks][sign]digits[.digits][e|E[sign]digits][blanks], or a fraction alone.
bool isNumberText(const wchar_t* text) {
  // One pass from left to right that checks the form and converts nothing. plainNumber depends on
  // this check, since it reads its text without reporting errors.
  const wchar_t* p = text;
  while (*p == L' ' || *p == L'\t') ++p;
  if (*p == L'+' || *p == L'-') ++p;
  // Counts the digits on both sides of the point, so "5." and ".5" pass while "." and "+" do not.
  int digits = 0;
  while (*p >= L'0' && *p <= L'9') ++p, ++digits;
  if (*p == L'.') {
    ++p;
    while (*p >= L'0' && *p <= L'9') ++p, ++digits;
  }
  if (!digits) return false;
  if (*p == L'e' || *p == L'E') {
    ++p;
    if (*p == L'+' || *p == L'-') ++p;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (!(*p >= L'0' && *p <= L'9')) return false;
    while (*p >= L'0' && *p <= L'9') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  // Anything left after the closing blanks makes the text no number, as in "1 2".
  return *p == 0;
}

// A number text in plain form ("." as the decimal point, whatever the locale).
double plainNumber(const wchar_t* text) {
  // Whole numbers, which most attribute values are, convert exactly straight from
  // the text (blanks and "+" left out as below).
  bool negative = false, whole = true;
  // Limited to 15 digits: 999999999999999 lies below 2^53, up to which a double holds whole
  // numbers exactly. A 16th digit, a point or an exponent ends the loop and leads to the general
  // conversion.
  int digits = 0;
  int64_t wholeValue = 0;
  for (const wchar_t* p = text; *p && whole; ++p) {
    const wchar_t c = *p;
    if (c == L' ' || c == L'\t' || c == L'+') continue;
    if (c == L'-' && !negative && digits == 0) negative = true;
    else if (c >= L'0' && c <= L'9' && digits < 15) wholeValue = wholeValue * 10 + (c - L'0'), ++digits;
    else whole = false;
  }
  if (whole && digits) {
    const double magnitude = static_cast<double>(wholeValue);
    return negative ? -magnitude : magnitude;
  }
  // from_chars accepts no leading blank or plus sign, so both are dropped throughout: " +1.5e+3"
  // is read as "1.5e3", which is 1500. The cast to char loses nothing, because isNumberText has
  // let only ASCII characters through.
  std::string narrow;
  for (const wchar_t* p = text; *p; ++p)
    if (*p != L' ' && *p != L'\t' && *p != L'+') narrow += static_cast<char>(*p);
  double value = 0.0;
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return value;
}

int32_t plainInteger(const wchar_t* text) {
  // Clamped before the cast, since converting a double outside the int32_t range is undefined.
  // 3000000000 gives INT32_MAX; inside the range the fraction is dropped toward zero, so 2.9 gives
  // 2 and -2.9 gives -2.
  double value = plainNumber(text);
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The class an expected code stands for when the text has no expression.
GVExprTypeClass naturalClass(uint16_t expected) {
  // Used by gvExprParse in place of an expression's class when only a constant was given. A code
  // not listed, such as 175, has no class, and chooseValueCode then refuses it, so such a value
  // needs an expression.
  switch (expected) {
    case 34:
      return GV_CLASS_BOOLEAN;
    case 35:
    case 36:
      return GV_CLASS_NUMBER;
    case 37:
    case 38:
    case 43:
      return GV_CLASS_STRING;
    case 40:
      return GV_CLASS_TIME;
    case 41:
      return GV_CLASS_DATE;
    case 42:
      return GV_CLASS_BITMAP;
    case 299:
      return GV_CLASS_DECIMAL;
    case 350:
      return GV_CLASS_PAINT;
    case 357:
      return GV_CLASS_RICHTEXT;
    case 359:
      return GV_CLASS_RICHTEXTFILE;
    default:
      return GV_CLASS_NONE;
  }
}

// The typed value code for any class (expected 175), 0 for class none.
uint16_t anyValueCode(GVExprTypeClass c) {
  // Where several expected codes share a class, one is fixed here: strings get 37 and numbers 35,
  // so 36, 38 and 43 do not come out of this function.
  switch (c) {
    case GV_CLASS_STRING:
      return 37;
    case GV_CLASS_NUMBER:
      return 35;
    case GV_CLASS_BOOLEAN:
      return 34;
    case GV_CLASS_TIME:
      return 40;
    case GV_CLASS_DATE:
      return 41;
    case GV_CLASS_BITMAP:
      return 42;
    case GV_CLASS_DECIMAL:
      return 299;
    case GV_CLASS_PAINT:
      return 350;
    case GV_CLASS_RICHTEXT:
      return 357;
    case GV_CLASS_RICHTEXTFILE:
      return 359;
    default:
      return 0;
  }
}

// The typed value code for the expected code and the expression's class; 0 with
// the message recorded when the class does not fit.
uint16_t chooseValueCode(GVExprParser* parser, uint16_t expected, GVExprTypeClass c) {
  auto need = [&](GVExprTypeClass wanted, uint16_t code, uint16_t message) -> uint16_t {
    if (c == wanted) return code;
    gvExprFail(parser, message);
    return 0;
  };
  switch (expected) {
    case 34:
      return need(GV_CLASS_BOOLEAN, 34, GV_MSG_EXPECT_BOOLEAN);
    case 35:
    case 36:
    case 299:
      // A decimal is accepted where a number is expected, and the node then becomes a 299, so
      // callers must go by the returned code and not the expected one. The reverse does not hold:
      // a number fails where 299 is expected.
      if (c == GV_CLASS_DECIMAL) return 299;
      if (c == GV_CLASS_NUMBER && expected != 299) return expected;
      gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
      return 0;
    case 37:
    case 38:
    case 43:
      return need(GV_CLASS_STRING, expected, GV_MSG_EXPECT_STRING);
    case 40:
      return need(GV_CLASS_TIME, 40, GV_MSG_EXPECT_TIME);
    case 41:
      return need(GV_CLASS_DATE, 41, GV_MSG_EXPECT_DATETIME);
    case 42:
      return need(GV_CLASS_BITMAP, 42, GV_MSG_EXPECT_BITMAP);
    case 350:
      return need(GV_CLASS_PAINT, 350, GV_MSG_EXPECT_BITMAP);
    case 357:
      return need(GV_CLASS_RICHTEXT, 357, GV_MSG_EXPECT_BITMAP);
    case 359:
      return need(GV_CLASS_RICHTEXTFILE, 359, GV_MSG_EXPECT_BITMAP);
    default: {  // 175, and expected codes no caller passes, take any class
      uint16_t code = anyValueCode(c);
      if (!code) gvExprFail(parser, GV_MSG_EXPECT_BITMAP);
      return code;
    }
  }
}

uint8_t resultKindOf(GVExprTypeClass c) {
  // Strings, booleans and classes without a kind of their own all report 1.
  switch (c) {
    case GV_CLASS_NUMBER:
      return 2;
    case GV_CLASS_TIME:
      return 5;
    case GV_CLASS_DATE:
      return 3;
    case GV_CLASS_DECIMAL:
      return 10;
    default:
      return 1;
  }
}

// A typed value node of the code (gvExprParse's size) with the text copied in and
// no constant: numbers get the largest double (no value), decimals a reset value.
GVExprValue* newValue(GVExprParser* parser, uint16_t code, const wchar_t* text, size_t length, GVExprNode* tree,
                      bool resetDecimal) {
  // The node is allocated at the size its code needs, so the writes below must stay under the test
  // for the code they belong to.
  auto* value = reinterpret_cast<GVExprValue*>(newNode(parser, code, gvExprValueSize(code)));
  if (!value) return nullptr;
  value->tree = tree;
  value->text = static_cast<wchar_t*>(KcPoolAlloc(parser->pool, (length + 1) * sizeof(wchar_t), parser->sub));
  if (!value->text) {
    // The tree is not freed here. After a null return it is still the caller's, as in
    // gvExprParseSortKey, which frees its column node itself.
    KcPoolFree(parser->pool, value);
    gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  std::memcpy(value->text, text, length * sizeof(wchar_t));
  value->text[length] = 0;
  if (code != 34 && code != 42 && code != GV_EXPR_VALUE_NONE) value->evaluate = 1;
  if (code == 35) value->value.number.constant = DBL_MAX;
  if (code == 299 && resetDecimal) {
    KcDecReset(&value->value.decimal.cached, 0);
    KcDecReset(&value->value.decimal.constant, 0);
  }
  return value;
}

// Stores the constant part of a value-with-default text; false with message 25
// for a number constant that is no number.
bool storeConstant(GVExprParser* parser, GVExprValue* value, const wchar_t* text) {
  // Goes by the code of the node, which may differ from the expected one: a decimal expression
  // where 35 was expected has made a 299 node, and its constant part is not read.
  switch (value->head.code) {
    case 34:
      // Any other text, the empty one included, is false; a boolean constant is never an error.
      value->value.boolean =
          (equalsNoCase(text, L"yes") || equalsNoCase(text, L"true") || equalsNoCase(text, L"1")) ? 1 : 0;
      return true;
    case 35:
    case 36:
      if (!*text) return true;  // no default: the value stays without one
      if (!isNumberText(text)) {
        gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
        return false;
      }
      // The cached value starts out equal to the constant.
      if (value->head.code == 35) value->value.number.cached = value->value.number.constant = plainNumber(text);
      else value->value.integer.cached = value->value.integer.constant = plainInteger(text);
      return true;
    case 37:
    case 38:
    case 43: {
      wchar_t* copy = KcPoolStrDup(parser->pool, text, parser->sub);
      if (!copy) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY), false;
      value->value.text.constant = copy;
      return true;
    }
    case 40:
    case 41: {
      int kind = value->head.code == 40 ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
      KcDateTime& target = value->value.datetime.constant;
      // The second reader runs only when the first refuses the text. Its answer is not tested, so
      // a date or time constant does not fail the parse.
      if (KcDateTimeParse(&target, text, kind) != KC_DT_OK) KcDateTimeParseAlt(&target, text, kind, 1);
      value->value.datetime.cached = target;
      return true;
    }
    default:
      return true;  // 42, 299 (reset), 350, 357, 359: no constant
  }
}

// Maps the scanner's line and column of a token to an offset in the text.
class SourceMap {
 public:
  explicit SourceMap(const wchar_t* text) : text_(text), length_(std::wcslen(text)) {
    // starts_[i] is the offset of line i + 1. CR LF counts as one line break: for "a", CR LF, "bc"
    // the starts are 0 and 3.
    starts_.push_back(0);
    for (size_t i = 0; i < length_; ++i) {
      if (text[i] == L'\r' && i + 1 < length_ && text[i + 1] == L'\n') ++i;
      if (text[i] == L'\n' || text[i] == L'\r') starts_.push_back(i + 1);
    }
  }
  size_t offsetOfNext(KCLEX scanner) const {
    int line = KcLexLine(scanner), column = KcLexColumn(scanner);
    if (line < 1 || column < 1 || static_cast<size_t>(line) > starts_.size()) return length_;
    size_t offset = starts_[static_cast<size_t>(line) - 1] + static_cast<size_t>(column) - 1;
    return offset < length_ ? offset : length_;
  }
  // The text between two offsets without trailing commas and blanks.
  std::wstring part(size_t from, size_t to) const {
    // Offsets past the end or in the wrong order are pulled in, which gives a shorter or an empty
    // part.
    if (to > length_) to = length_;
    if (from > to) from = to;
    while (to > from && (text_[to - 1] == L',' || iswspace(text_[to - 1]))) --to;
    return std::wstring(text_ + from, to - from);
  }

 private:
  // Not owned: the text must outlive the map.
  const wchar_t* text_;
  size_t length_;
  std::vector<size_t> starts_;
};

void copyError(const GVExprParser& parser, wchar_t* errorText) {
  // Without a recorded error the buffer is left alone; the parse functions have emptied it on
  // entry, so it then holds an empty text.
  if (!errorText || !parser.errorNumber) return;
  wchar_t* message = gvLoadMessage(parser.pool, parser.sub, parser.errorNumber, 0, parser.errorWord);
  if (!message) return;
  // A longer message is cut to leave room for the closing zero.
  size_t n = wcsnlen(message, GV_EXPR_ERROR_SIZE - 1);
  std::memcpy(errorText, message, n * sizeof(wchar_t));
  errorText[n] = 0;
  KcPoolFree(parser.pool, message);
}

// A parser over `text`; a constant alone (null text) is read without a scanner, which
// the value-with-default texts of report attributes mostly are.
bool openParser(GVExprParser* parser, GVExprContext* context, const wchar_t* text) {
  if (text) return gvExprParserOpen(parser, context, text) != 0;
  // Only pool, sub-pool and context are set, which is enough to allocate nodes and record errors.
  // The scanner stays null, so gvExprParse may read tokens only when there is an expression.
  std::memset(parser, 0, sizeof(*parser));
  if (!context->pool) return false;
  parser->pool = context->pool;
  parser->sub = context->sub;
  parser->context = context;
  return true;
}

void closeParser(GVExprParser& parser) { gvExprParserClose(&parser); }

// The typed value of one element of an expression list or sort text.
GVExprValue* listValue(GVExprParser* parser, GVExprNode* tree, const std::wstring& text, bool resetDecimal) {
  uint16_t code;
  // The code follows the class of the element itself, as no code is expected from outside. Bitmap,
  // paint and rich-text classes are refused here, though anyValueCode has codes for them.
  switch (gvExprResultType(tree)) {
    case GV_CLASS_STRING:
      code = 37;
      break;
    case GV_CLASS_NUMBER:
      code = 35;
      break;
    case GV_CLASS_BOOLEAN:
      code = 34;
      break;
    case GV_CLASS_TIME:
      code = 40;
      break;
    case GV_CLASS_DATE:
      code = 41;
      break;
    case GV_CLASS_DECIMAL:
      code = 299;
      break;
    default:
      gvExprFail(parser, GV_MSG_EXPECT_BITMAP);
      return nullptr;
  }
  return newValue(parser, code, text.c_str(), text.size(), tree, resetDecimal);
}

}  // namespace

GVExprNode* gvExprParse(GVExprContext* context, uint16_t expected, int withDefault, wchar_t* errorText) {
  if (!context) return nullptr;
  if (expected == GV_EXPR_LIST) return gvExprParseList(context, errorText);
  if (errorText) errorText[0] = 0;
  const wchar_t* whole = context->text;
  if (!whole) return nullptr;
  const wchar_t* expression = whole;
  // The constant part; the text itself when it is all of it, which spares most
  // attribute values a copy.
  const wchar_t* constant = L"";
  std::wstring constantPart;
  // With a default the text is constant, tab, expression: "0", a tab and "price * 2" give the
  // constant "0" and the expression "price * 2". Without a tab the whole text is the constant.
  // When `withDefault` is 0, all of it goes to the parser as the expression.
  if (withDefault) {
    if (const wchar_t* tab = std::wcschr(whole, L'\t')) {
      constantPart.assign(whole, static_cast<size_t>(tab - whole));
      constant = constantPart.c_str();
      expression = tab + 1;
    } else {
      bool numeric = expected == 34 || expected == 35 || expected == 36;
      // For boolean and number codes only the first 1023 characters are read as the constant; the
      // node still keeps the whole text.
      const size_t length = numeric ? wcsnlen(whole, 1023) : std::wcslen(whole);
      if (whole[length]) {
        constantPart.assign(whole, length);
        constant = constantPart.c_str();
      } else {
        constant = whole;
      }
      expression = nullptr;
    }
  }
  GVExprParser parser;
  if (!openParser(&parser, context, expression)) return nullptr;
  GVExprNode* tree = nullptr;
  GVExprTypeClass c = naturalClass(expected);
  if (expression) {
    // While the expression is parsed, the context shows that part alone. The whole text is put
    // back below, before either return.
    context->text = expression;
    tree = gvExprParseExpression(&parser);
    // Tokens left over after a complete expression make the text invalid.
    if (tree && !KcLexTakeToken(parser.scanner, KC_LEX_END)) gvExprFail(&parser, GV_MSG_EXPR_NOT_VALID);
    c = gvExprResultType(tree);
  }
  GVExprValue* value = nullptr;
  if (tree || !expression) {
    // After a failure no code is chosen, so the message already recorded is not followed by a
    // second one about the class.
    uint16_t code = failed(&parser) ? 0 : chooseValueCode(&parser, expected, c);
    if (code) value = newValue(&parser, code, whole, std::wcslen(whole), tree, true);
    // The answer can be ignored: a refused constant is recorded in the parser and caught by the
    // test below.
    if (value && withDefault) storeConstant(&parser, value, constant);
  }
  context->text = whole;
  if (failed(&parser) || !value) {
    copyError(parser, errorText);
    closeParser(parser);
    return nullptr;
  }
  // Taken from the expression's class, not the expected code: a decimal where a number was
  // expected reports 10 and not 2.
  context->resultKind = resultKindOf(c);
  // Must run before the parser is closed, because column widths are looked up through its context.
  // A constant alone has no tree and gives 0.
  context->resultLength = gvExprResultLength(&parser, tree);
  closeParser(parser);
  return &value->head;
}

GVExprNode* gvExprParseList(GVExprContext* context, wchar_t* errorText) {
  if (errorText) errorText[0] = 0;
  if (!context || !context->text) return nullptr;
  const wchar_t* whole = context->text;
  GVExprParser parser;
  if (!gvExprParserOpen(&parser, context, whole)) return nullptr;
  SourceMap map(whole);
  std::vector<GVExprNode*> values;
  // A part that does not read fails the whole list: the list keeps its whole text, so
  // that a list of only the parts before it would stand for what was not read.
  while (KcLexNextKind(parser.scanner) != KC_LEX_END && values.size() < 0xFFFF) {
    // An element's own text runs from its first token to the token that follows it: in "a , b" the
    // first spans offsets 0 to 2, and part() drops the blank.
    size_t start = map.offsetOfNext(parser.scanner);
    GVExprNode* tree = gvExprParseExpression(&parser);
    std::wstring part = tree ? map.part(start, map.offsetOfNext(parser.scanner)) : std::wstring();
    GVExprValue* value = tree ? listValue(&parser, tree, part, true) : nullptr;
    if (!value) {
      // Gives a failure that left no message one of its own, because the code after the loop
      // recognises failure by the recorded message alone.
      if (!failed(&parser)) gvExprFail(&parser, GV_MSG_EXPR_NOT_VALID);
      break;
    }
    values.push_back(&value->head);
    // The result is not checked: elements may follow each other without a comma, and a comma at
    // the end just lets the loop finish.
    gvExprTakeExact(&parser, L",", KC_LEX_PUNCT);
  }
  GVExprList* list = nullptr;
  // A text without elements gives null with no message, so the caller sees an empty error text.
  if (!failed(&parser) && !values.empty()) {
    list = reinterpret_cast<GVExprList*>(
        newNode(&parser, GV_EXPR_LIST, offsetof(GVExprList, values) + sizeof(GVExprNode*) * values.size()));
    if (list) {
      list->text = KcPoolStrDup(parser.pool, whole, parser.sub);
      // The loop stops at 65535 elements, the most this 16-bit count can hold.
      list->count = static_cast<uint16_t>(values.size());
      for (size_t i = 0; i < values.size(); ++i) list->values[i] = values[i];
      if (!list->text) {
        // Only the list node is freed here; the elements are still in the vector and go in the
        // common failure path below.
        KcPoolFree(parser.pool, list);
        list = nullptr;
        gvExprFail(&parser, GV_MSG_OUT_OF_MEMORY);
      }
    }
  }
  if (!list) {
    // Until a list node has taken them over, the elements belong to the vector and have to be
    // freed one by one.
    for (GVExprNode* value : values) gvExprFreeTree(parser.pool, value);
    copyError(parser, errorText);
    closeParser(parser);
    return nullptr;
  }
  // The first element alone decides the kind; it exists because an empty list was refused above.
  context->resultKind = resultKindOf(gvExprResultType(list->values[0]));
  closeParser(parser);
  return &list->head;
}

GVExprSortKeyList* gvExprParseSortList(GVExprContext* context, int keepOnFailure) {
  if (!context || !context->text) return nullptr;
  const wchar_t* whole = context->text;
  GVExprParser parser;
  if (!gvExprParserOpen(&parser, context, whole)) return nullptr;
  SourceMap map(whole);
  std::vector<GVExprSortKey> keys;
  // Turns false at the first key that does not read. `keepOnFailure` then decides whether the keys
  // before it are returned or all are dropped.
  bool complete = true;
  while (KcLexNextKind(parser.scanner) != KC_LEX_END && keys.size() < 0xFFFF) {
    size_t start = map.offsetOfNext(parser.scanner);
    GVExprNode* tree = gvExprParseExpression(&parser);
    GVExprValue* value = nullptr;
    if (tree) {
      std::wstring part = map.part(start, map.offsetOfNext(parser.scanner));
      // A final order letter after a blank belongs to the order, not the key.
      size_t n = part.size();
      // For "price D" the length is 7, the blank is at 5 and the letter at 6; the part is cut to 6
      // characters and then loses the blank, leaving "price".
      if (n >= 2 && iswspace(part[n - 2]) && std::wcschr(L"AaDd", part[n - 1])) {
        part.resize(n - 1);
        while (!part.empty() && iswspace(part.back())) part.pop_back();
      }
      value = listValue(&parser, tree, part, false);
    }
    if (!value) {
      complete = false;
      break;
    }
    // Also the order of a key that no order word follows, so ascending is the default.
    uint8_t order = 0;
    if (KcLexToken* word = KcLexTakeValue(parser.scanner, KC_LEX_WORD)) {
      static const struct {
        const wchar_t* word;
        uint8_t order;
      } orders[] = {{L"a", 0},          {L"ascending", 0}, {L"asc", 0}, {L"i", 0}, {L"ai", 0}, {L"d", 1},
                    {L"descending", 1}, {L"desc", 1},      {L"di", 1},  {L"s", 2}, {L"as", 2}, {L"ds", 3}};
      // Case does not matter, so "DESC" gives 1. A word outside the table goes back to the scanner
      // and is read as the start of the next key, as no comma is required between keys.
      bool known = false;
      for (const auto& o : orders)
        if (equalsNoCase(word->text, o.word)) known = true, order = o.order;
      if (known) release(&parser, word);
      else giveBack(&parser, word);
    }
    keys.push_back({&value->head, order});
    gvExprTakeExact(&parser, L",", KC_LEX_PUNCT);
  }
  GVExprSortKeyList* list = nullptr;
  if ((complete || keepOnFailure) && !keys.empty()) {
    size_t bytes = offsetof(GVExprSortKeyList, keys) + sizeof(GVExprSortKey) * keys.size();
    list = static_cast<GVExprSortKeyList*>(KcPoolAlloc(parser.pool, bytes, parser.sub));
    if (list) {
      std::memset(list, 0, bytes);
      list->count = static_cast<uint16_t>(keys.size());
      for (size_t i = 0; i < keys.size(); ++i) list->keys[i] = keys[i];
    }
  }
  // Reached with keys still in the vector when an incomplete list is not wanted or the allocation
  // failed; their trees would otherwise have no owner.
  if (!list)
    for (const GVExprSortKey& key : keys) gvExprFreeTree(parser.pool, key.value);
  closeParser(parser);
  return list;
}

GVExprNode* gvExprParseSortKey(GVExprContext* context, int column) {
  // Column numbers start at 1, and columnBound itself is already out of range.
  if (!context || column <= 0 || column >= context->columnBound) return nullptr;
  GVExprColumnEntry& entry = context->columns[column];
  uint16_t valueCode, columnCode;
  switch (entry.type) {
    case GV_COL_CHAR:
      valueCode = 37, columnCode = 25;
      break;
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      valueCode = 35, columnCode = 24;
      break;
    // Date-time, date and time columns share the value code 41; the column code of the node below
    // tells them apart.
    case GV_COL_DATETIME:
      valueCode = 41, columnCode = 28;
      break;
    case GV_COL_DATE:
      valueCode = 41, columnCode = 26;
      break;
    case GV_COL_TIME:
      valueCode = 41, columnCode = 27;
      break;
    case GV_COL_DECIMAL:
      valueCode = 299, columnCode = 285;
      break;
    default:
      return nullptr;
  }
  std::wstring text;
  // A name that begins with a letter becomes the key's text, cut at 511 characters. Otherwise the
  // number stands in: column 5 is written "#5".
  if (entry.name && IsCharAlphaW(entry.name[0])) text.assign(entry.name, wcsnlen(entry.name, 511));
  else text = L"#" + std::to_wstring(column);
  GVExprParser parser;
  // Opened on an empty text because nothing is read; newNode and newValue need the parser to
  // allocate from and to record errors in.
  if (!gvExprParserOpen(&parser, context, L"")) return nullptr;
  auto* ref = reinterpret_cast<GVExprColumnRef*>(newNode(&parser, columnCode, sizeof(GVExprColumnRef)));
  GVExprValue* value = nullptr;
  if (ref) {
    ref->column = static_cast<uint16_t>(column);
    entry.referenced = 1;
    value = newValue(&parser, valueCode, text.c_str(), text.size(), &ref->head, true);
    // newValue leaves the tree to its caller when it fails, so the column node is freed here.
    if (!value) KcPoolFree(parser.pool, ref);
  }
  closeParser(parser);
  return value ? &value->head : nullptr;
}

GVExprNode* gvExprNewNode(GVExprContext* context, uint16_t code) {
  if (!context) return nullptr;
  // Allocated at full size whatever the code, unlike newValue, which sizes the node by its code.
  auto* value = static_cast<GVExprValue*>(KcPoolAlloc(context->pool, sizeof(GVExprValue), context->sub));
  if (!value) return nullptr;
  // Clearing also sets the constants: a 35 node made here holds 0, where newValue would store
  // DBL_MAX for no value.
  std::memset(value, 0, sizeof(GVExprValue));
  if (context->text) {
    value->text = KcPoolStrDup(context->pool, context->text, context->sub);
    if (!value->text) {
      KcPoolFree(context->pool, value);
      return nullptr;
    }
  }
  value->head.code = code;
  // These stand for the codes that set nothing else below; 299 changes the kind to 10 but keeps
  // the length of 8.
  uint8_t kind = 2;
  int32_t length = 8;
  switch (code) {
    case 34:
      value->shared = 1;
      value->value.boolean = 1;
      value->evaluate = 1;
      kind = 1, length = 10;
      break;
    case GV_EXPR_LIST:
      kind = 1, length = 10;
      break;
    case 37:
    case 38:
    case 43:
    case 350:
    case 357:
    case 359:
      value->evaluate = 1;
      kind = 1, length = 10;
      break;
    case GV_EXPR_NO_KEYWORD:
      // The caller's code is replaced, and `evaluate` stays 0 for this node.
      value->head.code = GV_EXPR_VALUE_NONE;
      break;
    case 299:
      KcDecReset(&value->value.decimal.cached, 0);
      KcDecReset(&value->value.decimal.constant, 0);
      value->evaluate = 1;
      kind = 10;
      break;
    default:  // 36 and the rest: two doubles 0
      value->evaluate = 1;
      break;
  }
  context->resultKind = kind;
  context->resultLength = length;
  return &value->head;
}

GVExprNode* gvExprCompile(GVExprContext* context, const wchar_t* text, uint16_t expected, int alwaysReport,
                          const GVExprMessagePolicy* policy) {
  if (!context) return nullptr;
  context->text = text;
  wchar_t error[GV_EXPR_ERROR_SIZE] = {};
  // Only codes 36 and 38 are read as a constant with an optional expression after a tab; for the
  // others the text is an expression throughout.
  GVExprNode* node = gvExprParse(context, expected, expected == 36 || expected == 38, error);
  // The box depends on the message, not on a null node: a null or empty text can fail without a
  // message, and then nothing is shown.
  if (error[0]) {
    bool quiet = policy && (policy->quietStyle || policy->quietState);
    bool noBox = policy && policy->noMessageBox;
    // `alwaysReport` overrides the two quiet settings, but noMessageBox overrides `alwaysReport`.
    if ((!quiet || alwaysReport) && !noBox) {
      const wchar_t* caption = policy && policy->caption && *policy->caption ? policy->caption : L"Gridvale";
      KcMessageBox(nullptr, error, caption, MB_TASKMODAL | MB_ICONWARNING, IDOK);
    }
  }
  return node;
}

// ---- Result length ---------------------------------------------------------------

namespace {

// Both ends of a span belong to it, so {24, 24} stands for a single code.
bool inList(uint16_t code, std::initializer_list<std::pair<uint16_t, uint16_t>> spans) {
  for (const auto& s : spans)
    if (code >= s.first && code <= s.second) return true;
  return false;
}

// The value of a number or decimal literal, truncated; false for anything else.
bool literalCount(const GVExprNode* node, bool allowNumber, long& out) {
  if (!node) return false;
  if (node->code == GV_EXPR_NUMBER && allowNumber) {
    double v = reinterpret_cast<const GVExprNumberLiteral*>(node)->value;
    // Cut before the cast, as a large double may not fit a long. The limit lies one past the 32000
    // of boundedLength, so 50000 becomes 32001 here and 32000 in the final estimate.
    out = v >= 32001.0 ? 32001 : v <= -32001.0 ? -32001 : static_cast<long>(v);
    return true;
  }
  if (node->code == GV_EXPR_DECIMAL) {
    int32_t v = 0;
    KcDecToLong(&v, &reinterpret_cast<const GVExprDecimalLiteral*>(node)->value);
    out = v;
    return true;
  }
  return false;
}

const GVExprNode* argument(const GVExprNode* node, int index) {
  // An operand the node does not have comes back as null. lengthOf counts null as 0, so callers
  // need no test of their own.
  switch (familyOf(node->code)) {
    case Family::Operator:
      return index < gvExprOperandCount(node->code) ? reinterpret_cast<const GVExprOperator*>(node)->operands[index]
                                                    : nullptr;
    case Family::Aggregate:
      return index == 0 ? reinterpret_cast<const GVExprAggregate*>(node)->argument : nullptr;
    case Family::Ranked:
      return index == 0 ? reinterpret_cast<const GVExprRanked*>(node)->argument : nullptr;
    default:
      return nullptr;
  }
}

long lengthOf(GVExprParser* parser, const GVExprNode* node);

long boundedLength(GVExprParser* parser, const GVExprNode* node) {
  // Keeps the estimate within 0 to 32000, so a negative literal count ends as 0.
  long n = lengthOf(parser, node);
  return n < 0 ? 0 : n > 32000 ? 32000 : n;
}

long lengthOf(GVExprParser* parser, const GVExprNode* node) {
  if (!node) return 0;
  uint16_t code = node->code;
  if (code > GV_EXPR_LAST_CODE) return 255;
  // Codes with a fixed estimate are settled first, without a look at their operands: a 35 node
  // gives 8 whatever expression it holds. The switch below handles codes whose length depends on
  // operands, literals or column widths.
  if (inList(code, {{0, 23},
                    {34, 34},
                    {44, 46},
                    {146, 146},
                    {149, 154},
                    {156, 156},
                    {245, 246},
                    {248, 249},
                    {251, 257},
                    {271, 271},
                    {286, 291},
                    {333, 334},
                    {338, 338}}))
    return 6;
  if (inList(code, {{24, 24},   {29, 29},   {35, 35},   {47, 59},   {62, 62},   {71, 71},   {75, 75},   {83, 83},
                    {87, 87},   {92, 92},   {97, 97},   {101, 101}, {108, 126}, {128, 128}, {131, 133}, {136, 138},
                    {142, 143}, {148, 148}, {158, 159}, {163, 165}, {168, 169}, {171, 174}, {190, 194}, {198, 198},
                    {204, 204}, {208, 209}, {213, 213}, {217, 218}, {228, 231}, {235, 235}, {243, 244}, {269, 270},
                    {272, 277}, {282, 282}, {298, 298}, {341, 348}, {351, 355}}))
    return 8;
  if (inList(code, {{26, 28},
                    {31, 33},
                    {39, 41},
                    {73, 74},
                    {77, 78},
                    {85, 86},
                    {89, 90},
                    {129, 130},
                    {134, 135},
                    {196, 197},
                    {200, 203},
                    {206, 207},
                    {211, 212},
                    {215, 216},
                    {233, 234},
                    {237, 238}}))
    return 12;
  if (inList(code, {{284, 285}, {292, 292}, {299, 303}, {306, 316}, {318, 321}, {324, 330}, {335, 335}})) return 16;
  long count = 0;
  switch (code) {
    case 25: {
      uint16_t column = reinterpret_cast<const GVExprColumnRef*>(node)->column;
      GVExprContext* context = parser ? parser->context : nullptr;
      // Without a context, or for a column outside the table, the estimate falls back to 255.
      return context && column < context->columnBound ? context->columns[column].width : 255;
    }
    case 30: {
      const KcLexToken* token = reinterpret_cast<const GVExprStringLiteral*>(node)->token;
      return token ? static_cast<long>(std::wcslen(token->text)) : 256;
    }
    case 37:
    case 43:
    case 350:
    case 357:
    case 359:
      // A value node is as long as its expression; with a constant only, the tree is null and the
      // estimate is 0.
      return lengthOf(parser, reinterpret_cast<const GVExprValue*>(node)->tree);
    case 72:
    case 76:
    case 84:
    case 88:
    case 93:
    case 98:
    case 99:
    case 104:
    case 106:
    case 107:
    case 181:
    case 188:
    case 210:
    case 214:
    case 297:
    case 340:
      return lengthOf(parser, argument(node, 0));
    case 94:
      // Each side is bounded before adding, so the sum stays within 64000 however deep the joins
      // are nested. Two sides of 20000 give 40000, which boundedLength then cuts to 32000.
      return boundedLength(parser, argument(node, 0)) + boundedLength(parser, argument(node, 1));
    case 95:
    case 278: {
      // The bounded text length times a number literal is at most 32000 * 32001 = 1024032000,
      // which still fits the 32-bit long of Windows.
      const GVExprNode* n = argument(node, 1);
      if (n && n->code == GV_EXPR_NUMBER && literalCount(n, true, count))
        return boundedLength(parser, argument(node, 0)) * count;
      return literalCount(n, false, count) ? count : 255;
    }
    case 96:
    case 103:
    case 279:
    case 280:
      // A literal count is taken as the length even if the text may be shorter: RIGHT with a count
      // of 5 gives 5. A computed count is unknown at this point and gives 255.
      return literalCount(argument(node, 1), true, count) ? count : 255;
    case 100:
    case 281:  // MID: the optional count is the third argument
      return literalCount(argument(node, 2), true, count) ? count : 255;
    case 102:
    case 283:
      // Operands 0 and 3 are added in full, as if the whole of operand 0 remained in the result.
      return boundedLength(parser, argument(node, 0)) + boundedLength(parser, argument(node, 3));
    case 105:
      return literalCount(argument(node, 0), true, count) ? count : 255;
    case 127:
      return 10;
    case 144: {
      // The longer of operands 1 and 2 is taken, so room is left for either: lengths of 3 and 10
      // give 10.
      long a = lengthOf(parser, argument(node, 1)), b = lengthOf(parser, argument(node, 2));
      return a > b ? a : b;
    }
    default:
      return 255;
  }
}

}  // namespace

int gvExprResultLength(GVExprParser* parser, const GVExprNode* tree) {
  return static_cast<int>(boundedLength(parser, tree));
}

int gvExprResultLengthOf(GVExprContext* context, const GVExprNode* tree) {
  // Without a context there are no column widths, so a text column counts as 255.
  if (!context) return static_cast<int>(boundedLength(nullptr, tree));
  GVExprParser parser;
  // The empty text is never read; the parser only carries the context to the column widths. If it
  // cannot be opened, the estimate is made without them.
  if (!gvExprParserOpen(&parser, context, L"")) return static_cast<int>(boundedLength(nullptr, tree));
  int length = gvExprResultLength(&parser, tree);
  closeParser(parser);
  return length;
}
