// Sharing one set of rows between instances: attaching and detaching, the views of the
// rows, and keeping the sharing instances in step with the primary.
#include "rowdata/share_rows.h"

#include <string.h>

#include <vector>

#include "core/instance.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "core/band_record.h"
#include "rowdata/accept_text.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The sharing instances of a primary, copied out of its list so that the walk does not
// move the list's own cursor (callers may be walking it).
std::vector<GVInstance*> sharers(const GVTableData* data) {
  std::vector<GVInstance*> out;
  // A missing table record or an instance nobody shares with gives an empty vector, so callers can
  // loop over the result without testing first.
  auto list = static_cast<KCLIST>(data ? data->sharingList : nullptr);
  if (!list) return out;
  void* saved = KcListCurrent(list);
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) out.push_back(static_cast<GVInstance*>(item));
  // Put the cursor back where it was.
  for (void* item = KcListFirst(list); item && item != saved; item = KcListNext(list)) {
  }
  return out;
}

// The pixel height a new view record starts with; an instance without a detail band gets 0.
int32_t detailHeight(const GVInstance* instance) {
  const GVBandRecord* detail = instance->detailBand;
  return detail ? gvUnitsToPixelsY(instance, detail->height) : 0;
}

// A new view record of a row for `viewer`, from the rows owner's pool.
GVRowLayout* newLayout(GVInstance* owner, GVInstance* viewer) {
  // The group results trail the record, one uint32_t per group of the viewer, so the size depends
  // on the viewer and not on the owner. With few or no groups the sum can fall below the declared
  // struct, hence the lower bound.
  size_t bytes = offsetof(GVRowLayout, groupResults) + sizeof(uint32_t) * viewer->groupCount;
  if (bytes < sizeof(GVRowLayout)) bytes = sizeof(GVRowLayout);
  auto* layout = static_cast<GVRowLayout*>(gvInstanceAlloc(owner, bytes));
  if (!layout) return nullptr;
  layout->height = detailHeight(viewer);
  layout->instance = viewer;
  return layout;
}

// Fills `out` in the order primary, deleted, filter. An entry may be null when the record has no
// such buffer, so each loop over them tests for it.
GVDataBuffer* const* buffersOf(const GVTableData* data, GVDataBuffer* out[3]) {
  out[0] = data->primary;
  out[1] = data->deleted;
  out[2] = data->filter;
  return out;
}

// Sets the y offsets of one view over a buffer's rows, as the rows follow each other.
void layOutView(GVInstance* viewer, GVDataBuffer* buffer, int16_t view) {
  const int32_t across = viewer->rowsPerDetail > 0 ? viewer->rowsPerDetail : 1;
  int32_t y = 0;
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
    GVRowHeader* header = gvRowHeader(buffer->rows[r]);
    GVRowLayout* layout = header && header->views ? header->views[view] : nullptr;
    if (!layout) continue;
    // With several rows across, y grows only at the first row of a line. For 3 across and a height
    // of 20, rows 0-2 get 0, rows 3-5 get 20 and row 6 gets 40.
    if (r > 0 && r % across == 0) y += layout->height;
    layout->yOffset = y;
  }
}

// Gives every row of the primary's buffers one more view, for `viewer`, at `view`.
bool addViews(GVInstance* owner, GVInstance* viewer, int16_t view, int16_t count) {
  GVDataBuffer* buffers[3];
  buffersOf(owner->rowData, buffers);
  for (GVDataBuffer* buffer : buffers) {
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
      GVRowHeader* header = gvRowHeader(buffer->rows[r]);
      // A row not laid out yet gets its views when it is.
      if (!header || !header->views) continue;
      // `count` is the new number of views including this one, so the pointer array grows by one
      // slot. It belongs to the owner's pool, like the view records in it.
      auto* views = static_cast<GVRowLayout**>(
          KcPoolRealloc(owner->pool, header->views, sizeof(GVRowLayout*) * static_cast<size_t>(count), owner->subPool));
      if (!views) return false;
      header->views = views;
      views[view] = newLayout(owner, viewer);
      if (!views[view]) return false;
    }
    // Only the primary buffer's rows are given y offsets here; views of deleted and filtered rows
    // keep what newLayout set.
    if (buffer == owner->rowData->primary) layOutView(viewer, buffer, view);
  }
  return true;
}

// `count` must still be the number of views before the removal, since it bounds the shift of the
// pointers.
void removeViews(GVInstance* owner, GVInstance* viewer, int16_t view, int16_t count) {
  GVDataBuffer* buffers[3];
  buffersOf(owner->rowData, buffers);
  for (GVDataBuffer* buffer : buffers) {
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
      GVRowHeader* header = gvRowHeader(buffer->rows[r]);
      if (!header || !header->views) continue;
      if (GVRowLayout* layout = header->views[view]) {
        // The group results hang off the view record, so they go first, while the record still
        // exists.
        gvFreeRowGroupResults(viewer, layout);
        KcPoolFree(owner->pool, layout);
      }
      // Closes the gap so that view indexes stay dense. With 4 views and view 1 removed, 2 moves
      // to 1, 3 moves to 2, and slot 3 becomes null; the array itself is not shrunk.
      for (int16_t v = view; v + 1 < count; ++v) header->views[v] = header->views[v + 1];
      header->views[count - 1] = nullptr;
    }
  }
}

// The record takes the other record's rows: arrays, counts and capacities (shared, not
// copied); the filter buffer without its filter expression.
void copyBuffersFrom(GVInstance* instance, GVTableData* data, const GVTableData* other) {
  // Buffers are created on demand. The sharing record keeps its own buffer objects, and only what
  // they point to is the primary's, so this has to run again whenever the primary's arrays or
  // counts change.
  if (!data->primary) data->primary = new (std::nothrow) GVDataBuffer(instance, data);
  if (data->primary && other->primary) data->primary->TakeRows(*other->primary);
  if (other->filter) {
    if (!data->filter) data->filter = new (std::nothrow) GVFilterBuffer(instance, data);
    if (data->filter) data->filter->TakeRows(*other->filter, 0);
  }
  if (other->deleted) {
    if (!data->deleted) data->deleted = new (std::nothrow) GVDeleteBuffer(instance, data);
    if (data->deleted) data->deleted->TakeRows(*other->deleted);
  }
}

// A sharing instance lets go of the rows: its buffers hold nothing of the primary's.
void dropSharedRows(GVTableData* data) {
  GVDataBuffer* buffers[3];
  buffersOf(data, buffers);
  for (GVDataBuffer* buffer : buffers) {
    if (!buffer) continue;
    // The pointer is only cleared, never freed: the rows and the array still belong to the
    // primary.
    buffer->rows = nullptr;
    buffer->rowCount = 0;
    buffer->capacity = 0;
  }
  data->currentRow = -1;
  data->currentColumnGob = -1;
}

// Frees the row arrays a record owns before it takes another's.
void freeOwnArrays(GVInstance* instance, GVTableData* data) {
  GVDataBuffer* buffers[3];
  buffersOf(data, buffers);
  for (GVDataBuffer* buffer : buffers) {
    if (!buffer || !buffer->rows) continue;
    buffer->FreeRows();
    KcPoolFree(instance->pool, buffer->rows);
    buffer->rows = nullptr;
    buffer->rowCount = 0;
    buffer->capacity = 0;
  }
}

// Undoes one sharing: the instance leaves the list, its view is taken out of every row, and the
// remaining instances are renumbered. Expects `sharing` to be in the list of `primary`.
void detach(GVInstance* primary, GVInstance* sharing) {
  GVTableData* pd = primary->rowData;
  GVTableData* sd = sharing->rowData;
  auto list = static_cast<KCLIST>(pd->sharingList);
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (item == sharing) {
      KcListRemoveCurrent(list);
      break;
    }
  // Needs the old view index and the old view count, so it runs before either is changed.
  removeViews(primary, sharing, sd->ownViewIndex, pd->viewsPerRow);
  --pd->viewsPerRow;
  dropSharedRows(sd);
  sd->primaryInstance = nullptr;
  sd->ownViewIndex = 0;
  sd->viewsPerRow = 1;
  gvComputeVisibleRows(sharing, 0);
  // The others keep their places in list order.
  int16_t index = 1;
  // Renumbering from 1 matches the shift in removeViews. If A, B and C hold views 1, 2 and 3 and A
  // leaves, B becomes 1 and C becomes 2. View 0 is never given to a sharing instance.
  for (GVInstance* other : sharers(pd)) {
    other->rowData->ownViewIndex = index++;
    other->rowData->viewsPerRow = pd->viewsPerRow;
  }
  // An empty list is destroyed and its pointer cleared, because a non-null `sharingList` is what
  // marks an instance as a primary elsewhere.
  if (KcListCount(list) == 0) {
    KcListDestroy(list);
    pd->sharingList = nullptr;
  }
  primary->stateFlags |= GV_STATE_AGGREGATES_DUE;
}

}  // namespace

int gvSameColumnTypes(const GVTableData* a, const GVTableData* b) {
  if (!a || !b || a->slotsPerRow != b->slotsPerRow) return 0;
  for (int c = 1; c <= a->ColumnCount(); ++c) {
    const int x = a->columns[c].type, y = b->columns[c].type;
    // DATE and DATETIME may stand for each other in either direction; all other types must match
    // exactly. Columns count from 1.
    const bool dates = (x == GV_COL_DATETIME || x == GV_COL_DATE) && (y == GV_COL_DATETIME || y == GV_COL_DATE);
    if (x != y && !dates) return 0;
  }
  return 1;
}

int gvShareData(GVInstance* primary, GVInstance* secondary) {
  GVTableData* pd = primary ? primary->rowData : nullptr;
  GVTableData* sd = secondary ? secondary->rowData : nullptr;
  // An instance that itself shares another's rows cannot act as primary, so sharing never forms a
  // chain.
  if (!pd || !sd || primary == secondary || pd->primaryInstance) return GV_ERR_NOT_REPORT;
  if (!gvSameColumnTypes(pd, sd)) return GV_ERR_NOT_REPORT;
  if (sd->primaryInstance) {
    if (sd->primaryInstance == primary) return 0;
    // Leaving the former primary comes before the reset and the freeing below: it empties the
    // buffers, so those steps cannot reach rows that the former primary still owns.
    gvShareDataOff(sd->primaryInstance, secondary);
  }
  // A secondary that has sharers of its own releases them all first, as they point into the rows
  // about to be freed.
  if (sd->sharingList) gvShareDataOff(secondary, secondary);
  if (sd->primary && sd->primary->rowCount > 0) gvReset(secondary);
  freeOwnArrays(secondary, sd);

  if (!pd->sharingList) pd->sharingList = KcListCreate(primary->pool, primary->subPool);
  if (!pd->sharingList || !KcListAppend(static_cast<KCLIST>(pd->sharingList), secondary)) return GV_ERR_NOT_REPORT;
  // The first sharer gets view 1 and raises the count from 1 to 2; the next gets view 2, and the
  // count becomes 3.
  const int16_t view = pd->viewsPerRow > 0 ? pd->viewsPerRow : 1;
  pd->viewsPerRow = static_cast<int16_t>(view + 1);
  sd->storageKind = pd->storageKind;
  sd->primaryInstance = primary;
  sd->ownViewIndex = view;
  // The secondary is already in the list, so this sets its count as well.
  for (GVInstance* other : sharers(pd)) other->rowData->viewsPerRow = pd->viewsPerRow;
  if (!addViews(primary, secondary, view, pd->viewsPerRow)) {
    detach(primary, secondary);
    return GV_ERR_NOT_REPORT;
  }
  gvSharingRefreshInstance(secondary, pd, 0, 0);
  return 0;
}

int gvShareDataOff(GVInstance* primary, GVInstance* other) {
  if (!primary || !other || !primary->rowData) return GV_ERR_NOT_REPORT;
  GVTableData* pd = primary->rowData;
  // An instance that passes itself while sharing is asking to leave its primary, so the call is
  // repeated with that primary.
  if (pd->primaryInstance && other == primary) return gvShareDataOff(pd->primaryInstance, primary);
  if (!pd->sharingList) return 0;
  if (other == primary) {
    // The list is read again after each detach, since detaching the last sharer destroys it; the
    // empty result then ends the loop.
    for (std::vector<GVInstance*> all = sharers(pd); !all.empty(); all = sharers(pd)) detach(primary, all.front());
    return 0;
  }
  for (GVInstance* s : sharers(pd))
    if (s == other) {
      detach(primary, other);
      break;
    }
  return 0;
}

void gvSharingRowAdded(GVInstance* primary, int32_t row, int kind) {
  GVTableData* pd = primary ? primary->rowData : nullptr;
  if (!pd || !pd->sharingList || kind < 0 || kind > 2) return;
  GVDataBuffer* source = pd->BufferByKind(kind);
  GVRowHeader* header = source ? gvRowHeader(source->RowAt(row)) : nullptr;
  for (GVInstance* s : sharers(pd)) {
    GVTableData* sd = s->rowData;
    // All sharers take the new arrays and counts whatever the kind, as adding a row may have moved
    // an array. Only a row of kind 0 goes on to get a view record.
    copyBuffersFrom(s, sd, pd);
    if (kind != 0 || !header || !header->views) continue;
    const int16_t view = sd->ownViewIndex;
    if (view <= 0 || view >= pd->viewsPerRow || header->views[view]) continue;
    GVRowLayout* layout = newLayout(primary, s);
    if (!layout) continue;
    const int32_t across = s->rowsPerDetail > 0 ? s->rowsPerDetail : 1;
    if (row > 0) {
      GVRowHeader* previous = gvRowHeader(source->RowAt(row - 1));
      GVRowLayout* before = previous && previous->views ? previous->views[view] : nullptr;
      // A row that starts a new line lies one height below its predecessor; otherwise it shares
      // the predecessor's offset. With 2 across, row 3 takes row 2's offset and row 4 adds a
      // height.
      if (before) layout->yOffset = before->yOffset + (row % across == 0 ? layout->height : 0);
    }
    header->views[view] = layout;
  }
}

void gvSharingReshare(GVInstance* primary) {
  GVTableData* pd = primary ? primary->rowData : nullptr;
  if (!pd || !pd->sharingList) return;
  for (GVInstance* s : sharers(pd)) copyBuffersFrom(s, s->rowData, pd);
}

// `keepCurrent` does not preserve the current row: it is set to -1 either way, and a nonzero value
// leaves it there for the caller to set.
void gvSharingRefreshInstance(GVInstance* sharing, GVTableData* primaryData, int32_t row, int keepCurrent) {
  if (!sharing || !sharing->rowData || !primaryData) return;
  GVTableData* sd = sharing->rowData;
  copyBuffersFrom(sharing, sd, primaryData);
  sd->currentRow = -1;
  sd->currentColumnGob = -1;
  if (sd->primary) layOutView(sharing, sd->primary, sd->ownViewIndex);
  gvRecalcAggregates(sharing);
  gvRecalcGroups(sharing);
  gvComputeVisibleRows(sharing, 0);
  if (!keepCurrent) sd->currentRow = sd->primary && sd->primary->rowCount > 0 ? row : -1;
}

int gvNotifySharingInstances(GVInstance* primary, int32_t row) {
  GVTableData* pd = primary ? primary->rowData : nullptr;
  if (!pd || !pd->sharingList) return 0;
  for (GVInstance* s : sharers(pd)) {
    gvSharingRefreshInstance(s, pd, row, 1);
    GVTableData* sd = s->rowData;
    // A row past the end falls back to row 0: with 5 rows, row 7 gives 0. Without rows the result
    // is -1.
    sd->currentRow = sd->primary && sd->primary->rowCount > 0 ? (row < sd->primary->rowCount ? row : 0) : -1;
  }
  return 0;
}

void gvSharingItemChanged(GVInstance* origin, int32_t row, int column) {
  GVInstance* owner = gvRowsOwner(origin);
  GVTableData* pd = owner ? owner->rowData : nullptr;
  if (!pd) return;
  // The owner is visited too, because the change may come from a sharing instance; the origin
  // itself is skipped below.
  std::vector<GVInstance*> visit{owner};
  for (GVInstance* s : sharers(pd)) visit.push_back(s);
  for (GVInstance* instance : visit) {
    if (instance == origin) continue;
    GVTableData* data = instance->rowData;
    if (!data || column < 1 || column > data->ColumnCount()) continue;
    // When this instance's current cell is the one that changed, its edit-changed flag is cleared.
    if (data->currentRow == row && data->columnGobIndex && data->currentColumnGob >= 0 &&
        data->currentColumnGob < data->columnGobCount) {
      const GVGobRecord* gob = data->columnGobIndex[data->currentColumnGob];
      if (gob && reinterpret_cast<const GVColumnGobRecord*>(gob)->columnNumber == column)
        instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;
    }
    if (GVGobRecord* gob = data->columns[column].boundControl) gvInvalidateGob(instance, gob, row, 0);
    gvRecalcComputedValues(instance);
    gvInvalidateGobList(instance, gvColumnDependencies(data, column), row);
  }
}

int gvSharingAcceptText(GVInstance* primary) {
  GVTableData* pd = primary ? primary->rowData : nullptr;
  if (!pd) return 1;
  // Stops at the first refusal with 0, leaving later sharers unasked. The primary's own edit text
  // is not accepted here.
  for (GVInstance* s : sharers(pd))
    if (gvAcceptText(s, nullptr, 0) == 0) return 0;
  return 1;
}
