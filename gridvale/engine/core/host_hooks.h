// The hooks a host hands to a compile, as the instance keeps them and the expression
// engine calls them.
#pragma once

#include <stdint.h>

// The host's resource locator: (name, out buffer, capacity in characters, two
// caller flags) -> nonzero when it wrote the name to open into the buffer.
typedef int (*GVResourceLocatorHook)(const wchar_t* name, wchar_t* buffer, int capacity, int flags1, int flags2);
// The host's external-function hook: (lower-cased name, argument count, host type
// codes of the arguments, argument values, result, evaluate flag) -> nonzero when
// the host knows the function. While compiling the values are null, the result is
// an int32_t that receives the result type code, and the flag is 0. The expression
// engine calls it as the instance holds it.
typedef int (*GVHostFunctionHook)(const wchar_t* name, int argumentCount, const uint16_t* argumentTypes,
                                  void** argumentValues, void* result, int evaluate);

// What a host hands to a compile: its hooks and its own data.
struct GVHostHooks {
  GVHostFunctionHook externalFunction;    // or null
  GVResourceLocatorHook resourceLocator;  // or null
  void* hostContext;                      // passed back untouched
};

struct GVInstance;

// The hooks as an instance finds them: its own, its crosstab source's, or, for a
// nested child, its parent's (and the parent's crosstab source's).
//
// The resource locator with `name` ("/" read as "\"): 1 when it wrote the name to
// open into `buffer` (cleared first, always terminated), 0 without a locator or an
// answer.
int gvCallResourceLocator(GVInstance* instance, const wchar_t* name, wchar_t* buffer, int capacity, int flags1,
                          int flags2);
int gvHasResourceLocator(const GVInstance* instance);
GVHostFunctionHook gvExternalFunctionHook(const GVInstance* instance);
// The external-function hook's answer, 0 without a hook.
int gvCallExternalFunction(const GVInstance* instance, const wchar_t* name, int argumentCount,
                           const uint16_t* argumentTypes, void** argumentValues, void* result, int evaluate);
