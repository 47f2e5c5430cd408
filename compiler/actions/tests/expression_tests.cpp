// The expression stack, its checked pops, expression contexts and code blocks, through
// the grammar actions that use them.
#include "cm_action_fixture.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "gr_actions.h"

namespace {

using ExpressionTest = ActionTest;

// Every one of these calls must fail on an empty stack and report C0032 itself, the peek included,
// hence four messages for four calls.
TEST_F(ExpressionTest, EmptyStackReportsAndFailsTheAction) {
  // Without the check these read below the stack.
  EXPECT_EQ(cm_expr_pop(context), nullptr);
  EXPECT_EQ(cm_expr_peek(context, 0), nullptr);
  EXPECT_EQ(cm_expr_end(context), 0);
  EXPECT_EQ(cm_expr_add(context), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0032", "C0032", "C0032", "C0032"}));

  ASSERT_EQ(cm_push_long_constant(context, 5), 1);
  EXPECT_EQ(cm_expr_add(context), 0);  // one operand is not enough either
  // The failed addition has still taken its one operand, so the stack is empty again.
  EXPECT_EQ(cm_expr_depth(context), 0);
}

TEST_F(ExpressionTest, OperatorsAndLiteralsPushTheirTypes) {
  // The right operand is always the double 2.5, so arithmetic on an int or a long gives a double,
  // while comparisons give a boolean whatever their operands are.
  struct Case {
    int (*left)(cm_context*, int32_t);
    int (*op)(cm_context*);
    uint32_t type;
  } cases[] = {
      {cm_push_int_constant, cm_expr_add, RT_T_DOUBLE}, {cm_push_long_constant, cm_expr_mult, RT_T_DOUBLE},
      {cm_push_int_constant, cm_expr_eq, RT_T_BOOLEAN}, {cm_push_long_constant, cm_expr_le, RT_T_BOOLEAN},
      {cm_push_int_constant, cm_expr_div, RT_T_DOUBLE},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.left(context, 1), 1);
    ASSERT_EQ(cm_push_double_constant(context, 2.5), 1);
    ASSERT_EQ(c.op(context), 1);
    // Taking the result off also empties the stack for the next case.
    EXPECT_EQ(cm_expr_pop(context)->type, c.type);
  }
  // and / or take booleans only.
  ASSERT_EQ(cm_push_long_constant(context, 1), 1);
  ASSERT_EQ(cm_expr_true(context), 1);
  EXPECT_EQ(cm_expr_and(context), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0013"}));
  ClearMessages();
  // A finished expression is handed over in the last-expression entry.
  ASSERT_EQ(cm_expr_true(context), 1);
  ASSERT_EQ(cm_expr_not(context), 1);
  ASSERT_EQ(cm_expr_end(context), 1);
  EXPECT_EQ(cm_last_expr(context)->type, RT_T_BOOLEAN);
  EXPECT_EQ(cm_expr_depth(context), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ExpressionTest, AssignmentTargetOfAnLvalueIsNotPopped) {
  // Set by hand in place of a pushed lvalue; the actions below look at the count.
  context->lvalue_count = 1;
  ASSERT_EQ(cm_push_int_constant(context, 1), 1);
  ASSERT_EQ(cm_assignlhs_expr(context), 1);
  // Ending the expression normally takes its entry off. Here the entry stays as the target of the
  // assignment, so the depth remains 1 and assignment_target is 0 afterwards.
  EXPECT_EQ(cm_expr_end(context), 1);
  EXPECT_EQ(cm_expr_depth(context), 1);
  EXPECT_EQ(context->assignment_target, 0);
}

TEST_F(ExpressionTest, SqlHostVariablesMustBeVariables) {
  // A writable variable passes. Of the values that are no lvalue, the read-only one gets a message
  // of its own.
  struct Case {
    uint32_t isLvalue, isReadonly;
    std::vector<std::string> messages;
  } cases[] = {
      {1, 0, {}},
      {0, 1, {"C0189"}},  // a constant
      {0, 0, {"C0127"}},  // no variable at all
  };
  for (const Case& c : cases) {
    ClearMessages();
    cm_expr_entry e = Entry(RT_T_LONG);
    e.is_lvalue = c.isLvalue;
    e.is_readonly = c.isReadonly;
    ASSERT_EQ(cm_expr_push_entry(context, &e), 1);
    // A case without expected messages must succeed, and one with a message must fail, so the
    // table needs no result column.
    EXPECT_EQ(cm_expr_end_sql(context), c.messages.empty() ? 1 : 0);
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(ExpressionTest, NestedContextOfAnLvalueCompilesIntoItsOwnBlock) {
  // The pending lvalue is what makes cm_push_expr_context open a separate code block.
  context->lvalue_count = 1;
  ASSERT_NE(cm_push_code_block(context), nullptr);
  void* outer = context->current_code_block;
  ASSERT_EQ(cm_push_expr_context(context), 1);
  EXPECT_NE(context->current_code_block, outer);
  // The nested context starts without lvalues. Popping it brings back both the outer block and the
  // outer count of 1.
  EXPECT_EQ(context->lvalue_count, 0);
  EXPECT_EQ(cm_expr_context_depth(context), 1);
  ASSERT_EQ(cm_pop_expr_context(context), 1);
  EXPECT_EQ(context->current_code_block, outer);
  EXPECT_EQ(context->lvalue_count, 1);

  // A failed statement leaves no code block behind.
  ASSERT_NE(cm_push_code_block(context), nullptr);
  EXPECT_EQ(cm_recover(context), 1);
  EXPECT_EQ(context->code_block_count, 0);
  // With nothing left to pop, each of the two calls fails and reports C0032.
  EXPECT_EQ(cm_pop_code_block(context), 0);
  EXPECT_EQ(cm_pop_expr_context(context), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0032", "C0032"}));
}

TEST_F(ExpressionTest, LvaluesAndNamesAreStackedPerExpressionContext) {
  cm_lvalue_item item{{1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_EQ(cm_push_lvalue(context, &item), 1);
  ASSERT_EQ(cm_push_name(context, nullptr, nullptr), 1);
  ASSERT_EQ(cm_push_expr_context(context), 1);  // with an lvalue: a block of its own
  EXPECT_EQ(context->lvalue_count, 0);
  // The outer lvalue and name are out of reach in the nested context: both pops return null and
  // report, yet neither item is lost.
  EXPECT_EQ(cm_pop_lvalue(context), nullptr);
  EXPECT_EQ(cm_pop_name(context, nullptr), nullptr);
  ASSERT_EQ(cm_pop_expr_context(context), 1);
  ASSERT_NE(cm_top_lvalue(context), nullptr);
  // Looking at the top did not remove the item, so the pop still finds it. The last of its eight
  // words shows that it came back whole.
  EXPECT_EQ(cm_pop_lvalue(context)->words[7], 8u);
  // The name pushed first is still there, untouched by the failed pop in the nested context.
  EXPECT_EQ(context->text_array_count, 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0032", "C0032"}));
}

TEST_F(ExpressionTest, ContextsKeepTheirOwnEntries) {
  // The last expression belongs to its context, not to the module.
  cm_context* second = cm_init_script_compiler(session, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(cm_push_int_constant(context, 1), 1);
  ASSERT_EQ(cm_expr_end(context), 1);
  EXPECT_EQ(cm_last_expr(second)->type, 0u);
  EXPECT_EQ(cm_expr_depth(second), 0);
  cm_terminate(second);
  // The session is pointed back at the fixture's context, which TearDown still has to end.
  RtSetSessionCompiler(session, context);
  EXPECT_EQ(cm_last_expr(context)->type, RT_T_INT);
}

}  // namespace
