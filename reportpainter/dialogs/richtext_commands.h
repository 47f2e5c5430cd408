// The painter's commands on a rich-text report's band controls.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign_dialogs.h"  // PGV_RTE_RedoView
#include "layout/painter_context.h"

// "&Insert File..." of the band menus: 3124 the detail, 3125 the header, 3126 the footer. The
// file chosen goes to the band's control at its caret, as rich text when its name ends in
// ".rtf" (in any case), else as plain text; the report is marked modified when the control
// took it. The control's answer (1 inserted, -1 a file it could not read as that), 0 when no
// file was chosen or the band has no control.
int pgvRichTextInsertFile(GvPainterContext* painter, int command, HWND owner);

// The active control of a rich-text report (the canvas's "RTC": the control clicked or
// focused last), or null.
HWND pgvActiveRichTextControl(GvPainterContext* painter);
// Commands 1092 (left), 1094 (right), 1096 (centre), 1098 (justify): the active control's
// paragraphs take the alignment and the four commands show it. 1 when a control took it.
int pgvRichTextAlign(GvPainterContext* painter, int command);
// A background colour chosen: while an input field (<<name>>) is selected the input-field
// background colour, else the background colour, of every band control and the settings.
int pgvRichTextBackColor(GvPainterContext* painter, uint32_t colour);
// A text colour chosen: the active control's selection takes it.
int pgvRichTextTextColor(GvPainterContext* painter, uint32_t colour);
// A font chosen in the frame's font tools: the first of bold (0x4), italic (0x8), underline
// (0x20), strike-out (0x10) in `apply` is toggled on the selection; a face (0x1) or size
// (0x2) in `apply` is set.
int pgvRichTextFont(GvPainterContext* painter, const wchar_t* face, int size, uint32_t apply);
// Select All (1268), Columns (3036: the next input field from the caret), Text (3037: the
// word at the caret), Left (3089: to the line's start), Right (3090: to its end), Above
// (3091: to the text's start), Below (3092: to its end). The selection's length in
// characters, -1 for another command; 0 without an active control.
int pgvRichTextSelect(GvPainterContext* painter, int command);
// Undo (1258), Cut (1260), Copy (1262), Paste (1264), Delete (1266) in the active control,
// then the change announced (Copy too). 1 when a control took it.
int pgvRichTextEdit(GvPainterContext* painter, int command);
// Canvas notice 23: a click into a control with the painter's insert tool: 3 an input field
// of a column chosen in "Select Column", 7 a picture file chosen (one of no picture kind is
// refused with a message), 8 a computed field through the control's own dialog (then
// defined in every band control), 16 a today() field, 17 a page n of n field (named
// GVDATE/GVPAGE, then with a counter, as the first free computed-field name); the text takes
// <<name>> at the caret. With a tool other than 0 the change is announced and the tool goes
// back to 1 (select). Nothing while Ctrl is down. 0.
int pgvRichTextClick(GvPainterContext* painter);
// Canvas notice 24: another control became the active one. The others drop their
// selection; the frame's colour, font and alignment tools show the active one's selection.
int pgvRichTextNotify(GvPainterContext* painter);
