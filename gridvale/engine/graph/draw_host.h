// The drawable that owns a drawing tree and answers what the kernel, the view and the
// primitives ask of the graph they draw: the size of the graph area, the depth, the
// centre, the view angles and whether the graph has axes. The graph model is its only
// class; the slots are laid out explicitly after the drawable's.
#pragma once

#include <stdint.h>

#include "graph/drawing_kernel.h"

class QFCPPDRAWHOST;

struct QFCPPDRAWHOSTVtbl {
  QFCPPDRAWABLEVtbl drawable;                                       // 0-2
  int32_t(GV_THISCALL* AreaWidth)(const QFCPPDRAWHOST* self);       // 3
  int32_t(GV_THISCALL* AreaHeight)(const QFCPPDRAWHOST* self);      // 4
  int32_t(GV_THISCALL* DepthPixels)(const QFCPPDRAWHOST* self);     // 5
  int32_t(GV_THISCALL* CentreX)(const QFCPPDRAWHOST* self);         // 6
  int32_t(GV_THISCALL* CentreY)(const QFCPPDRAWHOST* self);         // 7
  int32_t(GV_THISCALL* Elevation)(const QFCPPDRAWHOST* self);       // 8
  int32_t(GV_THISCALL* Rotation)(const QFCPPDRAWHOST* self);        // 9
  int32_t(GV_THISCALL* Perspective)(const QFCPPDRAWHOST* self);     // 10
  int32_t(GV_THISCALL* HasAxes)(const QFCPPDRAWHOST* self);         // 11
  int32_t(GV_THISCALL* HasAxesForSort)(const QFCPPDRAWHOST* self);  // 12
  int32_t(GV_THISCALL* Diameter)(const QFCPPDRAWHOST* self);        // 13
};

class QFCPPDRAWHOST : public QFCPPDRAWABLE {
 public:
  const QFCPPDRAWHOSTVtbl* HostTable() const { return reinterpret_cast<const QFCPPDRAWHOSTVtbl*>(vtbl); }
  int32_t AreaWidth() const { return HostTable()->AreaWidth(this); }
  int32_t AreaHeight() const { return HostTable()->AreaHeight(this); }
  int32_t DepthPixels() const { return HostTable()->DepthPixels(this); }
  int32_t CentreX() const { return HostTable()->CentreX(this); }
  int32_t CentreY() const { return HostTable()->CentreY(this); }
  int32_t Elevation() const { return HostTable()->Elevation(this); }
  int32_t Rotation() const { return HostTable()->Rotation(this); }
  int32_t Perspective() const { return HostTable()->Perspective(this); }
  int32_t HasAxes() const { return HostTable()->HasAxes(this); }
  int32_t Diameter() const { return HostTable()->Diameter(this); }

  // What the drawing tree reads of its host; kept in step by the graph.
  QFCPPDRAWHOSTINFO info;

 protected:
  // An empty drawable without a tree; the class makes its tree afterwards.
  QFCPPDRAWHOST() noexcept : QFCPPDRAWABLE(nullptr, nullptr), info{1} {}
};
