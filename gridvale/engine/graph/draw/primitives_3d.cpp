// Three-dimensional primitives: polylines, polygons, faces, solids and anchor lines
// over the drawing tree's shared plot points.
#include "graph/draw/draw_primitives.h"

#include "graph/draw/primitive_geometry.h"

namespace {

// Fills the first slot of the member tables below, where these primitives have nothing to do.
void GV_THISCALL emptyHook(QFCPPMEM*) {}
int32_t GV_THISCALL noDirectDraw(QFCPPDRAWPRIMITIVE*) { return 0; }
// A result of 1 puts a primitive in the depth order. The anchor line is the exception here and
// uses flat() in this slot.
int32_t GV_THISCALL depthSorted(const QFCPPDRAWPRIMITIVE*) { return 1; }

// Member tables take the primitive's pool.
void adopt(QFCPPREFTABLE* table, const QFCPPMEM* owner) {
  // The tables are constructed with a growth count only, so a constructor must call this before
  // the first Insert for entries to be stored in the owner's pool.
  table->pool = owner->pool;
  table->subPool = owner->subPool;
}

// The projected x and y of the points, in the primitive's pool; null without them.
POINT* screenPoints(const QFCPPDRAWPRIMITIVE* primitive, QFCPPPLOTPOINT* const* points, int32_t count) {
  // A null result covers both an empty run and a failed allocation, and paintPoints takes it as
  // nothing to paint. The caller frees the array through the same primitive.
  if (!points || count <= 0) return nullptr;
  auto* out = static_cast<POINT*>(primitive->Alloc(sizeof(POINT) * count));
  if (!out) return nullptr;
  // Reads the projected position, so the points must have gone through the projection slot first;
  // depth is dropped.
  for (int32_t i = 0; i < count; ++i) out[i] = {points[i]->screen.x, points[i]->screen.y};
  return out;
}

// Bounds and plane of a point run (open: the builders close their loops themselves).
void boundPoints(QFCPPDRAWPRIMITIVE* primitive, QFCPPPLOTPOINT* const* points, int32_t count, bool closed) {
  // Reset comes before the guard, so a primitive without points ends up with an empty box and not
  // the one from the last pass.
  primitive->box.Reset();
  if (!points || count <= 0) return;
  // One block holds three columns, all x, then all y, then all z. With count 4, point 1 is stored
  // at indexes 1, 5 and 9.
  auto* coordinates = static_cast<int32_t*>(primitive->Alloc(sizeof(int32_t) * 3 * count));
  for (int32_t i = 0; i < count; ++i) {
    const QFCPPPOINT& p = points[i]->screen;
    primitive->box.AddPoint(p.x, p.y, p.z);
    // If the scratch block could not be had, the loop still collects the extremes; only the plane
    // is left out.
    if (!coordinates) continue;
    coordinates[i] = p.x;
    coordinates[count + i] = p.y;
    coordinates[2 * count + i] = p.z;
  }
  if (!coordinates) return;
  // The plane needs every point in place, so it is set after the loop. The z component it leaves
  // in the box is what surfaceDraw tests to skip faces turned away.
  qfcppSetPlaneOf(&primitive->box, coordinates, coordinates + count, coordinates + 2 * count, count, closed);
  primitive->Free(coordinates);
}

// Polygon of the points in the fill tools, or Polyline in the line tools.
int32_t paintPoints(const QFCPPDRAWPRIMITIVE* primitive, HDC attribute, HDC output, QFCPPGDISAVE* work,
                    const POINT* points, int32_t count, bool filled, uint32_t pen) {
  // Also catches the null array of a failed screenPoints call, so the draw functions can pass its
  // result on unchecked.
  if (!points || count < 2) return 0;
  if (filled) {
    // When the fill tools cannot be set up, nothing is restored either: the restore call belongs
    // only to a begin call that succeeded, since it reads what that call saved in work.
    if (!qfcppBeginFill(primitive, attribute, output, work)) return 0;
    Polygon(output, points, count);
    qfcppRestoreFillAndLine(output, work);
  } else {
    // The pen word matters on this branch only; filled callers pass 0 for it.
    if (!qfcppBeginLine(primitive, attribute, output, work, pen)) return 0;
    Polyline(output, points, count);
    qfcppRestoreLine(output, work);
  }
  return 0;
}

// Tests a position against the area of the projected points. The screen array is temporary and
// goes back to the primitive's pool before returning.
bool regionOfPoints(const QFCPPDRAWPRIMITIVE* primitive, QFCPPPLOTPOINT* const* points, int32_t count,
                    const POINT& at) {
  POINT* screen = screenPoints(primitive, points, count);
  const bool inside = qfcppRegionHit(screen, count, at.x, at.y);
  primitive->Free(screen);
  return inside;
}

// --- polylines and polygons share their points' handling ---------------------------------------

template <class T>
void* GV_THISCALL destroyPointRun(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<T*>(self)) {
    // Plot points are shared through the drawing tree, so the run is released and not deleted
    // outright. This has to come before the base Destroy, while the primitive's fields can still
    // be read.
    qfcppReleasePlotPoints(p, p->points, p->count);
    p->points = nullptr;
    p->count = 0;
  }
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}

// Shared by polyline and polygon. A constructor that got no points leaves count at 0, so the loop
// never reads a null array.
template <class T>
int32_t GV_THISCALL projectPointRun(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view) {
  auto* p = static_cast<T*>(self);
  for (int32_t i = 0; i < p->count; ++i) qfcppProjectPlotPoint(p->points[i], view);
  return 0;
}

// Must run after projection, because the box is built from screen positions. Hit tests then rely
// on that box, so a changed view calls for both passes in that order.
template <class T>
int32_t GV_THISCALL boundPointRun(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<T*>(self);
  boundPoints(p, p->points, p->count, false);
  return 0;
}

}  // namespace

// --- polyline ---------------------------------------------------------------------------------

namespace {

// Converts the projected points to a temporary array, strokes them with the primitive's own pen
// word and frees the array. Hidden primitives return before anything is allocated.
int32_t GV_THISCALL polylineDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP3DPOLYLINEPRIMITIVE*>(self);
  if (p->hidden) return 0;
  POINT* screen = screenPoints(p, p->points, p->count);
  paintPoints(p, attribute, output, work, screen, p->count, false, p->pen);
  p->Free(screen);
  return 0;
}
int32_t GV_THISCALL polylineKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_POLYLINE; }
int32_t GV_THISCALL polylineHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP3DPOLYLINEPRIMITIVE*>(self);
  // Two points enclose no area, so a region test could not find them; the line is tested as a
  // segment instead. The box is left out too, as a level or upright line has a box without height
  // or width.
  if (p->count == 2)
    return qfcppSegmentHit(p->points[0]->screen.x, p->points[0]->screen.y, p->points[1]->screen.x,
                           p->points[1]->screen.y, at->x, at->y);
  // Longer runs are tested as the area their points enclose. The box check comes first and spares
  // the allocation for positions that are clearly outside.
  return p->box.Inside(at->x, at->y) && regionOfPoints(p, p->points, p->count, *at);
}

}  // namespace

// Entries are matched by position to the slots of QFCPPDRAWPRIMITIVEVtbl, so their order must
// follow that type. The two template instances cast to this class and must not be swapped with the
// polygon's.
const QFCPPDRAWPRIMITIVEVtbl QFCPP3DPOLYLINEPRIMITIVE::kVtbl = {{emptyHook, destroyPointRun<QFCPP3DPOLYLINEPRIMITIVE>},
                                                                projectPointRun<QFCPP3DPOLYLINEPRIMITIVE>,
                                                                polylineDraw,
                                                                noDirectDraw,
                                                                polylineKind,
                                                                depthSorted,
                                                                boundPointRun<QFCPP3DPOLYLINEPRIMITIVE>,
                                                                polylineHit};

QFCPP3DPOLYLINEPRIMITIVE::QFCPP3DPOLYLINEPRIMITIVE(QFCPPDRAWOBJECT* owner, const QFCPPPOINT* from, int32_t n,
                                                   uint32_t penWord, int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext,
                                                   int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), count(0), points(nullptr), pen(penWord) {
  // Assigned in the body, after the base constructor has finished, so that this class's table is
  // the one in force.
  vtbl = &kVtbl.base;
  points = qfcppMakePlotPoints(this, from, n);
  // count follows points: it stays 0 when the array could not be made, and every loop over the run
  // depends on that.
  if (points) count = n;
}

// --- polygon ----------------------------------------------------------------------------------

namespace {

// Same path as polylineDraw, but with the fill tools. The outline needs no repeated first point,
// because GDI's Polygon joins the last point to the first.
int32_t GV_THISCALL polygonDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP3DPOLYGONPRIMITIVE*>(self);
  if (p->hidden) return 0;
  POINT* screen = screenPoints(p, p->points, p->count);
  paintPoints(p, attribute, output, work, screen, p->count, true, 0);
  p->Free(screen);
  return 0;
}
int32_t GV_THISCALL polygonKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_POLYGON; }
int32_t GV_THISCALL polygonHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP3DPOLYGONPRIMITIVE*>(self);
  // The box rejects distant positions before a screen array is allocated for the region test. It
  // has no special case for two points, unlike the polyline.
  return p->box.Inside(at->x, at->y) && regionOfPoints(p, p->points, p->count, *at);
}

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP3DPOLYGONPRIMITIVE::kVtbl = {{emptyHook, destroyPointRun<QFCPP3DPOLYGONPRIMITIVE>},
                                                               projectPointRun<QFCPP3DPOLYGONPRIMITIVE>,
                                                               polygonDraw,
                                                               noDirectDraw,
                                                               polygonKind,
                                                               depthSorted,
                                                               boundPointRun<QFCPP3DPOLYGONPRIMITIVE>,
                                                               polygonHit};

QFCPP3DPOLYGONPRIMITIVE::QFCPP3DPOLYGONPRIMITIVE(QFCPPDRAWOBJECT* owner, const QFCPPPOINT* from, int32_t n,
                                                 int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext, int32_t hide,
                                                 int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), count(0), points(nullptr) {
  vtbl = &kVtbl.base;
  points = qfcppMakePlotPoints(this, from, n);
  // As with the polyline, a failed allocation leaves an empty primitive that can still be
  // projected, bounded and destroyed.
  if (points) count = n;
}

// --- surface ----------------------------------------------------------------------------------

namespace {

// Both tables and edges count from 1, and empty entries are skipped. A point that lies on several
// edges is passed to qfcppProjectPlotPoint once for each of them.
void projectEdges(const QFCPPREFTABLE& edges, QFCPPVIEW* view) {
  for (int32_t i = 1; i <= edges.Count(); ++i)
    if (const auto* edge = static_cast<const QFCPPDRAWEDGE*>(edges.GetAt(i)))
      for (int32_t k = 1; k <= edge->Count(); ++k) qfcppProjectPlotPoint(edge->Point(k), view);
}

// Only the references to the edges are dropped. Deleting them is the work of solidDestroy, and
// doing it here as well would free an edge twice when two faces share it.
void* GV_THISCALL surfaceDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<QFCPP3DSURFACEPRIMITIVE*>(self)) p->edges.RemoveAll();  // the solid's edges
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}
int32_t GV_THISCALL surfaceProject(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view) {
  projectEdges(static_cast<QFCPP3DSURFACEPRIMITIVE*>(self)->edges, view);
  return 0;
}
int32_t GV_THISCALL surfaceDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP3DSURFACEPRIMITIVE*>(self);
  if (p->hidden) return 0;
  // Uses the normal from the last bounds pass, so surfaceBounds must have run on the current
  // projection. The result 1 tells a skipped face apart from the 0 that the other exits give.
  if (p->box.nz > 0) return 1;  // faces away
  int32_t count = 0;
  // The outline is a temporary array with its length in count; paintPoints ignores it when it is
  // null or has fewer than two points.
  POINT* outline = qfcppSurfaceOutline(p, &count);
  paintPoints(p, attribute, output, work, outline, count, true, 0);
  p->Free(outline);
  return 0;
}
int32_t GV_THISCALL surfaceKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_SURFACE; }
// Rebuilt from nothing on every pass: points that moved leave no stale extremes.
int32_t GV_THISCALL surfaceBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP3DSURFACEPRIMITIVE*>(self);
  int32_t count = 0;
  // The walk is a temporary array of pointers to the edges' points. Freeing it below leaves the
  // points themselves alone.
  QFCPPPLOTPOINT** walk = qfcppWalkSurface(p, true, &count);
  boundPoints(p, walk, count, true);
  p->Free(walk);
  return 0;
}
// Hit test on the same outline that surfaceDraw fills, so what can be picked matches what is
// painted. The box check comes first because building the outline costs an allocation.
int32_t GV_THISCALL surfaceHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP3DSURFACEPRIMITIVE*>(self);
  if (!p->box.Inside(at->x, at->y)) return 0;
  int32_t count = 0;
  POINT* outline = qfcppSurfaceOutline(p, &count);
  const bool inside = qfcppRegionHit(outline, count, at->x, at->y);
  p->Free(outline);
  return inside;
}

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP3DSURFACEPRIMITIVE::kVtbl = {{emptyHook, surfaceDestroy},
                                                               surfaceProject,
                                                               surfaceDraw,
                                                               noDirectDraw,
                                                               surfaceKind,
                                                               depthSorted,
                                                               surfaceBounds,
                                                               surfaceHit};

QFCPP3DSURFACEPRIMITIVE::QFCPP3DSURFACEPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t growth, int32_t shadeCode,
                                                 QFCPPDRAWCONTEXT* drawContext, int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), edges(growth) {
  vtbl = &kVtbl.base;
  // Has to precede any AddEdge call, since the table was constructed without a pool.
  adopt(&edges, this);
}

int32_t QFCPP3DSURFACEPRIMITIVE::AddEdge(QFCPPDRAWEDGE* edge, bool atHead) {
  if (!edge) return -1;
  // Insert reports success with a positive position, turned here into 0 or -1. Position 1 is the
  // head of the table. On failure the edge is left untouched and remains the caller's to deal
  // with.
  return edges.Insert(edge, atHead ? 1 : 0) > 0 ? 0 : -1;
}

// --- solid ------------------------------------------------------------------------------------

namespace {

// Order matters: faces let go of their edges, the solid forgets its faces, and only then are the
// edges deleted. The faces themselves are not deleted here.
void* GV_THISCALL solidDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<QFCPP3DSOLIDPRIMITIVE*>(self)) {
    // The faces are primitives of the same object and go as such; drop them from
    // here first so that none keeps an edge destroyed below.
    for (int32_t i = 1; i <= p->faces.Count(); ++i)
      if (auto* face = static_cast<QFCPP3DSURFACEPRIMITIVE*>(p->faces.GetAt(i))) face->edges.RemoveAll();
    p->faces.RemoveAll();
    // The solid owns its edges, so each is deleted once from this table, whichever faces used it.
    // The table is emptied afterwards so that it holds no pointers to deleted edges.
    for (int32_t i = 1; i <= p->edges.Count(); ++i)
      if (auto* edge = static_cast<QFCPPDRAWEDGE*>(p->edges.GetAt(i))) edge->Delete();
    p->edges.RemoveAll();
  }
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}
// Projects through the solid's own edge table, without going through the faces.
int32_t GV_THISCALL solidProject(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view) {
  projectEdges(static_cast<QFCPP3DSOLIDPRIMITIVE*>(self)->edges, view);
  return 0;
}
// A solid paints nothing itself; its faces are primitives in their own right and are drawn as
// such.
int32_t GV_THISCALL solidDraw(QFCPPDRAWPRIMITIVE*, HDC, HDC, QFCPPGDISAVE*) { return 0; }
int32_t GV_THISCALL solidKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_SOLID; }
int32_t GV_THISCALL solidBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP3DSOLIDPRIMITIVE*>(self);
  p->box.Reset();
  for (int32_t i = 1; i <= p->faces.Count(); ++i)
    if (auto* face = static_cast<QFCPP3DSURFACEPRIMITIVE*>(p->faces.GetAt(i))) {
      // Each face is bounded afresh before merging, so the solid's box does not depend on whether
      // the faces had their own bounds pass earlier.
      face->ComputeBounds();
      p->box.Merge(face->box);
    }
  return 0;
}
// Positions are matched by the faces, so the solid never claims one.
int32_t GV_THISCALL neverHit(const QFCPPDRAWPRIMITIVE*, const POINT*) { return 0; }

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP3DSOLIDPRIMITIVE::kVtbl = {
    {emptyHook, solidDestroy}, solidProject, solidDraw, noDirectDraw, solidKind, depthSorted, solidBounds, neverHit};

QFCPP3DSOLIDPRIMITIVE::QFCPP3DSOLIDPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext,
                                             int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), faces(25), edges(25) {
  vtbl = &kVtbl.base;
  adopt(&faces, this);
  adopt(&edges, this);
}

int32_t QFCPP3DSOLIDPRIMITIVE::AddFace(QFCPP3DSURFACEPRIMITIVE* face) {
  if (!face) return -1;
  // A face that cannot be inserted is not deleted, because it still belongs to the draw object as
  // a primitive. Compare AddEdge below.
  return faces.Insert(face, 0) > 0 ? 0 : -1;
}

int32_t QFCPP3DSOLIDPRIMITIVE::AddEdge(QFCPPDRAWEDGE* edge) {
  if (!edge) return -1;
  if (edges.Insert(edge, 0) > 0) return 0;
  // The solid takes over the edge even when the insert fails, so a caller that gets -1 for a
  // non-null edge must not use or delete it again. The surface's AddEdge behaves differently and
  // leaves the edge alone.
  edge->Delete();
  return -1;
}

// --- anchor line ------------------------------------------------------------------------------

namespace {

void* GV_THISCALL anchorDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<QFCPP3DANCHORLINEPRIMITIVE*>(self)) {
    // The end point is a shared plot point, so this gives up one reference. It is null when the
    // primitive was built without a root.
    if (p->end) p->end->Release();
    p->end = nullptr;
  }
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}
// Only the far end goes through the view. anchorPoint is already in drawing coordinates and stays
// where it was given.
int32_t GV_THISCALL anchorProject(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view) {
  qfcppProjectPlotPoint(static_cast<QFCPP3DANCHORLINEPRIMITIVE*>(self)->end, view);
  return 0;
}
int32_t GV_THISCALL anchorDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP3DANCHORLINEPRIMITIVE*>(self);
  if (p->hidden || !p->end) return 0;
  // Joins the fixed anchor to the projected end, so the line stretches as the view changes while
  // one end stands still.
  const POINT line[2] = {p->anchorPoint, {p->end->screen.x, p->end->screen.y}};
  return paintPoints(p, attribute, output, work, line, 2, false, p->pen);
}
int32_t GV_THISCALL anchorKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_ANCHOR_LINE; }
// Keeps the anchor line out of the depth order: one of its ends has no depth to sort by.
int32_t GV_THISCALL flat(const QFCPPDRAWPRIMITIVE*) { return 0; }
int32_t GV_THISCALL anchorBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP3DANCHORLINEPRIMITIVE*>(self);
  p->box.Reset();
  // Both ends are added as 2D points, so the box carries no depth. Without an end point it covers
  // the anchor alone.
  p->box.AddPoint2D(p->anchorPoint.x, p->anchorPoint.y);
  if (p->end) p->box.AddPoint2D(p->end->screen.x, p->end->screen.y);
  return 0;
}
int32_t GV_THISCALL anchorHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP3DANCHORLINEPRIMITIVE*>(self);
  if (!p->end) return 0;
  // Tests the very segment that anchorDraw paints. The box is not consulted, since it has no area
  // for a level or upright line.
  return qfcppSegmentHit(p->anchorPoint.x, p->anchorPoint.y, p->end->screen.x, p->end->screen.y, at->x, at->y);
}

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP3DANCHORLINEPRIMITIVE::kVtbl = {
    {emptyHook, anchorDestroy}, anchorProject, anchorDraw, noDirectDraw, anchorKind, flat, anchorBounds, anchorHit};

QFCPP3DANCHORLINEPRIMITIVE::QFCPP3DANCHORLINEPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t anchorX, int32_t anchorY,
                                                       const QFCPPPOINT& endPoint, uint32_t penWord, int32_t shadeCode,
                                                       QFCPPDRAWCONTEXT* drawContext, int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z),
      anchorPoint{anchorX, anchorY},
      end(nullptr),
      pen(penWord) {
  vtbl = &kVtbl.base;
  // The end point is made in the root's shared plot points. Without a root it stays null, and
  // drawing and hit testing then return 0.
  if (root) end = qfcppMakePlotPointFrom(&root->plotPoints, this, endPoint);
}
