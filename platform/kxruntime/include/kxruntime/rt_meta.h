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

// The scripts of a class (its own, in declaring order) as script ids; `functions` leaves
// out events, `publicOnly` the routines that are not public. With RT_SCRIPTS_INHERITED
// added to `functions` the scripts of its user ancestors follow, nearest first, each
// class's in declaring order, leaving out those that a nearer class declares with the same
// name and argument types. A class's own script id is its index in its routine table; an
// ancestor's carries the ancestor's distance in its high 16 bits (RT_SCRIPT_DEPTH) and its
// index there in the low 16 (RT_SCRIPT_INDEX); every script query takes both forms. In the
// session's pool (RtSessionFree); null for a handle of no class.
#define RT_SCRIPTS_INHERITED 0x100
#define RT_SCRIPT_DEPTH(id) ((uint32_t)(id) >> 16)
#define RT_SCRIPT_INDEX(id) ((uint32_t)(id)&0xFFFFu)
typedef struct RtScriptList {
  uint32_t count;
  uint32_t scripts[1];  // `count` of them
} RtScriptList;
RTAPI RtScriptList* RtListClassScripts(RtSession* session, uint32_t handle, int functions, int publicOnly);
// The events of a class (its own, in declaring order) as script indexes, `publicOnly`
// leaving out those that are not public. In the session's pool (RtSessionFree); null for
// a handle of no class.
RTAPI RtScriptList* RtListClassEvents(RtSession* session, uint32_t handle, int publicOnly);

// The classes of a group that are or derive from the system class `systemCode` (for
// example RT_SYS_STRUCTURE or RT_SYS_FUNCTIONS), in the group's order, as name and class
// handle pairs. One block in the session's pool (RtSessionFree) with its texts; `count`
// gets the number of pairs. Null (count 0) for a null session or group or when none.
// `systemCode` RT_LIST_CLASSES lists every class that is no structure (RT_SYS_STRUCTURE
// lists those).
#define RT_LIST_CLASSES 16508
typedef struct RtClassEntryRef {
  const wchar_t* name;
  uint32_t handle;
} RtClassEntryRef;
RTAPI RtClassEntryRef* RtListClassEntries(RtSession* session, RtClassGroup* group, uint32_t systemCode,
                                          uint32_t* count);
// The classes of every group of the session (the system group left out) that are or
// derive from the system class `systemCode` (RT_LIST_CLASSES: any class but a
// structure), group by group, in the same form and pool
// block as RtListClassEntries; a name declared in several groups comes once per group.
RTAPI RtClassEntryRef* RtListClassNamesOfKind(RtSession* session, uint32_t systemCode, uint32_t* count);
// A class's variables as 74-byte descriptors: the ancestors' first (from the root down,
// flag RT_VARDESC_INHERITED), then the class's own. One pool block (RtSessionFree) with
// the names; `count` gets the number of descriptors. Null (count 0) for a handle of no
// class or a class without variables.
#define RT_VARDESC_ARRAY 0x2000       // RtVariableDescriptor::array_flags
#define RT_VARDESC_NOT_WRITABLE 0x01  // RtVariableDescriptor::flags: a constant
#define RT_VARDESC_INHERITED 0x10     // declared by an ancestor
#define RT_VARDESC_NOT_PROPERTY 0x40  // not shown as a property
#pragma pack(push, 1)
typedef struct RtVariableDescriptor {
  uint16_t reserved0;
  const wchar_t* name;   // offset 2
  uint32_t type;         // offset 6: the type id as the declaring class's group sees it
  uint32_t variable;     // offset 10: the variable's index in its declaring class
  uint16_t array_flags;  // offset 14: RT_VARDESC_ARRAY
  uint8_t reserved16[6];
  int32_t access;        // offset 22: 0 public, 1 private, 2 protected, 3 system
  int32_t read_access;   // offset 26: same codes
  int32_t write_access;  // offset 30: same codes
  uint32_t flags;        // offset 34: RT_VARDESC_*
  uint32_t declaring;    // offset 38: the handle of the declaring class
  uint8_t reserved42[32];
} RtVariableDescriptor;
#pragma pack(pop)
RTAPI RtVariableDescriptor* RtListClassVariables(RtSession* session, uint32_t handle, uint32_t* count);

// The child objects of a class: the classes declared within it (a window's controls)
// that are or derive from `systemCode` (RT_LIST_CLASSES: any class), in the group's
// order, as name and class handle pairs in the form of RtListClassEntries. `mode` 2 is the
// listing made (any other gives null). Null (count 0) for a handle of no class or none.
RTAPI RtClassEntryRef* RtListChildObjects(RtSession* session, uint32_t handle, uint32_t systemCode, int mode,
                                          uint32_t* count);
// The enumerated types of a group as name and handle pairs, in the same form and pool
// block as RtListClassEntries.
RTAPI RtClassEntryRef* RtListEntryRefs(RtSession* session, RtClassGroup* group, uint32_t* count);
// The values of an enumerated type in declaring order, one pool block (RtSessionFree) with
// the names; null (count 0) for a handle of no enumerated type or one without values.
typedef struct RtEnumeratedValue {
  const wchar_t* name;
  int32_t value;
} RtEnumeratedValue;
RTAPI RtEnumeratedValue* RtListEnumeratedValues(RtSession* session, uint32_t handle, uint32_t* count);

// A script's prototype, one block in the session's pool (RtSessionFree) with its texts.
// The return type of a routine without a value is RT_NO_VALUE_TYPE: U+0001 and "void".
#define RT_NO_VALUE_TYPE L"\x0001void"
typedef struct RtPrototypeArg {
  const wchar_t* name;
  const wchar_t* type;  // the type's name (an array's element type)
  int pass_mode;        // 0 value, 1 reference, 3 read-only
  int is_array;         // 1 for an array
  // An array's bounds: "[]" unbounded, else each dimension's upper bound, or "LOWER to
  // UPPER" when it does not start at 1, ","-joined ("[10]", "[0 to 4,3]"); null otherwise.
  const wchar_t* bounds;
} RtPrototypeArg;
typedef struct RtScriptPrototype {
  const wchar_t* name;
  int is_event;                // an event
  int is_external;             // declared from an outside library
  const wchar_t* return_type;  // RT_NO_VALUE_TYPE for a subroutine
  uint32_t arg_count;
  const RtPrototypeArg* args;
  int access;                       // 0 public, 1 private, 2 protected, 3 system
  const wchar_t* external_library;  // the outside library's name; null for a scripted one
  int inherited;                    // 1 for an ancestor's script (an id with a depth)
} RtScriptPrototype;
// Null for an unknown class or script.
RTAPI RtScriptPrototype* RtGetScriptPrototype(RtSession* session, uint32_t handle, uint32_t script);
// The signature of a script, which tells overloads of a name apart: "(", each argument's
// code ("R" before a by-reference one, "O" before a read-only one; a built-in type "#" and
// its id, a class "C", its name and "."; "[]" after an array), ")", then the return type's
// code (none for a subroutine). A text in the session's pool (RtSessionFree); null for an
// unknown class or script.
RTAPI wchar_t* RtScriptSource(RtSession* session, uint32_t handle, uint32_t script);
// 1 when the class or one of its ancestors declares an instance variable or a routine of
// that name (letter case ignored), else 0 (also for a handle of no class).
RTAPI int RtClassHasVariable(RtSession* session, uint32_t handle, const wchar_t* name);
