// External slots that keep words for the report and control objects, and the host's
// context word and retrieval hook: each is only stored (or read back) here, for the
// host. The report words need a report object; the control
// words live on the instance, so that a window-less instance keeps them too.
#include <windows.h>

#include "core/instance.h"
#include "interfaces/tables/external_slots_internal.h"
#include "model/gridvale.h"

namespace {

// Stores into a word of the instance of a live report: 1, else 0.
template <class T>
int32_t SetReportWord(GVInstance* instance, T GVInstance::*word, T value) {
  if (!gvExtReport(instance)) return 0;
  instance->*word = value;
  return 1;
}

}  // namespace

int32_t GV_STDCALL gvExtSetReportWordA(GVExternal*, GVInstance* instance, int32_t value) {
  return SetReportWord(instance, &GVInstance::reportWordA, static_cast<uint16_t>(value & 0xFFFF));
}

// The report object's HTML option word: 0 keeps a graph's per-row charts on pages.
int32_t GV_STDCALL gvExtSetReportWordB(GVExternal*, GVInstance* instance, int32_t value) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  report->SetHtmlOptionWord(value);
  return 1;
}

int32_t GV_STDCALL gvExtSetReportWordC(GVExternal*, GVInstance* instance, int32_t value) {
  return SetReportWord(instance, &GVInstance::reportWordC, value);
}

int32_t GV_STDCALL gvExtClearReportWordD(GVExternal*, GVInstance* instance) {
  return SetReportWord(instance, &GVInstance::reportWordD, 0);
}

int32_t GV_STDCALL gvExtGetReportWordD(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtReport(instance)) return 0;
  if (outFlag) *outFlag = instance->reportWordD != 0 ? 1 : 0;
  return 1;
}

int32_t GV_STDCALL gvExtSetReportWordE(GVExternal*, GVInstance* instance) {
  return SetReportWord(instance, &GVInstance::reportWordE, 1);
}

int32_t GV_STDCALL gvExtSetControlWordA(GVExternal*, GVInstance* instance, int32_t value) {
  if (!gvExtLive(instance)) return 0;
  instance->controlWordA = value;
  return 1;
}

int32_t GV_STDCALL gvExtSetControlWordB(GVExternal*, GVInstance* instance, int32_t value) {
  if (!gvExtLive(instance)) return 0;
  if (instance->controlWordB == value) return 1;
  instance->controlWordB = value;
  if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
  return 1;
}

// The context word goes where the instance keeps what the host handed to its hooks.
int32_t GV_STDCALL gvExtSetExternalFunctionContext(GVExternal*, GVInstance* instance, int32_t value) {
  if (!gvExtLive(instance)) return 0;
  instance->hostData = reinterpret_cast<void*>(static_cast<intptr_t>(value));
  return 1;
}

// No retrieval calls a host hook yet: the hook is kept for the one that will.
int32_t GV_STDCALL gvExtSetRetrieveHook(GVExternal*, GVInstance* instance, void* hook) {
  if (!gvExtLive(instance)) return 0;
  instance->retrieveHook = hook;
  return 1;
}
