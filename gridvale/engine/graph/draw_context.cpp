// Colour contexts, draw contexts and the tree's shared brushes and pens.
#include "graph/draw_context.h"

namespace {

// Does nothing; it fills the first slot of the hand-built method tables below, ahead of the
// deleting destructor.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

HGDIOBJ hollowBrush() { return GetStockObject(HOLLOW_BRUSH); }
HGDIOBJ nullPen() { return GetStockObject(NULL_PEN); }

bool transparent(uint32_t colour) { return (colour & GV_COLOR_TRANSPARENT) != 0; }

template <class Instance>
Instance* findOrMake(QFCPPLISTENTRY** head, const QFCPPMEM* owner, uint32_t colour, uint32_t style) {
  // The flag byte is cut off before the search, so a system colour and a plain colour with the
  // same RGB share one instance.
  colour &= QFCPP_COLOUR_RGB;
  for (QFCPPLISTENTRY* entry = *head; entry; entry = entry->next) {
    auto* instance = static_cast<Instance*>(entry);
    if (instance->colour == colour && instance->style == style) {
      ++instance->refCount;
      return instance;
    }
  }
  // The constructor links the new instance into the list and makes its GDI object. Allocation can
  // give null, which is passed on to the caller.
  auto* made = new (owner) Instance(head, colour, style);
  if (made && !made->handle) {  // GDI refused: nothing is cached
    made->Release();
    return nullptr;
  }
  return made;
}

}  // namespace

// --- instances -------------------------------------------------------------------------

QFCPPGDIINST::QFCPPGDIINST(QFCPPLISTENTRY** head, uint32_t rgb, uint32_t kind) noexcept
    : QFCPPLISTENTRY(head, false), colour(rgb & QFCPP_COLOUR_RGB), style(kind), handle(nullptr) {}

// Pairs with one successful qfcppBrushInstance or qfcppPenInstance call. After the last release
// the pointer is dead, so callers clear their copy at once.
void QFCPPGDIINST::Release() {
  if (--refCount <= 0) Delete();
}

void* GV_THISCALL QFCPPGDIINST::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* instance = static_cast<QFCPPGDIINST*>(self);
  // GDI does not delete an object that is still selected into a device context, so the restore has
  // to come before the last release.
  if (instance && instance->handle) DeleteObject(instance->handle);
  if (instance) instance->handle = nullptr;
  return QFCPPLISTENTRY::Destroy(self, flags);
}

const QFCPPGDIINST::Vtbl QFCPPBRUSHINST::kVtbl = {{emptyHook, QFCPPGDIINST::DeletingDestructor}};
const QFCPPGDIINST::Vtbl QFCPPPENINST::kVtbl = {{emptyHook, QFCPPGDIINST::DeletingDestructor}};

QFCPPBRUSHINST::QFCPPBRUSHINST(QFCPPLISTENTRY** head, uint32_t rgb, uint32_t pattern) noexcept
    : QFCPPGDIINST(head, rgb, pattern) {
  vtbl = &kVtbl.base;
  // Pattern 0 is solid; the others are shifted down by one because GDI hatch styles start at 0.
  // Pattern 1 becomes hatch style 0 (horizontal) and pattern 6 style 5 (diagonal cross).
  handle = pattern == 0 ? CreateSolidBrush(colour) : CreateHatchBrush(static_cast<int>(pattern) - 1, colour);
}

QFCPPPENINST::QFCPPPENINST(QFCPPLISTENTRY** head, uint32_t rgb, uint32_t kind) noexcept
    : QFCPPGDIINST(head, rgb, kind) {
  vtbl = &kVtbl.base;
  // Unpacks the style word: 0x000200 gives pen style 0 (solid) and width 2.
  handle = CreatePen(static_cast<int>(kind & 0xFF), static_cast<int16_t>((kind >> 8) & 0xFFFF), colour);
}

QFCPPBRUSHINST* qfcppBrushInstance(QFCPPGDICACHE* cache, const QFCPPMEM* owner, uint32_t colour, uint32_t pattern) {
  return cache ? findOrMake<QFCPPBRUSHINST>(&cache->brushes, owner, colour, pattern) : nullptr;
}

QFCPPPENINST* qfcppPenInstance(QFCPPGDICACHE* cache, const QFCPPMEM* owner, uint32_t colour, uint32_t style) {
  return cache ? findOrMake<QFCPPPENINST>(&cache->pens, owner, colour, style) : nullptr;
}

// Deletes instances whatever their reference count. Colour contexts that use this cache must have
// dropped their brushes and pens before, or their later Release would touch freed memory.
void qfcppFreeGdiCache(QFCPPGDICACHE* cache) {
  if (!cache) return;
  for (QFCPPLISTENTRY** head : {&cache->pens, &cache->brushes})
    while (*head) (*head)->Delete();
}

// --- colours ---------------------------------------------------------------------------

uint32_t qfcppResolveColour(uint32_t colour) {
  int index = -1;
  // The first flag that matches wins, so a word with several flags resolves to the earliest in
  // this chain.
  if (colour & QFCPP_COLOUR_DESKTOP) index = COLOR_BACKGROUND;
  else if (colour & GV_COLOR_WINDOWTEXT) index = COLOR_WINDOWTEXT;
  else if (colour & GV_COLOR_APPWORKSPACE) index = COLOR_APPWORKSPACE;
  else if (colour & GV_COLOR_WINDOW) index = COLOR_WINDOW;
  else if (colour & GV_COLOR_BUTTONFACE) index = COLOR_BTNFACE;
  // The index word's low bits are the index itself: once resolved it is a plain colour,
  // or resolving it again would read the colour as an index.
  else if (colour & GV_COLOR_INDEXED) return GetSysColor(static_cast<int>(colour & 0xFFFF)) & QFCPP_COLOUR_RGB;
  if (index < 0) return colour;
  // Keeping the flag byte lets Refresh resolve the stored word again later and notice a changed
  // colour scheme.
  return (GetSysColor(index) & QFCPP_COLOUR_RGB) | (colour & 0xFF000000u);
}

uint32_t qfcppPaletteColour(int32_t index) {
  static const uint32_t kPalette[14] = {0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                                        0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x800080, 0xC000C0};
  // Indexes wrap after 14 colours, so index 14 gives the same grey as index 0. Negative ones are
  // caught first because their remainder would be negative too.
  return index < 0 ? 0 : kPalette[index % 14];
}

bool qfcppIsMonochrome(HDC dc) {
  if (!dc) return false;
  const int depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
  // GDI reports -1 here for devices deeper than 8 bits per pixel, hence the lower bound in the
  // test below.
  const int colours = GetDeviceCaps(dc, NUMCOLORS);
  return depth <= 2 && colours >= 0 && colours <= 2;
}

// --- colour contexts ---------------------------------------------------------------------

const QFCPPCOLORCONTEXT::Vtbl QFCPPCOLORCONTEXT::kVtbl = {{emptyHook, QFCPPCOLORCONTEXT::DeletingDestructor}};

// Only the resolved colour is stored. Brushes and pens are made on first use, so a context that is
// never painted with costs no GDI object.
QFCPPCOLORCONTEXT::QFCPPCOLORCONTEXT(QFCPPGDICACHE* tree, uint32_t word, uint32_t fill) noexcept
    : colour(qfcppResolveColour(word)),
      pattern(fill),
      brush(nullptr),
      monoBrush(nullptr),
      pens(25),
      monoPens(25),
      cache(tree) {
  vtbl = &kVtbl.base;
  for (QFCPPREFTABLE* table : {&pens, &monoPens}) {  // member tables take the context's pool
    table->pool = pool;
    table->subPool = subPool;
  }
}

void* GV_THISCALL QFCPPCOLORCONTEXT::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* context = static_cast<QFCPPCOLORCONTEXT*>(self)) {
    // Has to run while the tables still hold their pens: emptying them first would lose the
    // pointers and leave the references counted in the tree's lists.
    context->DropCache();
    context->pens.RemoveAll();
    context->monoPens.RemoveAll();
  }
  return QFCPPMEM::Destroy(self, flags);
}

uint32_t QFCPPCOLORCONTEXT::Colour() {
  Refresh();
  return colour;
}

// Compares resolved words, so setting a system colour again is a change only if the scheme has
// changed since. The old brushes and pens are dropped because they were made from the old colour.
int QFCPPCOLORCONTEXT::SetColour(uint32_t word) {
  const uint32_t resolved = qfcppResolveColour(word);
  if (resolved == colour) return 1;
  colour = resolved;
  DropCache();
  return 0;
}

int QFCPPCOLORCONTEXT::SetPattern(uint32_t fill) {
  if (fill == pattern) return 1;
  pattern = fill;
  DropCache();
  return 0;
}

// Called before a colour, brush or pen is handed out. For a flagged colour it reads the system
// colour again; if that differs, the cached instances are dropped and the caller makes new ones.
void QFCPPCOLORCONTEXT::Refresh() {
  const uint32_t resolved = qfcppResolveColour(colour);
  if (resolved == colour) return;
  colour = resolved;
  DropCache();
}

// Gives back the context's references; an instance that another context still holds stays in the
// tree's list. Handles obtained from Brush or Pen before this call may be gone afterwards.
void QFCPPCOLORCONTEXT::DropCache() {
  for (QFCPPBRUSHINST** held : {&brush, &monoBrush}) {
    if (*held) (*held)->Release();
    *held = nullptr;
  }
  for (QFCPPREFTABLE* table : {&pens, &monoPens}) {
    // Table slots count from 1 and may be empty, hence the null test.
    for (int32_t i = 1; i <= table->Count(); ++i)
      if (auto* pen = static_cast<QFCPPPENINST*>(table->GetAt(i))) pen->Release();
    table->RemoveAll();
  }
}

// Keeps separate brushes for colour and monochrome targets, so one context can serve a screen and
// a black-and-white printer in turn. The handle belongs to the context and must not be deleted by
// the caller.
HBRUSH QFCPPCOLORCONTEXT::Brush(int monochrome) {
  Refresh();
  if (!monochrome) {
    if (transparent(colour)) return static_cast<HBRUSH>(hollowBrush());
    if (!brush) brush = qfcppBrushInstance(cache, this, colour, pattern);
    return brush ? static_cast<HBRUSH>(brush->handle) : nullptr;
  }
  if (!monoBrush) {
    const uint32_t rgb = colour & QFCPP_COLOUR_RGB;
    // White and transparent both become solid white on a monochrome target; other colours become a
    // black hatch, so that they stay visible.
    if (transparent(colour) || rgb == 0xFFFFFF) {
      monoBrush = qfcppBrushInstance(cache, this, 0xFFFFFF, 0);
    } else {
      uint32_t fill = pattern;
      // An unhatched palette colour takes its hatch from its place in the palette, so that
      // neighbouring series differ: 0x0000FF is index 1 and gets pattern 2. An explicit pattern
      // skips this search.
      for (int32_t i = 0; fill == 0 && i < 16; ++i)
        if (qfcppPaletteColour(i) == rgb) fill = static_cast<uint32_t>(i % 6) + 1;
      // Colours outside the palette get pattern 1 or 2, depending on the lowest bit of the RGB
      // value.
      if (fill == 0) fill = ((rgb & 1) % 6) + 1;
      monoBrush = qfcppBrushInstance(cache, this, 0, fill);
    }
  }
  return monoBrush ? static_cast<HBRUSH>(monoBrush->handle) : nullptr;
}

// Looks for a pen of this style among those the context already holds, then asks the tree. The
// context thus takes one reference per style, however often the pen is requested.
HPEN QFCPPCOLORCONTEXT::Pen(uint32_t style, int monochrome) {
  Refresh();
  if (!monochrome && transparent(colour)) return static_cast<HPEN>(nullPen());
  QFCPPREFTABLE& table = monochrome ? monoPens : pens;
  int32_t emptySlot = 0;
  for (int32_t i = table.Count(); i >= 1; --i) {
    auto* held = static_cast<QFCPPPENINST*>(table.GetAt(i));
    if (held && held->style == style && held->handle) return static_cast<HPEN>(held->handle);
    if (!held && !emptySlot) emptySlot = i;
  }
  // Pens for a monochrome target are black, whatever the context's colour.
  QFCPPPENINST* made = qfcppPenInstance(cache, this, monochrome ? 0 : colour, style);
  if (!made) return nullptr;
  if ((emptySlot ? table.SetAt(emptySlot, made) : table.Insert(made, 0)) == 0) {
    made->Release();  // the context could not keep it: nothing would release it later
    return nullptr;
  }
  return static_cast<HPEN>(made->handle);
}

// --- draw contexts -----------------------------------------------------------------------

const QFCPPDRAWCONTEXT::Vtbl QFCPPDRAWCONTEXT::kVtbl = {{emptyHook, QFCPPDRAWCONTEXT::DeletingDestructor}};

QFCPPDRAWCONTEXT::QFCPPDRAWCONTEXT(QFCPPGDICACHE* tree, uint32_t fore, uint32_t back, uint32_t shadeColour,
                                   uint32_t fill) noexcept
    : foreground(nullptr), background(nullptr), shade(nullptr), pattern(fill), cache(tree) {
  // The three colour contexts are allocated from this object and any of them may come out null;
  // the accessors below check for that.
  vtbl = &kVtbl.base;
  foreground = new (this) QFCPPCOLORCONTEXT(tree, fore, fill);
  background = new (this) QFCPPCOLORCONTEXT(tree, back, fill);
  shade = new (this) QFCPPCOLORCONTEXT(tree, shadeColour, fill);
}

// Reads the other's colours through Colour, which refreshes them first. The new context has colour
// contexts of its own, so later changes to one do not show in the other.
QFCPPDRAWCONTEXT::QFCPPDRAWCONTEXT(const QFCPPDRAWCONTEXT& other, QFCPPGDICACHE* tree) noexcept
    : QFCPPDRAWCONTEXT(tree ? tree : other.cache, other.Colour(QFCPP_FOREGROUND), other.Colour(QFCPP_BACKGROUND),
                       other.Colour(QFCPP_SHADE), other.pattern) {}

void* GV_THISCALL QFCPPDRAWCONTEXT::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* context = static_cast<QFCPPDRAWCONTEXT*>(self)) {
    for (QFCPPCOLORCONTEXT** held : {&context->foreground, &context->background, &context->shade}) {
      if (*held) (*held)->Delete();
      *held = nullptr;
    }
  }
  return QFCPPMEM::Destroy(self, flags);
}

QFCPPCOLORCONTEXT* QFCPPDRAWCONTEXT::Context(int32_t which) const {
  switch (which) {
    case QFCPP_FOREGROUND:
      return foreground;
    case QFCPP_BACKGROUND:
      return background;
    case QFCPP_SHADE:
      return shade;
    default:
      return nullptr;
  }
}

// The pattern is stored here and in the three colour contexts: theirs shapes the brushes, while
// this copy tells qfcppSelectFill whether the fill is hatched.
int QFCPPDRAWCONTEXT::SetPattern(uint32_t fill) {
  if (fill == pattern) return 1;
  pattern = fill;
  for (QFCPPCOLORCONTEXT* context : {foreground, background, shade})
    if (context) context->SetPattern(fill);
  return 0;
}

// Returns -1 if there is no such context, 1 if the colour was already set and 0 if it changed.
int QFCPPDRAWCONTEXT::SetColour(int32_t which, uint32_t colour) {
  QFCPPCOLORCONTEXT* context = Context(which);
  return context ? context->SetColour(colour) : -1;
}

uint32_t QFCPPDRAWCONTEXT::Colour(int32_t which) const {
  QFCPPCOLORCONTEXT* context = Context(which);
  return context ? context->Colour() : 0;
}

HBRUSH QFCPPDRAWCONTEXT::Brush(int32_t which, int monochrome) const {
  QFCPPCOLORCONTEXT* context = Context(which);
  return context ? context->Brush(monochrome) : nullptr;
}

HPEN QFCPPDRAWCONTEXT::Pen(int32_t which, uint32_t style, int monochrome) const {
  QFCPPCOLORCONTEXT* context = Context(which);
  return context ? context->Pen(style, monochrome) : nullptr;
}

void QFCPPDRAWCONTEXT::CopyColours(const QFCPPDRAWCONTEXT& other) {
  for (int32_t which : {QFCPP_FOREGROUND, QFCPP_BACKGROUND, QFCPP_SHADE}) SetColour(which, other.Colour(which));
  SetPattern(other.pattern);
}

// --- selecting into a device context ----------------------------------------------------

namespace {

// Flags never reach GDI: a colour given to the device is its 24 RGB bits.
COLORREF gdiColour(uint32_t colour) { return colour & QFCPP_COLOUR_RGB; }

}  // namespace

// Every 0 result needs a matching restore before the context's colours or pattern change, as the
// device then holds the context's brush and pen. On -1 neither the device nor `save` has been
// touched, so there is nothing to restore.
int qfcppSelectFill(const QFCPPDRAWCONTEXT* context, HDC attribute, HDC output, QFCPPGDISAVE* save, int32_t which) {
  if (!context || !save || which < QFCPP_FOREGROUND || which > QFCPP_SHADE) return -1;
  save->backColour = GetBkColor(output);
  // With an opaque background GDI fills the gaps of a hatch with the background colour set below.
  save->backMode = SetBkMode(output, OPAQUE);
  const bool mono = qfcppIsMonochrome(attribute ? attribute : output);
  const bool hatched = context->pattern != 0;
  HBRUSH brush = nullptr;
  if (mono) {
    // On a monochrome target a hatched context uses its background brush for each choice; an
    // unhatched one uses the brush of `which`.
    const int32_t used = which == QFCPP_FOREGROUND   ? (hatched ? QFCPP_BACKGROUND : QFCPP_FOREGROUND)
                         : which == QFCPP_BACKGROUND ? QFCPP_BACKGROUND
                                                     : (hatched ? QFCPP_BACKGROUND : QFCPP_SHADE);
    brush = context->Brush(used, 1);
    SetBkColor(output, 0xFFFFFF);
  } else if (which == QFCPP_BACKGROUND) {
    brush = context->Brush(QFCPP_BACKGROUND, 0);
    // Hatch and gaps get the same colour, so the background of a hatched context looks solid.
    if (hatched) SetBkColor(output, gdiColour(context->Colour(QFCPP_BACKGROUND)));
  } else if (!hatched) {
    brush = context->Brush(which, 0);
  } else {
    // The hatch in the background colour over the foreground (or shade) colour.
    brush = context->Brush(QFCPP_BACKGROUND, 0);
    SetBkColor(output, gdiColour(context->Colour(which)));
  }
  // Stock objects stand in for a brush or pen that could not be made, so the shape is still drawn
  // without that part.
  save->brush = SelectObject(output, brush ? static_cast<HGDIOBJ>(brush) : hollowBrush());
  // Style word 0 is a solid pen of width 0, which GDI draws one pixel wide at any scale.
  HPEN pen = context->Pen(QFCPP_BACKGROUND, 0, mono ? 1 : 0);
  save->pen = SelectObject(output, pen ? static_cast<HGDIOBJ>(pen) : nullPen());
  return 0;
}

int qfcppSelectLine(const QFCPPDRAWCONTEXT* context, HDC attribute, HDC output, QFCPPGDISAVE* save, int32_t which,
                    uint32_t style) {
  if (!context || !save || which < QFCPP_FOREGROUND || which > QFCPP_SHADE) return -1;
  save->backColour = GetBkColor(output);
  // The gaps of a dashed line leave what lies beneath visible.
  save->backMode = SetBkMode(output, TRANSPARENT);
  // Marks that no brush was replaced, so qfcppRestoreFillAndLine skips it.
  save->brush = nullptr;
  HPEN pen = context->Pen(which, style, qfcppIsMonochrome(attribute ? attribute : output) ? 1 : 0);
  save->pen = SelectObject(output, pen ? static_cast<HGDIOBJ>(pen) : nullPen());
  return 0;
}

namespace {

// Selects back what a select saved (the pen, the brush or both) and the background.
void restoreSaved(HDC output, QFCPPGDISAVE* save, bool pen, bool brush) {
  if (!save) return;
  for (HGDIOBJ* saved : {pen ? &save->pen : nullptr, brush ? &save->brush : nullptr}) {
    // Restored handles are cleared, so a second restore with the same `save` does not select them
    // again.
    if (!saved || !*saved) continue;
    SelectObject(output, *saved);
    *saved = nullptr;
  }
  SetBkColor(output, save->backColour);
  SetBkMode(output, save->backMode);
}

}  // namespace

void qfcppRestoreLine(HDC output, QFCPPGDISAVE* save) { restoreSaved(output, save, true, false); }
void qfcppRestoreFill(HDC output, QFCPPGDISAVE* save) { restoreSaved(output, save, false, true); }
void qfcppRestoreFillAndLine(HDC output, QFCPPGDISAVE* save) { restoreSaved(output, save, true, true); }

namespace {

// A box filled in one colour of the context and, with `frame`, framed in another;
// transparent colours draw nothing.
int fillAndFrame(const QFCPPDRAWCONTEXT* context, HDC dc, const RECT& box, int32_t fill, int32_t edge, int frame) {
  if (!context || !dc) return -1;
  const bool mono = qfcppIsMonochrome(dc);
  // Transparency is tested before the brush is requested, because on a monochrome target Brush
  // answers a transparent colour with solid white, which would cover what is beneath.
  if (!transparent(context->Colour(fill)))
    if (HBRUSH brush = context->Brush(fill, mono)) FillRect(dc, &box, brush);
  if (frame && !transparent(context->Colour(edge)))
    if (HBRUSH brush = context->Brush(edge, mono)) FrameRect(dc, &box, brush);
  return 0;
}

}  // namespace

int qfcppFillRect(const QFCPPDRAWCONTEXT* context, HDC dc, int x, int y, int width, int height, int frame) {
  // Turns the size into edges: x 10 and width 30 give left 10 and right 40. FillRect leaves out
  // the right and bottom edges, so exactly 30 columns are filled.
  return fillAndFrame(context, dc, {x, y, x + width, y + height}, QFCPP_FOREGROUND, QFCPP_BACKGROUND, frame);
}

int qfcppFillClient(const QFCPPDRAWCONTEXT* context, HDC dc, int width, int height, int frame) {
  return fillAndFrame(context, dc, {0, 0, width, height}, QFCPP_BACKGROUND, QFCPP_FOREGROUND, frame);
}
