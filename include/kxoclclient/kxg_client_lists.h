// The application-server client's two text worlds: the product's UTF-16 texts and the
// zero-terminated multibyte texts (the process code page) that the ORB and the server's
// stubs take. The conversions, the client's list of multibyte names and the string list
// variant whose storage is ORB memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kxframework/kxg_string_list.h"

// A new multibyte copy of `text` (shared heap; free with KcDelete) in *out; the byte length
// without the terminator. 0 and a null *out for a null text, a text that cannot be
// converted, or no memory.
int DupAsMultiByte(char** out, const wchar_t* text);
// A new UTF-16 copy of `text` (shared heap; free with KcDelete) in *out; the character count
// without the terminator. An empty text gives an empty copy and 0; a null text, one that
// cannot be converted, or no memory give 0 and a null *out.
int DupAsWide(wchar_t** out, const char* text);

// A list of owned multibyte texts (shared heap). It grows by 10 entries for raw bytes and
// by 12 for converted texts, and never shrinks.
class KXGMultiByteStringList {
 public:
  KXGMultiByteStringList();
  explicit KXGMultiByteStringList(uint32_t capacity);
  // Capacity: the source's item count + 5; each non-null item converted with its
  // character count as the byte limit.
  explicit KXGMultiByteStringList(const KXGStringList& source);
  KXGMultiByteStringList(const KXGMultiByteStringList&) = delete;
  KXGMultiByteStringList& operator=(const KXGMultiByteStringList&) = delete;
  ~KXGMultiByteStringList();

  // A new zero-filled array of `entries` entries takes the items; false (nothing changed)
  // when memory runs out or `entries` is below the count.
  bool Reserve(uint32_t entries);
  // Frees every item; the array and the capacity stay.
  void Clear();
  // Appends a copy of `length` bytes, zero-terminated. The new item's index, or -1 when
  // memory runs out.
  int Add(const char* bytes, size_t length);
  // Appends `text` converted with wcstombs into at most `limit` bytes. As Add.
  int AddWide(const wchar_t* text, size_t limit);
  int GetCount() const { return count; }
  // The item of an index from 0 to count - 1, else null; owned by the list.
  const char* GetAt(int index) const;

  uint32_t capacity;
  int32_t count;
  char** items;
};

// A string list whose blocks are ORB memory. Its destructor gives every block back to
// the ORB before the base's destructor runs.
class KXGOclStringList : public KXGStringList {
 public:
  KXGOclStringList();
  KXGOclStringList(const KXGOclStringList&) = delete;
  KXGOclStringList& operator=(const KXGOclStringList&) = delete;
  ~KXGOclStringList();
  // A zero-filled ORB block; raises the ORB's no-memory system exception when the ORB has
  // none.
  void* AllocateBlock(size_t bytes) override;
  void FreeBlock(void* block) override;

  int32_t orbReady;  // 1 when the ORB library was ready at construction
};
