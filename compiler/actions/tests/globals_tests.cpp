// Global variables declared by a host outside a compile (cm_add_global_var).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

// Returns the full texts, with position, severity and number, so the test compares the exact
// wording. A context without an error list gives an empty vector.
std::vector<std::wstring> Messages(cm_context* context) {
  std::vector<std::wstring> texts;
  if (KCLIST list = cm_get_error_list(context))
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      texts.push_back(static_cast<const cm_error_entry*>(item)->text);
  return texts;
}

}  // namespace

// cm_add_global_var is given only the session and finds the compiler through it, while its
// messages are read from the context. The order of calls matters: a group must be current, and the
// compiler must exist.
TEST(GlobalVariables, DeclaredOnceWithAKnownType) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  const uint32_t group = RtCreateClassGroup(session, L"u_globals", nullptr);
  // No compile runs here to select a group, so the new one is made current by hand.
  RtSetCurrentGroup(session, RtGetClassGroup(session, group));
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
  ASSERT_NE(context, nullptr);

  EXPECT_EQ(cm_add_global_var(session, L"gl_count", L"long"), 1);
  EXPECT_TRUE(Messages(context).empty());
  EXPECT_EQ(cm_add_global_var(session, L"gl_count", L"long"), 0);
  EXPECT_EQ(Messages(context), std::vector<std::wstring>{L"(0001): Error       C0081: Duplicate variable: gl_count"});
  EXPECT_EQ(cm_add_global_var(session, L"gl_other", L"u_nowhere"), 0);
  // The list holds just this message although the test never clears it: the C0081 of the call
  // before is gone, so each expected list covers one call.
  EXPECT_EQ(Messages(context), std::vector<std::wstring>{L"(0001): Error       C0001: Illegal data type: u_nowhere"});
  EXPECT_EQ(cm_add_global_var(session, L"gl_text", L"string"), 1);
  // A null session is answered with 0, like any other refusal.
  EXPECT_EQ(cm_add_global_var(nullptr, L"gl_x", L"long"), 0);

  cm_terminate(context);
  // This must come before RtSessionDestroy: the session is still valid and only its compiler has
  // ended.
  EXPECT_EQ(cm_add_global_var(session, L"gl_late", L"long"), 0);  // no compiler any more
  RtSessionDestroy(session);
}
