// The value text converters.
#include "propertymodel/value_text.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"

namespace gvprop {

namespace {

// One row serves both directions: CharsetToText searches by code and TextToCharset by text, so
// codes and texts must each stay unique. Code 0, "ansi!", is also the answer for an unknown code
// or text.
struct CodeText {
  int code;
  const wchar_t* text;
};

const CodeText kCharsets[] = {{0, L"ansi!"},
                              {1, L"defaultcharset!"},
                              {2, L"symbol!"},
                              {77, L"maccharset!"},
                              {128, L"shiftjis!"},
                              {129, L"hangeul!"},
                              {130, L"johabcharset!"},
                              {134, L"gb2312charset!"},
                              {136, L"chinesebig5!"},
                              {161, L"greekcharset!"},
                              {162, L"turkishcharset!"},
                              {163, L"vietnamesecharset!"},
                              {177, L"hebrewcharset!"},
                              {178, L"arabiccharset!"},
                              {186, L"balticcharset!"},
                              {204, L"russiancharset!"},
                              {222, L"thaicharset!"},
                              {238, L"easteuropecharset!"},
                              {255, L"oem!"}};
// The position in the array is the family's code, so the order is fixed, and a new entry also
// needs the literal 6 raised in FontFamilyToText and TextToFontFamily.
const wchar_t* const kFamilies[] = {L"AnyFont!", L"Roman!", L"Swiss!", L"Modern!", L"Script!", L"Decorative!"};
// Indexed by pitch code like kFamilies, with the literal 3 in the two pitch converters as its
// length.
const wchar_t* const kPitches[] = {L"Default!", L"Fixed!", L"Variable!"};

void MarkModified(GvPainterContext* context) {
  if (context) context->modified = 1;
}

HRESULT Number(long long value, IKcString** out) {
  // Room enough for the longest 64-bit value: 19 digits, a sign and the terminator take 21
  // characters.
  wchar_t text[24];
  swprintf(text, 24, L"%lld", value);
  return KcStringCreate(text, out);
}

// Compares without regard to case. An unmatched text gives 0, the same as a match on the first
// entry, so callers can't tell an unknown text from the default.
int IndexOf(const wchar_t* const* texts, int count, const wchar_t* text) {
  for (int i = 0; i < count; ++i)
    if (_wcsicmp(texts[i], text) == 0) return i;
  return 0;
}

}  // namespace

// The pointer is borrowed from the string object, so nothing is allocated and the caller must not
// free it. A null object or a null text becomes an empty literal, which lets the parsers compare
// without checks.
const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (text) text->GetText(&value);
  return value ? value : L"";
}

int32_t LeadingNumber(const wchar_t* text) {
  if (!text) return 0;
  while (iswspace(*text)) ++text;
  bool negative = false;
  // Steps over either sign but remembers the minus alone. For "-12abc" the digits then build 12
  // and stop at "a", and the negation below gives -12.
  if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
  uint32_t value = 0;  // unsigned: the wrap-around is defined
  for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10u + static_cast<uint32_t>(*text - L'0');
  // Negating in unsigned arithmetic keeps "-2147483648" defined, where negating a signed value of
  // that size would overflow.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int pgvLoadFormatText(void*, HINSTANCE module, wchar_t* out, UINT id, ...) {
  if (!out) return 0;
  // The format starts out empty, so a string that can't be loaded formats to an empty text of
  // length 0.
  wchar_t format[201] = L"";
  LoadStringW(module, static_cast<uint16_t>(id), format, 201);
  va_list arguments;
  va_start(arguments, id);
  const int length = wvsprintfW(out, format, arguments);
  va_end(arguments);
  return length;
}

HRESULT CharsetToText(int code, IKcString** out) {
  // The low byte alone selects the character set: 384 (0x180) becomes 128 and reads "shiftjis!".
  const int low = code & 0xFF;
  for (const CodeText& entry : kCharsets)
    if (entry.code == low) return KcStringCreate(entry.text, out);
  return KcStringCreate(L"ansi!", out);
}

HRESULT FontFamilyToText(int code, IKcString** out) {
  // The unsigned 16-bit cast lets one comparison cover negative codes too: -1 becomes 65535, fails
  // the test below 6 and gives "AnyFont!".
  const uint16_t value = static_cast<uint16_t>(code);
  return KcStringCreate(value < 6 ? kFamilies[value] : kFamilies[0], out);
}

HRESULT FontPitchToText(int code, IKcString** out) {
  const uint16_t value = static_cast<uint16_t>(code);
  return KcStringCreate(value < 3 ? kPitches[value] : kPitches[0], out);
}

HRESULT ShortToText(int16_t value, IKcString** out) { return Number(value, out); }
HRESULT UShortToText(uint16_t value, IKcString** out) { return Number(value, out); }
// Masking shows the value as an unsigned byte, so -1 reads "255".
HRESULT ByteToText(int value, IKcString** out) { return Number(value & 0xFF, out); }
HRESULT LongToText(int32_t value, IKcString** out) { return Number(value, out); }
HRESULT ShortToTrueFalse(int16_t value, IKcString** out) { return KcStringCreate(value ? L"true" : L"false", out); }
HRESULT ShortToYesNo(int16_t value, IKcString** out) { return KcStringCreate(value ? L"yes" : L"no", out); }

// One set bit of the mask is enough for "true", and a null record reads as a clear flag. The two
// variants below differ in their words alone.
HRESULT FlagToTrueFalse(const GvControlRecord* record, uint16_t mask, IKcString** out) {
  return KcStringCreate(record && (record->flags & mask) ? L"true" : L"false", out);
}
HRESULT FlagToYesNo(const GvControlRecord* record, uint16_t mask, IKcString** out) {
  return KcStringCreate(record && (record->flags & mask) ? L"yes" : L"no", out);
}
HRESULT FlagToOneZero(const GvControlRecord* record, uint16_t mask, IKcString** out) {
  return KcStringCreate(record && (record->flags & mask) ? L"1" : L"0", out);
}

HRESULT TextOrEmpty(const wchar_t* text, IKcString** out) { return KcStringCreate(text ? text : L"", out); }

// An empty text still succeeds with an empty string; null alone means that there is no expression.
// The output is cleared on refusal so that the caller doesn't release a stale pointer.
HRESULT ExprTextOrDenied(const wchar_t* text, IKcString** out) {
  if (!text) {
    if (out) *out = nullptr;
    return E_ACCESSDENIED;
  }
  return KcStringCreate(text, out);
}

// Reverses CharsetToText without regard to case. The context is marked before the lookup, so an
// unknown text dirties the report as well and yields 0.
int TextToCharset(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  const wchar_t* value = TextOf(text);
  for (const CodeText& entry : kCharsets)
    if (_wcsicmp(entry.text, value) == 0) return entry.code;
  return 0;
}

int TextToFontFamily(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return IndexOf(kFamilies, 6, TextOf(text));
}

int TextToFontPitch(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return IndexOf(kPitches, 3, TextOf(text));
}

int32_t ParseInt(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return LeadingNumber(TextOf(text));
}

// Keeps the low 16 bits of the parsed number without a range check: "65537" gives 1 and "-1" gives
// 65535.
uint16_t ParseUShort(GvPainterContext* context, IKcString* text) {
  return static_cast<uint16_t>(static_cast<uint32_t>(ParseInt(context, text)));
}

int32_t ParseLong(GvPainterContext* context, IKcString* text) { return ParseInt(context, text); }

// Reads as far as the text forms a number, so "1.5abc" gives 1.5 and a text without a number gives
// 0.
float ParseFloat(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return static_cast<float>(wcstod(TextOf(text), nullptr));
}

// The comparison is exact, unlike that of the charset and font parsers: "Yes" gives 0.
int ParseYes(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return wcscmp(TextOf(text), L"yes") == 0 ? 1 : 0;
}

void ParseFlag(GvPainterContext* context, GvControlRecord* record, IKcString* text, uint16_t mask) {
  // Marking comes before the record check, so the report becomes modified even when there is no
  // record to change.
  MarkModified(context);
  if (!record) return;
  const wchar_t* value = TextOf(text);
  if (wcscmp(value, L"true") == 0 || wcscmp(value, L"yes") == 0 || wcscmp(value, L"1") == 0)
    record->flags = static_cast<uint16_t>(record->flags | mask);
  else record->flags = static_cast<uint16_t>(record->flags & ~mask);
}

// The mark is set whenever a context is given. The result is borrowed from the string object, so a
// caller that keeps it must copy it.
const wchar_t* TakeText(GvPainterContext* context, IKcString* text) {
  MarkModified(context);
  return TextOf(text);
}

void ReplacePoolText(GvPainterContext* context, wchar_t** field, IKcString* text) {
  if (!context || !field) return;
  // The old text goes back to the pool before the new one is read, so the new text must not point
  // into the field's old storage.
  if (*field) KcPoolFree(context->pool, *field);
  *field = nullptr;
  const wchar_t* value = text ? TextOf(text) : L"";
  // An empty text leaves the field null, which ExprTextOrDenied later reports as a property
  // without an expression.
  if (value[0]) *field = KcPoolStrDup(context->pool, value, context->subPool);
  MarkModified(context);
}

// Best effort: without a context, a site or a publisher it returns silently, and the publisher's
// answer is dropped. The reference obtained from QueryService is released here after the call.
void PublishNotification(GvPainterContext* context, uint32_t code, void* data) {
  if (!context || !context->site) return;
  IKX_Publisher* publisher = nullptr;
  if (FAILED(context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) ||
      !publisher)
    return;
  int32_t answer = 0;
  publisher->PublishEx(nullptr, code, data, &answer);
  publisher->Release();
}

void PublishRefresh(GvPainterContext* context) {
  if (!context) return;
  // Cleared before publishing, so a value written to the word while the notification runs is not
  // wiped out afterwards.
  context->pendingRequest = 0;
  PublishNotification(context, 35034, nullptr);
}

void FormatPosition(wchar_t* out, size_t capacity, int32_t value, int units) {
  if (!out || !capacity) return;
  if (units == 2 || units == 3) {
    wchar_t separator[4] = L".";
    GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
    // Widened first, because the magnitude of -2147483648 doesn't fit in 32 bits.
    const long long whole = value;
    const long long magnitude = whole < 0 ? -whole : whole;
    // The sign is written separately because the whole part loses it: -500 splits into 0 and 500
    // and must read "-0.500". The padding to three digits keeps 1005 as "1.005". The first
    // character of the user's separator is used, or a point if that setting is empty.
    swprintf(out, capacity, L"%s%lld%lc%03lld", whole < 0 ? L"-" : L"", magnitude / 1000,
             static_cast<wint_t>(separator[0] ? separator[0] : L'.'), magnitude % 1000);
  } else {
    swprintf(out, capacity, L"%d", value);
  }
}

}  // namespace gvprop
