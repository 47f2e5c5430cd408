// The source edits of a migration compile: where the ALIAS FOR clause of an external
// function goes, and that a walk back over blanks and continuations stays inside the
// block text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

// Set in the context's flags just for the duration of the compile in Migrate, and removed again
// afterwards.
constexpr uint32_t kMigrationFlag = 0x40000;

// The session and context live for a whole test, which may call Migrate more than once. Each call
// therefore uses a class name of its own, and takes away the edits and messages it caused so that
// the next call starts empty.
class MigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    context_ = cm_init_script_compiler(session_, nullptr, nullptr, &signOn, &signOff, 0);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    cm_terminate(context_);
    RtSessionDestroy(session_);
  }

  // Compiles a class and an external-functions block in a migration compile; the edits.
  std::vector<cm_source_edit> Migrate(const wchar_t* external, const wchar_t* name) {
    const uint32_t group = RtCreateClassGroup(session_, name, nullptr);
    const std::wstring cls = std::wstring(L"global type ") + name + L" from nonvisualobject\r\nend type\r\n";
    KCPOOL pool = RtSessionPool(session_);
    wchar_t* texts[2];
    const std::wstring sources[2] = {cls, std::wstring(L"type prototypes\r\n") + external + L"end prototypes\r\n"};
    // The compile takes writable text pointers, so both blocks are copied into session pool
    // memory, each with room for its terminating zero. They are freed once the compile is over.
    for (int i = 0; i < 2; ++i) {
      texts[i] = static_cast<wchar_t*>(
          KcPoolAlloc(pool, (sources[i].size() + 1) * sizeof(wchar_t), RtSessionSubPool(session_)));
      std::wmemcpy(texts[i], sources[i].c_str(), sources[i].size() + 1);
    }
    int32_t kinds[2] = {CM_BLOCK_CLASS, CM_BLOCK_EXTERNAL};
    context_->flags |= kMigrationFlag;
    EXPECT_EQ(cm_src_block_compile(context_, group, texts, kinds, 2, CM_PASS_ALL), 1);
    context_->flags &= ~kMigrationFlag;
    for (wchar_t* t : texts) KcPoolFree(pool, t);
    // Copied before the list is cleared, as the edits belong to the context.
    std::vector<cm_source_edit> edits = cm_decl(context_)->source_edits;
    cm_decl(context_)->source_edits.clear();
    messages_.clear();
    if (KCLIST list = cm_get_error_list(context_))
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        if (static_cast<const cm_error_entry*>(item)->type != CM_ERROR_HEADER)
          messages_.push_back(static_cast<const cm_error_entry*>(item)->text);
    cm_free_error_list(context_);
    return edits;
  }

  RtSession* session_ = nullptr;
  cm_context* context_ = nullptr;
  std::vector<std::wstring> messages_;
};

}  // namespace

TEST_F(MigrationTest, AliasClauseGoesAfterTheLibraryText) {
  const wchar_t external[] = L"function string GetName (long al_id) library \"names.dll\"\r\n";
  const std::vector<cm_source_edit> edits = Migrate(external, L"u_mig1");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].block, 1);
  EXPECT_EQ(edits[0].kind, 2);
  // The alias names the function with the ";Ansi" suffix, and the text begins with a blank because
  // it goes directly behind the closing quote.
  EXPECT_EQ(edits[0].new_text, L" alias for \"GetName;Ansi\"");
  const std::wstring block = std::wstring(L"type prototypes\r\n") + external;
  // The index counts from the start of the whole block, including its "type prototypes" line.
  // Cutting the block there must leave the library text as the end, with the line break still to
  // follow.
  EXPECT_EQ(block.substr(0, static_cast<size_t>(edits[0].index)),
            L"type prototypes\r\nfunction string GetName (long al_id) library \"names.dll\"");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(L"C0207: Append ALIAS FOR clause to external function 'GetName'"), std::wstring::npos);
}

TEST_F(MigrationTest, WideAliasesOfSystemLibrariesNeedNoEdit) {
  // This function has string parameters, but its declaration already has an alias for the wide
  // version. The second one, f_sum, passes and returns only longs and needs no alias either.
  EXPECT_TRUE(Migrate(L"function long MessageBoxW (long h, string t, string c, long f) library \"User32.dll\" "
                      L"alias for \"MessageBoxW\"\r\n",
                      L"u_mig2")
                  .empty());
  EXPECT_TRUE(Migrate(L"function long f_sum (long a) library \"sum.dll\"\r\n", L"u_mig3").empty());
}

// A walk back over blanks and "&" continuations stops at the start of the text, however
// far before it the position lies.
TEST(MigrationWalkBack, StaysInsideTheBlockText) {
  EXPECT_EQ(cm_walk_back_over_blanks(L" & \r\n\t", 6), 0);
  EXPECT_EQ(cm_walk_back_over_blanks(L"&&", 2), 0);
  // A negative position counts as the start of the text, and one beyond the end as the end: 400
  // becomes 4 for "ab  ", and two blanks back from there is 2.
  EXPECT_EQ(cm_walk_back_over_blanks(L"ab  ", -40), 0);
  EXPECT_EQ(cm_walk_back_over_blanks(L"ab  ", 400), 2);
  // The text has 13 characters, so 14 is first brought down to 13. The walk then passes two
  // blanks, the line break, "&" and one more blank, and stops at 7, just behind the closing quote.
  EXPECT_EQ(cm_walk_back_over_blanks(L"\"x.dll\" &\r\n  ", 14), 7);
  EXPECT_EQ(cm_walk_back_over_blanks(nullptr, 3), 0);
}
