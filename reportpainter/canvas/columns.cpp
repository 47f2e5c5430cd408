// Layout columns: boundaries across all bands whose strips the gobs follow, and the
// re-indenting of the first column for reports with tree levels.
#include <windows.h>

#include <wchar.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

// A column begins one pixel after its left neighbour's boundary, so a boundary belongs to the
// column it closes. With a prior boundary of 99 the column starts at 100; the first column starts
// at 0.
int32_t StartOf(const KXDrawColumn* col) { return col->prior ? col->prior->boundary + 1 : 0; }

// Only the label of the gob's band is searched for the bracket, not the gob's own text. ColumnMove
// stretches or keeps such texts where it would shift other gobs.
bool BracketText(const KXDrawGob* gob) {
  return gob->kind == KXDRAW_TEXT && gob->band && gob->band->label && wcschr(gob->band->label, L'[');
}

void InvalidateLine(KXDrawCanvas* c, const KXDrawColumn* col) {
  const int x = ScreenX(c, col->boundary);
  const int bottom = c->lastBand ? ScreenY(c, c->lastBand->bottom) : c->clientHeight;
  // RECT's right side is exclusive, so this covers three pixels: the line and one on either side.
  RECT r = {x - 1, 0, x + 2, bottom};
  InvalidateShown(c->window, &r, TRUE);
}

// Applies a boundary change of `col` from `oldBoundary` to the gobs and later columns.
void ColumnMove(KXDrawCanvas* c, KXDrawColumn* col, int32_t oldBoundary, bool minimumRule, bool textException) {
  const int32_t start = StartOf(col);
  // A first column that shrinks may be refused. If a gob lying wholly inside it is no wider than
  // the loss, the old boundary is restored and nothing moves. From 100 to 60 the loss is 40, so a
  // gob 30 wide blocks the change.
  if (!col->prior && col->boundary < oldBoundary) {
    const int32_t shrink = oldBoundary - (col->boundary > 2 ? col->boundary : 2);
    for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
      const RECT r = Normalized(DocumentRect(c, gob));
      if (r.left >= 0 && r.right <= oldBoundary && r.right - r.left <= shrink) {
        InvalidateAll(c, true);
        col->boundary = oldBoundary;
        return;
      }
    }
  }
  if (start > oldBoundary) return;
  // Deletion switches this rule off, because it has to close the column down to its start.
  if (minimumRule && col->boundary < start + 2) col->boundary = start + 2;
  // MoveGob takes old minus new, so a positive d goes left. From 100 to 120 gives -20: gobs to the
  // right, and later the following boundaries, move 20 to the right.
  const int16_t d = static_cast<int16_t>(oldBoundary - col->boundary);
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    const RECT r = Normalized(DocumentRect(c, gob));
    const bool bracket = BracketText(gob);
    // Gobs wholly inside the strip keep their left edge and only their right edge follows the
    // boundary.
    if (r.left >= start && r.right <= oldBoundary) {
      MoveGob(c, gob, 0, 0, d, 0);
    } else if (r.left < start && r.right < oldBoundary) {
      continue;
    } else if (r.left <= start && r.right >= oldBoundary) {
      if (bracket && textException) continue;
      if (bracket) MoveGob(c, gob, 0, 0, d, 0);
      else MoveGob(c, gob, d, 0, d, 0);
    } else if (r.left > start && r.right > oldBoundary) {
      // Without the text exception, a bracket text at the very start of the column stretches
      // instead of shifting.
      if (bracket && !textException && (r.left == start + 1 || r.left == 2)) MoveGob(c, gob, 0, 0, d, 0);
      else MoveGob(c, gob, d, 0, d, 0);
    }
  }
  // The right extent is computed afresh from the gobs, so it can shrink as well as grow.
  int32_t maxX = -2147483647 - 1;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    const RECT r = Normalized(DocumentRect(c, gob));
    if (r.right > maxX) maxX = r.right;
  }
  if (c->firstGob) c->extentMaxX = maxX;
  // Shifting every later boundary by the same d keeps the widths of those columns. The owner is
  // notified only after this, when gobs and columns agree again.
  for (KXDrawColumn* later = col->next; later; later = later->next) later->boundary -= d;
  Notify(c, KXDRAWN_COLUMNS_LAID_OUT);
  InvalidateAll(c, true);
}

void Reindent(KXDrawCanvas* c, KXDrawColumn* col) {
  const int32_t start = StartOf(col);
  const int k = col->prior ? 1 : 2;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    // The loop ends at the first gob outside layer 0, so it relies on layer 0 gobs standing first
    // in the list.
    if (gob->layer != 0) break;
    const int kind = gob->kind;
    if (kind == KXDRAW_LINE || kind == KXDRAW_RECT || kind == KXDRAW_ROUNDRECT || kind == KXDRAW_BUTTON) continue;
    if (!gob->band) continue;
    const int32_t indent = gob->band->indentAfterLevel ? gob->band->levelEnd : gob->band->treeIndent;
    if (indent < 1) continue;
    const RECT r = Normalized(DocumentRect(c, gob));
    if (r.left < start || r.right > col->boundary) continue;
    // Only the first column adds the tree indent. With start 0 and indent 20 the target is 22; a
    // gob at 10 gets a left delta of -12, and its right edge stays.
    const int32_t target = start + k + (col->prior ? 0 : indent);
    MoveGob(c, gob, r.left - target, 0, 0, 0);
  }
}

}  // namespace

// The caller stores the new boundary in the column first and passes the old one here, as EndDrag
// does.
void kxgvd::LayOutColumns(KXDrawCanvas* c, KXDrawColumn* col, int32_t oldBoundary) {
  ColumnMove(c, col, oldBoundary, true, true);
}

KXDRAW_API KXDrawColumn* kxDrawColumn(HWND window, int32_t position, int32_t boundary, int32_t width) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  auto* col = static_cast<KXDrawColumn*>(Alloc(c, sizeof(KXDrawColumn)));
  if (!col) return nullptr;
  c->modified = 1;
  col->boundary = LxToPx(c, boundary);
  const int32_t at = LxToPx(c, position);
  KXDrawColumn* after = nullptr;
  // A column with an equal boundary counts as lying before, so the new one goes after it.
  for (KXDrawColumn* k = c->firstColumn; k; k = k->next)
    if (k->boundary <= at) after = k;
  col->prior = after;
  col->next = after ? after->next : c->firstColumn;
  if (col->next) col->next->prior = col;
  else c->lastColumn = col;
  if (after) after->next = col;
  else c->firstColumn = col;
  AddLive(c, col);
  if (width) {
    c->movingColumn = col;
    // Given a width, the column opens from zero size and pushes its surroundings aside; the
    // boundary argument is then overwritten. After a prior boundary of 99, a width of 50 pixels
    // moves it from 100 to 150.
    const int32_t old = StartOf(col);
    c->columnOldPosition = old;
    col->boundary = old + LxToPx(c, width);
    ColumnMove(c, col, old, true, true);
    c->movingColumn = nullptr;
    c->columnOldPosition = -1;
  }
  // This must follow ColumnMove, which resets the right extent from the gobs alone.
  WidenX(c, col->boundary);
  InvalidateLine(c, col);
  return col;
}

KXDRAW_API intptr_t kxDrawColumnDelete(HWND window, KXDrawColumn* column, int32_t deleteGobs, void* painter) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || c->printing) return 0;
  c->modified = 1;
  // A null column removes all columns but leaves the gobs where they are.
  if (!column) {
    while (KXDrawColumn* k = c->firstColumn) {
      c->firstColumn = k->next;
      RemoveLive(c, k);
      Free(c, k);
    }
    c->lastColumn = nullptr;
    InvalidateAll(c, true);
    return 0;
  }
  column = LiveColumn(c, column);
  if (!column) return 0;
  (void)painter;
  InvalidateLine(c, column);
  if (deleteGobs) {
    const int32_t previous = column->prior ? column->prior->boundary : 0;
    for (KXDrawGob* gob = c->firstGob; gob;) {
      KXDrawGob* next = gob->next;
      // Adding the scroll position turns the client coordinate into a document one, comparable
      // with the boundaries.
      const int left = ClientRect(c, gob).left + c->scrollX;
      if (left < column->boundary && left >= previous) kxDrawGobDelete(window, gob, 0);
      gob = next;
    }
    const int32_t old = column->boundary;
    // The emptied strip is closed by moving its boundary to its own start. With 100 as start and
    // 150 as boundary, everything after it moves 50 to the left.
    column->boundary = StartOf(column);
    ColumnMove(c, column, old, false, true);
  }
  if (column->prior) column->prior->next = column->next;
  else c->firstColumn = column->next;
  if (column->next) column->next->prior = column->prior;
  else c->lastColumn = column->prior;
  RemoveLive(c, column);
  Free(c, column);
  if (deleteGobs) {
    InvalidateAll(c, true);
    UpdateWindow(c->window);
  }
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API KXDrawColumn* kxDrawColumnGet(HWND window, int32_t x) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  const int32_t px = LxToPx(c, x);
  // The boundary pixel still belongs to its column: with 99 and 199, x 99 finds the first and 100
  // the second. Beyond the last boundary the last column answers.
  for (KXDrawColumn* k = c->firstColumn; k; k = k->next)
    if (k->boundary >= px) return k;
  return c->lastColumn;
}

KXDRAW_API int32_t kxDrawColumnPosition(HWND window, KXDrawColumn* column, int32_t* outX, int32_t* outWidth) {
  KXDrawCanvas* c = CanvasOf(window);
  column = c ? LiveColumn(c, column) : nullptr;
  if (!column) return 0;
  if (outX) *outX = PxToLx(c, StartOf(column));
  if (outWidth)
    *outWidth = PxToLx(c, column->prior ? column->boundary - column->prior->boundary : column->boundary + 1);
  return 1;
}

KXDRAW_API uint32_t kxDrawColumnSplit(HWND window, KXDrawColumn* column) {
  KXDrawCanvas* c = CanvasOf(window);
  column = c ? LiveColumn(c, column) : nullptr;
  return column ? column->split : 0;
}

KXDRAW_API int32_t kxDrawGVTreeLevelChange(HWND window, int32_t delta) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  if (!c->firstColumn) return 1;
  c->modified = 1;
  KXDrawColumn* first = c->firstColumn;
  const int32_t old = first->boundary;
  // The delta is added as pixels, without conversion from logical units.
  first->boundary += delta;
  ColumnMove(c, first, old, true, false);
  Reindent(c, first);
  InvalidateAll(c, true);
  UpdateWindow(c->window);
  return 1;
}

KXDRAW_API int32_t kxDrawGVTreeAddFirstColumn(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  band = LiveBand(c, band);
  const int32_t amount = kxDrawGetSectionGobMinX(band);
  kxDrawGVTreeLevelChange(window, amount);
  if (!c->firstColumn) return 1;
  Reindent(c, c->firstColumn);
  // The column was widened by this amount to make room for re-indenting; now the same amount is
  // taken back.
  const int32_t old = c->firstColumn->boundary;
  c->firstColumn->boundary -= amount;
  ColumnMove(c, c->firstColumn, old, true, false);
  InvalidateAll(c, true);
  UpdateWindow(c->window);
  return 1;
}

KXDRAW_API intptr_t kxMoveLevelColumnGobsToFirstColumn(HWND window, void* painter) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  // Which bands are group headers and trailers only the painter knows; without it nothing moves.
  (void)painter;
  return reinterpret_cast<intptr_t>(c);
}
