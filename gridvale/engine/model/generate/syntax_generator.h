// Report generation: the report source text of a new report written from a column
// description or from a SELECT described through a live connection, shaped by a
// presentation string ("style(type=grid) column(font.face=...) ...").
//
// The two entries (gvSyntaxFromDesc, gvSyntaxFromSQL) open a working sub-pool, make the
// generator context, read the presentation string into its option block, write the
// release line and report clause, run the writer of the style and close with the
// htmltable clause. Every writer appends to the context's result text through the
// gvGenWrite* helpers below; a piece that cannot be appended (pool exhausted) marks the
// context failed, so no writer ever works in a fixed buffer.
//
// Sizes written are in the report's units (the `units` option); positions and sizes
// measured on the screen are converted with gvGenPixelsToUnitsX/Y.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;

// ---- the description a caller gives ---------------------------------------------------

// The description records (GVSyntaxDescription and its parts) cross the edge:
// include/gvnetengine/gvnetengine.h declares them.
#define GV_GEN_NAME_CHARS GV_SYNTAX_NAME_CHARS
#define GV_GEN_MAX_COLUMNS 1000

// The caller's error record: one message, always terminated.
#define GV_GEN_ERROR_CHARS 256
struct GVSyntaxError {
  wchar_t text[GV_GEN_ERROR_CHARS];
};

// ---- the generator context -------------------------------------------------------------

// Style codes and sub-styles (the report clause's processing value).
enum : int16_t {
  GV_GEN_STYLE_TABULAR = 1,
  GV_GEN_STYLE_FORM = 2,
  GV_GEN_STYLE_LABEL = 3,
  GV_GEN_STYLE_GRAPH = 4,
  GV_GEN_STYLE_CROSSTAB = 5,
  GV_GEN_STYLE_GROUP = 6,
  GV_GEN_STYLE_NESTED = 7,
  GV_GEN_STYLE_OLE = 8,
};

// A column or text font as the presentation string gives it and as it is settled.
struct GVGenFont {
  LOGFONTW given;        // as the presentation string (or defaults) gave it
  int32_t wasGiven;      // the string named this font
  LOGFONTW resolved;     // as settled by gvGenResolveFonts
  int32_t lineHeight;    // pixels: character height + external leading
  int32_t points;        // size in points
  int32_t averageWidth;  // pixels
};

struct GVGenColumnOptions {
  int32_t color, backgroundColor, backgroundMode, border;
  int32_t autoSelect, autoHScroll, autoVScroll, focusRectangle;
};

struct GVGenTextOptions {
  int32_t color, backgroundColor, backgroundMode, border, alignment;
};

struct GVGenLabelOptions {
  wchar_t* name;  // or null
  int16_t width, height, columns, columnsSpacing, rows, rowsSpacing, ellipseHeight, ellipseWidth;
  int32_t topDown, sheet;
  const wchar_t* shape;  // "oval", "rectangle", "roundrectangle" or null
};

struct GVGenRichTextOptions {
  int32_t headerFooter, wordWrap, popMenu, displayOnly, rulerBar, tabBar, toolBar, pictureFrame, inputFieldNamesVisible,
      inputFieldsVisible, tabsVisible, returnsVisible, spacesVisible;
  int32_t inputFieldBackColor, backColor;
  wchar_t* initialFile;  // or null
  int32_t printScale;
};

struct GVGenCrosstabOptions {
  wchar_t* columns;  // each null when not given
  wchar_t* rows;
  wchar_t* values;
  wchar_t* sourceNames;
  int32_t crosstabOnly;
  int32_t numRows, numValues, numColumns;
  wchar_t* computations;  // NUL-separated names, ended by an empty one; or null
  int32_t computationCount;
  int32_t dynamic;
};

struct GVGenTreeOptions {
  int32_t showConnectLines, showLeafConnectLines, showTreeNodeIcon, indent, defaultExpandLevel, stateIconAlignMode;
};

// The options the presentation string sets (lengths in report units).
struct GVGenOptions {
  int16_t style;     // GV_GEN_STYLE_*
  int16_t subStyle;  // processing
  int32_t queryMode;
  int32_t reportOnly;    // REPORT: no update analysis, no tab orders
  int32_t qualifyNames;  // TABLE_QUALIFY_NAMES
  int32_t leftMargin, horizontalSpread, headerTopMargin, headerBottomMargin, detailTopMargin, detailBottomMargin,
      verticalSpread, verticalSize, headers;
  int32_t leftMarginGiven, horizontalSpreadGiven, headerTopMarginGiven, headerBottomMarginGiven, detailTopMarginGiven,
      detailBottomMarginGiven, verticalSpreadGiven, verticalSizeGiven, headersGiven;
  int16_t units;
  int32_t color;
  int32_t rowsPerDetail;
  int32_t timerInterval, rowResize;
  wchar_t* messageTitle;  // or null
  GVGenColumnOptions column;
  GVGenTextOptions text;
  int16_t printMarginLeft, printMarginRight, printMarginTop, printMarginBottom;
  int32_t printPreviewButtons;
  GVGenLabelOptions label;
  GVGenRichTextOptions richText;
  GVGenCrosstabOptions crosstab;
  int32_t htmlBorder, htmlCellPadding, htmlCellSpacing, htmlGenerateCss, htmlNoWrap;
  int16_t* groupColumns;  // 1-based result-column numbers, or null
  int32_t groupCount;
  int32_t groupNewPage, groupResetPageCount;
  wchar_t* title;  // or null
  GVGenTreeOptions tree;
  int32_t maxColumnWidth;  // report units
};

struct GVSyntaxGenContext {
  // inputs
  KCPOOL pool;
  KCSUBPOOL callerSub;                  // the result text's sub-pool (0 for none)
  KCSUBPOOL sub;                        // the working sub-pool, closed at the end
  KcDbTransaction* transaction;         // SELECT mode only
  const GV_SqlArgumentList* arguments;  // null when the caller gave none (count 0)
  const wchar_t* selectText;
  const wchar_t* presentation;
  GVSyntaxError* error;
  const GVSyntaxDescription* description;  // description mode only
  // the template's appearance entries (description mode), each may be null
  GVFontText* headingFont;
  GVBackgroundText* headingBackground;
  const wchar_t* headingColor;
  const wchar_t* headingBorder;
  int32_t headingHeight;
  GVFontText* columnFont;
  GVBackgroundText* columnBackground;
  const wchar_t* columnColor;
  int32_t columnHeight;
  const wchar_t* columnBorder;
  HFONT screenFont;  // made from the heading font, or null

  // output: the growing result text (caller's pool and sub-pool)
  wchar_t* text;
  uint32_t capacity;
  uint32_t length;
  int32_t failed;    // a piece could not be appended
  wchar_t* message;  // the failure's message, or null

  // screen metrics
  int32_t charWidth, charHeight, logPixelsX, logPixelsY;

  GVGenOptions options;
  GVGenFont columnFontInfo;
  GVGenFont textFontInfo;

  // SELECT analysis (Part of the table section)
  GVSelectColumn** columns;  // columnCount entries (SELECT mode), or null
  KCLIST columnList;         // the list they came from
  int16_t columnCount;
  int32_t tableCount;         // tables of the FROM clause, at least 1
  int32_t updatable;          // an update table was found
  int32_t procedure;          // the text is a procedure call
  wchar_t* cachedColumnText;  // column attribute text kept by the attribute writers
  wchar_t* cachedTextText;    // the same for text objects

  // names
  KCHASH names;  // names written so far, made on the first name
  uint16_t nameCounter;

  // The screen's DC and the fonts texts are measured in, with the widths measured so far:
  // made by the first measure, freed by gvGenMeasureDone.
  struct GVGenMeasure* measure;
};

// ---- entries ---------------------------------------------------------------------------

// The source text of a report from a description: a new text in `pool` (and `sub`, 0 for
// none) that the caller frees, or null with the message in `error`. `selectText` (may be
// null) becomes the retrieve text; `arguments` count only with a count above 0.
// `richText` is accepted and not read.
wchar_t* gvSyntaxFromDesc(KCPOOL pool, KCSUBPOOL sub, const GVSyntaxDescription* description, const wchar_t* selectText,
                          const GV_SqlArgumentList* arguments, const wchar_t* presentation, GVSyntaxError* error,
                          const void* richText);
// The same from a SELECT described through `transaction` (never executed).
wchar_t* gvSyntaxFromSQL(KCPOOL pool, KCSUBPOOL sub, KcDbTransaction* transaction, const wchar_t* selectText,
                         const GV_SqlArgumentList* arguments, const wchar_t* presentation, GVSyntaxError* error);

// ---- shared writers (each takes the context first) ---------------------------------------

// Appending: a text, one character, a printf-style piece (wide texts as %ls; no length
// limit). Each gives 1, or 0 after marking the context failed.
int gvGenWriteText(GVSyntaxGenContext* gen, const wchar_t* text);
int gvGenWriteChar(GVSyntaxGenContext* gen, wchar_t character);
int gvGenWriteFormatted(GVSyntaxGenContext* gen, const wchar_t* format, ...);
// Records a failure: message `id` (with its arguments) kept in the context and copied to
// the caller's error record. Always gives 0.
int gvGenFail(GVSyntaxGenContext* gen, uint16_t id, ...);

// Unit conversions between the report's units and screen pixels.
int32_t gvGenUnitsToPixelsX(const GVSyntaxGenContext* gen, int32_t value);
int32_t gvGenUnitsToPixelsY(const GVSyntaxGenContext* gen, int32_t value);
int32_t gvGenPixelsToUnitsX(const GVSyntaxGenContext* gen, int32_t value);
int32_t gvGenPixelsToUnitsY(const GVSyntaxGenContext* gen, int32_t value);

// The release line and the report clause; 1 (0 when the text could not grow).
int gvGenWriteHeader(GVSyntaxGenContext* gen);
// The htmltable clause; 1 (0 when the text could not grow).
int gvGenWriteHtmlTable(GVSyntaxGenContext* gen);
// Settles and measures the column font and the text font (label flag: form and label
// styles take the table's label font instead of its heading font).
void gvGenResolveFonts(GVSyntaxGenContext* gen, int labelFlag);
// A screen font made from attribute texts, or null for null; the caller deletes it.
HFONT gvGenFontFromText(GVSyntaxGenContext* gen, const GVFontText* font);
// The width of a result column's object in report units.
int32_t gvGenColumnWidth(GVSyntaxGenContext* gen, const GVSelectColumn* column);

// Plain attribute writers.
void gvGenWriteFormat(GVSyntaxGenContext* gen, const wchar_t* format);
void gvGenWriteFont(GVSyntaxGenContext* gen, const GVFontText* font, int bold);
void gvGenWriteBackground(GVSyntaxGenContext* gen, const GVBackgroundText* background);
void gvGenWriteAlignment(GVSyntaxGenContext* gen, const wchar_t* text);
void gvGenWriteColor(GVSyntaxGenContext* gen, const wchar_t* text);
void gvGenWriteBorder(GVSyntaxGenContext* gen, const wchar_t* text);

// Names, escapes and validation rules (generated_names.cpp).
// The text with the source syntax's escapes: ~" for a double quote, ~n, ~r, ~~.
void gvGenWriteEscaped(GVSyntaxGenContext* gen, const wchar_t* text);
// A new pool text with "~" before each double quote and tilde (line breaks kept).
wchar_t* gvGenEscapeText(GVSyntaxGenContext* gen, const wchar_t* text);
// " name=" and a name unique in the generation, made for a result column (null on the
// description road: `id` names the column then) and a blank; see generated_names.cpp.
void gvGenWriteName(GVSyntaxGenContext* gen, const GVSelectColumn* column, int textFlag, int row, int id, int force);
// The same for a description entry's name.
void gvGenWriteDescName(GVSyntaxGenContext* gen, const wchar_t* name, int textFlag, int row, int force);
// The column's stored validation rule and message.
void gvGenWriteValidation(GVSyntaxGenContext* gen, const GVSelectColumn* column);

// Table section (table_section.cpp): 1, or 0 after a failure (message in the context).
int gvGenTableFromSelect(GVSyntaxGenContext* gen);
int gvGenTableFromDesc(GVSyntaxGenContext* gen);
void gvGenWriteArguments(GVSyntaxGenContext* gen);

// ---- style writers and object writers (style_writers*.cpp, object_writers.cpp,
// generated_attributes.cpp): each takes the context and gives 1, or 0 after a failure ----

int gvGenTabularFromSelect(GVSyntaxGenContext* gen);
int gvGenTabularFromDesc(GVSyntaxGenContext* gen);
int gvGenFormFromSelect(GVSyntaxGenContext* gen);
int gvGenFormFromDesc(GVSyntaxGenContext* gen);
int gvGenLabelFromSelect(GVSyntaxGenContext* gen);
int gvGenLabelFromDesc(GVSyntaxGenContext* gen);
int gvGenGraphFromSelect(GVSyntaxGenContext* gen);
int gvGenGraphFromDesc(GVSyntaxGenContext* gen);
int gvGenOleFromSelect(GVSyntaxGenContext* gen);
int gvGenOleFromDesc(GVSyntaxGenContext* gen);
int gvGenGroupFromSelect(GVSyntaxGenContext* gen);
int gvGenGroupFromDesc(GVSyntaxGenContext* gen);
int gvGenTreeFromSelect(GVSyntaxGenContext* gen);
int gvGenTreeFromDesc(GVSyntaxGenContext* gen);
int gvGenCrosstabFromDesc(GVSyntaxGenContext* gen);

// Object attributes and measuring.
void gvGenWriteColumnAttrs(GVSyntaxGenContext* gen, const GVSelectColumn* column);
void gvGenWriteTextAttrs(GVSyntaxGenContext* gen);
void gvGenWriteComputeAttrs(GVSyntaxGenContext* gen);
// The height of `text` in report units; its width in *width (both may be measured in the
// column font with `columnFont`).
int32_t gvGenMeasureText(GVSyntaxGenContext* gen, const wchar_t* text, int columnFont, int32_t* height, int32_t* width);
// Frees what the measures kept (the DC, the fonts, the widths).
void gvGenMeasureDone(GVSyntaxGenContext* gen);
// Catalogue edit styles: 1 when the style was found, else 0.
int gvGenWriteEditStyle(GVSyntaxGenContext* gen, const wchar_t* name);
int gvGenWriteValues(GVSyntaxGenContext* gen, const wchar_t* name);
// Crosstab objects: the width used.
int32_t gvGenWriteCrosstabColumn(GVSyntaxGenContext* gen, int entry, int id, int32_t x);
int32_t gvGenWriteCrosstabCompute(GVSyntaxGenContext* gen, int entry, int32_t x, int32_t minimumWidth, int bold);
