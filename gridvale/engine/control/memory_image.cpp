// The instance's memory image: the complete save into a memory storage written as a
// block, and the rebuild of an instance from that block.
#include "control/memory_image.h"

#include "model/gridvale.h"
#include "model/instance.h"

int32_t gvSaveToMemoryImage(GVInstance* instance, void** block, int32_t* size) {
  (void)instance;
  if (block) *block = nullptr;
  if (size) *size = 0;
  return -1;
}

int32_t gvCreateFromMemoryImage(GVInstance*, const void*, void*, int32_t, IStorage** storage,
                                GVInstance** instance) {
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  return -1;
}

int32_t GVGridvale::SaveToMemoryImage(void** block, int32_t* size) {
  return gvSaveToMemoryImage(Instance(), block, size);
}
