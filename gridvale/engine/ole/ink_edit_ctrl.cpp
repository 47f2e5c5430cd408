// The ink cell editor: the window procedure on the ink edit control's window
// (ink_edit_container.h).
#include <richedit.h>

#include <string>

#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "ole/call_guard.h"
#include "ole/ink_edit_container.h"

namespace {

constexpr wchar_t kEditorProperty[] = L"gvinkedit";
constexpr UINT kSimulatedKeyDown = 1280;
constexpr uint32_t kVerticalScrollBar = 0x1000000u;
constexpr uint32_t kHorizontalScrollBar = 0x2000000u;

// What the ink editor knows of the cell being edited; one set for the process, as only
// the focused cell is edited. It starts afresh when another cell is edited.
struct Recognition {
  GVColumnGobRecord* column = nullptr;
  int32_t row = -1;
  std::wstring before;  // the cell's text when the last recognition finished
  bool recognized = false;
  bool typed = false;          // a character was typed
  bool changedByUser = false;  // Backspace, a Delete that removes text, Ctrl+V, Ctrl+X
} state;

void follow(const GVInkEditCell& cell) {
  if (cell.column == state.column && cell.row == state.row) return;
  state = Recognition{};
  state.column = cell.column;
  state.row = cell.row;
}

GVInkEditSettings* settingsOf(const GVInkEditCell& cell) {
  if (!cell.column || !(cell.column->editStyle & GV_EDIT_STYLE_INKEDIT)) return nullptr;
  return static_cast<GVInkEditSettings*>(cell.column->editSettings);
}

std::wstring textOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool isButton(UINT message) { return message != WM_MOUSEMOVE; }

}  // namespace

GVInkEditCtrl::GVInkEditCtrl(HWND window, GVAxInkEdit* host)
    : window_(window), control_(GetParent(window)), host_(host) {}

LRESULT GVInkEditCtrl::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC old = host_ ? host_->OldProc() : nullptr;
  return old ? CallWindowProcW(old, window_, message, wParam, lParam) : 0;
}

LRESULT GVInkEditCtrl::ToControl(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  MapWindowPoints(window_, control_, &point, 1);
  return SendMessageW(control_, message, wParam, MAKELPARAM(point.x, point.y));
}

int GVInkEditCtrl::ShowScrollBars(const GVInkEditCell* cell) {
  if (!cell || !cell->column || !window_ || !IsWindow(window_)) return 0;
  SendMessageW(window_, EM_SHOWSCROLLBAR, SB_VERT, (cell->code & kVerticalScrollBar) ? 1 : 0);
  SendMessageW(window_, EM_SHOWSCROLLBAR, SB_HORZ, (cell->code & kHorizontalScrollBar) ? 1 : 0);
  return 1;
}

void GVInkEditCtrl::Changed(const GVInkEditCell& cell) {
  CKXInkEdit* ink = host_ ? host_->Edit() : nullptr;
  if (!suppressChanges_ && ink) {
    suppressChanges_ = true;
    const long alignment = cell.alignment == 1 || cell.alignment == 2 ? cell.alignment : 0;
    kxGuarded([&] {
      ink->put_TextColor(static_cast<long>(cell.textColor));
      ink->put_TextAlignment(alignment);
      return S_OK;
    });
    ShowScrollBars(&cell);
    suppressChanges_ = false;
  }
  const WPARAM change = MAKEWPARAM(GetDlgCtrlID(window_), EN_CHANGE);
  if (state.recognized) {
    state.recognized = false;
    std::wstring text = textOf(window_);
    if (text == state.before) return;
    const int limit = cell.column->limit;
    if (limit > 0 && static_cast<size_t>(limit) < text.size()) {
      DWORD start = 0, end = 0;
      SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      text.resize(static_cast<size_t>(limit));
      suppressChanges_ = true;
      SetWindowTextW(window_, text.c_str());
      suppressChanges_ = false;
      const DWORD caret = end > static_cast<DWORD>(limit) ? static_cast<DWORD>(limit) : end;
      SendMessageW(window_, EM_SETSEL, caret, caret);
    }
    SendMessageW(control_, WM_COMMAND, change, reinterpret_cast<LPARAM>(window_));
    return;
  }
  if (state.typed || state.changedByUser) {
    state.typed = state.changedByUser = false;
    SendMessageW(control_, WM_COMMAND, change, reinterpret_cast<LPARAM>(window_));
  }
}

LRESULT GVInkEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  GVInkEditCell cell;
  const bool hasCell = host_ && host_->Cell(&cell);
  if (hasCell) follow(cell);
  GVInkEditSettings* settings = hasCell ? settingsOf(cell) : nullptr;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool textMode = settings && settings->inkMode == 0;
  switch (message) {
    case WM_KILLFOCUS:
      // A stroke being collected keeps the cell.
      if (settings && (settings->flags & GV_INKEDIT_INK_BUSY)) return 0;
      [[fallthrough]];
    case WM_SETFOCUS:
    case WM_SETCURSOR:
      SendMessageW(control_, message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_MOUSEWHEEL:
      return SendMessageW(control_, message, wParam, lParam);
    case WM_GETOBJECT:
      // The report tells accessibility clients of the cell being edited.
      if (static_cast<LONG>(lParam) == OBJID_CLIENT)
        SendMessageW(control_, GV_MSG_EDITOR_CLIENT_OBJECT, wParam, reinterpret_cast<LPARAM>(window_));
      else SendMessageW(control_, GV_MSG_EDITOR_OBJECT, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_CONTEXTMENU:
      // The report's own menu, when it shows one.
      if (SendMessageW(control_, message, wParam, lParam)) {
        if (GetCapture() == window_) ReleaseCapture();
        return 0;
      }
      return PassOn(message, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (host_) host_->Request(GV_INK_REPORT_TOGGLE_DROPDOWN, wParam);
      SendMessageW(window_, WM_CHANGEUISTATE, 3, 0);
      return PassOn(message, wParam, lParam);
    case WM_SYSCHAR:
      if (host_ && host_->Request(GV_INK_REPORT_SYSCHAR, wParam)) return 0;
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_SYSCOMMAND:
      if (host_) host_->Request(GV_INK_REPORT_SYSCOMMAND, wParam);
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (ToControl(message, wParam, lParam) && isButton(message)) return 0;
      return PassOn(message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      // A button the report shows pressed is released by a click in the editor.
      if (host_) host_->Request(GV_INK_REPORT_CLEAR_PRESSED, 0);
      const DWORD time = static_cast<DWORD>(GetMessageTime());
      const bool doubleClick = lastClickTime_ && time != lastClickTime_ && time - lastClickTime_ < GetDoubleClickTime();
      lastClickTime_ = doubleClick ? 0 : time;
      const LRESULT result = PassOn(message, wParam, lParam);
      // The second click of a double click is the report's.
      if (doubleClick) ToControl(WM_LBUTTONDBLCLK, wParam, lParam);
      return result;
    }
    case WM_LBUTTONDBLCLK:
      return ToControl(message, wParam, lParam);
    case WM_KEYDOWN:
    case kSimulatedKeyDown:
    case WM_KEYUP: {
      const bool down = message != WM_KEYUP;
      // The host hears of a key pressed (not of one the report simulates, nor of one
      // going up), once.
      bool heard = message != WM_KEYDOWN;
      const auto keyEvent = [&] {
        if (!heard && host_) host_->Request(GV_INK_REPORT_KEY_EVENT, wParam);
        heard = true;
      };
      if (wParam == VK_BACK || wParam == VK_INSERT || wParam == VK_DELETE) {
        keyEvent();
        if (hasCell && cell.readOnly) return 0;
      }
      if (ctrl && (wParam == 'V' || wParam == 'v' || wParam == 'X' || wParam == 'x')) {
        keyEvent();
        // The report's own paste and cut, once, as the key goes up, in text mode; none
        // while the pen writes.
        if (message == WM_KEYUP && textMode) {
          state.changedByUser = true;
          SendMessageW(window_, wParam == 'V' || wParam == 'v' ? WM_PASTE : WM_CUT, 0, 0);
        }
        return 0;
      }
      if (down && wParam == VK_BACK) state.changedByUser = true;
      if (down && wParam == VK_DELETE) {
        DWORD start = 0, end = 0;
        SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (start != end || end < static_cast<DWORD>(GetWindowTextLengthW(window_))) state.changedByUser = true;
      }
      // Up on the first line and Down on the last leave the text for the row above or
      // below.
      const LRESULT line = SendMessageW(window_, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
      const bool outOfText = (wParam == VK_UP && line <= 0) ||
                             (wParam == VK_DOWN && line >= SendMessageW(window_, EM_GETLINECOUNT, 0, 0) - 1);
      const bool moves = wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_PRIOR || wParam == VK_NEXT ||
                         (ctrl && (wParam == VK_HOME || wParam == VK_END)) || outOfText ||
                         (wParam == VK_RETURN && !(host_ && host_->KeepsEnter()));
      if (moves) {
        // The report control moves the current cell; the ink edit never sees the key.
        if (down) SendMessageW(control_, WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      if (down && wParam == VK_DECIMAL) {
        keyEvent();
        // The keypad's decimal key types the report's separator where it is not '.'.
        const auto separator = static_cast<wchar_t>(host_ ? host_->Request(GV_INK_REPORT_DECIMAL, 0) : 0);
        if (separator && separator != L'.') {
          state.typed = true;
          PassOn(WM_CHAR, separator, lParam);
          return 0;
        }
      }
      if (down && wParam == VK_F4 && host_ && host_->Request(GV_INK_REPORT_TOGGLE_DROPDOWN, wParam)) return 0;
      if (down) keyEvent();
      return PassOn(message == kSimulatedKeyDown ? WM_KEYDOWN : message, wParam, lParam);
    }
    case WM_CHAR:
      if (hasCell && cell.readOnly) return 1;
      if (wParam == L'\t' || wParam == 27) return 0;
      if (wParam == L'\r' && !(host_ && host_->KeepsEnter())) return 0;
      // Ctrl+V and Ctrl+X are the key-up's (text mode) or nothing (ink mode).
      if (wParam == 22 || wParam == 24) return 0;
      // The keypad's decimal key typed the report's separator as it went down.
      if ((wParam == L',' || wParam == L'.') && GetKeyState(VK_DECIMAL) < 0 && (GetKeyState(VK_NUMLOCK) & 1)) {
        const auto separator = static_cast<wchar_t>(host_ ? host_->Request(GV_INK_REPORT_DECIMAL, 0) : 0);
        if (separator && separator != L'.') return 0;
      }
      state.typed = true;
      return PassOn(message, wParam, lParam);
    case GV_INK_REFLECTED_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      if (header->code == GV_INK_STROKE_STARTED && settings) settings->flags |= GV_INKEDIT_INK_BUSY;
      if (header->code == GV_INK_RECOGNIZED) {
        if (settings) settings->flags &= static_cast<uint16_t>(~GV_INKEDIT_INK_BUSY);
        state.recognized = true;
        state.before = textOf(window_);
      }
      if (header->code == GV_INK_RESIZE_REQUEST) ShowScrollBars(hasCell ? &cell : nullptr);
      return 0;
    }
    case GV_INK_REFLECTED_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) {
        if (hasCell) Changed(cell);
        return 0;
      }
      if (HIWORD(wParam) == EN_SETFOCUS) {
        ShowScrollBars(hasCell ? &cell : nullptr);
        return 0;
      }
      return SendMessageW(control_, WM_COMMAND, wParam, lParam);
    default:
      return PassOn(message, wParam, lParam);
  }
}

LRESULT CALLBACK gvInkEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* editor = static_cast<GVInkEditCtrl*>(GetPropW(window, kEditorProperty));
  if (message == GV_INKEDIT_ATTACH) {
    if (!editor) {
      auto* host = reinterpret_cast<GVAxInkEdit*>(lParam);
      editor = new GVInkEditCtrl(window, host);
      SetPropW(window, kEditorProperty, editor);
    }
    return 0;
  }
  if (!editor) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kEditorProperty);
    const LRESULT result = editor->WindowProc(message, wParam, lParam);
    delete editor;
    return result;
  }
  return editor->WindowProc(message, wParam, lParam);
}
