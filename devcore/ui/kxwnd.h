// The window and dialog wrappers every IDE window and dialog is built on. KXWnd binds
// one object to one window, kept in the window property named by the global atom
// "PROP_KXWND" (so wrappers of every deliverable find each other), and routes the
// window's messages to virtual handlers, reflecting child-control messages to the
// child's own wrapper first. KXDialog does the same for a dialog from a template.
//
// Each deliverable that builds windows compiles this code; the state below is per
// module. User-interface thread only.
#pragma once

#include <windows.h>

#include "kxsystem.h"

class KXWnd;
class KXDialog;
LRESULT CALLBACK KX_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK KX_DialogBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

class KXWnd {
 public:
  KXWnd();
  // Unbinds a window that is still alive (its property goes, an attached window gets
  // its own procedure back), so that no message reaches a freed wrapper.
  virtual ~KXWnd();

  // Default processing: the previous procedure when there is one, else DefWindowProcW.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // A message of the parent about this control: nonzero when handled (with `result`).
  virtual BOOL OnReflectedMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual int OnAttach();
  // After the window's last message: an auto-deleting wrapper deletes itself.
  virtual int OnFinalMessage();

  // Creates a window of a class whose procedure is KX_WndProc, bound to this wrapper:
  // 0, or E_FAIL when no wrapper was bound.
  HRESULT Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int width,
                 int height, HWND parent, HMENU menu, HINSTANCE instance);
  static HRESULT RegisterClass(const wchar_t* className, UINT classStyle, HINSTANCE instance, HICON icon,
                               HCURSOR cursor, int colorIndex, int classExtra, int windowExtra);
  // Subclasses an existing window.
  HRESULT Attach(HWND window);
  // Gives an attached window its own procedure back; E_FAIL when not attached.
  HRESULT Detach();

  static KXWnd* FromHandle(HWND window);
  static void SetObjectProperty(HWND window, KXWnd* wrapper);
  static void RemoveObjectProperty(HWND window);

  // Wrappers live in the global allocation (KcNew), so any deliverable may free them.
  static void* operator new(size_t bytes);
  static void operator delete(void* block);
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}

  wchar_t tag[4];  // "WND", "DES" once destroyed
  HWND window = nullptr;
  int autoDelete = 1;
  WNDPROC previous = nullptr;
  int destroyed = 0;
  int depth = 0;

  // A wrapper for the next window reaching KX_WndProc without one.
  static KXWnd* s_pendingWnd;

  friend LRESULT CALLBACK KX_WndProc(HWND, UINT, WPARAM, LPARAM);
};

class KXDialog {
 public:
  KXDialog(SyIdeContext* owner, HINSTANCE instance) : owner_(owner), instance_(instance) {}
  virtual ~KXDialog() = default;
  virtual INT_PTR DoModal();
  virtual int CreateModeless();
  // Base: not handled (0).
  virtual INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam);

  HWND window() const { return window_; }

 protected:
  SyIdeContext* owner_;
  HINSTANCE instance_;
  HWND window_ = nullptr;
  UINT templateId_ = 0;

 private:
  HWND Parent() const;
  friend INT_PTR CALLBACK KX_DialogBoxProc(HWND, UINT, WPARAM, LPARAM);
};
