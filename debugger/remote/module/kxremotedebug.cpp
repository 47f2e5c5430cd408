// kxremotedebug.dll's plain and script-callable entry points over the process's one
// current remote session.
#include "remote/remote_session.h"

#include <kxcommon/kc_string.h>
#include <kxdebug.h>
#include <kxprofiles.h>
#include <kxruntime/rt_call.h>
#include <kxruntime/rt_debug.h>
#include <kxsystem.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

using namespace kxremote;

namespace {

class ServerSession;
ServerSession* g_current = nullptr;
bool g_remoteDebugging = false;

// The settings service: the writable application settings ({00E541BA-...}) where the host
// offers them, else the host's user store ({00E541AB-...}, below its registry root).
constexpr IID kSettingsService = KXS_IDE_GUID(BA);
constexpr IID kUserSettings = KXS_IDE_GUID(AB);
const wchar_t kSettingsKey[] = L"RemoteDebugging";
const wchar_t kDefaultProfile[] = L"<RemoteDebugProfile>";
constexpr WORD kNotify = 5609;

HMODULE Module() { return GetModuleHandleW(L"kxremotedebug.dll"); }

std::wstring Message(UINT id) {
  wchar_t text[1024] = {};
  return LoadStringW(Module(), id, text, 1024) > 0 ? std::wstring(text) : std::wstring();
}

std::wstring Format(UINT id, const std::wstring& argument) {
  wchar_t text[1024] = {};
  _snwprintf(text, 1023, Message(id).c_str(), argument.c_str());
  return text;
}

template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

template <typename T>
T* Service(const KXX_DebugTarget* target, REFIID id) {
  auto* services = target ? static_cast<ISyServiceProvider*>(target->serviceProvider) : nullptr;
  void* service = nullptr;
  if (!services || FAILED(services->QueryService(id, &service))) return nullptr;
  return static_cast<T*>(service);
}

// A shared run-time text object for the services.
class Text {
 public:
  explicit Text(const wchar_t* text) { KcStringCreate(text ? text : L"", &object_); }
  ~Text() { ReleaseObject(object_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  IKcString* get() const { return object_; }

 private:
  IKcString* object_ = nullptr;
};

// The "Debug" output pane; without an output service every line is skipped.
class Pane {
 public:
  explicit Pane(const KXX_DebugTarget* target) : output_(Service<ISyOutput>(target, IID_ISyOutput)) {
    if (output_ && FAILED(output_->SelectTab(Message(10253).c_str()))) ReleaseObject(output_);
  }
  ~Pane() { ReleaseObject(output_); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  void Write(const std::wstring& line) {
    if (output_) output_->WriteLine(line.c_str());
  }

 private:
  ISyOutput* output_;
};

// The "RemoteDebugging" key of the settings service (read 0x20019, write 0x20006).
ISySettingsKey* SettingsKey(const KXX_DebugTarget* target, bool write) {
  ISySettingsKey* root = Service<ISySettingsKey>(target, kSettingsService);
  if (!root) root = Service<ISySettingsKey>(target, kUserSettings);
  if (!root) return nullptr;
  Text name(kSettingsKey);
  ISySettingsKey* key = nullptr;
  const HRESULT hr = write ? root->CreateChild(name.get(), 0x20006, &key) : root->OpenChild(name.get(), 0x20019, &key);
  root->Release();
  if (FAILED(hr)) ReleaseObject(key);
  return key;
}

bool ReadSetting(const KXX_DebugTarget* target, const wchar_t* value, std::wstring* out) {
  ISySettingsKey* key = SettingsKey(target, false);
  if (!key) return false;
  Text name(value);
  IKcString* text = nullptr;
  const wchar_t* chars = nullptr;
  const bool read = SUCCEEDED(key->GetValue(name.get(), &text)) && text && SUCCEEDED(text->GetText(&chars));
  if (read) *out = chars ? chars : L"";
  ReleaseObject(text);
  key->Release();
  return read;
}

void WriteSetting(const KXX_DebugTarget* target, const wchar_t* value, const std::wstring& content) {
  ISySettingsKey* key = SettingsKey(target, true);
  if (!key) return;
  Text name(value), text(content.c_str());
  ISySettingsCommit* commit = nullptr;
  if (SUCCEEDED(key->SetValue(name.get(), text.get())) &&
      SUCCEEDED(key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit))) && commit) {
    commit->Commit();
    commit->Release();
  }
  key->Release();
}

void CopyField(wchar_t* field, size_t capacity, const wchar_t* text) {
  wcsncpy(field, text ? text : L"", capacity - 1);
  field[capacity - 1] = 0;
}

std::wstring Trimmed(const wchar_t* text) {
  std::wstring t(text ? text : L"");
  const size_t first = t.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  return t.substr(first, t.find_last_not_of(L" \t") - first + 1);
}

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The current remote session of this library, serving the host through IKXX_DebugSession.
class ServerSession final : public RemoteSessionCore {
 public:
  ServerSession() : facade_(this) {
    g_current = this;
    record_.mode = 2;
  }
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }

  HRESULT ReleaseRemoteDebugger() {
    if (started_) StopRemoteDebugging();
    const HRESULT result = DoReleaseRemoteDebugger();
    if (g_current == this) {
      g_current = nullptr;
      Release();
    }
    return result;
  }

  // Shows where the run goes, launches the client application, makes the hidden window
  // and starts debugging on the server.
  HRESULT StartRemoteDebugging(void* owner) {
    {
      Pane pane(record_.target);
      pane.Write(Format(10247, record_.hostName));
      if (record_.mode == 2) Launch(pane);
    }
    owner_ = owner;
    if (!window_) {
      WNDCLASSW type{};
      type.style = CS_HREDRAW | CS_VREDRAW;
      type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      type.hInstance = Module();
      type.lpfnWndProc = HiddenWindowProc;
      type.lpszClassName = L"remotedbg";
      RegisterClassW(&type);  // already registered by an earlier session: kept
      window_ = CreateWindowW(L"remotedbg", L"debuger", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Module(), nullptr);
      if (!window_) return E_FAIL;
    }
    const HRESULT result = broker_ ? broker_->StartDebugging(debuggerId) : E_FAIL;
    if (SUCCEEDED(result)) {
      started_ = true;
      if (!ownerReference_) {
        ownerReference_ = true;
        AddRef();
      }
    }
    return result;
  }

  HRESULT StopRemoteDebugging() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    return DoStopRemoteDebugging();
  }

  // A queued stop of the current instance: the run time builds no stop record from a
  // server location, so the stop is taken from the queue and its instance stays stopped.
  HRESULT ProcessStopEvent() {
    uint32_t instance = 0, code = 0;
    if (!TakeStopEvent(&instance, &code)) {
      Locked locked(&lock_);
      if (GetCurrentInstance() == 0 && !rows_.empty()) SetCurrentInstance(rows_.front().id);
      return S_OK;
    }
    return E_FAIL;
  }

  // The launched client application: ends with the stop of the run.
  void EndLaunchedProcess() {
    if (!process_) return;
    TerminateProcess(process_, 0);
    CloseHandle(process_);
    process_ = nullptr;
  }

  KXX_RemoteCreationRecord record_{};
  IKXX_DebugHost* host_ = nullptr;

  // The host's view of the session.
  class Facade final : public IKXX_DebugSession {
   public:
    explicit Facade(ServerSession* session) : s_(session) {}
    IKXX_DebugSession* GetSession() override { return this; }
    void Release() override {
      if (s_->record_.target) RtEndDebugSession(s_->record_.target->session);
      Guard([&] { return s_->ReleaseRemoteDebugger(); });
    }
    KXX_CreationRecord* GetCreationRecord() override { return reinterpret_cast<KXX_CreationRecord*>(&s_->record_); }
    void SetHost(IKXX_DebugHost* host) override { s_->host_ = host; }
    int SignalHost() override {
      if (g_current) {
        ServerSession* current = g_current;
        void* owner = s_->record_.target ? s_->record_.target->run : nullptr;
        Guard([&] { return current->StartRemoteDebugging(owner); });
      }
      return 0;
    }
    int Stop() override {
      s_->EndLaunchedProcess();
      if (s_->record_.target) RtRequestStop(s_->record_.target->run, 1);
      return 0;
    }
    int Reserved6(uintptr_t, uintptr_t, uintptr_t, uintptr_t) override { return 0; }
    int Reserved7(uintptr_t, uintptr_t, uintptr_t) override { return 0; }
    int Reserved8() override { return 0; }
    int Reserved9() override { return 0; }
    int Continue() override {
      return Resume([&] { return s_->DoContinue(); });
    }
    int StepKind2() override {
      return Resume([&] { return s_->DoStep(2); });
    }
    int StepKind1() override {
      return Resume([&] { return s_->DoStep(1); });
    }
    int StepKind3() override {
      return Resume([&] { return s_->DoStep(3); });
    }
    int RunToLine(int32_t line) override {
      return Resume([&] { return s_->DoSetStepLine(static_cast<uint32_t>(line)); });
    }
    int SetNextLine(int32_t line) override {
      return Resume([&] { return s_->DoSetNextExecutableLine(static_cast<uint32_t>(line)); });
    }
    // The frames, breakpoints and variables of a stop are the server's: this session
    // offers none of them to the host.
    int32_t GetFrameCount() override { return 0; }
    IKXX_StackFrame* GetFrame(int32_t) override { return nullptr; }
    int32_t GetCurrentFrameIndex() override { return 0; }
    IKXX_StackFrame* SetCurrentFrame(int32_t) override { return nullptr; }
    int32_t GetRoutineBreakpointCount() override { return 0; }
    IKXX_RoutineBreakpoint* AddRoutineBreakpoint(const wchar_t*, int32_t) override { return nullptr; }
    IKXX_VariableBreakpoint* AddVariableBreakpoint(const wchar_t*, int32_t) override { return nullptr; }
    int RemoveBreakpoint(IKXX_Breakpoint*) override { return -1; }
    int IsExecutableLine(const wchar_t*, int32_t) override { return 0; }
    int32_t RefreshLocals() override { return 0; }
    IKXX_Variable* GetLocal(int32_t) override { return nullptr; }
    int32_t RefreshShared() override { return 0; }
    IKXX_Variable* GetShared(int32_t) override { return nullptr; }
    int32_t RefreshGlobals() override { return 0; }
    IKXX_Variable* GetGlobal(int32_t) override { return nullptr; }
    IKXX_ObjectVariable* GetThisObject() override { return nullptr; }
    IKXX_ObjectVariable* GetParentObject() override { return nullptr; }
    IKXX_Variable* CreateWatch(const wchar_t*, int32_t) override { return nullptr; }
    void ReleaseWatch(IKXX_Variable*) override {}
    int32_t CreateWatches(const wchar_t* const*, const int32_t*, int32_t count, IKXX_Variable** out) override {
      for (int32_t i = 0; out && i < count; ++i) out[i] = nullptr;
      return 0;
    }
    int32_t RefreshInstances() override { return 0; }
    IKXX_InstantiatedType* GetInstances(int32_t) override { return nullptr; }
    IKXX_Type* FindType(const wchar_t*) override { return nullptr; }
    int SetExceptionBreak(const wchar_t*, int32_t) override { return -1; }
    void Reserved40(uintptr_t) override {}
    void Destroy(uint32_t) override { Release(); }

   private:
    // A broker failure stays in the library.
    template <typename F>
    static HRESULT Guard(F f) {
      try {
        return f();
      } catch (const SystemException&) {
        return kConnectBrokerFailed;
      }
    }
    template <typename F>
    static int Resume(F f) {
      Guard(f);
      return 0;
    }
    ServerSession* s_;
  };
  Facade facade_;

 private:
  ~ServerSession() {
    EndLaunchedProcess();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    if (g_current == this) g_current = nullptr;
  }

  // The client application of the run: `"PATH" ARGUMENTS` in the working directory. A
  // path holding a double quote would let the rest of it become arguments: refused.
  void Launch(Pane& pane) {
    const std::wstring path = Trimmed(record_.applicationPath);
    if (path.empty()) {
      pane.Write(Message(10249));
      return;
    }
    if (path.find(L'"') != std::wstring::npos) {
      pane.Write(Format(10251, path));
      return;
    }
    pane.Write(Format(10250, path));
    std::wstring command = L"\"" + path + L"\" " + record_.arguments;
    const std::wstring folder = Trimmed(record_.workingDirectory);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      pane.Write(Format(10251, path));
      return;
    }
    CloseHandle(process.hThread);
    EndLaunchedProcess();
    process_ = process.hProcess;
  }

  HANDLE process_ = nullptr;
};

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kNotify) {
    if (!g_current) return static_cast<LRESULT>(E_FAIL);
    if (lParam == 1) {
      try {
        g_current->ProcessStopEvent();
      } catch (const SystemException&) {
      }
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The components list of the settings: "PKG::COMP;" per component.
std::wstring ComponentsList(const KXX_RemoteCreationRecord* record) {
  std::wstring list;
  for (uint32_t i = 0; i < record->componentCount; ++i) {
    const wchar_t* package = record->packageNames ? record->packageNames[i] : nullptr;
    const wchar_t* component = record->componentNames ? record->componentNames[i] : nullptr;
    list += std::wstring(package ? package : L"") + L"::" + (component ? component : L"") + L";";
  }
  return list;
}

// The session of a record: its target and application path, the run-time's callbacks.
IKXX_DebugSession* Attach(KXX_RemoteCreationRecord* record) {
  if (!g_current) return nullptr;
  g_current->record_.target = record->target;
  CopyField(g_current->record_.applicationPath, 256, record->applicationPath);
  // The launch and its progress lines need the rest of where the run goes.
  CopyField(g_current->record_.arguments, 256, record->arguments);
  CopyField(g_current->record_.workingDirectory, 256, record->workingDirectory);
  CopyField(g_current->record_.hostName, 128, record->hostName);
  return &g_current->facade_;
}

const wchar_t kAlreadyDebugged[] = L"This component is already being debugged by another debug session.";

void SetIntegerResult(RtCallContext* call, int result) {
  RtValue value{};
  value.value.number = static_cast<int16_t>(result & 0xffff);
  value.info = RT_INFO_NUMBER;
  value.type = 1;
  RtSetReturnValue(call, &value);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall dbg_InitOcelinDebug(void*, const wchar_t* host, uint32_t port, const wchar_t* user,
                                                        const wchar_t* password, const wchar_t*) {
  if (g_remoteDebugging && g_current) g_current->ReleaseRemoteDebugger();
  g_remoteDebugging = true;
  ServerSession* session = new (std::nothrow) ServerSession;
  if (!session) return -5;
  const std::wstring portText = std::to_wstring(port & 0xffff);
  return ConnectResultCode(session->Connect(host, portText.c_str(), user, password));
}

// 0 on success; the 1-based position of the first component another session debugs,
// with the message in the call's pool; -1 for any other failure.
__declspec(dllexport) int __stdcall dbg_SetComponents(void* call, const wchar_t* const* packages,
                                                      const wchar_t* const* components, int count, wchar_t** message) {
  if (message) *message = nullptr;
  if (!g_current) return -1;
  std::vector<uint32_t> statuses;
  HRESULT result;
  try {
    result =
        g_current->DoSetDebugComponents(count > 0 ? static_cast<uint32_t>(count) : 0, packages, components, &statuses);
  } catch (const SystemException&) {
    return -1;
  }
  if (SUCCEEDED(result)) return 0;
  for (size_t i = 0; i < statuses.size(); ++i) {
    if (statuses[i] == 0) continue;
    if (statuses[i] != 1) break;
    if (message && call) *message = RtCallStrDup(static_cast<RtCallContext*>(call), kAlreadyDebugged);
    return static_cast<int>(i + 1);
  }
  return -1;
}

__declspec(dllexport) int __stdcall dbg_ReleaseOcelinDebug(void*) {
  if (g_current) {
    try {
      g_current->ReleaseRemoteDebugger();
    } catch (const SystemException&) {
    }
  }
  g_remoteDebugging = false;
  return 0;
}

__declspec(dllexport) HRESULT __stdcall dbg_unsetRemoteWatchpoint(uint32_t watchId) {
  if (!g_current) return E_FAIL;
  try {
    return g_current->DoUnSetWatchpoint(static_cast<int32_t>(watchId));
  } catch (const SystemException&) {
    return kConnectBrokerFailed;
  }
}

__declspec(dllexport) int __stdcall KXDBG_GetInstanceInfo(void*, InstanceInfo** records, int* currentIndex) {
  if (!g_current) {
    if (currentIndex) *currentIndex = -1;
    return 0;
  }
  int count = 0;
  g_current->GetInstances(records, &count, currentIndex);
  return count;
}

__declspec(dllexport) uint32_t __stdcall KXDBG_SetCurrentInstance(void*, uint32_t instance) {
  if (g_current) g_current->SetCurrentInstance(instance);
  return instance;
}

__declspec(dllexport) int __stdcall rt_ocelindebugsetup(RtCallContext* call, int) {
  const wchar_t* host = RtArgString(call, nullptr);
  const uint16_t port = static_cast<uint16_t>(RtArgULong(call, nullptr));
  const wchar_t* user = RtArgString(call, nullptr);
  const wchar_t* password = RtArgString(call, nullptr);
  const wchar_t* listenerPort = RtArgString(call, nullptr);
  SetIntegerResult(call, dbg_InitOcelinDebug(call, host, port, user, password, listenerPort));
  return 1;
}

__declspec(dllexport) int __stdcall rt_ocelindebugrelease(RtCallContext* call, int) {
  SetIntegerResult(call, dbg_ReleaseOcelinDebug(call));
  return 1;
}

// Elements "PACKAGE::COMPONENT": runs of colons separate the names; an element without
// them is a package without component. The elements stay as the script gave them.
__declspec(dllexport) int __stdcall rt_setselectedcomponents(RtCallContext* call, int) {
  RtArray* array = RtArgArray(call, nullptr);
  RtValue* reference = RtArgRef(call);
  const int nullBit = reference && (reference->info & RT_VALUE_NULL) ? 1 : 0;
  const int n = array ? RtArrayElements(array) : 0;
  std::vector<std::wstring> copies;
  std::vector<const wchar_t*> packages, components;
  for (int i = 1; i <= n; ++i) {
    const RtValue* element = RtArrayElementAt(array, i);
    const wchar_t* text = element && !(element->info & RT_VALUE_NULL) ? element->value.text : nullptr;
    copies.push_back(text ? text : L"");
  }
  std::vector<std::wstring> componentNames(copies.size());
  std::vector<bool> hasComponent(copies.size(), false);
  for (size_t i = 0; i < copies.size(); ++i) {
    std::wstring& text = copies[i];
    size_t start = text.find_first_not_of(L':');
    if (start == std::wstring::npos) start = text.size();
    size_t end = text.find(L':', start);
    if (end != std::wstring::npos) {
      const size_t next = text.find_first_not_of(L':', end);
      if (next != std::wstring::npos) {
        const size_t stop = text.find(L':', next);
        componentNames[i] = text.substr(next, stop == std::wstring::npos ? std::wstring::npos : stop - next);
        hasComponent[i] = true;
      }
      text = text.substr(start, end - start);
    } else {
      text = text.substr(start);
    }
  }
  for (size_t i = 0; i < copies.size(); ++i) {
    packages.push_back(copies[i].c_str());
    components.push_back(hasComponent[i] ? componentNames[i].c_str() : nullptr);
  }
  wchar_t* message = nullptr;
  const int result =
      dbg_SetComponents(call, packages.empty() ? nullptr : packages.data(),
                        components.empty() ? nullptr : components.data(), static_cast<int>(packages.size()), &message);
  if (message && reference) RtSetRefString(call, reference, message, nullBit);
  SetIntegerResult(call, result);
  return 1;
}

// The server profile of the run in "Profile": the record's profile when the profile
// manager knows it, else "<RemoteDebugProfile>" made from the record (its password is
// stored protected by the manager). 1 when the item service resolves the debug-connect
// item of the current workspace; this host offers no item service, so 0.
__declspec(dllexport) int __cdecl KX_InitHbxRemoteDebugging(KXX_RemoteCreationRecord* record) {
  if (!record) return 0;
  const KXX_DebugTarget* target = record->target;
  auto* profiles = Service<IOclProfileManager>(target, IID_IOclProfileManager);
  std::wstring name;
  if (record->profileName[0] && profiles) {
    IOclProfile* profile = nullptr;
    if (SUCCEEDED(profiles->GetProfile(record->profileName, &profile)) && profile) name = record->profileName;
    ReleaseObject(profile);
  }
  if (name.empty()) {
    name = kDefaultProfile;
    IOclProfile* profile = nullptr;
    if (profiles && SUCCEEDED(profiles->CreateProfile(kDefaultProfile, &profile)) && profile) {
      const std::wstring port = std::to_wstring(record->port & 0xffff);
      profile->SetProperty(L"HostName", record->hostName);
      profile->SetProperty(L"UserName", record->userName);
      profile->SetProperty(L"Password", record->password);
      profile->SetProperty(L"Port", port.c_str());
      profile->Save(0);
    }
    ReleaseObject(profile);
  }
  ReleaseObject(profiles);
  WriteSetting(target, L"Profile", name);
  return 0;
}

// The host's session of a run: a remote run connects first (progress and failures in the
// "Debug" pane, a failure also in one message box) and keeps the components and "Show"
// in the settings.
__declspec(dllexport) IKXX_DebugSession* __cdecl KX_CreateDebugSession(KXX_RemoteCreationRecord* record) {
  if (!record) return nullptr;
  if (record->mode == 0) return Attach(record);
  const KXX_DebugTarget* target = record->target;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  Pane pane(target);
  pane.Write(Format(10247, record->hostName));
  const int result = dbg_InitOcelinDebug(target ? target->session : nullptr, record->hostName, record->port,
                                         record->userName, record->password, L"9000");
  if (result < 0) {
    const UINT id = result == -1 ? 10242 : result == -2 ? 10243 : result == -3 ? 10244 : result == -4 ? 10245 : 10246;
    const std::wstring text = Message(id);
    SyMessageBoxText(SyGetIdeContext(), nullptr, target && target->caption ? target->caption : L"", text.c_str(),
                     MB_OK);
    pane.Write(text);
    SetCursor(cursor);
    return nullptr;
  }
  std::wstring stored;
  if ((!ReadSetting(target, L"Components", &stored) || stored.empty()) && record->componentCount > 0) {
    WriteSetting(target, L"Components", ComponentsList(record));
  }
  WriteSetting(target, L"Show", L"false");
  IKXX_DebugSession* session = Attach(record);
  KX_InitHbxRemoteDebugging(record);
  SetCursor(cursor);
  return session;
}

}  // extern "C"
