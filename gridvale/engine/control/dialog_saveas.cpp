// The save-as, import and print dialogs: the system's common dialogs shown for the
// report.
#include "control/control_object.h"
#include "control/dialog_common.h"

int GVGridvaleCtrl::SaveRowsAsDialog(void*) { return 0; }
int GVGridvaleCtrl::ImportFileDialog(void* request) {
  if (request) *static_cast<void**>(request) = nullptr;
  return 0;
}
int GVGridvaleCtrl::PrintDialog() { return 0; }
