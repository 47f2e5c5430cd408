// The host's hooks as a report finds them: its own, a crosstab's source report's,
// or a nested child's parent's (and that parent's crosstab source's).
#include "core/host_hooks.h"

#include <string.h>
#include <wchar.h>

#include "core/instance.h"

namespace {

// Resolves which host hook an instance uses and calls it, turning a missing hook into a 0 answer.
// One lookup, parameterised by the member that holds the hook, serves both hook kinds, and the
// first non-null hook on the way wins. The search climbs a single nesting level, so a
// grandparent's hook is not found from here.
template <class Hook>
Hook findHook(const GVInstance* instance, Hook GVInstance::*field) {
  if (!instance) return nullptr;
  if (Hook hook = instance->*field) return hook;
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource)
    if (Hook hook = instance->crosstabSource->*field) return hook;
  if (!(instance->modeFlags & GV_MODE_NESTED_CHILD)) return nullptr;
  // The entry's parent goes null once the parent report is gone; the child then has no hook to
  // borrow.
  const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
  const GVInstance* parent = entry ? entry->parent : nullptr;
  if (!parent) return nullptr;
  if (Hook hook = parent->*field) return hook;
  if (parent->presentationStyle == GV_PRESENTATION_CROSSTAB && parent->crosstabSource)
    return parent->crosstabSource->*field;
  return nullptr;
}

}  // namespace

int gvCallResourceLocator(GVInstance* instance, const wchar_t* name, wchar_t* buffer, int capacity, int flags1,
                          int flags2) {
  // Clearing comes before the hook lookup, so the early returns below also leave an empty text
  // rather than old contents.
  if (buffer && capacity > 0) wmemset(buffer, L'\0', static_cast<size_t>(capacity));
  GVResourceLocatorHook hook = findHook(instance, &GVInstance::resourceLocator);
  if (!hook || !name || !buffer || capacity <= 0) return 0;
  wchar_t* copy = nullptr;
  // The name is the caller's constant text, so a pool copy is changed instead: "img/a.bmp" reaches
  // the host as "img\a.bmp". Without a slash nothing is allocated.
  if (wcschr(name, L'/')) {
    copy = gvInstanceStrDup(instance, name);
    if (!copy) return 0;
    for (wchar_t* p = copy; *p; ++p)
      if (*p == L'/') *p = L'\\';
  }
  const int answered = hook(copy ? copy : name, buffer, capacity, flags1, flags2);
  buffer[capacity - 1] = L'\0';  // a host that fills the buffer still leaves it terminated
  if (copy) KcPoolFree(instance->pool, copy);
  return answered ? 1 : 0;
}

int gvHasResourceLocator(const GVInstance* instance) {
  return findHook(instance, &GVInstance::resourceLocator) ? 1 : 0;
}

GVHostFunctionHook gvExternalFunctionHook(const GVInstance* instance) {
  return findHook(instance, &GVInstance::externalFunction);
}

int gvCallExternalFunction(const GVInstance* instance, const wchar_t* name, int argumentCount,
                           const uint16_t* argumentTypes, void** argumentValues, void* result, int evaluate) {
  GVHostFunctionHook hook = gvExternalFunctionHook(instance);
  // The hook's own value is passed on unchanged; a missing hook looks the same as a function the
  // host does not know.
  return hook ? hook(name, argumentCount, argumentTypes, argumentValues, result, evaluate) : 0;
}
