// The local debug session: callbacks, stops, resume operations, frames, types, the
// variable lists of a stop, breakpoints and the exception filter.
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxscript/sc_debug.h"
#include "kxsystem.h"
#include "core.h"

namespace kxdbg {

namespace {

bool NoClass(uint32_t handle) { return (handle >> 16) == 0xC000; }

int __cdecl StopCallback(RtStopRecord* record, void* session) {
  try {
    return static_cast<CKXX_DebugSession*>(session)->HandleStop(record);
  } catch (...) {
    return KXX_RESUME_CONTINUE;
  }
}

int __cdecl WatchLostCallback(uint32_t watchId, void* session) {
  try {
    static_cast<CKXX_DebugSession*>(session)->WatchLost(watchId);
  } catch (...) {
  }
  return 1;
}

template <class T>
void DestroyAll(std::vector<T*>& list) {
  for (T* item : list) item->Destroy(1);
  list.clear();
}

}  // namespace

// ---- Types.

IKXX_DebugSession* CKXX_Type::GetSession() { return session_; }

IKXX_Type* CKXX_Type::GetAncestor() {
  if (!IsClass()) return nullptr;
  const uint32_t ancestor = RtNextClass(session_->Rt(), handle_);
  return NoClass(ancestor) ? nullptr : session_->TypeOf(ancestor);
}

int CKXX_Type::IsClass() {
  const uint32_t top = (RT_HANDLE_CLASS(handle_) >> 14) & 3;
  return top == 1 || top == 2;
}

int CKXX_Type::IsSystemType() { return !IsClass() || ((RT_HANDLE_CLASS(handle_) >> 14) & 3) == 1; }

const wchar_t* CKXX_Type::GetName() {
  RtSession* rt = session_->Rt();
  RtSetErrorWord(rt, 0);
  const uint32_t group = RT_HANDLE_GROUP(handle_);
  RtClassGroup* record = group == 0xFFFF ? nullptr : RtGetClassGroup(rt, group);
  return RtClassNameInGroup(rt, record, RT_HANDLE_CLASS(handle_));
}

// ---- Frames.

CKXX_StackFrame::CKXX_StackFrame(CKXX_DebugSession* session, const RtFrameRecord& record)
    : session_(session), line_(record.line), classHandle_(record.classHandle), scriptId_(record.scriptId) {}

CKXX_StackFrame::~CKXX_StackFrame() {
  RtSessionFree(session_->Rt(), objectName_);
  RtSessionFree(session_->Rt(), scriptName_);
}

IKXX_DebugSession* CKXX_StackFrame::GetSession() { return session_; }

const wchar_t* CKXX_StackFrame::GetObjectName() {
  if (!objectName_) ScFrameObjectName(classHandle_, scriptId_, line_, &objectName_, session_->Rt());
  return objectName_;
}

const wchar_t* CKXX_StackFrame::GetScriptName() {
  if (!scriptName_) ScFrameScriptName(classHandle_, scriptId_, &scriptName_, session_->Rt());
  return scriptName_;
}

void CKXX_StackFrame::SetLine(int32_t line) {
  if (line != line_) {
    RtSessionFree(session_->Rt(), objectName_);
    objectName_ = nullptr;
  }
  line_ = line;
}

// ---- Stop objects and breakpoints.

IKXX_DebugSession* CKXX_TempBreak::GetSession() { return session_; }
IKXX_DebugSession* CKXX_ExceptionBreak::GetSession() { return session_; }
IKXX_DebugSession* CKXX_RoutineBreakpoint::GetSession() { return session_; }
IKXX_DebugSession* CKXX_VariableBreakpoint::GetSession() { return session_; }

CKXX_RoutineBreakpoint::~CKXX_RoutineBreakpoint() {
  if (enabled_) SetEnabled(0);
}

int CKXX_RoutineBreakpoint::SetEnabled(int on) {
  on = on ? 1 : 0;
  if (on == enabled_) return enabled_;
  RtSession* rt = session_->Rt();
  if (on) {
    RtStopRecord* record = RtArmLineBreakpoint(rt, 1, classHandle_, scriptId_, line_, passCount_, condition_, 0);
    if (!record) return enabled_;
    armed_ = record;
    enabled_ = 1;
    line_ = record->line;
  } else {
    RtArmLineBreakpoint(rt, 0, classHandle_, scriptId_, line_, passCount_, condition_, 0);
    armed_ = nullptr;
    enabled_ = 0;
  }
  return enabled_;
}

int32_t CKXX_RoutineBreakpoint::SetPassCount(int32_t count) {
  passCount_ = count < 0 ? 0 : count;
  if (armed_) armed_->passCount = passCount_;
  return passCount_;
}

const wchar_t* CKXX_RoutineBreakpoint::SetCondition(const wchar_t* text) {
  condition_ = text && *text ? text : nullptr;
  if (armed_) armed_->condition = condition_;
  return condition_;
}

CKXX_VariableBreakpoint::~CKXX_VariableBreakpoint() {
  if (enabled_) RtClearWatchpoint(session_->Rt(), watchId_);
  PoolFree(session_->Rt(), name_);
}

int CKXX_VariableBreakpoint::SetEnabled(int on) {
  on = on ? 1 : 0;
  if (on == enabled_) return enabled_;
  RtSession* rt = session_->Rt();
  if (!on) {
    RtClearWatchpoint(rt, watchId_);
    watchId_ = 0;
    enabled_ = 0;
    return enabled_;
  }
  IKXX_Variable* watch = session_->CreateWatch(name_, scope_);
  if (!watch) {
    valid_ = 0;
    return enabled_;
  }
  if (watch->GetVariableKind() != KXX_VAR_SIMPLE) {
    valid_ = 0;
  } else {
    const int kind = scope_ == 1 ? 1 : scope_ == 2 ? 2 : (scope_ == 4 || scope_ == 5) ? 3 : 0;
    const uint32_t id = RtSetWatchpoint(rt, &static_cast<CKXX_SimpleVariable*>(watch)->Record().rt, kind, 0, 0);
    if (id) {
      watchId_ = id;
      enabled_ = 1;
      valid_ = 1;
    } else {
      valid_ = 0;
    }
  }
  watch->Destroy(1);
  return enabled_;
}

// ---- The session.

CKXX_DebugSession::CKXX_DebugSession(const KXX_CreationRecord& record) : record_(record) {}

void CKXX_DebugSession::Register() {
  throwable_ = FindType(L"throwable");
  void* table[2] = {reinterpret_cast<void*>(&StopCallback), reinterpret_cast<void*>(&WatchLostCallback)};
  RtSetDebugCallbacks(Run(), table, this);
}

CKXX_DebugSession::~CKXX_DebugSession() {
  // The run-time must not call into a destroyed session (Release ends the run-time
  // session, which may not be the run the callbacks were registered with).
  if (RtDebugCallbackContext(Run()) == this) RtSetDebugCallbacks(Run(), nullptr, nullptr);
  for (CKXX_RoutineBreakpoint* b : routineBreaks_) {
    if (b->removal == 1) b->removal = 2;
    else b->Destroy(1);
  }
  routineBreaks_.clear();
  for (CKXX_VariableBreakpoint* b : variableBreaks_) {
    if (b->removal == 1) b->removal = 2;
    else b->Destroy(1);
  }
  variableBreaks_.clear();
  if (temp_) temp_->Destroy(1);
  if (exception_) exception_->Destroy(1);
  temp_ = nullptr;
  exception_ = nullptr;
  ClearFrames();
  ClearStopLists();
  DestroyAll(types_);
  exceptionModes_.clear();
}

void CKXX_DebugSession::Release() {
  RtEndDebugSession(Rt());
  Destroy(1);
}

int CKXX_DebugSession::SignalHost() {
  if (!started_) {
    SyDebugStarted(record_.target, 1);
    started_ = true;
  }
  if (host_) host_->OnState(state_ == 5 ? KXX_STATE_STOPPED : KXX_STATE_RUNNING);
  return 0;
}

int CKXX_DebugSession::Stop() {
  RtRequestStop(Run(), 1);
  resume_ = KXX_RESUME_STOP;
  state_ = 5;
  return 0;
}

int CKXX_DebugSession::Continue() {
  resume_ = KXX_RESUME_CONTINUE;
  return 0;
}
int CKXX_DebugSession::StepKind2() {
  resume_ = KXX_RESUME_STEP_OVER;
  return 0;
}
int CKXX_DebugSession::StepKind1() {
  resume_ = KXX_RESUME_STEP_INTO;
  return 0;
}
int CKXX_DebugSession::StepKind3() {
  resume_ = KXX_RESUME_STEP_OUT;
  return 0;
}

int CKXX_DebugSession::RunToLine(int32_t line) {
  resume_ = KXX_RESUME_RUN_TO_LINE;
  if (frames_.empty()) return 0;
  CKXX_StackFrame* frame = frames_[0];
  if (!RtIsExecutableLine(Rt(), frame->ClassHandle(), frame->ScriptId(), line))
    line = RtNextExecutableLine(Rt(), frame->ClassHandle(), frame->ScriptId(), line);
  RtSetRunToLine(Rt(), line);
  return 0;
}

int CKXX_DebugSession::SetNextLine(int32_t line) {
  if (frames_.empty() || GetCurrentFrameIndex() != 0 || !frames_[0]->IsLocal()) return -1;
  CKXX_StackFrame* frame = frames_[0];
  if (!RtIsExecutableLine(Rt(), frame->ClassHandle(), frame->ScriptId(), line))
    line = RtNextExecutableLine(Rt(), frame->ClassHandle(), frame->ScriptId(), line);
  RtSetNextLine(Rt(), line);
  frame->SetLine(line);
  return 0;
}

// ---- Frames.

void CKXX_DebugSession::ClearFrames() {
  DestroyAll(frames_);
  selected_ = 0;
}

void CKXX_DebugSession::BuildFrames() {
  ClearFrames();
  RtSession* rt = Rt();
  int levels = 0;
  for (;;) {
    ++levels;
    RtFrameRecord* record = RtDebugCurrentFrame(rt);
    if (!record) break;
    CKXX_StackFrame* frame = Make<CKXX_StackFrame>(this, *record);
    RtSessionFree(rt, record);
    if (frame) frames_.push_back(frame);
    if (RtStackUp(rt, 1) != 1) break;
  }
  RtStackDown(rt, levels - 1);
}

IKXX_StackFrame* CKXX_DebugSession::GetFrame(int32_t index) {
  if (index < 0 || index >= GetFrameCount()) return nullptr;
  return frames_[static_cast<size_t>(index)];
}

IKXX_StackFrame* CKXX_DebugSession::SetCurrentFrame(int32_t index) {
  if (index < 0 || index >= GetFrameCount()) return nullptr;
  if (index == selected_) return frames_[static_cast<size_t>(index)];
  RtSession* rt = Rt();
  int32_t at = selected_;
  while (at != index) {
    const int moved = index < at ? RtStackDown(rt, 1) : RtStackUp(rt, 1);
    if (moved != 1) {
      // Back to where the selected frame is, so the run-time and the index agree.
      while (at > selected_ && RtStackDown(rt, 1) == 1) --at;
      while (at < selected_ && RtStackUp(rt, 1) == 1) ++at;
      return nullptr;
    }
    at += index < at ? -1 : 1;
  }
  selected_ = index;
  ClearLocalsOfFrame();
  return frames_[static_cast<size_t>(index)];
}

IKXX_Type* CKXX_DebugSession::TypeOf(uint32_t handle) {
  const uint32_t normal = RtNormalizeClassHandle(Rt(), handle);
  for (CKXX_Type* type : types_)
    if (type->Handle() == normal) return type;
  CKXX_Type* type = Make<CKXX_Type>(this, normal);
  if (!type) return nullptr;
  try {
    types_.push_back(type);
  } catch (...) {
    type->Destroy(1);
    return nullptr;
  }
  return type;
}

IKXX_Type* CKXX_DebugSession::FindType(const wchar_t* className) {
  if (!className) return nullptr;
  uint32_t handle = RT_NO_CLASS_HANDLE;
  const uint32_t result = RtFindClassByName(Rt(), className, &handle);
  if (NoClass(result)) return nullptr;
  return TypeOf(result);
}

// ---- The stop handler.

void CKXX_DebugSession::ClearLocalsOfFrame() {
  DestroyAll(locals_);
  localsBuilt_ = false;
  if (this_) this_->Destroy(1);
  if (parent_) parent_->Destroy(1);
  this_ = parent_ = nullptr;
  DestroyAll(watches_);
}

void CKXX_DebugSession::ClearStopLists() {
  ClearLocalsOfFrame();
  DestroyAll(shared_);
  DestroyAll(globals_);
  sharedBuilt_ = globalsBuilt_ = false;
  DestroyAll(instances_);
  instancesBuilt_ = false;
}

IKXX_BreakBase* CKXX_DebugSession::MakeExceptionStop(RtStopRecord* record) {
  RtSession* rt = Rt();
  const uint32_t object = RtCurrentException(rt);
  if (!object) return nullptr;
  IKXX_ObjectVariable* thrown = MakeObjectOf(object, KXX_SCOPE_THROWN, false, nullptr);
  if (!thrown) return nullptr;
  CKXX_ExceptionBreak* stop = Make<CKXX_ExceptionBreak>(this, record, thrown);
  if (!stop) {
    thrown->Destroy(1);
    return nullptr;
  }
  if (exception_) exception_->Destroy(1);
  exception_ = stop;
  return stop;
}

int CKXX_DebugSession::HandleStop(RtStopRecord* record) {
  if (!record) return KXX_RESUME_CONTINUE;
  IKXX_BreakBase* reason = nullptr;
  CKXX_RoutineBreakpoint* routine = nullptr;
  CKXX_VariableBreakpoint* variable = nullptr;
  if (record->code == RT_STOP_STEP || record->code == RT_STOP_RUN_TO) {
    if (record->line != 0) {
      CKXX_TempBreak* stop = Make<CKXX_TempBreak>(this, record);
      if (stop) {
        if (temp_) temp_->Destroy(1);
        temp_ = stop;
        reason = stop;
      }
    }
  } else if (record->code == RT_STOP_EXCEPTION) {
    if (ExceptionBreaks()) reason = MakeExceptionStop(record);
  } else {
    for (CKXX_RoutineBreakpoint* b : routineBreaks_)
      if (b->Armed() == record) routine = b;
    if (!routine)
      for (CKXX_VariableBreakpoint* b : variableBreaks_)
        if (b->WatchId() && b->WatchId() == record->watchId) variable = b;
    reason = routine ? static_cast<IKXX_BreakBase*>(routine) : variable;
  }
  if (!reason) return KXX_RESUME_CONTINUE;
  RtSession* rt = Rt();
  int result;
  if (RtDebugActive(rt) || RtDebugRequest(rt) > 0) {
    RtSetDebugMode(rt, 1);
    if (routine) routine->removal = 1;
    if (variable) variable->removal = 1;
    BuildFrames();
    if (host_) host_->OnBreak(reason);
    ClearFrames();
    ClearStopLists();
    result = resume_;
    if (result == KXX_RESUME_STOP && reason->GetBreakKind() == KXX_BREAK_EXCEPTION) RtClearException(rt);
    if (result != KXX_RESUME_STOP) RtSetDebugMode(rt, 0);
  } else {
    if (reason->GetBreakKind() == KXX_BREAK_EXCEPTION) RtClearException(rt);
    result = KXX_RESUME_STOP;
  }
  if (routine) {
    if (routine->removal == 2) routine->Destroy(1);
    else routine->removal = 0;
  }
  if (variable) {
    if (variable->removal == 2) variable->Destroy(1);
    else variable->removal = 0;
  }
  return result;
}

void CKXX_DebugSession::WatchLost(uint32_t watchId) {
  for (CKXX_VariableBreakpoint* b : variableBreaks_)
    if (b->WatchId() == watchId && watchId) {
      b->Lost();
      return;
    }
}

// ---- Variable lists.

void CKXX_DebugSession::AppendRecords(std::vector<IKXX_Variable*>& list, RtDebugVariable* records, int count,
                                      int scope) {
  for (int i = 0; records && i < count; ++i)
    if (IKXX_Variable* v = MakeVariable(this, records[i], 0, scope, KXX_ORIGIN_DIRECT)) {
      try {
        list.push_back(v);
      } catch (...) {
        v->Destroy(1);
      }
    }
}

void CKXX_DebugSession::BuildLocals() {
  DestroyAll(locals_);
  int count = 0;
  RtDebugVariable* records = RtListLocals(Rt(), &count);
  AppendRecords(locals_, records, count, KXX_SCOPE_LOCAL);
  RtSessionFree(Rt(), records);
  localsBuilt_ = true;
}

int32_t CKXX_DebugSession::RefreshLocals() {
  BuildLocals();
  return static_cast<int32_t>(locals_.size());
}

IKXX_Variable* CKXX_DebugSession::GetLocal(int32_t index) {
  if (!localsBuilt_) BuildLocals();
  return index >= 0 && index < static_cast<int32_t>(locals_.size()) ? locals_[static_cast<size_t>(index)] : nullptr;
}

void CKXX_DebugSession::BuildShared() {
  DestroyAll(shared_);
  RtSession* rt = Rt();
  auto header = [&](IKXX_Type* type, IKXX_Type* listed) {
    if (CKXX_SharedHeader* h = Make<CKXX_SharedHeader>(this, type, listed)) {
      try {
        shared_.push_back(h);
      } catch (...) {
        h->Destroy(1);
      }
    }
  };
  header(FindType(L"application"), TypeOf(RtApplicationClass(rt)));
  const wchar_t* kinds[2] = {L"window", L"menu"};
  for (int k = 0; k < 2; ++k) {
    int count = 0;
    RtDebugVariable* records = k == 0 ? RtListWindowVariables(rt, &count) : RtListMenuVariables(rt, &count);
    for (int i = 0; records && i < count; ++i)
      header(FindType(kinds[k]), TypeOf(RtObjectClass(rt, records[i].item.value)));
    RtSessionFree(rt, records);
  }
  if (const uint32_t object = RtCurrentObject(rt)) {
    int count = 0;
    RtDebugVariable* records = RtListVariablesOfScope(rt, RtObjectClass(rt, object), 1, 0, &count);
    AppendRecords(shared_, records, count, KXX_SCOPE_SHARED);
    RtSessionFree(rt, records);
  }
  sharedBuilt_ = true;
}

int32_t CKXX_DebugSession::RefreshShared() {
  BuildShared();
  return static_cast<int32_t>(shared_.size());
}

IKXX_Variable* CKXX_DebugSession::GetShared(int32_t index) {
  if (!sharedBuilt_) BuildShared();
  return index >= 0 && index < static_cast<int32_t>(shared_.size()) ? shared_[static_cast<size_t>(index)] : nullptr;
}

void CKXX_DebugSession::BuildGlobals() {
  DestroyAll(globals_);
  RtSession* rt = Rt();
  const auto* context = static_cast<const RtAppContext*>(record_.target ? record_.target->appContext : nullptr);
  const uint32_t group = context ? context->groupId : 0xFFFF;
  RtSetCurrentGroup(rt, RtGetClassGroup(rt, group));
  if (RtDebugVariable* app = context ? RtFindApplicationVariable(rt, context) : nullptr) {
    AppendRecords(globals_, app, 1, KXX_SCOPE_GLOBAL);
    RtSessionFree(rt, app);
  }
  int count = 0;
  RtDebugVariable* records = RtListVariablesOfScope(rt, group, 0, 1, &count);
  AppendRecords(globals_, records, count, KXX_SCOPE_GLOBAL);
  RtSessionFree(rt, records);
  RtStopRunning(rt);
  for (int k = 0; k < 2; ++k) {
    count = 0;
    records = k == 0 ? RtListWindowVariables(Run(), &count) : RtListMenuVariables(Run(), &count);
    AppendRecords(globals_, records, count, KXX_SCOPE_GLOBAL);
    RtSessionFree(rt, records);
  }
  globalsBuilt_ = true;
}

int32_t CKXX_DebugSession::RefreshGlobals() {
  BuildGlobals();
  return static_cast<int32_t>(globals_.size());
}

IKXX_Variable* CKXX_DebugSession::GetGlobal(int32_t index) {
  if (!globalsBuilt_) BuildGlobals();
  return index >= 0 && index < static_cast<int32_t>(globals_.size()) ? globals_[static_cast<size_t>(index)] : nullptr;
}

IKXX_ObjectVariable* CKXX_DebugSession::MakeObjectOf(uint32_t object, int scope, bool special, const wchar_t* display) {
  RtSession* rt = Rt();
  RtDebugVariable record{};
  record.classHandle = RtObjectClass(rt, object);
  record.item = RtValueItem{object, 0x0d00, static_cast<uint16_t>(RT_HANDLE_CLASS(record.classHandle))};
  CKXX_ObjectVariable* made = special ? Make<CKXX_SpecialObjectVariable>(this, record, 0u, scope, KXX_ORIGIN_SPECIAL)
                                      : Make<CKXX_ObjectVariable>(this, record, 0u, scope, KXX_ORIGIN_SPECIAL);
  if (made && display) made->SetDisplayName(display);
  return made;
}

IKXX_ObjectVariable* CKXX_DebugSession::GetThisObject() {
  if (this_) this_->Destroy(1);
  this_ = nullptr;
  if (const uint32_t object = RtCurrentObject(Rt())) this_ = MakeObjectOf(object, KXX_SCOPE_THIS, true, nullptr);
  return this_;
}

IKXX_ObjectVariable* CKXX_DebugSession::GetParentObject() {
  if (parent_) parent_->Destroy(1);
  parent_ = nullptr;
  const uint32_t object = RtCurrentObject(Rt());
  const uint32_t parent = object ? RtParentObject(Rt(), object) : 0;
  if (parent) parent_ = MakeObjectOf(parent, KXX_SCOPE_PARENT, true, nullptr);
  return parent_;
}

void CKXX_DebugSession::BuildInstances() {
  DestroyAll(instances_);
  RtSession* rt = Rt();
  if (RtNodeList* list = RtListInstantiatedClasses(rt)) {
    RtListNode* node = list->first;
    for (uint32_t i = 0; i < list->count && node; ++i, node = node->next)
      if (node->datum)
        if (CKXX_InstantiatedType* t = Make<CKXX_InstantiatedType>(this, static_cast<uint16_t>(node->datum))) {
          try {
            instances_.push_back(t);
          } catch (...) {
            t->Destroy(1);
          }
        }
    RtFreeClassList(rt, list);
  }
  instancesBuilt_ = true;
}

int32_t CKXX_DebugSession::RefreshInstances() {
  BuildInstances();
  return static_cast<int32_t>(instances_.size());
}

IKXX_InstantiatedType* CKXX_DebugSession::GetInstances(int32_t index) {
  if (!instancesBuilt_) BuildInstances();
  return index >= 0 && index < static_cast<int32_t>(instances_.size()) ? instances_[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// ---- Breakpoints.

IKXX_RoutineBreakpoint* CKXX_DebugSession::AddRoutineBreakpoint(const wchar_t* location, int32_t line) {
  RtSession* rt = Rt();
  uint32_t handle = 0, script = 0;
  int error = 1;
  ScParseLocation(location, &handle, &script, &error, rt);
  if (error) return nullptr;
  if (RtClassSystemType(rt, handle) == RT_SYSTYPE_NO_BREAKPOINTS) return nullptr;
  line = RtNextExecutableLine(rt, handle, script, line);
  if (line == -1) return nullptr;
  for (CKXX_RoutineBreakpoint* b : routineBreaks_)
    if (b->SamePlace(handle, script, line)) return nullptr;
  CKXX_RoutineBreakpoint* made = Make<CKXX_RoutineBreakpoint>(this, handle, script, line);
  if (!made) return nullptr;
  try {
    routineBreaks_.push_back(made);
  } catch (...) {
    made->Destroy(1);
    return nullptr;
  }
  return made;
}

IKXX_VariableBreakpoint* CKXX_DebugSession::AddVariableBreakpoint(const wchar_t* name, int32_t scope) {
  RtSession* rt = Rt();
  wchar_t* copy = PoolCopy(rt, name);
  if (!copy) return nullptr;
  const wchar_t* start = copy;
  if (const wchar_t* blank = std::wcschr(copy, L' ')) start = blank + 1;
  wchar_t* own = PoolCopy(rt, start);
  PoolFree(rt, copy);
  if (!own) return nullptr;
  for (wchar_t* p = own; *p; ++p) *p = static_cast<wchar_t>(std::towlower(*p));
  for (CKXX_VariableBreakpoint* b : variableBreaks_)
    if (b->Scope() == scope && CompareNoCase(b->Name(), own) == 0) {
      PoolFree(rt, own);
      return nullptr;
    }
  CKXX_VariableBreakpoint* made = Make<CKXX_VariableBreakpoint>(this, own, scope);
  if (!made) {
    PoolFree(rt, own);
    return nullptr;
  }
  try {
    variableBreaks_.push_back(made);
  } catch (...) {
    made->Destroy(1);
    return nullptr;
  }
  return made;
}

int CKXX_DebugSession::RemoveBreakpoint(IKXX_Breakpoint* breakpoint) {
  if (!breakpoint) return -1;
  // Found by identity in the session's own lists: a pointer that is not one of them is
  // never read through.
  for (size_t i = 0; i < routineBreaks_.size(); ++i) {
    CKXX_RoutineBreakpoint* b = routineBreaks_[i];
    if (static_cast<IKXX_Breakpoint*>(b) != breakpoint) continue;
    routineBreaks_.erase(routineBreaks_.begin() + static_cast<std::ptrdiff_t>(i));
    if (b->removal == 1) b->removal = 2;
    else b->Destroy(1);
    return 0;
  }
  for (size_t i = 0; i < variableBreaks_.size(); ++i) {
    CKXX_VariableBreakpoint* b = variableBreaks_[i];
    if (static_cast<IKXX_Breakpoint*>(b) != breakpoint) continue;
    variableBreaks_.erase(variableBreaks_.begin() + static_cast<std::ptrdiff_t>(i));
    if (b->removal == 1) b->removal = 2;
    else b->Destroy(1);
    return 0;
  }
  return -1;
}

int CKXX_DebugSession::IsExecutableLine(const wchar_t* location, int32_t line) {
  uint32_t handle = 0, script = 0;
  int error = 1;
  ScParseLocation(location, &handle, &script, &error, Rt());
  if (error) return 0;
  return RtIsExecutableLine(Rt(), handle, script, line) ? 1 : 0;
}

// ---- The exception filter.

const wchar_t* ExceptionClassName(const wchar_t* path) {
  static const wchar_t kPrefix[] = L"Korlang/";
  const size_t prefix = std::wcslen(kPrefix);
  return path && std::wcsncmp(path, kPrefix, prefix) == 0 ? path + prefix : nullptr;
}

int SetExceptionMode(ExceptionModes& modes, IKXX_Type* type, int32_t mode) {
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i].first == type) {
      if (mode == KXX_EXCEPTION_INHERIT) modes.erase(modes.begin() + static_cast<std::ptrdiff_t>(i));
      else modes[i].second = mode;
      return 0;
    }
  if (mode != KXX_EXCEPTION_INHERIT) {
    try {
      modes.emplace_back(type, mode);
    } catch (...) {
      return -1;
    }
  }
  return 0;
}

int CKXX_DebugSession::SetExceptionBreak(const wchar_t* path, int32_t mode) {
  const wchar_t* name = ExceptionClassName(path);
  if (!name) return 0;
  if (!*name) {
    defaultMode_ = mode;
    return 0;
  }
  auto* type = static_cast<CKXX_Type*>(FindType(name));
  auto* throwable = static_cast<CKXX_Type*>(throwable_);
  if (!type || !throwable || !RtIsDescendantOf(Rt(), throwable->Handle(), type->Handle())) return -1;
  return SetExceptionMode(exceptionModes_, type, mode);
}

bool CKXX_DebugSession::ExceptionBreaks() {
  RtSession* rt = Rt();
  const uint32_t object = RtCurrentException(rt);
  if (!object) return false;
  IKXX_Type* type = TypeOf(RtObjectClass(rt, object));
  for (int hops = 0; type && hops < 256; ++hops) {
    for (const auto& [t, mode] : exceptionModes_)
      if (t == type) return mode == KXX_EXCEPTION_BREAK;
    if (type == throwable_) break;
    type = type->GetAncestor();
  }
  return defaultMode_ == KXX_EXCEPTION_BREAK;
}

}  // namespace kxdbg
