// The band and group sections of the source syntax, band references and the
// by-lists of groups.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "expr/expr_parser.h"
#include "gobs/gob_compile.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"
#include "rowstore/table_data.h"

namespace {

// A band name against one of the names it may have; inline, as every object's "band="
// is read here (the run-time's wcscmp is a call into another module).
bool sameText(const wchar_t* text, const wchar_t* name) {
  // The terminator is tested only after the two characters match, so neither pointer runs past its
  // end: "header" against "header.1" stops at the terminator against "." and gives false. The
  // comparison is exact in case, so callers pass a lower-cased name.
  for (; *text == *name; ++text, ++name)
    if (!*text) return true;
  return false;
}

// Taken from the record's own field, so that the local copies below and the memcpy calls into a
// band stay the same size if the field changes.
constexpr size_t kBackgroundBytes = sizeof(GVBandRecord::background);

enum class BandKind { kDetail, kFooter, kSummary, kHeader };

// Rich text changes which attributes a band accepts: detail, header and footer then take text= but
// no height or pointer, the summary keeps height and pointer, and the autosize height is refused
// for all four.
bool richText(const GVCompileContext* context) {
  return context->instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
}

// Replaces a kept pointer text of a band record (a scanner token record).
void keepPointer(GVCompileContext* context, void*& slot, KcLexToken* token) {
  // The old token is dropped before the slot is overwritten, as the slot is what holds it. A null
  // `token` is allowed and clears the slot, which a repeated header section without a pointer
  // relies on.
  if (slot) gvSyntaxDrop(context, static_cast<KcLexToken*>(slot));
  slot = token;
}

// What a band section collects; DETAIL, FOOTER and SUMMARY store at once, HEADER
// at the end so that a repeated section resets what it does not give.
struct BandValues {
  // These initial values are what a header band ends up with for each attribute its section leaves
  // out.
  int32_t height = 0;
  int16_t autoSize = 0;
  KcLexToken* pointer = nullptr;
  uint8_t background[kBackgroundBytes] = {};
};

// Reads one band attribute (after the word); false on error.
bool readBandAttribute(GVCompileContext* context, BandKind kind, int16_t token, GVBandRecord* band,
                       BandValues& values) {
  const bool rich = richText(context);
  const bool restricted = rich && kind != BandKind::kSummary;
  int16_t error = 0;
  switch (token) {
    case GV_BANDKW_HEIGHT: {
      int32_t height = 0;
      // The integer reader answers nonzero on failure, so nothing is stored unless a number was
      // really read.
      if (restricted || gvSyntaxTakeInteger(context, &height)) return false;
      if (kind == BandKind::kHeader) values.height = height;
      else band->height = height;
      return true;
    }
    case GV_BANDKW_HEIGHT_AUTOSIZE: {
      if (rich) return false;
      const int16_t on = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
      if (error) return false;
      if (kind == BandKind::kHeader) values.autoSize = on;
      else band->autoSize = on;
      return true;
    }
    case GV_BANDKW_POINTER: {
      if (restricted) return false;
      KcLexToken* text = gvSyntaxTake(context, KC_LEX_STRING);
      if (!text) return false;
      context->instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
      if (kind == BandKind::kHeader) {
        // Until the header section has ended, the token belongs to `values`; with pointer= given
        // twice, the first token is dropped and the last one wins.
        if (values.pointer) gvSyntaxDrop(context, values.pointer);
        values.pointer = text;
      } else {
        keepPointer(context, band->pointer, text);
      }
      return true;
    }
    case GV_BANDKW_TEXT: {
      if (!rich || kind == BandKind::kSummary) return false;
      GVRichTextSettings* settings = gvSyntaxRichTextSettings(context);
      wchar_t* text = gvSyntaxTakeString(context);
      if (!settings || !text) return false;
      // A reference to the chosen setting, so that freeing the earlier text and storing the new
      // one work on the same field.
      wchar_t*& field = kind == BandKind::kDetail   ? settings->detailText
                        : kind == BandKind::kHeader ? settings->headerText
                                                    : settings->footerText;
      if (field) KcPoolFree(context->pool, field);
      field = text;
      return true;
    }
    default:
      return false;
  }
}

// Reads attributes until the next token is no word; the closing ")" stays for the section loop to
// take. A null band, as when no record could be had, is an error before anything is read.
int parseBand(GVCompileContext* context, BandKind kind, GVBandRecord* band, BandValues& values) {
  if (!band) return 1;
  // A header's background goes to the local copy, since its band may only change once the whole
  // section has been read; the other bands are written directly.
  void* background = kind == BandKind::kHeader ? values.background : band->background;
  for (;;) {
    if (KcLexNextKind(context->scanner) != KC_LEX_WORD) return 0;
    // The background attributes are the graphic objects' reader's.
    const int taken = gvSyntaxTakeBackgroundAttribute(context, background);
    // The answer has three cases: 0 is an error inside a background attribute, above 0 means one
    // was read, and below 0 means the word is something else and is still there for the keyword
    // lookup.
    if (taken == 0) return 1;
    if (taken > 0) continue;
    KcLexToken* word = nullptr;
    const int16_t token = gvSyntaxTakeKeyword(context, gvBandKeywords, GV_BAND_KEYWORD_COUNT, &word);
    gvSyntaxDrop(context, word);
    if (token < 0 || !gvSyntaxTakeEquals(context)) return 1;
    if (!readBandAttribute(context, kind, token, band, values)) return 1;
  }
}

}  // namespace

// Stores straight into the band, so a second section changes only what it names: detail(height=80)
// followed by one that gives only a pointer leaves the height at 80. `values` is there only
// because the shared reader asks for it.
int gvSyntaxParseDetail(GVCompileContext* context) {
  BandValues values;
  return parseBand(context, BandKind::kDetail, context->instance->detailBand, values);
}

int gvSyntaxParseFooter(GVCompileContext* context) {
  BandValues values;
  return parseBand(context, BandKind::kFooter, context->instance->footerBand, values);
}

int gvSyntaxParseSummary(GVCompileContext* context) {
  BandValues values;
  return parseBand(context, BandKind::kSummary, context->instance->summaryBand, values);
}

// `index` is the number in "header[n]", or 1 without brackets. From 2 up it asks for an extra
// header record; anything lower means the first header band.
int gvSyntaxParseHeader(GVCompileContext* context, int index) {
  GVInstance* instance = context->instance;
  GVBandRecord* band = index >= 2 ? gvNewExtraHeaderBandRecord(instance, index) : instance->headerBands;
  BandValues values;
  // The band's fields have not been touched yet, so a failed section leaves them as they were;
  // only the collected pointer token has to be dropped.
  if (parseBand(context, BandKind::kHeader, band, values)) {
    if (values.pointer) gvSyntaxDrop(context, values.pointer);
    return 1;
  }
  memcpy(band->background, values.background, kBackgroundBytes);
  band->height = values.height;
  band->autoSize = values.autoSize;
  // The token passes to the band here. When the section gave no pointer, this puts null in place
  // of an earlier one.
  keepPointer(context, band->pointer, values.pointer);
  // The stored index counts from 0: "header[3]" gives 2, and a plain "header" gives 0.
  band->headerIndex = static_cast<int16_t>(index >= 2 ? index - 1 : 0);
  return 0;
}

// --- band references --------------------------------------------------------------

namespace {

// Takes the closing "]" of an index; a glued "])" or "]," gives its second
// character back to the scanner.
bool takeCloseBracket(GVCompileContext* context) {
  KcLexToken* close = gvSyntaxTake(context, KC_LEX_PUNCT);
  if (!close) return false;
  bool closed = wcscmp(close->text, L"]") == 0;
  if (!closed && (wcscmp(close->text, L"])") == 0 || wcscmp(close->text, L"],") == 0))
    closed = KcLexBackUp(context->scanner, 1) != 0;
  gvSyntaxDrop(context, close);
  return closed;
}

// The level number after "header." or "trailer."; -1 when it is no number.
int levelAfter(const wchar_t* text) { return gvDigitsToInt(text); }

}  // namespace

// Reads a lower-cased name and an optional "[n]", then looks for the band. Without a band it
// returns null and sets `*error` to 1, but it does not clear `*error` on success, so the caller
// must start it at 0.
GVBandRecord* gvSyntaxTakeBand(GVCompileContext* context, int16_t* error) {
  int16_t failed = 0;
  wchar_t* name = gvSyntaxTakeNameLower(context, &failed);
  if (!name) {
    if (error) *error = 1;
    return nullptr;
  }
  GVInstance* instance = context->instance;
  int index = 0;
  bool indexed = false;
  if (KcLexToken* punct = gvSyntaxTake(context, KC_LEX_PUNCT)) {
    if (sameText(punct->text, L"[")) {
      gvSyntaxDrop(context, punct);
      int32_t value = 0;
      if (gvSyntaxTakeInteger(context, &value) || !takeCloseBracket(context)) failed = 1;
      index = value;
      indexed = true;
    } else {
      // The punctuation may belong to whatever follows the band name, so it goes back to the
      // scanner unless it opens an index.
      gvSyntaxPushBack(context, punct);
    }
  }
  GVBandRecord* band = nullptr;
  if (!failed) {
    if (sameText(name, L"header")) {
      band = indexed ? gvFindHeaderBandRecord(instance, index) : instance->headerBands;
    } else if (indexed) {
      // Only "header" takes an index; "detail[1]" ends without a band and so as an error.
      band = nullptr;
    } else if (sameText(name, L"detail")) {
      band = instance->detailBand;
    } else if (sameText(name, L"footer")) {
      band = instance->footerBand;
    } else if (sameText(name, L"summary")) {
      band = instance->summaryBand;
    } else if (sameText(name, L"background") || sameText(name, L"foreground")) {
      band = name[0] == L'b' ? gvNewBackgroundBandRecord(instance) : gvNewForegroundBandRecord(instance);
      // These two band records can be made on first reference, so a report object that already
      // exists needs a band object for the new one too.
      if (band && instance->report) instance->report->CreateBandObjectFor(band);
    } else {
      const bool header = wcsncmp(name, L"header.", 7) == 0;
      const bool trailer = wcsncmp(name, L"trailer.", 8) == 0;
      int level = header ? levelAfter(name + 7) : trailer ? levelAfter(name + 8) : -1;
      if (level >= 0) {
        // While sections are read, levels are kept as the source writes them, so "header.1" looks
        // for level 1. gvSyntaxFinish renumbers the groups from 0 and clears the flag; after that
        // the same text must look for level 0.
        if (!context->levelsAsWritten) --level;
        GVGroupRecord* group = gvFindGroupRecord(instance, level);
        if (group) band = header ? &group->header : &group->trailer;
      }
    }
  }
  KcPoolFree(context->pool, name);
  if (!band && error) *error = 1;
  return band;
}

// --- groups -----------------------------------------------------------------------

GVExprNode** gvSyntaxTakeGroupBy(GVCompileContext* context, uint16_t* count) {
  if (count) *count = 0;
  if (!gvSyntaxTakeToken(context, KC_LEX_OPEN)) return nullptr;
  // Without a table there are no columns, and every plain number is then refused.
  const int columns = context->instance->rowData ? context->instance->rowData->ColumnCount() : 0;
  GVExprNode** items = nullptr;
  uint16_t used = 0;
  uint16_t room = 0;
  for (;;) {
    if (gvSyntaxTakeToken(context, KC_LEX_CLOSE)) break;
    GVExprNode* item = nullptr;
    if (KcLexNextKind(context->scanner) == KC_LEX_STRING) {
      int16_t error = 0;
      item = gvSyntaxTakeExpression(context, &error, GV_ATTR_ANY);
    } else {
      int32_t column = 0;
      if (!gvSyntaxTakeInteger(context, &column) && column >= 1 && column <= columns) {
        wchar_t text[16];
        // A column number is turned into expression text, so 3 becomes "#3" and takes the same
        // path as a written expression. The longest result, "#2147483647", is 11 characters and
        // fits the buffer.
        wsprintfW(text, L"#%d", column);
        item = gvSyntaxParseOrPlaceholder(context, text, GV_ATTR_ANY, 0);
      }
    }
    // The count has 16 bits, so a 65536th entry is refused. Testing this before the block grows
    // also keeps `room` from wrapping: in steps of 5 it reaches exactly 65535.
    if (!item || used == 0xFFFF) {
      if (item) gvFreeAttrExpr(context, item);
      for (uint16_t i = 0; i < used; ++i) gvFreeAttrExpr(context, items[i]);
      if (items) KcPoolFree(context->pool, items);
      return nullptr;
    }
    if (used == room) {
      room = static_cast<uint16_t>(room + 5);
      // The result gets its own variable, so that `items` is still at hand for freeing the entries
      // when the block cannot grow.
      auto* grown =
          static_cast<GVExprNode**>(KcPoolRealloc(context->pool, items, room * sizeof(GVExprNode*), context->sub));
      if (!grown) {
        gvFreeAttrExpr(context, item);
        for (uint16_t i = 0; i < used; ++i) gvFreeAttrExpr(context, items[i]);
        if (items) KcPoolFree(context->pool, items);
        return nullptr;
      }
      items = grown;
    }
    items[used++] = item;
    // The result is not checked, so commas are optional, and one before the closing bracket is
    // accepted.
    gvSyntaxTakeComma(context);
  }
  // gvSyntaxParseGroup takes null for an error, so by=() needs a real block although its count is
  // 0.
  if (!items) {
    // An empty list: a valid block of no entries.
    items = static_cast<GVExprNode**>(KcPoolAlloc(context->pool, sizeof(GVExprNode*), context->sub));
  }
  if (count) *count = used;
  return items;
}

namespace {

// Here the pointer is a compiled expression, while the plain bands store a scanner token in the
// same untyped record field. keepPointer would drop it as a token, so it must not be used on a
// group's bands.
struct GroupBand {
  uint8_t background[kBackgroundBytes] = {};
  int32_t height = 0;
  int16_t autoSize = 0;
  GVExprNode* pointer = nullptr;
};

void storeGroupBand(GVBandRecord& band, const GroupBand& values) {
  memcpy(band.background, values.background, kBackgroundBytes);
  band.height = values.height;
  band.autoSize = values.autoSize;
  band.pointer = values.pointer;
}

}  // namespace

// Collects all attributes in locals and makes the group record only at the end, so a failed
// section adds no group.
int gvSyntaxParseGroup(GVCompileContext* context) {
  GVInstance* instance = context->instance;
  // Column numbers in the by-list are checked against the table, so the table section must come
  // before any group section.
  if (!instance->rowData) return 1;
  GroupBand header;
  GroupBand trailer;
  GVExprNode** by = nullptr;
  uint16_t byCount = 0;
  bool byGiven = false;
  int32_t level = 0;
  int16_t newPage = 0, resetPageCount = 0, headerSuppress = 0;
  wchar_t* sort = nullptr;
  bool failed = false;
  while (!failed && KcLexNextKind(context->scanner) == KC_LEX_WORD) {
    // The same word is offered first as a header and then as a trailer background attribute; only
    // when both answer below 0 is it looked up as a group keyword.
    int taken = gvSyntaxTakeGroupBandBackground(context, nullptr, header.background, 2);
    if (taken < 0) taken = gvSyntaxTakeGroupBandBackground(context, nullptr, trailer.background, 3);
    if (taken == 0) {
      failed = true;
      break;
    }
    if (taken > 0) continue;
    KcLexToken* word = nullptr;
    const int16_t token = gvSyntaxTakeKeyword(context, gvGroupKeywords, GV_GROUP_KEYWORD_COUNT, &word);
    gvSyntaxDrop(context, word);
    if (token < 0 || !gvSyntaxTakeEquals(context)) {
      failed = true;
      break;
    }
    // The boolean and expression readers report through `error`, the integer and string readers
    // through their result; the test after the switch joins the two.
    int16_t error = 0;
    switch (token) {
      case GV_GRPKW_BY:
        if (by) KcPoolFree(context->pool, by);
        by = gvSyntaxTakeGroupBy(context, &byCount);
        byGiven = by != nullptr;
        failed = !by;
        break;
      case GV_GRPKW_LEVEL:
        failed = gvSyntaxTakeInteger(context, &level) != 0;
        break;
      case GV_GRPKW_HEADER_HEIGHT:
        failed = gvSyntaxTakeInteger(context, &header.height) != 0;
        break;
      case GV_GRPKW_TRAILER_HEIGHT:
        failed = gvSyntaxTakeInteger(context, &trailer.height) != 0;
        break;
      case GV_GRPKW_HEADER_HEIGHT_AUTOSIZE:
        header.autoSize = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
        break;
      case GV_GRPKW_TRAILER_HEIGHT_AUTOSIZE:
        trailer.autoSize = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
        break;
      case GV_GRPKW_HEADER_POINTER:
      case GV_GRPKW_TRAILER_POINTER: {
        GVExprNode* pointer = gvSyntaxInternConstant(context, gvSyntaxTakeExpression(context, &error, GV_ATTR_POINTER));
        (token == GV_GRPKW_HEADER_POINTER ? header.pointer : trailer.pointer) = pointer;
        instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
        break;
      }
      case GV_GRPKW_HEADER_SUPPRESS:
        headerSuppress = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
        break;
      case GV_GRPKW_NEWPAGE:
        newPage = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
        break;
      case GV_GRPKW_RESETPAGECOUNT:
        resetPageCount = static_cast<int16_t>(gvSyntaxTakeBoolean(context, &error));
        break;
      case GV_GRPKW_SORT:
        if (sort) KcPoolFree(context->pool, sort);
        sort = gvSyntaxTakeString(context);
        failed = !sort;
        break;
      default:
        failed = true;
        break;
    }
    if (error) failed = true;
  }
  // Level 0 stands both for a missing level= and for one written as 0, and both are refused. The
  // range test makes the 16-bit cast below exact. An empty by-list passes, a missing one does not.
  if (failed || !byGiven || level == 0 || level < -32768 || level > 32767) {
    if (by) KcPoolFree(context->pool, by);
    if (sort) KcPoolFree(context->pool, sort);
    return 1;
  }
  GVGroupRecord* group = gvNewGroupRecord(instance, static_cast<int16_t>(level), by, byCount);
  // Only the list block is freed, whether or not the record was made; on success the expressions
  // live on in the group.
  KcPoolFree(context->pool, by);
  if (!group) {
    if (sort) KcPoolFree(context->pool, sort);
    return 1;
  }
  storeGroupBand(group->header, header);
  storeGroupBand(group->trailer, trailer);
  group->newPage = static_cast<uint8_t>(newPage);
  group->resetPageCount = static_cast<uint8_t>(resetPageCount);
  group->headerSuppress = static_cast<uint8_t>(headerSuppress);
  if (sort && context->exprContext) {
    GVExprContext* expr = context->exprContext;
    const wchar_t* saved = expr->text;
    // The sort string stands in as the context's text just while the node is made. The old text
    // must be back before anything else uses the context, because the string is freed below.
    expr->text = sort;
    GVExprNode* key = gvExprNewNode(expr, GV_ATTR_TEXT);
    expr->text = saved;
    auto* record = static_cast<GVGroupSort*>(gvInstanceAlloc(instance, sizeof(GVGroupSort)));
    if (key && record) {
      // The whole sort string becomes one entry, marked as text not yet compiled; its keys and
      // directions are not split up here.
      key->flags |= GV_EXPR_FLAG_PLACEHOLDER;
      record->count = 1;
      record->entries[0].key = key;
      record->entries[0].descending = 0;
      group->sort = record;
    }
  }
  if (sort) KcPoolFree(context->pool, sort);
  // Reached only once the record exists, so failed sections are not counted.
  if (context->exprContext) ++context->exprContext->groupCount;
  return 0;
}
