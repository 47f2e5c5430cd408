// The "Specify Sort Columns" dialog.
#include "control/control_object.h"
#include "control/dialog_common.h"

int GVGridvaleCtrl::SortDialog(wchar_t** text) {
  if (text) *text = nullptr;
  return 0;
}

wchar_t* gvAskSortText(GVInstance*) { return nullptr; }
