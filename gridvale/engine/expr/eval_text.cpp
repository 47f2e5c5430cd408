// The text evaluator's dispatch and the routines beside it: the STRING display
// formats, concatenation, TRIM, UPPER, RIGHT, WORDCAP, STRIPRTF, the display text
// of a value of any class, and calls of host functions.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <vector>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "expr/eval_strings_internal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_text.h"
#include "core/column_types.h"
#include "rowstore/value_format.h"

using namespace gveval;

// Turns expression trees into text values. gvEvalString switches on a node's code and passes the
// node to a routine here, then to gvEvalStringBuiltin for codes it does not list, and last to the
// aggregate evaluator. The routines evaluate their operands through the same evaluators, so the
// walk recurses down the tree, and a null pointer means no value. gvEvalAsText takes nodes of
// other classes too: it picks the evaluator by class and writes the value in the instance's
// default formats. Literals give out their lexer token as the result, which works only while the
// two structures keep the layout asserted here.
static_assert(offsetof(KcLexToken, text) == offsetof(GVTextValue, text) && sizeof(KcLexToken) == sizeof(GVTextValue),
              "a string literal's token is handed out as a text value");

namespace {

// Sizes in characters: the first serves STRING with number, decimal and date formats, the next two
// the default display in gvEvalAsText.
constexpr size_t kFormatBuffer = 512;
constexpr size_t kDefaultBuffer = 255;
constexpr size_t kDecimalBuffer = 50;
constexpr size_t kMaxJoined = 32000;  // characters (64000 bytes)

// A display format compiled for a column type (1 text, 2 number, 3 date-time, 5
// time, 10 decimal), freed with the holder. A number, date or time format that
// does not compile is the instance's default of its type; for text Get() is null.
class Format {
 public:
  Format(const GVEvalContext* context, const wchar_t* text, int type, bool lenient)
      : instance_(context->instance), compiled_(gvPrepareDisplayFormat(instance_, text, type, lenient ? 1 : 0)) {}
  ~Format() {
    // The compiled format came from the instance's pool and must go back to that same pool.
    if (compiled_) KcPoolFree(instance_->pool, compiled_);
  }
  // A copy would free the same compiled format twice.
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;
  const wchar_t* Get() const { return compiled_; }

 private:
  // Must stay declared before compiled_: members are initialised in declaration order, and the
  // compile call already uses instance_.
  GVInstance* instance_;
  wchar_t* compiled_;
};

// No length is passed, so the text ends at the buffer's first zero; callers therefore hand in
// buffers filled with zeros.
GVTextValue* fromBuffer(const GVEvalContext* context, const std::vector<wchar_t>& buffer) {
  return newText(context, buffer.data());
}

// Looks through one number value node at the expression it holds, so a page reference is
// recognised bare or wrapped. With `count` set only code 169 matches, otherwise 168 or 276.
bool pageNode(const GVExprNode* node, bool count) {
  if (!node) return false;
  if (node->code == GV_EXPR_VALUE_NUMBER) node = reinterpret_cast<const GVExprValue*>(node)->tree;
  if (!node) return false;
  return count ? node->code == 169 : node->code == 168 || node->code == 276;
}

bool xslFo(const GVEvalContext* context) { return context->instance && (context->instance->viewFlags & GV_VIEW_XSLFO); }

// --- STRING ---

GVTextValue* stringOfNumber(const GVExprNode* node, const GVEvalContext* context) {
  const GVExprNode* valueNode = operand(node, 0);
  const double value = gvEvalNumber(valueNode, context);
  const GVExprNode* formatNode = operand(node, 1);
  Text text = formatNode ? evalText(formatNode, context) : Text();
  // With a format operand only a null format gives null: a missing number is still formatted,
  // flagged KC_FORMAT_NULL. Without the operand a missing number gives null at once.
  if (formatNode ? text.null() : gvIsNoValue(value)) return nullptr;
  Format format(context, formatNode ? text.chars() : L"[GENERAL]", GV_COL_NUMBER, formatNode != nullptr);
  // In XSL-FO the program that lays out the pages fills in the page number, so the element is
  // returned in place of digits and the format has no effect on it.
  if (xslFo(context) && pageNode(valueNode, false)) return newText(context, L"<fo:page-number/>");
  std::vector<wchar_t> buffer(kFormatBuffer, L'\0');
  const int flags = (formatNode ? KC_FORMAT_GIVEN : 0) | (gvIsNoValue(value) ? KC_FORMAT_NULL : 0);
  KcFormatNumber(buffer.data(), static_cast<int>(buffer.size()), format.Get(), value, flags);
  return fromBuffer(context, buffer);
}

GVTextValue* stringOfDecimal(const GVExprNode* node, const GVEvalContext* context) {
  const GVExprNode* valueNode = operand(node, 0);
  KcDecimal value;
  gvEvalDecimal(valueNode, context, &value);
  const bool null = KcDecIsNull(&value) != 0;
  const GVExprNode* formatNode = operand(node, 1);
  Text text = formatNode ? evalText(formatNode, context) : Text();
  if (formatNode ? text.null() : null) return nullptr;
  Format format(context, formatNode ? text.chars() : L"[GENERAL]", GV_COL_DECIMAL, false);
  if (xslFo(context) && pageNode(valueNode, false)) return newText(context, L"<fo:page-number/>");
  std::vector<wchar_t> buffer(kFormatBuffer, L'\0');
  // Same null rule as for numbers, but the flags carry only the null mark and not whether a format
  // was given.
  KcFormatDec(buffer.data(), static_cast<int>(buffer.size()), format.Get(), &value, null ? KC_FORMAT_NULL : 0);
  return fromBuffer(context, buffer);
}

GVTextValue* stringOfDateTime(const GVExprNode* node, const GVEvalContext* context, bool time) {
  KcDateTime value;
  gvEvalDateTime(&value, operand(node, 0), context);
  const GVExprNode* formatNode = operand(node, 1);
  Text text = formatNode ? evalText(formatNode, context) : Text();
  if (formatNode && text.null()) return nullptr;
  // Midnight counts as no clock part: 10:30 selects "[shortdate] [time]", while 00:00:00 with no
  // microseconds selects "[GENERAL]".
  const bool clock = hasTime(value) && (value.hour || value.minute || value.second || value.microseconds);
  const wchar_t* standard = time ? L"[time]" : clock ? L"[shortdate] [time]" : L"[GENERAL]";
  Format format(context, formatNode ? text.chars() : standard, time ? GV_COL_TIME : GV_COL_DATETIME, false);
  // A value without the needed part is null even when a format is given, unlike a missing number
  // or decimal, which is then still formatted.
  if (time ? !hasTime(value) : !hasDate(value)) return nullptr;
  std::vector<wchar_t> buffer(kFormatBuffer, L'\0');
  KcFormatDateTime(buffer.data(), static_cast<int>(buffer.size()), format.Get(), &value, 0);
  return fromBuffer(context, buffer);
}

GVTextValue* stringOfText(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const GVExprNode* formatNode = operand(node, 1);
  // Without a format the evaluated text itself is passed on; no copy is made.
  if (!formatNode) return text.take();
  Text formatText = evalText(formatNode, context);
  if (formatText.null()) return nullptr;
  Format format(context, formatText.chars(), GV_COL_CHAR, false);
  if (!format.Get()) return nullptr;
  // Twice the text or the length of the format, whichever is greater: 30 characters under a
  // 100-character format get 100. A null text gets at least 200, and the 1 keeps the capacity
  // above zero when both texts are empty. The buffer has one zeroed element more than the
  // formatter is told of.
  const size_t capacity = std::max<size_t>({text.null() ? 200 : 2 * text.length(), formatText.length(), 1});
  std::vector<wchar_t> buffer(capacity + 1, L'\0');
  KcFormatString(buffer.data(), static_cast<int>(capacity), format.Get(), text.chars(), text.null() ? 1 : 0);
  return fromBuffer(context, buffer);
}

// --- the routines ---

GVTextValue* concatenate(const GVExprNode* node, const GVEvalContext* context) {
  // Operands of any displayable class are joined, since gvEvalAsText writes numbers, dates and
  // booleans in their default form. One null operand makes the whole result null.
  Text left(context->instance, gvEvalAsText(context, operand(node, 0)));
  Text right(context->instance, gvEvalAsText(context, operand(node, 1)));
  if (left.null() || right.null()) return nullptr;
  const size_t a = left.length(), b = right.length();
  // Past the limit the result is null, not a shortened text: 20000 and 12000 characters join,
  // 20000 and 12001 do not.
  if (a + b > kMaxJoined) return nullptr;
  GVTextValue* value = gvTextAlloc(context->instance, a + b);
  if (!value) return nullptr;
  // Only the characters are copied. No closing zero is written here, so the result relies on
  // gvTextAlloc for it.
  memcpy(value->text, left.chars(), a * sizeof(wchar_t));
  memcpy(value->text + a, right.chars(), b * sizeof(wchar_t));
  return value;
}

GVTextValue* trim(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return nullptr;
  // Leading spaces are left out by moving the start of the copy. The rest of the trimming is done
  // in the copy, because the operand may be a literal's shared token.
  const wchar_t* start = text.chars();
  while (*start == L' ') ++start;
  GVTextValue* value = newText(context, start);
  if (value) KcStrTrim(value->text, 0);
  return value;
}

GVTextValue* upper(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  // The case is changed in a copy: a literal operand is the very token the tree holds, so changing
  // it in place would alter the expression for later evaluations.
  GVTextValue* value = text.null() ? nullptr : newText(context, text.chars(), text.length());
  if (value) CharUpperW(value->text);
  return value;
}

GVTextValue* right(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = gvEvalNumber(operand(node, 1), context);
  if (text.null() || gvIsNoValue(n)) return nullptr;
  // A negative count reads as a very large unsigned one: the whole text.
  const auto count = static_cast<uint32_t>(truncInt64(n));
  const size_t length = text.length();
  // A count of -1 has become 4294967295 and returns the whole text. A count of 2 on "abcde" copies
  // from offset 3, giving "de".
  if (count >= length) return text.take();
  return newText(context, text.chars() + (length - count), count);
}

GVTextValue* wordCap(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  GVTextValue* value = text.null() ? nullptr : newText(context, text.chars(), text.length());
  if (!value) return nullptr;
  // Set at the beginning and again after a space, the only separator: "new-york CITY" becomes
  // "New-york City".
  bool start = true;
  for (wchar_t* p = value->text; *p; ++p) {
    if (*p == L' ') {
      start = true;
      continue;
    }
    if (start) CharUpperBuffW(p, 1);
    else CharLowerBuffW(p, 1);
    start = false;
  }
  return value;
}

GVTextValue* stripRtf(const GVExprNode* node, const GVEvalContext* context) {
  // Evaluated only to tell null from text: null stays null, while any text gives the empty one.
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return nullptr;
  // The report object converts rich text only in the rich-text presentation,
  // which the engine does not build: the plain text is empty.
  return gvTextAlloc(context->instance, 0);
}

GVTextValue* typedText(const GVExprNode* node, const GVEvalContext* context) {
  const auto* value = reinterpret_cast<const GVExprValue*>(node);
  // The expression comes first. The constant is used when there is no expression, and also when
  // the expression gives null.
  if (value->tree)
    if (GVTextValue* text = gvEvalString(value->tree, context)) return text;
  return value->value.text.constant ? newText(context, value->value.text.constant) : nullptr;
}

GVTextValue* literal(const GVExprNode* node) {
  KcLexToken* token = reinterpret_cast<const GVExprStringLiteral*>(node)->token;
  if (!token) return nullptr;
  // The caller gets its own reference to the tree's token rather than a copy, so it releases the
  // result like any text value but must not write to it.
  ++token->refCount;
  return reinterpret_cast<GVTextValue*>(token);
}

GVTextValue* externalText(const GVExprNode* node, const GVEvalContext* context) {
  GVExternalCallResult result;
  // Cleared first because the call can return without touching the result; the text pointer must
  // then read as null.
  memset(&result, 0, sizeof(result));
  gvEvalExternalCall(node, context, &result);
  if (!result.text) return nullptr;
  GVTextValue* value = newText(context, result.text);
  // The host's text lies in the instance's pool and is freed here once copied.
  if (context->instance) KcPoolFree(context->instance->pool, result.text);
  return value;
}

// --- display text of any class ---

GVExprTypeClass displayClass(const GVExprNode*& tree, const GVEvalContext* context) {
  // `tree` is a reference, so the caller's pointer also moves from the wrapper to the expression
  // inside, and gvEvalAsText then evaluates that one.
  if (tree && tree->code == GV_EXPR_VALUE_NONE) tree = reinterpret_cast<const GVExprValue*>(tree)->tree;
  if (!tree) return GV_CLASS_NONE;
  GVExprTypeClass c = gvExprResultType(tree);
  if (c != GV_CLASS_NONE) return c;
  // Codes for which gvExprResultType may give no class. An aggregate reference takes its class
  // from what it refers to, which is found through the context.
  switch (tree->code) {
    case GV_EXPR_VALUE_INTEGER:
      return GV_CLASS_NUMBER;
    case GV_EXPR_VALUE_STRING_TYPED:
      return GV_CLASS_STRING;
    case GV_EXPR_AGG_REF:
    case GV_EXPR_AGG_REF_CUMULATIVE:
    case GV_EXPR_AGG_REF_CUMDEC:
    case GV_EXPR_AGG_REF_DECIMAL:
      return aggregateClass(context, tree);
    default:
      return GV_CLASS_NONE;
  }
}

}  // namespace

void gvExternalResultPreset(GVExternalCallResult* result) {
  if (!result) return;
  // Zero bytes alone would read as the number 0, so after clearing, the number, decimal and
  // date-time are set to their own marks for no value.
  memset(result, 0, sizeof(*result));
  result->number = GV_NO_VALUE;
  KcDecReset(&result->decimal, 1);
  setNull(result->datetime);
}

GVTextValue* gvEvalAsText(const GVEvalContext* context, const GVExprNode* tree) {
  if (!context || !tree) return nullptr;
  const GVExprTypeClass c = displayClass(tree, context);
  GVInstance* instance = context->instance;
  if (!instance) return nullptr;
  switch (c) {
    case GV_CLASS_STRING:
      return gvEvalString(tree, context);
    case GV_CLASS_NUMBER: {
      // Tested before the number is evaluated. Unlike in stringOfNumber, a page count becomes an
      // element here as well.
      if (xslFo(context) && pageNode(tree, false)) return newText(context, L"<fo:page-number/>");
      if (xslFo(context) && pageNode(tree, true)) return newText(context, L"<fo:page-count/>");
      const double value = gvEvalNumber(tree, context);
      if (gvIsNoValue(value)) return nullptr;
      std::vector<wchar_t> buffer(kDefaultBuffer, L'\0');
      KcFormatNumber(buffer.data(), static_cast<int>(buffer.size()), instance->numberFormat, value, 0);
      return fromBuffer(context, buffer);
    }
    case GV_CLASS_BOOLEAN:
      return newText(context, gvEvalBoolean(tree, context) ? L"true" : L"false");
    case GV_CLASS_TIME:
    case GV_CLASS_DATE: {
      KcDateTime value;
      gvEvalDateTime(&value, tree, context);
      const wchar_t* format;
      if (c == GV_CLASS_TIME) {
        if (!hasTime(value)) return nullptr;
        format = instance->timeFormat;
      } else {
        if (!hasDate(value)) return nullptr;
        // A date with a time part takes the date-time format even at midnight, where
        // stringOfDateTime would fall back to "[GENERAL]".
        format = hasTime(value) ? instance->datetimeFormat : instance->dateFormat;
      }
      std::vector<wchar_t> buffer(kDefaultBuffer, L'\0');
      KcFormatDateTime(buffer.data(), static_cast<int>(buffer.size()), format, &value, 0);
      return fromBuffer(context, buffer);
    }
    case GV_CLASS_DECIMAL: {
      KcDecimal value;
      gvEvalDecimal(tree, context, &value);
      if (KcDecIsNull(&value)) return nullptr;
      std::vector<wchar_t> buffer(kDecimalBuffer, L'\0');
      KcFormatDec(buffer.data(), static_cast<int>(buffer.size()), instance->numberFormat, &value, 0);
      return fromBuffer(context, buffer);
    }
    default:
      return nullptr;
  }
}

GVTextValue* gvEvalString(const GVExprNode* tree, const GVEvalContext* context) {
  if (!tree || !context || !context->instance) return nullptr;
  switch (tree->code) {
    case GV_EXPR_STRING:
      return literal(tree);
    case GV_EXPR_VALUE_STRING:
    case GV_EXPR_VALUE_STRING_TYPED:
    case GV_EXPR_VALUE_STRING_CURSOR:
    case GV_EXPR_VALUE_PAINT:
    case GV_EXPR_VALUE_RICHTEXT:
    case GV_EXPR_VALUE_RICHTEXTFILE:
      return typedText(tree, context);
    case GV_EXPR_VALUE_BITMAP:
      // Only the expression counts for a bitmap value; there is no fallback to a constant as in
      // typedText.
      return gvEvalString(reinterpret_cast<const GVExprValue*>(tree)->tree, context);
    case 166:
    case 349:
    case 356:
    case 358:
      return gvEvalString(operand(tree, 0), context);
    case GV_EXPR_CONCAT:
      return concatenate(tree, context);
    case 103:
      return right(tree, context);
    case 106:
      return trim(tree, context);
    case 107:
      return upper(tree, context);
    case 188:
      return wordCap(tree, context);
    case 139:
      return stringOfNumber(tree, context);
    case 332:
      return stringOfDecimal(tree, context);
    case 140:
      return stringOfDateTime(tree, context, false);
    case 141:
      return stringOfDateTime(tree, context, true);
    case 180:
      return stringOfText(tree, context);
    case 183:
      return externalText(tree, context);
    case 259: {
      const auto* node = reinterpret_cast<const GVExprCase*>(tree);
      const uint16_t index = gvCaseMatch(tree, context);
      // 0xFFFF means that no pair matched. Then, or for an index beyond the pairs, `otherwise` is
      // evaluated; if that is null, the result is null.
      return gvEvalString(index != 0xFFFF && index < node->count ? node->pairs[index].then : node->otherwise, context);
    }
    case 340:
      return stripRtf(tree, context);
    case 145:  // IF of bitmap names
      // Only the chosen branch is evaluated.
      return gvEvalString(operand(tree, gvEvalBoolean(operand(tree, 0), context) ? 1 : 2), context);
    default: {
      GVTextValue* value = nullptr;
      // True with a null value is a final answer: the code was served and has no value, so the
      // aggregate path is not tried.
      if (gvEvalStringBuiltin(tree, context, &value)) return value;
      if (gvIsAggregateCode(tree->code)) {
        GVEvalResult result;
        if (evaluateAggregateNode(tree, context, GV_CLASS_STRING, &result) && result.typeClass == GV_CLASS_STRING)
          return result.text;
        // A text result leaves with the caller, who then owns it; a result of another class is
        // released here.
        gvEvalResultRelease(context->instance, &result);
      }
      return nullptr;
    }
  }
}

int gvEvalExternalCall(const GVExprNode* callNode, const GVEvalContext* context, GVExternalCallResult* result) {
  if (!callNode || !context || !context->instance || !result) return 0;
  GVInstance* instance = context->instance;
  // Without a report the host is not called: the arguments are still evaluated, the answer is 0,
  // and `result` stays as the caller set it.
  const bool report = instance->report != nullptr;
  const auto* call = reinterpret_cast<const GVExprExternalCall*>(callNode);
  const int n = call->count;
  KCPOOL pool = instance->pool;
  uint16_t* types = nullptr;
  void** values = nullptr;
  // Two parallel arrays, one type and one value pointer per argument; a call without arguments
  // passes null for both.
  if (n > 0) {
    types = static_cast<uint16_t*>(KcPoolAlloc(pool, sizeof(uint16_t) * n, instance->subPool));
    values = static_cast<void**>(KcPoolAlloc(pool, sizeof(void*) * n, instance->subPool));
    if (!types || !values) {
      if (types) KcPoolFree(pool, types);
      if (values) KcPoolFree(pool, values);
      return 0;
    }
  }
  // The host gets a pointer to a pool copy, because the local value it is taken from ends with its
  // case. A failed allocation gives null, the same as an argument without a value.
  auto block = [&](const void* data, size_t bytes) -> void* {
    void* copy = KcPoolAlloc(pool, bytes, instance->subPool);
    if (copy) memcpy(copy, data, bytes);
    return copy;
  };
  for (int i = 0; i < n; ++i) {
    const GVExprNode* argument = call->arguments[i];
    GVExprTypeClass c = gvExprResultType(argument);
    // These references get their class from the context; without this step they would fall into
    // the default case and reach the host without a value.
    if (c == GV_CLASS_NONE && argument &&
        (argument->code == GV_EXPR_AGG_REF || argument->code == GV_EXPR_AGG_REF_CUMULATIVE))
      c = aggregateClass(context, argument);
    values[i] = nullptr;
    switch (c) {
      case GV_CLASS_STRING: {
        types[i] = 6;
        Text text = evalText(argument, context);
        if (!text.null()) values[i] = KcPoolStrDup(pool, text.chars(), instance->subPool);
        break;
      }
      case GV_CLASS_NUMBER: {
        types[i] = 4;
        const double v = gvEvalNumber(argument, context);
        if (!gvIsNoValue(v)) values[i] = block(&v, sizeof v);
        break;
      }
      case GV_CLASS_BOOLEAN: {
        types[i] = 7;
        // A boolean has no missing state, so it is sent as 0 or 1 whenever the copy succeeds.
        const int32_t v = gvEvalBoolean(argument, context);
        values[i] = block(&v, sizeof v);
        break;
      }
      case GV_CLASS_TIME: {
        types[i] = 13;
        KcDateTime v;
        gvEvalDateTime(&v, argument, context);
        if (hasTime(v)) values[i] = block(&v, sizeof v);
        break;
      }
      case GV_CLASS_DATE: {
        types[i] = 14;
        KcDateTime v;
        gvEvalDateTime(&v, argument, context);
        // A pure date goes to the host at midnight rather than as no value.
        if (hasDate(v)) {
          if (!hasTime(v)) v.hour = v.minute = v.second = 0, v.microseconds = 0;
          values[i] = block(&v, sizeof v);
        }
        break;
      }
      case GV_CLASS_DECIMAL: {
        types[i] = 5;
        KcDecimal v;
        gvEvalDecimal(argument, context, &v);
        if (!KcDecIsNull(&v)) values[i] = block(&v, sizeof v);
        break;
      }
      default:
        // An argument of another class goes out under the string type with a null value, which
        // keeps the argument count and positions intact.
        types[i] = 6;
        break;
    }
  }
  const int answer = report ? gvCallExternalFunction(instance, call->name, n, types, values, result, 1) : 0;
  // The copies belong to this function, so they are freed whatever the call answered.
  for (int i = 0; i < n; ++i)
    if (values[i]) KcPoolFree(pool, values[i]);
  if (types) KcPoolFree(pool, types);
  if (values) KcPoolFree(pool, values);
  return answer;
}
