// The data blocks of `ole(` gobs and their OLE numbers.
#include "gobs/gob_ole_data.h"

#include <ole2.h>
#include <string.h>

#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "gobs/gob_ole_control.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"

namespace {

void keepBlock(GVOleGobRecord* record, GVOleDataBlock* block) {
  GVInstance* instance = record->instance;
  if (record->objectData && instance && instance->pool) KcPoolFree(instance->pool, record->objectData);
  record->objectData = block;
}

}  // namespace

std::vector<GVOleGobRecord*> gvOleGobsOf(GVInstance* instance) {
  std::vector<GVOleGobRecord*> found;
  if (!instance) return found;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == GV_GOB_OLE) found.push_back(reinterpret_cast<GVOleGobRecord*>(gob));
  });
  return found;
}

static_assert(sizeof(GVOleDataBlock) == sizeof(KXOLEDATABLOCK), "one block layout");

int32_t gvOleGobSaveBlock(GVOleGobRecord* record) {
  if (!record || !record->instance || !record->instance->pool) return KX_OLE_NO_MEMORY;
  KXOLECONTROL* control = gvOleGobControl(record);
  if (!control || !control->HasObject()) return 0;
  KXOLEDATABLOCK* block = nullptr;
  const int32_t code = control->SaveToBlock(record->instance->pool, record->instance->subPool, &block);
  if (code != 0) return code;
  keepBlock(record, reinterpret_cast<GVOleDataBlock*>(block));
  return 0;
}

int32_t gvOleGobKeepBlock(GVOleGobRecord* record, const void* bytes, uint32_t length) {
  GVInstance* instance = record ? record->instance : nullptr;
  if (!instance || !instance->pool || (!bytes && length) || length > 0x7FFFFFF0u) return KX_OLE_NO_MEMORY;
  auto* block = static_cast<GVOleDataBlock*>(
      KcPoolAlloc(instance->pool, size_t{length} + sizeof(uint32_t) + 1, instance->subPool));
  if (!block) return KX_OLE_NO_MEMORY;
  block->length = length;
  if (length) memcpy(block->bytes, bytes, length);
  block->bytes[length] = 0;
  keepBlock(record, block);
  return 0;
}

int32_t gvOleGobLoadBlock(GVOleGobRecord* record, const void* bytes, uint32_t length) {
  if (const int32_t kept = gvOleGobKeepBlock(record, bytes, length); kept != 0) return kept;
  const GVOleDataBlock* block = record->objectData;
  // Stored data names the server it starts: only a class the host allows is loaded.
  CLSID clsid = CLSID_NULL;
  if (!length) return 0;
  if (!roiOleBlockClass(block->bytes, length, &clsid)) return KX_OLE_LOAD_FAILED;
  if (!roiOleClassAllowed(clsid)) return KX_OLE_CLASS_NOT_ALLOWED;
  int32_t code = 0;
  KXOLECONTROL* control = gvOleGobEnsureControl(record, &code);
  if (!control) return code;
  // A control made again from stored data hears the display name one inserted does.
  control->controlSites.SetName(gvOleGobDisplayName(record));
  return control->LoadFromBlock(reinterpret_cast<const KXOLEDATABLOCK*>(block));
}

int32_t gvNumberOleGobs(GVInstance* instance) {
  if (!instance) return 0;
  const std::vector<GVOleGobRecord*> gobs = gvOleGobsOf(instance);
  int32_t next = 0;
  for (const GVOleGobRecord* gob : gobs)
    if (gob->binaryIndex > next) next = gob->binaryIndex;
  int32_t numbered = 0;
  for (GVOleGobRecord* gob : gobs) {
    const KXOLECONTROL* control = gvOleGobControl(gob);
    if (gob->binaryIndex > 0 || (!gob->objectData && !(control && control->HasObject()))) continue;
    gob->binaryIndex = ++next;
    gob->oleFlags |= GV_OLE_HAS_BINARY_INDEX;
    ++numbered;
  }
  return numbered;
}

GVOleGobRecord* gvOleGobByNumber(GVInstance* instance, int32_t number) {
  if (!instance || number <= 0) return nullptr;
  for (GVOleGobRecord* gob : gvOleGobsOf(instance))
    if (gob->binaryIndex == number) return gob;
  return nullptr;
}
