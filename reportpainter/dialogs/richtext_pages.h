// The display-format and validation pages of a rich-text report's input and computed fields,
// prepared for the rich-text control's own property sheet: the painter's format page
// (template 3418) over a field's format and the validation page (template 3412) over an input
// field's column, each applying to the painter's records.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "dialogs/display_format_page.h"
#include "dialogs/validation_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// Set in a format page record's flags when its apply callback stored the format.
#define GV_RTE_FORMAT_STORED 0x4

extern "C" {
// Prepares the format page of the field `name` (an input field with `inputField` set, else
// a computed field; none: a computed field of no name) into `page` (40 bytes are filled):
// the field's format ("[general]" when it has none), the column's type or the computed
// field's expression, `PGV_RTE_FormatUpdate` as the apply callback. The page's title, a
// pool text.
const wchar_t* __stdcall PGV_RTE_FormatPropSheet(GvPainterContext* painter, const wchar_t* name, PROPSHEETPAGEW* page,
                                                 int32_t inputField);
// The format page's apply callback: the field of the record's name takes the format.
int __stdcall PGV_RTE_FormatUpdate(GvFormatPage* page);
// Prepares the validation page of the input field's column `name` into `page`: the report's
// columns listed, the column's rule and message, `pgvApplyRichTextValidation` as the apply
// callback. The page's title, a pool text.
const wchar_t* __stdcall PGV_RTE_ValidationPropSheet(GvPainterContext* painter, const wchar_t* name,
                                                     PROPSHEETPAGEW* page);
// The validation page's apply callback: the column's rule and message replaced by the
// page's (an empty one cleared).
void __stdcall pgvApplyRichTextValidation(GvValidationPage* page);
}
