// The aggregate routines: one value over a run of rows per typed token.
//
// Every member but the ranked ones walks the rows the same way: rows carrying the
// left-out mark are skipped, the context's row is set, a row rejected by the
// DISTINCT filter is skipped (before its value is evaluated), the argument is
// evaluated in its class and null values are skipped. What each member does with
// the values it keeps is the table below.
#include <math.h>
#include <string.h>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_internal.h"
#include "expr/comparators.h"

using namespace gvagg;

namespace {

// The kind of work, apart from the class of the values. Several tokens share one Op, and
// gvComputeAggregate picks the routine by it.
enum class Op : uint8_t {
  Sum,
  Avg,
  Count,
  CumSum,
  First,
  Last,
  Max,
  Min,
  Stdev,
  Stdevp,
  Var,
  Varp,
  Large,
  Small,
  Median,
  Mode
};

constexpr GVExprTypeClass S = GV_CLASS_STRING, N = GV_CLASS_NUMBER, T = GV_CLASS_TIME, D = GV_CLASS_DATE,
                          C = GV_CLASS_DECIMAL;

// The two classes differ where the result is not one of the values: token 56 counts texts, so its
// argument is a string and its result a number.
struct TokenInfo {
  uint16_t token;
  Op op;
  GVExprTypeClass argument;  // the class the argument is evaluated in
  GVExprTypeClass result;
};

// This table decides what counts as an aggregate: a token missing here is refused by
// gvIsAggregateToken and gives a null result. The result class also sets the size that copySlot
// copies, so a wrong class here would copy the wrong number of bytes.
constexpr TokenInfo kTokens[] = {
    {53, Op::Sum, N, N},     {300, Op::Sum, C, C},   {54, Op::Avg, N, N},     {302, Op::Avg, C, C},
    {55, Op::Count, N, N},   {56, Op::Count, S, N},  {57, Op::Count, D, N},   {58, Op::Count, T, N},
    {325, Op::Count, C, C},  {59, Op::CumSum, N, N}, {303, Op::CumSum, C, C}, {71, Op::First, N, N},
    {72, Op::First, S, S},   {73, Op::First, D, D},  {74, Op::First, T, T},   {326, Op::First, C, C},
    {75, Op::Last, N, N},    {76, Op::Last, S, S},   {77, Op::Last, D, D},    {78, Op::Last, T, T},
    {320, Op::Last, C, C},   {83, Op::Max, N, N},    {84, Op::Max, S, S},     {85, Op::Max, D, D},
    {86, Op::Max, T, T},     {315, Op::Max, C, C},   {87, Op::Min, N, N},     {88, Op::Min, S, S},
    {89, Op::Min, D, D},     {90, Op::Min, T, T},    {316, Op::Min, C, C},    {171, Op::Stdev, N, N},
    {172, Op::Stdevp, N, N}, {173, Op::Var, N, N},   {306, Op::Var, C, C},    {174, Op::Varp, N, N},
    {307, Op::Varp, C, C},   {209, Op::Large, N, N}, {210, Op::Large, S, S},  {211, Op::Large, D, D},
    {212, Op::Large, T, T},  {319, Op::Large, C, C}, {213, Op::Small, N, N},  {214, Op::Small, S, S},
    {215, Op::Small, D, D},  {216, Op::Small, T, T}, {321, Op::Small, C, C},  {217, Op::Median, N, N},
    {309, Op::Median, C, C}, {218, Op::Mode, N, N},  {308, Op::Mode, C, C},
};

const TokenInfo* infoOf(uint16_t token) {
  for (const TokenInfo& info : kTokens)
    if (info.token == token) return &info;
  return nullptr;
}

// The range clamped to the rows of the context's buffer.
void clampRange(const GVEvalContext* context, int32_t& first, int32_t& end) {
  const int32_t rows = bufferRows(context);
  if (first < 0) first = 0;
  if (end > rows) end = rows;
  // Keeps end - first from going negative, which the walks and the allocation in
  // gvComputeCumulative rely on. With 10 rows, a range of 12 to 15 becomes 12 to 12, which is
  // empty.
  if (end < first) end = first;
}

// The common walk: calls `visit` for every row that is neither left out nor
// rejected by DISTINCT, with the context's row set; `visit` returns false to stop.
template <typename Visit>
void walkRows(GVEvalContext* context, const GVExprNode* node, int32_t first, int32_t end, bool backwards,
              Visit&& visit) {
  const bool distinct = asAggregate(node)->distinct != nullptr;
  GVDistinctFilter filter{};
  if (distinct) gvDistinctBegin(&filter, context, node, first, end);
  // Looked up once here, so that the left-out test does not have to find the buffer again for each
  // row.
  const GVDataBuffer* buffer = gveval::bufferOf(context);
  for (int32_t i = 0; i < end - first; ++i) {
    // Backwards, the same rows are met from the end: first 2 and end 5 give rows 4, 3 and 2.
    const int32_t r = backwards ? end - 1 - i : first + i;
    if (isLeftOut(buffer, r)) continue;
    // Must come before the DISTINCT test and the visit, since both evaluate expressions at the
    // context's row.
    context->row = r;
    if (distinct && !gvDistinctAccept(&filter)) continue;
    if (!visit(r)) break;
  }
  // A visit that stops the walk leaves the loop by `break`, so the filter is ended on that path as
  // well.
  if (distinct) gvDistinctEnd(&filter);
}

// Moves the value of `from` into `to` (the text reference moves with it).
void take(GVEvalResult* to, GVEvalResult* from, GVInstance* instance) {
  // The text held so far is released before it is overwritten. Clearing the source afterwards lets
  // callers release `from` as usual without dropping the reference that has just moved.
  gvTextRelease(instance, to->text);
  *to = *from;
  from->text = nullptr;
}

void decimalFromCount(KcDecimal& out, int32_t count) { KcDecFromLong(&out, count); }

// --- the members by kind of work ----------------------------------------------------------

void sumOrAverage(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
                  GVEvalResult* out) {
  const GVExprNode* argument = asAggregate(node)->argument;
  int32_t count = 0;
  if (info.argument == C) {
    KcDecimal sum;
    // Starting from zero makes the sum of no values 0 and not null. An average without values is
    // never written and keeps the null set by gvComputeAggregate.
    setZeroDecimal(sum);
    walkRows(context, node, first, end, false, [&](int32_t) {
      KcDecimal value;
      gvEvalDecimal(argument, context, &value);
      if (!KcDecIsNull(&value)) {
        KcDecAdd(&sum, &sum, &value);
        // Only non-null values are counted, so the average of 4, null and 8 is 12 / 2 = 6.
        ++count;
      }
      return true;
    });
    if (info.op == Op::Sum) {
      out->decimal = sum;
      out->isNull = KcDecIsNull(&sum) ? 1 : 0;
    } else if (count > 0) {
      KcDecimal divisor;
      decimalFromCount(divisor, count);
      KcDecDiv(&out->decimal, &sum, &divisor);
      out->isNull = KcDecIsNull(&out->decimal) ? 1 : 0;
    }
    return;
  }
  double sum = 0;
  // A number column of the row is read from its slot here, without a call a row.
  const auto* column = argument && argument->code == GV_EXPR_COLUMN_NUMBER
                           ? reinterpret_cast<const GVExprColumnRef*>(argument)
                           : nullptr;
  walkRows(context, node, first, end, false, [&](int32_t) {
    double value;
    // numberSlot gives false when it cannot supply the value from the slot, and the general
    // evaluator is then used for that row.
    if (!column || !gveval::numberSlot(column, context, &value)) value = gvEvalNumber(argument, context);
    if (!gvIsNoValue(value)) {
      sum += value;
      ++count;
    }
    return true;
  });
  if (info.op == Op::Sum) {
    out->number = sum;
    out->isNull = 0;
  } else if (count > 0) {
    out->number = sum / count;
    out->isNull = 0;
  }
}

void countValues(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
                 GVEvalResult* out) {
  const GVExprNode* argument = asAggregate(node)->argument;
  int32_t count = 0;
  walkRows(context, node, first, end, false, [&](int32_t) {
    GVEvalResult value;
    evaluateAs(argument, context, info.argument, &value);
    // Nulls are passed over, so this counts values and not rows. The text reference must be
    // released for each row, whether or not the value counted.
    if (!value.isNull) ++count;
    gvTextRelease(context->instance, value.text);
    return true;
  });
  // A count is never null: with no rows or only nulls it is 0.
  out->isNull = 0;
  if (info.result == C) decimalFromCount(out->decimal, count);
  else out->number = count;
}

void firstOrLast(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
                 GVEvalResult* out) {
  const GVExprNode* argument = asAggregate(node)->argument;
  // LAST is FIRST walked from the end, so both stop at the first non-null value they meet. For
  // null, 7, 9 and null, FIRST gives 7 and LAST gives 9. When all values are null, `out` keeps its
  // null.
  walkRows(context, node, first, end, info.op == Op::Last, [&](int32_t) {
    GVEvalResult value;
    evaluateAs(argument, context, info.argument, &value);
    if (value.isNull) {
      gvTextRelease(context->instance, value.text);
      return true;
    }
    take(out, &value, context->instance);
    return false;
  });
}

// -1, 0 or 1 for two non-null values of a class, in the order MAX and MIN use:
// texts by code unit, the rest by value.
int compareKept(const GVEvalResult& a, const GVEvalResult& b, GVExprTypeClass c) {
  switch (c) {
    case GV_CLASS_STRING:
      return gvCompareStringValuesOrdinal(a.text, b.text, nullptr);
    case GV_CLASS_DATE:
      return gvCompareDateTimeValues(a.datetime, b.datetime, nullptr);
    case GV_CLASS_TIME:
      return gvCompareTimeValues(a.datetime, b.datetime, nullptr);
    case GV_CLASS_DECIMAL:
      return sign(KcDecCompare(&a.decimal, &b.decimal));
    default:
      return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  }
}

void extreme(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
             GVEvalResult* out) {
  const GVExprNode* argument = asAggregate(node)->argument;
  // compareKept gives exactly -1, 0 or 1, so MAX and MIN can share one loop and differ only in the
  // answer that they wait for.
  const int wanted = info.op == Op::Max ? 1 : -1;
  walkRows(context, node, first, end, false, [&](int32_t) {
    GVEvalResult value;
    evaluateAs(argument, context, info.argument, &value);
    // Only a strictly larger (smaller) value replaces the one held, so of equal
    // values the first in row order stays.
    if (!value.isNull && (out->isNull || compareKept(value, *out, info.argument) == wanted))
      take(out, &value, context->instance);
    // When the value was taken, its text pointer is already null. Otherwise this drops the
    // reference of the value that lost.
    gvTextRelease(context->instance, value.text);
    return true;
  });
}

// Gathers the count, the sum and the sum of squares in one pass and derives all four measures from
// them. For 2, 4 and 6: n = 3, sum = 12, squares = 56, so the spread is 3 * 56 - 12 * 12 = 24. Var
// is then 24 / (3 * 2) = 4 with Stdev 2, and Varp is 24 / 9, about 2.67.
void dispersion(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
                GVEvalResult* out) {
  const GVExprNode* argument = asAggregate(node)->argument;
  int32_t n = 0;
  if (info.argument == C) {
    KcDecimal sum, squares;
    setZeroDecimal(sum);
    setZeroDecimal(squares);
    walkRows(context, node, first, end, false, [&](int32_t) {
      KcDecimal value, square;
      gvEvalDecimal(argument, context, &value);
      if (KcDecIsNull(&value)) return true;
      KcDecAdd(&sum, &sum, &value);
      KcDecMul(&square, &value, &value);
      KcDecAdd(&squares, &squares, &square);
      ++n;
      return true;
    });
    if (n == 0) return;
    out->isNull = 0;
    // One value has no spread, so the result is 0. The case is split off because the divisor n *
    // (n - 1) would be zero.
    if (n == 1) {
      setZeroDecimal(out->decimal);
      return;
    }
    KcDecimal count, one, nq, ss, numerator, denominator;
    KcDecFromLong(&count, n);
    KcDecFromInt(&one, 1);
    KcDecMul(&nq, &count, &squares);
    KcDecMul(&ss, &sum, &sum);
    KcDecSub(&numerator, &nq, &ss);
    // The decimal tokens in kTokens for this routine are Var and Varp only, so the other branch
    // stands for Varp.
    if (info.op == Op::Var) {
      KcDecimal less;
      KcDecSub(&less, &count, &one);
      KcDecMul(&denominator, &less, &count);
    } else {
      KcDecMul(&denominator, &count, &count);
    }
    KcDecDiv(&out->decimal, &numerator, &denominator);
    out->isNull = KcDecIsNull(&out->decimal) ? 1 : 0;
    return;
  }
  double sum = 0, squares = 0;
  walkRows(context, node, first, end, false, [&](int32_t) {
    const double value = gvEvalNumber(argument, context);
    if (gvIsNoValue(value)) return true;
    sum += value;
    squares += value * value;
    ++n;
    return true;
  });
  // No values at all leaves the null that gvComputeAggregate set, unlike a single value, which
  // gives 0.
  if (n == 0) return;
  out->isNull = 0;
  if (n == 1) {
    out->number = 0;
    return;
  }
  const double count = n;
  const double spread = count * squares - sum * sum;
  switch (info.op) {
    case Op::Stdev: {
      const double d = spread / count / (count - 1);
      // For nearly equal values, rounding can leave the spread slightly below zero. The test gives
      // 0 then, where sqrt would return NaN.
      out->number = d > 0 ? sqrt(d) : 0;
      break;
    }
    case Op::Stdevp: {
      const double d = spread / count / count;
      out->number = d > 0 ? sqrt(d) : 0;
      break;
    }
    case Op::Var:
      out->number = spread / (count * (count - 1));
      break;
    default:
      out->number = spread / (count * count);
      break;
  }
}

// --- sorted members --------------------------------------------------------------------------

bool entryIsNull(const GVSortedValues* values, const GVSortedEntry* entry) {
  switch (values->kind) {
    case GV_CLASS_STRING:
      return entry->value.text == nullptr;
    case GV_CLASS_DATE:
    case GV_CLASS_TIME:
      // A date-time is null only when both parts are missing. A date without a time, or a time
      // without a date, is still a value.
      return noDate(entry->value.datetime) && noTime(entry->value.datetime);
    case GV_CLASS_DECIMAL:
      return KcDecIsNull(&entry->value.decimal) != 0;
    default:
      return gvIsNoValue(entry->value.number);
  }
}

// Sorts the rows by the ranking expression and returns the argument at the row found, so the value
// returned need not be the value sorted by. A rank that is null, below 1 or larger than the range
// leaves the result null.
void ranked(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
            GVEvalResult* out) {
  const GVExprRanked* rankedNode = asRanked(node);
  if (bufferRows(context) == 0) return;
  // The rank is evaluated once, at the first row of the range. An expression that varies by row
  // still counts with its value there.
  context->row = first;
  const double rank = gvEvalNumber(rankedNode->count, context);
  if (gvIsNoValue(rank)) return;
  const int32_t n = gveval::truncInt(rank);
  const int32_t rows = end - first;
  if (n <= 0 || n > rows) return;
  GVSortedValues* sorted = gvCollectSortedValues(node, context, rankedNode->ranking, first, end);
  if (!sorted) return;
  // SMALL skips the leading nulls: with 5 entries of which 2 are null, n = 1 gives position 2, and
  // n = 4 gives 5, which the next test rejects. LARGE counts back from the end: with 5 rows, n = 1
  // gives position 4. The sum is made in 64 bits so that a large n cannot overflow.
  const int64_t position = info.op == Op::Large ? int64_t{rows} - n : int64_t{gvCountLeadingNulls(sorted)} + n - 1;
  if (position >= 0 && position < rows && position < static_cast<int64_t>(sorted->count)) {
    // The sorted entry supplies only the row number. The argument is evaluated afresh there in its
    // own class, which also gives `out` a text reference of its own.
    context->row = sorted->entries[position]->row;
    evaluateAs(rankedNode->argument, context, info.argument, out);
  }
  gvFreeSortedValues(context, sorted);
}

// The value of a sorted entry as a result of the array's class.
void entryValue(const GVSortedValues* values, const GVSortedEntry* entry, GVEvalResult* out) {
  out->isNull = 0;
  // Used by the median and the mode only, whose tokens are of class number or decimal, so the
  // default case is the number.
  switch (values->kind) {
    case GV_CLASS_DECIMAL:
      out->decimal = entry->value.decimal;
      break;
    default:
      out->number = entry->value.number;
      break;
  }
}

bool entriesEqual(const GVSortedValues* values, const GVSortedEntry* a, const GVSortedEntry* b) {
  if (values->kind == GV_CLASS_DECIMAL) return KcDecCompare(&a->value.decimal, &b->value.decimal) == 0;
  return a->value.number == b->value.number;
}

void median(GVEvalContext* context, const GVExprNode* node, const TokenInfo& info, int32_t first, int32_t end,
            GVEvalResult* out) {
  GVSortedValues* sorted = gvCollectSortedValues(node, context, asAggregate(node)->argument, first, end);
  if (!sorted) return;
  const uint32_t count = sorted->count;
  // Nulls sort to the front, so a null last entry means that there is no value at all and the
  // result stays null.
  if (count > 0 && !entryIsNull(sorted, sorted->entries[count - 1])) {
    const uint32_t k = gvCountLeadingNulls(sorted);
    const uint32_t m = count - k;
    if (m == 1) {
      entryValue(sorted, sorted->entries[k], out);
    } else {
      // The index of the middle value, or of the upper one of two. With 2 nulls before 3, 5 and 9,
      // k = 2 and m = 3 give i = 3, which holds 5. With 1 null before 3, 5, 9 and 11, i = 3 holds
      // 9, and the result is (5 + 9) / 2 = 7.
      const uint32_t i = k + m / 2;
      if (m % 2 == 1) {
        entryValue(sorted, sorted->entries[i], out);
      } else if (info.argument == C) {
        KcDecimal sum, two;
        KcDecAdd(&sum, &sorted->entries[i - 1]->value.decimal, &sorted->entries[i]->value.decimal);
        KcDecFromInt(&two, 2);
        KcDecDiv(&out->decimal, &sum, &two);
        out->isNull = KcDecIsNull(&out->decimal) ? 1 : 0;
      } else {
        out->number = (sorted->entries[i - 1]->value.number + sorted->entries[i]->value.number) / 2;
        out->isNull = 0;
      }
    }
  }
  gvFreeSortedValues(context, sorted);
}

// Sorting brings equal values together, so the most frequent value is the longest run. For 2, 2,
// 3, 3 and 5 the runs are 2, 2 and 1 long, and the result is 2.
void mode(GVEvalContext* context, const GVExprNode* node, const TokenInfo&, int32_t first, int32_t end,
          GVEvalResult* out) {
  GVSortedValues* sorted = gvCollectSortedValues(node, context, asAggregate(node)->argument, first, end);
  if (!sorted) return;
  uint32_t start = 0;
  while (start < sorted->count && entryIsNull(sorted, sorted->entries[start])) ++start;
  uint32_t best = 0, bestLength = 0;
  for (uint32_t i = start; i < sorted->count;) {
    uint32_t j = i + 1;
    while (j < sorted->count && entriesEqual(sorted, sorted->entries[i], sorted->entries[j])) ++j;
    // A later run wins only when strictly longer: of equally frequent values the
    // smallest stays.
    if (j - i > bestLength) {
      best = i;
      bestLength = j - i;
    }
    // Goes on at the start of the next run, so each entry is placed in just one run.
    i = j;
  }
  // When no value occurs twice there is no mode, and the result stays null.
  if (bestLength > 1) entryValue(sorted, sorted->entries[best], out);
  gvFreeSortedValues(context, sorted);
}

}  // namespace

// --- token facts -------------------------------------------------------------------------

int gvIsAggregateToken(uint16_t token) { return infoOf(token) ? 1 : 0; }

GVExprTypeClass gvAggregateResultClass(uint16_t token) {
  const TokenInfo* info = infoOf(token);
  return info ? info->result : GV_CLASS_NONE;
}

// Must name the same tokens as the CumSum rows of kTokens. evaluateEntry uses it to choose between
// a cumulative record and a plain value for the slot.
int gvIsCumulativeToken(uint16_t token) { return token == 59 || token == 303 ? 1 : 0; }

// References to cumulative sums have codes of their own because their slot holds a record with a
// value for each row, not one value.
uint16_t gvAggregateRefCode(uint16_t token) {
  if (token == 59) return GV_EXPR_AGG_REF_CUMULATIVE;
  if (token == 303) return GV_EXPR_AGG_REF_CUMDEC;
  return gvAggregateResultClass(token) == GV_CLASS_DECIMAL ? GV_EXPR_AGG_REF_DECIMAL : GV_EXPR_AGG_REF;
}

// --- cumulative sums ----------------------------------------------------------------------

void gvComputeCumulative(GVEvalContext* context, const GVExprNode* node, int32_t first, int32_t end,
                         GVCumulativeValues** slot) {
  if (!context || !node || !slot || !gvIsCumulativeToken(node->code)) return;
  // Clamped before the bounds are compared with the record's, since a record stores clamped
  // bounds. Otherwise a range past the last row would never match and would be allocated anew each
  // time.
  clampRange(context, first, end);
  GVInstance* instance = context->instance;
  const bool decimal = node->code == 303;
  const size_t valueSize = decimal ? sizeof(KcDecimal) : sizeof(double);
  GVCumulativeValues* record = *slot;
  // A record with the same bounds is filled again in place, so every slot that shares it sees the
  // new sums. With other bounds, only this slot's reference is dropped, and slots that still share
  // the old record keep it.
  if (!record || record->firstRow != first || record->endRow != end) {
    releaseCumulative(instance, record);
    *slot = nullptr;
    // Rounds the size of the record up to a multiple of 16, so that the values after it start at
    // an aligned offset: 40 would become 48.
    const size_t head = (sizeof(GVCumulativeValues) + 15) & ~size_t{15};
    record =
        static_cast<GVCumulativeValues*>(allocBlock(instance, head + valueSize * static_cast<size_t>(end - first)));
    if (!record) return;
    record->firstRow = first;
    record->endRow = end;
    record->references = 1;
    record->values = cumulativeValues(record);
    *slot = record;
  }
  const GVExprNode* argument = asAggregate(node)->argument;
  auto* numbers = static_cast<double*>(record->values);
  auto* decimals = static_cast<KcDecimal*>(record->values);
  double running = 0;
  KcDecimal runningDecimal;
  setZeroDecimal(runningDecimal);
  // The array starts at the first row of the range, so row r has its sum at index r - first.
  auto store = [&](int32_t r) {
    if (decimal) decimals[r - first] = runningDecimal;
    else numbers[r - first] = running;
  };
  const bool distinct = asAggregate(node)->distinct != nullptr;
  GVDistinctFilter filter{};
  if (distinct) gvDistinctBegin(&filter, context, node, first, end);
  const GVDataBuffer* buffer = gveval::bufferOf(context);
  for (int32_t r = first; r < end; ++r) {
    // Left-out and rejected rows add nothing but still store the running sum. Every row of the
    // range thus has an entry, and a record filled again keeps none of its earlier sums.
    if (isLeftOut(buffer, r)) {
      store(r);
      continue;
    }
    context->row = r;
    if (distinct && !gvDistinctAccept(&filter)) {
      store(r);
      continue;
    }
    if (decimal) {
      KcDecimal value;
      gvEvalDecimal(argument, context, &value);
      // A null value leaves the sum as it is: 5, null and 3 store 5, 5 and 8.
      if (!KcDecIsNull(&value)) KcDecAdd(&runningDecimal, &runningDecimal, &value);
    } else {
      const double value = gvEvalNumber(argument, context);
      if (!gvIsNoValue(value)) running += value;
    }
    store(r);
  }
  if (distinct) gvDistinctEnd(&filter);
}

// --- dispatch ---------------------------------------------------------------------------

int gvComputeAggregate(GVEvalContext* context, const GVExprNode* node, int32_t first, int32_t end, GVEvalResult* out) {
  if (!out) return 0;
  const TokenInfo* info = node ? infoOf(node->code) : nullptr;
  // The result is null before any work begins. The member routines rely on this: they write only
  // when they have a value, and `extreme` reads the mark to tell whether it holds one yet.
  setNullResult(out, info ? info->result : GV_CLASS_NONE);
  if (!info || !context) return 0;
  // Saved because the walks move the context's row, and CumSum needs the original one afterwards.
  // The row is not put back at the end, so a caller that still needs it keeps its own copy.
  const int32_t row = context->row;
  clampRange(context, first, end);
  switch (info->op) {
    case Op::Sum:
    case Op::Avg:
      sumOrAverage(context, node, *info, first, end, out);
      break;
    case Op::Count:
      countValues(context, node, *info, first, end, out);
      break;
    case Op::First:
    case Op::Last:
      firstOrLast(context, node, *info, first, end, out);
      break;
    case Op::Max:
    case Op::Min:
      extreme(context, node, *info, first, end, out);
      break;
    case Op::Stdev:
    case Op::Stdevp:
    case Op::Var:
    case Op::Varp:
      dispersion(context, node, *info, first, end, out);
      break;
    case Op::Large:
    case Op::Small:
      ranked(context, node, *info, first, end, out);
      break;
    case Op::Median:
      median(context, node, *info, first, end, out);
      break;
    case Op::Mode:
      mode(context, node, *info, first, end, out);
      break;
    case Op::CumSum: {
      // The running value at the row the context stood on.
      GVCumulativeValues* record = nullptr;
      gvComputeCumulative(context, node, first, end, &record);
      if (record && record->endRow > record->firstRow) {
        // A row outside the range takes the nearest sum: for rows 10 to 19, row 25 reads index 9
        // and row 4 reads index 0.
        int32_t at = row < record->firstRow ? record->firstRow : row;
        if (at >= record->endRow) at = record->endRow - 1;
        const size_t index = static_cast<size_t>(at - record->firstRow);
        out->isNull = 0;
        if (node->code == 303) out->decimal = static_cast<KcDecimal*>(record->values)[index];
        else out->number = static_cast<double*>(record->values)[index];
      } else if (record) {
        // An empty range gives 0, as a plain sum does. Null is left for the case where no record
        // could be allocated.
        out->isNull = 0;
        if (node->code == 303) setZeroDecimal(out->decimal);
        else out->number = 0;
      }
      // The record was made for this one call, so its only reference is dropped once the value has
      // been copied out.
      releaseCumulative(context->instance, record);
      break;
    }
  }
  // Tells that the token was known and handled, not that a value was found. A null result is
  // reported in `out`.
  return 1;
}
