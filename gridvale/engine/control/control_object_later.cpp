// Handlers of the control whose work comes with later parts of the control: cell
// selection, the built-in dialogs, the alternate page view, the keyboard, the mouse
// and the in-place editors. Each answers what a control without that work answers:
// nothing selected, no dialog shown (0, or -1 where the caller reads a refusal), keys
// and clicks not taken.
#include "control/control_object.h"

int GVGridvaleCtrl::CrosstabDialog() { return 0; }
int GVGridvaleCtrl::QueryCriteriaDialog() { return 0; }
int GVGridvaleCtrl::SetCriteriaText(HWND, int32_t, const wchar_t*) { return 0; }

void GVGridvaleCtrl::RefreshAltView() {}
void GVGridvaleCtrl::ResetAltView() {}

void GVGridvaleCtrl::OnDestroyNotice() {}
LRESULT GVGridvaleCtrl::OnSetFocus(HWND) { return 0; }
LRESULT GVGridvaleCtrl::OnKillFocus(HWND) { return 0; }
void GVGridvaleCtrl::OnEnable(BOOL) {}
void GVGridvaleCtrl::OnHide() {}
LRESULT GVGridvaleCtrl::OnKeyDown(LPARAM, WPARAM) { return 0; }
LRESULT GVGridvaleCtrl::OnChar(WPARAM) { return 0; }
int GVGridvaleCtrl::OnSysKey(WPARAM) { return 0; }
LRESULT GVGridvaleCtrl::OnCommand(HWND, int, int, HWND) { return 0; }
LRESULT GVGridvaleCtrl::OnTimer(UINT_PTR) { return 0; }
HBRUSH GVGridvaleCtrl::OnCtlColor(HWND, HDC, int) { return nullptr; }
