// Borders and bevels, band layout and band regions, band and row backgrounds, the
// row-focus indicator and the group-box geometry.
#include "control/paint_service.h"

#include "model/instance.h"

void GVPaintService::PaintRowFocusIndicator() {}
void GVPaintService::DeleteBandRegions() {}
void GVPaintService::RebuildBandRegions() {}
void GVPaintService::LayoutBands(int, int) {}
void GVPaintService::DrawBorder(GVPaintContext*, GVGob*, const RECT*, int, const RECT*) {}
void GVPaintService::GradientFill(HDC, int, const RECT*, const RECT*, const RECT*, COLORREF, COLORREF, COLORREF,
                                  COLORREF) {}
void GVPaintService::BorderOuterRect(int, const RECT* rect, RECT* out) {
  if (rect && out) *out = *rect;
}
void GVPaintService::BorderWidths(int, RECT* widths, SIZE*) {
  if (widths) *widths = RECT{};
}
void GVPaintService::FillFrame(HDC, const RECT*, const RECT*, const RECT*, COLORREF) {}
void GVPaintService::DrawResizeFrame(HDC, int, const RECT*, const RECT*) {}
void GVPaintService::RectangleExcluding(HDC, const RECT*, int, int, int, int) {}
int GVPaintService::LineStep() const { return 1; }
void GVPaintService::PaintBandBackground(GVBand*, int) {}
void GVPaintService::PaintRowBackground() {}
void GVPaintService::PaintSummaryBackground() {}
void GVPaintService::GroupBoxGeometry(GVGroupBoxGob*, RECT*, RECT*, RECT*, RECT*, RECT*) {}
