// The end of a compile: the texts kept while the sections were read are compiled,
// placeholders are parsed again until no more resolve, group levels are
// renumbered and a few report-level values are finished.
#include <windows.h>

#include <float.h>
#include <string.h>

#include "expr/expr_parser.h"
#include "gobs/gob_record.h"
#include "model/band_records.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "model/syntax_internal.h"
#include "rowdata/table_data.h"

namespace {

// A computed column's value as parsed: a number has no value until evaluated; the
// type and length are the parse context's for this parse.
void setComputedColumnType(GVCompileContext* context, GVColumnEntry& column, GVExprNode* value) {
  if (value->code == GV_ATTR_NUMBER) gvAttrValue(value)->value.number.constant = DBL_MAX;
  GVExprContext* expr = context->exprContext;
  column.type = expr && expr->resultKind ? expr->resultKind : static_cast<uint8_t>(GV_COL_CHAR);
  column.size = expr ? expr->resultLength : 0;
}

}  // namespace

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
  for (GVBandRecord* band = instance->headerBands; band; band = band->next)
    gvSyntaxCompileKeptBandTexts(context, band);
  gvSyntaxCompileKeptBandTexts(context, instance->footerBand);
  gvSyntaxCompileKeptBandTexts(context, instance->detailBand);
  gvSyntaxCompileKeptBandTexts(context, instance->summaryBand);

  GVTableData* table = instance->rowData;
  const int columns = table ? table->ColumnCount() : 0;
  for (int n = 1; n <= columns; ++n) {
    GVColumnEntry& column = table->columns[n];
    // Type 0 marks a column whose compute still holds its text.
    if (!column.compute || column.type != 0) continue;
    auto* text = static_cast<wchar_t*>(column.compute);
    GVExprNode* value = gvSyntaxParseText(context, text, GV_ATTR_ANY, 0);
    if (value) {
      setComputedColumnType(context, column, value);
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

void gvSyntaxConvertExprColumns(GVCompileContext*) {
  // The table records no expression columns of its own yet (the table section
  // counts them when it reads them); with a count of 0 there is nothing to turn
  // into computed fields.
}

void gvSyntaxBindGobExpressions(GVCompileContext*, GVGobRecord*) {
  // Aggregate binding and dependency registration belong to the expression
  // engine's evaluation side, which registers gobs once it exists.
}

namespace {

// The table column whose compute is `node`, or null.
GVColumnEntry* columnHolding(GVCompileContext* context, GVExprNode* node) {
  GVTableData* table = context->instance ? context->instance->rowData : nullptr;
  const int columns = table ? table->ColumnCount() : 0;
  for (int n = 1; n <= columns; ++n)
    if (table->columns[n].compute == node) return &table->columns[n];
  return nullptr;
}

// One pass over the placeholder list; gives the number resolved.
int resolvePlaceholders(GVCompileContext* context) {
  int resolved = 0;
  KCLIST list = context->placeholders;
  for (auto* entry = static_cast<GVPlaceholderEntry*>(KcListFirst(list)); entry;) {
    GVAttrValue* placeholder = gvAttrValue(entry->node);
    const uint16_t kind = entry->kind;
    const int withDefault = kind != GV_ATTR_BOOLEAN && kind != GV_ATTR_NUMBER && kind != GV_ATTR_ANY;
    GVExprNode* parsed = placeholder->text ? gvSyntaxParseText(context, placeholder->text, kind, withDefault)
                                           : nullptr;
    if (!parsed) {
      entry = static_cast<GVPlaceholderEntry*>(KcListNext(list));
      continue;
    }
    if (kind == GV_ATTR_INTEGER)
      gvAttrValue(parsed)->value.integer.unitAxis = placeholder->value.integer.unitAxis;
    const uint16_t shared = placeholder->shared;
    KcListRemoveCurrent(list);
    KcPoolFree(context->pool, placeholder->text);
    size_t bytes = gvExprNodeSize(parsed);
    if (bytes > sizeof(GVExprValue)) bytes = sizeof(GVExprValue);
    memcpy(placeholder, parsed, bytes);
    placeholder->shared = shared;
    KcPoolFree(context->pool, parsed);
    if (kind == GV_ATTR_ANY) {
      // The type and length of the parse just made belong to the computed column
      // (if any) that holds this placeholder.
      if (GVColumnEntry* column = columnHolding(context, entry->node))
        setComputedColumnType(context, *column, entry->node);
    }
    KcPoolFree(context->pool, entry);
    ++resolved;
    entry = static_cast<GVPlaceholderEntry*>(KcListNext(list));
  }
  return resolved;
}

void measureScreen(GVInstance* instance) {
  int16_t width = 16, height = 10, resolutionX = 96, resolutionY = 96;
  if (HDC dc = GetDC(nullptr)) {
    TEXTMETRICW metrics;
    if (GetTextMetricsW(dc, &metrics)) {
      width = static_cast<int16_t>(metrics.tmAveCharWidth);
      height = static_cast<int16_t>(metrics.tmHeight);
    }
    resolutionX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    resolutionY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  instance->charWidth = width;
  instance->charHeight = height;
  instance->resolutionX = instance->screenResolutionX = resolutionX;
  instance->resolutionY = instance->screenResolutionY = resolutionY;
}

}  // namespace

int gvSyntaxFinish(GVCompileContext* context) {
  if (!context || !context->instance) return 0;
  GVInstance* instance = context->instance;

  int32_t headerHeight = 0;
  int16_t level = 0;
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    headerHeight += group->header.height;
    group->level = level++;
  }
  instance->groupHeaderHeight = headerHeight;
  context->levelsAsWritten = 0;

  gvSyntaxCompileDeferred(context);
  gvSyntaxConvertExprColumns(context);

  if (context->placeholders) {
    while (KcListCount(context->placeholders) > 0 && resolvePlaceholders(context) > 0) {
    }
  }

  if (context->computeTypes) {
    for (auto* entry = static_cast<GVComputeTypeEntry*>(KcListFirst(context->computeTypes)); entry;
         entry = static_cast<GVComputeTypeEntry*>(KcListNext(context->computeTypes))) {
      if (!entry->format || !entry->expression) continue;
      uint8_t type = 1;
      switch (entry->expression->code) {
        case GV_ATTR_NUMBER: type = 2; break;
        case GV_ATTR_DATE: type = 4; break;
        case GV_ATTR_TIME: type = 5; break;
        case GV_ATTR_DATETIME: type = 3; break;
        case GV_ATTR_DECIMAL: type = 10; break;
        default: break;
      }
      uint32_t& extra = gvAttrValue(entry->format)->value.text.extra;
      extra = (extra & ~0xFFu) | type;
    }
  }

  // Extension point: binding the aggregates of every gob list, group and sort
  // record (gvSyntaxBindGobExpressions) and registering column dependencies
  // belong here, skipped for a report whose crosstab is dynamic; the crosstab
  // result-column renaming belongs before the group pass.

  if (GVTableData* table = instance->rowData) {
    if (context->oleClientClass) {
      table->oleClientClass = gvInstanceStrDup(instance, context->oleClientClass);
      KcPoolFree(context->pool, context->oleClientClass);
      context->oleClientClass = nullptr;
    }
    if (context->oleClientName) {
      table->oleClientName = gvInstanceStrDup(instance, context->oleClientName);
      KcPoolFree(context->pool, context->oleClientName);
      context->oleClientName = nullptr;
    }
  }

  const int style = instance->presentationStyle;
  if (style == 1 || style == 4 || style == 9) measureScreen(instance);
  return 0;
}

int gvSyntaxAddComputeType(GVCompileContext* context, GVExprNode* expression, GVExprNode* format) {
  if (!context) return 1;
  if (!context->computeTypes) context->computeTypes = KcListCreate(context->pool, context->sub);
  if (!context->computeTypes) return 1;
  auto* entry = static_cast<GVComputeTypeEntry*>(
      KcPoolAlloc(context->pool, sizeof(GVComputeTypeEntry), context->sub));
  if (!entry) return 1;
  entry->expression = expression;
  entry->format = format;
  if (!KcListAppend(context->computeTypes, entry)) {
    KcPoolFree(context->pool, entry);
    return 1;
  }
  return 0;
}
