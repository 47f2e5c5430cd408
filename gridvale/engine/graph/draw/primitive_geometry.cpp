// Tools, plot-point arrays, planes, edge walks and the hit tests of primitives.
#include "graph/draw/primitive_geometry.h"

#include <stdlib.h>

// Supplies the tool selection and geometry that the primitives build on. Three-dimensional corners
// become plot points in the root's list, are projected from model to screen, and are released
// together with their array. A surface's outline comes from walking its edges in order, taking
// each edge's direction from the edge after it, and then reading screen coordinates, so projection
// has to come first. Hit tests use a tolerance around segments and a GDI region for filled shapes.
// Returned arrays come from the pool of the object passed in.
const QFCPPDRAWCONTEXT* qfcppPrimitiveContext(const QFCPPDRAWPRIMITIVE* primitive) {
  if (!primitive) return nullptr;
  if (primitive->context) return primitive->context;
  const QFCPPDRAWOBJECT* object = primitive->object;
  return object && object->owner ? object->owner->context : nullptr;
}

bool qfcppBeginFill(const QFCPPDRAWPRIMITIVE* primitive, HDC attribute, HDC output, QFCPPGDISAVE* save) {
  // The selector's 0 for success becomes true here, and callers restore their tools only after
  // true.
  return qfcppSelectFill(qfcppPrimitiveContext(primitive), attribute, output, save, primitive->shade) == 0;
}

bool qfcppBeginLine(const QFCPPDRAWPRIMITIVE* primitive, HDC attribute, HDC output, QFCPPGDISAVE* save, uint32_t pen) {
  return qfcppSelectLine(qfcppPrimitiveContext(primitive), attribute, output, save, primitive->shade, pen) == 0;
}

QFCPPPLOTPOINT** qfcppMakePlotPoints(QFCPPDRAWPRIMITIVE* primitive, const QFCPPPOINT* points, int32_t count) {
  if (!primitive->root || !points || count <= 0) return nullptr;
  auto** made = static_cast<QFCPPPLOTPOINT**>(primitive->Alloc(sizeof(QFCPPPLOTPOINT*) * count));
  if (!made) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    made[i] = qfcppMakePlotPointFrom(&primitive->root->plotPoints, primitive, points[i]);
    if (made[i]) continue;
    // Only the first i slots were filled, so just those points are released before the array is
    // freed.
    qfcppReleasePlotPoints(primitive, made, i);
    return nullptr;
  }
  return made;
}

void qfcppReleasePlotPoints(QFCPPDRAWPRIMITIVE* primitive, QFCPPPLOTPOINT** points, int32_t count) {
  if (!points) return;
  for (int32_t i = 0; i < count; ++i)
    if (points[i]) points[i]->Release();
  primitive->Free(points);
}

void qfcppProjectPlotPoint(QFCPPPLOTPOINT* point, QFCPPVIEW* view) {
  if (!point) return;
  // Starting from the model point each time keeps repeated projections from building on each
  // other. Without a view the screen point simply equals the model point.
  point->screen = point->model;
  if (view) view->Project(&point->screen);
}

void qfcppSetPlaneOf(QFCPPBOUNDARYBOX* box, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                     bool closed) {
  int64_t nx = 0, ny = 0, nz = 0;
  const int32_t pairs = closed ? count : count - 1;
  for (int32_t k = 0; k < pairs; ++k) {
    const int32_t j = (k + 1) % count;
    const int64_t za = zs ? zs[k] : 0, zb = zs ? zs[j] : 0;
    nx += (za + zb) * (static_cast<int64_t>(ys[j]) - ys[k]);
    ny += (za + zb) * (static_cast<int64_t>(xs[k]) - xs[j]);
    nz += (static_cast<int64_t>(xs[j]) - xs[k]) * (static_cast<int64_t>(ys[j]) + ys[k]);
  }
  const int32_t a = static_cast<int32_t>(nx / 2), b = static_cast<int32_t>(ny / 2), c = static_cast<int32_t>(nz / 2);
  // The offset makes the first point satisfy ax + by + cz + d = 0. For the closed square (0,0),
  // (10,0), (10,10), (0,10) at z 5, nz sums to -200, so c is -100 and the offset is 500.
  const int64_t offset = count > 0 ? -(static_cast<int64_t>(a) * xs[0] + static_cast<int64_t>(b) * ys[0] +
                                       static_cast<int64_t>(c) * (zs ? zs[0] : 0))
                                   : 0;
  box->SetPlane(a, b, c, static_cast<int32_t>(offset));
}

namespace {

bool sameModel(const QFCPPPLOTPOINT* a, const QFCPPPLOTPOINT* b) {
  return a && b && a->model.x == b->model.x && a->model.y == b->model.y && a->model.z == b->model.z;
}

QFCPPPLOTPOINT* edgePoint(const QFCPPDRAWEDGE* edge, int32_t which) { return edge ? edge->Point(which) : nullptr; }

}  // namespace

QFCPPPLOTPOINT** qfcppWalkSurface(const QFCPP3DSURFACEPRIMITIVE* surface, bool sameObject, int32_t* count) {
  *count = 0;
  const int32_t edges = surface->edges.Count();
  int32_t total = 0;
  for (int32_t i = 1; i <= edges; ++i) {
    const auto* edge = static_cast<const QFCPPDRAWEDGE*>(surface->edges.GetAt(i));
    if (!edge || edge->Count() < 2) return nullptr;  // every edge joins two points at least
    // An edge leaves out the end it shares with the next one, so n points add n - 1: four
    // two-point edges give four entries.
    total += edge->Count() - 1;
  }
  if (total <= 0) return nullptr;
  auto** walk = static_cast<QFCPPPLOTPOINT**>(surface->Alloc(sizeof(QFCPPPLOTPOINT*) * total));
  if (!walk) return nullptr;
  for (int32_t i = 1; i <= edges; ++i) {
    const auto* edge = static_cast<const QFCPPDRAWEDGE*>(surface->edges.GetAt(i));
    // The last edge is matched against the first, which closes the loop.
    const auto* next = static_cast<const QFCPPDRAWEDGE*>(surface->edges.GetAt(i == edges ? 1 : i + 1));
    const int32_t n = edge->Count();
    QFCPPPLOTPOINT* first = edgePoint(edge, 1);
    QFCPPPLOTPOINT *nextFirst = edgePoint(next, 1), *nextLast = edgePoint(next, next->Count());
    // If the edge's first point touches the next edge, the edge is stored against the walk and is
    // read from its last point down. With edges A-B, C-B, C-D, D-A the second starts at C, which
    // the third shares, so it yields B and the walk reads A, B, C, D.
    const bool backwards = sameObject ? (first == nextFirst || first == nextLast)
                                      : (sameModel(first, nextFirst) || sameModel(first, nextLast));
    if (backwards)
      for (int32_t k = n; k >= 2; --k) walk[(*count)++] = edge->Point(k);
    else
      for (int32_t k = 1; k <= n - 1; ++k) walk[(*count)++] = edge->Point(k);
  }
  return walk;
}

POINT* qfcppSurfaceOutline(const QFCPP3DSURFACEPRIMITIVE* surface, int32_t* count) {
  int32_t walked = 0;
  *count = 0;
  QFCPPPLOTPOINT** walk = qfcppWalkSurface(surface, false, &walked);
  if (!walk) return nullptr;
  auto* outline = static_cast<POINT*>(surface->Alloc(sizeof(POINT) * (walked + 1)));
  if (outline) {
    for (int32_t i = 0; i < walked; ++i)
      outline[i] = {walk[i] ? walk[i]->screen.x : 0, walk[i] ? walk[i]->screen.y : 0};
    outline[walked] = outline[0];
    *count = walked + 1;
  }
  surface->Free(walk);
  return outline;
}

POINT* qfcppCopyPoints(const QFCPPMEM* owner, const POINT* points, int32_t count) {
  if (!owner || !points || count <= 0) return nullptr;
  auto* copy = static_cast<POINT*>(owner->Alloc(sizeof(POINT) * count));
  if (copy)
    for (int32_t i = 0; i < count; ++i) copy[i] = points[i];
  return copy;
}

bool qfcppSegmentHit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py) {
  const int32_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
  const int32_t top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
  if (px < left - 2 || px > right + 2 || py < top - 2 || py > bottom + 2) return false;
  // A vertical segment has no slope to divide by, and the widened box has already settled the hit.
  if (x1 == x2) return true;
  const double slope = static_cast<double>(y2 - y1) / (x2 - x1);
  // The gap is measured in y at the point's x: for (0,0)-(10,5) and px 4 the line is at y 2, so py
  // from 0 to 4 hits.
  const double distance = y2 - slope * x2 + slope * px - py;
  return distance >= -2 && distance <= 2;
}

bool qfcppRegionHit(const POINT* points, int32_t count, int32_t px, int32_t py) {
  if (!points || count < 3) return false;
  HRGN region = CreatePolygonRgn(points, count, WINDING);
  if (!region) return false;
  const bool inside = PtInRegion(region, px, py) != 0;
  // The region is a GDI handle made for this one test, so it must be deleted on each call that
  // created it.
  DeleteObject(region);
  return inside;
}
