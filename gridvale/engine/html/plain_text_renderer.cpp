// The plain-text page renderer and its band region.
#include "html/plain_text_renderer.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "gobs/attr_eval.h"
#include "gobs/gob_record.h"
#include "html/text_style.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/item_access.h"

namespace {

// One band's grid rows, each a line of text cells; a cell holds a control or is free.
class GVASCIIRegion : public GVSGMLTableRegion {
 public:
  GVASCIIRegion(GVASCIIRenderer* renderer, GVBandRecord* band)
      : GVSGMLTableRegion(renderer->Instance(), band, renderer, renderer->ColumnCount(), -1, -1, 0),
        renderer_(renderer) {}

  void BuildCells() override;
  void RenderRows(int32_t row, int section, int32_t endRow) override;

 private:
  GVASCIIRenderer* renderer_;
  std::vector<std::vector<GVCellRect*>> lines_;  // per grid row, per column
  int32_t lastUsedColumn_ = -1;
};

// Each control goes to its first grid row and its text column; a taken cell makes
// room by inserting a column in that row, left or right of the occupant by position.
void GVASCIIRegion::BuildCells() {
  if (instance_ && instance_->presentationStyle == GV_PRESENTATION_LABEL) {
    // Labels keep the table's own cells: several labels share a band row.
    GVSGMLTableRegion::BuildCells();
    lines_.assign(rowCount_, std::vector<GVCellRect*>(columnCount_, nullptr));
    for (int32_t r = 0; r < rowCount_; ++r)
      for (int32_t c = 0; c < columnCount_; ++c)
        if (CellAt(r, c).mark == GV_CELL_ORIGIN) lines_[r][c] = CellAt(r, c).rect;
    rowWords_.assign(rowCount_, columnCount_);
    lastUsedColumn_ = columnCount_ - 1;
    return;
  }
  grid_.clear();
  lines_.assign(rowCount_, std::vector<GVCellRect*>(columnCount_, nullptr));
  for (GVCellRect* rect : layout_->BandCells(band_)) {
    if (!rect->active || !renderer_->HasTextColumn(rect->control)) continue;
    if (rect->firstRow < 0 || rect->firstRow >= rowCount_ || rect->firstColumn < 0) continue;
    std::vector<GVCellRect*>& cells = lines_[rect->firstRow];
    size_t k = static_cast<size_t>(rect->firstColumn);
    if (k < cells.size() && !cells[k]) {
      cells[k] = rect;
      continue;
    }
    if (k >= cells.size()) k = cells.size();
    else if (rect->left < cells[k]->left)
      while (k > 0 && cells[k - 1] && rect->left < cells[k - 1]->left) --k;
    else
      while (k < cells.size() && cells[k] && cells[k]->left < rect->left) ++k;
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(k), rect);
    columnCount_ = std::max(columnCount_, static_cast<int32_t>(cells.size()));
  }
  rowWords_.assign(rowCount_, 0);
  lastUsedColumn_ = -1;
  for (int32_t r = 0; r < rowCount_; ++r) {
    const std::vector<GVCellRect*>& cells = lines_[r];
    for (size_t c = 0; c < cells.size(); ++c)
      if (cells[c]) rowWords_[r] = static_cast<int32_t>(c) + 1;
    // A row with its first cell free still writes a line.
    if (cells.empty() || !cells[0]) rowWords_[r] = std::max(rowWords_[r], 1);
    lastUsedColumn_ = std::max(lastUsedColumn_, rowWords_[r] - 1);
  }
}

void GVASCIIRegion::RenderRows(int32_t row, int section, int32_t) {
  if (rowCount_ == 0 || row == GV_TEXT_PAGE_BREAK_ROW || renderer_->WriteError()) return;
  const int32_t used = *std::max_element(rowWords_.begin(), rowWords_.end());
  GVTextBuffer* value = renderer_->ValueBuffer();
  for (int32_t r = 0; r < rowCount_; ++r) {
    const std::vector<GVCellRect*>& cells = lines_[r];
    for (int32_t c = 0; c < used; ++c) {
      GVCellRect* rect = c < static_cast<int32_t>(cells.size()) ? cells[c] : nullptr;
      if (!rect) {
        if (section) renderer_->AppendCell(L"", 0);
        continue;
      }
      GVTextStyle style;
      style.Reset();
      renderer_->PrepareControl(rect->control, &style, value, row, -1, nullptr);
      renderer_->AppendCell(value->text ? value->text : L"", value->length);
    }
    renderer_->EndLine();
    if (renderer_->WriteError()) return;
  }
}

}  // namespace

GVASCIIRenderer::GVASCIIRenderer(GVInstance* instance, KCFILE file, const wchar_t* separator,
                                 const wchar_t* quote, const wchar_t* lineEnd, int keepLineBreaks,
                                 int encoding)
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

GVASCIIRenderer::~GVASCIIRenderer() { KcTextBufFree(&line_); }

// Every row, never a web page's paging range.
void GVASCIIRenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  GVInstance* instance = Instance();
  *first = 0;
  *end = instance && instance->rowData ? std::max(0, gvItemRowCount(instance->rowData, 0)) : 0;
  *step = instance && instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
}

int GVASCIIRenderer::HasTextColumn(GVGobRecord* control) {
  GVInstance* instance = Instance();
  GVGridvale* report = instance ? instance->report : nullptr;
  GVGob* gob = report && control ? report->FindGob(control) : nullptr;
  if (!gob) return 0;
  if (control->visible && !gvEvalAttrBool(instance, control->visible)) return 0;
  return report->GobDefaultWidth(gob) != 0;
}

void GVASCIIRenderer::BuildColumns() {
  textColumns_.clear();
  GVInstance* instance = Instance();
  std::vector<GVCellRect*> detail = instance ? BandCells(instance->detailBand) : std::vector<GVCellRect*>{};
  const std::unordered_set<const GVCellRect*> inDetail(detail.begin(), detail.end());
  std::vector<GVCellRect*> others;
  for (GVCellRect& rect : cells_)
    if (!inDetail.count(&rect)) others.push_back(&rect);
  auto byPosition = [](const GVCellRect* a, const GVCellRect* b) {
    if (a->left != b->left) return a->left < b->left;
    if (a->right != b->right) return a->right < b->right;
    return a->top < b->top;
  };
  std::stable_sort(detail.begin(), detail.end(), byPosition);
  std::stable_sort(others.begin(), others.end(), byPosition);
  for (GVCellRect* rect : detail) Assign(rect, true);
  for (GVCellRect* rect : others) Assign(rect, false);
  for (size_t k = 0; k < textColumns_.size(); ++k)
    for (GVGobRecord* control : textColumns_[k].controls) {
      GVCellRect* rect = CellOf(control);
      rect->firstColumn = static_cast<int32_t>(k);
      rect->endColumn = static_cast<int32_t>(k) + 1;
    }
  columns_.clear();
  for (const TextColumn& column : textColumns_) columns_.push_back({column.left, column.right, 0, nullptr});
  columnCount_ = static_cast<int32_t>(textColumns_.size());
}

// A rectangle joins the column its centre falls in; one left of every column that
// it does not reach opens a new column.
void GVASCIIRenderer::Assign(GVCellRect* rect, bool detail) {
  if (!rect->active || !HasTextColumn(rect->control)) {
    rect->active = 0;
    return;
  }
  const int32_t a = rect->left, w = rect->right - rect->left;
  for (size_t k = 0; k < textColumns_.size(); ++k) {
    TextColumn& column = textColumns_[k];
    if (a >= column.left) {
      if (a + w / 2 <= column.right || a == column.left) {
        if (detail && column.right - column.left < w) column.right = column.left + w;
        column.controls.push_back(rect->control);
        return;
      }
      continue;
    }
    if (a + w / 2 >= column.left) {
      column.controls.push_back(rect->control);
      return;
    }
    textColumns_.insert(textColumns_.begin() + static_cast<ptrdiff_t>(k), TextColumn{a, column.left, {rect->control}});
    return;
  }
  textColumns_.push_back(TextColumn{a, rect->right, {rect->control}});
}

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
      i += quote_.size() - 1;
      continue;
    }
    KcTextBufAppendChar(&line_, c);
  }
  if (hasQuote_) KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
  if (hasSeparator_) KcTextBufAppend(&line_, separator_.c_str(), static_cast<int>(separator_.size()));
}

void GVASCIIRenderer::EndLine() {
  if (hasLineEnd_) KcTextBufAppend(&line_, lineEnd_.c_str(), static_cast<int>(lineEnd_.size()));
  if (line_.length > 0 && KcFileWriteText(fileInstance_->pool, file_, line_.text, line_.length, &encodingState_,
                                          &firstWrite_, encoding_) != KC_FILE_OK)
    writeError_ = 1;
  KcTextBufClear(&line_);
}

GVTextRegion* GVASCIIRenderer::CreateRegion(GVBandRecord* band) {
  auto* region = new (std::nothrow) GVASCIIRegion(this, band);
  if (region) region->BuildLayout();
  return region;
}
