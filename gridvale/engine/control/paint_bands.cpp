// Painting the bands: header, footer, background and foreground bands, the detail
// rows with their group headers and trailers, the summary band, separators and
// the message pump of printing.
#include "control/paint_service.h"

#include <algorithm>

#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

int32_t primaryRows(const GVInstance* in) {
  return in->rowData && in->rowData->primary ? in->rowData->primary->rowCount : 0;
}

// Null when the instance has no row data or no primary buffer; callers test the result before
// using it.
GVRowLayout* rowLayout(const GVInstance* in, int32_t row) {
  GVTableData* data = in->rowData;
  return data && data->primary ? gvRowOwnLayout(data, data->primary->RowAt(row)) : nullptr;
}

// The pane's left and right edges of a row or band strip.
void paneEdges(const GVInstance* in, int pane, int32_t* left, int32_t* right) {
  const bool split = in->splitOffset > 0;
  // The right pane begins past the split bar, whose width follows the system frame. With a split
  // offset of 200 and a frame width of 4 the left pane spans 0 to 200 and the right one starts at
  // 4 * 5 / 4 + 200 - 1 = 204.
  if (split && pane) {
    *left = GetSystemMetrics(SM_CXFRAME) * 5 / 4 + in->splitOffset - 1;
    *right = in->clientWidth;
  } else {
    *left = 0;
    *right = split ? in->splitOffset : in->clientWidth;
  }
}

// Decides whether a strip needs painting. The order matters: a mirror pass takes everything, even
// an empty rectangle; then an exact update region outranks the update rectangle, which counts only
// when there is a paint request. With neither, as there is nothing to compare against, the strip
// is painted.
bool meetsUpdate(const GVInstance* in, const GVPaintContext* pc, const RECT& rect) {
  if (gvPaintMirror(in)) return true;
  if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
  if (pc->updateRegion) return RectInRegion(pc->updateRegion, &rect) != 0;
  if (pc->request) {
    RECT cut;
    return IntersectRect(&cut, &rect, &pc->updateRect) != 0;
  }
  return true;
}

// The second pane falls back to the band's main region when the band has no region for the right
// side.
HRGN paneRegion(const GVBandRecord* band, int pane) {
  return pane && band->clipRegionRight ? band->clipRegionRight : band->clipRegion;
}

bool hasColor(const GVBandRecord* band) {
  return reinterpret_cast<const GVBackgroundBlock*>(band->background)->slot[GV_BG_COLOR] != nullptr;
}

}  // namespace

// --- the message pump of printing ----------------------------------------------------

bool GVPaintService::PumpDue() {
  // Each look at the queue costs a trip to the window system: a page's rows look at
  // most every few milliseconds, which keeps the host as responsive as a look per row.
  constexpr DWORD kInterval = 10;
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFE to 3 it gives
  // 5, still under the interval. Zero in pumpedAt_ means no look has been made yet, which is why a
  // tick of 0 is stored as 1.
  if (pumpedAt_ && now - pumpedAt_ < kInterval) return false;
  pumpedAt_ = now ? now : 1;
  return true;
}

// Keeps the host responsive during printing; 1 tells the painting loops to stop, 0 to go on. The
// abort test stands before the interval test, so an abort is seen on the next call and not only
// when a look at the queue is due.
int GVPaintService::PumpPrintMessages() {
  GVInstance* in = Instance();
  if (!in || (context_ && context_->noPump == 1)) return 0;
  if (Aborted()) return 1;
  if (!PumpDue()) return 0;
  const int32_t evalRow = in->evalRow;
  GVRecoveryFrame saved{};
  if (in->recoveryFrame) saved = *in->recoveryFrame;
  const HWND window = in->window;
  bool quit = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      // The quit message has been removed from the queue, so it is posted again for the host's own
      // loop to end on. Leaving the loop at once keeps this one from fetching the same message
      // over and over.
      PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // A host that destroyed the report meanwhile ends the pass at the frame.
  gvCheckInstanceOrJump(in, window, &saved, 1536);
  // A dispatched message may have evaluated expressions for another row, so the row being painted
  // is put back before its remaining objects are drawn.
  in->evalRow = evalRow;
  return quit || Aborted() ? 1 : 0;
}

// --- one band ---------------------------------------------------------------------------

void GVPaintService::PaintBandObjects(GVBand* band, int32_t row) {
  GVInstance* in = Instance();
  if (!band || !in) return;
  in->evalRow = row;
  const bool printing = gvPaintPrinting(in);
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    GVGobRecord* record = gob->Record();
    if (!record) continue;
    // Only an object with a visible attribute has it evaluated, for the row set above; one without
    // the attribute is painted.
    if (record->visible && !gvGobIsVisible(in, record)) continue;
    if (printing && PumpPrintMessages()) break;
    if (in->newspaperColumn >= 2 && (record->flags & GV_GOB_FLAG_HIDESNAKED)) continue;
    gob->Accept(this);
    // Painting an object can move evalRow, and the next object's visibility must be judged for
    // this row.
    in->evalRow = row;
  }
}

int GVPaintService::PaintBand(GVBand* band, GVBandRecord* record, int first) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  if (!in || !pc || !band || !record) return 1;
  pc->band = record;
  HRGN region = paneRegion(record, pc->pane);
  pc->clipRegion = region;
  if (!gvPaintMirror(in)) SelectClipRgn(pc->dc, region);
  GVTableData* data = in->rowData;
  int32_t row = 0;
  // The band's expressions are evaluated for the first or the last shown row. With rows 20 to 45
  // on show, a header takes its values from row 20 and a footer from row 45; a negative row, when
  // nothing is shown, becomes 0.
  if (data) row = first ? data->firstShownRow : data->lastShownRow;
  if (row < 0) row = 0;
  in->evalRow = row;
  pc->rowOffset = 0;

  const RECT rect = {record->layout[0], record->layout[1], record->layout[2], record->layout[3]};
  // A crosstab's bands skip the update test and are painted in each pass.
  if (in->presentationStyle != GV_PRESENTATION_CROSSTAB && !meetsUpdate(in, pc, rect)) return 1;
  if (hasColor(record)) PaintBandBackground(band, 0);
  if (!record->firstGob) return 1;
  PaintBandObjects(band, row);
  return 1;
}

int GVPaintService::VisitHeaderBand(GVHeaderBand* band) { return PaintBand(band, band ? band->Record() : nullptr, 1); }

int GVPaintService::VisitFooterBand(GVFooterBand* band) { return PaintBand(band, band ? band->Record() : nullptr, 0); }

int GVPaintService::VisitBackgroundBand(GVBackgroundBand* band) {
  if (!band || !band->Record()) return 1;
  PaintBand(band, band->Record(), 0);
  return Aborted() ? 0 : 1;
}

int GVPaintService::VisitForegroundBand(GVForegroundBand* band) {
  if (!band || !band->Record()) return 1;
  PaintBand(band, band->Record(), 0);
  return Aborted() ? 0 : 1;
}

// --- the detail rows ---------------------------------------------------------------------

void GVPaintService::DrawEtchedSeparator(int left, int right, int y, COLORREF detailColor) {
  GVPaintContext* pc = context_;
  if (!pc || !pc->dc || left >= right) return;
  // Each of the two lines changes to another system colour when its usual one equals the detail
  // colour, since it would otherwise vanish into the rows.
  const COLORREF light = GetSysColor(detailColor == GetSysColor(COLOR_3DLIGHT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
  const COLORREF dark = GetSysColor(detailColor == GetSysColor(COLOR_BTNSHADOW) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
  HPEN lightPen = CreatePen(PS_SOLID, 0, light);
  HPEN darkPen = CreatePen(PS_SOLID, 0, dark);
  if (lightPen && darkPen) {
    HGDIOBJ previous = SelectObject(pc->dc, lightPen);
    MoveToEx(pc->dc, left, y, nullptr);
    LineTo(pc->dc, right, y);
    SelectObject(pc->dc, darkPen);
    MoveToEx(pc->dc, left, y + 1, nullptr);
    LineTo(pc->dc, right, y + 1);
    // The former pen goes back into the device context before the two pens are deleted, because a
    // pen that is still selected must not be deleted.
    SelectObject(pc->dc, previous);
    pc->pen = nullptr;
  }
  if (lightPen) DeleteObject(lightPen);
  if (darkPen) DeleteObject(darkPen);
}

namespace {

// The clip of one strip of the detail band: the strip within the band's pane region.
class StripClip {
 public:
  // The strip is cut down to the pane's region: a strip from y 100 to 120 in a region that starts
  // at 110 leaves 110 to 120. The object owns the region, and pc->clipRegion borrows it for as
  // long as the object lives.
  StripClip(const GVInstance* in, GVPaintContext* pc, HRGN paneRegion, const RECT& strip) : pc_(pc) {
    region_ = CreateRectRgnIndirect(&strip);
    if (region_ && paneRegion) CombineRgn(region_, region_, paneRegion, RGN_AND);
    pc_->clipRegion = region_;
    if (!gvPaintMirror(in)) SelectClipRgn(pc_->dc, region_);
  }
  // Ends with no clip at all, not with the one that was set before. Strips therefore must not be
  // nested, and whatever is drawn next sets its own clip or goes unclipped.
  ~StripClip() {
    pc_->clipRegion = nullptr;
    SelectClipRgn(pc_->dc, nullptr);
    if (region_) DeleteObject(region_);
  }
  StripClip(const StripClip&) = delete;
  StripClip& operator=(const StripClip&) = delete;

 private:
  GVPaintContext* pc_;
  HRGN region_ = nullptr;
};

}  // namespace

// Paints one group header or trailer at pc->rowOffset, measured in the detail band. The height is
// returned even when the strip lies outside the update area, because the caller adds it to place
// the next band; 0 means that the band takes no room.
int32_t GVPaintService::PaintGroupBand(GVBand* groupBand, int32_t row, int32_t left, int32_t right, HRGN detailRegion,
                                       const COLORREF* separatorOver) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVBandRecord* record = groupBand ? groupBand->Record() : nullptr;
  const int32_t height = gvBandPixels(in, record);
  if (!record || height <= 0) return 0;
  const int32_t top = gvReportToClientY(in, in->detailBand, pc->rowOffset, 1);
  const RECT strip = {left, top, right, top + height};
  if (!meetsUpdate(in, pc, strip)) return height;
  StripClip clip(in, pc, detailRegion, strip);
  pc->band = in->detailBand;
  if (hasColor(record)) PaintBandBackground(groupBand, 0);
  PaintBandObjects(groupBand, row);
  if (separatorOver) DrawEtchedSeparator(left, right, strip.top, *separatorOver);
  return height;
}

int GVPaintService::VisitDetailBand(GVDetailBand* band) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVTableData* data = in ? in->rowData : nullptr;
  GVBandRecord* record = band ? band->Record() : nullptr;
  if (!in || !pc || !data || !record || !report_) return 1;
  const int32_t rows = primaryRows(in);
  if (rows <= 0 || data->firstShownRow < 0 || data->lastShownRow < 0) return 1;
  // The shown range can lag behind the row count: a last shown row of 12 with only 10 rows left
  // becomes 9.
  int32_t last = std::clamp(data->lastShownRow, 0, rows - 1);
  pc->band = record;
  const RECT bandRect = {record->layout[0], record->layout[1], record->layout[2], record->layout[3]};
  if (!meetsUpdate(in, pc, bandRect)) return 1;
  HRGN detailRegion = paneRegion(record, pc->pane);

  // The detail colour chooses the separator colours.
  const auto* block = reinterpret_cast<const GVBackgroundBlock*>(record->background);
  uint32_t word =
      block->slot[GV_BG_COLOR] ? static_cast<uint32_t>(gvAttrLong(in, block->slot[GV_BG_COLOR])) : 0x20000000u;
  // Behind a transparent detail band the instance's own background shows, so the separators are
  // matched to that colour instead.
  if (gvColorTransparent(word)) word = in->background.color;
  const COLORREF detailColor = gvResolveColor(word);

  const bool printing = gvPaintPrinting(in);
  const bool preview = gvPaintPreview(in);
  const bool nested = gvPaintNested(in);
  // A row shown only in part at the bottom is painted too. A printed page holds the rows
  // its layout placed on it, each row of an N-up line included: the next row belongs to
  // the next page, and a device that keeps what is drawn outside the clip (the metafile
  // of a PDF page) would show it on both.
  if (last + 1 < rows && !printing) {
    const GVRowLayout* lastLayout = rowLayout(in, last);
    const GVRowLayout* next = rowLayout(in, last + 1);
    // Rows with the same section key stand on one line. At most one row is added here: if row 9 is
    // the last shown and row 10 starts at y 290 in a client area 300 high, row 10 is painted as
    // well.
    const bool sameLine = lastLayout && next && lastLayout->sectionKey == next->sectionKey;
    const bool partlyShown = !preview && !printing && !(in->stateFlags & GV_LAYOUT_STATE_PAGE_GROWS) &&
                             gvReportToClientY(in, record, gvRowYOffset(data, last + 1), 1) < in->clientHeight;
    if (sameLine || partlyShown) ++last;
  }

  int32_t left, right;
  paneEdges(in, pc->pane, &left, &right);
  const int32_t across = in->rowsPerDetail > 1 ? in->rowsPerDetail : 1;
  const bool separators = !preview && !printing && !(in->paintSwitches & GV_PAINT_NO_SEPARATORS);
  uint32_t previousKey = 0;
  int32_t lastPainted = -1;
  // One turn handles one line of rows. With three rows across, a first row of 0 and a last of 7,
  // the turns are at rows 0, 3 and 6.
  for (int32_t row = data->firstShownRow; row <= last; row += across) {
    if (printing && PumpPrintMessages()) break;
    in->evalRow = row;
    GVRowLayout* layout = rowLayout(in, row);
    GVRowLayoutExtra* extra = gvRowLayoutExtra(in, row);
    // A separator belongs between two painted lines, so the first line of the pass gets none.
    const bool newLine = separators && lastPainted >= 0 && layout && layout->sectionKey != previousKey;
    if (layout) previousKey = layout->sectionKey;
    lastPainted = row;
    auto* groupBreak = layout ? static_cast<GVGroupRowRecord*>(layout->groupBreak) : nullptr;

    // Group headers that start at the row, from the group the break names inwards.
    if (groupBreak && groupBreak->starting && extra) {
      pc->rowOffset = extra->headerY;
      bool firstHeader = true;
      // Headers are stacked from the outer group inwards, each starting where the one before
      // ended. The separator goes over the first header that has a height, and the detail line
      // below then draws none of its own.
      for (GVGroup* group = report_->FindGroup(groupBreak->starting->record); group; group = group->next) {
        const int32_t height = PaintGroupBand(group->Header(), row, left, right, detailRegion,
                                              newLine && firstHeader ? &detailColor : nullptr);
        if (height > 0) firstHeader = false;
        if (Aborted()) return 0;
        pc->rowOffset += height;
      }
    }

    // The detail line.
    if (layout) {
      const int32_t top = gvReportToClientY(in, record, layout->yOffset, 1);
      RECT strip = {left, top, right, top + layout->height};
      if (meetsUpdate(in, pc, strip)) {
        // The clip starts one pixel above the row, after the update test has used the exact strip:
        // a row at 100 with height 20 is clipped to 99 to 120.
        strip.top -= 1;
        StripClip clip(in, pc, detailRegion, strip);
        pc->band = record;
        pc->rowOffset = layout->yOffset;
        // The selection is painted as a band background only with one row to a line, because the
        // strip covers the whole line.
        const bool selected = across == 1 && (layout->flags & GV_LAYOUT_SELECTED);
        if (!nested || (in->paintSwitches & GV_PAINT_NESTED_BACKGROUNDS))
          if (hasColor(record) || selected) PaintBandBackground(band, selected ? 1 : 0);
        PaintBandObjects(band, row);
        // Label sheets show in page layout only, with every position's outline.
        if (in->presentationStyle == GV_PRESENTATION_LABEL && (preview || printing))
          report_->PaintLabelShapes(pc->dc, gvReportToClientX(in, pc->pane, 0, 0), top);
        if (newLine && !(groupBreak && groupBreak->starting)) DrawEtchedSeparator(left, right, top, detailColor);
      }
    }
    if (Aborted()) return 0;
    pc->clipRegion = nullptr;

    // The indicator is drawn once the strip's clip has ended, so the row's strip does not cut it.
    // Nested children and reports that hold them show none.
    if (!(in->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED)) && in->rowFocusKind != 0 &&
        row == data->currentRow)
      PaintRowFocusIndicator();

    // Group trailers that end at the row, from the innermost group outwards.
    if (groupBreak && groupBreak->ending && extra && !Aborted()) {
      // Trailers advance pc->rowOffset as they are painted, and PaintSummary reads the value left
      // by the last row. Nothing in between may reset it.
      pc->rowOffset = extra->trailerY;
      GVGroup* outermost = report_->FindGroup(groupBreak->ending->record);
      for (GVGroup* group = report_->LastGroup(); group; group = group->previous) {
        const int32_t height = PaintGroupBand(group->Trailer(), row, left, right, detailRegion, nullptr);
        if (Aborted()) return 0;
        pc->rowOffset += height;
        if (group == outermost) break;
      }
    }
  }

  if (lastPainted >= 0 && !Aborted()) PaintSummary(lastPainted, rows - 1);
  pc->clipRegion = nullptr;
  SelectClipRgn(pc->dc, nullptr);
  // The in-place editor's focus rectangle comes with its own work.
  if (lastPainted >= 0 && !Aborted() && report_->IsTreeReport())
    PaintTreeOutline(data->firstShownRow, lastPainted, detailRegion);
  return 1;
}

void GVPaintService::PaintSummary(int32_t lastPainted, int32_t lastRow) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVSummaryBand* summary = report_ ? report_->SummaryBand() : nullptr;
  GVBandRecord* record = summary ? summary->Record() : nullptr;
  const int32_t across = in->rowsPerDetail > 1 ? in->rowsPerDetail : 1;
  // The summary waits for the line that holds the last row. With 8 rows, three across, the last
  // row is 7: a line starting at 6 reaches 6 + 2 = 8 and lets it through, one starting at 3
  // reaches only 5.
  if (!record || lastPainted + across - 1 < lastRow) return;
  const int32_t height = gvBandPixels(in, record);
  if (height <= 0) return;
  // Right under the last row (and its trailers).
  const GVRowLayoutExtra* extra = gvRowLayoutExtra(in, lastRow);
  int32_t y = gvRowYOffset(in->rowData, lastRow) + gvRowHeight(in->rowData, lastRow);
  // After trailers, pc->rowOffset is the position below the last of them. If the row ends at 500
  // and two trailers of 20 follow, the summary starts at 540 and not at 500.
  if (extra && extra->trailerY > 0) y = std::max(y, pc->rowOffset);
  int32_t left, right;
  paneEdges(in, pc->pane, &left, &right);
  const int32_t top = gvReportToClientY(in, in->detailBand, y, 1);
  const RECT strip = {left, top, right, top + height};
  // The place is recorded before the update test, so the band's rectangle is current even when
  // nothing of it is painted in this pass.
  record->layout[0] = strip.left;
  record->layout[1] = strip.top;
  record->layout[2] = strip.right;
  record->layout[3] = strip.bottom;
  if (!meetsUpdate(in, pc, strip)) return;
  // A nested child's summary stays inside the child's box.
  StripClip clip(in, pc, gvPaintNested(in) ? paneRegion(in->detailBand, pc->pane) : nullptr, strip);
  pc->band = in->detailBand;
  pc->rowOffset = y;
  // On paper the summary's background appears only when the paint switch asks for it; on screen it
  // is painted regardless of the switch.
  if (!gvPaintPrinting(in) || (in->paintSwitches & GV_PAINT_SUMMARY_BACKGROUND)) PaintSummaryBackground();
  PaintBandObjects(summary, lastRow);
}
