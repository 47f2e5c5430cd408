// The font an object draws its text with: the attributes of its font record for the
// current evaluation row, with the report's default face, size and weight where the
// record gives none. Screen, printer, preview, PDF pages, HTML and XSL-FO all take the
// font of an object from here, so an object without font attributes looks the same on
// every device; what a device adds (its resolution, zoom, the glyphs it falls back on)
// is applied to the resolved font.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVFontRecord;
struct GVInstance;

// The report's default font: the face and point size of an object whose font record
// gives none, and the weight of one that gives 0.
inline constexpr wchar_t kGVDefaultFontFace[] = L"Arial";
inline constexpr int32_t kGVDefaultFontPoints = 10;
inline constexpr int32_t kGVDefaultFontWeight = FW_NORMAL;

struct GVResolvedFont {
  wchar_t face[LF_FACESIZE];  // never empty
  // As font.height means it: negative a size in points, positive a height in report
  // units; never 0.
  int32_t height;
  int32_t weight;  // never 0
  int32_t width, escapement, orientation;
  int32_t family;  // 0 none, 1-5 roman, swiss, modern, script, decorative
  int32_t pitch;   // 0 default, 1 fixed, 2 variable
  uint8_t italic, underline, strikeOut, charSet;
  // 1 when one of the record's attributes is an expression, so the font may differ
  // from row to row.
  int varies;
};

// The resolved font of a font record (null: the defaults only) for the instance's
// current evaluation row.
void gvResolveFont(GVInstance* instance, const GVFontRecord* font, GVResolvedFont* out);
