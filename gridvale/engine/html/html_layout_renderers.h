// The three HTML layouts: one table for the whole report (every band row a table
// row, every control a cell of the table grid), the grid layout of grid-like reports
// (one outer cell per grid column holding the controls stacked in it), and absolute
// positions (every band a positioned block, every control at its own coordinates).
#pragma once

#include <stdint.h>

#include <vector>

#include "html/cell_patterns.h"
#include "html/html_page_renderer.h"
#include "html/table_grid.h"

// The table layout. The facade passes all columns (-1, -1), 8, 8 and 1.
class GVHTMLTableRenderer : public GVSGMLTableRenderer, public GVHTMLRenderer {
 public:
  GVHTMLTableRenderer(GVHTMLGenArgs* genArgs, int32_t firstColumn, int32_t lastColumn, int16_t resolutionX,
                      int16_t resolutionY, int resolveOverlaps);
  ~GVHTMLTableRenderer() override;

  void BeginReport(GVInstance* instance) override;
  void BeginDocument() override;
  void RenderBand(GVBandRecord* band, int32_t row, int section) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  void EndDocument(GVTextBuffer* output) override;
  int IsControlShown(GVGobRecord* control, GVTextStyle* cell, int32_t limit) override;

  int AcceptsControl(GVGobRecord* control) override;
  void BuildColumns() override;

  // A plain table of every column's heading and rows (a report without named controls).
  void WriteBareTable(GVInstance* instance, GVTextBuffer* output);
  // The display values of a column's code table as a list (drop-down columns).
  void WriteColumnList(GVGobRecord* childColumn, GVTextBuffer* output);

  // 1 when the table is bordered (grid-like styles).
  int GridLike() const;
};

class GVHTMLTableRegion : public GVSGMLTableRegion {
 public:
  GVHTMLTableRegion(GVHTMLTableRenderer* renderer, GVBandRecord* band);
  ~GVHTMLTableRegion() override = default;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

 protected:
  // The row style and id for a row of this band; 1 when the row is highlighted as
  // selected.
  int RowStyle(int32_t row, GVTextStyle* style, const wchar_t** id);
  // How WriteCell writes: as the page has it, or with the pattern's marks, once more
  // with another tab index to show whether the cell holds it.
  enum class CellPass { kPlain, kMarks, kMarksOtherTab };
  // What WriteCell found of a column's prepared style.
  struct CellFacts {
    bool multiLine = false;
    bool input = false;  // written as its input control
  };
  // An origin cell of the grid at `row`; `facts` (may be null) gets what its style shows.
  void WriteCell(const GVGridCell& cell, int32_t row, int section, const GVTextStyle& rowStyle, int selected,
                 GVTextBuffer* events, CellPass pass, CellFacts* facts);
  // A detail cell from its pattern, its first row writing it as the page has it and
  // making the pattern: true when written, false for the caller to write it.
  bool WriteRepeatedCell(size_t index, const GVGridCell& cell, int32_t row, const GVTextStyle& rowStyle, int selected,
                         GVTextBuffer* events);
  // False when the column's tab index at `row` is one the cell writes otherwise.
  bool PlainTabIndex(GVColumnGobRecord* column, int32_t row);
  // The pattern of a repeated cell from its first row; the cell is written as it is.
  void LearnCell(size_t index, const GVGridCell& cell, int32_t row, const GVTextStyle& rowStyle, GVTextBuffer* events);
  GVHTMLTableRenderer* renderer_;
  int highlightSelected_;
  // A detail cell's pattern, with the band colour and format colour of the row it was
  // made from (a row with others writes the cell in full) and the serials the cell
  // takes when written in full.
  struct Repeat {
    enum State { kUnknown, kPattern, kGeneral } state = kUnknown;
    GVCellPattern pattern;
    int32_t bandBackground = 0;
    uint32_t colour = 0;
    int32_t serials = 0;
  };
  std::vector<Repeat> repeats_;  // by grid row and column
  // The process's serials (KcNextSerial) that making patterns took beyond what the
  // cells take: the next cells from patterns take that many fewer, so that the page
  // takes as many as when every cell is written in full and later pages number alike.
  int32_t serialsAhead_ = 0;
  // The serials the cells from patterns took since anything else could read the counter:
  // taken together once a row, or before any other cell is written, not once a cell.
  int32_t serialsOwed_ = 0;
  void TakeOwedSerials();
  // The rows that must follow a cell's first for its pattern to be made.
  static constexpr int32_t kRowsToRepay = 16;
};

// The grid layout; falls back to the table layout when the columns do not stack or
// the browser is not Internet Explorer.
class GVHTMLGridRenderer : public GVHTMLTableRenderer {
 public:
  explicit GVHTMLGridRenderer(GVHTMLGenArgs* genArgs);
  ~GVHTMLGridRenderer() override;

  void BeginDocument() override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  int AcceptsControl(GVGobRecord* control) override;

  // 0 when some control of the first grid column reaches both left and right of it.
  int ColumnsStack();
  void BuildGridColumns();

  struct GridColumnRange {
    int32_t first = -1;
    int32_t end = -1;
  };
  const std::vector<GridColumnRange>& GridColumns() const { return gridColumns_; }
  int GridMode() const { return gridMode_; }

 private:
  int gridMode_;
  std::vector<GridColumnRange> gridColumns_;
};

class GVHTMLGridRegion : public GVHTMLTableRegion {
 public:
  GVHTMLGridRegion(GVHTMLGridRenderer* renderer, GVBandRecord* band);
  ~GVHTMLGridRegion() override = default;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

  void CountSpans();
  void WriteGridCells(int32_t row);

 private:
  GVHTMLGridRenderer* grid_;
  std::vector<int32_t> spans_;
  int selected_ = 0;
  int32_t rowColor_ = -1;
  int section_ = 0;
};

// Every band a positioned block, every control at its own place.
class GVHTMLAbsPositionRenderer : public GVHTMLRenderer {
 public:
  explicit GVHTMLAbsPositionRenderer(GVHTMLGenArgs* genArgs);
  ~GVHTMLAbsPositionRenderer() override;

  void BeginDocument() override;
  int WantsBackground() override;
  int WantsForeground() override;
  int WantsLayerBands() override;
  void RenderBand(GVBandRecord* band, int32_t row, int section) override;
  GVTextRegion* CreateRegion(GVBandRecord* band) override;
  void EndDocument(GVTextBuffer* output) override;
  void RenderControl(GVGobRecord* control, GVTextStyle* cell, int flag) override;
  // The page is as high as its bands, or as what a layer band places when that is lower.
  int32_t GetContentHeight() override { return contentHeight_ > layerBottom_ ? contentHeight_ : layerBottom_; }

  void BuildGridLines();
  void WriteGridLines(int32_t bandHeight);
  // 1 for a web page for Netscape before version 6 (the layer model).
  int LayerPage() const;

  int32_t& ContentHeight() { return contentHeight_; }
  int32_t& GreatestBottom() { return greatestBottom_; }
  int32_t& LayerBottom() { return layerBottom_; }

 private:
  int32_t contentHeight_ = 0;
  int32_t pageWidth_ = 0;
  std::vector<int32_t> gridLines_;  // right edge of each grid column
  int gridLinesWritten_ = 0;
  int32_t greatestBottom_ = 0;
  int32_t layerBottom_ = 0;  // lowest bottom a background or foreground band places
};

class GVHTMLAbsPositionRegion : public GVTextRegion {
 public:
  GVHTMLAbsPositionRegion(GVHTMLAbsPositionRenderer* renderer, GVBandRecord* band);
  ~GVHTMLAbsPositionRegion() override = default;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

  int32_t BandHeightAtRow(int32_t row);

 private:
  GVHTMLAbsPositionRenderer* renderer_;
  GVInstance* instance_;
  GVBandRecord* band_;
  int highlightSelected_;
};
