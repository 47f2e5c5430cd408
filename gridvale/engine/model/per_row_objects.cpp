#include "model/per_row_objects.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "gobs/gob_ole_control.h"
#include "gobs/gob_ole_data.h"
#include "gobs/graph_requests.h"
#include "expr/attr_eval.h"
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

namespace {

// Every graph object of the report, in band order.
template <class Visit>
void forEachGraph(GVInstance* instance, Visit&& visit) {
  if (!instance) return;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next)
      if (gob->kind == GV_GOB_GRAPH) visit(reinterpret_cast<GVGraphGobRecord*>(gob));
  });
}

// A graph object without a graph gets one at its own size, for a memory device context
// compatible with the screen; its cached sizes are evaluated afresh for it.
void refreshGraph(GVInstance* instance, GVGraphGobRecord* graph) {
  if (graph->instanceCount > 0) return;
  const int32_t width = gvEvalAttrLong(instance, graph->width);
  const int32_t height = gvEvalAttrLong(instance, graph->height);
  HDC screen = GetDC(nullptr);
  HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
  void* made = gvGraphGobRequests().build(instance, &graph->head, width > 0 ? width : 1, height > 0 ? height : 1, dc);
  if (made) gvGraphGobRequests().destroyViewWindow(made);
  if (dc) DeleteDC(dc);
  if (screen) ReleaseDC(nullptr, screen);
}

}  // namespace

void GVGridvale::FreeGraphInstances() {
  forEachGraph(instance_, [&](GVGraphGobRecord* graph) { gvGraphGobRequests().freeGraphs(instance_, &graph->head); });
}

void GVGridvale::RefreshGraphs() {
  forEachGraph(instance_, [&](GVGraphGobRecord* graph) { refreshGraph(instance_, graph); });
}

void* GVGridvale::GraphByName(const wchar_t* name) {
  if (!instance_ || !name) return nullptr;
  wchar_t lower[391];
  wcsncpy(lower, name, 390);
  lower[390] = L'\0';
  _wcslwr(lower);
  // A report that was never bound builds its name table now.
  if (!instance_->nameTable) RebuildNameTables();
  GVGobRecord* gob = FindObjectByName(lower);
  if (!gob || gob->kind != GV_GOB_GRAPH) return nullptr;
  auto* graph = reinterpret_cast<GVGraphGobRecord*>(gob);
  if (graph->instanceCount == 0) RefreshGraphs();
  return graph->instanceCount > 0 && graph->instances && graph->instances[0] ? graph->instances[0]->graph : nullptr;
}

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

void* gvGraphObjectRefresh(GVGridvale* report, GVGob* graph, int32_t width, int32_t height, int32_t dc) {
  GVGobRecord* record = graph ? graph->Record() : nullptr;
  if (!report || !record || record->kind != GV_GOB_GRAPH) return nullptr;
  return gvGraphGobRequests().build(report->Instance(), record, width, height,
                                    reinterpret_cast<HDC>(static_cast<intptr_t>(dc)));
}

namespace {

// The OLE objects an `ole(` gob holds in its object entries: with `release` 0 only marked
// for release, otherwise each entry's control closed and the list freed. An object's data
// is saved into the gob's data block first, so a report saved afterwards still has it and
// the object can be loaded from it again.
void freeOleRowObjects(GVOleGobRecord* gob, int release) {
  if (!release) {
    gob->oleFlags |= GV_OLE_RELEASE_PENDING;
    return;
  }
  if (gob->objectCount > 0) {
    gob->oleFlags |= GV_OLE_CLOSING;
    gvOleGobSaveBlock(gob);  // an object that gives no data keeps the block the gob had
    gvOleGobRelease(gob);
  }
  gob->oleFlags &= static_cast<uint16_t>(~(GV_OLE_CLOSING | GV_OLE_RELEASE_PENDING));
}

}  // namespace

void gvReleaseOleRowObjects(HWND window, int release) {
  GVInstance* instance = gvInstanceFromWindow(window);
  if (!instance || !(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS)) return;
  for (GVOleGobRecord* gob : gvOleGobsOf(instance)) freeOleRowObjects(gob, release);
  if (release) instance->modeFlags &= ~GV_MODE_OLE_ROW_OBJECTS;
}
