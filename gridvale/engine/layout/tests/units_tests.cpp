// Units and coordinates: report lengths to device pixels and back, to thousandths
// of an inch and back, and report positions to client positions.
#include <gtest/gtest.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/units.h"
#include "model/band_records.h"

namespace {

// Builds neutral settings: both zooms at 100, no preview, and 96 dots for screen and device unless
// told otherwise. A case then changes just the field it is about, so a wrong result points to that
// field.
GVUnitMetrics Metrics(int16_t units, int16_t screen = 96, int16_t device = 96, bool printing = false) {
  GVUnitMetrics m{};
  m.units = units;
  m.screenResolutionX = m.screenResolutionY = screen;
  m.resolutionX = m.resolutionY = device;
  m.zoom = m.previewZoom = 100;
  m.printing = printing ? 1 : 0;
  return m;
}

// One row serves both directions: the first test feeds in value and expects pixels, the second
// feeds in pixels and expects value.
struct PixelCase {
  const char* name;
  GVUnitMetrics metrics;
  bool horizontal;
  int32_t value;
  int32_t pixels;
};

// At 96 dots a report unit is 7/32 pixel across and 1/4 pixel down, so 3072 across gives 672 and
// 384 down gives 96. Report units round to the nearest pixel, halves away from zero: 3 across is
// 0.66 and gives 1, 2 down is 0.5 and gives 1. Printing scales by device over screen resolution,
// 672 x 600 / 96 = 4200.
TEST(Units, ReportLengthsBecomePixels) {
  GVUnitMetrics zoomed = Metrics(GV_UNITS_PIXELS);
  zoomed.zoom = 150;
  // These two differ in the preview flag alone, so 7 against 14 pixels shows that the flag
  // switches the preview zoom on.
  GVUnitMetrics previewOff = Metrics(GV_UNITS_PIXELS);
  previewOff.previewZoom = 200;
  GVUnitMetrics previewOn = previewOff;
  previewOn.preview = 1;
  // A zoom of 0 counts as no zoom; taken as a factor it would turn every length into 0.
  GVUnitMetrics zoomZero = Metrics(GV_UNITS_PIXELS);
  zoomZero.zoom = 0;
  // The last row guards the width of the arithmetic: 100000000 x 96 does not fit in 32 bits,
  // though the result of 25000000 does.
  const PixelCase cases[] = {
      {"3072 report units across", Metrics(0), true, 3072, 672},
      {"1 unit rounds down", Metrics(0), true, 1, 0},
      {"3 units round up", Metrics(0), true, 3, 1},
      {"-3 units", Metrics(0), true, -3, -1},
      {"4 vertical units", Metrics(0), false, 4, 1},
      {"2 vertical units: half away from zero", Metrics(0), false, 2, 1},
      {"-2 vertical units", Metrics(0), false, -2, -1},
      {"unknown kind is report units", Metrics(9), true, 3072, 672},
      {"1000 thousandths of an inch", Metrics(2), true, 1000, 96},
      {"5 thousandths", Metrics(2), true, 5, 0},
      {"6 thousandths", Metrics(2), false, 6, 1},
      {"-14 thousandths move toward zero", Metrics(2), true, -14, 0},
      {"2540 thousandths of a cm", Metrics(3), true, 2540, 96},
      {"pixels stay", Metrics(1), true, 17, 17},
      {"printing scales report units", Metrics(0, 96, 600, true), true, 3072, 4200},
      {"printing scales pixels", Metrics(1, 96, 600, true), false, 96, 600},
      {"printing thousandths use the printer", Metrics(2, 96, 600, true), true, 1000, 600},
      {"zoom 150 takes the ceiling", zoomed, true, 7, 11},
      {"zoom 0 changes nothing", zoomZero, true, 7, 7},
      {"preview zoom only in preview", previewOff, true, 7, 7},
      {"preview zoom in preview", previewOn, true, 7, 14},
      {"long reports do not wrap", Metrics(0), false, 100000000, 25000000},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Names the row in a failure message, since all rows share the one EXPECT below.
    EXPECT_EQ(c.horizontal ? gvUnitsToPixelsXWith(c.metrics, c.value) : gvUnitsToPixelsYWith(c.metrics, c.value),
              c.pixels);
  }
}

// The inverse factors are 32/7 across and 4 down, so 672 pixels become 3072 units and 1 pixel down
// becomes 4. Zoom is divided out with truncation here, while the other direction takes the
// ceiling.
TEST(Units, PixelsBecomeReportLengths) {
  GVUnitMetrics zoomed = Metrics(GV_UNITS_PIXELS);
  zoomed.zoom = 150;
  const PixelCase cases[] = {
      {"672 pixels across", Metrics(0), true, 3072, 672},
      {"1 pixel across", Metrics(0), true, 5, 1},  // 4.57 rounds to 5
      {"-1 pixel across", Metrics(0), true, -5, -1},
      {"1 pixel down", Metrics(0), false, 4, 1},
      {"96 pixels are 1000 thousandths", Metrics(2), true, 1000, 96},
      {"96 pixels are 2540 thousandths of a cm", Metrics(3), false, 2540, 96},
      {"printer pixels", Metrics(1, 96, 600, true), true, 96, 600},
      {"zoom divides and truncates", zoomed, true, 6, 10},  // 10 x 100 / 150 = 6.67
      {"long reports do not wrap", Metrics(0), false, 400000000, 100000000},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.horizontal ? gvPixelsToUnitsXWith(c.metrics, c.pixels) : gvPixelsToUnitsYWith(c.metrics, c.pixels),
              c.value);
  }
}

// The trip starts from pixels because a pixel is the coarser measure: 1 pixel across at 96 dots
// becomes 5 units, and 5 units are 1.09 pixels, which gives 1 again. Starting from units would
// lose small lengths, as 1 unit gives 0 pixels.
TEST(Units, ConversionsRoundTrip) {
  for (int16_t units : {0, 1, 2, 3}) {
    for (int16_t dpi : {96, 120, 144}) {
      const GVUnitMetrics m = Metrics(units, dpi, dpi);
      for (int32_t pixels : {0, 1, 7, 100, 1234, -50}) {
        // The inch and centimetre offsets are one-sided: negative lengths move toward zero.
        if (pixels < 0 && units >= 2) continue;
        SCOPED_TRACE(testing::Message() << "units " << units << " dpi " << dpi << " pixels " << pixels);
        EXPECT_EQ(gvUnitsToPixelsXWith(m, gvPixelsToUnitsXWith(m, pixels)), pixels);
        EXPECT_EQ(gvUnitsToPixelsYWith(m, gvPixelsToUnitsYWith(m, pixels)), pixels);
      }
      for (int32_t inch : {0, 1000, 2500, -750}) {
        // One report unit is about 2.3 thousandths across and 2.6 down, so rounding to whole units
        // and back can shift the length a little; the tolerance of 3 covers that.
        EXPECT_NEAR(gvUnitsToThousandthsXWith(units, gvThousandthsToUnitsXWith(units, inch)), inch, 3);
        EXPECT_NEAR(gvUnitsToThousandthsYWith(units, gvThousandthsToUnitsYWith(units, inch)), inch, 3);
      }
    }
  }
}

// These conversions take just the unit kind and the length. 3072 report units are 7 inches across
// but 8 inches down, so the same value gives 7000 and 8000. The results round to nearest for
// negative lengths too: -3 units are -6.84 across and -7.81 down, giving -7 and -8. Pixel lengths
// pass through as they are, 55 to 55.
TEST(Units, ThousandthsIgnoreZoomPrintingAndResolution) {
  struct Case {
    int16_t units;
    int32_t value, across, down;
  };
  for (const Case& c : {Case{1, 55, 55, 55}, Case{2, 1000, 1000, 1000}, Case{3, 2540, 1000, 1000},
                        Case{0, 3072, 7000, 8000}, Case{0, -3, -7, -8}}) {
    EXPECT_EQ(gvUnitsToThousandthsXWith(c.units, c.value), c.across) << c.units << " " << c.value;
    EXPECT_EQ(gvUnitsToThousandthsYWith(c.units, c.value), c.down) << c.units << " " << c.value;
  }
  EXPECT_EQ(gvThousandthsToUnitsXWith(1, 55), 55);
  EXPECT_EQ(gvThousandthsToUnitsYWith(2, 55), 55);
  EXPECT_EQ(gvThousandthsToUnitsXWith(3, 1000), 2540);
  EXPECT_EQ(gvThousandthsToUnitsXWith(0, 7000), 3072);
  EXPECT_EQ(gvThousandthsToUnitsYWith(0, 1000), 384);
  // A kind outside the known ones, here -1, is treated as report units: -1000 x 384 / 1000 = -384.
  EXPECT_EQ(gvThousandthsToUnitsYWith(-1, -1000), -384);
}

// The offsets are distinct numbers, so a term left out or added twice changes the sum.
TEST(Units, ClientPositions) {
  GVClientOrigin origin{};
  origin.leftScrollX = 10;
  origin.rightScrollX = 30;
  origin.splitOffset = 200;
  origin.splitBarWidth = 5;
  origin.marginLeft = 7;
  origin.originX = 2;
  origin.nestedX = 100;
  // The second argument chooses whether nestedX is added, the third chooses the pane, and the last
  // limits the result to 16 bits. The left pane gives 50 - 10 + 7 - 2 = 45.
  EXPECT_EQ(gvReportToClientXWith(origin, 0, 0, 50, 0), 50 - 10 + 7 - 2);
  // The right pane has its own scroll position and starts after the split and its bar, which gives
  // 230.
  EXPECT_EQ(gvReportToClientXWith(origin, 0, 1, 50, 0), 50 - 30 + 200 + 5 + 7 - 2);
  EXPECT_EQ(gvReportToClientXWith(origin, 1, 0, 50, 0), 150 - 10 + 7 - 2);
  GVClientOrigin none{};
  // With the limit on, results stop at 32767 and -32767, so the range is symmetric and -32768 is
  // not used; with it off, 40000 comes back whole.
  EXPECT_EQ(gvReportToClientXWith(none, 0, 0, 40000, 1), 32767);
  EXPECT_EQ(gvReportToClientXWith(none, 0, 0, -40000, 1), -32767);
  EXPECT_EQ(gvReportToClientXWith(none, 0, 0, 40000, 0), 40000);
  none.scrollY = 25;
  none.marginTop = 3;
  // Down the page the second argument is the band's top and the third says whether the band
  // scrolls: 88 with the scroll of 25 taken off, 113 without it.
  EXPECT_EQ(gvReportToClientYWith(none, 100, 1, 10, 0), 100 + 10 - 25 + 3);
  EXPECT_EQ(gvReportToClientYWith(none, 100, 0, 10, 0), 113);
  EXPECT_EQ(gvReportToClientYWith(none, 40000, 0, 10, 1), 32767);
}

// The same conversions as above, now with the settings read from an instance, so changes to its
// fields must show in the next call.
TEST(Units, InstancesConvertWithTheirOwnSettings) {
  GVInstance* instance = gvNewInstance(nullptr);
  ASSERT_NE(instance, nullptr);
  instance->units = 0;
  instance->resolutionX = instance->screenResolutionX = 96;
  instance->resolutionY = instance->screenResolutionY = 96;
  EXPECT_EQ(gvUnitsToPixelsX(instance, 3072), 672);
  EXPECT_EQ(gvUnitsToPixelsY(instance, 384), 96);
  EXPECT_EQ(gvPixelsToUnitsX(instance, 672), 3072);
  EXPECT_EQ(gvPixelsToUnitsY(instance, 96), 384);
  instance->resolutionX = 600;
  // The resolution of 600 matters once this flag is set: 672 x 600 / 96 = 4200.
  instance->stateFlags |= GV_STATE_PRINTING;
  EXPECT_EQ(gvUnitsToPixelsX(instance, 3072), 4200);
  instance->stateFlags &= ~GV_STATE_PRINTING;
  instance->units = 2;
  EXPECT_EQ(gvUnitsToThousandthsX(instance, 1000), 1000);
  EXPECT_EQ(gvThousandthsToUnitsY(instance, 123), 123);
  // Element 1 of the layout is the band's top, so position 5 lands at 40 + 5 = 45; a band that
  // does not scroll ignores the scroll position.
  instance->detailBand->layout[1] = 40;
  instance->detailBand->scrolls = 0;
  EXPECT_EQ(gvReportToClientY(instance, instance->detailBand, 5, 1), 45);
  // Without a band the top counts as 0.
  EXPECT_EQ(gvReportToClientY(instance, nullptr, 5, 1), 5);
  // Without an instance the length is converted as report units at 96 dots.
  EXPECT_EQ(gvUnitsToPixelsX(nullptr, 3072), 672);
  gvDestroyInstance(instance);
}

// A report in pixels gives its lengths as they are on the screen at its own size, and
// through its zoom, the print preview's zoom and the printer otherwise.
TEST(Units, PixelReportsConvertWithTheirZoomAndPrinter) {
  GVInstance* instance = gvNewInstance(nullptr);
  ASSERT_NE(instance, nullptr);
  instance->units = GV_UNITS_PIXELS;
  // The device resolution differs from the screen's in every row, yet only the printing row may
  // use it: 20 x 600 / 96 = 125.
  instance->resolutionX = instance->resolutionY = 600;
  instance->screenResolutionX = instance->screenResolutionY = 96;
  const struct {
    const char* name;
    uint16_t zoom, previewZoom;
    uint32_t state;
    int32_t pixels;  // of 20
  } cases[] = {
      {"no zoom", 0, 0, 0, 20},
      {"zoom 100", 100, 100, 0, 20},
      {"zoom 150", 150, 0, 0, 30},
      {"preview zoom outside the preview", 0, 200, 0, 20},
      {"preview without its zoom", 0, 0, GV_STATE_PRINT_PREVIEW, 20},
      {"preview zoom 100", 100, 100, GV_STATE_PRINT_PREVIEW, 20},
      {"preview zoom 200", 0, 200, GV_STATE_PRINT_PREVIEW, 40},
      {"printing at 600 dots", 0, 0, GV_STATE_PRINTING, 125},
  };
  for (const auto& c : cases) {
    instance->zoom = c.zoom;
    instance->previewZoom = c.previewZoom;
    // Clears both flags before setting the row's own, so no row inherits the state of the one
    // before it; the other flags stay as they were.
    instance->stateFlags = (instance->stateFlags & ~(GV_STATE_PRINT_PREVIEW | GV_STATE_PRINTING)) | c.state;
    EXPECT_EQ(gvUnitsToPixelsX(instance, 20), c.pixels) << c.name;
    EXPECT_EQ(gvUnitsToPixelsY(instance, 20), c.pixels) << c.name;
    // Metrics taken from the instance must give the same answer as the instance itself.
    EXPECT_EQ(gvUnitsToPixelsYWith(gvUnitMetricsOf(instance), 20), c.pixels) << c.name;
  }
  // The last row leaves the printing flag set, so it is cleared before the instance is destroyed.
  instance->stateFlags &= ~(GV_STATE_PRINT_PREVIEW | GV_STATE_PRINTING);
  gvDestroyInstance(instance);
}

}  // namespace
