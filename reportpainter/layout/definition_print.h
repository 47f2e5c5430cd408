// Printing a report's definition: its layout as the canvas shows it, under a heading with
// the report's name, scaled from the screen to the printer.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// Prints the context's layout onto the device: on a printer as a job of its own pages, on
// any other device (a preview's) straight onto it. 1 when something was printed, 0 when
// nothing was (no canvas, no device, the job refused).
int pgvPrintDefinitionJob(GvPainterContext* context, HDC printer, HWND abortWindow);
