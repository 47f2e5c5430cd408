// The print entry points of a report: gvPrint, gvPrintEx and the printer scale factor.
#include <algorithm>

#include "core/instance.h"
#include "core/instance_api.h"
#include "layout/print_proxy.h"
#include "layout/print_service.h"
#include "model/gridvale.h"

namespace {

GVGridvale* ReportOfLive(GVInstance* instance) { return gvIsKnownInstance(instance) ? instance->report : nullptr; }

}  // namespace

int32_t gvPrint(GVInstance* instance, int showCancelDialog, void*) {
  GVGridvale* report = ReportOfLive(instance);
  if (!report) return GV_PRINT_FAILED;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) return GV_PRINT_FAILED;
  if (!report->PrintService()) return GV_PRINT_FAILED;
  return static_cast<int32_t>(gvPrintJob(report, showCancelDialog, nullptr, 0));
}

int32_t gvPrintEx(GVInstance* instance, int showCancelDialog, void*) {
  GVGridvale* report = ReportOfLive(instance);
  if (!report) return GV_PRINT_FAILED;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) return GV_PRINT_FAILED;
  // A report without a window prints through a hidden copy of itself.
  if (!instance->window) return gvPrintThroughProxy(instance, showCancelDialog, nullptr);
  if (!report->PrintService()) return GV_PRINT_FAILED;
  // A host that runs without a user (or did not ask) never waits on the print dialog.
  const int prompt = gvDialogsAllowed(instance) && (instance->modeFlags & GV_MODE_PRINT_PROMPT) ? 1 : 0;
  return static_cast<int32_t>(gvPrintJob(report, showCancelDialog, nullptr, prompt));
}

long double gvPrintScaleFactor(GVGridvale* report) {
  const GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !(instance->stateFlags & GV_STATE_PRINTING)) return 1.0L;
  return std::min<long double>(report->PrintScaleX(), report->PrintScaleY());
}
