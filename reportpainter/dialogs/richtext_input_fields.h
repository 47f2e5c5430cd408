// The input fields (report columns) and computed fields of a rich-text report as the
// rich-text control and the painter change them: the lists of the report's rich-text
// settings (layout/report_records.h, entries of layout/richtext_fields.h). A function that
// looks a field up by name first makes the caller's name lower case in place; the first
// entry of that name counts. Computed fields other than the default date and page fields
// ("GVDATE", "GVPAGE") are known by name in the painter's control-name table.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvdesign/gvdesign_dialogs.h"  // the PGV_RTE_* exports over these lists
#include "layout/painter_context.h"
#include "layout/richtext_fields.h"

// The first computed field or input field of that name (compared as given), or null.
GvInputField* pgvFindComputeField(GvPainterContext* painter, const wchar_t* name);
GvInputField* pgvFindInputField(GvPainterContext* painter, const wchar_t* name);
// Adds or updates the input field of a report column: the attributes and width given, the
// format the database describes for the column (pgvColumnExtendedFormat), else "[time]" for
// a time column, else "[general]". 1 when set.
int pgvSetRichTextInputField(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width);
// The display format the connected database describes for the report column of that name
// (a pool copy), or null: no connection, no description, or no such column.
wchar_t* pgvColumnExtendedFormat(GvPainterContext* painter, const wchar_t* name);
// Every report column, in order, gets its input field: a new one the column's format, one
// there keeps its attributes, width and format. Fields of names no longer columns stay. The
// number of fields added (the painter is marked modified when there were).
int pgvSyncRichTextInputFields(GvPainterContext* painter);
// A field's format, or null; the setters give the first field of the name a pool copy.
const wchar_t* pgvGetInputFieldFormat(GvPainterContext* painter, wchar_t* name);
const wchar_t* pgvGetComputeFormat(GvPainterContext* painter, wchar_t* name);
int pgvSetInputFieldFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format);
int pgvSetComputeFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format);
// The check of PGV_RTE_VerifyExpr over a text: the value type (1 string, 2 other), or 0
// after message 3766 for an empty or blank text, or after the engine's message.
int pgvVerifyRichTextExpression(GvPainterContext* painter, HWND owner, const wchar_t* text, int showOk);
