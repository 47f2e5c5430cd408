// Look-up in sorted tables of names with values.
#pragma once

#include "kxcommon/kc_base.h"

typedef struct KcTableEntry {
  const wchar_t* name;
  int32_t value;
} KcTableEntry;

// Binary search of `name` in `table` (count entries sorted by name in lower case, code
// unit by code unit), comparing without regard to case (both sides folded to lower
// case). KcTableIndexOf gives the entry's value, KcTablePosition its index; -1 when the
// name is absent, for a null name or table, or a count below 1. With equal names in the
// table any one of them may be found.
KCAPI int KcTableIndexOf(const wchar_t* name, const KcTableEntry* table, int count);
KCAPI int KcTablePosition(const wchar_t* name, const KcTableEntry* table, int count);
