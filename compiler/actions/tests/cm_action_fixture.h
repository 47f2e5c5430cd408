// A compiler context in a session with a class group whose own class is declared, for the
// tests of the grammar actions and their services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

// Each test gets a fresh session, class group and compiler context, since the test framework
// builds a new fixture object per test. SetUp makes them in order of dependence, and TearDown ends
// the context before the session it was created in. The helpers all work on these members, so they
// can be called only after SetUp.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    RtSetSessionMode(session, RT_MODE_DEVELOP);
    // RtCreateClassGroup returns an id, which RtGetClassGroup turns into the pointer that the
    // declaring calls take.
    group = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_test", nullptr));
    context = cm_init_script_compiler(session, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(context, nullptr);
    context->current_group = group;
    own = Type(L"u_test", RT_SYS_NONVISUALOBJECT);
    // Type returns a full type id; the context wants the bare class index, so the other bits are
    // masked off.
    context->current_class_id = static_cast<uint16_t>(own & RT_TYPE_INDEX_MASK);
  }
  void TearDown() override {
    cm_terminate(context);
    RtSessionDestroy(session);
  }

  // The tests pass a parent with kind 0 for a class, and RT_NO_ENTRY with kind 1 for an
  // enumeration.
  uint32_t Type(const wchar_t* name, uint32_t parent, int kind = 0) {
    int overflow = 0;
    return RtDeclareType(session, group, name, 2, kind, parent, RT_NO_ENTRY, 0, &overflow);
  }
  // Opens a routine of the current class: declarations go to its locals.
  void OpenRoutine(const wchar_t* name) {
    RtRoutineDecl decl{};
    decl.name = name;
    decl.event_token = RT_NO_INDEX;
    int status = 0;
    const uint32_t script = RtDeclareRoutine(session, group, context->current_class_id, &decl, &status);
    RtAttachScriptBody(session, group, context->current_class_id, script,
                       RtCreateScriptBody(session, group, context->current_class_id, script));
    ASSERT_NE(RtOpenScriptBody(session, group, context->current_class_id, script), nullptr);
    cm_set_routine_scope(context);
  }
  // The message numbers of the error list ("C0032" ...), in order.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    if (KCLIST list = cm_get_error_list(context))
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const std::wstring text = static_cast<cm_error_entry*>(item)->text;
        // The number is the five characters after the blank: "Error       C0081: Duplicate" gives
        // "C0081". A text without " C" adds an empty string, so the result still has one item per
        // message.
        const size_t at = text.find(L" C");
        out.emplace_back(at == std::wstring::npos ? std::string()
                                                  : std::string(text.begin() + at + 1, text.begin() + at + 6));
      }
    return out;
  }
  void ClearMessages() { cm_free_error_list(context); }
  // Describes a plain value: zeroing leaves it neither lvalue nor read-only, while the fields
  // whose "none" is a named constant are set explicitly.
  cm_expr_entry Entry(uint32_t type, uint32_t isArray = 0) {
    cm_expr_entry e{};
    e.type = type;
    e.group = RtGroupId(group);
    e.is_array = isArray;
    e.var_class = RT_NO_ENTRY;
    e.var_index = RT_NO_INDEX;
    e.last_op = CM_OP_NONE;
    return e;
  }

  RtSession* session = nullptr;
  RtClassGroup* group = nullptr;
  cm_context* context = nullptr;
  uint32_t own = RT_NO_ENTRY;
};
