// The Crosstab Definition dialog (3439): the crosstab's columns, rows and values lists built
// by dragging the source columns (114) into Columns (111), Rows (112) and Values (113), and
// the "Crosstab Retrieval" dialog (3447) a static crosstab's rows are retrieved under.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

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
// The painter's crosstab built from a definition without the definition dialog, as the
// dialog's OK builds it: `texts` the columns, rows and values lists, dynamic or static (its
// rows retrieved under the Crosstab Retrieval dialog), the source names taken when given;
// the painter reloaded with the built report (its retrieve kept) and marked modified. 1,
// or 0 when nothing was built (the definition stays in the painter's crosstab).
int pgvBuildCrosstabReport(GvPainterContext* painter, GvControlRecord* crosstab, const std::wstring texts[3],
                           bool dynamic, const std::vector<std::wstring>& sourceNames);
// The item a row dropped into the Values list becomes: "sum(TEXT for crosstab)", or
// "count(TEXT for crosstab)" when the sum is no valid expression over `check`'s report.
std::wstring pgvCrosstabValueItem(GveObject* check, const std::wstring& text);
// The text of a Values item dragged out: between its first "(" (blanks after it skipped)
// and " for crosstab)" (case ignored); empty when either is missing.
std::wstring pgvCrosstabValueSource(const std::wstring& item);
