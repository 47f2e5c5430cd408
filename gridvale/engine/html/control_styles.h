// What the HTML page writers share about controls: client object and element names,
// button actions, the value text of a column, CSS font texts, the page's currency
// formats and the per-type pieces of a column's client definition and creation call.
// The page renderer's own control operations (html_page_renderer.h) are built on these.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVColumnGobRecord;
struct GVExprNode;
struct GVFontRecord;
struct GVGobRecord;
struct GVInstance;
struct GVTextStyle;

// --- names ------------------------------------------------------------------------------

// Whether a name can name the page's client object: gvIsClientObjectName
// (model/settings/settings.h), which the htmlgen settings check a name with too.

// The element name of a control on the current row into `out` (`capacity` characters,
// always terminated): a nameless control gets "no_name_%ld" with a fresh serial; outside
// the detail band the name itself; in the detail band "%s_%d" with the row when `index`
// taken as 16 bits is negative, else "%s_%d_%d" with the index and the row. Its length.
int gvHtmlControlName(wchar_t* out, int capacity, const wchar_t* name, int inDetail, int32_t index, int32_t row);

// The client action of a button's action number, or null for a button of the user's own
// (an unknown number, or one whose condition fails).
const wchar_t* gvHtmlButtonAction(int32_t action, int extendedActions, int queryModeRendering);

// --- value text and fonts ---------------------------------------------------------------

// 1 when a display format is no format: null, empty or "[general]" in any case.
int gvIsGeneralFormat(const wchar_t* format);

// The CSS font text of a style: "%lipt %s" with the points and the face (between double
// quotes unless `netscape`), then the family: 1 and 3 ", serif", 2 ", sans-serif",
// 4 ", cursive", 5 ", fantasy", otherwise ", monospaced" when `pitch` is 1. Cut to
// `capacity` characters (terminated). Its length.
int gvCssFontText(wchar_t* out, int capacity, int32_t points, const wchar_t* face, int family, int pitch, int netscape);

// The weight, italic, underline and strike-through of a font record at the evaluation
// row into a style.
void gvApplyFontFlags(GVInstance* instance, const GVFontRecord* font, GVTextStyle* style);
// The font, text colour, background and alignment of a control's attributes at the
// evaluation row into a style: a background in window colour or of mode 1 leaves the
// style transparent on `bandBackground`; `textColour` (0 none) is a display format's.
struct GVGobBackground;
// The font of a font record whose attributes are all constants, as gvApplyControlFont
// puts it into a style: a page's controls keep their fonts from row to row.
struct GVControlFontKept {
  const GVFontRecord* font = nullptr;  // null: nothing kept
  const GVInstance* instance = nullptr;
  int netscape = 0;
  int32_t zoom = 0;
  int32_t previewZoom = 0;  // 100 outside print preview
  int32_t fontPixelHeight = 0, avgCharWidth = 0;
  wchar_t text[65] = {};  // GVTextStyle::font
};
// The points are the font's own, scaled by the report's zoom and in print preview by the
// preview zoom; a positive font height is a length in the report's units (pixels of 96
// dpi for a report in pixels). With `kept`, a font kept there for the same record,
// instance, zooms and browser is taken from it, and a font of constants is kept there.
void gvApplyControlFont(GVInstance* instance, int netscape, GVTextStyle* style, const GVFontRecord* font,
                        GVExprNode* colour, GVExprNode* alignment, const GVGobBackground* background,
                        int32_t bandBackground, int32_t textColour, GVControlFontKept* kept = nullptr);
// x, y, width and height of a control at the current row, in pixels of the writer's scale.
void gvControlPosition(GVInstance* instance, GVGobRecord* control, GVTextStyle* style);

// Appends `length` characters of `text` (to its terminator when negative) with every
// blank as "&nbsp;" while the appended text stays within `limit` characters (negative:
// no limit); what does not fit is dropped, a blank only whole. KC_TEXTBUF_* results.
int gvSpacesToNbsp(GVTextBuffer* out, const wchar_t* text, int32_t length, int32_t limit);

// What a column's text takes of its display format (gvHtmlColumnValueText).
enum : uint32_t {
  // A page's text: the colour the format's section names, a null value shown as the
  // format's null section, and an edit mask that gives way to the display format only
  // when the column marks its display format as set (edit-style bit 0x4000000).
  GV_COLUMN_TEXT_PAGE = 0x1,
  // An XHTML page's edit-mask text (with GV_COLUMN_TEXT_PAGE): a display format marked
  // set is formatted as a display format; unmarked, or marked but "[general]", the mask
  // formatter takes the edit mask, or for a date, time or date-time column marked so
  // "[date]", "[time]" or "[datetime]"; the regional keywords "[date]", "[shortdate]",
  // "[time]" and "[datetime]" of a mask stand for the regional short date and time.
  GV_COLUMN_TEXT_XHTML_MASK = 0x2,
  // The caller found the column not hidden from the client (a page looks that up once,
  // not once a cell).
  GV_COLUMN_TEXT_SHOWN_TO_CLIENT = 0x4,
};

// The text a column control shows at a 0-based row of the primary buffer, formatted with
// its display format for the report locale: display text for code-table display, the
// criterion in query mode. A password column and a column hidden from the client show
// the empty text, as does a row outside the buffer (answer 0). `colour` (may be null)
// gets the colour the format names with GV_COLUMN_TEXT_PAGE in `options`, else 0 (0 also
// when it names none). 1 when the row was there.
int gvHtmlColumnValueText(GVInstance* instance, int32_t row, const GVColumnGobRecord* column, GVTextBuffer* out,
                          uint32_t* colour, uint32_t options = 0);

// --- currency formats of the page ---------------------------------------------------------

// The regional currency settings: digits ("iCurrDigits"), the positive and negative
// orders ("iCurrency" 0-3, "iNegCurr" 0-15) and the symbol ("sCurrency").
struct GVCurrencySettings {
  int32_t digits;
  int32_t positive;
  int32_t negative;
  wchar_t symbol[11];
};

// The settings of the report locale, or of the user profile without one.
void gvPageCurrencySettings(GVInstance* instance, GVCurrencySettings* settings);
// The positive and negative currency display formats (out of range orders give order
// 0), not yet localized, into `out` of `capacity` characters; their length.
int gvPositiveCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity);
int gvNegativeCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity);

// --- client column definitions ------------------------------------------------------------

// What the client script takes for a column type (1 string ... 13 unsigned long): the
// format function, its default format (null none), the edit-mask type text, the
// sections the page needs once (null-ended), the parse and check functions ("null" for
// types it cannot take).
struct GVClientColumnType {
  const wchar_t* formatFunction;
  const wchar_t* defaultFormat;
  const wchar_t* maskType;
  const wchar_t* sections[3];
  const wchar_t* parse;
  const wchar_t* check;
};
const GVClientColumnType* gvClientColumnType(int columnType);

// 1 when the edit-style flags carry their style's required bit (edit 0x80000, rich edit
// 0x1080000, ink edit 0x80000, drop-down report 0x400000, edit mask the sign bit,
// drop-down list 0x400000).
int gvEditStyleRequired(uint32_t styleFlags);

// The arguments that follow the expanded "ColumnCreation" section: the column name as a
// script string in single quotes, the parse, check, validation and message functions,
// "null" and the display control's name (or null), then ");" and a line end.
int gvAppendColumnCreationCall(GVTextBuffer* out, const wchar_t* columnName, const GVClientColumnType* type,
                               const wchar_t* validate, const wchar_t* message, const wchar_t* displayControl);
