// Units and coordinates: the one place where report lengths become device pixels
// and back, become device-independent thousandths of an inch and back, and where a
// report position becomes a position in the control's client area.
//
// A report unit is 7/3072 inch horizontally and 1/384 inch vertically. Lengths in
// report units always convert from the screen resolution and are then scaled to the
// printer while printing; the rounding below is relied on by every layout (page
// breaks, sliding, column widths), so it is exact integer arithmetic, half away from
// zero where it rounds.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVBandRecord;

// Unit kinds (GVInstance::units); any other value is taken as report units.
enum : int16_t {
  GV_UNITS_REPORT = 0,
  GV_UNITS_PIXELS = 1,
  GV_UNITS_THOUSANDTHS_INCH = 2,
  GV_UNITS_THOUSANDTHS_CM = 3,
};

// What the conversions read of an instance.
struct GVUnitMetrics {
  int16_t units;
  int16_t resolutionX, resolutionY;              // device being drawn on
  int16_t screenResolutionX, screenResolutionY;  // the screen's
  uint16_t zoom;                                 // percentage; 0 and 100 mean none
  uint16_t previewZoom;                          // applied only in preview
  uint8_t printing;                              // drawing for a printer
  uint8_t preview;                               // print-preview mode
};

// The metrics of an instance (an unset zoom or preview zoom is 100). Null gives report
// units at 96 dpi.
GVUnitMetrics gvUnitMetricsOf(const GVInstance* instance);

// The conversions over given metrics.
int32_t gvUnitsToPixelsXWith(const GVUnitMetrics& metrics, int32_t value);
int32_t gvUnitsToPixelsYWith(const GVUnitMetrics& metrics, int32_t value);
int32_t gvPixelsToUnitsXWith(const GVUnitMetrics& metrics, int32_t value);
int32_t gvPixelsToUnitsYWith(const GVUnitMetrics& metrics, int32_t value);
int32_t gvUnitsToThousandthsXWith(int16_t units, int32_t value);
int32_t gvUnitsToThousandthsYWith(int16_t units, int32_t value);
int32_t gvThousandthsToUnitsXWith(int16_t units, int32_t value);
int32_t gvThousandthsToUnitsYWith(int16_t units, int32_t value);

// The conversions for an instance (no side effects).
int32_t gvUnitsToPixelsX(const GVInstance* instance, int32_t value);
int32_t gvUnitsToPixelsY(const GVInstance* instance, int32_t value);
int32_t gvPixelsToUnitsX(const GVInstance* instance, int32_t value);
int32_t gvPixelsToUnitsY(const GVInstance* instance, int32_t value);
int32_t gvUnitsToThousandthsX(const GVInstance* instance, int32_t value);
int32_t gvUnitsToThousandthsY(const GVInstance* instance, int32_t value);
int32_t gvThousandthsToUnitsX(const GVInstance* instance, int32_t value);
int32_t gvThousandthsToUnitsY(const GVInstance* instance, int32_t value);

// The instance's four resolution fields (device and screen, across and down) into
// `saved`, then each set to `dpi`: the text outputs that measure in thousandths of an
// inch hold 1000 while they write. gvRestoreResolution puts the saved values back.
void gvUseResolution(GVInstance* instance, int16_t dpi, int16_t saved[4]);
void gvRestoreResolution(GVInstance* instance, const int16_t saved[4]);

// Where the view is scrolled and placed: the terms of the report-to-client sums.
struct GVClientOrigin {
  int32_t nestedX;        // a nested report's x offset in its parent
  int32_t nestedTop;      // a nested report's top in its parent (detail band)
  int32_t leftScrollX;    // horizontal scroll position of the left pane
  int32_t rightScrollX;   // ... of the right pane of a split view
  int32_t splitOffset;    // split position
  int32_t splitBarWidth;  // the system frame width x 5 / 4
  int32_t marginLeft;     // page margins in pixels (printing and preview only)
  int32_t marginTop;
  int32_t originX;  // the scroll manager's origin offsets
  int32_t originY;
  int32_t scrollY;  // the distance the rows are scrolled in the view
};

// The origin of an instance as far as the instance record keeps it: split position,
// split bar, both panes' horizontal and the vertical scroll position, a nested child's
// place in its parent (GVNestedEntry) and a printed page's or the preview sheet's left
// margin; the top margin and the scroll manager's origin terms are 0.
GVClientOrigin gvClientOriginOf(const GVInstance* instance);

// A report x in pixels as a client-window x; with `clamp` limited to -32767..32767.
int32_t gvReportToClientXWith(const GVClientOrigin& origin, int nested, int rightPane, int32_t x, int clamp);
// A y in pixels inside `bandTop` (a band's top; scrolls: the band moves with the rows).
int32_t gvReportToClientYWith(const GVClientOrigin& origin, int32_t bandTop, int scrolls, int32_t y, int clamp);
int32_t gvReportToClientX(const GVInstance* instance, int rightPane, int32_t x, int clamp);
// `band` may be null (top 0, no scrolling); a nested child's detail band takes the
// nested report's top.
int32_t gvReportToClientY(const GVInstance* instance, const GVBandRecord* band, int32_t y, int clamp);
