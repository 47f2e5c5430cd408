// The run time's library calls over kxcommon's library engine (rt_library.h).
#include <windows.h>

#include <new>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_library.h"

namespace {

// The address of this heap object is the opaque library pointer handed to callers. LMI_OpenLibrary
// creates it and LMI_CloseLibrary deletes it, so the pointer must not be used after closing.
struct RtLibrary {
  KCLIB handle;
};

std::wstring Wide(const char* text) {
  // The length -1 makes the count include the terminator: "abc" gives 4, and the resize below cuts
  // the result back to 3.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

struct Listing {
  RtLibListProc callback;
  void* data;
  int count;
};

int ListOne(KcLibEntryRecord* record, void* data) {
  auto* listing = static_cast<Listing*>(data);
  // Counting comes before the callback, so the callback's answer does not change whether this
  // entry is counted.
  ++listing->count;
  return listing->callback(record, listing->data);
}

}  // namespace

RTAPI void* __cdecl LMI_OpenLibrary(RtSession*, const char* path, int mode, int) {
  if (!path || !*path) return nullptr;
  try {
    const std::wstring wide = Wide(path);
    // The path has at least one character, so an empty result means the conversion failed.
    if (wide.empty()) return nullptr;
    KCLIB handle = KcLibOpen(nullptr, wide.c_str(), mode == 3 ? KC_LIB_READWRITE : KC_LIB_READ, 0);
    if (!handle) return nullptr;
    auto* library = new (std::nothrow) RtLibrary{handle};
    // Without the wrapper nobody would own the handle, so it is closed here.
    if (!library) KcLibClose(handle);
    return library;
  } catch (...) {
    return nullptr;
  }
}

RTAPI int __cdecl LMI_ListEntriesExtended(void* library, const char* pattern, RtLibListProc callback, void* data) {
  if (!library || !pattern || !callback) return -1;
  try {
    Listing listing{callback, data, 0};
    const int result =
        KcLibEnumEntriesMatching(static_cast<RtLibrary*>(library)->handle, Wide(pattern).c_str(), ListOne, &listing);
    // A negative engine result passes through; otherwise the caller gets the count, 0 when nothing
    // matched.
    return result < 0 ? result : listing.count;
  } catch (...) {
    return -1;
  }
}

RTAPI int __cdecl LMI_GetLibEntryListInfo(KcLibEntryRecord* record, void* context) {
  return KcLibEntryListBoxCallback(record, context);
}

RTAPI int __cdecl LMI_CloseLibrary(void* library) {
  if (!library) return -1;
  auto* open = static_cast<RtLibrary*>(library);
  KcLibClose(open->handle);
  delete open;
  return 0;
}
