// Saved controls: the in-memory form of layout controls taken off the canvas (by a copy or
// by an undoable deletion) and the controls made again from it. A saved control holds its
// own copy of every text of its painter record and the attributes of its gob, its
// rectangle in canvas pixels and its band, so that it can be made again in any painter of
// the process.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

typedef struct GvSavedControls GvSavedControls;

// A new empty list, or null when there is no room.
GvSavedControls* pgvCreateSavedControls(void);
// Frees the list and every control it holds. Null is ignored.
void pgvFreeSavedControls(GvSavedControls* list);
// The number of controls the list holds (0 for null).
int pgvSavedControlCount(const GvSavedControls* list);
// Appends the control to the list: 1, or 0 when the gob is null or has no painter record.
// An OLE control keeps its object's saved state, which its copies are given.
int pgvSaveControl(GvPainterContext* context, KXDrawGob* gob, GvSavedControls* list);
// A new list of the current control, or of every member of it when it is a group; null
// when there is no current control or it has no painter record.
GvSavedControls* pgvSaveCurrentControl(GvPainterContext* context);

// How pgvRestoreControls makes the controls again.
enum GvRestoreMode {
  // Copies: each control is a new control of the report, given a default name when its
  // own is taken.
  GV_RESTORE_COPY = 0,
  // The controls taken off come back as they were loaded (an undone deletion): the writer
  // sees the loaded controls again.
  GV_RESTORE_SAME = 1
};

// Makes the list's controls on the painter's canvas at their saved pixel rectangles, each
// in the band that takes its top (a layer control stays on its layer). The selection is
// cleared first; several controls become one selection group. The list is read, not
// consumed. The new group, else the last gob made, or null (no report, nothing made).
// `skipped` (may be null) gets the number of column controls whose column the report no
// longer has and of computed fields whose expression it refuses: those are not made.
KXDrawGob* pgvRestoreControls(GvPainterContext* context, const GvSavedControls* list, int mode, int* skipped);
