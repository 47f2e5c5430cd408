// Date-time and decimal objects: one global block per object, so any module can drop
// the last reference, as with string objects.
#include "kxcommon/kc_value_object.h"
#include "kxcommon/kc_shared_object.h"

#include <windows.h>

#include <new>

namespace {

// Wraps date-time and decimal values in counted objects that have no setters, and reads them back
// into plain structures. On the way in, the exported functions go through Make, which builds the
// object in a block from KcNew. Date-time values pass through PartOf in both directions, which
// blanks the half that the requested kind does not keep. Reading a null object is no failure: it
// gives S_FALSE and a value that was reset beforehand.
class DateTimeObject final : public KcSharedObject<IKcDateTimeObject, IID_IKcDateTimeObject> {
 public:
  DateTimeObject(int kind, const KcDateTime& value) : kind_(kind), value_(value) {}
  STDMETHODIMP GetKind(int* kind) override {
    if (!kind) return E_POINTER;
    *kind = kind_;
    return S_OK;
  }
  STDMETHODIMP GetValue(KcDateTime* value) override {
    if (!value) return E_POINTER;
    *value = value_;
    return S_OK;
  }

 private:
  // Set by the creating function; MakeDateTime has already cut the value to this kind.
  int kind_;
  KcDateTime value_;
};

class DecimalObject final : public KcSharedObject<IKcDecimalObject, IID_IKcDecimalObject> {
 public:
  explicit DecimalObject(const KcDecimal& value) : value_(value) {}
  STDMETHODIMP GetValue(KcDecimal* value) override {
    if (!value) return E_POINTER;
    *value = value_;
    return S_OK;
  }

 private:
  KcDecimal value_;
};

// A null value carries both markers, no date and no time, with its other fields zero.
KcDateTime NullDateTime() {
  KcDateTime value{};
  value.year = KC_DT_NO_DATE;
  value.hour = KC_DT_NO_TIME;
  return value;
}

// The part of a value that a kind keeps.
KcDateTime PartOf(int kind, KcDateTime value) {
  // A date of 5 March 2024, 14:30 keeps 2024, 3 and 5, gets the no-time marker as its hour, and
  // has its minute, second and microseconds cleared. A time keeps 14:30 and loses the date in the
  // same way. Any other kind keeps both halves.
  if (kind == KC_VALUE_DATE) {
    value.hour = KC_DT_NO_TIME;
    value.minute = value.second = 0;
    value.microseconds = 0;
  } else if (kind == KC_VALUE_TIME) {
    value.year = KC_DT_NO_DATE;
    value.month = 0;
    value.day = 0;
  }
  // Cleared for every kind, so nothing a caller left in this field is stored or handed back.
  value.reserved = 0;
  return value;
}

// Callers name only the object class; the interface is deduced from the out pointer. The memory is
// taken first and the object constructed in place, so the out pointer stays null if there is none.
template <class Object, class Interface, class... Args>
HRESULT Make(Interface** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  void* block = KcNew(sizeof(Object));
  if (!block) return E_OUTOFMEMORY;
  *out = new (block) Object(args...);
  return S_OK;
}

HRESULT MakeDateTime(int kind, const KcDateTime* value, IKcDateTimeObject** out) {
  if (!value) {
    // Make, which would clear the out pointer, is not reached on this path, so it is cleared here.
    if (out) *out = nullptr;
    return E_POINTER;
  }
  return Make<DateTimeObject>(out, kind, PartOf(kind, *value));
}

// The kind is the one the caller asks for, not the one the object was made with. A time object
// read as a date therefore loses its time as well and comes out as the null value.
HRESULT ReadDateTime(int kind, IKcDateTimeObject* object, KcDateTime* value) {
  if (!value) return E_POINTER;
  *value = NullDateTime();
  // S_FALSE passes a SUCCEEDED test, so a caller that must tell null from a real value has to
  // compare the status or look at the markers.
  if (!object) return S_FALSE;
  // The object fills a local first, so a failed read leaves the caller with the null value and not
  // a half-written one.
  KcDateTime held{};
  const HRESULT status = object->GetValue(&held);
  if (FAILED(status)) return status;
  *value = PartOf(kind, held);
  return S_OK;
}

}  // namespace

KCAPI HRESULT KcDateTimeValueToObject(const KcDateTime* value, IKcDateTimeObject** out) {
  return MakeDateTime(KC_VALUE_DATETIME, value, out);
}
KCAPI HRESULT KcDateValueToObject(const KcDateTime* value, IKcDateTimeObject** out) {
  return MakeDateTime(KC_VALUE_DATE, value, out);
}
KCAPI HRESULT KcTimeValueToObject(const KcDateTime* value, IKcDateTimeObject** out) {
  return MakeDateTime(KC_VALUE_TIME, value, out);
}
KCAPI HRESULT KcDecimalValueToObject(const KcDecimal* value, IKcDecimalObject** out) {
  if (!value) {
    if (out) *out = nullptr;
    return E_POINTER;
  }
  return Make<DecimalObject>(out, *value);
}

KCAPI HRESULT KcDateTimeObjectToValue(IKcDateTimeObject* object, KcDateTime* value) {
  return ReadDateTime(KC_VALUE_DATETIME, object, value);
}
KCAPI HRESULT KcDateObjectToValue(IKcDateTimeObject* object, KcDateTime* value) {
  return ReadDateTime(KC_VALUE_DATE, object, value);
}
KCAPI HRESULT KcTimeObjectToValue(IKcDateTimeObject* object, KcDateTime* value) {
  return ReadDateTime(KC_VALUE_TIME, object, value);
}
KCAPI HRESULT KcDecimalObjectToValue(IKcDecimalObject* object, KcDecimal* value) {
  if (!value) return E_POINTER;
  // Done before the object is looked at, so a null object still leaves a reset value behind.
  KcDecReset(value, 1);
  if (!object) return S_FALSE;
  return object->GetValue(value);
}
