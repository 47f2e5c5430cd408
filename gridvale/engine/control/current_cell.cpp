// The current row and the current cell, moved with the host's consent.
//
// The row data keeps the first row of the current detail line (currentRow) and the
// current column's object as an index into the column objects (currentColumnGob); the
// control object keeps the current tab-order index. A move keeps all three in step.
#include "control/current_cell.h"

#include <windows.h>

#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "layout/navigation.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "gobs/ink_cell_site.h"

namespace {

constexpr uint32_t kMaskBRowChanged = 0x80000000u;
constexpr uint32_t kMaskBRowChanging = 0x400000u;
constexpr uint32_t kMaskAItemFocus = 0x100000u;

bool nestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

int32_t rowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t across(const GVInstance* instance) { return instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1; }

const GVColumnGobRecord* asColumn(const GVGobRecord* record) {
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(record) : nullptr;
}

// The row of an N-up detail line the object stands in (0 for other objects).
int32_t offsetOf(const GVGobRecord* record) {
  const GVColumnGobRecord* column = asColumn(record);
  return column ? column->rowInDetail : 0;
}

GVGridvaleCtrl* controlOf(const GVInstance* instance) {
  GVGridvaleCtrl* control = nullptr;
  return gvControlOfInstance(instance, &control) ? control : nullptr;
}

// Makes the item current in the row data and the control object.
void storeItem(GVInstance* instance, int32_t item) {
  GVTableData* data = instance->rowData;
  const GVGobRecord* record = gvTabItem(instance, item);
  if (const GVColumnGobRecord* column = asColumn(record)) {
    for (int16_t i = 0; data->columnGobIndex && i < data->columnGobCount; ++i)
      if (data->columnGobIndex[i] == record) data->currentColumnGob = i;
    instance->pendingEditColumn = 0;
    (void)column;
  } else if (item >= 0 || data->currentColumnGob >= 0) {
    data->currentColumnGob = -1;
  }
  if (GVGridvaleCtrl* control = controlOf(instance)) control->SetCurrentTab(static_cast<int16_t>(item));
}

// The 0-based row a detail object stands in on line `row`, or the row itself.
int32_t itemRow(const GVInstance* instance, int32_t row, int32_t item) {
  return row < 0 ? row : row + offsetOf(gvTabItem(instance, item));
}

// Repaints the cell of an item on a row (its rectangle and border).
void invalidateItem(GVInstance* instance, int32_t row, int32_t item) {
  GVGobRecord* record = gvTabItem(instance, item);
  if (record && row >= 0 && instance->window) gvInvalidateGob(instance, record, itemRow(instance, row, item), 1);
}

// The row's client rectangle (full width); false when it is not shown.
bool rowRect(GVInstance* instance, int32_t row, RECT* rect) {
  const GVTableData* data = instance->rowData;
  if (!data || !instance->window || row < data->firstShownRow || row > data->lastShownRow || data->lastShownRow < 0)
    return false;
  const int32_t top = gvReportToClientY(instance, instance->detailBand, gvRowYOffset(data, row), 1);
  *rect = {0, top, instance->clientWidth > 0 ? instance->clientWidth : 32767, top + gvRowHeight(data, row)};
  return true;
}

void invalidate(GVInstance* instance, const RECT* rect) {
  if (instance->screenRenderer) instance->screenRenderer->Invalidate(instance->window, rect, FALSE);
  else if (instance->window) InvalidateRect(instance->window, rect, FALSE);
}

// The host may destroy the report while it handles a notification.
bool alive(const GVInstance* instance) {
  return gvIsKnownInstance(instance) && (!instance->window || IsWindow(instance->window));
}

}  // namespace

// --- the current item ---------------------------------------------------------------------

int32_t gvCurrentItem(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !instance->tabObjects) return -1;
  const GVGobRecord* current = nullptr;
  if (data->columnGobIndex && data->currentColumnGob >= 0 && data->currentColumnGob < data->columnGobCount)
    current = data->columnGobIndex[data->currentColumnGob];
  if (!current) {
    // An object other than a column is current only in the control.
    GVGridvaleCtrl* control = controlOf(instance);
    const GVGobRecord* record = control ? gvTabItem(instance, control->CurrentTab()) : nullptr;
    return record && !asColumn(record) ? control->CurrentTab() : -1;
  }
  for (int32_t i = 0; i < instance->tabObjectCount; ++i)
    if (instance->tabObjects[i] == current) return gvIsTabStop(current) ? i : -1;
  return -1;
}

// --- the row and its indicator ----------------------------------------------------------------

int gvControlFireRowFocusChanging(GVGridvale* report, int32_t oldRow, int32_t newRow) {
  GVInstance* in = report->Instance();
  if (!in || !(in->eventMask2 & kMaskBRowChanging)) return 1;
  if (nestedChild(in) && !(in->stateFlags & GV_STATE_NO_NOTIFY_WINDOW)) return 1;
  in->eventArgs[0] = static_cast<uint32_t>(oldRow + 1);
  in->eventArgs[1] = static_cast<uint32_t>(newRow + 1);
  const int32_t answer = gvNotify(in, GV_NOTIFY_ROW_FOCUS_CHANGING);
  // A host that destroyed the report gave no consent.
  if (!alive(in)) return 0;
  return answer == 0 ? 1 : 0;
}

int32_t gvFireItemFocusChanged(GVGridvale* report) {
  GVInstance* in = report->Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  if (!data || !(in->eventMask & kMaskAItemFocus)) return 0;
  const int32_t item = gvCurrentItem(in);
  const GVGobRecord* record = gvTabItem(in, item);
  const GVColumnGobRecord* column = asColumn(record);
  const int32_t row = data->currentRow < 0 ? 0 : data->currentRow + 1;
  in->eventArgs[0] = static_cast<uint32_t>(row + (column ? column->rowInDetail : 0));
  in->eventArgs[2] = column ? static_cast<uint32_t>(column->columnNumber) : 0;
  if (record && record->name) {
    gvSetEventText(in, record->name);
    in->eventArgs[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in->eventText));
  }
  return gvNotify(in, GV_NOTIFY_ITEM_FOCUS_CHANGED);
}

void gvRepaintRowIndicator(GVGridvale* report, int32_t row) {
  GVInstance* in = report->Instance();
  RECT r;
  if (!in || !in->rowFocusKind || !rowRect(in, row, &r)) return;
  if (in->rowFocusKind == 1) {
    // The focus rectangle straddles the row's edges, two pixels thick.
    const RECT strips[4] = {{r.left - 1, r.top - 1, r.left + 1, r.bottom + 1},
                            {r.left - 1, r.top - 1, r.right + 1, r.top + 1},
                            {r.right - 1, r.top - 1, r.right + 1, r.bottom + 1},
                            {r.left - 1, r.bottom - 1, r.right + 1, r.bottom + 1}};
    for (const RECT& strip : strips) invalidate(in, &strip);
    return;
  }
  // Where the painter draws it: at the report's left edge, the offset down from the row's top.
  const int32_t left = -gvClientOriginOf(in).leftScrollX;
  const int32_t top = r.top + in->rowFocusOffset;
  const RECT bitmap = {left, top, left + (in->rowFocusWidth > 0 ? in->rowFocusWidth : 32),
                       top + (in->rowFocusHeight > 0 ? in->rowFocusHeight : r.bottom - r.top)};
  invalidate(in, &bitmap);
}

void gvControlChangeCurrentRow(GVGridvale* report, int32_t newRow, int32_t oldRow, int notify) {
  GVInstance* in = report->Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  if (!data) return;
  if (nestedChild(in) && !(in->stateFlags & GV_STATE_NO_NOTIFY_WINDOW)) return;
  const bool single = (in->style & GV_STYLE_FOCUS_RECT) != 0;
  if (single) {
    if (oldRow >= 0) gvReportSelectRow(report, oldRow + 1, 0, 0);
    if (newRow >= 0) gvReportSelectRow(report, newRow + 1, 1, 0);
  }
  gvRepaintRowIndicator(report, oldRow);
  if (newRow != oldRow) gvInkDeactivateAll(in);  // the live ink control stays with its row's cell
  const GVExprDependency* dependents = gvRowSetDependencies(data);
  if (dependents) {
    // Their look at the old row is repainted with the old row current.
    data->currentRow = oldRow;
    gvInvalidateGobList(in, dependents, -1);
  }
  data->currentRow = newRow;
  gvRepaintRowIndicator(report, newRow);
  if (dependents) gvInvalidateGobList(in, dependents, -1);
  if (notify && (in->eventMask2 & kMaskBRowChanged) && !(in->modeFlags & GV_MODE_ROW_FOCUS_SENDING)) {
    in->modeFlags |= GV_MODE_ROW_FOCUS_SENDING;
    in->eventArgs[0] = rowCount(in) > 0 ? static_cast<uint32_t>(newRow + 1) : 0;
    gvNotify(in, GV_NOTIFY_ROW_FOCUS_CHANGED);
    if (!alive(in)) return;
    in->modeFlags &= ~GV_MODE_ROW_FOCUS_SENDING;
  }
  if (single && in->window && in->screenRenderer) in->screenRenderer->Update(in->window);
}

// --- moving the current cell --------------------------------------------------------------------

int32_t gvSetCurrentItem(GVInstance* instance, int32_t row, int32_t item, int changeRow, int notify, int32_t oldRow,
                         int notifyAlways) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!data || !report) return -1;
  if (nestedChild(instance) && !(instance->style & GV_STYLE_DATA_ONLY)) return 1024;
  const int32_t rows = rowCount(instance);
  const int32_t count = gvTabItemCount(instance);
  const int32_t n = across(instance);
  const int32_t oldItem = gvCurrentItem(instance);
  const int32_t currentLine = data->currentRow;

  // The target: the first item from (row, item) that takes the focus.
  int32_t line = row, target = item;
  if (rows <= 0) {
    line = target = -1;
  } else if (row >= rows || count == 0) {
    target = -1;
  } else {
    if (target < 0 || target >= count) target = 0;
    bool found = false;
    while (line < rows) {
      GVGobRecord* record = gvTabItem(instance, target);
      const int32_t candidate = line + offsetOf(record);
      if (record && record->band == instance->detailBand && candidate < rows && gvRowHeight(data, candidate) < 1) {
        line += n;  // a hidden row: its line has nothing to stop at
        target = 0;
        continue;
      }
      if (record && candidate < rows && gvObjectTakesFocus(instance, record, candidate)) {
        found = true;
        break;
      }
      if (++target >= count) {
        target = 0;
        line += n;
      }
    }
    if (!found) {
      line = row;
      target = -1;
    }
  }

  // The row change, with the host's consent.
  const int32_t reportedOld = oldRow >= 0 ? oldRow : itemRow(instance, currentLine, oldItem);
  const int32_t reportedNew = itemRow(instance, line, target);
  if (!changeRow || reportedOld == reportedNew) {
    data->currentRow = line;
    storeItem(instance, count ? target : -1);
  } else if (report->FireRowFocusChanging(reportedOld, reportedNew)) {
    if (!alive(instance)) return -1;
    report->ChangeCurrentRow(line, currentLine, notifyAlways ? 1 : notify);
    if (!alive(instance)) return -1;
    storeItem(instance, target);
  } else {
    if (!alive(instance)) return -1;
    return data->currentRow;  // refused: nothing moves
  }

  // The old and the new cell are repainted (the focus frame moves with them).
  if (oldItem >= 0) invalidateItem(instance, currentLine, oldItem);
  if (target >= 0) invalidateItem(instance, line, target);
  if (changeRow && notify && target != -1 && (target != oldItem || line != currentLine) &&
      instance->presentationStyle != GV_PRESENTATION_RICHTEXT) {
    gvFireItemFocusChanged(report);
    if (!alive(instance)) return -1;
  }
  return data->currentRow;
}

int32_t gvMoveToCell(GVInstance* instance, int32_t row, int32_t item, int notify) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report || !instance->rowData) return -1;
  if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT) return instance->rowData->currentRow;
  // An ink editor still recognizing keeps its cell: the move waits for the ink.
  if (gvInkEditorHoldsCurrentCell(instance)) return instance->rowData->currentRow;
  // The text typed into the cell being left goes to its item first.
  if (gvReportAcceptText(report) != 1) return -2;
  return gvSetCurrentItem(instance, row, item, 1, notify, -1, 0);
}

void gvPlaceEditorAfterRetrieve(GVInstance* instance) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report || !instance->rowData || instance->presentationStyle == GV_PRESENTATION_RICHTEXT) return;
  // A nested child's rows are shown by its parent, which has the editor.
  if (nestedChild(instance)) return;
  gvSetCurrentItem(instance, 0, 0, 0, 0, -1, 0);
  if (!alive(instance)) return;
  instance->topRow = 0;
  gvComputeVisibleRows(instance, 0);
  if (!instance->window || !IsWindow(instance->window)) return;
  if (instance->stateFlags & GV_STATE_REDRAW_OFF) return;
  report->Refresh();
  if (alive(instance) && instance->screenRenderer) {
    instance->screenRenderer->Invalidate(instance->window, nullptr, FALSE);
    instance->screenRenderer->Update(instance->window);
  }
}

int32_t gvControlMoveEditControl(GVGridvale* report, int32_t row, int32_t item, int notify) {
  GVInstance* in = report->Instance();
  const int32_t result = gvMoveToCell(in, row, item, notify);
  // The callers that moved the cell (keys, clicks) place the editor at it afterwards: the
  // paint of the current cell's row places it there. The whole window is repainted where
  // that row has no strip of its own (not shown, several rows a line, a nested report).
  if (result >= 0 && alive(in) && in->window && in->screenRenderer) {
    const int32_t current = gvCurrentItem(in);
    RECT strip;
    if (current >= 0 && in->rowsPerDetail <= 1 && !nestedChild(in) &&
        rowRect(in, itemRow(in, in->rowData->currentRow, current), &strip))
      invalidate(in, &strip);
    else in->screenRenderer->Invalidate(in->window, nullptr, FALSE);
  }
  return result;
}

int32_t gvSetCurrentCell(GVGridvale* report, int32_t row, int32_t column) {
  GVInstance* in = report->Instance();
  if (!in) return GV_ERR_NOT_REPORT;
  if (nestedChild(in) || in->presentationStyle == GV_PRESENTATION_CROSSTAB) return -3;
  GVTableData* data = in->rowData;
  if (!data || row < 1 || row > rowCount(in)) return -1;
  const int32_t count = gvTabItemCount(in);
  if (column && count > 0) {
    if (column < 1 || column > data->ColumnCount()) return -2;
    const int32_t item = gvItemOfColumn(in, column, row - 1);
    const GVColumnGobRecord* gob = asColumn(gvTabItem(in, item));
    if (!gob || (across(in) > 1 && gob->rowInDetail != (row - 1) % across(in))) return -4;
    return gvRecover(in, int32_t{-1}, [&] {
      const int32_t line = across(in) * ((row - 1) / across(in));
      const int32_t moved = report->MoveEditControl(line, item, 1);
      if (moved < 0) return int32_t{-1};  // an error, or the edit was refused
      if (in->window && in->screenRenderer) in->screenRenderer->Update(in->window);
      return int32_t{0};
    });
  }
  if (column < 0 || column > data->ColumnCount()) return -2;
  // Without tab stops a column's object still becomes current (the one for the row's
  // place in an N-up detail, else its first); it takes the pending edit first.
  int16_t object = -1;
  for (int16_t i = 0; column && data->columnGobIndex && i < data->columnGobCount; ++i) {
    const GVColumnGobRecord* gob = asColumn(data->columnGobIndex[i]);
    if (gob && gob->columnNumber == column && (object < 0 || gob->rowInDetail == (row - 1) % across(in))) object = i;
  }
  if (column && object < 0) return -4;
  return gvRecover(in, int32_t{-1}, [&] {
    if (object >= 0 && gvReportAcceptText(report) != 1) return int32_t{-1};
    const int32_t offset = object >= 0 ? asColumn(data->columnGobIndex[object])->rowInDetail : 0;
    const int32_t current = data->currentRow;
    const int32_t target = row - 1 - offset;
    if (target != current) {
      const int32_t reported = current < 0 ? current : current + offsetOf(gvTabItem(in, gvCurrentItem(in)));
      if (!report->FireRowFocusChanging(reported, row - 1)) return int32_t{alive(in) ? 0 : -1};
      if (!alive(in)) return int32_t{-1};
      report->ChangeCurrentRow(target, current, 1);
      if (!alive(in)) return int32_t{-1};
    }
    if (object >= 0) {
      data->currentColumnGob = object;
      in->pendingEditColumn = 0;
    }
    invalidate(in, nullptr);
    return int32_t{0};
  });
}
