// The meta-type interfaces: how browsers, painters, property views and code assistants ask
// about a type, its routines and its variables, and how an editable model is filled. One
// declaration serves every implementation (kxnetmeta's editable model, the run time's class
// model, the painters' property objects) so that an object of one reaches a caller written
// against another at the same slots.
//
// The tables are laid out slot by slot (slot numbers in the comments count QueryInterface,
// AddRef and Release as 0-2); every operation answers an HRESULT, E_NOTIMPL where an
// implementation does not support it. Strings are kxcommon string objects; one handed out
// carries a reference for the receiver, as does every object handed out. Enumerators are
// IEnumUnknown. What an operation answers beyond its slot (letter case of lookups, the
// status of an unknown cookie) is each implementation's, and its header says so.
//
// The type's query table (IMT_TypeQuery) is not here: the painters' property objects give its
// slot 29 another operation than kxnetmeta's types do, so each of the two headers
// (kxnetmeta.h, kxmetamodel.h) declares its own; only its identifier is shared.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_string.h"

struct IMT_TypeQuery;
struct IMT_MethodQuery;
struct IMT_VariableQuery;

#ifdef __cplusplus
// {0E53B5C0-9107-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_TypeQuery = {0x0E53B5C0, 0x9107, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {B1159710-9333-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_TypeModify = {
    0xB1159710, 0x9333, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {B60BF1E0-9337-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_RootTypeModify = {
    0xB60BF1E0, 0x9337, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {3B12CDE0-B460-11D1-846A-00805F8AF032}
inline constexpr IID IID_IMT_TypeMisc = {0x3B12CDE0, 0xB460, 0x11D1, {0x84, 0x6A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {3636B520-910A-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_MethodQuery = {
    0x3636B520, 0x910A, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {EF3AA720-9335-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_MethodModify = {
    0xEF3AA720, 0x9335, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {864504B0-AE1C-11D1-8464-00805F8AF032}
inline constexpr IID IID_IMT_MethodMisc = {
    0x864504B0, 0xAE1C, 0x11D1, {0x84, 0x64, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {88314E40-910A-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_VariableQuery = {
    0x88314E40, 0x910A, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {720D5E10-9335-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_VariableModify = {
    0x720D5E10, 0x9335, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {232C4080-A667-11D1-A3F4-0060978A9150}
inline constexpr IID IID_IMT_VariableMisc = {
    0x232C4080, 0xA667, 0x11D1, {0xA3, 0xF4, 0x00, 0x60, 0x97, 0x8A, 0x91, 0x50}};
// {7AA03550-9339-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_Notify = {0x7AA03550, 0x9339, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {44B4F720-9338-11D1-845A-00805F8AF032}: the editable session (named only).
inline constexpr IID IID_IMT_EditableSession = {
    0x44B4F720, 0x9338, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {6B0F3A51-2C7E-4D18-9E40-5A1D7C3B8E21}: the vector of a routine's arguments.
inline constexpr IID IID_IKX_DynamicVector = {
    0x6B0F3A51, 0x2C7E, 0x4D18, {0x9E, 0x40, 0x5A, 0x1D, 0x7C, 0x3B, 0x8E, 0x21}};

#endif

// One element of an enumeration: its name and its value. A type given elements takes over
// their names; GetEnumerations hands them out shared (without a reference).
struct MT_EnumElement {
  IKcString* name;
  int32_t value;
};

// One dimension of an array type, kept as given.
struct MT_ArrayBounds {
  int32_t low;
  int32_t high;
};

// A vector of objects by index; an empty slot holds null.
#undef INTERFACE
#define INTERFACE IKX_DynamicVector
DECLARE_INTERFACE_(IKX_DynamicVector, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetSize)(THIS_ int32_t * size) PURE;                    // 3
  // 4: the object at the index (with a reference; null for an empty slot); E_INVALIDARG
  // outside 0..size-1.
  STDMETHOD(GetAt)(THIS_ int32_t index, IUnknown * *object) PURE;
  // 5: puts the object (or null) at the index, growing the vector to index+1 when needed;
  // E_INVALIDARG for a negative index.
  STDMETHOD(SetAt)(THIS_ int32_t index, IUnknown * object) PURE;
};
#undef INTERFACE

// Filling a type. Members are given as any interface of the member object.
#undef INTERFACE
#define INTERFACE IMT_TypeModify
DECLARE_INTERFACE_(IMT_TypeModify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetName)(THIS_ IKcString * name) PURE;                  // 3
  STDMETHOD(AddImplementedInterface)(THIS_ IUnknown * type) PURE;   // 4: not implemented
  STDMETHOD(RemoveInterface)(THIS_ IUnknown * type) PURE;           // 5: not implemented
  // 6: appends the variable and makes this type its declaring type.
  STDMETHOD(AddVariable)(THIS_ IUnknown * variable) PURE;
  // 7: removes the member that is the same object (IUnknown identity).
  STDMETHOD(RemoveVariable)(THIS_ IUnknown * variable) PURE;
  STDMETHOD(SetVariableDefSource)(THIS_ IKcString * source) PURE;  // 8
  // 9: appends the routine and makes this type its declaring type.
  STDMETHOD(AddMethod)(THIS_ IUnknown * method) PURE;
  STDMETHOD(RemoveMethod)(THIS_ IUnknown * method) PURE;  // 10
  // 11: appends the nested type and makes this type its declaring type.
  STDMETHOD(AddNestedType)(THIS_ IUnknown * type) PURE;
  STDMETHOD(RemoveNestedType)(THIS_ IUnknown * type) PURE;        // 12
  STDMETHOD(SetOrderedNestedTypes)(THIS_ IUnknown * types) PURE;  // 13: not implemented
  STDMETHOD(Clone)(THIS_ REFIID iid, void** copy) PURE;           // 14: not implemented
  // 15: an array of `dimensions` dimensions (the bounds copied) of the element type.
  STDMETHOD(SetArrayType)(THIS_ int32_t dimensions, const MT_ArrayBounds* bounds, IUnknown* element) PURE;
  // 16: names the type and replaces its enumeration by a copy of the records, taking over
  // their names.
  STDMETHOD(SetEnumeration)(THIS_ IKcString * name, int32_t count, const MT_EnumElement* elements) PURE;
  STDMETHOD(GetSession)(THIS_ IUnknown * *session) PURE;  // 17: not implemented
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_RootTypeModify
DECLARE_INTERFACE_(IMT_RootTypeModify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Compile)(THIS) PURE;                                    // 3: not implemented
  STDMETHOD(Save)(THIS) PURE;                                       // 4: not implemented
  STDMETHOD(GetExistingStorage)(THIS_ IUnknown * *storage) PURE;    // 5: not implemented
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_TypeMisc
DECLARE_INTERFACE_(IMT_TypeMisc, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetDeclaringType)(THIS_ IUnknown * type) PURE;          // 3 (null clears)
};
#undef INTERFACE

// A routine: 20 slots.
#undef INTERFACE
#define INTERFACE IMT_MethodQuery
DECLARE_INTERFACE_(IMT_MethodQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                 // 3
  STDMETHOD(GetSource)(THIS_ IKcString * *source) PURE;             // 4
  STDMETHOD(GetNumArgs)(THIS_ int32_t * count) PURE;                // 5
  // 6: the count, a new vector of the arguments asked for `iid` (null without arguments)
  // and the variable-arguments flag.
  STDMETHOD(GetArgList)(THIS_ REFIID iid, int32_t * count, IKX_DynamicVector * *arguments, int32_t * varArgs) PURE;
  // 7: the stored return type whatever `iid`, or null.
  STDMETHOD(GetReturnType)(THIS_ REFIID iid, void** type) PURE;
  STDMETHOD(GetMangledSignature)(THIS_ IKcString * *signature) PURE;               // 8
  STDMETHOD(GetDisplaySignature)(THIS_ IKcString * *signature) PURE;               // 9
  STDMETHOD(GetLocalVariables)(THIS_ REFIID iid, IEnumUnknown * *variables) PURE;  // 10
  // 11: S_OK with null when not found.
  STDMETHOD(FindLocalVariable)(THIS_ IKcString * name, REFIID iid, void** variable) PURE;
  // 12, 13: E_FAIL when none is stored.
  STDMETHOD(GetDeclaringType)(THIS_ REFIID iid, void** type) PURE;
  STDMETHOD(GetImplementingType)(THIS_ REFIID iid, void** type) PURE;
  // 14: 1 when the source text is not empty, else 0.
  STDMETHOD(IsImplemented)(THIS_ int32_t * implemented) PURE;
  STDMETHOD(GetThrowableExceptions)(THIS_ REFIID iid, IEnumUnknown * *exceptions) PURE;    // 15: not implemented
  STDMETHOD(GetEventId)(THIS_ int32_t * id) PURE;                                          // 16
  STDMETHOD(GetEventIdName)(THIS_ IKcString * *name) PURE;                                 // 17: not implemented
  STDMETHOD(GetExternalFunctionInfo)(THIS_ IKcString * *name, IKcString * *library) PURE;  // 18
  STDMETHOD(GetGeneratedCode)(THIS_ IUnknown * *code) PURE;                                // 19
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_MethodModify
DECLARE_INTERFACE_(IMT_MethodModify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetName)(THIS_ IKcString * name) PURE;                  // 3
  STDMETHOD(SetSource)(THIS_ IKcString * source) PURE;              // 4
  // 5: the arguments become a new vector of the array's `count` members (count 0 with a
  // null array empties them); the flag is stored.
  STDMETHOD(SetArgList)(THIS_ int32_t count, IMT_VariableQuery* const* arguments, int32_t varArgs) PURE;
  STDMETHOD(SetReturnType)(THIS_ IUnknown * type) PURE;  // 6 (null clears)
  // 7: appends the variable and makes this routine its declaring method.
  STDMETHOD(AddLocalVariable)(THIS_ IUnknown * variable) PURE;
  STDMETHOD(RemoveLocalVariable)(THIS_ IUnknown * variable) PURE;                        // 8
  STDMETHOD(AddThrowableException)(THIS_ IUnknown * type) PURE;                          // 9: not implemented
  STDMETHOD(RemoveThrowableException)(THIS_ IUnknown * type) PURE;                       // 10: not implemented
  STDMETHOD(SetEventId)(THIS_ int32_t id) PURE;                                          // 11
  STDMETHOD(SetExternalFunctionInfo)(THIS_ IKcString * name, IKcString * library) PURE;  // 12
  STDMETHOD(SetGeneratedCode)(THIS_ IUnknown * code) PURE;                               // 13
  STDMETHOD(Compile)(THIS) PURE;                                                         // 14: not implemented
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_MethodMisc
DECLARE_INTERFACE_(IMT_MethodMisc, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetImplementingType)(THIS_ IUnknown * type) PURE;       // 3 (null clears)
  STDMETHOD(SetDeclaringType)(THIS_ IUnknown * type) PURE;          // 4 (null clears)
};
#undef INTERFACE

// A variable (field, property, argument or local variable): 12 slots.
#undef INTERFACE
#define INTERFACE IMT_VariableQuery
DECLARE_INTERFACE_(IMT_VariableQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                 // 3
  // 4: E_FAIL when none is stored.
  STDMETHOD(GetType)(THIS_ REFIID iid, void** type) PURE;
  STDMETHOD(GetVariableScope)(THIS_ int32_t * startLine, int32_t * endLine) PURE;  // 5
  STDMETHOD(GetInitialValueAsString)(THIS_ IKcString * *value) PURE;               // 6
  // 7: the initial value read as a decimal integer; E_FAIL when there is none.
  STDMETHOD(GetInitialValueAsInt)(THIS_ int32_t * value) PURE;
  // 8: "TRUE" 1, "FALSE" 0 (letter case ignored); E_FAIL for any other text or none.
  STDMETHOD(GetInitialValueAsBool)(THIS_ int32_t * value) PURE;
  STDMETHOD(GetExpression)(THIS_ IKcString * *expression) PURE;         // 9
  STDMETHOD(GetDeclaringType)(THIS_ REFIID iid, void** type) PURE;      // 10
  STDMETHOD(GetDeclaringMethod)(THIS_ REFIID iid, void** method) PURE;  // 11
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_VariableModify
DECLARE_INTERFACE_(IMT_VariableModify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;   // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                              // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                             // 2
  STDMETHOD(SetName)(THIS_ IKcString * name) PURE;                   // 3
  STDMETHOD(SetType)(THIS_ IUnknown * type) PURE;                    // 4 (null clears)
  STDMETHOD(SetInitialValueAsString)(THIS_ IKcString * value) PURE;  // 5
  // 6: stored as its decimal text.
  STDMETHOD(SetInitialValueAsInt)(THIS_ int32_t value) PURE;
  // 7: stored as "TRUE" for non-zero, "FALSE" for 0.
  STDMETHOD(SetInitialValueAsBool)(THIS_ int32_t value) PURE;
  STDMETHOD(SetExpression)(THIS_ IKcString * expression) PURE;         // 8
  STDMETHOD(SetScope)(THIS_ int32_t startLine, int32_t endLine) PURE;  // 9
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_VariableMisc
DECLARE_INTERFACE_(IMT_VariableMisc, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(SetDeclaringMethod)(THIS_ IUnknown * method) PURE;      // 3 (null clears)
  STDMETHOD(SetDeclaringType)(THIS_ IUnknown * type) PURE;          // 4 (null clears)
};
#undef INTERFACE

// Subscriptions to an object's changes: Subscribe keeps the callback asked for `iid` and
// hands out a cookie that UnSubscribe takes. What a cookie is, and the status for one no
// subscription has, are the implementation's (kxnetmeta.h, kxmetamodel.h).
#undef INTERFACE
#define INTERFACE IMT_Notify
DECLARE_INTERFACE_(IMT_Notify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                       // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                                  // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                                 // 2
  STDMETHOD(Subscribe)(THIS_ REFIID iid, IUnknown * callback, uintptr_t * cookie) PURE;  // 3
  STDMETHOD(UnSubscribe)(THIS_ uintptr_t cookie) PURE;                                   // 4
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IMT_TypeQuery, 0x0E53B5C0, 0x9107, 0x11D1, 0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_TypeModify, 0xB1159710, 0x9333, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_RootTypeModify, 0xB60BF1E0, 0x9337, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_TypeMisc, 0x3B12CDE0, 0xB460, 0x11D1, 0x84, 0x6A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_MethodQuery, 0x3636B520, 0x910A, 0x11D1, 0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_MethodModify, 0xEF3AA720, 0x9335, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_MethodMisc, 0x864504B0, 0xAE1C, 0x11D1, 0x84, 0x64, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_VariableQuery, 0x88314E40, 0x910A, 0x11D1, 0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_VariableModify, 0x720D5E10, 0x9335, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_VariableMisc, 0x232C4080, 0xA667, 0x11D1, 0xA3, 0xF4, 0x00, 0x60, 0x97, 0x8A, 0x91, 0x50)
__CRT_UUID_DECL(IMT_Notify, 0x7AA03550, 0x9339, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IKX_DynamicVector, 0x6B0F3A51, 0x2C7E, 0x4D18, 0x9E, 0x40, 0x5A, 0x1D, 0x7C, 0x3B, 0x8E, 0x21)
#endif
