// The Crosstab Definition dialog (3439): the crosstab's columns, rows and values lists built
// by dragging the source columns (114) into Columns (111), Rows (112) and Values (113), and
// the "Crosstab Retrieval" dialog (3447) a static crosstab's rows are retrieved under.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// pgvCrosstabDialog, pgvCrosstabWizardDialog, pgvCrosstabRetrieve, pgvCrosstabRecordText and
// the two dialog procedures are the DLL's exports (gvdesign/gvdesign_dialogs.h).
// The table of the columns the crosstab's data source returns, described on the painter's
// connection, named by the crosstab's source names (else the result columns' names, made
// unique with "_N"); a definition without source names takes the table's names. A new
// record of the painter's pool (pgvFreeSourceColumnTable), or null without a connection or
// when the source does not describe.
GvDataDefinition* pgvNewSourceColumnTable(GvPainterContext* painter, GvControlRecord* crosstab);
void pgvFreeSourceColumnTable(GvPainterContext* painter, GvDataDefinition* table);
// The item a row dropped into the Values list becomes: "sum(TEXT for crosstab)", or
// "count(TEXT for crosstab)" when the sum is no valid expression over `check`'s report.
std::wstring pgvCrosstabValueItem(GveObject* check, const std::wstring& text);
// The text of a Values item dragged out: between its first "(" (blanks after it skipped)
// and " for crosstab)" (case ignored); empty when either is missing.
std::wstring pgvCrosstabValueSource(const std::wstring& item);
