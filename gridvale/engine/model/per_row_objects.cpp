#include "model/per_row_objects.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/layout_state.h"
#include "model/bands.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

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

GVGobRecord* GVGridvale::FindCrosstabObject() { return nullptr; }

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

namespace {

int32_t valueOf(void* argument) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(argument)); }

// Runs `work` (child, entry) on the nested object's child attached to each row of the
// parent's shown rows (only row 0 with `firstRowOnly`); the holder releases the child
// before the next row.
template <class Work>
void forEachRowChild(GVGridvale* report, GVGob* nested, bool firstRowOnly, Work&& work) {
  GVInstance* parent = report ? report->Instance() : nullptr;
  GVGobRecord* object = nested ? nested->Record() : nullptr;
  if (!parent || !object || !parent->rowData) return;
  const int number = gvNestedObjectNumber(object);
  const int band = gvNestedBandCode(parent, object);
  if (number < 1 || band == 0) return;
  int32_t rows = parent->rowData->RowCount(0);
  if (firstRowOnly && rows > 1) rows = 1;
  for (int32_t row = 0; row < rows; ++row) {
    GVNestedRowEntry* entry = gvNestedReportEntry(parent, number - 1, row, band, object);
    if (!entry || !entry->child) continue;
    GVNestedReport holder(1);
    GVInstance* child = holder.Attach(parent, number - 1, row, band, object);
    if (child) work(child, entry);
  }
}

// The same push one level down, for a child that holds nested reports itself.
void recurse(GVInstance* child, GVGridvale::GobPredicate push, void* argument) {
  if ((child->modeFlags & GV_MODE_HAS_NESTED) && child->report) child->report->FindGobIf(argument, push, GV_GOB_REPORT);
}

// The parent's page values: resolutions and the vertical scroll state; no split.
void copyPageValues(const GVInstance* parent, GVInstance* child) {
  child->resolutionX = parent->resolutionX;
  child->resolutionY = parent->resolutionY;
  child->verticalPosition = parent->verticalPosition;
  child->tallRowOffset = parent->tallRowOffset;
  child->verticalMaximum = parent->verticalMaximum;
  child->visibleHeight = parent->visibleHeight;
  child->verticalLineStep = parent->verticalLineStep;
  child->splitOffset = 0;
}

// The parent's print state: printing, native-document and rich-text context bits and
// resolutions; no scroll positions, no preview.
void copyPrintState(const GVInstance* parent, GVInstance* child) {
  constexpr uint32_t kState = GV_STATE_PRINTING | GV_STATE_PRINT_RICHTEXT_DC;
  child->stateFlags = (child->stateFlags & ~(kState | GV_STATE_PRINT_PREVIEW)) | (parent->stateFlags & kState);
  child->modeFlags =
      (child->modeFlags & ~GV_LAYOUT_MODE_NATIVE_DOCUMENT) | (parent->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT);
  child->resolutionX = parent->resolutionX;
  child->resolutionY = parent->resolutionY;
  child->verticalPosition = 0;
  child->tallRowOffset = 0;
  child->horizontalPosition = 0;
  child->horizontalPosition2 = 0;
}

}  // namespace

int gvNestedSetPreview(GVGridvale* report, GVGob* nested, void* flag) {
  const bool preview = valueOf(flag) == 1;
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    if (preview) child->stateFlags = (child->stateFlags | GV_STATE_PRINT_PREVIEW) & ~GV_STATE_PRINTING;
    else child->stateFlags = (child->stateFlags & ~GV_STATE_PRINT_PREVIEW) | GV_STATE_PRINTING;
    copyPageValues(report->Instance(), child);
    gvInvalidateObjectAttrs(child->report);
    entry->flags |= GV_NESTED_STALE;
    recurse(child, gvNestedSetPreview, flag);
  });
  return 0;
}

int gvNestedSetPreviewZoom(GVGridvale* report, GVGob* nested, void* zoom) {
  const uint32_t word = static_cast<uint32_t>(valueOf(zoom));
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    if (child->stateFlags & GV_STATE_PRINT_PREVIEW) copyPageValues(report->Instance(), child);
    entry->flags |= GV_NESTED_STALE;
    child->previewZoom = static_cast<uint16_t>(word);
    if (word & 0x8000) child->stateFlags |= GV_STATE_PREVIEW_FIT;
    else child->stateFlags &= ~GV_STATE_PREVIEW_FIT;
    recurse(child, gvNestedSetPreviewZoom, zoom);
  });
  return 0;
}

int gvNestedSetZoom(GVGridvale* report, GVGob* nested, void* zoom) {
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry*) {
    child->zoom = static_cast<uint16_t>(valueOf(zoom));
    recurse(child, gvNestedSetZoom, zoom);
  });
  return 0;
}

int gvNestedPrintPrepare(GVGridvale* report, GVGob* nested, void* flag) {
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    copyPrintState(report->Instance(), child);
    if (GVNestedContext* context = gvNestedContextOf(child)) context->flags &= ~GV_NESTED_CTX_PRINTER_UNITS;
    gvInvalidateObjectAttrs(child->report);
    entry->flags |= GV_NESTED_STALE;
    recurse(child, gvNestedPrintPrepare, flag);
  });
  return 0;
}

int gvNestedSetPrintPass(GVGridvale* report, GVGob* nested, void* value) {
  forEachRowChild(report, nested, true, [&](GVInstance* child, GVNestedRowEntry*) {
    child->printPass = valueOf(value);
    gvInvalidateObjectAttrs(child->report);
    recurse(child, gvNestedSetPrintPass, value);
  });
  return 0;
}

void gvNestedPushState(GVGridvale* report, GVGridvale::GobPredicate push, int32_t value) {
  if (!report || !push) return;
  report->FindGobIf(reinterpret_cast<void*>(static_cast<intptr_t>(value)), push, GV_GOB_REPORT);
}
