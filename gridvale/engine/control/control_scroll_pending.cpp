// The control's scrolling until the scroll manager lands: nothing scrolls.
#include "control/control_object.h"

LRESULT GVGridvaleCtrl::ScrollMessage(UINT, WPARAM, LPARAM) { return 0; }
