#include "kxruntime/rt_frame.h"
#include "kxruntime/rt_session.h"
#include "kxruntime/rt_typedefs.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(RtSetSessionMode(session, RT_MODE_DEVELOP), RT_MODE_RUN);
  EXPECT_EQ(RtSetSessionMode(session, RT_MODE_COMPILE), RT_MODE_DEVELOP);
  EXPECT_EQ(RtSetSessionMode(session, 4), -1);
  EXPECT_EQ(RtGetSessionMode(session), RT_MODE_COMPILE);
  EXPECT_EQ(RtSetSessionMode(nullptr, 3), -1);

  int compiler = 0;
  EXPECT_EQ(RtGetSessionCompiler(session), nullptr);
  RtSetSessionCompiler(session, &compiler);
  EXPECT_EQ(RtGetSessionCompiler(session), &compiler);
  RtSetReason(session, RT_REASON_SCAN);
  EXPECT_EQ(RtGetReason(session), static_cast<uint32_t>(RT_REASON_SCAN));
  RtCompilerReset(session);
  RtCompilerReset(session);
  EXPECT_EQ(RtCompilerResetCount(session), 2u);
  RtSessionDestroy(session);
}

TEST(SessionTest, LibraryListIsCopiedAndHandedOutInOneBlock) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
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
  EXPECT_EQ(list[2], nullptr);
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
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"no_such_runtime.dll", L"_typedef.grp", 0), 0);
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"kxruntime.dll", L"other.grp", 0), 0);
  EXPECT_EQ(RtLoadSystemTypedefs(session, L"kxruntime.dll", L"_typedef.grp", 0), 1);
  EXPECT_EQ(RtSystemTypedefsReady(session), 0);
  RtSystemTypedefsLoaded(session);
  EXPECT_EQ(RtSystemTypedefsReady(session), 1);
  EXPECT_EQ(RtLoadSystemTypedefs(session, nullptr, L"_typedef.grp", 0), 2);

  const uint32_t userObject = RtFindSystemType(session, L"UserObject");
  ASSERT_NE(userObject, static_cast<uint32_t>(RT_NO_ENTRY));
  EXPECT_STREQ(RtSystemTypeName(session, userObject), L"userobject");
  // The ancestor chain ends at the root.
  uint32_t type = RtFindSystemType(session, L"nullobjecterror");
  int depth = 0;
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
  RtScopeState read{};
  RtGetScopeState(session, &read);
  EXPECT_EQ(read.scope, &scope);
  EXPECT_EQ(read.words[4], 5u);
  RtSessionDestroy(session);
}
