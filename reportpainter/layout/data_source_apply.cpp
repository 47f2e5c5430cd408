// The data source painter's statement applied to the report: the layout is written out
// (replaced arguments and new columns with it), compiled, given the statement as a modify
// text (quoted, so the statement stays one value whatever it holds) and reloaded from the
// resulting source; the new columns then get their controls.
#include "layout/data_source_apply.h"

#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "layout/column_insert.h"
#include "layout/layout_writer.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "layout/table_section.h"

int pgvReplaceRetrievalArguments(GvPainterContext* context, const GvRetrieveArgumentList* arguments) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return 0;
  GvArgumentList* list = pgvArgumentsFromBlock(context, arguments);
  if (pgvSameArguments(list, data->arguments)) {
    for (int i = 0; list && i < list->count; ++i) KcPoolFree(context->pool, list->entries[i].name);
    KcPoolFree(context->pool, list);
    return 0;
  }
  // Arguments the report's statement cannot take (it names one they lack) leave the
  // report's own: the written source would not compile.
  GvArgumentList* before = data->arguments;
  const int32_t changed = data->argumentsChanged;
  data->arguments = list;
  data->argumentsChanged = 1;
  wchar_t* written = pgvPrepareSource(context);
  const bool taken = written != nullptr;
  KcPoolFree(context->pool, written);
  GvArgumentList* dropped = taken ? before : list;
  if (!taken) {
    data->arguments = before;
    data->argumentsChanged = changed;
  }
  pgvFreeArgumentList(context, dropped);
  if (!taken) return 0;
  context->modified = 1;
  return 1;
}

int pgvApplyDataSourceStatement(GvPainterContext* context, const wchar_t* text,
                                const GvRetrieveArgumentList* arguments) {
  if (!context || !context->layout || !context->layout->data || !text || !text[0]) return 0;
  // A report reading a SELECT, with the IDE connected: the statement is verified on the
  // connection and merged into the columns, the new arguments taken with it (the report's
  // own stay when it is refused).
  if (context->layout->data->sourceKind == GV_SOURCE_SELECT && context->ide && context->ide->transaction) {
    GvDataDefinition* before = context->layout->data;
    GvArgumentList* kept = before->arguments;
    const int32_t changed = before->argumentsChanged;
    if (arguments) {
      before->arguments = pgvArgumentsFromBlock(context, arguments);
      before->argumentsChanged = 1;
    }
    const int merged = pgvRunSelectMerger(context, context->viewWindow ? context->viewWindow : context->frame, text);
    if (merged >= 0) {
      if (arguments) {
        if (merged) {
          pgvFreeArgumentList(context, kept);
        } else {
          pgvFreeArgumentList(context, context->layout->data->arguments);
          context->layout->data->arguments = kept;
          context->layout->data->argumentsChanged = changed;
        }
      }
      return merged;
    }
    if (arguments) {
      pgvFreeArgumentList(context, before->arguments);
      before->arguments = kept;
      before->argumentsChanged = changed;
    }
  }
  // The new columns, by name: the reload makes the data definition anew.
  std::vector<std::wstring> fresh;
  const GvDataDefinition* data = context->layout->data;
  for (int i = 0; data->columns && i < data->columnCount; ++i)
    if (data->columns[i].newColumn && data->columns[i].name && data->columns[i].name[0] &&
        !(data->columns[i].compute && data->columns[i].compute[0]))
      fresh.push_back(data->columns[i].name);
  wchar_t* source = pgvPrepareSource(context);
  if (!source) return 0;
  std::wstring written = source;
  KcPoolFree(context->pool, source);
  // The new arguments go in with the statement that names them: both in the text, which
  // is compiled once; a source without a select statement takes it as a modify request.
  if (arguments) {
    GvArgumentList* list = pgvArgumentsFromBlock(context, arguments);
    pgvSetTableArguments(&written, list);
    for (int i = 0; list && i < list->count; ++i) KcPoolFree(context->pool, list->entries[i].name);
    KcPoolFree(context->pool, list);
  }
  const bool inText = pgvSetTableValue(&written, L"retrieve", pgvQuotedValue(text)) != 0;
  GveObject* report = GveCreateFromSyntax(written.c_str(), nullptr, context->ide ? context->ide->session : nullptr, 0);
  if (!report) return 0;
  bool taken = true;
  if (!inText) {
    wchar_t* error = GveModify(report, (L"gridvale.table.select=" + pgvQuotedValue(text)).c_str());
    taken = !(error && error[0]);
    GveFreeString(error);
  }
  wchar_t* syntax = taken ? GveDescribe(report, L"gridvale.syntax") : nullptr;
  GveDestroyObject(report);
  const bool reloaded = syntax && pgvReloadReport(context, syntax, GV_RELOAD_SYNTAX) == 0;
  GveFreeString(syntax);
  if (!reloaded) return 0;
  context->modified = 1;
  // Outside crosstab style the result set is brought up to date: a column control for
  // every new column, whose flag is then cleared.
  data = context->layout ? context->layout->data : nullptr;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i)
    for (const std::wstring& name : fresh)
      if (data->columns[i].name && _wcsicmp(data->columns[i].name, name.c_str()) == 0) data->columns[i].newColumn = 1;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    if (!data->columns[i].newColumn) continue;
    if (context->style != 4) {
      GvInsertColumnRequest request{};
      request.index = i;
      request.textColor = -1;
      pgvInsertColumnEx(context, &request);
    }
    data->columns[i].newColumn = 0;
  }
  return 1;
}
