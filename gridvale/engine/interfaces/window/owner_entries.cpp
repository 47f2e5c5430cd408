// Host entry points of item access through the data owner that no table slot gives
// by instance: an item's text with the display-format options, and a column's type.
#include <windows.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gvnetengine/gvnetengine.h"

namespace {

GVGridvale* reportOf(GVInstance* instance) { return gvIsKnownInstance(instance) ? instance->report : nullptr; }

}  // namespace

extern "C" {

int32_t GV_STDCALL gvHostGetItemString(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                       int32_t options, wchar_t* text, int32_t* length) {
  GVGridvale* report = reportOf(instance);
  if (!report) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-5},
                   [&] { return gvGetItemString(report, row, column, buffer, options, text, length); });
}

int32_t GV_STDCALL gvHostGetColumnType(GVInstance* instance, int32_t column) {
  GVGridvale* report = reportOf(instance);
  if (!report) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{-5}, [&] { return gvGetColumnType(report, column); });
}

}  // extern "C"
