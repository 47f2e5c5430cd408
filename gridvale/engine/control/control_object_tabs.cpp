// Navigation over the report's objects in tab order.
#include "control/control_object.h"

#include "model/instance.h"

GVGob* GVGridvaleCtrl::TabObject(int16_t index) {
  if (index < 0 || !instance_ || !instance_->tabObjects || index >= instance_->tabObjectCount) return nullptr;
  return static_cast<GVGob*>(instance_->tabObjects[index]);
}

int GVGridvaleCtrl::NextTabObject(int16_t* index, int32_t* column, int32_t* flag) {
  if (index) *index = -1;
  if (column) *column = -1;
  if (flag) *flag = 1;
  return 0;
}

int GVGridvaleCtrl::PrevTabObject(int16_t* index, int32_t* column, int32_t* flag) {
  return NextTabObject(index, column, flag);
}

void GVGridvaleCtrl::SetCurrentTab(int16_t index) { currentTab_ = index; }

int GVGridvaleCtrl::FirstTabIsNotColumn() { return 1; }

int GVGridvaleCtrl::FirstTabForRow(int32_t, int16_t*) { return 0; }

int GVGridvaleCtrl::LastTabIndex(int16_t*) { return 0; }

int GVGridvaleCtrl::LastTabForRow(int32_t, int16_t*) { return 0; }
