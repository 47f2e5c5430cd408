// The aggregate functions of the painter's toolbar and the "Function for Toolbar" dialog
// (template 3450) in which a custom toolbar button's function is chosen.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxsystem.h"

// The aggregate functions, in list order.
extern const wchar_t* const kGvAggregateFunctions[13];

// The dialog's record (the window property "CMPDILOG" holds its address).
typedef struct GvToolFunctionDialog {
  SyIdeContext* ide;
  int16_t index;  // into kGvAggregateFunctions
} GvToolFunctionDialog;

// Runs the dialog over `owner`: a copy of the chosen function's name in the IDE context's
// pool (the caller frees it), or null after Cancel.
extern "C" wchar_t* __stdcall pgvToolFunctionDlg(HWND owner, SyIdeContext* ide);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_ToolFunctionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
