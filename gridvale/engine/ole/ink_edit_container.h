// The ink edit's container window and the ink cell editor. GVAxInkEdit is a small
// window (class "KXInkEditContainer", cloned from the system's "STATIC") holding an ink
// edit control and its wrapper, made and initialized together with its pen input panel
// (ink_edit_host.h). GVInkEditCtrl subclasses the ink edit control's window: it hands
// the report control the keys that move the current cell (with Up on the text's first
// line and Down on its last), forwards focus and wheel messages to it and passes
// everything else to the control's own procedure.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "kxcommon/kc_ink.h"

// {E5CA59F5-57C4-4DD8-9BD6-1DEEEDD27AF4}: the ink edit control.
constexpr CLSID CLSID_KXInkEdit = {0xE5CA59F5, 0x57C4, 0x4DD8, {0x9B, 0xD6, 0x1D, 0xEE, 0xED, 0xD2, 0x7A, 0xF4}};

// Makes the wrapper of an ink edit control made in `container` (the caller deletes it),
// or null: the system's class unless a host (the tests) gives another maker; null
// restores the system's.
using KXInkEditMaker = CKXInkEdit* (*)(HWND container);
void kxSetInkEditMaker(KXInkEditMaker maker);

class GVAxInkEdit {
 public:
  GVAxInkEdit();
  ~GVAxInkEdit();
  GVAxInkEdit(const GVAxInkEdit&) = delete;
  GVAxInkEdit& operator=(const GVAxInkEdit&) = delete;

  // Makes the container window (x, y, width, height in the parent's client pixels), the
  // control inside it and its initializations: false when any step fails.
  bool Create(int x, int y, int width, int height, HWND parent, DWORD style);

  HWND Window() const { return window_; }
  CKXInkEdit* Edit() const { return edit_; }
  // The control's window, or null.
  HWND EditWindow() const;
  IDispatch* Panel() const { return panel_; }
  // Whether Enter makes a new line in the cell being edited (else it moves the current
  // cell, as in the other editors): the report's rule, called with its context; without
  // one Enter moves.
  using EnterRule = bool (*)(void* context);
  void SetEnterRule(EnterRule rule, void* context) {
    enterRule_ = rule;
    enterContext_ = context;
  }
  bool KeepsEnter() const { return enterRule_ && enterRule_(enterContext_); }
  // The control window's procedure before the ink cell editor took it.
  WNDPROC OldProc() const { return oldProc_; }
  void SetOldProc(WNDPROC proc) { oldProc_ = proc; }

 private:
  HWND window_ = nullptr;
  CKXInkEdit* edit_ = nullptr;
  IDispatch* panel_ = nullptr;
  WNDPROC oldProc_ = nullptr;
  EnterRule enterRule_ = nullptr;
  void* enterContext_ = nullptr;
};

// The window procedure the ink cell editor installs on the ink edit control's window
// (found through the "gvinkedit" property); message 1025 attaches an editor.
LRESULT CALLBACK gvInkEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum : UINT { GV_INKEDIT_ATTACH = 1025 };

class GVInkEditCtrl {
 public:
  GVInkEditCtrl(HWND window, GVAxInkEdit* host);
  // The report control: the window the ink edit's window lies in.
  HWND Control() const { return control_; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_;
  HWND control_;
  GVAxInkEdit* host_;
};
