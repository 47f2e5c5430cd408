// The drawing canvas control: the window classes kxdraw170, kxdrawbt170, kxdrawcolor170 and
// kxdrawtb100, the records the canvas keeps (canvas, graphic objects called gobs, bands,
// layout columns, shared attribute records) and the kxDraw function interface its owner
// drives it through. Every kxDraw function takes the canvas window first and does nothing
// (answering 0, null or -1 as its comment says) when the window carries no canvas record.
// Gob, band and attribute handles that are not live records of the canvas count as null.
// Coordinates passed in and out are logical units of the canvas's unit system; the records
// store document pixels.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_background.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_pool.h"

#define KXDRAW_API extern "C" __stdcall

// ---- Kind codes of gobs -------------------------------------------------------------------
enum KXDrawKind {
  KXDRAW_ARC = 0,
  KXDRAW_BITMAP = 1,
  KXDRAW_CHECKBOX = 2,
  KXDRAW_CHORD = 3,
  KXDRAW_ELLIPSE = 4,
  KXDRAW_GRAPH = 5,
  KXDRAW_GROUP = 6,
  KXDRAW_LINE = 7,
  KXDRAW_OLE = 8,
  KXDRAW_PIE = 9,
  KXDRAW_RADIO = 10,
  KXDRAW_RECT = 11,
  KXDRAW_REPORT = 12,
  KXDRAW_ROUNDRECT = 13,
  KXDRAW_TEXT = 14,
  KXDRAW_BUTTON = 15,
  KXDRAW_GROUPBOX = 16,
  KXDRAW_KIND_COUNT = 17
};

// Layers: the band-or-layer argument 1 is the background layer (drawn before the bands),
// 2 the foreground layer (drawn over them); every other value is a band.
#define KXDRAW_LAYER_BACKGROUND 1
#define KXDRAW_LAYER_FOREGROUND 2
#define KXDRAW_LAYER_HANDLE(n) (reinterpret_cast<KXDrawBand*>(static_cast<uintptr_t>(n)))

// Attribute record kinds.
enum KXDrawAttributeKind {
  KXDRAW_ATTR_FREED = -1,
  KXDRAW_ATTR_BACKGROUND = 0,
  KXDRAW_ATTR_BRUSH = 1,
  KXDRAW_ATTR_FONT = 2,
  KXDRAW_ATTR_PEN = 3
};

// Hit area codes (canvas field hit area code): what the mouse is over.
enum KXDrawHit {
  KXDRAW_HIT_BODY = 0,
  KXDRAW_HIT_TOPLEFT = 1,
  KXDRAW_HIT_TOP = 2,
  KXDRAW_HIT_TOPRIGHT = 3,
  KXDRAW_HIT_RIGHT = 4,
  KXDRAW_HIT_BOTTOMRIGHT = 5,
  KXDRAW_HIT_BOTTOM = 6,
  KXDRAW_HIT_BOTTOMLEFT = 7,
  KXDRAW_HIT_LEFT = 8,
  KXDRAW_HIT_BANDBAR = 9,
  KXDRAW_HIT_COLUMN = 10,
  KXDRAW_HIT_NONE = 0xFFFF
};

// Notification codes: WM_COMMAND to the owner, wParam = control id | (code << 16),
// lParam = the canvas window.
enum KXDrawNotification {
  KXDRAWN_CLICK = 1,
  KXDRAWN_HIT = 2,  // also: the current gob was freed
  KXDRAWN_DBLCLK = 3,
  KXDRAWN_BAND_RESIZED = 4,
  KXDRAWN_MOVE_PROPOSED = 5,
  KXDRAWN_MOVED = 6,
  KXDRAWN_BAND = 7,
  KXDRAWN_TAB = 8,
  KXDRAWN_BACKTAB = 9,
  KXDRAWN_ENTER = 10,
  KXDRAWN_COLUMN = 11,
  KXDRAWN_BAND_RESIZING = 12,
  KXDRAWN_DELETE = 13,
  KXDRAWN_COLUMNS_LAID_OUT = 14,
  KXDRAWN_RBUTTON = 15,
  KXDRAWN_LASSO = 16,
  KXDRAWN_VSCROLL = 17,
  KXDRAWN_HSCROLL = 18,
  KXDRAWN_EMPTY_CLICK = 19,
  KXDRAWN_KEY = 20,
  KXDRAWN_CHAR = 21,
  KXDRAWN_OLE_OUTSIDE = 22,
  KXDRAWN_RTE_CLICK = 23,     // a click into a rich-text child (the "RTC" property names it)
  KXDRAWN_RTE_ACTIVATE = 24,  // another rich-text child became the active one ("RTC")
  KXDRAWN_SNAP_X = 25
};

// The band bar: 15 document pixels high (0 in label mode).
#define KXDRAW_BAR_HEIGHT 15
// Band handles 0-32 are never band records.
#define KXDRAW_MAX_INVALID_BAND 32
// The fixed end mark of the tab order that renumbering leaves alone.
#define KXDRAW_TAB_END_MARK 32766

// ---- Records ------------------------------------------------------------------------------
// The 58-byte background description (the report's background attributes).
typedef KcBackground KXDrawBackground;

struct KXDrawGob;
struct KXDrawBand;
struct KXDrawColumn;
struct KXDrawAttribute;
struct KXDrawTabList;
struct KXDrawRichTextBands;
struct KXDrawState;

// The pending repaint rectangles.
struct KXDrawInvalidation {
  void* head;
  void* tail;
};

// The canvas record (window long 0).
struct KXDrawCanvas {
  KCPOOL pool;
  KCSUBPOOL subPool;
  HWND window;
  HWND owner;
  KXDrawGob* firstGob;
  KXDrawGob* lastGob;
  KXDrawGob* currentGroup;
  KXDrawAttribute* firstAttribute;
  KXDrawAttribute* lastAttribute;
  KXDrawBackground background;
  KXDrawAttribute* barFont;
  KXDrawBand* firstBand;
  KXDrawBand* lastBand;
  KXDrawBand* resizingBand;
  int32_t bandOldBottom;
  KXDrawColumn* firstColumn;
  KXDrawColumn* lastColumn;
  HCURSOR columnCursor;
  KXDrawColumn* movingColumn;
  int32_t columnOldPosition;
  int16_t handleWidth;
  int16_t handleHeight;
  uint32_t attributeCount;
  uint32_t gobCount;
  int32_t extentMinX;
  int32_t extentMaxX;
  int32_t extentMinY;
  int32_t extentMaxY;
  int32_t scrollY;
  int32_t scrollX;
  int32_t documentHeight;
  int32_t documentWidth;
  HCURSOR currentCursor;
  HCURSOR cursors[6];  // arrow, west-east, north-south, NE-SW, NW-SE, cross
  HCURSOR cursor4;
  int16_t clientWidth;
  int16_t clientHeight;
  uint16_t lineStepY;
  uint16_t pageStepY;
  uint16_t lineStepX;
  uint16_t pageStepX;
  uint16_t controlId;
  uint16_t hitArea;
  uint32_t captured;
  uint32_t dragging;
  int32_t pendingMove[4];
  int32_t acceptedMove[4];
  int32_t mouseDown[2];
  int32_t dragPoint[2];
  KXDrawGob* currentGob;
  KXDrawGob* highlightedGob;
  KXDrawInvalidation invalidation;
  uint32_t outlineDrawn;
  uint32_t modified;
  uint16_t mode;
  KXDrawTabList* tabList;
  uint32_t snapToGrid;
  uint32_t showGrid;
  uint16_t gridX;
  uint16_t gridY;
  HDC dc;
  PAINTSTRUCT* paint;
  KXDrawState* state;
  uint16_t pass;
  uint32_t backgroundUsed;
  uint32_t foregroundUsed;
  uint16_t units;
  uint16_t charWidth;
  uint16_t charHeight;
  uint16_t dpiX;
  uint16_t dpiY;
  uint16_t zoom;
  uint32_t printing;
  uint32_t labelMode;
  uint32_t labelShape;
  int16_t originX;
  int16_t originY;
  int16_t labelHeight;
  int16_t labelWidth;
  int16_t labelCornerHeight;
  int16_t labelCornerWidth;
  int32_t lasso[4];
  uint32_t lassoMode;
  KXDrawRichTextBands* richText;
  uint32_t outlineMode;
  uint32_t typedChar;
  KXDrawGob* graphOnly;
  KXDrawGob* oleOnly;
  uint16_t lassoTimer;
  uint16_t dragTimer;
  uint8_t flags;  // bit 7: an OLE gob is in-place active
  uint16_t treeView;
  int32_t invalidationHeld;  // nonzero while a load holds back the invalidation of each gob
  HDC dragDc;                // the window's device context a move's outline is drawn on until the drag ends
  // The font records that measured requests settled on (attributes.cpp).
  struct KXDrawFontMemo* measuredFonts;
  // The size of "9999" in the bar font, as a column's tab label is measured
  // (grid_tab_label.cpp), and the font object and zoom it was measured with.
  SIZE tabDigits;
  void* tabDigitsFont;
  uint16_t tabDigitsZoom;
};

// The gob header; the part of its kind follows directly.
struct KXDrawGob {
  KXDrawGob* next;
  KXDrawGob* prior;
  KXDrawGob* group;
  void* ownerData;
  KXDrawBand* band;
  int16_t tabOrder;
  int32_t kind;
  uint16_t layer;
  uint32_t tooltip[12];
  KXDrawBackground background;
};

// Kind parts, which follow their object record in memory.
namespace kxgvd {
template <class Part>
Part* PartOf(KXDrawGob* gob) {
  return reinterpret_cast<Part*>(gob + 1);
}
template <class Part>
const Part* PartOf(const KXDrawGob* gob) {
  return reinterpret_cast<const Part*>(gob + 1);
}
}  // namespace kxgvd
struct KXDrawArcPart {  // arc (0); chord (3) and pie (9) with brush
  KXDrawAttribute* pen;
  KXDrawAttribute* brush;  // chord and pie only
  KXDrawAttribute* bk;
  RECT rect;
  POINT start;
  POINT end;
};
struct KXDrawBitmapPart {
  wchar_t* file;
  RECT rect;
  int32_t invert;
  uint16_t sizeMode;
  uint16_t border;
  int32_t transparency;
  uint32_t transparentColor;
  KCPICTURE picture;
  uint8_t flags;
};
struct KXDrawCheckPart {
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  RECT rect;
  uint32_t textColor;
  int32_t transparency;
  uint16_t glyphRight;
  uint16_t glyphStyle;
  uint16_t border;
  uint16_t centring;
  wchar_t* text;
};
struct KXDrawShapePart {  // ellipse (4), rectangle (11), round rectangle (13)
  KXDrawAttribute* pen;
  KXDrawAttribute* brush;
  KXDrawAttribute* bk;
  RECT rect;
  int32_t cornerWidth;  // round rectangle only
  int32_t cornerHeight;
};
struct KXDrawGraphPart {
  RECT rect;
  void* graph;
  uint16_t border;
  void* loaded;  // the graph as the report gave it (kxDrawGraphKeepLoaded), or null
};
struct KXDrawGroupPart {
  KXDrawGob* first;
  KXDrawGob* last;
  int32_t minX, minY, maxX, maxY;
  uint32_t loose;
};
struct KXDrawLinePart {
  KXDrawAttribute* pen;
  KXDrawAttribute* bk;
  int32_t x1, y1, x2, y2;
};
struct KXDrawOlePart {
  RECT rect;
  void* site;
  uint16_t border;
  uint8_t flags;
};
struct KXDrawRadioPart {
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  RECT rect;
  uint32_t textColor;
  int32_t transparency;
  uint32_t glyphRight;
  uint16_t glyphStyle;
  uint16_t border;
  uint16_t itemCount;
  uint16_t columns;
  wchar_t** items;
};
struct KXDrawReportPart {
  wchar_t* name;
  RECT rect;
  uint16_t border;
  void* ownerReport;
};
struct KXDrawTextPart {  // text (14) and group box (16)
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  uint32_t textColor;
  int32_t transparency;
  uint16_t format;
  uint16_t border;
  RECT rect;
  wchar_t* text;
  uint16_t border2;
  uint8_t flags;
};
struct KXDrawButtonPart {
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  uint32_t textColor;
  int32_t transparency;
  uint16_t format;
  uint16_t border;
  uint16_t action;
  uint16_t vAlign;
  uint16_t hAlign;
  RECT rect;
  wchar_t* text;
  wchar_t* pictureFile;
  KCPICTURE picture;
  uint8_t flags;
};

// The shared attribute record.
struct KXDrawAttribute {
  KXDrawAttribute* next;
  KXDrawAttribute* prior;
  KXDrawAttribute* self;
  int32_t kind;
  HGDIOBJ gdi;
  union {
    struct {
      uint16_t mode;  // 1 transparent, 2 opaque
      uint32_t color;
    } bk;
    struct {
      uint32_t color;
      uint16_t hatch;
      uint16_t hatched;
    } brush;
    struct {
      uint16_t style;
      int16_t width;
      uint32_t color;
    } pen;
    struct {
      uint32_t followZoom;
      int16_t height;
      int16_t width;
      uint16_t escapement;
      uint16_t orientation;
      uint16_t weight;
      uint8_t italic;
      uint8_t underline;
      uint8_t strikeOut;
      uint8_t charSet;
      uint8_t pitchAndFamily;
      wchar_t face[32];
      int16_t lineHeight;
      int16_t charWidth;
      int32_t widths[256];
    } font;
  };
};

// What kxDrawGetFont fills.
struct KXDrawFontInfo {
  int16_t height;
  int16_t width;
  uint16_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint16_t pitch;
  uint16_t family;
  wchar_t face[32];
  int16_t lineHeight;
};
// What kxDrawGetBk fills.
struct KXDrawBkInfo {
  uint16_t mode;
  uint32_t color;
};
// What kxDrawGetBrush fills.
struct KXDrawBrushInfo {
  uint32_t color;
  uint16_t style;
};
// What kxDrawGetPen fills.
struct KXDrawPenInfo {
  uint16_t style;
  int16_t width;
  uint32_t color;
};
// What kxDrawGetGobState fills: a gob's attributes as the single getters give them, read with
// one check of the canvas and the gob. A group answers for its first member, except its tab order;
// a gob not live on the canvas keeps every default.
struct KXDrawGobState {
  KXDrawFontInfo font;
  KXDrawPenInfo pen;
  KXDrawBrushInfo brush;
  KXDrawBkInfo bk;
  int32_t hasFont, hasPen, hasBrush, hasBk;
  int32_t textColor;  // -1 for gobs without one
  int32_t border;     // -1 for kinds without a border
  int32_t alignment;  // -1 for kinds other than text
  int32_t tabOrder;
};

// What kxDrawGetGobParts fills: what a writer of the report's source reads of every gob, each
// as its single getter gives it, read with one check of the canvas and the gob. A gob not live
// on the canvas leaves every field zero but the transparency, -1.
struct KXDrawGobParts {
  void* userData;               // kxDrawGetUserData
  KXDrawBand* section;          // kxDrawGetSection
  const wchar_t* text;          // kxDrawGetText
  RECT rect;                    // kxDrawGetGobRect
  KXDrawBackground background;  // kxDrawGetGobBackground
  uint32_t tooltip[12];         // kxDrawGetGobTooltip
  int32_t transparency;         // kxDrawGetGobTransparency
};

// The band record.
struct KXDrawBand {
  KXDrawBand* next;
  KXDrawBand* prior;
  KXDrawBackground background;
  int32_t bottom;
  wchar_t* label;
  wchar_t* pointer;
  void* ownerData;
  uint16_t orientation;
  int32_t treeIndent;
  uint32_t extraIndent;
  uint32_t indentAfterLevel;
  int32_t levelEnd;
  uint32_t heightAutosize;
};

// A layout column.
struct KXDrawColumn {
  KXDrawColumn* next;
  KXDrawColumn* prior;
  int32_t boundary;
  uint32_t split;
};

// The tab-order work list.
struct KXDrawTabList {
  uint32_t newNumber;
  uint16_t capacity;
  uint16_t count;
  uint16_t current;
  KXDrawGob** entries;
};

// The rich-text band rectangles (document pixels) and labels: detail, header, footer.
struct KXDrawRichTextBands {
  RECT rect[3];
  wchar_t* label[3];
};

// ---- Window classes -------------------------------------------------------------------------
KXDRAW_API int32_t KXGVD_Init(HINSTANCE instance);
KXDRAW_API LRESULT kxDrawWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KXDRAW_API LRESULT kxDrawBtWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KXDRAW_API LRESULT kxDrawTBWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KXDRAW_API LRESULT kxDrawColorWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KXDRAW_API int32_t kxDrawColorDlg(HWND owner);
// The RGB a report colour word shows: system colours by their codes, else the RGB itself.
KXDRAW_API COLORREF kxDrawColorValue(uint32_t color);

// ---- Gob list, groups, canvas background ----------------------------------------------------
KXDRAW_API KXDrawGob* kxDrawGetGobFirst(HWND canvas);
KXDRAW_API KXDrawGob* kxDrawGetGobLast(HWND canvas);
KXDRAW_API KXDrawGob* kxDrawGetGobNext(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawGob* kxDrawGetGobPrior(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawGob* kxDrawGetGroupFirst(HWND canvas, KXDrawGob* group);
KXDRAW_API KXDrawGob* kxDrawGetGroupLast(HWND canvas, KXDrawGob* group);
KXDRAW_API KXDrawGob* kxDrawGetGroupNext(HWND canvas, KXDrawGob* member);
KXDRAW_API KXDrawGob* kxDrawGetGob(HWND canvas);
KXDRAW_API intptr_t kxDrawSetGob(HWND canvas, KXDrawGob* gob);
// Moves the highlight (the handles) to the gob, or removes it for null: nonzero when the
// gob already had it.
KXDRAW_API intptr_t kxDrawHilite(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawGob* kxDrawGetHilite(HWND canvas);
KXDRAW_API void* kxDrawGetUserData(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawSetUserData(HWND canvas, KXDrawGob* gob, void* data);
KXDRAW_API intptr_t kxDrawIsModified(HWND canvas);
KXDRAW_API intptr_t kxSetDrawModified(HWND canvas, int32_t flag);
KXDRAW_API intptr_t kxDrawClearModified(HWND canvas);
KXDRAW_API intptr_t kxDrawGobTop(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGobBottom(HWND canvas, KXDrawGob* gob);
KXDRAW_API void* kxDrawGobDelete(HWND canvas, KXDrawGob* gob, int32_t repaint);
KXDRAW_API intptr_t kxDrawGobPurge(HWND canvas);
KXDRAW_API KXDrawGob* kxDrawGroup(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData);
KXDRAW_API KXDrawGob* kxDrawGroupBegin(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, KXDrawGob* group);
KXDRAW_API KXDrawGob* kxDrawGroupEnd(HWND canvas);
KXDRAW_API intptr_t kxDrawGroupAdd(HWND canvas, KXDrawGob* group, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGroupRemove(HWND canvas, KXDrawGob* group, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGroupDisolve(HWND canvas, KXDrawGob* group);
KXDRAW_API intptr_t kxDrawSetGroupCoord(HWND canvas, KXDrawGob* group);
KXDRAW_API uint32_t kxDrawGetBkColor(HWND canvas);
KXDRAW_API intptr_t kxDrawSetBkColor(HWND canvas, uint32_t color);
KXDRAW_API intptr_t kxDrawGetCanvasBackground(HWND canvas, KXDrawBackground* out);
KXDRAW_API intptr_t kxDrawSetCanvasBackground(HWND canvas, const KXDrawBackground* description);

// ---- Shared attributes ----------------------------------------------------------------------
KXDRAW_API KXDrawAttribute* kxDrawBkgrnd(HWND canvas, int32_t mode, uint32_t color);
KXDRAW_API KXDrawAttribute* kxDrawBrush(HWND canvas, int32_t style, uint32_t color);
KXDRAW_API KXDrawAttribute* kxDrawPen(HWND canvas, int32_t style, int32_t width, uint32_t color);
KXDRAW_API KXDrawAttribute* kxDrawFont(HWND canvas, int32_t height, int32_t width, int32_t weight, int32_t italic,
                                       int32_t underline, int32_t strikeOut, int32_t charSet, int32_t pitch,
                                       int32_t family, const wchar_t* face, int32_t followZoom);
KXDRAW_API uint32_t kxDrawGetBk(HWND canvas, KXDrawAttribute* record, KXDrawBkInfo* out);
KXDRAW_API intptr_t kxDrawGetBrush(HWND canvas, KXDrawAttribute* record, KXDrawBrushInfo* out);
KXDRAW_API intptr_t kxDrawGetPen(HWND canvas, KXDrawAttribute* record, KXDrawPenInfo* out);
KXDRAW_API intptr_t kxDrawGetFont(HWND canvas, KXDrawAttribute* record, KXDrawFontInfo* out);
KXDRAW_API HFONT kxDrawGetFontHandle(HWND canvas, KXDrawAttribute* record);
KXDRAW_API int32_t kxDrawTextSize(HWND canvas, const wchar_t* text, KXDrawAttribute* font, int32_t* outHeight,
                                  int32_t* outWidth);

// ---- Creating gobs --------------------------------------------------------------------------
KXDRAW_API KXDrawGob* kxDrawText(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip,
                                 const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                 const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, int32_t autoSize, int32_t singleLine);
KXDRAW_API KXDrawGob* kxDrawArc(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                KXDrawAttribute* bk, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                int32_t y3, int32_t x4, int32_t y4);
KXDRAW_API KXDrawGob* kxDrawChord(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                  KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
KXDRAW_API KXDrawGob* kxDrawPie(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, KXDrawAttribute* pen,
                                KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
KXDRAW_API KXDrawGob* kxDrawBitmap(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                   const int32_t* transparency, uint32_t transparentColor, const wchar_t* file,
                                   int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t invert,
                                   int32_t border, int32_t flag);
KXDRAW_API KXDrawGob* kxDrawCheckbox(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                     const KXDrawBackground* background, const uint32_t* tooltip,
                                     const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                     int32_t glyphStyle, const wchar_t* text, uint32_t textColor, int32_t border,
                                     int32_t centring, int32_t glyphRight, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom);
KXDRAW_API KXDrawGob* kxDrawEllipse(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                    const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                    KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom);
KXDRAW_API KXDrawGob* kxDrawRect(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                 KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom);
KXDRAW_API KXDrawGob* kxDrawRoundRect(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                      const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                      KXDrawAttribute* bk, KXDrawAttribute* brush, int32_t left, int32_t top,
                                      int32_t right, int32_t bottom, int32_t cornerWidth, int32_t cornerHeight);
KXDRAW_API KXDrawGob* kxDrawLine(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                 const KXDrawBackground* background, const uint32_t* tooltip, KXDrawAttribute* pen,
                                 KXDrawAttribute* bk, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KXDRAW_API KXDrawGob* kxDrawGraph(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, void* engine,
                                  const uint32_t* tooltip, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t graphType, uint32_t firstColor, uint32_t secondColor, int32_t border);
KXDRAW_API KXDrawGob* kxDrawGraphCopy(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, int32_t left, int32_t top,
                                      int32_t right, int32_t bottom, void* graph, int32_t border);
KXDRAW_API KXDrawGob* kxDrawOle(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t border);
KXDRAW_API KXDrawGob* kxDrawRadioButton(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                        const KXDrawBackground* background, const uint32_t* tooltip,
                                        const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                        int32_t glyphStyle, int32_t itemCount, int32_t columns,
                                        const wchar_t* const* items, uint32_t textColor, int32_t border,
                                        int32_t glyphRight, int32_t left, int32_t top, int32_t right, int32_t bottom);
KXDRAW_API KXDrawGob* kxDrawReport(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData, const uint32_t* tooltip,
                                   void* ownerReport, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const wchar_t* name);
KXDRAW_API KXDrawGob* kxDrawButton(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                   const KXDrawBackground* background, const uint32_t* tooltip,
                                   const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                   const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                   int32_t top, int32_t right, int32_t bottom, int32_t ignored, int32_t action,
                                   int32_t hAlign, int32_t vAlign, const wchar_t* pictureFile, int32_t defaultPicture,
                                   int32_t option6, int32_t enabled, int32_t option4);
KXDRAW_API KXDrawGob* kxDrawGroupBox(HWND canvas, KXDrawBand* bandOrLayer, void* ownerData,
                                     const KXDrawBackground* background, const uint32_t* tooltip,
                                     const int32_t* transparency, KXDrawAttribute* font, KXDrawAttribute* bk,
                                     const wchar_t* text, uint32_t textColor, int32_t alignAndBorder, int32_t left,
                                     int32_t top, int32_t right, int32_t bottom, int32_t rightToLeft);

// ---- Gob properties -------------------------------------------------------------------------
KXDRAW_API KXDrawAttribute* kxDrawGetGobPen(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawAttribute* kxDrawGetGobBrush(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawAttribute* kxDrawGetGobBk(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawAttribute* kxDrawGetTextFont(HWND canvas, KXDrawGob* gob);  // -1 for other kinds
KXDRAW_API const wchar_t* kxDrawGetText(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetTextColor(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetTextAccent(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetTextAlign(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGetGobState(HWND canvas, KXDrawGob* gob, KXDrawGobState* out);
KXDRAW_API intptr_t kxDrawGetGobParts(HWND canvas, KXDrawGob* gob, KXDrawGobParts* out);
KXDRAW_API int32_t kxDrawGetGobTransparency(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGetGobTransparencyValue(HWND canvas, KXDrawGob* gob, int32_t* out);
KXDRAW_API int32_t kxDrawGetButtonAction(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetButtonHTextAlign(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetButtonVTextAlign(HWND canvas, KXDrawGob* gob);
KXDRAW_API const wchar_t* kxDrawGetButtonPictureFile(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetBitmapInvert(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetBitmapSize(HWND canvas, KXDrawGob* gob);
KXDRAW_API uint32_t kxDrawGetBitmapTransparentColor(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGetBitmapTransparency(HWND canvas, KXDrawGob* gob);
KXDRAW_API KXDrawBand* kxDrawGetSection(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGetGobTooltip(HWND canvas, KXDrawGob* gob, uint32_t* out);
KXDRAW_API KXDrawGob* kxDrawGetGobBackground(HWND canvas, KXDrawGob* gob, KXDrawBackground* out);
KXDRAW_API intptr_t kxDrawGetGobRoundRect(HWND canvas, KXDrawGob* gob, RECT* out);
KXDRAW_API int32_t kxDrawGetBitmapPixel(HWND canvas, KXDrawGob* gob, uint32_t* outColor);
KXDRAW_API intptr_t kxDrawSetGobPen(HWND canvas, KXDrawGob* gob, KXDrawAttribute* pen);
KXDRAW_API intptr_t kxDrawSetGobBrush(HWND canvas, KXDrawGob* gob, KXDrawAttribute* brush);
KXDRAW_API intptr_t kxDrawSetGobBk(HWND canvas, KXDrawGob* gob, KXDrawAttribute* bk);
KXDRAW_API KXDrawAttribute* kxDrawSetTextFont(HWND canvas, KXDrawGob* gob, KXDrawAttribute* font);
KXDRAW_API int32_t kxDrawSetTextColor(HWND canvas, KXDrawGob* gob, uint32_t color);
KXDRAW_API KXDrawGob* kxDrawSetTextAccent(HWND canvas, KXDrawGob* gob, int32_t border, int32_t border2);
KXDRAW_API KXDrawGob* kxDrawSetTextAlign(HWND canvas, KXDrawGob* gob, int32_t align);
KXDRAW_API int32_t kxDrawSetGobTransparency(HWND canvas, KXDrawGob* gob, int32_t value);
KXDRAW_API KXDrawGob* kxDrawSetTextString(HWND canvas, KXDrawGob* gob, const wchar_t* text, int32_t resize);
KXDRAW_API intptr_t kxDrawSetButtonAction(HWND canvas, KXDrawGob* gob, int32_t action);
KXDRAW_API intptr_t kxDrawSetButtonHTextAlign(HWND canvas, KXDrawGob* gob, int32_t align);
KXDRAW_API intptr_t kxDrawSetButtonVTextAlign(HWND canvas, KXDrawGob* gob, int32_t align);
KXDRAW_API intptr_t kxDrawSetButtonPictureFile(HWND canvas, KXDrawGob* gob, const wchar_t* file);
KXDRAW_API intptr_t kxDrawSetDefaultPicture(HWND canvas, KXDrawGob* gob, int32_t flag);
KXDRAW_API KXDrawGob* kxDrawSetEnabled(HWND canvas, KXDrawGob* gob, int32_t flag);
KXDRAW_API intptr_t kxDrawSetGroupBoxRTOL(HWND canvas, KXDrawGob* gob, int32_t flag);
KXDRAW_API KXDrawGob* kxDrawSetPicture(HWND canvas, KXDrawGob* gob, const wchar_t* file, int32_t load,
                                       int32_t keepName);
KXDRAW_API intptr_t kxDrawSetBitmapInvert(HWND canvas, KXDrawGob* gob, int32_t flag);
KXDRAW_API intptr_t kxDrawSetBitmapSize(HWND canvas, KXDrawGob* gob, int32_t sizeMode);
KXDRAW_API intptr_t kxDrawSetBitmapTransparentColor(HWND canvas, KXDrawGob* gob, uint32_t color);
KXDRAW_API intptr_t kxDrawSetBitmapTransparency(HWND canvas, KXDrawGob* gob, int32_t value);
KXDRAW_API KXDrawBand* kxDrawSetSection(HWND canvas, KXDrawGob* gob, KXDrawBand* bandOrLayer);
KXDRAW_API intptr_t kxDrawSetGobTooltip(HWND canvas, KXDrawGob* gob, const uint32_t* block);
KXDRAW_API intptr_t kxDrawSetGobBackground(HWND canvas, KXDrawGob* gob, const KXDrawBackground* description);
KXDRAW_API intptr_t kxDrawBitmapOriginalSize(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawButtonPictureSize(HWND canvas, KXDrawGob* gob);

// ---- Bands ----------------------------------------------------------------------------------
KXDRAW_API KXDrawBand* kxDrawSection(HWND canvas, void* ownerData, int32_t orientation, int32_t bottom,
                                     const wchar_t* label, const KXDrawBackground* background, const wchar_t* pointer,
                                     int32_t heightAutosize);
KXDRAW_API KXDrawBand* kxDrawSectionInsert(HWND canvas, void* ownerData, int32_t orientation, KXDrawBand* above,
                                           const wchar_t* label, int32_t extraHeight);
KXDRAW_API intptr_t kxDrawSectionDelete(HWND canvas, KXDrawBand* band);
KXDRAW_API intptr_t kxDrawSectionSize(HWND canvas, KXDrawBand* band, int32_t delta);
KXDRAW_API int32_t kxDrawSetSectionPos(HWND canvas, KXDrawBand* band, int32_t y);
KXDRAW_API intptr_t kxDrawSectionText(HWND canvas, KXDrawBand* band, const wchar_t* label);
KXDRAW_API int32_t kxDrawSetSectionColor(HWND canvas, KXDrawBand* band, uint32_t color);
KXDRAW_API intptr_t kxDrawSetSectionBackground(HWND canvas, KXDrawBand* band, const KXDrawBackground* description);
KXDRAW_API const wchar_t* kxDrawSetSectionPointer(HWND canvas, KXDrawBand* band, const wchar_t* name);
KXDRAW_API int32_t kxDrawSetSectionAutoSize(HWND canvas, KXDrawBand* band, int32_t flag);
KXDRAW_API intptr_t kxDrawSectionTree(HWND canvas, KXDrawBand* band, int32_t levelWidth, int32_t level,
                                      int32_t indentAfterLevel, int32_t flag, int32_t offset);
KXDRAW_API intptr_t kxDrawTree(HWND canvas, int32_t flag);
KXDRAW_API KXDrawBand* kxDrawGetSectionFirst(HWND canvas);
KXDRAW_API KXDrawBand* kxDrawGetSectionNext(HWND canvas, KXDrawBand* band);
KXDRAW_API KXDrawBand* kxDrawGetSectionCurrent(HWND canvas);
KXDRAW_API int32_t kxDrawGetSectionHeight(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionPos(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionStart(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionStartX(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionGobMinX(KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionBarHeight(HWND canvas);
KXDRAW_API int32_t kxDrawGetSectionColor(HWND canvas, KXDrawBand* band);
KXDRAW_API intptr_t kxDrawGetSectionBackground(HWND canvas, KXDrawBand* band, KXDrawBackground* out);
KXDRAW_API const wchar_t* kxDrawGetSectionText(HWND canvas, KXDrawBand* band);
KXDRAW_API const wchar_t* kxDrawGetSectionPointer(HWND canvas, KXDrawBand* band);
KXDRAW_API void* kxDrawSectionGetUserdata(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionAutoSize(HWND canvas, KXDrawBand* band);
KXDRAW_API int32_t kxDrawGetSectionRect(HWND canvas, KXDrawBand* band, RECT* out);
KXDRAW_API intptr_t kxDrawRTEDetail(HWND canvas, const RECT* rect, const wchar_t* label);
KXDRAW_API intptr_t kxDrawRTEHeader(HWND canvas, const RECT* rect, const wchar_t* label);
KXDRAW_API intptr_t kxDrawRTEFooter(HWND canvas, const RECT* rect, const wchar_t* label);
KXDRAW_API int32_t kxDrawGetRTEBandType(HWND canvas);
KXDRAW_API intptr_t kxDrawRTECleanUp(HWND canvas);

// ---- Layout columns and tree levels ---------------------------------------------------------
KXDRAW_API KXDrawColumn* kxDrawColumn(HWND canvas, int32_t position, int32_t boundary, int32_t width);
KXDRAW_API intptr_t kxDrawColumnDelete(HWND canvas, KXDrawColumn* column, int32_t deleteGobs, void* painter);
KXDRAW_API KXDrawColumn* kxDrawColumnGet(HWND canvas, int32_t x);
KXDRAW_API int32_t kxDrawColumnPosition(HWND canvas, KXDrawColumn* column, int32_t* outX, int32_t* outWidth);
KXDRAW_API uint32_t kxDrawColumnSplit(HWND canvas, KXDrawColumn* column);
KXDRAW_API int32_t kxDrawGVTreeLevelChange(HWND canvas, int32_t delta);
KXDRAW_API int32_t kxDrawGVTreeAddFirstColumn(HWND canvas, KXDrawBand* band);
KXDRAW_API intptr_t kxMoveLevelColumnGobsToFirstColumn(HWND canvas, void* painter);

// ---- Grid, tab order, label layout ----------------------------------------------------------
KXDRAW_API intptr_t kxDrawSetGridXY(HWND canvas, int32_t x, int32_t y);
KXDRAW_API intptr_t kxDrawShowGrid(HWND canvas, int32_t flag);
KXDRAW_API intptr_t kxDrawSnapGrid(HWND canvas, int32_t flag);
KXDRAW_API int32_t kxDrawGetGridX(HWND canvas);
KXDRAW_API int32_t kxDrawGetGridY(HWND canvas);
KXDRAW_API int32_t kxDrawGetGridShow(HWND canvas);
KXDRAW_API int32_t kxDrawGetGridSnap(HWND canvas);
// Outline mode frames every control; setting it repaints the whole client area.
KXDRAW_API intptr_t kxDrawOutline(HWND canvas, int32_t flag);
KXDRAW_API int32_t kxDrawOutlineState(HWND canvas);
KXDRAW_API intptr_t kxDrawLasso(HWND canvas, int32_t flag);
KXDRAW_API int32_t kxDrawLassoState(HWND canvas);
// The lasso, normalized, in logical units while lasso mode is on; the result is the mode.
KXDRAW_API int32_t kxDrawLassoRect(HWND canvas, RECT* out);

// ---- Printing -------------------------------------------------------------------------------
// The header callback of a print: draws on the first page's top, answers its height in
// printer pixels (16-bit).
typedef int(__stdcall* KXDrawPrintHeader)(void* data);
// Prints the design view on a printer device context whose document the caller started,
// page by page (down first, then across), the header on the first page; the abort window
// is kept responsive between the gobs and, once it is gone, the print stops (a null abort
// window is never waited for). 0 when every page was printed, 1 when the print stopped;
// 0 without effect for a window without a canvas or a canvas already printing. While it
// prints the canvas refuses changes.
KXDRAW_API int32_t kxDrawPrint(HWND canvas, HDC dc, HWND abortWindow, KXDrawPrintHeader header, void* data);
KXDRAW_API int32_t kxDrawGetTabOrder(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawSetTabOrder(HWND canvas, KXDrawGob* gob, int32_t number);
KXDRAW_API int32_t kxDrawStartTab(HWND canvas, KXDrawBand* band);
KXDRAW_API intptr_t kxDrawStopTab(HWND canvas);
KXDRAW_API int32_t kxDrawGetTabRect(HWND canvas, KXDrawGob* gob, RECT* out);
KXDRAW_API int32_t kxDrawGetTabScreenRect(HWND canvas, KXDrawGob* gob, RECT* out);
KXDRAW_API intptr_t kxDrawLabel(HWND canvas, int32_t type, int32_t width, int32_t height, int32_t ignored,
                                int32_t corner);
KXDRAW_API intptr_t kxDrawLabelGetOffsets(HWND canvas, int16_t* outX, int16_t* outY);

// ---- Zoom and units -------------------------------------------------------------------------
KXDRAW_API int32_t kxDrawSetUnits(HWND canvas, int32_t units);
KXDRAW_API int32_t kxDrawGetLXtoPX(HWND canvas, int32_t x);
KXDRAW_API int32_t kxDrawGetLYtoPY(HWND canvas, int32_t y);
KXDRAW_API int32_t kxDrawGetPXtoLX(HWND canvas, int32_t x);
KXDRAW_API int32_t kxDrawGetPYtoLY(HWND canvas, int32_t y);
KXDRAW_API int32_t kxDrawZoom(HWND canvas, int32_t percent);
KXDRAW_API intptr_t kxDrawScreenToDocument(HWND canvas, int32_t* x, int32_t* y);
KXDRAW_API int32_t kxDrawGetScrollPositions(HWND canvas, int32_t* outHorizontal, int32_t* outVertical);
KXDRAW_API intptr_t kxDrawGetMousePos(HWND canvas, int32_t* outX, int32_t* outY);
KXDRAW_API intptr_t kxDrawGetMoveRect(HWND canvas, RECT* out);
KXDRAW_API intptr_t kxDrawGetLastMoveRect(HWND canvas, RECT* out);
KXDRAW_API int32_t kxDrawGetChar(HWND canvas);
KXDRAW_API int32_t kxDrawGetKeydown(HWND canvas);
KXDRAW_API int32_t kxDrawReleaseCapture(HWND canvas);
KXDRAW_API int32_t kxDrawIsCaptured(HWND canvas);

// ---- Positions ------------------------------------------------------------------------------
KXDRAW_API intptr_t kxDrawGetGobRect(HWND canvas, KXDrawGob* gob, RECT* out);
KXDRAW_API intptr_t kxDrawGetGobScreenRect(HWND canvas, KXDrawGob* gob, RECT* out);
KXDRAW_API intptr_t kxDrawGetGobRMBPos(HWND canvas, KXDrawGob* gob, POINT* out);
KXDRAW_API int32_t kxDrawGetGobMaxX(HWND canvas);
KXDRAW_API intptr_t kxDrawSetBitmapCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom);
KXDRAW_API intptr_t kxDrawSetButtonCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom);
KXDRAW_API intptr_t kxDrawSetTextCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom);
KXDRAW_API intptr_t kxDrawSetGroupBoxCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom);
KXDRAW_API intptr_t kxDrawSetEllipseCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom);
KXDRAW_API intptr_t kxDrawSetRectCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom);
KXDRAW_API intptr_t kxDrawSetRoundRectCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                            int32_t bottom, int32_t cornerWidth, int32_t cornerHeight);
KXDRAW_API intptr_t kxDrawSetPieCoord(HWND canvas, KXDrawGob* gob, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      int32_t x3, int32_t y3, int32_t x4, int32_t y4);
KXDRAW_API intptr_t kxDrawSetLineCoord(HWND canvas, KXDrawGob* gob, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KXDRAW_API intptr_t kxDrawSetGraphCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                        int32_t bottom);
KXDRAW_API intptr_t kxDrawSetOleCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom);
KXDRAW_API intptr_t kxDrawSetReportCoord(HWND canvas, KXDrawGob* gob, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom);
KXDRAW_API intptr_t kxDrawSetReportRect(HWND canvas, KXDrawGob* gob, const RECT* rect);
KXDRAW_API intptr_t kxDrawTextResize(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawButtonTextResize(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGroupBoxTextResize(HWND canvas, KXDrawGob* gob);

// ---- Graph and OLE gobs ---------------------------------------------------------------------
KXDRAW_API void* kxDrawGraphGetHandle(HWND canvas, KXDrawGob* gob);
// Gives the graph gob a second graph made as kxDrawGraph made its own (the same engine, size,
// type and colours), which the gob holds until it goes: the graph as loaded, once the
// loader gives it the report's settings too. 1, or 0 without a graph.
KXDRAW_API int32_t kxDrawGraphKeepLoaded(HWND canvas, KXDrawGob* gob, void* engine, int32_t graphType,
                                         uint32_t firstColor, uint32_t secondColor);
// The graph kxDrawGraphKeepLoaded made, or null.
KXDRAW_API void* kxDrawGraphGetLoaded(HWND canvas, KXDrawGob* gob);
// A graph gob's graph type (16 bits) and its two colours, then the gob repainted; the gob's
// rectangle repainted; whether its graph is three-dimensional; the graph part under the
// mouse cursor (0 outside the gob). Each answers 0 for any other gob or a graph gob whose
// graph could not be made.
KXDRAW_API intptr_t kxDrawGraphType(HWND canvas, KXDrawGob* gob, int32_t type);
KXDRAW_API intptr_t kxDrawGraphColor(HWND canvas, KXDrawGob* gob, uint32_t first, uint32_t second);
KXDRAW_API intptr_t kxDrawGraphRepaint(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGraphIs3D(HWND canvas, KXDrawGob* gob);
// 1 when the graph gob's border code draws a border (GveGraphHasBorder), 0 otherwise or
// for a gob without a graph.
KXDRAW_API int32_t kxDrawGraphIsBorder(HWND canvas, KXDrawGob* gob);
KXDRAW_API int32_t kxDrawGraphMousePos(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawGraphOnly(HWND canvas, KXDrawGob* gob);
// The graph dialogs of a graph gob: the defaults dialog (with three values of the owner's)
// and the three-dimensional dialog (with one), run over the canvas window with the gob's
// place and graph. `text` (the graph's title, at most 155 characters; the buffer holds 156)
// shows in the dialog and gets the confirmed text back, and the gob is repainted. 1 when
// confirmed; 0 when cancelled, for any other gob, a graph gob without a graph, or a text
// longer than 155 characters (then no dialog is shown).
KXDRAW_API int32_t kxDrawGraphDefDlg(HWND canvas, KXDrawGob* gob, wchar_t* text, int32_t value1, int32_t value2,
                                     int32_t value3);
KXDRAW_API int32_t kxDrawGraph3DDlg(HWND canvas, KXDrawGob* gob, wchar_t* text, int32_t value);
KXDRAW_API intptr_t kxDrawOleOnly(HWND canvas, KXDrawGob* gob);
// The site of an OLE gob (kxDrawSetOleControl) is a KXDrawOleSite: the canvas asks it to
// paint the object's picture into the gob's client rectangle of the drawing context (1 when
// it painted) and whether a point of the canvas's client belongs to an in-place object.
typedef struct KXDrawOleSite KXDrawOleSite;
typedef struct KXDrawOleSiteVtbl {
  int32_t (*Paint)(KXDrawOleSite* site, HDC dc, const RECT* rect, HWND canvas);
  int32_t (*PointTest)(KXDrawOleSite* site, POINT point);
} KXDrawOleSiteVtbl;
struct KXDrawOleSite {
  const KXDrawOleSiteVtbl* vtbl;
};
KXDRAW_API intptr_t kxDrawSetOleControl(HWND canvas, KXDrawGob* gob, void* site);
// The site an OLE gob holds, or null.
KXDRAW_API void* kxDrawGetOleControl(HWND canvas, KXDrawGob* gob);
// In-place activation of an OLE gob: on marks the gob and the canvas (bit 7), removes the
// highlight and ends a capture, a drag timer and dragging, so that the object gets the mouse;
// the gob is then left to the object's window. Off clears both marks and repaints the gob.
KXDRAW_API intptr_t kxDrawSetOleIPActiveOn(HWND canvas, KXDrawGob* gob);
KXDRAW_API intptr_t kxDrawSetOleIPActiveOff(HWND canvas, KXDrawGob* gob);
KXDRAW_API const wchar_t* kxDrawSetReportName(HWND canvas, KXDrawGob* gob, const wchar_t* name);
