// The debuggee objects of a remote stop: frames, types, breakpoints and variables over the
// records the server's broker gives for the current instance. Objects live in kxcommon's
// global allocation and die through Destroy (flag bit 0 frees the memory); their texts
// live in the run-time session's pool.
#pragma once

#include "remote/remote_session.h"

#include <kxdebugger/kxdebug.h>

#include <utility>
#include <vector>

namespace kxremote {

// What the debuggee objects ask of the session that made them.
class ModelSession {
 public:
  virtual IKXX_DebugSession* HostView() = 0;
  // The run-time session of the debug target record: pool, classes, formatting.
  virtual RtSession* Rt() = 0;
  // The current remote session, null when there is none.
  virtual RemoteSessionCore* Remote() = 0;
  // The cached type of a class handle.
  virtual IKXX_Type* TypeOf(uint32_t handle) = 0;

 protected:
  ~ModelSession() = default;
};

// Records of one server answer (ConvertRemoteVars), given back when the block dies.
class RecordBlock {
 public:
  RecordBlock() = default;
  RecordBlock(RtDebugVariable* records, int count) : records_(records), count_(records ? count : 0) {}
  RecordBlock(RecordBlock&& other) noexcept { *this = std::move(other); }
  RecordBlock& operator=(RecordBlock&& other) noexcept {
    std::swap(records_, other.records_);
    std::swap(count_, other.count_);
    return *this;
  }
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;
  ~RecordBlock() { FreeRemoteVarRecords(records_, count_); }
  RtDebugVariable* records() const { return records_; }
  int count() const { return count_; }

 private:
  RtDebugVariable* records_ = nullptr;
  int count_ = 0;
};

// A variable object of the class the record calls for (array, object or simple); it takes
// over `keep`, the server's records its values live in.
IKXX_Variable* MakeRemoteVariable(ModelSession* session, const RtDebugVariable& record, uint32_t owner, int scope,
                                  int origin, const wchar_t* name = nullptr, std::vector<RecordBlock>* keep = nullptr);
// The special object of the current object (`GetThisObject`): no name, not an instance,
// its members the server's scope-11 variables.
IKXX_ObjectVariable* MakeThisObject(ModelSession* session);
// The thrown object of an exception stop, named by the stop's message.
IKXX_ObjectVariable* MakeThrownObject(ModelSession* session, const RtDebugVariable& record, const wchar_t* message);

// A watch (`CreateWatch`): a variable the server's lookups resolve, a shared header of a
// run-time class for "For NAME CLASS", else an expression without value; null for no text.
IKXX_Variable* CreateRemoteWatch(ModelSession* session, const wchar_t* text, int32_t hint);

IKXX_Type* MakeRemoteType(ModelSession* session, uint32_t handle);
uint32_t TypeHandle(IKXX_Type* type);

class RemoteFrame final : public IKXX_StackFrame {
 public:
  RemoteFrame(ModelSession* session, const RtFrameRecord& record)
      : session_(session), classHandle_(record.classHandle), scriptId_(record.scriptId), line_(record.line) {}
  ~RemoteFrame();
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  const wchar_t* GetObjectName() override;
  int IsLocal() override { return 0; }
  const wchar_t* GetScriptName() override;
  int32_t GetLine() override { return line_; }
  void Destroy(uint32_t flags) override;
  void SetLine(int32_t line) { line_ = line; }

 private:
  ModelSession* session_;
  uint32_t classHandle_;
  uint16_t scriptId_;
  int32_t line_;
  wchar_t* objectName_ = nullptr;
  wchar_t* scriptName_ = nullptr;
};

// A routine breakpoint: armed in the run-time and registered with the server while it is
// enabled. A stop-location breakpoint is one that was never enabled.
class RemoteRoutineBreakpoint final : public IKXX_RoutineBreakpoint {
 public:
  RemoteRoutineBreakpoint(ModelSession* session, uint32_t handle, uint32_t script, int32_t line)
      : session_(session), classHandle_(handle), scriptId_(static_cast<uint16_t>(script)), line_(line) {}
  ~RemoteRoutineBreakpoint();
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetBreakKind() override { return KXX_BREAK_ROUTINE; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return line_; }
  void Destroy(uint32_t flags) override;
  int IsEnabled() override { return armed_ ? 1 : 0; }
  int SetEnabled(int on) override;
  int IsSettable() override { return 1; }
  int32_t GetPassCount() override { return passCount_; }
  int32_t SetPassCount(int32_t count) override;
  const wchar_t* SetCondition(const wchar_t* text) override;
  const wchar_t* GetCondition() override { return condition_; }

 private:
  ModelSession* session_;
  uint32_t classHandle_;
  uint16_t scriptId_;
  int32_t line_;
  RtStopRecord* armed_ = nullptr;
  int32_t passCount_ = 0;
  wchar_t* condition_ = nullptr;
};

// A variable breakpoint: a run-time watch on the variable the name resolves to in the
// stopped context, registered with the server by the watch's number while it is enabled.
class RemoteVariableBreakpoint final : public IKXX_VariableBreakpoint {
 public:
  RemoteVariableBreakpoint(ModelSession* session, wchar_t* name, int32_t scope)
      : session_(session), name_(name), scope_(scope) {}
  ~RemoteVariableBreakpoint();
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetBreakKind() override { return KXX_BREAK_VARIABLE; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return 0; }
  void Destroy(uint32_t flags) override;
  int IsEnabled() override { return watchId_ ? 1 : 0; }
  int SetEnabled(int on) override;
  int IsSettable() override { return 1; }
  int IsValid() override { return valid_; }

  uint32_t WatchId() const { return watchId_; }
  const wchar_t* Name() const { return name_; }
  int32_t Scope() const { return scope_; }
  // The server reported the watch gone: disabled and no longer valid.
  void Lost() {
    SetEnabled(0);
    valid_ = 0;
  }

 private:
  ModelSession* session_;
  wchar_t* name_;
  int32_t scope_;
  uint32_t watchId_ = 0;
  int valid_ = 1;
};

class RemoteExceptionBreak final : public IKXX_ExceptionBreak {
 public:
  RemoteExceptionBreak(ModelSession* session, int32_t line, IKXX_ObjectVariable* thrown)
      : session_(session), line_(line), thrown_(thrown) {}
  ~RemoteExceptionBreak() {
    if (thrown_) thrown_->Destroy(1);
  }
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetBreakKind() override { return KXX_BREAK_EXCEPTION; }
  int Reserved2() override { return 0; }
  int32_t GetLine() override { return line_; }
  void Destroy(uint32_t flags) override;
  int IsContinuable() override { return 1; }
  int SetHandled() override {
    handled_ = 1;
    return 1;
  }
  int IsHandled() override { return handled_; }
  IKXX_ObjectVariable* GetExceptionObject() override { return thrown_; }

 private:
  ModelSession* session_;
  int32_t line_;
  IKXX_ObjectVariable* thrown_;
  int handled_ = 0;
};

}  // namespace kxremote
