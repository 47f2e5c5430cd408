// The registered services of the upper folders.
#include "layout/registered_services.h"

namespace {

GvPropertyTextSource gTextSource = nullptr;
GvControlPlacementCheck gPlacementCheck = nullptr;
GvUnitsChanger gUnitsChanger = nullptr;

}  // namespace

void pgvSetPropertyTextSource(GvPropertyTextSource source) { gTextSource = source; }

HRESULT pgvPropertyText(GvPainterContext* context, IUnknown* type, IKX_Property* item, IKcString** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  return gTextSource ? gTextSource(context, type, item, text) : S_OK;
}

void pgvSetControlPlacementCheck(GvControlPlacementCheck check) { gPlacementCheck = check; }

int pgvCheckPlacementOf(GvPainterContext* context, void* gob) {
  return gPlacementCheck && context && gob ? gPlacementCheck(context, gob) : 0;
}

void pgvSetUnitsChanger(GvUnitsChanger changer) { gUnitsChanger = changer; }

void pgvChangeUnitsOf(GvPainterContext* context, int units) {
  if (gUnitsChanger && context) gUnitsChanger(context, units);
}
