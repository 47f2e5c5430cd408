// The plain-text page renderer and its band region.
#include "html/plain_text_renderer.h"

#include <algorithm>

#include "expr/tree_helpers.h"
#include "gobs/attr_eval.h"
#include "gobs/gob_record.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/item_access.h"
#include "rowdata/value_format.h"

namespace {

// A control's place: its rectangle in pixels.
struct Place {
  GVGobRecord* control;
  int32_t left, right, top;
};

// Lines of text in a band: 6 to the inch.
int32_t LineOf(const GVInstance* instance, int32_t y) {
  const int32_t resolution = instance->resolutionY > 0 ? instance->resolutionY : 96;
  return y > 0 ? y * 6 / resolution : 0;
}

bool HasText(const GVGobRecord* control) {
  return control->kind == GV_GOB_COLUMN || control->kind == GV_GOB_COMPUTE || control->kind == GV_GOB_TEXT;
}

class GVASCIIRegion : public GVTextRegion {
 public:
  GVASCIIRegion(GVASCIIRenderer* renderer, GVBandRecord* band)
      : renderer_(renderer), lines_(renderer->BuildLines(band)) {}
  void RenderRows(int32_t row, int section, int32_t) override {
    if (!lines_.empty() && !renderer_->WriteError()) renderer_->WriteLines(lines_, row, section);
  }

 private:
  GVASCIIRenderer* renderer_;
  std::vector<GVASCIIRenderer::Line> lines_;
};

}  // namespace

GVASCIIRenderer::GVASCIIRenderer(GVInstance* instance, KCFILE file, const wchar_t* separator,
                                 const wchar_t* quote, const wchar_t* lineEnd, int keepLineBreaks,
                                 int encoding)
    : instance_(instance),
      file_(file),
      separator_(separator ? separator : L""),
      quote_(quote ? quote : L""),
      lineEnd_(lineEnd ? lineEnd : L""),
      hasSeparator_(separator != nullptr),
      hasQuote_(quote != nullptr && *quote),
      hasLineEnd_(lineEnd != nullptr),
      keepLineBreaks_(keepLineBreaks),
      encoding_(encoding) {}

GVASCIIRenderer::~GVASCIIRenderer() {
  for (auto& entry : sectionRegions_) delete entry.second;
  KcTextBufFree(&line_);
}

void GVASCIIRenderer::BeginReport(GVInstance* instance) { instance_ = instance; }

void GVASCIIRenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  *first = 0;
  *end = instance_->rowData ? std::max(0, gvItemRowCount(instance_->rowData, 0)) : 0;
  *step = instance_->rowsPerDetail > 1 ? instance_->rowsPerDetail : 1;
}

void GVASCIIRenderer::BeginDocument() { BuildColumns(); }

int GVASCIIRenderer::Shown(GVGobRecord* control) {
  GVGridvale* report = instance_->report;
  GVGob* gob = report ? report->FindGob(control) : nullptr;
  if (!gob || !HasText(control)) return 0;
  if (control->visible && !gvEvalAttrBool(instance_, control->visible)) return 0;
  return report->GobDefaultWidth(gob) != 0;
}

void GVASCIIRenderer::BuildColumns() {
  columns_.clear();
  GVGridvale* report = instance_->report;
  if (!report) return;
  auto places = [&](GVBandRecord* band, std::vector<Place>& out) {
    if (!band) return;
    for (GVGobRecord* control = band->firstGob; control; control = control->next) {
      if (!Shown(control)) continue;
      GVGob* gob = report->FindGob(control);
      const int32_t left = report->GobX(gob);
      out.push_back({control, left, left + report->GobWidth(gob), report->GobY(gob)});
    }
  };
  auto byPosition = [](const Place& a, const Place& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.right != b.right) return a.right < b.right;
    return a.top < b.top;
  };
  std::vector<Place> detail, others;
  places(instance_->detailBand, detail);
  for (GVBandRecord* band = instance_->headerBands; band; band = band->next) places(band, others);
  for (GVGroupRecord* group = instance_->groups; group; group = group->next) {
    places(&group->header, others);
    places(&group->trailer, others);
  }
  places(instance_->summaryBand, others);
  places(instance_->footerBand, others);
  std::stable_sort(detail.begin(), detail.end(), byPosition);
  std::stable_sort(others.begin(), others.end(), byPosition);
  for (const Place& p : detail) Assign(p.control, p.left, p.right - p.left, true);
  for (const Place& p : others) Assign(p.control, p.left, p.right - p.left, false);
}

// A rectangle joins the column its centre falls in; one left of every column that
// it does not reach opens a new column.
void GVASCIIRenderer::Assign(GVGobRecord* control, int32_t a, int32_t w, bool detail) {
  for (size_t k = 0; k < columns_.size(); ++k) {
    TextColumn& column = columns_[k];
    if (a >= column.left) {
      if (a + w / 2 <= column.right || a == column.left) {
        if (detail && column.right - column.left < w) column.right = column.left + w;
        column.controls.push_back(control);
        return;
      }
      continue;
    }
    if (a + w / 2 >= column.left) {
      column.controls.push_back(control);
      return;
    }
    columns_.insert(columns_.begin() + static_cast<ptrdiff_t>(k), TextColumn{a, column.left, {control}});
    return;
  }
  columns_.push_back(TextColumn{a, a + w, {control}});
}

int GVASCIIRenderer::ColumnOf(const GVGobRecord* control) const {
  for (size_t k = 0; k < columns_.size(); ++k)
    for (const GVGobRecord* member : columns_[k].controls)
      if (member == control) return static_cast<int>(k);
  return -1;
}

// Each control goes to its line and text column; a taken cell makes room by
// inserting a column in that line, left or right of the occupant by position.
std::vector<GVASCIIRenderer::Line> GVASCIIRenderer::BuildLines(GVBandRecord* band) {
  std::vector<Line> lines;
  GVGridvale* report = instance_->report;
  if (!band || !report) return lines;
  std::map<int32_t, size_t> lineIndex;
  std::vector<std::pair<GVGobRecord*, int32_t>> placed;
  for (GVGobRecord* control = band->firstGob; control; control = control->next) {
    if (ColumnOf(control) < 0 || !Shown(control)) continue;
    const int32_t line = LineOf(instance_, report->GobY(report->FindGob(control)));
    lineIndex.emplace(line, 0);
    placed.push_back({control, line});
  }
  size_t n = 0;
  for (auto& entry : lineIndex) entry.second = n++;
  lines.resize(n, Line{std::vector<GVGobRecord*>(columns_.size(), nullptr)});
  auto leftOf = [&](GVGobRecord* control) { return report->GobX(report->FindGob(control)); };
  for (auto& [control, lineNumber] : placed) {
    std::vector<GVGobRecord*>& cells = lines[lineIndex[lineNumber]].cells;
    size_t k = static_cast<size_t>(ColumnOf(control));
    if (!cells[k]) {
      cells[k] = control;
      continue;
    }
    const int32_t a = leftOf(control);
    if (a < leftOf(cells[k])) {
      while (k > 0 && cells[k - 1] && a < leftOf(cells[k - 1])) --k;
    } else {
      while (k < cells.size() && cells[k] && leftOf(cells[k]) < a) ++k;
    }
    cells.insert(cells.begin() + static_cast<ptrdiff_t>(k), control);
  }
  return lines;
}

std::wstring GVASCIIRenderer::ControlText(GVGobRecord* control, int32_t row) {
  std::wstring text;
  wchar_t* owned = nullptr;
  switch (control->kind) {
    case GV_GOB_COLUMN:
      owned = gvGetItemText(instance_, row, reinterpret_cast<GVColumnGobRecord*>(control));
      break;
    case GV_GOB_COMPUTE: {
      uint32_t colour = 0;
      owned = gvFormatComputeTextLocale(instance_, reinterpret_cast<GVComputeGobRecord*>(control), &colour);
      break;
    }
    case GV_GOB_TEXT:
      if (const wchar_t* value =
              gvEvalAttrString(instance_, reinterpret_cast<GVTextGobRecord*>(control)->text))
        text = value;
      break;
    default: break;
  }
  if (owned) {
    text = owned;
    KcPoolFree(instance_->pool, owned);
  }
  return text;
}

void GVASCIIRenderer::AppendCell(const std::wstring& value) {
  if (hasQuote_) KcTextBufAppend(&line_, quote_.c_str(), static_cast<int>(quote_.size()));
  for (size_t i = 0; i < value.size(); ++i) {
    const wchar_t c = value[i];
    if (!keepLineBreaks_ && (c == L'\r' || c == L'\n')) {
      // A CR LF or LF CR pair is one break.
      if (i + 1 < value.size() && (value[i + 1] == L'\r' || value[i + 1] == L'\n') && value[i + 1] != c) ++i;
      KcTextBufAppendChar(&line_, L' ');
      continue;
    }
    // A quote inside the value is doubled, so the reader can tell it from the end.
    if (hasQuote_ && value.compare(i, quote_.size(), quote_) == 0) {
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
  if (line_.length > 0 && KcFileWriteText(instance_->pool, file_, line_.text, line_.length,
                                          &encodingState_, &firstWrite_, encoding_) != KC_FILE_OK)
    writeError_ = 1;
  KcTextBufClear(&line_);
}

void GVASCIIRenderer::WriteLines(const std::vector<Line>& lines, int32_t row, int section) {
  size_t used = 0;
  for (const Line& line : lines) {
    size_t last = 0;
    for (size_t k = 0; k < line.cells.size(); ++k)
      if (line.cells[k]) last = k + 1;
    used = std::max(used, last);
  }
  for (const Line& line : lines) {
    if (writeError_) return;
    for (size_t k = 0; k < used; ++k) {
      GVGobRecord* control = k < line.cells.size() ? line.cells[k] : nullptr;
      if (control || section) AppendCell(control ? ControlText(control, row) : std::wstring());
    }
    EndLine();
  }
}

void GVASCIIRenderer::RenderBand(GVBandRecord* band, int32_t row, int section) {
  if (row == GV_TEXT_PAGE_BREAK_ROW || !band) return;
  GVTextRegion*& region = sectionRegions_[band];
  if (!region) region = CreateRegion(band);
  if (region) region->RenderRows(row, section, GV_TEXT_NO_END_ROW);
}

GVTextRegion* GVASCIIRenderer::CreateRegion(GVBandRecord* band) {
  return new (std::nothrow) GVASCIIRegion(this, band);
}
