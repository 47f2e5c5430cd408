// Code tables: a column's list of {display text, data text} pairs, read from the
// column's values text ("display<TAB>data/display<TAB>data/"), with a data-keyed and
// a display-keyed index. The edit style of the column, the item-text functions and the
// display of code-table columns share it (GVColumnEntry::codeTable).
#pragma once

#include <stdint.h>

#include "kxcommon/kc_hash.h"

struct GVInstance;
struct GVColumnEntry;

struct GVCodeEntry {
  wchar_t* display;
  wchar_t* data;
};

struct GVCodeTable {
  int16_t capacity;
  int16_t count;
  KCHASH byData;     // entries keyed by data text (first entry of a key wins)
  KCHASH byDisplay;  // entries keyed by display text
  GVCodeEntry* entries;
};

// The data text that stands for a null value in a code table.
#define GV_CODE_NULL_TEXT L"null!"

// The column's code table, built from its values text on first use; null for a column
// without values or a column gob whose edit style takes no code table.
GVCodeTable* gvBuildValueList(GVInstance* instance, int column);
// Sets the display (`dataFlag` 0) or data (1) text of entry `index`, growing the table;
// a null table makes one. The table (or null when memory ran out).
GVCodeTable* gvValueListSet(GVInstance* instance, GVCodeTable* table, int index, const wchar_t* text, int dataFlag);
// The entry whose display text (`byDisplay` 1) or data text (0) is `text`, or null.
const GVCodeEntry* gvValueListFind(GVCodeTable* table, const wchar_t* text, int byDisplay);
// The data text for a display text of the column: when the column's code table has the
// display text, `text` (a pool block) is freed and a pool copy of the entry's data text
// returned (null when that is "null!"); otherwise `text` unchanged.
wchar_t* gvValueListDisplayToData(GVInstance* instance, wchar_t* text, int column);
// Frees a code table with its texts and indexes.
void gvFreeValueList(GVInstance* instance, GVCodeTable* table);
