// Deleting controls of the layout with their painter records, layout columns and list
// entries.
#include "shell/control_delete.h"

#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/suppression_dialog.h"
#include "kxcommon/kc_list.h"
#include "layout/column_controls.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/selection_editing.h"

namespace {

bool IsGridStyle(const GvPainterContext* context) {
  return context->style == 1 || context->style == 4 || context->style == 9;
}

void Forget(KcList* list, KXDrawGob* gob) {
  if (!list) return;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (item == gob) {
      KcListRemoveCurrent(list);
      return;
    }
}

// Deletes one control (not a group): its gob (repainted where it was when asked), then its
// record. The layout column it had
// in a grid style is handed back for the caller to delete once every gob has gone.
KXDrawColumn* DeleteOne(GvPainterContext* context, KXDrawGob* gob, bool repaint) {
  HWND canvas = context->canvas;
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
  KXDrawColumn* column = nullptr;
  if (record) {
    if ((record->kind == GV_KIND_COLUMN || record->kind == GV_KIND_COMPUTE) && IsGridStyle(context))
      column = record->layoutColumn;
    if (record->kind == GV_KIND_TABLEBLOB) Forget(context->tableBlobGobs, gob);
    if (record->kind == GV_KIND_INKPICTURE) Forget(context->inkPictureGobs, gob);
  }
  if (gob == context->currentControl) context->currentControl = nullptr;
  pgvNotifyRefresh(context, gob);
  kxDrawSetUserData(canvas, gob, nullptr);
  kxDrawGobDelete(canvas, gob, repaint ? 1 : 0);
  if (record) {
    if (record->name) pgvUnregisterControlName(context, record->name);
    pgvFreeControlRecord(context, record);
  }
  return column;
}

void DeleteColumn(GvPainterContext* context, KXDrawColumn* column, int columnMode) {
  if (!column) return;
  int32_t left = 0, width = 0;
  kxDrawColumnPosition(context->canvas, column, &left, &width);
  kxDrawColumnDelete(context->canvas, column, columnMode, context);
  // The first layout column of a tree report carries the tree levels: they are laid out
  // again from the detail band's controls.
  if (left == 0 && context->style == 8 && context->layout && context->layout->detail)
    kxDrawGVTreeLevelChange(context->canvas, kxDrawGetSectionGobMinX(context->layout->detail));
}

}  // namespace

int pgvDeleteControl(GvPainterContext* context, KXDrawGob* gob, int columnMode) {
  if (!context || !context->canvas || !gob || pgvIsStyleGob(context, gob)) return 0;
  HWND canvas = context->canvas;
  const bool wasCurrent = gob == context->currentControl;
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
  if (!record || record->kind != GV_KIND_SELECTION) {
    KXDrawColumn* column = DeleteOne(context, gob, true);
    DeleteColumn(context, column, columnMode);
  } else {
    // The canvas is painted once, after the whole group: no member invalidates its place.
    kxgvd::HoldInvalidation(canvas, true);
    std::vector<KXDrawGob*> members;
    for (KXDrawGob* member = kxDrawGetGroupFirst(canvas, gob); member; member = kxDrawGetGroupNext(canvas, member))
      members.push_back(member);
    std::vector<KXDrawColumn*> columns;
    for (KXDrawGob* member : members) {
      if (pgvIsStyleGob(context, member)) {
        kxDrawGroupRemove(canvas, gob, member);
        continue;
      }
      if (KXDrawColumn* column = DeleteOne(context, member, false)) columns.push_back(column);
    }
    for (KXDrawColumn* column : columns) DeleteColumn(context, column, columnMode);
    // The emptied selection group goes with its record rather than staying current.
    if (!kxDrawGetGroupFirst(canvas, gob)) {
      kxDrawHilite(canvas, nullptr);
      kxDrawSetUserData(canvas, gob, nullptr);
      kxDrawGroupDisolve(canvas, gob);
      KcPoolFree(context->pool, record);
    }
    if (gob == context->currentControl) context->currentControl = nullptr;
    kxgvd::HoldInvalidation(canvas, false);
    UpdateWindow(canvas);
  }
  if (wasCurrent) {
    kxDrawSetGob(canvas, nullptr);
    kxDrawHilite(canvas, nullptr);
    pgvOnSelectionChanged(context, nullptr);
  }
  pgvRebuildSuppressionText(context);
  return 1;
}

int pgvConfirmOperation(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return 0;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (!record || record->kind != GV_KIND_COLUMN || context->style != 4) return 1;
  const GvColumnEntry* column = pgvColumnEntryOf(context, record);
  if (!column || !column->compute || !column->compute[0]) return 1;
  pgvMessageBox(context, nullptr, MB_ICONWARNING, 3875);
  return 0;
}

void pgvFreeGobRecord(KXDrawGob* gob, void* painter) {
  auto* context = static_cast<GvPainterContext*>(painter);
  if (!context || !context->canvas || !gob) return;
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (!record) return;
  kxDrawSetUserData(context->canvas, gob, nullptr);
  if (record->name) pgvUnregisterControlName(context, record->name);
  pgvFreeControlRecord(context, record);
}
