// The painter's dialogs over the report's data definition: the filter.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// The Filter dialog (3409) on the data definition's filter: OK takes an empty text (no
// filter) or a valid condition, which becomes the filter; a condition the report refuses
// shows the engine's message and the dialog stays. 1 when the filter changed.
int pgvFilterDialog(GvPainterContext* context, HWND owner);
