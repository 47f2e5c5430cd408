// Property bags over an ordered map; no exception leaves a method.
#include "kxcommon/kc_propbag.h"
#include "kxcommon/kc_shared_object.h"

#include <windows.h>

#include <iterator>
#include <map>
#include <new>
#include <string>

namespace {

class PropBag final : public KcSharedObject<IKcPropBag, IID_IKcPropBag> {
 public:
  STDMETHODIMP SetValue(const wchar_t* key, const wchar_t* value) override {
    if (!key || !key[0]) return E_INVALIDARG;
    try {
      values_.insert_or_assign(std::wstring(key), std::wstring(value ? value : L""));
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(values_.size());
    return S_OK;
  }
  STDMETHODIMP Remove(const wchar_t* key) override {
    if (!key) return E_INVALIDARG;
    const auto found = find(key);
    if (found == values_.end()) return S_FALSE;
    values_.erase(found);
    return S_OK;
  }
  STDMETHODIMP GetKeyAt(int index, const wchar_t** key) override {
    if (!key) return E_POINTER;
    *key = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= values_.size()) return E_INVALIDARG;
    *key = std::next(values_.begin(), index)->first.c_str();
    return S_OK;
  }
  STDMETHODIMP HasKey(const wchar_t* key) override {
    if (!key) return E_INVALIDARG;
    return find(key) != values_.end() ? S_OK : S_FALSE;
  }
  STDMETHODIMP GetValue(const wchar_t* key, const wchar_t** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!key) return E_INVALIDARG;
    const auto found = find(key);
    if (found == values_.end()) return KC_E_NOTFOUND;
    *value = found->second.c_str();
    return S_OK;
  }

 private:
  using Map = std::map<std::wstring, std::wstring, std::less<>>;
  Map::iterator find(const wchar_t* key) { return values_.find(std::wstring_view(key)); }

  Map values_;
};

}  // namespace

KCAPI HRESULT KcPropBagCreate(IKcPropBag** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  *out = KcMakeShared<PropBag>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
