// The get and set family of gob properties: attributes, texts, colours, alignment, border,
// transparency, pictures, layer, tooltip and background blocks.
#include <windows.h>

#include <string.h>

#include "canvas/canvas_internal.h"
#include "canvas/canvas_module.h"

using namespace kxgvd;

namespace {

// Swaps the caller's pointer, through the reference, for the gob LiveGob finds on this window's
// canvas, or null. The canvas can come back while the gob is null, so callers test both; without a
// canvas both are null.
KXDrawCanvas* Live(HWND window, KXDrawGob*& gob) {
  KXDrawCanvas* c = CanvasOf(window);
  gob = c ? LiveGob(c, gob) : nullptr;
  return c;
}

// Zero means the window has no canvas. A function that returns this does not tell its caller
// whether the gob was live or of the right kind.
intptr_t Self(KXDrawCanvas* c) { return reinterpret_cast<intptr_t>(c); }

// Names the same five kinds for which TextColorSlot has a field; a new kind with a text colour has
// to go into both.
bool TextColorKind(int k) {
  return k == KXDRAW_CHECKBOX || k == KXDRAW_RADIO || k == KXDRAW_TEXT || k == KXDRAW_BUTTON || k == KXDRAW_GROUPBOX;
}

// A text's alignment as its format flags keep it: 1 centred, 2 right, 3 justified, 0 left.
int32_t TextAlignOf(KXDrawGob* text) {
  const uint16_t f = PartOf<KXDrawTextPart>(text)->format;
  // The flag bits and the returned codes cross over: bit 2 gives 1 and bit 1 gives 2, the mapping
  // kxDrawSetTextAlign writes. Bit 2 is tested first, so it wins if several are set.
  if (f & 2) return 1;
  if (f & 1) return 2;
  if (f & 0x1000) return 3;
  return 0;
}

// Returns the address of the field, so getters and setters share one map from kind to part. Group
// boxes keep their colour in the text part; kinds without a text colour give null.
uint32_t* TextColorSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->textColor;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->textColor;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->textColor;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->textColor;
    default:
      return nullptr;
  }
}

// The field packs two halves: the transparency callers set sits in the upper 16 bits, and the
// lower 16 are kept as they are. Bitmaps have a transparency too, but it is reached only through
// the bitmap functions, so they get null here.
int32_t* TransparencySlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->transparency;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->transparency;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->transparency;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->transparency;
    default:
      return nullptr;
  }
}

// Also covers check boxes and radio buttons, whose border kxDrawGetTextAccent reads but
// kxDrawSetTextAccent does not write.
uint16_t* BorderSlot(KXDrawGob* gob) {
  switch (gob->kind) {
    case KXDRAW_BITMAP:
      return &PartOf<KXDrawBitmapPart>(gob)->border;
    case KXDRAW_CHECKBOX:
      return &PartOf<KXDrawCheckPart>(gob)->border;
    case KXDRAW_GRAPH:
      return &PartOf<KXDrawGraphPart>(gob)->border;
    case KXDRAW_OLE:
      return &PartOf<KXDrawOlePart>(gob)->border;
    case KXDRAW_RADIO:
      return &PartOf<KXDrawRadioPart>(gob)->border;
    case KXDRAW_REPORT:
      return &PartOf<KXDrawReportPart>(gob)->border;
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return &PartOf<KXDrawTextPart>(gob)->border;
    case KXDRAW_BUTTON:
      return &PartOf<KXDrawButtonPart>(gob)->border;
    default:
      return nullptr;
  }
}

// Loads through the canvas's own pool and sub-pool. A null or empty name gives null before any
// request is made, so callers must test the result before asking for its size.
KCPICTURE LoadSized(KXDrawCanvas* c, const wchar_t* file) {
  if (!file || !*file) return nullptr;
  KcPictureRequest request{};
  request.pool = c->pool;
  request.subPool = c->subPool;
  request.name = file;
  request.loader = L"imgman2";
  request.flags = 0x22000000u;
  return KcPictureLoad(&request);
}

// bandOrLayer is either one of two reserved layer values or a real band pointer, so it is compared
// as a number before it is treated as a band.
void SetSectionOf(KXDrawCanvas* c, KXDrawGob* gob, KXDrawBand* bandOrLayer) {
  const uint16_t oldLayer = gob->layer;
  // Both fields are cleared first so that a gob ends up in a band or on a layer, not both.
  gob->band = nullptr;
  gob->layer = 0;
  const uintptr_t v = reinterpret_cast<uintptr_t>(bandOrLayer);
  if (v == KXDRAW_LAYER_BACKGROUND) {
    gob->layer = 1;
    // This mark is only ever raised here; moving the gob off the layer later does not lower it.
    c->backgroundUsed = 1;
  } else if (v == KXDRAW_LAYER_FOREGROUND) {
    gob->layer = 2;
    c->foregroundUsed = 1;
  } else {
    gob->band = LiveBand(c, bandOrLayer);
  }
  // Repaints when the gob leaves or enters a layer. Going from layer 1 to a band repaints because
  // oldLayer is 1; going from one band to another has 0 on both sides and does not.
  if (oldLayer || gob->layer) InvalidateGob(c, gob);
  // Members follow their group, and the recursion carries the same target down into nested groups.
  if (gob->kind == KXDRAW_GROUP)
    for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m; m = m->next) SetSectionOf(c, m, bandOrLayer);
}

}  // namespace

// ---- getters ----
KXDRAW_API KXDrawAttribute* kxDrawGetGobPen(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  KXDrawAttribute** slot = c && gob ? PenSlot(gob) : nullptr;
  // Null covers several cases alike: no canvas, a gob that is not live, a kind without a pen, or a
  // pen slot left empty.
  return slot ? *slot : nullptr;
}
KXDRAW_API KXDrawAttribute* kxDrawGetGobBrush(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  KXDrawAttribute** slot = c && gob ? BrushSlot(gob) : nullptr;
  return slot ? *slot : nullptr;
}
KXDRAW_API KXDrawAttribute* kxDrawGetGobBk(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  KXDrawAttribute** slot = c && gob ? BkSlot(gob) : nullptr;
  return slot ? *slot : nullptr;
}
KXDRAW_API KXDrawAttribute* kxDrawGetTextFont(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  KXDrawAttribute** slot = c && gob ? FontSlot(gob) : nullptr;
  // Unlike the pen, brush and background getters, this gives -1 when there is no font slot, and
  // null only when the slot exists but is empty. Callers must rule out both before using the
  // pointer.
  return slot ? *slot : reinterpret_cast<KXDrawAttribute*>(-1);
}
namespace {

// A live gob's text, as kxDrawGetText gives it.
const wchar_t* TextOf(KXDrawGob* gob) {
  // Hands out the gob's own string, not a copy; kxDrawSetTextString frees and replaces it, so the
  // pointer must not be kept across that call. For a bitmap the text is its file name.
  switch (gob->kind) {
    case KXDRAW_TEXT:
    case KXDRAW_GROUPBOX:
      return PartOf<KXDrawTextPart>(gob)->text;
    case KXDRAW_BUTTON:
      return PartOf<KXDrawButtonPart>(gob)->text;
    case KXDRAW_BITMAP:
      return PartOf<KXDrawBitmapPart>(gob)->file;
    default:
      return nullptr;
  }
}

// A live gob's transparency, as kxDrawGetGobTransparency gives it.
int32_t TransparencyOf(KXDrawGob* gob) {
  int32_t* slot = TransparencySlot(gob);
  // Takes the upper half without a sign: a field of 0x00320000 gives 50, and 0xFFFF0000 gives
  // 65535. That keeps -1 free to mean that the kind has no transparency.
  return slot ? static_cast<uint16_t>(static_cast<uint32_t>(*slot) >> 16) : -1;
}

}  // namespace

KXDRAW_API const wchar_t* kxDrawGetText(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? TextOf(gob) : nullptr;
}
KXDRAW_API int32_t kxDrawGetTextColor(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  uint32_t* slot = c && gob ? TextColorSlot(gob) : nullptr;
  return slot ? static_cast<int32_t>(*slot) : -1;
}
KXDRAW_API int32_t kxDrawGetTextAccent(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  const int k = gob->kind;
  if (k == KXDRAW_ARC || k == KXDRAW_CHORD || k == KXDRAW_ELLIPSE || k == KXDRAW_GROUP || k == KXDRAW_LINE ||
      k == KXDRAW_PIE || k == KXDRAW_RECT || k == KXDRAW_ROUNDRECT)
    return 0;
  uint16_t* slot = BorderSlot(gob);
  // A result of 0 means either border 0 or a kind without a border.
  return slot ? *slot : 0;
}
KXDRAW_API int32_t kxDrawGetTextAlign(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  // Texts only; 0 is the answer both for a left-aligned text and for another kind or a gob that is
  // not live.
  if (!c || !gob || gob->kind != KXDRAW_TEXT) return 0;
  return TextAlignOf(gob);
}
// Works with two gobs: the one asked for, which supplies the tab order and decides the return
// value, and the one shown, which supplies attributes, colour, border and alignment. They differ
// only for a group with members.
KXDRAW_API intptr_t kxDrawGetGobState(HWND window, KXDrawGob* gob, KXDrawGobState* out) {
  if (!out) return 0;
  // The defaults go in before any other exit, so whenever out is given the caller can read it even
  // if 0 is returned.
  memset(out, 0, sizeof *out);
  out->textColor = out->border = out->alignment = out->tabOrder = -1;
  if (!gob) return 0;
  KXDrawCanvas* c = CanvasOf(window);
  KXDrawGob* live = c ? LiveGob(c, gob) : nullptr;
  // A group shows its first member's attributes; a gob not live (or not of this canvas) keeps
  // every default, its kind unread.
  KXDrawGob* shownLive = live;
  // Looks one level down only: if the first member is itself a group, that group is the one shown.
  // An empty group shows itself.
  if (live && live->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(live)->first)
    shownLive = LiveGob(c, PartOf<KXDrawGroupPart>(live)->first);
  if (shownLive) {
    // A font, pen or brush counts as present only if its slot is filled and its getter succeeds.
    if (KXDrawAttribute** slot = FontSlot(shownLive))
      if (*slot) out->hasFont = kxDrawGetFont(window, *slot, &out->font) ? 1 : 0;
    if (KXDrawAttribute** slot = PenSlot(shownLive))
      if (*slot) out->hasPen = kxDrawGetPen(window, *slot, &out->pen) ? 1 : 0;
    if (KXDrawAttribute** slot = BrushSlot(shownLive))
      if (*slot) out->hasBrush = kxDrawGetBrush(window, *slot, &out->brush) ? 1 : 0;
    // Here a filled slot alone sets hasBk; the getter's result is not consulted.
    if (KXDrawAttribute** slot = BkSlot(shownLive))
      if (*slot) {
        kxDrawGetBk(window, *slot, &out->bk);
        out->hasBk = 1;
      }
    if (uint32_t* slot = TextColorSlot(shownLive)) out->textColor = static_cast<int32_t>(*slot);
  }
  // Taken from the gob itself, not from the group member shown in its place.
  if (live) out->tabOrder = live->tabOrder;
  if (!shownLive) return 0;
  const int k = shownLive->kind;
  // Check boxes and radio buttons are left out, so their border stays at the default -1 even
  // though BorderSlot has a field for them.
  if (k == KXDRAW_BITMAP || k == KXDRAW_GRAPH || k == KXDRAW_OLE || k == KXDRAW_REPORT || k == KXDRAW_TEXT ||
      k == KXDRAW_BUTTON || k == KXDRAW_GROUPBOX) {
    uint16_t* slot = BorderSlot(shownLive);
    out->border = slot ? *slot : 0;
  }
  if (k == KXDRAW_TEXT) out->alignment = TextAlignOf(shownLive);
  return c && live ? Self(c) : 0;
}
KXDRAW_API int32_t kxDrawGetGobTransparency(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? TransparencyOf(gob) : -1;
}
// Gives the whole 32-bit field, both halves, where kxDrawGetGobTransparency gives only the upper
// one. If the kind has no such field, out is left untouched and the return value does not show it,
// so callers should preset it.
KXDRAW_API intptr_t kxDrawGetGobTransparencyValue(HWND window, KXDrawGob* gob, int32_t* out) {
  KXDrawCanvas* c = Live(window, gob);
  int32_t* slot = c && gob ? TransparencySlot(gob) : nullptr;
  if (slot && out) *out = *slot;
  return Self(c);
}
KXDRAW_API int32_t kxDrawGetButtonAction(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob)->action : 0;
}
KXDRAW_API int32_t kxDrawGetButtonHTextAlign(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob)->hAlign : 0;
}
KXDRAW_API int32_t kxDrawGetButtonVTextAlign(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob)->vAlign : 0;
}
KXDRAW_API const wchar_t* kxDrawGetButtonPictureFile(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  // This is the button's own string; kxDrawSetButtonPictureFile and kxDrawSetPicture can free it.
  return c && gob && gob->kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob)->pictureFile : nullptr;
}
KXDRAW_API int32_t kxDrawGetBitmapInvert(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BITMAP ? PartOf<KXDrawBitmapPart>(gob)->invert : 0;
}
KXDRAW_API int32_t kxDrawGetBitmapSize(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BITMAP ? PartOf<KXDrawBitmapPart>(gob)->sizeMode : 0;
}
KXDRAW_API uint32_t kxDrawGetBitmapTransparentColor(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_BITMAP ? PartOf<KXDrawBitmapPart>(gob)->transparentColor : 0;
}
KXDRAW_API int32_t kxDrawGetBitmapTransparency(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  // Same upper-half reading as TransparencyOf, but other kinds and gobs that are not live give 0
  // here, not -1.
  return c && gob && gob->kind == KXDRAW_BITMAP
             ? static_cast<uint16_t>(static_cast<uint32_t>(PartOf<KXDrawBitmapPart>(gob)->transparency) >> 16)
             : 0;
}
namespace {

// A live gob's band or layer, as kxDrawGetSection gives it.
KXDrawBand* SectionOf(KXDrawGob* gob) {
  // On layer 1 or 2 the result is a layer handle dressed as a pointer, so callers must check for
  // it before treating it as a band.
  if (gob->layer == 1 || gob->layer == 2) return KXDRAW_LAYER_HANDLE(gob->layer);
  return gob->band;
}

}  // namespace

KXDRAW_API KXDrawBand* kxDrawGetSection(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob ? SectionOf(gob) : nullptr;
}
KXDRAW_API intptr_t kxDrawGetGobTooltip(HWND window, KXDrawGob* gob, uint32_t* out) {
  KXDrawCanvas* c = Live(window, gob);
  // out must have room for the gob's whole tooltip block; it is left unwritten when the gob is not
  // live.
  if (c && gob && out) memcpy(out, gob->tooltip, sizeof(gob->tooltip));
  return Self(c);
}
KXDRAW_API KXDrawGob* kxDrawGetGobBackground(HWND window, KXDrawGob* gob, KXDrawBackground* out) {
  KXDrawCanvas* c = Live(window, gob);
  // The returned gob doubles as the success sign: null means nothing was copied.
  if (!c || !gob || !out) return nullptr;
  memcpy(out, &gob->background, sizeof(KXDrawBackground));
  return gob;
}
KXDRAW_API intptr_t kxDrawGetGobParts(HWND window, KXDrawGob* gob, KXDrawGobParts* out) {
  if (!out) return 0;
  memset(out, 0, sizeof *out);
  // -1 matches what TransparencyOf gives for kinds without the field, so an early exit reads the
  // same way.
  out->transparency = -1;
  KXDrawCanvas* c = gob ? Live(window, gob) : nullptr;
  if (!c || !gob) return 0;
  out->userData = gob->ownerData;
  out->section = SectionOf(gob);
  // Points at the gob's own string, with the same short life as the result of kxDrawGetText.
  out->text = TextOf(gob);
  GobRect(c, gob, &out->rect);
  memcpy(&out->background, &gob->background, sizeof(KXDrawBackground));
  memcpy(out->tooltip, gob->tooltip, sizeof(gob->tooltip));
  out->transparency = TransparencyOf(gob);
  return Self(c);
}
KXDRAW_API intptr_t kxDrawGetGobRoundRect(HWND window, KXDrawGob* gob, RECT* out) {
  KXDrawCanvas* c = Live(window, gob);
  if (!out) return Self(c);
  *out = {0, 0, 0, 0};
  if (c && gob && gob->kind == KXDRAW_ROUNDRECT) {
    // The rectangle only carries two numbers here: corner width in left and corner height in top,
    // converted by the canvas's scale functions. Right and bottom stay 0.
    out->left = PxToLx(c, PartOf<KXDrawShapePart>(gob)->cornerWidth);
    out->top = PyToLy(c, PartOf<KXDrawShapePart>(gob)->cornerHeight);
  }
  return Self(c);
}
// Reads the picture's colour under the canvas's stored mouse-down point, not at a position the
// caller passes in.
KXDRAW_API int32_t kxDrawGetBitmapPixel(HWND window, KXDrawGob* gob, uint32_t* outColor) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_BITMAP) return 0;
  auto* p = PartOf<KXDrawBitmapPart>(gob);
  // The pixel can only be read while the picture is loaded; 0 tells the caller there was none.
  if (!p->picture) return 0;
  int iw = 0, ih = 0;
  KcPictureSize(p->picture, &iw, &ih);
  const int dw = p->rect.right - p->rect.left, dh = p->rect.bottom - p->rect.top;
  int x = c->mouseDown[0] - p->rect.left, y = c->mouseDown[1] - p->rect.top;
  // Maps a distance inside the rectangle to a picture pixel. With a picture 200 wide shown 100
  // wide, a click 30 from the left gives 30 * 200 / 100 = 60. Multiplying first keeps the
  // precision, and the test avoids dividing by zero.
  if (dw > 0) x = x * iw / dw;
  if (dh > 0) y = y * ih / dh;
  COLORREF color = 0;
  HBITMAP bitmap = KcPictureBitmap(p->picture);
  // A point outside the picture leaves the colour at 0, yet the function still returns 1.
  if (bitmap && x >= 0 && y >= 0 && x < iw && y < ih) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    color = GetPixel(dc, x, y);
    // The old object goes back before the DC is deleted so that the bitmap is no longer selected.
    // The bitmap comes from the picture and is not deleted here.
    SelectObject(dc, old);
    DeleteDC(dc);
    // CLR_INVALID has all bits set, so the mask below would otherwise turn a failed read into
    // white.
    if (color == CLR_INVALID) color = 0;
  }
  if (outColor) *outColor = color & 0xFFFFFF;
  return 1;
}

// ---- setters ----
KXDRAW_API intptr_t kxDrawSetGobPen(HWND window, KXDrawGob* gob, KXDrawAttribute* pen) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  // Set before the slot is looked up, so the canvas counts as modified even when the kind has no
  // pen. The brush, background, font and text colour setters do the same.
  c->modified = 1;
  KXDrawAttribute** slot = PenSlot(gob);
  if (!slot) return gob->kind;
  *slot = LiveAttribute(c, pen);
  InvalidateGob(c, gob);
  // Of the attribute setters, only the pen also invalidates the whole canvas.
  InvalidateAll(c, false);
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetGobBrush(HWND window, KXDrawGob* gob, KXDrawAttribute* brush) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  c->modified = 1;
  KXDrawAttribute** slot = BrushSlot(gob);
  if (!slot) return gob->kind;
  *slot = LiveAttribute(c, brush);
  InvalidateGob(c, gob);
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetGobBk(HWND window, KXDrawGob* gob, KXDrawAttribute* bk) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  c->modified = 1;
  KXDrawAttribute** slot = BkSlot(gob);
  if (!slot) return gob->kind;
  *slot = LiveAttribute(c, bk);
  InvalidateGob(c, gob);
  return Self(c);
}
KXDRAW_API KXDrawAttribute* kxDrawSetTextFont(HWND window, KXDrawGob* gob, KXDrawAttribute* font) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  c->modified = 1;
  KXDrawAttribute** slot = FontSlot(gob);
  if (!slot) return nullptr;
  // The previous font goes back to the caller, for instance to restore it later. Null can mean an
  // empty slot as well as failure.
  KXDrawAttribute* old = *slot;
  *slot = LiveAttribute(c, font);
  InvalidateGob(c, gob);
  return old;
}
KXDRAW_API int32_t kxDrawSetTextColor(HWND window, KXDrawGob* gob, uint32_t color) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return -1;
  c->modified = 1;
  uint32_t* slot = TextColorSlot(gob);
  if (!slot || !TextColorKind(gob->kind)) return -1;
  const uint32_t old = *slot;
  *slot = color;
  InvalidateGob(c, gob);
  // The old colour comes back as a signed number, with -1 kept for failure; a stored 0xFFFFFFFF
  // would look the same.
  return static_cast<int32_t>(old);
}
KXDRAW_API KXDrawGob* kxDrawSetTextAccent(HWND window, KXDrawGob* gob, int32_t border, int32_t border2) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  const int k = gob->kind;
  // BorderSlot's result is used below without a null test, so a kind may join this list only if
  // BorderSlot has a field for it. Kinds outside it return the gob with nothing changed or marked
  // modified.
  if (k != KXDRAW_BITMAP && k != KXDRAW_GRAPH && k != KXDRAW_OLE && k != KXDRAW_REPORT && k != KXDRAW_TEXT &&
      k != KXDRAW_BUTTON && k != KXDRAW_GROUPBOX)
    return gob;
  *BorderSlot(gob) = static_cast<uint16_t>(border >= 0 && border <= 12 ? border : 0);
  // Only the text part has a second border. Both values must lie in 0 to 12, and anything else
  // becomes 0, so 13 is stored as 0.
  if (k == KXDRAW_TEXT || k == KXDRAW_GROUPBOX)
    PartOf<KXDrawTextPart>(gob)->border2 = static_cast<uint16_t>(border2 >= 0 && border2 <= 12 ? border2 : 0);
  c->modified = 1;
  InvalidateGob(c, gob);
  return gob;
}
KXDRAW_API KXDrawGob* kxDrawSetTextAlign(HWND window, KXDrawGob* gob, int32_t align) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  if (gob->kind != KXDRAW_TEXT) return gob;
  // The format is rebuilt from this base, which drops any other flags it held. Align 1 gives 0x12,
  // 2 gives 0x11 and 3 gives 0x1010; any other value leaves 0x10, which TextAlignOf reads as 0.
  uint16_t f = 0x10;
  if (align == 1) f += 2;
  if (align == 2) f += 1;
  if (align == 3) f += 0x1000;
  PartOf<KXDrawTextPart>(gob)->format = f;
  c->modified = 1;
  InvalidateGob(c, gob);
  return gob;
}
KXDRAW_API int32_t kxDrawSetGobTransparency(HWND window, KXDrawGob* gob, int32_t value) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0xFFFF;
  c->modified = 1;
  int32_t* slot = TransparencySlot(gob);
  if (!slot) return 0xFFFF;
  // The old upper half is saved as the result; the new value then replaces it while the lower half
  // stays. Setting 50 on 0x00100007 gives 0x00320007 and returns 16. Only the low 16 bits of value
  // survive the shift.
  const uint16_t old = static_cast<uint16_t>(static_cast<uint32_t>(*slot) >> 16);
  *slot = static_cast<int32_t>((static_cast<uint32_t>(value) << 16) | (static_cast<uint32_t>(*slot) & 0xFFFF));
  InvalidateGob(c, gob);
  return old;
}

KXDRAW_API KXDrawGob* kxDrawSetTextString(HWND window, KXDrawGob* gob, const wchar_t* text, int32_t resize) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  c->modified = 1;
  switch (gob->kind) {
    case KXDRAW_BITMAP: {
      auto* p = PartOf<KXDrawBitmapPart>(gob);
      // Null keeps the file name, so a call with null just drops the loaded picture and repaints.
      // The bitmap transparency setters rely on this.
      if (text) {
        Free(c, p->file);
        p->file = Dup(c, text);
      }
      DropPicture(gob);
      // Done before the rectangle changes, so the old area is repainted; the call after resizing
      // covers the new one.
      InvalidateGob(c, gob);
      if (resize) {
        // The size comes from the picture itself, so it has to be loaded now. Without resize the
        // gob is left with no picture loaded.
        p->picture = LoadSized(c, p->file);
        int w = 0, h = 0;
        // KcPictureSize reports success as 0. If loading or measuring fails, the old rectangle
        // stays.
        if (p->picture && KcPictureSize(p->picture, &w, &h) == 0) {
          p->rect.right = p->rect.left + w;
          p->rect.bottom = p->rect.top + h;
          InvalidateGob(c, gob);
        }
      }
      return gob;
    }
    case KXDRAW_TEXT: {
      auto* p = PartOf<KXDrawTextPart>(gob);
      Free(c, p->text);
      p->text = Dup(c, text);
      if (resize) kxDrawTextResize(window, gob);
      else InvalidateGob(c, gob);
      return gob;
    }
    case KXDRAW_BUTTON:
    case KXDRAW_GROUPBOX: {
      // The two kinds share the steps but keep the string in different parts, hence a pointer to
      // whichever field applies. Null text clears it.
      wchar_t** slot =
          gob->kind == KXDRAW_BUTTON ? &PartOf<KXDrawButtonPart>(gob)->text : &PartOf<KXDrawTextPart>(gob)->text;
      Free(c, *slot);
      *slot = text ? Dup(c, text) : nullptr;
      if (resize) {
        DropPicture(gob);
        if (gob->kind == KXDRAW_BUTTON) kxDrawButtonTextResize(window, gob);
        else kxDrawGroupBoxTextResize(window, gob);
      } else {
        InvalidateGob(c, gob);
      }
      return gob;
    }
    default:
      // modified has already been set by now, even though this kind has no text to change.
      return nullptr;
  }
}

// Takes both results of Live and folds every failure into null, so a setter needs one test before
// touching button fields.
static KXDrawButtonPart* ButtonOf(KXDrawCanvas* c, KXDrawGob* gob) {
  return c && gob && gob->kind == KXDRAW_BUTTON ? PartOf<KXDrawButtonPart>(gob) : nullptr;
}
KXDRAW_API intptr_t kxDrawSetButtonAction(HWND window, KXDrawGob* gob, int32_t action) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawButtonPart* p = ButtonOf(c, gob)) {
    p->action = static_cast<uint16_t>(action);
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetButtonHTextAlign(HWND window, KXDrawGob* gob, int32_t align) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawButtonPart* p = ButtonOf(c, gob)) {
    p->hAlign = static_cast<uint16_t>(align);
    // The format is derived from both alignments, so it must be recomputed whenever either
    // changes; the vertical setter does the same.
    p->format = ButtonFormat(p->hAlign, p->vAlign);
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetButtonVTextAlign(HWND window, KXDrawGob* gob, int32_t align) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawButtonPart* p = ButtonOf(c, gob)) {
    p->vAlign = static_cast<uint16_t>(align);
    p->format = ButtonFormat(p->hAlign, p->vAlign);
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetButtonPictureFile(HWND window, KXDrawGob* gob, const wchar_t* file) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawButtonPart* p = ButtonOf(c, gob)) {
    // Replaces only the stored name. A picture already loaded stays in place; kxDrawSetPicture is
    // the call that drops it.
    Free(c, p->pictureFile);
    p->pictureFile = file ? Dup(c, file) : nullptr;
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetDefaultPicture(HWND window, KXDrawGob* gob, int32_t flag) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawButtonPart* p = ButtonOf(c, gob)) {
    // NaturalSize tests this bit: when it is set, the button is measured by a bitmap resource
    // chosen by its action, not by its picture file.
    p->flags = static_cast<uint8_t>(flag ? (p->flags | 0x80) : (p->flags & ~0x80));
    c->modified = 1;
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API KXDrawGob* kxDrawSetEnabled(HWND window, KXDrawGob* gob, int32_t flag) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  c->modified = 1;
  KXDrawButtonPart* p = ButtonOf(c, gob);
  // Kinds other than buttons give null, but the canvas has been marked modified by then.
  if (!p) return nullptr;
  p->flags = static_cast<uint8_t>(flag ? (p->flags | 0x20) : (p->flags & ~0x20));
  InvalidateGob(c, gob);
  return gob;
}
KXDRAW_API intptr_t kxDrawSetGroupBoxRTOL(HWND window, KXDrawGob* gob, int32_t flag) {
  KXDrawCanvas* c = Live(window, gob);
  if (c && gob && gob->kind == KXDRAW_GROUPBOX) {
    auto* p = PartOf<KXDrawTextPart>(gob);
    // This is bit 0x80 of the text part's flags, separate from the button flag with the same
    // value.
    p->flags = static_cast<uint8_t>(flag ? (p->flags | 0x80) : (p->flags & ~0x80));
    c->modified = 1;
    InvalidateGob(c, gob);
  }
  return Self(c);
}
// With keepName set, file is ignored and the stored name stays, so load then reloads the same
// file. Without it, the new name replaces the old one.
KXDRAW_API KXDrawGob* kxDrawSetPicture(HWND window, KXDrawGob* gob, const wchar_t* file, int32_t load,
                                       int32_t keepName) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return nullptr;
  c->modified = 1;
  KXDrawButtonPart* p = ButtonOf(c, gob);
  if (!p) return nullptr;
  if (!keepName) {
    // A null file clears both name and picture. The null returned here marks that case, not only a
    // failure.
    if (!file) {
      Free(c, p->pictureFile);
      p->pictureFile = nullptr;
      DropPicture(gob);
      return nullptr;
    }
    Free(c, p->pictureFile);
    p->pictureFile = nullptr;
  }
  DropPicture(gob);
  if (!keepName) p->pictureFile = Dup(c, file);
  InvalidateGob(c, gob);
  if (load) {
    // Loads by the stored name, so this has to come after the name is settled above.
    p->picture = LoadSized(c, p->pictureFile);
    int w = 0, h = 0;
    if (p->picture && KcPictureSize(p->picture, &w, &h) == 0) {
      // The button gets 5 more than the picture each way: a 100 by 40 picture makes it 105 by 45.
      // A bitmap resized through kxDrawSetTextString gets the exact picture size.
      p->rect.right = p->rect.left + w + 5;
      p->rect.bottom = p->rect.top + h + 5;
      InvalidateGob(c, gob);
    }
  }
  return gob;
}
static KXDrawBitmapPart* BitmapOf(KXDrawCanvas* c, KXDrawGob* gob) {
  return c && gob && gob->kind == KXDRAW_BITMAP ? PartOf<KXDrawBitmapPart>(gob) : nullptr;
}
KXDRAW_API intptr_t kxDrawSetBitmapInvert(HWND window, KXDrawGob* gob, int32_t flag) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawBitmapPart* p = BitmapOf(c, gob)) {
    p->invert = flag;
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetBitmapSize(HWND window, KXDrawGob* gob, int32_t sizeMode) {
  KXDrawCanvas* c = Live(window, gob);
  if (KXDrawBitmapPart* p = BitmapOf(c, gob)) {
    p->sizeMode = static_cast<uint16_t>(sizeMode);
    InvalidateGob(c, gob);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetBitmapTransparentColor(HWND window, KXDrawGob* gob, uint32_t color) {
  KXDrawCanvas* c = Live(window, gob);
  if (c && gob) c->modified = 1;
  if (KXDrawBitmapPart* p = BitmapOf(c, gob)) {
    p->transparentColor = color;
    // The null text keeps the file name and drops the picture loaded under the old colour, then
    // repaints.
    kxDrawSetTextString(window, gob, nullptr, 0);
  }
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetBitmapTransparency(HWND window, KXDrawGob* gob, int32_t value) {
  KXDrawCanvas* c = Live(window, gob);
  if (c && gob) c->modified = 1;
  if (KXDrawBitmapPart* p = BitmapOf(c, gob)) {
    // Only the upper half changes, the same packing that kxDrawGetBitmapTransparency unpacks.
    p->transparency = static_cast<int32_t>((static_cast<uint32_t>(value) << 16) | (p->transparency & 0xFFFF));
    kxDrawSetTextString(window, gob, nullptr, 0);
  }
  return Self(c);
}
KXDRAW_API KXDrawBand* kxDrawSetSection(HWND window, KXDrawGob* gob, KXDrawBand* bandOrLayer) {
  KXDrawCanvas* c = Live(window, gob);
  // Failure is -1 because null is a valid old band.
  if (!c || !gob) return reinterpret_cast<KXDrawBand*>(-1);
  // Only the band is returned: a gob that SetSectionOf put on a layer gives null, not its layer
  // handle. It must be read before the call below clears it.
  KXDrawBand* old = gob->band;
  SetSectionOf(c, gob, bandOrLayer);
  c->modified = 1;
  return old;
}
KXDRAW_API intptr_t kxDrawSetGobTooltip(HWND window, KXDrawGob* gob, const uint32_t* block) {
  KXDrawCanvas* c = Live(window, gob);
  // Copies the whole block, so block must be at least as large as the gob's tooltip field. No
  // repaint is asked for.
  if (c && gob && block) memcpy(gob->tooltip, block, sizeof(gob->tooltip));
  return Self(c);
}
KXDRAW_API intptr_t kxDrawSetGobBackground(HWND window, KXDrawGob* gob, const KXDrawBackground* description) {
  KXDrawCanvas* c = Live(window, gob);
  if (c && gob && description) {
    // The whole description is replaced, so a caller changing one field should first fetch the
    // current one with kxDrawGetGobBackground.
    memcpy(&gob->background, description, sizeof(KXDrawBackground));
    InvalidateGob(c, gob);
  }
  return Self(c);
}

// Resizes the gob's rectangle to fit its picture, keeping the top left corner. Except for a
// missing canvas or gob, each exit returns the canvas, so callers cannot tell whether the size
// changed.
static intptr_t NaturalSize(HWND window, KXDrawGob* gob, int kind) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob) return 0;
  c->modified = 1;
  if (gob->kind != kind) return Self(c);
  // The picture is dropped and the old area invalidated even if no size is found further down.
  DropPicture(gob);
  InvalidateGob(c, gob);
  RECT* r = StoredRect(gob);
  // -1 stands for a size not found; the check further down then leaves the rectangle alone.
  int w = -1, h = -1;
  if (kind == KXDRAW_BUTTON && (PartOf<KXDrawButtonPart>(gob)->flags & 0x80)) {
    const int action = PartOf<KXDrawButtonPart>(gob)->action;
    // Actions 1 and 2 share resource 200, and 3 to 20 map to 201 to 218. Any other action gives 0,
    // which is no resource, and ends the call.
    const int id = (action == 1 || action == 2) ? 200 : ((action >= 3 && action <= 20) ? action + 198 : 0);
    if (!id) return Self(c);
    // Zero width and height without LR_DEFAULTSIZE make LoadImageW use the resource's own size,
    // which is what is wanted here.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
    if (!bitmap) return Self(c);
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    // The bitmap was loaded only to be measured, so it is deleted once its dimensions are in info.
    DeleteObject(bitmap);
    w = info.bmWidth;
    h = info.bmHeight;
  } else {
    const wchar_t* file =
        kind == KXDRAW_BITMAP ? PartOf<KXDrawBitmapPart>(gob)->file : PartOf<KXDrawButtonPart>(gob)->pictureFile;
    if (!file) return Self(c);
    // Asks for the size by file name, so no picture is loaded into the gob here.
    KcPictureFileSize(file, &w, &h);
  }
  if (w < 0 || h < 0) return Self(c);
  // Adds 5 each way, as kxDrawSetPicture does: a 120 by 60 picture gives 125 by 65. Unlike there,
  // bitmaps get the margin too.
  r->right = r->left + w + 5;
  r->bottom = r->top + h + 5;
  InvalidateGob(c, gob);
  // Paints the pending area at once instead of waiting for the message loop.
  UpdateWindow(c->window);
  return Self(c);
}
KXDRAW_API intptr_t kxDrawBitmapOriginalSize(HWND window, KXDrawGob* gob) {
  return NaturalSize(window, gob, KXDRAW_BITMAP);
}
KXDRAW_API intptr_t kxDrawButtonPictureSize(HWND window, KXDrawGob* gob) {
  return NaturalSize(window, gob, KXDRAW_BUTTON);
}
