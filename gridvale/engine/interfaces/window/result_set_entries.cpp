// Host entry points of result sets: a report offered as one, and the report source a
// result set gives. Each checks its handle and lets no exception out.
#include <windows.h>

#include <type_traits>

#include "control/result_set.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "gvnetengine/gvnetengine.h"

extern "C" {

int32_t GV_STDCALL gvHostCreateResultSet(GVInstance* instance, int32_t buffer, void** resultSet) {
  if (!resultSet) return GV_ERR_NOT_REPORT;
  *resultSet = nullptr;
  if (!gvIsLiveInstance(instance, instance ? instance->window : nullptr) || !instance->report) return GV_ERR_NOT_REPORT;
  try {
    IKX_ResultSet* made = nullptr;
    const int32_t status = gvCreateResultSet(instance->report, static_cast<int16_t>(buffer), &made);
    *resultSet = made;
    return status;
  } catch (...) {
    return GV_ERR_NOT_REPORT;
  }
}

wchar_t* GV_STDCALL gvHostSyntaxFromResultSet(void* resultSet) {
  try {
    return gvSyntaxFromResultSet(static_cast<IKX_ResultSet*>(resultSet));
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvHostCreateResultSet), GV_PFN_gvCreateResultSet>);
static_assert(std::is_same_v<decltype(&gvHostSyntaxFromResultSet), GV_PFN_gvSyntaxFromResultSet>);
