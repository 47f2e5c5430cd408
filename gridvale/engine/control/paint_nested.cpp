// Nested reports drawn inside their objects: for the row being painted the object's
// child is attached (retrieved when needed), takes the device state of its parent
// (printing, preview, resolutions, zoom), is laid out on the same device context and
// paints its bands into the object's box: the header bands stacked from the box's top,
// the footer at its bottom, the rows between them, background and foreground over the
// whole box. A child without rows, or one that cannot load, draws nothing (the load
// message is shown once per object by the attach). On paper a child that reaches past
// its page continues on the next one, each of its rows on one page.
#include <algorithm>
#include <vector>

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
#include "styles/nested_pages.h"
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

// The child's rows moved onto the pages of a printed parent, put back when the paint
// is over (the child's extent reads their laid-out places).
class RowsOnPages {
 public:
  RowsOnPages(GVInstance* child, const std::vector<int32_t>& moves) : child_(child) {
    GVTableData* data = child->rowData;
    for (int32_t row = 0; row < static_cast<int32_t>(moves.size()); ++row) {
      const int32_t move = moves[static_cast<size_t>(row)];
      if (move == 0) continue;
      GVRowLayout* layout = gvMakeOwnLayout(data, data->primary, row);
      GVRowLayoutExtra* extra = gvRowLayoutExtra(child, row);
      if (!layout || !extra) continue;
      moved_.push_back({row, layout->yOffset, extra->headerY, extra->trailerY});
      layout->yOffset += move;
      if (extra->headerY > 0) extra->headerY += move;
      if (extra->trailerY > 0) extra->trailerY += move;
    }
  }
  ~RowsOnPages() {
    GVTableData* data = child_->rowData;
    for (const Moved& m : moved_) {
      GVRowLayout* layout = gvMakeOwnLayout(data, data->primary, m.row);
      GVRowLayoutExtra* extra = gvRowLayoutExtra(child_, m.row);
      if (!layout || !extra) continue;
      layout->yOffset = m.y;
      extra->headerY = m.headerY;
      extra->trailerY = m.trailerY;
    }
  }
  RowsOnPages(const RowsOnPages&) = delete;
  RowsOnPages& operator=(const RowsOnPages&) = delete;

 private:
  struct Moved {
    int32_t row, y, headerY, trailerY;
  };
  GVInstance* child_;
  std::vector<Moved> moved_;
};

// Keeps a child's screen and measuring fonts of the zoom it paints at through its layout.
// A child without a window laid out for the preview (the way a report with nested children
// shows them) lets its drawing objects go at the end of each layout, and every row it
// painted made the same fonts again from the same descriptions. What the layout left made
// of its own is kept in their place; the printer's fonts go as before.
class FontsKept {
 public:
  explicit FontsKept(GVInstance* child) {
    if ((child->stateFlags & (GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW)) != GV_STATE_PRINT_PREVIEW || child->window)
      return;
    const int32_t zoom = gvPaintZoom(child) * gvPaintPreviewZoom(child);
    for (GVFontEntry* e = child->fontCache; e; e = e->next) {
      if (e->zoom != zoom || (!e->screenFont && !e->measureFont)) continue;
      kept_.push_back({e, e->screenFont, e->measureFont});
      e->screenFont = nullptr;
      e->measureFont = nullptr;
    }
  }
  ~FontsKept() {
    for (const Kept& k : kept_) {
      putBack(&k.entry->screenFont, k.screen);
      putBack(&k.entry->measureFont, k.measure);
    }
  }
  FontsKept(const FontsKept&) = delete;
  FontsKept& operator=(const FontsKept&) = delete;

 private:
  struct Kept {
    GVFontEntry* entry;
    HFONT screen, measure;
  };
  static void putBack(HFONT* slot, HFONT font) {
    if (!font) return;
    if (*slot) DeleteObject(font);
    else *slot = font;
  }
  std::vector<Kept> kept_;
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
  // On paper the child's own nested children are measured from where its rows begin on
  // the page.
  const int32_t page = gvNestedParentPageHeight(parent);
  GVNestedContext* context = gvNestedContextOf(child);
  if (page > 0 && context)
    context->pageStart = gvNestedPageY(parent, std::min<LONG>(box.top + report->HeaderHeight(), box.bottom));
  {
    FontsKept fonts(child);
    gvRunLayout(report, pc->dc, 1);
  }

  // What this paint shows of the box: on paper the part on this page.
  RECT shown = box;
  if (pc->clipRegion) {
    RECT clip;
    if (GetRgnBox(pc->clipRegion, &clip) != NULLREGION) IntersectRect(&shown, &shown, &clip);
  }
  const LONG y = std::min<LONG>(box.top + report->HeaderHeight(), box.bottom);
  const int32_t footer = gvBandPixels(child, child->footerBand);
  const LONG footerTop = std::max<LONG>(y, box.bottom - footer);

  // On a printed page a child that reaches past the page's bottom continues on the next
  // page: its rows are moved as its extent counted them, and each page draws the rows
  // that begin on it, the header on the page where the box begins and the footer on the
  // page where it ends.
  std::vector<int32_t> moves;
  const bool paged = page > 0 && parent->detailBand;
  if (paged) {
    if (context) context->pageStart = gvNestedPageY(parent, y);
    gvNestedRowsOnPages(child, gvNestedPageY(parent, y), page, &moves);
  }
  RowsOnPages placed(child, moves);
  const bool headerShown = !paged || box.top >= shown.top;
  const bool footerShown = !paged || box.bottom <= shown.bottom;

  // The bands inside the box, the header bands with the line below each, as the
  // child's extent counts them.
  const LONG left = box.left, right = box.right;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) {
    const LONG top = headerShown ? std::min<LONG>(box.top + report->HeaderHeightBefore(band), box.bottom) : box.top;
    const LONG bottom = headerShown ? std::min<LONG>(top + gvBandPixels(child, band->Record()), box.bottom) : box.top;
    placeBand(band->Record(), left, top, right, bottom, pc->clipRegion);
  }
  placeBand(child->footerBand, left, footerShown ? footerTop : box.bottom, right, box.bottom, pc->clipRegion);
  placeBand(child->detailBand, left, y, right, footerTop, pc->clipRegion);
  placeBand(child->backgroundBand, left, box.top, right, box.bottom, pc->clipRegion);
  placeBand(child->foregroundBand, left, box.top, right, box.bottom, pc->clipRegion);
  entry->originX = left;
  entry->originTop = y;
  child->clientWidth = static_cast<int16_t>(std::clamp<LONG>(right, 0, 32767));
  child->clientHeight = static_cast<int16_t>(std::clamp<LONG>(footerTop, 0, 32767));

  // The rows that begin inside the detail area (on paper: its part on this page).
  const int32_t room = footerTop - y;
  int32_t first = 0, last = 0;
  if (paged) {
    const LONG low = std::max<LONG>(shown.top, y), high = std::min<LONG>(shown.bottom, footerTop);
    while (first < rows && y + gvRowYOffset(data, first) < low) ++first;
    // A row begun on an earlier page that holds nested reports goes on with them here
    // (they draw only their rows that begin on this page).
    if (first > 0 && (child->modeFlags & GV_MODE_HAS_NESTED) &&
        y + gvRowYOffset(data, first - 1) + gvRowHeight(data, first - 1) > low)
      --first;
    last = first;
    while (last < rows && y + gvRowYOffset(data, last) < high) ++last;
    --last;
  } else {
    while (last + 1 < rows && gvRowYOffset(data, last + 1) < room) ++last;
  }
  const int32_t firstShown = data->firstShownRow, lastShown = data->lastShownRow;
  data->firstShownRow = last >= first ? first : -1;
  data->lastShownRow = last >= first ? last : -1;
  // The detail painter goes on to the next row of the same section (a row shown in part
  // at a window's bottom); on paper that row belongs to the next page, and a device that
  // keeps text outside the clip would show it twice.
  GVRowLayout* following =
      paged && last >= first && last + 1 < rows ? gvMakeOwnLayout(data, data->primary, last + 1) : nullptr;
  const GVRowLayout* lastLayout = following ? gvMakeOwnLayout(data, data->primary, last) : nullptr;
  const uint32_t followingKey = following ? following->sectionKey : 0;
  if (following && lastLayout) following->sectionKey = lastLayout->sectionKey + 1;

  GVPaintContext childPc;
  childPc.dc = pc->dc;
  childPc.updateRect = pc->updateRect;
  childPc.updateRegion = pc->updateRegion;
  childPc.referenceDC = pc->referenceDC;
  childPc.noPump = 1;
  gvPaintReport(report, &childPc);

  if (following) following->sectionKey = followingKey;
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
