// Building blocks of meta-model objects (platform/kxruntime/include/kxmetamodel.h): a type and a variable
// whose every slot answers E_NOTIMPL until a model overrides it, a subscriber list for IMT_Notify, and objects
// asked for an interface in an enumerator (kxcommon's KcObjectEnum).
#pragma once

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_object_enum.h"
#include "kxmetamodel.h"
#include "kxmetamodel_defaults.h"

namespace gve {

// The subscribers of an IMT_Notify, kept without a reference; the cookie is the callback.
template <class Callback>
class Subscribers {
 public:
  HRESULT Subscribe(REFIID iid, IUnknown* subscriber, uintptr_t* cookie) {
    if (!subscriber || !cookie) return E_INVALIDARG;
    void* callback = nullptr;
    const HRESULT status = subscriber->QueryInterface(iid, &callback);
    if (FAILED(status)) return status;
    try {
      list_.insert(list_.begin(), static_cast<Callback*>(callback));
    } catch (const std::bad_alloc&) {
      static_cast<Callback*>(callback)->Release();
      return E_OUTOFMEMORY;
    }
    static_cast<Callback*>(callback)->Release();
    *cookie = reinterpret_cast<uintptr_t>(callback);
    return S_OK;
  }
  HRESULT UnSubscribe(uintptr_t cookie) {
    auto at = std::find(list_.begin(), list_.end(), reinterpret_cast<Callback*>(cookie));
    if (at == list_.end()) return E_FAIL;
    list_.erase(at);
    return S_OK;
  }
  // Calls `call` on each subscriber, newest first, over a copy (a callback may
  // unsubscribe).
  template <class Call>
  void Each(Call call) const {
    const std::vector<Callback*> copy = list_;
    for (Callback* callback : copy) call(callback);
  }
  size_t size() const { return list_.size(); }

 private:
  std::vector<Callback*> list_;
};

// Each object asked for `iid`, in an enumerator: the first failure is the result.
inline HRESULT EnumerateAs(const std::vector<IUnknown*>& objects, REFIID iid, IEnumUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<IUnknown*> asked;
  HRESULT status = S_OK;
  for (IUnknown* object : objects) {
    void* answer = nullptr;
    status = object->QueryInterface(iid, &answer);
    if (FAILED(status)) break;
    asked.push_back(static_cast<IUnknown*>(answer));
  }
  if (SUCCEEDED(status)) return KcObjectEnum::Hand(std::move(asked), out);
  for (IUnknown* object : asked) object->Release();
  return status;
}

using kxmeta::PropertySetDefaults;
using kxmeta::TypeDefaults;
using kxmeta::VariableDefaults;

// The text of a string object ("" for none).
inline std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

// A new string object of `text` in *out: S_OK, E_POINTER or E_OUTOFMEMORY.
inline HRESULT NewText(const std::wstring& text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return SUCCEEDED(KcStringCreate(text.c_str(), out)) && *out ? S_OK : E_OUTOFMEMORY;
}

// A reference count; the last Drop deletes its owner.
template <class Owner>
class Count {
 public:
  explicit Count(Owner* owner) : owner_(owner) {}
  ULONG Hold() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG Drop() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete owner_;
    return static_cast<ULONG>(left);
  }

 private:
  Owner* owner_;
  LONG references_ = 1;
};

// A named type of a model, answering IMT_TypeQuery, IKX_PropertySet and IMT_Notify (type
// callbacks), whose variables are found by name (without regard to case) and enumerated in
// order. The list of variables holds no references: the derived type owns them.
class TypeObject : public TypeDefaults, public PropertySetDefaults, public IMT_Notify {
 public:
  explicit TypeObject(std::wstring name) : name_(std::move(name)) {}
  virtual ~TypeObject() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery))
      *object = static_cast<IMT_TypeQuery*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(this);
    else if (IsEqualIID(iid, IID_IMT_Notify)) *object = static_cast<IMT_Notify*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return count_.Hold(); }
  STDMETHODIMP_(ULONG) Release() override { return count_.Drop(); }
  STDMETHODIMP GetName(IKcString** name) override { return NewText(name_, name); }
  STDMETHODIMP FindVariable(IKcString* name, REFIID iid, void** variable) override {
    if (!name || !variable) return E_INVALIDARG;
    *variable = nullptr;
    IMT_VariableQuery* found = Find(TextOf(name));
    return found ? found->QueryInterface(iid, variable) : E_FAIL;
  }
  STDMETHODIMP GetVariables(REFIID iid, IEnumUnknown** out) override {
    std::vector<IUnknown*> all(variables_.begin(), variables_.end());
    return EnumerateAs(all, iid, out);
  }
  STDMETHODIMP Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) override {
    return subscribers_.Subscribe(iid, callback, cookie);
  }
  STDMETHODIMP UnSubscribe(uintptr_t cookie) override { return subscribers_.UnSubscribe(cookie); }

  // The first variable of that name, or null.
  IMT_VariableQuery* Find(const std::wstring& name) const {
    for (IMT_VariableQuery* variable : variables_) {
      IKcString* own = nullptr;
      variable->GetName(&own);
      const bool same = own && _wcsicmp(TextOf(own).c_str(), name.c_str()) == 0;
      if (own) own->Release();
      if (same) return variable;
    }
    return nullptr;
  }

 protected:
  std::vector<IMT_VariableQuery*> variables_;

 private:
  Count<TypeObject> count_{this};
  std::wstring name_;
  Subscribers<IMT_TypeCallback> subscribers_;
};

// A named variable answering IMT_VariableQuery, IMT_VariableModify, IKX_PropertySet and
// IMT_Notify (variable callbacks, told by Notify); the number and boolean setters go
// through SetInitialValueAsString. Derived variables give the reference count.
class VariableObject : public VariableDefaults,
                       public IMT_VariableModify,
                       public PropertySetDefaults,
                       public IMT_Notify {
 public:
  explicit VariableObject(std::wstring name) : name_(std::move(name)) {}
  virtual ~VariableObject() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_VariableQuery))
      *object = static_cast<IMT_VariableQuery*>(this);
    else if (IsEqualIID(iid, IID_IMT_VariableModify)) *object = static_cast<IMT_VariableModify*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(this);
    else if (IsEqualIID(iid, IID_IMT_Notify)) *object = static_cast<IMT_Notify*>(this);
    else if (!(*object = Extra(iid))) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override = 0;
  STDMETHODIMP_(ULONG) Release() override = 0;
  STDMETHODIMP GetName(IKcString** name) override { return NewText(name_, name); }
  STDMETHODIMP SetName(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP SetType(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP SetScope(int32_t, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP SetInitialValueAsInt(int32_t value) override { return SetText(std::to_wstring(value)); }
  STDMETHODIMP SetInitialValueAsBool(int32_t value) override { return SetText(value ? L"true" : L"false"); }
  STDMETHODIMP SetExpression(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) override {
    return subscribers_.Subscribe(iid, callback, cookie);
  }
  STDMETHODIMP UnSubscribe(uintptr_t cookie) override { return subscribers_.UnSubscribe(cookie); }

  const std::wstring& name() const { return name_; }

 protected:
  // Another interface the variable answers (without a reference yet), or null.
  virtual void* Extra(REFIID) { return nullptr; }
  // Tells every subscriber that the value changed, newest first.
  void Notify() {
    subscribers_.Each([this](IMT_VariableCallback* callback) { callback->OnVariableChanged(this); });
  }

 private:
  HRESULT SetText(const std::wstring& text) {
    IKcString* value = nullptr;
    if (FAILED(NewText(text, &value))) return E_OUTOFMEMORY;
    const HRESULT status = SetInitialValueAsString(value);
    value->Release();
    return status;
  }
  std::wstring name_;
  Subscribers<IMT_VariableCallback> subscribers_;
};

}  // namespace gve
