// The texts a compile keeps until its end: the mouse pointer, the bands' kept
// attribute texts and the computed columns' expressions, compiled once the objects
// they may name are read; and the computed fields whose format type the end of the
// compile settles.
#include <float.h>

#include "core/band_record.h"
#include "core/column_types.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

void gvSyntaxSetComputedColumnType(GVCompileContext* context, GVColumnEntry& column, GVExprNode* value) {
  if (value->code == GV_ATTR_NUMBER) gvAttrValue(value)->value.number.constant = DBL_MAX;
  GVExprContext* expr = context->exprContext;
  column.type = expr && expr->resultKind ? expr->resultKind : static_cast<uint8_t>(GV_COL_CHAR);
  column.size = expr ? expr->resultLength : 0;
}

void gvSyntaxCompileKeptText(GVCompileContext* context, void** slot, uint16_t kind) {
  if (!context || !slot || !*slot) return;
  auto* token = static_cast<KcLexToken*>(*slot);
  GVExprNode* value = gvSyntaxParseOrPlaceholder(context, token->text, kind, 1);
  gvSyntaxDrop(context, token);
  *slot = gvSyntaxInternConstant(context, value);
}

void gvSyntaxCompileKeptBandTexts(GVCompileContext* context, GVBandRecord* band) {
  if (!band) return;
  auto* background = reinterpret_cast<GVBackgroundBlock*>(band->background);
  for (GVExprNode*& slot : background->slot)
    gvSyntaxCompileKeptText(context, reinterpret_cast<void**>(&slot), GV_ATTR_INTEGER);
  gvSyntaxCompileKeptText(context, &band->pointer, GV_ATTR_POINTER);
}

int gvSyntaxCompileDeferred(GVCompileContext* context) {
  if (!context || !context->deferred) return 0;
  context->deferred = 0;
  GVInstance* instance = context->instance;
  if (instance->mousePointer) {
    auto* text = static_cast<wchar_t*>(instance->mousePointer);
    instance->mousePointer = gvSyntaxParseText(context, text, GV_ATTR_POINTER, 1);
    KcPoolFree(context->pool, text);
  }
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) gvSyntaxCompileKeptBandTexts(context, band);
  gvSyntaxCompileKeptBandTexts(context, instance->footerBand);
  gvSyntaxCompileKeptBandTexts(context, instance->detailBand);
  gvSyntaxCompileKeptBandTexts(context, instance->summaryBand);

  GVTableData* table = instance->rowData;
  const int columns = table ? table->ColumnCount() : 0;
  for (int n = 1; n <= columns; ++n) {
    GVColumnEntry& column = table->columns[n];
    // Type 0 marks a column whose compute still holds its text.
    if (!column.compute || column.type != GV_COL_PENDING) continue;
    auto* text = static_cast<wchar_t*>(column.compute);
    GVExprNode* value = gvSyntaxParseText(context, text, GV_ATTR_ANY, 0);
    if (value) {
      gvSyntaxSetComputedColumnType(context, column, value);
    } else {
      // It may name an object read later: the second parse retries it and then
      // sets the column's type. Until then it is a string column of no length,
      // never type 0, which would read the placeholder as a text.
      GVExprContext* expr = context->exprContext;
      const wchar_t* saved = expr ? expr->text : nullptr;
      if (expr) expr->text = text;
      value = gvSyntaxNewExprNode(context, GV_ATTR_ANY);
      if (expr) expr->text = saved;
      if (!value) continue;  // out of memory: the text stays with type 0
      column.type = GV_COL_CHAR;
      column.size = 0;
    }
    KcPoolFree(context->pool, text);
    column.compute = value;
  }
  return 0;
}

int gvSyntaxAddComputeType(GVCompileContext* context, GVExprNode* expression, GVExprNode** format) {
  if (!context) return 1;
  if (!context->computeTypes) context->computeTypes = KcListCreate(context->pool, context->sub);
  if (!context->computeTypes) return 1;
  auto* entry = static_cast<GVComputeTypeEntry*>(KcPoolAlloc(context->pool, sizeof(GVComputeTypeEntry), context->sub));
  if (!entry) return 1;
  entry->expression = expression;
  entry->format = format;
  if (!KcListAppend(context->computeTypes, entry)) {
    KcPoolFree(context->pool, entry);
    return 1;
  }
  return 0;
}
