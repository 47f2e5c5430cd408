// Temporary bodies of the edit-style cell operations: no helpers are made, every
// hit and rectangle answers 0 and nothing is drawn. The edit-style cells replace
// this file.
#include "control/paint_service.h"

void GVPaintService::CreateCellServices() {}
void GVPaintService::DeleteCellServices() {}

int GVPaintService::CheckBoxHit(int, int) { return 0; }
int GVPaintService::CheckBoxRect(int32_t, int, RECT*) { return 0; }
void GVPaintService::PaintCheckBox(const RECT*, GVGob*, int) {}
int GVPaintService::DropDownHit(int, int) { return 0; }
int GVPaintService::DropDownRect(int32_t, int, RECT*, int) { return 0; }
int GVPaintService::InvalidateRect(const RECT*, GVGob*) { return 0; }
void GVPaintService::ShowDropDownList(int, const RECT*, int, int) {}
int GVPaintService::DropDownListMessage(HWND, HWND, int) { return 0; }
void GVPaintService::PlaceEditDropDown(int) {}
int GVPaintService::RadioButtonHit(int, int) { return 0; }
int GVPaintService::RadioButtonRect(int32_t, int, RECT*) { return 0; }
void GVPaintService::PaintRadioButtons(const RECT*, GVGob*, int) {}

void GVPaintService::PaintCheckBoxCell(GVPaintContext*, int32_t, GVGob*, const RECT*) {}
void GVPaintService::PaintRadioButtonCell(GVPaintContext*, int32_t, GVGob*, const RECT*) {}
void GVPaintService::PaintDropDownCell(GVPaintContext*, int32_t, GVGob*, const RECT*) {}
