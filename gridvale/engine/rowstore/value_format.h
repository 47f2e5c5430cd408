// Value formatting: a typed value slot as display text with a compiled display format
// or the instance's default format for the type, the raw locale-free text of a
// value, and the preparation of display formats (compiled once into the form the
// run-time's formatters take). The text of a column with its gob's edit format is
// expr/item_text.h, with its code table rowdata/shown_text.h.
//
// Every text returned is a new block of the instance's pool that the caller frees
// with KcPoolFree; formatting never fails (null values and types that cannot be
// shown give an empty text). Null is returned only for a null instance.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;

// A value slot (a value block of the column type; null for a null value) as display
// text: with `format` a compiled display format (null: the instance's default for the
// type; strings unformatted) and the editor's edit-style kind bits
// (GV_EDIT_STYLE_EDITMASK selects the fixed date-time forms). `locale` is the decimal
// locale (0 the user's).
wchar_t* gvFormatValueWith(GVInstance* instance, const void* value, int columnType, const wchar_t* format,
                           uint32_t editKind, uint32_t locale);
// The same text appended to `text`, with no block of its own (a page formats a value a
// cell); a null value appends nothing, or with `nullSection` is formatted as no value
// (numbers as 0, decimals as a zero decimal), so the format's null section shows.
// `colour` (may be null) gets the colour the format's section names, 0 none. False when
// memory ran out or an argument is null.
bool gvAppendFormattedValue(GVInstance* instance, const void* value, int columnType, const wchar_t* format,
                            uint32_t editKind, GVTextBuffer* text, uint32_t* colour = nullptr, int nullSection = 0);
// The same step for a number type (number, long, ulong, real, decimal) into `out`, which
// holds GV_NUMBER_TEXT_SIZE characters: no block is made.
constexpr int GV_NUMBER_TEXT_SIZE = 256;
void gvFormatNumberInto(GVInstance* instance, const void* value, int columnType, const wchar_t* format, wchar_t* out);

// The raw text of a value: strings as they are, numbers with the default number
// format, date-times as "yyyy-mm-dd hh:mm:ss:ffffff", dates "yyyy-mm-dd", times
// "hh:mm:ss:ffffff"; in query mode the value text unchanged.
wchar_t* gvRawValueText(GVInstance* instance, const void* value, int columnType);
// The raw text of a cell of the primary buffer (0-based row, 1-based column); an
// empty text for a bad cell.
wchar_t* gvCellRawText(GVInstance* instance, int32_t row, int column);

// A format text compiled for a column type (1-5, 10-13; null for other types): a new
// pool text, or when there is no text or it does not compile the instance's default
// for the type (a copy; none for char columns). `lenient` compiles number formats
// with the lenient compiler.
wchar_t* gvPrepareDisplayFormat(GVInstance* instance, const wchar_t* text, int columnType, int lenient);
// The same for the attribute-format service (the report's second locale).
wchar_t* gvPrepareDisplayFormatAlt(GVInstance* instance, const wchar_t* text, int columnType, int lenient);
// The instance's default formats compiled for the report's locale (instance->localeId):
// the shown "[GENERAL]" (none without a locale), "[SHORTDATE] [TIME]", "[SHORTDATE]" and
// "[TIME]"; the plain "[GENERAL]" of item texts and statements, made when missing, keeps
// the user's settings.
void gvCompileDefaultFormats(GVInstance* instance);
// A match pattern compiled for the pattern function; null for a null or invalid pattern.
wchar_t* gvCompilePattern(GVInstance* instance, const wchar_t* pattern);

// 1 when the row's header keeps an original value for the column, else 0.
int gvHasOriginalValue(void** row, int column);

// The Windows time separator (the "sTime" entry of "intl", ":" by default, at most
// 10 characters) into `buffer` of `capacity` characters.
void gvTimeSeparator(wchar_t* buffer, int capacity);
