// Builds of a session that the run time answers itself: p-code records, and a session
// without a compiler context; each leaves one link error.
#include "kxnativebuild.h"
#include "kxruntime/rt_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the texts, so a later build cannot change what a test compares. With no errors the range
// is empty, even if the pointer stays null.
std::vector<std::wstring> LinkErrors(RtSession* session) {
  const wchar_t* const* texts = nullptr;
  const uint32_t n = RtGetLinkErrors(session, &texts);
  return std::vector<std::wstring>(texts, texts + n);
}

TEST(BuildTest, BuildsTheRunTimeCannotMakeAnswerZeroWithALinkError) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  KX_ExeBuildRecord record{};
  record.targetPath = L"app.exe";
  struct Case {
    uint32_t machineCode;
    bool executable;
    const wchar_t* error;
  } cases[] = {
      {0, true, L"p-code executables are not built"},
      {0, false, L"p-code executables are not built"},
      {1, true, L"the session has no compiler context"},
      {1, false, L"the session has no compiler context"},
  };
  // All cases share one session. Expecting exactly one text each time also proves that a build
  // drops the errors of the build before it.
  for (const Case& c : cases) {
    record.machineCode = c.machineCode;
    const int built =
        c.executable ? RtBuildExecutable(session, &record, 0, nullptr) : RtBuildDynamicLibrary(session, &record);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(LinkErrors(session), std::vector<std::wstring>{c.error});
  }
  // A build without a record fails too, but adds no error and clears the one left by the last
  // case.
  EXPECT_EQ(RtBuildExecutable(session, nullptr, 0, nullptr), 0);
  EXPECT_TRUE(LinkErrors(session).empty());
  EXPECT_EQ(RtGetLinkErrors(nullptr, nullptr), 0u);
  RtSessionDestroy(session);
}

}  // namespace
