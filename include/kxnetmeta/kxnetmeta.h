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
// The meta-type interfaces other than the type's query table are kxcommon's (kc_metatypes.h),
// shared with the run time's model. The run time's kxmetamodel.h declares a type's query table
// of its own (its slot 29 and the property objects' slots after 29); a source includes one of
// the two headers, never both.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_metatypes.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"

// kxnetmeta.def names the exports (their stdcall names without decoration).
#ifdef KXNETMETA_BUILD
#define KXNETMETA_API extern "C"
#else
#define KXNETMETA_API extern "C" __declspec(dllimport)
#endif

// Subscriptions (IMT_Notify) of these objects: the callback asked for `iid` goes into the first
// empty slot (or a new one at the end) and the cookie is the slot's index; UnSubscribe empties
// the cookie's slot and answers S_FALSE when nothing was ever subscribed. Nothing in kxnetmeta
// calls subscribers.

#ifdef __cplusplus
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
