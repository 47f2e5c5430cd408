#include "control/row_ops.h"

#include <unordered_set>

#include "core/instance.h"
#include "core/recovery.h"
#include "model/gridvale.h"
#include "rowdata/filter_sort.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/tree.h"

namespace {

// Reports whose retrieve is running on this thread: a second one is refused.
std::unordered_set<const GVGridvale*>& retrieving() {
  thread_local std::unordered_set<const GVGridvale*> reports;
  return reports;
}

class RetrievingMark {
 public:
  explicit RetrievingMark(const GVGridvale* report) : report_(report) { retrieving().insert(report); }
  ~RetrievingMark() { retrieving().erase(report_); }
  RetrievingMark(const RetrievingMark&) = delete;
  RetrievingMark& operator=(const RetrievingMark&) = delete;

 private:
  const GVGridvale* report_;
};

// The instance whose buffers hold the rows the report shows.
GVInstance* rowsOwner(GVGridvale* report) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  return instance && instance->rowData ? instance : nullptr;
}

int32_t bufferRows(GVGridvale* report, int kind) {
  GVInstance* owner = rowsOwner(report);
  const GVDataBuffer* buffer = owner ? owner->rowData->BufferByKind(kind) : nullptr;
  return buffer ? buffer->rowCount : 0;
}

}  // namespace

int32_t gvReportRetrieve(GVGridvale* report, int mode, const GVRetrieveValues* arguments) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return -1;
  if (retrieving().count(report)) return -2;
  RetrievingMark mark(report);
  return gvRecover(instance, int32_t{-1}, [&] { return gvRetrieve(instance, mode, arguments); });
}

int gvReportIsRetrieving(const GVGridvale* report) { return retrieving().count(report) ? 1 : 0; }

int32_t gvReportRowCount(GVGridvale* report) { return report ? bufferRows(report, 0) : -5; }
int32_t gvReportFilteredCount(GVGridvale* report) { return report ? bufferRows(report, 2) : -5; }

int gvReportReset(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return 0;
  const int result = gvRecover(instance, -1, [&] { return gvReset(instance); });
  instance->pendingMark = 0;
  return result;
}

int gvReportSort(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return 0;
  return gvRecover(instance, 0, [&] {
    gvTreeRowsReordered(report);
    return gvSort(instance, 1);
  });
}

int gvReportSetSortText(GVGridvale* report, const wchar_t* text) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return 0;
  return static_cast<int16_t>(gvRecover(instance, -1, [&] { return gvParseSortCriteria(instance, text, nullptr, 0); }));
}

int gvReportSetFilterText(GVGridvale* report, const wchar_t* text) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return 0;
  return gvRecover(instance, -1, [&] { return gvSetFilterText(instance, text); });
}

int32_t gvReportFilter(GVGridvale* report) {
  if (!report) return GV_ERR_NOT_REPORT;
  GVInstance* instance = rowsOwner(report);
  if (!instance) return 0;
  const int32_t result = gvRecover(instance, int32_t{-1}, [&] {
    gvTreeRowsReordered(report);
    return gvFilter(instance, 1, 1);
  });
  if (result != -1 && !(instance->stateFlags & GV_STATE_QUERY_MODE) &&
      instance->presentationStyle != GV_PRESENTATION_RICHTEXT) {
    GVTableData* data = instance->rowData;
    data->currentRow = data->primary && data->primary->rowCount > 0 ? 0 : -1;
    instance->topRow = 0;
    gvComputeVisibleRows(instance, 0);
  }
  return result;
}
