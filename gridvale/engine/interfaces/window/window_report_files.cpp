// Entry points over report-file storages and memory images by control window (and the
// single-byte data load by instance).
#include "files/reportfile/memory_image.h"
#include "control/window_guard.h"
#include "files/reportfile/ansi_report_data.h"
#include "interfaces/window/window_entries.h"

// The storage arrives untyped and is cast without a query, so the caller must pass a real IStorage
// pointer and not another interface of the same object.
int32_t GV_STDCALL gvWndSaveToStorage(HWND window, void* storage, int32_t flag) {
  return gvWndForward(window, int32_t{GV_ERR_NOT_REPORT},
                      [&](GVGridvale* report) { return report->SaveToStorage(static_cast<IStorage*>(storage), flag); });
}

// Both outputs are cleared first, so a window without a report leaves a null block and a size of
// 0.
int32_t GV_STDCALL gvWndSaveToMemoryImage(HWND window, void** block, int32_t* size) {
  if (block) *block = nullptr;
  if (size) *size = 0;
  return gvWndForward(window, int32_t{GV_ERR_NOT_REPORT},
                      [&](GVGridvale* report) { return report->SaveToMemoryImage(block, size); });
}

// The window's instance, when it has one, lends its view to the new instance.
int32_t GV_STDCALL gvWndCreateFromMemoryImage(HWND window, const void* block, void* context, int32_t length,
                                              void** storage, GVInstance** instance) {
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  IStorage* node = nullptr;
  int32_t result = -1;
  try {
    // A window without an instance is accepted here: the null goes on as the first argument, where
    // the forwarding entry points would fail.
    result = gvCreateFromMemoryImage(gvWndInstance(window), block, context, length, &node, instance);
  } catch (...) {
    return -1;
  }
  // The storage reference passes to a caller that asked for it. Otherwise it is released here,
  // because nobody else would hold the pointer to do so.
  if (storage) {
    *storage = node;
  } else if (node) {
    node->Release();
  }
  return result;
}

int32_t GV_STDCALL gvWndLoadAnsiData(void* storage, HWND window) {
  return gvWndForward(window, int32_t{GV_ERR_NOT_REPORT}, [&](GVGridvale* report) {
    return gvLoadAnsiReportData(report, static_cast<IStorage*>(storage));
  });
}

// Does the same load as gvWndLoadAnsiData, but starts from an instance, for callers that have no
// window at hand.
int32_t GV_STDCALL gvLoadAnsiData(void* storage, GVInstance* instance) {
  return gvInstanceForward(instance, int32_t{GV_ERR_NOT_REPORT}, [&](GVGridvale* report) {
    return gvLoadAnsiReportData(report, static_cast<IStorage*>(storage));
  });
}
