// The host's hooks as the report object offers them.
#include "core/host_hooks.h"
#include "model/gridvale.h"

// The report object keeps no hook state: it passes its instance along and returns the result
// unchanged.
int GVGridvale::CallResourceLocator(const wchar_t* name, wchar_t* buffer, int capacity, int flags1, int flags2) {
  return gvCallResourceLocator(Instance(), name, buffer, capacity, flags1, flags2);
}

int GVGridvale::HasResourceLocator() const { return gvHasResourceLocator(Instance()); }

// Gives the hook itself, where CallExternalFunction makes the call for its caller.
GVHostFunctionHook GVGridvale::GetExternalFunctionHook() const { return gvExternalFunctionHook(Instance()); }

int GVGridvale::CallExternalFunction(const wchar_t* name, int argumentCount, const uint16_t* argumentTypes,
                                     void** argumentValues, void* result, int evaluate) {
  return gvCallExternalFunction(Instance(), name, argumentCount, argumentTypes, argumentValues, result, evaluate);
}
