// The stored-procedure picker "Select Stored Procedure" (template 3417): the procedures of
// the connected database, their source on request, and the execute text and retrieval
// arguments built from the chosen procedure's parameters; for another painter
// (pgvPickProc) and for the report painter (pgvPainterPickProc).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/painter_context.h"

// One listed procedure: its entry, its list-box index (-1 while not listed) and whether the
// connected user owns it.
struct GvProcedureItem {
  const KcDbProcedure* procedure;
  int32_t listIndex;
  int32_t own;
};

// One picker run (freed afterwards).
struct GvProcedurePickRequest {
  SyIdeContext* ide;
  GvPainterContext* painter;  // null when another painter asks
  KCPOOL pool;
  KCSUBPOOL subPool;
  KcDbTransaction* transaction;
  std::vector<GvProcedureItem> items;  // in the list's order
  const KcDbProcedure* chosen;
  const wchar_t* caption;
  wchar_t* executeText;               // result (pool)
  GvRetrieveArgumentList* arguments;  // result (pool), or null without parameters
  int32_t mode;                       // 1 shows "Manual Result Set"
  int32_t selected, current;          // list indexes, -1 at start
  int32_t resultSet;
  HWND parent;
  std::wstring user;  // the connected user: its procedures are listed without owner
  RECT full;          // the dialog's whole rectangle (the source box shown)
};

// Sorts the items: those the user owns first, by name then number; the others by owner,
// name and number.
void pgvSortProcedureItems(std::vector<GvProcedureItem>& items);
// The list line of an item: "name", "name;N" (N of 2 or more) for the user's own,
// "owner.name" or "owner.name;N" for another's.
std::wstring pgvProcedureListLine(const GvProcedureItem& item);
// The retrieval argument type code (1 number, 3 string, 5 date-time, 7 date, 9 time, 11
// decimal) of a database-interface type code.
uint8_t pgvProcedureArgumentType(int32_t hostType);
// The execute text of a procedure with its parameters: "RS execute OWNER.NAME;N " and the
// bindings "NAME = :BARE" (BARE the name without a leading "@") separated by ", ".
std::wstring pgvProcedureExecuteText(int resultSet, const KcDbProcedure* procedure, KCLIST parameters);
// The arguments block of the parameters (capacity and count their number; names without a
// leading "@", at most 127 characters), in `pool`; null for none.
GvRetrieveArgumentList* pgvProcedureArgumentBlock(KCPOOL pool, KCSUBPOOL sub, KCLIST parameters);

// The picker for another painter: 0 at once without a transaction; 3616 and 0 when the
// database has no stored procedures; else 1 when a procedure was chosen, with the execute
// text and the arguments block (or null) in the pool of `poolOwner` (an IDE context; the
// IDE's own when null), which the caller frees.
extern "C" int __stdcall pgvPickProc(SyIdeContext* poolOwner, SyIdeContext* ide, HWND parent, const wchar_t* caption,
                                     wchar_t** executeText, GvRetrieveArgumentList** arguments, int mode);
// The picker for the report painter: signs on when there is no transaction (the painter
// then notes its own sign-on); the chosen procedure's execute text (the painter's pool) or
// null. The arguments block becomes the painter's pending picked arguments.
wchar_t* pgvPainterPickProc(GvPainterContext* painter, HWND parent, int mode);
// Takes the painter's pending picked arguments (null when none are pending); the caller
// frees the block.
GvRetrieveArgumentList* pgvTakePickedArguments(GvPainterContext* painter);
// Frees the pending picked arguments of a painter that goes.
void pgvForgetPickedArguments(GvPainterContext* painter);

extern "C" INT_PTR __stdcall PGV_PickStoredPDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
