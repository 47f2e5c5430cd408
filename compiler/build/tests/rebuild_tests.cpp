// The build driver's stages and callbacks over compile lists given by the caller: the
// progress codes of each stage in order, a callback that stops the rebuild, reports that
// are only regenerated, and the status and messages of items that fail.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "context/cm_context.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_rebuild.h"
#include "kxruntime/rt_session.h"

namespace {

struct Recorder {
  cm_rebuild_request request{};
  std::vector<std::pair<int32_t, std::wstring>> calls;
  int stopAt = -1;  // the call (counted from 0) that answers 0
};

int __stdcall Record(cm_rebuild_request* request) {
  auto* recorder = reinterpret_cast<Recorder*>(request);
  recorder->calls.emplace_back(request->code, request->entry ? request->entry : L"-");
  return static_cast<int>(recorder->calls.size()) - 1 == recorder->stopAt ? 0 : 1;
}

class Rebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    RtSetSessionMode(session, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    context = cm_init_script_compiler(session, RtSessionPool(session), nullptr, &signOn, &signOff, 0);
    ASSERT_NE(context, nullptr);
    recorder.request.callback = Record;
  }
  void TearDown() override {
    cm_terminate(context);
    RtSessionDestroy(session);
  }
  int Run(const std::vector<cm_compile_list_item>& list, int type = CM_REBUILD_FULL, int stageFlags = 3) {
    return cm_rebuild_from_compile_list(session, type, &recorder.request, &status, list.data(),
                                        static_cast<int>(list.size()), stageFlags);
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const auto& call : recorder.calls) codes.push_back(call.first);
    return codes;
  }
  RtSession* session = nullptr;
  cm_context* context = nullptr;
  Recorder recorder;
  int status = -1;
};

// Reports are never compiled in the stages; the Regenerate stage regenerates them, and
// one without a report source fails with message 764 naming it.
TEST_F(Rebuild, ReportsAreOnlyRegenerated) {
  const std::vector<cm_compile_list_item> list = {{L"Z:\\nowhere\\a.kxl", L"r_one.srd"},
                                                  {L"Z:\\nowhere\\a.kxl", L"r_two.srd"}};
  EXPECT_EQ(Run(list, CM_REBUILD_FULL, 1), 1);
  // Create Types, Stage 1, Stage 2, Regenerate, the end.
  EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
  EXPECT_EQ(recorder.calls[0].second, L"r_one.srd");
  EXPECT_EQ(status, 2);
  KCLIST errors = cm_get_error_list(context);
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(KcListCount(errors), 2u);
  const auto* first = static_cast<const cm_error_entry*>(KcListFirst(errors));
  EXPECT_NE(std::wstring(first->text).find(L"Conversion of Z:\\nowhere\\a.kxl(r_one.gvo) failed."), std::wstring::npos)
      << first->text;
  EXPECT_EQ(RtGetSessionMode(session), RT_MODE_DEVELOP);
  EXPECT_EQ(RtGetRebuildFlags(session), 0u);
}

// Stage 2 runs only for a migration or with stage flag 0; the Inconsistent stage only with
// flag 1, and its list (the run time's, empty for a session without libraries) is the one
// the Regenerate stage then goes over.
TEST_F(Rebuild, StageFlags) {
  const std::vector<cm_compile_list_item> list = {{L"Z:\\nowhere\\a.kxl", L"r_one.srd"}};
  const struct {
    int type, flags;
    std::vector<int32_t> codes;
  } cases[] = {
      {CM_REBUILD_FULL, 0, {1, 2, 4, 5}},
      {CM_REBUILD_MIGRATE, 0, {1, 2, 3, 4, 5}},
      {CM_REBUILD_INCREMENTAL, 1, {1, 2, 3, 4, 5}},
      {CM_REBUILD_FULL, 2, {1, 2, 0, 5}},
  };
  for (const auto& c : cases) {
    recorder.calls.clear();
    EXPECT_EQ(Run(list, c.type, c.flags), 1);
    EXPECT_EQ(Codes(), c.codes) << c.type << " " << c.flags;
  }
}

// A callback answering 0 ends the pass at once and no later stage runs; the session's
// mode and flags are restored.
TEST_F(Rebuild, CallbackStops) {
  const std::vector<cm_compile_list_item> list = {{L"Z:\\nowhere\\a.kxl", L"r_one.srd"},
                                                  {L"Z:\\nowhere\\a.kxl", L"r_two.srd"},
                                                  {L"Z:\\nowhere\\a.kxl", L"r_three.srd"}};
  recorder.stopAt = 4;
  EXPECT_EQ(Run(list), 0);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 1, 1, 2, 2}));
  EXPECT_EQ(RtGetSessionMode(session), RT_MODE_DEVELOP);
  EXPECT_EQ(RtGetRebuildFlags(session), 0u);
  EXPECT_EQ(context->types_only, 0);
  EXPECT_EQ(context->first_pass, 0);
}

TEST_F(Rebuild, BadArguments) {
  EXPECT_EQ(cm_rebuild_from_compile_list(nullptr, 1, nullptr, &status, nullptr, 0, 3), 0);
  EXPECT_EQ(cm_rebuild_from_compile_list(session, 1, nullptr, nullptr, nullptr, 0, 3), 0);
  EXPECT_EQ(cm_rebuild_from_compile_list(session, 1, nullptr, &status, nullptr, 2, 3), 0);
  EXPECT_EQ(cm_rebuild_application(nullptr, 1, nullptr, &status), 0);
  // No callback counts as going on; an empty list rebuilds nothing.
  EXPECT_EQ(cm_rebuild_from_compile_list(session, 1, nullptr, &status, nullptr, 0, 3), 1);
  EXPECT_EQ(status, 0);
}

}  // namespace
