// The graph's draw objects: one per visible element (a bar, a slice, a line, a text ...)
// in the graph's drawing coordinates (x right, y down, z into the picture). Renderers
// make them with `new (owner) ...`; each builds its primitives when the drawing tree
// generates it, and a hit on a primitive answers with the object that built it: its
// part code, model element and data index.
//
// Every constructor takes the common part first: the owning drawable (graph, axis,
// legend, series or data item: its root holds the lists, its draw context serves
// objects without one), the part and sub-part codes (51: the owner's kind answers),
// the model element (the series, or null), the 1-based data index (or -1), the hidden
// flag and the order key (QFCPP_NO_ZORDER for none). A draw context given to an object
// is owned by it and destroyed with it; null means the owner's.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/draw/draw_primitives.h"
#include "graph/drawing_kernel.h"
#include "graph/graph_value.h"
#include "graph/symbol_bitmap.h"

// Kind codes (slot 4).
enum : int32_t {
  BGR_OBJECT_2DBOX = 0,
  BGR_OBJECT_2DBITMAP = 1,
  BGR_OBJECT_2DBAR = 2,
  BGR_OBJECT_2DPIESLICE = 3,
  BGR_OBJECT_2DLINE = 4,
  BGR_OBJECT_2DPOLYGON = 5,
  BGR_OBJECT_2DRECTANGLE = 6,
  BGR_OBJECT_2DTEXT = 7,
  BGR_OBJECT_3DBAR = 9,
  BGR_OBJECT_3DFRAME = 10,
  BGR_OBJECT_3DPIESLICE = 11,
  BGR_OBJECT_3DLINE = 12,
  BGR_OBJECT_3DRECTANGLE = 14,
  BGR_OBJECT_3DANCHORLINE = 15,
  BGR_OBJECT_3DTEXT = 16,
  BGR_OBJECT_2DLINEAS3DRECTANGLE = 17,
  BGR_OBJECT_2DPOLYGONAS3DSOLID = 18,
  BGR_OBJECT_2DPOLYLINE = 19,
};

// An order key raised by n; no key stays no key.
int32_t bgrKeyPlus(int32_t key, int32_t n);

class BGRDRAWOBJECT : public QFCPPDRAWOBJECT {
 public:
  // Rebuilds the primitives; with `registerNow` draws them at once. 0, or -1 when
  // nothing could be built.
  int32_t BuildPrimitives(int32_t registerNow) { return Generate(registerNow); }
  // The stored codes, the owner's kind for 51.
  int32_t PartCode() const { return ResolvedKind(); }
  int32_t SubPartCode() const;
  // The end of every build: draws the new chain at once when asked.
  int32_t Finish(int32_t registerNow, int32_t result);

  QFCPPDRAWABLE* element;
  int32_t dataIndex;
  // Owned; null means the owner's.
  QFCPPDRAWCONTEXT* drawContext;

  // Drops the primitives and the owned context; every subclass's destructor ends here.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);
  // The slots of classes that own nothing more, and the kind slot of each class.
  static void GV_THISCALL EmptyHook(QFCPPMEM* self);
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL NoDrawNow(QFCPPDRAWOBJECT* self);
  template <int32_t Kind>
  static int32_t GV_THISCALL KindSlot(const QFCPPDRAWOBJECT*) {
    return Kind;
  }
  // The destructor of a class that owns a copy of points (`points`, `count`).
  template <class T>
  static void* GV_THISCALL PointsDestructor(QFCPPMEM* self, uint32_t flags) {
    if (auto* object = static_cast<T*>(self)) {
      object->Free(object->points);
      object->points = nullptr;
      object->count = 0;
    }
    return Destroy(self, flags);
  }

 protected:
  BGRDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                int32_t hidden, int32_t orderKey, QFCPPDRAWCONTEXT* context)
  noexcept;
};

// The table of a draw-object class: its build and kind code, the plain destructor
// unless the class owns more, and no immediate drawing unless it has its own.
template <int32_t Kind>
constexpr QFCPPDRAWOBJECTVtbl bgrObjectTable(
    int32_t(GV_THISCALL* build)(QFCPPDRAWOBJECT*, int32_t),
    void*(GV_THISCALL* destroy)(QFCPPMEM*, uint32_t) = BGRDRAWOBJECT::DeletingDestructor,
    int32_t(GV_THISCALL* drawNow)(QFCPPDRAWOBJECT*) = BGRDRAWOBJECT::NoDrawNow) {
  return {{BGRDRAWOBJECT::EmptyHook, destroy}, build, drawNow, BGRDRAWOBJECT::KindSlot<Kind>};
}

// --- two-dimensional ------------------------------------------------------------------------

class BGR2DBOXDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DBOXDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                     int32_t hidden, int32_t orderKey, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t shade, QFCPPDRAWCONTEXT* context, uint32_t pen)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, width, height, shade;
  uint32_t pen;
};

class BGR2DBITMAP : public BGRDRAWOBJECT {
 public:
  BGR2DBITMAP(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
              int32_t hidden, int32_t orderKey, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
              int32_t shade, const QFCPPBITMAP* bitmap, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t centreX, centreY, width, height, shade;
  const QFCPPBITMAP* bitmap;
};

// A flat bar, with the look flag also a top and a side face `offset` deep (the width
// when the offset is 0 or less).
class BGR2DBARDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DBARDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                     int32_t hidden, int32_t orderKey, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t offset, int32_t shade, int32_t threeDLook, QFCPPDRAWCONTEXT* context, int32_t graphType)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, width, height, offset, shade, threeDLook;
  // Type 1 raises the top's key by 1 and the side's by 2; the others the other way.
  int32_t graphType;
};

// Angles in radians; the arc runs from `end` towards `start`.
class BGR2DPIESLICE : public BGRDRAWOBJECT {
 public:
  BGR2DPIESLICE(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                int32_t hidden, int32_t orderKey, int32_t centreX, int32_t centreY, int32_t radius, double start,
                double end, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t centreX, centreY, radius;
  double start, end;
};

// The end points keep only their 16-bit values.
class BGR2DLINEDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DLINEDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                      int32_t dataIndex, int32_t hidden, int32_t orderKey, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, uint32_t pen, int32_t shade, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int16_t x1, y1, x2, y2;
  uint32_t pen;
  int32_t shade;
};

class BGR2DPOLYGON : public BGRDRAWOBJECT {
 public:
  BGR2DPOLYGON(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
               int32_t hidden, int32_t orderKey, const POINT* points, int32_t count, int32_t shade,
               QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  POINT* points;
  int32_t count, shade;
};

class BGR2DRECTANGLEDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DRECTANGLEDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                           int32_t dataIndex, int32_t hidden, int32_t orderKey, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t shade, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, width, height, shade;
};

// The value is owned. Alignment 88 takes the value's display definition's own.
class BGR2DTEXTDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DTEXTDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                      int32_t dataIndex, int32_t hidden, int32_t orderKey, QFCPPDATA* value, int32_t x, int32_t y,
                      int32_t horizontal, int32_t vertical, int32_t boxLeft, int32_t boxTop, int32_t boxWidth,
                      int32_t boxHeight)
  noexcept;
  // Count 0 removes the clip; 0, or -1 when the copy cannot be had (then no clip).
  int32_t SetClipPolygon(int32_t count, const POINT* points);
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, boxLeft, boxTop, boxWidth, boxHeight, horizontal, vertical;
  QFCPPDATA* value;
  POINT* clip;
  int32_t clipCount;
  QFCPP2DTEXTPRIMITIVE* primitive;
};

class BGR2DPOLYLINEDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR2DPOLYLINEDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                          int32_t dataIndex, int32_t hidden, int32_t orderKey, const POINT* points, int16_t count,
                          uint32_t pen, int32_t shade, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  POINT* points;
  int16_t count;
  uint32_t pen;
  int32_t shade;
};

// --- three-dimensional ------------------------------------------------------------------------

// Stands on y, rises to y - height, from z back to z + depth: a solid of six faces.
class BGR3DBAR : public BGRDRAWOBJECT {
 public:
  BGR3DBAR(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
           int32_t hidden, int32_t orderKey, int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
           int32_t depth, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, z, width, height, depth;
};

class BGR3DFRAME : public BGRDRAWOBJECT {
 public:
  BGR3DFRAME(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
             int32_t hidden, int32_t orderKey, const QFCPPPOINT corners[4], uint32_t pen, int32_t shade,
             QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  QFCPPPOINT corners[4];
  uint32_t pen;
  int32_t shade;
};

// The colour context may be null (the owner's); the side context is made by the build
// from it, its first shade taking the resolved second shade.
class BGR3DPIESLICE : public BGRDRAWOBJECT {
 public:
  BGR3DPIESLICE(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                int32_t hidden, int32_t orderKey, int32_t centreX, int32_t centreY, int32_t z, int32_t depth,
                int32_t radius, double start, double end, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t centreX, centreY, z, depth, radius;
  double start, end;
  QFCPPDRAWCONTEXT* sideContext;
};

class BGR3DLINEDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR3DLINEDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                      int32_t dataIndex, int32_t hidden, int32_t orderKey, const QFCPPPOINT& first,
                      const QFCPPPOINT& second, uint32_t pen, int32_t shade, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  QFCPPPOINT first, second;
  uint32_t pen;
  int32_t shade;
};

class BGR3DRECTANGLE : public BGRDRAWOBJECT {
 public:
  BGR3DRECTANGLE(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element, int32_t dataIndex,
                 int32_t hidden, int32_t orderKey, const QFCPPPOINT corners[4], int32_t shade,
                 QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  QFCPPPOINT corners[4];
  int32_t shade;
};

// From a fixed drawing-surface point (16-bit values kept) to a projected model point.
class BGR3DANCHORLINEDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR3DANCHORLINEDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                            int32_t dataIndex, int32_t hidden, int32_t orderKey, int32_t anchorX, int32_t anchorY,
                            const QFCPPPOINT& end, uint32_t pen, int32_t shade, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int16_t anchorX, anchorY;
  QFCPPPOINT end;
  uint32_t pen;
  int32_t shade;
};

// The value is owned; the offsets apply after projection.
class BGR3DTEXTDRAWOBJECT : public BGRDRAWOBJECT {
 public:
  BGR3DTEXTDRAWOBJECT(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                      int32_t dataIndex, int32_t hidden, int32_t orderKey, QFCPPDATA* value, int32_t x, int32_t y,
                      int32_t z, int32_t horizontal, int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth,
                      int32_t boxHeight, int32_t offsetX, int32_t offsetY)
  noexcept;
  int32_t SetClipPolygon(int32_t count, const POINT* points);
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t x, y, z, offsetX, offsetY, boxX, boxY, boxWidth, boxHeight, horizontal, vertical;
  QFCPPDATA* value;
  POINT* clip;
  int32_t clipCount;
  QFCPP3DTEXTPRIMITIVE* primitive;
};

// A line (at the first point's z) extruded `depth` into the picture.
class BGR2DLINEAS3DRECTANGLE : public BGRDRAWOBJECT {
 public:
  BGR2DLINEAS3DRECTANGLE(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                         int32_t dataIndex, int32_t hidden, int32_t orderKey, const QFCPPPOINT& first,
                         const QFCPPPOINT& second, int32_t depth, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  QFCPPPOINT first, second;
  int32_t depth;
};

// A polygon at z extruded `depth` into the picture: a front face and one side per
// edge, no back. The points are closed when given open.
class BGR2DPOLYGONAS3DSOLID : public BGRDRAWOBJECT {
 public:
  BGR2DPOLYGONAS3DSOLID(QFCPPDRAWABLE* owner, int32_t partCode, int32_t subCode, QFCPPDRAWABLE* element,
                        int32_t dataIndex, int32_t hidden, int32_t orderKey, int32_t z, int32_t depth,
                        const POINT* points, int32_t count, QFCPPDRAWCONTEXT* secondContext, QFCPPDRAWCONTEXT* context)
  noexcept;
  static const QFCPPDRAWOBJECTVtbl kVtbl;
  int32_t z, depth;
  POINT* points;
  int32_t count;
  // Kept, not used, not owned.
  QFCPPDRAWCONTEXT* secondContext;
};
