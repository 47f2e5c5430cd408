// The date-time and decimal evaluators.
#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "kxcommon/kc_numtext.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

using namespace gveval;

namespace {

// The hour carries the mark for a missing time; the remaining time fields are cleared so that no
// old values linger beside it.
void dropTime(KcDateTime& v) {
  v.hour = KC_DT_NO_TIME;
  v.minute = v.second = 0;
  v.microseconds = 0;
}
void dropDate(KcDateTime& v) {
  v.year = KC_DT_NO_DATE;
  v.month = 0;
  v.day = 0;
}

// The start of the print job the instance (or the parent a nested child is painted for)
// prints in, or null.
const KcDateTime* printTimeStamp(const GVInstance* instance) {
  // Climbs from a nested child to its parent until a stamp turns up. The depth limit ends the walk
  // even if the parent links formed a circle.
  for (int depth = 0; instance && depth < 64; ++depth) {
    if (instance->printTimeStamp) return static_cast<const KcDateTime*>(instance->printTimeStamp);
    // An instance that is not a nested child has no parent to ask, so the search ends without a
    // stamp.
    if (!(instance->modeFlags & GV_MODE_NESTED_CHILD) || !instance->nestedBlock) break;
    instance = static_cast<const GVNestedEntry*>(instance->nestedBlock)->parent;
  }
  return nullptr;
}

double argumentNumber(const GVExprNode* node, int index, const GVEvalContext* context) {
  return gvEvalNumber(operand(node, index), context);
}

// --- date-time ---

void columnDateTime(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
  if (context->instance && (context->instance->stateFlags & GV_STATE_QUERY_MODE)) {
    // ItemRead takes the zero-based row as it is, unlike the item call further down, which is
    // given the row plus 1.
    ItemRead item(context, context->row + ref->rowOffset, ref->column, ref->original != 0);
    if (!item.value()) return;
    // In query mode the slot holds the criteria text typed for the column.
    const int kind = node->code == GV_EXPR_COLUMN_DATE   ? KC_DT_KIND_DATE
                     : node->code == GV_EXPR_COLUMN_TIME ? KC_DT_KIND_TIME
                                                         : KC_DT_KIND_DATETIME;
    const auto* text = static_cast<const wchar_t*>(item.value());
    // The alternative parser is tried only when the first one rejects the text; if both fail the
    // value is null.
    if (KcDateTimeParse(&out, text, kind) != KC_DT_OK && KcDateTimeParseAlt(&out, text, kind, 1) != KC_DT_OK)
      setNull(out);
    return;
  }
  // The context counts rows from 0 and the item functions from 1, so row 0 with offset 0 is asked
  // for as row 1. A nonzero rowOffset reaches a neighbouring row.
  if (gvItemGetDateTime(context->table, context->instance, itemKind(context), context->row + ref->rowOffset + 1,
                        ref->column, &out, ref->original) != GV_ITEM_OK)
    setNull(out);
}

void parseText(const GVExprNode* node, const GVEvalContext* context, int kind, KcDateTime& out) {
  Text text = evalText(operand(node, 0), context);
  // Null text returns with out untouched, which is the null value gvEvalDateTime has put there.
  if (text.null()) return;
  if (KcDateTimeParse(&out, text.chars(), kind) == KC_DT_OK) {
    if (kind == KC_DT_KIND_TIME) dropDate(out);
    return;
  }
  if (KcDateTimeParseAlt(&out, text.chars(), kind, 1) != KC_DT_OK) setNull(out);
}

void dateFromNumbers(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  const double year = argumentNumber(node, 0, context);
  // The range is tested on the double, before truncation: month 12.5 is refused although it would
  // cut to 12, and month 2.9 is accepted as 2. Each refusal leaves the null set by the caller.
  if (gvIsNoValue(year) || year > 32000 || year < 1) return;
  const double month = argumentNumber(node, 1, context);
  if (gvIsNoValue(month) || month > 12 || month < 1) return;
  const double day = argumentNumber(node, 2, context);
  if (gvIsNoValue(day) || day > 31 || day < 1) return;
  // The tests above let through dates such as 31 February; the result of KcDateTimeMake has the
  // last word.
  if (KcDateTimeMake(&out, truncInt(year), truncInt(month) & 0xFF, truncInt(day) & 0xFF, 0, 0, 0, 0) != KC_DT_OK) {
    setNull(out);
    return;
  }
  // KcDateTimeMake was given midnight, but a date built from numbers has no time at all.
  dropTime(out);
}

void relativeTime(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  KcDateTime time;
  gvEvalDateTime(&time, operand(node, 0), context);
  const double n = argumentNumber(node, 1, context);
  out.microseconds = time.microseconds;
  if (!hasTime(time) || gvIsNoValue(n)) return;
  // Works in seconds since midnight: 10:00:00 plus 90 is 36000 + 90 = 36090, which the lines below
  // split into 10:01:30.
  const int64_t s = time.second + 60 * (time.minute + 60 * static_cast<int64_t>(time.hour)) + truncInt64(n);
  // The result does not wrap into another day: 23:59:00 plus 120 is 86460, above 86399, and the
  // time stays null.
  if (s < 0 || s > 86399) return;
  out.hour = static_cast<uint8_t>(s / 3600);
  out.minute = static_cast<uint8_t>(s % 3600 / 60);
  out.second = static_cast<uint8_t>(s % 60);
}

void combine(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  KcDateTime date;
  gvEvalDateTime(&date, operand(node, 0), context);
  if (!hasDate(date)) return;
  KcDateTime time{};
  time.hour = time.minute = time.second = 0;
  // A missing second operand means midnight, whereas one that is present but has no time makes the
  // whole result null.
  if (const GVExprNode* timeNode = operand(node, 1)) {
    gvEvalDateTime(&time, timeNode, context);
    if (!hasTime(time)) return;
  }
  out.year = date.year;
  out.month = date.month;
  out.day = date.day;
  out.hour = time.hour;
  out.minute = time.minute;
  out.second = time.second;
  out.microseconds = time.microseconds;
}

void argumentDateTime(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  const GVRetrieveValue* value = retrieveValue(context, reinterpret_cast<const GVExprArgumentRef*>(node)->index);
  // Only an argument with elementCount -1 is read as a single value; other counts, like a missing
  // value, leave the result null.
  if (!value || value->elementCount != -1 || !value->value) return;
  // The kind must be checked before the copy, since the bytes behind value are a KcDateTime only
  // for these kinds.
  if (value->kind == GV_ARG_DATETIME || value->kind == GV_ARG_DATE || value->kind == GV_ARG_TIME)
    memcpy(&out, value->value, sizeof(KcDateTime));
}

void aggregateDateTime(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  const GVExprTypeClass c = aggregateClass(context, node);
  // The stored entry has no type of its own, so the class is settled first; copying another kind
  // of entry would fill the date with foreign bytes.
  if (c != GV_CLASS_DATE && c != GV_CLASS_TIME) return;
  if (const void* entry = storedAggregate(context, node)) memcpy(&out, entry, sizeof(KcDateTime));
}

void externalDateTime(const GVExprNode* node, const GVEvalContext* context, KcDateTime& out) {
  GVExternalCallResult result;
  // The preset comes before the call so that the fields read afterwards have a defined value.
  gvExternalResultPreset(&result);
  gvEvalExternalCall(node, context, &result);
  // Only the date-time part is wanted here, so a text that came with the result is given back to
  // the pool at once.
  if (result.text && context->instance) KcPoolFree(context->instance->pool, result.text);
  out = result.datetime;
  if (node->code == 187) dropDate(out);
}

// --- decimal ---

void decimalFromText(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  Text text = evalText(node, context);
  if (text.null()) return;
  // From here on text that is present but not a number answers zero, while the null text above
  // kept the null of gvEvalDecimal.
  KcDecReset(out, 0);
  if (!KcIsNumberText(text.chars())) return;
  const wchar_t decimal = gvLocaleDecimalSeparator(), thousands = gvLocaleThousandsSeparator();
  // With these separators the text is already in the form KcDecFromText is given, so no copy is
  // needed.
  if (decimal == L'.' && thousands == L',') {
    KcDecFromText(out, text.chars());
    return;
  }
  wchar_t buffer[1024];
  size_t n = 0;
  for (const wchar_t* p = text.chars(); *p && n < 1023; ++p, ++n)
    buffer[n] = *p == decimal ? L'.' : *p == thousands ? L',' : *p;
  buffer[n] = 0;
  KcDecFromText(out, buffer);
}

void fromNumber(double value, KcDecimal* out) {
  // Without this test the no-value number would be converted as if it were an ordinary amount;
  // returning keeps the null.
  if (gvIsNoValue(value)) return;
  KcDecFromDouble(out, value);
}

void columnDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
  if (gvItemGetDecimal(context->table, context->instance, itemKind(context), context->row + ref->rowOffset + 1,
                       ref->column, out, ref->original) != GV_ITEM_OK)
    KcDecReset(out, 1);
}

void aggregateDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  // What the entry points to depends on the node: a record of per-row values for the cumulative
  // code, otherwise the result itself. The branches below must not mix the two.
  const void* entry = storedAggregate(context, node);
  if (node->code == GV_EXPR_AGG_REF_CUMDEC) {
    // A row outside the record's range leaves the result null, in contrast to the zero used for a
    // missing plain decimal.
    if (const void* v = cumulativeValue(context, entry, sizeof(KcDecimal))) memcpy(out, v, sizeof(KcDecimal));
    return;
  }
  // A plain reference may point to an aggregate that is not decimal. Its entry must not be copied
  // as a KcDecimal; a number is converted and other classes stay null.
  if (node->code == GV_EXPR_AGG_REF && aggregateClass(context, node) != GV_CLASS_DECIMAL) {
    // A number aggregate read as a decimal.
    if (entry && aggregateClass(context, node) == GV_CLASS_NUMBER) fromNumber(*static_cast<const double*>(entry), out);
    return;
  }
  // A missing decimal result reads as zero.
  if (entry) memcpy(out, entry, sizeof(KcDecimal));
  else KcDecReset(out, 0);
}

void argumentDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  const GVRetrieveValue* value = retrieveValue(context, reinterpret_cast<const GVExprArgumentRef*>(node)->index);
  // The same single-value rule as argumentDateTime, and only the decimal kind is copied; a number
  // argument is not converted here.
  if (value && value->elementCount == -1 && value->value && value->kind == GV_ARG_DECIMAL)
    memcpy(out, value->value, sizeof(KcDecimal));
}

void crosstabDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  const uint16_t code = node->code;
  // Codes from 327 up use the node layout with three fields, the lower ones the layout with one;
  // crosstabMember casts according to this flag.
  const bool three = code >= 327;
  // 0 max, 1 min, 2 sum, 3 avg
  int kind;
  switch (code) {
    case 311:
    case 330:
      kind = 0;
      break;
    case 312:
    case 329:
      kind = 1;
      break;
    case 313:
    case 327:
      kind = 2;
      break;
    default:
      kind = 3;
      break;
  }
  GVInstance* report = crosstabReport(context);
  if (!report) return;
  const GVTableData* table = context->table;
  KcDecimal total;
  // The total starts at zero rather than null so that the first addition has something to add to.
  KcDecReset(&total, 0);
  int32_t count = 0;
  bool found = false;
  // Walks across the columns of the current row, not down the rows, picking the decimal columns
  // that belong to the node's group.
  for (int c = 1; c <= table->ColumnCount(); ++c) {
    if (table->columns[c].type != GV_COL_DECIMAL) continue;
    if (!crosstabMember(report, node, three, c)) continue;
    // The item is released at the end of each pass, so a value to keep is copied out rather than
    // pointed to.
    ItemRead item(context, context->row, c, false);
    const auto* value = static_cast<const KcDecimal*>(item.value());
    if (!value || KcDecIsNull(value)) continue;  // a null value would make the sum null
    if (kind >= 2) {
      KcDecAdd(&total, &total, value);
      ++count;
      continue;
    }
    // The first value found becomes the result; comparing against out before that would compare
    // with the null it starts as.
    if (!found) {
      *out = *value;
      found = true;
      continue;
    }
    const int order = KcDecCompare(out, value);
    // order places the result so far relative to the new value. For a minimum with 5 so far and 3
    // new it is positive, so 3 takes over.
    if ((kind == 1 && order > 0) || (kind == 0 && order < 0)) *out = *value;
  }
  // Without any value the sum is zero, whereas the average, the minimum and the maximum stay null.
  if (kind == 2) *out = total;
  // Nulls do not enter the count: 2, null and 4 give a total of 6 over a count of 2, an average of
  // 3.
  if (kind == 3 && count > 0) {
    KcDecimal n;
    KcDecFromInt(&n, count);
    KcDecDiv(out, &total, &n);
  }
}

void externalDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  GVExternalCallResult result;
  gvExternalResultPreset(&result);
  gvEvalExternalCall(node, context, &result);
  if (result.text && context->instance) KcPoolFree(context->instance->pool, result.text);
  *out = result.decimal;
}

void binaryDecimal(const GVExprNode* node, const GVEvalContext* context, KcDecimal* out) {
  KcDecimal a, b;
  gvEvalDecimal(operand(node, 0), context, &a);
  gvEvalDecimal(operand(node, 1), context, &b);
  // One null operand makes the result null, which out already is on entry.
  if (KcDecIsNull(&a) || KcDecIsNull(&b)) return;
  switch (node->code) {
    case 293:
      KcDecMul(out, &a, &b);
      break;
    case 294:
      KcDecAdd(out, &a, &b);
      break;
    case 295:
      KcDecSub(out, &a, &b);
      break;
    case 296:
      KcDecDiv(out, &a, &b);
      break;
    default:
      KcDecMod(out, &a, &b);
      break;  // 324
  }
}

}  // namespace

KcDateTime* gvEvalDateTime(KcDateTime* out, const GVExprNode* tree, const GVEvalContext* context) {
  if (!out) return out;
  // The result starts as null, so a branch that gives up early only has to return.
  setNull(*out);
  if (!tree || !context) return out;
  KcDateTime& v = *out;
  switch (tree->code) {
    case GV_EXPR_COLUMN_DATE:
    case GV_EXPR_COLUMN_TIME:
    case GV_EXPR_COLUMN_DATETIME:
      columnDateTime(tree, context, v);
      break;
    case GV_EXPR_DATE:
    case GV_EXPR_TIME:
    case GV_EXPR_DATETIME:
      v = reinterpret_cast<const GVExprDateTimeLiteral*>(tree)->value;
      // A date literal keeps no time and a time literal no date, whatever the stored value carries
      // in the other part.
      if (tree->code == GV_EXPR_DATE) dropTime(v);
      if (tree->code == GV_EXPR_TIME) dropDate(v);
      break;
    case GV_EXPR_VALUE_DATE:
    case GV_EXPR_VALUE_TIME:
    case GV_EXPR_VALUE_DATETIME:
      if (const GVExprNode* expression = reinterpret_cast<const GVExprValue*>(tree)->tree)
        gvEvalDateTime(out, expression, context);
      break;
    case GV_EXPR_AGG_REF:
      aggregateDateTime(tree, context, v);
      break;
    case 129: {
      KcDateTime date;
      gvEvalDateTime(&date, operand(tree, 0), context);
      const double n = argumentNumber(tree, 1, context);
      // The day count is cut toward zero: 2.9 adds 2 days and -1.5 takes 1 off. A failed addition
      // is reset to null because out may already have been written.
      if (hasDate(date) && !gvIsNoValue(n) && KcDateAddDays(out, &date, truncInt(n)) != KC_DT_OK) setNull(v);
      break;
    }
    case 130:
    case 134:
      // While a print job runs every page answers the time the job began (a nested
      // child its parent's job's); otherwise the current time.
      if (const KcDateTime* stamp = printTimeStamp(context->instance)) {
        *out = *stamp;
      } else if (KcDateTimeNow(out) != KC_DT_OK) {
        setNull(v);
        break;
      }
      if (tree->code == 134) dropDate(v);
      break;
    case 135:
      relativeTime(tree, context, v);
      break;
    case 160:
      parseText(tree, context, KC_DT_KIND_DATE, v);
      break;
    case 161:
      parseText(tree, context, KC_DT_KIND_DATETIME, v);
      break;
    case 162:
      parseText(tree, context, KC_DT_KIND_TIME, v);
      break;
    case 176:
      // Evaluates straight into out and then removes the part that is not wanted; a null operand
      // stays null.
      gvEvalDateTime(out, operand(tree, 0), context);
      dropTime(v);
      break;
    case 177:
      dateFromNumbers(tree, context, v);
      break;
    case 178:
      gvEvalDateTime(out, operand(tree, 0), context);
      dropDate(v);
      break;
    case 179:
      combine(tree, context, v);
      break;
    case 184:
    case 187:
      externalDateTime(tree, context, v);
      break;
    case 202:
    case 203:
      // Operand 0 is the condition, and only the chosen one of operands 1 and 2 is evaluated.
      gvEvalDateTime(out, operand(tree, gvEvalBoolean(operand(tree, 0), context) ? 1 : 2), context);
      break;
    case 206:
    case 207: {
      NamedScope scope;
      // When the nesting is too deep the field reads as null instead of recursing further.
      if (!scope.ok()) break;
      if (const GVExprNode* expression = namedExpression(context, reinterpret_cast<const GVExprNamedRef*>(tree)->name))
        gvEvalDateTime(out, expression, context);
      break;
    }
    case 241:
    case 242:
      argumentDateTime(tree, context, v);
      break;
    case 260:
    case 261: {
      const auto* node = reinterpret_cast<const GVExprCase*>(tree);
      const uint16_t index = gvCaseMatch(tree, context);
      // No match, reported as 0xFFFF, falls to otherwise; if that is missing too, the null tree
      // gives a null value.
      gvEvalDateTime(out, index != 0xFFFF && index < node->count ? node->pairs[index].then : node->otherwise, context);
      if (tree->code == 261) dropDate(v);
      break;
    }
    default:
      if (gvIsAggregateCode(tree->code)) {
        GVEvalResult result;
        // The class of the result is checked again, since datetime means nothing in a result of
        // another class.
        if (evaluateAggregateNode(tree, context, gvExprResultType(tree), &result) &&
            (result.typeClass == GV_CLASS_DATE || result.typeClass == GV_CLASS_TIME))
          v = result.datetime;
        // Runs after a failed evaluation as well; the result was cleared beforehand, so there is
        // then no text to free.
        gvEvalResultRelease(context->instance, &result);
      }
      break;
  }
  return out;
}

void gvEvalDecimal(const GVExprNode* tree, const GVEvalContext* context, KcDecimal* out) {
  if (!out) return;
  // The second argument 1 makes the value null, 0 makes it zero. Starting as null lets the helpers
  // simply return when they have no value.
  KcDecReset(out, 1);
  if (!tree || !context) return;
  const uint16_t code = tree->code;
  switch (code) {
    case GV_EXPR_NUMBER:
      fromNumber(reinterpret_cast<const GVExprNumberLiteral*>(tree)->value, out);
      return;
    case GV_EXPR_VALUE_NUMBER:
    case GV_EXPR_NEGATE:
      // These nodes are evaluated as a double first, so the decimal carries no more precision than
      // the double had.
      fromNumber(gvEvalNumber(tree, context), out);
      return;
    case 284:
      decimalFromText(operand(tree, 0), context, out);
      return;
    case GV_EXPR_COLUMN_DECIMAL:
      columnDecimal(tree, context, out);
      return;
    case GV_EXPR_DECIMAL:
      *out = reinterpret_cast<const GVExprDecimalLiteral*>(tree)->value;
      return;
    case GV_EXPR_VALUE_DECIMAL: {
      const auto* value = reinterpret_cast<const GVExprValue*>(tree);
      // The expression takes precedence; the stored constant is used only when there is no
      // expression.
      if (value->tree) gvEvalDecimal(value->tree, context, out);
      else *out = value->value.decimal.constant;
      return;
    }
    case GV_EXPR_DEC_NEGATE:
    case 310: {
      KcDecimal a;
      gvEvalDecimal(operand(tree, 0), context, &a);
      if (KcDecIsNull(&a)) return;
      if (code == 310) KcDecAbs(out, &a);
      else KcDecNegate(out, &a);
      return;
    }
    case 293:
    case 294:
    case 295:
    case 296:
    case 324:
      binaryDecimal(tree, context, out);
      return;
    case GV_EXPR_AGG_REF:
    case GV_EXPR_AGG_REF_DECIMAL:
    case GV_EXPR_AGG_REF_CUMDEC:
      aggregateDecimal(tree, context, out);
      return;
    case 301: {
      NamedScope scope;
      if (!scope.ok()) return;
      if (const GVExprNode* expression = namedExpression(context, reinterpret_cast<const GVExprNamedRef*>(tree)->name))
        gvEvalDecimal(expression, context, out);
      return;
    }
    case 317: {
      const auto* node = reinterpret_cast<const GVExprCase*>(tree);
      const uint16_t index = gvCaseMatch(tree, context);
      // Only the chosen branch is evaluated, and it is evaluated as a decimal even if it yields a
      // number or text.
      gvEvalDecimal(index != 0xFFFF && index < node->count ? node->pairs[index].then : node->otherwise, context, out);
      return;
    }
    case 318:
      gvEvalDecimal(operand(tree, gvEvalBoolean(operand(tree, 0), context) ? 1 : 2), context, out);
      return;
    case 331:
      argumentDecimal(tree, context, out);
      return;
    case 337:
      externalDecimal(tree, context, out);
      return;
    case 311:
    case 312:
    case 313:
    case 314:
    case 327:
    case 328:
    case 329:
    case 330:
      crosstabDecimal(tree, context, out);
      return;
    default:
      break;
  }
  if (gvIsAggregateCode(code)) {
    GVEvalResult result;
    // Decimal is what is asked for, but the aggregate may answer with a number, which is
    // converted; other classes leave the null.
    if (evaluateAggregateNode(tree, context, GV_CLASS_DECIMAL, &result)) {
      if (result.typeClass == GV_CLASS_DECIMAL) *out = result.decimal;
      else if (result.typeClass == GV_CLASS_NUMBER) fromNumber(result.number, out);
    }
    gvEvalResultRelease(context->instance, &result);
    return;
  }
  // The last resort for nodes without a decimal form of their own: the node is evaluated in its
  // natural class and then converted.
  switch (gvExprResultType(tree)) {
    case GV_CLASS_STRING:
      // Passes the node itself, unlike code 284 above, which passes its operand, because here the
      // node is the text.
      decimalFromText(tree, context, out);
      return;
    // A number operand where a decimal is wanted (a mixed CASE, BETWEEN or IN):
    // its double, converted.
    case GV_CLASS_NUMBER:
      fromNumber(gvEvalNumber(tree, context), out);
      return;
    default:
      return;
  }
}
