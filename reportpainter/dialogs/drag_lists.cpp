// The drag-and-drop column lists of the report-level dialogs.
#include "dialogs/drag_lists.h"

#include <cwchar>
#include <cwctype>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_variable.h"

namespace {

// Applies a modify text to a list; an error changes nothing.
void Modify(HWND list, const std::wstring& text) {
  // A control the template lacks gives a null window, so callers can pass the result of GetDlgItem
  // straight in.
  if (!list) return;
  // A non-null answer is the engine's error text, which belongs to the caller and is freed here
  // unread.
  if (wchar_t* error = GveModifyWindow(list, text.c_str())) GveFreeString(error);
}

// Reads a describe answer as a decimal number. No answer and an answer that starts with no digits
// both give 0, so 0 can also mean "unknown".
long Described(HWND list, const wchar_t* path) {
  wchar_t* answer = GveDescribeWindow(list, path);
  if (!answer) return 0;
  const long value = wcstol(answer, nullptr, 10);
  GveFreeString(answer);
  return value;
}

HWND Target(const GvDragLists* lists) { return GetDlgItem(lists->dialog, GV_LIST_TARGET); }

// Gives at least one part, and a text that ends in the separator gives an empty last part:
// "a\tb\t" splits into "a", "b" and "". Callers have to skip empty names.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t at) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (size_t end = text.find(at); end != std::wstring::npos; end = text.find(at, start)) {
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Copies the engine's text into a string so that the block can be released here; no answer reads
// as the empty text.
std::wstring DescribedText(HWND list, const std::wstring& request) {
  wchar_t* answer = GveDescribeWindow(list, request.c_str());
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

// The column (by number) clicked in a list: the engine's clicked column when it names one,
// else the column object of the list's detail under the mouse (1 when none is).
int ClickedColumn(HWND list, int pixelsPerInch) {
  // A positive number from the engine is taken as it is; the geometric search below runs only when
  // the engine names no column.
  const LRESULT known = SendMessageW(list, GV_MSG_CLICKED_COLUMN, 0, 0);
  if (known > 0) return static_cast<int>(known);
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(list, &at);
  const long units = Described(list, L"gridvale.units");
  // Object positions come in the report's own units, so the mouse position is converted first:
  // thousandths of an inch for 2, of a centimetre for 3, else pixels. At 96 pixels per inch, x =
  // 96 becomes 1000, 2540 or stays 96.
  const long x = units == 2 ? at.x * 1000L / pixelsPerInch : units == 3 ? at.x * 2540L / pixelsPerInch : at.x;
  for (const std::wstring& name : Split(DescribedText(list, L"gridvale.objects"), L'\t')) {
    if (name.empty()) continue;
    // One request asks for four properties, and the answers come back one to a line in the order
    // asked: type, id, x, width. Fewer than four lines means the object is passed over.
    const std::vector<std::wstring> answers =
        Split(DescribedText(list, name + L".type\t" + name + L".id\t" + name + L".x\t" + name + L".width\t"), L'\n');
    if (answers.size() < 4 || answers[0] != L"column") continue;
    const long left = wcstol(answers[2].c_str(), nullptr, 10), width = wcstol(answers[3].c_str(), nullptr, 10);
    // The right edge is excluded, so a point on the border of two adjoining columns belongs to the
    // right one.
    if (x >= left && x < left + width) return static_cast<int>(wcstol(answers[1].c_str(), nullptr, 10));
  }
  return 1;
}

// The drop marker is made of three objects, r1, r2 and r3, which pgvDragTrackList shows and moves
// together.
void HideMarker(HWND list) { Modify(list, L"r1.visible=0 r2.visible=0 r3.visible=0"); }

}  // namespace

void pgvDragListsOpen(GvDragLists* lists, HWND dialog, GvPainterContext* painter) {
  *lists = GvDragLists{};
  lists->dialog = dialog;
  lists->painter = painter;
  lists->cursor = LoadCursorW(kxgvd::Module(), MAKEINTRESOURCEW(GV_DRAG_CURSOR));
  HDC screen = GetDC(nullptr);
  lists->pixelsPerInch = static_cast<int16_t>(screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96);
  if (screen) ReleaseDC(nullptr, screen);
  // The value is a divisor in the unit conversions of this module, so zero or less is replaced by
  // 96.
  if (lists->pixelsPerInch <= 0) lists->pixelsPerInch = 96;
}

void pgvDragListsClose(GvDragLists* lists) {
  // The capture is released only if this dialog still holds it, so that another window's capture
  // is left alone when the dialog closes during a drag.
  if (lists->dragging && GetCapture() == lists->dialog) ReleaseCapture();
  lists->dragging = 0;
  // A cursor loaded from a resource is shared and needs no destroying.
  lists->cursor = nullptr;
}

void pgvDragListsBegin(GvDragLists* lists) {
  for (int id : {GV_LIST_TARGET, GV_LIST_SOURCE})
    if (HWND list = GetDlgItem(lists->dialog, id)) GveSetEventMask(list, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  Modify(Target(lists), L"gridvale.color=67108864");
}

void pgvDragListsFinish(GvDragLists* lists) {
  GvPainterContext* painter = lists->painter;
  if (painter && painter->canvas)
    if (KXDrawAttribute* font = kxDrawFont(painter->canvas, -8, 0, 400, 0, 0, 0, 0, 2, 2, L"Tahoma", 0))
      if (HFONT handle = kxDrawGetFontHandle(painter->canvas, font))
        for (int id : {113, 114})
          if (HWND text = GetDlgItem(lists->dialog, id))
            SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
  for (int id : {GV_LIST_TARGET, GV_LIST_SOURCE}) HideMarker(GetDlgItem(lists->dialog, id));
  if (HWND target = Target(lists)) {
    RECT client{};
    GetClientRect(target, &client);
    // Pixels become thousandths of an inch: a client width of 288 at 96 pixels per inch gives
    // 3000. r3 then goes to 10 + 3000 - 41 = 2969, where 10 is one pixel in the same units.
    const long width = static_cast<long>(client.right) * 1000 / lists->pixelsPerInch;
    Modify(target, L"r1.width=" + std::to_wstring(width) + L" r3.x=" +
                       std::to_wstring(1000 / lists->pixelsPerInch + width - 41));
  }
}

int32_t pgvListRowCount(HWND list) {
  const LRESULT count = list ? SendMessageW(list, GV_MSG_ROW_COUNT, 0, 0) : 0;
  return count > 0 ? static_cast<int32_t>(count) : 0;
}

// Rows count from 1. The buffer has one place more than `limit` for the terminator, and the result
// is cut at the first null. A missing list, a bad row or an engine failure gives the empty text,
// which looks the same as an empty cell.
std::wstring pgvListCell(HWND list, int32_t row, int32_t column, int limit) {
  if (!list || row < 1 || limit < 1) return L"";
  std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
  if (GveGetItemString(list, row, column, text.data(), limit + 1, 0, 0) < 0) return L"";
  text.resize(wcsnlen(text.c_str(), static_cast<size_t>(limit)));
  return text;
}

int pgvSetListCell(HWND list, int32_t row, int32_t column, const std::wstring& text) {
  return list && GveSetItemString(list, row, column, text.c_str()) >= 0 ? 1 : 0;
}

int32_t pgvAppendListRow(HWND list, const std::wstring& text) {
  // Inserting with row 0 appends; the engine answers with the number of the new row.
  const LRESULT row = list ? SendMessageW(list, GV_MSG_INSERT_ROW, 0, 0) : 0;
  if (row <= 0) return 0;
  pgvSetListCell(list, static_cast<int32_t>(row), 1, text);
  return static_cast<int32_t>(row);
}

void pgvHideDropMarker(HWND list) { HideMarker(list); }

int pgvDragBegin(GvDragLists* lists, int id) {
  HWND list = GetDlgItem(lists->dialog, id);
  if (!list || (id != GV_LIST_TARGET && id != GV_LIST_SOURCE)) return 0;
  // In the target list a click beyond column 1 starts no drag, which leaves the other columns free
  // for their own clicks.
  if (id == GV_LIST_TARGET && ClickedColumn(list, lists->pixelsPerInch) > 1) return 0;
  return pgvDragBeginList(lists, id);
}

// Records where the drag starts, selects the row and gives the dialog the mouse capture, so that
// later moves and the release reach pgvDragMouse even outside the lists. A click on no row leaves
// `row` at 0 and takes no capture.
int pgvDragBeginList(GvDragLists* lists, int id) {
  HWND list = GetDlgItem(lists->dialog, id);
  if (!list) return 0;
  lists->from = static_cast<int16_t>(id);
  const LRESULT row = SendMessageW(list, GV_MSG_CLICKED_ROW, 0, 0);
  lists->row = row > 0 ? static_cast<int32_t>(row) : 0;
  if (!lists->row) return 0;
  SendMessageW(list, GV_MSG_SELECT_ROW, 1, lists->row);
  GveSetActionCode(list, 1, 0);
  SetCapture(lists->dialog);
  lists->dragging = 1;
  int32_t drop = 0;
  // Shows the marker at once, before the first mouse move; the drop row is not needed yet.
  pgvDragTrack(lists, &drop, 1);
  return 1;
}

int pgvDragTrack(GvDragLists* lists, int32_t* dropRow, int marker, const POINT* point) {
  return pgvDragTrackList(lists, Target(lists), dropRow, marker, point);
}

// Turns a screen point into the row that the dragged row would stand before. Both the live marker
// and the final drop use it, so the row lands where the marker was.
int pgvDragTrackList(GvDragLists* lists, HWND target, int32_t* dropRow, int marker, const POINT* point) {
  *dropRow = 0;
  if (!target) return 0;
  POINT at{};
  if (point) at = *point;
  else GetCursorPos(&at);
  ScreenToClient(target, &at);
  RECT client{};
  GetClientRect(target, &client);
  const bool over = at.x >= 0 && at.x <= client.right && at.y >= 0 && at.y <= client.bottom;
  if (!over) {
    if (marker) HideMarker(target);
    return 0;
  }
  const long first = Described(target, L"GRIDVALE.FIRSTROWONPAGE");
  const long last = Described(target, L"GRIDVALE.LASTROWONPAGE");
  // Adding 83, half a row, rounds to the nearest gap between rows. At 96 pixels per inch y = 50
  // gives 520, then 603 / 166 = 3; with row 5 on top the drop row is 8.
  long pos = (static_cast<long>(at.y) * 1000 / lists->pixelsPerInch + 83) / GV_DRAG_ROW_HEIGHT;
  // An empty list reports no first row, so the drop goes in as row 1 with the marker at the top.
  if (first <= 0) {
    *dropRow = 1;
    pos = 0;
  } else {
    // Below the last visible row the gap right after it is used: with rows 5 to 10 on the page
    // `pos` is at most 6, which gives drop row 11.
    if (pos + first > last + 1) pos = last - first + 1;
    *dropRow = static_cast<int32_t>(first + pos);
  }
  if (marker) {
    // The marker's place counts from the top of the visible page, not from row 1. Gap 3 puts r1 at
    // 498 and the other two at 446.
    const long y = pos * GV_DRAG_ROW_HEIGHT;
    Modify(target, L"r1.visible=1 r2.visible=1 r3.visible=1 r1.y=" + std::to_wstring(y) + L" r2.y=" +
                       std::to_wstring(y - 52) + L" r3.y=" + std::to_wstring(y - 52));
  }
  return 1;
}

// Ends the drag and applies it. Within the target the row moves, from another list it is copied,
// and a target row released outside is deleted. A source row released outside changes nothing.
GvDropResult pgvDragDrop(GvDragLists* lists, const GvDropTransform& transform, const POINT* at, int limit) {
  if (GetCapture() == lists->dialog) ReleaseCapture();
  lists->dragging = 0;
  HWND target = Target(lists);
  HWND from = GetDlgItem(lists->dialog, lists->from);
  // Takes back the selection made at the start of the drag, while the row still has its old
  // number.
  if (from && lists->row > 0) SendMessageW(from, GV_MSG_SELECT_ROW, 0, lists->row);
  int32_t drop = 0;
  const int over = pgvDragTrack(lists, &drop, 0, at);
  GvDropResult result = GV_DROP_NONE;
  if (target && from && lists->row > 0) {
    if (over && lists->from == GV_LIST_TARGET) {
      // The gaps before and after the dragged row leave it where it is: for row 3, drops 3 and 4
      // are no move.
      if (drop != lists->row && drop != lists->row + 1) {
        // The engine counts the row to stand before among the rows left without the moved
        // one: a row moved down stands before the row that was `drop`.
        GveMoveOrCopyRows(target, lists->row, lists->row, 0, target, drop > lists->row ? drop - 1 : drop, 0, 1);
        result = GV_DROP_MOVED;
      }
    } else if (over) {
      std::wstring text = pgvListCell(from, lists->row, 1, limit);
      if (transform) text = transform(text);
      const int32_t count = pgvListRowCount(target);
      // A drop past the last row is passed as 0, which appends: with 5 rows, drop 6 becomes 0.
      const LRESULT row = SendMessageW(target, GV_MSG_INSERT_ROW, 0, drop > count ? 0 : drop);
      if (row > 0) {
        pgvSetListCell(target, static_cast<int32_t>(row), 1, text);
        result = GV_DROP_COPIED;
      }
    } else if (lists->from == GV_LIST_TARGET) {
      SendMessageW(target, GV_MSG_DELETE_ROW, 0, lists->row);
      result = GV_DROP_REMOVED;
    }
  }
  HideMarker(target);
  // The lists show the drop at once.
  for (HWND list : {target, from})
    if (list) UpdateWindow(list);
  // With row and list cleared, a later drop without a new drag finds nothing to move, copy or
  // delete.
  lists->row = 0;
  lists->from = 0;
  return result;
}

int pgvDragMouse(GvDragLists* lists, UINT message, LPARAM lparam, const GvDropTransform& transform,
                 GvDropResult* dropped, int limit) {
  if (dropped) *dropped = GV_DROP_NONE;
  // The mouse messages of a captured drag come in the dialog's client coordinates.
  POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  // WM_SETCURSOR carries a hit code and a message number in `lparam`, not a position, so there is
  // nothing to convert. The casts to short above keep positions left of or above the dialog
  // negative.
  if (message != WM_SETCURSOR) ClientToScreen(lists->dialog, &at);
  switch (message) {
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
      if (lists->dragging && message == WM_MOUSEMOVE) {
        int32_t drop = 0;
        pgvDragTrack(lists, &drop, 1, &at);
      }
      SetCursor(lists->dragging && lists->cursor ? lists->cursor : LoadCursorW(nullptr, IDC_ARROW));
      // The dialog procedure has to return TRUE for this result to count; for WM_SETCURSOR it
      // keeps Windows from setting its own cursor afterwards.
      SetWindowLongPtrW(lists->dialog, DWLP_MSGRESULT, 1);
      return 1;
    case WM_LBUTTONUP:
      // A release without a drag is left unhandled, so ordinary clicks go on to the dialog.
      if (!lists->dragging) return 0;
      {
        const GvDropResult result = pgvDragDrop(lists, transform, &at, limit);
        if (dropped) *dropped = result;
      }
      return 1;
    default:
      return 0;
  }
}

int pgvDragListsRead(GvDragLists* lists, GvExpressionCheck* check, int required, std::vector<std::wstring>* items) {
  items->clear();
  HWND target = Target(lists);
  if (!target) return 0;
  // A cell still being edited is not in the list's data until it is accepted, so this comes before
  // the rows are counted and read.
  const LRESULT accepted = SendMessageW(target, GV_MSG_ACCEPT_TEXT, 0, 0);
  const int32_t count = pgvListRowCount(target);
  if (required && (accepted < 0 || count == 0)) {
    pgvMessageBox(lists->painter, lists->dialog, MB_OK | MB_ICONERROR, 3969);
    SetFocus(target);
    return 0;
  }
  std::vector<std::wstring> texts;
  for (int32_t row = 1; row <= count; ++row) {
    std::wstring text = pgvListCell(target, row, 1);
    bool blank = true;
    for (wchar_t c : text) blank = blank && iswspace(c);
    // An empty cell counts as blank too, but only one that holds white space needs clearing.
    if (blank) {
      if (!text.empty()) pgvSetListCell(target, row, 1, L"");
      continue;
    }
    if (check && pgvCheckExpression(lists->painter, check, text.c_str(), lists->dialog, 0) == 0) {
      // The first invalid row ends the read, and `items` stays empty because it is filled only at
      // the end.
      GveSetCurrentCell(target, row, 1);
      SetFocus(target);
      return 0;
    }
    texts.push_back(text);
  }
  // The earlier test counts rows; this one catches a list whose rows are all blank.
  if (required && texts.empty()) {
    pgvMessageBox(lists->painter, lists->dialog, MB_OK | MB_ICONERROR, 3969);
    SetFocus(target);
    return 0;
  }
  *items = std::move(texts);
  return 1;
}

void pgvEditClickedRow(HWND dialog, GvPainterContext* painter, GvExpressionCheck* check, int kind, bool select) {
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  // Commits an open edit first, so that the expression dialog starts from what the user last
  // typed.
  SendMessageW(target, GV_MSG_ACCEPT_TEXT, 0, 0);
  const LRESULT row = SendMessageW(target, GV_MSG_CLICKED_ROW, 0, 0);
  if (row <= 0) return;
  if (select) SendMessageW(target, GV_MSG_SELECT_ROW, 1, row);
  const std::wstring was = pgvListCell(target, static_cast<int32_t>(row), 1);
  wchar_t* text = KcPoolStrDup(painter->pool, was.c_str(), painter->subPool);
  // The dialog gets the address of `text` and may point it at another block. `start` keeps the
  // copy made here, so both can be freed, and a block that was not replaced is freed once.
  wchar_t* start = text;
  if (pgvModifyComputeDialog(painter, dialog, check, &text, kind, nullptr) == 1 && text) {
    pgvSetListCell(target, static_cast<int32_t>(row), 1, text);
    if (text != start) KcPoolFree(painter->pool, text);
  }
  if (start) KcPoolFree(painter->pool, start);
  if (select) SendMessageW(target, GV_MSG_SELECT_ROW, 0, row);
}
