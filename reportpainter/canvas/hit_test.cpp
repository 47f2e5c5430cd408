// What lies under the mouse on the canvas (a gob, a handle of the highlighted gob, a band
// bar, a layout-column line) and its cursor; the highlight handles, the drag outline, the
// repaint queue, and the lasso mode switch.
#include <windows.h>

#include <stdlib.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

// One pending repaint: the normalized document rectangle of a gob, kept in a singly linked list
// whose ends are c->invalidation.head and tail. Document pixels are stored, so a scroll or zoom
// between queueing and flushing is still honoured.
struct QueueEntry {
  QueueEntry* next;
  RECT rect;
};

// A loose group is handled as its members: the hit test, handles, outline and repaint queue all
// recurse into it. A group that is not loose acts as one rectangle.
bool IsLoose(const KXDrawGob* gob) { return gob->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(gob)->loose; }

// Zoom 0 means unzoomed. At zoom 50 the bar is 15 * 50 / 100 = 7 pixels, rounded down; in label
// mode it is 0, which leaves the bar rectangle empty and so impossible to hit.
int BarHeight(const KXDrawCanvas* c) {
  const int bar = c->labelMode ? 0 : KXDRAW_BAR_HEIGHT;
  return c->zoom ? bar * c->zoom / 100 : bar;
}

// A rectangle kept above its band's bar: a gob wholly under the bar is never hit.
void LimitToBand(const KXDrawCanvas* c, const KXDrawGob* gob, RECT* r) {
  // Band values up to 32 are layer numbers, not pointers, so they must be ruled out before
  // gob->band is read.
  if (!gob->band || reinterpret_cast<uintptr_t>(gob->band) <= KXDRAW_MAX_INVALID_BAND) return;
  const LONG p = ScreenY(c, gob->band->bottom);
  if (r->top >= p) r->top = p - 1;
  if (r->bottom >= p) r->bottom = p - 1;
  // Both edges clamped to the same row means nothing shows above the bar, so the rectangle is
  // turned inside out and PtInRect fails. With the bar at 200, a gob from 210 to 230 becomes 199
  // to 199, then 199 to 198.
  if (r->top == p - 1 && r->bottom == p - 1) r->bottom = p - 2;
}

// Tests a point against a line in two steps: first the bounding box of the ends, then the distance
// to the line measured along x and along y. Either distance below 9 pixels is enough, so steep and
// flat lines are equally easy to pick.
bool LineHit(KXDrawCanvas* c, KXDrawGob* gob, POINT pt) {
  const auto* p = PartOf<KXDrawLinePart>(gob);
  const int16_t x1 = static_cast<int16_t>(ScreenX(c, p->x1)), y1 = static_cast<int16_t>(ScreenY(c, p->y1));
  const int16_t x2 = static_cast<int16_t>(ScreenX(c, p->x2)), y2 = static_cast<int16_t>(ScreenY(c, p->y2));
  RECT r = Normalized({x1, y1, x2, y2});
  LimitToBand(c, gob, &r);
  // A thin side reaches the whole distance the test below takes.
  if (r.right - r.left < 8) {
    r.left = r.left > 8 ? r.left - 8 : 0;
    r.right += 8;
  }
  if (r.bottom - r.top < 8) {
    r.top = r.top > 8 ? r.top - 8 : 0;
    r.bottom += 8;
  }
  if (!PtInRect(&r, pt)) return false;
  // A zero difference is replaced by 1 to keep the divisions below defined for horizontal and
  // vertical lines.
  const int dy = y1 - y2 ? y1 - y2 : 1;
  const int dx = x2 - x1 ? x2 - x1 : 1;
  // The line's x at the point's height, and below it the line's y at the point's x. For a line
  // from (10,10) to (110,60) and the point (60,35), dy is -50 and dx is 100, giving lineX = 10 +
  // 100 * -25 / -50 = 60 and lineY = 10 + 50 * 50 / 100 = 35: an exact hit.
  const int lineX = x1 + dx * (y1 - pt.y) / dy;
  const int lineY = y1 - dy * (pt.x - x1) / dx;
  return abs(lineX - pt.x) < 9 || abs(lineY - pt.y) < 9;
}

// Walks from the end of the list backwards, so of several overlapping gobs the one latest in the
// list wins. Members of a loose group are searched at the group's own place in that order, and a
// miss there goes on with the gob before the group.
KXDrawGob* GobAtIn(KXDrawCanvas* c, KXDrawGob* last, POINT pt) {
  for (KXDrawGob* gob = last; gob; gob = gob->prior) {
    if (IsLoose(gob)) {
      if (KXDrawGob* m = GobAtIn(c, PartOf<KXDrawGroupPart>(gob)->last, pt)) return m;
      continue;
    }
    if (gob->kind == KXDRAW_LINE) {
      if (LineHit(c, gob, pt)) return gob;
      continue;
    }
    RECT r = Normalized(ClientRect(c, gob));
    LimitToBand(c, gob, &r);
    if (PtInRect(&r, pt)) return gob;
  }
  return nullptr;
}

// Descends into every group, loose or not, because only single gobs on layer 2 count here.
// BandBarAt uses the answer to let a foreground gob take the click from a bar beneath it.
bool ForegroundGobAt(KXDrawCanvas* c, KXDrawGob* first, POINT pt) {
  for (KXDrawGob* gob = first; gob; gob = gob->next) {
    if (gob->kind == KXDRAW_GROUP && ForegroundGobAt(c, PartOf<KXDrawGroupPart>(gob)->first, pt)) return true;
    if (gob->layer != 2 || gob->kind == KXDRAW_GROUP) continue;
    RECT r = Normalized(ClientRect(c, gob));
    // The handles of the highlighted gob lie outside its rectangle, so they must be covered too,
    // or a bar under a handle would take the click.
    if (gob == c->highlightedGob) InflateRect(&r, c->handleWidth, c->handleHeight);
    if (PtInRect(&r, pt)) return true;
  }
  return false;
}

// The two handle squares of a line: beside its ends, away from the line.
void LineHandles(KXDrawCanvas* c, KXDrawGob* gob, RECT* first, RECT* second) {
  const auto* p = PartOf<KXDrawLinePart>(gob);
  const POINT a = {ScreenX(c, p->x1), ScreenY(c, p->y1)}, b = {ScreenX(c, p->x2), ScreenY(c, p->y2)};
  const int w = c->handleWidth, h = c->handleHeight;
  // The squares are placed by which end is further left, then handed back by end: first belongs to
  // (x1, y1) even when that is the right end. With 6-pixel handles and ends (10,50) and (100,20),
  // first is (4,44)-(10,50) and second is (100,20)-(106,26).
  const bool firstLeft = a.x <= b.x;
  const POINT left = firstLeft ? a : b, right = firstLeft ? b : a;
  const RECT l = {left.x - w, left.y - h, left.x, left.y}, r = {right.x, right.y, right.x + w, right.y + h};
  *first = firstLeft ? l : r;
  *second = firstLeft ? r : l;
}

// Half-open on both axes like PtInRect: the low edge counts, the high edge does not.
bool InZone(POINT pt, LONG x0, LONG x1, LONG y0, LONG y1) { return pt.x >= x0 && pt.x < x1 && pt.y >= y0 && pt.y < y1; }

// The handle zone of a highlighted rectangle under a point: 0 inside or away from it.
int RectZone(const RECT& r, POINT pt) {
  // The inside is ruled out first, so only the outer part of each 8-pixel zone can start a resize
  // and a press on the body stays a move.
  if (PtInRect(&r, pt)) return 0;
  const RECT wide = {r.left - 4, r.top - 4, r.right + 4, r.bottom + 4};
  if (!PtInRect(&wide, pt)) return 0;
  // Corners come before sides because the side zones run through the corners as well. For a
  // rectangle (100,100)-(200,150), the point (98,98) is corner 1, while (98,120) falls through to
  // the left side, 7.
  if (InZone(pt, r.left - 4, r.left + 4, r.top - 4, r.top + 4)) return 1;
  if (InZone(pt, r.right - 4, r.right + 4, r.top - 4, r.top + 4)) return 2;
  if (InZone(pt, r.left - 4, r.left + 4, r.bottom - 4, r.bottom + 4)) return 4;
  if (InZone(pt, r.right - 4, r.right + 4, r.bottom - 4, r.bottom + 4)) return 5;
  if (InZone(pt, r.left - 4, r.left + 4, r.top - 4, r.bottom + 4)) return 7;
  if (InZone(pt, r.right - 4, r.right + 4, r.top - 4, r.bottom + 4)) return 8;
  if (InZone(pt, r.left - 4, r.right + 4, r.top - 4, r.top + 4)) return 3;
  if (InZone(pt, r.left - 4, r.right + 4, r.bottom - 4, r.bottom + 4)) return 6;
  return 0;
}

// An overload beside the Win32 function of the same name, taking a reference. Inverting the same
// area twice restores it, so one call draws a handle and the next removes it.
void InvertRect(HDC dc, const RECT& r) { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT); }

void OutlineOf(KXDrawCanvas* c, KXDrawGob* gob, HDC dc) {
  if (IsLoose(gob)) {
    for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) OutlineOf(c, m, dc);
    return;
  }
  // The gob itself has not moved yet; the outline shows it with the accepted move subtracted. A
  // delta of 10 on left and right takes 100-200 to 90-190, and -20 on the right alone widens it by
  // 20.
  const int32_t* d = c->acceptedMove;
  if (gob->kind == KXDRAW_LINE) {
    const auto* p = PartOf<KXDrawLinePart>(gob);
    POINT a = {ScreenX(c, p->x1 - d[0]), ScreenY(c, p->y1 - d[1])};
    POINT b = {ScreenX(c, p->x2 - d[2]), ScreenY(c, p->y2 - d[3])};
    // LineTo leaves out its end pixel, so the line is drawn from its left end whichever end is
    // stored first.
    if (b.x < a.x) {
      const POINT t = a;
      a = b;
      b = t;
    }
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    return;
  }
  const RECT doc = DocumentRect(c, gob);
  const RECT r = Normalized({ScreenX(c, doc.left - d[0]), ScreenY(c, doc.top - d[1]), ScreenX(c, doc.right - d[2]),
                             ScreenY(c, doc.bottom - d[3])});
  if (gob->kind == KXDRAW_ELLIPSE) {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  } else if (gob->kind == KXDRAW_ROUNDRECT) {
    const auto* p = PartOf<KXDrawShapePart>(gob);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, p->cornerWidth, p->cornerHeight);
  } else {
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
}

}  // namespace

namespace kxgvd {

KXDrawGob* GobAt(KXDrawCanvas* c, POINT client) { return GobAtIn(c, c->lastGob, client); }

// More than a query: the answer, null included, is stored in resizingBand, which the button
// handlers read afterwards. Bars cannot be hit while a single graph or OLE gob takes over the
// canvas.
KXDrawBand* BandBarAt(KXDrawCanvas* c, POINT client) {
  KXDrawBand* answer = nullptr;
  if (!c->graphOnly && !c->oleOnly && !(c->foregroundUsed && ForegroundGobAt(c, c->firstGob, client))) {
    for (KXDrawBand* b = c->firstBand; b && !answer; b = b->next) {
      const RECT r = BandBarRect(c, b);
      if (PtInRect(&r, client)) answer = b;
    }
  }
  c->resizingBand = answer;
  return answer;
}

RECT BandBarRect(const KXDrawCanvas* c, const KXDrawBand* b) {
  const int h = BarHeight(c);
  // With orientation 0 the band's bottom field holds an x position and the bar stands upright over
  // the full client height; otherwise the bar lies across the full width.
  if (b->orientation == 0) {
    const LONG x = ScreenX(c, b->bottom);
    return {x, 0, x + h, c->clientHeight};
  }
  const LONG y = ScreenY(c, b->bottom);
  return {0, y, c->clientWidth, y + h};
}

// Like BandBarAt, stores its answer in movingColumn, null when no line is near. The first column
// in list order wins where zones overlap.
KXDrawColumn* ColumnAt(KXDrawCanvas* c, POINT client) {
  // Half the sizing-frame width, rounded up, on each side of the line: a frame of 4 gives 2, so
  // the zone is 4 pixels wide.
  const int half = (GetSystemMetrics(SM_CXFRAME) + 1) / 2;
  const LONG bottom = c->lastBand ? ScreenY(c, c->lastBand->bottom) : c->clientHeight;
  KXDrawColumn* answer = nullptr;
  for (KXDrawColumn* col = c->firstColumn; col && !answer; col = col->next) {
    const LONG x = ScreenX(c, col->boundary);
    if (InZone(client, x - half, x + half, 0, bottom)) answer = col;
  }
  c->movingColumn = answer;
  return answer;
}

// Bars come first, then column lines, then the handles of the highlighted gob. The order decides
// who gets an overlapped point, and the calls leave resizingBand and movingColumn up to date for
// the caller.
int HitZone(KXDrawCanvas* c, POINT client, HCURSOR* cursor) {
  // Arrow, west-east, north-south, north-east/south-west, north-west/south-east, cross.
  static const int kCursorOf[13] = {0, 4, 3, 2, 3, 4, 2, 1, 1, 1, 2, 5, 5};
  int code = 0;
  if (KXDrawBand* band = BandBarAt(c, client)) {
    // ColumnAt is not run on this path, so a column left from an earlier hit must be cleared here,
    // or a press on the bar would also carry a moving column.
    c->movingColumn = nullptr;
    code = band->orientation == 0 ? 9 : 10;
  } else if (ColumnAt(c, client)) {
    *cursor = c->columnCursor;
    // Returned directly because 13 lies past the end of kCursorOf, which covers codes 0 to 12; a
    // column line has its own cursor.
    return 13;
  } else if (KXDrawGob* gob = c->highlightedGob) {
    if (gob->kind == KXDRAW_LINE) {
      RECT first, second;
      LineHandles(c, gob, &first, &second);
      if (PtInRect(&first, client)) code = 11;
      else if (PtInRect(&second, client)) code = 12;
    } else if (!IsLoose(gob)) {
      code = RectZone(Normalized(ClientRect(c, gob)), client);
    }
  }
  *cursor = c->cursors[kCursorOf[code]];
  return code;
}

int UpdateHit(KXDrawCanvas* c, POINT client) {
  HCURSOR cursor = nullptr;
  const int code = HitZone(c, client, &cursor);
  SetCursor(cursor);
  c->currentCursor = cursor;
  c->hitArea = static_cast<uint16_t>(code);
  return code;
}

void QueueGob(KXDrawCanvas* c, KXDrawGob* gob) {
  if (IsLoose(gob)) {
    for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) QueueGob(c, m);
    return;
  }
  auto* e = static_cast<QueueEntry*>(Alloc(c, sizeof(QueueEntry)));
  // Without memory for an entry the gob is invalidated at once instead, so its repaint is not
  // lost.
  if (!e) {
    InvalidateGob(c, gob);
    return;
  }
  e->rect = Normalized(DocumentRect(c, gob));
  if (c->invalidation.tail) static_cast<QueueEntry*>(c->invalidation.tail)->next = e;
  else c->invalidation.head = e;
  c->invalidation.tail = e;
}

// Converts the queued rectangles with the scroll and zoom of this moment, invalidates them and
// empties the list. Callers that move a gob queue it before and after, so that both its old and
// new place are repainted.
void FlushQueue(KXDrawCanvas* c) {
  for (auto* e = static_cast<QueueEntry*>(c->invalidation.head); e;) {
    QueueEntry* next = e->next;
    RECT r = {ScreenX(c, e->rect.left), ScreenY(c, e->rect.top), ScreenX(c, e->rect.right), ScreenY(c, e->rect.bottom)};
    // HighlightGob's squares reach handleWidth + 1 beyond the rectangle; the margin of 2 covers
    // them with a pixel to spare.
    InflateRect(&r, c->handleWidth + 2, c->handleHeight + 2);
    InvalidateShown(c->window, &r, TRUE);
    Free(c, e);
    e = next;
  }
  c->invalidation.head = c->invalidation.tail = nullptr;
}

// Works by inversion, so a second call with the gob in the same place takes the handles away
// again. Moving the gob between the two calls would leave the old squares on the screen.
void HighlightGob(KXDrawCanvas* c, KXDrawGob* gob, HDC dc) {
  if (IsLoose(gob)) {
    for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) HighlightGob(c, m, dc);
    return;
  }
  if (gob->kind == KXDRAW_LINE) {
    RECT first, second;
    LineHandles(c, gob, &first, &second);
    InvertRect(dc, first);
    InvertRect(dc, second);
    return;
  }
  RECT r = Normalized(ClientRect(c, gob));
  InflateRect(&r, 1, 1);
  const int w = c->handleWidth, h = c->handleHeight;
  InvertRect(dc, {r.left - w, r.top - h, r.left, r.top});
  InvertRect(dc, {r.right, r.bottom, r.right + w, r.bottom + h});
  InvertRect(dc, {r.right, r.top - h, r.right + w, r.top});
  InvertRect(dc, {r.left - w, r.bottom, r.left, r.bottom + h});
}

// Draws the outline in XOR mode on a device context the caller owns and puts back its pen, brush
// and drawing mode. The pen has to be selected out before it can be deleted.
void DragOutline(KXDrawCanvas* c, KXDrawGob* gob, HDC dc) {
  const int oldRop = SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  OutlineOf(c, gob, dc);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldRop);
}

// The XOR drawing makes each second call erase the first, provided acceptedMove is unchanged in
// between. While dragging is set the device context is kept in dragDc; otherwise it is released
// straight after the drawing.
void ToggleOutline(KXDrawCanvas* c) {
  if (!c->highlightedGob) return;
  if (!c->dragDc) {
    // Every step of a drag draws on the same device context, made ready for the outline
    // once: the XOR pen and no brush.
    HDC dc = GetDC(c->window);
    if (!dc) return;
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    c->dragDc = dc;
  }
  OutlineOf(c, c->highlightedGob, c->dragDc);
  if (!c->dragging) ReleaseDragDc(c);
}

void ReleaseDragDc(KXDrawCanvas* c) {
  HDC dc = c->dragDc;
  if (!dc) return;
  c->dragDc = nullptr;
  // SelectObject hands back the pen ToggleOutline made, which is deleted only once the stock pen
  // has taken its place. dragDc is already null by then, so a repeated call does nothing.
  DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetROP2(dc, R2_COPYPEN);
  ReleaseDC(c->window, dc);
}

// Draws or erases the lasso rectangle by XOR; the corners must be the same for both calls. They
// are document pixels, converted here with the current scroll and zoom.
void ToggleLasso(KXDrawCanvas* c) {
  HDC dc = GetDC(c->window);
  const int oldRop = SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, ScreenX(c, c->lasso[0]), ScreenY(c, c->lasso[1]), ScreenX(c, c->lasso[2]), ScreenY(c, c->lasso[3]));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldRop);
  ReleaseDC(c->window, dc);
}

}  // namespace kxgvd

// Only switches the mode; a lasso is neither started nor erased here.
KXDRAW_API intptr_t kxDrawLasso(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->lassoMode = flag ? 1 : 0;
  return 1;
}
KXDRAW_API int32_t kxDrawLassoState(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<int32_t>(c->lassoMode) : 0;
}
KXDRAW_API int32_t kxDrawLassoRect(HWND window, RECT* out) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !c->lassoMode) return 0;
  if (out) {
    // The lasso may be dragged in any direction, so its corners are ordered before conversion:
    // {300, 200, 100, 50} becomes {100, 50, 300, 200}. A null out still gets the mode as the
    // answer.
    const RECT r = {
        c->lasso[0] < c->lasso[2] ? c->lasso[0] : c->lasso[2], c->lasso[1] < c->lasso[3] ? c->lasso[1] : c->lasso[3],
        c->lasso[0] < c->lasso[2] ? c->lasso[2] : c->lasso[0], c->lasso[1] < c->lasso[3] ? c->lasso[3] : c->lasso[1]};
    *out = {PxToLx(c, r.left), PyToLy(c, r.top), PxToLx(c, r.right), PyToLy(c, r.bottom)};
  }
  return 1;
}
