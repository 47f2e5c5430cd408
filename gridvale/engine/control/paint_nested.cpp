// Nested reports drawn inside their objects: for the row being painted the object's
// child is attached (retrieved when needed), takes the device state of its parent
// (printing, preview, resolutions, zoom), is laid out on the same device context and
// paints its bands into the object's box: the header bands stacked from the box's top,
// the footer at its bottom, the rows between them, background and foreground over the
// whole box. A child without rows, or one that cannot load, draws nothing (the load
// message is shown once per object by the attach).
#include <algorithm>

#include "control/paint_gobs_internal.h"
#include "control/paint_service.h"
#include "control/paint_service_internal.h"
#include "core/band_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "gobs/gob_nested.h"
#include "gobs/gob_objects.h"
#include "layout/layout_visitor.h"
#include "layout/paint_entry.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/layout_state.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"
#include "styles/nested_state.h"

namespace {

// A band's rectangle and its clip region: the rectangle within the box and the
// parent's clip (the row strip being painted).
void placeBand(GVBandRecord* band, LONG left, LONG top, LONG right, LONG bottom, HRGN parentClip) {
  if (!band) return;
  bottom = std::max(bottom, top);
  band->layout[0] = left;
  band->layout[1] = top;
  band->layout[2] = right;
  band->layout[3] = bottom;
  if (band->clipRegion) DeleteObject(band->clipRegion);
  if (band->clipRegionRight) DeleteObject(band->clipRegionRight);
  band->clipRegionRight = nullptr;
  band->clipRegion = CreateRectRgn(left, top, right, bottom);
  if (band->clipRegion && parentClip) CombineRgn(band->clipRegion, band->clipRegion, parentClip, RGN_AND);
}

// Keeps a child's page margins out of its coordinates while it paints inside its
// parent's page (the box already stands inside them).
class MarginsAside {
 public:
  explicit MarginsAside(GVInstance* child) : child_(child) {
    std::copy(child->printMarginPixels, child->printMarginPixels + 4, saved_);
    std::fill(child->printMarginPixels, child->printMarginPixels + 4, int16_t{0});
  }
  ~MarginsAside() { std::copy(saved_, saved_ + 4, child_->printMarginPixels); }
  MarginsAside(const MarginsAside&) = delete;
  MarginsAside& operator=(const MarginsAside&) = delete;

 private:
  GVInstance* child_;
  int16_t saved_[4];
};

// Lays the child out on the parent's device and paints it into `box`.
void paintChild(GVInstance* parent, GVInstance* child, GVPaintContext* pc, const RECT& box) {
  GVGridvale* report = child ? child->report : nullptr;
  GVTableData* data = child ? child->rowData : nullptr;
  auto* entry = child ? static_cast<GVNestedEntry*>(child->nestedBlock) : nullptr;
  if (!parent || !report || !data || !entry || !pc || !pc->dc || !report->PaintApi()) return;
  const int32_t rows = data->RowCount(0);
  if (rows <= 0) return;
  gvNestedTakeDeviceState(parent, child);
  MarginsAside margins(child);
  gvRunLayout(report, pc->dc, 1);

  // The bands inside the box, the header bands with the line below each, as the
  // child's extent counts them.
  const LONG left = box.left, right = box.right;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) {
    const LONG top = box.top + report->HeaderHeightBefore(band);
    placeBand(band->Record(), left, std::min(top, box.bottom), right,
              std::min<LONG>(top + gvBandPixels(child, band->Record()), box.bottom), pc->clipRegion);
  }
  const LONG y = std::min<LONG>(box.top + report->HeaderHeight(), box.bottom);
  const int32_t footer = gvBandPixels(child, child->footerBand);
  const LONG footerTop = std::max<LONG>(y, box.bottom - footer);
  placeBand(child->footerBand, left, footerTop, right, box.bottom, pc->clipRegion);
  placeBand(child->detailBand, left, y, right, footerTop, pc->clipRegion);
  placeBand(child->backgroundBand, left, box.top, right, box.bottom, pc->clipRegion);
  placeBand(child->foregroundBand, left, box.top, right, box.bottom, pc->clipRegion);
  entry->originX = left;
  entry->originTop = y;
  child->clientWidth = static_cast<int16_t>(std::clamp<LONG>(right, 0, 32767));
  child->clientHeight = static_cast<int16_t>(std::clamp<LONG>(footerTop, 0, 32767));

  // The rows that begin inside the detail area.
  const int32_t room = footerTop - y;
  int32_t last = 0;
  while (last + 1 < rows && gvRowYOffset(data, last + 1) < room) ++last;
  const int32_t firstShown = data->firstShownRow, lastShown = data->lastShownRow;
  data->firstShownRow = 0;
  data->lastShownRow = last;

  GVPaintContext childPc;
  childPc.dc = pc->dc;
  childPc.updateRect = pc->updateRect;
  childPc.updateRegion = pc->updateRegion;
  childPc.referenceDC = pc->referenceDC;
  childPc.noPump = 1;
  gvPaintReport(report, &childPc);

  data->firstShownRow = firstShown;
  data->lastShownRow = lastShown;
  report->PaintApi()->DeleteBandRegions();
  // The child selected its own objects into the parent's context.
  GVPaintService::ForgetSelections(pc);
}

}  // namespace

int GVPaintService::VisitReport(GVReportGob* gob) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  if (!in || !pc || !pc->dc) return 1;
  const RECT box = gvPaintGobRect(this, gob, GV_HEIGHT_AUTOSIZED, true);
  if (box.right <= box.left || box.bottom <= box.top || !gvPaintMeets(pc, &box)) return 1;
  const int32_t row = in->evalRow;
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(in, record, row);
  if (child) paintChild(in, child, pc, box);
  in->evalRow = row;
  return 1;
}
