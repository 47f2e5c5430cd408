// Named option values a generator hands to its class parser and emitters. A value is a
// run-time value object read as a 32-bit number; setting an option stores the object
// itself, so a change made to it afterwards is seen by every holder.
#pragma once

#include <windows.h>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_linked_list.h"
#include "kxruntime/rt_generator.h"

struct KXIValue;

// One option: both held.
struct KXGOptionPair {
  KXG_HEAP_OPERATORS
  KXIString* name;
  KXIValue* value;
};

class KXGOptions {
 public:
  KXG_HEAP_OPERATORS
  KXGOptions() = default;
  // The other's pairs in order (names and values shared, held once more).
  KXGOptions(const KXGOptions& other);
  KXGOptions& operator=(const KXGOptions& other);
  // Clear.
  ~KXGOptions();

  virtual void Destroy(int freeSelf);  // 0
  // 1: replaces the value of a present name (Find's result) or appends a new pair
  // (KXGLinkedList::Add's result); KXG_FAIL for a null name or value or when memory runs out.
  virtual HRESULT Set(KXIString* name, KXIValue* value);
  // 2: 0 and a held reference to the value of the first pair whose name compares equal
  // (exactly); KXG_FAIL for a null or absent name (`value` is then left alone).
  virtual HRESULT Find(KXIString* name, KXIValue** value);
  // 3: releases every pair's name and value and frees the pairs.
  virtual void Clear();

  // When not the same object: Clear, then Set each of the other's pairs in order.
  void Assign(const KXGOptions& other);
  // Set and Find by a name text.
  HRESULT SetByName(const wchar_t* name, KXIValue* value);
  HRESULT FindByName(const wchar_t* name, KXIValue** value);
  // The option's number, or `fallback` when it is absent or cannot be read.
  long GetLong(const wchar_t* name, long fallback);
  const KXGLinkedList& GetPairs() const { return pairs_; }

 private:
  KXGLinkedList pairs_;  // of KXGOptionPair
};
