// Copying and moving a library object's class: its compiled and source entries reach the
// destination library; a move leaves the source without them only when both were copied,
// and a class a holder keeps is not moved.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

// Gives each test two fresh library files, source and destination, and a session that lists both.
// Every helper opens the file by its path and closes it again, so the tests see what was really
// written.
class ClassCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test processes that run at the same time from sharing files.
    const std::wstring stem = std::wstring(base) + L"rt_copy_" + std::to_wstring(GetCurrentProcessId());
    source = stem + L"_a.kxl";
    destination = stem + L"_b.kxl";
    for (const std::wstring* path : {&source, &destination}) {
      // Removes what an interrupted run may have left; the file is normally absent, so the result
      // is not checked.
      DeleteFileW(path->c_str());
      ASSERT_EQ(KcLibCreate(nullptr, path->c_str(), nullptr), 0);
    }
    // Two objects have a compiled and a source entry; s_only has just its source.
    for (const wchar_t* name : {L"w_main.win", L"w_main.srw", L"u_held.udo", L"u_held.sru", L"s_only.srs"})
      Put(source, name, "new");
    // The destination starts with an older source of w_main, so a copy has something to replace
    // and the body shows whether it did.
    Put(destination, L"w_main.srw", "old");
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    const wchar_t* list[] = {source.c_str(), destination.c_str()};
    ASSERT_EQ(RtSetLibraryList(session, list, 2), 1);
  }
  void TearDown() override {
    RtSessionDestroy(session);
    DeleteFileW(source.c_str());
    DeleteFileW(destination.c_str());
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded.
  static void Put(const std::wstring& library, const wchar_t* name, const char* body) {
    KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(KcLibEntryOpen(handle, name, KC_LIB_WRITE, nullptr), 0);
    ASSERT_GE(KcLibEntryWrite(handle, body, static_cast<uint32_t>(strlen(body))), 0);
    KcLibEntryClose(handle);
    KcLibClose(handle);
  }
  static bool Has(const std::wstring& library, const wchar_t* name) {
    // The library call answers 0 when the entry is there.
    return KcLibEntryPresent(nullptr, library.c_str(), name) == 0;
  }
  // Reads at most 64 bytes, plenty for the three-letter bodies used here. A library or entry that
  // cannot be opened gives an empty text.
  static std::string Body(const std::wstring& library, const wchar_t* name) {
    KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
    if (!handle) return "";
    std::string text;
    if (KcLibEntryOpen(handle, name, KC_LIB_READ, nullptr) == 0) {
      char buffer[64] = {};
      const int read = KcLibEntryRead(handle, buffer, sizeof buffer);
      if (read > 0) text.assign(buffer, static_cast<size_t>(read));
      KcLibEntryClose(handle);
    }
    KcLibClose(handle);
    return text;
  }

  std::wstring source, destination;
  RtSession* session = nullptr;
};

TEST_F(ClassCopyTest, ACopyWritesBothEntriesAndKeepsTheSource) {
  EXPECT_EQ(RtCopyClassEntry(session, L"w_main.win", source.c_str(), destination.c_str()), 1);
  EXPECT_TRUE(Has(destination, L"w_main.win"));
  // "new" instead of "old" shows that the entry was overwritten, not merely found in place.
  EXPECT_EQ(Body(destination, L"w_main.srw"), "new");
  EXPECT_TRUE(Has(source, L"w_main.win"));
  EXPECT_TRUE(Has(source, L"w_main.srw"));
}

TEST_F(ClassCopyTest, AMoveLeavesTheSourceWithout) {
  EXPECT_EQ(RtMoveClassEntry(session, L"w_main.win", source.c_str(), destination.c_str()), 1);
  EXPECT_TRUE(Has(destination, L"w_main.win"));
  EXPECT_TRUE(Has(destination, L"w_main.srw"));
  EXPECT_FALSE(Has(source, L"w_main.win"));
  EXPECT_FALSE(Has(source, L"w_main.srw"));
  // A source-only object moves its source.
  EXPECT_EQ(RtMoveClassEntry(session, L"s_only.str", source.c_str(), destination.c_str()), 1);
  // The object was named with the compiled extension .str although no such entry exists; its
  // source .srs is found from that name.
  EXPECT_TRUE(Has(destination, L"s_only.srs"));
  EXPECT_FALSE(Has(source, L"s_only.srs"));
}

TEST_F(ClassCopyTest, AHeldClassIsNotMovedButCopied) {
  // The hold is placed on a class id, so the class must first be made known to the session under
  // its library and name.
  const uint32_t id = RtNewClassId(session, source.c_str(), L"u_held");
  ASSERT_NE(id, static_cast<uint32_t>(RT_NO_GROUP));
  ASSERT_EQ(RtHoldClass(session, id, 1), 1);
  EXPECT_EQ(RtMoveClassEntry(session, L"u_held.udo", source.c_str(), destination.c_str()), 0);
  EXPECT_TRUE(Has(source, L"u_held.udo"));
  EXPECT_FALSE(Has(destination, L"u_held.udo"));
  // The same hold that stopped the move does not stop a copy, since a copy takes nothing away from
  // the source.
  EXPECT_EQ(RtCopyClassEntry(session, L"u_held.udo", source.c_str(), destination.c_str()), 1);
  EXPECT_TRUE(Has(destination, L"u_held.sru"));
  RtHoldClass(session, id, 0);
}

TEST_F(ClassCopyTest, AFailedCopyDeletesNothing) {
  // The destination cannot be written: the move keeps both entries in the source.
  const std::wstring missing = source + L".none\\x.kxl";
  // The path leads into a folder that does not exist, so no library can be opened there.
  EXPECT_EQ(RtMoveClassEntry(session, L"w_main.win", source.c_str(), missing.c_str()), 0);
  EXPECT_TRUE(Has(source, L"w_main.win"));
  EXPECT_TRUE(Has(source, L"w_main.srw"));
}

// The refusals are an object that is not in the source, an extension that does not fit, a move
// onto the same library, and null arguments.
TEST_F(ClassCopyTest, RefusedArguments) {
  EXPECT_EQ(RtCopyClassEntry(session, L"w_none.win", source.c_str(), destination.c_str()), 0);
  EXPECT_EQ(RtCopyClassEntry(session, L"w_main.gvo", source.c_str(), destination.c_str()), 0);
  EXPECT_EQ(RtMoveClassEntry(session, L"w_main.win", source.c_str(), source.c_str()), 0);
  // A move onto itself must be refused before anything is deleted, or the object's only copy would
  // be lost.
  EXPECT_TRUE(Has(source, L"w_main.win"));
  EXPECT_EQ(RtCopyClassEntry(nullptr, L"w_main.win", source.c_str(), destination.c_str()), 0);
  EXPECT_EQ(RtCopyClassEntry(session, nullptr, source.c_str(), destination.c_str()), 0);
  EXPECT_EQ(RtCopyClassEntry(session, L"w_main.win", source.c_str(), nullptr), 0);
}

}  // namespace
