// The boolean evaluator: relational operators of every class, the logical
// operators and the boolean built-ins (ISNULL, ISNUMBER, ISDATE, ISTIME, the row
// state functions, BETWEEN, IN, LIKE and MATCH).
#include <windows.h>

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pattern.h"
#include "kxcommon/kc_text.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

using namespace gveval;

namespace {

// Values closer than this compare equal for =, <= and >=.
constexpr double kTolerance = 1e-15;

// The operator's answer from the exact order `c` of the operands; `close` makes
// the three inclusive operators true as well.
int16_t relation(int op, int c, bool close) {
  // The operator numbering is 0 <, 1 <=, 2 <>, 3 =, 4 >, 5 >=. Each relational family subtracts
  // its first node code to get here, so text node 9 arrives as 9 - 6 = 3 and is tested for
  // equality. The codes within a family must therefore keep this order.
  switch (op) {
    case 0:
      return c < 0;
    case 1:
      return c <= 0 || close;
    case 2:
      return c != 0;
    case 3:
      return c == 0 || close;
    case 4:
      return c > 0;
    default:
      return c >= 0 || close;  // 5
  }
}

// Number codes 0 to 5 are the operator numbers themselves, so no base is subtracted.
int16_t numberRelation(const GVExprNode* node, const GVEvalContext* context) {
  const double a = gvEvalNumber(operand(node, 0), context);
  const double b = gvEvalNumber(operand(node, 1), context);
  // A missing operand makes every operator false, <> included. NOT (a = b) is therefore not the
  // same as a <> b: with a missing value the first gives 1 and the second 0. The other relational
  // families follow the same rule.
  if (gvIsNoValue(a) || gvIsNoValue(b)) return 0;
  if (!(a == a) || !(b == b)) return node->code == 2;  // NaN: unordered, only <> holds
  const int c = a < b ? -1 : a > b ? 1 : 0;
  // The tolerance is absolute and acts beside the exact order. For 0 and 1e-16, c is -1 and close
  // is true, so =, <= and >= hold while < and <> hold as well. From 8 upwards neighbouring doubles
  // are more than 1e-15 apart, so there only exact equality counts. Two equal infinities subtract
  // to NaN, which is not close, but c is 0 and they still compare equal.
  return relation(node->code, c, fabs(a - b) < kTolerance);
}

// A filter that asked for exact comparison (" \\s") compares texts by their code
// units; everything else through the user's locale.
thread_local int exactComparison = 0;

bool exactTextComparison(const GVEvalContext* context) { return gvFilterComparesExactly(context) != 0; }

// Trailing blanks are removed from private copies, so the evaluated texts themselves stay
// unchanged.
int16_t textRelation(const GVExprNode* node, const GVEvalContext* context) {
  Text a = evalText(operand(node, 0), context);
  Text b = evalText(operand(node, 1), context);
  if (a.null() || b.null()) return 0;
  std::wstring x(a.chars()), y(b.chars());
  // The cleaning works on the bare characters and cannot adjust the string object's length, so
  // from here on x and y are read through c_str() up to the terminator, not by size().
  KcStrCleanInPlace(x.data(), KC_TRIM_TRAILING);
  KcStrCleanInPlace(y.data(), KC_TRIM_TRAILING);
  const int c = exactTextComparison(context) ? compareUnits(x.c_str(), y.c_str()) : lstrcmpW(x.c_str(), y.c_str());
  // The comparison result is reduced to its sign because relation takes only -1, 0 or 1, and text
  // has no tolerance.
  return relation(node->code - 6, c < 0 ? -1 : c > 0 ? 1 : 0, false);
}

// Whole seconds decide first and the microseconds matter only when those are equal. Two times in
// the same second with 500000 and 250000 microseconds give 1. A missing time counts as 0
// microseconds.
int secondsOrder(const KcDateTime& a, const KcDateTime& b) {
  const int32_t seconds = KcTimeSecondsBetween(&a, &b);
  if (seconds) return seconds < 0 ? -1 : 1;
  const int32_t ua = hasTime(a) ? a.microseconds : 0, ub = hasTime(b) ? b.microseconds : 0;
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

// Both operands need a time part; the codes start at 12.
int16_t timeRelation(const GVExprNode* node, const GVEvalContext* context) {
  KcDateTime a, b;
  gvEvalDateTime(&a, operand(node, 0), context);
  gvEvalDateTime(&b, operand(node, 1), context);
  if (!hasTime(a) || !hasTime(b)) return 0;
  return relation(node->code - 12, secondsOrder(a, b), false);
}

// Only the date parts are required. The day difference decides, and the time of day is consulted
// just for operands on the same day, so two date-times of one day can still be unequal.
int16_t dateRelation(const GVExprNode* node, const GVEvalContext* context) {
  KcDateTime a, b;
  gvEvalDateTime(&a, operand(node, 0), context);
  gvEvalDateTime(&b, operand(node, 1), context);
  if (!hasDate(a) || !hasDate(b)) return 0;
  const int32_t days = KcDateDaysBetween(&a, &b);
  const int c = days ? (days < 0 ? -1 : 1) : secondsOrder(a, b);
  return relation(node->code - 18, c, false);
}

int16_t decimalRelation(const GVExprNode* node, const GVEvalContext* context) {
  KcDecimal a, b;
  gvEvalDecimal(operand(node, 0), context, &a);
  gvEvalDecimal(operand(node, 1), context, &b);
  if (KcDecIsNull(&a) || KcDecIsNull(&b)) return 0;
  const int c = KcDecCompare(&a, &b);
  // A result outside -1 to 1 is no order at all, so every operator answers false, as it does for a
  // null operand.
  if (c < -1 || c > 1) return 0;
  return relation(node->code - 286, c, false);
}

// --- row state ---

int32_t stateRow(const GVExprNode* argument, const GVEvalContext* context) {
  if (!argument) return context->row;
  const double v = gvEvalNumber(argument, context);
  // Expressions count rows from 1 and the buffers from 0, so an argument of 3 addresses row 2. An
  // argument without a value falls back to the row being evaluated, as a missing argument does.
  return gvIsNoValue(v) ? context->row : truncInt(v - 1);
}

int16_t rowState(const GVExprNode* node, const GVEvalContext* context) {
  const int32_t row = stateRow(operand(node, 0), context);
  // The row may come from an arbitrary expression, so it is checked before the buffer is asked for
  // it; a row out of range has none of the states.
  if (!rowValid(context, row)) return 0;
  const GVRowHeader* header = gvRowHeader(bufferOf(context)->RowAt(row));
  if (!header) return 0;
  switch (node->code) {
    case 245:
      return (header->state & GV_ROW_MODIFIED) ? 1 : 0;
    case 246:
      return (header->state & GV_ROW_NEW) ? 1 : 0;
    default: {  // 156 ISSELECTED: the flag of the row's layout record
      if (!header->views) return 0;
      // A zero or negative own view index selects the first layout record.
      const int view = context->table->ownViewIndex > 0 ? context->table->ownViewIndex : 0;
      const GVRowLayout* layout = header->views[view];
      return layout && (layout->flags & GV_LAYOUT_SELECTED) ? 1 : 0;
    }
  }
}

// --- BETWEEN and IN ---

int16_t between(const GVExprNode* tree, const GVEvalContext* context) {
  // Both bounds are inclusive and must be given in ascending order: with low 10 and high 5 no
  // value matches. Any missing operand gives 0.
  const auto* node = reinterpret_cast<const GVExprBetween*>(tree);
  switch (tree->code) {
    case 254: {
      const double v = gvEvalNumber(node->value, context), lo = gvEvalNumber(node->low, context),
                   hi = gvEvalNumber(node->high, context);
      if (gvIsNoValue(v) || gvIsNoValue(lo) || gvIsNoValue(hi)) return 0;
      // Exact comparison, without the tolerance that the <= operator applies.
      return lo <= v && v <= hi;
    }
    case 255: {
      Text v = evalText(node->value, context), lo = evalText(node->low, context), hi = evalText(node->high, context);
      if (v.null() || lo.null() || hi.null()) return 0;
      // Texts are ordered by code unit, with neither the locale nor the blank trimming of the
      // relational operators. "b" (98) is not between "A" (65) and "Z" (90).
      return compareUnits(lo.chars(), v.chars()) <= 0 && compareUnits(v.chars(), hi.chars()) <= 0;
    }
    case 256:
    case 257: {
      KcDateTime v, lo, hi;
      gvEvalDateTime(&v, node->value, context);
      gvEvalDateTime(&lo, node->low, context);
      gvEvalDateTime(&hi, node->high, context);
      if (tree->code == 256) {
        if (!hasDate(v) || !hasDate(lo) || !hasDate(hi)) return 0;
        return compareDateTime(lo, v) <= 0 && compareDateTime(v, hi) <= 0;
      }
      if (!hasTime(v) || !hasTime(lo) || !hasTime(hi)) return 0;
      return compareTime(lo, v) <= 0 && compareTime(v, hi) <= 0;
    }
    default: {  // 334
      KcDecimal v, lo, hi;
      gvEvalDecimal(node->value, context, &v);
      gvEvalDecimal(node->low, context, &lo);
      gvEvalDecimal(node->high, context, &hi);
      if (KcDecIsNull(&v) || KcDecIsNull(&lo) || KcDecIsNull(&hi)) return 0;
      return KcDecCompare(&lo, &v) <= 0 && KcDecCompare(&v, &hi) <= 0;
    }
  }
}

// Elements are evaluated in list order up to the first match. An element without a value is
// skipped: it neither matches nor makes the answer unknown, so NOT over an unmatched list still
// gives 1.
int16_t in(const GVExprNode* tree, const GVEvalContext* context) {
  const GVExprNode* valueNode = operand(tree, 0);
  const GVExprNode* listNode = operand(tree, 1);
  if (!listNode || listNode->code != GV_EXPR_VALUE_LIST) return 0;
  const auto* list = reinterpret_cast<const GVExprValueList*>(listNode);
  switch (tree->code) {
    case 249: {
      const double v = gvEvalNumber(valueNode, context);
      if (gvIsNoValue(v)) return 0;
      for (uint16_t i = 0; i < list->count; ++i) {
        const double e = gvEvalNumber(list->elements[i], context);
        // Equality is exact here. 0.1 + 0.2 differs from 0.3 by about 5.6e-17, so = accepts the
        // pair but IN does not.
        if (!gvIsNoValue(e) && e == v) return 1;
      }
      return 0;
    }
    case 251: {
      Text v = evalText(valueNode, context);
      if (v.null()) return 0;
      for (uint16_t i = 0; i < list->count; ++i) {
        Text e = evalText(list->elements[i], context);
        // No trimming takes place, so "AB" does not match an element "AB " although the = operator
        // ignores the trailing blank.
        if (!e.null() && compareUnits(v.chars(), e.chars()) == 0) return 1;
      }
      return 0;
    }
    case 252:
    case 253: {
      const bool date = tree->code == 252;
      KcDateTime v;
      gvEvalDateTime(&v, valueNode, context);
      // Only the part being compared has to be present; the same test skips list elements below.
      if (date ? !hasDate(v) : !hasTime(v)) return 0;
      for (uint16_t i = 0; i < list->count; ++i) {
        KcDateTime e;
        gvEvalDateTime(&e, list->elements[i], context);
        if (date ? !hasDate(e) : !hasTime(e)) continue;
        if ((date ? compareDateTime(v, e) : compareTime(v, e)) == 0) return 1;
      }
      return 0;
    }
    default: {  // 333
      KcDecimal v;
      gvEvalDecimal(valueNode, context, &v);
      if (KcDecIsNull(&v)) return 0;
      for (uint16_t i = 0; i < list->count; ++i) {
        KcDecimal e;
        gvEvalDecimal(list->elements[i], context, &e);
        if (!KcDecIsNull(&e) && KcDecCompare(&v, &e) == 0) return 1;
      }
      return 0;
    }
  }
}

// --- LIKE and MATCH ---

// A LIKE pattern as a pattern of the shared run-time: "%" any run, "_" any one
// character, the escape character makes the next character literal, and every
// other character stands for itself. Two "%" in a row and an escape at the end
// make the pattern invalid (false).
bool translateLike(const wchar_t* pattern, wchar_t escape, std::wstring& out) {
  // The anchors make the pattern cover the whole text. "a.b%" becomes "^a\.b.*$", and with "!" as
  // escape "50!%" becomes "^50\%$".
  out.assign(L"^");
  bool lastPercent = false;
  for (const wchar_t* p = pattern; *p; ++p) {
    wchar_t c = *p;
    // The escape is tested before the wildcards, so it wins even when it is "%" or "_" itself.
    // Written twice, it stands for one literal escape character.
    if (c == escape) {
      if (!p[1]) return false;
      c = *++p;
      out += L'\\';
      out += c;
      // An escaped character separates two runs, so a "%" on either side of it does not count as
      // doubled.
      lastPercent = false;
      continue;
    }
    if (c == L'%') {
      if (lastPercent) return false;
      out += L".*";
      lastPercent = true;
      continue;
    }
    lastPercent = false;
    if (c == L'_') {
      out += L'.';
      continue;
    }
    if (wcschr(L".[]*+?\\^$", c)) out += L'\\';
    out += c;
  }
  out += L'$';
  return true;
}

// The pattern compiled in the instance's pool for this one match.
int16_t matchCompiled(const GVEvalContext* context, const wchar_t* text, const wchar_t* pattern) {
  wchar_t* compiled = gvCompilePattern(context->instance, pattern);
  if (!compiled) return 0;
  // Anything not above zero counts as no match. The result is kept in a local so that the compiled
  // pattern can go back to the pool before returning.
  const int16_t result = KcPatternMatch(text, compiled) > 0 ? 1 : 0;
  KcPoolFree(context->instance->pool, compiled);
  return result;
}

int16_t like(const GVExprNode* tree, const GVEvalContext* context) {
  const auto* node = reinterpret_cast<const GVExprLike*>(tree);
  Text text = evalText(node->text, context);
  Text pattern = evalText(node->pattern, context);
  if (text.null() || pattern.null()) return 0;
  wchar_t escape = 1;  // no real character
  // Only the first character of the escape text is used. An empty escape text leaves the default
  // in place, while one without a value makes the whole test false.
  if (node->escape) {
    Text e = evalText(node->escape, context);
    if (e.null()) return 0;
    if (e.chars()[0]) escape = e.chars()[0];
  }
  std::wstring translated;
  // An invalid pattern reads as no match rather than an error, so a NOT around it gives 1.
  if (!translateLike(pattern.chars(), escape, translated)) return 0;
  return matchCompiled(context, text.chars(), translated.c_str());
}

// The pattern is passed on as written, with no anchors added, unlike LIKE.
int16_t match(const GVExprNode* tree, const GVEvalContext* context) {
  Text text = evalText(operand(tree, 0), context);
  Text pattern = evalText(operand(tree, 1), context);
  if (text.null() || pattern.null()) return 0;
  return matchCompiled(context, text.chars(), pattern.chars());
}

// --- the rest ---

int16_t columnEquals(const GVExprNode* tree, const GVEvalContext* context) {
  // The stored column text is compared in place with the literal, by code unit and without the
  // locale.
  const GVExprNode* columnNode = operand(tree, 0);
  const GVExprNode* literalNode = operand(tree, 1);
  if (!columnNode || !literalNode || literalNode->code != GV_EXPR_STRING) return 0;
  const KcLexToken* token = reinterpret_cast<const GVExprStringLiteral*>(literalNode)->token;
  if (!token) return 0;
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(columnNode);
  // The row offset is relative to the current row: at row 5 an offset of -1 reads row 4.
  ItemRead item(context, context->row + ref->rowOffset, ref->column, ref->original != 0);
  const auto* slot = static_cast<const wchar_t*>(item.value());
  // A null column equals nothing, not even an empty literal.
  if (!slot) return 0;
  const wchar_t* a = slot;
  const wchar_t* b = token->text;
  while (*a && *b && *a == *b) ++a, ++b;
  // Where one side ends, the rest of the other may hold blanks only.
  const wchar_t* rest = *a ? a : b;
  // Both sides still having characters means a real mismatch, as with "AB" and "AC". For "AB  "
  // and "AB" only the blanks of the first remain, and the loop below accepts them.
  if (*a && *b) return 0;
  for (; *rest; ++rest)
    if (*rest != L' ') return 0;
  return 1;
}

int16_t parseTest(const GVExprNode* tree, const GVEvalContext* context, int kind) {
  Text text = evalText(operand(tree, 0), context);
  if (text.null()) return 0;
  KcDateTime value;
  // Only the success of the parse matters and the parsed value is dropped. The alternative parser
  // is asked when the first one refuses the text.
  if (KcDateTimeParse(&value, text.chars(), kind) == KC_DT_OK) return 1;
  return KcDateTimeParseAlt(&value, text.chars(), kind, 1) == KC_DT_OK ? 1 : 0;
}

int16_t externalBoolean(const GVExprNode* tree, const GVEvalContext* context) {
  GVExternalCallResult result;
  memset(&result, 0, sizeof(result));
  gvEvalExternalCall(tree, context, &result);
  // The reader of the record owns its text, so a text set by the host is freed here although a
  // boolean call has no use for it.
  if (result.text && context->instance) KcPoolFree(context->instance->pool, result.text);
  return static_cast<int16_t>(result.integer);
}

}  // namespace

// The range tests run in ascending order and each relies on the earlier ones having returned: code
// 9 reaches the text family because the numbers end at 5. Results are 1, 0 or a host function's
// own value, with -1 for an error.
int16_t gvEvalBoolean(const GVExprNode* tree, const GVEvalContext* context) {
  if (!tree || !context) return 0;
  const uint16_t code = tree->code;
  if (code <= 5) return numberRelation(tree, context);
  if (code <= 11) return textRelation(tree, context);
  if (code <= 17) return timeRelation(tree, context);
  if (code <= 23) return dateRelation(tree, context);
  if (code >= 286 && code <= 291) return decimalRelation(tree, context);
  switch (code) {
    case GV_EXPR_VALUE_BOOLEAN: {
      const GVExprNode* expression = reinterpret_cast<const GVExprValue*>(tree)->tree;
      return expression ? gvEvalBoolean(expression, context) : 0;
    }
    case GV_EXPR_AND: {
      const int16_t left = gvEvalBoolean(operand(tree, 0), context);
      // False and error both end the AND here, so the right operand is not evaluated. With a true
      // left side the right side's value is the answer, -1 included.
      if (left == 0 || left == -1) return left;
      return gvEvalBoolean(operand(tree, 1), context);
    }
    case GV_EXPR_OR: {
      const int16_t left = gvEvalBoolean(operand(tree, 0), context);
      // Only a true left side ends the OR. An error on the left is replaced by whatever the right
      // side gives, so -1 OR 0 is 0.
      return left == 1 ? 1 : gvEvalBoolean(operand(tree, 1), context);
    }
    case GV_EXPR_NOT: {
      const int16_t value = gvEvalBoolean(operand(tree, 0), context);
      // An error is not negated but handed on unchanged.
      return value == 0 ? 1 : value == 1 ? 0 : value;
    }
    case 151:
      return gvIsNoValue(gvEvalNumber(operand(tree, 0), context)) ? 1 : 0;
    case 152:
      return evalText(operand(tree, 0), context).null() ? 1 : 0;
    case 153: {
      KcDateTime value;
      gvEvalDateTime(&value, operand(tree, 0), context);
      // Null means that both parts are missing; a time without a date is a value.
      return !hasDate(value) && !hasTime(value) ? 1 : 0;
    }
    case 149: {
      Text text = evalText(operand(tree, 0), context);
      return !text.null() && KcIsNumberText(text.chars()) ? 1 : 0;
    }
    case 154:
      return parseTest(tree, context, KC_DT_KIND_DATE);
    case 150:
      return parseTest(tree, context, KC_DT_KIND_TIME);
    case 245:
    case 246:
    case 156:
      return rowState(tree, context);
    // Tree reports keep their expansion state in the tree object, which the
    // engine does not build yet: no node is expanded.
    case 338:
      return 0;
    case 254:
    case 255:
    case 256:
    case 257:
    case 334:
      return between(tree, context);
    case 249:
    case 251:
    case 252:
    case 253:
    case 333:
      return in(tree, context);
    case GV_EXPR_LIKE:
      return like(tree, context);
    case 146:
      return match(tree, context);
    case GV_EXPR_STRING_COLUMN_EQ:
      return columnEquals(tree, context);
    case 186:
      return externalBoolean(tree, context);
    default:
      // A node code without a boolean meaning reads as false.
      return 0;
  }
}

int gvFilterComparesExactly(const GVEvalContext*) { return exactComparison; }

// The caller keeps the returned mark and sets it again after its run; otherwise later text
// comparisons on this thread would stay exact.
int gvSetFilterComparesExactly(int exact) {
  const int replaced = exactComparison;
  exactComparison = exact;
  return replaced;
}
