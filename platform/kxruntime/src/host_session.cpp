// Host sessions (rt_host_session.h): the session factory, the application's routines read
// from its source entry, the answers of their calls, and the lines the host hears.
#include <windows.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <new>
#include <sstream>
#include <string>

#include "kxruntime/rt_host_session.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "rt_internal.h"

namespace {

struct HostState {
  std::wstring application;
  // The routines of the application object by lower-cased name: the type of the value a
  // function gives (RT_T_NONE for a subroutine or an event).
  std::map<std::wstring, uint16_t> routines;
  uint32_t hostValue = 0;
  int ready = 0;
};

std::mutex g_lock;
std::map<RtSession*, HostState> g_sessions;
std::map<std::wstring, int32_t> g_answers;
RtHostSessionListener g_listener = nullptr;

void Hear(const std::wstring& line) {
  if (RtHostSessionListener listener = g_listener) listener(line.c_str());
}

uint16_t TypeOf(const std::wstring& word) {
  if (word == L"integer" || word == L"int") return RT_T_INT;
  if (word == L"uint" || word == L"unsignedinteger") return RT_T_UINT;
  if (word == L"string") return RT_T_STRING;
  if (word == L"boolean") return RT_T_BOOLEAN;
  return RT_T_LONG;
}

// The word of `line` from `at` (letters, digits, "_", "$", "#", "%", "-"), lower-cased;
// `at` moves past it and the blanks after it.
std::wstring NextWord(const std::wstring& line, size_t& at) {
  std::wstring word;
  while (at < line.size() && (iswalnum(line[at]) || wcschr(L"_$#%-", line[at]))) word += towlower(line[at++]);
  while (at < line.size() && iswspace(line[at])) ++at;
  return word;
}

// The routine declarations of a source text: "[ACCESS] function TYPE NAME (",
// "[ACCESS] subroutine NAME (" and "event NAME" at the start of a line.
std::map<std::wstring, uint16_t> Routines(const std::wstring& text) {
  std::map<std::wstring, uint16_t> routines;
  std::wistringstream lines(text);
  for (std::wstring line; std::getline(lines, line);) {
    size_t at = 0;
    while (at < line.size() && iswspace(line[at])) ++at;
    std::wstring word = NextWord(line, at);
    while (word == L"public" || word == L"private" || word == L"protected" || word == L"global")
      word = NextWord(line, at);
    if (word == L"function") {
      const uint16_t type = TypeOf(NextWord(line, at));
      const std::wstring name = NextWord(line, at);
      if (!name.empty() && at < line.size() && line[at] == L'(') routines.emplace(name, type);
    } else if (word == L"subroutine") {
      const std::wstring name = NextWord(line, at);
      if (!name.empty() && at < line.size() && line[at] == L'(') routines.emplace(name, RT_T_NONE);
    } else if (word == L"event") {
      std::wstring name = NextWord(line, at);
      if (name == L"type") {
        NextWord(line, at);
        name = NextWord(line, at);
      }
      if (!name.empty()) routines.emplace(name, RT_T_NONE);
    }
  }
  return routines;
}

std::vector<std::wstring> SplitList(const wchar_t* list) {
  std::vector<std::wstring> items;
  std::wstring item;
  for (const wchar_t* p = list; p && *p; ++p) {
    if (*p == L';') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += *p;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

class HostSession final : public IRtHostSession {
 public:
  explicit HostSession(RtSession* session) : session_(session) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP End() override {
    if (!session_) return S_FALSE;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      g_sessions.erase(session_);
    }
    RtSessionDestroy(session_);
    session_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP GetSession(RtSession** session) override {
    if (!session) return E_POINTER;
    *session = session_;
    return session_ ? S_OK : E_FAIL;
  }

 private:
  ~HostSession() { End(); }
  RtSession* session_;
  LONG references_ = 1;
};

class SessionFactory final : public IRtSessionFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) ? static_cast<IUnknown*>(this) : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateSession(const wchar_t* libraryList, const wchar_t* library, const wchar_t* application, uint32_t,
                             IRtHostSession** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!libraryList || !library || !*library || !application || !*application) return E_INVALIDARG;
    // The calling thread's session stays current: the host session is not the thread's.
    RtSession* previous = RtGetCurrentSession();
    RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
    RtSetCurrentSession(previous);
    if (!session) return E_OUTOFMEMORY;
    std::wstring source;
    if (!kxrt::ReadSourceEntry(session, library, std::wstring(application) + L".sra", source)) {
      RtSessionDestroy(session);
      return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    std::vector<std::wstring> items = SplitList(libraryList);
    std::vector<const wchar_t*> paths;
    for (const std::wstring& item : items) paths.push_back(item.c_str());
    RtSetLibraryList(session, paths.data(), static_cast<int>(paths.size()));
    RtSetDefaultApplication(session, library, application);
    auto* host = new (std::nothrow) HostSession(session);
    if (!host) {
      RtSessionDestroy(session);
      return E_OUTOFMEMORY;
    }
    {
      std::lock_guard<std::mutex> hold(g_lock);
      HostState& state = g_sessions[session];
      state.application = application;
      state.routines = Routines(source);
    }
    *out = host;
    return S_OK;
  }
};

}  // namespace

namespace kxrt {

int HostSessionInvoke(RtSession* session, const wchar_t* name, const RtValueItem* args, int count,
                      RtValueItem* result) {
  uint16_t type = RT_T_NONE;
  int32_t value = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto state = g_sessions.find(session);
    if (state == g_sessions.end() || !name) return 0;
    auto routine = state->second.routines.find(Key(name));
    if (routine == state->second.routines.end()) return 0;
    type = routine->second;
    auto answer = g_answers.find(Key(name));
    if (answer != g_answers.end()) value = answer->second;
  }
  const wchar_t* text = nullptr;
  if (args && count > 0 && args[0].type == RT_T_STRING && !(args[0].info & RT_VI_NULL))
    text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(args[0].value));
  Hear(std::wstring(L"rt invoke ") + name + L" " + (text ? text : L"null"));
  result->value = static_cast<uint32_t>(value);
  result->info = 0;
  result->type = type;
  return 1;
}

}  // namespace kxrt

RTAPI IRtSessionFactory* RtSessionFactory(void) {
  static SessionFactory factory;
  return &factory;
}

RTAPI int RtSessionAfterCreate(RtSession* session, int ready) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto state = g_sessions.find(session);
  if (state == g_sessions.end()) return 0;
  state->second.ready = ready;
  return 1;
}

RTAPI int RtSessionBeforeClose(RtSession* session, int, int) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto state = g_sessions.find(session);
  if (state == g_sessions.end()) return 0;
  state->second.ready = 0;
  return 1;
}

RTAPI int RtSessionSetHostValue(RtSession* session, uint32_t value) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto state = g_sessions.find(session);
  if (state == g_sessions.end()) return 0;
  state->second.hostValue = value;
  return 1;
}

RTAPI uint32_t RtSessionHostValue(RtSession* session) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto state = g_sessions.find(session);
  return state == g_sessions.end() ? 0 : state->second.hostValue;
}

RTAPI int RtTriggerEvent(RtSession* session, uint32_t object, uint32_t event, int, const RtValueItem*, int, int) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_sessions.count(session) || object != RT_HOST_APPLICATION_OBJECT) return 0;
  }
  Hear(L"rt event " + std::to_wstring(event));
  return 1;
}

RTAPI void RtSetInvokeAnswer(const wchar_t* routine, int32_t value) {
  if (!routine) return;
  std::lock_guard<std::mutex> hold(g_lock);
  g_answers[kxrt::Key(routine)] = value;
}

RTAPI void RtSetHostSessionListener(RtHostSessionListener listener) { g_listener = listener; }
