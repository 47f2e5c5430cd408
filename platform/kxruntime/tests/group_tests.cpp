#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override { session = RtSessionCreate(nullptr, nullptr, nullptr); }
  void TearDown() override { RtSessionDestroy(session); }
  wchar_t* Text(const wchar_t* text) { return KcPoolStrDup(RtSessionPool(session), text, RtSessionSubPool(session)); }
  RtSession* session = nullptr;
};

}  // namespace

TEST_F(GroupTest, GroupsAreNumberedAndHoldTheirOwnClass) {
  const uint32_t a = RtCreateClassGroup(session, L"w_main", L"C:\\apps\\main.kxl");
  const uint32_t b = RtCreateClassGroup(session, L"u_tools", nullptr);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  EXPECT_EQ(RtCreateClassGroup(session, L"", nullptr), static_cast<uint32_t>(RT_NO_GROUP));
  EXPECT_EQ(RtClassGroupCount(session), 2u);
  RtClassGroup* group = RtGetClassGroup(session, a);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(RtGetClassGroup(session, RT_NO_GROUP), nullptr);
  EXPECT_EQ(RtGetClassGroup(session, 7), nullptr);
  EXPECT_STREQ(RtClassName(session, a), L"w_main");
  EXPECT_STREQ(RtGroupLibrary(group), L"C:\\apps\\main.kxl");
  EXPECT_EQ(RtFindGroupEntry(session, group, L"W_MAIN"), 0u);
  const uint32_t nested = RtAddClass(session, group, L"str_point");
  EXPECT_EQ(nested, 1u);
  EXPECT_STREQ(RtClassNameInGroup(session, group, nested), L"str_point");
  EXPECT_EQ(RtFindGroupEntry(session, group, L"missing"), static_cast<uint32_t>(RT_NO_ENTRY));
  EXPECT_EQ(RtGroupEntry(session, group, 9), nullptr);

  // A group marked for reloading is not handed out from the table.
  RtSetGroupState(group, RT_GROUP_RELOAD);
  EXPECT_EQ(RtGetClassGroup(session, a), nullptr);
  RtSetGroupState(group, 0);
}

TEST_F(GroupTest, TextsAttachToSlotsAndScriptHolders) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  RtClassEntry* entry = RtGroupEntry(session, group, 0);
  ASSERT_NE(entry, nullptr);
  RtAttachText(session, &entry->slots[0], Text(L"global type w_main"), 19);
  RtAttachText(session, &entry->slots[0], Text(L"replaced"), 9);  // the old text is freed
  EXPECT_STREQ(entry->slots[0].text, L"replaced");
  EXPECT_EQ(entry->slots[0].length, 9u);
  *entry->flags |= RT_ENTRY_TEXT_DECLARATIONS;
  EXPECT_EQ(*RtGroupEntry(session, group, 0)->flags, static_cast<uint32_t>(RT_ENTRY_TEXT_DECLARATIONS));
  RtTextSlot* script = RtScriptSourceSlot(session, entry, 4);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script, RtScriptSourceSlot(session, entry, 4));
  RtAttachText(session, script, Text(L"event open"), 11);
  EXPECT_STREQ(RtScriptSourceSlot(session, entry, 4)->text, L"event open");
}

TEST_F(GroupTest, StoredSourceComesBackAsCopies) {
  const uint32_t id = RtCreateClassGroup(session, L"w_main", nullptr);
  RtClassGroup* group = RtGetClassGroup(session, id);
  int32_t* kinds = nullptr;
  int count = -1;
  void* x = nullptr;
  void* y = nullptr;
  EXPECT_EQ(RtGetSourceBlocks(session, group, &kinds, &count, nullptr, &x, &y), nullptr);
  EXPECT_EQ(RtGetReason(session), static_cast<uint32_t>(RT_REASON_READ));
  const wchar_t* texts[] = {L"forward\nend forward\n", L"event open\nend event\n"};
  const int32_t blockKinds[] = {0, 4};
  ASSERT_EQ(RtSetGroupSource(session, id, texts, blockKinds, 2), 1);
  wchar_t** copies = RtGetSourceBlocks(session, group, &kinds, &count, RtGroupSubPool(group), &x, &y);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(copies[1], texts[1]);
  EXPECT_NE(copies[1], texts[1]);
  EXPECT_EQ(kinds[1], 4);
  RtSessionFree(session, x);

  uint32_t length = 99;
  EXPECT_EQ(RtGetNamespaceSource(session, id, &length), nullptr);
  EXPECT_EQ(length, 0u);
  RtSetNamespaceSource(session, id, L"namespace\nend namespace\n");
  EXPECT_STREQ(RtGetNamespaceSource(session, id, &length), L"namespace\nend namespace\n");
  EXPECT_EQ(length, 24u);
}

TEST_F(GroupTest, RecompiledGroupReplacesTheOldOne) {
  const uint32_t id = RtCreateClassGroup(session, L"w_main", L"main.kxl");
  RtClassGroup* old = RtGetClassGroup(session, id);
  RtClassGroup* fresh = RtNewClassGroup(session, L"w_main");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(RtGetClassGroup(session, id), old);
  RtCopyGroupIdentity(fresh, old);
  EXPECT_STREQ(RtGroupLibrary(fresh), L"main.kxl");
  ASSERT_EQ(RtSetClassGroup(session, id, fresh), 1);
  EXPECT_EQ(RtGroupId(fresh), id);
  EXPECT_EQ(RtCommitClassGroup(session, fresh, nullptr, nullptr), 1);
  RtReleaseClassGroup(session, old);
  EXPECT_EQ(RtGetClassGroup(session, id), fresh);
  EXPECT_EQ(RtBeginGroupUpdate(session, fresh), 1);
  RtEndGroupUpdate(session, fresh);
  EXPECT_EQ(RtFinishClassGroup(session, fresh), 1);
  EXPECT_EQ(RtSetClassGroup(session, 40, fresh), 0);
}

TEST_F(GroupTest, DataBlocksAndSymbols) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  const double value = 2.5;
  const uint32_t offset = RtAddGroupData(session, group, &value, 1, 1, sizeof value);
  ASSERT_NE(offset, 0xFFFFu);
  EXPECT_EQ(*static_cast<const double*>(RtGroupConstant(session, group, offset)), 2.5);
  EXPECT_EQ(RtGroupConstant(session, group, 0), nullptr);
  EXPECT_EQ(RtAddGroupData(session, group, nullptr, 1, 1, 4), 0xFFFFu);
  EXPECT_NE(RtGroupSymbols(session, group), nullptr);
  EXPECT_EQ(RtGroupSymbolsCopied(group), 0);
  RtSetGroupSymbolsCopied(group, 1);
  EXPECT_EQ(RtGroupSymbolsCopied(group), 1);
}
