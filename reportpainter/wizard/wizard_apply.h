// The new report of a wizard request (the layout view's command 3229): its finished syntax,
// or the report generated from its column list with the default clauses of its style.
#pragma once

#include "gvdesign/gvdesign.h"
#include "layout/column_lists.h"
#include "layout/painter_context.h"

// Loads the request's finished syntax (GvNewReportRequest::name) into the painter: 1, or 0
// (message 3784) when it does not compile.
int pgvApplyWizardReport(GvPainterContext* context, GvNewReportRequest* request);
// Generates the report of the column list shaped by the style text (and the style options,
// appended) and loads it: 1, or 0 (message 3784 with the engine's message) when it is not
// made or does not compile.
int pgvApplyWizardColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                          const wchar_t* options, const wchar_t* styleText, GvNewReportRequest* request);
// The request's report: the syntax when it has one, else the report of its column list
// (parsed into the request when it has no parsed list) with pgvPreviewStyle's clauses of its
// style (its report-writer form in the IDE's report-writer variant). 1 when the painter
// loaded a report.
int pgvBuildWizardRequest(GvPainterContext* context, GvNewReportRequest* request);
