// The layout view's command states: the format and insert list and the edit list it
// publishes for the painter's menus and tool bars, and the answers of the canvas
// notifications that depend only on the painter's state.
#pragma once

#include "kxdevcore/kxdevcore_views.h"
#include "layout/painter_context.h"

// Appends an entry (nothing once the list is full).
void pgvAddCommandState(KX_CommandStates* list, int32_t id, int32_t state);
// The state of a command in the list, 0 when it is not there.
int32_t pgvCommandStateOf(const KX_CommandStates* list, int32_t id);

// The format and insert list: alignment, sizing and spacing by the selection and the style,
// the insert tools the style allows, the slide and border items of the current control.
void pgvFormatCommandStates(GvPainterContext* context, KX_CommandStates* list);
// The edit list: Cut, Copy, Delete, Duplicate and the drawing order with a current control,
// Paste when `canPaste`, and the zoom-dependent entries.
void pgvEditCommandStates(GvPainterContext* context, KX_CommandStates* list, int canPaste);

// The answer to a click on empty canvas: 1 starts a lasso, 0 makes a plain click (an
// insert tool is chosen, or the report is rich text).
int pgvEmptyClickAnswer(const GvPainterContext* context);
// The answer to a snapped move: 0 leaves x unsnapped in the grid-type styles, else 1.
int pgvSnapXAnswer(const GvPainterContext* context);
