// Drop-down list cells: the arrow button, clicks on it, and placing, showing and hiding
// the list window.
//
// The arrow shows on every cell of a column whose edit style asks for it always (the
// use-as-border bit), else on the current cell only; a column that shows its list
// always has no button.
#include <algorithm>

#include "control/cell_selection.h"
#include "control/paint_cells.h"
#include "control/paint_cells_internal.h"
#include "control/paint_service.h"
#include "expr/attr_eval.h"
#include "layout/theme_draw.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_fontlink.h"
#include "model/gridvale.h"
#include "rowdata/code_tables.h"
#include "rowstore/table_data.h"

using namespace gvcells;

namespace {

// The owner class whose window is told when its list shows or hides.
constexpr wchar_t kStaticClass[] = L"kxgvstnet170";
// Sent to an owner of that class with wParam 1 after its list is shown and 0 after it is hidden.
// The owner's answer becomes the result of ShowList.
constexpr UINT kStaticListShown = 1026;
constexpr int kListOpening = 2327;
// The event mask bit that lets the host be asked before a list opens. Without it kListOpening is
// not sent and the list opens at once.
constexpr uint32_t kListOpeningEvent = 0x1000000u;

// The result is in GV_DDLB_ bits whichever drop-down style the column has, so the code using it
// tests only those. No record gives 0, which reads as no options.
uint32_t OptionsOf(const GVColumnGobRecord* record) {
  return record ? GVDropDownService::MapOptions(record->editStyle) : 0;
}

bool IsDropDown(const GVColumnGobRecord* record) {
  return record && (record->editStyle & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW));
}

// The screen's extent: the work area, or the virtual screen with several monitors.
SIZE ScreenExtent() {
  // The rectangle starts zeroed, so if the query fails on a single monitor the extent is 0 by 0
  // rather than garbage.
  RECT work = {0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SIZE extent = {std::clamp<LONG>(work.right - work.left, -32767, 32767),
                 std::clamp<LONG>(work.bottom - work.top, -32767, 32767)};
  if (GetSystemMetrics(SM_CMONITORS) > 1)
    extent = {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  return extent;
}

bool RightToLeftWindow(HWND window) { return window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL); }

// This is the column's own direction, separate from a mirrored window. Placing the list honours
// either one, while the side the button stands on follows the column alone.
bool RightToLeft(const GVColumnGobRecord* record) { return record && (record->head.flags & GV_GOB_FLAG_RIGHTTOLEFT); }

// Only a dddw column with settings can give a percentage. 0 means the list keeps the width of its
// cell.
int PercentWidth(const GVColumnGobRecord* record) {
  if (!record || !(record->editStyle & GV_EDIT_STYLE_DDDW) || !record->editSettings) return 0;
  return static_cast<const GVDddwSettings*>(record->editSettings)->percentWidth;
}

// The text a drop-down cell shows: a ddlb value's display text from the code table.
std::wstring DisplayText(GVInstance* instance, int32_t row, GVColumnGobRecord* record) {
  std::wstring text = ItemText(instance, row, record);
  // The text is looked up as a code. With no table, no matching entry or no display text in the
  // entry, the raw text stays and is shown as it is.
  if (record->editStyle & GV_EDIT_STYLE_DDLB) {
    if (GVCodeTable* table = gvBuildValueList(instance, record->columnNumber))
      if (const GVCodeEntry* entry = gvValueListFind(table, text.c_str(), 0))
        if (entry->display) text = entry->display;
  }
  return text == GV_CODE_NULL_TEXT ? std::wstring() : text;
}

}  // namespace

// Translates a dddw style word into ddlb bits so that the rest of the class needs one set of
// tests. The low 16 bits are kept and the three options are moved over one by one; other high bits
// are dropped. A word without the dddw bit comes back unchanged.
uint32_t GVDropDownService::MapOptions(uint32_t word) {
  if (!(word & GV_EDIT_STYLE_DDDW)) return word;
  uint32_t mapped = word & 0xFFFFu;
  if (word & GV_DDDW_ALLOWEDIT) mapped |= GV_DDLB_ALLOWEDIT;
  if (word & GV_DDDW_SHOWLIST) mapped |= GV_DDLB_SHOWLIST;
  if (word & GV_DDDW_USEASBORDER) mapped |= GV_DDLB_USEASBORDER;
  return mapped;
}

int GVDropDownService::ShowsButton(uint32_t mapped, int isCurrentCell) {
  // An always visible list wins over use-as-border, so this test has to come first.
  if (mapped & GV_DDLB_SHOWLIST) return 0;
  return (mapped & GV_DDLB_USEASBORDER) || isCurrentCell ? 1 : 0;
}

// Measures the button for a cell; hit testing, the text rectangle and the drawing all start from
// these numbers. For example, a cell 20 high with a 17 wide bar and borders of 2 gives height 18,
// innerHeight 14 and innerWidth 13. A null cell leaves the metrics in their initial state.
void GVDropDownService::ButtonMetrics(const RECT* cell, GVDropDownMetrics* metrics) {
  if (!metrics) return;
  *metrics = GVDropDownMetrics{};
  if (!cell) return;
  GVPaintService* service = report_->PaintService();
  SIZE bar = {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL)};
  RECT widths = {0, 0, 0, 0};
  // The bar size goes in as system pixels and is handed over by pointer, so the service can adjust
  // it before it is read back.
  if (service) service->BorderWidths(0, &widths, &bar);
  metrics->barWidth = std::max<int>(1, bar.cx);
  metrics->barHeight = bar.cy;
  metrics->height = std::max<int>(1, cell->bottom - cell->top - 2);
  const int h = metrics->height;
  // Low buttons get a thinner border so that a face remains: height 3 leaves 1 inside and height 4
  // leaves 2. Below 3 no border is set here.
  if (h == 3 || h == 4) {
    metrics->borderX = metrics->borderY = 1;
  } else if (h > 4) {
    SIZE border = {2, 2};
    if (service) service->BorderWidths(0, &widths, &border);
    metrics->borderX = border.cx;
    metrics->borderY = border.cy;
    // A border too thick for the height is cut back to leave at least one pixel. With height 5 and
    // a border of 3 the inside would be -1; (5 - 1) / 2 gives a border of 2 and an inside of 1.
    if (h - 2 * metrics->borderY < 1) metrics->borderX = metrics->borderY = (h - 1) / 2;
  }
  metrics->innerHeight = h - 2 * metrics->borderY;
  metrics->innerWidth = metrics->barWidth - 2 * metrics->borderX;
}

// Toggles the list of the current cell. A click in the cell opens or closes it, limited to the
// button when the cell allows typing; a click outside the cell can only close a list that is
// showing. 0 also comes back when the click is not for the drop-down.
int GVDropDownService::ButtonClick(int x, int y) {
  GVInstance* instance = report_->Instance();
  if (!CanEdit(instance)) return 0;
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  if (!IsDropDown(record)) return 0;
  const uint32_t options = OptionsOf(record);
  if (options & GV_DDLB_SHOWLIST) return 0;
  HWND list = instance->childList;
  RECT cell;
  if (!CurrentRect(current_, instance, x, &cell)) return 0;
  const POINT point = {x, y};
  const bool visible = list && IsWindowVisible(list);
  if (PtInRect(&cell, point)) {
    GVDropDownMetrics metrics;
    ButtonMetrics(&cell, &metrics);
    int width = GetSystemMetrics(SM_CXVSCROLL);
    GVPaintService* service = report_->PaintService();
    // At a zoom other than 1 the system width no longer matches the drawn button, so the measured
    // width is used with one pixel for the margin beside it.
    if (service && service->ZoomFactor() != 1.0) width = metrics.barWidth + 1;
    // In an editable cell the rest of the area belongs to the text, so a click there leaves the
    // list as it is, open or closed.
    if (options & GV_DDLB_ALLOWEDIT) {
      const bool onButton = RightToLeft(record) ? x <= cell.left + width : x >= cell.right - width;
      if (!onButton) return 0;
    }
  } else if (!visible) {
    return 0;
  }
  return ShowList(list, instance->editWindow, visible ? GV_DROPDOWN_HIDE : GV_DROPDOWN_SHOW);
}

// Gives the part of the cell left for the text beside the button. It answers only for the cell
// remembered in current_ from painting; for another cell, or one not painted, the rectangle is
// left untouched.
int GVDropDownService::TextRect(int32_t row, int column, RECT* rect, int minimumHeight) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnOf(instance, column);
  if (!rect || !IsDropDown(record)) return 0;
  if (current_.row != row || current_.column != column) return 0;
  // Pane 1 is used only in a split window where the cell was painted there and not in pane 0. If
  // it was painted in both, pane 0 wins.
  const int pane = instance->splitOffset > 0 && current_.painted[1] && !current_.painted[0] ? 1 : 0;
  if (!current_.painted[pane]) return 0;
  RECT cell = current_.rect[pane];
  const uint32_t options = OptionsOf(record);
  if ((options & GV_DDLB_ALLOWEDIT) && minimumHeight > 0 && cell.bottom - cell.top < minimumHeight)
    cell.bottom = cell.top + minimumHeight;
  if (!(options & GV_DDLB_SHOWLIST)) {
    GVDropDownMetrics metrics;
    ButtonMetrics(&cell, &metrics);
    // An editable cell gives up a sixth of the inner width more, the same extra that DrawButton
    // adds to its button. With barWidth 17 and innerWidth 13 that is 17 + 2 = 19 pixels.
    const int take = metrics.barWidth + ((options & GV_DDLB_ALLOWEDIT) ? metrics.innerWidth / 6 : 0);
    if (RightToLeft(record)) cell.left += take;
    else cell.right -= take;
  }
  *rect = cell;
  return 0;
}

int GVDropDownService::InvalidateRect(const RECT* rect) {
  GVInstance* instance = report_->Instance();
  if (!instance->window) return 0;
  InvalidateArea(instance, rect);
  return 1;
}

// Sizes the list window and moves it against the cell, in screen coordinates, without showing it.
// ShowList later positions it again from the owner window but keeps the size set here.
void GVDropDownService::PlaceList(int, const RECT* cell, int listHeight, int minimumHeight) {
  GVInstance* instance = report_->Instance();
  HWND list = instance->childList;
  if (!cell || !list || !instance->window) return;
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  const SIZE screen = ScreenExtent();
  POINT corners[2] = {{cell->left - 1, cell->top - 1}, {cell->right + 1, cell->bottom + 1}};
  MapWindowPoints(instance->window, nullptr, corners, 2);
  // Mapping from a mirrored window can swap the two x values, so min and max put left before right
  // again.
  RECT r = {std::min(corners[0].x, corners[1].x), corners[0].y, std::max(corners[0].x, corners[1].x), corners[1].y};
  const uint32_t word = record ? record->editStyle : 0;
  const bool allowEdit = ((word & GV_EDIT_STYLE_DDLB) && (word & GV_DDLB_ALLOWEDIT)) ||
                         ((word & GV_EDIT_STYLE_DDDW) && (word & GV_DDDW_ALLOWEDIT));
  if (allowEdit && minimumHeight > 0 && r.bottom - r.top < minimumHeight) r.bottom = r.top + minimumHeight;
  LONG top, height = listHeight + 1;
  // The list opens below unless it would pass the bottom of the screen. With a screen height of
  // 1040, a cell from 878 to 900 and a list of 200, 900 + 200 is too far, so top is 678. The extra
  // pixel in height makes it end at 879, overlapping the cell's edge by one; below the cell,
  // starting at bottom - 1 gives the same overlap.
  if (r.bottom + listHeight > screen.cy) {
    top = std::max<LONG>(0, r.top - listHeight);
  } else {
    top = r.bottom - 1;
  }
  LONG width = r.right - r.left;
  if (const int percent = PercentWidth(record)) width = width * percent / 100;
  LONG left = r.left;
  if (RightToLeftWindow(instance->window) || RightToLeft(record)) {
    // Right-to-left lists line up with the cell's right edge, so a wider list grows to the left
    // until it reaches 0.
    left = std::max<LONG>(0, r.right - width);
  } else if (left + width > screen.cx) {
    // A list that runs off the right side slides left first, and only one wider than the whole
    // screen is narrowed.
    left = screen.cx - width;
    if (left < 0) {
      left = 0;
      width = screen.cx;
    }
  }
  MoveWindow(list, left, top, width, height, TRUE);
}

// Shows or hides the list and tells an owner of the static class. The result is that owner's
// answer, the host's answer if it refused the opening, or 0.
int GVDropDownService::ShowList(HWND list, HWND owner, int command) {
  GVInstance* instance = report_->Instance();
  if (!list || !IsWindow(list)) return 0;
  wchar_t ownerClass[32] = {};
  if (owner) GetClassNameW(owner, ownerClass, 32);
  const bool staticOwner = lstrcmpW(ownerClass, kStaticClass) == 0;
  if (command == GV_DROPDOWN_HIDE) {
    int32_t row = -1;
    // current_ holds the cell from an earlier paint and the current cell may have changed since,
    // so row and column must both match before its rectangle is invalidated.
    if (GVColumnGobRecord* record = CurrentColumn(instance, &row))
      if (current_.row == row && current_.column == record->columnNumber && current_.painted[0])
        InvalidateArea(instance, &current_.rect[0]);
    ShowWindow(list, SW_HIDE);
    return staticOwner ? static_cast<int>(SendMessageW(owner, kStaticListShown, 0, 0)) : 0;
  }
  if (command != GV_DROPDOWN_SHOW) return 0;
  const SIZE screen = ScreenExtent();
  if (instance->eventMask & kListOpeningEvent) {
    // The window handle is copied before the notification because the host may destroy the control
    // while handling it. Afterwards the instance must not be read until gvIsLiveInstance has
    // confirmed it.
    const HWND window = instance->window;
    const int32_t answer = gvNotify(instance, kListOpening);
    if (!gvIsLiveInstance(instance, window)) return 0;  // the host destroyed the control
    // Any answer other than 0 stops the opening and goes back to the caller; the list stays
    // hidden.
    if (answer) return answer;
  }
  RECT listRect, ownerRect = {0, 0, 0, 0}, controlRect = {0, 0, 0, 0};
  GetWindowRect(list, &listRect);
  if (owner) GetWindowRect(owner, &ownerRect);
  if (instance->window) GetWindowRect(instance->window, &controlRect);
  const LONG width = listRect.right - listRect.left, height = listRect.bottom - listRect.top;
  LONG left = ownerRect.left;
  if (listRect.left < controlRect.left && listRect.left > ownerRect.left) left = listRect.left;
  LONG top = ownerRect.bottom;
  // Above the owner when there is no room below. For an owner from 900 to 920, a list 200 high and
  // a screen of 1040, top is 698; the final top + 1 puts the list at 699 to 899, one pixel clear
  // of the owner.
  if (top + height > screen.cy) top = std::max<LONG>(0, ownerRect.top - height - 2);
  int32_t row = -1;
  if (RightToLeftWindow(instance->window) || RightToLeft(CurrentColumn(instance, &row)))
    left = ownerRect.right - width + 4;
  if (left + width > screen.cx) left = screen.cx - width;
  // No activation here or in ShowWindow, so the keyboard focus stays where the user is typing.
  // SWP_NOSIZE keeps the width and height the list already has.
  SetWindowPos(list, HWND_TOPMOST, left - 2, top + 1, 0, 0, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOSIZE);
  ShowWindow(list, SW_SHOWNOACTIVATE);
  return staticOwner ? static_cast<int>(SendMessageW(owner, kStaticListShown, 1, 0)) : 0;
}

// Moves the list along with the edit field. Nothing happens without a current edit, row data, a
// placed edit rectangle (left of -1 means none), a drop-down column or a list window.
void GVDropDownService::RepositionList(int minimumHeight) {
  GVInstance* instance = report_->Instance();
  if (instance->currentEdit < 0 || !instance->rowData || instance->editRect.left == -1) return;
  int32_t row = -1;
  GVColumnGobRecord* record = CurrentColumn(instance, &row);
  HWND list = instance->childList;
  if (!IsDropDown(record) || !list) return;
  RECT cell = instance->editRect;
  RECT current;
  GetWindowRect(list, &current);
  // PlaceList adds one pixel to the height it is given, so one is taken off here. Otherwise the
  // list would grow by a pixel with each call.
  PlaceList(instance->currentEdit, &cell, current.bottom - current.top - 1, minimumHeight);
}

// Paints one cell in an order that matters: background and colours, selection, border, button,
// then text in what the button left over. Remembering the cell is what later lets clicks, the text
// rectangle and hiding find it.
void GVDropDownService::PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  if (!context || !context->dc || !cell || !IsDropDown(record)) return;
  RECT grown = *cell;
  // One pixel more on each side, so a cell whose border alone touches the painted area is still
  // drawn.
  InflateRect(&grown, 1, 1);
  if (Misses(context, &grown)) return;
  Remember(current_, instance, row, record, context, cell);
  HDC dc = context->dc;
  GVPaintService* service = report_->PaintService();
  const uint32_t options = OptionsOf(record);
  if (service) {
    service->SelectFont(record->font, context, 0, 0);
    service->SetBackground(&record->background, context, cell, 0.0, 0.0, 0.0);
  }
  const std::wstring text = DisplayText(instance, row, record);
  COLORREF colour = TextColour(instance, record);
  if (service) service->SetTextColor(static_cast<int32_t>(colour), context);
  ::SetTextColor(dc, colour);
  if (gvHasCellSelection(instance)) {
    gvPaintSelectedCells(report_, column, context);
    // Read back from the device, since painting the selection may have put another text colour in
    // place.
    colour = GetTextColor(dc);
  }
  const bool printing = (instance->stateFlags & GV_STATE_PRINTING) != 0;
  if ((!ThemeOf(instance) || printing) && service && gvEvalAttrLong(instance, record->border) == 0)
    service->DrawBorder(context, column, cell, 2, nullptr);
  const COLORREF back = GetBkMode(dc) == OPAQUE ? GetBkColor(dc) : GetSysColor(COLOR_WINDOW);
  RECT textRect = *cell;
  int32_t currentRow = -1;
  // All rows share the column's record, so matching the record alone would put a button on every
  // row; the row has to match too.
  const bool current = CurrentColumn(instance, &currentRow) == record && currentRow == row;
  // DrawButton shortens textRect, so the fill and the text below cannot run over the button.
  if (ShowsButton(options, current ? 1 : 0)) DrawButton(column, dc, options, &textRect, colour, 0, back);
  if (RightToLeft(record)) textRect.left += 1;
  else textRect.right -= 1;
  if (GetBkMode(dc) == OPAQUE) {
    HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &textRect, brush);
    DeleteObject(brush);
  }
  // The rectangle is already filled, so the text is drawn transparently and the mode put back
  // afterwards.
  const int mode = SetBkMode(dc, TRANSPARENT);
  const UINT flags = RightToLeft(record) ? DT_RTLREADING | DT_NOPREFIX | DT_RIGHT : DT_NOPREFIX;
  // A negative answer from the font-linked drawing falls back to plain DrawTextW with the same
  // rectangle and flags.
  if (KcDrawLinkedText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, flags) < 0)
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, flags);
  SetBkMode(dc, mode);
  GVPaintService::ForgetSelections(context);
}

// Draws the button at the cell's trailing edge, themed on screen or by hand otherwise, and cuts it
// off the caller's rectangle. With a right edge of 200, barWidth 17 and an extra of 2, the button
// spans 180 to 199 and the cell then ends at 180.
void GVDropDownService::DrawButton(GVGob* column, HDC dc, uint32_t options, RECT* cell, COLORREF, int selected,
                                   COLORREF background) {
  if (!dc || !cell || (options & GV_DDLB_SHOWLIST)) return;
  GVInstance* instance = report_->Instance();
  GVColumnGobRecord* record = ColumnRecord(column);
  GVDropDownMetrics m;
  ButtonMetrics(cell, &m);
  const int extra = (options & GV_DDLB_ALLOWEDIT) ? m.innerWidth / 6 : 0;
  const bool rtl = RightToLeft(record);
  RECT button;
  if (rtl) button = {cell->left + 1, cell->top + 1, cell->left + 1 + m.barWidth + extra, cell->bottom - 1};
  else button = {cell->right - m.barWidth - 1 - extra, cell->top + 1, cell->right - 1, cell->bottom - 1};
  GVCtrlDrawService* theme = ThemeOf(instance);
  if (theme && !(instance->stateFlags & GV_STATE_PRINTING)) {
    int32_t row = -1;
    const bool current = record && CurrentColumn(instance, &row) == record;
    theme->DrawDropDownButton(dc, current && IsHot(instance, row, record) ? 2 : 1, &button);
  } else {
    // The area one pixel wider in the background, the face, the bevel and the arrow.
    HBRUSH backBrush = CreateSolidBrush(background);
    RECT area = {button.left - 1, button.top - (selected ? 0 : 1), button.right, button.bottom + (selected ? 1 : 0)};
    FillRect(dc, &area, backBrush);
    DeleteObject(backBrush);
    RECT inner = button;
    InflateRect(&inner, -m.borderX, -m.borderY);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    GVPaintService* service = report_->PaintService();
    if (m.borderX >= 1 && service)
      service->GradientFill(dc, 1, &button, &inner, nullptr, GetSysColor(COLOR_BTNHIGHLIGHT),
                            GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    // Sizes the arrow by the tighter of width and height. An inside of 13 by 14 gives x = min(8,
    // 27) = 8, half = 4 and length = 7.
    const int x = std::min(std::max(2 * w / 3, 2), std::max(2 * h - 1, 2));
    const int half = x / 2;
    const int length = std::max(2 * half - 1, 2);
    if (length > 0 && half > 0) {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, pen);
      LONG start = inner.left + (w - length) / 2, end = start + length;
      // Each line is one pixel shorter at both ends, and LineTo leaves out its end point, so a
      // length of 7 draws rows of 7, 5, 3 and 1 pixels and the arrow points down.
      for (LONG y = inner.top + (h - half + 1) / 2; start < end; ++y, ++start, --end) {
        MoveToEx(dc, start, y, nullptr);
        LineTo(dc, end, y);
      }
      // The pen must be deselected before it is deleted, as GDI does not delete an object still
      // selected into a device context.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  if (rtl) cell->left = button.right;
  else cell->right = button.left;
}

// --- the paint service's slots and painter ------------------------------------------------

int GVPaintService::DropDownHit(int x, int y) { return dropDown_ ? dropDown_->ButtonClick(x, y) : 0; }
// Like the other slots here, this does nothing without a drop-down service: the answer is 0 and
// the rectangle keeps its values.
int GVPaintService::DropDownRect(int32_t row, int column, RECT* rect, int minHeight) {
  return dropDown_ ? dropDown_->TextRect(row, column, rect, minHeight) : 0;
}
int GVPaintService::InvalidateRect(const RECT* rect, GVGob*) { return dropDown_ ? dropDown_->InvalidateRect(rect) : 0; }
void GVPaintService::ShowDropDownList(int column, const RECT* cell, int listHeight, int minHeight) {
  if (dropDown_) dropDown_->PlaceList(column, cell, listHeight, minHeight);
}
// partner is the list window, editor the owner that is told, and message one of the GV_DROPDOWN_
// commands; other values are ignored.
int GVPaintService::DropDownListMessage(HWND partner, HWND editor, int message) {
  return dropDown_ ? dropDown_->ShowList(partner, editor, message) : 0;
}
void GVPaintService::PlaceEditDropDown(int minHeight) {
  if (dropDown_) dropDown_->RepositionList(minHeight);
}
void GVPaintService::PaintDropDownCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell) {
  if (dropDown_) dropDown_->PaintCell(context, row, column, cell);
}
