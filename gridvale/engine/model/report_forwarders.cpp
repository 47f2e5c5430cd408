// The report object's one-line operations over its services (the paint service among
// them, and the output facade), the print scale, the vertical position in report units,
// and the row heights the row layout, the scroll manager and painting share.
#include "core/instance.h"
#include "gobs/blob_cells.h"
#include "model/layout_state.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "model/paint_interface.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

// A row's height in pixels: the detail band's height, unless the report's mode allows row heights
// and the row has an explicit one. With a band of 80 units and a row set to 200, that row gives
// 200 units converted to pixels; a row without its own height, or one outside the primary buffer
// such as -1, gives 80 converted.
int32_t GVGridvale::RowHeight(int32_t row) {
  if (!instance_) return 0;
  int32_t units = instance_->detailBand ? instance_->detailBand->height : 0;
  const GVTableData* data = instance_->rowData;
  // The range test must come before RowAt below. Failing it is no error: the band's height stays
  // in force.
  if ((instance_->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) && row >= 0 && data && data->primary &&
      row < data->primary->rowCount) {
    const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row));
    const GVRowLayoutExtra* extra = layout ? gvRowLayoutExtra(instance_, row) : nullptr;
    // An extra record alone is not enough; its height counts only when the layout carries the
    // own-height flag. Reading `layout` is valid here because `extra` can be non-null only when
    // `layout` is.
    if (extra && (layout->flags & GV_ROWLAYOUT_OWN_HEIGHT)) units = extra->explicitHeight;
  }
  return gvUnitsToPixelsY(instance_, units);
}

int GVGridvale::ToggleQueryMode(int flag) { return GVQueryMode(instance_).Toggle(flag); }

void GVGridvale::ToggleQuerySort() { GVQueryMode(instance_).ToggleSort(); }

int32_t GVGridvale::QueryCriteriaRowCount() { return GVQueryMode(instance_).CriteriaRowCount(); }

wchar_t* GVGridvale::QueryWhereText() { return GVQueryMode(instance_).CriteriaText(nullptr); }

wchar_t* GVGridvale::QuerySortText() { return GVQueryMode(instance_).SortText(nullptr); }

int GVGridvale::CheckRequiredCriteria(int* column, int32_t* row, wchar_t* text, size_t capacity, int32_t firstRow,
                                      int startColumn) {
  // The row pointer goes before the column pointer here, the reverse of this method's own
  // parameter order.
  const int found = GVQueryMode(instance_).FindMissingRequired(row, column, text, capacity, firstRow, startColumn);
  // The search result only tells whether something was found; the number returned is the one
  // stored through `column`.
  return found && column ? *column : 0;
}

// Device pixels per screen pixel across the page. It is 1.0 unless the report is printing and the
// screen resolution is known, so callers can multiply by it unconditionally.
double GVGridvale::PrintScaleX() const {
  const GVInstance* in = instance_;
  if (!in || !(in->stateFlags & GV_STATE_PRINTING) || in->screenResolutionX <= 0) return 1.0;
  // The cast comes before the division to keep the fraction: 600 over 96 gives 6.25, where integer
  // division would give 6.
  return static_cast<double>(in->resolutionX) / in->screenResolutionX;
}

double GVGridvale::PrintScaleY() const {
  const GVInstance* in = instance_;
  if (!in || !(in->stateFlags & GV_STATE_PRINTING) || in->screenResolutionY <= 0) return 1.0;
  return static_cast<double>(in->resolutionY) / in->screenResolutionY;
}

// --- the paint service's forwarders -------------------------------------------------------

void GVGridvale::FreePaintCache(int keepFonts) {
  if (paintApi_) paintApi_->ReleaseGdiObjects(keepFonts);
}

void GVGridvale::PaintBackground(GVBackground* background, GVPaintContext* paint, const RECT* rect) {
  if (!paintApi_) return;
  // Declared outside the branch because `rect` may point to it until the SetBackground call.
  RECT display = {0, 0, 0, 0};
  // A null rectangle stands for the whole display area, from 0,0 to the display width and height.
  // Without a layout state it stays an empty rectangle.
  if (!rect) {
    if (const GVLayoutState* state = gvLayoutStateIfAny(instance_))
      display = {0, 0, state->displayWidth, state->displayHeight};
    rect = &display;
  }
  paintApi_->SetBackground(background, paint, rect, 0.0, 0.0, 0.0);
}

void GVGridvale::SelectObjectFont(GVFont* font, GVPaintContext* paint, int measure, int unshared) {
  if (paintApi_) paintApi_->SelectFont(font, paint, measure, unshared);
}

int GVGridvale::MakeLogFont(GVFont* font, LOGFONTW* logFont, HDC dc) {
  return paintApi_ ? paintApi_->MakeLogFont(font, logFont, dc) : 0;
}

void GVGridvale::SetObjectTextColor(int32_t color, GVPaintContext* paint) {
  if (paintApi_) paintApi_->SetTextColor(color, paint);
}

void GVGridvale::DrawBorder(GVPaintContext* paint, GVGob* gob, const RECT* rect, int kind, const RECT* exclude) {
  if (paintApi_) paintApi_->DrawBorder(paint, gob, rect, kind, exclude);
}

void GVGridvale::GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude,
                              COLORREF ltStart, COLORREF ltEnd, COLORREF brEnd, COLORREF brStart) {
  if (paintApi_) paintApi_->GradientFill(dc, step, outer, inner, exclude, ltStart, ltEnd, brEnd, brStart);
}

// Returns 1 once `outer` has been filled. On 0 it is left untouched, so test the result before
// reading it.
int GVGridvale::BorderOuterRect(int kind, const RECT* rect, RECT* outer) {
  if (!paintApi_) return 0;
  paintApi_->BorderOuterRect(kind, rect, outer);
  return 1;
}

// Without a paint service `widths` and `size` keep what the caller put in them, and nothing
// reports it; initialise them before the call.
void GVGridvale::BorderWidths(int kind, RECT* widths, SIZE* size) {
  if (paintApi_) paintApi_->BorderWidths(kind, widths, size);
}

void GVGridvale::PaintRowFocus(GVPaintContext* paint) {
  if (!paintApi_) return;
  // The indicator call takes no context of its own, so the target has to be set first.
  paintApi_->SetTarget(paint);
  paintApi_->PaintRowFocusIndicator();
}

int32_t GVGridvale::VerticalScrollUnits() const {
  const GVInstance* in = instance_;
  if (!in) return 0;
  // In print preview the position counts only once the layout has pages; until then it is 0.
  if (in->stateFlags & GV_STATE_PRINT_PREVIEW) {
    const GVLayoutState* state = gvLayoutStateIfAny(in);
    if (!state || !state->pages) return 0;
  }
  // With tall rows the offset comes from tallRowOffset instead of verticalPosition. Both are in
  // pixels and go through the same conversion.
  return gvPixelsToUnitsY(in, (in->paintFlags & GV_PAINT_TALL_ROWS) ? in->tallRowOffset : in->verticalPosition);
}

// --- the report object's output methods, forwarded to its output facade -------------

int32_t GVGridvale::RenderXHTML(void** page, void** second) {
  // The outputs are cleared so that a caller who ignores the result still finds null, not an
  // uninitialised pointer.
  if (!renderer_) {
    if (page) *page = nullptr;
    if (second) *second = nullptr;
    return GV_OUTPUT_NOTHING;
  }
  return renderer_->GenerateXHTML(page, second);
}

void GVGridvale::RenderXHTMLText(int mode, KCPOOL pool, KCSUBPOOL subPool, void* unused1, void* unused2, void* unused3,
                                 wchar_t** text, uint32_t* length, uint32_t* capacity) {
  // Text, length and capacity are reset together, so they still agree with each other: no buffer,
  // nothing in it, no room.
  if (!renderer_) {
    if (text) *text = nullptr;
    if (length) *length = 0;
    if (capacity) *capacity = 0;
    return;
  }
  renderer_->GenerateXHTMLText(mode, pool, subPool, unused1, unused2, unused3, text, length, capacity);
}

int32_t GVGridvale::SaveAs(GVSaveAsRecord* request) {
  return renderer_ ? renderer_->SaveAs(request) : GV_OUTPUT_NOTHING;
}

int32_t GVGridvale::PDFPageSize(GVSaveAsRecord* request) { return renderer_ ? renderer_->PDFPageSize(request) : 0; }

int32_t GVGridvale::GenerateText(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                                 const wchar_t* lineEnd, int keepLineBreaks, int encoding) {
  // Without a facade both text writers report a file error, not the GV_OUTPUT_NOTHING that SaveAs
  // gives.
  return renderer_ ? renderer_->GenerateText(fileName, separator, quote, lineEnd, keepLineBreaks, encoding)
                   : GV_OUTPUT_FILE_ERROR;
}

int32_t GVGridvale::GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                                      const wchar_t* lineEnd, int keepLineBreaks) {
  return renderer_ ? renderer_->GenerateTextMode2(fileName, separator, quote, lineEnd, keepLineBreaks)
                   : GV_OUTPUT_FILE_ERROR;
}

int32_t GVGridvale::GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t* postTarget, int32_t firstRow,
                                      int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  if (!renderer_) {
    if (page) *page = nullptr;
    if (second) *second = nullptr;
    return GV_OUTPUT_NOTHING;
  }
  return renderer_->GenerateHTMLParts(page, second, postTarget, firstRow, lastRow, firstColumn, lastColumn);
}

int16_t GVGridvale::ApplyWebContext(const wchar_t* action, const wchar_t* context) {
  return renderer_ ? renderer_->ApplyWebContext(action, context) : static_cast<int16_t>(GV_OUTPUT_NOTHING);
}

int32_t GVGridvale::ImportFile(const GVImportRequest* request) {
  // The result is held in a local because the release below has to follow the import. That release
  // runs whatever the result is, even without a facade.
  const int32_t result = renderer_ ? renderer_->ImportFile(request) : GV_OUTPUT_NOTHING;
  // The blob cells of rows the import's refresh dropped go; the kept rows keep theirs.
  gvReleaseOrphanBlobCells(instance_);
  return result;
}

int32_t GVGridvale::LoadRowsFromValues(const GVValueArrayRequest* request) {
  return renderer_ ? renderer_->LoadRowsFromValues(request) : GV_OUTPUT_NOTHING;
}
