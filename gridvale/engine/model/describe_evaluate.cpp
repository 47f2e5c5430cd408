// evaluate("expression", row): the value of an expression for a row, as text.
#include <windows.h>

#include <wchar.h>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/eval.h"
#include "model/describe_internal.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/table_data.h"

namespace {

// The request's tokens after the word: ( "text" , row ). The text is a token of
// the scanner, released by the holder.
class EvaluateRequest {
 public:
  explicit EvaluateRequest(GVDescribeContext* context) : context_(context) {
    KCLEX scanner = context->scanner;
    if (!KcLexTakeToken(scanner, KC_LEX_OPEN)) return;
    text_ = KcLexTakeValue(scanner, KC_LEX_STRING);
    if (!text_) return;
    KcLexToken* comma = KcLexTakeValue(scanner, KC_LEX_PUNCT);
    const bool separated = comma && wcscmp(comma->text, L",") == 0;
    if (comma) KcLexRelease(context->pool, comma);
    if (!separated) return;
    KcLexToken* number = KcLexTakeValue(scanner, KC_LEX_INTEGER);
    if (!number) return;
    // Rows beyond the last are the last row: a number too large for 32 bits is too.
    const unsigned long long value = wcstoull(number->text, nullptr, 10);
    row_ = value > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(value);
    KcLexRelease(context->pool, number);
    complete_ = KcLexTakeToken(scanner, KC_LEX_CLOSE) != 0;
  }
  ~EvaluateRequest() {
    if (text_) KcLexRelease(context_->pool, text_);
  }
  EvaluateRequest(const EvaluateRequest&) = delete;
  EvaluateRequest& operator=(const EvaluateRequest&) = delete;

  bool Complete() const { return complete_; }
  const wchar_t* Text() const { return text_->text; }
  int32_t Row() const { return row_; }

 private:
  GVDescribeContext* context_;
  KcLexToken* text_ = nullptr;
  int32_t row_ = 0;
  bool complete_ = false;
};

// The aggregates of an expression that only this describe asks for are bound and
// computed once, without disturbing the report's own.
void prepareAggregates(GVInstance* instance, GVExprNode** root) {
  if (!gvExprHasAggregate(*root)) return;
  instance->viewFlags |= GV_VIEW_DESCRIBE_EVALUATING;
  gvExprBindAggregates(instance, root);
  gvRecalcAggregates(instance);
  instance->viewFlags &= ~GV_VIEW_DESCRIBE_EVALUATING;
  // Rows that arrived without a retrieval have no group runs yet: the runs are
  // found first (without sorting the rows), which computes the group results too.
  GVTableData* table = instance->rowData;
  if (gvGroupNodes(instance) && table && table->RowCount(GV_EVAL_PRIMARY) > 0 && !gvRowGroupRecord(instance, 0))
    gvComputeGroupBreaks(instance, 0);
  else gvRecomputeGroupAggregates(instance);
}

}  // namespace

int gvDescribeEvaluate(GVGridvale*, GVDescribeContext* context) {
  if (!context || !context->scanner) return 1;
  EvaluateRequest request(context);
  if (!request.Complete()) return 1;
  // A crosstab evaluates over its own rows, not its source's.
  GVInstance* saved = context->instance;
  if (context->crosstabDisplay) context->instance = context->crosstabDisplay;
  GVInstance* instance = context->instance;
  int result = 1;
  if (instance && (instance->exprContext || gvExprContextInit(instance))) {
    GVExprNode* root = gvExprCompile(instance, request.Text(), GV_ATTR_ANY, 1);
    if (root) {
      // A number root would keep its constant: it is always evaluated here.
      if (root->code == GV_EXPR_VALUE_NUMBER) gvAttrValue(root)->value.number.constant = GV_NO_VALUE;
      prepareAggregates(instance, &root);
      const int32_t rows = instance->rowData ? instance->rowData->RowCount(GV_EVAL_PRIMARY) : 0;
      int32_t row = request.Row() > rows ? rows : request.Row();
      row = row > 0 ? row - 1 : 0;
      const int32_t savedRow = instance->evalRow;
      instance->evalRow = row;
      GVEvalContext evaluation;
      gvEvalContextInit(&evaluation, instance, row, GV_EVAL_PRIMARY);
      GVTextValue* value = gvEvalAsText(&evaluation, root);
      instance->evalRow = savedRow;
      gvExprFreeTree(instance->pool, root);
      if (value) {
        result = gvDescribeAppend(context, value->text) ? 0 : 1;
        gvTextRelease(instance, value);
      }
    }
  }
  context->instance = saved;
  return result;
}
