// Printing the canvas: the design view (bands with their bars, the gobs of both layers, the
// label outline) cut into printer pages, down first and then across, under an optional
// header the owner draws on the first page, with a modeless abort window kept responsive
// between the gobs. Every gob prints through its kind's print entry in printer pixels,
// with printer GDI objects of its own made on first use.
#include <windows.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <wchar.h>

#include "canvas/canvas_internal.h"
#include "kxcommon/kc_draw.h"
#include "kxcommon/kc_picture.h"

// What one print run carries between pages and gobs. It derives from the plan so the scaling
// helpers find factors and origins in it. The bk, brush, font and pen pointers mirror the device
// context: code that selects something by hand must null them, or the next use of the same
// attribute is skipped.
struct KXDrawPrintContext : kxgvd::KXDrawPrintPlan {
  KXDrawCanvas* canvas = nullptr;
  HDC dc = nullptr;
  // The attributes last selected; null when none is.
  KXDrawAttribute* bk = nullptr;
  KXDrawAttribute* brush = nullptr;
  KXDrawAttribute* font = nullptr;
  KXDrawAttribute* pen = nullptr;
  HRGN clip = nullptr;
  // CLR_INVALID matches no plain RGB value, so the first text colour of a page is really set.
  COLORREF textColor = CLR_INVALID;
  RECT page{};
  int xOffset = 0, yOffset = 0;
  HRGN pageClip = nullptr;
  // The printer GDI objects of the canvas's attribute records, and the bands' clip regions
  // of the current page.
  std::map<KXDrawAttribute*, HGDIOBJ> objects;
  std::map<const KXDrawBand*, HRGN> bandClips;
  HWND abortWindow = nullptr;
  HWND window = nullptr;
  // Ends the page and gob loops. Whenever gone is set this is set too, so loops test only stopped,
  // while code that touches the canvas tests gone.
  bool stopped = false;
  bool gone = false;  // the canvas was destroyed by a message dispatched meanwhile
};

namespace kxgvd {

KXDrawPrintPlan PlanPrint(const KXDrawCanvas* c, int dpiX, int dpiY, int pageWidth, int pageHeight) {
  KXDrawPrintPlan plan;
  // Held to at least 1 because the denominators divide and the numerators scale every position.
  plan.hNum = std::max(1, dpiX);
  plan.hDen = std::max<int>(1, c->dpiX);
  plan.vNum = std::max(1, dpiY);
  plan.vDen = std::max<int>(1, c->dpiY);
  plan.pageWidth = pageWidth;
  plan.pageHeight = pageHeight;
  // The layout's extent in printer pixels: the lowest band end (or the lowest gob, or the
  // document) with half an inch below, the rightmost gob with a third of an inch beside.
  int32_t lowest = -1;
  for (const KXDrawBand* band = c->firstBand; band; band = band->next)
    lowest = std::max<int32_t>(lowest, band->bottom + KXDRAW_BAR_HEIGHT);
  const int32_t maxY = std::max<int32_t>(0, c->extentMaxY), maxX = std::max<int32_t>(0, c->extentMaxX);
  if (lowest < 0) lowest = maxY ? maxY : c->documentHeight;
  // PrinterY adds plan.yOrigin, so the extent is computed before the origins are set. At 600
  // printer and 96 canvas dots per inch, a lowest end of 960 gives 6000 + 300 = 6300.
  plan.layoutHeight = PrinterY(plan, lowest, 0) + plan.vNum / 2;
  plan.layoutWidth = PrinterX(plan, maxX, 0) + plan.hNum / 3;
  // The quarter-inch top margin needs a page at least an inch taller than the layout: for 6300 at
  // 600 dots per inch, a page of 6900 gives 150 and one of 6600 gives 0.
  plan.yOrigin = pageHeight < plan.vNum + plan.layoutHeight ? 0 : plan.vNum / 4;
  // A layout that fits is centred, 4000 on a page of 5000 starting at 500. A wider one starts at 0
  // and is cut into pages by kxDrawPrint.
  plan.xOrigin = plan.layoutWidth > pageWidth ? 0 : (pageWidth - plan.layoutWidth) / 2;
  return plan;
}

// The product is taken in 64 bits so that it cannot overflow before the division, which truncates:
// 50 at 600 over 96 gives 312.
int PrinterX(const KXDrawPrintPlan& plan, int32_t x, int xOffset) {
  return plan.xOrigin + static_cast<int>(static_cast<int64_t>(x) * plan.hNum / plan.hDen - xOffset);
}
int PrinterY(const KXDrawPrintPlan& plan, int32_t y, int yOffset) {
  return plan.yOrigin + static_cast<int>(static_cast<int64_t>(y) * plan.vNum / plan.vDen - yOffset);
}

namespace {

typedef KXDrawPrintContext Pc;

// Document pixels -> printer pixels on the current page, in 32 bits throughout.
int ScaleX(const Pc* p, int32_t v) { return static_cast<int>(static_cast<int64_t>(v) * p->hNum / p->hDen); }
int ScaleY(const Pc* p, int32_t v) { return static_cast<int>(static_cast<int64_t>(v) * p->vNum / p->vDen); }
// Positions take the page origin and offset into account, while sizes go through ScaleX and ScaleY
// alone. With yOrigin 0 and yOffset 7000, a scaled y of 7500 lands at 500 on its page.
int PX(const Pc* p, int32_t x) { return p->xOrigin + (ScaleX(p, x) - p->xOffset); }
int PY(const Pc* p, int32_t y) { return p->yOrigin + (ScaleY(p, y) - p->yOffset); }
RECT PRect(const Pc* p, const RECT& r) { return {PX(p, r.left), PY(p, r.top), PX(p, r.right), PY(p, r.bottom)}; }

// Bit 0x40000000 stands for the system window colour; PrintGroupBox passes it on purpose.
// Otherwise the low 24 bits are the colour.
COLORREF PrintColor(uint32_t color) {
  if (color & 0x40000000u) return GetSysColor(COLOR_WINDOW);
  return color & 0xFFFFFF;
}

// Call it only once none of these objects is selected any more, because a pen, brush or font must
// not be deleted while a device context holds it.
void FreeObjects(Pc* p) {
  for (auto& entry : p->objects)
    if (entry.second) DeleteObject(entry.second);
  p->objects.clear();
}

void FreeBandClips(Pc* p) {
  for (auto& entry : p->bandClips)
    if (entry.second) DeleteObject(entry.second);
  p->bandClips.clear();
}

void SelectClip(Pc* p, HRGN region) {
  if (region == p->clip) return;
  p->clip = region;
  // GDI works on a copy of the region, so the handle may be deleted later while the clipping stays
  // in force.
  SelectClipRgn(p->dc, region);
}

void PrintBk(Pc* p, KXDrawAttribute* bk) {
  // A null attribute leaves mode and colour as they are, whereas a null brush, pen or font selects
  // a stock object.
  if (!bk || bk == p->bk) return;
  p->bk = bk;
  const bool transparent = bk->bk.mode == 1 || IsTransparentColor(bk->bk.color);
  SetBkMode(p->dc, transparent ? TRANSPARENT : OPAQUE);
  SetBkColor(p->dc, PrintColor(bk->bk.color));
}

void PrintBrush(Pc* p, KXDrawAttribute* brush) {
  // A null brush is not skipped: p->brush is also null after a selection made by hand, so two
  // nulls do not prove that the device context is right.
  if (brush && brush == p->brush) return;
  p->brush = brush;
  if (!brush || brush->brush.hatch == 7) {
    SelectObject(p->dc, GetStockObject(NULL_BRUSH));
    return;
  }
  // The lookup adds an empty entry on first use. If creation fails it stays null, the stock brush
  // stands in, and a later selection tries again.
  HGDIOBJ& object = p->objects[brush];
  if (!object)
    object = brush->brush.hatched == 1 ? CreateHatchBrush(brush->brush.hatch, PrintColor(brush->brush.color))
                                       : CreateSolidBrush(PrintColor(brush->brush.color));
  SelectObject(p->dc, object ? object : GetStockObject(NULL_BRUSH));
}

void PrintPen(Pc* p, KXDrawAttribute* pen) {
  if (pen && pen == p->pen) return;
  p->pen = pen;
  if (!pen) {
    SelectObject(p->dc, GetStockObject(BLACK_PEN));
    return;
  }
  HGDIOBJ& object = p->objects[pen];
  if (!object)
    object = CreatePen(pen->pen.style == 5 ? PS_NULL : pen->pen.style, ScaleX(p, pen->pen.width),
                       PrintColor(pen->pen.color));
  SelectObject(p->dc, object ? object : GetStockObject(BLACK_PEN));
}

void PrintFont(Pc* p, KXDrawAttribute* font) {
  if (font && font == p->font) return;
  p->font = font;
  if (!font) {
    SelectObject(p->dc, GetStockObject(ANSI_VAR_FONT));
    return;
  }
  HGDIOBJ& object = p->objects[font];
  if (!object) {
    const auto& f = font->font;
    // A negative height counts as points, others as canvas pixels: -12 at 600 dots per inch gives
    // -100, and 16 at 600 over 96 gives 100.
    const int height = f.height < 0 ? -MulDiv(-f.height, GetDeviceCaps(p->dc, LOGPIXELSY), 72) : ScaleY(p, f.height);
    int width = ScaleX(p, f.width);
    if (f.lineHeight) width = f.charWidth * height / f.lineHeight;
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = f.escapement;
    log.lfOrientation = f.orientation;
    log.lfWeight = f.weight;
    log.lfItalic = f.italic;
    log.lfUnderline = f.underline;
    log.lfStrikeOut = f.strikeOut;
    log.lfCharSet = f.charSet;
    log.lfQuality = 2;
    log.lfPitchAndFamily = f.pitchAndFamily;
    wcsncpy(log.lfFaceName, f.face, 31);
    // wcsncpy adds no terminator when the name fills all 31 characters.
    log.lfFaceName[31] = L'\0';
    object = CreateFontIndirectW(&log);
  }
  SelectObject(p->dc, object ? object : GetStockObject(ANSI_VAR_FONT));
}

void PrintTextColor(Pc* p, uint32_t color) {
  const COLORREF value = ColorValue(color);
  if (value == p->textColor) return;
  p->textColor = value;
  SetTextColor(p->dc, value);
}

// The band's clip region on this page, the whole page for a gob on a layer or in label mode.
void BandClip(Pc* p, KXDrawGob* gob) {
  KXDrawCanvas* c = p->canvas;
  if (!gob->band || c->labelMode || gob->layer) {
    SelectClip(p, p->pageClip);
    return;
  }
  // Made on first use in a page, thus after a header has shifted yOrigin, so that region and gobs
  // agree.
  HRGN& region = p->bandClips[gob->band];
  if (!region) {
    const KXDrawBand* prior = gob->band->prior;
    // The region begins below the prior band's bar and ends at this band's bottom, which keeps
    // gobs off both bars.
    const int top = prior ? prior->bottom + KXDRAW_BAR_HEIGHT : 0;
    region = CreateRectRgn(0, PY(p, top), p->pageWidth, PY(p, gob->band->bottom));
  }
  SelectClip(p, region);
}

// Measures the font now selected, so PrintFont must come first.
int LineHeight(Pc* p) {
  TEXTMETRICW tm{};
  GetTextMetricsW(p->dc, &tm);
  return std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

// Outlines without filling. LineTo omits its end point, but the next line starts there, so the
// corners close. Column r and row b are painted, where Rectangle would stop one pixel short.
void Frame(HDC dc, int l, int t, int r, int b) {
  MoveToEx(dc, l, t, nullptr);
  LineTo(dc, r, t);
  LineTo(dc, r, b);
  LineTo(dc, l, b);
  LineTo(dc, l, t);
}

void SysLine(HDC dc, int color, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The marks point outward from the rectangle, one system button size from each corner. A side no
// longer than two such sizes gets none.
void Ticks(HDC dc, const RECT& r, int fx, int fy) {
  const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
  if (r.bottom - r.top > 2 * cy) {
    for (int y : {static_cast<int>(r.top) + cy, static_cast<int>(r.bottom) - cy}) {
      MoveToEx(dc, r.left - fx, y, nullptr);
      LineTo(dc, r.left, y);
      MoveToEx(dc, r.right, y, nullptr);
      LineTo(dc, r.right + fx, y);
    }
  }
  if (r.right - r.left > 2 * cx) {
    for (int x : {static_cast<int>(r.left) + cx, static_cast<int>(r.right) - cx}) {
      MoveToEx(dc, x, r.top - fy, nullptr);
      LineTo(dc, x, r.top);
      MoveToEx(dc, x, r.bottom, nullptr);
      LineTo(dc, x, r.bottom + fy);
    }
  }
}

// The border of a printed gob around R in 1-pixel lines; the background mode, pen and brush
// are given back afterwards.
void PrintBorder(Pc* p, const RECT& r, int style) {
  // Style 10 and values out of range draw nothing; a style without a case of its own gets one line
  // just outside the rectangle.
  if (style < 1 || style > 11 || style == 10) return;
  HDC dc = p->dc;
  const int mode = GetBkMode(dc);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  switch (style) {
    case 1: {
      Frame(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      SetBkMode(dc, OPAQUE);
      // Together with the strip below, this forms a shadow three pixels thick, set off to the
      // right and downwards.
      const RECT right = {r.right + 1, r.top + 2, r.right + 4, r.bottom + 4};
      const RECT bottom = {r.left + 1, r.bottom + 1, r.right + 1, r.bottom + 4};
      FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      FillRect(dc, &bottom, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      break;
    }
    case 3: {
      const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
      Frame(dc, r.left - fx, r.top - fy, r.right + fx, r.bottom + fy);
      Frame(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      Ticks(dc, r, fx, fy);
      break;
    }
    case 4:
      MoveToEx(dc, r.left, r.bottom + 1, nullptr);
      LineTo(dc, r.right, r.bottom + 1);
      break;
    case 11:
      Frame(dc, r.left, r.top, r.right, r.bottom);
      // Two nested lines inside the frame, highlight at left and top and shadow at right and
      // bottom, give a raised look.
      for (int i = 1; i <= 2; ++i) {
        SysLine(dc, COLOR_BTNHIGHLIGHT, r.left + i, r.top + i, r.left + i, r.bottom - i);
        SysLine(dc, COLOR_BTNHIGHLIGHT, r.left + i, r.top + i, r.right - i, r.top + i);
        SysLine(dc, COLOR_BTNSHADOW, r.left + i, r.bottom - i, r.right - i, r.bottom - i);
        SysLine(dc, COLOR_BTNSHADOW, r.right - i, r.top + i, r.right - i, r.bottom - i + 1);
      }
      break;
    default:
      Frame(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      break;
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetBkMode(dc, mode);
  p->pen = nullptr;
  p->brush = nullptr;
}

bool Opaque(const KXDrawAttribute* bk) { return bk && bk->bk.mode == 2 && !IsTransparentColor(bk->bk.color); }

// Fills the rectangle with the background colour (inside-frame pen, solid brush).
void FillBk(Pc* p, const RECT& r, uint32_t color) {
  // The edge has the fill's colour, so no outline shows. The previous pen and brush are put back,
  // which keeps the mirrors in the context true.
  HPEN pen = CreatePen(PS_INSIDEFRAME, 1, PrintColor(color));
  HBRUSH brush = CreateSolidBrush(PrintColor(color));
  HGDIOBJ oldPen = SelectObject(p->dc, pen);
  HGDIOBJ oldBrush = SelectObject(p->dc, brush);
  Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
  SelectObject(p->dc, oldPen);
  SelectObject(p->dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A glyph of the check box and the radio buttons: a 1-pixel pen of the text colour and a
// brush of the background colour (the window colour when the background is transparent).
void Glyph(Pc* p, const RECT& r, KXDrawAttribute* bk, bool round) {
  // Uses the colour PrintTextColor last set, so that call belongs before this one; black is the
  // fallback.
  HPEN pen = CreatePen(PS_SOLID, 1, p->textColor == CLR_INVALID ? RGB(0, 0, 0) : p->textColor);
  const COLORREF fill = Opaque(bk) ? PrintColor(bk->bk.color) : GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(p->dc, pen);
  HGDIOBJ oldBrush = SelectObject(p->dc, brush);
  if (round) Ellipse(p->dc, r.left, r.top, r.right, r.bottom);
  else Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
  SelectObject(p->dc, oldPen);
  SelectObject(p->dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Returns null for a missing or empty name. A picture that does come back belongs to the caller,
// who releases it with KcPictureFree.
KCPICTURE LoadForPrinter(Pc* p, const wchar_t* file, const RECT& r) {
  if (!file || !*file) return nullptr;
  KcPictureRequest request{};
  request.pool = p->canvas->pool;
  request.subPool = p->canvas->subPool;
  request.dc = p->dc;
  request.name = file;
  request.loader = L"imgman2";
  request.flags = 0x2000000u;
  request.width = r.right - r.left;
  request.height = r.bottom - r.top;
  return KcPictureLoad(&request);
}

int PrintArcKind(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawArcPart>(gob);
  PrintPen(p, part->pen);
  PrintBk(p, part->bk);
  // An arc is an open curve with nothing to fill.
  if (gob->kind != KXDRAW_ARC) PrintBrush(p, part->brush);
  const RECT r = PRect(p, part->rect);
  const int sx = PX(p, part->start.x), sy = PY(p, part->start.y), ex = PX(p, part->end.x), ey = PY(p, part->end.y);
  if (gob->kind == KXDRAW_ARC) Arc(p->dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
  else if (gob->kind == KXDRAW_CHORD) Chord(p->dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
  else Pie(p->dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
  return 1;
}

int PrintBitmap(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawBitmapPart>(gob);
  const RECT r = PRect(p, Normalized(part->rect));
  // A picture that fails to load leaves its place empty, and the gob still counts as printed.
  if (KCPICTURE picture = LoadForPrinter(p, part->file, r)) {
    KcPictureDrawStretched(picture, p->dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
    KcPictureFree(picture);
  }
  return 1;
}

int PrintCheckbox(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawCheckPart>(gob);
  PrintFont(p, part->font);
  PrintBk(p, part->bk);
  PrintTextColor(p, part->textColor);
  RECT r = PRect(p, part->rect);
  if (part->border) PrintBorder(p, r, part->border);
  // The glyph is a square one line high. At a line height of 100, a glyph on the left pushes the
  // text in by 150.
  const int g = LineHeight(p);
  RECT text = r;
  if (!part->glyphRight) text.left += g + g / 2;
  if (Opaque(part->bk)) {
    FillBk(p, r, part->bk->bk.color);
    SetBkMode(p->dc, TRANSPARENT);
  }
  DrawTextW(p->dc, part->text ? part->text : L"", -1, &text, DT_SINGLELINE);
  const int left = part->glyphRight ? std::max<int>(r.left, r.right - g) : r.left;
  Glyph(p, {left, r.top, left + g, r.top + g}, part->bk, false);
  return 1;
}

int PrintShape(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawShapePart>(gob);
  const RECT r = PRect(p, Normalized(part->rect));
  PrintPen(p, part->pen);
  PrintBk(p, part->bk);
  PrintBrush(p, part->brush);
  if (gob->kind == KXDRAW_ELLIPSE) Ellipse(p->dc, r.left, r.top, r.right, r.bottom);
  else if (gob->kind == KXDRAW_ROUNDRECT)
    RoundRect(p->dc, r.left, r.top, r.right, r.bottom, ScaleX(p, part->cornerWidth), ScaleY(p, part->cornerHeight));
  else Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
  return 1;
}

int PrintGraph(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawGraphPart>(gob);
  const RECT r = PRect(p, Normalized(part->rect));
  if (part->graph) GraphDraw(part->graph, p->dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (part->border) PrintBorder(p, r, part->border);
  return 1;
}

int PrintGob(Pc* p, KXDrawGob* gob);

// Members go back through PrintGob, so each one selects its own band clip and nested groups unfold
// by recursion.
int PrintGroup(Pc* p, KXDrawGob* gob) {
  for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) PrintGob(p, m);
  return 1;
}

int PrintLine(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawLinePart>(gob);
  PrintPen(p, part->pen);
  PrintBk(p, part->bk);
  MoveToEx(p->dc, PX(p, part->x1), PY(p, part->y1), nullptr);
  LineTo(p->dc, PX(p, part->x2), PY(p, part->y2));
  return 1;
}

int PrintOle(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawOlePart>(gob);
  if (part->flags & 0x80) return 1;  // in-place active
  const RECT r = PRect(p, Normalized(part->rect));
  if (part->border) PrintBorder(p, r, part->border);
  SelectObject(p->dc, GetStockObject(BLACK_PEN));
  SelectObject(p->dc, GetStockObject(WHITE_BRUSH));
  SetBkMode(p->dc, TRANSPARENT);
  // The stock objects were selected past the helpers, so the mirrors no longer hold.
  p->pen = p->brush = p->bk = nullptr;
  Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
  // The painter's site paints the object's picture into the rectangle.
  if (auto* site = static_cast<KXDrawOleSite*>(part->site)) site->vtbl->Paint(site, p->dc, &r, p->canvas->window);
  return 1;
}

int PrintRadio(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawRadioPart>(gob);
  if (!part->itemCount || !part->items) return 1;
  PrintFont(p, part->font);
  PrintBk(p, part->bk);
  PrintTextColor(p, part->textColor);
  const RECT r = PRect(p, Normalized(part->rect));
  if (part->border) PrintBorder(p, r, part->border);
  if (Opaque(part->bk)) {
    FillBk(p, r, part->bk->bk.color);
    SetBkMode(p->dc, TRANSPARENT);
  }
  const int line = LineHeight(p);
  const int columns = std::max<int>(1, part->columns);
  // Rounds up, and items fill downwards first: 7 items in 3 columns give 3 rows, holding 3, 3 and
  // 1.
  const int rows = (part->itemCount + columns - 1) / columns;
  const int rowHeight = (r.bottom - r.top) / std::max(1, rows);
  const int columnWidth = (r.right - r.left) / columns;
  int item = 0;
  for (int column = 0; column < columns && item < part->itemCount; ++column) {
    const int left = r.left + column * columnWidth;
    if (left >= r.right) break;
    const int right = left + columnWidth;
    for (int row = 0; row < rows && item < part->itemCount; ++row, ++item) {
      const int rowTop = r.top + row * rowHeight;
      // Centres the line in its row: with a row height of 100 and a line of 40 it starts 30 below
      // the row's top.
      RECT text = {left, std::max<int>(r.top, rowTop + rowHeight / 2 - line / 2), right, 0};
      text.bottom = std::min<int>(r.bottom, text.top + line);
      // A row without room for a full line shows neither text nor glyph. The item is still
      // counted, so the later ones keep their places.
      if (text.bottom - text.top < line) continue;
      if (!part->glyphRight) text.left += line + line / 2;
      DrawTextW(p->dc, part->items[item] ? part->items[item] : L"", -1, &text, DT_SINGLELINE);
      const int x = part->glyphRight ? std::max(left, right - 2 * line) : left + 3;
      Glyph(p, {x, text.top, x + line, text.top + line}, part->bk, true);
    }
  }
  return 1;
}

int PrintReport(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawReportPart>(gob);
  RECT r = PRect(p, Normalized(part->rect));
  SelectObject(p->dc, GetStockObject(BLACK_PEN));
  SelectObject(p->dc, GetStockObject(NULL_BRUSH));
  SetBkMode(p->dc, TRANSPARENT);
  p->pen = p->brush = p->bk = nullptr;
  Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
  PrintFont(p, *FontSlot(gob));
  DrawTextW(p->dc, part->name ? part->name : L"", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  return 1;
}

int PrintText(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawTextPart>(gob);
  PrintFont(p, part->font);
  PrintBk(p, part->bk);
  PrintTextColor(p, part->textColor);
  RECT r = PRect(p, part->rect);
  UINT format = part->format;
  // 0x10 is DT_WORDBREAK and 0x20 DT_SINGLELINE. A box lower than one and a half lines prints as a
  // single line: at a line height of 100, a height of 140 switches and 150 does not.
  if ((r.bottom - r.top) * 2 < LineHeight(p) * 3) format = (format & ~0x10u) | 0x20u;
  if (Opaque(part->bk)) {
    FillBk(p, r, part->bk->bk.color);
    SetBkMode(p->dc, TRANSPARENT);
  }
  const wchar_t* text = part->text ? part->text : L"";
  if (format & 0x1000) KcDrawTextEx(p->dc, text, -1, &r, format, nullptr, 0, 1.0, 0.0, 1);
  else DrawTextW(p->dc, text, -1, &r, format);
  if (part->border) PrintBorder(p, r, part->border);
  if (part->border2) PrintBorder(p, r, part->border2);
  return 1;
}

int PrintButton(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawButtonPart>(gob);
  const RECT r = PRect(p, part->rect);
  // Leaves room for the frame line and the two bevel lines that border style 11 draws inside the
  // rectangle.
  RECT face = {r.left + 3, r.top + 3, r.right - 2, r.bottom - 2};
  PrintFont(p, part->font);
  PrintBk(p, part->bk);
  KCPICTURE picture = LoadForPrinter(p, part->pictureFile, face);
  PrintTextColor(p, part->textColor);
  PrintBorder(p, r, 11);
  if (picture) {
    KcPictureDrawStretched(picture, p->dc, face.left, face.top, 0, 0);
    KcPictureFree(picture);
  }
  if (Opaque(part->bk)) {
    // The picture is already drawn at this point and a fill would cover it.
    if (!picture) FillBk(p, face, part->bk->bk.color);
    SetBkMode(p->dc, TRANSPARENT);
  }
  DrawTextW(p->dc, part->text ? part->text : L"", -1, &face, part->format);
  return 1;
}

int PrintGroupBox(Pc* p, KXDrawGob* gob) {
  auto* part = PartOf<KXDrawTextPart>(gob);
  KXDrawCanvas* c = p->canvas;
  PrintFont(p, part->font);
  PrintBk(p, part->bk);
  const RECT r = PRect(p, Normalized(part->rect));
  RECT caption = {r.left, r.top, r.left, r.top};
  const bool hasText = part->text && *part->text;
  const bool rtl = (part->flags & 0x80) != 0;
  if (hasText) {
    SIZE size{};
    GetTextExtentPoint32W(p->dc, part->text, lstrlenW(part->text), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(p->dc, &tm);
    // The ampersand marks the mnemonic and is not drawn, yet the measured extent includes it; an
    // average character width is taken off as an estimate.
    if (wcschr(part->text, L'&')) size.cx -= tm.tmAveCharWidth;
    caption.bottom = r.top + size.cy;
    if (rtl) {
      caption.left = std::max<int>(r.left, r.right - size.cx - 11);
      caption.right = r.right - 9;
    } else {
      // A text 200 wide gets a caption from left + 9 to left + 211, cut at the right edge.
      caption.left = r.left + 9;
      caption.right = std::min<int>(r.right, r.left + size.cx + 11);
    }
  }
  RECT frame = r;
  // Lowered by half the caption's height so the top line runs through the middle of the text.
  // Without text the caption is empty and the frame keeps the full rectangle.
  frame.top = r.top + (caption.bottom - caption.top) / 2;
  RECT fill = frame;
  // These two borders are drawn on and inside the frame's edge, and the later fill must not paint
  // over them.
  if (part->border == 5 || part->border == 6) InflateRect(&fill, -3, -2);
  PrintTextColor(p, part->textColor);
  HDC dc = p->dc;
  switch (part->border) {
    case 1:
    case 2:
      PrintBorder(p, frame, part->border);
      break;
    case 3:
      PrintBorder(p, frame, 3);
      break;
    case 5:
    case 6: {
      // Styles 5 and 6 draw the same two outlines, one pixel apart, with highlight and shadow
      // exchanged.
      const int light = part->border == 5 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
      const int dark = part->border == 5 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      HPEN a = CreatePen(PS_SOLID, 1, GetSysColor(light)), b = CreatePen(PS_SOLID, 1, GetSysColor(dark));
      HGDIOBJ oldPen = SelectObject(dc, a);
      Frame(dc, frame.left + 1, frame.top + 1, frame.right, frame.bottom);
      SelectObject(dc, b);
      Frame(dc, frame.left, frame.top, frame.right - 1, frame.bottom - 1);
      SelectObject(dc, oldPen);
      DeleteObject(a);
      DeleteObject(b);
      p->pen = nullptr;
      break;
    }
    default:
      break;
  }
  const UINT format = DT_SINGLELINE | (rtl ? DT_RTLREADING : 0);
  if (Opaque(part->bk)) {
    FillBk(p, fill, part->bk->bk.color);
  } else if (hasText) {
    // With no opaque background only the caption strip is painted, in the colour of the band or
    // the canvas, so the frame line is broken behind the text.
    uint32_t color = gob->band ? gob->band->background.color : c->background.color;
    FillBk(p, caption, IsTransparentColor(color) ? 0x40000000u : color);
  }
  if (hasText) {
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, part->text, -1, &caption, format);
  }
  return 1;
}

typedef int (*PrintEntry)(Pc*, KXDrawGob*);
// Indexed by gob->kind, so the order must follow the kind constants. An entry left out at the end
// would be null, and PrintGob would call it.
const PrintEntry kEntries[KXDRAW_KIND_COUNT] = {
    PrintArcKind, PrintBitmap, PrintCheckbox, PrintArcKind, PrintShape, PrintGraph, PrintGroup,  PrintLine,    PrintOle,
    PrintArcKind, PrintRadio,  PrintShape,    PrintReport,  PrintShape, PrintText,  PrintButton, PrintGroupBox};

int PrintGob(Pc* p, KXDrawGob* gob) {
  if (!gob || gob->kind < 0 || gob->kind >= KXDRAW_KIND_COUNT) return 0;
  // A group needs no clip of its own, since its members select theirs.
  if (gob->kind != KXDRAW_GROUP) BandClip(p, gob);
  return kEntries[gob->kind](p, gob);
}

// One waiting message, and whether the print goes on: false once the abort window is gone.
bool Pump(Pc* p) {
  if (p->stopped) return false;
  if (!p->abortWindow) return true;
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsWindow(p->abortWindow) || !IsDialogMessageW(p->abortWindow, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Dispatching can run code that destroys the canvas. Only the pointers are compared here, so a
  // dead canvas is not read.
  if (CanvasOf(p->window) != p->canvas) p->gone = p->stopped = true;
  if (!IsWindow(p->abortWindow)) p->stopped = true;
  return !p->stopped;
}

// The gobs of one pass in gob-list order, the group boxes first.
void PrintPass(Pc* p, int layer) {
  KXDrawCanvas* c = p->canvas;
  // Group boxes go first because their background fill would cover the gobs that lie inside them.
  for (int round = 0; round < 2 && !p->stopped; ++round) {
    for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
      if (gob->layer != layer || (gob->kind == KXDRAW_GROUPBOX) != (round == 0)) continue;
      if (!Pump(p)) return;
      if (layer) SelectClip(p, p->pageClip);
      PrintGob(p, gob);
    }
  }
}

// The bar lies in the strip that the band clips leave out, so the clip of the whole page must be
// selected beforehand.
void PrintBar(Pc* p, const KXDrawBand* band) {
  KXDrawCanvas* c = p->canvas;
  HDC dc = p->dc;
  const RECT bar = {PX(p, 0), PY(p, band->bottom), PX(p, 0) + p->layoutWidth, PY(p, band->bottom + KXDRAW_BAR_HEIGHT)};
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  p->pen = p->brush = nullptr;
  Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
  PrintFont(p, c->barFont);
  PrintTextColor(p, 0);
  SetBkMode(dc, TRANSPARENT);
  p->bk = nullptr;
  RECT text = bar;
  text.left += ScaleX(p, 2);
  DrawTextW(dc, band->label ? band->label : L"", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PrintLabelOutline(Pc* p) {
  KXDrawCanvas* c = p->canvas;
  SelectObject(p->dc, GetStockObject(BLACK_PEN));
  SelectObject(p->dc, GetStockObject(NULL_BRUSH));
  p->pen = p->brush = nullptr;
  const RECT r = {PX(p, 0), PY(p, 0), PX(p, c->labelWidth), PY(p, c->labelHeight)};
  if (c->labelShape == KXDRAW_ELLIPSE) Ellipse(p->dc, r.left, r.top, r.right, r.bottom);
  else if (c->labelShape == KXDRAW_ROUNDRECT)
    RoundRect(p->dc, r.left, r.top, r.right, r.bottom, ScaleX(p, c->labelCornerWidth), ScaleY(p, c->labelCornerHeight));
  else Rectangle(p->dc, r.left, r.top, r.right, r.bottom);
}

}  // namespace
}  // namespace kxgvd

using namespace kxgvd;

// On a printer the caller must have begun the document with StartDoc and must end it, as only the
// pages are started and ended here. Returns 1 when the run was stopped; 0 means either a finished
// print or a call turned away at the start.
KXDRAW_API int32_t kxDrawPrint(HWND window, HDC dc, HWND abortWindow, KXDrawPrintHeader header, void* data) {
  KXDrawCanvas* c = CanvasOf(window);
  // The printing mark blocks re-entry: Pump dispatches messages, and one of them may ask for the
  // same canvas to be printed again.
  if (!c || !dc || c->printing) return 0;
  c->printing = 1;
  KXDrawPrintContext context;
  Pc* p = &context;
  p->canvas = c;
  p->dc = dc;
  p->abortWindow = abortWindow;
  p->window = window;
  const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  // Assigns only the plan part of the context; the canvas, device context and windows set above
  // remain.
  static_cast<KXDrawPrintPlan&>(*p) = PlanPrint(c, dpiX, dpiY, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  p->pageClip = CreateRectRgn(0, 0, p->pageWidth, p->pageHeight);

  const int oldMode = SetMapMode(dc, MM_TEXT);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  const bool frame = !c->labelMode && !c->graphOnly && !c->oleOnly;
  const bool bars = c->firstBand && frame;
  // A device that is no printer (a memory bitmap, a metafile) gets the first page drawn
  // straight onto it.
  const bool printer = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;

  // A layout of 6000 by 9000 on pages of 5000 by 7000 takes four pages, at offsets (0, 0), (0,
  // 7000), (5000, 0) and (5000, 7000). On other devices the step is the whole width, which ends
  // the loop after one round.
  for (p->xOffset = 0; p->layoutWidth > 0 && p->xOffset < p->layoutWidth && !p->stopped;
       p->xOffset += printer ? std::max(1, p->pageWidth) : p->layoutWidth) {
    for (p->yOffset = 0; p->yOffset < p->layoutHeight && !p->stopped; p->yOffset += std::max(1, p->pageHeight)) {
      if (printer && StartPage(dc) < 0) {
        p->stopped = true;
        break;
      }
      FreeBandClips(p);
      // Cleared because a new region may receive the handle value of one just deleted, and
      // SelectClip would then skip it.
      p->clip = nullptr;
      SelectClip(p, p->pageClip);
      if (p->xOffset == 0 && p->yOffset == 0 && header) {
        // The owner gets its own map mode, brush, pen and font back for drawing the header.
        SetMapMode(dc, oldMode);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldFont);
        const int16_t height = static_cast<int16_t>(header(data));
        SetMapMode(dc, MM_TEXT);
        // The shift is not taken back, so it applies to the later pages as well. The height is
        // read as a signed 16-bit value.
        p->yOrigin += height;
        // The callback may have destroyed the canvas: nothing of it is touched again.
        if (CanvasOf(window) != c) p->gone = p->stopped = true;
      }
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      SetBkMode(dc, TRANSPARENT);
      if (frame)
        Rectangle(dc, p->xOrigin - p->xOffset, p->yOrigin - p->yOffset, p->xOrigin + p->layoutWidth - p->xOffset,
                  p->yOrigin + p->layoutHeight - p->yOffset);
      // The header and the lines above selected objects directly, so each page starts with the
      // mirrors empty.
      p->bk = p->brush = p->font = p->pen = nullptr;
      p->textColor = CLR_INVALID;
      if (!p->gone && c->backgroundUsed) {
        // The pass is 1 while the background layer prints, 2 for the foreground and 0 otherwise.
        // It is reset only while the canvas still exists.
        c->pass = 1;
        PrintPass(p, 1);
        if (!p->gone) c->pass = 0;
      }
      if (Pump(p)) PrintPass(p, 0);
      if (!p->stopped) {
        // The last gob may have left a band's clip selected, which would cut off the bars and the
        // label outline.
        SelectClip(p, p->pageClip);
        if (c->labelMode) PrintLabelOutline(p);
        else if (bars)
          for (const KXDrawBand* band = c->firstBand; band; band = band->next) PrintBar(p, band);
      }
      if (!p->gone && c->foregroundUsed && Pump(p)) {
        c->pass = 2;
        PrintPass(p, 2);
        if (!p->gone) c->pass = 0;
      }
      // Also reached after an abort in mid-page, so that a started page is ended. A failed
      // StartPage has left the loop before this.
      if (printer && EndPage(dc) < 0) p->stopped = true;
      SetRectEmpty(&p->page);
      if (!printer) break;
    }
  }

  SelectClipRgn(dc, nullptr);
  DeleteObject(p->pageClip);
  FreeBandClips(p);
  SetMapMode(dc, oldMode);
  // The original objects must be back in place before FreeObjects deletes the ones made for this
  // run.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  FreeObjects(p);
  // A destroyed canvas must not be written to; a living one becomes printable again.
  if (!p->gone) c->printing = 0;
  return p->stopped ? 1 : 0;
}
