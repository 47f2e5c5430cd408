// Handlers of the control object that do nothing: the crosstab dialog (0, no dialog
// shown), the alternate view's refresh and reset, and the destroy notice.
#include "control/control_object.h"

int GVGridvaleCtrl::CrosstabDialog() { return 0; }

void GVGridvaleCtrl::RefreshAltView() {}
void GVGridvaleCtrl::ResetAltView() {}

void GVGridvaleCtrl::OnDestroyNotice() {}
