// Deleting controls of the layout: a control, or every member of a group, goes from the
// canvas with its painter record, its layout column in the grid styles and its place in
// the report's blob and ink-picture lists.
#pragma once

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Deletes the control or every member of the group. `columnMode` is handed to the canvas
// when a layout column goes with a control. An emptied selection group is dissolved and
// its record freed. 1 when something was deleted; 0 for a null gob or the report's own
// graph or OLE object of the graph and OLE styles (inside a group that one is only taken
// out of the group).
int pgvDeleteControl(GvPainterContext* context, KXDrawGob* gob, int columnMode);
// Whether a Delete of the control may go on: 0 without a gob, and for a crosstab's result
// column computed from an expression (message 3875 says to use the crosstab definition);
// 1 otherwise.
int pgvConfirmOperation(GvPainterContext* context, KXDrawGob* gob);
// The canvas's call when it deletes gobs with a layout column: frees the gob's record.
void pgvFreeGobRecord(KXDrawGob* gob, void* painter);
