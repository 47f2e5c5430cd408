// The creating functions: one per gob kind, each converting its position from logical
// units, widening the extent and invalidating the new gob.
#include <windows.h>

#include <string.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

// Either pointer may be null, which leaves that part of the gob as NewGob made it. A tooltip must
// point to at least as many bytes as the gob's own tooltip array, since the size of that array
// decides how much is read.
void CopyCommon(KXDrawGob* gob, const KXDrawBackground* background, const uint32_t* tooltip) {
  if (tooltip) memcpy(gob->tooltip, tooltip, sizeof(gob->tooltip));
  if (background) memcpy(&gob->background, background, sizeof(KXDrawBackground));
}

// Each edge is converted by itself, not a corner plus a size, so two gobs that share a logical
// edge also share the pixel edge. The edges are not put in order here.
RECT Logical(KXDrawCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b) {
  return {LxToPx(c, l), LyToPy(c, t), LxToPx(c, r), LyToPy(c, b)};
}

// The last step of nearly every creating function. The rectangle is in document pixels and is
// passed separately, since it lives in the kind's own part and not in the gob. It returns the gob
// so that callers can end with it.
KXDrawGob* Finish(KXDrawCanvas* c, KXDrawGob* gob, const RECT& r) {
  WidenRect(c, r);
  InvalidateDocument(c, r.left, r.top, r.right, r.bottom, true);
  return gob;
}

}  // namespace

// Turns the two alignment codes into one format word. The horizontal and vertical values share no
// bits, so adding them loses nothing: h 2 and v 2 give 2 + 0x28 = 0x2A. Codes outside the listed
// ones fall back to 1 and 0x24.
uint16_t kxgvd::ButtonFormat(int h, int v) {
  const uint16_t hf = h == 1 ? 0 : (h == 2 ? 2 : 1);
  const uint16_t vf = v == 1 ? 0x20 : (v == 2 ? 0x28 : (v == 3 ? 0x10 : 0x24));
  return static_cast<uint16_t>(hf + vf);
}

namespace {

// Automatic size across the layout columns.
void FitToColumns(KXDrawCanvas* c, KXDrawGob* gob, RECT& r) {
  // Without layout columns the measured rectangle stays as it is.
  if (!c->firstColumn) return;
  KXDrawColumn* found = nullptr;
  // Searching from the right finds the nearest boundary left of the gob, and the gob then belongs
  // to the column after it.
  for (KXDrawColumn* col = c->lastColumn; col; col = col->prior)
    if (col->boundary < r.left) {
      found = col;
      break;
    }
  if (found) {
    // The gob fills that column from two pixels past the boundary: with boundaries 99 and 199, a
    // left of 120 becomes 101 to 199. Behind the last boundary there is no column to fill, so the
    // rectangle keeps its measured size.
    if (found->next) {
      r.left = found->boundary + 2;
      r.right = found->next->boundary;
    }
    return;
  }
  // Left of every boundary the gob belongs to the first column. It starts one pixel after the
  // value reported for its band, or at 1 if that would reach the column's boundary, so that left
  // stays below right in a column wider than one pixel.
  int32_t start = kxDrawGetSectionGobMinX(gob->band) + 1;
  if (start >= c->firstColumn->boundary) start = 1;
  r.left = start;
  r.right = c->firstColumn->boundary;
}

// A null text is stored as a copy of an empty one. Optional strings such as file names do not go
// through here and stay null.
wchar_t* DupRequired(KXDrawCanvas* c, const wchar_t* text) { return Dup(c, text ? text : L""); }

// Finds the window's canvas and makes a gob of the kind with its background and tooltip.
KXDrawGob* Begin(HWND window, KXDrawBand* bandOrLayer, void* ownerData, int kind, const KXDrawBackground* background,
                 const uint32_t* tooltip, KXDrawCanvas** canvas) {
  // The canvas is handed out only on success, so callers test the returned gob before they touch
  // the canvas pointer. Null means that the window has no canvas or that no gob could be made.
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawGob* gob = NewGob(c, bandOrLayer, ownerData, kind);
  if (!gob) return nullptr;
  CopyCommon(gob, background, tooltip);
  *canvas = c;
  return gob;
}

// The fields every gob with a font shares: transparency, font, background attribute, text colour.
template <class Part>
Part* FontPart(KXDrawCanvas* c, KXDrawGob* gob, const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
               uint32_t textColor) {
  // The part type must match the kind the gob was made with. A null transparency leaves the part's
  // value alone, and the attributes are stored as LiveAttribute returns them, not as the caller
  // passed them.
  auto* p = PartOf<Part>(gob);
  if (transparency) p->transparency = *transparency;
  p->font = LiveAttribute(c, font);
  p->bk = LiveAttribute(c, bk);
  p->textColor = textColor;
  return p;
}

// Text, button and group box: the background colour follows the background attribute, the text
// is required and the border sits in the high word of alignAndBorder.
template <class Part>
Part* CaptionPart(KXDrawCanvas* c, KXDrawGob* gob, const int32_t* transparency, KXDrawAttribute* font,
                  KXDrawAttribute* bk, const wchar_t* text, uint32_t textColor, int32_t alignAndBorder) {
  auto* p = FontPart<Part>(c, gob, transparency, font, bk, textColor);
  // This replaces the colour that Begin has just copied from the caller's background, so it has to
  // run after Begin. Mode 1 gives the fixed value 0x20000000, any other mode the attribute's own
  // colour; without an attribute the caller's colour remains.
  if (p->bk) gob->background.color = p->bk->bk.mode == 1 ? 0x20000000u : p->bk->bk.color;
  p->text = DupRequired(c, text);
  // Two values travel in one argument: 0x00030002 means border 3 here and alignment 2 in the low
  // word, which kxDrawText reads itself.
  p->border = static_cast<uint16_t>(static_cast<uint32_t>(alignAndBorder) >> 16);
  return p;
}

// Arcs and shapes: the pen, background and brush attributes.
template <class Part>
Part* OutlinedPart(KXDrawCanvas* c, KXDrawGob* gob, KXDrawAttribute* pen, KXDrawAttribute* bk, KXDrawAttribute* brush) {
  // Used for both arc and shape parts, which name these three fields alike. kxDrawArc passes a
  // null brush through here.
  auto* p = PartOf<Part>(gob);
  p->pen = LiveAttribute(c, pen);
  p->bk = LiveAttribute(c, bk);
  p->brush = LiveAttribute(c, brush);
  return p;
}

// Places a part at its logical rectangle and finishes the gob.
template <class Part>
KXDrawGob* Place(KXDrawCanvas* c, KXDrawGob* gob, Part* p, int32_t l, int32_t t, int32_t r, int32_t b) {
  // Serves the parts whose position is one plain rectangle. It comes last in the callers, so the
  // gob's other fields are filled in before its area is invalidated.
  p->rect = Logical(c, l, t, r, b);
  return Finish(c, gob, p->rect);
}

}  // namespace

KXDRAW_API KXDrawGob* kxDrawText(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip,
                                 const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                 const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, int32_t autoSize, int32_t singleLine) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_TEXT, background, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = CaptionPart<KXDrawTextPart>(c, gob, transparency, font, bk, text, textColor, alignAndBorder);
  // Only the lowest bit of singleLine counts, so a value of 2 still gives the base 0x10.
  uint16_t format = (singleLine & 1) ? 0x20 : 0x10;
  // The low word selects what is added to the base: single line with code 2 gives 0x20 + 1 = 0x21.
  // Code 4 shares the format of code 1 and is told apart only by the 0x80 flag. Unlisted codes
  // leave the base unchanged.
  switch (alignAndBorder & 0xFFFF) {
    case 1:
      format += 2;
      break;
    case 2:
      format += 1;
      break;
    case 3:
      format += 0x1000;
      break;
    case 4:
      format += 2;
      p->flags |= 0x80;
      break;
    default:
      break;
  }
  p->format = format;
  RECT r = Logical(c, left, top, right, bottom);
  // The measured size is in pixels and is therefore added after the conversion; the caller's right
  // and bottom are dropped. FitToColumns may then replace left and right, but the height stays
  // that of the text as measured before the fitting.
  if (autoSize) {
    int w = 0, h = 0;
    MeasureText(c, p->font, p->text, &w, &h);
    r.right = r.left + w;
    r.bottom = r.top + h;
    FitToColumns(c, gob, r);
  }
  p->rect = r;
  return Finish(c, gob, r);
}

// Shared by arc, chord and pie, which differ only in kind and brush. The eight numbers are the
// bounding rectangle, then the start point, then the end point, all in logical units. These kinds
// take neither a background nor a tooltip.
static KXDrawGob* ArcLike(HWND window, int kind, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                          KXDrawAttribute* bk, KXDrawAttribute* brush, const int32_t pts[8]) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, kind, nullptr, nullptr, &c);
  if (!gob) return nullptr;
  auto* p = OutlinedPart<KXDrawArcPart>(c, gob, pen, bk, brush);
  p->rect = Logical(c, pts[0], pts[1], pts[2], pts[3]);
  p->start = {LxToPx(c, pts[4]), LyToPy(c, pts[5])};
  p->end = {LxToPx(c, pts[6]), LyToPy(c, pts[7])};
  // The start and end points may lie outside the rectangle, so they widen the extent on their own.
  // The invalidation in Finish covers the rectangle only.
  WidenX(c, p->start.x);
  WidenX(c, p->end.x);
  WidenY(c, p->start.y);
  WidenY(c, p->end.y);
  return Finish(c, gob, p->rect);
}

KXDRAW_API KXDrawGob* kxDrawArc(HWND window, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                KXDrawAttribute* bk, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                int32_t y3, int32_t x4, int32_t y4) {
  const int32_t pts[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  // An arc has no brush parameter, so its part gets a null one.
  return ArcLike(window, KXDRAW_ARC, bandOrLayer, ownerData, pen, bk, nullptr, pts);
}
KXDRAW_API KXDrawGob* kxDrawChord(HWND window, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                  KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  const int32_t pts[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  return ArcLike(window, KXDRAW_CHORD, bandOrLayer, ownerData, pen, bk, brush, pts);
}
KXDRAW_API KXDrawGob* kxDrawPie(HWND window, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  const int32_t pts[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  return ArcLike(window, KXDRAW_PIE, bandOrLayer, ownerData, pen, bk, brush, pts);
}

KXDRAW_API KXDrawGob* kxDrawBitmap(HWND window, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                   const int32_t* transparency, uint32_t transparentColor, const wchar_t* file,
                                   int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t invert,
                                   int32_t border, int32_t flag) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_BITMAP, nullptr, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawBitmapPart>(gob);
  if (transparency) p->transparency = *transparency;
  p->transparentColor = transparentColor;
  // A missing file name stays null, unlike a missing caption, which becomes an empty text.
  p->file = file ? Dup(c, file) : nullptr;
  p->invert = invert;
  // The border comes as an argument of its own here, not in the high word of a combined one, and
  // is cut to 16 bits.
  p->border = static_cast<uint16_t>(border);
  if (flag) p->flags |= 0x80;
  return Place(c, gob, p, left, top, right, bottom);
}

KXDRAW_API KXDrawGob* kxDrawCheckbox(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                     const KXDrawBackground* background, const uint32_t* tooltip,
                                     const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                     int32_t glyphStyle, const wchar_t* text, uint32_t textColor, int32_t border,
                                     int32_t centring, int32_t glyphRight, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_CHECKBOX, background, tooltip, &c);
  if (!gob) return nullptr;
  // FontPart and not CaptionPart: the border is a separate argument, and the background colour
  // stays the caller's even when a background attribute is given.
  auto* p = FontPart<KXDrawCheckPart>(c, gob, transparency, font, bk, textColor);
  p->glyphStyle = static_cast<uint16_t>(glyphStyle);
  p->text = DupRequired(c, text);
  p->border = static_cast<uint16_t>(border);
  p->centring = static_cast<uint16_t>(centring);
  p->glyphRight = static_cast<uint16_t>(glyphRight);
  return Place(c, gob, p, left, top, right, bottom);
}

// Shared by ellipse, rectangle and rounded rectangle. The corner size is read only for the rounded
// one; the other two pass zeros.
static KXDrawGob* Shape(HWND window, int kind, KXDrawBand* bandOrLayer, void* ownerData,
                        const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                        KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t l, int32_t t, int32_t r, int32_t b,
                        int32_t cw, int32_t ch) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, kind, background, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = OutlinedPart<KXDrawShapePart>(c, gob, pen, bk, brush);
  p->rect = Logical(c, l, t, r, b);
  if (kind == KXDRAW_ROUNDRECT) {
    // The corner's width goes through the horizontal conversion and its height through the
    // vertical one, like the edges of the rectangle.
    p->cornerWidth = LxToPx(c, cw);
    p->cornerHeight = LyToPy(c, ch);
    WidenX(c, p->cornerWidth);
    WidenY(c, p->cornerHeight);
  }
  return Finish(c, gob, p->rect);
}

KXDRAW_API KXDrawGob* kxDrawEllipse(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                    const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                    KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom) {
  return Shape(window, KXDRAW_ELLIPSE, bandOrLayer, ownerData, background, tooltip, pen, bk, brush, left, top, right,
               bottom, 0, 0);
}
KXDRAW_API KXDrawGob* kxDrawRect(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                 KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
  return Shape(window, KXDRAW_RECT, bandOrLayer, ownerData, background, tooltip, pen, bk, brush, left, top, right,
               bottom, 0, 0);
}
KXDRAW_API KXDrawGob* kxDrawRoundRect(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                      const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                      KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top,
                                      int32_t right, int32_t bottom, int32_t cornerWidth, int32_t cornerHeight) {
  return Shape(window, KXDRAW_ROUNDRECT, bandOrLayer, ownerData, background, tooltip, pen, bk, brush, left, top, right,
               bottom, cornerWidth, cornerHeight);
}

KXDRAW_API KXDrawGob* kxDrawLine(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                 KXDrawAttribute* bk, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_LINE, background, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawLinePart>(gob);
  p->pen = LiveAttribute(c, pen);
  p->bk = LiveAttribute(c, bk);
  // The end points keep the caller's order in the part; only the rectangle used for invalidation
  // is normalised.
  p->x1 = LxToPx(c, x1);
  p->y1 = LyToPy(c, y1);
  p->x2 = LxToPx(c, x2);
  p->y2 = LyToPy(c, y2);
  RECT r = Normalized({p->x1, p->y1, p->x2, p->y2});
  WidenRect(c, {p->x1, p->y1, p->x2, p->y2});
  // A line is drawn around its end points, so the area grows by half the pen's width, rounded up.
  // A horizontal line at y 40 with a pen 5 wide gives 3 and invalidates from 37 to 43. Without a
  // pen one pixel is used. Finish has no such margin, which is why it is not called here.
  const int half = p->pen ? (p->pen->pen.width + 1) / 2 : 1;
  InvalidateDocument(c, r.left - half, r.top - half, r.right + half, r.bottom + half, true);
  return gob;
}

KXDRAW_API KXDrawGob* kxDrawGraph(HWND window, KXDrawBand* bandOrLayer, void* ownerData, void* engine,
                                  const uint32_t* tooltip, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t graphType, uint32_t firstColor, uint32_t secondColor, int32_t border) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_GRAPH, nullptr, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawGraphPart>(gob);
  // The rectangle has to be set before GraphCreate, which takes its width and height in pixels.
  p->rect = Logical(c, left, top, right, bottom);
  p->border = static_cast<uint16_t>(border);
  p->graph = GraphCreate(engine, c, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top);
  // Creating the graph may yield null. The gob is still made, placed and returned, just without a
  // graph, and the type and colours are skipped.
  if (p->graph) {
    GraphSetType(p->graph, graphType);
    GraphSetColors(p->graph, firstColor, secondColor);
  }
  return Finish(c, gob, p->rect);
}

KXDRAW_API KXDrawGob* kxDrawGraphCopy(HWND window, KXDrawBand* bandOrLayer, void* ownerData, int32_t left, int32_t top,
                                      int32_t right, int32_t bottom, void* graph, int32_t border) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_GRAPH, nullptr, nullptr, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawGraphPart>(gob);
  // The caller's graph pointer is stored as it comes; unlike kxDrawGraph, nothing is created and
  // no type or colours are set.
  p->graph = graph;
  p->border = static_cast<uint16_t>(border);
  return Place(c, gob, p, left, top, right, bottom);
}

KXDRAW_API KXDrawGob* kxDrawOle(HWND window, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t border) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_OLE, nullptr, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawOlePart>(gob);
  // Only the border and the place are filled in here; the function takes no object to show.
  p->border = static_cast<uint16_t>(border);
  return Place(c, gob, p, left, top, right, bottom);
}

KXDRAW_API KXDrawGob* kxDrawRadioButton(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                        const KXDrawBackground* background, const uint32_t* tooltip,
                                        const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                        int32_t glyphStyle, int32_t itemCount, int32_t columns,
                                        const wchar_t* const* items, uint32_t textColor, int32_t border,
                                        int32_t glyphRight, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_RADIO, background, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = FontPart<KXDrawRadioPart>(c, gob, transparency, font, bk, textColor);
  p->glyphStyle = static_cast<uint16_t>(glyphStyle);
  // The count is kept in 16 bits, so only 1 to 65535 is accepted; 65536 would wrap to 0. Anything
  // else, or a null array, gives a radio gob without items.
  const int count = (itemCount > 0 && itemCount < 0x10000 && items) ? itemCount : 0;
  // Zero or negative columns become one.
  p->columns = static_cast<uint16_t>(columns > 0 ? columns : 1);
  if (count) {
    p->items = static_cast<wchar_t**>(Alloc(c, sizeof(wchar_t*) * count));
    if (p->items) {
      // The count is stored only once the array exists, so a failed allocation does not leave a
      // count without an array behind it. The strings are then duplicated one by one, in the
      // caller's order.
      p->itemCount = static_cast<uint16_t>(count);
      for (int i = 0; i < count; ++i) p->items[i] = Dup(c, items[i]);
    }
  }
  p->border = static_cast<uint16_t>(border);
  p->glyphRight = static_cast<uint32_t>(glyphRight);
  return Place(c, gob, p, left, top, right, bottom);
}

KXDRAW_API KXDrawGob* kxDrawReport(HWND window, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                   void* ownerReport, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const wchar_t* name) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_REPORT, nullptr, tooltip, &c);
  if (!gob) return nullptr;
  auto* p = PartOf<KXDrawReportPart>(gob);
  // The pointer is stored as given; nothing here looks into it.
  p->ownerReport = ownerReport;
  p->rect = Logical(c, left, top, right, bottom);
  Finish(c, gob, p->rect);
  // The name is optional and stays null when absent. It is set after the gob has been placed, as
  // neither the extent nor the invalidation depends on it.
  p->name = name ? Dup(c, name) : nullptr;
  return gob;
}

KXDRAW_API KXDrawGob* kxDrawButton(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                   const KXDrawBackground* background, const uint32_t* tooltip,
                                   const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                   const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                   int32_t top, int32_t right, int32_t bottom, int32_t, int32_t action, int32_t hAlign,
                                   int32_t vAlign, const wchar_t* pictureFile, int32_t defaultPicture, int32_t option6,
                                   int32_t enabled, int32_t option4) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_BUTTON, background, tooltip, &c);
  if (!gob) return nullptr;
  // Only the high word of alignAndBorder, the border, takes effect for a button. Its alignment
  // comes from hAlign and vAlign instead, and the unnamed argument before action is ignored.
  auto* p = CaptionPart<KXDrawButtonPart>(c, gob, transparency, font, bk, text, textColor, alignAndBorder);
  p->action = static_cast<uint16_t>(action);
  p->hAlign = static_cast<uint16_t>(hAlign);
  p->vAlign = static_cast<uint16_t>(vAlign);
  // The format is derived from the two codes stored just above, so code that changes either of
  // them later has to call ButtonFormat again.
  p->format = ButtonFormat(hAlign, vAlign);
  p->pictureFile = pictureFile ? Dup(c, pictureFile) : nullptr;
  // The flags are assigned as a whole, not added to what was there. Any non-zero argument sets its
  // bit: a default picture on an enabled button gives 0x80 + 0x20 = 0xA0.
  p->flags = static_cast<uint8_t>((defaultPicture ? 0x80 : 0) | (option6 ? 0x40 : 0) | (enabled ? 0x20 : 0) |
                                  (option4 ? 0x10 : 0));
  gob->tabOrder = 0;
  c->modified = 1;
  return Place(c, gob, p, left, top, right, bottom);
}

KXDRAW_API KXDrawGob* kxDrawGroupBox(HWND window, KXDrawBand* bandOrLayer, void* ownerData,
                                     const KXDrawBackground* background, const uint32_t* tooltip,
                                     const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                     const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                     int32_t top, int32_t right, int32_t bottom, int32_t rightToLeft) {
  KXDrawCanvas* c = nullptr;
  KXDrawGob* gob = Begin(window, bandOrLayer, ownerData, KXDRAW_GROUPBOX, background, tooltip, &c);
  if (!gob) return nullptr;
  // A group box uses the same part type as a text, but the low word of alignAndBorder is not read
  // and the format is always 0x20.
  auto* p = CaptionPart<KXDrawTextPart>(c, gob, transparency, font, bk, text, textColor, alignAndBorder);
  p->format = 0x20;
  // The same bit that alignment code 4 sets on a text.
  if (rightToLeft) p->flags |= 0x80;
  return Place(c, gob, p, left, top, right, bottom);
}
