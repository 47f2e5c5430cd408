// Host entry points of the crosstab that no table slot gives: the generation of a
// crosstab report from a report's rows and its crosstab definition.
#include <windows.h>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "gvnetengine.h"
#include "model/gridvale.h"
#include "styles/crosstab_rebuild.h"

namespace {

HWND generate(GVInstance* instance, GVInstance** made, bool dynamic) noexcept {
  if (made) *made = nullptr;
  if (!made || !gvIsKnownInstance(instance) || !instance->report) return nullptr;
  try {
    auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
    if (!crosstab) return nullptr;
    // The caller's choice decides the kind of the new report only: the definition
    // gets its own flag back on every way out.
    struct Restore {
      GVCrosstabGobRecord* record;
      uint8_t kept;
      ~Restore() { record->dynamic = kept; }
    } restore{crosstab, crosstab->dynamic};
    crosstab->dynamic = dynamic ? 1 : 0;
    GVInstance* result = gvCrosstabRebuild(instance);
    *made = result;
    return result ? result->window : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

HWND GV_STDCALL gvCrossTabDef(GVInstance* instance, GVInstance** made) { return generate(instance, made, false); }

HWND GV_STDCALL gvCrossTabDefDynamic(GVInstance* instance, GVInstance** made) { return generate(instance, made, true); }

}  // extern "C"
