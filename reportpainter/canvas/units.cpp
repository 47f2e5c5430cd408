// Zoom and units: the unit system, the single-value conversions, the zoom with its effect
// on pictures, pens and fonts, and the positions of the last mouse actions.
#include <windows.h>

#include <stdlib.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

// The cast to 16 bits lets one comparison refuse negative values too: -1 becomes 65535, which is
// above 3. Only the field changes; nothing is repainted, and the new system applies to conversions
// made afterwards.
KXDRAW_API int32_t kxDrawSetUnits(HWND window, int32_t units) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || static_cast<uint16_t>(units) > 3) return 0;
  c->units = static_cast<uint16_t>(units);
  return 1;
}

// Each axis has its own conversion because unit system 0 scales them differently. A window without
// a canvas answers 0, which a caller cannot tell from a converted 0.
KXDRAW_API int32_t kxDrawGetLXtoPX(HWND window, int32_t x) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? LxToPx(c, x) : 0;
}
KXDRAW_API int32_t kxDrawGetLYtoPY(HWND window, int32_t y) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? LyToPy(c, y) : 0;
}
KXDRAW_API int32_t kxDrawGetPXtoLX(HWND window, int32_t x) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? PxToLx(c, x) : 0;
}
KXDRAW_API int32_t kxDrawGetPYtoLY(HWND window, int32_t y) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? PyToLy(c, y) : 0;
}

// Sets the zoom and answers the one in force, or 0 when refused. Since 100 percent is stored as 0,
// code that reads the field must treat 0 as unscaled and not multiply by it.
KXDRAW_API int32_t kxDrawZoom(HWND window, int32_t percentArgument) {
  KXDrawCanvas* c = CanvasOf(window);
  const int16_t percent = static_cast<int16_t>(percentArgument);
  if (!c || percent < 0) return 0;
  // This has to precede the next test: at 100 percent the stored zoom is 0, so a query would match
  // it and be answered with 0.
  if (percent == 0) return c->zoom ? c->zoom : 100;
  if (percent == c->zoom || (percent == 100 && c->zoom == 0)) return percent;
  c->zoom = static_cast<uint16_t>(percent == 100 ? 0 : percent);
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) DropPicture(gob);
  for (KXDrawAttribute* r = c->firstAttribute; r; r = r->next) {
    if (!r->gdi) continue;
    // Brushes, and fonts that do not follow the zoom, keep their GDI objects. The handle is
    // cleared after deletion so that a later pass skips it and does not delete it twice.
    if (r->kind == KXDRAW_ATTR_PEN || (r->kind == KXDRAW_ATTR_FONT && r->font.followZoom)) {
      DeleteObject(r->gdi);
      r->gdi = nullptr;
    }
  }
  InvalidateAll(c, true);
  // Below 100 percent the document size keeps its earlier value. A stored 0 is outside this range,
  // so a return to 100 percent does recompute it.
  if (c->zoom >= 1 && c->zoom <= 99) return c->zoom;
  // An empty canvas holds the largest integer as its minimum and the smallest as its maximum, so
  // the difference needs 64 bits. The tests below then leave the document size unchanged for such
  // an axis.
  const int64_t w = llabs(static_cast<int64_t>(c->extentMaxX) - c->extentMinX);
  const int64_t h = llabs(static_cast<int64_t>(c->extentMaxY) - c->extentMinY);
  if (c->extentMinX <= c->extentMaxX) c->documentWidth = static_cast<int32_t>(c->zoom ? w * c->zoom / 100 : w);
  if (c->extentMinY <= c->extentMaxY) c->documentHeight = static_cast<int32_t>(c->zoom ? h * c->zoom / 100 : h);
  return c->zoom ? c->zoom : 100;
}

// Both values are read and overwritten in place, so neither pointer may be null, unlike in
// kxDrawGetMousePos. Success is answered with the record's address, which serves as a nonzero
// value.
KXDRAW_API intptr_t kxDrawScreenToDocument(HWND window, int32_t* x, int32_t* y) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !x || !y) return 0;
  *x = DocumentX(c, *x);
  *y = DocumentY(c, *y);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawGetScrollPositions(HWND window, int32_t* outHorizontal, int32_t* outVertical) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !outHorizontal || !outVertical) return 0;
  *outHorizontal = c->scrollX;
  *outVertical = c->scrollY;
  return 1;
}

KXDRAW_API intptr_t kxDrawGetMousePos(HWND window, int32_t* outX, int32_t* outY) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  if (outX) *outX = PxToLx(c, c->mouseDown[0]);
  if (outY) *outY = PyToLy(c, c->mouseDown[1]);
  return reinterpret_cast<intptr_t>(c);
}

// The picked array holds four pixel deltas in the order of a RECT, so elements 0 and 2 take the x
// rule, 1 and 3 the y rule. The picker runs only after the record is known to exist. A refused
// call leaves the RECT untouched.
static intptr_t MoveDeltas(HWND window, const int32_t* (*pick)(KXDrawCanvas*), RECT* out) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !out) return 0;
  const int32_t* d = pick(c);
  out->left = d[0] ? PxToLx(c, d[0]) : 0;
  out->top = d[1] ? PyToLy(c, d[1]) : 0;
  out->right = d[2] ? PxToLx(c, d[2]) : 0;
  out->bottom = d[3] ? PyToLy(c, d[3]) : 0;
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawGetMoveRect(HWND window, RECT* out) {
  return MoveDeltas(
      window, [](KXDrawCanvas* c) -> const int32_t* { return c->pendingMove; }, out);
}
KXDRAW_API intptr_t kxDrawGetLastMoveRect(HWND window, RECT* out) {
  return MoveDeltas(
      window, [](KXDrawCanvas* c) -> const int32_t* { return c->acceptedMove; }, out);
}

// The window procedure sets typedChar just before it sends KXDRAWN_CHAR and clears it afterwards,
// so the owner has to ask while handling that notification. With Control held the answer is 0.
KXDRAW_API int32_t kxDrawGetChar(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || (GetKeyState(VK_CONTROL) & 0x8000)) return 0;
  return static_cast<int32_t>(c->typedChar);
}
KXDRAW_API int32_t kxDrawGetKeydown(HWND) { return 0; }
KXDRAW_API int32_t kxDrawReleaseCapture(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  // ReleaseCapture acts on whichever window of the thread holds the mouse, so it is called only
  // when this canvas has recorded a capture.
  if (c && c->captured) {
    ReleaseCapture();
    c->captured = 0;
  }
  return 0;
}
KXDRAW_API int32_t kxDrawIsCaptured(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<int32_t>(c->captured) : 0;
}
