// The describe entry points, the request loop and the text helpers that read the
// report's columns and names.
#include "model/describe.h"
#include "model/describe_internal.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <iterator>
#include <string>

#include "core/instance.h"
#include "core/recovery.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "gobs/gob_describe.h"
#include "kxcommon/kc_hash.h"
#include "model/gridvale.h"
#include "model/object_names_internal.h"
#include "expr/syntax_writer.h"
#include "core/text.h"
#include "rowstore/table_data.h"

namespace {

// Longest word of a request, and of the attribute after "#n.".
constexpr size_t kMaxRequestWord = 645;
constexpr size_t kMaxColumnAttribute = 389;

// Nested describe calls on this thread: DESCRIBE() in an expression that a describe
// evaluates calls describe again, and a report may make that loop forever.
thread_local int describeDepth = 0;

KcLexToken* take(GVDescribeContext* context, int kind) { return KcLexTakeValue(context->scanner, kind); }
void drop(GVDescribeContext* context, KcLexToken* token) {
  if (token) KcLexRelease(context->pool, token);
}

// The report whose objects the context addresses now.
GVGridvale* addressedReport(GVDescribeContext* context, GVGridvale* fallback) {
  return context->instance && context->instance->report ? context->instance->report : fallback;
}

// Names resolve through the name tables, which only a bind builds: a report asked
// before it was bound gets them now.
void ensureNames(GVGridvale* report) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance) return;
  if (!instance->nameTable) report->RebuildNameTables();
  if (!instance->exprContext) gvExprContextInit(instance);
  if (instance->exprContext && !instance->exprContext->namedObjects)
    instance->exprContext->namedObjects = instance->nameTable;
}

int describeColumnNumber(GVDescribeContext* context, const wchar_t* attribute, int column) {
  GVTableData* data = context->instance ? context->instance->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return 1;
  context->currentObject = data->columns[column].boundControl;
  context->currentColumn = static_cast<int16_t>(column);
  // A blob column shown by a table-blob object is that object's; other columns
  // answer as a column without an object of their own.
  if (data->columns[column].type == GV_COL_BLOB && context->currentObject &&
      context->currentObject->kind == GV_GOB_TABLEBLOB)
    return gvDescribeGobRecord(context, context->currentObject, attribute);
  return gvDescribeColumn(context, nullptr, attribute, column);
}

// word.path: the report, an object by name, or a table column by name; `dot` is the
// word's first ".".
int describePath(GVGridvale* report, GVDescribeContext* context, const wchar_t* word, const wchar_t* dot) {
  // The name before the dot, lowered in a buffer of the call's own (no string to make
  // and free for every request).
  wchar_t head[kMaxRequestWord + 1];
  const size_t headLength = static_cast<size_t>(dot - word);
  wmemcpy(head, word, headLength);
  head[headLength] = 0;
  gvLowerName(head);
  const wchar_t* rest = dot + 1;
  if (wcscmp(head, L"gridvale") == 0) return gvDescribeGridvale(report, context, rest);

  GVGridvale* addressed = addressedReport(context, report);
  ensureNames(addressed);
  // An object found by the request before is not looked up again (asking renames and
  // removes no object); a name too long for the kept one is looked up each time.
  const bool keeps = headLength < std::size(context->namedHead);
  GVGobRecord* record = nullptr;
  if (keeps && addressed && context->namedReport == addressed && wcscmp(context->namedHead, head) == 0) {
    record = context->namedRecord;
  } else if (addressed) {
    record = addressed->FindObjectByName(head);
    if (keeps && record) {
      wmemcpy(context->namedHead, head, headLength + 1);
      context->namedReport = addressed;
      context->namedRecord = record;
    }
  }
  if (record) {
    context->currentObject = record;
    if (record->kind == GV_GOB_COLUMN)
      context->currentColumn = reinterpret_cast<GVColumnGobRecord*>(record)->columnNumber;
    return gvDescribeGobRecord(context, record, rest);
  }
  GVInstance* instance = context->instance;
  GVExprContext* expr = instance ? instance->exprContext : nullptr;
  if (!expr && instance) expr = gvExprContextInit(instance);
  auto* entry =
      expr && expr->columnNames ? static_cast<GVExprColumnEntry*>(KcHashFind(expr->columnNames, head)) : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!entry || !data || entry->number < 1 || entry->number > data->ColumnCount()) return 1;
  context->currentObject = data->columns[entry->number].boundControl;
  context->currentColumn = static_cast<int16_t>(entry->number);
  return gvDescribeColumn(context, nullptr, rest, entry->number);
}

// Takes the next token of `kind` into `buffer` (of `capacity` units); its length, or
// -1 when the next token is another or is too long for the buffer (taken all the same).
int takeText(GVDescribeContext* context, int kind, wchar_t* buffer, size_t capacity) {
  const int length = KcLexTakeText(context->scanner, kind, buffer, capacity);
  return length >= 0 && static_cast<size_t>(length) < capacity ? length : -1;
}

// One request of the list; 0 when answered. The words are read into buffers of the
// call's own rather than into a token record each.
int describeRequest(GVGridvale* report, GVDescribeContext* context) {
  switch (KcLexNextKind(context->scanner)) {
    case KC_LEX_WORD: {
      wchar_t word[kMaxRequestWord + 1];
      const int length = takeText(context, KC_LEX_WORD, word, std::size(word));
      if (length < 0) return 1;
      if (const wchar_t* dot = wmemchr(word, L'.', static_cast<size_t>(length)))
        return describePath(report, context, word, dot);
      if (_wcsicmp(word, L"evaluate") == 0) {
        // An expression may change the report: the object found last is looked up again.
        const int evaluated = gvDescribeEvaluate(addressedReport(context, report), context);
        context->namedReport = nullptr;
        return evaluated;
      }
      return 1;
    }
    case KC_LEX_COLUMN: {
      KcLexToken* number = take(context, KC_LEX_COLUMN);
      const int column = number ? _wtoi(number->text) : 0;
      drop(context, number);
      if (!KcLexTakeToken(context->scanner, KC_LEX_COLUMN_PERIOD)) return 1;
      wchar_t attribute[kMaxColumnAttribute + 1];
      if (takeText(context, KC_LEX_WORD, attribute, std::size(attribute)) < 0) return 1;
      gvLowerName(attribute);
      return describeColumnNumber(context, attribute, column);
    }
    default:
      return 1;
  }
}

// The whole request text over one instance; the answer stays in the context. 0 when
// every request was answered.
int runRequests(GVInstance* instance, GVDescribeContext& context, const wchar_t* request, GVInstance* crosstabDisplay) {
  memset(&context, 0, sizeof(context));
  context.pool = instance->pool;
  context.instanceAsked = instance;
  context.instance = crosstabDisplay ? instance->crosstabSource : instance;
  context.crosstabDisplay = crosstabDisplay;
  context.currentColumn = -1;
  context.sub = KcSubPoolOpen(context.pool);
  if (context.sub) KcSubPoolSetName(context.pool, context.sub, L"Get_Describe");
  context.scanner = KcLexOpen(context.pool, context.sub, request);
  int result = 0;
  if (context.scanner && instance->report) {
    // An unwind or exhausted memory ends the answer like a failing request.
    result = gvRecover(instance, -1, [&] { return gvDescribeRequestList(instance->report, &context); });
    if (result == -1) gvDescribeAppendChar(&context, L'!');
  }
  if (context.scanner) KcLexClose(context.scanner);
  context.scanner = nullptr;
  if (context.sub) KcSubPoolClose(context.pool, context.sub);
  context.sub = nullptr;
  return result;
}

}  // namespace

int gvDescribeRequestList(GVGridvale* report, GVDescribeContext* context) {
  if (!report || !context || !context->scanner) return 1;
  for (;;) {
    if (KcLexNextKind(context->scanner) == KC_LEX_END) return 0;
    const int result = describeRequest(report, context);
    if (result != 0) {
      gvDescribeAppendChar(context, L'!');
      return result;
    }
  }
}

wchar_t* Get_Describe(GVInstance* instance, const wchar_t* request) {
  if (!instance || !instance->pool) return nullptr;
  if (describeDepth >= GV_DESCRIBE_MAX_DEPTH) return KcPoolStrDup(instance->pool, L"!", instance->subPool);
  ++describeDepth;
  // A crosstab report describes its source instance, built from its definition.
  const bool redirect = instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource &&
                        instance->crosstabSource->report && !instance->crosstabStaticMode;
  GVDescribeContext context;
  const int failed = runRequests(instance, context, request, redirect ? instance : nullptr);
  if (redirect && failed) {
    // The source could not answer everything: the crosstab itself answers all.
    KcPoolFree(instance->pool, context.answer);
    runRequests(instance, context, request, nullptr);
  }
  --describeDepth;
  if (context.answer) return context.answer;
  return KcPoolStrDup(instance->pool, L"", instance->subPool);
}

wchar_t* gvGridvaleDescribe(GVGridvale* report, const wchar_t* request) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance) return nullptr;
  // A released nested child is attached to its parent again before it can answer;
  // until nested reports are attached by their own code such a child cannot be had.
  if ((instance->modeFlags & GV_MODE_NESTED_CHILD) && !(instance->modeFlags & (1u << 15))) {
    if (!gvHasNestedParent(instance)) return nullptr;
  }
  return Get_Describe(instance, request);
}

wchar_t* gvDescribeWindow(HWND window, const wchar_t* request) {
  GVGridvale* report = nullptr;
  if (!gvGetGridvaleFromWindow(window, &report) || !report) return nullptr;
  return gvGridvaleDescribe(report, request);
}
