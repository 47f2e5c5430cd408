// Clicks and keys on the canvas: the left and right button-down, the keyboard's moves and
// the notifications that ask the owner before a change and tell it afterwards.
#include <windows.h>

#include "canvas/canvas_draw.h"
#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The gob of an object active in place, when it is the hit gob: its clicks are its own.
bool OleActiveHit(const KXDrawCanvas* c) {
  // Reads currentGob, the gob of the last hit, and needs bit 7 on both the canvas and the gob's
  // OLE part.
  const KXDrawGob* gob = c->currentGob;
  return (c->flags & 0x80) && gob && gob->kind == KXDRAW_OLE && (PartOf<KXDrawOlePart>(gob)->flags & 0x80);
}

void DocumentPoint(KXDrawCanvas* c, POINT client, int32_t* out) {
  out[0] = DocumentX(c, client.x);
  out[1] = DocumentY(c, client.y);
}

bool InBand(const KXDrawGob* gob) {
  return gob->band && reinterpret_cast<uintptr_t>(gob->band) > KXDRAW_MAX_INVALID_BAND;
}

void ClearPending(KXDrawCanvas* c) {
  for (int32_t& d : c->pendingMove) d = 0;
}

}  // namespace

namespace kxgvd {

void BandFeedbackStart(KXDrawCanvas* c);
void ColumnFeedback(KXDrawCanvas* c, int32_t x);

void LeftButtonDown(KXDrawCanvas* c, POINT client) {
  if (OleActiveHit(c)) return;
  if (Held(VK_SHIFT)) {
    // The owner reads the mouse-down point at code 1 (Shift repeats the last insertion).
    DocumentPoint(c, client, c->mouseDown);
    if (c->snapToGrid) SnapToGrid(c, &c->mouseDown[0], &c->mouseDown[1]);
    c->lassoMode = 1;
    StartLasso(c, client);
    return;
  }
  // Capture keeps the mouse messages coming when the pointer leaves the window during the drag.
  SetCapture(c->window);
  c->captured = 1;
  DocumentPoint(c, client, c->mouseDown);
  // dragPoint keeps the exact position; only mouseDown is snapped to the grid afterwards.
  c->dragPoint[0] = c->mouseDown[0];
  c->dragPoint[1] = c->mouseDown[1];
  if (c->snapToGrid) SnapToGrid(c, &c->mouseDown[0], &c->mouseDown[1]);
  c->dragging = 1;
  // UpdateHit has to run first, as it sets the resizingBand and movingColumn that the rest of the
  // method acts on.
  if (UpdateHit(c, client) == 0) {
    KXDrawGob* first = GobAt(c, client);
    // A nonzero answer from the owner lets the press on empty canvas go to a band's tree boxes or,
    // failing that, start a lasso. Zero treats it as an ordinary click.
    if (!first && Notify(c, KXDRAWN_EMPTY_CLICK)) {
      for (KXDrawBand* b = c->firstBand; b; b = b->next) {
        RECT expand{}, marker{};
        const int boxes = BandTreeBoxes(c, b, &expand, &marker);
        if (((boxes & 1) && PtInRect(&expand, client)) || ((boxes & 2) && PtInRect(&marker, client))) {
          c->resizingBand = b;
          Notify(c, KXDRAWN_BAND);
          c->dragging = 0;
          return;
        }
      }
      c->lassoMode = 1;
      StartLasso(c, client);
      return;
    }
    Notify(c, KXDRAWN_CLICK);
    // The owner may change the canvas while it handles the click, so the hit is looked up again; a
    // gob that was not there before is queued for painting.
    KXDrawGob* hit = GobAt(c, client);
    c->currentGob = hit;
    if (hit && hit != first) QueueGob(c, hit);
    Notify(c, KXDRAWN_HIT);
  }
  if (c->resizingBand) {
    Notify(c, KXDRAWN_BAND);
    // Tested again because the owner can change the state during the notification. A bandOldBottom
    // of -1 marks that no band is being resized.
    if (c->resizingBand) {
      c->bandOldBottom = c->resizingBand->bottom;
      BandFeedbackStart(c);
    }
  } else {
    c->bandOldBottom = -1;
    if (c->movingColumn) {
      c->columnOldPosition = c->movingColumn->boundary;
      Notify(c, KXDRAWN_COLUMN);
      if (c->movingColumn) ColumnFeedback(c, -100000);
    }
  }
  // The capture may have ended during the notifications above, and then no drag timer is started.
  // dragTimer stays 0 when SetTimer fails.
  if (c->highlightedGob && c->captured) {
    c->dragTimer = static_cast<uint16_t>(SetTimer(c->window, kDragTimer, 100, nullptr) ? kDragTimer : 0);
    QueueGob(c, c->highlightedGob);
  }
  c->outlineDrawn = 0;
}

void RightButtonDown(KXDrawCanvas* c, POINT client) {
  // A right press during a left-button drag is ignored, so that it cannot replace the drag's
  // mouseDown and hit state.
  if (c->dragging) return;
  DocumentPoint(c, client, c->mouseDown);
  if (c->snapToGrid) SnapToGrid(c, &c->mouseDown[0], &c->mouseDown[1]);
  if (UpdateHit(c, client) == 0) {
    c->currentGob = GobAt(c, client);
    Notify(c, KXDRAWN_HIT);
  } else if (c->resizingBand) {
    Notify(c, KXDRAWN_BAND);
  }
  Notify(c, KXDRAWN_RBUTTON);
}

void KeyDown(KXDrawCanvas* c, WPARAM key, LPARAM flags) {
  c->typedChar = 0;
  if (Held(VK_CONTROL)) return;
  const bool shift = Held(VK_SHIFT);
  KXDrawGob* gob = c->highlightedGob;
  if (key == VK_TAB) {
    Notify(c, shift ? KXDRAWN_BACKTAB : KXDRAWN_TAB);
    return;
  }
  if (key == VK_RETURN) {
    Notify(c, KXDRAWN_ENTER);
    return;
  }
  if (key == VK_DELETE) {
    if (gob) Notify(c, KXDRAWN_DELETE);
    return;
  }
  if (!gob || c->dragging || Zoomed(c)) return;
  if (key < VK_LEFT || key > VK_DOWN) {
    // The key is readable in typedChar only during the notification and is cleared straight after
    // it.
    c->typedChar = static_cast<uint32_t>(key);
    Notify(c, KXDRAWN_KEY);
    c->typedChar = 0;
    return;
  }
  const int repeat = LOWORD(flags);
  const bool across = key == VK_LEFT || key == VK_RIGHT;
  // With snapping, one key press moves a whole grid step: 3 repeats on a grid of 8 give 24 pixels.
  const int32_t n = c->snapToGrid ? static_cast<int16_t>(repeat * (across ? c->gridX : c->gridY)) : repeat;
  int32_t* d = c->pendingMove;
  switch (key) {
    case VK_LEFT:
      // Moves are subtracted from the coordinates, so positive values go left and up, negative
      // ones right and down.
      d[0] = d[2] = n;
      break;
    case VK_RIGHT:
      d[0] = d[2] = -n;
      break;
    case VK_UP:
      d[1] = d[3] = n;
      break;
    default:
      d[1] = d[3] = -n;
      break;
  }
  // With Shift the left and top edges stay put and the gob is resized: Shift+Right gives d[2] =
  // -1, which moves the right edge out by 1.
  if (shift) d[0] = d[1] = 0;
  if (shift && across && InBand(gob) && c->firstColumn && !c->movingColumn) {
    const LONG left = Normalized(DocumentRect(c, gob)).left;
    KXDrawColumn* col = c->firstColumn;
    while (col && col->boundary < left) col = col->next;
    if (!col) col = c->lastColumn;
    c->movingColumn = col;
    const int32_t old = col->boundary;
    col->boundary -= d[2];
    LayOutColumns(c, col, old);
    c->movingColumn = nullptr;
    ClearPending(c);
    return;
  }
  // Zero from the owner accepts the move. The old place is queued and flushed before MoveGob
  // changes the rectangle, the new place after it.
  if (Notify(c, KXDRAWN_MOVE_PROPOSED) == 0) {
    QueueGob(c, gob);
    FlushQueue(c);
    MoveGob(c, gob, d[0], d[1], d[2], d[3]);
    c->modified = 1;
    Notify(c, KXDRAWN_MOVED);
    QueueGob(c, gob);
    FlushQueue(c);
    UpdateWindow(c->window);
  }
  ClearPending(c);
}

}  // namespace kxgvd
