// The string built-ins and the text readers of columns, named fields,
// retrieval arguments and stored aggregates.
//
// The functions whose names end in A work on the multibyte (ANSI) form of the
// text in the process locale: positions and counts are bytes, and the result is
// converted back. A text that does not convert gives the empty text.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/eval_internal.h"
#include "expr/eval_strings_internal.h"
#include "core/gob_record.h"
#include "expr/item_text.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_text.h"
#include "expr/report_queries.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

using namespace gveval;

namespace {

constexpr double kMaxFill = 32000;
constexpr double kMaxFillBytes = 64000;

// The multibyte form of a text, freed with the holder.
class Bytes {
 public:
  Bytes(const GVEvalContext* context, const wchar_t* text, size_t length) : pool_(poolOf(context)) {
    ok_ = toMultiByte(text, length, data_, length_, pool_);
  }
  ~Bytes() {
    if (data_) KcPoolFree(pool_, data_);
  }
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  bool ok() const { return ok_; }
  const char* data() const { return data_; }
  size_t length() const { return length_; }

 private:
  KCPOOL pool_;
  char* data_ = nullptr;
  size_t length_ = 0;
  bool ok_ = false;
};

GVTextValue* empty(const GVEvalContext* context) { return gvTextAlloc(context->instance, 0); }

// Bytes converted back into a new text value; null (not converted) when they
// do not form whole characters.
GVTextValue* fromBytes(const GVEvalContext* context, const char* bytes, size_t length, bool& converted) {
  wchar_t* wide = nullptr;
  size_t n = 0;
  converted = toWide(bytes, length, wide, n, poolOf(context));
  if (!converted) return nullptr;
  GVTextValue* value = newText(context, wide, n);
  KcPoolFree(poolOf(context), wide);
  return value;
}

GVTextValue* fromBytesOrEmpty(const GVEvalContext* context, const char* bytes, size_t length) {
  bool converted;
  GVTextValue* value = fromBytes(context, bytes, length, converted);
  return converted ? value : empty(context);
}

double number(const GVExprNode* node, int index, const GVEvalContext* context) {
  return gvEvalNumber(operand(node, index), context);
}

// The byte length of the whole characters that fit into `limit` bytes.
size_t wholeCharacters(const char* bytes, size_t length, size_t limit) {
  size_t at = 0;
  mblen(nullptr, 0);
  while (at < length) {
    int step = mblen(bytes + at, length - at);
    if (step <= 0) step = 1;
    if (at + static_cast<size_t>(step) > limit) break;
    at += static_cast<size_t>(step);
  }
  return at;
}

// --- the built-ins ---

GVTextValue* charOf(const GVExprNode* node, const GVEvalContext* context) {
  const double n = number(node, 0, context);
  if (gvIsNoValue(n)) return nullptr;
  const auto unit = static_cast<wchar_t>(static_cast<uint32_t>(truncInt64(n)) & 0xFFFF);
  return unit ? newText(context, &unit, 1) : empty(context);
}

GVTextValue* charA(const GVExprNode* node, const GVEvalContext* context) {
  const double n = number(node, 0, context);
  if (gvIsNoValue(n)) return nullptr;
  const char byte = static_cast<char>(static_cast<uint32_t>(truncInt64(n)) & 0xFF);
  if (!byte) return empty(context);
  return fromBytesOrEmpty(context, &byte, 1);
}

GVTextValue* fill(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = number(node, 1, context);
  if (text.null() || gvIsNoValue(n) || n < 0 || n > kMaxFill) return nullptr;
  const size_t count = static_cast<size_t>(n), length = text.length();
  if (!length) return empty(context);
  GVTextValue* value = gvTextAlloc(context->instance, count);
  if (!value) return nullptr;
  for (size_t i = 0; i < count; ++i) value->text[i] = text.chars()[i % length];
  return value;
}

GVTextValue* fillA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = number(node, 1, context);
  if (text.null() || gvIsNoValue(n) || n < 0 || n > kMaxFillBytes) return nullptr;
  Bytes bytes(context, text.chars(), text.length());
  if (!bytes.ok() || !bytes.length()) return empty(context);
  const size_t count = static_cast<size_t>(n);
  std::string repeated(count, '\0');
  for (size_t i = 0; i < count; ++i) repeated[i] = bytes.data()[i % bytes.length()];
  return fromBytesOrEmpty(context, repeated.data(), repeated.size());
}

GVTextValue* left(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = number(node, 1, context);
  if (text.null() || gvIsNoValue(n)) return nullptr;
  if (n < 1) return empty(context);
  const size_t count = std::min(static_cast<size_t>(std::min(n, 2147483647.0)), text.length());
  return newText(context, text.chars(), count);
}

GVTextValue* leftA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = number(node, 1, context);
  if (text.null() || gvIsNoValue(n)) return nullptr;
  if (n < 1) return empty(context);
  Bytes bytes(context, text.chars(), text.length());
  if (!bytes.ok()) return empty(context);
  const size_t limit = std::min(static_cast<size_t>(std::min(n, 2147483647.0)), bytes.length());
  // A double-byte character cut by the limit is left out.
  return fromBytesOrEmpty(context, bytes.data(), wholeCharacters(bytes.data(), bytes.length(), limit));
}

GVTextValue* rightA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double n = number(node, 1, context);
  if (text.null() || gvIsNoValue(n)) return nullptr;
  Bytes bytes(context, text.chars(), text.length());
  if (!bytes.ok()) return empty(context);
  // The count is unsigned: a negative one asks for everything.
  const auto count = static_cast<uint32_t>(truncInt64(n));
  const size_t kept = std::min<size_t>(count, bytes.length());
  const char* start = bytes.data() + (bytes.length() - kept);
  bool converted;
  GVTextValue* value = fromBytes(context, start, kept, converted);
  if (converted) return value;
  // The kept bytes begin inside a double-byte character: drop its trail byte.
  if (kept > 1) return fromBytesOrEmpty(context, start + 1, kept - 1);
  return empty(context);
}

GVTextValue* mid(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double start = number(node, 1, context);
  const GVExprNode* lengthNode = operand(node, 2);
  const double length = lengthNode ? gvEvalNumber(lengthNode, context) : static_cast<double>(text.length());
  if (text.null() || gvIsNoValue(start) || gvIsNoValue(length)) return nullptr;
  const size_t size = text.length();
  if (!size || length < 1) return empty(context);
  const size_t from = start <= 1 ? 0 : static_cast<size_t>(std::min(start, 2147483647.0)) - 1;
  if (from >= size) return empty(context);
  const size_t count = std::min(static_cast<size_t>(std::min(length, 2147483647.0)), size - from);
  return newText(context, text.chars() + from, count);
}

GVTextValue* midA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double start = number(node, 1, context);
  const GVExprNode* lengthNode = operand(node, 2);
  const double length = lengthNode ? gvEvalNumber(lengthNode, context) : 2.0 * static_cast<double>(text.length());
  if (text.null() || gvIsNoValue(start) || gvIsNoValue(length)) return nullptr;
  if (!text.length() || length < 1) return empty(context);
  Bytes bytes(context, text.chars(), text.length());
  if (!bytes.ok()) return empty(context);
  const size_t from = start <= 1 ? 0 : static_cast<size_t>(std::min(start, 2147483647.0)) - 1;
  if (from >= bytes.length()) return empty(context);
  const size_t count = std::min(static_cast<size_t>(std::min(length, 2147483647.0)), bytes.length() - from);
  const char* kept = bytes.data() + from;
  bool converted;
  GVTextValue* value = fromBytes(context, kept, count, converted);
  if (converted) return value;
  // A double-byte character cut at either end.
  if (!lengthNode) return count > 1 ? fromBytesOrEmpty(context, kept + 1, count - 1) : empty(context);
  if (count > 1) {
    value = fromBytes(context, kept, count - 1, converted);
    if (converted) return value;
    return fromBytesOrEmpty(context, kept + 1, count - 1);
  }
  return empty(context);
}

// The first start - 1 units, the new text, then the rest after `skip` more units.
template <class C>
std::basic_string<C> splice(const C* text, size_t size, double start, double skip, const C* insert, size_t insertSize) {
  const size_t head = start <= 1 ? 0 : std::min(static_cast<size_t>(std::min(start, 2147483647.0)) - 1, size);
  const size_t skipped = skip < 0 ? 0 : std::min(static_cast<size_t>(std::min(skip, 2147483647.0)), size - head);
  std::basic_string<C> out(text, head);
  out.append(insert, insertSize);
  out.append(text + head + skipped, size - head - skipped);
  return out;
}

GVTextValue* replace(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double start = number(node, 1, context), skip = number(node, 2, context);
  Text insert = evalText(operand(node, 3), context);
  if (text.null() || insert.null() || gvIsNoValue(start) || gvIsNoValue(skip)) return nullptr;
  const std::wstring out = splice(text.chars(), text.length(), start, skip, insert.chars(), insert.length());
  return newText(context, out.data(), out.size());
}

GVTextValue* replaceA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  const double start = number(node, 1, context), skip = number(node, 2, context);
  Text insert = evalText(operand(node, 3), context);
  if (text.null() || insert.null() || gvIsNoValue(start) || gvIsNoValue(skip)) return nullptr;
  Bytes a(context, text.chars(), text.length());
  Bytes b(context, insert.chars(), insert.length());
  if (!a.ok() || !b.ok()) return empty(context);
  const std::string out = splice(a.data(), a.length(), start, skip, b.data(), b.length());
  return fromBytesOrEmpty(context, out.data(), out.size());
}

GVTextValue* copyWith(const GVExprNode* node, const GVEvalContext* context, int what) {
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return nullptr;
  const wchar_t* start = text.chars();
  if (what == 1)
    while (*start == L' ') ++start;
  GVTextValue* value = newText(context, start);
  if (!value) return nullptr;
  if (what == 0) CharLowerW(value->text);
  if (what == 2) KcStrCleanInPlace(value->text, KC_TRIM_TRAILING);
  return value;
}

GVTextValue* space(const GVExprNode* node, const GVEvalContext* context) {
  const double n = number(node, 0, context);
  // No upper limit but memory: a count no allocation can hold gives no value.
  if (gvIsNoValue(n) || n >= static_cast<double>(std::numeric_limits<size_t>::max())) return nullptr;
  const size_t count = n < 1 ? 1 : static_cast<size_t>(n);
  GVTextValue* value = gvTextAlloc(context->instance, count);
  if (value) wmemset(value->text, L' ', count);
  return value;
}

GVTextValue* dayName(const GVExprNode* node, const GVEvalContext* context) {
  KcDateTime date;
  gvEvalDateTime(&date, operand(node, 0), context);
  if (!hasDate(date)) return nullptr;
  wchar_t name[65] = {};
  if (KcDayName(name, 65, KcDateDayOfWeek(&date)) != KC_DT_OK) return nullptr;
  return newText(context, name);
}

GVTextValue* describe(const GVExprNode* node, const GVEvalContext* context) {
  Text request = evalText(operand(node, 0), context);
  if (request.null()) return nullptr;
  wchar_t* answer = gvQueryDescribe(context->instance, request.chars());
  if (!answer) return nullptr;
  GVTextValue* value = newText(context, answer);
  KcPoolFree(context->instance->pool, answer);
  return value;
}

GVTextValue* getText(const GVEvalContext* context) {
  HWND editor = context->instance->editWindow;
  if (!editor || !IsWindow(editor)) return nullptr;
  const int length = GetWindowTextLengthW(editor);
  if (length < 0) return nullptr;
  GVTextValue* value = gvTextAlloc(context->instance, static_cast<size_t>(length));
  if (value && length) GetWindowTextW(editor, value->text, length + 1);
  return value;
}

GVTextValue* lookupDisplay(const GVExprNode* node, const GVEvalContext* context) {
  const GVExprNode* reference = operand(node, 0);
  if (!reference) return nullptr;
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(reference);
  const int32_t row = context->row + ref->rowOffset;
  if (!rowValid(context, row)) return nullptr;
  const GVTableData* table = context->table;
  if (ref->column < 1 || ref->column > table->ColumnCount()) return nullptr;
  const GVGobRecord* gob = ref->columnObject ? ref->columnObject : table->columns[ref->column].boundControl;
  if (gob && gob->kind == GV_GOB_COLUMN && itemKind(context) == GV_EVAL_PRIMARY) {
    wchar_t* shown = gvGetItemText(context->instance, row, reinterpret_cast<const GVColumnGobRecord*>(gob));
    if (!shown) return nullptr;
    GVTextValue* value = newText(context, shown);
    KcPoolFree(context->instance->pool, shown);
    return value;
  }
  wchar_t* shown = nullptr;
  const int code = gvItemGetText(table, context->instance, itemKind(context), row + 1, ref->column, &shown, 0, 0,
                                 nullptr, context->instance->pool, context->instance->subPool, nullptr);
  GVTextValue* value = shown ? newText(context, shown) : nullptr;
  if (shown) KcPoolFree(context->instance->pool, shown);
  return code == GV_ITEM_OK || code == GV_ITEM_NULL ? (value ? value : empty(context)) : value;
}

GVTextValue* profileString(const GVExprNode* node, const GVEvalContext* context) {
  Text file = evalText(operand(node, 0), context);
  Text section = evalText(operand(node, 1), context);
  Text key = evalText(operand(node, 2), context);
  Text fallback = evalText(operand(node, 3), context);
  if (file.null() || section.null() || key.null() || fallback.null()) return nullptr;
  std::vector<wchar_t> located(1024, L'\0');
  const wchar_t* name = file.chars();
  if (context->instance->report)
    if (gvCallResourceLocator(context->instance, name, located.data(), 1024, 0, 0) && located[0]) {
      located[1023] = 0;
      name = located.data();
    }
  KcOpenFileRecord record{};
  const wchar_t* path = KcOpenFile(name, &record, KC_OF_EXIST) ? record.path : name;
  wchar_t buffer[256] = {};
  GetPrivateProfileStringW(section.chars(), key.chars(), fallback.chars(), buffer, 256, path);
  buffer[255] = 0;
  return newText(context, buffer);
}

// --- readers ---

GVTextValue* columnText(const GVExprNode* node, const GVEvalContext* context) {
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
  if (columnType(context, ref->column) != GV_COL_CHAR && columnType(context, ref->column) != GV_COL_TIMESTAMP &&
      !(context->instance->stateFlags & GV_STATE_QUERY_MODE))
    return nullptr;
  ItemRead item(context, context->row + ref->rowOffset, ref->column, ref->original != 0);
  return newText(context, static_cast<const wchar_t*>(item.value()));
}

}  // namespace

int gvEvalColumnTextVisit(const GVExprNode* tree, const GVEvalContext* context,
                          void (*visit)(void* data, const wchar_t* text), void* data) {
  if (!tree || tree->code != GV_EXPR_COLUMN_STRING || !context || !context->instance) return -1;
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(tree);
  const int type = columnType(context, ref->column);
  if (type != GV_COL_CHAR && type != GV_COL_TIMESTAMP && !(context->instance->stateFlags & GV_STATE_QUERY_MODE))
    return -1;
  ItemRead item(context, context->row + ref->rowOffset, ref->column, ref->original != 0);
  const auto* text = static_cast<const wchar_t*>(item.value());
  visit(data, text);
  return text ? 1 : 0;
}

int gvEvalColumnTextInto(const GVExprNode* tree, const GVEvalContext* context, std::wstring* out) {
  return gvEvalColumnTextVisit(
      tree, context,
      [](void* data, const wchar_t* text) {
        if (text) static_cast<std::wstring*>(data)->assign(text);
      },
      out);
}

namespace {

// One retrieval argument value written for an array's text.
void appendElement(std::wstring& out, uint8_t kind, const void* element, const GVEvalContext* context) {
  GVInstance* instance = context->instance;
  wchar_t buffer[64] = {};
  switch (kind) {
    case GV_ARG_STRING:
      out += L'\'';
      if (element) out += static_cast<const wchar_t*>(element);
      out += L'\'';
      return;
    case GV_ARG_NUMBER:
      KcFormatNumber(buffer, 50, instance->numberFormat, element ? *static_cast<const double*>(element) : 0,
                     element ? 0 : KC_FORMAT_NULL);
      out += buffer;
      return;
    case GV_ARG_DECIMAL:
      KcFormatDec(buffer, 50, instance->numberFormat, static_cast<const KcDecimal*>(element),
                  element ? 0 : KC_FORMAT_NULL);
      out += buffer;
      return;
    case GV_ARG_DATETIME:
    case GV_ARG_DATE:
    case GV_ARG_TIME: {
      KcDateTime zero{};
      const auto* value = element ? static_cast<const KcDateTime*>(element) : &zero;
      KcDateTimeToText(buffer, 64, value, kind == GV_ARG_DATETIME ? 1 : kind == GV_ARG_DATE ? 2 : 3);
      out += L'\'';
      out += buffer;
      out += L'\'';
      return;
    }
    default:
      return;
  }
}

GVTextValue* argumentText(const GVExprNode* node, const GVEvalContext* context) {
  const GVRetrieveValue* value = retrieveValue(context, reinterpret_cast<const GVExprArgumentRef*>(node)->index);
  if (!value) return nullptr;
  if (value->elementCount == -1)
    return value->kind == GV_ARG_STRING ? newText(context, static_cast<const wchar_t*>(value->value)) : nullptr;
  std::wstring out;
  const auto* elements = static_cast<void* const*>(value->value);
  for (int16_t i = 0; i < value->elementCount; ++i) {
    if (i) out += L' ';
    appendElement(out, value->kind, elements ? elements[i] : nullptr, context);
  }
  return newText(context, out.data(), out.size());
}

GVTextValue* aggregateText(const GVExprNode* node, const GVEvalContext* context) {
  if (aggregateClass(context, node) != GV_CLASS_STRING) return nullptr;
  return gvTextRetain(static_cast<GVTextValue*>(const_cast<void*>(storedAggregate(context, node))));
}

}  // namespace

bool gvEvalStringBuiltin(const GVExprNode* node, const GVEvalContext* context, GVTextValue** out) {
  if (!node || !context || !context->instance || !out) return false;
  switch (node->code) {
    case 93:
      *out = charOf(node, context);
      return true;
    case 297:
      *out = charA(node, context);
      return true;
    case 95:
      *out = fill(node, context);
      return true;
    case 278:
      *out = fillA(node, context);
      return true;
    case 96:
      *out = left(node, context);
      return true;
    case 279:
      *out = leftA(node, context);
      return true;
    case 280:
      *out = rightA(node, context);
      return true;
    case 100:
      *out = mid(node, context);
      return true;
    case 281:
      *out = midA(node, context);
      return true;
    case 102:
      *out = replace(node, context);
      return true;
    case 283:
      *out = replaceA(node, context);
      return true;
    case 98:
      *out = copyWith(node, context, 0);
      return true;
    case 99:
      *out = copyWith(node, context, 1);
      return true;
    case 104:
      *out = copyWith(node, context, 2);
      return true;
    case 105:
      *out = space(node, context);
      return true;
    case 127:
      *out = dayName(node, context);
      return true;
    case 181:
      *out = describe(node, context);
      return true;
    case 147:
      *out = getText(context);
      return true;
    case 189:
      *out = lookupDisplay(node, context);
      return true;
    case 157:
      *out = profileString(node, context);
      return true;
    case 144:
      *out = gvEvalString(operand(node, gvEvalBoolean(operand(node, 0), context) ? 1 : 2), context);
      return true;
    case GV_EXPR_COLUMN_STRING:
      *out = columnText(node, context);
      return true;
    case 205: {
      NamedScope scope;
      const GVExprNode* expression =
          scope.ok() ? namedExpression(context, reinterpret_cast<const GVExprNamedRef*>(node)->name) : nullptr;
      *out = expression ? gvEvalString(expression, context) : nullptr;
      return true;
    }
    case 240:
      *out = argumentText(node, context);
      return true;
    case GV_EXPR_AGG_REF:
      *out = aggregateText(node, context);
      return true;
    default:
      return false;
  }
}
