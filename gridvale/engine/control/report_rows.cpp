// Row operations of the report object: counts, inserting and deleting, change blobs,
// sharing, retrieving and saving.
#include "control/report_ops.h"

#include <wchar.h>

#include <algorithm>
#include <new>
#include <vector>

#include "control/change_blob_internal.h"
#include "control/report_ops_internal.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "core/gob_record.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/band_records.h"
#include "expr/syntax_context.h"
#include "gobs/blob_cells.h"
#include "rowdata/accept_text.h"
#include "rowdata/data_notify.h"
#include "rowdata/group_breaks.h"
#include "rowdata/reselect.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/row_edit.h"
#include "rowdata/save_changes.h"
#include "rowdata/share_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/data_owner.h"
#include "styles/tree.h"
#include "gobs/ink_cell_site.h"

// Each operation resolves the report handle to an instance, checks its arguments and then calls
// the engine's row functions, mostly inside gvRecover with a fallback result. Row numbers are
// 1-based for callers and 0-based in the buffers, so they shift by one at this border. Buffer 0
// holds the primary rows, 1 the deleted and 2 the filtered ones. Counts, change blobs, discards
// and transfers work on the instance that owns the rows, while finding and selection use the
// report's own instance. Bulk changes end in rowsChanged, which brings groups, aggregates, sharing
// reports and the picture up to date.
int32_t gvReportDeletedCount(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  const GVTableData* data = gvOpRowData(report);
  return data ? data->RowCount(1) : 0;
}

// Visits the primary and filter buffers, not the deleted rows: two modified rows shown and one
// filtered out give 3. A row that is both new and modified counts too, as only the modified bit is
// tested.
int32_t gvReportModifiedCount(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  const GVTableData* data = gvOpRowData(report);
  if (!data) return 0;
  int32_t count = 0;
  for (const GVDataBuffer* buffer :
       {static_cast<const GVDataBuffer*>(data->primary), static_cast<const GVDataBuffer*>(data->filter)})
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
      const GVRowHeader* header = gvRowHeader(buffer->RowAt(r));
      if (header && (header->state & GV_ROW_MODIFIED)) ++count;
    }
  return count;
}

namespace {

// The instance a row change works on: the report's own, or for a nested child the
// child attached to its parent's row 0 by the lock (null when it cannot be).
GVInstance* changedInstance(GVGridvale* report, const GVDataOwnerLock& lock) {
  // The lock must have been made for the same report and must outlive the use of the result.
  // Callers answer a null result with GV_ERR_NOT_REPORT.
  GVInstance* instance = gvOpInstance(report);
  return instance && (instance->modeFlags & GV_MODE_NESTED_CHILD) ? lock.Owner() : instance;
}

}  // namespace

// Row changes go through the data owner: a nested child's change is kept by its
// parent's entry afterwards.
int32_t gvReportInsertRow(GVGridvale* report, int32_t row, int32_t) {
  // Declared first so that the lock spans the whole change, including the SaveBack after gvRecover
  // has returned.
  GVDataOwnerLock lock(gvOpInstance(report), 0);
  GVInstance* instance = changedInstance(report, lock);
  if (!instance) return GV_ERR_NOT_REPORT;
  // A crosstab takes no inserted rows; 0 tells the caller that nothing was inserted, without
  // signalling an error.
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  const int32_t inserted = gvRecover(instance, int32_t{-1}, [&] {
    // Made before the rows change and told of the result afterwards. A result of 4 means row 4 was
    // inserted, so Done gets index 3 and a change of +1.
    GVTreeRowChange tree(instance);
    const int32_t inserted = gvInsertRow(instance, row, 0, 0);
    if (inserted > 0) tree.Done(report, inserted - 1, 1);
    return inserted;
  });
  // A change that failed or did nothing is not written back to the parent's entry.
  if (inserted > 0) lock.SaveBack();
  return inserted;
}

int32_t gvReportDeleteRow(GVGridvale* report, int32_t row, int32_t) {
  GVDataOwnerLock lock(gvOpInstance(report), 0);
  GVInstance* instance = changedInstance(report, lock);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  const int32_t deleted = gvRecover(instance, int32_t{-1}, [&] {
    GVTreeRowChange tree(instance);
    const int32_t deleted = static_cast<int32_t>(gvDeleteRow(instance, row, 0));
    if (deleted > 0) {
      // Mirrors the insert: deleting row 4 reports index 3 with a change of -1. The cleanup after
      // it runs only once the row is really gone.
      tree.Done(report, row - 1, -1);
      gvReleaseOrphanBlobCells(instance);  // a deleted row's OLE objects and their files go with it
      gvInkUnloadCells(instance);          // the ink cells' places and pictures were by row
    }
    return deleted;
  });
  if (deleted > 0) lock.SaveBack();
  return deleted;
}

int32_t gvReportGetChanges(GVGridvale* report, void** blob, int32_t, int32_t* size) {
  GVInstance* owner = gvOpRowsOwner(report);
  // Outputs are cleared before any check, so every early return leaves a null blob and a size of
  // 0.
  if (blob) *blob = nullptr;
  if (size) *size = 0;
  if (!report || !blob) return GV_ERR_NOT_REPORT;
  if (!owner) return -1;
  // The two results change places: gvGetChanges returns the length and hands back the row count,
  // while this call returns the row count and puts the length in size. The size pointer is
  // optional, the blob pointer is not.
  return gvRecover(owner, int32_t{-1}, [&] {
    int32_t rows = 0;
    const int32_t length = gvGetChanges(owner, blob, &rows);
    if (length < 0) return int32_t{-1};
    if (size) *size = length;
    return rows;
  });
}

int32_t gvReportSetChanges(GVGridvale* report, const void* blob, int32_t length) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!report || !blob) return GV_ERR_NOT_REPORT;
  // A report without row data gets GV_ERR_NOT_REPORT here, whereas gvReportGetChanges answers -1
  // for it.
  if (!owner) return GV_ERR_NOT_REPORT;
  return gvRecover(owner, int32_t{-1}, [&] { return static_cast<int32_t>(gvSetChanges(owner, blob, length)); });
}

int32_t gvReportShareData(GVGridvale* report, GVGridvale* other) {
  GVInstance* instance = gvOpInstance(report);
  GVInstance* primary = gvOpInstance(other);
  if (!instance || !primary || instance == primary) return GV_ERR_NOT_REPORT;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) return GV_ERR_NOT_REPORT;
  // Sharing attaches to the real owner of the rows, so no chains form: if B already shows A's
  // rows, sharing C with B attaches C to A.
  primary = gvRowsOwner(primary);
  // Tested again after the owner is resolved, because the other report may already show this
  // report's rows; without it the instance would be shared with itself.
  if (primary == instance) return GV_ERR_NOT_REPORT;
  const int result = gvRecover(instance, -5, [&] { return gvShareData(primary, instance); });
  // The engine signals success with 0, callers of this operation expect 1.
  return result == 0 ? 1 : -5;
}

int32_t gvReportShareDataOff(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, -5, [&] { return gvShareDataOff(instance, instance); });
}

int32_t gvReportResetUpdate(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* owner = gvOpRowsOwner(report);
  // No row data means there are no update flags to reset, which counts as success.
  if (!owner) return 1;
  return gvRecover(owner, -1, [&] { return gvResetUpdate(owner); });
}

int32_t gvReportGroupCalc(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (!instance->rowData) return 1;
  return gvRecover(instance, -1, [&] {
    // The order matters: breaks first, then aggregates and paging, and Refresh last so that it
    // shows the new figures.
    gvComputeGroupBreaks(instance, 1);
    gvRecalcAggregatesAndPage(instance);
    report->Refresh();
    return 1;
  });
}

int32_t gvReportRetrieveArguments(GVGridvale* report, int32_t count, const GVRetrieveValues* arguments) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  // The stated count has to agree with the one inside the argument set before the set is passed
  // on.
  if (arguments && count != arguments->count) return -1;
  if (!arguments && count > 0 && instance->rowData) {
    // A count without values (the host could not build them): the retrieve reports
    // the count it was given against the declared one.
    const GVRetrieveArgList* declared = instance->rowData->retrieveArgs;
    // With two declared arguments, a count of 2 without values ends here with -1. A count of 3
    // goes on to the retrieve with a set of three empty values, so that the mismatch is reported
    // there.
    if (count == (declared ? declared->count : 0)) return -1;
    GVRetrieveValues* empty = gvNewRetrieveArgs(instance, count);
    const int32_t result = empty ? gvReportRetrieve(report, 0, empty) : -1;
    // The empty set belongs to this function, and it is freed only after the retrieve has finished
    // with it.
    if (empty) gvFreeRetrieveArgs(instance, empty);
    return result;
  }
  return gvReportRetrieve(report, 0, arguments);
}

int32_t gvReportUpdate(GVGridvale* report, int32_t accept, int32_t reset) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  gvInkSaveActiveCells(instance);  // the rows are written with what the pen wrote
  // This calls the overload that takes an instance, not itself. Its last argument has the opposite
  // sense: a nonzero reset is passed as 0.
  return gvReportUpdate(instance, accept, reset ? 0 : 1);
}

int32_t gvReportReselectRow(GVGridvale* report, int32_t row) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!report) return GV_ERR_NOT_REPORT;
  if (!owner) return -1;
  const int32_t result = gvRecover(owner, int32_t{-1}, [&] { return static_cast<int32_t>(gvReselectRow(owner, row)); });
  // Sharing reports hear of the one row that was read again, by its 0-based index, and only on
  // success. The owner's row data cannot be null here, since gvOpRowsOwner returns an owner only
  // when it has some.
  if (result == 1 && owner->rowData->sharingList) gvNotifySharingInstances(owner, row - 1);
  return result;
}

// --- finding rows -----------------------------------------------------------------------------

namespace {

// The find expression kept with the table: compiled again only when the text or the
// instance's expression context changed.
struct FindCache {
  // A copy from the instance pool, compared with wcscmp, so a difference in case or spacing
  // already forces a new compile.
  wchar_t* text;
  GVExprNode* tree;
  // Kept only to compare addresses; it is never dereferenced through this field.
  const void* context;
};

// The returned tree stays owned by the cache: callers must not free it, and it is valid only until
// a call with another text or context. There is one slot per table, so alternating between two
// expressions compiles each time.
const GVExprNode* findExpression(GVInstance* instance, const wchar_t* text) {
  GVTableData* data = instance->rowData;
  // The context has to exist before the cache is looked at, because its address is part of the
  // match.
  if (!instance->exprContext) gvExprContextInit(instance);
  if (!instance->exprContext) return nullptr;
  auto* cache = static_cast<FindCache*>(data->findExpression);
  if (cache && cache->tree && cache->context == instance->exprContext && cache->text && wcscmp(cache->text, text) == 0)
    return cache->tree;
  if (!cache) {
    // The frees further down read the fields of a new record as well, so this relies on
    // gvInstanceAlloc returning zeroed memory.
    cache = static_cast<FindCache*>(gvInstanceAlloc(instance, sizeof(FindCache)));
    if (!cache) return nullptr;
    data->findExpression = cache;
  }
  // The old tree and text are released and the record emptied before compiling, so a failed
  // compile leaves an empty cache rather than pointers to freed memory.
  if (cache->tree) gvExprFreeTree(instance->pool, cache->tree);
  if (cache->text) KcPoolFree(instance->pool, cache->text);
  *cache = FindCache{};
  cache->tree = gvExprCompile(instance, text, GV_EXPR_VALUE_BOOLEAN, 0);
  if (!cache->tree) return nullptr;
  // Stored only after a successful compile. If the copy comes back null, the tree still serves
  // this call and the next one compiles again.
  cache->text = gvInstanceStrDup(instance, text);
  cache->context = instance->exprContext;
  return cache->tree;
}

const GVDataBuffer* bufferOf(GVGridvale* report, int32_t buffer) {
  const GVTableData* data = gvOpRowData(report);
  return data ? data->BufferByKind(buffer) : nullptr;
}

uint16_t rowState(const GVDataBuffer* buffer, int32_t index) {
  const GVRowHeader* header = gvRowHeader(buffer->RowAt(index));
  // A row without a header reads as state 0, so callers treat it as unmodified. The buffer must
  // not be null.
  return header ? header->state : 0;
}

bool isNestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

}  // namespace

int32_t gvReportFindRow(GVGridvale* report, const wchar_t* expression, int32_t start, int32_t end, int32_t buffer) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !expression || !instance->rowData) return GV_ERR_NOT_REPORT;
  const int32_t rows = instance->rowData->RowCount(buffer);
  if (buffer < 0 || buffer > 2) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-5}, [&] {
    const GVExprNode* tree = findExpression(instance, expression);
    // Compiled before the check for an empty buffer, so a bad expression gives -5 even when there
    // are no rows.
    if (!tree) return int32_t{-5};
    if (rows <= 0) return int32_t{0};
    // Both ends are limited to existing rows and their order sets the direction. With 10 rows,
    // start 50 and end 3 search backwards from row 10 to row 3.
    const int32_t from = std::clamp(start, 1, rows), to = std::clamp(end, 1, rows);
    const int32_t step = from <= to ? 1 : -1;
    GVEvalContext context;
    // The end is tested after the row is evaluated, so both ends are included and a range of one
    // row is still examined.
    for (int32_t r = from;; r += step) {
      gvEvalContextInit(&context, instance, r - 1, buffer);
      // Only a result of exactly 1 is a match; whatever else the evaluation returns moves the
      // search on.
      if (gvEvalBoolean(tree, &context) == 1) return r;
      if (r == to) break;
    }
    return int32_t{0};
  });
}

int32_t gvReportFindGroupChange(GVGridvale* report, int32_t start, int32_t level) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return GV_ERR_NOT_REPORT;
  // Level 0 means any group. Level 2 tests the nodes whose own level is below 2; the walk stops at
  // the first node beyond that, so the list must run from outer to inner groups.
  if (level < 0 || level > instance->groupCount) return -1;
  const int32_t rows = instance->rowData->RowCount(0);
  return gvRecover(instance, int32_t{-5}, [&] {
    GVGroupNode* nodes = gvGroupNodes(instance);
    GVEvalContext context;
    gvEvalContextInit(&context, instance, 0, GV_EVAL_PRIMARY);
    for (int32_t r = std::max(start, 1); r <= rows; ++r) {
      // The first row always starts a group and has no predecessor; without this return the
      // comparison would use index -1.
      if (r == 1) return r;
      // The row breaks when a grouping value of the level, or of an outer level, differs
      // from the row before.
      for (GVGroupNode* node = nodes; node && (level == 0 || node->level < level); node = node->next)
        for (uint16_t k = 0; k < node->byCount; ++k)
          if (node->by[k] && gvGroupExprDiffers(node->by[k], &context, r - 1, r - 2)) return r;
    }
    return int32_t{0};
  });
}

int32_t gvReportFindRequired(GVGridvale* report, int32_t buffer, int32_t* row, int32_t* column, wchar_t* columnName,
                             int32_t modifiedOnly) {
  GVInstance* instance = gvOpInstance(report);
  const GVTableData* data = gvOpRowData(report);
  // Deleted rows cannot be searched. Row and column are both input and output, so null pointers
  // are refused.
  if (!instance || !row || !column || (buffer != 0 && buffer != 2)) return GV_ERR_NOT_REPORT;
  if (columnName) columnName[0] = L'\0';
  const GVDataBuffer* rows = data ? data->BufferByKind(buffer) : nullptr;
  const int columns = data ? data->ColumnCount() : 0;
  // The scan includes the given cell: from row 3, column 5 it finishes row 3 and then starts row 4
  // at column 1. To continue after a hit, the caller must advance the column first.
  int32_t r = std::max(*row, 1);
  int c = std::max(*column, 1);
  for (; rows && r <= rows->rowCount; ++r, c = 1) {
    // Skipping a row still runs the loop's step, which sets the column back to 1 for the next row.
    if (modifiedOnly && !(rowState(rows, r - 1) & GV_ROW_MODIFIED)) continue;
    for (; c <= columns; ++c) {
      const GVColumnEntry& entry = data->columns[c];
      const auto* gob = reinterpret_cast<const GVColumnGobRecord*>(entry.boundControl);
      // The kind test has to come before gvEditRequired, because the cast above is valid only for
      // column objects.
      if (!gob || entry.boundControl->kind != GV_GOB_COLUMN || !gvEditRequired(gob)) continue;
      GVFetchedItem value(rows, r - 1, c);
      if (value) continue;
      *row = r;
      *column = c;
      // The name of the bound object wins over the table column's name. A caller's name buffer
      // must have room for GV_REPORT_NAME_BUFFER characters.
      const wchar_t* name = entry.boundControl->name ? entry.boundControl->name : entry.name;
      gvOpCopyText(name, columnName, GV_REPORT_NAME_BUFFER);
      return 1;
    }
  }
  *row = 0;
  // The column keeps its input value; the zero row and the zero result tell that nothing was
  // found.
  return 0;
}

int32_t gvReportNextModifiedRow(GVGridvale* report, int32_t start, int32_t buffer) {
  GVInstance* instance = gvOpInstance(report);
  const GVDataBuffer* rows = bufferOf(report, buffer);
  if (!instance || !rows || (instance->stateFlags & GV_STATE_QUERY_MODE)) return GV_ERR_NOT_REPORT;
  // The 1-based number of the last hit is also the 0-based index of the row after it. Passing 4
  // starts at row 5, so a caller can begin with 0 and feed back each result until it gets 0.
  for (int32_t r = std::max(start, 0); r < rows->rowCount; ++r)
    if (rowState(rows, r) & GV_ROW_MODIFIED) return r + 1;
  return 0;
}

int32_t gvReportRowId(GVGridvale* report, int32_t row, int32_t buffer) {
  const GVDataBuffer* rows = bufferOf(report, buffer);
  if (!rows) return GV_ERR_NOT_REPORT;
  // Row 0 and negative numbers are caught before the subtraction could produce a negative index.
  const GVRowHeader* header = row >= 1 ? gvRowHeader(rows->RowAt(row - 1)) : nullptr;
  return header ? header->rowId : -1;
}

int32_t gvReportRowFromId(GVGridvale* report, int32_t id, int32_t buffer) {
  const GVDataBuffer* rows = bufferOf(report, buffer);
  if (!rows) return GV_ERR_NOT_REPORT;
  if (id < 1) return -1;
  return rows->FindRowById(id) + 1;
}

// --- selection ----------------------------------------------------------------------------

namespace {

// With make false this only looks and may return null for a row that has no layout of its own.
// With make true it creates one, though null is still possible, so callers check in both cases.
GVRowLayout* ownLayout(GVInstance* instance, int32_t index, bool make) {
  GVTableData* data = instance->rowData;
  void** row = data && data->primary ? data->primary->RowAt(index) : nullptr;
  if (!row) return nullptr;
  GVRowLayout* layout = gvRowOwnLayout(data, row);
  return layout || !make ? layout : gvMakeOwnLayout(data, data->primary, index);
}

}  // namespace

int32_t gvReportSelectRow(GVGridvale* report, int32_t row, int32_t select, int32_t repaint) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || isNestedChild(instance)) return GV_ERR_NOT_REPORT;
  const int32_t rows = instance->rowData ? instance->rowData->RowCount(0) : 0;
  if (row < 0 || row > rows) return -1;
  // Row 0 stands for all rows: with 8 rows the loop covers indexes 0 to 7, while row 5 covers
  // index 4 alone.
  for (int32_t r = row ? row - 1 : 0; r < (row ? row : rows); ++r) {
    // A layout is created only to set the bit. When deselecting, a row without its own layout has
    // nothing to clear.
    GVRowLayout* layout = ownLayout(instance, r, select != 0);
    if (!layout) continue;
    // Only the selection bit may change, since the same flags also record whether a row has its
    // own height.
    if (select) layout->flags |= GV_LAYOUT_SELECTED;
    else layout->flags &= static_cast<uint16_t>(~GV_LAYOUT_SELECTED);
  }
  if (repaint && instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, FALSE);
  return 1;
}

int32_t gvReportIsRowSelected(GVGridvale* report, int32_t row) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (isNestedChild(instance)) return 0;
  const int32_t rows = instance->rowData ? instance->rowData->RowCount(0) : 0;
  // A row outside the range gives -1, which keeps it apart from the 0 of an unselected row.
  if (row < 1 || row > rows) return -1;
  const GVRowLayout* layout = ownLayout(instance, row - 1, false);
  return layout && (layout->flags & GV_LAYOUT_SELECTED) ? 1 : 0;
}

int32_t gvReportNextSelectedRow(GVGridvale* report, int32_t start) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (isNestedChild(instance)) return 0;
  const int32_t rows = instance->rowData ? instance->rowData->RowCount(0) : 0;
  // Uses the same stepping as gvReportNextModifiedRow: the previous result passed as start
  // continues with the following row.
  for (int32_t r = std::max(start, 0); r < rows; ++r) {
    const GVRowLayout* layout = ownLayout(instance, r, false);
    if (layout && (layout->flags & GV_LAYOUT_SELECTED)) return r + 1;
  }
  return 0;
}

// --- discarding and moving rows -------------------------------------------------------------

namespace {

GVDataBuffer* writableBuffer(GVTableData* data, int32_t kind) {
  if (!data || kind < 0 || kind > 2) return nullptr;
  // The delete and filter buffers are created on first use and then belong to the table. The
  // nothrow form yields null instead of an exception, so callers must check the returned buffer.
  if (kind == 1 && !data->deleted) data->deleted = new (std::nothrow) GVDeleteBuffer(data->instance, data);
  if (kind == 2 && !data->filter) data->filter = new (std::nothrow) GVFilterBuffer(data->instance, data);
  return data->BufferByKind(kind);
}

// After rows of the owner changed in bulk: groups, aggregates, the shown rows, the
// reports that share them and the picture.
void rowsChanged(GVInstance* owner) {
  GVTableData* data = owner->rowData;
  data->flags |= GV_TABLE_ROWS_CHANGED;
  const int32_t rows = data->RowCount(0);
  // Keeps the current row inside the remaining rows; with none left it becomes -1.
  if (data->currentRow >= rows) data->currentRow = rows - 1;
  if (data->sharingList) {
    // Sharing reports are attached to the changed rows again before they are notified.
    gvSharingReshare(owner);
    gvNotifySharingInstances(owner, 0);
  }
  gvRecalcGroups(owner);
  gvRecalcAggregatesAndPage(owner);
  if (owner->report) owner->report->Refresh();
}

// Takes the rows [first, last) out of a buffer, closing the gap.
void cutRows(GVDataBuffer* buffer, int32_t first, int32_t last) {
  // Runs from the last row down, so a removal does not shift the ones still to go. The records
  // themselves must already be freed or held elsewhere, as a move inserts them again afterwards.
  for (int32_t r = last - 1; r >= first; --r) buffer->RemoveRowAt(r);
}

// A new row record for the target buffer holding copies of the source row's values,
// not yet placed in the buffer.
void** copiedRow(GVTableData* target, GVDataBuffer* into, const GVDataBuffer* from, int32_t index) {
  GVInstance* instance = into->instance;
  const int32_t at = into->rowCount;
  // Keeps a spare slot: with a capacity of 100, growth starts at 99 rows. A buffer that has no row
  // array yet gets its first one.
  if (into->rowCount + 1 >= into->capacity && !(into->rows ? into->GrowStep() : into->AllocRows())) return nullptr;
  void** row = into->NewRow(at);
  if (!row) return nullptr;
  for (int c = 1; c <= target->ColumnCount(); ++c) {
    const GVColumnEntry& e = target->columns[c];
    // Computed fields and blobs are skipped, so a copied row does not carry blob contents.
    if (e.IsComputed() || e.IsBlob()) continue;
    GVFetchedItem value(from, index, c);
    // The value is duplicated in the target's instance, so the source row can be freed without
    // touching the copy.
    void* copy = gvItemCopyValue(instance, value.get(), e.type);
    row[c] = gvStoreItemSlot(instance, c, into->storageKind, nullptr, copy);
  }
  if (GVRowHeader* header = gvRowHeader(row)) header->state = GV_ROW_NEW | GV_ROW_MODIFIED;
  // The record belongs to the caller until InsertRowAt places it. The row count has not moved, so
  // the next copy uses this same slot.
  into->rows[at] = nullptr;
  return row;
}

}  // namespace

int32_t gvReportRowsDiscard(GVGridvale* report, int32_t start, int32_t end, int32_t buffer) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!report) return GV_ERR_NOT_REPORT;
  GVTableData* data = owner ? owner->rowData : nullptr;
  GVDataBuffer* rows = data ? data->BufferByKind(buffer) : nullptr;
  if (!rows || start < 1 || end < start) return GV_ERR_NOT_REPORT;
  if (start > rows->rowCount) return -1;
  return gvRecover(owner, int32_t{-1}, [&] {
    const int32_t last = std::min(end, rows->rowCount);
    // The rows are freed outright and do not pass through the delete buffer, so they do not add to
    // the deleted count.
    for (int32_t r = start - 1; r < last; ++r) {
      gvFreeRowRecord(owner, data, rows, rows->rows[r]);
      rows->rows[r] = nullptr;
    }
    cutRows(rows, start - 1, last);
    // Discarding rows 3 to 5 moves a current index of 7 to 4. A current index of 3, inside the
    // range, becomes 2 or the last remaining row; the row count used is the one after the cut.
    if (buffer == 0 && data->currentRow >= start - 1)
      data->currentRow =
          data->currentRow >= last ? data->currentRow - (last - start + 1) : std::min(start - 1, rows->rowCount - 1);
    rowsChanged(owner);
    return int32_t{1};
  });
}

int32_t gvReportRowsTransfer(GVGridvale* report, int32_t start, int32_t end, int32_t sourceBuffer, GVGridvale* target,
                             int32_t targetRow, int32_t targetBuffer, int32_t move) {
  GVInstance* owner = gvOpRowsOwner(report);
  GVInstance* into = gvOpRowsOwner(target);
  if (!report || !target || !owner || !into) return GV_ERR_NOT_REPORT;
  GVTableData* from = owner->rowData;
  GVTableData* to = into->rowData;
  GVDataBuffer* source = from->BufferByKind(sourceBuffer);
  if (!source || targetBuffer < 0 || targetBuffer > 2) return GV_ERR_NOT_REPORT;
  if (start < 1 || end < start || start > source->rowCount || targetRow < 0) return -1;
  // Rows of one owner have the same columns by nature, so types are compared only between two
  // owners.
  if (owner != into && !gvSameColumnTypes(from, to)) return -3;
  return gvRecover(owner, int32_t{-1}, [&] {
    const int32_t last = std::min(end, source->rowCount);
    const int32_t count = last - start + 1;
    // Obtained before any source row is touched, so a failure here leaves both reports as they
    // were.
    GVDataBuffer* destination = writableBuffer(to, targetBuffer);
    if (!destination) return int32_t{-1};
    // The rows, in order, as records of the target: the records themselves when they
    // move within one set of rows, else copies.
    std::vector<void**> records;
    records.reserve(static_cast<size_t>(count));
    // Moved records keep their state, while copies are marked new and modified by copiedRow.
    const bool sameRows = owner == into && move;
    for (int32_t r = start - 1; r < last; ++r) {
      if (sameRows) {
        records.push_back(source->rows[r]);
        continue;
      }
      void** copy = copiedRow(to, destination, source, r);
      if (!copy) break;
      records.push_back(copy);
    }
    if (move) {
      if (!sameRows)
        for (int32_t r = start - 1; r < last; ++r) gvFreeRowRecord(owner, from, source, source->rows[r]);
      cutRows(source, start - 1, last);
    }
    // Worked out after the cut, so within one buffer the target counts the remaining rows. Moving
    // rows 2 and 3 of 10 to row 6 leaves 8, and they become rows 6 and 7. Zero or a number past
    // the end appends.
    int32_t at = targetRow < 1 || targetRow > destination->rowCount ? destination->rowCount + 1 : targetRow;
    const int32_t height = into->detailBand ? gvUnitsToPixelsY(into, into->detailBand->height) : 0;
    for (void** record : records) {
      // A new row moved into the delete buffer was never saved: nothing to delete.
      const GVRowHeader* header = gvRowHeader(record);
      if (targetBuffer == 1 && header && (header->state & GV_ROW_NEW)) {
        gvFreeRowRecord(into, to, destination, record);
        continue;
      }
      // A record that could not be placed has no other owner, so it is freed here, and the
      // position does not advance.
      if (destination->InsertRowAt(at, record, height) < 0) {
        gvFreeRowRecord(into, to, destination, record);
        continue;
      }
      ++at;
    }
    // Within one owner the call for the target covers both buffers, so the work is not done twice.
    if (move && owner != into) rowsChanged(owner);
    rowsChanged(into);
    return int32_t{1};
  });
}

int32_t gvReportSetDetailHeight(GVGridvale* report, int32_t start, int32_t end, int32_t height) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->detailBand || !instance->rowData) return GV_ERR_NOT_REPORT;
  // A band that sizes itself refuses fixed row heights.
  if (instance->detailBand->autoSize) return GV_ERR_NOT_REPORT;
  const int32_t rows = instance->rowData->RowCount(0);
  if (start < 1 || start > rows || end < start || end < 1) return -1;
  return gvRecover(instance, int32_t{-1}, [&] {
    // Switches the layout to individual row heights, as dragging a row's edge does. Unlike most
    // operations here, success is 0; an end past the last row is cut to it.
    instance->modeFlags |= GV_LAYOUT_MODE_ROW_HEIGHTS;
    for (int32_t r = start; r <= std::min(end, rows); ++r) gvSetRowDetailHeight(instance, r - 1, height);
    report->Refresh();
    return int32_t{0};
  });
}

namespace {

// Where the save of the rows' owner stands while the host handles its statement's
// notification; false when no save is seen running (or for a nested child).
bool savePosition(GVGridvale* report, int32_t* buffer, int32_t* row) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || isNestedChild(instance)) return false;
  GVInstance* owner = gvRowsOwner(instance);
  // The report's own save is asked first, then that of the rows' owner. Either output may be null,
  // as each of the two callers wants one value.
  return gvSavePosition(instance, buffer, row) || (owner && gvSavePosition(owner, buffer, row));
}

}  // namespace

int32_t gvReportUpdateStatusRow(GVGridvale* report) {
  int32_t row = 0;
  return savePosition(report, nullptr, &row) ? row : -5;
}

int32_t gvReportUpdateStatusBuffer(GVGridvale* report) {
  int32_t buffer = 0;
  return savePosition(report, &buffer, nullptr) ? buffer : -5;
}
