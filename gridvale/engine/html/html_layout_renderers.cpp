// The HTML table, grid and absolute-position layouts and their band regions.
#include "gobs/gob_base.h"
#include "html/html_layout_renderers.h"

#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "html/element_writer.h"
#include "html/style_sheet_writers.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_serial.h"
#include "layout/colours.h"
#include "layout/grid_painter.h"
#include "layout/layout_visitor.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr const wchar_t* kFourBlanks = L"    ";
// Must equal the length of kFourBlanks: LearnCell steps back this many characters from the end of
// the body to find where a cell's indent starts, and compares that many.
constexpr int32_t kFourBlanksLength = 4;
constexpr int kRulesAll = 0;
constexpr int kRulesNone = 3;
// Outside the 0 to 4 that BeginTable knows, so the table gets no rules attribute, which differs
// from asking for NONE with kRulesNone.
constexpr int kNoRules = -1;

// A null instance counts as not grid-like, so callers may pass Instance() without a test of their
// own.
bool gridLikeStyle(const GVInstance* instance) {
  if (!instance) return false;
  const int style = instance->presentationStyle;
  return style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_TREE ||
         style == GV_PRESENTATION_GRID_TREE;
}

// The report's own colour for a table or block style; -1 when it is transparent or a
// system colour.
int32_t reportColor(const GVInstance* instance) {
  const uint32_t color = instance->background.color;
  if (gvIsTransparentColor(color) || (color & GV_COLOR_FLAGS)) return -1;
  return static_cast<int32_t>(color);
}

// Unlike reportColor, a colour with flag bits is not dropped here but goes through gvResolveColor.
// An empty colour slot or a transparent colour gives -1, which leaves the row without a
// background.
int32_t bandColor(GVInstance* instance, GVBandRecord* band) {
  auto* block = reinterpret_cast<GVBackgroundBlock*>(band->background);
  if (!block->slot[GV_BG_COLOR]) return -1;
  const uint32_t color = static_cast<uint32_t>(gvAttrLong(instance, block->slot[GV_BG_COLOR]));
  if (gvIsTransparentColor(color)) return -1;
  return static_cast<int32_t>(gvResolveColor(color));
}

// A band outside the driver's regions (header, summary, footer, layers): a region of
// its own for the one call.
void renderBandOnce(GVTextRenderer* renderer, GVBandRecord* band, int32_t row, int section) {
  // The region is owned here and freed after the one call. CreateRegion returns null when memory
  // runs out, and the band is then skipped.
  std::unique_ptr<GVTextRegion> region(renderer->CreateRegion(band));
  if (region) region->RenderRows(row, section, GV_TEXT_NO_END_ROW);
}

// Without row data or a primary buffer the count is 0, so WriteBareTable still writes its heading
// row but no data rows.
int32_t rowCount(const GVInstance* instance) {
  return instance->rowData && instance->rowData->primary ? instance->rowData->primary->rowCount : 0;
}

}  // namespace

// --- the table layout ---------------------------------------------------------------------

GVHTMLTableRenderer::GVHTMLTableRenderer(GVHTMLGenArgs* genArgs, int32_t firstColumn, int32_t lastColumn,
                                         int16_t resolutionX, int16_t resolutionY, int resolveOverlaps)
    : GVSGMLTableRenderer(firstColumn, lastColumn, resolutionX, resolutionY, resolveOverlaps),
      GVHTMLRenderer(genArgs) {}

GVHTMLTableRenderer::~GVHTMLTableRenderer() = default;

int GVHTMLTableRenderer::GridLike() const { return gridLikeStyle(Instance()) ? 1 : 0; }

// Both base classes need the instance: the HTML side takes it in its own BeginReport, the table
// side through AttachInstance.
void GVHTMLTableRenderer::BeginReport(GVInstance* instance) {
  GVHTMLRenderer::BeginReport(instance);
  AttachInstance(instance);
}

// The columns are built before the table is opened because TotalWidth in the start tag and the
// sizing row both read them. Controls and columns are collected even when there is no writer; only
// the markup is left out.
void GVHTMLTableRenderer::BeginDocument() {
  GVHTMLRenderer::BeginDocument();
  CollectControls();
  BuildColumns();
  GVHTMLGenArgs* args = GenArgs();
  if (!args || !args->writer || !Instance()) return;
  GVTextStyle style;
  style.Reset();
  style.backColor = reportColor(Instance());
  // The argument serves only as a switch here. With -1 no width is passed on; with any other value
  // the width is that of the columns, so an argument of 500 and columns totalling 640 give 640.
  const int32_t width = args->width == -1 ? -1 : TotalWidth();
  const wchar_t* id = args->webPage ? GetGridvaleName() : nullptr;
  args->writer->BeginTable(GridLike(), &style, args->border, args->cellSpacing, args->cellPadding, width, kNoRules, id);
  args->writer->NewLine();
  const int presentation = Instance()->presentationStyle;
  // The four grid-like presentations get no sizing row; RenderRows gives the column width to their
  // empty cells instead.
  if (presentation != GV_PRESENTATION_GRID && presentation != GV_PRESENTATION_CROSSTAB &&
      presentation != GV_PRESENTATION_TREE && presentation != GV_PRESENTATION_GRID_TREE) {
    // One sizing row: the cells give the columns their widths.
    args->writer->BeginRow(nullptr, nullptr, nullptr);
    for (const GVTableColumn& column : Columns())
      args->writer->BeginCell(nullptr, nullptr, 1, 1, column.width, args->noWrap);
    args->writer->EndRow();
    args->writer->NewLine();
  }
}

void GVHTMLTableRenderer::RenderBand(GVBandRecord* band, int32_t row, int section) {
  renderBandOnce(this, band, row, section);
}

// The caller owns the region. BuildLayout runs before it is handed out because RenderRows reads
// the row count and the cells; on a failed allocation the result is null.
GVTextRegion* GVHTMLTableRenderer::CreateRegion(GVBandRecord* band) {
  auto* region = new (std::nothrow) GVHTMLTableRegion(this, band);
  if (region) region->BuildLayout();
  return region;
}

// The table must be closed before the base class assembles the page. GVHTMLGridRenderer inherits
// this, so it closes whichever table is open last: the grid, or the footer's own table once a
// footer has been written.
void GVHTMLTableRenderer::EndDocument(GVTextBuffer* output) {
  if (GenArgs() && GenArgs()->writer) GenArgs()->writer->EndTable();
  GVHTMLRenderer::EndDocument(output);
}

int GVHTMLTableRenderer::IsControlShown(GVGobRecord* control, GVTextStyle* cell, int32_t limit) {
  // An invisible control keeps its cell; the region marks its style hidden.
  return CanRenderControl(control, cell, limit);
}

int GVHTMLTableRenderer::AcceptsControl(GVGobRecord* control) {
  // A graph is an image in a cell of its own.
  if (control && control->kind == GV_GOB_GRAPH) return 1;
  return GVSGMLTableRenderer::AcceptsControl(control);
}

void GVHTMLTableRenderer::BuildColumns() { GVSGMLTableRenderer::BuildColumns(); }

// Writes a whole page without bands or regions: a heading row from the column names, then one row
// for each row of the primary buffer. It calls Finish itself, which a writer takes once, so
// EndDocument must not follow on the same writer. Without an instance, row data or a writer,
// `output` is left as it was.
void GVHTMLTableRenderer::WriteBareTable(GVInstance* instance, GVTextBuffer* output) {
  GVHTMLRenderer::BeginReport(instance);
  GVHTMLGenArgs* args = GenArgs();
  if (!instance || !args || !args->writer || !instance->rowData) return;
  GVHTML32* writer = args->writer;
  const GVTableData* table = instance->rowData;
  const int columns = table->ColumnCount();
  writer->BeginTable(0, nullptr, -1, -1, -1, -1, kRulesNone, nullptr);
  writer->BeginRow(nullptr, nullptr, nullptr);
  // Column entries are numbered from 1, so the loop runs up to and including the count.
  for (int c = 1; c <= columns; ++c) {
    // The heading: the column's name, else its database name after the last ".".
    const GVColumnEntry& entry = table->columns[c];
    const wchar_t* heading = entry.name;
    if (!heading || !*heading) {
      heading = entry.dbName ? entry.dbName : L"";
      // A database name such as "orders.id" gives the heading "id"; one without a dot is used
      // whole.
      if (const wchar_t* dot = wcsrchr(heading, L'.')) heading = dot + 1;
    }
    writer->BeginHeaderCell(nullptr, nullptr, 1, 1, 0);
    writer->WriteText(heading, 0, 0);
    writer->EndHeaderCell();
  }
  writer->EndRow();
  writer->NewLine();
  const int32_t rows = rowCount(instance);
  for (int32_t r = 0; r < rows; ++r) {
    writer->BeginRow(nullptr, nullptr, nullptr);
    for (int c = 1; c <= columns; ++c) {
      wchar_t* text = nullptr;
      // The loop counts rows from 0 and the report from 1. The text comes back as an allocation
      // that this loop must return to the instance's pool, and it may stay null, which writes an
      // empty cell.
      gvReportItemTextEx(instance->report, r + 1, c, 0, 0, &text, nullptr, nullptr, nullptr);
      writer->BeginCell(nullptr, nullptr, 1, 1, 0, 0);
      // The value is row data, so it goes through WriteText, which escapes it; Write would put it
      // into the page as markup.
      writer->WriteText(text ? text : L"", 0, 0);
      writer->EndCell();
      if (text) KcPoolFree(instance->pool, text);
    }
    writer->EndRow();
    writer->NewLine();
  }
  writer->EndTable();
  writer->Finish(output);
}

// Writes a column's value list as a page of its own, one single-cell row for each entry. It uses
// the instance from an earlier BeginReport, and does nothing for a control that is not a column.
void GVHTMLTableRenderer::WriteColumnList(GVGobRecord* childColumn, GVTextBuffer* output) {
  GVHTMLGenArgs* args = GenArgs();
  GVInstance* instance = Instance();
  if (!args || !args->writer || !instance || !childColumn || childColumn->kind != GV_GOB_COLUMN) return;
  GVHTML32* writer = args->writer;
  const int32_t column = reinterpret_cast<GVColumnGobRecord*>(childColumn)->columnNumber;
  writer->BeginTable(0, nullptr, 0, -1, -1, -1, kNoRules, nullptr);
  // The list is read without knowing its size: entries count from 1, and a negative length or a
  // failed read ends the loop.
  for (int32_t index = 1;; ++index) {
    const int32_t length = gvReportValueListItemLength(instance->report, column, index);
    if (length < 0) break;
    // One character more than the length makes room for the terminator, and the same size is
    // passed to the read below.
    std::wstring entry(static_cast<size_t>(length) + 1, L'\0');
    if (gvReportGetValueListItem(instance->report, column, entry.data(), length + 1, index) != 0) break;
    // Cuts the string at its terminator. The spare character would otherwise stay part of the
    // entry, as would the tail of one shorter than announced.
    entry.resize(wcslen(entry.c_str()));
    const size_t tab = entry.find(L'\t');  // display text, a tab, data text
    GVTextBuffer attrs = {};
    KcTextBufAppend(&attrs, L" id=\"", -1);
    gvHtmlAppendAttribute(&attrs, args->objectName);
    // The ids count from 0 although the entries count from 1, so the first entry gets the suffix
    // "_detail_0".
    KcTextBufAppend(&attrs, (L"_detail_" + std::to_wstring(index - 1) + L"\"").c_str(), -1);
    writer->BeginRow(nullptr, nullptr, nullptr);
    writer->BeginCell(attrs.text, nullptr, 1, 1, 0, 1);
    // Only the display text is shown: "Open", a tab and "O" give "Open". Without a tab the search
    // yields npos, and the whole entry is taken.
    writer->WriteText(entry.substr(0, tab).c_str(), 0, 0);
    writer->EndCell();
    writer->EndRow();
    KcTextBufFree(&attrs);
  }
  writer->EndTable();
  writer->Finish(output);
}

// The column count is copied from the renderer here, so the renderer must have built its columns
// before a region is created.
GVHTMLTableRegion::GVHTMLTableRegion(GVHTMLTableRenderer* renderer, GVBandRecord* band)
    : GVSGMLTableRegion(renderer->Instance(), band, renderer, renderer->ColumnCount(), -1, -1, 0),
      renderer_(renderer),
      highlightSelected_(renderer->GenArgs() ? renderer->GenArgs()->selectionHighlight : 0) {}

// Fills the style of a table row and returns 1 when the row is shown as selected. GenArgs is used
// unchecked, so callers test it first. The id points to text the renderer holds, which later names
// may overwrite; callers copy it before they write cells.
int GVHTMLTableRegion::RowStyle(int32_t row, GVTextStyle* style, const wchar_t** id) {
  GVHTMLGenArgs* args = renderer_->GenArgs();
  style->Reset();
  style->backColor = band_->height > 0 ? bandColor(instance_, band_) : -1;
  int highlighted = 0;
  // The selection shows only on detail rows of a top-level web page that is not being printed, and
  // only with one row per detail band, since the colour covers the whole band. The report counts
  // rows from 1, hence row + 1.
  if (band_ == instance_->detailBand && instance_->rowsPerDetail <= 1 && args->webPage && !args->nestedPage &&
      !(instance_->stateFlags & GV_STATE_PRINTING) && row >= 0 &&
      gvReportIsRowSelected(instance_->report, row + 1) == 1) {
    style->backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
    highlighted = 1;
  }
  *id = args->webPage || args->nestedPage ? renderer_->GetBandName(band_, row) : nullptr;
  return highlighted;
}

// Writes one band for one data row, as one or more table rows. Each cell is covered by a
// neighbour, empty, filled from a learned pattern, or written in full by WriteCell. The end row is
// not used here.
void GVHTMLTableRegion::RenderRows(int32_t row, int section, int32_t) {
  GVHTMLGenArgs* args = renderer_->GenArgs();
  if (rowCount_ == 0 || row == GV_TEXT_PAGE_BREAK_ROW || !args || !args->writer) return;
  GVHTML32* writer = args->writer;
  if (band_ == instance_->detailBand && !section) renderer_->ReserveForRows(row);
  GVTextStyle rowStyle;
  const wchar_t* id = nullptr;
  const int selected = RowStyle(row, &rowStyle, &id);
  // The band's name for the row, kept apart from the names the cells put together; a
  // band name is at most 255 characters.
  wchar_t rowId[256];
  const size_t idLength = id ? wcsnlen(id, 255) : 0;
  if (idLength) wmemcpy(rowId, id, idLength);
  rowId[idLength] = 0;
  GVTextBuffer attrs = {};
  // Built once, because all the table rows of the band carry the same attributes and the same id.
  if (args->nestedPage) renderer_->WriteRegionAttributes(&attrs, band_);
  const bool gridLike = renderer_->GridLike() != 0;
  const bool repeating = !section && band_ == instance_->detailBand;
  // One entry for each cell of the band, kept for the life of the region so that what one data row
  // learns serves the next ones. The index is r * columnCount_ + c: with 5 columns, the cell at r
  // 1 and c 2 has entry 7.
  if (repeating && repeats_.empty()) repeats_.resize(static_cast<size_t>(rowCount_) * columnCount_);
  GVTextBuffer events = {};
  for (int32_t r = 0; r < rowCount_; ++r) {
    writer->BeginRow(attrs.text, &rowStyle, idLength ? rowId : nullptr);
    writer->NewLine();
    for (int32_t c = 0; c < columnCount_; ++c) {
      const GVGridCell& cell = CellAt(r, c);
      // The control whose rectangle covers this place has already spanned it with COLSPAN or
      // ROWSPAN. A cell here would push the rest of the row to the right.
      if (cell.mark == GV_CELL_COVERED_LEFT || cell.mark == GV_CELL_COVERED_ABOVE) continue;
      // A cell from its pattern writes the blanks in front of it with the rest of its text.
      const size_t index = static_cast<size_t>(r) * columnCount_ + c;
      if (repeating && cell.mark == GV_CELL_ORIGIN && WriteRepeatedCell(index, cell, row, rowStyle, selected, &events))
        continue;
      writer->Write(kFourBlanks);
      // Neither covered nor the start of a control: an empty cell still has to be written to keep
      // the columns aligned.
      if (cell.mark != GV_CELL_ORIGIN) {
        // Cells from patterns leave their serials owed. They are taken before anything that may
        // draw a serial, so that the next cell gets the number it would have had without patterns.
        TakeOwedSerials();
        const int32_t width =
            gridLike && c < static_cast<int32_t>(renderer_->Columns().size()) ? renderer_->Columns()[c].width : 0;
        writer->BeginCell(nullptr, nullptr, 1, 1, width, 0);
        renderer_->RenderControl(nullptr, nullptr, 0);
        writer->EndCell();
        writer->NewLine();
        continue;
      }
      TakeOwedSerials();
      WriteCell(cell, row, section, rowStyle, selected, &events, CellPass::kPlain, nullptr);
    }
    // Settles what the last cells of the row owe, so that no debt is carried past the end of the
    // row.
    TakeOwedSerials();
    writer->EndRow();
    writer->NewLine();
  }
  KcTextBufFree(&events);
  KcTextBufFree(&attrs);
}

// Writes one control's cell in full: PrepareControl fills the style and the value, colours and
// spans are settled, and the control is rendered between the start and end tags. The marking
// passes differ only in the value and the tab index, so their text can be compared with the plain
// cell.
void GVHTMLTableRegion::WriteCell(const GVGridCell& cell, int32_t row, int section, const GVTextStyle& rowStyle,
                                  int selected, GVTextBuffer* events, CellPass pass, CellFacts* facts) {
  GVHTMLGenArgs* args = renderer_->GenArgs();
  GVHTML32* writer = args->writer;
  GVCellRect* rect = cell.rect;
  GVGobRecord* control = rect->control;
  GVTextStyle style;
  style.Reset();
  GVTextBuffer* value = renderer_->ValueBuffer();
  // The value buffer belongs to the renderer and is shared by all cells; emptying it keeps the
  // previous value out of this one.
  value->length = 0;
  renderer_->PrepareControl(control, &style, value, row, rowStyle.backColor, nullptr);
  // Read after PrepareControl, which sets the style these answers depend on.
  if (facts) {
    facts->multiLine = style.multiLine != 0;
    facts->input = control->kind == GV_GOB_COLUMN &&
                   renderer_->WritesAsInput(reinterpret_cast<GVColumnGobRecord*>(control), &style);
  }
  // A marking pass writes the mark in place of the value, so the pattern shows where the value
  // goes.
  if (pass != CellPass::kPlain) {
    value->length = 0;
    KcTextBufAppend(value, GVCellPattern::MarkText(GVCellPattern::kValue), -1);
    // Flipping the lowest bit gives an index that differs for certain: 10 becomes 11, and 11
    // becomes 10. If the cell's text changes with it, the index is part of the text.
    if (pass == CellPass::kMarksOtherTab) style.tabIndex = static_cast<int16_t>(style.tabIndex ^ 1);
  }
  // The control is hidden through its style and not skipped, because its cell must still take up
  // its columns and rows.
  if (!gvGobIsVisible(instance_, control)) style.hidden = 1;
  // Columns take the highlight colours, and so do other controls outside the tab order; a control
  // that is in the tab order and not a column keeps its own.
  if (selected && highlightSelected_ &&
      (control->kind == GV_GOB_COLUMN || gvGobTabSequence(control) == GV_TAB_SEQUENCE_NONE)) {
    style.textColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
    style.backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
  }
  // End columns and end rows are exclusive: a control from column 2 to 5 spans 3.
  const int columnSpan = rect->endColumn - rect->firstColumn;
  const int rowSpan = rect->endRow - rect->firstRow;
  int32_t width = 0;
  for (int32_t k = rect->firstColumn; k < rect->endColumn && k < static_cast<int32_t>(renderer_->Columns().size()); ++k)
    width += renderer_->Columns()[k].width;
  events->length = 0;
  renderer_->WriteDisplayEvents(events, control, &style);
  // The length decides, not the text: setting the length to 0 leaves the characters in the reused
  // buffer, which could be the events of an earlier cell.
  const wchar_t* eventText = events->length ? events->text : nullptr;
  // Buttons and rectangles put no style on the cell, though RenderControl still receives it. In a
  // header cell this holds for buttons only.
  const bool noStyle = control->kind == GV_GOB_BUTTON || control->kind == GV_GOB_RECTANGLE;
  if (section) {
    writer->BeginHeaderCell(eventText, control->kind == GV_GOB_BUTTON ? nullptr : &style, columnSpan, rowSpan, width);
    renderer_->RenderControl(control, &style, 1);
    writer->EndHeaderCell();
  } else {
    writer->BeginCell(eventText, noStyle ? nullptr : &style, columnSpan, rowSpan, width, args->noWrap);
    renderer_->RenderControl(control, &style, 0);
    writer->EndCell();
  }
  writer->NewLine();
}

// Tries to write a cell, with its indent and line end, from text learned on an earlier row. True
// means the cell is on the page; false means nothing was settled and the caller must write it in
// full. A cell starts as kUnknown and becomes kPattern when learning succeeds, or kGeneral when it
// can never be repeated.
bool GVHTMLTableRegion::WriteRepeatedCell(size_t index, const GVGridCell& cell, int32_t row,
                                          const GVTextStyle& rowStyle, int selected, GVTextBuffer* events) {
  // A highlighted row has colours the pattern does not hold. It is written in full without
  // touching the state, so later rows can still use the pattern.
  if (index >= repeats_.size() || (selected && highlightSelected_)) return false;
  Repeat& repeat = repeats_[index];
  if (repeat.state == Repeat::kGeneral || row < 0 || renderer_->CurrentRow() != row) return false;
  GVGobRecord* control = cell.rect->control;
  GVHTML32* writer = renderer_->GenArgs()->writer;
  if (repeat.state == Repeat::kUnknown) {
    // The style-sheet writers register a class for every style they write: only the
    // plain writer can write a cell again without leaving a trace on the page. The
    // pattern is worth making when rows enough follow to repay its serials.
    const int32_t step = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
    // The division counts the detail bands still to come: at row 40 of a range ending at 100, with
    // 3 rows per band, 20 remain. A cell that fails any of these tests is marked kGeneral and is
    // not tested again on later rows.
    if (dynamic_cast<GVHTML32WithStyleSheet*>(writer) || writer->CurrentTarget() != writer->MutableBody() ||
        (renderer_->EndRowOfRange() - row) / step < kRowsToRepay || !renderer_->CellRepeatsByRow(control, band_)) {
      repeat.state = Repeat::kGeneral;
      return false;
    }
    // The indent goes in first because LearnCell expects it to be the last thing in the body and
    // makes it part of the pattern.
    writer->Write(kFourBlanks);
    TakeOwedSerials();
    LearnCell(index, cell, row, rowStyle, events);
    // True even when no pattern came of it, since LearnCell has written this row's cell in any
    // case.
    return true;
  }
  uint32_t colour = 0;
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  // FillCell stands last because it writes into the body; a test that fails before it leaves the
  // body untouched. PrepareColumnValue comes ahead of it to fetch this row's value and colour. A
  // mismatch sends only this row the long way and keeps the pattern.
  if (rowStyle.backColor != repeat.bandBackground || !PlainTabIndex(column, row) ||
      !renderer_->PrepareColumnValue(column, row, renderer_->ValueBuffer(), &colour) || colour != repeat.colour ||
      !renderer_->FillCell(repeat.pattern, control, writer->MutableBody()))
    return false;
  // The serials the cell takes, less those that making patterns took ahead.
  const int32_t ahead = std::min(serialsAhead_, repeat.serials);
  // With 5 serials taken ahead and 3 for each cell, the first cell uses 3 and owes none; the
  // second uses the remaining 2 and owes 1; from then on each owes all 3.
  serialsAhead_ -= ahead;
  serialsOwed_ += repeat.serials - ahead;
  return true;
}

// Takes all owed serials in one step and clears the debt, so a second call in a row does nothing.
void GVHTMLTableRegion::TakeOwedSerials() {
  if (serialsOwed_ > 0) KcTakeSerials(serialsOwed_);
  serialsOwed_ = 0;
}

bool GVHTMLTableRegion::PlainTabIndex(GVColumnGobRecord* column, int32_t row) {
  // Outside the tab order the index is the same in every row; in it, -1, 32765 and
  // 32766 (not in the tab order) are written otherwise than the other indexes.
  if (column->tabSequence == GV_TAB_SEQUENCE_NONE) return true;
  const int16_t index = renderer_->ColumnTabIndex(column, row);
  return index != -1 && index != 32765 && index != GV_TAB_SEQUENCE_NONE;
}

// Writes the cell for this row, then tries to make a pattern of it. The cell is written again with
// marks and taken back, and the pattern is kept only if filling it with this row's value gives
// exactly the text already on the page.
void GVHTMLTableRegion::LearnCell(size_t index, const GVGridCell& cell, int32_t row, const GVTextStyle& rowStyle,
                                  GVTextBuffer* events) {
  Repeat& repeat = repeats_[index];
  GVGobRecord* control = cell.rect->control;
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  GVTextBuffer* body = renderer_->GenArgs()->writer->MutableBody();
  // The pattern holds the blanks written in front of the cell, which rows from it write.
  const int32_t start = body->length - kFourBlanksLength;
  CellFacts facts;
  WriteCell(cell, row, 0, rowStyle, 0, events, CellPass::kPlain, &facts);
  // Everything the trial writes add lies behind this position, so cutting back to it leaves the
  // real cell as it was.
  const int32_t end = body->length;
  // A row whose tab index has a meaning of its own leaves the pattern to a later row.
  if (!PlainTabIndex(column, row)) return;
  // Set before the checks so that every early return below leaves the cell on the general path for
  // good. The return above comes first on purpose: it leaves the state unknown, and a later row
  // tries again.
  repeat.state = Repeat::kGeneral;
  if (facts.multiLine || !facts.input) return;
  // The cell written again with the marks and taken back, counting the serials it
  // takes; in the tab order once more with another index, which would differ from row
  // to row if the cell held it.
  auto takeBack = [body, end]() {
    // Copies out what the trial wrote, then cuts the body back and puts the terminator where the
    // real cell ends.
    std::wstring text(body->text + end, static_cast<size_t>(body->length - end));
    body->length = end;
    body->text[end] = 0;
    return text;
  };
  renderer_->SetPatternMarks(true);
  // Asking for a serial uses one up, so the difference less 1 is what the cell took: 100 before
  // and 104 after mean that the cell drew 101 to 103, which is 3.
  const long before = KcNextSerial();
  WriteCell(cell, row, 0, rowStyle, 0, events, CellPass::kMarks, nullptr);
  const long serials = KcNextSerial() - before - 1;
  // The 2 are the serials used for counting. With the 3 of the example above, 5 have been taken
  // ahead; WriteRepeatedCell sets them against the cells that follow.
  serialsAhead_ += 2 + static_cast<int32_t>(serials);
  const std::wstring marked = takeBack();
  bool tabWritten = false;
  if (column->tabSequence != GV_TAB_SEQUENCE_NONE) {
    WriteCell(cell, row, 0, rowStyle, 0, events, CellPass::kMarksOtherTab, nullptr);
    serialsAhead_ += static_cast<int32_t>(serials);
    // When the text differs, the cell holds its tab index, which changes from row to row, and so
    // cannot be repeated.
    tabWritten = takeBack() != marked;
  }
  // Must be switched off before any of the returns below, or the cells after this one would be
  // rendered with marks.
  renderer_->SetPatternMarks(false);
  // A cell that takes no serial cannot repay the ones counting took.
  const std::wstring led = kFourBlanks + marked;
  if (serials < 1 || tabWritten || start < 0 || wmemcmp(body->text + start, kFourBlanks, kFourBlanksLength) != 0 ||
      !repeat.pattern.Take(led.data(), static_cast<int32_t>(led.size())))
    return;
  // The pattern must give this row's cell as it was written.
  uint32_t colour = 0;
  // The trial writes left the mark in the value buffer, so the real value is fetched again before
  // the pattern is tested.
  if (!renderer_->PrepareColumnValue(column, row, renderer_->ValueBuffer(), &colour)) return;
  GVTextBuffer check = {};
  // Lengths are compared first, so the character comparison stays within both texts. The compared
  // piece begins at the indent, as the pattern does.
  const bool same = renderer_->FillCell(repeat.pattern, control, &check) && check.length == end - start &&
                    wmemcmp(check.text, body->text + start, static_cast<size_t>(check.length)) == 0;
  KcTextBufFree(&check);
  if (!same) return;
  repeat.state = Repeat::kPattern;
  // The pattern holds only for this band background and text colour; WriteRepeatedCell compares
  // both on every row.
  repeat.bandBackground = rowStyle.backColor;
  repeat.colour = colour;
  repeat.serials = static_cast<int32_t>(serials);
}

// --- the grid layout ------------------------------------------------------------------------

GVHTMLGridRenderer::GVHTMLGridRenderer(GVHTMLGenArgs* genArgs)
    : GVHTMLTableRenderer(genArgs, -1, -1, 8, 8, 1), gridMode_(1) {}

GVHTMLGridRenderer::~GVHTMLGridRenderer() = default;

// In grid mode only the listed kinds are taken, and only when attached to a grid column, since
// every cell is written inside one. A column must also pass the table layout's test. The answer
// depends on gridMode_, which BeginDocument settles before it collects the controls.
int GVHTMLGridRenderer::AcceptsControl(GVGobRecord* control) {
  if (!gridMode_) return GVHTMLTableRenderer::AcceptsControl(control);
  if (!control) return 0;
  switch (control->kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_COMPUTE:
    case GV_GOB_RECTANGLE:
    case GV_GOB_TEXT:
    case GV_GOB_BUTTON:
      break;
    case GV_GOB_COLUMN:
      if (!GVHTMLTableRenderer::AcceptsControl(control)) return 0;
      break;
    default:
      return 0;
  }
  GVInstance* instance = Instance();
  GVGridColumnTable* table = instance ? gvGridColumnTableOf(instance) : nullptr;
  // With no column table or report there is nothing to look the control up in, and its kind alone
  // decides.
  if (!table || !instance->report) return 1;
  return table->IndexOfAttachedGob(instance->report->FindGob(control)) >= 0 ? 1 : 0;
}

namespace {

// Left and right edge of a control in pixels at the current resolution.
void horizontalEdges(GVInstance* instance, GVGobRecord* record, int32_t* left, int32_t* right) {
  int32_t v[4];
  gvGobRectValues(instance, record, v);
  *left = v[0];
  *right = v[2];
}

}  // namespace

// Tells whether the first grid column can be written as a stack of controls; only that column is
// examined. With its column at 0 to 100, a control at 10 to 150 makes the answer 0, being beyond
// both edges by more than a pixel, while 10 to 90 and 0 to 150 pass. Footer controls do not count,
// and with no grid columns the answer is 1.
int GVHTMLGridRenderer::ColumnsStack() {
  GVInstance* instance = Instance();
  GVGridColumnTable* table = instance ? gvGridColumnTableOf(instance) : nullptr;
  if (!table || table->LastIndex() < 0 || !table->ColumnGob(0)) return 1;
  int32_t left = 0, right = 0;
  horizontalEdges(instance, table->ColumnGob(0)->Record(), &left, &right);
  for (GVGob* gob = table->FirstGob(0); gob; gob = table->NextGob(0)) {
    GVGobRecord* record = gob->Record();
    if (!record || record->band == instance->footerBand) continue;
    int32_t l = 0, r = 0;
    horizontalEdges(instance, record, &l, &r);
    if (l > left + 1 && r > right + 1) return 0;
  }
  return 1;
}

// Works out which table columns each grid column covers, as a range with an exclusive end. It
// reads the cells' column numbers, so BuildColumns must have run. A grid column without usable
// controls still gets an entry, with a negative first, which keeps the list in step with the
// grid's own numbering.
void GVHTMLGridRenderer::BuildGridColumns() {
  gridColumns_.clear();
  GVInstance* instance = Instance();
  GVGridColumnTable* table = instance ? gvGridColumnTableOf(instance) : nullptr;
  if (!table) return;
  const bool crosstab = instance->presentationStyle == GV_PRESENTATION_CROSSTAB;
  int32_t previousEnd = 0;
  for (int i = 0; i <= table->LastIndex(); ++i) {
    GridColumnRange range;
    int32_t left = 0, right = 0;
    if (table->ColumnGob(i)) horizontalEdges(instance, table->ColumnGob(i)->Record(), &left, &right);
    for (GVGob* gob = table->FirstGob(i); gob; gob = table->NextGob(i)) {
      GVGobRecord* record = gob->Record();
      const GVCellRect* cell = record ? CellOf(record) : nullptr;
      if (!cell || !cell->active) continue;
      // In a crosstab only the data controls of the detail band define the ranges; header controls
      // may reach over several columns, which CountSpans deals with.
      if (crosstab &&
          (record->band != instance->detailBand ||
           (record->kind != GV_GOB_COLUMN && record->kind != GV_GOB_COMPUTE && record->kind != GV_GOB_TEXT)))
        continue;
      if (i == 0) {
        int32_t l = 0, r = 0;
        horizontalEdges(instance, record, &l, &r);
        // In the first column, a control that starts more than a pixel away from the column's left
        // edge and ends beyond its right edge is passed over, or it would stretch the range over
        // its neighbours.
        if (!(l >= left - 1 && l <= left + 1) && r > right) continue;
      }
      range.first = range.first < 0 ? cell->firstColumn : std::min(range.first, cell->firstColumn);
      range.end = std::max(range.end, cell->endColumn);
    }
    if (range.first >= 0) {
      // Ranges must not overlap, or a control would be written twice. After a range ending at 3,
      // one of 2 to 5 becomes 3 to 5, and one of 1 to 3 has nothing left and becomes empty.
      range.first = std::max(range.first, previousEnd);
      if (range.end <= range.first) range = {};
    }
    if (range.end > 0) previousEnd = range.end;
    gridColumns_.push_back(range);
  }
}

void GVHTMLGridRenderer::BeginDocument() {
  GVHTMLGenArgs* args = GenArgs();
  // The stacked-column layout needs Internet Explorer; other browsers get the table.
  if (gridMode_ && (!args || !args->isExplorer || !ColumnsStack())) gridMode_ = 0;
  // Once gridMode_ is 0, AcceptsControl and CreateRegion follow the table layout as well, so the
  // whole report is written one way or the other.
  if (!gridMode_ || !args || !args->writer || !Instance()) {
    GVHTMLTableRenderer::BeginDocument();
    return;
  }
  GVHTMLRenderer::BeginDocument();
  CollectControls();
  BuildColumns();
  BuildGridColumns();
  GVTextStyle style;
  style.Reset();
  style.backColor = reportColor(Instance());
  const int lines = Report() && gvGridLinesVisible(Report()) ? 1 : 0;
  // The width leaves the footer out because the footer is written as a table of its own, with the
  // full width. Visible grid lines give a border of 1 with all rules; otherwise there is neither.
  args->writer->BeginTable(1, &style, lines, 0, 0, WidthOutsideFooter(), lines ? kRulesAll : kRulesNone,
                           args->webPage ? GetGridvaleName() : nullptr);
}

// In table mode the region is the plain table one. In grid mode the spans are counted before it is
// handed out, since WriteGridCells reads them for every row.
GVTextRegion* GVHTMLGridRenderer::CreateRegion(GVBandRecord* band) {
  if (!gridMode_) return GVHTMLTableRenderer::CreateRegion(band);
  auto* region = new (std::nothrow) GVHTMLGridRegion(this, band);
  if (!region) return nullptr;
  region->BuildLayout();
  region->CountSpans();
  return region;
}

GVHTMLGridRegion::GVHTMLGridRegion(GVHTMLGridRenderer* renderer, GVBandRecord* band)
    : GVHTMLTableRegion(renderer, band), grid_(renderer) {}

// Every span is 1 except in the bands of a crosstab other than the detail band.
void GVHTMLGridRegion::CountSpans() {
  const auto& columns = grid_->GridColumns();
  spans_.assign(columns.size(), 1);
  if (!instance_ || instance_->presentationStyle != GV_PRESENTATION_CROSSTAB || band_ == instance_->detailBand) return;
  // A crosstab header cell spans the grid columns its widest control reaches.
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].first < 0) continue;
    int32_t reach = columns[i].end;
    for (GVCellRect* rect : grid_->BandCells(band_)) {
      // A control counts for the grid column it starts in, so a wide header is not counted again
      // by the columns it runs over.
      if (!rect->active || rect->firstColumn < columns[i].first || rect->firstColumn >= columns[i].end) continue;
      const int kind = rect->control->kind;
      if (kind == GV_GOB_COLUMN || kind == GV_GOB_COMPUTE || kind == GV_GOB_TEXT)
        reach = std::max(reach, rect->endColumn);
    }
    int32_t span = 1;
    // With ranges 0 to 2, 2 to 4 and 4 to 6, a header control reaching to 5 spans 3, since the
    // ranges starting at 2 and 4 both start before 5. An empty grid column ends the span.
    for (size_t k = i + 1; k < columns.size() && columns[k].first >= 0 && columns[k].first < reach; ++k) ++span;
    spans_[i] = span;
  }
}

// Writes one row of the grid for any band but the footer. The footer closes the grid's table,
// opens another that EndDocument will close, and leaves its cells to the table region.
void GVHTMLGridRegion::RenderRows(int32_t row, int section, int32_t endRow) {
  GVHTMLGenArgs* args = grid_->GenArgs();
  if (rowCount_ == 0 || row == GV_TEXT_PAGE_BREAK_ROW || !args || !args->writer) return;
  GVHTML32* writer = args->writer;
  if (band_ == instance_->footerBand) {
    // The footer is a table of its own under the grid.
    writer->EndTable();
    GVTextStyle style;
    style.Reset();
    style.backColor = reportColor(instance_);
    const wchar_t* id = grid_->GetBandName(band_, row);
    const std::wstring footerId = id ? id : L"";
    writer->BeginTable(1, &style, -1, -1, -1, grid_->TotalWidth(), kRulesNone,
                       footerId.empty() ? nullptr : footerId.c_str());
    // A sizing row: its cells give the footer's new table its column widths.
    writer->BeginRow(nullptr, nullptr, nullptr);
    for (const GVTableColumn& column : grid_->Columns()) writer->BeginCell(nullptr, nullptr, 1, 1, column.width, 1);
    writer->EndRow();
    writer->NewLine();
    GVHTMLTableRegion::RenderRows(row, section, endRow);
    return;
  }
  GVTextStyle rowStyle;
  const wchar_t* id = nullptr;
  selected_ = RowStyle(row, &rowStyle, &id);
  const std::wstring rowId = id ? id : L"";
  GVTextBuffer attrs = {};
  if (args->nestedPage) grid_->WriteRegionAttributes(&attrs, band_);
  writer->BeginRow(attrs.text, &rowStyle, rowId.empty() ? nullptr : rowId.c_str());
  KcTextBufFree(&attrs);
  // The row's colour, section and selection are kept in members because WriteGridCells receives
  // only the row; they must be set before it is called.
  rowColor_ = rowStyle.backColor;
  section_ = section;
  WriteGridCells(row);
  writer->NewLine();
  writer->EndRow();
}

// Writes each grid column as one cell holding a small table in which the column's controls are
// stacked. The step is the span, so grid columns covered by a wide header get no cell of their
// own.
void GVHTMLGridRegion::WriteGridCells(int32_t row) {
  GVHTMLGenArgs* args = grid_->GenArgs();
  GVHTML32* writer = args->writer;
  const auto& columns = grid_->GridColumns();
  GVTextBuffer events = {};
  for (size_t i = 0; i < columns.size();) {
    const int32_t span = i < spans_.size() ? spans_[i] : 1;
    writer->NewLine();
    writer->Write(kFourBlanks);
    if (span > 1) writer->Write((L"<TD HEIGHT=100% COLSPAN=" + std::to_wstring(span) + L">").c_str());
    else writer->Write(L"<TD HEIGHT=100%>");
    // An empty grid column still gets a cell, which keeps the columns after it in place.
    if (columns[i].first < 0) {
      writer->Write(L"</TD>");
      i += span;
      continue;
    }
    int32_t end = columns[i].end;
    // A spanning cell takes in the controls of all the columns it covers: a span of 3 over ranges
    // ending at 2, 4 and 6 reads table columns up to 6.
    if (span > 1 && i + span - 1 < columns.size() && columns[i + span - 1].end > end) end = columns[i + span - 1].end;
    writer->Write(L"<TABLE HEIGHT=100% CELLSPACING=1>");
    for (int32_t r = 0; r < rowCount_; ++r) {
      writer->BeginRow(nullptr, nullptr, nullptr);
      for (int32_t c = columns[i].first; c < end; ++c) {
        const GVGridCell& cell = CellAt(r, c);
        // Empty places are left out, not filled as in the table layout, since the controls here
        // are stacked.
        if (cell.mark != GV_CELL_ORIGIN) continue;
        GVGobRecord* control = cell.rect->control;
        GVTextStyle style;
        style.Reset();
        grid_->ValueBuffer()->length = 0;
        grid_->PrepareControl(control, &style, grid_->ValueBuffer(), row, rowColor_, nullptr);
        if (selected_ && highlightSelected_ && control->kind == GV_GOB_COLUMN) {
          style.textColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
          style.backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
        }
        // A control that is not shown becomes a cell with a single blank; the table layout writes
        // it with a hidden style instead.
        if (!grid_->IsControlShown(control, &style, 0) || !gvGobIsVisible(instance_, control)) {
          writer->BeginCell(nullptr, nullptr, 1, 1, 0, 0);
          writer->Write(L" ");
          writer->EndCell();
          continue;
        }
        const int rowSpan = cell.rect->endRow - cell.rect->firstRow;
        events.length = 0;
        grid_->WriteDisplayEvents(&events, control, &style);
        // Only a cell with display events carries the style on its tag. Otherwise a bare tag is
        // written, and the style reaches the page through RenderControl alone.
        if (events.length) {
          if (section_) writer->BeginHeaderCell(events.text, &style, 1, rowSpan, 0);
          else writer->BeginCell(events.text, &style, 1, rowSpan, 0, 0);
        } else {
          std::wstring open = section_ ? L"<TH VALIGN=TOP" : L"<TD VALIGN=TOP";
          if (rowSpan > 1) open += L" ROWSPAN=" + std::to_wstring(rowSpan);
          writer->Write((open + L">").c_str());
        }
        GVTextBuffer* value = grid_->ValueBuffer();
        const bool editable = gvGobTabSequence(control) != GV_TAB_SEQUENCE_NONE && gvGobTabSequence(control) != 0;
        // An empty value of a control in the tab order is replaced by a no-break space, but only
        // for an input form on a dynamic page.
        if (args->inputForm && args->dynamicPage && editable && (!value->text || !value->text[0]))
          KcTextBufAppend(value, L"&nbsp;", -1);
        grid_->RenderControl(control, &style, section_);
        if (section_) writer->EndHeaderCell();
        else writer->EndCell();
      }
      writer->EndRow();
    }
    writer->Write(L"</TABLE>");
    writer->Write(L"</TD>");
    i += span;
  }
  KcTextBufFree(&events);
}

// --- absolute positions ------------------------------------------------------------------------

GVHTMLAbsPositionRenderer::GVHTMLAbsPositionRenderer(GVHTMLGenArgs* genArgs) : GVHTMLRenderer(genArgs) {}

GVHTMLAbsPositionRenderer::~GVHTMLAbsPositionRenderer() = default;

int GVHTMLAbsPositionRenderer::WantsBackground() { return GenArgs() ? GenArgs()->renderBackground : 0; }
int GVHTMLAbsPositionRenderer::WantsForeground() { return GenArgs() ? GenArgs()->renderForeground : 0; }
int GVHTMLAbsPositionRenderer::WantsLayerBands() { return GenArgs() ? GenArgs()->layerBands : 0; }

// True for a web page in Netscape before version 6. BeginDocument opens an inline layer on this
// answer and EndDocument closes it, so it must not change in between.
int GVHTMLAbsPositionRenderer::LayerPage() const {
  const GVHTMLGenArgs* args = GenArgs();
  return args && args->webPage && args->isNetscape && args->browserVersion < 6 ? 1 : 0;
}

void GVHTMLAbsPositionRenderer::BeginDocument() {
  GVHTMLGenArgs* args = GenArgs();
  if (LayerPage() && args->writer && Instance()) {
    // Netscape before 6 places blocks inside one inline layer of the report's colour.
    wchar_t color[32] = {};
    const int32_t own = reportColor(Instance());
    if (own != -1) args->writer->ColorText(own, color);
    args->writer->BeginLayer(color);
    // This branch does not run the base BeginDocument, so it resets the current row and writes the
    // page script itself.
    SetCurrentRow(-1);
    if (args->generateJavaScript) WritePageScript();
  } else {
    GVHTMLRenderer::BeginDocument();
  }
  // Bands are stacked by adding to these values, so each document has to start from 0.
  contentHeight_ = 0;
  layerBottom_ = 0;
  pageWidth_ = 0;
  gridLinesWritten_ = 0;
  if (Instance() && gridLikeStyle(Instance()) && Report() && Report()->HasResourceLocator()) BuildGridLines();
}

void GVHTMLAbsPositionRenderer::BuildGridLines() {
  gridLines_.clear();
  GVInstance* instance = Instance();
  if (!instance || !instance->report) return;
  for (GVGobRecord* record = instance->detailBand ? instance->detailBand->firstGob : nullptr; record;
       record = record->next) {
    if (record->kind != GV_GOB_COLUMN && record->kind != GV_GOB_COMPUTE) continue;
    int32_t v[4];
    gvGobRectValues(instance, record, v);
    gridLines_.push_back(v[2]);
  }
  // WriteGridLines takes the distance between neighbouring edges, so they must run from left to
  // right whatever the order of the controls.
  std::sort(gridLines_.begin(), gridLines_.end());
}

// Draws the cell backgrounds of one band as absolutely placed blocks, one for each detail column,
// each running from the previous right edge to its own.
void GVHTMLAbsPositionRenderer::WriteGridLines(int32_t bandHeight) {
  GVHTMLGenArgs* args = GenArgs();
  if (!args || !args->writer || gridLines_.empty()) return;
  const int32_t p = OnePixel() > 0 ? OnePixel() : 1;
  // Only the first band written starts at its top; later ones reach two pixels up into the band
  // before, so that no gap shows.
  const bool first = !gridLinesWritten_;
  gridLinesWritten_ = 1;
  int32_t previous = 0;
  for (size_t i = 0; i < gridLines_.size(); ++i) {
    const int32_t x = gridLines_[i];
    GVTextStyle style;
    style.Reset();
    style.backColor = static_cast<int32_t>(GetSysColor(COLOR_BTNFACE));
    wcscpy(style.font, L"8pt \"MS Sans Serif\", sans-serif");
    style.absolute = 1;
    style.x = previous;
    // Every block but the last is a pixel wider, so that it overlaps the next. With edges at 100
    // and 180 and a pixel of 1, the blocks are 101 wide from 0 and 80 wide from 100.
    style.width = x - previous + (i + 1 < gridLines_.size() ? p : 0);
    style.y = first ? 0 : -2 * p;
    style.height = first ? bandHeight : bandHeight + 2 * p;
    // Here the blocks shrink instead of overlapping: in the same example the first becomes 100
    // wide and the second starts at 101 with a width of 78.
    if (!args->isExplorer || args->thinLines) {
      if (i == 0) {
        style.width -= p;
      } else {
        style.x += p;
        style.width -= 2 * p;
      }
      style.height -= 2 * p;
    }
    args->writer->BeginDiv(nullptr, &style, nullptr);
    args->writer->EndDiv();
    previous = x;
  }
}

void GVHTMLAbsPositionRenderer::RenderBand(GVBandRecord* band, int32_t row, int section) {
  renderBandOnce(this, band, row, section);
}

GVTextRegion* GVHTMLAbsPositionRenderer::CreateRegion(GVBandRecord* band) {
  return new (std::nothrow) GVHTMLAbsPositionRegion(this, band);
}

// In grid-like reports a control is cut off at the left edge and loses one pixel of width for the
// line: x -3 and width 50 become x 0 and width 46. This changes the caller's style, so a caller
// that needs the original position must read it first, as RenderRows does.
void GVHTMLAbsPositionRenderer::RenderControl(GVGobRecord* control, GVTextStyle* cell, int flag) {
  if (cell && Instance() && gridLikeStyle(Instance())) {
    const int32_t left = std::max(cell->x, 0);
    cell->width = cell->width - (left - cell->x) - 1;
    cell->x = left;
    cell->y -= 1;
  }
  GVHTMLRenderer::RenderControl(control, cell, flag);
}

// Puts the block around the page last, because its height is known only when every band has been
// written. The start tag goes into the text before the body, so the body does not have to be
// moved.
void GVHTMLAbsPositionRenderer::EndDocument(GVTextBuffer* output) {
  GVHTMLGenArgs* args = GenArgs();
  GVInstance* instance = Instance();
  if (!args || !args->writer || !instance) {
    GVHTMLRenderer::EndDocument(output);
    return;
  }
  GVHTML32* writer = args->writer;
  writer->Write(L"\r\n");
  if (LayerPage()) {
    if (args->generateJavaScript) WriteFormCompletion();
    if (output) {
      writer->Finish(output);
      KcTextBufAppend(output, L"</ILAYER>", -1);
    }
    return;
  }
  // The wrapper block: as high as the content, as wide as the page or the report.
  std::wstring open = L"<DIV STYLE=\"position:relative; height:";
  open += std::to_wstring(GetContentHeight()) + L"px; width:";
  // A page width, when set, comes first; then 100% for Netscape from version 6; then the report's
  // width in pixels, plus 1 for the last line of a grid-like report.
  if (pageWidth_ > 0) open += std::to_wstring(pageWidth_) + L"px";
  else if (args->isNetscape && args->browserVersion >= 6) open += L"100%";
  else
    open +=
        std::to_wstring(gvUnitsToPixelsX(instance, instance->reportWidth) + (gridLikeStyle(instance) ? 1 : 0)) + L"px";
  const uint32_t color = instance->background.color;
  if (!gvIsTransparentColor(color)) {
    wchar_t text[32] = {};
    const bool preview =
        (instance->stateFlags & GV_STATE_PRINT_PREVIEW) &&
        !(instance->presentationStyle == GV_PRESENTATION_LABEL && !(Report() && Report()->HasResourceLocator()));
    // A print preview is shown on white whatever the report's colour, except for labels without a
    // resource locator.
    if (preview) wcscpy(text, L"#FFFFFF");
    else writer->ColorText(static_cast<int32_t>(color), text);
    // ColorText leaves the text empty in a writer without style sheets, and then no background is
    // written.
    if (text[0]) open += std::wstring(L";background-color:") + text;
  } else if (args->isExplorer) {
    open += L";background-color:transparent";
  }
  open += L"\"";
  if (args->webPage) {
    GVTextBuffer id = {};
    // The tag is added to the page as it stands, so the name has to be escaped here.
    gvHtmlAppendAttribute(&id, GetGridvaleName());
    open += L" ID=\"" + std::wstring(id.text ? id.text : L"") + L"\"";
    KcTextBufFree(&id);
  }
  open += L" >\r\n";
  writer->AppendBefore(open.c_str(), 0);
  // The end tag goes ahead of anything already waiting behind the body, as the start tag goes
  // behind what waits in front, so the block encloses the body alone.
  writer->AppendAfter(L"</DIV>\r\n", 1);
  GVHTMLRenderer::EndDocument(output);
  if (output) KcTextBufAppend(output, L"\r\n", -1);
}

GVHTMLAbsPositionRegion::GVHTMLAbsPositionRegion(GVHTMLAbsPositionRenderer* renderer, GVBandRecord* band)
    : renderer_(renderer),
      instance_(renderer->Instance()),
      band_(band),
      highlightSelected_(renderer->GenArgs() ? renderer->GenArgs()->selectionHighlight : 0) {}

// The band's height in pixels for one row. A layer band of no height takes the height of the whole
// layout, an auto-size band is measured with the row's data, and any other has its design height,
// as does an auto-size band that the report cannot find.
int32_t GVHTMLAbsPositionRegion::BandHeightAtRow(int32_t row) {
  if (!instance_ || !band_) return 0;
  const bool layer = band_ == instance_->backgroundBand || band_ == instance_->foregroundBand;
  if (band_->height == 0 && layer) return instance_->report ? gvRunLayout(instance_->report, nullptr, 0) : 0;
  if (band_->autoSize && !layer && instance_->report) {
    GVBand* band = instance_->report->FindBand(band_);
    if (band) {
      GVLayout layout(instance_->report, nullptr, 0);
      return layout.MeasureBand(band, row, nullptr, 0, nullptr);
    }
  }
  return gvUnitsToPixelsY(instance_, band_->height);
}

// Writes one band as an absolutely placed span with its controls inside. Bands stack through the
// renderer's content height, which this call reads as its top and then raises for the band after
// it.
void GVHTMLAbsPositionRegion::RenderRows(int32_t row, int section, int32_t endRow) {
  GVHTMLGenArgs* args = renderer_->GenArgs();
  if (!args || !args->writer || !instance_ || !band_ || row == GV_TEXT_PAGE_BREAK_ROW) return;
  GVHTML32* writer = args->writer;
  const bool layer = band_ == instance_->backgroundBand || band_ == instance_->foregroundBand;
  const int32_t designHeight = gvUnitsToPixelsY(instance_, band_->height);
  if (!band_->firstGob && designHeight < 1) return;
  GVTextStyle span;
  span.Reset();
  span.backColor = band_->height > 0 ? bandColor(instance_, band_) : -1;
  int selected = 0;
  if (band_ == instance_->detailBand && instance_->rowsPerDetail <= 1 && args->webPage && !args->nestedPage &&
      row >= 0 && gvReportIsRowSelected(instance_->report, row + 1) == 1) {
    span.backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
    selected = 1;
  }
  if (designHeight < 1 && !layer) span.overflow = 2;
  const int32_t g = BandHeightAtRow(row);
  // A reference into the renderer: raising it here moves every band that follows.
  int32_t& content = renderer_->ContentHeight();
  // A layer band of its own height stands in the flow like any band; one of no height
  // lies over the page from its top and moves no band.
  const bool flowing = !layer || band_->height > 0;
  const int32_t top = flowing ? content : 0;
  if (flowing) content += g;
  // A detail row's span stands below the band's height and is pulled back up by a
  // negative top margin; its height, known once its controls are written, is set on
  // the start tag afterwards. Only an inline style can be set so.
  const bool detail = band_ == instance_->detailBand;
  const bool patched = detail && dynamic_cast<GVHTML40*>(writer) && !(writer->netscape && writer->browserVersion < 6);
  GVTextBuffer attrs = {};
  renderer_->WriteRegionAttributes(&attrs, band_);
  span.absolute = 1;
  span.x = 0;
  // With content at 200 and a height of 20, content is now 220. A patched span stands at 220 and
  // its margin of -20 brings it back to 200; any other span stands at 200 directly.
  span.y = patched ? content : top;
  span.width = -1;
  span.height = g;
  const wchar_t* id = args->webPage || args->nestedPage ? renderer_->GetBandName(band_, row) : nullptr;
  const std::wstring bandId = id ? id : L"";
  // These two positions enclose the start tag, so the later replacement cannot hit a height among
  // the controls. They stay valid because until then the body only grows behind them.
  const int32_t tagStart = writer->Body().length;
  writer->BeginSpan(attrs.text, &span, nullptr, bandId.empty() ? nullptr : bandId.c_str());
  const int32_t tagEnd = writer->Body().length;
  KcTextBufFree(&attrs);
  int32_t& greatest = renderer_->GreatestBottom();
  // Starts anew for each band, so that a tall row does not lengthen the rows after it.
  greatest = 0;
  if (band_ != instance_->footerBand && !layer) renderer_->WriteGridLines(g);
  if (instance_->presentationStyle == GV_PRESENTATION_LABEL && band_ == instance_->detailBand)
    renderer_->WriteLabelOutlines(&greatest);
  const int32_t saved = renderer_->CurrentRow();
  // In a detail band of several rows across, a column belongs to the row of its across
  // position; that row's client data goes in front of its first control.
  const int32_t across = band_ == instance_->detailBand && instance_->rowsPerDetail > 1 ? instance_->rowsPerDetail : 1;
  std::vector<bool> rowBegun(static_cast<size_t>(across), false);
  rowBegun[0] = true;  // the driver began the band's own row
  for (GVGobRecord* control = band_->firstGob; control; control = control->next) {
    int32_t controlRow = row;
    if (across > 1 && control->kind == GV_GOB_COLUMN) {
      const int32_t offset = std::clamp(reinterpret_cast<GVColumnGobRecord*>(control)->rowInDetail, 0, across - 1);
      // The last band may be only partly filled: at row 9 with an end row of 10, the column at
      // offset 1 belongs to row 10 and is left out.
      if (row + offset >= endRow) continue;
      if (!rowBegun[offset]) {
        renderer_->BeginRow(row + offset, 0);
        rowBegun[offset] = true;
      }
      controlRow = row + offset;
      renderer_->SetCurrentRow(controlRow);
    }
    GVTextStyle style;
    style.Reset();
    renderer_->ValueBuffer()->length = 0;
    renderer_->PrepareControl(control, &style, renderer_->ValueBuffer(), controlRow, span.backColor, nullptr);
    if (selected && highlightSelected_ &&
        (control->kind == GV_GOB_COLUMN || control->kind == GV_GOB_COMPUTE || control->kind == GV_GOB_TEXT)) {
      style.textColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
      style.backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
    }
    // Taken before RenderControl, which may shift the style; a control that is not shown does not
    // make the band higher.
    if (renderer_->IsControlShown(control, &style, 0)) greatest = std::max(greatest, style.y + style.height);
    writer->Write(L"     ");
    renderer_->RenderControl(control, &style, section);
    writer->NewLine();
    // The next control may not be a column and then belongs to the band's own row, so the current
    // row is put back every time.
    renderer_->SetCurrentRow(saved);
  }
  // The page grows to hold what a layer band places, so the block around it does not
  // cut it off; a layer over the page grows it without moving the bands below.
  if (!flowing) renderer_->LayerBottom() = std::max(renderer_->LayerBottom(), greatest);
  else if ((band_ == instance_->detailBand || layer) && greatest > g) content += greatest - g;
  if (patched) {
    wchar_t length[32], margin[32], height[32];
    GVHTMLFormatLength(g, instance_->units, length);
    GVHTMLFormatLength(-g, instance_->units, margin);
    // With a height of 20 and controls reaching down to 32, the span becomes 32 high with a margin
    // of -20, while the content height has grown by the missing 12.
    GVHTMLFormatLength(std::max(g, greatest), instance_->units, height);
    // The search text must match what BeginSpan wrote, character for character, so the length is
    // formatted with the same units. Were it not found, the span would stay one band height too
    // low.
    writer->ReplaceInBodyRange(tagStart, tagEnd, (std::wstring(L"; height:") + length).c_str(),
                               (std::wstring(L"; margin-top:") + margin + L"; height:" + height).c_str());
  }
  writer->EndSpan();
}
