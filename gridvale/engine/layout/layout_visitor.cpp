// The layout visitor: band measurement and the gob bottoms it is made of.
#include "layout/layout_visitor.h"

#include <windows.h>

#include <algorithm>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_nested.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "layout/page_layout.h"
#include "model/sliding.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Works out how tall bands and gobs are, and starts the page layout. gvRunLayout sends one
// GVLayout to the report and then to its detail band, whose visit hands over to GVLayoutPass. Band
// measurement goes through MeasureBand to MaxGobBottom, which visits each visible gob and keeps
// the lowest bottom edge. The gob visits read row_ and paint_, so MeasureBand has to set both
// before any gob is visited. The bottom margin and last detail height live in the instance's
// layout state and outlast a single visitor.
int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The instance's evaluation row, put back when the scope ends.
class SavedEvalRow {
 public:
  // Needs a non-null instance. The destructor puts the row back on every return path, so measuring
  // one row does not disturb a caller that is evaluating another.
  explicit SavedEvalRow(GVInstance* instance) : instance_(instance), row_(instance->evalRow) {}
  ~SavedEvalRow() { instance_->evalRow = row_; }
  SavedEvalRow(const SavedEvalRow&) = delete;
  SavedEvalRow& operator=(const SavedEvalRow&) = delete;

 private:
  GVInstance* instance_;
  int32_t row_;
};

bool hasKind(const GVGob* gob, uint16_t kind) { return gob && gob->Record() && gob->Record()->kind == kind; }

}  // namespace

int32_t gvRunLayout(GVGridvale* report, HDC target, int flags) {
  if (!report || !report->Instance() || !report->DetailBand()) return 0;
  // The report's own visit does no layout and its result is dropped; the height comes from the
  // detail band's visit alone.
  GVLayout layout(report, target, flags);
  report->Accept(&layout);
  return report->DetailBand()->Accept(&layout);
}

// Report, instance and target are borrowed and never released here. A null report leaves instance_
// null.
GVLayout::GVLayout(GVGridvale* report, HDC target, int flags)
    : report_(report), instance_(report ? report->Instance() : nullptr), target_(target), flags_(flags) {}

// --- band measurement -------------------------------------------------------------------------

int32_t GVLayout::MeasureBand(GVBand* band, int32_t row, HDC dc, int32_t available, int* overflow) {
  const GVBandRecord* record = band ? band->Record() : nullptr;
  GVLayoutState* state = gvLayoutState(instance_);
  if (!record || !state) return 0;
  int32_t result = gvUnitsToPixelsY(instance_, record->height);
  // A band that does not size itself keeps its design height unless this row carries its own. This
  // path visits no gobs and leaves *overflow untouched, so a caller that reads it must set it
  // beforehand.
  if (!record->autoSize) {
    if (instance_->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) {
      GVTableData* data = instance_->rowData;
      // The range check also covers the pointers: primaryRows answers 0 without row data, so data
      // and data->primary are only followed when they exist.
      const GVRowLayout* layout =
          row >= 0 && row < primaryRows(instance_) ? gvRowOwnLayout(data, data->primary->RowAt(row)) : nullptr;
      const GVRowLayoutExtra* extra = layout ? gvRowLayoutExtra(instance_, row) : nullptr;
      if (extra && (layout->flags & GV_ROWLAYOUT_OWN_HEIGHT))
        result = gvUnitsToPixelsY(instance_, extra->explicitHeight);
    }
    return result;
  }

  SavedEvalRow savedRow(instance_);
  row_ = row;
  // Starts each measurement with an empty paint context, so no font chosen for an earlier band or
  // device context carries over.
  paint_ = {};
  paint_.dc = dc;
  if (dc) SetMapMode(dc, MM_TEXT);
  // Sliding gobs compute their positions once for the row while the band is measured;
  // header, footer and summary bands are measured without that preparation.
  GVSlidingObject sliding(instance_);
  GVBandRecord* bandRecord = band->Record();
  const bool reportBand = band->IsKind(GV_BAND_HEADER) || band->IsKind(GV_BAND_FOOTER) || band->IsKind(GV_BAND_SUMMARY);
  sliding.PrepareBand(bandRecord, reportBand ? 0 : 1);

  // A negative margin means not yet derived. Once set, it is reused by later MeasureBand calls
  // until BandHeightInUnits resets it.
  if (state->bandBottomMargin < 0) {
    // The room the design leaves below its lowest visible gob stays below the gobs
    // when they grow.
    instance_->viewFlags |= GV_VIEW_MEASURING;
    instance_->evalRow = row;
    bool any = false;
    int32_t lowest = 0;
    for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
      GVGobRecord* gobRecord = gob->Record();
      if (!gobRecord || !gvGobIsVisible(instance_, gobRecord)) continue;
      const int32_t bottom =
          report_->GobY(gob) + report_->GobHeightAtRow(gobRecord, &paint_, row, 0, 0) + BorderAllowance(gob);
      if (!any || bottom > lowest) lowest = bottom;
      any = true;
    }
    // With a design height of 100 pixels and the lowest gob ending at 90, the margin is 10; if
    // that gob later grows to 130, the band becomes 140. Gobs reaching below the design height
    // give 0, as does a band with no visible gob.
    const int32_t margin = any ? result - lowest : 0;
    state->bandBottomMargin = margin > 0 ? margin : 0;
    instance_->viewFlags &= ~GV_VIEW_MEASURING;
  }

  result = MaxGobBottom(band, 0, available, overflow);
  if (band->IsKind(GV_BAND_DETAIL)) state->lastDetailHeight = result;
  // The positions prepared for this row apply only while its gobs are being visited, so the
  // preparation is switched off before returning.
  sliding.PrepareBand(bandRecord, 0);
  return result;
}

int32_t GVLayout::MaxGobBottom(GVBand* band, int /*nested*/, int32_t available, int* overflow) {
  const GVBandRecord* record = band ? band->Record() : nullptr;
  const GVLayoutState* state = gvLayoutState(instance_);
  if (!record || !state) return 0;
  // Starting from the design height means gobs can only enlarge the band; an empty band or one
  // with all gobs hidden keeps this value.
  int32_t result = gvUnitsToPixelsY(instance_, record->height);
  const int32_t margin = state->bandBottomMargin > 0 ? state->bandBottomMargin : 0;
  if (overflow) *overflow = 0;

  std::vector<GVGob*> gobs;
  // Only self-sizing header and detail bands are visited from top to bottom; other bands use list
  // order. The maximum does not depend on the order, but side effects of the visits can.
  if (record->autoSize && (band->IsKind(GV_BAND_HEADER) || band->IsKind(GV_BAND_DETAIL))) {
    gobs = SortGobsByY(band);
  } else {
    for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) gobs.push_back(gob);
  }
  for (GVGob* gob : gobs) {
    // Set again for each gob, so that visibility and attributes are evaluated at row_ whatever the
    // previous visit left behind.
    instance_->evalRow = row_;
    if (!gob->Record() || !gvGobIsVisible(instance_, gob->Record())) continue;
    instance_->viewFlags |= GV_VIEW_MEASURING;
    const int32_t bottom = gob->Accept(this) + margin;
    if (overflow) {
      const bool nestedReport = hasKind(gob, GV_GOB_REPORT);
      // A nested report that already ends below the available room does not count as overflow:
      // with 200 available and a bottom of 210, a text gob sets the flag and a report does not.
      // Negative room sets it for any visible gob.
      if (available < 0 || (available < bottom + margin && (!nestedReport || bottom <= available))) *overflow = 1;
    }
    if (bottom > result) result = bottom;
    // Cleared rather than restored, so the flag is off after the loop even if the caller had set
    // it.
    instance_->viewFlags &= ~GV_VIEW_MEASURING;
  }
  return result;
}

std::vector<GVGob*> GVLayout::SortGobsByY(GVBand* band) {
  std::vector<std::pair<int32_t, GVGob*>> keyed;
  // Each y is evaluated once here, so the comparison works on fixed numbers. Tops of 40, 10 and 40
  // come out as 10, then the two 40s in list order.
  for (GVGob* gob = band ? band->FirstGob() : nullptr; gob; gob = gob->next)
    keyed.emplace_back(report_->GobY(gob), gob);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GVGob*> gobs;
  gobs.reserve(keyed.size());
  for (const auto& entry : keyed) gobs.push_back(entry.second);
  return gobs;
}

int32_t GVLayout::BorderAllowance(GVGob* gob) {
  const GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  switch (record->kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_INKPIC:
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_GRAPH:
    case GV_GOB_REPORT:
      break;
    default:
      return 0;
  }
  // The result is in pixels; kinds not listed above get 0 whatever their border.
  switch (gvGobBorderConstant(record)) {
    case 1:
      return 4;
    case 2:
    case 4:
      return 1;
    case 5:
    case 6:
      return 2;
    case 3:
    case 7:
    case 8:
      return 5;
    default:
      return 0;
  }
}

int32_t GVLayout::BandHeightInUnits(GVBand* band, int32_t row, HDC dc) {
  // The margin is shared by all bands of the instance. Without this reset, a band would be
  // measured with the margin derived for another one.
  if (GVLayoutState* state = gvLayoutState(instance_)) state->bandBottomMargin = -1;
  return gvPixelsToUnitsY(instance_, MeasureBand(band, row, dc, 0, nullptr));
}

int32_t GVLayout::BandHeight(GVBand* band) {
  const GVBandRecord* record = band ? band->Record() : nullptr;
  if (!record || !instance_) return 0;
  // Only a band that sizes itself measures text.
  HDC dc = record->autoSize ? GetDC(instance_->window) : nullptr;
  int32_t row = 0;
  if (band->IsKind(GV_BAND_SUMMARY) || band->IsKind(GV_BAND_FOOTER)) {
    // Without rows this gives -1, which is raised to 0 so that the band is still measured at a
    // valid starting row.
    row = primaryRows(instance_) - 1;
    if (row < 0) row = 0;
  }
  const int32_t height = BandHeightInUnits(band, row, dc);
  // Released against the same window it came from, after measuring is finished. Fixed-height bands
  // never obtained one.
  if (dc) ReleaseDC(instance_->window, dc);
  return height;
}

int32_t GVLayout::BandHeightAtRow(GVBand* band, int32_t row, HDC dc) { return BandHeightInUnits(band, row, dc); }

// --- gob bottoms ----------------------------------------------------------------------------------

int32_t GVLayout::GobTop(GVGobRecord* record) {
  // A gob that slides up stands where the sliding rules put it; without them it keeps
  // its evaluated y.
  return gvGobYAtRow(instance_, &paint_, record, row_);
}

int32_t GVLayout::GobBottom(GVGob* gob, bool autoSize) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || !instance_) return 0;
  const int32_t top = GobTop(record);
  int32_t height;
  // Both conditions must hold: the caller allows measuring and the gob carries the autosize flag.
  // Otherwise the height attribute at this row decides.
  if (autoSize && (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) {
    height = gvGobAutoHeight(instance_, &paint_, record, row_);
  } else {
    height = gvGobHeightAtRow(instance_, &paint_, record, row_);
  }
  return top + height;
}

int GVLayout::VisitGridvale(GVGridvale*) { return 1; }
int GVLayout::VisitGroup(GVGroup*) { return 1; }
int GVLayout::VisitBackgroundBand(GVBackgroundBand*) { return 1; }
int GVLayout::VisitForegroundBand(GVForegroundBand*) { return 1; }
// These three visits go through BandHeight, so each replaces the bottom margin held in the layout
// state.
int GVLayout::VisitFooterBand(GVFooterBand* band) { return BandHeight(band); }
int GVLayout::VisitHeaderBand(GVHeaderBand* band) { return BandHeight(band); }
int GVLayout::VisitSummaryBand(GVSummaryBand* band) { return BandHeight(band); }

int GVLayout::VisitDetailBand(GVDetailBand*) {
  GVLayoutState* state = gvLayoutState(instance_);
  if (!state) return 0;
  // Printing skips the redraw check altogether and leaves the layout-due flag as it was.
  if (!(instance_->stateFlags & GV_STATE_PRINTING)) {
    // While redraw is off the layout waits for the first request that needs it.
    if ((instance_->stateFlags & GV_STATE_REDRAW_OFF) && !report_->IsTreeReport()) {
      instance_->stateFlags |= GV_STATE_LAYOUT_DUE;
      return 0;
    }
    instance_->stateFlags &= ~GV_STATE_LAYOUT_DUE;
  }
  if (primaryRows(instance_) == 0) {
    // With a nested parent the pages are not freed here, only the pointer is dropped. Otherwise
    // they go back to the instance's pool first.
    if (!gvHasNestedParent(instance_)) KcPoolFree(instance_->pool, state->pages);
    state->pages = nullptr;
    state->pageCount = 0;
    state->lastPage = 0;
    // With no rows, flags of 0 finish here with a total of 0, while any other value still runs the
    // pass.
    if (flags_ == 0) {
      state->totalHeight = 0;
      return 0;
    }
  }
  GVLayoutPass pass(instance_, target_, this);
  return pass.Run(flags_);
}

int GVLayout::VisitBitmap(GVBitmapGob* gob) { return GobBottom(gob, true); }
// Buttons, group boxes and OLE gobs pass false, so their autosize flag has no effect on the bottom
// edge.
int GVLayout::VisitButton(GVButtonGob* gob) { return GobBottom(gob, false); }
// A column ending at 60 with border constant 3 answers 65.
int GVLayout::VisitColumn(GVColumnGob* gob) { return GobBottom(gob, true) + BorderAllowance(gob); }
int GVLayout::VisitCompute(GVComputeGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitCrosstab(GVCrosstabGob*) { return 0; }
int GVLayout::VisitEllipse(GVEllipseGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitGraph(GVGraphGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitGroupBox(GVGroupBoxGob* gob) { return GobBottom(gob, false); }
int GVLayout::VisitInkPic(GVInkPicGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitOle(GVOleGob* gob) { return GobBottom(gob, false); }
int GVLayout::VisitRect(GVRectGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitRoundRect(GVRoundRectGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitTableBlob(GVTableBlobGob* gob) { return GobBottom(gob, true); }
int GVLayout::VisitText(GVTextGob* gob) { return GobBottom(gob, true); }

int GVLayout::VisitLine(GVLineGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  const GVGobGeometry g = gvGobGeometryOf(record);
  // The ends may come in either order, and a missing attribute counts as 0. With y1 at 30, y2 at
  // 50 and a top slid to 10, the bottom is 10 + 20 + 1 = 31.
  const int32_t y1 = g.y ? gvAttrLong(instance_, g.y) : 0;
  const int32_t y2 = g.y2 ? gvAttrLong(instance_, g.y2) : 0;
  // The upper end slides; the lower one keeps its distance.
  return GobTop(record) + (y1 > y2 ? y1 - y2 : y2 - y1) + 1;
}

int GVLayout::VisitReport(GVReportGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  const int32_t bottom = report_->GobHeightAtRow(record, &paint_, row_, 1, 0) + report_->GobYAtRow(gob, &paint_, row_);
  // The child report may have selected other fonts.
  paint_.font = nullptr;
  return bottom;
}

// Answering 0 keeps an unhandled node from raising the band's height.
int GVLayout::VisitNode(GVVisualObject*) { return 0; }
