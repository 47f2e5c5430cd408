// Loading a report object onto the canvas: the report-level attributes into the context,
// one canvas band per report band, one gob with its painter record per control; and the
// reload that every opening goes through.
#pragma once

#include "gvengine/gve_object.h"
#include "gvengine/gve_walk.h"
#include "layout/painter_context.h"

// Reasons of a reload.
#define GV_RELOAD_ENTRY 1
#define GV_RELOAD_SYNTAX 2
#define GV_RELOAD_OBJECT 3
#define GV_RELOAD_NEW_OBJECT 4
#define GV_RELOAD_FILE 5
#define GV_RELOAD_TITLED_OBJECT 6

// Loads the report (the caller's) into the context and onto its canvas; a disposable
// report (one the caller frees right after) is walked as it is, without a copy.
void pgvLoadReport(GvPainterContext* context, GveObject* report, bool disposable = false);
// Frees what the last load made (band records, layout record, data definition, tree).
void pgvFreeLayout(GvPainterContext* context);
// Destroys the lists of table-blob and ink-picture gobs (the gobs stay).
void pgvFreeBlobLists(GvPainterContext* context);
// Obtains the report by the reason and loads it: 0 loaded, 1 no report object.
int pgvReloadReport(GvPainterContext* context, const void* source, int reason);
// A save or load that clears the report's modified marks: the bytes of the file it was
// opened from describe it no longer once it was edited, so they are forgotten (a save of
// the unedited report writes its new text from then on). Then the marks are cleared.
void pgvClearModifiedMarks(GvPainterContext* context);
// Frees a control's record with every text it owns.
void pgvFreeControlRecord(GvPainterContext* context, struct GvControlRecord* record);
// Frees a band's record (all bands when `band` is null).
void pgvFreeBandRecords(GvPainterContext* context, void* band);
// The header table entry of a canvas band, or null.
struct GvHeaderEntry* pgvFindHeaderEntry(GvPainterContext* context, void* band);
// Reads a report source file (UTF-16 with a mark, UTF-8, or the ANSI code page) and
// compiles it: the report object, or null.
GveObject* pgvReadSourceFile(GvPainterContext* context, const wchar_t* path);
// The rightmost edge of the canvas's gobs in report units.
int pgvRightmostEdge(GvPainterContext* context);

// Value and expression parts of an attribute text.
// The leading signed decimal of at most the first 30 characters; 0 without digits.
int pgvAttributeNumber(const wchar_t* text, int fallback);
// A yes/no value: "yes", "true" or a nonzero number is 1; `fallback` for no text.
int pgvAttributeFlag(const wchar_t* text, int fallback);
// _wcsicmp(text, word) == 0 and _wcsnicmp(text, word, wcslen(word)) == 0 for a lower-case
// ASCII word, ASCII letters folded inline (the run-time's comparison takes a locale lookup
// a call); a text with any other character is compared by the run-time's function itself.
bool pgvSameWord(const wchar_t* text, const wchar_t* word);
bool pgvStartsWithWord(const wchar_t* text, const wchar_t* word);
// The first character of TEXT that is A or B, or its ending zero: a whole source is read
// eight characters at a time.
const wchar_t* pgvFindEither(const wchar_t* text, wchar_t a, wchar_t b);
// The text's leading decimal number (a point as the decimal separator) as a double, kept
// at full precision; 0 for a text without one, `fallback` for none.
double pgvAttributeDouble(const wchar_t* text, double fallback);
// The graph engine's type of a report's graph type code (any code not listed: 7).
int pgvGraphEngineType(int reportType);
// A pool copy of the expression after the first TAB, or null.
wchar_t* pgvAttributeExpression(GvPainterContext* context, const wchar_t* text);
// The rows a report source stores with it ("data(...)", as the engine describes
// "gridvale.syntax.data"): a pool text, or null when it stores none.
wchar_t* pgvStoredRowsOfSource(GvPainterContext* context, const wchar_t* source);
// A pool copy of the value before the first TAB, or null for no text.
wchar_t* pgvAttributeValue(GvPainterContext* context, const wchar_t* text);
// A pool copy of the expression of the walk's computed field `item`: the engine's value,
// or, for an expression the engine does not compile (a comment among them) and so gives
// no value for, the text the report's source holds, its escapes undone. Null when neither
// has one.
wchar_t* pgvComputeExpression(GvPainterContext* context, GveWalk* walk, int item);
