// Graph values: the text, number and date-time values that categories, data points
// and axis bounds hold. Each lives in its owner's pool, formats itself through a
// display definition and may mirror a cell of a report (window, row, column).
//
// The operation table is laid out explicitly after QFCPPMEM's two slots, so that
// every value class answers the same slots in the same order.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/graph_string.h"
#include "kxcommon/kc_datetime.h"
#include "gvnetengine/gvnetengine.h"

class QFCPPDATA;

struct QFCPPDATAVtbl {
  QFCPPMEMVtbl base;
  int16_t(GV_THISCALL* StoreToItem)(QFCPPDATA* self, HWND window, int32_t row, int16_t column);         // 2
  int32_t(GV_THISCALL* LoadFromItem)(QFCPPDATA* self, HWND window, int32_t row, int16_t column);        // 3
  int32_t(GV_THISCALL* Compare)(const QFCPPDATA* self, const QFCPPDATA* other);                         // 4
  wchar_t*(GV_THISCALL* Format)(QFCPPDATA* self, wchar_t* buffer, int32_t capacity, uint32_t* colour);  // 5
  int32_t(GV_THISCALL* SetDateTime)(QFCPPDATA* self, const KcDateTime* record);                         // 6
  int32_t(GV_THISCALL* SetDouble)(QFCPPDATA* self, const double* value);                                // 7
  int32_t(GV_THISCALL* Parse)(QFCPPDATA* self, const wchar_t* text);                                    // 8
  int32_t(GV_THISCALL* Assign)(QFCPPDATA* self, const QFCPPDATA* other);                                // 9
  int32_t(GV_THISCALL* DateTimePtr)(QFCPPDATA* self, KcDateTime** out);                                 // 10
  int32_t(GV_THISCALL* GetDateTime)(const QFCPPDATA* self, KcDateTime* out);                            // 11
  int32_t(GV_THISCALL* GetDouble)(const QFCPPDATA* self, double* out);                                  // 12
  int32_t(GV_THISCALL* GetText)(const QFCPPDATA* self, const wchar_t** out);                            // 13
  QFCPPDATA*(GV_THISCALL* CloneInto)(const QFCPPDATA* self, const QFCPPMEM* owner);                     // 14
  QFCPPDATA*(GV_THISCALL* Clone)(const QFCPPDATA* self);                                                // 15
  int32_t(GV_THISCALL* TypeCode)(const QFCPPDATA* self);                                                // 16
};

// Type codes, also the format kinds of display definitions.
enum : int32_t {
  QFCPP_TYPE_TEXT = 1,
  QFCPP_TYPE_NUMBER = 2,
  QFCPP_TYPE_DATETIME = 3,
  QFCPP_TYPE_DATE = 4,
  QFCPP_TYPE_TIME = 5,
};

class QFCPPDATA : public QFCPPMEM {
 public:
  const QFCPPDATAVtbl* Table() const { return reinterpret_cast<const QFCPPDATAVtbl*>(vtbl); }

  int16_t StoreToItem(HWND window, int32_t row, int16_t column) {
    return Table()->StoreToItem(this, window, row, column);
  }
  int32_t LoadFromItem(HWND window, int32_t row, int16_t column) {
    return Table()->LoadFromItem(this, window, row, column);
  }
  // -1, 0 or 1: the sign of this minus other; values of different type codes are never equal (-1).
  int32_t Compare(const QFCPPDATA* other) const { return Table()->Compare(this, other); }
  // The value as text in `buffer` (capacity in units, terminated); the colour a format
  // section chose goes to `colour` (0 without a compiled format).
  wchar_t* Format(wchar_t* buffer, int32_t capacity, uint32_t* colour) {
    return Table()->Format(this, buffer, capacity, colour);
  }
  int32_t SetDateTime(const KcDateTime* record) { return Table()->SetDateTime(this, record); }
  int32_t SetDouble(const double* value) { return Table()->SetDouble(this, value); }
  int32_t Parse(const wchar_t* text) { return Table()->Parse(this, text); }
  int32_t Assign(const QFCPPDATA* other) { return Table()->Assign(this, other); }
  int32_t DateTimePtr(KcDateTime** out) { return Table()->DateTimePtr(this, out); }
  int32_t GetDateTime(KcDateTime* out) const { return Table()->GetDateTime(this, out); }
  int32_t GetDouble(double* out) const { return Table()->GetDouble(this, out); }
  int32_t GetText(const wchar_t** out) const { return Table()->GetText(this, out); }
  QFCPPDATA* CloneInto(const QFCPPMEM* owner) const { return Table()->CloneInto(this, owner); }
  QFCPPDATA* Clone() const { return Table()->Clone(this); }
  int32_t TypeCode() const { return Table()->TypeCode(this); }

  // Copy on write: a value sharing its definition gets its own copy from now on.
  QFCPPDISPLAYDEF* OwnDisplayDef();
  void SetFormat(const wchar_t* text, int keep);

  int32_t ownsDisplayDef;
  QFCPPDISPLAYDEF* displayDef;
  HWND itemWindow;
  int32_t itemRow;
  int16_t itemColumn;
  int32_t itemBound;
  // A NULL of the value's type (a category of its own): it equals another NULL of its
  // type, comes before every other value of it, shows no text and stores a null item.
  int32_t isNull;

  // Destroys an owned definition, then the QFCPPMEM end of every value's chain.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);

 protected:
  explicit QFCPPDATA(QFCPPDISPLAYDEF* definition) noexcept;
  QFCPPDATA(const QFCPPDATA& other) noexcept;
  // The end of every copy: an owned definition of its own, of the copy's type code.
  void SettleCopyFormat(bool own);
  // A definition of `kind` for a new number or date-time value (shared when it fits).
  void TakeDefinitionOfKind(int32_t kind);
};

class QFCPPTEXT : public QFCPPDATA {
 public:
  QFCPPTEXT(QFCPPDISPLAYDEF* definition, const wchar_t* text) noexcept;
  QFCPPTEXT(const QFCPPTEXT& other) noexcept;
  static const QFCPPDATAVtbl kVtbl;
  QFCPPSTRING text;
};

class QFCPPDOUBLE : public QFCPPDATA {
 public:
  QFCPPDOUBLE(QFCPPDISPLAYDEF* definition, double value) noexcept;
  QFCPPDOUBLE(const QFCPPDOUBLE& other) noexcept;
  static const QFCPPDATAVtbl kVtbl;
  double value;
};

class QFCPPDATETIME : public QFCPPDATA {
 public:
  // Without a record the value has neither date nor time.
  QFCPPDATETIME(QFCPPDISPLAYDEF* definition, const KcDateTime* record) noexcept;
  QFCPPDATETIME(const QFCPPDATETIME& other) noexcept;

  // The kind from the record (3 both or neither part, 4 date only, 5 time only), and
  // the format adjusted to it.
  void UpdateKind();
  int32_t AddYears(int32_t years);
  // The day is clamped to the new month's length (31 January + 1 month is 29 February).
  int32_t AddMonths(int32_t months);
  int32_t AddDays(int32_t days);
  // A time-only value wraps within the day; a dated one carries into the days.
  int32_t AddHours(int32_t hours);
  int32_t AddMinutes(int32_t minutes);
  int32_t AddSeconds(int32_t seconds);
  int32_t AddMicroseconds(int32_t microseconds);

  static const QFCPPDATAVtbl kVtbl;
  KcDateTime record;
  KcDateTime* recordPtr;
  int32_t kind;
};

// The script run-time's typed value: the public record (a 32-bit value or pointer, flags
// with bit 0 null, a type code).
using QFCPPVALUERECORD = BGRVALUE;
static_assert(sizeof(QFCPPVALUERECORD) == 8, "the typed value record holds two words");

// The run-time's text-to-double rules: 0; -1 nothing converted, -2 characters left over,
// -3 out of range.
int32_t qfcppParseDouble(double* out, const wchar_t* text);
// Factories; the new value lives in the owner's pool and shares (does not own) `definition`.
// Type 0 automatic (date-time, number, then text), 1 text, 2 number, 3-5 date-time.
int32_t qfcppValueFromText(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const wchar_t* text, QFCPPDATA** out,
                           int32_t type);
// The value as a record pointing into it (text 6, number 4, date 12, time 13, date and
// time 14; flags 0x0D00): 0, or -1 when it has no such form.
int32_t qfcppRecordOf(QFCPPDATA* value, QFCPPVALUERECORD* out);
int32_t qfcppValueFromRecord(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const QFCPPVALUERECORD* record,
                             QFCPPDATA** out);
// The NULL of a number or date-time record's type (the record's null flag set or not): a
// number, or a date-time of kind `dateKind` (3-5; else the record's own kind). 0, or -1
// for a text or unknown type.
int32_t qfcppNullFromRecord(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, const QFCPPVALUERECORD* record,
                            int32_t dateKind, QFCPPDATA** out);
int32_t qfcppValueFromItem(const QFCPPMEM* owner, QFCPPDISPLAYDEF* definition, HWND window, int32_t row, int16_t column,
                           QFCPPDATA** out);
