// Small collections of the generators: array bounds, an owned text array, a list of value
// ranges, and the key-value setter of property lists.
#pragma once

#include <cstdint>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_string_list.h"

// (lower, upper) bounds per array dimension.
struct KXGArrayBoundsPair {
  int32_t lower;
  int32_t upper;
};

class KXGArrayBounds {
 public:
  KXG_HEAP_OPERATORS
  KXGArrayBounds() = default;
  KXGArrayBounds(const KXGArrayBounds&) = delete;
  KXGArrayBounds& operator=(const KXGArrayBounds&) = delete;
  ~KXGArrayBounds() { Release(); }

  // Frees the pairs unless borrowed; no pairs remain.
  void Release();
  // Release, then `count` zeroed pairs, owned: 0, or KXG_FAIL when memory runs out or the
  // count is negative (no pairs then).
  long Resize(int32_t count);
  // 0, or KXG_FAIL for an index out of range.
  long SetLower(int32_t index, int32_t value);
  long SetUpper(int32_t index, int32_t value);
  // The bound, or -1 for an index out of range.
  int32_t GetLower(int32_t index) const;
  int32_t GetUpper(int32_t index) const;
  int32_t GetCount() const { return count; }

  KXGArrayBoundsPair* pairs = nullptr;
  int32_t count = 0;
  uint32_t borrowed = 0;  // 1 when the pairs belong to somebody else
};

// Owned copies of texts; grows by 12 slots.
struct KXGStringArray {
  wchar_t** items;
  int32_t capacity;
  int32_t count;

  // 0, or KXG_FAIL for a null text or when memory runs out (nothing changes).
  long Add(const wchar_t* text);
  // 1 when an item equals `text` exactly, else 0.
  int Contains(const wchar_t* text) const;
  // Frees every item and the array; the array is then empty.
  void Free();
};

// Pairs (starts[i], ends[i]) of 32-bit positions; grows by 10 slots.
struct KXGRangeList {
  int32_t count;
  int32_t capacity;
  uint32_t* starts;
  uint32_t* ends;

  // Zeroes the fields and makes room for 10 pairs.
  void Init();
  // 0, or KXG_FAIL when memory runs out (nothing changes).
  long Push(uint32_t start, uint32_t end);
  // 1 when some pair has start <= value <= end, else 0.
  int Contains(uint32_t value) const;
  // Frees both arrays; the list is then empty.
  void Free();
};

// A property list alternates key and value items. Sets the value following the key whose
// text is string `keyId` of this module's string table (up to 127 characters): the key is
// appended when absent and an empty value slot added when the key is the last item. 0, or
// -1 when the key text cannot be loaded or memory runs out, -2 for a null list or value.
int SetPropertyValue(KXGStringList* list, const wchar_t* value, unsigned keyId);
// The same with the key text given.
int SetPropertyValueByKey(KXGStringList* list, const wchar_t* value, const wchar_t* key);
