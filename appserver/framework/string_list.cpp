// The generators' string list.
#include "kxframework/kxg_string_list.h"

#include <cwchar>
#include <cstring>

#include <kxcommon/kc_pool.h>

namespace {

constexpr uint32_t kGrowth = 10;
constexpr int32_t kDefaultStep = 1024;

}  // namespace

KXGStringList::KXGStringList() : capacity(0), itemCount(0), itemTextStep(kDefaultStep), items(nullptr), sizes(nullptr) {
  MakeArrays(kGrowth);
}

KXGStringList::KXGStringList(const KXGStringList& other)
    : capacity(0), itemCount(0), itemTextStep(other.itemTextStep), items(nullptr), sizes(nullptr) {
  if (other.capacity == 0 || !MakeArrays(other.capacity)) return;
  for (int32_t i = 0; i < other.itemCount; ++i) {
    if (Add(other.items[i]) < 0) break;
  }
}

KXGStringList::~KXGStringList() { ReleaseStorage(); }

const wchar_t* KXGStringList::GetAt(int index) const {
  return index >= 0 && index < itemCount && items ? items[index] : nullptr;
}

int KXGStringList::Add(const wchar_t* text) {
  if (static_cast<uint32_t>(itemCount) >= capacity) {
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
      return -1;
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
  }
  const size_t length = text ? wcslen(text) : 0;
  const size_t step = itemTextStep > 0 ? static_cast<size_t>(itemTextStep) : 1;
  // Room for the terminator too, in whole steps.
  const size_t characters = (length / step + 1) * step;
  auto* copy = static_cast<wchar_t*>(AllocateBlock(characters * sizeof(wchar_t)));
  if (!copy) return -1;
  if (length) wmemcpy(copy, text, length);
  items[itemCount] = copy;
  sizes[itemCount] = static_cast<int32_t>(characters);
  return itemCount++;
}

void KXGStringList::Clear() {
  ReleaseStorage();
  MakeArrays(kGrowth);
}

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
