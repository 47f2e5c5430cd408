// The syntax writer: the growing text buffer, escaping and attribute writers.
#include "expr/syntax_writer.h"

#include <windows.h>

#include <stdarg.h>
#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "expr/syntax_context.h"

// --- the buffer -------------------------------------------------------------------

namespace {

// The capacity after a growth that makes room for `needed` more characters: a half of the
// capacity more (512 at least), so that a text of n characters is copied a few times over
// in all rather than once for every few hundred characters added.
uint32_t grownCapacity(uint32_t capacity, uint32_t needed) {
  uint32_t increment = capacity / 2;
  if (increment < 512) increment = 512;
  return capacity + needed + increment;
}

bool grow(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t newCapacity) {
  auto* grown = static_cast<wchar_t*>(KcPoolRealloc(pool, *buffer, newCapacity * sizeof(wchar_t), sub));
  if (!grown) return false;
  if (!*buffer) grown[0] = 0;
  *buffer = grown;
  *capacity = newCapacity;
  return true;
}

// Characters of a text before its terminator, counted here: a source is thousands of
// short pieces, and the runtime's wcslen is an out-of-line call for each.
inline size_t lengthOf(const wchar_t* text) {
  const wchar_t* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

// Copies `count` characters; a short piece by a plain loop rather than a memcpy call.
inline wchar_t* putChars(wchar_t* out, const wchar_t* text, size_t count) {
  if (count > 24) {
    memcpy(out, text, count * sizeof(wchar_t));
    return out + count;
  }
  for (const wchar_t* end = text + count; text != end;) *out++ = *text++;
  return out;
}

inline bool takesTilde(wchar_t c) { return c == L'"' || c == L'\\' || c == L'~'; }

// The escaped length of a text: its characters and a "~" before each double quote,
// backslash and tilde.
inline size_t escapedLength(const wchar_t* text) {
  size_t length = 0;
  for (; *text; ++text) length += takesTilde(*text) ? 2 : 1;
  return length;
}

inline wchar_t* putEscaped(wchar_t* out, const wchar_t* text) {
  for (; *text; ++text) {
    if (takesTilde(*text)) *out++ = L'~';
    *out++ = *text;
  }
  return out;
}

// Room in the context's buffer for `more` characters and the terminator; false when it
// could not grow (the piece is then dropped). The buffer is made by the first piece,
// even an empty one, as the append functions make it.
inline bool reserve(GVWriteContext* context, size_t more) {
  if (!context->pool) return false;
  if (context->buffer && more < context->capacity - context->length) return true;
  if (more > 0x3FFFFFFF) return false;
  return grow(context->pool, context->sub, &context->buffer, &context->capacity,
              grownCapacity(context->capacity, static_cast<uint32_t>(more)));
}

inline wchar_t* tailOf(GVWriteContext* context) { return context->buffer + context->length; }

inline void finish(GVWriteContext* context, wchar_t* end) {
  *end = 0;
  context->length = static_cast<uint32_t>(end - context->buffer);
}

// `prefix``name`="escaped text" and a blank, in one piece.
void writeQuotedPiece(GVWriteContext* context, const wchar_t* prefix, const wchar_t* name, const wchar_t* text) {
  if (!name) name = L"";
  const size_t prefixLength = lengthOf(prefix), nameLength = lengthOf(name);
  if (!reserve(context, prefixLength + nameLength + escapedLength(text) + 4)) return;
  wchar_t* out = putChars(tailOf(context), prefix, prefixLength);
  out = putChars(out, name, nameLength);
  *out++ = L'=';
  *out++ = L'"';
  out = putEscaped(out, text);
  *out++ = L'"';
  *out++ = L' ';
  finish(context, out);
}

}  // namespace

int gvBufAppendText(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                    const wchar_t* text) {
  return gvBufAppendTextOf(pool, sub, buffer, capacity, length, text ? text : L"", text ? lengthOf(text) : 0);
}

int gvBufAppendTextOf(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                      const wchar_t* text, size_t size) {
  if (!pool || !buffer || !capacity || !length || !text) return 0;
  if (size > 0x3FFFFFFF) return 0;
  const uint32_t textLength = static_cast<uint32_t>(size);
  if (!*buffer || textLength >= *capacity - *length) {
    if (!grow(pool, sub, buffer, capacity, grownCapacity(*capacity, textLength))) return 0;
  }
  wchar_t* end = putChars(*buffer + *length, text, textLength);
  *end = 0;
  *length += textLength;
  return 1;
}

int gvBufAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                    wchar_t character) {
  if (!pool || !buffer || !capacity || !length) return 0;
  if (!*buffer || *capacity - *length <= 1) {
    if (!grow(pool, sub, buffer, capacity, grownCapacity(*capacity, 1))) return 0;
  }
  (*buffer)[(*length)++] = character;
  (*buffer)[*length] = 0;
  return 1;
}

void gvWriteContextInit(GVWriteContext* context, GVInstance* instance) {
  if (!context) return;
  memset(context, 0, sizeof(*context));
  context->instance = instance;
  if (instance) {
    context->pool = instance->pool;
    context->sub = instance->subPool;
  }
}

void gvWriteContextFree(GVWriteContext* context) {
  if (!context || !context->buffer) return;
  KcPoolFree(context->pool, context->buffer);
  context->buffer = nullptr;
  context->capacity = context->length = 0;
}

void gvWriteReserve(GVWriteContext* context, size_t characters) {
  if (!context || !context->pool || characters > 0x3FFFFFFF) return;
  if (context->buffer && characters < context->capacity - context->length) return;
  grow(context->pool, context->sub, &context->buffer, &context->capacity,
       context->length + static_cast<uint32_t>(characters) + 1);
}

void gvWriteText(GVWriteContext* context, const wchar_t* text) {
  if (!context) return;
  if (!text) text = L"";
  const size_t length = lengthOf(text);
  if (!reserve(context, length)) return;
  finish(context, putChars(tailOf(context), text, length));
}

void gvWriteChar(GVWriteContext* context, wchar_t character) {
  if (!context || !reserve(context, 1)) return;
  wchar_t* out = tailOf(context);
  *out++ = character;
  finish(context, out);
}

wchar_t* gvPutDecimal(wchar_t* out, long value) {
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  wchar_t digits[12];
  wchar_t* at = digits + 12;
  do {
    *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *out++ = L'-';
  return putChars(out, at, static_cast<size_t>(digits + 12 - at));
}

namespace {

constexpr size_t kFormatSize = 1024;  // wvsprintfW's output, terminator included

// `format` with the conversions the writers use, %d, %ld, %s and %ls, into `out`
// (kFormatSize characters) as wvsprintfW would write it; false, leaving the rest to
// wvsprintfW, for any other conversion, a null text or a longer output.
bool formatPlain(wchar_t* out, const wchar_t* format, va_list values) {
  wchar_t* const limit = out + kFormatSize - 12;  // room for a number at any point
  for (const wchar_t* p = format; *p; ++p) {
    if (out >= limit) return false;
    if (*p != L'%') {
      *out++ = *p;
      continue;
    }
    const bool isLong = p[1] == L'l';
    const wchar_t kind = p[isLong ? 2 : 1];
    if (kind == L'd') {
      out = gvPutDecimal(out, isLong ? va_arg(values, long) : va_arg(values, int));
    } else if (kind == L's') {
      const wchar_t* text = va_arg(values, const wchar_t*);
      if (!text) return false;
      const size_t length = lengthOf(text);
      if (length >= static_cast<size_t>(limit - out)) return false;
      out = putChars(out, text, length);
    } else {
      return false;
    }
    p += isLong ? 2 : 1;
  }
  *out = 0;
  return true;
}

}  // namespace

void gvWriteFormat(GVWriteContext* context, const wchar_t* format, ...) {
  wchar_t scratch[kFormatSize];
  va_list values, again;
  va_start(values, format);
  va_copy(again, values);
  // The plain conversions are formatted here: wvsprintfW is a system call per
  // clause, and a source writes hundreds of numbers.
  if (!format || !formatPlain(scratch, format, values)) wvsprintfW(scratch, format, again);
  va_end(again);
  va_end(values);
  gvWriteText(context, scratch);
}

void gvWriteLineEnd(GVWriteContext* context) {
  if (!context || !reserve(context, 2)) return;
  wchar_t* out = tailOf(context);
  *out++ = L'\r';
  *out++ = L'\n';
  finish(context, out);
}

// --- escaping and attributes ----------------------------------------------------------

wchar_t* gvEscapeSyntaxText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) {
  if (!text) text = L"";
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(pool, (escapedLength(text) + 1) * sizeof(wchar_t), sub));
  if (!out) return nullptr;
  *putEscaped(out, text) = 0;
  return out;
}

void gvWriteEscaped(GVWriteContext* context, const wchar_t* text) {
  if (!context || !text) return;
  if (!reserve(context, escapedLength(text))) return;
  finish(context, putEscaped(tailOf(context), text));
}

void gvWriteQuoted(GVWriteContext* context, const wchar_t* name, const wchar_t* text) {
  if (!context || !text) return;
  writeQuotedPiece(context, L"", name, text);
}

namespace {

// Character classes of a bare name. Below 128 they are the plain ASCII ranges the
// system's classes give those characters; any other character asks the system.
inline bool isAlpha(wchar_t c) {
  if (c < 128) return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  return IsCharAlphaW(c);
}
inline bool isAlphaNumeric(wchar_t c) {
  if (c < 128) return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
  return IsCharAlphaNumericW(c);
}
inline bool isUpper(wchar_t c) {
  if (c < 128) return c >= L'A' && c <= L'Z';
  return IsCharUpperW(c);
}

}  // namespace

bool gvSyntaxIsPlainName(const wchar_t* name) {
  if (!name || !(isAlpha(name[0]) || name[0] == L'_')) return false;
  for (const wchar_t* p = name; *p; ++p)
    if (!(isAlphaNumeric(*p) || *p == L'_' || *p == L'.') || isUpper(*p)) return false;
  return true;
}

void gvWriteName(GVWriteContext* context, const wchar_t* attribute, const wchar_t* name) {
  if (!context || !name) return;
  if (!gvSyntaxIsPlainName(name)) {
    gvWriteQuoted(context, attribute, name);
    return;
  }
  if (!attribute) attribute = L"";
  const size_t attributeLength = lengthOf(attribute), nameLength = lengthOf(name);
  if (!reserve(context, attributeLength + nameLength + 2)) return;
  wchar_t* out = putChars(tailOf(context), attribute, attributeLength);
  *out++ = L'=';
  out = putChars(out, name, nameLength);
  *out++ = L' ';
  finish(context, out);
}

void gvWriteAttribute(GVWriteContext* context, const GVExprNode* value, const wchar_t* name) {
  if (!context || !value) return;
  const wchar_t* text = gvAttrValue(value)->text;
  writeQuotedPiece(context, L"", name, text ? text : L"");
}

void gvWritePrefixedAttribute(GVWriteContext* context, const GVExprNode* value, const wchar_t* prefix,
                              const wchar_t* name) {
  if (!context || !value) return;
  const wchar_t* text = gvAttrValue(value)->text;
  writeQuotedPiece(context, prefix ? prefix : L"", name, text ? text : L"");
}
