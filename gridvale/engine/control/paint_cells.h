// The edit-style cells the paint service draws itself: check boxes, radio buttons and
// drop-down list cells. The paint service makes one of each (KcNew) and forwards its
// interface slots and its cell painting to them.
//
// Rows are 0-based; a column is the 1-based table column of a column object. The mouse
// operations find the current cell where the last paint drew it.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
class GVGob;
struct GVPaintContext;

// Edit-style option bits of check boxes (the column object's edit-style word) and of
// radio buttons and drop-down lists (the column's edit-style table entry).
enum : uint32_t {
  GV_CHECKBOX_LEFTTEXT = 0x80000000u,
  GV_CHECKBOX_THREED = 0x20000000u,
  GV_CHECKBOX_SCALE = 0x10000000u,
  GV_RADIO_LEFTTEXT = 0x80000000u,
  GV_RADIO_THREED = 0x40000000u,
  GV_RADIO_SCALE = 0x20000000u,
  // drop-down lists, after the dddw options are mapped onto the ddlb bits
  GV_DDLB_ALLOWEDIT = 0x40000000u,
  GV_DDLB_SHOWLIST = 0x8000000u,
  GV_DDLB_USEASBORDER = 0x4000000u,  // the arrow shows on every cell, not only the current
  GV_DDDW_ALLOWEDIT = 0x80000000u,
  GV_DDDW_SHOWLIST = 0x10000000u,
  GV_DDDW_USEASBORDER = 0x200000u,
};

// Check-box states.
enum : int { GV_CHECK_ON = 0, GV_CHECK_OFF = 1, GV_CHECK_OTHER = 2 };

// Show and hide commands of GVDropDownService::ShowList.
enum : int { GV_DROPDOWN_SHOW = 64, GV_DROPDOWN_HIDE = 128 };

// The placement of a drop-down cell's button.
struct GVDropDownMetrics {
  int barWidth, barHeight;      // the scroll-bar sized button
  int height;                   // the button height
  int borderX, borderY;         // its bevel
  int innerWidth, innerHeight;  // inside the bevel
};

// Where the last paint drew the current cell of a kind (pane 0 left, 1 right).
struct GVPaintedCell {
  int32_t row = -1;
  int column = 0;
  RECT rect[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  bool painted[2] = {false, false};
};

class GVCheckBoxService {
 public:
  explicit GVCheckBoxService(GVGridvale* report) : report_(report) {}

  // A click at (x, y) on the current cell, or the keyboard for (-1, -1): steps the
  // value on -> off -> other (when defined) -> on. 0.
  int Toggle(int x, int y);
  // The label rectangle of the cell; 1 when computed, else 0.
  int TextRect(int32_t row, int column, RECT* rect);
  // Invalidates the box of a cell (and the focus frame round its label).
  void Invalidate(const RECT* cell, GVGob* column, int withLabel);
  // Paints a check-box cell.
  void PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);
  // Draws one box in `state` (GV_CHECK_*) of side `size` placed in `box`.
  void DrawBox(HDC dc, uint32_t options, int state, int size, const RECT* box, COLORREF pen, COLORREF background,
               GVGob* column, int hot);

  // The state of a display text: compared case-sensitively with on, off and other; a
  // text that matches none is off when an off value is defined, else on.
  static int StateOf(const wchar_t* text, const wchar_t* on, const wchar_t* off, const wchar_t* other);
  // The value a click gives after `current` (compared case-sensitively as when drawn).
  static const wchar_t* NextValue(const wchar_t* current, const wchar_t* on, const wchar_t* off, const wchar_t* other);

 private:
  GVGridvale* report_;
  GVPaintedCell current_;
};

class GVRadioButtonService {
 public:
  explicit GVRadioButtonService(GVGridvale* report) : report_(report) {}

  // A click at (x, y) on the current cell; (-1, -1) previous, (-2, -2) next, (-3, n)
  // option n. 0.
  int Select(int x, int y);
  // The rectangle of the selected option's button and label; 1 when computed.
  int ButtonRect(int32_t row, int column, RECT* rect);
  // Invalidates every option's button (and the focus frames round the labels).
  void Invalidate(const RECT* cell, GVGob* column, int withLabel);
  // Paints a radio-button cell.
  void PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);
  // Draws one button of side `size` in the option rectangle.
  void DrawButton(HDC dc, uint32_t options, int selected, int size, const RECT* option, COLORREF pen,
                  COLORREF background, int hot);

 private:
  GVGridvale* report_;
  GVPaintedCell current_;
};

class GVDropDownService {
 public:
  explicit GVDropDownService(GVGridvale* report) : report_(report) {}

  // A click at (x, y): opens or closes the current cell's list. 0.
  int ButtonClick(int x, int y);
  // The cell's rectangle without the button. 0.
  int TextRect(int32_t row, int column, RECT* rect, int minimumHeight);
  // Invalidates a rectangle of the control window (erase on).
  int InvalidateRect(const RECT* rect);
  // Places the list window of an edit-style entry below (or above) the cell.
  void PlaceList(int entry, const RECT* cell, int listHeight, int minimumHeight);
  // Shows (GV_DROPDOWN_SHOW) or hides (GV_DROPDOWN_HIDE) a list; 0, the owner's answer
  // or the host's refusal.
  int ShowList(HWND list, HWND owner, int command);
  // Places the current editor's list again.
  void RepositionList(int minimumHeight);
  // Paints a drop-down cell.
  void PaintCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);
  // Draws the button; the cell's right edge (left for right-to-left) moves to the button.
  void DrawButton(GVGob* column, HDC dc, uint32_t options, RECT* cell, COLORREF text, int selected,
                  COLORREF background);
  // The button's placement in a cell.
  void ButtonMetrics(const RECT* cell, GVDropDownMetrics* metrics);

  // The kind and option bits of a drop-down column, dddw options mapped onto ddlb bits.
  static uint32_t MapOptions(uint32_t styleWord);
  // 1 when a cell of this column shows the arrow: always with use-as-border, else only
  // on the current cell; never with show-list.
  static int ShowsButton(uint32_t mappedOptions, int isCurrentCell);

 private:
  GVGridvale* report_;
  GVPaintedCell current_;
};
