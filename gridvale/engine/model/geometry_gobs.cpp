// The geometry of each gob kind over its record: positions, sizes and borders
// evaluated for a row, and the text measurement of the kinds that grow in height.
#include "model/geometry.h"

#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "expr/item_text.h"
#include "expr/tree_helpers.h"
#include "gobs/font_resolution.h"
#include "gobs/gob_base.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_nested.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/line_breaks.h"
#include "model/sliding.h"
#include "model/style_requests.h"
#include "core/units.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Draw-text flags of a measurement: word break, no clipping, measure only, no
// prefix; right, centred and justified text add their own.
constexpr UINT kMeasureFlags = DT_WORDBREAK | DT_NOCLIP | DT_CALCRECT | DT_NOPREFIX;

// An alignment outside 1 to 3, so also the 0 that value() gives for a missing alignment attribute,
// measures as left-aligned text.
UINT alignmentFlags(int alignment) {
  switch (alignment) {
    case 1:
      return kMeasureFlags | DT_RIGHT;
    case 2:
      return kMeasureFlags | DT_CENTER;
    case 3:
      return kMeasureFlags | DT_INTERNAL;
    default:
      return kMeasureFlags;
  }
}

// The kind decides which record layout the cast may assume, so a case must name exactly the record
// type of its kind. Null means the kind has no font: MeasuringDC then measures with whatever font
// its device context already holds.
GVFontRecord* fontOf(const GVGobRecord* record) {
  switch (record->kind) {
    case GV_GOB_COLUMN:
      return reinterpret_cast<const GVColumnGobRecord*>(record)->font;
    case GV_GOB_COMPUTE:
      return reinterpret_cast<const GVComputeGobRecord*>(record)->font;
    case GV_GOB_TEXT:
      return reinterpret_cast<const GVTextGobRecord*>(record)->font;
    case GV_GOB_GROUPBOX:
      return reinterpret_cast<const GVGroupBoxGobRecord*>(record)->font;
    default:
      return nullptr;
  }
}

// A font made from the object's resolved font for the current row.
HFONT makeFont(GVInstance* instance, HDC dc, GVFontRecord* font) {
  // The resolved height carries its unit in its sign. A size of -12 on a 96 dpi surface becomes
  // MulDiv(12, 96, 72) = 16 and is stored as -16, which GDI reads as character height; a positive
  // length stays positive and is read as cell height.
  GVResolvedFont resolved;
  gvResolveFont(instance, font, &resolved);
  LOGFONTW face = {};
  // A negative height is a size in points, a positive one a length in report units.
  if (resolved.height < 0) face.lfHeight = -MulDiv(-resolved.height, GetDeviceCaps(dc, LOGPIXELSY), 72);
  else face.lfHeight = gvUnitsToPixelsY(instance, resolved.height);
  face.lfWidth = resolved.width;
  face.lfWeight = resolved.weight;
  face.lfItalic = resolved.italic ? 1 : 0;
  face.lfUnderline = resolved.underline ? 1 : 0;
  face.lfStrikeOut = resolved.strikeOut ? 1 : 0;
  face.lfCharSet = resolved.charSet;
  // GDI keeps the family in the high four bits and the pitch in the lowest two. Family 2 with
  // pitch 1 gives 0x20 | 0x01 = 0x21; a value outside its range contributes 0, which leaves the
  // choice to the font mapper.
  const int32_t family = resolved.family;
  const int32_t pitch = resolved.pitch;
  face.lfPitchAndFamily =
      static_cast<BYTE>(((family >= 1 && family <= 5) ? family << 4 : 0) | ((pitch >= 0 && pitch <= 2) ? pitch : 0));
  // At most 31 characters are copied, and wcsncpy adds no terminator to a longer name. The zeroed
  // structure supplies it.
  wcsncpy(face.lfFaceName, resolved.face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&face);
}

// A device context to measure on with the gob's font selected: the paint context's
// own, or a memory context compatible with the screen made for the measurement.
// The font is made from the font record's values evaluated for the current row.
class MeasuringDC {
 public:
  // The font is resolved here and not again later, so the evaluation row must be set before the
  // object is made. A font that cannot be created leaves the context's present font in use.
  MeasuringDC(GVInstance* instance, GVPaintContext* paint, GVFontRecord* font) : instance_(instance) {
    dc_ = paint && paint->dc ? paint->dc : nullptr;
    if (!dc_) {
      dc_ = CreateCompatibleDC(nullptr);
      // Only a context made here is deleted later; one borrowed from the paint pass belongs to the
      // pass.
      owned_ = dc_ != nullptr;
    }
    // Without a context the object stays usable: TextHeight and TextWidth test dc_ and answer 0.
    if (!dc_) return;
    if (font) font_ = makeFont(instance, dc_, font);
    if (font_) previous_ = SelectObject(dc_, font_);
  }
  // The order matters. GDI does not delete a font that is still selected, so the previous font
  // goes back first, which also leaves a borrowed paint context as it was found; an own context
  // goes last.
  ~MeasuringDC() {
    if (previous_) SelectObject(dc_, previous_);
    if (font_) DeleteObject(font_);
    if (owned_) DeleteDC(dc_);
  }
  // A copy would delete the same font and context a second time.
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;

  HDC dc() const { return dc_; }

  // The height of `text` broken into lines of `width` pixels: broken where the report's
  // measuring context breaks it when the report measures on one.
  int32_t TextHeight(const wchar_t* text, int32_t width, UINT flags) const {
    if (!dc_) return 0;
    // A zero or negative width is raised to 1 pixel, so the text is still broken and gets a
    // height.
    RECT area = {0, 0, width > 0 ? width : 1, 0};
    // Breaks are looked up only for flags with word break and a text that is not null. A null
    // context here means that DrawTextW breaks the text itself with the metrics of dc_.
    HDC measure = (flags & DT_WORDBREAK) && text ? gvLineBreakContext(instance_, dc_) : nullptr;
    if (measure) {
      const std::wstring lines = gvBreakLinesAs(measure, dc_, text, -1, area.right);
      // The text already holds its line breaks, so word break is taken out of the flags. Otherwise
      // DrawTextW could break a line a second time where dc_ measures it slightly wider than the
      // other context did.
      DrawTextW(dc_, lines.c_str(), static_cast<int>(lines.size()), &area, flags & ~static_cast<UINT>(DT_WORDBREAK));
    } else {
      DrawTextW(dc_, text, -1, &area, flags);
    }
    // With DT_CALCRECT nothing is drawn; DrawTextW only moves the rectangle's edges to fit the
    // text.
    return area.bottom - area.top;
  }
  // The width of the widest line of `text`.
  int32_t TextWidth(const wchar_t* text) const {
    if (!dc_) return 0;
    // An empty rectangle is enough because word break is not asked for: only line breaks inside
    // the text start a new line, and the right edge ends at the widest one.
    RECT area = {0, 0, 0, 0};
    DrawTextW(dc_, text, -1, &area, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    return area.right - area.left;
  }

 private:
  GVInstance* instance_;
  HDC dc_ = nullptr;
  bool owned_ = false;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A missing attribute counts as 0. This is what lets kinds without a position or size go through
// the same code as the others.
int32_t value(GVInstance* instance, GVExprNode* attr) { return attr ? gvAttrLong(instance, attr) : 0; }

int32_t constant(GVInstance* instance, const GVExprNode* attr) { return attr ? gvAttrConstPixels(instance, attr) : 0; }

int32_t distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// The value a gob slides by: its x or y, for a line the smaller of its two ends (the
// other end moves with it).
GVExprNode* nearerAttr(GVInstance* instance, GVGobRecord* record, int32_t row, GVExprNode* first, GVExprNode* second) {
  // The attribute itself is returned and not its number, because the sliding functions take the
  // expression. Both ends are compared at the asked row, since expressions can swap which end is
  // nearer from row to row; equal ends keep the first.
  if (!gvGobGeometryOf(record).line) return first;
  GVEvalRowScope scope(instance, row);
  return value(instance, second) < value(instance, first) ? second : first;
}

// The row of the primary buffer a column object shows at `row`.
bool columnRowExists(const GVInstance* instance, const GVColumnGobRecord* column, int32_t row) {
  // A detail band can show several buffer rows, so the column's offset is added before the test.
  // With 10 rows and an offset of 1, row 8 shows buffer row 9 and exists, while row 9 would need
  // buffer row 10 and does not. Without a primary buffer no row exists.
  const GVTableData* data = instance->rowData;
  const int32_t rows = data && data->primary ? data->primary->rowCount : 0;
  return row >= 0 && row + column->rowInDetail < rows;
}

// The text a text, column or computed field shows at the evaluation row, as a new
// pool text (null for other kinds).
wchar_t* shownText(GVInstance* instance, GVGobRecord* record, int32_t row) {
  // Only the column case uses `row`. Text and computed field are evaluated at the instance's
  // evaluation row, so callers open a GVEvalRowScope for the same row first. The attribute string
  // is duplicated so that callers can hand the result of every case to GVPoolText alike.
  switch (record->kind) {
    case GV_GOB_TEXT: {
      const wchar_t* text = gvEvalAttrString(instance, reinterpret_cast<GVTextGobRecord*>(record)->text);
      return text ? gvInstanceStrDup(instance, text) : nullptr;
    }
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
      return gvGetItemText(instance, row + column->rowInDetail, column);
    }
    case GV_GOB_COMPUTE:
      return gvFormatComputeText(instance, reinterpret_cast<GVComputeGobRecord*>(record), nullptr);
    default:
      return nullptr;
  }
}

}  // namespace

HFONT gvCreateGobFont(GVInstance* instance, HDC dc, const GVGobRecord* record) {
  GVFontRecord* font = instance && dc && record ? fontOf(record) : nullptr;
  return font ? makeFont(instance, dc, font) : nullptr;
}

// The block's address is kept in a record field that may be narrower than a pointer. Where it is,
// no record ever has a state block, and callers must cope with null.
GVGobState* gvGobState(const GVGobRecord* record) {
  if constexpr (sizeof(void*) > sizeof(record->transient)) return nullptr;
  if (!record) return nullptr;
  return reinterpret_cast<GVGobState*>(static_cast<uintptr_t>(record->transient));
}

GVGobState* gvEnsureGobState(GVInstance* instance, GVGobRecord* record) {
  if constexpr (sizeof(void*) > sizeof(record->transient)) return nullptr;
  if (!instance || !record) return nullptr;
  // An existing block is handed back unchanged, with its flags and cached values; only a new one
  // starts out zeroed.
  if (GVGobState* state = gvGobState(record)) return state;
  auto* state = static_cast<GVGobState*>(gvInstanceAlloc(instance, sizeof(GVGobState)));
  if (!state) return nullptr;
  record->transient = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(state));
  return state;
}

// A null or unknown record gives a structure of null attributes, which the readers turn into
// zeros. For a line, width and height stay null and the size follows from the end points, so
// callers test `line` before they use either.
GVGobGeometry gvGobGeometryOf(const GVGobRecord* record) {
  GVGobGeometry g = {};
  if (!record) return g;
  // One generic lambda serves all these records because they use the same four member names; the
  // line has different ones and is filled in by hand.
  auto place = [&g](auto* r) {
    g.x = r->x;
    g.y = r->y;
    g.width = r->width;
    g.height = r->height;
  };
  switch (record->kind) {
    case GV_GOB_BITMAP: {
      auto* r = reinterpret_cast<const GVBitmapGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_COLUMN: {
      auto* r = reinterpret_cast<const GVColumnGobRecord*>(record);
      place(r);
      g.border = r->border;
      g.alignment = r->alignment;
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* r = reinterpret_cast<const GVComputeGobRecord*>(record);
      place(r);
      g.border = r->border;
      g.alignment = r->alignment;
      break;
    }
    case GV_GOB_TEXT: {
      auto* r = reinterpret_cast<const GVTextGobRecord*>(record);
      place(r);
      g.border = r->border;
      g.alignment = r->alignment;
      break;
    }
    case GV_GOB_GROUPBOX: {
      auto* r = reinterpret_cast<const GVGroupBoxGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_REPORT: {
      auto* r = reinterpret_cast<const GVReportGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_OLE: {
      auto* r = reinterpret_cast<const GVOleGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_TABLEBLOB: {
      auto* r = reinterpret_cast<const GVTableBlobGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_INKPIC: {
      auto* r = reinterpret_cast<const GVInkPicGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_GRAPH: {
      auto* r = reinterpret_cast<const GVGraphGobRecord*>(record);
      place(r);
      g.border = r->border;
      break;
    }
    case GV_GOB_BUTTON:  // its border is kept, never drawn
      place(reinterpret_cast<const GVButtonGobRecord*>(record));
      break;
    case GV_GOB_ELLIPSE:
      place(reinterpret_cast<const GVEllipseGobRecord*>(record));
      break;
    case GV_GOB_RECTANGLE:
      place(reinterpret_cast<const GVRectGobRecord*>(record));
      break;
    case GV_GOB_ROUNDRECTANGLE:
      place(reinterpret_cast<const GVRoundRectGobRecord*>(record));
      break;
    case GV_GOB_LINE: {
      auto* r = reinterpret_cast<const GVLineGobRecord*>(record);
      g.x = r->x1;
      g.y = r->y1;
      g.x2 = r->x2;
      g.y2 = r->y2;
      g.line = true;
      break;
    }
    default:
      break;
  }
  return g;
}

// A line may be drawn in either direction, so its x is the smaller end: ends at 80 and 20 give 20.
// The values belong to the current evaluation row; gvGobXAtRow sets the row first.
int32_t gvGobX(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return value(instance, g.x);
  const int32_t x1 = value(instance, g.x), x2 = value(instance, g.x2);
  return x1 < x2 ? x1 : x2;
}

int32_t gvGobY(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return value(instance, g.y);
  const int32_t y1 = value(instance, g.y), y2 = value(instance, g.y2);
  return y1 < y2 ? y1 : y2;
}

int32_t gvGobWidth(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return value(instance, g.width);
  // Both end pixels belong to the line, hence the 1: ends at 20 and 80 cover 61 pixels, and a
  // vertical line is 1 wide.
  return distance(value(instance, g.x), value(instance, g.x2)) + 1;
}

int32_t gvGobXAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row) {
  if (!instance || !record) return 0;
  // A sliding gob's place depends on its neighbours, so the row is passed on to the sliding code
  // together with the attribute to start from. Others are simply evaluated under a row scope.
  if (record->flags & GV_GOB_FLAG_SLIDELEFT) {
    GVExprNode* x = nearerAttr(instance, record, row, gvGobGeometryOf(record).x, gvGobGeometryOf(record).x2);
    return gvSlideLeftX(instance, record, paint, x, row);
  }
  GVEvalRowScope scope(instance, row);
  return gvGobX(instance, record);
}

int32_t gvGobYAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row) {
  if (!instance || !record) return 0;
  // Either of the two slide-up flags leads to the sliding code; a line slides by its upper end.
  if (record->flags & (GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_SLIDEUP_DIRECTLY)) {
    GVExprNode* y = nearerAttr(instance, record, row, gvGobGeometryOf(record).y, gvGobGeometryOf(record).y2);
    return gvSlideUpY(instance, record, paint, y, row);
  }
  GVEvalRowScope scope(instance, row);
  return gvGobY(instance, record);
}

int32_t gvGobHeightAtRow(GVInstance* instance, GVPaintContext*, GVGobRecord* record, int32_t row) {
  if (!instance || !record) return 0;
  GVEvalRowScope scope(instance, row);
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return value(instance, g.height);
  return distance(value(instance, g.y), value(instance, g.y2)) + 1;
}

int32_t gvGobWidthAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row) {
  if (!instance || !record) return 0;
  // The scope covers all that follows, including the text and the font, so that width, alignment
  // and measurement belong to the same row.
  GVEvalRowScope scope(instance, row);
  const GVGobGeometry g = gvGobGeometryOf(record);
  const int32_t width = gvGobWidth(instance, record);
  switch (record->kind) {
    case GV_GOB_TEXT:
    case GV_GOB_COMPUTE:
    case GV_GOB_COLUMN:
      break;
    default:
      return width;
  }
  const int32_t alignment = value(instance, g.alignment);
  // Right-aligned, centred and justified text is placed relative to the full width, so that width
  // is what the gob takes up. Only left-aligned text ends where its characters end.
  if (alignment >= 1 && alignment <= 3) return width;
  if (record->kind == GV_GOB_COLUMN) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
    // A column beyond the last row has no text to measure and falls back on its width value.
    if (!columnRowExists(instance, column, row)) return width;
    // Check boxes and radio buttons keep their designed width.
    if (column->editStyle & (GV_EDIT_STYLE_CHECKBOX | GV_EDIT_STYLE_RADIOBUTTONS))
      return gvGobDesignWidth(instance, record);
  }
  GVPoolText text(instance, shownText(instance, record, row));
  // No text at all gives 0 here, not the width value.
  if (!text.get()) return 0;
  MeasuringDC measuring(instance, paint, fontOf(record));
  return measuring.TextWidth(text.get());
}

int32_t gvGobAutoHeight(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row) {
  if (!instance || !record) return 0;
  switch (record->kind) {
    case GV_GOB_TEXT:
    case GV_GOB_COMPUTE:
    case GV_GOB_COLUMN:
      break;
    // A nested report is as tall as its child for the row (-1 when it has none).
    case GV_GOB_REPORT:
      // This returns before any row scope is opened; the row is handed over in the call instead.
      return gvRequestNestedExtent(instance, record, row);
    default:
      return 0;
  }
  GVEvalRowScope scope(instance, row);
  const GVGobGeometry g = gvGobGeometryOf(record);
  int32_t height = 0;
  {
    // The inner block releases the text and the measuring context before the minimum height is
    // looked at.
    GVPoolText text(instance, shownText(instance, record, row));
    // A blank text skips the measurement and leaves 0, but the minimum below still applies to it.
    if (!gvIsBlankText(text.get())) {
      UINT flags = alignmentFlags(value(instance, g.alignment));
      if (record->kind == GV_GOB_COLUMN &&
          (reinterpret_cast<GVColumnGobRecord*>(record)->columnFlags & GV_COLUMN_USEINTERNALLEADING))
        flags |= DT_EXTERNALLEADING;
      // The object has to be made inside the row scope, because the font's size or weight may be
      // an expression that differs by row.
      MeasuringDC measuring(instance, paint, fontOf(record));
      height = measuring.TextHeight(text.get(), value(instance, g.width), flags);
    }
  }
  // With a height value of 40, a measured 16 is raised to 40 and a measured 55 stays 55. Without
  // the flag a blank text gives a height of 0.
  if (record->flags & GV_GOB_FLAG_HASMINHEIGHT) {
    const int32_t least = value(instance, g.height);
    if (height < least) height = least;
  }
  return height;
}

// No row scope is needed, since only constants are read. A line again answers its smaller end.
int32_t gvGobDesignX(GVInstance* instance, const GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return constant(instance, g.x);
  const int32_t x1 = constant(instance, g.x), x2 = constant(instance, g.x2);
  return x1 < x2 ? x1 : x2;
}

int32_t gvGobDesignWidth(GVInstance* instance, const GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (!g.line) return constant(instance, g.width);
  return distance(constant(instance, g.x), constant(instance, g.x2)) + 1;
}

void gvGobRectValues(GVInstance* instance, GVGobRecord* record, int32_t values[4]) {
  // The array is cleared before the null test, so callers get four zeros even without an instance
  // or record.
  values[0] = values[1] = values[2] = values[3] = 0;
  if (!instance || !record) return;
  const GVGobGeometry g = gvGobGeometryOf(record);
  if (g.line) {
    const int32_t x1 = value(instance, g.x), x2 = value(instance, g.x2);
    const int32_t y1 = value(instance, g.y), y2 = value(instance, g.y2);
    values[0] = x1 < x2 ? x1 : x2;
    values[2] = x1 < x2 ? x2 : x1;
    values[1] = y1 < y2 ? y1 : y2;
    values[3] = distance(y1, y2);
    return;
  }
  // A gob at 10, 5 that is 100 wide and 20 high gives {10, 5, 110, 20}.
  values[0] = value(instance, g.x);
  values[1] = value(instance, g.y);
  values[2] = values[0] + value(instance, g.width);
  values[3] = value(instance, g.height);
}

int gvGobBorderKind(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  // The value is cut to its low 16 bits and read as signed.
  return g.border ? static_cast<int16_t>(gvAttrLong(instance, g.border)) : 0;
}

int gvGobBorderConstant(const GVGobRecord* record) {
  // The record needs no null test here, as the geometry of a null record has no border.
  const GVExprNode* border = gvGobGeometryOf(record).border;
  return border ? gvAttrConstant(border) : 0;
}

int gvGobIsVisible(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record || !record->visible) return 1;
  GVExprNode* visible = record->visible;
  // Each value type is read through its own evaluator. A number is compared as a double, so a
  // fraction such as 0.4 counts as visible instead of depending on a conversion to an integer.
  switch (visible->code) {
    case GV_EXPR_VALUE_BOOLEAN:
      return gvEvalAttrBool(instance, visible);
    case GV_EXPR_VALUE_NUMBER:
      return gvEvalAttrDouble(instance, visible) != 0.0 ? 1 : 0;
    default:
      return gvAttrLong(instance, visible) != 0 ? 1 : 0;
  }
}

int32_t gvGobContentWidth(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t firstRow,
                          int32_t lastRow) {
  if (!instance || !record || (record->kind != GV_GOB_COLUMN && record->kind != GV_GOB_COMPUTE)) return 0;
  // One font and one context serve the whole loop. The font therefore comes from the evaluation
  // row in force at the call, not from each measured row.
  MeasuringDC measuring(instance, paint, fontOf(record));
  int32_t widest = 0;
  // A negative first row starts at 0. When the last row lies before the first the loop does not
  // run and the answer is 0.
  for (int32_t row = firstRow < 0 ? 0 : firstRow; row <= lastRow; ++row) {
    GVEvalRowScope scope(instance, row);
    // Only columns are tied to the rows of the primary buffer; a computed field is evaluated for
    // every row asked for.
    if (record->kind == GV_GOB_COLUMN &&
        !columnRowExists(instance, reinterpret_cast<const GVColumnGobRecord*>(record), row))
      continue;
    GVPoolText text(instance, shownText(instance, record, row));
    if (!text.get()) continue;
    const int32_t width = measuring.TextWidth(text.get());
    if (width > widest) widest = width;
  }
  return widest;
}
