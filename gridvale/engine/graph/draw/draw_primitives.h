// The drawing primitives that graph draw objects build: flat ones drawn where they are
// given, and three-dimensional ones whose corners are the drawing tree's shared plot
// points, projected through the graph's view. Each bounds itself (and for faces its
// plane), draws itself with GDI, restoring every tool it selects, and answers whether
// a point hits it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/drawing_kernel.h"
#include "graph/graph_value.h"
#include "graph/symbol_bitmap.h"

// --- three-dimensional ------------------------------------------------------------------------

class QFCPP3DTEXTPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  // The value is not owned; the box is drawn at the projected box corner.
  QFCPP3DTEXTPRIMITIVE(QFCPPDRAWOBJECT* object, const QFCPPPOINT& anchor, int32_t boxX, int32_t boxY, int32_t boxWidth,
                       int32_t boxHeight, int32_t offsetX, int32_t offsetY, QFCPPDATA* value, int32_t horizontal,
                       int32_t vertical, int32_t hidden, int32_t zOrder)
  noexcept;
  // Shared with the draw object, not copied.
  void SetClip(const POINT* points, int32_t count);
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  QFCPPPLOTPOINT* anchor;
  int32_t boxX, boxY, boxHeight, boxWidth;
  int32_t offsetX, offsetY;
  QFCPPDATA* value;
  int32_t horizontal, vertical;
  const POINT* clip;
  int32_t clipCount;
};

class QFCPP3DANCHORLINEPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  // From the fixed surface point (anchorX, anchorY) to the projected end.
  QFCPP3DANCHORLINEPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t anchorX, int32_t anchorY, const QFCPPPOINT& end,
                             uint32_t pen, int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  POINT anchorPoint;
  QFCPPPLOTPOINT* end;
  uint32_t pen;
};

class QFCPP3DPOLYLINEPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  QFCPP3DPOLYLINEPRIMITIVE(QFCPPDRAWOBJECT* object, const QFCPPPOINT* points, int32_t count, uint32_t pen,
                           int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t count;
  QFCPPPLOTPOINT** points;
  uint32_t pen;
};

class QFCPP3DPOLYGONPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  QFCPP3DPOLYGONPRIMITIVE(QFCPPDRAWOBJECT* object, const QFCPPPOINT* points, int32_t count, int32_t shade,
                          QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t count;
  QFCPPPLOTPOINT** points;
};

// A flat face bounded by edges (added afterwards), each sharing an end point with the
// next; the edges belong to the solid, not to the face.
class QFCPP3DSURFACEPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  QFCPP3DSURFACEPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t growth, int32_t shade, QFCPPDRAWCONTEXT* context,
                          int32_t hidden, int32_t zOrder)
  noexcept;
  // 0, or -1 when the table cannot grow.
  int32_t AddEdge(QFCPPDRAWEDGE* edge, bool atHead = false);
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  QFCPPREFTABLE edges;
};

// Draws nothing and is never hit: its faces are primitives of their own. It owns the
// edges of its mesh.
class QFCPP3DSOLIDPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 public:
  QFCPP3DSOLIDPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden,
                        int32_t zOrder)
  noexcept;
  int32_t AddFace(QFCPP3DSURFACEPRIMITIVE* face);
  // Takes the edge; an edge that cannot be kept is destroyed (-1).
  int32_t AddEdge(QFCPPDRAWEDGE* edge);
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  QFCPPREFTABLE faces;
  QFCPPREFTABLE edges;
};

// The closed outline of a surface in projected x, y (the first point repeated last),
// allocated in the surface's pool for the caller to free; null (count 0) without edges
// or memory.
POINT* qfcppSurfaceOutline(const QFCPP3DSURFACEPRIMITIVE* surface, int32_t* count);

// --- two-dimensional --------------------------------------------------------------------------

// Not projected, never depth-sorted; hit inside the bounding rectangle.
class QFCPP2DDRAWPRIMITIVE : public QFCPPDRAWPRIMITIVE {
 protected:
  QFCPP2DDRAWPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden,
                       int32_t zOrder)
  noexcept;
  // The slots the flat classes share.
  static int32_t GV_THISCALL SlotProject(QFCPPDRAWPRIMITIVE* self, QFCPPVIEW* view);
  static int32_t GV_THISCALL SlotDrawDirect(QFCPPDRAWPRIMITIVE* self);
  static int32_t GV_THISCALL SlotIsDepthSorted(const QFCPPDRAWPRIMITIVE* self);
  static int32_t GV_THISCALL SlotHitTest(const QFCPPDRAWPRIMITIVE* self, const POINT* point);
};

class QFCPP2DBITMAPPRIMITIVE : public QFCPP2DDRAWPRIMITIVE {
 public:
  QFCPP2DBITMAPPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
                         const QFCPPBITMAP* bitmap, int32_t shade, QFCPPDRAWCONTEXT* context, int32_t hidden,
                         int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t centreX, centreY, width, height;
  const QFCPPBITMAP* bitmap;
};

class QFCPP2DTEXTPRIMITIVE : public QFCPP2DDRAWPRIMITIVE {
 public:
  // A box width or height of -1: the text bounds itself by measuring.
  QFCPP2DTEXTPRIMITIVE(QFCPPDRAWOBJECT* object, int32_t x, int32_t y, int32_t boxLeft, int32_t boxTop, int32_t boxWidth,
                       int32_t boxHeight, QFCPPDATA* value, int32_t horizontal, int32_t vertical, int32_t hidden,
                       int32_t zOrder)
  noexcept;
  void SetClip(const POINT* points, int32_t count);
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t x, y, boxLeft, boxTop, boxHeight, boxWidth;
  QFCPPDATA* value;
  int32_t horizontal, vertical;
  const POINT* clip;
  int32_t clipCount;
};

class QFCPP2DPOLYLINEPRIMITIVE : public QFCPP2DDRAWPRIMITIVE {
 public:
  QFCPP2DPOLYLINEPRIMITIVE(QFCPPDRAWOBJECT* object, const POINT* points, int32_t count, uint32_t pen, int32_t shade,
                           QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t count;
  POINT* points;
  uint32_t pen;
};

class QFCPP2DPOLYGONPRIMITIVE : public QFCPP2DDRAWPRIMITIVE {
 public:
  QFCPP2DPOLYGONPRIMITIVE(QFCPPDRAWOBJECT* object, const POINT* points, int32_t count, int32_t shade,
                          QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t count;
  POINT* points;
};

// The points are the arc, then the centre, then the arc's first point again.
class QFCPP2DPIEPRIMITIVE : public QFCPP2DDRAWPRIMITIVE {
 public:
  QFCPP2DPIEPRIMITIVE(QFCPPDRAWOBJECT* object, const POINT* points, int32_t count, int32_t radius, int32_t shade,
                      QFCPPDRAWCONTEXT* context, int32_t hidden, int32_t zOrder)
  noexcept;
  static const QFCPPDRAWPRIMITIVEVtbl kVtbl;

  int32_t count;
  POINT* points;
  int32_t radius;
};

// --- shared geometry ----------------------------------------------------------------------------

// Within 2 units of the segment (x1, y1)-(x2, y2), inside its box widened by 2.
bool qfcppSegmentHit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py);
// A copy of `count` points in the owner's pool (null for none or no memory).
POINT* qfcppCopyPoints(const QFCPPMEM* owner, const POINT* points, int32_t count);
// Inside the polygon (winding fill); false for fewer than 3 points or no region.
bool qfcppRegionHit(const POINT* points, int32_t count, int32_t px, int32_t py);
