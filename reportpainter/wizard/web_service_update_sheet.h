// The "Web Services Update" sheet: one page each for the update, insert and delete methods
// of a report (templates 3485, 3487, 3486) that are web-service methods. A page finds a
// proxy assembly (generated from a WSDL file or loaded) through the WSDL proxy library,
// lists its service classes and their methods, and binds each input parameter of the chosen
// method to a retrieval argument, a column, an expression or nothing. Apply stores the
// page's method on the data definition, whose writer turns it into the method clauses.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "layout/painter_context.h"

class PgvWsdlProxyBinding;

// The kinds of a parameter's source.
#define GV_WS_FROM_ARGUMENT 1
#define GV_WS_FROM_COLUMN 2
#define GV_WS_FROM_EXPRESSION 3
#define GV_WS_UNUSED 4

struct GvWSUpdatePage;
// The block the pages share: the apply routine, the painter, the entry's directory, the
// proxy binding (made by the first page that starts) and whether a page applied.
struct GvWSUpdateShared {
  int (*apply)(GvWSUpdatePage* page);
  GvPainterContext* painter;
  std::wstring directory;
  PgvWsdlProxyBinding* binding;
  int32_t applied;
};

// One parameter of a page's method: its name, source and expression texts, the kind of its
// source, its direction (1 in, 2 out, 3 in and out, 0 none) and its value.
struct GvWSParameter {
  std::wstring name, source, expression;
  int16_t kind = GV_WS_UNUSED;
  int16_t direction = 0;
  int32_t value = 0;
};

// A page's record, built from the report's stored method of its kind (1 update, 2 insert,
// 3 delete).
struct GvWSUpdatePage {
  GvWSUpdateShared* shared;
  std::vector<GvWSParameter> parameters;
  HWND page;
  HWND grid;
  std::wstring assembly, nameSpace, className, service, structureName, method, definition, directory, inputParameters,
      wsdl;
  int32_t resultSetParameter;
  int16_t kind;
  int32_t applied;
  int32_t filling;  // the page sets its own fields: their notices change nothing
};

// The page record of a stored method (null for none) of a kind.
void pgvWSPageFromMethod(GvWSUpdatePage* page, GvPainterContext* painter, const struct GvProcedureMethod* method);
// Applies a page: the kind's method on the data definition is replaced by a web-service
// method of the page's texts and parameters (directions and values read from the grid when
// it is there), or removed when the page names no method; the painter is modified. 1.
int pgvApplyWSUpdatePage(GvWSUpdatePage* page);
// The sheet for the painter's current report: 1 when confirmed or a page applied, 0
// otherwise (at once without a report).
int pgvRunWebServiceUpdateSheet(GvPainterContext* painter);

extern "C" INT_PTR __stdcall pgvWSUpdatePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
