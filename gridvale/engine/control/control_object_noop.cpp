// Handlers of the control object that do nothing: the destroy notice. (The alternate
// view's refresh and reset are the 3-D viewport's, in control/viewport3d_view.cpp.)
#include "control/control_object.h"

void GVGridvaleCtrl::OnDestroyNotice() {}
