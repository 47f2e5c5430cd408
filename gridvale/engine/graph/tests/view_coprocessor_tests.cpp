// The view coprocessor: the projection at the plain view, the fitted scale, depth
// towards the centre, recomputing from the graph's draw host, and matrix products.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include "graph/draw_host.h"
#include "graph/view_coprocessor.h"
#include "kxcommon/kc_pool.h"

namespace {

// Checks a view coprocessor against numbers worked out by hand. The fixture builds a stub draw
// host and a draw root in one memory pool and takes the root's view as the object under test. A
// test either passes a geometry straight to Setup or places it in the host for Recompute to read,
// then projects points and compares the results. A geometry lists width, height, depth, centre x
// and y, elevation, rotation, perspective and the axes flag. The matrix test needs no fixture.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// A draw host answering a fixed view.
class Host : public QFCPPDRAWHOST {
 public:
  // Calls are dispatched through this hand-set table, so an instance has to point at kVtbl before
  // anything uses it as a draw host. G() casts back to Host, which holds because only Host objects
  // carry this table.
  Host() noexcept { vtbl = &kVtbl.drawable.base; }
  static const QFCPPDRAWHOSTVtbl kVtbl;
  QFCPPVIEWGEOMETRY g{};

  static void* GV_THISCALL Destroy(QFCPPMEM* self, uint32_t flags) { return QFCPPDRAWABLE::Destroy(self, flags); }
  static int32_t GV_THISCALL Kind(const QFCPPDRAWABLE*) { return QFCPP_PART_GRAPH; }
  static const QFCPPVIEWGEOMETRY& G(const QFCPPDRAWHOST* self) { return static_cast<const Host*>(self)->g; }
  static int32_t GV_THISCALL Width(const QFCPPDRAWHOST* s) { return G(s).width; }
  static int32_t GV_THISCALL Height(const QFCPPDRAWHOST* s) { return G(s).height; }
  static int32_t GV_THISCALL Depth(const QFCPPDRAWHOST* s) { return G(s).depth; }
  static int32_t GV_THISCALL CentreX(const QFCPPDRAWHOST* s) { return G(s).centreX; }
  static int32_t GV_THISCALL CentreY(const QFCPPDRAWHOST* s) { return G(s).centreY; }
  static int32_t GV_THISCALL Elevation(const QFCPPDRAWHOST* s) { return G(s).elevation; }
  static int32_t GV_THISCALL Rotation(const QFCPPDRAWHOST* s) { return G(s).rotation; }
  static int32_t GV_THISCALL Perspective(const QFCPPDRAWHOST* s) { return G(s).perspective; }
  static int32_t GV_THISCALL HasAxes(const QFCPPDRAWHOST* s) { return G(s).hasAxes; }
  static int32_t GV_THISCALL Diameter(const QFCPPDRAWHOST*) { return 0; }
};
// Filled by position, so the entries must follow the slot order of QFCPPDRAWHOSTVtbl. HasAxes
// fills two neighbouring slots, and both answer the same flag.
const QFCPPDRAWHOSTVtbl Host::kVtbl = {{{emptyHook, Host::Destroy}, Host::Kind},
                                       Host::Width,
                                       Host::Height,
                                       Host::Depth,
                                       Host::CentreX,
                                       Host::CentreY,
                                       Host::Elevation,
                                       Host::Rotation,
                                       Host::Perspective,
                                       Host::HasAxes,
                                       Host::HasAxes,
                                       Host::Diameter};

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    host_ = new (pool_, sub_) Host();
    // The root is built on the host's info, so the host must exist first. The assertion below
    // proves that the root came with a view before the cast relies on it.
    root_ = new (pool_, sub_) QFCPPDRAWROOT(&host_->info, nullptr, nullptr);
    ASSERT_TRUE(host_ && root_ && root_->view);
    view_ = static_cast<QFCPPVIEWCOPROCESSOR*>(root_->view);
  }
  void TearDown() override {
    // The objects live in the pool, so they are deleted before it is destroyed, and the root goes
    // before the host it was built on.
    root_->Delete();
    host_->Delete();
    KcPoolDestroy(pool_);
  }
  QFCPPPOINT Project(int32_t x, int32_t y, int32_t z) {
    QFCPPPOINT p(x, y, z);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(view_->Project(&p), 0);
    return p;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  Host* host_ = nullptr;
  QFCPPDRAWROOT* root_ = nullptr;
  QFCPPVIEWCOPROCESSOR* view_ = nullptr;
};

TEST_F(ViewTest, ThePlainViewScalesTowardsTheCentre) {
  ASSERT_EQ(view_->Setup({400, 300, 50, 200, 150, 0, 0, 1, 1}), 0);
  EXPECT_DOUBLE_EQ(view_->Table()->Scale(view_), 0.8);
  // The centre maps to itself. The corner (0, 0) gives x = 200 - 160 / 1.004 + 0.5 = 41.1, cut to
  // 41, and y = 150 - 120 / 1.004 + 0.5 = 30.98, cut to 30.
  const POINT cases[] = {{200, 150}, {0, 0}, {400, 300}, {37, 250}, {390, 12}};
  for (const POINT& c : cases) {
    const QFCPPPOINT p = Project(c.x, c.y, 0);
    // The two y flips cancel; perspective 1 divides by 1.004 at depth 0.
    EXPECT_EQ(p.x, static_cast<int32_t>(200 + 0.8 * (c.x - 200) / 1.004 + 0.5)) << c.x;
    EXPECT_EQ(p.y, static_cast<int32_t>(150 + 0.8 * (c.y - 150) / 1.004 + 0.5)) << c.y;
  }
}

TEST_F(ViewTest, GraphsWithAxesFitTheirTurnedAreaAndPiesDoNot) {
  // sin 20 x 400 + 100 cos 20 = 230.8 > 100: 100 / 230.8 x 1.3
  ASSERT_EQ(view_->Setup({200, 100, 200, 100, 50, 20, 0, 2, 1}), 0);
  // About 0.563. The angle factor 6.283184 is slightly less than two pi; the exact value would
  // move the result by more than the 1e-9 tolerance, so the constant matters.
  EXPECT_NEAR(view_->scale, 100 / (sin(20 * 6.283184 / 360) * 400 + 100 * cos(20 * 6.283184 / 360)) * 1.3, 1e-9);
  ASSERT_EQ(view_->Setup({200, 100, 200, 100, 50, 20, 0, 2, 0}), 0);
  EXPECT_DOUBLE_EQ(view_->scale, 0.8);
  ASSERT_EQ(view_->Setup({2000, 1000, 10, 1000, 500, 20, -20, 2, 1}), 0);
  EXPECT_DOUBLE_EQ(view_->scale, 0.8);  // room enough
}

TEST_F(ViewTest, FartherPointsAreDrawnNearerTheCentre) {
  ASSERT_EQ(view_->Setup({400, 300, 100, 200, 150, 0, 0, 50, 1}), 0);
  // The same point at the front and at full depth, 150 right of the centre and 100 above it, so
  // both distances compared below are positive.
  const QFCPPPOINT nearPoint = Project(350, 50, 0), farPoint = Project(350, 50, 100);
  EXPECT_LT(farPoint.x - 200, nearPoint.x - 200);
  EXPECT_LT(150 - farPoint.y, 150 - nearPoint.y);
  EXPECT_GT(farPoint.z, nearPoint.z);  // the depth grows into the picture
}

TEST_F(ViewTest, RecomputeReadsTheGraphsDrawHost) {
  EXPECT_EQ(view_->Table()->Recompute(view_), -1);  // no graph yet
  view_->host = host_;
  host_->g = {400, 300, 60, 200, 150, 20, -20, 2, 1};
  ASSERT_EQ(view_->Table()->Recompute(view_), 0);
  const QFCPPPOINT viaHost = Project(10, 20, 30);
  // A second view gets the same geometry directly through Setup, so equal projections show that
  // Recompute passed on the host's values.
  QFCPPVIEWCOPROCESSOR direct(root_);
  direct.Setup(host_->g);
  QFCPPPOINT p(10, 20, 30);
  direct.Project(&p);
  EXPECT_EQ(viaHost.x, p.x);
  EXPECT_EQ(viaHost.y, p.y);
  EXPECT_EQ(viaHost.z, p.z);
}

TEST_F(ViewTest, DepthlessViewsHaveNoPerspective) {
  // Perspective 100 would pull the point inwards if it were applied, so an exact shift of 80 shows
  // that depth 0 leaves it out.
  ASSERT_EQ(view_->Setup({400, 300, 0, 200, 150, 0, 0, 100, 1}), 0);
  const QFCPPPOINT p = Project(300, 150, 0);
  EXPECT_EQ(p.x, 280);  // 200 + 0.8 x 100, nothing to divide by
}

TEST(ViewMatrix, ProductsOfUpToFourByFour) {
  // Matrices are stored row by row, and the sizes are rows, shared dimension, columns. The first
  // element is 1 x 7 + 2 x 9 + 3 x 11 = 58.
  const double a[6] = {1, 2, 3, 4, 5, 6};     // 2 x 3
  const double b[6] = {7, 8, 9, 10, 11, 12};  // 3 x 2
  double out[4];
  ASSERT_EQ(qfcppMatrixProduct(2, 3, 2, a, b, out), 0);
  EXPECT_EQ(out[0], 58);
  EXPECT_EQ(out[1], 64);
  EXPECT_EQ(out[2], 139);
  EXPECT_EQ(out[3], 154);
  double m[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // swaps x and y
  double v[4] = {3, 5, 7, 1};
  // The output is also the left operand. Writing v[0] = 5 before v[1] is computed would make v[1]
  // 5 instead of 3, so the product must not read its own results.
  ASSERT_EQ(qfcppMatrixProduct(1, 4, 4, v, m, v), 0);  // in place
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(qfcppMatrixProduct(5, 1, 1, a, b, out), -1);
}

}  // namespace
