// The row and page layout pass: every row of the primary buffer gets its vertical
// position and height in the report's continuous (scroll) coordinate, and when the
// report is printed or previewed the rows are cut into pages. Group headers and
// trailers, the summary, auto-sized bands, N-up details and rows that carry their
// own height are allowed for. The pass runs from the layout visitor's detail-band
// visit (layout/layout_visitor.h); scrolling, painting and printing read what it
// leaves: the row layout records, the page table and the layout state
// (model/layout_state.h).
//
// Positions and heights are device pixels. In print preview the pass lays out in
// printer pixels and stores positions scaled to the screen (the row's layout record
// is then marked scaled).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "model/layout_state.h"

struct GVInstance;
struct GVBandRecord;
struct GVRowLayout;
struct GVGroupRowRecord;
struct GVTableData;
class GVGridvale;
class GVBand;
class GVLayout;

// The pass itself: made on the stack by the layout visitor's detail-band visit.
class GVLayoutPass {
 public:
  GVLayoutPass(GVInstance* instance, HDC target, GVLayout* visitor);
  ~GVLayoutPass();
  GVLayoutPass(const GVLayoutPass&) = delete;
  GVLayoutPass& operator=(const GVLayoutPass&) = delete;

  // Lays every row out; the total height in pixels (0 when a forced pass finds no rows).
  int32_t Run(int flags);

  int Init();
  void MeasureReportBands();
  void SetPageGeometry();
  void BeginPreview();
  GVPageRecord* AddPage(int32_t firstRow, int32_t counter, int32_t y);
  void MeasureDetail();
  void RemeasureDetail();
  void MeasureGroupBands();
  int32_t PageTopGroupHeaders();
  void BreakPlainRow();
  void BreakGroupRow();
  void RemeasureGroupBands(int headers);
  void LayoutTreeRow();
  void PlaceTreeNodes();
  void Finish();

 private:
  // The scaled value stored in a record in preview.
  int32_t Scaled(int32_t value) const;
  // The height of a band at the current row in report units: its measured height
  // when it sizes itself, else its design height.
  int32_t GroupBandUnits(GVBand* band);
  // Breaks the page before the current row (the common steps of both breaks).
  void BreakPage();
  void StoreRowPosition();
  // Whether the row stays on its page and its nested children continue on the next.
  bool ContinuesOnNextPage(int32_t needed) const;
  // Measures the detail with the row's y within its page told to its nested reports.
  void MeasurePagedDetail(bool again);

  GVGridvale* report_;
  GVInstance* instance_;
  GVTableData* data_;
  GVLayoutState* state_;
  GVLayout* visitor_;
  HDC dc_ = nullptr;
  bool releaseWindowDC_ = false;  // dc_ is the control window's, taken by the pass

  int32_t row_ = 0;
  GVGroupRowRecord* groupBreak_ = nullptr;
  GVRowLayout* layout_ = nullptr;
  GVRowLayoutExtra* extra_ = nullptr;

  bool native_ = false;
  bool wasPrinting_ = false;  // the instance printed before the pass began
  bool printing_ = false;
  bool preview_ = false;
  float scale_ = 1.0f;
  bool askScrollBars_ = false;
  bool hasGroups_ = false;

  int32_t pageHeight_ = 0;  // P
  int32_t pageY_ = 0;       // y within the page
  int32_t pageTop_ = 0;     // where rows start on a page
  int32_t detail_ = 0;      // D
  int32_t total_ = 0;       // T
  int32_t printColumn_ = 0;
  int32_t columnTop_ = 0;
  int32_t headers_ = 0;           // H
  int32_t reserve_ = 0;           // R
  GVPageRecord* page_ = nullptr;  // the current page record
  GVPageRecord* table_ = nullptr;
  int32_t tableBytes_ = 0;
  bool pageBegunHere_ = false;
  int32_t counter_ = 0;  // the physical page of the current row, from 0
  int32_t shownPage_ = 1;
  int overflow_ = 0;
  bool paginate_ = false;
  bool pageAtRowZero_ = false;
  bool breakInRow_ = false;
  bool newPageHere_ = false;
  int16_t newPageMark_ = 0;
  bool lastLine_ = false;
  bool headerAutoSize_ = false;
  bool trailerAutoSize_ = false;
  // Printed with page breaks and holding nested reports: a row whose own objects fit
  // on its page stays there and its children continue on the next pages.
  bool nestedPaging_ = false;
  int32_t designDetail_ = 0;  // the detail band's design height
  int32_t savedPageHeight_ = 0;
};
