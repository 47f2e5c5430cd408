// The bounds a drawing primitive computes after projection, which the drawing tree
// orders and hit-tests by: extremes and sums of the points added, and for flat faces
// the plane (normal and offset).
#pragma once

#include <stdint.h>

#include "ole/layer/pool_object.h"

class QFCPPPOINT : public QFCPPMEM {
 public:
  QFCPPPOINT() noexcept : x(0), y(0), z(0) { vtbl = &QFCPPMEM::kVtbl; }
  QFCPPPOINT(int32_t px, int32_t py, int32_t pz) noexcept : x(px), y(py), z(pz) { vtbl = &QFCPPMEM::kVtbl; }
  QFCPPPOINT(const QFCPPPOINT& other) noexcept : QFCPPMEM(other), x(other.x), y(other.y), z(other.z) {
    vtbl = &QFCPPMEM::kVtbl;
  }
  QFCPPPOINT& operator=(const QFCPPPOINT& other) noexcept {
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
  }
  int32_t x, y, z;
};

// A depth of -1 is no depth: it is not summed (texts and bitmaps add their corners so).
constexpr int32_t QFCPP_NO_DEPTH = -1;

class QFCPPBOUNDARYBOX : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  QFCPPBOUNDARYBOX() noexcept;
  QFCPPBOUNDARYBOX(const QFCPPBOUNDARYBOX&) = delete;
  QFCPPBOUNDARYBOX& operator=(const QFCPPBOUNDARYBOX&) = delete;

  // Back to the constructor's values: extremes and plane -1 (unset), sums and count 0.
  void Reset();
  void AddPoint(int32_t x, int32_t y, int32_t z);
  void AddPoint2D(int32_t x, int32_t y);
  // The other's extremes widen these; its centroid joins the sums, its count the count.
  void Merge(const QFCPPBOUNDARYBOX& other);
  // Sum / count, 0 without points.
  int32_t AverageX() const;
  int32_t AverageY() const;
  int32_t AverageZ() const;
  // Stores the plane and the reciprocal of the normal's length (0 for a zero normal).
  void SetPlane(int32_t normalX, int32_t normalY, int32_t normalZ, int32_t offset);
  bool Inside(int32_t x, int32_t y) const;

  static const Vtbl kVtbl;

  QFCPPPOINT minimum;
  QFCPPPOINT maximum;
  QFCPPPOINT sum;
  int32_t count;
  int32_t nx, ny, nz, d;
  double reciprocal;
  // Points that gave a depth; the depth extremes are unset without one.
  int32_t depthCount;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};
