// The layout visitor: measures bands and gobs when bands or gobs size themselves to
// their content. Visiting a gob answers its bottom edge in pixels at the visitor's
// row; visiting a header, footer or summary band answers the band's height in
// report units; visiting the detail band runs the row and page layout pass
// (layout/page_layout.h) and answers its total height.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "model/geometry.h"
#include "core/object.h"

class GVBand;
class GVGob;
class GVGridvale;
struct GVInstance;

// Lays the report out again: a layout visitor over (report, target, flags) visits the
// report and its detail band; the total layout height in pixels. `flags` 1 forces a
// complete layout (also without rows), 0 lays out only when needed. A null report
// or a report without a detail band answers 0.
int32_t gvRunLayout(GVGridvale* report, HDC target, int flags);

class GVLayout : public IGVVisitor {
 public:
  GVLayout(GVGridvale* report, HDC target, int flags);
  virtual ~GVLayout() = default;
  GVLayout(const GVLayout&) = delete;
  GVLayout& operator=(const GVLayout&) = delete;

  // While on, auto-sized columns and computed fields record their layout height.
  void SetRecordHeights(int on) { recordHeights_ = on; }
  int RecordHeights() const { return recordHeights_; }

  // The band's height in pixels at a row, measured on `dc` when it sizes itself.
  // `available` (0: not known) and `overflow` (may be null) report whether a gob
  // reaches beyond the room left on the page.
  int32_t MeasureBand(GVBand* band, int32_t row, HDC dc, int32_t available, int* overflow);
  // The height in report units of a header, footer or summary band (the summary and
  // footer at the last row, the others at row 0).
  int32_t BandHeight(GVBand* band);
  // The band's height in report units at a row.
  int32_t BandHeightAtRow(GVBand* band, int32_t row, HDC dc);
  // The greatest gob bottom of the band plus its bottom margin, never less than the
  // band's design height; pixels.
  int32_t MaxGobBottom(GVBand* band, int nested, int32_t available, int* overflow);
  // The band's gobs ordered by their y, lowest first (stable).
  std::vector<GVGob*> SortGobsByY(GVBand* band);
  // The pixels a gob's border takes below it.
  static int32_t BorderAllowance(GVGob* gob);

  GVGridvale* Report() const { return report_; }
  GVInstance* Instance() const { return instance_; }
  HDC Target() const { return target_; }
  int Flags() const { return flags_; }
  int32_t Row() const { return row_; }
  GVPaintContext* PaintContext() { return &paint_; }

  int VisitGridvale(GVGridvale* report) override;
  int VisitGroup(GVGroup* group) override;
  int VisitBackgroundBand(GVBackgroundBand* band) override;
  int VisitDetailBand(GVDetailBand* band) override;
  int VisitFooterBand(GVFooterBand* band) override;
  int VisitForegroundBand(GVForegroundBand* band) override;
  int VisitHeaderBand(GVHeaderBand* band) override;
  int VisitSummaryBand(GVSummaryBand* band) override;
  int VisitBitmap(GVBitmapGob* gob) override;
  int VisitButton(GVButtonGob* gob) override;
  int VisitColumn(GVColumnGob* gob) override;
  int VisitCompute(GVComputeGob* gob) override;
  int VisitCrosstab(GVCrosstabGob* gob) override;
  int VisitEllipse(GVEllipseGob* gob) override;
  int VisitGraph(GVGraphGob* gob) override;
  int VisitGroupBox(GVGroupBoxGob* gob) override;
  int VisitInkPic(GVInkPicGob* gob) override;
  int VisitLine(GVLineGob* gob) override;
  int VisitOle(GVOleGob* gob) override;
  int VisitRect(GVRectGob* gob) override;
  int VisitReport(GVReportGob* gob) override;
  int VisitRoundRect(GVRoundRectGob* gob) override;
  int VisitTableBlob(GVTableBlobGob* gob) override;
  int VisitText(GVTextGob* gob) override;
  int VisitNode(GVVisualObject* node) override;

 private:
  // The gob's top (slid when it slides up) plus its height (measured when it sizes
  // itself and `autoSize` asks for it) at the visitor's row.
  int32_t GobBottom(GVGob* gob, bool autoSize);
  int32_t GobTop(GVGobRecord* record);
  int32_t BandHeightInUnits(GVBand* band, int32_t row, HDC dc);

  GVGridvale* report_;
  GVInstance* instance_;
  HDC target_;
  int flags_;
  GVPaintContext paint_ = {};
  int32_t row_ = 0;
  int recordHeights_ = 0;
};
