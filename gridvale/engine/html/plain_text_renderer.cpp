// The plain-text page renderer and its band region.
#include "html/plain_text_renderer.h"

#include <stddef.h>

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

#include "core/instance.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "html/text_style.h"
#include "kxcommon/kc_sort.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "rowstore/item_access.h"

namespace {

// One band's grid rows, each a line of text cells; a cell holds a control or is free.
class GVASCIIRegion : public GVSGMLTableRegion {
 public:
  // The column count is taken from the renderer at construction, so the renderer's columns must be
  // built before its regions are created.
  GVASCIIRegion(GVASCIIRenderer* renderer, GVBandRecord* band)
      : GVSGMLTableRegion(renderer->Instance(), band, renderer, renderer->ColumnCount(), -1, -1, 0),
        renderer_(renderer) {}

  void BuildCells() override;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

 private:
  // The placed lines as the cell grid the rows are written from.
  void FillGrid(const std::vector<std::vector<GVCellRect*>>& lines);
  // Null means a free cell, or that no grid has been built yet. The grid takes the column first,
  // so the arguments change places here.
  GVCellRect* Line(int32_t row, int32_t column) const {
    return lines_ ? static_cast<GVCellRect*>(lines_->Cell(column, row)) : nullptr;
  }

  // Borrowed, so the renderer must outlive its regions.
  GVASCIIRenderer* renderer_;
  std::unique_ptr<GVCellGrid> lines_;  // per grid row, per column
  // Index of the last column used by any row, or -1 before the cells are built.
  int32_t lastUsedColumn_ = -1;
};

// Replaces the whole grid. Its width is fixed when it is made, so the longest row is found first:
// rows of 3 and 5 cells give a grid of 5 columns, and no rows at all still give 1. Empty cells are
// not stored, and a cell that cannot be stored throws.
void GVASCIIRegion::FillGrid(const std::vector<std::vector<GVCellRect*>>& lines) {
  size_t columns = 1;
  for (const auto& cells : lines) columns = std::max(columns, cells.size());
  lines_ = std::make_unique<GVCellGrid>(static_cast<int32_t>(columns));
  for (size_t r = 0; r < lines.size(); ++r)
    for (size_t c = 0; c < lines[r].size(); ++c)
      if (lines[r][c] && !lines_->SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), lines[r][c]))
        throw std::bad_alloc();
}

// Each control goes to its first grid row and its text column; a taken cell makes
// room by inserting a column in that row, left or right of the occupant by position.
void GVASCIIRegion::BuildCells() {
  if (instance_ && instance_->presentationStyle == GV_PRESENTATION_LABEL) {
    // Labels keep the table's own cells: several labels share a band row.
    GVSGMLTableRegion::BuildCells();
    // Only the origin cell of a rectangle is taken over, so a control that spans several cells is
    // written once. The other cells it covers stay free.
    std::vector<std::vector<GVCellRect*>> lines(rowCount_, std::vector<GVCellRect*>(columnCount_, nullptr));
    for (int32_t r = 0; r < rowCount_; ++r)
      for (int32_t c = 0; c < columnCount_; ++c)
        if (CellAt(r, c).mark == GV_CELL_ORIGIN) lines[r][c] = CellAt(r, c).rect;
    FillGrid(lines);
    rowWords_.assign(rowCount_, columnCount_);
    lastUsedColumn_ = columnCount_ - 1;
    return;
  }
  grid_.clear();
  std::vector<std::vector<GVCellRect*>> lines(rowCount_, std::vector<GVCellRect*>(columnCount_, nullptr));
  for (GVCellRect* rect : layout_->BandCells(band_)) {
    // Leaves out controls that were made inactive or have no text column. The next test drops
    // those placed outside the band's rows, but a column index past the end is allowed and handled
    // below.
    if (!rect->active || !renderer_->HasTextColumn(rect->control)) continue;
    if (rect->firstRow < 0 || rect->firstRow >= rowCount_ || rect->firstColumn < 0) continue;
    std::vector<GVCellRect*>& cells = lines[rect->firstRow];
    size_t k = static_cast<size_t>(rect->firstColumn);
    if (k < cells.size() && !cells[k]) {
      cells[k] = rect;
      continue;
    }
    // An index past the row's end is cut back, so the control is appended. Otherwise the search
    // walks over neighbours to keep left edges in order: with edges 100, 200, 300 and a new 150
    // aimed at the third cell, it stops at index 1 and the row becomes 100, 150, 200, 300. An
    // equal edge goes before the occupant.
    if (k >= cells.size()) k = cells.size();
    else if (rect->left < cells[k]->left)
      while (k > 0 && cells[k - 1] && rect->left < cells[k - 1]->left) --k;
    else
      while (k < cells.size() && cells[k] && cells[k]->left < rect->left) ++k;
    // Only this row's later cells move right; the other rows keep their positions.
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(k), rect);
    columnCount_ = std::max(columnCount_, static_cast<int32_t>(cells.size()));
  }
  FillGrid(lines);
  // Holds the number of cells up to the last occupied one. A row with a control, a gap, a control
  // and a gap gets 3.
  rowWords_.assign(rowCount_, 0);
  lastUsedColumn_ = -1;
  for (int32_t r = 0; r < rowCount_; ++r) {
    const std::vector<GVCellRect*>& cells = lines[r];
    for (size_t c = 0; c < cells.size(); ++c)
      if (cells[c]) rowWords_[r] = static_cast<int32_t>(c) + 1;
    // A row with its first cell free still writes a line.
    if (cells.empty() || !cells[0]) rowWords_[r] = std::max(rowWords_[r], 1);
    lastUsedColumn_ = std::max(lastUsedColumn_, rowWords_[r] - 1);
  }
}

// Writes every grid row of the band for one data row, one text line each. The test for zero rows
// also protects the maximum below, which needs at least one entry.
void GVASCIIRegion::RenderRows(int32_t row, int section, int32_t) {
  if (rowCount_ == 0 || row == GV_TEXT_PAGE_BREAK_ROW || renderer_->WriteError()) return;
  // All lines use the widest row's count, so rows with 3 and 5 cells both run over 5 columns.
  const int32_t used = *std::max_element(rowWords_.begin(), rowWords_.end());
  GVTextBuffer* value = renderer_->ValueBuffer();
  for (int32_t r = 0; r < rowCount_; ++r) {
    for (int32_t c = 0; c < used; ++c) {
      GVCellRect* rect = Line(r, c);
      if (!rect) {
        // A free cell is written as an empty value only when section is nonzero; otherwise it adds
        // neither quotes nor a separator.
        if (section) renderer_->AppendCell(L"", 0);
        continue;
      }
      GVTextStyle style;
      style.Reset();
      // The value buffer belongs to the renderer and is reused by the next control, so its text is
      // appended straight away.
      renderer_->PrepareControl(rect->control, &style, value, row, -1, nullptr);
      renderer_->AppendCell(value->text ? value->text : L"", value->length);
    }
    renderer_->EndLine();
    // A failed write ends the band at once.
    if (renderer_->WriteError()) return;
  }
}

}  // namespace

// The base class gets no report, so the instance is kept here. The three texts are copied, with
// null taken as not given. An empty quote also counts as none: in AppendCell it would match at
// every position, and the step of its length less one would keep the loop in place.
GVASCIIRenderer::GVASCIIRenderer(GVInstance* instance, KCFILE file, const wchar_t* separator, const wchar_t* quote,
                                 const wchar_t* lineEnd, int keepLineBreaks, int encoding)
    : GVHTMLTableRenderer(nullptr, -1, -1, 8, 6, 1),
      fileInstance_(instance),
      file_(file),
      separator_(separator ? separator : L""),
      quote_(quote ? quote : L""),
      lineEnd_(lineEnd ? lineEnd : L""),
      hasSeparator_(separator != nullptr),
      hasQuote_(quote != nullptr && *quote),
      hasLineEnd_(lineEnd != nullptr),
      keepLineBreaks_(keepLineBreaks),
      encoding_(encoding) {}

// Frees the column lists and the line buffer. The file handle is not closed here, and a line that
// was not ended is dropped.
GVASCIIRenderer::~GVASCIIRenderer() {
  ClearTextColumns();
  KcTextBufFree(&line_);
}

namespace {

// The span entry holds its control list as an untyped pointer. The list is allocated in OpenColumn
// and deleted in ClearTextColumns.
std::vector<GVGobRecord*>& controlsOf(const GVSpanEntry& column) {
  return *static_cast<std::vector<GVGobRecord*>*>(column.cells);
}

}  // namespace

// Deletes the lists the entries own before the count is reset. A second call finds a count of 0
// and does nothing.
void GVASCIIRenderer::ClearTextColumns() {
  for (int32_t k = 0; k < textColumns_.count; ++k) delete &controlsOf(textColumns_.entries[k]);
  textColumns_.count = 0;
}

// The new list stays with the local owner until the insertion succeeds, so a failed insertion
// frees it and the caller only sees false.
bool GVASCIIRenderer::OpenColumn(int32_t index, int32_t left, int32_t right, GVGobRecord* control) {
  auto controls = std::make_unique<std::vector<GVGobRecord*>>(1, control);
  if (!textColumns_.InsertAt(index, left, right, controls.get())) return false;
  controls.release();
  return true;
}

// Every row, never a web page's paging range.
void GVASCIIRenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  // Without row data the range is empty. With 7 rows and 3 per detail, the steps start at rows 0,
  // 3 and 6.
  GVInstance* instance = Instance();
  *first = 0;
  *end = instance && instance->rowData ? std::max(0, gvItemRowCount(instance->rowData, 0)) : 0;
  *step = instance && instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
}

// Graphs are refused before the table renderer is asked, so they get no cell in the text.
int GVASCIIRenderer::AcceptsControl(GVGobRecord* control) {
  return control && control->kind == GV_GOB_GRAPH ? 0 : GVHTMLTableRenderer::AcceptsControl(control);
}

// A control takes part only if the report knows it, its visible expression is absent or true, and
// its default width is not zero.
int GVASCIIRenderer::HasTextColumn(GVGobRecord* control) {
  GVInstance* instance = Instance();
  GVGridvale* report = instance ? instance->report : nullptr;
  GVGob* gob = report && control ? report->FindGob(control) : nullptr;
  if (!gob) return 0;
  if (control->visible && !gvEvalAttrBool(instance, control->visible)) return 0;
  return report->GobDefaultWidth(gob) != 0;
}

// Derives the text columns from the positions of the controls, then writes the column index back
// into each placed rectangle. Detail controls are assigned first so that they shape the columns,
// and the controls of other bands then join them or open new ones.
void GVASCIIRenderer::BuildColumns() {
  ClearTextColumns();
  GVInstance* instance = Instance();
  std::vector<GVCellRect*> band = instance ? BandCells(instance->detailBand) : std::vector<GVCellRect*>{};
  const std::unordered_set<const GVCellRect*> inDetail(band.begin(), band.end());
  std::vector<void*> detail(band.begin(), band.end()), others;
  for (GVCellRect& rect : cells_)
    if (!inDetail.count(&rect)) others.push_back(&rect);
  // Cell rectangles begin with their position, as the comparator reads it.
  static_assert(offsetof(GVCellRect, left) == offsetof(GVCellPosition, left) &&
                offsetof(GVCellRect, bottom) == offsetof(GVCellPosition, bottom));
  // The empty lists are skipped, so a false result here means the sort itself failed.
  if ((!detail.empty() && !KcSortArray(detail.data(), static_cast<uint32_t>(detail.size()), gvCompareByColumn)) ||
      (!others.empty() && !KcSortArray(others.data(), static_cast<uint32_t>(others.size()), gvCompareByColumn)))
    throw std::bad_alloc();
  for (void* rect : detail) Assign(static_cast<GVCellRect*>(rect), true);
  for (void* rect : others) Assign(static_cast<GVCellRect*>(rect), false);
  columns_.clear();
  // Indices are written only after all controls are assigned, because a column opened further left
  // shifts the later ones.
  for (int32_t k = 0; k < textColumns_.count; ++k) {
    const GVSpanEntry& column = textColumns_.entries[k];
    for (GVGobRecord* control : controlsOf(column)) {
      GVCellRect* rect = CellOf(control);
      rect->firstColumn = k;
      rect->endColumn = k + 1;
    }
    columns_.push_back({column.start, column.end, 0, nullptr});
  }
  columnCount_ = textColumns_.count;
}

// A rectangle joins the column its centre falls in; one left of every column that
// it does not reach opens a new column.
void GVASCIIRenderer::Assign(GVCellRect* rect, bool detail) {
  // Switching the rectangle off also keeps it out of the cells that BuildCells places.
  if (!rect->active || !HasTextColumn(rect->control)) {
    rect->active = 0;
    return;
  }
  const int32_t a = rect->left, w = rect->right - rect->left;
  for (int32_t k = 0; k < textColumns_.count; ++k) {
    GVSpanEntry& column = textColumns_.entries[k];
    if (a >= column.start) {
      // With a column from 100 to 200, a rectangle from 150 to 230 has its centre at 190 and
      // joins, while one from 180 to 240 has it at 210 and moves on. An equal left edge joins
      // whatever the width.
      if (a + w / 2 <= column.end || a == column.start) {
        // Only detail controls widen a column, and by width rather than by right edge: one from
        // 110 to 260 stretches 100 to 200 into 100 to 250.
        if (detail && column.end - column.start < w) column.end = column.start + w;
        controlsOf(column).push_back(rect->control);
        return;
      }
      continue;
    }
    if (a + w / 2 >= column.start) {
      controlsOf(column).push_back(rect->control);
      return;
    }
    // The new column ends where the next begins, so the two do not overlap and the list stays in
    // order from left to right.
    if (!OpenColumn(k, a, column.start, rect->control)) throw std::bad_alloc();
    return;
  }
  // Reached when no column took the rectangle, including the first one of all.
  if (!OpenColumn(textColumns_.count, a, rect->right, rect->control)) throw std::bad_alloc();
}

// Adds one value to the current line, with quotes if set and the separator after it, so the last
// cell of a line has one too. With a double quote as the quote text, the value 5"x becomes "5""x".
// A negative length counts as empty.
void GVASCIIRenderer::AppendCell(const wchar_t* value, int32_t length) {
  if (hasQuote_) KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
  const std::wstring_view text(value, static_cast<size_t>(std::max(length, 0)));
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!keepLineBreaks_ && (c == L'\r' || c == L'\n')) {
      // A CR LF or LF CR pair is one break.
      if (i + 1 < text.size() && (text[i + 1] == L'\r' || text[i + 1] == L'\n') && text[i + 1] != c) ++i;
      KcTextBufAppendChar(&line_, L' ');
      continue;
    }
    // A quote inside the value is doubled, so the reader can tell it from the end.
    if (hasQuote_ && text.substr(i, quote_.size()) == quote_) {
      KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
      KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
      // The loop adds the last step itself, so a quote text of several characters is passed over
      // whole.
      i += quote_.size() - 1;
      continue;
    }
    KcTextBufAppendChar(&line_, c);
  }
  if (hasQuote_) KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
  if (hasSeparator_) KcTextBufAppend(&line_, separator_.c_str(), static_cast<int>(separator_.size()));
}

// Sends the collected line to the file in one write; an empty line without a line end writes
// nothing. The encoding state and first-write flag carry over from line to line. An error stays
// recorded, and the buffer is cleared either way.
void GVASCIIRenderer::EndLine() {
  if (hasLineEnd_) KcTextBufAppend(&line_, lineEnd_.c_str(), static_cast<int>(lineEnd_.size()));
  if (line_.length > 0 && KcFileWriteText(fileInstance_->pool, file_, line_.text, line_.length, &encodingState_,
                                          &firstWrite_, encoding_) != KC_FILE_OK)
    writeError_ = 1;
  KcTextBufClear(&line_);
}

// The layout is built after construction, when the region's own overrides are in effect. Null
// means that memory ran out.
GVTextRegion* GVASCIIRenderer::CreateRegion(GVBandRecord* band) {
  auto* region = new (std::nothrow) GVASCIIRegion(this, band);
  if (region) region->BuildLayout();
  return region;
}
