// The shared string table: string resources of kxcommon's own module.
#include "kxcommon/kc_strings.h"

#include <windows.h>

namespace {

// Loads strings from the resources of the module that holds this code, found through the address
// of one of its own functions.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

KCAPI int KcLoadSharedString(uint32_t id, wchar_t* buffer, int capacity) {
  // A capacity of 0 must not reach LoadStringW, which would then store a resource pointer in the
  // buffer.
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = L'\0';
  if (id > 0xFFFF) return 0;
  const int length = LoadStringW(ThisModule(), id, buffer, capacity);
  if (length <= 0) {
    buffer[0] = L'\0';
    return 0;
  }
  buffer[capacity - 1] = L'\0';
  return length < capacity ? length : capacity - 1;
}
