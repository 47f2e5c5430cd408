// The compound-file check given to the engine's hosts: whether the bytes of a compound
// file are sound (header, allocation table, directory tree and sector chains inside the
// bytes and looping nowhere) before the system's storage reader walks them.
#include <windows.h>

#include <type_traits>

#include "gvnetengine/gvnetengine.h"
#include "ole/ole_compound_check.h"

extern "C" int32_t GV_STDCALL gvOleCompoundFileSound(const void* bytes, int32_t length) {
  if (!bytes || length <= 0) return 0;
  try {
    return kxOleCompoundFileSound(bytes, static_cast<size_t>(length)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

static_assert(std::is_same_v<decltype(&gvOleCompoundFileSound), GV_PFN_gvOleCompoundFileSound>);
