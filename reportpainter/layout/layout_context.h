// The painter context of a layout view with its canvas, and its end.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// Makes the context of the view window (bound to it as "PROPPGV") with its canvas, from
// a creation record whose first field is the IDE context: the context, or null.
GvPainterContext* pgvCreateLayoutContext(HWND view, HWND frame, void* creation);
// The context bound to a window, or null.
GvPainterContext* pgvContextOfWindow(HWND window);
// Frees what the context holds and unbinds it; the block itself stays (the frame frees it).
void pgvFreeLayoutContext(GvPainterContext* context);

extern "C" int __stdcall PGV_PrintLibraryEntry(SyIdeContext* ide, const wchar_t* library, const wchar_t* entry,
                                               HWND abortWindow, HDC printer);
