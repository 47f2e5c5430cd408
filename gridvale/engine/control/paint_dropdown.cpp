// Drop-down list cells: the arrow button, clicks on it, and placing, showing and hiding
// the list window.
#include "control/paint_cells.h"

#include "gobs/gob_record.h"

uint32_t GVDropDownService::MapOptions(uint32_t word) {
  if (!(word & GV_EDIT_STYLE_DDDW)) return word;
  uint32_t mapped = word & 0xFFFFu;
  if (word & GV_DDDW_ALLOWEDIT) mapped |= GV_DDLB_ALLOWEDIT;
  if (word & GV_DDDW_SHOWLIST) mapped |= GV_DDLB_SHOWLIST;
  if (word & GV_DDDW_USEASBORDER) mapped |= GV_DDLB_USEASBORDER;
  return mapped;
}

int GVDropDownService::ShowsButton(uint32_t mapped, int isCurrentCell) {
  if (mapped & GV_DDLB_SHOWLIST) return 0;
  return (mapped & GV_DDLB_USEASBORDER) || isCurrentCell ? 1 : 0;
}

int GVDropDownService::ButtonClick(int, int) { return 0; }
int GVDropDownService::TextRect(int32_t, int, RECT*, int) { return 0; }
int GVDropDownService::InvalidateRect(const RECT*) { return 0; }
void GVDropDownService::PlaceList(int, const RECT*, int, int) {}
int GVDropDownService::ShowList(HWND, HWND, int) { return 0; }
void GVDropDownService::RepositionList(int) {}
void GVDropDownService::PaintCell(GVPaintContext*, int32_t, GVColumnGob*, const RECT*) {}
void GVDropDownService::DrawButton(GVColumnGob*, HDC, uint32_t, RECT*, COLORREF, int, COLORREF) {}
void GVDropDownService::ButtonMetrics(const RECT*, GVDropDownMetrics* metrics) {
  if (metrics) *metrics = GVDropDownMetrics{};
}
