// The view coprocessor: model and screen matrices from the graph's view angles.
#include "graph/view_coprocessor.h"

#include "graph/draw_host.h"

#include <math.h>
#include <string.h>

namespace {

// Turns graph points into screen points through two matrices that Setup builds and ProjectPoint
// applies. Recompute gathers the host's answers and passes them to Setup, which leaves the
// matrices, depth terms and scale in the object for later ProjectPoint and FittedScale calls.
// Points are row vectors, so in a product the leftmost matrix acts first and a translation sits in
// the last row. Until a Setup has run, the identity matrices and zero depth leave a point where it
// is.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

using Matrix = double[4][4];

void identity(Matrix m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

void translation(Matrix m, double x, double y, double z) {
  identity(m);
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

void diagonal(Matrix m, double x, double y, double z) {
  identity(m);
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

double radians(int32_t degrees) { return degrees * 6.283184 / 360.0; }

// The largest scale, at most 0.8, at which the turned plot area fits its extent.
double fitted(double extent, double twiceDepth, double angle, bool sineFirst) {
  // At angle 0 both corner distances equal the extent, so the result is 1.0 and Setup keeps its
  // 0.8. The strict comparison below also means a zero extent without depth never divides by zero.
  const double s = sin(angle), c = cos(angle);
  const double a = sineFirst ? fabs(s * twiceDepth - extent * c) : fabs(extent * c - twiceDepth * s);
  const double b = fabs(s * twiceDepth + extent * c);
  const double reach = a > b ? a : b;
  return extent < reach ? extent / reach * 1.3 : 1.0;
}

// The one-row case of the matrix product, without its size checks. out must not be in, because
// each column reads all four inputs again.
void rowTimes(const double in[4], const Matrix m, double out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c] + in[3] * m[3][c];
}

}  // namespace

int32_t qfcppMatrixProduct(int32_t rows, int32_t inner, int32_t columns, const double* left, const double* right,
                           double* out) {
  if (rows < 1 || rows > 4 || inner < 1 || inner > 4 || columns < 1 || columns > 4 || !left || !right || !out)
    return -1;
  // The product is collected here and copied at the end, since out may be an input: Setup
  // multiplies the model matrix in place, and writing straight to out would spoil elements still
  // to be read.
  double result[16];
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      double sum = 0;
      for (int32_t k = 0; k < inner; ++k) sum += left[r * inner + k] * right[k * columns + c];
      result[r * columns + c] = sum;
    }
  memcpy(out, result, sizeof(double) * rows * columns);
  return 0;
}

const QFCPPVIEWVtbl QFCPPVIEWCOPROCESSOR::kVtbl = {{emptyHook, QFCPPVIEWCOPROCESSOR::DeletingDestructor},
                                                   QFCPPVIEWCOPROCESSOR::Recompute,
                                                   QFCPPVIEWCOPROCESSOR::ProjectPoint,
                                                   QFCPPVIEWCOPROCESSOR::FittedScale};

QFCPPVIEWCOPROCESSOR::QFCPPVIEWCOPROCESSOR(QFCPPDRAWROOT* tree) noexcept
    : host(nullptr),
      width(0),
      height(0),
      twiceDepth(0),
      perspectiveFactor(1),
      centreX(0),
      centreY(0),
      halfDepth(0),
      scale(1) {
  vtbl = &kVtbl.base;
  root = tree;
  identity(model);
  identity(screen);
}

void* GV_THISCALL QFCPPVIEWCOPROCESSOR::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  return QFCPPMEM::Destroy(self, flags);
}

int32_t QFCPPVIEWCOPROCESSOR::Setup(const QFCPPVIEWGEOMETRY& g) {
  width = g.width;
  height = g.height;
  // The full depth doubled serves the fit and the perspective, the half moves the turning point to
  // the middle of the box: a depth of 5 gives 10 and 2.5.
  twiceDepth = 2.0 * g.depth;
  halfDepth = g.depth / 2.0;
  centreX = g.centreX;
  centreY = g.centreY;
  const double e = radians(g.elevation), r = radians(g.rotation);
  scale = 0.8;
  if (g.hasAxes) {
    const double l = fitted(height, twiceDepth, e, true), q = fitted(width, twiceDepth, r, false);
    if (l < scale) scale = l;
    if (q < scale) scale = q;
  }
  // A perspective of 50 gives 2, and 0 falls back to 1.
  perspectiveFactor = g.perspective / 25.0;
  if (perspectiveFactor == 0) perspectiveFactor = 1;

  Matrix k, f, s, r1, r2, t;
  // Moves the middle of the plot box to the origin, half the depth included, so that scaling and
  // turning happen around it. f then makes y point up for the turns, and the screen matrix flips
  // it back.
  translation(k, -centreX, -centreY, -halfDepth);
  diagonal(f, 1, -1, 1);
  diagonal(s, scale, scale, scale);
  identity(r1);
  r1[1][1] = cos(-e);
  r1[1][2] = sin(-e);
  r1[2][1] = -sin(-e);
  r1[2][2] = cos(-e);
  identity(r2);
  r2[0][0] = cos(r);
  r2[0][2] = sin(r);
  r2[2][0] = -sin(r);
  r2[2][2] = cos(r);
  translation(t, centreX, centreY, 0);

  qfcppMatrixProduct(4, 4, 4, &f[0][0], &t[0][0], &screen[0][0]);
  qfcppMatrixProduct(4, 4, 4, &k[0][0], &f[0][0], &model[0][0]);
  // The order matters: scale, then elevation, then rotation. With both angles 0, scale 0.8 and
  // centre 100, x 150 becomes 50, then 40, and the screen matrix makes it 140.
  for (const Matrix* next : {&s, &r1, &r2}) qfcppMatrixProduct(4, 4, 4, &model[0][0], &(*next)[0][0], &model[0][0]);
  return 0;
}

int32_t GV_THISCALL QFCPPVIEWCOPROCESSOR::Recompute(QFCPPVIEW* self) {
  auto* view = static_cast<QFCPPVIEWCOPROCESSOR*>(self);
  const QFCPPDRAWHOST* graph = view->host;
  if (!graph) return -1;
  const QFCPPVIEWGEOMETRY geometry{graph->AreaWidth(), graph->AreaHeight(),  graph->DepthPixels(),
                                   graph->CentreX(),   graph->CentreY(),     graph->Elevation(),
                                   graph->Rotation(),  graph->Perspective(), graph->HasAxes()};
  return view->Setup(geometry);
}

int32_t GV_THISCALL QFCPPVIEWCOPROCESSOR::ProjectPoint(QFCPPVIEW* self, QFCPPPOINT* point) {
  auto* view = static_cast<QFCPPVIEWCOPROCESSOR*>(self);
  if (!point) return -1;
  const double in[4] = {static_cast<double>(point->x), static_cast<double>(point->y), static_cast<double>(point->z), 1};
  double projected[4];
  rowTimes(in, view->model, projected);
  // Without depth there is nothing to recede into: no perspective.
  double q = 1;
  // Grows with the distance behind the front face. With depth 100 and factor 1, z -50 gives 1 and
  // z 50 gives 2, which halves the point's distance from the centre. The clamp below keeps points
  // in front of the box from being enlarged.
  if (view->twiceDepth != 0) q = (projected[2] + view->halfDepth) / view->twiceDepth * view->perspectiveFactor * 2 + 1;
  if (q < 1) q = 1;
  projected[0] /= q;
  projected[1] /= q;
  double out[4];
  // The fourth element is still 1, so the centre is added back undivided. No depth offset is
  // added, so z stays measured from the middle of the box.
  rowTimes(projected, view->screen, out);
  point->x = static_cast<int32_t>(out[0] + 0.5);
  point->y = static_cast<int32_t>(out[1] + 0.5);
  point->z = static_cast<int32_t>(out[2] + 0.5);
  return 0;
}

double GV_THISCALL QFCPPVIEWCOPROCESSOR::FittedScale(QFCPPVIEW* self) {
  return static_cast<QFCPPVIEWCOPROCESSOR*>(self)->scale;
}
