// kxcommon: the masked edit, a single-line edit window (class KXEDIT170) that takes
// only what its mask lets through, and its window-less mask object.
//
// Mask characters: '#' a digit, 'a' a letter or digit, 'x' any character, '!' any
// character made upper case, '^' lower case; every other character is a literal that
// stands in the text and is skipped by the caret. A number mask (data kind
// KC_MASK_NUMBER or KC_MASK_DECIMAL) made only of '#', ',' and '.' takes a sign and
// digits, and with the spin option Up and Down step the value by the increment within
// the range. A string mask longer than the text is filled with spaces in the unfilled
// places.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

#define KC_MASKEDIT_CLASS L"KXEDIT170"

// Data kinds of a mask.
enum {
  KC_MASK_STRING = 1,
  KC_MASK_NUMBER = 2,
  KC_MASK_DATE = 3,
  KC_MASK_TIME = 4,
  KC_MASK_DATETIME = 5,
  KC_MASK_DECIMAL = 6,
};

// Option flags of the creation record.
enum {
  KC_MASK_AUTOSKIP = 0x1,
  KC_MASK_SPIN = 0x2,
  KC_MASK_READONLY = 0x4,
  KC_MASK_CODETABLE = 0x8,
  KC_MASK_CALENDAR = 0x20,
  KC_MASK_ALIGN_CENTER = 0x100,
  KC_MASK_ALIGN_RIGHT = 0x200,
};

#pragma pack(push, 4)
// The creation record (lpCreateParams of CreateWindowExW, or KcEditMaskCreate's).
// Texts are copied; the record need not outlive the call.
typedef struct KcEditMaskCreateInfo {
  KCPOOL pool;
  KCSUBPOOL subPool;
  const wchar_t* mask;
  int32_t dataKind;     // KC_MASK_*
  uint32_t options;     // KC_MASK_* option flags
  int32_t spinMinimum;  // a range with minimum >= maximum is none
  int32_t spinMaximum;
  int32_t spinIncrement;  // 0 is 1
  COLORREF calendarColors[5];
  void* valueList;      // the column's value list, kept for the caller
  const wchar_t* text;  // the first text, or null
  uint32_t alignment;   // KC_MASK_ALIGN_*
} KcEditMaskCreateInfo;
#pragma pack(pop)

// Registers the window class (once per process; later calls do nothing): 1, 0 failed.
KCAPI int KcEditMaskRegisterClass(void);

// The window's text as typed, literals included, cut to `size` characters and
// terminated: the full length, or -1 for a window that is no masked edit.
KCAPI int KcEditMaskGetText(HWND window, wchar_t* buffer, int size);
// The value the text stands for: a date, time or date-time kind in the system's form
// ("yyyy-mm-dd", "hh:mm:ss", both), a string without the unfilled places at its end,
// a number as typed; an empty text when nothing was typed. The full length, -1 for a
// window that is no masked edit, -2 (with the text as typed) when the places typed
// make no date or time.
KCAPI int KcEditMaskGetValueText(HWND window, wchar_t* buffer, int size);
// Puts a value text in (fitted to the mask): 1, 0 not a masked edit.
KCAPI int KcEditMaskSetText(HWND window, const wchar_t* text);
// Replaces the mask and data kind, keeping what fits of the text: 1, 0 for a window that
// is no masked edit or a mask it cannot read (an unclosed "[...]" keyword, a date or time
// mask without a date or time place, a number mask with two points); a refused mask
// leaves the window's mask as it was. The empty mask is always taken.
KCAPI int KcEditMaskSetMask(HWND window, const wchar_t* mask, int dataKind);
// 1 while the window's calendar is open, else 0.
KCAPI int KcEditMaskIsBusy(HWND window);
// Tells the window that it was placed (it redraws): no result.
KCAPI void KcEditMaskRefresh(HWND window);
// Selects the whole text: no result.
KCAPI void KcEditMaskSelectAll(HWND window);
// Opens the drop-down calendar of a window with the calendar option: 1, 0 none.
KCAPI int KcEditMaskDropDown(HWND window);

// The spin and code-table options of a window: the spin increment (0 is 1), the range
// "MIN~MAX" (a number mask's bounds read as numbers, "," ignored; null or empty: none), the
// code table's value list (kept as given, null for none) and the edit style flags
// 0x10000000 (read only) and 0x08000000 (use the code table): 1, 0 not a masked edit.
KCAPI int KcEditMaskSetOptions(HWND window, int increment, const wchar_t* range, const wchar_t* valueList,
                               uint32_t styleFlags);
// The window's KC_MASK_* option flags, its spin increment and range into the non-null
// outs: the flags, or -1 for a window that is no masked edit.
KCAPI int KcEditMaskGetOptions(HWND window, int32_t* increment, int32_t* minimum, int32_t* maximum);
// Turns the spin (Up and Down step the value) or the drop-down calendar on or off; the
// calendar and the spin exclude each other: 1, 0 not a masked edit.
KCAPI int KcEditMaskSpinOn(HWND window);
KCAPI int KcEditMaskSpinOff(HWND window);
KCAPI int KcEditMaskCalendarOn(HWND window);
KCAPI int KcEditMaskCalendarOff(HWND window);
// 1 when `text` is a value of the window's data kind (a date, time or date-time its kind
// parses, a number read whole; any text for a string), 0 when not or no masked edit.
KCAPI int KcEditMaskParseValue(HWND window, const wchar_t* text);
// 1 when both bounds are values of the window's data kind and the maximum does not lie
// before the minimum, else 0.
KCAPI int KcEditMaskCheckRange(HWND window, const wchar_t* minimum, const wchar_t* maximum);

// A window-less mask object (for data-only controls), or null.
KCAPI void* KcEditMaskCreate(const KcEditMaskCreateInfo* info);
KCAPI void KcEditMaskDestroy(void* mask);
// Binds a window-less number mask to a locale's separators: its point is written as
// `decimal` and, where the mask has a ',' before its point, the integer digits are
// grouped in threes with `thousands` (0: no grouping). A `decimal` of 0 is the plain
// form again ("." and no grouping). Masks of other kinds are not changed.
KCAPI void KcEditMaskSetSeparators(void* mask, wchar_t decimal, wchar_t thousands);
// The text a value text takes under the mask, cut to `size` characters and
// terminated: the full length, -1 for a null object.
KCAPI int KcEditMaskFormatValue(void* mask, const wchar_t* text, wchar_t* buffer, int size);
