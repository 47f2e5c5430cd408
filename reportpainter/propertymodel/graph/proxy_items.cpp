// The property name objects of a graph's Axis and Text pages and the operations that make,
// bind and resolve them.
#include "propertymodel/graph/proxy_items.h"

#include <cwchar>
#include <new>
#include <string>

#include "propertymodel/property_names.h"
#include "propertymodel/property_type.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

const wchar_t* const kGvDividedNames[7] = {L"AutoScale",         L"Label",       L"MajorDivisions",
                                           L"MinorDivisions",    L"PrimaryLine", L"Dispattr.DisplayExpression",
                                           L"Dispattr.Font.Face"};

CMT_GV_PROP_NAME::CMT_GV_PROP_NAME(IKX_PropertyList* list, IKX_Property* item) : list_(list), item_(item) {
  callback_.owner = this;
  if (list_) list_->AddRef();
  if (item_) {
    item_->AddRef();
    item_->GetName(&name_);
  }
}

CMT_GV_PROP_NAME::~CMT_GV_PROP_NAME() {
  RemoveDivider();
  Unbind();
  if (name_) name_->Release();
  if (list_ && item_) list_->RemoveProperty(item_, 1);
  if (list_) list_->Release();
  if (item_) item_->Release();
}

STDMETHODIMP CMT_GV_PROP_NAME::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IMT_GV_PROP_NAME)) *object = static_cast<IMT_GV_PROP_NAME*>(this);
  else if (IsEqualIID(iid, IID_IMT_VariableCallback)) *object = &callback_;
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_GV_PROP_NAME::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CMT_GV_PROP_NAME::Release() {
  const LONG count = InterlockedDecrement(&references_);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP CMT_GV_PROP_NAME::GetName(IKcString** name) {
  if (!name) return E_POINTER;
  *name = name_;
  if (name_) name_->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_GV_PROP_NAME::GetItem(IKX_Property** item) {
  if (!item) return E_POINTER;
  *item = item_;
  if (item_) item_->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_GV_PROP_NAME::GetVariable(IMT_VariableQuery** variable) {
  if (!variable) return E_POINTER;
  *variable = variable_;
  if (!variable_) return E_FAIL;
  variable_->AddRef();
  return S_OK;
}

void CMT_GV_PROP_NAME::Unbind() {
  if (!variable_) return;
  IMT_Notify* notify = nullptr;
  if (SUCCEEDED(variable_->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify))) && notify) {
    notify->UnSubscribe(cookie_);
    notify->Release();
  }
  cookie_ = 0;
  variable_->Release();
  variable_ = nullptr;
}

void CMT_GV_PROP_NAME::ShowValueOf(IMT_VariableQuery* variable) {
  if (!item_) return;
  IKcString* value = nullptr;
  if (variable) variable->GetInitialValueAsString(&value);
  item_->SetValueAsString(value);
  if (value) value->Release();
}

STDMETHODIMP CMT_GV_PROP_NAME::SetVariable(IMT_VariableQuery* variable) {
  if (variable) variable->AddRef();
  Unbind();
  variable_ = variable;
  if (variable_) {
    IMT_Notify* notify = nullptr;
    if (SUCCEEDED(variable_->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify))) && notify) {
      notify->Subscribe(IID_IMT_VariableCallback, static_cast<IUnknown*>(&callback_), &cookie_);
      notify->Release();
    }
  }
  // Unbound, the item shows nothing rather than the value of the variable it stood for.
  ShowValueOf(variable_);
  return S_OK;
}

HRESULT CMT_GV_PROP_NAME::OnVariableChanged(IMT_VariableQuery* variable) {
  ShowValueOf(variable ? variable : variable_);
  return S_OK;
}

// The names of the divider items of kGvDividedNames, in its order.
const wchar_t* const kDividerNames[7] = {L"AutoScale_divider",         L"Label_divider",
                                         L"MajorDivisions_divider",    L"MinorDivisions_divider",
                                         L"PrimaryLine_divider",       L"Dispattr.DisplayExpression_divider",
                                         L"Dispattr.Font.Face_divider"};

int CMT_GV_PROP_NAME::RemoveDivider() {
  if (!name_ || !list_) return 1;
  const wchar_t* name = TextOf(name_);
  for (size_t i = 0; i < 7; ++i) {
    if (wcscmp(name, kGvDividedNames[i]) != 0) continue;
    IKcString* dividerName = pgvPropertyName(kDividerNames[i]);
    if (!dividerName) continue;
    IKX_Property* divider = nullptr;
    if (FAILED(list_->FindProperty(dividerName, &divider))) divider = nullptr;
    dividerName->Release();
    if (!divider) continue;
    list_->RemoveProperty(divider, 1);
    divider->Release();
    return 0;
  }
  return 1;
}

int32_t pgvGraphFontSetNumber(int32_t* field) {
  static LONG counter = 0;
  if (!field) return 0;
  if (*field == 0) *field = static_cast<int32_t>(InterlockedIncrement(&counter));
  return *field;
}

namespace {

bool IsFontDescriptor(UINT id) {
  switch (id) {
    case 4345:
    case 4346:
    case 4348:
    case 4349:
    case 4352:
    case 4353:
    case 4354:
      return true;
    default:
      return false;
  }
}

}  // namespace

HRESULT pgvProxyDescriptor(UINT id, int32_t fontSet, IKcString** descriptor) {
  if (!descriptor) return E_POINTER;
  *descriptor = nullptr;
  IKcString* text = nullptr;
  const HRESULT result = CMT_GV_TYPE::LoadResourceText(id, &text);
  if (FAILED(result) || !text || !IsFontDescriptor(id)) {
    *descriptor = text;
    return result;
  }
  // Items of one font set are edited together as one font.
  const std::wstring withSet = std::wstring(TextOf(text)) + L"\tFontSet=" + std::to_wstring(fontSet);
  text->Release();
  return KcStringCreate(withSet.c_str(), descriptor);
}

HRESULT pgvAddProxyItems(UINT firstDescriptor, UINT firstName, UINT lastName, IKcObjectList* collection,
                         IKX_PropertyList* list, int32_t fontSet, IKX_UndoManager* undo) {
  if (!collection || !list) return E_INVALIDARG;
  UINT descriptorId = firstDescriptor;
  for (UINT nameId = firstName; nameId <= lastName; ++nameId) {
    IKcString* descriptor = nullptr;
    IKcString* name = nullptr;
    pgvProxyDescriptor(descriptorId, fontSet, &descriptor);
    CMT_GV_TYPE::LoadResourceText(nameId, &name);
    IKX_Property* item = nullptr;
    if (name && descriptor && SUCCEEDED(list->AddProperty(name, descriptor, &item)) && item) {
      auto* proxy = new (std::nothrow) CMT_GV_PROP_NAME(list, item);
      if (proxy) {
        proxy->AddRef();
        collection->Append(static_cast<IMT_GV_PROP_NAME*>(proxy));
        proxy->Release();
      }
      ++descriptorId;
    }
    if (item) item->Release();
    if (name) name->Release();
    if (descriptor) descriptor->Release();
  }
  // No undo step spans a rebuilt page.
  if (undo) undo->Clear();
  return S_OK;
}

namespace {

// The target of a proxy named `tail` under the page prefix `prefix`: the prefix, a period
// unless it holds one, and the name.
void TargetText(IKcString* prefix, const wchar_t* tail, std::wstring* target) {
  const wchar_t* head = TextOf(prefix);
  int position = -1;
  const bool dot = !prefix || FAILED(prefix->Find(L".", 0, &position)) || position < 0;
  target->assign(head);
  if (dot) *target += L'.';
  *target += tail;
}

// Binds every proxy of the collection to the variable `find` gives for its target text.
template <class Find>
HRESULT BindEach(IKcObjectList* collection, IKcString* prefix, Find find) {
  IKcEnumUnknown* members = nullptr;
  if (FAILED(collection->GetEnumerator(&members)) || !members) return E_FAIL;
  std::wstring target;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (members->Next(1, &member, &fetched) == S_OK && fetched && member) {
    IMT_GV_PROP_NAME* proxy = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IMT_GV_PROP_NAME, reinterpret_cast<void**>(&proxy))) && proxy) {
      IKcString* own = nullptr;
      proxy->GetName(&own);
      bool made = true;
      try {
        TargetText(prefix, TextOf(own), &target);
      } catch (...) {
        made = false;
      }
      if (own) own->Release();
      if (made) {
        IMT_VariableQuery* variable = find(target);
        // A target the graph does not have leaves the proxy unbound (its item empty).
        proxy->SetVariable(variable);
        if (variable) variable->Release();
      }
      proxy->Release();
    }
    member->Release();
    member = nullptr;
  }
  members->Release();
  return S_OK;
}

}  // namespace

HRESULT pgvComposeTargetName(IMT_GV_PROP_NAME* proxy, IKcString* prefix, IKcString** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!proxy) return E_INVALIDARG;
  IKcString* own = nullptr;
  proxy->GetName(&own);
  HRESULT result;
  try {
    std::wstring target;
    TargetText(prefix, TextOf(own), &target);
    result = KcStringCreate(target.c_str(), name);
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  if (own) own->Release();
  return result;
}

HRESULT pgvBindProxyItems(IMT_TypeQuery* type, IKcObjectList* collection, IKcString* prefix) {
  if (!type || !collection) return E_INVALIDARG;
  return BindEach(collection, prefix, [type](const std::wstring& target) -> IMT_VariableQuery* {
    IKcString* name = nullptr;
    if (FAILED(KcStringCreate(target.c_str(), &name)) || !name) return nullptr;
    IMT_VariableQuery* variable = nullptr;
    if (FAILED(type->FindVariable(name, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))))
      variable = nullptr;
    name->Release();
    return variable;
  });
}

HRESULT pgvBindProxyItems(CMT_GV_TYPE* type, IKcObjectList* collection, IKcString* prefix) {
  if (!type || !collection) return E_INVALIDARG;
  return BindEach(collection, prefix, [type](const std::wstring& target) -> IMT_VariableQuery* {
    CMT_GV_VARIABLE* variable = type->FindVariableText(target.c_str(), static_cast<int>(target.size()));
    if (!variable) return nullptr;
    variable->AddRef();
    return variable;
  });
}

IMT_GV_PROP_NAME* pgvFindProxy(IKcObjectList* collection, IKX_Property* item) {
  if (!collection || !item) return nullptr;
  IKcEnumUnknown* members = nullptr;
  if (FAILED(collection->GetEnumerator(&members)) || !members) return nullptr;
  IMT_GV_PROP_NAME* found = nullptr;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (!found && members->Next(1, &member, &fetched) == S_OK && fetched && member) {
    IMT_GV_PROP_NAME* proxy = nullptr;
    if (SUCCEEDED(member->QueryInterface(IID_IMT_GV_PROP_NAME, reinterpret_cast<void**>(&proxy))) && proxy) {
      IKX_Property* own = nullptr;
      proxy->GetItem(&own);
      if (own == item) found = proxy;
      else proxy->Release();
      if (own) own->Release();
    }
    member->Release();
    member = nullptr;
  }
  members->Release();
  return found;
}

HRESULT pgvResolveProxyTarget(IKcObjectList* collection, IKX_Property* item, IKcString* prefix, IKcString** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  IMT_GV_PROP_NAME* proxy = pgvFindProxy(collection, item);
  if (!proxy) return E_FAIL;
  const HRESULT result = pgvComposeTargetName(proxy, prefix, name);
  proxy->Release();
  return result;
}
