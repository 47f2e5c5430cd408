// Break records, the group sort and the recalculation entry points that regroup.
#include "rowdata/group_breaks.h"

#include <windows.h>

#include <string.h>

#include <vector>

#include "core/instance.h"
#include "core/screen_requests.h"
#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/comparators.h"
#include "rowdata/control_requests.h"
#include "core/band_record.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

GVDataBuffer* primaryOf(GVInstance* instance) {
  GVTableData* table = instance ? instance->rowData : nullptr;
  return table ? table->primary : nullptr;
}

// Gives 0 when the instance, table, buffer or row array is missing, so a caller that sees a higher
// count may use instance->rowData without testing it again.
int32_t primaryRows(GVInstance* instance) {
  GVDataBuffer* primary = primaryOf(instance);
  return primary && primary->rows ? primary->rowCount : 0;
}

GVEvalContext contextOn(GVInstance* instance, int bufferKind = GV_EVAL_PRIMARY) {
  GVEvalContext context{};
  context.instance = instance;
  context.table = instance ? instance->rowData : nullptr;
  context.bufferKind = bufferKind;
  return context;
}

GVGroupRowRecord* newBreakRecord(GVInstance* instance) {
  auto* record = static_cast<GVGroupRowRecord*>(gvInstanceAlloc(instance, sizeof(GVGroupRowRecord)));
  if (record) gvAllocGroupRowArrays(record, instance);
  return record;
}

void freeBreakRecord(GVInstance* instance, GVGroupRowRecord* record) {
  if (!record) return;
  KcPoolFree(instance->pool, record->startArray);
  KcPoolFree(instance->pool, record->endArray);
  KcPoolFree(instance->pool, record);
}

GVGroupRowRecord* breakRecordOf(GVRowLayout* layout) {
  return layout ? static_cast<GVGroupRowRecord*>(layout->groupBreak) : nullptr;
}

const int32_t* sortKeysOf(const GVTableData* table, const void* row) {
  const GVRowLayout* layout = gvRowOwnLayout(table, static_cast<void**>(const_cast<void*>(row)));
  return layout ? static_cast<const int32_t*>(layout->groupSortKeys) : nullptr;
}

}  // namespace

// Element 0 of a key array is the row's position before the sort, element k + 1 the first row of
// its run at level k. The outermost level where the two rows lie in different runs decides, and
// inner levels are not looked at after it. For {3, 0, 3} and {7, 5, 5} level 0 decides, 0 against
// 5.
int gvCompareGroupRows(void* context, const void* rowA, const void* rowB) {
  auto* eval = static_cast<GVEvalContext*>(context);
  GVInstance* instance = eval ? eval->instance : nullptr;
  if (!instance) return 0;
  const int32_t* a = sortKeysOf(instance->rowData, rowA);
  const int32_t* b = sortKeysOf(instance->rowData, rowB);
  if (!a || !b) return 0;
  int decision = 0;
  bool decided = false;
  for (GVGroupNode* node = gvGroupNodes(instance); node && !decided; node = node->next) {
    const int k = node->level + 1;
    if (a[k] == b[k]) continue;
    decided = true;
    if (!node->sortKeys) {
      decision = a[k] < b[k] ? -1 : 1;  // the groups keep their order
      break;
    }
    for (uint16_t i = 0; i < node->sortKeys->count && decision == 0; ++i) {
      const GVExprSortKey& key = node->sortKeys->keys[i];
      int nullMet = 0;
      const int c = gvCompareRowsByExpr(eval, key.value, static_cast<void**>(const_cast<void*>(rowA)),
                                        static_cast<void**>(const_cast<void*>(rowB)), &nullMet, key.order & 2);
      // Bit 0 of the order reverses the result unless a null was met, so the comparison's own
      // placing of nulls stands. With c = -1 a reversed key gives 1, but still -1 when a null was
      // involved.
      decision = (key.order & 1) && !nullMet ? -c : c;
    }
    // Runs with equal sort keys fall back to the original positions. A run is a block of adjacent
    // rows before the sort, so rows 0 to 4 all precede rows 5 to 9 and the two do not mix.
    if (decision == 0) decision = a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0;
  }
  // Rows of the same innermost run keep their former order; as positions differ, the result does
  // not depend on a stable sort.
  if (!decided) decision = a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0;
  return (decision > 0) - (decision < 0);
}

// --- breaks ---------------------------------------------------------------------------------

void gvComputeGroupBreaks(GVInstance* instance, int sortFlag) {
  // Compares each row with the one before it. A starting or ending mark names the outermost group
  // concerned and stands for the inner groups after it in the list too. gvGroupSort calls back
  // with sortFlag 0, which ends the recursion between the two.
  GVDataBuffer* primary = primaryOf(instance);
  const int32_t rows = primaryRows(instance);
  GVGroupNode* nodes = gvGroupNodes(instance);
  if (rows == 0 || !nodes) return;
  GVTableData* table = instance->rowData;
  GVEvalContext context = contextOn(instance);

  GVRowLayout* layout0 = gvMakeOwnLayout(table, primary, 0);
  if (!layout0) return;
  GVGroupRowRecord* record0 = breakRecordOf(layout0);
  // Row 0 may hold a record from an earlier pass. It is reused with both marks cleared, because a
  // leftover ending would close a group where no run ends now.
  if (record0) {
    record0->starting = nullptr;
    record0->ending = nullptr;
  } else {
    record0 = newBreakRecord(instance);
    layout0->groupBreak = record0;
  }
  if (record0) record0->starting = nodes;

  bool sortDue = false;
  for (GVGroupNode* node = nodes; node; node = node->next) {
    if (sortFlag && node->sortKeys) sortDue = true;
    node->startRow = 0;
  }

  for (int32_t r = 1; r < rows; ++r) {
    GVRowLayout* layout = gvMakeOwnLayout(table, primary, r);
    if (!layout) continue;
    // The old record goes even when no group changes here, since a former break may have vanished.
    // This row's ending mark is written later, when the next row or the end of the data is
    // handled.
    freeBreakRecord(instance, breakRecordOf(layout));
    layout->groupBreak = nullptr;
    GVGroupNode* changed = nullptr;
    // The search stops at the outermost group whose value differs: with region and city groups, a
    // new city in the same region gives the city node, a new region the region node.
    for (GVGroupNode* node = nodes; node && !changed; node = node->next)
      for (uint16_t k = 0; k < node->byCount && !changed; ++k)
        if (node->by[k] && gvGroupExprDiffers(node->by[k], &context, r, r - 1)) changed = node;
    if (!changed) continue;
    GVRowLayout* before = gvRowOwnLayout(table, primary->RowAt(r - 1));
    if (before) {
      // A row that is a run by itself already has a record with its starting mark; the ending mark
      // joins it there.
      if (!breakRecordOf(before)) before->groupBreak = newBreakRecord(instance);
      if (GVGroupRowRecord* ending = breakRecordOf(before)) ending->ending = changed;
    }
    // The results of the closing runs are computed while startRow still holds where they began;
    // the loop below moves it on only afterwards.
    gvComputeGroupAggregates(instance, changed, r);
    if (GVGroupRowRecord* starting = newBreakRecord(instance)) {
      starting->starting = changed;
      layout->groupBreak = starting;
    }
    // Outer groups keep their start row. If level 1 of three changes at row 8, levels 1 and 2
    // start at 8 and level 0 stays.
    for (GVGroupNode* node = changed; node; node = node->next) node->startRow = r;
  }

  if (GVRowLayout* last = gvRowOwnLayout(table, primary->RowAt(rows - 1))) {
    if (!breakRecordOf(last)) last->groupBreak = newBreakRecord(instance);
    if (GVGroupRowRecord* ending = breakRecordOf(last)) ending->ending = nodes;
  }
  gvComputeGroupAggregates(instance, nodes, rows);

  // The sort comes last because it reads the starting marks made above, and it rebuilds the breaks
  // for the new order itself.
  if (sortDue) gvGroupSort(instance);
}

void gvRecalcGroups(GVInstance* instance) { gvComputeGroupBreaks(instance, 1); }

// The break records must be current on entry, since the run starts in the key arrays come from
// their starting marks.
void gvGroupSort(GVInstance* instance) {
  GVDataBuffer* primary = primaryOf(instance);
  const int32_t rows = primaryRows(instance);
  GVGroupNode* nodes = gvGroupNodes(instance);
  if (rows == 0 || !nodes) return;
  GVTableData* table = instance->rowData;
  KCSUBPOOL sub = KcSubPoolOpen(instance->pool);
  if (!sub) return;
  KcSubPoolSetName(instance->pool, sub, L"tblGroupSort");

  int levels = 0;
  for (GVGroupNode* node = nodes; node; node = node->next) ++levels;
  std::vector<int32_t> current(static_cast<size_t>(levels), 0);
  std::vector<GVRowLayout*> layouts(static_cast<size_t>(rows), nullptr);
  bool complete = true;
  for (int32_t i = 0; i < rows && complete; ++i) {
    GVRowLayout* layout = gvMakeOwnLayout(table, primary, i);
    auto* keys = static_cast<int32_t*>(KcPoolAlloc(instance->pool, sizeof(int32_t) * (levels + 1), sub));
    if (!layout || !keys) {
      complete = false;
      break;
    }
    keys[0] = i;
    const GVGroupRowRecord* record = breakRecordOf(layout);
    // A row without a starting mark inherits all run starts. With two levels, row 0 gets {0, 0,
    // 0}; if the inner group restarts at row 3, that row gets {3, 0, 3} and row 4 gets {4, 0, 3}.
    const int from = record && record->starting ? record->starting->level : levels;
    for (int k = 0; k < levels; ++k) {
      if (k >= from) current[static_cast<size_t>(k)] = i;
      keys[k + 1] = current[static_cast<size_t>(k)];
    }
    layout->groupSortKeys = keys;
    layouts[static_cast<size_t>(i)] = layout;
  }

  if (complete) {
    if ((instance->stateFlags & GV_STATE_AGGREGATES_DUE) && gvHasAggregates(instance)) {
      instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
      gvRecalcAllAggregates(instance);
    }
    // The rows are sorted in a copy of the array, so that the buffer the keys are
    // evaluated in stays as it was until the order is settled.
    std::vector<void*> order(primary->rows, primary->rows + rows);
    GVEvalContext context = contextOn(instance);
    // KcSortItems takes a 16-bit count; the limit of 16000 stays below 65535, so the cast loses
    // nothing.
    const int sorted = rows <= 16000
                           ? KcSortItems(&context, order.data(), static_cast<uint16_t>(rows), &gvCompareGroupRows)
                           : KcSortItemsLarge(&context, order.data(), static_cast<uint32_t>(rows), &gvCompareGroupRows);
    // A failed sort leaves the old row order in place. Only pointers are copied; the row records
    // stay where they are.
    if (sorted) memcpy(primary->rows, order.data(), sizeof(void*) * static_cast<size_t>(rows));
  }
  // The key arrays go with the sub-pool; no layout keeps a pointer into it.
  for (GVRowLayout* layout : layouts)
    if (layout) layout->groupSortKeys = nullptr;
  KcSubPoolClose(instance->pool, sub);
  gvComputeGroupBreaks(instance, 0);
}

// --- recalculation ---------------------------------------------------------------------------

namespace {

bool anyGroupAggregates(GVInstance* instance) {
  for (GVGroupNode* node = gvGroupNodes(instance); node; node = node->next)
    if (node->aggregates && node->aggregates->count > 0) return true;
  return false;
}

void invalidateWindow(GVInstance* instance) {
  if (instance->stateFlags & GV_STATE_REDRAW_OFF) return;
  if (instance->screenRenderer && instance->window) gvRequestInvalidate(instance, instance->window, nullptr, TRUE);
}

}  // namespace

int gvRecalcAndRegroup(GVInstance* instance) {
  if (!instance) return 0;
  if (gvRecalcDeferred(instance)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return 0;
  }
  // Cleared before the breaks are made: gvGroupSort tests the same mark and would otherwise
  // recalculate the aggregates a second time.
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
  gvEvaluatePageAggregates(instance);
  if (gvGroupNodes(instance)) gvComputeGroupBreaks(instance, 1);
  return 0;
}

void gvRecalcComputedValues(GVInstance* instance) {
  if (!instance || (!gvHasAggregates(instance) && !gvGroupNodes(instance))) return;
  if (gvRecalcDeferred(instance)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return;
  }
  // A pending mark may stand for a regroup put off while rows arrived (gvRecalcAndRegroup
  // with the window hidden): the breaks are made then, groups with aggregates or not.
  const bool pending = (instance->stateFlags & GV_STATE_AGGREGATES_DUE) != 0;
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
  gvEvaluatePageAggregates(instance);
  if (pending && gvGroupNodes(instance)) {
    // The rows were laid out without their group headers: they move.
    gvComputeGroupBreaks(instance, 1);
    if (instance->report) gvRequestLayout(instance);
  } else if (anyGroupAggregates(instance)) {
    // Without a pending mark the breaks are redone only when a group has aggregates, whose results
    // may depend on the changed item.
    gvComputeGroupBreaks(instance, 1);
  }
  invalidateWindow(instance);
}
