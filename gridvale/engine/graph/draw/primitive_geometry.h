// What the primitive classes share: the contexts and tools they draw with, plot-point
// arrays, the plane of a point loop and the walk of a surface's edges.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/draw/draw_primitives.h"

// The primitive's draw context, else its draw object's owner's; null without either.
const QFCPPDRAWCONTEXT* qfcppPrimitiveContext(const QFCPPDRAWPRIMITIVE* primitive);

// Fill or line tools of the primitive's shade: true when selected (restore afterwards).
bool qfcppBeginFill(const QFCPPDRAWPRIMITIVE* primitive, HDC attribute, HDC output, QFCPPGDISAVE* save);
bool qfcppBeginLine(const QFCPPDRAWPRIMITIVE* primitive, HDC attribute, HDC output, QFCPPGDISAVE* save, uint32_t pen);

// One plot point per point in the root's point list, or null (none made) when the
// root, the array or a point cannot be had.
QFCPPPLOTPOINT** qfcppMakePlotPoints(QFCPPDRAWPRIMITIVE* primitive, const QFCPPPOINT* points, int32_t count);
void qfcppReleasePlotPoints(QFCPPDRAWPRIMITIVE* primitive, QFCPPPLOTPOINT** points, int32_t count);
// The model point copied into the screen point and projected there.
void qfcppProjectPlotPoint(QFCPPPLOTPOINT* point, QFCPPVIEW* view);

// Newell's sums over x, y, z triples (each halved, integer division); `closed` adds the
// pair from the last point back to the first. Stores the plane in `box`.
void qfcppSetPlaneOf(QFCPPBOUNDARYBOX* box, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                     bool closed);

// The contributed plot points of the surface's edge walk in order, the first not
// repeated, in the surface's pool (the caller frees it); `sameObject` tells the
// direction by identical points instead of equal model coordinates.
QFCPPPLOTPOINT** qfcppWalkSurface(const QFCPP3DSURFACEPRIMITIVE* surface, bool sameObject, int32_t* count);
