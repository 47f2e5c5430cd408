// Report geometry: where a gob stands and how large it is at a row, in device
// pixels, as painting, hit testing, printing and the layout ask for it.
//
// The answers come from each kind's own attribute values (x, y, width, height, the
// two end points of a line, the border), evaluated for the instance's evaluation
// row; texts, columns and computed fields with "height.autosize" measure their
// text. The report object lays three rules over them (model/gridvale.h): a gob
// sized to the display takes the display's size, an auto-sized gob's height is
// measured once per row while its band is prepared, and a gob of the detail band
// stands at its row's position.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;

struct GVBandRecord;
struct GVBrushEntry;
struct GVFontEntry;
struct GVPenEntry;

// The record of one paint pass, filled by whoever starts the pass (the control's
// paint, printing, preview, metafile output) and updated by the painters. Measuring
// at a row needs only the device context (null: a memory context compatible with
// the screen is made for the measurement). The current-selection fields let
// repeated selections cost nothing; -1 and null mean nothing is selected yet.
struct GVPaintContext {
  int32_t backColor = -1;                // colour last given to SetBkColor
  GVBrushEntry* brush = nullptr;         // brush the paint service selected
  GVFontEntry* font = nullptr;           // font the paint service selected
  GVPenEntry* pen = nullptr;             // pen the paint service selected
  GVBandRecord* band = nullptr;          // band being painted; row-relative y is relative to it
  int32_t textColor = -1;                // colour word last given to SetTextColor
  HRGN clipRegion = nullptr;             // clip region of the current band or row
  HDC dc = nullptr;                      // the surface
  const PAINTSTRUCT* request = nullptr;  // its update rectangle is copied by the pass
  RECT updateRect = {};
  int32_t rowOffset = 0;          // y of the row being painted inside the current band
  wchar_t* textBuffer = nullptr;  // per-pass buffer for formatted values
  HRGN updateRegion = nullptr;    // only objects meeting it are drawn (null: everything)
  int16_t backMode = -1;          // -1 none, 0 OPAQUE, 1 TRANSPARENT
  int32_t pane = 0;               // 0 left pane (or unsplit), 1 right pane of a split view
  HDC referenceDC = nullptr;      // metafile output: receives modes and text records
  int32_t noPump = 0;             // 1: the pass never runs the message loop
};

// The run-time state block of a gob (52 bytes of the instance pool, zeroed), held
// in the record's layout link once made: the sliding neighbour lists, the label
// copy number and the values cached while the gob's band is prepared for a row.
struct GVGobState {
  void* leftNeighbours;  // list handle, or null
  void* objectsAbove;    // list handle, or null
  uint32_t unused1[2];
  int16_t labelCopy;  // 0 for ordinary gobs; label copies are numbered from 1
  int16_t unused2;
  uint16_t flags;  // GV_GOBSTATE_*
  uint16_t unused3;
  int32_t slidX;
  int32_t slidY;
  int32_t nestedSlideOffset;
  int32_t width;       // width at the row
  int32_t autoHeight;  // auto height at the row
  int32_t unused4;
  int32_t visible;  // nonzero: visible
};
static_assert(sizeof(GVGobState) == 52, "the gob state block is 52 bytes");

enum : uint16_t {
  GV_GOBSTATE_VALID = 0x8000,  // the values below belong to the current preparation
  GV_GOBSTATE_SLID_X = 0x4000,
  GV_GOBSTATE_SLID_Y = 0x2000,
  GV_GOBSTATE_NESTED_OFFSET = 0x1000,
  GV_GOBSTATE_WIDTH = 0x0800,
  GV_GOBSTATE_AUTOHEIGHT = 0x0400,
  GV_GOBSTATE_VISIBILITY = 0x0200,
  GV_GOBSTATE_DRAWING = 0x0100,         // a graph or OLE object is drawing itself: no pass starts
  GV_GOBSTATE_CLIENT_DEFINED = 0x0001,  // a web page holds the control's client definition
};

// The state block of a record, or null when it has none.
GVGobState* gvGobState(const GVGobRecord* record);
// The state block, made (zeroed, from the instance pool) when missing; null for a
// null record or instance or when the pool is exhausted.
GVGobState* gvEnsureGobState(GVInstance* instance, GVGobRecord* record);

// --- the kinds' geometry ------------------------------------------------------------
// The operations every gob kind answers about its place, over its record. Kinds
// whose record carries no position (crosstab, and kinds without a record layout of
// their own yet) answer 0 throughout.

// The attribute values of a kind's position, size, border and alignment (null
// where the kind has none). A line gives its end points as x, y, x2, y2.
struct GVGobGeometry {
  GVExprNode* x;
  GVExprNode* y;
  GVExprNode* width;
  GVExprNode* height;
  GVExprNode* x2;  // line only
  GVExprNode* y2;  // line only
  GVExprNode* border;
  GVExprNode* alignment;
  bool line;
};
GVGobGeometry gvGobGeometryOf(const GVGobRecord* record);

// x, y and width evaluated for the instance's evaluation row.
int32_t gvGobX(GVInstance* instance, GVGobRecord* record);
int32_t gvGobY(GVInstance* instance, GVGobRecord* record);
int32_t gvGobWidth(GVInstance* instance, GVGobRecord* record);
// The same evaluated for `row` (the evaluation row is put back afterwards).
int32_t gvGobXAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row);
int32_t gvGobYAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row);
// Left-aligned texts, columns and computed fields answer the width of their text at
// the row (a column at most its text, and only for a row of the primary buffer);
// the others their width value.
int32_t gvGobWidthAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row);
// The height value at the row (a line: the distance of its end points plus 1).
int32_t gvGobHeightAtRow(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row);
// The height the gob's text needs at the row: texts, columns and computed fields
// measure their text in their font at their width (0 for an empty or blank text;
// with "height.hasminheight" at least their height value); other kinds answer 0.
int32_t gvGobAutoHeight(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t row);
// The widest text a column or computed field shows in rows first ... last, in
// pixels (0 for other kinds and for no rows).
int32_t gvGobContentWidth(GVInstance* instance, GVPaintContext* paint, GVGobRecord* record, int32_t firstRow,
                          int32_t lastRow);
// x and width from their constants, without evaluation.
int32_t gvGobDesignX(GVInstance* instance, const GVGobRecord* record);
int32_t gvGobDesignWidth(GVInstance* instance, const GVGobRecord* record);
// {x, y, x + width, height}: the fourth value is the height, not the bottom.
void gvGobRectValues(GVInstance* instance, GVGobRecord* record, int32_t values[4]);
// A font for the gob's font record evaluated at the evaluation row, sized for `dc`
// (the caller deletes it); null for kinds without a font.
HFONT gvCreateGobFont(GVInstance* instance, HDC dc, const GVGobRecord* record);
// The evaluated border kind (0 to 6 in use); 0 for kinds without a border.
int gvGobBorderKind(GVInstance* instance, GVGobRecord* record);
// The border kind's constant, without evaluation; 0 for kinds without a border.
int gvGobBorderConstant(const GVGobRecord* record);
// 1 when the gob's "visible" value is not 0 at the evaluation row (no value: visible).
int gvGobIsVisible(GVInstance* instance, GVGobRecord* record);
