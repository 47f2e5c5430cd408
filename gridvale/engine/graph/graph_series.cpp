// Series of a graph and their data.
#include "graph/graph_series.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

}  // namespace

const QFCPPDRAWABLEVtbl BGRSERIES::kVtbl = {{emptyHook, BGRSERIES::DeletingDestructor}, BGRSERIES::KindCode};

BGRSERIES::BGRSERIES(BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, QFCPPDISPLAYDEF*,
                     const wchar_t*, int32_t, int32_t) noexcept
    : QFCPPDRAWABLE(tree, shared), name(nullptr), nameText(nullptr), dataDisplay(nullptr), symbol(0),
      symbolFile(nullptr), symbolBitmap(nullptr), lineStyle(5), lineColours(nullptr), ownsLineColours(0), overlay(0),
      points(25), graph(owner), styleWord1(0), styleWord2(0) {
  vtbl = &kVtbl.base;
  points.pool = pool;
  points.subPool = subPool;
}

BGRSERIES::BGRSERIES(const BGRSERIES& other, BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) noexcept
    : BGRSERIES(owner, tree, shared, other.dataDisplay, other.name, 0, 0) {}

int32_t GV_THISCALL BGRSERIES::KindCode(const QFCPPDRAWABLE*) { return QFCPP_PART_SERIES; }
void* GV_THISCALL BGRSERIES::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  return QFCPPDRAWABLE::Destroy(self, flags);
}
void BGRSERIES::Changed() {}
int32_t BGRSERIES::SetName(const wchar_t*) { return -1; }
int32_t BGRSERIES::Rename(const wchar_t*) { return -1; }
void BGRSERIES::ApplyKindStyle(int32_t, int32_t) {}
int32_t BGRSERIES::SetSymbol(int32_t) { return -2; }
int32_t BGRSERIES::SetSymbolFile(const wchar_t*) { return -1; }
BGRITEM* BGRSERIES::Point(int32_t) const { return nullptr; }
BGRITEM* BGRSERIES::MakePoint(int32_t) { return nullptr; }
int32_t BGRSERIES::InsertEmptyPoint(int32_t) { return -1; }
int32_t BGRSERIES::DeletePoint(int32_t) { return -1; }
int32_t BGRSERIES::ClearPoint(int32_t) { return -1; }
void BGRSERIES::ClearData() {}
int32_t BGRSERIES::SwapPoints(int32_t, int32_t) { return -1; }
int32_t BGRSERIES::SetNumbers(int32_t, const double*, double) { return -1; }
int32_t BGRSERIES::SetValues(int32_t, const QFCPPDATA*, const QFCPPDATA*) { return -1; }
double BGRSERIES::Sum() const { return 0; }
double BGRSERIES::NegativeSum() const { return 0; }
double BGRSERIES::PositiveSum() const { return 0; }
const QFCPPDATA* BGRSERIES::Smallest(int, bool) const { return nullptr; }
const QFCPPDATA* BGRSERIES::Largest(int) const { return nullptr; }
int32_t BGRSERIES::PointSymbol(int32_t, const QFCPPBITMAP** bitmap) const {
  if (bitmap) *bitmap = nullptr;
  return BGR_NO_CODE;
}
int32_t BGRSERIES::PointIsNull(int32_t) const { return 1; }

const wchar_t* bgrStripOverlay(const wchar_t* name, int* overlay) {
  if (overlay) *overlay = 0;
  return name;
}
bool bgrSeriesNamesEqual(const wchar_t*, const wchar_t*) { return false; }
int32_t bgrGraphAddSeries(BGRGRAPH*, const wchar_t*, int32_t) { return -1; }
int32_t bgrGraphDeleteSeries(BGRGRAPH*, int32_t) { return -1; }
int32_t bgrGraphFindSeries(const BGRGRAPH*, const wchar_t*) { return -1; }
void bgrGraphReassignColours(BGRGRAPH*) {}
const QFCPPBITMAP* ItemMarker(const BGRSERIES*, int32_t) { return nullptr; }
int32_t bgrSeriesSetValue(BGRSERIES*, int32_t, const wchar_t*, double) { return -1; }
int32_t bgrSeriesSetXY(BGRSERIES*, int32_t, double, double) { return -1; }
int32_t bgrSeriesSetPoint(BGRSERIES*, int32_t, const QFCPPDATA*, const QFCPPDATA*) { return -1; }
int32_t bgrSeriesInsertValue(BGRSERIES*, int32_t, const wchar_t*, double) { return -1; }
int32_t bgrSeriesInsertXY(BGRSERIES*, int32_t, double, double) { return -1; }
int32_t bgrSeriesInsertPoint(BGRSERIES*, int32_t, const QFCPPDATA*, const QFCPPDATA*) { return -1; }
int32_t bgrSeriesModifyData(BGRSERIES*, int32_t, const QFCPPVALUERECORD*, int32_t) { return -1; }
int32_t bgrSeriesInsertData(BGRSERIES*, int32_t, const QFCPPVALUERECORD*, int32_t) { return -1; }
int32_t bgrGraphAdjustAxisTypes(BGRGRAPH*, int32_t, int32_t) { return 0; }
int32_t bgrGraphAdjustAxisType(BGRGRAPH*, int32_t, int32_t) { return 0; }
int32_t bgrDrawPie(BGRGRAPH*) { return 1; }
int32_t bgrDrawPie3D(BGRGRAPH*) { return 1; }
double bgrPieScale(const BGRGRAPH*, int32_t radius) { return radius; }
int32_t bgrDrawOverlays(BGRGRAPH*) { return 0; }
