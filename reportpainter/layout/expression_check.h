// Expression checks over the report on the canvas: a check record over a report object
// built from the source kept at load, expression and condition checks that show the
// engine's message, and the check of a name = 'expression' list.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// Result types of a valid expression.
#define GV_EXPR_TYPE_STRING 1
#define GV_EXPR_TYPE_OTHER 2
#define GV_EXPR_INVALID 0xFFFF

typedef struct GvExpressionCheck {
  KCPOOL pool;
  GveObject* report;    // built from the context's source; owned
  const wchar_t* text;  // the text checked last (the caller's)
  uint16_t resultType;  // after a valid check: GV_EXPR_TYPE_STRING or GV_EXPR_TYPE_OTHER
  wchar_t error[256];   // the engine's message after a failed check
} GvExpressionCheck;

// A report built from `source` to check expressions over, with its data side made as a
// host's window-less report has it, so that a check knows every name the engine knows in
// the report (columns, retrieval arguments, computed fields and the other named objects);
// null when the source does not build. The caller destroys it (GveDestroyObject).
GveObject* pgvNewCheckReport(GvPainterContext* context, const wchar_t* source);
// A check record in the context's pool, or null without a report.
GvExpressionCheck* pgvNewExpressionCheck(GvPainterContext* context);
void pgvFreeExpressionCheck(GvPainterContext* context, GvExpressionCheck* check);
// A check record whose report is built from the context's source with the table's retrieval
// arguments replaced by `arguments` (none for null or an empty list), so that a check sees
// the arguments as they are now; null without a report or a table section, or when that
// source does not build.
GvExpressionCheck* pgvNewExpressionCheckOver(GvPainterContext* context, const struct GvArgumentList* arguments);
// The check record the context keeps over its current source, made when there is none or
// the source changed since it was made; null without a report. While taken, the context
// holds no record: the caller gives it back with pgvGiveBackExpressionCheck and never frees
// it itself.
GvExpressionCheck* pgvTakeExpressionCheck(GvPainterContext* context);
// Keeps a taken record for the next taker while the source is the one it was made from
// (and the context keeps no other); else destroys it.
void pgvGiveBackExpressionCheck(GvPainterContext* context, GvExpressionCheck* check);
// Destroys the record the context keeps.
void pgvDropKeptExpressionCheck(GvPainterContext* context);
// Over a record taken with pgvTakeExpressionCheck: 1 when `text` is a valid expression of
// its report, with whether it is a string and (when not one) whether a number; else 0 with
// the engine's message in check->error. A text asked again while the record lives is
// answered as the first time without asking the engine again (the record's report never
// changes: it is made again when the source does).
int pgvCheckExpressionKinds(GvExpressionCheck* check, const wchar_t* text, int* isString, int* isNumber);
// The result type of a valid expression, GV_EXPR_INVALID when it is not valid (or there is
// no report), 0 for an empty or blank text.
uint16_t pgvIsExpressionValid(GvPainterContext* context, const wchar_t* text);
// Mode 0 checks an expression, 1 the same (the parse is never kept), 2 a condition: 1 when
// valid, -1 for an empty or blank text; else the engine's message in an error box (the
// painter name as caption) and 0.
int pgvCheckExpression(GvPainterContext* context, GvExpressionCheck* check, const wchar_t* text, HWND owner, int mode);
// A "|"-separated list of name = 'expression' (or "expression"): 1 when every name is a
// name and every expression valid and a string; else message 3235 (invalid) or 3236 (not a
// string) with the name in `message` (room for 501 characters) and 0.
int pgvCheckNameValueList(GvPainterContext* context, const wchar_t* text, wchar_t* message);
