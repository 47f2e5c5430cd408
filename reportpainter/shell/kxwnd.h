// The painter's window wrapper: an object behind a window, attached by a shared window
// procedure to the window made right after the object was announced, kept in the window
// property "PROP_KXWND", and told of every message and of the window's end.
#pragma once

#include <windows.h>

namespace gvd {

class KXWnd {
 public:
  KXWnd() = default;
  virtual ~KXWnd();
  KXWnd(const KXWnd&) = delete;
  KXWnd& operator=(const KXWnd&) = delete;

  // The operations, in order.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // A child's WM_COMMAND, WM_NOTIFY, drawing, scroll and colour messages come here
  // first; nonzero when handled (the answer in `result`).
  virtual int OnReflectedMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual int OnAttach();
  // After WM_NCDESTROY; the window is gone.
  virtual void OnFinalMessage();

  HWND window() const { return window_; }
  void SetWindow(HWND window) { window_ = window; }

  // The wrapper the next window made through SharedProc attaches to (null withdraws it).
  static void Announce(KXWnd* wrapper);
  static KXWnd* Announced();
  // The wrapper of a window, or null.
  static KXWnd* Of(HWND window);
  static LRESULT CALLBACK SharedProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  HWND window_ = nullptr;
};

}  // namespace gvd
