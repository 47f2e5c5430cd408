// The paint service object, its pass over the report and the report object's
// forwarders to it.
#include "control/paint_service.h"
#include "control/richtext_host.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "core/recovery.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_picture.h"
#include "kxcommon/kc_pool.h"
#include "layout/grid_painter.h"
#include "layout/print_preview.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

// Runs one report's paint pass and looks after what the pass uses. SetTarget has to install a
// context first, because VisitGridvale draws nothing without one. The pass decides whether to
// draw, prepares the band places and a text buffer, lets PaintBands send the visitor through the
// bands, then undoes its setup and starts pending picture timers. The animation table lives in the
// instance and is shared: FindAnimation adds entries, RestartAnimations arms their timers and the
// destructor frees their pictures. The free functions at the end reach the service through the
// report.
GVPaintService* gvCreatePaintService(GVGridvale* report) {
  void* block = KcNew(sizeof(GVPaintService));
  return block ? new (block) GVPaintService(report) : nullptr;
}

GVPaintService::GVPaintService(GVGridvale* report) : report_(report) { CreateCellServices(); }

GVPaintService::~GVPaintService() {
  DeleteCellServices();
  // The animated pictures the table keeps loaded go with the service.
  if (GVInstance* in = Instance(); in && in->objectTimers) {
    // Only the pictures are freed here; the table block and its count stay with the instance.
    // Clearing each pointer keeps the surviving entries from naming a freed picture.
    auto* table = static_cast<GVAnimationEntry*>(in->objectTimers);
    for (uint32_t i = 0; i < in->objectTimerCount; ++i) {
      KcPictureFree(static_cast<KCPICTURE>(table[i].picture));
      table[i].picture = nullptr;
    }
  }
  delete richText_;
  richText_ = nullptr;
}

// Counterpart of the placement new over KcNew memory: the destructor is run by hand and the block
// goes back through KcDelete, so a plain delete expression must not be used on a service.
void GVPaintService::Delete() {
  this->~GVPaintService();
  KcDelete(this);
}

GVInstance* GVPaintService::Instance() const { return report_ ? report_->Instance() : nullptr; }

// The earlier context is handed back so that a caller can reinstall it after its own pass.
GVPaintContext* GVPaintService::SetTarget(GVPaintContext* context) {
  GVPaintContext* previous = context_;
  context_ = context;
  return previous;
}

// Reads the flag afresh on each call, so an abort raised while one band paints is seen at the next
// check.
int GVPaintService::Aborted() const {
  const GVInstance* in = Instance();
  return in && (in->printStatus & GV_PRINT_STATUS_ABORT) ? 1 : 0;
}

// --- the pass -------------------------------------------------------------------------

namespace {

// A "sizetodisplay" graph or OLE object of the foreground band that is drawing
// itself: a pass that starts meanwhile draws nothing. The objects set the busy
// mark of their state block while they draw.
bool foregroundObjectBusy(const GVInstance* in) {
  if (!in->foregroundBand) return false;
  for (const GVGobRecord* gob = in->foregroundBand->firstGob; gob; gob = gob->next)
    if ((gob->kind == GV_GOB_GRAPH || gob->kind == GV_GOB_OLE) && (gob->flags & GV_GOB_FLAG_SIZETODISPLAY) &&
        gvGobState(gob) && (gvGobState(gob)->flags & GV_GOBSTATE_DRAWING))
      return true;
  return false;
}

bool foregroundHasCrosstab(const GVInstance* in) {
  if (!in->foregroundBand) return false;
  for (const GVGobRecord* gob = in->foregroundBand->firstGob; gob; gob = gob->next)
    if (gob->kind == GV_GOB_CROSSTAB) return true;
  return false;
}

// The layouts of a report's bands, put back after a pass that placed them elsewhere.
class BandLayouts {
 public:
  // Header bands form a list, the others are single and may be null, which Keep skips. Must run
  // before the bands are moved, or Restore would put back the moved places.
  void Save(GVInstance* in) {
    for (GVBandRecord* band = in->headerBands; band; band = band->next) Keep(band);
    Keep(in->footerBand);
    Keep(in->detailBand);
    Keep(in->backgroundBand);
    Keep(in->foregroundBand);
  }
  // With nothing saved this does nothing, so the pass can call it whether or not it placed preview
  // bands.
  void Restore() {
    for (const Kept& kept : kept_) std::copy(kept.layout, kept.layout + 4, kept.band->layout);
  }

 private:
  struct Kept {
    GVBandRecord* band;
    int32_t layout[4];
  };
  void Keep(GVBandRecord* band) {
    if (!band) return;
    Kept kept{band, {}};
    std::copy(band->layout, band->layout + 4, kept.layout);
    kept_.push_back(kept);
  }
  std::vector<Kept> kept_;
};

int32_t primaryRowCount(const GVInstance* in) { return in->rowData ? in->rowData->RowCount(0) : 0; }

}  // namespace

// Returns 1 on every path, whether it drew, skipped or was stopped part way; the result of
// PaintBands is not passed on.
int GVPaintService::VisitGridvale(GVGridvale* report) {
  GVInstance* in = report ? report->Instance() : Instance();
  GVPaintContext* pc = context_;
  if (!in || !pc) return 1;
  const bool nested = (in->modeFlags & GV_MODE_NESTED_CHILD) != 0;
  const bool preview = (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  bool draw = !Aborted();
  if (draw && in->presentationStyle == GV_PRESENTATION_CROSSTAB && primaryRowCount(in) == 0)
    draw = foregroundHasCrosstab(in);
  if (draw && !nested && foregroundObjectBusy(in)) draw = false;

  if (draw) {
    // The bands clip the DC as they paint; the caller gets its own clip back.
    HRGN callerClip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn gives 1 only when the DC has a clip region. For any other result the pass ends by
    // selecting a null region, which removes clipping altogether.
    const bool hadClip = callerClip && GetClipRgn(pc->dc, callerClip) == 1;
    // The preview places the bands on its sheet for this pass; the window keeps its own.
    BandLayouts screenLayouts;
    // A nested child neither rebuilds the band regions here nor deletes them at the end; only the
    // outer pass does.
    if (!preview && !nested) RebuildBandRegions();
    else if (preview && !nested) {
      screenLayouts.Save(in);
      gvPlacePreviewBands(report);
    }
    if (pc->request) pc->updateRect = pc->request->rcPaint;
    const int32_t limit = in->rowData && in->rowData->textLimit > 0 ? in->rowData->textLimit : 0;
    // One character more than the limit leaves room for the terminator: a textLimit of 255 gives
    // 256 characters, and no limit gives a buffer of one.
    pc->textBuffer = static_cast<wchar_t*>(gvInstanceAlloc(in, (static_cast<size_t>(limit) + 1) * sizeof(wchar_t)));
    // The preview sheet and its rulers lie under the bands, drawn once per pass.
    if (preview && !nested && in->newspaperColumn <= 1) gvDrawPreviewPage(pc, in);

    const int32_t columns = preview && !nested ? gvPreviewColumns(in) : 1;
    if (columns > 1) {
      // Newspaper columns side by side on the sheet, each with its own rows, as print
      // draws them.
      for (int32_t c = 0; c < columns && !Aborted(); ++c) {
        GVPreviewColumnState saved{};
        // A column that fails to begin ends the loop without gvPreviewEndColumn, which runs only
        // for a column that did begin. The bands are placed again after each begin.
        if (!gvPreviewBeginColumn(in, c, &saved)) break;
        gvPlacePreviewBands(report);
        PaintBands(report);
        gvPreviewEndColumn(in, saved);
      }
    } else {
      PaintBands(report);
    }

    if (pc->textBuffer) KcPoolFree(in->pool, pc->textBuffer);
    // The context belongs to the caller and outlasts the pass, so it must not keep the freed
    // buffer.
    pc->textBuffer = nullptr;
    pc->clipRegion = nullptr;
    SelectClipRgn(pc->dc, hadClip ? callerClip : nullptr);
    if (callerClip) DeleteObject(callerClip);
    if (!nested) DeleteBandRegions();
    screenLayouts.Restore();
  }
  // Outside the drawing block, so timers left pending are started even when this pass drew
  // nothing.
  RestartAnimations();
  return 1;
}

// Later bands paint over earlier ones, so foreground objects lie on top of the grid lines. A 0
// from any band skips all that follow.
int GVPaintService::PaintBands(GVGridvale* report) {
  GVInstance* in = report->Instance();
  int go = 1;
  if (report->BackgroundBand()) go = report->BackgroundBand()->Accept(this);
  for (GVHeaderBand* header = report->FirstHeaderBand(); go && header; header = header->next) go = header->Accept(this);
  if (go && !Aborted() && report->DetailBand()) go = report->DetailBand()->Accept(this);
  if (go && !Aborted() && report->FooterBand()) go = report->FooterBand()->Accept(this);
  if (go && !Aborted() && gvIsGridStyle(in)) gvPaintGridLines(report, context_);
  if (go && !Aborted() && report->ForegroundBand()) go = report->ForegroundBand()->Accept(this);
  return go;
}

void GVPaintService::RestartAnimations() {
  GVInstance* in = Instance();
  if (!in || !in->objectTimers) return;
  auto* table = static_cast<GVAnimationEntry*>(in->objectTimers);
  for (uint32_t i = 0; i < in->objectTimerCount; ++i) {
    if (!table[i].pending) continue;
    // Cleared before the window test: without a window the request is dropped, not kept for a
    // later pass.
    table[i].pending = 0;
    // The identifier comes from the table index, so entry 3 gets timer 103; entries must keep
    // their index while timers run.
    if (in->window) SetTimer(in->window, GV_ANIMATION_TIMER_BASE + i, static_cast<UINT>(table[i].delay), nullptr);
  }
}

// A match returns its index and leaves the stored picture alone, even if another is passed. -1
// means absent without `add`, no instance, or no memory to grow.
int GVPaintService::FindAnimation(GVGobRecord* gob, int32_t key, void* picture, int add) {
  GVInstance* in = Instance();
  if (!in) return -1;
  auto* table = static_cast<GVAnimationEntry*>(in->objectTimers);
  for (uint32_t i = 0; table && i < in->objectTimerCount; ++i)
    if (table[i].gob == gob && table[i].key == key) return static_cast<int>(i);
  if (!add) return -1;
  if (in->objectTimerCount >= in->objectTimerCapacity) {
    // Capacity goes 0, 256, 512, so the 257th entry forces a move. Growing may relocate the table:
    // hold indexes across an add, not entry pointers.
    const uint32_t capacity = in->objectTimerCapacity + 256;
    void* grown = table ? KcPoolRealloc(in->pool, table, capacity * sizeof(GVAnimationEntry), in->subPool)
                        : gvInstanceAlloc(in, capacity * sizeof(GVAnimationEntry));
    // The instance fields change only after success, so a failed growth leaves the old table in
    // use.
    if (!grown) return -1;
    table = static_cast<GVAnimationEntry*>(grown);
    in->objectTimers = table;
    in->objectTimerCapacity = capacity;
  }
  GVAnimationEntry& entry = table[in->objectTimerCount];
  entry = GVAnimationEntry{gob, key, 0, picture, 0, 1};
  return static_cast<int>(in->objectTimerCount++);
}

// 1 means carry on, as in PaintBands, so these visits never stop a walk.
int GVPaintService::VisitGroup(GVGroup*) { return 1; }
int GVPaintService::VisitSummaryBand(GVSummaryBand*) { return 1; }
int GVPaintService::VisitCrosstab(GVCrosstabGob*) { return 1; }

// --- the report object's forwarders -----------------------------------------------------

void gvControlReleasePaintObjects(GVGridvale* report) {
  // The drawing objects are the paint service's own: a report without one has none.
  if (GVPaintService* service = report->PaintService()) service->ReleaseGdiObjects(0);
}

// 0 is returned without a service but can also be a stored value, so callers can't tell the two
// apart.
int32_t gvGetPaintDC(GVGridvale* report) {
  GVPaintService* service = report->PaintService();
  return service ? service->GetPaintDC() : 0;
}

int32_t gvGetPaintRectX(GVGridvale* report) {
  GVPaintService* service = report->PaintService();
  return service ? service->GetPaintRectX() : 0;
}

int32_t gvGetPaintRectY(GVGridvale* report) {
  GVPaintService* service = report->PaintService();
  return service ? service->GetPaintRectY() : 0;
}

int32_t gvGetPaintRectWidth(GVGridvale* report) {
  GVPaintService* service = report->PaintService();
  return service ? service->GetPaintRectWidth() : 0;
}

int32_t gvGetPaintRectHeight(GVGridvale* report) {
  GVPaintService* service = report->PaintService();
  return service ? service->GetPaintRectHeight() : 0;
}

void gvSetPaintDC(GVGridvale* report, int32_t value) {
  if (GVPaintService* service = report->PaintService()) service->SetPaintDC(value);
}
