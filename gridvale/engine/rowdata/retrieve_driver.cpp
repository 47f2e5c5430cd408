#include "rowdata/retrieve_driver.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "core/notify.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/control_requests.h"
#include "rowdata/data_notify.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

// Switches query mode off for the time of an operation on the real rows.
class QueryModeOff {
 public:
  explicit QueryModeOff(GVInstance* instance) : instance_(instance) {
    on_ = (instance->stateFlags & GV_STATE_QUERY_MODE) != 0;
    instance->stateFlags &= ~GV_STATE_QUERY_MODE;
  }
  ~QueryModeOff() {
    if (on_ && gvIsKnownInstance(instance_)) instance_->stateFlags |= GV_STATE_QUERY_MODE;
  }
  QueryModeOff(const QueryModeOff&) = delete;
  QueryModeOff& operator=(const QueryModeOff&) = delete;
  bool WasOn() const { return on_; }

 private:
  GVInstance* instance_;
  bool on_;
};

// The group break records and results a row's own view holds.
void freeRowGroups(GVInstance* instance, GVTableData* data, void** row) {
  GVRowLayout* layout = gvRowOwnLayout(data, row);
  if (!layout) return;
  gvFreeRowGroupResults(instance, layout);
  if (auto* record = static_cast<GVGroupRowRecord*>(layout->groupBreak)) {
    if (record->startArray) KcPoolFree(instance->pool, record->startArray);
    if (record->endArray) KcPoolFree(instance->pool, record->endArray);
    KcPoolFree(instance->pool, record);
    layout->groupBreak = nullptr;
  }
}

// Frees the rows of a buffer and empties it. A filter or delete buffer's array is
// freed too unless other instances may share it.
void emptyBuffer(GVInstance* instance, GVTableData* data, GVDataBuffer* buffer, bool ownsArray) {
  if (!buffer) return;
  if (buffer->rows) {
    for (int32_t r = 0; r < buffer->rowCount; ++r) freeRowGroups(instance, data, buffer->rows[r]);
    buffer->FreeRows();
    if (buffer->Kind() != 0 && ownsArray) KcPoolFree(instance->pool, buffer->rows);
  }
  if (buffer->Kind() != 0) buffer->rows = nullptr;
  buffer->Reset();
}

bool argumentsMissing(const GVTableData* data) {
  const bool declared = data->retrieveArgs && data->retrieveArgs->count > 0;
  const auto* stored = static_cast<const GVRetrieveValues*>(data->retrieveValues);
  return declared && (!stored || stored->count == 0);
}

}  // namespace

void gvTableClearData(GVInstance* instance, int repaint) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return;
  const bool ownsArrays = !data->sharingList && (!data->primaryInstance || data->primaryInstance == instance);
  // The nested children's rows of these rows go with them, and so does the storage a
  // report file kept those rows in: the next rows are others.
  gvRequestRowsCleared(instance);
  gvLoaderRequests().rowsCleared(instance);
  emptyBuffer(instance, data, data->deleted, ownsArrays);
  emptyBuffer(instance, data, data->filter, ownsArrays);
  emptyBuffer(instance, data, data->primary, true);
  data->lastRowId = 0;
  gvTruncateRowFile(instance);
  if (repaint) {
    gvComputeVisibleRows(instance, 0);
    data->currentRow = -1;
  }
}

int32_t gvRetrieve(GVInstance* instance, int redraw, const GVRetrieveValues* arguments) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->sourceKind == GV_SOURCE_NONE) return -1;
  // Retrieving with criteria typed: query mode ends first, so that the criteria rows
  // go back into their block and the data rows are the ones retrieved into.
  if ((instance->stateFlags & GV_STATE_QUERY_MODE) && data->queryCriteria) GVQueryMode(instance).Toggle(0);
  QueryModeOff queryMode(instance);
  if (queryMode.WasOn()) redraw = 0;
  std::unique_ptr<GVRetrieveBase> strategy = gvMakeRetrieveStrategy(instance);
  if (!strategy) return -1;
  gvClearRetrieveMessage(instance);
  if (arguments && !strategy->CheckArguments(instance, arguments)) return -1;

  ++instance->changeCount;
  const int32_t start = gvNotifyRetrieveStart(instance);
  if (start == 1) return -9;
  // "Cancel All" of an earlier prompt holds for the retrieve it ended only.
  const bool noPrompt = (instance->viewFlags & GV_VIEW_NO_ARGUMENT_PROMPT) != 0;
  instance->viewFlags &= ~GV_VIEW_NO_ARGUMENT_PROMPT;
  if (argumentsMissing(data)) {
    // The user is asked through the control's argument dialog; a window-less report, or
    // one that suppresses dialogs, has nobody to ask.
    GVRetrieveValues* asked = nullptr;
    const int answer = noPrompt ? 0 : gvRequestRetrieveArguments(instance, &asked);
    if (!gvIsKnownInstance(instance)) return -1;
    instance->viewFlags &= ~GV_VIEW_NO_ARGUMENT_PROMPT;
    data = instance->rowData;
    const bool stored = answer == 1 && asked && data && strategy->CheckArguments(instance, asked);
    if (asked) gvFreeRetrieveArgs(instance, asked);
    if (!stored) {
      if (data) gvNotifyRetrieveEnd(data);
      return -1;
    }
  }
  // A report showing computed crosstab rows retrieves the rows of its source and computes
  // its own from them.
  int32_t computed = -1;
  if (gvRequestCrosstabRetrieve(instance, redraw, &computed)) {
    if (gvIsKnownInstance(instance) && instance->rowData) gvNotifyRetrieveEnd(instance->rowData);
    return computed;
  }
  if (start != 2) gvTableClearData(instance, redraw);
  if (redraw) data->flags |= GV_TABLE_RETRIEVE_STATE2;
  else data->flags &= ~GV_TABLE_RETRIEVE_STATE2;

  const int result =
      strategy->Run(instance, static_cast<const GVRetrieveValues*>(data->retrieveValues), redraw, redraw, 0);
  data = instance->rowData;
  if (!data) return -1;
  if (result != -17) {
    gvComputeVisibleRows(instance, 0);
    // The editor goes to the first row of the new rows; criteria typed in query mode
    // keep their place.
    if (!queryMode.WasOn() && instance->presentationStyle != GV_PRESENTATION_RICHTEXT) {
      gvRequestPlaceEditor(instance);
      if (!gvIsKnownInstance(instance)) return -1;
      data = instance->rowData;
      if (!data) return -1;
    }
  }
  if (!(data->flags & GV_TABLE_CURSOR_OPEN)) {
    gvNotifyRetrieveEnd(data);
    data->flags &= ~GV_TABLE_RETRIEVE_STATE2;
  }
  if (result <= 0) return -1;
  return data->primary ? data->primary->rowCount : 0;
}

int gvRetrieveMore(GVInstance* instance, int allRows) {
  std::unique_ptr<GVRetrieveBase> strategy = gvMakeRetrieveStrategy(instance);
  return strategy ? strategy->RetrieveMore(instance, allRows) : 0;
}

int gvRetrieveCancel(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return GV_ERR_NOT_REPORT;
  data->flags |= GV_TABLE_RETRIEVE_CANCEL;
  return 0;
}

int gvRetrieveClose(GVInstance* instance) {
  if (std::unique_ptr<GVRetrieveBase> strategy = gvMakeRetrieveStrategy(instance)) strategy->Close();
  return 1;
}

int gvReset(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 1;
  QueryModeOff queryMode(instance);
  ++instance->changeCount;
  gvTableClearData(instance, queryMode.WasOn() ? 0 : 1);
  gvRecalcAggregates(instance);
  if (!queryMode.WasOn()) gvComputeVisibleRows(instance, 0);
  if (data->sourceKind == GV_SOURCE_UNBOUND) data->flags &= ~0x200000u;
  return 1;
}
