// Array bounds of declarations, subscripts and array lists, through their grammar actions
// with the constants taken from the parser's value queue as in a parse.
#include "cm_action_fixture.h"
#include "context/cm_arrays.h"
#include "gr_actions.h"
#include "parser/gr_parser.h"

namespace {

// The helpers replay what a parse does: a constant is put into the parser, cm_simple_positive_int
// takes it, and a bound action then uses it. Bounds gather in the context from cm_begin_subs until
// cm_arraydef turns them into a bounds object, so these calls have to keep that order. List
// elements travel through the last-expression entry instead.
class ArraysTest : public ActionTest {
 protected:
  // A failed assertion here leaves only this helper, not the calling test, which goes on with the
  // next action.
  void Integer(int32_t value) {
    gr_set_lex_integer(context->parser, value);
    ASSERT_EQ(cm_simple_positive_int(context), 1);
  }
  // Collects "[...]" bounds given as (lower or 0 for none, upper) pairs.
  int Collect(std::initializer_list<std::pair<int, int>> dims) {
    // With no pairs this result is what the caller gets, so an empty list stands for a[] and
    // collects nothing.
    int result = cm_begin_subs(context);
    for (auto [lower, upper] : dims) {
      if (lower) {
        Integer(lower);
        cm_lower_subscript(context);
      }
      Integer(upper);
      // The value of the last pair is the one returned, so a refusal shows in the result only if
      // it concerns that pair, as with the single {5, 1}.
      result = cm_upper_subscript(context);
    }
    return result;
  }
  // Flattens the bounds to lower, upper for each dimension in turn: a[2, 3] gives 1, 2, 1, 3, as a
  // missing lower bound counts as 1.
  std::vector<int32_t> Pairs(const void* bounds) {
    std::vector<int32_t> out;
    for (uint32_t d = 0; d < RtBoundsDimensions(bounds); ++d) {
      int32_t lower = 0, upper = 0;
      RtBoundsPair(bounds, d, &lower, &upper);
      out.push_back(lower);
      out.push_back(upper);
    }
    return out;
  }
  // An array-list element as the grammar hands it over.
  int Element(uint32_t type, uint32_t isArray = 0, uint32_t groupId = RT_NO_GROUP) {
    cm_expr_entry e = Entry(type, isArray);
    // Without an explicit group the element keeps the fixture's own group, which Entry has filled
    // in.
    if (groupId != RT_NO_GROUP) e.group = groupId;
    cm_set_last_expr(context, &e);
    int result = cm_arraylist_arg(context);
    // The first element has nothing below it on the stack to be matched with, so the second action
    // runs from the second element on.
    if (result == 1 && cm_expr_depth(context) > 1) result = cm_arraylist_arg_process(context);
    return result;
  }
};

TEST_F(ArraysTest, DeclarationBoundsKinds) {
  // Expected kinds: 0 without bounds, 1 for one dimension with just an upper bound, 2 once a lower
  // bound is written or there are several dimensions. Even a[] reports one pair, 0 and 0.
  struct Case {
    std::initializer_list<std::pair<int, int>> dims;
    int kind;
    std::vector<int32_t> pairs;
  } cases[] = {
      {{{0, 10}}, 1, {1, 10}},              // a[10]
      {{}, 0, {0, 0}},                      // a[]
      {{{2, 3}}, 2, {2, 3}},                // a[2 to 3]
      {{{0, 2}, {0, 3}}, 2, {1, 2, 1, 3}},  // a[2, 3]
  };
  // a[0 to 9] needs a lower bound of 0, which the table's 0 means "none" for.
  ASSERT_EQ(cm_begin_subs(context), 1);
  Integer(0);
  cm_lower_subscript(context);
  Integer(9);
  ASSERT_EQ(cm_upper_subscript(context), 1);
  void* bounds = nullptr;
  ASSERT_EQ(cm_arraydef(context, &bounds), 1);
  EXPECT_EQ(RtBoundsKind(bounds), 2);
  EXPECT_EQ(Pairs(bounds), (std::vector<int32_t>{0, 9}));

  for (const Case& c : cases) {
    Collect(c.dims);
    ASSERT_EQ(cm_arraydef(context, &bounds), 1);
    EXPECT_EQ(RtBoundsKind(bounds), c.kind);
    EXPECT_EQ(Pairs(bounds), c.pairs);
  }
  // Nothing has been reported up to here, so the single C0074 below comes from the refused bounds
  // alone.
  EXPECT_TRUE(Messages().empty());

  // a[5 to 1] is refused and leaves nothing collected.
  EXPECT_EQ(Collect({{5, 1}}), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0074"}));
  ASSERT_EQ(cm_arraydef(context, &bounds), 1);
  EXPECT_EQ(RtBoundsKind(bounds), 0);
}

TEST_F(ArraysTest, SubscriptsMustBeIntegers) {
  struct Case {
    uint32_t type, isArray;
    int result;
  } cases[] = {{RT_T_INT, 0, 1}, {RT_T_LONG, 0, 1}, {RT_T_ANY, 0, 1}, {RT_T_STRING, 0, 0}, {RT_T_INT, 1, 0}};
  ASSERT_EQ(cm_begin_array_subs(context), 1);
  for (const Case& c : cases) {
    cm_expr_entry e = Entry(c.type, c.isArray);
    ASSERT_EQ(cm_expr_push_entry(context, &e), 1);
    // The check leaves the entry on the stack, also when it refuses it; cm_expr_end then takes it
    // off and cm_add_array_sub records it.
    EXPECT_EQ(cm_subscript_check(context), c.result) << c.type;
    ASSERT_EQ(cm_expr_end(context), 1);
    ASSERT_EQ(cm_add_array_sub(context), 1);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C0002", "C0002"}));
  // Refused subscripts are recorded too, so all five cases count, and index 4 is the int array of
  // the last case.
  EXPECT_EQ(cm_subscript_count(context), 5);
  EXPECT_EQ(cm_subscript_at(context, 4)->flags & CM_SUBSCRIPT_ARRAY, CM_SUBSCRIPT_ARRAY);
}

TEST_F(ArraysTest, ArrayListElementsMeetInOneType) {
  // Two classes under one parent, and two enumerations (kind 1) without a parent, so that the
  // first pair has a common ancestor and the second has none.
  const uint32_t base = Type(L"u_base", RT_SYS_NONVISUALOBJECT);
  const uint32_t left = Type(L"u_left", base);
  const uint32_t right = Type(L"u_right", base);
  const uint32_t color = Type(L"color", RT_NO_ENTRY, 1);
  const uint32_t shade = Type(L"shade", RT_NO_ENTRY, 1);
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> elements;  // type, array flag
    uint32_t type;                                        // the list's type, 0 when refused
    std::vector<std::string> messages;
  } cases[] = {
      {{{RT_T_LONG, 0}, {RT_T_DOUBLE, 0}}, RT_T_DOUBLE, {}},  // {1, 2.5}
      {{{RT_T_LONG, 0}, {RT_T_STRING, 0}}, 0, {"C0090"}},     // {1, "a"}
      {{{left, 0}, {right, 0}}, base, {}},                    // siblings: their ancestor
      {{{color, 0}, {shade, 0}}, 0, {"C0090"}},               // unrelated enumerations
      {{{RT_T_LONG, 1}, {RT_T_LONG, 0}}, 0, {"C0010"}},       // an array inside
  };
  for (const Case& c : cases) {
    ClearMessages();
    ASSERT_EQ(cm_init_arraylist(context), 1);
    int result = 1;
    for (auto [type, isArray] : c.elements) {
      // Stops at the first refusal, so a refused list adds exactly one message.
      if (result != 1) break;
      result = Element(type, isArray);
      if (result == 1) result = cm_add_exprarg(context);
    }
    if (result == 1) {
      // The collected elements become a single array entry. Its bounds are of kind 1, the same as
      // a declaration with just an upper bound.
      EXPECT_EQ(cm_expr_arraylist(context), 1);
      const cm_expr_entry* list = cm_expr_pop(context);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->type, c.type);
      EXPECT_EQ(list->is_array, 1u);
      EXPECT_EQ(RtBoundsKind(list->bounds), 1);
    } else {
      EXPECT_EQ(c.type, 0u);
      // Entries left over from a refused list would raise the depth, and the first element of the
      // next case would then be matched against them.
      cm_expr_stack_reset(context);
    }
    EXPECT_EQ(Messages(), c.messages);
  }
}

}  // namespace
