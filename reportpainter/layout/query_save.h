// The save question of a closing report: its notification and the name it shows.
#pragma once

#include <stddef.h>

#include "layout/painter_context.h"

// The views' veto of a save question (their answer 1 cancels).
#define PGVN_QUERY_SAVE 35046u

// The longest name the save question shows: "..." and the last 80 characters.
constexpr size_t kPgvQuerySaveKept = 80;
constexpr size_t kPgvQuerySaveShown = kPgvQuerySaveKept + 3;

// 1 while the report has changes that are not saved.
int pgvIsReportModified(GvPainterContext* context);
// The name the save question shows in `out` (room for kPgvQuerySaveShown characters and
// the end): a name of 80 characters or more as "..." and its last 80 characters.
void pgvQuerySaveName(const wchar_t* name, wchar_t* out);
