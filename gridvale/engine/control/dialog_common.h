// The built-in dialogs of the report control: what all of them share, and the entry
// points through which the row-data layer and the tables ask the user for what a caller
// did not give (retrieval arguments, a filter, a sort).
//
// A dialog shows only while the instance allows it: the suppression bit (GV_MODE_
// NOUSERPROMPT of the mode flags, the report's `nouserprompt`) clear and a control
// object to ask. The run-time's quiet mode answers message boxes only, never dialogs.
// Every dialog is modal, comes from a template of the engine's resources
// (control/dialog_ids.h), keeps its working record in a window property named after
// the dialog, and is a top-level window of the control's thread, so that a second
// thread can find it by its caption and drive it.
#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stdint.h>

#include "core/instance_api.h"

class GVGridvale;
struct GVInstance;
struct GVRetrieveValues;

// The owner window of a dialog: the control window's topmost ancestor (stopAtPopup 0)
// or its first pop-up ancestor (1); for a nested report the containing control's.
HWND gvDialogTopLevel(const GVInstance* instance, int stopAtPopup);

// The module whose resources hold the dialog templates (the engine, or a program that
// links it).
HINSTANCE gvDialogModule();

// How a dialog runs (gvRunDialog).
enum : uint32_t {
  GV_DIALOG_HOURGLASS = 0x1,      // the wait cursor for the whole run
  GV_DIALOG_DISABLE_POPUP = 0x2,  // the first pop-up ancestor disabled meanwhile
};

// Runs template `templateId` of the engine module modally: owner null means the
// top-level window. Answers DialogBoxParamW's result (-1 when it could not run). The
// focus is given back to the window that had it.
INT_PTR gvRunDialog(GVInstance* instance, int templateId, HWND owner, uint32_t how, DLGPROC procedure,
                    LPARAM parameter);

// The standard placement of a dialog: centred over its owner, inside the work area.
void gvDialogPlace(HWND dialog);

// The colour messages every dialog answers alike (WM_CTLCOLORDLG, WM_CTLCOLORSTATIC):
// the button-face background and `brush` (null: the system's button-face brush).
// Answers the brush for those two messages, 0 for any other.
INT_PTR gvDialogColor(UINT message, WPARAM wParam, HBRUSH brush);

// Shows or hides the Help button `id`; `whenHelpFile` hides it when the report has no
// help file.
void gvDialogHelpButton(HWND dialog, int id, const GVInstance* instance, int whenHelpFile);
// The report's help for a help type attribute (e.g. L"help.typeid.setfilter").
void gvDialogShowHelp(GVInstance* instance, const wchar_t* typeAttribute);

// A warning box over `owner` with message `id` and its placeholders: captioned with the
// report's message title or, when it has none, message `captionId` (159 or 161).
// Nothing shows while quiet; answers the box's result or IDOK.
int gvDialogWarning(GVInstance* instance, HWND owner, uint16_t id, uint16_t captionId, ...);
// The same with a text of its own.
int gvDialogWarningText(GVInstance* instance, HWND owner, const wchar_t* text, uint16_t captionId);

// The working record of a dialog, kept as the window property `name` from
// WM_INITDIALOG to its end.
void gvDialogBind(HWND dialog, const wchar_t* name, void* record);
void* gvDialogRecord(HWND dialog, const wchar_t* name);
void gvDialogUnbind(HWND dialog, const wchar_t* name);

// The save-as request the save-as dialog completes (slot 11 of the control object).
struct GVSaveAsDialogRequest {
  wchar_t fileName[260];  // in: the proposed name; out: the chosen path
  int32_t type;           // in and out: the save-as type code (1 Excel, 2 Text, 3 CSV, ...)
  int32_t flags;          // in and out: bit 0 with headers, bit 2 Excel5 and Excel8 types
  int32_t encoding;       // in: the last one; out: 2, 4, 8 or 9, -1 when none was chosen
  int32_t shortList;      // nonzero: the short list of types
  int32_t excel2007List;  // nonzero (short list 0): the list with the Excel12 types
};

// The import request the import dialog gives (slot 14 of the control object): a pool
// block with a pool copy of the chosen file's name, which the import frees; the settings
// are those of an import by the file's extension of all its rows and fields.
#pragma pack(push, 2)
struct GVImportDialogRequest {
  wchar_t* fileName;
  int16_t typeFlags;     // 4: by the extension
  int32_t startRow;      // 1
  int32_t endRow;        // 0: the last
  int16_t startColumn;   // 1
  int16_t endColumn;     // 0: the last
  int16_t targetColumn;  // 1
};
#pragma pack(pop)
static_assert(sizeof(GVImportDialogRequest) == 20, "the import request is 20 bytes");

// --- asking the user: the row-data layer's and the tables' way in -------------------------

// The retrieval arguments through the argument dialog: 1 with a new argument block in
// *arguments (the caller frees it with gvFreeRetrieveArgs), 0 cancelled or no dialog
// allowed, -1 "Cancel All" (the report then asks no more).
int gvAskRetrieveArguments(GVInstance* instance, GVRetrieveValues** arguments);
// A filter or sort text through the filter or sort dialog: a new pool text, or null
// when cancelled or no dialog is allowed.
wchar_t* gvAskFilterText(GVInstance* instance);
wchar_t* gvAskSortText(GVInstance* instance);

// The argument-array parser of the argument dialog: converts `text` into the element
// count and value of entry `index` of `arguments` by that entry's type (its kind byte
// as the caller set it), splitting it as a list (elements separated by white space or
// commas, single quotes around an element that holds either). 1 done, 0 for a bad
// index or when memory ran out (the entry then stays a null value).
int gvRetrieveArgFromText(GVInstance* instance, GVRetrieveValues* arguments, int index, const wchar_t* text);

// The print dialog: the report's printer, copies, page range and device settings put
// before the user. Answers the printer context to print on (the caller deletes it), or
// null when the dialog was cancelled or no dialog is allowed; the settings are then
// unchanged. A print file the host set survives unless the user chose print to file.
HDC gvRunPrintDialog(GVGridvale* report);
// The modeless cancel dialog of a print job, owned by the control window, with its
// caption; null when it could not be made. Its Cancel button cancels the job and
// destroys it.
HWND gvCreatePrintCancelDialog(HWND owner, const wchar_t* caption);
