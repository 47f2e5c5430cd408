#include "model/per_row_objects.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "core/band_record.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/layout_state.h"
#include "model/bands.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The slot of a band of this report, or -1 for a band it does not hold.
int bandSlot(const GVGridvale* report, const GVBand* band) {
  if (!band) return -1;
  if (band == report->DetailBand()) return GV_ROWSTATE_DETAIL;
  for (const GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next)
    if (band == header) return GV_ROWSTATE_HEADER;
  if (band == report->FooterBand()) return GV_ROWSTATE_FOOTER;
  if (band == report->BackgroundBand()) return GV_ROWSTATE_BACKGROUND;
  if (band == report->ForegroundBand()) return GV_ROWSTATE_FOREGROUND;
  if (band == report->SummaryBand()) return GV_ROWSTATE_SUMMARY;
  for (const GVGroup* group = report->FirstGroup(); group; group = group->next) {
    if (band == group->Header()) return GV_ROWSTATE_GROUP_HEADER;
    if (band == group->Trailer()) return GV_ROWSTATE_GROUP_TRAILER;
  }
  return -1;
}

}  // namespace

void** GVGridvale::RowBandStateSlot(GVBand* band, int32_t row, int create) {
  GVInstance* instance = Instance();
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVDataBuffer* rows = data ? data->primary : nullptr;
  if (!rows || row < 0 || row >= rows->rowCount) return nullptr;
  const int slot = bandSlot(this, band);
  if (slot < 0) return nullptr;
  GVRowLayout* layout = create ? gvMakeOwnLayout(data, rows, row) : gvRowOwnLayout(data, rows->RowAt(row));
  if (!layout) return nullptr;
  auto* state = static_cast<GVRowBandState*>(layout->nestedRecord);
  if (!state) {
    if (!create) return nullptr;
    state = static_cast<GVRowBandState*>(KcPoolAlloc(instance->pool, sizeof(GVRowBandState), instance->subPool));
    if (!state) return nullptr;
    *state = GVRowBandState{};
    layout->nestedRecord = state;
  }
  return &state->lists[slot];
}

int GVGridvale::RowBandState(GVBand* band, int32_t row, void** list, int create) {
  if (list) *list = nullptr;
  void** slot = RowBandStateSlot(band, row, create);
  if (!slot) return 0;
  if (list) *list = *slot;
  return 1;
}

// Graph objects keep no per-row charts until the graph engine comes; nothing to free
// or redraw.
void GVGridvale::FreeGraphInstances() {}
void GVGridvale::RefreshGraphs() {}

void* GVGridvale::OleObjectLoad(GVGob* ole, void* storage) {
  (void)ole;
  (void)storage;
  return nullptr;
}

void* GVGridvale::OleObjectDraw(GVGob* ole, int32_t value, const RECT* rect) {
  (void)ole;
  (void)value;
  (void)rect;
  return nullptr;
}

void* GVGridvale::OleObjectActivate(GVGob* ole) { return ole ? nullptr : this; }

// No hosted control is ever active until the OLE container comes.
int GVGridvale::ActiveControlDeclines(int32_t, int32_t) { return 0; }

// The crosstab definition: the first object of its kind on the foreground band.
GVGobRecord* GVGridvale::FindCrosstabObject() {
  GVBandRecord* band = instance_ ? instance_->foregroundBand : nullptr;
  for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
    if (gob->kind == GV_GOB_CROSSTAB) return gob;
  return nullptr;
}

void* gvGraphObjectRefresh(GVGridvale* report, GVGob* graph, int32_t, int32_t, int32_t) {
  (void)report;
  (void)graph;
  return nullptr;
}

void gvReleaseOleRowObjects(HWND window, int release) {
  GVInstance* instance = gvInstanceFromWindow(window);
  if (!instance || !(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS)) return;
  // The OLE objects' own per-row lists come with the OLE container; the mark says
  // they are pending release until a releasing call.
  if (release) instance->modeFlags &= ~GV_MODE_OLE_ROW_OBJECTS;
}
