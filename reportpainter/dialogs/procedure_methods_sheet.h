// The "Stored Procedure Update" sheet (painter command 3070): one page each for the
// update, insert and delete methods of a report (templates 3483, 3482, 3484), each with a
// picked procedure and a grid ("gvo(sp_update)") binding every argument to a column (new or
// old value), a computed field, an expression or nothing. Apply stores a page's method on
// the data definition, whose writer turns it into the report's method clauses.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "layout/data_definition.h"
#include "layout/painter_context.h"

struct GvSPUpdatePage;
// The sheet's context (the builder's): the apply callback, the module, the painter, the
// owner window, the pools, and whether a page applied.
struct GvSPUpdateSheet {
  int (*apply)(GvSPUpdatePage* page);
  HINSTANCE module;
  GvPainterContext* painter;
  HWND owner;
  KCPOOL pool;
  KCSUBPOOL subPool;
  int32_t applied;
};

// A page's record: the sheet, the page's working copy of its method, the grid, the
// operation (1 update, 2 insert, 3 delete) and whether the page applied.
struct GvSPUpdatePage {
  GvSPUpdateSheet* sheet;
  GvProcedureMethod* copy;
  HWND grid;
  int16_t operation;
  int32_t applied;
  struct GvExpressionCheck* check;
};

// What the method sheets share: a sheet message about a page (1128 changed, 1133
// unchanged), a grid cell's text and number, the argument expression edited in the Modify
// Expression dialog (1 on OK: `*expression` replaced by a pool text), and the sheet of three
// pages shown (templates and records in page order): the property sheet's result.
void pgvMethodPageMessage(HWND page, UINT message);
std::wstring pgvGridText(HWND grid, int32_t row, int column);
void pgvGridSetNumber(HWND grid, int32_t row, int column, double value);
int32_t pgvGridNumber(HWND grid, int32_t row, int column);
int pgvEditMethodExpression(GvPainterContext* painter, HWND owner, wchar_t** expression);
int pgvShowMethodSheet(GvPainterContext* painter, UINT caption, const UINT resources[3], DLGPROC procedure,
                       void* const records[3]);

// The data definition's method slot of an operation (1 update, 2 insert, 3 delete), -1 for
// another number.
int pgvMethodSlot(int operation);
// The procedure text a page keeps of the picker's execute text: cut at its first ";" when
// ";0" follows (case ignored), else at the first blank after the ";", then from its tenth
// character on (it begins with a blank); empty when the text is shorter.
std::wstring pgvMethodProcedureText(const wchar_t* executeText);
// A copy of a method in the painter's pool (null for none); freed with pgvFreeMethod.
GvProcedureMethod* pgvCopyMethod(GvPainterContext* painter, const GvProcedureMethod* method);
void pgvFreeMethod(GvPainterContext* painter, GvProcedureMethod* method);

// Applies a page: the operation's method on the data definition is replaced by the page's
// working copy (removed when the page has no procedure), the old-value flags and directions
// read from the grid; the painter is modified. 1.
int pgvApplySPUpdatePage(GvSPUpdatePage* page);
// Command 3070: 0 without a data definition; else the sheet, 1 when a page applied.
int pgvStoredProcUpdateSheet(GvPainterContext* painter);

extern "C" INT_PTR __stdcall pgvSPUpdatePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
