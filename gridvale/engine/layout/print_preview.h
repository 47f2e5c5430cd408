// Print preview and the print dialog. In preview the report is shown page by page as
// it will print: each page a white sheet of the paper's size (the printer's
// unprintable border included) with its margins and, when asked, rulers on all four
// sides. This unit computes that geometry for the preview zoom (or the zoom that fits
// the sheet into the window), draws the sheet before the bands, lets the user drag a
// margin on a ruler, and runs the print dialog, writing what the user chose back into
// the report's print settings.
//
// The print service's operations of the same names (GVPrintService) forward here.
#pragma once

#include <windows.h>

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"

struct GVInstance;
struct GVPaintContext;
class GVGridvale;
class GVBand;
struct GVPageRecord;

// Which margin a drag moves (GVInstance::previewDragKind); 0 none.
enum : int16_t {
  GV_PREVIEW_DRAG_LEFT = 11,
  GV_PREVIEW_DRAG_RIGHT = 12,
  GV_PREVIEW_DRAG_TOP = 13,
  GV_PREVIEW_DRAG_BOTTOM = 14,
};

// The mask bit of the host event sent after a dragged margin was written back
// (GV_NOTIFY_PREVIEW_MARGIN).
enum : uint32_t { GV_EVENT_MASK_PREVIEW_MARGIN = 0x400 };

// The ruler depth of an axis in pixels: (S / 4 * 12) / 16 for the screen resolution S
// of that axis (18 at 96 dots per inch); 0 outside preview, without rulers, or with
// the control style that hides rulers and margins.
int32_t gvPreviewRulerSize(const GVInstance* instance, int vertical);

// Recomputes the sheet's size, the paper's unprintable strips and the margins in
// preview pixels for the report's printer (a Letter page at screen resolution without
// one); nothing outside preview.
void gvUpdatePreviewLayout(GVGridvale* report);
// With the fit flag: the preview zoom that shrinks a sheet larger than the window in
// both directions to fit it, else 0 (100 %).
void gvFitPreviewZoom(GVInstance* instance);

// Draws the sheet, its margin rectangle, the report background when asked, and the
// rulers with their ticks, numbers and margin markers; the bands paint on top.
void gvDrawPreviewPage(GVPaintContext* context, GVInstance* instance);
// The length of ruler tick `index` on a ruler `rulerSize` deep (metric: millimetres,
// else sixteenths of an inch).
int32_t gvRulerTickLength(int32_t rulerSize, int32_t index, int metric);
// The double arrow marking a margin on a ruler, at position `at` across the ruler that
// starts at `offset` (horizontal: the top or bottom ruler).
void gvDrawMarginMarker(GVPaintContext* context, GVInstance* instance, int32_t at, int horizontal, int32_t offset);

// Where a page of the preview's page table starts, in preview pixels of the continuous
// layout (the printer pixels of the table at the screen's resolution and the preview
// zoom); the top of the page holding the vertical position, the page shown.
int32_t gvPreviewPageStart(const GVInstance* instance, const GVPageRecord& page);
int32_t gvPreviewShownPageTop(const GVInstance* instance);
// The index in the page table of the page shown: the last one that starts at or above
// the vertical position (0 without a table).
int32_t gvPreviewShownPage(const GVInstance* instance);
// The sheet's size in preview pixels, rulers included (0 before the first layout).
int32_t gvPreviewSheetWidth(const GVInstance* instance);
int32_t gvPreviewSheetHeight(const GVInstance* instance);
// A report wider than the paper is previewed in pages across, as it prints: each shows
// the width between the sheet's margins, the first from the report's left edge.
// gvPreviewStripCount answers how many (at least 1); gvPreviewSetStrip shows page
// across `strip` (kept within them) and answers the one shown.
int32_t gvPreviewStripWidth(const GVInstance* instance);
int32_t gvPreviewStripCount(const GVInstance* instance);
int32_t gvPreviewSetStrip(GVInstance* instance, int32_t strip);
// Newspaper columns on the preview sheet, as print lays them out: each column shows a
// record of the page table (its rows at the page's height), side by side from the left
// margin, `print.columns.width` apart. gvPreviewColumns answers how many (1 without);
// a sheet holds that many records, gvPreviewShownSheet answers the sheet shown and
// gvPreviewSheetCount how many there are (0 without a page table).
int32_t gvPreviewColumns(const GVInstance* instance);
int32_t gvPreviewShownSheet(const GVInstance* instance);
int32_t gvPreviewSheetCount(const GVInstance* instance);
// Shows sheet `sheet` (kept within the sheets): its columns' rows become the shown
// rows and its first record's start the vertical position. True when the rows changed.
bool gvPreviewShowSheet(GVInstance* instance, int32_t sheet);
// Paints newspaper column `column` (from 0) of the sheet shown: the rows of its record
// at its place across the sheet. gvPreviewEndColumn puts the sheet's rows, position
// and margin back.
struct GVPreviewColumnState {
  int32_t firstShown, lastShown, verticalPosition;
  int16_t marginLeft;
};
bool gvPreviewBeginColumn(GVInstance* instance, int32_t column, GVPreviewColumnState* saved);
void gvPreviewEndColumn(GVInstance* instance, const GVPreviewColumnState& saved);
// In preview the rows shown are those of the page shown, however large the window:
// puts them back after the window's rows were computed (nothing for a nested child or
// while a job prints).
void gvShowPreviewPageRows(GVInstance* instance);
// In preview, page() and pagecount() answer the page shown and the pages of the page
// table, the pages the page keys step through; nothing while a job prints.
void gvUpdatePreviewPageNumbers(GVInstance* instance);

// The kinds of band region on the preview sheet: a header band, the footer, the
// detail band (the rows, group bands and summary) and a band over the whole sheet
// (background, foreground).
enum : int {
  GV_PREVIEW_REGION_HEADER = 1,
  GV_PREVIEW_REGION_FOOTER = 2,
  GV_PREVIEW_REGION_DETAIL = 3,
  GV_PREVIEW_REGION_SHEET = 4,
};

// The line left below each header band where the bands are stacked on the window, the
// page and the preview sheet: 1 in the grid styles and with the "DetailPos" setting 1
// of the product's settings file, else 0.
int32_t gvHeaderBandGap(const GVInstance* instance);

// Places a band of `kind` on the preview sheet inside its margins, as the band stands
// on paper: the header bands stacked from the top margin, the footer against the
// bottom margin, the detail band between them, sheet bands over the margin rectangle.
// The band's layout (left, top, right, bottom; a scrolling band's top and bottom as
// report positions, the others in window pixels) and its clip region (the region in
// window pixels) are replaced. Nothing outside preview.
void gvPreviewPageRegion(GVGridvale* report, int kind, GVBand* band);
// Every band of a top-level report in preview placed with gvPreviewPageRegion.
void gvPlacePreviewBands(GVGridvale* report);

// The margin whose marker lies under the window point (a GV_PREVIEW_DRAG_* kind), 0
// none: the control's mouse handling starts a drag there.
int16_t gvPreviewMarginAt(GVInstance* instance, int32_t x, int32_t y);
// The three steps of a drag: begin at the pressed point, draw the XOR line where the
// mouse is now, and write the margin where the button went up into the report
// ("gridvale.print.margin.*"), then tell the host (event 2329).
void gvBeginMarginDrag(GVInstance* instance, int32_t x, int32_t y);
void gvTrackMarginLine(GVInstance* instance, int32_t x, int32_t y);
void gvApplyMarginDrag(GVInstance* instance, int32_t x, int32_t y);
