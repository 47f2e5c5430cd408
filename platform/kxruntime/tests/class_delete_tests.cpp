// Deleting a library object's class: its compiled and source entries leave the library
// file; a class a holder keeps stays with its entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

// Each test gets its own library file with a few objects and a session whose list holds only that
// library. The entries carry a single byte, because the tests ask only whether they are present.
class ClassDeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    library = std::wstring(base) + L"rt_delete_" + std::to_wstring(GetCurrentProcessId()) + L".kxl";
    DeleteFileW(library.c_str());
    ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
    // Three objects come as pairs of a compiled and a source entry; w_other is the bystander that
    // a delete must leave alone.
    for (const wchar_t* name :
         {L"w_main.win", L"w_main.srw", L"u_held.udo", L"u_held.sru", L"x_proxy.xxy", L"x_proxy.srx", L"w_other.win"})
      Put(name);
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    const wchar_t* list[] = {library.c_str()};
    ASSERT_EQ(RtSetLibraryList(session, list, 1), 1);
  }
  void TearDown() override {
    RtSessionDestroy(session);
    DeleteFileW(library.c_str());
  }
  void Put(const wchar_t* name) {
    KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(KcLibEntryOpen(handle, name, KC_LIB_WRITE, nullptr), 0);
    ASSERT_GE(KcLibEntryWrite(handle, "x", 1), 0);
    KcLibEntryClose(handle);
    KcLibClose(handle);
  }
  bool Has(const wchar_t* name) { return KcLibEntryPresent(nullptr, library.c_str(), name) == 0; }

  std::wstring library;
  RtSession* session = nullptr;
};

TEST_F(ClassDeleteTest, TheCompiledAndSourceEntriesGo) {
  // The object is named without an extension; the type code in the last argument decides which
  // entries belong to it, here .win and .srw.
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"w_main", RT_SYS_WINDOW), 1);
  EXPECT_FALSE(Has(L"w_main.win"));
  EXPECT_FALSE(Has(L"w_main.srw"));
  // Only the named object goes, not others of the same kind.
  EXPECT_TRUE(Has(L"w_other.win"));
  // Gone already: nothing to delete.
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"w_main", RT_SYS_WINDOW), 0);
}

TEST_F(ClassDeleteTest, AProxyHasTheEntriesOfANonVisualObject) {
  // This type code leads to the extensions .xxy and .srx.
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"x_proxy", 16602), 1);
  EXPECT_FALSE(Has(L"x_proxy.xxy"));
  EXPECT_FALSE(Has(L"x_proxy.srx"));
}

TEST_F(ClassDeleteTest, AHeldClassStays) {
  const uint32_t id = RtNewClassId(session, library.c_str(), L"u_held");
  ASSERT_NE(id, static_cast<uint32_t>(RT_NO_GROUP));
  ASSERT_EQ(RtHoldClass(session, id, 1), 1);
  // The refusal covers the object as a whole: neither of its two entries may be gone afterwards.
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"u_held", RT_SYS_USEROBJECT), 0);
  EXPECT_TRUE(Has(L"u_held.udo"));
  EXPECT_TRUE(Has(L"u_held.sru"));
  // The answer is the number of holds left. At 0 the same delete goes through, which shows that
  // the hold alone had blocked it.
  ASSERT_EQ(RtHoldClass(session, id, 0), 0);
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"u_held", RT_SYS_USEROBJECT), 1);
  EXPECT_FALSE(Has(L"u_held.udo"));
}

TEST_F(ClassDeleteTest, BadArgumentsDeleteNothing) {
  // Each call here spoils one argument of a delete that would otherwise work: the type code, the
  // session, the library, the name, and last a library path with no file behind it.
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"w_main", 12345), 0);
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, nullptr, library.c_str(), L"w_main", RT_SYS_WINDOW), 0);
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, nullptr, L"w_main", RT_SYS_WINDOW), 0);
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, library.c_str(), L"", RT_SYS_WINDOW), 0);
  EXPECT_EQ(RtDeleteClassFromLibrary(nullptr, session, (library + L".missing").c_str(), L"w_main", RT_SYS_WINDOW), 0);
  // Checked once at the end, as none of the refused calls may have removed either entry.
  EXPECT_TRUE(Has(L"w_main.win"));
  EXPECT_TRUE(Has(L"w_main.srw"));
}

}  // namespace
