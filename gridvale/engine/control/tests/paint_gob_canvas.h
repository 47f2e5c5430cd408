// One gob painted alone into the paint fixture's DIB: the report's own paint service
// visits the gob for a row with a pass record over the DIB's device context; and
// what the gob tests read of the pixels (dark pixels inside and outside a box, the
// dark pixels' left and right ends).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include "control/paint_service.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "gobs/gob_objects.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"

namespace painttest {

inline bool Dark(COLORREF pixel) { return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 300; }

inline bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Dark pixels inside the rectangle (`inside`), or outside it.
inline int CountDark(const Dib& dib, const RECT& r, bool inside) {
  int n = 0;
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (Inside(r, x, y) == inside && Dark(dib.Pixel(x, y))) ++n;
  return n;
}

// Pixels outside the rectangle that are no longer the fill colour.
inline int ChangedOutside(const Dib& dib, const RECT& r) {
  int n = 0;
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (!Inside(r, x, y) && dib.Pixel(x, y) != kFill) ++n;
  return n;
}

// The leftmost or rightmost column holding a dark pixel (-1 without any).
inline int DarkEnd(const Dib& dib, bool left) {
  int found = -1;
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (Dark(dib.Pixel(x, y)) && (found < 0 || (left ? x < found : x > found))) found = x;
  return found;
}

// Lets the report's paint service visit the named gob for `row` on the DIB; the
// visit's answer (-1 without a service or gob).
inline int PaintGob(layouttest::Report& report, Dib& dib, const wchar_t* name, int32_t row) {
  GVPaintService* service = report.report()->PaintService();
  GVGob* gob = report.Object(name);
  if (!service || !gob) return -1;
  GVPaintContext context;
  context.dc = dib.dc();
  context.band = gob->Record()->band;
  GVPaintContext* previous = service->SetTarget(&context);
  const int32_t saved = report.instance->evalRow;
  report.instance->evalRow = row;
  const int answer = gob->Accept(service->GetVisitor());
  report.instance->evalRow = saved;
  service->SetTarget(previous);
  return answer;
}

}  // namespace painttest
