// kxcommon: the file dialog of the run time. A host without a user (a test host) sets an
// answerer: each dialog is then told to it as one text instead of being shown, and its
// answer stands for the user's.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

typedef struct KcFileDialogRequest {
  HWND owner;
  const wchar_t* title;
  const wchar_t* defaultExtension;
  const wchar_t* filter;  // pairs of a description and a pattern, separated by "|"
  int filterIndex;        // from 1
  int multiple;           // several files, answered joined by ";"
  int save;
} KcFileDialogRequest;

// Answers a dialog told as `request` (kind "file-dialog": TITLE|DEFEXT|INDEX|PIECE|...):
// 1 with the answer cut to `size` characters and terminated, 0 for a cancel.
typedef int(CALLBACK* KcDialogAnswerer)(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer,
                                        int size);
KCAPI void KcSetDialogAnswerer(KcDialogAnswerer answerer, void* data);
// Tells a dialog of another library to the answerer: 0 when none is set (the caller
// shows its dialog), else 1 with `ok` the answer's verdict (0 cancels) and `answer`
// terminated within `size`.
KCAPI int KcDialogAsk(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok);

// Runs the dialog: 1 with the chosen path (or paths) in `answer`, 0 when cancelled. An
// answered dialog makes the answer's folder the current folder, as the shown one does.
KCAPI int KcFileDialog(const KcFileDialogRequest* request, wchar_t* answer, int size);

// Pop-up menus of the run time. With an answerer set, a tracked menu is told to it (kind
// "menu": the entry texts joined by "|") and its answer, a command id in decimal, stands
// for the user's choice (0: none).
KCAPI HMENU KcMenuCreatePopup(void);
// Appends an entry with the command id: 1 on success.
KCAPI int KcMenuAppend(HMENU menu, UINT id, const wchar_t* text);
// The chosen command id, or 0 when the menu was closed without a choice.
KCAPI UINT KcMenuTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner);
KCAPI void KcMenuDestroy(HMENU menu);

// Runs the modal dialog of `module`'s template `templateId` over `owner`; `procedure` gets
// `param` with WM_INITDIALOG. The dialog's end result as a 16-bit value (sign-extended),
// or -1 when the dialog could not be made. The dialog is a real window for the host's
// watcher of dialogs to drive.
KCAPI int KcDialogBoxParam(HINSTANCE module, UINT templateId, HWND owner, DLGPROC procedure, LPARAM param);

// A property sheet of dialog-template pages. Each page's procedure gets WM_INITDIALOG
// with the PROPSHEETPAGEW whose lParam is the page's `param`.
typedef struct KcPropertyPage {
  HINSTANCE module;  // the module of the page's dialog template
  UINT templateId;
  DLGPROC proc;
  LPARAM param;
} KcPropertyPage;
// Runs the modal sheet over `owner` with the caption shown as a properties title
// ("Properties for CAPTION"): 1 when the user applied (OK or Apply), 0 when cancelled,
// -1 when the sheet could not be made or `count` is not 1 to 16. While quiet no window
// is made and the sheet answers 0, as a cancel.
KCAPI int KcPropertySheetShow(HWND owner, const wchar_t* caption, const KcPropertyPage* pages, int count);
