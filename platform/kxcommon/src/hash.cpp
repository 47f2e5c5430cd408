// Open-addressing hash tables (linear probing) of entry pointers in pool memory.
//
// A slot keeps the key's hash beside the entry, so probing compares texts only on
// a hash match and growing never calls the key callback. Removed slots become
// tombstones (cleared when the probe run ends there), so that a walk by slot index
// survives removals.
#include "kxcommon/kc_hash.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

struct Slot {
  uint32_t hash;
  void* entry;  // null: empty; kTomb: removed
};

char tombMark;
void* const kTomb = &tombMark;

inline bool IsLive(const Slot& s) { return s.entry && s.entry != kTomb; }

// Case folding as CharLowerW does it, one UTF-16 unit at a time.
const uint16_t* FoldTable() {
  static const uint16_t* const table = [] {
    static uint16_t fold[65536];
    for (uint32_t c = 0; c < 65536; ++c) fold[c] = static_cast<uint16_t>(c);
    auto* text = reinterpret_cast<wchar_t*>(fold);
    CharLowerBuffW(text + 1, 0xD800 - 1);  // surrogates map to themselves
    CharLowerBuffW(text + 0xE000, 0x2000);
    return fold;
  }();
  return table;
}

inline uint16_t Fold(const uint16_t* table, wchar_t c) {
  auto u = static_cast<uint16_t>(c);
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? u + 32 : u;
  return table[u];
}

inline uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace

struct KcHash {
  KCPOOL pool;
  KCSUBPOOL sub;
  KcHashKeyFn keyOf;
  bool noCase;
  Slot* slots;
  uint32_t mask;  // capacity - 1, capacity a power of two
  uint32_t count;
  uint32_t tombs;
  uint32_t cursor;
  bool hasCurrent;
  bool walking;  // cursor holds a position for KcHashNext
};

namespace {

inline const wchar_t* KeyOf(const KcHash* t, const void* entry) {
  return t->keyOf ? t->keyOf(entry) : static_cast<const wchar_t*>(entry);
}

uint32_t HashText(const KcHash* t, const wchar_t* key) {
  uint32_t h = 2166136261u;
  if (t->noCase) {
    const uint16_t* table = FoldTable();
    for (; *key; ++key) h = (h ^ Fold(table, *key)) * 16777619u;
  } else {
    for (; *key; ++key) h = (h ^ static_cast<uint16_t>(*key)) * 16777619u;
  }
  return Mix(h);
}

bool SameKey(const KcHash* t, const wchar_t* a, const wchar_t* b) {
  if (!t->noCase) return std::wcscmp(a, b) == 0;
  const uint16_t* table = FoldTable();
  for (;; ++a, ++b) {
    if (Fold(table, *a) != Fold(table, *b)) return false;
    if (!*a) return true;
  }
}

// The slot holding the key, or the capacity when absent.
uint32_t Locate(const KcHash* t, const wchar_t* key, uint32_t hash) {
  for (uint32_t i = hash & t->mask;; i = (i + 1) & t->mask) {
    const Slot& s = t->slots[i];
    if (!s.entry) return t->mask + 1;
    if (s.entry != kTomb && s.hash == hash && SameKey(t, KeyOf(t, s.entry), key)) return i;
  }
}

uint32_t PlaceInto(Slot* slots, uint32_t mask, uint32_t hash, void* entry) {
  uint32_t i = hash & mask;
  while (slots[i].entry) i = (i + 1) & mask;
  slots[i] = Slot{hash, entry};
  return i;
}

bool Rehash(KcHash* t, uint32_t capacity) {
  auto* slots = static_cast<Slot*>(KcPoolAlloc(t->pool, sizeof(Slot) * size_t{capacity}, t->sub));
  if (!slots) return false;
  std::memset(static_cast<void*>(slots), 0, sizeof(Slot) * size_t{capacity});
  for (uint32_t i = 0; i <= t->mask; ++i)
    if (IsLive(t->slots[i])) PlaceInto(slots, capacity - 1, t->slots[i].hash, t->slots[i].entry);
  KcPoolFree(t->pool, t->slots);
  t->slots = slots;
  t->mask = capacity - 1;
  t->tombs = 0;
  t->hasCurrent = t->walking = false;
  return true;
}

uint32_t CapacityFor(uint32_t entries) {
  uint64_t want = std::max<uint64_t>(16, uint64_t{entries} + entries / 2);
  uint32_t capacity = 16;
  while (capacity < want && capacity < (1u << 30)) capacity <<= 1;
  return capacity;
}

}  // namespace

KCAPI KCHASH KcHashCreate(uint32_t buckets, KcHashKeyFn keyOf, int keyKind, int, KCPOOL pool, KCSUBPOOL sub) {
  if (keyKind != KC_HASH_EXACT && keyKind != KC_HASH_NOCASE) return nullptr;
  auto* t = static_cast<KcHash*>(KcPoolAlloc(pool, sizeof(KcHash), sub));
  if (!t) return nullptr;
  *t = KcHash{pool, sub, keyOf, keyKind == KC_HASH_NOCASE, nullptr, 0, 0, 0, 0, false, false};
  uint32_t capacity = CapacityFor(std::min<uint32_t>(buckets, 1u << 24));
  t->slots = static_cast<Slot*>(KcPoolAlloc(pool, sizeof(Slot) * size_t{capacity}, sub));
  if (!t->slots) {
    KcPoolFree(pool, t);
    return nullptr;
  }
  std::memset(static_cast<void*>(t->slots), 0, sizeof(Slot) * size_t{capacity});
  t->mask = capacity - 1;
  if (t->noCase) FoldTable();
  return t;
}

KCAPI void KcHashDestroy(KCHASH t) {
  if (!t) return;
  KcPoolFree(t->pool, t->slots);
  KcPoolFree(t->pool, t);
}

KCAPI int KcHashInsert(KCHASH t, void* entry) {
  if (!t || !entry) return 0;
  const wchar_t* key = KeyOf(t, entry);
  if (!key) return 0;
  uint32_t hash = HashText(t, key);
  uint32_t at = Locate(t, key, hash);
  if (at > t->mask) {
    uint32_t capacity = t->mask + 1;
    if ((uint64_t{t->count} + t->tombs + 1) * 4 > uint64_t{capacity} * 3) {
      // Mostly tombstones: clean up in place; otherwise double.
      uint32_t grown = (uint64_t{t->count} + 1) * 2 > capacity ? capacity * 2 : capacity;
      if (grown > (1u << 30) || !Rehash(t, grown)) return 0;
    }
    uint32_t i = hash & t->mask;
    while (IsLive(t->slots[i])) i = (i + 1) & t->mask;
    if (t->slots[i].entry == kTomb) --t->tombs;
    t->slots[i] = Slot{hash, entry};
    ++t->count;
    t->cursor = i;
    t->hasCurrent = t->walking = true;
    return 1;
  }
  t->cursor = at;
  t->hasCurrent = t->walking = true;
  return 2;
}

KCAPI void* KcHashFind(KCHASH t, const wchar_t* key) {
  if (!t || !key) return nullptr;
  uint32_t at = Locate(t, key, HashText(t, key));
  if (at > t->mask) {
    t->hasCurrent = t->walking = false;
    return nullptr;
  }
  t->cursor = at;
  t->hasCurrent = t->walking = true;
  return t->slots[at].entry;
}

KCAPI void* KcHashRemoveCurrent(KCHASH t) {
  if (!t || !t->hasCurrent) return nullptr;
  uint32_t i = t->cursor;
  void* entry = t->slots[i].entry;
  t->slots[i].entry = kTomb;
  ++t->tombs;
  --t->count;
  // A tombstone just before an empty slot ends no probe run: clear it, and those
  // before it.
  if (!t->slots[(i + 1) & t->mask].entry) {
    while (t->slots[i].entry == kTomb) {
      t->slots[i].entry = nullptr;
      --t->tombs;
      i = (i - 1) & t->mask;
    }
  }
  t->hasCurrent = false;  // the walk goes on after the cursor
  return entry;
}

KCAPI void* KcHashFirst(KCHASH t) {
  if (!t) return nullptr;
  t->cursor = 0;
  t->walking = true;
  t->hasCurrent = false;
  for (uint32_t i = 0; i <= t->mask; ++i) {
    if (IsLive(t->slots[i])) {
      t->cursor = i;
      t->hasCurrent = true;
      return t->slots[i].entry;
    }
  }
  t->walking = false;
  return nullptr;
}

KCAPI void* KcHashNext(KCHASH t) {
  if (!t || !t->walking) return nullptr;
  for (uint32_t i = t->cursor + 1; i <= t->mask; ++i) {
    if (IsLive(t->slots[i])) {
      t->cursor = i;
      t->hasCurrent = true;
      return t->slots[i].entry;
    }
  }
  t->hasCurrent = t->walking = false;
  return nullptr;
}

KCAPI uint32_t KcHashCount(KCHASH t) { return t ? t->count : 0; }

KCAPI int KcHashForEach(KCHASH t, KcHashVisitFn visit, void* context) {
  if (!t || !visit) return 0;
  for (uint32_t i = 0; i <= t->mask; ++i)
    if (IsLive(t->slots[i]) && !visit(context, t->slots[i].entry)) return 0;
  return 1;
}
