// What the profile's parts share with the rest of the module.
#pragma once

#include <windows.h>

#include <string>

#include "kxdevcore/kxdevcore.h"

struct cm_rebuild_request;
struct KxMigrateRecord;

namespace kxdv {

// The full path of a file (the path itself when it cannot be had).
std::wstring FullPathOf(const wchar_t* path);
// The progress text of a rebuild report: 50005 for kind 0; 50089, 50006, 50007 or 50008
// for kinds 1-4 with "LIBRARY(ENTRY)", the entry without its extension; "" for others.
std::wstring ProgressText(const cm_rebuild_request* request);

// Broadcasts a code through the IDE's notification service (no sender).
void Broadcast(SyIdeContext* context, uint32_t code, void* data);

// Creates the application's class in the library, as opening does when the application
// object is missing: a new class with the default source, compiled and saved. The handle,
// or RT_CLASS_NOT_FOUND.
uint32_t CreateApplicationClass(SyIdeContext* context, const std::wstring& library, const std::wstring& application);

// The text of an edit window (at most 1 MB of it).
std::wstring WindowText(HWND window);

// WM_CTLCOLORSTATIC of a dialog whose control `warning` shows a warning: that control's text
// in dark red over the button face; FALSE for every other control.
INT_PTR WarningTextColors(HWND dialog, int warning, WPARAM wparam, LPARAM lparam);

// WM_INITDIALOG of a dialog that runs over a migrate record (`lparam`): keeps the record
// in the dialog's DWLP_USER slot and the dialog in the record. Without a record or its
// context the dialog ends (IDCANCEL) and the answer is null.
KxMigrateRecord* BindMigrateRecord(HWND dialog, LPARAM lparam);

// The locks the session holds on the libraries besides the one of the open application's
// own class.
int LocksBesideApplication(SyIdeContext* context);

}  // namespace kxdv
