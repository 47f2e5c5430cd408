// The memory-image entry points of a report control: its report saved as one block, and
// a new instance rebuilt from such a block over the control's own.
#include "control/instance_api.h"
#include "control/memory_image.h"
#include "interfaces/window/window_entries.h"
#include "interfaces/window/window_guard_internal.h"

int32_t GV_STDCALL gvWndSaveToMemoryImage(HWND window, void** block, int32_t* size) {
  if (block) *block = nullptr;
  if (size) *size = 0;
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return report->SaveToMemoryImage(block, size); });
}

// Without a control window (or one without a report) there is no old instance to keep
// the view of.
int32_t GV_STDCALL gvWndCreateFromMemoryImage(HWND window, const void* block, void* context, int32_t length,
                                              void** storage, GVInstance** instance) {
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  GVInstance* old = window ? gvWndInstance(window) : nullptr;
  auto create = [&]() -> int32_t {
    IStorage* made = nullptr;
    const int32_t result = gvCreateFromMemoryImage(old, block, context, length, &made, instance);
    if (storage) *storage = made;
    return result;
  };
  if (old) return gvWndGuard<int32_t>(old, -1, create);
  try {
    return create();
  } catch (...) {
    return -1;
  }
}
