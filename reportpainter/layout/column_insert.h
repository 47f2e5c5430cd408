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
// What pgvInsertColumnEx places: the band and the place (band, x and y all null: the detail,
// one unit below its top and right of every control), the column (negative: asked), the
// height and minimum width in pixels (0: 16 and none), and the attributes (null: the
// painter's default font, its standard background of colour slot 3, its default text
// colour for -1).
typedef struct GvInsertColumnRequest {
  KXDrawBand* band;
  const int32_t* x;
  const int32_t* y;
  int index;
  int32_t heightPixels;
  int32_t minWidthPixels;
  const KXDrawBackground* background;
  const uint32_t* tooltip;
  const int32_t* transparency;
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  int64_t textColor;
} GvInsertColumnRequest;
// pgvInsertColumn with every choice of the request. The control is built as the loader
// builds column controls (an edit, the painter's current column border), spanning its
// layout column in the grid styles, where a control in the detail also gets its heading:
// a text control in the header band named after it ("_t"), showing the column's name in
// heading form.
KXDrawGob* pgvInsertColumnEx(GvPainterContext* context, const GvInsertColumnRequest* request);
// A column (numbered from 1) dropped at the screen point: placed in the band under the
// point (the detail band in label style, the background layer in graph style); 0 with a
// beep when no band is there, else 1 with the new control in `made`.
int pgvDropColumn(GvPainterContext* context, int column, int32_t screenX, int32_t screenY, KXDrawGob** made);
