// The generators' dialog and property-page base: a dialog object bound to its window (its
// template and help context id in the module that holds them), with the pop-up menu 109
// whose "Help" (command 40002) opens the page's help, and the folder browser's start-up
// callback.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxruntime/rt_generator.h"

// The context-menu command that opens a page's help, and the module's menu resource.
#define KXG_HELP_COMMAND 40002
#define KXG_CONTEXT_MENU 109

class KXGJCGDialog {
 public:
  KXGJCGDialog(HMODULE module, UINT templateId, UINT helpId);
  KXGJCGDialog(const KXGJCGDialog&) = delete;
  KXGJCGDialog& operator=(const KXGJCGDialog&) = delete;

  // 0: the template run modally (KcDialogBoxParam) over the active window with ModalProc and
  // this object: the dialog's end result.
  virtual INT_PTR DoModal();
  // 1: WM_DESTROY, WM_NOTIFY, WM_CONTEXTMENU, WM_INITDIALOG and WM_COMMAND (high word, low
  // word, control) to the slots below; other messages 0. A page base that tells a change
  // sink of user changes does so before it hands WM_COMMAND on.
  virtual INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam);
  // 2: 0.
  virtual INT_PTR OnInitDialog();
  // 3: the apply notification (PSN_APPLY) runs IsAllowChanges and sets the message result
  // to PSNRET_INVALID when it answered 0, else PSNRET_NOERROR; answers 1. Others 0.
  virtual INT_PTR OnNotify(NMHDR* header);
  // 4: KXG_HELP_COMMAND calls SyHelpCommand(IDE context, HELP_CONTEXT, the help id); 0.
  virtual INT_PTR OnCommand(UINT code, UINT id, HWND control);
  // 5: the first submenu of menu KXG_CONTEXT_MENU at the cursor (KcMenuTrackPopup, flags 2,
  // owner the window); a chosen command goes to the window as WM_COMMAND. 1.
  virtual INT_PTR OnContextMenu();
  // 6: validates and stores the page: 1 accepted.
  virtual int IsAllowChanges();
  // 7: 0.
  virtual INT_PTR OnDestroy();
  virtual ~KXGJCGDialog();

  // A new string object (one reference for the caller) with the whole text of the control,
  // or null when none can be made.
  KXIString* GetItemText(int controlId) const;

  HWND Window() const { return window_; }
  HMODULE Module() const { return module_; }
  UINT TemplateId() const { return templateId_; }
  UINT HelpId() const { return helpId_; }
  int TrackChanges() const { return trackChanges_; }
  void SetTrackChanges(int track) { trackChanges_ = track; }

  // The procedures: ModalProc takes the object from WM_INITDIALOG's lparam, PageProc from
  // the lParam of the PROPSHEETPAGEW it gets; both keep it in DWLP_USER, set its window and
  // hand every later message to DialogProc. Messages before WM_INITDIALOG get 0.
  static INT_PTR CALLBACK ModalProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  HMODULE module_;
  HWND window_ = nullptr;
  UINT templateId_;
  UINT helpId_;
  int trackChanges_ = 1;
};

// What BrowseFolderInitProc is handed: the browser window's title and the folder to
// expand and select (either may be null).
struct KXGBrowseFolderInit {
  KXIString* title;
  KXIString* folder;
};

// The folder browser's callback (a BFFCALLBACK; data a KXGBrowseFolderInit*): at
// BFFM_INITIALIZED sets the browser's title and sends BFFM_SETEXPANDED and
// BFFM_SETSELECTIONW with the folder. 0.
int CALLBACK BrowseFolderInitProc(HWND window, UINT message, LPARAM parameter, LPARAM data);
