// A modal dialog's record travelling with its window: a movable global block holding the
// record's address, registered as a window property named after the dialog at
// WM_INITDIALOG and removed with its block when the window is destroyed.
#pragma once

#include <windows.h>

// Registers `record` under `name`: nonzero when registered.
int pgvDialogPropertySet(HWND dialog, const wchar_t* name, void* record);
// The record registered under `name`, or null.
void* pgvDialogPropertyGet(HWND dialog, const wchar_t* name);
// Removes the property and frees its block (WM_DESTROY); nothing when there is none.
void pgvDialogPropertyRemove(HWND dialog, const wchar_t* name);
