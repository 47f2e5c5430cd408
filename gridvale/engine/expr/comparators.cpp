/*
 * Reduces pairs of values, and pairs of rows, to a three-way answer through one shared null rule.
 * The typed comparators settle nulls first and only then look at the values; pointer forms for
 * dates and times pass on to the by-value forms. Row comparison dispatches on the key code:
 * expression keys are evaluated twice, with each row in turn borrowing the current row's slot in
 * the data buffer, while column keys fetch two stored values directly. Both routes end in the
 * typed comparators and release what they obtained after comparing.
 */
#include "expr/comparators.h"

#include <windows.h>

#include "core/instance.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Brings a library result of any magnitude down to the -1, 0 or 1 promised to callers: -7 becomes
// -1.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

void setFlag(int* hadNull, int value) {
  if (hadNull) *hadNull = value;
}

// The null rule of every comparator; true when it settled the answer.
bool nullOrder(bool aNull, bool bNull, int* hadNull, int& result) {
  // The flag is written even when neither value is null, so a caller's variable never keeps an
  // older answer. `result` is left alone in that case.
  setFlag(hadNull, aNull || bNull ? 1 : 0);
  if (!aNull && !bNull) return false;
  // At least one side is null here, so equal flags mean both are. A null first value against a
  // present second gives -1, the reverse gives 1.
  result = aNull == bNull ? 0 : aNull ? -1 : 1;
  return true;
}

// Comparing instead of subtracting keeps extreme integers from overflowing. Values where neither
// is less than the other count as equal, which for floating point includes a NaN on either side.
template <class T>
int order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

int datePart(const KcDateTime& a, const KcDateTime& b) {
  if (int r = order<int>(a.year, b.year)) return r;
  if (int r = order<unsigned>(a.month, b.month)) return r;
  return order<unsigned>(a.day, b.day);
}

int timePart(const KcDateTime& a, const KcDateTime& b) {
  if (int r = order<unsigned>(a.hour, b.hour)) return r;
  if (int r = order<unsigned>(a.minute, b.minute)) return r;
  if (int r = order<unsigned>(a.second, b.second)) return r;
  return order<int32_t>(a.microseconds, b.microseconds);
}

template <class T>
int comparePointers(const T* a, const T* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  return order(*a, *b);
}

// Stops at the first difference or at the end of `a`. A shorter text meets its terminator first:
// "ab" against "abc" compares 0 with the code of "c" and gives -1. The unsigned 16-bit cast keeps
// high code units above the low ones.
int ordinal(const wchar_t* a, const wchar_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return order<unsigned>(static_cast<uint16_t>(*a), static_cast<uint16_t>(*b));
}

}  // namespace

// The year alone decides whether the date is null; month and day are not consulted for that.
int gvCompareDateValues(KcDateTime a, KcDateTime b, int* hadNull) {
  int result = 0;
  if (nullOrder(a.year == KC_DT_NO_DATE, b.year == KC_DT_NO_DATE, hadNull, result)) return result;
  return datePart(a, b);
}

// Nulls are tested at two levels: the pointer here, then the value's own null mark in the by-value
// form, which writes the flag again with the final answer.
int gvCompareDate(const KcDateTime* a, const KcDateTime* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  return gvCompareDateValues(*a, *b, hadNull);
}

int gvCompareTimeValues(KcDateTime a, KcDateTime b, int* hadNull) {
  int result = 0;
  if (nullOrder(a.hour == KC_DT_NO_TIME, b.hour == KC_DT_NO_TIME, hadNull, result)) return result;
  return timePart(a, b);
}

int gvCompareTime(const KcDateTime* a, const KcDateTime* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  return gvCompareTimeValues(*a, *b, hadNull);
}

// The time is consulted only when the dates tie, and two null dates tie as well. A null date
// against a real one gives -1 whatever the times are.
int gvCompareDateTimeValues(KcDateTime a, KcDateTime b, int* hadNull) {
  int dateNull = 0;
  const int date = gvCompareDateValues(a, b, &dateNull);
  if (date != 0) {
    // With the order settled by the date, the flag reports only the dates; a null time on either
    // side goes unreported.
    setFlag(hadNull, dateNull);
    return date;
  }
  int timeNull = 0;
  const int time = gvCompareTimeValues(a, b, &timeNull);
  // A tie between two null dates must still be reported, even when both times are present.
  setFlag(hadNull, dateNull || timeNull ? 1 : 0);
  return time;
}

int gvCompareDateTime(const KcDateTime* a, const KcDateTime* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  return gvCompareDateTimeValues(*a, *b, hadNull);
}

int gvCompareBool(int a, int b, int* hadNull) {
  int result = 0;
  if (nullOrder(a == -1, b == -1, hadNull, result)) return result;
  return order(a, b);
}

int gvCompareDecimal(const KcDecimal* a, const KcDecimal* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  const bool aNull = KcDecIsNull(a) != 0, bNull = KcDecIsNull(b) != 0;
  // Flagged records are ordered here, so KcDecCompare only receives two values that are present.
  if (aNull || bNull) return aNull == bNull ? 0 : aNull ? -1 : 1;
  return sign(KcDecCompare(a, b));
}

int gvCompareDecimalValues(KcDecimal a, KcDecimal b, int* hadNull) {
  int result = 0;
  if (nullOrder(KcDecIsNull(&a) != 0, KcDecIsNull(&b) != 0, hadNull, result)) return result;
  return sign(KcDecCompare(&a, &b));
}

int gvCompareDoubleValues(double a, double b, int* hadNull) {
  int result = 0;
  if (nullOrder(gvIsNoValue(a), gvIsNoValue(b), hadNull, result)) return result;
  return order(a, b);
}

// In these four forms only a null pointer is a null. A double holding GV_NO_VALUE is compared as
// an ordinary number, unlike in the by-value form.
int gvCompareDouble(const double* a, const double* b, int* hadNull) { return comparePointers(a, b, hadNull); }
int gvCompareReal(const float* a, const float* b, int* hadNull) { return comparePointers(a, b, hadNull); }
int gvCompareLong(const int32_t* a, const int32_t* b, int* hadNull) { return comparePointers(a, b, hadNull); }
int gvCompareULong(const uint32_t* a, const uint32_t* b, int* hadNull) { return comparePointers(a, b, hadNull); }

int gvCompareString(const wchar_t* a, const wchar_t* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  // Locale order differs from code-unit order: "a" normally sorts before "B" here, while the
  // ordinal form puts "B" (66) before "a" (97).
  return sign(lstrcmpW(a, b));
}

int gvCompareStringOrdinal(const wchar_t* a, const wchar_t* b, int* hadNull) {
  int result = 0;
  if (nullOrder(!a, !b, hadNull, result)) return result;
  return ordinal(a, b);
}

int gvCompareStringValues(const GVTextValue* a, const GVTextValue* b, int* hadNull) {
  return gvCompareString(gvTextOf(a), gvTextOf(b), hadNull);
}

int gvCompareStringValuesOrdinal(const GVTextValue* a, const GVTextValue* b, int* hadNull) {
  return gvCompareStringOrdinal(gvTextOf(a), gvTextOf(b), hadNull);
}

// --- rows by key -----------------------------------------------------------------------

namespace {

// Any kind other than deleted or filter selects the primary buffer. The result is null without a
// table, so callers have to check it.
GVDataBuffer* contextBuffer(const GVEvalContext* context) {
  GVTableData* table = context->table;
  if (!table) return nullptr;
  switch (context->bufferKind) {
    case GV_EVAL_DELETED:
      return table->deleted;
    case GV_EVAL_FILTER:
      return table->filter;
    default:
      return table->primary;
  }
}

// Puts a row record in the context row's place of the buffer while it is evaluated:
// the evaluators read "the current row" there.
class RowStandIn {
 public:
  // The index must already be within the buffer's rows, since nothing is checked here. Only the
  // row pointer is swapped; no values are copied.
  RowStandIn(GVDataBuffer* buffer, int32_t index, void** row) : buffer_(buffer), index_(index) {
    saved_ = buffer_->rows[index_];
    buffer_->rows[index_] = row;
  }
  // Restoring on scope exit keeps the compared row from staying behind in the buffer on any way
  // out of the block.
  ~RowStandIn() { buffer_->rows[index_] = saved_; }
  RowStandIn(const RowStandIn&) = delete;
  RowStandIn& operator=(const RowStandIn&) = delete;

 private:
  GVDataBuffer* buffer_;
  int32_t index_;
  void** saved_;
};

int compareByExpression(const GVEvalContext* context, const GVExprNode* key, void** rowA, void** rowB, int* hadNull,
                        int ordinalText) {
  setFlag(hadNull, 0);
  GVDataBuffer* buffer = contextBuffer(context);
  // Without at least one row there is no slot to borrow, so the rows count as equal and the flag
  // stays 0.
  if (!buffer || !buffer->rows || buffer->rowCount <= 0 || !rowA || !rowB) return 0;
  const auto* value = reinterpret_cast<const GVExprValue*>(key);
  // A key carrying its own expression tree is evaluated through it; otherwise the key node itself
  // is evaluated.
  const GVExprNode* tree = value->tree ? value->tree : key;
  GVEvalContext at = *context;
  // The slot must exist to be borrowed. With 5 rows, a context row of -1 or 5 becomes 0. The
  // change is made to the local copy, so the caller's context keeps its row.
  if (at.row < 0 || at.row >= buffer->rowCount) at.row = 0;
  GVInstance* instance = context->instance;
  switch (key->code) {
    case GV_EXPR_VALUE_BOOLEAN: {
      int16_t a, b;
      {
        // Each evaluation has its own block, so the original row is back in place before the
        // second row is put in and before the results are compared.
        RowStandIn in(buffer, at.row, rowA);
        a = gvEvalBoolean(tree, &at);
      }
      {
        RowStandIn in(buffer, at.row, rowB);
        b = gvEvalBoolean(tree, &at);
      }
      return gvCompareBool(a, b, hadNull);
    }
    case GV_EXPR_VALUE_NUMBER: {
      double a, b;
      {
        RowStandIn in(buffer, at.row, rowA);
        a = gvEvalNumber(tree, &at);
      }
      {
        RowStandIn in(buffer, at.row, rowB);
        b = gvEvalNumber(tree, &at);
      }
      return gvCompareDoubleValues(a, b, hadNull);
    }
    case GV_EXPR_VALUE_DECIMAL: {
      KcDecimal a, b;
      {
        RowStandIn in(buffer, at.row, rowA);
        gvEvalDecimal(tree, &at, &a);
      }
      {
        RowStandIn in(buffer, at.row, rowB);
        gvEvalDecimal(tree, &at, &b);
      }
      return gvCompareDecimal(&a, &b, hadNull);
    }
    case 39:
    case 40:
    case 41: {
      KcDateTime a{}, b{};
      {
        RowStandIn in(buffer, at.row, rowA);
        gvEvalDateTime(&a, tree, &at);
      }
      {
        RowStandIn in(buffer, at.row, rowB);
        gvEvalDateTime(&b, tree, &at);
      }
      // One evaluator serves the three kinds; the key code picks the parts that count. For code
      // 39, two values on the same day are equal whatever their times.
      if (key->code == 39) return gvCompareDateValues(a, b, hadNull);
      if (key->code == 40) return gvCompareTimeValues(a, b, hadNull);
      return gvCompareDateTimeValues(a, b, hadNull);
    }
    default: {  // the text keys
      GVTextValue *a, *b;
      {
        RowStandIn in(buffer, at.row, rowA);
        a = gvEvalString(tree, &at);
      }
      {
        RowStandIn in(buffer, at.row, rowB);
        b = gvEvalString(tree, &at);
      }
      // The result is taken before the releases because the comparison still reads both texts.
      const int result =
          ordinalText ? gvCompareStringValuesOrdinal(a, b, hadNull) : gvCompareStringValues(a, b, hadNull);
      gvTextRelease(instance, a);
      gvTextRelease(instance, b);
      return result;
    }
  }
}

// The buffer's rows are not touched here: the values come straight from the two row records, and
// the buffer only supplies the storage kind.
int compareByColumn(const GVEvalContext* context, const GVExprNode* key, void** rowA, void** rowB, int* hadNull,
                    int ordinalText) {
  setFlag(hadNull, 0);
  const auto* columnKey = reinterpret_cast<const GVColumnKey*>(key);
  const int column = columnKey->column;
  GVTableData* table = context->table;
  // Columns count from 1 and index the row record without a shift, so column 0 is refused along
  // with numbers beyond the table's count.
  if (!rowA || !rowB || !table || column < 1 || column > table->ColumnCount()) return 0;
  GVDataBuffer* buffer = contextBuffer(context);
  const uint16_t storage = buffer ? buffer->storageKind : table->storageKind;
  GVInstance* instance = context->instance;
  void* a = gvFetchItemValue(instance, column, storage, rowA[column]);
  void* b = gvFetchItemValue(instance, column, storage, rowB[column]);
  int result = 0;
  switch (key->code) {
    case GV_KEY_COLUMN_NUMBER:
      result = gvCompareDouble(static_cast<double*>(a), static_cast<double*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_STRING:
      result = ordinalText ? gvCompareStringOrdinal(static_cast<wchar_t*>(a), static_cast<wchar_t*>(b), hadNull)
                           : gvCompareString(static_cast<wchar_t*>(a), static_cast<wchar_t*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_DATETIME:
      result = gvCompareDateTime(static_cast<KcDateTime*>(a), static_cast<KcDateTime*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_DATE:
      result = gvCompareDate(static_cast<KcDateTime*>(a), static_cast<KcDateTime*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_TIME:
      result = gvCompareTime(static_cast<KcDateTime*>(a), static_cast<KcDateTime*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_DECIMAL:
      result = gvCompareDecimal(static_cast<KcDecimal*>(a), static_cast<KcDecimal*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_LONG:
      result = gvCompareLong(static_cast<int32_t*>(a), static_cast<int32_t*>(b), hadNull);
      break;
    case GV_KEY_COLUMN_REAL:
      result = gvCompareReal(static_cast<float*>(a), static_cast<float*>(b), hadNull);
      break;
    // The dispatcher admits only codes 219 to 227, so what remains here is GV_KEY_COLUMN_ULONG.
    default:
      result = gvCompareULong(static_cast<uint32_t*>(a), static_cast<uint32_t*>(b), hadNull);
      break;
  }
  // Every case leaves the switch with a break, not a return, so both fetched values reach their
  // release, with the same column and storage kind they were fetched with.
  gvReleaseItemValue(instance, column, storage, a);
  gvReleaseItemValue(instance, column, storage, b);
  return result;
}

}  // namespace

int gvCompareRowsByExpr(const GVEvalContext* context, const GVExprNode* key, void** rowA, void** rowB, int* hadNull,
                        int ordinalText) {
  // Cleared before any check, so the early exits below report no null.
  setFlag(hadNull, 0);
  if (!context || !key) return 0;
  switch (key->code) {
    case 34:
    case 35:
    case 37:
    case 38:
    case 350:
    case 357:
    case 359:
    case 39:
    case 40:
    case 41:
    case 299:
      return compareByExpression(context, key, rowA, rowB, hadNull, ordinalText);
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
    case 224:
    case 225:
    case 226:
    case 227:
      return compareByColumn(context, key, rowA, rowB, hadNull, ordinalText);
    default:
      return 0;
  }
}
