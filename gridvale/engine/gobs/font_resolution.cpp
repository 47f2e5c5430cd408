// The resolution of an object's font from its font record and the report's defaults.
#include "gobs/font_resolution.h"

#include <wchar.h>

#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "core/gob_record.h"

void gvResolveFont(GVInstance* instance, const GVFontRecord* font, GVResolvedFont* out) {
  *out = GVResolvedFont{};
  auto slot = [&](int index) { return font ? font->slot[index] : nullptr; };
  auto value = [&](int index) { return gvAttrLong(instance, slot(index)); };
  for (int index = 0; index < GV_FONT_SLOT_COUNT; ++index)
    if (const auto* attr = reinterpret_cast<const GVExprValue*>(slot(index)); attr && attr->evaluate != 0)
      out->varies = 1;

  const wchar_t* face = slot(GV_FONT_FACE) ? gvEvalAttrString(instance, slot(GV_FONT_FACE)) : nullptr;
  wcsncpy(out->face, face && *face ? face : kGVDefaultFontFace, LF_FACESIZE - 1);
  out->height = value(GV_FONT_HEIGHT);
  if (out->height == 0) out->height = -kGVDefaultFontPoints;
  out->weight = value(GV_FONT_WEIGHT);
  if (out->weight <= 0) out->weight = kGVDefaultFontWeight;
  out->width = value(GV_FONT_WIDTH);
  out->escapement = value(GV_FONT_ESCAPEMENT);
  out->orientation = value(GV_FONT_ORIENTATION);
  out->family = value(GV_FONT_FAMILY);
  out->pitch = value(GV_FONT_PITCH);
  out->italic = static_cast<uint8_t>(value(GV_FONT_ITALIC));
  out->underline = static_cast<uint8_t>(value(GV_FONT_UNDERLINE));
  out->strikeOut = static_cast<uint8_t>(value(GV_FONT_STRIKETHROUGH));
  out->charSet = static_cast<uint8_t>(value(GV_FONT_CHARSET));
}
