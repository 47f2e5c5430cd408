// Aggregate evaluation by range: the lists of the ranges, the list evaluator with
// its compute-once marks, the page, object and group entry points, the copies of
// group results into every row of a group, and the hooks through which the
// evaluators read stored results.
#include <windows.h>

#include <string.h>

#include <vector>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_internal.h"
#include "expr/agg_recalc.h"
#include "expr/agg_state.h"
#include "expr/group_nodes.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

using namespace gvagg;

// --- where lists and results are kept ----------------------------------------------------

namespace gvagg {

// Finds the one place where a range keeps its list: rowData for GV_RANGE_ALL, the runtime state
// for page and object, and the group node for a level of 0 or more. setListOf writes to the same
// places, so the two must change together. Null can mean that there is no list or that the place
// itself is missing.
GVAggregateList* listOf(GVInstance* instance, int16_t range) {
  if (!instance) return nullptr;
  if (range == GV_RANGE_ALL)
    return instance->rowData ? static_cast<GVAggregateList*>(instance->rowData->aggregateExpressions) : nullptr;
  if (range == GV_RANGE_PAGE || range == GV_RANGE_OBJECT) {
    GVExprRuntime* state = gvExprRuntimeIfAny(instance);
    if (!state) return nullptr;
    return range == GV_RANGE_PAGE ? state->pageList : state->objectList;
  }
  // Negative values other than the three named ranges have no list. The test also keeps them from
  // reaching gvGroupNodeAt as a level.
  if (range < 0) return nullptr;
  GVGroupNode* node = gvGroupNodeAt(instance, range);
  return node ? node->aggregates : nullptr;
}

// The result must be checked: false means that the list was not stored anywhere and is still the
// caller's. The previous pointer is overwritten without being freed, so a caller that replaces a
// list deals with the old one first.
bool setListOf(GVInstance* instance, int16_t range, GVAggregateList* list) {
  if (!instance) return false;
  if (range == GV_RANGE_ALL) {
    if (!instance->rowData) return false;
    instance->rowData->aggregateExpressions = list;
    return true;
  }
  if (range == GV_RANGE_PAGE || range == GV_RANGE_OBJECT) {
    GVExprRuntime* state = gvExprRuntime(instance);
    if (!state) return false;
    (range == GV_RANGE_PAGE ? state->pageList : state->objectList) = list;
    return true;
  }
  GVGroupNode* node = range >= 0 ? gvGroupNodeAt(instance, range) : nullptr;
  if (!node) return false;
  node->aggregates = list;
  return true;
}

// Group levels give null here because their results hang on the rows. Readers of a level go
// through gvRowGroupResults with a row, as gvAggregateResultsAt and hookResultEntry do.
GVAggregateResults* resultsOf(GVInstance* instance, int16_t range) {
  if (!instance) return nullptr;
  if (range == GV_RANGE_ALL)
    return instance->rowData ? static_cast<GVAggregateResults*>(instance->rowData->aggregateResults) : nullptr;
  GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  if (!state) return nullptr;
  if (range == GV_RANGE_PAGE) return state->pageResults;
  if (range == GV_RANGE_OBJECT) return state->objectResults;
  return nullptr;
}

// Only the pointer is replaced and nothing is freed. A group level, or an instance without row
// data for GV_RANGE_ALL, is passed over without a sign to the caller.
void setResultsOf(GVInstance* instance, int16_t range, GVAggregateResults* results) {
  if (!instance) return;
  if (range == GV_RANGE_ALL) {
    if (instance->rowData) instance->rowData->aggregateResults = results;
    return;
  }
  GVExprRuntime* state = gvExprRuntime(instance);
  if (!state) return;
  if (range == GV_RANGE_PAGE) state->pageResults = results;
  else if (range == GV_RANGE_OBJECT) state->objectResults = results;
}

}  // namespace gvagg

GVAggregateList* gvAggregateListOf(GVInstance* instance, int16_t range) { return listOf(instance, range); }

// Returns the index of the new entry, or -1 with the list left as it was. The block grows by one
// pointer per call and may move, so the caller's pointer is updated through `list`, and other
// copies of the old pointer must not be used afterwards.
int gvAggregateListAppend(GVInstance* instance, GVAggregateList** list, GVExprNode* node) {
  if (!instance || !list || !node) return -1;
  const int count = *list ? (*list)->count : 0;
  // The count is stored as an int16_t, so 0x7FFF entries is the most a list can hold. One more
  // would turn the count negative.
  if (count >= 0x7FFF) return -1;
  const size_t bytes = offsetof(GVAggregateList, entries) + sizeof(GVExprNode*) * static_cast<size_t>(count + 1);
  // A first entry takes a zeroed block, so hasCumulative starts at 0. Later entries resize the
  // block and keep the mark it already carries.
  auto* grown = static_cast<GVAggregateList*>(*list ? KcPoolRealloc(instance->pool, *list, bytes, instance->subPool)
                                                    : allocBlock(instance, bytes));
  if (!grown) return -1;
  grown->count = static_cast<int16_t>(count + 1);
  grown->entries[count] = node;
  if (gvIsCumulativeToken(node->code)) grown->hasCumulative = 1;
  *list = grown;
  return count;
}

// Copies the page, object and group lists. The GV_RANGE_ALL list is not among the ranges. Returns
// 0 when some list could not be copied whole or stored, but still goes on with the remaining
// ranges, so a result of 0 can come with lists that did arrive.
int gvCopyAggregateLists(GVInstance* to, GVInstance* from) {
  if (!to || !from) return 0;
  std::vector<int16_t> ranges = {GV_RANGE_PAGE, GV_RANGE_OBJECT};
  for (GVGroupNode* node = gvGroupNodes(from); node; node = node->next) ranges.push_back(node->level);
  int copied = 1;
  for (const int16_t range : ranges) {
    const GVAggregateList* source = listOf(from, range);
    // A range that already has a list in `to` keeps it. Appending to it instead would shift the
    // indexes at which its entries are found.
    if (!source || source->count <= 0 || listOf(to, range)) continue;
    GVAggregateList* list = nullptr;
    bool whole = true;
    for (int i = 0; i < source->count && whole; ++i) {
      GVExprNode* entry = source->entries[i] ? gvExprCopy(to, source->entries[i], nullptr) : nullptr;
      // Entries are addressed by index, so a copy must land at the index of its source. A null
      // entry, a failed copy or a failed append ends the loop and marks the list as not whole.
      whole = entry && gvAggregateListAppend(to, &list, entry) == i;
    }
    if (list) list->hasCumulative = source->hasCumulative;
    // The order of the test matters: when the list is not whole, setListOf is not called, so `to`
    // does not receive a shortened list. A group level that `to` does not have makes setListOf
    // give false.
    if (!whole || !setListOf(to, range, list)) copied = 0;
  }
  return copied;
}

// The row and buffer kind count only for group levels. The negative ranges have a single array
// each, which is returned whatever row is passed.
GVAggregateResults* gvAggregateResultsAt(GVInstance* instance, int16_t range, int32_t row, int bufferKind) {
  if (!instance) return nullptr;
  if (range < 0) return resultsOf(instance, range);
  GVTableData* table = instance->rowData;
  // Buffer kinds 1 and 2 are taken as given, and every other value, negative ones included, reads
  // buffer 0.
  GVDataBuffer* buffer = table ? table->BufferByKind(bufferKind == 1 || bufferKind == 2 ? bufferKind : 0) : nullptr;
  if (!buffer || !buffer->rows || row < 0) return nullptr;
  return gvRowGroupResults(gvRowOwnLayout(table, buffer->RowAt(row)), range);
}

// --- list evaluation ---------------------------------------------------------------------

namespace {

// Computes entry `i` over rows first to end - 1 and leaves the result in slot `i`, whatever
// compute-once marks the node has. Those marks are handled by gvEvaluateAggregateList, so a direct
// caller such as gvEvaluateObjectAggregates recomputes frozen entries too.
void evaluateEntry(GVEvalContext* context, const GVAggregateList* list, GVAggregateResults* results, int i,
                   int32_t first, int32_t end) {
  const GVExprNode* node = list->entries[i];
  if (!node || !gvIsAggregateToken(node->code)) return;
  GVInstance* instance = context->instance;
  if (gvIsCumulativeToken(node->code)) {
    // The cumulative members manage their own slot.
    void*& entry = results->entries[i];
    uint8_t& kind = slotKinds(results)[i];
    // The slot may still own a text or a plain block from earlier use. It has to be released
    // before the cast below, or that memory would be read as a cumulative record. Releasing also
    // clears `entry`, so the cast then yields null and a new record is made.
    if (entry && kind != SLOT_CUMULATIVE) releaseSlot(instance, results, i);
    auto* record = static_cast<GVCumulativeValues*>(entry);
    // The existing record is passed in so that it can be reused when the row bounds are unchanged.
    // It may come back replaced, or null when no block could be had, so the slot is written again
    // afterwards.
    gvComputeCumulative(context, node, first, end, &record);
    entry = record;
    kind = SLOT_CUMULATIVE;
    return;
  }
  GVEvalResult value;
  gvComputeAggregate(context, node, first, end, &value);
  // A text reference in `value` moves into the slot here. The release that follows is for a
  // reference still left in `value`.
  storeResult(instance, results, i, node->code, &value);
  gvTextRelease(instance, value.text);
}

GVEvalContext primaryContext(GVInstance* instance, int bufferKind = GV_EVAL_PRIMARY) {
  GVEvalContext context{};
  context.instance = instance;
  context.table = instance ? instance->rowData : nullptr;
  context.row = 0;
  context.bufferKind = bufferKind;
  return context;
}

}  // namespace

// Returns the length of the list, not the number of entries computed, and does so even when the
// context or the results are missing. Only the entries that both list and results have are
// visited, so an array shorter than the list is not overrun.
int gvEvaluateAggregateList(GVEvalContext* context, const GVAggregateList* list, GVAggregateResults* results,
                            int32_t first, int32_t end) {
  gvInstallAggregateHooks();
  if (!list) return 0;
  if (!context || !context->instance || !results) return list->count;
  const int count = list->count < results->count ? list->count : results->count;
  for (int i = 0; i < count; ++i) {
    GVExprNode* node = list->entries[i];
    if (!node) continue;
    // A compute-once entry is computed in this pass and frozen for the next ones. The marks sit on
    // the node and not on the slot, so once frozen it is skipped in each later call, whatever rows
    // or result array that call brings.
    if (node->flags & GV_AGG_COMPUTE_ONCE) {
      node->flags = static_cast<uint16_t>((node->flags & ~GV_AGG_COMPUTE_ONCE) | GV_AGG_FROZEN);
    } else if (node->flags & GV_AGG_FROZEN) {
      continue;
    }
    evaluateEntry(context, list, results, i, first, end);
  }
  return list->count;
}

// --- page and object ranges -----------------------------------------------------------------

void gvEvaluatePageAggregates(GVInstance* instance) {
  gvInstallAggregateHooks();
  GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  if (!state || !state->pageList || state->pageList->count <= 0) return;
  // While recalculation is deferred, the stored page results stay as they are and only the mark is
  // set. The work is then done by a later call that finds recalculation allowed.
  if (gvRecalcDeferred(instance)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return;
  }
  // A pending mark also stands for report-wide aggregates that were put off: they
  // are brought up to date before the mark goes, or they would stay stale.
  if (instance->stateFlags & GV_STATE_AGGREGATES_DUE) gvRecalcAggregatesNow(instance);
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  // The array handed back takes the place of the stored one, so the old pointer must not be used
  // after this. Null ends the call before anything is evaluated.
  state->pageResults = gvPrepareAggregateResults(instance, state->pageResults, state->pageList);
  GVTableData* table = instance->rowData;
  if (!table || !state->pageResults) return;
  const int32_t first = table->firstShownRow;
  // The evaluators take an end that is one past the last row: shown rows 10 to 19 give first 10
  // and end 20. A negative lastShownRow means that no row is shown and gives an empty range, over
  // which a sum is 0 and an average is null.
  const int32_t end = table->lastShownRow < 0 ? first : table->lastShownRow + 1;
  GVEvalContext context = primaryContext(instance);
  gvEvaluateAggregateList(&context, state->pageList, state->pageResults, first, end);
}

// Objects share one list and one result array, and each passes the part of the list that is its
// own as firstEntry to endEntry - 1. The entry bounds are clamped to the list here, and the row
// bounds later in the compute functions. Slots outside the part are not evaluated.
void gvEvaluateObjectAggregates(GVInstance* instance, int firstEntry, int endEntry, int32_t firstRow, int32_t endRow) {
  gvInstallAggregateHooks();
  GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  if (!state || !state->objectList || state->objectList->count <= 0) return;
  state->objectResults = gvPrepareAggregateResults(instance, state->objectResults, state->objectList);
  if (!state->objectResults) return;
  if (firstEntry < 0) firstEntry = 0;
  if (endEntry > state->objectList->count) endEntry = state->objectList->count;
  GVEvalContext context = primaryContext(instance);
  for (int i = firstEntry; i < endEntry; ++i)
    evaluateEntry(&context, state->objectList, state->objectResults, i, firstRow, endRow);
}

void gvEvaluateGobAggregates(GVInstance* instance, GVGobRecord* gob, int32_t firstRow, int32_t endRow) {
  if (!instance || !gob) return;
  if (gob->kind != GV_GOB_GRAPH && gob->kind != GV_GOB_CROSSTAB && gob->kind != GV_GOB_OLE) return;
  // The index range of a gob's own entries is a field of its record; crosstab and OLE
  // objects call gvEvaluateObjectAggregates with the range they keep.
  if (gob->kind != GV_GOB_GRAPH) return;
  // The cast holds only because the kind was tested above: graph records alone have these two
  // fields. Equal bounds mean that the graph has no aggregates.
  const auto* graph = reinterpret_cast<const GVGraphGobRecord*>(gob);
  if (graph->aggregateEnd > graph->firstAggregate)
    gvEvaluateObjectAggregates(instance, graph->firstAggregate, graph->aggregateEnd, firstRow, endRow);
}

// Prepares one pass over the rows that fills many groups at once: Begin, then Add for each row,
// then Store for each group. False means that some entry cannot be gathered by plain adding.
// Entries before the refused one may already be recorded then, so the caller must not go on to Add
// or Store.
bool GVGroupedObjectAggregates::Begin(GVInstance* instance, int firstEntry, int endEntry) {
  gvInstallAggregateHooks();
  instance_ = instance;
  context_ = primaryContext(instance);
  entries_.clear();
  sums_.clear();
  counts_.clear();
  GVExprRuntime* state = gvExprRuntimeIfAny(instance);
  const GVAggregateList* list = state ? state->objectList : nullptr;
  // Having nothing to gather counts as success. entries_ stays empty, which makes Add and Store
  // return at once.
  if (!list || endEntry <= firstEntry) return true;
  if (firstEntry < 0 || endEntry > list->count) return false;
  // Rows held in memory keep a number column's value in its slot: each entry's column is
  // resolved here once, so that a row is read without evaluating its argument.
  const GVTableData* table = context_.table;
  buffer_ = gveval::bufferOf(&context_);
  direct_ = buffer_ && buffer_->storageKind == 0;
  for (int i = firstEntry; i < endEntry; ++i) {
    const GVExprNode* node = list->entries[i];
    // Only the number forms of SUM (53) and AVG (54) can be built from a running sum and a count.
    // DISTINCT is refused because it would need a memory of the values seen in each group.
    if (!node || (node->code != 53 && node->code != 54) || asAggregate(node)->distinct) return false;
    const GVExprNode* argument = asAggregate(node)->argument;
    if (!argument || argument->code != GV_EXPR_COLUMN_NUMBER) return false;
    const auto* ref = reinterpret_cast<const GVExprColumnRef*>(argument);
    if (ref->rowOffset != 0) return false;
    const bool slot = table && !ref->original && ref->column >= 1 && ref->column <= table->ColumnCount() &&
                      table->columns[ref->column].type == GV_COL_NUMBER;
    // Direct reading is all or nothing. One entry that needs evaluation, such as one on an
    // original value, sends every entry of the row through gvEvalNumber.
    if (!slot) direct_ = false;
    entries_.push_back({i, node->code, argument, slot ? ref->column : 0});
  }
  return true;
}

void GVGroupedObjectAggregates::Add(int32_t group, int32_t row) {
  if (entries_.empty() || group < 0) return;
  void** record = buffer_ ? buffer_->RowAt(row) : nullptr;
  const GVRowHeader* header = gvRowHeader(record);
  // A left-out row returns before the arrays grow, so a group made only of such rows may have no
  // sums at all. Store allows for that.
  if (header && (header->state & GV_ROW_EXCLUDED)) return;
  const size_t count = entries_.size();
  // Sums and counts lie group by group, one place per entry. With 2 entries, group 3 starts at 6
  // and uses places 6 and 7, so the arrays grow to 8. Groups may come in any order, as the gap is
  // filled with zeros.
  const size_t base = static_cast<size_t>(group) * count;
  if (sums_.size() < base + count) {
    sums_.resize(base + count, 0.0);
    counts_.resize(base + count, 0);
  }
  double* sums = sums_.data() + base;
  int32_t* counts = counts_.data() + base;
  if (direct_ && record) {
    for (size_t e = 0; e < count; ++e) {
      const void* slot = record[entries_[e].column];
      // An empty slot and the no-value number both stand for null. Neither may raise the count, or
      // averages would come out too low.
      if (!slot) continue;
      const double value = *static_cast<const double*>(slot);
      if (gvIsNoValue(value)) continue;
      sums[e] += value;
      ++counts[e];
    }
    return;
  }
  context_.row = row;
  for (size_t e = 0; e < count; ++e) {
    const double value = gvEvalNumber(entries_[e].argument, &context_);
    if (gvIsNoValue(value)) continue;
    sums[e] += value;
    ++counts[e];
  }
}

// Each group is written into the same slots of the object results, so the values of one group must
// be used before the next group is stored.
void GVGroupedObjectAggregates::Store(int32_t group) {
  if (entries_.empty() || group < 0) return;
  GVExprRuntime* state = gvExprRuntimeIfAny(instance_);
  if (!state || !state->objectList) return;
  state->objectResults = gvPrepareAggregateResults(instance_, state->objectResults, state->objectList);
  if (!state->objectResults) return;
  const size_t base = static_cast<size_t>(group) * entries_.size();
  for (size_t e = 0; e < entries_.size(); ++e) {
    // A group for which no row was added may lie past the end of the arrays. It is treated as sum
    // 0 and count 0.
    const bool met = base + e < sums_.size();
    const double sum = met ? sums_[base + e] : 0.0;
    const int32_t count = met ? counts_[base + e] : 0;
    GVEvalResult value;
    setNullResult(&value, GV_CLASS_NUMBER);
    // Follows sumOrAverage: the sum of nothing is 0, while the average of nothing stays null. A
    // sum of 30 over 4 values gives an average of 7.5.
    if (entries_[e].token == 53) {
      value.number = sum;
      value.isNull = 0;
    } else if (count > 0) {
      value.number = sum / count;
      value.isNull = 0;
    }
    storeResult(instance_, state->objectResults, entries_[e].index, entries_[e].token, &value);
  }
}

// --- group ranges ---------------------------------------------------------------------------

namespace {

// Gives slot `i` of `to` the value of the same slot of `from`: numbers, dates and
// decimals copied, texts and cumulative records shared.
void copySlot(GVInstance* instance, const GVAggregateList* list, GVAggregateResults* from, GVAggregateResults* to,
              int i) {
  void* source = from->entries[i];
  const uint8_t kind = slotKinds(from)[i];
  void*& target = to->entries[i];
  uint8_t& targetKind = slotKinds(to)[i];
  if (!source) {
    releaseSlot(instance, to, i);
    return;
  }
  if (kind == SLOT_TEXT || kind == SLOT_CUMULATIVE) {
    // Both slots already share this object, so its reference count is right as it stands. This is
    // the usual case when a cumulative record was recomputed in place.
    if (target == source && targetKind == kind) return;
    // Releasing the target first cannot free `source`, because `from` still holds its own
    // reference to it.
    releaseSlot(instance, to, i);
    if (kind == SLOT_TEXT) gvTextRetain(static_cast<GVTextValue*>(source));
    else retainCumulative(static_cast<GVCumulativeValues*>(source));
    target = source;
    targetKind = kind;
    return;
  }
  // The class of the token decides how many bytes are copied, so it must agree with the block that
  // storeResult made for the source slot.
  const GVExprTypeClass c = gvAggregateResultClass(list->entries[i]->code);
  const size_t bytes = c == GV_CLASS_DECIMAL                      ? sizeof(KcDecimal)
                       : c == GV_CLASS_DATE || c == GV_CLASS_TIME ? sizeof(KcDateTime)
                                                                  : sizeof(double);
  // releaseSlot clears the slot, so the next line allocates a plain block. A target that already
  // has a plain block is reused and only overwritten.
  if (target && targetKind != SLOT_BLOCK) releaseSlot(instance, to, i);
  if (!target) target = allocBlock(instance, bytes);
  if (target) memcpy(target, source, bytes);
  targetKind = SLOT_BLOCK;
}

}  // namespace

// Closes the groups of `node` and of every node after it in the chain, each from its own startRow
// up to `end`. Each value is computed once, into the first row of the group, and then given to the
// other rows. The caller moves startRow only after this call, since it marks where the closing
// group began.
void gvComputeGroupAggregates(GVInstance* instance, GVGroupNode* node, int32_t end) {
  gvInstallAggregateHooks();
  GVTableData* table = instance ? instance->rowData : nullptr;
  GVDataBuffer* primary = table ? table->primary : nullptr;
  if (!primary || !primary->rows) return;
  if (end > primary->rowCount) end = primary->rowCount;
  for (GVGroupNode* n = node; n; n = n->next) {
    const GVAggregateList* list = n->aggregates;
    if (!list || list->count <= 0) continue;
    const int32_t start = n->startRow;
    if (start < 0 || start >= end) continue;
    // Results are attached to the layout of a single row, so the row needs a layout of its own
    // before they can be set.
    GVRowLayout* first = gvMakeOwnLayout(table, primary, start);
    if (!first) continue;
    GVAggregateResults* results = gvPrepareAggregateResults(instance, gvRowGroupResults(first, n->level), list);
    // Stored before the null test so that the row does not keep a pointer to the array that was
    // handed in for reuse.
    gvSetRowGroupResults(first, n->level, results);
    if (!results) continue;
    GVEvalContext context = primaryContext(instance);
    gvEvaluateAggregateList(&context, list, results, start, end);
    for (int32_t r = start + 1; r < end; ++r) {
      GVRowLayout* layout = gvMakeOwnLayout(table, primary, r);
      if (!layout) continue;
      GVAggregateResults* copy = gvPrepareAggregateResults(instance, gvRowGroupResults(layout, n->level), list);
      gvSetRowGroupResults(layout, n->level, copy);
      if (!copy) continue;
      const int count = copy->count < results->count ? copy->count : results->count;
      for (int i = 0; i < count; ++i) copySlot(instance, list, results, copy, i);
    }
  }
}

// Walks the rows once and closes groups wherever a break is recorded. If the inner level breaks at
// row 5 and the outer one at row 10, the inner group covers rows 0 to 4 and then 5 to 9, while the
// outer one covers 0 to 9.
void gvRecomputeGroupAggregates(GVInstance* instance) {
  GVTableData* table = instance ? instance->rowData : nullptr;
  GVDataBuffer* primary = table ? table->primary : nullptr;
  GVGroupNode* nodes = gvGroupNodes(instance);
  if (!primary || primary->rowCount <= 0 || !nodes) return;
  for (GVGroupNode* n = nodes; n; n = n->next) n->startRow = 0;
  for (int32_t i = 1; i < primary->rowCount; ++i) {
    GVGroupRowRecord* here = gvRowGroupRecord(instance, i);
    GVGroupRowRecord* before = gvRowGroupRecord(instance, i - 1);
    // A break counts only when both sides agree: the row before must end the same node that this
    // row starts.
    if (!here || !here->starting || !before || before->ending != here->starting) continue;
    gvComputeGroupAggregates(instance, here->starting, i);
    for (GVGroupNode* n = here->starting; n; n = n->next) n->startRow = i;
  }
  // No row follows the last one to signal a break, so the groups still open at every level are
  // closed here.
  gvComputeGroupAggregates(instance, nodes, primary->rowCount);
}

// --- the evaluators' hooks ------------------------------------------------------------------

namespace {

// Gives the stored slot pointer, not a copy. The result array goes on owning it, and the caller
// must know from the token what it points to. Null stands for a missing array, an index out of
// range or an empty slot.
const void* hookResultEntry(const GVEvalContext* context, int16_t range, int16_t index) {
  if (!context || !context->instance || index < 0) return nullptr;
  GVAggregateResults* results = nullptr;
  if (range < 0) {
    results = resultsOf(context->instance, range);
  } else {
    GVDataBuffer* buffer = gveval::bufferOf(context);
    GVTableData* table = context->table ? context->table : context->instance->rowData;
    if (!buffer || !buffer->rows || context->row < 0) return nullptr;
    results = gvRowGroupResults(gvRowOwnLayout(table, buffer->RowAt(context->row)), range);
  }
  if (!results || index >= results->count) return nullptr;
  return results->entries[index];
}

const GVExprNode* hookAggregateNode(GVInstance* instance, int16_t range, int16_t index) {
  const GVAggregateList* list = listOf(instance, range);
  return list && index >= 0 && index < list->count ? list->entries[index] : nullptr;
}

void hookRecalcNow(GVInstance* instance, int32_t bufferKind) { gvRecalcAggregatesNowForBuffer(instance, bufferKind); }

// 1 when rows a and b belong to one run of every group down to `level`.
bool sameRun(GVInstance* instance, GVEvalContext* context, int level, int32_t a, int32_t b) {
  // Outer levels are compared as well as the level asked for. Without them, a city name that ends
  // one country and begins the next would join two groups into one.
  for (GVGroupNode* n = gvGroupNodes(instance); n && n->level <= level; n = n->next)
    for (uint16_t k = 0; k < n->byCount; ++k)
      if (n->by[k] && gvCompareExprAtRows(n->by[k], context, a, b) != 0) return false;
  return true;
}

// An aggregate met unbound (an expression a describe request evaluates): computed
// on the spot over the rows its range names at the context's row.
int hookEvaluateNode(const GVExprNode* node, const GVEvalContext* context, GVEvalResult* out) {
  if (!node || !context || !context->instance || !out || !gvIsAggregateToken(node->code)) return 0;
  // The walk moves the row of its context. Working on a copy keeps the caller's row where it was.
  GVEvalContext local = *context;
  GVInstance* instance = local.instance;
  const int32_t rows = bufferRows(&local);
  const int16_t range = asAggregate(node)->range;
  int32_t first = 0, end = rows;
  if (range == GV_RANGE_PAGE) {
    GVTableData* table = instance->rowData;
    if (!table) return 0;
    first = table->firstShownRow;
    end = table->lastShownRow < 0 ? first : table->lastShownRow + 1;
  } else if (range == GV_RANGE_OBJECT) {
    return 0;  // only a graph, crosstab or OLE object hands in the rows of this range
  } else if (range >= 0) {
    const int32_t row = context->row;
    if (row < 0 || row >= rows || !gvGroupNodeAt(instance, range)) return 0;
    // Grows the run from the context's row, comparing neighbours in each direction until a group
    // value changes. For group values A B B B C and row 2, first becomes 1 and end becomes 4.
    first = row;
    while (first > 0 && sameRun(instance, &local, range, first - 1, first)) --first;
    end = row + 1;
    while (end < rows && sameRun(instance, &local, range, end - 1, end)) ++end;
    // The comparisons had access to `local`, so the row is set again: a cumulative sum is read at
    // the row on which the context stands.
    local.row = row;
  }
  return gvComputeAggregate(&local, node, first, end, out);
}

}  // namespace

// Can be called any number of times: when resultEntry is already this engine's, nothing is
// changed. The entry points call it again, so that hooks set by others in the meantime are
// replaced before results are read.
void gvInstallAggregateHooks() {
  const GVAggregateHooks* current = gvGetAggregateHooks();
  if (current && current->resultEntry == &hookResultEntry) return;
  GVAggregateHooks hooks{};
  hooks.recalcNow = &hookRecalcNow;
  hooks.resultEntry = &hookResultEntry;
  hooks.aggregateNode = &hookAggregateNode;
  hooks.evaluateNode = &hookEvaluateNode;
  gvSetAggregateHooks(&hooks);
}

namespace {
// Whenever this engine is linked in, the evaluators read through it from the start.
const bool kHooksInstalled = (gvInstallAggregateHooks(), true);
}  // namespace
