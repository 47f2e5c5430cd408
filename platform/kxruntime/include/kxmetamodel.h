// The meta-model interfaces: how the IDE's property views read and change the objects of a
// painter's object model. An object's type answers IMT_TypeQuery (its name and its
// variables); each variable answers IMT_VariableQuery (name, type, value as text) and
// IMT_VariableModify (new value as text); both answer IMT_Notify, through which a viewer
// subscribes its IMT_TypeCallback or IMT_VariableCallback. Model objects publish the keys
// that tell a viewer how to show them through IKX_PropertySet, and a variable with a
// conditional expression answers IKX_VariableExprHandler.
//
// Strings cross these interfaces as kxcommon string objects; one handed out carries one
// reference for the receiver. Enumerators are the system's IEnumUnknown: they hand out one
// object at a time (with a reference) and end with a nonzero result (S_FALSE).
//
// Every table is laid out slot by slot as its users call it: a slot that an object does
// not support answers E_NOTIMPL. User-interface thread only; no exception leaves an
// interface. The variable, routine and subscription tables are kxcommon's (kc_metatypes.h),
// shared with kxnetmeta's model; the type's table below is the run time's and the painters'
// own (kxnetmeta.h declares its own: slot 29 and the slots after it differ), so a source
// includes this header or kxnetmeta.h, never both.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_metatypes.h"
#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"

struct IKX_PropertyList;
struct IKX_Property;

#ifdef __cplusplus
// {6CF9BA60-A3E5-11D1-8463-00805F8AF032}
inline constexpr IID IID_IMT_VariableCallback = {
    0x6CF9BA60, 0xA3E5, 0x11D1, {0x84, 0x63, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {F6DF1D20-9339-11D1-845A-00805F8AF032}
inline constexpr IID IID_IMT_TypeCallback = {
    0xF6DF1D20, 0x9339, 0x11D1, {0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {B49235F0-F647-11D1-9BE8-080009AC9138}
inline constexpr IID IID_IKX_VariableExprHandler = {
    0xB49235F0, 0xF647, 0x11D1, {0x9B, 0xE8, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38}};
// The host's session service (gives the run-time session whose enumerated types are
// editable property types). {00E541B0-AF00-11D1-BB3E-000086095DDA}
inline constexpr IID IID_KX_SessionService = {
    0x00E541B0, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
// The run-time's side of a type of the class model: its class handle.
// {00E541B9-AF00-11D1-BB3E-000086095DDA}
inline constexpr IID IID_IMT_RuntimeClass = {
    0x00E541B9, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

// A type of the model: 39 slots. Slots 30-37 serve the property model of a painter (values
// by numeric property id and the property list's hooks); 38 destroys the object (flag bit
// 0 frees its memory) and is called by its own Release.
#undef INTERFACE
#define INTERFACE IMT_TypeQuery
DECLARE_INTERFACE_(IMT_TypeQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                 // 3
  STDMETHOD(GetQualifiedName)(THIS_ IKcString * *name) PURE;        // 4
  // 5: the ancestor type asked for `iid`.
  STDMETHOD(GetAncestorType)(THIS_ REFIID iid, void** type) PURE;
  STDMETHOD(GetDeclaringType)(THIS_ REFIID iid, void** type) PURE;                            // 6
  STDMETHOD(FindNestedType)(THIS_ IKcString * name, REFIID iid, void** type) PURE;            // 7
  STDMETHOD(GetNestedTypes)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;                    // 8
  STDMETHOD(GetOrderedNestedTypes)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;             // 9
  STDMETHOD(FindImplementedInterface)(THIS_ IKcString * name, REFIID iid, void** type) PURE;  // 10
  STDMETHOD(GetImplementedInterfaces)(THIS_ REFIID iid, IEnumUnknown * *types) PURE;          // 11
  // 12: the variable of that name (letter case ignored), asked for `iid`; E_FAIL when none.
  STDMETHOD(FindVariable)(THIS_ IKcString * name, REFIID iid, void** variable) PURE;
  STDMETHOD(FindClassVariable)(THIS_ IKcString * name, REFIID iid, void** variable) PURE;  // 13
  // 14: the variables in their order, each asked for `iid`.
  STDMETHOD(GetVariables)(THIS_ REFIID iid, IEnumUnknown * *variables) PURE;
  STDMETHOD(GetVariableDefSource)(THIS_ IKcString * name, IKcString * *source) PURE;                              // 15
  STDMETHOD(FindFunctionsByName)(THIS_ IKcString * name, REFIID iid, IEnumUnknown * *functions) PURE;             // 16
  STDMETHOD(FindMethodByDisplaySig)(THIS_ IKcString * signature, REFIID iid, void** method) PURE;                 // 17
  STDMETHOD(FindMethodByMangledSig)(THIS_ IKcString * signature, REFIID iid, void** method) PURE;                 // 18
  STDMETHOD(FindEvent)(THIS_ IKcString * name, REFIID iid, void** event) PURE;                                    // 19
  STDMETHOD(FindEventByID)(THIS_ int32_t id, REFIID iid, void** event) PURE;                                      // 20
  STDMETHOD(LookupMatchingMethod)(THIS_ IKcString * name, IUnknown * arguments, REFIID iid, void** method) PURE;  // 21
  STDMETHOD(GetMethods)(THIS_ REFIID iid, IEnumUnknown * *methods) PURE;                                          // 22
  STDMETHOD(GetNumEnumElements)(THIS_ int32_t * count) PURE;                                                      // 23
  STDMETHOD(GetEnumerations)(THIS_ REFIID iid, IEnumUnknown * *elements) PURE;                                    // 24
  // 25: succeeds for an array type only.
  STDMETHOD(GetNumArrayDims)(THIS_ int32_t * count) PURE;
  STDMETHOD(GetArrayInfo)(THIS_ int32_t dimension, int32_t * low, int32_t * high) PURE;  // 26
  STDMETHOD(GetLibraryName)(THIS_ IKcString * *library) PURE;                            // 27
  STDMETHOD(GetSystemTypeID)(THIS_ int32_t * id) PURE;                                   // 28
  STDMETHOD(GetExtraTypeInfo)(THIS_ void** info) PURE;                                   // 29
  STDMETHOD(GetPropertyValue)(THIS_ int32_t property, IKcString * *value) PURE;          // 30
  STDMETHOD(SetPropertyValue)(THIS_ int32_t property, IKcString * value) PURE;           // 31
  // 32: E_ACCESSDENIED when the property has no conditional expression.
  STDMETHOD(GetPropertyExpression)(THIS_ int32_t property, IKcString * *expression) PURE;
  STDMETHOD(SetPropertyExpression)(THIS_ int32_t property, IKcString * expression) PURE;  // 33 (null clears)
  STDMETHOD(AttachPropertyList)(THIS_ IKX_PropertyList * list, int32_t multiple) PURE;    // 34
  STDMETHOD(OnPropertyChanged)(THIS_ IKX_PropertyList * list, IKX_Property * item, int32_t flag) PURE;  // 35
  STDMETHOD(OnPropertyCommand)
  (THIS_ IKX_PropertyList * list, IKX_Property * item, intptr_t first, intptr_t second, int32_t multiple) PURE;  // 36
  STDMETHOD(OnPropertyEdit)(THIS_ IKX_Property * item) PURE;                                                     // 37
  STDMETHOD_(void, Destroy)(THIS_ uint32_t flags) PURE;                                                          // 38
};
#undef INTERFACE

// Subscriptions (IMT_Notify, kc_metatypes.h) to a type's or a variable's changes: Subscribe
// asks `callback` for `callbackIid` (IMT_TypeCallback on a type, IMT_VariableCallback on a
// variable) and keeps what it gives without a reference; the cookie ends the subscription,
// and UnSubscribe answers E_FAIL when no subscription has the cookie.

// What a variable's subscriber implements: its sixth own operation (slot 8) hears that the
// variable's value or expression changed; the five before it carry the model's other
// variable events, which a subscriber may answer with E_NOTIMPL.
#undef INTERFACE
#define INTERFACE IMT_VariableCallback
DECLARE_INTERFACE_(IMT_VariableCallback, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;        // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                   // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                  // 2
  STDMETHOD(OnVariableEvent1)(THIS_ IUnknown * variable) PURE;            // 3
  STDMETHOD(OnVariableEvent2)(THIS_ IUnknown * variable) PURE;            // 4
  STDMETHOD(OnVariableEvent3)(THIS_ IUnknown * variable) PURE;            // 5
  STDMETHOD(OnVariableEvent4)(THIS_ IUnknown * variable) PURE;            // 6
  STDMETHOD(OnVariableEvent5)(THIS_ IUnknown * variable) PURE;            // 7
  STDMETHOD(OnVariableChanged)(THIS_ IMT_VariableQuery * variable) PURE;  // 8
};
#undef INTERFACE

// What a type's subscriber implements: its sixteenth own operation (slot 18) hears that the
// type changed (its name, for one); the fifteen before it carry the model's other type
// events, which a subscriber may answer with E_NOTIMPL.
#undef INTERFACE
#define INTERFACE IMT_TypeCallback
DECLARE_INTERFACE_(IMT_TypeCallback, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(OnTypeEvent1)(THIS_ IUnknown * subject) PURE;           // 3
  STDMETHOD(OnTypeEvent2)(THIS_ IUnknown * subject) PURE;           // 4
  STDMETHOD(OnTypeEvent3)(THIS_ IUnknown * subject) PURE;           // 5
  STDMETHOD(OnTypeEvent4)(THIS_ IUnknown * subject) PURE;           // 6
  STDMETHOD(OnTypeEvent5)(THIS_ IUnknown * subject) PURE;           // 7
  STDMETHOD(OnTypeEvent6)(THIS_ IUnknown * subject) PURE;           // 8
  STDMETHOD(OnTypeEvent7)(THIS_ IUnknown * subject) PURE;           // 9
  STDMETHOD(OnTypeEvent8)(THIS_ IUnknown * subject) PURE;           // 10
  STDMETHOD(OnTypeEvent9)(THIS_ IUnknown * subject) PURE;           // 11
  STDMETHOD(OnTypeEvent10)(THIS_ IUnknown * subject) PURE;          // 12
  STDMETHOD(OnTypeEvent11)(THIS_ IUnknown * subject) PURE;          // 13
  STDMETHOD(OnTypeEvent12)(THIS_ IUnknown * subject) PURE;          // 14
  STDMETHOD(OnTypeEvent13)(THIS_ IUnknown * subject) PURE;          // 15
  STDMETHOD(OnTypeEvent14)(THIS_ IUnknown * subject) PURE;          // 16
  STDMETHOD(OnTypeEvent15)(THIS_ IUnknown * subject) PURE;          // 17
  STDMETHOD(OnTypeChanged)(THIS_ IMT_TypeQuery * type) PURE;        // 18
};
#undef INTERFACE

// The run time's routines (IMT_MethodQuery, kc_metatypes.h) also hand out their arguments as
// an enumeration, after the routine table's slots.
// {41C808E9-9F5A-4D53-8AB7-C44DCC7DE856}
#ifdef __cplusplus
inline constexpr IID IID_IMT_RuntimeMethod = {
    0x41C808E9, 0x9F5A, 0x4D53, {0x8A, 0xB7, 0xC4, 0x4D, 0xCC, 0x7D, 0xE8, 0x56}};
#endif
#undef INTERFACE
#define INTERFACE IMT_RuntimeMethod
DECLARE_INTERFACE_(IMT_RuntimeMethod, IMT_MethodQuery) {
  // 20: the arguments in their order, each a variable (name and type) asked for `iid`.
  STDMETHOD(GetArguments)(THIS_ REFIID iid, IEnumUnknown * *arguments) PURE;
};
#undef INTERFACE

// The run-time class behind a type: its class handle (the group id in the low 16 bits,
// the class id within the group in the high 16 bits).
#undef INTERFACE
#define INTERFACE IMT_RuntimeClass
DECLARE_INTERFACE_(IMT_RuntimeClass, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetClassHandle)(THIS_ uint32_t * handle) PURE;          // 3
};
#undef INTERFACE

// IKX_PropertySet (named text values and edit formats) is kxcommon's (kc_propset.h).

// A variable's conditional expression as the property views edit it.
#undef INTERFACE
#define INTERFACE IKX_VariableExprHandler
DECLARE_INTERFACE_(IKX_VariableExprHandler, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: runs the editor (`startEmpty`: there is no expression yet); S_FALSE (1) when the
  // user cancelled.
  STDMETHOD(EditExpression)(THIS_ int32_t startEmpty) PURE;
  STDMETHOD(GetExpressionText)(THIS_ IKcString * *expression) PURE;  // 4
  STDMETHOD(SetExpressionText)(THIS_ IKcString * expression) PURE;   // 5
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IMT_VariableCallback, 0x6CF9BA60, 0xA3E5, 0x11D1, 0x84, 0x63, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_TypeCallback, 0xF6DF1D20, 0x9339, 0x11D1, 0x84, 0x5A, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32)
__CRT_UUID_DECL(IMT_RuntimeMethod, 0x41C808E9, 0x9F5A, 0x4D53, 0x8A, 0xB7, 0xC4, 0x4D, 0xCC, 0x7D, 0xE8, 0x56)
__CRT_UUID_DECL(IMT_RuntimeClass, 0x00E541B9, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
__CRT_UUID_DECL(IKX_VariableExprHandler, 0xB49235F0, 0xF647, 0x11D1, 0x9B, 0xE8, 0x08, 0x00, 0x09, 0xAC, 0x91, 0x38)
#endif
