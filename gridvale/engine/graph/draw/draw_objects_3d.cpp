// Three-dimensional draw objects: bars, pie slices and extruded polygons as meshes of
// shared points, edges, faces and a solid; frames, lines, rectangles and anchor lines
// as single primitives.
#include <math.h>
#include <initializer_list>

#include "graph/draw/draw_objects.h"

namespace {

// Builds a mesh in the object's root: plot points with the references the faces will
// hold, edges the solid keeps. Once anything cannot be had the mesh is incomplete and
// the build fails.
class Mesh {
 public:
  // Solid must be called before Edge or Face: Edge fails without a solid, and Face uses it
  // unchecked.
  explicit Mesh(BGRDRAWOBJECT* object) : object_(object) {}

  // A failure returns null and sets the flag, so a build can go on making points and edges without
  // testing each one and ask Failed once later. The references are added to whatever count the
  // point already has.
  QFCPPPLOTPOINT* Point(int32_t x, int32_t y, int32_t z, int32_t references) {
    QFCPPPLOTPOINT* point = object_->root ? qfcppMakePlotPoint(&object_->root->plotPoints, object_, x, y, z) : nullptr;
    if (!point) {
      failed_ = true;
      return nullptr;
    }
    point->refCount += references;
    return point;
  }

  // An edge of a and b, kept by the solid (destroyed when it cannot be kept).
  QFCPPDRAWEDGE* Edge(QFCPPPLOTPOINT* a, QFCPPPLOTPOINT* b, int32_t growth = 2) {
    // Null points from an earlier failed call are caught here, so one missing point turns into
    // missing edges instead of a crash in this function.
    QFCPPDRAWEDGE* edge = a && b && solid_ ? qfcppMakeEdge(object_, a, b, 0) : nullptr;
    if (edge) edge->step = growth;
    // The test order matters: AddEdge is reached only with a real edge. Null is returned when the
    // solid refuses it, so that the caller holds no pointer to a destroyed edge.
    if (!edge || solid_->AddEdge(edge) != 0) {
      failed_ = true;
      return nullptr;
    }
    return edge;
  }

  // The allocation may give null, which callers test at once because the rest of the mesh hangs on
  // the solid.
  QFCPP3DSOLIDPRIMITIVE* Solid(QFCPPDRAWCONTEXT* context, int32_t key) {
    solid_ = new (object_) QFCPP3DSOLIDPRIMITIVE(object_, QFCPP_FOREGROUND, context, object_->hidden, key);
    if (!solid_) failed_ = true;
    return solid_;
  }

  // A face of the edges in order, added to the solid's faces.
  QFCPP3DSURFACEPRIMITIVE* Face(int32_t shade, QFCPPDRAWCONTEXT* context, int32_t growth, int32_t key,
                                std::initializer_list<QFCPPDRAWEDGE*> edges) {
    auto* face = new (object_) QFCPP3DSURFACEPRIMITIVE(object_, growth, shade, context, object_->hidden, key);
    // A face the solid refuses is still returned, but without edges and with the flag set. A
    // non-null result therefore does not prove success; Failed does.
    if (!face || solid_->AddFace(face) != 0) {
      failed_ = true;
      return face;
    }
    for (QFCPPDRAWEDGE* edge : edges)
      if (face->AddEdge(edge) != 0) failed_ = true;
    return face;
  }

  // Once set, the flag is not cleared; a new build starts with a new Mesh.
  bool Failed() const { return failed_; }
  QFCPP3DSOLIDPRIMITIVE* solid() const { return solid_; }

 private:
  BGRDRAWOBJECT* object_;
  QFCPP3DSOLIDPRIMITIVE* solid_ = nullptr;
  bool failed_ = false;
};

// The object's primitives in the given order.
void relink(QFCPPDRAWOBJECT* object, QFCPPDRAWPRIMITIVE* const* order, int32_t count) {
  // Rewrites the whole chain, so order must name every primitive of the object: one left out can
  // no longer be reached from firstPrimitive. The entries must not be null. The last one gets a
  // null link, and a count of 0 empties the chain.
  object->firstPrimitive = count > 0 ? order[0] : nullptr;
  for (int32_t i = 0; i < count; ++i) order[i]->nextInObject = i + 1 < count ? order[i + 1] : nullptr;
}

// An incomplete mesh is dropped as a whole and never reaches Finish, so no half-built solid is
// left in the object.
int32_t finishMesh(BGRDRAWOBJECT* object, const Mesh& mesh, int32_t registerNow) {
  if (mesh.Failed()) {
    object->DropPrimitives();
    return -1;
  }
  return object->Finish(registerNow, 0);
}

}  // namespace

// --- bar --------------------------------------------------------------------------------------

namespace {

// A box of eight points, twelve edges and six faces. Each edge object is shared by exactly two
// faces, for example f23 by the front and the top, so neighbouring faces meet without duplicate
// edges.
int32_t GV_THISCALL buildBar(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DBAR*>(self);
  o->DropPrimitives();
  const int32_t x = o->x, y = o->y, z = o->z, w = o->width, h = o->height, d = o->depth, key = o->orderKey;
  Mesh mesh(o);
  QFCPP3DSOLIDPRIMITIVE* solid = mesh.Solid(o->drawContext, QFCPP_NO_ZORDER);
  // Nothing has been made since the drop above, so there is nothing to clean up.
  if (!solid) return -1;
  // f is the front at z, b the back at z + d; 1 to 4 run bottom left, top left, top right, bottom
  // right. With x 10, y 100, w 20, h 40 the front is (10,100), (10,60), (30,60), (30,100).
  QFCPPPLOTPOINT* f1 = mesh.Point(x, y, z, 2);
  QFCPPPLOTPOINT* f2 = mesh.Point(x, y - h, z, 2);
  QFCPPPLOTPOINT* f3 = mesh.Point(x + w, y - h, z, 2);
  QFCPPPLOTPOINT* f4 = mesh.Point(x + w, y, z, 2);
  QFCPPPLOTPOINT* b1 = mesh.Point(x, y, z + d, 2);
  QFCPPPLOTPOINT* b2 = mesh.Point(x, y - h, z + d, 2);
  QFCPPPLOTPOINT* b3 = mesh.Point(x + w, y - h, z + d, 2);
  QFCPPPLOTPOINT* b4 = mesh.Point(x + w, y, z + d, 2);
  // The solid's edge list is in this order.
  QFCPPDRAWEDGE *f21 = mesh.Edge(f2, f1), *f23 = mesh.Edge(f2, f3), *f34 = mesh.Edge(f3, f4), *f14 = mesh.Edge(f1, f4);
  QFCPPDRAWEDGE *b21 = mesh.Edge(b2, b1), *b23 = mesh.Edge(b2, b3), *b34 = mesh.Edge(b3, b4), *b14 = mesh.Edge(b1, b4);
  QFCPPDRAWEDGE *d2 = mesh.Edge(f2, b2), *d3 = mesh.Edge(f3, b3), *d1 = mesh.Edge(f1, b1), *d4 = mesh.Edge(f4, b4);
  QFCPPDRAWCONTEXT* c = o->drawContext;
  // Made in the chain's order; the solid lists its faces front, left, right, top,
  // bottom, back, so the back face joins its list last.
  mesh.Face(QFCPP_FOREGROUND, c, 4, key, {f21, f23, f34, f14});
  // Made by hand because Face would add it to the solid's list at once; here it must come second
  // in the object's chain but last in the solid's list. Its key is the highest of the six: front
  // 0, top 1, right 2, left 3, bottom 4, back 5 above the bar's key.
  auto* back = new (o) QFCPP3DSURFACEPRIMITIVE(o, 4, QFCPP_SHADE, c, o->hidden, bgrKeyPlus(key, 5));
  if (back)
    for (QFCPPDRAWEDGE* edge : {b34, b23, b21, b14}) back->AddEdge(edge);
  mesh.Face(QFCPP_FOREGROUND, c, 4, bgrKeyPlus(key, 3), {b21, d2, f21, d1});
  mesh.Face(QFCPP_SHADE, c, 4, bgrKeyPlus(key, 2), {d3, b34, d4, f34});
  mesh.Face(QFCPP_FOREGROUND, c, 4, bgrKeyPlus(key, 1), {b23, d3, f23, d2});
  mesh.Face(QFCPP_BACKGROUND, c, 4, bgrKeyPlus(key, 4), {f14, d4, b14, d1});
  // The mesh's flag knows nothing of the hand-made back face, so its failure is handled here
  // before finishMesh looks at the rest.
  if (!back || solid->AddFace(back) != 0) {
    o->DropPrimitives();
    return -1;
  }
  return finishMesh(o, mesh, registerNow);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR3DBAR::kVtbl = bgrObjectTable<BGR_OBJECT_3DBAR>(buildBar);

// The bar stands on py and rises to py - h, and reaches from pz back to pz + d.
BGR3DBAR::BGR3DBAR(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                   int32_t hide, int32_t key, int32_t px, int32_t py, int32_t pz, int32_t w, int32_t h, int32_t d,
                   QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      x(px),
      y(py),
      z(pz),
      width(w),
      height(h),
      depth(d) {
  vtbl = &kVtbl.base;
}

// --- pie slice --------------------------------------------------------------------------------

namespace {

// Angle 0 points left and a quarter turn up. With centre (200,200) and r 100 a quarter turn gives
// x 200 and y 200 - int(99.5) = 101.
void arcPoint(int32_t cx, int32_t cy, int32_t r, double t, int32_t* x, int32_t* y) {
  *x = cx - static_cast<int32_t>(r * cos(t) - 0.5);
  *y = cy - static_cast<int32_t>(r * sin(t) - 0.5);
}

// The side faces are in the second shade of the slice's colours, with that shade as
// their outline too.
QFCPPDRAWCONTEXT* sideContextOf(BGR3DPIESLICE* o) {
  // The slice's own context wins; without one the owner's is used, and with neither there is no
  // side context.
  const QFCPPDRAWCONTEXT* source = o->drawContext ? o->drawContext : (o->owner ? o->owner->context : nullptr);
  if (!source) return nullptr;
  // Works on a copy, because the front sector and the cuts are drawn with the original colours.
  auto* side = new (o) QFCPPDRAWCONTEXT(*source, source->cache);
  if (!side) return nullptr;
  // The colour is resolved before either slot is written, and both slots then hold the same value.
  const uint32_t shade = qfcppResolveColour(side->Colour(QFCPP_SHADE));
  side->SetColour(QFCPP_SHADE, shade);
  side->SetColour(QFCPP_BACKGROUND, shade);
  return side;
}

// Builds the front sector, two flat cuts from the axis to the rim, and the curved side as pairs of
// triangles. Nine rim edges are made first and passed to the solid last, so the exits before that
// point must delete them by hand, while later ones leave them to the solid.
int32_t GV_THISCALL buildPieSlice(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DPIESLICE*>(self);
  o->DropPrimitives();
  // The old triangles were given this context, so it may go only after DropPrimitives. It is made
  // anew on each build and so follows changes in the source colours.
  if (o->sideContext) o->sideContext->Delete();
  o->sideContext = sideContextOf(o);
  const int32_t cx = o->centreX, cy = o->centreY, z = o->z, d = o->depth, r = o->radius, key = o->orderKey;
  const double a0 = o->start, a1 = o->end, delta = a0 - a1;
  const double rawSteps = fabs(delta) * r / 5 + 0.5;
  // Written as a negated range so that a NaN, for which both comparisons are false, is rejected
  // too.
  if (!(rawSteps >= 0 && rawSteps < 1e6)) return -1;  // no sensible arc
  const int32_t n = static_cast<int32_t>(rawSteps);
  // A very small slice rounds to n = 0, as with radius 10 and an angle of 0.1: 0.2 + 0.5 is cut to
  // 0. The guard avoids the division, and the slice is still built with one step from start to
  // end.
  const double step = n > 0 ? delta / n : 0;

  Mesh mesh(o);
  QFCPP3DSOLIDPRIMITIVE* solid = mesh.Solid(o->drawContext, key);
  if (!solid) return -1;
  int32_t sx, sy, ex, ey;
  arcPoint(cx, cy, r, a0, &sx, &sy);
  arcPoint(cx, cy, r, a1, &ex, &ey);
  // c is the centre, s the start and e the end of the arc; 0 marks the front at z, 1 the back at z
  // + d.
  QFCPPPLOTPOINT* c0 = mesh.Point(cx, cy, z, 2);
  QFCPPPLOTPOINT* c1 = mesh.Point(cx, cy, z + d, 2);
  QFCPPPLOTPOINT* s0 = mesh.Point(sx, sy, z, 2);
  QFCPPPLOTPOINT* s1 = mesh.Point(sx, sy, z + d, 2);
  QFCPPPLOTPOINT* e0 = mesh.Point(ex, ey, z, 2);
  QFCPPPLOTPOINT* e1 = mesh.Point(ex, ey, z + d, 2);
  // Checked before the rim is made, since those edges bypass Mesh and its test for null points,
  // and while dropping the primitives is still enough to clean up.
  if (mesh.Failed()) {
    o->DropPrimitives();
    return -1;
  }
  // The edges round the slice, made now and listed by the solid after the step edges.
  QFCPPDRAWEDGE* frontStart = qfcppMakeEdge(o, c0, s0, 0);
  QFCPPDRAWEDGE* backStart = qfcppMakeEdge(o, c1, s1, 0);
  QFCPPDRAWEDGE* frontEnd = qfcppMakeEdge(o, c0, e0, 0);
  QFCPPDRAWEDGE* backEnd = qfcppMakeEdge(o, c1, e1, 0);
  QFCPPDRAWEDGE* axis = qfcppMakeEdge(o, c0, c1, 0);
  QFCPPDRAWEDGE* startSide = qfcppMakeEdge(o, s0, s1, 0);
  QFCPPDRAWEDGE* endSide = qfcppMakeEdge(o, e0, e1, 0);
  // The arcs begin with a placeholder second point, which is removed below; the stepping loop then
  // inserts the real points one by one.
  QFCPPDRAWEDGE* frontArc = qfcppMakeEdge(o, s0, nullptr, 0);
  QFCPPDRAWEDGE* backArc = qfcppMakeEdge(o, s1, nullptr, 0);
  QFCPPDRAWEDGE* const rim[] = {frontStart, backStart, frontEnd, backEnd, frontArc, backArc, axis, startSide, endSide};
  bool complete = true;
  for (QFCPPDRAWEDGE* edge : rim) complete = complete && edge;
  if (!complete) {
    // The solid does not have these edges yet, so DropPrimitives would not reach them.
    for (QFCPPDRAWEDGE* edge : rim)
      if (edge) edge->Delete();
    o->DropPrimitives();
    return -1;
  }
  for (QFCPPDRAWEDGE* arc : {frontArc, backArc}) {
    arc->RemoveAt(2);  // only the start point so far
    arc->step = 25;
  }

  // The curved side: two triangles per step, from (S0, S1) to (E0, E1).
  const int32_t intermediate = n >= 3 ? n - 2 : 0;
  // Room for two triangles in each of the intermediate + 1 steps. A quarter turn at radius 100 has
  // n = 31, so 29 intermediate points, 30 steps and 60 triangles.
  auto** triangles = static_cast<QFCPPDRAWPRIMITIVE**>(o->Alloc(sizeof(QFCPPDRAWPRIMITIVE*) * 2 * (intermediate + 1)));
  if (!triangles) {
    for (QFCPPDRAWEDGE* edge : rim) edge->Delete();
    o->DropPrimitives();
    return -1;
  }
  int32_t triangleCount = 0;
  QFCPPPLOTPOINT *frontPrevious = s0, *backPrevious = s1;
  QFCPPDRAWEDGE* previousSide = startSide;
  // Each pass joins the previous pair of rim points to the next pair. The last pass takes e0 and
  // e1 themselves, so the curved side ends on the same points as the end cut.
  for (int32_t k = 1; k <= intermediate + 1 && !mesh.Failed(); ++k) {
    QFCPPPLOTPOINT *frontNext = e0, *backNext = e1;
    if (k <= intermediate) {
      int32_t px, py;
      // delta is start minus end, so subtracting steps walks from the start angle towards the end.
      arcPoint(cx, cy, r, a0 - k * step, &px, &py);
      // No references yet; the loop below counts them per edge. In one pass the front point gains
      // three, one each from front, side and diagonal.
      frontNext = mesh.Point(px, py, z, 0);
      backNext = mesh.Point(px, py, z + d, 0);
      if (!frontNext || !backNext) break;
    }
    // Insert reports failure with 0 and the mesh's flag stays clear; the break is noticed
    // afterwards because frontPrevious has not reached e0.
    if (frontArc->Insert(frontNext, 0) == 0 || backArc->Insert(backNext, 0) == 0) break;
    // Each of the four edges holds its two points.
    for (QFCPPPLOTPOINT* point :
         {frontPrevious, frontNext, backPrevious, backNext, backNext, frontNext, backPrevious, frontNext})
      ++point->refCount;
    QFCPPDRAWEDGE* front = mesh.Edge(frontPrevious, frontNext);
    QFCPPDRAWEDGE* back = mesh.Edge(backPrevious, backNext);
    QFCPPDRAWEDGE* side = mesh.Edge(backNext, frontNext);
    // Splits the four-cornered strip into two flat triangles that share this edge.
    QFCPPDRAWEDGE* diagonal = mesh.Edge(backPrevious, frontNext);
    const int32_t sideKey = bgrKeyPlus(key, 1);
    triangles[triangleCount++] = mesh.Face(QFCPP_SHADE, o->sideContext, 3, sideKey, {previousSide, diagonal, front});
    triangles[triangleCount++] = mesh.Face(QFCPP_SHADE, o->sideContext, 3, sideKey, {back, side, diagonal});
    // The next step's first triangle reuses this edge, just as the first step used startSide,
    // which the start cut also holds.
    previousSide = side;
    frontPrevious = frontNext;
    backPrevious = backNext;
  }
  const bool stepped = !mesh.Failed() && frontPrevious == e0;
  int32_t kept = 0;
  // Done even when the stepping failed: after this loop every rim edge is either held by the solid
  // or destroyed, and DropPrimitives alone can clean up.
  for (QFCPPDRAWEDGE* edge : rim)
    if (solid->AddEdge(edge) == 0) ++kept;  // one that cannot be kept is destroyed
  QFCPP3DSURFACEPRIMITIVE* sector = nullptr;
  QFCPP3DSURFACEPRIMITIVE* startCut = nullptr;
  QFCPP3DSURFACEPRIMITIVE* endCut = nullptr;
  // 9 is the number of entries in rim and has to change with it. The faces below use these edges,
  // so none may have been destroyed.
  if (stepped && kept == 9) {
    // No face is made for the back at z + d; backArc is listed by the solid alone.
    sector = mesh.Face(QFCPP_FOREGROUND, o->drawContext, 3, key, {frontStart, frontArc, frontEnd});
    // The two cuts share the axis edge and carry no order key, while the sector has the slice's
    // key and the triangles one above it.
    startCut = mesh.Face(QFCPP_SHADE, o->drawContext, 4, QFCPP_NO_ZORDER, {frontStart, axis, backStart, startSide});
    endCut = mesh.Face(QFCPP_SHADE, o->drawContext, 4, QFCPP_NO_ZORDER, {frontEnd, endSide, backEnd, axis});
  }
  if (mesh.Failed() || !sector || !startCut || !endCut) {
    o->Free(triangles);
    o->DropPrimitives();
    return -1;
  }
  // Chain: solid, front sector, start cut, end cut, then the triangles from the last made.
  auto** order = static_cast<QFCPPDRAWPRIMITIVE**>(o->Alloc(sizeof(QFCPPDRAWPRIMITIVE*) * (4 + triangleCount)));
  // Without memory for the array the primitives stay in the chain as it was and the build still
  // succeeds; just the order differs.
  if (order) {
    order[0] = solid;
    order[1] = sector;
    order[2] = startCut;
    order[3] = endCut;
    // With four triangles, places 4 to 7 take triangles 3, 2, 1, 0.
    for (int32_t i = 0; i < triangleCount; ++i) order[4 + i] = triangles[triangleCount - 1 - i];
    relink(o, order, 4 + triangleCount);
    o->Free(order);
  }
  o->Free(triangles);
  return o->Finish(registerNow, 0);
}

// Primitives go before the side context their triangles were given, as in the build. The base
// destroyer then does the rest, and is called for a null object as well.
void* GV_THISCALL pieSliceDestroy(QFCPPMEM* self, uint32_t flags) {
  if (auto* o = static_cast<BGR3DPIESLICE*>(self)) {
    o->DropPrimitives();
    if (o->sideContext) o->sideContext->Delete();
    o->sideContext = nullptr;
  }
  return BGRDRAWOBJECT::Destroy(self, flags);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR3DPIESLICE::kVtbl = bgrObjectTable<BGR_OBJECT_3DPIESLICE>(buildPieSlice, pieSliceDestroy);

// sideContext starts as null so that the first build, or a destruction without any build, has
// nothing to delete.
BGR3DPIESLICE::BGR3DPIESLICE(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                             int32_t hide, int32_t key, int32_t x, int32_t y, int32_t pz, int32_t d, int32_t r,
                             double first, double second, QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      centreX(x),
      centreY(y),
      z(pz),
      depth(d),
      radius(r),
      start(first),
      end(second),
      sideContext(nullptr) {
  vtbl = &kVtbl.base;
}

// --- polygon as a solid -----------------------------------------------------------------------

namespace {

// Extrudes the outline: one front face, plus one four-sided face for each segment reaching from z
// to z + depth. No back face is made. The constructor has closed the outline, so the last segment
// leads back to the first point.
int32_t GV_THISCALL buildPolygonSolid(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DPOLYGONAS3DSOLID*>(self);
  o->DropPrimitives();
  const int32_t n = o->count, key = o->orderKey;
  // Covers a failed or empty copy in the constructor, and a single point, which has no segment.
  if (!o->points || n < 2) return -1;
  Mesh mesh(o);
  QFCPP3DSOLIDPRIMITIVE* solid = mesh.Solid(o->drawContext, key);
  if (!solid) return -1;
  // Made without edges so that it comes first in the solid's faces; the loop adds its edges one
  // segment at a time.
  QFCPP3DSURFACEPRIMITIVE* front = mesh.Face(QFCPP_FOREGROUND, o->drawContext, n, key, {});
  QFCPPPLOTPOINT *frontPrevious = nullptr, *backPrevious = nullptr;
  QFCPPDRAWEDGE* depthPrevious = nullptr;
  bool downwards = false;
  for (int32_t i = 0; i < n && !mesh.Failed(); ++i) {
    const POINT p = o->points[i];
    QFCPPPLOTPOINT* f = mesh.Point(p.x, p.y, o->z, 2);
    QFCPPPLOTPOINT* b = mesh.Point(p.x, p.y, o->z + o->depth, 1);
    QFCPPDRAWEDGE* depthEdge = mesh.Edge(f, b);
    // The first point has no segment behind it. A missing depth edge means the mesh has failed,
    // and the loop ends at its next test.
    if (i >= 1 && depthEdge) {
      QFCPPDRAWEDGE* frontEdge = mesh.Edge(frontPrevious, f);
      QFCPPDRAWEDGE* backEdge = mesh.Edge(backPrevious, b);
      const POINT q = o->points[i - 1];
      // Decided once by the first segment and kept for the rest. Larger y is lower, so a first
      // segment that is level or rises gives false.
      if (i == 1) downwards = p.y > q.y;
      // Both directions give the front face the same turn, so that it faces the viewer.
      if (front && frontEdge) front->AddEdge(frontEdge, downwards);
      // For (0,10), (0,0), (10,0), (10,10), (0,10) the first segment rises, so downwards is false:
      // left side and top get the foreground, the right side, which falls, the shade, and the
      // bottom, which runs left, the background. The mirrored test gives the same result when the
      // outline is walked the other way.
      const int32_t shade = p.x < q.x                                               ? QFCPP_BACKGROUND
                            : (!downwards && p.y > q.y) || (downwards && p.y < q.y) ? QFCPP_SHADE
                                                                                    : QFCPP_FOREGROUND;
      // The same four edges in opposite turn, so the side faces keep one orientation whichever way
      // the outline runs.
      if (downwards) mesh.Face(shade, nullptr, 4, bgrKeyPlus(key, 1), {depthPrevious, frontEdge, depthEdge, backEdge});
      else mesh.Face(shade, nullptr, 4, bgrKeyPlus(key, 1), {depthPrevious, backEdge, depthEdge, frontEdge});
    }
    // These may be null after a failure; Edge refuses null points and the loop stops on the flag.
    frontPrevious = f;
    backPrevious = b;
    depthPrevious = depthEdge;
  }
  return finishMesh(o, mesh, registerNow);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DPOLYGONAS3DSOLID::kVtbl = bgrObjectTable<BGR_OBJECT_2DPOLYGONAS3DSOLID>(
    buildPolygonSolid, BGRDRAWOBJECT::PointsDestructor<BGR2DPOLYGONAS3DSOLID>);

// With no points, or no memory for them, points stays null and count 0, and the build then returns
// -1.
BGR2DPOLYGONAS3DSOLID::BGR2DPOLYGONAS3DSOLID(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                             int32_t index, int32_t hide, int32_t key, int32_t pz, int32_t d,
                                             const POINT* from, int32_t n, QFCPPDRAWCONTEXT* second,
                                             QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      z(pz),
      depth(d),
      points(nullptr),
      count(0),
      secondContext(second) {
  vtbl = &kVtbl.base;
  if (!from || n <= 0) return;
  // An outline whose ends differ gets its first point again at the end: four open corners become
  // five points, while five that already close stay five.
  const bool open = from[n - 1].x != from[0].x || from[n - 1].y != from[0].y;
  points = static_cast<POINT*>(Alloc(sizeof(POINT) * (n + (open ? 1 : 0))));
  if (!points) return;
  for (int32_t i = 0; i < n; ++i) points[i] = from[i];
  if (open) points[n] = from[0];
  count = n + (open ? 1 : 0);
}

// --- single primitives ------------------------------------------------------------------------

namespace {

// Repeats the first corner as the fifth point, giving the frame's line and the rectangle's polygon
// a closed loop.
void closedCorners(const QFCPPPOINT corners[4], QFCPPPOINT out[5]) {
  for (int32_t i = 0; i < 4; ++i) out[i] = corners[i];
  out[4] = corners[0];
}

// Strokes the loop with the pen; buildRectangle fills the same kind of loop and has no pen.
int32_t GV_THISCALL buildFrame(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DFRAME*>(self);
  o->DropPrimitives();
  QFCPPPOINT loop[5];
  closedCorners(o->corners, loop);
  new (o) QFCPP3DPOLYLINEPRIMITIVE(o, loop, 5, o->pen, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

int32_t GV_THISCALL buildRectangle(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DRECTANGLE*>(self);
  o->DropPrimitives();
  QFCPPPOINT loop[5];
  closedCorners(o->corners, loop);
  new (o) QFCPP3DPOLYGONPRIMITIVE(o, loop, 5, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

int32_t GV_THISCALL buildLine(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DLINEDRAWOBJECT*>(self);
  o->DropPrimitives();
  const QFCPPPOINT line[2] = {o->first, o->second};
  new (o) QFCPP3DPOLYLINEPRIMITIVE(o, line, 2, o->pen, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

// One end is a flat x and y anchor, the other a point in space, so the ends are passed separately
// and not as an array of points.
int32_t GV_THISCALL buildAnchorLine(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR3DANCHORLINEDRAWOBJECT*>(self);
  o->DropPrimitives();
  new (o) QFCPP3DANCHORLINEPRIMITIVE(o, o->anchorX, o->anchorY, o->end, o->pen, o->shade, o->drawContext, o->hidden,
                                     o->orderKey);
  return o->Finish(registerNow, 0);
}

// The line's two ends and the same ends `depth` further in; the face is shaded when
// the line falls.
int32_t GV_THISCALL buildLineRectangle(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  // For a = (0,10,0), b = (20,30,0) and depth 5 the loop is (0,10,0), (0,10,5), (20,30,5),
  // (20,30,0) and the first point again. As 10 < 30 the line falls and the face is shaded; a level
  // line gets the foreground.
  auto* o = static_cast<BGR2DLINEAS3DRECTANGLE*>(self);
  o->DropPrimitives();
  const QFCPPPOINT& a = o->first;
  const QFCPPPOINT& b = o->second;
  const QFCPPPOINT loop[5] = {
      {a.x, a.y, a.z}, {a.x, a.y, a.z + o->depth}, {b.x, b.y, a.z + o->depth}, {b.x, b.y, a.z}, {a.x, a.y, a.z}};
  new (o) QFCPP3DPOLYGONPRIMITIVE(o, loop, 5, a.y < b.y ? QFCPP_SHADE : QFCPP_FOREGROUND, o->drawContext, o->hidden,
                                  o->orderKey);
  return o->Finish(registerNow, 0);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR3DFRAME::kVtbl = bgrObjectTable<BGR_OBJECT_3DFRAME>(buildFrame);

// The array parameter is really a pointer, so the compiler does not check its length: the caller
// must supply four corners, in order round the frame.
BGR3DFRAME::BGR3DFRAME(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                       int32_t hide, int32_t key, const QFCPPPOINT from[4], uint32_t penWord, int32_t shadeCode,
                       QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context), pen(penWord), shade(shadeCode) {
  vtbl = &kVtbl.base;
  for (int32_t i = 0; i < 4; ++i) corners[i] = from[i];
}

const QFCPPDRAWOBJECTVtbl BGR3DRECTANGLE::kVtbl = bgrObjectTable<BGR_OBJECT_3DRECTANGLE>(buildRectangle);

BGR3DRECTANGLE::BGR3DRECTANGLE(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                               int32_t hide, int32_t key, const QFCPPPOINT from[4], int32_t shadeCode,
                               QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context), shade(shadeCode) {
  vtbl = &kVtbl.base;
  for (int32_t i = 0; i < 4; ++i) corners[i] = from[i];
}

const QFCPPDRAWOBJECTVtbl BGR3DLINEDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_3DLINE>(buildLine);

BGR3DLINEDRAWOBJECT::BGR3DLINEDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                         int32_t index, int32_t hide, int32_t key, const QFCPPPOINT& a,
                                         const QFCPPPOINT& b, uint32_t penWord, int32_t shadeCode,
                                         QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      first(a),
      second(b),
      pen(penWord),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
}

const QFCPPDRAWOBJECTVtbl BGR3DANCHORLINEDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_3DANCHORLINE>(buildAnchorLine);

// The anchor is narrowed to 16 bits, so it must lie between -32768 and 32767; the far end is
// stored as given.
BGR3DANCHORLINEDRAWOBJECT::BGR3DANCHORLINEDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub,
                                                     QFCPPDRAWABLE* model, int32_t index, int32_t hide, int32_t key,
                                                     int32_t ax, int32_t ay, const QFCPPPOINT& to, uint32_t penWord,
                                                     int32_t shadeCode, QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      anchorX(static_cast<int16_t>(ax)),
      anchorY(static_cast<int16_t>(ay)),
      end(to),
      pen(penWord),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
}

const QFCPPDRAWOBJECTVtbl BGR2DLINEAS3DRECTANGLE::kVtbl =
    bgrObjectTable<BGR_OBJECT_2DLINEAS3DRECTANGLE>(buildLineRectangle);

// The second point takes its z from the first, so the line lies in one plane before it is given
// depth; the z of b is ignored.
BGR2DLINEAS3DRECTANGLE::BGR2DLINEAS3DRECTANGLE(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                               int32_t index, int32_t hide, int32_t key, const QFCPPPOINT& a,
                                               const QFCPPPOINT& b, int32_t d, QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context), first(a), second(b.x, b.y, a.z), depth(d) {
  vtbl = &kVtbl.base;
}
