// The "Modify Expression" and "Specify Filter" dialogs.
#include "control/control_object.h"
#include "control/dialog_common.h"

int GVGridvaleCtrl::ModifyExpressionDialog(HWND, const wchar_t*, wchar_t**, int32_t) { return 0; }
int GVGridvaleCtrl::ModifyExpressionDialogAlt(HWND, const wchar_t*, wchar_t**, int32_t) { return 0; }
int GVGridvaleCtrl::FilterDialog(wchar_t** text) {
  if (text) *text = nullptr;
  return 0;
}

wchar_t* gvAskFilterText(GVInstance*) { return nullptr; }
