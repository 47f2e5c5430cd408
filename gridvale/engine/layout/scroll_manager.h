// The scroll manager: keeps the control's view of a report in step with its scroll
// bars, in both directions and over the two panes of a horizontally split view.
// Positions are screen pixels at the current zoom; the bars themselves run from 0 to
// 10000 and show a position proportional to the pixel position. The manager keeps
// nothing itself: positions, maxima, page sizes and the split live in the instance,
// the first shown row in the instance's topRow and the row data's first and last
// shown rows.
//
// Row mode scrolls by whole rows from the top of the row area; tall-row mode (one
// row taller than the view) by pixels inside the current row. Print preview has no
// page table yet: its requests move nothing.
//
// Navigation (the current cell moved by an action, the keyboard, the scroll
// commands) is layout/navigation.h's; its operations are members of this class so
// that the control, the report object and the keyboard reach them in one place.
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

// The internal scroll code of HorizontalScroll and VerticalScroll: go to the pixel
// position given (the attribute setters use it).
enum : int { GV_SB_TO_POSITION = 1000 };
// The preview's page move to the page holding a vertical position in preview pixels
// (GVScrollManager::MovePreviewPage; beside the GV_NAV_* actions).
enum : int { GV_PREVIEW_TO_POSITION = 1001 };

class GVScrollManager {
 public:
  explicit GVScrollManager(GVGridvale* report) : report_(report) {}
  GVScrollManager(const GVScrollManager&) = delete;
  GVScrollManager& operator=(const GVScrollManager&) = delete;

  // Recomputes the visible height, both directions' maxima and the bars' ranges and
  // thumbs after a size, layout or content change; keeps the positions within range
  // and the shown rows in step. Chooses row or tall-row mode anew.
  void UpdateScrollBars();
  // WM_HSCROLL / WM_VSCROLL: `bar` is the child bar the request came from (null: the
  // window's own bar), `position` the thumb's (or, for GV_SB_TO_POSITION, a pixel
  // position), `code` an SB_ code. 0.
  int32_t HorizontalScroll(HWND bar, int32_t position, int code);
  int32_t VerticalScroll(HWND bar, int32_t position, int code);
  // Moves a pane (0 left, 1 right) to a pixel position, kept within its range.
  void ScrollPaneTo(int pane, int32_t position);
  // Splits the view at client x (0 or less, or 1, removes the split): the repaint's
  // answer.
  int32_t SetSplit(int32_t x);
  // Applies a split asked for before the control had a width, once it has one.
  void ApplyWaitingSplit();
  // The XOR feedback of a dragged split bar: erases the one drawn last, then (unless
  // erase-only) draws one at x.
  void DrawSplitBar(int32_t x, int eraseOnly);
  // Draws the resting split bar at the split position during a paint.
  void PaintSplitBar(HDC dc);
  // 1 when the client point lies in the split box (split-scroll style only).
  int IsPointInSplitBox(int32_t x, int32_t y);
  // Repaints after the view moved: the new positions, the moves (negated pixel
  // deltas), the pane (0 left, 1 right) and the rows shown before; notifies the host
  // (2317, 2318) when it asked.
  void AfterScroll(int32_t horizontal, int32_t vertical, int32_t dx, int32_t dy, int pane, int32_t firstBefore,
                   int32_t lastBefore);

  // --- navigation (layout/navigation.cpp) ---
  // A navigation action (GV_NAV_*, layout/navigation.h) with its argument: 0 moved or
  // nothing to refuse, 1 stopped at an edge.
  int32_t Scroll(int action, int32_t argument);
  // The control's scroll commands 1315-1319, 1324-1327 and 1348: the first shown row
  // + 1, 0 when no row is shown; other ids do nothing.
  int32_t DoCommand(int32_t command, int32_t argument);
  // Tab, Enter, the page keys, Home, End and the arrows: 1 when a Tab or Shift+Tab ran
  // into an edge (the caller lets the focus go on), else 0.
  int HandleKey(WPARAM key, LPARAM keyData, int shift, int ctrl, int alt);
  // Makes the 1-based row current (as far as the host allows) and brings it into view:
  // the first shown row + 1, or 0 when no row is shown.
  int32_t ScrollToRow(int32_t row);
  // The single commands: the first shown row + 1, or 0.
  int32_t ScrollNextRow();
  int32_t ScrollPriorRow();
  int32_t ScrollNextPage();
  int32_t ScrollPriorPage();
  int32_t ScrollToFirstRow();
  int32_t ScrollToLastRow();

  // Moves the view to a vertical pixel position (kept within 0..maximum, started at a
  // row top) and repaints when it moved; the current cell stays. The first shown row
  // + 1, or 0.
  int32_t ScrollToPosition(int32_t position);
  // Brings the 1-based row into view without making it current: the first shown row
  // + 1, or 0.
  int32_t ShowRow(int32_t row);

  // The vertical position (pixels of the row area at the top of the view; in tall-row
  // mode the offset inside the current row).
  int32_t VerticalPosition() const;
  int32_t VerticalMaximum() const;
  // The horizontal position and maximum of a pane (0 left, 1 right).
  int32_t HorizontalPosition(int pane) const;
  int32_t HorizontalMaximum(int pane) const;
  // The first and last shown rows, 1-based; 0 when none is shown.
  int32_t FirstVisibleRow() const;
  int32_t LastVisibleRow() const;

  GVGridvale* Report() const { return report_; }

 private:
  GVInstance* Instance() const;
  // The first shown row + 1 (0 when none).
  int32_t Answer() const;
  // The horizontal half of the update: 1 when the client or visible height changed.
  int UpdateHorizontal(int32_t extent);
  // The vertical half: 1 when the bar appeared or went.
  int UpdateVertical();
  // Tall-row mode: the range is the current row's height less the view's.
  int UpdateVerticalTall();
  // Print preview: the range runs over every sheet (each page, and each page across
  // of it), the part shown the smaller of the window and the sheet.
  int UpdateVerticalPreview();
  // Print preview: the bar's position (the sheets before the one shown and the offset
  // down it) set on the vertical bar.
  void SetPreviewThumb();
  // Print preview: moves down the sheet by `delta` pixels; a move past its top or
  // bottom shows the sheet before (at its bottom) or after (at its top). 0, or 1 at
  // the first or last sheet's end.
  int32_t ScrollPreviewSheet(int32_t delta);
  // Print preview: shows the sheet and the offset down it that a thumb position picks.
  int32_t ScrollPreviewToThumb(int32_t thumb);
  // A vertical request in tall-row mode: moves the offset inside the current row.
  void ScrollInsideRow(int32_t position, int code);
  // Places the child bars, the split box and the corner (split-scroll style).
  void PlaceChildBars(int32_t extent);
  // Moves the vertical position to a row-aligned `position` (tall-row mode: the
  // offset inside the row), sets the thumb and repaints.
  void MoveVertical(int32_t position, bool tracking);
  // Moves a pane (0 left, 1 right) by `delta` pixels, kept within its range, sets the
  // thumb and repaints.
  void MoveHorizontal(int pane, int32_t delta);
  // Print preview: shows the page of the preview's page table that a navigation action
  // (first, last, previous or next page; the page of a row) or a vertical scroll code
  // (page up or down, top, bottom, a position) picks: its rows become the shown rows
  // and its start, in preview pixels, the vertical position. 0 moved or nothing to do,
  // 1 at the first or last page.
  int32_t MovePreviewPage(int action, int32_t argument);
  // Brings the cell of a tab-order item on a 0-based row into view after an action.
  void ShowCell(int32_t row, int32_t item, int action);

  GVGridvale* report_;
};
