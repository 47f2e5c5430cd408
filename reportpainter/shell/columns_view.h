// The columns view (GVCS): one grid row per column of the report's data
// definition (the columns without a compute expression, in their order), on a grid built
// from the report objects of gvobjtypes.dll. Columns are renamed, retyped and given their
// initial values, validation rules and criteria flags in place; outside a database
// selection they are inserted, appended and deleted too.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_views.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The columns view (id "GVCS").
extern "C" HRESULT __stdcall KXWS_CreateColumnSpecificationView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                                IVS_ViewWindow** out);

namespace gvd {

// The full path of gvobjtypes.dll, the module beside gvdesign.dll.
std::wstring pgvObjectTypesPath();
// The report object of gvobjtypes.dll the view's grid is built from: crosstab style ->
// "view_column_fields_crosstab", a database selection -> "view_column_fields", else
// "view_column_fields_external".
const wchar_t* pgvColumnFieldsObject(int style, int sourceKind);

// The type code of a type text of the grid's type column ("string" 1, "decimal" 10,
// "number" 2, "long" 12, "ulong" 13, "real" 11, "date" 4, "time" 5, "datetime" 3,
// "timestamp" 6, anything else 1).
int pgvColumnSpecTypeCode(const wchar_t* text);
// The grid's type text of a column: for a database selection "char(N)" and "decimal(N)",
// else "string" and "decimal"; "???" for a code it does not know.
std::wstring pgvColumnSpecTypeText(const GvColumnEntry& column, int sourceKind);
// Whether the stored rows survive a type change FROM -> TO.
int pgvColumnSpecKeepsRows(int from, int to);
// The text as a value inside the engine's double quotes: "~" "\"" and "'" escaped.
std::wstring pgvEscapeModifyValue(const wchar_t* text);
// The modify text of grid column 5 to 8 of a named column ("" for a column without a name
// or another grid column): criteria dialog, initial value, validation rule and message.
std::wstring pgvColumnSpecModifyText(const GvColumnEntry& column, int gridColumn);

// The view's title for the name the painter's title was made of (or null): "Report in %s"
// inside an OLE container; else "Column Definitions - " and the name (the object name
// without one) for a file or a report that is no library entry; else the same with the
// entry of a "library(entry)" name without its extension, the display name or the object
// name, lower-cased.
std::wstring pgvColumnSpecTitle(GvPainterContext* context, const wchar_t* name);
// The modify text that hides grid columns 6, 7 and 8 (initial value, validation rule and
// message) in the report-only product.
std::wstring pgvColumnSpecHiddenColumnsText();
// The modify text that shows grid column COLUMN only while column TYPECOLUMN reads TYPE.
std::wstring pgvColumnSpecVisibleWhenText(int column, int typeColumn, const wchar_t* type);

// The definition's entry index of grid row ROW (from 1): the ROW-th column without a
// compute expression, or -1.
int pgvColumnSpecEntryOfRow(const GvDataDefinition* data, int row);
// The number of grid rows (columns without a compute expression).
int pgvColumnSpecRowCount(const GvDataDefinition* data);
// The first "name_N" (N from 1) that is a valid control name and neither the name nor the
// database name of a column other than entry SKIP (-1: none skipped).
std::wstring pgvColumnSpecFreeName(GvPainterContext* context, const GvDataDefinition* data, int skip);
// A full copy of the definition in the painter's pool (its texts and each column's texts
// duplicated; the lists are shared), or null.
GvDataDefinition* pgvCopyDataDefinition(GvPainterContext* context, const GvDataDefinition* data);
// Inserts a new string(10) column before grid row ROW (row count + 1 appends), named by
// pgvColumnSpecFreeName: a new definition block replaces the context's (the other columns
// lose their new-column flag, the stored rows are dropped). BEFORE and AFTER (either may be
// null) get full copies for the undo record. The new column's entry index, or -1 (over
// 999 rows, no definition or no memory).
int pgvColumnSpecInsert(GvPainterContext* context, int row, GvDataDefinition** before, GvDataDefinition** after);
// Deletes the column of grid row ROW the same way: 1, or 0 when there is no such row.
int pgvColumnSpecDelete(GvPainterContext* context, int row, GvDataDefinition** before, GvDataDefinition** after);
// Sets the type of the column of grid row ROW from a type text: a type other than string
// clears the length and the decimals; the stored rows go unless the change keeps them.
// 1, or 0 when there is no such row.
int pgvColumnSpecSetType(GvPainterContext* context, int row, const wchar_t* text);

// An edit of grid row ROW, column COLUMN (1-9) to TEXT, applied to the data definition: 1
// when taken (MODIFY gets the modify text for the painter, or "", and NAME the name
// column 1 now shows when a database name gave the column its name, or ""), 0 when
// refused (an invalid or taken name, an invalid expression, a number that does not read):
// the definition is left as it was.
int pgvColumnSpecEdit(GvPainterContext* context, int row, int column, const wchar_t* text, std::wstring* modify,
                      std::wstring* name);

}  // namespace gvd
