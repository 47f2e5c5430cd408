// Nested reports on the canvas: the report objects they name, looked up in the
// application's libraries, and the copies of their arguments the painter records keep.
#pragma once

#include <windows.h>

#include "gvengine/gve_object.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// A copy of a 16-bit count followed by text pointers, each text copied into the context's
// pool; null for none (also for a count of 0).
GvTextList* pgvCopyTextArray(const GvTextList* array, GvPainterContext* context);
// The argument values of a nest_arguments text as the engine gives it ((("a"),("b~"c"))):
// one text per argument, the engine's escapes undone; null when the text holds none.
GvTextList* pgvNestArgumentTexts(GvPainterContext* context, const wchar_t* text);
// The retrieval arguments the report object declares, capacity equal to the count; null
// when it declares none (read through an element walk over the object).
GvArgumentList* pgvCopyNestedArguments(GvPainterContext* context, GveObject* report);
// The nested-report information of a report object, read through an element walk over
// it: a layout record whose data definition holds copies of the object's source text (its
// select statement or procedure, with the source kind; a web service's text; none for an
// unbound report), its language text and its declared retrieval arguments (capacity equal
// to the count, null for none). Everything is in the context's pool; null without a context
// or report. Freed with pgvFreeNestedReportInfo.
GvLayoutRecord* pgvCopyNestedReportInfo(GvPainterContext* context, GveObject* report);
void pgvFreeNestedReportInfo(GvPainterContext* context, GvLayoutRecord* info);
// The processing style of a report object; -1 without one.
int pgvGetReportStyle(GveObject* report);
// Looks the report object named `dataObject` up in the session's libraries (in list order)
// and makes a hidden report control window (class "kxgv170", style 0x80800040) over it,
// owned by the context's view window; the object goes to `report`. The caller destroys the
// window, then the object. Null (and `report` null) when `report` is not given, the IDE has
// no session or the object is not found or not loaded.
HWND pgvCreateNestedReportControl(GvPainterContext* context, const wchar_t* dataObject, GveObject** report);
