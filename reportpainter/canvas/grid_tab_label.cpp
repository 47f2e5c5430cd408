// The snap grid, the outline mode, tab-order editing with its numbered badges, and the label layout.
#include <windows.h>

#include <algorithm>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace kxgvd {

// Snaps a document point to the grid.
void SnapToGrid(KXDrawCanvas* c, int32_t* x, int32_t* y) {
  // Both steps are divisors here, and kxDrawSetGridXY keeps them at 4 or more. The x position is
  // cut down to the grid line at its left: with a step of 8, 21 becomes 16.
  const int gx = c->gridX, gy = c->gridY;
  *x = gx * (*x / gx);
  // Without bands, y goes to the nearest line instead of the one above: with a step of 8, 21
  // becomes 8 * (25 / 8) = 24.
  if (!c->firstBand) {
    *y = gy * ((*y + gy / 2) / gy);
    return;
  }
  // Each band is followed by a bar that takes up height in the document, except in label mode,
  // where no bar is counted.
  const int bar = c->labelMode ? 0 : KXDRAW_BAR_HEIGHT;
  for (KXDrawBand* b = c->firstBand; b; b = b->next) {
    // Picks the first band whose end, bar included, lies below the point. A point past the last
    // band matches none and keeps its y.
    if (b->bottom + bar <= *y) continue;
    // The grid starts anew at the top of each band. In label mode, with the prior band ending at
    // 100 and a step of 8, a y of 121 becomes 100 + 8 * 2 = 116.
    const int base = b->prior ? b->prior->bottom + bar : 0;
    *y = base + gy * ((*y - base) / gy);
    // In unit mode 0 the result lies one unit below the grid line, so 116 becomes 117.
    if (c->units == 0) *y += 1;
    return;
  }
}

// The tab work list sorted by tab order (stable) and renumbered 10, 20, 30 ...
void SortTabList(KXDrawTabList* list) {
  // Stability matters because numbers may repeat while the user edits: gobs with equal numbers
  // keep the order they had in the list.
  std::stable_sort(list->entries, list->entries + list->count,
                   [](const KXDrawGob* a, const KXDrawGob* b) { return a->tabOrder < b->tabOrder; });
}
void RenumberTabList(KXDrawTabList* list, bool setCurrent) {
  int16_t next = 10;
  bool first = true;
  for (int i = 0; i < list->count; ++i) {
    KXDrawGob* gob = list->entries[i];
    // Gobs with order 0 are out of the tab order, and the end mark has a meaning of its own, so
    // both keep their value and use up no number: 0, 3, 3, 7 becomes 0, 10, 20, 30.
    if (gob->tabOrder == 0 || gob->tabOrder == KXDRAW_TAB_END_MARK) continue;
    gob->tabOrder = next;
    next = static_cast<int16_t>(next + 10);
    // The current entry becomes the first numbered one. When no entry has a number, current is
    // left as it was.
    if (first && setCurrent) list->current = static_cast<uint16_t>(i);
    first = false;
  }
}

}  // namespace kxgvd

namespace {

KXDrawCanvas* Live(HWND window, KXDrawGob*& gob) {
  KXDrawCanvas* c = CanvasOf(window);
  gob = c ? LiveGob(c, gob) : nullptr;
  return c;
}

bool Append(KXDrawCanvas* c, KXDrawTabList* list, KXDrawGob* gob) {
  // Grows by ten places at a time. The old array is freed only after the copy, so a failed
  // allocation leaves the list whole and usable.
  if (list->count == list->capacity) {
    const int capacity = list->capacity + 10;
    auto** grown = static_cast<KXDrawGob**>(Alloc(c, sizeof(KXDrawGob*) * capacity));
    if (!grown) return false;
    std::copy(list->entries, list->entries + list->count, grown);
    Free(c, list->entries);
    list->entries = grown;
    list->capacity = static_cast<uint16_t>(capacity);
  }
  list->entries[list->count++] = gob;
  return true;
}

void Collect(KXDrawCanvas* c, KXDrawTabList* list, KXDrawGob* first, KXDrawBand* band) {
  for (KXDrawGob* gob = first; gob; gob = gob->next) {
    bool take = false;
    // A negative order keeps a gob out of the list.
    if (gob->tabOrder >= 0) {
      const int k = gob->kind;
      // With a band given, a gob is taken when it lies in that band or is of one of these kinds,
      // whatever its band. Without a band, the order alone decides.
      take = !band || gob->band == band || k == KXDRAW_BITMAP || k == KXDRAW_GRAPH || k == KXDRAW_GROUP ||
             k == KXDRAW_OLE || k == KXDRAW_REPORT || k == KXDRAW_TEXT || k == KXDRAW_BUTTON;
    }
    if (take) {
      if (!Append(c, list, gob)) return;
    } else if (gob->kind == KXDRAW_GROUP) {
      Collect(c, list, PartOf<KXDrawGroupPart>(gob)->first, band);
    }
  }
}

}  // namespace

KXDRAW_API intptr_t kxDrawSetGridXY(HWND window, int32_t x, int32_t y) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  // Cut to 16 bits before the test, so the limit applies to the value that is stored. Anything
  // below 4, negative steps included, becomes 4, which keeps SnapToGrid from dividing by zero.
  const int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  c->gridX = static_cast<uint16_t>(sx > 3 ? sx : 4);
  c->gridY = static_cast<uint16_t>(sy >= 4 ? sy : 4);
  InvalidateAll(c, true);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawShowGrid(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  // Only the flag is stored: unlike kxDrawSetGridXY, this asks for no repaint.
  c->showGrid = static_cast<uint32_t>(flag);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawSnapGrid(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->snapToGrid = static_cast<uint32_t>(flag);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API int32_t kxDrawGetGridX(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->gridX : 0;
}
KXDRAW_API int32_t kxDrawGetGridY(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->gridY : 0;
}
KXDRAW_API int32_t kxDrawGetGridShow(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<int32_t>(c->showGrid) : 0;
}
KXDRAW_API int32_t kxDrawGetGridSnap(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<int32_t>(c->snapToGrid) : 0;
}
KXDRAW_API intptr_t kxDrawOutline(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->outlineMode = flag ? 1u : 0u;
  InvalidateAll(c, false);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API int32_t kxDrawOutlineState(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? static_cast<int32_t>(c->outlineMode) : 0;
}

KXDRAW_API int32_t kxDrawGetTabOrder(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  // The -1 for an unknown gob can also be a real order, since kxDrawSetTabOrder accepts negative
  // numbers.
  return c && gob ? gob->tabOrder : -1;
}
KXDRAW_API intptr_t kxDrawSetTabOrder(HWND window, KXDrawGob* gob, int32_t number) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  gob->tabOrder = static_cast<int16_t>(number);
  c->modified = 1;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawStartTab(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->modified = 1;
  // An editing session still open is closed first, which renumbers its gobs and frees its list;
  // the new list is then built from those numbers.
  if (c->tabList) kxDrawStopTab(window);
  auto* list = static_cast<KXDrawTabList*>(Alloc(c, sizeof(KXDrawTabList)));
  if (!list) return 0;
  // The first digit typed will replace the current gob's number instead of extending it.
  list->newNumber = 1;
  Collect(c, list, c->firstGob, band ? LiveBand(c, band) : nullptr);
  SortTabList(list);
  RenumberTabList(list, true);
  // The list is attached only once it is sorted and numbered, so a failed allocation above leaves
  // the canvas out of tab mode.
  c->tabList = list;
  c->mode = 1;
  InvalidateAll(c, true);
  return static_cast<int16_t>(list->count);
}

KXDRAW_API intptr_t kxDrawStopTab(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !c->tabList) return 0;
  KXDrawTabList* list = c->tabList;
  // Sorting must come before renumbering, because the new numbers follow the list's order. This
  // turns what the user typed into clean steps of ten: 5, 12, 13 ends as 10, 20, 30.
  SortTabList(list);
  RenumberTabList(list, false);
  Free(c, list->entries);
  Free(c, list);
  c->tabList = nullptr;
  c->mode = 0;
  InvalidateAll(c, true);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawGetTabRect(HWND window, KXDrawGob* gob, RECT* out) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || !out) return -1;
  const RECT r = Normalized(ClientRect(c, gob));
  // The label's size is measured once for the bar font's object at the canvas's zoom: the
  // window's device context costs a round trip a control.
  KXDrawAttribute* bar = c->barFont;
  // The kept size holds only for the same font object and the same zoom. Without a bar font, or
  // before its object exists, the size is measured again on each call.
  if (!bar || !bar->gdi || c->tabDigitsFont != bar->gdi || c->tabDigitsZoom != c->zoom) {
    HDC dc = GetDC(c->window);
    HGDIOBJ old = nullptr;
    HFONT font = FontHandle(c, bar, dc);
    if (font) old = SelectObject(dc, font);
    // Four digits are the widest number the editor accepts, so every badge has room for its number
    // and all badges share one size.
    SIZE measured{};
    GetTextExtentPoint32W(dc, L"9999", 4, &measured);
    if (old) SelectObject(dc, old);
    ReleaseDC(c->window, dc);
    c->tabDigits = measured;
    c->tabDigitsFont = font;
    c->tabDigitsZoom = c->zoom;
  }
  const SIZE size = c->tabDigits;
  // The badge sits on the gob's top left corner and overlaps it by 2 pixels. With a text size of
  // 28 by 14 and a gob at 50, 100, it runs from 50 to 79 across and from 87 to 102 down.
  out->left = r.left;
  out->right = r.left + size.cx + 1;
  out->bottom = r.top + 2;
  out->top = out->bottom - (size.cy + 1);
  return 0;
}

KXDRAW_API int32_t kxDrawGetTabScreenRect(HWND window, KXDrawGob* gob, RECT* out) {
  KXDrawCanvas* c = Live(window, gob);
  // Success here also proves that c is not null, so the conversions below need no test of their
  // own.
  if (kxDrawGetTabRect(window, gob, out) != 0) return -1;
  out->left = ScreenX(c, out->left);
  out->top = ScreenY(c, out->top);
  out->right = ScreenX(c, out->right);
  out->bottom = ScreenY(c, out->bottom);
  return 0;
}

KXDRAW_API intptr_t kxDrawLabel(HWND window, int32_t type, int32_t width, int32_t height, int32_t, int32_t corner) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  // Types 1 to 3 pick the shape by index from the table; any other type turns label mode off and
  // puts the origin back to 0.
  if (type >= 1 && type <= 3) {
    static const uint32_t kShape[4] = {0, KXDRAW_ELLIPSE, KXDRAW_RECT, KXDRAW_ROUNDRECT};
    c->labelShape = kShape[type];
    c->labelHeight = static_cast<int16_t>(LyToPy(c, height));
    c->labelWidth = static_cast<int16_t>(LxToPx(c, width));
    // Only the rounded rectangle has corners, so the corner argument is ignored for the other
    // shapes.
    c->labelCornerHeight = static_cast<int16_t>(type == 3 ? LyToPy(c, corner) : 0);
    c->labelCornerWidth = static_cast<int16_t>(type == 3 ? LxToPx(c, corner) : 0);
    c->labelMode = 1;
    // A quarter of an inch of margin at the left and top: 24 pixels at 96 dpi.
    c->originX = static_cast<int16_t>(c->dpiX / 4);
    c->originY = static_cast<int16_t>(c->dpiY / 4);
  } else {
    c->labelMode = 0;
    c->originX = c->originY = 0;
  }
  InvalidateAll(c, false);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawLabelGetOffsets(HWND window, int16_t* outX, int16_t* outY) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  if (outX) *outX = c->originX;
  if (outY) *outY = c->originY;
  return reinterpret_cast<intptr_t>(c);
}

namespace kxgvd {

namespace {

void RepaintBadge(KXDrawCanvas* c, KXDrawGob* gob) {
  RECT r{};
  if (kxDrawGetTabRect(c->window, gob, &r) != 0) return;
  // A gob near the top edge has its badge partly above the window, so the badge is moved down at
  // its full height: -5 to 10 becomes 0 to 15. The bottom must be changed first, while top still
  // holds the offset.
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
  InflateRect(&r, 1, 1);
  InvalidateShown(c->window, &r, FALSE);
  // Paints at once instead of waiting for the next paint message, so the number keeps up with the
  // typing.
  UpdateWindow(c->window);
}

}  // namespace

// A character typed while tab-order editing is on: digits build the current number.
void TabEditorChar(KXDrawCanvas* c, wchar_t ch) {
  KXDrawTabList* list = c->tabList;
  if (!list || !list->count || ch < L'0' || ch > L'9') return;
  KXDrawGob* gob = list->entries[list->current];
  int base = 0;
  // The first digit after a move starts a new number; later ones are appended, so 12 followed by 3
  // gives 123.
  if (list->newNumber) {
    list->newNumber = 0;
  } else {
    // A number that already has four digits takes no more: the key beeps and the value stays. The
    // largest result is therefore 9999, which fits both the 16-bit field and the badge.
    if (gob->tabOrder >= 1000) {
      MessageBeep(0xFFFFFFFF);
      return;
    }
    base = gob->tabOrder * 10;
  }
  gob->tabOrder = static_cast<int16_t>(base + (ch - L'0'));
  c->modified = 1;
  RepaintBadge(c, gob);
}

// Backspace takes the current gob out of the tab order; Tab and Shift+Tab move on.
void TabEditorKey(KXDrawCanvas* c, WPARAM key) {
  KXDrawTabList* list = c->tabList;
  if (!list || !list->count) return;
  KXDrawGob* current = list->entries[list->current];
  if (key == VK_BACK) {
    // The number is now 0, so the next digit builds on 0 and gives the gob a new place.
    list->newNumber = 0;
    current->tabOrder = 0;
    c->modified = 1;
    RepaintBadge(c, current);
    return;
  }
  if (key != VK_TAB) return;
  // Digits typed since the last move may have changed the order, so the list is sorted before
  // stepping. That moves entries about and makes the old index stale, so the current gob is found
  // again by its pointer.
  SortTabList(list);
  int at = 0;
  for (int i = 0; i < list->count; ++i)
    if (list->entries[i] == current) at = i;
  const int n = list->count;
  int next = at;
  if (GetKeyState(VK_SHIFT) & 0x8000) {
    next = at == 0 ? n - 1 : at - 1;
    // Gobs with order 0 sort ahead of the numbered ones, so stepping back onto one means that the
    // numbered ones are used up, and the move wraps to the end: with 0, 10, 20, going back from 10
    // leads to 20.
    if (list->entries[next]->tabOrder == 0) next = n - 1;
  } else {
    next = at == n - 1 ? 0 : at + 1;
    int probe = next;
    // Going forward passes over entries with order 0 and wraps at the end. The count k stops the
    // search after one round when every entry is 0, and the plain neighbour is then used.
    for (int k = 0; k < n && list->entries[probe]->tabOrder == 0; ++k) probe = (probe + 1) % n;
    if (list->entries[probe]->tabOrder != 0) next = probe;
  }
  list->current = static_cast<uint16_t>(next);
  list->newNumber = 1;
  RepaintBadge(c, current);
  RepaintBadge(c, list->entries[next]);
}

// A click while tab-order editing is on picks the entry under the point.
void TabEditorClick(KXDrawCanvas* c, POINT client) {
  KXDrawTabList* list = c->tabList;
  if (!list) return;
  for (int i = 0; i < list->count; ++i) {
    KXDrawGob* gob = list->entries[i];
    bool hit = false;
    // A loose group is picked by a click anywhere on one of its members; every other entry is
    // picked by its badge alone. The first match in list order wins.
    if (gob->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(gob)->loose) {
      for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m && !hit; m = m->next) {
        const RECT r = Normalized(ClientRect(c, m));
        hit = PtInRect(&r, client) != FALSE;
      }
    } else {
      RECT r{};
      hit = kxDrawGetTabRect(c->window, gob, &r) == 0 && PtInRect(&r, client);
    }
    if (!hit) continue;
    KXDrawGob* old = list->entries[list->current];
    list->current = static_cast<uint16_t>(i);
    // Typing after the click replaces the picked gob's number. Both badges are repainted, since
    // the current entry has moved from one to the other.
    list->newNumber = 1;
    RepaintBadge(c, old);
    RepaintBadge(c, gob);
    return;
  }
}

}  // namespace kxgvd
