// A new SELECT for a select report through the SQL painter (kxsqlpainter): the command opens
// the painter's window over the layout view with the report's statement, arguments and
// caption; the statement it hands back is verified and merged into the report.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/painter_context.h"

// The select context the roads to a new SELECT share.
struct GvSelectContext {
  GvPainterContext* painter;
  HINSTANCE module;
  struct GvDataDefinition* table;
  KCPOOL pool;
  KCSUBPOOL subPool;
  void* connection;
  wchar_t* message;
  wchar_t* statement;
  wchar_t* sqlText;
  void* nameTable;
  void* arguments;
  int32_t graphical;
  int16_t tableCount;
  int16_t suffix;
};

// Command 1274 of a select report: signs on when the IDE has no connection (without one
// nothing opens: 0), then opens the SQL painter: 1 when its window opened, else 0.
int16_t pgvModifySelect(GvPainterContext* context);
// Opens the SQL painter window for the pending select context: 1 opened, 0 (the pending
// context freed) without a connection or a window.
int pgvOpenSqlPainter(GvPainterContext* context);
// The SQL painter handed back `statement` (or none) and `arguments`: the merge's result
// (1 the report took the statement), else 0. A crosstab keeps its pending select context;
// any other report's goes.
int pgvSqlPainterDone(GvPainterContext* context, const wchar_t* statement, void* arguments);
// The pending select context of the painter, or null; the SQL painter window, or null.
GvSelectContext* pgvPendingSelectContext(GvPainterContext* context);
HWND pgvSqlPainterWindow(GvPainterContext* context);
// Frees what the painter keeps of a new SELECT (its view goes).
void pgvForgetSelectContext(GvPainterContext* context);
// The "Modify SQL Select" dialog over `select`: 1 when it merged a statement, else 0.
int pgvRunModifySelectDialog(GvPainterContext* context, GvSelectContext* select);
// Whether the English-query add-on serves the IDE's connection (wizard/english_query.cpp).
extern "C" int32_t __stdcall EwizIsAvail(SyIdeContext* ide);
