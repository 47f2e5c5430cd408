// The drawing primitives of the paint service: fonts, text colours, backgrounds,
// pens and brushes with the instance's caches of GDI objects.
#include "control/paint_service.h"
#include "control/richtext_host.h"

#include <string.h>
#include <wchar.h>

#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "expr/item_text.h"
#include "gobs/font_resolution.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_background.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_pool.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

// --- zoom ---------------------------------------------------------------------

int gvPaintZoom(const GVInstance* in) {
  const int zoom = gvUnitMetricsOf(in).zoom;
  // A stored zoom of 0 counts as unset and reads as 100, so callers can multiply by the result and
  // divide by 100 without a case of their own.
  return zoom == 0 ? 100 : zoom;
}

// Outside the preview this answers 100 even when the layout state still holds a preview zoom, so
// the two zooms can be multiplied in every mode.
int gvPaintPreviewZoom(const GVInstance* in) {
  if (!in || !gvPaintPreview(in)) return 100;
  const GVLayoutState* state = gvLayoutStateIfAny(in);
  return state && state->previewZoom != 0 ? state->previewZoom : 100;
}

double GVPaintService::ZoomFactor() const {
  const GVInstance* in = Instance();
  return gvPaintZoom(in) / 100.0 * (gvPaintPreviewZoom(in) / 100.0);
}

// Cuts the fraction off and never answers less than 1, so a thin line or small gap survives a
// small zoom: 3 at 0.5 gives 1, and 1 at 0.25 would be 0 but gives 1. A zero or negative value
// gives 1 as well.
int GVPaintService::ScaleAtLeastOne(int value, double factor) {
  const int scaled = static_cast<int>(value * factor);
  return scaled > 1 ? scaled : 1;
}

namespace {

// True when the attribute has to be evaluated, so its value may differ from row to row. Blocks
// with such an attribute can't keep their cached font, brush or pen without looking it up again. A
// null attribute counts as constant.
bool isExpression(const GVExprNode* attr) { return attr && reinterpret_cast<const GVExprValue*>(attr)->evaluate != 0; }

// A null device context is taken for a display and answers false.
bool printerDC(HDC dc) {
  const int technology = dc ? GetDeviceCaps(dc, TECHNOLOGY) : DT_RASDISPLAY;
  return technology == DT_RASPRINTER || technology == DT_PLOTTER;
}

// Selects `font` with its character extra into `dc`, unless both are in it already: a
// printer's driver realizes the font again on every selection, once for each cell.
void selectFont(HDC dc, HFONT font, int extra) {
  if (GetCurrentObject(dc, OBJ_FONT) == font && GetTextCharacterExtra(dc) == extra) return;
  SelectObject(dc, font);
  SetTextCharacterExtra(dc, extra);
}

// The product is taken in 64 bits so that a large value can't overflow before the division. The
// result is cut towards zero: -13 at 150 percent is -19.5 and becomes -19.
int32_t applyPercent(int32_t value, int percent) {
  return percent == 100 ? value : static_cast<int32_t>(static_cast<int64_t>(value) * percent / 100);
}

// Gives up the block's reference but frees neither the entry nor its GDI handles: a shared entry
// stays in the instance's list, where another block with the same description finds it again.
void releaseFontEntry(GVFontRecord* font) {
  auto* entry = static_cast<GVFontEntry*>(font->cachedFont);
  if (entry && entry->references > 0) --entry->references;
  font->cachedFont = nullptr;
}

}  // namespace

// --- fonts ----------------------------------------------------------------------------------

int GVPaintService::MakeLogFont(GVFont* font, LOGFONTW* out, HDC dc) {
  return MakeLogFont(font ? font->Record() : nullptr, out, dc);
}

void GVPaintService::SelectFont(GVFont* font, GVPaintContext* context, int measure, int unshared) {
  SelectFont(font ? font->Record() : nullptr, context, measure, unshared);
}

void GVPaintService::SetBackground(GVBackground* background, GVPaintContext* context, const RECT* area, double angle,
                                   double pivotX, double pivotY) {
  if (!background || !background->Slots()) return;
  // A background without a mode slot passes a null mode value on.
  SetBackgroundValues(background->ModeSlot() ? *background->ModeSlot() : nullptr, background->Slots(), context, area,
                      angle, pivotX, pivotY);
}

void GVPaintService::SetBackground(const GVGobBackground* background, GVPaintContext* context, const RECT* area,
                                   double angle, double pivotX, double pivotY) {
  if (background) SetBackgroundValues(background->mode, background->slot, context, area, angle, pivotX, pivotY);
}

// Turns the resolved font into a GDI description for `dc`. Without a font or an instance the
// description is left zeroed and the answer is 0; otherwise the answer is the resolver's `varies`.
int GVPaintService::MakeLogFont(GVFontRecord* font, LOGFONTW* out, HDC dc) {
  if (!out) return 0;
  *out = LOGFONTW{};
  GVInstance* in = Instance();
  if (!font || !in) return 0;
  GVResolvedFont resolved;
  gvResolveFont(in, font, &resolved);

  out->lfCharSet = resolved.charSet;
  // Copies at most 31 characters and pads with zeros; the last one is zero from the clearing
  // above. SelectFont compares whole descriptions with memcmp, so the bytes behind the name have
  // to be equal for equal fonts.
  wcsncpy(out->lfFaceName, resolved.face, LF_FACESIZE - 1);
  const int32_t family = resolved.family;
  const int32_t pitch = resolved.pitch;
  // The family goes into the high four bits and the pitch into the low ones: family 2 with pitch 1
  // gives 0x21. Values out of range leave their part 0, which lets GDI choose.
  out->lfPitchAndFamily =
      static_cast<BYTE>((family >= 1 && family <= 5 ? family << 4 : 0) | (pitch == 1   ? FIXED_PITCH
                                                                          : pitch == 2 ? VARIABLE_PITCH
                                                                                       : 0));
  // A negative height is in points, another one in report units. Ten points at 96 dpi are
  // MulDiv(10, 96, 72) = 13 pixels, so -13; a zoom of 150 makes it -19 and a preview zoom of 50
  // then -9, each step cutting the fraction. The sign stays negative because GDI then takes the
  // height as that of the characters without internal leading.
  const int32_t height = resolved.height;
  if (height < 0) {
    // While mirroring, the screen's resolution counts and not that of `dc`. Without a device
    // context 96 dpi is assumed.
    const int resolution = gvPaintMirror(in) ? in->screenResolutionY : dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    int32_t pixels = -MulDiv(-height, resolution, 72);
    pixels = applyPercent(pixels, gvPaintZoom(in));
    pixels = applyPercent(pixels, gvPaintPreviewZoom(in));
    out->lfHeight = pixels;
  } else {
    out->lfHeight = gvUnitsToPixelsY(in, height);
  }
  out->lfItalic = resolved.italic;
  out->lfStrikeOut = resolved.strikeOut;
  out->lfWeight = resolved.weight;
  out->lfEscapement = resolved.escapement;
  out->lfOrientation = resolved.orientation;
  out->lfWidth = resolved.width;
  out->lfUnderline = resolved.underline;
  return resolved.varies;
}

// Finds or makes the cache entry of the font, then the handle for the use at hand, and selects it.
// With `measure` the handle is only prepared: the device context gets its earlier font back at the
// end. With `unshared` the entry is neither looked for in the instance's list nor added to it.
void GVPaintService::SelectFont(GVFontRecord* font, GVPaintContext* context, int measure, int unshared) {
  GVInstance* in = Instance();
  if (!font || !context || !context->dc || !in) return;
  HDC dc = context->dc;
  const bool mirror = gvPaintMirror(in) && context->referenceDC;
  const bool printer = printerDC(dc);
  // On a printer the description is made again on each call, since its height depends on the
  // resolution of the device context. Rebuilding means a new lookup by description; a matching
  // entry and its handle are still reused.
  bool rebuild = printer;
  for (GVExprNode* attr : font->slot) rebuild = rebuild || isExpression(attr);

  // A font made at another zoom (the screen's after a zoomed preview, or the other way
  // round) is made again.
  const int32_t zoom = gvPaintZoom(in) * gvPaintPreviewZoom(in);
  // The block's own entry is the shortcut: when nothing varies and the zoom is the same, it is
  // used without building a description or walking the list.
  auto* entry = static_cast<GVFontEntry*>(font->cachedFont);
  rebuild = rebuild || (entry && entry->zoom != zoom);
  if (entry && !rebuild) {
    if (measure) {
      if (entry->measureFont && !unshared) return;
    } else if (entry == context->font && !unshared) {
      return;
    }
  } else {
    // The old reference is given back before the search, because the entry found is counted again
    // below even when it is the same one.
    if (entry) releaseFontEntry(font);
    LOGFONTW key;
    MakeLogFont(font, &key, dc);
    entry = nullptr;
    if (!unshared)
      for (GVFontEntry* e = in->fontCache; e && !entry; e = e->next)
        if (e->zoom == zoom && memcmp(&e->logFont, &key, sizeof key) == 0) entry = e;
    if (!entry) {
      // The new entry's handles, reference count and link are used below without being set first,
      // so this relies on the allocation being zeroed. When it fails, the block is left without an
      // entry and the device context keeps its font.
      entry = static_cast<GVFontEntry*>(gvInstanceAlloc(in, sizeof(GVFontEntry)));
      if (!entry) return;
      entry->logFont = key;
      entry->zoom = zoom;
      if (!unshared) {
        GVFontEntry** tail = &in->fontCache;
        while (*tail) tail = &(*tail)->next;
        *tail = entry;
      }
    }
    ++entry->references;
    font->cachedFont = entry;
  }
  // The context remembers only shared fonts selected for drawing. The early return above trusts
  // this memory, so a measuring call must not change it.
  if (!measure && !unshared) context->font = entry;

  // One description carries up to three handles, for measuring, printer and screen, each made when
  // first needed. They are kept apart because they are released at different times: see
  // ReleaseGdiObjects.
  HFONT* slot = measure ? &entry->measureFont : printer ? &entry->printerFont : &entry->screenFont;
  if (*slot) {
    if (measure) return;
    selectFont(dc, *slot, entry->charExtra);
    // While mirroring, the reference device context has to hold the same font and character extra
    // as the one drawn on.
    if (mirror) {
      SelectObject(context->referenceDC, *slot);
      SetTextCharacterExtra(context->referenceDC, entry->charExtra);
    }
    return;
  }

  // A copy is changed from here on. Precision, quality and a replaced face must not reach
  // `entry->logFont`, which is the key later lookups compare with.
  LOGFONTW face = entry->logFont;
  const bool zoomed = gvPaintZoom(in) != 100 || gvPaintPreviewZoom(in) != 100;
  if (zoomed) face.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  face.lfQuality = printer || face.lfOutPrecision == OUT_TT_ONLY_PRECIS ? PROOF_QUALITY : DRAFT_QUALITY;
  HFONT made = CreateFontIndirectW(&face);
  if (!made) return;
  // The earlier font is kept for the measuring case, which selects it again at the end.
  HGDIOBJ previous = SelectObject(dc, made);
  if (mirror) SelectObject(context->referenceDC, made);

  // A face that cannot be scaled down (a bitmap font at a zoom) is replaced by a
  // scalable one, so that zoomed text keeps its proportions.
  if (face.lfOutPrecision == OUT_TT_ONLY_PRECIS) {
    TEXTMETRICW metrics;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (GetTextMetricsW(dc, &metrics) && dpi > 0) {
      // Both sizes are compared in points, without internal leading. At 96 dpi a requested height
      // of -8 is 6 points; a bitmap font that gets no smaller than 12 pixels answers 9, which is
      // more than 6, so the scalable face takes its place.
      const int requested = face.lfHeight < 0 ? -MulDiv(face.lfHeight, 72, dpi) : MulDiv(face.lfHeight, 72, dpi);
      if (MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, dpi) > requested) {
        // The character set is changed together with the name, because GDI weighs it when matching
        // and could otherwise pass over the named face.
        face.lfCharSet = ANSI_CHARSET;
        wcsncpy(face.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
        // The replacement is selected before the first font is deleted, since a font must not be
        // deleted while a device context holds it. When it can't be made, the first font stays in
        // use.
        if (HFONT fallback = CreateFontIndirectW(&face)) {
          SelectObject(dc, fallback);
          if (mirror) SelectObject(context->referenceDC, fallback);
          DeleteObject(made);
          made = fallback;
        }
      }
    }
  }

  // Preview spaces characters as the screen does: the character extra stays 0.
  entry->charExtra = 0;
  if (!measure) {
    SetTextCharacterExtra(dc, entry->charExtra);
    if (mirror) SetTextCharacterExtra(context->referenceDC, entry->charExtra);
  }
  *slot = made;
  TEXTMETRICW metrics;
  // The height is read from the device context that text is measured on. The entry has one line
  // height for all its handles, so the handle made last here sets it.
  if (GetTextMetricsW(mirror ? context->referenceDC : dc, &metrics))
    entry->lineHeight = static_cast<int16_t>(metrics.tmHeight + metrics.tmExternalLeading);
  // Puts the drawing font back, so that the font the context remembers is still the one selected.
  if (measure) SelectObject(dc, previous);
}

// --- text colour and background -------------------------------------------------------------

namespace {

// A device of two colours. A memory DC (a band of a printer page) has the colours of
// the bitmap drawn into.
bool twoColourDevice(HDC dc) {
  int bits = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
  int numColors = GetDeviceCaps(dc, NUMCOLORS);
  BITMAP bitmap;
  if (GetObjectType(dc) == OBJ_MEMDC &&
      GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap) == sizeof bitmap) {
    // The depth of the selected bitmap replaces that of the device, and one bit per pixel means
    // two colours whatever the device reports.
    bits = bitmap.bmPlanes * bitmap.bmBitsPixel;
    if (bits == 1) numColors = 2;
  }
  // Both tests are needed: NUMCOLORS is -1 on devices of more than 8 bits per pixel, which would
  // pass the colour test alone.
  return bits <= 1 && numColors <= 2;
}

}  // namespace

// Answers the colour that was set before, in the same unresolved form, so that a caller can put it
// back; -1 without a device context.
int32_t GVPaintService::SetTextColor(int32_t color, GVPaintContext* context) {
  if (!context || !context->dc) return -1;
  const int32_t previous = context->textColor;
  if (color == previous) return previous;
  GVInstance* in = Instance();
  COLORREF rgb = gvResolveColor(static_cast<uint32_t>(color));
  // Printing without the colour switch on a two-colour device turns every colour except pure white
  // to black, as a light grey could otherwise be mapped to the white of the paper.
  if (in && gvPaintPrinting(in) && !(in->paintSwitches & GV_PAINT_COLOR_PRINTING) && twoColourDevice(context->dc) &&
      rgb != RGB(255, 255, 255))
    rgb = RGB(0, 0, 0);
  ::SetTextColor(context->dc, rgb);
  // The colour is remembered as it was asked for, not as resolved or blackened, because the
  // comparison above is made with the asked one.
  context->textColor = color;
  return previous;
}

// Prepares the background for the text that follows. A special background is painted into `area`
// at once; a plain one only sets the background mode and colour, and the fill comes with opaque
// text output.
void GVPaintService::SetBackgroundValues(GVExprNode* modeValue, GVExprNode* const* slots, GVPaintContext* context,
                                         const RECT* area, double angle, double pivotX, double pivotY) {
  GVInstance* in = Instance();
  if (!slots || !context || !context->dc || !in) return;
  const int32_t mode = gvAttrLong(in, modeValue);
  const bool mirror = gvPaintMirror(in) && context->referenceDC;
  // The special painter has already filled the area, so text over it has to be transparent or its
  // cells would cover the gradient.
  if (area && PaintSpecialBackground(slots, context->dc, area, angle, pivotX, pivotY)) {
    SetBkMode(context->dc, TRANSPARENT);
    if (mirror) SetBkMode(context->referenceDC, TRANSPARENT);
    context->backMode = 1;
    return;
  }
  // A background without a colour value shows what lies behind it.
  const uint32_t word =
      slots[GV_BG_COLOR] ? static_cast<uint32_t>(gvAttrLong(in, slots[GV_BG_COLOR])) : GV_COLOR_TRANSPARENT;
  // Mode 1 makes the background transparent even when it has a colour.
  const bool transparent = gvColorTransparent(word) || mode == 1;
  // The context's mode memory holds 1 for transparent and 0 for opaque; ForgetSelections sets -1,
  // which equals neither and forces the next call through to GDI.
  const int16_t marker = transparent ? 1 : 0;
  if (marker != context->backMode) {
    SetBkMode(context->dc, transparent ? TRANSPARENT : OPAQUE);
    if (mirror) SetBkMode(context->referenceDC, transparent ? TRANSPARENT : OPAQUE);
    context->backMode = marker;
  }
  // A transparent colour word is kept as it is, since resolving it could lose the mark that makes
  // it transparent.
  const int32_t color = static_cast<int32_t>(gvColorTransparent(word) ? word : gvResolveColor(word));
  if (color != context->backColor) {
    context->backColor = color;
    // Only the three colour bytes are passed on; the high byte of a COLORREF would change how GDI
    // reads the rest.
    SetBkColor(context->dc, static_cast<COLORREF>(color) & 0xFFFFFFu);
  }
}

namespace {

// The background description of a block's values for the evaluation row: in full
// only when a brush mode or a transparency asks for the special painter.
KcBackground describeBackground(GVInstance* in, GVExprNode* const* slots) {
  KcBackground d = {};
  auto value = [&](int slot) { return gvAttrLong(in, slots[slot]); };
  const uint32_t color = static_cast<uint32_t>(value(GV_BG_COLOR));
  d.color = gvColorTransparent(color) ? color : gvResolveColor(color);
  const int32_t mode = value(GV_BG_BRUSHMODE);
  // Brush modes outside 1 to 6 count as 0, no brush: 7 gives 0.
  d.brushMode = static_cast<int16_t>(mode >= 1 && mode <= 6 ? mode : 0);
  d.transparency = static_cast<int16_t>(value(GV_BG_TRANSPARENCY));
  // These three start at 100 and keep it when their slot is empty, as the tests further down show.
  d.gradientRepetitionLength = 100;
  d.gradientScale = 100;
  d.gradientSpread = 100;
  // Plain backgrounds stop here, which spares evaluating the gradient's attributes for each cell.
  if (d.brushMode <= 0 && d.transparency <= 0) return d;
  const uint32_t gradient = static_cast<uint32_t>(value(GV_BG_GRADIENT_COLOR));
  d.gradientColor = gvColorTransparent(gradient) ? gradient : gvResolveColor(gradient);
  d.gradientTransparency = static_cast<int16_t>(value(GV_BG_GRADIENT_TRANSPARENCY));
  d.gradientAngle = static_cast<int16_t>(value(GV_BG_GRADIENT_ANGLE));
  d.gradientRepetitionMode = static_cast<int16_t>(value(GV_BG_GRADIENT_REPETITION_MODE));
  d.gradientRepetitionCount = value(GV_BG_GRADIENT_REPETITION_COUNT);
  if (slots[GV_BG_GRADIENT_REPETITION_LENGTH]) d.gradientRepetitionLength = value(GV_BG_GRADIENT_REPETITION_LENGTH);
  d.gradientFocus = static_cast<int16_t>(value(GV_BG_GRADIENT_FOCUS));
  if (slots[GV_BG_GRADIENT_SCALE]) d.gradientScale = static_cast<int16_t>(value(GV_BG_GRADIENT_SCALE));
  if (slots[GV_BG_GRADIENT_SPREAD]) d.gradientSpread = static_cast<int16_t>(value(GV_BG_GRADIENT_SPREAD));
  return d;
}

}  // namespace

// Answers 1 when it has painted the area. On 0 nothing was drawn and the caller has to provide the
// ordinary background.
int GVPaintService::PaintSpecialBackground(GVExprNode* const* slots, HDC dc, const RECT* area, double, double, double) {
  GVInstance* in = Instance();
  if (!in || !slots || !dc || !area) return 0;
  const KcBackground d = describeBackground(in, slots);
  if (!KcBackgroundIsSpecial(&d)) return 0;
  // Lengths of the description are report units: the painter scales them by the
  // pixels of one unit.
  const double zoomX = gvUnitsToPixelsX(in, 100) / 100.0;
  // A hundred units are converted at once to keep the fraction: 37 pixels for 100 units give 0.37,
  // where a whole number of pixels for one unit would lose it.
  const double zoomY = gvUnitsToPixelsY(in, 100) / 100.0;
  HDC measure = context_ && context_->referenceDC && gvPaintMirror(in) ? context_->referenceDC : dc;
  KcBackgroundPaintEx(dc, measure, &d, area, 0, zoomX, zoomY, 0, 0, 0.0, 0.0, 0.0);
  return 1;
}

int GVPaintService::PaintSpecialBackgroundInRegion(GVExprNode* const* slots, HDC dc, HRGN region) {
  RECT box;
  // What gets painted is the region's bounding box, not its outline; nothing here clips to the
  // region.
  if (!region || GetRgnBox(region, &box) == NULLREGION) return 0;
  if (box.top < 0) box.top = 0;
  return PaintSpecialBackground(slots, dc, &box, 0.0, 0.0, 0.0);
}

int GVPaintService::FillShapeBackground(const GVGobBackground* background, HDC dc, const RECT* area, int shape,
                                        int cornerWidth, int cornerHeight, double angle, double pivotX, double pivotY) {
  GVInstance* in = Instance();
  if (!in || !background || !dc || !area) return 0;
  // Tested before any region is made, so that a plain background costs no GDI object and answers 0
  // for the caller to fill it.
  const KcBackground d = describeBackground(in, background->slot);
  if (!KcBackgroundIsSpecial(&d)) return 0;
  // The fill keeps to the shape: the clip is narrowed to it for the call.
  HRGN outline = shape == 2   ? CreateEllipticRgnIndirect(area)
                 : shape == 1 ? CreateRoundRectRgn(area->left, area->top, area->right + 1, area->bottom + 1,
                                                   cornerWidth, cornerHeight)
                              : nullptr;
  // A rectangle (any shape but 1 and 2) has no outline region and needs no saved state.
  const int saved = outline ? SaveDC(dc) : 0;
  // RGN_AND narrows the clip that is already set instead of replacing it, so the fill stays inside
  // the strip being painted. GDI copies the region, which is why it can be deleted afterwards.
  if (outline) ExtSelectClipRgn(dc, outline, RGN_AND);
  const int painted = PaintSpecialBackground(background->slot, dc, area, angle, pivotX, pivotY);
  if (saved) RestoreDC(dc, saved);
  if (outline) DeleteObject(outline);
  return painted;
}

// --- pens and brushes ---------------------------------------------------------------------

namespace {

// The cache walk shared by pens and brushes: the block's entry while its key is
// constant, else the instance's entry of the key (appended for shared calls).
template <class Entry, class Same>
Entry* cachedEntry(GVInstance* in, Entry** head, void** cached, bool rebuild, int unshared, Same same,
                   void (*fill)(Entry*, const void*), const void* key) {
  auto* entry = static_cast<Entry*>(*cached);
  // A constant block keeps its entry without a new count, and `unshared` makes no difference here;
  // it matters only when an entry has to be found or made.
  if (entry && !rebuild) return entry;
  if (entry && entry->references > 0) --entry->references;
  *cached = nullptr;
  entry = nullptr;
  if (!unshared)
    for (Entry* e = *head; e && !entry; e = e->next)
      if (same(e)) entry = e;
  if (!entry) {
    // As with fonts, the handle, count and link of a new entry are expected to be zero. On failure
    // the block has no entry and null is returned.
    entry = static_cast<Entry*>(gvInstanceAlloc(in, sizeof(Entry)));
    if (!entry) return nullptr;
    fill(entry, key);
    if (!unshared) {
      Entry** tail = head;
      while (*tail) tail = &(*tail)->next;
      *tail = entry;
    }
  }
  // One count for each block that points to the entry; the count is taken back above when the
  // block looks for another one.
  ++entry->references;
  *cached = entry;
  return entry;
}

// Holds the resolved colour, so two colour words that resolve to the same RGB value share one
// brush.
struct BrushKey {
  COLORREF color;
  int16_t hatch;
};

// The width is the one after scaling for the printer, in pixels of the device.
struct PenKey {
  int16_t style;
  int16_t width;
  COLORREF color;
};

}  // namespace

void GVPaintService::SelectBrush(GVBrushBlock* brush, GVPaintContext* context, int unshared) {
  GVInstance* in = Instance();
  if (!brush || !context || !context->dc || !in) return;
  // An unshared selection first releases the cached handles, fonts included; they are made again
  // when next selected.
  if (unshared) ReleaseGdiObjects(0);
  const bool rebuild = isExpression(brush->hatch) || isExpression(brush->color);
  // Skips GDI only when the block is constant and its entry is the one the context remembers as
  // selected.
  if (brush->cachedBrush && !rebuild && brush->cachedBrush == context->brush && !unshared) return;
  const BrushKey key{gvResolveColor(static_cast<uint32_t>(gvAttrLong(in, brush->color))),
                     static_cast<int16_t>(gvAttrLong(in, brush->hatch))};
  GVBrushEntry* entry = cachedEntry<GVBrushEntry>(
      in, &in->brushCache, &brush->cachedBrush, rebuild, unshared,
      [&](const GVBrushEntry* e) { return e->color == key.color && e->hatch == key.hatch; },
      [](GVBrushEntry* e, const void* k) {
        e->color = static_cast<const BrushKey*>(k)->color;
        e->hatch = static_cast<const BrushKey*>(k)->hatch;
      },
      &key);
  if (!entry) return;
  // Hatches 0 to 5 are patterns and 6 is a solid fill; anything else, such as -1 or 7, means no
  // fill.
  if (entry->hatch < 0 || entry->hatch > 6) {
    // No fill: the stock null brush, never a handle of the entry's own.
    SelectObject(context->dc, GetStockObject(NULL_BRUSH));
    context->brush = entry;
    return;
  }
  if (!entry->brush) {
    // Indexed by the hatch value, so the order must not change: 0 is horizontal, 3 is cross.
    static const int kHatches[6] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
    entry->brush =
        entry->hatch == 6 ? CreateSolidBrush(entry->color) : CreateHatchBrush(kHatches[entry->hatch], entry->color);
  }
  if (entry->brush) SelectObject(context->dc, entry->brush);
  context->brush = entry;
}

void GVPaintService::SelectPen(GVPenBlock* pen, GVPaintContext* context, int unshared) {
  GVInstance* in = Instance();
  if (!pen || !context || !context->dc || !in) return;
  const bool rebuild = isExpression(pen->style) || isExpression(pen->width) || isExpression(pen->color);
  if (pen->cachedPen && !rebuild && pen->cachedPen == context->pen && !unshared) return;
  int32_t width = gvAttrLong(in, pen->width);
  const auto* widthValue = reinterpret_cast<const GVExprValue*>(pen->width);
  // A width given on a unit axis is a coordinate and is left out of the printer scaling below.
  const bool coordinate = widthValue && widthValue->value.integer.unitAxis != 0;
  // A constant width counts screen pixels and is scaled to the printer to keep its thickness: 2
  // pixels at 600 against 96 dpi are 1200 / 96 = 12. The test of the screen's resolution prevents
  // a division by zero.
  if (gvPaintPrinting(in) && !isExpression(pen->style) && !isExpression(pen->width) && !coordinate &&
      in->screenResolutionX > 0)
    width = width * in->resolutionX / in->screenResolutionX;
  const PenKey key{static_cast<int16_t>(gvAttrLong(in, pen->style)), static_cast<int16_t>(width),
                   gvResolveColor(static_cast<uint32_t>(gvAttrLong(in, pen->color)))};
  GVPenEntry* entry = cachedEntry<GVPenEntry>(
      in, &in->penCache, &pen->cachedPen, rebuild, unshared,
      [&](const GVPenEntry* e) { return e->style == key.style && e->width == key.width && e->color == key.color; },
      [](GVPenEntry* e, const void* k) {
        const auto* p = static_cast<const PenKey*>(k);
        e->style = p->style;
        e->width = p->width;
        e->color = p->color;
      },
      &key);
  if (!entry) return;
  if (!entry->pen) {
    static const int kStyles[7] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    // Styles 1 to 6 index the table; 0 and values out of range draw a solid line.
    const int style = entry->style >= 1 && entry->style <= 6 ? kStyles[entry->style] : PS_SOLID;
    // A zero or negative width becomes one pixel here, while the entry keeps the width it was
    // looked up by.
    int penWidth = entry->width > 0 ? entry->width : 1;
    if (entry->style >= 1 && entry->style <= 4) penWidth = 1;  // GDI draws broken lines one pixel wide only
    entry->pen = CreatePen(style, penWidth, entry->color & 0xFFFFFFu);
  }
  if (entry->pen) SelectObject(context->dc, entry->pen);
  context->pen = entry;
}

// For shapes without an outline. The caller keeps both old objects and hands them to
// RestorePenBrush, which also deletes the brush made here. When no brush can be made, the old
// brush is given as null and there is nothing to undo for it.
void GVPaintService::SelectNullPenSolidBrush(HDC dc, COLORREF color, HGDIOBJ* oldPen, HGDIOBJ* oldBrush) {
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ previous = brush ? SelectObject(dc, brush) : nullptr;
  if (oldPen) *oldPen = pen;
  if (oldBrush) *oldBrush = previous;
}

void GVPaintService::RestorePenBrush(HDC dc, HGDIOBJ oldPen, HGDIOBJ oldBrush) {
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) {
    // Selecting the old brush hands back the temporary one, which can be deleted only now that it
    // is out of the device context. The null pen is a stock object and needs no deletion.
    HGDIOBJ temporary = SelectObject(dc, oldBrush);
    if (temporary) DeleteObject(temporary);
  }
}

// To be called after something else has selected objects into the device context, as a nested
// child does. The values set here match no real selection, so the next call for a brush, pen or
// background goes to GDI instead of trusting an outdated memory.
void GVPaintService::ForgetSelections(GVPaintContext* context) {
  if (!context) return;
  context->backColor = -1;
  context->backMode = -1;
  context->brush = nullptr;
  context->pen = nullptr;
}

// Deletes the handles but keeps the entries, so the pointers held by blocks stay valid and a
// handle is made again at its next selection. `keepFonts` spares the screen and measuring fonts;
// printer fonts go in either case.
void GVPaintService::ReleaseGdiObjects(int keepFonts) {
  GVInstance* in = Instance();
  if (!in) return;
  // A DC of a pass under way may hold a handle: the stock objects go in first.
  if (context_ && context_->dc) {
    SelectObject(context_->dc, GetStockObject(SYSTEM_FONT));
    SelectObject(context_->dc, GetStockObject(BLACK_PEN));
    SelectObject(context_->dc, GetStockObject(WHITE_BRUSH));
    context_->font = nullptr;
    ForgetSelections(context_);
  }
  auto drop = [](auto& handle) {
    // The handle is cleared as well as deleted, because a null handle is what makes the Select
    // methods create a new one.
    if (handle) DeleteObject(handle);
    handle = nullptr;
  };
  for (GVFontEntry* e = in->fontCache; e; e = e->next) {
    drop(e->printerFont);
    if (!keepFonts) {
      drop(e->screenFont);
      drop(e->measureFont);
    }
  }
  for (GVBrushEntry* e = in->brushCache; e; e = e->next) drop(e->brush);
  for (GVPenEntry* e = in->penCache; e; e = e->next) drop(e->pen);
}

// --- text output helpers ------------------------------------------------------------------

void GVPaintService::FormatColumnValue(GVColumnGob* column, const void* value, wchar_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  // From here on each early return leaves an empty string.
  buffer[0] = L'\0';
  GVInstance* in = Instance();
  auto* record = column ? reinterpret_cast<GVColumnGobRecord*>(column->Record()) : nullptr;
  GVTableData* data = in ? in->rowData : nullptr;
  // Column numbers start at 1 and index `columns` directly, so both ends are checked before the
  // access.
  if (!record || !data || record->columnNumber < 1 || record->columnNumber > data->ColumnCount()) return;
  const int type = data->columns[record->columnNumber].type;
  wchar_t* text = nullptr;
  const wchar_t* pattern = record->format ? gvEvalAttrString(in, record->format) : nullptr;
  // A pattern of its own is applied directly; an empty one or "[general]", in any case of letters,
  // goes to the column's default formatting.
  if (pattern && pattern[0] && _wcsicmp(pattern, L"[general]") != 0)
    text = gvFormatValueWith(in, value, type, gvEvalAttrFormat(in, record->format), 0, 0);
  else text = gvFormatValue(in, value, type, record);
  if (!text) return;
  // wcsncpy writes no terminator when the text is too long, hence the line below: with a capacity
  // of 4, "12345" becomes "123".
  wcsncpy(buffer, text, static_cast<size_t>(capacity) - 1);
  buffer[capacity - 1] = L'\0';
  KcPoolFree(in->pool, text);
}

// Repeats a text on the reference device context alone, with a font made just for this call;
// without that context nothing happens.
void GVPaintService::RecordMetafileText(const wchar_t* text, const RECT* area, const LOGFONTW* font, UINT flags) {
  GVPaintContext* pc = context_;
  if (!pc || !pc->referenceDC || !text || !area || !font) return;
  HFONT made = CreateFontIndirectW(font);
  if (!made) return;
  HGDIOBJ previous = SelectObject(pc->referenceDC, made);
  // DrawTextW can change the rectangle it is given, so it works on a copy.
  RECT box = *area;
  DrawTextW(pc->referenceDC, text, -1, &box, flags);
  SelectObject(pc->referenceDC, previous);
  DeleteObject(made);
}

// Rotated text is drawn by the run-time's rotated-text routine, which comes with
// the rendering engine.
void GVPaintService::DrawRotatedText(const wchar_t*, const RECT*, const LOGFONTW*, UINT) {}

// --- pictures -----------------------------------------------------------------------------

void GVPaintService::DrawPicture(int32_t key, GVBitmapGob* gob, const wchar_t* file) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!in || !pc || !pc->dc || !record) return;
  const bool printing = gvPaintPrinting(in);
  const int32_t x = gvReportToClientX(in, pc->pane, gvGobX(in, record), 1);
  // The object's place is relative to its row, so the offset of the row being painted is added
  // before the conversion.
  const int32_t y = gvReportToClientY(in, pc->band, gvGobY(in, record) + pc->rowOffset, 1);
  const int32_t width = gvGobWidth(in, record);
  const int32_t height = gvGobHeightAtRow(in, pc, record, in->evalRow);
  const RECT box = {x, y, x + width, y + height};
  // Objects outside the update region are skipped before anything is loaded; while mirroring, this
  // shortcut is not taken.
  if (!gvPaintMirror(in) && pc->updateRegion && !RectInRegion(pc->updateRegion, &box)) return;

  // The last argument 0 only looks the picture up; an index of 0 or more is its place in the
  // instance's animation table.
  const int cached = FindAnimation(record, key, nullptr, 0);
  KCPICTURE picture =
      cached >= 0 ? static_cast<KCPICTURE>(static_cast<GVAnimationEntry*>(in->objectTimers)[cached].picture) : nullptr;
  if (!picture) {
    wchar_t located[1024] = {};
    KcPictureRequest request = {};
    request.pool = in->pool;
    request.subPool = in->subPool;
    const bool mirroredTree =
        (in->style & GV_STYLE_RIGHT_TO_LEFT) &&
        (in->presentationStyle == GV_PRESENTATION_TREE || in->presentationStyle == GV_PRESENTATION_GRID_TREE);
    request.dc = mirroredTree ? nullptr : pc->dc;
    request.name = file;
    // While printing, the report's resource locator may name another file. Its answer is used only
    // when the call reports success and the name isn't empty.
    if (printing && report_ && report_->CallResourceLocator(file, located, 1024, 0, 0) > 0 && located[0])
      request.name = located;
    request.libraryList = in->libraryList;
    request.loader = L"imgman2";
    request.flags = 0x6000000u;
    request.width = width;
    request.height = height;
    picture = KcPictureLoad(&request);
    if (!picture) return;
  }
  if (printing) KcPictureDrawStretched(picture, pc->dc, x, y, width, height);
  else KcPictureDraw(picture, pc->dc, x, y);
  // A picture found in the table belongs to the table and must not be freed here.
  if (cached >= 0) return;
  // An animated picture stays loaded in the table; its frames run on timers.
  if (!printing && in->window && KcPictureIsAnimated(picture)) {
    const int delay = KcPictureNextFrame(picture);
    // With 1 as the last argument the picture is entered into the table. One without a positive
    // delay isn't entered and is freed below like a still picture.
    const int index = delay > 0 ? FindAnimation(record, key, picture, 1) : -1;
    if (index >= 0) {
      // Set back to the first frame, as the delay was asked for through KcPictureNextFrame. The
      // table now holds the picture, so the return below leaves it loaded.
      KcPictureFirstFrame(picture);
      static_cast<GVAnimationEntry*>(in->objectTimers)[index].delay = delay;
      KcPictureDrawFrame(picture, in->window, x, y);
      return;
    }
  }
  KcPictureFree(picture);
}

// A rich-text value drawn by the service's own rich-text host, made on first use.
void GVPaintService::DrawRichText(GVPaintContext* context, int32_t row, GVGob* gob, const RECT* area) {
  if (!context || !gob || !area) return;
  // The host is kept for later calls. When it can't be made nothing is drawn, and the next call
  // tries again.
  if (!richText_) richText_ = GVRichTextHost::Create(report_);
  if (richText_) richText_->DrawValue(context, row, gob->Record(), *area);
}
