// The query governor: its nine settings (section "Gridvale", keys "report_governor_*") read
// from the run time's settings and from the IDE's, merged into the 30-byte governor record
// that the run window, the preview and the data pipeline painter take their limits from, and
// the "Query Governor" dialog (template 3452) that edits them in a one-row grid.
#pragma once

#include <windows.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_datetime.h"

struct SyIdeContext;

// The settings keys in the grid's column order (column n is kGovernorKeys[n - 1]).
extern const wchar_t* const kGovernorKeys[9];

// One source's nine values: the run time's settings (`runtime`, all zero when the settings
// file does not exist) or the IDE's (the cross flag defaults to 2 there). The rows limit is
// the decimal value of its text (clamped to 32 bits), the time limit its time, all zero when
// the text is no time.
void pgvReadGovernorSource(SyIdeContext* ide, bool runtime, GvGovernorRecord* values);
// The merge of the two sources: each flag the larger; a count or limit from the source(s)
// whose flag is on (both on: the smaller count or limit, the later time, the IDE's on a tie).
void pgvMergeGovernorValues(const GvGovernorRecord& runtime, const GvGovernorRecord& ide, GvGovernorRecord* merged);

// The record's time limit as a date-time, and back.
KcDateTime pgvGovernorTime(const GvGovernorRecord& record);
void pgvSetGovernorTime(GvGovernorRecord* record, const KcDateTime& time);

// The longest cell text the dialog writes; a longer one is refused.
constexpr int kGovernorCellLimit = 40;
