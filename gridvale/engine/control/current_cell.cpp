// The current row and the current cell, moved with the host's consent.
#include "control/current_cell.h"

#include "model/gridvale.h"
#include "model/instance.h"

int GVGridvale::FireRowFocusChanging(int32_t, int32_t) { return 1; }
int32_t GVGridvale::FireItemFocusChanged() { return 0; }
void GVGridvale::ChangeCurrentRow(int32_t, int32_t, int) {}
void GVGridvale::RepaintRowIndicator(int32_t) {}
int32_t GVGridvale::SetCurrentCell(int32_t, int32_t) { return -1; }
int32_t GVGridvale::MoveEditControl(int32_t, int32_t, int) { return -1; }

int32_t gvSetCurrentItem(GVInstance*, int32_t, int32_t, int, int, int32_t, int) { return -1; }
int32_t gvMoveToCell(GVInstance*, int32_t, int32_t, int) { return -1; }
int32_t gvCurrentItem(const GVInstance*) { return -1; }
int32_t gvItemOfColumn(const GVInstance*, int32_t, int32_t) { return -1; }
int32_t gvTabItemCount(GVInstance*) { return 0; }
GVGobRecord* gvTabItem(const GVInstance*, int32_t) { return nullptr; }
