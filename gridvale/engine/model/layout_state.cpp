// The layout state of an instance: display size, page geometry, the page table,
// the per-row extras and the computed heights of auto-sized bands.
#include "model/layout_state.h"

#include <string.h>

#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "model/band_records.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

void*& stateSlot(GVInstance* instance) { return instance->layoutState; }

int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

}  // namespace

GVLayoutState* gvLayoutStateIfAny(const GVInstance* instance) {
  if (!instance) return nullptr;
  auto* state = static_cast<GVLayoutState*>(instance->layoutState);
  return state && state->instance == instance ? state : nullptr;
}

GVLayoutState* gvLayoutState(GVInstance* instance) {
  if (!instance || !instance->pool) return nullptr;
  if (GVLayoutState* state = gvLayoutStateIfAny(instance)) return state;
  auto* state = static_cast<GVLayoutState*>(gvInstanceAlloc(instance, sizeof(GVLayoutState)));
  if (!state) return nullptr;
  memset(state, 0, sizeof(*state));
  state->instance = instance;
  state->bandBottomMargin = -1;
  state->lastPage = -1;
  stateSlot(instance) = state;
  return state;
}

GVRowLayoutExtra* gvRowLayoutExtra(GVInstance* instance, int32_t row) {
  const int32_t rows = primaryRows(instance);
  if (row < 0 || row >= rows) return nullptr;
  GVLayoutState* state = gvLayoutState(instance);
  if (!state) return nullptr;
  if (row >= state->rowCapacity) {
    int32_t capacity = state->rowCapacity > 0 ? state->rowCapacity : 16;
    while (capacity <= row) capacity = capacity > 0x3FFFFFF ? row + 1 : capacity * 2;
    auto* grown = static_cast<GVRowLayoutExtra*>(KcPoolRealloc(
        instance->pool, state->rows, sizeof(GVRowLayoutExtra) * static_cast<size_t>(capacity), instance->subPool));
    if (!grown) return nullptr;
    memset(grown + state->rowCapacity, 0,
           sizeof(GVRowLayoutExtra) * static_cast<size_t>(capacity - state->rowCapacity));
    state->rows = grown;
    state->rowCapacity = capacity;
  }
  return &state->rows[row];
}

int gvSetRowDetailHeight(GVInstance* instance, int32_t row, int32_t height) {
  GVRowLayoutExtra* extra = gvRowLayoutExtra(instance, row);
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVRowLayout* layout = extra ? gvMakeOwnLayout(data, data->primary, row) : nullptr;
  if (!layout) return 0;
  if (height < 0) {
    layout->flags &= static_cast<uint16_t>(~GV_ROWLAYOUT_OWN_HEIGHT);
    extra->explicitHeight = 0;
  } else {
    layout->flags |= GV_ROWLAYOUT_OWN_HEIGHT;
    extra->explicitHeight = height;
  }
  return 1;
}

int32_t gvBandComputedHeight(const GVInstance* instance, const GVBandRecord* band) {
  if (!band) return 0;
  if (const GVLayoutState* state = gvLayoutStateIfAny(instance))
    for (int32_t i = 0; i < state->bandHeightCount; ++i)
      if (state->bandHeights[i].band == band) return state->bandHeights[i].height;
  // A band that was never measured stands at its design height.
  return band->height;
}

int32_t gvBandPixels(const GVInstance* instance, const GVBandRecord* band) {
  if (!band) return 0;
  return gvUnitsToPixelsY(instance, band->autoSize ? gvBandComputedHeight(instance, band) : band->height);
}

void gvSetBandComputedHeight(GVInstance* instance, const GVBandRecord* band, int32_t height) {
  GVLayoutState* state = gvLayoutState(instance);
  if (!state || !band) return;
  for (int32_t i = 0; i < state->bandHeightCount; ++i)
    if (state->bandHeights[i].band == band) {
      state->bandHeights[i].height = height;
      return;
    }
  auto* grown = static_cast<GVBandHeightEntry*>(
      KcPoolRealloc(instance->pool, state->bandHeights,
                    sizeof(GVBandHeightEntry) * static_cast<size_t>(state->bandHeightCount + 1), instance->subPool));
  if (!grown) return;
  grown[state->bandHeightCount++] = {band, height};
  state->bandHeights = grown;
}

const GVPageRecord* gvPageRecord(const GVInstance* instance, int32_t index) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  if (!state || !state->pages || index < 1 || index > state->lastPage + 1) return nullptr;
  return &state->pages[index - 1];
}
