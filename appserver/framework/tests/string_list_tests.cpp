// The generators' string list: growth, item buffers, copies, clearing and its storage hooks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kxframework/kxg_string_list.h"

namespace {

TEST(StringList, StartsWithTenEmptyEntriesAndTheDefaultStep) {
  KXGStringList list;
  EXPECT_EQ(list.capacity, 10u);
  EXPECT_EQ(list.itemCount, 0);
  EXPECT_EQ(list.itemTextStep, 1024);
  ASSERT_NE(list.items, nullptr);
  ASSERT_NE(list.sizes, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.items[i], nullptr);
  EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(StringList, AddsCopiesAndGrowsByTenEntries) {
  KXGStringList list;
  std::wstring text = L"name";
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(list.Add((text + std::to_wstring(i)).c_str()), i);
  }
  text[0] = L'X';  // the list holds copies
  EXPECT_EQ(list.capacity, 20u);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_STREQ(list.GetAt(0), L"name0");
  EXPECT_STREQ(list.GetAt(10), L"name10");
  EXPECT_EQ(list.GetAt(11), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  // A null text is an empty item.
  EXPECT_EQ(list.Add(nullptr), 11);
  ASSERT_NE(list.GetAt(11), nullptr);
  EXPECT_STREQ(list.GetAt(11), L"");
}

TEST(StringList, ItemBuffersAreWholeStepsThatHoldTheText) {
  struct Case {
    int step;
    size_t length;
    int characters;
  };
  const Case cases[] = {{1024, 0, 1024}, {1024, 1023, 1024}, {1024, 1024, 2048}, {1024, 3000, 3072},
                        {144, 143, 144}, {144, 144, 288},    {144, 200, 288}};
  for (const Case& c : cases) {
    KXGStringList list;
    list.itemTextStep = c.step;
    const std::wstring text(c.length, L'a');
    ASSERT_EQ(list.Add(text.c_str()), 0);
    EXPECT_EQ(list.sizes[0], c.characters) << "step " << c.step << " length " << c.length;
    EXPECT_EQ(std::wstring(list.GetAt(0)), text);
  }
}

TEST(StringList, CopyKeepsCapacityCountStepAndItems) {
  KXGStringList list;
  list.itemTextStep = 144;
  for (int i = 0; i < 12; ++i) list.Add(std::to_wstring(i).c_str());
  KXGStringList copy(list);
  EXPECT_EQ(copy.capacity, list.capacity);
  EXPECT_EQ(copy.itemCount, 12);
  EXPECT_EQ(copy.itemTextStep, 144);
  for (int i = 0; i < 12; ++i) {
    EXPECT_STREQ(copy.GetAt(i), std::to_wstring(i).c_str());
    EXPECT_NE(copy.GetAt(i), list.GetAt(i));
  }
  list.Clear();
  EXPECT_STREQ(copy.GetAt(11), L"11");
}

TEST(StringList, ClearMakesFreshArraysAndKeepsTheStep) {
  KXGStringList list;
  list.itemTextStep = 144;
  for (int i = 0; i < 25; ++i) list.Add(L"x");
  list.Clear();
  EXPECT_EQ(list.itemCount, 0);
  EXPECT_EQ(list.capacity, 10u);
  EXPECT_EQ(list.itemTextStep, 144);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.items[i], nullptr);
  EXPECT_EQ(list.Add(L"again"), 0);
  EXPECT_EQ(list.sizes[0], 144);
}

// A list whose hooks keep account of the blocks they hand out.
class CountingList : public KXGStringList {
 public:
  explicit CountingList(std::set<void*>* live) : live_(live) {
    // The base constructor's arrays came from the base hooks: take them from ours.
    KXGStringList::FreeBlock(items);
    KXGStringList::FreeBlock(sizes);
    items = nullptr;
    sizes = nullptr;
    capacity = 0;
  }
  ~CountingList() { ReleaseStorage(); }
  void* AllocateBlock(size_t bytes) override {
    if (failAfter_ == 0) return nullptr;
    if (failAfter_ > 0) --failAfter_;
    void* block = KXGStringList::AllocateBlock(bytes);
    live_->insert(block);
    return block;
  }
  void FreeBlock(void* block) override {
    EXPECT_EQ(live_->erase(block), 1u) << "a block the hooks did not hand out";
    KXGStringList::FreeBlock(block);
  }
  int failAfter_ = -1;

 private:
  std::set<void*>* live_;
};

TEST(StringList, StorageGoesThroughTheHooksAndAllOfItComesBack) {
  std::set<void*> live;
  {
    CountingList list(&live);
    for (int i = 0; i < 15; ++i) ASSERT_EQ(list.Add(L"item"), i);
    EXPECT_EQ(live.size(), 15u + 2u);
    list.Clear();
    EXPECT_EQ(live.size(), 2u);
    list.Add(L"last");
  }
  EXPECT_TRUE(live.empty());
}

TEST(StringList, NoMemoryLeavesTheListAsItWas) {
  std::set<void*> live;
  {
    CountingList list(&live);
    // Neither the arrays nor the item can be had.
    list.failAfter_ = 0;
    EXPECT_EQ(list.Add(L"a"), -1);
    EXPECT_EQ(list.itemCount, 0);
    // The arrays, then no item buffer.
    list.failAfter_ = 2;
    EXPECT_EQ(list.Add(L"b"), -1);
    EXPECT_EQ(list.itemCount, 0);
    EXPECT_EQ(list.capacity, 10u);
    list.failAfter_ = -1;
    EXPECT_EQ(list.Add(L"c"), 0);
    EXPECT_STREQ(list.GetAt(0), L"c");
  }
  EXPECT_TRUE(live.empty());
}

}  // namespace
