// The class model the compiler declares into: types (classes, structures, enumerations)
// in the class tables of class groups, their members, shared and global variables,
// routine tables with prototypes, bodies and variable tables, name registration,
// constants, descriptor holders, and the session's system group. A reflection API at
// the end lets tools walk what was declared.
//
// Type ids are 16-bit: built-in types 0-23 (RT_T_*); a class type carries its place in
// its two top bits (01 a class of the system group, 10 a class of the group it is used
// in) and its index in that group's class table in the low 14 bits. RT_NO_ENTRY (0xC000)
// means no class, RT_NO_INDEX (0xFFFF) no type name / no variable or script.
//
// Tables grow through checked arithmetic: a declaration that would overflow its table
// answers with its overflow flag (or status) set and changes nothing.
#pragma once

#include <stddef.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxruntime/rt_group.h"

// Built-in type ids.
#define RT_T_NONE 0u
#define RT_T_INT 1u
#define RT_T_LONG 2u
#define RT_T_REAL 3u
#define RT_T_DOUBLE 4u
#define RT_T_DECIMAL 5u
#define RT_T_STRING 6u
#define RT_T_BOOLEAN 7u
#define RT_T_ANY 8u
#define RT_T_UINT 9u
#define RT_T_ULONG 10u
#define RT_T_BLOB 11u
#define RT_T_DATE 12u
#define RT_T_TIME 13u
#define RT_T_DATETIME 14u
#define RT_T_CURSOR 15u
#define RT_T_PROCEDURE 16u
#define RT_T_BASIC 17u
#define RT_T_CHAR 18u
#define RT_T_LONGPTR 19u
#define RT_T_LONGLONG 20u
#define RT_T_BYTE 21u
#define RT_T_ARRAY 22u
#define RT_T_OBJECT 23u

#define RT_TYPE_PLACE_MASK 0xC000
#define RT_TYPE_SYSTEM 0x4000  // class of the system group
#define RT_TYPE_GROUP 0x8000   // class of the group the id is used in
#define RT_TYPE_INDEX_MASK 0x3FFF
#define RT_IS_CLASS_TYPE(t) \
  ((((t)&RT_TYPE_PLACE_MASK) == RT_TYPE_SYSTEM) || (((t)&RT_TYPE_PLACE_MASK) == RT_TYPE_GROUP))

// System classes: their type ids in the system group double as their system codes.
#define RT_SYS_KOROBJECT 0x4000
#define RT_SYS_NONVISUALOBJECT 0x4001
#define RT_SYS_EXCEPTION 0x4002
#define RT_SYS_MESSAGE 0x4003
#define RT_SYS_FUNCTION_OBJECT 16509
#define RT_SYS_STRUCTURE 16510
#define RT_SYS_USEROBJECT 16517
#define RT_SYS_APPLICATION 16518
#define RT_SYS_TRANSACTION 16521
#define RT_SYS_WINDOW 16522
#define RT_SYS_USEREVENTS 0x408F
#define RT_SYS_DYNAMICDESCRIPTIONAREA 16529
#define RT_SYS_DYNAMICSTAGINGAREA 16530
#define RT_SYS_MENU 16564
#define RT_SYS_FUNCTIONS 16597
#define RT_SYS_THROWABLE 16657
#define RT_SYS_RUNTIMEERROR 16659

// A class entry's flag word (RtClassEntry::flags): bit 0 the entry has a class record,
// bits 1-3 its kind, bit 8 autoinstantiate, and the text bits of rt_group.h.
#define RT_CLASS_DEFINED 0x1
#define RT_CLASS_KIND_MASK 0xE
#define RT_CLASS_KIND_CLASS 0x0
#define RT_CLASS_KIND_STRUCTURE 0x2
#define RT_CLASS_KIND_ENUM 0x4
#define RT_CLASS_KIND_IMPORT 0x6  // a reference to a class of another group
#define RT_CLASS_KIND_SOURCE 0x8  // a source holder ("_initsrc", "_globsrc", "_sharsrc")
#define RT_CLASS_AUTOINSTANTIATE 0x100
#define RT_CLASS_GLOBAL 0x200
#define RT_CLASS_SYSTEM 0x400

// The bounds descriptor of an array: (dimensions x 8 + 4) bytes. The first 16-bit word
// holds the dimension count in its low 14 bits and the kind in its two top bits (0
// unbounded, 1 one dimension from 1, 2 explicit pairs); lower/upper pairs of 32-bit
// integers follow from byte 4.
#define RT_BOUNDS_BYTES(dims) ((dims)*8u + 4u)
RTAPI int RtMakeArrayBounds(RtSession* session, void* descriptor, uint32_t dims, int kind, const int32_t* pairs);
RTAPI int RtBoundsKind(const void* bounds);
RTAPI uint32_t RtBoundsDimensions(const void* bounds);
// The pair of dimension `dim` (from 0); 0 when out of range.
RTAPI int RtBoundsPair(const void* bounds, uint32_t dim, int32_t* lower, int32_t* upper);
// A 32-bit reference that stands for equal bounds everywhere in the session.
RTAPI uint32_t RtBoundsReference(RtSession* session, const void* bounds);

// ---- Built-in types and type tests.

// The id of a built-in type name (any letter case), RT_NO_INDEX when it is none.
RTAPI uint32_t RtSimpleTypeId(const wchar_t* name);
// The name of a built-in type id, null for other ids.
RTAPI const wchar_t* RtTypeName(uint32_t type);
// 0 any or no type, 1 numeric, 2 other simple types, 3 blob, enumerations and objects.
RTAPI int RtTypeCategory(uint32_t type);
// The group that defines a class reference and the id there, in place: 1 when resolved,
// 0 (class id RT_NO_ENTRY) otherwise. Imports are followed to their class.
RTAPI int RtResolveClassRef(RtSession* session, RtClassGroup** group, uint32_t* classId);
// The entry of a class type seen from `*group` (resolved in place), null when none.
RTAPI RtClassEntry* RtFindClassEntry(RtSession* session, RtClassGroup** group, uint32_t type);
RTAPI int RtIsEnumeratedType(RtSession* session, RtClassGroup* group, uint32_t type);
// `type` (seen from `group`) is `ancestor` (seen from `ancestorGroup`) or derives from it.
// `status` (may be null) receives 1, or 0 when a reference cannot be resolved.
RTAPI int RtInheritsFrom(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup* ancestorGroup,
                         uint32_t ancestor, int* status);
RTAPI int RtIsSameOrAncestor(RtSession* session, RtClassGroup* ancestorGroup, uint32_t ancestor, RtClassGroup* group,
                             uint32_t type);
// `ancestor` is a strict ancestor of `type`.
RTAPI int RtIsAncestorOf(RtSession* session, RtClassGroup* ancestorGroup, uint32_t ancestor, RtClassGroup* group,
                         uint32_t type);
RTAPI int RtIsDescendantClass(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup* ancestorGroup,
                              uint32_t ancestor);
// The class derives from the system class of that code.
RTAPI int RtClassDerivesFrom(RtSession* session, RtClassGroup* group, uint32_t type, uint32_t code);
// The nearest common ancestor of two classes, seen from the group it is in (stored in
// `*group2`); RT_NO_ENTRY when they have none.
RTAPI uint32_t RtCommonAncestor(RtSession* session, RtClassGroup* group1, uint32_t type1, RtClassGroup** group2,
                                uint32_t type2);
// Assignment compatibility of right to left: 0 compatible, 1 incompatible arrays, 2
// incompatible types, 3 array and non-array mixed, 4 unrelated classes. `second`
// (may be null): 1 for a class that needs no check, 2 when the right side is an
// ancestor of the left (checked when run), 0 otherwise.
RTAPI int RtAssignCompat(RtSession* session, RtClassGroup* leftGroup, uint32_t leftType, int leftArray,
                         RtClassGroup* rightGroup, uint32_t rightType, int rightArray, int* second);

// ---- The system group.

// The session's system group (made with the session), never null for a live session.
RTAPI RtClassGroup* RtSystemGroup(RtSession* session);

// ---- Types.

// Declares a type in the group: scope 1 system, 2 group; kind 0 structure or class, 1
// enumeration. The group's own name fills class entry 0. The type id (RT_TYPE_GROUP |
// index); RT_NO_ENTRY with `*overflow` 1 when the class table is full, RT_NO_ENTRY with
// overflow 0 for a name declared twice.
RTAPI uint32_t RtDeclareType(RtSession* session, RtClassGroup* group, const wchar_t* name, int scope, int kind,
                             uint32_t parent, uint32_t within, int autoinstantiate, int* overflow);
RTAPI int RtMarkTypeKind(RtSession* session, RtClassGroup* group, uint32_t classId, int kind);
RTAPI int RtSetAncestor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t parent);
RTAPI int RtNoteParentType(RtSession* session, RtClassGroup* group, uint32_t parent, int flags, int global);
// Adds a source holder entry (`holder` 2 forward or namespace source, 4 a variable
// block's source): its class id, RT_NO_ENTRY when the table is full.
RTAPI uint32_t RtGroupAddEntry(RtSession* session, RtClassGroup* group, const wchar_t* name, int scope, int holder,
                               uint32_t parent, uint32_t within, int flags);
RTAPI void RtEndTypeBody(RtSession* session, RtClassGroup* group, uint32_t classId);
// 0 fine, 1 overflow, 2 members declared after the type was finished out of order.
RTAPI int RtCheckTypeLayout(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI int RtFinishTypeDeclaration(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI int RtOpenClassForAppend(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI void RtRefreshGroupClasses(RtSession* session, uint32_t groupId);
// The ancestor of a class (seen from its group), RT_NO_ENTRY for none.
RTAPI uint32_t RtClassAncestor(RtSession* session, RtClassGroup* group, uint32_t classId);
// A type nested in `outer` (its "within" class) by name; `*overflow` for a full table.
RTAPI uint32_t RtFindNestedType(RtSession* session, RtClassGroup* group, const wchar_t* outer, const wchar_t* name,
                                int* overflow);
// The system code of a class (its system-group id for system classes), 0 for none.
RTAPI uint32_t RtFindEventId(RtSession* session, RtClassGroup* group, uint32_t classId);
// The code the group recorded for its main type (0 none).
RTAPI void RtSetGroupMainType(RtClassGroup* group, uint32_t code);
RTAPI uint32_t RtGroupMainType(const RtClassGroup* group);

// Enumerations: a value without `hasValue` follows the last one (from 0). 1, or 0 when
// the table is full or the name is there already.
RTAPI int RtAddEnumValue(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name, int hasValue,
                         int32_t value);
RTAPI int RtFinishEnumeration(RtSession* session, RtClassGroup* group, uint32_t classId);

// A type by name as the group sees it: its own classes and imports, the system group,
// then the global types of the session's other groups (imported on the way).
// `status`: 1, or 3 when the import overflowed.
RTAPI uint32_t RtFindTypeByName(RtSession* session, RtClassGroup* group, const wchar_t* name, int extra, int* status);
// Imports class `classId` of group `fromGroupId` into `group` under `name`: the id valid
// in `group` (existing imports are reused). `status`: 1, or 3 on overflow.
RTAPI uint32_t RtImportClass(RtSession* session, const wchar_t* name, RtClassGroup* group, uint32_t fromGroupId,
                             uint32_t classId, int extra, int* status);

// ---- Variables.

// What a variable lookup answers.
typedef struct RtVarInfo {
  uint32_t type;             // type id (seen from `group_id`)
  uint32_t group_id;         // the group the variable lives in
  uint32_t flags;            // the variable flag word as declared
  uint32_t modifier;         // read-only / modifier word as declared
  uint32_t declaring_class;  // class id of the declaring class (members), else RT_NO_ENTRY
  const void* bounds;        // bounds descriptor of an array, else null
  uint32_t constant;         // constant index attached, RT_NO_INDEX for none
} RtVarInfo;

// Locals of the routine whose body is open (RtOpenScriptBody): arguments first, then
// locals, from 0. RT_NO_INDEX for a duplicate; with `*overflow` 1 when the table is full
// or no body is open.
RTAPI uint32_t RtDeclareLocal(RtSession* session, RtClassGroup* group, const wchar_t* name, uint32_t flags,
                              uint32_t readOnly, uint32_t type, int* overflow);
RTAPI uint32_t RtDeclareLocalArray(RtSession* session, RtClassGroup* group, const wchar_t* name, uint32_t flags,
                                   uint32_t readOnly, uint32_t type, const void* bounds, int* overflow);
RTAPI uint32_t RtFindLocal(RtSession* session, const wchar_t* name, RtVarInfo* info);
// Variables of a class entry (instance variables, or the shared and global variables of
// the "_sharsrc" / "_globsrc" holders), from 0 per class.
RTAPI uint32_t RtDeclareClassVariable(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                      uint32_t flags, uint32_t modifier, uint32_t type, int* overflow);
RTAPI uint32_t RtDeclareClassArray(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                   uint32_t flags, uint32_t modifier, uint32_t type, const void* bounds, int* overflow);
RTAPI uint32_t RtDeclareMember(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                               uint32_t flags, uint32_t readOnly, uint32_t type, int* overflow);
RTAPI uint32_t RtDeclareMemberArray(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                    uint32_t flags, uint32_t readOnly, uint32_t type, const void* bounds,
                                    int* overflow);
// Members (fields) of a type being declared. On a duplicate: RT_NO_INDEX with
// `*duplicate` 1 (an instance variable of that name) or 2 (a property).
RTAPI uint32_t RtDeclareField(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                              uint32_t flags, uint32_t modifier, uint32_t type, const void* bounds, int* duplicate,
                              int* overflow);
// A member of the class or an ancestor (private ones of ancestors excluded), then a
// shared variable of the group.
RTAPI uint32_t RtFindMember(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                            RtVarInfo* info);
// Global variables registered in the session (RtRegisterGlobalVariable).
RTAPI uint32_t RtFindGlobal(RtSession* session, uint32_t owner, const wchar_t* name);
// The group and details of a global: 1, or 0 for an unknown id. A global declared in a
// global variable block has bit 2 (4) in its flags.
RTAPI int RtGetGlobalInfo(RtSession* session, uint32_t* groupId, uint32_t id, RtVarInfo* info);
RTAPI int RtRegisterGlobalVariable(RtSession* session, RtClassGroup* group, const wchar_t* name, int flags,
                                   uint32_t type, uint32_t id);
RTAPI void RtBeginVariableBlock(RtSession* session, RtClassGroup* group, int kind);
// Name registration: the name's id (RT_NO_INDEX when the table is full), linked to a
// local (of the open body) or to a member of the current class.
RTAPI uint32_t RtRegisterVariableName(RtSession* session, RtClassGroup* group, const wchar_t* name, int flags,
                                      uint32_t type, uint32_t owner);
RTAPI int RtLinkLocalName(RtSession* session, RtClassGroup* group, uint32_t varId, uint32_t nameId);
RTAPI int RtLinkMemberName(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t varId, uint32_t nameId);
// A local's or member's record; `kind` 0 local of the open body, 2 member of the
// session's current class.
typedef struct RtVariableRecord {
  uint32_t definition;  // first word: the fixed length of a blob
  uint32_t flags;
  uint32_t modifier;
  uint32_t type;
  uint32_t keep;      // the initial value is kept when not generating code
  uint32_t constant;  // attached constant, RT_NO_INDEX for none
  const void* bounds;
  uint32_t initial;  // the initial value evaluated at compile time: its number + 1, 0 none
} RtVariableRecord;

// A value evaluated at compile time: its type and the member its type uses.
typedef struct RtEvalValue {
  uint32_t type;    // RT_T_*
  int64_t integer;  // integer types (byte to longlong, longptr) and boolean
  double real;      // real and double
  KcDecimal decimal;
  KcDateTime datetime;  // date, time and datetime
  const wchar_t* text;  // string: kept by the session
} RtEvalValue;
RTAPI RtVariableRecord* RtGetVariableRecord(RtSession* session, RtClassGroup* group, uint32_t varId, int kind);
RTAPI RtVariableRecord* RtVariableDefinition(RtSession* session, RtClassGroup* group, uint32_t varId, int kind);
// The record of member `memberId` of a class.
RTAPI RtVariableRecord* RtCreateCodeBlock(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t memberId);
RTAPI int RtSetMemberConstant(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t varId,
                              uint32_t constant);
RTAPI int RtSetLocalConstant(RtSession* session, RtClassGroup* group, uint32_t varId, uint32_t constant);
// An array's initial values. RtEvaluateCodeBlock answers an array list as a value of type
// RT_T_ARRAYLIST (`integer` numbers the list in the group); RtSetInitialValue turns it
// into the array initial-value record of the group's constant pool, and the variable's
// initial value has type RT_T_ARRAYINIT with `integer` that record's pool index.
#define RT_T_ARRAYLIST 0x2001u
#define RT_T_ARRAYINIT 0x2000u
// The array initial-value record: this head, then 2 x `dimensions` 32-bit bounds (lower and
// upper per dimension), then one item descriptor per item in item order.
typedef struct RtArrayInitial {
  uint32_t bytes;  // the whole record's size
  uint16_t kind;   // 1 unbounded, 0 bounded
  uint16_t elementType;
  uint32_t count;  // items
  uint16_t reserved;
  uint16_t dimensions;
  uint32_t reserved2[4];
} RtArrayInitial;
// An item: its value, or with RT_ITEM_POOLED in `flags` the pool index of the value's data
// (double, longlong, decimal, date and time values, strings with their terminator).
typedef struct RtArrayInitialItem {
  uint32_t value;
  uint16_t flags;
  uint16_t type;
} RtArrayInitialItem;
#define RT_ITEM_POOLED 0x1000u
#ifdef __cplusplus
static_assert(sizeof(RtArrayInitial) == 32 && offsetof(RtArrayInitial, kind) == 4 &&
                  offsetof(RtArrayInitial, elementType) == 6 && offsetof(RtArrayInitial, count) == 8 &&
                  offsetof(RtArrayInitial, dimensions) == 14,
              "the array initial-value record's head");
static_assert(sizeof(RtArrayInitialItem) == 8 && offsetof(RtArrayInitialItem, flags) == 4 &&
                  offsetof(RtArrayInitialItem, type) == 6,
              "an item descriptor");
#endif
// Stores `value` (a RtEvalValue) as the variable's initial value: 1, 0 on failure, or
// RT_INITIAL_TOO_MANY when an array list holds more items than the array's bounds.
#define RT_INITIAL_TOO_MANY 2
RTAPI int RtSetInitialValue(RtSession* session, uint32_t groupId, RtVariableRecord* record, const void* value,
                            int flags);
// The record of an initial value of type RT_T_ARRAYINIT (null for another value), and its
// item `index` read as a value (a string's text stays in the pool): 1, or 0 past the end.
RTAPI const RtArrayInitial* RtArrayInitialRecord(RtSession* session, RtClassGroup* group, const RtEvalValue* initial);
RTAPI int RtArrayInitialValue(RtSession* session, RtClassGroup* group, const RtEvalValue* initial, uint32_t index,
                              RtEvalValue* out);
// The initial value of a variable record, null when it has none.
RTAPI const RtEvalValue* RtInitialValue(RtSession* session, uint32_t groupId, const RtVariableRecord* record);
// The class whose properties the class may write as its own: its "within" class when it
// is nested, else itself.
RTAPI uint32_t RtFindVariable(RtSession* session, RtClassGroup** group, uint32_t classId);
// Identifier conflicts of a name about to be declared: 1 when answered. `kind` 1 global
// variable, 2 shared variable, 3 property of the class, 4 property of an ancestor;
// `found` 1 when the name exists; `privateFlag` 1 for an ancestor's private property;
// `text` a text to print instead of the name (free with RtSessionFree), or null.
RTAPI int RtCheckIdentifierConflict(RtSession* session, uint32_t groupId, uint32_t classId, int classScope,
                                    const wchar_t* name, int typedefsPass, int extra, int* kind, int* found,
                                    int* privateFlag, wchar_t** text);

// Constants: stored once per group (equal blocks share an index); RT_NO_INDEX when full.
RTAPI uint32_t RtAddConstant(RtSession* session, RtClassGroup* group, const void* data, int kind, int count,
                             uint32_t bytes);
// The stored block of a constant index and its size in bytes; null for an unknown index.
RTAPI const void* RtGetConstant(RtSession* session, RtClassGroup* group, uint32_t index, uint32_t* bytes);

// Indirect-property templates (16 bytes each).
typedef struct RtFuncTemplate {
  uint32_t name;   // group-data offset of the function name, 0xFFFF for none
  uint32_t args;   // group-data offset of the argument items
  uint32_t count;  // argument count
  uint16_t role;
  uint16_t flag;
} RtFuncTemplate;
RTAPI int RtSetIndirectTemplates(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t memberId,
                                 const RtFuncTemplate* templates, uint32_t count);
RTAPI int RtSetDynamicTemplates(RtSession* session, RtClassGroup* group, uint32_t classId,
                                const RtFuncTemplate* templates, uint32_t count);
RTAPI const RtFuncTemplate* RtFindScriptRef(RtSession* session, RtClassGroup* group, uint32_t classId,
                                            uint32_t memberId, uint32_t* count);
RTAPI const RtFuncTemplate* RtFindScriptRefByName(RtSession* session, RtClassGroup* group, uint32_t classId,
                                                  const wchar_t* name, uint32_t* count);

// ---- Routines.

// An argument of a prototype (12 bytes): name and bounds as offsets in the group's data
// (bounds 0xFFFF for none); flags bit 0 array, bits 1-2 pass mode (0 value, 1 reference,
// 3 read-only), bits 3-7 decimal precision.
typedef struct RtArgDesc {
  uint32_t name;
  uint32_t bounds;
  uint16_t type;
  uint16_t flags;
} RtArgDesc;

typedef struct RtRoutineDecl {
  const wchar_t* name;
  int event;             // 1 event, 0 function or subroutine
  uint32_t return_type;  // 0 for a subroutine
  const RtArgDesc* args;
  uint32_t arg_count;
  int library_kind;        // 0 none, 2 library, 4 rpc, 5 system library, 6 native
  const wchar_t* library;  // library name, or null
  const wchar_t* alias;    // alias name, or null
  int mode;                // 0 body, 1 appended prototype, 2 forward prototype
  int access;              // 0 public, 1 private, 2 protected, 3 system
  int obsolete;
  uint32_t event_token;  // 0xFFFF for none
  int external_event;
  const uint16_t* throws_list;
  uint32_t throws_count;
  int align;
} RtRoutineDecl;

// Opens a class's prototype table: 0, or 2 when the class has no room.
RTAPI int RtOpenPrototypeTable(RtSession* session, RtClassGroup* group, uint32_t classId, int a, int b, int c, int d,
                               int append);
// Declares a routine: its script index; `status` 0 new, 1 declared already (the existing
// index), 2 overflow (RT_NO_INDEX).
RTAPI uint32_t RtDeclareRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, const RtRoutineDecl* decl,
                                int* status);
RTAPI int RtCommitScriptTable(RtSession* session, RtClassGroup* group, uint32_t classId);
// A routine of the class by name, event flag, return type and arguments.
RTAPI uint32_t RtFindScriptPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                     int event, uint32_t returnType, const RtArgDesc* args, uint32_t count);
// A routine by name in the class and its ancestors; the pair is moved to where it was found.
RTAPI uint32_t RtFindScriptByName(RtSession* session, uint32_t* groupId, uint32_t* classId, const wchar_t* name);
RTAPI uint32_t RtFindClassScript(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name);
// An argument of a call as the matcher sees it: its type (seen from `group_id`) and
// flags (bit 0 an array, bit 1 an lvalue).
typedef struct RtCallArg {
  uint32_t type;
  uint32_t group_id;
  uint32_t flags;
} RtCallArg;
#define RT_CALL_ARG_ARRAY 0x1
#define RT_CALL_ARG_LVALUE 0x2
// Matches a call of `name` with `args` among the routines of the class `*classId` of
// `*group` (and its ancestors with `ancestors`), seen from the calling class `caller` of
// `callerGroup`: the routine index with the pair moved to where it was found, or
// RT_NO_INDEX. `status`: 0 found; 1 no routine of that name; 2 none with as many
// arguments; 3 none whose parameters take the arguments; 4 a private or protected routine
// out of reach; 5 a reference argument that is no variable; 7 a reference argument of
// another type; 10 several routines match equally well.
RTAPI uint32_t RtDeclareScript(RtSession* session, RtClassGroup** group, uint32_t* classId, const wchar_t* name,
                               int ancestors, const RtCallArg* args, uint32_t count, RtClassGroup* callerGroup,
                               uint32_t caller, int* status);
// The class that declares a global function: 1 with its group and class, 0 for none.
RTAPI int RtFindGlobalFunction(RtSession* session, const wchar_t* name, uint32_t* groupId, uint32_t* classId);
RTAPI int RtSameEventPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               uint32_t returnType, const RtArgDesc* args, uint32_t count);
// Replaces a prototype's arguments and return type.
RTAPI int RtSetScriptPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               uint32_t returnType, const RtArgDesc* args, uint32_t count);
RTAPI int RtSetScriptThrows(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                            const uint16_t* types, uint32_t count);
// 0 fine, 1 differs from the ancestor's only by pass mode, 2 only by return type, 3 only
// by a narrower return type (a class that descends from the ancestor's, or any type where
// the ancestor's is any), 4 only by a class return type of no relation to the ancestor's
// class. Classes are told apart by the class each type names, whichever group declares
// the routine.
RTAPI int RtCheckAgainstAncestor(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                 int event, uint32_t returnType, const RtArgDesc* args, uint32_t count);
RTAPI uint32_t RtFindArgumentIndex(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                                   const wchar_t* name);
RTAPI int RtRegisterGlobalFunction(RtSession* session, RtClassGroup* group, const wchar_t* name, int flags,
                                   uint32_t classId, uint32_t scriptId);
RTAPI int RtRegisterGlobalType(RtSession* session, RtClassGroup* group, const wchar_t* name, int flags, int kind,
                               uint32_t groupId, uint32_t classId, uint32_t code);

// Code blocks: p-code buffers. An instruction is a 16-bit opcode and its operand words
// (RtTypeSizeWords); positions are byte offsets. A line block maps a source line to the
// position of the first instruction emitted for it; the blocks stay in increasing line
// order. The compiler edits the fields directly; the run-time only makes and frees them.
typedef struct RtLineBlock {
  uint16_t line;
  uint16_t position;
} RtLineBlock;
typedef struct RtCodeBlock {
  uint32_t length;    // bytes of code
  uint32_t capacity;  // bytes
  uint32_t growth;    // bytes added at each growth
  KCSUBPOOL sub;
  unsigned char* code;
  int pooled;  // made by RtCreatePcodeBuffer (a body's own block is not)
  RtLineBlock* lines;
  uint32_t line_count;
  uint32_t line_capacity;
  uint32_t line_growth;  // 0: the block keeps no line blocks
  uint32_t change;       // 0 after every change of the code
  uint32_t max_stack;    // the deepest stack the code reaches (set by the optimiser)
} RtCodeBlock;
// The largest a code block may grow to, in bytes.
#define RT_PCODE_LIMIT 0xFFF4u
// A new empty buffer: `initial` words first, then steps of 256 bytes; `growth` is the
// line blocks' step. Null when memory is exhausted.
RTAPI RtCodeBlock* RtCreatePcodeBuffer(RtSession* session, uint32_t initial, uint32_t growth, KCSUBPOOL sub);
// Frees a block made by RtCreatePcodeBuffer; a script body's block is left alone.
RTAPI void RtFreeCodeSubBlock(RtSession* session, RtCodeBlock* block);

// Bodies and variable tables of scripts.
typedef struct RtScriptBody RtScriptBody;
typedef struct RtVariableTable RtVariableTable;
RTAPI RtScriptBody* RtCreateScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId);
RTAPI int RtSetScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                          RtScriptBody* body);
RTAPI int RtSetScriptVariables(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               RtVariableTable* table);
RTAPI int RtAttachScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                             RtScriptBody* body);
// Empties the locals of an existing body for a new compile of it.
RTAPI RtScriptBody* RtReuseScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId);
RTAPI RtVariableTable* RtBodyVariables(RtScriptBody* body);
// Opens a body for compiling: locals go to it until RtCompilerReset. Its code block, or
// null when the script has no body.
RTAPI RtCodeBlock* RtOpenScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId);
RTAPI int RtEndScriptDeclarations(RtSession* session, RtClassGroup* group);
RTAPI RtVariableTable* RtScriptVariableTable(RtSession* session, RtClassGroup* group, uint32_t classId,
                                             uint32_t scriptId);
RTAPI RtVariableTable* RtClassFieldTable(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI RtVariableRecord* RtTableVariable(RtVariableTable* table, uint32_t varId);
// Evaluates a code block of constant instructions (pushes of literals and pooled
// constants, numeric conversions, arithmetic, string concatenation and its release,
// negation, the copies of literals) at compile time: 1 with the one value it leaves in
// `value` (a RtEvalValue), 0 when it holds any other instruction, leaves no single value
// or fails (a division by zero, an overflow of a decimal).
RTAPI int RtEvaluateCodeBlock(RtSession* session, RtClassGroup* group, RtCodeBlock* block, void* value);

// System event tokens: the token's number, -1 when unknown; its prototype.
RTAPI int RtEventTokenId(const wchar_t* token);
RTAPI int RtEventTokenPrototype(int token, uint32_t* argCount, uint32_t* returnType);
RTAPI const wchar_t* RtEventTokenArgument(int token, uint32_t index, uint32_t* type);

// ---- Descriptor holders: name/value texts stored with a class, field, routine or
// argument. The table keeps copies; the caller frees its texts after the call.
typedef struct RtDescriptorTable RtDescriptorTable;
typedef struct RtDescriptorTableOps {
  int (*store)(RtDescriptorTable* table, const wchar_t* name, const wchar_t* value);
  uint32_t (*count)(const RtDescriptorTable* table);
  int (*pair)(const RtDescriptorTable* table, uint32_t index, const wchar_t** name, const wchar_t** value);
} RtDescriptorTableOps;
struct RtDescriptorTable {
  const RtDescriptorTableOps* ops;
};
typedef struct RtDescriptorHolder {
  RtDescriptorTable* table;
  // Forwards a pair to the table.
  int (*store)(struct RtDescriptorHolder* holder, const wchar_t* name, const wchar_t* value);
} RtDescriptorHolder;
RTAPI RtDescriptorHolder* RtClassDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId);
// `field`: counted over the inherited fields first.
RTAPI RtDescriptorHolder* RtFieldDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t field);
RTAPI RtDescriptorHolder* RtRoutineDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId,
                                               uint32_t routine);
RTAPI RtDescriptorHolder* RtArgumentDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId,
                                                uint32_t routine, uint32_t argument);

// ---- Reflection for tools. First/next give an index, RT_NO_INDEX at the end.
// Classes are every entry of the group's class table: declared types, imports of other
// groups' classes (kind RT_CLASS_KIND_IMPORT >> 1) and the source holders (kind
// RT_CLASS_KIND_SOURCE >> 1), whose members are the shared ("_sharsrc") and global
// ("_globsrc") variables. A routine's locals are its arguments, then its locals.

typedef struct RtClassInfo {
  const wchar_t* name;
  uint32_t id;      // RT_TYPE_GROUP | index
  uint32_t flags;   // the entry's flag word
  int kind;         // RT_CLASS_KIND_* >> 1
  uint32_t parent;  // type id, RT_NO_ENTRY none
  uint32_t within;  // type id, RT_NO_ENTRY none
  int scope;        // 0 local, 1 global, 2 system
} RtClassInfo;

typedef struct RtMemberInfo {
  const wchar_t* name;
  uint32_t type;
  uint32_t flags;
  uint32_t modifier;
  int access;  // 0 public, 1 private, 2 protected, 3 system
  int read;
  int write;
  int constant;
  int indirect;
  const void* bounds;          // null for a scalar
  const RtEvalValue* initial;  // the initial value, null for none
} RtMemberInfo;

typedef struct RtRoutineInfo {
  const wchar_t* name;
  int event;
  uint32_t return_type;
  uint32_t arg_count;
  int access;
  int library_kind;
  const wchar_t* library;
  const wchar_t* alias;
  int obsolete;
  const uint16_t* throws_list;
  uint32_t throws_count;
  int has_body;
  uint32_t event_token;  // RT_NO_INDEX none
  int external_event;    // an event declared EXTERNAL: it can only be posted
} RtRoutineInfo;

typedef struct RtArgumentInfo {
  const wchar_t* name;
  uint32_t type;
  int pass_mode;  // 0 value, 1 reference, 3 read-only
  const void* bounds;
} RtArgumentInfo;

typedef struct RtLocalInfo {
  const wchar_t* name;
  uint32_t type;
  uint32_t flags;
  const void* bounds;
  const RtEvalValue* initial;  // the initial value, null for none
} RtLocalInfo;

RTAPI uint32_t RtReflectFirstClass(RtSession* session, RtClassGroup* group);
RTAPI uint32_t RtReflectNextClass(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI int RtReflectClass(RtSession* session, RtClassGroup* group, uint32_t classId, RtClassInfo* info);
RTAPI uint32_t RtReflectFirstMember(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI uint32_t RtReflectNextMember(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t member);
RTAPI int RtReflectMember(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t member,
                          RtMemberInfo* info);
RTAPI uint32_t RtReflectFirstRoutine(RtSession* session, RtClassGroup* group, uint32_t classId);
RTAPI uint32_t RtReflectNextRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine);
RTAPI int RtReflectRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                           RtRoutineInfo* info);
RTAPI uint32_t RtReflectFirstArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine);
RTAPI uint32_t RtReflectNextArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                     uint32_t argument);
RTAPI int RtReflectArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                            uint32_t argument, RtArgumentInfo* info);
RTAPI uint32_t RtReflectFirstLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine);
RTAPI uint32_t RtReflectNextLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                  uint32_t local);
RTAPI int RtReflectLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine, uint32_t local,
                         RtLocalInfo* info);
// The code block of a routine's body, null when the routine has none or no code.
RTAPI const RtCodeBlock* RtReflectRoutineCode(RtSession* session, RtClassGroup* group, uint32_t classId,
                                              uint32_t routine);
// Enumeration values by index: 1 while there is one.
RTAPI int RtReflectEnumValue(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t index,
                             const wchar_t** name, int32_t* value);
// The descriptor pairs of a holder by index: 1 while there is one. A holder that was
// never made has none (the reflection makes none).
RTAPI int RtReflectClassDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t index,
                                   const wchar_t** name, const wchar_t** value);
RTAPI int RtReflectFieldDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t field,
                                   uint32_t index, const wchar_t** name, const wchar_t** value);
RTAPI int RtReflectRoutineDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                     uint32_t index, const wchar_t** name, const wchar_t** value);
RTAPI int RtReflectArgumentDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                      uint32_t argument, uint32_t index, const wchar_t** name, const wchar_t** value);
// The name of any type id as seen from `group`: built-in names, classes, "" for none.
RTAPI const wchar_t* RtTypeNameInGroup(RtSession* session, RtClassGroup* group, uint32_t type);
