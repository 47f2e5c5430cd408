/*
 * Turns attribute records, each a constant with an optional expression, into pixels, numbers,
 * date-times, booleans, texts, formats and cursors. The public functions view the node as a
 * GVExprValue, run its tree for the instance's current evaluation row, and fall back to the
 * constant when the tree is absent or gives no value. Many of them keep the result in the record's
 * `cached` field, and evaluating a record without a tree clears `evaluate`, because a constant
 * cannot change from row to row. Cursors are shared through a process-wide list guarded by a lock,
 * and the record stores only its position there.
 */
#include "expr/attr_eval.h"

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/eval.h"
#include "core/units.h"
#include "rowstore/value_format.h"

namespace {

// The node is the `head` of the record, so this cast depends on `head` staying its first member.
// Null stays null, which the callers test after the cast.
GVExprValue* valueOf(GVExprNode* node) { return reinterpret_cast<GVExprValue*>(node); }
const GVExprValue* valueOf(const GVExprNode* node) { return reinterpret_cast<const GVExprValue*>(node); }

// The context of one evaluation: the instance's current evaluation row of the
// primary buffer.
GVEvalContext contextFor(GVInstance* instance) {
  // The row comes from `evalRow`, so the caller must set that before asking for an attribute of a
  // particular row.
  GVEvalContext context{};
  gvEvalContextInit(&context, instance, instance ? instance->evalRow : 0, GV_EVAL_PRIMARY);
  return context;
}

// The number an attribute's expression gives, or GV_NO_VALUE (also without one).
double evalNumber(GVInstance* instance, const GVExprValue* value) {
  // No tree gives the same answer as a tree without a value, so callers need one fallback to the
  // constant for both.
  if (!value->tree) return GV_NO_VALUE;
  const GVEvalContext context = contextFor(instance);
  return gvEvalNumber(value->tree, &context);
}

// The text an attribute's expression gives (a new reference), or null.
GVTextValue* evalText(GVInstance* instance, const GVExprValue* value) {
  if (!value->tree) return nullptr;
  const GVEvalContext context = contextFor(instance);
  return gvEvalString(value->tree, &context);
}

// A double truncated toward zero into 32 bits; out-of-range values are held at the
// nearest end rather than wrapped.
int32_t truncate32(double v) {
  // Only NaN differs from itself. The range tests must precede the cast, since casting a double
  // that does not fit is undefined in C++. For example 2.9 gives 2, -2.9 gives -2 and 3e9 gives
  // 2147483647.
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The integer of an integer attribute: the expression's value, or the constant.
int32_t integerValue(GVInstance* instance, GVExprValue* value) {
  // Number records keep their constant as a double in another member, so the code is checked
  // before a constant is read. A constant of 2.7 gives 2.
  if (value->head.code == GV_EXPR_VALUE_NUMBER) {
    const double v = evalNumber(instance, value);
    return truncate32(gvIsNoValue(v) ? value->value.number.constant : v);
  }
  const double v = evalNumber(instance, value);
  return gvIsNoValue(v) ? value->value.integer.constant : truncate32(v);
}

// Pool copy of a text of the instance (null for null).
wchar_t* dup(GVInstance* instance, const wchar_t* text) { return text ? gvInstanceStrDup(instance, text) : nullptr; }

// --- pointer keywords ---------------------------------------------------------------

struct PointerKeyword {
  const wchar_t* name;
  // Index into the code table of gvEvalAttrEnum, which has 16 entries. Names may share a number,
  // as BEAM! and IBEAM! share 2.
  int number;
  LPCWSTR cursor;  // null: the module's hand cursor
};

// Sorted for the binary search, compared without regard to case.
const PointerKeyword kPointers[] = {
    {L"APPSTARTING!", 13, IDC_APPSTARTING},
    {L"ARROW!", 1, IDC_ARROW},
    {L"BEAM!", 2, IDC_IBEAM},
    {L"CROSS!", 4, IDC_CROSS},
    {L"HELP!", 14, IDC_HELP},
    {L"HOURGLASS!", 3, IDC_WAIT},
    {L"HYPERLINK!", 15, nullptr},
    {L"IBEAM!", 2, IDC_IBEAM},
    {L"ICON!", 7, IDC_ARROW},
    {L"NO!", 12, IDC_NO},
    {L"SIZE!", 6, IDC_SIZEALL},
    {L"SIZENESW!", 9, IDC_SIZENESW},
    {L"SIZENS!", 11, IDC_SIZENS},
    {L"SIZENWSE!", 8, IDC_SIZENWSE},
    {L"SIZEWE!", 10, IDC_SIZEWE},
    {L"UPARROW!", 5, IDC_UPARROW},
};

// Narrows the half-open range from `low` to `high`, so the table must stay in _wcsicmp order or
// entries become unreachable. For "no!" the probes are ICON! (8), SIZENS! (12), SIZE! (10) and
// then NO! (9), which matches.
const PointerKeyword* findPointer(const wchar_t* text) {
  if (!text) return nullptr;
  size_t low = 0, high = sizeof kPointers / sizeof kPointers[0];
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const int order = _wcsicmp(text, kPointers[mid].name);
    if (order == 0) return &kPointers[mid];
    if (order < 0) high = mid;
    else low = mid + 1;
  }
  return nullptr;
}

HMODULE engineModule() {
  HMODULE module = nullptr;
  // The address of this very function identifies the module that holds this code, be it a DLL or
  // the program itself. The reference count is left alone, so there is nothing to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&engineModule), &module);
  return module;
}

// LoadCursorW returns shared cursors, so the result must not be destroyed.
HCURSOR keywordCursor(const PointerKeyword& keyword) {
  if (keyword.cursor) return LoadCursorW(nullptr, keyword.cursor);
  // The engine's own hand cursor, or the system's when the module has none.
  HCURSOR hand = LoadCursorW(engineModule(), MAKEINTRESOURCEW(320));
  return hand ? hand : LoadCursorW(nullptr, IDC_HAND);
}

// The fallback for an attribute that names no usable cursor: the class cursor of the instance's
// window, or the arrow when there is no live window or its class has no cursor.
HCURSOR classCursor(const GVInstance* instance) {
  if (instance && instance->window && IsWindow(instance->window))
    if (auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(instance->window, GCLP_HCURSOR))) return cursor;
  return LoadCursorW(nullptr, IDC_ARROW);
}

// The cursor cache: entries by name, shared by the instances of the process (a
// cursor loaded from a file is the same whichever report names it). Records
// remember their entry by number (1-based) in the field after the constant.
struct CursorEntry {
  std::wstring name;
  uint32_t uses = 0;
  HCURSOR cursor = nullptr;
  bool standard = false;
};

std::mutex& cursorLock() {
  static std::mutex lock;
  return lock;
}

// Call this and use the result only while holding cursorLock. Entries are only ever appended:
// records remember positions, so removing or reordering entries would make them point at other
// cursors. Appending may move the entries, so no reference to one may be kept across it.
std::vector<CursorEntry>& cursorCache() {
  static std::vector<CursorEntry> cache;
  return cache;
}

HCURSOR loadCursorFile(const std::wstring& name) { return LoadCursorFromFileW(name.c_str()); }

}  // namespace

// --- numbers --------------------------------------------------------------------------

int32_t gvEvalAttrLong(GVInstance* instance, GVExprNode* attr) {
  // Integer records are converted to pixels along their axis, 1 for X and 2 for Y; other axis
  // values leave the number as it is. Records of another code return the truncated value without
  // conversion and without touching the cache.
  GVExprValue* value = valueOf(attr);
  if (!value) return 0;
  int32_t v = integerValue(instance, value);
  // A record with a tree keeps its mark, because its value may differ on the next row.
  if (!value->tree) value->evaluate = 0;
  if (value->head.code != GV_EXPR_VALUE_INTEGER) return v;
  if (value->value.integer.unitAxis == 1) v = gvUnitsToPixelsX(instance, v);
  else if (value->value.integer.unitAxis == 2) v = gvUnitsToPixelsY(instance, v);
  value->value.integer.cached = v;
  return v;
}

// Works like gvEvalAttrLong but converts to thousandths. Both write the same `cached` field, so it
// holds the unit of whichever ran last.
int32_t gvEvalAttrThousandths(GVInstance* instance, GVExprNode* attr) {
  GVExprValue* value = valueOf(attr);
  if (!value) return 0;
  int32_t v = integerValue(instance, value);
  if (!value->tree) value->evaluate = 0;
  if (value->head.code != GV_EXPR_VALUE_INTEGER) return v;
  if (value->value.integer.unitAxis == 1) v = gvUnitsToThousandthsX(instance, v);
  else if (value->value.integer.unitAxis == 2) v = gvUnitsToThousandthsY(instance, v);
  value->value.integer.cached = v;
  return v;
}

// Reads the constant alone: no tree is run and nothing is written to the record, so an
// expression's value is not reflected here. A record that is not an integer gives 0.
int32_t gvAttrConstPixels(GVInstance* instance, const GVExprNode* attr) {
  const GVExprValue* value = valueOf(attr);
  if (!value || value->head.code != GV_EXPR_VALUE_INTEGER) return 0;
  const int32_t v = value->value.integer.constant;
  switch (value->value.integer.unitAxis) {
    case 1:
      return gvUnitsToPixelsX(instance, v);
    case 2:
      return gvUnitsToPixelsY(instance, v);
    default:
      return v;
  }
}

double gvEvalAttrDouble(GVInstance* instance, GVExprNode* attr) {
  GVExprValue* value = valueOf(attr);
  if (!value) return 0;
  // An integer record gives its plain value, without unit conversion, and its cache and `evaluate`
  // mark stay as they were.
  if (value->head.code != GV_EXPR_VALUE_NUMBER) return integerValue(instance, value);
  const double v = evalNumber(instance, value);
  value->value.number.cached = gvIsNoValue(v) ? value->value.number.constant : v;
  if (!value->tree) value->evaluate = 0;
  return value->value.number.cached;
}

// --- date-times and booleans ------------------------------------------------------------

KcDateTime* gvEvalAttrDateTime(KcDateTime* out, GVInstance* instance, GVExprNode* attr) {
  KcDateTime none{};
  none.year = KC_DT_NO_DATE;
  none.hour = KC_DT_NO_TIME;
  GVExprValue* value = valueOf(attr);
  const uint16_t code = value ? value->head.code : 0;
  // The range test relies on the date, time and date-time codes lying next to each other. Any
  // other record gives a value with both halves missing.
  if (!value || code < GV_EXPR_VALUE_DATE || code > GV_EXPR_VALUE_DATETIME) {
    if (out) *out = none;
    return out;
  }
  KcDateTime v = none;
  if (value->tree) {
    const GVEvalContext context = contextFor(instance);
    gvEvalDateTime(&v, value->tree, &context);
  }
  // A time attribute has no date part: its missing value is a missing time.
  const bool missing = code == GV_EXPR_VALUE_TIME ? v.hour == KC_DT_NO_TIME : v.year == KC_DT_NO_DATE;
  // Without a tree `v` is still the missing value, so this one line also picks the constant for
  // plain attributes.
  value->value.datetime.cached = missing ? value->value.datetime.constant : v;
  if (!value->tree) value->evaluate = 0;
  // `out` may be null; the record's cache has been refreshed all the same.
  if (out) *out = value->value.datetime.cached;
  return out;
}

int gvEvalAttrBool(GVInstance* instance, GVExprNode* attr) {
  GVExprValue* value = valueOf(attr);
  if (!value) return 0;
  int result = value->value.boolean ? 1 : 0;
  if (value->tree) {
    const GVEvalContext context = contextFor(instance);
    const int16_t v = gvEvalBoolean(value->tree, &context);
    // A negative result means the expression has no value, and the constant stands. So -1 keeps
    // the constant, 0 gives 0 and 5 gives 1.
    if (v >= 0) result = v > 0 ? 1 : 0;
  } else {
    value->evaluate = 0;
  }
  return result;
}

// --- texts and formats ----------------------------------------------------------------

const wchar_t* gvEvalAttrString(GVInstance* instance, GVExprNode* attr) {
  // The returned text belongs to the record and lasts until the next evaluation of the same
  // attribute, which frees it. The caller must neither free it nor hold on to it.
  GVExprValue* value = valueOf(attr);
  if (!value || !instance) return nullptr;
  if (value->value.text.cached) KcPoolFree(instance->pool, value->value.text.cached);
  value->value.text.cached = nullptr;
  GVTextValue* text = evalText(instance, value);
  // The copy must be made before the release below, as gvTextOf reads from the evaluated text.
  value->value.text.cached = text ? dup(instance, gvTextOf(text)) : dup(instance, value->value.text.constant);
  gvTextRelease(instance, text);
  if (!value->tree) value->evaluate = 0;
  return value->value.text.cached;
}

namespace {

bool followsRegionalSettings(const wchar_t* text) {
  return text && (_wcsicmp(text, L"[currency]") == 0 || _wcsicmp(text, L"[shortdate]") == 0 ||
                  _wcsicmp(text, L"[longdate]") == 0);
}

// The type is the low byte of `extra`, so 0x0103 gives 3. Cursor attributes use the same field as
// a cache position instead.
int formatType(const GVExprValue* value) { return static_cast<int>(value->value.text.extra & 0xFF); }

}  // namespace

const wchar_t* gvEvalAttrFormat(GVInstance* instance, GVExprNode* attr) {
  GVExprValue* value = valueOf(attr);
  if (!value || !instance) return nullptr;
  // A constant format that does not follow the regional settings compiles once.
  if (!value->tree && value->evaluate == 0 && value->value.text.cached) return value->value.text.cached;
  if (value->value.text.cached) KcPoolFree(instance->pool, value->value.text.cached);
  value->value.text.cached = nullptr;
  GVTextValue* text = evalText(instance, value);
  const wchar_t* source = text ? gvTextOf(text) : value->value.text.constant;
  // This comes before the regional test further down, which may set the mark again; the other
  // order would lose it.
  if (!value->tree) value->evaluate = 0;
  value->value.text.cached = gvPrepareDisplayFormat(instance, source, formatType(value), 0);
  // Formats that follow the regional settings stay marked, so the next call compiles them again
  // and picks up changed settings. The test must run before the release, since `source` may point
  // into `text`.
  if (followsRegionalSettings(source)) value->evaluate = 1;
  gvTextRelease(instance, text);
  return value->value.text.cached;
}

// Compiles afresh and leaves the record unchanged. Unlike gvEvalAttrFormat, the result is not kept
// in the record, so it is the caller's to free.
wchar_t* gvCompileAttrFormat(GVInstance* instance, const GVExprNode* attr) {
  const GVExprValue* value = valueOf(attr);
  if (!value || !instance) return nullptr;
  GVTextValue* text = evalText(instance, value);
  wchar_t* format =
      gvPrepareDisplayFormat(instance, text ? gvTextOf(text) : value->value.text.constant, formatType(value), 1);
  gvTextRelease(instance, text);
  return format;
}

wchar_t* gvCompileAttrEditMask(GVInstance* instance, const GVExprNode* attr, int) {
  const GVExprValue* value = valueOf(attr);
  if (!value || !instance) return nullptr;
  // The masked-edit control takes the mask as written.
  GVTextValue* text = evalText(instance, value);
  wchar_t* mask = dup(instance, text ? gvTextOf(text) : value->value.text.constant);
  gvTextRelease(instance, text);
  return mask;
}

// Gives 0 when there is no text at all, 99 for a text that is no pointer keyword, and otherwise
// the keyword's code. The record's cached text is dropped and not refilled.
int gvEvalAttrEnum(GVInstance* instance, GVExprNode* attr, wchar_t* toFree) {
  GVExprValue* value = valueOf(attr);
  if (!value || !instance) return 0;
  if (value->value.text.cached) KcPoolFree(instance->pool, value->value.text.cached);
  value->value.text.cached = nullptr;
  GVTextValue* evaluated = evalText(instance, value);
  // A local copy, so that the evaluated text can be released before the keyword search.
  const std::wstring text = evaluated                    ? gvTextOf(evaluated)
                            : value->value.text.constant ? value->value.text.constant
                                                         : L"";
  const bool hasText = evaluated || value->value.text.constant;
  gvTextRelease(instance, evaluated);
  if (!value->tree) value->evaluate = 0;
  if (!hasText) return 0;
  const PointerKeyword* keyword = findPointer(text.c_str());
  if (!keyword) {
    // `toFree` is freed on this path alone; after any other return it is still the caller's.
    if (toFree) KcPoolFree(instance->pool, toFree);
    return 99;
  }
  // Indexed by the keyword's number: HOURGLASS! has 3 and gives 9, CROSS! has 4 and gives 2,
  // HYPERLINK! has 15 and gives 14.
  static const int kCodes[16] = {1, 1, 3, 9, 2, 8, 13, 1, 6, 4, 7, 5, 10, 11, 12, 14};
  return keyword->number >= 0 && keyword->number < 16 ? kCodes[keyword->number] : 1;
}

// --- cursors ----------------------------------------------------------------------------

HCURSOR gvEvalAttrCursor(GVInstance* instance, GVExprNode* attr) {
  GVExprValue* value = valueOf(attr);
  if (!value) return classCursor(instance);
  // The lock is held to the end, through evaluation and loading. A std::mutex is not recursive, so
  // nothing called below may come back into this function.
  std::lock_guard<std::mutex> hold(cursorLock());
  std::vector<CursorEntry>& cache = cursorCache();
  const uint32_t remembered = value->value.text.extra;
  // The short way, for a record that needs no evaluation. Positions count from 1 so that 0 can
  // mean none remembered; 3 stands for cache[2].
  if (value->evaluate == 0 && remembered >= 1 && remembered <= cache.size()) {
    CursorEntry& entry = cache[remembered - 1];
    if (!entry.cursor) entry.cursor = loadCursorFile(entry.name);
    return entry.cursor ? entry.cursor : classCursor(instance);
  }
  GVTextValue* evaluated = evalText(instance, value);
  const wchar_t* source = evaluated ? gvTextOf(evaluated) : value->value.text.constant;
  if (!value->tree) value->evaluate = 0;
  if (!source || !*source) {
    gvTextRelease(instance, evaluated);
    return classCursor(instance);
  }
  // Copied before the release, because `source` may point into the evaluated text.
  const std::wstring name = source;
  gvTextRelease(instance, evaluated);
  for (size_t i = 0; i < cache.size(); ++i) {
    // Names are compared exactly, case included, so "ARROW!" and "arrow!" get an entry each
    // although findPointer treats them alike.
    if (cache[i].name != name) continue;
    ++cache[i].uses;
    if (!cache[i].cursor) cache[i].cursor = loadCursorFile(name);
    value->value.text.extra = static_cast<uint32_t>(i + 1);
    return cache[i].cursor ? cache[i].cursor : classCursor(instance);
  }
  CursorEntry entry;
  entry.name = name;
  entry.uses = 1;
  // Keywords are tried first; any other name is taken as a cursor file.
  if (const PointerKeyword* keyword = findPointer(name.c_str())) {
    entry.cursor = keywordCursor(*keyword);
    entry.standard = true;
  } else {
    entry.cursor = loadCursorFile(name);
  }
  // A name that gives no cursor is not added, so a later call tries it again.
  if (!entry.cursor) return classCursor(instance);
  cache.push_back(entry);
  // After the append the size is the new entry's position counted from 1.
  value->value.text.extra = static_cast<uint32_t>(cache.size());
  return entry.cursor;
}

// --- copies -----------------------------------------------------------------------------

GVExprNode* gvCopyAttrValueWithKind(GVInstance* instance, GVExprNode** attr, uint16_t kind) {
  // On success `*attr` points to the copy, and the source record is neither changed nor freed. On
  // failure null is returned and `*attr` stays as it was.
  if (!attr || !*attr || !instance) return nullptr;
  const GVExprValue* source = valueOf(*attr);
  auto* copy = static_cast<GVExprValue*>(gvInstanceAlloc(instance, sizeof(GVExprValue)));
  if (!copy) return nullptr;
  copy->head.code = source->head.code;
  // The copy gets its own duplicate of the text, so the two records do not share a block.
  copy->text = dup(instance, source->text);
  copy->value.integer.cached = source->value.integer.cached;
  copy->value.integer.constant = source->value.integer.constant;
  // `kind` replaces the source's axis and decides how later reads convert the constant: 1 along X,
  // 2 along Y, anything else not at all.
  copy->value.integer.unitAxis = kind;
  // A constant not read yet has no value in its cache: the copy reads it on its first
  // use, in the coordinate kind it now has.
  if (!source->tree) copy->evaluate = source->evaluate;
  *attr = &copy->head;
  return &copy->head;
}
