// The library list of an instance: the libraries its report entries are read from.
// The list is kept only when a path names a container (a program, a DLL or a .kxd
// file); plain library files need no list.
#include "control/window_guard.h"
#include "files/reportfile/loaders.h"
#include "interfaces/window/window_entries.h"

int32_t GV_STDCALL gvSetLibraryList(GVInstance* instance, const wchar_t* const* paths, int32_t count) {
  if (!gvIsKnownInstance(instance) || (instance->style & GV_STYLE_DATA_ONLY && !instance->window))
    return GV_ERR_NOT_REPORT;
  if (count < 0 || count > 0xFFFF || (count > 0 && !paths)) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    return gvApplyLibraryList(instance, paths, count) == 0 ? GV_OK : GV_ERR_NOT_REPORT;
  });
}
