// Code tables in grid controls: the edit-style dialogs show a code table (display value /
// data value pairs) as a two-column report grid, column 1 the display value and column 2
// the data value, one row a pair. These fill such a grid from a code-table text, read it
// back as a code-table text, and read it into item records.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include "kxcommon/kc_pool.h"
#include "layout/column_lists.h"

// One item record of a code table read from a grid (in the caller's pool).
typedef struct GvCodeItem {
  int16_t id;        // numbered on from the template's last id
  wchar_t* column;   // the template's column name (pool copy)
  wchar_t* value;    // the value text (pool copy), at most GV_CODE_TABLE_ITEM_CHARS characters
  int32_t words[2];  // copied from the template
} GvCodeItem;

// The caller's item list: `count` records in a pool block of room for `capacity`.
typedef struct GvCodeItemList {
  int32_t count;
  int32_t capacity;
  GvCodeItem* items;
} GvCodeItemList;

// What every new item takes: the id after `lastId` (which moves on with each item), a copy
// of `column`, and the two words.
typedef struct GvCodeItemTemplate {
  int16_t lastId;
  const wchar_t* column;
  int32_t words[2];
} GvCodeItemTemplate;

// The characters the text of pgvBuildValueList grows by.
#define GV_CODE_GRID_TEXT_STEP 501

// Accepts the grid's pending text, then appends two items for each row: one with column
// 1's text and one with column 2's text (column 1's again when column 2 is empty), each
// cut at GV_CODE_TABLE_ITEM_CHARS characters. 1; 0 without a grid, list or template, or
// when the pool has no room (the items appended until then stay in the list).
int pgvReadCodeTableGrid(KCPOOL pool, KCSUBPOOL sub, HWND grid, GvCodeItemList* list, GvCodeItemTemplate* tmpl);
// Frees the items' texts and the list's block; the list is left empty.
void pgvFreeCodeItems(KCPOOL pool, GvCodeItemList* list);

// Appends a row for each pair of a code-table text (read as pgvParseCodeTable reads it: a
// leading single "/" skipped, "//" for "/", a TAB between the display value in column 1
// and the data value in column 2, a single "/" ending the pair). The number of rows
// appended, or -1 without a grid or when the grid refused a row or a value.
int pgvFillCodeTableGrid(HWND grid, const wchar_t* text);

// The code-table text of the grid's rows (display TAB data "/", "/" inside a value
// doubled, a data value "NULL!" written "null!"), in a pool block that grows by
// GV_CODE_GRID_TEXT_STEP characters; the caller frees it. Rows are read up to the first
// one with an empty display value: an empty first row (or no rows) gives an empty text;
// an empty row after it gives null and the grid scrolls to that row. Null too without a
// grid or room.
wchar_t* pgvBuildValueList(KCPOOL pool, KCSUBPOOL sub, HWND grid);

// Makes the dialog's grid control ID ready to show a code table (message 1345 with 2: the
// row focus indicator a hand): the grid's answer, 1 when it took it; 0 without such a
// control.
int pgvPrepareCodeTableGrid(HWND dialog, int id);
