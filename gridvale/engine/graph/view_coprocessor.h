// The view of a three-dimensional graph: it turns model points (x right, y down, z into
// the picture) into screen points and a depth, after the graph's elevation, rotation
// and perspective. The drawing tree makes one when it is made; the graph recomputes it
// before each draw pass.
#pragma once

#include <stdint.h>

#include "graph/drawing_kernel.h"

class QFCPPDRAWHOST;

// What the projection is made from: the graph's draw-host answers.
struct QFCPPVIEWGEOMETRY {
  int32_t width, height;  // of the graph's plot area
  int32_t depth;          // in pixels
  int32_t centreX, centreY;
  int32_t elevation, rotation, perspective;  // degrees, degrees, 1-100
  int32_t hasAxes;                           // 0 for pies: the fixed scale 0.8
};

class QFCPPVIEWCOPROCESSOR : public QFCPPVIEW {
 public:
  // Identity matrices: points keep their place until the first recompute.
  explicit QFCPPVIEWCOPROCESSOR(QFCPPDRAWROOT* root) noexcept;
  QFCPPVIEWCOPROCESSOR(const QFCPPVIEWCOPROCESSOR&) = delete;
  QFCPPVIEWCOPROCESSOR& operator=(const QFCPPVIEWCOPROCESSOR&) = delete;

  // Rebuilds M and V from the geometry: 0.
  int32_t Setup(const QFCPPVIEWGEOMETRY& geometry);

  static const QFCPPVIEWVtbl kVtbl;

  // The graph whose draw-host answers a recompute reads; -1 without one.
  const QFCPPDRAWHOST* host;
  double model[4][4];
  double screen[4][4];
  double width, height, twiceDepth, perspectiveFactor, centreX, centreY, halfDepth, scale;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL Recompute(QFCPPVIEW* self);
  static int32_t GV_THISCALL ProjectPoint(QFCPPVIEW* self, QFCPPPOINT* point);
  static double GV_THISCALL FittedScale(QFCPPVIEW* self);
};

// out = left x right for row-major matrices of rows x inner and inner x columns (at
// most 4 each); out may be one of the inputs. -1 for sizes outside 1-4.
int32_t qfcppMatrixProduct(int32_t rows, int32_t inner, int32_t columns, const double* left, const double* right,
                           double* out);
