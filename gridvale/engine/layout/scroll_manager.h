// The scroll manager: keeps the control's vertical view of a report in step with its
// scroll bar. Positions are screen pixels at the current zoom; the bar itself runs
// from 0 to 10000 and shows a position proportional to the pixel position. The
// manager keeps nothing itself: the position, maximum and visible height live in
// the instance, the first shown row in the instance's topRow and the row data's
// first and last shown rows.
//
// This is the row-mode manager: rows scroll by whole rows from the top of the row
// area. Horizontal scrolling, the split view's bars, tall rows and print preview
// come with the full manager.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
struct GVInstance;

// The bar's scale: the thumb of a bar whose pane shows `page` pixels of a range whose
// largest position is `maximum`.
struct GVScrollScale {
  int32_t pageSize;  // 0 when there is nothing to scroll
  static GVScrollScale Of(int32_t page, int32_t maximum);
  int32_t ThumbOf(int32_t position, int32_t maximum) const;
  int32_t PositionOf(int32_t thumb, int32_t maximum) const;
};

class GVScrollManager {
 public:
  explicit GVScrollManager(GVGridvale* report) : report_(report) {}
  GVScrollManager(const GVScrollManager&) = delete;
  GVScrollManager& operator=(const GVScrollManager&) = delete;

  // Recomputes the visible height, the vertical maximum and the bar's range and
  // thumb after a size, layout or content change; keeps the position within the
  // range and the shown rows in step.
  void UpdateScrollBars();
  // Brings the 1-based row to the top of the view (as far as the range allows) and
  // repaints: the first shown row + 1, or 0 when no row is shown.
  int32_t ScrollToRow(int32_t row);
  // Moves the view to a pixel position (kept within 0..maximum, started at a row
  // top) and repaints when it moved: the first shown row + 1, or 0.
  int32_t ScrollToPosition(int32_t position);
  // The single commands: the first shown row + 1, or 0.
  int32_t ScrollNextRow();
  int32_t ScrollPriorRow();
  int32_t ScrollNextPage();
  int32_t ScrollPriorPage();
  int32_t ScrollToFirstRow();
  int32_t ScrollToLastRow();

  // Draws the resting split bar at the split position during a paint.
  void PaintSplitBar(HDC dc);

  // The vertical position (pixels of the row area at the top of the view).
  int32_t VerticalPosition() const;
  int32_t VerticalMaximum() const;
  // The first and last shown rows, 1-based; 0 when none is shown.
  int32_t FirstVisibleRow() const;
  int32_t LastVisibleRow() const;

  GVGridvale* Report() const { return report_; }

 private:
  GVInstance* Instance() const;
  // The first shown row + 1 (0 when none).
  int32_t Answer() const;

  GVGridvale* report_;
};
