// The external table's page slot: a nested report's HTML through the output facade.
#include "core/instance.h"
#include "interfaces/tables/external_slots_internal.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

// `options` names the nested-report control; the text is a pool string of the
// instance, null when nothing was rendered.
int32_t GV_STDCALL gvExtGenerateHTML(GVExternal*, GVInstance* instance, const wchar_t* options, wchar_t** outText) {
  if (outText) *outText = nullptr;
  GVInstance* live = gvExtLive(instance);
  if (!live) return 0;
  IGVGridvaleRenderer* facade = live->report ? live->report->Renderer() : nullptr;
  if (facade && outText) {
    try {
      *outText = facade->GenerateHTML(live->pool, live->subPool, options);
    } catch (...) {
      *outText = nullptr;
    }
  }
  return 1;
}
