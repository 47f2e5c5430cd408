// The run time's engine table (kxruntime/rt_ole_engine.h) filled with this client: its
// run-time OLE objects live in reports made here, and its option calls go to the engine's
// named gvOle exports.
#include <windows.h>

#include "gvengine/gve_object.h"
#include "gvengine/gve_ole.h"
#include "gvnetengine/gvnetengine.h"
#include "kxruntime/rt_ole_engine.h"

// Fills one constant table of functions and hands it to the run time. The object calls cast the
// opaque report pointer back to a GveObject and return the client's answers untranslated, which is
// why the two no-engine codes must be equal. The option calls take an engine instance instead of a
// report and look their export up by name at each call. Installing the table also arranges for it
// to be withdrawn when this module ends.
static_assert(GVE_OLE_NO_ENGINE == RT_OLE_NO_ENGINE, "the two answers without an engine");

namespace {

// The cast is unchecked, so a caller may pass only pointers that CreateReport returned.
GveObject* Report(void* report) { return static_cast<GveObject*>(report); }

void* CreateReport(const wchar_t* source) { return GveCreateFromSyntax(source, nullptr, nullptr, 0); }
void DestroyReport(void* report) { GveDestroyObject(Report(report)); }
HWND CreateWindowOver(void* report, HWND parent, int x, int y, int width, int height) {
  return GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, x, y, width, height, parent, 0, nullptr, Report(report));
}
void* EngineInstance(void* report) { return GveOleEngineInstance(Report(report)); }
int InsertObject(void* report, const wchar_t* control, const wchar_t* classText) {
  return GveOleInsertObject(Report(report), control, classText);
}
int OpenObject(void* report, const wchar_t* control, const wchar_t* path) {
  return GveOleOpenObject(Report(report), control, path);
}
int ObjectInfo(void* report, const wchar_t* control, wchar_t* buffer, int capacity) {
  return GveOleObjectInfo(Report(report), control, buffer, capacity);
}
int ObjectVerb(void* report, const wchar_t* control, int kind, int verb) {
  return GveOleObjectVerb(Report(report), control, kind, verb);
}
int GetObjectData(void* report, const wchar_t* control, void* buffer, int capacity) {
  return GveOleGetObjectData(Report(report), control, buffer, capacity);
}
int SetObjectData(void* report, const wchar_t* control, const void* bytes, int length, int load) {
  return GveOleSetObjectData(Report(report), control, bytes, length, load);
}

// The engine's export `name` of the process's gvnetengine.dll, or null.
template <class F>
F Export(const char* name) {
  // GetModuleHandleW neither loads the library nor adds a reference to it. While gvnetengine.dll
  // is not in the process, the lookup gives null and the option calls answer -1.
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

// F must be the exact type of the export called `name`, because the cast in Export hides a
// mismatch. An absent module and an absent export both give -1; otherwise the export's own answer
// is returned.
template <class F>
int32_t Option(const char* name, void* instance, const wchar_t* control, int32_t value) {
  auto set = Export<F>(name);
  return set ? set(static_cast<GVInstance*>(instance), control, value) : -1;
}
int32_t SetContentsAllowed(void* instance, const wchar_t* control, int32_t value) {
  return Option<GV_PFN_gvOleSetContentsAllowed>("gvOleSetContentsAllowed", instance, control, value);
}
int32_t SetDisplayType(void* instance, const wchar_t* control, int32_t value) {
  return Option<GV_PFN_gvOleSetDisplayType>("gvOleSetDisplayType", instance, control, value);
}
int32_t SetLinkUpdate(void* instance, const wchar_t* control, int32_t value) {
  return Option<GV_PFN_gvOleSetLinkUpdate>("gvOleSetLinkUpdate", instance, control, value);
}
int32_t SetControlSite(void* instance, const wchar_t* control, IROIControlSite* site) {
  auto set = Export<GV_PFN_gvOleSetControlSite>("gvOleSetControlSite");
  return set ? set(static_cast<GVInstance*>(instance), control, site) : -1;
}
int32_t ObjectChanged(void* instance, const wchar_t* control) {
  auto changed = Export<GV_PFN_gvOleObjectChanged>("gvOleObjectChanged");
  return changed ? changed(static_cast<GVInstance*>(instance), control) : -1;
}

// The initialisers are positional and must follow the field order of RtOleEngine. Neighbours with
// the same signature, such as the three option setters, could be swapped without a compile error.
const RtOleEngine kEngine = {
    sizeof(RtOleEngine), CreateReport,  DestroyReport,  CreateWindowOver, EngineInstance, InsertObject,
    OpenObject,          ObjectInfo,    ObjectVerb,     GetObjectData,    SetObjectData,  SetContentsAllowed,
    SetDisplayType,      SetLinkUpdate, SetControlSite, ObjectChanged,
};

// Takes the table back when the module holding this client ends, unless another module
// installed its own meanwhile.
struct Installed {
  ~Installed() {
    if (RtOleGetEngine() == &kEngine) RtOleSetEngine(nullptr);
  }
};

}  // namespace

int GveInstallRuntimeOle(void) {
  // The static is constructed on the first call, and that registers its destructor for the end of
  // the module. This holds even if installing fails; the destructor then finds another table in
  // place and leaves it.
  static Installed installed;
  // The run time reports success as 0, while callers of this function get 1 for success.
  return RtOleSetEngine(&kEngine) == 0 ? 1 : 0;
}
