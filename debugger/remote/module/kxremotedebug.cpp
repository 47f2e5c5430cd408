// kxremotedebug.dll's plain and script-callable entry points over the process's one
// current remote session.
#include "remote_model.h"

#include "core.h"

#include <kxcommon/kc_string.h>
#include <kxdebugger/kxdebug.h>
#include <kxdevcore/kxdevcore.h>
#include <kxprofiles.h>
#include <kxruntime/rt_call.h>
#include <kxruntime/rt_debug.h>
#include <kxruntime/rt_session.h>
#include <kxscript/sc_debug.h>
#include <kxsystem.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

using namespace kxremote;

namespace {

// Keeps one current remote session in g_current and serves it to the host, the run-time and
// scripts. dbg_InitOcelinDebug makes and connects the session; Attach gives it the target,
// registers the run-time callbacks and returns its Facade; SignalHost then starts debugging on the
// server. Queued stops reach ProcessStopEvent through StopCallback or the hidden window. It builds
// the frames, calls the host's OnBreak and discards the stop's objects when that returns. Facade,
// callbacks and most exports catch SystemException, so a broker failure becomes a status or is
// dropped there.
class ServerSession;
ServerSession* g_current = nullptr;
// Set by dbg_InitOcelinDebug and cleared by dbg_ReleaseOcelinDebug; a new init releases the
// previous session when this and g_current are both set.
bool g_remoteDebugging = false;

// The settings service: the writable application settings ({00E541BA-...}) where the host
// offers them, else the host's user store ({00E541AB-...}, below its registry root).
constexpr IID kSettingsService = KXS_IDE_GUID(BA);
constexpr IID kUserSettings = KXS_IDE_GUID(AB);
const wchar_t kSettingsKey[] = L"RemoteDebugging";
const wchar_t kDefaultProfile[] = L"<RemoteDebugProfile>";
// The command number in the low word of wParam by which HiddenWindowProc recognises a
// notification.
constexpr WORD kNotify = 5609;
// {00E541B2-AF00-11D1-BB3E-000086095DDA}
constexpr IID kIdleRequest = KXS_IDE_GUID(B2);

HMODULE Module() { return GetModuleHandleW(L"kxremotedebug.dll"); }

// Gives an empty string when the module has no such text, so callers show an empty line instead of
// failing.
std::wstring Message(UINT id) {
  wchar_t text[1024] = {};
  return LoadStringW(Module(), id, text, 1024) > 0 ? std::wstring(text) : std::wstring();
}

std::wstring Format(UINT id, const std::wstring& argument) {
  wchar_t text[1024] = {};
  // The resource text itself is the format, so it may take at most one wide string. Writing at
  // most 1023 characters leaves the last zero of the buffer as the end.
  _snwprintf(text, 1023, Message(id).c_str(), argument.c_str());
  return text;
}

// Takes the pointer by reference and clears it, so a second call on the same variable does
// nothing.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The caller owns the returned reference and must release it. The cast from void* is unchecked, so
// id has to be the interface id of T.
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
  // A null text counts as empty. object_ stays null if the string cannot be made, which is why
  // Pane::Write tests get().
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
  explicit Pane(const KXX_DebugTarget* target) {
    ISyOutput* output = Service<ISyOutput>(target, IID_ISyOutput);
    // The pane keeps the tab alone; the output service is released as soon as the tab has been
    // asked for.
    if (output && FAILED(output->GetTab(Message(10253).c_str(), 0, &tab_))) tab_ = nullptr;
    ReleaseObject(output);
  }
  ~Pane() { ReleaseObject(tab_); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  void Write(const std::wstring& line) {
    Text text(line.c_str());
    if (tab_ && text.get()) tab_->AppendLine(text.get());
  }

 private:
  ISyOutputTab* tab_ = nullptr;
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
  // Callers test the returned pointer and not the status, so a failed open must leave it null.
  if (FAILED(hr)) ReleaseObject(key);
  return key;
}

// False when the key, the value or its text is missing, with *out untouched. A stored empty string
// gives true and an empty *out, so callers that need content test for both.
bool ReadSetting(const KXX_DebugTarget* target, const wchar_t* value, std::wstring* out) {
  ISySettingsKey* key = SettingsKey(target, false);
  if (!key) return false;
  Text name(value);
  IKcString* text = nullptr;
  const wchar_t* chars = nullptr;
  const bool read = SUCCEEDED(key->GetValue(name.get(), &text)) && text && SUCCEEDED(text->GetText(&chars));
  // The characters belong to the text object and are copied before it is released.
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
  // The value is committed only if it was set and the key offers the commit interface. The
  // function returns nothing, so a failed write goes unreported.
  if (SUCCEEDED(key->SetValue(name.get(), text.get())) &&
      SUCCEEDED(key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit))) && commit) {
    commit->Commit();
    commit->Release();
  }
  key->Release();
}

void CopyField(wchar_t* field, size_t capacity, const wchar_t* text) {
  // wcsncpy writes no terminator when the text fills the field, hence the explicit zero after it.
  // capacity counts characters, not bytes, and must be at least 1.
  wcsncpy(field, text ? text : L"", capacity - 1);
  field[capacity - 1] = 0;
}

std::wstring Trimmed(const wchar_t* text) {
  std::wstring t(text ? text : L"");
  const size_t first = t.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  // For two spaces, "a b" and one space, the first index is 2 and the last 4, so 4 - 2 + 1 = 3
  // characters remain: "a b". Inner blanks stay.
  return t.substr(first, t.find_last_not_of(L" \t") - first + 1);
}

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The current remote session of this library, serving the host through IKXX_DebugSession.
class ServerSession final : public RemoteSessionCore, public ModelSession {
 public:
  ServerSession() : facade_(this), idle_(this) {
    // A session becomes current by being constructed and does not release an earlier one;
    // dbg_InitOcelinDebug does that first.
    g_current = this;
    // Attach does not copy the mode, so this value is what makes StartRemoteDebugging launch the
    // client application.
    record_.mode = 2;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // The idle-request interface is a member object, so its address is handed out while the
    // reference is counted on the session itself.
    if (object && IsEqualIID(iid, kIdleRequest)) {
      *object = &idle_;
      AddRef();
      return S_OK;
    }
    return RemoteSessionCore::QueryInterface(iid, object);
  }

  IKXX_DebugSession* HostView() override { return &facade_; }
  // Null until Attach has stored a target: a session can be connected before it has one.
  RtSession* Rt() override { return record_.target ? record_.target->session : nullptr; }
  RemoteSessionCore* Remote() override;
  // Each handle gets one type object, kept until the session ends. ExceptionBreaks compares type
  // pointers and relies on this.
  IKXX_Type* TypeOf(uint32_t handle) override {
    for (IKXX_Type* type : types_)
      if (TypeHandle(type) == handle) return type;
    IKXX_Type* type = MakeRemoteType(this, handle);
    if (type) types_.push_back(type);
    return type;
  }
  // The run's session passed to StartRemoteDebugging; null before the first start.
  RtSession* Owner() const { return static_cast<RtSession*>(owner_); }

  // A stop makes its instance current before it is queued.
  HRESULT NotifyStopped(uint32_t instance, uint32_t code) override {
    // Before the server has accepted StartDebugging the current instance is left alone, and the
    // stop is just passed on.
    if (started_) SetCurrentInstance(instance);
    return OnInstanceStopped(instance, code);
  }
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }

  // The run-time callbacks and the idle request go first, so neither can call into a session that
  // is being taken down. A second call finds g_current no longer equal to this and does not
  // release again.
  HRESULT ReleaseRemoteDebugger() {
    if (started_) StopRemoteDebugging();
    Unregister();
    Unwatch();
    const HRESULT result = DoReleaseRemoteDebugger();
    if (g_current == this) {
      // Cleared before Release, which may delete the session; after it only the local result is
      // used.
      g_current = nullptr;
      Release();
    }
    return result;
  }

  // Shows where the run goes, launches the client application, makes the hidden window
  // and starts debugging on the server.
  HRESULT StartRemoteDebugging(void* owner) {
    {
      // The inner block ends the pane, and with it the tab reference, before the server is asked
      // to start.
      Pane pane(record_.target);
      pane.Write(Format(10247, record_.hostName));
      if (record_.mode == 2) Launch(pane);
    }
    // Must be set before the server starts: the first stop takes its record, frames and pools from
    // the owner.
    owner_ = owner;
    // A window left from an earlier start is used again; StopRemoteDebugging destroys it.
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
    // Without a connected broker the start fails, but the window and a launched application remain
    // until the session is stopped or destroyed.
    const HRESULT result = broker_ ? broker_->StartDebugging(debuggerId) : E_FAIL;
    if (SUCCEEDED(result)) {
      started_ = true;
      // One extra reference is taken however often the session is started; the flag remembers it.
      if (!ownerReference_) {
        ownerReference_ = true;
        AddRef();
      }
    }
    return result;
  }

  HRESULT StopRemoteDebugging() {
    if (window_) DestroyWindow(window_);
    // Cleared so that the destructor does not destroy the window again and a later start makes a
    // new one.
    window_ = nullptr;
    return DoStopRemoteDebugging();
  }

  // The next queued stop of the current instance (of any, when none is current): its
  // location from the server or the owner's armed breakpoint, the frames, then the host's
  // OnBreak with a stop-location breakpoint or the exception stop; the stop's objects die
  // when OnBreak returns.
  HRESULT ProcessStopEvent() {
    uint32_t instance = 0, code = 0;
    if (!TakeStopEvent(&instance, &code)) {
      // No stop is waiting. If no instance is current, the first known one becomes current; rows_
      // is read under the session's lock.
      Locked locked(&lock_);
      if (GetCurrentInstance() == 0 && !rows_.empty()) SetCurrentInstance(rows_.front().id);
      return S_OK;
    }
    RtSession* owner = Owner();
    RtStopRecord* record = nullptr;
    // Tells who owns the record: one built for this stop is freed below, while an armed
    // breakpoint's record belongs to the owner and must stay.
    bool built = false;
    HRESULT result = StopRecordOf(owner, instance, code, &record, &built);
    if (result < 0 || !record) return E_FAIL;
    SetInstanceContext(instance, reinterpret_cast<const uint8_t*>(record));
    SetInstanceState(instance, 2);
    // Debug mode covers the time the host inspects the stop; EndStop switches it off again.
    RtSetDebugMode(owner, 1);
    // The frames must exist before OnBreak, because the host reads them from inside that call.
    BuildFrames(owner);
    IKXX_BreakBase* reason = nullptr;
    bool resumed = false;
    if (record->code == RT_STOP_EXCEPTION) {
      result = ExceptionStop(owner, *record, &reason, &resumed);
    } else {
      auto* stop = kxdbg::Make<RemoteRoutineBreakpoint>(static_cast<ModelSession*>(this), record->classHandle,
                                                        record->scriptId, record->line);
      // The list owns the breakpoint, so the pointer given to the host stays valid after OnBreak
      // returns.
      if (stop) stopLocations_.push_back(stop);
      reason = stop;
    }
    // An exception that was already resumed, or a stop whose object could not be made, is not
    // reported, but the steps below still run.
    if (reason && host_ && !resumed) host_->OnBreak(reason);
    EndStop(owner);
    if (built) RtSessionFree(owner, record);
    return result;
  }

  // The frames of the current instance, innermost first.
  void BuildFrames(RtSession* owner) {
    ClearFrames();
    KCLIST list = owner ? KcListCreate(RtSessionPool(owner), RtSessionSubPool(owner)) : nullptr;
    // Without an owner or a list the frame list stays empty, and GetFrame returns null for every
    // index.
    if (!list) return;
    GetCallStack(owner, list);
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      auto* frame =
          kxdbg::Make<RemoteFrame>(static_cast<ModelSession*>(this), static_cast<CallStackEntry*>(item)->frame);
      if (frame) frames_.push_back(frame);
    }
    // The list items die here, so a RemoteFrame must not point into them.
    KcListDestroyWithItems(list);
    selected_ = 0;
  }

  void ClearFrames() {
    for (RemoteFrame* frame : frames_) frame->Destroy(1);
    frames_.clear();
    selected_ = 0;
  }

  // Pointers the host got from this list are invalid afterwards.
  void ClearList(std::vector<IKXX_Variable*>& list) {
    for (IKXX_Variable* v : list) v->Destroy(1);
    list.clear();
  }

  // Also run when another frame is selected or GetThisObject is called again, so the host's
  // pointer to the object lasts no longer than that.
  void DropThis() {
    if (this_) this_->Destroy(1);
    this_ = nullptr;
  }

  // What a stop leaves behind when OnBreak returns.
  void EndStop(RtSession* owner) {
    ClearFrames();
    // Variables go before the record blocks they were made from.
    ClearList(locals_);
    ClearList(globals_);
    // Both flags must fall with the lists, or Get would take the emptied lists for fetched ones.
    localsBuilt_ = globalsBuilt_ = false;
    localBlocks_.clear();
    globalBlocks_.clear();
    DropThis();
    RtSetDebugMode(owner, 0);
  }

  // The thrown object from the server; the exception filter decides whether the host
  // hears of it, else the instance goes on at once.
  HRESULT ExceptionStop(RtSession* owner, const RtStopRecord& record, IKXX_BreakBase** reason, bool* resumed) {
    RtDebugVariable* records = nullptr;
    int count = 0;
    // Reference 0 asks for the thrown object instead of a variable's members.
    HRESULT result = DoGetRemoteObjVar(0, &records, &count);
    // Wrapped before the result is tested, so the early returns pass through the block's
    // destructor too.
    RecordBlock thrown(records, count);
    if (FAILED(result) || thrown.count() < 1) return FAILED(result) ? result : E_FAIL;
    if (!ExceptionBreaks(thrown.records()[0].classHandle)) {
      *resumed = true;
      // The host is not called for this stop; *resumed tells ProcessStopEvent to skip OnBreak.
      DoContinue();
      return result;
    }
    wchar_t* cache = nullptr;
    const wchar_t* script = ScFrameScriptName(record.classHandle, record.scriptId, &cache, owner);
    std::wstring name = script ? script : L"";
    // Leading parentheses are dropped and the name ends at the next one: "((abc(int)" becomes
    // "abc(int)", then "abc". A name of nothing but opening parentheses becomes empty.
    const size_t start = name.find_first_not_of(L'(');
    name = start == std::wstring::npos ? std::wstring() : name.substr(start);
    name = name.substr(0, name.find(L'('));
    // The message buffer holds 255 characters and its end: a longer message is cut.
    wchar_t message[256];
    _snwprintf(message, 255, L"Exception happened in: %ls\r\nLine: %d", name.c_str(), record.line);
    message[255] = 0;
    // Freed only now because script may point into this pool memory; name already holds a copy.
    if (cache) KcPoolFree(RtSessionPool(owner), cache);
    IKXX_ObjectVariable* object = MakeThrownObject(this, thrown.records()[0], message);
    // The records move into a member because the exception object made from them outlives this
    // call.
    exceptionBlocks_ = std::move(thrown);
    auto* stop =
        object ? kxdbg::Make<RemoteExceptionBreak>(static_cast<ModelSession*>(this), record.line, object) : nullptr;
    // Once made, the break owns the object; when it could not be made, the object has to be
    // destroyed here.
    if (!stop && object) object->Destroy(1);
    if (exception_) exception_->Destroy(1);
    exception_ = stop;
    *reason = stop;
    return result;
  }

  // The mode of the nearest type up the hierarchy that has one, else the default.
  bool ExceptionBreaks(uint32_t handle) {
    IKXX_Type* type = TypeOf(handle);
    // The nearest entry decides even when it is not a break. If the type and its parent have none
    // and the grandparent has KXX_EXCEPTION_BREAK, the third pass returns true. The limit of 256
    // types ends the walk should the ancestors form a loop.
    for (int hops = 0; type && hops < 256; ++hops) {
      for (const auto& [t, mode] : exceptionModes_)
        if (t == type) return mode == KXX_EXCEPTION_BREAK;
      type = type->GetAncestor();
    }
    return defaultMode_ == KXX_EXCEPTION_BREAK;
  }

  // Scope 13 (locals) or 0 (globals) of the server; globals add the run-time's window
  // and menu variables.
  int32_t Refresh(bool global) {
    std::vector<IKXX_Variable*>& list = global ? globals_ : locals_;
    std::vector<RecordBlock>& blocks = global ? globalBlocks_ : localBlocks_;
    bool& built = global ? globalsBuilt_ : localsBuilt_;
    // Every refresh invalidates the variables handed out before for the same list.
    ClearList(list);
    blocks.clear();
    built = false;
    RtDebugVariable* records = nullptr;
    int count = 0;
    HRESULT result;
    // Caught here because the Facade calls Refresh and Get without its Guard.
    try {
      result = DoGetRemoteVars(global ? 0 : 13, &records, &count);
    } catch (const SystemException&) {
      result = E_FAIL;
    }
    RecordBlock block(records, count);
    if (FAILED(result)) {
      // Failed locals count as built, so Get does not ask the server again for each index. Failed
      // globals stay unbuilt and are requested again by the next Get.
      built = !global;
      return 0;
    }
    const int scope = global ? KXX_SCOPE_GLOBAL : KXX_SCOPE_LOCAL;
    for (int i = 0; i < block.count(); ++i)
      if (IKXX_Variable* v = MakeRemoteVariable(this, block.records()[i], 0, scope, KXX_ORIGIN_DIRECT))
        list.push_back(v);
    // The block is kept beside the list so that its records last as long as the variables made
    // from them.
    blocks.push_back(std::move(block));
    if (global) {
      RtSession* run = record_.target ? record_.target->run : nullptr;
      RtStopRunning(Rt());
      for (auto lister : {RtListWindowVariables, RtListMenuVariables}) {
        int n = 0;
        // Without a run nothing is listed. Each lister returns its own array with its length in n,
        // freed at the end of the pass.
        RtDebugVariable* local = run ? lister(run, &n) : nullptr;
        for (int i = 0; local && i < n; ++i)
          if (IKXX_Variable* v = MakeRemoteVariable(this, local[i], 0, scope, KXX_ORIGIN_DIRECT)) list.push_back(v);
        RtSessionFree(run, local);
      }
    }
    built = true;
    return static_cast<int32_t>(list.size());
  }

  IKXX_Variable* Get(bool global, int32_t index) {
    std::vector<IKXX_Variable*>& list = global ? globals_ : locals_;
    // Lists are fetched on first use: the first GetLocal after a stop sends the request, later
    // ones read the list. An index outside it gives null.
    if (!(global ? globalsBuilt_ : localsBuilt_)) Refresh(global);
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
  }

  IKXX_StackFrame* SelectFrame(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= frames_.size()) return nullptr;
    // Selecting the current frame again costs no request and keeps its locals. An index out of
    // range returned null above and left the selection as it was.
    if (index != selected_) {
      const uint32_t current = GetCurrentInstance();
      int16_t at = static_cast<int16_t>(selected_);
      try {
        // The server needs the new frame before locals are fetched for it. A broker failure is
        // ignored and the local selection changes anyway.
        if (current && broker_) broker_->AdjustCallStack(debuggerId, current, static_cast<int16_t>(index), &at);
      } catch (const SystemException&) {
      }
      selected_ = index;
      // Locals and the this object belong to the frame and are fetched anew; globals do not depend
      // on it and stay.
      ClearList(locals_);
      localBlocks_.clear();
      localsBuilt_ = false;
      DropThis();
    }
    return frames_[static_cast<size_t>(index)];
  }

  IKXX_RoutineBreakpoint* AddBreakpoint(const wchar_t* location, int32_t line) {
    uint32_t handle = 0, script = 0;
    // Starts as an error, so the location counts as bad unless ScParseLocation clears it.
    int error = 1;
    ScParseLocation(location, &handle, &script, &error, Rt());
    if (error) return nullptr;
    auto* made = kxdbg::Make<RemoteRoutineBreakpoint>(static_cast<ModelSession*>(this), handle, script, line);
    if (made) breakpoints_.push_back(made);
    return made;
  }

  // The entry leaves the list before it is destroyed, so the list never holds a dead pointer.
  // Gives -1 for a breakpoint in neither list, such as the stop-location ones kept in
  // stopLocations_.
  int RemoveBreakpoint(IKXX_Breakpoint* breakpoint) {
    for (size_t i = 0; i < breakpoints_.size(); ++i)
      if (breakpoints_[i] == breakpoint) {
        breakpoints_.erase(breakpoints_.begin() + static_cast<std::ptrdiff_t>(i));
        breakpoint->Destroy(1);
        return 0;
      }
    for (size_t i = 0; i < variableBreaks_.size(); ++i)
      if (variableBreaks_[i] == breakpoint) {
        variableBreaks_.erase(variableBreaks_.begin() + static_cast<std::ptrdiff_t>(i));
        breakpoint->Destroy(1);
        return 0;
      }
    return -1;
  }

  // A variable breakpoint on the name after a leading type word, in lower case; one per
  // name and scope.
  IKXX_VariableBreakpoint* AddVariableBreakpoint(const wchar_t* name, int32_t scope) {
    RtSession* rt = Rt();
    if (!name) return nullptr;
    // Skips up to the first blank: "integer Count" becomes "Count" and then "count". A name
    // without a blank is used whole.
    const wchar_t* start = std::wcschr(name, L' ') ? std::wcschr(name, L' ') + 1 : name;
    std::wstring lowered(start);
    for (wchar_t& c : lowered) c = static_cast<wchar_t>(std::towlower(c));
    // A duplicate gives null, the same answer as a failure, and the existing breakpoint stays.
    for (RemoteVariableBreakpoint* b : variableBreaks_)
      if (b->Scope() == scope && kxdbg::CompareNoCase(b->Name(), lowered.c_str()) == 0) return nullptr;
    // The breakpoint takes over this pool copy, so it is freed here only if the breakpoint could
    // not be made.
    wchar_t* own = kxdbg::PoolCopy(rt, lowered.c_str());
    if (!own) return nullptr;
    auto* made = kxdbg::Make<RemoteVariableBreakpoint>(static_cast<ModelSession*>(this), own, scope);
    if (!made) {
      kxdbg::PoolFree(rt, own);
      return nullptr;
    }
    variableBreaks_.push_back(made);
    return made;
  }

  // The server's watch hit: the breakpoint of that run-time watch is disabled and no
  // longer valid.
  void OnWatchHit(uint32_t watchId) {
    // Watch number 0 stands for no watch and must not match a breakpoint.
    if (!watchId) return;
    for (RemoteVariableBreakpoint* b : variableBreaks_)
      if (b->WatchId() == watchId) {
        b->Lost();
        return;
      }
  }

  IKXX_Type* FindType(const wchar_t* name) {
    const uint32_t handle = name ? RtFindClassByName(Rt(), name, nullptr) : RT_NO_CLASS_HANDLE;
    // A handle with 0xC000 in its upper half, such as 0xC0000001, is no class and must not enter
    // the type cache.
    return (handle >> 16) == 0xC000 ? nullptr : TypeOf(handle);
  }

  // "Korlang/" alone sets the default mode, "Korlang/CLASS" a class's own (any class the
  // run-time knows); mode 2 removes a class's setting.
  int SetExceptionBreak(const wchar_t* path, int32_t mode) {
    const wchar_t* name = kxdbg::ExceptionClassName(path);
    // A path that names no exception class is accepted without effect and returns 0; an unknown
    // class returns -1.
    if (!name) return 0;
    if (!*name) {
      defaultMode_ = mode;
      return 0;
    }
    IKXX_Type* type = FindType(name);
    return type ? kxdbg::SetExceptionMode(exceptionModes_, type, mode) : -1;
  }

  // The launched client application: ends with the stop of the run.
  void EndLaunchedProcess() {
    // The idle request goes first, so OnIdle does not report the end of an application that is
    // being terminated here.
    Unwatch();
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
    // The facade is a member of the session, so the pointer the host holds is valid just as long
    // as the session.
    explicit Facade(ServerSession* session) : s_(session) {}
    IKXX_DebugSession* GetSession() override { return this; }
    void Release() override {
      if (s_->record_.target) RtEndDebugSession(s_->record_.target->session);
      // This may delete the session and with it the facade, so nothing may touch a member
      // afterwards.
      Guard([&] { return s_->ReleaseRemoteDebugger(); });
    }
    // The host reads the remote record through the general record type, so the two must agree in
    // layout for every field it uses.
    KXX_CreationRecord* GetCreationRecord() override { return reinterpret_cast<KXX_CreationRecord*>(&s_->record_); }
    void SetHost(IKXX_DebugHost* host) override { s_->host_ = host; }
    // Starts the current session, which need not be the one this facade belongs to. The result is
    // dropped, so the host gets 0 even when the start failed.
    int SignalHost() override {
      if (g_current) {
        ServerSession* current = g_current;
        void* owner = s_->record_.target ? s_->record_.target->run : nullptr;
        Guard([&] { return current->StartRemoteDebugging(owner); });
      }
      return 0;
    }
    // Ends the launched application and asks the local run to stop; the server's debugger is
    // released later, through Release.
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
      Resume([&] { return s_->DoSetNextExecutableLine(static_cast<uint32_t>(line)); });
      // The frames were read at the stop and are not fetched again, so the innermost one is given
      // the new line by hand, even if the broker refused the request.
      if (!s_->frames_.empty()) s_->frames_.front()->SetLine(line);
      return 0;
    }
    int32_t GetFrameCount() override { return static_cast<int32_t>(s_->frames_.size()); }
    IKXX_StackFrame* GetFrame(int32_t index) override {
      return index >= 0 && static_cast<size_t>(index) < s_->frames_.size() ? s_->frames_[static_cast<size_t>(index)]
                                                                           : nullptr;
    }
    int32_t GetCurrentFrameIndex() override { return s_->selected_; }
    IKXX_StackFrame* SetCurrentFrame(int32_t index) override { return s_->SelectFrame(index); }
    int32_t GetRoutineBreakpointCount() override { return static_cast<int32_t>(s_->breakpoints_.size()); }
    IKXX_RoutineBreakpoint* AddRoutineBreakpoint(const wchar_t* location, int32_t line) override {
      return s_->AddBreakpoint(location, line);
    }
    IKXX_VariableBreakpoint* AddVariableBreakpoint(const wchar_t* name, int32_t scope) override {
      return s_->AddVariableBreakpoint(name, scope);
    }
    int RemoveBreakpoint(IKXX_Breakpoint* breakpoint) override { return s_->RemoveBreakpoint(breakpoint); }
    int IsExecutableLine(const wchar_t* location, int32_t line) override {
      uint32_t handle = 0, script = 0;
      int error = 1;
      ScParseLocation(location, &handle, &script, &error, s_->Rt());
      return !error && RtIsExecutableLine(s_->Rt(), handle, script, line) ? 1 : 0;
    }
    int32_t RefreshLocals() override { return s_->Refresh(false); }
    IKXX_Variable* GetLocal(int32_t index) override { return s_->Get(false, index); }
    int32_t RefreshShared() override { return 0; }
    IKXX_Variable* GetShared(int32_t) override { return nullptr; }
    int32_t RefreshGlobals() override { return s_->Refresh(true); }
    IKXX_Variable* GetGlobal(int32_t index) override { return s_->Get(true, index); }
    IKXX_ObjectVariable* GetThisObject() override {
      // Every call builds a new object, and the pointer from the previous call becomes invalid.
      s_->DropThis();
      s_->this_ = MakeThisObject(s_);
      return s_->this_;
    }
    IKXX_ObjectVariable* GetParentObject() override { return nullptr; }
    IKXX_Variable* CreateWatch(const wchar_t* text, int32_t hint) override { return CreateRemoteWatch(s_, text, hint); }
    // The session keeps no watch list: the host destroys its watches.
    void ReleaseWatch(IKXX_Variable*) override {}
    int32_t CreateWatches(const wchar_t* const* texts, const int32_t* hints, int32_t count,
                          IKXX_Variable** out) override {
      if (!texts || !out || count <= 0) return 0;
      int32_t tried = 0;
      for (int32_t i = 0; i < count; ++i) {
        out[i] = texts[i] ? CreateWatch(texts[i], hints ? hints[i] : 0) : nullptr;
        // Counts the texts given, not the watches made: for "a", null, "b" the result is 2 and
        // out[1] is null, even if "b" yields no watch. out must have room for count entries.
        if (texts[i]) ++tried;
      }
      return tried;
    }
    int32_t RefreshInstances() override { return 0; }
    IKXX_InstantiatedType* GetInstances(int32_t) override { return nullptr; }
    IKXX_Type* FindType(const wchar_t* name) override { return s_->FindType(name); }
    int SetExceptionBreak(const wchar_t* path, int32_t mode) override { return s_->SetExceptionBreak(path, mode); }
    void Reserved40(uintptr_t) override {}
    // The facade is not an allocation of its own, so destroying it means releasing the session.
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
      // Resuming calls answer 0 whatever the broker said, so the host gets no failure from them.
      Guard(f);
      return 0;
    }
    ServerSession* s_;
  };
  Facade facade_;

 private:
  // Callbacks are removed before any object goes, and the types are destroyed after the variables,
  // breakpoints and exception that may refer to them. The destructor is private: deletion runs
  // through DeleteThis.
  ~ServerSession() {
    Unregister();
    EndStop(Owner());
    for (RemoteRoutineBreakpoint* b : breakpoints_) b->Destroy(1);
    for (RemoteVariableBreakpoint* b : variableBreaks_) b->Destroy(1);
    for (RemoteRoutineBreakpoint* b : stopLocations_) b->Destroy(1);
    if (exception_) exception_->Destroy(1);
    for (IKXX_Type* type : types_) type->Destroy(1);
    EndLaunchedProcess();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    if (g_current == this) g_current = nullptr;
  }

 public:
  // The run-time's callbacks of this session on the target's run (the run-time copies the
  // table): a stop processes the next queued stop event, a lost watch is a watch hit.
  void Register() {
    RtSession* run = record_.target ? record_.target->run : nullptr;
    if (!run) return;
    // Attach may run again with another target, so the callbacks on the earlier run are removed
    // first.
    Unregister();
    // The position in the table decides the meaning: entry 0 is the stop callback, entry 1 the
    // watch callback.
    void* table[2] = {reinterpret_cast<void*>(&StopCallback), reinterpret_cast<void*>(&WatchCallback)};
    RtSetDebugCallbacks(run, table, this);
    registered_ = run;
  }

  // The run-time must not call into a session that is gone.
  void Unregister() {
    // Cleared only while the run still points to this session; a newer session may have registered
    // on the same run.
    if (registered_ && RtDebugCallbackContext(registered_) == this) RtSetDebugCallbacks(registered_, nullptr, nullptr);
    registered_ = nullptr;
  }

  // The run-time's record is ignored, because the stop comes from the session's own queue. The
  // exception is caught so that it does not pass into the run-time.
  static int __cdecl StopCallback(RtStopRecord*, void* context) {
    try {
      static_cast<ServerSession*>(context)->ProcessStopEvent();
    } catch (const SystemException&) {
    }
    return 0;
  }

  static int __cdecl WatchCallback(uint32_t watchId, void* context) {
    static_cast<ServerSession*>(context)->OnWatchHit(watchId);
    return 1;
  }

  RtSession* registered_ = nullptr;

 private:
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
    // Path C:\a b\c.exe with arguments -x gives "C:\a b\c.exe" -x; the quotes keep a path with
    // blanks in one piece.
    std::wstring command = L"\"" + path + L"\" " + record_.arguments;
    const std::wstring folder = Trimmed(record_.workingDirectory);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The path is also passed as the application name, so the system does not have to find it in
    // the command line. CreateProcessW may write to the command line, hence the writable buffer.
    if (!CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      pane.Write(Format(10251, path));
      return;
    }
    CloseHandle(process.hThread);
    // Ends the application of an earlier start, which must happen before process_ is overwritten
    // and before the new idle request is added, since it also removes the old request.
    EndLaunchedProcess();
    process_ = process.hProcess;
    // The host's idle service watches for the application's end.
    if (auto* idle = Service<IKX_IdleManager>(record_.target, IID_IKX_IdleManager)) {
      // On success the service reference is kept for Unwatch; otherwise it is released at once and
      // the application's end goes unnoticed.
      if (SUCCEEDED(idle->AddRecurringRequest(&idle_))) idleManager_ = idle;
      else idle->Release();
    }
  }

  void Unwatch() {
    if (!idleManager_) return;
    IKX_IdleManager* idle = idleManager_;
    // Cleared before the request is removed, so a nested call finds nothing left to do.
    idleManager_ = nullptr;
    idle->RemoveRequest(&idle_);
    idle->Release();
  }

  // The launched application has ended: the host hears that the debugged run stopped.
  void OnIdle() {
    DWORD code = 0;
    if (!process_ || !GetExitCodeProcess(process_, &code) || code == STILL_ACTIVE) return;
    CloseHandle(process_);
    // Cleared before the host is told, so a Stop called from OnState finds no process to terminate
    // and the end is reported once.
    process_ = nullptr;
    Unwatch();
    if (host_) host_->OnState(KXX_STATE_STOPPED);
  }

  // The session's idle-request interface, on the one object.
  class IdleWatch final : public IKX_IdleRequest {
   public:
    // Reference counting is forwarded to the session, so a reference held on the idle request
    // keeps the whole session alive.
    explicit IdleWatch(ServerSession* session) : s_(session) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return s_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return s_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return s_->Release(); }
    STDMETHODIMP OnIdle() override {
      s_->OnIdle();
      return S_OK;
    }

   private:
    ServerSession* s_;
  };
  IdleWatch idle_;
  IKX_IdleManager* idleManager_ = nullptr;

  HANDLE process_ = nullptr;

  std::vector<RemoteFrame*> frames_;
  // Index into frames_, with 0 the innermost; it is also 0 while there are no frames.
  int32_t selected_ = 0;
  std::vector<RemoteRoutineBreakpoint*> breakpoints_;
  std::vector<RemoteVariableBreakpoint*> variableBreaks_;
  std::vector<RemoteRoutineBreakpoint*> stopLocations_;  // kept until the session ends
  RemoteExceptionBreak* exception_ = nullptr;
  RecordBlock exceptionBlocks_;
  std::vector<IKXX_Variable*> locals_, globals_;
  std::vector<RecordBlock> localBlocks_, globalBlocks_;
  // They tell a list that was fetched and is empty from one that has not been fetched yet.
  bool localsBuilt_ = false, globalsBuilt_ = false;
  IKXX_ObjectVariable* this_ = nullptr;
  std::vector<IKXX_Type*> types_;
  kxdbg::ExceptionModes exceptionModes_;
  // Until "Korlang/" sets a mode, classes without a setting in their hierarchy do not break.
  int32_t defaultMode_ = KXX_EXCEPTION_INHERIT;
};

// Null once the session has been released, even if references still keep the object alive.
RemoteSessionCore* ServerSession::Remote() { return g_current; }

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kNotify) {
    if (!g_current) return static_cast<LRESULT>(E_FAIL);
    // An lParam of 1 announces a stop. For a watch hit the high word is 4: 0x00040002 means the
    // watch at index 2, which the run-time turns into its number.
    if (lParam == 1) {
      try {
        // The exception must not leave a window procedure, since its caller is the system.
        g_current->ProcessStopEvent();
      } catch (const SystemException&) {
      }
    } else if (HIWORD(lParam) == 4) {
      // A watch hit: the low word is the watch's number.
      RtSession* run = g_current->record_.target ? g_current->record_.target->run : nullptr;
      g_current->OnWatchHit(RtWatchpointByIndex(run, LOWORD(lParam)));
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
    // Packages A and B with components X and null give "A::X;B::;", so a missing name leaves its
    // place empty.
    list += std::wstring(package ? package : L"") + L"::" + (component ? component : L"") + L";";
  }
  return list;
}

// The session of a record: its target and application path, the run-time's callbacks.
IKXX_DebugSession* Attach(KXX_RemoteCreationRecord* record) {
  // A session must have been made by dbg_InitOcelinDebug before; this function makes none.
  if (!g_current) return nullptr;
  // The target is shared, not copied, so it has to outlive the session's use of it. The capacities
  // passed below must match the arrays in the record.
  g_current->record_.target = record->target;
  CopyField(g_current->record_.applicationPath, 256, record->applicationPath);
  // The launch and its progress lines need the rest of where the run goes.
  CopyField(g_current->record_.arguments, 256, record->arguments);
  CopyField(g_current->record_.workingDirectory, 256, record->workingDirectory);
  CopyField(g_current->record_.hostName, 128, record->hostName);
  // Needs the target stored above, because the callbacks are registered on its run.
  g_current->Register();
  return &g_current->facade_;
}

const wchar_t kAlreadyDebugged[] = L"This component is already being debugged by another debug session.";

void SetIntegerResult(RtCallContext* call, int result) {
  RtValue value{};
  // The low 16 bits are taken as a signed number, so -1 becomes 0xFFFF and reaches the script as
  // -1 again.
  value.value.number = static_cast<int16_t>(result & 0xffff);
  value.info = RT_INFO_NUMBER;
  value.type = 1;
  RtSetReturnValue(call, &value);
}

// A broker failure stays in the library.
template <typename F>
HRESULT OnCurrent(F f) {
  if (!g_current) return E_FAIL;
  try {
    return f(g_current);
  } catch (const SystemException&) {
    return kConnectBrokerFailed;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall dbg_InitOcelinDebug(void*, const wchar_t* host, uint32_t port, const wchar_t* user,
                                                        const wchar_t* password, const wchar_t*) {
  if (g_remoteDebugging && g_current) g_current->ReleaseRemoteDebugger();
  g_remoteDebugging = true;
  ServerSession* session = new (std::nothrow) ServerSession;
  if (!session) return -5;
  // Only the low 16 bits count as the port: 70000 would become 4464.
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
    // The first non-zero status decides: 0, 0, 1 returns 3, while 0, 2, 1 returns -1 because
    // status 2 comes first.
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
      // A broker failure is ignored: the flag is cleared and 0 returned in either case.
      g_current->ReleaseRemoteDebugger();
    } catch (const SystemException&) {
    }
  }
  g_remoteDebugging = false;
  return 0;
}

__declspec(dllexport) HRESULT __stdcall dbg_setRemoteBreakpoint(RtSession* rt, const RtStopRecord* record) {
  return OnCurrent([&](ServerSession* s) { return s->SetRemoteBreakpoint(rt, record); });
}

__declspec(dllexport) HRESULT __stdcall dbg_unsetRemoteBreakpoint(void*, const RtStopRecord* record) {
  return OnCurrent([&](ServerSession* s) { return s->UnsetRemoteBreakpoint(record); });
}

__declspec(dllexport) HRESULT
    __stdcall dbg_setRemoteWatchpoint(const RtDebugVariable* record, uint32_t watchId, uint32_t mode) {
  return OnCurrent([&](ServerSession* s) -> HRESULT {
    if (!record) return E_FAIL;
    // The broker takes narrow strings; the converted name lives in this local until the call has
    // returned.
    const std::string name = ToMultiByte(record->name);
    return s->DoSetWatchpoint(name.c_str(), static_cast<int32_t>(watchId), static_cast<uint8_t>(mode));
  });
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
  // Without a session the count is 0 and the index -1, and *records is left as the caller had it.
  if (!g_current) {
    if (currentIndex) *currentIndex = -1;
    return 0;
  }
  int count = 0;
  g_current->GetInstances(records, &count, currentIndex);
  return count;
}

__declspec(dllexport) uint32_t __stdcall KXDBG_SetCurrentInstance(void*, uint32_t instance) {
  // The instance is returned unchanged, whether or not there was a session to set it in.
  if (g_current) g_current->SetCurrentInstance(instance);
  return instance;
}

__declspec(dllexport) int __stdcall rt_ocelindebugsetup(RtCallContext* call, int) {
  // The calls take the arguments one after another, so their order here must match the script's
  // parameter order. The listener port is read as well, though dbg_InitOcelinDebug does not use
  // it.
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
  // The null bit of the message argument is remembered and passed back when the message is stored.
  const int nullBit = reference && (reference->info & RT_VALUE_NULL) ? 1 : 0;
  const int n = array ? RtArrayElements(array) : 0;
  std::vector<std::wstring> copies;
  std::vector<const wchar_t*> packages, components;
  // Array elements count from 1. A missing or null element becomes an empty text, so positions in
  // the lists match the script's array.
  for (int i = 1; i <= n; ++i) {
    const RtValue* element = RtArrayElementAt(array, i);
    const wchar_t* text = element && !(element->info & RT_VALUE_NULL) ? element->value.text : nullptr;
    copies.push_back(text ? text : L"");
  }
  std::vector<std::wstring> componentNames(copies.size());
  std::vector<bool> hasComponent(copies.size(), false);
  for (size_t i = 0; i < copies.size(); ++i) {
    std::wstring& text = copies[i];
    // For "::PKG::COMP:x" start is 2, end 5, next 7 and stop 11, giving package "PKG" and
    // component "COMP"; the rest is dropped.
    size_t start = text.find_first_not_of(L':');
    if (start == std::wstring::npos) start = text.size();
    size_t end = text.find(L':', start);
    if (end != std::wstring::npos) {
      const size_t next = text.find_first_not_of(L':', end);
      // "PKG::" has colons but nothing after them, so hasComponent stays false and a null is
      // passed, not an empty name.
      if (next != std::wstring::npos) {
        const size_t stop = text.find(L':', next);
        componentNames[i] = text.substr(next, stop == std::wstring::npos ? std::wstring::npos : stop - next);
        hasComponent[i] = true;
      }
      // Overwrites the text, so the component had to be taken out of it first.
      text = text.substr(start, end - start);
    } else {
      text = text.substr(start);
    }
  }
  // The pointers are taken in a loop of their own, after the last change to the strings, since a
  // changed string may move its characters.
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
    IKX_Profile* profile = nullptr;
    // Opening the profile serves as the test that it exists; the profile is released without being
    // used.
    if (SUCCEEDED(profiles->OpenProfile(record->profileName, &profile)) && profile) name = record->profileName;
    ReleaseObject(profile);
  }
  if (name.empty()) {
    // The name is used for the setting even if the profile cannot be created below.
    name = kDefaultProfile;
    IKX_Profile* profile = nullptr;
    if (profiles && SUCCEEDED(profiles->CreateProfile(kDefaultProfile, &profile)) && profile) {
      const std::wstring port = std::to_wstring(record->port & 0xffff);
      profile->SetProperty(L"HostName", record->hostName);
      profile->SetProperty(L"UserName", record->userName);
      profile->SetProperty(L"Password", record->password);
      profile->SetProperty(L"Port", port.c_str());
      profile->Save(1);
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
  // Mode 0 makes no connection and needs a session that is already current.
  if (record->mode == 0) return Attach(record);
  const KXX_DebugTarget* target = record->target;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  Pane pane(target);
  pane.Write(Format(10247, record->hostName));
  const int result = dbg_InitOcelinDebug(target ? target->session : nullptr, record->hostName, record->port,
                                         record->userName, record->password, L"9000");
  if (result < 0) {
    // Results -1 to -4 have texts 10242 to 10245; any other failure, such as -5 when no session
    // could be allocated, uses 10246.
    const UINT id = result == -1 ? 10242 : result == -2 ? 10243 : result == -3 ? 10244 : result == -4 ? 10245 : 10246;
    const std::wstring text = Message(id);
    SyMessageBoxText(SyGetIdeContext(), nullptr, target && target->caption ? target->caption : L"", text.c_str(),
                     MB_OK);
    pane.Write(text);
    // Both ways out after the wait cursor was set have to put the old cursor back.
    SetCursor(cursor);
    return nullptr;
  }
  std::wstring stored;
  // A stored component list is kept; the record's list is written only when there is none or it is
  // empty.
  if ((!ReadSetting(target, L"Components", &stored) || stored.empty()) && record->componentCount > 0) {
    WriteSetting(target, L"Components", ComponentsList(record));
  }
  WriteSetting(target, L"Show", L"false");
  // Comes after the connect, which made the session current; Attach would return null without it.
  IKXX_DebugSession* session = Attach(record);
  KX_InitHbxRemoteDebugging(record);
  SetCursor(cursor);
  return session;
}

}  // extern "C"
