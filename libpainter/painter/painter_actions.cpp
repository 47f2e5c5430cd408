// The library painter's actions. An action keeps its label, command id, separator and
// enabled marks in a property set; executing it posts WM_COMMAND with the command id to
// the library painter window. The ready-made actions take their labels from the string
// table and compute their enabled state once, when they are made.
#include "painter_actions.h"

#include <new>
#include <string>

#include "action_requests.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "library_painter_service.h"
#include "sourcecontrol/library_module.h"
#include "sourcecontrol/scc_services.h"

// EngineOf calls this with the action's host first and then with the workspace. An engine it hands
// back is released by the callers of EngineOf.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

// The table is borrowed, not copied. While it is null, IsMember answers 0, so every rule that ends
// in a membership test yields a disabled action, whereas the LibraryDeletable rule yields an
// enabled one.
const PL_ActionRequests* g_requests = nullptr;

// A label of the string table: at most 120 characters.
std::wstring Label(UINT id) {
  wchar_t text[121] = {};
  // LoadStringW returns the number of characters copied without the terminator, and 0 for an id
  // that is not there, so a missing label becomes an empty string and not a failure.
  const int length = LoadStringW(PL_LibraryModule(), id, text, 121);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// Each step runs only while the ones before succeeded, so the first failure is what the caller
// gets. Both strings are released on every path, and the null tests cover a creation that failed.
HRESULT SetText(IKX_PropertySet* set, const wchar_t* key, const wchar_t* value) {
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  HRESULT result = KcStringCreate(key, &name);
  if (SUCCEEDED(result)) result = KcStringCreate(value, &text);
  if (SUCCEEDED(result)) result = set->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
  return result;
}

HRESULT SetLong(IKX_PropertySet* set, const wchar_t* key, int32_t value) {
  IKcString* name = nullptr;
  HRESULT result = KcStringCreate(key, &name);
  if (SUCCEEDED(result)) result = set->SetPropertyAsLong(name, value);
  if (name) name->Release();
  return result;
}

int32_t GetLong(IKX_PropertySet* set, const wchar_t* key, int32_t fallback) {
  IKcString* name = nullptr;
  int32_t value = fallback;
  // The fallback is written back after a failed read, so a getter that touched the value before
  // failing cannot leak it to the caller. A missing property and a key string that could not be
  // made give the same fallback.
  if (SUCCEEDED(KcStringCreate(key, &name)) && FAILED(set->GetPropertyAsLong(name, &value))) value = fallback;
  if (name) name->Release();
  return value;
}

// One object answers two interfaces. All property calls go straight to the bag in m_values, which
// Execute reads as well, so a value set from outside, such as "IsEnabled" through
// PL_SetActionLong, takes effect at the next Execute.
class CLP_LibraryPainterAction final : public IUB_Action, public IKX_PropertySet {
 public:
  // The host and the URL get a reference of their own, but the property set does not: the action
  // takes over the creator's reference, which the creator must not release once the action exists.
  CLP_LibraryPainterAction(IUnknown* host, IKX_PropertySet* url, IKX_PropertySet* values)
      : m_host(host), m_url(url), m_values(values) {
    if (m_host) m_host->AddRef();
    if (m_url) m_url->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the IUB_Action pointer whichever interface was asked, which keeps
    // the COM identity of the object stable. The casts matter because the two bases lie at
    // different addresses.
    if (iid == IID_IUnknown || iid == IID_IUB_Action) *object = static_cast<IUB_Action*>(this);
    else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  // The count is kept in a local because m_references no longer exists after the delete.
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // Posts the command to the given painter window, or without one to the window of the
  // painter that serves the host.
  STDMETHODIMP Execute(HWND painter) override {
    // An action without the mark counts as enabled. The rules are not evaluated again here: the
    // stored mark decides, even if the connection has changed since the action was made.
    if (!GetLong(m_values, L"IsEnabled", 1)) return E_FAIL;
    if (!painter) {
      IPL_LibraryPainterService* served = PL_FindLibraryPainter(m_host);
      if (!served) return E_FAIL;
      painter = served->GetPainterWindow();
      served->Release();
    }
    // The id goes into the low word of wParam and the high word stays 0, as for a menu choice:
    // 20098 is posted as 0x00004E82. S_OK means only that the message was queued, not that the
    // command ran.
    const WPARAM command = LOWORD(static_cast<uint32_t>(GetLong(m_values, L"MenuCommandID", 0)));
    if (!painter || !PostMessageW(painter, WM_COMMAND, MAKEWPARAM(command, 0), 0)) return E_FAIL;
    return S_OK;
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    return m_values->GetPropertyAsString(name, value);
  }
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    return m_values->SetPropertyAsString(name, value);
  }
  STDMETHODIMP DeleteProperty(IKcString* name) override { return m_values->DeleteProperty(name); }
  STDMETHODIMP Enumerate(IEnumUnknown** names) override { return m_values->Enumerate(names); }
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override {
    return m_values->GetPropertyAsLong(name, value);
  }
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override {
    return m_values->SetPropertyAsLong(name, value);
  }
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override {
    return m_values->GetPropertyEditFormat(name, format);
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString* name, IKcString* format) override {
    return m_values->SetPropertyEditFormat(name, format);
  }

 private:
  // Being private, the destructor can be reached through Release only. The property set is
  // released without a null test, so the constructor must be given a real one, as CreateAction
  // does.
  ~CLP_LibraryPainterAction() {
    m_values->Release();
    if (m_url) m_url->Release();
    if (m_host) m_host->Release();
  }
  IUnknown* m_host;
  IKX_PropertySet* m_url;
  IKX_PropertySet* m_values;
  // The count starts at the creator's own reference, which CreateAction drops after its
  // QueryInterface.
  LONG m_references = 1;
};

// An action with a label text and a command id.
HRESULT CreateAction(IUnknown* host, IKX_PropertySet* url, const std::wstring& label, UINT command, bool enabled,
                     REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IKX_PropertySet* values = nullptr;
  if (FAILED(KcPropertyBagCreate(&values)) || !values) return E_OUTOFMEMORY;
  // The command is stored under two names, but Execute reads "MenuCommandID" alone, so changing
  // "CommandId" later does not change what is posted.
  if (FAILED(SetText(values, L"Label", label.c_str())) ||
      FAILED(SetLong(values, L"CommandId", static_cast<int32_t>(command))) ||
      FAILED(SetLong(values, L"MenuCommandID", static_cast<int32_t>(command))) ||
      FAILED(SetLong(values, L"InsertSeparatorAfter", 0)) || FAILED(SetLong(values, L"IsEnabled", enabled ? 1 : 0))) {
    values->Release();
    return E_OUTOFMEMORY;
  }
  // From here on a successfully made action owns the property set. Only the branch where the
  // allocation failed still has to release it.
  auto* action = new (std::nothrow) CLP_LibraryPainterAction(host, url, values);
  if (!action) {
    values->Release();
    return E_OUTOFMEMORY;
  }
  // QueryInterface adds the caller's reference and Release drops the creator's. For an interface
  // the action lacks, that Release is the last one: it destroys the action, and the output stays
  // null.
  const HRESULT result = action->QueryInterface(iid, out);
  action->Release();
  return result;
}

// The source-control engine of the host: the host's own, else the open workspace's.
IKX_SourceControl* EngineOf(IUnknown* host) {
  IKX_SourceControl* engine = nullptr;
  if (!host) return nullptr;
  if (SUCCEEDED(KX_GetSourceControl(host, &engine)) && engine) return engine;
  engine = nullptr;
  ISyWorkspace* workspace = nullptr;
  // The cast requires that the host really is a service provider pointer; an arbitrary IUnknown
  // will not do, since no interface is asked for first.
  if (SUCCEEDED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(IID_ISyWorkspace,
                                                                          reinterpret_cast<void**>(&workspace))) &&
      workspace) {
    if (FAILED(KX_GetSourceControl(workspace, &engine))) engine = nullptr;
    workspace->Release();
  }
  return engine;
}

int IsMember(IUnknown* host, IKX_PropertySet* url, int steps) {
  return g_requests && g_requests->isMember ? g_requests->isMember(host, url, steps) : 0;
}

// Connected, then the membership steps.
bool Connected(IUnknown* host, IKX_PropertySet* url, int steps) {
  IKX_SourceControl* engine = EngineOf(host);
  if (!engine) return false;
  int connected = 0;
  // The engine must both answer the call and report a connection. Membership is looked up only
  // after that, so an offline engine costs no lookup.
  const bool online = SUCCEEDED(engine->IsConnected(&connected)) && connected;
  engine->Release();
  return online && IsMember(host, url, steps) != 0;
}

// Connected and not refreshing (state 1 or 4) with the provider's capability bit, then
// the membership steps.
bool OnlineWith(IUnknown* host, IKX_PropertySet* url, long capability) {
  IKX_SourceControl* engine = EngineOf(host);
  if (!engine) return false;
  CKX_SccConnection* connection = nullptr;
  // The connection record is read only while the engine reference is held, and it is not released
  // itself.
  const bool online = SUCCEEDED(engine->GetConnection(&connection)) && connection &&
                      (connection->state == KX_SCC_CONNECTED || connection->state == KX_SCC_REFRESHED) &&
                      (kxscc::ProviderCapabilities(connection) & capability) != 0;
  engine->Release();
  return online && IsMember(host, url, 4) != 0;
}

// The enabling rules of the ready-made actions.
enum class Rule { Connected4, Connected3, Differences, History, WorkspaceEditable, LibraryDeletable };

// Declared ahead for CreateReady. The body follows in the second unnamed namespace, after the two
// extern "C" functions it calls.
bool Enabled(Rule rule, IUnknown* host, IKX_PropertySet* url);

HRESULT CreateReady(IUnknown* host, IKX_PropertySet* url, UINT label, UINT command, Rule rule, REFIID iid, void** out) {
  // The label is a std::wstring and may throw when memory runs out. The exception is turned into
  // an HRESULT here because it must not leave through the exported functions.
  try {
    return CreateAction(host, url, Label(label), command, Enabled(rule, host, url), iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

extern "C" int KX_IsWorkspaceEditable(IUnknown*);
extern "C" int KX_IsTargetEditable(IUnknown* host, ISyTarget* target);

namespace {

bool Enabled(Rule rule, IUnknown* host, IKX_PropertySet* url) {
  switch (rule) {
    case Rule::Connected4:
      return Connected(host, url, 4);
    case Rule::Connected3:
      return Connected(host, url, 3);
    case Rule::Differences:
      return OnlineWith(host, url, 0x200);
    case Rule::History:
      return OnlineWith(host, url, 0x1);
    case Rule::WorkspaceEditable:
      return KX_IsWorkspaceEditable(host) != 0;
    case Rule::LibraryDeletable: {
      // A library that no target lists has nobody to forbid its deletion, so the action is
      // enabled. Otherwise the owning target must be editable, and the reference the lookup
      // returned is dropped here.
      ISyTarget* owner = g_requests && g_requests->libraryOwner ? g_requests->libraryOwner(host, url) : nullptr;
      if (!owner) return true;
      const bool editable = KX_IsTargetEditable(host, owner) != 0;
      owner->Release();
      return editable;
    }
  }
  return true;
}

}  // namespace

// A table installed later does not alter the marks of actions that already exist, because those
// were computed at creation.
void PL_SetActionRequests(const PL_ActionRequests* requests) { g_requests = requests; }

// Works on any object that answers IKX_PropertySet. A null action gives E_NOINTERFACE too.
HRESULT PL_SetActionLong(IUnknown* action, const wchar_t* name, int32_t value) {
  IKX_PropertySet* set = nullptr;
  if (!action || FAILED(action->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return E_NOINTERFACE;
  const HRESULT result = SetLong(set, name, value);
  set->Release();
  return result;
}

extern "C" {

HRESULT WINAPI PL_CreateLibraryPainterAction(IUnknown* host, IKX_PropertySet* url, UINT label, UINT command, REFIID iid,
                                             void** out) {
  try {
    return CreateAction(host, url, Label(label), command, true, iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The same with the label given as a string object (plug-in commands).
HRESULT WINAPI PL_CreateLibraryPainterActionWithLabel(IUnknown* host, IKX_PropertySet* url, IKcString* label,
                                                      UINT command, REFIID iid, void** out) {
  try {
    const wchar_t* text = nullptr;
    // A missing or unreadable label gives an action with an empty label, not an error. The text
    // belongs to the label object and is copied before the call returns.
    if (!label || FAILED(label->GetText(&text)) || !text) text = L"";
    return CreateAction(host, url, text, command, true, iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Each use defines one exported function, and RULE is a bare enumerator name. The Get Latest line,
// for example, loads label 30540, posts 20104 and is enabled by Connected(host, url, 4).
#define KX_READY_ACTION(NAME, LABEL, COMMAND, RULE)                                   \
  HRESULT WINAPI NAME(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) { \
    return CreateReady(host, url, LABEL, COMMAND, Rule::RULE, iid, out);              \
  }

// The first two entries do not ask the engine at all. The Connected3 entries stop before the
// open-workspace step, so an item that belongs only by being the workspace leaves them disabled.
KX_READY_ACTION(PL_CreateRemoveTargetAction, 30527, 20098, WorkspaceEditable)
KX_READY_ACTION(PL_CreateLibraryDeleteAction, 30460, 20012, LibraryDeletable)
KX_READY_ACTION(PL_CreateGetLatestAction, 30540, 20104, Connected4)
KX_READY_ACTION(PL_CreateCheckInAction, 30474, 1622, Connected4)
KX_READY_ACTION(PL_CreateCheckOutAction, 30475, 1624, Connected4)
KX_READY_ACTION(PL_CreateUndoCheckOutAction, 30539, 20023, Connected4)
KX_READY_ACTION(PL_CreateCompareDifferencesAction, 30476, 1632, Differences)
KX_READY_ACTION(PL_CreateShowHistoryAction, 30477, 20036, History)
KX_READY_ACTION(PL_CreateRunSccAction, 30241, 1634, Connected4)
KX_READY_ACTION(PL_CreateRefreshStatusAction, 30668, 20058, Connected4)
KX_READY_ACTION(PL_CreateSccPropertiesAction, 30676, 20110, Connected3)
KX_READY_ACTION(PL_CreateSccRemoveAction, 30677, 20030, Connected3)
KX_READY_ACTION(PL_CreateBackupSccStatusCacheAction, 30683, 20115, Connected4)
#undef KX_READY_ACTION

}  // extern "C"
