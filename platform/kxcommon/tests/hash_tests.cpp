#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An entry reached through a key callback: the key is the text its first word points at.
struct Named {
  const wchar_t* name;
  int id;
};
const wchar_t* NameOf(const void* entry) { return static_cast<const Named*>(entry)->name; }

class HashTest : public ::testing::Test {
 protected:
  void SetUp() override { pool = KcPoolCreate(0); }
  void TearDown() override { KcPoolDestroy(pool); }
  KCPOOL pool = nullptr;
};

}  // namespace

// Entries that start with their key: 1 when added, 2 when the key is present (the
// second entry stays out); lookup follows the key kind.
TEST_F(HashTest, InsertAndFindByKind) {
  struct Case {
    int kind;
    const wchar_t* stored;
    const wchar_t* asked;
    bool found;
  };
  const Case cases[] = {
      {KC_HASH_NOCASE, L"name_1", L"NAME_1", true}, {KC_HASH_NOCASE, L"\u00e9cole", L"\u00c9COLE", true},
      {KC_HASH_NOCASE, L"abc", L"abd", false},      {KC_HASH_EXACT, L"Arial", L"Arial", true},
      {KC_HASH_EXACT, L"Arial", L"arial", false},   {KC_HASH_EXACT, L"", L"", true},
  };
  for (const Case& c : cases) {
    KCHASH t = KcHashCreate(509, nullptr, c.kind, 0, pool, nullptr);
    ASSERT_NE(t, nullptr);
    wchar_t* entry = KcPoolStrDup(pool, c.stored, nullptr);
    EXPECT_EQ(KcHashInsert(t, entry), 1);
    wchar_t* again = KcPoolStrDup(pool, c.stored, nullptr);
    EXPECT_EQ(KcHashInsert(t, again), 2);
    EXPECT_EQ(KcHashCount(t), 1u);
    void* hit = KcHashFind(t, c.asked);
    EXPECT_EQ(hit, c.found ? entry : nullptr) << "kind " << c.kind << " asked " << c.asked;
    KcHashDestroy(t);
  }
  EXPECT_EQ(KcHashCreate(13, nullptr, 7, 0, pool, nullptr), nullptr);  // unknown kind
  EXPECT_EQ(KcHashCreate(13, nullptr, 0, 0, nullptr, nullptr), nullptr);
}

// Keys given by a callback; a table sized far too small still holds and finds
// thousands of entries, and a walk visits each one once.
TEST_F(HashTest, CallbackKeysGrowthAndWalk) {
  KCHASH t = KcHashCreate(7, NameOf, KC_HASH_NOCASE, 0, pool, nullptr);
  ASSERT_NE(t, nullptr);
  std::vector<std::wstring> names;
  std::vector<Named> entries(5000);
  for (int i = 0; i < 5000; ++i) names.push_back(L"Column_" + std::to_wstring(i));
  for (int i = 0; i < 5000; ++i) {
    entries[i] = Named{names[i].c_str(), i};
    ASSERT_EQ(KcHashInsert(t, &entries[i]), 1);
  }
  EXPECT_EQ(KcHashCount(t), 5000u);
  for (int i = 0; i < 5000; i += 7) {
    std::wstring lower = L"column_" + std::to_wstring(i);
    auto* hit = static_cast<Named*>(KcHashFind(t, lower.c_str()));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, i);
  }
  std::set<int> seen;
  for (void* e = KcHashFirst(t); e; e = KcHashNext(t)) EXPECT_TRUE(seen.insert(static_cast<Named*>(e)->id).second);
  EXPECT_EQ(seen.size(), 5000u);
  KcHashDestroy(t);
}

// Removing the current entry: after a find, and during a walk (which then goes on
// with the entries it has not visited); emptying the table front to back.
TEST_F(HashTest, RemoveCurrent) {
  KCHASH t = KcHashCreate(31, nullptr, KC_HASH_EXACT, 0, pool, nullptr);
  std::vector<wchar_t*> keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(KcPoolStrDup(pool, std::to_wstring(i).c_str(), nullptr));
    ASSERT_EQ(KcHashInsert(t, keys.back()), 1);
  }
  EXPECT_EQ(KcHashRemoveCurrent(t), keys.back());  // insert made it current
  EXPECT_EQ(KcHashRemoveCurrent(t), nullptr);      // nothing current any more
  ASSERT_EQ(KcHashFind(t, L"17"), keys[17]);
  EXPECT_EQ(KcHashRemoveCurrent(t), keys[17]);
  EXPECT_EQ(KcHashFind(t, L"17"), nullptr);
  EXPECT_EQ(KcHashRemoveCurrent(t), nullptr);
  EXPECT_EQ(KcHashCount(t), 298u);

  // Walk and remove the even keys; every entry is still seen once.
  std::multiset<std::wstring> seen;
  for (void* e = KcHashFirst(t); e; e = KcHashNext(t)) {
    auto* key = static_cast<wchar_t*>(e);
    seen.insert(key);
    if (std::stoi(key) % 2 == 0) {
      EXPECT_EQ(KcHashRemoveCurrent(t), e);
    }
  }
  EXPECT_EQ(seen.size(), 298u);
  EXPECT_EQ(KcHashCount(t), 148u);  // 150 even keys of the 298
  EXPECT_EQ(KcHashFind(t, L"42"), nullptr);
  EXPECT_EQ(KcHashFind(t, L"43"), keys[43]);
  ASSERT_EQ(KcHashInsert(t, keys[42]), 1);  // a removed key can come back

  while (void* e = KcHashFirst(t)) {
    EXPECT_EQ(KcHashRemoveCurrent(t), e);
    KcPoolFree(pool, e);
  }
  EXPECT_EQ(KcHashCount(t), 0u);
  KcHashDestroy(t);
}

namespace {
int CountUntil(void* context, void* entry) {
  auto* state = static_cast<std::pair<int, int>*>(context);
  ++state->first;
  (void)entry;
  return state->first < state->second;
}
}  // namespace

TEST_F(HashTest, ForEachStopsOnZero) {
  KCHASH t = KcHashCreate(0, nullptr, KC_HASH_EXACT, 0, pool, nullptr);
  const wchar_t* words[] = {L"a", L"b", L"c", L"d", L"e"};
  for (const wchar_t* w : words) KcHashInsert(t, const_cast<wchar_t*>(w));
  std::pair<int, int> all{0, 100}, three{0, 3};
  EXPECT_EQ(KcHashForEach(t, CountUntil, &all), 1);
  EXPECT_EQ(all.first, 5);
  EXPECT_EQ(KcHashForEach(t, CountUntil, &three), 0);
  EXPECT_EQ(three.first, 3);
  KcHashDestroy(t);
}

// A table made in a sub-pool goes with it.
TEST_F(HashTest, TableLivesInItsSubPool) {
  KcPoolStatsRecord before{}, after{};
  KcPoolStats(pool, &before);
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  KCHASH t = KcHashCreate(16381, nullptr, KC_HASH_NOCASE, 0, pool, sub);
  for (int i = 0; i < 1000; ++i) KcHashInsert(t, KcPoolStrDup(pool, std::to_wstring(i).c_str(), sub));
  KcSubPoolClose(pool, sub);
  KcPoolStats(pool, &after);
  EXPECT_EQ(after.count, before.count);
}

// Lists keep insertion order under a cursor; removal, replacement, insertion at the
// cursor, a stable sort and destruction with the items.
TEST_F(HashTest, ListCursorOperations) {
  KCLIST list = KcListCreate(pool, nullptr);
  ASSERT_NE(list, nullptr);
  int v[6] = {0, 1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(KcListAppend(list, &v[i]), 1);
  EXPECT_EQ(KcListCount(list), 5u);
  auto walk = [&] {
    std::vector<int> out;
    for (void* p = KcListFirst(list); p; p = KcListNext(list)) out.push_back(*static_cast<int*>(p));
    return out;
  };
  EXPECT_EQ(walk(), (std::vector<int>{0, 1, 2, 3, 4}));

  // Remove 1 and 3 during a walk: the walk goes on with the following items.
  std::vector<int> visited;
  for (void* p = KcListFirst(list); p; p = KcListNext(list)) {
    visited.push_back(*static_cast<int*>(p));
    if (*static_cast<int*>(p) % 2) {
      EXPECT_EQ(KcListRemoveCurrent(list), p);
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(walk(), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(KcListRemoveCurrent(list), nullptr);  // the walk ended: no current node

  KcListFirst(list);
  KcListNext(list);
  EXPECT_EQ(KcListReplaceCurrent(list, &v[5]), 1);
  EXPECT_EQ(KcListInsertBefore(list, &v[1]), 1);
  EXPECT_EQ(KcListInsertAfter(list, &v[3]), 1);
  EXPECT_EQ(KcListCurrent(list), &v[3]);
  EXPECT_EQ(walk(), (std::vector<int>{0, 1, 3, 5, 4}));

  KcListDestroy(list);
}

namespace {
struct Row {
  int key;
  int seq;
};
int ByKey(const void* a, const void* b) { return static_cast<const Row*>(a)->key - static_cast<const Row*>(b)->key; }
}  // namespace

TEST_F(HashTest, ListSortIsStableAndItemsGoWithTheList) {
  KcPoolStatsRecord before{}, after{};
  KcPoolStats(pool, &before);
  KCLIST list = KcListCreate(pool, nullptr);
  for (int i = 0; i < 200; ++i) {
    auto* row = static_cast<Row*>(KcPoolAlloc(pool, sizeof(Row), nullptr));
    *row = Row{(i * 7) % 5, i};
    KcListAppend(list, row);
  }
  ASSERT_EQ(KcListSort(list, ByKey, 3), 1);
  const Row* prev = nullptr;
  for (void* p = KcListFirst(list); p; p = KcListNext(list)) {
    auto* row = static_cast<const Row*>(p);
    if (prev) {
      EXPECT_TRUE(prev->key < row->key || (prev->key == row->key && prev->seq < row->seq));
    }
    prev = row;
  }
  EXPECT_EQ(KcListCount(list), 200u);
  EXPECT_EQ(KcListSort(list, nullptr, 3), 0);
  KcListDestroyWithItems(list);
  KcPoolStats(pool, &after);
  EXPECT_EQ(after.count, before.count);
}
