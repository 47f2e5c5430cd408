// The drawing primitives of the paint service: fonts, text colours, backgrounds,
// pens and brushes with the instance's caches of GDI objects.
#include "control/paint_service.h"

#include "model/instance.h"

void GVPaintService::ReleaseGdiObjects(int) {}
void GVPaintService::SetBackground(const GVGobBackground*, GVPaintContext*, const RECT*, double, double, double) {}
void GVPaintService::SelectFont(GVFontRecord*, GVPaintContext*, int, int) {}
int GVPaintService::MakeLogFont(GVFontRecord*, LOGFONTW* out, HDC) {
  if (out) *out = LOGFONTW{};
  return 0;
}
int32_t GVPaintService::SetTextColor(int32_t, GVPaintContext* context) { return context ? context->textColor : -1; }
void GVPaintService::SelectPen(GVPenBlock*, GVPaintContext*, int) {}
void GVPaintService::SelectBrush(GVBrushBlock*, GVPaintContext*, int) {}
void GVPaintService::SelectNullPenSolidBrush(HDC, COLORREF, HGDIOBJ* oldPen, HGDIOBJ* oldBrush) {
  if (oldPen) *oldPen = nullptr;
  if (oldBrush) *oldBrush = nullptr;
}
void GVPaintService::RestorePenBrush(HDC, HGDIOBJ, HGDIOBJ) {}
void GVPaintService::ForgetSelections(GVPaintContext* context) {
  if (!context) return;
  context->backColor = -1;
  context->backMode = -1;
  context->brush = nullptr;
  context->pen = nullptr;
}
int GVPaintService::PaintSpecialBackground(GVExprNode* const*, HDC, const RECT*, double, double, double) { return 0; }
int GVPaintService::PaintSpecialBackgroundInRegion(GVExprNode* const*, HDC, HRGN) { return 0; }
int GVPaintService::FillShapeBackground(const GVGobBackground*, HDC, const RECT*, int, int, int, double, double,
                                        double) {
  return 0;
}
void GVPaintService::RecordMetafileText(const wchar_t*, const RECT*, const LOGFONTW*, UINT) {}
void GVPaintService::DrawRotatedText(const wchar_t*, const RECT*, const LOGFONTW*, UINT) {}
double GVPaintService::ZoomFactor() const { return 1.0; }
int GVPaintService::ScaleAtLeastOne(int value, double factor) {
  const int scaled = static_cast<int>(value * factor);
  return scaled > 1 ? scaled : 1;
}
void GVPaintService::DrawPicture(int32_t, GVBitmapGob*, const wchar_t*) {}
void GVPaintService::DrawRichText(GVPaintContext*, int32_t, GVGob*, const RECT*) {}
