#include "gobs/gob_attrs.h"

#include <string.h>

#include <initializer_list>

#include "core/instance.h"
#include "gobs/gob_base.h"
#include "core/band_record.h"
#include "expr/section_readers.h"
#include "gobs/gob_compile.h"

namespace {

// Takes a word of the table: its token, -1 (the word given back) when it is not
// in the table or no word follows.
int takeKeyword(GVCompileContext* context, const GVGobKeywordTable& table) {
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) return -1;
  const int token = gvGobLookupKeyword(word->text, table);
  if (token < 0) {
    gvSyntaxPushBack(context, word);
    return -1;
  }
  gvSyntaxDrop(context, word);
  return token;
}

// "=" and a quoted value of `kind` into `*slot` (axis set on integers before the
// constant sharing compares it); 1, or 0 on error.
int takeValueInto(GVCompileContext* context, GVExprNode** slot, uint16_t kind, uint16_t axis) {
  if (!gvSyntaxTakeEquals(context)) return 0;
  int16_t error = 0;
  GVExprNode* value = gvSyntaxTakeSharedValue(context, &error, kind, axis);
  if (error || !value) return 0;
  if (*slot) gvFreeAttrExpr(context, *slot);
  *slot = value;
  return 1;
}

const GVGobKeywordTable& backgroundTable(int prefix) {
  switch (prefix) {
    case GV_BG_PREFIX_NONE:
      return gvBackgroundKeywords;
    case GV_BG_PREFIX_HEADER:
      return gvHeaderBackgroundKeywords;
    case GV_BG_PREFIX_TRAILER:
      return gvTrailerBackgroundKeywords;
    default:
      return gvGobBackgroundKeywords;
  }
}

// The write order of the background slots (brushmode comes sixth).
const struct {
  int slot;
  const wchar_t* name;
} kBackgroundWriteOrder[] = {
    {GV_BG_COLOR, L"color"},
    {GV_BG_TRANSPARENCY, L"transparency"},
    {GV_BG_GRADIENT_COLOR, L"gradient.color"},
    {GV_BG_GRADIENT_TRANSPARENCY, L"gradient.transparency"},
    {GV_BG_GRADIENT_ANGLE, L"gradient.angle"},
    {GV_BG_BRUSHMODE, L"brushmode"},
    {GV_BG_GRADIENT_REPETITION_MODE, L"gradient.repetition.mode"},
    {GV_BG_GRADIENT_REPETITION_LENGTH, L"gradient.repetition.length"},
    {GV_BG_GRADIENT_REPETITION_COUNT, L"gradient.repetition.count"},
    {GV_BG_GRADIENT_FOCUS, L"gradient.focus"},
    {GV_BG_GRADIENT_SCALE, L"gradient.scale"},
    {GV_BG_GRADIENT_SPREAD, L"gradient.spread"},
};

void writePrefixed(GVWriteContext* context, const GVExprNode* value, const wchar_t* prefix, const wchar_t* name) {
  gvWritePrefixedAttribute(context, value, prefix, name);
}

// Kinds whose records carry a font record.
GVFontRecord* fontOf(GVGobRecord* record) {
  switch (record->kind) {
    case GV_GOB_COLUMN:
      return reinterpret_cast<GVColumnGobRecord*>(record)->font;
    case GV_GOB_COMPUTE:
      return reinterpret_cast<GVComputeGobRecord*>(record)->font;
    case GV_GOB_TEXT:
      return reinterpret_cast<GVTextGobRecord*>(record)->font;
    case GV_GOB_GROUPBOX:
      return reinterpret_cast<GVGroupBoxGobRecord*>(record)->font;
    case GV_GOB_BUTTON:
      return reinterpret_cast<GVButtonGobRecord*>(record)->font;
    default:
      return nullptr;
  }
}

GVFontRecord* findFontIn(GVBandRecord* band, const GVFontRecord* font) {
  if (!band) return nullptr;
  for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
    GVFontRecord* candidate = fontOf(gob);
    if (candidate && memcmp(candidate->slot, font->slot, sizeof(font->slot)) == 0) return candidate;
  }
  return nullptr;
}

}  // namespace

// --- attribute objects ------------------------------------------------------------

int GVAttributeObject::Describe(GVDescribeContext*, const wchar_t*) { return -1; }
int GVAttributeObject::Modify(GVModifyContext*, const wchar_t*) { return -1; }

GVBackground::GVBackground(GVGobRecord* gob, GVGobBackground* group)
    : gob_(gob),
      slots_(group ? group->slot : nullptr),
      mode_(group ? &group->mode : nullptr),
      prefix_(GV_BG_PREFIX_GOB) {}

GVBackground::GVBackground(GVBandRecord* band, GVBackgroundBlock* block, GVBackgroundPrefix prefix)
    : band_(band), slots_(block ? block->slot : nullptr), prefix_(prefix) {}

int GVBackground::WriteSyntax(GVWriteContext* context) {
  if (!context || !slots_) return 0;
  const wchar_t* prefix = prefix_ == GV_BG_PREFIX_GOB       ? L"background."
                          : prefix_ == GV_BG_PREFIX_HEADER  ? L"header."
                          : prefix_ == GV_BG_PREFIX_TRAILER ? L"trailer."
                                                            : L"";
  if (prefix_ == GV_BG_PREFIX_GOB && mode_) writePrefixed(context, *mode_, prefix, L"mode");
  for (const auto& entry : kBackgroundWriteOrder) writePrefixed(context, slots_[entry.slot], prefix, entry.name);
  return 0;
}

int GVTooltip::WriteSyntax(GVWriteContext* context) {
  if (!context || !gob_) return 0;
  static const wchar_t* const names[GV_TIP_SLOT_COUNT] = {
      L"tooltip.enabled",      L"tooltip.tip",           L"tooltip.title",         L"tooltip.isbubble",
      L"tooltip.textcolor",    L"tooltip.backcolor",     L"tooltip.icon",          L"tooltip.maxwidth",
      L"tooltip.transparency", L"tooltip.delay.visible", L"tooltip.delay.initial", L"tooltip.hasclosebutton",
      L"tooltip.position"};
  for (int i = 0; i < GV_TIP_SLOT_COUNT; ++i) gvWriteAttribute(context, gob_->tooltip[i], names[i]);
  return 0;
}

int GVEffects::WriteSyntax(GVWriteContext* context) {
  if (!context || !block_) return 0;
  gvWriteAttribute(context, block_->blur, L"blur");
  gvWriteAttribute(context, block_->transparency, L"transparency");
  return 0;
}

int GVFont::WriteSyntax(GVWriteContext* context) {
  if (!context || !font_) return 0;
  // Every slot the reader accepts is written when set, orientation included, so that a
  // written report keeps it.
  static const struct {
    int slot;
    const wchar_t* name;
  } order[] = {{GV_FONT_CHARSET, L"font.charset"},
               {GV_FONT_FACE, L"font.face"},
               {GV_FONT_FAMILY, L"font.family"},
               {GV_FONT_HEIGHT, L"font.height"},
               {GV_FONT_ITALIC, L"font.italic"},
               {GV_FONT_PITCH, L"font.pitch"},
               {GV_FONT_STRIKETHROUGH, L"font.strikethrough"},
               {GV_FONT_WEIGHT, L"font.weight"},
               {GV_FONT_WIDTH, L"font.width"},
               {GV_FONT_UNDERLINE, L"font.underline"},
               {GV_FONT_ESCAPEMENT, L"font.escapement"},
               {GV_FONT_ORIENTATION, L"font.orientation"}};
  for (const auto& entry : order) gvWriteAttribute(context, font_->slot[entry.slot], entry.name);
  return 0;
}

int GVPen::WriteSyntax(GVWriteContext* context) {
  if (!context || !block_) return 0;
  gvWriteAttribute(context, block_->style, L"pen.style");
  gvWriteAttribute(context, block_->width, L"pen.width");
  gvWriteAttribute(context, block_->color, L"pen.color");
  return 0;
}

int GVBrush::WriteSyntax(GVWriteContext* context) {
  if (!context || !block_) return 0;
  gvWriteAttribute(context, block_->hatch, L"brush.hatch");
  gvWriteAttribute(context, block_->color, L"brush.color");
  return 0;
}

// --- syntax takers ----------------------------------------------------------------

namespace {

// The value of a background word of `token` (0 the mode).
int takeBackgroundValue(GVCompileContext* context, GVExprNode** mode, GVExprNode** slots, int token) {
  if (token == 0) {
    GVExprNode* dropped = nullptr;
    GVExprNode** target = mode ? mode : &dropped;
    const int result = takeValueInto(context, target, GV_ATTR_INTEGER, GV_AXIS_NONE);
    if (dropped) gvFreeAttrExpr(context, dropped);
    return result;
  }
  return takeValueInto(context, &slots[token - 1], GV_ATTR_INTEGER, GV_AXIS_NONE);
}

}  // namespace

int gvSyntaxTakeBackgroundWord(GVCompileContext* context, GVExprNode** mode, GVExprNode** slots, int prefix) {
  if (!context || !slots) return -1;
  const int token = takeKeyword(context, backgroundTable(prefix));
  if (token < 0) return -1;
  return takeBackgroundValue(context, mode, slots, token);
}

int gvSyntaxTakeGobBackground(GVCompileContext* context, GVGobBackground* group) {
  if (!group) return -1;
  return gvSyntaxTakeBackgroundWord(context, &group->mode, group->slot, GV_BG_PREFIX_GOB);
}

int gvSyntaxTakeGobBackgroundValue(GVCompileContext* context, GVGobBackground* group, int token) {
  if (!context || !group) return 0;
  return takeBackgroundValue(context, &group->mode, group->slot, token);
}

int gvSyntaxTakeBackgroundAttribute(GVCompileContext* context, void* settings) {
  if (!context || !settings) return -1;
  const int token = takeKeyword(context, gvBackgroundKeywords);
  if (token < 1) return -1;
  if (!gvSyntaxTakeEquals(context)) return 0;
  KcLexToken* value = gvSyntaxTake(context, KC_LEX_STRING);
  if (!value) return 0;
  if (context->instance && context->instance->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    gvSyntaxDrop(context, value);
    return 0;
  }
  // The band keeps the token itself; the end of the compile turns it into a value.
  auto* block = static_cast<GVBackgroundBlock*>(settings);
  void*& slot = reinterpret_cast<void*&>(block->slot[token - 1]);
  if (slot) gvSyntaxDrop(context, static_cast<KcLexToken*>(slot));
  slot = value;
  return 1;
}

int gvSyntaxTakeGroupBandBackground(GVCompileContext* context, void*, void* settings, int kind) {
  if (!settings || (kind != GV_BG_PREFIX_HEADER && kind != GV_BG_PREFIX_TRAILER)) return -1;
  return gvSyntaxTakeBackgroundWord(context, nullptr, static_cast<GVBackgroundBlock*>(settings)->slot, kind);
}

int gvSyntaxTakeTooltip(GVCompileContext* context, GVExprNode** block) {
  if (!context || !block) return -1;
  const int token = takeKeyword(context, gvTooltipKeywords);
  if (token < 0) return -1;
  return gvSyntaxTakeTooltipValue(context, block, token);
}

int gvSyntaxTakeTooltipValue(GVCompileContext* context, GVExprNode** block, int token) {
  if (!context || !block) return 0;
  const bool text = token == GV_TIP_TIP || token == GV_TIP_TITLE;
  return takeValueInto(context, &block[token], text ? GV_ATTR_TEXT : GV_ATTR_INTEGER, GV_AXIS_NONE);
}

int gvSyntaxTakeEffects(GVCompileContext* context, GVEffectsBlock* block) {
  if (!context || !block) return -1;
  const int token = takeKeyword(context, gvEffectsKeywords);
  if (token < 0) return -1;
  return gvSyntaxTakeEffectsValue(context, block, token);
}

int gvSyntaxTakeEffectsValue(GVCompileContext* context, GVEffectsBlock* block, int token) {
  if (!context || !block) return 0;
  return takeValueInto(context, token == 0 ? &block->transparency : &block->blur, GV_ATTR_INTEGER, GV_AXIS_NONE);
}

int gvSyntaxTakeFont(GVCompileContext* context, GVFontRecord* font) {
  if (!context || !font) return -1;
  const int token = takeKeyword(context, gvFontKeywords);
  if (token < 0) return -1;
  return gvSyntaxTakeFontValue(context, font, token);
}

int gvSyntaxTakeFontValue(GVCompileContext* context, GVFontRecord* font, int token) {
  if (!context || !font) return 0;
  return takeValueInto(context, &font->slot[token], token == GV_FONT_FACE ? GV_ATTR_TEXT : GV_ATTR_INTEGER,
                       token == GV_FONT_WIDTH ? GV_AXIS_X : GV_AXIS_NONE);
}

int gvSyntaxTakePen(GVCompileContext* context, GVPenBlock* block) {
  if (!context || !block) return -1;
  const int token = takeKeyword(context, gvPenKeywords);
  if (token < 0) return -1;
  return gvSyntaxTakePenValue(context, block, token);
}

int gvSyntaxTakePenValue(GVCompileContext* context, GVPenBlock* block, int token) {
  if (!context || !block) return 0;
  GVExprNode** slot = token == 0 ? &block->style : token == 1 ? &block->width : &block->color;
  return takeValueInto(context, slot, GV_ATTR_INTEGER, token == 1 ? GV_AXIS_X : GV_AXIS_NONE);
}

int gvSyntaxTakeBrush(GVCompileContext* context, GVBrushBlock* block) {
  if (!context || !block) return -1;
  const int token = takeKeyword(context, gvBrushKeywords);
  if (token < 0) return -1;
  return gvSyntaxTakeBrushValue(context, block, token);
}

int gvSyntaxTakeBrushValue(GVCompileContext* context, GVBrushBlock* block, int token) {
  if (!context || !block) return 0;
  return takeValueInto(context, token == 0 ? &block->hatch : &block->color, GV_ATTR_INTEGER, GV_AXIS_NONE);
}

GVFontRecord* gvInternFont(GVCompileContext* context, const GVFontRecord* font) {
  if (!context || !font || !context->instance) return nullptr;
  GVInstance* instance = context->instance;
  // The fonts in use are those of the gobs already placed: the report's font list.
  // A compile keeps the records it handed out, few and each one per distinct font,
  // rather than scanning every placed gob for each new one.
  GVFontRecord* found = nullptr;
  if (KCLIST fonts = context->fonts) {
    for (auto* known = static_cast<GVFontRecord*>(KcListFirst(fonts)); known && !found;
         known = static_cast<GVFontRecord*>(KcListNext(fonts)))
      if (memcmp(known->slot, font->slot, sizeof(font->slot)) == 0) found = known;
  } else {
    for (GVBandRecord* band = instance->headerBands; band && !found; band = band->next) found = findFontIn(band, font);
    for (GVBandRecord* band : {instance->detailBand, instance->footerBand, instance->summaryBand,
                               instance->backgroundBand, instance->foregroundBand}) {
      if (!found) found = findFontIn(band, font);
    }
    for (GVGroupRecord* group = instance->groups; group && !found; group = group->next) {
      found = findFontIn(&group->header, font);
      if (!found) found = findFontIn(&group->trailer, font);
    }
  }
  if (found) {
    found->inUse = 1;
    return found;
  }
  auto* copy = static_cast<GVFontRecord*>(gvInstanceAlloc(instance, sizeof(GVFontRecord)));
  if (!copy) return nullptr;
  memcpy(copy, font, sizeof(GVFontRecord));
  copy->inUse = 0;
  copy->cachedFont = nullptr;
  if (context->fonts && !KcListAppend(context->fonts, copy)) {
    KcPoolFree(instance->pool, copy);
    return nullptr;
  }
  return copy;
}
