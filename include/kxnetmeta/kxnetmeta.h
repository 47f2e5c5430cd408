// kxnetmeta.dll: the editable meta-type model and the entries of the .NET assemblies a target
// references.
//
// Three reference-counted classes implement the meta-type interfaces below: a type
// (IMT_TypeQuery, IMT_TypeModify, IMT_RootTypeModify, IMT_TypeMisc), a routine
// (IMT_MethodQuery, IMT_MethodModify, IMT_MethodMisc) and a variable (IMT_VariableQuery,
// IMT_VariableModify, IMT_VariableMisc); each also answers IKX_PropertySet (kxcommon's table)
// with a free set of named texts. An object is empty when made, filled through its Modify
// interface and read through its Query interface; a member added to a type or routine gets a
// back-link (with a reference) to it. CreateTypeModify, CreateMethodModify and
// CreateVariableModify make them; KX_CreateDNTargetDNAEntry makes the entry of one assembly
// file, whose types are such objects filled from the file's metadata.
//
// The tables are laid out slot by slot (slot numbers in the comments count QueryInterface,
// AddRef and Release as 0-2); every operation answers an HRESULT, E_NOTIMPL for the ones
// marked "not implemented". Strings are kxcommon string objects; one handed out carries a
// reference for the receiver, as does every object handed out. Enumerators are IEnumUnknown.
// A getter of a stored string or object hands out null with S_OK when none is stored unless
// its comment says otherwise.
//
// The run time's model (kxruntime's kxmetamodel.h) declares tables of its own under some of
// these names for the property views; a source includes one of the two headers, never both.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"

// kxnetmeta.def names the exports (their stdcall names without decoration).
#ifdef KXNETMETA_BUILD
#define KXNETMETA_API extern "C"
#else
#define KXNETMETA_API extern "C" __declspec(dllimport)
#endif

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
// {7AA03550-9339-11D1-845A-00805F8AF032}: laid out in every object, not handed out by
// QueryInterface.
inline constexpr IID IID_IMT_Notify = {0x7AA03550, 0x9339, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {44B4F720-9338-11D1-845A-00805F8AF032}: the editable session (named only; no object here
// answers it).
inline constexpr IID IID_IMT_EditableSession = {
    0x44B4F720, 0x9338, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {6B0F3A51-2C7E-4D18-9E40-5A1D7C3B8E21}: the vector of a routine's arguments.
inline constexpr IID IID_IKX_DynamicVector = {
    0x6B0F3A51, 0x2C7E, 0x4D18, {0x9E, 0x40, 0x5A, 0x1D, 0x7C, 0x3B, 0x8E, 0x21}};

// {8329EDB3-9A23-4FEE-943D-CD548DD20885}
inline constexpr IID IID_IKX_DNTargetDNAEntry = {
    0x8329EDB3, 0x9A23, 0x4FEE, {0x94, 0x3D, 0xCD, 0x54, 0x8D, 0xD2, 0x08, 0x85}};
// {4D291CC2-070B-11D3-810B-00104BA05E59}: a target as the entries ask it for its IDE context.
inline constexpr IID IID_IKX_Target = {0x4D291CC2, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
// {6B0F3A52-2C7E-4D18-9E40-5A1D7C3B8E21}: a target's register of assembly entries.
inline constexpr IID IID_IKX_DNTarget = {0x6B0F3A52, 0x2C7E, 0x4D18, {0x9E, 0x40, 0x5A, 0x1D, 0x7C, 0x3B, 0x8E, 0x21}};
// The reader's own classes: each answers its identifier with the object itself.
// {F33E2DA6-6A76-4D90-902E-AA8CD595C056}
inline constexpr IID IID_IDNA_Type = {0xF33E2DA6, 0x6A76, 0x4D90, {0x90, 0x2E, 0xAA, 0x8C, 0xD5, 0x95, 0xC0, 0x56}};
// {F33E2DA7-6A76-4D90-902E-AA8CD595C056}
inline constexpr IID IID_IDNA_Method = {0xF33E2DA7, 0x6A76, 0x4D90, {0x90, 0x2E, 0xAA, 0x8C, 0xD5, 0x95, 0xC0, 0x56}};
// {F33E2DA8-6A76-4D90-902E-AA8CD595C056}
inline constexpr IID IID_IDNA_Variable = {0xF33E2DA8, 0x6A76, 0x4D90, {0x90, 0x2E, 0xAA, 0x8C, 0xD5, 0x95, 0xC0, 0x56}};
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

// A type: 30 slots.
#undef INTERFACE
#define INTERFACE IMT_TypeQuery
DECLARE_INTERFACE_(IMT_TypeQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                 // 3
  // 4: the name, or for a nested type the declaring type's qualified name, "`" and the name.
  STDMETHOD(GetQualifiedName)(THIS_ IKcString * *name) PURE;
  // 5, 6: the ancestor or the declaring type asked for `iid`; E_FAIL when there is none.
  STDMETHOD(GetAncestorType)(THIS_ REFIID iid, void** type) PURE;
  STDMETHOD(GetDeclaringType)(THIS_ REFIID iid, void** type) PURE;
  // 7: the first nested type of that name; S_OK with null when none matches,
  // HRESULT_FROM_WIN32(ERROR_NO_MORE_FILES) (0x80070012) when the type has no nested types.
  STDMETHOD(FindNestedType)(THIS_ IKcString * name, REFIID iid, void** type) PURE;
  // 8: the nested types, each asked for `iid`; 0x80070012 when there are none.
  STDMETHOD(GetNestedTypes)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;
  STDMETHOD(GetOrderedNestedTypes)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;             // 9: not implemented
  STDMETHOD(FindImplementedInterface)(THIS_ IKcString * name, REFIID iid, void** type) PURE;  // 10: not implemented
  STDMETHOD(GetImplementedInterfaces)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;          // 11: not implemented
  // 12, 13: the own variable of that name, else the ancestor's; E_FAIL when not found.
  STDMETHOD(FindVariable)(THIS_ IKcString * name, REFIID iid, void** variable) PURE;
  STDMETHOD(FindClassVariable)(THIS_ IKcString * name, REFIID iid, void** variable) PURE;
  // 14: the ancestor's variables, then the own ones, each asked for `iid`.
  STDMETHOD(GetVariables)(THIS_ REFIID iid, IEnumUnknown * *variables) PURE;
  // 15: E_FAIL when none is stored.
  STDMETHOD(GetVariableDefSource)(THIS_ IKcString * *source) PURE;
  // 16: the own routines of that name, then the ancestor's.
  STDMETHOD(FindFunctionsByName)(THIS_ IKcString * name, REFIID iid, IEnumUnknown * *functions) PURE;
  // 17-20: the first own routine with that display signature, mangled signature, name or
  // event id, else the ancestor's; E_FAIL when not found.
  STDMETHOD(FindMethodByDisplaySig)(THIS_ IKcString * signature, REFIID iid, void** method) PURE;
  STDMETHOD(FindMethodByMangledSig)(THIS_ IKcString * signature, REFIID iid, void** method) PURE;
  STDMETHOD(FindEvent)(THIS_ IKcString * name, REFIID iid, void** method) PURE;
  STDMETHOD(FindEventByID)(THIS_ int32_t id, REFIID iid, void** method) PURE;
  STDMETHOD(LookupMatchingMethod)
  (THIS_ IKcString * name, IUnknown * arguments, REFIID iid, void** method) PURE;  // 21: not implemented
  // 22: the ancestor's routines, then the own ones, each asked for `iid`.
  STDMETHOD(GetMethods)(THIS_ REFIID iid, IEnumUnknown * *methods) PURE;
  // 23: E_FAIL when the type holds no enumeration.
  STDMETHOD(GetNumEnumElements)(THIS_ int32_t * count) PURE;
  // 24: copies up to `count` element records into the caller's array (names shared, not
  // referenced; slots past the type's elements are left untouched); E_FAIL without an
  // enumeration.
  STDMETHOD(GetEnumerations)(THIS_ int32_t count, MT_EnumElement * elements) PURE;
  // 25: E_FAIL when the type is not an array.
  STDMETHOD(GetNumArrayDims)(THIS_ int32_t * count) PURE;
  STDMETHOD(GetArrayInfo)(THIS_ int32_t dimension, int32_t * low, int32_t * high) PURE;  // 26: not implemented
  STDMETHOD(GetLibraryName)(THIS_ IKcString * *library) PURE;                            // 27
  STDMETHOD(GetSystemTypeID)(THIS_ int32_t * id) PURE;                                   // 28: 0
  STDMETHOD(GetSession)(THIS_ IUnknown * *session) PURE;                                 // 29: not implemented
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

// Subscriptions: the callback asked for `iid` goes into the first empty slot (or a new one
// at the end); the cookie is the slot's index. Nothing in kxnetmeta calls subscribers.
#undef INTERFACE
#define INTERFACE IMT_Notify
DECLARE_INTERFACE_(IMT_Notify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                       // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                                  // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                                 // 2
  STDMETHOD(Subscribe)(THIS_ REFIID iid, IUnknown * callback, uintptr_t * cookie) PURE;  // 3
  // 4: empties the cookie's slot; S_FALSE when nothing was ever subscribed.
  STDMETHOD(UnSubscribe)(THIS_ uintptr_t cookie) PURE;
};
#undef INTERFACE

// The entry of one assembly file a target references.
#undef INTERFACE
#define INTERFACE IKX_DNTargetDNAEntry
DECLARE_INTERFACE_(IKX_DNTargetDNAEntry, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                 // 3: the assembly name
  STDMETHOD(GetFileName)(THIS_ IKcString * *file) PURE;             // 4: the file's full path
  STDMETHOD(GetProperties)(THIS_ IEnumUnknown * *names) PURE;       // 5: the entry's property names
  // 6: kind 1 the top-level types (each as IMT_TypeQuery), 2-4 empty; E_NOINTERFACE for any
  // other kind.
  STDMETHOD(Enumerate)(THIS_ int32_t kind, IEnumUnknown * *members) PURE;
};
#undef INTERFACE

// What the entries ask of a target: its IDE context, and its register of entries (a list of
// IKX_DNTargetDNAEntry objects handed out with a reference and taken back whole).
#undef INTERFACE
#define INTERFACE IKX_Target
DECLARE_INTERFACE_(IKX_Target, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetContext)(THIS_ IUnknown * *context) PURE;            // 3: with a reference
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_DNTarget
DECLARE_INTERFACE_(IKX_DNTarget, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the register (with a reference; a new empty list when the target has none yet).
  STDMETHOD(GetDNAEntries)(THIS_ IKcObjectList * *entries) PURE;
  // 4: the register becomes the given list (the target keeps a reference).
  STDMETHOD(SetDNAEntries)(THIS_ IKcObjectList * entries) PURE;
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
__CRT_UUID_DECL(IKX_DNTargetDNAEntry, 0x8329EDB3, 0x9A23, 0x4FEE, 0x94, 0x3D, 0xCD, 0x54, 0x8D, 0xD2, 0x08, 0x85)
__CRT_UUID_DECL(IKX_Target, 0x4D291CC2, 0x070B, 0x11D3, 0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59)
__CRT_UUID_DECL(IKX_DNTarget, 0x6B0F3A52, 0x2C7E, 0x4D18, 0x9E, 0x40, 0x5A, 0x1D, 0x7C, 0x3B, 0x8E, 0x21)
#endif

// The exports. Each factory makes an empty object and hands out its Modify interface with one
// reference: S_OK, E_POINTER for a null out pointer, E_OUTOFMEMORY.
KXNETMETA_API HRESULT WINAPI CreateTypeModify(IMT_TypeModify** type);
KXNETMETA_API HRESULT WINAPI CreateMethodModify(IMT_MethodModify** method);
KXNETMETA_API HRESULT WINAPI CreateVariableModify(IMT_VariableModify** variable);
// The entry of the assembly `file` (full path) named `name` of the target (which answers
// IKX_Target and IKX_DNTarget): the registered entry of that file when there is one, else a
// new one whose types are read from the file and which joins the register. The entry is
// handed out (with a reference) whenever one was made, even with a failing status; null
// arguments give E_INVALIDARG.
KXNETMETA_API HRESULT WINAPI KX_CreateDNTargetDNAEntry(IUnknown* target, IKcString* name, IKcString* file,
                                                       IKX_DNTargetDNAEntry** entry);

typedef HRESULT(WINAPI* KX_CreateTypeModifyFn)(IMT_TypeModify** type);
typedef HRESULT(WINAPI* KX_CreateMethodModifyFn)(IMT_MethodModify** method);
typedef HRESULT(WINAPI* KX_CreateVariableModifyFn)(IMT_VariableModify** variable);
typedef HRESULT(WINAPI* KX_CreateDNTargetDNAEntryFn)(IUnknown* target, IKcString* name, IKcString* file,
                                                     IKX_DNTargetDNAEntry** entry);
