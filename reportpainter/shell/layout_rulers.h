// The layout view's rulers: their scale (inch or metric, ticks, lengths, labels), their
// painting round the canvas.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

namespace gvd {

// Whether the rulers of a report in these units are metric: units 3 are, units 2 are not,
// any other follows the system's measurement setting ("iMeasure" of "intl", 1 inches).
bool RulerIsMetric(int units);
// The distance in pixels of tick n from the ruler's start.
int RulerTickOffset(int tick, int dpi, bool metric, int zoom);
// The length of tick n on a ruler `thickness` pixels thick.
int RulerTickLength(int tick, int thickness, bool metric);
// The number of ticks a ruler has at most.
int RulerTickCount(bool metric);
// Tick n's label, or 0 when it has none.
int RulerLabel(int tick, bool metric);

// The painting of the layout view's client area into `dc` (the area `update` needs): the
// strip across the top, then the rulers when they are shown.
void pgvPaintLayoutView(GvPainterContext* context, HDC dc, const RECT& client, const RECT& update);

}  // namespace gvd
