// Services of the upper folders that the layout's objects call: the folder that has one
// registers its function when the module loads, and a call without a registered function
// does nothing.
#pragma once

#include <windows.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/painter_context.h"

// The text a property type gives for a list item that asks its owner for one: S_OK with
// `*text` a new string, or S_OK with `*text` null when the type has none for the item.
typedef HRESULT (*GvPropertyTextSource)(GvPainterContext* context, IUnknown* type, IKX_Property* item,
                                        IKcString** text);
void pgvSetPropertyTextSource(GvPropertyTextSource source);
// Asks the registered source; `*text` stays null without one.
HRESULT pgvPropertyText(GvPainterContext* context, IUnknown* type, IKX_Property* item, IKcString** text);

// Keeps one control inside its band and the report by its own rectangle (not a drag's):
// 1 when the control changed band, else 0.
typedef int (*GvControlPlacementCheck)(GvPainterContext* context, void* gob);
void pgvSetControlPlacementCheck(GvControlPlacementCheck check);
// Runs the registered check; 0 without one.
int pgvCheckPlacementOf(GvPainterContext* context, void* gob);

// Converts the layout to new units (the shell's units change): the report type's units
// property calls it before it shows the converted measures.
typedef void (*GvUnitsChanger)(GvPainterContext* context, int units);
void pgvSetUnitsChanger(GvUnitsChanger changer);
// Runs the registered changer; nothing without one.
void pgvChangeUnitsOf(GvPainterContext* context, int units);
