// A new SELECT merged into the report: the statement verified against the database (prepared
// and described, never executed), then a new column list built after its result set, the
// old columns that still appear keeping their names, settings and controls, new columns
// getting controls, dropped ones losing theirs, and the update settings derived again from
// the statement's single table and its key.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_db.h"
#include "layout/painter_context.h"

// Verification codes.
#define GV_SELECT_ACCEPTED 0
#define GV_SELECT_TOO_MANY_COLUMNS 4
#define GV_SELECT_ERROR 8

// The statement as it is sent: every carriage return and line feed a blank.
std::wstring pgvSelectOneLine(const wchar_t* text);
// Whether the statement names the retrieval argument (":name", not followed by a name
// character; case ignored, quoted texts skipped).
bool pgvSelectNamesArgument(const std::wstring& text, const wchar_t* name);
// The short name of a column as written (after its last "."), and the rule by which a new
// column finds an old one: the database names equal, or else their short names equal
// (case ignored) with either one unqualified or both qualifiers equal (case ignored).
std::wstring pgvSelectShortName(const wchar_t* written);
bool pgvSelectSameColumn(const wchar_t* oldName, const wchar_t* newName, bool exact);

// Verifies `text` on the context's connection (signing on when there is none) against the
// report's retrieval arguments: GV_SELECT_ACCEPTED, or a code with its message shown (in a
// box over `owner`, the painter's caption). An argument the statement does not name is
// warned about and the statement still accepted.
int pgvVerifySelectText(GvPainterContext* context, HWND owner, const wchar_t* text);
// Verifies and merges `text` into the report: 1 merged (the report is modified), 0 not.
// Each new column's control takes the catalogue's validation rule, edit style and display
// format; a crosstab report's source names follow the new columns (no controls change).
// The canvas is then read again from the report as it is written.
int pgvMergeSelect(GvPainterContext* context, HWND owner, const wchar_t* text);

// A stored validation rule's expression or message as a column's: every column reference
// ("@" and a name) becomes `reference`; texts in single or double quotes are copied as
// they are (a tilde before the quote keeps it from closing them), as is a tilde and a quote
// outside them.
std::wstring pgvConvertRuleText(const wchar_t* text, const wchar_t* reference);
// The reference a rule's column references become for a database type class, or null for
// a class no rule is converted for.
const wchar_t* pgvValidationReference(int type);
// The rule the connection's cache of stored validation rules holds for the described
// column, converted into `*validation` and `*message` (pool texts of the context, each
// replaced only by a text that is not empty). Nothing changes without such a rule, when
// both its texts are empty, or for a type class no rule is converted for.
void pgvConvertValidationRule(GvPainterContext* context, wchar_t** validation, wchar_t** message, KcDbTransaction* t,
                              const GVSelectColumn* column);
