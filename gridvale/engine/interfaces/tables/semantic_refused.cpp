// Slots the engine answers without carrying out their operation (the printer hooks
// and OLE activation). Each takes its exact arguments and keeps its handle rule; a live
// handle gets GV_ERR_NOT_BUILT (-5) in its result argument, the print slots -1.
#include <wchar.h>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "core/instance.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

using gvsem::NotBuilt;
using gvsem::Self;
using gvsem::Store;

namespace {

constexpr int32_t kPrintFailed = -1;

}  // namespace

// --- OLE ---------------------------------------------------------------

int32_t GV_STDCALL SemOleActivate(Self*, GVInstance* instance, int32_t, int32_t, int32_t, int32_t* out) {
  return NotBuilt(instance, out);
}

// --- printing -----------------------------------------------------------------------------

// The run-time's printer-support hooks: the first fails, the second accepts.
int32_t GV_STDCALL SemPrinterHookA(Self*, int32_t) { return kPrintFailed; }
int32_t GV_STDCALL SemPrinterHookB(Self*, int32_t) { return 1; }
