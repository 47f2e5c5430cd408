// A pipeline that reads from a stored procedure: the developer describes the procedure's
// result set in the report painter's Result Set Description dialog, and that description
// becomes the pipeline's source, named after the procedure, each column completed for the
// source database with its size in the type text. The same dialog serves Edit Data Source.
#pragma once

#include <windows.h>

#include <string>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// The procedure named by a call text: the word after "execute" (exact case) up to a blank,
// ";" or the end, at most 128 characters; empty without "execute".
std::wstring ProcedureName(const wchar_t* syntax);

// The first set-up of a procedure source: the dialog over the call and its arguments;
// applied, the source and the derived destination become the pipeline's and the grids
// are filled. False when the dialog was cancelled or nothing could be made (the painter
// then has no data source).
bool ProcedureSourceFromResultSet(PipelinePainter* painter, const wchar_t* syntax, const PipelineArguments* arguments);

// Edit Data Source of a procedure source: the dialog over the current source; a change
// of an existing definition is confirmed first (8310) and the destination follows it.
// True when the definition changed.
bool ReEditProcedureSource(PipelinePainter* painter);

// Takes the description the dialog left in the pipeline's `preparedSource` and completes
// it as the procedure's source (table name, owner, column types and sizes). Null when
// there was none.
TableDescription* BuildProcedureDescription(PipelinePainter* painter);

}  // namespace kxpp
