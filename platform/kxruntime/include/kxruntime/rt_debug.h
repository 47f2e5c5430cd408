// The debugging interface of the run-time and its scripted run.
//
// The run-time executes no p-code; a debug session drives the compiled class model with a
// run script instead (RtDebugRun), one statement a line:
//   call CLASS.ROUTINE   a new frame of that routine; its object (`this`) is the latest
//                        instance of CLASS made by `new`, or a new one
//   line N               the frame reaches line N: a stop check (breakpoints, steps)
//   set NAME VALUE       stores VALUE (the debugger's value texts) into the variable NAME
//                        (local, member of `this`, shared, global); watchpoints check
//   new CLASS            a live instance of CLASS (its parent the current object)
//   throw CLASS          an exception object of CLASS is thrown: the exception stop,
//                        then the frame ends
//   return               the frame ends
// Blank lines and lines starting with "#" are skipped. The executable lines of a routine
// are the line blocks the compiler wrote for it.
//
// Records are packed little-endian layouts; handles are 32-bit: a class handle holds the
// class group id in bits 0-15 and the class id in bits 16-31 (RT_NO_ENTRY in the high
// half: no class). Objects are small nonzero numbers. Records and texts handed out are in
// the session's pool (RtSessionFree) unless said otherwise.
#pragma once

#include "kxruntime/rt_base.h"

#define RT_CLASS_HANDLE(group, cls) (((uint32_t)(cls) << 16) | ((uint32_t)(group)&0xFFFFu))
#define RT_HANDLE_GROUP(handle) ((uint32_t)(handle)&0xFFFFu)
#define RT_HANDLE_CLASS(handle) ((uint32_t)(handle) >> 16)
#define RT_NO_CLASS_HANDLE 0xC0000000u

// Stop codes of a stop record; any other code is an armed breakpoint's own.
#define RT_STOP_STEP 0x7FFFFFFFu
#define RT_STOP_RUN_TO 0x7FFFFFFEu
#define RT_STOP_EXCEPTION 0x7FFFFFFDu
#define RT_STOP_WATCH 0x7FFFFFFCu

// Value item information bits.
#define RT_VI_NULL 0x0001u
#define RT_VI_ARRAY 0x2000u
#define RT_VI_CLASS(info) (((info) >> 10) & 7u)

// The system type RtClassSystemType answers for classes that take no breakpoints.
#define RT_SYSTYPE_NO_BREAKPOINTS 16648u

#pragma pack(push, 1)
typedef struct RtValueItem {
  uint32_t value;  // the value of small kinds, else a pointer to the value's data
  uint16_t info;
  uint16_t type;  // simple kinds below 0x4000, class ids from there
} RtValueItem;

// A variable as the debugging interface describes it (74 bytes).
typedef struct RtDebugVariable {
  uint16_t id;               // 0
  const wchar_t* name;       // 2
  uint32_t classHandle;      // 6: the variable's type
  RtValueItem item;          // 10
  const wchar_t* message;    // 18
  uint32_t memberKind;       // 22
  uint32_t storage;          // 26: 1 global, 2 shared, 3 local, 4 member (0 for elements)
  uint32_t declaredType;     // 30: the declared type id
  uint8_t flags;             // 34: bit 0 constant, bit 1 indirect, bit 5 hidden member
  uint8_t reserved35[3];     // 35
  const wchar_t* storeName;  // 38: indirect variables: the storing function
  uint32_t reserved42;       // 42
  uint32_t container;        // 46: frame level, object, class handle or group id
  uint32_t reserved50;       // 50
  uint32_t element;          // 54: 1 in array elements
  uint32_t elementIndex;     // 58: array elements: the 1-based linear index
  uint32_t reserved62;       // 62
  const wchar_t* elementFn;  // 66: indirect arrays: the element function
  const wchar_t* countFn;    // 70: indirect arrays: the count function
} RtDebugVariable;

// Stop and breakpoint records share their layout (38 bytes): the record of an armed
// breakpoint is the stop record of its stops. An armed breakpoint's code is its own
// (1, 2, ... in the order they were armed); a record made from a server's location
// keeps that location's flags and address.
typedef struct RtStopRecord {
  uint32_t classHandle;      // 0
  uint16_t scriptId;         // 4
  int32_t line;              // 6
  const wchar_t* condition;  // 10: "NAME=TEXT" or null
  int32_t passCount;         // 14
  int32_t hits;              // 18
  uint32_t watchId;          // 22
  uint32_t code;             // 26
  uint32_t flags;            // 30: the location's flags
  uint32_t address;          // 34: the location's address
} RtStopRecord;

// A call-stack frame (10 bytes).
typedef struct RtFrameRecord {
  uint32_t classHandle;
  uint16_t scriptId;
  int32_t line;
} RtFrameRecord;

// Bounds of an array: the element block, the dimension count, then per dimension the
// upper and the lower bound.
typedef struct RtBoundsRecord {
  void* elements;
  int32_t dims;
  int32_t pairs[1];  // upper, lower of each dimension
} RtBoundsRecord;

// Lists of classes with live instances and of a class's instances: first node, last
// node, cursor, then (classes) the count at 20. A node holds the next node at 4 and its
// datum at 8.
typedef struct RtListNode {
  uint32_t reserved;
  struct RtListNode* next;
  uint32_t datum;
} RtListNode;
typedef struct RtNodeList {
  RtListNode* first;
  RtListNode* last;
  RtListNode* cursor;
  uint32_t reserved[2];
  uint32_t count;
} RtNodeList;
#pragma pack(pop)

// The application context record: the class group of the application.
typedef struct RtAppContext {
  uint32_t groupId;
} RtAppContext;

typedef int(__cdecl* RtStopCallback)(RtStopRecord* record, void* context);  // the resume code
typedef int(__cdecl* RtWatchLostCallback)(uint32_t watchId, void* context);

// ---- Debug mode and callbacks.

// `table`: the stop callback and the watch-lost callback (copied). Debugging becomes active.
RTAPI void RtSetDebugCallbacks(RtSession* run, void* const* table, void* context);
// The context the callbacks were registered with, null for none.
RTAPI void* RtDebugCallbackContext(RtSession* run);
RTAPI void RtEndDebugSession(RtSession* session);
RTAPI int RtDebugActive(RtSession* session);
RTAPI int RtDebugRequest(RtSession* session);
RTAPI void RtSetDebugRequest(RtSession* session, int value);
RTAPI void RtSetDebugMode(RtSession* session, int on);
RTAPI int RtDebugMode(RtSession* session);
// The step mode a remote session last asked its server for (1, 2, 3 the step kinds, 4 run
// to a line); 0 before any.
RTAPI void RtSetStepMode(RtSession* session, int mode);
RTAPI int RtStepMode(RtSession* session);
RTAPI void RtRequestStop(RtSession* run, int on);
RTAPI int RtStopRequested(RtSession* run);
RTAPI void RtSetRunToLine(RtSession* session, int32_t line);
// Moves execution of the innermost frame to `line`: 1, or 0 outside a stop.
RTAPI int RtSetNextLine(RtSession* session, int32_t line);
RTAPI void RtSetErrorWord(RtSession* session, uint32_t value);
RTAPI uint32_t RtGetErrorWord(RtSession* session);
RTAPI void RtSetEvaluationAllowed(RtSession* session, int allowed);
RTAPI int RtEvaluationAllowed(RtSession* session);

// ---- Lines, breakpoints, watchpoints.

RTAPI int RtIsExecutableLine(RtSession* session, uint32_t classHandle, uint32_t scriptId, int32_t line);
// The first executable line at or after `line`, -1 when none follows.
RTAPI int32_t RtNextExecutableLine(RtSession* session, uint32_t classHandle, uint32_t scriptId, int32_t line);
// on 1: arms a breakpoint at the next executable line and returns its record; on 0:
// disarms the breakpoint at that place (null).
RTAPI RtStopRecord* RtArmLineBreakpoint(RtSession* session, int on, uint32_t classHandle, uint32_t scriptId,
                                        int32_t line, int32_t passCount, const wchar_t* condition, int flags);
// A watch on the variable of `record`: its id (nonzero), 0 when refused. `kind` 0 local,
// 1 global, 2 shared, 3 member (the record's storage field wins when set). A record of
// storage RT_STORAGE_REMOTE names a variable of another process (a server's): the watch
// is kept by its id only and no change here fires it.
#define RT_STORAGE_REMOTE 5u
RTAPI uint32_t RtSetWatchpoint(RtSession* session, const RtDebugVariable* record, int kind, int a, int b);
RTAPI void RtClearWatchpoint(RtSession* session, uint32_t watchId);
// The watch of a watch number (the id RtSetWatchpoint gave), 0 when there is none.
RTAPI uint32_t RtWatchpointByIndex(RtSession* run, uint32_t number);
// The armed breakpoint records in the order they were armed: null past the last.
RTAPI RtStopRecord* RtArmedBreakpoint(RtSession* run, int index);

// ---- Locations in a server's terms: a class name, a routine name ("ROUTINE" or the frame
// name "ROUTINE(TYPE, TYPE)", letter case ignored), a line, the flags and an address.

// Fills `record` with the place a location names. Its code is RT_STOP_EXCEPTION when the
// flags are RT_STOP_EXCEPTION (the server stopped on a thrown exception), else
// RT_STOP_STEP. 0, or -1 when the run-time knows no such class or routine.
RTAPI int RtSetBreakpoint(RtSession* run, const wchar_t* objectName, const wchar_t* scriptName, int32_t line,
                          uint32_t flags, uint32_t address, RtStopRecord* record);
// The location of a stop or breakpoint record: the class name and the frame name (pool
// texts, RtSessionFree), the line, the flags (an armed breakpoint's code, which the server
// passes back with the stops on it) and the address. 0, or -1 for an unknown place.
RTAPI int RtGetBreakpointLocation(RtSession* session, const RtStopRecord* record, wchar_t** objectName,
                                  wchar_t** scriptName, int32_t* line, uint32_t* flags, uint32_t* address);

// ---- Call stack.

RTAPI RtFrameRecord* RtDebugCurrentFrame(RtSession* session);
RTAPI int RtStackUp(RtSession* session, int levels);
RTAPI int RtStackDown(RtSession* session, int levels);

// ---- Classes.

RTAPI uint32_t RtFindClassByName(RtSession* session, const wchar_t* name, uint32_t* handle);
RTAPI uint32_t RtNormalizeClassHandle(RtSession* session, uint32_t handle);
// The ancestor's handle (RT_NO_CLASS_HANDLE for none).
RTAPI uint32_t RtNextClass(RtSession* session, uint32_t handle);
RTAPI uint16_t RtClassSystemType(RtSession* session, uint32_t handle);
RTAPI int RtIsDescendantOf(RtSession* session, uint32_t ancestor, uint32_t handle);
RTAPI uint32_t RtApplicationClass(RtSession* session);
// The name of a class id of the run's group.
RTAPI const wchar_t* RtInstanceClassName(RtSession* session, uint32_t classId);
// A class named by the start of `text` (a class name, maybe followed by blanks): its handle,
// the name copied into `buffer` (128 characters).
RTAPI uint32_t RtFindClassFromText(RtSession* session, const wchar_t* text, wchar_t* buffer);
// The class id of a class by name (0xFFFF none); `kind` a system class its class descends from.
RTAPI uint32_t RtFindClassId(RtSession* session, int flags, const wchar_t* name, uint32_t kind);
// The handle of class id `id` (as RtFindClassId gave it) of the class named `name`: the
// group of that class in the low 16 bits, the id in the high; RT_NO_CLASS_HANDLE when the
// name finds no class or one of another id (0xFFFF included).
RTAPI uint32_t RtMakeClassHandle(RtSession* session, const wchar_t* name, uint32_t id);

// ---- Values.

RTAPI const RtValueItem* RtVariableValueItem(RtSession* session, uint32_t owner, const RtDebugVariable* record);
RTAPI const void* RtValueDataPtr(RtSession* session, const RtValueItem* item);
// Numbers in decimal (doubles %.15g), booleans true/false, dates yyyy-mm-dd, datetimes with
// " hh:mm:ss", times hh:mm:ss, strings as they are: 1, or 0 when the value has no text.
RTAPI int RtFormatValue(RtSession* session, const RtValueItem* item, wchar_t* buffer, int capacity);
RTAPI int RtIsObjectValue(RtSession* session, const RtValueItem* item);
RTAPI uint32_t RtObjectClass(RtSession* session, uint32_t object);
RTAPI RtBoundsRecord* RtArrayBounds(RtSession* session, const RtValueItem* item);
RTAPI RtValueItem* RtDebugElementAt(RtSession* session, void* elements, uint32_t index);
RTAPI int32_t RtArrayElementIndex(RtSession* session, int32_t dims, const int32_t* pairs, const int32_t* subscripts);
RTAPI void* RtDebugNewArray(RtSession* session, uint32_t bounds, int flags);
RTAPI RtValueItem* RtDebugArraySlot(RtSession* session, void* array, uint32_t index);
// Calls a method of an object: 1 when it ran. The scripted run has no method bodies to run;
// a host session's application answers its own routines (rt_host_session.h).
RTAPI int RtInvokeMethod(RtSession* session, const wchar_t* name, uint32_t classHandle, uint32_t object, uint32_t a,
                         uint32_t b, RtValueItem* args, int count, int c, int wantResult);
RTAPI const RtValueItem* RtDebugCallResult(RtSession* session);
RTAPI uint32_t RtCurrentException(RtSession* session);
RTAPI void RtSetCurrentException(RtSession* session, uint32_t object);
RTAPI void RtClearException(RtSession* session);

// ---- Stores.

RTAPI int RtAssignLocal(RtSession* session, uint32_t varId, const RtValueItem* item);
RTAPI int RtAssignGroupVariable(RtSession* session, uint32_t groupId, uint32_t varId, const RtValueItem* item);
RTAPI int RtAssignLocalElement(RtSession* session, uint32_t varId, uint32_t index, const RtValueItem* item);
RTAPI int RtAssignSharedElement(RtSession* session, uint32_t groupId, uint32_t varId, uint32_t index,
                                const RtValueItem* item);
RTAPI int RtAssignMemberElement(RtSession* session, uint32_t owner, uint32_t varId, uint32_t index,
                                const RtValueItem* item);
RTAPI int RtAssignInstanceVariable(RtSession* session, uint32_t owner, uint32_t varId, const RtValueItem* item);
RTAPI void RtMemberChanged(RtSession* session, uint32_t owner, uint32_t varId, int flags);

// ---- Variable lists and look-ups (records in the pool; arrays of records freed at once).

RTAPI RtDebugVariable* RtListLocals(RtSession* session, int* count);
RTAPI RtDebugVariable* RtListWindowVariables(RtSession* session, int* count);
RTAPI RtDebugVariable* RtListMenuVariables(RtSession* session, int* count);
// shared 1: the shared variables of the class `handle`; global 1: the globals of group `handle`.
RTAPI RtDebugVariable* RtListVariablesOfScope(RtSession* session, uint32_t handle, int shared, int global, int* count);
RTAPI RtDebugVariable* RtListObjectMembers(RtSession* session, uint32_t object, int* count, int flags);
// The application object of the context's group, null when there is none.
RTAPI RtDebugVariable* RtFindApplicationVariable(RtSession* session, const RtAppContext* context);
RTAPI RtDebugVariable* RtFindLocalVariable(RtSession* session, const wchar_t* name);
RTAPI RtDebugVariable* RtFindGlobalVariable(RtSession* session, const wchar_t* name);
RTAPI RtDebugVariable* RtFindSharedVariable(RtSession* session, uint32_t classId, const wchar_t* name);
RTAPI RtDebugVariable* RtResolveDebugSymbol(RtSession* session, uint32_t object, const wchar_t* name);
// "this" or "parent": a record whose container (offset 46) is the object.
RTAPI RtDebugVariable* RtFindSpecialVariable(RtSession* session, const wchar_t* name);
RTAPI uint32_t RtCurrentObject(RtSession* session);
RTAPI uint32_t RtParentObject(RtSession* session, uint32_t object);
RTAPI RtNodeList* RtListInstantiatedClasses(RtSession* session);
RTAPI void RtFreeClassList(RtSession* session, RtNodeList* list);
RTAPI RtNodeList* RtListClassInstances(RtSession* session, uint32_t classId);
RTAPI void RtTouchInstance(RtSession* session, uint32_t object);

// The stand-in evaluator: numbers, scalar names and + - * / ( ). 1 with the result, 0
// when the text is no such expression.
RTAPI int RtEvaluateExpression(RtSession* session, const wchar_t* text, RtValueItem* result);

// ---- The scripted run.

typedef struct RtDebugRunResult {
  int lastResume;  // the resume code of the last stop (0 when none)
  int errorLine;   // the `line` whose number is not executable, 0 for none
  int scriptLine;  // the run script's line that failed, 0 for none
  int stopped;     // 1 when the run was stopped (resume -2 or a stop request)
} RtDebugRunResult;
// Plays `script` over the classes of group `groupId`: 1 when it ran to its end or was
// stopped, 0 when a statement failed (errorLine or scriptLine set).
RTAPI int RtDebugRun(RtSession* session, uint32_t groupId, const wchar_t* script, RtDebugRunResult* result);
