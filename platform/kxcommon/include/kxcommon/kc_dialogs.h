// kxcommon: the file dialog of the run time. A host without a user (a test host) sets an
// answerer: each dialog is then told to it as one text instead of being shown, and its
// answer stands for the user's.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <prsht.h>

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
// terminated within `size`. An answerer's -1 means it has no answer and watches the
// windows shown: 0 with `ok` -1 (the caller shows its dialog, also in quiet mode); every
// dialog of the run time then shows as without an answerer.
KCAPI int KcDialogAsk(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok);

// Runs the dialog: 1 with the chosen path (or paths) in `answer`, 0 when cancelled. An
// answered dialog makes the answer's folder the current folder, as the shown one does.
KCAPI int KcFileDialog(const KcFileDialogRequest* request, wchar_t* answer, int size);
// The open-file dialog over a caller's record (its owner, title, default extension, filter
// pairs and index, OFN_ALLOWMULTISELECT), starting in `initialFolder` when the record names
// none: nonzero with the chosen path in the record's file buffer (cut to nMaxFile), 0 when
// cancelled or the record has no buffer. With an answerer set the dialog is told to it as
// KcFileDialog tells it (several paths joined by ";"); one that has no answer (-1) lets the
// record's own dialog show, its hook included (a hook that gave the dialog a larger file
// buffer leaves it in the record). While quiet without an answerer it answers 0.
KCAPI int KcFileOpenDialog(const wchar_t* initialFolder, OPENFILENAMEW* request);
// The save-file dialog over a caller's record, told and answered as KcFileOpenDialog (the
// record's flags, OFN_OVERWRITEPROMPT among them, go to the shown dialog).
KCAPI int KcFileSaveDialog(const wchar_t* initialFolder, OPENFILENAMEW* request);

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

// Directory listings into a list box, as DlgDirList fills one, by full path: the files of
// `pattern` (a folder and a file pattern, "D:\Work\*.*") and, when `type` holds DDL_DIRECTORY
// (0x10), every sub-folder of the folder as "[NAME]"; ".", ".." and hidden entries are
// left out (system entries too, unless `type` holds DDL_SYSTEM). The current directory is
// neither used nor changed. The box (`listBoxId` of `dialog`) is emptied first; a
// `staticId` other than 0 gets the folder's path as its text. 1 when listed (also when
// nothing matched), 0 when the folder cannot be read, the pattern is null, empty or longer
// than MAX_PATH - 1 characters, or the box is missing.
KCAPI int KcDlgDirList(HWND dialog, const wchar_t* pattern, int listBoxId, int staticId, UINT type);
// 1 when the listing of `pattern` with `type` has at least one line, else 0 (also when it
// cannot be read).
KCAPI int KcDlgDirHasEntries(HWND owner, const wchar_t* pattern, UINT type);

// One line of a listing and what the folder's search found of its entry (valid during the
// call only).
typedef struct KcDirEntry {
  const wchar_t* line;  // the line as a list box shows it: the name, "[NAME]" for a sub-folder
  const wchar_t* name;  // the entry's name
  DWORD attributes;
  FILETIME lastWrite;
  unsigned long long size;
} KcDirEntry;
// Nonzero stops the listing.
typedef int (*KcDirEntryProc)(const KcDirEntry* entry, void* data);
// The lines KcDlgDirList would put into a sorted list box, in that box's order, each handed
// to `proc` with its entry's find data (the folder is read once; no list box). 1 when
// listed, 0 when the folder cannot be read, the pattern is null, empty or too long, or
// `proc` is null.
KCAPI int KcDlgDirListEntries(const wchar_t* pattern, UINT type, KcDirEntryProc proc, void* data);

// The user data of KcLibEntryListBoxCallback: three 32-bit words (the compiled date and
// time formats of the caller, not read by the callback, and the list box it fills).
typedef struct KcEntryListContext {
  void* dateFormat;
  void* timeFormat;
  HWND listBox;
} KcEntryListContext;
// The library walk's callback (KcLibEnumProc) that adds one line per entry to the context's
// list box: the kind letter ("s" for a source entry "*.sr?", else the third letter of its
// source extension: "w" for ".win", "d" for ".gvo"; "x" for another), the entry name, a
// blank, "(" the size in bytes ")", a blank, the date MM/DD/YYYY, a blank, the time
// HH:MM:SS (local time), a blank and the comment. 0; a null record or context adds nothing.
struct KcLibEntryRecord;
KCAPI int KcLibEntryListBoxCallback(struct KcLibEntryRecord* record, void* userData);

// The same sheet over a caller's header (PSH_PROPSHEETPAGE with its page descriptions, the
// parent and the caption as the header gives them): 1 when the user applied (OK or Apply),
// 0 when cancelled, -1 for a header that is not one of these or holds no page or more than
// 64, or a modeless one. While quiet no window is made and the sheet answers 0.
KCAPI int KcPropertySheetShowHeader(const PROPSHEETHEADERW* header);

// Puts the dialog at its standard place: centred over its owner (the screen's work area
// when it has none), kept inside the work area of the owner's monitor. Called at
// WM_INITDIALOG.
KCAPI void KcDlgCenter(HWND dialog);

// The plumbing of a property page's procedure.
// At WM_INITDIALOG: attaches the record the page description carries (the lParam of the
// PROPSHEETPAGEW that `pageDescription` points at) to the page and watches the page's
// sheet for PSM_CHANGED and PSM_UNCHANGED of the page. The record, or null for none.
KCAPI void* KcDlgSetData(HWND page, LPARAM pageDescription);
// The record attached to the page, or null (before WM_INITDIALOG, after WM_DESTROY).
KCAPI void* KcDlgGetData(HWND page);
// Called first for every WM_COMMAND of a page with a record: an edit's EN_CHANGE, a
// button's BN_CLICKED, a combo box's CBN_SELCHANGE or CBN_EDITCHANGE and a list box's
// LBN_SELCHANGE tell the sheet that the page changed (PSM_CHANGED). Always 0: the page's
// procedure goes on handling the command.
KCAPI INT_PTR KcDlgCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Called last for every message of a page or dialog, handled or not: at WM_DESTROY it
// takes the record and the page's state off the window. Always 0.
KCAPI INT_PTR KcDlgDefaultMessage(HWND page, UINT message);
// Nonzero while the page has changes not applied: the sheet heard PSM_CHANGED for the
// page after the last PSM_UNCHANGED. 0 for a window that is no page with a record.
KCAPI int KcPropPageIsDirty(HWND page);

// Shows (any nonzero `show`, SW_SHOW is 5) or hides (0, SW_HIDE) a control: 1, 0 for a
// window that does not exist.
KCAPI int KcShowControl(HWND control, int show);
// The index of the first item whose text equals `text`, ignoring case, from the item after
// `start` (-1: from the first) round to the one before it; -1 when none is or the window
// is no list box (combo box).
KCAPI int KcListBoxFindString(HWND list, const wchar_t* text, int start);
KCAPI int KcComboFindString(HWND combo, const wchar_t* text, int start);
// Appends `count` texts to a list box (a combo box) as LB_ADDSTRING (CB_ADDSTRING)
// does one by one, each handed straight to the control's window procedure when the control
// belongs to the calling thread, so that a long fill runs no message hook of the thread per
// item. Null texts are left out. The number of items added, stopping at the first the control
// refuses; -1 for a window that is no list box or combo box.
KCAPI int KcListBoxAddStrings(HWND list, const wchar_t* const* texts, int count);
