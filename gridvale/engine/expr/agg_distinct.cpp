// The DISTINCT filter of aggregates and the sorted-value arrays of LARGE, SMALL,
// MEDIAN and MODE.
#include <string.h>

#include <string>

#include "core/instance.h"
#include "core/table_prime.h"
#include "expr/agg.h"
#include "expr/agg_internal.h"
#include "expr/comparators.h"
#include "expr/item_text.h"
#include "kxcommon/kc_sort.h"
#include "core/column_types.h"

using namespace gvagg;

namespace {

// The expression a DISTINCT list of count 0 filters on: the argument, for LARGE
// and SMALL the sort expression.
const GVExprNode* ownKey(const GVExprNode* node) {
  return isRankedToken(node->code) ? asRanked(node)->ranking : asAggregate(node)->argument;
}

// Doubles as the fallback test in gvCollectSortedValues, where an expression of a class outside
// these five is collected as a number.
bool keyClass(uint16_t c) {
  return c == GV_CLASS_STRING || c == GV_CLASS_NUMBER || c == GV_CLASS_DATE || c == GV_CLASS_TIME ||
         c == GV_CLASS_DECIMAL;
}

// Appends the display text of one key part (the value formatter's text for its
// type); false when the part is null or of a class keys are not made of.
bool appendPart(std::wstring& key, const GVExprNode* expression, uint16_t c, GVEvalContext* context) {
  if (!expression || !keyClass(c)) return false;
  GVEvalResult value;
  evaluateAs(expression, context, static_cast<GVExprTypeClass>(c), &value);
  GVInstance* instance = context->instance;
  // One null part makes the whole key unusable. gvDistinctAccept then accepts the row, so rows
  // with a null key part are all kept rather than treated as duplicates of each other.
  if (value.isNull) {
    gvTextRelease(instance, value.text);
    return false;
  }
  // The slot points into the local `value`, or into the text it holds, so the text may be released
  // only after gvFormatValue has read it.
  const void* slot = &value.number;
  int type = GV_COL_NUMBER;
  switch (c) {
    case GV_CLASS_STRING:
      slot = value.text->text;
      type = GV_COL_CHAR;
      break;
    case GV_CLASS_DATE:
      slot = &value.datetime;
      type = GV_COL_DATETIME;
      break;
    case GV_CLASS_TIME:
      slot = &value.datetime;
      type = GV_COL_TIME;
      break;
    case GV_CLASS_DECIMAL:
      slot = &value.decimal;
      type = GV_COL_DECIMAL;
      break;
    default:
      break;
  }
  wchar_t* text = gvFormatValue(instance, slot, type, nullptr);
  gvTextRelease(instance, value.text);
  if (!text) return false;
  // Keys are compared as formatted text, so two values that format alike count as duplicates even
  // when their stored values differ.
  key += text;
  KcPoolFree(instance->pool, text);
  return true;
}

}  // namespace

void gvDistinctBegin(GVDistinctFilter* filter, GVEvalContext* context, const GVExprNode* node, int32_t first,
                     int32_t end) {
  if (!filter) return;
  filter->context = context;
  filter->node = node;
  // Set before the instance test: a null table makes gvDistinctAccept accept every row and
  // gvDistinctEnd do nothing, so a filter that could not be set up still works as "no filtering".
  filter->keys = nullptr;
  GVInstance* instance = context ? context->instance : nullptr;
  if (!instance) return;
  // A row adds at most one key, so the row count bounds the table's entries: rows 10 to 25 ask for
  // a size based on 15, and an empty or reversed range for one based on 0.
  const uint32_t rows = end > first ? static_cast<uint32_t>(end - first) : 0;
  filter->keys = KcHashCreate(gvNextTablePrime(rows), nullptr, KC_HASH_EXACT, 0, instance->pool, instance->subPool);
}

int gvDistinctAccept(GVDistinctFilter* filter) {
  if (!filter || !filter->keys || !filter->context || !filter->node) return 1;
  GVEvalContext* context = filter->context;
  const GVExprDistinctList* list = asAggregate(filter->node)->distinct;
  std::wstring key;
  if (!list || list->count == 0) {
    const GVExprNode* expression = ownKey(filter->node);
    if (!appendPart(key, expression, gvExprResultType(expression), context)) return 1;
  } else {
    // The parts are joined without a separator, so ('1', '23') and ('12', '3')
    // make one key.
    for (uint16_t i = 0; i < list->count; ++i)
      if (!appendPart(key, list->entries[i].expression, list->entries[i].typeClass, context)) return 1;
  }
  GVInstance* instance = context->instance;
  // The table keeps the pointer it is given, and `key` is gone on return, so the text needs its
  // own pool copy.
  wchar_t* entry = KcPoolStrDup(instance->pool, key.c_str(), instance->subPool);
  if (!entry) return 1;
  // A result of 1 means the key was new, and the copy then belongs to the table until
  // gvDistinctEnd. Otherwise an equal key is already there and the copy is freed here.
  if (KcHashInsert(filter->keys, entry) == 1) return 1;
  KcPoolFree(instance->pool, entry);
  return 0;
}

void gvDistinctEnd(GVDistinctFilter* filter) {
  if (!filter || !filter->keys) return;
  GVInstance* instance = filter->context ? filter->context->instance : nullptr;
  // The texts are separate pool blocks reachable only through the table, so they are freed before
  // it is destroyed.
  for (void* key = KcHashFirst(filter->keys); key; key = KcHashNext(filter->keys))
    if (instance) KcPoolFree(instance->pool, key);
  KcHashDestroy(filter->keys);
  filter->keys = nullptr;
}

// --- sorted values ---------------------------------------------------------------------

namespace {

// Adapts the sort's callback form; the sort context is the GVSortedValues itself, whose kind
// selects the comparison.
int compareEntries(void* context, const void* a, const void* b) {
  return gvCompareSortedValues(static_cast<const GVSortedValues*>(context), static_cast<const GVSortedEntry*>(a),
                               static_cast<const GVSortedEntry*>(b));
}

// Writes the null form that gvCountLeadingNulls recognises for the same kind; the two switches
// have to stay in step.
void setNullEntry(GVSortedEntry& entry, uint16_t kind) {
  switch (kind) {
    case GV_CLASS_STRING:
      entry.value.text = nullptr;
      break;
    case GV_CLASS_DATE:
    case GV_CLASS_TIME:
      setNullDateTime(entry.value.datetime);
      break;
    case GV_CLASS_DECIMAL:
      setNullDecimal(entry.value.decimal);
      break;
    default:
      entry.value.number = GV_NO_VALUE;
      break;
  }
}

void fillEntry(GVSortedEntry& entry, uint16_t kind, const GVExprNode* expression, GVEvalContext* context) {
  switch (kind) {
    case GV_CLASS_STRING:
      entry.value.text = gvEvalString(expression, context);
      break;
    case GV_CLASS_DATE:
    case GV_CLASS_TIME:
      gvEvalDateTime(&entry.value.datetime, expression, context);
      break;
    case GV_CLASS_DECIMAL:
      gvEvalDecimal(expression, context, &entry.value.decimal);
      break;
    default:
      entry.value.number = gvEvalNumber(expression, context);
      break;
  }
}

}  // namespace

GVSortedValues* gvCollectSortedValues(const GVExprNode* node, GVEvalContext* context, const GVExprNode* expression,
                                      int32_t first, int32_t end) {
  if (!node || !context || !context->instance) return nullptr;
  const int32_t rows = bufferRows(context);
  if (rows == 0) return nullptr;
  // The range is clamped to the buffer. With 100 rows, -5 to 120 becomes 0 to 100, while 40 to 30
  // becomes the empty range at 40, which yields an array of count 0 rather than null.
  if (first < 0) first = 0;
  if (end > rows) end = rows;
  if (end < first) end = first;
  GVInstance* instance = context->instance;
  const uint32_t count = static_cast<uint32_t>(end - first);
  auto* values = static_cast<GVSortedValues*>(allocBlock(instance, sizeof(GVSortedValues)));
  if (!values) return nullptr;
  uint16_t kind = gvExprResultType(expression);
  if (!keyClass(kind)) kind = GV_CLASS_NUMBER;
  values->kind = kind;
  values->count = count;
  // At least one element is requested, so a null block means failed allocation even for an empty
  // range.
  values->storage = static_cast<GVSortedEntry*>(allocBlock(instance, sizeof(GVSortedEntry) * (count ? count : 1)));
  values->entries = static_cast<GVSortedEntry**>(allocBlock(instance, sizeof(GVSortedEntry*) * (count ? count : 1)));
  if (!values->storage || !values->entries) {
    gvFreeSortedValues(context, values);
    return nullptr;
  }
  const bool distinct = asAggregate(node)->distinct != nullptr;
  GVDistinctFilter filter{};
  if (distinct) gvDistinctBegin(&filter, context, node, first, end);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t r = first + static_cast<int32_t>(i);
    GVSortedEntry& entry = values->storage[i];
    entry.row = r;
    values->entries[i] = &entry;
    // Rows skipped below keep this null, so the array has one entry per row of the range and the
    // skipped ones sort to the front.
    setNullEntry(entry, kind);
    // Tested before the filter so that a left-out row does not record its key. If row 3 is left
    // out and row 5 has the same value, row 5 must still count as the first.
    if (isLeftOut(context, r)) continue;
    // The filter and the evaluators both read the context's current row, so it moves first. It is
    // not restored afterwards.
    context->row = r;
    if (distinct && !gvDistinctAccept(&filter)) continue;
    fillEntry(entry, kind, expression, context);
  }
  if (distinct) gvDistinctEnd(&filter);
  auto** items = reinterpret_cast<void**>(values->entries);
  // The choice goes by the buffer's rows, not the range: ten rows of a 20000-row buffer take the
  // large sort. Since count cannot exceed rows, the 16-bit cast here loses nothing.
  if (rows <= 16000) KcSortItems(values, items, static_cast<uint16_t>(count), &compareEntries);
  else KcSortItemsLarge(values, items, count, &compareEntries);
  return values;
}

int gvCompareSortedValues(const GVSortedValues* values, const GVSortedEntry* a, const GVSortedEntry* b) {
  if (!values || !a || !b) return 0;
  int nullMet = 0;
  int order;
  switch (values->kind) {
    case GV_CLASS_STRING:
      order = gvCompareStringValues(a->value.text, b->value.text, &nullMet);
      break;
    case GV_CLASS_DATE:
      order = gvCompareDateTimeValues(a->value.datetime, b->value.datetime, &nullMet);
      break;
    case GV_CLASS_TIME:
      // Dates and times share the datetime member but compare by different routines, so the kind
      // must be right.
      order = gvCompareTimeValues(a->value.datetime, b->value.datetime, &nullMet);
      break;
    case GV_CLASS_DECIMAL:
      order = gvCompareDecimalValues(a->value.decimal, b->value.decimal, &nullMet);
      break;
    default:
      order = gvCompareDoubleValues(a->value.number, b->value.number, &nullMet);
      break;
  }
  // Only an order between two real values is reversed; once a null was met the result stands,
  // which keeps nulls at the same end in both directions.
  return values->descending && !nullMet ? -order : order;
}

// Relies on the sorted order and stops at the first value. Two nulls among seven entries give 2,
// but seven nulls give 0, the same as no nulls, so a caller must look at the first entry to tell
// these apart.
uint32_t gvCountLeadingNulls(const GVSortedValues* values) {
  if (!values) return 0;
  uint32_t k = 0;
  for (; k < values->count; ++k) {
    const GVSortedEntry* entry = values->entries[k];
    bool isNull;
    switch (values->kind) {
      case GV_CLASS_STRING:
        isNull = entry->value.text == nullptr;
        break;
      case GV_CLASS_DATE:
      case GV_CLASS_TIME:
        // A datetime counts as null only when both its date and its time are missing.
        isNull = noDate(entry->value.datetime) && noTime(entry->value.datetime);
        break;
      case GV_CLASS_DECIMAL:
        isNull = KcDecIsNull(&entry->value.decimal) != 0;
        break;
      default:
        isNull = gvIsNoValue(entry->value.number);
        break;
    }
    if (!isNull) break;
  }
  return k == values->count ? 0 : k;
}

void gvFreeSortedValues(GVEvalContext* context, GVSortedValues* values) {
  if (!values) return;
  GVInstance* instance = context ? context->instance : nullptr;
  // Only string entries own anything beyond the blocks. Walking `storage` reaches each one once,
  // whatever order the sort left in `entries`.
  if (values->kind == GV_CLASS_STRING && values->storage)
    for (uint32_t i = 0; i < values->count; ++i) gvTextRelease(instance, values->storage[i].value.text);
  freeBlock(instance, values->storage);
  freeBlock(instance, values->entries);
  freeBlock(instance, values);
}
