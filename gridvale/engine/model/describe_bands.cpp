// Describe of bands and groups.
#include <windows.h>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_describe.h"
#include "model/bands.h"
#include "model/describe_internal.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"
#include "model/syntax_internal.h"

namespace {

GVExprNode** backgroundSlots(GVBandRecord* band) {
  return band ? reinterpret_cast<GVBackgroundBlock*>(band->background)->slot : nullptr;
}

int groupPosition(const GVInstance* instance, const GVGroupRecord* record) {
  int number = 1;
  for (const GVGroupRecord* group = instance ? instance->groups : nullptr; group; group = group->next, ++number)
    if (group == record) return number;
  return 0;
}

GVGroupRecord* groupAt(const GVInstance* instance, int number) {
  GVGroupRecord* group = instance ? instance->groups : nullptr;
  while (group && --number > 0) group = group->next;
  return number == 0 ? group : nullptr;
}

// While a crosstab report describes its source, its bands answer from the band of
// the crosstab itself that stands in the same place.
GVBandRecord* answeringBand(const GVDescribeContext* context, GVBandRecord* band) {
  const GVInstance* source = context->instance;
  const GVInstance* display = context->crosstabDisplay;
  if (!display || !source || display == source) return band;
  if (band == source->detailBand) return display->detailBand;
  if (band == source->footerBand) return display->footerBand;
  if (band == source->summaryBand) return display->summaryBand;
  if (band == source->headerBands) return display->headerBands;
  return band;
}

GVGroupRecord* answeringGroup(const GVDescribeContext* context, GVGroupRecord* group) {
  const GVInstance* display = context->crosstabDisplay;
  if (!display || display == context->instance) return group;
  GVGroupRecord* same = groupAt(display, groupPosition(context->instance, group));
  return same ? same : group;
}

const wchar_t* richTextPart(const GVInstance* instance, const GVBandRecord* band) {
  const GVRichTextSettings* settings = instance ? instance->richTextSettings : nullptr;
  if (!settings) return nullptr;
  if (band == instance->headerBands) return settings->headerText;
  if (band == instance->footerBand) return settings->footerText;
  if (band == instance->detailBand) return settings->detailText;
  return nullptr;
}

void appendEscaped(GVDescribeContext* context, const wchar_t* text) {
  wchar_t* escaped = gvDescribeEscape(context, text);
  gvDescribeAppend(context, escaped);
  if (escaped) KcPoolFree(context->pool, escaped);
}

}  // namespace

GVAnswer gvDescribeBand(GVDescribeContext* context, GVBand* band, const wchar_t* attribute) {
  if (!context || !band || !band->Record() || !attribute) return GVAnswer::NotMine;
  GVBandRecord* record = answeringBand(context, band->Record());
  const GVAnswer background =
      gvDescribeBackground(context, nullptr, backgroundSlots(record), GV_BG_PREFIX_NONE, attribute);
  if (background != GVAnswer::NotMine) return background;
  const int16_t token = gvLookupKeyword(attribute, gvBandKeywords, GV_BAND_KEYWORD_COUNT);
  switch (token) {
    case GV_BANDKW_HEIGHT:
      gvDescribeAppendLong(context, record->height);
      return GVAnswer::Answered;
    case GV_BANDKW_HEIGHT_AUTOSIZE:
      gvDescribeAppendBoolean(context, record->autoSize);
      return GVAnswer::Answered;
    case GV_BANDKW_POINTER:
      gvDescribeAppendValue(context, static_cast<GVExprNode*>(record->pointer), nullptr);
      return GVAnswer::Answered;
    case GV_BANDKW_TEXT:
      // Only the header, detail and footer parts of a rich-text report have a text.
      if (band->KindCode() == GV_BAND_SUMMARY) return GVAnswer::NotMine;
      appendEscaped(context,
                    richTextPart(context->crosstabDisplay ? context->crosstabDisplay : context->instance, record));
      return GVAnswer::Answered;
    default:
      return GVAnswer::NotMine;
  }
}

GVAnswer gvDescribeGroup(GVDescribeContext* context, GVGroup* group, const wchar_t* attribute) {
  if (!context || !group || !group->Record() || !attribute) return GVAnswer::NotMine;
  GVGroupRecord* record = answeringGroup(context, group->Record());
  GVAnswer answer =
      gvDescribeBackground(context, nullptr, backgroundSlots(&record->header), GV_BG_PREFIX_HEADER, attribute);
  if (answer == GVAnswer::NotMine)
    answer = gvDescribeBackground(context, nullptr, backgroundSlots(&record->trailer), GV_BG_PREFIX_TRAILER, attribute);
  if (answer != GVAnswer::NotMine) return answer;
  switch (gvLookupKeyword(attribute, gvGroupKeywords, GV_GROUP_KEYWORD_COUNT)) {
    case GV_GRPKW_HEADER_HEIGHT:
      gvDescribeAppendLong(context, record->header.height);
      return GVAnswer::Answered;
    case GV_GRPKW_TRAILER_HEIGHT:
      gvDescribeAppendLong(context, record->trailer.height);
      return GVAnswer::Answered;
    case GV_GRPKW_HEADER_HEIGHT_AUTOSIZE:
      gvDescribeAppendBoolean(context, record->header.autoSize);
      return GVAnswer::Answered;
    case GV_GRPKW_TRAILER_HEIGHT_AUTOSIZE:
      gvDescribeAppendBoolean(context, record->trailer.autoSize);
      return GVAnswer::Answered;
    case GV_GRPKW_HEADER_SUPPRESS:
      gvDescribeAppendBoolean(context, record->headerSuppress);
      return GVAnswer::Answered;
    case GV_GRPKW_HEADER_POINTER:
      gvDescribeAppendValue(context, static_cast<GVExprNode*>(record->header.pointer), nullptr);
      return GVAnswer::Answered;
    case GV_GRPKW_TRAILER_POINTER:
      gvDescribeAppendValue(context, static_cast<GVExprNode*>(record->trailer.pointer), nullptr);
      return GVAnswer::Answered;
    case GV_GRPKW_BY:
    case GV_GRPKW_LEVEL:
    case GV_GRPKW_NEWPAGE:
    case GV_GRPKW_RESETPAGECOUNT:
    case GV_GRPKW_SORT:
      return GVAnswer::Failed;  // the group's but not described
    default:
      return GVAnswer::NotMine;
  }
}
