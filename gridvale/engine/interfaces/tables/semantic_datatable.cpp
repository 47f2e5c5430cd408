// Semantic slots that exchange a report's rows with a host's table (GVDataTableRequest):
// a rich-text report's exchange goes through its control window, as its retrieve does.
#include "control/report_datatable.h"
#include "interfaces/tables/semantic_table_internal.h"

using gvsem::CallRouted;
using gvsem::Self;

namespace {

// What a rich-text report without a window answers.
constexpr int32_t kNoWindowFailure = -1;

LPARAM Pointer(void* pointer) { return reinterpret_cast<LPARAM>(pointer); }

}  // namespace

int32_t GV_STDCALL SemImportDataTable(Self*, GVInstance* instance, int32_t first, void* request, int32_t* out) {
  return CallRouted(
      instance, out, {GV_MSG_RETRIEVE_FROM_DATA_TABLE, static_cast<WPARAM>(first), Pointer(request)},
      [&](GVGridvale* report) {
        return gvReportImportDataTable(report, first, static_cast<GVDataTableRequest*>(request));
      },
      kNoWindowFailure);
}

int32_t GV_STDCALL SemExportDataTable(Self*, GVInstance* instance, int32_t first, void* request, int32_t* out) {
  return CallRouted(
      instance, out, {GV_MSG_READ_FROM_DATA_TABLE, static_cast<WPARAM>(first), Pointer(request)},
      [&](GVGridvale* report) {
        return gvReportExportDataTable(report, first, static_cast<GVDataTableRequest*>(request));
      },
      kNoWindowFailure);
}
