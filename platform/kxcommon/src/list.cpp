// Doubly linked lists of pointers in pool memory, with one cursor.
#include "kxcommon/kc_list.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

struct Node {
  Node* prev;
  Node* next;
  void* item;
};

}  // namespace

struct KcList {
  KCPOOL pool;
  KCSUBPOOL sub;
  Node* head;
  Node* tail;
  Node* current;
  // After a removal there is no current node; KcListNext resumes here.
  Node* resume;
  bool removed;
  uint32_t count;
};

namespace {

Node* NewNode(KcList* list, void* item) {
  auto* n = static_cast<Node*>(KcPoolAlloc(list->pool, sizeof(Node), list->sub));
  if (n) *n = Node{nullptr, nullptr, item};
  return n;
}

void LinkBefore(KcList* list, Node* n, Node* at) {  // at == null: at the end
  n->next = at;
  n->prev = at ? at->prev : list->tail;
  if (n->prev) n->prev->next = n;
  else list->head = n;
  if (at) at->prev = n;
  else list->tail = n;
  ++list->count;
}

void SetCurrent(KcList* list, Node* n) {
  list->current = n;
  list->removed = false;
  list->resume = nullptr;
}

template <class Less>
int SortNodes(KcList* list, Less less) {
  if (list->count < 2) {
    SetCurrent(list, nullptr);
    return 1;
  }
  try {
    std::vector<void*> items;
    items.reserve(list->count);
    for (Node* n = list->head; n; n = n->next) items.push_back(n->item);
    std::stable_sort(items.begin(), items.end(), less);
    Node* n = list->head;
    for (void* item : items) {
      n->item = item;
      n = n->next;
    }
  } catch (...) {
    return 0;
  }
  SetCurrent(list, nullptr);
  return 1;
}

}  // namespace

KCAPI KCLIST KcListCreate(KCPOOL pool, KCSUBPOOL sub) {
  auto* list = static_cast<KcList*>(KcPoolAlloc(pool, sizeof(KcList), sub));
  if (list) *list = KcList{pool, sub, nullptr, nullptr, nullptr, nullptr, false, 0};
  return list;
}

KCAPI int KcListAppend(KCLIST list, void* item) {
  if (!list) return 0;
  Node* n = NewNode(list, item);
  if (!n) return 0;
  LinkBefore(list, n, nullptr);
  return 1;
}

KCAPI int KcListInsertBefore(KCLIST list, void* item) {
  if (!list) return 0;
  Node* n = NewNode(list, item);
  if (!n) return 0;
  LinkBefore(list, n, list->current ? list->current : list->head);
  SetCurrent(list, n);
  return 1;
}

KCAPI int KcListInsertAfter(KCLIST list, void* item) {
  if (!list) return 0;
  Node* n = NewNode(list, item);
  if (!n) return 0;
  LinkBefore(list, n, list->current ? list->current->next : nullptr);
  SetCurrent(list, n);
  return 1;
}

KCAPI void* KcListFirst(KCLIST list) {
  if (!list) return nullptr;
  SetCurrent(list, list->head);
  return list->head ? list->head->item : nullptr;
}

KCAPI void* KcListNext(KCLIST list) {
  if (!list) return nullptr;
  Node* next = list->removed ? list->resume : list->current ? list->current->next : nullptr;
  SetCurrent(list, next);
  return next ? next->item : nullptr;
}

KCAPI void* KcListCurrent(KCLIST list) { return list && list->current ? list->current->item : nullptr; }

KCAPI void* KcListRemoveCurrent(KCLIST list) {
  if (!list || !list->current) return nullptr;
  Node* n = list->current;
  if (n->prev) n->prev->next = n->next;
  else list->head = n->next;
  if (n->next) n->next->prev = n->prev;
  else list->tail = n->prev;
  --list->count;
  list->current = nullptr;
  list->resume = n->next;
  list->removed = true;
  void* item = n->item;
  KcPoolFree(list->pool, n);
  return item;
}

KCAPI int KcListReplaceCurrent(KCLIST list, void* item) {
  if (!list || !list->current) return 0;
  list->current->item = item;
  return 1;
}

KCAPI uint32_t KcListCount(KCLIST list) { return list ? list->count : 0; }

KCAPI void KcListDestroy(KCLIST list) {
  if (!list) return;
  for (Node* n = list->head; n;) {
    Node* next = n->next;
    KcPoolFree(list->pool, n);
    n = next;
  }
  KcPoolFree(list->pool, list);
}

KCAPI void KcListDestroyWithItems(KCLIST list) {
  if (!list) return;
  for (Node* n = list->head; n; n = n->next) KcPoolFree(list->pool, n->item);
  KcListDestroy(list);
}

KCAPI int KcListSort(KCLIST list, KcListCompareFn compare, int) {
  if (!list || !compare) return 0;
  return SortNodes(list, [compare](void* a, void* b) { return compare(a, b) < 0; });
}

KCAPI int KcListSortWithContext(KCLIST list, void* context, KcListCompareContextFn compare) {
  if (!list || !compare) return 0;
  return SortNodes(list, [context, compare](void* a, void* b) { return compare(context, a, b) < 0; });
}
