// External slots around query mode and the report's data as text: the test whether a
// statement can take query criteria, the criteria form and the criteria texts (no
// criteria rows are kept: no text), and the copy of a report's data text.
#include <windows.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "interfaces/tables/external_slots_internal.h"
#include "rowdata/query_mode.h"

int32_t GV_STDCALL gvExtQueryModeAllowed(GVExternal*, const wchar_t* text, int32_t* outFlag) {
  if (outFlag) *outFlag = gvStatementTakesCriteria(text);
  return 1;
}

// Preparing the criteria form ends in turning query mode on, which only the query-mode
// manager can do: until it exists the other instance is left as it is.
int32_t GV_STDCALL gvExtPrepareCriteriaReport(GVExternal*, GVInstance* instance, GVInstance*) {
  return gvExtLive(instance) ? 1 : 0;
}

// No criteria rows exist before the query-mode manager: no text, and -5.
int32_t GV_STDCALL gvExtQueryCriteriaText(GVExternal*, GVInstance* instance, wchar_t** outText, int32_t, int32_t,
                                          int32_t* out) {
  if (outText) *outText = nullptr;
  if (out) *out = GV_ERR_NOT_BUILT;
  return gvExtLive(instance) ? 1 : 0;
}

// The target's first word receives the source report's describe of its data, a text of
// the source instance's pool (freed with slot 19 on the source).
int32_t GV_STDCALL gvExtCopyDataText(GVExternal*, void* target, GVInstance* source) {
  GVGridvale* report = gvExtReport(source);
  if (!report || !target) return 0;
  return gvExtRun(source, 0, [&] {
    *static_cast<wchar_t**>(target) = gvReportDescribe(report, L"gridvale.data");
    return 1;
  });
}
