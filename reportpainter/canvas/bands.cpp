// Bands: making, sizing, moving and deleting them, their getters, tree indentation and the
// rich-text bands.
#include <windows.h>

#include <string.h>

#include "canvas/canvas_internal.h"

using namespace kxgvd;

namespace {

int BarHeight(const KXDrawCanvas* c) { return c->labelMode ? 0 : KXDRAW_BAR_HEIGHT; }

// Replaces band with null when LiveBand does not accept it, yet still returns the canvas, so
// callers have to test both.
KXDrawCanvas* Live(HWND window, KXDrawBand*& band) {
  KXDrawCanvas* c = CanvasOf(window);
  band = c ? LiveBand(c, band) : nullptr;
  return c;
}

void InvalidateBar(KXDrawCanvas* c, KXDrawBand* band, int grow) {
  RECT r{};
  kxDrawGetSectionRect(c->window, band, &r);
  InflateRect(&r, grow, grow);
  InvalidateShown(c->window, &r, TRUE);
}

// Moves the gobs and bands lying below `changed` up by `shift` pixels (negative: down).
void ShiftBelow(KXDrawCanvas* c, KXDrawBand* changed, int32_t shift) {
  // The limit is the bottom of the band above changed, not of changed itself, since an inserted
  // band may already reach past the next one: above at 100, new at 150, next still at 120 must
  // count as below. For a first band, -1 lets a bottom of 0 count too.
  const int32_t limit = changed->prior ? changed->prior->bottom : -1;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    // Outside layer 0 just groups move, and then whole: a group stays put if it is empty or if one
    // member has no band, lies in changed or lies above.
    if (gob->layer != 0) {
      if (gob->kind != KXDRAW_GROUP) continue;
      bool all = PartOf<KXDrawGroupPart>(gob)->first != nullptr;
      for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m && all; m = m->next)
        all = m->band && m->band != changed && m->band->bottom > limit;
      if (!all) continue;
    } else if (!gob->band || gob->band == changed || gob->band->bottom <= limit) {
      continue;
    }
    InvalidateGob(c, gob);
    MoveGob(c, gob, 0, shift, 0, shift);
    InvalidateGob(c, gob);
  }
  // Bands follow after the gobs, because the test above reads their bottoms.
  for (KXDrawBand* b = c->firstBand; b; b = b->next)
    if (b != changed && b->bottom > limit) kxDrawSetSectionPos(c->window, b, PyToLy(c, b->bottom - shift));
  InvalidateBar(c, changed, 1);
}

// Gobs keep no pointer to a freed band: they then lie in no band.
void ForgetBand(KXDrawGob* first, const KXDrawBand* band) {
  // Group members hang on their own list, hence the recursion. A null band clears the pointer in
  // every gob, for when all bands go.
  for (KXDrawGob* gob = first; gob; gob = gob->next) {
    if (!band || gob->band == band) gob->band = nullptr;
    if (gob->kind == KXDRAW_GROUP) ForgetBand(PartOf<KXDrawGroupPart>(gob)->first, band);
  }
}

// Frees the band and its two strings; unlinking it and clearing gob pointers is the caller's task,
// and ownerData is left to its owner.
void FreeBand(KXDrawCanvas* c, KXDrawBand* band) {
  RemoveLive(c, band);
  Free(c, band->label);
  Free(c, band->pointer);
  Free(c, band);
}

}  // namespace

KXDRAW_API KXDrawBand* kxDrawSection(HWND window, void* ownerData, int32_t orientation, int32_t bottom,
                                     const wchar_t* label, const KXDrawBackground* background, const wchar_t* pointer,
                                     int32_t heightAutosize) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return nullptr;
  auto* band = static_cast<KXDrawBand*>(Alloc(c, sizeof(KXDrawBand)));
  if (!band) return nullptr;
  band->ownerData = ownerData;
  band->orientation = static_cast<uint16_t>(orientation);
  // Orientation 0 places the band along x, any other value along y; kxDrawGetSectionPos makes the
  // same choice on the way back.
  band->bottom = orientation == 0 ? LxToPx(c, bottom) : LyToPy(c, bottom);
  band->label = Dup(c, label);
  band->pointer = pointer ? Dup(c, pointer) : nullptr;
  if (background) memcpy(&band->background, background, sizeof(KXDrawBackground));
  band->heightAutosize = static_cast<uint32_t>(heightAutosize);
  band->prior = c->lastBand;
  if (c->lastBand) c->lastBand->next = band;
  c->lastBand = band;
  if (!c->firstBand) c->firstBand = band;
  AddLive(c, band);
  if (orientation == 0) WidenX(c, band->bottom);
  else WidenY(c, band->bottom);
  c->modified = 1;
  InvalidateBar(c, band, 0);
  return band;
}

KXDRAW_API KXDrawBand* kxDrawSectionInsert(HWND window, void* ownerData, int32_t orientation, KXDrawBand* above,
                                           const wchar_t* label, int32_t extraHeight) {
  KXDrawCanvas* c = Live(window, above);
  if (!c || !above) return nullptr;
  auto* band = static_cast<KXDrawBand*>(Alloc(c, sizeof(KXDrawBand)));
  if (!band) return nullptr;
  band->ownerData = ownerData;
  band->orientation = static_cast<uint16_t>(orientation);
  band->label = Dup(c, label);
  band->background.color = 0x20000000u;
  band->background.gradientColor = 0x808080u;
  band->background.gradientScale = 100;
  band->background.gradientSpread = 100;
  band->background.gradientRepetitionLength = 100;
  // extraHeight counts in pixels, as it is added without conversion. With a bar of 20 and
  // extraHeight 30 the step is 50: above at 100 puts the new band at 150 and moves a band from 180
  // to 230.
  const int32_t step = BarHeight(c) + extraHeight;
  band->bottom = above->bottom + step;
  band->prior = above;
  band->next = above->next;
  if (above->next) above->next->prior = band;
  else c->lastBand = band;
  above->next = band;
  AddLive(c, band);
  c->modified = 1;
  // The band must be linked in by now, as ShiftBelow takes its limit from band->prior. The
  // negative step moves things down.
  ShiftBelow(c, band, -step);
  WidenY(c, band->bottom);
  return band;
}

KXDRAW_API intptr_t kxDrawSectionDelete(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || c->printing) return 0;
  c->modified = 1;
  if (!band) {
    while (KXDrawBand* b = c->firstBand) {
      c->firstBand = b->next;
      FreeBand(c, b);
    }
    c->lastBand = nullptr;
    c->resizingBand = nullptr;
    ForgetBand(c->firstGob, nullptr);
    return reinterpret_cast<intptr_t>(c);
  }
  band = LiveBand(c, band);
  if (!band) return 0;
  InvalidateBar(c, band, 0);
  // The space that closes is the band's own height plus one bar. With the band above at 100, a bar
  // of 20 and bottom at 180 it is 180 - 120 + 20 = 80, so a following band at 250 moves to 170. A
  // first band with bottom 60 gives 80, which brings the next start to 0.
  const int32_t height = band->bottom - (band->prior ? band->prior->bottom + BarHeight(c) : 0) + BarHeight(c);
  // Has to run while the band is still linked, because ShiftBelow reads band->prior and redraws
  // the band's bar.
  ShiftBelow(c, band, height);
  if (band->prior) band->prior->next = band->next;
  else c->firstBand = band->next;
  if (band->next) band->next->prior = band->prior;
  else c->lastBand = band->prior;
  if (c->resizingBand == band) c->resizingBand = nullptr;
  ForgetBand(c->firstGob, band);
  FreeBand(c, band);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawSectionSize(HWND window, KXDrawBand* band, int32_t delta) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return 0;
  const int32_t old = band->bottom;
  band->bottom += delta;
  // The bands and gobs below follow, as at the end of a dragged band bar.
  const int32_t limit = old;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    // Compared against the old bottoms, before the bands are shifted. Were they shifted first, a
    // delta of -10 would take a next band from 105 to 95, below the limit of 100, and its gobs
    // would stay behind.
    if (gob->layer != 0 || !gob->band || gob->band == band || gob->band->bottom <= limit) continue;
    MoveGob(c, gob, 0, -delta, 0, -delta);
  }
  for (KXDrawBand* b = band->next; b; b = b->next) b->bottom += delta;
  WidenY(c, c->lastBand->bottom);
  c->modified = 1;
  InvalidateAll(c, true);
  // A change of one pixel or less sends no notification.
  if (delta > 1 || delta < -1) Notify(c, KXDRAWN_BAND_RESIZED);
  return 1;
}

// Moves this one band line and leaves its neighbours and gobs alone; ShiftBelow uses it for each
// band it moves. Returns the former position in logical units, or -1 without a live band.
KXDRAW_API int32_t kxDrawSetSectionPos(HWND window, KXDrawBand* band, int32_t y) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return -1;
  const int32_t old = PyToLy(c, band->bottom);
  InvalidateBar(c, band, 0);
  band->bottom = LyToPy(c, y);
  WidenY(c, band->bottom);
  InvalidateBar(c, band, 0);
  c->modified = 1;
  return old;
}

KXDRAW_API intptr_t kxDrawSectionText(HWND window, KXDrawBand* band, const wchar_t* label) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return 0;
  Free(c, band->label);
  band->label = Dup(c, label);
  InvalidateBar(c, band, 0);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawSetSectionColor(HWND window, KXDrawBand* band, uint32_t color) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return -1;
  band->background.color = color;
  c->modified = 1;
  InvalidateAll(c, true);
  return static_cast<int32_t>(color);
}

KXDRAW_API intptr_t kxDrawSetSectionBackground(HWND window, KXDrawBand* band, const KXDrawBackground* description) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band || !description) return 0;
  memcpy(&band->background, description, sizeof(KXDrawBackground));
  c->modified = 1;
  InvalidateAll(c, true);
  return reinterpret_cast<intptr_t>(c);
}

// Returns the band's own copy, good until the name is set again or the band is deleted; a null
// name clears it.
KXDRAW_API const wchar_t* kxDrawSetSectionPointer(HWND window, KXDrawBand* band, const wchar_t* name) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return nullptr;
  Free(c, band->pointer);
  band->pointer = name ? Dup(c, name) : nullptr;
  c->modified = 1;
  return band->pointer;
}

KXDRAW_API int32_t kxDrawSetSectionAutoSize(HWND window, KXDrawBand* band, int32_t flag) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return 0;
  const int32_t old = static_cast<int32_t>(band->heightAutosize);
  band->heightAutosize = static_cast<uint32_t>(flag);
  c->modified = 1;
  return old;
}

KXDRAW_API intptr_t kxDrawSectionTree(HWND window, KXDrawBand* band, int32_t levelWidth, int32_t level,
                                      int32_t indentAfterLevel, int32_t flag, int32_t offset) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return 0;
  const int32_t width = LxToPx(c, levelWidth);
  // offset counts twice and in pixels: a level width of 10 pixels, level 2 and offset 3 give an
  // indent of 26 and a level end of 36. kxDrawGetSectionStartX then picks 36 if indentAfterLevel
  // is set, otherwise 26, and adds 16 when flag was 0.
  band->treeIndent = level * width + 2 * offset;
  band->levelEnd = band->treeIndent + width;
  band->indentAfterLevel = static_cast<uint32_t>(indentAfterLevel);
  band->extraIndent = flag == 0 ? 1 : 0;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawTree(HWND window, int32_t flag) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  c->treeView = static_cast<uint16_t>(flag);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API KXDrawBand* kxDrawGetSectionFirst(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->firstBand : nullptr;
}
// Null marks the end of the list and also a band that is no longer live, so a loop that deletes
// bands has to fetch the next one first.
KXDRAW_API KXDrawBand* kxDrawGetSectionNext(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? band->next : nullptr;
}
KXDRAW_API KXDrawBand* kxDrawGetSectionCurrent(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? c->resizingBand : nullptr;
}

KXDRAW_API int32_t kxDrawGetSectionHeight(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return -1;
  // Live is not used here because it would merge two answers: a null band gives 0, a band that is
  // not live gives -1.
  if (!band) return 0;
  band = LiveBand(c, band);
  if (!band) return -1;
  const int32_t start = band->prior ? band->prior->bottom + BarHeight(c) : 0;
  return PyToLy(c, band->bottom - start);
}

KXDRAW_API int32_t kxDrawGetSectionPos(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return -1;
  return band->orientation == 0 ? PxToLx(c, band->bottom) : PyToLy(c, band->bottom);
}

KXDRAW_API int32_t kxDrawGetSectionStart(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band || !band->prior) return 0;
  return PyToLy(c, band->prior->bottom + BarHeight(c));
}

KXDRAW_API int32_t kxDrawGetSectionStartX(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band) return 0;
  return PxToLx(c, (band->extraIndent ? 16 : 0) + (band->indentAfterLevel ? band->levelEnd : band->treeIndent));
}

KXDRAW_API int32_t kxDrawGetSectionGobMinX(KXDrawBand* band) {
  // There is no canvas to ask here, so values up to KXDRAW_MAX_INVALID_BAND are turned away before
  // the lookup. The result stays in pixels and lacks the 16 that kxDrawGetSectionStartX may add.
  if (reinterpret_cast<uintptr_t>(band) <= KXDRAW_MAX_INVALID_BAND || !IsLiveAnywhere(band)) return 0;
  return band->indentAfterLevel ? band->levelEnd : band->treeIndent;
}

KXDRAW_API int32_t kxDrawGetSectionBarHeight(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  return c ? PyToLy(c, BarHeight(c)) : -1;
}

KXDRAW_API int32_t kxDrawGetSectionColor(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? static_cast<int32_t>(band->background.color) : -1;
}
KXDRAW_API intptr_t kxDrawGetSectionBackground(HWND window, KXDrawBand* band, KXDrawBackground* out) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band || !out) return 0;
  memcpy(out, &band->background, sizeof(KXDrawBackground));
  return reinterpret_cast<intptr_t>(c);
}
// The string belongs to the band and lasts until the label is replaced or the band deleted.
KXDRAW_API const wchar_t* kxDrawGetSectionText(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? band->label : nullptr;
}
KXDRAW_API const wchar_t* kxDrawGetSectionPointer(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? band->pointer : nullptr;
}
KXDRAW_API void* kxDrawSectionGetUserdata(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? band->ownerData : nullptr;
}
KXDRAW_API int32_t kxDrawGetSectionAutoSize(HWND window, KXDrawBand* band) {
  KXDrawCanvas* c = Live(window, band);
  return c && band ? static_cast<int32_t>(band->heightAutosize) : 0;
}

KXDRAW_API int32_t kxDrawGetSectionRect(HWND window, KXDrawBand* band, RECT* out) {
  KXDrawCanvas* c = Live(window, band);
  if (!c || !band || !out) return 0;
  // Zoom 0 means unscaled; a bar of 20 at 150 becomes 30. Every path returns 0, so the caller
  // reads out, which stays untouched on failure.
  const int bar = c->zoom ? BarHeight(c) * c->zoom / 100 : BarHeight(c);
  if (band->orientation == 0) {
    out->left = ScreenX(c, band->bottom);
    out->right = out->left + bar;
    out->top = 0;
    out->bottom = c->clientHeight;
  } else {
    out->left = 0;
    out->right = c->clientWidth;
    out->top = ScreenY(c, band->bottom);
    out->bottom = out->top + bar;
  }
  return 0;
}

static intptr_t RichText(HWND window, int index, const RECT* rect, const wchar_t* label) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  if (!c->richText) {
    if (index != 0) return 0;  // the header and footer need the record the detail makes
    c->richText = static_cast<KXDrawRichTextBands*>(Alloc(c, sizeof(KXDrawRichTextBands)));
    if (!c->richText) return 0;
  }
  if (rect) c->richText->rect[index] = *rect;
  // The detail keeps the first label it gets until kxDrawRTECleanUp, while header and footer
  // replace theirs on each call and lose it when label is null.
  if (!c->richText->label[index] || index != 0) {
    if (index != 0) Free(c, c->richText->label[index]);
    c->richText->label[index] = label ? Dup(c, label) : nullptr;
  }
  InvalidateAll(c, false);
  return reinterpret_cast<intptr_t>(c);
}
KXDRAW_API intptr_t kxDrawRTEDetail(HWND window, const RECT* rect, const wchar_t* label) {
  return RichText(window, 0, rect, label);
}
KXDRAW_API intptr_t kxDrawRTEHeader(HWND window, const RECT* rect, const wchar_t* label) {
  return RichText(window, 1, rect, label);
}
KXDRAW_API intptr_t kxDrawRTEFooter(HWND window, const RECT* rect, const wchar_t* label) {
  return RichText(window, 2, rect, label);
}
KXDRAW_API int32_t kxDrawGetRTEBandType(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !c->richText) return 0;
  // Goes by the point in mouseDown: 1 for detail, 2 for header, 3 for footer, 0 for none. Where
  // rectangles overlap the lowest index wins; PtInRect leaves out the right and bottom edges.
  const POINT p = {c->mouseDown[0], c->mouseDown[1]};
  for (int i = 0; i < 3; ++i)
    if (PtInRect(&c->richText->rect[i], p)) return i + 1;
  return 0;
}
KXDRAW_API intptr_t kxDrawRTECleanUp(HWND window) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c || !c->richText) return 0;
  // Labels go before the record that holds them. After this, header and footer calls return 0
  // until a detail call makes a new record.
  for (wchar_t* label : c->richText->label) Free(c, label);
  Free(c, c->richText);
  c->richText = nullptr;
  InvalidateAll(c, true);
  return reinterpret_cast<intptr_t>(c);
}
