// The data source of a pipeline: set from SQL (a SELECT given at creation, the SQL painter,
// a query entry, a stored procedure or the quick select), set up by the kind chosen in the
// New Data Pipeline dialog, and edited later through Design > Edit Data Source.
#pragma once

#include <windows.h>

#include <string>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The SQL painter data record (598 bytes of movable global memory) that the painter hands
// the SQL painter; in the record the SQL painter reports back, the words at 26 and 30 tell
// that the SQL and the arguments changed, the word at 34 that only the text changed.
#define PDP_SQL_RECORD_BYTES 598
#define PDP_SQL_FREE_BY_RECEIVER 0x2000
#define PDP_SQL_READY 13

// Sets the source from SQL and its retrieval arguments (or null): the painter's data
// source, the source description (PlDescribeSelect), the derived destination and both
// grids. False, with the pipeline's message shown, when the source cannot be described;
// the painter then has no data source.
bool SetSourceFromSql(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments);
// Painter creation with a given SELECT: the source set from it; true when the painter now
// has a data source.
bool SourceFromSelect(PipelinePainter* painter, const wchar_t* select);
// The source set up by the kind of the New Data Pipeline dialog (1 SQL Select, 2 Query,
// 3 Stored Procedure, 4 Quick Select); nothing without both connections.
void SetUpSourceByKind(PipelinePainter* painter, int kind);
// The SQL painter's report (message 1062 with the record's handle).
void SqlPainterNotify(PipelinePainter* painter, HWND sqlPainter, LPARAM record);
// The SQL painter handed its statement back (null: cancelled) as it closes: a first
// source becomes the painter's data source, an edited one is applied.
void SqlPainterHandback(PipelinePainter* painter, const wchar_t* statement, const PipelineArguments* arguments);
// Design > Edit Data Source (1274): the profiles chosen first when a connection is
// missing, then the procedure's result-set dialog or the SQL painter over the current SQL.
void EditDataSource(PipelinePainter* painter);
// An edited source applied: asked first (8310) when a definition exists, described, the
// destination derived again and the blob columns kept or released. True when applied.
bool ApplyEditedSource(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments);
// The query entry's text of a library ("NAME.srq", the name cut at 50 characters), or
// empty after message 8324 or 8325 (or for a short read).
std::wstring ReadQueryEntry(PipelinePainter* painter, const wchar_t* library, const wchar_t* entry);

}  // namespace kxpp
