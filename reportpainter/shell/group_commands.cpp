// The painter's group-level commands: deleting a group level with its bands and controls.
#include "shell/group_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/editable_session.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/selection_editing.h"

namespace {

void Forget(KcList* list, KXDrawGob* gob) {
  if (!list) return;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (item == gob) {
      KcListRemoveCurrent(list);
      return;
    }
}

// A control of a deleted band: its name, its place in the blob lists, its record and gob.
void DeleteControl(GvPainterContext* context, KXDrawGob* gob) {
  HWND canvas = context->canvas;
  if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob))) {
    if (record->name) pgvUnregisterControlName(context, record->name);
    kxDrawSetUserData(canvas, gob, nullptr);
    pgvFreeControlRecord(context, record);
  }
  Forget(context->tableBlobGobs, gob);
  Forget(context->inkPictureGobs, gob);
  kxDrawGobDelete(canvas, gob, 0);
}

// The gob whose rectangle the record keeps as loaded: a column's visible member.
KXDrawGob* Measured(HWND canvas, KXDrawGob* gob) {
  KXDrawGob* first = gob->kind == KXDRAW_GROUP ? kxDrawGetGroupFirst(canvas, gob) : nullptr;
  return first ? first : gob;
}

void DeleteBand(GvPainterContext* context, KXDrawBand* band) {
  if (!band) return;
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob;) {
    KXDrawGob* next = kxDrawGetGobNext(canvas, gob);
    if (kxDrawGetSection(canvas, gob) == band) DeleteControl(context, gob);
    gob = next;
  }
  // The controls below move up with the bands; their records' loaded rectangles follow, so
  // that the writer sees no move of their own.
  std::vector<std::pair<KXDrawGob*, RECT>> before;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    RECT rect{};
    if (kxDrawGetUserData(canvas, gob) && kxDrawGetGobRect(canvas, Measured(canvas, gob), &rect))
      before.emplace_back(gob, rect);
  }
  pgvFreeBandRecords(context, band);
  kxDrawSectionDelete(canvas, band);
  for (const auto& [gob, was] : before) {
    RECT now{};
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || !kxDrawGetGobRect(canvas, Measured(canvas, gob), &now)) continue;
    const int dx = now.left - was.left, dy = now.top - was.top;
    OffsetRect(&record->loadedRect, dx, dy);
    record->loadedBandTop += dy;
    OffsetRect(&record->unitRect, dx, dy);
    record->unitBandTop += dy;
  }
}

void FreeLevel(GvPainterContext* context, GvGroupLevel& level) {
  if (level.columns) KcPoolFree(context->pool, level.columns);
  if (level.sort) {
    for (int i = 0; i < level.sort->count; ++i)
      if (level.sort->keys[i].column) KcPoolFree(context->pool, level.sort->keys[i].column);
    KcPoolFree(context->pool, level.sort);
  }
  level.columns = nullptr;
  level.sort = nullptr;
}

}  // namespace

int pgvDeleteGroup(GvPainterContext* context, int index) {
  if (!context || !context->canvas || !context->layout || !context->layout->data) return 0;
  GvDataDefinition* data = context->layout->data;
  if (!data->levels || index < 0 || index >= data->levelCount) return 0;
  pgvClearSelection(context);
  context->currentControl = nullptr;
  context->bandSelected = 0;
  // The menu's group items are those of the levels as they were.
  pgvRemoveGroupMenus(context);
  GvGroupLevel& level = data->levels[index];
  DeleteBand(context, level.header);
  DeleteBand(context, level.trailer);
  FreeLevel(context, level);
  for (int i = index; i + 1 < data->levelCount; ++i) data->levels[i] = data->levels[i + 1];
  --data->levelCount;
  // The following groups take their new numbers: their bars, and their bands' property objects,
  // made again with their new group index when next asked for.
  for (int i = index; i < data->levelCount; ++i) {
    pgvSetGroupBandTitles(context, i + 1);
    for (KXDrawBand* band : {data->levels[i].header, data->levels[i].trailer})
      if (band) pgvNotifyRefresh(context, band);
  }
  // No group is current once one went: a second 3023 deletes nothing.
  context->currentGroup = -1;
  // The items of the levels after the first come back for the levels that are left.
  for (int n = 2; n <= data->levelCount; ++n) pgvAppendGroupMenu(context, n);
  // The deleted level's tree-level record goes with it.
  pgvRemoveTreeLevelRecord(context, index);
  pgvSetBandTreeLevels(context);
  InvalidateRect(context->canvas, nullptr, TRUE);
  context->modified = 1;
  return 1;
}
