// Flat draw objects: boxes, bitmaps, bars, pie slices, lines, polygons, rectangles
// and polylines, each building its primitives in the graph's drawing coordinates.
#include <math.h>

#include "graph/draw/draw_objects.h"

namespace {

// Writes a closed loop: the fifth point repeats the first, which is why callers pass 5 as the
// count. With x 10, y 20, w 30, h 5 the points are (10,20), (40,20), (40,25), (10,25), (10,20). A
// negative w or h is not normalised; it just mirrors the corners.
void rectangleOutline(POINT out[5], int32_t x, int32_t y, int32_t w, int32_t h) {
  out[0] = {x, y};
  out[1] = {x + w, y};
  out[2] = {x + w, y + h};
  out[3] = {x, y + h};
  out[4] = {x, y};
}

}  // namespace

// --- box ------------------------------------------------------------------------------------

namespace {
// Old primitives go first, so that building again replaces them instead of adding to them. The
// other build functions here open the same way and end in Finish, whose result they return.
int32_t GV_THISCALL buildBox(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DBOXDRAWOBJECT*>(self);
  o->DropPrimitives();
  POINT outline[5];
  rectangleOutline(outline, o->x, o->y, o->width, o->height);
  // A polyline, so the box is a stroked outline drawn with the pen; buildRectangle uses the same
  // five points for a polygon.
  new (o) QFCPP2DPOLYLINEPRIMITIVE(o, outline, 5, o->pen, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}
}  // namespace

// Ties the object's type code to its build function; the constructor installs this table.
const QFCPPDRAWOBJECTVtbl BGR2DBOXDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_2DBOX>(buildBox);

// Stores the geometry and style without making a primitive; that waits until buildBox runs through
// the table.
BGR2DBOXDRAWOBJECT::BGR2DBOXDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                       int32_t index, int32_t hide, int32_t key, int32_t px, int32_t py, int32_t w,
                                       int32_t h, int32_t shadeCode, QFCPPDRAWCONTEXT* context,
                                       uint32_t penWord) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      x(px),
      y(py),
      width(w),
      height(h),
      shade(shadeCode),
      pen(penWord) {
  // Set in the body, after the base constructor has run, so that the box's own table is the one
  // left in place.
  vtbl = &kVtbl.base;
}

// --- bitmap ---------------------------------------------------------------------------------

namespace {
// The position handed to the primitive is the pair centreX and centreY, not a corner as in the box
// and the bar.
int32_t GV_THISCALL buildBitmap(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DBITMAP*>(self);
  o->DropPrimitives();
  new (o) QFCPP2DBITMAPPRIMITIVE(o, o->centreX, o->centreY, o->width, o->height, o->bitmap, o->shade, o->drawContext,
                                 o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}
}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DBITMAP::kVtbl = bgrObjectTable<BGR_OBJECT_2DBITMAP>(buildBitmap);

// Keeps the pointer to the symbol, not a copy, so the bitmap must still be valid whenever
// buildBitmap runs.
BGR2DBITMAP::BGR2DBITMAP(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                         int32_t hide, int32_t key, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shadeCode,
                         const QFCPPBITMAP* symbol, QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      centreX(x),
      centreY(y),
      width(w),
      height(h),
      shade(shadeCode),
      bitmap(symbol) {
  vtbl = &kVtbl.base;
}

// --- bar --------------------------------------------------------------------------------------

namespace {
// The front face is made in both looks. With threeDLook set, a top and a side parallelogram are
// added, both leaning by the same u so that they meet along one slanted edge.
int32_t GV_THISCALL buildBar(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DBARDRAWOBJECT*>(self);
  o->DropPrimitives();
  const int32_t x = o->x, y = o->y, w = o->width, h = o->height;
  POINT face[5];
  rectangleOutline(face, x, y, w, h);
  new (o) QFCPP2DPOLYGONPRIMITIVE(o, face, 5, o->shade, o->drawContext, o->hidden, o->orderKey);
  if (o->threeDLook) {
    // Held as a double so that the squaring below is not done in 32-bit integers.
    const double offset = o->offset;
    // The leg of a 45 degree diagonal of length offset, cut to an integer and then halved in
    // integer division. An offset of 20 gives sqrt(200) = 14.14, then 14, then 7; an offset of 10
    // gives 7.07, 7 and 3.
    const int32_t u = static_cast<int32_t>(sqrt(offset * offset / 2)) / 2;
    // Bars (type 1) lay the top over the side, the others the side over the top; the
    // key is raised even when there is none.
    const int32_t topKey = o->orderKey + (o->graphType == 1 ? 1 : 2);
    const int32_t sideKey = o->orderKey + (o->graphType == 1 ? 2 : 1);
    // With x 100, y 50, w 20, h 40 and u 7 the top is (100,50), (107,43), (127,43), (120,50), and
    // the side below is (120,50), (127,43), (127,83), (120,90). Smaller y lies higher, so y - u
    // moves up.
    const POINT top[5] = {{x, y}, {x + u, y - u}, {x + w + u, y - u}, {x + w, y}, {x, y}};
    const POINT side[5] = {{x + w, y}, {x + w + u, y - u}, {x + w + u, y + h - u}, {x + w, y + h}, {x + w, y}};
    new (o) QFCPP2DPOLYGONPRIMITIVE(o, top, 5, o->shade, o->drawContext, o->hidden, topKey);
    // The side has a fixed shade, while the face and the top take the one given to the object.
    new (o) QFCPP2DPOLYGONPRIMITIVE(o, side, 5, QFCPP_SHADE, o->drawContext, o->hidden, sideKey);
  }
  return o->Finish(registerNow, 0);
}
}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DBARDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_2DBAR>(buildBar);

// A depthOffset of zero or less falls back to the bar's width, so a bar 20 wide with no depth
// given gets an offset of 20.
BGR2DBARDRAWOBJECT::BGR2DBARDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                       int32_t index, int32_t hide, int32_t key, int32_t px, int32_t py, int32_t w,
                                       int32_t h, int32_t depthOffset, int32_t shadeCode, int32_t look,
                                       QFCPPDRAWCONTEXT* context, int32_t type) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      x(px),
      y(py),
      width(w),
      height(h),
      offset(depthOffset > 0 ? depthOffset : w),
      shade(shadeCode),
      threeDLook(look),
      graphType(type) {
  vtbl = &kVtbl.base;
}

// --- pie slice --------------------------------------------------------------------------------

namespace {

// Angle 0 points left and a quarter turn points up, because both terms are subtracted. The cast
// truncates toward zero: with centre (100,100) and r 10, t = 0 gives 100 - int(9.5) = 91 for x,
// and t = pi gives 100 - int(-10.5) = 110.
POINT arcPoint(int32_t cx, int32_t cy, int32_t r, double t) {
  return {cx - static_cast<int32_t>(r * cos(t) - 0.5), cy - static_cast<int32_t>(r * sin(t) - 0.5)};
}

// The steps of an arc: five units of arc length each, rounded; -1 when the angles
// give no sensible count.
int32_t arcSteps(double delta, int32_t radius) {
  // A quarter turn at radius 100 is 157.08 long, so 31.4 + 0.5 is cut to 31 steps. The sign of
  // delta does not matter.
  const double steps = fabs(delta) * radius / 5 + 0.5;
  // A NaN fails the first comparison and so ends in -1. The upper limit keeps the value well
  // inside the range of the cast.
  return steps >= 0 && steps < 1e6 ? static_cast<int32_t>(steps) : -1;
}

// The outline runs along the arc from end to start, then to the centre and back to the first arc
// point. For n = 4 the six points are b, b + delta/4, b + delta/2, a, centre, b.
int32_t GV_THISCALL buildPieSlice(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DPIESLICE*>(self);
  o->DropPrimitives();
  const double a = o->start, b = o->end, delta = a - b;
  const int32_t n = arcSteps(delta, o->radius);
  // The old primitives are already dropped here, so a slice this short is left without any and
  // Finish is not called.
  if (n < 1) return -1;  // shorter than one step
  auto* points = static_cast<POINT*>(o->Alloc(sizeof(POINT) * (n + 2)));
  if (!points) return -1;
  points[0] = arcPoint(o->centreX, o->centreY, o->radius, b);
  // Each angle is worked out from b instead of adding up steps, so rounding errors do not
  // accumulate; both ends use their exact angles.
  for (int32_t k = 1; k <= n - 2; ++k) points[k] = arcPoint(o->centreX, o->centreY, o->radius, b + k * delta / n);
  points[n - 1] = arcPoint(o->centreX, o->centreY, o->radius, a);
  points[n] = {o->centreX, o->centreY};
  points[n + 1] = arcPoint(o->centreX, o->centreY, o->radius, b);
  new (o) QFCPP2DPIEPRIMITIVE(o, points, n + 2, o->radius, QFCPP_FOREGROUND, o->drawContext, o->hidden, o->orderKey);
  // The array is scratch memory of this function; the object keeps just the angles and recomputes
  // the points on the next build.
  o->Free(points);
  return o->Finish(registerNow, 0);
}

}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DPIESLICE::kVtbl = bgrObjectTable<BGR_OBJECT_2DPIESLICE>(buildPieSlice);

// The angles may come in either order, since the step count uses the size of their difference and
// the points follow its sign.
BGR2DPIESLICE::BGR2DPIESLICE(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                             int32_t hide, int32_t key, int32_t x, int32_t y, int32_t r, double first, double second,
                             QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      centreX(x),
      centreY(y),
      radius(r),
      start(first),
      end(second) {
  vtbl = &kVtbl.base;
}

// --- line -------------------------------------------------------------------------------------

namespace {
// A two-point polyline; the ends may coincide, as nothing here checks for that.
int32_t GV_THISCALL buildLine(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DLINEDRAWOBJECT*>(self);
  o->DropPrimitives();
  const POINT line[2] = {{o->x1, o->y1}, {o->x2, o->y2}};
  new (o) QFCPP2DPOLYLINEPRIMITIVE(o, line, 2, o->pen, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}
}  // namespace

const QFCPPDRAWOBJECTVtbl BGR2DLINEDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_2DLINE>(buildLine);

// The ends are narrowed to 16 bits, so coordinates must lie between -32768 and 32767 to be kept
// unchanged.
BGR2DLINEDRAWOBJECT::BGR2DLINEDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model,
                                         int32_t index, int32_t hide, int32_t key, int32_t ax, int32_t ay, int32_t bx,
                                         int32_t by, uint32_t penWord, int32_t shadeCode,
                                         QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      x1(static_cast<int16_t>(ax)),
      y1(static_cast<int16_t>(ay)),
      x2(static_cast<int16_t>(bx)),
      y2(static_cast<int16_t>(by)),
      pen(penWord),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
}

// --- polygon, rectangle, polyline ---------------------------------------------------------------

namespace {

// Passes the object's own points as they are; unlike the rectangle, no closing point is added
// here.
int32_t GV_THISCALL buildPolygon(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DPOLYGON*>(self);
  o->DropPrimitives();
  new (o) QFCPP2DPOLYGONPRIMITIVE(o, o->points, o->count, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

// The outline is rebuilt from the position and size on each call, so no point array has to be
// owned or released.
int32_t GV_THISCALL buildRectangle(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DRECTANGLEDRAWOBJECT*>(self);
  o->DropPrimitives();
  POINT outline[5];
  rectangleOutline(outline, o->x, o->y, o->width, o->height);
  new (o) QFCPP2DPOLYGONPRIMITIVE(o, outline, 5, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

// Draws the points in the order given and closes nothing; a closed figure needs its first point
// repeated by the caller.
int32_t GV_THISCALL buildPolyline(QFCPPDRAWOBJECT* self, int32_t registerNow) {
  auto* o = static_cast<BGR2DPOLYLINEDRAWOBJECT*>(self);
  o->DropPrimitives();
  new (o) QFCPP2DPOLYLINEPRIMITIVE(o, o->points, o->count, o->pen, o->shade, o->drawContext, o->hidden, o->orderKey);
  return o->Finish(registerNow, 0);
}

}  // namespace

// The second argument supplies a destructor, needed because this type holds a point array; the
// box, bar and line tables get by without one.
const QFCPPDRAWOBJECTVtbl BGR2DPOLYGON::kVtbl =
    bgrObjectTable<BGR_OBJECT_2DPOLYGON>(buildPolygon, BGRDRAWOBJECT::PointsDestructor<BGR2DPOLYGON>);

BGR2DPOLYGON::BGR2DPOLYGON(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub, QFCPPDRAWABLE* model, int32_t index,
                           int32_t hide, int32_t key, const POINT* from, int32_t n, int32_t shadeCode,
                           QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      points(nullptr),
      count(0),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
  // The count starts at 0 and is set only when an array was obtained, so a null points always goes
  // with a count of 0.
  points = qfcppCopyPoints(this, from, n);
  if (points) count = n;
}

const QFCPPDRAWOBJECTVtbl BGR2DRECTANGLEDRAWOBJECT::kVtbl = bgrObjectTable<BGR_OBJECT_2DRECTANGLE>(buildRectangle);

BGR2DRECTANGLEDRAWOBJECT::BGR2DRECTANGLEDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub,
                                                   QFCPPDRAWABLE* model, int32_t index, int32_t hide, int32_t key,
                                                   int32_t px, int32_t py, int32_t w, int32_t h, int32_t shadeCode,
                                                   QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      x(px),
      y(py),
      width(w),
      height(h),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
}

const QFCPPDRAWOBJECTVtbl BGR2DPOLYLINEDRAWOBJECT::kVtbl =
    bgrObjectTable<BGR_OBJECT_2DPOLYLINE>(buildPolyline, BGRDRAWOBJECT::PointsDestructor<BGR2DPOLYLINEDRAWOBJECT>);

// The count comes in as 16 bits, unlike the polygon's, so at most 32767 points can be passed.
BGR2DPOLYLINEDRAWOBJECT::BGR2DPOLYLINEDRAWOBJECT(QFCPPDRAWABLE* drawable, int32_t part, int32_t sub,
                                                 QFCPPDRAWABLE* model, int32_t index, int32_t hide, int32_t key,
                                                 const POINT* from, int16_t n, uint32_t penWord, int32_t shadeCode,
                                                 QFCPPDRAWCONTEXT* context) noexcept
    : BGRDRAWOBJECT(drawable, part, sub, model, index, hide, key, context),
      points(nullptr),
      count(0),
      pen(penWord),
      shade(shadeCode) {
  vtbl = &kVtbl.base;
  points = qfcppCopyPoints(this, from, n);
  if (points) count = n;
}
