// Popups: the message tip and the control frame, shown at once or after a delay, closed
// by the conditions their flags name through thread keyboard and mouse hooks, and freed
// with their windows.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_popups.h"
#include "module/dv_module.h"
#include "ui/kxwnd.h"

namespace {

const wchar_t kClass[] = L"CKX_Popup";
constexpr UINT_PTR kAutoCloseTimer = 1000;
constexpr int kTextLimit = 512;

int g_popups = 0;
std::vector<HWND> g_keyboard, g_mouse;
HHOOK g_keyboardHook = nullptr, g_mouseHook = nullptr;
class Popup;
std::map<UINT_PTR, Popup*> g_delayed;

LRESULT CALLBACK KeyboardHook(int code, WPARAM key, LPARAM info) {
  const HHOOK hook = g_keyboardHook;
  // A popup that closes in the call leaves the list: the walk is over a copy, and each
  // window is asked only while it lives.
  const std::vector<HWND> windows = g_keyboard;
  if (code == HC_ACTION)
    for (HWND window : windows)
      if (IsWindow(window)) SendMessageW(window, WM_KEYDOWN, 0, 0);
  return CallNextHookEx(hook, code, key, info);
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM info) {
  const HHOOK hook = g_mouseHook;
  const std::vector<HWND> windows = g_mouse;
  if (code == HC_ACTION && info) {
    const POINT screen = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info)->pt;
    for (HWND window : windows) {
      if (!IsWindow(window)) continue;
      POINT point = screen;
      ScreenToClient(window, &point);
      SendMessageW(window, static_cast<UINT>(message), 0, MAKELPARAM(point.x, point.y));
    }
  }
  return CallNextHookEx(hook, code, message, info);
}

void Enlist(std::vector<HWND>& list, HHOOK& hook, int type, HOOKPROC procedure, HWND window) {
  list.push_back(window);
  if (!hook) hook = SetWindowsHookExW(type, procedure, nullptr, GetCurrentThreadId());
}

void Delist(std::vector<HWND>& list, HHOOK& hook, HWND window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  if (list.empty() && hook) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
}

bool Empty(const RECT& box) { return box.right <= box.left || box.bottom <= box.top; }

class Popup : public KXWnd {
 public:
  Popup() {
    if (g_popups++ == 0)
      RegisterClass(kClass, CS_HREDRAW | CS_VREDRAW, kxdv::Module(), LoadIconW(nullptr, IDI_APPLICATION),
                    LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW - 1, 0, 0);
  }
  ~Popup() override {
    for (auto it = g_delayed.begin(); it != g_delayed.end();) {
      if (it->second == this) {
        KillTimer(nullptr, it->first);
        it = g_delayed.erase(it);
      } else {
        ++it;
      }
    }
    if (shownWindow_) {
      Delist(g_mouse, g_mouseHook, shownWindow_);
      Delist(g_keyboard, g_keyboardHook, shownWindow_);
    }
    if (ownFont_) DeleteObject(ownFont_);
    if (--g_popups == 0) UnregisterClassW(kClass, kxdv::Module());
  }

  virtual void Show() = 0;

  // Shows now, or when the delay's timer fires.
  void Arm(uint32_t delay) {
    if (delay == 0) {
      Show();
      return;
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, delay, Delayed);
    if (timer) g_delayed[timer] = this;
    else Show();
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE && (flags_ & KX_POPUP_CLOSE_DEACTIVATE)) PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_CLOSE:
        DestroyWindow(window);
        return 0;
      case WM_KEYDOWN:
        if (closeOnFocusLoss_) {
          HWND focus = GetFocus();
          if (focus && focus != window && !IsChild(window, focus)) PostMessageW(window, WM_CLOSE, 0, 0);
        } else if (flags_ & KX_POPUP_CLOSE_KEY) {
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
      case WM_TIMER:
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      case WM_MOUSEMOVE:
        if (!Empty(keepOpen_)) {
          POINT point{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
          ClientToScreen(window, &point);
          RECT own{};
          GetWindowRect(window, &own);
          if (!PtInRect(&keepOpen_, point) && !PtInRect(&own, point)) PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        POINT point{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
        ClientToScreen(window, &point);
        RECT own{};
        GetWindowRect(window, &own);
        if (flags_ & KX_POPUP_CLOSE_OUTSIDE_CLICK) {
          if (!PtInRect(&own, point)) PostMessageW(window, WM_CLOSE, 0, 0);
        } else if (flags_ & KX_POPUP_CLOSE_CLICK) {
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
      }
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wparam);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_DESTROY:
        OnDestroy();
        break;
      default:
        break;
    }
    return KXWnd::WindowProc(message, wparam, lparam);
  }

 protected:
  // The window at the popup rectangle, its font, its timer and its place in the lists.
  void MakeWindow(HWND owner, HWND control) {
    if (FAILED(Create(kClass, L"", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0, owner, nullptr,
                      kxdv::Module())))
      return;
    MoveWindow(window, popup_.left, popup_.top, popup_.right - popup_.left, popup_.bottom - popup_.top, FALSE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    if (control) {
      RECT client{};
      GetClientRect(window, &client);
      MoveWindow(control, 0, 0, client.right, client.bottom, TRUE);
    }
    if (!font_) {
      NONCLIENTMETRICSW metrics{};
      metrics.cbSize = sizeof(metrics);
      if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font_ = ownFont_ = CreateFontIndirectW(&metrics.lfStatusFont);
      if (!font_) font_ = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    }
    SendMessageW(control ? control : window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (autoClose_) SetTimer(window, kAutoCloseTimer, autoClose_, nullptr);
    shownWindow_ = window;
    if ((flags_ & KX_POPUP_CLOSE_KEY) || closeOnFocusLoss_)
      Enlist(g_keyboard, g_keyboardHook, WH_KEYBOARD, KeyboardHook, window);
    if (!Empty(keepOpen_) || (flags_ & (KX_POPUP_CLOSE_CLICK | KX_POPUP_CLOSE_OUTSIDE_CLICK)))
      Enlist(g_mouse, g_mouseHook, WH_MOUSE, MouseHook, window);
  }
  void Notify(HWND owner, uint32_t id, uint32_t code, HWND control, HMENU menu) {
    if (!owner || !IsWindow(owner)) return;
    KX_PopupNotify notice{window, id, code, control, menu};
    SendMessageW(owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
  }
  virtual void Paint() {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
  }
  virtual void OnDestroy() {}
  // The owner went before a delayed show: the popup frees itself (and gives a control
  // back its input).
  virtual void Abandon() { delete this; }
  virtual HWND Owner() const = 0;

  RECT keepOpen_{};
  RECT popup_{};
  uint32_t flags_ = 0;
  int closeOnFocusLoss_ = 0;
  uint32_t autoClose_ = 0;
  HFONT font_ = nullptr;
  HFONT ownFont_ = nullptr;
  HWND shownWindow_ = nullptr;

 private:
  static void CALLBACK Delayed(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto found = g_delayed.find(timer);
    if (found == g_delayed.end()) return;
    Popup* popup = found->second;
    g_delayed.erase(found);
    if (!IsWindow(popup->Owner())) popup->Abandon();
    else popup->Show();
  }
};

class PopupMessage final : public Popup {
 public:
  explicit PopupMessage(const KX_PopupMessageInfo& info) : info_(info) {
    keepOpen_ = info.keepOpen;
    flags_ = info.flags;
    autoClose_ = info.autoClose;
    if (info.text) {
      text_ = info.text;
    } else if (info.textId) {
      // The string is read into a buffer of 512 characters: longer ones are cut.
      wchar_t buffer[kTextLimit] = {};
      LoadStringW(info.module, info.textId, buffer, kTextLimit);
      text_ = buffer;
    }
    info_.text = nullptr;
  }
  void Show() override {
    MakeWindow(info_.owner, nullptr);
    if (!window) {
      delete this;
      return;
    }
    Notify(info_.owner, info_.id, KX_POPUP_SHOWN, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int width = metrics.tmAveCharWidth * static_cast<int>(text_.size()) + 3, height = metrics.tmHeight + 4;
    const int x = info_.anchorX, y = info_.anchorY;
    RECT box;
    if (flags_ & KX_POPUP_ABOVE_RIGHT) box = {x - width, y - height, x, y};
    else if (flags_ & KX_POPUP_ABOVE_CENTRE) box = {x - width / 2, y - height, x - width / 2 + width, y};
    else if (flags_ & KX_POPUP_ABOVE_LEFT) box = {x, y - height, x + width, y};
    else if (flags_ & KX_POPUP_BELOW_RIGHT) box = {x - width, y, x, y + height};
    else if (flags_ & KX_POPUP_BELOW_CENTRE) box = {x - width / 2, y, x - width / 2 + width, y + height};
    else box = {x, y, x + width, y + height};
    popup_ = box;
    MoveWindow(window, box.left, box.top, width, height, TRUE);
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text_.size());
    if (message == WM_GETTEXT) {
      // wParam counts the terminator: 0 leaves room for nothing, and nothing is copied.
      if (wparam == 0 || !lparam) return 0;
      const size_t count = std::min(text_.size(), static_cast<size_t>(wparam) - 1);
      auto* buffer = reinterpret_cast<wchar_t*>(lparam);
      text_.copy(buffer, count);
      buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    return Popup::WindowProc(message, wparam, lparam);
  }

 private:
  HWND Owner() const override { return info_.owner; }
  void Paint() override {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH background = GetSysColorBrush(COLOR_INFOBK);
    FillRect(dc, &client, background);
    HGDIOBJ old = SelectObject(dc, font_);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT text = client;
    text.left += 2;
    text.bottom -= 1;
    const UINT format = (flags_ & KX_POPUP_TOP_LEFT_TEXT) ? DT_LEFT | DT_TOP | DT_NOPREFIX
                                                          : DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX;
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text, format);
    SelectObject(dc, old);
    EndPaint(window, &paint);
  }

  KX_PopupMessageInfo info_;
  std::wstring text_;
};

class PopupControl final : public Popup {
 public:
  explicit PopupControl(const KX_PopupControlInfo& info)
      : info_(info), className_(info.className ? info.className : L""), text_(info.text ? info.text : L"") {
    keepOpen_ = info.keepOpen;
    popup_ = info.popup;
    flags_ = info.flags & ~static_cast<uint32_t>(KX_POPUP_CLOSE_FOCUS_LOSS);
    closeOnFocusLoss_ = (info.flags & KX_POPUP_CLOSE_FOCUS_LOSS) ? 1 : 0;
    autoClose_ = info.autoClose;
    font_ = info.font;
    control_ = info.control;
    info_.className = nullptr;
    info_.text = nullptr;
  }
  void Show() override {
    if (!control_) {
      control_ = CreateWindowExW(info_.exStyle, className_.c_str(), text_.c_str(), info_.style, popup_.left, popup_.top,
                                 popup_.right - popup_.left, popup_.bottom - popup_.top, info_.owner, info_.menu,
                                 info_.module, info_.parameter);
      Notify(info_.owner, info_.id, KX_POPUP_SHOWN, control_, info_.menu);
    }
    MakeWindow(info_.owner, control_);
    if (!window) {
      Abandon();
      return;
    }
    if (control_) {
      SetParent(control_, window);
      EnableWindow(control_, TRUE);
    }
  }
  void DisableUntilShown() {
    if (control_) EnableWindow(control_, FALSE);
  }

 private:
  HWND Owner() const override { return info_.owner; }
  void OnDestroy() override { Notify(info_.owner, info_.id, KX_POPUP_DESTROYED, control_, info_.menu); }
  void Abandon() override {
    if (control_ && IsWindow(control_)) EnableWindow(control_, TRUE);
    delete this;
  }

  KX_PopupControlInfo info_;
  std::wstring className_, text_;
  HWND control_ = nullptr;
};

}  // namespace

extern "C" void CreatePopupMessage(void*, const KX_PopupMessageInfo* info) {
  if (!info) return;
  try {
    auto* popup = new PopupMessage(*info);
    popup->Arm(info->showDelay);
  } catch (...) {
  }
}

extern "C" void CreatePopupControl(void*, const KX_PopupControlInfo* info) {
  if (!info) return;
  try {
    auto* popup = new PopupControl(*info);
    if (info->showDelay) popup->DisableUntilShown();
    popup->Arm(info->showDelay);
  } catch (...) {
  }
}
