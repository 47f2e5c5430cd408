#include "core/instance_api.h"

#include <string.h>

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "core/instance_requests.h"
#include "core/module_init.h"
#include "kxcommon/kc_base.h"

namespace {

std::atomic<const GVInstanceRequests*> installed{nullptr};

// The instances alive in the process. A released instance's memory is gone with
// its pool, so liveness is answered from here rather than from the record.
std::mutex registryLock;
std::unordered_set<const GVInstance*>& registry() {
  static std::unordered_set<const GVInstance*> instances;
  return instances;
}

// The locked lookup, apart so that the repeated answer takes no frame of its own.
__attribute__((noinline)) bool isRegisteredLocked(const GVInstance* instance) {
  std::lock_guard<std::mutex> hold(registryLock);
  if (registry().count(instance) == 0) return false;
  gvLastLiveInstance.store(instance, std::memory_order_release);
  return true;
}

inline bool isRegistered(const GVInstance* instance) {
  if (!instance) return false;
  return gvLastLiveAnswerHolds(instance) || isRegisteredLocked(instance);
}

std::atomic<GVMessageListener> messageListener{nullptr};

}  // namespace

std::atomic<const GVInstance*> gvLastLiveInstance{nullptr};

void gvSetInstanceRequests(const GVInstanceRequests* requests) {
  installed.store(requests);
  gvRegisterPendingWindowClasses();
}

const GVInstanceRequests* gvInstanceRequests() { return installed.load(); }

void gvRegisterInstance(const GVInstance* instance) {
  std::lock_guard<std::mutex> hold(registryLock);
  registry().insert(instance);
}

void gvUnregisterInstance(const GVInstance* instance) {
  std::lock_guard<std::mutex> hold(registryLock);
  registry().erase(instance);
  if (gvLastLiveInstance.load(std::memory_order_relaxed) == instance)
    gvLastLiveInstance.store(nullptr, std::memory_order_release);
}

void* gvInstanceAlloc(GVInstance* instance, size_t bytes) {
  if (!instance || !instance->pool) return nullptr;
  void* block = KcPoolAlloc(instance->pool, bytes ? bytes : 1, instance->subPool);
  if (block) memset(block, 0, bytes ? bytes : 1);
  return block;
}

wchar_t* gvInstanceStrDup(GVInstance* instance, const wchar_t* text) {
  if (!instance || !instance->pool || !text) return nullptr;
  return KcPoolStrDup(instance->pool, text, instance->subPool);
}

GVInstance* gvNewInstance(const GVHostHooks* hooks) {
  const GVInstanceRequests* requests = installed.load();
  return requests ? requests->newInstance(hooks) : nullptr;
}

int gvDestroyInstance(GVInstance* instance) {
  const GVInstanceRequests* requests = installed.load();
  return requests ? requests->destroyInstance(instance) : 0;
}

int gvInitDataSide(GVInstance* instance) {
  const GVInstanceRequests* requests = installed.load();
  return requests ? requests->initDataSide(instance) : 0;
}

HWND gvCreateControlEx(uint32_t exStyle, const wchar_t* className, const wchar_t* windowText, uint32_t style, int x,
                       int y, int width, int height, HWND parent, HMENU id, void* reserved, GVInstance* instance) {
  const GVInstanceRequests* requests = installed.load();
  return requests ? requests->createControlEx(exStyle, className, windowText, style, x, y, width, height, parent, id,
                                              reserved, instance)
                  : nullptr;
}

GVInstance* gvInstanceFromWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  auto* instance = reinterpret_cast<GVInstance*>(GetWindowLongPtrW(window, 0));
  return instance && isRegistered(instance) ? instance : nullptr;
}

int gvIsKnownInstance(const GVInstance* instance) {
  return instance && isRegistered(instance) && gvHasInstanceTag(instance) ? 1 : 0;
}

int gvIsLiveInstance(const GVInstance* instance, HWND window) {
  if (!instance || !isRegistered(instance)) return 0;
  if (window || instance->window || !(instance->style & GV_STYLE_DATA_ONLY))
    return IsWindow(window ? window : instance->window) ? 1 : 0;
  return gvHasInstanceTag(instance);
}

int gvDialogsAllowed(const GVInstance* instance) {
  if (!instance || !gvIsKnownInstance(instance)) return 0;
  if (instance->modeFlags & GV_MODE_NOUSERPROMPT) return 0;
  return instance->control ? 1 : 0;
}

void gvSetMessageListener(GVMessageListener listener) { messageListener.store(listener); }

int gvMessageBox(const GVInstance* instance, const wchar_t* text, const wchar_t* caption, UINT style,
                 int defaultAnswer) {
  if (GVMessageListener listener = messageListener.load()) listener(instance, text ? text : L"");
  if (instance) {
    if (instance->modeFlags & GV_MODE_NOUSERPROMPT) return defaultAnswer;
    if ((instance->style & GV_STYLE_DATA_ONLY) && !instance->window) return defaultAnswer;
  }
  return KcMessageBox(instance ? instance->window : nullptr, text, caption, style, defaultAnswer);
}
