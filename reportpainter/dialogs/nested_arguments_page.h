// The nested report arguments page (template 3454 "Retrieval Arguments"): the nested
// report's declared arguments with their types and one expression of the outer report each;
// its update gives the nested report control the expressions.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "dialogs/property_page.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The page record: the common head, the nested report's declared arguments, the argument
// expression list (one text per declared argument; the page writes the new list here, null
// for none), the check record of the outer report and the nested report control the update
// gives the list.
typedef struct GvNestedArgumentsPage {
  GvPropertyPage head;
  const GvArgumentList* definitions;
  GvTextList* expressions;
  GvExpressionCheck* check;
  KXDrawGob* control;
} GvNestedArgumentsPage;

// The type name column 2 shows for an argument type (list arguments: null, they get no row).
const wchar_t* pgvNestedArgumentTypeName(int type);
// Whether an expression whose result is a string (`isString`), a number (`isNumber`) or
// neither (a date, time or date-time) fits an argument of `type`: numbers only Number and
// Decimal arguments, strings only String arguments, the others only the date and time ones.
int pgvNestedArgumentFits(int type, int isString, int isNumber);

extern "C" INT_PTR CALLBACK PGV_QFXnargsDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Gives the page's control copies of the page's expressions (none when the list is null)
// and marks the page unchanged: the control's record, null without one.
extern "C" void* __stdcall pgvInvokeNargsUpdate(GvNestedArgumentsPage* page);
// A sheet of the page over the nested report control `object` of the painter of `window`:
// 1 when applied, 0 cancelled, -1 without such a painter or nested report control.
extern "C" int32_t __stdcall pgvNestedArgumentsSheet(HWND window, const wchar_t* object);
