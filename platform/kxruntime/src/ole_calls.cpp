// The run-time OLE calls: each passes its value to the engine's OLE container through
// gvnetengine.dll's named export.
#include <windows.h>

#include "kxruntime/rt_ole.h"
#include "ole_internal.h"

namespace {

RtOleCallObserver g_observer = nullptr;
void* g_observerData = nullptr;

typedef int32_t(__stdcall* OptionFn)(void* instance, const wchar_t* object, int32_t value);

int32_t Call(const char* exportName, const wchar_t* callName, const RtOleObject* object, int32_t value) {
  if (g_observer) g_observer(g_observerData, callName, value);
  if (!object || !object->instance || !object->control) return -1;
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto set = engine ? reinterpret_cast<OptionFn>(reinterpret_cast<void*>(GetProcAddress(engine, exportName))) : nullptr;
  return set ? set(object->instance, object->control, value) : -1;
}

}  // namespace

RTAPI int32_t RtOleSetContentsAllowed(const RtOleObject* object, int32_t value) {
  return Call("gvOleSetContentsAllowed", L"RtOleSetContentsAllowed", object, value);
}

RTAPI int32_t RtOleSetDisplayType(const RtOleObject* object, int32_t value) {
  return Call("gvOleSetDisplayType", L"RtOleSetDisplayType", object, value);
}

RTAPI int32_t RtOleSetLinkUpdate(const RtOleObject* object, int32_t value) {
  return Call("gvOleSetLinkUpdate", L"RtOleSetLinkUpdate", object, value);
}

RTAPI int32_t RtOleSetSite(const RtOleObject* object, IROIControlSite* site) {
  if (!object || !object->instance || !object->control) return -1;
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  typedef int32_t(__stdcall * SiteFn)(void* instance, const wchar_t* object, IROIControlSite* site);
  auto set = engine ? reinterpret_cast<SiteFn>(reinterpret_cast<void*>(GetProcAddress(engine, "gvOleSetControlSite")))
                    : nullptr;
  const int32_t code = set ? set(object->instance, object->control, site) : -1;
  if (code == 0) RtOleRememberSite(object, site);
  return code;
}

RTAPI int32_t RtWindowObjectChanged(const RtOleObject* object) {
  if (!object || !object->instance || !object->control) return -1;
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  typedef int32_t(__stdcall * ChangedFn)(void* instance, const wchar_t* object);
  auto changed =
      engine ? reinterpret_cast<ChangedFn>(reinterpret_cast<void*>(GetProcAddress(engine, "gvOleObjectChanged")))
             : nullptr;
  const int32_t answer = changed ? changed(object->instance, object->control) : -1;
  return answer < 0 ? -1 : answer;
}

RTAPI RtOleCallObserver RtOleSetCallObserver(RtOleCallObserver observer, void* data) {
  const RtOleCallObserver previous = g_observer;
  g_observer = observer;
  g_observerData = data;
  return previous;
}
