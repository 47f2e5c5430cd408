// The shared attribute records: backgrounds, brushes, pens and fonts kept once per value,
// their GDI objects made lazily, and text measurement.
#include <windows.h>

#include <string.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

// The font records measured requests settled on, a few of them, the oldest replaced first.
// Measuring gives the same values for the same request, and records are never changed or
// freed while the canvas lives, so the record a request settled on is the one the same
// request would settle on again: it is handed out without measuring.
struct KXDrawFontMemo {
  // Holds values after conversion to pixels and narrowing, so calls whose sizes round alike share
  // a key. It starts zeroed and takes at most 31 face characters, which leaves a terminator.
  struct Request {
    bool followZoom;
    int16_t height, width;
    uint16_t weight;
    uint8_t italic, underline, strikeOut, charSet, pitchAndFamily;
    wchar_t face[32];
    bool operator==(const Request& o) const {
      return followZoom == o.followZoom && height == o.height && width == o.width && weight == o.weight &&
             italic == o.italic && underline == o.underline && strikeOut == o.strikeOut && charSet == o.charSet &&
             pitchAndFamily == o.pitchAndFamily && wcsncmp(face, o.face, 32) == 0;
    }
  };
  struct Entry {
    Request request;
    KXDrawAttribute* font;
  };
  Entry entries[16];
  int count;
  int next;
};

namespace {

KXDrawAttribute* MeasuredBefore(const KXDrawCanvas* c, const KXDrawFontMemo::Request& request) {
  const KXDrawFontMemo* memo = c->measuredFonts;
  for (int i = 0; memo && i < memo->count; ++i)
    if (memo->entries[i].request == request) return memo->entries[i].font;
  return nullptr;
}

// Relies on Alloc returning zeroed memory, since count and next are read before anything sets
// them. Without memory the request is not remembered and gets measured again.
void NoteMeasured(KXDrawCanvas* c, const KXDrawFontMemo::Request& request, KXDrawAttribute* font) {
  if (!c->measuredFonts) c->measuredFonts = static_cast<KXDrawFontMemo*>(Alloc(c, sizeof(KXDrawFontMemo)));
  KXDrawFontMemo* memo = c->measuredFonts;
  if (!memo || !font) return;
  const int capacity = static_cast<int>(sizeof memo->entries / sizeof memo->entries[0]);
  // With all 16 slots filled, next is still 0: the 17th request overwrites slot 0 and next becomes
  // 1; after slot 15 it wraps to 0.
  int slot = memo->next;
  if (memo->count < capacity) slot = memo->count++;
  else memo->next = (memo->next + 1) % capacity;
  memo->entries[slot].request = request;
  memo->entries[slot].font = font;
}

// lineHeight, charWidth and widths are left out because they are measured from the other fields.
// followZoom is stored as given and compared as a truth value, so 1 equals 5.
bool SameFont(const KXDrawAttribute* a, const KXDrawAttribute* b) {
  const auto &x = a->font, &y = b->font;
  return (x.followZoom != 0) == (y.followZoom != 0) && x.height == y.height && x.width == y.width &&
         x.escapement == y.escapement && x.orientation == y.orientation && x.weight == y.weight &&
         x.italic == y.italic && x.underline == y.underline && x.strikeOut == y.strikeOut && x.charSet == y.charSet &&
         x.pitchAndFamily == y.pitchAndFamily && wcsncmp(x.face, y.face, 32) == 0;
}

bool Same(const KXDrawAttribute* a, const KXDrawAttribute* b) {
  if (a->kind != b->kind) return false;
  switch (a->kind) {
    case KXDRAW_ATTR_BACKGROUND:
      return a->bk.mode == b->bk.mode && a->bk.color == b->bk.color;
    case KXDRAW_ATTR_BRUSH:
      return a->brush.hatched == b->brush.hatched && a->brush.color == b->brush.color &&
             a->brush.hatch == b->brush.hatch;
    case KXDRAW_ATTR_PEN:
      return a->pen.style == b->pen.style && a->pen.width == b->pen.width && a->pen.color == b->pen.color;
    case KXDRAW_ATTR_FONT:
      return SameFont(a, b);
    default:
      return false;
  }
}

// Appends the record to the canvas list before its values are known; the caller fills it in and
// passes it to Settle. next and gdi are not set here and depend on Alloc returning zeroed memory.
KXDrawAttribute* NewRecord(KXDrawCanvas* c, int kind) {
  auto* r = static_cast<KXDrawAttribute*>(Alloc(c, sizeof(KXDrawAttribute)));
  if (!r) return nullptr;
  r->kind = kind;
  r->self = r;
  r->prior = c->lastAttribute;
  if (c->lastAttribute) c->lastAttribute->next = r;
  c->lastAttribute = r;
  if (!c->firstAttribute) c->firstAttribute = r;
  ++c->attributeCount;
  AddLive(c, r);
  return r;
}

// The find-or-add search: the earlier equal record replaces the new one.
KXDrawAttribute* Settle(KXDrawCanvas* c, KXDrawAttribute* fresh) {
  // The walk starts at the oldest record, so a pointer handed out earlier stays good and the new
  // record goes. Callers must continue with the returned pointer.
  for (KXDrawAttribute* r = c->firstAttribute; r; r = r->next) {
    if (r == fresh || !Same(r, fresh)) continue;
    if (fresh->prior) fresh->prior->next = fresh->next;
    if (fresh->next) fresh->next->prior = fresh->prior;
    if (c->firstAttribute == fresh) c->firstAttribute = fresh->next;
    if (c->lastAttribute == fresh) c->lastAttribute = fresh->prior;
    if (fresh->gdi) DeleteObject(fresh->gdi);
    fresh->kind = KXDRAW_ATTR_FREED;
    RemoveLive(c, fresh);
    Free(c, fresh);
    --c->attributeCount;
    return r;
  }
  return fresh;
}

// The GDI font of a record on a device context at a zoom.
HFONT MakeFont(const KXDrawCanvas* c, const KXDrawAttribute* f, HDC dc) {
  LOGFONTW lf{};
  // A negative height is in points: -10 at 96 dots per inch becomes -13 pixels. The sign is kept
  // because GDI takes a negative lfHeight as character height and a positive one as cell height.
  int height = f->font.height;
  if (height < 0) height = -MulDiv(-height, GetDeviceCaps(dc, LOGPIXELSY), 72);
  int width = f->font.width;
  // A zoom of 0 means unscaled. At 150 the height -13 becomes -19, as integer division cuts
  // towards zero.
  if (c->zoom) {
    height = height * c->zoom / 100;
    width = width * c->zoom / 100;
  }
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = f->font.escapement;
  lf.lfOrientation = f->font.orientation;
  lf.lfWeight = f->font.weight;
  lf.lfItalic = f->font.italic;
  lf.lfUnderline = f->font.underline;
  lf.lfStrikeOut = f->font.strikeOut;
  lf.lfCharSet = f->font.charSet;
  lf.lfPitchAndFamily = f->font.pitchAndFamily;
  lf.lfQuality = DRAFT_QUALITY;
  wcsncpy(lf.lfFaceName, f->font.face, 31);
  return CreateFontIndirectW(&lf);
}

}  // namespace

namespace kxgvd {

// Makes the handle on first use at the zoom then in force and returns the same one until
// DeleteAttributeObjects drops it. The record owns it, so callers must not delete it.
HFONT FontHandle(KXDrawCanvas* c, KXDrawAttribute* font, HDC dc) {
  if (!font || font->kind != KXDRAW_ATTR_FONT) return nullptr;
  if (!font->gdi) font->gdi = MakeFont(c, font, dc);
  // Selected here just to read the metrics; the caller still has to select the result. lineHeight
  // follows the handle, zoom included, unlike the unscaled value kxDrawFont measured.
  HGDIOBJ old = SelectObject(dc, font->gdi);
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc, &tm)) font->font.lineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
  SelectObject(dc, old);
  return static_cast<HFONT>(font->gdi);
}

// Adds up single character widths in pixels. A carriage return ends a line and a line feed is
// passed over: ab, CR, LF, cd is two lines, while ab, LF, cd is one.
void MeasureText(KXDrawCanvas* c, KXDrawAttribute* font, const wchar_t* text, int* width, int* height) {
  HDC dc = GetDC(c->window);
  HGDIOBJ old = nullptr;
  if (HFONT f = FontHandle(c, font, dc)) old = SelectObject(dc, f);
  SIZE amp{};
  GetTextExtentPoint32W(dc, L"&", 1, &amp);
  int widest = 0, line = 0, lines = 1;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\r') {
      if (line > widest) widest = line;
      line = 0;
      ++lines;
      continue;
    }
    if (*p == L'\n') continue;
    // A doubled ampersand is shown as one and takes its width; a single one marks a mnemonic and
    // takes none.
    if (*p == L'&') {
      if (p[1] == L'&') {
        line += amp.cx;
        ++p;
      }
      continue;
    }
    SIZE s{};
    GetTextExtentPoint32W(dc, p, 1, &s);
    line += s.cx;
  }
  if (line > widest) widest = line;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int lineHeight = font ? font->font.lineHeight : tm.tmHeight + tm.tmExternalLeading;
  *width = static_cast<int16_t>(widest);
  *height = static_cast<int16_t>(lineHeight * lines);
  if (old) SelectObject(dc, old);
  ReleaseDC(c->window, dc);
}

// Keeps the records, so pointers held by callers stay good. Clearing gdi lets FontHandle make a
// new font at the current zoom instead of using a deleted handle.
void DeleteAttributeObjects(KXDrawCanvas* c) {
  for (KXDrawAttribute* r = c->firstAttribute; r; r = r->next) {
    if (r->gdi) DeleteObject(r->gdi);
    r->gdi = nullptr;
  }
}

}  // namespace kxgvd

KXDRAW_API KXDrawAttribute* kxDrawBkgrnd(HWND window, int32_t mode, uint32_t color) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawAttribute* r = NewRecord(c, KXDRAW_ATTR_BACKGROUND);
  if (!r) return nullptr;
  // Mode 1 and colour bit 0x20000000 imply each other: mode 1 with 0x00FFFFFF and mode 2 with
  // 0x20FFFFFF both end as mode 1 with 0x20FFFFFF, so Settle leaves one record for both.
  r->bk.mode = (mode == 1 || (color & 0x20000000u)) ? 1 : 2;
  r->bk.color = r->bk.mode == 1 ? (color | 0x20000000u) : color;
  return Settle(c, r);
}

KXDRAW_API KXDrawAttribute* kxDrawBrush(HWND window, int32_t style, uint32_t color) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawAttribute* r = NewRecord(c, KXDRAW_ATTR_BRUSH);
  if (!r) return nullptr;
  // Style to stored hatch; kStyle in kxDrawGetBrush is the inverse: style 1 is stored as 3 and
  // kStyle[3] is 1. Styles without a branch below, such as 6 or 9, stay unhatched and read back as
  // 6, unless the colour bit tested further down is set.
  static const int kHatch[] = {0, 3, 1, 4, 2, 5};
  r->brush.color = color;
  if (style >= 0 && style <= 5) {
    r->brush.hatch = static_cast<uint16_t>(kHatch[style]);
    r->brush.hatched = 1;
  } else if (style == 7) {
    r->brush.hatch = 7;
    r->brush.hatched = 1;
    r->brush.color = color | 0x20000000u;
  } else if (style == 8) {
    r->brush.hatch = 8;
    r->brush.hatched = 1;
  }
  // Comes last so that the colour bit wins: style 2 gets hatch 1 above and ends as hatch 7.
  if (r->brush.color & 0x20000000u) {
    r->brush.hatch = 7;
    r->brush.hatched = 1;
  }
  return Settle(c, r);
}

KXDRAW_API KXDrawAttribute* kxDrawPen(HWND window, int32_t style, int32_t width, uint32_t color) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawAttribute* r = NewRecord(c, KXDRAW_ATTR_PEN);
  if (!r) return nullptr;
  // Values are settled before they are compared, so pens that end alike share a record: style 9
  // becomes 0 and a width of 0 pixels becomes 1.
  r->pen.style = static_cast<uint16_t>(style >= 0 && style <= 6 ? style : 0);
  const int32_t px = LxToPx(c, width);
  r->pen.width = static_cast<int16_t>(px == 0 ? 1 : px);
  r->pen.color = color & 0x7FFFFFFFu;
  return Settle(c, r);
}

KXDRAW_API KXDrawAttribute* kxDrawFont(HWND window, int32_t height, int32_t width, int32_t weight, int32_t italic,
                                       int32_t underline, int32_t strikeOut, int32_t charSet, int32_t pitch,
                                       int32_t family, const wchar_t* face, int32_t followZoom) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  KXDrawFontMemo::Request request{};
  request.followZoom = followZoom != 0;
  // A height of zero or more is a size in logical units and is turned into pixels; a negative one
  // is in points and is kept. The sign decides the path below.
  request.height = static_cast<int16_t>(height >= 0 ? LyToPy(c, height) : height);
  request.width = static_cast<int16_t>(LxToPx(c, width));
  request.weight = static_cast<uint16_t>(weight);
  request.italic = static_cast<uint8_t>(italic);
  request.underline = static_cast<uint8_t>(underline);
  request.strikeOut = static_cast<uint8_t>(strikeOut);
  request.charSet = static_cast<uint8_t>(charSet);
  // Values out of range count as 0: pitch 2 with family 2 gives 0x22, pitch 5 with family 9 gives
  // 0.
  request.pitchAndFamily =
      static_cast<uint8_t>(((pitch == 1 || pitch == 2) ? pitch : 0) | ((family >= 1 && family <= 5) ? family << 4 : 0));
  if (face) wcsncpy(request.face, face, 31);
  if (request.height >= 0)
    if (KXDrawAttribute* known = MeasuredBefore(c, request)) return known;
  KXDrawAttribute* r = NewRecord(c, KXDRAW_ATTR_FONT);
  if (!r) return nullptr;
  auto& f = r->font;
  f.followZoom = followZoom;
  f.height = request.height;
  f.width = request.width;
  f.weight = request.weight;
  f.italic = request.italic;
  f.underline = request.underline;
  f.strikeOut = request.strikeOut;
  f.charSet = request.charSet;
  f.pitchAndFamily = request.pitchAndFamily;
  wcsncpy(f.face, request.face, 32);
  // A height in points stays as given, so measuring changes none of the compared values:
  // an equal record found now is the one the search after measuring would find.
  if (f.height < 0) {
    // When found is another record, r has been freed and f refers to dead memory, so the function
    // returns at once.
    KXDrawAttribute* found = Settle(c, r);
    if (found != r) return found;
  }
  // Measure: the height ends in points, the line height and widths from the metrics.
  const uint32_t savedZoom = c->zoom;
  // Measuring must see the unscaled font: at zoom 200 the stored size would come out doubled. No
  // path returns before the zoom is put back.
  c->zoom = 0;
  HDC dc = GetDC(c->window);
  HFONT gdi = MakeFont(c, r, dc);
  HGDIOBJ old = SelectObject(dc, gdi);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  GetCharWidth32W(dc, 0, 255, reinterpret_cast<INT*>(f.widths));
  // A pixel request ends as points: a cell of 16 with 3 internal leading is 13 pixels, and at 96
  // dots per inch MulDiv(13, 72, 96) rounds 9.75 to 10, stored as -10.
  if (f.height >= 0)
    f.height = static_cast<int16_t>(-MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, GetDeviceCaps(dc, LOGPIXELSY)));
  f.lineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
  f.charWidth = static_cast<int16_t>(tm.tmAveCharWidth ? tm.tmAveCharWidth : 4);
  SelectObject(dc, old);
  // The measuring font is not kept in the record, because it ignores the zoom; FontHandle makes
  // one when needed.
  DeleteObject(gdi);
  ReleaseDC(c->window, dc);
  c->zoom = static_cast<uint16_t>(savedZoom);
  // For a pixel request the height has just changed, so an equal record may turn up only now. The
  // memo gets settled and not r, which may be freed.
  KXDrawAttribute* settled = Settle(c, r);
  if (request.height >= 0) NoteMeasured(c, request, settled);
  return settled;
}

KXDRAW_API uint32_t kxDrawGetBk(HWND window, KXDrawAttribute* record, KXDrawBkInfo* out) {
  KXDrawCanvas* c = CanvasOf(window);
  record = c ? LiveAttribute(c, record) : nullptr;
  if (!record || record->kind != KXDRAW_ATTR_BACKGROUND) return 0;
  if (out) {
    out->mode = record->bk.mode;
    out->color = record->bk.color;
  }
  return record->bk.color;
}

KXDRAW_API intptr_t kxDrawGetBrush(HWND window, KXDrawAttribute* record, KXDrawBrushInfo* out) {
  KXDrawCanvas* c = CanvasOf(window);
  record = c ? LiveAttribute(c, record) : nullptr;
  if (!record || record->kind != KXDRAW_ATTR_BRUSH || !out) return 0;
  static const uint16_t kStyle[] = {0, 2, 4, 1, 3, 5, 6, 7, 8};
  out->color = record->brush.color;
  out->style = record->brush.hatched ? (record->brush.hatch <= 8 ? kStyle[record->brush.hatch] : 6) : 6;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGetPen(HWND window, KXDrawAttribute* record, KXDrawPenInfo* out) {
  KXDrawCanvas* c = CanvasOf(window);
  record = c ? LiveAttribute(c, record) : nullptr;
  if (!record || record->kind != KXDRAW_ATTR_PEN || !out) return 0;
  out->style = record->pen.style;
  out->width = static_cast<int16_t>(PxToLx(c, record->pen.width));
  out->color = record->pen.color;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGetFont(HWND window, KXDrawAttribute* record, KXDrawFontInfo* out) {
  KXDrawCanvas* c = CanvasOf(window);
  record = c ? LiveAttribute(c, record) : nullptr;
  if (!record || record->kind != KXDRAW_ATTR_FONT || !out) return 0;
  const auto& f = record->font;
  memset(out, 0, sizeof(*out));
  out->height = static_cast<int16_t>(f.height < 0 ? f.height : PyToLy(c, f.height));
  // This is the measured average character width, not the width asked for.
  out->width = static_cast<int16_t>(PxToLx(c, f.charWidth));
  out->weight = f.weight;
  out->italic = f.italic;
  out->underline = f.underline;
  out->strikeOut = f.strikeOut;
  out->charSet = f.charSet;
  out->pitch = f.pitchAndFamily & 0x0F;
  out->family = (f.pitchAndFamily >> 4) & 0x0F;
  // As wcsncpy(out->face, f.face, 31) over the zeroed record, without the call.
  for (size_t i = 0; i < 31 && f.face[i]; ++i) out->face[i] = f.face[i];
  out->lineHeight = static_cast<int16_t>(PyToLy(c, f.lineHeight));
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API HFONT kxDrawGetFontHandle(HWND window, KXDrawAttribute* record) {
  KXDrawCanvas* c = CanvasOf(window);
  record = c ? LiveAttribute(c, record) : nullptr;
  if (!record) return nullptr;
  // The context serves for resolution and metrics; the returned font outlives its release and
  // stays the record's.
  HDC dc = GetDC(c->window);
  HFONT font = FontHandle(c, record, dc);
  ReleaseDC(c->window, dc);
  return font;
}

KXDRAW_API int32_t kxDrawTextSize(HWND window, const wchar_t* text, KXDrawAttribute* font, int32_t* outHeight,
                                  int32_t* outWidth) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !text) return 0;
  int w = 0, h = 0;
  MeasureText(c, LiveAttribute(c, font), text, &w, &h);
  if (outHeight) *outHeight = PxToLx(c, h);
  if (outWidth) *outWidth = PxToLx(c, w);
  return 1;
}
