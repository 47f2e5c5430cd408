// Values of the aggregate engine: reads by class, result arrays (preparation,
// slots, freeing) and cumulative records.
#include <string.h>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_internal.h"
#include "rowstore/row_buffers.h"

namespace gvagg {

// A request for zero bytes is raised to one, so null comes back only for a missing instance or
// pool or a failed allocation, and a block that is returned is zeroed.
void* allocBlock(GVInstance* instance, size_t bytes) {
  if (!instance || !instance->pool) return nullptr;
  void* block = KcPoolAlloc(instance->pool, bytes ? bytes : 1, instance->subPool);
  if (block) memset(block, 0, bytes ? bytes : 1);
  return block;
}

void freeBlock(GVInstance* instance, void* block) {
  if (instance && block) KcPoolFree(instance->pool, block);
}

// --- cumulative records ----------------------------------------------------------------

namespace {
// The values start on a 16-byte boundary after the record.
constexpr size_t kCumulativeHead = (sizeof(GVCumulativeValues) + 15) & ~size_t{15};
}  // namespace

// Record and values share one pool block, so freeing the record frees the values too. The head is
// rounded up to a multiple of 16: a record of 20 bytes would put the values at offset 32.
void* cumulativeValues(GVCumulativeValues* record) {
  return record ? reinterpret_cast<char*>(record) + kCumulativeHead : nullptr;
}

// Gives up one reference. The block is freed when the count reaches zero, so a holder must not
// touch the record after its own release.
void releaseCumulative(GVInstance* instance, GVCumulativeValues* record) {
  if (!record) return;
  if (--record->references <= 0) freeBlock(instance, record);
}

// --- slots ----------------------------------------------------------------------------

namespace {
size_t resultsHead() { return offsetof(GVAggregateResults, entries); }
// A count of zero or less is sized as one slot, the same rule slotKinds uses to find the kind
// bytes. With 8-byte pointers, three slots take 24 + 3 = 27 bytes after the head.
size_t resultsBytes(int count) {
  const size_t n = count > 0 ? static_cast<size_t>(count) : 1;
  return resultsHead() + n * sizeof(void*) + n;  // pointers, then one kind byte per slot
}
}  // namespace

// The position is worked out from `count`, so the count must be in place before a slot is touched
// and must not change while the array lives.
uint8_t* slotKinds(GVAggregateResults* results) {
  const size_t n = results && results->count > 0 ? static_cast<size_t>(results->count) : 1;
  return reinterpret_cast<uint8_t*>(results) + resultsHead() + n * sizeof(void*);
}

// The cumulative test comes first because such a slot holds a counted record, whatever class the
// token's result has.
SlotKind slotKindOf(uint16_t token) {
  if (gvIsCumulativeToken(token)) return SLOT_CUMULATIVE;
  return gvAggregateResultClass(token) == GV_CLASS_STRING ? SLOT_TEXT : SLOT_BLOCK;
}

// Frees the entry by its kind byte, not by the token, since the array may have been filled for
// another list of the same length. The slot ends up empty, so a second release does nothing.
void releaseSlot(GVInstance* instance, GVAggregateResults* results, int index) {
  if (!results || index < 0 || index >= results->count) return;
  void*& entry = results->entries[index];
  uint8_t& kind = slotKinds(results)[index];
  if (entry) {
    switch (kind) {
      case SLOT_TEXT:
        gvTextRelease(instance, static_cast<GVTextValue*>(entry));
        break;
      case SLOT_CUMULATIVE:
        releaseCumulative(instance, static_cast<GVCumulativeValues*>(entry));
        break;
      default:
        freeBlock(instance, entry);
        break;
    }
  }
  entry = nullptr;
  kind = SLOT_BLOCK;
}

// Moves a text into the slot but copies the other classes. After the call `value` no longer owns a
// text, while its number, decimal and date-time are unchanged.
void storeResult(GVInstance* instance, GVAggregateResults* results, int index, uint16_t token, GVEvalResult* value) {
  if (!results || index < 0 || index >= results->count || !value) return;
  void*& entry = results->entries[index];
  uint8_t& kind = slotKinds(results)[index];
  const GVExprTypeClass c = gvAggregateResultClass(token);
  if (c == GV_CLASS_STRING) {
    // The slot is the text value itself: the old one is released, the new one
    // (or none) moves in.
    if (entry && kind == SLOT_TEXT) gvTextRelease(instance, static_cast<GVTextValue*>(entry));
    else if (entry) releaseSlot(instance, results, index);
    entry = value->text;
    kind = SLOT_TEXT;
    // The slot has taken over the reference; leaving it in `value` as well would let the caller
    // release it a second time.
    value->text = nullptr;
    return;
  }
  size_t bytes = sizeof(double);
  const void* source = &value->number;
  if (c == GV_CLASS_DECIMAL) {
    bytes = sizeof(KcDecimal);
    source = &value->decimal;
  } else if (c == GV_CLASS_DATE || c == GV_CLASS_TIME) {
    bytes = sizeof(KcDateTime);
    source = &value->datetime;
  }
  // A plain block that is large enough is overwritten in place, so repeated recalculation of
  // numbers needs no new allocation. A text or cumulative record must go through releaseSlot,
  // because copying bytes over it would lose its reference.
  if (entry && (kind != SLOT_BLOCK || KcPoolBlockSize(instance->pool, entry) < bytes))
    releaseSlot(instance, results, index);
  // If the allocation fails the entry stays null, and the slot reads as empty rather than holding
  // an old value.
  if (!entry) entry = allocBlock(instance, bytes);
  if (entry) memcpy(entry, source, bytes);
  kind = SLOT_BLOCK;
}

}  // namespace gvagg

// --- result arrays --------------------------------------------------------------------------

void gvFreeAggregateResults(GVInstance* instance, GVAggregateResults* results) {
  if (!results) return;
  // The slots go first: their pointers and kind bytes lie inside the block freed next.
  for (int i = 0; i < results->count; ++i) gvagg::releaseSlot(instance, results, i);
  gvagg::freeBlock(instance, results);
}

// Keeps the array, old values included, when the count is unchanged; otherwise frees it and makes
// an empty one. The caller must replace its pointer with the result, which is null for an empty
// list or a failed allocation, because the old array may be gone.
GVAggregateResults* gvPrepareAggregateResults(GVInstance* instance, GVAggregateResults* results,
                                              const GVAggregateList* list) {
  const int count = list && list->count > 0 ? list->count : 0;
  if (results && results->count == count && count > 0) return results;
  gvFreeAggregateResults(instance, results);
  if (count == 0) return nullptr;
  auto* fresh = static_cast<GVAggregateResults*>(gvagg::allocBlock(instance, gvagg::resultsBytes(count)));
  if (fresh) fresh->count = static_cast<int16_t>(count);
  return fresh;
}

namespace gvagg {

// --- reads by class ------------------------------------------------------------------------

void setNullDateTime(KcDateTime& v) {
  // Both halves are marked missing, so the value is null whether it is read as a date or as a
  // time.
  v = KcDateTime{};
  v.year = KC_DT_NO_DATE;
  v.hour = KC_DT_NO_TIME;
}
void setNullDecimal(KcDecimal& v) { KcDecReset(&v, 1); }
void setZeroDecimal(KcDecimal& v) { KcDecReset(&v, 0); }

// Every representation is set to its own null, not just the one for `c`, because zeroed bytes
// alone would read as real values such as the number 0.
void setNullResult(GVEvalResult* out, GVExprTypeClass c) {
  memset(out, 0, sizeof(*out));
  out->typeClass = c;
  out->isNull = 1;
  out->number = GV_NO_VALUE;
  setNullDecimal(out->decimal);
  setNullDateTime(out->datetime);
}

// Evaluates a tree as one class, starting from a null result. For strings `out->text` is a
// reference the caller must release or hand to storeResult. A class without its own case is
// evaluated, and reported, as a number.
void evaluateAs(const GVExprNode* tree, const GVEvalContext* context, GVExprTypeClass c, GVEvalResult* out) {
  setNullResult(out, c);
  switch (c) {
    case GV_CLASS_STRING:
      out->text = gvEvalString(tree, context);
      out->isNull = out->text ? 0 : 1;
      break;
    case GV_CLASS_DATE:
      gvEvalDateTime(&out->datetime, tree, context);
      out->isNull = noDate(out->datetime) ? 1 : 0;
      break;
    case GV_CLASS_TIME:
      gvEvalDateTime(&out->datetime, tree, context);
      // Only the time half decides here, so a time without a date is still a value; the date case
      // above tests the other half.
      out->isNull = noTime(out->datetime) ? 1 : 0;
      break;
    case GV_CLASS_DECIMAL:
      gvEvalDecimal(tree, context, &out->decimal);
      out->isNull = KcDecIsNull(&out->decimal) ? 1 : 0;
      break;
    default:
      out->typeClass = GV_CLASS_NUMBER;
      out->number = gvEvalNumber(tree, context);
      out->isNull = gvIsNoValue(out->number) ? 1 : 0;
      break;
  }
}

// --- rows ------------------------------------------------------------------------------

int32_t bufferRows(const GVEvalContext* context) {
  const GVDataBuffer* buffer = gveval::bufferOf(context);
  return buffer && buffer->rows ? buffer->rowCount : 0;
}

bool isLeftOut(const GVEvalContext* context, int32_t row) { return isLeftOut(gveval::bufferOf(context), row); }

bool isRankedToken(uint16_t token) { return (token >= 209 && token <= 216) || token == 319 || token == 321; }

}  // namespace gvagg
