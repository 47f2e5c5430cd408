// The data source painter's statement applied to the report: the layout is written out,
// compiled, given the statement as a modify text (quoted, so the statement stays one
// value whatever it holds) and reloaded from the resulting source.
#include "layout/data_source_apply.h"

#include <string>

#include "gvengine/gve_object.h"
#include "layout/layout_writer.h"
#include "layout/report_loader.h"

int pgvApplyDataSourceStatement(GvPainterContext* context, const wchar_t* text, const GvArgumentList*) {
  if (!context || !context->layout || !text || !text[0]) return 0;
  wchar_t* source = pgvPrepareSource(context);
  if (!source) return 0;
  GveObject* report = GveCreateFromSyntax(source, nullptr, context->ide ? context->ide->session : nullptr, 0);
  KcPoolFree(context->pool, source);
  if (!report) return 0;
  wchar_t* error = GveModify(report, (L"gridvale.table.select=" + pgvQuotedValue(text)).c_str());
  const bool taken = !(error && error[0]);
  GveFreeString(error);
  wchar_t* syntax = taken ? GveDescribe(report, L"gridvale.syntax") : nullptr;
  GveDestroyObject(report);
  const bool reloaded = syntax && pgvReloadReport(context, syntax, GV_RELOAD_SYNTAX) == 0;
  GveFreeString(syntax);
  if (reloaded) context->modified = 1;
  return reloaded ? 1 : 0;
}
