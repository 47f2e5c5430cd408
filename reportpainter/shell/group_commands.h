// The painter's group-level commands: deleting a group level with its bands and controls,
// and bringing a level's bands up to date after its group-by columns changed.
#pragma once

#include "layout/painter_context.h"

// Deletes the group level at `index` (from 0): the controls of its header and trailer
// bands, both bands, its entry in the group table and the last group items of the frame
// menu; the later levels' bands are labelled with their new numbers. The writer destroys
// the group in the saved report. 1 when a level was deleted, else 0.
int pgvDeleteGroup(GvPainterContext* context, int index);
// Brings the header and trailer bands of the group level at `index` (from 0) up to date
// after its group-by columns (the level's "columns" text) changed: the band records
// take a copy of the text, the level its count of entries, and the band bars show it. 1
// when there is such a level, else 0.
int pgvUpdateGroup(GvPainterContext* context, int index);
