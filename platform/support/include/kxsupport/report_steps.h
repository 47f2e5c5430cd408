// The report-control steps of the dialog watcher (kxsupport/dialog_script.h) as a host runs
// them on the dialog's thread (header only). The host gives the few calls on a report
// control that it reaches its own way (ReportCells); the steps are read and done here:
//   ID@R,C=TEXT   types TEXT into cell R,C (the cell made current, the text put into its
//                 editor) and accepts it (message 1338); a refusal is the control's box
//   ?ID@R,C       records `ID@R,C: TEXT`
//   ?ID@*         records `ID@R: CELL<TAB>CELL...` for each row (`ID@*: no rows` for none)
//   ID@+R         inserts an empty row before row R (0 appends)
//   ID@-R         deletes row R
//   ID@R!         double-clicks row R (in its first column) with the mouse; the clicks are
//                 posted, so that a dialog the double-click opens takes the next part
//   ID@R>ID2@S    drags row R with the mouse onto row S of control ID2, a shown control
//                 of the dialog (S past the last row: below it; S 0: outside both controls)
// A step that cannot be done records `ID@...: ` and the reason.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include <functional>
#include <string>

namespace kxsupport {

struct ReportCells {
  // The control's describe answer for one path ("?" or empty for none).
  std::function<std::wstring(HWND control, const std::wstring& path)> describe;
  // The item's text into `text`: 0 or more when read, negative when the cell does not exist
  // or the window is no report control.
  std::function<int32_t(HWND control, int32_t row, int32_t column, std::wstring* text)> get;
  // Makes the cell current: 0 when it is.
  std::function<int32_t(HWND control, int32_t row, int32_t column)> setCurrent;
  // Puts the text into the current cell's editor: 0 or more when taken.
  std::function<int32_t(HWND control, const std::wstring& text)> setEditText;
};

namespace report_steps {

constexpr UINT kInsertRow = 1312, kDeleteRow = 1307, kRowCount = 1320, kAcceptText = 1338;

inline bool ReadNumber(const std::wstring& text, size_t* at, long* value) {
  const size_t start = *at;
  long number = 0;
  while (*at < text.size() && iswdigit(text[*at]) && *at - start < 9) number = number * 10 + (text[(*at)++] - L'0');
  if (*at == start) return false;
  *value = number;
  return true;
}

inline long DescribedNumber(const ReportCells& cells, HWND control, const wchar_t* path) {
  const std::wstring text = cells.describe ? cells.describe(control, path) : std::wstring();
  return wcstol(text.c_str(), nullptr, 10);
}

// Report units in pixels of the screen: 1 pixels, 2 thousandths of an inch, 3 thousandths
// of a centimetre, 0 the report's own units (a quarter of the average character width
// across, an eighth of its height down: 2 pixels down at the system font).
inline int Pixels(long value, long units) {
  HDC screen = GetDC(nullptr);
  const int perInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  switch (units) {
    case 1:
      return static_cast<int>(value);
    case 2:
      return MulDiv(static_cast<int>(value), perInch, 1000);
    case 3:
      return MulDiv(static_cast<int>(value), perInch, 2540);
    default:
      return static_cast<int>(value) * 2;
  }
}

// The client point of row `row` in the control's first column: in the upper quarter of the
// row when it is shown (a drop there lands before the row), below the last row past it
// (kept inside the client).
inline POINT RowPoint(const ReportCells& cells, HWND control, long row) {
  const long units = DescribedNumber(cells, control, L"gridvale.units");
  const int header = Pixels(DescribedNumber(cells, control, L"gridvale.header.height"), units);
  int height = Pixels(DescribedNumber(cells, control, L"gridvale.detail.height"), units);
  if (height < 1) height = 1;
  long first = DescribedNumber(cells, control, L"gridvale.firstrowonpage");
  if (first < 1) first = 1;
  RECT client{};
  GetClientRect(control, &client);
  long y = header + (row - first) * static_cast<long>(height) + height / 4;
  if (y >= client.bottom) y = client.bottom - 2;
  if (y < 0) y = 0;
  return POINT{client.right > 16 ? 8 : client.right / 2, static_cast<LONG>(y)};
}

inline LPARAM PointParam(POINT at) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(at.x)), static_cast<WORD>(static_cast<SHORT>(at.y)));
}

// The mouse button goes down on the control at `at` (client coordinates of `control`).
inline void Press(HWND control, POINT at, UINT message) {
  POINT screen = at;
  ClientToScreen(control, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageW(control, WM_MOUSEMOVE, 0, PointParam(at));
  SendMessageW(control, message, MK_LBUTTON, PointParam(at));
}

// The mouse moves to the screen point and the button comes up there: the messages go to the
// window that captured the mouse, else to the window under the point.
inline void Release(POINT screen, bool withMove) {
  SetCursorPos(screen.x, screen.y);
  HWND window = GetCapture();
  if (!window) window = WindowFromPoint(screen);
  if (!window) return;
  POINT at = screen;
  ScreenToClient(window, &at);
  if (withMove) SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, PointParam(at));
  SendMessageW(window, WM_LBUTTONUP, 0, PointParam(at));
}

// A control of the dialog (or of its shown sheet page) by id.
struct ControlSearch {
  int id;
  HWND found;
};
inline BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(child) != search->id || !IsWindowVisible(child)) return TRUE;
  search->found = child;
  return FALSE;
}
inline HWND FindControl(HWND dialog, int id) {
  if (HWND found = GetDlgItem(dialog, id)) return found;
  ControlSearch search = {id, nullptr};
  EnumChildWindows(dialog, &MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline long Rows(HWND control) { return static_cast<long>(SendMessageW(control, kRowCount, 0, 0)); }

}  // namespace report_steps

// Runs one step (as the watcher hands it: `ID@...` or `?ID@...`) on `control` of `dialog`.
inline void RunReportStep(const ReportCells& cells, HWND dialog, HWND control, const std::wstring& step,
                          const std::function<void(const std::wstring&)>& output) {
  using namespace report_steps;
  const bool query = !step.empty() && step[0] == L'?';
  const std::wstring text = query ? step.substr(1) : step;
  const size_t at = text.find(L'@');
  const std::wstring id = text.substr(0, at), rest = at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
  auto fail = [&](const std::wstring& reason) { output(id + L"@" + rest.substr(0, rest.find(L'=')) + L": " + reason); };
  if (!control || !IsWindow(control)) return fail(L"no such control");
  if (query && rest == L"*") {
    const long rows = Rows(control);
    const long columns = DescribedNumber(cells, control, L"gridvale.column.count");
    if (rows <= 0) return output(id + L"@*: no rows");
    for (long row = 1; row <= rows; ++row) {
      std::wstring line = id + L"@" + std::to_wstring(row) + L": ";
      for (long column = 1; column <= columns; ++column) {
        std::wstring cell;
        if (cells.get && cells.get(control, row, column, &cell) < 0) cell = L"?";
        line += (column > 1 ? L"\t" : L"") + cell;
      }
      output(line);
    }
    return;
  }
  size_t pos = 0;
  long row = 0, column = 0;
  if (!query && !rest.empty() && (rest[0] == L'+' || rest[0] == L'-')) {
    pos = 1;
    if (!ReadNumber(rest, &pos, &row) || pos != rest.size()) return fail(L"bad step");
    if (rest[0] == L'+') {
      if (row > Rows(control) + 1 || SendMessageW(control, kInsertRow, 0, row) <= 0) return fail(L"no such row");
    } else if (row < 1 || row > Rows(control) || SendMessageW(control, kDeleteRow, 0, row) < 0) {
      return fail(L"no such row");
    }
    return;
  }
  if (!ReadNumber(rest, &pos, &row)) return fail(L"bad step");
  if (!query && pos < rest.size() && rest[pos] == L'!') {
    if (pos + 1 != rest.size()) return fail(L"bad step");
    if (row < 1 || row > Rows(control)) return fail(L"no such row");
    // The first click as a user's (a control that starts a drag on it captures the mouse,
    // and the button comes up there); the second is posted, so that a dialog the
    // double-click opens runs in the dialog's own loop, answered by the watcher's next part.
    const POINT point = RowPoint(cells, control, row);
    POINT screen = point;
    ClientToScreen(control, &screen);
    Press(control, point, WM_LBUTTONDOWN);
    Release(screen, false);
    PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(point));
    PostMessageW(control, WM_LBUTTONUP, 0, PointParam(point));
    return;
  }
  if (!query && pos < rest.size() && rest[pos] == L'>') {
    const size_t second = rest.find(L'@', pos + 1);
    long targetId = 0, targetRow = 0;
    size_t idAt = pos + 1, rowAt = second == std::wstring::npos ? rest.size() : second + 1;
    if (second == std::wstring::npos || !ReadNumber(rest, &idAt, &targetId) || idAt != second ||
        !ReadNumber(rest, &rowAt, &targetRow) || rowAt != rest.size())
      return fail(L"bad step");
    HWND target = FindControl(dialog, static_cast<int>(targetId));
    if (!target || !IsWindowVisible(target)) return fail(L"no such control");
    if (row < 1 || row > Rows(control)) return fail(L"no such row");
    Press(control, RowPoint(cells, control, row), WM_LBUTTONDOWN);
    POINT screen{};
    if (targetRow > 0) {
      screen = RowPoint(cells, target, targetRow);
      ClientToScreen(target, &screen);
    } else {
      // Outside both controls: the corner of the dialog's client farthest from them.
      RECT box{};
      GetClientRect(dialog, &box);
      screen = POINT{box.right - 2, box.bottom - 2};
      ClientToScreen(dialog, &screen);
      RECT one{}, two{};
      GetWindowRect(control, &one);
      GetWindowRect(target, &two);
      if (PtInRect(&one, screen) || PtInRect(&two, screen)) {
        screen = POINT{2, 2};
        ClientToScreen(dialog, &screen);
      }
    }
    Release(screen, true);
    return;
  }
  if (pos >= rest.size() || rest[pos] != L',') return fail(L"bad step");
  ++pos;
  if (!ReadNumber(rest, &pos, &column)) return fail(L"bad step");
  if (query) {
    if (pos != rest.size()) return fail(L"bad step");
    std::wstring cell;
    const int32_t read = cells.get ? cells.get(control, row, column, &cell) : -1;
    if (read < 0) return fail(L"no such cell");
    return output(id + L"@" + rest + L": " + cell);
  }
  if (pos >= rest.size() || rest[pos] != L'=') return fail(L"bad step");
  std::wstring cell;
  if (!cells.get || cells.get(control, row, column, &cell) < 0 || !cells.setCurrent ||
      cells.setCurrent(control, row, column) != 0)
    return fail(L"no such cell");
  if (!cells.setEditText || cells.setEditText(control, rest.substr(pos + 1)) < 0) return fail(L"not taken");
  SendMessageW(control, kAcceptText, 0, 0);
}

}  // namespace kxsupport
