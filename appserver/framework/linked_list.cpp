// The generators' ring list and the iterators over its type declarations.
#include "kxframework/kxg_linked_list.h"

#include "kxframework/kxg_decl.h"

KXGLinkedList::~KXGLinkedList() { RemoveAll(); }

void KXGLinkedList::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

long KXGLinkedList::Add(void* data) {
  auto* node = static_cast<KXGLinkedListNode*>(KcNew(sizeof(KXGLinkedListNode)));
  if (!node) return KXG_FAIL;
  node->data = data;
  if (!head) {
    node->next = node;
    node->previous = node;
    head = node;
  } else {
    node->previous = tail;
    node->next = head;
    tail->next = node;
    head->previous = node;
  }
  tail = node;
  cursor = node;
  ++count;
  return 0;
}

void* KXGLinkedList::Remove(void* data) {
  if (!head) return nullptr;
  KXGLinkedListNode* node = head;
  while (node->data != data) {
    if (node->next == head) return nullptr;
    node = node->next;
  }
  if (node->next == node) {
    head = tail = cursor = nullptr;
  } else {
    if (cursor == node) cursor = node->next;
    if (head == node) head = node->next;
    if (tail == node) tail = node->previous;
    node->previous->next = node->next;
    node->next->previous = node->previous;
  }
  --count;
  KcDelete(node);
  return data;
}

void* KXGLinkedList::First() {
  cursor = head;
  return cursor ? cursor->data : nullptr;
}

void* KXGLinkedList::Next() {
  if (!cursor || cursor->next == head) {
    cursor = nullptr;
    return nullptr;
  }
  cursor = cursor->next;
  return cursor->data;
}

void* KXGLinkedList::Last() {
  cursor = tail;
  return cursor ? cursor->data : nullptr;
}

void* KXGLinkedList::Prev() {
  if (!cursor || cursor->previous == tail) {
    cursor = nullptr;
    return nullptr;
  }
  cursor = cursor->previous;
  return cursor->data;
}

void KXGLinkedList::RemoveAll() {
  KXGLinkedListNode* node = head;
  for (int32_t i = 0; node && i < count; ++i) {
    KXGLinkedListNode* next = node->next;
    KcDelete(node);
    node = next;
  }
  head = tail = cursor = nullptr;
  count = 0;
}

KXGTypeDecl* KXGTypeDeclIterator::Forward(void* data) {
  while (data) {
    auto* decl = static_cast<KXGTypeDecl*>(data);
    if (Matches(decl)) return decl;
    data = list_->Next();
  }
  return nullptr;
}

KXGTypeDecl* KXGTypeDeclIterator::Backward(void* data) {
  while (data) {
    auto* decl = static_cast<KXGTypeDecl*>(data);
    if (Matches(decl)) return decl;
    data = list_->Prev();
  }
  return nullptr;
}

KXGTypeDecl* KXGTypeDeclIterator::First() { return list_ ? Forward(list_->First()) : nullptr; }
KXGTypeDecl* KXGTypeDeclIterator::Next() { return list_ ? Forward(list_->Next()) : nullptr; }
KXGTypeDecl* KXGTypeDeclIterator::Last() { return list_ ? Backward(list_->Last()) : nullptr; }
KXGTypeDecl* KXGTypeDeclIterator::Prev() { return list_ ? Backward(list_->Prev()) : nullptr; }

bool KXGSimpleTypeDeclIterator::Matches(KXGTypeDecl* decl) const { return decl->GetCategory() == KXG_CATEGORY_SIMPLE; }

bool KXGEnumerationDeclIterator::Matches(KXGTypeDecl* decl) const {
  return decl->GetCategory() == KXG_CATEGORY_ENUMERATION;
}

bool KXGClassDeclIterator::Matches(KXGTypeDecl* decl) const { return decl->GetCategory() == KXG_CATEGORY_CLASS; }

bool KXGClassDeclDepthIterator::Matches(KXGTypeDecl* decl) const {
  return decl->GetCategory() == KXG_CATEGORY_CLASS && decl->GetDepth() == depth_;
}
