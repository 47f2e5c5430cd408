// Delivering a message to a report control as if the window had received it, and
// checking an expression text against a report.
#include "control/control_create.h"
#include "control/window_guard.h"
#include "core/module_init.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "interfaces/window/window_entries.h"

LRESULT GV_STDCALL gvWndSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return 0;
  // A rich-text report's window keeps its own message loop in step; every other
  // control hears the message straight from its window procedure, which runs it
  // under the instance's recovery frame.
  if (gvHasInstanceTag(instance) && instance->presentationStyle == GV_PRESENTATION_RICHTEXT)
    return SendMessageW(window, message, wParam, lParam);
  auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
  return CallWindowProcW(procedure ? procedure : gvReportWindowProc, window, message, wParam, lParam);
}

int32_t GV_STDCALL gvWndCheckExpression(HWND window, const wchar_t* text) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance || !text) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
    if (!context) return GV_ERR_NOT_REPORT;
    // A check answers with its result only: no message box.
    context->text = text;
    wchar_t error[GV_EXPR_ERROR_SIZE] = {};
    GVExprNode* tree = gvExprParse(context, GV_ATTR_ANY, 0, error);
    if (!tree) return GV_ERR_EXPRESSION;
    gvExprFree(instance, tree);
    return GV_OK;
  });
}
