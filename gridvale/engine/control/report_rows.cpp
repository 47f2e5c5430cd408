// Row operations of the report object: counts, inserting and deleting, change blobs,
// sharing, retrieving and saving.
#include "control/report_ops.h"

#include "control/change_blob_internal.h"
#include "control/recovery.h"
#include "control/report_ops_internal.h"
#include "rowdata/group_breaks.h"
#include "rowdata/reselect_internal.h"
#include "rowdata/row_buffers.h"
#include "rowdata/row_edit.h"
#include "rowdata/save_changes.h"
#include "rowdata/share_rows.h"
#include "rowdata/table_data.h"

int32_t gvReportDeletedCount(GVGridvale* report) {
  if (!report) return -5;
  const GVTableData* data = gvOpRowData(report);
  return data ? data->RowCount(1) : 0;
}

int32_t gvReportModifiedCount(GVGridvale* report) {
  if (!report) return -5;
  const GVTableData* data = gvOpRowData(report);
  if (!data) return 0;
  int32_t count = 0;
  for (const GVDataBuffer* buffer : {static_cast<const GVDataBuffer*>(data->primary),
                                     static_cast<const GVDataBuffer*>(data->filter)})
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
      const GVRowHeader* header = gvRowHeader(buffer->RowAt(r));
      if (header && (header->state & GV_ROW_MODIFIED)) ++count;
    }
  return count;
}

int32_t gvReportInsertRow(GVGridvale* report, int32_t row, int32_t) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  return gvRecover(instance, int32_t{-1}, [&] { return gvInsertRow(instance, row, 0, 0); });
}

int32_t gvReportDeleteRow(GVGridvale* report, int32_t row, int32_t) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  return gvRecover(instance, int32_t{-1}, [&] { return static_cast<int32_t>(gvDeleteRow(instance, row, 0)); });
}

int32_t gvReportGetChanges(GVGridvale* report, void** blob, int32_t, int32_t* size) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (blob) *blob = nullptr;
  if (size) *size = 0;
  if (!report || !blob) return -5;
  if (!owner) return -1;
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
  if (!report || !blob) return -5;
  if (!owner) return -5;
  return gvRecover(owner, int32_t{-1}, [&] { return static_cast<int32_t>(gvSetChanges(owner, blob, length)); });
}

int32_t gvReportShareData(GVGridvale* report, GVGridvale* other) {
  GVInstance* instance = gvOpInstance(report);
  GVInstance* primary = gvOpInstance(other);
  if (!instance || !primary || instance == primary) return -5;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) return -5;
  primary = gvRowsOwner(primary);
  if (primary == instance) return -5;
  const int result = gvRecover(instance, -5, [&] { return gvShareData(primary, instance); });
  return result == 0 ? 1 : -5;
}

int32_t gvReportShareDataOff(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  return gvRecover(instance, -5, [&] { return gvShareDataOff(instance, instance); });
}

int32_t gvReportResetUpdate(GVGridvale* report) {
  if (!report) return -5;
  GVInstance* owner = gvOpRowsOwner(report);
  if (!owner) return 1;
  return gvRecover(owner, -1, [&] { return gvResetUpdate(owner); });
}

int32_t gvReportGroupCalc(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  if (!instance->rowData) return 1;
  return gvRecover(instance, -1, [&] {
    gvComputeGroupBreaks(instance, 1);
    gvRecalcAggregatesAndPage(instance);
    report->Refresh();
    return 1;
  });
}

int32_t gvReportRetrieveArguments(GVGridvale* report, int32_t count, const GVRetrieveValues* arguments) {
  if (!report) return -5;
  if (arguments ? count != arguments->count : count != 0) return -1;
  return gvReportRetrieve(report, 0, arguments);
}

int32_t gvReportUpdate(GVGridvale* report, int32_t accept, int32_t) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return -5;
  return gvReportUpdate(instance, accept);
}

int32_t gvReportReselectRow(GVGridvale* report, int32_t row) {
  GVInstance* owner = gvOpRowsOwner(report);
  if (!report) return -5;
  if (!owner) return -1;
  const int32_t result = gvRecover(owner, int32_t{-1}, [&] { return static_cast<int32_t>(gvReselectRow(owner, row)); });
  if (result == 1 && owner->rowData->sharingList) gvNotifySharingInstances(owner, row - 1);
  return result;
}
