// The data target of an `ole(` gob: its target list evaluated over the rows its range
// names and given to its object as text (tab-separated values, a line a row) or, for a
// word processor, as an RTF table.
#pragma once

#include <stdint.h>

#include <string>

#include "gobs/gob_embedded.h"

struct GVInstance;

// The first and the end row (0-based, of the primary buffer) the gob's range names:
// 0 every row, -1 the rows shown, -2 the current row, n > 0 the rows around the
// current row that share its groups of levels 1 to n. False when there are none.
bool gvOleGobTargetRows(const GVOleGobRecord* record, int32_t* first, int32_t* end);

// The text path's lines of the rows [first, end): each target value as text, in double
// quotes unless it is a number, separated by tabs, each line ended by CR LF; a leading
// CR LF when `leadingLine`.
std::wstring gvOleGobTargetText(const GVOleGobRecord* record, int32_t first, int32_t end, bool leadingLine);

// The same rows as an RTF table, a row a line and a cell a value.
std::wstring gvOleGobTargetRtf(const GVOleGobRecord* record, int32_t first, int32_t end);

// Gives the gob's object the data of its target list for the rows its range names,
// unless it was given the same data last: 0, or -8 when the object cannot be reached,
// typed or given the data. Nothing happens (0) without a target list, an object or rows.
int32_t gvOleGobFeedTarget(GVOleGobRecord* record);
