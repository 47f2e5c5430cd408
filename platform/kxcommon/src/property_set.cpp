// Named-value sets (kc_propset.h).
#include <atomic>
#include <cwchar>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_object_enum.h"
#include "kxcommon/kc_propset.h"

namespace {

// A whole decimal number within 32 bits: an optional sign and digits only.
bool ReadLong(IKcString* value, int32_t* number) {
  const wchar_t* text = nullptr;
  if (FAILED(value->GetText(&text)) || !text) return false;
  const wchar_t* digits = text + (*text == L'-' || *text == L'+');
  if (!*digits) return false;
  long long total = 0;
  for (const wchar_t* at = digits; *at; ++at) {
    if (*at < L'0' || *at > L'9') return false;
    total = total * 10 + (*at - L'0');
    if (total > 2147483648LL) return false;
  }
  if (*text == L'-') total = -total;
  if (total > std::numeric_limits<int32_t>::max()) return false;
  *number = static_cast<int32_t>(total);
  return true;
}

class PropertySet final : public IKX_PropertySet {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertySet)) {
      *object = static_cast<IKX_PropertySet*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    return Give(name, &Item::value, value);
  }
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    return Keep(name, &Item::value, value);
  }
  STDMETHODIMP DeleteProperty(IKcString* name) override {
    if (!name) return E_INVALIDARG;
    const int at = Find(name);
    if (at < 0) return E_FAIL;
    Item& item = items_[static_cast<size_t>(at)];
    item.name->Release();
    if (item.value) item.value->Release();
    if (item.format) item.format->Release();
    items_.erase(items_.begin() + at);
    return S_OK;
  }
  STDMETHODIMP Enumerate(IEnumUnknown** names) override {
    if (!names) return E_POINTER;
    *names = nullptr;
    std::vector<IUnknown*> listed;
    try {
      for (const Item& item : items_)
        if (item.value) listed.push_back(item.name);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return KcObjectEnum::Share(listed, names);
  }
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override {
    if (!value) return E_POINTER;
    if (!name) return E_INVALIDARG;
    const int at = Find(name);
    if (at < 0 || !items_[static_cast<size_t>(at)].value) return E_FAIL;
    return ReadLong(items_[static_cast<size_t>(at)].value, value) ? S_OK : E_FAIL;
  }
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override {
    IKcString* text = nullptr;
    if (FAILED(KcStringCreate(std::to_wstring(value).c_str(), &text)) || !text) return E_OUTOFMEMORY;
    const HRESULT status = SetPropertyAsString(name, text);
    text->Release();
    return status;
  }
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override {
    return Give(name, &Item::format, format);
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString* name, IKcString* format) override {
    return Keep(name, &Item::format, format);
  }

 private:
  // A name, with its value and its edit format (either may be null).
  struct Item {
    IKcString* name;
    IKcString* value;
    IKcString* format;
  };
  ~PropertySet() {
    for (Item& item : items_) {
      item.name->Release();
      if (item.value) item.value->Release();
      if (item.format) item.format->Release();
    }
  }
  int Find(IKcString* name) {
    for (size_t i = 0; i < items_.size(); ++i) {
      int result = 1;
      if (SUCCEEDED(items_[i].name->CompareNoCase(name, &result)) && result == 0) return static_cast<int>(i);
    }
    return -1;
  }
  HRESULT Give(IKcString* name, IKcString* Item::*field, IKcString** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!name) return E_INVALIDARG;
    const int at = Find(name);
    if (at < 0 || !(items_[static_cast<size_t>(at)].*field)) return E_FAIL;
    *out = items_[static_cast<size_t>(at)].*field;
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT Keep(IKcString* name, IKcString* Item::*field, IKcString* text) {
    if (!name || !text) return E_INVALIDARG;
    const int at = Find(name);
    if (at >= 0) {
      IKcString*& held = items_[static_cast<size_t>(at)].*field;
      text->AddRef();
      if (held) held->Release();
      held = text;
      return S_OK;
    }
    Item item{name, nullptr, nullptr};
    item.*field = text;
    try {
      items_.push_back(item);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    name->AddRef();
    text->AddRef();
    return S_OK;
  }
  std::atomic<ULONG> references_{1};
  std::vector<Item> items_;
};

}  // namespace

KCAPI HRESULT KcPropertyBagCreate(IKX_PropertySet** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) PropertySet;
  return *out ? S_OK : E_OUTOFMEMORY;
}
