// The right-button menus of the layout: a control's, a band's and the report's, chosen by
// the selection's kind, the clicked band and the presentation style, with their items
// enabled, greyed or removed for what is selected.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// What decides which right-button menu opens.
typedef struct GvContextMenuCase {
  int kind;         // the current control's kind (a selection group: its first member's); 1 none
  int bandClicked;  // a band's bar was clicked (the band-resize flag)
  int bandKind;     // the clicked band's kind (GVE_BAND_*), 0 unknown
  int style;        // the presentation style
  int oleActive;    // an OLE object is active in place
} GvContextMenuCase;

// The menu resource of the case, 0 for no menu.
int pgvContextMenuId(const GvContextMenuCase* menuCase);

// The right-button menu of the current selection (none: the clicked band or the report),
// opened at the cursor when `atCursor` is set, else at the control's right-button point;
// the chosen item goes to the frame as its command. 1 (0 without a report).
int pgvControlContextMenu(GvPainterContext* context, int atCursor);
