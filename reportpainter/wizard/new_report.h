// New reports from a SELECT statement, a stored-procedure call or a column list: the style's
// default clauses (pgvPreviewStyle), the group definition of a group-style report, the
// engine's syntax and the painter's reload.
#pragma once

#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "layout/column_lists.h"
#include "layout/painter_context.h"

// The source columns of a new report: the names of its result columns in order and, for a
// SELECT, the tables of its FROM clause.
struct GvSourceColumns {
  std::vector<std::wstring> names;
  std::vector<std::wstring> tables;
};

// The statement a source text runs: a "KXSELECT" graphic select (first eight characters,
// any case) turned into SQL by the transaction's select builder, any other text as it is.
// 1 with `sql` set, 0 (the transaction's message in `error`) when the builder refuses it.
int pgvSourceStatement(KcDbTransaction* transaction, const wchar_t* source, std::wstring& sql, std::wstring& error);
// Describes the source on the IDE's transaction (a procedure call declared with
// pgvDeclareProcedure, a SELECT never executed) into `out`, or takes the names of the
// column list when one is given: 1, or 0 after message 3784 with the source text.
int pgvCollectSourceColumns(GvPainterContext* context, const wchar_t* source, const GvColumnListRequest* columns,
                            const GV_SqlArgumentList* arguments, GvSourceColumns* out);
// The group definition of a new group-style report: the two-page group report sheet over
// the source's columns, under the heading of its tables and string 3641, appends its group
// and title clauses to `styleText`. Nonzero when the sheet was applied.
int pgvDefineGroupFromColumns(GvPainterContext* context, const GvColumnListRequest* columns, std::wstring& styleText);
int pgvDefineGroupFromSelect(const wchar_t* source, GvPainterContext* context, const GV_SqlArgumentList* arguments,
                             std::wstring& styleText);
// The syntax of a new report of the style from a SELECT, a "KXSELECT" graphic select or a
// procedure call: the style's clauses, the group sheet for the group style, the engine's
// syntax on the IDE's transaction. 1, or 0 as pgvNewReportFromSelect says.
int pgvSelectSyntax(GvPainterContext* context, const wchar_t* source, int style, const GV_SqlArgumentList* arguments,
                    std::wstring& syntax);
// A new report of the style from a SELECT, a "KXSELECT" graphic select or a procedure call
// (the caller's texts; `arguments` may be null) loaded into the painter: the style's
// clauses (the report-writer form in the IDE's report-writer variant), the group sheet for
// the group style, the engine's syntax on the IDE's transaction, the crosstab definition
// dialog for the crosstab style. 1 when a report was loaded; 0 without a transaction, after
// a cancelled dialog, and after message 3784 when no syntax was made.
int pgvNewReportFromSelect(GvPainterContext* context, const wchar_t* source, int style,
                           const GV_SqlArgumentList* arguments);
// The same from a column list, with the style options appended to the style's clauses.
int pgvNewReportFromColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                            const wchar_t* options);
// A generated crosstab report turned into its final form: loaded, then its definition made
// in the crosstab definition dialog (every list required), whose OK rebuilds the report. 1
// when the report was loaded.
int pgvBuildCrosstabFromSyntax(GvPainterContext* context, const wchar_t* syntax);
// The wizard's crosstab definition given to the crosstab report the painter holds: the
// request's rows, values and columns texts (those it has) and its kind (a nonzero static flag
// static, else dynamic), the painter marked modified. 1, or 0 after message 3847 when the
// painter holds no crosstab.
int pgvApplyWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request);
// The wizard's crosstab definition given to the crosstab report the painter holds
// (pgvApplyWizardCrosstab), then, when the request gives all three lists, the crosstab
// built from it (dynamic, or static from the rows of its source retrieved under the
// Crosstab Retrieval dialog) over the source columns of the request's column list or of its
// SELECT described on the connection, and the painter reloaded with the built report. 1
// when the definition was applied and, with all three lists, built; 0 after message 3847.
int pgvFinishWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request);
// The crosstab report of a wizard request: the syntax loaded, then pgvFinishWizardCrosstab.
int pgvBuildWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request, const wchar_t* syntax);
