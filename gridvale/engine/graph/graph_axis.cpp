// Axes and scales.
#include "graph/graph_axis.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

}  // namespace

const QFCPPDRAWABLEVtbl BGRAXIS::kVtbl = {{emptyHook, BGRAXIS::DeletingDestructor}, BGRAXIS::KindCode};

BGRAXIS::BGRAXIS(BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, int32_t kind, int32_t) noexcept
    : QFCPPDRAWABLE(tree, shared), graph(owner), axisKind(kind), title(nullptr), autoscale(1), minimum(0),
      maximum(0), majorIncrement(0), minorIncrement(0), roundTo(0), majorDivisions(0), minorDivisions(0),
      divisions(0), styles{}, majorTickLength(0), minorTickLength(0), plane(0), dataType(1), valueDisplay(nullptr),
      ownsValueDisplay(0), labelText(nullptr), labelData(nullptr), labelElement(0), labelColumn(0), labelCounter(0),
      startValue(nullptr), endValue(nullptr), labelStep(0), roundToUnit(0), dateUnit(0) {
  vtbl = &kVtbl.base;
}

BGRAXIS::BGRAXIS(const BGRAXIS& other, QFCPPDRAWCONTEXT* shared, BGRGRAPH* owner) noexcept
    : BGRAXIS(owner, other.root, shared, other.axisKind, 0) {}

int32_t GV_THISCALL BGRAXIS::KindCode(const QFCPPDRAWABLE* self) {
  return QFCPP_PART_SERIES_AXIS + static_cast<const BGRAXIS*>(self)->axisKind;
}
void* GV_THISCALL BGRAXIS::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  return QFCPPDRAWABLE::Destroy(self, flags);
}
void BGRAXIS::ApplyLayout(int32_t) {}
int32_t BGRAXIS::ApplySettings(const BGRAXISSETTINGS*) { return 0; }
int32_t BGRAXIS::GetSettings(BGRAXISSETTINGS*) { return 0; }
int32_t BGRAXIS::SetDataType(int32_t) { return -1; }
int32_t BGRAXIS::SetRoundToUnit(int32_t) { return -1; }
int32_t BGRAXIS::SetRoundTo(double) { return 0; }
int32_t BGRAXIS::SetRoundToText(const wchar_t*) { return -1; }
int32_t BGRAXIS::SetMinimum(double) { return -1; }
int32_t BGRAXIS::SetMaximum(double) { return -1; }
int32_t BGRAXIS::SetRange(double, double) { return -1; }
int32_t BGRAXIS::SetMinimumText(const wchar_t*) { return -1; }
int32_t BGRAXIS::SetMaximumText(const wchar_t*) { return -1; }
int32_t BGRAXIS::SetRangeText(const wchar_t*, const wchar_t*) { return -1; }
int32_t BGRAXIS::SetDateRange(const BGRDATEPART*, const BGRDATEPART*) { return -1; }
int32_t BGRAXIS::SetDateMinimum(const BGRDATEPART*) { return -1; }
int32_t BGRAXIS::SetDateMaximum(const BGRDATEPART*) { return -1; }
wchar_t* BGRAXIS::MinimumText(wchar_t*, int32_t) { return nullptr; }
wchar_t* BGRAXIS::MaximumText(wchar_t*, int32_t) { return nullptr; }
int32_t BGRAXIS::Scale(const QFCPPDATA*, const QFCPPDATA*) { return 1; }
int32_t BGRAXIS::ValueToPixel(int32_t a, int32_t, double) const { return a; }
double BGRAXIS::ValueToPixelExact(int32_t a, int32_t, double) const { return a; }
int32_t BGRAXIS::DateToPixel(int32_t a, int32_t, const QFCPPDATA*) const { return a; }
int32_t BGRAXIS::DataToPixel(int32_t a, int32_t, const QFCPPDATA*) const { return a; }
int32_t BGRAXIS::ZeroPixel(int32_t, int32_t) const { return -1; }
int32_t BGRAXIS::LogMinorPosition(int32_t a, int32_t, int32_t) const { return a; }
void BGRAXIS::MajorTickEnds(int32_t position, int32_t, int32_t* from, int32_t* to) const {
  *from = *to = position;
}
void BGRAXIS::MinorTickEnds(int32_t position, int32_t, int32_t* from, int32_t* to) const {
  *from = *to = position;
}
int32_t BGRAXIS::FirstLabel() { return -1; }
int32_t BGRAXIS::NextLabel() { return -1; }
int32_t BGRAXIS::PreviousLabel() { return -1; }
int32_t BGRAXIS::LabelExtent(HDC, HDC, int32_t* width, int32_t* height) {
  *width = *height = 0;
  return 1;
}
int32_t BGRAXIS::TitleExtent(HDC, HDC, int32_t* width, int32_t* height) {
  *width = *height = 0;
  return 1;
}
double BGRAXIS::Transform(double value) const { return value; }
double BGRAXIS::Untransform(double value) const { return value; }
bool BGRAXIS::IsNumeric() const { return dataType == QFCPP_TYPE_NUMBER; }
int32_t BGRAXIS::ScaleNumbers(const QFCPPDATA*, const QFCPPDATA*) { return 1; }
int32_t BGRAXIS::ScaleDates(const QFCPPDATA*, const QFCPPDATA*) { return 1; }
int32_t BGRAXIS::ProduceLabelText() { return -1; }
int32_t BGRAXIS::StepNumber(int32_t) { return -1; }
void BGRAXIS::DropBounds() {}

int32_t bgrScaleAxes(BGRGRAPH*) { return 0; }
