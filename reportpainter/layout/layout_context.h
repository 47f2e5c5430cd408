// The painter context of a layout view with its canvas, and its end.
#pragma once

#include <windows.h>

#include <string>

#include "layout/painter_context.h"

// Makes the context of the view window (bound to it as "PROPPGV") with its canvas, from
// a creation record whose first field is the IDE context: the context, or null.
GvPainterContext* pgvCreateLayoutContext(HWND view, HWND frame, void* creation);
// The context bound to a window, or null.
GvPainterContext* pgvContextOfWindow(HWND window);
// Frees what the context holds and unbinds it; the block itself stays (the frame frees it).
void pgvFreeLayoutContext(GvPainterContext* context);

// Prepares a new context's menu state: the entry table emptied with room for 30 entries,
// its two words 1 and 3055, "Delete a saved Report" off the development environment's menu.
void pgvInitMenuState(GvPainterContext* context);
// The sorted font faces of the screen, in the context's pool; freed with the context.
GvFontList* pgvFontListCreate(GvPainterContext* context);
void pgvFontListDestroy(GvPainterContext* context);
// The display name of a printed entry: "library(entry)", the entry without its extension.
std::wstring pgvPrintDisplayName(const wchar_t* library, const wchar_t* entry);
