// "Data Retained On Save" (template 3438): the rows the report keeps in its own source,
// edited in a grid made from the report's columns.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// The dialog's record (the runner's): the painter, the grid and its report, and whether
// Retrieve signed on (the connection is closed again when the dialog ends).
typedef struct GvRetainedDataDialog {
  GvPainterContext* painter;
  HWND grid;
  GveObject* object;
  int32_t signedOnHere;
} GvRetainedDataDialog;

// The painter's command 3094: 1 when OK stored the grid's rows as the report's stored rows
// (none when the grid has no rows; the painter is then modified), 0 after Cancel.
int16_t pgvDataRetainedDialog(GvPainterContext* painter);
