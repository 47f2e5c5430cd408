// Writing the edited report back: the source kept at load is compiled into a scratch
// report, what changed on the canvas is applied to it as modify texts (geometry, band
// heights, texts, fonts, pens, brushes, colours, borders, alignment, tab order, created and
// destroyed controls), and its source is written out with the source's unnamed controls
// still unnamed.
#pragma once

#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

// The attributes of the gob (a column: its visible member) the writer compares.
void pgvWrittenState(HWND canvas, KXDrawGob* gob, GvWrittenState* out);
// The y of the band's top on the canvas, which a control's y in the report is taken from;
// 0 for a layer or no band.
int pgvBandTop(HWND canvas, KXDrawBand* band);
// A control's x, y, width and height in report units (out[0..3]) for its gob's canvas
// rectangle (a column: its visible member's) and its band's top: its kept report values,
// moved and sized by what changed on the canvas since; the canvas's own values for a
// control without any.
void pgvControlUnits(const GvControlRecord* record, const RECT& rect, int bandTop, int32_t out[4]);
// Keeps `values` (x, y, width, height in report units) as the control's while its gob shows
// `rect` with its band's top at `bandTop`.
void pgvKeepControlUnits(GvControlRecord* record, const RECT& rect, int bandTop, const int32_t values[4]);
// The report source of the layout as a pool text (the caller frees it), or null when it
// cannot be built.
wchar_t* pgvPrepareSource(GvPainterContext* context);
// A report object built from the layout, or null (also when the engine refuses a change).
GveObject* pgvBuildReport(GvPainterContext* context);
// The report object the saves write: compiled from the written source, each OLE gob's
// object data given to its control. Null when it cannot be built or an object's data
// cannot be had.
GveObject* pgvBuildSavedReport(GvPainterContext* context);
// Writes a written source `text` to `path`, `header` (or nothing) before it, its lone LFs
// ended CR LF when `crlf` is 1, asking first (box 8535) when OLE controls hold objects a
// source cannot keep: 1 when written, 0 when the write failed, -1 when the developer
// cancelled.
int pgvWriteSourceTarget(GvPainterContext* context, const wchar_t* path, const wchar_t* text, const wchar_t* header,
                         int crlf);
// 1 for a report file's name (".qfr"), else 0.
int pgvIsReportFileName(const wchar_t* path);
// Writes the text to the path as UTF-16LE with a mark and CR LF line ends: 1, else 0. The
// text is written beside the path first; the old file is replaced only by a whole write.
int pgvWriteSourceText(const wchar_t* path, const wchar_t* text);
// As pgvWriteSourceText, the line ends as the text has them when `crlf` is 0.
int pgvWriteTextFile(const wchar_t* path, const wchar_t* text, int crlf);
// The groups of the loaded report (numbered as loaded, highest first) whose bands the
// canvas no longer shows; none without a kept source.
std::vector<int> pgvDeletedGroups(GvPainterContext* context);
// Renumbers the "for group N" of the source's expressions (compute expressions and the
// expressions of attribute values) after the groups `deleted` (numbers as loaded) went:
// a later group's number drops by the deleted groups below it; string literals are left
// alone. 1 when anything changed, 0 when nothing did, -1 when an expression names a
// deleted group (the others renumbered).
int pgvRenumberGroupReferences(std::wstring* syntax, const std::vector<int>& deleted);
// A modify value in double quotes, its quotes, tildes, TABs and line ends escaped.
std::wstring pgvQuotedValue(const wchar_t* text);
// Writes each group line's "by" list and its new-page, reset-page-count and header
// suppression flags of the source as the data definition's group table holds them (the
// Nth group line takes level N's; each item in double quotes): 1 when the source changed,
// else 0.
int pgvSetGroupItems(std::wstring* syntax, const struct GvDataDefinition* data);
