// The painter's group-level commands: deleting a group level with its bands and controls,
// and bringing a level's bands up to date after its group-by columns changed.
#include "shell/group_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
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

// The bar label of a group band at its level (from 1).
void Relabel(GvPainterContext* context, KXDrawBand* band, int level, bool trailer) {
  if (!band) return;
  const UINT id = context->tree ? (trailer ? 8505 : 8482) : (trailer ? 3963 : 3962);
  const auto* record = static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(context->canvas, band));
  const std::wstring label = pgvFormatString(id, level) + (record && record->group ? record->group : L"");
  kxDrawSectionText(context->canvas, band, label.c_str());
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
  for (int i = index; i < data->levelCount; ++i) {
    Relabel(context, data->levels[i].header, i + 1, false);
    Relabel(context, data->levels[i].trailer, i + 1, true);
  }
  // No group is current once one went: a second 3023 deletes nothing.
  context->currentGroup = -1;
  // The items of the levels after the first come back for the levels that are left.
  if (data->levelCount > 1 && context->frame)
    if (HMENU menu = SyGetFrameMenu(nullptr, context->frame)) {
      HMENU remove = nullptr, edit = nullptr;
      for (int i = 0; i < GetMenuItemCount(menu) && !(remove && edit); ++i) {
        HMENU popup = GetSubMenu(menu, i);
        for (int j = 0; popup && j < GetMenuItemCount(popup); ++j) {
          HMENU sub = GetSubMenu(popup, j);
          if (sub && GetMenuState(sub, 3351, MF_BYCOMMAND) != static_cast<UINT>(-1)) remove = sub;
          if (sub && GetMenuState(sub, 3352, MF_BYCOMMAND) != static_cast<UINT>(-1)) edit = sub;
        }
      }
      for (int n = 2; n <= data->levelCount; ++n) {
        if (remove) AppendMenuW(remove, MF_STRING, static_cast<UINT_PTR>(2 * n + 3349), std::to_wstring(n).c_str());
        if (edit)
          AppendMenuW(edit, MF_STRING, static_cast<UINT_PTR>(2 * n + 3350), (std::to_wstring(n) + L"...").c_str());
      }
    }
  pgvSetBandTreeLevels(context);
  InvalidateRect(context->canvas, nullptr, TRUE);
  context->modified = 1;
  return 1;
}

int pgvUpdateGroup(GvPainterContext* context, int index) {
  if (!context || !context->canvas || !context->layout || !context->layout->data) return 0;
  GvDataDefinition* data = context->layout->data;
  if (!data->levels || index < 0 || index >= data->levelCount) return 0;
  GvGroupLevel& level = data->levels[index];
  int16_t count = 0;
  for (const wchar_t* at = level.columns; at && *at;) {
    while (*at == L' ' || *at == L',') ++at;
    if (!*at) break;
    ++count;
    while (*at && *at != L',') ++at;
  }
  level.columnCount = count;
  for (KXDrawBand* band : {level.header, level.trailer}) {
    if (!band) continue;
    auto* record = static_cast<GvBandRecord*>(kxDrawSectionGetUserdata(context->canvas, band));
    if (!record) continue;
    if (record->group) KcPoolFree(context->pool, record->group);
    record->group = level.columns ? KcPoolStrDup(context->pool, level.columns, context->subPool) : nullptr;
  }
  Relabel(context, level.header, index + 1, false);
  Relabel(context, level.trailer, index + 1, true);
  return 1;
}
