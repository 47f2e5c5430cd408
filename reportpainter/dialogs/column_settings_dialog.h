// "Column Specifications" (template 3440): the data source's columns in a grid, with each
// column's initial value, validation expression and validation message to edit; in the
// read-only mode the columns are only shown.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "layout/painter_context.h"

// The type text the dialog shows for a column: "char(20)", "decimal(2)", "number", ...;
// "???" for a type code it does not know.
std::wstring pgvColumnSpecTypeText(int16_t type, int32_t length, int16_t decimals);
// Runs the dialog over the painter's columns (read-only when `readOnly`): 1 when OK stored
// the edited texts (the painter is then modified), else 0.
int16_t pgvColumnSpecsDialogMode(GvPainterContext* painter, int readOnly);
// The painter's command 3097: the dialog over the painter's columns.
int16_t pgvColumnSpecsDialog(GvPainterContext* painter);
