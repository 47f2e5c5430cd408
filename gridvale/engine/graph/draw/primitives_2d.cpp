// Two-dimensional primitives: drawn where they are given, never projected.
#include "graph/draw/draw_primitives.h"

#include "graph/draw/primitive_geometry.h"

namespace {

// Implements the flat polyline, polygon, pie and bitmap primitives as slot functions gathered in
// one hand-built table per class, which the constructor installs. The three point-based classes
// keep their own copy of the points and share templates for clean-up, bounds and, for polygon and
// pie, the region hit test. The bounds slot fills the box that most hit tests read, so it has to
// run before them. Drawing follows one path for these three: check for hidden or too few points,
// select tools, call GDI, restore. The bitmap instead works out one colour and hands the painting
// to its symbol.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Every point, and the plane (0, 0, nz, 0) of the closed loop.
void boundFlat(QFCPPDRAWPRIMITIVE* primitive, const POINT* points, int32_t count) {
  // Resetting first means that a primitive without points keeps no bounds from an earlier call.
  primitive->box.Reset();
  if (!points || count <= 0) return;
  int64_t nz = 0;
  for (int32_t k = 0; k < count; ++k) {
    const POINT& a = points[k];
    // The modulo pairs the last point with the first, so an open polyline is summed as a closed
    // loop too.
    const POINT& b = points[(k + 1) % count];
    primitive->box.AddPoint2D(a.x, a.y);
    // This adds up to twice the signed area. For (0,0), (10,0), (10,10), (0,10) only the third
    // pair counts, (0 - 10) * (10 + 10) = -200, and the plane gets -100. The same square listed
    // the other way round gives +100.
    nz += (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(b.y) + a.y);
  }
  primitive->box.SetPlane(0, 0, static_cast<int32_t>(nz / 2), 0);
}

template <class T>
void* GV_THISCALL destroyPoints(QFCPPMEM* self, uint32_t flags) {
  if (auto* p = static_cast<T*>(self)) {
    // The array goes back to the pool through the primitive itself, so this has to happen before
    // the base Destroy ends the object.
    p->Free(p->points);
    p->points = nullptr;
    p->count = 0;
  }
  return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
}

template <class T>
int32_t GV_THISCALL boundPoints(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<T*>(self);
  boundFlat(p, p->points, p->count);
  return 0;
}

template <class T>
int32_t GV_THISCALL regionHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const T*>(self);
  // The box test filters out distant points before a GDI region is built. It reads the stored box,
  // so the bounds slot must have run for the current points.
  return p->box.Inside(at->x, at->y) && qfcppRegionHit(p->points, p->count, at->x, at->y);
}

int32_t GV_THISCALL fillPolygon(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP2DPOLYGONPRIMITIVE*>(self);
  if (p->hidden || !p->points || p->count < 2) return 0;
  // The restore call is paired only with a successful selection, so a failure leaves before it.
  if (!qfcppBeginFill(p, attribute, output, work)) return 0;
  Polygon(output, p->points, p->count);
  qfcppRestoreFillAndLine(output, work);
  return 0;
}

}  // namespace

// --- the flat base ------------------------------------------------------------------------------

QFCPP2DDRAWPRIMITIVE::QFCPP2DDRAWPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext,
                                           int32_t hide, int32_t z) noexcept
    : QFCPPDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z) {}

// The points are already in drawing coordinates, so the view is ignored.
int32_t GV_THISCALL QFCPP2DDRAWPRIMITIVE::SlotProject(QFCPPDRAWPRIMITIVE*, QFCPPVIEW*) { return 0; }
// Paints nothing: flat classes draw through the slot that receives the device contexts.
int32_t GV_THISCALL QFCPP2DDRAWPRIMITIVE::SlotDrawDirect(QFCPPDRAWPRIMITIVE*) { return 0; }
int32_t GV_THISCALL QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted(const QFCPPDRAWPRIMITIVE*) { return 0; }
// Answers from the stored box alone, which suits the bitmap; the point-based classes put their own
// tests in this slot.
int32_t GV_THISCALL QFCPP2DDRAWPRIMITIVE::SlotHitTest(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  return self->box.Inside(at->x, at->y);
}

// --- polyline ---------------------------------------------------------------------------------

namespace {

int32_t GV_THISCALL polylineDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP2DPOLYLINEPRIMITIVE*>(self);
  if (p->hidden || !p->points || p->count < 2) return 0;
  // Widths are screen pixels: a printer gets them in its own resolution.
  const uint32_t pen = qfcppScalePenStyleFor(attribute ? attribute : output, p->pen);
  if (!qfcppBeginLine(p, attribute, output, work, pen)) return 0;
  Polyline(output, p->points, p->count);
  qfcppRestoreLine(output, work);
  return 0;
}
int32_t GV_THISCALL polylineKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_POLYLINE; }
int32_t GV_THISCALL polylineHit(const QFCPPDRAWPRIMITIVE* self, const POINT* at) {
  auto* p = static_cast<const QFCPP2DPOLYLINEPRIMITIVE*>(self);
  if (!p->points || p->count < 2) return 0;
  // Two points enclose no area and qfcppRegionHit refuses fewer than three, so a single segment is
  // judged by distance alone and does not need the box.
  if (p->count == 2)
    return qfcppSegmentHit(p->points[0].x, p->points[0].y, p->points[1].x, p->points[1].y, at->x, at->y);
  if (!p->box.Inside(at->x, at->y) || !qfcppRegionHit(p->points, p->count, at->x, at->y)) return 0;
  // Only drawn segments count. The side from the last point back to the first, which closes the
  // region, is not tested.
  for (int32_t k = 0; k + 1 < p->count; ++k)
    if (qfcppSegmentHit(p->points[k].x, p->points[k].y, p->points[k + 1].x, p->points[k + 1].y, at->x, at->y)) return 1;
  return 0;
}

}  // namespace

// The entries are matched by position, so their order must follow the table type: clean-up pair,
// project, draw, direct draw, kind, depth sorting, bounds, hit test.
const QFCPPDRAWPRIMITIVEVtbl QFCPP2DPOLYLINEPRIMITIVE::kVtbl = {{emptyHook, destroyPoints<QFCPP2DPOLYLINEPRIMITIVE>},
                                                                QFCPP2DDRAWPRIMITIVE::SlotProject,
                                                                polylineDraw,
                                                                QFCPP2DDRAWPRIMITIVE::SlotDrawDirect,
                                                                polylineKind,
                                                                QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted,
                                                                boundPoints<QFCPP2DPOLYLINEPRIMITIVE>,
                                                                polylineHit};

QFCPP2DPOLYLINEPRIMITIVE::QFCPP2DPOLYLINEPRIMITIVE(QFCPPDRAWOBJECT* owner, const POINT* from, int32_t n,
                                                   uint32_t penWord, int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext,
                                                   int32_t hide, int32_t z) noexcept
    : QFCPP2DDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), count(0), points(nullptr), pen(penWord) {
  vtbl = &kVtbl.base;
  points = qfcppCopyPoints(this, from, n);
  // The count is set only once the copy exists, so null points go with a count of 0. Drawing,
  // bounds and hit test all rely on that pairing.
  if (points) count = n;
}

// --- polygon ----------------------------------------------------------------------------------

namespace {
int32_t GV_THISCALL polygonKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_POLYGON; }
}  // namespace

// A polygon is hit anywhere in its filled area, not just along its outline as a polyline is.
const QFCPPDRAWPRIMITIVEVtbl QFCPP2DPOLYGONPRIMITIVE::kVtbl = {{emptyHook, destroyPoints<QFCPP2DPOLYGONPRIMITIVE>},
                                                               QFCPP2DDRAWPRIMITIVE::SlotProject,
                                                               fillPolygon,
                                                               QFCPP2DDRAWPRIMITIVE::SlotDrawDirect,
                                                               polygonKind,
                                                               QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted,
                                                               boundPoints<QFCPP2DPOLYGONPRIMITIVE>,
                                                               regionHit<QFCPP2DPOLYGONPRIMITIVE>};

QFCPP2DPOLYGONPRIMITIVE::QFCPP2DPOLYGONPRIMITIVE(QFCPPDRAWOBJECT* owner, const POINT* from, int32_t n,
                                                 int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext, int32_t hide,
                                                 int32_t z) noexcept
    : QFCPP2DDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), count(0), points(nullptr) {
  vtbl = &kVtbl.base;
  points = qfcppCopyPoints(this, from, n);
  if (points) count = n;
}

// --- pie --------------------------------------------------------------------------------------

namespace {

int32_t GV_THISCALL pieDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
  auto* p = static_cast<QFCPP2DPIEPRIMITIVE*>(self);
  const int32_t n = p->count;
  if (p->hidden || !p->points || n < 3) return 0;
  if (!qfcppBeginFill(p, attribute, output, work)) return 0;
  // Counting from the end finds the three points whatever the length of the arc: with 12 points
  // the arc is 0 to 9, the centre is 10 and the repeated start is 11. At least three points are
  // needed for n - 3 to be a valid index.
  const POINT centre = p->points[n - 2], from = p->points[n - 3], to = p->points[n - 1];
  const int32_t r = p->radius;
  // GDI takes the box of the full circle and two points that give the directions of the straight
  // sides. A centre of (100,80) with radius 30 gives the box (70,50)-(130,110). GDI's default arc
  // direction is counterclockwise, so the arc runs from the last arc point back to the first.
  Pie(output, centre.x - r, centre.y - r, centre.x + r, centre.y + r, from.x, from.y, to.x, to.y);
  qfcppRestoreFillAndLine(output, work);
  return 0;
}
int32_t GV_THISCALL pieKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_PIE; }

}  // namespace

// Bounds and hit test work from the stored points and not from the radius, so the box encloses the
// slice rather than the whole circle, and the hit area has straight chords between arc points. The
// repeated first point adds nothing to the area sum.
const QFCPPDRAWPRIMITIVEVtbl QFCPP2DPIEPRIMITIVE::kVtbl = {{emptyHook, destroyPoints<QFCPP2DPIEPRIMITIVE>},
                                                           QFCPP2DDRAWPRIMITIVE::SlotProject,
                                                           pieDraw,
                                                           QFCPP2DDRAWPRIMITIVE::SlotDrawDirect,
                                                           pieKind,
                                                           QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted,
                                                           boundPoints<QFCPP2DPIEPRIMITIVE>,
                                                           regionHit<QFCPP2DPIEPRIMITIVE>};

QFCPP2DPIEPRIMITIVE::QFCPP2DPIEPRIMITIVE(QFCPPDRAWOBJECT* owner, const POINT* from, int32_t n, int32_t r,
                                         int32_t shadeCode, QFCPPDRAWCONTEXT* drawContext, int32_t hide,
                                         int32_t z) noexcept
    : QFCPP2DDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z), count(0), points(nullptr), radius(r) {
  vtbl = &kVtbl.base;
  points = qfcppCopyPoints(this, from, n);
  if (points) count = n;
}

// --- bitmap -----------------------------------------------------------------------------------

namespace {

// Only the base clean-up runs. The bitmap is borrowed and is not deleted here, so it must outlive
// the primitive.
void* GV_THISCALL bitmapDestroy(QFCPPMEM* self, uint32_t flags) { return QFCPPDRAWPRIMITIVE::Destroy(self, flags); }

// The shade's colour of the primitive's context; the owner's face colour without one.
uint32_t bitmapColour(const QFCPP2DBITMAPPRIMITIVE* p) {
  if (p->context) {
    // Shade codes other than background and shade fall back to the foreground colour.
    const int32_t which = p->shade == QFCPP_BACKGROUND || p->shade == QFCPP_SHADE ? p->shade : QFCPP_FOREGROUND;
    return qfcppResolveColour(p->context->Colour(which));
  }
  const QFCPPDRAWCONTEXT* owner = qfcppPrimitiveContext(p);
  // With a borrowed context the shade code is ignored. Without any context the result is 0, which
  // lacks the transparent bit, so the symbol is still drawn, in colour 0.
  return owner ? qfcppResolveColour(owner->Colour(QFCPP_FOREGROUND)) : 0;
}

int32_t GV_THISCALL bitmapDraw(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE*) {
  auto* p = static_cast<QFCPP2DBITMAPPRIMITIVE*>(self);
  if (p->hidden || !p->bitmap || !p->bitmap->instance) return 0;
  const uint32_t colour = bitmapColour(p);
  if (colour & 0x20000000u) return 0;  // transparent: nothing to paint
  // The mask strips the flag bits, so the symbol receives only the RGB part. No tools are selected
  // in this function, which is why it leaves the save area unused.
  p->bitmap->DrawSymbol(attribute ? attribute : output, output, p->centreX, p->centreY, p->width, p->height,
                        static_cast<int32_t>(colour & QFCPP_COLOUR_RGB));
  return 0;
}
int32_t GV_THISCALL bitmapKind(const QFCPPDRAWPRIMITIVE*) { return QFCPP_PRIM_BITMAP; }
int32_t GV_THISCALL bitmapBounds(QFCPPDRAWPRIMITIVE* self) {
  auto* p = static_cast<QFCPP2DBITMAPPRIMITIVE*>(self);
  const int32_t w = p->width, h = p->height;
  p->box.Reset();
  // The halves are split so that odd sizes keep their full extent: a width of 7 reaches 3 to the
  // left of the centre and 7 - 3 = 4 to the right. Using w / 2 on both sides would lose one unit.
  p->box.AddPoint(p->centreX - w / 2, p->centreY - h / 2, QFCPP_NO_DEPTH);
  p->box.AddPoint(p->centreX + w - w / 2, p->centreY + h - h / 2, QFCPP_NO_DEPTH);
  p->box.SetPlane(0, 0, w * h, w * h);
  return 0;
}

}  // namespace

const QFCPPDRAWPRIMITIVEVtbl QFCPP2DBITMAPPRIMITIVE::kVtbl = {{emptyHook, bitmapDestroy},
                                                              QFCPP2DDRAWPRIMITIVE::SlotProject,
                                                              bitmapDraw,
                                                              QFCPP2DDRAWPRIMITIVE::SlotDrawDirect,
                                                              bitmapKind,
                                                              QFCPP2DDRAWPRIMITIVE::SlotIsDepthSorted,
                                                              bitmapBounds,
                                                              QFCPP2DDRAWPRIMITIVE::SlotHitTest};

QFCPP2DBITMAPPRIMITIVE::QFCPP2DBITMAPPRIMITIVE(QFCPPDRAWOBJECT* owner, int32_t x, int32_t y, int32_t w, int32_t h,
                                               const QFCPPBITMAP* symbol, int32_t shadeCode,
                                               QFCPPDRAWCONTEXT* drawContext, int32_t hide, int32_t z) noexcept
    : QFCPP2DDRAWPRIMITIVE(owner, shadeCode, drawContext, hide, z),
      centreX(x),
      centreY(y),
      width(w),
      height(h),
      bitmap(symbol) {
  vtbl = &kVtbl.base;
}
