// Helpers shared by the evaluators: operand access, row and slot reads, text
// holders, named objects, stored aggregates and retrieval arguments.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <utility>

#include "core/instance.h"
#include "expr/comparators.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

class GVGridvale;
struct GVGobRecord;

namespace gveval {

// The child `index` of an operator or built-in call node.
inline const GVExprNode* operand(const GVExprNode* node, int index) {
  return reinterpret_cast<const GVExprOperator*>(node)->operands[index];
}

inline KCPOOL poolOf(const GVEvalContext* context) {
  return context && context->instance ? context->instance->pool : nullptr;
}

// The buffer the context names: 1 deleted, 2 filter, anything else primary.
GVDataBuffer* bufferOf(const GVEvalContext* context);
// The buffer kind of the item access for the context (0, 1 or 2).
inline int itemKind(const GVEvalContext* context) {
  return context->bufferKind == GV_EVAL_DELETED || context->bufferKind == GV_EVAL_FILTER ? context->bufferKind
                                                                                         : GV_EVAL_PRIMARY;
}
// A number column's value in the context's row read from its slot, when the rows are held
// in memory (false otherwise: the item reader answers). The inner loop of computed fields
// and aggregates reads here.
inline bool numberSlot(const GVExprColumnRef* ref, const GVEvalContext* context, double* value) {
  const GVTableData* table = context->table;
  if (!table || ref->original || ref->column < 1 || ref->column > table->ColumnCount() ||
      table->columns[ref->column].type != GV_COL_NUMBER)
    return false;
  const int kind = itemKind(context);
  const GVDataBuffer* buffer = kind == GV_EVAL_DELETED  ? table->deleted
                               : kind == GV_EVAL_FILTER ? table->filter
                                                        : table->primary;
  const int32_t row = context->row + ref->rowOffset;
  if (!buffer || buffer->storageKind != 0 || !buffer->rows || row < 0 || row >= buffer->rowCount || !buffer->rows[row])
    return false;
  const void* slot = buffer->rows[row][ref->column];
  *value = slot ? *static_cast<const double*>(slot) : GV_NO_VALUE;
  return true;
}
// 1 when the buffer exists, has a row array and holds the row.
bool rowValid(const GVEvalContext* context, int32_t row);
// The column type code of a column (0 for a bad column or no table).
int columnType(const GVEvalContext* context, int column);
// The instance whose report's crosstab the value groups of the context's table
// belong to; null without a table, a valid current row or a report.
GVInstance* crosstabReport(const GVEvalContext* context);
// 1 when `column` is a member of the crosstab value group of `node` (the form with
// three parts when `three`).
bool crosstabMember(GVInstance* report, const GVExprNode* node, bool three, int column);

// One read of a column value: the slot (or the kept original with `original`)
// of a row of the context's buffer, fetched and released through the buffer,
// so rows kept on disk read the same as rows in memory. value() is null for a
// null value, an invalid row or column.
class ItemRead {
 public:
  ItemRead(const GVEvalContext* context, int32_t row, int column, bool original);
  ~ItemRead();
  ItemRead(const ItemRead&) = delete;
  ItemRead& operator=(const ItemRead&) = delete;
  const void* value() const { return value_; }
  bool rowOk() const { return rowOk_; }

 private:
  GVDataBuffer* buffer_ = nullptr;
  int32_t row_ = 0;
  int column_ = 0;
  void* value_ = nullptr;
  bool rowOk_ = false;
};

// A held text reference, released when the holder goes.
class Text {
 public:
  Text() = default;
  Text(GVInstance* instance, GVTextValue* value) : instance_(instance), value_(value) {}
  Text(Text&& other) noexcept : instance_(other.instance_), value_(other.value_) { other.value_ = nullptr; }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      reset();
      instance_ = other.instance_;
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { reset(); }

  void reset() { gvTextRelease(instance_, std::exchange(value_, nullptr)); }
  bool null() const { return value_ == nullptr; }
  const wchar_t* chars() const { return value_ ? value_->text : nullptr; }
  size_t length() const;
  GVTextValue* get() const { return value_; }
  // Hands the reference to the caller.
  GVTextValue* take() { return std::exchange(value_, nullptr); }

 private:
  GVInstance* instance_ = nullptr;
  GVTextValue* value_ = nullptr;
};

// gvEvalString held.
Text evalText(const GVExprNode* node, const GVEvalContext* context);
// A new text value of the characters (null text: null result).
GVTextValue* newText(const GVEvalContext* context, const wchar_t* text, size_t length);
GVTextValue* newText(const GVEvalContext* context, const wchar_t* text);

// The expression of a computed field found by name in the instance's named
// objects, or null. NamedScope guards against a field whose expression names
// itself: past a fixed depth the lookup gives null (no value).
const GVExprNode* namedExpression(const GVEvalContext* context, const wchar_t* name);
class NamedScope {
 public:
  NamedScope();
  ~NamedScope();
  NamedScope(const NamedScope&) = delete;
  NamedScope& operator=(const NamedScope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The stored entry of a reference node through the aggregate hooks (running a
// pending recalculation first); null when missing or without hooks.
const void* storedAggregate(const GVEvalContext* context, const GVExprNode* reference);
// The class of the aggregate behind a reference (none when unknown).
GVExprTypeClass aggregateClass(const GVEvalContext* context, const GVExprNode* reference);
// The running value of a cumulative record for the context row, or null.
const void* cumulativeValue(const GVEvalContext* context, const void* entry, size_t valueSize);
// An unbound aggregate node through the hook; false when not evaluated.
bool evaluateAggregateNode(const GVExprNode* node, const GVEvalContext* context, GVExprTypeClass wanted,
                           GVEvalResult* out);

// A retrieval argument's value record, or null for an index beyond the list.
const GVRetrieveValue* retrieveValue(const GVEvalContext* context, int index);

// Value tests.
inline bool hasDate(const KcDateTime& value) { return value.year != KC_DT_NO_DATE; }
inline bool hasTime(const KcDateTime& value) { return value.hour != KC_DT_NO_TIME; }
inline void setNull(KcDateTime& value) {
  value = KcDateTime{};
  value.year = KC_DT_NO_DATE;
  value.hour = KC_DT_NO_TIME;
}

// Ordinal comparison by unsigned 16-bit code units (a prefix is smaller).
inline int compareUnits(const wchar_t* a, const wchar_t* b) { return gvCompareStringOrdinal(a, b, nullptr); }
// Date part (a missing one first), then time part (a missing one first).
inline int compareDateTime(const KcDateTime& a, const KcDateTime& b) { return gvCompareDateTimeValues(a, b, nullptr); }
// Hour, minute, second, microseconds.
inline int compareTime(const KcDateTime& a, const KcDateTime& b) { return gvCompareTimeValues(a, b, nullptr); }

// Truncation of a double towards zero into a 32-bit integer, saturating (NaN
// gives 0), so that no conversion of an out-of-range double is undefined.
int32_t truncInt(double value);
// The same into 64 bits.
int64_t truncInt64(double value);

// The ANSI form of a text (wcstombs in the process locale); false when the text
// does not convert.
bool toMultiByte(const wchar_t* text, size_t length, char*& out, size_t& outLength, KCPOOL pool);
// The wide form of bytes (mbstowcs); false when they do not convert.
bool toWide(const char* bytes, size_t length, wchar_t*& out, size_t& outLength, KCPOOL pool);

}  // namespace gveval
