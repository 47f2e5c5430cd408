// The "Graph Data" dialog (template 3478): the category, value and series expressions of a
// graph control, the rows it covers and its type, chosen from an icon list with a sample
// drawn beside it; and the report wizard's graph settings applied without the dialog.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// The engine's graph type of a position of the type list (0 "Area" ... 16 "Solid Stacked
// Column"); 1 for any other position.
int pgvGraphTypeOfPosition(int position);
// The list position of an engine graph type; -1 for a type the list does not show.
int pgvGraphPositionOfType(int type);
// Runs the dialog over the graph control: 1 after OK (the expressions, rows and type stored,
// the painter marked modified), 0 Cancel.
int pgvGraphDataDialog(GvPainterContext* painter, KXDrawGob* graph);
