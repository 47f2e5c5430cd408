// The table grid of the table-based outputs (the HTML table and grid layouts, plain
// text): the free-form rectangles of a report's controls become one set of column
// boundaries for the whole report and, per band, a cell grid in which every control
// owns one origin cell and covers further cells by column and row spans. Controls
// that overlap are pushed apart first, so that no two claim the same cell.
//
// Coordinates are grid units: the report is laid out at the renderer's grid
// resolution (cells per inch) while the rectangles are taken.
#pragma once

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "html/text_renderer.h"

class GVGob;
struct GVBandRecord;
struct GVGobRecord;
struct GVInstance;

// One accepted control's place in the grid. Right, bottom and the end indexes are
// exclusive.
struct GVCellRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t firstColumn = 0, endColumn = 0;
  int32_t firstRow = 0, endRow = 0;
  int32_t sequence = 0;  // position in the band's control list, from 1
  int32_t active = 1;    // 0: lost an overlap test, takes no cell
  GVGobRecord* control = nullptr;
  GVGob* gob = nullptr;
};

// One table column: its boundaries in grid units, its width in pixels and the control
// whose edge closed it.
struct GVTableColumn {
  int32_t start = 0;
  int32_t end = 0;
  int32_t width = 0;
  GVGobRecord* closedBy = nullptr;
};

// Pixels per grid unit of a column width (not 12: the table's own cell padding).
constexpr int32_t GV_GRID_PIXELS_PER_UNIT = 11;

// Marks of a region's cell grid besides free cells and origin cells.
enum GVCellMark : int32_t {
  GV_CELL_FREE = 0,
  GV_CELL_ORIGIN = 1,                   // the control's first row and first column
  GV_CELL_COVERED_LEFT = 2147483647,    // covered by the control to the left in the row
  GV_CELL_COVERED_ABOVE = 2147483645,   // covered by the control in a row above
  GV_CELL_ROW_START_FREE = 2147483643,  // a row's first cell left free after placing
};

struct GVGridCell {
  int32_t mark = GV_CELL_FREE;
  GVCellRect* rect = nullptr;  // the owner of an origin cell
};

// The layout half of the table renderers (their second base).
class GVSGMLTableRenderer {
 public:
  // Columns [firstColumn, lastColumn] (-1, -1: all), cells per inch across and down,
  // and whether overlapping controls are pushed apart.
  GVSGMLTableRenderer(int32_t firstColumn, int32_t lastColumn, int16_t resolutionX, int16_t resolutionY,
                      int resolveOverlaps);
  virtual ~GVSGMLTableRenderer() = default;
  GVSGMLTableRenderer(const GVSGMLTableRenderer&) = delete;
  GVSGMLTableRenderer& operator=(const GVSGMLTableRenderer&) = delete;

  // 1 when the control takes a cell in this layout.
  virtual int AcceptsControl(GVGobRecord* control);
  // Column boundaries from the rectangles, pushing overlapping ones apart first.
  virtual void BuildColumns();

  // Binds the layout to the instance (the pixel scale of a report measured in pixels).
  void AttachInstance(GVInstance* instance);
  // Lays the report out at grid resolution and takes the rectangles of the accepted
  // controls; the instance's resolution is put back before returning.
  void CollectControls();

  // The rectangle of a control, null when it takes no cell.
  GVCellRect* CellOf(const GVGobRecord* control) const;
  // The rectangles of one band's controls, in the band's list order.
  std::vector<GVCellRect*> BandCells(const GVBandRecord* band) const;

  int32_t ColumnCount() const { return columnCount_; }
  const std::vector<GVTableColumn>& Columns() const { return columns_; }
  const std::vector<GVCellRect>& Cells() const { return cells_; }
  int32_t TotalWidth() const { return totalWidth_; }
  // The width up to the right-most boundary that a control outside the footer set.
  int32_t WidthOutsideFooter() const { return widthOutsideFooter_; }
  GVInstance* LayoutInstance() const { return layoutInstance_; }

 protected:
  // Pushes one band's overlapping rectangles apart; 1 when anything moved.
  int ResolveOverlaps(const std::vector<GVCellRect*>& band);

  int32_t firstColumn_;
  int32_t lastColumn_;
  int32_t columnCount_ = 0;
  std::vector<GVCellRect> cells_;
  std::vector<GVTableColumn> columns_;
  int16_t resolutionX_;
  int16_t resolutionY_;
  int resolveOverlaps_;
  // Pixels of a pixel report become grid units: times the resolution, divided by
  // the screen's pixels per inch.
  int32_t dpiX_ = 96;
  int32_t dpiY_ = 96;
  int32_t totalWidth_ = 0;
  int32_t widthOutsideFooter_ = 0;

 private:
  GVInstance* layoutInstance_ = nullptr;
  std::unordered_map<const GVGobRecord*, size_t> cellIndex_;
};

// One band's rows and cell grid (the base of the table regions).
class GVSGMLTableRegion : public GVTextRegion {
 public:
  // `layout` gives the rectangles; the range words and the extra word are kept for
  // the derived regions.
  GVSGMLTableRegion(GVInstance* instance, GVBandRecord* band, const GVSGMLTableRenderer* layout, int32_t columnCount,
                    int32_t rangeFirst, int32_t rangeLast, int32_t extra);
  ~GVSGMLTableRegion() override = default;

  // Row boundaries of the band's rectangles.
  virtual void BuildRows();
  // The cell grid: origins, spans, and a replacing control removing an earlier one.
  virtual void BuildCells();
  // Both when the band has controls and is taller than 1 pixel; else no rows.
  void BuildLayout();

  int32_t RowCount() const { return rowCount_; }
  int32_t GridColumns() const { return columnCount_; }
  // The cell at (row, column); a free cell outside the grid.
  const GVGridCell& CellAt(int32_t row, int32_t column) const;

 protected:
  GVInstance* instance_;
  GVBandRecord* band_;
  const GVSGMLTableRenderer* layout_;
  int32_t rowCount_ = 0;
  int32_t columnCount_;
  int32_t rangeFirst_;
  int32_t rangeLast_;
  int32_t extra_;
  std::vector<GVGridCell> grid_;  // column by column: grid_[column * rowCount_ + row]
  std::vector<int32_t> rowWords_;

 private:
  GVGridCell& At(int32_t row, int32_t column) { return grid_[static_cast<size_t>(column) * rowCount_ + row]; }
  void ClearRect(const GVCellRect* rect);
};
