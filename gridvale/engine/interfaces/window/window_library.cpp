// The library list of an instance: the libraries its report entries are read from.
// The list is kept only when a path names a container (a program, a DLL or a .kxd
// file); plain library files need no list.
#include <wchar.h>

#include "interfaces/window/window_entries.h"
#include "interfaces/window/window_guard_internal.h"
#include "kxcommon/kc_pool.h"

namespace {

bool namesContainer(const wchar_t* path) {
  return wcsstr(path, L".exe") || wcsstr(path, L".dll") || wcsstr(path, L".kxd");
}

void freeList(GVInstance* instance) {
  if (wchar_t** list = instance->libraryList) {
    for (wchar_t** entry = list; *entry; ++entry) KcPoolFree(instance->pool, *entry);
    KcPoolFree(instance->pool, list);
  }
  instance->libraryList = nullptr;
  instance->libraryCount = 0;
}

}  // namespace

int32_t GV_STDCALL gvSetLibraryList(GVInstance* instance, const wchar_t* const* paths, int32_t count) {
  if (!gvIsKnownInstance(instance) || (instance->style & GV_STYLE_DATA_ONLY && !instance->window))
    return GV_ERR_NOT_REPORT;
  if (count < 0 || count > 0xFFFF || (count > 0 && !paths)) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    freeList(instance);
    auto* list = static_cast<wchar_t**>(gvInstanceAlloc(instance, sizeof(wchar_t*) * (count + 1)));
    if (!list) return GV_ERR_NOT_REPORT;
    instance->libraryList = list;
    bool container = false;
    int32_t copied = 0;
    for (; copied < count; ++copied) {
      wchar_t* copy = gvInstanceStrDup(instance, paths[copied] ? paths[copied] : L"");
      if (!copy) break;  // the list ends where memory did
      CharLowerW(copy);
      container = container || namesContainer(copy);
      list[copied] = copy;
    }
    instance->libraryCount = static_cast<uint16_t>(copied);
    if (!container) freeList(instance);
    return GV_OK;
  });
}
