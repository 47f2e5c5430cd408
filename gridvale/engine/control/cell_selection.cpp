// Cell selection: the blocks of the instance's selection list, the description text,
// the copy of the selected cells and the mouse-driven drag.
#include "control/cell_selection.h"

#include "control/control_object.h"
#include "gobs/gob_objects.h"
#include "model/gridvale.h"
#include "model/instance.h"

int gvHasCellSelection(const GVInstance* instance) { return instance && instance->cellSelection ? 1 : 0; }

int gvBeginCellSelection(GVGridvaleCtrl*, WPARAM, int, int) { return 1; }
void gvExtendCellSelection(GVGridvaleCtrl*, int, int) {}
void gvEndCellSelection(GVGridvaleCtrl*) {}

int GVGridvaleCtrl::ClearSelectedCells() { return 0; }
int GVGridvaleCtrl::ColorSelectedCells(GVPaintContext*, GVGobRecord*) { return 0; }
int GVGridvaleCtrl::SelectCells(const wchar_t*) { return 0; }
wchar_t* GVGridvaleCtrl::SelectedCellPositions() { return nullptr; }
wchar_t* GVGridvaleCtrl::SelectedCellValues() { return nullptr; }

// --- the report object's forwarders ----------------------------------------------------------

namespace {

GVGridvaleCtrl* controlOf(GVInstance* instance) {
  return instance ? static_cast<GVGridvaleCtrl*>(instance->control) : nullptr;
}

}  // namespace

void GVGridvale::RecomputeSelectedCells() {
  if (GVGridvaleCtrl* control = controlOf(instance_)) control->ClearSelectedCells();
}

void GVGridvale::PaintSelectedCells(GVGob* gob, GVPaintContext* paint) {
  GVGridvaleCtrl* control = controlOf(instance_);
  if (control && gob) control->ColorSelectedCells(paint, gob->Record());
}

int GVGridvale::SetSelectedCellsText(const wchar_t* text) {
  GVGridvaleCtrl* control = controlOf(instance_);
  return control ? control->SelectCells(text) : 0;
}

wchar_t* GVGridvale::SelectedCellsText() {
  GVGridvaleCtrl* control = controlOf(instance_);
  return control ? control->SelectedCellPositions() : nullptr;
}

wchar_t* GVGridvale::SelectedCellsValues() {
  GVGridvaleCtrl* control = controlOf(instance_);
  return control ? control->SelectedCellValues() : nullptr;
}
