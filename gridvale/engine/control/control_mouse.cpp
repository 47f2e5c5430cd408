// The control's mouse: clicks move the current cell and reach the cell's edit style,
// drags resize rows and objects or select cells, moves drive the tooltips. The host
// may destroy the control while it handles any notification raised here; after each
// one nothing of the control object is touched unless the instance is still alive.

#include "control/control_object.h"

#include "control/cell_selection.h"
#include "control/current_cell.h"
#include "control/edit_table.h"
#include "control/paint_service.h"
#include "control/window_items.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "core/units.h"
#include "layout/grid_painter.h"
#include "layout/hit_test.h"
#include "layout/print_preview.h"
#include "layout/screen_renderer.h"
#include "layout/scroll_manager.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Event-mask A bits of the left-button notifications.
constexpr uint32_t kMaskButtonUp = 0x4000;
constexpr uint32_t kMaskDoubleClick = 0x8000;
constexpr uint32_t kMaskClicked = 0x10000;

template <class T>
uint32_t word(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

void forgetClicked(GVInstance* in) {
  in->clickedRow = -1;
  in->clickedObject = nullptr;
}

GVColumnGobRecord* asColumn(GVGobRecord* object) {
  return object && object->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(object) : nullptr;
}

GVColumnGobRecord* currentColumn(const GVInstance* in) {
  return in->rowData ? asColumn(in->rowData->CurrentColumnGob()) : nullptr;
}

int32_t rowCount(const GVInstance* in) {
  const GVTableData* data = in->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// 1 when a clicked detail column may take the cell editor: it is the current cell, or
// it is in the tab order and not protected at the row.
int canEditClickedColumn(GVInstance* in, int32_t row, GVColumnGobRecord* column) {
  if (!column) return 0;
  const GVTableData* data = in->rowData;
  if (data && data->currentRow == row && currentColumn(in) == column) return 1;
  if (column->tabSequence == GV_TAB_SEQUENCE_NONE) return 0;
  GVEvalRowScope scope(in, row);
  return gvEvalAttrLong(in, column->protect) == 0 ? 1 : 0;
}

// 1 when the point lies on the bottom edge of a detail row that may be resized.
bool onRowEdge(GVInstance* in) { return in->rowResize != 0 && in->mouseAction == GV_MOUSE_ROW_RESIZE; }

bool onObjectHandle(GVInstance* in) {
  return in->mouseObject && in->mouseAction >= GV_MOUSE_TOP && in->mouseAction <= GV_MOUSE_MOVE &&
         (in->mouseObject->flags & (GV_GOB_FLAG_MOVEABLE | GV_GOB_FLAG_RESIZEABLE));
}

void capture(GVInstance* in, HWND window) {
  SetCapture(window);
  in->stateFlags |= GV_STATE_CAPTURE;
}

}  // namespace

void GVGridvaleCtrl::SetMouseEventArgs(int x, int y, int32_t row, GVGobRecord* object) {
  GVInstance* in = instance_;
  // Right-to-left tree styles measure x from the right edge.
  if ((in->style & GV_STYLE_RIGHT_TO_LEFT) &&
      (in->presentationStyle == GV_PRESENTATION_TREE || in->presentationStyle == GV_PRESENTATION_GRID_TREE)) {
    RECT window = {};
    GetWindowRect(window_, &window);
    x = (window.right - window.left - 2 * GetSystemMetrics(SM_CXBORDER)) - x;
  }
  in->eventArgs[0] = static_cast<uint32_t>(x);
  in->eventArgs[1] = static_cast<uint32_t>(y);
  in->eventArgs[2] = static_cast<uint32_t>(row >= 0 && row < rowCount(in) ? row + 1 : 0);
  const GVColumnGobRecord* column = asColumn(object);
  wchar_t* name = gvObjectNameCopy(in, object, column ? column->columnNumber : 0);
  gvTakeEventText(in, name);
  in->eventArgs[3] = word(name);
}

LRESULT GVGridvaleCtrl::NotifyHost(int code, bool* gone) {
  GVInstance* in = instance_;
  HWND window = window_;
  const LRESULT answer = gvNotify(in, code);
  *gone = !gvIsLiveInstance(in, window);
  return *gone ? 0 : answer;
}

LRESULT GVGridvaleCtrl::FireMouseEvent(int code, int x, int y, bool* gone) {
  GVGobRecord* object = nullptr;
  int32_t row = -1;
  gvHitTest(instance_, x, y, &object, &row, nullptr, nullptr, nullptr);
  // While the host handles the event, the clicked row and object (messages 1336 and
  // 1335) are those under the point; the caller forgets them afterwards.
  instance_->clickedRow = row;
  instance_->clickedObject = object;
  SetMouseEventArgs(x, y, row, object);
  return NotifyHost(code, gone);
}

LRESULT GVGridvaleCtrl::OnRButton(int code, int x, int y) {
  bool gone = false;
  const LRESULT answer = FireMouseEvent(code, x, y, &gone);
  if (!gone) forgetClicked(instance_);
  return answer;
}

void GVGridvaleCtrl::ClickCurrentCell(int x, int y) {
  GVInstance* in = instance_;
  GVColumnGobRecord* column = currentColumn(in);
  GVPaintService* paint = report_->PaintService();
  if (!column || !paint) return;
  // The cell services find the current cell where the last paint drew it.
  if (window_ && IsWindow(window_)) UpdateWindow(window_);
  switch (column->editStyle & GV_EDIT_STYLE_MASK) {
    case GV_EDIT_STYLE_CHECKBOX:
      paint->CheckBoxHit(x, y);
      break;
    case GV_EDIT_STYLE_RADIOBUTTONS:
      paint->RadioButtonHit(x, y);
      break;
    case GV_EDIT_STYLE_DDLB:
    case GV_EDIT_STYLE_DDDW:
      paint->DropDownHit(x, y);
      break;
    default:
      break;
  }
}

LRESULT GVGridvaleCtrl::OnLButtonDown(WPARAM keys, int x, int y) {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !report_ || !window) return 0;
  in->lastClickTime = GetMessageTime();
  if (BeginPreviewMarginDrag(x, y)) return 1;

  // A row shown only in part is scrolled into view first; the point moves with it.
  int32_t row = gvRowAtPoint(in, x, y);
  in->clickedRow = row;
  GVTableData* data = in->rowData;
  if (row >= 0 && data && scrollManager_ && in->detailBand && row > data->firstShownRow &&
      !(in->stateFlags & GV_STATE_PRINT_PREVIEW)) {
    const int32_t top = gvReportToClientY(in, in->detailBand, gvRowYOffset(data, row), 1);
    if (top + gvRowHeight(data, row) > in->detailBand->layout[3]) {
      scrollManager_->ScrollToRow(row + 1);
      if (!gvIsLiveInstance(in, window)) return 0;
      y += gvReportToClientY(in, in->detailBand, gvRowYOffset(data, row), 1) - top;
    }
  }

  GVGobRecord* object = nullptr;
  GVBandRecord* band = nullptr;
  int16_t bandTop = 0;
  RECT hitRect = {0, 0, 0, 0};
  int32_t hitRow = -1;
  gvHitTest(in, x, y, &object, &hitRow, &band, &bandTop, &hitRect);
  if (hitRow >= 0) row = hitRow;
  GVColumnGobRecord* column = band == in->detailBand ? asColumn(object) : nullptr;
  if (object && object->kind == GV_GOB_BUTTON) {
    in->pressedButton = object;
    in->pressedRow = row;
    if (in->renderer) in->renderer->Invalidate(window, &hitRect, FALSE);
  }
  if (object && !column) in->clickedObject = object;

  bool hostTook = false;
  if (in->eventMask & kMaskClicked) {
    SetMouseEventArgs(x, y, row, object);
    bool gone = false;
    hostTook = NotifyHost(GV_NOTIFY_CLICKED, &gone) != 0;
    if (gone) return 0;
  }
  if (!object && row < 0) {
    forgetClicked(in);
    return 1;
  }

  const bool preview = (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  const bool rightPane = in->splitOffset > 0 && x > in->splitOffset;
  const bool paneChanged = rightPane != ((in->paintFlags & GV_PAINT_RIGHT_PANE) != 0);
  bool placeEditor = false;
  if (!hostTook && !preview && row >= 0 && data) {
    in->evalRow = row;
    const int32_t current = data->currentRow;
    if (!(column && canEditClickedColumn(in, row, column))) {
      // A click that takes no cell moves only the row, when the host agrees.
      if (row != current) {
        const int allowed = report_->FireRowFocusChanging(current, row);
        if (!gvIsLiveInstance(in, window)) return 0;
        if (allowed) {
          report_->ChangeCurrentRow(row, current, 1);
          if (!gvIsLiveInstance(in, window)) return 0;
          if (in->renderer) in->renderer->Update(window);
        }
      }
    } else if (current != row || currentColumn(in) != column || paneChanged) {
      GVEvalRowScope scope(in, row);
      if (gvGobIsVisible(in, &column->head)) {
        // The pane clicked in is the one the cell is edited in.
        if (rightPane) in->paintFlags |= GV_PAINT_RIGHT_PANE;
        else in->paintFlags &= ~GV_PAINT_RIGHT_PANE;
        const int32_t lineRow = row - column->rowInDetail;
        report_->MoveEditControl(lineRow, gvItemOfColumn(in, column->columnNumber, lineRow), 1);
        if (!gvIsLiveInstance(in, window)) return 0;
        placeEditor = true;
      }
    } else {
      placeEditor = true;
    }
  }

  if (!preview) {
    if (placeEditor) gvPlaceEditControl(in);
    HWND editor =
        in->editWindow && IsWindow(in->editWindow) && IsWindowVisible(in->editWindow) ? in->editWindow : window;
    if (GetFocus() != editor) SetFocus(editor);
    if (!gvIsLiveInstance(in, window)) return 0;
    // The click reaches the cell's edit style only on the cell it moved to.
    if (!hostTook && column && currentColumn(in) == column && data && data->currentRow == row) {
      ClickCurrentCell(x, y);
      if (!gvIsLiveInstance(in, window)) return 0;
    }
  }

  // Drags: a row edge, an object's handle, or cells. The cursor logic tells which; a
  // click may come without the cursor having been set for its point.
  gvUpdateCursor(in, x, y);
  if (in->mouseAction == GV_MOUSE_COLUMN_RESIZE && !(in->stateFlags & GV_STATE_CAPTURE)) {
    // A grid column's right edge in the header: its resize line follows the mouse.
    gvUpdateCellSelection(report_, x, 0);
    capture(in, window);
  } else if (onRowEdge(in) && !(in->stateFlags & GV_STATE_CAPTURE)) {
    BeginRowResize(y, row);
    capture(in, window);
  } else if (onObjectHandle(in) && !in->pressedButton && !(in->stateFlags & GV_STATE_CAPTURE)) {
    BeginObjectDrag(x, y, row);
    capture(in, window);
  } else if (column && !hostTook && !(in->stateFlags & GV_STATE_CAPTURE)) {
    // Cells are selected by dragging over them; Shift and Ctrl clicks extend or add
    // at once, a plain click selects nothing.
    dragAnchorRow_ = row;
    dragAnchor_ = {x, y};
    dragKeys_ = keys;
    selecting_ = (keys & (MK_SHIFT | MK_CONTROL)) != 0;
    if (selecting_) {
      gvBeginCellSelection(this, keys, x, y);
    } else {
      ClearSelectedCells();
    }
    capture(in, window);
  } else {
    ClearSelectedCells();
  }
  forgetClicked(in);
  return 0;
}

void GVGridvaleCtrl::EndDrag(int x, int y) {
  GVInstance* in = instance_;
  ReleaseCapture();
  in->stateFlags &= ~GV_STATE_CAPTURE;
  if (dragAnchorRow_ >= 0 && selecting_) gvEndCellSelection(this);
  dragAnchorRow_ = -1;
  selecting_ = false;
  // Object and column drags end with a notification: nothing is touched after it.
  const int16_t action = in->mouseAction;
  in->mouseAction = GV_MOUSE_NONE;
  if (action == GV_MOUSE_ROW_RESIZE) {
    in->mouseAction = action;
    EndRowResize(y);
  } else if (in->dragState) {
    in->mouseAction = action;
    ApplyObjectDrag();
  } else if (action == GV_MOUSE_COLUMN_RESIZE || action == GV_MOUSE_COLUMN_MOVE) {
    gvUpdateCellSelection(report_, x, 1);
    gvEndGridColumnDrag(report_);
  }
}

// A press on a margin marker of the preview's rulers drags that margin.
bool GVGridvaleCtrl::BeginPreviewMarginDrag(int x, int y) {
  GVInstance* in = instance_;
  if (!(in->stateFlags & GV_STATE_PRINT_PREVIEW) || (in->stateFlags & GV_STATE_CAPTURE)) return false;
  const int16_t kind = gvPreviewMarginAt(in, x, y);
  if (!kind) return false;
  in->previewDragKind = kind;
  gvBeginMarginDrag(in, x, y);
  in->modeFlags |= GV_MODE_PREVIEW_DRAG_PENDING;
  capture(in, window_);
  return true;
}

LRESULT GVGridvaleCtrl::OnLButtonUp(WPARAM, int x, int y) {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !report_ || !window) return 0;
  if (in->previewDragKind && (in->stateFlags & GV_STATE_CAPTURE)) {
    ReleaseCapture();
    in->stateFlags &= ~GV_STATE_CAPTURE;
    gvApplyMarginDrag(in, x, y);
    if (gvIsLiveInstance(in, window)) in->previewDragKind = 0;
    return 0;
  }
  gvUpdateCursor(in, x, y);
  GVGobRecord* object = nullptr;
  int32_t row = -1;
  gvHitTest(in, x, y, &object, &row, nullptr, nullptr, nullptr);
  if (in->pressedButton) {
    GVGobRecord* pressed = in->pressedButton;
    const bool same = object == pressed && row == in->pressedRow;
    in->lastObject = pressed;
    in->lastObjectRow = in->pressedRow;
    in->pressedButton = nullptr;
    in->pressedRow = -1;
    if (in->renderer) in->renderer->Invalidate(window, nullptr, FALSE);
    if (same) {
      if (in->stateFlags & GV_STATE_CAPTURE) {
        ReleaseCapture();
        in->stateFlags &= ~GV_STATE_CAPTURE;
      }
      ButtonAction(report_->FindGob(pressed));
      if (!gvIsLiveInstance(in, window)) return 0;
    }
  }
  LRESULT answer = 0;
  if (in->eventMask & kMaskButtonUp) {
    SetMouseEventArgs(x, y, row, object);
    bool gone = false;
    answer = NotifyHost(GV_NOTIFY_LBUTTON_UP, &gone);
    if (gone) return 0;
    if (answer) {
      if (in->stateFlags & GV_STATE_CAPTURE) {
        ReleaseCapture();
        in->stateFlags &= ~GV_STATE_CAPTURE;
      }
      dragAnchorRow_ = -1;
      selecting_ = false;
      return answer;
    }
  }
  if (in->stateFlags & GV_STATE_CAPTURE) EndDrag(x, y);
  return answer;
}

LRESULT GVGridvaleCtrl::OnLButtonDblClk(int x, int y) {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !report_ || !window) return 0;
  GVGobRecord* object = nullptr;
  GVBandRecord* band = nullptr;
  int32_t row = -1;
  gvHitTest(in, x, y, &object, &row, &band, nullptr, nullptr);
  if (in->eventMask & kMaskDoubleClick) {
    // While the host handles it, the clicked row and object (messages 1336 and 1335) are
    // those under the point, also when the click before was taken over (a drag start).
    in->clickedRow = row;
    in->clickedObject = object;
    SetMouseEventArgs(x, y, row, object);
    bool gone = false;
    const LRESULT answer = NotifyHost(GV_NOTIFY_DOUBLE_CLICKED, &gone);
    if (gone) return 0;
    if (answer) {
      forgetClicked(in);
      return 0;
    }
  }
  // On the current cell the edit style reacts as to a click.
  GVTableData* data = in->rowData;
  GVColumnGobRecord* column = band == in->detailBand ? asColumn(object) : nullptr;
  if (!(in->stateFlags & GV_STATE_PRINT_PREVIEW) && column && data && data->currentRow == row &&
      currentColumn(in) == column) {
    ClickCurrentCell(x, y);
    if (!gvIsLiveInstance(in, window)) return 0;
  }
  forgetClicked(in);
  return 0;
}

LRESULT GVGridvaleCtrl::OnMouseMove(WPARAM keys, int x, int y) {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !report_ || !window) return 0;
  if (!(keys & MK_LBUTTON) && (in->stateFlags & GV_STATE_CAPTURE)) {
    // The button went up outside the window.
    ReleaseCapture();
    in->stateFlags &= ~GV_STATE_CAPTURE;
    if (in->mouseAction == GV_MOUSE_COLUMN_RESIZE) gvEndGridColumnDrag(report_);
    if (in->dragState) {
      KcPoolFree(in->pool, in->dragState);
      in->dragState = nullptr;
      in->dragObject = nullptr;
    }
    if (dragAnchorRow_ >= 0 && selecting_) gvEndCellSelection(this);
    // A margin drag that ended outside is dropped; its line goes with the repaint.
    in->previewDragKind = 0;
    in->modeFlags &= ~GV_MODE_PREVIEW_DRAG_PENDING;
    in->mouseAction = GV_MOUSE_NONE;
    dragAnchorRow_ = -1;
    selecting_ = false;
    if (in->renderer) in->renderer->Invalidate(window, nullptr, FALSE);
  }
  GVGobRecord* object = nullptr;
  int32_t row = -1;
  RECT hitRect = {0, 0, 0, 0};
  gvHitTest(in, x, y, &object, &row, nullptr, nullptr, &hitRect);
  SetMouseEventArgs(x, y, row, object);
  bool gone = false;
  const LRESULT answer = NotifyHost(GV_NOTIFY_MOUSE_MOVE, &gone);
  if (gone) return 0;
  UpdateTip(object, row, &hitRect);

  if (in->stateFlags & GV_STATE_CAPTURE) {
    if (in->previewDragKind) {
      gvTrackMarginLine(in, x, y);
    } else if (in->mouseAction == GV_MOUSE_ROW_RESIZE) {
      TrackRowResize(y);
    } else if (in->dragState) {
      TrackObjectDrag(x, y);
    } else if (in->mouseAction == GV_MOUSE_COLUMN_RESIZE || in->mouseAction == GV_MOUSE_COLUMN_MOVE) {
      gvUpdateCellSelection(report_, x, 0);
    } else if (dragAnchorRow_ >= 0) {
      if (!selecting_) {
        selecting_ = true;
        gvBeginCellSelection(this, dragKeys_, dragAnchor_.x, dragAnchor_.y);
      }
      gvExtendCellSelection(this, x, y);
    }
  }
  return answer;
}
