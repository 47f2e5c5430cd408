// The "Result Set Description" dialog of a report that does not exist yet (template 3416):
// a grid of the result set's columns (name, type word, length, decimals) turned on OK into
// the column part of a new-report request.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The dialog's record (zero-filled by the caller): the painter (its pool, title and
// generated-names option), the grid, the column description made on OK, and the flag set
// while a row is deleted.
struct GvResultSetDialogRecord {
  GvPainterContext* painter;
  HWND grid;
  GvColumnListRequest* result;
  int32_t busy;
};

// The most rows the grid takes.
#define GV_RESULT_SET_ROWS 1000

// Runs the dialog over the painter's window: 1 with `record->result` the description (of the
// painter's pool), 0 cancelled.
int pgvRunResultSetDescription(GvResultSetDialogRecord* record);

extern "C" INT_PTR __stdcall PGV_RsltDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// A result set description as the "Modify Result Set Description" dialog (template 3428)
// edits it: a procedure's columns (for a pipeline: each column's database name and the
// database's type name), the procedure call and its result-set number.
// A report's description holds each result column's database name and type word, its
// index in the report's columns (-1 for a new one; the row's position when not given), and
// the report's source kind (the call below "More >>" only for a procedure).
struct GvResultSetColumn {
  std::wstring name;
  std::wstring typeName;
  int32_t length = 0;
  int32_t decimals = 0;
  int32_t source = -1;
};
struct GvResultSetDescription {
  std::wstring procedure;  // "N text": the result-set number, a blank and the call
  std::vector<GvResultSetColumn> columns;
  int16_t kind = GV_SOURCE_PROCEDURE;
};

// The dialog's context: no painter for a pipeline's description, whose types are the
// connection's type list; the working retrieval arguments (a block of `pool`, or null); the
// description OK replaces. With a painter: the cell holding the report's data definition
// (the arguments edited or picked in the dialog are set in it at once), the argument list
// it had when the dialog opened (the caller's to free or put back; never freed here), and
// what OK runs once the description was replaced: the report made to follow it, 1 to end
// the dialog (0 keeps it open).
struct GvModifyResultSetContext;
typedef int (*GvResultSetApply)(GvModifyResultSetContext* context, HWND dialog);
struct GvModifyResultSetContext {
  GvPainterContext* painter;
  GvRetrieveArgumentList* arguments;
  SyIdeContext* ide;
  const wchar_t* caption;
  GvResultSetDescription* table;
  const KcDbTypeList* types;
  HWND grid;
  HWND owner;
  KCPOOL pool;
  KCSUBPOOL subPool;
  int32_t busy;
  GvDataDefinition** tableCell;
  GvArgumentList* previousArguments;
  GvResultSetApply apply;
};

// The type of the list named `name` (case ignored), or null.
const KcDbTypeEntry* pgvResultSetType(const KcDbTypeList* types, const wchar_t* name);
// The type a new column gets: the first of type class 1, else the last of class 2, else the
// first; null for an empty list.
const KcDbTypeEntry* pgvResultSetDefaultType(const KcDbTypeList* types);
// A procedure text split into its result-set number (the value of its leading digits and
// blanks, at most 30 characters; -1 without digits) and the call (the rest, or the whole
// text when nothing follows them).
int pgvSplitProcedureText(const std::wstring& text, std::wstring* call);

// Runs template 3428 over the context's owner: 1 with the context's description replaced,
// 0 cancelled.
int pgvRunResultSetDialog(GvModifyResultSetContext* context);
extern "C" INT_PTR __stdcall PGV_ModifyResultSetProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
