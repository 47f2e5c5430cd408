// What the canvas's sources share: the record behind a window, the live-handle registry,
// pool allocation, unit and screen conversions, the extent, invalidation, the kind parts
// and the per-kind operation tables.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"

namespace kxgvd {

// The canvas record of a window, null when it has none.
KXDrawCanvas* CanvasOf(HWND window);

// Live handles: every gob, band, attribute record and layout column a canvas hands out is
// registered until it is freed; a handle that is not registered counts as null.
void RegisterCanvas(KXDrawCanvas* canvas);
void ForgetCanvas(KXDrawCanvas* canvas);
void AddLive(KXDrawCanvas* canvas, const void* handle);
void RemoveLive(KXDrawCanvas* canvas, const void* handle);
bool IsLive(const KXDrawCanvas* canvas, const void* handle);
// Notes a handle known to be live (read from a live gob's links) among those last found
// live, so that the calls about it that follow find it without the registry.
void NoteLive(KXDrawCanvas* canvas, const void* handle);
// Live in any canvas (for the one call that takes no canvas).
bool IsLiveAnywhere(const void* handle);
KXDrawGob* LiveGob(KXDrawCanvas* canvas, KXDrawGob* gob);
KXDrawBand* LiveBand(KXDrawCanvas* canvas, KXDrawBand* band);
KXDrawAttribute* LiveAttribute(KXDrawCanvas* canvas, KXDrawAttribute* record);
KXDrawColumn* LiveColumn(KXDrawCanvas* canvas, KXDrawColumn* column);

// A live gob's rectangle in logical units, as kxDrawGetGobRect gives it.
void GobRect(KXDrawCanvas* canvas, KXDrawGob* gob, RECT* out);

// A zeroed pool block, null when the pool has no memory.
void* Alloc(KXDrawCanvas* canvas, size_t bytes);
wchar_t* Dup(KXDrawCanvas* canvas, const wchar_t* text);
void Free(KXDrawCanvas* canvas, void* block);

// A report colour word as RGB.
COLORREF ColorValue(uint32_t color);
inline bool IsTransparentColor(uint32_t color) { return (color & 0x20000000u) != 0; }

// Logical units <-> document pixels.
int32_t LxToPx(const KXDrawCanvas* canvas, int32_t x);
int32_t LyToPy(const KXDrawCanvas* canvas, int32_t y);
int32_t PxToLx(const KXDrawCanvas* canvas, int32_t x);
int32_t PyToLy(const KXDrawCanvas* canvas, int32_t y);
// Document pixels -> screen (client) pixels, and back.
int32_t ScreenX(const KXDrawCanvas* canvas, int32_t x);
int32_t ScreenY(const KXDrawCanvas* canvas, int32_t y);
int32_t DocumentX(const KXDrawCanvas* canvas, int32_t x);
int32_t DocumentY(const KXDrawCanvas* canvas, int32_t y);
// Zoom as a factor, 1 when not zoomed.
double ZoomFactor(const KXDrawCanvas* canvas);
inline bool Zoomed(const KXDrawCanvas* canvas) { return canvas->zoom != 0 && canvas->zoom != 100; }

// Widen the canvas extent (and the member extent of the group being built).
void WidenX(KXDrawCanvas* canvas, int32_t x);
void WidenY(KXDrawCanvas* canvas, int32_t y);
void WidenRect(KXDrawCanvas* canvas, const RECT& rect);
// Invalidate a document rectangle (with erasing): margin = max(handle w, h) + 2, else 1.
int InvalidateDocument(KXDrawCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool margin);
void InvalidateAll(KXDrawCanvas* canvas, bool erase);
// InvalidateRect of a canvas that shows. A window off the screen (itself or a parent hidden,
// or its redraw off) keeps no update region and is painted whole when it shows again, so
// asking the window system for it is a round trip that does nothing.
BOOL InvalidateShown(HWND window, const RECT* rect, BOOL erase);
// Send a notification to the owner.
LRESULT Notify(KXDrawCanvas* canvas, int code);

// Kind parts: kxgvd::PartOf (kxdraw.h).
size_t PartSize(int kind);
// The stored rectangle of a rectangle kind, null for lines and groups.
RECT* StoredRect(KXDrawGob* gob);
bool IsFontKind(int kind);
bool IsShapeKind(int kind);
bool IsPenKind(int kind);
bool IsBkKind(int kind);
KXDrawAttribute** FontSlot(KXDrawGob* gob);
KXDrawAttribute** PenSlot(KXDrawGob* gob);
KXDrawAttribute** BrushSlot(KXDrawGob* gob);
KXDrawAttribute** BkSlot(KXDrawGob* gob);

// A button's format flags from its horizontal and vertical alignment.
uint16_t ButtonFormat(int horizontal, int vertical);

// Rectangles.
RECT Normalized(RECT rect);

// The per-kind operation tables, 17 entries (kinds 0-16) and a null entry each.
typedef void (*KXDrawHighlightOp)(KXDrawCanvas*, KXDrawGob*, HDC);
typedef void (*KXDrawOutlineOp)(KXDrawCanvas*, KXDrawGob*, HDC);
typedef int (*KXDrawPrintOp)(KXDrawCanvas*, KXDrawGob*, void*);
typedef int (*KXDrawMoveOp)(KXDrawCanvas*, KXDrawGob*, int32_t, int32_t, int32_t, int32_t);
typedef void (*KXDrawRectOp)(KXDrawCanvas*, KXDrawGob*, RECT*);
typedef int (*KXDrawDrawOp)(KXDrawCanvas*, KXDrawGob*);
extern const KXDrawHighlightOp kHighlightOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawOutlineOp kOutlineOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawPrintOp kPrintOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawMoveOp kMoveOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawRectOp kClientRectOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawRectOp kDocumentRectOps[KXDRAW_KIND_COUNT + 1];
extern const KXDrawDrawOp kDrawOps[KXDRAW_KIND_COUNT + 1];

RECT DocumentRect(KXDrawCanvas* canvas, KXDrawGob* gob);
RECT ClientRect(KXDrawCanvas* canvas, KXDrawGob* gob);
int MoveGob(KXDrawCanvas* canvas, KXDrawGob* gob, int32_t dl, int32_t dt, int32_t dr, int32_t db);
// Invalidate a gob's rectangle with the handle margin.
int InvalidateGob(KXDrawCanvas* canvas, KXDrawGob* gob);
// A left button-up at the client point while an OLE gob is in-place active and its site
// does not take the point as its object's: the owner is told (code 22). True when told.
bool OleClickOutside(KXDrawCanvas* canvas, POINT point);

// Gob life.
KXDrawGob* NewGob(KXDrawCanvas* canvas, KXDrawBand* bandOrLayer, void* ownerData, int kind);
void LinkGob(KXDrawCanvas* canvas, KXDrawGob* gob, bool atHead);
void UnlinkGob(KXDrawCanvas* canvas, KXDrawGob* gob);
void FreeGob(KXDrawCanvas* canvas, KXDrawGob* gob);
// Drop the loaded picture of a bitmap or a button.
void DropPicture(KXDrawGob* gob);

// Fonts: the GDI font of a record at the canvas's zoom on a device context, made when
// missing; the line height is measured again.
HFONT FontHandle(KXDrawCanvas* canvas, KXDrawAttribute* font, HDC dc);
// Measure a text in a font on the window's device context (pixels).
void MeasureText(KXDrawCanvas* canvas, KXDrawAttribute* font, const wchar_t* text, int* width, int* height);
void DeleteAttributeObjects(KXDrawCanvas* canvas);

// The graph engine's calls (the engine's bgr exports, found at run time).
void* GraphCreate(void* engine, KXDrawCanvas* canvas, int width, int height);
void GraphDestroy(void* graph);
void GraphSetType(void* graph, int type);
void GraphSetColors(void* graph, uint32_t first, uint32_t second);
bool GraphDraw(void* graph, HDC dc, int x, int y, int width, int height);

// The grid and the tab-order editor.
void SnapToGrid(KXDrawCanvas* canvas, int32_t* x, int32_t* y);
void SortTabList(KXDrawTabList* list);
void RenumberTabList(KXDrawTabList* list, bool setCurrent);
void TabEditorChar(KXDrawCanvas* canvas, wchar_t ch);
void TabEditorKey(KXDrawCanvas* canvas, WPARAM key);
void TabEditorClick(KXDrawCanvas* canvas, POINT client);

// Hit testing (client points): the gob under a point (the topmost wins), the band bar and
// the layout-column line under it (each also made current), and the hit code with its
// cursor (UpdateHit also shows and stores them).
KXDrawGob* GobAt(KXDrawCanvas* canvas, POINT client);
KXDrawBand* BandBarAt(KXDrawCanvas* canvas, POINT client);
RECT BandBarRect(const KXDrawCanvas* canvas, const KXDrawBand* band);
KXDrawColumn* ColumnAt(KXDrawCanvas* canvas, POINT client);
int HitZone(KXDrawCanvas* canvas, POINT client, HCURSOR* cursor);
int UpdateHit(KXDrawCanvas* canvas, POINT client);
// The repaint queue: a gob's document rectangle kept, and all kept ones invalidated.
void QueueGob(KXDrawCanvas* canvas, KXDrawGob* gob);
void FlushQueue(KXDrawCanvas* canvas);
// The inverted handles of a gob and its drag outline at the accepted deltas; drawing
// either twice takes it away. ToggleOutline draws the highlighted gob's outline on the
// device context it holds while the left button drags (ReleaseDragDc gives it back).
void HighlightGob(KXDrawCanvas* canvas, KXDrawGob* gob, HDC dc);
void DragOutline(KXDrawCanvas* canvas, KXDrawGob* gob, HDC dc);
void ToggleOutline(KXDrawCanvas* canvas);
void ReleaseDragDc(KXDrawCanvas* canvas);
void ToggleLasso(KXDrawCanvas* canvas);
// The layout columns laid out again after a column's boundary moved from oldBoundary.
void LayOutColumns(KXDrawCanvas* canvas, KXDrawColumn* column, int32_t oldBoundary);

// Mouse and keys (the window procedure's input handlers).
void LeftButtonDown(KXDrawCanvas* canvas, POINT client);
void RightButtonDown(KXDrawCanvas* canvas, POINT client);
void KeyDown(KXDrawCanvas* canvas, WPARAM key, LPARAM flags);
void MouseMove(KXDrawCanvas* canvas, WPARAM buttons, POINT client);
void LeftButtonUp(KXDrawCanvas* canvas, POINT client);
// Ends the drag the left button tracks (a move, a band bar, a layout column) as its
// button-up does; nothing when none is tracked. A lasso is ended by LassoUp.
void EndDrag(KXDrawCanvas* canvas);
void StartLasso(KXDrawCanvas* canvas, POINT client);
void LassoMove(KXDrawCanvas* canvas, POINT client);
void LassoUp(KXDrawCanvas* canvas);
void TimerTick(KXDrawCanvas* canvas, UINT_PTR id);
// The drag timer's and the lasso timer's ids.
constexpr UINT_PTR kLassoTimer = 2;
constexpr UINT_PTR kDragTimer = 3;

// The measures of a print: the ratios of printer to canvas pixels per inch, the page, the
// layout's extent in printer pixels and where document position 0 lies on the page.
struct KXDrawPrintPlan {
  int hNum = 1, hDen = 1, vNum = 1, vDen = 1;
  int pageWidth = 0, pageHeight = 0;
  int layoutWidth = 0, layoutHeight = 0;
  int xOrigin = 0, yOrigin = 0;
};
KXDrawPrintPlan PlanPrint(const KXDrawCanvas* canvas, int dpiX, int dpiY, int pageWidth, int pageHeight);
// A document position in printer pixels on the page at the offset (32-bit throughout).
int PrinterX(const KXDrawPrintPlan& plan, int32_t x, int xOffset);
int PrinterY(const KXDrawPrintPlan& plan, int32_t y, int yOffset);

// The window procedure's painter: paints the whole client (or the paint rectangle) on dc.
void PaintCanvas(KXDrawCanvas* canvas, HDC target, const RECT& paintRect);

}  // namespace kxgvd
