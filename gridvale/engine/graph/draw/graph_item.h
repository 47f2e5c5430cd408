// One data point of a series: a category label and a value, or an x/y pair, with the
// point's own marker, line style and, when it was given colours of its own, its own
// colour and line draw contexts. The draw objects of the point have the item as owner.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/drawing_kernel.h"
#include "graph/graph_value.h"
#include "graph/symbol_bitmap.h"

class BGRITEM : public QFCPPDRAWABLE {
 public:
  // An empty point sharing the series' draw context: no values, marker kind and line
  // style 88 (the series'), the two further codes -1.
  BGRITEM(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept;
  BGRITEM(const BGRITEM&) = delete;
  BGRITEM& operator=(const BGRITEM&) = delete;

  // A copy of values, colours, marker, line style and explode onto `context` (the
  // new series' shared context); null when it cannot be made.
  BGRITEM* CopyInto(const QFCPPMEM* owner, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) const;
  // Drops both values: the point becomes null.
  void ClearValues();
  // Takes copies (null clears that value); the no-value flag follows.
  int32_t SetValues(const QFCPPDATA* first, const QFCPPDATA* second);
  // The marker kind: 0 and 88 load nothing, 1-13 a module bitmap, above 13 nothing;
  // 77 needs SetMarkerFile. -1 for 77, -2 when the bitmap cannot be had.
  int32_t SetMarker(int32_t kind);
  int32_t SetMarkerFile(const wchar_t* file);
  // A private copy of the colours, for a point coloured on its own.
  QFCPPDRAWCONTEXT* OwnColours();
  QFCPPDRAWCONTEXT* OwnLineColours();

  static const QFCPPDRAWABLEVtbl kVtbl;

  int32_t noValue;
  QFCPPDATA* first;   // category label or x value
  QFCPPDATA* second;  // data value or y value
  int32_t explode;    // the word kept for the series: the pie explode percent
  int32_t markerKind;
  wchar_t* markerName;
  QFCPPBITMAP* marker;
  int32_t lineStyle;
  QFCPPDRAWCONTEXT* lineContext;
  int32_t ownsLineContext;
  int32_t further1;
  int32_t further2;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL KindCode(const QFCPPDRAWABLE* self);
  void DropMarker();
};
