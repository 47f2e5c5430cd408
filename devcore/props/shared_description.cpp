// Descriptions read once per list: the pairs a row's description comes to, with the
// style its rows take, kept by the row's name and text; and the bag that reads them
// until it is first changed, when it takes its own copy.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <new>
#include <string_view>

#include "kxcommon/kc_shared_object.h"
#include "props/props_internal.h"

namespace kxdv::props {

namespace {

bool KeyBefore(const DescriptionPair& pair, std::wstring_view key) { return std::wstring_view(pair.first) < key; }

class SharedDescriptionBag final : public KcSharedObject<IKcPropBag, IID_IKcPropBag> {
 public:
  explicit SharedDescriptionBag(std::shared_ptr<const SharedDescription> shared) : shared_(std::move(shared)) {}

  STDMETHODIMP SetValue(const wchar_t* key, const wchar_t* value) override {
    if (!key || !key[0]) return E_INVALIDARG;
    try {
      Own();
      own_.insert_or_assign(std::wstring(key), std::wstring(value ? value : L""));
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(owned_ ? own_.size() : shared_->pairs.size());
    return S_OK;
  }
  STDMETHODIMP Remove(const wchar_t* key) override {
    if (!key) return E_INVALIDARG;
    if (HasKey(key) != S_OK) return S_FALSE;
    try {
      Own();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    own_.erase(own_.find(std::wstring_view(key)));
    return S_OK;
  }
  STDMETHODIMP GetKeyAt(int index, const wchar_t** key) override {
    if (!key) return E_POINTER;
    *key = nullptr;
    int count = 0;
    GetCount(&count);
    if (index < 0 || index >= count) return E_INVALIDARG;
    *key = owned_ ? std::next(own_.begin(), index)->first.c_str()
                  : shared_->pairs[static_cast<size_t>(index)].first.c_str();
    return S_OK;
  }
  STDMETHODIMP HasKey(const wchar_t* key) override {
    if (!key) return E_INVALIDARG;
    return Find(key) ? S_OK : S_FALSE;
  }
  STDMETHODIMP GetValue(const wchar_t* key, const wchar_t** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!key) return E_INVALIDARG;
    const std::wstring* found = Find(key);
    if (!found) return KC_E_NOTFOUND;
    *value = found->c_str();
    return S_OK;
  }

 private:
  const std::wstring* Find(const wchar_t* key) const {
    const std::wstring_view wanted(key);
    if (owned_) {
      const auto found = own_.find(wanted);
      return found == own_.end() ? nullptr : &found->second;
    }
    const auto& pairs = shared_->pairs;
    const auto found = std::lower_bound(pairs.begin(), pairs.end(), wanted, KeyBefore);
    return found != pairs.end() && found->first == wanted ? &found->second : nullptr;
  }
  // The first change copies the shared pairs; the shared form stays held, so texts read
  // from it before the change stay valid.
  void Own() {
    if (owned_) return;
    for (const DescriptionPair& pair : shared_->pairs) own_.emplace_hint(own_.end(), pair.first, pair.second);
    owned_ = 1;
  }

  std::shared_ptr<const SharedDescription> shared_;
  std::map<std::wstring, std::wstring, std::less<>> own_;
  int owned_ = 0;
};

}  // namespace

const wchar_t* SharedText(const SharedDescription& description, const wchar_t* key) {
  if (!key) return nullptr;
  const std::wstring_view wanted(key);
  const auto& pairs = description.pairs;
  const auto found = std::lower_bound(pairs.begin(), pairs.end(), wanted, KeyBefore);
  return found != pairs.end() && found->first == wanted ? found->second.c_str() : nullptr;
}

HRESULT MakeDescriptionBag(std::shared_ptr<const SharedDescription> shared, IKcPropBag** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!shared) return E_INVALIDARG;
  *out = KcMakeShared<SharedDescriptionBag>(std::move(shared));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadDescription(IKcPropBag* bag, const std::wstring& style, std::shared_ptr<const SharedDescription>* out) {
  if (!bag || !out) return E_INVALIDARG;
  out->reset();
  try {
    auto made = std::make_shared<SharedDescription>();
    int count = 0;
    bag->GetCount(&count);
    made->pairs.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
      const wchar_t* key = nullptr;
      const wchar_t* value = nullptr;
      if (FAILED(bag->GetKeyAt(i, &key)) || !key || FAILED(bag->GetValue(key, &value))) return E_FAIL;
      made->pairs.emplace_back(key, value ? value : L"");
    }
    // A bag gives its keys in code-unit order; the shared form is searched in that order.
    std::sort(made->pairs.begin(), made->pairs.end(),
              [](const DescriptionPair& a, const DescriptionPair& b) { return a.first < b.first; });
    made->style = style;
    *out = std::move(made);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

std::shared_ptr<const SharedDescription> DescriptionCache::Find(const std::wstring& name, const wchar_t* text) {
  try {
    Key(name, text);
    const auto found = entries_.find(key_);
    return found == entries_.end() ? nullptr : found->second;
  } catch (...) {
    return nullptr;
  }
}

void DescriptionCache::Keep(const std::wstring& name, const wchar_t* text,
                            std::shared_ptr<const SharedDescription> description) {
  try {
    // Texts that differ on every use (a font set's own number) would grow the cache
    // without end: it starts again when full.
    if (entries_.size() >= kMostEntries) entries_.clear();
    Key(name, text);
    entries_.insert_or_assign(key_, std::move(description));
  } catch (...) {
    entries_.clear();
  }
}

void DescriptionCache::Key(const std::wstring& name, const wchar_t* text) {
  // The name's length leads, so no two pairs of texts make one key.
  key_.assign(std::to_wstring(name.size()));
  key_.push_back(L':');
  key_.append(name);
  key_.append(text ? text : L"");
}

}  // namespace kxdv::props
