// The debug session interface and the debuggee model shared by the debugger libraries
// (kxdebugger.dll for an application in the host's process, kxremotedebug.dll for
// components on an application server) and the hosts that drive them.
//
// Every interface is a plain abstract class whose virtual operations stand in the fixed
// order written here (the slot numbers count the inherited slots). There is no reference
// counting and no interface query. Each object is destroyed through `Destroy`, the
// deleting destructor and last slot of its interface: bit 0 of its flags also frees the
// object's memory (kxcommon's global allocation, so any deliverable may free it). No C++
// destructor is declared virtual, so no compiler-made slots appear in the tables.
//
// Texts are wide and belong to the object (or to the run-time) that returns them; the
// host never frees them. Booleans are int (0 false, anything else true). Small integer
// results are 0 for success and -1 for a refusal; object results are null when nothing
// fits.
#pragma once

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RtSession RtSession;

// Break kinds (IKXX_BreakBase::GetBreakKind). 3 and 4 are not used.
#define KXX_BREAK_ROUTINE 0
#define KXX_BREAK_VARIABLE 1
#define KXX_BREAK_EXCEPTION 2
#define KXX_BREAK_TEMPORARY 5

// Variable kinds (IKXX_Variable::GetVariableKind).
#define KXX_VAR_SIMPLE 0
#define KXX_VAR_OBJECT 1
#define KXX_VAR_ARRAY 2
#define KXX_VAR_EXPRESSION 3
#define KXX_VAR_SHARED_HEADER 4
#define KXX_VAR_INSTANTIATED_TYPE 5

// Scopes (IKXX_Variable::GetScope, the scope hints of watches and variable breakpoints).
// Elements and members carry their parent's scope.
#define KXX_SCOPE_THROWN 0  // the thrown object of an exception stop (as a hint: none)
#define KXX_SCOPE_GLOBAL 1
#define KXX_SCOPE_SHARED 2
#define KXX_SCOPE_LOCAL 3
#define KXX_SCOPE_THIS 4
#define KXX_SCOPE_PARENT 5
#define KXX_SCOPE_WATCH 6
#define KXX_SCOPE_INSTANCE 7

// Origins (IKXX_Variable::GetOrigin).
#define KXX_ORIGIN_SPECIAL 0  // this/parent and their members, listed instances, thrown object, watches
#define KXX_ORIGIN_DIRECT 1   // an entry of a list, a member of a shared header, a plain watch name
#define KXX_ORIGIN_MEMBER 2   // a member of an ordinary object
#define KXX_ORIGIN_ELEMENT 3  // an array element

// Resume codes: set by the stepping operations, returned to the run-time.
#define KXX_RESUME_CONTINUE (-1)
#define KXX_RESUME_STEP_INTO 1
#define KXX_RESUME_STEP_OVER 2
#define KXX_RESUME_STEP_OUT 3
#define KXX_RESUME_RUN_TO_LINE 4
#define KXX_RESUME_STOP (-2)

// Host states (IKXX_DebugHost::OnState).
#define KXX_STATE_RUNNING 4
#define KXX_STATE_STOPPED 5

// Exception break modes (IKXX_DebugSession::SetExceptionBreak); any other value: do not break.
#define KXX_EXCEPTION_BREAK 1
#define KXX_EXCEPTION_INHERIT 2

// The host's debug target record. A session reads these fields and never writes them.
typedef struct KXX_DebugTarget {
  RtSession* session;      // the debugged application's run-time session: every run-time call
  RtSession* run;          // the application run: stop callbacks, stop requests, two global lists
  void* appContext;        // the application context record (kxruntime's RtAppContext)
  void* serviceProvider;   // the host's IServiceProvider (output panes, settings, idle), or null
  const wchar_t* caption;  // the caption of the host's message boxes
} KXX_DebugTarget;

// The creation record the host passes by address to KX_CreateDebugSession: the target
// and one further word the session keeps unchanged (kxremotedebug reads it as the mode).
typedef struct KXX_CreationRecord {
  KXX_DebugTarget* target;
  uint32_t extra;
} KXX_CreationRecord;

// kxremotedebug's creation record: the two words above, then the remote fields.
typedef struct KXX_RemoteCreationRecord {
  KXX_DebugTarget* target;
  uint32_t mode;  // 0 a local run, anything else a remote run
  wchar_t applicationPath[256];
  wchar_t arguments[256];
  wchar_t workingDirectory[256];
  wchar_t hostName[128];
  wchar_t userName[128];
  wchar_t password[128];
  uint32_t port;  // the low 16 bits
  const wchar_t** packageNames;
  const wchar_t** componentNames;  // component i belongs to package i
  uint32_t componentCount;
  wchar_t profileName[128];
} KXX_RemoteCreationRecord;

#ifdef __cplusplus
}  // extern "C"

struct IKXX_DebugSession;
struct IKXX_Type;
struct IKXX_Variable;
struct IKXX_ObjectVariable;
struct IKXX_InstantiatedType;

struct IKXX_DebuggeeBase {
  virtual IKXX_DebugSession* GetSession() = 0;  // 0
};

// ---- Stop reasons and breakpoints.

struct IKXX_BreakBase : IKXX_DebuggeeBase {
  virtual int GetBreakKind() = 0;            // 1
  virtual int Reserved2() = 0;               // 2: 0 in every implementation
  virtual int32_t GetLine() = 0;             // 3
  virtual void Destroy(uint32_t flags) = 0;  // 4
};

struct IKXX_Breakpoint : IKXX_BreakBase {
  virtual int IsEnabled() = 0;         // 5
  virtual int SetEnabled(int on) = 0;  // 6: the new enabled state
  virtual int IsSettable() = 0;        // 7: always true
};

struct IKXX_RoutineBreakpoint : IKXX_Breakpoint {
  virtual int32_t GetPassCount() = 0;                            // 8
  virtual int32_t SetPassCount(int32_t count) = 0;               // 9: the stored count
  virtual const wchar_t* SetCondition(const wchar_t* text) = 0;  // 10: the stored text or null
  virtual const wchar_t* GetCondition() = 0;                     // 11
};

struct IKXX_VariableBreakpoint : IKXX_Breakpoint {
  virtual int IsValid() = 0;  // 8
};

struct IKXX_TempBreak : IKXX_BreakBase {};

struct IKXX_ExceptionBreak : IKXX_TempBreak {
  virtual int IsContinuable() = 0;                        // 5: always true
  virtual int SetHandled() = 0;                           // 6: true
  virtual int IsHandled() = 0;                            // 7
  virtual IKXX_ObjectVariable* GetExceptionObject() = 0;  // 8
};

// ---- Call stack and types.

struct IKXX_StackFrame : IKXX_DebuggeeBase {
  virtual const wchar_t* GetObjectName() = 0;  // 1
  virtual int IsLocal() = 0;                   // 2
  virtual const wchar_t* GetScriptName() = 0;  // 3
  virtual int32_t GetLine() = 0;               // 4
  virtual void Destroy(uint32_t flags) = 0;    // 5
};

struct IKXX_Type : IKXX_DebuggeeBase {
  virtual IKXX_Type* GetAncestor() = 0;         // 1
  virtual int IsClass() = 0;                    // 2
  virtual int IsSystemType() = 0;               // 3
  virtual const wchar_t* GetName() = 0;         // 4
  virtual const wchar_t* GetDisplayName() = 0;  // 5
  virtual void Destroy(uint32_t flags) = 0;     // 6
};

// ---- Variables.

struct IKXX_Variable : IKXX_DebuggeeBase {
  virtual int GetVariableKind() = 0;          // 1
  virtual int GetScope() = 0;                 // 2
  virtual int GetOrigin() = 0;                // 3
  virtual int IsConstant() = 0;               // 4
  virtual int IsError() = 0;                  // 5
  virtual const wchar_t* GetName() = 0;       // 6
  virtual IKXX_Type* GetType() = 0;           // 7
  virtual int IsNull() = 0;                   // 8
  virtual int HasChildren() = 0;              // 9
  virtual const wchar_t* GetValueText() = 0;  // 10
  virtual IKXX_Type* GetDeclaringType() = 0;  // 11
  virtual void Destroy(uint32_t flags) = 0;   // 12
};

struct IKXX_SimpleVariable : IKXX_Variable {
  virtual int CanModify() = 0;                    // 13
  virtual int SetValue(const wchar_t* text) = 0;  // 14
  virtual int SetNull() = 0;                      // 15
  virtual const wchar_t* GetStringData() = 0;     // 16
};

struct IKXX_ArrayVariable : IKXX_Variable {
  virtual int32_t GetDimensionCount() = 0;               // 13
  virtual int32_t GetLowerBound(int32_t dimension) = 0;  // 14
  virtual int32_t GetUpperBound(int32_t dimension) = 0;  // 15
  virtual int32_t GetElementCount() = 0;                 // 16
  virtual IKXX_Variable* GetElement(int32_t index) = 0;  // 17
};

struct IKXX_ObjectVariable : IKXX_Variable {
  virtual int IsInstance() = 0;                                // 13
  virtual int32_t GetMemberCount() = 0;                        // 14
  virtual IKXX_Variable* GetMember(int32_t index) = 0;         // 15
  virtual IKXX_Variable* FindMember(const wchar_t* name) = 0;  // 16
  virtual int GetMemberOrigin() = 0;                           // 17
};

struct IKXX_SharedHeader : IKXX_Variable {
  virtual int32_t GetMemberCount() = 0;                 // 13
  virtual IKXX_Variable* GetMember(int32_t index) = 0;  // 14
};

struct IKXX_InstantiatedType : IKXX_Variable {
  virtual int32_t GetInstanceCount() = 0;                       // 13
  virtual IKXX_ObjectVariable* GetInstance(int32_t index) = 0;  // 14
};

struct IKXX_Expression : IKXX_Variable {};

// ---- The host's callback object, registered with SetHost.

struct IKXX_DebugHost {
  // Called while the application is stopped; returns when the host has chosen how to go
  // on by calling one of the session's resume operations from inside the call.
  virtual int OnBreak(IKXX_BreakBase* reason) = 0;  // 0
  virtual void OnState(int code) = 0;               // 1
};

// ---- The session.

struct IKXX_DebugSession : IKXX_DebuggeeBase {
  virtual void Release() = 0;                                                                       // 1
  virtual KXX_CreationRecord* GetCreationRecord() = 0;                                              // 2
  virtual void SetHost(IKXX_DebugHost* host) = 0;                                                   // 3
  virtual int SignalHost() = 0;                                                                     // 4
  virtual int Stop() = 0;                                                                           // 5
  virtual int Reserved6(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) = 0;                    // 6: 0
  virtual int Reserved7(uintptr_t a, uintptr_t b, uintptr_t c) = 0;                                 // 7: 0
  virtual int Reserved8() = 0;                                                                      // 8: 0
  virtual int Reserved9() = 0;                                                                      // 9: -2
  virtual int Continue() = 0;                                                                       // 10
  virtual int StepKind2() = 0;                                                                      // 11: step over
  virtual int StepKind1() = 0;                                                                      // 12: step into
  virtual int StepKind3() = 0;                                                                      // 13: step out
  virtual int RunToLine(int32_t line) = 0;                                                          // 14
  virtual int SetNextLine(int32_t line) = 0;                                                        // 15
  virtual int32_t GetFrameCount() = 0;                                                              // 16
  virtual IKXX_StackFrame* GetFrame(int32_t index) = 0;                                             // 17
  virtual int32_t GetCurrentFrameIndex() = 0;                                                       // 18
  virtual IKXX_StackFrame* SetCurrentFrame(int32_t index) = 0;                                      // 19
  virtual int32_t GetRoutineBreakpointCount() = 0;                                                  // 20
  virtual IKXX_RoutineBreakpoint* AddRoutineBreakpoint(const wchar_t* location, int32_t line) = 0;  // 21
  virtual IKXX_VariableBreakpoint* AddVariableBreakpoint(const wchar_t* name, int32_t scope) = 0;   // 22
  virtual int RemoveBreakpoint(IKXX_Breakpoint* breakpoint) = 0;                                    // 23
  virtual int IsExecutableLine(const wchar_t* location, int32_t line) = 0;                          // 24
  virtual int32_t RefreshLocals() = 0;                                                              // 25
  virtual IKXX_Variable* GetLocal(int32_t index) = 0;                                               // 26
  virtual int32_t RefreshShared() = 0;                                                              // 27
  virtual IKXX_Variable* GetShared(int32_t index) = 0;                                              // 28
  virtual int32_t RefreshGlobals() = 0;                                                             // 29
  virtual IKXX_Variable* GetGlobal(int32_t index) = 0;                                              // 30
  virtual IKXX_ObjectVariable* GetThisObject() = 0;                                                 // 31
  virtual IKXX_ObjectVariable* GetParentObject() = 0;                                               // 32
  virtual IKXX_Variable* CreateWatch(const wchar_t* text, int32_t scopeHint) = 0;                   // 33
  virtual void ReleaseWatch(IKXX_Variable* watch) = 0;                                              // 34
  virtual int32_t CreateWatches(const wchar_t* const* texts, const int32_t* hints, int32_t count,
                                IKXX_Variable** out) = 0;                // 35
  virtual int32_t RefreshInstances() = 0;                                // 36
  virtual IKXX_InstantiatedType* GetInstances(int32_t index) = 0;        // 37
  virtual IKXX_Type* FindType(const wchar_t* className) = 0;             // 38
  virtual int SetExceptionBreak(const wchar_t* path, int32_t mode) = 0;  // 39
  virtual void Reserved40(uintptr_t a) = 0;                              // 40
  virtual void Destroy(uint32_t flags) = 0;                              // 41
};

// The export of kxdebugger.dll and kxremotedebug.dll: a new session over the creation
// record (null when it cannot be made). The host destroys it with Release.
typedef IKXX_DebugSession*(__cdecl* KXX_CreateDebugSessionFn)(KXX_CreationRecord* record);

#endif  // __cplusplus
