// The readers of modify texts and the small operations every modifier shares.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/screen_requests.h"
#include "expr/deps.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "expr/modify_context.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"

namespace {

KcLexToken* take(GVModifyContext* context, int kind) {
  return context && context->scanner ? KcLexTakeValue(context->scanner, kind) : nullptr;
}

void drop(GVModifyContext* context, KcLexToken* token) {
  if (token) KcLexRelease(context->pool, token);
}

void giveBack(GVModifyContext* context, KcLexToken* token) {
  if (token && !KcLexPushBack(context->scanner, token, 1)) drop(context, token);
}

KCSUBPOOL instanceSub(const GVModifyContext* context) {
  return context->instance ? context->instance->subPool : nullptr;
}

// The value of a decimal digit text with an optional sign; false when there is
// something else in it or the value does not fit 32 bits.
bool digitsValue(const wchar_t* text, bool allowSign, bool negate, int32_t* value) {
  const wchar_t* p = text;
  bool negative = false;
  if (allowSign && (*p == L'+' || *p == L'-')) negative = *p++ == L'-';
  if (negate) negative = !negative;
  uint64_t magnitude = 0;
  for (; *p; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(*p - L'0');
    if (magnitude > 0x80000000ull) return false;
  }
  if (!negative && magnitude > 0x7FFFFFFFull) return false;
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  *value = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

bool isBooleanWord(const wchar_t* word, bool* value) {
  const int16_t token = gvLookupKeyword(word, gvBooleanKeywords, 4);
  if (token < 0) return false;
  *value = token != 0;
  return true;
}

}  // namespace

// --- the parser context -------------------------------------------------------------------

GVExprContext* gvModifyExprContext(GVModifyContext* context) {
  if (!context) return nullptr;
  if (context->instance && context->instance->exprContext) context->exprContext = context->instance->exprContext;
  return context->exprContext;
}

GVCompileContext* gvModifyParser(GVModifyContext* context) {
  if (!context) return nullptr;
  gvModifyExprContext(context);
  GVCompileContext* parser = &context->parser;
  parser->pool = context->pool;
  parser->sub = context->sub;
  parser->scanner = context->scanner;
  parser->instance = context->instance;
  parser->exprContext = context->exprContext;
  parser->errorText[0] = 0;
  return parser;
}

GVExprContext* gvModifyRebuildExprContext(GVModifyContext* context) {
  if (!context || !context->instance) return nullptr;
  GVInstance* instance = context->instance;
  GVExprContext* expr = gvExprContextInit(instance);
  if (expr && !expr->namedObjects) expr->namedObjects = instance->nameTable;
  context->exprContext = expr;
  gvModifyParser(context);
  return expr;
}

// --- readers --------------------------------------------------------------------------------

wchar_t* gvModifyTakeString(GVModifyContext* context) {
  KcLexToken* token = take(context, KC_LEX_STRING);
  if (!token) return nullptr;
  wchar_t* copy = KcPoolStrDup(context->pool, token->text, instanceSub(context));
  drop(context, token);
  return copy;
}

wchar_t* gvModifyTakeWordOrString(GVModifyContext* context) {
  KcLexToken* token = take(context, KC_LEX_WORD);
  if (!token) token = take(context, KC_LEX_STRING);
  if (!token) return nullptr;
  wchar_t* copy = KcPoolStrDup(context->pool, token->text, instanceSub(context));
  drop(context, token);
  return copy;
}

int gvModifyTakeBoolean(GVModifyContext* context, int16_t* error) {
  KcLexToken* token = take(context, KC_LEX_WORD);
  if (!token) token = take(context, KC_LEX_STRING);
  bool value = false;
  const bool known = token && isBooleanWord(token->text, &value);
  drop(context, token);
  if (!known) {
    if (error) *error = 1;
    return 0;
  }
  return value ? 1 : 0;
}

int gvModifyTakePunctuation(GVModifyContext* context, const wchar_t* text) {
  KcLexToken* token = take(context, KC_LEX_PUNCT);
  if (!token) return 0;
  if (text && wcscmp(token->text, text) == 0) {
    drop(context, token);
    return 1;
  }
  giveBack(context, token);
  return 0;
}

int gvModifyTakeEquals(GVModifyContext* context) { return gvModifyTakePunctuation(context, L"="); }

int gvModifyTakeQuotedInteger(GVModifyContext* context, int32_t* value) {
  KcLexToken* token = take(context, KC_LEX_STRING);
  if (!token) return 0;
  int32_t result = 0;
  const bool fits = digitsValue(token->text, true, false, &result);
  drop(context, token);
  if (!fits) return 0;
  if (value) *value = result;
  return 1;
}

int gvModifyTakeLong(GVModifyContext* context, int32_t* value) {
  bool negative = false;
  if (KcLexToken* sign = take(context, KC_LEX_PUNCT)) {
    negative = wcscmp(sign->text, L"-") == 0;
    drop(context, sign);
  }
  if (KcLexToken* number = take(context, KC_LEX_INTEGER)) {
    int32_t result = 0;
    const bool fits = digitsValue(number->text, false, negative, &result);
    drop(context, number);
    if (!fits) return 0;
    if (value) *value = result;
    return 1;
  }
  int32_t quoted = 0;
  if (!gvModifyTakeQuotedInteger(context, &quoted)) return 0;
  if (negative) {
    if (quoted == INT32_MIN) return 0;
    quoted = -quoted;
  }
  if (value) *value = quoted;
  return 1;
}

GVExprNode* gvModifyTakeAttributeValue(GVModifyContext* context, int16_t* error, uint16_t kind) {
  auto fail = [&]() -> GVExprNode* {
    if (error) *error = 1;
    return nullptr;
  };
  if (!context || !context->scanner || !gvModifyExprContext(context)) return fail();
  std::wstring text;
  bool have = false;
  if (kind == GV_ATTR_INTEGER || kind == GV_ATTR_NUMBER) {
    const int numberKinds[] = {KC_LEX_INTEGER, KC_LEX_REAL, KC_LEX_DECIMAL};
    const int accepted = kind == GV_ATTR_INTEGER ? 1 : 3;
    auto takeNumber = [&]() -> KcLexToken* {
      for (int i = 0; i < accepted; ++i)
        if (KcLexToken* number = take(context, numberKinds[i])) return number;
      return nullptr;
    };
    if (KcLexToken* sign = take(context, KC_LEX_PUNCT)) {
      if (wcscmp(sign->text, L"-") != 0) {
        giveBack(context, sign);
      } else {
        drop(context, sign);
        KcLexToken* number = takeNumber();
        if (!number) return fail();
        text = L"-";
        text += number->text;
        drop(context, number);
        have = true;
      }
    }
    if (!have) {
      if (KcLexToken* number = takeNumber()) {
        text = number->text;
        drop(context, number);
        have = true;
      }
    }
  }
  if (!have) {
    if (KcLexToken* string = take(context, KC_LEX_STRING)) {
      text = string->text;
      drop(context, string);
      have = true;
    }
  }
  if (!have) {
    KcLexToken* word = take(context, KC_LEX_WORD);
    if (!word) return fail();
    bool flag = false;
    const bool boolean = isBooleanWord(word->text, &flag);
    if (kind == GV_ATTR_BOOLEAN && boolean) {
      text = word->text;
    } else if ((kind == GV_ATTR_NUMBER || kind == GV_ATTR_INTEGER) && boolean) {
      text = flag ? L"1" : L"0";
    } else if (kind == GV_ATTR_TEXT && (_wcsicmp(word->text, L"yes") == 0 || _wcsicmp(word->text, L"no") == 0)) {
      text = word->text;
    } else {
      drop(context, word);
      return fail();
    }
    drop(context, word);
  }
  GVExprContext* expr = gvModifyExprContext(context);
  const wchar_t* saved = expr->text;
  expr->text = text.c_str();
  wchar_t message[GV_EXPR_ERROR_SIZE];
  GVExprNode* value = gvExprParse(expr, kind, kind != GV_ATTR_ANY ? 1 : 0, message);
  expr->text = saved;
  if (!value) return fail();
  if (kind != GV_ATTR_ANY && gvAttrValue(value)->tree && context->instance)
    context->instance->stateFlags |= GV_STATE_HAS_EXPRESSIONS;
  return value;
}

// --- shared operations -----------------------------------------------------------------

void gvModifyFreeExpr(GVModifyContext* context, GVExprNode* value) {
  if (!context || !value || !context->instance) return;
  const uint16_t code = value->code;
  const bool typed = (code >= GV_ATTR_BOOLEAN && code <= GV_ATTR_POINTER) || code == GV_ATTR_ANY ||
                     code == GV_EXPR_VALUE_NONE || code == GV_ATTR_DECIMAL || code == GV_EXPR_VALUE_PAINT ||
                     code == GV_EXPR_VALUE_RICHTEXT || code == GV_EXPR_VALUE_RICHTEXTFILE;
  if (typed && gvAttrValue(value)->shared) return;
  gvExprFree(context->instance, value);
}

void gvModifyInvalidateGob(GVModifyContext* context, GVGobRecord* record) {
  if (!context || !record || !context->instance) return;
  GVInstance* instance = context->crosstabDisplay ? context->crosstabDisplay : context->instance;
  // A window-less report has nothing to repaint.
  if (!instance->window) return;
  gvInvalidateGob(context->instance, record, -1, 1);
}

void gvModifyTrackChangedGob(GVModifyContext* context, GVGobRecord* record) {
  if (!context || !record) return;
  if (!context->changedObjects) {
    if (context->crosstabDisplay) return;
    context->changedObjects = KcListCreate(context->pool, context->sub);
    if (!context->changedObjects) return;
  }
  for (void* item = KcListFirst(context->changedObjects); item; item = KcListNext(context->changedObjects))
    if (item == record) return;
  if (!context->crosstabDisplay) KcListAppend(context->changedObjects, record);
}

void gvModifyFreeNamedExpressions(GVModifyContext* context, GVNamedExprList* list) {
  if (!context || !list) return;
  gvModifyFreeExpr(context, list->first);
  gvModifyFreeExpr(context, list->second);
  KcPoolFree(context->pool, list->text);
  for (uint16_t i = 0; i < list->count; ++i) {
    KcPoolFree(context->pool, list->entries[i].name);
    gvModifyFreeExpr(context, list->entries[i].value);
  }
  KcPoolFree(context->pool, list);
}

GVNamedExprList* gvModifyNamedExpressions(GVModifyContext* context, int16_t* error, const wchar_t* text,
                                          GVNamedExprList* list) {
  auto failed = [&]() -> GVNamedExprList* {
    if (error) *error = 1;
    return nullptr;
  };
  if (!context || !text || !context->instance) return failed();
  // The pairs are read with a scanner of their own over a copy of the context, into
  // a new list: the old list stays untouched until the whole text has been read.
  GVModifyContext local = *context;
  local.scanner = KcLexOpen(context->pool, context->sub, text);
  if (!local.scanner) return failed();
  const KCSUBPOOL sub = context->instance->subPool;
  auto* fresh = static_cast<GVNamedExprList*>(KcPoolAlloc(context->pool, sizeof(GVNamedExprList), sub));
  bool bad = fresh == nullptr;
  if (fresh) memset(fresh, 0, sizeof(GVNamedExprList));
  while (!bad && KcLexNextKind(local.scanner) != KC_LEX_END) {
    KcLexToken* word = take(&local, KC_LEX_WORD);
    if (!word) {
      bad = true;
      break;
    }
    const size_t bytes = offsetof(GVNamedExprList, entries) + (fresh->count + 2u) * sizeof(GVNamedExpr);
    auto* grown = static_cast<GVNamedExprList*>(KcPoolRealloc(context->pool, fresh, bytes, sub));
    if (!grown) {
      drop(&local, word);
      bad = true;
      break;
    }
    fresh = grown;
    GVNamedExpr& entry = fresh->entries[fresh->count];
    entry.name = KcPoolStrDup(context->pool, word->text, sub);
    entry.value = nullptr;
    drop(&local, word);
    int16_t valueError = 0;
    if (!entry.name || !gvModifyTakeEquals(&local)) {
      KcPoolFree(context->pool, entry.name);
      bad = true;
      break;
    }
    entry.value = gvModifyTakeAttributeValue(&local, &valueError, GV_ATTR_ANY);
    if (valueError || !entry.value) {
      KcPoolFree(context->pool, entry.name);
      bad = true;
      break;
    }
    ++fresh->count;
    if (!gvModifyTakePunctuation(&local, L"|") && KcLexNextKind(local.scanner) != KC_LEX_END) bad = true;
  }
  KcLexClose(local.scanner);
  if (bad) {
    gvModifyFreeNamedExpressions(context, fresh);
    return failed();
  }
  if (list) {
    // The header values move to the new list; the old pairs go.
    fresh->first = list->first;
    fresh->second = list->second;
    fresh->text = list->text;
    list->first = list->second = nullptr;
    list->text = nullptr;
    gvModifyFreeNamedExpressions(context, list);
  }
  return fresh;
}

int gvRecompileExpr(GVInstance* instance, GVExprNode** slot, int typed) {
  if (!instance || !slot || !*slot) return 0;
  GVAttrValue* old = gvAttrValue(*slot);
  if (!old->text) return 1;
  GVExprContext* expr = instance->exprContext;
  if (!expr) return 1;
  const uint16_t kind = typed ? old->head.code : static_cast<uint16_t>(GV_ATTR_ANY);
  const wchar_t* saved = expr->text;
  expr->text = old->text;
  wchar_t message[GV_EXPR_ERROR_SIZE];
  GVExprNode* value = gvExprParse(expr, kind, kind != GV_ATTR_ANY ? 1 : 0, message);
  expr->text = saved;
  if (value && old->head.code == GV_ATTR_INTEGER && value->code == GV_ATTR_INTEGER)
    gvAttrValue(value)->value.integer.unitAxis = old->value.integer.unitAxis;
  if (old->head.code == GV_ATTR_FORMAT && value && value->code == GV_ATTR_FORMAT)
    gvAttrValue(value)->value.text.extra = old->value.text.extra;
  // An expression list (code 182) has no sharing mark: it is never shared.
  if (old->head.code == GV_EXPR_LIST || !old->shared) gvExprFree(instance, *slot);
  *slot = value;
  return value ? 1 : 0;
}

void gvModifyInvalidateWindow(GVInstance* instance, BOOL erase) {
  if (!instance || !instance->window) return;
  if (!gvRequestInvalidate(instance, instance->window, nullptr, erase) && IsWindow(instance->window))
    InvalidateRect(instance->window, nullptr, erase);
}
