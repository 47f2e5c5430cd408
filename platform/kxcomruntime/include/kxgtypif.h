// kxcomruntime: the value objects of the COM run-time: texts, decimals, dates, times, date-times,
// blobs, arrays and the value holder that carries any of them to and from a Korlang instance.
// Every object is reference counted (IUnknown: a new object has one reference, its maker's);
// every operation answers KXRESULT_OK or a failure of kxgreslt.h and leaves its out arguments
// alone on failure. Object results come with a reference of the caller's own.
#ifndef KXGTYPIF_H
#define KXGTYPIF_H

#ifndef KXGTYPES_H
#include "kxgtypes.h"
#endif

#include <unknwn.h>

#ifdef __cplusplus

struct KXIInstance;

// A text. GetValue's pointer stays valid until the text changes or goes.
struct KXIString : public IUnknown {
  virtual KXRESULT __stdcall GetValue(const KXCHAR** text) = 0;                 // 3
  virtual KXRESULT __stdcall GetLength(KXLONG* length) = 0;                     // 4
  virtual KXRESULT __stdcall SetValue(const KXCHAR* text) = 0;                  // 5 (null: empty)
  virtual KXRESULT __stdcall Append(const KXCHAR* text) = 0;                    // 6
  virtual KXRESULT __stdcall CompareTo(KXIString* other, int* result) = 0;      // 7 (exact)
  virtual KXRESULT __stdcall CompareNoCase(KXIString* other, int* result) = 0;  // 8
  virtual KXRESULT __stdcall Clone(KXIString** copy) = 0;                       // 9
};

// A decimal number (up to 28 places; kept as a double here).
struct KXIDecimal : public IUnknown {
  virtual KXRESULT __stdcall GetAsDouble(double* value) = 0;         // 3
  virtual KXRESULT __stdcall SetFromDouble(double value) = 0;        // 4
  virtual KXRESULT __stdcall GetAsString(KXIString** text) = 0;      // 5
  virtual KXRESULT __stdcall SetFromString(const KXCHAR* text) = 0;  // 6 (KXCOM_ERR_TYPE_MISMATCH for no number)
};

// A date (year 1-9999, month 1-12, day 1-31 of a real date).
struct KXIDate : public IUnknown {
  virtual KXRESULT __stdcall GetDate(KXSHORT* year, KXSHORT* month, KXSHORT* day) = 0;  // 3
  virtual KXRESULT __stdcall SetDate(KXSHORT year, KXSHORT month, KXSHORT day) = 0;     // 4
};

// A time of day (hour 0-23, minute and second 0-59, microsecond 0-999999).
struct KXITime : public IUnknown {
  virtual KXRESULT __stdcall GetTime(KXSHORT* hour, KXSHORT* minute, KXSHORT* second, KXLONG* microsecond) = 0;  // 3
  virtual KXRESULT __stdcall SetTime(KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond) = 0;      // 4
};

// A date with a time of day: the slots of both.
struct KXIDateTime : public IUnknown {
  virtual KXRESULT __stdcall GetDate(KXSHORT* year, KXSHORT* month, KXSHORT* day) = 0;                           // 3
  virtual KXRESULT __stdcall SetDate(KXSHORT year, KXSHORT month, KXSHORT day) = 0;                              // 4
  virtual KXRESULT __stdcall GetTime(KXSHORT* hour, KXSHORT* minute, KXSHORT* second, KXLONG* microsecond) = 0;  // 5
  virtual KXRESULT __stdcall SetTime(KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond) = 0;      // 6
};

// Bytes. GetData's pointer stays valid until the blob changes or goes.
struct KXIBlob : public IUnknown {
  virtual KXRESULT __stdcall GetLength(KXLONG* length) = 0;                   // 3
  virtual KXRESULT __stdcall GetData(const KXBYTE** data) = 0;                // 4 (null when empty)
  virtual KXRESULT __stdcall SetData(const KXBYTE* data, KXLONG length) = 0;  // 5
};

struct KXIValue;

// An array of values of one type: unbounded (one dimension growing from 1) or bounded (1 to 8
// dimensions, each with its lower and upper bound). Items are numbered from 0 in row order,
// the last dimension fastest; an item never set reads as a null value.
struct KXIArray : public IUnknown {
  virtual KXRESULT __stdcall GetElementType(KXValueType* type) = 0;                           // 3
  virtual KXRESULT __stdcall IsBounded(KXBOOL* bounded) = 0;                                  // 4
  virtual KXRESULT __stdcall GetDimensionCount(KXINDEX* count) = 0;                           // 5
  virtual KXRESULT __stdcall GetBounds(KXINDEX dimension, KXLONG* lower, KXLONG* upper) = 0;  // 6 (from 1)
  virtual KXRESULT __stdcall GetCount(KXLONG* count) = 0;                                     // 7
  virtual KXRESULT __stdcall GetItem(KXLONG index, KXIValue** item) = 0;                      // 8 (a copy)
  virtual KXRESULT __stdcall SetItem(KXLONG index, KXIValue* item) = 0;  // 9 (an unbounded array grows)
};

// A value of one KXValueType, or null. GetValueAs* reads it as another kind where that is
// exact or plain: numbers as any numeric kind within its range (else KXCOM_ERR_OUT_OF_RANGE),
// a text as a number when it spells one, a number as its decimal text; a null value, or one
// of a kind that does not read so, answers KXCOM_ERR_TYPE_MISMATCH. SetValueFrom* keeps the
// value's type: the given value is converted to it the same way (a value of type Any takes
// the given kind).
struct KXIValue : public IUnknown {
  virtual KXRESULT __stdcall GetValueType(KXValueType* type) = 0;           // 3
  virtual KXRESULT __stdcall IsNull(KXBOOL* null) = 0;                      // 4
  virtual KXRESULT __stdcall SetNull(void) = 0;                             // 5
  virtual KXRESULT __stdcall Clone(KXIValue** copy) = 0;                    // 6
  virtual KXRESULT __stdcall Assign(KXIValue* other) = 0;                   // 7 (converted to this value's type)
  virtual KXRESULT __stdcall GetValueAsBoolean(KXBOOL* value) = 0;          // 8
  virtual KXRESULT __stdcall GetValueAsChar(KXCHAR* value) = 0;             // 9
  virtual KXRESULT __stdcall GetValueAsByte(KXBYTE* value) = 0;             // 10
  virtual KXRESULT __stdcall GetValueAsShort(KXSHORT* value) = 0;           // 11
  virtual KXRESULT __stdcall GetValueAsUShort(KXUSHORT* value) = 0;         // 12
  virtual KXRESULT __stdcall GetValueAsLong(KXLONG* value) = 0;             // 13
  virtual KXRESULT __stdcall GetValueAsULong(KXULONG* value) = 0;           // 14
  virtual KXRESULT __stdcall GetValueAsLonglong(KXLONGLONG* value) = 0;     // 15
  virtual KXRESULT __stdcall GetValueAsFloat(KXFLOAT* value) = 0;           // 16
  virtual KXRESULT __stdcall GetValueAsDouble(KXDOUBLE* value) = 0;         // 17
  virtual KXRESULT __stdcall GetValueAsDecimal(KXIDecimal** value) = 0;     // 18
  virtual KXRESULT __stdcall GetValueAsString(KXIString** value) = 0;       // 19
  virtual KXRESULT __stdcall GetValueAsDate(KXIDate** value) = 0;           // 20
  virtual KXRESULT __stdcall GetValueAsTime(KXITime** value) = 0;           // 21
  virtual KXRESULT __stdcall GetValueAsDateTime(KXIDateTime** value) = 0;   // 22
  virtual KXRESULT __stdcall GetValueAsBlob(KXIBlob** value) = 0;           // 23
  virtual KXRESULT __stdcall GetValueAsInstance(KXIInstance** value) = 0;   // 24
  virtual KXRESULT __stdcall GetValueAsArray(KXIArray** value) = 0;         // 25
  virtual KXRESULT __stdcall SetValueFromBoolean(KXBOOL value) = 0;         // 26
  virtual KXRESULT __stdcall SetValueFromChar(KXCHAR value) = 0;            // 27
  virtual KXRESULT __stdcall SetValueFromByte(KXBYTE value) = 0;            // 28
  virtual KXRESULT __stdcall SetValueFromShort(KXSHORT value) = 0;          // 29
  virtual KXRESULT __stdcall SetValueFromUShort(KXUSHORT value) = 0;        // 30
  virtual KXRESULT __stdcall SetValueFromLong(KXLONG value) = 0;            // 31
  virtual KXRESULT __stdcall SetValueFromULong(KXULONG value) = 0;          // 32
  virtual KXRESULT __stdcall SetValueFromLonglong(KXLONGLONG value) = 0;    // 33
  virtual KXRESULT __stdcall SetValueFromFloat(KXFLOAT value) = 0;          // 34
  virtual KXRESULT __stdcall SetValueFromDouble(KXDOUBLE value) = 0;        // 35
  virtual KXRESULT __stdcall SetValueFromDecimal(KXIDecimal* value) = 0;    // 36
  virtual KXRESULT __stdcall SetValueFromString(KXIString* value) = 0;      // 37
  virtual KXRESULT __stdcall SetValueFromDate(KXIDate* value) = 0;          // 38
  virtual KXRESULT __stdcall SetValueFromTime(KXITime* value) = 0;          // 39
  virtual KXRESULT __stdcall SetValueFromDateTime(KXIDateTime* value) = 0;  // 40
  virtual KXRESULT __stdcall SetValueFromBlob(KXIBlob* value) = 0;          // 41
  virtual KXRESULT __stdcall SetValueFromInstance(KXIInstance* value) = 0;  // 42
  virtual KXRESULT __stdcall SetValueFromArray(KXIArray* value) = 0;        // 43
  // 44: the value as text in the forms the run-time's log and scripts use: numbers in decimal,
  // booleans true/false, dates YYYY-MM-DD, times HH:MM:SS, date-times YYYY-MM-DDTHH:MM:SS,
  // blobs as hexadecimal bytes, arrays {item,item,...}, an instance as its class name, null as
  // "null".
  virtual KXRESULT __stdcall GetDisplayText(KXIString** text) = 0;
  // 45: sets the value from such a text, converted to the value's type.
  virtual KXRESULT __stdcall SetFromDisplayText(const KXCHAR* text) = 0;
};

extern "C" {
#endif  // __cplusplus

// New objects with one reference. The texts are copied; null stands for the empty text.
KXWINAPI(KXRESULT, CreateKXIString)(const KXCHAR* text, struct KXIString** out);
KXWINAPI(KXRESULT, CreateKXIDecimal)(double value, struct KXIDecimal** out);
KXWINAPI(KXRESULT, CreateKXIDate)(KXSHORT year, KXSHORT month, KXSHORT day, struct KXIDate** out);
KXWINAPI(KXRESULT, CreateKXITime)
(KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond, struct KXITime** out);
KXWINAPI(KXRESULT, CreateKXIDateTime)
(KXSHORT year, KXSHORT month, KXSHORT day, KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond,
 struct KXIDateTime** out);
KXWINAPI(KXRESULT, CreateKXIBlob)(const KXBYTE* data, KXLONG length, struct KXIBlob** out);
// An array of `type`: unbounded with `dimensions` 1 and no bounds, or bounded with 2 x
// `dimensions` bounds (lower, upper for each dimension from the first), 1 to 8 dimensions.
KXWINAPI(KXRESULT, CreateKXIArray)
(KXValueType type, KXBOOL bounded, KXINDEX dimensions, const KXLONG* bounds, struct KXIArray** out);

#ifdef __cplusplus
}
#endif

#endif  // KXGTYPIF_H
