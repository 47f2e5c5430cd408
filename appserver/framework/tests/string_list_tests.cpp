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

TEST(StringList, ItemBuffersKeepTextsShorterThanThemAndGrowByStepsOnSet) {
  struct Case {
    int step;
    size_t length;
    int characters;
  };
  // A text fits while it is shorter than the buffer; a longer one gets whole steps and one more.
  const Case cases[] = {{1024, 0, 1024},    {1024, 1023, 1024}, {1024, 1024, 2049}, {1024, 1500, 2049},
                        {1024, 3000, 3073}, {144, 143, 144},    {144, 144, 289},    {144, 200, 289}};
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

TEST(StringList, SetAndAppendRefuseBadIndexesAndNullTexts) {
  KXGStringList list;
  ASSERT_EQ(list.Add(L"one"), 0);
  struct Case {
    int index;
    const wchar_t* text;
    int result;
  };
  const Case cases[] = {{1, L"x", -1}, {-1, L"x", -1}, {0, nullptr, -2}, {5, nullptr, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Set(c.index, c.text), c.result) << c.index;
    EXPECT_EQ(list.Append(c.index, c.text), c.result) << c.index;
  }
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_STREQ(list.GetAt(0), L"one");
  EXPECT_EQ(list.Set(0, L"two"), 0);
  EXPECT_EQ(list.Append(0, L" three"), 0);
  EXPECT_STREQ(list.GetAt(0), L"two three");
}

TEST(StringList, AppendKeepsTheTextAndGrowsByWholeSteps) {
  KXGStringList list;
  ASSERT_EQ(list.Add(std::wstring(1000, L'a').c_str()), 0);
  ASSERT_EQ(list.Append(0, std::wstring(23, L'b').c_str()), 0);
  EXPECT_EQ(list.sizes[0], 1024);  // 1023 characters stay
  ASSERT_EQ(list.Append(0, std::wstring(477, L'c').c_str()), 0);
  EXPECT_EQ(list.sizes[0], 2048);  // 1500 characters
  EXPECT_EQ(std::wstring(list.GetAt(0)), std::wstring(1000, L'a') + std::wstring(23, L'b') + std::wstring(477, L'c'));
  // An item appended to itself.
  ASSERT_EQ(list.Add(L"ab"), 1);
  ASSERT_EQ(list.Append(1, list.GetAt(1)), 0);
  EXPECT_STREQ(list.GetAt(1), L"abab");
}

TEST(StringList, InsertMovesTheItemsUpAndRefusesIndexesOutOfRange) {
  KXGStringList list;
  for (int i = 0; i < 10; ++i) list.Add(std::to_wstring(i).c_str());
  EXPECT_EQ(list.Insert(0, L"first"), 0);  // full: grows
  EXPECT_EQ(list.capacity, 20u);
  EXPECT_EQ(list.Insert(11, L"last"), 11);  // the count appends
  EXPECT_EQ(list.Insert(5, nullptr), 5);
  EXPECT_EQ(list.Insert(-1, L"x"), -1);
  EXPECT_EQ(list.Insert(14, L"x"), -1);
  const wchar_t* expected[] = {L"first", L"0", L"1", L"2", L"3", L"", L"4", L"5", L"6", L"7", L"8", L"9", L"last"};
  ASSERT_EQ(list.GetCount(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_STREQ(list.GetAt(i), expected[i]) << i;
  EXPECT_EQ(list.sizes[5], 1024);
}

TEST(StringList, FindIgnoresCaseAndAddEmptyMakesAStepBuffer) {
  KXGStringList list;
  list.Add(L"alpha");
  list.Add(L"FOO");
  list.Add(L"foo");
  EXPECT_EQ(list.Find(L"Foo"), 1);
  EXPECT_EQ(list.Find(L"ALPHA"), 0);
  EXPECT_EQ(list.Find(L"fo"), -1);
  EXPECT_EQ(list.Find(nullptr), -1);
  list.SetGrowStep(150);
  EXPECT_EQ(list.AddEmpty(), 3);
  EXPECT_STREQ(list.GetAt(3), L"");
  EXPECT_EQ(list.sizes[3], 160);
}

TEST(StringList, GrowStepRoundsUpToTheNextSixteen) {
  const int cases[][2] = {{150, 160}, {0, 16}, {15, 16}, {16, 32}, {1024, 1040}, {144, 160}};
  for (const auto& c : cases) {
    KXGStringList list;
    list.SetGrowStep(c[0]);
    EXPECT_EQ(list.itemTextStep, c[1]) << c[0];
  }
}

}  // namespace
