// The OLE data dialog (template 3490): an OLE object control's group-by (kind 1) or
// target-data (kind 2) expressions, a comma-separated list kept in its control record, built
// by dragging report columns from the source list into the target list, reordered or removed
// by dragging, an entry edited by a double click.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// Runs the dialog over the control (a canvas object): 1 OK (the list stored, ", " between
// the expressions; none for an empty list), 0 Cancel (nothing changed).
int pgvRunOleDataDialog(GvPainterContext* painter, void* control, int kind);
