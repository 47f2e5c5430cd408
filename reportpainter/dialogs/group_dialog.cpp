// The group definition: the group dialog, applying a group level, the group bands' bars.
#include "dialogs/group_dialog.h"

#include <cstring>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_walk.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/column_insert.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_names.h"
#include "propertymodel/property_variable.h"

namespace {

// Both the dialog's OK and the update of a group columns page gather a list of items and hand it
// to pgvApplyGroup, which changes the layout's level table, the canvas bands and their records
// together. An existing level goes on through pgvUpdateGroup, a new one gets two bands and a table
// slot, and both end in pgvSetGroupBandTitles. Levels are indexed from 0 in the table but numbered
// from 1 in band records and bar texts. The dialog's record is owned by pgvGroupDialog and reached
// from the messages through a window property.
constexpr wchar_t kProperty[] = L"PGROUPDLG";
constexpr UINT kTemplate = 3426;
constexpr int kHelp = 116;
constexpr UINT kHelpTopic = 105;

GvGroupDialog* RecordOf(HWND dialog) { return static_cast<GvGroupDialog*>(pgvDialogPropertyGet(dialog, kProperty)); }

GvDataDefinition* DataOf(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->data : nullptr;
}

// OK needs at least one target row, because pgvApplyGroup refuses an empty item list. The row
// count can change with a drop, so this runs after the first fill and after each handled button
// release.
void EnableOk(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDOK), pgvListRowCount(GetDlgItem(dialog, GV_LIST_TARGET)) > 0);
}

// The items go to the target rows and are then dropped from the record, so from here on the rows
// hold the edited state; record->items is set again only by a successful read on OK.
void Fill(HWND dialog, GvGroupDialog* record) {
  pgvDragListsOpen(&record->lists, dialog, record->painter);
  pgvDragListsBegin(&record->lists);
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  for (const std::wstring& item : record->items) pgvAppendListRow(target, item);
  record->items.clear();
  pgvFillColumnList(record->painter, GetDlgItem(dialog, GV_LIST_SOURCE), nullptr,
                    GV_NAMES_REPORT | GV_NAMES_COMPUTES | GV_NAMES_COLUMNS | GV_NAMES_ARGUMENTS);
  pgvDragListsFinish(&record->lists);
  EnableOk(dialog);
}

// A zeroed band record of a new group band.
GvBandRecord* NewBandRecord(GvPainterContext* painter, int16_t kind, int level, const std::wstring& items) {
  auto* record = static_cast<GvBandRecord*>(KcPoolAlloc(painter->pool, sizeof(GvBandRecord), painter->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvBandRecord));
  record->kind = kind;
  record->level = static_cast<int16_t>(level);
  record->group = KcPoolStrDup(painter->pool, items.c_str(), painter->subPool);
  return record;
}

// A new tree level's header gets a column control for each item naming a result-set column.
void PlaceColumns(GvPainterContext* painter, int index) {
  GvDataDefinition* data = DataOf(painter);
  if (!data || index < 0 || index >= data->levelCount || !painter->canvas) return;
  KXDrawBand* header = data->levels[index].header;
  if (!header) return;
  HWND canvas = painter->canvas;
  int32_t x = kxDrawGetSectionStartX(canvas, header) + 1;
  const int32_t y = kxDrawGetSectionStart(canvas, header) + 1;
  // Computed columns are counted in columnCount but come after the result-set ones, so 7 columns
  // with 2 computed leave positions 0 to 4 to search. A negative computed count is treated as 0.
  const int results = data->columnCount - (data->computedColumns > 0 ? data->computedColumns : 0);
  for (const std::wstring& item : pgvGroupItems(data->levels[index].columns)) {
    int column = -1;
    for (int i = 0; i < results && column < 0; ++i)
      if (data->columns[i].name && item == data->columns[i].name) column = i;
    if (column < 0) continue;
    KXDrawGob* made = pgvInsertColumn(painter, header, x, y, column);
    RECT rect{};
    // The next control starts to the right of the one just made, plus a small gap. If the insert
    // or the rectangle query fails, x stays and the next item takes this place.
    if (made && kxDrawGetGobRect(canvas, made, &rect)) x = rect.right + kxDrawGetPXtoLX(canvas, 4);
  }
}

// Initializing this constant registers pgvGroupDialog as the runner during static initialization;
// the comma expression then yields 1. pgvGroupDialog mentions the constant so that it counts as
// used.
const int kRegistered = (pgvSetGroupDialogRunner(&pgvGroupDialog), 1);

}  // namespace

void pgvSetGroupBandTitles(GvPainterContext* painter, int number) {
  GvDataDefinition* data = DataOf(painter);
  // The number counts from 1, so its level sits at levels[number - 1]; a new level must already be
  // included in levelCount or this returns without setting a text.
  if (!data || !painter->canvas || number < 1 || number > data->levelCount) return;
  const GvGroupLevel& level = data->levels[number - 1];
  const std::wstring items = pgvJoinGroupItems(pgvGroupItems(level.columns));
  const bool tree = painter->tree != nullptr;
  if (level.header)
    kxDrawSectionText(painter->canvas, level.header, (pgvFormatString(tree ? 8482 : 3962, number) + items).c_str());
  if (level.trailer)
    kxDrawSectionText(painter->canvas, level.trailer, (pgvFormatString(tree ? 8505 : 3963, number) + items).c_str());
}

int pgvUpdateGroup(GvPainterContext* context, int index) {
  GvDataDefinition* data = DataOf(context);
  if (!data || !context->canvas || !data->levels || index < 0 || index >= data->levelCount) return 0;
  GvGroupLevel& level = data->levels[index];
  level.columnCount = static_cast<int16_t>(pgvGroupItems(level.columns).size());
  for (KXDrawBand* band : {level.header, level.trailer}) {
    if (!band) continue;
    auto* record = static_cast<GvBandRecord*>(kxDrawSectionGetUserdata(context->canvas, band));
    if (!record) continue;
    // Each band record has its own copy of the text: pgvApplyGroup frees level.columns on the next
    // edit, and a shared pointer would then dangle.
    if (record->group) KcPoolFree(context->pool, record->group);
    record->group = level.columns ? KcPoolStrDup(context->pool, level.columns, context->subPool) : nullptr;
  }
  pgvSetGroupBandTitles(context, index + 1);
  return 1;
}

int pgvApplyGroup(GvPainterContext* painter, int index, const std::vector<std::wstring>& items, const int32_t* newPage,
                  const int32_t* resetPageCount) {
  GvDataDefinition* data = DataOf(painter);
  if (!data || !painter->canvas || items.empty() || index < -1 || index >= data->levelCount) return -1;
  const std::wstring columns = pgvJoinGroupItems(items);
  HWND canvas = painter->canvas;
  if (index >= 0) {
    GvGroupLevel& level = data->levels[index];
    if (level.columns) KcPoolFree(painter->pool, level.columns);
    level.columns = KcPoolStrDup(painter->pool, columns.c_str(), painter->subPool);
    // A null flag pointer keeps the level's setting, which is how the dialog edits columns without
    // touching the page flags.
    if (newPage) level.newPage = *newPage;
    if (resetPageCount) level.resetPageCount = *resetPageCount;
    pgvUpdateGroup(painter, index);
    pgvSetBandTreeLevels(painter);
    data->groupsChanged = 1;
    painter->modified = 1;
    return index;
  }
  GvLayoutRecord* layout = painter->layout;
  // The new level is the innermost, so its header goes after the last level's header; the first
  // group goes after the report's last header band instead. This is a band pointer, not a pointer
  // into the table, so it survives the reallocation below.
  KXDrawBand* above = data->levelCount > 0 && data->levels ? data->levels[data->levelCount - 1].header : nullptr;
  if (!above && layout->headers) above = layout->headers->entries[layout->headers->countLess1].band;
  if (!above || !layout->detail) return -1;
  const int number = data->levelCount + 1;
  auto* levels = static_cast<GvGroupLevel*>(
      KcPoolRealloc(painter->pool, data->levels, sizeof(GvGroupLevel) * static_cast<size_t>(number), painter->subPool));
  if (!levels) return -1;
  // Stored at once, since the reallocation may have moved the table. levelCount is raised only
  // after both bands exist, so a failure below leaves an extra slot that no valid index reaches.
  data->levels = levels;
  GvBandRecord* headerRecord = NewBandRecord(painter, GVE_BAND_GROUP_HEADER, number, columns);
  GvBandRecord* trailerRecord = NewBandRecord(painter, GVE_BAND_GROUP_TRAILER, number, columns);
  KXDrawBand* header = kxDrawSectionInsert(canvas, headerRecord, 1, above, L" ", 1);
  // Inserting next to the detail band puts this trailer ahead of those of the outer groups,
  // mirroring the headers: headers 1, 2, then detail, then trailers 2, 1.
  KXDrawBand* trailer = header ? kxDrawSectionInsert(canvas, trailerRecord, 1, layout->detail, L" ", 1) : nullptr;
  if (!header || !trailer) {
    if (header) kxDrawSectionDelete(canvas, header);
    for (GvBandRecord* record : {headerRecord, trailerRecord})
      if (record) {
        if (record->group) KcPoolFree(painter->pool, record->group);
        KcPoolFree(painter->pool, record);
      }
    return -1;
  }
  GvGroupLevel& level = levels[number - 1];
  // The slot added by the reallocation is uninitialized; zeroing it gives the members not set
  // below, such as the sort list, a null start.
  memset(&level, 0, sizeof(GvGroupLevel));
  level.header = header;
  level.trailer = trailer;
  level.headerBottom = kxDrawGetSectionPos(canvas, header);
  level.trailerBottom = kxDrawGetSectionPos(canvas, trailer);
  level.columns = KcPoolStrDup(painter->pool, columns.c_str(), painter->subPool);
  level.columnCount = static_cast<int16_t>(items.size());
  level.newPage = newPage ? *newPage : 0;
  level.resetPageCount = resetPageCount ? *resetPageCount : 0;
  // Has to precede pgvSetGroupBandTitles, which rejects a number above levelCount.
  data->levelCount = static_cast<int16_t>(number);
  pgvAppendGroupMenu(painter, number);
  pgvSetGroupBandTitles(painter, number);
  // A tree record is inserted only when the new number equals the tree's own level count: with a
  // tree count of 3, adding the third group inserts one.
  if (painter->tree && painter->tree->levelCount > 0 && painter->tree->levelCount == number)
    pgvInsertTreeLevelRecord(painter);
  pgvSetBandTreeLevels(painter);
  InvalidateRect(canvas, nullptr, TRUE);
  data->groupsChanged = 1;
  painter->modified = 1;
  return number - 1;
}

extern "C" INT_PTR CALLBACK PGV_GroupProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // The property is set only while WM_INITDIALOG is handled, so that message takes the record from
  // lparam. The null tests below cover messages that arrive without a record.
  GvGroupDialog* record = message == WM_INITDIALOG ? reinterpret_cast<GvGroupDialog*>(lparam) : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Fill(dialog, record);
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      // Only the lists are closed here. The record itself must live on, because pgvGroupDialog
      // still reads its edited index after the dialog has closed, and then deletes it.
      if (record) pgvDragListsClose(&record->lists);
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
      return record && pgvDragMouse(&record->lists, message, lparam, nullptr, nullptr) ? TRUE : FALSE;
    case WM_LBUTTONUP:
      if (!record || !pgvDragMouse(&record->lists, message, lparam, nullptr, nullptr)) return FALSE;
      EnableOk(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_CLICKED) {
        pgvDragBegin(&record->lists, id);
        return TRUE;
      }
      if (id == GV_LIST_TARGET && code == GV_NOTIFY_DOUBLE_CLICKED) {
        pgvEditClickedRow(dialog, record->painter, record->check, 0, true);
        return TRUE;
      }
      if (id == IDOK && code == BN_CLICKED) {
        std::vector<std::wstring> items;
        if (!pgvDragListsRead(&record->lists, record->check, 1, &items)) return TRUE;
        record->items = items;
        const int32_t none = 0;
        // Only a new group passes the two flags, both 0; an edited one passes null and keeps its
        // own.
        const bool created = record->index < 0;
        record->edited =
            pgvApplyGroup(record->painter, record->index, items, created ? &none : nullptr, created ? &none : nullptr);
        if (record->edited < 0) return TRUE;
        if (created) {
          record->painter->currentGroup = static_cast<int16_t>(record->edited);
          if (record->painter->tree) PlaceColumns(record->painter, record->edited);
        }
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp && code == BN_CLICKED) {
        SyShowHelp(record->painter->ide, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

extern "C" int __stdcall pgvInvokeGroupUpdate(GvGroupPage* page) {
  const auto* data = page ? static_cast<const GvGroupPageData*>(page->head.data) : nullptr;
  GvPainterContext* painter = page ? page->head.painter : nullptr;
  if (!data || !painter || !data->items || data->count <= 0) return 0;
  if (data->painter && data->painter != painter) return 0;
  std::vector<std::wstring> items;
  // Null and empty entries are skipped; if none remains nothing is applied, as pgvApplyGroup takes
  // no level without items.
  for (int i = 0; i < data->count; ++i)
    if (data->items[i] && data->items[i][0]) items.emplace_back(data->items[i]);
  if (items.empty()) return 0;
  const int32_t newPage = data->newPage ? 1 : 0, resetPageCount = data->resetPageCount ? 1 : 0;
  return pgvApplyGroup(painter, data->index, items, &newPage, &resetPageCount) >= 0 ? 1 : 0;
}

int pgvGroupDialog(GvPainterContext* painter, int index) {
  (void)kRegistered;
  GvDataDefinition* data = DataOf(painter);
  if (!data || index < -1 || index >= data->levelCount) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  auto* record = new GvGroupDialog{};
  record->painter = painter;
  record->index = index;
  record->edited = -1;
  if (index >= 0) record->items = pgvGroupItems(data->levels[index].columns);
  record->check = pgvNewExpressionCheck(painter);
  // A dialog template can only create controls whose window classes are registered, so this comes
  // before the dialog.
  GveRegisterControlClass();
  const int answer = KcDialogBoxParam(kxgvd::Module(), kTemplate, painter->frame ? painter->frame : painter->viewWindow,
                                      PGV_GroupProc, reinterpret_cast<LPARAM>(record));
  const int result = answer > 0 && record->edited >= 0 ? 1 : 0;
  if (record->check) pgvFreeExpressionCheck(painter, record->check);
  delete record;
  SetCursor(was);
  return result;
}
