// The report's locale: its name and id on the instance, and the formats compiled for it.
#include "model/report_locale.h"

#include <windows.h>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "rowstore/value_format.h"

namespace {

// A format attribute compiles again at its next use.
void dropCompiledFormat(GVInstance* instance, GVExprNode* attr) {
  // Attributes with another code are left alone, and so is a format with nothing cached.
  if (!attr || attr->code != GV_ATTR_FORMAT) return;
  GVAttrValue* value = gvAttrValue(attr);
  if (!value->value.text.cached) return;
  KcPoolFree(instance->pool, value->value.text.cached);
  value->value.text.cached = nullptr;
}

// A column can carry two formats, its own and that of its edit style; a compute carries one. Other
// gob kinds are passed over.
void dropCompiledFormats(GVInstance* instance) {
  gvForEachBand(instance, [instance](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind == GV_GOB_COLUMN) {
        auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
        dropCompiledFormat(instance, column->format);
        // editSettings is read as GVEditSettings only under the edit style bit.
        if ((column->editStyle & GV_EDIT_STYLE_EDIT) && column->editSettings)
          dropCompiledFormat(instance, static_cast<GVEditSettings*>(column->editSettings)->format);
      } else if (gob->kind == GV_GOB_COMPUTE) {
        dropCompiledFormat(instance, reinterpret_cast<GVComputeGobRecord*>(gob)->format);
      }
    }
  });
}

}  // namespace

int gvReportLocaleId(const wchar_t* name, uint32_t* id) {
  if (id) *id = 0;
  if (!name || !*name) return 1;
  // LocaleNameToLCID gives 0 for a name it cannot resolve, so 0 can stand for the user's settings;
  // de-DE gives 1031.
  const LCID lcid = LocaleNameToLCID(name, 0);
  if (lcid == 0) return 0;
  if (id) *id = lcid;
  return 1;
}

int gvSetReportLocale(GVInstance* instance, const wchar_t* name) {
  if (!instance) return 0;
  uint32_t id = 0;
  if (!gvReportLocaleId(name, &id)) return 0;
  wchar_t* copy = name && *name ? gvInstanceStrDup(instance, name) : nullptr;
  if (name && *name && !copy) return 0;
  // The copy is made before the old name is freed, so a failed copy changes nothing and `name` may
  // be the instance's own localeName.
  if (instance->localeName) KcPoolFree(instance->pool, instance->localeName);
  instance->localeName = copy;
  const bool changed = instance->localeId != id;
  instance->localeId = id;
  if (changed) {
    // Default formats are compiled again at once, but only if numberFormat is already set; the
    // display formats are just dropped and compile when next used.
    if (instance->numberFormat) gvCompileDefaultFormats(instance);
    dropCompiledFormats(instance);
  }
  return 1;
}
