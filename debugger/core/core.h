// The local debugging core: the debug session over the run-time's debugging interface
// and the debuggee objects it hands out.
//
// Objects live in kxcommon's global allocation (Make, and Destroy with flag bit 0), so a
// host or another debugger library may free what this one made. Texts live in the
// run-time session's pool.
#pragma once

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxdebugger/kxdebug.h"
#include "kxruntime/rt_debug.h"

namespace kxdbg {

class CKXX_DebugSession;
class CKXX_Type;

template <class T, class... Args>
T* Make(Args&&... args) {
  void* memory = KcNew(sizeof(T));
  if (!memory) return nullptr;
  try {
    return new (memory) T(std::forward<Args>(args)...);
  } catch (...) {
    KcDelete(memory);
    return nullptr;
  }
}

// Runs an object's destructor and, with bit 0 of `flags`, frees its memory.
template <class T>
void DestroyObject(T* object, uint32_t flags) {
  object->~T();
  if (flags & 1) KcDelete(object);
}

// Pool texts of the run-time session.
wchar_t* PoolCopy(RtSession* session, const wchar_t* text);
void PoolFree(RtSession* session, const void* text);
int CompareNoCase(const wchar_t* a, const wchar_t* b);
// The label of the element at a 0-based linear index of an array with `dims` (upper, lower)
// bound pairs: "[1, 2]" (at most 127 characters).
std::wstring ElementLabel(int32_t dims, const int32_t* pairs, int32_t index);

// The exception settings: "Korlang/" followed by a class name gives the name ("" sets
// the default mode); null for any other path.
const wchar_t* ExceptionClassName(const wchar_t* path);
using ExceptionModes = std::vector<std::pair<IKXX_Type*, int32_t>>;
// Sets or changes a type's mode, KXX_EXCEPTION_INHERIT removes it: 0, or -1 without memory.
int SetExceptionMode(ExceptionModes& modes, IKXX_Type* type, int32_t mode);

// ---- Types and frames.

class CKXX_Type final : public IKXX_Type {
 public:
  CKXX_Type(CKXX_DebugSession* session, uint32_t handle) : session_(session), handle_(handle) {}
  IKXX_DebugSession* GetSession() override;
  IKXX_Type* GetAncestor() override;
  int IsClass() override;
  int IsSystemType() override;
  const wchar_t* GetName() override;
  const wchar_t* GetDisplayName() override { return GetName(); }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  uint32_t Handle() const { return handle_; }

 private:
  CKXX_DebugSession* session_;
  uint32_t handle_;
};

class CKXX_StackFrame final : public IKXX_StackFrame {
 public:
  CKXX_StackFrame(CKXX_DebugSession* session, const RtFrameRecord& record);
  ~CKXX_StackFrame();
  IKXX_DebugSession* GetSession() override;
  const wchar_t* GetObjectName() override;
  int IsLocal() override { return local_; }
  const wchar_t* GetScriptName() override;
  int32_t GetLine() override { return line_; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  void SetLine(int32_t line);
  uint32_t ClassHandle() const { return classHandle_; }
  uint32_t ScriptId() const { return scriptId_; }

 private:
  CKXX_DebugSession* session_;
  int32_t line_;
  int local_ = 1;
  wchar_t* objectName_ = nullptr;
  wchar_t* scriptName_ = nullptr;
  uint32_t classHandle_;
  uint16_t scriptId_;
};

// ---- Variables.

// The run-time's record and the session's own six fields.
struct VarRecord {
  RtDebugVariable rt{};
  wchar_t* display = nullptr;
  uint32_t owner = 0;
  CKXX_DebugSession* session = nullptr;
  wchar_t* text = nullptr;  // the cached value text
  int scope = 0;
  int origin = 0;
};

// Makes the variable object a record calls for (array, object or simple).
IKXX_Variable* MakeVariable(CKXX_DebugSession* session, const RtDebugVariable& record, uint32_t owner, int scope,
                            int origin, const wchar_t* display = nullptr);

// What simple, array and object variables share.
template <class I>
class VariableBase : public I {
 public:
  VariableBase(CKXX_DebugSession* session, const RtDebugVariable& record, uint32_t owner, int scope, int origin);
  ~VariableBase();
  IKXX_DebugSession* GetSession() override;
  int GetScope() override { return v_.scope; }
  int GetOrigin() override { return v_.origin; }
  int IsConstant() override { return 0; }
  int IsError() override { return 0; }
  const wchar_t* GetName() override { return v_.display ? v_.display : v_.rt.name; }
  IKXX_Type* GetType() override;
  int IsNull() override { return (v_.rt.item.info & RT_VI_NULL) ? 1 : 0; }
  const wchar_t* GetValueText() override;
  IKXX_Type* GetDeclaringType() override;

  void SetDisplayName(const wchar_t* name);
  VarRecord& Record() { return v_; }
  RtSession* Rt() const;
  // The value item: the record's own, or the run-time's for an indirect variable.
  const RtValueItem* Item();

 protected:
  VarRecord v_;
};

class CKXX_SimpleVariable final : public VariableBase<IKXX_SimpleVariable> {
 public:
  using VariableBase::VariableBase;
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int GetVariableKind() override { return KXX_VAR_SIMPLE; }
  int IsConstant() override { return (v_.rt.flags & 1) ? 1 : 0; }
  int HasChildren() override { return 0; }
  int CanModify() override;
  int SetValue(const wchar_t* text) override;
  int SetNull() override;
  const wchar_t* GetStringData() override;

 private:
  int StoreItem(const RtValueItem& item);
};

class CKXX_ArrayVariable final : public VariableBase<IKXX_ArrayVariable> {
 public:
  using VariableBase::VariableBase;
  ~CKXX_ArrayVariable();
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int GetVariableKind() override { return KXX_VAR_ARRAY; }
  int HasChildren() override { return !IsNull() && GetElementCount() > 0; }
  int32_t GetDimensionCount() override;
  int32_t GetLowerBound(int32_t dimension) override;
  int32_t GetUpperBound(int32_t dimension) override;
  int32_t GetElementCount() override;
  IKXX_Variable* GetElement(int32_t index) override;

 private:
  int32_t Bound(int32_t dimension, bool upper);
  std::vector<IKXX_Variable*> children_;
};

class CKXX_ObjectVariable : public VariableBase<IKXX_ObjectVariable> {
 public:
  using VariableBase::VariableBase;
  ~CKXX_ObjectVariable();
  int GetVariableKind() override { return KXX_VAR_OBJECT; }
  int HasChildren() override { return !IsNull() && IsInstance() && GetMemberCount() > 0; }
  int IsInstance() override;
  int32_t GetMemberCount() override;
  IKXX_Variable* GetMember(int32_t index) override;
  IKXX_Variable* FindMember(const wchar_t* name) override;
  int GetMemberOrigin() override { return KXX_ORIGIN_MEMBER; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }

 private:
  uint32_t Object();
  std::vector<IKXX_Variable*> members_;
  int32_t count_ = -1;
};

class CKXX_SpecialObjectVariable final : public CKXX_ObjectVariable {
 public:
  using CKXX_ObjectVariable::CKXX_ObjectVariable;
  int GetMemberOrigin() override { return KXX_ORIGIN_SPECIAL; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
};

class CKXX_SharedHeader final : public IKXX_SharedHeader {
 public:
  CKXX_SharedHeader(CKXX_DebugSession* session, IKXX_Type* type, IKXX_Type* listed)
      : session_(session), type_(type), listed_(listed) {}
  ~CKXX_SharedHeader();
  IKXX_DebugSession* GetSession() override;
  int GetVariableKind() override { return KXX_VAR_SHARED_HEADER; }
  int GetScope() override { return KXX_SCOPE_SHARED; }
  int GetOrigin() override { return KXX_ORIGIN_DIRECT; }
  int IsConstant() override { return 0; }
  int IsError() override { return 0; }
  const wchar_t* GetName() override { return listed_ ? listed_->GetName() : nullptr; }
  IKXX_Type* GetType() override { return type_; }
  int IsNull() override { return 0; }
  int HasChildren() override { return GetMemberCount() > 0; }
  const wchar_t* GetValueText() override { return nullptr; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int32_t GetMemberCount() override;
  IKXX_Variable* GetMember(int32_t index) override;

 private:
  CKXX_DebugSession* session_;
  IKXX_Type* type_;
  IKXX_Type* listed_;
  std::vector<IKXX_Variable*> members_;
  int32_t count_ = -1;
};

class CKXX_InstantiatedType final : public IKXX_InstantiatedType {
 public:
  CKXX_InstantiatedType(CKXX_DebugSession* session, uint16_t classId) : session_(session), classId_(classId) {}
  ~CKXX_InstantiatedType();
  IKXX_DebugSession* GetSession() override;
  int GetVariableKind() override { return KXX_VAR_INSTANTIATED_TYPE; }
  int GetScope() override { return KXX_SCOPE_INSTANCE; }
  int GetOrigin() override { return KXX_ORIGIN_DIRECT; }
  int IsConstant() override { return 0; }
  int IsError() override { return 0; }
  const wchar_t* GetName() override;
  IKXX_Type* GetType() override { return nullptr; }
  int IsNull() override { return 0; }
  int HasChildren() override { return GetInstanceCount() > 0; }
  const wchar_t* GetValueText() override { return nullptr; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int32_t GetInstanceCount() override;
  IKXX_ObjectVariable* GetInstance(int32_t index) override;

 private:
  CKXX_DebugSession* session_;
  uint16_t classId_;
  std::vector<IKXX_ObjectVariable*> instances_;
  int32_t count_ = -1;
};

class CKXX_Expression final : public IKXX_Expression {
 public:
  CKXX_Expression(CKXX_DebugSession* session, const wchar_t* text, const wchar_t* value);
  ~CKXX_Expression();
  IKXX_DebugSession* GetSession() override;
  int GetVariableKind() override { return KXX_VAR_EXPRESSION; }
  int GetScope() override { return KXX_SCOPE_WATCH; }
  int GetOrigin() override { return KXX_ORIGIN_SPECIAL; }
  int IsConstant() override { return 0; }
  int IsError() override { return value_ ? 0 : 1; }
  const wchar_t* GetName() override { return text_; }
  IKXX_Type* GetType() override { return nullptr; }
  int IsNull() override { return 0; }
  int HasChildren() override { return 0; }
  const wchar_t* GetValueText() override { return value_; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }

 private:
  CKXX_DebugSession* session_;
  wchar_t* text_;
  wchar_t* value_;
};

// ---- Stop reasons and breakpoints.

class CKXX_RoutineBreakpoint final : public IKXX_RoutineBreakpoint {
 public:
  CKXX_RoutineBreakpoint(CKXX_DebugSession* session, uint32_t handle, uint32_t script, int32_t line)
      : session_(session), classHandle_(handle), scriptId_(static_cast<uint16_t>(script)), line_(line) {}
  ~CKXX_RoutineBreakpoint();
  IKXX_DebugSession* GetSession() override;
  int GetBreakKind() override { return KXX_BREAK_ROUTINE; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return line_; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int IsEnabled() override { return enabled_; }
  int SetEnabled(int on) override;
  int IsSettable() override { return 1; }
  int32_t GetPassCount() override { return passCount_; }
  int32_t SetPassCount(int32_t count) override;
  const wchar_t* SetCondition(const wchar_t* text) override;
  const wchar_t* GetCondition() override { return condition_; }

  RtStopRecord* Armed() const { return armed_; }
  bool SamePlace(uint32_t handle, uint32_t script, int32_t line) const {
    return classHandle_ == handle && scriptId_ == script && line_ == line;
  }
  int removal = 0;  // 0 idle, 1 busy, 2 removal requested while busy

 private:
  CKXX_DebugSession* session_;
  RtStopRecord* armed_ = nullptr;
  uint32_t classHandle_;
  uint16_t scriptId_;
  int32_t line_;
  const wchar_t* condition_ = nullptr;
  int32_t passCount_ = 0;
  int enabled_ = 0;
};

class CKXX_VariableBreakpoint final : public IKXX_VariableBreakpoint {
 public:
  CKXX_VariableBreakpoint(CKXX_DebugSession* session, wchar_t* name, int32_t scope)
      : session_(session), name_(name), scope_(scope) {}
  ~CKXX_VariableBreakpoint();
  IKXX_DebugSession* GetSession() override;
  int GetBreakKind() override { return KXX_BREAK_VARIABLE; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return 0; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int IsEnabled() override { return enabled_; }
  int SetEnabled(int on) override;
  int IsSettable() override { return 1; }
  int IsValid() override { return valid_; }

  uint32_t WatchId() const { return watchId_; }
  const wchar_t* Name() const { return name_; }
  int32_t Scope() const { return scope_; }
  void Lost() {
    SetEnabled(0);
    valid_ = 0;
  }
  int removal = 0;

 private:
  CKXX_DebugSession* session_;
  uint32_t watchId_ = 0;
  int enabled_ = 0;
  wchar_t* name_;
  int32_t scope_;
  int valid_ = 1;
};

class CKXX_TempBreak final : public IKXX_TempBreak {
 public:
  CKXX_TempBreak(CKXX_DebugSession* session, RtStopRecord* record) : session_(session), record_(record) {}
  IKXX_DebugSession* GetSession() override;
  int GetBreakKind() override { return KXX_BREAK_TEMPORARY; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return record_->line; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }

 private:
  CKXX_DebugSession* session_;
  RtStopRecord* record_;
};

class CKXX_ExceptionBreak final : public IKXX_ExceptionBreak {
 public:
  CKXX_ExceptionBreak(CKXX_DebugSession* session, RtStopRecord* record, IKXX_ObjectVariable* object)
      : session_(session), record_(record), object_(object) {}
  ~CKXX_ExceptionBreak() {
    if (object_) object_->Destroy(1);
  }
  IKXX_DebugSession* GetSession() override;
  int GetBreakKind() override { return KXX_BREAK_EXCEPTION; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return record_->line; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int IsContinuable() override { return 1; }
  int SetHandled() override {
    handled_ = 1;
    return 1;
  }
  int IsHandled() override { return handled_; }
  IKXX_ObjectVariable* GetExceptionObject() override { return object_; }

 private:
  CKXX_DebugSession* session_;
  RtStopRecord* record_;
  IKXX_ObjectVariable* object_;
  int handled_ = 0;
};

// ---- Watch paths.

// Resolves a watch path (lower-cased on the way) into `record`; 0, or the parser's error
// code (10221 unresolved, 10239 bad character, 10240 a name missing, 10241 the text ends
// inside a subscript list or a list holds more than 250 subscripts).
struct PathResult {
  RtDebugVariable record{};
  uint32_t owner = 0;
  int scope = 0;
  int origin = 1;
};
int ResolvePath(CKXX_DebugSession* session, const wchar_t* text, int hint, PathResult& result);

// The lookups behind a watch path: the first name (with the scope hint and the class
// qualifier the path gave), a member after ".", an element of subscripts. Each fills
// `out` and answers false when the path does not resolve there.
class PathLookup {
 public:
  PathResult out;
  int hint = 0;
  std::wstring className;  // the class of a "CLASS::" qualifier
  uint32_t kind = 0;       // the class kind of its kind word, 0 for none
  virtual bool First(const std::wstring& name) = 0;
  virtual bool Member(const std::wstring& name) = 0;
  virtual bool Element(const std::vector<int32_t>& subscripts) = 0;

 protected:
  ~PathLookup() = default;
};
// Parses a watch path over `lookup` (0 or a code as ResolvePath gives).
int ParsePath(PathLookup& lookup, const wchar_t* text, int hint);
// The text without blanks at either end.
std::wstring TrimBlanks(const std::wstring& text);
// A watch text as the session reads it: copied into the run-time session's pool and
// trimmed there; empty for none.
std::wstring WatchText(RtSession* session, const wchar_t* source);
// The "For WORD CLASS" form of a watch text: the word (at most `limit` characters) and the
// handle of the class the run-time finds in the rest; false when the text is no such form.
bool SharedHeaderForm(RtSession* session, const std::wstring& text, size_t limit, std::wstring* word, uint32_t* handle);
// The part of a watch text after its first blank (a declaration's type word), or the whole
// text when there is none or the word before the blank ends with an operator.
std::wstring WatchCandidate(const std::wstring& text);

// ---- The session.

class CKXX_DebugSession final : public IKXX_DebugSession {
 public:
  explicit CKXX_DebugSession(const KXX_CreationRecord& record);
  ~CKXX_DebugSession();

  IKXX_DebugSession* GetSession() override { return this; }
  void Release() override;
  KXX_CreationRecord* GetCreationRecord() override { return &record_; }
  void SetHost(IKXX_DebugHost* host) override { host_ = host; }
  int SignalHost() override;
  int Stop() override;
  int Reserved6(uintptr_t, uintptr_t, uintptr_t, uintptr_t) override { return 0; }
  int Reserved7(uintptr_t, uintptr_t, uintptr_t) override { return 0; }
  int Reserved8() override { return 0; }
  int Reserved9() override { return -2; }
  int Continue() override;
  int StepKind2() override;
  int StepKind1() override;
  int StepKind3() override;
  int RunToLine(int32_t line) override;
  int SetNextLine(int32_t line) override;
  int32_t GetFrameCount() override { return static_cast<int32_t>(frames_.size()); }
  IKXX_StackFrame* GetFrame(int32_t index) override;
  int32_t GetCurrentFrameIndex() override { return selected_; }
  IKXX_StackFrame* SetCurrentFrame(int32_t index) override;
  int32_t GetRoutineBreakpointCount() override { return static_cast<int32_t>(routineBreaks_.size()); }
  IKXX_RoutineBreakpoint* AddRoutineBreakpoint(const wchar_t* location, int32_t line) override;
  IKXX_VariableBreakpoint* AddVariableBreakpoint(const wchar_t* name, int32_t scope) override;
  int RemoveBreakpoint(IKXX_Breakpoint* breakpoint) override;
  int IsExecutableLine(const wchar_t* location, int32_t line) override;
  int32_t RefreshLocals() override;
  IKXX_Variable* GetLocal(int32_t index) override;
  int32_t RefreshShared() override;
  IKXX_Variable* GetShared(int32_t index) override;
  int32_t RefreshGlobals() override;
  IKXX_Variable* GetGlobal(int32_t index) override;
  IKXX_ObjectVariable* GetThisObject() override;
  IKXX_ObjectVariable* GetParentObject() override;
  IKXX_Variable* CreateWatch(const wchar_t* text, int32_t scopeHint) override;
  void ReleaseWatch(IKXX_Variable* watch) override;
  int32_t CreateWatches(const wchar_t* const* texts, const int32_t* hints, int32_t count, IKXX_Variable** out) override;
  int32_t RefreshInstances() override;
  IKXX_InstantiatedType* GetInstances(int32_t index) override;
  IKXX_Type* FindType(const wchar_t* className) override;
  int SetExceptionBreak(const wchar_t* path, int32_t mode) override;
  void Reserved40(uintptr_t) override {}
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }

  // The run-time handles of the debug target record.
  RtSession* Rt() const { return record_.target ? record_.target->session : nullptr; }
  RtSession* Run() const { return record_.target ? record_.target->run : nullptr; }
  // The cached type of a class handle, made on first use.
  IKXX_Type* TypeOf(uint32_t handle);
  IKXX_ObjectVariable* MakeObjectOf(uint32_t object, int scope, bool special, const wchar_t* display);
  int HandleStop(RtStopRecord* record);
  void WatchLost(uint32_t watchId);
  void Register();
  int32_t ResumeCode() const { return resume_; }

 private:
  void ClearFrames();
  void ClearStopLists();
  void ClearLocalsOfFrame();
  void BuildFrames();
  void BuildLocals();
  void BuildShared();
  void BuildGlobals();
  void BuildInstances();
  bool ExceptionBreaks();
  IKXX_BreakBase* MakeExceptionStop(RtStopRecord* record);
  void AppendRecords(std::vector<IKXX_Variable*>& list, RtDebugVariable* records, int count, int scope);

  KXX_CreationRecord record_;
  IKXX_DebugHost* host_ = nullptr;
  bool started_ = false;
  int32_t resume_ = 0;
  int32_t state_ = 0;
  std::vector<CKXX_StackFrame*> frames_;
  int32_t selected_ = 0;
  std::vector<CKXX_RoutineBreakpoint*> routineBreaks_;
  std::vector<CKXX_VariableBreakpoint*> variableBreaks_;
  CKXX_TempBreak* temp_ = nullptr;
  CKXX_ExceptionBreak* exception_ = nullptr;
  std::vector<IKXX_Variable*> locals_, shared_, globals_;
  bool localsBuilt_ = false, sharedBuilt_ = false, globalsBuilt_ = false;
  IKXX_ObjectVariable* this_ = nullptr;
  IKXX_ObjectVariable* parent_ = nullptr;
  std::vector<IKXX_Variable*> watches_;
  std::vector<CKXX_InstantiatedType*> instances_;
  bool instancesBuilt_ = false;
  std::vector<CKXX_Type*> types_;
  ExceptionModes exceptionModes_;
  IKXX_Type* throwable_ = nullptr;
  int32_t defaultMode_ = KXX_EXCEPTION_INHERIT;
};

}  // namespace kxdbg
