// Named option values shared by a generator, its class parser and its emitters.
#include "kxframework/kxg_options.h"

#include "kxruntime/rt_reflection.h"

namespace {

// Equal names as the options compare them (exactly); false when the comparison fails.
bool SameName(KXIString* a, KXIString* b) {
  int result = 1;
  return SUCCEEDED(a->Compare(b, &result)) && result == 0;
}

}  // namespace

KXGOptions::KXGOptions(const KXGOptions& other) { Assign(other); }

KXGOptions& KXGOptions::operator=(const KXGOptions& other) {
  Assign(other);
  return *this;
}

KXGOptions::~KXGOptions() { Clear(); }

void KXGOptions::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGOptions::Set(KXIString* name, KXIValue* value) {
  if (!name || !value) return KXG_FAIL;
  for (void* data = pairs_.First(); data; data = pairs_.Next()) {
    auto* pair = static_cast<KXGOptionPair*>(data);
    if (SameName(pair->name, name)) {
      value->AddRef();
      pair->value->Release();
      pair->value = value;
      return 0;
    }
  }
  auto* pair = new KXGOptionPair{name, value};
  if (!pair) return KXG_FAIL;
  name->AddRef();
  value->AddRef();
  const HRESULT added = pairs_.Add(pair);
  if (FAILED(added)) {
    name->Release();
    value->Release();
    delete pair;
  }
  return added;
}

HRESULT KXGOptions::Find(KXIString* name, KXIValue** value) {
  if (!name || !value) return KXG_FAIL;
  for (void* data = pairs_.First(); data; data = pairs_.Next()) {
    auto* pair = static_cast<KXGOptionPair*>(data);
    if (SameName(pair->name, name)) {
      pair->value->AddRef();
      *value = pair->value;
      return 0;
    }
  }
  return KXG_FAIL;
}

void KXGOptions::Clear() {
  while (void* data = pairs_.First()) {
    pairs_.Remove(data);
    auto* pair = static_cast<KXGOptionPair*>(data);
    pair->name->Release();
    pair->value->Release();
    delete pair;
  }
}

void KXGOptions::Assign(const KXGOptions& other) {
  if (&other == this) return;
  Clear();
  // Walk the other's nodes without moving its cursor.
  KXGLinkedListNode* node = other.pairs_.head;
  for (int32_t i = 0; node && i < other.pairs_.count; ++i, node = node->next) {
    auto* pair = static_cast<KXGOptionPair*>(node->data);
    Set(pair->name, pair->value);
  }
}

HRESULT KXGOptions::SetByName(const wchar_t* name, KXIValue* value) {
  if (!name) return KXG_FAIL;
  KXIString* key = nullptr;
  if (FAILED(CreateKXIString(name, &key))) return KXG_FAIL;
  const HRESULT result = Set(key, value);
  key->Release();
  return result;
}

HRESULT KXGOptions::FindByName(const wchar_t* name, KXIValue** value) {
  if (!name) return KXG_FAIL;
  KXIString* key = nullptr;
  if (FAILED(CreateKXIString(name, &key))) return KXG_FAIL;
  const HRESULT result = Find(key, value);
  key->Release();
  return result;
}

long KXGOptions::GetLong(const wchar_t* name, long fallback) {
  KXIValue* value = nullptr;
  if (FAILED(FindByName(name, &value)) || !value) return fallback;
  int32_t number = 0;
  const bool read = SUCCEEDED(value->GetValueAsLong(&number));
  value->Release();
  return read ? number : fallback;
}
