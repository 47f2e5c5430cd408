// The series of a graph: a named, 1-based table of data points (BGRITEM) with its
// colours, symbol, line style and overlay flag, and the graph-level operations that
// add, find, order, colour and style series. Data point n of every series belongs to
// category n: the category table moves the points of every series in step.
//
// Names starting with "@OVERLAY\t" (any case) are overlays; the prefix is not kept.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/draw/graph_item.h"
#include "graph/drawing_kernel.h"
#include "graph/graph_value.h"
#include "graph/symbol_bitmap.h"

class BGRGRAPH;

constexpr int32_t BGR_SYMBOL_FILE = 77;
constexpr int32_t BGR_INHERIT = 88;
constexpr int32_t BGR_NO_CODE = 99;

class BGRSERIES : public QFCPPDRAWABLE {
 public:
  // A series named `name` (overlay prefix stripped) for graph kind `graphKind`, its
  // name text and data display taking `display`; the kind style of `index` applied.
  BGRSERIES(BGRGRAPH* graph, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context, QFCPPDISPLAYDEF* display,
            const wchar_t* name, int32_t index, int32_t graphKind)
  noexcept;
  // Name, name text, data display, colours, every point, symbol, line style, line
  // colours, the two further words and the overlay flag.
  BGRSERIES(const BGRSERIES& other, BGRGRAPH* graph, QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context) noexcept;
  BGRSERIES& operator=(const BGRSERIES&) = delete;

  const wchar_t* Name() const { return name ? name : L""; }
  int32_t SetName(const wchar_t* text);
  int32_t Rename(const wchar_t* text);
  void ApplyKindStyle(int32_t graphKind, int32_t index);
  int32_t SetSymbol(int32_t code);
  int32_t SetSymbolFile(const wchar_t* file);

  int32_t PointCount() const { return points.count; }
  // The point at index 1..count, or null.
  BGRITEM* Point(int32_t index) const;
  // The point at index, made when missing; null when it cannot be made.
  BGRITEM* MakePoint(int32_t index);
  // Inserts an empty point at `position` (past the end: nothing to move); 0, -1.
  int32_t InsertEmptyPoint(int32_t position);
  int32_t DeletePoint(int32_t index);
  int32_t ClearPoint(int32_t index);
  void ClearData();
  int32_t SwapPoints(int32_t a, int32_t b);
  // The point at index gets the numbers (x only on scatter graphs); the index or -1.
  int32_t SetNumbers(int32_t index, const double* x, double y);
  // The point at index gets copies of the values (either may be null); the index or -1.
  int32_t SetValues(int32_t index, const QFCPPDATA* x, const QFCPPDATA* y);

  // Sums of the values: all (a value that is not a number counts as its position),
  // the negative ones, the positive ones.
  double Sum() const;
  double NegativeSum() const { return SignedSum(-1); }
  double PositiveSum() const { return SignedSum(1); }
  // The extremes of the y (or x) values compared as values; null without any.
  const QFCPPDATA* Smallest(int which, bool nonNegative) const;
  const QFCPPDATA* Largest(int which) const;
  // The point's symbol (its own, or the series' for 88) and bitmap; 99 for a missing point.
  int32_t PointSymbol(int32_t index, const QFCPPBITMAP** bitmap) const;
  // The point's null flag; 1 for a missing point.
  int32_t PointIsNull(int32_t index) const;

  static const QFCPPDRAWABLEVtbl kVtbl;

  wchar_t* name;
  QFCPPTEXT* nameText;
  QFCPPDISPLAYDEF* dataDisplay;
  int32_t symbol;
  wchar_t* symbolFile;
  QFCPPBITMAP* symbolBitmap;
  int32_t lineStyle;
  QFCPPDRAWCONTEXT* lineColours;
  int32_t ownsLineColours;
  int32_t overlay;
  QFCPPREFTABLE points;
  BGRGRAPH* graph;
  int32_t styleWord1;
  int32_t styleWord2;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  static int32_t GV_THISCALL KindCode(const QFCPPDRAWABLE* self);
  void Changed();
  double SignedSum(int sign) const;
};

// The name with an overlay prefix removed; `overlay` says whether it had one.
const wchar_t* bgrStripOverlay(const wchar_t* name, int* overlay);
// Series names equal as series lookups compare them (prefix stripped, exact; more
// than 128 units compare as empty).
bool bgrSeriesNamesEqual(const wchar_t* a, const wchar_t* b);

// Graph-level series operations (1-based).
int32_t bgrGraphAddSeries(BGRGRAPH* graph, const wchar_t* name, int32_t position);
int32_t bgrGraphDeleteSeries(BGRGRAPH* graph, int32_t index);
int32_t bgrGraphFindSeries(const BGRGRAPH* graph, const wchar_t* name);
void bgrGraphReassignColours(BGRGRAPH* graph);
// The item's marker, or the series' when its kind is 88; null for a missing item.
const QFCPPBITMAP* ItemMarker(const BGRSERIES* series, int32_t index);

// Data operations behind the handle interface.
int32_t bgrSeriesSetValue(BGRSERIES* series, int32_t index, const wchar_t* category, double value);
int32_t bgrSeriesSetXY(BGRSERIES* series, int32_t index, double x, double y);
int32_t bgrSeriesSetPoint(BGRSERIES* series, int32_t index, const QFCPPDATA* xOrCategory, const QFCPPDATA* y);
int32_t bgrSeriesInsertValue(BGRSERIES* series, int32_t position, const wchar_t* category, double value);
int32_t bgrSeriesInsertXY(BGRSERIES* series, int32_t position, double x, double y);
int32_t bgrSeriesInsertPoint(BGRSERIES* series, int32_t position, const QFCPPDATA* xOrCategory, const QFCPPDATA* y);
// Kind 1 one record (the value), kind 2 two (x or category, then value); a record
// with bit 0 of its flags set is null and clears the point.
int32_t bgrSeriesModifyData(BGRSERIES* series, int32_t position, const QFCPPVALUERECORD* records, int32_t kind);
int32_t bgrSeriesInsertData(BGRSERIES* series, int32_t position, const QFCPPVALUERECORD* records, int32_t kind);
// 1 accepted, 0 refused; a type of 0 leaves that axis as it is.
int32_t bgrGraphAdjustAxisTypes(BGRGRAPH* graph, int32_t xType, int32_t yType);
int32_t bgrGraphAdjustAxisType(BGRGRAPH* graph, int32_t axisKind, int32_t type);

// Pies: 1 without series; else 0 after building the slices and labels (graph_pie.h
// plans them).
int32_t bgrDrawPie(BGRGRAPH* graph);
int32_t bgrDrawPie3D(BGRGRAPH* graph);
BGRSERIES* bgrGraphSeries(const BGRGRAPH* graph, int32_t index);
int32_t bgrGraphSeriesCount(const BGRGRAPH* graph);
