// Printing a report's definition: its layout as the canvas shows it, under a heading with
// the report's name, scaled from the screen to the printer.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// Prints the context's layout onto the device: on a printer as a job of its own pages, on
// any other device (a preview's) straight onto it. 1 when something was printed, 0 when
// nothing was (no canvas, no device, the job refused).
int pgvPrintDefinitionJob(GvPainterContext* context, HDC printer, HWND abortWindow);

// Draws a page's heading on the device: the y just below it.
typedef int (*GvPrintHeading)(void* data, HDC printer);
// Prints the layout as the canvas shows it onto a document the caller started: one page
// per layout height that fits below each page's heading (a device that is no printer
// gets the first page drawn straight onto it). 0 when done, 1 when stopped (the abort
// window went, a page was refused, no picture could be made).
int pgvPrintLayoutPages(GvPainterContext* context, HDC printer, HWND abortWindow, GvPrintHeading heading, void* data);
