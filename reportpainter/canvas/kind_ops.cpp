// The kind parts of gobs and the seven per-kind operation tables: highlight, drag outline,
// print, move, client rectangle, document rectangle and draw, each indexed by kind code.
#include <windows.h>

#include "canvas/canvas_draw.h"
#include "canvas/canvas_internal.h"

namespace kxgvd {

// The bytes that follow the gob header for a kind, in step with the PartOf casts. 0 stands for an
// unknown kind.
size_t PartSize(int kind) {
  switch (kind) {
    case KXDRAW_ARC:
    case KXDRAW_CHORD:
    case KXDRAW_PIE:
      return sizeof(KXDrawArcPart);
    case KXDRAW_BITMAP:
      return sizeof(KXDrawBitmapPart);
    case KXDRAW_CHECKBOX:
      return sizeof(KXDrawCheckPart);
    case KXDRAW_ELLIPSE:
    case KXDRAW_RECT:
    case KXDRAW_ROUNDRECT:
      return sizeof(KXDrawShapePart);
    case KXDRAW_GRAPH:
      return sizeof(KXDrawGraphPart);
    case KXDRAW_GROUP:
      return sizeof(KXDrawGroupPart);
    case KXDRAW_LINE:
      return sizeof(KXDrawLinePart);
    case KXDRAW_OLE:
      return sizeof(KXDrawOlePart);
    case KXDRAW_RADIO:
      return sizeof(KXDrawRadioPart);
    case KXDRAW_REPORT:
      return sizeof(KXDrawReportPart);
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return sizeof(KXDrawTextPart);
    case KXDRAW_BUTTON:
      return sizeof(KXDrawButtonPart);
    default:
      return 0;
  }
}

// The address of the rectangle inside the part, so callers can change it in place. Lines and
// groups answer null because they keep end points or extents instead; their table entries must not
// use the functions for rectangle kinds.
RECT* StoredRect(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_ARC:
    case KXDRAW_CHORD:
    case KXDRAW_PIE:
      return &PartOf<KXDrawArcPart>(gob)->rect;
    case KXDRAW_BITMAP:
      return &PartOf<KXDrawBitmapPart>(gob)->rect;
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->rect;
    case KXDRAW_ELLIPSE:
    case KXDRAW_RECT:
    case KXDRAW_ROUNDRECT:
      return &PartOf<KXDrawShapePart>(gob)->rect;
    case KXDRAW_GRAPH:
      return &PartOf<KXDrawGraphPart>(gob)->rect;
    case KXDRAW_OLE:
      return &PartOf<KXDrawOlePart>(gob)->rect;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->rect;
    case KXDRAW_REPORT:
      return &PartOf<KXDrawReportPart>(gob)->rect;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->rect;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->rect;
    default:
      return nullptr;
  }
}

// These four predicates mirror the slot functions below: a kind passes exactly when FontSlot,
// BrushSlot, PenSlot or BkSlot gives it a slot. A new kind has to be entered in both places.
bool IsFontKind(int k) {
  return k == KXDRAW_CHECKBOX || k == KXDRAW_RADIO || k == KXDRAW_TEXT || k == KXDRAW_BUTTON || k == KXDRAW_GROUPBOX;
}
bool IsShapeKind(int k) {
  return k == KXDRAW_CHORD || k == KXDRAW_ELLIPSE || k == KXDRAW_PIE || k == KXDRAW_RECT || k == KXDRAW_ROUNDRECT;
}
bool IsPenKind(int k) { return k == KXDRAW_ARC || k == KXDRAW_LINE || IsShapeKind(k); }
bool IsBkKind(int k) {
  return k == KXDRAW_ARC || k == KXDRAW_CHECKBOX || k == KXDRAW_LINE || k == KXDRAW_RADIO || k == KXDRAW_TEXT ||
         k == KXDRAW_BUTTON || k == KXDRAW_GROUPBOX || IsShapeKind(k);
}

// Like the three slot functions after it, returns the address of the pointer, not the attribute,
// so a caller can replace the attribute. Null means the kind has no such attribute.
KXDrawAttribute** FontSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->font;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->font;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->font;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->font;
    default:
      return nullptr;
  }
}
KXDrawAttribute** PenSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_ARC:
    case KXDRAW_CHORD:
    case KXDRAW_PIE:
      return &PartOf<KXDrawArcPart>(gob)->pen;
    case KXDRAW_LINE:
      return &PartOf<KXDrawLinePart>(gob)->pen;
    case KXDRAW_ELLIPSE:
    case KXDRAW_RECT:
    case KXDRAW_ROUNDRECT:
      return &PartOf<KXDrawShapePart>(gob)->pen;
    default:
      return nullptr;
  }
}
KXDrawAttribute** BrushSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    // An arc shares KXDrawArcPart with chord and pie but has no brush, so it falls to the default.
    case KXDRAW_CHORD:
    case KXDRAW_PIE:
      return &PartOf<KXDrawArcPart>(gob)->brush;
    case KXDRAW_ELLIPSE:
    case KXDRAW_RECT:
    case KXDRAW_ROUNDRECT:
      return &PartOf<KXDrawShapePart>(gob)->brush;
    default:
      return nullptr;
  }
}
KXDrawAttribute** BkSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_ARC:
    case KXDRAW_CHORD:
    case KXDRAW_PIE:
      return &PartOf<KXDrawArcPart>(gob)->bk;
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->bk;
    case KXDRAW_LINE:
      return &PartOf<KXDrawLinePart>(gob)->bk;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->bk;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->bk;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->bk;
    case KXDRAW_ELLIPSE:
    case KXDRAW_RECT:
    case KXDRAW_ROUNDRECT:
      return &PartOf<KXDrawShapePart>(gob)->bk;
    default:
      return nullptr;
  }
}

namespace {

// ---- document rectangle ----
void DocRectOfRectKind(KXDrawCanvas*, KXDrawGob* gob, RECT* out) { *out = *StoredRect(gob); }
// The ends are passed on as stored, so left may exceed right for a line drawn backwards; callers
// that need an ordered rectangle normalize it.
void DocRectOfLine(KXDrawCanvas*, KXDrawGob* gob, RECT* out) {
  const auto* p = PartOf<KXDrawLinePart>(gob);
  *out = {p->x1, p->y1, p->x2, p->y2};
}
// Gives the stored extents untested: for a group without extents the minimum exceeds the maximum.
void DocRectOfGroup(KXDrawCanvas*, KXDrawGob* gob, RECT* out) {
  const auto* p = PartOf<KXDrawGroupPart>(gob);
  *out = {p->minX, p->minY, p->maxX, p->maxY};
}

// ---- client rectangle ----
void ClientRectOfRectKind(KXDrawCanvas* c, KXDrawGob* gob, RECT* out) {
  const RECT* r = StoredRect(gob);
  *out = {ScreenX(c, r->left), ScreenY(c, r->top), ScreenX(c, r->right), ScreenY(c, r->bottom)};
}
void ClientRectOfLine(KXDrawCanvas* c, KXDrawGob* gob, RECT* out) {
  const auto* p = PartOf<KXDrawLinePart>(gob);
  RECT r = Normalized({ScreenX(c, p->x1), ScreenY(c, p->y1), ScreenX(c, p->x2), ScreenY(c, p->y2)});
  // The box grows by the pen width on every side, since the stroke reaches beyond the line's ends.
  // A line without a pen counts as 1 pixel wide.
  const int w = p->pen ? p->pen->pen.width : 1;
  InflateRect(&r, w, w);
  *out = r;
}
void ClientRectOfGroup(KXDrawCanvas* c, KXDrawGob* gob, RECT* out) {
  const auto* p = PartOf<KXDrawGroupPart>(gob);
  // Minimum above maximum marks a group without extents; the zero rectangle it gets contains no
  // point.
  if (p->minX > p->maxX || p->minY > p->maxY) {
    *out = {0, 0, 0, 0};
    return;
  }
  *out = {ScreenX(c, p->minX), ScreenY(c, p->minY), ScreenX(c, p->maxX), ScreenY(c, p->maxY)};
}

// ---- move ----
int MoveRectKind(KXDrawCanvas*, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  RECT* r = StoredRect(gob);
  // Refuses a move that would take the left or top edge below 0, changing nothing but still
  // answering 1. With left at 5, a delta of 8 is refused while -8 moves the edge to 13. The right
  // and bottom edges are not checked.
  if (r->left < dl || r->top < dt) return 1;
  r->left -= dl;
  r->top -= dt;
  r->right -= dr;
  r->bottom -= db;
  return 1;
}
int MovePictureKind(KXDrawCanvas* c, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  const RECT* r = StoredRect(gob);
  // The test of MoveRectKind is repeated up front so that a refused move does not drop the
  // picture.
  if (r->left < dl || r->top < dt) return 1;
  // Unequal deltas on opposite edges mean a new size; a plain shift keeps the picture.
  if (dl != dr || dt != db) DropPicture(gob);
  return MoveRectKind(c, gob, dl, dt, dr, db);
}
int MoveGraph(KXDrawCanvas* c, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  // The gob that takes over the whole canvas stays where it is.
  if (gob == c->graphOnly || gob == c->oleOnly) return 1;
  return MoveRectKind(c, gob, dl, dt, dr, db);
}
int MoveLine(KXDrawCanvas*, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  auto* p = PartOf<KXDrawLinePart>(gob);
  // Only the first end is tested against the edge; the second end follows with its own deltas.
  if (p->x1 < dl || p->y1 < dt) return 1;
  p->x1 -= dl;
  p->y1 -= dt;
  p->x2 -= dr;
  p->y2 -= db;
  return 1;
}
int MoveGroup(KXDrawCanvas* c, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  auto* p = PartOf<KXDrawGroupPart>(gob);
  // A group without extents skips both the edge test and the update, but its members are still
  // moved.
  if (p->minX <= p->maxX) {
    // Testing the group's extents before any member moves keeps a refused move from shifting only
    // some of them.
    if (p->minX < dl || p->minY < dt) return 1;
    p->minX -= dl;
    p->minY -= dt;
    p->maxX -= dr;
    p->maxY -= db;
  }
  // Each member goes through the entry of its own kind, so nested groups recurse and each member
  // applies its own edge test.
  for (KXDrawGob* m = p->first; m; m = m->next) kMoveOps[m->kind](c, m, dl, dt, dr, db);
  return 1;
}

// Printing: the gob drawn through its draw entry on the print context's device.
int PrintThroughDraw(KXDrawCanvas* c, KXDrawGob* gob, void*) { return kDrawOps[gob->kind](c, gob); }

}  // namespace

// Kinds in order: arc, bitmap, check box, chord, ellipse, graph, group, line, OLE, pie,
// radio buttons, rectangle, nested report, round rectangle, text, button, group box.
const KXDrawHighlightOp kHighlightOps[KXDRAW_KIND_COUNT + 1] = {
    HighlightGob, HighlightGob, HighlightGob, HighlightGob, HighlightGob, HighlightGob,
    HighlightGob, HighlightGob, HighlightGob, HighlightGob, HighlightGob, HighlightGob,
    HighlightGob, HighlightGob, HighlightGob, HighlightGob, HighlightGob, nullptr};
// One function serves all kinds because OutlineOf tells them apart itself. As in the other tables,
// the extra last entry is null.
const KXDrawOutlineOp kOutlineOps[KXDRAW_KIND_COUNT + 1] = {
    DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline,
    DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, DragOutline, nullptr};
const KXDrawPrintOp kPrintOps[KXDRAW_KIND_COUNT + 1] = {
    PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw,
    PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw,
    PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, PrintThroughDraw, nullptr};
// Positions follow KXDrawKind, so reordering the enum means reordering all seven tables. Bitmap
// (1) and button (15) share the entry that may drop a picture, and graph (5) has the one that can
// stay fixed.
const KXDrawMoveOp kMoveOps[KXDRAW_KIND_COUNT + 1] = {
    MoveRectKind, MovePictureKind, MoveRectKind, MoveRectKind,    MoveRectKind, MoveGraph,
    MoveGroup,    MoveLine,        MoveRectKind, MoveRectKind,    MoveRectKind, MoveRectKind,
    MoveRectKind, MoveRectKind,    MoveRectKind, MovePictureKind, MoveRectKind, nullptr};
// Only group (6) and line (7) differ here and in the document table, matching the two kinds for
// which StoredRect answers null.
const KXDrawRectOp kClientRectOps[KXDRAW_KIND_COUNT + 1] = {
    ClientRectOfRectKind, ClientRectOfRectKind, ClientRectOfRectKind,
    ClientRectOfRectKind, ClientRectOfRectKind, ClientRectOfRectKind,
    ClientRectOfGroup,    ClientRectOfLine,     ClientRectOfRectKind,
    ClientRectOfRectKind, ClientRectOfRectKind, ClientRectOfRectKind,
    ClientRectOfRectKind, ClientRectOfRectKind, ClientRectOfRectKind,
    ClientRectOfRectKind, ClientRectOfRectKind, nullptr};
const KXDrawRectOp kDocumentRectOps[KXDRAW_KIND_COUNT + 1] = {
    DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind,
    DocRectOfGroup,    DocRectOfLine,     DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind,
    DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, DocRectOfRectKind, nullptr};
// Chord and pie share one drawing function, as do ellipse, rectangle and round rectangle; those
// functions have to tell the kinds apart by gob->kind.
const KXDrawDrawOp kDrawOps[KXDRAW_KIND_COUNT + 1] = {
    DrawArc,      DrawBitmap, DrawCheckbox, DrawChordPie, DrawShape, DrawGraph, DrawGroup,  DrawLine,     DrawOle,
    DrawChordPie, DrawRadio,  DrawShape,    DrawReport,   DrawShape, DrawText,  DrawButton, DrawGroupBox, nullptr};

// Calls the table entry untested, so gob->kind must be a real code from 0 to 16; ClientRect and
// MoveGob depend on the same rule.
RECT DocumentRect(KXDrawCanvas* c, KXDrawGob* gob) {
  RECT r{};
  kDocumentRectOps[gob->kind](c, gob, &r);
  return r;
}
RECT ClientRect(KXDrawCanvas* c, KXDrawGob* gob) {
  RECT r{};
  kClientRectOps[gob->kind](c, gob, &r);
  return r;
}
// The deltas are subtracted from the edges. Equal pairs shift the gob, unequal pairs resize it,
// and the answer is 1 even when the move was refused.
int MoveGob(KXDrawCanvas* c, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  return kMoveOps[gob->kind](c, gob, dl, dt, dr, db);
}
// Passes the gob's rectangle on at once without going through the queue, which is why QueueGob can
// fall back on it when memory runs out.
int InvalidateGob(KXDrawCanvas* c, KXDrawGob* gob) {
  const RECT r = DocumentRect(c, gob);
  return InvalidateDocument(c, r.left, r.top, r.right, r.bottom, true);
}

}  // namespace kxgvd
