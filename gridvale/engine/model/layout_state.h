// The layout state of an instance, which the layout pass (layout/page_layout.h) fills
// and the report object, scrolling, painting and printing read: the display size and
// page geometry, the page table, the per-row extras and the computed heights of
// auto-sized bands. One zeroed pool block per instance, made on first use.
//
// Positions and heights are device pixels unless said otherwise.
#pragma once

#include <windows.h>
#include <stdint.h>

struct GVInstance;
struct GVBandRecord;

// Instance flag bits the layout reads and writes besides those of core/instance.h.
enum : uint32_t {
  GV_LAYOUT_STATE_LAST_ROWS = 0x800000,      // stateFlags: the pass lays out the last N-up line
  GV_LAYOUT_STATE_PAGE_GROWS = 0x80000000u,  // stateFlags: the screen page may grow to a row
  GV_LAYOUT_STATE_PREVIEW_ENDED = 0x40,      // stateFlags: cleared when a preview pass ends
  GV_LAYOUT_MODE_NATIVE_DOCUMENT = 0x40000,  // modeFlags: a native document is produced
  GV_LAYOUT_MODE_ROW_HEIGHTS = 0x800000,     // modeFlags: rows carry their own heights
  GV_LAYOUT_MODE_NESTED_LAID_OUT = 0x2000,   // modeFlags: a report with nested reports was laid out
};

// Flags of a row's layout record (GVRowLayout::flags) the pass owns.
enum : uint16_t {
  GV_ROWLAYOUT_SCALED = 0x2000,      // y and height are preview-scaled
  GV_ROWLAYOUT_OWN_HEIGHT = 0x4000,  // the row has its own detail height
};

// One record of the page table (32 bytes). Records are made only while the report is
// printed, previewed or produced as a native document.
struct GVPageRecord {
  int32_t firstRow;
  int32_t lastRow;  // updated as rows are added
  int32_t span;     // while last: the physical page it starts on; then the pages it spans
  int32_t startY;   // continuous y at the record's start
  int32_t index;
  int32_t shownPage;     // shown pages before the record (0 when it restarts the numbering)
  int32_t absolutePage;  // physical pages before the record
  int16_t restart;       // the numbering restarts here ("resetpagecount")
  int16_t byBreak;       // begun by a page break, not by the start of the report
};
static_assert(sizeof(GVPageRecord) == 32, "a page record is 32 bytes");

// What the pass keeps of a row besides its layout record: the page numbers it was
// placed on, where its group headers and trailers start, the group header heights
// measured for it, and the detail height the host gave it.
struct GVRowLayoutExtra {
  int32_t explicitHeight;  // report units, valid with GV_ROWLAYOUT_OWN_HEIGHT
  int32_t shownPage;       // as printed, restarted by "resetpagecount"
  int32_t absolutePage;
  int32_t headerY;         // where the group headers before the row start
  int32_t trailerY;        // where the group trailers after the row start
  int32_t* headerHeights;  // null, or a 28-byte block: total, per-group heights, second array
};

// A computed height of an auto-sized band, in report units.
struct GVBandHeightEntry {
  const GVBandRecord* band;
  int32_t height;
};

// The layout state of an instance: one zeroed pool block, made on first use.
struct GVLayoutState {
  GVInstance* instance;
  int16_t displayWidth;  // pixels
  int16_t displayHeight;
  int16_t detailSlot;  // which row position of a multi-row detail is current
  int16_t reserved;
  int32_t pageHeight;  // the window's height, or the printable height while printing
  int32_t previewPageWidth;
  int32_t previewPageHeight;
  int32_t totalHeight;  // of the last pass
  GVPageRecord* pages;  // null when no table is kept
  int32_t lastPage;     // index of the last record
  int32_t pageCount;
  int32_t bandBottomMargin;  // -1: not computed for the band being measured
  int32_t lastDetailHeight;
  int32_t autoHeightZoom;   // negated while bands are measured again
  int32_t previewPrinting;  // 1 when a preview pass ran while printing
  int32_t bandMeasuring;    // the report's auto-sized bands are being measured
  GVRowLayoutExtra* rows;   // one per row of the primary buffer
  int32_t rowCapacity;
  GVBandHeightEntry* bandHeights;
  int32_t bandHeightCount;
  uint16_t previewZoom;  // percentage; 0 and 100 mean none
  // While a printing pass measures a row: the row + 1 (0 for none) and the y within the
  // page where it will start, so that its nested reports place their rows on the pages.
  int32_t pagedRow;
  int32_t pagedRowY;
  // The page height the last pass placed the rows of nested reports on (0: none), and
  // the printer's context that pass measured its rows with (null: none given).
  int32_t nestedPageHeight;
  HDC nestedPageDC;
};

// The state of an instance, made on first use; null for a null instance or when the
// pool is exhausted.
GVLayoutState* gvLayoutState(GVInstance* instance);
// The state when it exists, else null (never allocates).
GVLayoutState* gvLayoutStateIfAny(const GVInstance* instance);

// The extra record of a row of the primary buffer (made with room for every row);
// null for a row outside the buffer or when memory runs out.
GVRowLayoutExtra* gvRowLayoutExtra(GVInstance* instance, int32_t row);
// Gives a row its own detail height (report units), or takes it away with a negative
// height; 1 when done, 0 for a row outside the primary buffer.
int gvSetRowDetailHeight(GVInstance* instance, int32_t row, int32_t height);

// The computed height (report units) stored for an auto-sized band, or the band's
// design height when none was stored yet.
int32_t gvBandComputedHeight(const GVInstance* instance, const GVBandRecord* band);
void gvSetBandComputedHeight(GVInstance* instance, const GVBandRecord* band, int32_t height);
// A band's height in pixels: its computed height when it sizes itself, else its design
// height; 0 without a band.
int32_t gvBandPixels(const GVInstance* instance, const GVBandRecord* band);

// The page record of a 1-based page of the last pass, or null.
const GVPageRecord* gvPageRecord(const GVInstance* instance, int32_t index);
