// Pool-allocated objects and the 1-based reference table.
#include <gtest/gtest.h>

#include <stdint.h>

#include "kxcommon/kc_pool.h"
#include "ole/layer/pool_object.h"

namespace {

// Checks pool allocation and the pointer table against a pool made afresh for each test. SetUp
// makes the pool, a sub-pool and a table with step 25, in that order; TearDown deletes the table
// before destroying the pool that holds its block. Tests mostly store addresses from the fixture's
// int array, so a pointer identifies its item number and the table owns nothing. Blocks reads the
// pool's block count, which shows what a delete gave back.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    table_ = new (pool_, sub_) QFCPPREFTABLE(25);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    // table_ is null when SetUp stopped at its assertion; the pool still has to be destroyed.
    if (table_) table_->Delete();
    KcPoolDestroy(pool_);
  }
  void* Item(int n) { return &items_[n]; }
  // The returned index equals i only when the table starts empty, so call RemoveAll before filling
  // one again.
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) ASSERT_EQ(table_->Insert(Item(i), 0), i);
  }
  uint32_t Blocks() {
    KcPoolStatsRecord stats{};
    KcPoolStats(pool_, &stats);
    return stats.count;
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  QFCPPREFTABLE* table_ = nullptr;
  int items_[100] = {};
};

TEST_F(PoolTest, ObjectsComeFromTheOwnersPool) {
  EXPECT_EQ(table_->Pool(), pool_);
  EXPECT_EQ(table_->SubPool(), sub_);
  EXPECT_EQ(table_->vtbl, &QFCPPREFTABLE::kVtbl.base);
  auto* next = new (table_) QFCPPREFTABLE(10);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Pool(), pool_);
  EXPECT_EQ(next->SubPool(), sub_);
  EXPECT_EQ(next->Step(), 10);
  auto* bytes = static_cast<uint8_t*>(next->Alloc(40));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(next->Free(bytes), 0);
  // Slot 1 with flags 0 destroys without freeing: the block is still the caller's.
  const uint32_t before = Blocks();
  EXPECT_EQ(next->vtbl->DeletingDestructor(next, 0), next);
  EXPECT_EQ(next->vtbl, &QFCPPMEM::kVtbl);
  EXPECT_EQ(Blocks(), before);
  next->vtbl->Hook(next);
  // The first call reduced the object to a plain QFCPPMEM, so this one runs the base destructor
  // alone and frees the single block left.
  EXPECT_EQ(next->vtbl->DeletingDestructor(next, 1), next);
  EXPECT_EQ(Blocks(), before - 1);
  // operator new is noexcept, so its null result skips the constructor instead of running it on a
  // null object.
  EXPECT_EQ(new (static_cast<const QFCPPMEM*>(nullptr)) QFCPPREFTABLE(5), nullptr);
}

TEST_F(PoolTest, GetAtOutOfRange) {
  EXPECT_EQ(table_->GetAt(0), nullptr);
  EXPECT_EQ(table_->GetAt(1), nullptr);
  Fill(3);
  EXPECT_EQ(table_->GetAt(0), nullptr);
  EXPECT_EQ(table_->GetAt(4), nullptr);
  EXPECT_EQ(table_->GetAt(3), Item(3));
}

TEST_F(PoolTest, AppendsGrowByWholeSteps) {
  EXPECT_EQ(table_->Insert(Item(1), 0), 1);
  EXPECT_EQ(table_->Capacity(), 25);
  Fill(0);
  for (int i = 2; i <= 25; ++i) table_->Insert(Item(i), 0);
  EXPECT_EQ(table_->Capacity(), 25);
  // Entry 26 no longer fits: (26 - 1) / 25 + 1 = 2 steps, which makes 50 slots.
  EXPECT_EQ(table_->Insert(Item(26), 0), 26);
  EXPECT_EQ(table_->Capacity(), 50);
  EXPECT_EQ(table_->Count(), 26);
}

TEST_F(PoolTest, SetAtOpensAGapAndRemoveAtClosesIt) {
  EXPECT_EQ(table_->SetAt(0, Item(0)), 0);
  EXPECT_EQ(table_->SetAt(10, Item(10)), 10);
  EXPECT_EQ(table_->Count(), 10);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(table_->GetAt(i), nullptr);
  // Slots 1 to 5 stay null. Removing slot 5 moves 6 to 10 down by one, so slot i then holds Item(i
  // + 1).
  for (int i = 6; i <= 9; ++i) table_->SetAt(i, Item(i));
  EXPECT_EQ(table_->RemoveAt(5), 0);
  EXPECT_EQ(table_->Count(), 9);
  for (int i = 5; i <= 9; ++i) EXPECT_EQ(table_->GetAt(i), Item(i + 1));
  // Looks at the raw array beyond count: a stale pointer left here would surface when a later
  // store opens a gap over it.
  EXPECT_EQ(table_->items[9], nullptr);
  EXPECT_EQ(table_->RemoveAt(0), -1);
  EXPECT_EQ(table_->RemoveAt(10), -1);
  EXPECT_EQ(table_->Count(), 9);
  // Storing at 27 of an empty table allocates 50 slots at once.
  table_->RemoveAll();
  EXPECT_EQ(table_->SetAt(27, Item(27)), 27);
  EXPECT_EQ(table_->Capacity(), 50);
  EXPECT_EQ(table_->Count(), 27);
}

TEST_F(PoolTest, InsertBeyondTheEndAndAtTheFront) {
  Fill(3);
  EXPECT_EQ(table_->Insert(Item(8), 8), 8);
  EXPECT_EQ(table_->Count(), 8);
  for (int i = 4; i <= 7; ++i) EXPECT_EQ(table_->GetAt(i), nullptr);
  EXPECT_EQ(table_->Insert(Item(0), -1), 0);

  table_->RemoveAll();
  Fill(25);
  // The table is full, so it grows to 50 slots first; then 25 entries shift up and index i + 1
  // holds Item(i).
  EXPECT_EQ(table_->Insert(Item(0), 1), 1);
  EXPECT_EQ(table_->Capacity(), 50);
  EXPECT_EQ(table_->Count(), 26);
  for (int i = 0; i <= 25; ++i) EXPECT_EQ(table_->GetAt(i + 1), Item(i));
}

TEST_F(PoolTest, Swap) {
  Fill(5);
  EXPECT_EQ(table_->Swap(0, 3), -1);
  // Index 40 lies past count 5, so the table is extended in two steps to 50 slots and entry 2
  // trades places with a null.
  EXPECT_EQ(table_->Swap(2, 40), 0);
  EXPECT_EQ(table_->Count(), 40);
  EXPECT_EQ(table_->GetAt(2), nullptr);
  EXPECT_EQ(table_->GetAt(40), Item(2));
  EXPECT_EQ(table_->Capacity(), 50);
}

// Compares the addresses, not the ints behind them. Entries point into one array, so the higher
// item number sorts first.
int CompareDescending(const void* a, const void* b) {
  return static_cast<const int*>(a) < static_cast<const int*>(b) ? 1 : a == b ? 0 : -1;
}
int CompareWithContext(void* context, const void* a, const void* b) {
  ++*static_cast<int*>(context);
  return CompareDescending(a, b);
}

TEST_F(PoolTest, SortAndCopy) {
  Fill(10);
  EXPECT_EQ(table_->Sort(CompareDescending), 0);
  EXPECT_EQ(table_->GetAt(1), Item(10));
  int calls = 0;
  EXPECT_EQ(table_->Sort(&calls, CompareWithContext), 0);
  EXPECT_GT(calls, 0);
  auto* copy = new (table_) QFCPPREFTABLE(*table_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Count(), 10);
  EXPECT_EQ(copy->Capacity(), 25);
  EXPECT_EQ(copy->GetAt(1), table_->GetAt(1));
  copy->Delete();
}

// Deleting a table frees its array and itself, never the objects it points to.
TEST_F(PoolTest, DeletingATableLeavesItsObjects) {
  auto* owned = new (table_) QFCPPREFTABLE(25);
  auto* inner = new (table_) QFCPPREFTABLE(25);
  owned->Insert(inner, 0);
  // Taken after the insert, so it includes the array of owned; deleting owned then returns two
  // blocks, the array and the table object.
  const uint32_t before = Blocks();
  owned->Delete();
  EXPECT_EQ(Blocks(), before - 2);
  EXPECT_EQ(inner->Insert(Item(1), 0), 1);
  inner->Delete();
}

// An array that cannot be enlarged leaves the table as it was; the store answers 0.
TEST_F(PoolTest, FailedReallocationStoresNothing) {
  Fill(3);
  constexpr int32_t kHuge = 0x1C000000;  // 1.75 GB of pointers: no 32-bit heap has it
  // With 4-byte pointers this size passes the limit check in Reserve, so the refusal comes from
  // the pool's reallocation and shows that the old array survives it.
  EXPECT_EQ(table_->Reserve(kHuge), -1);
  EXPECT_EQ(table_->SetAt(kHuge, Item(9)), 0);
  EXPECT_EQ(table_->Insert(Item(9), kHuge), 0);
  EXPECT_EQ(table_->Swap(1, kHuge), -1);
  EXPECT_EQ(table_->Count(), 3);
  EXPECT_EQ(table_->Capacity(), 25);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(table_->GetAt(i), Item(i));
  EXPECT_EQ(table_->Insert(Item(4), 0), 4);
  // A step so large that one step passes the address space is refused as well.
  auto* wide = new (table_) QFCPPREFTABLE(0x40000000);
  // One step is 0x40000000 x 4 bytes = 4 GB, so the limit check in Reserve refuses it before the
  // pool is asked.
  EXPECT_EQ(wide->Insert(Item(1), 0), 0);
  EXPECT_EQ(wide->Count(), 0);
  EXPECT_EQ(wide->items, nullptr);
  wide->Delete();
}

}  // namespace
