// The row and page layout pass.
#include "layout/page_layout.h"

#include <windows.h>

#include <limits.h>
#include <string.h>

#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "layout/print_preview.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/tree.h"

namespace {

// Falls back to 96 dots per inch for a zero or negative resolution, which also keeps the scale's
// division in Init away from a zero divisor.
int16_t resolution(int16_t value) { return value > 0 ? value : 96; }

bool hasGobs(const GVBand* band) { return band && band->FirstGob(); }

}  // namespace

// A null instance leaves report_ and data_ null, and Run then returns 0 before it touches
// anything. The target context stays the caller's; a null one lets Init borrow the window's when
// something has to be measured.
GVLayoutPass::GVLayoutPass(GVInstance* instance, HDC target, GVLayout* visitor)
    : report_(instance ? instance->report : nullptr),
      instance_(instance),
      data_(instance ? instance->rowData : nullptr),
      state_(gvLayoutState(instance)),
      visitor_(visitor),
      dc_(target) {}

// Releases only a context that Init borrowed. Run normally hands it back and clears
// releaseWindowDC_, so it is not released twice.
GVLayoutPass::~GVLayoutPass() {
  if (releaseWindowDC_ && dc_) ReleaseDC(instance_->window, dc_);
}

// Turns a printer-pixel length into the screen pixels the preview stores, cutting off the
// fraction. With a screen resolution of 96, a printer resolution of 192 and a zoom of 50, scale_
// is 0.25 and 1001 becomes 250. Outside the preview the value passes unchanged.
int32_t GVLayoutPass::Scaled(int32_t value) const {
  return preview_ ? static_cast<int32_t>(static_cast<float>(value) * scale_) : value;
}

// --- set-up ----------------------------------------------------------------------------------------

void GVLayoutPass::MeasureReportBands() {
  GVBand* bands[3] = {report_->SummaryBand(), report_->FooterBand(), nullptr};
  bool any = false;
  for (GVHeaderBand* band = report_->FirstHeaderBand(); band; band = band->next)
    if (band->Record() && band->Record()->autoSize) any = true;
  for (GVBand* band : bands)
    if (band && band->Record() && band->Record()->autoSize) any = true;
  if (any) {
    // bandMeasuring is raised only around the BandHeight calls and must be lowered afterwards. The
    // heights stored here are read back through gvBandComputedHeight, as Run does to reserve room
    // for an auto-sized summary band.
    state_->bandMeasuring = 1;
    for (GVHeaderBand* band = report_->FirstHeaderBand(); band; band = band->next)
      if (band->Record() && band->Record()->autoSize)
        gvSetBandComputedHeight(instance_, band->Record(), visitor_->BandHeight(band));
    for (GVBand* band : bands)
      if (band && band->Record() && band->Record()->autoSize)
        gvSetBandComputedHeight(instance_, band->Record(), visitor_->BandHeight(band));
    state_->bandMeasuring = 0;
  }
  // The preview sheet follows the bands' heights, the paper and the window.
  if ((instance_->stateFlags & GV_STATE_PRINT_PREVIEW) && !gvHasNestedParent(instance_)) gvUpdatePreviewLayout(report_);
}

int GVLayoutPass::Init() {
  // SetPageGeometry overwrites the state's page height in a preview, and BeginPreview raises the
  // printing flag. Both old values are therefore saved first, so that Run can put them back after
  // the last row.
  savedPageHeight_ = state_->pageHeight;
  wasPrinting_ = (instance_->stateFlags & GV_STATE_PRINTING) != 0;
  printing_ = wasPrinting_;
  native_ = (instance_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) && printing_;
  preview_ = (instance_->stateFlags & GV_STATE_PRINT_PREVIEW) && !native_;
  hasGroups_ = instance_->groups != nullptr;
  for (const GVGroupRecord* group = instance_->groups; group; group = group->next) {
    if (group->header.autoSize) headerAutoSize_ = true;
    if (group->trailer.autoSize) trailerAutoSize_ = true;
  }
  const GVBandRecord* detail = instance_->detailBand;
  // A context is needed only when some band sizes itself to its content. The caller's is
  // preferred; the window's is borrowed otherwise and marked for release.
  if (detail && (detail->autoSize || headerAutoSize_ || trailerAutoSize_) && !dc_) {
    dc_ = GetDC(instance_->window);
    releaseWindowDC_ = dc_ != nullptr;
  }
  // The flags have to change before the next line makes the first conversion to pixels, because a
  // preview measures as the printer does.
  if (preview_) BeginPreview();
  detail_ = detail ? gvUnitsToPixelsY(instance_, detail->height) : 0;
  SetPageGeometry();
  // A label taller than the page is cut to the page's height.
  if (instance_->presentationStyle == GV_PRESENTATION_LABEL && pageHeight_ > 0 && pageHeight_ < detail_)
    detail_ = pageHeight_;
  columnTop_ = total_;
  page_ = AddPage(0, 0, total_);
  scale_ = 1.0f;
  if (preview_) {
    // A zoom of 0 means that none is set and counts as 100.
    const float zoom = state_->previewZoom == 0 || state_->previewZoom == 100 ? 1.0f : state_->previewZoom / 100.0f;
    scale_ = static_cast<float>(resolution(instance_->screenResolutionY)) /
             static_cast<float>(resolution(instance_->resolutionY)) * zoom;
  }
  return 1;
}

void GVLayoutPass::BeginPreview() {
  // Preview lays out in printer pixels and stores screen pixels.
  printing_ = true;
  instance_->stateFlags |= GV_STATE_PRINTING;
  instance_->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
}

void GVLayoutPass::SetPageGeometry() {
  if (preview_) {
    // The device is asked only while no preview page height is known. The width is converted to
    // screen pixels: 4800 dots at 600 per inch become 768 at 96. The height stays in device pixels
    // because the rows are laid out in those.
    if (state_->previewPageHeight == 0 && dc_) {
      const int deviceX = GetDeviceCaps(dc_, LOGPIXELSX);
      state_->previewPageWidth =
          deviceX > 0 ? MulDiv(GetDeviceCaps(dc_, HORZRES), resolution(instance_->screenResolutionX), deviceX) : 0;
      state_->previewPageHeight = GetDeviceCaps(dc_, VERTRES);
    }
    // The rows fill the printable height less margins, header and footer; the
    // preview page's own height is the sheet's on the screen.
    pageHeight_ = instance_->previewRowAreaHeight > 0 ? instance_->previewRowAreaHeight : state_->previewPageHeight;
    state_->pageHeight = pageHeight_;
  } else {
    pageHeight_ = state_->pageHeight;
    // On the screen, a page that may grow is made at least one detail band tall.
    if (!printing_ && (instance_->stateFlags & GV_LAYOUT_STATE_PAGE_GROWS) && pageHeight_ < detail_)
      pageHeight_ = detail_;
  }

  bool newPage = false, allSuppressed = true;
  for (const GVGroupRecord* group = instance_->groups; group; group = group->next) {
    if (group->newPage) newPage = true;
    if (!group->headerSuppress) allSuppressed = false;
  }
  const bool hideGray = (instance_->viewFlags & GV_VIEW_HIDEGRAYLINE) != 0;
  const bool screenOnly = !newPage && !printing_ && !preview_;
  // Printing, a preview or a group that asks for a new page needs only a page height of 1 or more.
  // A plain screen layout also needs groups, and with GV_VIEW_HIDEGRAYLINE it stays unpaged when
  // every group suppresses its header or the report is a tree.
  paginate_ = pageHeight_ >= 1 &&
              !(screenOnly && (!hasGroups_ || (hideGray && allSuppressed) || (hideGray && report_->IsTreeReport())));
  // A native document has no page breaks.
  if (native_) pageHeight_ = INT_MAX;
  pageY_ = 0;
  total_ = 0;
  counter_ = 0;
  shownPage_ = 1;
}

// Appends a page record and closes the one before it. It returns null when neither printing nor
// previewing, so page_ has to be tested before use. Growing may move the table, so a caller must
// replace its old page_ with the result; when growing fails, the result is the current page_
// itself.
GVPageRecord* GVLayoutPass::AddPage(int32_t firstRow, int32_t counter, int32_t y) {
  if (!printing_ && !preview_ && !native_) return nullptr;
  const int32_t count = tableBytes_ / static_cast<int32_t>(sizeof(GVPageRecord));
  auto* grown = static_cast<GVPageRecord*>(KcPoolRealloc(
      instance_->pool, table_, sizeof(GVPageRecord) * static_cast<size_t>(count + 1), instance_->subPool));
  if (!grown) return page_;
  table_ = grown;
  tableBytes_ += static_cast<int32_t>(sizeof(GVPageRecord));
  GVPageRecord* record = &table_[count];
  memset(record, 0, sizeof(*record));
  record->firstRow = firstRow;
  record->lastRow = firstRow;
  record->startY = y;
  record->index = count;
  if (count == 0) {
    // While a record is the newest, span holds the page counter at its start; closing it turns
    // that into a number of pages. If the first record starts at 0 and the next at 3, the first
    // spans 3 pages and the next gets absolutePage 3.
    record->span = counter;
    record->restart = 1;
    return record;
  }
  GVPageRecord& previous = table_[count - 1];
  // The previous record now knows how many physical pages it spans.
  previous.span = counter - previous.span;
  if (previous.span < 1) previous.span = 1;
  record->shownPage = previous.shownPage + previous.span;
  record->absolutePage = previous.absolutePage + previous.span;
  record->span = counter;
  return record;
}

// --- measuring ---------------------------------------------------------------------------------------

int32_t GVLayoutPass::GroupBandUnits(GVBand* band) {
  const GVBandRecord* record = band ? band->Record() : nullptr;
  // The result is in layout units, not pixels, and a missing band counts as 0. Most callers add up
  // several bands and convert the sum, so rounding happens once.
  if (!record) return 0;
  return record->autoSize ? visitor_->BandHeightAtRow(band, row_, dc_) : record->height;
}

void GVLayoutPass::MeasureDetail() {
  overflow_ = 1;
  GVDetailBand* band = report_->DetailBand();
  const GVBandRecord* record = band ? band->Record() : nullptr;
  if (!record) return;
  if (!record->autoSize) {
    if (instance_->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) detail_ = report_->RowHeight(row_);
  } else {
    // The room left on the page once the trailers, headers and rows above are taken off: 1000 - 50
    // - 100 - 600 leaves 250. The group bands must therefore be measured before the detail.
    const int32_t available = pageHeight_ - reserve_ - headers_ - pageY_;
    state_->bandBottomMargin = -1;
    detail_ = visitor_->MeasureBand(band, row_, dc_, available, &overflow_);
  }
  // A row taller than a fixed screen page can be seen in full only by scrolling.
  if (!(instance_->stateFlags & GV_LAYOUT_STATE_PAGE_GROWS) && state_->pageHeight < detail_ && !printing_)
    askScrollBars_ = true;
}

void GVLayoutPass::RemeasureDetail() {
  GVDetailBand* band = report_->DetailBand();
  if (!band || !band->Record() || !band->Record()->autoSize) return;
  // The sign of autoHeightZoom is flipped for this one measurement and flipped back at the end, so
  // nothing may return in between. This measurement passes no available height and leaves
  // overflow_ as it was.
  state_->autoHeightZoom = -state_->autoHeightZoom;
  state_->bandBottomMargin = -1;
  detail_ = visitor_->MeasureBand(band, row_, dc_, 0, nullptr);
  state_->autoHeightZoom = -state_->autoHeightZoom;
}

void GVLayoutPass::MeasureGroupBands() {
  int32_t headerUnits = 0, trailerUnits = 0;
  const int groups = instance_->groupCount;
  for (GVGroupNode* node = groupBreak_->starting; node; node = node->next) {
    GVGroup* group = report_->FindGroup(node->record);
    if (!group) continue;
    const int32_t units = GroupBandUnits(group->Header());
    headerUnits += units;
    // The heights measured for an auto-sized header are kept with the row.
    if (group->Header() && group->Header()->Record()->autoSize && groups > 0) {
      // Slot 0 gathers the sum and slot 1 + level holds one header's height, all in units. With
      // two groups the block has five slots, and the header of level 1 goes into slot 2. The array
      // is made only when an auto-sized header begins at this row.
      if (!extra_->headerHeights)
        extra_->headerHeights = static_cast<int32_t*>(gvInstanceAlloc(instance_, sizeof(int32_t) * (1 + 2 * groups)));
      if (extra_->headerHeights && node->level >= 0 && node->level < groups) {
        extra_->headerHeights[1 + node->level] = units;
        extra_->headerHeights[0] += units;
      }
    }
  }
  for (GVGroupNode* node = groupBreak_->ending; node; node = node->next) {
    GVGroup* group = report_->FindGroup(node->record);
    if (group) trailerUnits += GroupBandUnits(group->Trailer());
  }
  // At the top of a page Run has already set headers_ to the page's full set of headers, which
  // must not be replaced by the smaller set that starts here. The trailers are added to reserve_
  // because it may already hold the summary's height.
  if (headers_ == 0) headers_ = gvUnitsToPixelsY(instance_, headerUnits);
  reserve_ += gvUnitsToPixelsY(instance_, trailerUnits);
}

int32_t GVLayoutPass::PageTopGroupHeaders() {
  const bool someSuppressed = (report_->GroupFlags() & GV_GROUPS_HEADER_SUPPRESS) != 0;
  // The outermost group that starts at this row; every group inside it starts too.
  const int firstBreaking = groupBreak_ && groupBreak_->starting ? groupBreak_->starting->level : INT_MAX;
  int32_t units = 0;
  int level = 0;
  for (GVGroup* group = report_->FirstGroup(); group; group = group->next, ++level) {
    if (someSuppressed && level < firstBreaking && group->HeaderSuppressed()) continue;
    units += GroupBandUnits(group->Header());
  }
  return gvUnitsToPixelsY(instance_, units);
}

// Measures either the starting headers (headers nonzero) or the ending trailers (zero) again with
// the sign of autoHeightZoom flipped. The result replaces headers_ or reserve_ instead of adding
// to it, so a summary height held in reserve_ is dropped by the trailer case.
void GVLayoutPass::RemeasureGroupBands(int headers) {
  state_->autoHeightZoom = -state_->autoHeightZoom;
  if (groupBreak_) {
    int32_t units = 0;
    if (headers) {
      for (GVGroupNode* node = groupBreak_->starting; node; node = node->next)
        if (GVGroup* group = report_->FindGroup(node->record)) units += GroupBandUnits(group->Header());
      headers_ = gvUnitsToPixelsY(instance_, units);
    } else {
      for (GVGroupNode* node = groupBreak_->ending; node; node = node->next)
        if (GVGroup* group = report_->FindGroup(node->record)) units += GroupBandUnits(group->Trailer());
      reserve_ = gvUnitsToPixelsY(instance_, units);
    }
  }
  state_->autoHeightZoom = -state_->autoHeightZoom;
  if (!printing_ && state_->pageHeight < detail_) askScrollBars_ = true;
}

// --- page breaks ---------------------------------------------------------------------------------------

// A tree report shows a group's header only while its node is shown, and the detail
// only while no group above it is collapsed.
void GVLayoutPass::LayoutTreeRow() {
  // Most rows of a type-1 tree begin no group: their leaf follows the row before's in
  // place, without the tree's hook (the report's tree read as gvTreeLayoutRow does).
  GVTree* tree = static_cast<GVTree*>(report_->Tree());
  const GVTreeDef* definition = static_cast<const GVTreeDef*>(instance_->treeSettings);
  bool shown = false;
  // The quick path needs a row without a group break, and AppendKnownLeaf may still decline; the
  // full path below then handles the row. When it accepts, no header belongs to the row, and a
  // hidden leaf takes no height.
  if (!groupBreak_ && tree && definition && definition->type == 1 &&
      tree->AppendKnownLeaf(row_, total_, detail_, &shown)) {
    headers_ = 0;
    if (!shown) detail_ = 0;
    if (detail_ == 0) reserve_ = 0;
    return;
  }
  const int groups = instance_->groupCount;
  int32_t heights[64];
  const int32_t* levels = nullptr;  // the header heights by level, when a group begins here
  // Row 0 begins every level, so it starts at 0 even without a group break. Elsewhere -1 means
  // that no group begins, and the loop below lowers the value to the outermost level found.
  int firstLevel = row_ == 0 ? 0 : -1;
  // The array on the stack holds 64 levels. With more groups the tree gets a null pointer instead
  // of heights, and firstLevel keeps its starting value.
  if ((groupBreak_ || row_ == 0) && groups <= 64) {
    levels = heights;
    for (int level = 0; level < groups; ++level) heights[level] = 0;
    for (GVGroupNode* node = groupBreak_ ? groupBreak_->starting : nullptr; node; node = node->next) {
      if (node->level < 0 || node->level >= groups) continue;
      if (firstLevel < 0 || node->level < firstLevel) firstLevel = node->level;
      if (GVGroup* group = report_->FindGroup(node->record))
        heights[node->level] = gvUnitsToPixelsY(instance_, GroupBandUnits(group->Header()));
    }
  }
  gvTreeLayoutRow(instance_, row_, firstLevel, levels, total_, &headers_, &detail_);
  // A row with neither header nor detail on show keeps no room for trailers either.
  if (detail_ == 0 && headers_ == 0) reserve_ = 0;
}

// The row's nodes where the row landed: a page break moved it, and the preview keeps
// them in screen pixels as it keeps the rows.
void GVLayoutPass::PlaceTreeNodes() {
  GVTree* tree = static_cast<GVTree*>(report_->Tree());
  if (!tree) return;
  // Shown group nodes stack downwards from the row's top and the leaf goes below all headers. With
  // total_ at 500 and two shown nodes of 30 each, the nodes land at 500 and 530 and the leaf at
  // 560.
  int32_t y = total_;
  for (GVTreeNode* node = tree->FirstNodeOfRow(row_); node; node = node->nextInRow) {
    const bool leaf = node->level >= tree->LevelCount();
    if (leaf) y = total_ + headers_;
    node->y = Scaled(y);
    // y must grow by the height in layout pixels before the next line scales it. As the scaling
    // overwrites the node's height, a second call for the same row in a preview would shrink it
    // again.
    if (!leaf && tree->IsVisible(node)) y += node->height;
    node->height = Scaled(node->height);
  }
}

void GVLayoutPass::BreakPage() {
  breakInRow_ = true;
  newPageHere_ = true;
  newPageMark_ = 1;
  // Skips the unused rest of the page, so the next one starts on a whole page height: with pages
  // of 1000, total_ at 2940 and pageY_ at 940, total_ becomes 3000.
  total_ += pageHeight_ - pageY_;
  if (row_ == 0 && page_) {
    // A break before the first row moves the first record to the next page.
    page_->startY = total_;
    page_->index += 1;
    pageAtRowZero_ = true;
  } else {
    page_ = AddPage(row_, counter_ + 1, total_);
    counter_ += 1;
  }
  if (page_) page_->byBreak = 1;
  pageBegunHere_ = true;
  pageY_ = 0;
  pageTop_ = 0;
}

bool GVLayoutPass::ContinuesOnNextPage(int32_t needed) const {
  // With nested paging a tall row may stay and run over the page's end, provided that one
  // design-height detail still fits. With pages of 1000, 700 used, a detail of 600 and a design
  // height of 100, the test is 800 <= 1000 and the row stays.
  return nestedPaging_ && needed - detail_ + designDetail_ <= pageHeight_;
}

void GVLayoutPass::MeasurePagedDetail(bool again) {
  if (nestedPaging_) {
    // Stored as row + 1 because 0 means that no row is being paged. Both values describe the place
    // the row would take now, so a row that moved to another page has to be measured again.
    state_->pagedRow = row_ + 1;
    state_->pagedRowY = pageY_ + headers_;
  }
  if (again) RemeasureDetail();
  else MeasureDetail();
  state_->pagedRow = 0;
}

void GVLayoutPass::BreakPlainRow() {
  const int32_t needed = reserve_ + pageY_ + detail_;
  // The first row on a page stays there however tall it is.
  if (pageY_ <= pageTop_) return;
  if (pageHeight_ >= needed || pageHeight_ < 1) return;
  if (!paginate_ || ContinuesOnNextPage(needed)) return;
  BreakPage();
  shownPage_ += 1;
  // The row now opens a page, so the headers repeated there replace what was measured for its old
  // place.
  headers_ = PageTopGroupHeaders();
  const int groups = instance_->groupCount;
  if (row_ != 0 && hasGroups_ && headerAutoSize_ && groups > 0) {
    // The heights kept for the row must follow it to the new page. The old block is freed first,
    // and the new one has the layout that MeasureGroupBands uses: the sum in slot 0, each level
    // after it.
    KcPoolFree(instance_->pool, extra_->headerHeights);
    extra_->headerHeights = static_cast<int32_t*>(gvInstanceAlloc(instance_, sizeof(int32_t) * (1 + 2 * groups)));
    if (extra_->headerHeights) {
      int level = 0;
      for (GVGroup* group = report_->FirstGroup(); group && level < groups; group = group->next, ++level) {
        const int32_t units = GroupBandUnits(group->Header());
        extra_->headerHeights[1 + level] = units;
        extra_->headerHeights[0] += units;
      }
    }
  }
}

void GVLayoutPass::BreakGroupRow() {
  const int32_t needed = reserve_ + pageY_ + detail_ + headers_;
  const GVGroupRecord* first = groupBreak_->starting ? groupBreak_->starting->record : nullptr;
  const bool newPage = first && first->newPage;
  // The row stays when it is first on its page, when nothing is paginated, or when it fits and its
  // outermost starting group asks for no new page. If it is already at the very top, such a group
  // needs no break but still restarts the page numbers.
  if (pageY_ <= pageTop_ || !paginate_ || (!newPage && (needed <= pageHeight_ || ContinuesOnNextPage(needed)))) {
    extra_->headerY = Scaled(total_);
    if (pageY_ == 0 && paginate_ && newPage && page_) {
      page_->restart = 1;
      page_->shownPage = 0;
      shownPage_ = 1;
    }
    return;
  }
  BreakPage();
  extra_->headerY = Scaled(total_);
  // AddPage has just numbered the new page on from the last one, so a restart has to overwrite
  // that. The record counts from 0 while shownPage_ counts from 1, hence the two different values.
  if (first && first->resetPageCount) {
    shownPage_ = 1;
    if (page_) {
      page_->restart = 1;
      page_->shownPage = 0;
    }
  } else {
    shownPage_ += 1;
  }
  headers_ = PageTopGroupHeaders();
}

// --- the pass --------------------------------------------------------------------------------------------

void GVLayoutPass::StoreRowPosition() {
  layout_->yOffset = Scaled(total_);
  if (preview_) layout_->flags |= GV_ROWLAYOUT_SCALED;
  else layout_->flags &= static_cast<uint16_t>(~GV_ROWLAYOUT_SCALED);
}

int32_t GVLayoutPass::Run(int flags) {
  if (!instance_ || !report_ || !state_ || !data_ || !data_->primary || !report_->DetailBand()) return 0;
  GVDataBuffer* primary = data_->primary;
  state_->totalHeight = 0;
  state_->nestedPageHeight = 0;
  state_->nestedPageDC = nullptr;
  if (flags == 1) MeasureReportBands();
  const int32_t rows = primary->rowCount;
  // The tree is told of the row count even when it is 0, before the early return.
  gvTreeBeginLayout(instance_, rows);
  if (rows <= 0) return 0;
  Init();
  // Only a top-level printed report whose auto-sized detail holds nested reports lets its rows run
  // across pages.
  nestedPaging_ = printing_ && !preview_ && !native_ && paginate_ && (instance_->modeFlags & GV_MODE_HAS_NESTED) &&
                  !gvHasNestedParent(instance_) && instance_->detailBand && instance_->detailBand->autoSize;
  designDetail_ = instance_->detailBand ? gvUnitsToPixelsY(instance_, instance_->detailBand->height) : 0;
  state_->nestedPageHeight = nestedPaging_ ? pageHeight_ : 0;
  // The children measure their rows on the printer's context as the page's rows are.
  state_->nestedPageDC = nestedPaging_ && !releaseWindowDC_ ? dc_ : nullptr;
  const GVTreeDef* treeDefinition = gvReportTree(report_) ? gvReportTree(report_)->Definition() : nullptr;
  const bool tree = treeDefinition != nullptr;
  const bool treeType1 = tree && treeDefinition->type == 1;

  const int32_t across = instance_->rowsPerDetail > 1 ? instance_->rowsPerDetail : 1;
  // The number of rows in the last line: 10 rows at 4 across leave 2, and 8 rows leave a full 4.
  // The test in the loop then marks the last line from row 8 of 10 onwards.
  const int32_t lastLineRows = across < 2 ? 1 : (rows % across ? rows % across : across);
  const bool detailAutoSize = instance_->detailBand && instance_->detailBand->autoSize;
  GVSummaryBand* summary = report_->SummaryBand();
  int32_t lineHeight = 0;  // the tallest detail of the current N-up line

  for (row_ = 0; row_ < rows; ++row_) {
    if (across > 1 && row_ % across == 0) lineHeight = 0;
    if (row_ + lastLineRows > rows - 1) {
      instance_->stateFlags |= GV_LAYOUT_STATE_LAST_ROWS;
      lastLine_ = true;
    }
    breakInRow_ = false;
    newPageHere_ = false;
    newPageMark_ = 0;
    layout_ = gvMakeOwnLayout(data_, primary, row_);
    extra_ = gvRowLayoutExtra(instance_, row_);
    if (!layout_ || !extra_) continue;
    groupBreak_ = static_cast<GVGroupRowRecord*>(layout_->groupBreak);
    KcPoolFree(instance_->pool, extra_->headerHeights);
    extra_->headerHeights = nullptr;
    extra_->headerY = extra_->trailerY = 0;
    // A first position only; it is stored again once page breaks and headers have settled where
    // the row lands.
    StoreRowPosition();

    headers_ = pageY_ <= pageTop_ ? PageTopGroupHeaders() : 0;
    reserve_ = 0;
    // The last line reserves the summary's height, so that the row moves to the next page when the
    // two do not fit together.
    if (hasGobs(summary) && lastLine_) {
      const GVBandRecord* record = summary->Record();
      reserve_ =
          gvUnitsToPixelsY(instance_, record->autoSize ? gvBandComputedHeight(instance_, record) : record->height);
    }
    if (groupBreak_) MeasureGroupBands();

    // Height recording is switched on just for measuring the detail, and the visitor's own setting
    // is restored afterwards.
    const int recordHeights = visitor_->RecordHeights();
    visitor_->SetRecordHeights(1);
    MeasurePagedDetail(false);
    visitor_->SetRecordHeights(recordHeights);
    if (tree) LayoutTreeRow();

    // Breaking a page replaces headers_ with the page-top set, so the tree's own value is kept for
    // a type-1 tree. Comparing total_ with its old value shows whether a break happened.
    const int32_t treeHeaders = headers_;
    const int32_t unbroken = total_;
    if (groupBreak_) BreakGroupRow();
    else BreakPlainRow();
    // Moved to the next page, the row's nested children place their rows from its top.
    if (nestedPaging_ && total_ != unbroken) {
      visitor_->SetRecordHeights(1);
      MeasurePagedDetail(true);
      visitor_->SetRecordHeights(recordHeights);
    }
    if (tree) {
      // A type-1 tree shows a group's header on the row where the group begins only, on
      // whichever page that row lands.
      if (treeType1) headers_ = treeHeaders;
      if (total_ != unbroken || preview_) PlaceTreeNodes();
    }

    if (headers_ > 0) {
      total_ += headers_;
      pageY_ += headers_;
      breakInRow_ = true;
    }
    // A page begun at this row already has it as its last row, so only later rows move lastRow on.
    if (!pageBegunHere_ && page_) page_->lastRow = row_;
    pageBegunHere_ = false;
    StoreRowPosition();

    layout_->height = Scaled(detail_);
    if (across > 1 && detail_ > lineHeight) lineHeight = detail_;
    extra_->shownPage = shownPage_;
    // Counts from 1. The extra page stands for a break before row 0, which moves the first record
    // without raising counter_.
    extra_->absolutePage = counter_ + 1 + (pageAtRowZero_ ? 1 : 0);
    layout_->layoutWord = static_cast<uint32_t>(printColumn_);
    layout_->layoutWord2 = static_cast<uint32_t>(extra_->absolutePage);

    if (across < 2) {
      total_ += detail_;
      pageY_ += detail_;
    } else {
      // The rows of one line share their top, and total_ moves on only when the line ends.
      // Auto-sized heights of 20, 35 and 25 advance it by 35, while each row keeps its own height,
      // stored above.
      if (detailAutoSize) detail_ = lineHeight;
      // An N-up line ends at its last row, before a group trailer and at the last row.
      const bool lineEnds = row_ % across == across - 1 || (groupBreak_ && groupBreak_->ending) || row_ == rows - 1;
      if (lineEnds) {
        total_ += detail_;
        pageY_ += detail_;
      }
    }
    // A row taller than a page spans pages.
    if (printing_ && pageHeight_ > 0 && pageHeight_ < pageY_) {
      // With pages of 1000, a pageY_ of 2300 adds 2 pages and leaves 300. An exact 2000 adds only
      // 1 and leaves a full page of 1000, so the next row brings the following page itself.
      counter_ += pageY_ / pageHeight_;
      pageY_ %= pageHeight_;
      if (pageY_ == 0) {
        counter_ -= 1;
        pageY_ = pageHeight_;
      }
    }
    // The ending groups' trailers sit right below the row, and the next row starts after the room
    // reserved for them.
    if (groupBreak_) {
      extra_->trailerY = Scaled(total_);
      total_ += reserve_;
      pageY_ += reserve_;
    }
  }

  instance_->stateFlags &= ~GV_LAYOUT_STATE_LAST_ROWS;
  if (releaseWindowDC_ && dc_) ReleaseDC(instance_->window, dc_);
  // Cleared so that the destructor does not release the context a second time.
  releaseWindowDC_ = false;
  if (preview_) {
    instance_->stateFlags |= GV_STATE_PRINT_PREVIEW;
    instance_->stateFlags &= ~GV_LAYOUT_STATE_PREVIEW_ENDED;
    // A print job that runs from the preview keeps printing.
    if (!wasPrinting_) instance_->stateFlags &= ~GV_STATE_PRINTING;
  }
  state_->pageHeight = savedPageHeight_;
  if (table_) {
    const int32_t count = tableBytes_ / static_cast<int32_t>(sizeof(GVPageRecord));
    GVPageRecord& last = table_[count - 1];
    // The last record has no successor to close it, so its span is settled here: a start at 3 and
    // a final counter_ of 4 give 2 pages.
    last.span = counter_ - last.span + 1;
    if (last.span < 1) last.span = 1;
    if (last.restart) last.shownPage = 0;
    state_->lastPage = count - 1;
    // The table passes to the state, which replaces and frees the former one, except in a nested
    // instance, where the former table is left alone.
    if (!gvHasNestedParent(instance_)) KcPoolFree(instance_->pool, state_->pages);
    state_->pages = table_;
    state_->pageCount = counter_ + 1;
    table_ = nullptr;
  }
  // Runs after the new page table is in place.
  if (preview_) gvUpdatePreviewPageNumbers(instance_);
  Finish();
  return total_;
}

void GVLayoutPass::Finish() {
  // A nested instance does not record a total here; its height reaches the caller as Run's return
  // value.
  if (!gvHasNestedParent(instance_)) {
    state_->totalHeight = total_;
    if (instance_->modeFlags & GV_MODE_HAS_NESTED) instance_->modeFlags |= GV_LAYOUT_MODE_NESTED_LAID_OUT;
  }
  if (preview_ && !instance_->window) report_->ReleasePaintObjects();
  state_->autoHeightZoom = 0;
  // Set only when a print job was already running as the preview was laid out.
  state_->previewPrinting = preview_ && wasPrinting_ ? 1 : 0;
}
