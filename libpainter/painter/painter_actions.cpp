// The library painter's actions. An action keeps its label, command id, separator and
// enabled marks in a property set; executing it posts WM_COMMAND with the command id to
// the library painter window.
#include "painter_actions.h"

#include <new>
#include <string>

#include "sourcecontrol/library_module.h"
#include "kxlibrary/kxsourcecontrol.h"

namespace {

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
  if (SUCCEEDED(KcStringCreate(key, &name)) && FAILED(set->GetPropertyAsLong(name, &value))) value = fallback;
  if (name) name->Release();
  return value;
}

class CLP_LibraryPainterAction final : public IUB_Action, public IKX_PropertySet {
 public:
  CLP_LibraryPainterAction(IUnknown* host, IKX_PropertySet* url, IKX_PropertySet* values)
      : m_host(host), m_url(url), m_values(values) {
    if (m_host) m_host->AddRef();
    if (m_url) m_url->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IUB_Action) *object = static_cast<IUB_Action*>(this);
    else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Execute(HWND painter) override {
    if (!GetLong(m_values, L"IsEnabled", 1)) return E_FAIL;
    if (!painter || !PostMessageW(painter, WM_COMMAND, MAKEWPARAM(GetLong(m_values, L"CommandId", 0), 0), 0))
      return E_FAIL;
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
  ~CLP_LibraryPainterAction() {
    m_values->Release();
    if (m_url) m_url->Release();
    if (m_host) m_host->Release();
  }
  IUnknown* m_host;
  IKX_PropertySet* m_url;
  IKX_PropertySet* m_values;
  LONG m_references = 1;
};

// An action with a label text and a command id.
HRESULT CreateAction(IUnknown* host, IKX_PropertySet* url, const std::wstring& label, UINT command, bool enabled,
                     REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IKX_PropertySet* values = nullptr;
  if (FAILED(KcPropertyBagCreate(&values)) || !values) return E_OUTOFMEMORY;
  if (FAILED(SetText(values, L"Label", label.c_str())) ||
      FAILED(SetLong(values, L"CommandId", static_cast<int32_t>(command))) ||
      FAILED(SetLong(values, L"InsertSeparatorAfter", 0)) || FAILED(SetLong(values, L"IsEnabled", enabled ? 1 : 0))) {
    values->Release();
    return E_OUTOFMEMORY;
  }
  auto* action = new (std::nothrow) CLP_LibraryPainterAction(host, url, values);
  if (!action) {
    values->Release();
    return E_OUTOFMEMORY;
  }
  const HRESULT result = action->QueryInterface(iid, out);
  action->Release();
  return result;
}

}  // namespace

extern "C" int KX_IsWorkspaceEditable(IUnknown*);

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
    wchar_t text[256] = {};
    LoadStringW(PL_LibraryModule(), label, text, 256);
    return CreateAction(host, url, text, command, true, iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The same with the label given as a string object (plug-in commands).
HRESULT WINAPI PL_CreateLibraryPainterActionWithLabel(IUnknown* host, IKX_PropertySet* url, IKcString* label,
                                                      UINT command, REFIID iid, void** out) {
  try {
    const wchar_t* text = nullptr;
    if (!label || FAILED(label->GetText(&text)) || !text) text = L"";
    return CreateAction(host, url, text, command, true, iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

#define KX_READY_ACTION(NAME, LABEL, COMMAND)                                         \
  HRESULT WINAPI NAME(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) { \
    try {                                                                             \
      return CreateAction(host, url, LABEL, COMMAND, true, iid, out);                 \
    } catch (...) {                                                                   \
      return E_OUTOFMEMORY;                                                           \
    }                                                                                 \
  }

KX_READY_ACTION(PL_CreateLibraryDeleteAction, L"&Delete", 20012)
KX_READY_ACTION(PL_CreateGetLatestAction, L"Get Latest Version...", 20104)
KX_READY_ACTION(PL_CreateCheckOutAction, L"Check &Out...", 1624)
KX_READY_ACTION(PL_CreateCheckInAction, L"Check &In...", 1622)
KX_READY_ACTION(PL_CreateUndoCheckOutAction, L"Undo Check Out...", 20023)
KX_READY_ACTION(PL_CreateSccRemoveAction, L"Remove from Source Control...", 20030)
KX_READY_ACTION(PL_CreateCompareDifferencesAction, L"Show Di&fferences...", 1632)
KX_READY_ACTION(PL_CreateShowHistoryAction, L"Show History...", 20036)
KX_READY_ACTION(PL_CreateSccPropertiesAction, L"SCC Properties...", 20110)
KX_READY_ACTION(PL_CreateRefreshStatusAction, L"Refresh Status", 20058)
#undef KX_READY_ACTION

// Enabled only while the workspace file may be edited.
HRESULT WINAPI PL_CreateRemoveTargetAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  try {
    return CreateAction(host, url, L"Remove &Target", 20098, KX_IsWorkspaceEditable(host) != 0, iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
