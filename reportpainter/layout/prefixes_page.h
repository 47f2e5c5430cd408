// The "Prefixes" page (dialog 3208) of the report painter's options sheet: the default-name
// prefix of each control kind, read from and written to the settings file's "gridvale"
// section, the module's strings standing for prefixes never set.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxsystem.h"

// The options sheet's record the page is given (its PROPSHEETPAGE's lParam).
struct GvOptionsRecord {
  SyIdeContext* ide;
  // The sheet's shared flag byte: 0x20 forbids applying, 0x80 forbids it while the page is
  // unchanged.
  uint8_t flags;
};

// One prefix: its edit field (0 for kinds the page has no field for), its settings key and
// the string of its default.
struct GvPrefixEntry {
  int field;
  const wchar_t* key;
  UINT defaultString;
};
// The prefix table in its order; `count` receives its length.
const GvPrefixEntry* pgvPrefixTable(int* count);

// The page's dialog procedure: fills the fields at WM_INITDIALOG and, on apply with changes,
// writes every prefix whose field differs from what is stored (default included).
extern "C" INT_PTR CALLBACK pgvPrefixesPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
