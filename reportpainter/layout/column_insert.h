// Placing a column control of the data definition on the canvas, and the band a point of
// the layout lies in.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// The band whose area holds the logical y (from the report's top), or null below the last.
KXDrawBand* pgvBandAtY(GvPainterContext* context, int32_t y);
// A new column control for data column `index` (from 0) with its top left corner at the
// logical point, in the band (null: none): named after the column when that name is free,
// else by the default-name rules; as wide as the column's characters in the font's average
// width (8 characters, 33 units each when neither says), within three quarters of the
// screen; in the detail band it follows the highest tab order on the canvas by 10 (none
// while no control has one). A negative index asks with the Select Column dialog
// (a row chosen in a detail of several rows names the control "column_row"); null when the
// developer cancels or for an index outside the data definition.
KXDrawGob* pgvInsertColumn(GvPainterContext* context, KXDrawBand* band, int32_t x, int32_t y, int index);
// A column (numbered from 1) dropped at the screen point: placed in the band under the
// point (the detail band in label style, the background layer in graph style); 0 with a
// beep when no band is there, else 1 with the new control in `made`.
int pgvDropColumn(GvPainterContext* context, int column, int32_t screenX, int32_t screenY, KXDrawGob** made);
