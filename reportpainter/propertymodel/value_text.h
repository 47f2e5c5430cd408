// The value text converters of the property types: painter values to the texts the
// property list shows and back. Every parser marks the painter's report modified, so that
// any edit through the list makes the report dirty.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

namespace gvprop {

// At most 200 characters of string `id` (a 16-bit number) of the module formatted with the
// arguments (wvsprintfW rules) into `out` (room for 201): the length.
int pgvLoadFormatText(void* unused, HINSTANCE module, wchar_t* out, UINT id, ...);

// Value to text: each gives the status of the string creation.
HRESULT CharsetToText(int code, IKcString** out);
HRESULT FontFamilyToText(int code, IKcString** out);
HRESULT FontPitchToText(int code, IKcString** out);
HRESULT ShortToText(int16_t value, IKcString** out);
HRESULT UShortToText(uint16_t value, IKcString** out);
HRESULT ByteToText(int value, IKcString** out);
HRESULT LongToText(int32_t value, IKcString** out);
HRESULT ShortToTrueFalse(int16_t value, IKcString** out);
HRESULT ShortToYesNo(int16_t value, IKcString** out);
HRESULT FlagToTrueFalse(const GvControlRecord* record, uint16_t mask, IKcString** out);
HRESULT FlagToYesNo(const GvControlRecord* record, uint16_t mask, IKcString** out);
HRESULT FlagToOneZero(const GvControlRecord* record, uint16_t mask, IKcString** out);
HRESULT TextOrEmpty(const wchar_t* text, IKcString** out);
// The text; a null text gives E_ACCESSDENIED and no string (a property without expression).
HRESULT ExprTextOrDenied(const wchar_t* text, IKcString** out);

// Text to value: each sets the context's modified flag (a null context is allowed).
int TextToCharset(GvPainterContext* context, IKcString* text);
int TextToFontFamily(GvPainterContext* context, IKcString* text);
int TextToFontPitch(GvPainterContext* context, IKcString* text);
// The leading decimal number (optional sign) as a 32-bit value, wrapping around at 2^32
// ("4294967297" reads 1); no digits give 0.
int32_t ParseInt(GvPainterContext* context, IKcString* text);
uint16_t ParseUShort(GvPainterContext* context, IKcString* text);
int32_t ParseLong(GvPainterContext* context, IKcString* text);
float ParseFloat(GvPainterContext* context, IKcString* text);
int ParseYes(GvPainterContext* context, IKcString* text);
// "true", "yes" or "1" (exactly) sets the mask bits of the record's flags word, any other
// text clears them.
void ParseFlag(GvPainterContext* context, GvControlRecord* record, IKcString* text, uint16_t mask);
// The string's own text (valid while the string lives, never null); marks the report
// modified only while the context's frame-attachment word is zero.
const wchar_t* TakeText(GvPainterContext* context, IKcString* text);

// The leading decimal number of a plain text, wrapping around at 2^32.
int32_t LeadingNumber(const wchar_t* text);
// The text of a string object, never null.
const wchar_t* TextOf(IKcString* text);

// Frees the field's pool text; a non-empty text is copied into the pool, else the field
// becomes null. Marks the report modified.
void ReplacePoolText(GvPainterContext* context, wchar_t** field, IKcString* text);
// Publishes `code` (no sender, no result) through the context's publisher; `data` is the
// notification's text argument.
void PublishNotification(GvPainterContext* context, uint32_t code, void* data);
// Sets the pending-refresh word to 0 and publishes 35034.
void PublishRefresh(GvPainterContext* context);
// A position of the canvas in the painter's units: units 2 and 3 as thousandths with the
// user's decimal separator ("-1.500", "-0.500" for negative values), else whole numbers.
void FormatPosition(wchar_t* out, size_t capacity, int32_t value, int units);

}  // namespace gvprop
