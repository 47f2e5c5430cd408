// Hash tables of entries keyed by wide text, kept in a pool.
//
// The table stores pointers to the caller's entries; it never copies or frees them.
// An entry's key is a zero-terminated wide text: by default the entry itself starts
// with it (the entry pointer is the text); otherwise the key callback gives the text
// for an entry (a text the entry points to, or one at an offset inside it). The key
// must not change while the entry is in the table.
//
// Key kinds: KC_HASH_EXACT (0) compares code unit by code unit; KC_HASH_NOCASE (1)
// compares without regard to case, folding each character as CharLowerW does (so a
// caller may lower-case its keys or not, and still find them).
//
// The table and its slots are blocks of the pool and sub-pool it was made in; it
// grows as it fills, the bucket count being only the expected size. One cursor is
// set by KcHashFind, KcHashInsert, KcHashFirst and KcHashNext; iteration order is
// unspecified. Removing the current entry during a walk is allowed: KcHashNext
// goes on with the entries not yet visited. Inserting during a walk may reorder it.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct KcHash* KCHASH;

#define KC_HASH_EXACT 0
#define KC_HASH_NOCASE 1

// Gives the key text of an entry.
typedef const wchar_t* (*KcHashKeyFn)(const void* entry);
// Visits one entry; returns 0 to stop the walk.
typedef int (*KcHashVisitFn)(void* context, void* entry);

// `buckets`: the expected number of entries (0 for a small default). `keyOf`: null
// when entries start with their key. `keyKind`: KC_HASH_EXACT or KC_HASH_NOCASE.
// `reserved`: pass 0. Null for an unknown key kind, a null pool or an unusable
// sub-pool, or when memory is exhausted.
KCAPI KCHASH KcHashCreate(uint32_t buckets, KcHashKeyFn keyOf, int keyKind, int reserved, KCPOOL pool, KCSUBPOOL sub);
// Frees the table; the entries are left alone.
KCAPI void KcHashDestroy(KCHASH table);
// 1 when the entry was added, 2 when an entry with its key is present (the new one
// is not added), 0 for a null table or entry, a null key, or memory exhausted. On 1
// or 2 the entry holding the key becomes current.
KCAPI int KcHashInsert(KCHASH table, void* entry);
// The entry with the key (made current), or null (no current entry).
KCAPI void* KcHashFind(KCHASH table, const wchar_t* key);
// Takes the current entry out of the table and gives it; null when there is none.
KCAPI void* KcHashRemoveCurrent(KCHASH table);
// The first entry, then each following one, made current; null at the end.
KCAPI void* KcHashFirst(KCHASH table);
KCAPI void* KcHashNext(KCHASH table);
KCAPI uint32_t KcHashCount(KCHASH table);
// Calls `visit` for every entry until it returns 0: 1 when all were visited, 0 when
// stopped or for a null table or callback. The visitor may free the entry it is
// given but must not insert or remove entries.
KCAPI int KcHashForEach(KCHASH table, KcHashVisitFn visit, void* context);
