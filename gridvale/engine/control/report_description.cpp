// The report description: its band entries in band order, and the column and text
// entries the crosstab builder fills on demand. Every text points at the report's own
// attribute text.
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "control/report_description.h"
#include "core/gob_record.h"
#include "model/band_records.h"
#include "expr/syntax_context.h"

namespace {

// Flattens a report's bands, columns and text objects into plain records of numbers and pointers
// to attribute texts. gvDescribeReport picks the instance to describe, sets up two pool lists and
// has a Builder append one entry per band in page order. The entries hang on one list and the
// arrays they point to on the other, and gvFreeReportDescription walks both to release them. The
// column and text functions stand apart: they fill an entry the caller owns and allocate nothing.
// The small helpers above them put the engine's attribute slots into the order the records use.
const wchar_t* textOf(const GVExprNode* value) { return gvAttrKeptText(value); }
// Overload for value fields that are not declared as expression nodes; the cast is unchecked, so
// the field must really point at one.
const wchar_t* textOf(const void* value) { return gvAttrKeptText(static_cast<const GVExprNode*>(value)); }

// The column a grouping or sort expression reads when it is a plain column, else 0.
int32_t columnOf(const GVExprNode* value) {
  if (!value) return 0;
  // A node in the value range is a wrapper whose parsed expression hangs below it as the tree; a
  // node outside the range is already the expression. Both forms come down to one tree before the
  // column test.
  const GVExprNode* tree = value->code >= GV_EXPR_VALUE_BOOLEAN && value->code <= GV_EXPR_VALUE_STRING_CURSOR
                               ? gvAttrValue(value)->tree
                               : value;
  if (!tree) return 0;
  if ((tree->code >= GV_EXPR_COLUMN_NUMBER && tree->code <= GV_EXPR_COLUMN_DATETIME) || tree->code == 285)
    return reinterpret_cast<const GVExprColumnRef*>(tree)->column;
  return 0;
}

// One sort key once resolved. A column of 0 stands for a key that is not a plain column or a name
// the report does not know; such a key still keeps its place in the order.
struct SortKey {
  int32_t column;
  bool descending;
};

// The column of a name ("#N" or a column name of the report), or 0.
int32_t columnNamed(const GVInstance* instance, const std::wstring& name) {
  // "#3" gives 3 directly, with no look at the column table. A lone "#" is too short for this form
  // and is looked up as a name.
  if (name.size() > 1 && name[0] == L'#') return static_cast<int32_t>(wcstol(name.c_str() + 1, nullptr, 10));
  const GVExprContext* context = instance->exprContext;
  if (!context) return 0;
  // Columns count from 1, which leaves 0 free as the answer for no match. Case is ignored, unnamed
  // columns are passed over and the first match wins.
  for (uint16_t i = 1; i < context->columnBound; ++i)
    if (context->columns[i].name && _wcsicmp(context->columns[i].name, name.c_str()) == 0) return i;
  return 0;
}

// A group keeps its sort as the text written ("dept A, team D"): names, each followed
// by an optional order letter.
std::vector<SortKey> sortKeysOf(const GVInstance* instance, const GVGroupSort* sort) {
  std::vector<SortKey> keys;
  for (uint16_t i = 0; i < sort->count; ++i) {
    const GVExprNode* key = sort->entries[i].key;
    const int32_t column = columnOf(key);
    // Only a placeholder that is not a plain column goes on to be split as text. Other keys are
    // taken as they are, with the entry's own direction, even when the column is 0 or the key is
    // null.
    if (column || !key || !(key->flags & GV_EXPR_FLAG_PLACEHOLDER)) {
      keys.push_back({column, sort->entries[i].descending != 0});
      continue;
    }
    const wchar_t* text = gvAttrKeptText(key);
    std::vector<std::wstring> words;
    std::wstring word;
    // The terminator is treated as a separator first and ends the loop afterwards, so the last
    // word is stored too. Runs of blanks and commas yield no empty words, and a missing text
    // yields no keys.
    for (const wchar_t* p = text ? text : L"";; ++p) {
      if (*p && !iswspace(*p) && *p != L',') {
        word += *p;
        continue;
      }
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (!*p) break;
    }
    for (size_t w = 0; w < words.size(); ++w) {
      SortKey entry{columnNamed(instance, words[w]), false};
      // A one-letter A or D after a name is its order, not another name, and the ++w below
      // consumes it. "dept A, team D" splits into four words and gives two keys: dept ascending,
      // team descending. "dept team" gives two ascending keys.
      if (w + 1 < words.size() && words[w + 1].size() == 1 &&
          (towupper(words[w + 1][0]) == L'A' || towupper(words[w + 1][0]) == L'D')) {
        entry.descending = towupper(words[++w][0]) == L'D';
      }
      keys.push_back(entry);
    }
  }
  return keys;
}

// The background block in the description's order (color first, brush mode sixth).
void backgroundTexts(GVExprNode* const* slot, const wchar_t** out) {
  static const int kOrder[12] = {GV_BG_COLOR,
                                 GV_BG_TRANSPARENCY,
                                 GV_BG_GRADIENT_COLOR,
                                 GV_BG_GRADIENT_TRANSPARENCY,
                                 GV_BG_GRADIENT_ANGLE,
                                 GV_BG_BRUSHMODE,
                                 GV_BG_GRADIENT_REPETITION_MODE,
                                 GV_BG_GRADIENT_REPETITION_COUNT,
                                 GV_BG_GRADIENT_REPETITION_LENGTH,
                                 GV_BG_GRADIENT_FOCUS,
                                 GV_BG_GRADIENT_SCALE,
                                 GV_BG_GRADIENT_SPREAD};
  // The index i is the place in the description and kOrder[i] the engine's slot, so the output
  // order stays fixed whatever values the slot constants have.
  for (int i = 0; i < 12; ++i) out[i] = textOf(slot[kOrder[i]]);
}

// Without a font record the twelve texts are left untouched, which is why the caller's entry has
// to be zeroed beforehand.
void fontTexts(const GVFontRecord* font, const wchar_t** out) {
  if (!font) return;
  static const int kOrder[12] = {GV_FONT_HEIGHT,    GV_FONT_WIDTH,         GV_FONT_WEIGHT,      GV_FONT_ITALIC,
                                 GV_FONT_UNDERLINE, GV_FONT_STRIKETHROUGH, GV_FONT_CHARSET,     GV_FONT_PITCH,
                                 GV_FONT_FAMILY,    GV_FONT_FACE,          GV_FONT_ORIENTATION, GV_FONT_ESCAPEMENT};
  for (int i = 0; i < 12; ++i) out[i] = textOf(font->slot[kOrder[i]]);
}

// Tooltip slots are copied in the engine's own order, with no reordering table. The entries have
// room for 13 texts, so the slot count must not grow past that without widening them.
void tooltipTexts(const GVGobRecord* head, const wchar_t** out) {
  for (int i = 0; i < GV_TIP_SLOT_COUNT; ++i) out[i] = textOf(head->tooltip[i]);
}

// The result is initialised by position: the order of the bits here must match the member order of
// GVDescDisplaySwitches. Each switch comes out as exactly 1 or 0, not as the mask value.
GVDescDisplaySwitches displaySwitches(uint16_t flags) {
  auto bit = [&](uint16_t mask) { return (flags & mask) ? 1 : 0; };
  return {bit(GV_GOB_FLAG_RESIZEABLE), bit(GV_GOB_FLAG_MOVEABLE),    bit(GV_GOB_FLAG_HEIGHT_AUTOSIZE),
          bit(GV_GOB_FLAG_SLIDELEFT),  bit(GV_GOB_FLAG_SLIDEUP_ALL), bit(GV_GOB_FLAG_SLIDEUP_DIRECTLY),
          bit(GV_GOB_FLAG_HIDESNAKED)};
}

// Link and target are expression values and go through textOf, while the arguments are already a
// plain string. Without a link record the output stays as the caller set it.
void linkTexts(const GVHtmlLink* link, const wchar_t** out) {
  if (!link) return;
  out[0] = textOf(link->link);
  out[1] = textOf(link->target);
  out[2] = link->arguments;
}

// Makes the band entries of one description, taking memory from its pool and recording each block
// in one of its two lists. It only borrows the description, whose lists must exist before Band or
// GroupBand is called.
class Builder {
 public:
  explicit Builder(GVReportDescription* d) : d_(d) {}
  GVInstance* Instance() const { return d_->instance; }

  // Returns zeroed memory or null; a request for 0 bytes takes 1. With `keep` the block is
  // recorded in the allocations list, and if that fails it is given back at once, as nothing else
  // would free it.
  void* Alloc(size_t bytes, bool keep) {
    void* block = KcPoolAlloc(d_->pool, bytes ? bytes : 1, d_->subPool);
    if (!block) return nullptr;
    memset(block, 0, bytes ? bytes : 1);
    if (keep && !KcListAppend(d_->allocations, block)) {
      KcPoolFree(d_->pool, block);
      return nullptr;
    }
    return block;
  }

  GVDescBandEntry* Band(const GVBandRecord* band, int16_t kind, int16_t index) {
    // Not kept in the allocations list, because the entries list below owns the entry; being in
    // both would free it twice. The zeroing leaves the group fields at 0 or null for bands that
    // are not group bands.
    auto* entry = static_cast<GVDescBandEntry*>(Alloc(sizeof(GVDescBandEntry), false));
    if (!entry) return nullptr;
    entry->objects = band->firstGob;
    entry->height = band->height;
    entry->kind = kind;
    entry->index = index;
    entry->pointer = textOf(band->pointer);
    backgroundTexts(reinterpret_cast<const GVBackgroundBlock*>(band->background)->slot, entry->background);
    entry->autoHeight = band->autoSize ? 1 : 0;
    if (!KcListAppend(d_->entries, entry)) {
      KcPoolFree(d_->pool, entry);
      return nullptr;
    }
    return entry;
  }

  // Header and trailer both carry the group's number and key columns. The flags and the sort list
  // are filled for the header alone; a trailer keeps their zeros.
  void GroupBand(const GVGroupRecord* group, bool header, int16_t number) {
    GVDescBandEntry* entry =
        Band(header ? &group->header : &group->trailer, header ? GV_DESC_GROUP_HEADER : GV_DESC_GROUP_TRAILER, number);
    if (!entry) return;
    entry->columnCount = static_cast<int16_t>(group->byCount);
    if (group->byCount) {
      entry->groupColumns = static_cast<int32_t*>(Alloc(sizeof(int32_t) * group->byCount, true));
      for (uint16_t i = 0; entry->groupColumns && i < group->byCount; ++i)
        entry->groupColumns[i] = columnOf(group->by[i]);
    }
    if (!header) return;
    entry->groupFlag1 = group->newPage ? 1 : 0;
    entry->groupFlag2 = group->resetPageCount ? 1 : 0;
    entry->groupFlag3 = group->headerSuppress ? 1 : 0;
    if (group->sort) {
      const std::vector<SortKey> keys = sortKeysOf(Instance(), group->sort);
      // The list stores its count in 16 bits, so the keys are capped at 65535 to keep count and
      // size in step.
      const uint16_t count = static_cast<uint16_t>(keys.size() > 0xFFFF ? 0xFFFF : keys.size());
      // Two bytes of count plus five per key: two keys take 12 bytes, with columns at offsets 2
      // and 7 and order letters at 6 and 11. The columns are not aligned, hence the memcpy. A sort
      // without keys still gives a list, with count 0.
      auto* list = static_cast<uint8_t*>(Alloc(2 + 5 * static_cast<size_t>(count), true));
      if (!list) return;
      memcpy(list, &count, 2);
      for (uint16_t i = 0; i < count; ++i) {
        memcpy(list + 2 + 5 * i, &keys[i].column, 4);
        list[2 + 5 * i + 4] = keys[i].descending ? 'd' : 'a';
      }
      entry->sortList = list;
    }
  }

 private:
  GVReportDescription* d_;
};

// The crosstab's source report when the report is a crosstab whose crosstab object
// keeps one, else the report itself.
GVInstance* describedInstance(GVInstance* instance) {
  if (instance->presentationStyle != GV_PRESENTATION_CROSSTAB || !instance->crosstabSource || !instance->foregroundBand)
    return instance;
  // The source is used only if a crosstab object is found in the foreground band; the style alone
  // is not enough.
  for (const GVGobRecord* gob = instance->foregroundBand->firstGob; gob; gob = gob->next)
    if (gob->kind == GV_GOB_CROSSTAB) return instance->crosstabSource;
  return instance;
}

}  // namespace

void gvDescribeReport(GVInstance* instance, GVReportDescription* description) {
  if (!instance || !description) return;
  GVInstance* described = describedInstance(instance);
  // Wipes the record without freeing anything, so a description already filled must go through
  // gvFreeReportDescription before it is filled again.
  memset(description, 0, sizeof *description);
  description->instance = described;
  // Pool and sub-pool belong to the described instance, which for a crosstab is the source report.
  // That instance has to outlive the description.
  description->pool = described->pool;
  description->subPool = described->subPool;
  description->marker = -1;
  description->allocations = KcListCreate(described->pool, described->subPool);
  description->entries = KcListCreate(described->pool, described->subPool);
  // Leaves a description without bands; the list that was created, if any, is still released by
  // gvFreeReportDescription.
  if (!description->allocations || !description->entries) return;
  Builder build(description);
  if (described->backgroundBand) build.Band(described->backgroundBand, GV_DESC_BACKGROUND, 0);
  for (const GVBandRecord* band = described->headerBands; band; band = band->next)
    build.Band(band, GV_DESC_HEADER, static_cast<int16_t>(band->headerIndex + 1));
  int16_t groups = 0;
  const GVGroupRecord* last = nullptr;
  for (const GVGroupRecord* group = described->groups; group; group = group->next) {
    // Counts up before the call, so the first group is number 1. `last` remembers where the
    // trailers have to start.
    build.GroupBand(group, true, ++groups);
    last = group;
  }
  if (described->detailBand) build.Band(described->detailBand, GV_DESC_DETAIL, 0);
  // Trailers run backwards through the groups, and the count falls after each use, so every
  // trailer gets its header's number: with two groups the headers are 1, 2 and the trailers 2, 1.
  for (const GVGroupRecord* group = last; group; group = group->previous) build.GroupBand(group, false, groups--);
  if (described->summaryBand) build.Band(described->summaryBand, GV_DESC_SUMMARY, 0);
  if (described->footerBand) build.Band(described->footerBand, GV_DESC_FOOTER, 0);
  if (described->foregroundBand) build.Band(described->foregroundBand, GV_DESC_FOREGROUND, 0);
}

void gvFreeReportDescription(GVReportDescription* description) {
  // A zeroed description has no pool and is left alone. The list pointers are cleared below, so a
  // second call finds nothing to free.
  if (!description || !description->pool) return;
  if (description->allocations) {
    for (void* block = KcListFirst(description->allocations); block; block = KcListNext(description->allocations))
      KcPoolFree(description->pool, block);
    KcListDestroy(description->allocations);
    description->allocations = nullptr;
  }
  if (description->entries) {
    for (void* entry = KcListFirst(description->entries); entry; entry = KcListNext(description->entries))
      KcPoolFree(description->pool, entry);
    KcListDestroy(description->entries);
    description->entries = nullptr;
  }
  description->definition = nullptr;
}

// The kind is tested before the cast because the column fields lie beyond the common object
// record. Some fields are written only when a font, a link or edit settings exist, so the entry
// must arrive zeroed.
void gvDescribeColumnObject(GVReportDescription*, const GVGobRecord* object, GVDescColumnEntry* entry) {
  if (!object || !entry || object->kind != GV_GOB_COLUMN) return;
  const auto* c = reinterpret_cast<const GVColumnGobRecord*>(object);
  entry->visible = textOf(object->visible);
  entry->name = object->name;
  entry->format = textOf(c->format);
  fontTexts(c->font, entry->font);
  entry->further[0] = textOf(c->effects.transparency);
  entry->further[1] = textOf(c->effects.blur);
  entry->further[2] = textOf(c->background.mode);
  backgroundTexts(c->background.slot, entry->background);
  tooltipTexts(object, entry->tooltip);
  entry->color = textOf(c->color);
  entry->width = textOf(c->width);
  entry->height = textOf(c->height);
  entry->x = textOf(c->x);
  entry->y = textOf(c->y);
  entry->alignment = textOf(c->alignment);
  entry->border = textOf(c->border);
  entry->tag = textOf(object->tag);
  entry->pointer = textOf(object->pointer);
  const wchar_t* link[3] = {};
  linkTexts(c->htmlLink, link);
  entry->htmlLink = link[0];
  entry->htmlLinkTarget = link[1];
  entry->htmlLinkArguments = link[2];
  entry->valueIsHtml = textOf(c->valueIsHtml);
  entry->appendedHtml = textOf(c->appendedHtml);
  entry->editFlags = c->editStyle;
  entry->editName = c->editName;
  entry->protect = textOf(c->protect);
  entry->rowInDetail = static_cast<int16_t>(c->rowInDetail + 1);
  entry->limit = c->limit;
  entry->columnNumber = c->columnNumber;
  // A column without a tab sequence gets one from its number, so column 3 reports 30; an explicit
  // value passes through unchanged.
  entry->tabSequence =
      c->tabSequence == GV_TAB_SEQUENCE_NONE ? static_cast<int16_t>(c->columnNumber * 10) : c->tabSequence;
  entry->bitmapName = (c->columnFlags & GV_COLUMN_BITMAPNAME) ? 1 : 0;
  entry->accelerator = c->accelerator;
  entry->display = displaySwitches(object->flags);
  entry->accessibleName = textOf(c->accessibleName);
  entry->accessibleDescription = textOf(c->accessibleDescription);
  entry->accessibleRole = c->accessibleRole;
  entry->gridBits = static_cast<int16_t>(c->gridBits & 3);
  // Keeps bits 4 to 7 in their places rather than shifting them down.
  entry->flagBits = static_cast<uint8_t>(object->flags & 0xF0);
  if (!c->editSettings) return;
  // The style bits decide which settings structure the untyped pointer is read as, so each case
  // must cast to the type that belongs to its style. Other styles leave the style fields as they
  // came in.
  switch (c->editStyle & GV_EDIT_STYLE_MASK) {
    case GV_EDIT_STYLE_EDIT: {
      const auto* edit = static_cast<const GVEditSettings*>(c->editSettings);
      entry->editFirstText = textOf(edit->format);
      entry->editOption = static_cast<int16_t>(edit->focusRectangle);
      break;
    }
    case GV_EDIT_STYLE_DDDW: {
      const auto* dddw = static_cast<const GVDddwSettings*>(c->editSettings);
      entry->dddwTexts[0] = dddw->name;
      entry->dddwTexts[1] = dddw->displayColumn;
      entry->dddwTexts[2] = dddw->dataColumn;
      entry->dddwPercentWidth = dddw->percentWidth;
      entry->dddwLines = dddw->lines;
      break;
    }
    case GV_EDIT_STYLE_CHECKBOX: {
      const auto* box = static_cast<const GVCheckboxSettings*>(c->editSettings);
      entry->editFirstText = box->text;
      entry->checkboxTexts[0] = box->on;
      entry->checkboxTexts[1] = box->off;
      entry->checkboxTexts[2] = box->other;
      break;
    }
    case GV_EDIT_STYLE_EDITMASK: {
      const auto* mask = static_cast<const GVEditMaskSettings*>(c->editSettings);
      entry->editMask = textOf(mask->mask);
      entry->editMaskSpinRange = mask->spinRange;
      entry->editOption = static_cast<int16_t>(mask->focusRectangle);
      // The focus rectangle is reported twice for an edit mask: in the option shared with the
      // other edit styles and as the first mask value.
      entry->editMaskValues[0] = static_cast<int16_t>(mask->focusRectangle);
      entry->editMaskValues[1] = mask->spinIncrement;
      entry->editMaskValues[2] = static_cast<int16_t>(mask->calendarFlags);
      break;
    }
    case GV_EDIT_STYLE_RICHEDIT:
      entry->editOption = static_cast<int16_t>(static_cast<const GVRichEditSettings*>(c->editSettings)->focusRectangle);
      break;
    default:
      break;
  }
}

// Follows the column version for the shared attributes, with the same need for a zeroed entry. The
// tab sequence is copied as it is, since there is no column number to derive one from, and the
// focus rectangle comes from an object flag instead of edit settings.
void gvDescribeTextObject(void*, const GVGobRecord* object, GVDescTextEntry* entry) {
  if (!object || !entry || object->kind != GV_GOB_TEXT) return;
  const auto* t = reinterpret_cast<const GVTextGobRecord*>(object);
  entry->visible = textOf(object->visible);
  entry->name = object->name;
  fontTexts(t->font, entry->font);
  entry->further[0] = textOf(t->effects.transparency);
  entry->further[1] = textOf(t->effects.blur);
  entry->further[2] = textOf(t->background.mode);
  backgroundTexts(t->background.slot, entry->background);
  tooltipTexts(object, entry->tooltip);
  entry->color = textOf(t->color);
  entry->alignment = textOf(t->alignment);
  entry->x = textOf(t->x);
  entry->y = textOf(t->y);
  entry->width = textOf(t->width);
  entry->height = textOf(t->height);
  entry->text = textOf(t->text);
  entry->border = textOf(t->border);
  entry->tag = textOf(object->tag);
  entry->pointer = textOf(object->pointer);
  const wchar_t* link[3] = {};
  linkTexts(t->htmlLink, link);
  entry->htmlLink = link[0];
  entry->htmlLinkTarget = link[1];
  entry->htmlLinkArguments = link[2];
  entry->valueIsHtml = textOf(t->valueIsHtml);
  entry->appendedHtml = textOf(t->appendedHtml);
  entry->display = displaySwitches(object->flags);
  entry->accessibleDescription = textOf(t->accessibleDescription);
  entry->accessibleName = textOf(t->accessibleName);
  entry->accessibleRole = t->accessibleRole;
  entry->tabSequence = t->tabSequence;
  entry->enabled = textOf(t->enabled);
  entry->focusRectangle = (object->flags & GV_GOB_FLAG_FOCUSRECT) ? 1 : 0;
}
