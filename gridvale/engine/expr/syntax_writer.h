// Writing report source: the text sink every object's WriteSyntax appends to, and
// the small writers of attribute values.
//
// Rules every clause writer follows: a clause is a keyword, "(", blank-separated
// name=value pairs with lower-case names, ")" and CR LF. Numbers are decimal
// without quotes, yes/no options bare words, texts quoted after escaping ("~"
// before each double quote, backslash and tilde). A value that may be an
// expression is written with its kept text and left out when the object has none.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "expr/expr_node.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;

// The write context: the pool and sub-pool of the operation, the instance being
// written, a second instance whose print settings are written instead (or null),
// and the growing wide text. The buffer stays terminated; a piece that cannot be
// added (pool exhausted) is dropped.
struct GVWriteContext {
  KCPOOL pool;
  KCSUBPOOL sub;
  GVInstance* instance;
  GVInstance* printInstance;
  wchar_t* buffer;    // null until the first append
  uint32_t capacity;  // characters
  uint32_t length;    // characters, terminator excluded
};

// Sets up a context over the instance's pool (sub-pool 0); the buffer is empty.
void gvWriteContextInit(GVWriteContext* context, GVInstance* instance);
// Frees the context's buffer.
void gvWriteContextFree(GVWriteContext* context);

// The growing buffer: 1, or 0 when it could not grow (the buffer is unchanged).
// A text grows the buffer by its length plus a quarter of the capacity (at least
// 512 characters); a character by 501.
int gvBufAppendText(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                    const wchar_t* text);
// The same with the text's length known: `size` characters of `text`.
int gvBufAppendTextOf(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                      const wchar_t* text, size_t size);
int gvBufAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, uint32_t* capacity, uint32_t* length,
                    wchar_t character);

// Makes room for `characters` more (the buffer is made when missing): a buffer with less
// room grows to just that, so that a writer that knows about how long its text will be
// grows the buffer once. Nothing when the buffer cannot grow.
void gvWriteReserve(GVWriteContext* context, size_t characters);

// Writes the decimal digits of `value` as wsprintfW's %ld writes them (at most 11
// characters, no terminator) and answers the place after them.
wchar_t* gvPutDecimal(wchar_t* out, long value);

// Appends through the context.
void gvWriteText(GVWriteContext* context, const wchar_t* text);
void gvWriteChar(GVWriteContext* context, wchar_t character);
// wsprintfW-formatted text (at most 1023 characters per call).
void gvWriteFormat(GVWriteContext* context, const wchar_t* format, ...);
// CR LF.
void gvWriteLineEnd(GVWriteContext* context);
// The text escaped, without quotes (nothing for null).
void gvWriteEscaped(GVWriteContext* context, const wchar_t* text);
// `name`="escaped text" and a blank; `name` carries any blank it needs before it.
// Nothing for a null text.
void gvWriteQuoted(GVWriteContext* context, const wchar_t* name, const wchar_t* text);
// Whether a name reads back as it is when written bare: a letter or "_" first, then
// letters, digits, "_" and ".", none upper-case (a bare name is read lower-cased).
bool gvSyntaxIsPlainName(const wchar_t* name);
// `attribute`=name and a blank: bare when plain, else quoted after escaping, as the
// table writes a column's name. Nothing for a null name.
void gvWriteName(GVWriteContext* context, const wchar_t* attribute, const wchar_t* name);

// A new pool text (in `pool`, `sub`) with "~" before each double quote, backslash
// and tilde; a null text gives an empty one. The caller frees it.
wchar_t* gvEscapeSyntaxText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text);
// The attribute value (a GVAttrValue) as `name`="escaped kept text" and a blank;
// nothing for a null value. `name` carries any blank it needs before it.
void gvWriteAttribute(GVWriteContext* context, const GVExprNode* value, const wchar_t* name);
// The same with the name in two parts, `prefix` then `name` ("background." "color").
void gvWritePrefixedAttribute(GVWriteContext* context, const GVExprNode* value, const wchar_t* prefix,
                              const wchar_t* name);
