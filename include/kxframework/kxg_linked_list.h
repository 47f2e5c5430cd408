// The generators' ring list of borrowed pointers with a built-in cursor, and iterators that
// walk a list of type declarations picking one kind.
#pragma once

#include <cstdint>

#include "kxframework/kxg_heap.h"

struct KXGLinkedListNode {
  KXGLinkedListNode* next;
  KXGLinkedListNode* previous;
  void* data;
};

// The nodes form a closed ring (the head's previous is the tail). The list does not own
// the data it points to.
class KXGLinkedList {
 public:
  KXG_HEAP_OPERATORS
  KXGLinkedList() = default;
  KXGLinkedList(const KXGLinkedList&) = delete;
  KXGLinkedList& operator=(const KXGLinkedList&) = delete;
  // Frees every node; the data are left alone.
  ~KXGLinkedList();

  // 0: deleting destructor.
  virtual void Destroy(int freeSelf);

  // Appends `data` at the end; the new node becomes the tail and the cursor. 0, or KXG_FAIL
  // when no node could be allocated (nothing changes).
  long Add(void* data);
  // Removes the first node holding exactly `data`: `data`, or null when none holds it.
  void* Remove(void* data);
  // The head's data (the cursor moves there), or null.
  void* First();
  // The data after the cursor, or null (the cursor becomes null) at the end.
  void* Next();
  // The tail's data (the cursor moves there), or null.
  void* Last();
  // The data before the cursor, or null (the cursor becomes null) at the start.
  void* Prev();
  int32_t GetCount() const { return count; }
  // Removes every node (the data are left alone).
  void RemoveAll();

  KXGLinkedListNode* head = nullptr;
  KXGLinkedListNode* tail = nullptr;
  KXGLinkedListNode* cursor = nullptr;
  int32_t count = 0;
};

class KXGTypeDecl;

// Walks a list of type declarations (moving the list's cursor) and stops only at those
// that match; each step answers the next match in its direction or null at the end.
class KXGTypeDeclIterator {
 public:
  explicit KXGTypeDeclIterator(KXGLinkedList* list) : list_(list) {}
  KXGTypeDecl* First();
  KXGTypeDecl* Next();
  KXGTypeDecl* Last();
  KXGTypeDecl* Prev();

 protected:
  virtual ~KXGTypeDeclIterator() = default;
  virtual bool Matches(KXGTypeDecl* decl) const = 0;

 private:
  KXGTypeDecl* Forward(void* data);
  KXGTypeDecl* Backward(void* data);
  KXGLinkedList* list_;
};

// Declarations of simple types (category 0).
class KXGSimpleTypeDeclIterator : public KXGTypeDeclIterator {
 public:
  using KXGTypeDeclIterator::KXGTypeDeclIterator;
  ~KXGSimpleTypeDeclIterator() override = default;

 protected:
  bool Matches(KXGTypeDecl* decl) const override;
};

// Declarations of enumerations (category 1).
class KXGEnumerationDeclIterator : public KXGTypeDeclIterator {
 public:
  using KXGTypeDeclIterator::KXGTypeDeclIterator;
  ~KXGEnumerationDeclIterator() override = default;

 protected:
  bool Matches(KXGTypeDecl* decl) const override;
};

// Declarations of classes (category 2).
class KXGClassDeclIterator : public KXGTypeDeclIterator {
 public:
  using KXGTypeDeclIterator::KXGTypeDeclIterator;
  ~KXGClassDeclIterator() override = default;

 protected:
  bool Matches(KXGTypeDecl* decl) const override;
};

// Declarations of classes met at one parse depth.
class KXGClassDeclDepthIterator : public KXGTypeDeclIterator {
 public:
  KXGClassDeclDepthIterator(KXGLinkedList* list, int32_t depth) : KXGTypeDeclIterator(list), depth_(depth) {}
  ~KXGClassDeclDepthIterator() override = default;

 protected:
  bool Matches(KXGTypeDecl* decl) const override;

 private:
  int32_t depth_;
};
