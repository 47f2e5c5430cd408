// The drawing tree of a graph: drawables own draw objects, draw objects own primitives
// whose corners are shared plot points. The root runs them through generate, project
// and sort, and paint; primitives are painted back to front by insertion into two
// sorted lists (three-dimensional first, then two-dimensional), which hit tests walk
// front to back. The root also holds the tree's shared pens and brushes.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/draw/boundary_box.h"
#include "graph/draw_context.h"
#include "graph/list_entry.h"

class QFCPPDRAWROOT;
class QFCPPDRAWOBJECT;
class QFCPPDRAWPRIMITIVE;
class QFCPPDRAWABLE;
class QFCPPVIEW;

constexpr int32_t QFCPP_NO_ZORDER = -99999;

// Part codes: what drawables answer and hit tests report.
enum : int32_t {
  QFCPP_PART_GRAPH = 0,
  QFCPP_PART_SERIES = 1,
  QFCPP_PART_ITEM = 2,
  QFCPP_PART_CATEGORY = 3,
  QFCPP_PART_TITLE = 4,
  QFCPP_PART_SERIES_LABEL = 5,
  QFCPP_PART_CATEGORY_LABEL = 6,
  QFCPP_PART_VALUE_LABEL = 7,
  QFCPP_PART_LEGEND = 8,
  QFCPP_PART_SERIES_AXIS = 9,
  QFCPP_PART_CATEGORY_AXIS = 10,
  QFCPP_PART_VALUE_AXIS = 11,
  QFCPP_PART_DISPLAY = 50,
  QFCPP_PART_OWNER = 51,
  QFCPP_PART_NONE = 52,
  QFCPP_PART_INVALID = 53,
};

// Primitive kinds.
enum : int32_t {
  QFCPP_PRIM_BITMAP = 0,
  QFCPP_PRIM_POLYLINE = 2,
  QFCPP_PRIM_POLYGON = 3,
  QFCPP_PRIM_SOLID = 4,
  QFCPP_PRIM_SURFACE = 5,
  QFCPP_PRIM_ANCHOR_LINE = 6,
  QFCPP_PRIM_TEXT = 7,
  QFCPP_PRIM_PIE = 8,
};

// A model point and its projection, shared by reference count.
class QFCPPPLOTPOINT : public QFCPPLISTENTRY {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };
  QFCPPPLOTPOINT(QFCPPLISTENTRY** head, int32_t x, int32_t y, int32_t z) noexcept;
  // The count left; the point is destroyed at 0.
  int32_t Release();
  static const Vtbl kVtbl;
  QFCPPPOINT model;
  QFCPPPOINT screen;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

QFCPPPLOTPOINT* qfcppMakePlotPoint(QFCPPLISTENTRY** head, const QFCPPMEM* owner, int32_t x, int32_t y, int32_t z);
QFCPPPLOTPOINT* qfcppMakePlotPointFrom(QFCPPLISTENTRY** head, const QFCPPMEM* owner, const QFCPPPOINT& point);

// The two plot points an edge joins.
class QFCPPDRAWEDGE : public QFCPPREFTABLE {
 public:
  // With `takeReferences` each point gains one; the edge then releases them when destroyed.
  QFCPPDRAWEDGE(QFCPPPLOTPOINT* a, QFCPPPLOTPOINT* b, int takeReferences) noexcept;
  QFCPPPLOTPOINT* Point(int32_t which) const { return static_cast<QFCPPPLOTPOINT*>(GetAt(which)); }
  static const Vtbl kVtbl;
  int32_t holdsReferences;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

QFCPPDRAWEDGE* qfcppMakeEdge(const QFCPPMEM* owner, QFCPPPLOTPOINT* a, QFCPPPLOTPOINT* b, int takeReferences);

// A list entry that refers to a primitive without owning it.
class QFCPPREFLISTENTRY : public QFCPPLISTENTRY {
 public:
  QFCPPREFLISTENTRY(QFCPPLISTENTRY** head, QFCPPDRAWPRIMITIVE* object, bool atTail) noexcept;
  // Links a new entry before (or after) `anchor`, in anchor's list.
  static QFCPPREFLISTENTRY* InsertNear(QFCPPLISTENTRY* anchor, QFCPPDRAWPRIMITIVE* object, bool before);
  QFCPPDRAWPRIMITIVE* object;
};

struct QFCPPVIEWVtbl {
  QFCPPMEMVtbl base;
  int32_t(GV_THISCALL* Recompute)(QFCPPVIEW* self);                   // 2
  int32_t(GV_THISCALL* Project)(QFCPPVIEW* self, QFCPPPOINT* point);  // 3
  double(GV_THISCALL* Scale)(QFCPPVIEW* self);                        // 4
};

// The projection of a three-dimensional graph; without one the root leaves points as they are.
class QFCPPVIEW : public QFCPPMEM {
 public:
  const QFCPPVIEWVtbl* Table() const { return reinterpret_cast<const QFCPPVIEWVtbl*>(vtbl); }
  int32_t Project(QFCPPPOINT* point) { return Table()->Project(this, point); }
  QFCPPDRAWROOT* root;
};

struct QFCPPDRAWPRIMITIVEVtbl {
  QFCPPMEMVtbl base;
  int32_t(GV_THISCALL* Project)(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view);  // 2
  // 0, or 1 for a culled surface.
  int32_t(GV_THISCALL* Draw)(QFCPPDRAWPRIMITIVE* self, HDC attribute, HDC output, QFCPPGDISAVE* work);  // 3
  int32_t(GV_THISCALL* DrawDirect)(QFCPPDRAWPRIMITIVE* self);                                           // 4
  int32_t(GV_THISCALL* PrimitiveKind)(const QFCPPDRAWPRIMITIVE* self);                                  // 5
  int32_t(GV_THISCALL* IsDepthSorted)(const QFCPPDRAWPRIMITIVE* self);                                  // 6
  int32_t(GV_THISCALL* ComputeBounds)(QFCPPDRAWPRIMITIVE* self);                                        // 7
  int32_t(GV_THISCALL* HitTest)(const QFCPPDRAWPRIMITIVE* self, const POINT* point);                    // 8
};

// The base of every primitive: in the root's primitive list and its draw object's chain.
class QFCPPDRAWPRIMITIVE : public QFCPPLISTENTRY {
 public:
  const QFCPPDRAWPRIMITIVEVtbl* Table() const { return reinterpret_cast<const QFCPPDRAWPRIMITIVEVtbl*>(vtbl); }
  int32_t Project(QFCPPVIEW* view) { return Table()->Project(this, view); }
  int32_t Paint(HDC attribute, HDC output, QFCPPGDISAVE* work) { return Table()->Draw(this, attribute, output, work); }
  int32_t DrawDirect() { return Table()->DrawDirect(this); }
  int32_t Kind() const { return Table()->PrimitiveKind(this); }
  bool ThreeD() const { return Table()->IsDepthSorted(this) != 0; }
  int32_t ComputeBounds() { return Table()->ComputeBounds(this); }
  bool Contains(const POINT& point) const { return Table()->HitTest(this, &point) != 0; }
  // Forgets its paint-list entries and leaves the object's chain; every primitive's
  // destructor ends here.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);

  QFCPPDRAWROOT* root;
  QFCPPDRAWOBJECT* object;
  QFCPPDRAWPRIMITIVE* nextInObject;
  int32_t zOrder;
  // 0 face colour, 1 first shade, 2 second shade of the draw context (88 for texts).
  int32_t shade;
  // Not owned; null means the draw object's owner's context.
  QFCPPDRAWCONTEXT* context;
  // After projection; for surfaces also the plane, whose nz > 0 faces away.
  QFCPPBOUNDARYBOX box;
  int32_t hidden;

 protected:
  // Links itself into the root's primitive list and at the end of the object's chain.
  QFCPPDRAWPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t zOrder) noexcept;
  QFCPPDRAWPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
};

struct QFCPPDRAWOBJECTVtbl {
  QFCPPMEMVtbl base;
  // Rebuilds the object's primitives; with the flag also draws them at once (DrawNow).
  int32_t(GV_THISCALL* Generate)(QFCPPDRAWOBJECT* self, int32_t flag);  // 2
  // Draws a built text at once on the root's contexts; 0 for the others.
  int32_t(GV_THISCALL* DrawNow)(QFCPPDRAWOBJECT* self);           // 3
  int32_t(GV_THISCALL* ObjectKind)(const QFCPPDRAWOBJECT* self);  // 4
};

struct QFCPPDRAWABLEVtbl {
  QFCPPMEMVtbl base;
  int32_t(GV_THISCALL* Kind)(const QFCPPDRAWABLE* self);  // 2
};

// Something of the graph that can be drawn, with its draw context (owned or shared)
// and its chain of draw objects.
class QFCPPDRAWABLE : public QFCPPMEM {
 public:
  const QFCPPDRAWABLEVtbl* Table() const { return reinterpret_cast<const QFCPPDRAWABLEVtbl*>(vtbl); }
  int32_t Kind() const { return Table()->Kind(this); }
  // Destroys an owned context and every draw object of the chain.
  void Release();
  // Without a context of its own the drawable gets one on its tree with these colours
  // and pattern; else its own takes them. 0, -1 when no context can be had.
  int32_t SetColours(uint32_t foreground, uint32_t background, uint32_t shade, uint32_t pattern);
  // Its current colours and pattern applied again (after the context changed).
  int32_t RefreshColours();
  int32_t CopyColoursFrom(const QFCPPDRAWCONTEXT& other);
  // The drawable and its own context move to another tree; the old tree's tools are let go.
  void SetDrawingTree(QFCPPDRAWROOT* tree);
  // Uses the other context without owning it; an owned one is destroyed first.
  void ShareContext(QFCPPDRAWCONTEXT* other);

  QFCPPDRAWROOT* root;
  QFCPPDRAWCONTEXT* context;
  QFCPPDRAWOBJECT* firstObject;
  int32_t ownsContext;
  int32_t live;

 protected:
  QFCPPDRAWABLE(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept;
  static void* Destroy(QFCPPMEM* self, uint32_t flags);
};

class QFCPPDRAWOBJECT : public QFCPPLISTENTRY {
 public:
  const QFCPPDRAWOBJECTVtbl* Table() const { return reinterpret_cast<const QFCPPDRAWOBJECTVtbl*>(vtbl); }
  int32_t Generate(int32_t flag) { return Table()->Generate(this, flag); }
  int32_t DrawDirect() { return Table()->DrawNow(this); }
  int32_t ObjectKind() const { return Table()->ObjectKind(this); }
  // The kind, the owner's for QFCPP_PART_OWNER.
  int32_t ResolvedKind() const;
  void DropPrimitives();
  // Places, projects and paints the object's primitives at once.
  void DrawNow();

  QFCPPDRAWOBJECT* nextInOwner;
  int32_t kind;
  int32_t subCode;
  QFCPPDRAWPRIMITIVE* firstPrimitive;
  QFCPPDRAWABLE* owner;
  // Nonzero: every primitive of the object is skipped when drawing.
  int32_t hidden;
  // Handed to the primitives; QFCPP_NO_ZORDER for none.
  int32_t orderKey;
  QFCPPDRAWROOT* root;

 protected:
  // Links itself at the head of the root's draw-object list and at the end of the owner's chain.
  QFCPPDRAWOBJECT(QFCPPDRAWROOT* root, QFCPPDRAWABLE* owner, int32_t kind, int32_t subCode, int32_t hidden,
                  int32_t orderKey)
  noexcept;
  static void* Destroy(QFCPPMEM* self, uint32_t flags);
};

QFCPPDRAWOBJECT* qfcppFindDrawObject(const QFCPPDRAWABLE* drawable, int32_t part);

// What the root asks of its host: only the depth sort's has-axes flag so far (0 for
// pie graphs), and the view for three-dimensional graphs.
struct QFCPPDRAWHOSTINFO {
  int32_t hasAxes;
};

class QFCPPDRAWROOT : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  QFCPPDRAWROOT(const QFCPPDRAWHOSTINFO* host, HDC target, HDC output) noexcept;
  QFCPPDRAWROOT(const QFCPPDRAWROOT&) = delete;
  QFCPPDRAWROOT& operator=(const QFCPPDRAWROOT&) = delete;

  // The paint lists, draw objects, primitives and plot points destroyed.
  void Clear();
  // 5 continues from the current state; else the state is set first. 1 when it cleared
  // (state 4), 0 after painting.
  int32_t Run(int32_t state);
  // The draw object of the topmost primitive containing the point: 0, or -1 (null).
  int32_t HitTest(POINT point, QFCPPDRAWOBJECT** out) const;
  void Forget(const QFCPPDRAWPRIMITIVE* primitive);
  void Place(QFCPPDRAWPRIMITIVE* primitive);

  static const Vtbl kVtbl;

  const QFCPPDRAWHOSTINFO* host;
  HDC target;
  HDC output;
  QFCPPVIEW* view;
  QFCPPGDICACHE gdi;
  QFCPPLISTENTRY* plotPoints;
  QFCPPLISTENTRY* bitmaps;
  QFCPPLISTENTRY* drawObjects;
  QFCPPLISTENTRY* primitives;
  QFCPPLISTENTRY* paint2D;
  QFCPPLISTENTRY* paint3D;
  int32_t state;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void Paint(QFCPPDRAWPRIMITIVE* primitive, QFCPPGDISAVE* work);
};

// A pen style word for the target device: the width (bits 8-23, signed 16 bits) scaled
// by target over screen vertical resolution, truncated; styles 5 (none), 88 and 99
// carry no width.
uint32_t qfcppScalePenStyle(uint32_t style, int32_t targetResolution, int32_t screenResolution);
uint32_t qfcppScalePenStyleFor(HDC target, uint32_t style);
