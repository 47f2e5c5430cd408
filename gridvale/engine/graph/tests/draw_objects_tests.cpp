// Graph draw objects and their primitives: geometry and order keys of bars, slices and
// extruded polygons, edge walks and back faces, hit tests, hit codes, and painting
// into a DIB with every GDI object given back.
#include <gtest/gtest.h>

#include <windows.h>

#include <math.h>
#include <stdint.h>

#include <vector>

#include "graph/draw/draw_objects.h"
#include "graph/draw/primitive_geometry.h"
#include "graph/tests/graph_canvas.h"
#include "graph/view_coprocessor.h"
#include "kxcommon/kc_pool.h"

// Found by the standard algorithms: POINT lives in the global namespace.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

// Fills the first slot of the hand-built table below; the test's owner has nothing to do there.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// COLORREF keeps red in the low byte, so these are pure red, green and blue. With three distinct
// colours a pixel tells which of a context's colours painted it.
constexpr uint32_t kFace = 0x0000FF, kFirstShade = 0x00FF00, kSecondShade = 0xFF0000;
// Fill takes 0x123456 with red on top, while At answers in COLORREF order with red lowest, hence
// the reversed bytes.
constexpr uint32_t kCanvas = 0x563412;  // the canvas's fill as read back

// The smallest drawable that can own draw objects. The constructor sets the table by hand after
// the base constructor has run, so that calls through it reach this Kind, whose answer the hit
// test later expects from a label that defers to its owner.
class Owner : public QFCPPDRAWABLE {
 public:
  Owner(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept : QFCPPDRAWABLE(root, context) { vtbl = &kVtbl.base; }
  static const QFCPPDRAWABLEVtbl kVtbl;
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
    return QFCPPDRAWABLE::Destroy(self, flags);
  }
  static int32_t GV_THISCALL Kind(const QFCPPDRAWABLE*) { return QFCPP_PART_CATEGORY_AXIS; }
};
// The table is filled by position: the two base slots first, then Kind. A change in the order of
// QFCPPDRAWABLEVtbl must be followed here.
const QFCPPDRAWABLEVtbl Owner::kVtbl = {{emptyHook, Owner::DeletingDestructor}, Owner::Kind};

// Lists primitives in the order the object links them. The tests pick faces by their index in this
// list, so a change in build order shows up as wrong faces, not only as wrong keys.
std::vector<QFCPPDRAWPRIMITIVE*> chain(const QFCPPDRAWOBJECT* object) {
  std::vector<QFCPPDRAWPRIMITIVE*> out;
  for (QFCPPDRAWPRIMITIVE* p = object->firstPrimitive; p; p = p->nextInObject) out.push_back(p);
  return out;
}

std::vector<int32_t> keys(const QFCPPDRAWOBJECT* object) {
  std::vector<int32_t> out;
  for (QFCPPDRAWPRIMITIVE* p : chain(object)) out.push_back(p->zOrder);
  return out;
}

std::vector<int32_t> kinds(const QFCPPDRAWOBJECT* object) {
  std::vector<int32_t> out;
  for (QFCPPDRAWPRIMITIVE* p : chain(object)) out.push_back(p->Kind());
  return out;
}

std::vector<POINT> flatPoints(const POINT* points, int32_t count) { return std::vector<POINT>(points, points + count); }

class DrawObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    root_ = new (pool_, sub_) QFCPPDRAWROOT(&host_, canvas_.dc(), canvas_.dc());
    ASSERT_NE(root_, nullptr);
    context_ = new (root_) QFCPPDRAWCONTEXT(&root_->gdi, kFace, kFirstShade, kSecondShade, 0);
    owner_ = new (root_) Owner(root_, context_);
    ASSERT_TRUE(context_ && owner_);
  }
  void TearDown() override {
    // Teardown goes from the users to what they use: the tree is run with the owner and context
    // still alive, then the owner goes before the context it was given, both before the root whose
    // GDI cache the context points to, and the pool last.
    root_->Run(4);
    owner_->Delete();
    context_->Delete();
    root_->Delete();
    KcPoolDestroy(pool_);
  }
  // The drawing as the graph sees it at its default view angles.
  void DefaultView(int32_t depth = 40) {
    auto* view = static_cast<QFCPPVIEWCOPROCESSOR*>(root_->view);
    // Until this runs, the root's view leaves points where the model has them. Tests that expect
    // exact outline coordinates therefore rely on it not having been called.
    view->Setup({200, 200, depth, 100, 100, 20, -20, 2, 1});
  }
  // Counts exact matches only, by default over the whole canvas.
  uint32_t Count(uint32_t colour, int width = 200, int height = 200) const {
    uint32_t n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += canvas_.At(x, y) == colour;
    return n;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  Canvas canvas_{200, 200};
  QFCPPDRAWHOSTINFO host_{1};
  QFCPPDRAWROOT* root_ = nullptr;
  QFCPPDRAWCONTEXT* context_ = nullptr;
  Owner* owner_ = nullptr;
};

TEST_F(DrawObjectsTest, ThreeDimensionalBarFacesTakeKeysFromTheObject) {
  // The faces add fixed steps to the object's key: front 0, top 1, right 2, left 3, bottom 4, back
  // 5. With key 10 the back gets 15. An object without a key passes that on to all seven
  // primitives with no step added.
  struct Case {
    int32_t key;
    std::vector<int32_t> keys;  // solid, front, back, left, right, top, bottom
  } const cases[] = {
      {10, {QFCPP_NO_ZORDER, 10, 15, 13, 12, 11, 14}},
      {QFCPP_NO_ZORDER, std::vector<int32_t>(7, QFCPP_NO_ZORDER)},
  };
  for (const Case& c : cases) {
    auto* bar = new (owner_) BGR3DBAR(owner_, QFCPP_PART_ITEM, 0, nullptr, 3, 0, c.key, 10, 50, 0, 20, 30, 8, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->BuildPrimitives(0), 0);
    EXPECT_EQ(keys(bar), c.keys);
    EXPECT_EQ(kinds(bar), (std::vector<int32_t>{QFCPP_PRIM_SOLID, 5, 5, 5, 5, 5, 5}));
    auto* solid = static_cast<QFCPP3DSOLIDPRIMITIVE*>(bar->firstPrimitive);
    // Six faces of four edges share each edge between two of them: 6 * 4 / 2 = 12.
    EXPECT_EQ(solid->edges.Count(), 12);
    ASSERT_EQ(solid->faces.Count(), 6);
    const std::vector<QFCPPDRAWPRIMITIVE*> faces = chain(bar);
    // The solid lists front, left, right, top, bottom, back.
    const int order[6] = {1, 3, 4, 5, 6, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(solid->faces.GetAt(i + 1), faces[order[i]]) << i;
    // In chain order front, back, left, right, top, bottom. Front and top therefore share the
    // foreground colour, and the right side takes the second shade, as the painting test below
    // sees on the canvas.
    const int32_t shades[6] = {0, 2, 0, 2, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(faces[i + 1]->shade, shades[i]) << i;
    bar->Delete();
  }
}

TEST_F(DrawObjectsTest, ThreeDimensionalBarStandsOnItsBaseAndRisesByItsHeight) {
  // The y given is the base and device y grows downwards: base 50 and height 30 put the top at 20,
  // and x 10 with width 20 puts the right edge at 30. The front face lies at the depth given, 4.
  auto* bar = new (owner_) BGR3DBAR(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 0, 10, 50, 4, 20, 30, 8, nullptr);
  ASSERT_EQ(bar->BuildPrimitives(0), 0);
  auto* front = static_cast<QFCPP3DSURFACEPRIMITIVE*>(chain(bar)[1]);
  front->Project(root_->view);  // the view as made: points keep their place
  int32_t count = 0;
  // The outline comes closed, with its first point repeated at the end, and is allocated from the
  // root. The caller hands it back with Free.
  POINT* outline = qfcppSurfaceOutline(front, &count);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(flatPoints(outline, count), (std::vector<POINT>{{10, 50}, {10, 20}, {30, 20}, {30, 50}, {10, 50}}));
  root_->Free(outline);
  front->ComputeBounds();
  EXPECT_EQ(front->box.minimum.z, 4);
  EXPECT_LT(front->box.nz, 0);  // faces the viewer
}

TEST_F(DrawObjectsTest, FacesBoundWhereTheyAreAfterANewProjection) {
  auto* bar = new (owner_) BGR3DBAR(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 0, 10, 50, 0, 20, 30, 8, nullptr);
  // A full run builds the primitives, so the chain can be read only after it. The front face taken
  // here stays valid through the later Run(2), which keeps the primitives.
  ASSERT_EQ(root_->Run(3), 0);
  auto* front = chain(bar)[1];
  EXPECT_EQ(front->box.minimum.x, 10);
  DefaultView();  // a new view projects again without building again
  ASSERT_EQ(root_->Run(2), 0);
  int32_t count = 0;
  POINT* outline = qfcppSurfaceOutline(static_cast<QFCPP3DSURFACEPRIMITIVE*>(front), &count);
  ASSERT_NE(outline, nullptr);
  // The leftmost outline point is worked out by hand as an independent check on the bounds.
  int32_t left = outline[0].x;
  for (int32_t i = 1; i < count; ++i) left = outline[i].x < left ? outline[i].x : left;
  root_->Free(outline);
  // The new view has to move the face away from x = 10; otherwise bounds left over from the first
  // projection would pass the next check as well.
  EXPECT_GT(left, 10);
  EXPECT_EQ(front->box.minimum.x, left);
}

TEST_F(DrawObjectsTest, FlatBarWithTheLookAddsTopAndSide) {
  // Type 1 puts the top one step above the bar's key and the side two; type 6 swaps them. Unlike
  // the faces of the solid bar, these parts add their step even when the bar has no key.
  struct Case {
    int32_t type, key, top, side;
  } const cases[] = {{1, 10, 11, 12}, {6, 10, 12, 11}, {6, QFCPP_NO_ZORDER, QFCPP_NO_ZORDER + 2, QFCPP_NO_ZORDER + 1}};
  for (const Case& c : cases) {
    auto* bar = new (owner_)
        BGR2DBARDRAWOBJECT(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, c.key, 10, 20, 8, 30, 0, 0, 1, nullptr, c.type);
    ASSERT_EQ(bar->BuildPrimitives(0), 0);
    EXPECT_EQ(bar->offset, 8);  // the width when none is given
    const std::vector<QFCPPDRAWPRIMITIVE*> parts = chain(bar);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(keys(bar), (std::vector<int32_t>{c.key, c.top, c.side}));
    auto points = [](QFCPPDRAWPRIMITIVE* p) {
      auto* polygon = static_cast<QFCPP2DPOLYGONPRIMITIVE*>(p);
      return flatPoints(polygon->points, polygon->count);
    };
    // u = trunc(sqrt(8 * 8 / 2)) / 2 = 2
    EXPECT_EQ(points(parts[0]), (std::vector<POINT>{{10, 20}, {18, 20}, {18, 50}, {10, 50}, {10, 20}}));
    // Top and side are pushed u to the right and u upwards. The root of 32 is 5.65, cut to 5 and
    // halved in whole numbers to 2, so (10, 20) goes to (12, 18).
    EXPECT_EQ(points(parts[1]), (std::vector<POINT>{{10, 20}, {12, 18}, {20, 18}, {18, 20}, {10, 20}}));
    EXPECT_EQ(points(parts[2]), (std::vector<POINT>{{18, 20}, {20, 18}, {20, 48}, {18, 50}, {18, 20}}));
    EXPECT_EQ(parts[2]->shade, QFCPP_SHADE);
    bar->Delete();
  }
}

TEST_F(DrawObjectsTest, PieSlicesStepAlongTheirArc) {
  const double a0 = 1.0;
  // Angle 0 points left of the centre, and the cast cuts towards zero. For t = 1 the offsets 4.9
  // and 7.9 become 4 and 7, giving (96, 93); for t = 0 they are 9 and 0, giving (91, 100).
  auto at = [](double t) {
    return POINT{100 - static_cast<int32_t>(10 * cos(t) - 0.5), 100 - static_cast<int32_t>(10 * sin(t) - 0.5)};
  };
  // Each stretch between neighbouring arc points gives two side triangles. In the second case a
  // step is 2.4 / 5 = 0.48; the arc holds the points after 0, 1, 2 and 3 steps and then the end,
  // which makes four stretches and 8 triangles.
  struct Case {
    double a1;
    std::vector<double> arc;  // the front arc's angles
    size_t triangles;
  } const cases[] = {
      {0.0, {1.0, 0.0}, 2},                                                  // r |da| = 10: no points between
      {1.0 - 2.4, {1.0, 1.0 - 0.48, 1.0 - 0.96, 1.0 - 1.44, 1.0 - 2.4}, 8},  // n = 5
  };
  for (const Case& c : cases) {
    auto* slice = new (owner_)
        BGR3DPIESLICE(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 20, 100, 100, 0, 6, 10, a0, c.a1, nullptr);
    ASSERT_EQ(slice->BuildPrimitives(0), 0);
    const std::vector<QFCPPDRAWPRIMITIVE*> parts = chain(slice);
    // Solid, front sector and the two cuts come before the triangles, so the triangles start at
    // index 4.
    ASSERT_EQ(parts.size(), 4 + c.triangles);
    EXPECT_EQ(keys(slice)[0], 20);               // solid
    EXPECT_EQ(keys(slice)[1], 20);               // front sector
    EXPECT_EQ(keys(slice)[2], QFCPP_NO_ZORDER);  // start cut
    EXPECT_EQ(keys(slice)[3], QFCPP_NO_ZORDER);  // end cut
    for (size_t i = 4; i < parts.size(); ++i) EXPECT_EQ(parts[i]->zOrder, 21);
    auto* sector = static_cast<QFCPP3DSURFACEPRIMITIVE*>(parts[1]);
    // The arc is the sector's second edge. Both GetAt and Point count from one, hence c.arc[k - 1]
    // below.
    auto* arc = static_cast<QFCPPDRAWEDGE*>(sector->edges.GetAt(2));
    ASSERT_EQ(arc->Count(), static_cast<int32_t>(c.arc.size()));
    for (int32_t k = 1; k <= arc->Count(); ++k) {
      const POINT expected = at(c.arc[k - 1]);
      // The model coordinates are compared, not the projected ones, so the check does not depend
      // on the view.
      EXPECT_EQ(arc->Point(k)->model.x, expected.x) << k;
      EXPECT_EQ(arc->Point(k)->model.y, expected.y) << k;
    }
    // The sides take the slice's second shade as both fill and outline.
    ASSERT_NE(slice->sideContext, nullptr);
    // The mask strips the flag bits, leaving the bare colour to compare.
    EXPECT_EQ(slice->sideContext->Colour(QFCPP_BACKGROUND) & QFCPP_COLOUR_RGB, kSecondShade);
    EXPECT_EQ(parts[4]->context, slice->sideContext);
    slice->Delete();
  }
}

TEST_F(DrawObjectsTest, FlatSliceNeedsOneStepOfArc) {
  auto* tiny = new (owner_) BGR2DPIESLICE(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 1, 50, 50, 1, 2.0, 0.0, nullptr);
  // A slice too short along its arc fails with -1 and leaves no primitive behind, so callers must
  // expect an object with an empty chain.
  EXPECT_EQ(tiny->BuildPrimitives(0), -1);  // 1 x 2 is below 2.5 units
  EXPECT_EQ(tiny->firstPrimitive, nullptr);
  auto* one = new (owner_) BGR2DPIESLICE(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 1, 50, 50, 10, 0.5, 0.0, nullptr);
  // Here the arc is 10 x 0.5 = 5 units, enough to build. The first point comes from offsets 8.3
  // and 4.3, cut to 8 and 4: (42, 46).
  ASSERT_EQ(one->BuildPrimitives(0), 0);
  auto* pie = static_cast<QFCPP2DPIEPRIMITIVE*>(one->firstPrimitive);
  // point(a), the centre, point(b)
  EXPECT_EQ(flatPoints(pie->points, pie->count), (std::vector<POINT>{{50 - static_cast<int32_t>(10 * cos(0.5) - 0.5),
                                                                      50 - static_cast<int32_t>(10 * sin(0.5) - 0.5)},
                                                                     {50, 50},
                                                                     {41, 50}}));  // 50 - trunc(10 - 0.5)
}

TEST_F(DrawObjectsTest, ConstructorsKeepTheirGeometryAsStated) {
  const POINT open[3] = {{0, 0}, {10, 0}, {10, 10}};
  const POINT closed[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  auto* a = new (owner_) BGR2DPOLYGONAS3DSOLID(owner_, 1, 0, nullptr, 1, 0, 0, 0, 5, open, 3, nullptr, nullptr);
  auto* b = new (owner_) BGR2DPOLYGONAS3DSOLID(owner_, 1, 0, nullptr, 1, 0, 0, 0, 5, closed, 4, nullptr, nullptr);
  // An open outline gets its first point added at the end, and one already closed is not closed
  // twice: both objects hold four points.
  EXPECT_EQ(flatPoints(a->points, a->count), flatPoints(closed, 4));
  EXPECT_EQ(flatPoints(b->points, b->count), flatPoints(closed, 4));
  ASSERT_EQ(a->BuildPrimitives(0), 0);
  // Solid, front face, one side per edge; no back.
  EXPECT_EQ(kinds(a), (std::vector<int32_t>{QFCPP_PRIM_SOLID, 5, 5, 5, 5}));
  auto* line = new (owner_) BGR2DLINEDRAWOBJECT(owner_, 1, 0, nullptr, 1, 0, 0, 70000, -70000, 5, 6, 0, 0, nullptr);
  // Flat line coordinates are kept in 16 bits and wrap round: 70000 becomes 70000 - 65536 = 4464,
  // and -70000 becomes -4464.
  EXPECT_EQ(line->x1, static_cast<int16_t>(70000));
  EXPECT_EQ(line->y1, static_cast<int16_t>(-70000));
  const QFCPPPOINT from(1, 2, 3), to(4, 5, 9);
  auto* extruded = new (owner_) BGR2DLINEAS3DRECTANGLE(owner_, 1, 0, nullptr, 1, 0, 0, from, to, 7, nullptr);
  EXPECT_EQ(extruded->second.z, 3);  // the first point's depth
  ASSERT_EQ(extruded->BuildPrimitives(0), 0);
  // The line runs from y 2 to y 5, which is downwards on the device, and that direction chooses
  // the shade.
  EXPECT_EQ(extruded->firstPrimitive->shade, QFCPP_SHADE);  // the line falls
}

TEST_F(DrawObjectsTest, SurfacesWalkTheirEdgesInEitherDirectionAndCullBackFaces) {
  // Serves only to own the faces made below; primitives need an object to belong to.
  auto* holder = new (owner_) BGR2DRECTANGLEDRAWOBJECT(owner_, 1, 0, nullptr, 1, 0, 1, 0, 0, 0, 0, 0, nullptr);
  QFCPPPLOTPOINT* a = qfcppMakePlotPoint(&root_->plotPoints, root_, 10, 10, 0);
  QFCPPPLOTPOINT* b = qfcppMakePlotPoint(&root_->plotPoints, root_, 30, 10, 0);
  QFCPPPLOTPOINT* c = qfcppMakePlotPoint(&root_->plotPoints, root_, 30, 30, 0);
  QFCPPPLOTPOINT* d = qfcppMakePlotPoint(&root_->plotPoints, root_, 10, 30, 0);
  auto edge = [&](QFCPPPLOTPOINT* p, QFCPPPLOTPOINT* q) { return qfcppMakeEdge(root_, p, q, 0); };
  // The walk follows shared points, not the stored direction of an edge. In the second case
  // edge(c, b) is entered at b and left at c, so the outline equals that of the first case. Only
  // the overall turn decides whether the face is culled.
  struct Case {
    std::vector<QFCPPDRAWEDGE*> edges;
    int32_t drawn;  // Draw's answer: 1 culled
  } const cases[] = {
      {{edge(a, b), edge(b, c), edge(c, d), edge(d, a)}, 0},
      {{edge(a, b), edge(c, b), edge(c, d), edge(a, d)}, 0},  // alternating directions
      {{edge(a, d), edge(d, c), edge(c, b), edge(b, a)}, 1},  // the other turn faces away
  };
  QFCPPGDISAVE work{};
  for (const Case& k : cases) {
    auto* face = new (holder) QFCPP3DSURFACEPRIMITIVE(holder, 4, 0, nullptr, 0, 1);
    for (QFCPPDRAWEDGE* e : k.edges) ASSERT_EQ(face->AddEdge(e), 0);
    face->Project(root_->view);
    face->ComputeBounds();
    int32_t count = 0;
    POINT* outline = qfcppSurfaceOutline(face, &count);
    // A nonzero drawn means culled, so the first list belongs to the reversed turn: down the left
    // side first, where the others go along the top.
    const std::vector<POINT> expected = k.drawn ? std::vector<POINT>{{10, 10}, {10, 30}, {30, 30}, {30, 10}, {10, 10}}
                                                : std::vector<POINT>{{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
    EXPECT_EQ(flatPoints(outline, count), expected);
    root_->Free(outline);
    EXPECT_EQ(face->Paint(canvas_.dc(), canvas_.dc(), &work), k.drawn);
    EXPECT_EQ(canvas_.At(20, 20), k.drawn ? kCanvas : kFace);
    // Contains looks at the outline and not at the turn, so a culled face still answers for a
    // point inside it.
    EXPECT_EQ(face->Contains({20, 20}), true);
    EXPECT_EQ(face->Contains({40, 20}), false);
    face->Delete();
    // Wipes the painted face; otherwise the culled case would find the colour of the case before
    // it at (20, 20).
    canvas_.Fill(0x123456);
  }
  // Deleting a face leaves its edges alone. They are deleted here, after the faces that referred
  // to them are gone.
  for (const Case& k : cases)
    for (QFCPPDRAWEDGE* e : k.edges) e->Delete();
}

TEST_F(DrawObjectsTest, SegmentsAreHitWithinTwoUnits) {
  // The slack applies to each axis by itself. (3, -2) lies 2 to the left of the end (5, 0) and 2
  // above it, so it hits although it is 2.8 away in a straight line. (23, 23) is 3 past its end on
  // both axes and misses.
  struct Case {
    POINT a, b, at;
    bool hit;
  } const cases[] = {
      {{0, 0}, {20, 20}, {10, 12}, true}, {{0, 0}, {20, 20}, {10, 13}, false}, {{0, 0}, {20, 20}, {23, 23}, false},
      {{5, 0}, {5, 20}, {3, -2}, true},   {{5, 0}, {5, 20}, {7, 22}, true},    {{5, 0}, {5, 20}, {8, 10}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qfcppSegmentHit(c.a.x, c.a.y, c.b.x, c.b.y, c.at.x, c.at.y), c.hit) << c.at.x << "," << c.at.y;
    const POINT line[2] = {c.a, c.b};
    auto* object = new (owner_) BGR2DPOLYLINEDRAWOBJECT(owner_, 1, 0, nullptr, 1, 0, 1, line, 2, 0, 0, nullptr);
    ASSERT_EQ(object->BuildPrimitives(0), 0);
    // Run is not called here, so the bounds must be computed by hand before Contains is asked.
    object->firstPrimitive->ComputeBounds();
    EXPECT_EQ(object->firstPrimitive->Contains(c.at), c.hit);
    object->Delete();
  }
  // A longer polyline is hit near a segment only inside the region its points enclose.
  const POINT vee[3] = {{0, 0}, {20, 40}, {40, 0}};
  auto* polyline = new (owner_) BGR2DPOLYLINEDRAWOBJECT(owner_, 1, 0, nullptr, 1, 0, 1, vee, 3, 0, 0, nullptr);
  ASSERT_EQ(polyline->BuildPrimitives(0), 0);
  polyline->firstPrimitive->ComputeBounds();
  // At y = 21 the first segment is at x = 10.5. So x = 11 lies half a unit inside the vee and x =
  // 9 lies 1.5 outside it; both are within the two units of slack.
  EXPECT_TRUE(polyline->firstPrimitive->Contains({11, 21}));  // inside, on the first segment
  EXPECT_FALSE(polyline->firstPrimitive->Contains({9, 21}));  // as near, but outside
}

TEST_F(DrawObjectsTest, HitsAnswerWithTheObjectAndItsCodes) {
  QFCPPTEXT* text = new (root_) QFCPPTEXT(nullptr, L"axis");
  ASSERT_NE(text, nullptr);
  auto* label = new (owner_) BGR2DTEXTDRAWOBJECT(owner_, QFCPP_PART_OWNER, QFCPP_PART_OWNER, nullptr, 4, 0, 1, text, 60,
                                                 60, 88, 88, 50, 50, 40, 20);
  // The front covers x 120 to 150 and y 90 to 150, so (135, 120) is its middle. The 12, the owner
  // and the 7 are the sub-part, element and data index read back below.
  auto* bar = new (owner_) BGR3DBAR(owner_, QFCPP_PART_ITEM, 12, owner_, 7, 0, 1, 120, 150, 0, 30, 60, 20, nullptr);
  auto* solid = static_cast<BGRDRAWOBJECT*>(bar);
  ASSERT_EQ(root_->Run(3), 0);
  QFCPPDRAWOBJECT* hit = nullptr;
  ASSERT_EQ(root_->HitTest({70, 60}, &hit), 0);
  ASSERT_EQ(hit, label);
  // QFCPP_PART_OWNER is a placeholder: the label answers with its owner's Kind instead. The bar's
  // own codes, among them 12, come back as given.
  EXPECT_EQ(label->PartCode(), QFCPP_PART_CATEGORY_AXIS);  // 51: the owner answers
  EXPECT_EQ(label->SubPartCode(), QFCPP_PART_CATEGORY_AXIS);
  EXPECT_EQ(label->dataIndex, 4);
  ASSERT_EQ(root_->HitTest({135, 120}, &hit), 0);
  ASSERT_EQ(hit, bar);
  EXPECT_EQ(solid->PartCode(), QFCPP_PART_ITEM);
  EXPECT_EQ(solid->SubPartCode(), 12);
  EXPECT_EQ(solid->element, owner_);
  EXPECT_EQ(solid->dataIndex, 7);
  EXPECT_EQ(bar->firstPrimitive->Contains({135, 120}), false);  // the solid itself: its faces answer
  EXPECT_EQ(root_->HitTest({5, 5}, &hit), -1);
  // Clearing a clip that was never set succeeds and changes nothing.
  EXPECT_EQ(label->SetClipPolygon(0, nullptr), 0);
  EXPECT_EQ(label->clip, nullptr);
  const POINT clip[4] = {{50, 50}, {60, 50}, {60, 70}, {50, 70}};
  EXPECT_EQ(label->SetClipPolygon(4, clip), 0);
  EXPECT_EQ(label->primitive->clip, label->clip);  // shared, not copied
  EXPECT_EQ(label->SetClipPolygon(0, nullptr), 0);
  EXPECT_EQ(label->primitive->clip, nullptr);  // never left on the freed copy
}

TEST_F(DrawObjectsTest, ThreeDimensionalBarPaintsItsFaceAndShade) {
  DefaultView();
  auto* bar = new (owner_) BGR3DBAR(owner_, QFCPP_PART_ITEM, 0, nullptr, 1, 0, 1, 70, 150, 0, 40, 80, 40, nullptr);
  ASSERT_EQ(root_->Run(3), 0);
  auto* front = static_cast<QFCPP3DSURFACEPRIMITIVE*>(chain(bar)[1]);
  const QFCPPBOUNDARYBOX& box = front->box;
  // The middle of the projected box lies well inside the front face, away from its outline.
  EXPECT_EQ(canvas_.At((box.minimum.x + box.maximum.x) / 2, (box.minimum.y + box.maximum.y) / 2), kFace);
  // The pixel counts are lower bounds, since the turned view foreshortens the faces. The front
  // alone is 40 by 80, or 3200 units, before projection.
  EXPECT_GT(Count(kFace), 1500u);        // front and top
  EXPECT_GT(Count(kSecondShade), 200u);  // the right side in the second shade
  // Yellow is in none of the context's three colours, so no pixel may have it.
  EXPECT_EQ(Count(0x00FFFF), 0u);
  // The back, left and bottom face away.
  QFCPPGDISAVE work{};
  const std::vector<QFCPPDRAWPRIMITIVE*> faces = chain(bar);
  // Paint answers 1 for a face turned away and 0 for one it drew; index 2 is the back, index 1 the
  // front.
  EXPECT_EQ(faces[2]->Paint(canvas_.dc(), canvas_.dc(), &work), 1);
  EXPECT_EQ(faces[1]->Paint(canvas_.dc(), canvas_.dc(), &work), 0);
}

TEST_F(DrawObjectsTest, ClippedTextsGiveTheDeviceItsClipBack) {
  HRGN before = CreateRectRgn(0, 0, 50, 50);
  // SelectClipRgn takes a copy, so the region stays the test's own to compare with and to delete.
  // Starting with a clip in place shows that painting restores the previous one instead of merely
  // removing its own.
  SelectClipRgn(canvas_.dc(), before);
  auto* label = new (owner_) BGR2DTEXTDRAWOBJECT(owner_, 4, 0, nullptr, -1, 0, 1, new (root_) QFCPPTEXT(nullptr, L"a"),
                                                 20, 20, 88, 88, 10, 10, 80, 20);
  const POINT clip[4] = {{10, 10}, {90, 10}, {90, 30}, {10, 30}};
  ASSERT_EQ(label->SetClipPolygon(4, clip), 0);
  ASSERT_EQ(root_->Run(3), 0);
  // GetClipRgn copies into a region that must already exist, so an empty one is made first. It
  // answers 1 when the device has a clip and 0 when it has none.
  HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(canvas_.dc(), after), 1);
  EXPECT_TRUE(EqualRgn(before, after));
  SelectClipRgn(canvas_.dc(), nullptr);
  DeleteObject(before);
  DeleteObject(after);
}

TEST_F(DrawObjectsTest, HiddenObjectsPaintNothing) {
  // The value after the data index, 0 for the other objects here, hides this one. Shown, the
  // rectangle would cover (50, 50). The pointer can be dropped, since the tree reaches the object
  // through its owner.
  new (owner_) BGR2DRECTANGLEDRAWOBJECT(owner_, 1, 0, nullptr, 1, 1, 1, 0, 0, 100, 100, 0, nullptr);
  ASSERT_EQ(root_->Run(3), 0);
  EXPECT_EQ(canvas_.At(50, 50), kCanvas);
}

TEST_F(DrawObjectsTest, ThousandPaintsLeaveNoGdiObject) {
  DefaultView();
  const POINT vee[3] = {{0, 0}, {20, 40}, {40, 0}};
  const QFCPPPOINT corners[4] = {{10, 10, 0}, {60, 10, 0}, {60, 60, 10}, {10, 60, 10}};
  // One object of many kinds, with differing pens, depths and contexts, so that each takes its own
  // route through selecting and restoring tools.
  new (owner_) BGR3DBAR(owner_, 2, 0, nullptr, 1, 0, 1, 20, 150, 0, 30, 60, 20, nullptr);
  new (owner_) BGR3DPIESLICE(owner_, 2, 0, nullptr, 1, 0, 1, 120, 60, 0, 10, 40, 2.0, 0.5,
                             new (root_) QFCPPDRAWCONTEXT(&root_->gdi, 0x00FFFF, 0x808080, 0x404040, 0));
  new (owner_) BGR2DBARDRAWOBJECT(owner_, 2, 0, nullptr, 1, 0, 2, 150, 100, 20, 60, 0, 0, 1, nullptr, 1);
  new (owner_) BGR2DPIESLICE(owner_, 2, 0, nullptr, 1, 0, 3, 40, 40, 30, 1.5, 0.2, nullptr);
  new (owner_) BGR2DPOLYLINEDRAWOBJECT(owner_, 2, 0, nullptr, 1, 0, 4, vee, 3, (2u << 8) | PS_DOT, 0, nullptr);
  new (owner_) BGR3DFRAME(owner_, 2, 0, nullptr, 1, 0, 5, corners, 1u << 8, 1, nullptr);
  new (owner_) BGR3DANCHORLINEDRAWOBJECT(owner_, 2, 0, nullptr, 1, 0, 6, 0, 0, corners[2], 0, 2, nullptr);
  const POINT shape[4] = {{100, 150}, {140, 150}, {120, 180}, {100, 150}};
  new (owner_) BGR2DPOLYGONAS3DSOLID(owner_, 2, 0, nullptr, 1, 0, 7, 0, 15, shape, 4, nullptr, nullptr);
  // Texts clipped to a polygon make and drop a clip region on every paint.
  const POINT clip[4] = {{10, 10}, {90, 10}, {90, 30}, {10, 30}};
  auto* flat = new (owner_) BGR2DTEXTDRAWOBJECT(owner_, 4, 0, nullptr, -1, 0, 8, new (root_) QFCPPTEXT(nullptr, L"a"),
                                                20, 20, 88, 88, 10, 10, 80, 20);
  auto* space = new (owner_) BGR3DTEXTDRAWOBJECT(owner_, 4, 0, nullptr, -1, 0, 9, new (root_) QFCPPTEXT(nullptr, L"b"),
                                                 20, 20, 5, 88, 88, 10, 10, 80, 20, 0, 0);
  ASSERT_EQ(flat->SetClipPolygon(4, clip), 0);
  ASSERT_EQ(space->SetClipPolygon(4, clip), 0);
  // The first full run fills the GDI cache. Only after it is the object count read, so the tools
  // kept for reuse are already in the figure that must not change.
  ASSERT_EQ(root_->Run(3), 0);
  const HDC dc = canvas_.dc();
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  const int mode = GetBkMode(dc);
  // Painting alone is repeated a thousand times, so even one object lost per paint would stand out
  // clearly in the count.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(root_->Run(1), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(root_->Run(3), 0);  // rebuilt, the cached tools reused
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetBkMode(dc), mode);
}

TEST_F(DrawObjectsTest, DrawablesTakeColoursOfTheirOwnAndShareOthers) {
  auto* drawable = new (root_) Owner(root_, context_);  // shares the test's context
  // Setting colours on a shared context gives the drawable a context of its own first. Otherwise
  // every other user of the shared one would change colour with it.
  ASSERT_EQ(drawable->SetColours(0x010203, 0x040506, 0x070809, 0), 0);
  ASSERT_NE(drawable->context, context_);
  EXPECT_EQ(drawable->ownsContext, 1);
  EXPECT_EQ(context_->Colour(QFCPP_FOREGROUND), kFace);  // the shared one is left alone
  QFCPPDRAWCONTEXT* own = drawable->context;
  ASSERT_EQ(drawable->SetColours(0x111111, 0x222222, 0x333333, 1), 0);
  // Once the drawable owns its context, later changes are made in place, so the pointer held in
  // own stays good.
  EXPECT_EQ(drawable->context, own);
  EXPECT_EQ(own->Colour(QFCPP_SHADE), 0x333333u);
  EXPECT_EQ(own->pattern, 1u);
  ASSERT_EQ(drawable->CopyColoursFrom(*context_), 0);
  EXPECT_EQ(own->Colour(QFCPP_BACKGROUND), kFirstShade);
  EXPECT_EQ(drawable->RefreshColours(), 0);
  // A second tree with its own GDI cache and no device; it is never painted.
  auto* other = new (pool_, sub_) QFCPPDRAWROOT(&host_, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // Makes a brush in the old tree's cache, so that the move has something to let go of.
  own->Brush(QFCPP_FOREGROUND, 0);
  drawable->SetDrawingTree(other);
  EXPECT_EQ(own->cache, &other->gdi);
  EXPECT_EQ(own->Context(QFCPP_FOREGROUND)->brush, nullptr);  // the old tree's brush let go
  // Asked for again after the move, the brush must be made in the new tree's cache.
  own->Brush(QFCPP_FOREGROUND, 0);
  EXPECT_NE(other->gdi.brushes, nullptr);
  // Sharing gives up the drawable's own context, so own is not used from here on.
  drawable->ShareContext(context_);
  EXPECT_EQ(drawable->context, context_);
  EXPECT_EQ(drawable->ownsContext, 0);
  // The drawable now belongs to the other tree and must go before it.
  drawable->Delete();
  other->Delete();
}

TEST_F(DrawObjectsTest, BoundsMergeKeepsTheWiderExtremes) {
  QFCPPBOUNDARYBOX a, b;
  a.AddPoint(0, 5, 1);
  a.AddPoint(10, 8, 3);
  b.AddPoint(-4, -1, QFCPP_NO_DEPTH);  // no depth: not summed
  b.AddPoint(2, 20, QFCPP_NO_DEPTH);
  a.Merge(b);
  // Each extreme is taken separately: both ends of y come from b, while x takes its minimum from
  // b. The depth range stays 1 to 3, because b's points have none, although all four points are
  // counted.
  EXPECT_EQ(a.minimum.y, -1);
  EXPECT_EQ(a.maximum.y, 20);
  EXPECT_EQ(a.minimum.x, -4);
  EXPECT_EQ(a.minimum.z, 1);
  EXPECT_EQ(a.maximum.z, 3);
  EXPECT_EQ(a.count, 4);
  // The average of -4 and 2 is -1. With no depth summed, the average depth is 0.
  EXPECT_EQ(b.AverageX(), -1);
  EXPECT_EQ(b.AverageZ(), 0);
  // Points at -1 and below are bounded like any other.
  QFCPPBOUNDARYBOX c;
  c.AddPoint2D(-1, -7);
  c.AddPoint2D(5, -3);
  EXPECT_EQ(c.minimum.x, -1);
  EXPECT_EQ(c.maximum.x, 5);
  // Had the maximum started from 0 instead of the first point, it would stay at 0 here rather than
  // -3.
  EXPECT_EQ(c.maximum.y, -3);
  EXPECT_FALSE(QFCPPBOUNDARYBOX().Inside(-1, -1));  // an empty box holds nothing
}

}  // namespace
