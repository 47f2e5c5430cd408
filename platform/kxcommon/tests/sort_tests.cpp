/*
 * Checks the sorts over arrays of item pointers, plain and grouping, by giving equal keys a
 * sequence number that shows whether their first order survived. The sorts rearrange the pointers
 * while the items stay where they are, so the vector behind Pointers must not grow or go away
 * while the pointers are in use. Comparison calls are counted in the context, which lets a test
 * show that no comparison took place.
 */
#include "kxcommon/kc_sort.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  int key;
  int seq;
};

struct Context {
  int sign;  // 1 ascending, -1 descending
  long calls;
};

int Compare(void* context, const void* a, const void* b) {
  auto* c = static_cast<Context*>(context);
  ++c->calls;
  // The keys used here are small, so neither the subtraction nor the change of sign can overflow.
  return c->sign * (static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key);
}

int CompareNoContext(const void* a, const void* b) {
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

// Many equal keys, in an order that is neither sorted nor reversed.
std::vector<Item> MakeItems(int n) {
  std::vector<Item> items(n);
  // 7919 leaves 2 when divided by 13, so the keys run 0, 2, ..., 12, 1, 3, ..., 11 and then
  // repeat. For 20000 items the largest product still fits an int.
  for (int i = 0; i < n; ++i) items[i] = Item{(i * 7919) % 13, i};
  return items;
}

std::vector<void*> Pointers(std::vector<Item>& items) {
  std::vector<void*> p;
  for (Item& it : items) p.push_back(&it);
  return p;
}

void ExpectStable(const std::vector<void*>& p, int sign) {
  for (size_t i = 1; i < p.size(); ++i) {
    auto* a = static_cast<const Item*>(p[i - 1]);
    auto* b = static_cast<const Item*>(p[i]);
    // Equal keys must keep a rising seq in descending order too. With sign -1, key 5 before key 3
    // passes because -5 < -3.
    ASSERT_TRUE(sign * a->key < sign * b->key || (a->key == b->key && a->seq < b->seq)) << "at " << i;
  }
}

}  // namespace

TEST(Sort, ItemsAreStableWithContext) {
  for (int sign : {1, -1}) {
    std::vector<Item> items = MakeItems(16000);
    std::vector<void*> p = Pointers(items);
    Context ctx{sign, 0};
    // This call takes a 16-bit count, so the array must stay within 65535 items.
    ASSERT_EQ(KcSortItems(&ctx, p.data(), static_cast<uint16_t>(p.size()), Compare), 1);
    EXPECT_GT(ctx.calls, 0);
    ExpectStable(p, sign);
  }
}

TEST(Sort, LargeAndArrayAreStable) {
  std::vector<Item> items = MakeItems(20000);
  std::vector<void*> p = Pointers(items);
  Context ctx{1, 0};
  ASSERT_EQ(KcSortItemsLarge(&ctx, p.data(), static_cast<uint32_t>(p.size()), Compare), 1);
  ExpectStable(p, 1);

  // A fresh pointer array, since p is already sorted and would be an easier input.
  std::vector<void*> q = Pointers(items);
  ASSERT_EQ(KcSortArray(q.data(), static_cast<uint32_t>(q.size()), CompareNoContext), 1);
  ExpectStable(q, 1);
}

// Grouping puts equal items together, groups in order of their first item.
TEST(Sort, GroupedKeepsFirstAppearanceOrder) {
  std::vector<Item> items = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}};
  std::vector<void*> p = Pointers(items);
  Context ctx{1, 0};
  ASSERT_EQ(KcSortItemsGrouped(&ctx, p.data(), static_cast<uint16_t>(p.size()), Compare), 1);
  std::vector<int> seqs;
  for (void* v : p) seqs.push_back(static_cast<Item*>(v)->seq);
  // Key 3 appears first (0, 2, 5), then key 1 (1, 4), then key 2 (3).
  EXPECT_EQ(seqs, (std::vector<int>{0, 2, 5, 1, 4, 3}));

  std::vector<Item> many = MakeItems(20000);
  std::vector<void*> m = Pointers(many);
  ASSERT_EQ(KcSortItemsGroupedLarge(&ctx, m.data(), static_cast<uint32_t>(m.size()), Compare), 1);
  // Each key forms one run; runs in order of first appearance (keys 0, 2, 4, ...).
  std::vector<int> runKeys;
  for (size_t i = 0; i < m.size(); ++i) {
    auto* it = static_cast<Item*>(m[i]);
    if (i == 0 || static_cast<Item*>(m[i - 1])->key != it->key) runKeys.push_back(it->key);
    if (i > 0 && static_cast<Item*>(m[i - 1])->key == it->key) {
      ASSERT_LT(static_cast<Item*>(m[i - 1])->seq, it->seq);
    }
  }
  // A key split into two runs would be counted twice.
  ASSERT_EQ(runKeys.size(), 13u);
  std::vector<int> firstSeen;
  // The first 13 items have 13 different keys, so they give the order of first appearance.
  for (const Item& it : MakeItems(13)) firstSeen.push_back(it.key);
  EXPECT_EQ(runKeys, firstSeen);
}

TEST(Sort, BadArguments) {
  Item one{1, 0};
  void* p[1] = {&one};
  Context ctx{1, 0};
  EXPECT_EQ(KcSortItems(&ctx, nullptr, 5, Compare), 0);
  EXPECT_EQ(KcSortItemsLarge(&ctx, p, 2, nullptr), 0);
  EXPECT_EQ(KcSortItems(&ctx, p, 1, Compare), 1);
  // An empty array succeeds even with a null pointer; a null pointer with a count above zero is
  // refused.
  EXPECT_EQ(KcSortItemsLarge(&ctx, nullptr, 0, Compare), 1);
  EXPECT_EQ(KcSortArray(nullptr, 3, CompareNoContext), 0);
  EXPECT_EQ(ctx.calls, 0);
}
