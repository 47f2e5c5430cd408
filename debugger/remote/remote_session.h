// The remote part of a debug session: the server components chosen for debugging, the
// broker connection, the event channel, the debugged instance table and the stop-event
// queue. Both remote-capable sessions derive from RemoteSessionCore and lay out their
// own operation tables after the thirteen slots of IKX_DebugSession.
#pragma once

#include "broker.h"
#include "event_channel.h"
#include "remote_vars.h"

#include <kxcommon/kc_list.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kxremote {

// {19A56B50-1B2C-11D2-9022-00805F8A5E23} and {19A56B51-...}: the session's primary interface.
inline constexpr IID IID_IKX_DebugSession = {
    0x19A56B50, 0x1B2C, 0x11D2, {0x90, 0x22, 0x00, 0x80, 0x5F, 0x8A, 0x5E, 0x23}};
inline constexpr IID IID_IKX_DebugSession2 = {
    0x19A56B51, 0x1B2C, 0x11D2, {0x90, 0x22, 0x00, 0x80, 0x5F, 0x8A, 0x5E, 0x23}};

// The connection results.
constexpr HRESULT kConnectSystemException = static_cast<HRESULT>(0x80040801);
constexpr HRESULT kConnectNoOrb = static_cast<HRESULT>(0x80040802);
constexpr HRESULT kConnectNotEnabled = static_cast<HRESULT>(0x80040803);
constexpr HRESULT kConnectBrokerFailed = static_cast<HRESULT>(0x80040804);
// 0 or -1 to -5 for a connection result.
int ConnectResultCode(HRESULT result);

// The notification command posted to the session's window (WM_COMMAND, low word of
// wParam), with lParam 1 next stop, 2 instance list changed, 3 current instance changed,
// 0x40000 | code a message.
constexpr WORD kNotifyCommand = 5609;

class CKX_InstanceState final : public IKX_DefaultIUnknown {
 public:
  explicit CKX_InstanceState(uint32_t id) : instanceId(id) {}
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }
  uint32_t value = 0;
  uint32_t instanceId;
  uint8_t flag0 = 0;
  uint8_t flag1 = 1;

 private:
  ~CKX_InstanceState() = default;
};

class DebugComponent final : public IKX_DefaultIUnknown {
 public:
  DebugComponent(const wchar_t* package, const wchar_t* component);
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }
  virtual HRESULT STDMETHODCALLTYPE AddInstance(uint32_t instanceId);
  virtual HRESULT STDMETHODCALLTYPE RemoveInstance(uint32_t instanceId);
  // The instance with a reference for the caller, or null; S_OK either way.
  virtual HRESULT STDMETHODCALLTYPE FindInstance(uint32_t instanceId, CKX_InstanceState** out);
  const std::wstring& Package() const { return package_; }
  const std::wstring& Component() const { return component_; }

 private:
  ~DebugComponent();
  std::wstring package_;
  std::wstring component_;
  std::vector<CKX_InstanceState*> instances_;
};

// The thirteen slots of the remote part of a session.
class IKX_DebugSession : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE AddComponent(const wchar_t* package, const wchar_t* component) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveComponent(const wchar_t* package, const wchar_t* component) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindComponent(const wchar_t* package, const wchar_t* component,
                                                  DebugComponent** out) = 0;
  virtual int STDMETHODCALLTYPE HasComponent(const wchar_t* package, const wchar_t* component) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddInstance(DebugComponent* component, uint32_t instanceId) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveInstance(uint32_t instanceId) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindInstance(uint32_t instanceId, CKX_InstanceState** out) = 0;
  virtual void STDMETHODCALLTYPE DeleteThis() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBreakpoints(uint32_t count, const std::vector<SourceLocation>* locations,
                                                   int flag) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnSetBreakpoints(uint32_t count, const std::vector<uint32_t>* ids, int flag) = 0;

 protected:
  ~IKX_DebugSession() = default;
};

class CKX_DebugSession : public IKX_DebugSession {
 public:
  HRESULT STDMETHODCALLTYPE AddComponent(const wchar_t* package, const wchar_t* component) override;
  HRESULT STDMETHODCALLTYPE RemoveComponent(const wchar_t* package, const wchar_t* component) override;
  HRESULT STDMETHODCALLTYPE FindComponent(const wchar_t* package, const wchar_t* component,
                                          DebugComponent** out) override;
  int STDMETHODCALLTYPE HasComponent(const wchar_t* package, const wchar_t* component) override;
  HRESULT STDMETHODCALLTYPE AddInstance(DebugComponent* component, uint32_t instanceId) override;
  HRESULT STDMETHODCALLTYPE RemoveInstance(uint32_t instanceId) override;
  HRESULT STDMETHODCALLTYPE FindInstance(uint32_t instanceId, CKX_InstanceState** out) override;

  uint32_t debuggerId = 0;

 protected:
  CKX_DebugSession() = default;
  ~CKX_DebugSession();
  std::vector<DebugComponent*> components_;
};

// One row of the debugged instance table.
struct InstanceRow {
  uint32_t id = 0;
  uint32_t sequence = 0;
  std::wstring package;
  std::wstring component;
  uint32_t state = 0;                // 0 idle, 1 active, 2 stopped
  std::vector<uint8_t> stopContext;  // the 34-byte stop record, or empty
};

// What GetInstances hands out (KcNew; names from _wcsdup).
struct InstanceInfo {
  uint32_t id;
  uint32_t sequence;
  wchar_t* package;
  wchar_t* component;
  uint32_t state;
};

constexpr size_t kStopRecordBytes = sizeof(RtStopRecord);

// One entry of a call-stack list (14 bytes): the frame's class handle, script id and line.
#pragma pack(push, 1)
struct CallStackEntry {
  RtFrameRecord frame;
  uint32_t reserved;
};
#pragma pack(pop)

class RemoteSessionCore : public CKX_DebugSession, public EventSink {
 public:
  // The broker connection: host, port text, user and password; 0 or a connection result.
  HRESULT Connect(const wchar_t* host, const wchar_t* port, const wchar_t* user, const wchar_t* password);

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  HRESULT STDMETHODCALLTYPE SetBreakpoints(uint32_t count, const std::vector<SourceLocation>* locations,
                                           int flag) override;
  HRESULT STDMETHODCALLTYPE UnSetBreakpoints(uint32_t count, const std::vector<uint32_t>* ids, int flag) override;

  // Component selection: per-component statuses of the broker; E_FAIL when any is non-zero.
  HRESULT DoSetDebugComponents(uint32_t count, const wchar_t* const* packages, const wchar_t* const* components,
                               std::vector<uint32_t>* statuses);
  HRESULT DoStopRemoteDebugging();
  HRESULT DoReleaseRemoteDebugger();
  HRESULT DoContinue();
  HRESULT DoStep(uint16_t mode);
  HRESULT DoSetStepLine(uint32_t line);
  HRESULT DoSetNextExecutableLine(uint32_t line);
  HRESULT DoSetWatchpoint(const char* name, int32_t watchId, uint8_t mode);
  HRESULT DoUnSetWatchpoint(int32_t watchId);

  // Breakpoints and frames in the server's terms, through the run-time `rt`.
  // The location of a run-time stop record sent to the server (SetBreakpoints, flag 0).
  HRESULT SetRemoteBreakpoint(RtSession* rt, const RtStopRecord* record);
  // The breakpoint of the record's stop code taken off the server.
  HRESULT UnsetRemoteBreakpoint(const RtStopRecord* record);
  // The current instance's frames, innermost first, appended to `list` as CallStackEntry
  // blocks of the run-time session's pool; a location the run-time does not know ends the
  // walk with its result.
  HRESULT GetCallStack(RtSession* rt, KCLIST list);
  // The current instance's frame location as a stop record of the run-time session's pool.
  HRESULT GetCurrentStackLocation(RtSession* rt, RtStopRecord** out);
  // The stop record of a stop event: a new one (`*built`, RtSessionFree) from the server's
  // current location for a step or exception code, else the owner's armed record of that
  // code. E_FAIL when there is none.
  HRESULT StopRecordOf(RtSession* rt, uint32_t instance, uint32_t code, RtStopRecord** record, bool* built);

  // The variable queries on the current instance. The records (ConvertRemoteVars) belong
  // to the caller; without a current instance the outputs are null and 0 and the result
  // E_FAIL; a failing broker call answers its result over the empty sequence.
  HRESULT DoGetRemoteVars(uint16_t scope, RtDebugVariable** records, int* count);
  // `scopeCode` receives the scope the server found the name in.
  HRESULT DoLookupRemoteVariable(const wchar_t* name, uint8_t scope, uint32_t* scopeCode, RtDebugVariable** records,
                                 int* count = nullptr);
  HRESULT DoGetRemoteObjVar(uint32_t reference, RtDebugVariable** records, int* count);
  HRESULT DoGetRemoteArrayInfo(uint32_t reference, RtDebugVariable** records, int* count = nullptr);

  // The instance table.
  HRESULT GetCurrentInstanceContext(uint32_t* instance, const uint8_t** context);
  HRESULT SetInstanceContext(uint32_t instance, const uint8_t* context);
  HRESULT SetCurrentInstance(uint32_t instance);
  uint32_t GetCurrentInstance() const { return current_; }
  HRESULT GetInstances(InstanceInfo** records, int* count, int* currentIndex);
  HRESULT GetCurrentInstanceState(uint32_t* instance, uint32_t* state);
  bool IsCurrentInstanceStopped();
  void SetInstanceState(uint32_t instance, uint32_t state);
  HRESULT GetInstanceNames(uint32_t instance, std::wstring* package, std::wstring* component);
  int FindInstanceRow(uint32_t instance);
  HRESULT RemoveAllInstances();
  HRESULT RemoveInstanceAt(int index);
  HRESULT ClearStopEvents();

  // The notifications of the event channel's thread.
  HRESULT OnInstanceStopped(uint32_t instance, uint32_t code);
  HRESULT OnInstanceStarted(uint32_t instance);
  HRESULT OnInstanceEnded(uint32_t instance);
  HRESULT OnInstanceIdle(uint32_t instance);
  HRESULT OnInstanceNotice(uint32_t instance);
  HRESULT OnInstanceMessage(uint32_t instance, uint32_t code);
  HRESULT NotifyStopped(uint32_t instance, uint32_t code) override { return OnInstanceStopped(instance, code); }
  HRESULT NotifyStarted(uint32_t instance) override { return OnInstanceStarted(instance); }
  HRESULT NotifyEnded(uint32_t instance) override { return OnInstanceEnded(instance); }
  HRESULT NotifyIdle(uint32_t instance) override { return OnInstanceIdle(instance); }
  HRESULT NotifyNotice(uint32_t instance) override { return OnInstanceNotice(instance); }
  HRESULT NotifyMessage(uint32_t instance, uint32_t code) override { return OnInstanceMessage(instance, code); }
  ULONG SinkAddRef() override { return AddRef(); }
  ULONG SinkRelease() override { return Release(); }

  // Takes the first queued stop of the current instance (any, when none is current);
  // false when there is none.
  bool TakeStopEvent(uint32_t* instance, uint32_t* code);

  Broker* broker() const { return broker_; }
  DBG_Listener* listener() const { return listener_; }
  bool started() const { return started_; }
  HWND notifyWindow() const { return window_; }

 protected:
  RemoteSessionCore();
  ~RemoteSessionCore();
  void Post(LPARAM code);
  void Send(LPARAM code);

  Broker* broker_ = nullptr;
  DBG_Listener* listener_ = nullptr;
  volatile LONG references_ = 1;
  CRITICAL_SECTION lock_;
  struct StopEvent {
    uint32_t instance;
    uint32_t code;
  };
  std::deque<StopEvent> stops_;
  std::vector<InstanceRow> rows_;
  volatile LONG current_ = 0;
  uint32_t sequence_ = 0;
  bool started_ = false;
  HWND window_ = nullptr;
  void* owner_ = nullptr;
  bool ownerReference_ = false;
  ConvertOptions convert_;

  struct Locked {
    explicit Locked(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
    ~Locked() { LeaveCriticalSection(lock_); }
    CRITICAL_SECTION* lock_;
  };
};

std::string ToMultiByte(const wchar_t* text);
std::wstring ToWide(const std::string& text);

}  // namespace kxremote
