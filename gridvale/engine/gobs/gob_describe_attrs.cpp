// Describe of the attribute objects: background, tooltip, effects, font, pen and
// brush. Each answers for the slots of its block.
#include <windows.h>

#include "gobs/gob_describe.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_keywords.h"

namespace {

// The slot answer every attribute object gives: the value, "?" without one.
GVAnswer answerSlot(GVDescribeContext* context, const GVExprNode* value) {
  gvDescribeAppendValue(context, value, nullptr);
  return GVAnswer::Answered;
}

// The token of the attribute in one attribute object's table, or -1. The word's first
// letter and length are held against the table's before it is looked up: a describer
// offers every attribute to several objects, and most of them turn it away at once.
int lookup(const wchar_t* attribute, const GVGobKeywordTable& table) {
  if (!attribute) return -1;
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvGobWordMarks(attribute), table);
  return entry ? entry->token : -1;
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

}  // namespace

GVAnswer gvDescribeBackground(GVDescribeContext* context, GVExprNode** mode, GVExprNode** slots, int prefix,
                              const wchar_t* attribute) {
  const int token = lookup(attribute, backgroundTable(prefix));
  if (token < 0) return GVAnswer::NotMine;
  if (token == 0) {
    // Band backgrounds have no mode slot: their MODE word names nothing to read.
    if (!mode) return answerSlot(context, nullptr);
    return answerSlot(context, *mode);
  }
  if (!slots || token > GV_BG_SLOT_COUNT) return answerSlot(context, nullptr);
  return answerSlot(context, slots[token - 1]);
}

GVAnswer gvDescribeTooltip(GVDescribeContext* context, GVExprNode** block, const wchar_t* attribute) {
  const int token = lookup(attribute, gvTooltipKeywords);
  if (token < 0 || token >= GV_TIP_SLOT_COUNT) return GVAnswer::NotMine;
  const GVExprNode* value = block ? block[token] : nullptr;
  if (value) return answerSlot(context, value);
  // A tooltip value not given answers the value the tooltip is shown with.
  switch (token) {
    case GV_TIP_BACKCOLOR:
      gvDescribeAppendLong(context, 134217752);
      break;  // tooltip background colour
    case GV_TIP_TEXTCOLOR:
      gvDescribeAppendLong(context, 134217751);
      break;  // tooltip text colour
    case GV_TIP_DELAY_VISIBLE:
      gvDescribeAppend(context, L"32000");
      break;
    case GV_TIP_DELAY_INITIAL:
    case GV_TIP_ENABLED:
    case GV_TIP_ICON:
    case GV_TIP_ISBUBBLE:
      gvDescribeAppend(context, L"0");
      break;
    default:
      gvDescribeAppend(context, L"?");
      break;
  }
  return GVAnswer::Answered;
}

GVAnswer gvDescribeEffects(GVDescribeContext* context, GVEffectsBlock* block, const wchar_t* attribute) {
  const int token = lookup(attribute, gvEffectsKeywords);
  if (token < 0) return GVAnswer::NotMine;
  if (!block) return answerSlot(context, nullptr);
  return answerSlot(context, token == 0 ? block->transparency : block->blur);
}

GVAnswer gvDescribeFont(GVDescribeContext* context, GVFontRecord* font, const wchar_t* attribute) {
  const int token = lookup(attribute, gvFontKeywords);
  if (token < 0 || token >= GV_FONT_SLOT_COUNT) return GVAnswer::NotMine;
  return answerSlot(context, font ? font->slot[token] : nullptr);
}

GVAnswer gvDescribePen(GVDescribeContext* context, GVPenBlock* block, const wchar_t* attribute) {
  const int token = lookup(attribute, gvPenKeywords);
  if (token < 0) return GVAnswer::NotMine;
  if (!block) return answerSlot(context, nullptr);
  return answerSlot(context, token == 0 ? block->style : token == 1 ? block->width : block->color);
}

GVAnswer gvDescribeBrush(GVDescribeContext* context, GVBrushBlock* block, const wchar_t* attribute) {
  const int token = lookup(attribute, gvBrushKeywords);
  if (token < 0) return GVAnswer::NotMine;
  if (!block) return answerSlot(context, nullptr);
  return answerSlot(context, token == 0 ? block->hatch : block->color);
}
