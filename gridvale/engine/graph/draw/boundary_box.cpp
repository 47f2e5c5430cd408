// Bounds of drawing primitives.
#include "graph/draw/boundary_box.h"

#include <math.h>

namespace {

// Gathers the extremes and coordinate sums of a primitive's points and keeps the plane of a flat
// face. AddPoint, AddPoint2D and Merge feed the box, counting depths apart from x and y because a
// point may have no depth. The averages and Inside read the result, and Reset empties the box for
// another round.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// With `first` set, both ends take the value whatever they held: 7 gives 7 to 7, then 3 gives 3 to
// 7.
void widen(int32_t* minimum, int32_t* maximum, int32_t value, bool first) {
  if (first || value < *minimum) *minimum = value;
  if (first || value > *maximum) *maximum = value;
}

// Integer division drops the fraction towards zero: 7 / 2 is 3 and -7 / 2 is -3.
int32_t average(int32_t sum, int32_t count) { return count > 0 ? sum / count : 0; }

}  // namespace

const QFCPPBOUNDARYBOX::Vtbl QFCPPBOUNDARYBOX::kVtbl = {{emptyHook, QFCPPBOUNDARYBOX::DeletingDestructor}};

void* GV_THISCALL QFCPPBOUNDARYBOX::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  return QFCPPMEM::Destroy(self, flags);
}

QFCPPBOUNDARYBOX::QFCPPBOUNDARYBOX() noexcept { Reset(); }

void QFCPPBOUNDARYBOX::Reset() {
  vtbl = &kVtbl.base;
  minimum = QFCPPPOINT(-1, -1, -1);
  maximum = QFCPPPOINT(-1, -1, -1);
  sum = QFCPPPOINT(0, 0, 0);
  count = 0;
  depthCount = 0;
  nx = ny = nz = d = -1;
  reciprocal = -1.0;
}

// Unset extremes are told by the counts, not by the -1 they hold, so that points at
// -1 and below are bounded like any other.
void QFCPPBOUNDARYBOX::AddPoint2D(int32_t x, int32_t y) {
  widen(&minimum.x, &maximum.x, x, count == 0);
  widen(&minimum.y, &maximum.y, y, count == 0);
  sum.x += x;
  sum.y += y;
  // Raised last, because both widen calls test it for zero.
  ++count;
}

void QFCPPBOUNDARYBOX::AddPoint(int32_t x, int32_t y, int32_t z) {
  AddPoint2D(x, y);
  if (z == QFCPP_NO_DEPTH) return;
  widen(&minimum.z, &maximum.z, z, depthCount == 0);
  sum.z += z;
  ++depthCount;
}

void QFCPPBOUNDARYBOX::Merge(const QFCPPBOUNDARYBOX& other) {
  if (other.count > 0) {
    widen(&minimum.x, &maximum.x, other.minimum.x, count == 0);
    // `first` is false even for an empty box, since the call above has just set both ends.
    widen(&minimum.x, &maximum.x, other.maximum.x, false);
    widen(&minimum.y, &maximum.y, other.minimum.y, count == 0);
    widen(&minimum.y, &maximum.y, other.maximum.y, false);
    sum.x += other.AverageX();
    sum.y += other.AverageY();
    count += other.count;
  }
  if (other.depthCount > 0) {
    widen(&minimum.z, &maximum.z, other.minimum.z, depthCount == 0);
    widen(&minimum.z, &maximum.z, other.maximum.z, false);
    sum.z += other.AverageZ();
    depthCount += other.depthCount;
  }
}

int32_t QFCPPBOUNDARYBOX::AverageX() const { return average(sum.x, count); }
int32_t QFCPPBOUNDARYBOX::AverageY() const { return average(sum.y, count); }
int32_t QFCPPBOUNDARYBOX::AverageZ() const { return average(sum.z, depthCount); }

void QFCPPBOUNDARYBOX::SetPlane(int32_t normalX, int32_t normalY, int32_t normalZ, int32_t offset) {
  nx = normalX;
  ny = normalY;
  nz = normalZ;
  d = offset;
  // Doubles keep the squares from overflowing 32 bits. A normal of (3, 4, 0) has length 5 and
  // reciprocal 0.2.
  const double x = nx, y = ny, z = nz;
  const double length = sqrt(x * x + y * y + z * z);
  reciprocal = length > 0 ? 1.0 / length : 0.0;
}

bool QFCPPBOUNDARYBOX::Inside(int32_t x, int32_t y) const {
  // Edges count as inside. The count test keeps an empty box from matching the point (-1, -1).
  return count > 0 && minimum.x <= x && x <= maximum.x && minimum.y <= y && y <= maximum.y;
}
