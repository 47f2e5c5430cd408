// Row and column navigation: the actions of the scroll manager that move the current
// cell, the scroll commands and the keyboard.
//
// An action picks a target cell (a detail line and a tab-order item), steps on past
// cells that cannot take the focus, moves the current cell with the host's consent
// (control/current_cell.h) and scrolls until the target is in view. Lines are the first
// row of an N-up detail line, 0-based.
#include "layout/navigation.h"

#include <windows.h>

#include <algorithm>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/agg.h"
#include "expr/attr_eval.h"
#include "core/units.h"
#include "gobs/gob_objects.h"
#include "layout/navigation_requests.h"
#include "layout/page_layout.h"
#include "layout/print_preview.h"
#include "layout/scroll_manager.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/layout_state.h"
#include "model/gridvale.h"
#include "model/tab_items.h"
#include "expr/attr_eval.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

int32_t rowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t across(const GVInstance* instance) { return instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1; }

const GVColumnGobRecord* asColumn(const GVGobRecord* record) {
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(record) : nullptr;
}

int32_t offsetOf(const GVGobRecord* record) {
  const GVColumnGobRecord* column = asColumn(record);
  return column ? column->rowInDetail : 0;
}

bool alive(const GVInstance* instance) {
  return gvIsKnownInstance(instance) && (!instance->window || IsWindow(instance->window));
}

// Sends a keyboard notification when the host asked for it (mask A when `second` is 0,
// else mask B): false when the host destroyed the report meanwhile.
bool notifyIfWanted(GVInstance* instance, int code, int second, uint32_t bit) {
  if (!alive(instance)) return false;
  if (!gvNotifyWanted(instance, second, bit)) return true;
  gvNotify(instance, code);
  return alive(instance);
}

// A cell: the first row of its detail line and its tab-order item (-1 none).
struct Cell {
  int32_t line;
  int32_t item;
};

bool operator!=(const Cell& a, const Cell& b) { return a.line != b.line || a.item != b.item; }

// The row the item stands in on its line.
int32_t rowOf(const GVInstance* instance, const Cell& cell) {
  return cell.item < 0 ? cell.line : cell.line + offsetOf(gvTabItem(instance, cell.item));
}

// One step through the cells: the next or previous item, wrapping to the next or
// previous line. False past the first or last row.
bool stepItem(const GVInstance* instance, Cell* cell, int32_t count, bool forward) {
  const int32_t rows = rowCount(instance), n = across(instance);
  if (forward) {
    if (++cell->item >= count) {
      cell->item = 0;
      cell->line += n;
    }
  } else if (--cell->item < 0) {
    cell->item = count - 1;
    cell->line -= n;
  }
  return cell->line >= 0 && cell->line < rows && rowOf(instance, *cell) < rows;
}

bool takesFocus(GVInstance* instance, const Cell& cell) {
  const GVGobRecord* record = gvTabItem(instance, cell.item);
  const int32_t row = rowOf(instance, cell);
  return record && row >= 0 && row < rowCount(instance) && gvObjectTakesFocus(instance, record, row);
}

// An as-needed retrieve fetches more rows until the 0-based row exists or the rows
// end: the row count afterwards.
int32_t fetchThrough(GVInstance* instance, int32_t row) {
  GVTableData* data = instance->rowData;
  int32_t rows = rowCount(instance);
  while (row >= rows && (data->flags & GV_TABLE_RETRIEVE_ASNEEDED) && (data->flags & GV_TABLE_CURSOR_OPEN)) {
    gvRetrieveMore(instance, 0);
    if (!alive(instance)) return rows;
    const int32_t now = rowCount(instance);
    if (now == rows) break;
    rows = now;
  }
  return rows;
}

bool isRowAction(int action) {
  return action == GV_NAV_PRIOR_ROW || action == GV_NAV_NEXT_ROW || action == GV_NAV_PRIOR_PAGE ||
         action == GV_NAV_NEXT_PAGE;
}

// The row shown `pixels` below (or, negative, above) the view's top, kept in the rows.
int32_t rowAtViewOffset(GVInstance* instance, int32_t pixels) {
  int32_t position = instance->verticalPosition + pixels;
  if (position < 0) position = 0;
  return gvRowAtPosition(instance, position);
}

}  // namespace

// --- the focus checks -----------------------------------------------------------------------------

int gvRowsVaryInHeight(const GVInstance* instance) {
  if (!instance) return 0;
  return (instance->detailBand && instance->detailBand->autoSize) || (instance->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS)
             ? 1
             : 0;
}

int gvIsValidRow(const GVInstance* instance, int32_t row) {
  return instance && row >= 0 && row < rowCount(instance) ? 1 : 0;
}

int gvObjectRefusesFocus(GVInstance* instance, const GVGobRecord* object) {
  if (!instance || !object) return 1;
  if (const GVColumnGobRecord* column = asColumn(object))
    return column->protect && gvEvalAttrLong(instance, column->protect) != 0 ? 1 : 0;
  if (object->kind == GV_GOB_BUTTON && instance->report) {
    GVGob* gob = instance->report->FindGob(object);
    return gob && !gvButtonIsEnabled(instance, gob) ? 1 : 0;
  }
  return 0;
}

int gvObjectTakesFocus(GVInstance* instance, const GVGobRecord* object, int32_t row) {
  if (!instance || !object) return 0;
  GVEvalRowScope scope(instance, row);
  auto* record = const_cast<GVGobRecord*>(object);
  if (gvGobWidth(instance, record) <= 0) return 0;
  if (gvObjectRefusesFocus(instance, object)) return 0;
  if (object->visible && gvEvalAttrLong(instance, object->visible) == 0) return 0;
  if (object->band == instance->detailBand && instance->rowData && gvIsValidRow(instance, row) &&
      gvRowHeight(instance->rowData, row) < 1)
    return 0;
  return 1;
}

// --- print preview pages ------------------------------------------------------------------------

int32_t GVScrollManager::MovePreviewPage(int action, int32_t argument) {
  GVInstance* in = Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!data || !state || !state->pages || state->lastPage < 0) return 0;
  // The sheets: a page of newspaper columns holds a record of the page table each.
  const int32_t columns = gvPreviewColumns(in);
  const int32_t last = gvPreviewSheetCount(in) - 1;
  const int32_t current = gvPreviewShownSheet(in);
  // A page's pages across come one after the other, in the order they print.
  const int32_t strips = gvPreviewStripCount(in);
  int32_t target = current, strip = 0;
  switch (action) {
    case GV_NAV_FIRST_ROW:
      target = 0;
      break;
    case GV_NAV_LAST_ROW:
      target = last;
      break;
    case GV_NAV_PRIOR_PAGE:
      if (in->previewStrip > 0) {
        strip = in->previewStrip - 1;
        break;
      }
      if (current == 0) return 1;
      target = current - 1;
      strip = strips - 1;
      break;
    case GV_NAV_NEXT_PAGE:
      if (in->previewStrip < strips - 1) {
        strip = in->previewStrip + 1;
        break;
      }
      if (current == last) return 1;
      target = current + 1;
      break;
    case GV_NAV_TO_ROW: {
      const int32_t row = argument > 0 ? argument - 1 : 0;
      target = 0;
      while (target < state->lastPage && state->pages[target + 1].firstRow <= row) ++target;
      target /= columns;
      break;
    }
    case GV_PREVIEW_TO_POSITION:
      target = 0;
      while (target < state->lastPage && gvPreviewPageStart(in, state->pages[target + 1]) <= argument) ++target;
      target /= columns;
      break;
    default:
      // Column moves and the rest leave the page as it is.
      return 0;
  }
  const bool rowsChanged = gvPreviewShowSheet(in, target);
  in->previewPageOffset = 0;
  gvPreviewSetStrip(in, strip);
  gvUpdatePreviewPageNumbers(in);
  SetPreviewThumb();
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  if (rowsChanged) gvEvaluatePageAggregates(in);
  return 0;
}

int32_t GVScrollManager::ScrollPreviewSheet(int32_t delta) {
  GVInstance* in = Instance();
  if (!in || delta == 0) return 0;
  const int32_t sheet = gvPreviewSheetHeight(in);
  const int32_t client = in->clientHeight > 0 ? in->clientHeight : 0;
  const int32_t bottom = sheet > client ? sheet - client : 0;
  const int64_t target = int64_t{in->previewPageOffset} + delta;
  if (target < 0) {
    // Up to the sheet's top first; from there to the sheet before, shown at its bottom.
    if (in->previewPageOffset > 0) in->previewPageOffset = 0;
    else if (MovePreviewPage(GV_NAV_PRIOR_PAGE, 0) == 1) return 1;
    else in->previewPageOffset = bottom;
  } else if (target > bottom) {
    // Down to its bottom first; from there to the next sheet, from its top.
    if (in->previewPageOffset < bottom) in->previewPageOffset = bottom;
    else if (MovePreviewPage(GV_NAV_NEXT_PAGE, 0) == 1) return 1;
  } else {
    in->previewPageOffset = static_cast<int32_t>(target);
  }
  SetPreviewThumb();
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  return 0;
}

int32_t GVScrollManager::ScrollPreviewToThumb(int32_t thumb) {
  GVInstance* in = Instance();
  const GVLayoutState* state = in ? gvLayoutStateIfAny(in) : nullptr;
  if (!state || !state->pages || state->lastPage < 0) return 0;
  const int32_t sheet = std::max(gvPreviewSheetHeight(in), int32_t{1});
  const int32_t client = in->clientHeight > 0 ? in->clientHeight : 0;
  const int32_t maximum = in->previewScrollMaximum;
  const int64_t at = GVScrollScale::Of(std::min(client, sheet), maximum).PositionOf(thumb, maximum);
  const int32_t strips = gvPreviewStripCount(in);
  const int64_t index = std::min<int64_t>(at / sheet, int64_t{gvPreviewSheetCount(in)} * strips - 1);
  const int32_t page = static_cast<int32_t>(index / strips);
  const int32_t strip = static_cast<int32_t>(index % strips);
  // To the page, then across it to the page across, then down the sheet.
  MovePreviewPage(GV_PREVIEW_TO_POSITION, gvPreviewPageStart(in, state->pages[page * gvPreviewColumns(in)]));
  gvPreviewSetStrip(in, strip);
  in->previewPageOffset =
      static_cast<int32_t>(std::clamp<int64_t>(at - index * sheet, 0, sheet > client ? sheet - client : 0));
  SetPreviewThumb();
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  return 0;
}

// --- the navigation action ----------------------------------------------------------------------

int32_t GVScrollManager::Scroll(int action, int32_t argument) {
  GVInstance* in = Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  if (!data || !report_) return 1;
  // Print preview moves over the pages of its page table.
  if (in->stateFlags & GV_STATE_PRINT_PREVIEW) return MovePreviewPage(action, argument);
  int32_t rows = rowCount(in);
  if (rows <= 0) return 1;
  if (action == GV_NAV_TO_ROW && (in->paintFlags & GV_PAINT_LINE_SCROLL)) return 0;
  const bool lineScroll = isRowAction(action);
  if (lineScroll) in->paintFlags |= GV_PAINT_LINE_SCROLL;
  struct ClearLineScroll {
    GVInstance* in;
    bool set;
    ~ClearLineScroll() {
      if (set && gvIsKnownInstance(in)) in->paintFlags &= ~GV_PAINT_LINE_SCROLL;
    }
  } clearLineScroll{in, lineScroll};

  const int32_t n = across(in);
  const int32_t count = gvTabItemCount(in);
  const Cell from = {data->currentRow < 0 ? 0 : data->currentRow / n * n, gvRequestCurrentItem(in)};
  // Moves down may need rows an as-needed retrieve has not fetched yet.
  const int32_t rowCount0 = rows;
  if (action == GV_NAV_NEXT_ROW || action == GV_NAV_NEXT_COLUMN) rows = fetchThrough(in, from.line + n);
  else if (action == GV_NAV_TO_ROW) rows = fetchThrough(in, argument - 1);
  else if (action == GV_NAV_NEXT_PAGE)
    rows = fetchThrough(in, from.line + 2 * (gvRowsPerPage(in) > 0 ? gvRowsPerPage(in) : 1));
  if (!alive(in)) return 0;
  if (rows != rowCount0) UpdateScrollBars();  // the range takes the fetched rows in
  const int32_t lastLine = (rows - 1) / n * n;
  Cell to = from;
  bool forward = true;
  switch (action) {
    case GV_NAV_PRIOR_ROW:
      if ((to.line -= n) < 0) return 1;
      forward = false;
      break;
    case GV_NAV_NEXT_ROW:
      if ((to.line += n) >= rows) return 1;
      break;
    case GV_NAV_PRIOR_COLUMN:
      if (count == 0) return 1;
      if (to.item < 0) to.item = 0;
      if (!stepItem(in, &to, count, false)) return 1;
      forward = false;
      break;
    case GV_NAV_NEXT_COLUMN:
      if (count == 0) return 1;
      if (!stepItem(in, &to, count, true)) return 1;
      break;
    case GV_NAV_FIRST_COLUMN:
      to.item = count ? 0 : -1;
      break;
    case GV_NAV_FIRST_ROW:
      to = {0, count ? 0 : -1};
      break;
    case GV_NAV_LAST_COLUMN:
      to.item = count - 1;
      forward = false;
      break;
    case GV_NAV_LAST_ROW:
      to = {lastLine, count - 1};
      forward = false;
      break;
    case GV_NAV_PRIOR_PAGE: {
      const int32_t step = in->visibleHeight > in->verticalLineStep ? in->visibleHeight : in->verticalLineStep;
      to.line = in->verticalPosition < step ? 0 : rowAtViewOffset(in, -step) / n * n;
      if (to.line >= from.line && from.line > 0) to.line = from.line - n;
      if (to.line < 0) to.line = 0;
      forward = false;
      break;
    }
    case GV_NAV_NEXT_PAGE: {
      const int32_t step = in->visibleHeight > in->verticalLineStep ? in->visibleHeight : in->verticalLineStep;
      const int32_t below = data->lastShownRow >= 0 && !gvRowsVaryInHeight(in) && !in->groups
                                ? data->lastShownRow + 1
                                : rowAtViewOffset(in, step);
      to.line = (below > rows - 1 ? rows - 1 : below) / n * n;
      if (to.line <= from.line && from.line < lastLine) to.line = from.line + n;
      if (to.line > lastLine) to.line = lastLine;
      break;
    }
    case GV_NAV_TO_ROW: {
      int32_t row = argument - 1;
      if (row < 0) row = 0;
      if (row > rows - 1) row = rows - 1;
      to.line = row / n * n;
      if (n > 1 && to.item >= 0) {
        // The current column's object in the row's slot of the line.
        const GVColumnGobRecord* column = asColumn(gvTabItem(in, to.item));
        const int32_t item = column ? gvItemOfColumn(in, column->columnNumber, row) : -1;
        if (item >= 0) to.item = item;
      }
      break;
    }
    case GV_NAV_TO_COLUMN: {
      const int32_t item = gvItemOfColumn(in, argument, from.line);
      if (item < 0) return 0;
      to.item = item;
      break;
    }
    default:
      if (action < GV_NAV_SHOW_FIRST || action > GV_NAV_SHOW_LAST) return 0;
      break;
  }
  if (to.item >= count) to.item = count - 1;

  // Cells that cannot take the focus are passed in the direction of the move: column
  // moves go cell by cell, row moves a line further.
  if (to.item >= 0 && !takesFocus(in, to)) {
    const bool byCell = action == GV_NAV_PRIOR_COLUMN || action == GV_NAV_NEXT_COLUMN ||
                        action == GV_NAV_FIRST_COLUMN || action == GV_NAV_LAST_COLUMN || action == GV_NAV_FIRST_ROW ||
                        action == GV_NAV_LAST_ROW || action == GV_NAV_TO_COLUMN;
    const bool down = byCell ? forward : (lineScroll ? forward : to.line >= from.line);
    int32_t guard = (rows / n + 1) * (count + 1);
    while (!takesFocus(in, to)) {
      if (--guard < 0) return 0;
      bool inside;
      if (byCell) {
        inside = stepItem(in, &to, count, down);
      } else {
        to.line += down ? n : -n;
        inside = to.line >= 0 && to.line < rows;
      }
      if (!inside) return action == GV_NAV_NEXT_COLUMN ? 1 : 0;
    }
  }

  // The move of the current cell, the row with the host's consent.
  if (to != from) {
    if (to.item < 0) {
      const int32_t current = data->currentRow;
      if (to.line != current) {
        if (!report_->FireRowFocusChanging(current, to.line)) return 0;
        if (!alive(in)) return 0;
        report_->ChangeCurrentRow(to.line, current, 1);
        if (!alive(in)) return 0;
      }
    } else {
      const int32_t moved = report_->MoveEditControl(to.line, to.item, 1);
      if (!alive(in)) return 0;
      if (moved == -2) {
        // The edit was refused: the focus goes back to the editor.
        HWND focus = in->editWindow && IsWindow(in->editWindow) ? in->editWindow : in->window;
        if (focus) SetFocus(focus);
        return 0;
      }
      if (moved < 0 || (to.line != from.line && data->currentRow != to.line)) return 0;
    }
  }
  ShowCell(rowOf(in, {data->currentRow, gvRequestCurrentItem(in)}), gvRequestCurrentItem(in), action);
  return 0;
}

void GVScrollManager::ShowCell(int32_t row, int32_t item, int action) {
  GVInstance* in = Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  if (!data || row < 0) return;
  // Vertical: the row into view. A row step to the row just past either end moves one
  // line; any other row outside the view comes to the top.
  const bool shown = data->firstShownRow >= 0 && row >= data->firstShownRow && row <= data->lastShownRow &&
                     gvRowYOffset(data, row) + gvRowHeight(data, row) <= in->verticalPosition + in->visibleHeight;
  if (in->paintFlags & GV_PAINT_TALL_ROWS) {
    // A tall row fills the view: another current row shows from its top.
    if (row != in->topRow) {
      const int32_t before = in->verticalPosition + in->tallRowOffset;
      in->tallRowOffset = action == GV_NAV_LAST_ROW ? in->verticalMaximum : 0;
      UpdateScrollBars();
      AfterScroll(in->horizontalPosition, in->tallRowOffset, 0, before - in->verticalPosition - in->tallRowOffset, 0,
                  data->firstShownRow, data->lastShownRow);
    }
  } else if (action == GV_NAV_FIRST_ROW) {
    ScrollToPosition(0);
  } else if (!shown && in->verticalMaximum > 0) {
    int32_t position = gvRowYOffset(data, row);
    const bool step = action == GV_NAV_NEXT_ROW || action == GV_NAV_PRIOR_ROW || action == GV_NAV_TO_ROW;
    if (step && !in->groups && row == data->lastShownRow + 1 && !gvRowsVaryInHeight(in))
      position = in->verticalPosition + in->verticalLineStep;
    else if (step && !in->groups && row == data->firstShownRow - 1 && !gvRowsVaryInHeight(in))
      position = in->verticalPosition - in->verticalLineStep;
    else if (row > data->lastShownRow && gvRowsVaryInHeight(in))
      position = gvRowYOffset(data, row) + gvRowHeight(data, row) - in->visibleHeight;
    ScrollToPosition(position);
  }
  // Horizontal: the cell into its pane, its left edge first.
  GVGobRecord* record = gvTabItem(in, item);
  if (!record || in->horizontalMaximum <= 0 || (in->style & 0x200u)) return;
  GVEvalRowScope scope(in, row);
  const int rightPane = (in->paintFlags & GV_PAINT_RIGHT_PANE) ? 1 : 0;
  const int32_t position = rightPane ? in->horizontalPosition2 : in->horizontalPosition;
  const int32_t pane = rightPane ? in->paneWidth2 : (in->paneWidth > 0 ? in->paneWidth : in->clientWidth);
  const int32_t left = gvGobX(in, record) - 1;
  const int32_t right = left + gvGobWidth(in, record) + 2;
  int32_t target = position;
  if (left < position) target = left;
  else if (right > position + pane) target = right - pane > left ? left : right - pane;
  if (target != position) MoveHorizontal(rightPane, target - position);
}

// --- the commands and the keyboard ----------------------------------------------------------------

int32_t GVScrollManager::DoCommand(int32_t command, int32_t argument) {
  switch (command) {
    case GV_MSG_SCROLL_TO_ROW:
      Scroll(GV_NAV_TO_ROW, argument);
      break;
    case GV_MSG_NEXT_ROW:
      Scroll(GV_NAV_NEXT_ROW, 0);
      break;
    case GV_MSG_PRIOR_ROW:
      Scroll(GV_NAV_PRIOR_ROW, 0);
      break;
    case GV_MSG_NEXT_PAGE:
      Scroll(GV_NAV_NEXT_PAGE, 0);
      break;
    case GV_MSG_PRIOR_PAGE:
      Scroll(GV_NAV_PRIOR_PAGE, 0);
      break;
    case GV_MSG_FIRST_ROW:
      Scroll(GV_NAV_FIRST_ROW, 0);
      break;
    case GV_MSG_FIRST_COLUMN:
      Scroll(GV_NAV_FIRST_COLUMN, 0);
      break;
    case GV_MSG_LAST_ROW:
      Scroll(GV_NAV_LAST_ROW, 0);
      break;
    case GV_MSG_LAST_COLUMN:
      Scroll(GV_NAV_LAST_COLUMN, 0);
      break;
    case GV_MSG_SCROLL_TO_COLUMN:
      Scroll(GV_NAV_TO_COLUMN, argument);
      break;
    default:
      break;
  }
  return Instance() ? Answer() : 0;
}

int32_t GVScrollManager::ScrollToRow(int32_t row) { return DoCommand(GV_MSG_SCROLL_TO_ROW, row); }
int32_t GVScrollManager::ScrollNextRow() { return DoCommand(GV_MSG_NEXT_ROW, 0); }
int32_t GVScrollManager::ScrollPriorRow() { return DoCommand(GV_MSG_PRIOR_ROW, 0); }
int32_t GVScrollManager::ScrollNextPage() { return DoCommand(GV_MSG_NEXT_PAGE, 0); }
int32_t GVScrollManager::ScrollPriorPage() { return DoCommand(GV_MSG_PRIOR_PAGE, 0); }
int32_t GVScrollManager::ScrollToFirstRow() { return DoCommand(GV_MSG_FIRST_ROW, 0); }
int32_t GVScrollManager::ScrollToLastRow() { return DoCommand(GV_MSG_LAST_ROW, 0); }

int GVScrollManager::HandleKey(WPARAM key, LPARAM, int shift, int ctrl, int alt) {
  GVInstance* in = Instance();
  if (!in || !in->rowData) return 0;
  const bool shiftAlone = shift && !ctrl && !alt;
  const bool ctrlAlone = ctrl && !shift && !alt;
  const bool altAlone = alt && !shift && !ctrl;
  const bool singleSelection = (in->style & GV_STYLE_FOCUS_RECT) != 0;
  // Style 0x4 tells the host about every keyboard move.
  auto keyMoved = [&] {
    if (singleSelection && alive(in)) gvNotify(in, GV_NOTIFY_KEY_MOVED);
  };
  switch (key) {
    case VK_TAB:
      if (!shiftAlone) {
        if (rowCount(in) <= 0 || Scroll(GV_NAV_NEXT_COLUMN, 0) == 1) {
          notifyIfWanted(in, GV_NOTIFY_TAB_OUT, 1, 0x8000000u);
          return 1;
        }
      } else if (rowCount(in) <= 0 || Scroll(GV_NAV_PRIOR_COLUMN, 0) == 1) {
        notifyIfWanted(in, GV_NOTIFY_BACKTAB_OUT, 0, 0x80000000u);
        return 1;
      }
      return 0;
    case VK_RETURN:
      if (!shiftAlone) {
        if (Scroll(GV_NAV_NEXT_ROW, 0) == 1) notifyIfWanted(in, GV_NOTIFY_ROW_AFTER_LAST, 1, 0x10000000u);
      } else if (Scroll(GV_NAV_PRIOR_ROW, 0) == 1) {
        notifyIfWanted(in, GV_NOTIFY_ROW_BEFORE_FIRST, 1, 0x4000000u);
      }
      return 0;
    case VK_PRIOR:
      Scroll(ctrlAlone ? 17 : GV_NAV_PRIOR_PAGE, 0);
      return 0;
    case VK_NEXT:
      Scroll(ctrlAlone ? 18 : GV_NAV_NEXT_PAGE, 0);
      return 0;
    case VK_END:
    case VK_HOME: {
      // Home and End go along the row; with Ctrl, or in a single-selection control,
      // to the first or last row.
      const bool end = key == VK_END;
      if (ctrlAlone || singleSelection) {
        Scroll(end ? GV_NAV_LAST_ROW : GV_NAV_FIRST_ROW, 0);
        if (!ctrlAlone) keyMoved();
      } else {
        Scroll(end ? GV_NAV_LAST_COLUMN : GV_NAV_FIRST_COLUMN, 0);
      }
      return 0;
    }
    case VK_LEFT:
    case VK_RIGHT:
      if (altAlone) {
        Scroll(key == VK_LEFT ? 15 : 16, 0);
      } else {
        // The arrows across scroll the view; the current cell stays.
        HorizontalScroll(nullptr, 0, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
      }
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (altAlone) {
        Scroll(key == VK_UP ? 13 : 14, 0);
        return 0;
      }
      if (key == VK_UP ? Scroll(GV_NAV_PRIOR_ROW, 0) == 1 : Scroll(GV_NAV_NEXT_ROW, 0) == 1) {
        if (!(key == VK_UP ? notifyIfWanted(in, GV_NOTIFY_ROW_BEFORE_FIRST, 1, 0x4000000u)
                           : notifyIfWanted(in, GV_NOTIFY_ROW_AFTER_LAST, 1, 0x10000000u)))
          return 0;
      }
      keyMoved();
      return 0;
    default:
      return 0;
  }
}

int gvRowsPerPage(GVInstance* instance) {
  if (!instance || !instance->detailBand) return 0;
  const int32_t detail = gvUnitsToPixelsY(instance, instance->detailBand->height);
  if (detail <= 0) return 0;
  const int32_t visible = gvDetailAreaHeight(instance);
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  return static_cast<int>(visible / detail * perDetail + 1);
}
