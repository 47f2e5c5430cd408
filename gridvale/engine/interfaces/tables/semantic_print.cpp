// The print slots of the semantic table: gvPrint, gvPrintEx and the cancel, with the
// table's status rule. A rich-text report with a window prints through its own
// control's message; without one gvPrintEx prints it through a proxy.
#include "interfaces/tables/semantic_table_internal.h"
#include "layout/print_service.h"
#include "model/gridvale.h"

using gvsem::Call;
using gvsem::CallRouted;
using gvsem::Self;

int32_t GV_STDCALL SemPrint(Self*, GVInstance* instance, int32_t cancelDialog, int32_t* out) {
  return CallRouted(
      instance, out, {GV_MSG_PRINT, static_cast<WPARAM>(cancelDialog), 0},
      [&](GVGridvale*) { return gvPrint(instance, cancelDialog, nullptr); }, GV_PRINT_FAILED);
}

int32_t GV_STDCALL SemPrintEx(Self*, GVInstance* instance, int32_t cancelDialog, int32_t* out) {
  // A rich-text report without a window prints through a proxy that has one.
  if (GVGridvale* report = gvsem::ReportOf(instance);
      report && gvsem::IsRichText(instance) && !gvsem::WindowOf(instance))
    return Call(instance, out, [&](GVGridvale*) { return gvPrintEx(instance, cancelDialog, nullptr); });
  return CallRouted(
      instance, out, {GV_MSG_PRINT, static_cast<WPARAM>(cancelDialog ? 17 : 16), 0},
      [&](GVGridvale*) { return gvPrintEx(instance, cancelDialog, nullptr); }, GV_PRINT_FAILED);
}

// Stores 0 whatever the cancel found.
int32_t GV_STDCALL SemCancelPrint(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_CANCEL_PRINT, 0, 0}, [&](GVGridvale* report) {
    gvCancelPrint(report);
    return 0;
  });
}

int32_t GV_STDCALL SemPrintExDirect(Self*, GVInstance* instance, int32_t cancelDialog, int32_t* out) {
  return Call(instance, out, [&](GVGridvale*) { return gvPrintEx(instance, cancelDialog, nullptr); });
}
