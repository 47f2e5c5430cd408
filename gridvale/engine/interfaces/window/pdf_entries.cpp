// The host entry points of the PDF save: the report's PDF in memory and its free.
#include <windows.h>

#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "files/pdf/pdf_saver.h"
#include "gvnetengine/gvnetengine.h"
#include "interfaces/window/handed_blocks_internal.h"
#include "kxcommon/kc_pool.h"

extern "C" {

// Both outputs are cleared before any check, so every failure leaves a null block and a zero
// length. On 1 the caller owns the block and gives it back through gvFreePDFBuffer.
int32_t GV_STDCALL gvSavePDFToBuffer(GVInstance* instance, void** block, int32_t* length) {
  if (block) *block = nullptr;
  if (length) *length = 0;
  if (!block || !length) return -1;
  if (!gvIsKnownInstance(instance) || !instance->report) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    void* pdf = nullptr;
    int32_t size = 0;
    if (GVPDFSaver(instance->report).SaveToBuffer(&pdf, &size) != 1) return -1;
    // gvFreePDFBuffer releases only blocks that were recorded here, so one that cannot be recorded
    // is deleted at once instead of leaking.
    if (!gvHandOutBlock(pdf)) {
      KcDelete(pdf);
      return -1;
    }
    *block = pdf;
    *length = size;
    return 1;
  });
}

int32_t GV_STDCALL gvFreePDFBuffer(void* block) {
  // The record is checked before the delete: a pointer it does not know gives 0 and is left alone.
  if (!block || !gvTakeBackBlock(block)) return 0;
  KcDelete(block);
  return 1;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvSavePDFToBuffer), GV_PFN_gvSavePDFToBuffer>);
static_assert(std::is_same_v<decltype(&gvFreePDFBuffer), GV_PFN_gvFreePDFBuffer>);
