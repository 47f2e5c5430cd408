// Handlers of the control object that do nothing: the alternate view's refresh and
// reset, and the destroy notice.
#include "control/control_object.h"

void GVGridvaleCtrl::RefreshAltView() {}
void GVGridvaleCtrl::ResetAltView() {}

void GVGridvaleCtrl::OnDestroyNotice() {}
