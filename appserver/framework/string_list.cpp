// The generators' string list.
#include "kxframework/kxg_string_list.h"

#include <cstring>
#include <cwchar>

#include <kxcommon/kc_pool.h>

namespace {

constexpr uint32_t kGrowth = 10;
constexpr int32_t kDefaultStep = 1024;

}  // namespace

KXGStringList::KXGStringList() : itemTextStep(kDefaultStep), capacity(0), itemCount(0), sizes(nullptr), items(nullptr) {
  MakeArrays(kGrowth);
}

KXGStringList::KXGStringList(const KXGStringList& other)
    : itemTextStep(other.itemTextStep), capacity(0), itemCount(0), sizes(nullptr), items(nullptr) {
  if (other.capacity == 0 || !MakeArrays(other.capacity)) return;
  for (int32_t i = 0; i < other.itemCount; ++i) {
    if (Add(other.items[i]) < 0) break;
  }
}

KXGStringList::~KXGStringList() { ReleaseStorage(); }

const wchar_t* KXGStringList::GetAt(int index) const {
  return index >= 0 && index < itemCount && items ? items[index] : nullptr;
}

bool KXGStringList::EnsureRoom() {
  if (static_cast<uint32_t>(itemCount) < capacity && items && sizes) return true;
  const uint32_t grown = capacity + kGrowth;
  auto* newItems = static_cast<wchar_t**>(AllocateBlock(grown * sizeof(wchar_t*)));
  int32_t* newSizes = nullptr;
  try {
    newSizes = static_cast<int32_t*>(AllocateBlock(grown * sizeof(int32_t)));
  } catch (...) {
    // A hook that raises instead of answering null.
    if (newItems) FreeBlock(newItems);
    throw;
  }
  if (!newItems || !newSizes) {
    if (newItems) FreeBlock(newItems);
    if (newSizes) FreeBlock(newSizes);
    return false;
  }
  if (itemCount > 0) {
    memcpy(newItems, items, itemCount * sizeof(wchar_t*));
    memcpy(newSizes, sizes, itemCount * sizeof(int32_t));
  }
  if (items) FreeBlock(items);
  if (sizes) FreeBlock(sizes);
  items = newItems;
  sizes = newSizes;
  capacity = grown;
  return true;
}

wchar_t* KXGStringList::NewBuffer(size_t characters) {
  return static_cast<wchar_t*>(AllocateBlock(characters * sizeof(wchar_t)));
}

int KXGStringList::AddEmpty() {
  if (itemTextStep <= 0 || !EnsureRoom()) return -1;
  wchar_t* buffer = NewBuffer(static_cast<size_t>(itemTextStep));
  if (!buffer) return -1;
  items[itemCount] = buffer;
  sizes[itemCount] = itemTextStep;
  return itemCount++;
}

int KXGStringList::Add(const wchar_t* text) {
  const int index = AddEmpty();
  if (index < 0) return -1;
  if (text && Set(index, text) != 0) {
    // No room for the text: the list stays as it was.
    FreeBlock(items[index]);
    items[index] = nullptr;
    sizes[index] = 0;
    --itemCount;
    return -1;
  }
  return index;
}

int KXGStringList::Insert(int index, const wchar_t* text) {
  if (index < 0 || index > itemCount || itemTextStep <= 0) return -1;
  if (!EnsureRoom()) return -1;
  wchar_t* buffer = NewBuffer(static_cast<size_t>(itemTextStep));
  if (!buffer) return -1;
  memmove(items + index + 1, items + index, (itemCount - index) * sizeof(wchar_t*));
  memmove(sizes + index + 1, sizes + index, (itemCount - index) * sizeof(int32_t));
  items[index] = buffer;
  sizes[index] = itemTextStep;
  ++itemCount;
  if (text && Set(index, text) != 0) {
    FreeBlock(buffer);
    memmove(items + index, items + index + 1, (itemCount - index - 1) * sizeof(wchar_t*));
    memmove(sizes + index, sizes + index + 1, (itemCount - index - 1) * sizeof(int32_t));
    --itemCount;
    items[itemCount] = nullptr;
    sizes[itemCount] = 0;
    return -1;
  }
  return index;
}

int KXGStringList::Set(int index, const wchar_t* text) {
  if (index < 0 || index >= itemCount) return -1;
  if (!text) return -2;
  const size_t needed = wcslen(text) + 1;
  if (needed > static_cast<size_t>(sizes[index])) {
    // The text fits while it is shorter than the buffer.
    const size_t step = static_cast<size_t>(itemTextStep > 0 ? itemTextStep : 16);
    const size_t characters = (needed / step + 1) * step + 1;
    wchar_t* buffer = NewBuffer(characters);
    if (!buffer) return -3;
    FreeBlock(items[index]);
    items[index] = buffer;
    sizes[index] = static_cast<int32_t>(characters);
  }
  wmemmove(items[index], text, needed);
  return 0;
}

int KXGStringList::Append(int index, const wchar_t* text) {
  if (index < 0 || index >= itemCount) return -1;
  if (!text) return -2;
  const size_t current = wcslen(items[index]);
  const size_t added = wcslen(text);
  const size_t needed = current + added + 1;
  if (needed > static_cast<size_t>(sizes[index])) {
    const size_t step = static_cast<size_t>(itemTextStep > 0 ? itemTextStep : 16);
    const size_t characters = (needed / step + 1) * step;
    wchar_t* buffer = NewBuffer(characters);
    if (!buffer) return -3;
    wmemcpy(buffer, items[index], current);
    // The text may be the item's own.
    wmemcpy(buffer + current, text, added);
    buffer[current + added] = 0;
    FreeBlock(items[index]);
    items[index] = buffer;
    sizes[index] = static_cast<int32_t>(characters);
    return 0;
  }
  wmemmove(items[index] + current, text, added);
  items[index][current + added] = 0;
  return 0;
}

int KXGStringList::Find(const wchar_t* text) const {
  if (!text) return -1;
  for (int32_t i = 0; i < itemCount; ++i) {
    if (items[i] && _wcsicmp(items[i], text) == 0) return i;
  }
  return -1;
}

void KXGStringList::Clear() {
  ReleaseStorage();
  MakeArrays(kGrowth);
}

void KXGStringList::SetGrowStep(int n) { itemTextStep = (n / 16 + 1) * 16; }

void* KXGStringList::AllocateBlock(size_t bytes) {
  // KcNew's blocks are zero-filled.
  return KcNew(bytes);
}

void KXGStringList::FreeBlock(void* block) {
  if (block) KcDelete(block);
}

void KXGStringList::ReleaseStorage() {
  if (items) {
    for (int32_t i = 0; i < itemCount; ++i) {
      if (items[i]) FreeBlock(items[i]);
    }
    FreeBlock(items);
  }
  if (sizes) FreeBlock(sizes);
  items = nullptr;
  sizes = nullptr;
  capacity = 0;
  itemCount = 0;
}

bool KXGStringList::MakeArrays(uint32_t entries) {
  items = static_cast<wchar_t**>(AllocateBlock(entries * sizeof(wchar_t*)));
  try {
    sizes = static_cast<int32_t*>(AllocateBlock(entries * sizeof(int32_t)));
  } catch (...) {
    if (items) FreeBlock(items);
    items = nullptr;
    capacity = 0;
    throw;
  }
  if (!items || !sizes) {
    if (items) FreeBlock(items);
    if (sizes) FreeBlock(sizes);
    items = nullptr;
    sizes = nullptr;
    capacity = 0;
    return false;
  }
  capacity = entries;
  return true;
}
