// Host entry points that no table slot gives: the notification callback and its
// answer, the binary object image of an instance, and the last item error text.
//
// Each checks its handle first and lets no exception out. The image blocks handed to
// hosts come from the global allocator, not the instance's pool, so that a host may
// keep one after destroying the instance; the free takes back only blocks it handed
// out, once.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "gvnetengine/gvnetengine.h"
#include "interfaces/window/handed_blocks_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/object_image.h"
#include "rowdata/accept_text.h"

namespace {

// The image blocks hosts hold now. Hosts may save on several threads.
struct HandedOut {
  std::mutex lock;
  std::unordered_set<void*> blocks;
};
HandedOut& handedOut() {
  static HandedOut* table = new HandedOut;  // never destroyed: hosts may free late
  return *table;
}

}  // namespace

bool gvHandOutBlock(void* block) {
  HandedOut& table = handedOut();
  try {
    std::lock_guard<std::mutex> hold(table.lock);
    table.blocks.insert(block);
  } catch (...) {
    return false;
  }
  return true;
}

bool gvTakeBackBlock(void* block) {
  try {
    HandedOut& table = handedOut();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.blocks.erase(block) != 0;
  } catch (...) {
    return false;  // the table could not be reached: nothing is taken back
  }
}

namespace {

// `text` into `buffer`, cut to `capacity` characters with the terminator.
void copyCut(const wchar_t* text, size_t length, wchar_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return;
  const size_t n = length < static_cast<size_t>(capacity) - 1 ? length : static_cast<size_t>(capacity) - 1;
  wmemcpy(buffer, text, n);
  buffer[n] = L'\0';
}

}  // namespace

// Exported undecorated through gvnetengine.def; the three whose export names the engine's
// own functions take carry a prefix of their own.
extern "C" {

int32_t GV_STDCALL gvHostSetHostCallback(GVInstance* instance, GV_HostNotifyCallback callback, uint32_t callbackData) {
  if (!gvIsKnownInstance(instance)) return 0;
  gvSetHostCallback(instance, callback, callbackData);
  return 1;
}

int32_t GV_STDCALL gvHostSetHostHandler(GVInstance* instance, GV_HostNotifyHandler handler, uint32_t handlerData) {
  if (!gvIsKnownInstance(instance)) return 0;
  gvSetHostHandler(instance, handler, handlerData);
  return 1;
}

int32_t GV_STDCALL gvHostSetNotifyAnswer(GVInstance* instance, int32_t answer) {
  if (!gvIsKnownInstance(instance)) return 0;
  gvSetNotifyAnswer(instance, answer);
  return 1;
}

void* GV_STDCALL gvSaveObjectImage(GVInstance* instance, int32_t* length) {
  if (length) *length = 0;
  if (!length || !gvIsKnownInstance(instance)) return nullptr;
  return gvRecover<void*>(instance, nullptr, [&]() -> void* {
    uint32_t size = 0;
    void* image = gvObjectImageSave(instance, &size);
    if (!image) return nullptr;
    void* block = size <= INT32_MAX ? KcNew(size ? size : 1) : nullptr;
    if (block) memcpy(block, image, size);
    KcPoolFree(instance->pool, image);
    if (!block) return nullptr;
    if (!gvHandOutBlock(block)) {
      KcDelete(block);
      return nullptr;
    }
    *length = static_cast<int32_t>(size);
    return block;
  });
}

int32_t GV_STDCALL gvFreeObjectImage(void* image) {
  if (!image || !gvTakeBackBlock(image)) return 0;
  KcDelete(image);
  return 1;
}

GVInstance* GV_STDCALL gvLoadObjectImage(const void* bytes, int32_t length, wchar_t* refusal, int32_t capacity) {
  if (refusal && capacity > 0) refusal[0] = L'\0';
  try {
    if (length < 0) bytes = nullptr;  // read as no image at all
    return gvObjectImageLoad(bytes, bytes ? static_cast<size_t>(length) : 0, nullptr, refusal, capacity);
  } catch (...) {
    static const wchar_t kFailed[] = L"The object image could not be loaded.";
    copyCut(kFailed, wcslen(kFailed), refusal, capacity);
    return nullptr;
  }
}

int32_t GV_STDCALL gvGetItemErrorText(GVInstance* instance, wchar_t* buffer, int32_t capacity) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  const wchar_t* text = gvLastItemError(instance);
  const size_t length = text ? wcslen(text) : 0;
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (text) copyCut(text, length, buffer, capacity);
  return length <= INT32_MAX ? static_cast<int32_t>(length) : INT32_MAX;
}

}  // extern "C"

static_assert(std::is_same_v<GVHostNotifyCallback, GV_HostNotifyCallback>, "the host's callback is the engine's");
static_assert(std::is_same_v<decltype(&gvHostSetHostCallback), GV_PFN_gvSetHostCallback>);
static_assert(std::is_same_v<GVHostNotifyHandler, GV_HostNotifyHandler>, "the host's handler is the engine's");
static_assert(std::is_same_v<decltype(&gvHostSetHostHandler), GV_PFN_gvSetHostHandler>);
static_assert(std::is_same_v<decltype(&gvHostSetNotifyAnswer), GV_PFN_gvSetNotifyAnswer>);
static_assert(std::is_same_v<decltype(&gvSaveObjectImage), GV_PFN_gvSaveObjectImage>);
static_assert(std::is_same_v<decltype(&gvFreeObjectImage), GV_PFN_gvFreeObjectImage>);
static_assert(std::is_same_v<decltype(&gvLoadObjectImage), GV_PFN_gvLoadObjectImage>);
static_assert(std::is_same_v<decltype(&gvGetItemErrorText), GV_PFN_gvGetItemErrorText>);
