// The "Column Validation Definition" property page (template 3412): a column's validation
// rule and its error message expression, read from a report control and written back.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The record bit set when the report control took the page's texts.
#define GV_VALIDATION_STORED 0x40

// The page record, built zero-filled by the hosting sheet (the page's lParam).
typedef struct GvValidationPage {
  void(__stdcall* opening)(struct GvValidationPage* page);  // called as the page opens, or null
  void(__stdcall* apply)(struct GvValidationPage* page);    // called when the changes are applied, or null
  GvPainterContext* painter;
  SyIdeContext* ide;
  KCPOOL pool;
  KCSUBPOOL subPool;
  HINSTANCE instance;
  const wchar_t* caption;       // of every message box of the page
  HWND control;                 // the report control described and modified
  const wchar_t* column;        // the column's reference: its name, or "#" and its number
  const wchar_t* const* names;  // the report's column names shown in the columns list
  int32_t nameCount;
  GvExpressionCheck* check;  // verifies both texts
  wchar_t* rule;             // the texts as edited (pool texts, made at each verification)
  wchar_t* message;
  wchar_t* initialRule;  // the texts as described from the report
  wchar_t* initialMessage;
  uint32_t flags;  // GV_VALIDATION_STORED
} GvValidationPage;

// The page procedure.
extern "C" INT_PTR CALLBACK PGV_QFXvalDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Reads the column's rule and message from the report control into the initial texts ("?"
// answers leave them null).
extern "C" void __stdcall pgvDescribeValidation(GvValidationPage* page);
// Writes the record's rule and message into the report control (quotes and tildes escaped
// with "~", the message trimmed): sets GV_VALIDATION_STORED when the control took them.
// Always 1.
extern "C" int32_t __stdcall pgvModifyValidation(GvValidationPage* page);
// Verifies both texts of the page as Verify does (edits 110 and 120): 1 when both are
// valid (the record's rule and message then hold them), 0 after the refusal's box.
int pgvVerifyValidation(HWND page, GvValidationPage* record);
