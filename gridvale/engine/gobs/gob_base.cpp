#include "gobs/gob_base.h"

#include "gobs/gob_embedded.h"
#include "gobs/gob_nested.h"

#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <type_traits>

#include "core/instance.h"
#include "core/text.h"
#include "expr/expr_parser.h"
#include "gobs/gob_attrs.h"
#include "core/band_record.h"
#include "gobs/report_requests.h"
#include "rowstore/table_data.h"

// --- record sizes and tab sequences ------------------------------------------------

uint32_t gvGobRecordSize(int kind) {
  static const uint16_t sizes[] = {172,  316, 268, 228, 212, 228, 236, 250, 174,
                                   1254, 128, 146, 216, 272, 232, 240, 144};
  if (kind < 0 || kind >= static_cast<int>(sizeof(sizes) / sizeof(sizes[0]))) return 1254;
  return sizes[kind];
}

namespace {

// A keyword against one of the names a reader knows; inline, as every keyword of a section
// meets a chain of them (the run-time's wcscmp is a call into another module each).
bool same(const wchar_t* keyword, const wchar_t* name) {
  for (; *keyword == *name; ++keyword, ++name)
    if (!*keyword) return true;
  return false;
}

// The standard takers' value parts, each for the table its taker reads its keyword with.
int backgroundValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakeGobBackgroundValue(context, static_cast<GVGobBackground*>(block), token);
}
int tooltipValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakeTooltipValue(context, static_cast<GVExprNode**>(block), token);
}
int effectsValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakeEffectsValue(context, static_cast<GVEffectsBlock*>(block), token);
}
int fontValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakeFontValue(context, static_cast<GVFontRecord*>(block), token);
}
int penValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakePenValue(context, static_cast<GVPenBlock*>(block), token);
}
int brushValue(GVCompileContext* context, void* block, int token) {
  return gvSyntaxTakeBrushValue(context, static_cast<GVBrushBlock*>(block), token);
}

using ValueTaker = int (*)(GVCompileContext*, void*, int);

// What an offer's taker reads after a keyword of its table, when it is a standard taker
// offered with the table it looks its keyword up in: a word found there is then read on
// at once rather than given back, taken again and looked up again. Null for the others.
ValueTaker valueTakerOf(const GVGobReader::Offer& offer) {
  static const struct {
    int (*take)(GVCompileContext*, void*);
    const GVGobKeywordTable* keywords;
    ValueTaker value;
  } known[] = {{gvTakeBackgroundOffer, &gvGobBackgroundKeywords, backgroundValue},
               {gvTakeTooltipOffer, &gvTooltipKeywords, tooltipValue},
               {gvTakeEffectsOffer, &gvEffectsKeywords, effectsValue},
               {gvTakeFontOffer, &gvFontKeywords, fontValue},
               {gvTakePenOffer, &gvPenKeywords, penValue},
               {gvTakeBrushOffer, &gvBrushKeywords, brushValue}};
  for (const auto& taker : known)
    if (offer.take == taker.take && offer.keywords == taker.keywords) return taker.value;
  return nullptr;
}

int16_t* tabSequenceField(GVGobRecord* record) {
  if (!record) return nullptr;
  switch (record->kind) {
    case GV_GOB_BITMAP:
      return &reinterpret_cast<GVBitmapGobRecord*>(record)->tabSequence;
    case GV_GOB_COLUMN:
      return &reinterpret_cast<GVColumnGobRecord*>(record)->tabSequence;
    case GV_GOB_COMPUTE:
      return &reinterpret_cast<GVComputeGobRecord*>(record)->tabSequence;
    case GV_GOB_TEXT:
      return &reinterpret_cast<GVTextGobRecord*>(record)->tabSequence;
    case GV_GOB_BUTTON:
      return &reinterpret_cast<GVButtonGobRecord*>(record)->tabSequence;
    case GV_GOB_REPORT:
      return &reinterpret_cast<GVReportGobRecord*>(record)->tabSequence;
    case GV_GOB_OLE:
      return &reinterpret_cast<GVOleGobRecord*>(record)->tabSequence;
    case GV_GOB_TABLEBLOB:
      return &reinterpret_cast<GVTableBlobGobRecord*>(record)->tabSequence;
    case GV_GOB_GRAPH:
      return &reinterpret_cast<GVGraphGobRecord*>(record)->tabSequence;
    default:
      return nullptr;  // the other kinds have no tab sequence in their records
  }
}

}  // namespace

int16_t gvGobTabSequence(const GVGobRecord* record) {
  const int16_t* field = tabSequenceField(const_cast<GVGobRecord*>(record));
  return field ? *field : GV_TAB_SEQUENCE_NONE;
}

void gvGobSetTabSequence(GVGobRecord* record, int16_t value) {
  if (int16_t* field = tabSequenceField(record)) *field = value;
}

int gvIsGridStyle(const GVInstance* instance) {
  if (!instance) return 0;
  const int16_t style = instance->presentationStyle;
  return style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE ? 1
                                                                                                                  : 0;
}

int gvIsBlankText(const wchar_t* text) {
  if (!text) return 1;
  for (; *text; ++text)
    if (*text != L' ') return 0;
  return 1;
}

int32_t gvAttrConstant(const GVExprNode* value) {
  if (!value || value->code != GV_ATTR_INTEGER) return 0;
  return gvAttrValue(value)->value.integer.constant;
}

void gvSetFormatType(GVExprNode* format, int columnType) {
  if (format && format->code == GV_ATTR_FORMAT)
    gvAttrValue(format)->value.text.extra = static_cast<uint8_t>(columnType);
}

int gvFormatType(const GVExprNode* format) {
  if (!format || format->code != GV_ATTR_FORMAT) return 0;
  return static_cast<int>(gvAttrValue(format)->value.text.extra & 0xFF);
}

GVExprNode* gvDefaultDisplayFormat(GVCompileContext* context, int columnType) {
  if (!context || !context->exprContext) return nullptr;
  const wchar_t* text = columnType == GV_COL_TIME       ? L"[time]"
                        : columnType == GV_COL_DATETIME ? L"[shortdate] [time]"
                                                        : L"[general]";
  GVExprContext* expr = context->exprContext;
  const wchar_t* saved = expr->text;
  expr->text = text;
  wchar_t error[GV_EXPR_ERROR_SIZE];
  GVExprNode* format = gvExprParse(expr, GV_ATTR_FORMAT, 1, error);
  expr->text = saved;
  if (!format) return nullptr;
  gvSetFormatType(format, columnType);
  return gvSyntaxInternConstant(context, format);
}

// --- reading ------------------------------------------------------------------------

int gvSyntaxTakeSlideUp(GVCompileContext* context, int* allAbove, int* directlyAbove) {
  if (!context || !allAbove || !directlyAbove) return 1;
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) word = gvSyntaxTake(context, KC_LEX_INTEGER);  // "slideup=0"
  if (!word) return 1;
  int result = 0;
  if (_wcsicmp(word->text, L"allabove") == 0) {
    *allAbove = 1;
    *directlyAbove = 0;
  } else if (_wcsicmp(word->text, L"directlyabove") == 0) {
    *allAbove = 0;
    *directlyAbove = 1;
  } else if (_wcsicmp(word->text, L"no") == 0 || _wcsicmp(word->text, L"false") == 0 ||
             _wcsicmp(word->text, L"off") == 0 || wcscmp(word->text, L"0") == 0) {
    *allAbove = 0;
    *directlyAbove = 0;
  } else {
    result = 1;
  }
  gvSyntaxDrop(context, word);
  return result;
}

const wchar_t* GVGobReader::NextKeyword(const GVGobKeywordTable& table, KcLexToken* word) {
  if (failed_) {
    gvSyntaxDrop(context_, word);
    return nullptr;
  }
  if (!word) word = gvSyntaxTake(context_, KC_LEX_WORD);
  if (!word) return nullptr;
  // The entry's own name; a synonym answers as the word it stands for.
  const GVKeywordEntry* entry = gvGobFindKeyword(word->text, table);
  const wchar_t* name = entry ? entry->name : nullptr;
  if (name && same(name, L"ACCENT")) name = L"BORDER";
  gvSyntaxDrop(context_, word);
  if (!name || !gvSyntaxTakeEquals(context_)) {
    failed_ = true;
    return nullptr;
  }
  return name;
}

void GVGobReader::Value(GVExprNode** slot, uint16_t kind, uint16_t axis) {
  if (failed_) return;
  int16_t error = 0;
  GVExprNode* value = gvSyntaxTakeSharedValue(context_, &error, kind, axis);
  if (error || !value) {
    failed_ = true;
    return;
  }
  if (*slot) gvFreeAttrExpr(context_, *slot);
  *slot = value;
}

void GVGobReader::PrivateValue(GVExprNode** slot, uint16_t kind) {
  if (failed_) return;
  int16_t error = 0;
  GVExprNode* value = gvSyntaxTakeExpression(context_, &error, kind);
  if (error || !value) {
    failed_ = true;
    return;
  }
  if (*slot) gvFreeAttrExpr(context_, *slot);
  *slot = value;
}

void GVGobReader::Integer(int32_t* target) {
  if (failed_) return;
  int32_t value = 0;
  if (gvSyntaxTakeInteger(context_, &value) != 0) failed_ = true;
  else *target = value;
}

void GVGobReader::Integer(int32_t* target, int32_t low, int32_t high) {
  if (failed_) return;
  int32_t value = 0;
  if (gvSyntaxTakeIntegerIn(context_, &value, low, high) != 0) failed_ = true;
  else *target = value;
}

void GVGobReader::Boolean(int* target) {
  if (failed_) return;
  int16_t error = 0;
  const int value = gvSyntaxTakeBoolean(context_, &error);
  if (error) failed_ = true;
  else *target = value;
}

namespace {

void putBit(uint16_t* flags, uint16_t bit, bool on) {
  if (on) *flags |= bit;
  else *flags &= static_cast<uint16_t>(~bit);
}

}  // namespace

void GVGobReader::BooleanFlag(uint16_t* flags, uint16_t bit) {
  int value = 0;
  Boolean(&value);
  if (failed_) return;
  putBit(flags, bit, value != 0);
}

void GVGobReader::IntegerFlag(uint16_t* flags, uint16_t bit) {
  int32_t value = 0;
  Integer(&value);
  if (failed_) return;
  putBit(flags, bit, value != 0);
}

void GVGobReader::InteractiveFlag(uint16_t* flags, uint16_t bit) {
  IntegerFlag(flags, bit);
  if (!failed_ && (*flags & bit) && Instance()) Instance()->stateFlags |= GV_STATE_OBJECT_POINTERS;
}

void GVGobReader::Name(wchar_t** target) {
  if (failed_) return;
  // A word or, for a name that is no plain word, a quoted text; read lower-cased.
  wchar_t* name = nullptr;
  int16_t error = 0;
  if (KcLexNextKind(context_->scanner) == KC_LEX_WORD) {
    name = gvSyntaxTakeNameLower(context_, &error);
  } else {
    name = gvSyntaxTakeString(context_);
    if (name) gvLowerName(name);
  }
  if (error || !name) failed_ = true;
  else *target = name;
}

void GVGobReader::Band(GVBandRecord** target) {
  if (failed_) return;
  int16_t error = 0;
  GVBandRecord* band = gvRequestTakeBand(context_, &error);
  if (error || !band) failed_ = true;
  else *target = band;
}

void GVGobReader::String(wchar_t** target) {
  if (failed_) return;
  wchar_t* text = gvSyntaxTakeString(context_);
  if (!text) failed_ = true;
  else *target = text;
}

void GVGobReader::SlideUp(uint16_t* flags) {
  if (failed_) return;
  int all = 0;
  int directly = 0;
  if (gvSyntaxTakeSlideUp(context_, &all, &directly) != 0) {
    failed_ = true;
    return;
  }
  *flags &= static_cast<uint16_t>(~(GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_SLIDEUP_DIRECTLY));
  if (all) *flags |= GV_GOB_FLAG_SLIDEUP_ALL;
  if (directly) *flags |= GV_GOB_FLAG_SLIDEUP_DIRECTLY;
}

void GVGobReader::Pointer(GVExprNode** slot) {
  Value(slot, GV_ATTR_POINTER);
  if (!failed_ && Instance()) Instance()->stateFlags |= GV_STATE_OBJECT_POINTERS;
}

bool GVGobReader::Common(const wchar_t* keyword, GVGobCommonValues* common) {
  if (same(keyword, L"NAME")) Name(&common->name);
  else if (same(keyword, L"VISIBLE")) Value(&common->visible, GV_ATTR_INTEGER);
  else if (same(keyword, L"TAG")) Value(&common->tag, GV_ATTR_TEXT);
  else if (same(keyword, L"POINTER")) Pointer(&common->pointer);
  else if (same(keyword, L"BAND")) Band(&common->band);
  else if (same(keyword, L"SLIDELEFT")) BooleanFlag(&common->flags, GV_GOB_FLAG_SLIDELEFT);
  else if (same(keyword, L"SIZETODISPLAY")) IntegerFlag(&common->flags, GV_GOB_FLAG_SIZETODISPLAY);
  else if (same(keyword, L"SLIDEUP")) SlideUp(&common->flags);
  else if (same(keyword, L"MOVEABLE")) InteractiveFlag(&common->flags, GV_GOB_FLAG_MOVEABLE);
  else if (same(keyword, L"RESIZEABLE")) InteractiveFlag(&common->flags, GV_GOB_FLAG_RESIZEABLE);
  else if (same(keyword, L"HIDESNAKED")) IntegerFlag(&common->flags, GV_GOB_FLAG_HIDESNAKED);
  else if (same(keyword, L"RIGHTTOLEFT")) IntegerFlag(&common->flags, GV_GOB_FLAG_RIGHTTOLEFT);
  else return false;
  return true;
}

int GVGobReader::OfferAttributeObjects(const Offer* offers, int count, KcLexToken** unclaimed) {
  if (unclaimed) *unclaimed = nullptr;
  if (failed_) return 0;
  // Takers with a known table decline (-1) any word outside it, and every token that
  // is not a word: skip to the first one that may take the next token.
  int first = 0;
  KcLexToken* word = gvSyntaxTake(context_, KC_LEX_WORD);
  const GVKeywordEntry* entry = nullptr;
  if (word) {
    // Most words are turned away by every table's marks, unsearched (and without a call).
    const GVGobWordMarks marks = gvGobWordMarks(word->text);
    while (first < count && offers[first].keywords &&
           !(gvGobTableMayHold(*offers[first].keywords, marks) &&
             (entry = gvGobFindKeyword(word->text, marks, *offers[first].keywords))))
      ++first;
  } else {
    while (first < count && offers[first].keywords) ++first;
  }
  if (word && first == count && unclaimed) {
    *unclaimed = word;  // most words: kept for the caller instead of given back
    return -1;
  }
  if (entry) {
    if (const ValueTaker value = valueTakerOf(offers[first])) {
      gvSyntaxDrop(context_, word);
      if (value(context_, offers[first].block, entry->token) > 0) return 1;
      failed_ = true;
      return 0;
    }
  }
  if (word) gvSyntaxPushBack(context_, word);
  for (int i = first; i < count; ++i) {
    const int result = offers[i].take(context_, offers[i].block);
    if (result == 0) {
      failed_ = true;
      return 0;
    }
    if (result > 0) return 1;
  }
  return -1;
}

int gvTakeBackgroundOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakeGobBackground(context, static_cast<GVGobBackground*>(block));
}
int gvTakeTooltipOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakeTooltip(context, static_cast<GVExprNode**>(block));
}
int gvTakeEffectsOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakeEffects(context, static_cast<GVEffectsBlock*>(block));
}
int gvTakeFontOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakeFont(context, static_cast<GVFontRecord*>(block));
}
int gvTakePenOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakePen(context, static_cast<GVPenBlock*>(block));
}
int gvTakeBrushOffer(GVCompileContext* context, void* block) {
  return gvSyntaxTakeBrush(context, static_cast<GVBrushBlock*>(block));
}

GVGobRecord* gvNewGobRecord(GVCompileContext* context, uint16_t kind, const GVGobCommonValues& common) {
  if (!context || !context->instance) return nullptr;
  auto* record = static_cast<GVGobRecord*>(gvInstanceAlloc(context->instance, gvGobRecordSize(kind)));
  if (!record) return nullptr;
  record->kind = kind;
  record->name = common.name;
  record->visible = common.visible;
  record->tag = common.tag;
  record->pointer = common.pointer;
  record->flags = common.flags;
  memcpy(record->tooltip, common.tooltip, sizeof(record->tooltip));
  return record;
}

GVHtmlLink* gvMakeHtmlLink(GVGobReader& reader, GVExprNode* link, GVExprNode* target, wchar_t* arguments) {
  if (!link && !arguments) {
    if (target) gvFreeAttrExpr(reader.Context(), target);
    return nullptr;
  }
  GVHtmlLink* block = nullptr;
  if (arguments) {
    int16_t error = 0;
    GVNamedExprList* list = gvSyntaxParseNamedExpressions(reader.Context(), &error, arguments, nullptr);
    if (error || !list) {
      reader.Fail();
      return nullptr;
    }
    static_assert(sizeof(GVNamedExprList) == sizeof(GVHtmlLink), "the link block is a list");
    block = reinterpret_cast<GVHtmlLink*>(list);
  } else {
    block = static_cast<GVHtmlLink*>(gvInstanceAlloc(reader.Instance(), sizeof(GVHtmlLink)));
    if (!block) {
      reader.Fail();
      return nullptr;
    }
  }
  block->link = link;
  block->target = target;
  block->arguments = arguments;
  return block;
}

// --- placing --------------------------------------------------------------------------

int gvGobAddToBand(GVCompileContext* context, GVBandRecord* band, GVGobRecord* record, int32_t rightEdge) {
  (void)rightEdge;  // the report width is widened by the layout once it keeps one
  if (!context || !record) return 1;
  if (!band) return gvSyntaxSetErrorPosition(context);
  GVInstance* instance = context->instance;
  record->next = nullptr;
  record->previous = nullptr;
  if (!band->firstGob) {
    band->firstGob = record;
    band->lastGob = record;
  } else {
    GVGobRecord* before = nullptr;
    if (instance && instance->presentationStyle == GV_PRESENTATION_LABEL &&
        !(record->flags & GV_GOB_FLAG_LABEL_PLACED)) {
      for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next)
        if (gob->flags & GV_GOB_FLAG_LABEL_PLACED) {
          before = gob;
          break;
        }
    }
    if (before) {
      record->next = before;
      record->previous = before->previous;
      if (before->previous) before->previous->next = record;
      else band->firstGob = record;
      before->previous = record;
    } else {
      record->previous = band->lastGob;
      band->lastGob->next = record;
      band->lastGob = record;
    }
  }
  record->band = band;
  if (record->name && instance) {
    ++instance->namedObjectCount;
    if (instance->nameTable) KcHashInsert(instance->nameTable, record);
  }
  return 0;
}

// --- writing --------------------------------------------------------------------------

void gvGobWriteClosingAttributes(GVWriteContext* context, const GVGobRecord* record, const GVExprNode* description,
                                 const GVExprNode* name, int32_t role, int16_t tabSequence, const GVExprNode* enabled) {
  gvWriteAttribute(context, description, L"accessibledescription");
  gvWriteAttribute(context, name, L"accessiblename");
  if (role) gvWriteFormat(context, L"accessiblerole=%ld ", static_cast<long>(role));
  if (record->flags & GV_GOB_FLAG_FOCUSRECT) gvWriteText(context, L" focusrectangle=yes ");
  if (tabSequence > 0 && tabSequence != GV_TAB_SEQUENCE_NONE)
    gvWriteFormat(context, L" tabsequence=%d ", static_cast<int>(tabSequence));
  gvWriteAttribute(context, enabled, L"enabled");
}

void gvGobWriteCommonAttributes(GVWriteContext* context, const GVGobRecord* record) {
  if (!context || !record) return;
  // A name taken from a column may be no plain word: quoted then, as the column's.
  gvWriteName(context, L"name", record->name);
  gvWriteAttribute(context, gvWrittenVisibility(context->instance, record), L"visible");
  gvWriteAttribute(context, record->pointer, L"pointer");
  gvWriteAttribute(context, record->tag, L"tag");
  const uint16_t flags = record->flags;
  if (flags & GV_GOB_FLAG_MOVEABLE) gvWriteText(context, L"moveable=1 ");
  if (flags & GV_GOB_FLAG_SIZETODISPLAY) gvWriteText(context, L"sizetodisplay=1 ");
  if (flags & GV_GOB_FLAG_RESIZEABLE) gvWriteText(context, L"resizeable=1 ");
  if (flags & GV_GOB_FLAG_RIGHTTOLEFT) gvWriteText(context, L"righttoleft=1 ");
  if (flags & GV_GOB_FLAG_SLIDELEFT) gvWriteText(context, L"slideleft=yes ");
  if (flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) gvWriteText(context, L"height.autosize=yes ");
  // Set only by the kinds whose sections read it (text, column, compute).
  if (flags & GV_GOB_FLAG_HASMINHEIGHT) gvWriteText(context, L"height.hasminheight=yes ");
  if (flags & GV_GOB_FLAG_HIDESNAKED) gvWriteText(context, L"hidesnaked=1 ");
  if (flags & GV_GOB_FLAG_SLIDEUP_ALL) gvWriteText(context, L"slideup=allabove ");
  else if (flags & GV_GOB_FLAG_SLIDEUP_DIRECTLY) gvWriteText(context, L"slideup=directlyabove ");

  const GVBandRecord* band = record->band;
  const GVInstance* instance = context->instance;
  if (!band || !instance) return;
  if (band == instance->detailBand) gvWriteText(context, L"band=detail ");
  else if (band == instance->footerBand) gvWriteText(context, L"band=footer ");
  else if (band == instance->summaryBand) gvWriteText(context, L"band=summary ");
  else if (band == instance->foregroundBand) gvWriteText(context, L"band=foreground ");
  else if (band == instance->backgroundBand) gvWriteText(context, L"band=background ");
  else {
    const GVBandRecord* headers = instance->headerBands;
    for (const GVBandRecord* header = headers; header; header = header->next) {
      if (header != band) continue;
      if (headers->next) gvWriteFormat(context, L"band=header[%d] ", header->headerIndex + 1);
      else gvWriteText(context, L"band=header ");
      return;
    }
    int number = 1;
    for (const GVGroupRecord* group = instance->groups; group; group = group->next, ++number) {
      if (&group->header == band) gvWriteFormat(context, L"band=header.%d ", number);
      else if (&group->trailer == band) gvWriteFormat(context, L"band=trailer.%d ", number);
      else continue;
      return;
    }
  }
}

void gvGobWriteHtmlLink(GVWriteContext* context, const GVHtmlLink* link) {
  if (!context || !link) return;
  gvWriteAttribute(context, link->link, L"html.link");
  if (link->arguments) {
    gvWriteText(context, L" ");
    gvWriteQuoted(context, L"html.linkArgs", link->arguments);
  }
  gvWriteAttribute(context, link->target, L"html.linkTarget");
}

int gvGobGridBits(const GVGobRecord* record) {
  if (!record) return 0;
  if (record->kind == GV_GOB_COLUMN)
    return static_cast<int>(reinterpret_cast<const GVColumnGobRecord*>(record)->gridBits & 3);
  if (record->kind == GV_GOB_COMPUTE) return reinterpret_cast<const GVComputeGobRecord*>(record)->reserved2 & 3;
  return 0;
}

GVGobRecord* gvSetGobGridBits(GVGobRecord* record, int mode) {
  if (!record) return record;
  auto apply = [mode](auto& bits) {
    for (unsigned bit : {1u, 2u}) {
      if (mode & bit) bits |= bit;
      else bits &= ~static_cast<std::remove_reference_t<decltype(bits)>>(bit);
    }
  };
  if (record->kind == GV_GOB_COLUMN) apply(reinterpret_cast<GVColumnGobRecord*>(record)->gridBits);
  else if (record->kind == GV_GOB_COMPUTE) apply(reinterpret_cast<GVComputeGobRecord*>(record)->reserved2);
  return record;
}
