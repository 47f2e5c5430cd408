// The generators' growable list of owned UTF-16 texts. Its storage comes through two
// virtual hooks (the shared heap by default) that a variant may take elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

class KXGStringList {
 public:
  // Capacity 10 entries, no items, item text step 1024 characters.
  KXGStringList();
  // The same capacity, item count and item text step as `other`, and a copy of each of its
  // items in order.
  KXGStringList(const KXGStringList& other);
  KXGStringList& operator=(const KXGStringList&) = delete;
  // Frees every item and both arrays (through the base's hooks: a variant with hooks of
  // its own releases its storage in its own destructor).
  ~KXGStringList();

  // The item text of an index below the item count, else null; owned by the list.
  const wchar_t* GetAt(int index) const;
  int GetCount() const { return itemCount; }
  // Appends a copy of `text` (null: an empty item) in a buffer of the item text step, or
  // of the smallest multiple of it that holds the text. The index of the new item, or -1
  // when memory runs out (the list is then unchanged).
  int Add(const wchar_t* text);
  // Frees every item and both arrays, then makes fresh arrays of 10 entries; the item text
  // step stays.
  void Clear();

  // 0: a zero-filled block of `bytes` from the shared heap, or null.
  virtual void* AllocateBlock(size_t bytes);
  // 1: gives a non-null block back.
  virtual void FreeBlock(void* block);

  uint32_t capacity;     // entries of the item and size arrays
  int32_t itemCount;     // items in use
  int32_t itemTextStep;  // characters of a new item's buffer
  wchar_t** items;       // the owned texts; entries from itemCount on are null
  int32_t* sizes;        // the characters each item's buffer holds

 protected:
  // Frees every item and both arrays through the hooks; capacity and count become 0.
  void ReleaseStorage();
  // New zero-filled arrays of `entries` entries (through the hooks); false when memory
  // runs out (the list is then empty without arrays).
  bool MakeArrays(uint32_t entries);
};
