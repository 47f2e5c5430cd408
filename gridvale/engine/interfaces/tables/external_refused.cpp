// External slots the engine answers without carrying out their whole operation: OLE
// (slots 33 and 34 end and fit the report's active object). Each
// keeps its argument count and its null-handle rule; a result argument gets GV_ERR_NOT_BUILT, a null
// text, window or block, and a slot whose return is the operation's outcome reports
// that nothing was done. The client-script library slot writes the library.
#include <windows.h>

#include "gobs/ole_object_site.h"
#include "html/script_library.h"
#include "interfaces/tables/external_slots_internal.h"

namespace {

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

// ---- OLE ----

int32_t GV_STDCALL gvExtOleUIDeactivate(GVExternal*, HWND window, int32_t noRetry, void* data, int32_t* out) {
  Put(out, gvOleUIDeactivate(window, noRetry, data));
  return 1;
}

int32_t GV_STDCALL gvExtOleFitActiveObject(GVExternal*, HWND window) { return gvOleFitActiveObject(window); }

// ---- import, export and web generation ----

// The library file of the groups in bits 0-3 of `groups` with the options in bits 0-1
// of `options`: the status of gvGenerateScriptLibrary, whose writer this is.
int32_t GV_STDCALL gvExtWriteClientScriptLibrary(GVExternal*, const wchar_t* path, int32_t groups, int32_t options,
                                                 int32_t* outStatus) {
  return gvGenerateScriptLibrary(path, groups & 0xF, options & 0x3, outStatus);
}

// ---- report options ----
