// The drawing tree: placing order, back-face culling, the pipeline's states, hit tests,
// shared plot points, pen widths for the target, and no GDI object left by a paint.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "graph/drawing_kernel.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_pool.h"

namespace {

// Fills the first slot of all three hand-built tables below. The slot has to hold a callable
// function, and this one does nothing.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// A rectangle with given depths and normal, painted in its draw context's fill; it
// writes its name into the paint log.
struct Shape {
  const char* name;
  int32_t zOrder;
  bool threeD;
  int32_t kind;
  RECT box;
  int32_t minDepth, maxDepth, normalDepth;
};

// A primitive that joins the kernel through a hand-built function table instead of C++ virtual
// functions. Its static functions receive the base pointer and cast it back to TestPrimitive, so
// they may be called only on objects whose vtbl is this class's table.
class TestPrimitive : public QFCPPDRAWPRIMITIVE {
 public:
  TestPrimitive(QFCPPDRAWOBJECT* owner, const Shape& s, QFCPPDRAWCONTEXT* context, std::string* log) noexcept
      : QFCPPDRAWPRIMITIVE(owner, s.zOrder), shape(s), context_(context), log_(log) {
    // Set in the body, so it takes effect after the base constructor has run. From here on the
    // kernel's calls reach the functions below.
    vtbl = &kVtbl.base;
  }
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;
  Shape shape;
  QFCPPDRAWCONTEXT* context_;
  std::string* log_;

  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
    return QFCPPDRAWPRIMITIVE::Destroy(self, flags);
  }
  static int32_t GV_THISCALL Project(QFCPPDRAWPRIMITIVE*, QFCPPVIEW*) { return 0; }
  // Appends the name before drawing, so the log records the order of the paint calls, separated by
  // single spaces. It is the only function here that writes to the log, so a name in the log means
  // that this slot was called.
  static int32_t GV_THISCALL Paint(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work) {
    auto* p = static_cast<TestPrimitive*>(self);
    *p->log_ += std::string(p->log_->empty() ? "" : " ") + p->shape.name;
    // The work record carries what was selected before from this call to the restore call. The
    // rectangle must be drawn between the two, and leaving out the restore would upset the pen and
    // brush checks in the repaint test.
    qfcppSelectFill(p->context_, attribute, output, work, QFCPP_FOREGROUND);
    Rectangle(output, p->shape.box.left, p->shape.box.top, p->shape.box.right, p->shape.box.bottom);
    qfcppRestoreFillAndLine(output, work);
    return 0;
  }
  static int32_t GV_THISCALL Kind(const QFCPPDRAWPRIMITIVE* self) {
    return static_cast<const TestPrimitive*>(self)->shape.kind;
  }
  static int32_t GV_THISCALL ThreeD(const QFCPPDRAWPRIMITIVE* self) {
    return static_cast<const TestPrimitive*>(self)->shape.threeD;
  }
  // Rebuilds the box from two opposite corners, the first at the minimum depth and the second at
  // the maximum. The reset comes first so that a repeated call does not add to old points. The
  // plane gets a normal along the depth axis only: normalDepth 1 makes a face the culling test
  // expects to be dropped, -1 one it expects to be kept.
  static int32_t GV_THISCALL Bounds(QFCPPDRAWPRIMITIVE* self) {
    auto* p = static_cast<TestPrimitive*>(self);
    p->box.Reset();
    p->box.AddPoint(p->shape.box.left, p->shape.box.top, p->shape.minDepth);
    p->box.AddPoint(p->shape.box.right, p->shape.box.bottom, p->shape.maxDepth);
    p->box.SetPlane(0, 0, p->shape.normalDepth, 0);
    return 0;
  }
  // PtInRect counts the left and top edges as inside and the right and bottom edges as outside, so
  // a box {0, 0, 60, 60} holds (59, 59) but not (60, 60).
  static int32_t GV_THISCALL Inside(const QFCPPDRAWPRIMITIVE* self, const POINT* point) {
    return PtInRect(&static_cast<const TestPrimitive*>(self)->shape.box, *point);
  }

  static int32_t GV_THISCALL DrawDirect(QFCPPDRAWPRIMITIVE*) { return 0; }
};

// The entries are matched by position, so their order must follow the table type. Kind and ThreeD
// have the same signature, as do DrawDirect and Bounds, so swapping either pair would still
// compile.
const QFCPPDRAWPRIMITIVEVtbl TestPrimitive::kVtbl = {{emptyHook, TestPrimitive::DeletingDestructor},
                                                     TestPrimitive::Project,
                                                     TestPrimitive::Paint,
                                                     TestPrimitive::DrawDirect,
                                                     TestPrimitive::Kind,
                                                     TestPrimitive::ThreeD,
                                                     TestPrimitive::Bounds,
                                                     TestPrimitive::Inside};

class TestDrawable : public QFCPPDRAWABLE {
 public:
  TestDrawable(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept : QFCPPDRAWABLE(root, context) {
    vtbl = &kVtbl.base;
  }
  static const QFCPPDRAWABLEVtbl kVtbl;
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
    return QFCPPDRAWABLE::Destroy(self, flags);
  }
  // An object made with QFCPP_PART_OWNER is found under this kind, which the lookup at the end of
  // the hit test relies on.
  static int32_t GV_THISCALL Kind(const QFCPPDRAWABLE*) { return QFCPP_PART_SERIES; }
};
const QFCPPDRAWABLEVtbl TestDrawable::kVtbl = {{emptyHook, TestDrawable::DeletingDestructor}, TestDrawable::Kind};

// Builds one primitive per shape when generated.
class TestObject : public QFCPPDRAWOBJECT {
 public:
  TestObject(QFCPPDRAWROOT* root, QFCPPDRAWABLE* owner, int32_t kind, std::vector<Shape> shapes,
             std::string* log) noexcept
      : QFCPPDRAWOBJECT(root, owner, kind, 0, 0, 0), shapes_(std::move(shapes)), log_(log) {
    vtbl = &kVtbl.base;
  }
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  std::vector<Shape> shapes_;
  std::string* log_;
  int generated = 0;

  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
    auto* object = static_cast<TestObject*>(self);
    // The vector's buffer comes from the C++ heap and the base's Destroy knows nothing of it.
    // Swapping with an empty temporary frees it, and this has to happen before Destroy, while the
    // object is still there.
    std::vector<Shape>().swap(object->shapes_);
    return QFCPPDRAWOBJECT::Destroy(self, flags);
  }
  // Drops the old primitives before making new ones, so a second call replaces them instead of
  // doubling them. The shapes are built in vector order, which is what decides between flat shapes
  // of equal z order. The counter lets a test tell a rebuild from a mere repaint.
  static int32_t GV_THISCALL Generate(QFCPPDRAWOBJECT* self, int32_t) {
    auto* object = static_cast<TestObject*>(self);
    ++object->generated;
    object->DropPrimitives();
    // The new primitive is allocated through the object and handed to it as owner. The pointer is
    // not kept here, as the base constructor gets the owner it belongs to.
    for (const Shape& s : object->shapes_) new (object) TestPrimitive(object, s, object->owner->context, object->log_);
    return 0;
  }
  static int32_t GV_THISCALL Query(QFCPPDRAWOBJECT*) { return 0; }
  static int32_t GV_THISCALL ObjectKind(const QFCPPDRAWOBJECT*) { return 0; }
};
const QFCPPDRAWOBJECTVtbl TestObject::kVtbl = {
    {emptyHook, TestObject::DeletingDestructor}, TestObject::Generate, TestObject::Query, TestObject::ObjectKind};

// Makes a two-dimensional shape. Its depths and normal are zero, so z order and creation order
// alone tell such shapes apart.
Shape flat(const char* name, int32_t z, RECT box = {0, 0, 10, 10}) {
  return {name, z, false, QFCPP_PRIM_POLYGON, box, 0, 0, 0};
}
// Makes a three-dimensional shape with a depth range. Its normal is zero, and the tests expect
// such a shape to be painted, not culled as a back face.
Shape solid(const char* name, int32_t z, int32_t minDepth, int32_t maxDepth, RECT box = {0, 0, 10, 10}) {
  return {name, z, true, QFCPP_PRIM_SOLID, box, minDepth, maxDepth, 0};
}

// Builds a small drawing tree in a pool: a root, one draw context and one drawable. Tests hang
// objects on the drawable with Object, then call Paint, which has the root generate the
// primitives, put them in order and paint them. The log that the primitives write shows the
// resulting order.
class DrawingKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    dc_ = canvas_.dc();
    // The same device context serves as attribute and output device, so the state checked on it
    // later covers both roles.
    root_ = new (pool_, sub_) QFCPPDRAWROOT(&host_, dc_, dc_);
    ASSERT_NE(root_, nullptr);
    context_ = new (root_) QFCPPDRAWCONTEXT(&root_->gdi, 0x0000FF, 0x40000000u, 0x808080, 0);
    drawable_ = new (root_) TestDrawable(root_, context_);
    ASSERT_TRUE(context_ && drawable_);
  }
  // The context and the drawable were made with the root's address, so they go before it. The pool
  // goes last because all three live in it.
  void TearDown() override {
    drawable_->Delete();
    context_->Delete();
    root_->Delete();
    KcPoolDestroy(pool_);
  }
  // The result may be ignored: the object is registered with the root and the drawable when it is
  // constructed, and the tree reaches it from there.
  TestObject* Object(std::vector<Shape> shapes, int32_t kind = QFCPP_PART_OWNER) {
    return new (root_) TestObject(root_, drawable_, kind, std::move(shapes), &log_);
  }
  std::string Paint() {
    log_.clear();
    // EXPECT is needed here because the ASSERT macros return without a value and so do not compile
    // in a function that returns a string.
    EXPECT_EQ(root_->Run(3), 0);
    return log_;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  Canvas canvas_{64, 64};
  HDC dc_ = nullptr;
  QFCPPDRAWHOSTINFO host_{1};
  QFCPPDRAWROOT* root_ = nullptr;
  QFCPPDRAWCONTEXT* context_ = nullptr;
  TestDrawable* drawable_ = nullptr;
  std::string log_;
};

// The solid shape paints first although its object was made last and it has no z order. Among the
// flat ones, z4 and z4b are equal and keep their creation order, and the one without a z order
// comes last.
TEST_F(DrawingKernelTest, FlatPrimitivesPaintInDescendingZOrderAfterTheSolidOnes) {
  Object({flat("z5", 5), flat("z3", 3), flat("none", QFCPP_NO_ZORDER), flat("z4", 4), flat("z4b", 4)});
  Object({solid("solid", QFCPP_NO_ZORDER, 0, 5)});
  EXPECT_EQ(Paint(), "solid z5 z4 z4b z3 none");
}

// Each case lists its shapes in one order and gives the order the kernel should paint them in. In
// the a and b pair the depth rules disagree: by maximum depth a (9) would lead b (5), but by
// minimum depth b (4) leads a (1). The c and d pair ties on everything, and the later one is
// painted first, unlike flat ties.
TEST_F(DrawingKernelTest, SolidPrimitivesPaintFartherFirst) {
  struct Case {
    int32_t hasAxes;
    std::vector<Shape> shapes;
    const char* order;
  } const cases[] = {
      // Equal z order and maximum depth: larger minimum depth first, with axes.
      {1, {solid("near", 1, 2, 9), solid("far", 1, 5, 9)}, "far near"},
      {1, {solid("front", 1, 0, 3), solid("back", 1, 0, 8)}, "back front"},
      {1, {solid("low", 1, 0, 9), solid("high", 2, 0, 1)}, "high low"},  // z order decides first
      // Pie graphs: the minimum depth decides, then the maximum.
      {0, {solid("a", 1, 1, 9), solid("b", 1, 4, 5)}, "b a"},
      {0, {solid("c", 1, 4, 5), solid("d", 1, 4, 5)}, "d c"},
  };
  for (const Case& c : cases) {
    // Empties the tree of the previous case's objects. It must come before Object, or the new
    // shapes would be dropped as well.
    root_->Run(4);
    // Changed after the root was built with this record's address, so the cases pass only if the
    // root reads the current value.
    host_.hasAxes = c.hasAxes;
    Object(c.shapes);
    EXPECT_EQ(Paint(), c.order);
  }
}

TEST_F(DrawingKernelTest, BackFacesAreNeitherPaintedNorHit) {
  Shape away{"away", 1, true, QFCPP_PRIM_SURFACE, {0, 0, 20, 20}, 0, 1, 1};
  Shape facing{"facing", 1, true, QFCPP_PRIM_SURFACE, {30, 30, 40, 40}, 0, 1, -1};
  Object({away, facing});
  EXPECT_EQ(Paint(), "facing");
  QFCPPDRAWOBJECT* hit = nullptr;
  EXPECT_EQ(root_->HitTest({5, 5}, &hit), -1);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(root_->HitTest({35, 35}, &hit), 0);
  EXPECT_NE(hit, nullptr);
}

// Follows the state from a new object (4) through a full pass (0), a request with nothing to do, a
// repaint and a reset back to 4. The object is last read before Run(4), which takes it out of the
// tree.
TEST_F(DrawingKernelTest, RunMovesThroughItsStates) {
  TestObject* object = Object({flat("a", 1)});
  EXPECT_EQ(root_->state, 4);
  EXPECT_EQ(Paint(), "a");
  EXPECT_EQ(object->generated, 1);
  EXPECT_EQ(root_->state, 0);
  log_.clear();
  EXPECT_EQ(root_->Run(5), 0);  // nothing left to do
  EXPECT_EQ(log_, "");
  EXPECT_EQ(root_->Run(1), 0);  // a repaint paints without building
  EXPECT_EQ(log_, "a");
  EXPECT_EQ(object->generated, 1);
  EXPECT_EQ(root_->Run(4), 1);
  EXPECT_EQ(root_->state, 4);
  EXPECT_EQ(root_->drawObjects, nullptr);
  EXPECT_EQ(root_->primitives, nullptr);
  // The drawable has its own chain of objects, and the reset must clear that as well as the root's
  // lists.
  EXPECT_EQ(drawable_->firstObject, nullptr);
}

TEST_F(DrawingKernelTest, HitTestFindsTheTopmostFirst) {
  TestObject* under = Object({flat("under", 1, {0, 0, 30, 30})}, QFCPP_PART_TITLE);
  TestObject* over = Object({flat("over", 2, {10, 10, 20, 20})}, QFCPP_PART_LEGEND);
  TestObject* deep = Object({solid("deep", 1, 0, 1, {0, 0, 60, 60})}, QFCPP_PART_GRAPH);
  EXPECT_EQ(Paint(), "deep over under");
  // (15, 15) lies in all three boxes and goes to under, which was painted last. (45, 45) lies in
  // deep alone, and (62, 62) is on the canvas but outside every box.
  struct Case {
    POINT point;
    QFCPPDRAWOBJECT* object;
  } const cases[] = {{{15, 15}, under}, {{5, 5}, under}, {{45, 45}, deep}, {{62, 62}, nullptr}};
  // The flat list is in descending z order: its tail is painted last, on top, and hit first.
  for (const Case& c : cases) {
    // A non-null start value shows that a miss really writes null to the result. The value is only
    // compared, not followed.
    QFCPPDRAWOBJECT* hit = reinterpret_cast<QFCPPDRAWOBJECT*>(1);
    EXPECT_EQ(root_->HitTest(c.point, &hit), c.object ? 0 : -1);
    EXPECT_EQ(hit, c.object);
  }
  (void)over;
  EXPECT_EQ(qfcppFindDrawObject(drawable_, QFCPP_PART_LEGEND), over);
  EXPECT_EQ(qfcppFindDrawObject(drawable_, QFCPP_PART_VALUE_AXIS), nullptr);
  // Made after the paint and without shapes, so the lookup depends on neither. The object's kind
  // is OWNER, and it is found under SERIES, the kind its drawable reports.
  TestObject* owned = Object({}, QFCPP_PART_OWNER);
  EXPECT_EQ(qfcppFindDrawObject(drawable_, QFCPP_PART_SERIES), owned);
}

TEST_F(DrawingKernelTest, AnObjectMadeAfterThePassDrawsAtOnce) {
  Object({flat("first", 1)});
  EXPECT_EQ(Paint(), "first");
  TestObject* late = Object({flat("late", 9, {40, 40, 50, 50})});
  // The pass is over, so the test makes the primitives itself before DrawNow has anything to draw.
  TestObject::Generate(late, 0);
  log_.clear();
  late->DrawNow();
  late->DrawNow();  // placed again, not twice
  EXPECT_EQ(log_, "late late");
  QFCPPDRAWOBJECT* hit = nullptr;
  EXPECT_EQ(root_->HitTest({45, 45}, &hit), 0);
  EXPECT_EQ(hit, late);
  log_.clear();
  EXPECT_EQ(root_->Run(1), 0);
  // Two DrawNow calls painted twice, yet late appears once here, so it was placed once. It leads
  // because its z order 9 is above 1.
  EXPECT_EQ(log_, "late first");
}

// Traces the count of a: 1 from its maker, 3 with two edges, 2 after the maker's release, 1 after
// the first edge goes. The second edge takes it to 0, and the point leaves the root's list. Point
// b stays because its maker's reference was not released.
TEST_F(DrawingKernelTest, SharedPlotPointsLiveUntilTheLastRelease) {
  QFCPPPLOTPOINT* a = qfcppMakePlotPoint(&root_->plotPoints, root_, 1, 2, 3);
  QFCPPPLOTPOINT* b = qfcppMakePlotPointFrom(&root_->plotPoints, root_, QFCPPPOINT(4, 5, 6));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(root_->plotPoints, b);  // new points go to the head
  EXPECT_EQ(a->screen.z, 3);
  QFCPPDRAWEDGE* first = qfcppMakeEdge(root_, a, b, 1);
  QFCPPDRAWEDGE* second = qfcppMakeEdge(root_, a, b, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Point(1), a);
  EXPECT_EQ(first->Point(2), b);
  EXPECT_EQ(a->refCount, 3);
  EXPECT_EQ(a->Release(), 2);  // the maker's reference
  first->Delete();
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(root_->plotPoints->next, a);
  second->Delete();  // the last one
  EXPECT_EQ(root_->plotPoints, b);
  EXPECT_EQ(b->next, nullptr);
}

TEST_F(DrawingKernelTest, PaintsLeaveNoGdiObjectAndRestoreTheDevice) {
  // Sixteen primitives in eight objects share one context, so they also exercise the sharing of
  // cached pens and brushes.
  for (int i = 0; i < 8; ++i) Object({flat("f", i, {i, i, i + 20, i + 20}), solid("s", i, i, i + 4)});
  Paint();  // the first paint makes the cached brushes and pens
  // Counted after the first paint, so the cached objects are already included and any growth comes
  // from repaints.
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const HGDIOBJ pen = GetCurrentObject(dc_, OBJ_PEN), brush = GetCurrentObject(dc_, OBJ_BRUSH);
  // The tree's objects are all its cache holds; the same ones serve every repaint.
  auto cached = [this] {
    std::vector<HGDIOBJ> objects;
    for (QFCPPLISTENTRY* head : {root_->gdi.pens, root_->gdi.brushes})
      for (QFCPPLISTENTRY* entry = head; entry; entry = entry->next)
        objects.push_back(static_cast<QFCPPGDIINST*>(entry)->handle);
    return objects;
  };
  const std::vector<HGDIOBJ> made = cached();
  ASSERT_FALSE(made.empty());
  // Repeating makes a small leak plain: one object lost per paint would raise the count by 1000.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(root_->Run(1), 0);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
  EXPECT_EQ(cached(), made);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), brush);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  root_->Run(4);
  EXPECT_EQ(root_->primitives, nullptr);
  for (int32_t which : {QFCPP_FOREGROUND, QFCPP_BACKGROUND, QFCPP_SHADE}) context_->Context(which)->DropCache();
  // GetObjectType returns 0 for a handle that is no longer valid, so this shows that the cached
  // objects were deleted and not merely forgotten.
  for (HGDIOBJ object : made) EXPECT_EQ(GetObjectType(object), 0u);
}

// A pen value holds the width above the low eight bits and the style in them. The width is
// multiplied by target over screen and cut to a whole number: 2 * 600 / 96 is 12.5 and gives 12,
// and 1 * 600 / 96 is 6.25 and gives 6. Styles 5, 88 and 99 come back without a width.
TEST(PenWidthTest, WidthsScaleToTheTargetResolution) {
  struct Case {
    uint32_t style;
    int32_t target, screen;
    uint32_t scaled;
  } const cases[] = {
      {(2u << 8) | PS_SOLID, 600, 96, (12u << 8) | PS_SOLID},
      {(2u << 8) | PS_DASH, 96, 96, (2u << 8) | PS_DASH},
      {(1u << 8) | PS_DOT, 600, 96, (6u << 8) | PS_DOT},
      {(3u << 8) | 5, 600, 96, 5},
      {(3u << 8) | 88, 600, 96, 88},
      {(3u << 8) | 99, 600, 96, 99},
      {0, 600, 96, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qfcppScalePenStyle(c.style, c.target, c.screen), c.scaled) << std::hex << c.style;
  HDC screen = GetDC(nullptr);
  // The target is the screen itself, so the ratio is 1 and the value comes back unchanged.
  EXPECT_EQ(qfcppScalePenStyleFor(screen, (2u << 8) | PS_SOLID), (2u << 8) | PS_SOLID);
  ReleaseDC(nullptr, screen);
}

}  // namespace
