// The run-time OLE calls: each passes its value to the engine's OLE container through the
// engine table installed (rt_ole_engine.h).
#include <windows.h>

#include <atomic>

#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_ole_engine.h"
#include "ole_internal.h"

namespace {

// Told of option calls by Call, with g_observerData handed back untouched as its first argument.
// Null means nobody is listening.
RtOleCallObserver g_observer = nullptr;
void* g_observerData = nullptr;

// Holds the caller's table by pointer, not a copy, so an installed table must stay valid while any
// call or control may still use it.
std::atomic<const RtOleEngine*> g_engine{nullptr};

using OptionCall = int32_t (*)(void* instance, const wchar_t* control, int32_t value);

bool Named(const RtOleObject* object) { return object && object->instance && object->control; }

// The member pointer picks the table entry, so one body serves the three option setters. The
// observer runs before any check, so it also hears of calls that then answer -1. The entry is
// tested here because Complete does not require the option calls.
int32_t Call(OptionCall RtOleEngine::*call, const wchar_t* callName, const RtOleObject* object, int32_t value) {
  if (g_observer) g_observer(g_observerData, callName, value);
  if (!Named(object)) return -1;
  const RtOleEngine* engine = RtOleGetEngine();
  return engine && engine->*call ? (engine->*call)(object->instance, object->control, value) : -1;
}

// Whether the table has every call the run-time OLE objects make on a report.
bool Complete(const RtOleEngine& e) {
  // The size test comes first and short-circuits, so the members of a shorter table are not read.
  return e.size >= sizeof(RtOleEngine) && e.createReport && e.destroyReport && e.createWindow && e.engineInstance &&
         e.insertObject && e.openObject && e.objectInfo && e.objectVerb && e.getObjectData && e.setObjectData;
}

}  // namespace

// Null is accepted and uninstalls the table; an incomplete table is refused and the one in place
// stays.
RTAPI int32_t RtOleSetEngine(const RtOleEngine* engine) {
  if (engine && !Complete(*engine)) return -1;
  g_engine.store(engine);
  return 0;
}

RTAPI const RtOleEngine* RtOleGetEngine(void) { return g_engine.load(); }

RTAPI int32_t RtOleSetContentsAllowed(const RtOleObject* object, int32_t value) {
  return Call(&RtOleEngine::setContentsAllowed, L"RtOleSetContentsAllowed", object, value);
}

RTAPI int32_t RtOleSetDisplayType(const RtOleObject* object, int32_t value) {
  return Call(&RtOleEngine::setDisplayType, L"RtOleSetDisplayType", object, value);
}

RTAPI int32_t RtOleSetLinkUpdate(const RtOleObject* object, int32_t value) {
  return Call(&RtOleEngine::setLinkUpdate, L"RtOleSetLinkUpdate", object, value);
}

RTAPI int32_t RtOleSetSite(const RtOleObject* object, IROIControlSite* site) {
  if (!Named(object)) return -1;
  const RtOleEngine* engine = RtOleGetEngine();
  const int32_t code =
      engine && engine->setControlSite ? engine->setControlSite(object->instance, object->control, site) : -1;
  // Only a site the engine accepted is remembered, since Make registers the remembered site again
  // on each replacing report.
  if (code == 0) RtOleRememberSite(object, site);
  return code;
}

RTAPI int32_t RtWindowObjectChanged(const RtOleObject* object) {
  if (!Named(object)) return -1;
  const RtOleEngine* engine = RtOleGetEngine();
  const int32_t answer =
      engine && engine->objectChanged ? engine->objectChanged(object->instance, object->control) : -1;
  // Any negative answer is folded to -1, so -3 becomes -1, while 0 and positive answers pass
  // through.
  return answer < 0 ? -1 : answer;
}

RTAPI RtOleCallObserver RtOleSetCallObserver(RtOleCallObserver observer, void* data) {
  const RtOleCallObserver previous = g_observer;
  g_observer = observer;
  g_observerData = data;
  return previous;
}
