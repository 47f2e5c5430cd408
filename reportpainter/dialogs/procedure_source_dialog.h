// "Modify Stored Procedure Data Source" (template 3206): the execute text and result-set
// number of a procedure report edited by hand, argument references pasted, a procedure
// picked again, the retrieval arguments edited, and every argument used checked.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The dialog's request: the painter, the arguments being edited (the painter's pool), the
// IDE context, the title, the report's data definition and the pools.
struct GvProcedureDialogRequest {
  GvPainterContext* painter;
  GvRetrieveArgumentList* arguments;
  SyIdeContext* ide;
  const wchar_t* title;
  GvDataDefinition* definition;
  KCPOOL pool;
  KCSUBPOOL subPool;
};

// An execute text split for the dialog: the result-set number its leading digits give (1
// without any, or for 0) and the rest after the digits and blanks (at most 30 characters
// of them; the whole text when nothing follows).
void pgvSplitExecuteText(const wchar_t* text, int* resultSet, std::wstring* rest);
// The execute text OK stores: "%d " with the result-set field's number (1 for one below 1
// or no number) and the edited text.
std::wstring pgvJoinExecuteText(const wchar_t* resultSetField, const wchar_t* text);
// The first ":name" reference of the text (outside quotes) that names none of the
// arguments, or empty when each is defined.
std::wstring pgvUndefinedExecuteArgument(const wchar_t* text, const GvRetrieveArgumentList* arguments);

// Runs the dialog for the painter's current report: 1 when OK stored the execute text (the
// report's arguments replaced by the dialog's; the painter modified), 0 after Cancel.
int pgvModifyProcedureSource(GvPainterContext* painter);

extern "C" INT_PTR __stdcall PGV_ProcedureProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
