// The semantic table's memory-image slot: the report with its rows saved as one block.
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "model/instance.h"

using gvsem::Call;
using gvsem::Self;
using gvsem::Store;

// For a null handle the size argument, not the result, takes -13.
int32_t GV_STDCALL SemSaveToMemoryImage(Self*, GVInstance* instance, void** block, int32_t* size,
                                        int32_t* out) {
  if (!gvsem::ReportOf(instance)) {
    Store(size, GV_ERR_NO_INSTANCE);
    return 0;
  }
  return Call(instance, out, [&](GVGridvale* report) { return report->SaveToMemoryImage(block, size); });
}
