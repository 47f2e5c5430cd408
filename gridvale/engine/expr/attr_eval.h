// Attribute evaluation: the value of an attribute that may be a constant or a
// per-row expression (a typed value node, GVExprValue), for the instance's current
// evaluation row, with its per-record cache.
//
// Caching contract: a record whose evaluate flag is 0 holds its final value in the
// cache (for integer attributes already in pixels, or thousandths of an inch after
// gvEvalAttrThousandths); callers may read it directly (gvAttrLong). A record with
// an expression keeps its flag and is evaluated on every read. The cache is not
// marked with the zoom, printing state or resolution it was made for: whoever
// changes those marks the attribute values of the objects stale again.
//
// A null record is never an error: each evaluator gives its neutral value (0, null,
// the null date-time, the class cursor). An expression without a value for the row
// falls back to the constant.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "expr/expr_node.h"
#include "kxcommon/kc_datetime.h"

struct GVInstance;

// Integer attribute (36): the value truncated toward zero, in device pixels for a
// horizontal (1) or vertical (2) coordinate.
int32_t gvEvalAttrLong(GVInstance* instance, GVExprNode* attr);
// The same in thousandths of an inch for coordinates (device independent).
int32_t gvEvalAttrThousandths(GVInstance* instance, GVExprNode* attr);
// The constant of an integer attribute converted by its coordinate kind, without
// evaluating or touching the cache.
int32_t gvAttrConstPixels(GVInstance* instance, const GVExprNode* attr);
// The read rule of every integer attribute: the cache while it is final, else an
// evaluation; 0 for a null record.
inline int32_t gvAttrLong(GVInstance* instance, GVExprNode* attr) {
  const auto* value = reinterpret_cast<const GVExprValue*>(attr);
  if (!value) return 0;
  if (value->evaluate == 0) return value->value.integer.cached;
  return gvEvalAttrLong(instance, attr);
}

// Floating-point attribute (35).
double gvEvalAttrDouble(GVInstance* instance, GVExprNode* attr);
// Date, time and date-time attributes (39-41): the value into `out`, which is
// returned. A null record gives the null date-time.
KcDateTime* gvEvalAttrDateTime(KcDateTime* out, GVInstance* instance, GVExprNode* attr);
// Boolean attribute (34): 0 or 1; an evaluation error takes the constant.
int gvEvalAttrBool(GVInstance* instance, GVExprNode* attr);
// Text attribute: a pool text owned by the record (valid until its next evaluation),
// or null.
const wchar_t* gvEvalAttrString(GVInstance* instance, GVExprNode* attr);
// Display-format attribute (38): the compiled format for the record's data type
// (the instance's default for the type when there is no text or it does not
// compile), owned by the record. "[currency]", "[shortdate]" and "[longdate]"
// follow the regional settings and are compiled again on every use.
const wchar_t* gvEvalAttrFormat(GVInstance* instance, GVExprNode* attr);
// A new compiled format (lenient number compiler) owned by the caller, without
// touching the record's cache or flags; or null.
wchar_t* gvCompileAttrFormat(GVInstance* instance, const GVExprNode* attr);
// The edit mask of the record as a new pool text owned by the caller, or null.
wchar_t* gvCompileAttrEditMask(GVInstance* instance, const GVExprNode* attr, int mode);
// The small code of a pointer keyword the text attribute names: 0 without text,
// 99 for a text that is no keyword (`toFree`, a pool text of the instance, is freed
// then), else the keyword's code.
int gvEvalAttrEnum(GVInstance* instance, GVExprNode* attr, wchar_t* toFree);
// Mouse-pointer attribute (43): the cursor of a pointer keyword ("ARROW!",
// "HYPERLINK!" ...) or of a cursor file the text names, served from the cursor
// cache by name; the control window's class cursor when there is none.
HCURSOR gvEvalAttrCursor(GVInstance* instance, GVExprNode* attr);
// Replaces `*attr` by a fresh integer-layout copy (code, a copy of the source text,
// cached value and constant) with the coordinate kind given and no expression; its
// evaluate flag is 0, or 1 when the source is a constant that was never read (its
// cache holds no value yet). The old record is not freed. Returns the copy (null when the
// record is null or memory runs out; `*attr` is then unchanged).
GVExprNode* gvCopyAttrValueWithKind(GVInstance* instance, GVExprNode** attr, uint16_t kind);
