// Gob records: the plain record of one graphic object in a band's list. The
// syntax compiler, the object-image reader and the painting code work on these
// records directly; the gob objects sit on top of them. The layout is stored in
// the binary object image (the kind-specific part starts at offset 88), so the
// field order and widths below never change.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

struct GVExprNode;    // attribute values are typed value nodes of the expression engine
struct GVBandRecord;  // the band that holds the gob

// Gob kinds (the record's kind field).
enum GVGobKind : uint16_t {
  GV_GOB_BITMAP = 0,
  GV_GOB_COLUMN = 1,
  GV_GOB_COMPUTE = 2,
  GV_GOB_ELLIPSE = 3,
  GV_GOB_LINE = 4,
  GV_GOB_RECTANGLE = 5,
  GV_GOB_ROUNDRECTANGLE = 6,
  GV_GOB_TEXT = 7,
  GV_GOB_TABLEBLOB = 8,
  GV_GOB_GRAPH = 9,
  GV_GOB_CROSSTAB = 10,
  GV_GOB_REPORT = 11,
  GV_GOB_OLE = 12,
  GV_GOB_BUTTON = 13,
  GV_GOB_GROUPBOX = 14,
  GV_GOB_INKPIC = 15
};

// The tab-order end mark: the gob is not in the tab order.
#define GV_TAB_SEQUENCE_NONE 32766

// Common head of every gob record (88 bytes); the kind-specific part follows.
struct GVGobRecord {
  GVGobRecord* next;        // next record of the band
  GVGobRecord* previous;    // previous record of the band
  wchar_t* name;            // pool text or null
  GVExprNode* visible;      // "visible" attribute value, null = visible
  GVBandRecord* band;       // band that holds the gob
  GVExprNode* tag;          // "tag" attribute value or null
  GVExprNode* pointer;      // "pointer" (mouse pointer) attribute value or null
  uint32_t transient;       // never persisted
  uint16_t kind;            // GVGobKind
  uint16_t flags;           // common flag bits
  GVExprNode* tooltip[13];  // the tooltip block, owned by the gob's tooltip object
};

// Common flag bits.
enum : uint16_t {
  GV_GOB_FLAG_HASMINHEIGHT = 0x0001,  // text, column, compute
  GV_GOB_FLAG_FOCUSRECT = 0x0002,     // bitmap, text, compute
  GV_GOB_FLAG_RIGHTTOLEFT = 0x0010,
  GV_GOB_FLAG_WIDTH_AUTOSIZE = 0x0020,  // rich-text reports
  GV_GOB_FLAG_HIDESNAKED = 0x0040,
  GV_GOB_FLAG_SLIDEUP_DIRECTLY = 0x0080,
  GV_GOB_FLAG_SLIDEUP_ALL = 0x0100,
  GV_GOB_FLAG_SLIDELEFT = 0x0200,
  GV_GOB_FLAG_SIZETODISPLAY = 0x0400,
  GV_GOB_FLAG_HEIGHT_AUTOSIZE = 0x0800,
  GV_GOB_FLAG_LABEL_PLACED = 0x1000,
  GV_GOB_FLAG_MOVEABLE = 0x2000,
  GV_GOB_FLAG_RESIZEABLE = 0x4000
};

// --- attribute blocks --------------------------------------------------------------

// Background slots (tokens 1-12 of the background keywords address slots 0-11).
enum GVBackgroundSlot {
  GV_BG_BRUSHMODE = 0,
  GV_BG_COLOR,
  GV_BG_TRANSPARENCY,
  GV_BG_GRADIENT_COLOR,
  GV_BG_GRADIENT_TRANSPARENCY,
  GV_BG_GRADIENT_ANGLE,
  GV_BG_GRADIENT_REPETITION_MODE,
  GV_BG_GRADIENT_REPETITION_COUNT,
  GV_BG_GRADIENT_REPETITION_LENGTH,
  GV_BG_GRADIENT_FOCUS,
  GV_BG_GRADIENT_SCALE,
  GV_BG_GRADIENT_SPREAD,
  GV_BG_SLOT_COUNT
};

// The background block of a band or group band (88 bytes, the band record's
// background field). While a compile runs, a band's slots hold the scanner's
// token records of the values; the end of the compile turns them into values.
struct GVBackgroundBlock {
  GVExprNode* slot[GV_BG_SLOT_COUNT];
  uint32_t reserved[10];
};

// A gob's background group (88 bytes): "background.mode", then the twelve slots.
struct GVGobBackground {
  GVExprNode* mode;
  GVExprNode* slot[GV_BG_SLOT_COUNT];
  uint32_t reserved[9];
};

// Effects block: transparency, blur.
struct GVEffectsBlock {
  GVExprNode* transparency;
  GVExprNode* blur;
};

// Font slots of the shared font record.
enum GVFontSlot {
  GV_FONT_CHARSET = 0,
  GV_FONT_FACE,
  GV_FONT_FAMILY,
  GV_FONT_HEIGHT,
  GV_FONT_ITALIC,
  GV_FONT_PITCH,
  GV_FONT_STRIKETHROUGH,
  GV_FONT_WEIGHT,
  GV_FONT_WIDTH,
  GV_FONT_UNDERLINE,
  GV_FONT_ORIENTATION,
  GV_FONT_ESCAPEMENT,
  GV_FONT_SLOT_COUNT
};

// The shared 60-byte font record of the report's font list.
struct GVFontRecord {
  GVExprNode* slot[GV_FONT_SLOT_COUNT];
  void* cachedFont;  // reference-counted font object of the painter, or null
  uint16_t word1;    // kept and copied as it is
  uint16_t inUse;    // nonzero: shared by several gobs
  uint32_t word2;    // kept and copied as it is
};

// Pen block (20 bytes): style, width (horizontal coordinate), color.
struct GVPenBlock {
  GVExprNode* style;
  GVExprNode* width;
  GVExprNode* color;
  void* cachedPen;
  uint16_t changed;
  uint16_t reserved;
};

// Brush block (16 bytes): hatch, color.
struct GVBrushBlock {
  GVExprNode* hatch;
  GVExprNode* color;
  void* cachedBrush;
  uint16_t changed;
  uint16_t reserved;
};

// Tooltip slots of the head's tooltip block.
enum GVTooltipSlot {
  GV_TIP_ENABLED = 0,
  GV_TIP_TIP,
  GV_TIP_TITLE,
  GV_TIP_ISBUBBLE,
  GV_TIP_TEXTCOLOR,
  GV_TIP_BACKCOLOR,
  GV_TIP_ICON,
  GV_TIP_MAXWIDTH,
  GV_TIP_TRANSPARENCY,
  GV_TIP_DELAY_VISIBLE,
  GV_TIP_DELAY_INITIAL,
  GV_TIP_HASCLOSEBUTTON,
  GV_TIP_POSITION,
  GV_TIP_SLOT_COUNT
};

// The HTML link settings of a gob: html.link, html.linktarget, the html.linkargs
// text, then the argument pairs parsed from that text (a named-expression list
// whose head holds the three link values).
struct GVHtmlLinkEntry {
  wchar_t* name;
  GVExprNode* value;
};
struct GVHtmlLink {
  GVExprNode* link;
  GVExprNode* target;
  wchar_t* arguments;
  uint16_t count;
  uint16_t reserved;
  GVHtmlLinkEntry entries[1];  // `count` entries (room for one more)
};

// --- kind-specific records ---------------------------------------------------------

// Bitmap (kind 0, 172 bytes).
struct GVBitmapGobRecord {
  GVGobRecord head;
  GVExprNode* fileName;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* stretch;
  GVExprNode* invert;
  GVExprNode* border;
  GVExprNode* transparentColor;
  GVEffectsBlock effects;
  GVExprNode* rotation;
  GVExprNode* page;
  void* cachedPicture;
  GVHtmlLink* htmlLink;
  GVExprNode* appendedHtml;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  uint16_t bitmapFlags;  // GV_BITMAP_ORIGINALSIZE
  int16_t tabSequence;
  GVExprNode* enabled;  // null = enabled
};
enum : uint16_t { GV_BITMAP_ORIGINALSIZE = 0x80 };

// Column gob record (kind 1, 316 bytes).
struct GVColumnGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  GVGobBackground background;  // background settings block
  GVExprNode* color;
  GVEffectsBlock effects;  // effects settings block
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* alignment;
  GVExprNode* border;
  GVExprNode* format;
  GVExprNode* protect;
  int32_t rowInDetail;   // zero-based row of the detail band
  int16_t columnNumber;  // 1-based table column
  int16_t tabSequence;   // 32766 = not in the tab order
  uint32_t editStyle;    // edit-style word
  GVHtmlLink* htmlLink;  // or null
  GVExprNode* valueIsHtml;
  GVExprNode* appendedHtml;
  wchar_t* editName;
  void* editSettings;  // settings block of the current edit style or null
  int16_t limit;
  int16_t editIndex;  // entry in the instance's edit-control table
  int16_t imeMode;
  uint16_t accelerator;
  uint16_t columnFlags;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  void* inkSettings;    // GVColumnInkSettings or null
  uint32_t gridBits;    // the two grid width-mode bits (grid reports)
  GVExprNode* enabled;  // null = enabled
  uint32_t reserved[6];
};

// Edit-style bits of the column's edit-style word (the low byte names the style).
enum : uint32_t {
  GV_EDIT_STYLE_EDIT = 0x01,
  GV_EDIT_STYLE_DDLB = 0x02,
  GV_EDIT_STYLE_CHECKBOX = 0x04,
  GV_EDIT_STYLE_RADIOBUTTONS = 0x08,
  GV_EDIT_STYLE_DDDW = 0x10,
  GV_EDIT_STYLE_EDITMASK = 0x20,
  GV_EDIT_STYLE_INKEDIT = 0x40,
  GV_EDIT_STYLE_RICHEDIT = 0x80,
  GV_EDIT_STYLE_MASK = 0xFF
};

// Column flags.
enum : uint16_t {
  GV_COLUMN_MULTILINE = 0x0002,
  GV_COLUMN_LINEREMOVE = 0x0004,
  GV_COLUMN_CROSSTAB_REPEAT = 0x0010,
  GV_COLUMN_BITMAPNAME = 0x0020,
  GV_COLUMN_CRITERIA_OVERRIDE_EDIT = 0x0040,
  GV_COLUMN_CRITERIA_REQUIRED = 0x0080,
  GV_COLUMN_USEINTERNALLEADING = 0x0100
};

// Edit-style settings blocks.
struct GVEditSettings {
  GVExprNode* format;
  uint16_t focusRectangle;
};
struct GVDddwSettings {
  wchar_t* name;
  wchar_t* displayColumn;
  wchar_t* dataColumn;
  int16_t percentWidth;
  int16_t lines;
  int16_t displayColumnNumber;
  int16_t dataColumnNumber;
};
struct GVCheckboxSettings {
  wchar_t* text;
  wchar_t* on;
  wchar_t* off;
  wchar_t* other;  // or null
};
struct GVEditMaskSettings {
  GVExprNode* mask;
  wchar_t* spinRange;
  uint16_t focusRectangle;
  int16_t spinIncrement;
  int32_t textColor;
  int32_t titleTextColor;
  int32_t trailingTextColor;
  int32_t backColor;
  int32_t titleBackColor;
  uint16_t calendarFlags;  // bit 0: align right
};
struct GVInkEditSettings {
  wchar_t* factoid;  // null = default
  int32_t recognitionTimer;
  int16_t inkMode;
  int16_t unused;
  int16_t zoomFactor;
  uint16_t flags;  // GV_INKEDIT_*
};
enum : uint16_t {
  GV_INKEDIT_EDITBAR = 0x1,
  GV_INKEDIT_INSERTASTEXT = 0x2,
  GV_INKEDIT_USEMOUSEFORINPUT = 0x4,
  GV_INKEDIT_FOCUSRECTANGLE = 0x8
};
struct GVRichEditSettings {
  uint16_t focusRectangle;
};
struct GVColumnInkSettings {
  int32_t color;
  int32_t height;
  int32_t width;
  int16_t penTip;
  int16_t transparency;
  int16_t rasterOperation;
  uint16_t flags;  // bit 0 antialiased, bit 1 fittocurve, bit 2 ignorepressure
};

// Computed field record (kind 2, 268 bytes).
struct GVComputeGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  GVGobBackground background;
  GVExprNode* color;
  GVEffectsBlock effects;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* format;
  GVExprNode* expression;  // the field's value (typed value node of any type)
  GVExprNode* alignment;
  GVExprNode* border;
  GVHtmlLink* htmlLink;  // or null
  GVExprNode* valueIsHtml;
  GVExprNode* appendedHtml;
  uint32_t reserved1;
  uint16_t id;  // 1001 and up, in compile order
  uint16_t crosstabRepeat;
  uint16_t lineRemove;
  uint16_t reserved2;  // the two grid width-mode bits (grid reports)
  uint16_t multiLine;
  int16_t tabSequence;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;  // null = enabled
};

// Ellipse (kind 3, 228 bytes).
struct GVEllipseGobRecord {
  GVGobRecord head;
  GVPenBlock pen;
  GVBrushBlock brush;
  GVGobBackground background;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
};

// Line (kind 4, 212 bytes).
struct GVLineGobRecord {
  GVGobRecord head;
  GVGobBackground background;
  GVPenBlock pen;
  GVExprNode* x1;
  GVExprNode* y1;
  GVExprNode* x2;
  GVExprNode* y2;
};

// Rectangle (kind 5, 228 bytes) and round rectangle (kind 6, 236 bytes).
struct GVRectGobRecord {
  GVGobRecord head;
  GVPenBlock pen;
  GVBrushBlock brush;
  GVGobBackground background;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
};
struct GVRoundRectGobRecord {
  GVGobRecord head;
  GVPenBlock pen;
  GVBrushBlock brush;
  GVGobBackground background;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* ellipseHeight;
  GVExprNode* ellipseWidth;
};

// Text (kind 7, 250 bytes: 2-byte packing puts the tab sequence last).
#pragma pack(push, 2)
struct GVTextGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  GVGobBackground background;
  GVExprNode* color;
  GVEffectsBlock effects;
  GVExprNode* alignment;
  GVExprNode* border;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* text;
  GVHtmlLink* htmlLink;
  GVExprNode* valueIsHtml;
  GVExprNode* appendedHtml;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;  // null = enabled
  int16_t tabSequence;  // 0 = not in the tab order
};
#pragma pack(pop)

// Crosstab definition (kind 10, 128 bytes): the expression lists that make the
// columns, rows and values of a crosstab report. The object is never drawn.
struct GVCrosstabGobRecord {
  GVGobRecord head;
  GVExprNode* columns;  // expression lists (code 182) or null
  GVExprNode* rows;
  GVExprNode* values;
  wchar_t* sourceNames;    // comma-separated names of the source columns, or null
  int32_t firstAggregate;  // first report-range aggregate of the value expressions
  int32_t aggregateEnd;    // report-range aggregate count once they are registered
  uint8_t crosstabOnly;    // 1: the value aggregates are not registered with the report
  uint8_t dynamic;         // 1: the data columns are made again at every computation
  uint16_t reserved;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
};

// Graph (kind 9, 1254 bytes: the image part's own layout, 2-byte packing puts the
// tab sequence last). A display block feeds one text element of the graph: the font
// record's layout, then its colours, alignment, format, autosize and display text.
struct GVGraphDispBlock {
  GVFontRecord font;
  GVExprNode* backColor;
  GVExprNode* textColor;
  GVExprNode* alignment;
  GVExprNode* format;
  GVExprNode* autosize;
  GVExprNode* displayExpression;
};

// The axis attributes, in block order.
enum GVGraphAxisSlot {
  GV_GAXIS_AUTOSCALE = 0,
  GV_GAXIS_DISPLAYEVERYNLABELS,
  GV_GAXIS_DROPLINES,
  GV_GAXIS_FRAME,
  GV_GAXIS_LABEL,
  GV_GAXIS_MAJORDIVISIONS,
  GV_GAXIS_MAJORGRIDLINE,
  GV_GAXIS_MAJORTIC,
  GV_GAXIS_MAXIMUMVALUE,
  GV_GAXIS_MINIMUMVALUE,
  GV_GAXIS_MAXVALDATETIME,
  GV_GAXIS_MINVALDATETIME,
  GV_GAXIS_MINORDIVISIONS,
  GV_GAXIS_MINORGRIDLINE,
  GV_GAXIS_MINORTIC,
  GV_GAXIS_ORIGINLINE,
  GV_GAXIS_PRIMARYLINE,
  GV_GAXIS_ROUNDTO,
  GV_GAXIS_ROUNDTOUNIT,
  GV_GAXIS_SCALETYPE,
  GV_GAXIS_SCALEVALUE,
  GV_GAXIS_SECONDARYLINE,
  GV_GAXIS_SHADEBACKEDGE,
  GV_GAXIS_SLOT_COUNT
};

struct GVGraphAxisBlock {
  GVExprNode* slot[GV_GAXIS_SLOT_COUNT];
  GVGraphDispBlock disp;
  GVGraphDispBlock labelDisp;
};

// One built graph of a graph object: a reserved word and the graph handle.
struct GVGraphInstance {
  uint32_t reserved;
  void* graph;  // BGRGRAPH*
};

#pragma pack(push, 2)
struct GVGraphGobRecord {
  GVGobRecord head;
  GVExprNode* graphType;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* color;
  GVExprNode* backColor;
  GVExprNode* shadeColor;
  GVExprNode* series;  // expression lists (code 182) or null
  GVExprNode* seriesSort;
  GVExprNode* category;
  GVExprNode* categorySort;
  GVExprNode* values;
  GVExprNode* title;
  GVExprNode* plotNullData;
  GVExprNode* render3d;
  GVGraphDispBlock titleDisp;
  GVGraphDispBlock pieDisp;
  GVExprNode* border;
  GVGraphAxisBlock categoryAxis;
  GVGraphAxisBlock seriesAxis;
  GVGraphAxisBlock valuesAxis;
  GVExprNode* perspective;
  GVExprNode* rotation;
  GVExprNode* elevation;
  GVExprNode* depth;
  GVExprNode* spacing;
  GVExprNode* overlapPercent;
  GVExprNode* legend;
  GVGraphDispBlock legendDisp;
  int32_t firstAggregate;  // object-range aggregates of the values list: [first, end)
  int32_t aggregateEnd;
  int32_t instanceCount;  // 0 or 1: the built graph (never persisted)
  GVGraphInstance** instances;
  int16_t range;        // 0 all rows, n a group level, negative the page
  uint16_t graphState;  // GV_GRAPHSTATE_*
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;  // null = enabled
  int16_t tabSequence;
};
#pragma pack(pop)
// Every value of a graph record (display blocks and axes included), for walks that
// need no expected kinds.
template <class Visit>
void gvForEachGraphValue(GVGraphGobRecord* r, Visit&& visit) {
  for (GVExprNode* v : {r->graphType,
                        r->x,
                        r->y,
                        r->height,
                        r->width,
                        r->color,
                        r->backColor,
                        r->shadeColor,
                        r->series,
                        r->seriesSort,
                        r->category,
                        r->categorySort,
                        r->values,
                        r->title,
                        r->plotNullData,
                        r->render3d,
                        r->border,
                        r->perspective,
                        r->rotation,
                        r->elevation,
                        r->depth,
                        r->spacing,
                        r->overlapPercent,
                        r->legend,
                        r->accessibleName,
                        r->accessibleDescription,
                        r->enabled})
    visit(v);
  auto display = [&](GVGraphDispBlock& d) {
    for (GVExprNode* v : d.font.slot) visit(v);
    for (GVExprNode* v : {d.backColor, d.textColor, d.alignment, d.format, d.autosize, d.displayExpression}) visit(v);
  };
  for (GVGraphAxisBlock* a : {&r->categoryAxis, &r->seriesAxis, &r->valuesAxis}) {
    for (GVExprNode* v : a->slot) visit(v);
    display(a->disp);
    display(a->labelDisp);
  }
  display(r->titleDisp);
  display(r->pieDisp);
  display(r->legendDisp);
}

enum : uint16_t {
  GV_GRAPHSTATE_PRINTER_FONTS = 0x8000,  // the text heights are those for the printer
  GV_GRAPHSTATE_PAINTING = 0x4000,       // being painted: its graph stays
};

// Group box (kind 14, 232 bytes).
struct GVGroupBoxGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  GVGobBackground background;
  GVExprNode* color;
  GVEffectsBlock effects;
  void* reserved;  // always null
  GVExprNode* border;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* text;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
};

// Button (kind 13, 272 bytes).
struct GVButtonGobRecord {
  GVGobRecord head;
  GVFontRecord* font;
  GVGobBackground background;
  GVExprNode* color;
  GVEffectsBlock effects;
  GVExprNode* action;
  GVExprNode* border;
  GVExprNode* vTextAlign;
  GVExprNode* hTextAlign;
  GVExprNode* fileName;
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* height;
  GVExprNode* width;
  GVExprNode* text;
  GVExprNode* transparentColor;
  GVExprNode* rotation;
  GVExprNode* page;
  void* cachedPicture;   // never persisted
  uint16_t buttonFlags;  // GV_BUTTON_*
  int16_t tabSequence;
  uint32_t reserved;
  GVExprNode* accessibleName;
  GVExprNode* accessibleDescription;
  int32_t accessibleRole;
  GVExprNode* enabled;  // an enabled expression, or null (the flag rules)
};
enum : uint16_t {
  GV_BUTTON_ORIGINALSIZE = 0x10,
  GV_BUTTON_ENABLED = 0x20,
  GV_BUTTON_SUPPRESSEVENTS = 0x40,
  GV_BUTTON_DEFAULTPICTURE = 0x80,
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVGobRecord) == 88, "the gob head is 88 bytes");
static_assert(sizeof(GVGobBackground) == 88 && sizeof(GVBackgroundBlock) == 88, "background");
static_assert(sizeof(GVFontRecord) == 60, "font record");
static_assert(sizeof(GVPenBlock) == 20 && sizeof(GVBrushBlock) == 16, "pen and brush");
static_assert(sizeof(GVHtmlLink) == 24, "link block");
static_assert(sizeof(GVBitmapGobRecord) == 172, "bitmap record size");
static_assert(sizeof(GVCrosstabGobRecord) == 128 && offsetof(GVCrosstabGobRecord, crosstabOnly) == 112,
              "crosstab record");
static_assert(offsetof(GVColumnGobRecord, rowInDetail) == 224, "column layout");
static_assert(offsetof(GVColumnGobRecord, columnNumber) == 228, "column layout");
static_assert(sizeof(GVColumnGobRecord) == 316, "column record size");
static_assert(offsetof(GVComputeGobRecord, expression) == 212, "compute layout");
static_assert(offsetof(GVComputeGobRecord, id) == 240, "compute layout");
static_assert(offsetof(GVComputeGobRecord, tabSequence) == 250, "compute layout");
static_assert(sizeof(GVComputeGobRecord) == 268, "compute record size");
static_assert(sizeof(GVEllipseGobRecord) == 228, "ellipse record size");
static_assert(sizeof(GVLineGobRecord) == 212, "line record size");
static_assert(sizeof(GVRectGobRecord) == 228, "rectangle record size");
static_assert(sizeof(GVRoundRectGobRecord) == 236, "round rectangle record size");
static_assert(sizeof(GVTextGobRecord) == 250, "text record size");
static_assert(sizeof(GVGraphDispBlock) == 84 && sizeof(GVGraphAxisBlock) == 260, "graph blocks");
static_assert(offsetof(GVGraphGobRecord, titleDisp) == 152 && offsetof(GVGraphGobRecord, border) == 320,
              "graph layout");
static_assert(offsetof(GVGraphGobRecord, categoryAxis) == 324 && offsetof(GVGraphGobRecord, perspective) == 1104,
              "graph layout");
static_assert(offsetof(GVGraphGobRecord, firstAggregate) == 1216 && offsetof(GVGraphGobRecord, range) == 1232,
              "graph layout");
static_assert(sizeof(GVGraphGobRecord) == 1254, "graph record size");
static_assert(sizeof(GVGroupBoxGobRecord) == 232, "group box record size");
static_assert(offsetof(GVButtonGobRecord, action) == 192, "button layout");
static_assert(offsetof(GVButtonGobRecord, transparentColor) == 232, "button layout");
static_assert(offsetof(GVButtonGobRecord, buttonFlags) == 248, "button layout");
static_assert(sizeof(GVButtonGobRecord) == 272, "button record size");
#endif
