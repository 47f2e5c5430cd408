// The class model as meta-model objects (platform/kxruntime/include/kxmetamodel.h) and the script queries
// the code assistants and generators ask of a class.
//
// A class handle holds the group id in its low 16 bits and the class id within the group
// in its high 16 bits (rt_class.h). A type object answers IMT_TypeQuery (name, ancestor,
// variables, methods, array dimensions), IMT_RuntimeClass (the handle of a class type)
// and IKX_PropertySet:
// - "PS_IsSystemType" "TRUE" for a class of the system group, "FALSE" otherwise;
//   "PS_IsStructure" "TRUE" for a structure; "PS_IsVisualType" "TRUE" for a class that
//   derives from the system class "graphicobject";
// - any other name is a named value of the class itself: its class descriptors (a
//   source's `descriptor "NAME" = "VALUE"`), the last one of a name counting; setting one
//   adds a descriptor to the class in the session. A built-in type has none.
// An array type has no name: GetName answers E_FAIL, GetNumArrayDims the dimensions and
// GetExtraTypeInfo the element type's IMT_TypeQuery (with a reference).
// Variables (IMT_VariableQuery) answer "PS_ScopeQualifier" ("instance") and
// "PS_AccessQualifier" ("public", "private", "protected" or "system"); methods
// (IMT_MethodQuery) "PS_AccessQualifier" and "PS_RoutineType" ("function", "subroutine"
// or "event"). A type's variables are its ancestors' and then its own; its methods are its
// own and then those of its ancestors that no nearer class declares with the same
// arguments, each with the type that declares it.
// Objects hold the session without a reference: they are released before it goes.
#pragma once

#include <windows.h>

#include "kxruntime/rt_base.h"

// The type object of a class handle asked for `iid`, one reference: S_OK, E_INVALIDARG
// for a null session or out pointer, E_FAIL for a handle of no class (out value null).
RTAPI HRESULT RtCreateMetaType(RtSession* session, uint32_t handle, REFIID iid, void** out);
// The handle of the class of that name (letter case ignored) in the session's groups, the
// group named first; RT_CLASS_NOT_FOUND when none declares it.
RTAPI uint32_t RtFindClassHandle(RtSession* session, const wchar_t* groupName, const wchar_t* className);

// 1 when the class is auto-instantiated, 0 when not or for a handle of no class.
RTAPI int RtClassIsAutoInstantiate(RtSession* session, uint32_t handle);

// The scripts of a class (its own, in declaring order) as script indexes; `functions`
// leaves out events, `publicOnly` the routines that are not public. In the session's pool
// (RtSessionFree); null for a handle of no class.
typedef struct RtScriptList {
  uint32_t count;
  uint32_t scripts[1];  // `count` of them
} RtScriptList;
RTAPI RtScriptList* RtListClassScripts(RtSession* session, uint32_t handle, int functions, int publicOnly);

// A script's prototype, one block in the session's pool (RtSessionFree) with its texts.
typedef struct RtPrototypeArg {
  const wchar_t* name;
  const wchar_t* type;  // the type's name, "TYPE[]" for an array
  int pass_mode;        // 0 value, 1 reference, 3 read-only
} RtPrototypeArg;
typedef struct RtScriptPrototype {
  const wchar_t* name;
  int is_event;                // an event
  int is_external;             // declared from an outside library
  const wchar_t* return_type;  // "" for a subroutine
  uint32_t arg_count;
  const RtPrototypeArg* args;
} RtScriptPrototype;
// Null for an unknown class or script.
RTAPI RtScriptPrototype* RtGetScriptPrototype(RtSession* session, uint32_t handle, uint32_t script);
