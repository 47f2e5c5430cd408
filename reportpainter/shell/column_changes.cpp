// The layout's column controls following a change of the report's column list.
#include "shell/column_changes.h"

#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_record.h"
#include "shell/control_delete.h"

namespace {

// The column controls of the canvas.
std::vector<KXDrawGob*> ColumnControls(GvPainterContext* context) {
  std::vector<KXDrawGob*> found;
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->kind == GV_KIND_COLUMN) found.push_back(gob);
  }
  return found;
}

int NewIndex(const GvControlRecord* record, const int* indexMap, int mapCount) {
  const int old = record->columnIndex;
  return old >= 0 && old < mapCount ? indexMap[old] : -1;
}

// Gives the record its new column index, and its "id" text the matching 1-based number.
void Renumber(GvPainterContext* context, GvControlRecord* record, int index) {
  record->columnIndex = static_cast<int16_t>(index);
  const std::wstring id = std::to_wstring(index + 1);
  if (record->source && id == record->source) return;
  if (wchar_t* copy = KcPoolStrDup(context->pool, id.c_str(), context->subPool)) {
    if (record->source) KcPoolFree(context->pool, record->source);
    record->source = copy;
  }
}

// Builds the control again in place from its record, keeping its attributes.
void Rebuild(GvPainterContext* context, KXDrawGob* gob, GvControlRecord* record) {
  HWND canvas = context->canvas;
  RECT rect{};
  if (!pgvGetGroupRect(context, gob, &rect)) return;
  KXDrawGob* visible = kxDrawGetGroupLast(canvas, gob);
  GvColumnRequest request{};
  request.context = context;
  request.band = kxDrawGetSection(canvas, gob);
  request.group = gob;
  request.record = record;
  request.textColor = visible ? static_cast<uint32_t>(kxDrawGetTextColor(canvas, visible)) : 0;
  request.x = rect.left;
  request.y = rect.top;
  request.width = rect.right - rect.left;
  request.height = rect.bottom - rect.top;
  pgvCreateColumnControl(&request);
}

}  // namespace

int pgvApplyColumnSpecification(GvPainterContext* context, int /*ignored*/, const int* indexMap, int mapCount) {
  if (!context || !context->canvas || (!indexMap && mapCount > 0) || mapCount < 0) return -1;
  HWND canvas = context->canvas;
  // The controls of removed columns go first, their records and layout columns with them.
  int deleted = 0;
  for (KXDrawGob* gob : ColumnControls(context)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && NewIndex(record, indexMap, mapCount) < 0 && pgvDeleteControl(context, gob, 1)) ++deleted;
  }
  for (KXDrawGob* gob : ColumnControls(context)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    const int index = record ? NewIndex(record, indexMap, mapCount) : -1;
    if (index < 0) continue;
    Renumber(context, record, index);
    Rebuild(context, gob, record);
  }
  if (deleted) context->modified = 1;
  InvalidateRect(canvas, nullptr, TRUE);
  return deleted;
}
