// The report's 3-D page viewport: its 24 settings (ids 370-393), registered last on every
// report kind when the environment switch is on, read and written in the painter's
// viewport record; twelve of them carry a conditional expression.
#pragma once

#include <stdint.h>

#include "propertymodel/property_type.h"

// 1 when the environment variable KX12_POSTKX12ENABLED starts with "T" or "t", else 0; read
// once per process (a later change of the variable has no effect).
int pgvViewport3dEnabled();

namespace gvreport {

inline bool IsViewportId(int32_t id) { return id >= 370 && id <= 393; }
// Registers the 24 viewport properties in their list order.
void RegisterViewportProperties(CMT_GV_TYPE* type);
// The value as decimal; S_OK with no value without the painter's viewport record.
HRESULT GetViewportValue(GvPainterContext* context, int32_t id, IKcString** value);
// The text's leading number stored (the report marked modified).
HRESULT SetViewportValue(GvPainterContext* context, int32_t id, IKcString* value);
// The expression text; E_ACCESSDENIED for the twelve settings without one or when none is
// set.
HRESULT GetViewportExpression(GvPainterContext* context, int32_t id, IKcString** expression);
// Stores the expression (an empty or null text clears it); E_ACCESSDENIED for the twelve
// settings without one.
HRESULT SetViewportExpression(GvPainterContext* context, int32_t id, IKcString* expression);

}  // namespace gvreport
