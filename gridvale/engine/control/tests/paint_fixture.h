// Pixel tests of painting: a report compiled from source shown in a control window
// (a visible child of a top-level window; Wine's null display driver shows nothing),
// painted by WM_PRINTCLIENT into a top-down 32-bpp DIB section pre-filled with
// RGB(255, 0, 255); pixels are read from the section's bits and the picture can be
// written as a 24-bit BMP to look at.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include <string>

#include "control/control_create.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxsupport/dib.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace painttest {

constexpr COLORREF kFill = kxsupport::kDibFill;

using Dib = kxsupport::Dib;

// The report source of a few bands and char columns in pixel units, with inline rows.
struct Source {
  std::wstring report = L"color=16777215";  // extra attributes of the gridvale clause
  std::wstring bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";
  std::wstring columns = L"column=(type=char(20) name=a dbname=\"a\")";
  std::wstring rows;  // DATA values, e.g. L"\"x\" \"y\""; empty: no rows
  std::wstring sections;
};

inline std::wstring TextOf(const Source& source) {
  std::wstring text = L"release 17;\r\ngridvale(units=1 processing=0 " + source.report + L")\r\n" + source.bands +
                      L"table(" + source.columns + L" retrieve=\"select a from t\")\r\n";
  if (!source.rows.empty()) text += L"data(" + source.rows + L")\r\n";
  return text + source.sections;
}

// The module set up once per test program (window classes registered).
inline void EnsureModule() {
  static const bool done = [] {
    gvModuleInit(GetModuleHandleW(nullptr));
    return true;
  }();
  (void)done;
}

inline LRESULT CALLBACK TopLevelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of the tests' own class.
inline HWND MakeTopLevel(int width, int height) {
  static const ATOM atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = TopLevelProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"gvPaintTestHost";
    return RegisterClassW(&windowClass);
  }();
  (void)atom;
  // Shown without taking the foreground: a test that needs the focus takes it itself.
  HWND window = CreateWindowExW(0, L"gvPaintTestHost", L"paint test", WS_OVERLAPPEDWINDOW, 0, 0, width + 40,
                                height + 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

// A window's class name.
inline std::wstring ClassOf(HWND window) {
  wchar_t buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return buffer;
}

// Runs the thread's pending messages. The pointer's own mouse messages are dropped: the
// tests post the mouse they mean, and a move the system makes for the resting pointer would
// come without the button a posted drag holds.
inline void Pump() {
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) {
    }
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// A mouse message at (x, y) posted to the window and run, as the user's mouse gives it.
inline void Post(HWND window, UINT message, WPARAM keys, int x, int y) {
  PostMessageW(window, message, keys, MAKELPARAM(x, y));
  Pump();
}

inline void Click(HWND window, int x, int y) {
  Post(window, WM_MOUSEMOVE, 0, x, y);
  Post(window, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  Post(window, WM_LBUTTONUP, 0, x, y);
}

// The left button pressed at (x1, y1), moved in four steps and released at (x2, y2).
inline void Drag(HWND window, int x1, int y1, int x2, int y2) {
  Post(window, WM_MOUSEMOVE, 0, x1, y1);
  Post(window, WM_LBUTTONDOWN, MK_LBUTTON, x1, y1);
  for (int step = 1; step <= 4; ++step)
    Post(window, WM_MOUSEMOVE, MK_LBUTTON, x1 + (x2 - x1) * step / 4, y1 + (y2 - y1) * step / 4);
  Post(window, WM_LBUTTONUP, 0, x2, y2);
}

// A control window over a report compiled from source, `width` x `height` client pixels.
class Control {
 public:
  Control(const std::wstring& source, int width = 200, int height = 100, uint32_t style = 0) {
    EnsureModule();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    error[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    this->error = error;
    if (!instance) return;
    parent = MakeTopLevel(width, height);
    window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, parent, nullptr, nullptr,
                             instance);
    if (!window) {
      gvDestroyInstance(instance);
      instance = nullptr;
    }
  }
  explicit Control(const Source& source, int width = 200, int height = 100, uint32_t style = 0)
      : Control(TextOf(source), width, height, style) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() {
    if (window && IsWindow(window)) DestroyWindow(window);
    if (parent) DestroyWindow(parent);
  }

  bool ok() const { return instance && window; }
  // The client size of the control.
  SIZE Client() const {
    RECT r = {};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  void Resize(int width, int height) { MoveWindow(window, 0, 0, width, height, TRUE); }
  // Paints the control into the DIB with WM_PRINTCLIENT; the message's answer.
  LRESULT Print(const Dib& dib) const {
    return SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
  }

  GVInstance* instance = nullptr;
  HWND parent = nullptr;
  HWND window = nullptr;
  std::wstring error;
};

}  // namespace painttest
