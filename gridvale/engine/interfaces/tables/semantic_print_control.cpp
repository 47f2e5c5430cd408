// Slot 87: printing through the report's control, for hosts that hand the job options.
#include "control/control_object.h"
#include "core/instance.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "layout/print_service.h"
#include "model/gridvale.h"

using gvsem::Self;

// No result argument: 1 when printed (a result of 0 or more), else -1, also for a null
// handle. A report with a control prints through its window's print message, so that
// the work runs inside the window's recovery frame; a window-less one through gvPrint.
int32_t GV_STDCALL SemPrintThroughControl(Self*, GVInstance* instance, void* options) {
  if (!gvsem::ReportOf(instance)) return -1;
  const int32_t result = gvsem::Guarded(-1, [&]() -> int32_t {
    HWND window = gvsem::WindowOf(instance);
    if (instance->control && window)
      return static_cast<int32_t>(SendMessageW(window, GV_MSG_PRINT, 0, reinterpret_cast<LPARAM>(options)));
    return gvPrint(instance, 0, options);
  });
  return result >= 0 ? 1 : -1;
}
