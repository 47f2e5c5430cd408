// The reflection objects of the generator family: the types, classes, variables and scripts
// of a session's compiled classes as reference-counted objects over the class model's
// reflection (RtReflect*), their definition lists, array information and run-time value
// objects. Every operation answers 0 for success and KX_GEN_FAIL for every failure (a null
// out pointer among them); object results come with one reference of the caller's own and
// text results as new string objects. Slots are numbered from the interface's start (0-2
// QueryInterface, AddRef, Release); a slot marked reserved answers KX_GEN_FAIL and sets
// nothing.
//
// A type definition stands for a built-in type, an enumeration or a class (a structure is
// a class) as the declaring class's group sees it; imports are followed to the class they
// name. The class model it reads is the session's: objects made over a class stay valid
// while the session lives, and answer KX_GEN_FAIL once the class's group has left it.
#pragma once

#include <windows.h>

#include "kxruntime/rt_base.h"
#include "kxruntime/rt_generator.h"

// Categories (KXITypeDef::GetCategory).
#define KXI_CATEGORY_SIMPLE 0
#define KXI_CATEGORY_ENUMERATION 1
#define KXI_CATEGORY_CLASS 2

// Array kinds (KXIVariableDef::GetArrayKind).
#define KXI_ARRAY_NONE 0
#define KXI_ARRAY_UNBOUNDED 1
#define KXI_ARRAY_BOUNDED 2

// Access levels (variables' read and write access, scripts' access).
#define KXI_ACCESS_PUBLIC 1
#define KXI_ACCESS_PROTECTED 2
#define KXI_ACCESS_PRIVATE 3
#define KXI_ACCESS_SYSTEM 4

// Script kinds (KXIScriptDef::GetKind).
#define KXI_SCRIPT_EVENT 0
#define KXI_SCRIPT_FUNCTION 1

// Passing modes of arguments (KXIVariableDef::GetPassingMode); 0 for other variables.
#define KXI_PASS_VALUE 0
#define KXI_PASS_REFERENCE 1
#define KXI_PASS_READONLY 3

#ifdef __cplusplus

// {08851B35-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXITypeDef = {0x08851B35, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B36-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIVariableDef = {
    0x08851B36, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B37-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIScriptDef = {0x08851B37, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B38-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIArrayInfo = {0x08851B38, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B39-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIVariableDefList = {
    0x08851B39, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B3A-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIScriptDefList = {
    0x08851B3A, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B3B-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIClassDefList = {
    0x08851B3B, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B3C-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIValue = {0x08851B3C, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

struct KXIClassDef;
struct KXIVariableDefList;
struct KXIScriptDefList;
struct KXIArrayInfo;

// A type. Slots 3-4 are those of rt_generator.h's KXIClassDef, which derives from this.
struct KXITypeDef : KXIUnknown {
  virtual HRESULT __stdcall GetName(KXIString** name) = 0;        // 3 (a built-in type: lower case; none: "")
  virtual HRESULT __stdcall GetLibrary(KXIString** library) = 0;  // 4 ("" for built-in and system types)
  virtual HRESULT __stdcall GetTypeId(uint32_t* type) = 0;        // 5 (RT_T_* or the class id in its group)
  virtual HRESULT __stdcall GetCategory(int* category) = 0;       // 6 (KXI_CATEGORY_*)
  virtual HRESULT __stdcall GetIsStructure(int* structure) = 0;   // 7
  // 8: 1 for the run-time's own classes and enumerations (those of the system group); 0 for
  // built-in simple types and the application's types.
  virtual HRESULT __stdcall GetIsSystemType(int* system) = 0;
  // 9: 1 for a class that descends from a visual system class (a window, a menu, a visual
  // user object or another control), else 0.
  virtual HRESULT __stdcall GetIsVisualType(int* visual) = 0;
  virtual HRESULT __stdcall GetIsAutoInstantiate(int* autoinstantiate) = 0;  // 10
  // 11: the ancestor class, null (and 0) at the top and for types other than classes.
  virtual HRESULT __stdcall GetAncestor(KXIClassDef** ancestor) = 0;
  // 12: the type a nested type is declared within, null (and 0) for none.
  virtual HRESULT __stdcall GetEnclosingType(KXITypeDef** enclosing) = 0;
  virtual HRESULT __stdcall GetEnumValueCount(uint32_t* count) = 0;  // 13 (0 for other types)
  // 14: the name and value of an enumeration's value, from 0.
  virtual HRESULT __stdcall GetEnumValue(uint32_t index, KXIString** name, int32_t* value) = 0;
  virtual HRESULT __stdcall GetIsGlobal(int* global) = 0;  // 15
  virtual HRESULT __stdcall Reserved16() = 0;              // 16 reserved
  // 17: every instance variable of the class: those of its ancestors first (the topmost
  // first), then its own, each class's in declaration order (the object's own global line
  // "global n_x n_x" left out). Empty for other types.
  virtual HRESULT __stdcall GetVariableList(KXIVariableDefList** list) = 0;
  virtual HRESULT __stdcall GetVariableCount(uint32_t* count) = 0;  // 18 (the list's count)
  // 19: the scripts (functions and events) the class itself declares or scripts, in its
  // routine table's order. Empty for other types.
  virtual HRESULT __stdcall GetScriptList(KXIScriptDefList** list) = 0;
  virtual HRESULT __stdcall GetScriptCount(uint32_t* count) = 0;  // 20
  // 21: 1 when both stand for the same type.
  virtual HRESULT __stdcall IsSameType(KXITypeDef* other, int* same) = 0;
  // 22: 1 when this class is `ancestor` or descends from it.
  virtual HRESULT __stdcall IsDescendantOf(KXITypeDef* ancestor, int* descendant) = 0;
};

// A class (or structure) of the session's libraries: every slot of its type.
struct KXIClassDef : KXITypeDef {};

// The array shape of a bounded array variable; dimensions count from 1.
struct KXIArrayInfo : KXIUnknown {
  virtual HRESULT __stdcall GetArrayKind(int* kind) = 0;                            // 3 (KXI_ARRAY_*)
  virtual HRESULT __stdcall GetLowerBound(uint32_t dimension, int32_t* lower) = 0;  // 4
  virtual HRESULT __stdcall GetUpperBound(uint32_t dimension, int32_t* upper) = 0;  // 5
  virtual HRESULT __stdcall GetDimensionCount(uint32_t* count) = 0;                 // 6
};

// An instance variable, or an argument of a script.
struct KXIVariableDef : KXIUnknown {
  virtual HRESULT __stdcall GetName(KXIString** name) = 0;          // 3
  virtual HRESULT __stdcall GetTypeInfo(KXITypeDef** type) = 0;     // 4
  virtual HRESULT __stdcall GetArrayKind(int* kind) = 0;            // 5 (KXI_ARRAY_*)
  virtual HRESULT __stdcall GetArrayInfo(KXIArrayInfo** info) = 0;  // 6 (an unbounded array: no bounds)
  virtual HRESULT __stdcall GetPassingMode(int* mode) = 0;          // 7 (KXI_PASS_*)
  virtual HRESULT __stdcall GetIsArgument(int* argument) = 0;       // 8
  virtual HRESULT __stdcall GetReadAccess(int* access) = 0;         // 9 (KXI_ACCESS_*; arguments public)
  virtual HRESULT __stdcall GetWriteAccess(int* access) = 0;        // 10
  virtual HRESULT __stdcall GetIsConstant(int* constant) = 0;       // 11
  // 12: the class that declares the variable (that of the script for an argument).
  virtual HRESULT __stdcall GetDeclaringClass(KXIClassDef** owner) = 0;
};

// A function or event of a class.
struct KXIScriptDef : KXIUnknown {
  virtual HRESULT __stdcall GetName(KXIString** name) = 0;  // 3
  // 4: the argument types joined by "," ("[]" after an array argument's type), "" without
  // arguments; with the name it tells an overload.
  virtual HRESULT __stdcall GetSignature(KXIString** signature) = 0;
  virtual HRESULT __stdcall GetKind(int* kind) = 0;                       // 5 (KXI_SCRIPT_*)
  virtual HRESULT __stdcall GetReturnType(KXITypeDef** type) = 0;         // 6 (none: the simple type "")
  virtual HRESULT __stdcall GetArgumentCount(uint32_t* count) = 0;        // 7
  virtual HRESULT __stdcall GetIsObsolete(int* obsolete) = 0;             // 8
  virtual HRESULT __stdcall GetExternalLibrary(KXIString** library) = 0;  // 9 ("" for a scripted one)
  virtual HRESULT __stdcall GetAlias(KXIString** alias) = 0;              // 10 ("" for none)
  virtual HRESULT __stdcall GetIsExternalEvent(int* external) = 0;        // 11
  virtual HRESULT __stdcall GetIsLocallyScripted(int* local) = 0;         // 12 (the class holds its body)
  virtual HRESULT __stdcall GetDeclaringClass(KXIClassDef** owner) = 0;   // 13
  // 14: "" for the application's scripts; a system class's script answers its own name.
  virtual HRESULT __stdcall GetSystemFunction(KXIString** name) = 0;
  virtual HRESULT __stdcall Reserved15() = 0;  // 15-21 reserved
  virtual HRESULT __stdcall Reserved16() = 0;
  virtual HRESULT __stdcall Reserved17() = 0;
  virtual HRESULT __stdcall Reserved18() = 0;
  virtual HRESULT __stdcall Reserved19() = 0;
  virtual HRESULT __stdcall Reserved20() = 0;
  virtual HRESULT __stdcall Reserved21() = 0;
  virtual HRESULT __stdcall GetArgumentList(KXIVariableDefList** list) = 0;  // 22
  // 23: the argument at an index from 0.
  virtual HRESULT __stdcall GetArgument(uint32_t index, KXIVariableDef** argument) = 0;
  virtual HRESULT __stdcall Reserved24() = 0;  // 24-25 reserved
  virtual HRESULT __stdcall Reserved25() = 0;
  virtual HRESULT __stdcall GetAccess(int* access) = 0;  // 26 (KXI_ACCESS_*)
  virtual HRESULT __stdcall Reserved27() = 0;            // 27-30 reserved
  virtual HRESULT __stdcall Reserved28() = 0;
  virtual HRESULT __stdcall Reserved29() = 0;
  virtual HRESULT __stdcall Reserved30() = 0;
  // 31: the type at an index (from 0) of the script's throws clause.
  virtual HRESULT __stdcall GetThrowsType(uint32_t index, KXITypeDef** type) = 0;
  virtual HRESULT __stdcall GetThrowsCount(uint32_t* count) = 0;  // 32
};

// Definition lists: every item held with a reference. First and Next hand out the item with
// a reference of the caller's own and answer 0 with null after the last one (Next keeps
// answering null there); First starts the walk again.
struct KXIVariableDefList : KXIUnknown {
  virtual HRESULT __stdcall Add(KXIVariableDef* item) = 0;                     // 3
  virtual HRESULT __stdcall GetCount(uint32_t* count) = 0;                     // 4
  virtual HRESULT __stdcall GetAt(uint32_t index, KXIVariableDef** item) = 0;  // 5
  virtual HRESULT __stdcall First(KXIVariableDef** item) = 0;                  // 6
  virtual HRESULT __stdcall Next(KXIVariableDef** item) = 0;                   // 7
};
struct KXIScriptDefList : KXIUnknown {
  virtual HRESULT __stdcall Add(KXIScriptDef* item) = 0;                     // 3
  virtual HRESULT __stdcall GetCount(uint32_t* count) = 0;                   // 4
  virtual HRESULT __stdcall GetAt(uint32_t index, KXIScriptDef** item) = 0;  // 5
  virtual HRESULT __stdcall First(KXIScriptDef** item) = 0;                  // 6
  virtual HRESULT __stdcall Next(KXIScriptDef** item) = 0;                   // 7
};
struct KXIClassDefList : KXIUnknown {
  virtual HRESULT __stdcall Add(KXIClassDef* item) = 0;                     // 3
  virtual HRESULT __stdcall GetCount(uint32_t* count) = 0;                  // 4
  virtual HRESULT __stdcall GetAt(uint32_t index, KXIClassDef** item) = 0;  // 5
  virtual HRESULT __stdcall First(KXIClassDef** item) = 0;                  // 6
  virtual HRESULT __stdcall Next(KXIClassDef** item) = 0;                   // 7
};

// A run-time value: null, or a number or text of the value type it was made for. The
// GetValueAs* slots (13-30) and SetValueFrom* slots (33-50) come in the same order; a
// number reads back as any numeric kind (cut to its width), a text as a number when it
// spells one, a number as its decimal text. A value that cannot be read so (null, or text
// that is no number) answers KX_GEN_FAIL and leaves out as it was. The kinds without a
// plain representation here (decimal, date, time, datetime, blob, instance, array)
// answer KX_GEN_FAIL.
struct KXIValue : KXIUnknown {
  virtual HRESULT __stdcall GetValueType(uint32_t* type) = 0;  // 3 (as made)
  virtual HRESULT __stdcall IsNull(int* null) = 0;             // 4
  virtual HRESULT __stdcall SetNull() = 0;                     // 5
  virtual HRESULT __stdcall Clone(KXIValue** copy) = 0;        // 6
  virtual HRESULT __stdcall Assign(KXIValue* other) = 0;       // 7
  virtual HRESULT __stdcall Reserved8() = 0;                   // 8-12 reserved
  virtual HRESULT __stdcall Reserved9() = 0;
  virtual HRESULT __stdcall Reserved10() = 0;
  virtual HRESULT __stdcall Reserved11() = 0;
  virtual HRESULT __stdcall Reserved12() = 0;
  virtual HRESULT __stdcall GetValueAsBoolean(int* value) = 0;        // 13
  virtual HRESULT __stdcall GetValueAsChar(wchar_t* value) = 0;       // 14
  virtual HRESULT __stdcall GetValueAsByte(uint8_t* value) = 0;       // 15
  virtual HRESULT __stdcall GetValueAsShort(int16_t* value) = 0;      // 16
  virtual HRESULT __stdcall GetValueAsUShort(uint16_t* value) = 0;    // 17
  virtual HRESULT __stdcall GetValueAsLong(int32_t* value) = 0;       // 18
  virtual HRESULT __stdcall GetValueAsULong(uint32_t* value) = 0;     // 19
  virtual HRESULT __stdcall GetValueAsFloat(float* value) = 0;        // 20
  virtual HRESULT __stdcall GetValueAsDouble(double* value) = 0;      // 21
  virtual HRESULT __stdcall GetValueAsString(KXIString** value) = 0;  // 22
  virtual HRESULT __stdcall GetValueAsDecimal(void** value) = 0;      // 23
  virtual HRESULT __stdcall GetValueAsDate(void** value) = 0;         // 24
  virtual HRESULT __stdcall GetValueAsTime(void** value) = 0;         // 25
  virtual HRESULT __stdcall GetValueAsDateTime(void** value) = 0;     // 26
  virtual HRESULT __stdcall GetValueAsBlob(void** value) = 0;         // 27
  virtual HRESULT __stdcall GetValueAsInstance(void** value) = 0;     // 28
  virtual HRESULT __stdcall GetValueAsArray(void** value) = 0;        // 29
  virtual HRESULT __stdcall GetValueAsLonglong(int64_t* value) = 0;   // 30
  virtual HRESULT __stdcall Reserved31() = 0;                         // 31-32 reserved
  virtual HRESULT __stdcall Reserved32() = 0;
  virtual HRESULT __stdcall SetValueFromBoolean(int value) = 0;        // 33
  virtual HRESULT __stdcall SetValueFromChar(wchar_t value) = 0;       // 34
  virtual HRESULT __stdcall SetValueFromByte(uint8_t value) = 0;       // 35
  virtual HRESULT __stdcall SetValueFromShort(int16_t value) = 0;      // 36
  virtual HRESULT __stdcall SetValueFromUShort(uint16_t value) = 0;    // 37
  virtual HRESULT __stdcall SetValueFromLong(int32_t value) = 0;       // 38
  virtual HRESULT __stdcall SetValueFromULong(uint32_t value) = 0;     // 39
  virtual HRESULT __stdcall SetValueFromFloat(float value) = 0;        // 40
  virtual HRESULT __stdcall SetValueFromDouble(double value) = 0;      // 41
  virtual HRESULT __stdcall SetValueFromString(KXIString* value) = 0;  // 42 (null: KX_GEN_FAIL)
  virtual HRESULT __stdcall SetValueFromDecimal(void* value) = 0;      // 43
  virtual HRESULT __stdcall SetValueFromDate(void* value) = 0;         // 44
  virtual HRESULT __stdcall SetValueFromTime(void* value) = 0;         // 45
  virtual HRESULT __stdcall SetValueFromDateTime(void* value) = 0;     // 46
  virtual HRESULT __stdcall SetValueFromBlob(void* value) = 0;         // 47
  virtual HRESULT __stdcall SetValueFromInstance(void* value) = 0;     // 48
  virtual HRESULT __stdcall SetValueFromArray(void* value) = 0;        // 49
  virtual HRESULT __stdcall SetValueFromLonglong(int64_t value) = 0;   // 50
};

#else
typedef struct KXITypeDef KXITypeDef;
typedef struct KXIVariableDef KXIVariableDef;
typedef struct KXIScriptDef KXIScriptDef;
typedef struct KXIArrayInfo KXIArrayInfo;
typedef struct KXIVariableDefList KXIVariableDefList;
typedef struct KXIScriptDefList KXIScriptDefList;
typedef struct KXIClassDefList KXIClassDefList;
typedef struct KXIValue KXIValue;
typedef struct KXIClassDef KXIClassDef;
#endif

// New empty definition lists with one reference: 0, or KX_GEN_FAIL with a null out value
// (a null out pointer, or no memory).
RTAPI HRESULT CreateKXIVariableDefList(KXIVariableDefList** out);
RTAPI HRESULT CreateKXIScriptDefList(KXIScriptDefList** out);
RTAPI HRESULT CreateKXIClassDefList(KXIClassDefList** out);
// A new null value of the value type given (any code; kept for GetValueType) for the
// session (may be null), with one reference; as the lists.
RTAPI HRESULT CreateKXIValue(uint32_t valueType, RtSession* session, KXIValue** out);
// The class definition of the class `name` (any case) that the library's object of that
// name holds (its compiled class in the session, or compiled from its source entry now),
// with one reference: 0, or KX_GEN_FAIL with a null out value when there is none. The
// same definition that the class model (RtGetClassModel) finds through the library list.
RTAPI HRESULT RtGetClassDefinition(RtSession* session, const wchar_t* library, const wchar_t* name, KXIClassDef** out);
