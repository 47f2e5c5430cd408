// The scroll manager: the ranges of both directions and their bars, the scroll
// requests of every code, the split view, and the repaint after a move.
#include "layout/scroll_manager.h"

#include <algorithm>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "layout/colours.h"
#include "layout/navigation.h"
#include "layout/page_layout.h"
#include "layout/print_preview.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/layout_state.h"
#include "model/gridvale.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "gobs/ink_cell_site.h"
#include "layout/grid_painter.h"

namespace {

// Turns scroll requests into positions kept on the instance and keeps the bars in step.
// UpdateScrollBars works out pane sizes and maxima, horizontal before vertical, because the
// vertical pass reads the visible height the horizontal one stores. The Scroll methods translate a
// bar code into a target or distance, the Move methods clamp and store it and set the thumb, and
// AfterScroll recomputes rows, notifies and invalidates. Bars run over a fixed 0 to 10000 range,
// so GVScrollScale converts between thumb and pixels. Tall rows and the print preview take their
// own vertical paths with their own offsets.
constexpr int32_t kBarRange = 10000;

// Counts the rows of the primary buffer, and gives 0 when the table data or that buffer is absent,
// so callers can use the result as their test before they read row offsets.
int32_t rowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t detailPixels(const GVInstance* instance) {
  return instance->detailBand ? gvUnitsToPixelsY(instance, instance->detailBand->height) : 0;
}

// Rows share one height when the detail band neither sizes itself nor rows carry
// their own heights.
bool fixedRows(const GVInstance* instance) {
  // More than one row per detail also rules this out, since several rows then share one line. A
  // true result lets the visible height be rounded to whole rows and allows the tall-row mode.
  return instance->detailBand && !instance->detailBand->autoSize &&
         !(instance->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) && instance->rowsPerDetail <= 1;
}

// The bottom of the last row plus the summary band: the extent of the row area.
int32_t extentOf(const GVInstance* instance, int32_t rows) {
  // Reads the last row at rows - 1, so the caller must pass at least 1; maximumOf returns before
  // this call when there are no rows.
  const GVTableData* data = instance->rowData;
  int32_t extent = gvRowYOffset(data, rows - 1) + gvRowHeight(data, rows - 1);
  if (instance->summaryBand) extent += gvUnitsToPixelsY(instance, instance->summaryBand->height);
  return extent;
}

// The largest position: the view ends with the last row (or the summary) at its
// bottom; without groups it starts at the top of the first row from which the rest
// fits.
int32_t maximumOf(const GVInstance* instance, int32_t visible) {
  const int32_t rows = rowCount(instance);
  if (rows <= 0 || visible <= 0) return 0;
  const GVTableData* data = instance->rowData;
  const int32_t extent = extentOf(instance, rows);
  if (extent <= visible) return 0;
  int32_t end;
  // The last row, with the summary, fills the view or more on its own, so no row top can serve as
  // the last start. The view then ends exactly at the extent.
  if (extent - gvRowYOffset(data, rows - 1) >= visible) {
    end = extent;
  } else if (instance->groups) {
    // Rounds the end up to a whole number of views, since grouped reports step by one view. An
    // extent of 250 with 100 visible gives an end of 300 and a maximum of 200.
    end = (extent + visible - 1) / visible * visible;
  } else {
    // Binary search for the first row from which the remainder fits; it relies on offsets that
    // never fall as rows go up. Ten rows of 20 pixels with 50 visible have an extent of 200: row 7
    // at 140 leaves 60, row 8 at 160 leaves 40, so the maximum is 160. The test above has made
    // sure that the last row fits, so the search has an answer.
    int32_t low = 0, high = rows - 1;
    while (low < high) {
      const int32_t middle = (low + high) / 2;
      if (extent - gvRowYOffset(data, middle) <= visible) high = middle;
      else low = middle + 1;
    }
    end = gvRowYOffset(data, low) + visible;
  }
  return end - visible > 0 ? end - visible : 0;
}

// Places of the child bars in ownScrollBars (control/control_object.cpp makes them).
enum : int { kLeftBar = 0, kRightBar = 1, kSplitter = 2, kVerticalBar = 3, kCorner = 4 };

// Gives null for a slot whose window is gone as well as for an empty one, so callers can take a
// null result as the sign to use the window's own bar instead.
HWND childBar(const GVInstance* instance, int slot) {
  HWND bar = static_cast<HWND>(instance->ownScrollBars[slot]);
  return bar && IsWindow(bar) ? bar : nullptr;
}

// Measured on the first call and kept afterwards, so the layout, the drag bar and the child bars
// share one width. A frame of 4 pixels gives 5.
int splitBarWidth() {
  static const int width = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  return width;
}

// Whether a bar's change is drawn now: a bar of a window not on screen yet (or hidden)
// is drawn whole when the window shows, so drawing it before is work thrown away.
BOOL redrawOf(HWND bar) { return IsWindowVisible(bar) ? TRUE : FALSE; }

// Sets a bar's page size and thumb for a pane of `page` pixels.
void setThumb(HWND bar, int kind, int32_t page, int32_t maximum, int32_t position) {
  // The scale is built from the same page and maximum that the thumb handlers pass later; if the
  // two differed, a dragged thumb would convert back to another position.
  const GVScrollScale scale = GVScrollScale::Of(page, maximum);
  SCROLLINFO info = {
      sizeof(info), SIF_PAGE | SIF_POS, 0, 0, static_cast<UINT>(scale.pageSize), scale.ThumbOf(position, maximum), 0};
  SetScrollInfo(bar, kind, &info, redrawOf(bar));
}

// Decides whether UpdateScrollBars leaves the report width as it is and adds one pixel to the
// extent, and whether line and page steps snap to column edges.
bool gvIsGridStyle(const GVInstance* instance) {
  return instance->presentationStyle == GV_PRESENTATION_GRID ||
         instance->presentationStyle == GV_PRESENTATION_CROSSTAB || instance->presentationStyle == GV_PRESENTATION_TREE;
}

// Used after calls that can run outside handlers, which may destroy the control. The lookup comes
// first so that the window field is not read through a pointer that is no longer known.
bool alive(const GVInstance* instance) {
  return gvIsKnownInstance(instance) && (!instance->window || IsWindow(instance->window));
}

// The A mask goes with 0 as the second argument of gvNotifyWanted and the B mask with 1;
// AfterScroll depends on that pairing.
constexpr uint32_t kMaskAHorizontalScroll = 0x400000u;
constexpr uint32_t kMaskBVerticalScroll = 0x800000u;
constexpr DWORD kContentScrolled = 0x8015;  // EVENT_OBJECT_CONTENTSCROLLED

}  // namespace

// The page's share of the whole extent, in bar units. A page of 200 with a maximum of 600 spans
// 800 pixels, so the thumb is 200 * 10000 / 800 = 2500 long. The product is taken in 64 bits
// because a page above 214748 would overflow 32. Without anything to scroll the size stays 0.
GVScrollScale GVScrollScale::Of(int32_t page, int32_t maximum) {
  GVScrollScale scale{0};
  if (maximum > 0 && page + maximum > 0)
    scale.pageSize = static_cast<int32_t>(static_cast<int64_t>(page) * kBarRange / (page + maximum));
  return scale;
}

// The thumb's start can only travel over the range less its own length. With page size 2500 and
// maximum 600, position 300 gives 300 * 7500 / 600 = 3750. Results outside the travel are clamped,
// and a maximum of 0 or less gives 0.
int32_t GVScrollScale::ThumbOf(int32_t position, int32_t maximum) const {
  if (maximum <= 0) return 0;
  const int64_t thumb = static_cast<int64_t>(position) * (kBarRange - pageSize) / maximum;
  return thumb < 0 ? 0 : thumb > kBarRange - pageSize ? kBarRange - pageSize : static_cast<int32_t>(thumb);
}

// The inverse of ThumbOf. Adding nearly one makes up for the fraction ThumbOf cuts off: with page
// size 2500 and maximum 600, position 1 becomes thumb 12, which is 0.96 pixels and comes back as 1
// rather than 0. A thumb beyond the travel can give more than the maximum, so callers clamp the
// result.
int32_t GVScrollScale::PositionOf(int32_t thumb, int32_t maximum) const {
  if (thumb <= 0 || kBarRange - pageSize <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(thumb) * maximum / (kBarRange - pageSize) + 0.99999);
}

// Null without a report. The public entry points test this, while UpdateHorizontal, UpdateVertical
// and the Move methods use it unchecked, so they may only be called once an instance is known to
// exist.
GVInstance* GVScrollManager::Instance() const { return report_ ? report_->Instance() : nullptr; }

void GVScrollManager::UpdateScrollBars() {
  GVInstance* in = Instance();
  // Setting a bar's range can resize the client area and bring a size message back in here. The
  // flag makes such a nested call return at once, and it has to be cleared on the way out or later
  // updates would do nothing.
  if (!in || (in->style & (0x400u | 0x40u)) || (in->paintFlags & GV_PAINT_UPDATING_BARS)) return;
  in->paintFlags |= GV_PAINT_UPDATING_BARS;
  if (!gvIsGridStyle(in)) gvComputeReportWidth(in);
  // The preview scrolls over its sheet, the pages across standing one at a time on it.
  const bool preview = (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  if (preview) gvPreviewSetStrip(in, in->previewStrip);
  const int32_t extent =
      preview ? gvPreviewSheetWidth(in) : gvUnitsToPixelsX(in, in->reportWidth) + (gvIsGridStyle(in) ? 1 : 0);
  // The vertical bar coming or going changes the width the rows have, which may bring
  // or take the horizontal bar and with it the height: a few rounds settle it.
  for (int round = 0; round < 3; ++round) {
    // A new client height is a new display size for the gobs sized to it.
    const int16_t height = in->clientHeight;
    UpdateHorizontal(extent);
    if (in->clientHeight != height && report_) report_->SetDisplaySize(in->clientWidth, in->clientHeight);
    // UpdateVertical answers nonzero only when the window's own bar came or went. Only then is the
    // client size read again and another round run, with three rounds as the limit in case the two
    // bars keep changing each other.
    if (!UpdateVertical()) break;
    if (in->window) {
      RECT client;
      GetClientRect(in->window, &client);
      in->clientWidth = static_cast<int16_t>(client.right);
      in->clientHeight = static_cast<int16_t>(client.bottom);
    }
  }
  // Placing the bars needs the settled vertical maximum, and the visible rows need the settled
  // position and height, so both wait until the rounds are over.
  PlaceChildBars(extent);
  gvComputeVisibleRows(in, 0);
  gvShowPreviewPageRows(in);
  in->paintFlags &= ~GV_PAINT_UPDATING_BARS;
}

// Sets pane widths, maxima and the horizontal bars for a content width of `extent`, then stores
// visibleHeight for the vertical pass. The answer tells whether the client or visible height
// changed.
int GVScrollManager::UpdateHorizontal(int32_t extent) {
  GVInstance* in = Instance();
  const int16_t oldHeight = in->clientHeight;
  const int32_t oldVisible = in->visibleHeight;
  HWND window = in->window;
  HWND leftBar = childBar(in, kLeftBar), rightBar = childBar(in, kRightBar);
  // The size handler keeps the client size; child bars take theirs from the window's.
  if (window && leftBar) {
    // Starts from the window's full height in each round. The height of a child bar is taken off
    // further down, and without this fresh value it would be subtracted again every round.
    RECT client;
    GetClientRect(window, &client);
    in->clientHeight = static_cast<int16_t>(client.bottom);
  }
  // An eighth of the client width, but at least 10 pixels: 800 gives 100, while 40 gives 10.
  in->horizontalLineStep = in->clientWidth / 8 > 10 ? in->clientWidth / 8 : 10;
  // The style the control was made with: hiding a bar takes its bit off the window.
  const bool wanted = window && (in->style & WS_HSCROLL);
  const bool ownBar = wanted && !leftBar;
  // Nothing to scroll: either there is no width yet, except in a nested control, or the content
  // fits. With a child left bar, content that fits goes to the next branch, so that the bar and
  // the panes are still set.
  if ((in->clientWidth <= 0 && !(in->style & GV_STYLE_NESTED)) || (in->clientWidth >= extent && !leftBar)) {
    in->horizontalPosition = in->horizontalMaximum = 0;
    in->horizontalPosition2 = in->horizontalMaximum2 = 0;
    in->paneWidth = in->paneWidth2 = in->clientWidth;
    if (ownBar) SetScrollRange(window, SB_HORZ, 0, 0, redrawOf(window));
    in->paintFlags &= ~GV_PAINT_HRANGE_SET;
  } else if (wanted) {
    // With a client width of 600, a split at 199, a 5 pixel split bar and an extent of 1000, the
    // left pane is 199 wide with maximum 801, and the right one is 396 wide with maximum 604.
    const int32_t split = in->splitOffset > 0 ? in->splitOffset : 0;
    in->paneWidth = split ? split : in->clientWidth;
    in->horizontalMaximum = extent - in->paneWidth > 0 ? extent - in->paneWidth : 0;
    if (in->horizontalPosition > in->horizontalMaximum) in->horizontalPosition = in->horizontalMaximum;
    if (in->horizontalPosition < 0) in->horizontalPosition = 0;
    // A right-to-left control is put at its maximum by each pass through this branch, whatever
    // position it had, except in the two tree styles.
    if ((in->style & GV_STYLE_RIGHT_TO_LEFT) && in->presentationStyle != GV_PRESENTATION_TREE &&
        in->presentationStyle != GV_PRESENTATION_GRID_TREE)
      in->horizontalPosition = in->horizontalMaximum;
    HWND bar = leftBar ? leftBar : window;
    const int kind = leftBar ? SB_CTL : SB_HORZ;
    // The window's own bar gets its fixed range once, until the flag is cleared when the bar goes.
    // Child bars get it every time. No redraw is asked for here, because setThumb draws right
    // after.
    if (!(in->paintFlags & GV_PAINT_HRANGE_SET) || leftBar) {
      SetScrollRange(bar, kind, 0, kBarRange, FALSE);
      in->paintFlags |= GV_PAINT_HRANGE_SET;
    }
    setThumb(bar, kind, in->paneWidth, in->horizontalMaximum, in->horizontalPosition);
    // A child bar lies inside the client area, so its height is taken from the rows' space, but
    // only while there is something to scroll.
    if (leftBar && in->horizontalMaximum > 0) {
      const int bar = GetSystemMetrics(SM_CYHSCROLL);
      in->clientHeight = static_cast<int16_t>(in->clientHeight > bar ? in->clientHeight - bar : 0);
    }
    if (split) {
      in->paneWidth2 = in->clientWidth - splitBarWidth() - split;
      in->horizontalMaximum2 = extent - in->paneWidth2 > 0 ? extent - in->paneWidth2 : 0;
      if (in->horizontalPosition2 > in->horizontalMaximum2) in->horizontalPosition2 = in->horizontalMaximum2;
      if (in->horizontalPosition2 < 0) in->horizontalPosition2 = 0;
      if (rightBar) {
        SetScrollRange(rightBar, SB_CTL, 0, kBarRange, FALSE);
        setThumb(rightBar, SB_CTL, in->paneWidth2, in->horizontalMaximum2, in->horizontalPosition2);
      }
    } else {
      in->paneWidth2 = in->clientWidth;
      in->horizontalMaximum2 = in->horizontalPosition2 = 0;
    }
  } else {
    // No bar is wanted, or there is no window. The maximum is still kept, so the position can be
    // moved by request without a bar.
    in->paintFlags &= ~GV_PAINT_HRANGE_SET;
    in->paneWidth = in->clientWidth;
    in->horizontalMaximum = extent - in->clientWidth > 0 ? extent - in->clientWidth : 0;
  }
  int32_t visible = gvDetailAreaHeight(in);
  const int32_t detail = detailPixels(in);
  // Rounds down to whole rows so that a page never ends inside a row: 105 pixels with rows of 20
  // count as 100. A row taller than the area is left alone, since UpdateVertical handles that
  // case.
  if (fixedRows(in) && !in->groups && detail > 0 && detail < visible) visible = visible / detail * detail;
  in->visibleHeight = visible;
  return in->clientHeight != oldHeight || in->visibleHeight != oldVisible;
}

// Computes the vertical maximum and bar from the visible height, after handing over to the preview
// or tall-row variant where one applies. A nonzero answer means the client width has changed and
// the layout needs another round.
int GVScrollManager::UpdateVertical() {
  GVInstance* in = Instance();
  if (in->stateFlags & GV_STATE_PRINT_PREVIEW) return UpdateVerticalPreview();
  const int32_t visible = in->visibleHeight;
  const int32_t detail = detailPixels(in);
  // One row taller than the detail area scrolls by pixels inside the current row.
  if (fixedRows(in) && !in->groups && rowCount(in) > 0 && visible > 0 && visible < detail) return UpdateVerticalTall();
  // Clears what the tall-row mode left behind, so an offset inside a row does not survive a resize
  // that makes the row fit again.
  in->paintFlags &= ~GV_PAINT_TALL_ROWS;
  in->tallRowOffset = 0;
  // A grouped report steps by a whole view, others by one detail height. The fallback of 10 keeps
  // the step positive when there is no detail band or height.
  in->verticalLineStep = in->groups ? visible : detail;
  if (in->verticalLineStep <= 0) in->verticalLineStep = 10;
  const int32_t maximum = in->clientHeight > 0 || (in->style & GV_STYLE_NESTED) ? maximumOf(in, visible) : 0;
  in->verticalMaximum = maximum;
  HWND childVertical = childBar(in, kVerticalBar);
  HWND bar = childVertical ? childVertical : in->window;
  const int kind = childVertical ? SB_CTL : SB_VERT;
  const bool wanted = in->window && (in->style & WS_VSCROLL);
  int changed = 0;
  // Everything fits, so the view returns to the first row. The shown flag is cleared whether or
  // not a bar is wanted, and only its change from set to clear counts as a change.
  if (maximum < 1) {
    in->verticalMaximum = 0;
    in->verticalPosition = 0;
    in->topRow = 0;
    if (in->paintFlags & GV_PAINT_VBAR_SHOWN) changed = 1;
    in->paintFlags &= ~GV_PAINT_VBAR_SHOWN;
    if (wanted) SetScrollRange(bar, kind, 0, 0, redrawOf(bar));
  } else {
    // Fewer rows or a taller view can leave the old position beyond the new maximum. The top row
    // is looked up again with it, because the two must describe the same place.
    if (in->verticalPosition > maximum) {
      in->verticalPosition = maximum;
      in->topRow = gvRowAtPosition(in, maximum);
    }
    if (wanted) {
      if (!(in->paintFlags & GV_PAINT_VBAR_SHOWN)) {
        changed = 1;
        if (in->renderer) in->renderer->InvalidateRect(in->window, nullptr, TRUE);
      }
      SetScrollRange(bar, kind, 0, kBarRange, FALSE);
      setThumb(bar, kind, visible, maximum, in->verticalPosition);
    }
    in->paintFlags |= GV_PAINT_VBAR_SHOWN;
  }
  // Only the window's own bar takes client width away when it comes or goes.
  return changed && wanted && !childVertical;
}

// The preview's bar covers all sheets laid end to end, counting the strips of each sheet as sheets
// of their own, while previewPageOffset stays within the one being shown.
int GVScrollManager::UpdateVerticalPreview() {
  GVInstance* in = Instance();
  in->paintFlags &= ~GV_PAINT_TALL_ROWS;
  in->tallRowOffset = 0;
  const int32_t sheet = gvPreviewSheetHeight(in);
  const int32_t client = in->clientHeight > 0 ? in->clientHeight : 0;
  // A sheet taller than the client scrolls by a fifth of the client, 80 pixels for 400. One that
  // fits moves by its whole height. Either way the step is at least 1.
  in->verticalLineStep = sheet > client ? std::max(client / 5, 1) : std::max(sheet, 1);
  const int64_t sheets = int64_t{std::max(gvPreviewSheetCount(in), int32_t{1})} * gvPreviewStripCount(in);
  in->previewPageOffset = std::clamp(in->previewPageOffset, int32_t{0}, std::max(sheet - client, int32_t{0}));
  // Three sheets of 1000 in a client of 400 give 3000 - 400 = 2600. If a sheet fits, one sheet
  // height comes off instead: three of 300 give 600, one stop for each at 0, 300 and 600. The
  // 64-bit product is then clamped to what the field holds.
  const int64_t range = sheets * sheet - std::min(client, sheet);
  in->previewScrollMaximum = static_cast<int32_t>(std::clamp<int64_t>(range, 0, INT32_MAX));
  HWND childVertical = childBar(in, kVerticalBar);
  HWND bar = childVertical ? childVertical : in->window;
  const int kind = childVertical ? SB_CTL : SB_VERT;
  const bool wanted = in->window && (in->style & WS_VSCROLL);
  int changed = 0;
  if ((sheet <= client && sheets <= 1) || in->previewScrollMaximum < 1) {
    in->previewScrollMaximum = 0;
    in->previewPageOffset = 0;
    if (in->paintFlags & GV_PAINT_VBAR_SHOWN) changed = 1;
    in->paintFlags &= ~GV_PAINT_VBAR_SHOWN;
    if (wanted) SetScrollRange(bar, kind, 0, 0, redrawOf(bar));
  } else {
    if (wanted) {
      if (!(in->paintFlags & GV_PAINT_VBAR_SHOWN)) {
        changed = 1;
        if (in->renderer) in->renderer->InvalidateRect(in->window, nullptr, TRUE);
      }
      SetScrollRange(bar, kind, 0, kBarRange, FALSE);
    }
    in->paintFlags |= GV_PAINT_VBAR_SHOWN;
    // Comes last because SetPreviewThumb reads the maximum and page offset settled above; it tests
    // for the window and the bar style itself.
    SetPreviewThumb();
  }
  return changed && wanted && !childVertical;
}

// Places the thumb by the strips before the one shown plus the offset within it. With two strips a
// sheet, shown sheet 1, strip 1, sheet height 1000 and offset 250, that is 3 * 1000 + 250 = 3250.
// The counting must match the range in UpdateVerticalPreview.
void GVScrollManager::SetPreviewThumb() {
  GVInstance* in = Instance();
  if (!in || !in->window || !(in->style & WS_VSCROLL) || in->previewScrollMaximum < 1) return;
  HWND childVertical = childBar(in, kVerticalBar);
  const int32_t sheet = gvPreviewSheetHeight(in);
  const int32_t client = in->clientHeight > 0 ? in->clientHeight : 0;
  const int64_t before = int64_t{gvPreviewShownSheet(in)} * gvPreviewStripCount(in) + in->previewStrip;
  const int64_t position = before * sheet + in->previewPageOffset;
  setThumb(childVertical ? childVertical : in->window, childVertical ? SB_CTL : SB_VERT, std::min(client, sheet),
           in->previewScrollMaximum, static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX)));
}

// In this mode verticalMaximum and the thumb measure the offset inside the current row, not the
// whole report. A row of 500 pixels in a view of 200 has a maximum of 300 and a line step of 40.
// The caller has already made sure there are rows and that the view has a height.
int GVScrollManager::UpdateVerticalTall() {
  GVInstance* in = Instance();
  GVTableData* data = in->rowData;
  const int32_t visible = in->visibleHeight;
  const int32_t rows = rowCount(in);
  in->paintFlags |= GV_PAINT_TALL_ROWS;
  in->verticalLineStep = visible / 5 > 1 ? visible / 5 : 1;
  // The current row may lie outside the rows, for instance when there is none, so it is brought to
  // the nearest valid one.
  const int32_t row = data->currentRow < 0 ? 0 : data->currentRow > rows - 1 ? rows - 1 : data->currentRow;
  int32_t extent = detailPixels(in);
  // The summary follows the last row, so that row has to scroll further to bring it into view.
  if (row == rows - 1 && in->summaryBand) extent += gvUnitsToPixelsY(in, in->summaryBand->height);
  const int32_t maximum = extent - visible > 0 ? extent - visible : 0;
  in->verticalMaximum = maximum;
  if (in->tallRowOffset > maximum) in->tallRowOffset = maximum;
  // The view starts at the current row's top; the offset goes inside it.
  in->verticalPosition = gvRowYOffset(data, row);
  in->topRow = row;
  HWND child = childBar(in, kVerticalBar);
  const int changed = !(in->paintFlags & GV_PAINT_VBAR_SHOWN);
  in->paintFlags |= GV_PAINT_VBAR_SHOWN;
  if (in->window && (in->style & WS_VSCROLL)) {
    SetScrollRange(child ? child : in->window, child ? SB_CTL : SB_VERT, 0, kBarRange, FALSE);
    setThumb(child ? child : in->window, child ? SB_CTL : SB_VERT, visible, maximum, in->tallRowOffset);
  }
  return changed && in->window && (in->style & WS_VSCROLL) && !child;
}

// Lays out the child bars along the edges of the full client rectangle. It reads the window again
// because the stored client height may already be short of the horizontal bar. Without a left
// child bar there is nothing to place.
void GVScrollManager::PlaceChildBars(int32_t extent) {
  GVInstance* in = Instance();
  HWND left = childBar(in, kLeftBar), right = childBar(in, kRightBar), box = childBar(in, kSplitter);
  if (!left || !in->window) return;
  RECT client;
  GetClientRect(in->window, &client);
  HWND vertical = childBar(in, kVerticalBar), corner = childBar(in, kCorner);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL), barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const bool verticalShown = vertical && in->verticalMaximum > 0;
  const int width = client.right - (verticalShown ? barWidth : 0);
  const bool scrolls = extent > width;
  const int top = client.bottom - barHeight;
  const int boxWidth = splitBarWidth();
  const int split = in->splitOffset > 0 ? in->splitOffset : 0;
  // The splitter box sits at the split, or at the left edge without one. For a width of 600, a box
  // of 5 and a split at 199, the left bar covers 0 to 199, the box 199 to 204, and the right bar
  // the remaining 396.
  if (box) {
    MoveWindow(box, split, top, boxWidth, barHeight, TRUE);
    ShowWindow(box, scrolls ? SW_SHOWNA : SW_HIDE);
  }
  if (!split) {
    MoveWindow(left, boxWidth, top, width - boxWidth > 0 ? width - boxWidth : 0, barHeight, TRUE);
    ShowWindow(left, scrolls ? SW_SHOWNA : SW_HIDE);
    if (right) ShowWindow(right, SW_HIDE);
  } else {
    MoveWindow(left, 0, top, split, barHeight, TRUE);
    ShowWindow(left, SW_SHOWNA);
    if (right) {
      MoveWindow(right, split + boxWidth, top, width - split - boxWidth > 0 ? width - split - boxWidth : 0, barHeight,
                 TRUE);
      ShowWindow(right, SW_SHOWNA);
    }
  }
  if (vertical) {
    // The vertical bar stops above the horizontal one when that is shown. The corner window then
    // fills the square where the two would meet.
    MoveWindow(vertical, width, 0, barWidth, scrolls ? top : client.bottom, TRUE);
    ShowWindow(vertical, verticalShown ? SW_SHOWNA : SW_HIDE);
  }
  if (corner) {
    MoveWindow(corner, width, top, barWidth, barHeight, TRUE);
    ShowWindow(corner, verticalShown && scrolls ? SW_SHOWNA : SW_HIDE);
  }
}

// Answers the first visible row after the move, counted from 1, or 0 when there are no rows.
int32_t GVScrollManager::ScrollToPosition(int32_t position) {
  GVInstance* in = Instance();
  if (!in || rowCount(in) <= 0) return 0;
  MoveVertical(position, false);
  return Answer();
}

// Takes an absolute position, clamps it and moves to the row found there. `tracking` is true while
// the user drags the thumb, which is then left where the mouse holds it.
void GVScrollManager::MoveVertical(int32_t position, bool tracking) {
  GVInstance* in = Instance();
  if (position > in->verticalMaximum) position = in->verticalMaximum;
  if (position < 0) position = 0;
  const int32_t top = gvRowAtPosition(in, position);
  // Snaps to the top of the row: with rows of 20 pixels, position 47 becomes 40. A grouped report
  // at its maximum is the exception, as that position is a multiple of the view and need not be a
  // row's top.
  const int32_t start = position == in->verticalMaximum && in->groups ? position : gvRowYOffset(in->rowData, top);
  // Without a real move there is no repaint and no scroll notification.
  if (start == in->verticalPosition && top == in->topRow) return;
  const int32_t delta = start - in->verticalPosition;
  const int32_t firstBefore = in->rowData->firstShownRow, lastBefore = in->rowData->lastShownRow;
  in->verticalPosition = start;
  in->topRow = top;
  if (!tracking && in->window && in->verticalMaximum > 0) {
    HWND child = childBar(in, kVerticalBar);
    if (child || (in->style & WS_VSCROLL))
      setThumb(child ? child : in->window, child ? SB_CTL : SB_VERT, in->visibleHeight, in->verticalMaximum, start);
  }
  AfterScroll(in->horizontalPosition, start, 0, -delta, 0, firstBefore, lastBefore);
}

void GVScrollManager::MoveHorizontal(int pane, int32_t delta) {
  GVInstance* in = Instance();
  // A reference to the pane's own field, so the addition below updates the instance directly.
  int32_t& position = pane ? in->horizontalPosition2 : in->horizontalPosition;
  const int32_t maximum = pane ? in->horizontalMaximum2 : in->horizontalMaximum;
  // Shortens the distance to what is left: at 90 of 100, a step of 20 becomes 10. Once it is 0,
  // nothing is drawn or notified.
  if (position + delta > maximum) delta = maximum - position;
  if (position + delta < 0) delta = -position;
  if (delta == 0) return;
  position += delta;
  if (maximum > 0 && in->window) {
    HWND child = childBar(in, pane ? kRightBar : kLeftBar);
    if (child || (in->style & WS_HSCROLL))
      setThumb(child ? child : in->window, child ? SB_CTL : SB_HORZ, pane ? in->paneWidth2 : in->paneWidth, maximum,
               position);
  }
  const int32_t first = in->rowData ? in->rowData->firstShownRow : -1;
  const int32_t last = in->rowData ? in->rowData->lastShownRow : -1;
  AfterScroll(position, in->verticalPosition, -delta, 0, pane, first, last);
}

int32_t GVScrollManager::HorizontalScroll(HWND bar, int32_t position, int code) {
  GVInstance* in = Instance();
  if (!in) return 0;
  // Only the right child bar selects the second pane; a null handle or another bar means the left
  // one.
  const int pane = bar && bar == childBar(in, kRightBar) ? 1 : 0;
  const int32_t current = pane ? in->horizontalPosition2 : in->horizontalPosition;
  const int32_t maximum = pane ? in->horizontalMaximum2 : in->horizontalMaximum;
  const int32_t width = pane ? in->paneWidth2 : (in->paneWidth > 0 ? in->paneWidth : in->clientWidth);
  const bool preview = (in->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  int32_t delta = 0;
  switch (code) {
    case SB_LINELEFT:
      delta = -in->horizontalLineStep;
      break;
    case SB_LINERIGHT:
      delta = in->horizontalLineStep;
      break;
    case SB_PAGELEFT:
      delta = -width;
      break;
    case SB_PAGERIGHT:
      delta = width;
      break;
    case SB_LEFT:
      delta = -current;
      break;
    case SB_RIGHT:
      delta = maximum - current;
      break;
    case SB_THUMBTRACK:
      // While the thumb is dragged, the content follows only in live scrolling or in the preview.
      // Otherwise the move comes with SB_THUMBPOSITION, when the thumb is released.
      if (!(in->style & GV_STYLE_LIVE_SCROLL) && !preview) return 0;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      delta = GVScrollScale::Of(width, maximum).PositionOf(position, maximum) - current;
      break;
    case GV_SB_TO_POSITION:
      delta = (position < 0 ? 0 : position > maximum ? maximum : position) - current;
      break;
    default:
      return 0;
  }
  // Grid columns snap line and page steps to their edges.
  if (!preview && gvIsGridStyle(in) && report_ && code >= SB_LINELEFT && code <= SB_PAGERIGHT)
    delta = gvGridScrollStep(report_, code, pane, delta < 0 ? -delta : delta) * (delta < 0 ? -1 : 1);
  MoveHorizontal(pane, delta);
  return 0;
}

void GVScrollManager::ScrollPaneTo(int pane, int32_t position) {
  GVInstance* in = Instance();
  if (!in) return;
  // The position is kept unclamped, as the right pane has no maximum yet. ApplyWaitingSplit passes
  // it here again once SetSplit has cleared the waiting split.
  if (pane && in->waitingSplit > 0) {
    // The right pane exists once the waiting split is applied.
    in->waitingPosition2 = position;
    in->waitingPosition2Given = true;
    return;
  }
  const int32_t maximum = pane ? in->horizontalMaximum2 : in->horizontalMaximum;
  const int32_t target = position < 0 ? 0 : position > maximum ? maximum : position;
  MoveHorizontal(pane, target - (pane ? in->horizontalPosition2 : in->horizontalPosition));
}

// Turns a code into an absolute target and leaves clamping and row snapping to MoveVertical. The
// preview and the tall-row mode branch off first, because their positions mean something else.
int32_t GVScrollManager::VerticalScroll(HWND, int32_t position, int code) {
  GVInstance* in = Instance();
  GVTableData* data = in ? in->rowData : nullptr;
  if (!data) return 0;
  if (in->stateFlags & GV_STATE_PRINT_PREVIEW) {
    // The preview scrolls down its sheet and from sheet to sheet.
    const int32_t page = std::max(in->clientHeight > 0 ? int32_t{in->clientHeight} : 0, in->verticalLineStep);
    switch (code) {
      case SB_LINEUP:
        return ScrollPreviewSheet(-in->verticalLineStep);
      case SB_LINEDOWN:
        return ScrollPreviewSheet(in->verticalLineStep);
      case SB_PAGEUP:
        return ScrollPreviewSheet(-page);
      case SB_PAGEDOWN:
        return ScrollPreviewSheet(page);
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        return ScrollPreviewToThumb(position);
      case SB_TOP:
        return MovePreviewPage(GV_NAV_FIRST_ROW, 0);
      case SB_BOTTOM:
        return MovePreviewPage(GV_NAV_LAST_ROW, 0);
      case GV_SB_TO_POSITION:
        return MovePreviewPage(GV_PREVIEW_TO_POSITION, position);
      default:
        return 0;
    }
  }
  const int32_t rows = rowCount(in);
  const int32_t n = in->rowsPerDetail > 1 ? in->rowsPerDetail : 1;
  // Comes before the tall-row branch so that paging applies there too; the preview has returned by
  // now and keeps its line steps.
  if ((code == SB_LINEUP || code == SB_LINEDOWN) && (in->viewFlags & GV_VIEW_WHEEL_PAGES))
    code = code == SB_LINEUP ? SB_PAGEUP : SB_PAGEDOWN;
  if (in->paintFlags & GV_PAINT_TALL_ROWS) {
    ScrollInsideRow(position, code);
    return 0;
  }
  const int32_t first = data->firstShownRow < 0 ? 0 : data->firstShownRow;
  const int32_t last = data->lastShownRow < 0 ? 0 : data->lastShownRow;
  const int32_t at = in->verticalPosition;
  int32_t target = at;
  switch (code) {
    case SB_LINEUP:
      // No row lies above to step to, so the plain step is used and MoveVertical clamps it at 0.
      if (rows <= 0 || first == 0) {
        target = at - in->verticalLineStep;
      } else {
        int32_t row = first - 1;
        // Rows of one detail line share their top: step back to the line's first.
        while (row > 0 && gvRowYOffset(data, row - 1) == gvRowYOffset(data, row)) --row;
        target = gvRowYOffset(data, row);
      }
      break;
    case SB_LINEDOWN:
      if (rows <= 0 || first + n > rows - 1) {
        target = at + in->verticalLineStep;
      } else {
        // Starts at the next detail line and skips rows that share their top with the row before,
        // so that the view really moves down.
        int32_t row = first + n;
        while (row < rows - 1 && gvRowYOffset(data, row) == gvRowYOffset(data, row - 1)) ++row;
        target = gvRowYOffset(data, row);
      }
      break;
    case SB_PAGEUP: {
      const int32_t step = in->visibleHeight > in->verticalLineStep ? in->visibleHeight : in->verticalLineStep;
      if (rows <= 0 || first == 0) {
        target = at - step;
        break;
      }
      // Goes back as far as row tops stay within one view above the position. With rows of 20, a
      // view of 100 and position 200, it stops at row 5, whose top is 100. It starts one row up,
      // so a row taller than the view is still passed.
      int32_t row = first - 1;
      while (row > 0 && gvRowYOffset(data, row - 1) >= at - in->visibleHeight) --row;
      target = gvRowYOffset(data, row);
      break;
    }
    case SB_PAGEDOWN: {
      const int32_t step = in->visibleHeight > in->verticalLineStep ? in->visibleHeight : in->verticalLineStep;
      if (rows <= 0) {
        target = at + step;
        break;
      }
      // Begins after the last shown row and goes on while the next top lies within one view of the
      // position. With rows of 20, a view of 100, position 100 and last row 9, row 10 at 200
      // becomes the top.
      int32_t row = last + 1 > rows - 1 ? rows - 1 : last + 1;
      while (row < rows - 1 && gvRowYOffset(data, row + 1) <= at + in->visibleHeight) ++row;
      target = gvRowYOffset(data, row);
      // The row found can be the one already at the top, for instance when it is the last; a full
      // view is then added so that the request still asks to go further.
      if (target <= at) target = at + in->visibleHeight;
      break;
    }
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      target = in->verticalMaximum;
      break;
    case SB_THUMBTRACK:
      if (!(in->style & GV_STYLE_LIVE_SCROLL)) return 0;
      // Marks a drag in progress; SB_THUMBPOSITION clears the mark when the thumb is dropped.
      in->paintFlags |= GV_PAINT_THUMB_TRACKING;
      target = GVScrollScale::Of(in->visibleHeight, in->verticalMaximum).PositionOf(position, in->verticalMaximum);
      break;
    case SB_THUMBPOSITION:
      in->paintFlags &= ~GV_PAINT_THUMB_TRACKING;
      target = GVScrollScale::Of(in->visibleHeight, in->verticalMaximum).PositionOf(position, in->verticalMaximum);
      break;
    case GV_SB_TO_POSITION:
      target = position;
      break;
    default:
      return 0;
  }
  // A target past the end asks for more rows when retrieval is as needed. The bars must be updated
  // before the move, or it would be clamped to the old maximum. SB_BOTTOM targets exactly the
  // maximum and so fetches nothing.
  if (target > in->verticalMaximum && (data->flags & GV_TABLE_RETRIEVE_ASNEEDED) && gvRetrieveMore(in, 0) > 0)
    UpdateScrollBars();
  MoveVertical(target, code == SB_THUMBTRACK);
  return 0;
}

// Moves tallRowOffset between 0 and the maximum within the current row. The row itself never
// changes here, so a line or page step stops at the row's edges.
void GVScrollManager::ScrollInsideRow(int32_t position, int code) {
  GVInstance* in = Instance();
  const int32_t at = in->tallRowOffset, maximum = in->verticalMaximum;
  const int32_t page = in->visibleHeight > in->verticalLineStep ? in->visibleHeight : in->verticalLineStep;
  const GVScrollScale scale = GVScrollScale::Of(in->visibleHeight, maximum);
  int32_t target = at;
  switch (code) {
    case SB_LINEUP:
      target = at - in->verticalLineStep;
      break;
    case SB_LINEDOWN:
      target = at + in->verticalLineStep;
      break;
    case SB_PAGEUP:
      target = at - page;
      break;
    case SB_PAGEDOWN:
      target = at + page;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      target = maximum;
      break;
    case SB_THUMBTRACK:
      if (!(in->style & GV_STYLE_LIVE_SCROLL)) return;
      target = scale.PositionOf(position, maximum);
      break;
    case SB_THUMBPOSITION:
      target = scale.PositionOf(position, maximum);
      break;
    case GV_SB_TO_POSITION:
      // The request is a position in the report, so the row's top is taken off: 620 in a row
      // starting at 500 becomes an offset of 120.
      target = position - in->verticalPosition;
      break;
    default:
      return;
  }
  if (target > maximum) target = maximum;
  if (target < 0) target = 0;
  if (target == at) return;
  in->tallRowOffset = target;
  if (in->window && (in->style & WS_VSCROLL)) {
    HWND child = childBar(in, kVerticalBar);
    setThumb(child ? child : in->window, child ? SB_CTL : SB_VERT, in->visibleHeight, maximum, target);
  }
  const int32_t first = in->rowData->firstShownRow, last = in->rowData->lastShownRow;
  AfterScroll(in->horizontalPosition, target, 0, at - target, 0, first, last);
}

// Splits the control at client x, or removes the split when x is not inside the client width. An
// earlier waiting split is dropped first, so the latest request wins.
int32_t GVScrollManager::SetSplit(int32_t x) {
  GVInstance* in = Instance();
  if (!in) return 0;
  in->waitingSplit = 0;
  in->waitingPosition2Given = false;
  if (x > 0 && in->window && in->clientWidth <= 0) {
    // A control without a width yet has no panes to split: the split waits for its size.
    in->waitingSplit = x;
    return 0;
  }
  if (x <= 0 || x >= in->clientWidth) {
    in->splitOffset = 0;
    in->horizontalPosition2 = 0;
    in->paintFlags &= ~GV_PAINT_RIGHT_PANE;
  } else {
    // The right pane continues where the left one ends.
    if (in->splitOffset <= 0 && x > 1) in->horizontalPosition2 = x - 1 + splitBarWidth();
    // Stored one less than x, so an x of 1 gives 0, which counts as no split.
    in->splitOffset = static_cast<int16_t>(x - 1);
  }
  UpdateScrollBars();
  if (report_) report_->SetDisplaySize(in->clientWidth, in->clientHeight);
  gvComputeVisibleRows(in, 0);
  if (in->renderer && in->window) return in->renderer->InvalidateRect(in->window, nullptr, TRUE);
  if (in->window) return InvalidateRect(in->window, nullptr, TRUE);
  return 0;
}

void GVScrollManager::ApplyWaitingSplit() {
  GVInstance* in = Instance();
  if (!in || in->waitingSplit <= 0 || in->clientWidth <= 0) return;
  // A size that the bars' own update gives (a bar shown or hidden) comes inside that update:
  // the split waits for the size handler around it, whose bars then are in place.
  if (in->paintFlags & GV_PAINT_UPDATING_BARS) return;
  // Copied before the call, because SetSplit clears the waiting fields.
  const int32_t x = in->waitingSplit;
  const bool given = in->waitingPosition2Given;
  const int32_t position2 = in->waitingPosition2;
  SetSplit(x);
  // SetSplit resizes and repaints through window calls that may end the control, hence the test
  // before the instance is used again.
  if (given && alive(in)) ScrollPaneTo(1, position2);
}

// Draws the bar shown while the split is dragged, after erasing the previous one. With `eraseOnly`
// set it only erases.
void GVScrollManager::DrawSplitBar(int32_t x, int eraseOnly) {
  GVInstance* in = Instance();
  if (!in || !in->window) return;
  HDC dc = GetDC(in->window);
  if (!dc) return;
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  auto bar = [&](int32_t at) { Rectangle(dc, at - 1, 0, at - 1 + splitBarWidth() + 1, in->clientHeight + 2); };
  // Drawing the same bar again in XOR erases it.
  if (in->splitBarDrawnAt > 0) bar(in->splitBarDrawnAt - 1);
  in->splitBarDrawnAt = 0;
  if (!eraseOnly) {
    if (x < 0 || x >= in->clientWidth) x = 0;
    bar(x);
    // Kept as x + 1, so that 0 can mean that no bar is drawn while a bar at x 0 is still
    // remembered. A bar at 120 is stored as 121 and erased at 120.
    in->splitBarDrawnAt = static_cast<int16_t>(x + 1);
  }
  // The old pen and brush go back in before the device context is released.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetROP2(dc, oldRop);
  ReleaseDC(in->window, dc);
}

int GVScrollManager::IsPointInSplitBox(int32_t x, int32_t y) {
  GVInstance* in = Instance();
  if (!in || !(in->style & GV_STYLE_OWN_SCROLLBARS) || (in->stateFlags & GV_STATE_PRINT_PREVIEW)) return 0;
  HWND box = childBar(in, kSplitter);
  RECT r;
  if (!box || !IsWindowVisible(box) || !GetWindowRect(box, &r)) return 0;
  // The box's rectangle comes in screen coordinates, while the point is in the control's client
  // coordinates. One pixel on either side is then left out of the hit area.
  MapWindowPoints(nullptr, in->window, reinterpret_cast<POINT*>(&r), 2);
  ++r.left;
  --r.right;
  const POINT point = {x, y};
  return PtInRect(&r, point) ? 1 : 0;
}

// Runs after the new position is stored, so that notified code reads the new state. The distances
// serve only to tell whether there was a move, as the whole window is invalidated rather than
// shifted.
void GVScrollManager::AfterScroll(int32_t horizontal, int32_t vertical, int32_t dx, int32_t dy, int pane, int32_t,
                                  int32_t) {
  GVInstance* in = Instance();
  if (!in) return;
  if (dy) gvComputeVisibleRows(in, 0);
  if (dx || dy) gvInkDeactivateAll(in);  // a live ink control does not move with its cell
  if (dx && gvNotifyWanted(in, 0, kMaskAHorizontalScroll)) {
    // The arguments have to be in place before gvNotify: the position in the report's units, then
    // the pane as 1 for the left and 2 for the right.
    in->eventArgs[0] = static_cast<uint32_t>(gvPixelsToUnitsX(in, horizontal));
    in->eventArgs[1] = static_cast<uint32_t>(pane + 1);
    gvNotify(in, GV_NOTIFY_SCROLLED_ACROSS);
    // The notified code may have destroyed the control; reading on would then touch a freed
    // instance.
    if (!alive(in)) return;
  }
  if (dy && gvNotifyWanted(in, 1, kMaskBVerticalScroll)) {
    in->eventArgs[0] = static_cast<uint32_t>(gvPixelsToUnitsY(in, vertical));
    gvNotify(in, GV_NOTIFY_SCROLLED_DOWN);
    if (!alive(in)) return;
  }
  // With redraw off, neither the repaint nor the accessibility event below is issued.
  if (!in->window || (in->stateFlags & GV_STATE_REDRAW_OFF)) return;
  if (in->renderer) in->renderer->InvalidateRect(in->window, nullptr, TRUE);
  else InvalidateRect(in->window, nullptr, TRUE);
  if (dx || dy) NotifyWinEvent(kContentScrolled, in->window, OBJID_CLIENT, CHILDID_SELF);
}

// Paints the resting split bar in solid grey, unlike the XOR bar of a drag. Without a split
// nothing is drawn.
void GVScrollManager::PaintSplitBar(HDC dc) {
  const GVInstance* in = Instance();
  if (!in || !dc || in->splitOffset <= 0) return;
  const int left = in->splitOffset - 1;
  const int width = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The null pen leaves the right and bottom edges out: one more pixel each way.
  Rectangle(dc, left, 0, left + width + 1, in->clientHeight + 2);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

int32_t GVScrollManager::VerticalPosition() const {
  const GVInstance* in = Instance();
  return in ? in->verticalPosition : 0;
}

// In the tall-row mode this is the largest offset inside the current row, not a position in the
// report.
int32_t GVScrollManager::VerticalMaximum() const {
  const GVInstance* in = Instance();
  return in ? in->verticalMaximum : 0;
}

// Shown rows are stored from 0 and reported from 1, so 0 is free to mean that no row is shown.
int32_t GVScrollManager::FirstVisibleRow() const {
  const GVInstance* in = Instance();
  return in && in->rowData && in->rowData->firstShownRow >= 0 ? in->rowData->firstShownRow + 1 : 0;
}

int32_t GVScrollManager::LastVisibleRow() const {
  const GVInstance* in = Instance();
  return in && in->rowData && in->rowData->lastShownRow >= 0 ? in->rowData->lastShownRow + 1 : 0;
}

int32_t GVScrollManager::Answer() const { return FirstVisibleRow(); }

// Any nonzero pane means the right one.
int32_t GVScrollManager::HorizontalPosition(int pane) const {
  const GVInstance* in = Instance();
  return in ? (pane ? in->horizontalPosition2 : in->horizontalPosition) : 0;
}

int32_t GVScrollManager::HorizontalMaximum(int pane) const {
  const GVInstance* in = Instance();
  return in ? (pane ? in->horizontalMaximum2 : in->horizontalMaximum) : 0;
}
