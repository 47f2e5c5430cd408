// Positions of gobs: their rectangles in logical units and screen pixels, the per-kind
// coordinate setters and fitting texts, buttons and group boxes to their text.
#include <windows.h>

#include <algorithm>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

// Replaces the caller's gob pointer with the answer of LiveGob. The canvas can come back non-null
// while gob has become null, so callers test both before they touch either.
KXDrawCanvas* Live(HWND window, KXDrawGob*& gob) {
  KXDrawCanvas* c = CanvasOf(window);
  gob = c ? LiveGob(c, gob) : nullptr;
  return c;
}

// Stores a converted rectangle with the repaint of the old and the new place.
intptr_t SetRect(KXDrawCanvas* c, KXDrawGob* gob, int32_t l, int32_t t, int32_t r, int32_t b, bool dropPicture) {
  c->modified = 1;
  // Runs before the store because it repaints the place the gob still has. After the store only
  // the new place would be known, and the last call covers that one.
  InvalidateGob(c, gob);
  RECT* stored = StoredRect(gob);
  const RECT next = {LxToPx(c, l), LyToPy(c, t), LxToPx(c, r), LyToPy(c, b)};
  // A picture outlives a mere move: a box of 100 by 50 pixels keeps it elsewhere, but resized to
  // 120 by 50 it loses it.
  if (dropPicture && (next.right - next.left != stored->right - stored->left ||
                      next.bottom - next.top != stored->bottom - stored->top))
    DropPicture(gob);
  *stored = next;
  WidenRect(c, next);
  return InvalidateGob(c, gob);
}

// A negative kind admits a gob of whatever kind that has a stored rectangle. Otherwise a live gob
// of another kind stays unmoved and otherKinds is returned, so each setter picks its own answer.
intptr_t SetKind(HWND window, KXDrawGob* gob, int kind, int32_t l, int32_t t, int32_t r, int32_t b,
                 intptr_t otherKinds) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  if (kind >= 0 && gob->kind != kind) return otherKinds;
  // SetRect dereferences the stored rectangle without a test, so a gob that has none must be
  // turned away here.
  if (!StoredRect(gob)) return 0;
  return SetRect(c, gob, l, t, r, b, gob->kind == KXDRAW_BITMAP || gob->kind == KXDRAW_BUTTON);
}

// One repaint spans both places: {10, 10, 50, 30} and {40, 10, 90, 30} give {10, 10, 90, 30}. Both
// inputs need their edges in order.
void InvalidateUnion(KXDrawCanvas* c, const RECT& a, const RECT& b) {
  InvalidateDocument(c, std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom), true);
}

}  // namespace

// A line hands out its end points in stored order, so right may be less than left. The other kinds
// are normalized first.
void kxgvd::GobRect(KXDrawCanvas* c, KXDrawGob* gob, RECT* out) {
  if (gob->kind == KXDRAW_LINE) {
    const auto* p = PartOf<KXDrawLinePart>(gob);
    *out = {PxToLx(c, p->x1), PyToLy(c, p->y1), PxToLx(c, p->x2), PyToLy(c, p->y2)};
    return;
  }
  const RECT r = Normalized(DocumentRect(c, gob));
  out->left = PxToLx(c, r.left);
  out->top = PyToLy(c, r.top);
  // The width is converted by itself and added, so gobs of equal pixel width report equal logical
  // widths wherever they sit, free of rounding at the right edge.
  out->right = out->left + PxToLx(c, r.right - r.left);
  out->bottom = out->top + PyToLy(c, r.bottom - r.top);
}

// The canvas pointer serves as the non-zero success value. On 0 the output has not been written.
KXDRAW_API intptr_t kxDrawGetGobRect(HWND window, KXDrawGob* gob, RECT* out) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || !out) return 0;
  GobRect(c, gob, out);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGetGobScreenRect(HWND window, KXDrawGob* gob, RECT* out) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || !out) return 0;
  if (gob->kind == KXDRAW_LINE) {
    const auto* p = PartOf<KXDrawLinePart>(gob);
    *out = {ScreenX(c, p->x1), ScreenY(c, p->y1), ScreenX(c, p->x2), ScreenY(c, p->y2)};
  } else {
    const RECT r = Normalized(DocumentRect(c, gob));
    *out = {ScreenX(c, r.left), ScreenY(c, r.top), ScreenX(c, r.right), ScreenY(c, r.bottom)};
  }
  return reinterpret_cast<intptr_t>(c);
}

// Unlike the rectangle getters, this writes {0, 0} to the output when the canvas or the gob is
// missing.
KXDRAW_API intptr_t kxDrawGetGobRMBPos(HWND window, KXDrawGob* gob, POINT* out) {
  KXDrawCanvas* c = Live(window, gob);
  if (!out) return 0;
  if (!c || !gob) {
    *out = {0, 0};
    return 0;
  }
  RECT r{};
  kxDrawGetGobScreenRect(window, gob, &r);
  // Halving the difference also suits a line stored backwards: from 200 to 100 gives 200 - 50 =
  // 150.
  POINT p = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
  // A gob scrolled out of view still yields a point in the window: with a client width of 800, a
  // middle at 950 becomes 799 and one at -20 becomes 0. These limits are client coordinates, so
  // the conversion to the screen follows them.
  if (p.x > c->clientWidth) p.x = c->clientWidth - 1;
  if (p.x < 0) p.x = 0;
  if (p.y > c->clientHeight) p.y = c->clientHeight - 1;
  if (p.y < 0) p.y = 0;
  ClientToScreen(window, &p);
  *out = p;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawGetGobMaxX(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? PxToLx(c, c->extentMaxX) : 0;
}

// A live gob that is no bitmap is reported as 1, where the graph, OLE and report setters answer 0.
KXDRAW_API intptr_t kxDrawSetBitmapCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  return SetKind(window, gob, KXDRAW_BITMAP, left, top, right, bottom, 1);
}
// The -1 skips the kind test, so the call is not limited to buttons.
KXDRAW_API intptr_t kxDrawSetButtonCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  return SetKind(window, gob, -1, left, top, right, bottom, 0);
}
KXDRAW_API intptr_t kxDrawSetTextCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  if (gob->kind != KXDRAW_CHECKBOX && gob->kind != KXDRAW_RADIO && gob->kind != KXDRAW_TEXT) {
    c->modified = 1;
    return 0;
  }
  return SetRect(c, gob, left, top, right, bottom, false);
}
KXDRAW_API intptr_t kxDrawSetGroupBoxCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
  return SetKind(window, gob, -1, left, top, right, bottom, 0);
}
KXDRAW_API intptr_t kxDrawSetEllipseCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || (gob->kind != KXDRAW_ELLIPSE && gob->kind != KXDRAW_RECT)) return 0;
  return SetRect(c, gob, left, top, right, bottom, false);
}
KXDRAW_API intptr_t kxDrawSetRectCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
  return kxDrawSetEllipseCoord(window, gob, left, top, right, bottom);
}
KXDRAW_API intptr_t kxDrawSetRoundRectCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                            int32_t bottom, int32_t cornerWidth, int32_t cornerHeight) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_ROUNDRECT) return 0;
  auto* p = PartOf<KXDrawShapePart>(gob);
  p->cornerWidth = LxToPx(c, cornerWidth);
  p->cornerHeight = LyToPy(c, cornerHeight);
  WidenX(c, p->cornerWidth);
  WidenY(c, p->cornerHeight);
  return SetRect(c, gob, left, top, right, bottom, false);
}
KXDRAW_API intptr_t kxDrawSetPieCoord(HWND window, KXDrawGob* gob, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_PIE) return 0;
  auto* p = PartOf<KXDrawArcPart>(gob);
  p->start = {LxToPx(c, x3), LyToPy(c, y3)};
  p->end = {LxToPx(c, x4), LyToPy(c, y4)};
  // The cutting points may lie outside the box, so they widen the extent themselves; SetRect
  // accounts for the box alone.
  WidenX(c, p->start.x);
  WidenX(c, p->end.x);
  WidenY(c, p->start.y);
  WidenY(c, p->end.y);
  return SetRect(c, gob, x1, y1, x2, y2, false);
}
KXDRAW_API intptr_t kxDrawSetLineCoord(HWND window, KXDrawGob* gob, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_LINE) return 0;
  c->modified = 1;
  auto* p = PartOf<KXDrawLinePart>(gob);
  // Taken before the end points are overwritten. A line can run in any direction, so its box is
  // put in order: (50, 80) to (10, 20) becomes {10, 20, 50, 80}.
  const RECT old = Normalized(ClientRect(c, gob));
  InvalidateShown(c->window, &old, TRUE);
  p->x1 = LxToPx(c, x1);
  p->y1 = LyToPy(c, y1);
  p->x2 = LxToPx(c, x2);
  p->y2 = LyToPy(c, y2);
  WidenRect(c, {p->x1, p->y1, p->x2, p->y2});
  const RECT now = Normalized(ClientRect(c, gob));
  return InvalidateShown(c->window, &now, TRUE);
}
KXDRAW_API intptr_t kxDrawSetGraphCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                        int32_t bottom) {
  return SetKind(window, gob, KXDRAW_GRAPH, left, top, right, bottom, 0);
}
KXDRAW_API intptr_t kxDrawSetOleCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom) {
  return SetKind(window, gob, KXDRAW_OLE, left, top, right, bottom, 0);
}
KXDRAW_API intptr_t kxDrawSetReportCoord(HWND window, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  return SetKind(window, gob, KXDRAW_REPORT, left, top, right, bottom, 0);
}
KXDRAW_API intptr_t kxDrawSetReportRect(HWND window, KXDrawGob* gob, const RECT* rect) {
  if (!rect) return 0;
  return SetKind(window, gob, -1, rect->left, rect->top, rect->right, rect->bottom, 0);
}

KXDRAW_API intptr_t kxDrawTextResize(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_TEXT) return 0;
  c->modified = 1;
  auto* p = PartOf<KXDrawTextPart>(gob);
  int tw = 0, th = 0;
  MeasureText(c, p->font, p->text, &tw, &th);
  // Without a font attribute the measured height stands in for the line height, and 4 pixels for
  // the character width.
  const int lineHeight = p->font ? p->font->font.lineHeight : th;
  const int charWidth = p->font ? p->font->font.charWidth : 4;
  // The box grows to the text and never shrinks below the size it has.
  const int height = std::max({th, lineHeight, static_cast<int>(p->rect.bottom - p->rect.top)});
  int width = std::max(tw, charWidth);
  const int current = p->rect.right - p->rect.left;
  // With firstColumn set the width is frozen even for a longer text: a box 80 wide with a text of
  // 120 stays at 80, and becomes 120 otherwise.
  if (c->firstColumn || current > width) width = current;
  // A copy, because r below refers to the stored rectangle and the repaint needs the old place
  // too.
  const RECT old = p->rect;
  RECT& r = p->rect;
  r.bottom = r.top + height;
  // Bit 2 is DT_RIGHT, so the right edge stays: 100 to 180 widened to 120 becomes 60 to 180. With
  // the right edge at 90, left would be -30, and the box becomes 0 to 120 instead.
  if (p->format & 2) {
    r.left = r.right - width;
    if (r.left < 0) {
      r.left = 0;
      r.right = width;
    }
  } else if (p->format & 1) {
    // Bit 1 is DT_CENTER, so the middle stays: 100 to 180 widened to 120 gives 100 + 40 - 60 = 80,
    // hence 80 to 200.
    r.left = r.left + (r.right - r.left) / 2 - width / 2;
    if (r.left < 0) {
      r.left = 0;
      r.right = width;
    } else {
      r.right = r.left + width;
    }
  } else {
    r.right = r.left + width;
  }
  InvalidateUnion(c, old, r);
  WidenRect(c, r);
  return reinterpret_cast<intptr_t>(c);
}

// Moves only the right edge, and only outward; the height is left alone. A wrong kind or a null
// text returns 0 before the canvas is marked modified.
static intptr_t GrowToText(HWND window, KXDrawGob* gob, int kind) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != kind) return 0;
  KXDrawAttribute* font = *FontSlot(gob);
  const wchar_t* text = kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob)->text : PartOf<KXDrawTextPart>(gob)->text;
  if (!text) return 0;
  c->modified = 1;
  RECT* r = StoredRect(gob);
  int tw = 0, th = 0;
  if (kind == KXDRAW_GROUPBOX) {
    // One line: the carriage returns do not break the caption.
    MeasureText(c, font, text, &tw, &th);
    tw += 10;
  } else {
    MeasureText(c, font, text, &tw, &th);
  }
  const int charWidth = font ? font->font.charWidth : 4;
  int width = std::max(tw, charWidth);
  // Taking the current width turns the maximum below into no change.
  if (kind == KXDRAW_BUTTON && c->firstColumn) width = r->right - r->left;
  const RECT old = *r;
  // From 20 to 100, a needed width of 60 leaves the edge at 100 and one of 120 moves it to 140.
  r->right = std::max<LONG>(r->right, r->left + width);
  InvalidateUnion(c, old, *r);
  WidenRect(c, *r);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawButtonTextResize(HWND window, KXDrawGob* gob) {
  return GrowToText(window, gob, KXDRAW_BUTTON);
}
KXDRAW_API intptr_t kxDrawGroupBoxTextResize(HWND window, KXDrawGob* gob) {
  return GrowToText(window, gob, KXDRAW_GROUPBOX);
}
