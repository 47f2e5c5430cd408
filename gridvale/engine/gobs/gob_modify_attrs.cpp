// Modify of the attribute objects: background, tooltip, effects, font, pen and
// brush. Each reads its value, then changes its block.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "expr/deps.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_modify.h"
#include "gobs/gob_objects.h"
#include "gobs/report_requests.h"

namespace {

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

// A new value of `kind`, an integer with its axis; null when it does not read.
GVExprNode* takeValue(GVModifyContext* context, uint16_t kind, uint16_t axis = GV_AXIS_NONE) {
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, kind);
  if (error || !value) return nullptr;
  if (kind == GV_ATTR_INTEGER && value->code == GV_ATTR_INTEGER) gvAttrValue(value)->value.integer.unitAxis = axis;
  return value;
}

// The end of every change of a gob's block: a column's editor follows the change.
void changedGob(GVModifyContext* context, GVGobRecord* gob) {
  if (gob && gob->kind == GV_GOB_COLUMN) gvModifyTrackChangedGob(context, gob);
}

}  // namespace

void gvModifyStoreValue(GVModifyContext* context, GVGobRecord* gob, GVExprNode** slot, GVExprNode* value) {
  if (!context || !slot) return;
  GVInstance* instance = context->instance;
  if (gob) gvModifyInvalidateGob(context, gob);
  gvModifyFreeExpr(context, *slot);
  *slot = value;
  if (!gob) return;
  gvModifyInvalidateGob(context, gob);
  gvExprDependsRemoveGob(instance, gob);
  gvExprDependsAddGob(instance, gob);
}

int gvModifyBackground(GVModifyContext* context, GVGobRecord* gob, GVExprNode** mode, GVExprNode** slots, int prefix,
                       const wchar_t* attribute) {
  if (!context || !slots || !attribute) return -1;
  const int token = gvGobLookupKeyword(attribute, backgroundTable(prefix));
  if (token < 0) return -1;
  // A band's background takes its "="; a gob's was taken by the request.
  if (prefix != GV_BG_PREFIX_GOB && !gvModifyTakeEquals(context)) return 0;
  // Band backgrounds have no mode slot: there is nothing to set.
  if (token == 0 && !mode) return 0;
  if (token > GV_BG_SLOT_COUNT) return 0;
  GVExprNode** slot = token == 0 ? mode : &slots[token - 1];
  GVExprNode* value = takeValue(context, GV_ATTR_INTEGER);
  if (!value) return 0;
  if (gob) {
    gvModifyStoreValue(context, gob, slot, value);
    changedGob(context, gob);
  } else {
    gvModifyFreeExpr(context, *slot);
    *slot = value;
    gvModifyInvalidateWindow(context->instance, TRUE);
  }
  return 1;
}

int gvModifyTooltip(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  if (!context || !gob || !attribute) return -1;
  const int token = gvGobLookupKeyword(attribute, gvTooltipKeywords);
  if (token < 0 || token >= GV_TIP_SLOT_COUNT) return -1;
  const bool text = token == GV_TIP_TIP || token == GV_TIP_TITLE;
  GVExprNode* value = takeValue(context, text ? GV_ATTR_TEXT : GV_ATTR_INTEGER);
  if (!value) return 0;
  gvModifyStoreValue(context, gob, &gob->tooltip[token], value);
  changedGob(context, gob);
  return 1;
}

int gvModifyEffects(GVModifyContext* context, GVGobRecord* gob, GVEffectsBlock* block, const wchar_t* attribute) {
  if (!context || !gob || !block || !attribute) return -1;
  const int token = gvGobLookupKeyword(attribute, gvEffectsKeywords);
  if (token < 0) return -1;
  GVExprNode* value = takeValue(context, GV_ATTR_INTEGER);
  if (!value) return 0;
  gvModifyStoreValue(context, gob, token == 0 ? &block->transparency : &block->blur, value);
  changedGob(context, gob);
  return 1;
}

int gvModifyFont(GVModifyContext* context, GVGobRecord* gob, GVFontRecord** font, const wchar_t* attribute) {
  if (!context || !attribute || !font) return -1;
  const int token = gvGobLookupKeyword(attribute, gvFontKeywords);
  if (token < 0 || token >= GV_FONT_SLOT_COUNT) return -1;
  if (!gob) return 0;
  GVInstance* instance = context->instance;
  GVExprNode* value = takeValue(context, token == GV_FONT_FACE ? GV_ATTR_TEXT : GV_ATTR_INTEGER,
                                token == GV_FONT_WIDTH ? GV_AXIS_X : GV_AXIS_NONE);
  if (!value) return 0;
  GVFontRecord* record = *font;
  if (!record || record->inUse) {
    // The record is shared with other gobs (or there is none): this gob gets its own,
    // with every value of the old one copied, so that the others keep their font.
    auto* copy = static_cast<GVFontRecord*>(gvInstanceAlloc(instance, sizeof(GVFontRecord)));
    if (!copy) {
      gvModifyFreeExpr(context, value);
      return 0;
    }
    for (int i = 0; record && i < GV_FONT_SLOT_COUNT; ++i) {
      if (!record->slot[i]) continue;
      copy->slot[i] = gvExprCopy(instance, record->slot[i], nullptr);
      if (!copy->slot[i]) {
        for (GVExprNode* made : copy->slot) gvModifyFreeExpr(context, made);
        KcPoolFree(context->pool, copy);
        gvModifyFreeExpr(context, value);
        return 0;
      }
    }
    if (record) {
      copy->word1 = record->word1;
      copy->word2 = record->word2;
    }
    *font = copy;
    record = copy;
  }
  // The painter's font object is made again from the new values.
  record->cachedFont = nullptr;
  gvModifyStoreValue(context, gob, &record->slot[token], value);
  gvTellFontChanged(instance, gob);
  changedGob(context, gob);
  return 1;
}

int gvModifyPen(GVModifyContext* context, GVGobRecord* gob, GVPenBlock* block, const wchar_t* attribute) {
  if (!context || !gob || !block || !attribute) return -1;
  const int token = gvGobLookupKeyword(attribute, gvPenKeywords);
  if (token < 0) return -1;
  GVExprNode* value = takeValue(context, GV_ATTR_INTEGER, token == 1 ? GV_AXIS_X : GV_AXIS_NONE);
  if (!value) return 0;
  GVExprNode** slot = token == 0 ? &block->style : token == 1 ? &block->width : &block->color;
  block->cachedPen = nullptr;
  block->changed = 1;
  gvModifyStoreValue(context, gob, slot, value);
  // A wider pen reaches beyond the gob's own area.
  if (token == 1) gvModifyInvalidateWindow(context->instance, TRUE);
  return 1;
}

int gvModifyBrush(GVModifyContext* context, GVGobRecord* gob, GVBrushBlock* block, const wchar_t* attribute) {
  if (!context || !gob || !block || !attribute) return -1;
  const int token = gvGobLookupKeyword(attribute, gvBrushKeywords);
  if (token < 0) return -1;
  GVExprNode* value = takeValue(context, GV_ATTR_INTEGER);
  if (!value) return 0;
  block->cachedBrush = nullptr;
  block->changed = 1;
  gvModifyStoreValue(context, gob, token == 0 ? &block->hatch : &block->color, value);
  return 1;
}
