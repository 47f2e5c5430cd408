// Helpers shared by the sources of the aggregate engine: value reads by class,
// row tests and the slot kinds that result arrays record for what they own.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "expr/agg.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowstore/row_buffers.h"

namespace gvagg {

// What a result slot owns, recorded after the slot pointers of an array so that
// an array can be freed without its list.
enum SlotKind : uint8_t {
  SLOT_BLOCK = 0,       // a plain pool block (double, date-time, decimal) or nothing
  SLOT_TEXT = 1,        // a GVTextValue reference
  SLOT_CUMULATIVE = 2,  // a GVCumulativeValues reference
};

// The kinds array of a result array (count entries after the pointers).
uint8_t* slotKinds(GVAggregateResults* results);
// Frees what one slot owns and clears it.
void releaseSlot(GVInstance* instance, GVAggregateResults* results, int index);
// The slot kind a token's result takes.
SlotKind slotKindOf(uint16_t token);

// A zeroed block of the instance's pool (null when exhausted).
void* allocBlock(GVInstance* instance, size_t bytes);
void freeBlock(GVInstance* instance, void* block);

// Drops one reference of a cumulative record, freeing it at zero.
void releaseCumulative(GVInstance* instance, GVCumulativeValues* record);
inline GVCumulativeValues* retainCumulative(GVCumulativeValues* record) {
  if (record) ++record->references;
  return record;
}
// The values that follow a cumulative record in its block.
void* cumulativeValues(GVCumulativeValues* record);

// The rows of the context's buffer.
int32_t bufferRows(const GVEvalContext* context);
// 1 when the row of the context's buffer carries the left-out mark.
bool isLeftOut(const GVEvalContext* context, int32_t row);
// The same test on the context's buffer (gveval::bufferOf) taken once for a walk of its rows.
inline bool isLeftOut(const GVDataBuffer* buffer, int32_t row) {
  const GVRowHeader* header = buffer ? gvRowHeader(buffer->RowAt(row)) : nullptr;
  return header && (header->state & GV_ROW_EXCLUDED);
}

// Null tests by class.
inline bool noDate(const KcDateTime& v) { return v.year == KC_DT_NO_DATE; }
inline bool noTime(const KcDateTime& v) { return v.hour == KC_DT_NO_TIME; }
void setNullDateTime(KcDateTime& v);
void setNullDecimal(KcDecimal& v);
void setZeroDecimal(KcDecimal& v);

// Evaluates `tree` in class `c` into `out` (class, null mark and value set; a text
// reference held by `out`).
void evaluateAs(const GVExprNode* tree, const GVEvalContext* context, GVExprTypeClass c, GVEvalResult* out);
// A result of class `c` with its no value.
void setNullResult(GVEvalResult* out, GVExprTypeClass c);

inline int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// The aggregate parts of a node.
inline const GVExprAggregate* asAggregate(const GVExprNode* node) {
  return reinterpret_cast<const GVExprAggregate*>(node);
}
inline const GVExprRanked* asRanked(const GVExprNode* node) { return reinterpret_cast<const GVExprRanked*>(node); }
bool isRankedToken(uint16_t token);

// The list of a range (the group node's for a level) and its replacement; the
// setter gives false when the range has no place (a level without a group).
GVAggregateList* listOf(GVInstance* instance, int16_t range);
bool setListOf(GVInstance* instance, int16_t range, GVAggregateList* list);
// The result array of -1, -2 or -3 and its replacement (group levels keep theirs
// in the rows).
GVAggregateResults* resultsOf(GVInstance* instance, int16_t range);
void setResultsOf(GVInstance* instance, int16_t range, GVAggregateResults* results);

// Stores a computed value into slot `index` of an array (allocating the slot,
// releasing a previous text). `value` is consumed (its text reference moves).
void storeResult(GVInstance* instance, GVAggregateResults* results, int index, uint16_t token, GVEvalResult* value);

}  // namespace gvagg
