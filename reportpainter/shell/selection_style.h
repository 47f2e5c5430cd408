// The style of the selection: the current font and the style bar's font requests, the
// colours, fills, pens and text alignment of the current control or of every member of a
// selection group, the shared attribute records new controls take, and the two status
// items that describe the selection (its kind and name, its position and size).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "canvas/kxdraw.h"
#include "layout/column_controls.h"
#include "layout/painter_context.h"

// ---- Fonts.
// The canvas font of new controls: the current height, weight 700 when bold else 400, the
// italic and underline flags, no strike-out, the current face (the default font's when
// none was chosen) with the default font's character set, pitch and family.
KXDrawAttribute* pgvCurrentFont(GvPainterContext* context);
// A style-bar request (`given`: which of the current font's values change; 1 face, 2 size
// (0: the default text height), 4 bold, 8 italic, 0x20 underline and 0x10 strike-out
// toggled; `apply`: which parts the selected texts, buttons, group boxes, computed fields
// and columns take). The property list hears of each applied part of each changed control.
// 0.
int pgvApplyFontRequest(GvPainterContext* context, const GvFontRequest* request);

// ---- Colours, fills and pens.
// The colour slot (0-5) of a control kind: the bar keeps a (text, background) pair per slot.
int pgvColourSlotOfKind(int kind);
// The shared brush of the fill command (menuState.second): 3055 solid in the text colour of
// slot 1, 3056-3061 hatches 0-5 in its background colour; a transparent solid fill is
// hollow (style 7).
KXDrawAttribute* pgvStandardBrush(GvPainterContext* context);
// The shared pen of the line style in slot 1's background colour (`first` 1) or text colour:
// 0 no line, 2-5 dashed styles 1-4, 6-14 solid 2-10 pixels wide, else solid 1 pixel; a
// transparent colour draws no line.
KXDrawAttribute* pgvStandardPen(GvPainterContext* context, int first);
// Rectangles, ovals and round rectangles take the standard brush, pen and background.
void pgvApplyStandardFill(int kind, GvPainterContext* context, KXDrawGob* gob);
// One control's colour: remembered in the kind's slot and applied by kind (text colour, or
// background with `background` nonzero); no control, or a kind without a background, colours
// the report's background.
void pgvSetControlColor(GvPainterContext* context, KXDrawGob* gob, uint32_t color, int kind, int background);
// The colour chosen in the bar for the selection: bit 31 marks a background colour. 1.
int pgvColorSelection(GvPainterContext* context, uint32_t color);
// The stored fill command applied to the shapes of the selection, then both slot-1 colours
// again. 1, 0 without a gob.
int pgvFillSelection(GvPainterContext* context, KXDrawGob* gob);

// ---- Alignment.
// The text alignment of an alignment command: 1092 left 0, 1096 right 1, 1094 centre 2, 1098
// justify 3; -1 for another command.
int pgvAlignmentOfCommand(int command);
// The stored alignment command applied to the current control or every member of the
// selection group; the alignment buttons follow. 1.
int pgvApplyAlignmentToSelection(GvPainterContext* context);

// ---- Position status.
// A measure as the status shows it: thousandths ("1,250") in units 2 and 3, else whole.
// At most 10 characters.
std::wstring pgvFormatUnits(int units, int32_t value, const wchar_t* decimal);
// The kind-and-name text and the position text of the control (null: the current band or
// nothing) with the given decimal separator.
void pgvPositionStatusTexts(GvPainterContext* context, KXDrawGob* gob, const wchar_t* decimal, std::wstring* kind,
                            std::wstring* position);
// Items 2 and 3 of the frame show the current control's texts (the decimal separator of the
// profile's "intl" section); the IDE's status text becomes "Ready".
void pgvUpdatePositionStatus(GvPainterContext* context);

// ---- Units.
// Switches the canvas to the unit code and converts the print margins, the newspaper
// column width, a tree report's indent and a label report's label measures through whole
// pixels; the layout itself does not move. Nothing for the current code.
void pgvChangeUnits(GvPainterContext* context, int units);
