// The "Prefixes" page (dialog 3208) of the report painter's options sheet: the default-name
// prefix of each control kind, read from and written to the settings file's "gridvale"
// section, the module's strings standing for prefixes never set.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign.h"
#include "kxsystem.h"

// The page's record (GvOptionsRecord, its PROPSHEETPAGE's lParam) and its dialog procedure
// (pgvPrefixesPageProc, an export): gvdesign/gvdesign.h.

// One prefix: its edit field (0 for kinds the page has no field for), its settings key and
// the string of its default.
struct GvPrefixEntry {
  int field;
  const wchar_t* key;
  UINT defaultString;
};
// The prefix table in its order; `count` receives its length.
const GvPrefixEntry* pgvPrefixTable(int* count);
