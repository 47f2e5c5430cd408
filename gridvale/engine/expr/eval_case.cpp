// CASE selection: which WHEN clause of a CASE node matches the tested value.
#include "expr/eval.h"
#include "expr/eval_internal.h"

using namespace gveval;

namespace {

// The tested value or an operand, in the class of the CASE.
struct Value {
  // evaluate fills only the member that belongs to kind, so a reader must pick the member by kind;
  // the others keep their defaults.
  GVExprTypeClass kind = GV_CLASS_NONE;
  bool null = true;
  double number = GV_NO_VALUE;
  KcDateTime datetime{};
  KcDecimal decimal{};
  Text text;
};

// Each class has its own sign of null: no text object, the no-value number, or a missing time or
// date part of the same datetime member.
void evaluate(const GVExprNode* node, const GVEvalContext* context, GVExprTypeClass kind, Value& out) {
  out.kind = kind;
  switch (kind) {
    case GV_CLASS_STRING:
      out.text = evalText(node, context);
      out.null = out.text.null();
      break;
    case GV_CLASS_NUMBER:
      out.number = gvEvalNumber(node, context);
      out.null = gvIsNoValue(out.number);
      break;
    case GV_CLASS_TIME:
      gvEvalDateTime(&out.datetime, node, context);
      out.null = !hasTime(out.datetime);
      break;
    case GV_CLASS_DATE:
      gvEvalDateTime(&out.datetime, node, context);
      out.null = !hasDate(out.datetime);
      break;
    case GV_CLASS_DECIMAL:
      gvEvalDecimal(node, context, &out.decimal);
      out.null = KcDecIsNull(&out.decimal) != 0;
      break;
    default:
      out.null = true;
      break;
  }
}

// x compared with v (neither null): -1, 0 or 1.
int compare(const Value& x, const Value& v) {
  // Only x.kind is looked at; matches evaluates both sides in the class of the tested value, which
  // keeps them comparable.
  switch (x.kind) {
    case GV_CLASS_STRING:
      // Two handles on one text object are equal without scanning the characters.
      return x.text.get() == v.text.get() ? 0 : compareUnits(x.text.chars(), v.text.chars());
    case GV_CLASS_NUMBER:
      return x.number < v.number ? -1 : x.number > v.number ? 1 : 0;
    case GV_CLASS_TIME:
      return compareTime(x.datetime, v.datetime);
    case GV_CLASS_DATE:
      return compareDateTime(x.datetime, v.datetime);
    default:
      return KcDecCompare(&x.decimal, &v.decimal);
  }
}

bool matches(const GVExprNode* entry, const Value& x, const GVEvalContext* context) {
  if (!entry) return false;
  const uint16_t code = entry->code;
  if (code == GV_EXPR_WHEN_RANGE) {
    // Both bounds are inclusive: with bounds 1 and 10, a tested 10 compares as 0 with the high
    // bound and matches. The high bound is evaluated only once the low bound has passed.
    Value low;
    evaluate(operand(entry, 0), context, x.kind, low);
    if (low.null || compare(low, x) > 0) return false;
    low.text.reset();
    Value high;
    evaluate(operand(entry, 1), context, x.kind, high);
    return !high.null && compare(x, high) <= 0;
  }
  // Codes 263 to 268 hold their value in operand 0; for other codes the entry itself is the value.
  const bool relation = code >= 263 && code <= 268;
  Value v;
  evaluate(relation ? operand(entry, 0) : entry, context, x.kind, v);
  // A null entry matches nothing, not even under the not-equal code 268.
  if (v.null) return false;
  // c places the tested value relative to the entry: tested 7 against entry 10 gives -1, which
  // satisfies 266 and 267 but not 264.
  const int c = compare(x, v);
  switch (code) {
    case 264:
      return c >= 0;
    case 265:
      return c > 0;
    case 266:
      return c <= 0;
    case 267:
      return c < 0;
    case 268:
      return c != 0;
    default:
      return c == 0;  // a plain value and IS =
  }
}

}  // namespace

uint16_t gvCaseMatch(const GVExprNode* caseNode, const GVEvalContext* context) {
  if (!caseNode || !context) return 0xFFFF;
  const auto* node = reinterpret_cast<const GVExprCase*>(caseNode);
  const auto kind = static_cast<GVExprTypeClass>(node->testedClass);
  if (kind != GV_CLASS_STRING && kind != GV_CLASS_NUMBER && kind != GV_CLASS_TIME && kind != GV_CLASS_DATE &&
      kind != GV_CLASS_DECIMAL)
    return 0xFFFF;
  Value x;
  evaluate(node->tested, context, kind, x);
  if (x.null) return 0xFFFF;
  // Clauses are tried in order and the first match wins; a skipped clause still counts, so the
  // result indexes pairs directly.
  for (uint16_t i = 0; i < node->count; ++i) {
    const GVExprNode* when = node->pairs[i].when;
    if (!when || when->code != GV_EXPR_VALUE_LIST) continue;
    const auto* list = reinterpret_cast<const GVExprValueList*>(when);
    for (uint16_t e = 0; e < list->count; ++e)
      if (matches(list->elements[e], x, context)) return i;
  }
  return 0xFFFF;
}
