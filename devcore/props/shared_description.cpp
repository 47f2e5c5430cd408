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

// Turns a property bag into one sorted list of pairs that several bags can share, and caches those
// lists. ReadDescription copies and sorts the pairs, IndexOf finds a key among them by binary
// search, and MakeDescriptionBag wraps them in a bag that reads the shared pairs until a SetValue
// or a Remove that finds its key makes it copy them. DescriptionCache::Find tries the same string
// object, then an equal text, then a text that differs only in its font set value. Keep stores a
// description for those lookups.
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
    *count = static_cast<int>(owned_ ? own_.size() : shared_->Count());
    return S_OK;
  }
  STDMETHODIMP Remove(const wchar_t* key) override {
    if (!key) return E_INVALIDARG;
    // Looking before copying lets a missing key return S_FALSE without the cost of a private copy.
    // It also means the find below has a pair to erase.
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
    // Both stores keep their keys in the same ascending order, so the first copy does not change
    // which key an index means. A later insert or removal shifts the indexes behind it.
    if (index < 0 || index >= count) return E_INVALIDARG;
    *key = owned_ ? std::next(own_.begin(), index)->first.c_str() : shared_->KeyAt(static_cast<size_t>(index)).c_str();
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
    const size_t index = shared_->IndexOf(key);
    return index == SharedDescription::kNoOwnValue ? nullptr : &shared_->ValueAt(index);
  }
  // The first change copies the shared pairs; the shared form stays held, so texts read
  // from it before the change stay valid.
  void Own() {
    if (owned_) return;
    // The keys arrive sorted, so the hint at the end makes each insert cheap. If one throws,
    // owned_ is still 0 and reads go on from the shared pairs; a later attempt passes over the
    // keys already copied.
    for (size_t i = 0; i < shared_->Count(); ++i) own_.emplace_hint(own_.end(), shared_->KeyAt(i), shared_->ValueAt(i));
    owned_ = 1;
  }

  std::shared_ptr<const SharedDescription> shared_;
  std::map<std::wstring, std::wstring, std::less<>> own_;
  // Goes from 0 to 1 once and never back. Reads use own_ only while it is 1.
  int owned_ = 0;
};

}  // namespace

size_t SharedDescription::IndexOf(const wchar_t* key) const {
  if (!key || !pairs) return kNoOwnValue;
  const std::wstring_view wanted(key);
  const auto found = std::lower_bound(pairs->begin(), pairs->end(), wanted, KeyBefore);
  // The search stops at the first key that is not smaller, which need not be equal: with keys "a"
  // and "c", looking for "b" lands on "c" and gives kNoOwnValue.
  return found != pairs->end() && found->first == wanted ? static_cast<size_t>(found - pairs->begin()) : kNoOwnValue;
}

void SharedDescription::FindListKeys() {
  static const wchar_t* const kKeys[] = {L"label", L"help", L"group", L"expression", L"order", L"divider"};
  static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == static_cast<size_t>(ListKey::Count));
  // The names above must stand in the order of ListKey, since the assertion checks only how many
  // there are. A key the description lacks is stored as kNoOwnValue.
  for (size_t i = 0; i < static_cast<size_t>(ListKey::Count); ++i) listKeys[i] = IndexOf(kKeys[i]);
}

// Null means the key is absent, while a key with an empty value gives an empty string. The pointer
// is borrowed from the description, so the caller must keep that alive.
const wchar_t* SharedText(const SharedDescription& description, const wchar_t* key) {
  const size_t index = description.IndexOf(key);
  return index == SharedDescription::kNoOwnValue ? nullptr : description.ValueAt(index).c_str();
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
  // Cleared before anything can fail, so no error past this point leaves an older description in
  // place.
  out->reset();
  try {
    auto made = std::make_shared<SharedDescription>();
    auto pairs = std::make_shared<std::vector<DescriptionPair>>();
    int count = 0;
    bag->GetCount(&count);
    pairs->reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
      const wchar_t* key = nullptr;
      const wchar_t* value = nullptr;
      if (FAILED(bag->GetKeyAt(i, &key)) || !key || FAILED(bag->GetValue(key, &value))) return E_FAIL;
      pairs->emplace_back(key, value ? value : L"");
    }
    // A bag gives its keys in code-unit order; the shared form is searched in that order.
    std::sort(pairs->begin(), pairs->end(),
              [](const DescriptionPair& a, const DescriptionPair& b) { return a.first < b.first; });
    made->pairs = std::move(pairs);
    // Has to follow the assignment of pairs, because IndexOf finds nothing until they are set, and
    // has to follow the sort for its binary search.
    made->FindListKeys();
    made->style = style;
    *out = std::move(made);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// Where the value of the text's font set pair lies, read as ParseDescription reads the
// pairs (up to the first malformed one): false when the text has no such pair, or more
// than one.
bool FontSetValue(const wchar_t* text, size_t* begin, size_t* end) {
  static const wchar_t kKey[] = L"fontset";
  constexpr size_t kKeyLength = 7;
  const size_t n = wcslen(text);
  size_t p = 0;
  int found = 0;
  size_t at = 0, stop = 0;
  while (NextDescriptionPair(text, n, p, &at, &stop)) {
    // The key fills [p, at) and the value [at + 1, stop). For a key FontSet at the start of the
    // text, p is 0, at is 7 and the value begins at 8; letters A to Z are lowered before
    // comparing.
    if (at - p == kKeyLength) {
      size_t i = 0;
      while (i < kKeyLength) {
        wchar_t c = text[p + i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
        if (c != kKey[i]) break;
        ++i;
      }
      if (i == kKeyLength) {
        ++found;
        *begin = at + 1;
        *end = stop;
      }
    }
    p = stop + 1;
  }
  return found == 1;
}

}  // namespace

std::shared_ptr<const SharedDescription> DescriptionCache::Find(const std::wstring& name, IKcString* object,
                                                                const wchar_t* text) {
  if (!text) text = L"";
  const auto slot = entries_.find(name);
  if (slot == entries_.end()) return nullptr;
  auto& exact = slot->second.exact;
  // Comparing addresses is enough because the entry holds a reference, so the address cannot be
  // reused by another string while it is kept. This counts on the string's text not changing.
  if (object)
    for (auto it = exact.rbegin(); it != exact.rend(); ++it)
      if (it->object.get() == object) return it->description;
  for (auto it = exact.rbegin(); it != exact.rend(); ++it) {
    if (it->text != text) continue;
    // The next lookup with this object finds it at once.
    if (object) {
      object->AddRef();
      it->object.reset(object);
    }
    return it->description;
  }
  const Template& kept = slot->second.fontSet;
  size_t begin = 0, end = 0;
  // Both texts must agree outside the value. If the kept text has 12 characters before it, the new
  // value must also begin at 12, with the same 12 characters before it and the same tail after it.
  if (!kept.description || !FontSetValue(text, &begin, &end) || begin != kept.before.size() ||
      kept.before.compare(0, begin, text, begin) != 0 || kept.after != text + end)
    return nullptr;
  try {
    auto made = std::make_shared<SharedDescription>();
    // The pairs are shared, not copied; only the one value at ownIndex differs. As the keys are
    // the same, the list key indexes can be taken over unchanged.
    made->pairs = kept.description->pairs;
    made->ownIndex = kept.index;
    made->ownValue.assign(text + begin, end - begin);
    made->style = kept.description->style;
    made->rowMade = kept.description->rowMade;
    std::copy(std::begin(kept.description->listKeys), std::end(kept.description->listKeys), made->listKeys);
    return made;
  } catch (...) {
    return nullptr;
  }
}

void DescriptionCache::Keep(const std::wstring& name, IKcString* object, const wchar_t* text,
                            std::shared_ptr<const SharedDescription> description) {
  if (!text) text = L"";
  try {
    // Texts that differ on every use and are not font sets' would grow the cache without
    // end: it starts again when full.
    if (count_ >= kMostEntries) Clear();
    Slot& slot = entries_[name];
    // New entries go to the back, so the front one is the oldest. count_ covers the entries of all
    // names and must drop with it.
    if (slot.exact.size() >= kMostPerName) {
      slot.exact.erase(slot.exact.begin());
      --count_;
    }
    size_t begin = 0, end = 0;
    if (FontSetValue(text, &begin, &end)) {
      const size_t index = description->IndexOf(L"fontset");
      // A template is kept only if the stored value equals the raw characters of the text, since
      // Find later puts raw characters in its place. A description that already has its own value
      // is not used as a base.
      if (index != SharedDescription::kNoOwnValue && description->ownIndex == SharedDescription::kNoOwnValue &&
          description->ValueAt(index).compare(0, std::wstring::npos, text + begin, end - begin) == 0) {
        Template made;
        made.before.assign(text, begin);
        made.after.assign(text + end);
        made.index = index;
        made.description = description;
        slot.fontSet = std::move(made);
      }
    }
    Exact made{std::wstring(text), nullptr, std::move(description)};
    if (object) {
      object->AddRef();
      made.object.reset(object);
    }
    slot.exact.push_back(std::move(made));
    ++count_;
  } catch (...) {
    // A throw can leave the slot and count_ out of step, so everything is dropped. The caller is
    // not told; it only loses the saved lookups.
    Clear();
  }
}

}  // namespace kxdv::props
