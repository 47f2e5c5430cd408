// The painter bar's state (alignment, toggle, border, slide and colour controls, the
// default font), the rulers' invalidation, the editing commands routed to the focus
// window, and the property list's view of the report.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Buttons 1808, 1802 and 1810 follow the context flags 0x20000, 0x8000 and 0x10000; buttons
// 728 and 734 show the border and slide commands.
void pgvUpdateToggleButtons(GvPainterContext* context);
// The colour pair of colour kind 0 to 5 shown in controls 700 and 702 and kept.
void pgvSetToolbarColors(GvPainterContext* context, int colourKind, uint32_t text, uint32_t background);
// Shows the control's font in the frame's font bar and keeps it as the bar's font: -1 when
// the control has no font, else its underline flag.
int pgvShowSelectionFont(GvPainterContext* context, KXDrawGob* gob);
// The border kind's command on button 728, kept as the border of group 0 to 3.
void pgvShowBorderKind(GvPainterContext* context, int borderGroup, int borderKind);
// The bar as it is without a current control: the IDE's default font, left alignment, no
// toggles, default borders and colours, an empty status pane.
void pgvResetPainterBar(GvPainterContext* context);
// The IDE's default font of new controls (height in the report's units when positive).
LOGFONTW pgvDefaultFont(GvPainterContext* context);

// The thickness in pixels of a ruler at the given dots per inch.
int pgvRulerThickness(int dpi);
// Invalidates the top ruler strip (`top`) and/or the left one (`left`) while rulers are
// shown, then updates the view window.
void pgvInvalidateRulers(GvPainterContext* context, int left, int top);
// Moves the canvas between the rulers (WM_SIZE of the layout view): the size's low word is
// the client width, its high word the height; size type 2 sets the minimized flag.
int pgvPositionCanvas(GvPainterContext* context, LPARAM size, int sizeType);
// 1 when the frame menu is the painter's own (its first submenu does not begin with "&New").
int pgvIsPainterMenuCurrent(GvPainterContext* context);

// Editing commands for the focus window, acting only while the IDE lets the frame's focus
// window take them: 1 when done.
enum GvEditCommand { GV_EDIT_COPY, GV_EDIT_CUT, GV_EDIT_PASTE, GV_EDIT_CLEAR_PANE };
int pgvEditCommand(GvPainterContext* context, GvEditCommand command);

// The property type id of the report by presentation style (0 for rich text: none).
int32_t pgvReportTypeId(int style);
// Shows the report's own properties (nothing without a report or in rich-text style).
void pgvShowReportProperties(GvPainterContext* context);
// Sends the report's type and then every gob to the property model anew.
void pgvRefreshPropertyList(GvPainterContext* context);
