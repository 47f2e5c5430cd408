// Lists of pointers with one cursor, kept in a pool.
//
// The list and its nodes are pool blocks of the pool and sub-pool it was made in,
// so closing that sub-pool frees the list as well. Items are the caller's; only
// KcListDestroyWithItems frees them (into the list's pool). The cursor is moved by
// KcListFirst and KcListNext; after KcListRemoveCurrent the cursor stands between
// the neighbours of the removed node, so KcListNext gives the item that followed it.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct KcList* KCLIST;

// Orders two items: negative, 0 or positive. The list sorts are stable.
typedef int (*KcListCompareFn)(const void* a, const void* b);
typedef int (*KcListCompareContextFn)(void* context, const void* a, const void* b);

// Null when memory is exhausted or the pool is null or the sub-pool not usable.
KCAPI KCLIST KcListCreate(KCPOOL pool, KCSUBPOOL sub);
// Adds an item at the end; 1, or 0 when memory is exhausted. The cursor stays.
KCAPI int KcListAppend(KCLIST list, void* item);
// Adds an item just before or just after the cursor's node (at the start or the
// end when there is no current node); the new node becomes current. 1, or 0.
KCAPI int KcListInsertBefore(KCLIST list, void* item);
KCAPI int KcListInsertAfter(KCLIST list, void* item);
// Moves the cursor to the first node, or to the next one, and gives its item; null
// at the end (an item may itself be null: KcListCount tells an empty list).
KCAPI void* KcListFirst(KCLIST list);
KCAPI void* KcListNext(KCLIST list);
// The item of the cursor's node, or null when there is none.
KCAPI void* KcListCurrent(KCLIST list);
// Takes the cursor's node out of the list and gives its item (null when there is no
// current node).
KCAPI void* KcListRemoveCurrent(KCLIST list);
// Puts `item` in place of the cursor's node's item: 1, or 0 without a current node.
KCAPI int KcListReplaceCurrent(KCLIST list, void* item);
KCAPI uint32_t KcListCount(KCLIST list);
// Frees the list and its nodes; the items are left alone.
KCAPI void KcListDestroy(KCLIST list);
// Frees every item (KcPoolFree into the list's pool), then the list.
KCAPI void KcListDestroyWithItems(KCLIST list);
// Sorts the items in ascending order of `compare`, stably; the cursor is reset.
// `mode` is kept for the callers' values (1, 3): every mode sorts ascending.
// Returns 1, or 0 for a null list or comparison.
KCAPI int KcListSort(KCLIST list, KcListCompareFn compare, int mode);
// The same with a context handed to every comparison.
KCAPI int KcListSortWithContext(KCLIST list, void* context, KcListCompareContextFn compare);
