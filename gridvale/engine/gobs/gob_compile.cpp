#include "gobs/gob_compile.h"

#include <float.h>
#include <string.h>
#include <wchar.h>

#include <iterator>

#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "model/instance.h"

namespace {

bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

// The four coordinates of the box-shaped kinds.
struct Box {
  GVExprNode* x = nullptr;
  GVExprNode* y = nullptr;
  GVExprNode* height = nullptr;
  GVExprNode* width = nullptr;

  bool Take(GVGobReader& reader, const wchar_t* keyword, uint16_t widthAxis = GV_AXIS_X) {
    if (is(keyword, L"X")) reader.Value(&x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y")) reader.Value(&y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"HEIGHT")) reader.Value(&height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"WIDTH")) reader.Value(&width, GV_ATTR_INTEGER, widthAxis);
    else return false;
    return true;
  }
  bool Complete() const { return x && y && height && width; }
  int32_t RightEdge() const { return gvAttrConstant(x) + gvAttrConstant(width); }
};

// The HTML link keywords of column, text, compute and bitmap.
struct Link {
  GVExprNode* link = nullptr;
  GVExprNode* target = nullptr;
  wchar_t* arguments = nullptr;

  bool Take(GVGobReader& reader, const wchar_t* keyword) {
    if (is(keyword, L"HTML.LINK")) reader.Value(&link, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.LINKTARGET")) reader.Value(&target, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.LINKARGS")) reader.String(&arguments);
    else return false;
    return true;
  }
};

// The ending shared by every reader: the record, or 1 with nothing handed out.
int finish(GVGobReader& reader, GVGobRecord* record, GVBandRecord* band, int32_t rightEdge,
           GVGobRecord** out) {
  if (reader.Failed() || !record) return 1;
  if (gvGobAddToBand(reader.Context(), band, record, rightEdge) != 0) return 1;
  if (out) *out = record;
  return 0;
}

// Readers refuse a section whose list ends on anything but a word or ")".
bool endsCleanly(GVGobReader& reader) {
  if (reader.Failed()) return false;
  const int next = KcLexNextKind(reader.Context()->scanner);
  if (next != KC_LEX_CLOSE) {
    reader.Fail();
    return false;
  }
  return true;
}

template <class Record>
Record* newRecord(GVGobReader& reader, uint16_t kind, const GVGobCommonValues& common) {
  if (reader.Failed()) return nullptr;
  auto* record = reinterpret_cast<Record*>(gvNewGobRecord(reader.Context(), kind, common));
  if (!record) reader.Fail();
  return record;
}

}  // namespace

int gvComputeDataType(uint16_t expressionKind) {
  switch (expressionKind) {
    case 35: return 2;
    case 39: return 4;
    case 40: return 5;
    case 41: return 3;
    case 299: return 10;
    default: return 1;
  }
}

// --- text ----------------------------------------------------------------------------

int gvCompileTextGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVGobBackground background{};
  GVEffectsBlock effects{};
  GVFontRecord font{};
  Box box;
  Link link;
  GVExprNode *color = nullptr, *alignment = nullptr, *border = nullptr, *text = nullptr,
             *valueIsHtml = nullptr, *appendedHtml = nullptr, *accessibleName = nullptr,
             *accessibleDescription = nullptr, *enabled = nullptr;
  int32_t role = 0;
  int32_t tabSequence = 0;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &background},
                                       {gvTakeEffectsOffer, &effects},
                                       {gvTakeTooltipOffer, common.tooltip},
                                       {gvTakeFontOffer, &font}};
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, 4);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(gvTextKeywords);
    if (!keyword) break;
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || link.Take(reader, keyword))
      continue;
    if (is(keyword, L"ACCESSIBLEDESCRIPTION")) reader.PrivateValue(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLENAME")) reader.PrivateValue(&accessibleName, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(keyword, L"ALIGNMENT")) reader.Value(&alignment, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"COLOR")) reader.Value(&color, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(keyword, L"HEIGHT.AUTOSIZE"))
      reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (is(keyword, L"HEIGHT.HASMINHEIGHT"))
      reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HASMINHEIGHT);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.VALUEISHTML")) reader.Value(&valueIsHtml, GV_ATTR_BOOLEAN);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"TEXT")) reader.Value(&text, GV_ATTR_TEXT);
    else reader.Fail();  // ATTRIBUTES, TYPE
  }
  if (!endsCleanly(reader) || !box.Complete() || !text) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVTextGobRecord>(reader, GV_GOB_TEXT, common);
  if (!record) return 1;
  record->font = gvInternFont(context, &font);
  record->background = background;
  record->color = color;
  record->effects = effects;
  record->alignment = alignment;
  record->border = border;
  record->x = box.x;
  record->y = box.y;
  record->height = box.height;
  record->width = box.width;
  record->text = text;
  record->htmlLink = gvMakeHtmlLink(reader, link.link, link.target, link.arguments);
  record->valueIsHtml = valueIsHtml;
  record->appendedHtml = appendedHtml;
  record->accessibleName = accessibleName;
  record->accessibleDescription = accessibleDescription;
  record->accessibleRole = role;
  record->enabled = enabled;
  record->tabSequence = static_cast<int16_t>(tabSequence);
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- computed field ------------------------------------------------------------------

int gvSyntaxParseCompute(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVInstance* instance = context->instance;
  const bool richText = instance && instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
  const bool grid = gvIsGridStyle(instance) != 0;
  GVGobCommonValues common;
  GVGobBackground background{};
  GVEffectsBlock effects{};
  GVFontRecord font{};
  Box box;
  Link link;
  GVExprNode *color = nullptr, *format = nullptr, *expression = nullptr, *alignment = nullptr,
             *border = nullptr, *valueIsHtml = nullptr, *appendedHtml = nullptr,
             *accessibleName = nullptr, *accessibleDescription = nullptr, *enabled = nullptr;
  int32_t role = 0, tabSequence = 0, gridBits = 0;
  int crosstabRepeat = 0, lineRemove = 0, multiLine = 0;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &background},
                                       {gvTakeEffectsOffer, &effects},
                                       {gvTakeTooltipOffer, common.tooltip},
                                       {gvTakeFontOffer, &font}};
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, 4);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(gvComputeKeywords);
    if (!keyword) break;
    if (reader.Common(keyword, &common) ||
        box.Take(reader, keyword, richText ? GV_AXIS_NONE : GV_AXIS_X) ||
        link.Take(reader, keyword))
      continue;
    if (is(keyword, L"EXPRESSION")) reader.PrivateValue(&expression, GV_ATTR_ANY);
    else if (is(keyword, L"FORMAT")) reader.PrivateValue(&format, GV_ATTR_FORMAT);
    else if (is(keyword, L"ALIGNMENT")) reader.Value(&alignment, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"COLOR")) reader.Value(&color, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"ACCESSIBLEDESCRIPTION")) reader.Value(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLENAME")) reader.Value(&accessibleName, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.VALUEISHTML")) reader.Value(&valueIsHtml, GV_ATTR_BOOLEAN);
    else if (is(keyword, L"HEIGHT.AUTOSIZE"))
      reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (is(keyword, L"HEIGHT.HASMINHEIGHT"))
      reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HASMINHEIGHT);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(keyword, L"CROSSTAB.REPEAT")) reader.Boolean(&crosstabRepeat);
    else if (is(keyword, L"LINEREMOVE")) reader.Boolean(&lineRemove);
    else if (is(keyword, L"MULTILINE")) reader.Boolean(&multiLine);
    else if (is(keyword, L"WIDTH.AUTOSIZE")) {
      if (grid) reader.Integer(&gridBits);
      else reader.BooleanFlag(&common.flags, GV_GOB_FLAG_WIDTH_AUTOSIZE);
    } else reader.Fail();  // ATTRIBUTES, COLTYPE, TYPE
  }
  if (!endsCleanly(reader) || !expression) return 1;
  if (!richText && !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVComputeGobRecord>(reader, GV_GOB_COMPUTE, common);
  if (!record) return 1;
  if (expression->code == GV_EXPR_VALUE_NUMBER && !gvAttrValue(expression)->tree)
    gvAttrValue(expression)->value.number.cached = DBL_MAX;  // a literal has no value yet
  const int dataType = gvComputeDataType(expression->code);
  if (format) {
    gvSetFormatType(format, dataType);
    format = gvSyntaxInternConstant(context, format);
  } else {
    format = gvDefaultDisplayFormat(context, dataType);
  }
  if (expression->code == GV_ATTR_ANY || expression->code == GV_EXPR_VALUE_NONE ||
      (format && gvAttrValue(format)->tree))
    gvSyntaxAddComputeType(context, expression, format);
  record->font = gvInternFont(context, &font);
  record->background = background;
  record->color = color;
  record->effects = effects;
  record->x = box.x;
  record->y = box.y;
  record->height = box.height;
  record->width = box.width;
  record->format = format;
  record->expression = expression;
  record->alignment = alignment;
  record->border = border;
  record->htmlLink = gvMakeHtmlLink(reader, link.link, link.target, link.arguments);
  record->valueIsHtml = valueIsHtml;
  record->appendedHtml = appendedHtml;
  record->crosstabRepeat = static_cast<uint16_t>(crosstabRepeat);
  record->lineRemove = static_cast<uint16_t>(lineRemove);
  record->multiLine = static_cast<uint16_t>(multiLine);
  record->reserved2 = static_cast<uint16_t>(gridBits & 3);
  record->tabSequence = static_cast<int16_t>(tabSequence);
  record->accessibleName = accessibleName;
  record->accessibleDescription = accessibleDescription;
  record->accessibleRole = role;
  record->enabled = enabled;
  const int result = finish(reader, &record->head, common.band, box.RightEdge(), out);
  if (result == 0 && instance && instance->nextObjectId < 32000)
    record->id = static_cast<uint16_t>(++instance->nextObjectId);
  return result;
}

// --- bitmap --------------------------------------------------------------------------

int gvSyntaxParseBitmap(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVEffectsBlock effects{};
  Box box;
  Link link;
  GVExprNode *fileName = nullptr, *stretch = nullptr, *invert = nullptr, *border = nullptr,
             *transparentColor = nullptr, *rotation = nullptr, *page = nullptr,
             *appendedHtml = nullptr, *accessibleName = nullptr,
             *accessibleDescription = nullptr, *enabled = nullptr;
  int32_t role = 0, tabSequence = 0;
  uint16_t bitmapFlags = 0;
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip},
                                       {gvTakeEffectsOffer, &effects}};
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, 2);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(gvBitmapKeywords);
    if (!keyword) break;
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || link.Take(reader, keyword))
      continue;
    if (is(keyword, L"FILENAME")) reader.Value(&fileName, GV_ATTR_TEXT);
    else if (is(keyword, L"STRETCH")) reader.Value(&stretch, GV_ATTR_INTEGER);
    else if (is(keyword, L"INVERT")) reader.Value(&invert, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"TRANSPARENTCOLOR")) reader.Value(&transparentColor, GV_ATTR_INTEGER);
    else if (is(keyword, L"ROTATION")) reader.Value(&rotation, GV_ATTR_INTEGER);
    else if (is(keyword, L"PAGE")) reader.Value(&page, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLENAME")) reader.Value(&accessibleName, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEDESCRIPTION")) reader.Value(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"ORIGINALSIZE")) reader.BooleanFlag(&bitmapFlags, GV_BITMAP_ORIGINALSIZE);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else reader.Fail();  // ATTRIBUTES, TYPE
  }
  if (!endsCleanly(reader) || !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVBitmapGobRecord>(reader, GV_GOB_BITMAP, common);
  if (!record) return 1;
  record->fileName = fileName;
  record->x = box.x;
  record->y = box.y;
  record->height = box.height;
  record->width = box.width;
  record->stretch = stretch;
  record->invert = invert;
  record->border = border;
  record->transparentColor = transparentColor;
  record->effects = effects;
  record->rotation = rotation;
  record->page = page;
  record->htmlLink = gvMakeHtmlLink(reader, link.link, link.target, link.arguments);
  record->appendedHtml = appendedHtml;
  record->accessibleName = accessibleName;
  record->accessibleDescription = accessibleDescription;
  record->accessibleRole = role;
  record->bitmapFlags = bitmapFlags;
  record->tabSequence = static_cast<int16_t>(tabSequence);
  record->enabled = enabled;
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- shapes --------------------------------------------------------------------------

namespace {

// Rectangle, round rectangle and ellipse share their reading; `corners` reads the
// round rectangle's ellipse sizes.
struct ShapeValues {
  GVGobCommonValues common;
  GVGobBackground background{};
  GVPenBlock pen{};
  GVBrushBlock brush{};
  Box box;
  GVExprNode* ellipseHeight = nullptr;
  GVExprNode* ellipseWidth = nullptr;
};

bool readShape(GVGobReader& reader, const GVGobKeywordTable& table, ShapeValues& values,
               bool corners, bool brush) {
  GVGobReader::Offer offers[4] = {{gvTakeBackgroundOffer, &values.background},
                                  {gvTakeTooltipOffer, values.common.tooltip},
                                  {gvTakeBrushOffer, &values.brush},
                                  {gvTakePenOffer, &values.pen}};
  if (!brush) offers[2] = offers[3];
  const int offerCount = brush ? 4 : 3;
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, offerCount);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(table);
    if (!keyword) break;
    if (reader.Common(keyword, &values.common) || values.box.Take(reader, keyword)) continue;
    if (corners && is(keyword, L"ELLIPSEHEIGHT"))
      reader.Value(&values.ellipseHeight, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (corners && is(keyword, L"ELLIPSEWIDTH"))
      reader.Value(&values.ellipseWidth, GV_ATTR_INTEGER, GV_AXIS_X);
    else reader.Fail();  // ATTRIBUTES, TYPE
  }
  return endsCleanly(reader) && values.box.Complete();
}

}  // namespace

int gvCompileRectGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  ShapeValues values;
  if (!readShape(reader, gvRectKeywords, values, false, true)) return 1;
  if (!values.common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVRectGobRecord>(reader, GV_GOB_RECTANGLE, values.common);
  if (!record) return 1;
  record->pen = values.pen;
  record->brush = values.brush;
  record->background = values.background;
  record->x = values.box.x;
  record->y = values.box.y;
  record->height = values.box.height;
  record->width = values.box.width;
  return finish(reader, &record->head, values.common.band, values.box.RightEdge(), out);
}

int gvCompileRoundRectGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  ShapeValues values;
  if (!readShape(reader, gvRoundRectKeywords, values, true, true)) return 1;
  if (!values.common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVRoundRectGobRecord>(reader, GV_GOB_ROUNDRECTANGLE, values.common);
  if (!record) return 1;
  record->pen = values.pen;
  record->brush = values.brush;
  record->background = values.background;
  record->x = values.box.x;
  record->y = values.box.y;
  record->height = values.box.height;
  record->width = values.box.width;
  record->ellipseHeight = values.ellipseHeight;
  record->ellipseWidth = values.ellipseWidth;
  return finish(reader, &record->head, values.common.band, values.box.RightEdge(), out);
}

int gvSyntaxParseEllipse(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  ShapeValues values;
  if (!readShape(reader, gvEllipseKeywords, values, false, true)) return 1;
  if (!values.common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVEllipseGobRecord>(reader, GV_GOB_ELLIPSE, values.common);
  if (!record) return 1;
  record->pen = values.pen;
  record->brush = values.brush;
  record->background = values.background;
  record->x = values.box.x;
  record->y = values.box.y;
  record->height = values.box.height;
  record->width = values.box.width;
  return finish(reader, &record->head, values.common.band, values.box.RightEdge(), out);
}

int gvCompileLineGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVGobBackground background{};
  GVPenBlock pen{};
  GVExprNode *x1 = nullptr, *y1 = nullptr, *x2 = nullptr, *y2 = nullptr;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &background},
                                       {gvTakeTooltipOffer, common.tooltip},
                                       {gvTakePenOffer, &pen}};
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, 3);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(gvLineKeywords);
    if (!keyword) break;
    if (reader.Common(keyword, &common)) continue;
    if (is(keyword, L"X1")) reader.Value(&x1, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y1")) reader.Value(&y1, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"X2")) reader.Value(&x2, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y2")) reader.Value(&y2, GV_ATTR_INTEGER, GV_AXIS_Y);
    else reader.Fail();
  }
  if (!endsCleanly(reader) || !x1 || !y1 || !x2 || !y2) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVLineGobRecord>(reader, GV_GOB_LINE, common);
  if (!record) return 1;
  record->background = background;
  record->pen = pen;
  record->x1 = x1;
  record->y1 = y1;
  record->x2 = x2;
  record->y2 = y2;
  const int32_t a = gvAttrConstant(x1);
  const int32_t b = gvAttrConstant(x2);
  return finish(reader, &record->head, common.band, a > b ? a : b, out);
}

// --- group box -----------------------------------------------------------------------

int gvSyntaxParseGroupBox(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVGobBackground background{};
  GVEffectsBlock effects{};
  GVFontRecord font{};
  Box box;
  GVExprNode *color = nullptr, *border = nullptr, *text = nullptr, *accessibleName = nullptr,
             *accessibleDescription = nullptr;
  int32_t role = 0;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &background},
                                       {gvTakeEffectsOffer, &effects},
                                       {gvTakeTooltipOffer, common.tooltip},
                                       {gvTakeFontOffer, &font}};
  while (!reader.Failed()) {
    const int offered = reader.OfferAttributeObjects(offers, 4);
    if (offered > 0) continue;
    if (offered == 0) break;
    const wchar_t* keyword = reader.NextKeyword(gvGroupBoxKeywords);
    if (!keyword) break;
    if (reader.Common(keyword, &common) || box.Take(reader, keyword)) continue;
    if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"COLOR")) reader.Value(&color, GV_ATTR_INTEGER);
    else if (is(keyword, L"TEXT")) reader.Value(&text, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLENAME")) reader.Value(&accessibleName, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEDESCRIPTION")) reader.Value(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(keyword, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else reader.Fail();
  }
  if (!endsCleanly(reader) || !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVGroupBoxGobRecord>(reader, GV_GOB_GROUPBOX, common);
  if (!record) return 1;
  record->font = gvInternFont(context, &font);
  record->background = background;
  record->color = color;
  record->effects = effects;
  record->border = border;
  record->x = box.x;
  record->y = box.y;
  record->height = box.height;
  record->width = box.width;
  record->text = text;
  record->accessibleName = accessibleName;
  record->accessibleDescription = accessibleDescription;
  record->accessibleRole = role;
  // The group box's border is no border code of the width allowance.
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- the section entry ------------------------------------------------------------------

int gvSyntaxParseGobSection(GVCompileContext* context, uint16_t kind, GVGobRecord** record) {
  if (record) *record = nullptr;
  if (!context || !context->instance) return 1;
  GVGobRecord* made = nullptr;
  int result = 1;
  switch (kind) {
    case GV_GOB_BITMAP: result = gvSyntaxParseBitmap(context, &made); break;
    case GV_GOB_COLUMN: result = gvColumnCompile(context, &made); break;
    case GV_GOB_COMPUTE: result = gvSyntaxParseCompute(context, &made); break;
    case GV_GOB_ELLIPSE: result = gvSyntaxParseEllipse(context, &made); break;
    case GV_GOB_LINE: result = gvCompileLineGob(context, &made); break;
    case GV_GOB_RECTANGLE: result = gvCompileRectGob(context, &made); break;
    case GV_GOB_ROUNDRECTANGLE: result = gvCompileRoundRectGob(context, &made); break;
    case GV_GOB_TEXT: result = gvCompileTextGob(context, &made); break;
    case GV_GOB_GROUPBOX: result = gvSyntaxParseGroupBox(context, &made); break;
    default:
      // Table blob, graph, crosstab, nested report, OLE, button and ink picture
      // sections are not read yet: the section fails at its first token.
      result = 1;
      break;
  }
  if (result == 0 && record) *record = made;
  return result;
}
