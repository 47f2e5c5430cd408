// The painter's records of a report's layout: the record of each control (owner data of its
// gob), of each band (owner data of the canvas band), and the layout record of the loaded
// report with its header table.
#pragma once

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Painter kind codes of controls.
enum GvControlKind {
  GV_KIND_TEXT = 2,
  GV_KIND_COLUMN = 3,
  GV_KIND_RECTANGLE = 4,
  GV_KIND_LINE = 5,
  GV_KIND_SELECTION = 6,
  GV_KIND_PICTURE = 7,
  GV_KIND_COMPUTE = 8,
  GV_KIND_OVAL = 9,
  GV_KIND_ROUNDRECT = 10,
  GV_KIND_TABLEBLOB = 13,
  GV_KIND_GRAPH = 14,
  GV_KIND_CROSSTAB = 15,
  GV_KIND_REPORT = 18,
  GV_KIND_OLE = 19,
  GV_KIND_BUTTON = 20,
  GV_KIND_GROUPBOX = 21,
  GV_KIND_INKPICTURE = 22,
  GV_KIND_WPF = 24
};

// The attributes of a gob the writer compares with their loaded values: the canvas's state of
// the gob.
typedef KXDrawGobState GvWrittenState;

#define GV_BACKGROUND_TEXTS 12
#define GV_FIRST_BLOCK_TEXTS 21
#define GV_TOOLTIP_TEXTS 12
#define GV_KIND_FIELDS 64

// Flags word of a control's record.
#define GV_RECORD_RESIZEABLE 0x8000
#define GV_RECORD_MOVEABLE 0x4000
#define GV_RECORD_HEIGHT_AUTOSIZE 0x2000
#define GV_RECORD_SIZE_TO_DISPLAY 0x1000
#define GV_RECORD_SLIDE_LEFT 0x800
#define GV_RECORD_SLIDE_ALL_ABOVE 0x400
#define GV_RECORD_SLIDE_DIRECTLY_ABOVE 0x200
#define GV_RECORD_HIDE_SNAKED 0x100
#define GV_RECORD_FOCUS_RECTANGLE 0x80

// The graph's own part: its engine type and, per axis (0 series, 1 category, 2 values),
// the maximum, minimum and round-to value as the report gives them.
typedef struct GvGraphPart {
  int32_t engineType;
  double maximum[3];
  double minimum[3];
  double roundTo[3];
} GvGraphPart;

// A nested report's own part: the report object it shows (its data-object name), its
// criteria, the argument values passed to it and the retrieval arguments that report
// declares (null when it could not be opened). Texts and lists are pool copies.
typedef struct GvNestedReport {
  wchar_t* dataObject;
  wchar_t* criteria;
  struct GvTextList* arguments;
  struct GvArgumentList* declared;
} GvNestedReport;

// The common part of every control's record; the texts are pool copies it owns.
typedef struct GvControlRecord {
  wchar_t* expressions[GV_FIRST_BLOCK_TEXTS];  // 12 background expressions, 9 further slots
  wchar_t* tooltip[GV_TOOLTIP_TEXTS];
  wchar_t* name;
  wchar_t* tag;
  wchar_t* pointer;
  wchar_t* visibleExpression;
  wchar_t* xExpression;
  wchar_t* yExpression;
  wchar_t* pointerExpression;
  wchar_t* heightExpression;
  wchar_t* widthExpression;
  wchar_t* tooltipTip;  // the tip and title values the tooltip block points at
  wchar_t* tooltipTitle;
  // The kind's own attributes (pgvKindFieldNames): each value and expression.
  wchar_t* kindValues[GV_KIND_FIELDS];
  wchar_t* kindExpressions[GV_KIND_FIELDS];
  wchar_t* enabledExpression;
  wchar_t* transparencyExpressions[2];  // the transparency pair's
  wchar_t* tagExpression;
  int32_t visible;
  int16_t kind;
  uint16_t flags;
  // The kind part: the texts of the control's own attributes the canvas does not keep.
  wchar_t* kindTexts[8];
  int16_t tabSequence;
  wchar_t* source;  // the column's id or the computed field's expression
  // Where the control came from: its place in the report's object list (from 1), its
  // attribute values and its gob's rectangle as loaded (the writer writes what changed).
  int32_t item;
  int32_t loadedX, loadedY, loadedWidth, loadedHeight;
  RECT loadedRect;
  int32_t loadedBandTop;  // the top of the gob's band (0 in a layer) when the rectangle was taken
  // The x, y, width and height in report units (unitsKept 1) while the gob shows unitRect with
  // its band's top at unitBandTop: the loaded values, and a value typed in the property list
  // since. The canvas keeps whole pixels; the report's values are these, moved and sized by
  // what changed on the canvas since.
  int32_t unitsKept;
  int32_t unitX, unitY, unitWidth, unitHeight;
  RECT unitRect;
  int32_t unitBandTop;
  GvWrittenState loadedState;
  int32_t unnamed;  // the source gave the control no name: the written source gives it none
  // The gob's tooltip: back colour, initial and visible delays, enabled, close button, icon,
  // bubble, maximum width, text colour, the tip and title texts, transparency.
  uint32_t tooltipBlock[GV_TOOLTIP_TEXTS];
  GvGraphPart* graph;  // graphs only
  // The flag byte of the kind: 0x40 enabled (0x20 for a button; a button's 0x80 default
  // picture, 0x40 suppress event processing, 0x10 original size; a picture's 0x80 original
  // size; a computed field's 0x80 crosstab repeat; a group box's 0x80 right to left).
  uint8_t flagByte;
  int32_t transparency;  // the transparency pair: the transparency high, the second value low
  // Columns: the edit style flags (layout/column_controls.h), the column's 0-based index in
  // the data definition, the radio buttons' columns across; columns and computed fields:
  // the border and alignment values and, in the grid styles, the layout column made for
  // them in the detail band.
  uint32_t editStyle;
  int16_t columnIndex;
  int16_t columnsAcross;
  int16_t borderValue;
  int16_t alignment;
  KXDrawColumn* layoutColumn;
  // A crosstab definition's parsed columns, rows and values (layout/crosstab_parse.h) and
  // the source names the engine reads it over.
  struct GvCrosstabParsed* crosstabParsed[3];
  struct GvTextList* crosstabSources;
  // The definition was rebuilt around a changed data source: the writer writes its source
  // names.
  int32_t crosstabRebuilt;
  GvNestedReport* nested;  // nested reports (kind 18) only
  // What of the background the report gives: GV_RECORD_BK_MODE, GV_RECORD_BK_COLOR. The
  // writer writes those, and whatever the layout changed since the load.
  int32_t backgroundGiven;
  // The background colour the report gives, kept as given: the canvas marks a transparent
  // background's colour, so that colour cannot be read back from it.
  int32_t backgroundColor;
  // The parts of the font the report gives (GV_RECORD_FONT_*): while the font is the loaded
  // one, the writer writes those only, so the engine keeps its own font for the rest.
  int32_t fontGiven;
  // The pen, brush and picture settings the report gives (GV_RECORD_PEN_*, GV_RECORD_BRUSH_*,
  // GV_RECORD_INVERT) and the pen width as given: the canvas keeps the width in whole
  // pixels. While the pen and brush are the loaded ones, the writer writes those only.
  int32_t shapeGiven;
  int32_t penWidth;
} GvControlRecord;

#define GV_RECORD_BK_MODE 0x1
#define GV_RECORD_BK_COLOR 0x2

#define GV_RECORD_FONT_FACE 0x1
#define GV_RECORD_FONT_HEIGHT 0x2
#define GV_RECORD_FONT_WEIGHT 0x4
#define GV_RECORD_FONT_FAMILY 0x8
#define GV_RECORD_FONT_PITCH 0x10
#define GV_RECORD_FONT_CHARSET 0x20
#define GV_RECORD_FONT_ITALIC 0x40
#define GV_RECORD_FONT_UNDERLINE 0x80
#define GV_RECORD_FONT_STRIKETHROUGH 0x100

#define GV_RECORD_PEN_STYLE 0x1
#define GV_RECORD_PEN_WIDTH 0x2
#define GV_RECORD_PEN_COLOR 0x4
#define GV_RECORD_BRUSH_HATCH 0x8
#define GV_RECORD_BRUSH_COLOR 0x10
#define GV_RECORD_INVERT 0x20

#define GV_BAND_TEXTS (GV_FIRST_BLOCK_TEXTS + 1)
// The record of one canvas band.
typedef struct GvBandRecord {
  wchar_t* texts[GV_FIRST_BLOCK_TEXTS];  // 12 background expressions, 9 empty slots
  wchar_t* pointerExpression;
  int16_t kind;  // the walk's band kind
  int16_t level;
  wchar_t* group;        // the group's "by" columns, for group bands
  wchar_t* name;         // the band's name in attribute paths ("header", "trailer.2", ...)
  int32_t sourceHeight;  // the height the source gives, report units
  int32_t loadedHeight;  // the canvas band's height as loaded
} GvBandRecord;

typedef struct GvHeaderEntry {
  KXDrawBand* band;
  int32_t bottom;
  int16_t index;
} GvHeaderEntry;

typedef struct GvHeaderTable {
  int16_t countLess1;
  GvHeaderEntry entries[1];
} GvHeaderTable;

// One group level (in header order): its bands, group columns and flags.
typedef struct GvGroupLevel {
  KXDrawBand* header;
  KXDrawBand* trailer;
  int32_t headerBottom, trailerBottom;
  struct GvSortList* sort;  // the level's own sort list, or null
  wchar_t* columns;         // the group columns, separated by ", "
  int16_t columnCount;
  int32_t newPage, resetPageCount, suppressHeader;
  int16_t open;
} GvGroupLevel;

typedef struct GvDataDefinition GvDataDefinition;  // layout/data_definition.h

typedef struct GvLayoutRecord {
  GvDataDefinition* data;
  GvHeaderTable* headers;
  KXDrawBand* detail;
  int32_t detailBottom;
  KXDrawBand* footer;
  int32_t footerBottom;
  KXDrawBand* summary;
  int32_t summaryBottom;
  wchar_t* sparse;
  int32_t rowsPerDetail;
  wchar_t* pointer;
  int16_t rowResize;
  // The report's crosstab definition (a record of kind 15 without a gob), or null.
  GvControlRecord* crosstab;
  // The group levels whose bands the load put on the canvas.
  int16_t loadedLevels;
} GvLayoutRecord;
