// The remote part of a debug session: components, connection, instance table, stop queue.
#include "remote_session.h"

#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_stubs.h>
#include <kxruntime/rt_session.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kxremote {

// Converts through the ANSI code page in two calls: the first only measures, the second fills.
// Because the length argument is -1, the measured size includes the terminator, so "abc" measures
// 4 and the string is cut back to 3. Null, empty and failed conversions all give an empty string.
// Characters the code page lacks are replaced, so a round trip through ToWide may not restore the
// text.
std::string ToMultiByte(const wchar_t* text) {
  if (!text || !*text) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// The reverse of ToMultiByte, with the same measure, fill and trim steps. The source is read as a
// C string, so text after an embedded zero is dropped.
std::wstring ToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

int ConnectResultCode(HRESULT result) {
  // The cast to unsigned lets the result match the hexadecimal labels, since failure codes are
  // negative as HRESULT. For example kConnectNotEnabled, 0x80040803, gives -3, while a value
  // outside the list, such as E_FAIL, gives -5.
  switch (static_cast<uint32_t>(result)) {
    case 0:
      return 0;
    case 0x80040801:
      return -1;
    case 0x80040802:
      return -2;
    case 0x80040803:
      return -3;
    case 0x80040804:
      return -4;
    default:
      return -5;
  }
}

// ---- Components and their instances.

DebugComponent::DebugComponent(const wchar_t* package, const wchar_t* component)
    : package_(package ? package : L""), component_(component ? component : L"") {}

// Gives back the one reference the list holds on each instance. An instance that a caller got from
// FindInstance lives on until that caller releases it.
DebugComponent::~DebugComponent() {
  for (CKX_InstanceState* instance : instances_) instance->Release();
}

// Adding an id twice is not an error: the second call finds the entry, drops the lookup's
// reference and answers S_OK, so ids stay unique within a component.
HRESULT DebugComponent::AddInstance(uint32_t instanceId) {
  CKX_InstanceState* found = nullptr;
  FindInstance(instanceId, &found);
  if (found) {
    found->Release();
    return S_OK;
  }
  CKX_InstanceState* instance = new (std::nothrow) CKX_InstanceState(instanceId);
  if (!instance) return E_OUTOFMEMORY;
  // This reference belongs to the list; RemoveInstance or the destructor gives it back.
  instance->AddRef();
  instances_.push_back(instance);
  return S_OK;
}

// An unknown id is also S_OK, so callers can't learn from the result whether something was
// removed.
HRESULT DebugComponent::RemoveInstance(uint32_t instanceId) {
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [&](CKX_InstanceState* s) { return s->instanceId == instanceId; });
  if (it != instances_.end()) {
    CKX_InstanceState* instance = *it;
    // The entry leaves the list before its reference is dropped, so the list never holds a pointer
    // to a destroyed instance.
    instances_.erase(it);
    instance->Release();
  }
  return S_OK;
}

HRESULT DebugComponent::FindInstance(uint32_t instanceId, CKX_InstanceState** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (CKX_InstanceState* instance : instances_) {
    if (instance->instanceId == instanceId) {
      // The reference is for the caller, who must release it even when only testing for presence,
      // as AddInstance does.
      instance->AddRef();
      *out = instance;
      break;
    }
  }
  return S_OK;
}

CKX_DebugSession::~CKX_DebugSession() {
  for (DebugComponent* component : components_) component->Release();
}

// Works like DebugComponent::AddInstance one level up: a package and component pair already in the
// list is left alone with its instances and reported as S_OK.
HRESULT CKX_DebugSession::AddComponent(const wchar_t* package, const wchar_t* component) {
  DebugComponent* found = nullptr;
  FindComponent(package, component, &found);
  if (found) {
    found->Release();
    return S_OK;
  }
  DebugComponent* made = new (std::nothrow) DebugComponent(package, component);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  components_.push_back(made);
  return S_OK;
}

// Two references are dropped when the pair is found: the list's own, after the erase, and the one
// FindComponent added for this call. Leaving out either would leak the component together with its
// instances.
HRESULT CKX_DebugSession::RemoveComponent(const wchar_t* package, const wchar_t* component) {
  DebugComponent* found = nullptr;
  FindComponent(package, component, &found);
  if (found) {
    auto it = std::find(components_.begin(), components_.end(), found);
    if (it != components_.end()) {
      components_.erase(it);
      found->Release();
    }
    found->Release();
  }
  return S_OK;
}

HRESULT CKX_DebugSession::FindComponent(const wchar_t* package, const wchar_t* component, DebugComponent** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // A null name counts as an empty one, as in the DebugComponent constructor, so a component added
  // with a null package is found again by null or by "". The comparison is exact and
  // case-sensitive.
  const std::wstring p = package ? package : L"";
  const std::wstring c = component ? component : L"";
  for (DebugComponent* each : components_) {
    if (each->Component() == c && each->Package() == p) {
      each->AddRef();
      *out = each;
      break;
    }
  }
  return S_OK;
}

// Answers 1 or 0 and keeps no reference, so the answer says nothing about how long the component
// stays in the list.
int CKX_DebugSession::HasComponent(const wchar_t* package, const wchar_t* component) {
  DebugComponent* found = nullptr;
  FindComponent(package, component, &found);
  if (!found) return 0;
  found->Release();
  return 1;
}

HRESULT CKX_DebugSession::AddInstance(DebugComponent* component, uint32_t instanceId) {
  return component ? component->AddInstance(instanceId) : E_POINTER;
}

// Searches the components in the order they were added and stops at the first hit or failure. The
// result is S_OK with a null output when no component has the id.
HRESULT CKX_DebugSession::FindInstance(uint32_t instanceId, CKX_InstanceState** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT result = S_OK;
  for (DebugComponent* component : components_) {
    result = component->FindInstance(instanceId, out);
    if (FAILED(result) || *out) break;
  }
  return result;
}

HRESULT CKX_DebugSession::RemoveInstance(uint32_t instanceId) {
  for (DebugComponent* component : components_) {
    CKX_InstanceState* found = nullptr;
    component->FindInstance(instanceId, &found);
    if (found) {
      // The pointer serves only as a yes or no here. The component's own reference keeps the
      // instance alive until RemoveInstance erases it. Only the first component that holds the id
      // is changed.
      found->Release();
      return component->RemoveInstance(instanceId);
    }
  }
  return S_OK;
}

// ---- The session core.

RemoteSessionCore::RemoteSessionCore() { InitializeCriticalSection(&lock_); }

RemoteSessionCore::~RemoteSessionCore() {
  // Both clearing calls enter lock_, so they must run before the critical section is deleted.
  RemoveAllInstances();
  ClearStopEvents();
  DeleteCriticalSection(&lock_);
  delete broker_;
}

STDMETHODIMP RemoteSessionCore::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // All three ids answer with the same IKX_DebugSession pointer, so a client comparing IUnknown
  // pointers sees one object. The cast is explicit because the class also derives from EventSink.
  if (IsEqualIID(iid, IID_IKX_DebugSession) || IsEqualIID(iid, IID_IKX_DebugSession2) ||
      IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IKX_DebugSession*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) RemoteSessionCore::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) RemoteSessionCore::Release() {
  const LONG count = InterlockedDecrement(&references_);
  // The object may be gone after this call, so the return value comes from the local count and no
  // member is read any more.
  if (count == 0) DeleteThis();
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

// Queues the notification and returns at once, so it can be called from the event channel's
// thread, and with lock_ held, without waiting for the window. Without a window the notification
// is dropped.
void RemoteSessionCore::Post(LPARAM code) {
  if (window_) PostMessageW(window_, WM_COMMAND, kNotifyCommand, code);
}

// Unlike Post, this returns only after the window has handled the message. A caller holding lock_
// on another thread would block a handler that needs the same lock.
void RemoteSessionCore::Send(LPARAM code) {
  if (window_) SendMessageW(window_, WM_COMMAND, kNotifyCommand, code);
}

namespace {

// The server's IPv4 address (network order), 0 when the name does not resolve.
uint32_t ResolveServer(const std::string& host) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return 0;
  // A dotted address is taken directly; text that is not one yields INADDR_NONE and goes on to the
  // name lookup.
  uint32_t address = inet_addr(host.c_str());
  if (address == INADDR_NONE) {
    address = 0;
    const hostent* entry = gethostbyname(host.c_str());
    // The four bytes are copied only from an IPv4 entry. They are already in network order, the
    // same order inet_addr returns, so both paths give the same form.
    if (entry && entry->h_addrtype == AF_INET && entry->h_length == 4 && entry->h_addr_list[0]) {
      memcpy(&address, entry->h_addr_list[0], 4);
    }
  }
  WSACleanup();
  return address;
}

// Lets a unique_ptr free the raw reference with the client library's own function if an exception
// comes before ownership is passed on.
struct RefDeleter {
  void operator()(OclObjectRef* ref) const { delete_OclObjectRef(ref); }
};

}  // namespace

// Works in two stages. The first logs on through the session manager and obtains the broker; its
// exceptions give kConnectSystemException. The second opens the listener, registers a debugger
// with the broker and waits for the event channel; its failures give kConnectBrokerFailed, or
// kConnectNotEnabled when the server has debugging off.
HRESULT RemoteSessionCore::Connect(const wchar_t* host, const wchar_t* port, const wchar_t* user,
                                   const wchar_t* password) {
  // Static, so every session in the process shares one holder, and repeated connections initialise
  // the same one.
  static OclORBHolder holder;
  if (OclORB_init(&holder) != 0) return kConnectNoOrb;
  const std::string hostText = ToMultiByte(host);
  std::string secret = ToMultiByte(password);
  try {
    std::unique_ptr<Orb> orb(Orb::Init(1));
    const std::string url = "iiop://" + hostText + ":" + ToMultiByte(port);
    OclEnvironment env{};
    std::unique_ptr<OclObjectRef, RefDeleter> reference(OclORB_string_to_object(orb->Handle(), &env, url.c_str()));
    if (env.status) Raise(env.status);
    // release() passes ownership of the reference to the object wrapper, so from here the
    // unique_ptr no longer frees it.
    CORBA_Object_var address(CORBA_Object::_create(reference.release()));
    SessionManager::Manager_var manager(SessionManager::Manager::_narrow(address.in()));
    SessionManager::Session_var session(manager->createSession(ToMultiByte(user).c_str(), secret.c_str()));
    // The converted password is overwritten as soon as the session exists. The handlers below do
    // the same for a logon that throws.
    SecureZeroMemory(secret.data(), secret.size());
    const std::string component = std::string("KXDebugger/KXDebugBroker") + "170";
    CORBA_Object_var object(session->create(component.c_str()));
    Broker* broker = Broker::Narrow(object->_reference());
    // The old broker is deleted only once the new one has been obtained, so an exception earlier
    // in this stage leaves the previous connection's broker in place.
    delete broker_;
    broker_ = broker;
  } catch (const SystemException&) {
    SecureZeroMemory(secret.data(), secret.size());
    return kConnectSystemException;
  } catch (const CORBA_Exception&) {
    SecureZeroMemory(secret.data(), secret.size());
    return kConnectSystemException;
  }
  try {
    bool enabled = false;
    // Asked before anything is opened, so a server with debugging off leaves the existing listener
    // and debugger id untouched.
    if (broker_->isDebuggingEnabled(&enabled) < 0) return kConnectBrokerFailed;
    if (!enabled) return kConnectNotEnabled;
    const uint32_t server = ResolveServer(hostText);
    uint32_t address = 0, listenerPort = 0;
    // A listener from an earlier connection is stopped and released first. Clearing the member
    // keeps a failed Create from leaving the released pointer behind.
    if (listener_) {
      listener_->Stop();
      listener_->Release();
      listener_ = nullptr;
    }
    // The order of the tests matters: BoundAddress is reached only when the server resolved and
    // Create succeeded, so listener_ is never used before it is set.
    if (!server || FAILED(DBG_Listener::Create(this, server, &listener_)) ||
        FAILED(listener_->BoundAddress(&address, &listenerPort))) {
      return kConnectBrokerFailed;
    }
    uint32_t id = 0;
    // The listener must already be bound here, because its address and port are what the broker is
    // given. The id that comes back is sent with the later broker calls for this debugger.
    if (broker_->CreateDebugger(address, listenerPort, &id) < 0) return kConnectBrokerFailed;
    debuggerId = id;
    listener_->ExpectDebugger(id);
    // Polls for the event channel's greeting for up to 30 rounds of 20 ms, about 600 ms. A
    // greeting with another id stops the listener and fails the connection; when none arrives in
    // that time, the loop just ends and the result is still S_OK.
    for (int round = 0; round < 30; ++round) {
      const uint32_t hello = listener_->HelloId();
      if (hello != 0) {
        if (hello != id) {
          listener_->Stop();
          return kConnectBrokerFailed;
        }
        break;
      }
      Sleep(20);
    }
  } catch (const SystemException&) {
    return kConnectBrokerFailed;
  }
  return S_OK;
}

HRESULT RemoteSessionCore::SetBreakpoints(uint32_t count, const std::vector<SourceLocation>* locations, int flag) {
  if (!broker_) return E_FAIL;
  // A null list is sent as this shared empty one, since the broker takes a reference. The count is
  // passed on as given and not compared with the list's size.
  static const std::vector<SourceLocation> none;
  return broker_->SetBreakpoints(debuggerId, count, locations ? *locations : none, flag != 0);
}

HRESULT RemoteSessionCore::UnSetBreakpoints(uint32_t count, const std::vector<uint32_t>* ids, int flag) {
  if (!broker_) return E_FAIL;
  static const std::vector<uint32_t> none;
  return broker_->UnSetBreakpoints(debuggerId, count, ids ? *ids : none, flag != 0);
}

// Sends the whole selection in one broker call and records the components locally only if each was
// accepted. The two arrays are read in parallel and must hold `count` entries; a null array stands
// for empty names.
HRESULT RemoteSessionCore::DoSetDebugComponents(uint32_t count, const wchar_t* const* packages,
                                                const wchar_t* const* components, std::vector<uint32_t>* statuses) {
  if (!broker_) return E_FAIL;
  std::vector<std::string> packageNames, componentNames;
  for (uint32_t i = 0; i < count; ++i) {
    packageNames.push_back(ToMultiByte(packages ? packages[i] : nullptr));
    componentNames.push_back(ToMultiByte(components ? components[i] : nullptr));
  }
  std::vector<uint32_t> states;
  HRESULT result = broker_->SetComponents(debuggerId, count, packageNames, componentNames, &states);
  if (statuses) *statuses = states;
  // The call can succeed while a single component is refused. With states 0, 5, 0 the result
  // becomes E_FAIL and none of the three is added, but `statuses` already shows the caller which
  // one failed.
  if (SUCCEEDED(result) && std::any_of(states.begin(), states.end(), [](uint32_t s) { return s != 0; })) {
    result = E_FAIL;
  }
  if (SUCCEEDED(result)) {
    for (uint32_t i = 0; i < count; ++i) {
      result = AddComponent(packages ? packages[i] : nullptr, components ? components[i] : nullptr);
      if (FAILED(result)) break;
    }
  }
  return result;
}

HRESULT RemoteSessionCore::DoStopRemoteDebugging() {
  // Cleared before the broker is called, so stops that arrive during the shutdown are ignored by
  // OnInstanceStopped and do not refill the queue.
  started_ = false;
  HRESULT result = S_OK;
  if (broker_) result = broker_->StopDebugging(debuggerId);
  RemoveAllInstances();
  ClearStopEvents();
  if (owner_) {
    owner_ = nullptr;
    if (ownerReference_) {
      // The flag is cleared before Release, so the owner's reference can't be given back twice.
      // Release may destroy the session, which is why only the local result is used afterwards.
      ownerReference_ = false;
      Release();
    }
  }
  return result;
}

HRESULT RemoteSessionCore::DoReleaseRemoteDebugger() {
  HRESULT result = S_OK;
  // Held across the steps: the owner's reference may be the last but one.
  AddRef();
  // This may already drop the owner and its reference; the owner block below then does nothing. It
  // acts only for a session that never started or had been stopped with an owner set again.
  if (started_) DoStopRemoteDebugging();
  if (listener_) {
    listener_->Stop();
    DBG_Listener* listener = listener_;
    // The member is cleared before the release, so the session no longer points to the listener
    // while it goes away.
    listener_ = nullptr;
    listener->Release();
  }
  if (broker_) result = broker_->ReleaseDebugger(debuggerId);
  if (owner_) {
    owner_ = nullptr;
    if (ownerReference_) {
      ownerReference_ = false;
      Release();
    }
  }
  // Balances the AddRef at the top and may destroy the session, so nothing but the local result
  // may be touched after it.
  Release();
  return result;
}

// Resumes the current instance and leaves none current, so the next TakeStopEvent accepts a stop
// from whichever instance stops first. With no current instance nothing is sent and the result is
// S_OK.
HRESULT RemoteSessionCore::DoContinue() {
  uint32_t current;
  {
    Locked locked(&lock_);
    current = GetCurrentInstance();
    if (!current) return S_OK;
    // Must come before the current instance is cleared, because SetInstanceState does nothing
    // while current_ is 0.
    SetInstanceState(current, 1);
    SetInstanceContext(0, nullptr);
  }
  // Called after the lock is left, so the event channel's thread can update the table while the
  // request is under way.
  return broker_ ? broker_->Continue(debuggerId, current) : E_FAIL;
}

// Unlike DoContinue, the instance stays current, so TakeStopEvent goes on looking for its stop and
// leaves those of other instances queued. Without a current instance the result is E_FAIL.
HRESULT RemoteSessionCore::DoStep(uint16_t mode) {
  uint32_t current;
  {
    Locked locked(&lock_);
    current = GetCurrentInstance();
    if (current) SetInstanceState(current, 1);
    // The local run-time is told the mode as well, so both sides agree on the step before the
    // server runs on.
    if (owner_) RtSetStepMode(static_cast<RtSession*>(owner_), mode);
  }
  if (!current) return E_FAIL;
  Post(2);
  return broker_ ? broker_->Step(debuggerId, current, mode) : E_FAIL;
}

// Marks the instance active and puts the run-time in step mode 4 before the line is sent. The
// instance stays current, as in DoStep.
HRESULT RemoteSessionCore::DoSetStepLine(uint32_t line) {
  Locked locked(&lock_);
  const uint32_t current = GetCurrentInstance();
  if (!current) return E_FAIL;
  SetInstanceState(current, 1);
  if (owner_) RtSetStepMode(static_cast<RtSession*>(owner_), 4);
  return broker_ ? broker_->SetStepLine(debuggerId, current, line) : E_FAIL;
}

// Only moves the execution point: the instance keeps its state and stays current, and no
// notification is posted.
HRESULT RemoteSessionCore::DoSetNextExecutableLine(uint32_t line) {
  const uint32_t current = GetCurrentInstance();
  if (!current) return S_OK;
  return broker_ ? broker_->SetNextExecutableLine(debuggerId, current, line) : E_FAIL;
}

HRESULT RemoteSessionCore::DoSetWatchpoint(const char* name, int32_t watchId, uint8_t mode) {
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_) return E_FAIL;
  return broker_->SetWatchpoint(debuggerId, current, watchId, name, mode);
}

HRESULT RemoteSessionCore::DoUnSetWatchpoint(int32_t watchId) {
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_) return E_FAIL;
  return broker_->UnSetWatchpoint(debuggerId, current, watchId);
}

// ---- Breakpoints and frames in the server's terms.

namespace {

// A run-time record of a server location: 0, or the run-time's negative result.
int RecordOf(RtSession* rt, const SourceLocation& location, RtStopRecord* record) {
  const std::wstring object = ToWide(location.objectName), script = ToWide(location.scriptName);
  return RtSetBreakpoint(rt, object.c_str(), script.c_str(), location.line, location.flags, location.address, record);
}

RtStopRecord* NewRecord(RtSession* rt) {
  // The block comes from the session's pool and is zeroed, so fields that RtSetBreakpoint does not
  // fill read as 0. A null session gives null, which NewRecordAt reports as E_OUTOFMEMORY.
  void* block = rt ? KcPoolAlloc(RtSessionPool(rt), sizeof(RtStopRecord), RtSessionSubPool(rt)) : nullptr;
  if (block) std::memset(block, 0, sizeof(RtStopRecord));
  return static_cast<RtStopRecord*>(block);
}

// A new session record of a server location; null with E_OUTOFMEMORY or the run-time's
// negative result in `result`, the record freed again.
RtStopRecord* NewRecordAt(RtSession* rt, const SourceLocation& location, HRESULT* result) {
  RtStopRecord* record = NewRecord(rt);
  if (!record) {
    *result = E_OUTOFMEMORY;
    return nullptr;
  }
  *result = RecordOf(rt, location, record);
  if (*result < 0) {
    // A record the run-time refused is freed here, so callers get either a filled record or null
    // and have nothing to clean up.
    RtSessionFree(rt, record);
    return nullptr;
  }
  return record;
}

}  // namespace

// Goes the opposite way to RecordOf: the run-time turns its record into names, line, flags and
// address, and these are sent as a list of one.
HRESULT RemoteSessionCore::SetRemoteBreakpoint(RtSession* rt, const RtStopRecord* record) {
  if (!record) return E_FAIL;
  wchar_t* object = nullptr;
  wchar_t* script = nullptr;
  int32_t line = 0;
  SourceLocation location;
  const int known = RtGetBreakpointLocation(rt, record, &object, &script, &line, &location.flags, &location.address);
  location.objectName = ToMultiByte(object);
  location.scriptName = ToMultiByte(script);
  location.line = static_cast<uint16_t>(line);
  // The names are converted to their own strings first and freed before the result is tested, so
  // the failure path does not leak them.
  RtSessionFree(rt, object);
  RtSessionFree(rt, script);
  if (known < 0) return E_FAIL;
  const std::vector<SourceLocation> locations{location};
  return SetBreakpoints(1, &locations, 0);
}

HRESULT RemoteSessionCore::UnsetRemoteBreakpoint(const RtStopRecord* record) {
  if (!record) return E_FAIL;
  const std::vector<uint32_t> ids{record->code};
  return UnSetBreakpoints(1, &ids, 0);
}

HRESULT RemoteSessionCore::GetCallStack(RtSession* rt, KCLIST list) {
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_) return E_FAIL;
  uint32_t count = 0;
  std::vector<SourceLocation> frames;
  HRESULT result = broker_->GetCallStack(debuggerId, current, &count, &frames);
  if (FAILED(result)) return result;
  for (const SourceLocation& location : frames) {
    // Only a temporary on the stack: the run-time resolves the server's names to its own handles,
    // and just class, script and line are kept in the list entry.
    RtStopRecord record{};
    result = RecordOf(rt, location, &record);
    // Entries appended for earlier frames stay in the list, so after a failure the caller may hold
    // a partial stack that it still has to free.
    if (result < 0) return result;
    auto* entry =
        static_cast<CallStackEntry*>(KcPoolAlloc(RtSessionPool(rt), sizeof(CallStackEntry), RtSessionSubPool(rt)));
    if (!entry) return E_OUTOFMEMORY;
    entry->frame = RtFrameRecord{record.classHandle, record.scriptId, record.line};
    entry->reserved = 0;
    if (!list || !KcListAppend(list, entry)) {
      // The list has not taken the entry, so it is freed here; after a successful append it
      // belongs to the list's owner.
      KcPoolFree(RtSessionPool(rt), entry);
      return E_FAIL;
    }
  }
  return result;
}

HRESULT RemoteSessionCore::GetCurrentStackLocation(RtSession* rt, RtStopRecord** out) {
  if (out) *out = nullptr;
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_ || !out) return E_FAIL;
  SourceLocation location;
  HRESULT result = broker_->GetCurrentStackLocation(debuggerId, current, &location);
  if (FAILED(result)) return result;
  *out = NewRecordAt(rt, location, &result);
  return result;
}

HRESULT RemoteSessionCore::StopRecordOf(RtSession* rt, uint32_t instance, uint32_t code, RtStopRecord** record,
                                        bool* built) {
  *record = nullptr;
  *built = false;
  // These codes do not name an armed breakpoint, so the place is asked from the server and a new
  // record is built from it.
  if (code == RT_STOP_STEP || code == RT_STOP_EXCEPTION || static_cast<int32_t>(code) < 0) {
    SourceLocation location;
    HRESULT result = broker_ ? broker_->GetCurrentLocation(debuggerId, instance, &location) : E_FAIL;
    if (FAILED(result)) return result;
    RtStopRecord* made = NewRecordAt(rt, location, &result);
    // Running out of memory is reported as such; a location the run-time refuses becomes plain
    // E_FAIL.
    if (!made) return result == E_OUTOFMEMORY ? result : E_FAIL;
    *record = made;
    *built = true;
    return result;
  }
  // Walks the armed breakpoints until the run-time returns null. The match is handed out as it is
  // with `built` false, so the caller must not free it.
  for (int i = 0; RtStopRecord* armed = RtArmedBreakpoint(rt, i); ++i) {
    if (armed->code == code) {
      *record = armed;
      return S_OK;
    }
  }
  return E_FAIL;
}

// ---- Variable queries.

namespace {

// Run before any check in the queries below, so their early failures leave the caller with null
// and 0 instead of old values.
template <typename T>
void Clear(T** records, int* count) {
  if (records) *records = nullptr;
  if (count) *count = 0;
}

}  // namespace

HRESULT RemoteSessionCore::DoGetRemoteVars(uint16_t scope, RtDebugVariable** records, int* count) {
  Clear(records, count);
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_ || !records) return E_FAIL;
  std::vector<RemoteVar> vars;
  const HRESULT result = broker_->GetRemoteVars(debuggerId, current, scope, &vars);
  if (count) *count = static_cast<int>(vars.size());
  *records = ConvertRemoteVars(static_cast<RtSession*>(owner_), vars, convert_);
  return result;
}

HRESULT RemoteSessionCore::DoLookupRemoteVariable(const wchar_t* name, uint8_t scope, uint32_t* scopeCode,
                                                  RtDebugVariable** records, int* count) {
  Clear(records, count);
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_ || !records) return E_FAIL;
  const std::string text = ToMultiByte(name);
  // Goes in and out: the broker starts from the caller's scope code, cut to its low byte, and
  // writes back its answer. On the early failures above, the caller's value stays unchanged.
  uint8_t outcome = scopeCode ? static_cast<uint8_t>(*scopeCode) : 0;
  std::vector<RemoteVar> vars;
  const HRESULT result = broker_->LookupRemoteVariable(debuggerId, current, text.c_str(), scope, &outcome, &vars);
  if (scopeCode) *scopeCode = outcome;
  if (count) *count = static_cast<int>(vars.size());
  *records = ConvertRemoteVars(static_cast<RtSession*>(owner_), vars, convert_);
  return result;
}

HRESULT RemoteSessionCore::DoGetRemoteObjVar(uint32_t reference, RtDebugVariable** records, int* count) {
  Clear(records, count);
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_ || !records) return E_FAIL;
  std::vector<RemoteVar> vars;
  const HRESULT result = broker_->GetRemoteObjVar(debuggerId, current, reference, &vars);
  if (count) *count = static_cast<int>(vars.size());
  *records = ConvertRemoteVars(static_cast<RtSession*>(owner_), vars, convert_);
  return result;
}

HRESULT RemoteSessionCore::DoGetRemoteArrayInfo(uint32_t reference, RtDebugVariable** records, int* count) {
  Clear(records, count);
  const uint32_t current = GetCurrentInstance();
  if (!current || !broker_ || !records) return E_FAIL;
  std::vector<RemoteVar> vars;
  const HRESULT result = broker_->GetRemoteArrayInfo(debuggerId, current, reference, &vars);
  if (count) *count = static_cast<int>(vars.size());
  *records = ConvertRemoteVars(static_cast<RtSession*>(owner_), vars, convert_);
  return result;
}

// ---- The instance table.

int RemoteSessionCore::FindInstanceRow(uint32_t instance) {
  // Callers often hold the lock already; a critical section may be entered again by the same
  // thread. The returned index is valid only while the caller keeps the lock, since
  // RemoveInstanceAt moves rows.
  Locked locked(&lock_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == instance) return static_cast<int>(i);
  }
  return -1;
}

HRESULT RemoteSessionCore::GetCurrentInstanceContext(uint32_t* instance, const uint8_t** context) {
  Locked locked(&lock_);
  const int row = current_ ? FindInstanceRow(current_) : -1;
  if (row < 0) {
    if (instance) *instance = 0;
    if (context) *context = nullptr;
    return E_FAIL;
  }
  if (instance) *instance = rows_[row].id;
  // Points into the row's own buffer and is not a copy. It stops being valid once the row's
  // context is replaced or the row is removed.
  if (context) *context = rows_[row].stopContext.empty() ? nullptr : rows_[row].stopContext.data();
  return S_OK;
}

HRESULT RemoteSessionCore::SetCurrentInstance(uint32_t instance) {
  // Before debugging has started the call changes nothing and posts nothing, yet answers S_OK.
  if (!started_) return S_OK;
  HRESULT result = S_OK;
  {
    Locked locked(&lock_);
    if (!instance) {
      InterlockedExchange(&current_, 0);
    } else if (static_cast<uint32_t>(current_) != instance) {
      if (FindInstanceRow(instance) < 0) {
        // An unknown id does not keep the previous choice: no instance is current afterwards, and
        // the window is still told of the change.
        InterlockedExchange(&current_, 0);
        result = E_FAIL;
      } else {
        InterlockedExchange(&current_, static_cast<LONG>(instance));
      }
    }
  }
  Post(3);
  // When the new current instance is not stopped, or none is current, the window is prompted to
  // look for a queued stop. An instance already stopped needs no such prompt.
  if (SUCCEEDED(result) && !IsCurrentInstanceStopped()) Post(1);
  return result;
}

HRESULT RemoteSessionCore::SetInstanceContext(uint32_t instance, const uint8_t* context) {
  Locked locked(&lock_);
  // Id 0 only clears the current instance; `context` is ignored and the rows keep their stored
  // contexts. It works even when the session is not started, which RemoveAllInstances relies on.
  if (!instance) {
    InterlockedExchange(&current_, 0);
    return S_OK;
  }
  if (static_cast<uint32_t>(current_) != instance) {
    const HRESULT result = SetCurrentInstance(instance);
    if (FAILED(result)) return result;
  }
  const int row = FindInstanceRow(instance);
  if (row < 0) return E_FAIL;
  if (context) {
    // Copies exactly kStopRecordBytes, so the caller's buffer must hold a whole stop record and
    // may be freed after the call.
    rows_[row].stopContext.assign(context, context + kStopRecordBytes);
  } else {
    rows_[row].stopContext.clear();
  }
  return S_OK;
}

// Hands out a snapshot: the array and both names in each entry are separate allocations that the
// caller frees with KcDelete and free. An empty table gives null, 0 and index -1 with S_OK.
HRESULT RemoteSessionCore::GetInstances(InstanceInfo** records, int* count, int* currentIndex) {
  if (currentIndex) *currentIndex = -1;
  Locked locked(&lock_);
  if (rows_.empty()) {
    if (records) *records = nullptr;
    if (count) *count = 0;
    return S_OK;
  }
  InstanceInfo* out = static_cast<InstanceInfo*>(KcNew(rows_.size() * sizeof(InstanceInfo)));
  if (!out) return E_OUTOFMEMORY;
  for (size_t i = 0; i < rows_.size(); ++i) {
    out[i] = {rows_[i].id, rows_[i].sequence, _wcsdup(rows_[i].package.c_str()), _wcsdup(rows_[i].component.c_str()),
              rows_[i].state};
    if (rows_[i].id == static_cast<uint32_t>(current_) && currentIndex) *currentIndex = static_cast<int>(i);
  }
  if (records) {
    *records = out;
  } else {
    // Without `records` the caller wanted just the count and index, so the names are freed before
    // the array that holds their pointers.
    for (size_t i = 0; i < rows_.size(); ++i) {
      free(out[i].package);
      free(out[i].component);
    }
    KcDelete(out);
  }
  if (count) *count = static_cast<int>(rows_.size());
  return S_OK;
}

HRESULT RemoteSessionCore::GetCurrentInstanceState(uint32_t* instance, uint32_t* state) {
  Locked locked(&lock_);
  const int row = current_ ? FindInstanceRow(current_) : -1;
  if (instance) *instance = static_cast<uint32_t>(current_);
  // A state of 0 means either an idle instance or no row for the current id; the result is S_OK in
  // both cases.
  if (state) *state = row >= 0 ? rows_[row].state : 0;
  return S_OK;
}

bool RemoteSessionCore::IsCurrentInstanceStopped() {
  Locked locked(&lock_);
  const int row = current_ ? FindInstanceRow(current_) : -1;
  return row >= 0 && rows_[row].state == 2;
}

void RemoteSessionCore::SetInstanceState(uint32_t instance, uint32_t state) {
  Locked locked(&lock_);
  const int row = FindInstanceRow(instance);
  // Applies to the row of the given id, which need not be the current one, but only while some
  // instance is current.
  if (current_ && row >= 0) rows_[row].state = state;
}

HRESULT RemoteSessionCore::GetInstanceNames(uint32_t instance, std::wstring* package, std::wstring* component) {
  package->clear();
  component->clear();
  if (!broker_) return E_FAIL;
  std::string p, c;
  HRESULT result;
  // OnInstanceStarted calls this while handling a notification, so a broker exception is turned
  // into E_FAIL, with both names left empty.
  try {
    result = broker_->GetPackageComponentNames(debuggerId, instance, &p, &c);
  } catch (const SystemException&) {
    return E_FAIL;
  }
  if (FAILED(result)) return result;
  *package = ToWide(p);
  *component = ToWide(c);
  return result;
}

HRESULT RemoteSessionCore::RemoveInstanceAt(int index) {
  Locked locked(&lock_);
  if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return E_FAIL;
  // The last row takes the removed row's place.
  if (static_cast<size_t>(index) != rows_.size() - 1) rows_[index] = std::move(rows_.back());
  rows_.pop_back();
  return S_OK;
}

HRESULT RemoteSessionCore::RemoveAllInstances() {
  Locked locked(&lock_);
  SetInstanceContext(0, nullptr);
  // Runs from the last row down, so each removal takes the end of the vector and no row has to be
  // moved.
  for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) RemoveInstanceAt(i);
  return S_OK;
}

HRESULT RemoteSessionCore::ClearStopEvents() {
  Locked locked(&lock_);
  stops_.clear();
  return S_OK;
}

bool RemoteSessionCore::TakeStopEvent(uint32_t* instance, uint32_t* code) {
  Locked locked(&lock_);
  const uint32_t current = GetCurrentInstance();
  for (auto it = stops_.begin(); it != stops_.end(); ++it) {
    // Oldest first, but stops of other instances are passed over and stay queued. With instances 7
    // and 9 queued and 9 current, the second entry is taken and 7 waits until it is current or
    // none is.
    if (current == 0 || it->instance == current) {
      *instance = it->instance;
      *code = it->code;
      stops_.erase(it);
      return true;
    }
  }
  return false;
}

// ---- Notifications of the event channel's thread.

HRESULT RemoteSessionCore::OnInstanceStopped(uint32_t instance, uint32_t code) {
  if (!started_) return S_OK;
  {
    Locked locked(&lock_);
    // Queued even when the instance has no row yet; only the state change depends on finding one.
    stops_.push_back({instance, code});
    const int row = FindInstanceRow(instance);
    if (row >= 0) rows_[row].state = 2;
  }
  // Posted after the lock is left and the event is queued, so a window that reacts at once finds
  // the stop in TakeStopEvent.
  Post(1);
  Post(2);
  return S_OK;
}

HRESULT RemoteSessionCore::OnInstanceStarted(uint32_t instance) {
  if (FindInstanceRow(instance) >= 0) {
    {
      Locked locked(&lock_);
      // Searched again because the first lookup gave up the lock, and the row may have moved or
      // gone since then.
      const int row = FindInstanceRow(instance);
      if (row >= 0) rows_[row].state = 1;
    }
    Post(2);
    return S_OK;
  }
  // The broker is asked outside the lock.
  std::wstring package, component;
  const HRESULT result = GetInstanceNames(instance, &package, &component);
  if (FAILED(result)) return result;
  {
    Locked locked(&lock_);
    // Checked a second time because another notification may have added the row while the broker
    // was being asked; without this, an instance could be listed twice.
    if (FindInstanceRow(instance) < 0) {
      InstanceRow row;
      row.id = instance;
      row.sequence = ++sequence_;
      row.package = package;
      row.component = component;
      row.state = 1;
      // The first instance in an empty table becomes current by itself; later ones wait for
      // SetCurrentInstance. Sequence numbers start at 1 and are not reused when rows are removed.
      const bool first = rows_.empty();
      rows_.push_back(std::move(row));
      if (first) InterlockedExchange(&current_, static_cast<LONG>(instance));
    }
  }
  Post(2);
  return result;
}

HRESULT RemoteSessionCore::OnInstanceEnded(uint32_t instance) {
  bool known;
  {
    Locked locked(&lock_);
    const int row = FindInstanceRow(instance);
    known = row >= 0;
    if (known) RemoveInstanceAt(row);
  }
  if (known) {
    Post(2);
    // When the current instance ends, the window is also prompted to look for the next stop.
    if (instance == GetCurrentInstance()) Post(1);
  }
  return S_OK;
}

HRESULT RemoteSessionCore::OnInstanceIdle(uint32_t instance) {
  bool known;
  {
    Locked locked(&lock_);
    const int row = FindInstanceRow(instance);
    known = row >= 0;
    // An idle instance keeps its row, names and sequence number; only OnInstanceEnded removes it.
    if (known) rows_[row].state = 0;
  }
  if (known) Post(2);
  return S_OK;
}

// Accepted without effect: no row changes and the window is not told.
HRESULT RemoteSessionCore::OnInstanceNotice(uint32_t) { return S_OK; }

HRESULT RemoteSessionCore::OnInstanceMessage(uint32_t, uint32_t code) {
  // The code is cut to 16 bits so that it can't disturb the marker bit, which keeps messages apart
  // from notifications 1 to 3. Code 0x12345 is posted as 0x42345.
  Post(0x40000 | (code & 0xffff));
  return S_OK;
}

}  // namespace kxremote
