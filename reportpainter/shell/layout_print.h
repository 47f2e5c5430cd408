// Printing the report's definition from the painter: the layout as the canvas shows it,
// then a text listing of the report's data source, columns, computed fields, graphs and
// buttons, every page under a header naming the report, its library, the page and the
// date, with a small modeless dialog whose Cancel stops the print.
#pragma once

#include <windows.h>

#include "layout/definition_print.h"
#include "layout/painter_context.h"

// Prints the definition on the default printer with the abort dialog (3425) over the
// painter's frame: 0 when no default printer is set up or its device context cannot be
// made, else 1 (also when the print was stopped or failed).
int pgvPrintDefinition(GvPainterContext* context);
// The print of a started document with the selection cleared: the layout (page 1) and the
// listing pages. 0 when done, 1 when stopped.
int pgvPrintDefinitionPages(GvPainterContext* context, HDC dc, HWND abortWindow);
