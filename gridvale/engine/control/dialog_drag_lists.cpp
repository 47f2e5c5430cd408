/*
 * Compiles small list reports from generated syntax text, hosts each in a control window over a
 * frame static of the dialog, and changes the rows as the user drags. gvDragListMake comes first
 * and hands back the instance and window that the other functions take. During a drag
 * gvDragListTrack turns the mouse position into a target row, which is the `before` that
 * gvDragListInsert and gvDragListMove expect. Strings returned by the report calls go back to the
 * list's pool once read.
 */
#include "control/dialog_drag_lists_internal.h"

#include <wchar.h>

#include <algorithm>

#include "control/control_create.h"
#include "control/control_object.h"
#include "control/report_ops.h"
#include "control/window_items.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "rowdata/visible_rows.h"

namespace {

constexpr size_t kItemChars = 389;
constexpr uint32_t kMaskEnter = 0x80, kMaskDoubleClicked = 0x8000, kMaskClicked = 0x10000;
constexpr int32_t kPrimary = 0;

// A null lParam is replaced by the list's window, so the dialog can tell which list sent the
// notification.
LRESULT CALLBACK listNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t dialog) {
  // The lists' notifications go to the dialog as a parent's would.
  return SendMessageW(reinterpret_cast<HWND>(static_cast<uintptr_t>(dialog)), message, wParam,
                      lParam ? lParam : reinterpret_cast<LPARAM>(window));
}

// The source of a list report whose text column is named `name` and is `width`
// thousandths wide; with `orderColumn` a one-letter column `name`_order follows it.
std::wstring listSource(const wchar_t* name, bool orderColumn, int width) {
  const std::wstring font = L" font.face=\"Tahoma\" font.height=\"-8\" font.weight=\"400\" background.mode=\"1\"";
  const std::wstring column = name, order = column + L"_order";
  // The detail height has to equal kGVDragListRowUnits and the other bands stay at height 0, or
  // the slots computed in gvDragListTrack would drift away from the drawn rows.
  std::wstring text =
      L"release 17;\r\ngridvale(units=2 processing=0 nouserprompt=yes)\r\n"
      L"header(height=0) detail(height=166) summary(height=0) footer(height=0)\r\n"
      L"table(column=(type=char(390) name=" +
      column + L" dbname=\"" + column + L"\")";
  if (orderColumn) text += L" column=(type=char(1) name=" + order + L" dbname=\"" + order + L"\")";
  text += L")\r\n";
  const int orderWidth = 300;
  // With width 2000 and an order column the text gets 2000 - 300 - 80 = 1620, and the order column
  // runs from 1660 to 1960. Without one the text gets 1960. Narrow frames still get 200.
  const int first = orderColumn ? std::max(width - orderWidth - 80, 200) : std::max(width - 40, 200);
  text += L"column(band=detail id=1 x=\"20\" y=\"10\" height=\"146\" width=\"" + std::to_wstring(first) + L"\" name=" +
          column + L" tabsequence=10 border=\"0\"" + font + L")\r\n";
  if (orderColumn)
    text += L"column(band=detail id=2 x=\"" + std::to_wstring(first + 40) + L"\" y=\"10\" height=\"146\" width=\"" +
            std::to_wstring(orderWidth) + L"\" name=" + order + L" tabsequence=20 edit.limit=1 border=\"0\"" + font +
            L")\r\n";
  for (const wchar_t* marker : {L"rectangle(band=foreground x=\"0\" y=\"0\" height=\"20\" width=\"1000\" name=r1",
                                L"rectangle(band=foreground x=\"0\" y=\"-52\" height=\"104\" width=\"41\" name=r2",
                                L"rectangle(band=foreground x=\"959\" y=\"-52\" height=\"104\" width=\"41\" name=r3"})
    text += std::wstring(marker) + L" visible=\"0\" brush.color=\"0\" pen.color=\"0\")\r\n";
  return text;
}

}  // namespace

GVInstance* gvDragListMake(HWND dialog, int frameId, int id, const wchar_t* name, bool orderColumn, HWND* window,
                           int resolution, bool enter) {
  HWND frame = GetDlgItem(dialog, frameId);
  RECT place{};
  GetWindowRect(frame, &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  // Pixels become thousandths of an inch: a frame 220 wide with a 17 pixel scroll bar at
  // resolution 96 gives (220 - 17 - 4) * 1000 / 96 = 2072.
  const int clientWidth = (place.right - place.left - GetSystemMetrics(SM_CXVSCROLL) - 4) * 1000 / resolution;
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* list = gvCompile(listSource(name, orderColumn, clientWidth).c_str(), error, nullptr, nullptr);
  if (!list) return nullptr;
  HWND control =
      gvCreateControl(GV_WINDOW_CLASS_REPORT, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
                      place.left, place.top, place.right - place.left, place.bottom - place.top, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, list);
  // No window has taken over the compiled instance at this point, so it is destroyed here.
  if (!control) {
    gvDestroyInstance(list);
    return nullptr;
  }
  // Placed right after the frame in the z-order, which is also the tab order, so the list inherits
  // the frame's place among the controls.
  SetWindowPos(control, frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(frame, SW_HIDE);
  list->eventMask |= kMaskClicked | kMaskDoubleClicked | (enter ? kMaskEnter : 0);
  gvSetHostCallback(list, &listNotice, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog)));
  *window = control;
  return list;
}

void gvDragListModify(GVInstance* list, const std::wstring& text) {
  if (!list || !list->report) return;
  if (wchar_t* failed = gvReportModify(list->report, text.c_str())) KcPoolFree(list->pool, failed);
}

std::wstring gvDragListItem(GVInstance* list, int32_t row, int32_t column) {
  wchar_t* text = nullptr;
  int32_t length = 0;
  std::wstring out;
  if (!list || !list->report) return out;
  if (gvGetItemStringEx(list->report, row, column, kPrimary, 0, &text, &length, nullptr, nullptr) == 0 && text)
    out.assign(text, static_cast<size_t>(length));
  if (text) KcPoolFree(list->pool, text);
  return out;
}

void gvDragListInsert(GVInstance* list, HWND window, int32_t before, const std::wstring& text, const wchar_t* order) {
  const int32_t count = gvReportRowCount(list->report);
  // Position 0 stands for the end: with 3 rows, `before` 4 becomes 0, while 3 goes in ahead of the
  // last row. Nothing is laid out here, so callers follow their inserts with gvDragListRefresh.
  const int32_t row = gvReportInsertRow(list->report, before > count ? 0 : before, 0);
  if (row < 1) return;
  gvWindowSetItem(window, row, 1, GV_ITEM_VALUE_STRING, text.substr(0, kItemChars).c_str());
  if (order) gvWindowSetItem(window, row, 2, GV_ITEM_VALUE_STRING, order);
}

void gvDragListMove(GVInstance* list, HWND window, int32_t row, int32_t before) {
  if (before == row || before == row + 1) return;
  const int32_t count = gvReportRowCount(list->report);
  // The target counts rows as if the moved one were already gone. With 5 rows, row 2 before 5
  // passes 4, row 4 before 2 passes 2, and row 2 before 6 passes 0 for the end.
  gvReportRowsTransfer(list->report, row, row, kPrimary, list->report,
                       before > count ? 0
                       : before > row ? before - 1
                                      : before,
                       kPrimary, 1);
  gvDragListRefresh(list, window);
}

void gvDragListEdit(HWND dialog, GVGridvaleCtrl* control, GVInstance* instance, GVInstance* list, HWND window,
                    int32_t row) {
  if (!control || !list || !list->report || row < 1 || row > gvReportRowCount(list->report)) return;
  wchar_t* text = gvInstanceStrDup(instance, gvDragListItem(list, row, 1).c_str());
  if (!text) return;
  // The dialog replaces this pointer on OK and leaves the old string alone, so comparing the two
  // tells whether there is a second string to free.
  wchar_t* edited = text;
  const int answer = control->ModifyExpressionDialog(dialog, nullptr, &edited, 0);
  // The report may have been destroyed while the dialog ran its message loop; its pool is then out
  // of reach, so neither string is freed here.
  if (!gvIsKnownInstance(instance)) return;
  if (answer > 0 && IsWindow(window)) gvWindowSetItem(window, row, 1, GV_ITEM_VALUE_STRING, edited ? edited : L"");
  if (edited && edited != text) KcPoolFree(instance->pool, edited);
  KcPoolFree(instance->pool, text);
}

void gvDragListRefresh(GVInstance* list, HWND window) {
  if (!list || !list->report) return;
  gvRunLayout(list->report, nullptr, 0);
  gvComputeVisibleRows(list, 1);
  if (window && IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
}

// gvDragListTrack shows the marker but does not hide it, so callers do that here when it returns
// false or the drag ends.
void gvDragListHideMarker(GVInstance* list) { gvDragListModify(list, L"r1.visible=0 r2.visible=0 r3.visible=0"); }

bool gvDragListTrack(HWND dialog, HWND window, GVInstance* list, int resolution, POINT point, int32_t* row) {
  if (!list || !list->report || !window) return false;
  MapWindowPoints(dialog, window, &point, 1);
  RECT client{};
  GetClientRect(window, &client);
  if (!PtInRect(&client, point)) return false;
  int32_t slot = 0;
  *row = 1;
  if (gvReportRowCount(list->report) > 0) {
    auto describeNumber = [&](const wchar_t* request) {
      wchar_t* text = gvReportDescribe(list->report, request);
      const long value = text ? wcstol(text, nullptr, 10) : 0;
      if (text) KcPoolFree(list->pool, text);
      return static_cast<int32_t>(value);
    };
    const int32_t first = describeNumber(L"gridvale.firstrowonpage");
    const int32_t last = describeNumber(L"gridvale.lastrowonpage");
    if (first >= 1) {
      // Adding half a row picks the nearest row boundary. At resolution 96, y 30 is 312
      // thousandths, and (312 + 83) / 166 gives slot 2, whose line is drawn at 332.
      slot = (std::max<int>(point.y, 0) * 1000 / resolution + kGVDragListRowUnits / 2) / kGVDragListRowUnits;
      // With rows 5 to 9 on the page, slot 7 would mean row 12; it is cut to slot 5, row 10, just
      // past the last.
      if (first + slot > last + 1) slot = last + 1 - first;
      *row = first + slot;
    }
  }
  wchar_t text[160];
  swprintf(text, 160, L"r1.visible=1 r2.visible=1 r3.visible=1 r1.y=%d r2.y=%d r3.y=%d", slot * kGVDragListRowUnits,
           slot * kGVDragListRowUnits - 52, slot * kGVDragListRowUnits - 52);
  gvDragListModify(list, text);
  return true;
}
