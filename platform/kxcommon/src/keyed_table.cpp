// Keyed tables: a hash map from key to the key's values in order, and the keys in the
// order they came for the walk over everything. Enumerators walk an object list of what
// they were made over.
#include "kxcommon/kc_keyed.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_shared_object.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// An enumerator over a copy of `items`: an object list's.
HRESULT MakeSnapshot(const std::vector<IUnknown*>& items, IKcEnumUnknown** out) {
  // The list is this function's own and is released on every normal return. The first failing
  // Append ends the loop, and its status is what the caller gets.
  IKcObjectList* list = nullptr;
  HRESULT status = KcObjectListCreate(&list);
  for (size_t i = 0; SUCCEEDED(status) && i < items.size(); ++i) status = list->Append(items[i]);
  if (SUCCEEDED(status)) status = list->GetEnumerator(out);
  if (list) list->Release();
  return status;
}

// Each stored pointer carries one reference, taken in Add and given up on removal. A value appears
// at most once under a key but may stand under several keys, with one reference for each.
class KeyedTable final : public KcSharedObject<IKcKeyedTable, IID_IKcKeyedTable> {
 public:
  ~KeyedTable() override { Clear(); }

  STDMETHODIMP Add(uintptr_t key, IUnknown* value) override {
    if (!value) return E_INVALIDARG;
    try {
      auto [slot, made] = values_.try_emplace(key);
      // Adding a value already under the key changes nothing and takes no reference. The search is
      // linear in the key's values.
      if (std::find(slot->second.begin(), slot->second.end(), value) != slot->second.end()) return S_FALSE;
      if (made) keys_.push_back(key);
      slot->second.push_back(value);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // The reference is taken only once the value is stored, so the failure path has none to give
    // back.
    value->AddRef();
    return S_OK;
  }
  STDMETHODIMP Remove(uintptr_t key, IUnknown* value) override {
    auto slot = values_.find(key);
    if (slot == values_.end()) return S_FALSE;
    auto at = std::find(slot->second.begin(), slot->second.end(), value);
    if (at == slot->second.end()) return S_FALSE;
    slot->second.erase(at);
    if (slot->second.empty()) forget(slot);
    // Released last, when the table no longer lists the value. The release may run the value's
    // destructor, and a call from there back into the table then finds it in a finished state.
    value->Release();
    return S_OK;
  }
  STDMETHODIMP RemoveKey(uintptr_t key) override {
    auto slot = values_.find(key);
    if (slot == values_.end()) return S_FALSE;
    // The values are moved out before the key is forgotten, since erasing the slot destroys its
    // vector. They are released only afterwards, for the same reason as in Remove.
    std::vector<IUnknown*> gone = std::move(slot->second);
    forget(slot);
    for (IUnknown* value : gone) value->Release();
    return S_OK;
  }
  // Gives the value that has been under the key longest, with a reference the caller must release.
  // A missing key gives S_FALSE and null.
  STDMETHODIMP Find(uintptr_t key, IUnknown** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    auto slot = values_.find(key);
    if (slot == values_.end()) return S_FALSE;
    *value = slot->second.front();
    (*value)->AddRef();
    return S_OK;
  }
  STDMETHODIMP EnumerateKey(uintptr_t key, IKcEnumUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto slot = values_.find(key);
    try {
      // An unknown key gives an empty enumerator, not an error.
      return MakeSnapshot(slot == values_.end() ? std::vector<IUnknown*>{} : slot->second, out);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  // Walks the keys by first arrival and each key's values together. Adding a under 7, b under 3
  // and c under 7 yields a, c, b. A key that was emptied and added again moves to the end.
  STDMETHODIMP EnumerateAll(IKcEnumUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      std::vector<IUnknown*> all;
      for (uintptr_t key : keys_) {
        const std::vector<IUnknown*>& some = values_.at(key);
        all.insert(all.end(), some.begin(), some.end());
      }
      return MakeSnapshot(all, out);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Clear() override {
    // The contents are swapped out first, so values released in the loop see an empty table.
    std::unordered_map<uintptr_t, std::vector<IUnknown*>> gone;
    gone.swap(values_);
    keys_.clear();
    for (auto& [key, values] : gone)
      for (IUnknown* value : values) value->Release();
    return S_OK;
  }
  STDMETHODIMP GetCount(uintptr_t key, int* count) override {
    if (!count) return E_POINTER;
    auto slot = values_.find(key);
    *count = slot == values_.end() ? 0 : static_cast<int>(slot->second.size());
    return S_OK;
  }

 private:
  // The key is taken out of keys_ first because slot->first is gone once the slot is erased.
  // Finding it is a linear search over all keys.
  void forget(std::unordered_map<uintptr_t, std::vector<IUnknown*>>::iterator slot) {
    keys_.erase(std::find(keys_.begin(), keys_.end(), slot->first));
    values_.erase(slot);
  }
  std::unordered_map<uintptr_t, std::vector<IUnknown*>> values_;
  std::vector<uintptr_t> keys_;
};

}  // namespace

KCAPI HRESULT KcKeyedTableCreate(IKcKeyedTable** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The object is built in a block from KcNew, so when the constructor throws, the block goes back
  // through KcDelete and `out` stays null.
  void* block = KcNew(sizeof(KeyedTable));
  if (!block) return E_OUTOFMEMORY;
  try {
    *out = new (block) KeyedTable();
  } catch (...) {
    KcDelete(block);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
