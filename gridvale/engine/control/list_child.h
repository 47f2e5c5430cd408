// The control's own child windows over an edited cell: the one-line static
// (kxgvstnet170), the editor of a drop-down column that takes no typing and the
// query's sort-order field, and its list partner (kxgvlbnet170), the pop-up list a
// drop-down opens. Both are made with the instance as the creation parameter and talk
// to the control window only through WM_COMMAND (id, code 1 or 0x801) and its colour
// messages; the editors and the control drive them with the messages below.
#pragma once

#include <windows.h>

#include <stdint.h>

// Messages of the list pop-up (kxgvlbnet170).
enum : UINT {
  GV_LIST_ADD = 1025,            // lParam text (null: an entry without text): the new index
  GV_LIST_FIND_EXACT = 1026,     // wParam start, lParam text: the first equal entry, -1
  GV_LIST_COUNT = 1027,          // the entry count
  GV_LIST_SELECTION = 1028,      // the selected index, -1 none
  GV_LIST_SELECTED_TEXT = 1029,  // wParam capacity, lParam buffer: the copied length, -1
  GV_LIST_RESET = 1030,          // drops every entry and the selection
  GV_LIST_SELECT = 1031,         // wParam index (negative: none): 0, -1 past the count
  GV_LIST_SORT = 1032,           // sorts a list made with GV_LIST_STYLE_SORTED
  GV_LIST_NEXT_BY_CHAR = 1033,   // wParam character: the next entry it begins, -1
  GV_LIST_FIND_PREFIX = 1034,    // wParam start, lParam text: prefix match, selects an equal one
  GV_LIST_SHOW_ENTRY = 1035,     // wParam index: scrolled into view, not selected
  GV_LIST_TYPE_AHEAD = 1036,     // lParam text: the next entry it begins, -1
};

// Messages of the static (kxgvstnet170).
enum : UINT {
  GV_STATIC_SET_PARTNER = 1025,    // wParam partner window, lParam 0 list, else drop-down report
  GV_STATIC_SHOW = 1026,           // the sort-order field: wParam nonzero shows it; repaints
  GV_STATIC_RIGHT_TO_LEFT = 1027,  // lParam nonzero: right-aligned, right-to-left reading
};

// Creation style bits of the list, in the low byte of its window style.
enum : DWORD {
  GV_LIST_STYLE_SORTED = 0x1,      // GV_LIST_SORT sorts
  GV_LIST_STYLE_STAYS_OPEN = 0x2,  // releasing the button leaves the list shown
  GV_LIST_STYLE_RIGHT_TO_LEFT = 0x4,
};

// The most characters GV_LIST_SELECTED_TEXT copies (the terminator not counted).
constexpr int GV_LIST_TEXT_CHARS = 511;
// Id of the query's sort-order field in the control's WM_COMMAND.
constexpr int GV_SORT_FIELD_ID = 7;
// Codes of the children's WM_COMMAND to the control window.
constexpr int GV_CHILD_CHOSEN = 1;             // an entry of a list was chosen
constexpr int GV_CHILD_REPORT_CHOSEN = 0x801;  // a row of a drop-down report was found

// Direct calls: the list's entry count and selection (-1 for a window that is no
// list of this engine), the static's client size as WM_SIZE sets it.
// 1 when the window is a live list of this engine (it answers the GV_LIST_ messages).
int gvIsListChild(HWND window);
int gvListCount(HWND list);
int gvListSelection(HWND list);
void gvStaticSetSize(HWND window, int width, int height);
// 0 when `prefix`, folded, begins `text` or equals it; otherwise the prefix's
// character at the first difference.
int gvTextPrefixTest(const wchar_t* prefix, const wchar_t* text);
