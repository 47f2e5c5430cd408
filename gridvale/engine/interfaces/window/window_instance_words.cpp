// Words a host keeps in an instance and reads back, and the instance behind a
// control window or a report object.
#include "control/window_guard.h"
#include "control/window_items.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

namespace {

// The link is checked both ways: the report names its instance, and that instance must be known
// and name the same report back. The known check comes before instance->report is read. Instance()
// is called on the report first, so the pointer has to be a live GVGridvale or null.
GVInstance* instanceOfReport(void* report) {
  GVInstance* instance = report ? static_cast<GVGridvale*>(report)->Instance() : nullptr;
  return gvIsKnownInstance(instance) && instance->report == report ? instance : nullptr;
}

}  // namespace

int32_t GV_STDCALL gvWndSetOwnerValue(HWND window, int32_t value, GVInstance* instance) {
  return gvWindowSetOwnerValue(window, value, instance);
}

// The first parameter is ignored. GV_OK comes back even when neither the instance nor the window
// leads to a target, so the result does not show whether the words were stored.
int32_t GV_STDCALL gvWndSetNotifyWords(int32_t, HWND window, int32_t word, uint32_t mask, GVInstance* instance) {
  if (GVInstance* target = gvWndInstanceOr(instance, window)) {
    target->hostNotifyWord = word;
    // The mask replaces the earlier one and is not merged with it: 4 and then 1 leaves 1.
    target->eventMask = mask;
  }
  return GV_OK;
}

GVInstance* GV_STDCALL gvWndGetInstance(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  // & binds tighter than &&, so only an instance that is both data-only and without a window is
  // held back. A data-only instance that has a window is still returned.
  return instance && !(instance->style & GV_STYLE_DATA_ONLY && !instance->window) ? instance : nullptr;
}

void* GV_STDCALL gvGetInstanceAddress(HWND window, GVInstance* instance) {
  // A window that is given decides alone: if it leads to no instance the answer is null, and the
  // instance argument is not tried.
  GVInstance* target = window ? gvWndInstance(window) : gvWndInstanceOr(instance, nullptr);
  // The event-argument words a host reads while it handles a notification.
  return target ? target->eventArgs : nullptr;
}

int32_t GV_STDCALL gvWndSetSwitch(HWND window, int32_t flag) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  instance->hostSwitch = flag ? 1 : 0;
  return GV_OK;
}

int32_t GV_STDCALL gvWndSetHostWord(HWND window, int32_t value) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  instance->hostWord = value;
  return GV_OK;
}

int32_t GV_STDCALL gvSetInstanceWord(GVInstance* instance, int32_t value) {
  // An unknown instance is skipped, yet the answer is still GV_OK, unlike gvWndSetHostWord, which
  // reports a missing instance.
  if (gvIsKnownInstance(instance)) instance->hostWord2 = value;
  return GV_OK;
}

int32_t GV_STDCALL gvWndGetAuxWord(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  return instance ? static_cast<int32_t>(instance->changeCount) : GV_ERR_NOT_REPORT;
}

int32_t GV_STDCALL gvWndGetReportCounterA(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  // An instance without row data counts as 0; only a missing instance is an error.
  return instance->rowData ? instance->rowData->lastRowId : 0;
}

int32_t GV_STDCALL gvWndGetReportCounterB(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  return instance ? static_cast<int32_t>(instance->namedObjectCount) : GV_ERR_NOT_REPORT;
}

int32_t GV_STDCALL gvGetInstanceBit7(GVInstance* instance) {
  // The mask is 0x80: flags of 0x180 give 1 and 0x100 gives 0. An unknown instance also gives 0,
  // the same as a clear bit.
  return gvIsKnownInstance(instance) && (instance->stateFlags & (1u << 7)) ? 1 : 0;
}

int32_t GV_STDCALL gvWndFreeBlock(HWND window, void* block) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  // The block must come from this instance's own pool, as the text from gvWndItemText does. A null
  // block is accepted, but only once the window has led to an instance.
  if (block) KcPoolFree(instance->pool, block);
  return GV_OK;
}

int32_t GV_STDCALL gvWndStub(HWND, int32_t) { return GV_OK; }

int32_t GV_STDCALL gvReportStyleCode(void* report) {
  GVInstance* instance = instanceOfReport(report);
  // Going through uint16_t keeps the code from 0 to 65535, so a stored 0xFFFF reads as 65535 and
  // not as -1.
  return instance ? static_cast<uint16_t>(instance->presentationStyle) : GV_ERR_NOT_REPORT;
}

HWND GV_STDCALL gvReportControlWindow(void* report) {
  GVInstance* instance = instanceOfReport(report);
  // Null has two meanings: the report was not accepted, or its instance has no window.
  return instance ? instance->window : nullptr;
}
