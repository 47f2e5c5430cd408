// Array bounds, the owned text array, the range list and the property-pair setter.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "kxframework/kxg_collections.h"

void KXGArrayBounds::Release() {
  if (pairs && !borrowed) KcDelete(pairs);
  pairs = nullptr;
  count = 0;
  borrowed = 0;
}

long KXGArrayBounds::Resize(int32_t newCount) {
  Release();
  if (newCount < 0) return KXG_FAIL;
  if (newCount == 0) return 0;
  pairs = static_cast<KXGArrayBoundsPair*>(KcHeapAlloc(sizeof(KXGArrayBoundsPair), static_cast<size_t>(newCount)));
  if (!pairs) return KXG_FAIL;
  count = newCount;
  return 0;
}

long KXGArrayBounds::SetLower(int32_t index, int32_t value) {
  if (index < 0 || index >= count || !pairs) return KXG_FAIL;
  pairs[index].lower = value;
  return 0;
}

long KXGArrayBounds::SetUpper(int32_t index, int32_t value) {
  if (index < 0 || index >= count || !pairs) return KXG_FAIL;
  pairs[index].upper = value;
  return 0;
}

int32_t KXGArrayBounds::GetLower(int32_t index) const {
  return index >= 0 && index < count && pairs ? pairs[index].lower : -1;
}

int32_t KXGArrayBounds::GetUpper(int32_t index) const {
  return index >= 0 && index < count && pairs ? pairs[index].upper : -1;
}

long KXGStringArray::Add(const wchar_t* text) {
  if (!text) return KXG_FAIL;
  if (count >= capacity) {
    const int32_t grown = capacity + 12;
    auto* grownItems = static_cast<wchar_t**>(KcHeapAlloc(sizeof(wchar_t*), static_cast<size_t>(grown)));
    if (!grownItems) return KXG_FAIL;
    if (count > 0) memcpy(grownItems, items, count * sizeof(wchar_t*));
    KcDelete(items);
    items = grownItems;
    capacity = grown;
  }
  const size_t length = wcslen(text);
  auto* copy = static_cast<wchar_t*>(KcHeapAlloc(sizeof(wchar_t), length + 1));
  if (!copy) return KXG_FAIL;
  wmemcpy(copy, text, length + 1);
  items[count++] = copy;
  return 0;
}

int KXGStringArray::Contains(const wchar_t* text) const {
  if (!text) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] && wcscmp(items[i], text) == 0) return 1;
  }
  return 0;
}

void KXGStringArray::Free() {
  for (int32_t i = 0; i < count; ++i) KcDelete(items[i]);
  KcDelete(items);
  items = nullptr;
  capacity = 0;
  count = 0;
}

namespace {

bool GrowRanges(KXGRangeList* list) {
  const int32_t grown = list->capacity + 10;
  auto* starts = static_cast<uint32_t*>(KcHeapAlloc(sizeof(uint32_t), static_cast<size_t>(grown)));
  auto* ends = static_cast<uint32_t*>(KcHeapAlloc(sizeof(uint32_t), static_cast<size_t>(grown)));
  if (!starts || !ends) {
    KcDelete(starts);
    KcDelete(ends);
    return false;
  }
  if (list->count > 0) {
    memcpy(starts, list->starts, list->count * sizeof(uint32_t));
    memcpy(ends, list->ends, list->count * sizeof(uint32_t));
  }
  KcDelete(list->starts);
  KcDelete(list->ends);
  list->starts = starts;
  list->ends = ends;
  list->capacity = grown;
  return true;
}

}  // namespace

void KXGRangeList::Init() {
  count = 0;
  capacity = 0;
  starts = nullptr;
  ends = nullptr;
  GrowRanges(this);
}

long KXGRangeList::Push(uint32_t start, uint32_t end) {
  if (count >= capacity && !GrowRanges(this)) return KXG_FAIL;
  starts[count] = start;
  ends[count] = end;
  ++count;
  return 0;
}

int KXGRangeList::Contains(uint32_t value) const {
  for (int32_t i = 0; i < count; ++i) {
    if (starts[i] <= value && value <= ends[i]) return 1;
  }
  return 0;
}

void KXGRangeList::Free() {
  KcDelete(starts);
  KcDelete(ends);
  starts = nullptr;
  ends = nullptr;
  count = 0;
  capacity = 0;
}

int SetPropertyValueByKey(KXGStringList* list, const wchar_t* value, const wchar_t* key) {
  if (!list || !value || !key) return -2;
  int index = list->Find(key);
  if (index < 0) {
    index = list->Add(key);
    if (index < 0) return -1;
  }
  if (index + 1 >= list->GetCount() && list->AddEmpty() < 0) return -1;
  return list->Set(index + 1, value) == 0 ? 0 : -1;
}

int SetPropertyValue(KXGStringList* list, const wchar_t* value, unsigned keyId) {
  if (!list || !value) return -2;
  // The string table of the module this code is linked into.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&SetPropertyValue), &module)) {
    return -1;
  }
  wchar_t key[128] = {};
  if (LoadStringW(module, keyId, key, 128) <= 0) return -1;
  return SetPropertyValueByKey(list, value, key);
}
