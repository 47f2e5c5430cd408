// The painter's group-level commands: deleting a group level with its bands and controls
// (pgvUpdateGroup, which brings a level's bands up to date, is the group dialog's).
#pragma once

#include "dialogs/group_dialog.h"
#include "layout/painter_context.h"

// Deletes the group level at `index` (from 0): the controls of its header and trailer
// bands, both bands, its entry in the group table and the last group items of the frame
// menu; the later levels' bands are labelled with their new numbers. The writer destroys
// the group in the saved report. 1 when a level was deleted, else 0.
int pgvDeleteGroup(GvPainterContext* context, int index);
