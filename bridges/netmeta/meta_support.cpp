// What the meta-type objects share: texts, hand-outs, the enumerator over a collection, the
// vector of a routine's arguments, the property set and the subscriber slots.
#include <cwchar>
#include <new>

#include "kxcommon/kc_object_enum.h"
#include "meta_objects.h"

namespace kxnm {

std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return {};
  return chars;
}

HRESULT NewString(std::wstring_view text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return KcStringCreateN(text.data(), static_cast<int>(text.size()), out);
}

HRESULT HandOutText(IKcString* stored, IKcString** out) {
  if (!out) return E_POINTER;
  *out = stored;
  if (stored) stored->AddRef();
  return S_OK;
}

HRESULT HandOut(IUnknown* stored, REFIID iid, void** out, HRESULT none) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!stored) return none;
  return stored->QueryInterface(iid, out);
}

IUnknown* Identity(IUnknown* object) {
  IUnknown* identity = nullptr;
  if (object && FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) identity = nullptr;
  return identity;
}

void PinModule() {
  static LONG pinned = 0;
  if (InterlockedCompareExchange(&pinned, 1, 0) != 0) return;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&PinModule), &self);
}

HRESULT RemoveByIdentity(IKcObjectList* list, IUnknown* object) {
  if (!object) return E_INVALIDARG;
  IUnknown* wanted = Identity(object);
  if (!wanted) return E_INVALIDARG;
  IUnknown* found = nullptr;
  ForEachMember(list, [&](IUnknown* member) {
    IUnknown* identity = Identity(member);
    const bool same = identity == wanted;
    if (identity) identity->Release();
    if (same) {
      found = member;
      found->AddRef();
    }
    return same;
  });
  wanted->Release();
  if (!found) return S_FALSE;
  const HRESULT result = list->Remove(found);
  found->Release();
  return result;
}

bool ReadDecimal(const std::wstring& text, int32_t* value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  const size_t digits = at;
  long long number = 0;
  while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
    number = number * 10 + (text[at++] - L'0');
    if (number > 2147483648LL) return false;
  }
  if (at == digits) return false;
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
  if (at != text.size()) return false;
  if (negative) number = -number;
  if (number > 2147483647LL) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

// ---- The enumerator.

HRESULT CMTEnumUnknown::Create(const std::vector<IUnknown*>& objects, REFIID iid, IEnumUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* made = new (std::nothrow) CMTEnumUnknown(iid);
  if (!made) return E_OUTOFMEMORY;
  try {
    for (IUnknown* object : objects) {
      void* converted = nullptr;
      if (object && SUCCEEDED(object->QueryInterface(iid, &converted)) && converted)
        made->m_members.push_back(static_cast<IUnknown*>(converted));
    }
  } catch (...) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  *out = made;
  return S_OK;
}

HRESULT CMTEnumUnknown::CreateOver(IKcObjectList* list, REFIID iid, IEnumUnknown** out) {
  std::vector<IUnknown*> members;
  HRESULT result = S_OK;
  try {
    ForEachMember(list, [&](IUnknown* member) {
      member->AddRef();
      members.push_back(member);
      return false;
    });
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(result)) result = Create(members, iid, out);
  for (IUnknown* member : members) member->Release();
  return result;
}

CMTEnumUnknown::~CMTEnumUnknown() {
  for (IUnknown* member : m_members) member->Release();
}

STDMETHODIMP CMTEnumUnknown::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IEnumUnknown) return E_NOINTERFACE;
  *object = static_cast<IEnumUnknown*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMTEnumUnknown::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CMTEnumUnknown::Release() {
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CMTEnumUnknown::Next(ULONG count, IUnknown** members, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (count == 0) return S_OK;
  if (!members || (count > 1 && !fetched)) return E_POINTER;
  ULONG given = 0;
  while (given < count && m_position < m_members.size()) {
    members[given] = m_members[m_position++];
    members[given]->AddRef();
    ++given;
  }
  for (ULONG i = given; i < count; ++i) members[i] = nullptr;
  if (fetched) *fetched = given;
  return given == count ? S_OK : S_FALSE;
}

STDMETHODIMP CMTEnumUnknown::Skip(ULONG count) {
  const size_t left = m_members.size() - m_position;
  if (count > left) {
    m_position = m_members.size();
    return S_FALSE;
  }
  m_position += count;
  return S_OK;
}

STDMETHODIMP CMTEnumUnknown::Reset() {
  m_position = 0;
  return S_OK;
}

STDMETHODIMP CMTEnumUnknown::Clone(IEnumUnknown** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  IEnumUnknown* made = nullptr;
  const HRESULT result = Create(m_members, m_iid, &made);
  if (FAILED(result)) return result;
  static_cast<CMTEnumUnknown*>(made)->m_position = m_position;
  *copy = made;
  return S_OK;
}

// ---- The vector.

HRESULT CKX_DynamicVector::Create(int32_t size, CKX_DynamicVector** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (size < 0) return E_INVALIDARG;
  auto* made = new (std::nothrow) CKX_DynamicVector();
  if (!made) return E_OUTOFMEMORY;
  try {
    made->m_slots.assign(static_cast<size_t>(size), nullptr);
  } catch (...) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  *out = made;
  return S_OK;
}

CKX_DynamicVector::~CKX_DynamicVector() {
  for (IUnknown* slot : m_slots)
    if (slot) slot->Release();
}

STDMETHODIMP CKX_DynamicVector::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IKX_DynamicVector) return E_NOINTERFACE;
  *object = static_cast<IKX_DynamicVector*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKX_DynamicVector::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CKX_DynamicVector::Release() {
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CKX_DynamicVector::GetSize(int32_t* size) {
  if (!size) return E_POINTER;
  *size = static_cast<int32_t>(m_slots.size());
  return S_OK;
}

STDMETHODIMP CKX_DynamicVector::GetAt(int32_t index, IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (index < 0 || static_cast<size_t>(index) >= m_slots.size()) return E_INVALIDARG;
  *object = m_slots[static_cast<size_t>(index)];
  if (*object) (*object)->AddRef();
  return S_OK;
}

STDMETHODIMP CKX_DynamicVector::SetAt(int32_t index, IUnknown* object) {
  if (index < 0) return E_INVALIDARG;
  try {
    if (static_cast<size_t>(index) >= m_slots.size()) m_slots.resize(static_cast<size_t>(index) + 1, nullptr);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  Assign(m_slots[static_cast<size_t>(index)], object);
  return S_OK;
}

// ---- The blocks of the three classes' objects.

namespace {

// Size classes of 16 bytes up to 512: a list of free blocks for each (lock-free, since objects
// are made and freed on any thread; an all-zero header is an empty list). A class whose list
// is empty takes a slab from the heap and cuts it into its blocks; slabs are kept for good.
constexpr size_t kBlockStep = 16, kBlockClasses = 32, kSlabBytes = 64 * 1024;
SLIST_HEADER g_freeBlocks[kBlockClasses];

size_t BlockClass(size_t size) { return (size + kBlockStep - 1) / kBlockStep; }

}  // namespace

void* CMT_Base::operator new(size_t size, const std::nothrow_t&) noexcept {
  const size_t sized = BlockClass(size);
  if (sized >= kBlockClasses) return HeapAlloc(GetProcessHeap(), 0, size);
  if (SLIST_ENTRY* block = InterlockedPopEntrySList(&g_freeBlocks[sized])) return block;
  const size_t bytes = sized * kBlockStep, count = kSlabBytes / bytes;
  auto* slab = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, bytes * count));
  if (!slab) return nullptr;
  for (size_t i = 1; i < count; ++i)
    InterlockedPushEntrySList(&g_freeBlocks[sized], reinterpret_cast<SLIST_ENTRY*>(slab + i * bytes));
  return slab;
}

void* CMT_Base::operator new(size_t size) {
  void* block = operator new(size, std::nothrow);
  if (!block) throw std::bad_alloc();
  return block;
}

void CMT_Base::operator delete(void* block, size_t size) noexcept {
  if (!block) return;
  const size_t sized = BlockClass(size);
  if (sized >= kBlockClasses) {
    HeapFree(GetProcessHeap(), 0, block);
    return;
  }
  InterlockedPushEntrySList(&g_freeBlocks[sized], static_cast<SLIST_ENTRY*>(block));
}

// ---- The shared part of the three classes.

CMT_Base::CMT_Base() { PinModule(); }

CMT_Base::~CMT_Base() {
  for (IUnknown* slot : m_subscribers)
    if (slot) slot->Release();
  for (size_t i = 0; i < m_properties.size(); ++i) {
    m_properties[i].first->Release();
    m_properties[i].second->Release();
  }
}

HRESULT CMT_Base::PropFind(IKcString* name, size_t* at) const {
  if (!name) return E_INVALIDARG;
  for (size_t i = 0; i < m_properties.size(); ++i) {
    int order = 1;
    if (SUCCEEDED(m_properties[i].first->CompareNoCase(name, &order)) && order == 0) {
      *at = i;
      return S_OK;
    }
  }
  return E_FAIL;
}

STDMETHODIMP CMT_Base::GetPropertyAsString(IKcString* name, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  size_t at = 0;
  const HRESULT found = PropFind(name, &at);
  if (FAILED(found)) return found;
  *value = m_properties[at].second;
  (*value)->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_Base::SetPropertyAsString(IKcString* name, IKcString* value) {
  if (!name || !value) return E_INVALIDARG;
  // A name set again moves to the end, with the name it is set by now.
  DeleteProperty(name);
  try {
    m_properties.push_back({name, value});
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  name->AddRef();
  value->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_Base::DeleteProperty(IKcString* name) {
  size_t at = 0;
  const HRESULT found = PropFind(name, &at);
  if (FAILED(found)) return found;
  m_properties[at].first->Release();
  m_properties[at].second->Release();
  m_properties.erase(at);
  return S_OK;
}

STDMETHODIMP CMT_Base::Enumerate(IEnumUnknown** names) {
  if (!names) return E_POINTER;
  *names = nullptr;
  std::vector<IUnknown*> listed;
  try {
    for (size_t i = 0; i < m_properties.size(); ++i) listed.push_back(m_properties[i].first);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return KcObjectEnum::Share(listed, names);
}

STDMETHODIMP CMT_Base::GetPropertyAsLong(IKcString* name, int32_t* value) {
  if (!value) return E_POINTER;
  IKcString* text = nullptr;
  const HRESULT result = GetPropertyAsString(name, &text);
  if (FAILED(result)) return result;
  const bool read = ReadDecimal(Text(text), value);
  if (text) text->Release();
  return read ? S_OK : E_FAIL;
}

STDMETHODIMP CMT_Base::SetPropertyAsLong(IKcString* name, int32_t value) {
  IKcString* text = nullptr;
  HRESULT result = NewString(std::to_wstring(value), &text);
  if (SUCCEEDED(result)) result = SetPropertyAsString(name, text);
  if (text) text->Release();
  return result;
}

STDMETHODIMP CMT_Base::Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!callback) return E_INVALIDARG;
  void* converted = nullptr;
  const HRESULT result = callback->QueryInterface(iid, &converted);
  if (FAILED(result) || !converted) return FAILED(result) ? result : E_NOINTERFACE;
  try {
    if (!m_subscribed) {
      m_subscribers.assign(32, nullptr);
      m_subscribed = true;
    }
    size_t slot = 0;
    while (slot < m_subscribers.size() && m_subscribers[slot]) ++slot;
    if (slot == m_subscribers.size()) m_subscribers.push_back(nullptr);
    m_subscribers[slot] = static_cast<IUnknown*>(converted);
    *cookie = slot;
  } catch (...) {
    static_cast<IUnknown*>(converted)->Release();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

STDMETHODIMP CMT_Base::UnSubscribe(uintptr_t cookie) {
  if (!m_subscribed) return S_FALSE;
  if (cookie >= m_subscribers.size()) return E_INVALIDARG;
  IUnknown*& slot = m_subscribers[cookie];
  if (slot) slot->Release();
  slot = nullptr;
  return S_OK;
}

}  // namespace kxnm
