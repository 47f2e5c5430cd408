// The generators' growable list of owned UTF-16 texts. Its storage comes through two
// virtual hooks (the shared heap by default) that a variant may take elsewhere.
//
// Item buffers: a new item gets a buffer of the grow step's characters. A text fits an item
// while it is shorter than the buffer (1023 characters stay in 1024); `Set` of a longer text
// makes a buffer of (needed / step + 1) * step + 1 characters, `Append` one of
// (needed / step + 1) * step, where needed counts the terminator.
#pragma once

#include <cstddef>
#include <cstdint>

class KXGStringList {
 public:
  // Capacity 10 entries, no items, grow step 1024 characters.
  KXGStringList();
  // The same capacity and grow step as `other`, and a copy of each of its items in order.
  KXGStringList(const KXGStringList& other);
  KXGStringList& operator=(const KXGStringList&) = delete;
  // Frees every item and both arrays (through the base's hooks: a variant with hooks of
  // its own releases its storage in its own destructor).
  ~KXGStringList();

  // The item text of an index below the item count, else null; owned by the list.
  const wchar_t* GetAt(int index) const;
  int GetCount() const { return itemCount; }
  // Appends an empty item (a buffer of the grow step); its index, or -1 when memory runs
  // out (the list is then unchanged). Capacity grows by 10 entries when full.
  int AddEmpty();
  // AddEmpty, then Set; a null text leaves the new item empty. Its index or -1.
  int Add(const wchar_t* text);
  // Puts a new item holding `text` at `index` (0 to the count; the count appends), moving
  // the items from there up by one. `index`, or -1 for an index out of range or when
  // memory runs out (the list is then unchanged).
  int Insert(int index, const wchar_t* text);
  // Replaces the item's text: 0, -1 when the index is not below the count, -2 for a null
  // text, -3 when memory runs out (the item keeps its text).
  int Set(int index, const wchar_t* text);
  // Appends `text` to the item's text; the results of Set.
  int Append(int index, const wchar_t* text);
  // The index of the first item equal to `text` ignoring case, or -1 (also for null).
  int Find(const wchar_t* text) const;
  // Frees every item and both arrays, then makes fresh arrays of 10 entries; the grow
  // step stays.
  void Clear();
  // The grow step becomes (n / 16 + 1) * 16 characters (150 gives 160, 0 gives 16); it
  // applies to buffers made or regrown afterwards.
  void SetGrowStep(int n);

  // 0: a zero-filled block of `bytes` from the shared heap, or null.
  virtual void* AllocateBlock(size_t bytes);
  // 1: gives a non-null block back.
  virtual void FreeBlock(void* block);

  int32_t itemTextStep;  // the grow step: characters of a new item's buffer
  uint32_t capacity;     // entries of the item and size arrays
  int32_t itemCount;     // items in use
  int32_t* sizes;        // the characters each item's buffer holds
  wchar_t** items;       // the owned texts; entries from itemCount on are null

 protected:
  // Frees every item and both arrays through the hooks; capacity and count become 0.
  void ReleaseStorage();
  // New zero-filled arrays of `entries` entries (through the hooks); false when memory
  // runs out (the list is then empty without arrays).
  bool MakeArrays(uint32_t entries);
  // Room for one more item: grows both arrays by 10 entries when full; false when memory
  // runs out (nothing changes).
  bool EnsureRoom();
  // A zero-filled buffer of `characters` characters, or null.
  wchar_t* NewBuffer(size_t characters);
};
