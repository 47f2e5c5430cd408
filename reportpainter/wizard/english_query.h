// The English-query add-on "engwiz32.dll": loaded from gvdesign's own folder on first use
// (the folder KX_ENGWIZ_DIR names in its place, for the checks), its fourteen functions
// bound by name, one add-on connection per IDE context over that context's ODBC
// connection with its dictionary, the question-to-SQL exchange and the lexicon editor.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxsystem.h"

// Nonzero when the IDE's connection goes through an ODBC interface and the add-on's file
// is in its folder (signing on first when there is no connection).
extern "C" int32_t __stdcall EwizIsAvail(SyIdeContext* ide);
// Unloads the add-on: the unload's result, 0 when it was not loaded.
extern "C" int __stdcall EwizClear(void);
// Frees the IDE context's add-on connection when it has one.
extern "C" int __stdcall EwizDisconnect(void* ide);
// The SQL of a question asked through the add-on's query builder: a pool text of `pool`
// and `subPool` (the caller's), or null when the add-on is not available, not loaded, its
// dictionary does not open, or the user cancelled. `question` in: the first question (may
// be null or hold null); out: the add-on's form of the question (a pool text) or null.
extern "C" wchar_t* __stdcall EwizGetSQL(SyIdeContext* ide, HWND owner, void* pool, void* subPool, wchar_t** question);
// Mode 0: the lexicon editor, 1 when the add-on reported success; mode 1: the ad hoc query
// window. 0 otherwise.
extern "C" int32_t __stdcall EwizLexiconMaint(SyIdeContext* ide, int32_t mode);
// The "English Wizard" dialog (template 3456): 111 "Editor" or 112 "Query", written into the
// second field of the record given at WM_INITDIALOG.
extern "C" INT_PTR CALLBACK PGV_EwizDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The choice record of PGV_EwizDlgProc.
typedef struct GvEwizChoice {
  int32_t reserved;
  int32_t button;  // 111 or 112
} GvEwizChoice;
