// Handlers of the control whose work comes with later parts of the control: cell
// selection, the built-in dialogs, the alternate page view, the keyboard, the mouse
// and the in-place editors. Each answers what a control without that work answers:
// nothing selected, no dialog shown (0, or -1 where the caller reads a refusal), keys
// and clicks not taken.
#include "control/control_object.h"

int GVGridvaleCtrl::CrosstabDialog() { return 0; }

void GVGridvaleCtrl::RefreshAltView() {}
void GVGridvaleCtrl::ResetAltView() {}

void GVGridvaleCtrl::OnDestroyNotice() {}
