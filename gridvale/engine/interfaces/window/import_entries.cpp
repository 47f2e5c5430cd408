// The import entry point: a part of a file's or text's rows, where semantic slot 75
// imports them all.
#include <windows.h>

#include <type_traits>

#include "control/window_guard.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

extern "C" {

int32_t GV_STDCALL gvImportRows(GVInstance* instance, const GVImportRowsRequest* request) {
  if (!request) return GV_ERR_NOT_REPORT;
  return gvInstanceForward<int32_t>(instance, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    const GVImportRequest import = gvImportRequestOf(*request, static_cast<int16_t>(request->flags));
    return report->ImportFile(&import);
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvImportRows), GV_PFN_gvImportRows>);
