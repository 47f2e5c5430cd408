// A modal dialog's record travelling with its window: a movable global block holding the
// record's address, registered as a window property named after the dialog at
// WM_INITDIALOG and removed with its block when the window is destroyed.
#pragma once

#include <windows.h>

// Runs the painter module's dialog `resource` modally over `owner` with `record` as its
// WM_INITDIALOG parameter, the wait cursor set until it returns: the dialog's result.
int pgvDialogRun(UINT resource, HWND owner, DLGPROC procedure, void* record);
// Registers `record` under `name`: nonzero when registered.
int pgvDialogPropertySet(HWND dialog, const wchar_t* name, void* record);
// WM_INITDIALOG: registers `record` under `name`; without a record, or when it cannot be
// registered, the dialog ends with 0. Nonzero when registered.
int pgvDialogPropertyOpen(HWND dialog, const wchar_t* name, void* record);
// The record registered under `name`, or null.
void* pgvDialogPropertyGet(HWND dialog, const wchar_t* name);
// Removes the property and frees its block (WM_DESTROY); nothing when there is none.
void pgvDialogPropertyRemove(HWND dialog, const wchar_t* name);
