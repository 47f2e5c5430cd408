// The text a column shows in a row, as the screen and the outputs show it.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;
struct GVColumnGobRecord;

// The text a column shows in a 0-based row: its value with its display format, a code
// table's display text, the criteria as typed in query mode and an edit mask's own form
// for edit-mask columns; an empty text for a row out of range. A new block of the
// instance's pool that the caller frees with KcPoolFree; null only for a null instance.
wchar_t* gvColumnShownText(GVInstance* instance, const GVColumnGobRecord* column, int32_t row);
// The same text appended to `out`, a value shown with its display format written with
// no block of its own (a page writes a value a cell). With `colour` (may be null) the
// colour the display format's section names, 0 none; with `nullSection` a null value
// shown with its display format shows the format's null section
// (gvAppendFormattedValue). False when memory ran out or an argument is null.
bool gvAppendColumnShownText(GVInstance* instance, const GVColumnGobRecord* column, int32_t row, GVTextBuffer* out,
                             uint32_t* colour = nullptr, int nullSection = 0);
