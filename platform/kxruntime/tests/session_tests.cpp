/*
 * Checks sessions through their plain functions, without a fixture: each test makes its own
 * session and destroys it. A pool or trace channel given by the caller stays the caller's and is
 * destroyed after the session. Library paths are copied on the way in, and RtGetLibraryList hands
 * out a block that goes back through RtSessionFree. Execution objects take their libraries from a
 * session but can outlive it, so the last test releases one before its session and one after.
 */
#include "kxruntime/rt_frame.h"
#include "kxruntime/rt_session.h"
#include "kxruntime/rt_typedefs.h"

#include <gtest/gtest.h>

#include <string>

// With nothing given, the session makes its own pool, sub-pool and trace channel, and its library
// name is an empty text, not null. Destroying it has to clear the current session, or
// RtGetCurrentSession would hand out a dead pointer.
TEST(SessionTest, CreationMakesItCurrentAndDestructionClearsIt) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(RtGetCurrentSession(), session);
  EXPECT_NE(RtSessionPool(session), nullptr);
  EXPECT_NE(RtSessionSubPool(session), nullptr);
  EXPECT_NE(RtSessionTrace(session), nullptr);
  EXPECT_STREQ(RtSessionLibraryName(session), L"");
  RtSessionDestroy(session);
  EXPECT_EQ(RtGetCurrentSession(), nullptr);
  RtSessionDestroy(nullptr);
}

TEST(SessionTest, ACallersPoolAndChannelAreUsedAndKept) {
  KCPOOL pool = KcPoolCreate(0);
  KcTraceChannel* channel = KcTraceChannelCreate(L"host");
  RtSession* session = RtSessionCreate(channel, pool, L"mylib.dll");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(RtSessionPool(session), pool);
  EXPECT_EQ(RtSessionTrace(session), channel);
  EXPECT_STREQ(RtSessionLibraryName(session), L"mylib.dll");
  RtSessionDestroy(session);
  // Both still usable after the session.
  EXPECT_NE(KcPoolAlloc(pool, 16, nullptr), nullptr);
  KcTraceChannelDestroy(channel);
  KcPoolDestroy(pool);
}

TEST(SessionTest, ModesReasonsAndCompilerSlot) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  EXPECT_EQ(RtGetSessionMode(session), RT_MODE_RUN);
  // Setting a mode answers the mode before it, so each expected value is the one set by the line
  // above.
  EXPECT_EQ(RtSetSessionMode(session, RT_MODE_DEVELOP), RT_MODE_RUN);
  EXPECT_EQ(RtSetSessionMode(session, RT_MODE_COMPILE), RT_MODE_DEVELOP);
  // A refused mode answers -1 and changes nothing, which the next line checks.
  EXPECT_EQ(RtSetSessionMode(session, 4), -1);
  EXPECT_EQ(RtGetSessionMode(session), RT_MODE_COMPILE);
  EXPECT_EQ(RtSetSessionMode(nullptr, 3), -1);

  // Only the pointer is stored and compared, so the address of an int is enough.
  int compiler = 0;
  EXPECT_EQ(RtGetSessionCompiler(session), nullptr);
  RtSetSessionCompiler(session, &compiler);
  EXPECT_EQ(RtGetSessionCompiler(session), &compiler);
  RtSetReason(session, RT_REASON_SCAN);
  EXPECT_EQ(RtGetReason(session), static_cast<uint32_t>(RT_REASON_SCAN));
  // Two resets must count as two.
  RtCompilerReset(session);
  RtCompilerReset(session);
  EXPECT_EQ(RtCompilerResetCount(session), 2u);
  RtSessionDestroy(session);
}

TEST(SessionTest, LibraryListIsCopiedAndHandedOutInOneBlock) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  // Starts at -1 so that the 0 can only come from the call, which sets the count even when there
  // is no list.
  int count = -1;
  EXPECT_EQ(RtGetLibraryList(session, &count), nullptr);
  EXPECT_EQ(count, 0);
  std::wstring first = L"C:\\apps\\main.kxl";
  const wchar_t* paths[] = {first.c_str(), L"C:\\apps\\shared.kxl"};
  ASSERT_EQ(RtSetLibraryList(session, paths, 2), 1);
  first[0] = L'X';  // the session has its own copy
  wchar_t** list = RtGetLibraryList(session, &count);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(list[0], L"C:\\apps\\main.kxl");
  EXPECT_STREQ(list[1], L"C:\\apps\\shared.kxl");
  // A null follows the last path, so the list can be walked with or without the count.
  EXPECT_EQ(list[2], nullptr);
  // This one call gives back the array and its texts together.
  RtSessionFree(session, list);
  const wchar_t* bad[] = {nullptr};
  EXPECT_EQ(RtSetLibraryList(session, bad, 1), 0);
  EXPECT_EQ(RtSetDefaultApplication(session, L"main.kxl", L"demo"), 1);
  EXPECT_STREQ(RtGetDefaultApplication(session), L"demo");
  RtSessionDestroy(session);
}

TEST(SessionTest, SystemTypedefsLoadOnceFromAFindableLibrary) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  EXPECT_EQ(RtFindSystemType(session, L"userobject"), static_cast<uint32_t>(RT_NO_ENTRY));
  // A library that cannot be found and a group of another name both answer 0, and neither may
  // spoil the load that follows.
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"no_such_runtime.dll", L"_typedef.grp", 0), 0);
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"kxruntime.dll", L"other.grp", 0), 0);
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"kxruntime.dll", L"_typedef.grp", 0), 1);
  // Loading alone does not make the types ready; RtSystemTypedefsLoaded has to follow. After that
  // a further load answers 2, even with a null library name.
  EXPECT_EQ(RtSystemTypedefsReady(session), 0);
  RtSystemTypedefsLoaded(session);
  EXPECT_EQ(RtSystemTypedefsReady(session), 1);
  EXPECT_EQ(RtLoadSystemTypedefs(session, nullptr, L"_typedef.grp", 0), 2);

  // The lookup ignores case, and the name comes back in lower case.
  const uint32_t userObject = RtFindSystemType(session, L"UserObject");
  ASSERT_NE(userObject, static_cast<uint32_t>(RT_NO_ENTRY));
  EXPECT_STREQ(RtSystemTypeName(session, userObject), L"userobject");
  // The ancestor chain ends at the root.
  uint32_t type = RtFindSystemType(session, L"nullobjecterror");
  int depth = 0;
  // The limit of 10 ends the loop should the ancestors ever form a ring. The chain takes three
  // steps, from nullobjecterror to runtimeerror, throwable and korobject, whose ancestor is
  // RT_NO_ENTRY.
  while (RtSystemTypeAncestor(session, type) != RT_NO_ENTRY && depth < 10) {
    type = RtSystemTypeAncestor(session, type);
    ++depth;
  }
  EXPECT_STREQ(RtSystemTypeName(session, type), L"korobject");
  EXPECT_EQ(depth, 3);  // runtimeerror, throwable, korobject
  EXPECT_EQ(RtSystemTypeName(session, 12), nullptr);
  // The system codes of the classes scripts name.
  const struct {
    const wchar_t* name;
    uint32_t code;
  } codes[] = {{L"korobject", 0x4000},
               {L"function_object", 16509},
               {L"userobject", 16517},
               {L"application", 16518},
               {L"window", 16522},
               {L"dynamicdescriptionarea", 16529},
               {L"dynamicstagingarea", 16530},
               {L"menu", 16564}};
  for (const auto& c : codes) EXPECT_EQ(RtFindSystemType(session, c.name), c.code) << c.name;
  // The ancestor expected for gridvale, 16517, is the code of userobject in the table above.
  EXPECT_EQ(RtSystemTypeAncestor(session, RtFindSystemType(session, L"gridvale")), 16517u);
  RtSessionDestroy(session);
}

TEST(SessionTest, FramesAndScopeState) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  EXPECT_EQ(RtCurrentFrame(session), nullptr);
  int scope = 0;
  const RtFrame frame{0, 0, 3, &scope};
  ASSERT_EQ(RtPushFrame(session, &frame), 1);
  ASSERT_NE(RtCurrentFrame(session), nullptr);
  EXPECT_EQ(RtCurrentFrame(session)->routine, 3u);
  RtPopFrame(session);
  RtPopFrame(session);  // nothing left: ignored
  EXPECT_EQ(RtCurrentFrame(session), nullptr);

  RtScopeState state{&scope, {1, 2, 3, 4, 5}};
  RtSetScopeState(session, &state);
  // Zeroed, so the values compared below must have been filled in by RtGetScopeState.
  RtScopeState read{};
  RtGetScopeState(session, &read);
  EXPECT_EQ(read.scope, &scope);
  EXPECT_EQ(read.words[4], 5u);
  RtSessionDestroy(session);
}

// An execution object of a session: attached for a host's pool, given the session's
// libraries as they stand (later changes of the session's list reach it only when it is
// prepared again) or a list of its own, released before or after its session; bad
// arguments answer failure and leave the object as it was.
TEST(SessionTest, ExecutionObjectsTakeTheSessionsLibraries) {
  KCPOOL pool = KcPoolCreate(0);
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  const wchar_t* paths[] = {L"C:\\apps\\main.kxl", L"C:\\apps\\shared.kxl"};
  ASSERT_EQ(RtSetLibraryList(session, paths, 2), 1);

  RtSessionObject* object = RtAttachSessionHeap(session, pool);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(RtSessionObjectSession(object), session);
  const wchar_t* const* held = nullptr;
  // An attached object has no libraries until it is prepared, and the call answers 0 and sets the
  // pointer to null.
  EXPECT_EQ(RtSessionObjectLibraries(object, &held), 0);
  EXPECT_EQ(held, nullptr);
  // A null list with a count of 0 asks for the session's list.
  ASSERT_EQ(RtSetSessionLibraries(object, pool, nullptr, 0), 1);
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 2);
  EXPECT_STREQ(held[0], L"C:\\apps\\main.kxl");
  EXPECT_STREQ(held[1], L"C:\\apps\\shared.kxl");

  // The session's list changes: the object keeps what it took until it is prepared again.
  const wchar_t* other[] = {L"D:\\other.kxl"};
  ASSERT_EQ(RtSetLibraryList(session, other, 1), 1);
  // The result pointer may be null when only the count is wanted.
  EXPECT_EQ(RtSessionObjectLibraries(object, nullptr), 2);
  ASSERT_EQ(RtSetSessionLibraries(object, nullptr, nullptr, 0), 1);  // null: the object's pool
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 1);
  EXPECT_STREQ(held[0], L"D:\\other.kxl");

  // Bad arguments: failure, the libraries as they were.
  KCPOOL stranger = KcPoolCreate(0);
  // The first path is good and the second null, so a list replaced path by path would be left half
  // changed by the refusal.
  const wchar_t* missing[] = {L"E:\\one.kxl", nullptr};
  // The calls run in order while the table is filled, so all five refusals have happened before
  // the libraries are compared below.
  const struct {
    const char* what;
    int answer;
  } refused[] = {
      {"no object", RtSetSessionLibraries(nullptr, pool, nullptr, 0)},
      {"another pool", RtSetSessionLibraries(object, stranger, nullptr, 0)},
      {"negative count", RtSetSessionLibraries(object, pool, paths, -1)},
      {"count without paths", RtSetSessionLibraries(object, pool, nullptr, 2)},
      {"a missing path", RtSetSessionLibraries(object, pool, missing, 2)},
  };
  for (const auto& r : refused) EXPECT_EQ(r.answer, 0) << r.what;
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 1);
  EXPECT_STREQ(held[0], L"D:\\other.kxl");
  // Without an object the answer is -1, not the 0 of an object without libraries, and the pointer
  // is still set to null.
  EXPECT_EQ(RtSessionObjectLibraries(nullptr, &held), -1);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(RtAttachSessionHeap(nullptr, pool), nullptr);
  EXPECT_EQ(RtSessionObjectSession(nullptr), nullptr);

  // A list of its own, copied.
  std::wstring first = L"F:\\own.kxl";
  const wchar_t* own[] = {first.c_str()};
  ASSERT_EQ(RtSetSessionLibraries(object, pool, own, 1), 1);
  first[0] = L'X';
  ASSERT_EQ(RtSessionObjectLibraries(object, &held), 1);
  EXPECT_STREQ(held[0], L"F:\\own.kxl");

  // Two objects of one session; one released before the session, one after.
  RtSessionObject* second = RtAttachSessionHeap(session, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(RtSetSessionLibraries(second, nullptr, nullptr, 0), 1);
  EXPECT_EQ(RtSessionObjectLibraries(second, nullptr), 1);
  RtReleaseSessionObject(object);
  RtSessionDestroy(session);
  // Destroying the session takes it out of the object, so the object answers null and not a dead
  // pointer. Its copied libraries stay readable.
  EXPECT_EQ(RtSessionObjectSession(second), nullptr);
  EXPECT_EQ(RtSetSessionLibraries(second, nullptr, nullptr, 0), 0) << "no session to take them from";
  ASSERT_EQ(RtSessionObjectLibraries(second, &held), 1);
  EXPECT_STREQ(held[0], L"D:\\other.kxl");
  // A list given by the caller needs no session, so this still succeeds.
  EXPECT_EQ(RtSetSessionLibraries(second, nullptr, own, 1), 1);
  RtReleaseSessionObject(second);
  RtReleaseSessionObject(nullptr);
  // The pools go last, as the first object was attached to one of them.
  KcPoolDestroy(stranger);
  KcPoolDestroy(pool);
}
