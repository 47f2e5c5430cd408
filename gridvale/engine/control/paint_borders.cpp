// Borders and bevels, band layout and band regions, band backgrounds, the
// row-focus indicator and the group-box geometry.
//
// Rectangles are half-open like Rectangle's: a border around R covers its outer
// rectangle (R grown by the kind's widths) without R itself.
#include "control/paint_service.h"

#include <algorithm>

#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_picture.h"
#include "layout/page_layout.h"
#include "layout/print_preview.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Horizontal and vertical scale of border widths: the zoom, and the printer's
// resolution over the screen's while printing.
void borderScale(const GVPaintService& service, const GVInstance* in, double* sx, double* sy) {
  const double zoom = service.ZoomFactor();
  *sx = *sy = zoom;
  // Both screen resolutions must be positive because they divide. At zoom 1 a 600 dpi printer
  // against a 96 dpi screen gives a scale of 6.25.
  if (gvPaintPrinting(in) && in->screenResolutionX > 0 && in->screenResolutionY > 0) {
    *sx *= static_cast<double>(in->resolutionX) / in->screenResolutionX;
    *sy *= static_cast<double>(in->resolutionY) / in->screenResolutionY;
  }
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it into a
// negative coordinate.
int16_t clamp16(LONG value) { return static_cast<int16_t>(std::clamp<LONG>(value, -32768, 32767)); }

bool emptyRect(const RECT* r) { return !r || r->top >= r->bottom || r->left >= r->right; }

// A COLORREF keeps red in the low byte, so shifts of 0, 8 and 16 pick red, green and blue.
int channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// One colour channel's ramp from `start` to `end` over the rings of a bevel.
struct Ramp {
  int value;
  int step;
  int extra;  // remainder, spread one unit per ring over the first rings
  // `ring` is the index of the ring just painted, counted from 0. With step -2 and extra -2 over
  // four rings the value moves by -3, -3, -2, -2, which is the full difference of -10.
  void Advance(int ring) {
    value += step;
    if (ring < (extra < 0 ? -extra : extra)) value += extra < 0 ? -1 : 1;
    value = std::clamp(value, 0, 255);
  }
};

struct ColorRamp {
  Ramp r, g, b;
  // `thickness` and `stepWidth` are in pixels and `stepWidth` must be at least 1, since it
  // divides. The value starts at the start colour, so the first ring can be painted before any
  // Advance.
  ColorRamp(COLORREF start, COLORREF end, int thickness, int stepWidth) {
    Ramp* ramps[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
      const int s = channel(start, 8 * i);
      const int diff = channel(end, 8 * i) - s;
      Ramp& ramp = *ramps[i];
      // The default step is the whole difference, so in a bevel of two rings the second lands
      // exactly on the end colour.
      ramp = Ramp{s, diff, 0};
      if (thickness == 1) {
        // A bevel one pixel thick has room for one ring, which takes the colour halfway: from 100
        // to 200 it shows 150.
        ramp.value = s + diff / 2;
      } else if (thickness / stepWidth > 2) {
        // Counts the advances between rings, one fewer than the rings painted. Thickness 8 with
        // step 1 paints 8 rings and advances 7 times between them; thickness 7 with step 2 paints
        // rings of 2, 2, 2 and 1 and advances 3 times. The test above keeps this at 2 or more, so
        // the division is defined.
        const int rings = thickness / stepWidth - (thickness % stepWidth == 0 ? 1 : 0);
        // The difference lies within -255 to 255 and is divided by at least 2, so the quotient
        // fits a signed char.
        ramp.step = static_cast<signed char>(diff / rings);
        // The remainder has the sign of the difference. A difference of 100 over 7 advances gives
        // step 14 and extra 2: two moves of 15 and five of 14.
        ramp.extra = diff - rings * ramp.step;
      }
    }
  }
  COLORREF Color() const { return RGB(r.value, g.value, b.value); }
  void Advance(int ring) {
    r.Advance(ring);
    g.Advance(ring);
    b.Advance(ring);
  }
};

}  // namespace

// --- widths ---------------------------------------------------------------------------------

void GVPaintService::BorderWidths(int kind, RECT* widths, SIZE* size) {
  // Both outputs are optional. `widths` is only written, while `size` is read and scaled in place,
  // so the caller must fill it first.
  const GVInstance* in = Instance();
  double sx = 1.0, sy = 1.0;
  if (in) borderScale(*this, in, &sx, &sy);
  RECT w = {};
  switch (kind) {
    case 1:
      // The right and bottom widths include the drop shadow beside the one-pixel line. Only these
      // two are scaled; the line stays one pixel at any zoom.
      w = {1, 1, ScaleAtLeastOne(4, sx), ScaleAtLeastOne(4, sy)};
      break;
    case 2:
      w = {1, 1, 1, 1};
      break;
    case 3: {
      // One width serves all four sides, because DrawResizeFrame and GradientFill take the
      // thickness from the left side alone.
      const int m = std::min(ScaleAtLeastOne(GetSystemMetrics(SM_CYFRAME), sy),
                             ScaleAtLeastOne(GetSystemMetrics(SM_CXFRAME), sx));
      w = {m, m, m, m};
      break;
    }
    case 4:
      w = {0, 0, 0, 1};
      break;
    case 5:
    case 6:
    case 7:
    case 8: {
      const int m = std::min(ScaleAtLeastOne(2, sy), ScaleAtLeastOne(2, sx));
      w = {m, m, m, m};
      break;
    }
    default:
      // A kind without a case has zero widths, so its outer rectangle equals the rectangle itself.
      break;
  }
  if (widths) *widths = w;
  if (size) {
    size->cx = ScaleAtLeastOne(size->cx, sx);
    size->cy = ScaleAtLeastOne(size->cy, sy);
  }
}

void GVPaintService::BorderOuterRect(int kind, const RECT* rect, RECT* out) {
  // On a null argument `out` is left unwritten. Otherwise {10, 10, 50, 50} with kind 2 gives {9,
  // 9, 51, 51}, each edge limited to the 16-bit range.
  if (!rect || !out) return;
  RECT w;
  BorderWidths(kind, &w, nullptr);
  *out = {clamp16(rect->left - w.left), clamp16(rect->top - w.top), clamp16(rect->right + w.right),
          clamp16(rect->bottom + w.bottom)};
}

int GVPaintService::LineStep() const {
  const GVInstance* in = Instance();
  if (!in || !gvPaintPrinting(in) || in->screenResolutionX <= 0 || in->screenResolutionY <= 0) return 1;
  const double step = std::min(static_cast<double>(in->resolutionX) / in->screenResolutionX,
                               static_cast<double>(in->resolutionY) / in->screenResolutionY);
  // The ring width used for bevels on paper, about half the resolution ratio, so that fewer and
  // wider rings are painted. A ratio of 6.25 gives (6 + 1) / 2 = 3; below 3, and on the screen, it
  // is 1. Zoom plays no part here.
  return step >= 3 ? (static_cast<int>(step) + 1) / 2 : 1;
}

// --- drawing --------------------------------------------------------------------------------

void GVPaintService::RectangleExcluding(HDC dc, const RECT* exclude, int left, int top, int right, int bottom) {
  // Paints with the brush the caller has selected into `dc`. Empty or inverted rectangles are
  // dropped here, so callers can pass strips of no width without testing them.
  if (left >= right || top >= bottom) return;
  const RECT area = {left, top, right, bottom};
  RECT cut;
  // IntersectRect returns zero when the two do not overlap, and then the whole rectangle is
  // painted in one piece.
  if (!exclude || !IntersectRect(&cut, &area, exclude)) {
    PatBlt(dc, left, top, right - left, bottom - top, PATCOPY);
    return;
  }
  // The parts around the excluded piece: above, below, left of and right of it.
  PatBlt(dc, left, top, right - left, cut.top - top, PATCOPY);
  PatBlt(dc, left, cut.bottom, right - left, bottom - cut.bottom, PATCOPY);
  // The side pieces span only the height of the cut, since the pieces above and below already run
  // the full width. For an area {0, 0, 100, 20} and a cut {10, 0, 40, 20}, only x 0 to 10 and 40
  // to 100 are painted.
  PatBlt(dc, left, cut.top, cut.left - left, cut.bottom - cut.top, PATCOPY);
  PatBlt(dc, cut.right, cut.top, right - cut.right, cut.bottom - cut.top, PATCOPY);
}

void GVPaintService::FillFrame(HDC dc, const RECT* outer, const RECT* inner, const RECT* exclude, COLORREF color) {
  if (!dc || !outer || !inner) return;
  HGDIOBJ oldPen, oldBrush;
  SelectNullPenSolidBrush(dc, color, &oldPen, &oldBrush);
  // The left and right strips run the full outer height and own the corners; the top and bottom
  // strips fit between them, so no pixel is painted twice. `inner` must lie within `outer`.
  RectangleExcluding(dc, exclude, outer->left, outer->top, inner->left, outer->bottom);
  RectangleExcluding(dc, exclude, inner->left, outer->top, inner->right, inner->top);
  RectangleExcluding(dc, exclude, inner->right, outer->top, outer->right, outer->bottom);
  RectangleExcluding(dc, exclude, inner->left, inner->bottom, inner->right, outer->bottom);
  RestorePenBrush(dc, oldPen, oldBrush);
}

void GVPaintService::GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude,
                                  COLORREF ltStart, COLORREF ltEnd, COLORREF brEnd, COLORREF brStart) {
  if (!dc || !outer || !inner) return;
  // Only the left side is measured, so the other three must be equally thick for the rings to end
  // at `inner`.
  const int thickness = inner->left - outer->left;
  if (thickness <= 0) return;
  // A step of 0 would divide by zero in ColorRamp and keep the loop below from ending.
  if (step < 1) step = 1;
  ColorRamp lt(ltStart, ltEnd, thickness, step);
  ColorRamp br(brStart, brEnd, thickness, step);
  RECT ring = *outer;
  int left = thickness;
  for (int index = 0; left > 0; ++index) {
    // The last ring takes what is left: thickness 7 with step 3 paints rings of 3, 3 and 1 pixels.
    const int s = std::min(step, left);
    HGDIOBJ oldPen, oldBrush;
    // The bottom and right strips take the corners they meet; the left and top
    // strips stop short of them.
    SelectNullPenSolidBrush(dc, br.Color(), &oldPen, &oldBrush);
    RectangleExcluding(dc, exclude, ring.left, ring.bottom - s, ring.right, ring.bottom);
    RectangleExcluding(dc, exclude, ring.right - s, ring.top, ring.right, ring.bottom - s);
    RestorePenBrush(dc, oldPen, oldBrush);
    SelectNullPenSolidBrush(dc, lt.Color(), &oldPen, &oldBrush);
    RectangleExcluding(dc, exclude, ring.left, ring.top, ring.left + s, ring.bottom - s);
    RectangleExcluding(dc, exclude, ring.left + s, ring.top, ring.right - s, ring.top + s);
    RestorePenBrush(dc, oldPen, oldBrush);
    // The ramps move on after the ring is painted, so the outermost ring shows the start colours.
    lt.Advance(index);
    br.Advance(index);
    InflateRect(&ring, -s, -s);
    left -= s;
  }
}

void GVPaintService::DrawResizeFrame(HDC dc, int step, const RECT* outer, const RECT* inner) {
  if (!dc || !outer || !inner) return;
  // Kept at 1 or more because both metrics divide the thickness below.
  const int f = std::max(1, GetSystemMetrics(SM_CXFRAME));
  const int g = std::max(1, GetSystemMetrics(SM_CYFRAME));
  const int thickness = inner->left - outer->left;
  if (thickness <= 0) return;
  // How many whole system frames fit in the thickness; this scales the inner line and the bevel.
  // With metrics of 4, a thickness of 8 gives q 2, a bevel of 4 and a line of 2, leaving 2 pixels
  // for the flat part between them.
  const int q = std::min(thickness / g, thickness / f);
  // Below one system frame the line is a single pixel, and it is dropped when the whole frame is
  // one pixel, which the bevel then takes.
  const int line = q < 1 ? (thickness > 1 ? 1 : 0) : q;
  const int bevel = std::min(thickness, q < 1 ? 2 : 2 * q);
  RECT ring = *outer;
  RECT bevelInner = ring;
  InflateRect(&bevelInner, -bevel, -bevel);
  GradientFill(dc, step, &ring, &bevelInner, nullptr, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT),
               GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
  ring = bevelInner;
  const int rest = thickness - bevel;
  if (rest > line) {
    RECT next = ring;
    InflateRect(&next, -(rest - line), -(rest - line));
    FillFrame(dc, &ring, &next, nullptr, GetSysColor(COLOR_INACTIVEBORDER));
    ring = next;
  }
  if (line > 0 && rest > 0) FillFrame(dc, &ring, inner, nullptr, GetSysColor(COLOR_3DLIGHT));
}

void GVPaintService::DrawBorder(GVPaintContext* context, GVGob* gob, const RECT* rect, int kind, const RECT* exclude) {
  // The range check matters to the switch below, whose default case may then assume kinds 5 to 8.
  if (kind < 1 || kind > 8 || emptyRect(rect)) return;
  GVPaintContext* pc = context ? context : context_;
  if (!pc || !pc->dc) return;
  HDC dc = pc->dc;
  RECT w;
  BorderWidths(kind, &w, nullptr);
  const RECT inner = *rect;
  const int step = LineStep();
  switch (kind) {
    case 1: {
      // The box uses the left and top widths on all sides, because the right and bottom widths of
      // this kind also count the shadow.
      const RECT box = {inner.left - w.left, inner.top - w.top, inner.right + w.left, inner.bottom + w.top};
      FillFrame(dc, &box, &inner, exclude, RGB(0, 0, 0));
      const int dx = w.right - w.left;
      const int dy = w.bottom - w.top;
      if (dx < 1 && dy < 1) break;
      HGDIOBJ oldPen, oldBrush;
      SelectNullPenSolidBrush(dc, GetSysColor(COLOR_BTNSHADOW), &oldPen, &oldBrush);
      // The shadow is shifted right and down by its own size. For a rectangle from 10 to 50 with
      // widths 1, 1, 4, 4 the box is 9 to 51: this strip covers x 12 to 54 and y 51 to 54, the
      // next one x 51 to 54 and y 12 to 51, so they meet without overlapping.
      PatBlt(dc, box.left + dx, box.bottom, box.right - box.left, dy, PATCOPY);
      PatBlt(dc, box.right, box.top + dy, dx, box.bottom - box.top - dy, PATCOPY);
      RestorePenBrush(dc, oldPen, oldBrush);
      break;
    }
    case 2: {
      const RECT box = {inner.left - w.left, inner.top - w.top, inner.right + w.right, inner.bottom + w.bottom};
      FillFrame(dc, &box, &inner, exclude, RGB(0, 0, 0));
      break;
    }
    case 3: {
      const RECT box = {inner.left - w.left, inner.top - w.top, inner.right + w.right, inner.bottom + w.bottom};
      DrawResizeFrame(dc, step, &box, &inner);
      break;
    }
    case 4: {
      HGDIOBJ oldPen, oldBrush;
      SelectNullPenSolidBrush(dc, RGB(0, 0, 0), &oldPen, &oldBrush);
      PatBlt(dc, inner.left, inner.bottom, inner.right - inner.left, w.bottom, PATCOPY);
      RestorePenBrush(dc, oldPen, oldBrush);
      break;
    }
    default: {
      const COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT), lt = GetSysColor(COLOR_3DLIGHT);
      const COLORREF sh = GetSysColor(COLOR_BTNSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
      // For kinds 5 and 6 a group box uses one colour pair, reversed between the two sides. At a
      // thickness of 2 with step 1 this paints two contrasting lines, an etched groove or ridge,
      // instead of a sunken or raised edge.
      const bool groupBox = gob && gob->Record() && gob->Record()->kind == GV_GOB_GROUPBOX;
      // {left/top start, left/top end, bottom/right start, bottom/right end}
      COLORREF c[4];
      switch (kind) {
        case 5:
          groupBox ? (void)(c[0] = sh, c[1] = hl, c[2] = hl, c[3] = sh)
                   : (void)(c[0] = sh, c[1] = dk, c[2] = hl, c[3] = lt);
          break;
        case 6:
          groupBox ? (void)(c[0] = hl, c[1] = sh, c[2] = sh, c[3] = hl)
                   : (void)(c[0] = lt, c[1] = hl, c[2] = dk, c[3] = sh);
          break;
        case 7:
          c[0] = hl, c[1] = lt, c[2] = dk, c[3] = sh;
          break;
        default:
          c[0] = sh, c[1] = lt, c[2] = lt, c[3] = sh;
          break;
      }
      const RECT box = {inner.left - w.left, inner.top - w.top, inner.right + w.right, inner.bottom + w.bottom};
      // GradientFill takes the bottom/right end colour before the start colour, so c[3] is passed
      // ahead of c[2].
      GradientFill(dc, step, &box, &inner, exclude, c[0], c[1], c[3], c[2]);
      break;
    }
  }
  // The cases above select pens and brushes straight into the device context, so they break rather
  // than return in order to reach this call.
  ForgetSelections(pc);
}

// --- band layout and regions ---------------------------------------------------------------

namespace {

// Every band object of the report, in the order the regions are built.
template <class F>
void forEachLayoutBand(GVGridvale* report, F&& visit) {
  // `next` is read after the visit, so a visitor must not free or unlink the band it is given.
  for (GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next) visit(header);
  if (report->FooterBand()) visit(report->FooterBand());
  if (report->DetailBand()) visit(report->DetailBand());
  if (report->BackgroundBand()) visit(report->BackgroundBand());
  if (report->ForegroundBand()) visit(report->ForegroundBand());
}

void setLayout(GVBandRecord* band, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Accepting null lets LayoutBands pass the optional bands without testing each one.
  if (!band) return;
  band->layout[0] = left;
  band->layout[1] = top;
  band->layout[2] = right;
  band->layout[3] = bottom;
}

}  // namespace

void GVPaintService::DeleteBandRegions() {
  if (report_) forEachLayoutBand(report_, [](GVBand* band) { band->FreeRegions(); });
}

void GVPaintService::RebuildBandRegions() {
  GVInstance* in = Instance();
  if (!report_ || !in) return;
  // Old regions are freed before any band builds its new ones. UpdateRegions comes after, band by
  // band, in the same order.
  static_cast<IGVPaintService*>(this)->DeleteBandRegions();
  forEachLayoutBand(report_, [in](GVBand* band) { band->UpdateRegions(in); });
}

void GVPaintService::LayoutBands(int width, int height) {
  GVInstance* in = Instance();
  if (!in || !report_) return;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // The instance keeps the size limited to 16 bits, while the band layouts below use the full
  // values.
  in->clientWidth = clamp16(width);
  in->clientHeight = clamp16(height);
  report_->SetDisplaySize(width, height);
  // A printed page starts inside its margins; the screen at 0.
  const bool printing = gvPaintPrinting(in);
  const int32_t x0 = printing ? in->printMarginPixels[0] : 0;

  int32_t y = printing ? in->printMarginPixels[1] : 0;
  const int32_t gap = gvHeaderBandGap(in);
  for (GVBandRecord* band = in->headerBands; band; band = band->next) {
    const int32_t h = gvBandPixels(in, band);
    // The right edge is `width` itself, not `x0 + width`: on paper the left margin narrows the
    // band instead of shifting it.
    setLayout(band, x0, y, width, y + h);
    // The gap follows every header, the last included, so the detail area starts one gap below the
    // headers.
    y += h + gap;
  }
  const int32_t footer = gvBandPixels(in, in->footerBand);
  // The footer sits at the bottom unless the headers reach further. With y 100 and a footer of 50,
  // height 600 puts it at 550, while height 120 puts it at 100 and lets it run past the bottom to
  // 150.
  const int32_t footerTop = std::max(y, height - footer);
  setLayout(in->footerBand, x0, footerTop, width, footerTop + footer);

  // Each part is subtracted only while a positive height remains. Height 600 with y 100 and footer
  // 50 gives 450.
  int32_t detail = height;
  if (detail > y) detail -= y;
  if (detail > footer) detail -= footer;
  const GVBandRecord* band = in->detailBand;
  if (band && !in->groups && !band->autoSize && !(in->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) && !gvPaintPrinting(in)) {
    // Only whole rows show in the detail area on the screen.
    const int32_t row = gvUnitsToPixelsY(in, band->height);
    // A detail height of 450 with rows of 40 becomes 440. A row taller than the area is left
    // alone, as the remainder would then be the whole height and nothing would show.
    if (row > 0 && row < detail) detail -= detail % row;
  }
  setLayout(in->detailBand, x0, y, width, y + detail);
  // The background and foreground bands lie under and over the others, so they take the full
  // height and no space from them.
  setLayout(in->backgroundBand, x0, 0, width, height);
  setLayout(in->foregroundBand, x0, 0, width, height);
  in->paintSwitches |= GV_PAINT_BANDS_LAID_OUT;
}

// --- backgrounds ------------------------------------------------------------------------

namespace {

// Whether the instance paints band backgrounds now.
bool paintsBackgrounds(const GVInstance* in) {
  // Printing, preview and nesting each need their own permission, and when several apply all must
  // be given. A plain report on the screen passes all three tests.
  if (gvPaintPrinting(in) && !(in->viewFlags & GV_VIEW_PRINT_BACKGROUND)) return false;
  if (gvPaintPreview(in) && !(in->viewFlags & GV_VIEW_PRINT_PREVIEW_BACKGROUND)) return false;
  if (gvPaintNested(in) && !(in->paintSwitches & GV_PAINT_NESTED_ASKS_BACKGROUND)) return false;
  return true;
}

}  // namespace

void GVPaintService::PaintBandBackground(GVBand* band, int highlight) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVBandRecord* record = band ? band->Record() : nullptr;
  if (!in || !pc || !pc->dc || !record || !paintsBackgrounds(in)) return;
  auto* block = reinterpret_cast<GVBackgroundBlock*>(record->background);
  // Preview ignores the highlight, so a selected row there shows the band's ordinary background.
  const bool selected = highlight && !gvPaintPreview(in);
  // Without a colour attribute nothing is painted, not even a special background; a selected row
  // goes on because it brings its own colour.
  if (!selected && !block->slot[GV_BG_COLOR]) return;
  const uint32_t word =
      selected ? (0x08000000u | COLOR_HIGHLIGHT) : static_cast<uint32_t>(gvAttrLong(in, block->slot[GV_BG_COLOR]));
  // The clip region is the area to fill, so it must be set before this call.
  HRGN region = pc->clipRegion;
  if (!region) return;
  if (gvColorTransparent(word)) {
    PaintSpecialBackgroundInRegion(block->slot, pc->dc, region);
    return;
  }
  // When the special background reports that it painted, the solid fill is skipped, as it would
  // cover it. A selected row does not try it, so the highlight stays visible.
  if (!selected && PaintSpecialBackgroundInRegion(block->slot, pc->dc, region)) return;
  if (HBRUSH brush = CreateSolidBrush(gvResolveColor(word))) {
    FillRgn(pc->dc, region, brush);
    DeleteObject(brush);
  }
}

// The report's row background has no settings in this engine's reports.
void GVPaintService::PaintRowBackground() {}

void GVPaintService::PaintSummaryBackground() {
  if (report_ && report_->SummaryBand()) PaintBandBackground(report_->SummaryBand(), 0);
}

// --- the row-focus indicator -----------------------------------------------------------

void GVPaintService::PaintRowFocusIndicator() {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  if (!in || !pc || !pc->dc || gvPaintPrinting(in) || gvPaintPreview(in) || !in->rowData || !in->detailBand) return;
  GVTableData* data = in->rowData;
  const int32_t row = data->currentRow;
  // A current row outside the shown range has no place on the screen, and -1 or any other negative
  // row means there is none to mark.
  if (row < 0 || row < data->firstShownRow || row > data->lastShownRow) return;
  const int32_t top = gvReportToClientY(in, in->detailBand, gvRowYOffset(data, row), 1);
  RECT rect = {0, top, in->clientWidth, top + gvRowHeight(data, row)};
  const bool mirror = gvPaintMirror(in);
  const bool meets = mirror || !pc->updateRegion || RectInRegion(pc->updateRegion, &rect);
  if (in->rowFocusBitmap) {
    BITMAP info;
    // GetObjectW returns the number of bytes it stored, so a count other than the structure's size
    // means the handle gave no usable bitmap description.
    if (GetObjectW(in->rowFocusBitmap, sizeof info, &info) != sizeof info || info.bmType != 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0 || (info.bmWidthBytes & 1))
      return;
    const int x = rect.left - gvClientOriginOf(in).leftScrollX;
    const int y = rect.top + in->rowFocusOffset;
    const RECT box = {x, y, x + info.bmWidth, y + info.bmHeight};
    // The bitmap's own box is tested rather than the row's, since its size and offset can take it
    // outside the row. Magenta is passed as the colour that stays transparent.
    if (mirror || !pc->updateRegion || RectInRegion(pc->updateRegion, &box))
      KcDrawBitmapTransparent(pc->dc, in->rowFocusBitmap, x, y, RGB(255, 0, 255));
    return;
  }
  if (in->rowFocusPictureName) {
    const int x = rect.left - gvClientOriginOf(in).leftScrollX;
    DrawRowFocusPicture(in->rowFocusPictureName, x, rect.top + in->rowFocusOffset);
    return;
  }
  // The bitmap and picture indicators above show without input focus; only the focus rectangle
  // depends on it.
  if (!(in->stateFlags & GV_STATE_HAS_FOCUS) || !meets) return;
  RECT paint = {};
  if (pc->updateRegion) GetRgnBox(pc->updateRegion, &paint);
  // The rectangle normally starts one pixel higher, on the line above the row. When the update
  // region begins exactly at the row's top, that line is outside the region and the rectangle
  // stays within the row.
  if (!pc->updateRegion || paint.top != rect.top) rect.top -= 1;
  gvDrawFocusRect(in, pc->dc, &rect);
}

// The row focus picture named by the report, found by the picture loader and drawn
// with its top left corner at (x, y); its size is kept for the row's repaint.
void GVPaintService::DrawRowFocusPicture(const wchar_t* name, int x, int y) {
  GVInstance* in = Instance();
  KcPictureRequest request = gvPictureRequest(in, context_->dc, name);
  KCPICTURE picture = KcPictureLoad(&request);
  if (!picture) return;
  int width = 0, height = 0;
  // Zero means success. The size is stored even if the region test below then skips the drawing.
  if (KcPictureSize(picture, &width, &height) == 0) {
    in->rowFocusWidth = static_cast<int16_t>(width);
    in->rowFocusHeight = static_cast<int16_t>(height);
  }
  const RECT box = {x, y, x + width, y + height};
  if (gvPaintMirror(in) || !context_->updateRegion || RectInRegion(context_->updateRegion, &box))
    KcPictureDraw(picture, context_->dc, x, y);
  KcPictureFree(picture);
}

// --- group box geometry ----------------------------------------------------------------

void GVPaintService::GroupBoxGeometry(GVGroupBoxGob* gob, RECT* area, RECT* label, RECT* labelBack, RECT* frame,
                                      RECT* baseline) {
  // `area` is both input and output: it comes in as the box's rectangle and leaves as the frame.
  // The other rectangles are optional, and all are worked out before `area` is overwritten.
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!in || !record || !area) return;
  auto* box = reinterpret_cast<GVGroupBoxGobRecord*>(record);
  RECT d;
  BorderWidths(gvGobBorderKind(in, record), &d, nullptr);
  HDC dc = pc ? (gvPaintMirror(in) && pc->referenceDC ? pc->referenceDC : pc->dc) : nullptr;
  // Without a paint context the caption is measured on a temporary memory DC, which this method
  // owns and must delete; a DC from the context is left alone.
  HDC own = dc ? nullptr : CreateCompatibleDC(nullptr);
  if (!dc) dc = own;

  // Without a caption the text rectangle stays empty at the top left corner, which makes the text
  // height 0 below.
  RECT text = {area->left, area->top, area->left, area->top};
  const wchar_t* caption = gvEvalAttrString(in, box->text);
  if (dc && caption && caption[0]) {
    // The box's font can be selected only through a paint context; the temporary DC measures with
    // its default font.
    if (pc && box->font) SelectFont(box->font, pc, 1, 0);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, caption, static_cast<int>(wcslen(caption)), &extent);
    // The ampersand marks the access key and is not drawn as a character, so about one character
    // is taken off the measured width.
    if (wcschr(caption, L'&')) extent.cx -= metrics.tmAveCharWidth;
    if (ZoomFactor() > 1.0) extent.cx += metrics.tmAveCharWidth / 2;
    if (record->flags & GV_GOB_FLAG_RIGHTTOLEFT) {
      text.right = area->right - d.right;
      text.left = std::max(area->left, text.right - extent.cx);
    } else {
      text.left = area->left + d.left;
      text.right = std::min(area->right, text.left + extent.cx);
    }
    text.bottom = text.top + metrics.tmHeight;
  }
  if (own) DeleteDC(own);
  const int textHeight = text.bottom - text.top;
  // The space added on each side of the caption, about a quarter of the border: widths 2 and 4
  // give 1, width 8 gives 2 and width 1 gives 0.
  const int widen = d.left / 2 - d.left / 4;
  if (label) *label = text;
  if (labelBack) *labelBack = {text.left - widen, text.top, text.right + widen, text.bottom};
  // Puts the top edge of the frame at the middle of the caption. With area top 10, text height 16
  // and border 2 it is 10 + 8 + 1 = 19.
  const int frameTop = area->top + textHeight / 2 + d.top / 2;
  const RECT frameRect = {area->left - d.left, frameTop, area->right + d.right, area->bottom + d.bottom};
  if (frame) *frame = frameRect;
  if (baseline) *baseline = {area->left, frameTop, area->right, area->bottom};
  *area = frameRect;
}
