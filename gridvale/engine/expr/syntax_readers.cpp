// Token readers of the report source: the small readers every section uses, the
// attribute values that may be expressions, constant sharing and named-expression
// lists.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <new>
#include <string>

#include "core/instance.h"
#include "core/messages.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "core/text.h"

namespace {

// Blocks that stay in the finished report are taken from the instance's sub-pool; the compile's
// own bookkeeping uses context->sub instead.
KCSUBPOOL instanceSub(const GVCompileContext* context) { return context->instance ? context->instance->subPool : 0; }

// Compared inline: every attribute's "=" is taken here (the run-time's wcscmp is a call
// into another module).
bool isPunct(const KcLexToken* token, const wchar_t* text) {
  if (!token) return false;
  const wchar_t* chars = token->text;
  // The loop runs while both texts agree and succeeds only where both end together, so "=" does
  // not match a token "==": the second step compares "=" with the terminator and stops.
  for (; *chars == *text; ++chars, ++text)
    if (!*chars) return true;
  return false;
}

// Takes a punctuation token of any spelling and pushes it back if it is another one, so callers
// can try one mark after the other without losing input.
int takePunct(GVCompileContext* context, const wchar_t* text) {
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_PUNCT);
  if (!token) return 0;
  if (isPunct(token, text)) {
    gvSyntaxDrop(context, token);
    return 1;
  }
  gvSyntaxPushBack(context, token);
  return 0;
}

void copyError(GVCompileContext* context, const wchar_t* text) {
  // The first error wins: once errorText holds something, later failures leave it alone.
  if (!context || context->errorText[0] || !text) return;
  wcsncpy(context->errorText, text, GV_SYNTAX_ERROR_SIZE - 1);
  // wcsncpy writes no terminator when the message fills the whole count, so the last place is set
  // by hand.
  context->errorText[GV_SYNTAX_ERROR_SIZE - 1] = 0;
  if (!context->errorText[0]) {
    // An empty message still marks the failure.
    wcscpy(context->errorText, L" ");
  }
}

// The value of an integer text (leading blanks and one sign allowed, as quoted
// numbers give them), negated when the caller read a minus before it. False when
// the value does not fit 32 bits, so that it is never wrapped into a field. A
// text without digits keeps the lenient value 0.
bool checkedInteger(const wchar_t* text, bool negativeBefore, int32_t* value) {
  // The text is read up to its first non-digit. A sign inside it combines with the one the caller
  // read: a minus token followed by "-5" gives 5.
  const wchar_t* p = text;
  while (*p == L' ' || *p == L'\t') ++p;
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  if (negativeBefore) negative = !negative;
  uint64_t magnitude = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*p - L'0');
    // Testing after each digit keeps the 64-bit sum from overflowing: it is at most 0x80000000
    // before the next multiplication by ten. The limit is one above the largest positive value
    // because -2147483648 needs that magnitude.
    if (magnitude > 0x80000000ull) return false;
  }
  // 2147483648 passes the loop but is valid only with a minus.
  if (!negative && magnitude > 0x7FFFFFFFull) return false;
  // The negation is done unsigned, since negating the lowest value as a signed number would
  // overflow: 0u - 0x80000000 is again 0x80000000, the bit pattern of -2147483648.
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  *value = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

// The chain of registered constants that share one kept text.
struct ConstantLink {
  GVExprNode* value;
  ConstantLink* next;
};
struct ConstantChain {
  // The key is borrowed from the value that created the chain, not copied.
  const wchar_t* key;  // the first value's kept text
  ConstantLink* first;
};

const wchar_t* constantKey(const void* entry) { return static_cast<const ConstantChain*>(entry)->key; }

// Both values come from the same chain and so have the same text. Only what the text does not
// settle is compared here: the kind and, depending on it, the axis, the low byte of extra, or
// whether a constant part exists.
bool sameConstant(const GVAttrValue* a, const GVAttrValue* b) {
  if (a->head.code != b->head.code) return false;
  switch (a->head.code) {
    case GV_ATTR_INTEGER:
      return a->value.integer.unitAxis == b->value.integer.unitAxis;
    case GV_ATTR_FORMAT:
      return (a->value.text.extra & 0xFF) == (b->value.text.extra & 0xFF);
    case GV_ATTR_TEXT:
    case GV_ATTR_POINTER:
      return (a->value.text.constant != nullptr) == (b->value.text.constant != nullptr);
    default:
      // Values of the remaining kinds are never treated as equal, so each use keeps its own node.
      return false;
  }
}

}  // namespace

// --- errors --------------------------------------------------------------------

int gvSyntaxSetErrorMessage(GVCompileContext* context, uint16_t id) {
  // The result is 1 in every case, which lets a reader end with "return" and this call to report
  // and fail in one step.
  if (!context || context->errorText[0]) return 1;
  wchar_t* text = gvLoadMessage(context->pool, context->sub, id, 0);
  // If the message cannot be loaded, the empty text passed on still becomes a blank in errorText,
  // so the failure is not lost.
  copyError(context, text ? text : L"");
  if (text) KcPoolFree(context->pool, text);
  return 1;
}

int gvSyntaxSetErrorPosition(GVCompileContext* context) {
  if (!context || context->errorText[0]) return 1;
  wchar_t* text = gvSyntaxPositionMessage(context->pool, context->sub, context->scanner);
  copyError(context, text ? text : L"");
  if (text) KcPoolFree(context->pool, text);
  return 1;
}

// The message is allocated from the given pool and the caller frees it. Null means that memory ran
// out.
wchar_t* gvSyntaxPositionMessage(KCPOOL pool, KCSUBPOOL sub, KCLEX scanner) {
  const int32_t line = KcLexLine(scanner);
  const int32_t column = KcLexColumn(scanner);
  try {
    std::wstring pattern = gvMessageTemplate(GV_MSG_INCORRECT_SYNTAX);
    // The search resumes three characters on, just behind the "%ld" that was written, so each
    // placeholder is widened once.
    for (size_t at = pattern.find(L"%d"); at != std::wstring::npos; at = pattern.find(L"%d", at + 3))
      pattern.replace(at, 2, L"%ld");
    return gvFormatMessage(pool, sub, pattern.c_str(), line < 0 ? 0 : line, column < 0 ? 0 : column);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// --- token helpers ---------------------------------------------------------------

KcLexToken* gvSyntaxTake(GVCompileContext* context, int kind) {
  // Null tells callers that the next token is of another kind; several of them then go on to ask
  // for a different kind.
  if (!context || !context->scanner) return nullptr;
  return KcLexTakeValue(context->scanner, kind);
}

void gvSyntaxDrop(GVCompileContext* context, KcLexToken* token) {
  if (context && token) KcLexRelease(context->pool, token);
}

void gvSyntaxPushBack(GVCompileContext* context, KcLexToken* token) {
  if (!context || !token) return;
  // The token belongs to the scanner again afterwards, or is released if the scanner cannot take
  // it. In both cases the caller must not touch it any more.
  if (!KcLexPushBack(context->scanner, token, 1)) gvSyntaxDrop(context, token);
}

int gvSyntaxTakeToken(GVCompileContext* context, int kind) {
  if (!context || !context->scanner) return 0;
  return KcLexTakeToken(context->scanner, kind);
}

// The result is -2 when no word comes next, -1 when the word is not in the table and has been
// pushed back, otherwise the table's value. Only in the last case is the token handed out through
// word, and the caller must then drop it.
int16_t gvSyntaxTakeKeyword(GVCompileContext* context, const GVKeywordEntry* table, int16_t count, KcLexToken** word) {
  if (word) *word = nullptr;
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_WORD);
  if (!token) return -2;
  int16_t found = gvLookupKeyword(token->text, table, count);
  if (found < 0) {
    gvSyntaxPushBack(context, token);
    return -1;
  }
  if (word) *word = token;
  else gvSyntaxDrop(context, token);
  return found;
}

// --- readers ---------------------------------------------------------------------

wchar_t* gvSyntaxTakeString(GVCompileContext* context) {
  // The token's text goes away with the token, so the string is copied before the drop. Null
  // stands both for a missing string and for a failed copy.
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_STRING);
  if (!token) return nullptr;
  wchar_t* copy = KcPoolStrDup(context->pool, token->text, instanceSub(context));
  gvSyntaxDrop(context, token);
  return copy;
}

wchar_t* gvSyntaxTakeNameLower(GVCompileContext* context, int16_t* error) {
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_WORD);
  if (!token) {
    if (error) *error = 1;
    return nullptr;
  }
  wchar_t* copy = KcPoolStrDup(context->pool, token->text, instanceSub(context));
  gvSyntaxDrop(context, token);
  if (!copy) {
    if (error) *error = 1;
    return nullptr;
  }
  gvLowerName(copy);
  // Success clears the flag here, whereas gvSyntaxTakeBoolean and the expression readers write it
  // only on failure, so their callers must set it to 0 beforehand.
  if (error) *error = 0;
  return copy;
}

int gvSyntaxTakeBoolean(GVCompileContext* context, int16_t* error) {
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_WORD);
  if (!token) {
    if (error) *error = 1;
    return 0;
  }
  int16_t value = gvLookupKeyword(token->text, gvBooleanKeywords, 4);
  // An unknown word is consumed too, not pushed back. The 0 returned then can also be a valid
  // value; only the error flag tells them apart.
  gvSyntaxDrop(context, token);
  if (value < 0) {
    if (error) *error = 1;
    return 0;
  }
  return value;
}

int gvSyntaxTakeEquals(GVCompileContext* context) { return takePunct(context, L"="); }
int gvSyntaxTakeBar(GVCompileContext* context) { return takePunct(context, L"|"); }
int gvSyntaxTakeComma(GVCompileContext* context) { return takePunct(context, L","); }
int gvSyntaxTakeSemicolon(GVCompileContext* context) { return takePunct(context, L";"); }

// Reads an integer with an optional bracket and sign before it, such as (-5). The value is written
// only on success. A missing number returns 1 without setting an error text, while one that is too
// large also records the position.
int gvSyntaxTakeInteger(GVCompileContext* context, int32_t* value) {
  if (!context) return 1;
  bool bracket = gvSyntaxTakeToken(context, KC_LEX_OPEN) != 0;
  bool negative = false;
  if (KcLexToken* sign = gvSyntaxTake(context, KC_LEX_PUNCT)) {
    negative = isPunct(sign, L"-");
    gvSyntaxDrop(context, sign);
  }
  KcLexToken* number = gvSyntaxTake(context, KC_LEX_INTEGER);
  if (!number) return 1;
  int32_t result = 0;
  // The sign goes into the check rather than being applied afterwards; otherwise -2147483648 would
  // be refused, as its digits alone do not fit.
  const bool fits = checkedInteger(number->text, negative, &result);
  gvSyntaxDrop(context, number);
  // A number no 32-bit field holds is an error, never a wrapped value.
  if (!fits) return gvSyntaxSetErrorPosition(context);
  if (bracket) gvSyntaxTakeToken(context, KC_LEX_CLOSE);
  if (value) *value = result;
  return 0;
}

int gvSyntaxTakeIntegerIn(GVCompileContext* context, int32_t* value, int32_t low, int32_t high) {
  int32_t result = 0;
  if (gvSyntaxTakeInteger(context, &result)) return 1;
  // Both bounds belong to the range. A value outside it records the position and leaves the
  // caller's variable unchanged.
  if (result < low || result > high) return gvSyntaxSetErrorPosition(context);
  if (value) *value = result;
  return 0;
}

// For 8 bits the signed range is -128 to 127 and the unsigned one -128 to 255, so -1 is accepted
// for an unsigned field as another spelling of 255.
int gvSyntaxFitsField(int32_t value, int bits, int isUnsigned) {
  // At 32 bits or more any int32_t fits, and returning here also keeps the shifts below within the
  // 64-bit type.
  if (bits >= 32) return 1;
  if (bits <= 0) return 0;
  const int64_t signedLow = -(int64_t{1} << (bits - 1));
  const int64_t high = isUnsigned ? (int64_t{1} << bits) - 1 : (int64_t{1} << (bits - 1)) - 1;
  // Unsigned fields also take the negative spelling of their upper half, the form
  // in which sign-extended writers give such values back.
  return value >= signedLow && value <= high ? 1 : 0;
}

int gvSyntaxTakeIntegerOrString(GVCompileContext* context, int32_t* value) {
  if (!context) return 1;
  // The kind is only looked at, not taken, so an unquoted number reaches gvSyntaxTakeInteger with
  // its bracket and sign still unread.
  if (KcLexNextKind(context->scanner) != KC_LEX_STRING) return gvSyntaxTakeInteger(context, value);
  KcLexToken* text = gvSyntaxTake(context, KC_LEX_STRING);
  if (!text) return 1;
  int32_t result = 0;
  const bool fits = checkedInteger(text->text, false, &result);
  gvSyntaxDrop(context, text);
  if (!fits) return gvSyntaxSetErrorPosition(context);
  if (value) *value = result;
  return 0;
}

// Signs and blanks are refused as well as other non-digits. A valid result is therefore never
// negative, and -1 can stand for null, empty, malformed and too large texts alike.
int32_t gvDigitsToInt(const wchar_t* text) {
  if (!text || !*text) return -1;
  for (const wchar_t* p = text; *p; ++p)
    if (*p < L'0' || *p > L'9') return -1;
  int32_t value = 0;
  return checkedInteger(text, false, &value) ? value : -1;
}

int gvSyntaxTakeYesNo(KCPOOL pool, KCLEX scanner) {
  if (!scanner) return -1;
  KcLexToken* token = KcLexTakeValue(scanner, KC_LEX_WORD);
  if (!token) token = KcLexTakeValue(scanner, KC_LEX_STRING);
  if (!token) return -1;
  int result = -1;
  if (_wcsicmp(token->text, L"yes") == 0) result = 1;
  else if (_wcsicmp(token->text, L"no") == 0) result = 0;
  // The word or string is used up even when it is neither yes nor no; the result is then -1, the
  // same as when nothing was there.
  KcLexRelease(pool, token);
  return result;
}

double gvSyntaxTakeRelease(GVCompileContext* context) {
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) return 0;
  if (_wcsicmp(word->text, L"release") != 0) {
    // Another word is put back for the caller to read as something else. After "release" itself
    // has been dropped nothing is put back, and an incomplete statement gives 0.
    gvSyntaxPushBack(context, word);
    return 0;
  }
  gvSyntaxDrop(context, word);
  if (KcLexToken* integer = gvSyntaxTake(context, KC_LEX_INTEGER)) {
    // A number beyond 32 bits gives -1, which is no release, rather than a wrapped one.
    double value = gvDigitsToInt(integer->text);
    gvSyntaxDrop(context, integer);
    // The number counts only with its semicolon; without one the result is 0.
    return gvSyntaxTakeSemicolon(context) ? value : 0;
  }
  KcLexToken* real = gvSyntaxTake(context, KC_LEX_REAL);
  if (!real) return 0;
  // Rounding to float here means that passing the value on to gvSyntaxReleaseAccepted, which takes
  // a float, changes nothing more.
  double value = static_cast<float>(wcstod(real->text, nullptr));
  gvSyntaxDrop(context, real);
  return gvSyntaxTakeSemicolon(context) ? value : 0;
}

int gvSyntaxReleaseAccepted(float release) {
  // Whole and half numbers have an exact float form, so plain equality is enough for them.
  static const float exact[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 10.5f, 11, 11.5f, 12, 12.5f, 15};
  for (float accepted : exact)
    if (release == accepted) return 1;
  // 12.6 has no exact binary form, so a small distance is allowed: 12.60005 is accepted, 12.7 is
  // not.
  for (float close : {12.6f, 17.0f})
    if (release > close - 0.0001f && release < close + 0.0001f) return 1;
  return 0;
}

// --- attribute values --------------------------------------------------------------

GVExprNode* gvSyntaxParseText(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault) {
  if (!context || !context->exprContext || !text) return nullptr;
  GVExprContext* expr = context->exprContext;
  // All parses of a compile share one expression context. Its text is swapped for the call and put
  // back on success and failure alike, so a surrounding parse finds its own text again.
  const wchar_t* saved = expr->text;
  expr->text = text;
  // The parser's message is not wanted: a failed value becomes a placeholder.
  GVExprNode* node = gvExprParse(expr, kind, withDefault, nullptr);
  expr->text = saved;
  return node;
}

GVExprNode* gvSyntaxNewExprNode(GVCompileContext* context, uint16_t kind) {
  if (!context || !context->exprContext) return nullptr;
  GVExprNode* node = gvExprNewNode(context->exprContext, kind);
  if (!node) return nullptr;
  // The flag keeps gvSyntaxInternConstant from sharing the node and tells gvFreeAttrExpr to look
  // for it in the placeholder list.
  node->flags |= GV_EXPR_FLAG_PLACEHOLDER;
  if (context->placeholders) {
    auto* entry =
        static_cast<GVPlaceholderEntry*>(KcPoolAlloc(context->pool, sizeof(GVPlaceholderEntry), context->sub));
    if (entry) {
      entry->node = node;
      entry->kind = kind;
      // If the entry cannot be listed, the node is still returned with its flag set, but the
      // second parse will not find it through the list.
      if (!KcListAppend(context->placeholders, entry)) KcPoolFree(context->pool, entry);
    }
  }
  return node;
}

GVExprNode* gvSyntaxParseOrPlaceholder(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault) {
  if (!context || !context->exprContext || !text) return nullptr;
  GVExprNode* node = gvSyntaxParseText(context, text, kind, withDefault);
  if (node) {
    // Only a value parsed with a default that also has an expression tree marks the instance;
    // plain constants and placeholders do not.
    if (withDefault && gvAttrValue(node)->tree && context->instance)
      context->instance->stateFlags |= GV_STATE_HAS_EXPRESSIONS;
    return node;
  }
  GVExprContext* expr = context->exprContext;
  const wchar_t* saved = expr->text;
  // The text must be current while the placeholder is created, because gvSyntaxParseText has
  // already restored the previous one.
  expr->text = text;
  node = gvSyntaxNewExprNode(context, kind);
  expr->text = saved;
  return node;
}

namespace {

// A quoted attribute value: the kinds but any and number have a constant default.
GVExprNode* parseValue(GVCompileContext* context, const wchar_t* text, uint16_t kind) {
  const int withDefault = kind != GV_ATTR_ANY && kind != GV_ATTR_NUMBER;
  return gvSyntaxParseOrPlaceholder(context, text, kind, withDefault);
}

}  // namespace

GVExprNode* gvSyntaxTakeExpression(GVCompileContext* context, int16_t* error, uint16_t kind) {
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_STRING);
  if (!token) {
    if (error) *error = 1;
    return nullptr;
  }
  GVExprNode* node = parseValue(context, token->text, kind);
  gvSyntaxDrop(context, token);
  // A text that does not parse is no error here, as it yields a placeholder. Null remains only
  // when not even that could be created.
  if (!node && error) *error = 1;
  return node;
}

namespace {

// The registered value a parse of `text` as a constant of `kind` would be shared
// with: the first of the text's chain that the sharing would match. Only integers
// and texts without an expression part, whose parse depends on the text alone.
GVExprNode* registeredConstant(GVCompileContext* context, const wchar_t* text, uint16_t kind, uint16_t axis) {
  // A tab means the text has an expression part, so it has to go through the parser.
  if (!context->constants || (kind != GV_ATTR_INTEGER && kind != GV_ATTR_TEXT) || wcschr(text, L'\t')) return nullptr;
  auto* chain = static_cast<ConstantChain*>(KcHashFind(context->constants, text));
  if (!chain) return nullptr;
  for (ConstantLink* link = chain->first; link; link = link->next) {
    GVAttrValue* entry = gvAttrValue(link->value);
    if (entry->head.code != kind) continue;
    if (kind == GV_ATTR_INTEGER ? entry->value.integer.unitAxis != axis : !entry->value.text.constant) continue;
    // The node now has a second user. Marking it makes gvFreeAttrExpr leave it alone when one of
    // the attributes is replaced.
    entry->shared = 1;
    return link->value;
  }
  return nullptr;
}

}  // namespace

// Looks for a registered constant first and parses only when there is none; a newly parsed value
// is then registered for later uses.
GVExprNode* gvSyntaxTakeSharedValue(GVCompileContext* context, int16_t* error, uint16_t kind, uint16_t axis) {
  KcLexToken* token = gvSyntaxTake(context, KC_LEX_STRING);
  if (!token) {
    if (error) *error = 1;
    return nullptr;
  }
  // Most values of a large report repeat a few constants: reuse the registered one.
  GVExprNode* value = registeredConstant(context, token->text, kind, axis);
  if (!value) {
    value = parseValue(context, token->text, kind);
    // The axis must be set before interning, because sameConstant compares it. With the order
    // reversed, equal numbers of different axes could end up as one node.
    if (value && kind == GV_ATTR_INTEGER && value->code == GV_ATTR_INTEGER)
      gvAttrValue(value)->value.integer.unitAxis = axis;
    value = gvSyntaxInternConstant(context, value);
  }
  gvSyntaxDrop(context, token);
  if (!value && error) *error = 1;
  return value;
}

// Returns the node to use, which may differ from the one passed in, so callers must store the
// result. For example, "10" on axis 0 and "10" on axis 1 become two links of one chain, and a
// further "10" on axis 0 returns the first node.
GVExprNode* gvSyntaxInternConstant(GVCompileContext* context, GVExprNode* value) {
  // A placeholder stays a node of its own, since the second parse writes its value into it and
  // would change every other user.
  if (!context || !context->constants || !value || (value->flags & GV_EXPR_FLAG_PLACEHOLDER)) return value;
  GVAttrValue* attr = gvAttrValue(value);
  if (!attr->text) return value;
  auto* chain = static_cast<ConstantChain*>(KcHashFind(context->constants, attr->text));
  const uint16_t code = value->code;
  const bool matchable =
      code == GV_ATTR_INTEGER || code == GV_ATTR_TEXT || code == GV_ATTR_FORMAT || code == GV_ATTR_POINTER;
  if (chain && matchable) {
    for (ConstantLink* link = chain->first; link; link = link->next) {
      GVAttrValue* entry = gvAttrValue(link->value);
      // The value is registered already, so it is returned before it could be compared with itself
      // and freed.
      if (entry == attr) return value;
      if (sameConstant(entry, attr)) {
        // The duplicate is freed here and its pointer is dead from now on; the registered node
        // takes its place.
        gvExprFreeTree(context->pool, value);
        entry->shared = 1;
        return link->value;
      }
    }
  }
  auto* link = static_cast<ConstantLink*>(KcPoolAlloc(context->pool, sizeof(ConstantLink), context->sub));
  // Sharing only saves memory and time, so a failed allocation here or below is no error: the
  // value is returned unregistered.
  if (!link) return value;
  link->value = value;
  link->next = nullptr;
  if (!chain) {
    chain = static_cast<ConstantChain*>(KcPoolAlloc(context->pool, sizeof(ConstantChain), context->sub));
    if (!chain) {
      KcPoolFree(context->pool, link);
      return value;
    }
    chain->key = attr->text;
    chain->first = link;
    if (KcHashInsert(context->constants, chain) != 1) {
      KcPoolFree(context->pool, chain);
      KcPoolFree(context->pool, link);
    }
    return value;
  }
  // New links go to the front, while the chain's key stays the text of the value that created it.
  link->next = chain->first;
  chain->first = link;
  return value;
}

KCHASH gvSyntaxCreateConstantTable(GVCompileContext* context) {
  // The table's entries are ConstantChain records, as constantKey expects. When no table is set in
  // the context, interning hands values back unshared.
  return KcHashCreate(509, &constantKey, KC_HASH_EXACT, 0, context->pool, context->sub);
}

void gvFreeAttrExpr(GVCompileContext* context, GVExprNode* value) {
  // A shared node may still be held by other attributes and is left in place.
  if (!context || !value || gvAttrValue(value)->shared) return;
  // A placeholder replaced by a later value of the same attribute leaves the list of
  // the second parse, which would otherwise write into the freed node.
  if ((value->flags & GV_EXPR_FLAG_PLACEHOLDER) && context->placeholders) {
    for (auto* entry = static_cast<GVPlaceholderEntry*>(KcListFirst(context->placeholders)); entry;
         entry = static_cast<GVPlaceholderEntry*>(KcListNext(context->placeholders))) {
      if (entry->node != value) continue;
      KcListRemoveCurrent(context->placeholders);
      KcPoolFree(context->pool, entry);
      // A node is listed once, when it is created, so the walk can stop at the first match.
      break;
    }
  }
  gvExprFreeTree(context->pool, value);
}

// Reads name = "value" pairs separated by bars. The list may move while it grows, so the caller
// must go on with the returned pointer, on failure too.
GVNamedExprList* gvSyntaxParseNamedExpressions(GVCompileContext* context, int16_t* error, const wchar_t* text,
                                               GVNamedExprList* list) {
  if (!context || !text) {
    if (error) *error = 1;
    return list;
  }
  // The copy gets its own scanner, so the report source keeps its position, while pool, constants,
  // placeholders and expression context remain the caller's.
  GVCompileContext local = *context;
  local.scanner = KcLexOpen(context->pool, context->sub, text);
  if (!local.scanner) {
    if (error) *error = 1;
    return list;
  }
  const KCSUBPOOL sub = instanceSub(context);
  if (!list) {
    list = static_cast<GVNamedExprList*>(KcPoolAlloc(context->pool, sizeof(GVNamedExprList), sub));
    if (list) memset(list, 0, sizeof(GVNamedExprList));
  }
  int16_t failed = list ? 0 : 1;
  // A list passed in is filled again from its first entry.
  if (list) list->count = 0;
  while (!failed) {
    // An empty text ends here with no entries and no error, and so does a bar after the last pair.
    if (KcLexNextKind(local.scanner) == KC_LEX_END) break;
    KcLexToken* word = gvSyntaxTake(&local, KC_LEX_WORD);
    if (!word) {
      failed = 1;
      break;
    }
    // Room is made for the entry about to be read and one more: with count 0 that is two entries.
    size_t bytes = offsetof(GVNamedExprList, entries) + (list->count + 2u) * sizeof(GVNamedExpr);
    auto* grown = static_cast<GVNamedExprList*>(KcPoolRealloc(context->pool, list, bytes, sub));
    // When growing fails, the old block is still valid and is returned with the entries read so
    // far.
    if (!grown) {
      gvSyntaxDrop(&local, word);
      failed = 1;
      break;
    }
    list = grown;
    GVNamedExpr& entry = list->entries[list->count];
    entry.name = KcPoolStrDup(context->pool, word->text, sub);
    entry.value = nullptr;
    gvSyntaxDrop(&local, word);
    if (!gvSyntaxTakeEquals(&local)) {
      failed = 1;
      break;
    }
    entry.value = gvSyntaxInternConstant(&local, gvSyntaxTakeExpression(&local, &failed, GV_ATTR_ANY));
    if (failed) break;
    // An entry counts only once its name and value are both read, so a failure halfway leaves it
    // outside the count.
    ++list->count;
    if (!gvSyntaxTakeBar(&local) && KcLexNextKind(local.scanner) != KC_LEX_END) failed = 1;
  }
  KcLexClose(local.scanner);
  // Errors of the private read are reported through the flag only.
  if (failed && error) *error = 1;
  return list;
}
