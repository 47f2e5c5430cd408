/*
 * Exercises the class groups that a session keeps in a numbered table: making them, finding them
 * by id, replacing and releasing them, and storing texts, source, constants and symbols in them.
 * The fixture gives each test a new session and destroys it afterwards, so nothing carries over
 * and a test need not release the groups it makes. Ids lead to group pointers through
 * RtGetClassGroup, and most other calls take the session together with such a pointer. Order
 * matters most where a recompiled group takes over: it receives the old one's identity, then its
 * place in the table, and only then is the old one released.
 */
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override { session = RtSessionCreate(nullptr, nullptr, nullptr); }
  void TearDown() override { RtSessionDestroy(session); }
  // Copies the literal into the session's pool, because RtAttachText takes the block over and
  // frees it when another text takes the slot; a bare literal could not be freed.
  wchar_t* Text(const wchar_t* text) { return KcPoolStrDup(RtSessionPool(session), text, RtSessionSubPool(session)); }
  RtSession* session = nullptr;
};

}  // namespace

TEST_F(GroupTest, GroupsAreNumberedAndHoldTheirOwnClass) {
  const uint32_t a = RtCreateClassGroup(session, L"w_main", L"C:\\apps\\main.kxl");
  const uint32_t b = RtCreateClassGroup(session, L"u_tools", nullptr);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  // An empty name is refused and uses up no id, so the count below stays at 2.
  EXPECT_EQ(RtCreateClassGroup(session, L"", nullptr), static_cast<uint32_t>(RT_NO_GROUP));
  EXPECT_EQ(RtClassGroupCount(session), 2u);
  RtClassGroup* group = RtGetClassGroup(session, a);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(RtGetClassGroup(session, RT_NO_GROUP), nullptr);
  // Only ids 0 and 1 are in the table, so 7 is out of range and answers null like RT_NO_GROUP.
  EXPECT_EQ(RtGetClassGroup(session, 7), nullptr);
  EXPECT_STREQ(RtClassName(session, a), L"w_main");
  EXPECT_STREQ(RtGroupLibrary(group), L"C:\\apps\\main.kxl");
  // Entry 0 is the group's own class, made together with the group, and the lookup by name ignores
  // case.
  EXPECT_EQ(RtFindGroupEntry(session, group, L"W_MAIN"), 0u);
  // A further class takes the next free entry, which is 1 after the group's own class at 0.
  const uint32_t nested = RtAddClass(session, group, L"str_point");
  EXPECT_EQ(nested, 1u);
  EXPECT_STREQ(RtClassNameInGroup(session, group, nested), L"str_point");
  EXPECT_EQ(RtFindGroupEntry(session, group, L"missing"), static_cast<uint32_t>(RT_NO_ENTRY));
  EXPECT_EQ(RtGroupEntry(session, group, 9), nullptr);

  // A group marked for reloading is not handed out from the table.
  RtSetGroupState(group, RT_GROUP_RELOAD);
  EXPECT_EQ(RtGetClassGroup(session, a), nullptr);
  // The mark has to be cleared through the pointer taken earlier, since the lookup by id gives
  // null while it is set.
  RtSetGroupState(group, 0);
}

TEST_F(GroupTest, TextsAttachToSlotsAndScriptHolders) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  RtClassEntry* entry = RtGroupEntry(session, group, 0);
  ASSERT_NE(entry, nullptr);
  // The length counts the closing zero: the text has 18 characters and 19 is passed, as 9 is for
  // the 8 of "replaced" below.
  RtAttachText(session, &entry->slots[0], Text(L"global type w_main"), 19);
  RtAttachText(session, &entry->slots[0], Text(L"replaced"), 9);  // the old text is freed
  EXPECT_STREQ(entry->slots[0].text, L"replaced");
  EXPECT_EQ(entry->slots[0].length, 9u);
  *entry->flags |= RT_ENTRY_TEXT_DECLARATIONS;
  // The flag was set through the first entry pointer and is read through a new lookup, which shows
  // that both reach the same stored flags.
  EXPECT_EQ(*RtGroupEntry(session, group, 0)->flags, static_cast<uint32_t>(RT_ENTRY_TEXT_DECLARATIONS));
  // No script was declared in this test, yet index 4 has a slot. Asking again gives the same
  // address, so a text attached through one pointer is found by a later lookup.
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
  // Before any source is stored the call answers null and leaves the cause in the session, where
  // RtGetReason picks it up.
  EXPECT_EQ(RtGetSourceBlocks(session, group, &kinds, &count, nullptr, &x, &y), nullptr);
  EXPECT_EQ(RtGetReason(session), static_cast<uint32_t>(RT_REASON_READ));
  const wchar_t* texts[] = {L"forward\nend forward\n", L"event open\nend event\n"};
  // Runs parallel to the texts: kind 0 goes with the forward block and kind 4 with the event
  // block, and the last argument of RtSetGroupSource counts both arrays.
  const int32_t blockKinds[] = {0, 4};
  ASSERT_EQ(RtSetGroupSource(session, id, texts, blockKinds, 2), 1);
  wchar_t** copies = RtGetSourceBlocks(session, group, &kinds, &count, RtGroupSubPool(group), &x, &y);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(copies[1], texts[1]);
  // The text is equal but the address differs, so a caller may change its copy without touching
  // the stored source.
  EXPECT_NE(copies[1], texts[1]);
  EXPECT_EQ(kinds[1], 4);
  RtSessionFree(session, x);

  uint32_t length = 99;
  // Without a namespace source the answer is null and the length is still written, replacing the
  // 99 with 0.
  EXPECT_EQ(RtGetNamespaceSource(session, id, &length), nullptr);
  EXPECT_EQ(length, 0u);
  RtSetNamespaceSource(session, id, L"namespace\nend namespace\n");
  EXPECT_STREQ(RtGetNamespaceSource(session, id, &length), L"namespace\nend namespace\n");
  // Here the closing zero is not counted: 10 characters for the first line and 14 for the second,
  // each with its newline, unlike the lengths given to RtAttachText.
  EXPECT_EQ(length, 24u);
}

TEST_F(GroupTest, RecompiledGroupReplacesTheOldOne) {
  const uint32_t id = RtCreateClassGroup(session, L"w_main", L"main.kxl");
  RtClassGroup* old = RtGetClassGroup(session, id);
  // A group made this way stands outside the table, so the id goes on leading to the old group
  // until RtSetClassGroup installs the new one.
  RtClassGroup* fresh = RtNewClassGroup(session, L"w_main");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(RtGetClassGroup(session, id), old);
  // The fresh group was given a name only; this brings the library path over from the old group,
  // which must therefore still be alive.
  RtCopyGroupIdentity(fresh, old);
  EXPECT_STREQ(RtGroupLibrary(fresh), L"main.kxl");
  ASSERT_EQ(RtSetClassGroup(session, id, fresh), 1);
  EXPECT_EQ(RtGroupId(fresh), id);
  EXPECT_EQ(RtCommitClassGroup(session, fresh, nullptr, nullptr), 1);
  // The old group goes only after the table points to the fresh one, so at no time does the id
  // lead to a released group.
  RtReleaseClassGroup(session, old);
  EXPECT_EQ(RtGetClassGroup(session, id), fresh);
  EXPECT_EQ(RtBeginGroupUpdate(session, fresh), 1);
  RtEndGroupUpdate(session, fresh);
  EXPECT_EQ(RtFinishClassGroup(session, fresh), 1);
  // Installing works only at a place the table has; 40 is past its single group and is refused
  // with 0.
  EXPECT_EQ(RtSetClassGroup(session, 40, fresh), 0);
}

TEST_F(GroupTest, DataBlocksAndSymbols) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  const double value = 2.5;
  // The value is copied into the group's data and addressed by offset from then on, with 0xFFFF as
  // the mark of failure.
  const uint32_t offset = RtAddGroupData(session, group, &value, 1, 1, sizeof value);
  ASSERT_NE(offset, 0xFFFFu);
  EXPECT_EQ(*static_cast<const double*>(RtGroupConstant(session, group, offset)), 2.5);
  // Offset 0 stands for no constant, so it gives null even though the group holds data.
  EXPECT_EQ(RtGroupConstant(session, group, 0), nullptr);
  EXPECT_EQ(RtAddGroupData(session, group, nullptr, 1, 1, 4), 0xFFFFu);
  EXPECT_NE(RtGroupSymbols(session, group), nullptr);
  EXPECT_EQ(RtGroupSymbolsCopied(group), 0);
  RtSetGroupSymbolsCopied(group, 1);
  EXPECT_EQ(RtGroupSymbolsCopied(group), 1);
}

// A group released alone goes through the session that made it: an installed one leaves
// the class table, a fresh one is just freed (the heap checker sees no block freed twice
// when the session goes).
TEST_F(GroupTest, GroupReleasedThroughItsSession) {
  const uint32_t id = RtCreateClassGroup(session, L"w_main", nullptr);
  RtReleaseGroup(RtGetClassGroup(session, id));
  EXPECT_EQ(RtGetClassGroup(session, id), nullptr);
  // This group was never given a place in the table, so releasing it must not disturb any entry
  // there.
  RtReleaseGroup(RtNewClassGroup(session, L"w_fresh"));
  RtReleaseGroup(nullptr);
  // The session can still make and find groups after one has left its table.
  EXPECT_NE(RtGetClassGroup(session, RtCreateClassGroup(session, L"w_next", nullptr)), nullptr);
}

// A class id made a handle again by the class's name: its group in the low half, the id in
// the high; a name that finds no class or a class of another id gives none.
TEST_F(GroupTest, ClassHandleOfAnIdFoundByName) {
  // Takes id 0, so the group under test gets a non-zero id; with group 0 a handle that had lost
  // its group half would look right.
  RtCreateClassGroup(session, L"n_first", nullptr);
  const uint32_t second = RtCreateClassGroup(session, L"n_second", nullptr);
  ASSERT_NE(second, 0u);
  *RtGroupEntry(session, RtGetClassGroup(session, second), 0)->flags |= RT_CLASS_DEFINED;  // as compiled
  for (const wchar_t* name : {L"n_second", L"N_SECOND"}) {
    SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
    const uint32_t id = RtFindClassId(session, 0, name, 0);
    ASSERT_NE(id, 0xFFFFu);
    const uint32_t handle = RtMakeClassHandle(session, name, id);
    // Both ways to a handle must agree: from name and known id, and from the name alone.
    EXPECT_EQ(handle, RtFindClassByName(session, name, nullptr));
    EXPECT_EQ(RT_HANDLE_CLASS(handle), id);
    EXPECT_NE(handle >> 16, RT_NO_CLASS_HANDLE >> 16);
  }
  EXPECT_EQ(RT_HANDLE_GROUP(RtMakeClassHandle(session, L"n_second", RtFindClassId(session, 0, L"n_second", 0))),
            second);
  const uint32_t id = RtFindClassId(session, 0, L"n_second", 0);
  // The ids that must fail are the no-class mark, the id of a different class, and the right id
  // with a bit set above the low 16. The last one shows that an id too large is refused and not
  // cut down to one that matches. After these come an unknown name, a null name and a null
  // session.
  const struct {
    RtSession* session;
    const wchar_t* name;
    uint32_t id;
  } none[] = {
      {session, L"n_second", 0xFFFF}, {session, L"n_second", id + 1}, {session, L"n_second", id | 0x10000},
      {session, L"n_missing", id},    {session, nullptr, id},         {nullptr, L"n_second", id},
  };
  for (const auto& c : none) EXPECT_EQ(RtMakeClassHandle(c.session, c.name, c.id), RT_NO_CLASS_HANDLE) << c.id;
}
