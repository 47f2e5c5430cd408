// Copying, cutting, pasting and duplicating layout controls. The copied controls stay in
// a process-wide holding list; the clipboard gets only a four-byte block under the
// painter's private format naming the process that copied, so that controls are pasted
// between painters of one process and never into another process.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Copies the control (every member of a selection group) into the holding list and puts
// the process's block on the clipboard, opened with the painter's layout view window.
// 1; 0 when the gob is null or has no record, or the clipboard did not take the block: the
// holding list is then empty.
int pgvCopyControl(GvPainterContext* context, KXDrawGob* gob);
// Makes the held controls in the painter when the clipboard's block names this process;
// another process's block shows status text 3233 and makes nothing; a column control
// whose column is gone and a computed field the report refuses are skipped, with message
// 3884 once. The new control (a selection group for several), or null.
KXDrawGob* pgvPasteControls(GvPainterContext* context);
// The text field of the painter's frame (its edit pane) that holds the focus, or null.
HWND pgvFocusedTextField(GvPainterContext* context);
// Whether Paste is offered: with the focus in a text field of the painter, whether text is
// on the clipboard; otherwise whether the private block is.
int pgvCanPasteControls(GvPainterContext* context);
// Frees the holding list, whichever painter made it.
void pgvFreeClipboardControls(void);
// A painter closes: unless another painter still open made the held controls, the held
// controls are freed and the clipboard's block of this process is emptied, so that no
// painter offers to paste what is gone.
void pgvReleaseClipboardControls(GvPainterContext* context);
// The painter that made the held controls and how many it holds (tests and the host).
GvPainterContext* pgvClipboardOwner(int* count);
