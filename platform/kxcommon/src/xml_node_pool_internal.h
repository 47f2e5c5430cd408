// The blocks the XML service's nodes of one size are made in (xml_node_pool.cpp), and
// the blocks of the elements' short attribute lists.
#pragma once

#include <stddef.h>

#include <new>

// A slot of `size` bytes (every call passes the same size). Throws std::bad_alloc.
void* kcXmlNodeTake(size_t size);
// Gives a slot back; its block is freed with its last slot.
void kcXmlNodeGive(void* slot);

// The room of a short attribute list (the lists of most elements: eight attributes of
// two texts and a node pointer, 52 bytes each) and of a long one (sixteen), which come
// from blocks of their own instead of the heap.
inline constexpr size_t kKcXmlShortListBytes = 8 * 52;
inline constexpr size_t kKcXmlLongListBytes = 16 * 52;
// A slot of kKcXmlShortListBytes bytes, or of kKcXmlLongListBytes for `bytes` above the
// short size (at most the long one). Throws std::bad_alloc.
void* kcXmlListTake(size_t bytes);
// Gives a list slot of the size asked for back.
void kcXmlListGive(void* slot, size_t bytes);

// The allocator of an element's attribute list: a list of up to kKcXmlLongListBytes
// bytes takes a list slot, a longer one the heap.
template <class T>
struct XmlListAllocator {
  using value_type = T;
  XmlListAllocator() = default;
  template <class U>
  XmlListAllocator(const XmlListAllocator<U>&) {}
  T* allocate(size_t count) {
    if (count * sizeof(T) <= kKcXmlLongListBytes) return static_cast<T*>(kcXmlListTake(count * sizeof(T)));
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void deallocate(T* memory, size_t count) {
    if (count * sizeof(T) <= kKcXmlLongListBytes) kcXmlListGive(memory, count * sizeof(T));
    else ::operator delete(memory);
  }
  template <class U>
  bool operator==(const XmlListAllocator<U>&) const {
    return true;
  }
};

// A slot for a text of up to `bytes` bytes (at most kKcXmlLongestPooledText), from the
// blocks of its size class. Throws std::bad_alloc.
inline constexpr size_t kKcXmlLongestPooledText = 256;
void* kcXmlTextTake(size_t bytes);
// Gives a text slot of the size asked for back.
void kcXmlTextGive(void* slot, size_t bytes);

// The room of a run node's value (XmlRunNode): 1 MB, a block of its own from the
// system. The blocks given back are kept for the next document, up to kKcXmlKeptRunBlocks,
// so that a page's rows written again take memory the process has already touched.
inline constexpr size_t kKcXmlRunTextBytes = 0x100000;
inline constexpr long kKcXmlKeptRunBlocks = 96;
// A run block. Throws std::bad_alloc.
void* kcXmlRunTake();
void kcXmlRunGive(void* block);

// A large text's room (kKcXmlLargeText bytes or more), a block of its own from the system.
// The blocks given back are kept, the newest first, up to kKcXmlKeptLargeBytes in all, so
// that the next document's large texts (a page's style sections) take memory the process
// has already touched, where the heap would give texts of this size fresh pages each
// time. Throws std::bad_alloc.
inline constexpr size_t kKcXmlLargeText = 0x20000;
inline constexpr size_t kKcXmlKeptLargeBytes = 0x4000000;
void* kcXmlLargeTake(size_t bytes);
void kcXmlLargeGive(void* text);

// The allocator of the nodes' names and values: the short texts most nodes carry come
// from blocks by size class instead of the heap, a run node's room from the run blocks,
// a large text's from the large blocks, other texts from the heap.
template <class T>
struct XmlTextAllocator {
  using value_type = T;
  XmlTextAllocator() = default;
  template <class U>
  XmlTextAllocator(const XmlTextAllocator<U>&) {}
  T* allocate(size_t count) {
    if (count * sizeof(T) <= kKcXmlLongestPooledText) return static_cast<T*>(kcXmlTextTake(count * sizeof(T)));
    if (count * sizeof(T) == kKcXmlRunTextBytes) return static_cast<T*>(kcXmlRunTake());
    if (count * sizeof(T) >= kKcXmlLargeText) return static_cast<T*>(kcXmlLargeTake(count * sizeof(T)));
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void deallocate(T* memory, size_t count) {
    if (count * sizeof(T) <= kKcXmlLongestPooledText) kcXmlTextGive(memory, count * sizeof(T));
    else if (count * sizeof(T) == kKcXmlRunTextBytes) kcXmlRunGive(memory);
    else if (count * sizeof(T) >= kKcXmlLargeText) kcXmlLargeGive(memory);
    else ::operator delete(memory);
  }
  template <class U>
  bool operator==(const XmlTextAllocator<U>&) const {
    return true;
  }
};
