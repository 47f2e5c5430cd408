// The N-up style's "Specify Rows in Detail" dialog (template 3446): the number of rows one
// detail band shows side by side, at least 2.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxsystem.h"

// The dialog's record (the window property "PNUPDLG" holds its address).
typedef struct GvNupRecord {
  SyIdeContext* ide;
  int16_t rows;
} GvNupRecord;

// The rows a text of the dialog's field gives: a whole number from 2 to 32767, else 0.
int pgvNupRowsOf(const wchar_t* text);
// Runs the dialog over `owner` showing `rows` (2 when it is 1 or less): the rows chosen, 0
// after Cancel.
extern "C" int32_t __stdcall pgvNupDialog(HWND owner, SyIdeContext* ide, int32_t rows);
extern "C" INT_PTR CALLBACK PGV_NupDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
