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

}  // namespace

int gvBufAppendText(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                    const wchar_t* text) {
  return gvBufAppendTextOf(pool, sub, buffer, capacity, length, text ? text : L"", text ? wcslen(text) : 0);
}

int gvBufAppendTextOf(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                      const wchar_t* text, size_t size) {
  if (!pool || !buffer || !capacity || !length || !text) return 0;
  if (size > 0x3FFFFFFF) return 0;
  const uint32_t textLength = static_cast<uint32_t>(size);
  if (!*buffer || textLength >= *capacity - *length) {
    if (!grow(pool, sub, buffer, capacity, grownCapacity(*capacity, textLength))) return 0;
  }
  memcpy(*buffer + *length, text, textLength * sizeof(wchar_t));
  *length += textLength;
  (*buffer)[*length] = 0;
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

void gvWriteText(GVWriteContext* context, const wchar_t* text) {
  if (context)
    gvBufAppendText(context->pool, context->sub, &context->buffer, &context->capacity, &context->length, text);
}

void gvWriteChar(GVWriteContext* context, wchar_t character) {
  if (context)
    gvBufAppendChar(context->pool, context->sub, &context->buffer, &context->capacity, &context->length, character);
}

void gvWriteFormat(GVWriteContext* context, const wchar_t* format, ...) {
  wchar_t scratch[1024];
  va_list values;
  va_start(values, format);
  wvsprintfW(scratch, format, values);
  va_end(values);
  gvWriteText(context, scratch);
}

void gvWriteLineEnd(GVWriteContext* context) { gvWriteText(context, L"\r\n"); }

// --- escaping and attributes ----------------------------------------------------------

wchar_t* gvEscapeSyntaxText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) {
  if (!text) text = L"";
  size_t extra = 0;
  for (const wchar_t* p = text; *p; ++p)
    if (*p == L'"' || *p == L'\\' || *p == L'~') ++extra;
  const size_t length = wcslen(text);
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + extra + 1) * sizeof(wchar_t), sub));
  if (!out) return nullptr;
  wchar_t* q = out;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'"' || *p == L'\\' || *p == L'~') *q++ = L'~';
    *q++ = *p;
  }
  *q = 0;
  return out;
}

void gvWriteEscaped(GVWriteContext* context, const wchar_t* text) {
  if (!context || !text) return;
  wchar_t* escaped = gvEscapeSyntaxText(context->pool, context->sub, text);
  if (!escaped) return;
  gvWriteText(context, escaped);
  KcPoolFree(context->pool, escaped);
}

void gvWriteQuoted(GVWriteContext* context, const wchar_t* name, const wchar_t* text) {
  if (!context || !text) return;
  gvWriteText(context, name);
  gvWriteText(context, L"=\"");
  gvWriteEscaped(context, text);
  gvWriteText(context, L"\" ");
}

bool gvSyntaxIsPlainName(const wchar_t* name) {
  if (!name || !(IsCharAlphaW(name[0]) || name[0] == L'_')) return false;
  for (const wchar_t* p = name; *p; ++p)
    if (!(IsCharAlphaNumericW(*p) || *p == L'_' || *p == L'.') || IsCharUpperW(*p)) return false;
  return true;
}

void gvWriteName(GVWriteContext* context, const wchar_t* attribute, const wchar_t* name) {
  if (!context || !name) return;
  if (!gvSyntaxIsPlainName(name)) {
    gvWriteQuoted(context, attribute, name);
    return;
  }
  gvWriteText(context, attribute);
  gvWriteChar(context, L'=');
  gvWriteText(context, name);
  gvWriteChar(context, L' ');
}

void gvWriteAttribute(GVWriteContext* context, const GVExprNode* value, const wchar_t* name) {
  if (!context || !value) return;
  const wchar_t* text = gvAttrValue(value)->text;
  gvWriteText(context, name);
  gvWriteText(context, L"=\"");
  gvWriteEscaped(context, text ? text : L"");
  gvWriteText(context, L"\" ");
}
