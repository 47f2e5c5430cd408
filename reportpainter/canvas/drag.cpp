// Tracking the mouse while the left button is held: moving and resizing the highlighted
// gob with the owner's consent and the grid's snapping, dragging a band bar or a layout
// column line, the lasso, auto-scrolling, and the button-up that ends it all.
#include <windows.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

constexpr int32_t kNoPoint = 2147483647;

bool AnyDelta(const int32_t* d) { return d[0] || d[1] || d[2] || d[3]; }

int BarHeight(const KXDrawCanvas* c) { return c->labelMode ? 0 : KXDRAW_BAR_HEIGHT; }

// A band's bar, inverted: drawn twice it is gone.
void InvertBar(KXDrawCanvas* c, const KXDrawBand* band) {
  RECT r = BandBarRect(c, band);
  r.left -= 2;
  r.right += 2;
  r.top += 1;
  r.bottom -= 1;
  HDC dc = GetDC(c->window);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
  ReleaseDC(c->window, dc);
}

void InvertColumnLine(KXDrawCanvas* c, const KXDrawColumn* col) {
  const int bottom = c->lastBand ? ScreenY(c, c->lastBand->bottom) + BarHeight(c) : c->clientHeight;
  HDC dc = GetDC(c->window);
  PatBlt(dc, ScreenX(c, col->boundary), 0, 1, bottom, DSTINVERT);
  ReleaseDC(c->window, dc);
}

// The lowest top of the band's own gobs (a loose group's members counted one by one), or
// -1 when the band holds none: its bar stops there, so that none ends below it.
int32_t LowestOwnTop(KXDrawCanvas* c, const KXDrawBand* band) {
  int32_t lowest = -1;
  auto take = [&](KXDrawGob* gob) {
    if (gob->band != band) return;
    const RECT r = Normalized(DocumentRect(c, gob));
    if (r.top > lowest) lowest = r.top;
  };
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    if (gob->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(gob)->loose) {
      for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) take(m);
    } else {
      take(gob);
    }
  }
  return lowest;
}

void BandFeedback(KXDrawCanvas* c, int32_t x, int32_t y) {
  KXDrawBand* band = c->resizingBand;
  const int h = BarHeight(c);
  int32_t position = (band->orientation == 0 ? x : y) - h / 2;
  const int32_t floor = band->prior ? band->prior->bottom + h : 0;
  if (position < floor) position = floor;
  if (band->orientation != 0) {
    const int32_t own = LowestOwnTop(c, band);
    if (position < own) position = own;
  }
  if (position < 0) position = 0;
  for (KXDrawBand* b = c->firstBand; b && b != band; b = b->next)
    if (b->bottom < c->bandOldBottom && position < b->bottom + h) return;
  if (position == band->bottom) return;
  InvertBar(c, band);
  band->bottom = position;
  c->modified = 1;
  InvertBar(c, band);
}

// The band bar's move applied to the gobs of the other bands below it and to those bands.
void ApplyBandMove(KXDrawCanvas* c, KXDrawBand* band, int32_t d) {
  const int32_t start = c->bandOldBottom;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    KXDrawBand* own = gob->band;
    if (gob->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(gob)->loose) {
      for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) {
        KXDrawBand* mb = m->band;
        if (reinterpret_cast<uintptr_t>(mb) > KXDRAW_MAX_INVALID_BAND && mb != band && mb->bottom >= start)
          MoveGob(c, m, 0, -d, 0, -d);
      }
      continue;
    }
    if (reinterpret_cast<uintptr_t>(own) > KXDRAW_MAX_INVALID_BAND && own != band && own->bottom >= start)
      MoveGob(c, gob, 0, -d, 0, -d);
  }
  for (KXDrawBand* b = c->firstBand; b; b = b->next)
    if (b != band && b->bottom > start) b->bottom += d;
  if (d) {
    WidenY(c, c->lastBand->bottom);
    c->modified = 1;
  }
  InvalidateAll(c, true);
  UpdateWindow(c->window);
  c->resizingBand = nullptr;
}

// The deltas of a drag step from the mouse-down point to (x, y), by hit code, with the
// grid's correction so that the dragged edges land on it.
void StepDeltas(KXDrawCanvas* c, KXDrawGob* gob, int32_t x, int32_t y, int32_t* d) {
  const int32_t dx = c->mouseDown[0] - x, dy = c->mouseDown[1] - y;
  d[0] = d[1] = d[2] = d[3] = 0;
  const int code = c->hitArea;
  switch (code) {
    case 0:
      d[0] = d[2] = dx;
      d[1] = d[3] = dy;
      break;
    case 1:
    case 11:
      d[0] = dx;
      d[1] = dy;
      break;
    case 2:
      d[1] = dy;
      d[2] = dx;
      break;
    case 3:
      d[1] = dy;
      break;
    case 4:
      d[0] = dx;
      d[3] = dy;
      break;
    case 5:
    case 12:
      d[2] = dx;
      d[3] = dy;
      break;
    case 6:
      d[3] = dy;
      break;
    case 7:
      d[0] = dx;
      break;
    case 8:
      d[2] = dx;
      break;
    default:
      return;
  }
  if (!c->snapToGrid) return;
  const RECT r = DocumentRect(c, gob);
  const bool useLeft = code == 0 || code == 1 || code == 11 || code == 4 || code == 7;
  const bool useTop = code == 0 || code == 1 || code == 11 || code == 2 || code == 3;
  int32_t sx = useLeft ? r.left : r.right, sy = useTop ? r.top : r.bottom;
  SnapToGrid(c, &sx, &sy);
  const int32_t cx = (useLeft ? r.left : r.right) - sx, cy = (useTop ? r.top : r.bottom) - sy;
  switch (code) {
    case 0:
    case 1:
    case 11:
      if (Notify(c, KXDRAWN_SNAP_X)) {
        d[0] += cx;
        d[2] += cx;
      }
      d[1] += cy;
      d[3] += cy;
      break;
    case 2:
      d[2] += cx;
      d[1] += cy;
      break;
    case 3:
      d[1] += cy;
      break;
    case 4:
      d[0] += cx;
      d[3] += cy;
      break;
    case 5:
    case 12:
      d[2] += cx;
      d[3] += cy;
      break;
    case 6:
      d[3] += cy;
      break;
    case 7:
      d[0] += cx;
      break;
    case 8:
      d[2] += cx;
      break;
  }
}

void GobDragStep(KXDrawCanvas* c, KXDrawGob* gob, int32_t x, int32_t y) {
  if (c->outlineDrawn) ToggleOutline(c);
  c->outlineDrawn = 1;
  int32_t* p = c->pendingMove;
  int32_t* a = c->acceptedMove;
  StepDeltas(c, gob, x, y, p);
  if (AnyDelta(p)) {
    if (Notify(c, KXDRAWN_MOVE_PROPOSED) == 0) {
      for (int i = 0; i < 4; ++i) a[i] = p[i];
      c->dragPoint[0] = x;
      c->dragPoint[1] = y;
    } else if (c->dragPoint[1] != kNoPoint) {
      p[1] = a[1];
      p[3] = a[3];
      if (p[0] || p[2]) {
        if (Notify(c, KXDRAWN_MOVE_PROPOSED) == 0) {
          for (int i = 0; i < 4; ++i) a[i] = p[i];
          c->dragPoint[0] = x;
        }
      }
      POINT back = {ScreenX(c, c->dragPoint[0]), ScreenY(c, c->dragPoint[1])};
      ClientToScreen(c->window, &back);
      SetCursorPos(back.x, back.y);
    }
  } else {
    // Back at the mouse-down point: the drag so far changes nothing.
    for (int i = 0; i < 4; ++i) a[i] = 0;
  }
  for (int i = 0; i < 4; ++i) p[i] = 0;
  ToggleOutline(c);
}

// The client point of the cursor and which sides of the client it lies beyond.
POINT CursorClient(KXDrawCanvas* c) {
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(c->window, &pt);
  return pt;
}

bool Inside(const KXDrawCanvas* c, POINT pt) {
  return pt.x >= 0 && pt.y >= 0 && pt.x <= c->clientWidth && pt.y <= c->clientHeight;
}

// Scrolls a line towards each side the point lies beyond; true when any was asked for.
bool ScrollToward(KXDrawCanvas* c, POINT* pt, bool clamp) {
  bool sent = false;
  if (pt->x < 0 && c->scrollX > 0) {
    if (clamp) pt->x = 0;
    SendMessageW(c->window, WM_HSCROLL, SB_LINELEFT, 0);
    sent = true;
  } else if (pt->x > c->clientWidth) {
    if (clamp) pt->x = c->clientWidth;
    SendMessageW(c->window, WM_HSCROLL, SB_LINERIGHT, 0);
    sent = true;
  }
  if (pt->y < 0 && c->scrollY > 0) {
    if (clamp) pt->y = 0;
    SendMessageW(c->window, WM_VSCROLL, SB_LINEUP, 0);
    sent = true;
  } else if (pt->y > c->clientHeight) {
    if (clamp) pt->y = c->clientHeight;
    SendMessageW(c->window, WM_VSCROLL, SB_LINEDOWN, 0);
    sent = true;
  }
  if (clamp) {
    if (pt->x < 0) pt->x = 0;
    if (pt->y < 0) pt->y = 0;
  }
  return sent;
}

}  // namespace

namespace kxgvd {

void BandFeedbackStart(KXDrawCanvas* c) { InvertBar(c, c->resizingBand); }

void ColumnFeedback(KXDrawCanvas* c, int32_t x) {
  KXDrawColumn* col = c->movingColumn;
  if (x == -100000) {
    InvertColumnLine(c, col);
    return;
  }
  if (x == col->boundary) return;
  InvertColumnLine(c, col);
  col->boundary = x;
  c->modified = 1;
  InvertColumnLine(c, col);
}

void MouseMove(KXDrawCanvas* c, WPARAM buttons, POINT client) {
  if ((c->flags & 0x80) && c->currentGob && c->currentGob->kind == KXDRAW_OLE &&
      (PartOf<KXDrawOlePart>(c->currentGob)->flags & 0x80))
    return;
  const POINT clamped = {client.x < 0 ? 0 : client.x, client.y < 0 ? 0 : client.y};
  int32_t x = DocumentX(c, clamped.x), y = DocumentY(c, clamped.y);
  if (c->snapToGrid) SnapToGrid(c, &x, &y);
  if (!(buttons & MK_LBUTTON) && c->dragging) {
    // The button went up where the canvas did not hear it: the drag ends as it stands.
    EndDrag(c);
    return;
  }
  // The message carries the keys as they were when the mouse moved.
  if (buttons & MK_CONTROL) return;
  if (c->resizingBand && c->bandOldBottom != -1 && c->dragging) {
    BandFeedback(c, x, y);
    Notify(c, KXDRAWN_BAND_RESIZING);
  } else if (c->movingColumn && c->columnOldPosition != -1 && c->dragging && c->captured) {
    ColumnFeedback(c, x);
  } else if (c->highlightedGob && c->dragging) {
    GobDragStep(c, c->highlightedGob, x, y);
  } else if (!c->dragging) {
    UpdateHit(c, client);
  }
}

void LeftButtonUp(KXDrawCanvas* c, POINT client) {
  // A click beside an object active in place asks the owner to deactivate it.
  if (OleClickOutside(c, client)) return;
  EndDrag(c);
}

void EndDrag(KXDrawCanvas* c) {
  if (c->captured) {
    ReleaseCapture();
    c->captured = 0;
  }
  if (c->dragTimer) {
    KillTimer(c->window, c->dragTimer);
    c->dragTimer = 0;
  }
  const bool wasDragging = c->dragging != 0;
  c->dragging = 0;
  ReleaseDragDc(c);
  if (c->resizingBand && wasDragging && c->bandOldBottom != -1) {
    KXDrawBand* band = c->resizingBand;
    const int32_t d = band->bottom - c->bandOldBottom;
    ApplyBandMove(c, band, d);
    c->bandOldBottom = -1;
    if (d > 1 || d < -1) {
      c->resizingBand = band;
      Notify(c, KXDRAWN_BAND_RESIZED);
      c->resizingBand = nullptr;
    }
  } else if (c->movingColumn && wasDragging && c->columnOldPosition != -1) {
    KXDrawColumn* col = c->movingColumn;
    const int32_t old = c->columnOldPosition;
    c->columnOldPosition = -1;
    if (col->boundary != old) LayOutColumns(c, col, old);
    else InvalidateAll(c, true);
    c->movingColumn = nullptr;
    UpdateWindow(c->window);
  } else if (c->outlineDrawn && c->highlightedGob && wasDragging) {
    KXDrawGob* gob = c->highlightedGob;
    int32_t* a = c->acceptedMove;
    if (AnyDelta(a)) {
      MoveGob(c, gob, a[0], a[1], a[2], a[3]);
      c->modified = 1;
      Notify(c, KXDRAWN_MOVED);
      for (int i = 0; i < 4; ++i) a[i] = 0;
    }
    FlushQueue(c);
    c->outlineDrawn = 0;
    if (c->highlightedGob) QueueGob(c, c->highlightedGob);
    FlushQueue(c);
    UpdateWindow(c->window);
  } else {
    for (int i = 0; i < 4; ++i) c->acceptedMove[i] = 0;
    FlushQueue(c);
  }
}

void StartLasso(KXDrawCanvas* c, POINT client) {
  SetCursor(c->cursors[0]);
  c->captured = 1;
  SetCapture(c->window);
  c->lassoTimer = static_cast<uint16_t>(SetTimer(c->window, kLassoTimer, 100, nullptr) ? kLassoTimer : 0);
  Notify(c, KXDRAWN_CLICK);
  c->lasso[0] = c->lasso[2] = DocumentX(c, client.x);
  c->lasso[1] = c->lasso[3] = DocumentY(c, client.y);
  ToggleLasso(c);
}

void LassoMove(KXDrawCanvas* c, POINT client) {
  if (!c->captured) return;
  ToggleLasso(c);
  c->lasso[2] = DocumentX(c, client.x < 0 ? 0 : client.x);
  c->lasso[3] = DocumentY(c, client.y < 0 ? 0 : client.y);
  ToggleLasso(c);
}

void LassoUp(KXDrawCanvas* c) {
  if (!c->captured) return;
  if (c->lassoTimer) {
    KillTimer(c->window, c->lassoTimer);
    c->lassoTimer = 0;
  }
  ToggleLasso(c);
  // The click is over: the mouse is free and keys work again while the owner picks what
  // the lasso holds.
  ReleaseCapture();
  c->captured = 0;
  c->dragging = 0;
  Notify(c, KXDRAWN_LASSO);
}

void TimerTick(KXDrawCanvas* c, UINT_PTR id) {
  if (id == 0) return;
  POINT pt = CursorClient(c);
  if (Inside(c, pt)) return;
  if (id == kLassoTimer) {
    ToggleLasso(c);
    ScrollToward(c, &pt, true);
    c->lasso[2] = DocumentX(c, pt.x);
    c->lasso[3] = DocumentY(c, pt.y);
    ToggleLasso(c);
    return;
  }
  if (c->outlineDrawn) ToggleOutline(c);
  const bool sent = ScrollToward(c, &pt, false);
  ToggleOutline(c);
  c->outlineDrawn = 1;
  if (sent) c->dragPoint[1] = kNoPoint;
}

}  // namespace kxgvd
