// Graph values: text, number and date-time.
#include "graph/graph_value.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "control/window_items.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"

namespace {

// The value classes need nothing from this slot, but their tables are filled by position, so it
// must hold a function.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

constexpr int32_t kItemTextUnits = 1024;

// The year alone tells whether a record has a date, and the hour alone whether it has a time;
// other fields of a missing part mean nothing.
bool hasDate(const KcDateTime& r) { return r.year != KC_DT_NO_DATE; }
bool hasTime(const KcDateTime& r) { return r.hour != KC_DT_NO_TIME; }

KcDateTime emptyRecord() {
  KcDateTime r{};
  r.year = KC_DT_NO_DATE;
  r.hour = KC_DT_NO_TIME;
  return r;
}

// A record with both parts and one with neither are both a date-time.
int32_t kindOf(const KcDateTime& r) {
  if (!hasDate(r) && hasTime(r)) return QFCPP_TYPE_TIME;
  if (hasDate(r) && !hasTime(r)) return QFCPP_TYPE_DATE;
  return QFCPP_TYPE_DATETIME;
}

// Reduces a difference to -1, 0 or 1; 64 bits leave room for the difference of two 32-bit numbers.
int sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The order of two values of one type when either is a NULL (which comes first); 2 when
// neither is.
int32_t nullOrder(const QFCPPDATA* a, const QFCPPDATA* b) {
  // 2 lies outside the orders -1, 0 and 1, so callers can tell "compare the contents" from a
  // settled order.
  if (!a->isNull && !b->isNull) return 2;
  return a->isNull == b->isNull ? 0 : a->isNull ? -1 : 1;
}

// The run-time's parser accepts a date-time for the date and time kinds and drops the
// other part; the value's parse must not lose it, so each kind counts only for a text
// that has no part beyond it.
bool parseTime(KcDateTime* out, const wchar_t* text) {
  // `out` may already be filled when the second test rejects the text, so use it only after true.
  KcDateTime probe;
  return KcDateTimeParse(out, text, KC_DT_KIND_TIME) == KC_DT_OK &&
         KcDateTimeParse(&probe, text, KC_DT_KIND_DATE) != KC_DT_OK;
}
bool parseDate(KcDateTime* out, const wchar_t* text) {
  KcDateTime probe;
  return KcDateTimeParse(out, text, KC_DT_KIND_DATE) == KC_DT_OK &&
         KcDateTimeParse(&probe, text, KC_DT_KIND_TIME) != KC_DT_OK;
}
bool parseDateTime(KcDateTime* out, const wchar_t* text) {
  return KcDateTimeParse(out, text, KC_DT_KIND_DATETIME) == KC_DT_OK;
}

// Cuts to the capacity and terminates. `text` must not be null or overlap the buffer.
void copyText(wchar_t* buffer, int32_t capacity, const wchar_t* text) {
  if (!buffer || capacity < 1) return;
  const size_t n = wcsnlen(text, static_cast<size_t>(capacity - 1));
  memcpy(buffer, text, n * sizeof(wchar_t));
  buffer[n] = 0;
}

void setColour(uint32_t* colour, uint32_t value) {
  if (colour) *colour = value;
}

// The start of every Format: a bound value is read from its cell first, the colour is
// none and the buffer empty. False when there is no buffer to write; `compiled` is the
// display format or null.
bool beginFormat(QFCPPDATA* value, wchar_t* buffer, int32_t capacity, uint32_t* colour, const wchar_t** compiled) {
  // Comes before the format is fetched below, because loading a date-time runs UpdateKind, which
  // can change the format. The status is not tested: a failed read keeps the last value, and that
  // is formatted.
  if (value->itemBound) value->LoadFromItem(value->itemWindow, value->itemRow, value->itemColumn);
  setColour(colour, 0);
  *compiled = nullptr;
  if (!buffer || capacity < 1) return false;
  buffer[0] = 0;
  if (value->displayDef) *compiled = value->displayDef->CompiledFormat();
  return true;
}

// --- shared slots --------------------------------------------------------------------

int32_t GV_THISCALL noDateTime(QFCPPDATA*, const KcDateTime*) { return -1; }
// This and the getters below fill the slots a class does not support. They answer -1 and still
// clear the output, so a caller that ignores the status finds no stale value or pointer.
int32_t GV_THISCALL noDateTimePtr(QFCPPDATA*, KcDateTime** out) {
  if (out) *out = nullptr;
  return -1;
}
int32_t GV_THISCALL noGetDateTime(const QFCPPDATA*, KcDateTime* out) {
  if (out) *out = emptyRecord();
  return -1;
}
int32_t GV_THISCALL noGetDouble(const QFCPPDATA*, double* out) {
  if (out) *out = 0;
  return -1;
}
int32_t GV_THISCALL noGetText(const QFCPPDATA*, const wchar_t** out) {
  if (out) *out = nullptr;
  return -1;
}

// Makes a copy allocated through `owner` that gets a display definition of its own, so it does not
// depend on the definition the source uses.
template <class T>
QFCPPDATA* GV_THISCALL cloneInto(const QFCPPDATA* self, const QFCPPMEM* owner) {
  if (!owner) return nullptr;
  auto* copy = new (owner) T(*static_cast<const T*>(self));
  if (copy) copy->OwnDisplayDef();
  return copy;
}
// Allocates through the value itself. Unlike cloneInto it leaves the definition to the copy
// constructor, which goes on sharing one that the source does not own if its kind matches.
template <class T>
QFCPPDATA* GV_THISCALL clone(const QFCPPDATA* self) {
  return new (self) T(*static_cast<const T*>(self));
}
void* GV_THISCALL destroyValue(QFCPPMEM* self, uint32_t flags) { return QFCPPDATA::Destroy(self, flags); }
// Sets the string to null while the object still exists, because the base Destroy deals with the
// display definition and knows nothing of the text.
void* GV_THISCALL destroyText(QFCPPMEM* self, uint32_t flags) {
  if (self) static_cast<QFCPPTEXT*>(self)->text = static_cast<const wchar_t*>(nullptr);
  return QFCPPDATA::Destroy(self, flags);
}

// --- text ----------------------------------------------------------------------------

int16_t GV_THISCALL textStore(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  return static_cast<int16_t>(
      gvWindowSetItem(window, row, column, GV_ITEM_VALUE_STRING, static_cast<QFCPPTEXT*>(self)->text.text));
}
int32_t GV_THISCALL textLoad(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  wchar_t buffer[kItemTextUnits];
  buffer[0] = 0;
  // Goes in as the buffer's size; the terminator forced below limits the value to 1023 characters.
  int32_t length = kItemTextUnits;
  const int32_t status = gvWindowGetItemString(window, row, column, 0, 0, buffer, &length);
  buffer[kItemTextUnits - 1] = 0;
  if (status >= 0) static_cast<QFCPPTEXT*>(self)->text = buffer;  // a failed read keeps the text
  return status;
}
// -1 also answers a missing or non-text operand, so it does not by itself prove that this text is
// smaller.
int32_t GV_THISCALL textCompare(const QFCPPDATA* self, const QFCPPDATA* other) {
  if (!other || other->TypeCode() != QFCPP_TYPE_TEXT) return -1;
  const QFCPPSTRING& a = static_cast<const QFCPPTEXT*>(self)->text;
  const QFCPPSTRING& b = static_cast<const QFCPPTEXT*>(other)->text;
  return a < b ? -1 : (a > b ? 1 : 0);
}
wchar_t* GV_THISCALL textFormat(QFCPPDATA* self, wchar_t* buffer, int32_t capacity, uint32_t* colour) {
  auto* value = static_cast<QFCPPTEXT*>(self);
  const wchar_t* compiled = nullptr;
  // A null text returns null, but beginFormat has already emptied the buffer and set the colour to
  // 0.
  if (!beginFormat(value, buffer, capacity, colour, &compiled) || !value->text.text) return nullptr;
  if (compiled) setColour(colour, KcFormatString(buffer, capacity, compiled, value->text.text, 0));
  else copyText(buffer, capacity, value->text.text);
  return buffer;
}
int32_t GV_THISCALL textParse(QFCPPDATA* self, const wchar_t* text) {
  static_cast<QFCPPTEXT*>(self)->text = text;
  return 0;
}
int32_t GV_THISCALL textSetDouble(QFCPPDATA*, const double*) { return -1; }
// Takes over the text alone; the display definition, the cell binding and the NULL flag stay this
// value's own.
int32_t GV_THISCALL textAssign(QFCPPDATA* self, const QFCPPDATA* other) {
  if (!other || other->TypeCode() != QFCPP_TYPE_TEXT) return -1;
  static_cast<QFCPPTEXT*>(self)->text = static_cast<const QFCPPTEXT*>(other)->text;
  return 0;
}
// Hands out the value's own pointer, not a copy; it must not be used after the text changes or the
// value is destroyed.
int32_t GV_THISCALL textGetText(const QFCPPDATA* self, const wchar_t** out) {
  if (out) *out = static_cast<const QFCPPTEXT*>(self)->text.text;
  return 0;
}
int32_t GV_THISCALL textType(const QFCPPDATA*) { return QFCPP_TYPE_TEXT; }

// --- number --------------------------------------------------------------------------

int16_t GV_THISCALL numberStore(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  // A NULL is written as a null item, so the leftover number does not reach the cell.
  if (self->isNull) return static_cast<int16_t>(gvWindowSetItemNull(window, row, column));
  return static_cast<int16_t>(
      gvWindowSetItem(window, row, column, GV_ITEM_VALUE_DOUBLE, &static_cast<QFCPPDOUBLE*>(self)->value));
}
int32_t GV_THISCALL numberLoad(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  double read = 0;
  const int32_t status = gvWindowGetItemValue(window, row, column, &read, GV_ITEM_VALUE_DOUBLE, 0, 0);
  if (status < 0) return status;  // the number stays as it was
  static_cast<QFCPPDOUBLE*>(self)->value = read;
  self->isNull = 0;
  return 0;
}
// -1 also answers a missing operand or one of another type. With NaN on either side both
// comparisons fail and the result is 0.
int32_t GV_THISCALL numberCompare(const QFCPPDATA* self, const QFCPPDATA* other) {
  if (!other || other->TypeCode() != QFCPP_TYPE_NUMBER) return -1;
  if (const int32_t order = nullOrder(self, other); order != 2) return order;
  const double a = static_cast<const QFCPPDOUBLE*>(self)->value, b = static_cast<const QFCPPDOUBLE*>(other)->value;
  return a > b ? 1 : (a < b ? -1 : 0);
}
// Without a format: rounded half away from zero, written whole in 64 bits (adding 0.5 and
// truncating gave -2 for -2.5 and overflowed past 2^31).
void plainNumber(wchar_t* buffer, int32_t capacity, double value) {
  const double rounded = round(value);
  // Enough for the longest result: the largest double has 309 digits before the point.
  wchar_t text[400];
  // The bound lies just under 2^63, about 9.22e18, so the cast cannot overflow. Larger numbers and
  // NaN fail the test and are printed as doubles.
  if (fabs(rounded) < 9.2e18) swprintf(text, 400, L"%lld", static_cast<long long>(rounded));
  else swprintf(text, 400, L"%.0f", rounded);
  copyText(buffer, capacity, text);
}
wchar_t* GV_THISCALL numberFormat(QFCPPDATA* self, wchar_t* buffer, int32_t capacity, uint32_t* colour) {
  auto* value = static_cast<QFCPPDOUBLE*>(self);
  const wchar_t* compiled = nullptr;
  if (!beginFormat(value, buffer, capacity, colour, &compiled)) return nullptr;
  if (value->isNull) return buffer;  // a NULL shows no text
  if (compiled) setColour(colour, KcFormatNumber(buffer, capacity, compiled, value->value, 0));
  else plainNumber(buffer, capacity, value->value);
  return buffer;
}
// Storing a number also ends the NULL state; a null pointer changes nothing.
int32_t GV_THISCALL numberSetDouble(QFCPPDATA* self, const double* value) {
  if (!value) return -1;
  static_cast<QFCPPDOUBLE*>(self)->value = *value;
  self->isNull = 0;
  return 0;
}
// A text that does not parse leaves both the number and the NULL flag as they were, and the codes
// of qfcppParseDouble are passed on.
int32_t GV_THISCALL numberParse(QFCPPDATA* self, const wchar_t* text) {
  double value = 0;
  const int32_t status = qfcppParseDouble(&value, text);
  if (status == 0) {
    static_cast<QFCPPDOUBLE*>(self)->value = value;
    self->isNull = 0;
  }
  return status;
}
int32_t GV_THISCALL numberAssign(QFCPPDATA* self, const QFCPPDATA* other) {
  if (!other || other->TypeCode() != QFCPP_TYPE_NUMBER) return -1;
  static_cast<QFCPPDOUBLE*>(self)->value = static_cast<const QFCPPDOUBLE*>(other)->value;
  // The flag travels with the number, so assigning a NULL makes this value NULL.
  self->isNull = other->isNull;
  return 0;
}
// Answers the stored number even for a NULL; callers have to look at isNull themselves.
int32_t GV_THISCALL numberGetDouble(const QFCPPDATA* self, double* out) {
  if (out) *out = static_cast<const QFCPPDOUBLE*>(self)->value;
  return 0;
}
int32_t GV_THISCALL numberType(const QFCPPDATA*) { return QFCPP_TYPE_NUMBER; }

// --- date-time -----------------------------------------------------------------------

int16_t GV_THISCALL dateStore(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  if (self->isNull) return static_cast<int16_t>(gvWindowSetItemNull(window, row, column));
  return static_cast<int16_t>(
      gvWindowSetItem(window, row, column, GV_ITEM_VALUE_DATETIME, &static_cast<QFCPPDATETIME*>(self)->record));
}
int32_t GV_THISCALL dateLoad(QFCPPDATA* self, HWND window, int32_t row, int16_t column) {
  auto* value = static_cast<QFCPPDATETIME*>(self);
  // Starts with both parts missing, so a part the read does not fill is not taken for a real date
  // or time.
  KcDateTime read = emptyRecord();
  const int32_t status = gvWindowGetItemValue(window, row, column, &read, GV_ITEM_VALUE_DATETIME, 0, 0);
  if (status < 0) return status;  // the record stays as it was
  value->record = read;
  value->isNull = 0;
  // Must follow the new record, because the kind is derived from it.
  value->UpdateKind();
  return 0;
}
int32_t GV_THISCALL dateCompare(const QFCPPDATA* self, const QFCPPDATA* other) {
  // The type code is the current kind, so a date compared with a time or a full date-time also
  // gives -1.
  if (!other || other->TypeCode() != self->TypeCode()) return -1;
  if (const int32_t order = nullOrder(self, other); order != 2) return order;
  const KcDateTime& a = static_cast<const QFCPPDATETIME*>(self)->record;
  const KcDateTime& b = static_cast<const QFCPPDATETIME*>(other)->record;
  // Fields are compared from the largest unit down, and the first difference decides.
  if (hasDate(a) && hasDate(b)) {
    if (int d = sign(a.year - b.year)) return d;
    if (int d = sign(a.month - b.month)) return d;
    if (int d = sign(a.day - b.day)) return d;
  }
  // Without a time on both sides the equal dates settle it; two pure times skip the block above
  // and are ordered below.
  if (!hasTime(a) || !hasTime(b)) return 0;
  if (int d = sign(a.hour - b.hour)) return d;
  if (int d = sign(a.minute - b.minute)) return d;
  if (int d = sign(a.second - b.second)) return d;
  // Widened first, because the difference of two 32-bit numbers may not fit in 32 bits.
  return sign(static_cast<int64_t>(a.microseconds) - b.microseconds);
}
wchar_t* GV_THISCALL dateFormat(QFCPPDATA* self, wchar_t* buffer, int32_t capacity, uint32_t* colour) {
  auto* value = static_cast<QFCPPDATETIME*>(self);
  const wchar_t* compiled = nullptr;
  if (!beginFormat(value, buffer, capacity, colour, &compiled)) return nullptr;
  if (value->isNull) return buffer;  // a NULL shows no text
  if (compiled) {
    setColour(colour, KcFormatDateTime(buffer, capacity, compiled, &value->record, 0));
  } else {
    const KcDateTime& r = value->record;
    wchar_t text[96];
    // Years are stored from 1900 and months from 0: year 124, month 0, day 5 is written as
    // 2024/1/5.
    swprintf(text, 96, L"%ld/%d/%d %d:%d %d.%d", static_cast<long>(r.year) + 1900, r.month + 1, r.day, r.hour, r.minute,
             r.second, static_cast<int>(r.microseconds));
    copyText(buffer, capacity, text);
  }
  return buffer;
}
// Replaces the whole record, so the kind may change with it; loading, parsing and this setter all
// end in UpdateKind.
int32_t GV_THISCALL dateSetDateTime(QFCPPDATA* self, const KcDateTime* record) {
  if (!record) return -1;
  auto* value = static_cast<QFCPPDATETIME*>(self);
  value->record = *record;
  value->isNull = 0;
  value->UpdateKind();
  return 0;
}
// Answers 0 although the record stays as it is, so success here does not mean that the value
// changed.
int32_t GV_THISCALL dateSetDouble(QFCPPDATA*, const double*) { return 0; }
int32_t GV_THISCALL dateParse(QFCPPDATA* self, const wchar_t* text) {
  auto* value = static_cast<QFCPPDATETIME*>(self);
  // Cleared before parsing, so unlike a number, a date-time that fails to parse loses its old
  // record; kind and NULL flag stay.
  value->record = emptyRecord();
  KcDateTime parsed;
  // Pure times and pure dates are tried first; a text with both parts is refused by those two and
  // reaches the last parser.
  const bool ok = text && (parseTime(&parsed, text) || parseDate(&parsed, text) || parseDateTime(&parsed, text));
  if (!ok) return -1;
  value->record = parsed;
  value->isNull = 0;
  value->UpdateKind();
  return 0;
}
int32_t GV_THISCALL dateAssign(QFCPPDATA* self, const QFCPPDATA* other) {
  if (!other) return -1;
  const int32_t type = other->TypeCode();
  // A range test, so it relies on the date-time, date and time codes being next to each other.
  if (type < QFCPP_TYPE_DATETIME || type > QFCPP_TYPE_TIME) return -1;
  const int32_t result = dateSetDateTime(self, &static_cast<const QFCPPDATETIME*>(other)->record);
  // After the call above, which sets the flag to 0 and would undo this.
  self->isNull = other->isNull;
  return result;
}
// Gives direct access to the record inside the value. Changes made through it do not update the
// kind or the NULL flag, so adding or removing a part needs UpdateKind afterwards.
int32_t GV_THISCALL datePtr(QFCPPDATA* self, KcDateTime** out) {
  if (out) *out = static_cast<QFCPPDATETIME*>(self)->recordPtr;
  return 0;
}
int32_t GV_THISCALL dateGet(const QFCPPDATA* self, KcDateTime* out) {
  if (out) *out = static_cast<const QFCPPDATETIME*>(self)->record;
  return 0;
}
// The one type that varies at run time: it follows the parts the record has.
int32_t GV_THISCALL dateType(const QFCPPDATA* self) { return static_cast<const QFCPPDATETIME*>(self)->kind; }

// Takes the year from 1900 and the month from 0 to 11, as the record stores them.
int daysInMonth(int32_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 1) return kDays[month];
  const int32_t y = year + 1900;
  // Gregorian leap years: 2000 (stored as 100) gives 29 days, 1900 (stored as 0) gives 28.
  return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
}

}  // namespace

// --- QFCPPDATA -----------------------------------------------------------------------

QFCPPDATA::QFCPPDATA(QFCPPDISPLAYDEF* definition) noexcept
    : ownsDisplayDef(0),
      displayDef(definition),
      itemWindow(nullptr),
      itemRow(0),
      itemColumn(0),
      itemBound(0),
      isNull(0) {}

// The copy begins by sharing the definition without owning it; otherwise both values would delete
// it. The derived constructors then settle the matter with SettleCopyFormat. The cell binding is
// taken over.
QFCPPDATA::QFCPPDATA(const QFCPPDATA& other) noexcept
    : QFCPPMEM(),
      ownsDisplayDef(0),
      displayDef(other.displayDef),
      itemWindow(other.itemWindow),
      itemRow(other.itemRow),
      itemColumn(other.itemColumn),
      itemBound(other.itemBound),
      isNull(other.isNull) {}

// Deletes the definition only if this value owns it; a shared one belongs to somebody else. The
// pointer is cleared before the base takes the object.
void* QFCPPDATA::Destroy(QFCPPMEM* self, uint32_t flags) {
  auto* value = static_cast<QFCPPDATA*>(self);
  if (value && value->ownsDisplayDef && value->displayDef) value->displayDef->Delete();
  if (value) value->displayDef = nullptr;
  return QFCPPMEM::Destroy(self, flags);
}

// Gives the value a private definition before a change, so others that share the old one are not
// affected. Repeated calls return the same copy. When memory runs out the result is the shared
// definition, or null if there was none, so callers test it.
QFCPPDISPLAYDEF* QFCPPDATA::OwnDisplayDef() {
  if (ownsDisplayDef && displayDef) return displayDef;
  QFCPPDISPLAYDEF* copy = displayDef ? new (this) QFCPPDISPLAYDEF(*displayDef) : new (this) QFCPPDISPLAYDEF();
  if (!copy) return displayDef;  // out of memory: keep sharing
  displayDef = copy;
  ownsDisplayDef = 1;
  return copy;
}

// Takes ownership first, so a new format does not spread to other values that share the
// definition.
void QFCPPDATA::SetFormat(const wchar_t* text, int keep) {
  if (QFCPPDISPLAYDEF* definition = OwnDisplayDef()) definition->SetFormat(text, TypeCode(), keep);
}

// Runs at the end of the copy constructors, because TypeCode needs the derived class's table and,
// for a date-time, its kind. A source that owned its definition leads to an owned copy; one that
// shared it leads to sharing.
void QFCPPDATA::SettleCopyFormat(bool own) {
  if (own) OwnDisplayDef();
  const int32_t type = TypeCode();
  // A format of the right kind is kept; otherwise the value gets its own definition with the
  // default format.
  if (displayDef && displayDef->formatKind == type) return;
  if (QFCPPDISPLAYDEF* definition = OwnDisplayDef()) definition->SetFormat(qfcppDefaultFormatText(), type, 1);
}

// The counterpart for new values, with the kind given by the caller. Without a definition, one is
// created here, so a number or date-time normally has one after construction.
void QFCPPDATA::TakeDefinitionOfKind(int32_t kind) {
  if (displayDef && displayDef->formatKind == kind) return;
  if (QFCPPDISPLAYDEF* definition = OwnDisplayDef()) definition->SetFormat(qfcppDefaultFormatText(), kind, 1);
}

// --- the three classes ---------------------------------------------------------------

const QFCPPDATAVtbl QFCPPTEXT::kVtbl = {{emptyHook, destroyText},
                                        textStore,
                                        textLoad,
                                        textCompare,
                                        textFormat,
                                        noDateTime,
                                        textSetDouble,
                                        textParse,
                                        textAssign,
                                        noDateTimePtr,
                                        noGetDateTime,
                                        noGetDouble,
                                        textGetText,
                                        cloneInto<QFCPPTEXT>,
                                        clone<QFCPPTEXT>,
                                        textType};

// Filled by position, so the order must match QFCPPDATAVtbl. Numbers refuse the date-time and text
// access slots with the shared "no" functions.
const QFCPPDATAVtbl QFCPPDOUBLE::kVtbl = {{emptyHook, destroyValue},
                                          numberStore,
                                          numberLoad,
                                          numberCompare,
                                          numberFormat,
                                          noDateTime,
                                          numberSetDouble,
                                          numberParse,
                                          numberAssign,
                                          noDateTimePtr,
                                          noGetDateTime,
                                          numberGetDouble,
                                          noGetText,
                                          cloneInto<QFCPPDOUBLE>,
                                          clone<QFCPPDOUBLE>,
                                          numberType};

// In the same slot order. The date-time setters and getters are real here, while reading a double
// or a text is refused.
const QFCPPDATAVtbl QFCPPDATETIME::kVtbl = {{emptyHook, destroyValue},
                                            dateStore,
                                            dateLoad,
                                            dateCompare,
                                            dateFormat,
                                            dateSetDateTime,
                                            dateSetDouble,
                                            dateParse,
                                            dateAssign,
                                            datePtr,
                                            dateGet,
                                            noGetDouble,
                                            noGetText,
                                            cloneInto<QFCPPDATETIME>,
                                            clone<QFCPPDATETIME>,
                                            dateType};

// The definition is used as given, without the check for a matching kind that the number and
// date-time constructors make.
QFCPPTEXT::QFCPPTEXT(QFCPPDISPLAYDEF* definition, const wchar_t* source) noexcept
    : QFCPPDATA(definition), text(*this, source) {
  vtbl = &kVtbl.base;
}

// The string is built anew for this object from the other's characters, and the table is set
// before SettleCopyFormat asks for the type.
QFCPPTEXT::QFCPPTEXT(const QFCPPTEXT& other) noexcept : QFCPPDATA(other), text(*this, other.text.text) {
  vtbl = &kVtbl.base;
  SettleCopyFormat(other.ownsDisplayDef != 0);
}

QFCPPDOUBLE::QFCPPDOUBLE(QFCPPDISPLAYDEF* definition, double number) noexcept : QFCPPDATA(definition), value(number) {
  vtbl = &kVtbl.base;
  TakeDefinitionOfKind(QFCPP_TYPE_NUMBER);
}

QFCPPDOUBLE::QFCPPDOUBLE(const QFCPPDOUBLE& other) noexcept : QFCPPDATA(other), value(other.value) {
  vtbl = &kVtbl.base;
  SettleCopyFormat(other.ownsDisplayDef != 0);
}

// Without a source the record has neither date nor time. The definition is first brought to the
// general date-time kind; UpdateKind then narrows it to the parts really present.
QFCPPDATETIME::QFCPPDATETIME(QFCPPDISPLAYDEF* definition, const KcDateTime* source) noexcept
    : QFCPPDATA(definition), record(source ? *source : emptyRecord()), recordPtr(&record), kind(QFCPP_TYPE_DATETIME) {
  vtbl = &kVtbl.base;
  TakeDefinitionOfKind(QFCPP_TYPE_DATETIME);
  UpdateKind();
}

// recordPtr is set to this object's own record; copying the pointer would leave it aimed at the
// source's.
QFCPPDATETIME::QFCPPDATETIME(const QFCPPDATETIME& other) noexcept
    : QFCPPDATA(other), record(other.record), recordPtr(&record), kind(other.kind) {
  vtbl = &kVtbl.base;
  SettleCopyFormat(other.ownsDisplayDef != 0);
}

// Derives the kind from the record and keeps the format in step. A value that becomes a pure time
// exchanges the general format for the time format, and one that stops being a pure time goes
// back; another format keeps its text and is set again for the new kind.
void QFCPPDATETIME::UpdateKind() {
  kind = kindOf(record);
  if (!displayDef) return;
  const wchar_t* format = displayDef->FormatText();
  if (kind == QFCPP_TYPE_TIME && qfcppFormatIs(format, L"[general]")) displayDef->SetFormat(L"[TIME]", kind, 1);
  else if (kind != QFCPP_TYPE_TIME && qfcppFormatIs(format, L"[time]")) displayDef->SetFormat(L"[General]", kind, 1);
  else displayDef->SetFormat(format, kind, 0);
}

int32_t QFCPPDATETIME::AddYears(int32_t years) {
  record.year = static_cast<int16_t>(record.year + years);
  return 0;
}

// Months count from 0 and carry into the year from 12 up: January (0) plus 13 gives 13, so month
// 1, February, of the next year.
int32_t QFCPPDATETIME::AddMonths(int32_t months) {
  const int64_t m = static_cast<int64_t>(record.month) + months;
  if (m < 12) {
    record.month = static_cast<uint8_t>(m);
  } else {
    record.month = static_cast<uint8_t>(m % 12);
    record.year = static_cast<int16_t>(record.year + m / 12);
  }
  // Keeps the index inside the table of twelve months. A day past the end of the new month moves
  // to its last day: 31 January plus one month gives 28 or 29 February.
  if (record.month < 12) {
    const int last = daysInMonth(record.year, record.month);
    if (record.day > last) record.day = static_cast<uint8_t>(last);
  }
  return 0;
}

// The result goes into a separate record, so a failed step leaves the date as it was; the answer
// is 0 either way.
int32_t QFCPPDATETIME::AddDays(int32_t days) {
  KcDateTime moved;
  if (KcDateAddDays(&moved, &record, days) == KC_DT_OK) record = moved;
  return 0;
}

// A time-only value has no day to carry into: it wraps within the day, so its hour
// stays 0-23 (it once accumulated up to 128).
int32_t QFCPPDATETIME::AddHours(int32_t hours) {
  // Added in 64 bits, so a large argument cannot overflow the sum.
  const int64_t h = static_cast<int64_t>(record.hour) + hours;
  if (!hasDate(record)) {
    record.hour = static_cast<uint8_t>(h % 24);
    return 0;
  }
  if (h < 24) {
    record.hour = static_cast<uint8_t>(h);
    return 0;
  }
  // Hour 23 plus 26 gives 49: hour 1, with 2 days carried on to AddDays.
  record.hour = static_cast<uint8_t>(h % 24);
  return AddDays(static_cast<int32_t>(h / 24));
}

// Minute 50 plus 75 gives 125: minute 5, with 2 hours carried on to AddHours.
int32_t QFCPPDATETIME::AddMinutes(int32_t minutes) {
  const int64_t m = static_cast<int64_t>(record.minute) + minutes;
  record.minute = static_cast<uint8_t>(m % 60);
  return m >= 60 ? AddHours(static_cast<int32_t>(m / 60)) : 0;
}

int32_t QFCPPDATETIME::AddSeconds(int32_t seconds) {
  const int64_t s = static_cast<int64_t>(record.second) + seconds;
  record.second = static_cast<uint8_t>(s % 60);
  return s >= 60 ? AddMinutes(static_cast<int32_t>(s / 60)) : 0;
}

// The finest step of a chain that carries through seconds, minutes and hours to days. One
// microsecond added to 23:59:59.999999 sets each part to 0 in turn and moves the date to the next
// day; a pure time just wraps to midnight.
int32_t QFCPPDATETIME::AddMicroseconds(int32_t microseconds) {
  const int64_t u = static_cast<int64_t>(record.microseconds) + microseconds;
  record.microseconds = static_cast<int32_t>(u % 1000000);
  return u >= 1000000 ? AddSeconds(static_cast<int32_t>(u / 1000000)) : 0;
}

// --- factories -----------------------------------------------------------------------

int32_t qfcppParseDouble(double* out, const wchar_t* text) {
  if (!out || !text) return -1;
  wchar_t* end = nullptr;
  // wcstod sets errno on a range error but does not clear it after a success, so an old ERANGE
  // would be mistaken for a new one.
  errno = 0;
  const double value = wcstod(text, &end);
  // No number at the start gives -1. Text after the number gives -2, as for "12abc", and a number
  // outside the range of a double, such as "1e999", gives -3. `out` is written on success alone.
  if (!end || end == text) return -1;
  if (*end) return -2;
  if (errno == ERANGE) return -3;
  *out = value;
  return 0;
}

// Fills a record that points into the value instead of copying, so it is good only while the value
// lives and its contents stay. The type codes are those qfcppValueFromRecord reads.
int32_t qfcppRecordOf(QFCPPDATA* value, QFCPPVALUERECORD* out) {
  if (!value || !out) return -1;
  const int32_t kind = value->TypeCode();
  if (kind == QFCPP_TYPE_NUMBER) {
    out->value.p = &static_cast<QFCPPDOUBLE*>(value)->value;
    out->type = 4;
  } else if (kind == QFCPP_TYPE_TEXT) {
    const wchar_t* text = nullptr;
    // A text value whose pointer is null has nothing to point at and is refused.
    if (value->GetText(&text) < 0 || !text) return -1;
    out->value.p = const_cast<wchar_t*>(text);
    out->type = 6;
  } else {
    KcDateTime* record = nullptr;
    if (value->DateTimePtr(&record) < 0 || !record) return -1;
    out->value.p = record;
    out->type = kind == QFCPP_TYPE_DATE ? 12 : kind == QFCPP_TYPE_TIME ? 13 : 14;
  }
  // Bit 0 marks a NULL; qfcppValueFromRecord refuses records that have it set.
  out->flags = static_cast<uint16_t>(0x0D00 | (value->isNull ? 1 : 0));
  return 0;
}

int32_t qfcppValueFromText(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const wchar_t* text, QFCPPDATA** out,
                           int32_t type) {
  if (!out) return -1;
  *out = nullptr;
  if (!owner) return -1;
  // Type 0 means "find out": date-time first, then number, then text. A given date kind allows the
  // same three parsers, so asking for a date can still return a time.
  if (type == 0 || (type >= QFCPP_TYPE_DATETIME && type <= QFCPP_TYPE_TIME)) {
    KcDateTime record;
    // A time must contain a colon, which keeps the time parser from claiming a plain number such
    // as "12".
    const bool parsed = text && ((parseTime(&record, text) && wcschr(text, L':')) || parseDate(&record, text) ||
                                 parseDateTime(&record, text));
    if (parsed) {
      *out = new (owner) QFCPPDATETIME(definition, &record);
      return *out ? 0 : -1;
    }
    // A date kind that was asked for fails here instead of turning into a number or text.
    if (type != 0) return -1;
  }
  if (type == 0 || type == QFCPP_TYPE_NUMBER) {
    double value = 0;
    if (qfcppParseDouble(&value, text) == 0) {
      *out = new (owner) QFCPPDOUBLE(definition, value);
      return *out ? 0 : -1;
    }
    // With type 0 a text that is no number continues to the text value below, which takes whatever
    // is left.
    if (type == QFCPP_TYPE_NUMBER) return -1;
  }
  *out = new (owner) QFCPPTEXT(definition, text);
  return *out ? 0 : -1;
}

namespace {

// The caller chooses the failure code, because each factory reports lack of memory with its own
// number; `out` is then null.
int32_t makeNumber(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, double value, QFCPPDATA** out, int32_t failure) {
  *out = new (owner) QFCPPDOUBLE(definition, value);
  return *out ? 0 : failure;
}

int32_t makeDateTime(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const KcDateTime& record, QFCPPDATA** out,
                     int32_t failure) {
  *out = new (owner) QFCPPDATETIME(definition, &record);
  return *out ? 0 : failure;
}

}  // namespace

// Types 1, 2, 3, 9 and 10 hold their number in the record; the others point to it. Each kind of
// failure has its own code, and `out` is cleared only once the first three checks have passed.
int32_t qfcppValueFromRecord(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const QFCPPVALUERECORD* record,
                             QFCPPDATA** out) {
  if (!owner) return -1;
  if (!record) return -2;
  if (!out) return -3;
  *out = nullptr;
  // A NULL has no contents to build from; qfcppNullFromRecord makes such values.
  if (record->flags & 1) return -4;
  const void* pointer = record->value.p;
  switch (record->type) {
    case 1:
      // Takes the low 16 bits with their sign, so 0xFFFF gives -1; the unsigned type 9 below gives
      // 65535.
      return makeNumber(owner, definition, static_cast<int16_t>(record->value.i), out, -6);
    case 2:
      return makeNumber(owner, definition, record->value.i, out, -6);
    case 3:
      return makeNumber(owner, definition, record->value.f, out, -6);
    case 9:
      return makeNumber(owner, definition, static_cast<uint16_t>(record->value.u), out, -6);
    case 10:
      return makeNumber(owner, definition, record->value.u, out, -6);
    case 4:
      if (!pointer) return GV_ERR_NOT_REPORT;
      return makeNumber(owner, definition, *static_cast<const double*>(pointer), out, -6);
    case 5: {
      if (!pointer) return -15;
      double value = 0;
      // The decimal becomes a double, so digits beyond double precision are lost.
      KcDecToDouble(&value, static_cast<const KcDecimal*>(pointer));
      return makeNumber(owner, definition, value, out, -6);
    }
    case 6:
      if (!pointer) return -7;
      *out = new (owner) QFCPPTEXT(definition, static_cast<const wchar_t*>(pointer));
      return *out ? 0 : -8;
    case 12: {
      if (!pointer) return -9;
      // Changed in a copy, so the caller's record keeps its time. The missing hour makes the
      // constructor classify the value as a date.
      KcDateTime date = *static_cast<const KcDateTime*>(pointer);
      date.hour = KC_DT_NO_TIME;
      return makeDateTime(owner, definition, date, out, -13);
    }
    case 13: {
      if (!pointer) return -10;
      KcDateTime time = *static_cast<const KcDateTime*>(pointer);
      // The missing year makes this a pure time, whatever date the source record carries.
      time.year = KC_DT_NO_DATE;
      return makeDateTime(owner, definition, time, out, -13);
    }
    case 14:
      if (!pointer) return -11;
      return makeDateTime(owner, definition, *static_cast<const KcDateTime*>(pointer), out, -13);
    default:
      return -14;
  }
}

// Takes a snapshot of the cell: the new value is not bound to it and does not follow later
// changes.
int32_t qfcppValueFromItem(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, HWND window, int32_t row, int16_t column,
                           QFCPPDATA** out) {
  if (!owner) return -1;
  if (!window) return -2;
  if (!out) return -3;
  *out = nullptr;
  const int32_t kind = gvWindowColumnValueKind(window, column);
  // Kind 1 becomes a text, 2 a number, and 3 to 5 a date-time whose exact kind follows from the
  // record read.
  if (kind < 1 || kind > 5) return -4;
  if (kind == 1) {
    wchar_t buffer[kItemTextUnits];
    // The read's status is not tested, so the starting contents count: an empty text here, 0 for a
    // number and an empty record for a date-time.
    buffer[0] = 0;
    int32_t length = kItemTextUnits;
    gvWindowGetItemString(window, row, column, 0, 0, buffer, &length);
    buffer[kItemTextUnits - 1] = 0;
    *out = new (owner) QFCPPTEXT(definition, buffer);
    return *out ? 0 : -8;
  }
  if (kind == 2) {
    double value = 0;
    gvWindowGetItemValue(window, row, column, &value, GV_ITEM_VALUE_DOUBLE, 0, 0);
    return makeNumber(owner, definition, value, out, -6);
  }
  KcDateTime record = emptyRecord();
  gvWindowGetItemValue(window, row, column, &record, GV_ITEM_VALUE_DATETIME, 0, 0);
  return makeDateTime(owner, definition, record, out, -10);
}

// Builds a NULL that still has a type, so it can be formatted and compared like other values of
// its class. The contents of the record are not read, only its type.
int32_t qfcppNullFromRecord(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const QFCPPVALUERECORD* record,
                            int32_t dateKind, QFCPPDATA** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!owner || !record) return -1;
  switch (record->type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
      // The 0 is a placeholder that the NULL flag, set at the end, hides.
      if (makeNumber(owner, definition, 0, out, -1) != 0) return -1;
      break;
    case 12:
    case 13:
    case 14: {
      // A valid `dateKind` overrides the record's type; otherwise 12 gives a date, 13 a time and
      // 14 a date-time.
      if (dateKind < QFCPP_TYPE_DATETIME || dateKind > QFCPP_TYPE_TIME)
        dateKind = record->type == 12 ? QFCPP_TYPE_DATE : record->type == 13 ? QFCPP_TYPE_TIME : QFCPP_TYPE_DATETIME;
      KcDateTime shape{};
      shape.year = 0;  // the parts of the kind, their values unused
      shape.month = 0;
      shape.day = 1;
      // The constructor finds the kind from the parts present, so a date must lack its hour and a
      // time its year; a date-time keeps both.
      if (dateKind == QFCPP_TYPE_DATE) shape.hour = KC_DT_NO_TIME;
      if (dateKind == QFCPP_TYPE_TIME) shape.year = KC_DT_NO_DATE;
      if (makeDateTime(owner, definition, shape, out, -1) != 0) return -1;
      break;
    }
    // Other types, text (6) among them, have no NULL form here; `out` stays null.
    default:
      return -1;
  }
  (*out)->isNull = 1;
  return 0;
}
