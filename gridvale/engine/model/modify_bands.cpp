// Modify of bands and groups: their heights, auto-size marks, mouse pointers, the
// rich-text parts' texts and their backgrounds.
#include <windows.h>

#include <wchar.h>

#include "core/instance.h"
#include "expr/section_readers.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_modify.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_list.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/modify_internal.h"
#include "model/rich_text_settings.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"

namespace {

GVExprNode** backgroundSlots(GVBandRecord* band) {
  return band ? reinterpret_cast<GVBackgroundBlock*>(band->background)->slot : nullptr;
}

// A height: 0 or more. A negative height cannot be laid out and is refused.
bool takeHeight(GVModifyContext* context, int32_t* height) { return gvModifyTakeLong(context, height) && *height >= 0; }

bool takeBoolean(GVModifyContext* context, bool* value) {
  int16_t error = 0;
  const int flag = gvModifyTakeBoolean(context, &error);
  if (error) return false;
  *value = flag != 0;
  return true;
}

// A band's mouse pointer replaced by a new value of the pointer kind.
bool takePointer(GVModifyContext* context, void** slot) {
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, GV_ATTR_POINTER);
  if (error || !value) return false;
  gvModifyFreeExpr(context, static_cast<GVExprNode*>(*slot));
  *slot = value;
  context->instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
  gvModifyInvalidateWindow(context->instance, FALSE);
  return true;
}

// The rich-text part a band stands for: 0 detail, 1 header, 2 footer; -1 for none.
int richTextPart(const GVInstance* instance, const GVBandRecord* band) {
  if (band == instance->detailBand) return 0;
  if (band == instance->headerBands) return 1;
  if (band == instance->footerBand) return 2;
  return -1;
}

int modifyRichText(GVModifyContext* context, GVBandRecord* band) {
  GVInstance* instance = context->instance;
  const int part = richTextPart(instance, band);
  if (instance->presentationStyle != GV_PRESENTATION_RICHTEXT || part < 0) return 0;
  wchar_t* text = gvModifyTakeString(context);
  if (!text) return 0;
  GVRichTextSettings* settings = instance->richTextSettings;
  if (!settings) {
    settings = static_cast<GVRichTextSettings*>(gvInstanceAlloc(instance, sizeof(GVRichTextSettings)));
    if (!settings) {
      KcPoolFree(context->pool, text);
      return 0;
    }
    instance->richTextSettings = settings;
  }
  wchar_t*& field = part == 0 ? settings->detailText : part == 1 ? settings->headerText : settings->footerText;
  if (HWND window = instance->window) {
    // The control shows the part being replaced, then the detail part again.
    SendMessageW(window, 3023, 0, 0);
    SendMessageW(window, 3001, 0, 0);
    if (part == 1) SendMessageW(window, 3057, 0, 0);
    if (part == 2) SendMessageW(window, 3058, 0, 0);
    SendMessageW(window, 3050, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    if (part != 0) SendMessageW(window, 3059, 0, 0);
  }
  if (field) KcPoolFree(context->pool, field);
  field = text;
  return 1;
}

}  // namespace

int gvModifyBand(GVModifyContext* context, GVBand* band, const wchar_t* attribute) {
  if (!context || !band || !band->Record() || !attribute || !context->instance) return -1;
  GVBandRecord* record = band->Record();
  const int background =
      gvModifyBackground(context, nullptr, nullptr, backgroundSlots(record), GV_BG_PREFIX_NONE, attribute);
  if (background >= 0) return background;
  const int16_t token = gvLookupKeyword(attribute, gvBandKeywords, GV_BAND_KEYWORD_COUNT);
  if (token < 0) return -1;
  if (token == GV_BANDKW_TEXT && band->KindCode() == GV_BAND_SUMMARY) return -1;
  if (!gvModifyTakeEquals(context)) return 0;
  switch (token) {
    case GV_BANDKW_HEIGHT: {
      int32_t height = 0;
      if (!takeHeight(context, &height)) return 0;
      record->height = height;
      context->flags.relayoutMark = 1;
      return 1;
    }
    case GV_BANDKW_HEIGHT_AUTOSIZE: {
      bool on = false;
      if (!takeBoolean(context, &on)) return 0;
      record->autoSize = on ? 1 : 0;
      context->rowLayout = 1;
      return 1;
    }
    case GV_BANDKW_POINTER:
      return takePointer(context, &record->pointer) ? 1 : 0;
    default:
      return modifyRichText(context, record);
  }
}

int gvModifyGroup(GVModifyContext* context, GVGroup* group, const wchar_t* attribute) {
  if (!context || !group || !group->Record() || !attribute || !context->instance) return -1;
  GVGroupRecord* record = group->Record();
  int answer =
      gvModifyBackground(context, nullptr, nullptr, backgroundSlots(&record->header), GV_BG_PREFIX_HEADER, attribute);
  if (answer < 0)
    answer = gvModifyBackground(context, nullptr, nullptr, backgroundSlots(&record->trailer), GV_BG_PREFIX_TRAILER,
                                attribute);
  if (answer >= 0) return answer;
  const int16_t token = gvLookupKeyword(attribute, gvGroupKeywords, GV_GROUP_KEYWORD_COUNT);
  switch (token) {
    case GV_GRPKW_HEADER_HEIGHT:
    case GV_GRPKW_TRAILER_HEIGHT:
    case GV_GRPKW_HEADER_HEIGHT_AUTOSIZE:
    case GV_GRPKW_TRAILER_HEIGHT_AUTOSIZE:
    case GV_GRPKW_HEADER_SUPPRESS:
    case GV_GRPKW_HEADER_POINTER:
    case GV_GRPKW_TRAILER_POINTER:
      break;
    case GV_GRPKW_BY:
    case GV_GRPKW_LEVEL:
    case GV_GRPKW_NEWPAGE:
    case GV_GRPKW_RESETPAGECOUNT:
    case GV_GRPKW_SORT:
      return 0;  // the group's, but fixed once the groups are built
    default:
      return -1;
  }
  if (!gvModifyTakeEquals(context)) return 0;
  GVInstance* instance = context->instance;
  GVGridvale* report = instance->report;
  switch (token) {
    case GV_GRPKW_HEADER_HEIGHT:
    case GV_GRPKW_TRAILER_HEIGHT: {
      int32_t height = 0;
      if (!takeHeight(context, &height)) return 0;
      (token == GV_GRPKW_HEADER_HEIGHT ? record->header : record->trailer).height = height;
      int32_t total = 0;
      for (GVGroupRecord* g = instance->groups; g; g = g->next) total += g->header.height;
      instance->groupHeaderHeight = total;
      context->flags.relayoutMark = 1;
      return 1;
    }
    case GV_GRPKW_HEADER_HEIGHT_AUTOSIZE:
    case GV_GRPKW_TRAILER_HEIGHT_AUTOSIZE:
    case GV_GRPKW_HEADER_SUPPRESS: {
      bool on = false;
      if (!takeBoolean(context, &on)) return 0;
      if (token == GV_GRPKW_HEADER_SUPPRESS) record->headerSuppress = on ? 1 : 0;
      else (token == GV_GRPKW_HEADER_HEIGHT_AUTOSIZE ? record->header : record->trailer).autoSize = on ? 1 : 0;
      if (report) report->UpdateGroupFlags();
      context->flags.relayoutMark = 1;
      return 1;
    }
    default: {
      GVBandRecord& band = token == GV_GRPKW_HEADER_POINTER ? record->header : record->trailer;
      return takePointer(context, &band.pointer) ? 1 : 0;
    }
  }
}

// --- creating and removing header bands and groups ------------------------------------

namespace {

// "[" number "]" after "header"; false without one.
bool takeHeaderIndex(GVCompileContext* parser, int32_t* index) {
  KcLexToken* open = gvSyntaxTake(parser, KC_LEX_PUNCT);
  const bool opened = open && wcscmp(open->text, L"[") == 0;
  gvSyntaxDrop(parser, open);
  if (!opened || gvSyntaxTakeInteger(parser, index)) return false;
  KcLexToken* close = gvSyntaxTake(parser, KC_LEX_PUNCT);
  bool closed = close && wcscmp(close->text, L"]") == 0;
  if (!closed && close && wcscmp(close->text, L"])") == 0) closed = KcLexBackUp(parser->scanner, 1) != 0;
  gvSyntaxDrop(parser, close);
  return closed;
}

// The report is laid out again once the requests have run.
void bandsChanged(GVModifyContext* context) {
  context->flags.fullRefresh = 1;
  context->flags.gridRebuild = 1;
  context->displaySize = 1;
  gvModifyInvalidateWindow(context->instance, TRUE);
}

int createHeader(GVGridvale* report, GVModifyContext* context) {
  GVInstance* instance = context->instance;
  GVCompileContext* parser = gvModifyParser(context);
  int32_t index = 0;
  if (!takeHeaderIndex(parser, &index) || index < 2 || index > 32767 || gvFindHeaderBandRecord(instance, index))
    return 1;
  if (!KcLexTakeToken(context->scanner, KC_LEX_OPEN)) return 1;
  const int read = gvSyntaxParseHeader(parser, index);
  GVBandRecord* record = gvFindHeaderBandRecord(instance, index);
  if (read != 0 || !record || !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) {
    if (record) report->RemoveHeaderBand(index);
    return 1;
  }
  report->CreateBandObjectFor(record);
  if (!report->FindBand(record)) {
    report->RemoveHeaderBand(index);
    return 1;
  }
  bandsChanged(context);
  return 0;
}

int createGroup(GVGridvale* report, GVModifyContext* context) {
  GVInstance* instance = context->instance;
  if (!KcLexTakeToken(context->scanner, KC_LEX_OPEN)) return 1;
  // The section names its level from 1, as the source does: the groups there are
  // numbered so while it is read.
  for (GVGroupRecord* group = instance->groups; group; group = group->next) ++group->level;
  GVCompileContext* parser = gvModifyParser(context);
  parser->placeholders = KcListCreate(context->pool, context->sub);
  const int read = parser->placeholders ? gvSyntaxParseGroup(parser) : 1;
  const bool unresolved = parser->placeholders && KcListCount(parser->placeholders) > 0;
  if (parser->placeholders) KcListDestroyWithItems(parser->placeholders);
  parser->placeholders = nullptr;
  GVGroupRecord* made = nullptr;
  int position = 0;
  for (GVGroupRecord* group = instance->groups; group && !made; group = group->next) {
    ++position;
    if (!report->FindGroup(group)) made = group;
  }
  // Two groups of one level would break the rows at the same place twice.
  const bool clash = made && ((made->previous && made->previous->level == made->level) ||
                              (made->next && made->next->level == made->level));
  const bool closed = read == 0 && made && !unresolved && !clash && KcLexTakeToken(context->scanner, KC_LEX_CLOSE);
  if (!closed || !report->CreateGroupObjectFor(made)) {
    // Removing the new group numbers the others from 0 again.
    if (made) report->RemoveGroup(position);
    else
      for (GVGroupRecord* group = instance->groups; group; group = group->next) --group->level;
    return 1;
  }
  bandsChanged(context);
  return 0;
}

}  // namespace

int gvModifyCreateBand(GVGridvale* report, GVModifyContext* context, bool group) {
  if (!report || !context || !context->instance) return 1;
  return group ? createGroup(report, context) : createHeader(report, context);
}

int gvModifyDestroyBand(GVGridvale* report, GVModifyContext* context, bool group) {
  if (!report || !context || !context->instance) return 1;
  GVCompileContext* parser = gvModifyParser(context);
  int32_t number = 0;
  const bool taken = group ? gvSyntaxTakeInteger(parser, &number) == 0 : takeHeaderIndex(parser, &number);
  if (!taken || !(group ? report->RemoveGroup(number) : report->RemoveHeaderBand(number))) return 1;
  bandsChanged(context);
  return 0;
}
