// The in-place editors of a report: the instance's table of edit-control entries (one
// per distinct window style, extended style, edit-style code and background colour,
// shared by every column that needs exactly that), how a column's entry and windows are
// made, and how the editor of the current cell is placed, shown and coloured.
//
// Callers: painting places the editor after it drew the current cell; the keyboard,
// the mouse and the current-cell movement call gvPlaceEditControl when the current
// cell changed or was clicked. Entry indexes are 0-based; an editor window has control
// id entry + 10 and the "gvprop" property holding its entry index.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVColumnGobRecord;

#pragma pack(push, 2)
struct GVEditEntry {
  uint32_t style;                // window style of the edit window
  uint32_t exStyle;              // its extended style
  HWND editWindow;               // null for check boxes and radio buttons
  HWND dropDownWindow;           // the pop-up list box or drop-down report control
  GVInstance* dropDownInstance;  // the drop-down report's instance
  WNDPROC oldWindowProc;         // the edit window's procedure before subclassing
  uint32_t editCode;             // the edit-style code of the columns sharing the entry
  int16_t dropDownWidth;         // percent of the column
  HBRUSH brush;                  // null when the editor draws no background of its own
  COLORREF backColor;            // what the brush was made of
  int16_t useCount;              // 0: free
  void* maskObject;              // a data-only control's mask object
  wchar_t* pendingText;          // a data-only control's editor text (pool)
  void* richTextEditor;
  void* inkHost;
};

// The table (GVInstance::editTable): one pool block, grown one entry at a time.
struct GVEditTable {
  uint16_t count;
  GVEditEntry entries[1];
};
#pragma pack(pop)

// Entry marker in editCode: never reused for another column.
enum : uint32_t { GV_EDIT_ENTRY_NO_REUSE = 0x40 };

// The entries, the entry at an index (null when out of range) and the current one.
int gvEditEntryCount(const GVInstance* instance);
GVEditEntry* gvEditEntryAt(GVInstance* instance, int index);
GVEditEntry* gvCurrentEditEntry(GVInstance* instance);

// The column's edit-style code with 0 read as a plain edit (0x1), or an editable
// drop-down list (0x40000002) when the column has a value list.
uint32_t gvColumnEditCode(GVInstance* instance, const GVColumnGobRecord* column);

// The edit-style code of a column at a row in query mode: on the sort row of query sort
// (`dataRow` 0) the current column (`columnId` its column number) takes 0x2 and every
// other column 0x200000 (not editable); a column whose criteria override its edit style
// takes a plain one-line edit (0x8000001) on the other rows, and on every row without
// query sort. Otherwise, and outside query mode, the column's gvColumnEditCode.
uint32_t gvColumnEditKindAtRow(GVInstance* instance, int dataRow, int32_t columnId, const GVColumnGobRecord* column);

// Appends a zeroed entry: its index, -1 when the table cannot grow.
int gvAppendEditEntry(GVInstance* instance);

// Makes sure the column has an entry and its windows (release: give up the one it holds
// first). Nothing for ink edits; rich edits get the rich-text host's editor.
void gvCreateEditControl(GVInstance* instance, GVColumnGobRecord* column, int release);

// The editor of the current cell over `cell` (client pixels of the control window; null
// or an empty rectangle hides it): the entry is made when missing, switched when the
// current item's differs, the item's text loaded when the cell changed, and the window
// moved, shown and (while the control has the focus) focused.
void gvPositionEditControl(GVInstance* instance, const RECT* cell);

// For callers that moved the current cell or took a click: makes, loads and shows the
// current cell's editor at the cell where the last paint drew it (painting the control
// first when it has not drawn that cell yet). 1 an editor window is shown, 0 none
// (check boxes, radio buttons, no current cell).
int gvPlaceEditControl(GVInstance* instance);

// Whether the current cell keeps the focus because its ink editor is still recognizing
// (gvInkEditorHoldsCell); false for any other cell.
bool gvInkEditorHoldsCurrentCell(GVInstance* instance);

// When (x, y) lies on the drop-down button of the current cell's masked edit with a
// calendar: opens the calendar. 0.
int gvEditMaskButtonHit(GVInstance* instance, int x, int y);

// Hides every editor and frees the table's windows and brushes (the control window is
// going).
void gvDestroyEditTable(GVInstance* instance);

// A colour word as RGB: the system colour flags and indexes resolved.
COLORREF gvSystemColorWord(uint32_t color);
