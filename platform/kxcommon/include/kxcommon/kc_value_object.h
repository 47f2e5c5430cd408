// Reference-counted date, time, date-time and decimal objects: the form in which such
// values cross module interfaces (result sets), as IKcString does for text. An object
// lives in the global allocation (KcNew), so whichever module holds the last reference
// may release it.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

#include <objbase.h>

// {3C0F6E21-8B47-4A9D-B1E5-72D40A9C6F13}
#ifdef __cplusplus
inline constexpr IID IID_IKcDateTimeObject = {
    0x3c0f6e21, 0x8b47, 0x4a9d, {0xb1, 0xe5, 0x72, 0xd4, 0x0a, 0x9c, 0x6f, 0x13}};
// {3C0F6E22-8B47-4A9D-B1E5-72D40A9C6F13}
inline constexpr IID IID_IKcDecimalObject = {
    0x3c0f6e22, 0x8b47, 0x4a9d, {0xb1, 0xe5, 0x72, 0xd4, 0x0a, 0x9c, 0x6f, 0x13}};
#endif

// Kinds of a date-time object.
#define KC_VALUE_DATETIME 1
#define KC_VALUE_DATE 2
#define KC_VALUE_TIME 3

#undef INTERFACE
#define INTERFACE IKcDateTimeObject
DECLARE_INTERFACE_(IKcDateTimeObject, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IKcDateTimeObject.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the kind, KC_VALUE_DATETIME, KC_VALUE_DATE or KC_VALUE_TIME.
  STDMETHOD(GetKind)(THIS_ int* kind) PURE;
  // 4: the 12-byte value (a date has no time part, a time no date part).
  STDMETHOD(GetValue)(THIS_ KcDateTime * value) PURE;
};
#undef INTERFACE

#define INTERFACE IKcDecimalObject
DECLARE_INTERFACE_(IKcDecimalObject, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IKcDecimalObject.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the 16-byte decimal.
  STDMETHOD(GetValue)(THIS_ KcDecimal * value) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcDateTimeObject, 0x3c0f6e21, 0x8b47, 0x4a9d, 0xb1, 0xe5, 0x72, 0xd4, 0x0a, 0x9c, 0x6f, 0x13)
__CRT_UUID_DECL(IKcDecimalObject, 0x3c0f6e22, 0x8b47, 0x4a9d, 0xb1, 0xe5, 0x72, 0xd4, 0x0a, 0x9c, 0x6f, 0x13)
#endif

// New objects from a value: S_OK, or a negative status with *out null. The date form
// drops the time part, the time form the date part.
KCAPI HRESULT KcDateTimeValueToObject(const KcDateTime* value, IKcDateTimeObject** out);
KCAPI HRESULT KcDateValueToObject(const KcDateTime* value, IKcDateTimeObject** out);
KCAPI HRESULT KcTimeValueToObject(const KcDateTime* value, IKcDateTimeObject** out);
KCAPI HRESULT KcDecimalValueToObject(const KcDecimal* value, IKcDecimalObject** out);

// The value an object holds, read the way its name says (the date form keeps only the
// date part, the time form only the time part). A null object gives the null value and
// S_FALSE; a null result pointer E_POINTER.
KCAPI HRESULT KcDateTimeObjectToValue(IKcDateTimeObject* object, KcDateTime* value);
KCAPI HRESULT KcDateObjectToValue(IKcDateTimeObject* object, KcDateTime* value);
KCAPI HRESULT KcTimeObjectToValue(IKcDateTimeObject* object, KcDateTime* value);
KCAPI HRESULT KcDecimalObjectToValue(IKcDecimalObject* object, KcDecimal* value);
