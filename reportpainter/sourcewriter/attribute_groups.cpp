// The attribute groups several control kinds and the bands share: background, tooltip,
// transparency, brush, pen, font and the common attributes.
#include <cstring>
#include <cwctype>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/layout_writer.h"
#include "sourcewriter/source_sections.h"

namespace {

// Index i means the same attribute here, in kControlBackgroundNames, in kBackgroundSlots and in
// the array BackgroundValues fills. An entry added or moved in one must be added or moved in all
// four, or values go out under the wrong name.
const wchar_t* const kBackgroundNames[12] = {L"color",
                                             L"transparency",
                                             L"gradient.color",
                                             L"gradient.transparency",
                                             L"gradient.angle",
                                             L"brushmode",
                                             L"gradient.repetition.mode",
                                             L"gradient.repetition.count",
                                             L"gradient.repetition.length",
                                             L"gradient.focus",
                                             L"gradient.scale",
                                             L"gradient.spread"};
// The same names as a control writes them.
const wchar_t* const kControlBackgroundNames[12] = {L"background.color",
                                                    L"background.transparency",
                                                    L"background.gradient.color",
                                                    L"background.gradient.transparency",
                                                    L"background.gradient.angle",
                                                    L"background.brushmode",
                                                    L"background.gradient.repetition.mode",
                                                    L"background.gradient.repetition.count",
                                                    L"background.gradient.repetition.length",
                                                    L"background.gradient.focus",
                                                    L"background.gradient.scale",
                                                    L"background.gradient.spread"};
// Where each of the names above keeps its expression in the records (brush mode first).
const int kBackgroundSlots[12] = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11};

// Flattens the structure into the order of the name tables, so the writers can loop over names,
// values and expressions with one index. `out` must have room for 12 values; colours are carried
// as signed 32-bit numbers because the attribute writers take those.
void BackgroundValues(const KXDrawBackground& b, int32_t out[12]) {
  const int32_t values[12] = {static_cast<int32_t>(b.color),
                              b.transparency,
                              static_cast<int32_t>(b.gradientColor),
                              b.gradientTransparency,
                              b.gradientAngle,
                              b.brushMode,
                              b.gradientRepetitionMode,
                              b.gradientRepetitionCount,
                              b.gradientRepetitionLength,
                              b.gradientFocus,
                              b.gradientScale,
                              b.gradientSpread};
  for (int i = 0; i < 12; ++i) out[i] = values[i];
}

// The kind fields of the brush, pen and font.
GvFieldKey kBrushHatch{L"brush.hatch"}, kBrushColor{L"brush.color"}, kPenStyle{L"pen.style"}, kPenWidth{L"pen.width"},
    kPenColor{L"pen.color"}, kFontHeight{L"font.height"}, kFontWeight{L"font.weight"}, kFontItalic{L"font.italic"},
    kFontUnderline{L"font.underline"}, kFontStrikethrough{L"font.strikethrough"}, kFontEscapement{L"font.escapement"};

const wchar_t* KindExpression(const GvControlRecord* record, GvFieldKey& key) {
  return pgvWriterFieldExpression(record, key);
}

}  // namespace

namespace {

// Whether the background is the one loaded, with no colour expression.
bool BackgroundAsLoaded(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  // Slot 1 holds the colour's expression. With one present, or without a background kept at load,
  // there is nothing to compare and the answer is no; otherwise both mode and colour must still
  // match.
  if (!record || !record->loadedState.hasBk || record->expressions[1]) return false;
  const GvWrittenState& now = pgvWriterState(w, gob);
  const KXDrawBkInfo& was = record->loadedState.bk;
  return now.hasBk && now.bk.mode == was.mode && now.bk.color == was.color;
}

// wcsncmp(a, b, 32) == 0, without the call.
bool SameFace(const wchar_t* a, const wchar_t* b) {
  // The comparison stops at a shared terminator, so leftovers behind it do not count. Two faces
  // that fill all 32 characters without a terminator are equal, and nothing past the array is
  // read.
  for (size_t i = 0; i < 32; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Whether two fonts have the same settings; the measured width and line height aside.
bool SameFontSettings(const KXDrawFontInfo& a, const KXDrawFontInfo& b) {
  return a.height == b.height && a.weight == b.weight && a.italic == b.italic && a.underline == b.underline &&
         a.strikeOut == b.strikeOut && a.charSet == b.charSet && a.pitch == b.pitch && a.family == b.family &&
         SameFace(a.face, b.face);
}

}  // namespace

const GvWrittenState& pgvWriterState(GvSourceWriter* w, KXDrawGob* gob) {
  // A one-entry cache keyed by the gob: repeated questions about the same gob reuse w->state, and
  // a null gob is read afresh each time. The returned reference points into the writer, so a call
  // for another gob overwrites what an earlier caller still holds.
  if (w->stateGob != gob || !gob) {
    pgvWrittenState(w->painter->canvas, gob, &w->state);
    w->stateGob = gob;
  }
  return w->state;
}

namespace {

// The written state read for the control being written when it is the gob's own (not a
// group's member's): what the gob's font and background calls would give again; else null.
const GvWrittenState* StateRead(GvSourceWriter* w, KXDrawGob* gob) {
  // This does not read anything itself. It answers only after pgvWriterState has run for the same
  // gob with no other gob in between, so callers need a path through the canvas for the null case.
  return gob && w->stateGob == gob && gob->kind != KXDRAW_GROUP ? &w->state : nullptr;
}

}  // namespace

void pgvBackgroundWritten(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record, bool* mode, bool* color) {
  *mode = *color = true;
  // Without a background kept at load, or with a colour expression, both outputs stay true and the
  // mode and colour are written in full.
  if (!record || !record->loadedState.hasBk || record->expressions[1]) return;
  const GvWrittenState& now = pgvWriterState(w, gob);
  const KXDrawBkInfo& was = record->loadedState.bk;
  // A change to either part causes both to be written. An unchanged background falls back to the
  // parts the report gave: with only GV_RECORD_BK_COLOR set, the mode is left out and the colour
  // is written.
  const bool changed = !now.hasBk || now.bk.mode != was.mode || now.bk.color != was.color;
  *mode = changed || (record->backgroundGiven & GV_RECORD_BK_MODE);
  *color = changed || (record->backgroundGiven & GV_RECORD_BK_COLOR);
}

void pgvWriteBackground(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  HWND canvas = w->painter->canvas;
  bool writeMode = true, writeColor = true;
  // This runs first for a second reason: when it compares with the loaded background it fills the
  // writer's state, which StateRead below can then use instead of asking the canvas again.
  pgvBackgroundWritten(w, gob, record, &writeMode, &writeColor);
  KXDrawBackground b{};
  if (const KXDrawGobParts* parts = pgvWriterParts(w, gob)) b = parts->background;
  else kxDrawGetGobBackground(canvas, gob, &b);
  KXDrawBkInfo bk{};
  // Without a shared attribute the mode stays 0 and the colour stays the one from the background
  // structure.
  int mode = 0;
  bool hasBk = false;
  if (const GvWrittenState* state = StateRead(w, gob)) {
    // The written state just read holds the same shared attribute.
    hasBk = state->hasBk != 0;
    if (hasBk) bk = state->bk;
  } else if (KXDrawAttribute* attribute = kxDrawGetGobBk(canvas, gob)) {
    hasBk = true;
    kxDrawGetBk(canvas, attribute, &bk);
  }
  // The canvas's mode 1 is the report's transparent 1, its 2 the opaque 0.
  if (hasBk) mode = bk.mode == 1 ? 1 : 0;
  const wchar_t* colorExpression = record ? record->expressions[1] : nullptr;
  if (writeMode) {
    pgvWriterAppend(w, L" background.mode=\"");
    // A colour expression forces mode 0, the opaque one, even where the canvas shows the
    // background as transparent.
    pgvWriterAppendLong(w, colorExpression ? 0 : mode);
    pgvWriterAppend(w, L"\" ");
  }
  int32_t values[12];
  // Entry 0, the colour, is provisional. The shared attribute's colour replaces it, and the
  // record's colour may replace that, so the order of the next steps decides which one wins. In
  // mode 1 a shared colour of 0x20FFFFFF becomes 0x00FFFFFF.
  BackgroundValues(b, values);
  // The colour is the shared attribute's, its transparency mark taken off.
  if (hasBk) values[0] = static_cast<int32_t>(bk.mode == 1 ? bk.color & ~0x20000000u : bk.color);
  // An unchanged background keeps the colour as the report gives it.
  if ((record && (record->backgroundGiven & GV_RECORD_BK_COLOR)) && BackgroundAsLoaded(w, gob, record))
    values[0] = record->backgroundColor;
  // The name lengths are measured once, on the first call, and kept in a static array that
  // outlives the lambda, so the pointer stays valid for later calls.
  static const size_t* const lengths = [] {
    static size_t made[12];
    for (int i = 0; i < 12; ++i) made[i] = wcslen(kControlBackgroundNames[i]);
    return made;
  }();
  GvLongAttr attrs[12];
  int count = 0;
  // Index 0 is the colour and the one entry that can drop out, so `count` ends at 11 or 12 and the
  // run has no gap. kBackgroundSlots maps the name to its expression: i = 5, the brush mode, takes
  // expressions[0], while i = 0 takes expressions[1], the slot colorExpression came from.
  for (int i = 0; i < 12; ++i)
    if (i || writeColor)
      attrs[count++] = GvLongAttr{kControlBackgroundNames[i], lengths[i], values[i],
                                  record ? record->expressions[kBackgroundSlots[i]] : nullptr};
  pgvWriteLongAttrsAgain(w, attrs, count);
}

void pgvWriteBandBackground(GvSourceWriter* w, KXDrawBand* band, const GvBandRecord* record, const wchar_t* prefix) {
  KXDrawBackground b{};
  // A band whose background the canvas cannot give writes nothing, its expressions included.
  if (!kxDrawGetSectionBackground(w->painter->canvas, band, &b)) return;
  int32_t values[12];
  BackgroundValues(b, values);
  for (int i = 0; i < 12; ++i) {
    const std::wstring name = std::wstring(prefix ? prefix : L"") + kBackgroundNames[i];
    // Unlike a control, a band is not compared with its loaded state: all twelve attributes are
    // passed on, with their expressions looked up through the same slot mapping.
    pgvWriteLongAttr(w, name.c_str(), values[i], record ? record->texts[kBackgroundSlots[i]] : nullptr);
  }
}

void pgvWriteTooltip(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  static const wchar_t* const kNames[GV_TOOLTIP_TEXTS] = {
      L"tooltip.backcolor",      L"tooltip.delay.initial", L"tooltip.delay.visible", L"tooltip.enabled",
      L"tooltip.hasclosebutton", L"tooltip.icon",          L"tooltip.isbubble",      L"tooltip.maxwidth",
      L"tooltip.textcolor",      L"tooltip.tip",           L"tooltip.title",         L"tooltip.transparency"};
  uint32_t block[GV_TOOLTIP_TEXTS] = {};
  // The block comes from the gob's parts if there are any, otherwise from the canvas, and from the
  // record when the canvas call fails. With no record either, it stays zero. Its entries follow
  // the order of kNames.
  if (const KXDrawGobParts* parts = pgvWriterParts(w, gob)) memcpy(block, parts->tooltip, sizeof block);
  else if (!kxDrawGetGobTooltip(w->painter->canvas, gob, block) && record)
    for (int i = 0; i < GV_TOOLTIP_TEXTS; ++i) block[i] = record->tooltipBlock[i];
  static const size_t* const lengths = [] {
    static size_t made[GV_TOOLTIP_TEXTS];
    for (int i = 0; i < GV_TOOLTIP_TEXTS; ++i) made[i] = wcslen(kNames[i]);
    return made;
  }();
  // The canvas's block points at the texts it shows; the record's copies stand in.
  const wchar_t* texts[2];
  // Entries 9 (tip) and 10 (title) are 32-bit text addresses, not numbers, which is why the
  // numeric runs cover 0 to 8 and 11 and leave these out.
  for (int i = 9; i <= 10; ++i)
    texts[i - 9] = block[i] ? reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(block[i]))
                   : record ? (i == 9 ? record->tooltipTip : record->tooltipTitle)
                            : nullptr;
  const wchar_t* const* expressions = record ? record->tooltip : nullptr;
  // The numbers before the tip and title in one run; with neither tip nor title written the
  // transparency joins it.
  const bool noTexts = !texts[0] && !texts[1] && (!expressions || (!expressions[9] && !expressions[10]));
  // Ten places: the nine numbers before the texts, and one for the transparency when it joins the
  // run.
  GvLongAttr numbers[10];
  for (int i = 0; i < 9; ++i)
    numbers[i] =
        GvLongAttr{kNames[i], lengths[i], static_cast<int32_t>(block[i]), expressions ? expressions[i] : nullptr};
  if (noTexts) {
    // Place 9 of the run takes name 11, stepping over the tip and title, so the transparency still
    // comes last, as it does on the longer path below.
    numbers[9] =
        GvLongAttr{kNames[11], lengths[11], static_cast<int32_t>(block[11]), expressions ? expressions[11] : nullptr};
    pgvWriteLongAttrsAgain(w, numbers, 10);
    return;
  }
  pgvWriteLongAttrsAgain(w, numbers, 9);
  for (int i = 9; i <= 10; ++i) pgvWriteTextAttr(w, kNames[i], texts[i - 9], expressions ? expressions[i] : nullptr);
  pgvWriteLongAttr(w, kNames[11], static_cast<int32_t>(block[11]), expressions ? expressions[11] : nullptr);
}

void pgvWriteTransparency(GvSourceWriter* w, KXDrawGob* gob, const wchar_t* expression) {
  const KXDrawGobParts* parts = pgvWriterParts(w, gob);
  const int32_t value = parts ? parts->transparency : kxDrawGetGobTransparency(w->painter->canvas, gob);
  // A negative value ends the whole group, so the blur is not written either.
  if (value < 0) return;
  // Only the low 16 bits count, read as a signed number: 0x00010032 is written as 50.
  pgvWriteLongAttr(w, L"transparency", static_cast<int16_t>(value), expression);
  // The blur that goes with it, kept in the record's pair.
  const auto* record =
      static_cast<const GvControlRecord*>(parts ? parts->userData : kxDrawGetUserData(w->painter->canvas, gob));
  // The blur is the low word of the record's value, again signed: 0x0005000A gives 10.
  const int32_t blur = record ? static_cast<int16_t>(record->transparency & 0xFFFF) : 0;
  const wchar_t* blurExpression = record ? record->transparencyExpressions[1] : nullptr;
  // An expression that is an empty string does not count as one here, so a zero blur with such an
  // expression writes nothing.
  if (blur || (blurExpression && blurExpression[0])) pgvWriteLongAttr(w, L"blur", blur, blurExpression);
}

void pgvWriteBrush(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  KXDrawBrushInfo brush{};
  KXDrawAttribute* attribute = kxDrawGetGobBrush(w->painter->canvas, gob);
  // Without a readable brush nothing is written, even if the record has brush expressions.
  if (!attribute || !kxDrawGetBrush(w->painter->canvas, attribute, &brush)) return;
  int32_t given = GV_RECORD_BRUSH_HATCH | GV_RECORD_BRUSH_COLOR;
  // Style and colour are judged together. If either was changed, `given` keeps both bits and both
  // attributes are written, even one the report had left out.
  if (record && record->loadedState.hasBrush && brush.style == record->loadedState.brush.style &&
      brush.color == record->loadedState.brush.color)
    given = record->shapeGiven;
  const wchar_t* hatch = KindExpression(record, kBrushHatch);
  // An expression is reason enough to write the attribute, whatever the given bits say; the same
  // holds for the colour below.
  if ((given & GV_RECORD_BRUSH_HATCH) || hatch) pgvWriteLongAttr(w, L"brush.hatch", brush.style, hatch);
  const wchar_t* color = KindExpression(record, kBrushColor);
  if ((given & GV_RECORD_BRUSH_COLOR) || color)
    pgvWriteLongAttr(w, L"brush.color", static_cast<int32_t>(brush.color), color);
}

void pgvWritePen(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  KXDrawPenInfo pen{};
  KXDrawAttribute* attribute = kxDrawGetGobPen(w->painter->canvas, gob);
  if (!attribute || !kxDrawGetPen(w->painter->canvas, attribute, &pen)) return;
  // A pen as loaded keeps to the parts the report gives, its width as given.
  int32_t given = GV_RECORD_PEN_STYLE | GV_RECORD_PEN_WIDTH | GV_RECORD_PEN_COLOR;
  int32_t width = pen.width;
  // The fallback to `pen` only gives the reference something to bind to when there is no record;
  // the test below checks the record before it compares.
  const KXDrawPenInfo& was = record ? record->loadedState.pen : pen;
  if (record && record->loadedState.hasPen && pen.style == was.style && pen.width == was.width &&
      pen.color == was.color) {
    given = record->shapeGiven;
    // The report's width is taken only if the report gave one. Otherwise the canvas's width stays,
    // and it is still written when the width has an expression.
    if (given & GV_RECORD_PEN_WIDTH) width = record->penWidth;
  }
  // The order of this table is the order of the attributes in the source. The keys are held by
  // reference because the field lookup takes a modifiable key.
  const struct {
    GvFieldKey& key;
    int32_t bit, value;
  } parts[] = {{kPenStyle, GV_RECORD_PEN_STYLE, pen.style},
               {kPenWidth, GV_RECORD_PEN_WIDTH, width},
               {kPenColor, GV_RECORD_PEN_COLOR, static_cast<int32_t>(pen.color)}};
  for (const auto& part : parts) {
    const wchar_t* expression = KindExpression(record, part.key);
    if ((given & part.bit) || expression) pgvWriteLongAttr(w, part.key.name, part.value, expression);
  }
}

void pgvWriteFont(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* record) {
  HWND canvas = w->painter->canvas;
  KXDrawFontInfo font{};
  // A font as loaded keeps to the parts the report gives; a changed one is written whole.
  int32_t given = GV_RECORD_FONT_FACE | GV_RECORD_FONT_HEIGHT | GV_RECORD_FONT_WEIGHT | GV_RECORD_FONT_FAMILY |
                  GV_RECORD_FONT_PITCH | GV_RECORD_FONT_CHARSET;
  // Reading the state here lets StateRead just below find it, so the font is not fetched a second
  // time. For a group StateRead still answers null, and the font comes from the canvas calls
  // instead.
  if (record && record->loadedState.hasFont) pgvWriterState(w, gob);
  if (const GvWrittenState* state = StateRead(w, gob)) {
    // The written state holds the gob's font as the canvas gives it.
    if (!state->hasFont) return;
    font = state->font;
  } else {
    KXDrawAttribute* attribute = kxDrawGetTextFont(canvas, gob);
    // The font call can answer -1 as well as null, and neither may be passed on to kxDrawGetFont.
    if (!attribute || attribute == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(canvas, attribute, &font))
      return;
  }
  if (record && record->loadedState.hasFont) {
    const GvWrittenState& now = pgvWriterState(w, gob);
    // The record's bits replace the whole set, including those for italic, underline and
    // strikethrough, which the starting set lacks. One changed setting is enough to keep the
    // starting set.
    if (now.hasFont && SameFontSettings(now.font, record->loadedState.font)) given = record->fontGiven;
  }
  // The face is quoted like every other text.
  if (given & GV_RECORD_FONT_FACE) {
    pgvWriterAppend(w, L" ");
    pgvWriterQuoted(w, L"font.face", font.face);
  }
  const wchar_t* heightExpression = KindExpression(record, kFontHeight);
  if ((given & GV_RECORD_FONT_HEIGHT) || heightExpression)
    pgvWriteLongAttr(w, L"font.height", font.height, heightExpression);
  const wchar_t* weightExpression = KindExpression(record, kFontWeight);
  if ((given & GV_RECORD_FONT_WEIGHT) || weightExpression)
    pgvWriteLongAttr(w, L"font.weight", font.weight, weightExpression);
  // These three have no expression lookup, so the given bit alone decides whether they are
  // written.
  const struct {
    const wchar_t* name;
    int32_t bit, value;
  } parts[] = {{L"font.family", GV_RECORD_FONT_FAMILY, font.family},
               {L"font.pitch", GV_RECORD_FONT_PITCH, font.pitch},
               {L"font.charset", GV_RECORD_FONT_CHARSET, font.charSet}};
  bool written = false;
  for (const auto& part : parts)
    if (given & part.bit) {
      pgvWriterFormat(w, L" %ls=\"%d\"", part.name, static_cast<int>(part.value));
      written = true;
    }
  // The closing blank is added once, and only if at least one of the three was written.
  if (written) pgvWriterAppend(w, L" ");
  // A flag is written when set, and as the report gives it while the font is the loaded one.
  struct {
    GvFieldKey& key;
    int value;
    int32_t bit;
  } flags[] = {{kFontItalic, font.italic, GV_RECORD_FONT_ITALIC},
               {kFontUnderline, font.underline, GV_RECORD_FONT_UNDERLINE},
               {kFontStrikethrough, font.strikeOut, GV_RECORD_FONT_STRIKETHROUGH}};
  for (const auto& flag : flags) {
    const wchar_t* expression = KindExpression(record, flag.key);
    // Any nonzero flag is written as 1. A cleared flag without an expression appears as "0" only
    // if its given bit is set; otherwise it is left out.
    if (expression) pgvWriteLongAttr(w, flag.key.name, flag.value ? 1 : 0, expression);
    else if (flag.value || (given & flag.bit)) pgvWriterFormat(w, L" %ls=\"%d\" ", flag.key.name, flag.value ? 1 : 0);
  }
  // The escapement is written only to carry its expression; the value beside it is a fixed 0, not
  // one read from the font.
  if (const wchar_t* escapement = KindExpression(record, kFontEscapement))
    pgvWriteLongAttr(w, L"font.escapement", 0, escapement);
}

namespace {

// iswalpha of the first character; an ASCII one is known without the runtime's call.
bool StartsWithLetter(const wchar_t* text) {
  const wchar_t c = text[0];
  // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61 and passes, while
  // '_' (0x5F) becomes 0x7F, beyond 'z', and fails. An empty text fails too, as its terminator
  // becomes 0x20.
  if (c < 0x80) return (c | 0x20) >= L'a' && (c | 0x20) <= L'z';
  return iswalpha(c) != 0;
}

}  // namespace

void pgvWriteCommonAttrs(GvSourceWriter* w, const GvControlRecord* record) {
  if (!record) return;
  // The name goes out without quotes. A control that is marked unnamed, or whose name is empty or
  // starts with a digit or an underscore, gets no name attribute.
  if (record->name && !record->unnamed && StartsWithLetter(record->name)) {
    pgvWriterAppend(w, L" name=");
    pgvWriterAppend(w, record->name);
    pgvWriterAppend(w, L" ");
  }
  // The test is needed for the separating blank, which would otherwise be written for a control
  // without a tag.
  if (record->tag || record->tagExpression) {
    pgvWriterAppend(w, L" ");
    pgvWriteTextAttr(w, L"tag", record->tag, record->tagExpression);
  }
  pgvWriteTextAttr(w, L"pointer", record->pointer, record->pointerExpression);
  pgvWriteLongAttr(w, L"visible", record->visible, record->visibleExpression);
  // Only these two flags are held back for a nested report; the ones below apply to every kind.
  if (record->kind != GV_KIND_REPORT) {
    if (record->flags & GV_RECORD_RESIZEABLE) pgvWriterAppend(w, L" resizeable=1 ");
    if (record->flags & GV_RECORD_MOVEABLE) pgvWriterAppend(w, L" moveable=1 ");
  }
  if (record->flags & GV_RECORD_SIZE_TO_DISPLAY) pgvWriterAppend(w, L" sizetodisplay=1 ");
  if (record->flags & GV_RECORD_HIDE_SNAKED) pgvWriterAppend(w, L" hidesnaked=1 ");
  if (record->flags & GV_RECORD_SLIDE_LEFT) pgvWriterAppend(w, L" slideleft=yes ");
  // If both slide-up flags are set, "allabove" wins, so the attribute appears at most once.
  if (record->flags & GV_RECORD_SLIDE_ALL_ABOVE) pgvWriterAppend(w, L" slideup=allabove ");
  else if (record->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE) pgvWriterAppend(w, L" slideup=directlyabove ");
}
