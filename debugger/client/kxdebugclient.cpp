// kxdebugclient.dll: one process-wide remote debug session behind flat exports. Its
// notifications go to the front end's window; stops are read back through the exports.
// The event channel's header brings Winsock in before windows.h.
#include "remote/remote_session.h"

#include <kxdebugclient/kxdebugclient.h>
#include <kxruntime/rt_call.h>
#include <kxruntime/rt_debug.h>
#include <kxruntime/rt_session.h>

#include <string>

using namespace kxremote;

namespace {

class ClientSession;
ClientSession* g_current = nullptr;

// The session of this library: slots 13-49 follow the thirteen of IKX_DebugSession.
class ClientSession final : public RemoteSessionCore {
 public:
  ClientSession() {
    g_current = this;
    convert_.characterType21 = false;
  }

  void STDMETHODCALLTYPE DeleteThis() override { delete this; }

  // 13
  virtual HRESULT STDMETHODCALLTYPE SetDebugComponents(uint32_t count, const wchar_t* const* packages,
                                                       const wchar_t* const* components,
                                                       std::vector<uint32_t>* statuses) {
    return DoSetDebugComponents(count, packages, components, statuses);
  }
  // 14
  virtual HRESULT STDMETHODCALLTYPE StartRemoteDebugging(void* owner, HWND window) {
    owner_ = owner;
    window_ = window;
    // The owner's armed breakpoints go to the server in one sequence (also an empty one).
    RtSession* rt = Owner();
    std::vector<SourceLocation> locations;
    for (int i = 0; RtStopRecord* armed = RtArmedBreakpoint(rt, i); ++i) {
      wchar_t* object = nullptr;
      wchar_t* script = nullptr;
      int32_t line = 0;
      SourceLocation location;
      if (RtGetBreakpointLocation(rt, armed, &object, &script, &line, &location.flags, &location.address) == 0) {
        location.objectName = ToMultiByte(object);
        location.scriptName = ToMultiByte(script);
        location.line = static_cast<uint16_t>(line);
      }
      RtSessionFree(rt, object);
      RtSessionFree(rt, script);
      locations.push_back(location);
    }
    HRESULT result = SetBreakpoints(static_cast<uint32_t>(locations.size()), &locations, 1);
    if (SUCCEEDED(result)) result = broker_ ? broker_->StartDebugging(debuggerId) : E_FAIL;
    if (SUCCEEDED(result)) {
      started_ = true;
      if (!ownerReference_) {
        ownerReference_ = true;
        AddRef();
      }
    }
    return result;
  }
  // 15
  virtual HRESULT STDMETHODCALLTYPE StopRemoteDebugging(void*) { return DoStopRemoteDebugging(); }
  // 16, 17
  virtual HRESULT STDMETHODCALLTYPE SetWatchpoint(const char* name, int32_t watchId, uint8_t mode) {
    return DoSetWatchpoint(name, watchId, mode);
  }
  virtual HRESULT STDMETHODCALLTYPE UnSetWatchpoint(int32_t watchId) { return DoUnSetWatchpoint(watchId); }
  // 18
  virtual HRESULT STDMETHODCALLTYPE ReleaseRemoteDebugger(void*) {
    const HRESULT result = DoReleaseRemoteDebugger();
    if (g_current == this) {
      g_current = nullptr;
      Release();
    }
    return result;
  }
  // 19-22
  virtual HRESULT STDMETHODCALLTYPE GetRemoteVars(uint16_t scope, RtDebugVariable** records, int* count) {
    return DoGetRemoteVars(scope, records, count);
  }
  virtual HRESULT STDMETHODCALLTYPE LookupRemoteVariable(const wchar_t* name, uint8_t scope, uint32_t* scopeCode,
                                                         RtDebugVariable** records) {
    return DoLookupRemoteVariable(name, scope, scopeCode, records);
  }
  virtual HRESULT STDMETHODCALLTYPE GetRemoteObjVar(uint32_t reference, RtDebugVariable** records, int* count) {
    return DoGetRemoteObjVar(reference, records, count);
  }
  virtual HRESULT STDMETHODCALLTYPE GetRemoteArrayInfo(uint32_t reference, RtDebugVariable** records) {
    return DoGetRemoteArrayInfo(reference, records);
  }
  // 23-30
  virtual HRESULT STDMETHODCALLTYPE GetCurrentInstanceContext(uint32_t* instance, const uint8_t** context) {
    return RemoteSessionCore::GetCurrentInstanceContext(instance, context);
  }
  virtual HRESULT STDMETHODCALLTYPE SetInstanceContext(uint32_t instance, const uint8_t* context) {
    return RemoteSessionCore::SetInstanceContext(instance, context);
  }
  virtual HRESULT STDMETHODCALLTYPE SetCurrentInstance(uint32_t instance) {
    return RemoteSessionCore::SetCurrentInstance(instance);
  }
  virtual uint32_t STDMETHODCALLTYPE GetCurrentInstance() { return RemoteSessionCore::GetCurrentInstance(); }
  virtual HRESULT STDMETHODCALLTYPE GetInstances(InstanceInfo** records, int* count, int* currentIndex) {
    return RemoteSessionCore::GetInstances(records, count, currentIndex);
  }
  virtual HRESULT STDMETHODCALLTYPE GetCurrentInstanceState(uint32_t* instance, uint32_t* state) {
    return RemoteSessionCore::GetCurrentInstanceState(instance, state);
  }
  virtual BOOL STDMETHODCALLTYPE IsCurrentInstanceStopped() { return RemoteSessionCore::IsCurrentInstanceStopped(); }
  virtual void STDMETHODCALLTYPE SetInstanceState(uint32_t instance, uint32_t state) {
    RemoteSessionCore::SetInstanceState(instance, state);
  }
  // 31, 32
  virtual HRESULT STDMETHODCALLTYPE Step(uint16_t mode) { return DoStep(mode); }
  virtual HRESULT STDMETHODCALLTYPE Continue(void*) { return DoContinue(); }
  // 33-37
  virtual HRESULT STDMETHODCALLTYPE GetCallStack(void* rt, void* list) {
    return RemoteSessionCore::GetCallStack(static_cast<RtSession*>(rt), static_cast<KCLIST>(list));
  }
  virtual HRESULT STDMETHODCALLTYPE AdjustCallStack(int16_t frameIndex, int16_t* currentIndex) {
    const uint32_t current = RemoteSessionCore::GetCurrentInstance();
    if (!current || !broker_ || !currentIndex) return E_FAIL;
    return broker_->AdjustCallStack(debuggerId, current, frameIndex, currentIndex);
  }
  virtual HRESULT STDMETHODCALLTYPE GetCurrentStackLocation(void* rt, void* out) {
    return RemoteSessionCore::GetCurrentStackLocation(static_cast<RtSession*>(rt), static_cast<RtStopRecord**>(out));
  }
  virtual HRESULT STDMETHODCALLTYPE SetNextExecutableLine(uint32_t line) { return DoSetNextExecutableLine(line); }
  virtual HRESULT STDMETHODCALLTYPE SetStepLine(uint32_t line) { return DoSetStepLine(line); }
  // 38-43
  virtual HRESULT STDMETHODCALLTYPE OnInstanceStopped(uint32_t instance, uint32_t code) {
    return RemoteSessionCore::OnInstanceStopped(instance, code);
  }
  virtual HRESULT STDMETHODCALLTYPE OnInstanceNotice(uint32_t instance) {
    return RemoteSessionCore::OnInstanceNotice(instance);
  }
  virtual HRESULT STDMETHODCALLTYPE OnInstanceStarted(uint32_t instance) {
    return RemoteSessionCore::OnInstanceStarted(instance);
  }
  virtual HRESULT STDMETHODCALLTYPE OnInstanceEnded(uint32_t instance) {
    return RemoteSessionCore::OnInstanceEnded(instance);
  }
  virtual HRESULT STDMETHODCALLTYPE OnInstanceIdle(uint32_t instance) {
    return RemoteSessionCore::OnInstanceIdle(instance);
  }
  virtual HRESULT STDMETHODCALLTYPE OnInstanceMessage(uint32_t instance, uint32_t code) {
    return RemoteSessionCore::OnInstanceMessage(instance, code);
  }
  // 44-49
  virtual HRESULT STDMETHODCALLTYPE GetInstanceNames(uint32_t instance, std::wstring* package,
                                                     std::wstring* component) {
    return RemoteSessionCore::GetInstanceNames(instance, package, component);
  }
  virtual int STDMETHODCALLTYPE FindInstance(uint32_t instance) { return FindInstanceRow(instance); }
  virtual HRESULT STDMETHODCALLTYPE ClearStopEvents() { return RemoteSessionCore::ClearStopEvents(); }
  virtual HRESULT STDMETHODCALLTYPE RemoveAllInstances() { return RemoteSessionCore::RemoveAllInstances(); }
  virtual HRESULT STDMETHODCALLTYPE RemoveInstanceAt(int index) { return RemoteSessionCore::RemoveInstanceAt(index); }
  virtual HRESULT STDMETHODCALLTYPE Reserved48(void*, void*) { return S_OK; }

  // The stop processing: the next queued stop of the current instance becomes its
  // context, and the front end's window hears of it.
  HRESULT ProcessBreakpoint() {
    uint32_t instance = 0, code = 0;
    if (!TakeStopEvent(&instance, &code)) {
      Locked locked(&lock_);
      if (RemoteSessionCore::GetCurrentInstance() == 0 && !rows_.empty()) {
        RemoteSessionCore::SetCurrentInstance(rows_.front().id);
      }
      return S_OK;
    }
    RtSession* rt = Owner();
    RtStopRecord* record = nullptr;
    bool built = false;
    HRESULT result = StopRecordOf(rt, instance, code, &record, &built);
    if (result < 0 || !record) return E_FAIL;
    RemoteSessionCore::SetInstanceContext(instance, reinterpret_cast<const uint8_t*>(record));
    RemoteSessionCore::SetInstanceState(instance, 2);
    Send(2);
    if (built) RtSessionFree(rt, record);
    return result;
  }

  RtSession* Owner() const { return static_cast<RtSession*>(owner_); }

 private:
  ~ClientSession() {
    if (g_current == this) g_current = nullptr;
  }
};

// A broker failure outside the connection stays inside the library.
template <typename F>
HRESULT Guarded(F f) {
  if (!g_current) return E_FAIL;
  try {
    return f(g_current);
  } catch (const SystemException&) {
    return kConnectBrokerFailed;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall pdbg_InitOcelinDebug(void*, const wchar_t* host, uint32_t port, const wchar_t* user,
                                                         const wchar_t* password, const wchar_t*) {
  ClientSession* session = new (std::nothrow) ClientSession;
  if (!session) return -5;
  const std::wstring portText = std::to_wstring(port & 0xffff);
  return ConnectResultCode(session->Connect(host, portText.c_str(), user, password));
}

__declspec(dllexport) HRESULT __stdcall pdbg_ReleaseOcelinDebug(void* reserved) {
  return Guarded([&](ClientSession* s) { return s->ReleaseRemoteDebugger(reserved); });
}

__declspec(dllexport) HRESULT
    __stdcall pdbg_SetComponents(void* call, const wchar_t* const* packages, const wchar_t* const* components,
                                 int count, wchar_t** message) {
  if (message) *message = nullptr;
  return Guarded([&](ClientSession* s) -> HRESULT {
    std::vector<uint32_t> statuses;
    const HRESULT result =
        s->SetDebugComponents(count > 0 ? static_cast<uint32_t>(count) : 0, packages, components, &statuses);
    if (SUCCEEDED(result)) return 0;
    for (size_t i = 0; i < statuses.size(); ++i) {
      if (statuses[i] == 0) continue;
      if (statuses[i] != 1) break;
      if (message && call) {
        *message = RtCallStrDup(static_cast<RtCallContext*>(call),
                                L"This component is already being debugged by another debug session.");
      }
      return static_cast<HRESULT>(i + 1);
    }
    return result;
  });
}

__declspec(dllexport) HRESULT __stdcall pdbg_StartOcelinDebug(void* owner, HWND window) {
  return Guarded([&](ClientSession* s) { return s->StartRemoteDebugging(owner, window); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_StopOcelinDebug(void* reserved) {
  return Guarded([&](ClientSession* s) { return s->StopRemoteDebugging(reserved); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetCurrentContext(void*, uint32_t* instance, const uint8_t** context) {
  return Guarded([&](ClientSession* s) { return s->GetCurrentInstanceContext(instance, context); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_SetRemoteBreakpoint(RtSession* rt, const RtStopRecord* record) {
  return Guarded([&](ClientSession* s) { return s->SetRemoteBreakpoint(rt, record); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_UnsetRemoteBreakpoint(void*, const RtStopRecord* record) {
  return Guarded([&](ClientSession* s) { return s->UnsetRemoteBreakpoint(record); });
}

__declspec(dllexport) HRESULT
    __stdcall pdbg_SetRemoteWatchpoint(const RtDebugVariable* record, uint32_t watchId, uint32_t mode) {
  return Guarded([&](ClientSession* s) -> HRESULT {
    if (!record) return E_FAIL;
    const std::string name = ToMultiByte(record->name);
    return s->SetWatchpoint(name.c_str(), static_cast<int32_t>(watchId), static_cast<uint8_t>(mode));
  });
}

__declspec(dllexport) HRESULT __stdcall pdbg_UnsetRemoteWatchpoint(uint32_t watchId) {
  return Guarded([&](ClientSession* s) { return s->UnSetWatchpoint(static_cast<int32_t>(watchId)); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_ProcessBreakpoint() {
  return Guarded([&](ClientSession* s) { return s->ProcessBreakpoint(); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_Continue() {
  return Guarded([&](ClientSession* s) { return s->Continue(nullptr); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_Step(uint32_t mode) {
  return Guarded([&](ClientSession* s) { return s->Step(static_cast<uint16_t>(mode)); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_SetStepLine(uint32_t line) {
  return Guarded([&](ClientSession* s) { return s->SetStepLine(line); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_SetNextExecutableLine(uint32_t line) {
  return Guarded([&](ClientSession* s) { return s->SetNextExecutableLine(line); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetOcelinVars(uint32_t scope, RtDebugVariable** records, int* count) {
  if (records) *records = nullptr;
  if (count) *count = 0;
  return Guarded([&](ClientSession* s) { return s->GetRemoteVars(static_cast<uint16_t>(scope), records, count); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_LookupOcelinVar(const wchar_t* name, uint32_t scope, uint32_t* scopeCode,
                                                             RtDebugVariable** records) {
  if (records) *records = nullptr;
  return Guarded(
      [&](ClientSession* s) { return s->LookupRemoteVariable(name, static_cast<uint8_t>(scope), scopeCode, records); });
}

__declspec(dllexport) HRESULT
    __stdcall pdbg_GetOcelinObjVar(uint32_t reference, RtDebugVariable** records, int* count) {
  if (records) *records = nullptr;
  if (count) *count = 0;
  return Guarded([&](ClientSession* s) { return s->GetRemoteObjVar(reference, records, count); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetOcelinArrayInfo(uint32_t reference, RtDebugVariable** records) {
  if (records) *records = nullptr;
  return Guarded([&](ClientSession* s) { return s->GetRemoteArrayInfo(reference, records); });
}

__declspec(dllexport) HRESULT
    __stdcall pdbg_GetInstanceInfo(KxDebugInstanceInfo** records, int* count, int* currentIndex) {
  return Guarded([&](ClientSession* s) {
    return s->GetInstances(reinterpret_cast<InstanceInfo**>(records), count, currentIndex);
  });
}

__declspec(dllexport) HRESULT __stdcall pdbg_SetCurrentInstance(uint32_t instance) {
  return Guarded([&](ClientSession* s) { return s->SetCurrentInstance(instance); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetCurrInstState(uint32_t* instance, uint32_t* state) {
  return Guarded([&](ClientSession* s) { return s->GetCurrentInstanceState(instance, state); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetOcelinCallStack(RtSession* rt, KCLIST list) {
  return Guarded([&](ClientSession* s) { return s->GetCallStack(rt, list); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_GetOcelinCurrentStack(RtSession* rt, RtStopRecord** record) {
  if (record) *record = nullptr;
  return Guarded([&](ClientSession* s) { return s->GetCurrentStackLocation(rt, record); });
}

__declspec(dllexport) HRESULT __stdcall pdbg_AdjustOcelinCallStack(int16_t frameIndex, int16_t* currentIndex) {
  return Guarded([&](ClientSession* s) { return s->AdjustCallStack(frameIndex, currentIndex); });
}

__declspec(dllexport) HRESULT __stdcall pd_RemoteGetCallStack(void*, void*) {
  return Guarded([&](ClientSession*) { return S_OK; });
}

__declspec(dllexport) HRESULT __stdcall pd_RemoteSetStepLine(void*, uint32_t line) {
  return Guarded([&](ClientSession* s) { return s->SetStepLine(line); });
}

}  // extern "C"
