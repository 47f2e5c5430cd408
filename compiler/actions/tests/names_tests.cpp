// Name services: scope order of lookups, declarations, identifier conflicts and write
// rights, on a real class model.
#include "cm_action_fixture.h"
#include "context/cm_names.h"
#include "parser/gr_tokens.h"

namespace {

class NamesTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    int overflow = 0;
    member = RtDeclareClassVariable(session, group, context->current_class_id, L"x", 0x100, 0, RT_T_STRING, &overflow);
    // A global x of a global variable block.
    const uint32_t holder = RtGroupAddEntry(session, group, L"_globsrc", 2, 4, RT_NO_ENTRY, RT_NO_ENTRY, 0);
    const uint32_t id = RtDeclareClassVariable(session, group, holder, L"x", 0, 0, RT_T_DOUBLE, &overflow);
    RtRegisterGlobalVariable(session, group, L"x", 1, RT_T_DOUBLE, id);
  }
  uint32_t Find(const wchar_t* name, uint32_t* type, int* kind) {
    int status = 0;
    const uint32_t id = cm_find_variable(context, name, type, kind, nullptr, nullptr, &status);
    EXPECT_EQ(status, 1);
    return id;
  }
  uint32_t member = RT_NO_INDEX;
};

TEST_F(NamesTest, LookupsFollowTheScopeOrder) {
  uint32_t type = 0;
  int kind = -1;
  // Class scope: the member; an unknown name ends in the global lookup.
  EXPECT_EQ(Find(L"x", &type, &kind), member);
  EXPECT_EQ(kind, CM_VAR_MEMBER);
  EXPECT_EQ(type, RT_T_STRING);
  EXPECT_NE(Find(L"sqlca", &type, &kind), RT_NO_INDEX);
  EXPECT_EQ(kind, CM_VAR_GLOBAL);
  EXPECT_EQ(Find(L"nothing", &type, &kind), RT_NO_INDEX);

  // In a routine a local hides the member; ::x is the global even so.
  OpenRoutine(L"of_go");
  uint32_t flags = 0;
  ASSERT_EQ(cm_declare_variable(context, L"x", 0, RT_T_INT, &flags, nullptr, nullptr), 0u);
  EXPECT_EQ(flags & 0x1640u, 0x1640u);
  EXPECT_EQ(Find(L"x", &type, &kind), 0u);
  EXPECT_EQ(kind, CM_VAR_LOCAL);
  EXPECT_EQ(type, RT_T_INT);
  context->flags |= CM_FLAG_GLOBAL_NAME;
  EXPECT_NE(Find(L"x", &type, &kind), RT_NO_INDEX);
  EXPECT_EQ(kind, CM_VAR_GLOBAL);
  EXPECT_EQ(type, RT_T_DOUBLE);
  context->flags &= ~CM_FLAG_GLOBAL_NAME;

  // A duplicate gives no id and no message; the caller reports it.
  EXPECT_EQ(cm_declare_variable(context, L"X", 0, RT_T_INT, &flags, nullptr, nullptr), RT_NO_INDEX);
  EXPECT_TRUE(Messages().empty());

  // A table that cannot take the variable (no body is open any more) is an overflow.
  RtCompilerReset(session);
  EXPECT_EQ(cm_declare_variable(context, L"y", 0, RT_T_INT, &flags, nullptr, nullptr), RT_NO_INDEX);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0022"}));
}

TEST_F(NamesTest, ALocalHidingAGlobalIsReportedOnlyWhenInformationIsWanted) {
  OpenRoutine(L"of_go");
  struct Case {
    uint32_t flags;
    int pass;
    std::vector<std::string> messages;
  } cases[] = {
      {0, 2, {"C0146"}}, {CM_FLAG_NO_INFORMATION, 2, {}}, {0, 0, {}},  // typedefs only
  };
  for (const Case& c : cases) {
    ClearMessages();
    context->flags = c.flags;
    context->routine.pass_type = c.pass;
    cm_check_identifier_conflict(context, L"sqlca", 0, 0);
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(NamesTest, WritesToReadonlyArgumentsAndForeignPropertiesAreRefused) {
  cm_expr_entry readonlyArgument = Entry(RT_T_INT);
  readonlyArgument.arg_kind = 3;
  EXPECT_EQ(cm_check_property_write(context, &readonlyArgument), 0);

  // A privatewrite property of the ancestor, written from the descendant.
  const uint32_t parent = Type(L"u_parent", RT_SYS_NONVISUALOBJECT);
  RtSetAncestor(session, group, own, parent);
  cm_expr_entry property = Entry(RT_T_INT);
  property.ref_kind = 39;
  property.var_class = parent;
  property.var_group = RtGroupId(group);
  property.access = 1 | (1 << 6);
  EXPECT_EQ(cm_check_property_write(context, &property), 0);
  property.access = 0;  // no write restriction
  EXPECT_EQ(cm_check_property_write(context, &property), 1);
  property.var_class = own;  // its own class may write it
  property.access = 1 | (1 << 6);
  EXPECT_EQ(cm_check_property_write(context, &property), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0145", "C0143"}));
}

TEST_F(NamesTest, TypesOfOtherGroupsAreImportedAndStorageClassesFollowTheType) {
  RtClassGroup* other = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_lib", nullptr));
  int overflow = 0;
  const uint32_t lib = RtDeclareType(session, other, L"u_lib", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  int status = 0;
  const uint32_t here = cm_find_type(context, L"u_lib", 2, &status);
  EXPECT_EQ(status, 1);
  ASSERT_NE(here, RT_NO_ENTRY);
  EXPECT_EQ(cm_import_class_ref(context, RtGroupId(other), lib, 2, &status), here);
  EXPECT_EQ(cm_find_type(context, L"nothing", 2, &status), RT_NO_ENTRY);

  const uint32_t color = Type(L"color", RT_NO_ENTRY, 1);
  struct Case {
    uint32_t type;
    int storage;
  } cases[] = {{RT_T_INT, 1},     {RT_T_REAL, 2}, {RT_T_STRING, 3}, {RT_T_CURSOR, 4},
               {RT_T_LONGPTR, 6}, {RT_T_LONG, 7}, {color, 1},       {here, 3}};
  for (const Case& c : cases) EXPECT_EQ(cm_type_storage_class(context, c.type), c.storage) << c.type;
  EXPECT_EQ(cm_type_element_flags(context, RT_T_DECIMAL), 31);
  EXPECT_EQ(cm_type_element_flags(context, here), 0);
  EXPECT_EQ(cm_type_element_flags(context, color), 1);

  // Constants are pooled once.
  const wchar_t text[] = L"abc";
  const uint32_t first = cm_add_constant(context, group, text, 0, 1, sizeof text, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(cm_add_constant(context, group, text, 0, 1, sizeof text, &status), first);
}

TEST_F(NamesTest, CursorsAreHiddenVariablesWithTheirDescriptor) {
  int status = 0;
  const char descriptor[64] = "select";
  const uint32_t constant = cm_add_constant(context, group, descriptor, 3, 1, sizeof descriptor, &status);
  ASSERT_EQ(status, 1);
  // In an instance-variable block the cursor is a member of the class.
  context->block_kind = 8;
  ASSERT_EQ(cm_declare_cursor_object(context, L"c_emp", RT_T_CURSOR, constant), 1);
  RtClassGroup* found = nullptr;
  auto* record = static_cast<RtVariableRecord*>(cm_find_cursor_object(context, L"c_emp", nullptr, &found));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(found, group);
  EXPECT_EQ(record->constant, constant);
  EXPECT_EQ(record->type, RT_T_CURSOR);
  // The name is never one source could write.
  uint32_t type = 0;
  int kind = 0;
  EXPECT_EQ(Find(L"c_emp", &type, &kind), RT_NO_INDEX);
  EXPECT_EQ(cm_find_cursor_object(context, L"c_other", nullptr, &found), nullptr);
}

TEST_F(NamesTest, TokenNamesAndReservedWords) {
  EXPECT_STREQ(cm_token_name(context, TK_IDENTIFIER), L"IDENTIFIER");
  EXPECT_STREQ(cm_token_name(context, TK_BRANCH4 + 1), L"");
  EXPECT_EQ(cm_is_word_reserved(nullptr, L"IF"), 1);
  EXPECT_EQ(cm_is_word_reserved(context, L"u_test"), 0);
}

}  // namespace
