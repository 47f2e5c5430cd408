// The new report of a wizard request (the layout view's command 3229): its finished syntax,
// or the report generated from its column list with the default clauses of its style.
#pragma once

#include <string>

#include "gvdesign/gvdesign.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/painter_context.h"

struct GV_SqlArgumentList;

// Reloads the painter with a new report's syntax, redrawing held off while a preview
// follows, and posts the preview command 1814 when "PreviewOnNew" is on: 1 when loaded, 0
// (message 3784 with the syntax) when it does not compile. The new report's graph control
// becomes the current one and takes the wizard request's graph settings (category, values,
// series, title, type; without a request command 3111 is posted), else its OLE control,
// which takes the request's OLE target and group-by texts and is activated.
int pgvLoadNewReport(GvPainterContext* context, const wchar_t* syntax, int style,
                     const GvNewReportRequest* request = nullptr);
// The painter's first graph control made the current one, with the request's graph
// settings applied: 1, 0 without a graph control.
int pgvApplyWizardGraph(GvPainterContext* context, const GvNewReportRequest* request);
// The source of a new composite report: the style's clauses' `gridvale(...)` clause as a
// composite (processing 5) over a one-column table without a retrieve, empty bands.
std::wstring pgvCompositeSyntax(SyIdeContext* ide);
// A new composite report loaded into the painter with the request's nested reports (its
// comma-separated names and their count) laid out as nested report controls: 1, or 0 after
// message 3784.
int pgvApplyWizardComposite(GvPainterContext* context, const GvNewReportRequest* request);
// Loads the request's finished syntax (GvNewReportRequest::name) into the painter: 1, or 0
// (message 3784) when it does not compile.
int pgvApplyWizardReport(GvPainterContext* context, GvNewReportRequest* request);
// The engine's report syntax of the column list shaped by the presentation text (freed with
// GveFreeString), or null with the engine's message in `message` (room for
// GV_SYNTAX_ERROR_CHARS characters, may be null) or for an empty list. A list made from a
// web-service description gives a web-service report; `arguments` are its retrieval arguments.
wchar_t* pgvColumnListSyntax(const GvColumnListRequest* columns, const wchar_t* presentation, wchar_t* message,
                             const GV_SqlArgumentList* arguments = nullptr);
// Generates the report of the column list shaped by the style text (and the style options,
// appended) and loads it: 1, or 0 (message 3784 with the engine's message) when it is not
// made or does not compile.
int pgvApplyWizardColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                          const wchar_t* options, const wchar_t* styleText, GvNewReportRequest* request);
// The request's report: the syntax when it has one, else the report of its SELECT or
// procedure-call source text (pgvNewReportFromSelect) when it has no column list, else the
// report of its column list (parsed into the request when it has no parsed list) with
// pgvPreviewStyle's clauses of its style (its report-writer form in the IDE's report-writer
// variant); a crosstab request's report takes the request's crosstab definition
// (pgvApplyWizardCrosstab). 1 when the painter loaded a report.
int pgvBuildWizardRequest(GvPainterContext* context, GvNewReportRequest* request);
