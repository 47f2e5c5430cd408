// The number evaluator: arithmetic, the number built-ins and the number readers
// of columns, typed values, aggregates, arguments and named objects.
#include <windows.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <vector>

#include "core/instance.h"
#include "core/units.h"
#include "core/viewport_record.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "core/band_record.h"
#include "core/gob_record.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_text.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

using namespace gveval;

namespace {

// Evaluates an expression node to a double, with GV_NO_VALUE standing for null throughout. Control
// enters at gvEvalNumber and goes to leanNumber, which answers columns, literals and the four
// operations itself and passes other codes to fullNumber, whose switch hands them to one helper
// per built-in or reader. Those helpers fetch their operands through gvEvalNumber again, so
// evaluation recurses down the tree. Nothing is kept between calls here: row, buffer kind, table
// and instance come from the context. Text operands are held in Text objects, so every early
// return still releases them.
constexpr double kPi = 3.141592653589793;

// Null travels as a marker double, so operands are tested with this before they are used.
// Arithmetic done on the marker would give a result that need not be recognised as null any more.
bool noValue(double v) { return gvIsNoValue(v); }

double number(const GVExprNode* node, const GVEvalContext* context) { return gvEvalNumber(node, context); }
// The index is not checked against the node's operand count, so it must be one the node's code
// provides. An operand slot that holds null is fine: gvEvalNumber answers no value for it.
double argument(const GVExprNode* node, int index, const GVEvalContext* context) {
  return gvEvalNumber(operand(node, index), context);
}

// A number text converted: the plain form of a number text, then wcstod (0 when
// the text holds no number).
double plainNumber(const wchar_t* text) {
  const size_t length = wcslen(text);
  // Two units beyond the text's length leave room for the terminator and one more character. The
  // size passed on is the buffer's, so the two stay in step if this changes.
  std::vector<wchar_t> buffer(length + 2);
  if (KcNumberTextToPlain(buffer.data(), text, static_cast<int>(buffer.size())) != KC_NUMTEXT_OK) return 0;
  return wcstod(buffer.data(), nullptr);
}

// The value of a number-typed attribute node (35 and 36).
double typedNumber(const GVExprNode* node, const GVEvalContext* context) {
  const auto* value = reinterpret_cast<const GVExprValue*>(node);
  // The attribute's expression wins when it gives a value. The constant stands in both when there
  // is no expression and when the expression gives no value, so a null result here never hides the
  // constant.
  if (value->tree) {
    const double v = number(value->tree, context);
    if (!noValue(v)) return v;
  }
  return node->code == GV_EXPR_VALUE_NUMBER ? value->value.number.constant
                                            : static_cast<double>(value->value.integer.constant);
}

// A text-typed attribute read as a number.
double typedTextNumber(const GVExprNode* node, const GVEvalContext* context) {
  const auto* value = reinterpret_cast<const GVExprValue*>(node);
  Text text;
  if (value->tree) text = evalText(value->tree, context);
  // A null expression result falls back to the constant, as for number attributes. With neither
  // there is no value, whereas a text that is present but holds no number gives 0 through
  // plainNumber.
  const wchar_t* chars = text.null() ? value->value.text.constant : text.chars();
  if (!chars) return GV_NO_VALUE;
  return plainNumber(chars);
}

// Pow cannot give the real root of a negative base, so an exponent strictly between 0 and 1 is
// handled apart. For base -8 and exponent 1/3, r is 3, an odd whole number, and the result is
// -pow(8, 1/3), about -2. Exponent 0.5 gives r = 2 and exponent 0.4 gives r = 2.5; both answer no
// value. Other combinations go straight to pow.
double power(double base, double exponent) {
  if (noValue(base) || noValue(exponent)) return GV_NO_VALUE;
  if (base >= 0 || exponent <= 0 || exponent >= 1) return pow(base, exponent);
  // An odd root of a negative number is real; an even or fractional one is not.
  const double r = 1 / exponent;
  if (r != floor(r)) return GV_NO_VALUE;
  const double half = r / 2;
  if (half == floor(half)) return GV_NO_VALUE;
  return -pow(-base, exponent);
}

// Rounds x to n decimals, halves away from zero; a negative n rounds to tens, hundreds and so on.
// Example: 1.005 with n = 2 scales to 100.49999999999999, and adding 0.5 gives 100.99999999999999.
// The nudge on the mantissa lifts that by one last-place unit to 101, so floor keeps 101 and the
// result is 1.01. Without it the answer would be 1.
double roundHalfAway(double x, double n) {
  if (noValue(x) || noValue(n)) return GV_NO_VALUE;
  const double p = pow(10, n);
  const double v = x * p;
  int e = 0;
  // The nudge is relative to the magnitude: a value a hair under a decimal half
  // (2.675 stored as 2.67499...) still rounds away from zero.
  if (v >= 0) {
    const double m = frexp(v + 0.5, &e);
    return floor(ldexp(m + 1e-16, e)) / p;
  }
  // For negative input frexp returns a negative mantissa, so the nudge is subtracted to move away
  // from zero, and ceil mirrors floor. Both signs thus round alike in magnitude.
  const double m = frexp(v - 0.5, &e);
  return ceil(ldexp(m - 1e-16, e)) / p;
}

// Cuts x to n decimals towards zero. The small addition makes up for products that land just under
// a whole number: 0.29 with n = 2 scales to 28.999999999999996, which floor alone would cut to 28,
// while with the addition it gives 29 and so 0.29. The nudge is absolute, unlike the relative one
// in roundHalfAway.
double truncateTo(double x, double n) {
  if (noValue(x) || noValue(n)) return GV_NO_VALUE;
  const double p = pow(10, n);
  const double v = x * p;
  return v >= 0 ? floor(v + 5e-15) / p : ceil(v - 5e-15) / p;
}

double factorial(double x) {
  // Fractions, zero and negative numbers give no value. The upper bound is the range of a double:
  // 170! still fits and 171! would overflow to infinity. The check also keeps the cast to int
  // below in range.
  if (noValue(x) || x != floor(x) || x < 1 || x > 170) return GV_NO_VALUE;
  double product = 1;
  for (int i = 2; i <= static_cast<int>(x); ++i) product *= i;
  return product;
}

// An integer from 1 to n, each equally likely: 60 bits of the process-wide rand
// sequence (15 bits a call), with the uneven top of the range rejected.
double randomUpTo(double n) {
  // Written as !(n > 0) so that a NaN is turned away together with zero and negative limits.
  if (noValue(n) || !(n > 0)) return GV_NO_VALUE;
  double whole = floor(n);
  // A limit between 0 and 1 floors to 0, which would make the modulo below divide by zero; it
  // counts as 1. The cap on the next line is 2^53, up to which a double holds every whole number
  // exactly.
  if (whole < 1) whole = 1;
  if (whole > 9007199254740992.0) whole = 9007199254740992.0;
  const uint64_t range = static_cast<uint64_t>(whole);
  const uint64_t span = uint64_t{1} << 60;
  // The largest multiple of range within 2^60. For range 6, 2^60 leaves a remainder of 4, so the
  // top four draws are thrown away and repeated; keeping them would make the first four remainders
  // slightly more likely than the others.
  const uint64_t limit = span - span % range;
  uint64_t r;
  do {
    r = 0;
    for (int i = 0; i < 4; ++i) r = (r << 15) | (static_cast<uint64_t>(rand()) & 0x7FFF);
  } while (r >= limit);
  return static_cast<double>(r % range + 1);
}

// --- text searches ---

// The start position of POS: -1 for no value.
bool posStart(const GVExprNode* node, const GVEvalContext* context, size_t& start) {
  start = 0;
  const GVExprNode* startNode = operand(node, 2);
  if (!startNode) return true;
  const double s = number(startNode, context);
  if (noValue(s)) return false;
  if (s > 32767) start = 32766;
  else if (s <= 1) start = 0;
  else start = static_cast<size_t>(s - 1);
  return true;
}

template <class C>
size_t findFrom(const C* text, size_t length, const C* pattern, size_t patternLength, size_t start) {
  if (!length || !patternLength || start >= length) return 0;
  // The bound is a sum and not length - patternLength, since that difference would wrap around for
  // a pattern longer than the text.
  for (size_t i = start; i + patternLength <= length; ++i)
    if (memcmp(text + i, pattern, patternLength * sizeof(C)) == 0) return i + 1;
  return 0;
}

double pos(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  Text pattern = evalText(operand(node, 1), context);
  size_t start;
  // All three operands are evaluated before any null is acted on, and any one of them being null
  // makes the result no value. Not found is a different answer: 0.
  if (!posStart(node, context, start) || text.null() || pattern.null()) return GV_NO_VALUE;
  return static_cast<double>(findFrom(text.chars(), text.length(), pattern.chars(), pattern.length(), start));
}

// The byte counterpart of pos: both texts are converted to their multibyte form first, so the
// start and the returned position count bytes, not characters. They differ as soon as a character
// before the match takes two bytes.
double posA(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  Text pattern = evalText(operand(node, 1), context);
  size_t start;
  if (!posStart(node, context, start) || text.null() || pattern.null()) return GV_NO_VALUE;
  KCPOOL pool = poolOf(context);
  char *a = nullptr, *b = nullptr;
  size_t la = 0, lb = 0;
  // Stays -1 when either text does not convert, which callers can tell from 0 (not found) and from
  // no value (null operand).
  double result = -1;
  if (toMultiByte(text.chars(), text.length(), a, la, pool) &&
      toMultiByte(pattern.chars(), pattern.length(), b, lb, pool))
    result = static_cast<double>(findFrom(a, la, b, lb, start));
  // Freed on the common way out, because the first conversion can have succeeded when the second
  // did not. The null initial values keep KcPoolFree away from a buffer that was never set.
  if (a) KcPoolFree(pool, a);
  if (b) KcPoolFree(pool, b);
  return result;
}

double lastPos(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  Text pattern = evalText(operand(node, 1), context);
  bool limited = false;
  size_t limit = 0;
  if (const GVExprNode* n = operand(node, 2)) {
    const double v = number(n, context);
    if (noValue(v)) return GV_NO_VALUE;
    limited = true;
    // The limit is the length of the leading part to search, held between 0 and 32767 before the
    // cast. A limit of 0 leaves nothing to search and gives 0.
    limit = v > 32767 ? 32767 : v <= 0 ? 0 : static_cast<size_t>(v);
  }
  if (text.null() || pattern.null()) return GV_NO_VALUE;
  size_t length = text.length();
  // Shortening the length means the whole match must lie within the limit, not just its start. In
  // "abcabc" with limit 5, "bc" at index 4 would end past the limit, so the match at index 1 is
  // found and 2 returned.
  if (limited && limit < length) length = limit;
  const size_t patternLength = pattern.length();
  if (!length || !patternLength || patternLength > length) return 0;
  // The index is unsigned, so the test and the decrement are joined: the body first sees length -
  // patternLength and last sees 0, without ever wrapping. The check above that the pattern fits is
  // what makes the starting value valid.
  for (size_t i = length - patternLength + 1; i-- > 0;)
    if (memcmp(text.chars() + i, pattern.chars(), patternLength * sizeof(wchar_t)) == 0)
      return static_cast<double>(i + 1);
  return 0;
}

// --- text conversions ---

double numberOfText(const GVExprNode* node, const GVEvalContext* context, bool checked) {
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return GV_NO_VALUE;
  if (checked && !KcIsNumberText(text.chars())) return 0;
  std::vector<wchar_t> buffer(text.length() + 2);
  KcTextToPlainNumber(buffer.data(), text.chars(), static_cast<int>(buffer.size()));
  return wcstod(buffer.data(), nullptr);
}

double longOfText(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return GV_NO_VALUE;
  if (!KcIsNumberText(text.chars())) return 0;
  std::vector<wchar_t> buffer(text.length() + 2);
  if (KcNumberTextToPlain(buffer.data(), text.chars(), static_cast<int>(buffer.size())) != KC_NUMTEXT_OK) return 0;
  // A decimal point or exponent left in the plain form gives no value; wcstol would otherwise stop
  // there and return just the leading digits, such as 12 for "12.5". A text that is no number at
  // all has already given 0.
  if (wcspbrk(buffer.data(), L".eE")) return GV_NO_VALUE;
  return static_cast<double>(static_cast<int32_t>(wcstol(buffer.data(), nullptr, 10)));
}

double ascA(const wchar_t* text) {
  if (!text[0]) return 0;
  const wchar_t first[2] = {text[0], 0};
  char byte[2] = {};
  // There is room for one byte. A character that needs more is not written at all, so wcstombs
  // returns 0 and so does this function; one with no form in the locale gives -1. The cast through
  // uint8_t below keeps bytes above 127 from turning negative.
  const size_t n = wcstombs(byte, first, 1);
  if (n == static_cast<size_t>(-1)) return -1;
  return n == 1 ? static_cast<double>(static_cast<uint8_t>(byte[0])) : 0;
}

double textMeasure(const GVExprNode* node, const GVEvalContext* context) {
  Text text = evalText(operand(node, 0), context);
  if (text.null()) return GV_NO_VALUE;
  switch (node->code) {
    case 92:
      // An empty text gives 0 here, since its first unit is the terminator. Null texts were turned
      // away above.
      return static_cast<double>(static_cast<uint16_t>(text.chars()[0]));
    case 298:
      return ascA(text.chars());
    case 97:
      return static_cast<double>(text.length());
    default: {  // 277 LENA
      char* bytes = nullptr;
      size_t length = 0;
      if (!toMultiByte(text.chars(), text.length(), bytes, length, poolOf(context))) return -1;
      KcPoolFree(poolOf(context), bytes);
      return static_cast<double>(length);
    }
  }
}

// --- dates and times ---

double dateField(const GVExprNode* node, const GVEvalContext* context) {
  KcDateTime a;
  gvEvalDateTime(&a, operand(node, 0), context);
  switch (node->code) {
    case 124:
      return hasDate(a) ? a.day : GV_NO_VALUE;
    case 128:
      return hasDate(a) ? a.month + 1 : GV_NO_VALUE;
    case 131:
      return hasDate(a) ? a.year + 1900 : GV_NO_VALUE;
    case 125:
      return hasDate(a) ? KcDateDayOfWeek(&a) + 1 : GV_NO_VALUE;
    case 132:
      return hasTime(a) ? a.hour : GV_NO_VALUE;
    case 133:
      return hasTime(a) ? a.minute : GV_NO_VALUE;
    case 136:
      return hasTime(a) ? a.second : GV_NO_VALUE;
    case 126: {
      KcDateTime b;
      gvEvalDateTime(&b, operand(node, 1), context);
      // Both operands must have a date part. The second operand is passed first, so swapping the
      // arguments would change the sign of the result; the same holds for the seconds below.
      return hasDate(a) && hasDate(b) ? KcDateDaysBetween(&b, &a) : GV_NO_VALUE;
    }
    default: {  // 137 SECONDSAFTER
      KcDateTime b;
      gvEvalDateTime(&b, operand(node, 1), context);
      return hasTime(a) && hasTime(b) ? KcTimeSecondsBetween(&b, &a) : GV_NO_VALUE;
    }
  }
}

// --- rows, pages and the report ---

// page() (count 0) and pageCount() (count 1) while a job prints: the report's page
// being printed and the job's page count, whatever the range leaves out; in preview the
// page shown and the preview's page count; 1 otherwise.
int32_t printPageNumber(const GVInstance* in, int count) {
  // The page count is known to be at least 1 after this test, which std::clamp below needs for its
  // bounds to be in order.
  if (!in || !(in->stateFlags & (GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW)) || in->printPageCount <= 0) return 1;
  if (count) return in->printPageCount;
  return std::clamp<int32_t>(in->currentPrintPage, 1, in->printPageCount);
}

GVInstance* reportOf(const GVEvalContext* context) {
  return context->instance && context->instance->report ? context->instance : nullptr;
}

double rowCount(const GVEvalContext* context) {
  if (!context->table) return 0;
  // Any kind other than deleted or filter counts as primary, the same rule itemKind applies to
  // reads, so the count matches the rows being read.
  int kind = context->bufferKind;
  if (kind != GV_EVAL_DELETED && kind != GV_EVAL_FILTER) kind = GV_EVAL_PRIMARY;
  return context->table->RowCount(kind);
}

// Answers from the table's current row and the primary buffer, not from the row or buffer kind of
// the context. The stored row is zero-based and may lie outside the rows; with 5 rows, a stored -1
// answers 1 and a stored 7 answers 5.
double currentRow(const GVEvalContext* context) {
  const GVInstance* instance = context->instance;
  const GVTableData* table = context->table;
  if (!instance || !table || (instance->modeFlags & GV_MODE_NESTED_CHILD)) return GV_NO_VALUE;
  const int32_t rows = table->RowCount(GV_EVAL_PRIMARY);
  if (rows <= 0) return GV_NO_VALUE;
  int32_t row = table->currentRow;
  if (row < 0) row = 0;
  if (row >= rows) row = rows - 1;
  return row + 1;
}

// The layout record through which the instance shows a row, or null.
const GVRowLayout* rowLayout(const GVEvalContext* context, int32_t row) {
  const GVDataBuffer* buffer = bufferOf(context);
  void** record = buffer ? buffer->RowAt(row) : nullptr;
  const GVRowHeader* header = gvRowHeader(record);
  if (!header || !header->views) return nullptr;
  const int view = context->table->ownViewIndex > 0 ? context->table->ownViewIndex : 0;
  return header->views[view];
}

// The sources are tried in order: a row layout flagged with 0x4000, then a detail band that does
// not size itself, then the measured layout height. The order matters while measuring, because an
// autosized band has no settled height yet and 0 is returned before the layout is consulted.
double rowHeight(const GVEvalContext* context) {
  if (!rowValid(context, context->row)) return GV_NO_VALUE;
  const GVInstance* instance = context->instance;
  const GVRowLayout* layout = rowLayout(context, context->row);
  if (layout && (layout->flags & 0x4000)) return layout->height;
  const GVBandRecord* detail = instance->detailBand;
  if (detail && !detail->autoSize) return detail->height;
  if (instance->viewFlags & GV_VIEW_MEASURING) return 0;
  // Measured heights are pixels; without the layout's unit conversion they are
  // given as they stand.
  return layout ? layout->height : (detail ? detail->height : 0);
}

double fontHeight(const GVExprNode* node, const GVEvalContext* context) {
  const GVInstance* instance = context->instance;
  if (instance->viewFlags & GV_VIEW_WEB_PAGES) return 60;
  const GVExprNode* reference = operand(node, 0);
  const GVGobRecord* gob = nullptr;
  // The operand is not evaluated; it only identifies a control. Codes 24 to 28 lead there through
  // the column's bound control, codes 204 to 207 through the name table. Whenever the control, its
  // font or the height is missing, the answer is 60.
  if (reference && reference->code >= 24 && reference->code <= 28) {
    const int column = reinterpret_cast<const GVExprColumnRef*>(reference)->column;
    if (context->table && column >= 1 && column <= context->table->ColumnCount())
      gob = context->table->columns[column].boundControl;
  } else if (reference && reference->code >= 204 && reference->code <= 207 && instance->nameTable) {
    gob = static_cast<const GVGobRecord*>(
        KcHashFind(instance->nameTable, reinterpret_cast<const GVExprNamedRef*>(reference)->name));
  }
  if (!gob) return 60;
  const GVFontRecord* font = nullptr;
  // The kind has to be tested before the cast, since column and compute records are separate types
  // with their own font member. Controls of other kinds leave font null and take the default.
  if (gob->kind == GV_GOB_COLUMN) font = reinterpret_cast<const GVColumnGobRecord*>(gob)->font;
  else if (gob->kind == GV_GOB_COMPUTE) font = reinterpret_cast<const GVComputeGobRecord*>(gob)->font;
  if (!font || !font->slot[GV_FONT_HEIGHT]) return 60;
  // The height is itself an expression evaluated in the same context, so it can differ from row to
  // row.
  const double height = number(font->slot[GV_FONT_HEIGHT], context);
  return noValue(height) ? 60 : height;
}

double profileInt(const GVExprNode* node, const GVEvalContext* context) {
  Text file = evalText(operand(node, 0), context);
  Text section = evalText(operand(node, 1), context);
  Text key = evalText(operand(node, 2), context);
  const double fallback = argument(node, 3, context);
  if (file.null() || section.null() || key.null() || noValue(fallback)) return GV_NO_VALUE;
  // Name and path may point into this buffer, into the file text or into record, so all three have
  // to stay alive until the profile call at the end.
  std::vector<wchar_t> located(1024, L'\0');
  const wchar_t* name = file.chars();
  if (GVInstance* report = reportOf(context))
    if (gvCallResourceLocator(report, name, located.data(), 1024, 0, 0) && located[0]) {
      located[1023] = 0;
      name = located.data();
    }
  KcOpenFileRecord record{};
  // The found path is preferred because GetPrivateProfileIntW looks for a name without a path in
  // the Windows directory. When nothing is found the name goes through as it stands, and a missing
  // file then yields the fallback.
  const wchar_t* path = KcOpenFile(name, &record, KC_OF_EXIST) ? record.path : name;
  return GetPrivateProfileIntW(section.chars(), key.chars(), truncInt(fallback), path);
}

double rgb(const GVExprNode* node, const GVEvalContext* context) {
  const double r = argument(node, 0, context), g = argument(node, 1, context), b = argument(node, 2, context);
  if (noValue(r) || noValue(g) || noValue(b)) return GV_NO_VALUE;
  // Keeps the low 8 bits of each truncated channel, so 256 becomes 0 and -1 becomes 255, with no
  // clamping. Red is the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023.
  auto channel = [](double v) { return static_cast<double>(static_cast<uint32_t>(truncInt64(v)) & 0xFF); };
  return channel(r) + channel(g) * 256 + channel(b) * 65536;
}

// --- the 3-D viewport's sizes ---

// The instance window's client width or height in report units (344, 345), or the
// viewport's page width or height (346, 347); an instance without viewport
// settings has the settings' default pages of 1000.
double viewportSize(uint16_t code, const GVEvalContext* context) {
  const GVInstance* instance = context->instance;
  if (!instance) return 0;
  if (code == 344 || code == 345) {
    RECT client = {};
    if (!instance->window || !GetClientRect(instance->window, &client)) return 0;
    return code == 344 ? gvPixelsToUnitsX(instance, client.right) : gvPixelsToUnitsY(instance, client.bottom);
  }
  const auto* record = static_cast<const GVViewportRecord*>(instance->viewportSettings);
  if (!record) return 1000;
  return code == 346 ? record->pagesWidth : record->pagesHeight;
}

// --- crosstab value groups ---

double crosstab(const GVExprNode* node, const GVEvalContext* context) {
  const uint16_t code = node->code;
  const bool three = code >= 228;
  // The three-part codes lie 37 above the plain ones: 228 maps to 191 and 235 to 198, so one
  // switch below serves both forms.
  const uint16_t kind = three ? static_cast<uint16_t>(code - 37) : code;
  const int32_t row = context->row;
  GVInstance* report = crosstabReport(context);
  if (!report) return GV_NO_VALUE;
  const GVTableData* table = context->table;
  // The minimum starts at the no-value marker, so with nothing found it is already the right
  // answer. The maximum starts at the negated marker, which must not be returned, hence the found
  // flag. With nothing found the sum and the count are 0.
  double sum = 0, count = 0, low = GV_NO_VALUE, high = -GV_NO_VALUE;
  bool found = false;
  for (int c = 1; c <= table->ColumnCount(); ++c) {
    const int type = table->columns[c].type;
    if (type != GV_COL_NUMBER && type != GV_COL_DECIMAL && type != GV_COL_REAL && type != GV_COL_LONG &&
        type != GV_COL_ULONG)
      continue;
    if (!crosstabMember(report, node, three, c)) continue;
    ItemRead item(context, row, c, false);
    // Null values are left out of the count as well as the sum, so the average of 4, null and 8 is
    // 6, not 4.
    if (!item.value()) continue;
    const double v = gvColumnValueAsNumber(type, item.value());
    if (noValue(v)) continue;
    sum += v;
    count += 1;
    found = true;
    if (v < low) low = v;
    if (v > high) high = v;
  }
  switch (kind) {
    case 191:
      return sum;
    case 192:
      return count > 0 ? sum / count : GV_NO_VALUE;
    case 193:
      return count;
    case 194:
      return low;
    default:
      return found ? high : GV_NO_VALUE;  // 198
  }
}

// --- references ---

double columnNumber(const GVExprNode* node, const GVEvalContext* context) {
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
  // Rows held in memory keep a number column's value in its slot: read it there
  // directly, as this is the inner loop of every computed field and aggregate.
  double slot;
  if (numberSlot(ref, context, &slot)) return slot;
  double value = 0;
  // The item reader counts rows from 1 while the context row is zero-based, hence the + 1. Any
  // status but GV_ITEM_OK, such as one for a bad row, reads as no value.
  if (gvItemGetNumber(context->table, context->instance, itemKind(context), context->row + ref->rowOffset + 1,
                      ref->column, &value, ref->original) != GV_ITEM_OK)
    return GV_NO_VALUE;
  return value;
}

double argumentNumber(const GVExprNode* node, const GVEvalContext* context) {
  const GVRetrieveValue* value = retrieveValue(context, reinterpret_cast<const GVExprArgumentRef*>(node)->index);
  // Only a record whose elementCount is -1 and whose value is set is read as a single number;
  // anything else has no value here.
  if (!value || value->elementCount != -1 || !value->value) return GV_NO_VALUE;
  if (value->kind == GV_ARG_NUMBER) return *static_cast<const double*>(value->value);
  if (value->kind == GV_ARG_DECIMAL) return gvColumnValueAsNumber(GV_COL_DECIMAL, value->value);
  return GV_NO_VALUE;
}

double aggregateNumber(const GVExprNode* node, const GVEvalContext* context) {
  const void* entry = storedAggregate(context, node);
  if (!entry) return GV_NO_VALUE;
  switch (node->code) {
    case GV_EXPR_AGG_REF_CUMULATIVE: {
      // The size passed has to be that of the type read from the returned pointer: double here,
      // KcDecimal in the next case.
      const void* v = cumulativeValue(context, entry, sizeof(double));
      return v ? *static_cast<const double*>(v) : GV_NO_VALUE;
    }
    case GV_EXPR_AGG_REF_CUMDEC: {
      const void* v = cumulativeValue(context, entry, sizeof(KcDecimal));
      return v ? gvColumnValueAsNumber(GV_COL_DECIMAL, v) : GV_NO_VALUE;
    }
    case GV_EXPR_AGG_REF_DECIMAL:
      return gvColumnValueAsNumber(GV_COL_DECIMAL, entry);
    default:
      break;
  }
  // The remaining reference code does not tell how the entry is stored, so the aggregate's class
  // decides how its bytes are read. Classes other than number and decimal give no value.
  switch (aggregateClass(context, node)) {
    case GV_CLASS_NUMBER:
      return *static_cast<const double*>(entry);
    case GV_CLASS_DECIMAL:
      return gvColumnValueAsNumber(GV_COL_DECIMAL, entry);
    default:
      return GV_NO_VALUE;
  }
}

double externalNumber(const GVExprNode* node, const GVEvalContext* context) {
  GVExternalCallResult result;
  // Done before the call because number is returned and text is tested afterwards, whatever the
  // call filled in. A text result is not wanted here but has to go back to the instance's pool.
  gvExternalResultPreset(&result);
  gvEvalExternalCall(node, context, &result);
  if (result.text && context->instance) KcPoolFree(context->instance->pool, result.text);
  return result.number;
}

// Lists the codes fullNumber sends to the decimal evaluator before its own switch is reached. A
// code added here is therefore no longer answered by a case of that switch; its decimal result is
// turned into a double at the end.
bool isDecimalCode(uint16_t code) {
  switch (code) {
    case 284:
    case 285:
    case 292:
    case 293:
    case 294:
    case 295:
    case 296:
    case 299:
    case 301:
    case 310:
    case 311:
    case 312:
    case 313:
    case 314:
    case 317:
    case 318:
    case 323:
    case 324:
    case 327:
    case 328:
    case 329:
    case 330:
    case 331:
    case 335:
    case 337:
      return true;
    default:
      return false;
  }
}

double unary(const GVExprNode* node, const GVEvalContext* context) {
  const double x = argument(node, 0, context);
  if (noValue(x)) return GV_NO_VALUE;
  switch (node->code) {
    case 138:
      return fabs(x);
    case 108:
      return ceil(x);
    case 109:
      return cos(x);
    case 120:
      return sin(x);
    case 122:
      return tan(x);
    case 275:
      return acos(x);
    case 274:
      return asin(x);
    case 273:
      return atan(x);
    case 110:
      return pow(exp(1.0), x);
    case 111:
      return factorial(x);
    case 112:
      return floor(x);
    case 113:
      return log(x);
    case 114:
      return log10(x);
    case 116:
      return x * kPi;
    case 117:
      return randomUpTo(x);
    case 119:
      return x > 0 ? 1 : x < 0 ? -1 : 0;
    case 121:
      // A negative operand gives no value instead of the NaN sqrt would return, and the test for 0
      // also turns a negative zero into a plain one.
      return x < 0 ? GV_NO_VALUE : x == 0 ? 0 : sqrt(x);
    default:
      return GV_NO_VALUE;
  }
}

// Every code the number evaluator knows; gvEvalNumber answers the codes of computed
// fields' and aggregates' inner loops itself and hands the others here. Kept out of line:
// its frame (the locals of every built-in) is too large for a call per node.
__attribute__((noinline)) double fullNumber(const GVExprNode* tree, const GVEvalContext* context) {
  const uint16_t code = tree->code;
  if (isDecimalCode(code)) {
    KcDecimal value;
    gvEvalDecimal(tree, context, &value);
    return gvColumnValueAsNumber(GV_COL_DECIMAL, &value);
  }
  switch (code) {
    case GV_EXPR_COLUMN_NUMBER:
      return columnNumber(tree, context);
    case GV_EXPR_NUMBER:
      return reinterpret_cast<const GVExprNumberLiteral*>(tree)->value;
    case GV_EXPR_VALUE_NUMBER:
    case GV_EXPR_VALUE_INTEGER:
      return typedNumber(tree, context);
    case GV_EXPR_VALUE_STRING:
    case GV_EXPR_VALUE_PAINT:
    case GV_EXPR_VALUE_RICHTEXT:
    case GV_EXPR_VALUE_RICHTEXTFILE:
      return typedTextNumber(tree, context);
    case GV_EXPR_NEGATE: {
      const double x = argument(tree, 0, context);
      return noValue(x) ? GV_NO_VALUE : -x;
    }
    case GV_EXPR_MUL:
    case GV_EXPR_ADD:
    case GV_EXPR_SUB: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      if (noValue(a) || noValue(b)) return GV_NO_VALUE;
      return code == GV_EXPR_MUL ? a * b : code == GV_EXPR_ADD ? a + b : a - b;
    }
    case GV_EXPR_DIV: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      if (b == 0 || noValue(a) || noValue(b)) return GV_NO_VALUE;
      return a / b;
    }
    case GV_EXPR_POWER: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      return power(a, b);
    }
    case GV_EXPR_AGG_REF:
    case GV_EXPR_AGG_REF_CUMULATIVE:
    case GV_EXPR_AGG_REF_DECIMAL:
      return aggregateNumber(tree, context);
    case 204: {
      // The scope has to live until the nested evaluation returns, as it is what bounds the
      // recursion of fields that name each other. Moving the evaluation outside this block would
      // lose that guard.
      NamedScope scope;
      if (!scope.ok()) return GV_NO_VALUE;
      const GVExprNode* expression = namedExpression(context, reinterpret_cast<const GVExprNamedRef*>(tree)->name);
      return expression ? gvEvalNumber(expression, context) : GV_NO_VALUE;
    }
    case 239:
      return argumentNumber(tree, context);
    case 185:
      return externalNumber(tree, context);
    case 138:
    case 108:
    case 109:
    case 120:
    case 122:
    case 275:
    case 274:
    case 273:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 116:
    case 117:
    case 119:
    case 121:
      return unary(tree, context);
    case 115: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      return noValue(a) || noValue(b) ? GV_NO_VALUE : fmod(a, b);
    }
    case 118: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      return roundHalfAway(a, b);
    }
    case 123: {
      const double a = argument(tree, 0, context), b = argument(tree, 1, context);
      return truncateTo(a, b);
    }
    case 92:
    case 298:
    case 97:
    case 277:
      return textMeasure(tree, context);
    case 101:
      return pos(tree, context);
    case 282:
      return posA(tree, context);
    case 272:
      return lastPos(tree, context);
    case 142:
      return numberOfText(tree, context, false);
    case 164:
      return numberOfText(tree, context, true);
    case 163:
      return longOfText(tree, context);
    case 165: {
      const double v = longOfText(tree, context);
      // A number outside the 16-bit signed range becomes 0 and is not wrapped, so "40000" gives 0.
      // No value from longOfText passes through unchanged.
      return !noValue(v) && (v > 32767 || v < -32768) ? 0 : v;
    }
    case 124:
    case 128:
    case 131:
    case 125:
    case 126:
    case 132:
    case 133:
    case 136:
    case 137:
      return dateField(tree, context);
    case 143:
      // Just the chosen branch is evaluated, so an external call or a random draw in the other one
      // does not happen.
      return gvEvalBoolean(operand(tree, 0), context) ? argument(tree, 1, context) : argument(tree, 2, context);
    case 258: {
      const auto* node = reinterpret_cast<const GVExprCase*>(tree);
      const uint16_t index = gvCaseMatch(tree, context);
      // 0xFFFF means no pair matched. The otherwise branch may be null, in which case gvEvalNumber
      // answers no value.
      return gvEvalNumber(index != 0xFFFF && index < node->count ? node->pairs[index].then : node->otherwise, context);
    }
    case 148:  // the row counted from 1, with the node's relative row offset
      // The cast to int16_t lets the stored offset be negative: an index of 0xFFFF is -1, so
      // context row 4 gives 4 + 1 - 1 = 4.
      return context->row + 1.0 + static_cast<int16_t>(reinterpret_cast<const GVExprArgumentRef*>(tree)->index);
    case 190:
      return rowCount(context);
    case 270:
      return currentRow(context);
    case 208:
      return rowHeight(context);
    // While a job prints or in preview, the report's page and page count; one page on
    // the screen.
    case 168:
    case 276:
      return printPageNumber(context->instance, 0);
    case 169:
      return printPageNumber(context->instance, 1);
    case 243:
    case 244:
      return 1;
    case 158:
      return profileInt(tree, context);
    case 269:
      return rgb(tree, context);
    case 348:
      return fontHeight(tree, context);
    case 191:
    case 192:
    case 193:
    case 194:
    case 198:
    case 228:
    case 229:
    case 230:
    case 231:
    case 235:
      return crosstab(tree, context);
    case 344:
    case 345:
    case 346:
    case 347:
      return viewportSize(code, context);
    // The 3-D viewport's page being set up, its current page and the page under the pointer.
    case 341:
      return context->instance ? context->instance->viewportSetupPage : 0;
    case 342:
      return context->instance ? context->instance->viewportFocalPage + 1 : 0;
    case 343:
      return context->instance ? context->instance->viewportPointerPage : 0;
    // The paint service's functions answer 0 in the engine.
    case 351:
    case 352:
    case 353:
    case 354:
    case 355:
      return 0;
    default:
      if (gvIsAggregateCode(code)) {
        GVEvalResult result;
        if (!evaluateAggregateNode(tree, context, GV_CLASS_NUMBER, &result)) return GV_NO_VALUE;
        double v = GV_NO_VALUE;
        if (result.typeClass == GV_CLASS_NUMBER) v = result.number;
        else if (result.typeClass == GV_CLASS_DECIMAL) v = gvColumnValueAsNumber(GV_COL_DECIMAL, &result.decimal);
        // The value is copied out first, since the release may give up what the result holds.
        // Results of other classes yield no value but are released too.
        gvEvalResultRelease(context->instance, &result);
        return v;
      }
      return GV_NO_VALUE;
  }
}

// The codes of a computed field's or an aggregate's inner loop (number columns, literals,
// typed values and the four operations), evaluated in a small frame; the others go to
// fullNumber. An operand that is a literal or a slot of a number column is read in place,
// without a call.
double leanNumber(const GVExprNode* tree, const GVEvalContext* context);

// False means the node cannot be read in place, not that it is null: a null slot returns true with
// the marker in value. The node must not be null, because its code is read at once.
inline bool leafNumber(const GVExprNode* node, const GVEvalContext* context, double* value) {
  if (node->code == GV_EXPR_NUMBER) {
    *value = reinterpret_cast<const GVExprNumberLiteral*>(node)->value;
    return true;
  }
  return node->code == GV_EXPR_COLUMN_NUMBER &&
         numberSlot(reinterpret_cast<const GVExprColumnRef*>(node), context, value);
}

inline double operandNumber(const GVExprNode* node, const GVEvalContext* context) {
  double value;
  if (!node) return GV_NO_VALUE;
  return leafNumber(node, context, &value) ? value : leanNumber(node, context);
}

// An operand of an operation: a leaf, or a product, sum or difference of two leaves, done in
// place.
inline double innerOperand(const GVExprNode* node, const GVEvalContext* context) {
  double a, b;
  if (!node) return GV_NO_VALUE;
  if (leafNumber(node, context, &a)) return a;
  const uint16_t code = node->code;
  // Division is left out because it needs the zero test made in leanNumber. If one of the two
  // leaves cannot be read in place, what was read is dropped and leanNumber starts the node
  // afresh, which is harmless as leaf reads have no side effects.
  if ((code == GV_EXPR_MUL || code == GV_EXPR_ADD || code == GV_EXPR_SUB) && operand(node, 0) && operand(node, 1) &&
      leafNumber(operand(node, 0), context, &a) && leafNumber(operand(node, 1), context, &b)) {
    if (noValue(a) || noValue(b)) return GV_NO_VALUE;
    return code == GV_EXPR_MUL ? a * b : code == GV_EXPR_ADD ? a + b : a - b;
  }
  return leanNumber(node, context);
}

double leanNumber(const GVExprNode* tree, const GVEvalContext* context) {
  switch (tree->code) {
    case GV_EXPR_COLUMN_NUMBER:
      return columnNumber(tree, context);
    case GV_EXPR_NUMBER:
      return reinterpret_cast<const GVExprNumberLiteral*>(tree)->value;
    case GV_EXPR_VALUE_NUMBER: {
      const auto* value = reinterpret_cast<const GVExprValue*>(tree);
      if (value->tree) {
        // Same rule as typedNumber: an expression without a value falls back to the constant.
        const double v = operandNumber(value->tree, context);
        if (!noValue(v)) return v;
      }
      return value->value.number.constant;
    }
    case GV_EXPR_MUL:
    case GV_EXPR_ADD:
    case GV_EXPR_SUB:
    case GV_EXPR_DIV: {
      // The left operand is evaluated first and the right one even when the left is null, so
      // external calls and random draws in both take place, in that order. For (a + b) * c with
      // number columns, innerOperand adds a and b without a further call.
      const double a = innerOperand(operand(tree, 0), context), b = innerOperand(operand(tree, 1), context);
      if (noValue(a) || noValue(b)) return GV_NO_VALUE;
      switch (tree->code) {
        case GV_EXPR_MUL:
          return a * b;
        case GV_EXPR_ADD:
          return a + b;
        case GV_EXPR_SUB:
          return a - b;
        default:
          // A zero divisor gives no value, not infinity; null operands were already handled above.
          return b == 0 ? GV_NO_VALUE : a / b;
      }
    }
    default:
      return fullNumber(tree, context);
  }
}

}  // namespace

double gvEvalNumber(const GVExprNode* tree, const GVEvalContext* context) {
  // This guard lets the helpers pass missing operands straight on. LeanNumber and fullNumber read
  // the node's code without a test, so calls to them need a node that is not null.
  if (!tree || !context) return GV_NO_VALUE;
  return leanNumber(tree, context);
}
