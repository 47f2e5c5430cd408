// The painter's Print Definition: the default printer's document with the abort dialog
// over the painter's frame, the frame and canvas disabled while it prints.
#include "shell/layout_print.h"

#include <string>

#include "canvas/canvas_module.h"
#include "layout/definition_print.h"
#include "shell/selection_editing.h"

int pgvPrintDefinitionPages(GvPainterContext* context, HDC dc, HWND abortWindow) {
  if (!context || !dc) return 1;
  // The listing names no control as selected; the selection group goes first.
  pgvClearSelection(context);
  return pgvPrintDefinitionJob(context, dc, abortWindow);
}

int pgvPrintDefinition(GvPainterContext* context) {
  if (!context) return 0;
  HDC dc = pgvDefaultPrinterDC();
  if (!dc) return 0;
  HWND focus = GetFocus();
  HWND frame = context->frame ? context->frame : context->viewWindow;
  if (frame) EnableWindow(frame, FALSE);
  if (context->canvas) EnableWindow(context->canvas, FALSE);
  wchar_t caption[260] = L"";
  if (frame) GetWindowTextW(GetAncestor(frame, GA_ROOT), caption, 260);
  const wchar_t* title = caption[0] ? caption : context->displayName;
  HWND abort = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3425), frame, PGV_PrtAbortDlg,
                                  reinterpret_cast<LPARAM>(title));
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title[0] ? title : L"Gridvale";
  doc.lpszOutput = pgvPrintOutput();
  const bool started = StartDocW(dc, &doc) > 0;
  const int stopped = started ? pgvPrintDefinitionPages(context, dc, abort) : 1;
  if (!started || stopped || (abort && !IsWindow(abort))) AbortDoc(dc);
  else EndDoc(dc);
  if (abort && IsWindow(abort)) DestroyWindow(abort);
  DeleteDC(dc);
  if (context->canvas) EnableWindow(context->canvas, TRUE);
  if (frame) EnableWindow(frame, TRUE);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return 1;
}
