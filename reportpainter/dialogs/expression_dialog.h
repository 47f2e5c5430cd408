// The "Modify Expression" dialog (template 3455) over the report's columns, computed fields,
// retrieval arguments and the engine's functions, and the list filling and text insertion
// that the filter dialog and the validation page share with it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The controls every expression editor has.
#define GV_EXPR_EDIT 110
#define GV_EXPR_VERIFY 111
#define GV_EXPR_COLUMNS 112
#define GV_EXPR_FUNCTIONS 113

// The result of kind -4 when the dialog ended with no text.
#define GV_EXPR_CLEARED 32767

// An operator button and the text it inserts.
typedef struct GvOperatorButton {
  int id;
  const wchar_t* text;
} GvOperatorButton;

// List 112 gets the report's columns, its computed fields (`leaveOut`, a control record or
// null, left out) and its retrieval arguments; list 113 the engine's functions of `kind`.
void pgvFillExpressionLists(GvPainterContext* painter, HWND dialog, const void* leaveOut, int kind);
// Replaces the edit's selection by `text` and keeps the focus there: after a text holding
// "#" the token from it up to the next blank or comma is selected, else after one holding
// "(" what stands between it and the next ")" (when there is one), else the caret follows
// the inserted text.
void pgvInsertAtSelection(HWND edit, const wchar_t* text);
// The text a click on item `index` (from 0) of the columns list inserts: " NAME " for an
// item beginning with a letter, else " #N " with N its position from 1.
void pgvColumnInsertText(const wchar_t* item, int index, wchar_t* out, int size);
// A WM_COMMAND of the columns list, the functions list or one of the `count` operator
// buttons: the text inserted into edit 110, true when the command was one of them.
bool pgvExpressionEditCommand(HWND dialog, WPARAM wparam, const GvOperatorButton* buttons, int count);

// The dialog over `*text` with `control` (a computed control's canvas object) left out of
// the names: as pgvModifyComputeDialog (propertymodel/property_variable.h). With `*text`
// null and a control, the accepted expression goes straight into the control's record.
// A host's answerer is told kind "modify-expression" with the text.
int pgvModifyExpressionDialog(GvPainterContext* painter, HWND owner, GvExpressionCheck* check, wchar_t** text, int kind,
                              void* control);

// The dialog of the painter of a layout view for a host: kind, the starting text (null:
// none) and the caption of kind -4; `out` (room for `size` characters) gets the accepted
// text, "-" for none. The dialog's result; -1 for a window without a painter.
extern "C" int32_t __stdcall PGV_ExpressionDialog(HWND view, int32_t kind, const wchar_t* text, const wchar_t* caption,
                                                  wchar_t* out, int32_t size);
