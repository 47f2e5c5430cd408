// Cell patterns: a cell's text split at the marks of its row, name and value places.
#include "html/cell_patterns.h"

#include <stdint.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/expr_node.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/web_gen_args.h"
#include "core/band_record.h"
#include "model/bands.h"
#include "model/gridvale.h"

namespace {

// The private-use characters the marks are taken from: a text holding another one of
// them cannot be split safely.
constexpr wchar_t kMarkFirst = L'\xE000';
constexpr wchar_t kMarkLast = L'\xE00F';

}  // namespace

const wchar_t* GVCellPattern::MarkText(Hole hole) {
  static constexpr wchar_t kTexts[kHoleCount][2] = {{kMarks[0], 0}, {kMarks[1], 0}, {kMarks[2], 0}};
  return hole >= 0 && hole < kHoleCount ? kTexts[hole] : L"";
}

bool GVCellPattern::Take(const wchar_t* text, int32_t length) {
  text_.assign(text ? text : L"", text && length > 0 ? static_cast<size_t>(length) : 0);
  pieces_.clear();
  literalLength_ = 0;
  for (int32_t& count : holeCounts_) count = 0;
  const auto literal = [this](int32_t start, int32_t end) {
    if (end <= start) return;
    pieces_.push_back({start, end - start, kLiteral});
    literalLength_ += end - start;
  };
  int32_t start = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(text_.size()); ++i) {
    const wchar_t c = text_[static_cast<size_t>(i)];
    if (c < kMarkFirst || c > kMarkLast) continue;
    int hole = kLiteral;
    for (int h = 0; h < kHoleCount; ++h)
      if (c == kMarks[h]) hole = h;
    if (hole == kLiteral) {
      pieces_.clear();
      text_.clear();
      return false;
    }
    literal(start, i);
    pieces_.push_back({i, 0, hole});
    ++holeCounts_[hole];
    start = i + 1;
  }
  literal(start, static_cast<int32_t>(text_.size()));
  return true;
}

bool GVCellPattern::Fill(GVTextBuffer* out, const wchar_t* row, int32_t rowLength, const wchar_t* name,
                         int32_t nameLength, const wchar_t* nameEnd, int32_t nameEndLength, const wchar_t* value,
                         int32_t valueLength) const {
  if (!out || rowLength < 0 || nameLength < 0 || nameEndLength < 0 || valueLength < 0) return false;
  // Room for the whole cell at once, its values as long as escaping can make them: the
  // pieces are then written straight in, with no check or call a piece.
  const int64_t needed = static_cast<int64_t>(out->length) + literalLength_ +
                         static_cast<int64_t>(holeCounts_[kRow]) * rowLength +
                         static_cast<int64_t>(holeCounts_[kName]) * (nameLength + nameEndLength) +
                         static_cast<int64_t>(holeCounts_[kValue]) * valueLength * kHtmlLongestReference + 1;
  if (needed > out->capacity || !out->text) {
    const int64_t grown = std::max<int64_t>(needed, static_cast<int64_t>(out->capacity) * 2);
    if (grown >= INT32_MAX || KcTextBufReserve(out, static_cast<int32_t>(grown)) != KC_TEXTBUF_OK) return false;
  }
  wchar_t* to = out->text + out->length;
  // Most pieces are a few characters (a row number, a name): a loop is quicker than the
  // call into the C runtime.
  const auto put = [&to](const wchar_t* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) to[i] = text[i];
    to += length;
  };
  for (const Piece& piece : pieces_) {
    switch (piece.hole) {
      case kLiteral:
        put(text_.data() + piece.start, piece.length);
        break;
      case kRow:
        put(row, rowLength);
        break;
      case kName:
        put(name, nameLength);
        put(nameEnd, nameEndLength);
        break;
      case kValue:
        to = gvHtmlEscapeAttributeTo(to, value, valueLength);
        break;
      default:
        break;
    }
  }
  *to = 0;
  out->length = static_cast<int32_t>(to - out->text);
  return true;
}

bool GVCellPattern::NameIsPlain(const wchar_t* name, int32_t* length) {
  if (!name) return false;
  const wchar_t* p = name;
  for (; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'&' || c == L'<' || c == L'>' || c == L'"' || c == L'\'' || c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
        (c >= kMarkFirst && c <= kMarkLast))
      return false;
  }
  if (length) *length = static_cast<int32_t>(p - name);
  return true;
}

// --- the page renderer's repeated cells ------------------------------------------------------

namespace {

// An attribute without an expression has one value for every row.
bool sameInEveryRow(const GVExprNode* attr) { return !attr || !reinterpret_cast<const GVExprValue*>(attr)->tree; }

template <size_t count>
bool sameInEveryRow(GVExprNode* const (&slots)[count]) {
  for (const GVExprNode* slot : slots)
    if (!sameInEveryRow(slot)) return false;
  return true;
}

}  // namespace

bool GVHTMLRenderer::CellRepeatsByRow(GVGobRecord* control, GVBandRecord* band) {
  if (!control || control->kind != GV_GOB_COLUMN || !band || !instance_ || !genArgs_ || !genArgs_->writer ||
      !genArgs_->inputForm)
    return false;
  // A control without a name is named by a serial in every row.
  if (!control->name || !control->name[0]) return false;
  // The dynamic event attributes, the cell ids of shared data and the query-sort row
  // write the row in other ways than the template's row letter.
  if (UsesDynamicEvents() || genArgs_->shareDataRendering) return false;
  if (genArgs_->queryModeRendering && (instance_->stateFlags & GV_STATE_QUERY_MODE)) return false;
  const auto* column = reinterpret_cast<const GVColumnGobRecord*>(control);
  if ((column->editStyle & GV_EDIT_STYLE_MASK) != GV_EDIT_STYLE_EDIT || (column->columnFlags & GV_COLUMN_BITMAPNAME))
    return false;
  // An auto-height control is measured by its text.
  if (control->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) return false;
  const GVExprNode* attrs[] = {control->visible,
                               column->x,
                               column->y,
                               column->height,
                               column->width,
                               column->alignment,
                               column->border,
                               column->protect,
                               column->color,
                               column->valueIsHtml,
                               column->appendedHtml,
                               column->background.mode};
  for (const GVExprNode* attr : attrs)
    if (!sameInEveryRow(attr)) return false;
  if (!sameInEveryRow(column->background.slot)) return false;
  if (column->font && !sameInEveryRow(column->font->slot)) return false;
  const auto* bandBackground = reinterpret_cast<const GVBackgroundBlock*>(band->background);
  return !bandBackground || sameInEveryRow(bandBackground->slot);
}

void GVHTMLRenderer::SetPatternMarks(bool on) {
  patternMarks_ = on;
  templateArgs_.rowText = on ? GVCellPattern::MarkText(GVCellPattern::kRow) : nullptr;
}

bool GVHTMLRenderer::FillCell(const GVCellPattern& pattern, GVGobRecord* control, GVTextBuffer* out) {
  static_assert(sizeof rowDigits_ / sizeof rowDigits_[0] >= kDecimalTextSize, "room for every row number");
  if (rowDigitsLength_ == 0 || rowDigitsOf_ != rowno_) {
    rowDigitsLength_ = gvHtmlDecimalText(rowDigits_, rowno_);
    rowDigitsOf_ = rowno_;
  }
  // A named control of the detail band is named by its name, "_" and the row: the part
  // before the row is put together once for the page, not once a cell.
  const CellName* known = nullptr;
  for (const CellName& cell : cellNames_)
    if (cell.control == control) known = &cell;
  if (!known) {
    CellName made{control, {}, false};
    if (control && control->name && control->name[0] && report_ && report_->DetailBand() &&
        report_->DetailBand()->Record() == control->band) {
      made.prefix = std::wstring(control->name) + L"_";
      made.plain = GVCellPattern::NameIsPlain(made.prefix.c_str(), nullptr);
    }
    cellNames_.push_back(std::move(made));
    known = &cellNames_.back();
  }
  const wchar_t* value = valueText_.text ? valueText_.text : L"";
  const size_t prefixLength = known->prefix.size();
  if (known->plain && prefixLength + static_cast<size_t>(rowDigitsLength_) < static_cast<size_t>(kControlNameSize)) {
    // The name is the prefix and the row's digits, written one after the other.
    return pattern.Fill(out, rowDigits_, rowDigitsLength_, known->prefix.data(), static_cast<int32_t>(prefixLength),
                        rowDigits_, rowDigitsLength_, value, valueText_.length);
  }
  const wchar_t* name = GetControlName(control, -1);
  int32_t nameLength = 0;
  if (!GVCellPattern::NameIsPlain(name, &nameLength)) return false;
  return pattern.Fill(out, rowDigits_, rowDigitsLength_, name, nameLength, nullptr, 0, value, valueText_.length);
}
