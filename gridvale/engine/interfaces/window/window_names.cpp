// Object names as the control's notifications, the accessibility layer and the
// pointer texts give them: the object's own name, or a generated one that stays.
#include <stdio.h>
#include <wchar.h>

#include "core/gob_record.h"
#include "interfaces/window/window_entries.h"
#include "interfaces/window/window_guard_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/object_names.h"

namespace {

// A copy of at most `limit` characters of the text in the instance's pool, without
// a sub-pool: the caller frees it.
wchar_t* poolCopy(GVInstance* instance, const wchar_t* text, size_t limit) {
  const size_t length = wcsnlen(text, limit);
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(instance->pool, (length + 1) * sizeof(wchar_t), nullptr));
  if (!copy) return nullptr;
  wmemcpy(copy, text, length);
  copy[length] = L'\0';
  return copy;
}

}  // namespace

wchar_t* GV_STDCALL gvGetObjectName(GVInstance* instance, void* object, int32_t index) {
  if (!gvIsKnownInstance(instance)) return nullptr;
  return gvWndGuard<wchar_t*>(instance, nullptr, [&]() -> wchar_t* {
    auto* record = static_cast<GVGobRecord*>(object);
    const uint16_t number = static_cast<uint16_t>(index);
    if (number != 0 && (!record || !record->name)) {
      wchar_t text[16];
      swprintf(text, 16, L"#%lu", static_cast<unsigned long>(number));
      return poolCopy(instance, text, 15);
    }
    if (!record) return poolCopy(instance, L"gridvale", 8);
    if (!record->name) {
      // The generated name is the object's from now on, so it is the same next time.
      uint32_t counter = GetTickCount();
      if (!gvMakeUniqueObjectName(instance, record, &counter) || !record->name) return nullptr;
    }
    return poolCopy(instance, record->name, GV_MAX_OBJECT_NAME);
  });
}
