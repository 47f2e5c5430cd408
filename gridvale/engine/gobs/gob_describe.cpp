// Describe of the gob kinds other than the column: the common answers of the gob
// base, and text, computed field, bitmap, group box, ellipse, rectangle, round
// rectangle and line.
#include "gobs/gob_describe.h"

#include <windows.h>

#include <wchar.h>

#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_nested.h"
#include "gobs/report_requests.h"
#include "core/band_record.h"

namespace {

// The keywords told apart by their first letter at once: most of a kind's chain is
// passed without a call into the run-time.
bool is(const wchar_t* keyword, const wchar_t* name) { return keyword[0] == name[0] && wcscmp(keyword, name) == 0; }

// The table's own upper-case name of the attribute (ACCENT answered as BORDER), or null.
const wchar_t* keywordOf(const wchar_t* attribute, const GVGobKeywordTable& table) {
  // The lookup hands back the table's own entry, so the answer functions compare against
  // upper-case literals whatever case the caller's attribute had. A null result means the
  // attribute is not in this kind's table.
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, table);
  if (!entry) return nullptr;
  // ACCENT is folded into BORDER here, so the chains below test one word for both names.
  return is(entry->name, L"ACCENT") ? L"BORDER" : entry->name;
}

// Offers the attribute to one attribute object: true when that ended the describe,
// with its answer in `result`.
bool offered(GVAnswer answer, GVAnswer* result) {
  // Only NotMine lets the search go on. Failed also counts as an end: the object recognised the
  // attribute but could not answer it, and no later object may try.
  if (answer == GVAnswer::NotMine) return false;
  *result = answer;
  return true;
}

// Answers with a stored expression. It reports Answered whatever the value is, so a caller that
// wants another result for a missing expression must test for null first, as the ENABLED case of
// the button does.
GVAnswer answerValue(GVDescribeContext* context, const GVExprNode* value) {
  gvDescribeAppendValue(context, value, nullptr);
  return GVAnswer::Answered;
}

// A value that is absent when it has its default of 1 (visible, enabled).
GVAnswer answerValueOrOne(GVDescribeContext* context, const GVExprNode* value) {
  // A null expression means the attribute was left at its default, so the literal 1 is written in
  // its place.
  if (!value) gvDescribeAppend(context, L"1");
  else gvDescribeAppendValue(context, value, nullptr);
  return GVAnswer::Answered;
}

// Answers with the digit 1 or 0 from the record's common flag word. Kinds that keep bits in a word
// of their own (bitmapFlags, buttonFlags) cannot use it and test their own word.
GVAnswer answerFlag01(GVDescribeContext* context, const GVGobRecord* record, uint16_t bit) {
  gvDescribeAppend(context, record->flags & bit ? L"1" : L"0");
  return GVAnswer::Answered;
}

// Takes a masked flag word as it is: the callers pass `flags & BIT`, so any nonzero value means
// yes, not only 1. The text comes from gvDescribeAppendBoolean, not from the digits that
// answerFlag01 writes.
GVAnswer answerYesNo(GVDescribeContext* context, int flag) {
  gvDescribeAppendBoolean(context, flag);
  return GVAnswer::Answered;
}

GVAnswer answerLong(GVDescribeContext* context, long value) {
  gvDescribeAppendLong(context, value);
  return GVAnswer::Answered;
}

GVAnswer answerText(GVDescribeContext* context, const wchar_t* text) {
  // Null and empty text both answer "?", so the describe result gets some text for the attribute
  // in either case.
  gvDescribeAppend(context, text && text[0] ? text : L"?");
  return GVAnswer::Answered;
}

// The attribute names of a kind: its own table on a new line, then the tables of
// its attribute objects on the same line.
GVAnswer answerNames(GVDescribeContext* context, const GVGobKeywordTable& own,
                     std::initializer_list<const GVGobKeywordTable*> more) {
  gvDescribeAttributeNames(context, own.entries, own.count, 1, nullptr);
  for (const GVGobKeywordTable* table : more)
    gvDescribeAttributeNames(context, table->entries, table->count, 0, nullptr);
  return GVAnswer::Answered;
}

}  // namespace

// Expects the upper-case keyword from a table, because the comparison is case-sensitive and reads
// the first letter without a null check. NotMine tells the caller to go on with its own
// attributes; each other path has already appended its answer.
GVAnswer gvDescribeCommonGobAnswer(GVDescribeContext* context, const GVGobRecord* record, const wchar_t* keyword) {
  if (is(keyword, L"NAME")) return answerText(context, record->name);
  if (is(keyword, L"BAND")) return gvDescribeGobBand(context, record);
  if (is(keyword, L"SLIDELEFT")) return gvDescribeSlideLeft(context, record);
  if (is(keyword, L"SLIDEUP")) return gvDescribeSlideUp(context, record);
  // The visibility is fetched through gvWrittenVisibility with the instance instead of being read
  // from the record like pointer and tag. A null result answers 1.
  if (is(keyword, L"VISIBLE")) return answerValueOrOne(context, gvWrittenVisibility(context->instance, record));
  if (is(keyword, L"POINTER")) return answerValue(context, record->pointer);
  if (is(keyword, L"TAG")) return answerValue(context, record->tag);
  if (is(keyword, L"MOVEABLE")) return answerFlag01(context, record, GV_GOB_FLAG_MOVEABLE);
  if (is(keyword, L"RESIZEABLE")) return answerFlag01(context, record, GV_GOB_FLAG_RESIZEABLE);
  if (is(keyword, L"HIDESNAKED")) return answerFlag01(context, record, GV_GOB_FLAG_HIDESNAKED);
  if (is(keyword, L"SIZETODISPLAY")) return answerFlag01(context, record, GV_GOB_FLAG_SIZETODISPLAY);
  return GVAnswer::NotMine;
}

namespace {

GVAnswer commonAnswer(GVDescribeContext* context, const GVGobRecord* record, const wchar_t* keyword) {
  return gvDescribeCommonGobAnswer(context, record, keyword);
}

// The answers of the HTML link block (column, text, computed field, bitmap); not its
// own for another attribute.
GVAnswer linkAnswer(GVDescribeContext* context, const GVHtmlLink* link, const wchar_t* keyword) {
  // The link block itself may be null when a gob has no link. The three attributes are still
  // recognised then: the two expressions are passed on as null and the arguments answer "?".
  if (is(keyword, L"HTML.LINK")) return answerValue(context, link ? link->link : nullptr);
  if (is(keyword, L"HTML.LINKTARGET")) return answerValue(context, link ? link->target : nullptr);
  if (is(keyword, L"HTML.LINKARGS")) return answerText(context, link ? link->arguments : nullptr);
  return GVAnswer::NotMine;
}

// The box coordinates of the kinds that have them; not its own for another attribute.
template <class Record>
GVAnswer boxAnswer(GVDescribeContext* context, const Record* r, const wchar_t* keyword) {
  // A template because the records are separate types that merely share these field names. The
  // line gob has end points instead and does not call it.
  if (is(keyword, L"X")) return answerValue(context, r->x);
  if (is(keyword, L"Y")) return answerValue(context, r->y);
  if (is(keyword, L"HEIGHT")) return answerValue(context, r->height);
  if (is(keyword, L"WIDTH")) return answerValue(context, r->width);
  return GVAnswer::NotMine;
}

// The attribute objects of the kinds with a font (text, computed field, group box):
// true when one of them ended the describe, with the answer in `result`.
template <class Record>
bool fontGobObjectOffered(GVDescribeContext* context, Record* r, const wchar_t* attribute, GVAnswer* result) {
  // The attribute is passed as the caller wrote it, since no keyword of the gob's own table has
  // been looked up yet. The chain stops at the first object that answers or fails, so the order
  // decides who gets a name that two objects know.
  return offered(gvDescribeBackground(context, &r->background.mode, r->background.slot, GV_BG_PREFIX_GOB, attribute),
                 result) ||
         offered(gvDescribeEffects(context, &r->effects, attribute), result) ||
         offered(gvDescribeTooltip(context, r->head.tooltip, attribute), result) ||
         offered(gvDescribeFont(context, r->font, attribute), result);
}

// The accessibility answers; not its own for another attribute.
template <class Record>
GVAnswer accessibleAnswer(GVDescribeContext* context, const Record* r, const wchar_t* keyword) {
  if (is(keyword, L"ACCESSIBLENAME")) return answerValue(context, r->accessibleName);
  if (is(keyword, L"ACCESSIBLEDESCRIPTION")) return answerValue(context, r->accessibleDescription);
  if (is(keyword, L"ACCESSIBLEROLE")) return answerLong(context, r->accessibleRole);
  return GVAnswer::NotMine;
}

// The answers the text and the computed field give alike; not its own for another
// attribute.
template <class Record>
GVAnswer textLikeAnswer(GVDescribeContext* context, const Record* r, const wchar_t* keyword) {
  // These bits come from the common head, the same word that the common answers read through the
  // GVGobRecord pointer.
  const uint16_t flags = r->head.flags;
  if (is(keyword, L"COLOR")) return answerValue(context, r->color);
  if (is(keyword, L"ALIGNMENT")) return answerValue(context, r->alignment);
  if (is(keyword, L"BORDER")) return answerValue(context, r->border);
  if (is(keyword, L"ENABLED")) return answerValueOrOne(context, r->enabled);
  if (is(keyword, L"FOCUSRECTANGLE")) return answerYesNo(context, flags & GV_GOB_FLAG_FOCUSRECT);
  if (is(keyword, L"HEIGHT.AUTOSIZE")) return answerYesNo(context, flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE);
  if (is(keyword, L"HEIGHT.HASMINHEIGHT")) return answerYesNo(context, flags & GV_GOB_FLAG_HASMINHEIGHT);
  if (is(keyword, L"HTML.VALUEISHTML")) return answerValue(context, r->valueIsHtml);
  if (is(keyword, L"HTML.APPENDEDHTML")) return answerValue(context, r->appendedHtml);
  if (is(keyword, L"TABSEQUENCE")) return answerLong(context, r->tabSequence);
  // The accessibility names close the chain, so its NotMine is also the NotMine of this function.
  // A kind that calls textLikeAnswer need not ask accessibleAnswer itself.
  return accessibleAnswer(context, r, keyword);
}

int presentation(const GVDescribeContext* context) {
  // Without an instance the style counts as 0, so the tests of the presentation style still have a
  // value to compare.
  return context->instance ? context->instance->presentationStyle : 0;
}

bool isGridPresentation(const GVDescribeContext* context) {
  const int style = presentation(context);
  // Grid, crosstab and tree grid are treated alike here; this decides how a computed field answers
  // WIDTH.AUTOSIZE.
  return style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE;
}

// --- the kinds --------------------------------------------------------------------------

GVAnswer describeText(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  // The cast relies on the switch over `kind` in gvDescribeGobRecord. Calling this with a record
  // of another kind would read foreign memory as text fields.
  auto* r = reinterpret_cast<GVTextGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  // The attribute objects are asked before the kind's own table. The table lookup below ends the
  // describe for a name it does not hold, so asking them later would lose their attributes.
  if (fontGobObjectOffered(context, r, attribute, &result)) return result;
  const wchar_t* k = keywordOf(attribute, gvTextKeywords);
  // NotMine means the word is not in the table; Failed at the end means it is in the table but has
  // no answer. Both reach the caller of gvDescribeGobRecord as 1.
  if (!k) return GVAnswer::NotMine;
  // Assigning and testing in one step keeps the chain short: any result but NotMine, including
  // Failed, is returned at once.
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if ((result = linkAnswer(context, r->htmlLink, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, gvTextKeywords, {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvFontKeywords});
  if (is(k, L"TYPE")) return answerText(context, L"text");
  if (is(k, L"TEXT")) return answerValue(context, r->text);
  if ((result = textLikeAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  return GVAnswer::Failed;
}

// The column type word of a computed field's expression type.
const wchar_t* computeTypeWord(const GVExprNode* expression) {
  // A missing expression is switched on as code 0, which no case lists, so it answers "?" like an
  // unknown code. For example, code 299 gives "decimal" and 37 gives "char".
  switch (expression ? expression->code : 0) {
    case 34:
    case 37:
    case 38:
    case 42:
    case 43:
    case 350:
    case 357:
    case 359:
      return L"char";
    case 35:
    case 36:
      return L"number";
    case 39:
      return L"date";
    case 40:
      return L"time";
    case 41:
      return L"datetime";
    case 299:
      return L"decimal";
    default:
      return L"?";
  }
}

GVAnswer describeCompute(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVComputeGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  if (fontGobObjectOffered(context, r, attribute, &result)) return result;
  const wchar_t* k = keywordOf(attribute, gvComputeKeywords);
  if (!k) return GVAnswer::NotMine;
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if ((result = linkAnswer(context, r->htmlLink, k)) != GVAnswer::NotMine) return result;
  // WIDTH.AUTOSIZE, LINEREMOVE and MULTILINE depend on the presentation style of the instance, not
  // only on the record.
  const bool richText = presentation(context) == GV_PRESENTATION_RICHTEXT;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, gvComputeKeywords,
                       {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvEffectsKeywords, &gvFontKeywords});
  if ((result = textLikeAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"TYPE")) return answerText(context, L"compute");
  if (is(k, L"EXPRESSION")) return answerValue(context, r->expression);
  if (is(k, L"COLTYPE")) return answerText(context, computeTypeWord(r->expression));
  if (is(k, L"FORMAT")) return answerValue(context, r->format);
  if (is(k, L"WIDTH.AUTOSIZE")) {
    // The same attribute has two sources. In a rich-text presentation it is a flag bit and answers
    // 1 or 0; in the grid styles it is the number kept in `reserved2`, so a stored 3 answers 3. In
    // any other style the describe fails.
    if (richText) return answerFlag01(context, record, GV_GOB_FLAG_WIDTH_AUTOSIZE);
    if (isGridPresentation(context)) return answerLong(context, r->reserved2);
    return GVAnswer::Failed;
  }
  // Outside the rich-text presentation the stored value is not reported at all. The keyword is
  // known but the describe fails, which the caller can tell from a "no".
  if (is(k, L"LINEREMOVE")) return richText ? answerYesNo(context, r->lineRemove) : GVAnswer::Failed;
  if (is(k, L"MULTILINE")) return richText ? answerYesNo(context, r->multiLine) : GVAnswer::Failed;
  return GVAnswer::Failed;  // CROSSTAB.REPEAT is written and modified, never described
}

GVAnswer describeBitmap(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVBitmapGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  // A bitmap offers its attribute to the tooltip and effects objects only. Background and font
  // names therefore fall through to its own table.
  if (offered(gvDescribeTooltip(context, record->tooltip, attribute), &result) ||
      offered(gvDescribeEffects(context, &r->effects, attribute), &result))
    return result;
  const wchar_t* k = keywordOf(attribute, gvBitmapKeywords);
  if (!k) return GVAnswer::NotMine;
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if ((result = linkAnswer(context, r->htmlLink, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES")) return answerNames(context, gvBitmapKeywords, {&gvTooltipKeywords});
  if (is(k, L"TYPE")) return answerText(context, L"bitmap");
  if (is(k, L"FILENAME")) return answerValue(context, r->fileName);
  if (is(k, L"INVERT")) return answerValue(context, r->invert);
  if (is(k, L"BORDER")) return answerValue(context, r->border);
  if (is(k, L"TRANSPARENTCOLOR")) return answerValue(context, r->transparentColor);
  if (is(k, L"ROTATION")) return answerValue(context, r->rotation);
  if (is(k, L"PAGE")) return answerValue(context, r->page);
  if (is(k, L"ENABLED")) return answerValueOrOne(context, r->enabled);
  if (is(k, L"ORIGINALSIZE")) {
    // Read from the bitmap's own flag word, so answerFlag01, which looks at the common flags,
    // would test the wrong field.
    gvDescribeAppend(context, r->bitmapFlags & GV_BITMAP_ORIGINALSIZE ? L"1" : L"0");
    return GVAnswer::Answered;
  }
  // Unlike ORIGINALSIZE, this bit is in the common flag word shared with text and computed fields.
  if (is(k, L"FOCUSRECTANGLE")) return answerYesNo(context, record->flags & GV_GOB_FLAG_FOCUSRECT);
  if (is(k, L"HTML.APPENDEDHTML")) return answerValue(context, r->appendedHtml);
  if ((result = accessibleAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"TABSEQUENCE")) return answerLong(context, r->tabSequence);
  return GVAnswer::Failed;  // STRETCH is written and modified, never described
}

GVAnswer describeGroupBox(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVGroupBoxGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  // Uses the same four objects as text and computed field, but the remaining attributes are listed
  // here because the group box does not go through textLikeAnswer.
  if (fontGobObjectOffered(context, r, attribute, &result)) return result;
  const wchar_t* k = keywordOf(attribute, gvGroupBoxKeywords);
  if (!k) return GVAnswer::NotMine;
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, gvGroupBoxKeywords, {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvFontKeywords});
  if (is(k, L"TYPE")) return answerText(context, L"groupbox");
  if (is(k, L"TEXT")) return answerValue(context, r->text);
  if (is(k, L"COLOR")) return answerValue(context, r->color);
  if (is(k, L"BORDER")) return answerValue(context, r->border);
  if (is(k, L"HEIGHT.AUTOSIZE")) return answerYesNo(context, record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE);
  if ((result = accessibleAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  return GVAnswer::Failed;  // RIGHTTOLEFT is compiled and modified, never described
}

// The crosstab definition answers its three lists and its accessibility; the band,
// the crosstab-only flag and the source names are compiled and written only.
GVAnswer describeCrosstab(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVCrosstabGobRecord*>(record);
  const wchar_t* k = keywordOf(attribute, gvCrosstabKeywords);
  // No attribute objects and no common answers are asked for a crosstab, so NAME or BAND fail here
  // even though other kinds answer them. An unknown word gives Failed directly, as nobody is left
  // to try it.
  if (!k) return GVAnswer::Failed;
  if (is(k, L"COLUMNS")) return answerValue(context, r->columns);
  if (is(k, L"ROWS")) return answerValue(context, r->rows);
  if (is(k, L"VALUES")) return answerValue(context, r->values);
  GVAnswer result = accessibleAnswer(context, r, k);
  // NotMine is turned into Failed, so this describer has just two outcomes.
  return result == GVAnswer::NotMine ? GVAnswer::Failed : result;
}

// "border" is answered too, so that every attribute a button takes can be read back.
GVAnswer describeButton(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVButtonGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  if (fontGobObjectOffered(context, r, attribute, &result)) return result;
  const wchar_t* k = keywordOf(attribute, gvButtonKeywords);
  if (!k) return GVAnswer::NotMine;
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  // Asked before the button's own words. The order among these groups matters only if two of them
  // know the same keyword, in which case the earlier one wins.
  if ((result = accessibleAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, gvButtonKeywords,
                       {&gvGobBackgroundKeywords, &gvEffectsKeywords, &gvTooltipKeywords, &gvFontKeywords});
  if (is(k, L"TYPE")) return answerText(context, L"button");
  // A table built for each call from the record's current pointers. It borrows the expressions and
  // is gone on return, so a new expression attribute of the button needs just one more row, plus
  // its keyword in the button's table.
  struct {
    const wchar_t* name;
    const GVExprNode* value;
  } const values[] = {{L"ACTION", r->action},
                      {L"BORDER", r->border},
                      {L"COLOR", r->color},
                      {L"FILENAME", r->fileName},
                      {L"HTEXTALIGN", r->hTextAlign},
                      {L"VTEXTALIGN", r->vTextAlign},
                      {L"PAGE", r->page},
                      {L"ROTATION", r->rotation},
                      {L"TEXT", r->text},
                      {L"TRANSPARENTCOLOR", r->transparentColor}};
  for (const auto& entry : values)
    if (is(k, entry.name)) return answerValue(context, entry.value);
  // The button keeps these bits in a separate word. ENABLED is among them, so testing the common
  // flags instead would give unrelated bits.
  const uint16_t flags = r->buttonFlags;
  if (is(k, L"DEFAULTPICTURE")) return answerText(context, flags & GV_BUTTON_DEFAULTPICTURE ? L"1" : L"0");
  if (is(k, L"ORIGINALSIZE")) return answerText(context, flags & GV_BUTTON_ORIGINALSIZE ? L"1" : L"0");
  if (is(k, L"SUPPRESSEVENTPROCESSING")) return answerText(context, flags & GV_BUTTON_SUPPRESSEVENTS ? L"1" : L"0");
  // An expression takes precedence over the flag bit. With no expression the bit decides: set
  // answers 1, clear answers 0. This is why answerValueOrOne, which would answer 1 in both cases,
  // is not used.
  if (is(k, L"ENABLED"))
    return r->enabled ? answerValue(context, r->enabled) : answerText(context, flags & GV_BUTTON_ENABLED ? L"1" : L"0");
  if (is(k, L"TABSEQUENCE")) return answerLong(context, r->tabSequence);
  return GVAnswer::Failed;
}

// Ellipse, rectangle and round rectangle share their record's first part.
template <class Record>
GVAnswer describeClosedShape(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute,
                             const GVGobKeywordTable& table, const wchar_t* type) {
  // Record must match the record's kind; gvDescribeGobRecord picks the type, the keyword table and
  // the type word together, and the three have to stay in step.
  auto* r = reinterpret_cast<Record*>(record);
  GVAnswer result = GVAnswer::NotMine;
  // The shapes have a brush and a pen but no font or effects, so their object chain differs from
  // that of the text-like kinds. It still runs before the table lookup.
  if (offered(gvDescribeBackground(context, &r->background.mode, r->background.slot, GV_BG_PREFIX_GOB, attribute),
              &result) ||
      offered(gvDescribeTooltip(context, record->tooltip, attribute), &result) ||
      offered(gvDescribeBrush(context, &r->brush, attribute), &result) ||
      offered(gvDescribePen(context, &r->pen, attribute), &result))
    return result;
  const wchar_t* k = keywordOf(attribute, table);
  if (!k) return GVAnswer::NotMine;
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if ((result = boxAnswer(context, r, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, table,
                       {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvBrushKeywords, &gvPenKeywords});
  if (is(k, L"TYPE")) return answerText(context, type);
  // Decided at compile time: for the other shapes this block is discarded, so their records need
  // not have the two corner fields. An ordinary `if` would require them in each Record type.
  if constexpr (std::is_same_v<Record, GVRoundRectGobRecord>) {
    if (is(k, L"ELLIPSEHEIGHT")) return answerValue(context, r->ellipseHeight);
    if (is(k, L"ELLIPSEWIDTH")) return answerValue(context, r->ellipseWidth);
  }
  return GVAnswer::Failed;
}

GVAnswer describeLine(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  auto* r = reinterpret_cast<GVLineGobRecord*>(record);
  GVAnswer result = GVAnswer::NotMine;
  // A line has a pen but no brush, so brush attributes are not offered to an object here.
  if (offered(gvDescribeBackground(context, &r->background.mode, r->background.slot, GV_BG_PREFIX_GOB, attribute),
              &result) ||
      offered(gvDescribeTooltip(context, record->tooltip, attribute), &result) ||
      offered(gvDescribePen(context, &r->pen, attribute), &result))
    return result;
  const wchar_t* k = keywordOf(attribute, gvLineKeywords);
  if (!k) return GVAnswer::NotMine;
  // No box answers follow, because a line is stored as two end points. X and HEIGHT, for instance,
  // are not answered by this describer; X1 to Y2 are.
  if ((result = commonAnswer(context, record, k)) != GVAnswer::NotMine) return result;
  if (is(k, L"ATTRIBUTES"))
    return answerNames(context, gvLineKeywords, {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvPenKeywords});
  if (is(k, L"TYPE")) return answerText(context, L"line");
  if (is(k, L"X1")) return answerValue(context, r->x1);
  if (is(k, L"Y1")) return answerValue(context, r->y1);
  if (is(k, L"X2")) return answerValue(context, r->x2);
  if (is(k, L"Y2")) return answerValue(context, r->y2);
  return GVAnswer::Failed;
}

// The group at position `number` (from 1) whose header or trailer band is `band`.
int groupPosition(const GVInstance* instance, const GVBandRecord* band, bool* trailer) {
  // Counting starts at 1 and moves on with the list, so 0 is free to mean that no group owns the
  // band.
  int number = 1;
  for (GVGroupRecord* group = instance->groups; group; group = group->next, ++number) {
    // The header and trailer bands lie inside the group record, so a band is identified by its
    // address. A copy of a band record would not be found.
    if (band == &group->header) {
      *trailer = false;
      return number;
    }
    if (band == &group->trailer) {
      *trailer = true;
      return number;
    }
  }
  // `*trailer` is left untouched on this path; the caller sets it beforehand and tests the number
  // first.
  return 0;
}

}  // namespace

const wchar_t* gvDescribeBandWord(GVInstance* instance, const GVBandRecord* band, wchar_t* buffer, int capacity) {
  // wsprintfW is given no buffer size, so the room is checked up front. The longest form,
  // "tree.level." with ten digits and the terminating null, takes 11 + 10 + 1 = 22 characters,
  // which fits in 24.
  if (!instance || !band || !buffer || capacity < 24) return nullptr;
  // Fixed bands return a literal and leave the buffer unwritten, so callers must use the returned
  // pointer and not the buffer. Since `band` is not null here, a band that the instance lacks
  // cannot match by accident.
  if (band == instance->detailBand) return L"detail";
  if (band == instance->footerBand) return L"footer";
  if (band == instance->summaryBand) return L"summary";
  if (band == instance->backgroundBand) return L"background";
  if (band == instance->foregroundBand) return L"foreground";
  const GVBandRecord* headers = instance->headerBands;
  for (const GVBandRecord* header = headers; header; header = header->next) {
    if (header != band) continue;
    // A lone header band is plain "header". With several, each one gets a number made from its
    // zero-based headerIndex, not from its place in the list: index 1 gives "header[2]".
    if (!headers->next) return L"header";
    wsprintfW(buffer, L"header[%d]", band->headerIndex + 1);
    return buffer;
  }
  bool trailer = false;
  const int number = groupPosition(instance, band, &trailer);
  // The band belongs to none of the instance's bands or groups. Null leaves the choice of a
  // substitute text to the caller.
  if (!number) return nullptr;
  const bool tree = gvReportShowsTree(instance);
  // The tree wording replaces the header form only. For the second group the header is "header.2",
  // or "tree.level.2" when the report shows a tree, while the trailer is "trailer.2" in both.
  wsprintfW(buffer, trailer ? L"trailer.%d" : tree ? L"tree.level.%d" : L"header.%d", number);
  return buffer;
}

GVAnswer gvDescribeGobBand(GVDescribeContext* context, const GVGobRecord* record) {
  // The word may point into this local buffer, so it has to be appended before the function
  // returns. Its 32 characters meet the minimum that gvDescribeBandWord demands.
  wchar_t buffer[32];
  const wchar_t* word =
      record ? gvDescribeBandWord(context->instance, record->band, buffer, static_cast<int>(std::size(buffer)))
             : nullptr;
  // A null record and a band without a word both answer "?" and still count as answered.
  gvDescribeAppend(context, word ? word : L"?");
  return GVAnswer::Answered;
}

GVAnswer gvDescribeSlideLeft(GVDescribeContext* context, const GVGobRecord* record) {
  // A null record is accepted and answers "?", whereas the flag answers of the common chain read
  // the record directly.
  if (!record) gvDescribeAppend(context, L"?");
  else gvDescribeAppendBoolean(context, record->flags & GV_GOB_FLAG_SLIDELEFT);
  return GVAnswer::Answered;
}

GVAnswer gvDescribeSlideUp(GVDescribeContext* context, const GVGobRecord* record) {
  // The "all above" bit is tested first, so it wins if both slide bits are set; with neither set
  // the answer is "no".
  if (!record) gvDescribeAppend(context, L"?");
  else if (record->flags & GV_GOB_FLAG_SLIDEUP_ALL) gvDescribeAppend(context, L"allabove");
  else if (record->flags & GV_GOB_FLAG_SLIDEUP_DIRECTLY) gvDescribeAppend(context, L"directlyabove");
  else gvDescribeAppend(context, L"no");
  return GVAnswer::Answered;
}

int gvDescribeGobRecord(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute) {
  // A missing argument gives 1 before anything is appended to the context.
  if (!context || !record || !attribute) return 1;
  // The kind alone selects the record type the describers cast to, so a new kind must be added
  // here with the describer that matches its layout. Describers that return a GVAnswer are wrapped
  // to give 0 or 1; the others return that int already.
  switch (record->kind) {
    case GV_GOB_BITMAP:
      return gvAnswerAsReport(describeBitmap(context, record, attribute));
    case GV_GOB_COLUMN:
      // The -1 makes the column number come from the record, as a column gob is at hand here.
      return gvDescribeColumn(context, record, attribute, -1);
    case GV_GOB_COMPUTE:
      return gvAnswerAsReport(describeCompute(context, record, attribute));
    case GV_GOB_ELLIPSE:
      return gvAnswerAsReport(
          describeClosedShape<GVEllipseGobRecord>(context, record, attribute, gvEllipseKeywords, L"ellipse"));
    case GV_GOB_LINE:
      return gvAnswerAsReport(describeLine(context, record, attribute));
    case GV_GOB_RECTANGLE:
      return gvAnswerAsReport(
          describeClosedShape<GVRectGobRecord>(context, record, attribute, gvRectKeywords, L"rectangle"));
    case GV_GOB_ROUNDRECTANGLE:
      return gvAnswerAsReport(describeClosedShape<GVRoundRectGobRecord>(context, record, attribute, gvRoundRectKeywords,
                                                                        L"roundrectangle"));
    case GV_GOB_TEXT:
      return gvAnswerAsReport(describeText(context, record, attribute));
    case GV_GOB_GROUPBOX:
      return gvAnswerAsReport(describeGroupBox(context, record, attribute));
    case GV_GOB_BUTTON:
      return gvAnswerAsReport(describeButton(context, record, attribute));
    case GV_GOB_REPORT:
      return gvDescribeReportGob(context, record, attribute);
    case GV_GOB_OLE:
      return gvDescribeOleGob(context, record, attribute);
    case GV_GOB_TABLEBLOB:
      return gvDescribeTableBlobGob(context, record, attribute);
    case GV_GOB_INKPIC:
      return gvDescribeInkPicGob(context, record, attribute);
    case GV_GOB_CROSSTAB:
      return gvAnswerAsReport(describeCrosstab(context, record, attribute));
    case GV_GOB_GRAPH:
      return gvDescribeGraphGob(context, record, attribute);
    default:
      return 1;  // other kinds answer no attribute here
  }
}
