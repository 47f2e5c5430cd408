// Slots the engine answers without carrying out their operation (the printer hooks,
// OLE and ink). Each takes its exact arguments and keeps its handle rule; a live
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

// The ink-picture cell slots: a row past the primary rows gives -5 and 0; otherwise
// the object is looked for, and since no report holds an ink picture, -5 and 1.
int32_t InkCell(GVInstance* instance, int32_t row, int32_t* out) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  Store(out, GV_ERR_NOT_BUILT);
  const int32_t rows = instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  return row > (rows > 0 ? rows : 0) ? 0 : 1;
}

}  // namespace

// --- OLE and ink ---------------------------------------------------------------

int32_t GV_STDCALL SemOleActivate(Self*, GVInstance* instance, int32_t, int32_t, int32_t, int32_t* out) {
  return NotBuilt(instance, out);
}

int32_t GV_STDCALL SemInkResetCells(Self*, GVInstance* instance, const wchar_t*, int32_t start, int32_t* out) {
  return InkCell(instance, start, out);
}

int32_t GV_STDCALL SemInkPlaceCell(Self*, GVInstance* instance, const wchar_t*, int32_t row, void*, int32_t, int32_t,
                                   int32_t* out) {
  return InkCell(instance, row, out);
}

// --- printing -----------------------------------------------------------------------------

// The run-time's printer-support hooks: the first fails, the second accepts.
int32_t GV_STDCALL SemPrinterHookA(Self*, int32_t) { return kPrintFailed; }
int32_t GV_STDCALL SemPrinterHookB(Self*, int32_t) { return 1; }
