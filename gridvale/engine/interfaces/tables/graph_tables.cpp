// The two graph table factories: the engine makes no graph table objects, so a host
// asking for one gets null and 0, as when the object cannot be made.
#include <stdint.h>

#include <type_traits>

#include "gvnetengine.h"

extern "C" int32_t GV_STDCALL GV_CreateGraphFunctions(IGV_GraphFunctions** outObject) {
  if (outObject) *outObject = nullptr;
  return 0;
}
static_assert(std::is_same_v<decltype(&GV_CreateGraphFunctions), GV_PFN_GV_CreateGraphFunctions>);

extern "C" int32_t GV_STDCALL CreateGraphFunctions(IKX_GV_GraphFunctions** outObject) {
  if (outObject) *outObject = nullptr;
  return 0;
}
static_assert(std::is_same_v<decltype(&CreateGraphFunctions), GV_PFN_CreateGraphFunctions>);
