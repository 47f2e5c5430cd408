/*
 * Compiles the object sections of a report definition into gob records and attaches them to their
 * bands. gvSyntaxParseGobSection picks the reader for a kind; a reader gathers values in locals
 * through a GVGobReader, checks that the required ones came, then makes and fills the record and
 * ends in finish. Keyword groups that several kinds share live in small structs whose Take claims
 * a keyword or leaves it to the next in line, and whose PutInto copies the values over. Failures
 * are remembered by the GVGobReader, so parsing steps run on without testing each one. Success is
 * 0.
 */
#include "gobs/gob_compile.h"

#include <float.h>
#include <string.h>
#include <wchar.h>

#include <array>
#include <iterator>
#include <type_traits>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_nested.h"
#include "expr/expr_node.h"
#include "expr/section_readers.h"

namespace {

// A section's keyword against one of the names its reader knows; inline, as each keyword
// meets a chain of them (the run-time's wcscmp is a call into another module each).
bool is(const wchar_t* keyword, const wchar_t* name) {
  // Both pointers advance while the characters agree, so true is returned only when the two
  // strings end together. "X" against "X1" leaves the loop at the terminator against "1" and gives
  // false, which is why the order of names in a chain does not matter. Case counts.
  for (; *keyword == *name; ++keyword, ++name)
    if (!*keyword) return true;
  return false;
}

// The four coordinates of the box-shaped kinds.
struct Box {
  // Null means that no value was stored for the keyword, which is what Complete tests.
  GVExprNode* x = nullptr;
  GVExprNode* y = nullptr;
  GVExprNode* height = nullptr;
  GVExprNode* width = nullptr;

  // True means the keyword belonged here, not that its value could be read: a bad value shows up
  // only through reader.Failed(). Callers therefore stop looking for another taker on true and
  // leave the error to the end of the section. Only the width's axis can be chosen; the other
  // three are fixed.
  bool Take(GVGobReader& reader, const wchar_t* keyword, uint16_t widthAxis = GV_AXIS_X) {
    if (is(keyword, L"X")) reader.Value(&x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y")) reader.Value(&y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"HEIGHT")) reader.Value(&height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"WIDTH")) reader.Value(&width, GV_ATTR_INTEGER, widthAxis);
    else return false;
    return true;
  }
  // Asks whether an expression was stored for each coordinate, not what it evaluates to.
  bool Complete() const { return x && y && height && width; }
  // Fits any record with fields of these four names. Only the pointers are copied, so the record
  // and the box refer to the same nodes.
  template <class Record>
  void PutInto(Record* record) const {
    record->x = x;
    record->y = y;
    record->height = height;
    record->width = width;
  }
  // Adds the constant parts of the two expressions: with x at 10 and a width of 90 the edge is
  // 100. The sum is what finish passes on to the band.
  int32_t RightEdge() const { return gvAttrConstant(x) + gvAttrConstant(width); }
};

// The HTML link keywords of column, text, compute and bitmap.
struct Link {
  GVExprNode* link = nullptr;
  GVExprNode* target = nullptr;
  // A plain string and not an expression node, hence read with String where the other two use
  // Value.
  wchar_t* arguments = nullptr;

  bool Take(GVGobReader& reader, const wchar_t* keyword) {
    if (is(keyword, L"HTML.LINK")) reader.Value(&link, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.LINKTARGET")) reader.Value(&target, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.LINKARGS")) reader.String(&arguments);
    else return false;
    return true;
  }
  // Call it after ReadSection, as it works from what the three slots hold at that moment; a slot
  // that no keyword filled is handed over as null.
  GVHtmlLink* Make(GVGobReader& reader) const { return gvMakeHtmlLink(reader, link, target, arguments); }
};

// The accessibility keywords of text, compute, bitmap and group box; the text kind
// keeps its names out of the shared constants.
struct Accessibility {
  GVExprNode* name = nullptr;
  GVExprNode* description = nullptr;
  // A section without a role and one that gives 0 look the same in the record.
  int32_t role = 0;

  // privateNames affects the name and the description only; the role is a plain integer and has no
  // expression to share.
  bool Take(GVGobReader& reader, const wchar_t* keyword, bool privateNames = false) {
    if (is(keyword, L"ACCESSIBLENAME")) Text(reader, &name, privateNames);
    else if (is(keyword, L"ACCESSIBLEDESCRIPTION")) Text(reader, &description, privateNames);
    else if (is(keyword, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else return false;
    return true;
  }
  template <class Record>
  void PutInto(Record* record) const {
    record->accessibleName = name;
    record->accessibleDescription = description;
    record->accessibleRole = role;
  }

 private:
  static void Text(GVGobReader& reader, GVExprNode** slot, bool privateText) {
    if (privateText) reader.PrivateValue(slot, GV_ATTR_TEXT);
    else reader.Value(slot, GV_ATTR_TEXT);
  }
};

// The attribute objects and colour of the kinds with a font: text, compute and group box.
struct FontKindValues {
  // The three blocks start out value-initialised, so a section that sets none of their keywords
  // still copies defined contents into its record.
  GVGobBackground background{};
  GVEffectsBlock effects{};
  GVFontRecord font{};
  GVExprNode* color = nullptr;

  // The offers hold raw pointers into this object and into the tooltip of common. Both must stay
  // alive and in place until ReadSection has returned, so build the offers from the reader's own
  // locals and do not copy the values elsewhere in between.
  std::array<GVGobReader::Offer, 4> Offers(GVGobCommonValues& common) {
    return {{{gvTakeBackgroundOffer, &background, &gvGobBackgroundKeywords},
             {gvTakeEffectsOffer, &effects, &gvEffectsKeywords},
             {gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords},
             {gvTakeFontOffer, &font, &gvFontKeywords}}};
  }
  // COLOR is the one keyword of this group that arrives through the section callback; background,
  // effects and font are filled through the offers.
  bool Take(GVGobReader& reader, const wchar_t* keyword) {
    if (!is(keyword, L"COLOR")) return false;
    reader.Value(&color, GV_ATTR_INTEGER);
    return true;
  }
  // The font is interned here and the record keeps what gvInternFont returns, while background and
  // effects are copied in whole. Call it only once the section has been read, or the font would be
  // interned before its keywords had arrived.
  template <class Record>
  void PutInto(GVCompileContext* context, Record* record) {
    record->font = gvInternFont(context, &font);
    record->background = background;
    record->color = color;
    record->effects = effects;
  }
};

// The ending shared by every reader: the record, or 1 with nothing handed out.
int finish(GVGobReader& reader, GVGobRecord* record, GVBandRecord* band, int32_t rightEdge, GVGobRecord** out) {
  // Tested again although newRecord has tested it, because steps between the two, such as
  // Link::Make, also work with the reader and may come after the last check.
  if (reader.Failed() || !record) return 1;
  // The band gets the record before the caller does. If attaching fails, out keeps the null that
  // the reader stored at its start.
  if (gvGobAddToBand(reader.Context(), band, record, rightEdge) != 0) return 1;
  if (out) *out = record;
  return 0;
}

// Readers refuse a section whose list ends on anything but a word or ")".
bool endsCleanly(GVGobReader& reader) {
  // The earlier failure is tested first, so the scanner is not asked for more once a value has
  // gone wrong.
  if (reader.Failed()) return false;
  const int next = KcLexNextKind(reader.Context()->scanner);
  if (next != KC_LEX_CLOSE) {
    // Marking the reader as well as returning false keeps later Failed() tests in step with the
    // result.
    reader.Fail();
    return false;
  }
  return true;
}

// The cast relies on Record starting with its GVGobRecord head, the same member that readers pass
// to finish; a record type with anything before the head would be written at the wrong offsets.
// The common values go in here, so flags and band must be complete before the call. Null always
// comes with a failed reader.
template <class Record>
Record* newRecord(GVGobReader& reader, uint16_t kind, const GVGobCommonValues& common) {
  if (reader.Failed()) return nullptr;
  auto* record = reinterpret_cast<Record*>(gvNewGobRecord(reader.Context(), kind, common));
  if (!record) reader.Fail();
  return record;
}

}  // namespace

// Maps an expression's code to the data type used for its display format. The results do not
// follow the order of the codes (39 gives 4, 40 gives 5, 41 gives 3), so the table cannot be
// replaced by an offset. Every code not listed gives 1.
int gvComputeDataType(uint16_t expressionKind) {
  switch (expressionKind) {
    case 35:
      return 2;
    case 39:
      return 4;
    case 40:
      return 5;
    case 41:
      return 3;
    case 299:
      return 10;
    default:
      return 1;
  }
}

// --- text ----------------------------------------------------------------------------

int gvCompileTextGob(GVCompileContext* context, GVGobRecord** out) {
  // Clearing out first means that a caller sees null after any failure, including a missing
  // context. Passing a null out is allowed: the record is then only attached to its band.
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  FontKindValues fontKind;
  Box box;
  Link link;
  Accessibility accessibility;
  GVExprNode *alignment = nullptr, *border = nullptr, *text = nullptr, *valueIsHtml = nullptr, *appendedHtml = nullptr,
             *enabled = nullptr;
  int32_t tabSequence = 0;
  const auto offers = fontKind.Offers(common);
  reader.ReadSection(offers.data(), 4, gvTextKeywords, [&](const wchar_t* keyword) {
    // The shared groups are asked in turn and the first to claim the keyword ends the search,
    // since || stops there. Each Take consumes the value, so a keyword must have exactly one
    // taker. The true makes the accessible names private.
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || link.Take(reader, keyword) ||
        accessibility.Take(reader, keyword, true) || fontKind.Take(reader, keyword))
      return;
    if (is(keyword, L"ALIGNMENT")) reader.Value(&alignment, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(keyword, L"HEIGHT.AUTOSIZE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (is(keyword, L"HEIGHT.HASMINHEIGHT")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HASMINHEIGHT);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.VALUEISHTML")) reader.Value(&valueIsHtml, GV_ATTR_BOOLEAN);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"TEXT")) reader.Value(&text, GV_ATTR_TEXT);
    else reader.Fail();  // ATTRIBUTES, TYPE
  });
  // The closing token, the four coordinates and TEXT are required. Other values may be missing and
  // then stay null or 0 in the record.
  if (!endsCleanly(reader) || !box.Complete() || !text) return 1;
  // A well-formed section without a band goes through gvSyntaxSetErrorPosition, whose result is
  // passed on, whereas the failures above return a plain 1. Testing the band before newRecord
  // avoids making a record that has nowhere to go.
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVTextGobRecord>(reader, GV_GOB_TEXT, common);
  if (!record) return 1;
  // Interning the font waits until the record exists, so a refused section adds no font.
  fontKind.PutInto(context, record);
  record->alignment = alignment;
  record->border = border;
  box.PutInto(record);
  record->text = text;
  record->htmlLink = link.Make(reader);
  record->valueIsHtml = valueIsHtml;
  record->appendedHtml = appendedHtml;
  accessibility.PutInto(record);
  record->enabled = enabled;
  // The reader stores into 32 bits while the record has 16, hence Integer16 above and the cast
  // here.
  record->tabSequence = static_cast<int16_t>(tabSequence);
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- computed field ------------------------------------------------------------------

int gvSyntaxParseCompute(GVCompileContext* context, GVGobRecord** out) {
  // Follows the same course as the text reader, with three additions: rich-text reports relax the
  // rules on position, the display format is derived from the expression, and a successful object
  // gets a number.
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVInstance* instance = context->instance;
  // Without an instance the object is treated as not rich text, which also keeps the detailBand
  // access below from touching a null pointer.
  const bool richText = instance && instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
  const bool grid = gvIsGridStyle(instance) != 0;
  GVGobCommonValues common;
  FontKindValues fontKind;
  Box box;
  Link link;
  Accessibility accessibility;
  GVExprNode *format = nullptr, *expression = nullptr, *alignment = nullptr, *border = nullptr, *valueIsHtml = nullptr,
             *appendedHtml = nullptr, *enabled = nullptr;
  // gridBits holds the number that WIDTH.AUTOSIZE carries in grid styles; elsewhere it stays 0 and
  // the keyword sets a flag instead.
  int32_t tabSequence = 0, gridBits = 0;
  int crosstabRepeat = 0, lineRemove = 0, multiLine = 0;
  // A rich-text report's input fields name no band: they belong to its detail, as columns do.
  if (richText) common.band = instance->detailBand;
  const auto offers = fontKind.Offers(common);
  reader.ReadSection(offers.data(), 4, gvComputeKeywords, [&](const wchar_t* keyword) {
    // In a rich-text report the width is read with no axis; x, y and height keep theirs.
    if (reader.Common(keyword, &common) || box.Take(reader, keyword, richText ? GV_AXIS_NONE : GV_AXIS_X) ||
        link.Take(reader, keyword) || accessibility.Take(reader, keyword) || fontKind.Take(reader, keyword))
      return;
    if (is(keyword, L"EXPRESSION")) reader.PrivateValue(&expression, GV_ATTR_ANY);
    else if (is(keyword, L"FORMAT")) reader.PrivateValue(&format, GV_ATTR_FORMAT);
    else if (is(keyword, L"ALIGNMENT")) reader.Value(&alignment, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"HTML.VALUEISHTML")) reader.Value(&valueIsHtml, GV_ATTR_BOOLEAN);
    else if (is(keyword, L"HEIGHT.AUTOSIZE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (is(keyword, L"HEIGHT.HASMINHEIGHT")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HASMINHEIGHT);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(keyword, L"CROSSTAB.REPEAT")) reader.Boolean(&crosstabRepeat);
    else if (is(keyword, L"LINEREMOVE")) reader.Boolean(&lineRemove);
    else if (is(keyword, L"MULTILINE")) reader.Boolean(&multiLine);
    else if (is(keyword, L"WIDTH.AUTOSIZE")) {
      // The same keyword has two forms: a grid style takes an integer and stores it apart from the
      // common flags, any other style takes a yes/no value that goes into them.
      if (grid) reader.Integer(&gridBits);
      else reader.BooleanFlag(&common.flags, GV_GOB_FLAG_WIDTH_AUTOSIZE);
    } else reader.Fail();  // ATTRIBUTES, COLTYPE, TYPE
  });
  // The expression has to be there before anything below, as its code decides the data type and it
  // is dereferenced without another test.
  if (!endsCleanly(reader) || !expression) return 1;
  // Only a rich-text report may leave out coordinates; every other style needs all four.
  if (!richText && !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVComputeGobRecord>(reader, GV_GOB_COMPUTE, common);
  if (!record) return 1;
  if (expression->code == GV_EXPR_VALUE_NUMBER && !gvAttrValue(expression)->tree)
    gvAttrValue(expression)->value.number.cached = DBL_MAX;  // a literal has no value yet
  // For example, an expression with code 41 gives data type 3, which then types the given format
  // or selects the default one.
  const int dataType = gvComputeDataType(expression->code);
  if (format) {
    // The format was read as a private value, so setting its type here does not touch a constant
    // that others use. Only after that is it interned, and the node that comes back replaces the
    // private one. Swapping the two steps would put a type on a node that may be shared.
    gvSetFormatType(format, dataType);
    format = gvSyntaxInternConstant(context, format);
  } else {
    format = gvDefaultDisplayFormat(context, dataType);
  }
  // An expression whose type is still open, or a format that is itself an expression, is
  // registered with the address of the record's format field, not with its present value. The
  // record must therefore stay where it is for as long as that registration is used.
  if (expression->code == GV_ATTR_ANY || expression->code == GV_EXPR_VALUE_NONE ||
      (format && gvAttrValue(format)->tree))
    gvSyntaxAddComputeType(context, expression, &record->format);  // filled below
  fontKind.PutInto(context, record);
  box.PutInto(record);
  record->format = format;
  record->expression = expression;
  record->alignment = alignment;
  record->border = border;
  record->htmlLink = link.Make(reader);
  record->valueIsHtml = valueIsHtml;
  record->appendedHtml = appendedHtml;
  record->crosstabRepeat = static_cast<uint16_t>(crosstabRepeat);
  record->lineRemove = static_cast<uint16_t>(lineRemove);
  record->multiLine = static_cast<uint16_t>(multiLine);
  // Only the two lowest bits survive: a WIDTH.AUTOSIZE of 6 is stored as 2. Outside grid styles
  // the result is 0.
  record->reserved2 = static_cast<uint16_t>(gridBits & 3);
  record->tabSequence = static_cast<int16_t>(tabSequence);
  accessibility.PutInto(record);
  record->enabled = enabled;
  // The result is kept instead of returned at once because the number below is given only to an
  // object that was attached.
  const int result = finish(reader, &record->head, common.band, box.RightEdge(), out);
  // Counting up before storing makes 32000 the highest number: at 31999 the object gets 32000, and
  // from then on the counter stands still and later objects keep the id that newRecord left. A
  // failed section uses up no number.
  if (result == 0 && instance && instance->nextObjectId < 32000)
    record->id = static_cast<uint16_t>(++instance->nextObjectId);
  return result;
}

// --- bitmap --------------------------------------------------------------------------

int gvSyntaxParseBitmap(GVCompileContext* context, GVGobRecord** out) {
  // The bitmap has effects and a tooltip but no font or background, so it builds its own offers in
  // place of FontKindValues.
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVEffectsBlock effects{};
  Box box;
  Link link;
  Accessibility accessibility;
  GVExprNode *fileName = nullptr, *stretch = nullptr, *invert = nullptr, *border = nullptr, *transparentColor = nullptr,
             *rotation = nullptr, *page = nullptr, *appendedHtml = nullptr, *enabled = nullptr;
  int32_t tabSequence = 0;
  // Kept apart from common.flags: ORIGINALSIZE belongs to the bitmap record, while FOCUSRECTANGLE
  // goes into the flags that all kinds share.
  uint16_t bitmapFlags = 0;
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords},
                                       {gvTakeEffectsOffer, &effects, &gvEffectsKeywords}};
  reader.ReadSection(offers, 2, gvBitmapKeywords, [&](const wchar_t* keyword) {
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || link.Take(reader, keyword) ||
        accessibility.Take(reader, keyword))
      return;
    if (is(keyword, L"FILENAME")) reader.Value(&fileName, GV_ATTR_TEXT);
    else if (is(keyword, L"STRETCH")) reader.Value(&stretch, GV_ATTR_INTEGER);
    else if (is(keyword, L"INVERT")) reader.Value(&invert, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"TRANSPARENTCOLOR")) reader.Value(&transparentColor, GV_ATTR_INTEGER);
    else if (is(keyword, L"ROTATION")) reader.Value(&rotation, GV_ATTR_INTEGER);
    else if (is(keyword, L"PAGE")) reader.Value(&page, GV_ATTR_INTEGER);
    else if (is(keyword, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(keyword, L"HTML.APPENDEDHTML")) reader.Value(&appendedHtml, GV_ATTR_TEXT);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"ORIGINALSIZE")) reader.BooleanFlag(&bitmapFlags, GV_BITMAP_ORIGINALSIZE);
    else if (is(keyword, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else reader.Fail();  // ATTRIBUTES, TYPE
  });
  // The file name is not required here; without FILENAME the record's field stays null.
  if (!endsCleanly(reader) || !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVBitmapGobRecord>(reader, GV_GOB_BITMAP, common);
  if (!record) return 1;
  record->fileName = fileName;
  box.PutInto(record);
  record->stretch = stretch;
  record->invert = invert;
  record->border = border;
  record->transparentColor = transparentColor;
  record->effects = effects;
  record->rotation = rotation;
  record->page = page;
  record->htmlLink = link.Make(reader);
  record->appendedHtml = appendedHtml;
  accessibility.PutInto(record);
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
  // The offers built in readShape point into this object, so it is passed by reference and must
  // not move while the section is read.
  GVGobCommonValues common;
  GVGobBackground background{};
  GVPenBlock pen{};
  GVBrushBlock brush{};
  Box box;
  GVExprNode* ellipseHeight = nullptr;
  GVExprNode* ellipseWidth = nullptr;
};

// Fills values and returns true only if the section closed properly and all four box coordinates
// came. It leaves the band to the caller, which reports its absence differently.
bool readShape(GVGobReader& reader, const GVGobKeywordTable& table, ShapeValues& values, bool corners, bool brush) {
  GVGobReader::Offer offers[4] = {{gvTakeBackgroundOffer, &values.background, &gvGobBackgroundKeywords},
                                  {gvTakeTooltipOffer, values.common.tooltip, &gvTooltipKeywords},
                                  {gvTakeBrushOffer, &values.brush, &gvBrushKeywords},
                                  {gvTakePenOffer, &values.pen, &gvPenKeywords}};
  // Moving the pen offer over the brush offer keeps the used entries together at the front, so
  // that a count of 3 covers background, tooltip and pen.
  if (!brush) offers[2] = offers[3];
  const int offerCount = brush ? 4 : 3;
  reader.ReadSection(offers, offerCount, table, [&](const wchar_t* keyword) {
    if (reader.Common(keyword, &values.common) || values.box.Take(reader, keyword)) return;
    // The corner test comes before the name, so a rectangle or an ellipse that carries these
    // keywords falls through to Fail instead of dropping the sizes silently.
    if (corners && is(keyword, L"ELLIPSEHEIGHT")) reader.Value(&values.ellipseHeight, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (corners && is(keyword, L"ELLIPSEWIDTH")) reader.Value(&values.ellipseWidth, GV_ATTR_INTEGER, GV_AXIS_X);
    else reader.Fail();  // ATTRIBUTES, TYPE
  });
  return endsCleanly(reader) && values.box.Complete();
}

// Rectangle, round rectangle and ellipse differ only in their keywords, their kind and
// the round rectangle's corner sizes.
template <class Record>
int compileShape(GVCompileContext* context, GVGobRecord** out, const GVGobKeywordTable& table, uint16_t kind) {
  // Derived from the record type, so the keywords accepted while reading and the fields written
  // below cannot disagree. It must be a constant for the if constexpr further down.
  constexpr bool corners = std::is_same_v<Record, GVRoundRectGobRecord>;
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  ShapeValues values;
  if (!readShape(reader, table, values, corners, true)) return 1;
  if (!values.common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<Record>(reader, kind, values.common);
  if (!record) return 1;
  record->pen = values.pen;
  record->brush = values.brush;
  record->background = values.background;
  values.box.PutInto(record);
  // The plain if would not do: the other two record types need not have these fields, and a
  // discarded branch is not instantiated for them. A missing corner size is no error and leaves
  // null.
  if constexpr (corners) {
    record->ellipseHeight = values.ellipseHeight;
    record->ellipseWidth = values.ellipseWidth;
  }
  return finish(reader, &record->head, values.common.band, values.box.RightEdge(), out);
}

}  // namespace

// The record type, the keyword table and the kind must name the same shape, as newRecord casts to
// the type without checking it against the kind.
int gvCompileRectGob(GVCompileContext* context, GVGobRecord** out) {
  return compileShape<GVRectGobRecord>(context, out, gvRectKeywords, GV_GOB_RECTANGLE);
}

int gvCompileRoundRectGob(GVCompileContext* context, GVGobRecord** out) {
  return compileShape<GVRoundRectGobRecord>(context, out, gvRoundRectKeywords, GV_GOB_ROUNDRECTANGLE);
}

int gvSyntaxParseEllipse(GVCompileContext* context, GVGobRecord** out) {
  return compileShape<GVEllipseGobRecord>(context, out, gvEllipseKeywords, GV_GOB_ELLIPSE);
}

int gvCompileLineGob(GVCompileContext* context, GVGobRecord** out) {
  // A line has two end points instead of a box, so it reads its own coordinates and works out its
  // right edge itself.
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVGobBackground background{};
  GVPenBlock pen{};
  GVExprNode *x1 = nullptr, *y1 = nullptr, *x2 = nullptr, *y2 = nullptr;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &background, &gvGobBackgroundKeywords},
                                       {gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords},
                                       {gvTakePenOffer, &pen, &gvPenKeywords}};
  reader.ReadSection(offers, 3, gvLineKeywords, [&](const wchar_t* keyword) {
    if (reader.Common(keyword, &common)) return;
    if (is(keyword, L"X1")) reader.Value(&x1, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y1")) reader.Value(&y1, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(keyword, L"X2")) reader.Value(&x2, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(keyword, L"Y2")) reader.Value(&y2, GV_ATTR_INTEGER, GV_AXIS_Y);
    else reader.Fail();
  });
  // Both end points are needed in full, as there is no default for a missing one.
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
  // The points may come in either order, so the larger x is the right edge: x1 at 200 and x2 at 50
  // give 200.
  const int32_t a = gvAttrConstant(x1);
  const int32_t b = gvAttrConstant(x2);
  return finish(reader, &record->head, common.band, a > b ? a : b, out);
}

// --- group box -----------------------------------------------------------------------

int gvSyntaxParseGroupBox(GVCompileContext* context, GVGobRecord** out) {
  // Reads like the text kind, but takes no link, tab sequence or ENABLED, and its accessible names
  // are ordinary shared values.
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  FontKindValues fontKind;
  Box box;
  Accessibility accessibility;
  GVExprNode *border = nullptr, *text = nullptr;
  const auto offers = fontKind.Offers(common);
  reader.ReadSection(offers.data(), 4, gvGroupBoxKeywords, [&](const wchar_t* keyword) {
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || accessibility.Take(reader, keyword) ||
        fontKind.Take(reader, keyword))
      return;
    if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"TEXT")) reader.Value(&text, GV_ATTR_TEXT);
    else if (is(keyword, L"HEIGHT.AUTOSIZE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else reader.Fail();
  });
  // TEXT is optional here, unlike in the text kind; a box without a caption stores null.
  if (!endsCleanly(reader) || !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVGroupBoxGobRecord>(reader, GV_GOB_GROUPBOX, common);
  if (!record) return 1;
  fontKind.PutInto(context, record);
  record->border = border;
  box.PutInto(record);
  record->text = text;
  accessibility.PutInto(record);
  // The group box's border is no border code of the width allowance.
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- button ---------------------------------------------------------------------------

int gvSyntaxParseButton(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  FontKindValues fontKind;
  Box box;
  Accessibility accessibility;
  GVExprNode *action = nullptr, *border = nullptr, *vTextAlign = nullptr, *hTextAlign = nullptr, *fileName = nullptr,
             *text = nullptr, *transparentColor = nullptr, *rotation = nullptr, *page = nullptr, *enabled = nullptr;
  // ignored receives the value of HIDESNAKED, which has to be read so that parsing can go on at
  // the next keyword but is not stored in the record.
  int32_t tabSequence = 0, ignored = 0;
  // The button starts as enabled, so a section without ENABLED, or one that gives an expression
  // for it, keeps the flag set.
  uint16_t buttonFlags = GV_BUTTON_ENABLED;
  const auto offers = fontKind.Offers(common);
  reader.ReadSection(offers.data(), 4, gvButtonKeywords, [&](const wchar_t* keyword) {
    if (reader.Common(keyword, &common) || box.Take(reader, keyword) || accessibility.Take(reader, keyword) ||
        fontKind.Take(reader, keyword))
      return;
    if (is(keyword, L"ACTION")) reader.Value(&action, GV_ATTR_INTEGER);
    else if (is(keyword, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(keyword, L"VTEXTALIGN")) reader.Value(&vTextAlign, GV_ATTR_INTEGER);
    else if (is(keyword, L"HTEXTALIGN")) reader.Value(&hTextAlign, GV_ATTR_INTEGER);
    else if (is(keyword, L"FILENAME")) reader.Value(&fileName, GV_ATTR_TEXT);
    else if (is(keyword, L"TEXT")) reader.Value(&text, GV_ATTR_TEXT);
    else if (is(keyword, L"TRANSPARENTCOLOR")) reader.Value(&transparentColor, GV_ATTR_INTEGER);
    else if (is(keyword, L"ROTATION")) reader.Value(&rotation, GV_ATTR_INTEGER);
    else if (is(keyword, L"PAGE")) reader.Value(&page, GV_ATTR_INTEGER);
    else if (is(keyword, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(keyword, L"HIDESNAKED")) reader.Integer(&ignored);
    else if (is(keyword, L"DEFAULTPICTURE")) reader.BooleanFlag(&buttonFlags, GV_BUTTON_DEFAULTPICTURE);
    else if (is(keyword, L"ORIGINALSIZE")) reader.BooleanFlag(&buttonFlags, GV_BUTTON_ORIGINALSIZE);
    else if (is(keyword, L"SUPPRESSEVENTPROCESSING")) reader.BooleanFlag(&buttonFlags, GV_BUTTON_SUPPRESSEVENTS);
    else if (is(keyword, L"ENABLED")) {
      // A yes/no word sets the flag; anything else is kept as the enabled expression.
      KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
      // gvBooleanWord's answer has three cases: 1 for yes, 0 for no, negative for a word that is
      // neither. A next token that is no word is treated like the last case.
      const int16_t flag = word ? gvBooleanWord(word->text) : -1;
      // A word that is not a yes/no word may begin the expression, so it goes back to be read
      // again by reader.Value below. Without the push back the expression would lose its first
      // token.
      if (word && flag < 0) gvSyntaxPushBack(context, word);
      else gvSyntaxDrop(context, word);
      // The cases exclude each other: a yes/no word changes only the flag and leaves the
      // expression null, anything else fills the expression and leaves the flag alone.
      if (flag == 1) buttonFlags |= GV_BUTTON_ENABLED;
      else if (flag == 0) buttonFlags &= static_cast<uint16_t>(~GV_BUTTON_ENABLED);
      else reader.Value(&enabled, GV_ATTR_INTEGER);
    } else reader.Fail();  // ATTRIBUTES, TYPE
  });
  if (!endsCleanly(reader) || !box.Complete()) return 1;
  if (!common.band) return gvSyntaxSetErrorPosition(context);
  auto* record = newRecord<GVButtonGobRecord>(reader, GV_GOB_BUTTON, common);
  if (!record) return 1;
  fontKind.PutInto(context, record);
  record->action = action;
  record->border = border;
  record->vTextAlign = vTextAlign;
  record->hTextAlign = hTextAlign;
  record->fileName = fileName;
  box.PutInto(record);
  record->text = text;
  record->transparentColor = transparentColor;
  record->rotation = rotation;
  record->page = page;
  // Stored beside the enabled expression, so both forms of ENABLED reach the record.
  record->buttonFlags = buttonFlags;
  record->tabSequence = static_cast<int16_t>(tabSequence);
  accessibility.PutInto(record);
  record->enabled = enabled;
  return finish(reader, &record->head, common.band, box.RightEdge(), out);
}

// --- crosstab definition ------------------------------------------------------------

int gvSyntaxParseCrosstabGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context) return 1;
  GVGobReader reader(context);
  GVGobCommonValues common;
  Accessibility accessibility;
  GVExprNode *columns = nullptr, *rows = nullptr, *values = nullptr;
  wchar_t* sourceNames = nullptr;
  int crosstabOnly = 0;
  // No offers and no call to reader.Common: BAND and the accessibility group are the only shared
  // keywords a crosstab takes. Others, coordinates among them, end in Fail.
  reader.ReadSection(nullptr, 0, gvCrosstabKeywords, [&](const wchar_t* keyword) {
    if (accessibility.Take(reader, keyword)) return;
    if (is(keyword, L"BAND")) reader.Band(&common.band);
    else if (is(keyword, L"COLUMNS")) reader.PrivateValue(&columns, GV_EXPR_LIST);
    else if (is(keyword, L"ROWS")) reader.PrivateValue(&rows, GV_EXPR_LIST);
    else if (is(keyword, L"VALUES")) reader.PrivateValue(&values, GV_EXPR_LIST);
    else if (is(keyword, L"CROSSTABONLY")) reader.Boolean(&crosstabOnly);
    else if (is(keyword, L"SOURCENAMES")) reader.String(&sourceNames);
    else reader.Fail();
  });
  if (!endsCleanly(reader)) return 1;
  auto* record = newRecord<GVCrosstabGobRecord>(reader, GV_GOB_CROSSTAB, common);
  if (!record) return 1;
  // None of the three lists is required; one that the section leaves out is stored as null.
  record->columns = columns;
  record->rows = rows;
  record->values = values;
  record->sourceNames = sourceNames;
  // The aggregate range starts out empty, with its start equal to its end.
  record->firstAggregate = 0;
  record->aggregateEnd = 0;
  record->crosstabOnly = crosstabOnly ? 1 : 0;
  // Comes from the flags of the compile context and not from a keyword, so those flags must be set
  // before this section is read.
  record->dynamic = (context->crosstabFlags & GV_COMPILE_CROSSTAB_DYNAMIC) ? 1 : 0;
  accessibility.PutInto(record);
  // With no coordinates of its own the definition reports a right edge of 0.
  return finish(reader, &record->head, common.band, 0, out);
}

// --- the section entry ------------------------------------------------------------------

int gvSyntaxParseGobSection(GVCompileContext* context, uint16_t kind, GVGobRecord** record) {
  if (record) *record = nullptr;
  // Stricter than the single readers in this respect: the instance is required here for every
  // kind, even those that do not use it themselves.
  if (!context || !context->instance) return 1;
  // Readers write to this local, so the caller's pointer changes from null only when the whole
  // section has succeeded.
  GVGobRecord* made = nullptr;
  int result = 1;
  // Each case hands over the same context, whose scanner stands inside the section, and gets back
  // 0 or the reader's own error result. A new kind needs its case here as well as its reader.
  switch (kind) {
    case GV_GOB_BITMAP:
      result = gvSyntaxParseBitmap(context, &made);
      break;
    case GV_GOB_OLE:
      result = gvCompileOleGob(context, &made);
      break;
    case GV_GOB_TABLEBLOB:
      result = gvCompileTableBlobGob(context, &made);
      break;
    case GV_GOB_INKPIC:
      result = gvCompileInkPicGob(context, &made);
      break;
    case GV_GOB_COLUMN:
      result = gvColumnCompile(context, &made);
      break;
    case GV_GOB_COMPUTE:
      result = gvSyntaxParseCompute(context, &made);
      break;
    case GV_GOB_ELLIPSE:
      result = gvSyntaxParseEllipse(context, &made);
      break;
    case GV_GOB_LINE:
      result = gvCompileLineGob(context, &made);
      break;
    case GV_GOB_RECTANGLE:
      result = gvCompileRectGob(context, &made);
      break;
    case GV_GOB_ROUNDRECTANGLE:
      result = gvCompileRoundRectGob(context, &made);
      break;
    case GV_GOB_TEXT:
      result = gvCompileTextGob(context, &made);
      break;
    case GV_GOB_GROUPBOX:
      result = gvSyntaxParseGroupBox(context, &made);
      break;
    case GV_GOB_BUTTON:
      result = gvSyntaxParseButton(context, &made);
      break;
    case GV_GOB_REPORT:
      result = gvCompileReportGob(context, &made);
      break;
    case GV_GOB_CROSSTAB:
      result = gvSyntaxParseCrosstabGob(context, &made);
      break;
    case GV_GOB_GRAPH:
      result = gvCompileGraphGob(context, &made);
      break;
    default:  // a kind without a section of its own fails at its first token
      result = 1;
      break;
  }
  // The result is passed on unchanged, so a caller that gives no record pointer can still tell
  // success from failure.
  if (result == 0 && record) *record = made;
  return result;
}
