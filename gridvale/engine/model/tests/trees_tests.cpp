// Expression-tree helpers: freeing shared subtrees once, copying, comparing,
// collecting, and the display text of values and computed fields.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "expr/eval.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_list.h"
#include "model/tests/rows_fixture.h"
#include "rowstore/value_format.h"

namespace {

using namespace rowstest;

class Trees : public RowsFixture {
 protected:
  void SetUp() override { Open(L"memory"); }
  GVExprNode* Parse(const wchar_t* text, uint16_t expected = 35) {
    GVExprMessagePolicy quiet{};
    quiet.noMessageBox = 1;
    return gvExprCompile(instance->exprContext, text, expected, 0, &quiet);
  }
  template <class T>
  T* Node(uint16_t code, size_t bytes = sizeof(T)) {
    auto* node = static_cast<T*>(gvInstanceAlloc(instance, bytes));
    reinterpret_cast<GVExprNode*>(node)->code = code;
    return node;
  }
  uint32_t Blocks() {
    KcPoolStatsRecord stats{};
    KcPoolStats(instance->pool, &stats);
    return stats.count;
  }
  std::wstring Take(wchar_t* text) {
    std::wstring copy = text ? text : L"<null>";
    if (text) KcPoolFree(instance->pool, text);
    return copy;
  }
};

TEST_F(Trees, ASharedOperandIsFreedOnce) {
  const uint32_t before = Blocks();
  auto* column = Node<GVExprColumnRef>(GV_EXPR_COLUMN_NUMBER);
  column->column = kN;
  auto* sum = Node<GVExprAggregate>(GV_EXPR_SUM);
  sum->argument = &column->head;
  auto* add = Node<GVExprOperator>(GV_EXPR_ADD, sizeof(GVExprNode) + 2 * sizeof(GVExprNode*));
  add->operands[0] = &column->head;
  add->operands[1] = &sum->head;
  EXPECT_EQ(Blocks(), before + 3);
  gvExprFree(instance, &add->head);
  EXPECT_EQ(Blocks(), before);
  gvExprFree(instance, nullptr);
}

TEST_F(Trees, CopiesAreEqualAndOwnTheirStrings) {
  GVExprNode* tree = Parse(L"if(s = \"ann\", n * 2, l + 1)");
  ASSERT_NE(tree, nullptr);
  GVExprNode* copy = gvExprCopy(instance, tree, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, tree);
  EXPECT_EQ(gvExprEqual(tree, copy), 1);
  GVExprNode* other = Parse(L"if(s = \"bob\", n * 2, l + 1)");
  EXPECT_EQ(gvExprEqual(tree, other), 0);
  GVExprNode* clone = gvExprClone(instance, tree);
  EXPECT_EQ(gvExprEqual(clone, tree), 1);
  // The copy evaluates like the source.
  GVEvalContext context{};
  gvEvalContextInit(&context, instance, 0, GV_EVAL_PRIMARY);
  EXPECT_DOUBLE_EQ(gvEvalNumber(copy, &context), 3.0);
  gvExprFreeTree(instance->pool, tree);
  EXPECT_DOUBLE_EQ(gvEvalNumber(copy, &context), 3.0);  // nothing shared with the freed source
  gvExprFree(instance, copy);
  gvExprFree(instance, other);

  EXPECT_EQ(gvExprEqual(nullptr, nullptr), 1);
  EXPECT_EQ(gvExprEqual(nullptr, clone), 0);
  GVExprNode none{GV_EXPR_NO_KEYWORD, 0};
  EXPECT_EQ(gvExprEqual(&none, &none), 0);  // never equal
}

TEST_F(Trees, RenamingAndStateNodes) {
  GVExprNode* tree = Parse(L"s + \"old\"", 37);
  ASSERT_NE(tree, nullptr);
  GVExprRenamer renamer{
      [](void*, const wchar_t* name) -> const wchar_t* { return wcscmp(name, L"old") == 0 ? L"new" : nullptr; },
      nullptr};
  GVExprNode* renamed = gvExprCopy(instance, tree, &renamer);
  ASSERT_NE(renamed, nullptr);
  GVEvalContext context{};
  gvEvalContextInit(&context, instance, 0, GV_EVAL_PRIMARY);
  GVTextValue* text = gvEvalString(renamed, &context);
  EXPECT_STREQ(gvTextOf(text), L"annnew");
  gvTextRelease(instance, text);

  // A bound aggregate reference cannot be copied: null in its place.
  auto* ref = Node<GVAggregateRef>(GV_EXPR_AGG_REF);
  auto* add = Node<GVExprOperator>(GV_EXPR_ADD, sizeof(GVExprNode) + 2 * sizeof(GVExprNode*));
  add->operands[0] = Parse(L"1");
  add->operands[1] = &ref->head;
  auto* copy = reinterpret_cast<GVExprOperator*>(gvExprCopy(instance, &add->head, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->operands[0], nullptr);
  EXPECT_EQ(copy->operands[1], nullptr);
  EXPECT_EQ(gvExprCopy(instance, &ref->head, nullptr), nullptr);
}

TEST_F(Trees, CollectorsFindWhatATreeUses) {
  KCLIST list = KcListCreate(instance->pool, 0);
  GVExprCollector collector{instance, instance->pool, 0, list};
  GVExprNode* tree = Parse(L"n + l * 2 + len(s)");
  ASSERT_NE(tree, nullptr);
  gvExprCollectColumnRefs(&collector, tree);
  EXPECT_EQ(KcListCount(list), 3u);
  gvExprCollectAggregates(&collector, tree);
  EXPECT_EQ(KcListCount(list), 3u);

  auto* call = Node<GVExprExternalCall>(183, offsetof(GVExprExternalCall, arguments) + sizeof(GVExprNode*));
  call->name = gvInstanceStrDup(instance, L"myfunc");
  call->count = 1;
  call->arguments[0] = Parse(L"n");
  KCLIST names = KcListCreate(instance->pool, 0);
  GVExprCollector nameCollector{instance, instance->pool, 0, names};
  gvExprCollectFunctionNames(&nameCollector, &call->head);
  ASSERT_EQ(KcListCount(names), 1u);
  EXPECT_STREQ(static_cast<wchar_t*>(KcListFirst(names)), L"myfunc.fun");
  KcListDestroy(list);
  KcListDestroy(names);
}

TEST_F(Trees, ValueTexts) {
  instance->evalRow = 0;
  EXPECT_EQ(Take(gvExprToText(instance, Parse(L"n > 1", 34))), L"true");
  EXPECT_EQ(Take(gvExprToText(instance, Parse(L"n > 2", 34))), L"false");
  EXPECT_EQ(Take(gvExprToText(instance, Parse(L"n * 2"))), L"3");
  EXPECT_EQ(Take(gvExprToText(instance, Parse(L"s + \"!\"", 37))), L"ann!");
  instance->evalRow = 99;  // beyond the rows: the last row
  EXPECT_EQ(Take(gvExprToText(instance, Parse(L"l"))), L"42");

  auto* time = Node<GVExprValue>(GV_EXPR_VALUE_TIME, sizeof(GVExprValue));
  KcDateTime& v = time->value.datetime.constant;
  v.year = KC_DT_NO_DATE;
  v.hour = 10;
  v.minute = 15;
  v.microseconds = 250;
  time->value.datetime.cached = v;
  wchar_t expected[91];
  KcFormatDateTime(expected, 91, instance->timeEditMask, &v, 0);
  wchar_t separator[11];
  gvTimeSeparator(separator, 11);
  EXPECT_EQ(Take(gvExprToText(instance, &time->head)), std::wstring(expected) + separator + L"000250");
  GVExprNode other{GV_EXPR_ADD, 0};
  EXPECT_EQ(Take(gvExprToText(instance, &other)), L"");
}

TEST_F(Trees, ComputedFieldTexts) {
  GVComputeGobRecord field{};
  auto* text = Node<GVExprValue>(GV_EXPR_VALUE_STRING, sizeof(GVExprValue));
  const std::wstring long2000(2000, L'z');
  text->value.text.constant = gvInstanceStrDup(instance, long2000.c_str());
  text->tree = Parse((L"\"" + long2000 + L"\"").c_str(), 37);
  ASSERT_NE(text->tree, nullptr);
  text->tree = reinterpret_cast<GVExprValue*>(text->tree)->tree;
  field.expression = &text->head;
  uint32_t colour = 1;
  wchar_t* shown = gvFormatComputeText(instance, &field, &colour);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(wcslen(shown), 2000u);
  EXPECT_GE(KcPoolBlockSize(instance->pool, shown), 2100 * sizeof(wchar_t));
  EXPECT_EQ(colour, 0u);
  KcPoolFree(instance->pool, shown);

  auto* page = Node<GVExprValue>(GV_EXPR_VALUE_NUMBER, sizeof(GVExprValue));
  GVExprNode pageNumber{168, 0};
  page->tree = &pageNumber;
  field.expression = &page->head;
  instance->viewFlags |= GV_VIEW_XSLFO;
  EXPECT_EQ(Take(gvFormatComputeText(instance, &field, nullptr)), L"<fo:page-number/>");
  GVExprNode pageCount{169, 0};
  page->tree = &pageCount;
  EXPECT_EQ(Take(gvFormatComputeTextLocale(instance, &field, nullptr)), L"<fo:page-count/>");
  instance->viewFlags &= ~GV_VIEW_XSLFO;

  field.expression = Parse(L"n * 2");
  auto* format = Node<GVExprValue>(GV_EXPR_VALUE_STRING_TYPED, sizeof(GVExprValue));
  format->evaluate = 1;
  format->value.text.extra = GV_COL_NUMBER;
  format->value.text.constant = gvInstanceStrDup(instance, L"0.00");
  field.format = &format->head;
  instance->evalRow = 0;
  EXPECT_EQ(Take(gvFormatComputeText(instance, &field, nullptr)), L"3.00");
  field.expression = nullptr;
  EXPECT_EQ(Take(gvFormatComputeText(instance, &field, nullptr)), L"");
}

}  // namespace
