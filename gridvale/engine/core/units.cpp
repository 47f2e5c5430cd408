/*
 * Converts report units to pixels, to thousandths of an inch and back, and maps report positions
 * to client coordinates. For pixels and client positions the instance forms take a snapshot of the
 * settings, GVUnitMetrics or GVClientOrigin, and pass it to the same arithmetic as the With forms,
 * so a caller with many values can take the snapshot once. Going to pixels, the unit scale comes
 * first, then the zoom, then the preview zoom; going back, the unit scale is undone first and the
 * zooms after it.
 */
#include "core/units.h"

#include <windows.h>

#include <math.h>

#include "core/instance.h"
#include "core/band_record.h"

namespace {

// Intermediate products are 64-bit so that long reports do not wrap; results are
// the low 32 bits, as every caller stores them.
int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// A resolution of 0 (no device yet) counts as the screen's 96 dots per inch.
int64_t dpi(int16_t value) { return value > 0 ? value : 96; }

// (numerator +- half) / divisor, the half taking the sign of the value: rounds half
// away from zero.
int64_t roundedQuotient(int64_t value, int64_t numerator, int64_t half, int64_t divisor) {
  // Integer division cuts toward zero, so the half must carry the sign: with half 1536 and divisor
  // 3072, 4608 gives 6144 / 3072 = 2 and -4608 gives -2.
  return (value >= 0 ? numerator + half : numerator - half) / divisor;
}

// The ceiling of v x percent / 100 in single precision.
int32_t zoomUp(int32_t value, uint16_t percent) {
  // A percentage of 0 counts as not set, the same as 100.
  if (percent == 0 || percent == 100) return value;
  const float scaled = static_cast<float>(static_cast<double>(value) * percent / 100.0);
  // The ceiling goes toward plus infinity: at 150 percent 5 gives 7.5 and so 8, while -5 gives -7.
  return static_cast<int32_t>(static_cast<float>(ceil(scaled)));
}

// v x 100 / percent in single precision, truncated.
int32_t zoomDown(int32_t value, uint16_t percent) {
  // The test for 0 also keeps the division below from dividing by zero.
  if (percent == 0 || percent == 100) return value;
  // Cutting here answers the ceiling in zoomUp: 5 became 8 at 150 percent, and 8 gives 5.33, cut
  // back to 5.
  return static_cast<int32_t>(static_cast<float>(static_cast<double>(value) * 100.0 / percent));
}

int32_t unitsToPixels(const GVUnitMetrics& m, int32_t value, bool horizontal) {
  const int64_t screen = dpi(horizontal ? m.screenResolutionX : m.screenResolutionY);
  const int64_t device = dpi(horizontal ? m.resolutionX : m.resolutionY);
  // Used by the two thousandths cases; the other cases start from screen pixels and scale to the
  // device themselves.
  const int64_t resolution = m.printing ? device : screen;
  const int64_t v = value;
  int64_t pixels;
  switch (m.units) {
    case GV_UNITS_PIXELS:
      // A pixel unit is a screen pixel, so in print it grows by the ratio of the resolutions: 10
      // at 96 to 600 dots per inch is 62.5, cut to 62.
      pixels = m.printing ? v * device / screen : v;
      break;
    case GV_UNITS_THOUSANDTHS_INCH:
      // Adding 499 and not 500 sends an exact half down: at 100 dots per inch 5 gives 999 / 1000 =
      // 0 and 6 gives 1099 / 1000 = 1.
      pixels = (v * resolution + 499) / 1000;
      break;
    case GV_UNITS_THOUSANDTHS_CM:
      // The same rounding for 2540 units to the inch: 1269 is one less than half the divisor.
      pixels = (v * resolution + 1269) / 2540;
      break;
    default:
      // At 96 dots per inch 32 units across make 7 pixels and 4 units down make 1, so the two
      // directions need their own factors.
      pixels = horizontal ? roundedQuotient(v, v * screen * 7, 1536, 3072) : roundedQuotient(v, v * screen, 192, 384);
      // The value is already rounded to whole screen pixels before it is scaled, so print follows
      // the screen's grid: 32 units across are 7 pixels, and at 600 dots per inch 7 * 600 / 96 is
      // cut to 43.
      if (m.printing) pixels = low32(pixels) * device / screen;
      break;
  }
  int32_t result = low32(pixels);
  result = zoomUp(result, m.zoom);
  // Each zoom rounds up by itself, so the two must not be merged into one percentage.
  if (m.preview) result = zoomUp(result, m.previewZoom);
  return result;
}

int32_t pixelsToUnits(const GVUnitMetrics& m, int32_t value, bool horizontal) {
  const int64_t screen = dpi(horizontal ? m.screenResolutionX : m.screenResolutionY);
  const int64_t device = dpi(horizontal ? m.resolutionX : m.resolutionY);
  const int64_t resolution = m.printing ? device : screen;
  const int64_t p = value;
  int64_t units;
  switch (m.units) {
    case GV_UNITS_PIXELS:
      units = m.printing ? p * screen / device : p;
      break;
    case GV_UNITS_THOUSANDTHS_INCH:
      // This division cuts, so a round trip need not return the same value: 6 units at 96 dots per
      // inch are 1 pixel, and 1 pixel is 10 units.
      units = p * 1000 / resolution;
      break;
    case GV_UNITS_THOUSANDTHS_CM:
      units = p * 2540 / resolution;
      break;
    default:
      // The factors are doubled so that the half is a whole number for odd resolutions too. At 96
      // dots per inch 7 pixels across give 32 units and 1 pixel down gives 4.
      units = horizontal ? roundedQuotient(p, p * 6144, 7 * screen, 14 * screen)
                         : roundedQuotient(p, p * 768, screen, 2 * screen);
      if (m.printing) units = low32(units) * screen / device;
      break;
  }
  int32_t result = low32(units);
  // The zooms are taken out of the units and not out of the pixels: 10 pixels down at 96 dots per
  // inch and 200 percent are 40 units, then 20.
  result = zoomDown(result, m.zoom);
  if (m.preview) result = zoomDown(result, m.previewZoom);
  return result;
}

int32_t clampClient(int64_t value, int clamp) {
  if (clamp) {
    // The limits are symmetric, so -32768 becomes -32767. Without clamp the low 32 bits are
    // returned.
    if (value > 32767) return 32767;
    if (value < -32767) return -32767;
  }
  return low32(value);
}

}  // namespace

// Sets all four resolutions to one value, which makes the ratio of device to screen 1 even while
// printing. The caller keeps saved and hands it to gvRestoreResolution; nested uses need an array
// each and must be undone in reverse order.
void gvUseResolution(GVInstance* instance, int16_t dpi, int16_t saved[4]) {
  saved[0] = instance->resolutionX;
  saved[1] = instance->screenResolutionX;
  saved[2] = instance->resolutionY;
  saved[3] = instance->screenResolutionY;
  instance->resolutionX = instance->screenResolutionX = dpi;
  instance->resolutionY = instance->screenResolutionY = dpi;
}

void gvRestoreResolution(GVInstance* instance, const int16_t saved[4]) {
  // The slots are read in the order gvUseResolution filled them: X, screen X, Y, screen Y.
  instance->resolutionX = saved[0];
  instance->screenResolutionX = saved[1];
  instance->resolutionY = saved[2];
  instance->screenResolutionY = saved[3];
}

GVUnitMetrics gvUnitMetricsOf(const GVInstance* instance) {
  GVUnitMetrics m{};
  m.zoom = 100;
  m.previewZoom = 100;
  // Without an instance the snapshot has units 0, 96 dots per inch, both zooms at 100 and neither
  // printing nor preview.
  if (!instance) {
    m.resolutionX = m.resolutionY = m.screenResolutionX = m.screenResolutionY = 96;
    return m;
  }
  m.units = static_cast<int16_t>(instance->units);
  m.resolutionX = instance->resolutionX;
  m.resolutionY = instance->resolutionY;
  m.screenResolutionX = instance->screenResolutionX;
  m.screenResolutionY = instance->screenResolutionY;
  // A stored zoom of 0 leaves the 100 set above.
  if (instance->zoom) m.zoom = instance->zoom;
  if (instance->previewZoom) m.previewZoom = instance->previewZoom;
  m.printing = (instance->stateFlags & GV_STATE_PRINTING) ? 1 : 0;
  m.preview = (instance->stateFlags & GV_STATE_PRINT_PREVIEW) ? 1 : 0;
  return m;
}

int32_t gvUnitsToPixelsXWith(const GVUnitMetrics& m, int32_t value) { return unitsToPixels(m, value, true); }
int32_t gvUnitsToPixelsYWith(const GVUnitMetrics& m, int32_t value) { return unitsToPixels(m, value, false); }
int32_t gvPixelsToUnitsXWith(const GVUnitMetrics& m, int32_t value) { return pixelsToUnits(m, value, true); }
int32_t gvPixelsToUnitsYWith(const GVUnitMetrics& m, int32_t value) { return pixelsToUnits(m, value, false); }

// No resolution is passed in, so pixels come back unchanged. In the default units 3072 across make
// 7000, and 32 give 72.9, rounded to 73.
int32_t gvUnitsToThousandthsXWith(int16_t units, int32_t value) {
  const int64_t v = value;
  switch (units) {
    case GV_UNITS_PIXELS:
      return value;
    case GV_UNITS_THOUSANDTHS_INCH:
      return low32((v * 1000 + 499) / 1000);
    case GV_UNITS_THOUSANDTHS_CM:
      return low32((v * 1000 + 1269) / 2540);
    default:
      return low32(roundedQuotient(v, v * 7000, 1536, 3072));
  }
}

int32_t gvUnitsToThousandthsYWith(int16_t units, int32_t value) {
  const int64_t v = value;
  switch (units) {
    case GV_UNITS_PIXELS:
      return value;
    case GV_UNITS_THOUSANDTHS_INCH:
      return low32((v * 1000 + 499) / 1000);
    case GV_UNITS_THOUSANDTHS_CM:
      return low32((v * 1000 + 1269) / 2540);
    default:
      // Down the page 384 units make 1000, so 4 units give 10.4, rounded to 10.
      return low32(roundedQuotient(v, v * 1000, 192, 384));
  }
}

int32_t gvThousandthsToUnitsXWith(int16_t units, int32_t value) {
  const int64_t v = value;
  switch (units) {
    case GV_UNITS_PIXELS:
    case GV_UNITS_THOUSANDTHS_INCH:
      return value;
    case GV_UNITS_THOUSANDTHS_CM:
      return low32(v * 2540 / 1000);
    default:
      // The reverse of 7000 for 3072 units, with doubled factors: 73 gives 32.04 and returns to
      // 32.
      return low32(roundedQuotient(v, v * 6144, 7000, 14000));
  }
}

int32_t gvThousandthsToUnitsYWith(int16_t units, int32_t value) {
  const int64_t v = value;
  switch (units) {
    case GV_UNITS_PIXELS:
    case GV_UNITS_THOUSANDTHS_INCH:
      return value;
    case GV_UNITS_THOUSANDTHS_CM:
      return low32(v * 2540 / 1000);
    default:
      // The reverse of 1000 for 384 units: 10 gives 3.84, rounded to 4.
      return low32(roundedQuotient(v, v * 768, 1000, 2000));
  }
}

namespace {

// A report in pixels shown on the screen at its own size: its units are the screen's
// pixels. Rows are placed with the detail band's height many times per row retrieved.
bool pixelsAsShown(const GVInstance* instance) {
  // This shortcut must agree with unitsToPixels, which returns the value unchanged under exactly
  // these conditions; a new scaling step there needs a test here. A null instance takes the long
  // way, where gvUnitMetricsOf supplies the defaults.
  if (!instance || instance->units != GV_UNITS_PIXELS || (instance->stateFlags & GV_STATE_PRINTING)) return false;
  if (instance->zoom != 0 && instance->zoom != 100) return false;
  return !(instance->stateFlags & GV_STATE_PRINT_PREVIEW) || instance->previewZoom == 0 || instance->previewZoom == 100;
}

}  // namespace

int32_t gvUnitsToPixelsX(const GVInstance* instance, int32_t value) {
  if (pixelsAsShown(instance)) return value;
  return unitsToPixels(gvUnitMetricsOf(instance), value, true);
}
int32_t gvUnitsToPixelsY(const GVInstance* instance, int32_t value) {
  if (pixelsAsShown(instance)) return value;
  return unitsToPixels(gvUnitMetricsOf(instance), value, false);
}
int32_t gvPixelsToUnitsX(const GVInstance* instance, int32_t value) {
  return pixelsToUnits(gvUnitMetricsOf(instance), value, true);
}
int32_t gvPixelsToUnitsY(const GVInstance* instance, int32_t value) {
  return pixelsToUnits(gvUnitMetricsOf(instance), value, false);
}
int32_t gvUnitsToThousandthsX(const GVInstance* instance, int32_t value) {
  return gvUnitsToThousandthsXWith(instance ? static_cast<int16_t>(instance->units) : 0, value);
}
int32_t gvUnitsToThousandthsY(const GVInstance* instance, int32_t value) {
  return gvUnitsToThousandthsYWith(instance ? static_cast<int16_t>(instance->units) : 0, value);
}
int32_t gvThousandthsToUnitsX(const GVInstance* instance, int32_t value) {
  return gvThousandthsToUnitsXWith(instance ? static_cast<int16_t>(instance->units) : 0, value);
}
int32_t gvThousandthsToUnitsY(const GVInstance* instance, int32_t value) {
  return gvThousandthsToUnitsYWith(instance ? static_cast<int16_t>(instance->units) : 0, value);
}

GVClientOrigin gvClientOriginOf(const GVInstance* instance) {
  // marginTop, originX and originY are not filled in here and keep their initial values.
  GVClientOrigin origin{};
  if (!instance) return origin;
  origin.splitOffset = instance->splitOffset;
  // In tall-row mode the view starts at the current row's top, offset inside it.
  origin.scrollY =
      instance->verticalPosition + ((instance->paintFlags & GV_PAINT_TALL_ROWS) ? instance->tallRowOffset : 0);
  origin.leftScrollX = instance->horizontalPosition;
  origin.rightScrollX = instance->horizontalPosition2;
  // A nested child stands where its parent paints it.
  if ((instance->modeFlags & GV_MODE_NESTED_CHILD) && instance->nestedBlock) {
    // The nested block is read as a GVNestedEntry, so both the mode flag and a non-null pointer
    // are required first.
    const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
    origin.nestedX = entry->originX;
    origin.nestedTop = entry->originTop;
  }
  // A printed page (or newspaper column) starts at its left margin.
  if ((instance->stateFlags & GV_STATE_PRINTING) && !(instance->stateFlags & GV_STATE_PRINT_PREVIEW))
    origin.marginLeft = instance->printMarginPixels[0];
  // The preview sheet's left margin, rulers and paper border included; a nested
  // child's box already stands inside it.
  else if ((instance->stateFlags & GV_STATE_PRINT_PREVIEW) && !(instance->modeFlags & GV_MODE_NESTED_CHILD)) {
    // The branch above needs the preview flag off, so a report with both flags set takes this
    // margin.
    origin.marginLeft = instance->previewMargins[0];
    // The sheet scrolled down inside its page, and the page across it shows.
    origin.scrollY += instance->previewPageOffset;
    // Added to the scroll position stored above, so it has to come after that assignment.
    origin.leftScrollX += instance->previewStripX;
  }
  // The frame width is a system setting read once: these run for every coordinate.
  static const int32_t splitBar = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  // The width is five quarters of the frame in whole pixels: a frame of 4 gives 5, and one of 5
  // gives 6.
  origin.splitBarWidth = splitBar;
  return origin;
}

int32_t gvReportToClientXWith(const GVClientOrigin& origin, int nested, int rightPane, int32_t x, int clamp) {
  int64_t v = x;
  if (nested) v += origin.nestedX;
  // The right pane begins behind the split and its bar and has its own scroll position: x 60 with
  // split 200, bar 5 and scroll 50 lands at 215. The cast makes the whole sum 64-bit, so it cannot
  // wrap before the clamp.
  if (rightPane) v += static_cast<int64_t>(origin.splitOffset) + origin.splitBarWidth - origin.rightScrollX;
  else v -= origin.leftScrollX;
  v += static_cast<int64_t>(origin.marginLeft) - origin.originX;
  return clampClient(v, clamp);
}

int32_t gvReportToClientYWith(const GVClientOrigin& origin, int32_t bandTop, int scrolls, int32_t y, int clamp) {
  int64_t v = static_cast<int64_t>(y) + bandTop;
  // Bands that do not scroll keep their place: y 10 in a band at 100 gives 110, or 80 when it
  // scrolls by 30.
  if (scrolls) v -= origin.scrollY;
  v += static_cast<int64_t>(origin.marginTop) - origin.originY;
  return clampClient(v, clamp);
}

int32_t gvReportToClientX(const GVInstance* instance, int rightPane, int32_t x, int clamp) {
  const int nested = instance && (instance->modeFlags & GV_MODE_NESTED_CHILD) ? 1 : 0;
  // The origin is built anew on each call; for many positions under unchanged settings, take
  // gvClientOriginOf once and call the With form.
  return gvReportToClientXWith(gvClientOriginOf(instance), nested, rightPane, x, clamp);
}

int32_t gvReportToClientY(const GVInstance* instance, const GVBandRecord* band, int32_t y, int clamp) {
  const GVClientOrigin origin = gvClientOriginOf(instance);
  // Without a band y counts from the top of the view and does not scroll.
  int32_t top = band ? band->layout[1] : 0;
  // Only the detail band of a nested child takes its top from the parent's entry; its other bands
  // keep the top in their own layout.
  if (band && instance && (instance->modeFlags & GV_MODE_NESTED_CHILD) && band == instance->detailBand)
    top = origin.nestedTop;
  return gvReportToClientYWith(origin, top, band && band->scrolls ? 1 : 0, y, clamp);
}
