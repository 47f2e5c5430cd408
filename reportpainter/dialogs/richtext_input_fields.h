// The input fields (report columns) and computed fields of a rich-text report as the
// rich-text control and the painter change them: the lists of the report's rich-text
// settings (layout/report_records.h, entries of layout/richtext_fields.h). A function that
// looks a field up by name first makes the caller's name lower case in place; the first
// entry of that name counts. Computed fields other than the default date and page fields
// ("GVDATE", "GVPAGE") are known by name in the painter's control-name table.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/painter_context.h"
#include "layout/richtext_fields.h"

// The first computed field or input field of that name (compared as given), or null.
GvInputField* pgvFindComputeField(GvPainterContext* painter, const wchar_t* name);
GvInputField* pgvFindInputField(GvPainterContext* painter, const wchar_t* name);
// Adds or updates the input field of a report column: the attributes and width given, the
// format "[time]" for a time column, else "[general]". 1 when set.
int pgvSetRichTextInputField(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width);
// A field's format, or null; the setters give the first field of the name a pool copy.
const wchar_t* pgvGetInputFieldFormat(GvPainterContext* painter, wchar_t* name);
const wchar_t* pgvGetComputeFormat(GvPainterContext* painter, wchar_t* name);
int pgvSetInputFieldFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format);
int pgvSetComputeFormat(GvPainterContext* painter, wchar_t* name, const wchar_t* format);
// The check of PGV_RTE_VerifyExpr over a text: the value type (1 string, 2 other), or 0
// after message 3766 for an empty or blank text, or after the engine's message.
int pgvVerifyRichTextExpression(GvPainterContext* painter, HWND owner, const wchar_t* text, int showOk);

extern "C" {
// Adds a computed field at the head of the list: name lower case, the format "[time]" for
// type 5, else "[general]". A name an input field or a computed field already has is
// refused: 0, nothing added; else 1.
int32_t __stdcall PGV_RTE_AddCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                     uint16_t attributes, int16_t width, int16_t type);
// Removes the first computed field of the name that is no default field: 1 when one went.
int32_t __stdcall PGV_RTE_DeleteCompute(GvPainterContext* painter, wchar_t* name);
// Every computed field of the name takes a copy of the expression and the values: the
// number of fields changed.
int32_t __stdcall PGV_RTE_ModifyCompute(GvPainterContext* painter, wchar_t* name, const wchar_t* expression,
                                        uint16_t attributes, int16_t width, int16_t type);
// The Modify Expression dialog over a computed field's expression (the field left out of
// the names offered): the accepted expression after OK (a pool text), else `expression`.
const wchar_t* __stdcall PGV_RTE_ModifyExpr(GvPainterContext* painter, HWND parent, const wchar_t* expression,
                                            wchar_t* name);
const wchar_t* __stdcall PGV_RTE_GetComputeExpression(GvPainterContext* painter, wchar_t* name);
uint16_t __stdcall PGV_RTE_GetComputeAttributes(GvPainterContext* painter, wchar_t* name);
int16_t __stdcall PGV_RTE_GetComputeWidth(GvPainterContext* painter, wchar_t* name);
uint16_t __stdcall PGV_RTE_GetColumnAttributes(GvPainterContext* painter, wchar_t* name);
int16_t __stdcall PGV_RTE_GetColumnWidth(GvPainterContext* painter, wchar_t* name);
// Every input field of the name takes the attributes and width: the number changed.
int32_t __stdcall PGV_RTE_ModifyColumn(GvPainterContext* painter, wchar_t* name, uint16_t attributes, int16_t width);
// 1 when the name can name a new computed field: a valid control name no computed field has.
int32_t __stdcall PGV_RTE_VerifyComputeName(GvPainterContext* painter, wchar_t* name);
// Checks the expression in edit 2022 of `dialog` (pgvVerifyRichTextExpression).
int32_t __stdcall PGV_RTE_VerifyExpr(GvPainterContext* painter, HWND dialog, int32_t showOk);
// Marks the painter modified; the painter back.
GvPainterContext* __stdcall PGV_RTE_SetNeedSave(GvPainterContext* painter);
// The names of the input fields (`computed` 0) or computed fields (1) in list order, TAB
// between them, cut to `size` characters with a terminator: the number of fields.
int32_t __stdcall PGV_RTE_FieldList(GvPainterContext* painter, int32_t computed, wchar_t* names, int32_t size);
// The painter context of a painter's window (its frame, layout view or canvas), or null: what
// a rich-text control hands back to the exports above.
GvPainterContext* __stdcall PGV_RTE_PainterOf(HWND window);
}
