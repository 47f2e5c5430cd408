// Calls of script-callable native functions: the call context a function receives,
// the readers of its arguments, by-reference variables, string arrays and the result.
//
// A function exported for scripts is `int __stdcall f(RtCallContext* call, int count)`:
// it reads its arguments in declaration order (each reader takes the next one and
// tells whether it arrived null), sets one result and returns 1. Every text a function
// hands back is first copied into the call's pool (RtCallPool, RtCallSubPool); the
// run-time owns the copy from then on. A host makes a call context, pushes the
// arguments, calls the function and reads the result and the by-reference variables;
// destroying the context frees every text and array of the call.
#pragma once

#include "kxruntime/rt_base.h"

typedef struct RtArray RtArray;
typedef struct RtCallContext RtCallContext;

// A value item: a 32-bit value, the 16-bit information word (bit 0: null) and the
// 16-bit type code (RT_T_* of rt_model.h; 22 for an array).
typedef struct RtValue {
  union {
    int32_t number;
    uint32_t unsigned_number;
    const wchar_t* text;
    RtArray* array;
  } value;
  uint16_t info;
  uint16_t type;
} RtValue;

#define RT_VALUE_NULL 0x0001
// Information words of results: numbers and booleans, longs, strings, arrays.
#define RT_INFO_NUMBER 0x0500
#define RT_INFO_LONG 0x1D00
#define RT_INFO_STRING 0x0D00
#define RT_INFO_ARRAY 0x0900
// The array kind of an unbounded string array (RtNewArray).
#define RT_ARRAY_OF_STRINGS 0x6FFFF

// ---- Host side.

// A call context over the session's pool (null: the context makes a pool of its own).
RTAPI RtCallContext* RtCallCreate(RtSession* session);
RTAPI void RtCallDestroy(RtCallContext* call);
// Appends an argument and gives its item to fill (zeroed); `byReference` marks it a
// variable the function may assign. Null without memory.
RTAPI RtValue* RtCallPushArg(RtCallContext* call, int byReference);
RTAPI int RtCallArgCount(RtCallContext* call);
// The item of argument `index` (from 0), null when out of range.
RTAPI RtValue* RtCallArgValue(RtCallContext* call, int index);
RTAPI int RtCallArgIsReference(RtCallContext* call, int index);
// The result the function set, null when it set none.
RTAPI const RtValue* RtCallResult(RtCallContext* call);
// A copy of `text` in the call's pool (null for null).
RTAPI wchar_t* RtCallStrDup(RtCallContext* call, const wchar_t* text);

// ---- Function side.

RTAPI KCPOOL RtCallPool(RtCallContext* call);
RTAPI KCSUBPOOL RtCallSubPool(RtCallContext* call);
// The option byte of the call (bit 0: the call comes from the IDE's own code).
RTAPI uint32_t RtCallOptions(RtCallContext* call);
RTAPI void RtSetCallOptions(RtCallContext* call, uint32_t options);

// Readers of the next argument. `isNull` (may be null) receives 1 when the argument
// arrived null or is missing. A missing argument reads as 0, null text or null array.
RTAPI const wchar_t* RtArgString(RtCallContext* call, int* isNull);
RTAPI int16_t RtArgInt(RtCallContext* call, int* isNull);
RTAPI int32_t RtArgLong(RtCallContext* call, int* isNull);
RTAPI uint32_t RtArgULong(RtCallContext* call, int* isNull);
RTAPI int RtArgBoolean(RtCallContext* call, int* isNull);
RTAPI RtArray* RtArgArray(RtCallContext* call, int* isNull);
// The 32-bit handle of an object argument (an object, or a number that carries a
// handle); a text or an array argument is no handle and reads as 0.
RTAPI uint32_t RtArgObject(RtCallContext* call, int* isNull);
// The caller's variable of a by-reference argument (its info bit 0: the variable was
// null); null when the argument is missing or not by reference.
RTAPI RtValue* RtArgRef(RtCallContext* call);

// Sets the call's result (copied).
RTAPI void RtSetReturnValue(RtCallContext* call, const RtValue* value);
// Assigns a text (a copy in the call's pool, or null for a null string) to a variable.
RTAPI int RtSetRefString(RtCallContext* call, RtValue* variable, const wchar_t* text, int flags);
// Assign an integer (type 1), a long (type 2) or a boolean (type 7, 0 or 1) to a variable.
RTAPI int RtSetRefInt(RtCallContext* call, RtValue* variable, int16_t value);
RTAPI int RtSetRefLong(RtCallContext* call, RtValue* variable, int32_t value);
RTAPI int RtSetRefBoolean(RtCallContext* call, RtValue* variable, int value);
// Assigns an array to a variable.
RTAPI int RtSetRefArray(RtCallContext* call, RtValue* variable, RtArray* array, int a, int b);

// String arrays: a new empty array of the call (freed with it), its element count, the
// element at a position from 1 (null outside), and the slot of element `index` from 0,
// which grows the array to hold it (null without memory).
RTAPI RtArray* RtNewArray(RtCallContext* call, uint32_t kind, int flags);
RTAPI int RtArrayElements(const RtArray* array);
RTAPI const RtValue* RtArrayElementAt(const RtArray* array, int index);
RTAPI RtValue* RtArraySlot(RtCallContext* call, RtArray* array, int index);
